/*
 * Checks a doubly linked list of strings and references that find registered objects by id. The
 * list tests walk the nodes from both ends, so that order, links and count are compared after
 * adding, clearing and sorted insertion. In the reference tests an object is registered under its
 * id when it is constructed and is no longer found once destroyed; a reference looks it up in the
 * id tables on demand, and only Resolve stores the result in the reference's cache.
 */
#include "game/definitions/idref.h"
#include "game/definitions/stringlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> Entries(const CStringList& list)
{
    std::vector<std::string> entries;
    for (const CListNode<std::string>* node = list.GetHead(); node != nullptr; node = node->GetNext())
        entries.push_back(node->GetValue());
    return entries;
}

// The count before adding is also the new entry's position from 0. Equal strings are kept: the
// second "a" becomes a third entry.
TEST(StringListTest, AddKeepsOrderAndAnswersTheCountBefore)
{
    CStringList list;
    EXPECT_EQ(list.Add("a"), 0);
    EXPECT_EQ(list.GetHead(), list.GetTail());
    EXPECT_EQ(list.Add("b"), 1);
    EXPECT_EQ(list.Add("a"), 2);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(Entries(list), (std::vector<std::string>{"a", "b", "a"}));
    EXPECT_TRUE(list.Contains("a"));
    // Only a whole, exact match counts: not another case, an empty string or a longer string.
    EXPECT_FALSE(list.Contains("A"));
    EXPECT_FALSE(list.Contains(""));
    EXPECT_FALSE(list.Contains("ab"));
}

TEST(StringListTest, ClearEmptiesTheListForReuse)
{
    CStringList list;
    list.Add("Marcus");
    // The length 7 covers five letters, a zero byte and x. Without it the string would end at the
    // zero byte, and the two lookups below could not show that the whole length is stored and
    // compared.
    list.Add(std::string("Gaius\0x", 7));
    EXPECT_TRUE(list.Contains(std::string("Gaius\0x", 7)));
    EXPECT_FALSE(list.Contains("Gaius"));
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_EQ(list.GetTail(), nullptr);
    EXPECT_EQ(list.Add("Julia"), 0);
    EXPECT_EQ(Entries(list), (std::vector<std::string>{"Julia"}));
}

TEST(StringListTest, InsertSortedPutsAnEqualStringBeforeTheOnesHeld)
{
    CStringList list;
    list.InsertSorted("b");
    list.InsertSorted("a");
    // The node's address is kept across the later insertions, which shows that they link new nodes
    // in and leave the existing ones where they are.
    const CListNode<std::string>* firstA = list.GetHead();
    list.InsertSorted("c");
    list.InsertSorted("a");
    EXPECT_EQ(Entries(list), (std::vector<std::string>{"a", "a", "b", "c"}));
    // The "a" inserted last, which now stands at the head in front of the older one.
    const CListNode<std::string>* lastA = list.GetHead();
    EXPECT_NE(lastA, firstA);
    EXPECT_EQ(lastA->GetNext(), firstA);
    EXPECT_EQ(lastA->GetPrevious(), nullptr);
    EXPECT_EQ(list.GetTail()->GetValue(), "c");
    EXPECT_EQ(list.GetTail()->GetPrevious()->GetValue(), "b");
    EXPECT_EQ(list.GetCount(), 4);
}

