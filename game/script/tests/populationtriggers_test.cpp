// The conditions on a province's units, land, barbarians and people, in the
// sample world at the start of a new game: reading them, the shares and the
// two modes of "slaves", whose land cohorts are counted, what the units do,
// where a character's place is, and their lines.
#include "game/script/tests/triggerworld.h"

#include "game/character/character.h"
#include "game/character/job.h"
#include "game/country/country.h"
#include "game/definitions/tests/modifiersupport.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/siegecombat.h"
#include "game/military/subunittypedatabase.h"
#include "game/military/unit.h"
#include "game/script/populationtriggers.h"
#include "game/script/scope.h"
#include "game/script/tests/triggersupport.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using triggertest::OnlyCondition;
using triggertest::ReadConditions;

// Numbers no unit or character of the sample world uses, nor one the test
// makes.
constexpr uint32_t FIRST_NUMBER = 90000;
// A land province without units at the start, and a sea zone.
constexpr int32_t QUIET = 3;
constexpr int32_t SEA = 31;

// Takes thousandths so that a bound can be stated exactly: 2500 is 2.5 and 601 is 0.601, with no
// rounding of a floating-point literal that could tip an "at least" comparison.
CFixedPoint Fixed(int32_t thousandths)
{
    return CFixedPoint::FromThousandths(thousandths);
}

// Adds armies with named cohorts, populations and scopes holding just a character to the world
// fixture. Most tests then go through Holds, which takes a condition as script text and a scope,
// so reading and evaluating are exercised together.
class PopulationTriggersTest : public triggertest::TriggerWorldTest
{
protected:
    // A new army or navy of the country in the province, with cohorts or
    // ships of the named types.
    CUnit& MakeUnitOfTypes(bool navy, const char* letters, int32_t province, std::initializer_list<const char*> types)
    {
        CUnit& made = MakeUnit(navy, letters, province);
        for (const char* type : types) {
            CSubunit& cohort = AddSubunit(made);
            cohort.SetType(CSubunitTypeDatabase::GetInstance().Find(type));
            // A misspelt type would leave a cohort without a type and quietly change what the
            // tests count. It throws because ASSERT macros need a function returning void, while
            // this one returns the unit; gtest reports the exception as a failure of the running
            // test.
            if (cohort.GetType() == nullptr)
                throw std::logic_error(std::string("no unit type ") + type);
        }
        return made;
    }
    // Amounts are thousandths of a thousand people, so 2500 means 2.5 thousand, or 2500 people.
    // The group index is 0 for citizens, 1 for freedmen and 2 for slaves; swapping two of them
    // would make the share checks test the wrong group.
    static void SetPeople(int32_t province, int32_t citizens, int32_t freedmen, int32_t slaves)
    {
        Province(province).SetPopulation(0, Fixed(citizens));
        Province(province).SetPopulation(1, Fixed(freedmen));
        Province(province).SetPopulation(2, Fixed(slaves));
    }
    // Leaves out both country and province, so is_land has to work out the place from the
    // character alone.
    static CScope Of(CCharacter* character) { return ScopeOf(nullptr, 0, character); }
};

