// The war and diplomacy effects: casus belli either way and never against
// oneself, relations that meet at the sum within -200 and 200, a war
// declared at once, inheritance and release, fleets and mercenaries
// disbanded in the scope's province, and targets that name no country.
#include "engine/platform/fixedpoint.h"
#include "game/country/country.h"
#include "game/country/countryrelation.h"
#include "game/definitions/tests/modifiersupport.h"
#include "game/map/province.h"
#include "game/military/unit.h"
#include "game/military/war.h"
#include "game/script/diplomacyeffects.h"
#include "game/script/tests/worldeffectsupport.h"
#include "game/state/gamestate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using effecttest::EffectWorldTest;
using effecttest::ReadEffects;

// Game values here are kept as thousandths, so 180000 stands for 180 and 2500 for 2.5. Relation()
// hands back the same unit, which lets the case table compare its numbers without converting.
CFixedPoint Fixed(int32_t thousandths)
{
    return CFixedPoint::FromThousandths(thousandths);
}

// Each test follows the same path: script text becomes an effect block, the block describes itself
// in a scope, then it is executed and the world is read back. The helpers look countries and
// provinces up again on every call, so they show the state after the last effect.
class DiplomacyEffectsTest : public EffectWorldTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, then the texts are installed. The tests compare whole
        // description lines, so a change of wording here must be repeated in their expected
        // strings.
        EffectWorldTest::SetUp();
        modifiertest::InstallTexts("ALD;Aldmoor;\nEAS;Eastfold;\nNOR;Northreach;\nRED;Redmarsh;\nWES;Westmere;\n"
                                   "GAIN_CB;cb on $WHO$;\n"
                                   "REV_GAIN_CB;$ACTIVE$ cb on $PASSIVE$;\n"
                                   "RELATION_CHANGE;$PASSIVE$ and $ACTIVE$ by $MUCH$;\n"
                                   "WAR_EFFECT;war on $WHO$;\n"
                                   "INHERIT;inherit $WHO$;\n"
                                   "RELEASE;release $WHO$;\n"
                                   "DISBAND_FLEET;no fleets in $PROV$;\n"
                                   "HORDE_CREATE_CLIENT;client at $WHERE$;\n"
                                   "DISBAND_MERCS;$COUNT$ gone in $PROV$;\n");
    }
    // Reads only the record the holder keeps about the target. The opposite direction is a
    // separate record, which is why the tests ask both ways.
    static bool HasCasusBelli(const char* holder, const char* target)
    {
        return !Country(holder).GetRelation(Tag(target)).GetCasusBelli().IsEmpty();
    }
    static int32_t Relation(const char* from, const char* to)
    {
        return Country(from).GetRelation(Tag(to)).GetValue().GetThousandths();
    }
    // An army of the country in the province with regiments, the first
    // `mercenaries` of them mercenaries.
    CUnit& Army(const char* letters, int32_t province, int32_t regiments, int32_t mercenaries)
    {
        CUnit& army = MakeUnit(false, letters, province);
        // Mercenaries come first in the list: with four regiments and two mercenaries, indices 0
        // and 1 are mercenaries, 2 and 3 regulars. A count of 0 makes regulars only.
        for (int32_t i = 0; i < regiments; ++i)
            AddSubunit(army).SetMercenary(i < mercenaries);
        return army;
    }
    static int32_t CountUnits(int32_t province, const char* letters, bool navy)
    {
        int32_t count = 0;
        // A unit counts only if both owner and kind match, so one country's fleet and army in the
        // same province are told apart.
        for (const CUnit* unit : Province(province).GetUnits())
            count += unit->GetOwner() == Tag(letters) && unit->IsNavy() == navy ? 1 : 0;
        return count;
    }
};

