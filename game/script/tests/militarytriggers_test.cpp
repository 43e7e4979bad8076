// The conditions on forces and on a province's controller, owner, neighbours
// and id, in the sample world at the start of a new game.
#include "game/script/tests/triggerworld.h"

#include "engine/platform/strings.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/map/region.h"
#include "game/military/subunitcategory.h"
#include "game/military/unit.h"
#include "game/script/militarytriggers.h"
#include "game/script/scope.h"
#include "game/script/tests/triggersupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using triggertest::OnlyCondition;
using triggertest::ReadConditions;

// The tests build small forces in the sample world, or change who owns, controls or governs, and
// then ask whether a condition holds for a scope and what text describes it. MakeUnitOfSize adds
// to the units a country already has, so tests that depend on a country's whole force call Disband
// first. Within sets up the two countries a condition can refer to besides its own: "this" is
// taken from the root scope and "from" from the scope's from-country. Most limits are tested from
// both sides, at the value that just holds and at the next one that does not.
class MilitaryTriggersTest : public triggertest::TriggerWorldTest
{
protected:
    // A new army or navy of the country in the province, of `size` full
    // regiments or ships.
    CUnit& MakeUnitOfSize(bool navy, const char* letters, int32_t province, int32_t size)
    {
        CUnit& made = MakeUnit(navy, letters, province);
        for (int32_t i = 0; i < size; ++i) {
            // For an army the subunit stays as AddSubunit made it; for a navy it is given a ship's
            // type, so that it counts as a ship.
            CSubunit& subunit = AddSubunit(made);
            if (navy)
                subunit.SetType(Country(letters).GetSubunitType(SUBUNIT_TRIREME));
        }
        return made;
    }
    // Every unit the country starts with is taken away.
    static void Disband(const char* letters)
    {
        CCountry& country = Country(letters);
        // Removing a unit changes the list being emptied, so the first unit is looked up anew each
        // time instead of keeping an iterator across the removal.
        while (!country.GetUnits().IsEmpty())
            country.RemoveUnit(**country.GetUnits().begin());
    }
    // A scope of `letters` whose root is the scope of `root`, with `from`
    // as its from-country.
    static CScope Within(const CScope& root, const char* letters, const char* from = nullptr)
    {
        CScope scope = ScopeOf(letters);
        // The root goes in by address, and the callers here pass named scopes that live as long as
        // the result is used.
        scope.SetRoot(&root);
        if (from != nullptr)
            scope.SetFrom(Tag(from));
        return scope;
    }
};

TEST_F(MilitaryTriggersTest, EachKeywordBuildsItsKind)
{
    const auto block = ReadConditions("army = 3 navy = this navy_size_percentage = 0.5 army_size_percentage = 1\n"
                                      "has_unassigned_unit = 2 regional_cohorts = 4 controlled_by = owner\n"
                                      "has_owner = yes has_empty_adjacent_province = no province_id = 12\n");
    const auto& children = block->GetChildren();
    // The children stand in the order of the script and are reached by index below, so a wrong
    // count has to end the test here.
    ASSERT_EQ(children.size(), 10u);
    // A cast to a reference throws when the child is of another kind, which fails the test; the
    // pointer form used for "controlled_by" gives null instead and needs its own check.
    EXPECT_EQ(dynamic_cast<const CArmyTrigger&>(*children[0]).GetValue(), 3);
    EXPECT_TRUE(dynamic_cast<const CNavyTrigger&>(*children[1]).IsThis());
    EXPECT_EQ(dynamic_cast<const CNavySizePercentageTrigger&>(*children[2]).GetValue().GetThousandths(), 500);
    EXPECT_EQ(dynamic_cast<const CArmySizePercentageTrigger&>(*children[3]).GetValue().GetThousandths(), 1000);
    EXPECT_EQ(dynamic_cast<const CHasUnassignedUnitTrigger&>(*children[4]).GetValue(), 2);
    EXPECT_EQ(dynamic_cast<const CRegionalCohortsTrigger&>(*children[5]).GetValue(), 4);
    EXPECT_NE(dynamic_cast<const CControlledByTrigger*>(children[6].get()), nullptr);
    EXPECT_TRUE(dynamic_cast<const CHasOwnerTrigger&>(*children[7]).GetValue());
    EXPECT_FALSE(dynamic_cast<const CHasEmptyAdjacentProvinceTrigger&>(*children[8]).GetValue());
    EXPECT_EQ(dynamic_cast<const CProvinceIdTrigger&>(*children[9]).GetValue(), 12);
    // An empty error log shows that none of the ten keywords was reported while reading.
    EXPECT_EQ(m_log->ErrorLines(), std::vector<std::string>());
}

