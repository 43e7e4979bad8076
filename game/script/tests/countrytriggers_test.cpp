// The conditions on a number of the scope's country: which kind each key
// builds, when each holds (the bound itself passes, a thousandth less does
// not), and its tooltip line byte for byte, in both senses.
#include "game/country/tests/countrysupport.h"

#include "game/ai/aistrategy.h"
#include "game/country/diplomacy.h"
#include "game/definitions/defines.h"
#include "game/definitions/religion.h"
#include "game/map/province.h"
#include "game/script/countrytriggers.h"
#include "game/script/scope.h"
#include "game/script/trigger.h"
#include "game/script/triggerfactory.h"
#include "game/script/tests/triggersupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace
{
using triggertest::OnlyCondition;
using triggertest::ReadConditions;

// Values are written as the thousandths they are stored in, so 2500 is 2.5 and a bound can be
// missed by the smallest step, 2499.
CFixedPoint Points(int32_t thousandths)
{
    return CFixedPoint::FromThousandths(thousandths);
}

// The badboy limit is country define 2.
void SetBadboyLimit(const std::string& limit)
{
    // Defines are numbered from 0, so the limit is the third value of the list and the two before
    // it only fill the places. It goes through the reader as text, just as a defines file would.
    countrytest::CTextReader reader("country = { 0.1 0.2 " + limit + " }");
    GetDefines().ReadBlock(reader.Get());
}

// A relation between the two since 470.1.1, applied and listed in the
// diplomacy.
template <typename T>
void Relate(const char* first, const char* second)
{
    // T is a kind of relation, such as an alliance or a tribute. Callers still have to refresh the
    // country afterwards, since the counts tested here are made by Refresh().
    auto relation = std::make_unique<T>();
    // The order of the two parties matters for a one-sided relation such as the tribute, where the
    // first receives and the second pays.
    relation->SetParties(GetCountryDatabase().FindTag(first), GetCountryDatabase().FindTag(second),
                         countrytest::Date("470.1.1"));
    // Must come before the call below: once the pointer is moved into the diplomacy, this one is
    // empty.
    relation->Apply();
    GetDiplomacy().AddRelation(std::move(relation));
}

// Fixture for the country conditions: the countries and relations of the diplomacy tests, with the
// trigger factory installed on top so that condition texts can be read.
class CountryTriggersTest : public countrytest::DiplomacyTest
{
protected:
    void SetUp() override
    {
        DiplomacyTest::SetUp();
        InstallTriggerFactory();
        // Messages from the setup are thrown away, so that a test which expects no errors judges
        // its own reading alone.
        ClearLog();
    }
    void TearDown() override
    {
        // Some cases change the badboy limit. Dropping the defines here keeps a limit of 0 or 1500
        // from reaching the next test, which may count on the default of 30.
        DestroyDefines();
        DiplomacyTest::TearDown();
    }

    // A scope whose own country is the one named, with neither a "from" country nor a province.
    // Tests that need those set them afterwards.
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
    // Casting a pointer gives null for the wrong kind, whereas casting a reference would throw. As
    // a template function, each kind's check has an address of its own that a table row can store.
    return dynamic_cast<const T*>(&node) != nullptr;
}

// One condition tested on ALD after `prepare`: whether it holds, and its own
// line in both senses.
struct SThreshold
{
    // The name becomes part of the test's name, so it has to be unique in the table and made of
    // letters, digits and underscores.
    const char* name;
    const char* block;
    // A plain function pointer, filled with IsA for the expected kind.
    bool (*isKind)(const CTrigger&);
    // Brings ALD into the state to be tested, and may also change things outside the country, such
    // as the defines or the diplomacy.
    std::function<void(CCountry&)> prepare;
    bool holds;
    const char* line;
    const char* negatedLine;
};

// Joins the fixture above with a row of the table, so every row starts with a new world and no
// case sees another's changes.
class CountryThresholdTest : public CountryTriggersTest, public ::testing::WithParamInterface<SThreshold>
{
};

TEST_P(CountryThresholdTest, HoldsFromTheBoundOnAndShowsTheBound)
{
    const SThreshold& c = GetParam();
    // Runs before the condition is evaluated or its line is asked for, and receives the same
    // country that the scope below names.
    c.prepare(Country("ALD"));
    const auto block = ReadConditions(c.block);
    const CTrigger& node = OnlyCondition(*block);
    EXPECT_TRUE(c.isKind(node));
    const CScope scope = ScopeOf("ALD");
    EXPECT_EQ(node.Evaluate(scope), c.holds);
    // Both lines are compared whatever the outcome was: they show the bound and the sense, not the
    // country's present value or whether the condition holds.
    EXPECT_EQ(node.GetTooltip(scope, false, 0), c.line);
    EXPECT_EQ(node.GetTooltip(scope, true, 0), c.negatedLine);
    EXPECT_TRUE(ErrorLines().empty());
}

// For rows that test the country just as the fixture leaves it.
const auto kNothing = [](CCountry&) {};

// Pairs of rows stand on both sides of a bound: a treasury of 2.500 meets 2.5, one of 2.499 does
// not. The shown number can be coarser than the tested one. Stability shows the whole part cut
// toward zero, so -1.5 appears as -1 while -1.501 still fails against -1.5. Maximum manpower is
// shown in men, 2.5 as 2500.0. A bound of 0.001 is shown as 0.0 but is not met by a blockade of
// nothing.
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
                       // Maintenance is set by reading it as a country's saved text would be. The
                       // value 0.5 equals the bound and passes.
                       countrytest::CTextReader reader("land_maintenance = 0.5 naval_maintenance = 0.25");
                       c.ReadBlock(reader.Get());
                   },
                   true, "Land maintenance is at least 0.5%\n", "Land maintenance is below 0.5%\n"},
        SThreshold{"naval_maintenance", "naval_maintenance = 0.251", &IsA<CNavalMaintenanceTrigger>,
                   [](CCountry& c) {
                       // The value 0.25 is one thousandth short of the bound 0.251. The line
                       // rounds the bound to one decimal and shows 0.3.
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
                       // Without a limit there is no share to work out, and the ratio is fixed at
                       // -1 thousandth whatever the badboy. That is below a bound of 0, so this
                       // row fails, while the next one asks for -0.001, which is exactly -1
                       // thousandth, and passes.
                       SetBadboyLimit("0");
                       c.SetBadboy(Points(5000));
                   },
                   false, "Badboy is at least 0.0%\n", "Badboy is below 0.0%\n"},
        SThreshold{"badboy_no_limit_lowest_bound", "badboy = -0.001", &IsA<CBadboyTrigger>,
                   [](CCountry&) { SetBadboyLimit("0"); }, true, "Badboy is at least -0.0%\n",
                   "Badboy is below -0.0%\n"},
        SThreshold{"badboy_wide_path", "badboy = 2", &IsA<CBadboyTrigger>,
                   [](CCountry& c) {
                       // 3000000 thousandths times 1000 is 3000000000, more than a signed 32-bit
                       // number holds, so the ratio takes the 64-bit path: 3000000000 / 1500000 =
                       // 2000, which is exactly the bound 2.
                       SetBadboyLimit("1500");
                       c.SetBadboy(Points(3000000));
                   },
                   true, "Badboy is at least 2.0%\n", "Badboy is below 2.0%\n"},
        SThreshold{"badboy_wide_path_short", "badboy = 2.001", &IsA<CBadboyTrigger>,
                   [](CCountry& c) {
                       // The same ratio of 2000 against a bound of 2001 thousandths: the wide path
                       // is exact to the last step and does not merely come out large.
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
                       // ALD is the first party of one alliance and the second of the other. Both
                       // have to count to reach 2.
                       Relate<CAllianceRelation>("ALD", "EAS");
                       Relate<CAllianceRelation>("NOR", "ALD");
                       // The number of allies is stored in the country and is brought up to date
                       // here; the relations alone would not change it.
                       c.Refresh();
                   },
                   true, "Number of allies is at least 2\n", "Number of allies is below 2\n"},
        SThreshold{"num_of_royal_marriages", "num_of_royal_marriages = 2", &IsA<CNumOfRoyalMarriagesTrigger>,
                   [](CCountry& c) {
                       // One marriage against a bound of 2, so the row must fail.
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
                       // The same relations as in the row before, with the bound one higher.
                       // Together the rows fix the count at exactly 1: EAS, which pays ALD,
                       // counts, and NOR, which ALD pays, does not.
                       Relate<CTributeRelation>("ALD", "EAS");
                       Relate<CTributeRelation>("NOR", "ALD");
                       c.Refresh();
                   },
                   false, "Number of vassals is at least 2\n", "Number of vassals is below 2\n"},
        SThreshold{"manpower_percentage_half", "manpower_percentage = 0.5", &IsA<CManpowerPercentageTrigger>,
                   [](CCountry& c) {
                       // 30000 of 60000 is a share of 500 thousandths, which is exactly the bound.
                       c.SetMaxManpower(Points(60000));
                       c.SetManpower(Points(30000));
                   },
                   true, "HAVE_MORE_MANPOWERPERCENT_THAN0.5%\n", "HAVE_LESS_MANPOWERPERCENT_THAN0.5%\n"},
        SThreshold{"manpower_percentage_under_half", "manpower_percentage = 0.5", &IsA<CManpowerPercentageTrigger>,
                   [](CCountry& c) {
                       // 29999 of 60000 is 499.98 thousandths. The row fails, so the share is not
                       // rounded up to 500.
                       c.SetMaxManpower(Points(60000));
                       c.SetManpower(Points(29999));
                   },
                   false, "HAVE_MORE_MANPOWERPERCENT_THAN0.5%\n", "HAVE_LESS_MANPOWERPERCENT_THAN0.5%\n"},
        // No maximum, no share: not even a bound of 0 passes.
        SThreshold{"manpower_percentage_no_maximum", "manpower_percentage = 0", &IsA<CManpowerPercentageTrigger>,
                   [](CCountry& c) {
                       c.SetMaxManpower(Points(0));
                       c.SetManpower(Points(1000));
                   },
                   false, "HAVE_MORE_MANPOWERPERCENT_THAN0.0%\n", "HAVE_LESS_MANPOWERPERCENT_THAN0.0%\n"},
        SThreshold{"num_of_vassals_this_is_zero", "num_of_vassals = this", &IsA<CNumOfVassalsTrigger>, kNothing, true,
                   "Number of vassals is at least 0\n", "Number of vassals is below 0\n"}),
    [](const ::testing::TestParamInfo<SThreshold>& info) { return std::string(info.param.name); });