TEST_F(PopulationTriggersTest, EachKeywordBuildsItsKindWithItsValue)
{
    const auto block = ReadConditions("units_in_province = 2 infantry_in_province = this unit_in_battle = yes\n"
                                      "unit_in_siege = no unit_has_leader = yes is_land = no\n"
                                      "barbarian_power = 2.5 slaves = 0.999 freedmen = 1 citizens = -0.25\n");
    // Children keep the order in which the block was written, so the indexes below follow the
    // text: 0 is units_in_province and 9 is citizens. A condition added in the middle shifts every
    // index after it.
    const auto& children = block->GetChildren();
    ASSERT_EQ(children.size(), 10u);
    const auto* units = dynamic_cast<const CUnitsInProvinceTrigger*>(children[0].get());
    const auto* infantry = dynamic_cast<const CInfantryInProvinceTrigger*>(children[1].get());
    const auto* land = dynamic_cast<const CIsLandTrigger*>(children[5].get());
    const auto* barbarians = dynamic_cast<const CBarbarianPowerTrigger*>(children[6].get());
    const auto* slaves = dynamic_cast<const CSlavesTrigger*>(children[7].get());
    const auto* freedmen = dynamic_cast<const CFreedmenTrigger*>(children[8].get());
    const auto* citizens = dynamic_cast<const CCitizensTrigger*>(children[9].get());
    // These pointers are dereferenced below, so a wrong type has to end the test here. The three
    // conditions checked next are not dereferenced, and EXPECT is enough for them.
    ASSERT_TRUE(units && infantry && land && barbarians && slaves && freedmen && citizens);
    EXPECT_NE(dynamic_cast<const CUnitInBattleTrigger*>(children[2].get()), nullptr);
    EXPECT_NE(dynamic_cast<const CUnitInSiegeTrigger*>(children[3].get()), nullptr);
    EXPECT_NE(dynamic_cast<const CUnitHasLeaderTrigger*>(children[4].get()), nullptr);
    EXPECT_EQ(units->GetValue(), 2);
    // The word "this" is kept as a flag beside the number, and the number itself stays 0.
    EXPECT_EQ(infantry->GetValue(), 0);
    EXPECT_TRUE(infantry->IsThis());
    EXPECT_FALSE(land->GetValue());
    EXPECT_EQ(barbarians->GetValue(), Fixed(2500));
    EXPECT_EQ(slaves->GetValue(), Fixed(999));
    EXPECT_EQ(freedmen->GetValue(), Fixed(1000));
    EXPECT_EQ(citizens->GetValue(), Fixed(-250));
    EXPECT_EQ(m_log->ErrorLines(), std::vector<std::string>());
}

TEST_F(PopulationTriggersTest, SharesAndTheTwoModesOfSlaves)
{
    // 25 thousand people, a tenth of them slaves; and a province of slaves
    // alone, fewer than a thousand of them.
    SetPeople(1, 15000, 7500, 2500);
    // Tells the two modes apart: the share of slaves is 1.0, so 0.999 holds, but they number only
    // 0.5 thousand, so 1 fails. A value of 1 is therefore never read as "all of them".
    SetPeople(2, 0, 0, 500);
    SetPeople(QUIET, 0, 0, 0);
    struct SCase
    {
        const char* block;
        int32_t province;
        bool holds;
    };
    // Pairs of rows sit on either side of a bound. In province 1 the citizens are 15 of 25,
    // exactly 0.6, so 0.6 holds and 0.601 does not. The slaves are 2.5 of 25, a share of 0.1, yet
    // "slaves = 2.5" holds because from 1 on it compares with the 2.5 thousand. The last row shows
    // that the share of an empty province, though below 0, is not below -0.001.
    const SCase cases[] = {
        {"citizens = 0.6", 1, true},
        {"citizens = 0.601", 1, false},
        {"freedmen = 0.3", 1, true},
        {"freedmen = 0.301", 1, false},
        {"slaves = 0.1", 1, true},
        {"slaves = 0.5", 1, false},
        // Up to 0.999 the share, from 1 on the slaves themselves.
        {"slaves = 0.999", 1, false},
        {"slaves = 1", 1, true},
        {"slaves = 2", 1, true},
        {"slaves = 2.5", 1, true},
        {"slaves = 2.501", 1, false},
        {"slaves = 0.999", 2, true},
        {"slaves = 1", 2, false},
        // Without people every share is below 0.
        {"citizens = 0", 1, true},
        {"citizens = 0", 2, true},
        {"citizens = 0", QUIET, false},
        {"freedmen = 0", QUIET, false},
        {"slaves = 0", QUIET, false},
        {"citizens = -0.001", QUIET, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.block) + " in " + std::to_string(c.province));
        EXPECT_EQ(Holds(c.block, ScopeOf("ALD", c.province)), c.holds);
    }
}