TEST_F(MilitaryTriggersTest, RegimentsAndShipsAgainstAValueOrAnotherCountry)
{
    // The units of a new game would add to the counts, so the three countries start from nothing.
    for (const char* letters : {"ALD", "EAS", "NOR"})
        Disband(letters);
    // ALD gets 3 + 2 = 5 regiments and 7 ships, EAS the same numbers, and NOR one more of each, 6
    // and 8. This gives both a tie and a shortfall to compare.
    MakeUnitOfSize(false, "ALD", 1, 3);
    MakeUnitOfSize(false, "ALD", 2, 2);
    MakeUnitOfSize(true, "ALD", 1, 7);
    MakeUnitOfSize(false, "EAS", 5, 5);
    MakeUnitOfSize(true, "EAS", 5, 7);
    MakeUnitOfSize(false, "NOR", 14, 6);
    MakeUnitOfSize(true, "NOR", 14, 8);

    // The table keeps pointers to these two scopes, so they are named variables that outlast it.
    const CScope ald = ScopeOf("ALD");
    const CScope nor = ScopeOf("NOR");
    struct SCase
    {
        const char* block;
        const CScope* root;
        const char* letters;
        const char* from;
        bool holds;
    };
    // A condition holds from the number upwards, so equal forces are enough: 5 regiments meet 5
    // but not 6. The ships must stay out of it, since 5 + 7 = 12 would meet 6 as well.
    const std::vector<SCase> cases = {
        // Only the armies' regiments count, every army's.
        {"army = 5", &ald, "ALD", nullptr, true},
        {"army = 6", &ald, "ALD", nullptr, false},
        {"army = 0", &ald, "ALD", nullptr, true},
        // "this" is the root's country, "from" the scope's from-country.
        {"army = this", &ald, "EAS", nullptr, true},
        {"army = this", &nor, "EAS", nullptr, false},
        {"army = from", &ald, "EAS", "NOR", false},
        {"army = from", &ald, "NOR", "EAS", true},
        {"navy = 7", &ald, "ALD", nullptr, true},
        {"navy = 8", &ald, "ALD", nullptr, false},
        {"navy = this", &ald, "EAS", nullptr, true},
        {"navy = this", &nor, "EAS", nullptr, false},
        {"navy = from", &nor, "NOR", "EAS", true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.block) + " for " + c.letters);
        EXPECT_EQ(Holds(c.block, Within(*c.root, c.letters, c.from)), c.holds);
    }

    // The line names the other country, or the number in men.
    EXPECT_EQ(Line("army = 5", ald), GetTriggerText("HAVE_MORE_REGS_THAN") + "5,000\n");
    // The third argument asks for the line under a "not". Five regiments are shown as 5,000, a
    // thousand men each.
    EXPECT_EQ(Line("army = 5", ald, true), GetTriggerText("HAVE_LESS_REGS_THAN") + "5,000\n");
    EXPECT_EQ(Line("navy = this", Within(nor, "EAS")), GetTriggerText("HAVE_MORE_SHIPS_THAN") + Tag("NOR").GetName() + "\n");
}

TEST_F(MilitaryTriggersTest, TheShareOfAForceLimitIsInThousandths)
{
    Disband("ALD");
    MakeUnitOfSize(false, "ALD", 1, 10);
    MakeUnitOfSize(true, "ALD", 1, 3);
    const CCountry& ald = Country("ALD");
    // The share is the size divided by the limit, all in thousandths and cut off. With a limit of
    // 8, ten regiments would give 10000 * 1000 / 8000 = 1250, which is 125%.
    const int64_t land = int64_t{10000} * 1000 / ald.GetLandForceLimit().GetThousandths();
    const int64_t naval = int64_t{3000} * 1000 / ald.GetNavalForceLimit().GetThousandths();
    // A share of 0 would hold for any force, and the comparison at the limit would show nothing.
    ASSERT_GT(land, 0);
    ASSERT_GT(naval, 0);
    // Writes a share in thousandths as the decimal a script has, so the limit can be met to the
    // last digit.
    const auto at = [](const char* key, int64_t share) {
        return std::string(key) + " = " + FixedPointToString(static_cast<int>(share));
    };
    const CScope scope = ScopeOf("ALD");
    // The exact share still holds and one thousandth more does not.
    EXPECT_TRUE(Holds(at("army_size_percentage", land).c_str(), scope));
    EXPECT_FALSE(Holds(at("army_size_percentage", land + 1).c_str(), scope));
    EXPECT_TRUE(Holds(at("navy_size_percentage", naval).c_str(), scope));
    EXPECT_FALSE(Holds(at("navy_size_percentage", naval + 1).c_str(), scope));

    EXPECT_EQ(Line("army_size_percentage = 0.8", scope),
              GetTriggerText("HAVE_A_ARMY_LARGER_THAN") + " 80.0% " + GetTriggerText("TR_SUPLIMS") + "\n");
    EXPECT_EQ(Line("navy_size_percentage = 1", scope, true),
              GetTriggerText("HAVE_A_NAVY_SMALLER_THAN") + " 100.0% " + GetTriggerText("TR_SUPLIMS") + "\n");
}

