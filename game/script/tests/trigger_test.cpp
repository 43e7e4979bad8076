// The compound conditions: when "and", "or" and "not" hold, the weight and
// the sense they pass down the goal walks, and the tooltip lines with their
// marks and indents, byte for byte.
#include "engine/platform/tests/logcapture.h"
#include "game/ai/aistrategy.h"
#include "game/character/character.h"
#include "game/script/scope.h"
#include "game/script/trigger.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// What a leaf saw of a walk.
struct SVisit
{
    // Starting from false, this is true after one enclosing not and false again after two.
    bool negated;
    int32_t weight;
};

// A leaf with a fixed answer and line, which counts its evaluations and
// keeps the walks that reach it.
class CFixedTrigger final : public CTrigger
{
public:
    // An empty line makes a leaf that has an answer but no tooltip text of its own.
    CFixedTrigger(bool holds, std::string line) : m_holds(holds), m_line(std::move(line)) {}

    bool Evaluate(const CScope&) const override
    {
        // Counted before answering, so a count of 0 shows that the parent never asked this leaf.
        ++evaluations;
        return m_holds;
    }
    // The last argument is ignored, so marks and indents in an expected tooltip can only come from
    // the node that lists the leaf.
    std::string GetTooltip(const CScope&, bool negated, int32_t) const override
    {
        // The wording follows the sense: leaf "a" gives "a\n", or "not a\n" when negated. An empty
        // line gives an empty string in both senses, without a stray "not " or newline.
        return m_line.empty() ? std::string() : (negated ? "not " : "") + m_line + "\n";
    }
    // Both walks append to the same list, so a test that runs the two must look for the visits in
    // the order of its calls.
    void CollectAIGoals(CAIStrategy&, const CScope&, bool negated, int32_t weight) const override
    {
        visits.push_back({negated, weight});
    }
    void CollectCharacterAmbitions(CCharacter&, const CScope&, bool negated, int32_t weight) const override
    {
        visits.push_back({negated, weight});
    }

    // Mutable because the overridden methods are const, yet have to record that they ran.
    mutable int32_t evaluations = 0;
    mutable std::vector<SVisit> visits;

private:
    bool m_holds;
    std::string m_line;
};

// Takes the children by value, so the caller gives up ownership and the new node holds them in the
// order given. The result is a base pointer, which lets compounds and leaves be nested freely.
template <typename TNode>
std::unique_ptr<CTrigger> Node(std::vector<std::unique_ptr<CTrigger>> children)
{
    auto node = std::make_unique<TNode>();
    for (std::unique_ptr<CTrigger>& child : children)
        node->AddChild(std::move(child));
    return node;
}

// Makes one leaf per answer, named a, b, c and so on: {true, false} gives a leaf "a" that holds
// and a leaf "b" that fails. The naming restarts at a with each call.
std::vector<std::unique_ptr<CTrigger>> Leaves(std::initializer_list<bool> answers)
{
    // Filled one by one, since a braced list would have to copy its unique_ptr elements.
    std::vector<std::unique_ptr<CTrigger>> leaves;
    int32_t index = 0;
    for (const bool holds : answers)
        leaves.push_back(std::make_unique<CFixedTrigger>(holds, std::string(1, static_cast<char>('a' + index++))));
    return leaves;
}

// The cast is unchecked: the index must be in range and the child must be a CFixedTrigger. For a
// nested compound, pass the inner node, not the outer one.
const CFixedTrigger& Leaf(const CTrigger& node, size_t index)
{
    return static_cast<const CFixedTrigger&>(*node.GetChildren()[index]);
}

struct SEvaluation
{
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    int32_t kind; // 0 and, 1 or, 2 not
    std::vector<bool> answers;
    bool holds;
};

// Turns a number from the table into a template argument, which has to be fixed at compile time.
// Any kind other than 0 and 1 gives a not.
std::unique_ptr<CTrigger> Compound(int32_t kind, std::vector<std::unique_ptr<CTrigger>> children)
{
    switch (kind) {
    case 0:
        return Node<CTriggerAnd>(std::move(children));
    case 1:
        return Node<CTriggerOr>(std::move(children));
    default:
        return Node<CTriggerNot>(std::move(children));
    }
}

class CompoundEvaluationTest : public ::testing::TestWithParam<SEvaluation>
{
};