TEST_F(CountryTriggersTest, TheScopesOwnCountryIsTestedNotTheRoots)
{
    // The amounts lie on both sides of the bound 50, with 100 for ALD and 10 for EAS, so the
    // result tells which country was asked.
    Country("ALD").SetTreasury(Points(100000));
    Country("EAS").SetTreasury(Points(10000));
    const auto block = ReadConditions("treasury = 50");
    const CScope root = ScopeOf("ALD");
    // This does not make a plain copy: a scope built from another is nested in it and knows it as
    // its root, as the check below confirms. The outer scope must therefore outlive the inner one.
    CScope inner(root);
    inner.SetThis(Tag("EAS"));
    ASSERT_EQ(&inner.GetRoot(), &root);
    EXPECT_TRUE(block->Evaluate(root));
    EXPECT_FALSE(block->Evaluate(inner));
}

TEST_F(CountryTriggersTest, AScopeWithoutACountryTestsTheNullCountry)
{
    // Both bounds are 0, which the null country's empty treasury and missing cities just meet. No
    // special case is needed for a missing country.
    const auto block = ReadConditions("treasury = 0 num_of_cities = 0");
    const CScope scope(1);
    EXPECT_TRUE(block->Evaluate(scope));
    // One thousandth is already too much, so the condition really compares a value and does not
    // simply pass when there is no country.
    EXPECT_FALSE(ReadConditions("treasury = 0.001")->Evaluate(scope));
}

