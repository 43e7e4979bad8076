/*
 * Checks the doubly linked CList from outside: its links, its count, its removals and its handling
 * of pointer values. Outside a walk a removal unlinks the node at once; after SetIterating, or
 * inside a CListWalk, it only marks the node, and PurgeRemoved or the end of the walk unlinks what
 * was marked. Values and ValuesBackwards turn the links into vectors, so that one comparison
 * covers order and both directions.
 */
#include "engine/platform/list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Follows the raw links without asking IsRemoved, so marked nodes would appear in the result.
// Purge first when only live values are wanted.
template <typename T>
std::vector<T> Values(const CList<T>& list)
{
    std::vector<T> values;
    for (const auto* node = list.GetHead(); node != nullptr; node = node->GetNext())
        values.push_back(node->GetValue());
    return values;
}

// Walks the links backwards too, so that a broken previous pointer shows.
template <typename T>
std::vector<T> ValuesBackwards(const CList<T>& list)
{
    // Each value goes in at the front, which turns the backward walk round again: the result
    // equals that of Values when both chains agree.
    std::vector<T> values;
    for (const auto* node = list.GetTail(); node != nullptr; node = node->GetPrevious())
        values.insert(values.begin(), node->GetValue());
    return values;
}

} // namespace

TEST(ListTest, PushInsertAndRemoveKeepLinksAndCount)
{
    CList<int> list;
    list.PushBack(2);
    list.PushFront(1);
    auto* four = list.PushBack(4);
    list.InsertBefore(3, four);
    list.InsertBefore(0, list.GetHead());
    EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(ValuesBackwards(list), Values(list));
    EXPECT_EQ(list.GetCount(), 5);

    // The removals take the head, the tail and a middle node, each of which repairs different
    // links: 0, 1, 2, 3, 4 shrinks to 1, 3. A value that is not held and a null node are refused.
    EXPECT_TRUE(list.RemoveItem(0));
    EXPECT_TRUE(list.RemoveNode(list.GetTail()));
    EXPECT_TRUE(list.RemoveItem(2));
    EXPECT_FALSE(list.RemoveItem(9));
    EXPECT_FALSE(list.RemoveNode(nullptr));
    EXPECT_EQ(Values(list), (std::vector<int>{1, 3}));
    EXPECT_EQ(ValuesBackwards(list), Values(list));
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_TRUE(list.Contains(3));
    EXPECT_FALSE(list.Contains(2));
}

TEST(ListTest, PopFrontOnEmptyListFails)
{
    CList<int> list;
    EXPECT_FALSE(list.PopFront());
    list.PushBack(7);
    EXPECT_TRUE(list.PopFront());
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_EQ(list.GetTail(), nullptr);
    EXPECT_FALSE(list.PopFront());
}

TEST(ListTest, RemovalsDuringAWalkOnlyMarkUntilPurged)
{
    CList<int> list;
    list.PushBack(1);
    list.PushBack(2);
    list.PushBack(3);

    list.SetIterating();
    EXPECT_TRUE(list.RemoveNode(list.GetHead()));
    EXPECT_TRUE(list.RemoveItem(3));
    // Two nodes are marked but still linked, so the count stays at 3 while Contains already
    // ignores them.
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_TRUE(list.GetHead()->IsRemoved());
    EXPECT_FALSE(list.Contains(1));

    // The purge unlinks 1 and 3 and ends the iterating state. Node 2 is then both head and tail,
    // so neither of its links may still lead to a removed neighbour.
    list.PurgeRemoved();
    EXPECT_FALSE(list.IsIterating());
    EXPECT_EQ(list.GetCount(), 1);
    ASSERT_NE(list.GetHead(), nullptr);
    EXPECT_EQ(list.GetHead(), list.GetTail());
    EXPECT_EQ(list.GetHead()->GetValue(), 2);
    EXPECT_EQ(list.GetHead()->GetPrevious(), nullptr);
    EXPECT_EQ(list.GetHead()->GetNext(), nullptr);
}

// A walker whose visits remove the current element, a later one, and add one:
// every node it stands on stays valid, and only live values are visited.
TEST(ListTest, WalkSurvivesRemovalsAndAdditionsByCallees)
{
    CList<int> list;
    for (int i = 1; i <= 5; ++i)
        list.PushBack(i);

    std::vector<int> visited;
    {
        CListWalk walk(list);
        // The step to the next node is read after the body, so a node removed in the body must
        // keep its link. The visit to 2 marks 2 and 4 and appends 6, which the loop still reaches.
        for (auto* node = list.GetHead(); node != nullptr; node = node->GetNext()) {
            if (node->IsRemoved())
                continue;
            const int value = node->GetValue();
            visited.push_back(value);
            if (value == 2) {
                list.RemoveNode(node);
                list.RemoveItem(4);
                list.PushBack(6);
            }
        }
        // Still inside the walk's scope: five nodes plus the appended 6, the two marked ones
        // included. Leaving the scope purges them, which gives 4.
        EXPECT_EQ(list.GetCount(), 6);
    }
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 5, 6}));
    EXPECT_EQ(Values(list), (std::vector<int>{1, 3, 5, 6}));
    EXPECT_EQ(ValuesBackwards(list), Values(list));
    EXPECT_EQ(list.GetCount(), 4);
}