TEST_F(PopulationTriggersTest, BarbarianPowerAndAScopeWithoutAProvinceReadProvinceZero)
{
    Province(1).SetBarbarianPower(Fixed(2500));
    EXPECT_TRUE(Holds("barbarian_power = 2.5", ScopeOf("ALD", 1)));
    EXPECT_FALSE(Holds("barbarian_power = 2.501", ScopeOf("ALD", 1)));

    // No province in the scope: province 0, which has nothing.
    CProvince* none = FindProvince(0);
    // Province 0 is a real object that can be changed. Giving it a power of 4 shows that the
    // condition reads this province and does not just answer 0 when the scope has none.
    ASSERT_NE(none, nullptr);
    none->SetBarbarianPower(Fixed(4000));
    EXPECT_TRUE(Holds("barbarian_power = 4", ScopeOf("ALD")));
    EXPECT_FALSE(Holds("barbarian_power = 4.001", ScopeOf("ALD")));
    EXPECT_TRUE(Holds("units_in_province = 0", ScopeOf("ALD")));
    EXPECT_FALSE(Holds("units_in_province = 1", ScopeOf("ALD")));
    // Fails although the value is 0, because province 0 has no people and its share is then below
    // 0.
    EXPECT_FALSE(Holds("citizens = 0", ScopeOf("ALD")));
    EXPECT_FALSE(Holds("unit_in_battle = yes", ScopeOf("ALD")));
    EXPECT_EQ(m_log->ErrorLines(), std::vector<std::string>());
}

TEST_F(PopulationTriggersTest, UnitsOfEveryOwnerAndKindCount)
{
    // The counts below are absolute, so a unit already standing here would shift each of them.
    ASSERT_TRUE(Province(QUIET).GetUnits().empty());
    EXPECT_TRUE(Holds("units_in_province = 0", ScopeOf("ALD", QUIET)));
    EXPECT_FALSE(Holds("units_in_province = 1", ScopeOf("ALD", QUIET)));
    // An army, a navy and an army with a cohort, each of another country, make three. Units are
    // counted here, whatever cohorts they hold.
    MakeUnit(false, "ALD", QUIET);
    MakeUnit(true, "NOR", QUIET);
    MakeUnitOfTypes(false, "EAS", QUIET, {"hoplites"});
    EXPECT_TRUE(Holds("units_in_province = 3", ScopeOf("ALD", QUIET)));
    EXPECT_FALSE(Holds("units_in_province = 4", ScopeOf("ALD", QUIET)));
    // Whoever the scope is about.
    EXPECT_TRUE(Holds("units_in_province = 3", ScopeOf(nullptr, QUIET)));
    // A negative bound is accepted and compared like any other number, so it holds for any count.
    EXPECT_TRUE(Holds("units_in_province = -1", ScopeOf(nullptr, QUIET)));
}

TEST_F(PopulationTriggersTest, LandCohortsCountForTheRootsCountryOrForEveryOwner)
{
    ASSERT_TRUE(Province(QUIET).GetUnits().empty());
    // Cohorts of every land category count, ships never.
    MakeUnitOfTypes(false, "ALD", QUIET, {"hoplites", "war_elephants", "companion_cavalry"});
    MakeUnitOfTypes(true, "ALD", QUIET, {"triremes", "biremes"});
    MakeUnitOfTypes(false, "NOR", QUIET, {"levy_spearmen"});
    MakeUnitOfTypes(true, "NOR", QUIET, {"triremes"});
    struct SCase
    {
        const char* root;
        int32_t count;
    };
    // ALD has three land cohorts, its triremes and biremes being left out; NOR has one, and EAS
    // has none here. With no root country, or with the tag XXX, the owner is not asked and the
    // count is 3 + 1 = 4.
    const SCase cases[] = {{"ALD", 3}, {"NOR", 1}, {"EAS", 0}, {nullptr, 4}, {"XXX", 4}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.root != nullptr ? c.root : "no country");
        const CScope scope = ScopeOf(c.root, QUIET);
        EXPECT_EQ(CInfantryInProvinceTrigger::CountLandCohorts(scope), c.count);
        // Holding at the count and failing at one more pins the condition to exactly the number
        // that CountLandCohorts returns.
        EXPECT_TRUE(Holds("infantry_in_province = " + std::to_string(c.count), scope));
        EXPECT_FALSE(Holds("infantry_in_province = " + std::to_string(c.count + 1), scope));
    }

    // The root's own tag decides, not the scope's, and not the owner of the
    // root's province.
    const CScope root = ScopeOf("NOR", 1);
    // The inner scope is built on the root and then given another country and province. Counting
    // for its own ALD would give 3; the expected 1 is NOR's, taken from the root.
    CScope inner(root);
    inner.SetThis(Tag("ALD"));
    inner.SetProvince(&Province(QUIET));
    EXPECT_EQ(CInfantryInProvinceTrigger::CountLandCohorts(inner), 1);
    // Province 1 belongs to ALD, so falling back on the owner of the root's province would give 3.
    // The expected 4 shows that a root without a country counts for everyone.
    const CScope ownerless = ScopeOf(nullptr, 1);
    CScope other(ownerless);
    other.SetProvince(&Province(QUIET));
    EXPECT_EQ(CInfantryInProvinceTrigger::CountLandCohorts(other), 4);
}

