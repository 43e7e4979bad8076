// The condition factory: the keyword table, what each key of a block turns
// into, and keys that name nothing or come in the wrong form, which must
// not take the conditions around them with them.
#include "engine/platform/tests/logcapture.h"
#include "engine/script/keywordids.h"
#include "engine/script/token.h"
#include "game/definitions/tests/typessupport.h"
#include "game/script/characterattributetriggers.h"
#include "game/script/trigger.h"
#include "game/script/triggerfactory.h"
#include "game/script/tests/triggersupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace
{
using triggertest::ReadConditions;

class TriggerFactoryTest : public typestest::TypeDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, then the factory is installed. The log is cleared
        // last, so that checks on it see only what the test itself causes.
        TypeDatabaseTest::SetUp();
        InstallTriggerFactory();
        m_log->Clear();
    }

    // Also true for a type derived from T, as it rests on dynamic_cast.
    template <typename T>
    static bool IsA(const CTrigger& node)
    {
        return dynamic_cast<const T*>(&node) != nullptr;
    }
};

TEST_F(TriggerFactoryTest, TheTableHoldsEveryKeywordOnce)
{
    std::set<int32_t> seen;
    int32_t blocks = 0;
    for (const STriggerKeyword& entry : GetTriggerKeywords()) {
        // The insert reports false for a keyword already in the set, so a duplicate is named in
        // the failure.
        EXPECT_TRUE(seen.insert(entry.keyword).second) << entry.keyword;
        blocks += entry.readsBlock ? 1 : 0;
    }
    // Adding or removing a keyword changes this count, and the count of blocks below too if the
    // keyword reads a block.
    EXPECT_EQ(seen.size(), 186u);
    // and, or, not, fifteen scope openers, num_of_religion, relation,
    // check_variable.
    EXPECT_EQ(blocks, 21);
    for (const int32_t keyword : {KEYWORD_RELIGION, KEYWORD_CHARACTER_RELIGION, KEYWORD_MARTIAL, KEYWORD_MILITARY,
                                  KEYWORD_ANY_SIBLING, KEYWORD_THREAT_COUNTRIES})
        EXPECT_EQ(seen.count(keyword), 1u) << keyword;
}

TEST_F(TriggerFactoryTest, CompoundBlocksNestInFileOrder)
{
    // Covers a not inside an or, an empty block, which still makes a node, and a plain value after
    // both.
    const auto block = ReadConditions("or = { age = 30 not = { wealth = 5 } }\nand = { }\nloyalty = 2");
    ASSERT_EQ(block->GetChildren().size(), 3u);
    const CTrigger& either = *block->GetChildren()[0];
    ASSERT_TRUE(IsA<CTriggerOr>(either));
    ASSERT_EQ(either.GetChildren().size(), 2u);
    EXPECT_TRUE(IsA<CAgeTrigger>(*either.GetChildren()[0]));
    const CTrigger& negated = *either.GetChildren()[1];
    ASSERT_TRUE(IsA<CTriggerNot>(negated));
    ASSERT_EQ(negated.GetChildren().size(), 1u);
    // The value is kept in thousandths, so the 5 in the text reads back as 5 * 1000 = 5000.
    EXPECT_EQ(static_cast<const CWealthTrigger&>(*negated.GetChildren()[0]).GetValue().GetThousandths(), 5000);
    EXPECT_TRUE(IsA<CTriggerAnd>(*block->GetChildren()[1]));
    EXPECT_TRUE(IsA<CLoyaltyTrigger>(*block->GetChildren()[2]));
    EXPECT_TRUE(m_log->GetTexts(LOG_ERROR).empty());
}

// Keys that make no node: the block after them goes whole, and the next
// key is still read as a condition of the same block.
struct SSkipped
{
    const char* name;
    const char* text;
    const char* logged;
};
// The base fixture takes no parameter, so WithParamInterface adds GetParam here while the set-up
// is shared.
class TriggerFactorySkipTest : public TriggerFactoryTest, public ::testing::WithParamInterface<SSkipped>
{
};

TEST_P(TriggerFactorySkipTest, TheSiblingAfterIsStillRead)
{
    const auto block = ReadConditions(std::string(GetParam().text) + "\nage = 30");
    // A count of 1 shows that nothing inside the skipped block leaked out: wealth = 5 or loyalty =
    // 1 would otherwise stand beside age.
    ASSERT_EQ(block->GetChildren().size(), 1u);
    EXPECT_TRUE(IsA<CAgeTrigger>(*block->GetChildren()[0]));
    EXPECT_EQ(static_cast<const CAgeTrigger&>(*block->GetChildren()[0]).GetValue(), 30);
    EXPECT_TRUE(m_log->Contains(LOG_ERROR, GetParam().logged));
}

// The first two keys are unknown; the last two are known but come in the wrong form, a value where
// a block is needed and the reverse. Each has its own message.
INSTANTIATE_TEST_SUITE_P(
    Skipped, TriggerFactorySkipTest,
    ::testing::Values(
        SSkipped{"unknown_key_with_block", "no_such_condition = { wealth = 5 loyalty = 1 }",
                 "Unknown trigger-type no_such_condition in "},
        SSkipped{"unknown_key_with_value", "no_such_condition = yes", "Unknown trigger-type no_such_condition in "},
        SSkipped{"block_kind_with_value", "or = yes", "Trigger-type or needs a block"},
        SSkipped{"value_kind_with_block", "loyalty = { wealth = 5 }", "Trigger-type loyalty takes a value"}),
    [](const ::testing::TestParamInfo<SSkipped>& info) { return std::string(info.param.name); });

TEST_F(TriggerFactoryTest, EveryKeywordEitherMakesItsNodeOrIsReportedAlone)
{
    for (const STriggerKeyword& entry : GetTriggerKeywords()) {
        const std::string word = GetTokenText(entry.keyword);
        // Cleared on each pass, or a report about an earlier keyword could answer the check for
        // this one.
        m_log->Clear();
        // Each keyword gets the form that its table entry asks for, so no message about a wrong
        // form should get in the way.
        const auto block = ReadConditions(word + (entry.readsBlock ? " = { }" : " = 1") + "\nage = 30");
        // Asking the factory directly tells what to expect: a keyword may be in the table and
        // still give null. Then only age remains, 0 + 1 = 1 child; otherwise there are 1 + 1 = 2.
        const size_t built = CreateKeywordTrigger(entry.keyword) != nullptr ? 1 : 0;
        ASSERT_EQ(block->GetChildren().size(), built + 1) << word;
        // Age is read last, so it must be the last child whether or not the keyword made a node.
        EXPECT_TRUE(IsA<CAgeTrigger>(*block->GetChildren().back())) << word;
        // Checked both ways: a keyword without a node must be reported, and one with a node must
        // not be.
        EXPECT_EQ(m_log->Contains(LOG_ERROR, "Unknown trigger-type " + word), built == 0) << word;
    }
}
} // namespace