TEST_F(CountryTriggersTest, AKeyWhoseTextIsAStarHidesTheWholeLineWithItsBound)
{
    // Just the positive text is a star. The negated one stays readable, which shows that each
    // sense is hidden by its own key.
    modifiertest::InstallTexts("HAVE_MORE_THAN;*;\nHAVE_LESS_THAN;Has less than ;\n");
    const auto block = ReadConditions("treasury = 5");
    EXPECT_EQ(OnlyCondition(*block).GetTooltip(ScopeOf("ALD"), false, 0), "");
    EXPECT_EQ(OnlyCondition(*block).GetTooltip(ScopeOf("ALD"), true, 0), "Has less than 5.0\xA4\n");
    // Through the block not even the mark for met or unmet is left, so a hidden condition leaves
    // no empty line behind.
    EXPECT_EQ(block->GetChildrenTooltip(ScopeOf("ALD"), false, 0), "");
}

TEST_F(CountryTriggersTest, UnderNotTheSecondKeyShowsTheSameBoundWithTheReversedMark)
{
    // A treasury of 1 is below 2.5: the plain condition is unmet and gets the red mark, its
    // negation is met and gets the green one.
    Country("ALD").SetTreasury(Points(1000));
    const auto block = ReadConditions("treasury = 2.5 not = { treasury = 2.5 }");
    EXPECT_EQ(block->GetChildrenTooltip(ScopeOf("ALD"), false, 0), "(\xA7R*\xA7W)Has more than 2.5\xA4\n"
                                                                   "(\xA7G*\xA7W)Has less than 2.5\xA4\n");
}

