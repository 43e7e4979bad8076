// The effect factory: the keyword table, what each key of a block turns
// into, and keys that name nothing or come in the wrong form, which must not
// take the effects around them with them.
#include "engine/script/keywordids.h"
#include "game/definitions/technologydatabase.h"
#include "game/map/map.h"
#include "game/map/region.h"
#include "game/script/effect.h"
#include "game/script/effectfactory.h"
#include "game/script/flageffects.h"
#include "game/script/tests/effectsupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
using effecttest::EffectWorldTest;
using effecttest::IsA;
using effecttest::OnlyEffect;
using effecttest::ReadEffects;

class EffectFactoryTest : public EffectWorldTest
{
protected:
    // The error lines logged since the test began.
    std::vector<std::string> Errors() const
    {
        // The log holds pairs of level and text. A test that wants a shorter span than its whole
        // run clears the lines first, as the keyword loop below does.
        std::vector<std::string> errors;
        for (const auto& line : m_log->lines)
            if (line.first == LOG_ERROR)
                errors.push_back(line.second);
        return errors;
    }
};

TEST_F(EffectFactoryTest, TheTableHoldsEveryKeywordOnce)
{
    // insert() reports false in `second` for a keyword already seen, which is how a duplicate row
    // shows up.
    std::set<int32_t> seen;
    int32_t blocks = 0;
    for (const SEffectKeyword& entry : GetEffectKeywords()) {
        EXPECT_TRUE(seen.insert(entry.keyword).second) << entry.keyword;
        blocks += entry.readsBlock ? 1 : 0;
    }
    // Both totals are fixed numbers, so a keyword added to the table or removed from it needs this
    // count changed, and the block count below too if it reads a block.
    EXPECT_EQ(seen.size(), 149u);
    // set_variable, change_variable, random, random_list, the two modifier
    // blocks, relation and the twenty-one iteration blocks.
    EXPECT_EQ(blocks, 28);
    // The party keywords are found apart, after technologies and regions.
    EXPECT_EQ(FindEffectKeyword(KEYWORD_MILITARY_PARTY), nullptr);
    // The plain party keyword does have a row in the table, unlike the military one above.
    EXPECT_NE(FindEffectKeyword(KEYWORD_PARTY), nullptr);
}

TEST_F(EffectFactoryTest, EveryKeywordEitherMakesItsNodeOrIsReportedAlone)
{
    for (const SEffectKeyword& entry : GetEffectKeywords()) {
        // Starts each keyword with an empty log; otherwise the error of an earlier keyword would
        // be counted against this one.
        m_log->lines.clear();
        const std::string word = GetTokenText(entry.keyword);
        // The modifier readers report a name no modifier has: give them one.
        const bool modifier =
            entry.keyword == KEYWORD_REMOVE_COUNTRY_MODIFIER || entry.keyword == KEYWORD_REMOVE_PROVINCE_MODIFIER;
        // The value has to suit the keyword, or the error count below would include complaints
        // about the value as well as those about the keyword.
        const std::string value = entry.readsBlock ? "{ }" : modifier ? "plague" : "1";
        const auto block = ReadEffects(word + " = " + value + "\nset_country_flag = after");
        // Asks the factory directly whether it has a node for this keyword. With a node, the block
        // holds two effects and no error is logged; without one, it holds just the flag effect and
        // one error is logged.
        const size_t built = CreateKeywordEffect(entry.keyword) != nullptr ? 1 : 0;
        ASSERT_EQ(block->GetChildren().size(), built + 1) << word;
        // The flag effect stands after the tested statement, so finding it last shows that the
        // reader went on at the right place.
        EXPECT_TRUE(IsA<CSetCountryFlagEffect>(*block->GetChildren().back())) << word;
        EXPECT_EQ(Errors().size(), 1 - built) << word;
    }
}

