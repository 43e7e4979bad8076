// The effects that move characters and units: a move to another court, a
// command taken and given, a unit changing sides with its commander, and
// the rulers, prisoners and missing units that change nothing.
#include "game/character/character.h"
#include "game/character/job.h"
#include "game/country/country.h"
#include "game/definitions/tests/modifiersupport.h"
#include "game/military/unit.h"
#include "game/military/unitlist.h"
#include "game/script/characteruniteffects.h"
#include "game/script/tests/effectsupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using effecttest::EffectWorldTest;
using effecttest::ReadEffects;

// Runs effect blocks read from script text in the base fixture's world. A test places armies and
// characters, reads a block, compares its description, executes it and then looks at the units and
// characters it touched. The description is read before Execute where the execution changes what
// it would say.
class CharacterUnitEffectsTest : public EffectWorldTest
{
protected:
    void SetUp() override
    {
        EffectWorldTest::SetUp();
        // The expected descriptions in the tests are built from these wordings, such as "X leads
        // Y" for TAKE_COMMAND, so a change here has to be made there too.
        modifiertest::InstallTexts("MOVE_CHARACTER;$WHO$ goes to $WHERE$;\n"
                                   "LOSE_COMMAND;$WHO$ leaves $WHICH$;\n"
                                   "TAKE_COMMAND;$WHO$ leads $WHICH$;\n"
                                   "UNIT_ALLEGIANCE_EFFECT;$UNIT$ joins $WHO$;\n");
    }
    CCharacter& Adult(const char* letters = "ALD")
    {
        CCharacter& character = MakeCharacter(letters);
        character.SetBirthDate(CDate("444.1.1"));
        // The age is worked out from the birth date, so the date has to be set first.
        character.UpdateAge(GetToday());
        return character;
    }
    // An army of the country in the province with `count` regiments.
    CUnit& Army(const char* letters, int32_t province, int32_t count)
    {
        CUnit& unit = MakeUnit(false, letters, province);
        for (int32_t i = 0; i < count; ++i)
            AddSubunit(unit);
        return unit;
    }
};

TEST_F(CharacterUnitEffectsTest, AssignToUnitTakesTheLargestLeaderlessUnitOfTheProvince)
{
    // Province 2 holds a one-regiment army, two of three (the first wins),
    // and a larger one that has a leader.
    CUnit& small = Army("ALD", 2, 1);
    CUnit& first = Army("ALD", 2, 3);
    CUnit& second = Army("ALD", 2, 3);
    CUnit& led = Army("ALD", 2, 5);
    CCharacter& general = Adult();
    // With five regiments this army would win on size; its leader is what rules it out, leaving
    // armies of 1, 3 and 3.
    led.SetLeader(&general);
    CCharacter& subject = Adult();
    // The scope names province 0, so it is the 2 in the block that selects the armies.
    CScope scope = ScopeOf("ALD", 0, &subject);
    const auto block = ReadEffects("assign_to_unit = 2");
    // Read before Execute: the text names the unit that would be taken now, and afterwards `first`
    // has a leader and is no candidate any more.
    EXPECT_EQ(block->GetDescription(scope), subject.GetDisplayName() + " leads " + first.GetName());
    block->Execute(scope);
    EXPECT_EQ(GetCommandedUnit(subject), &first);
    EXPECT_EQ(first.GetLeader().GetId(), subject.GetId());
    EXPECT_FALSE(second.HasCommander());
    EXPECT_FALSE(small.HasCommander());
    EXPECT_EQ(GetCommandedUnit(general), &led);

    // remove_from_unit: he leaves it; then nothing more to do or show.
    const auto remove = ReadEffects("remove_from_unit = yes");
    EXPECT_EQ(remove->GetDescription(scope), subject.GetDisplayName() + " leaves " + first.GetName());
    remove->Execute(scope);
    EXPECT_EQ(GetCommandedUnit(subject), nullptr);
    EXPECT_FALSE(first.HasCommander());
    EXPECT_EQ(remove->GetDescription(scope), "");
}