TEST_F(PopulationTriggersTest, TheUnitConditionsAskWhatSomeUnitThereDoesWhateverTheirValue)
{
    ASSERT_TRUE(Province(QUIET).GetUnits().empty());
    CUnit& first = MakeUnitOfTypes(false, "ALD", QUIET, {"hoplites"});
    CUnit& second = MakeUnit(true, "NOR", QUIET);
    const CScope scope = ScopeOf("ALD", QUIET);
    // With two idle units present, each condition must be false first; otherwise the positive
    // checks below would prove nothing.
    for (const char* block : {"unit_in_battle = yes", "unit_in_siege = yes", "unit_has_leader = yes"}) {
        SCOPED_TRACE(block);
        EXPECT_FALSE(Holds(block, scope));
    }

    // The navy fights and the army besieges, so neither unit does both. One unit is enough for
    // each condition, whoever owns it and whatever country the scope names.
    second.SetInCombat(true);
    // Held in a local pointer so that the siege lives until the end of the test, whatever kind of
    // reference the unit keeps.
    const auto siege = std::make_shared<CSiegeCombat>(QUIET);
    first.SetSiege(siege);
    // A leader reference that names no character leads nobody.
    first.BindLeader(CIdRef(CId(CCharacter::ID_TYPE, FIRST_NUMBER + 500), "ghost"));
    EXPECT_TRUE(Holds("unit_in_battle = yes", scope));
    // The value is ignored, so "= no" holds just as "= yes" does while a unit is in battle. A
    // script that wants the opposite has to wrap the condition in a not block, as the next line
    // does.
    EXPECT_TRUE(Holds("unit_in_battle = no", scope));
    EXPECT_FALSE(Holds("not = { unit_in_battle = no }", scope));
    EXPECT_TRUE(Holds("unit_in_siege = no", scope));
    EXPECT_FALSE(Holds("unit_has_leader = yes", scope));

    CCharacter& general = MakeCharacter();
    // Must come after the check above, which needs every leader here to be missing. The first unit
    // keeps its dangling reference, so the condition now holds through the second alone.
    second.BindLeader(CIdRef(general.GetId(), general.GetName()));
    EXPECT_TRUE(Holds("unit_has_leader = no", scope));
}

TEST_F(PopulationTriggersTest, IsLandComparesThePlaceWithTheValue)
{
    ASSERT_TRUE(Province(1).IsLand());
    ASSERT_FALSE(Province(SEA).IsLand());
    struct SCase
    {
        const char* block;
        int32_t province;
        bool holds;
    };
    // The condition holds when the place's being land equals the value. "this" gives no yes, so it
    // acts as "no" and holds in the sea zone.
    const SCase cases[] = {
        {"is_land = yes", 1, true},
        {"is_land = no", 1, false},
        {"is_land = yes", SEA, false},
        {"is_land = no", SEA, true},
        {"is_land = this", SEA, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.block) + " in " + std::to_string(c.province));
        EXPECT_EQ(Holds(c.block, ScopeOf("ALD", c.province)), c.holds);
    }
    // Neither a province nor a real character: false either way.
    EXPECT_FALSE(Holds("is_land = yes", ScopeOf("ALD")));
    EXPECT_FALSE(Holds("is_land = no", ScopeOf("ALD")));
    // The null character is an object, not a null pointer, so it has to be recognised as nobody
    // before a place is looked up for him.
    EXPECT_FALSE(Holds("is_land = no", Of(&CCharacter::GetNullCharacter())));
    // A province in the scope goes before its character.
    CCharacter& courtier = MakeCharacter();
    // A character without a post has his place on land, as the next test shows, so "yes" would
    // hold if he were asked first. It fails because the sea zone decides.
    EXPECT_FALSE(Holds("is_land = yes", ScopeOf(nullptr, SEA, &courtier)));
}