TEST_P(CompoundEvaluationTest, HoldsAsItsKindSays)
{
    // The leaves are built here from plain answers, because the table's entries are copied and a
    // unique_ptr can't be.
    std::vector<std::unique_ptr<CTrigger>> children;
    for (const bool holds : GetParam().answers)
        children.push_back(std::make_unique<CFixedTrigger>(holds, "x"));
    const std::unique_ptr<CTrigger> node = Compound(GetParam().kind, std::move(children));
    const CScope scope(0);
    EXPECT_EQ(node->Evaluate(scope), GetParam().holds);
}

// The empty cases pin the defaults: and holds, or fails, not holds. A not with several children
// holds only if none of them does, so {false, true} fails although its first child alone would let
// it hold.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CompoundEvaluationTest,
    ::testing::Values(SEvaluation{"empty_and", 0, {}, true}, SEvaluation{"empty_or", 1, {}, false},
                      SEvaluation{"empty_not", 2, {}, true}, SEvaluation{"and_one_fails", 0, {true, false}, false},
                      SEvaluation{"or_one_holds", 1, {false, true}, true},
                      SEvaluation{"not_neither", 2, {false, false}, true},
                      SEvaluation{"not_second_holds", 2, {false, true}, false}),
    [](const ::testing::TestParamInfo<SEvaluation>& info) { return std::string(info.param.name); });

TEST(CompoundTriggerTest, EvaluationStopsOnceSettled)
{
    const CScope scope(0);
    const std::unique_ptr<CTrigger> either = Node<CTriggerOr>(Leaves({true, true}));
    EXPECT_TRUE(either->Evaluate(scope));
    // Both leaves hold, so the result alone could not tell whether the second was asked; its count
    // can.
    EXPECT_EQ(Leaf(*either, 1).evaluations, 0);
    const std::unique_ptr<CTrigger> both = Node<CTriggerAnd>(Leaves({false, true}));
    EXPECT_FALSE(both->Evaluate(scope));
    EXPECT_EQ(Leaf(*both, 1).evaluations, 0);
}

struct SShare
{
    int32_t weight;
    // What each of the three children must receive, whatever its own answer is.
    int32_t share;
};

class OrShareTest : public ::testing::TestWithParam<SShare>
{
};

TEST_P(OrShareTest, DividesTheWeightAmongThreeChildren)
{
    // The middle leaf fails on purpose: it must get the same share as the two that hold.
    const std::unique_ptr<CTrigger> either = Node<CTriggerOr>(Leaves({true, false, true}));
    const CScope scope(0);
    CAIStrategy strategy;
    // The two walks start with opposite senses, so the visits below also show that an or hands the
    // sense on unchanged.
    either->CollectAIGoals(strategy, scope, false, GetParam().weight);
    either->CollectCharacterAmbitions(CCharacter::GetNullCharacter(), scope, true, GetParam().weight);
    for (size_t index = 0; index < 3; ++index) {
        const std::vector<SVisit>& visits = Leaf(*either, index).visits;
        // Stops the test here if a walk missed the leaf or reached it twice, before the entries
        // are indexed.
        ASSERT_EQ(visits.size(), 2u);
        EXPECT_EQ(visits[0].weight, GetParam().share);
        EXPECT_FALSE(visits[0].negated);
        EXPECT_EQ(visits[1].weight, GetParam().share);
        EXPECT_TRUE(visits[1].negated);
    }
}

// The share is the whole part of a third, but at least 1: 600 gives 200, 7 gives 2, 2 would give 0
// and is raised to 1, and -5 would give -1 and is raised to 1 as well.
INSTANTIATE_TEST_SUITE_P(Weights, OrShareTest,
                         ::testing::Values(SShare{600, 200}, SShare{2, 1}, SShare{-5, 1}, SShare{7, 2}));

TEST(CompoundTriggerTest, NotTurnsTheSenseOfTheWalksAndTwoNotsRestoreIt)
{
    std::vector<std::unique_ptr<CTrigger>> inner;
    // The inner not is built first, as it must be moved into the list that the outer one takes.
    inner.push_back(Node<CTriggerNot>(Leaves({true})));
    const std::unique_ptr<CTrigger> once = Node<CTriggerNot>(Leaves({true}));
    const std::unique_ptr<CTrigger> twice = Node<CTriggerNot>(std::move(inner));
    const CScope scope(0);
    CAIStrategy strategy;
    // One walk runs on each tree, so between them both kinds of walk are seen passing through a
    // not.
    once->CollectAIGoals(strategy, scope, false, 30);
    twice->CollectCharacterAmbitions(CCharacter::GetNullCharacter(), scope, false, 30);
    ASSERT_EQ(Leaf(*once, 0).visits.size(), 1u);
    EXPECT_TRUE(Leaf(*once, 0).visits[0].negated);
    // A not turns the sense but leaves the weight of its child whole.
    EXPECT_EQ(Leaf(*once, 0).visits[0].weight, 30);
    // The child of the outer not is itself a not, so the recording leaf lies one level further
    // down.
    const CTrigger& inside = *twice->GetChildren()[0];
    ASSERT_EQ(Leaf(inside, 0).visits.size(), 1u);
    EXPECT_FALSE(Leaf(inside, 0).visits[0].negated);
}