TEST_F(CountryTriggersTest, TheCountOfAReligionIgnoresTheScope)
{
    // The count is stored with the religion and set here directly, so no province needs to have
    // it.
    GetReligionDatabase().GetReligion("roman_pantheon")->SetProvinceCount(3);
    const auto block = ReadConditions("num_of_religion = { religion = roman_pantheon value = 3 }");
    const auto* node = dynamic_cast<const CNumOfReligionTrigger*>(&OnlyCondition(*block));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetReligion(), GetReligionDatabase().GetReligion("roman_pantheon"));
    EXPECT_EQ(node->GetValue(), 3);
    // Holds in a scope without a country and, below, in that of EAS, because the count covers the
    // whole world.
    EXPECT_TRUE(node->Evaluate(CScope(1)));
    EXPECT_TRUE(node->Evaluate(ScopeOf("EAS")));
    EXPECT_FALSE(ReadConditions("num_of_religion = { religion = roman_pantheon value = 4 }")->Evaluate(CScope(1)));
    EXPECT_EQ(node->GetTooltip(CScope(1), false, 0), "Provinces of the religion at least 3\n");
    EXPECT_EQ(node->GetTooltip(CScope(1), true, 0), "Provinces of the religion fewer than 3\n");
}

TEST_F(CountryTriggersTest, TheCountOfNoReligionNeverHolds)
{
    // Five provinces would easily pass a bound of 0. If the condition fails all the same, it is
    // for want of a religion and not because of the number.
    GetNoReligion().SetProvinceCount(5);
    // Three ways to end up without a religion: the key is left out, the name is unknown, or the
    // null entry is named outright.
    for (const char* text : {"num_of_religion = { value = 0 }", "num_of_religion = { religion = sun_worship value = 0 }",
                             "num_of_religion = { religion = noreligion value = 0 }"}) {
        const auto block = ReadConditions(text);
        EXPECT_FALSE(block->Evaluate(ScopeOf("ALD"))) << text;
    }
    // The block is a temporary that lives until the end of this statement, which is long enough
    // for the reference into it. A wrong kind would make the cast throw.
    EXPECT_EQ(dynamic_cast<const CNumOfReligionTrigger&>(OnlyCondition(*ReadConditions("num_of_religion = { religion = x }"))).GetReligion(),
              nullptr);
    // The null religion is shared, so its count is put back. The checks above do not leave the
    // test when they fail, so this line is still reached.
    GetNoReligion().SetProvinceCount(0);
}