TEST_F(EffectFactoryTest, ATechnologysNameInvestsWholePoints)
{
    const CTechnology& land = *GetTechnologyDatabase().GetTechnology("land_tech");
    const auto two = ReadEffects("land_tech = 2");
    // Amounts are held in thousandths, so the 2 of the script becomes 2000.
    EXPECT_EQ(OnlyEffect<CTechnologyEffect>(*two).GetAmount(), 2000);
    EXPECT_EQ(&OnlyEffect<CTechnologyEffect>(*two).GetTechnology(), &land);
    // A word in place of the number reads as 0 and still makes the effect.
    EXPECT_EQ(OnlyEffect<CTechnologyEffect>(*ReadEffects("land_tech = this")).GetAmount(), 0);
    EXPECT_EQ(OnlyEffect<CTechnologyEffect>(*ReadEffects("land_tech = -3")).GetAmount(), -3000);

    CCountryTechnology& research = Country("ALD").GetTechnology();
    // Starts from zero, so that the progress read after the run is the invested amount itself.
    research.SetProgress(land, CFixedPoint());
    // The level must cost more than the two points invested, so that they remain as progress and
    // don't pay for the whole level.
    ASSERT_GT(research.GetResearchCost(land).GetThousandths(), 2000);
    CScope scope = ScopeOf("ALD");
    two->Execute(scope);
    EXPECT_EQ(research.GetProgress(land).GetThousandths(), 2000);
    EXPECT_EQ(two->GetDescription(scope), "gain 2 in " + land.GetLocalisedName());
    // Unlike the plain change lines, this one keeps the sign next to the direction word: "lose
    // -3".
    EXPECT_EQ(ReadEffects("land_tech = -3")->GetDescription(scope), "lose -3 in " + land.GetLocalisedName());
}

TEST_F(EffectFactoryTest, ARegionsNameRunsInEachProvinceThatMeetsTheLimit)
{
    const auto block = ReadEffects("aldmoor_region = { limit = { province_id = 2 } set_province_flag = chosen }");
    const auto& region = OnlyEffect<CRegionScopeEffect>(*block);
    // The loops below run over these ids, so the test first makes sure that they are the region's
    // provinces.
    ASSERT_EQ(region.GetRegion().GetProvinces(), (std::vector<int32_t>{1, 2, 3, 4}));
    // The limit is kept apart from the children: it decides where they run and is not an effect
    // itself.
    EXPECT_TRUE(region.GetLimit().HasConditions());
    // Begins in province 5, outside the region. The flag must not reach it, and the scope must
    // still stand there after the region's provinces have been visited.
    CScope scope = ScopeOf("ALD", 5);
    block->Execute(scope);
    for (const int32_t id : {1, 2, 3, 4, 5})
        EXPECT_EQ(Province(id).GetFlags().HasFlag("chosen"), id == 2) << id;
    EXPECT_EQ(scope.GetProvinceId(), 5);
}

TEST_F(EffectFactoryTest, ARegionWhoseProvincesAllFailRunsNothingButIsDescribedOnce)
{
    // Province 9 is none of the region's four, so the limit fails in each of them.
    const auto block = ReadEffects("aldmoor_region = { limit = { province_id = 9 } set_province_flag = chosen "
                                   "land_tech = 1 }");
    CScope scope = ScopeOf("ALD");
    block->Execute(scope);
    for (const int32_t id : {1, 2, 3, 4})
        EXPECT_FALSE(Province(id).GetFlags().HasFlag("chosen")) << id;
    // The text does not depend on a province meeting the limit, and it appears once, not four
    // times for the four provinces. The flag effect adds nothing to it.
    EXPECT_EQ(block->GetDescription(scope),
              "gain 1 in " + GetTechnologyDatabase().GetTechnology("land_tech")->GetLocalisedName());
}

TEST_F(EffectFactoryTest, AnyOtherWordWithABlockIsAScopeBlock)
{
    // The three forms a target takes here: a country's tag, a scope word and a province's number.
    for (const char* word : {"EAS", "owner", "12"}) {
        const auto block = ReadEffects(std::string(word) + " = { set_country_flag = x }");
        EXPECT_TRUE(IsA<CScopeEffect>(OnlyEffect(*block))) << word;
        EXPECT_EQ(OnlyEffect(*block).GetChildren().size(), 1u) << word;
    }
    EXPECT_TRUE(Errors().empty());
}

struct SRejected
{
    // Becomes the last part of the test's name, so it must be unique in the list and hold only
    // letters, digits and underscores.
    const char* name;
    // Set between two flag effects, on the second line of the script.
    const char* text;
    // The start of the only error line.
    const char* error;
    // The effects kept, the one after the faulty statement included.
    size_t kept;
};