TEST(CompoundTriggerTest, AnEmptyOrPassesNothing)
{
    // With no children there is no count to divide the weight by, so the walk must end without
    // adding a goal.
    const std::unique_ptr<CTrigger> either = Node<CTriggerOr>({});
    const CScope scope(0);
    CAIStrategy strategy;
    either->CollectAIGoals(strategy, scope, false, 600);
    EXPECT_TRUE(strategy.GetEntries(CAIStrategy::HOSTILITY).empty());
}

class TriggerTooltipTest : public ::testing::Test
{
protected:
    platformtest::CLogCapture m_log;
    const CScope m_scope{0};
};

TEST_F(TriggerTooltipTest, TopLevelLinesCarryMarksAndNestedLinesIndents)
{
    // and = { a (holds) b (fails) or = { c d } }
    std::vector<std::unique_ptr<CTrigger>> children = Leaves({true, false});
    // These two leaves are named a and b again, which is why the nested lines expected below
    // repeat those letters.
    children.push_back(Node<CTriggerOr>(Leaves({false, true})));
    const std::unique_ptr<CTrigger> root = Node<CTriggerAnd>(std::move(children));
    // The header is looked up instead of spelled out, so the expectations hold whatever text the
    // key gives.
    const std::string header = GetTriggerText("OR_TRIGGER_STARTS");
    // G marks a condition that holds and R one that fails; the or gets G because its second leaf
    // holds. Its children carry three spaces and no mark. The hex escape ends before G, R and W
    // only because these are not hex digits.
    EXPECT_EQ(root->GetChildrenTooltip(m_scope, false, 0), "(\xA7G*\xA7W)a\n"
                                                           "(\xA7R*\xA7W)b\n"
                                                           "(\xA7G*\xA7W)" +
                                                               header +
                                                               ":\n"
                                                               "   a\n"
                                                               "   b\n");
    // One level down: no marks, one indent more.
    EXPECT_EQ(root->GetChildrenTooltip(m_scope, false, 1), "   a\n"
                                                           "   b\n"
                                                           "   " +
                                                               header +
                                                               ":\n"
                                                               "      a\n"
                                                               "      b\n");
}

TEST_F(TriggerTooltipTest, UnderNotTheMarksTurnWithTheWording)
{
    const std::unique_ptr<CTrigger> root = Node<CTriggerAnd>({});
    std::vector<std::unique_ptr<CTrigger>> negated;
    // Leaf a holds, so "not a" fails and is marked R; leaf b fails, so "not b" is marked G. The
    // not prints no header, and its children stay at the top level.
    negated.push_back(Node<CTriggerNot>(Leaves({true, false})));
    const std::unique_ptr<CTrigger> block = Node<CTriggerAnd>(std::move(negated));
    EXPECT_EQ(block->GetChildrenTooltip(m_scope, false, 0), "(\xA7R*\xA7W)not a\n"
                                                            "(\xA7G*\xA7W)not b\n");
}

TEST_F(TriggerTooltipTest, AHiddenLineStillListsItsChildren)
{
    // The empty line hides this node, while its own answer is true, the opposite of its child's.
    auto hidden = std::make_unique<CFixedTrigger>(true, "");
    hidden->AddChild(std::make_unique<CFixedTrigger>(false, "inner"));
    std::vector<std::unique_ptr<CTrigger>> children;
    children.push_back(std::move(hidden));
    const std::unique_ptr<CTrigger> root = Node<CTriggerAnd>(std::move(children));
    // The child takes the hidden node's place, with a top-level mark and no indent. The mark is R,
    // from the child's own answer and not from that of its parent.
    EXPECT_EQ(root->GetChildrenTooltip(m_scope, false, 0), "(\xA7R*\xA7W)inner\n");
}
} // namespace
