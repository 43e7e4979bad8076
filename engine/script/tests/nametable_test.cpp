/*
 * Checks CNameTable from outside: lookup, replacement, batch filling, visiting order, depth and
 * clearing. Each test builds its own table, so nothing carries over between them. Find returns a
 * pointer to the value, or null for a name that is not held. Outside a batch Insert takes effect
 * at once; between BeginBatch and EndBatch names only queue, and EndBatch moves them into the
 * tree.
 */
#include "engine/script/nametable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The zero padding makes alphabetical order equal numeric order for counts up to 100000: name00009
// sorts before name00010.
std::vector<std::string> SortedNames(int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
    {
        char name[16];
        std::snprintf(name, sizeof(name), "name%05d", i);
        names.emplace_back(name);
    }
    return names;
}

TEST(NameTableTest, FindsNamesWithoutRegardToCase)
{
    CNameTable<int> table;
    table.Insert("Temple", 1);
    table.Insert("tempest", 2);
    table.Insert("a", 3);

    ASSERT_NE(table.Find("temple"), nullptr);
    EXPECT_EQ(*table.Find("TEMPLE"), 1);
    EXPECT_EQ(*table.Find(std::string("TeMpEsT")), 2);
    EXPECT_EQ(*table.Find("A"), 3);

    // Prefixes and extensions of held names are not held.
    EXPECT_EQ(table.Find("temp"), nullptr);
    EXPECT_EQ(table.Find("temples"), nullptr);
    EXPECT_EQ(table.Find("b"), nullptr);
    EXPECT_EQ(table.Find(""), nullptr);
}

TEST(NameTableTest, OnlyAsciiLettersAreFolded)
{
    CNameTable<int> table;
    table.Insert("\xC4gypten", 1); // upper-case A with diaeresis in Windows-1252
    table.Insert("[x]", 2);
    // 0xC4 and 0xE4 are 0x20 apart just as 'A' and 'a' are, yet they stay two different names.
    EXPECT_EQ(table.Find("\xE4gypten"), nullptr);
    // The ASCII letters after the first byte still fold, so GYPTEN finds gypten.
    EXPECT_EQ(*table.Find("\xC4GYPTEN"), 1);
    // '{' and '[' are 0x20 apart like a letter pair, but are not letters.
    EXPECT_EQ(table.Find("{x]"), nullptr);
}

TEST(NameTableTest, InsertingAHeldNameReplacesItsValue)
{
    CNameTable<int> table;
    table.Insert("stone", 1);
    table.Insert("STONE", 2);
    EXPECT_EQ(*table.Find("stone"), 2);
    // A replacement raises the count too: one distinct name, two insertions, count 2.
    EXPECT_EQ(table.GetCount(), 2);
}

TEST(NameTableTest, EmptyNameIsAKeyOfItsOwn)
{
    CNameTable<int> table;
    EXPECT_FALSE(table.HasEntries());
    table.Insert("", 5);
    EXPECT_TRUE(table.HasEntries());
    EXPECT_EQ(*table.Find(""), 5);
    EXPECT_EQ(table.Find("a"), nullptr);
}

TEST(NameTableTest, BatchNamesWaitUntilTheBatchEnds)
{
    CNameTable<int> table;
    table.BeginBatch();
    table.Insert("gamma", 3);
    table.Insert("alpha", 1);
    table.Insert("Beta", 2);
    EXPECT_TRUE(table.IsBatch());
    EXPECT_EQ(table.GetPendingCount(), 3u);
    EXPECT_EQ(table.Find("alpha"), nullptr);
    // Queued names are not entries yet, so HasEntries still answers for the table as it was before
    // the batch.
    EXPECT_FALSE(table.HasEntries());

    table.EndBatch();
    EXPECT_FALSE(table.IsBatch());
    EXPECT_EQ(table.GetPendingCount(), 0u);
    EXPECT_EQ(*table.Find("ALPHA"), 1);
    EXPECT_EQ(*table.Find("beta"), 2);
    EXPECT_EQ(*table.Find("Gamma"), 3);
    EXPECT_EQ(table.GetCount(), 3);

    // Outside batch mode Insert enters the name at once.
    table.Insert("delta", 4);
    EXPECT_EQ(*table.Find("DELTA"), 4);
}