TEST_F(MilitaryTriggersTest, AUnitWithoutACommanderOfTheSize)
{
    Disband("ALD");
    CUnit& led = MakeUnitOfSize(false, "ALD", 1, 6);
    CCharacter& general = MakeCharacter("ALD");
    led.BindLeader(CIdRef(general.GetId(), general.GetName()));
    const CScope scope = ScopeOf("ALD");
    // Even a limit of 0 needs a unit without a commander, and the only army here has a leader.
    EXPECT_FALSE(Holds("has_unassigned_unit = 0", scope));

    // An army raised for a region is led by the region's governor.
    CUnit& regional = MakeUnitOfSize(false, "ALD", 2, 4);
    regional.SetRegion("aldmoor_region");
    // The regional army has neither governor nor leader yet and counts with its 4 regiments. A
    // limit of 5 fails although the led army has 6, so that one is passed over.
    EXPECT_TRUE(Holds("has_unassigned_unit = 4", scope));
    EXPECT_FALSE(Holds("has_unassigned_unit = 5", scope));
    CCharacter& governor = MakeCharacter("ALD");
    // Naming a governor gives the army its commander at once, without any call on the unit itself.
    Country("ALD").SetGovernor(governor.GetId(), "aldmoor_region", false);
    EXPECT_TRUE(regional.HasCommander());
    EXPECT_EQ(regional.GetCommander(), &governor);
    EXPECT_FALSE(Holds("has_unassigned_unit = 0", scope));

    // The regional army's own leader does not command it.
    Country("ALD").SetGovernor(CId(), "aldmoor_region", false);
    // With the governor gone, binding a leader is not enough: the army still counts as one without
    // a commander.
    regional.BindLeader(CIdRef(general.GetId(), general.GetName()));
    EXPECT_TRUE(Holds("has_unassigned_unit = 1", scope));
    // The line is the same under a "not".
    EXPECT_EQ(Line("has_unassigned_unit = 2", scope, true), GetTriggerText("HAS_LEADERLESS") + "2\n");
}

TEST_F(MilitaryTriggersTest, RegionalCohortsCountTheOwnersRegionalArmiesInItsRegion)
{
    // The first two armies make up the expected 3 + 2 = 5. Each of the other three breaks just one
    // condition, and counting any of them would bring the sum to 9 or more.
    MakeUnitOfSize(false, "ALD", 2, 3).SetRegion("aldmoor_region");
    MakeUnitOfSize(false, "ALD", 3, 2).SetRegion("eastfold_region"); // any region counts
    MakeUnitOfSize(false, "ALD", 4, 5);                               // raised for no region
    MakeUnitOfSize(false, "EAS", 1, 4).SetRegion("aldmoor_region");   // another country's
    MakeUnitOfSize(false, "ALD", 5, 4).SetRegion("aldmoor_region");   // outside the region
    // The scope has only a province, so the country whose armies count has to come from the
    // province's owner.
    const CScope scope = ScopeOf(nullptr, 1);
    EXPECT_TRUE(Holds("regional_cohorts = 5", scope));
    EXPECT_FALSE(Holds("regional_cohorts = 6", scope));
    // Only the name of the province's first region is looked for, not the whole wording.
    EXPECT_EQ(Line("regional_cohorts = 5", scope).find(Province(1).GetRegions().front()->GetDisplayName()) !=
                  std::string::npos,
              true);
}