// Joins the fixture with the parameter interface, which is what TEST_P needs to hand a case to a
// test of an existing fixture.
class EffectFactoryRejectTest : public EffectFactoryTest, public ::testing::WithParamInterface<SRejected>
{
};

TEST_P(EffectFactoryRejectTest, IsReportedWithItsFileAndLineAndTakesNothingAround)
{
    const SRejected& entry = GetParam();
    const auto block = ReadEffects(std::string("set_country_flag = before\n") + entry.text + "\nset_country_flag = after");
    ASSERT_EQ(block->GetChildren().size(), entry.kept);
    // A cast to a reference throws if the effect is of another kind, so a wrong node fails the
    // test here.
    EXPECT_EQ(dynamic_cast<const CFlagEffect&>(*block->GetChildren().front()).GetName(), "before");
    const auto& last = dynamic_cast<const CFlagEffect&>(*block->GetChildren().back());
    EXPECT_EQ(last.GetName(), "after");
    const std::vector<std::string> errors = Errors();
    // Exactly one line: neither the contents of a skipped block nor the statement after it may
    // lead to further errors.
    ASSERT_EQ(errors.size(), 1u);
    // rfind with position 0 can match only at the start, so this tests for a prefix; the file and
    // line follow it.
    EXPECT_EQ(errors[0].rfind(entry.error, 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(" : 2"), std::string::npos) << errors[0];

    // Whatever was kept of the faulty statement never runs.
    CScope scope = ScopeOf("ALD");
    // Several cases hide a flag effect called "inner" in the faulty part. If its block were run in
    // the caller's scope, ALD would carry the flag.
    block->Execute(scope);
    EXPECT_FALSE(Country("ALD").GetFlags().HasFlag("inner"));
}

// `kept` is 2 when the faulty statement makes no node, and 3 when a node remains. In the last two
// cases the outer effect is kept and just its unknown inner block is skipped.
INSTANTIATE_TEST_SUITE_P(
    Rejected, EffectFactoryRejectTest,
    ::testing::Values(
        SRejected{"misspelt_value_keyword", "trasury = 10", "Unknown effect-type 'trasury' in ", 2},
        // Kept as a scope block that never finds its target, as before, but
        // now reported.
        SRejected{"misspelt_block_keyword", "set_contry_flags = { set_country_flag = inner }",
                  "Unknown effect-type 'set_contry_flags' in ", 3},
        SRejected{"value_keyword_with_block", "set_country_flag = { set_country_flag = inner }",
                  "Effect-type 'set_country_flag' takes a value, not a block, in ", 2},
        SRejected{"technology_with_block", "land_tech = { set_country_flag = inner }",
                  "Effect-type 'land_tech' takes a value, not a block, in ", 2},
        SRejected{"region_with_value", "aldmoor_region = 3", "Unknown effect-type 'aldmoor_region' in ", 2},
        SRejected{"unknown_key_in_a_variable_block",
                  "set_variable = { which = v nosuch = { set_country_flag = inner } value = 2 }",
                  "Unknown key 'nosuch' with a block in a variable effect skipped in ", 3},
        SRejected{"unknown_key_in_random_list", "random_list = { nosuch = { set_country_flag = inner } }",
                  "Unknown key 'nosuch' with a block in random_list skipped in ", 3}),
    [](const ::testing::TestParamInfo<SRejected>& info) { return std::string(info.param.name); });

TEST_F(EffectFactoryTest, AModifierBlockReadsItsNameAndDuration)
{
    struct CProbe final : CModifierEffect
    {
    };
    CProbe probe;
    // The plain key "other" is passed over without a report, while the block "more" is reported
    // and skipped whole. Its inner duration of 1 must not replace the 365.
    modifiertest::CTextReader reader("name = no_such_modifier duration = 365 other = 4 more = { duration = 1 }");
    probe.ReadBlock(reader.Get());
    EXPECT_EQ(probe.GetDuration(), 365);
    // An unknown name leaves the modifier null, but the rest of the block is still read.
    EXPECT_EQ(probe.GetModifier(), nullptr);
    const std::vector<std::string> errors = Errors();
    // One error for the name and one for the block, in the order in which the text has them.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "Unknown modifier-type 'no_such_modifier'.\n");
    EXPECT_EQ(errors[1].rfind("Unknown key 'more' with a block in a modifier effect", 0), 0u) << errors[1];
}
} // namespace