TEST(NameTableTest, EqualPendingNamesKeepTheirOrderOfAddition)
{
    CNameTable<int> table;
    table.BeginBatch();
    table.Insert("twin", 1);
    table.Insert("twin", 2);
    // Positions count from 0, so value 2 goes in first and value 1 then replaces it, the reverse
    // of two direct Insert calls.
    table.EndBatch();
    // The round enters list position 1 and the rest follow in list order, so
    // the value added first is entered last and holds the name.
    EXPECT_EQ(*table.Find("twin"), 1);
    EXPECT_EQ(table.GetCount(), 2);
}

TEST(NameTableTest, AFirstLetterAloneIsNotANameUntilInserted)
{
    CNameTable<int> table;
    table.Insert("ab", 1);
    EXPECT_EQ(table.Find("a"), nullptr);
    // Adding the shorter name later must not disturb the longer one that begins with it.
    table.Insert("A", 2);
    EXPECT_EQ(*table.Find("a"), 2);
    EXPECT_EQ(*table.Find("AB"), 1);
}

TEST(NameTableTest, EndingAnEmptyBatchChangesNothingButTheFlag)
{
    CNameTable<int> table;
    table.Insert("kept", 1);
    table.BeginBatch();
    table.EndBatch();
    EXPECT_FALSE(table.IsBatch());
    EXPECT_EQ(table.GetCount(), 1);
    EXPECT_EQ(*table.Find("kept"), 1);
}

TEST(NameTableTest, VisitWalksTheNamesInLowerCaseOrder)
{
    CNameTable<std::string> table;
    // Each value is the name as spelled here, so the visit shows the original case while the order
    // follows the folded form: A, ab, b, B2.
    for (const char* name : {"b", "A", "c", "ab", "", "B2", "\xE9t\xE9"})
        table.Insert(name, name);
    std::vector<std::string> visited;
    table.Visit([&visited](const std::string& value) { visited.push_back(value); });
    // The empty name first, then signed byte order: 0xE9 is below 'a'.
    EXPECT_EQ(visited, (std::vector<std::string>{"", "\xE9t\xE9", "A", "ab", "b", "B2", "c"}));
}

TEST(NameTableTest, BalancingKeepsTheTreeShallow)
{
    const std::vector<std::string> names = SortedNames(1500);

    // Both tables get the same names and values in the same order, so a difference in depth comes
    // from the batch alone.
    CNameTable<int> sequential;
    for (size_t i = 0; i < names.size(); ++i)
        sequential.Insert(names[i], static_cast<int>(i));

    CNameTable<int> balanced;
    balanced.BeginBatch();
    for (size_t i = 0; i < names.size(); ++i)
        balanced.Insert(names[i], static_cast<int>(i));
    balanced.EndBatch();

    for (size_t i = 0; i < names.size(); ++i)
        ASSERT_EQ(*balanced.Find(names[i]), static_cast<int>(i));
    // Sorted insertion makes a chain per digit; the bulk fill a near-binary tree.
    EXPECT_LT(balanced.GetDepth(), 40);
    EXPECT_LT(balanced.GetDepth(), sequential.GetDepth());
}

TEST(NameTableTest, ClearEmptiesTreeAndPendingList)
{
    // A move-only value type means that storing, queueing and clearing have to work without
    // copying a value.
    CNameTable<std::unique_ptr<int>> table;
    table.Insert("held", std::make_unique<int>(1));
    table.BeginBatch();
    table.Insert("pending", std::make_unique<int>(2));
    table.Clear();
    EXPECT_FALSE(table.HasEntries());
    // Clearing leaves the batch flag as it was.
    EXPECT_TRUE(table.IsBatch());
    EXPECT_EQ(table.GetPendingCount(), 0u);
    // Ending the batch after Clear must not bring the queued name back.
    table.EndBatch();
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.Find("held"), nullptr);

    // A cleared table stays usable, and with the batch over this Insert takes effect at once.
    table.Insert("again", std::make_unique<int>(3));
    ASSERT_NE(table.Find("AGAIN"), nullptr);
    EXPECT_EQ(**table.Find("AGAIN"), 3);
}

} // namespace