TEST_F(MilitaryTriggersTest, TheControllerTheOwnerAndTheId)
{
    CProvince& two = Province(2);
    // EAS now controls a province it does not own, so controller and owner give different answers.
    two.SetController(Tag("EAS"), GetToday(), false);
    // The scope's own country is ALD, its root's is EAS and its from-country is NOR, so each word
    // in a condition leads to a different country.
    const CScope root = ScopeOf("EAS");
    CScope inTwo = ScopeOf("ALD", 2);
    inTwo.SetRoot(&root);
    inTwo.SetFrom(Tag("NOR"));
    struct SCase
    {
        const char* block;
        // Held by value, since some cases are built from temporaries. Copies of inTwo still refer
        // to the same root, which lives until the end of the test.
        const CScope scope;
        bool holds;
    };
    // Without a province, no controller matches and the id counts as 0. The root of inTwo has no
    // province either, so "province_id = this" does not match province 2.
    const std::vector<SCase> cases = {
        {"controlled_by = EAS", inTwo, true},
        {"controlled_by = this", inTwo, true},
        {"controlled_by = from", inTwo, false},
        {"controlled_by = owner", inTwo, false},
        {"controlled_by = owner", ScopeOf("ALD", 1), true},
        // Letters no country has name the empty slot.
        {"controlled_by = QQQ", ScopeOf("ALD", 1), false},
        {"controlled_by = ALD", ScopeOf("ALD"), false},
        {"has_owner = yes", ScopeOf(nullptr, 1), true},
        {"has_owner = no", ScopeOf(nullptr, 1), false},
        {"has_owner = no", ScopeOf(nullptr, 38), true},
        {"province_id = 2", inTwo, true},
        {"province_id = 3", inTwo, false},
        {"province_id = 0", ScopeOf("ALD"), true},
        {"province_id = this", ScopeOf("ALD"), true},
        {"province_id = this", inTwo, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.block);
        EXPECT_EQ(Holds(c.block, c.scope), c.holds);
    }
    // "owner" is described by a fixed text, while "this" is replaced by the name of the root's
    // country.
    EXPECT_EQ(Line("controlled_by = owner", inTwo, true),
              GetTriggerText("NOT_CONTROLLED_BY") + GetTriggerText("ITS_OWNER") + "\n");
    EXPECT_EQ(Line("controlled_by = this", inTwo), GetTriggerText("CONTROLLED_BY") + Tag("EAS").GetName() + "\n");
    EXPECT_EQ(Line("province_id = 2", inTwo), GetTriggerText("PROVINCE_IS") + "\xA7Y" + two.GetName() + "\xA7W\n");
    // No province has this id, so a question mark takes the place of the name.
    EXPECT_EQ(Line("province_id = 9999", inTwo, true), GetTriggerText("PROVINCE_IS_NOT") + "\xA7Y?\xA7W\n");
}

TEST_F(MilitaryTriggersTest, AnEmptyNeighbourIsLandWithoutAnOwnerWhateverTheValue)
{
    // Province 10 borders 8, 29, 13 and 12 by land and the sea zone 38.
    for (const int32_t id : {8, 29, 13, 12})
        Province(id).SetOwner(Tag("ALD"), GetToday(), false, false);
    // The sea zone must be without an owner from the start. Only then do the next two checks show
    // that an ownerless sea does not count as an empty neighbour.
    ASSERT_FALSE(Province(38).HasOwner());
    const CScope ten = ScopeOf(nullptr, 10);
    EXPECT_FALSE(Holds("has_empty_adjacent_province = yes", ten));
    // "no" gives the same answer as "yes", here and once there is an empty neighbour: the value is
    // read but does not turn the condition round.
    EXPECT_FALSE(Holds("has_empty_adjacent_province = no", ten));

    // An empty tag takes the owner away. One such neighbour out of four is enough.
    Province(13).SetOwner(CCountryTag(), GetToday(), false, false);
    EXPECT_TRUE(Holds("has_empty_adjacent_province = yes", ten));
    EXPECT_TRUE(Holds("has_empty_adjacent_province = no", ten));
    // Outside a province it does not hold.
    EXPECT_FALSE(Holds("has_empty_adjacent_province = yes", ScopeOf("ALD")));
    EXPECT_EQ(Line("has_empty_adjacent_province = yes", ten, true),
              GetTriggerText("HAVE_NO_EMPTY_NEIGHBORING_PROVINCE") + "\n");
}

TEST(FormatAmountTest, GroupsThousandsAndShortensLargeAmounts)
{
    // The amount is printed by its thousandths, so a value of 1 reads "1,000". The part after the
    // comma keeps its zeros, as in 1,005. From 100000 on, the last three digits are cut off
    // without rounding, 123456 becoming 123K, and a negative amount gets no comma.
    const std::vector<std::pair<int32_t, std::string>> cases = {
        {999, "999"},     {1000, "1,000"}, {1005, "1,005"},   {1050, "1,050"},
        {99999, "99,999"}, {100000, "100K"}, {123456, "123K"}, {-1500, "-1500"},
    };
    for (const auto& [thousandths, text] : cases)
        EXPECT_EQ(FormatAmount(CFixedPoint::FromThousandths(thousandths)), text) << thousandths;
}
} // namespace