TEST_F(DiplomacyEffectsTest, CasusBelliRunBothWaysAndNeverAgainstOneself)
{
    CScope scope = ScopeOf("ALD");
    const auto gain = ReadEffects("casus_belli = EAS");
    EXPECT_EQ(gain->GetDescription(scope), "cb on Eastfold");
    gain->Execute(scope);
    EXPECT_TRUE(HasCasusBelli("ALD", "EAS"));
    EXPECT_FALSE(HasCasusBelli("EAS", "ALD"));

    // The reverse keyword swaps the roles: the named country becomes the holder and the scope's
    // country the target, in the line as well as in the records.
    const auto give = ReadEffects("add_casus_belli = NOR");
    EXPECT_EQ(give->GetDescription(scope), "Northreach cb on Aldmoor");
    give->Execute(scope);
    EXPECT_TRUE(HasCasusBelli("NOR", "ALD"));
    EXPECT_FALSE(HasCasusBelli("ALD", "NOR"));

    // "this" is the root's country, the scope's own: nothing.
    const auto self = ReadEffects("casus_belli = this");
    EXPECT_EQ(self->GetDescription(scope), "");
    self->Execute(scope);
    EXPECT_FALSE(HasCasusBelli("ALD", "ALD"));
    // A tag of no country, and "from" with no from-country.
    for (const char* text : {"casus_belli = QQQ", "add_casus_belli = from", "inherit = QQQ", "release = from"}) {
        const auto nothing = ReadEffects(text);
        EXPECT_EQ(nothing->GetDescription(scope), "") << text;
        nothing->Execute(scope);
    }
    // The inherit and release texts ran in the loop too, so the unchanged count shows that neither
    // moved a province.
    EXPECT_EQ(Country("ALD").GetOwnedProvinces().GetCount(), 4);
}

TEST_F(DiplomacyEffectsTest, BothSidesMeetAtTheSumWithinTwoHundred)
{
    struct SRelationCase
    {
        const char* text;
        // The value the named country holds toward the scope's country before the run, in
        // thousandths; fromScope is the opposite direction. Both must equal the expected value
        // afterwards.
        int32_t towardsScope;
        int32_t fromScope;
        int32_t expected;
        const char* description;
    };
    // The first two cases pass the limits: 180 + 50 = 230 is cut to 200, and -180 - 50 = -230 to
    // -200. In the last, the full 2.5 is applied although the line shows only 2.
    const SRelationCase cases[] = {
        {"relation = { who = EAS value = 50 }", 180000, 180000, 200000, "Eastfold and Aldmoor by 50"},
        {"relation = { who = EAS value = -50 }", -180000, -180000, -200000, "Eastfold and Aldmoor by -50"},
        // The target's value counts; the other side's is lost.
        {"relation = { who = EAS value = 10 }", 20000, -100000, 30000, "Eastfold and Aldmoor by 10"},
        {"relation = { who = EAS value = 2.5 }", 0, 0, 2500, "Eastfold and Aldmoor by 2"},
    };
    for (const SRelationCase& entry : cases) {
        // Both directions are written afresh for every case, because the world outlives the loop
        // pass and the 200 left by the first case would otherwise start the second.
        Country("EAS").GetRelation(Tag("ALD")).SetValue(Fixed(entry.towardsScope));
        Country("ALD").GetRelation(Tag("EAS")).SetValue(Fixed(entry.fromScope));
        CScope scope = ScopeOf("ALD");
        const auto block = ReadEffects(entry.text);
        EXPECT_EQ(block->GetDescription(scope), entry.description) << entry.text;
        block->Execute(scope);
        EXPECT_EQ(Relation("EAS", "ALD"), entry.expected) << entry.text;
        EXPECT_EQ(Relation("ALD", "EAS"), entry.expected) << entry.text;
    }
    // "from" in the root scope: its from-country.
    Country("NOR").GetRelation(Tag("ALD")).SetValue(Fixed(0));
    CScope scope = ScopeOf("ALD");
    scope.SetFrom(Tag("NOR"));
    ReadEffects("relation = { who = from value = 7 }")->Execute(scope);
    // Only Northreach's record was zeroed, since the sum starts from the target's value: 0 + 7
    // gives 7000 whatever Aldmoor's own record held.
    EXPECT_EQ(Relation("ALD", "NOR"), 7000);
}