// Bytes have to be compared as unsigned: Z is 0x5A, z is 0x7A and the high byte is 0xE9, which as
// a signed char would be negative and sort first.
TEST(StringListTest, InsertSortedKeepsAscendingByteOrder)
{
    struct SCase
    {
        std::vector<std::string> inserted;
        std::vector<std::string> expected;
    };
    const SCase cases[] = {
        {{"m"}, {"m"}},
        {{"m", "z"}, {"m", "z"}},                       // after the tail
        {{"m", "a"}, {"a", "m"}},                       // before the head
        {{"a", "z", "m"}, {"a", "m", "z"}},             // between two
        {{"b", "", "a"}, {"", "a", "b"}},               // the empty string first
        {{"ab", "a", "abc"}, {"a", "ab", "abc"}},       // a prefix before its longer forms
        {{"\xE9t\xE9", "z", "Z"}, {"Z", "z", "\xE9t\xE9"}}, // bytes, not letters: upper case and high bytes
        {{"cultures.gui", "army.gui", "top.gui", "army.gui"}, {"army.gui", "army.gui", "cultures.gui", "top.gui"}},
    };
    for (const SCase& test : cases) {
        CStringList list;
        for (const std::string& text : test.inserted)
            list.InsertSorted(text);
        EXPECT_EQ(Entries(list), test.expected) << test.inserted.size() << " first " << test.inserted[0];
        // The links agree in both directions.
        std::vector<std::string> backwards;
        // Walks from tail to head and puts each string in front, so intact previous links give the
        // forward order again.
        for (const CListNode<std::string>* node = list.GetTail(); node != nullptr; node = node->GetPrevious())
            backwards.insert(backwards.begin(), node->GetValue());
        EXPECT_EQ(backwards, test.expected);
        EXPECT_EQ(list.GetCount(), static_cast<int32_t>(test.expected.size()));
    }
}

// Two kinds of registered object, so that a reference can be asked for the
// kind it must name.
class CPerson final : public CIdHolder
{
public:
    explicit CPerson(const CId& id) : CIdHolder(id) {}
};

class CLegion final : public CIdHolder
{
public:
    explicit CLegion(const CId& id) : CIdHolder(id) {}
};

// The id tables must exist before an object with an id is constructed, so each test gets its own
// in SetUp. Objects are locals of the test body and are gone before TearDown frees the tables.
class IdRefTest : public ::testing::Test
{
protected:
    void SetUp() override { InitIdTables(0, 1); }
    void TearDown() override { FreeIdTables(); }
};

TEST_F(IdRefTest, ReferencesResolveToTheRegisteredObject)
{
    const CId id(7, 42);
    CPerson person(id);
    CIdRef reference(id, "Marcus");
    EXPECT_EQ(reference.GetName(), "Marcus");
    EXPECT_EQ(reference.GetCached(), nullptr);
    EXPECT_EQ(reference.Get(), &person);
    EXPECT_EQ(reference.GetCached(), nullptr); // Get leaves the cache
    EXPECT_EQ(reference.Resolve(), &person);
    EXPECT_EQ(reference.GetCached(), &person);

    // A copy takes over the cached pointer along with the id and the name, so it needs no Resolve
    // of its own.
    const CIdRef copy(reference);
    EXPECT_EQ(copy.GetCached(), &person);
    EXPECT_EQ(copy.GetId(), id);
    EXPECT_EQ(copy.GetName(), "Marcus");
}

TEST_F(IdRefTest, AnUnregisteredObjectIsNoLongerFound)
{
    const CId id(7, 43);
    // A reference may be made before its object exists, since nothing is looked up until it is
    // asked.
    CIdRef reference(id, "Gaius");
    {
        CPerson person(id);
        EXPECT_TRUE(reference.IsValid());
    }
    EXPECT_EQ(reference.Get(), nullptr);
    EXPECT_FALSE(reference.IsValid());
    // IsValid found the person earlier without filling the cache, so no pointer to the destroyed
    // object is left here.
    EXPECT_EQ(reference.GetCached(), nullptr);
    EXPECT_EQ(reference.Resolve(), nullptr);
}

TEST_F(IdRefTest, AnObjectOfAnotherKindCountsAsNotFound)
{
    const CId id(7, 44);
    CLegion legion(id);
    CIdRef reference(id, "Legio I");
    // The id is registered, but to a legion: asking for a person gives null rather than a wrongly
    // typed pointer.
    EXPECT_EQ(reference.Get<CPerson>(), nullptr);
    EXPECT_FALSE(reference.IsValid<CPerson>());
    EXPECT_EQ(reference.GetCached(), nullptr);
    EXPECT_EQ(reference.Resolve<CLegion>(), &legion);
    // Without a named kind, an object of either kind will do.
    EXPECT_TRUE(reference.IsValid());
}
} // namespace