// A value held twice and removed twice during one walk loses both nodes; the
// second removal does not stop at the node already marked.
TEST(ListTest, RepeatedRemovalDuringAWalkTakesTheNextLiveNode)
{
    CList<int> list;
    list.PushBack(7);
    list.PushBack(8);
    list.PushBack(7);
    list.SetIterating();
    EXPECT_TRUE(list.RemoveItem(7));
    EXPECT_TRUE(list.RemoveItem(7));
    EXPECT_FALSE(list.RemoveItem(7));
    // Only 8 is still live. PopFront passes over the marked 7 at the head to take it, and then
    // fails although marked nodes are still linked.
    EXPECT_TRUE(list.PopFront());
    EXPECT_FALSE(list.PopFront());
    list.PurgeRemoved();
    EXPECT_TRUE(list.IsEmpty());
}

TEST(ListTest, RangeForSkipsMarkedNodes)
{
    CList<std::string> list;
    list.PushBack("a");
    list.PushBack("b");
    list.PushBack("c");
    list.SetIterating();
    list.RemoveItem("a");
    list.RemoveItem("c");
    std::vector<std::string> seen;
    for (const std::string& value : list)
        seen.push_back(value);
    EXPECT_EQ(seen, (std::vector<std::string>{"b"}));
    list.PurgeRemoved();
}

TEST(ListTest, ClearLeavesHeapValuesAlive)
{
    auto owned = std::make_unique<int>(42);
    CList<int*> list;
    list.PushBack(owned.get());
    list.SetIterating();
    // Clear drops the nodes even while iterating, instead of marking them, and leaves the
    // iterating state on until PurgeRemoved ends it.
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_TRUE(list.IsIterating());
    EXPECT_EQ(*owned, 42);
    list.PurgeRemoved();
}

namespace {

class CCounted
{
public:
    explicit CCounted(int& deaths) : m_deaths(deaths) {}
    virtual ~CCounted() { ++m_deaths; }

private:
    int& m_deaths;
};

class CDerived : public CCounted
{
public:
    CDerived(int& deaths, int& derivedDeaths) : CCounted(deaths), m_derivedDeaths(derivedDeaths) {}
    ~CDerived() override { ++m_derivedDeaths; }

private:
    int& m_derivedDeaths;
};

} // namespace

TEST(ListTest, DeleteAllDestroysValuesThroughTheirVirtualDestructor)
{
    int deaths = 0;
    int derivedDeaths = 0;
    CList<CCounted*> list;
    list.PushBack(new CCounted(deaths));
    // A null entry must not disturb DeleteAll. Deleting the CDerived through its CCounted pointer
    // runs both destructors, so deaths reaches 2 and derivedDeaths 1.
    list.PushBack(nullptr);
    list.PushBack(new CDerived(deaths, derivedDeaths));
    list.DeleteAll();
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(derivedDeaths, 1);
    EXPECT_TRUE(list.IsEmpty());
}

TEST(ListTest, FreeAllReleasesPlainBlocks)
{
    CList<char*> list;
    // Memory from malloc has to go back through free, which is why such a list is emptied with
    // FreeAll and not with DeleteAll.
    list.PushBack(static_cast<char*>(std::malloc(16)));
    list.PushBack(static_cast<char*>(std::malloc(8)));
    list.FreeAll();
    EXPECT_TRUE(list.IsEmpty());
}

TEST(ListTest, CopyHoldsTheValuesInOrderAndDoesNotIterate)
{
    CList<std::string> list;
    list.PushBack("x");
    list.PushBack("y");
    list.SetIterating();
    // The copy takes the values but not the iterating state: nobody walks the new list, so its
    // removals need not be deferred.
    CList<std::string> copy(list);
    EXPECT_EQ(Values(copy), (std::vector<std::string>{"x", "y"}));
    EXPECT_FALSE(copy.IsIterating());
    list.PurgeRemoved();

    CList<std::string> assigned;
    assigned.PushBack("old");
    assigned = copy;
    EXPECT_EQ(Values(assigned), Values(copy));

    CList<std::string> moved(std::move(assigned));
    EXPECT_EQ(Values(moved), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(moved.GetCount(), 2);
}

TEST(ListTest, PairAndTripleVariantsStoreTheirWords)
{
    CList<TTriple<int, int, const char*>> triples;
    triples.PushBack(1, 2, "three");
    triples.PushBack(4, 5, "six");
    ASSERT_EQ(triples.GetCount(), 2);
    EXPECT_EQ(triples.GetTail()->GetValue().second, 5);
    EXPECT_STREQ(triples.GetHead()->GetValue().third, "three");

    CList<TPair<int, float>> pairs;
    pairs.PushBack(1, 0.5f);
    EXPECT_TRUE(pairs.Contains(TPair<int, float>{1, 0.5f}));
    pairs.Clear();
    EXPECT_TRUE(pairs.IsEmpty());
}
