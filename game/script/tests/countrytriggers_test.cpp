// The conditions on a number of the scope's country: which kind each key
// builds, when each holds (the bound itself passes, a thousandth less does
// not), and its tooltip line byte for byte, in both senses.
#include "game/country/tests/countrysupport.h"

#include "game/country/diplomacy.h"
#include "game/definitions/defines.h"
#include "game/script/countrytriggers.h"
#include "game/script/scope.h"
#include "game/script/trigger.h"
#include "game/script/triggerfactory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace
{
CFixedPoint Points(int32_t thousandths)
{
    return CFixedPoint::FromThousandths(thousandths);
}

// The badboy limit is country define 2.
void SetBadboyLimit(const std::string& limit)
{
    countrytest::CTextReader reader("country = { 0.1 0.2 " + limit + " }");
    GetDefines().ReadBlock(reader.Get());
}

// A relation between the two since 470.1.1, applied and listed in the
// diplomacy.
template <typename T>
void Relate(const char* first, const char* second)
{
    auto relation = std::make_unique<T>();
    relation->SetParties(GetCountryDatabase().FindTag(first), GetCountryDatabase().FindTag(second),
                         countrytest::Date("470.1.1"));
    relation->Apply();
    GetDiplomacy().AddRelation(std::move(relation));
}

class CountryTriggersTest : public countrytest::DiplomacyTest
{
protected:
    void SetUp() override
    {
        DiplomacyTest::SetUp();
        InstallTriggerFactory();
        ClearLog();
    }
    void TearDown() override
    {
        DestroyDefines();
        DiplomacyTest::TearDown();
    }

    static std::unique_ptr<CTriggerAnd> Read(const std::string& text)
    {
        auto block = std::make_unique<CTriggerAnd>();
        countrytest::CTextReader reader(text);
        block->ReadBlock(reader.Get());
        return block;
    }
    static const CTrigger& Only(const CTrigger& block)
    {
        if (block.GetChildren().size() != 1)
            throw std::logic_error("the block holds " + std::to_string(block.GetChildren().size()) + " conditions");
        return *block.GetChildren()[0];
    }
    static CScope ScopeOf(const char* letters)
    {
        CScope scope(1);
        scope.SetThis(Tag(letters));
        return scope;
    }
};

template <typename T>
bool IsA(const CTrigger& node)
{
    return dynamic_cast<const T*>(&node) != nullptr;
}

// One condition tested on ALD after `prepare`: whether it holds, and its own
// line in both senses.
struct SThreshold
{
    const char* name;
    const char* block;
    bool (*isKind)(const CTrigger&);
    std::function<void(CCountry&)> prepare;
    bool holds;
    const char* line;
    const char* negatedLine;
};

class CountryThresholdTest : public CountryTriggersTest, public ::testing::WithParamInterface<SThreshold>
{
};

TEST_P(CountryThresholdTest, HoldsFromTheBoundOnAndShowsTheBound)
{
    const SThreshold& c = GetParam();
    c.prepare(Country("ALD"));
    const auto block = Read(c.block);
    const CTrigger& node = Only(*block);
    EXPECT_TRUE(c.isKind(node));
    const CScope scope = ScopeOf("ALD");
    EXPECT_EQ(node.Evaluate(scope), c.holds);
    EXPECT_EQ(node.GetTooltip(scope, false, 0), c.line);
    EXPECT_EQ(node.GetTooltip(scope, true, 0), c.negatedLine);
    EXPECT_TRUE(ErrorLines().empty());
}

const auto kNothing = [](CCountry&) {};

INSTANTIATE_TEST_SUITE_P(
    Kinds, CountryThresholdTest,
    ::testing::Values(
        SThreshold{"treasury_equal", "treasury = 2.5", &IsA<CTreasuryTrigger>,
                   [](CCountry& c) { c.SetTreasury(Points(2500)); }, true, "Has more than 2.5\xA4\n",
                   "Has less than 2.5\xA4\n"},
        SThreshold{"treasury_a_thousandth_short", "treasury = 2.5", &IsA<CTreasuryTrigger>,
                   [](CCountry& c) { c.SetTreasury(Points(2499)); }, false, "Has more than 2.5\xA4\n",
                   "Has less than 2.5\xA4\n"},
        SThreshold{"tyranny", "tyranny = 1.3", &IsA<CTyrannyTrigger>, [](CCountry& c) { c.SetTyranny(Points(1300)); },
                   true, "Has more than 1.3 Tyranny\n", "Has less than 1.3 Tyranny\n"},
        SThreshold{"stability_just_under", "stability = 2", &IsA<CStabilityTrigger>,
                   [](CCountry& c) { c.SetStability(Points(1999)); }, false, "Stability is at least 2\n",
                   "Stability is below 2\n"},
        SThreshold{"stability_whole_part", "stability = 1.5", &IsA<CStabilityTrigger>,
                   [](CCountry& c) { c.SetStability(Points(1500)); }, true, "Stability is at least 1\n",
                   "Stability is below 1\n"},
        SThreshold{"stability_negative_whole_part", "stability = -1.5", &IsA<CStabilityTrigger>,
                   [](CCountry& c) { c.SetStability(Points(-1501)); }, false, "Stability is at least -1\n",
                   "Stability is below -1\n"},
        SThreshold{"war_exhaustion", "war_exhaustion = 3", &IsA<CWarExhaustionTrigger>,
                   [](CCountry& c) { c.SetWarExhaustion(Points(3000)); }, true, "War exhaustion is at least 3.0\n",
                   "War exhaustion is below 3.0\n"},
        SThreshold{"blockade_none", "blockade = 0.001", &IsA<CBlockadeTrigger>, kNothing, false,
                   "Blockade penalty is at least 0.0\n", "Blockade penalty is below 0.0\n"},
        SThreshold{"manpower", "manpower = 2.5", &IsA<CManpowerTrigger>, [](CCountry& c) { c.SetManpower(Points(2600)); },
                   true, "Manpower is at least 2.5\n", "Manpower is below 2.5\n"},
        SThreshold{"max_manpower_in_men", "max_manpower = 2.5", &IsA<CMaxManpowerTrigger>,
                   [](CCountry& c) { c.SetMaxManpower(Points(2499)); }, false,
                   "Maximum manpower is at least \xA7Y"
                   "2500.0\xA7W\n",
                   "Maximum manpower is below \xA7Y"
                   "2500.0\xA7W\n"},
        SThreshold{"land_maintenance", "land_maintenance = 0.5", &IsA<CLandMaintenanceTrigger>,
                   [](CCountry& c) {
                       countrytest::CTextReader reader("land_maintenance = 0.5 naval_maintenance = 0.25");
                       c.ReadBlock(reader.Get());
                   },
                   true, "Land maintenance is at least 0.5%\n", "Land maintenance is below 0.5%\n"},
        SThreshold{"naval_maintenance", "naval_maintenance = 0.251", &IsA<CNavalMaintenanceTrigger>,
                   [](CCountry& c) {
                       countrytest::CTextReader reader("land_maintenance = 0.5 naval_maintenance = 0.25");
                       c.ReadBlock(reader.Get());
                   },
                   false, "Naval maintenance is at least 0.3%\n", "Naval maintenance is below 0.3%\n"},
        // Badboy 15 of the default limit 30 is half of it.
        SThreshold{"badboy_half_the_limit", "badboy = 0.5", &IsA<CBadboyTrigger>,
                   [](CCountry& c) { c.SetBadboy(Points(15000)); }, true, "Badboy is at least 0.5%\n",
                   "Badboy is below 0.5%\n"},
        SThreshold{"badboy_under_half_the_limit", "badboy = 0.5", &IsA<CBadboyTrigger>,
                   [](CCountry& c) { c.SetBadboy(Points(14999)); }, false, "Badboy is at least 0.5%\n",
                   "Badboy is below 0.5%\n"},
        SThreshold{"badboy_no_limit", "badboy = 0", &IsA<CBadboyTrigger>,
                   [](CCountry& c) {
                       SetBadboyLimit("0");
                       c.SetBadboy(Points(5000));
                   },
                   false, "Badboy is at least 0.0%\n", "Badboy is below 0.0%\n"},
        SThreshold{"badboy_no_limit_lowest_bound", "badboy = -0.001", &IsA<CBadboyTrigger>,
                   [](CCountry&) { SetBadboyLimit("0"); }, true, "Badboy is at least -0.0%\n",
                   "Badboy is below -0.0%\n"},
        SThreshold{"badboy_wide_path", "badboy = 2", &IsA<CBadboyTrigger>,
                   [](CCountry& c) {
                       SetBadboyLimit("1500");
                       c.SetBadboy(Points(3000000));
                   },
                   true, "Badboy is at least 2.0%\n", "Badboy is below 2.0%\n"},
        SThreshold{"badboy_wide_path_short", "badboy = 2.001", &IsA<CBadboyTrigger>,
                   [](CCountry& c) {
                       SetBadboyLimit("1500");
                       c.SetBadboy(Points(3000000));
                   },
                   false, "Badboy is at least 2.0%\n", "Badboy is below 2.0%\n"},
        SThreshold{"num_of_cities", "num_of_cities = 3", &IsA<CNumOfCitiesTrigger>,
                   [](CCountry& c) { c.SetNumOfCities(3); }, true, "Number of cities is at least 3\n",
                   "Number of cities is below 3\n"},
        SThreshold{"num_of_cities_one_short", "num_of_cities = 4", &IsA<CNumOfCitiesTrigger>,
                   [](CCountry& c) { c.SetNumOfCities(3); }, false, "Number of cities is at least 4\n",
                   "Number of cities is below 4\n"},
        SThreshold{"num_of_allies", "num_of_allies = 2", &IsA<CNumOfAlliesTrigger>,
                   [](CCountry& c) {
                       Relate<CAllianceRelation>("ALD", "EAS");
                       Relate<CAllianceRelation>("NOR", "ALD");
                       c.Refresh();
                   },
                   true, "Number of allies is at least 2\n", "Number of allies is below 2\n"},
        SThreshold{"num_of_royal_marriages", "num_of_royal_marriages = 2", &IsA<CNumOfRoyalMarriagesTrigger>,
                   [](CCountry& c) {
                       Relate<CRoyalMarriageRelation>("ALD", "EAS");
                       c.Refresh();
                   },
                   false, "Number of royal marriages is at least 2\n", "Number of royal marriages is below 2\n"},
        SThreshold{"num_of_vassals", "num_of_vassals = 1", &IsA<CNumOfVassalsTrigger>,
                   [](CCountry& c) {
                       // The second pays the first; a tributary is no vassal.
                       Relate<CTributeRelation>("ALD", "EAS");
                       Relate<CTributeRelation>("NOR", "ALD");
                       c.Refresh();
                   },
                   true, "Number of vassals is at least 1\n", "Number of vassals is below 1\n"},
        SThreshold{"num_of_vassals_not_its_overlord", "num_of_vassals = 2", &IsA<CNumOfVassalsTrigger>,
                   [](CCountry& c) {
                       Relate<CTributeRelation>("ALD", "EAS");
                       Relate<CTributeRelation>("NOR", "ALD");
                       c.Refresh();
                   },
                   false, "Number of vassals is at least 2\n", "Number of vassals is below 2\n"},
        SThreshold{"num_of_vassals_this_is_zero", "num_of_vassals = this", &IsA<CNumOfVassalsTrigger>, kNothing, true,
                   "Number of vassals is at least 0\n", "Number of vassals is below 0\n"}),
    [](const ::testing::TestParamInfo<SThreshold>& info) { return std::string(info.param.name); });

TEST_F(CountryTriggersTest, TheScopesOwnCountryIsTestedNotTheRoots)
{
    Country("ALD").SetTreasury(Points(100000));
    Country("EAS").SetTreasury(Points(10000));
    const auto block = Read("treasury = 50");
    const CScope root = ScopeOf("ALD");
    CScope inner(root);
    inner.SetThis(Tag("EAS"));
    ASSERT_EQ(&inner.GetRoot(), &root);
    EXPECT_TRUE(block->Evaluate(root));
    EXPECT_FALSE(block->Evaluate(inner));
}

TEST_F(CountryTriggersTest, AScopeWithoutACountryTestsTheNullCountry)
{
    const auto block = Read("treasury = 0 num_of_cities = 0");
    const CScope scope(1);
    EXPECT_TRUE(block->Evaluate(scope));
    EXPECT_FALSE(Read("treasury = 0.001")->Evaluate(scope));
}

TEST_F(CountryTriggersTest, UnderNotTheSecondKeyShowsTheSameBoundWithTheReversedMark)
{
    Country("ALD").SetTreasury(Points(1000));
    const auto block = Read("treasury = 2.5 not = { treasury = 2.5 }");
    EXPECT_EQ(block->GetChildrenTooltip(ScopeOf("ALD"), false, 0), "(\xA7R*\xA7W)Has more than 2.5\xA4\n"
                                                                   "(\xA7G*\xA7W)Has less than 2.5\xA4\n");
}

struct SRatio
{
    int32_t badboy;
    int32_t limit;
    int32_t ratio;
};

class BadboyRatioTest : public ::testing::TestWithParam<SRatio>
{
};

TEST_P(BadboyRatioTest, IsTheShareOfTheLimitInThousandths)
{
    EXPECT_EQ(CBadboyTrigger::GetRatio(GetParam().badboy, GetParam().limit), GetParam().ratio);
}

INSTANTIATE_TEST_SUITE_P(
    Values, BadboyRatioTest,
    ::testing::Values(SRatio{15000, 30000, 500}, SRatio{5000, 0, -1}, SRatio{0, 0, -1},
                      // The last value of the 32-bit path, and the first of the 64-bit one.
                      SRatio{2147482, 1000, 2147482}, SRatio{2147483, 1000, 2147483},
                      SRatio{3000000, 1500000, 2000},
                      // Beyond 32 bits only the low half stays: 2147483647000 / 1000.
                      SRatio{INT32_MAX, 1000, INT32_MAX},
                      // 2147483647000 / 3 = 715827882333, whose low 32 bits are 2863311197.
                      SRatio{INT32_MAX, 3, static_cast<int32_t>(2863311197u)}));
} // namespace