TEST_F(CharacterUnitEffectsTest, WithThisTheCharacterReplacesTheRootsCharacter)
{
    CUnit& army = Army("ALD", 3, 2);
    CCharacter& rootGeneral = Adult();
    army.SetLeader(&rootGeneral);
    CCharacter& subject = Adult();
    CScope root = ScopeOf("ALD", 0, &rootGeneral);
    CScope scope = root;
    scope.SetCharacter(&subject);
    // The root is passed by address, so `root` has to outlive the Execute call. `scope` began as
    // its copy and differs in the character, which lets the effect tell the newcomer from the man
    // he replaces.
    scope.SetRoot(&root);
    ReadEffects("assign_to_unit = this")->Execute(scope);
    EXPECT_EQ(GetCommandedUnit(subject), &army);
    EXPECT_EQ(GetCommandedUnit(rootGeneral), nullptr);

    // A prisoner takes no command, though the line shows.
    CUnit& other = Army("ALD", 4, 2);
    CCharacter& prisoner = Adult();
    prisoner.Imprison(Tag("ALD"));
    CScope jailed = ScopeOf("ALD", 0, &prisoner);
    const auto block = ReadEffects("assign_to_unit = 4");
    EXPECT_EQ(block->GetDescription(jailed), prisoner.GetDisplayName() + " leads " + other.GetName());
    block->Execute(jailed);
    // The army stands in province 4 without a leader, so it is his imprisonment that keeps him
    // from it.
    EXPECT_FALSE(other.HasCommander());
}

TEST_F(CharacterUnitEffectsTest, MoveCharacterSendsAllButFormerRulers)
{
    CCharacter& subject = Adult();
    CScope scope = ScopeOf("ALD", 0, &subject);
    const auto block = ReadEffects("move_character = EAS");
    EXPECT_EQ(block->GetDescription(scope), subject.GetDisplayName() + " goes to " + Tag("EAS").GetName());
    block->Execute(scope);
    EXPECT_EQ(subject.GetCountryTag().GetLetters(), "EAS");

    CCharacter& ruler = Adult();
    ruler.SetRuler(true);
    CScope rulers = ScopeOf("ALD", 0, &ruler);
    // The description does not depend on whether the move will happen: for a ruler it still gives
    // a line.
    EXPECT_FALSE(block->GetDescription(rulers).empty());
    block->Execute(rulers);
    EXPECT_EQ(ruler.GetCountryTag().GetLetters(), "ALD");

    // No such country: nobody goes.
    CCharacter& stayer = Adult();
    CScope stays = ScopeOf("ALD", 0, &stayer);
    ReadEffects("move_character = QQQ")->Execute(stays);
    EXPECT_EQ(stayer.GetCountryTag().GetLetters(), "ALD");
}

TEST_F(CharacterUnitEffectsTest, AUnitChangesSidesWithItsCommander)
{
    CUnit& army = Army("ALD", 3, 2);
    CCharacter& general = Adult();
    army.SetLeader(&general);
    CScope scope = ScopeOf("ALD", 0, &general);
    const auto block = ReadEffects("change_unit_allegiance = EAS");
    EXPECT_EQ(block->GetDescription(scope), army.GetName() + " joins " + Tag("EAS").GetName());
    block->Execute(scope);
    EXPECT_EQ(army.GetOwner().GetLetters(), "EAS");
    // Each regiment carries an owner tag of its own, so the change has to reach them one by one.
    for (const auto& subunit : army.GetSubunits())
        EXPECT_EQ(subunit->GetOwnerTag().GetLetters(), "EAS");
    EXPECT_EQ(general.GetCountryTag().GetLetters(), "EAS");
    // The new owner keeps a list of its units, which has to follow the change of owner. The army
    // is looked for by address, since another unit of the same kind would not do.
    bool listed = false;
    for (const CUnit* unit : Country("EAS").GetUnits())
        listed = listed || unit == &army;
    EXPECT_TRUE(listed);

    // To no country, or for a character without a command: nothing.
    CCharacter& idle = Adult();
    CScope idleScope = ScopeOf("ALD", 0, &idle);
    EXPECT_EQ(block->GetDescription(idleScope), "");
    // The general belongs to EAS by now, hence the new scope.
    CScope general2 = ScopeOf("EAS", 0, &general);
    // The army stays with EAS, its owner since the first Execute, rather than ending up with
    // nobody.
    ReadEffects("change_unit_allegiance = XXX")->Execute(general2);
    EXPECT_EQ(army.GetOwner().GetLetters(), "EAS");
}
} // namespace