TEST_F(DiplomacyEffectsTest, AWarIsDeclaredAtOnceOnTheTarget)
{
    // Wars are compared with this starting count, so the test does not depend on how many the
    // sample world begins with.
    const int32_t wars = GetActiveWars().GetCount();
    // "from" with no from-country takes the owner of the root's
    // from-province.
    CScope scope = ScopeOf("ALD");
    scope.SetFromProvince(&Province(14));
    const auto war = ReadEffects("war = from");
    EXPECT_EQ(war->GetDescription(scope), "war on Northreach");
    war->Execute(scope);
    // This has to stop the test on failure, because the next line takes the last war of the list
    // and relies on it being the new one.
    ASSERT_EQ(GetActiveWars().GetCount(), wars + 1);
    const CWar& begun = *GetActiveWars().GetWars().back();
    EXPECT_TRUE(begun.IsAttacker(Tag("ALD")));
    EXPECT_TRUE(begun.IsDefender(Tag("NOR")));
    EXPECT_EQ(begun.GetStartDate(), GetToday());
    EXPECT_TRUE(Country("ALD").IsAtWarWith(Tag("NOR")));
    // At war already, at oneself, at nobody: no new war.
    war->Execute(scope);
    for (const char* text : {"war = this", "war = QQQ"}) {
        CScope again = ScopeOf("ALD");
        ReadEffects(text)->Execute(again);
    }
    EXPECT_EQ(GetActiveWars().GetCount(), wars + 1);
}

TEST_F(DiplomacyEffectsTest, InheritTakesEveryProvinceAndReleaseOnlyOwnedCores)
{
    CScope scope = ScopeOf("ALD");
    const auto release = ReadEffects("release = EAS");
    // The line is written even though the run below changes nothing, so a description is no sign
    // that a release will take place.
    EXPECT_EQ(release->GetDescription(scope), "release Eastfold");
    // Aldmoor owns none of Eastfold's cores: nothing.
    release->Execute(scope);
    EXPECT_EQ(Province(6).GetOwner().GetLetters(), "EAS");

    const auto inherit = ReadEffects("inherit = EAS");
    EXPECT_EQ(inherit->GetDescription(scope), "inherit Eastfold");
    inherit->Execute(scope);
    for (const int32_t id : {5, 6, 7, 8, 9})
        EXPECT_EQ(Province(id).GetOwner().GetLetters(), "ALD") << id;
    EXPECT_FALSE(Country("EAS").Exists());

    // Now Aldmoor holds Eastfold's cores: released, Eastfold rises again.
    release->Execute(scope);
    // The same block did nothing before the inheritance and works now: ownership is looked at when
    // the effect runs, not when its text is read.
    EXPECT_TRUE(Country("EAS").Exists());
    EXPECT_EQ(Province(6).GetOwner().GetLetters(), "EAS");
}

TEST_F(DiplomacyEffectsTest, TheRootCountrysFleetsGoAndItsArmiesStay)
{
    // Three units share the province and differ in owner or kind, so each count below tests one
    // reason for being spared.
    MakeUnit(true, "ALD", 1);
    MakeUnit(true, "EAS", 1);
    MakeUnit(false, "ALD", 1);
    const int32_t armies = CountUnits(1, "ALD", false);
    // Nested in another country's scope, the root's fleets go.
    CScope root = ScopeOf("ALD", 1);
    CScope nested(root);
    // Only the country is replaced; province 1 comes along from the root, as the description
    // confirms.
    nested.SetThis(Tag("EAS"));
    const auto block = ReadEffects("remove_fleet = yes");
    EXPECT_EQ(block->GetDescription(nested), "no fleets in " + Province(1).GetName());
    block->Execute(nested);
    // Pending deletions are carried out before counting, because CountUnits goes by the province's
    // own unit list.
    CGameState::DeletePendingUnits();
    EXPECT_EQ(CountUnits(1, "ALD", true), 0);
    EXPECT_EQ(CountUnits(1, "EAS", true), 1);
    EXPECT_EQ(CountUnits(1, "ALD", false), armies);
    // No province, no line.
    CScope country = ScopeOf("ALD");
    EXPECT_EQ(block->GetDescription(country), "");
}