TEST_F(PopulationTriggersTest, ACharactersPlaceFollowsHisPost)
{
    const CCountry& aldmoor = Country("ALD");
    ASSERT_EQ(aldmoor.GetCapital(), 1);
    for (const int32_t id : {1, 2, 3, 4})
        ASSERT_TRUE(Province(id).IsOwnedBy(Tag("ALD"))) << id;
    for (const int32_t id : {5, 6, 7, 8, 9})
        ASSERT_FALSE(Province(id).IsOwnedBy(Tag("ALD"))) << id;
    // Equal values everywhere but in province 3 leave one clear highest among ALD's provinces. It
    // is not the capital, so a governor wrongly placed in the capital would be noticed.
    for (const int32_t id : {1, 2, 3, 4})
        Province(id).SetCivilizationValue(Fixed(10000));
    Province(3).SetCivilizationValue(Fixed(40000));

    CCharacter& idle = MakeCharacter();
    // Without a post he is placed in the capital. Addresses are compared, so PlaceOf has to return
    // the map's own province and not a copy.
    EXPECT_EQ(CIsLandTrigger::PlaceOf(idle), &Province(1));

    CCharacter& governor = MakeCharacter();
    governor.SetJob(std::make_unique<CProvinceJob>(governor, Tag("ALD"), "aldmoor_region", GetToday()));
    EXPECT_EQ(CIsLandTrigger::PlaceOf(governor), &Province(3));
    // A region where the post's country holds nothing, and one the map
    // lacks: the post's country's capital.
    CCharacter& lost = MakeCharacter();
    lost.SetJob(std::make_unique<CProvinceJob>(lost, Tag("ALD"), "eastfold_region", GetToday()));
    EXPECT_EQ(CIsLandTrigger::PlaceOf(lost), &Province(1));
    CCharacter& nowhere = MakeCharacter();
    nowhere.SetJob(std::make_unique<CProvinceJob>(nowhere, Tag("ALD"), "no_such_region", GetToday()));
    EXPECT_EQ(CIsLandTrigger::PlaceOf(nowhere), &Province(1));

    CCharacter& envoy = MakeCharacter();
    // The envoy is posted by ALD to EAS, and his place is the capital of the country that sent
    // him, not of the one he deals with.
    envoy.SetJob(std::make_unique<CDiploJob>(envoy, Tag("ALD"), Tag("EAS"), GetToday()));
    EXPECT_EQ(CIsLandTrigger::PlaceOf(envoy), &Province(1));

    // An admiral is where his fleet is; once it is gone nowhere, and then
    // only "no" holds.
    CUnit& fleet = MakeUnitOfTypes(true, "ALD", SEA, {"triremes"});
    CCharacter& admiral = MakeCharacter();
    // The post refers to the fleet by id, so his place is found through the unit each time and he
    // needs no province of his own.
    admiral.SetJob(std::make_unique<CUnitJob>(admiral, Tag("ALD"), CIdRef(fleet.GetId(), fleet.GetName()), true,
                                              GetToday()));
    EXPECT_EQ(CIsLandTrigger::PlaceOf(admiral), &Province(SEA));
    EXPECT_TRUE(Holds("is_land = no", Of(&admiral)));
    EXPECT_FALSE(Holds("is_land = yes", Of(&admiral)));
    EXPECT_TRUE(Holds("is_land = yes", Of(&idle)));

    CCharacter& stranded = MakeCharacter();
    stranded.SetJob(std::make_unique<CUnitJob>(stranded, Tag("ALD"),
                                               CIdRef(CId(UNIT_ID_TYPE, FIRST_NUMBER + 700), "gone"), false,
                                               GetToday()));
    // PlaceOf can return null, and callers must expect it. This differs from a scope with neither
    // province nor real character: there both values fail, while here the missing place counts as
    // not land and "no" holds.
    EXPECT_EQ(CIsLandTrigger::PlaceOf(stranded), nullptr);
    EXPECT_TRUE(Holds("is_land = no", Of(&stranded)));
    EXPECT_FALSE(Holds("is_land = yes", Of(&stranded)));
    EXPECT_EQ(m_log->ErrorLines(), std::vector<std::string>());
}