TEST_F(CountryTriggersTest, ABlockKindReadsOnlyItsOwnKeys)
{
    // Other keys, with their blocks, are passed over without a word; the
    // block's keys never become conditions, and the statements after the
    // kind's block are read as usual.
    const auto block = ReadConditions("relation = { who = EAS or = { treasury = 1 } value = 5 stability = 1 }\n"
                                      "num_of_religion = { value = 2 religion = roman_pantheon not = { tag = ALD } }\n"
                                      "treasury = 7");
    // Three children, one for each top-level statement. If keys from inside a block had leaked
    // out, there would be more.
    ASSERT_EQ(block->GetChildren().size(), 3u);
    const auto* relation = dynamic_cast<const CRelationTrigger*>(block->GetChildren()[0].get());
    const auto* religion = dynamic_cast<const CNumOfReligionTrigger*>(block->GetChildren()[1].get());
    ASSERT_TRUE(relation != nullptr && religion != nullptr);
    EXPECT_FALSE(relation->HasConditions());
    EXPECT_EQ(relation->GetWho(), Tag("EAS"));
    // The value stands after a foreign key with a block of its own, so reading it correctly shows
    // that the whole nested block was skipped and not just its key.
    EXPECT_EQ(relation->GetValue(), 5);
    EXPECT_FALSE(religion->HasConditions());
    EXPECT_EQ(religion->GetValue(), 2);
    EXPECT_NE(religion->GetReligion(), nullptr);
    const auto* treasury = dynamic_cast<const CTreasuryTrigger*>(block->GetChildren()[2].get());
    ASSERT_NE(treasury, nullptr);
    // This last statement proves that the reader came out of the two blocks at the right place.
    EXPECT_EQ(treasury->GetValue(), Points(7000));
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(CountryTriggersTest, ARelationTowardTheFromCountryHoldsFromTheValueOn)
{
    const auto block = ReadConditions("relation = { who = from value = 50 }");
    const auto& node = dynamic_cast<const CRelationTrigger&>(OnlyCondition(*block));
    EXPECT_TRUE(node.IsFrom());
    // With "from" no country is fixed while reading. The tag stays empty, and the other side is
    // looked up in the scope at the time of the test.
    EXPECT_EQ(node.GetWho().GetLetters(), "---");
    CScope scope = ScopeOf("ALD");
    scope.SetFrom(Tag("EAS"));
    // The script's 50 is 50000 thousandths here, so this value meets the bound exactly and the
    // next one misses it by a single step.
    Record("ALD", "EAS").SetValue(Points(50000));
    EXPECT_TRUE(node.Evaluate(scope));
    Record("ALD", "EAS").SetValue(Points(49999));
    EXPECT_FALSE(node.Evaluate(scope));
    // The scope's own record counts, not the other side's.
    Record("EAS", "ALD").SetValue(Points(100000));
    // EAS's record toward ALD is at 100 and would pass, but ALD's own toward EAS is still at
    // 49.999.
    EXPECT_FALSE(node.Evaluate(scope));
    EXPECT_EQ(node.GetTooltip(scope, false, 0), "Has good relations with Aldmoor\n");
    EXPECT_EQ(node.GetTooltip(scope, true, 0), "Has no good relations with Aldmoor\n");
}

TEST_F(CountryTriggersTest, ThisAndFromAreTheRootsCountriesElseTheControllersOfItsProvinces)
{
    CProvince& held = m_game.AddProvince(std::make_unique<CProvince>(4, "Frostpeak"));
    held.SetController(Tag("NOR"), countrytest::Date("470.1.1"), false, true);
    // Three different values, so each result below gives away which country was picked: 10 stands
    // for ALD, 20 for NOR, -30 for WES.
    Record("EAS", "ALD").SetValue(Points(10000));
    Record("EAS", "NOR").SetValue(Points(20000));
    Record("EAS", "WES").SetValue(Points(-30000));

    const auto towardThis = ReadConditions("relation = { who = this value = 10 }");
    const auto towardFrom = ReadConditions("relation = { who = from value = 20 }");
    CScope root = ScopeOf("ALD");
    root.SetFrom(Tag("WES"));
    CScope inner(root);
    inner.SetThis(Tag("EAS"));
    // The inner scope belongs to EAS, yet "this" means the root's country, ALD: 10 meets 10.
    EXPECT_TRUE(towardThis->Evaluate(inner));
    EXPECT_FALSE(towardFrom->Evaluate(inner));
    // Rules out NOR, the holder of the province, whose 20 would have passed.
    EXPECT_FALSE(ReadConditions("relation = { who = this value = 11 }")->Evaluate(inner));

    // Without countries of its own, the root stands for who holds its provinces.
    CScope bare(1);
    // The root now has provinces but no countries. Both words lead to the province's controller,
    // which is NOR.
    bare.SetProvince(&held);
    bare.SetFromProvince(&held);
    CScope within(bare);
    within.SetThis(Tag("EAS"));
    const auto& node = dynamic_cast<const CRelationTrigger&>(OnlyCondition(*towardThis));
    EXPECT_EQ(node.GetWho(within), Tag("NOR"));
    EXPECT_TRUE(ReadConditions("relation = { who = this value = 20 }")->Evaluate(within));
    EXPECT_TRUE(towardFrom->Evaluate(within));
    // 20 passes and 21 does not, so the record used is the one toward NOR, for "from" as well as
    // for "this".
    EXPECT_FALSE(ReadConditions("relation = { who = from value = 21 }")->Evaluate(within));
}

TEST_F(CountryTriggersTest, ARelationNamesTheOtherSideToTheComputerPlayer)
{
    CAIStrategy strategy;
    strategy.SetOwner(Tag("ALD"));
    CScope scope = ScopeOf("ALD");
    scope.SetFrom(Tag("EAS"));
    // The scope is the player's own country: the other is the goal.
    ReadConditions("relation = { who = from value = 50 }")->CollectAIGoals(strategy, scope, false, 30);
    // The relation still has its starting value, which is below 50, so there is something to
    // improve.
    ASSERT_EQ(strategy.GetEntries(CAIStrategy::FRIENDS).size(), 1u);
    EXPECT_EQ(strategy.GetEntries(CAIStrategy::FRIENDS)[0].GetCountry(), Tag("EAS"));
    EXPECT_EQ(strategy.GetEntries(CAIStrategy::FRIENDS)[0].GetValue(), 30);
    // Under not the same country is one to oppose.
    ReadConditions("not = { relation = { who = from value = 50 } }")->CollectAIGoals(strategy, scope, false, 40);
    // The negated condition goes to another list, with its own weight of 40, and the entry among
    // the friends stays as it was.
    ASSERT_EQ(strategy.GetEntries(CAIStrategy::HOSTILITY).size(), 1u);
    EXPECT_EQ(strategy.GetEntries(CAIStrategy::HOSTILITY)[0].GetCountry(), Tag("EAS"));
    EXPECT_EQ(strategy.GetEntries(CAIStrategy::HOSTILITY)[0].GetValue(), 40);
    // The other is the player's own country: the scope's country is the goal.
    ReadConditions("relation = { who = ALD value = 50 }")->CollectAIGoals(strategy, ScopeOf("NOR"), false, 20);
    // A different country gets an entry of its own after the first.
    ASSERT_EQ(strategy.GetEntries(CAIStrategy::FRIENDS).size(), 2u);
    EXPECT_EQ(strategy.GetEntries(CAIStrategy::FRIENDS)[1].GetCountry(), Tag("NOR"));
    // Neither side is the player's: nothing.
    ReadConditions("relation = { who = WES value = 50 }")->CollectAIGoals(strategy, ScopeOf("NOR"), true, 20);
    // NOR and WES are both foreign to ALD. Nothing is added to either list, even with the negated
    // flag passed as true.
    EXPECT_EQ(strategy.GetEntries(CAIStrategy::FRIENDS).size(), 2u);
    EXPECT_EQ(strategy.GetEntries(CAIStrategy::HOSTILITY).size(), 1u);
}

// One call of the ratio: badboy, limit and the expected share, all three as raw thousandths, so a
// ratio of 500 means half the limit.
struct SRatio
{
    int32_t badboy;
    int32_t limit;
    int32_t ratio;
};

// Needs no world: the ratio is a static function of two numbers, so these tests run without the
// fixture above.
class BadboyRatioTest : public ::testing::TestWithParam<SRatio>
{
};

TEST_P(BadboyRatioTest, IsTheShareOfTheLimitInThousandths)
{
    EXPECT_EQ(CBadboyTrigger::GetRatio(GetParam().badboy, GetParam().limit), GetParam().ratio);
}

// The ratio is badboy times 1000 divided by the limit: 15000 * 1000 / 30000 = 500. A limit of 0
// gives -1 with or without badboy, and nothing is divided. With a limit of 1000 the factor cancels
// out and the badboy itself comes back, which makes the rows where the paths change easy to check.
// In the last row the low 32 bits, read as a signed number, are -1431656099.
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