TEST_F(DiplomacyEffectsTest, AShareOfTheMercenariesOfTheScopesCountryIsDisbanded)
{
    struct SMercenaryCase
    {
        const char* text;
        int32_t regiments;
        int32_t mercenaries;
        // Regiments remaining in Aldmoor's army after the run, regulars included. The next field
        // is the number shown in the line, which can be higher than the number that really goes.
        int32_t left;
        const char* count;
    };
    // In the second case all of 2 mercenaries go and the 2 regulars remain. In the last, half of
    // none is still shown as 1, but with no mercenary to take both regulars stay.
    const SMercenaryCase cases[] = {
        // The share counts every army in the province (a foreign one of
        // two regular regiments stands beside): half of 3 is 1.5, one goes.
        {"disband_non_loyal_mercenaries = 0.5", 3, 3, 2, "1"},
        {"disband_non_loyal_mercenaries = 1", 4, 2, 2, "2"},
        // Nothing asked still takes one.
        {"disband_non_loyal_mercenaries = 0", 3, 3, 2, "1"},
        {"disband_non_loyal_mercenaries = 0.5", 2, 0, 2, "1"},
    };
    for (const SMercenaryCase& entry : cases) {
        CUnit& army = Army("ALD", 2, entry.regiments, entry.mercenaries);
        CUnit& foreign = Army("EAS", 2, 2, 0);
        CScope scope = ScopeOf("ALD", 2);
        const auto block = ReadEffects(entry.text);
        EXPECT_EQ(block->GetDescription(scope), std::string(entry.count) + " gone in " + Province(2).GetName())
            << entry.text;
        block->Execute(scope);
        EXPECT_EQ(static_cast<int32_t>(army.GetSubunits().size()), entry.left) << entry.text;
        EXPECT_EQ(foreign.GetSubunits().size(), 2u) << entry.text;
        // Both armies leave before the next case, since its share counts the whole province: the 2
        // mercenaries left by the first case would raise the second case's count from 2 to 4.
        Country("ALD").RemoveUnit(army);
        Country("EAS").RemoveUnit(foreign);
    }
    // Mercenaries of another country stay, however many are asked for.
    {
        CUnit& own = Army("ALD", 4, 1, 1);
        CUnit& foreign = Army("EAS", 4, 2, 2);
        CScope scope = ScopeOf("ALD", 4);
        const auto block = ReadEffects("disband_non_loyal_mercenaries = 1");
        // The share is taken of 1 + 2 = 3 mercenaries across both armies, yet only the single one
        // in the scope's country's army is disbanded.
        EXPECT_EQ(block->GetDescription(scope), "3 gone in " + Province(4).GetName());
        block->Execute(scope);
        // The emptied army is read before any call to DeletePendingUnits; the reference must not
        // be used after its unit has been deleted.
        EXPECT_TRUE(own.GetSubunits().empty());
        EXPECT_EQ(foreign.GetSubunits().size(), 2u);
    }
    // A unit of another country the walk passes, left without regiments,
    // goes as well.
    MakeUnit(false, "EAS", 3);
    // This army's only regiment is a mercenary, so a share of 1 empties it. Eastfold's unit was
    // made without regiments, and both are gone once the pending deletions are carried out.
    Army("ALD", 3, 1, 1);
    CScope scope = ScopeOf("ALD", 3);
    ReadEffects("disband_non_loyal_mercenaries = 1")->Execute(scope);
    CGameState::DeletePendingUnits();
    EXPECT_EQ(CountUnits(3, "EAS", false), 0);
    EXPECT_EQ(CountUnits(3, "ALD", false), 0);
}

TEST_F(DiplomacyEffectsTest, NoHordeSettlesWhereNoHordeHolds)
{
    CScope scope = ScopeOf("ALD", 2);
    const auto block = ReadEffects("barbarian_create_client = yes");
    // The line depends on the scope having a province, not on who holds it: it is written here
    // although the run leaves the owner unchanged.
    EXPECT_EQ(block->GetDescription(scope), "client at " + Province(2).GetName());
    block->Execute(scope);
    EXPECT_EQ(Province(2).GetOwner().GetLetters(), "ALD");
    CScope nowhere = ScopeOf("ALD");
    EXPECT_EQ(block->GetDescription(nowhere), "");
    // No check follows; the run only has to return when the scope has no province.
    block->Execute(nowhere);
}
} // namespace