TEST_F(PopulationTriggersTest, EachLineReadsAsItsValueAndPlaceSay)
{
    // Taken from the map and not written out, so that renaming the province in the sample world
    // does not break the expected lines.
    const std::string name = Province(QUIET).GetName();
    struct SCase
    {
        const char* block;
        bool negated;
        std::string line;
    };
    // Negation changes the wording, from "at least" to "below" or from "Has" to "Has no". For the
    // unit conditions the value leaves no trace in the line, while for is_land it and the negation
    // cancel out: "no" negated reads "Is land". Shares are shown as percentages with one decimal,
    // so 0.125 becomes 12.5%.
    const SCase cases[] = {
        {"units_in_province = 2", false, "Number of units in " + name + " is at least 2\n"},
        {"units_in_province = 2", true, "Number of units in " + name + " is below 2\n"},
        {"infantry_in_province = 5", false, "At least 5 land cohorts stand in " + name + "\n"},
        {"infantry_in_province = 5", true, "Fewer than 5 land cohorts stand in " + name + "\n"},
        {"unit_in_battle = no", false, "Has units in battle\n"},
        {"unit_in_battle = yes", true, "Has no units in battle\n"},
        {"unit_in_siege = yes", false, "Has units besieging\n"},
        {"unit_in_siege = yes", true, "Has no units besieging\n"},
        {"unit_has_leader = yes", false, "Has a unit with a leader\n"},
        {"unit_has_leader = yes", true, "Has no unit with a leader\n"},
        {"is_land = yes", false, "Is land\n"},
        {"is_land = yes", true, "Is not land\n"},
        {"is_land = no", false, "Is not land\n"},
        {"is_land = no", true, "Is land\n"},
        {"barbarian_power = 2.5", false, "Barbarian power is at least 2.5\n"},
        {"barbarian_power = 3", true, "Barbarian power is below 3.0\n"},
        {"slaves = 5", false, "Slaves are at least 500.0%\n"},
        {"slaves = 0.25", true, "Slaves are below 25.0%\n"},
        {"freedmen = 0.125", false, "Freedmen are at least 12.5%\n"},
        {"freedmen = 0.3", true, "Freedmen are below 30.0%\n"},
        {"citizens = 0.5", false, "Citizens are at least 50.0%\n"},
        {"citizens = 1", true, "Citizens are below 100.0%\n"},
    };
    const CScope scope = ScopeOf("ALD", QUIET);
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.block) + (c.negated ? " (negated)" : ""));
        // Asks the condition itself for its line, which comes without a mark. The marks appear
        // only in the text GetChildrenTooltip builds for a block, checked below.
        EXPECT_EQ(OnlyCondition(*ReadConditions(c.block)).GetTooltip(scope, c.negated, 0), c.line);
    }

    // The marks follow the line's wording; under a not both turn.
    ASSERT_TRUE(Province(QUIET).GetUnits().empty());
    // The province is land and has no units, so one line is met and the other unmet, which shows
    // both marks in a single text.
    EXPECT_EQ(ReadConditions("is_land = yes unit_in_battle = yes")->GetChildrenTooltip(scope, false, 0),
              std::string(TRIGGER_MET_MARK) + "Is land\n" + TRIGGER_UNMET_MARK + "Has units in battle\n");
    // Each child is worded and marked as negated: "Is not land" is unmet because the province is
    // land, and "Has no units in battle" is met. The not block adds no line of its own.
    EXPECT_EQ(ReadConditions("not = { is_land = yes unit_in_battle = yes }")->GetChildrenTooltip(scope, false, 0),
              std::string(TRIGGER_UNMET_MARK) + "Is not land\n" + TRIGGER_MET_MARK + "Has no units in battle\n");
    EXPECT_EQ(m_log->ErrorLines(), std::vector<std::string>());
}

TEST_F(PopulationTriggersTest, AHiddenTextHidesTheLine)
{
    // A text of "*" hides the line of its condition. The third text replaces the wording for
    // slaves, and the percentage is appended to it.
    modifiertest::InstallTexts("HAVE_MORE_UNITS_IN_THAN;*;\nIS_LAND;*;\nHAS_MORE_SLAVES_THAN;Slaves: ;\n");
    // Hidden conditions must leave neither a mark nor an empty line behind, so the whole text is
    // the one line for slaves.
    EXPECT_EQ(ReadConditions("units_in_province = 1 is_land = yes slaves = 0.5")
                  ->GetChildrenTooltip(ScopeOf("ALD", QUIET), false, 0),
              std::string(TRIGGER_UNMET_MARK) + "Slaves: 50.0%\n");
}
} // namespace
