// Two years of a new game on the sample world run by its computer players:
// the sums a character keeps between rebuilds (the bonus parts a rebuild
// keeps while their static modifier and factor stay the same) must be those
// a rebuild from nothing makes, at every month's start and every day.
#include "game/state/tests/worldsupport.h"

#include "engine/session/command.h"
#include "game/character/character.h"
#include "game/character/family.h"
#include "game/definitions/defines.h"
#include "game/state/gamestate.h"
#include "game/state/headlessgame.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr std::array<int32_t, 5> kBonusParts = {
    CCharacter::MODIFIER_CHARISMA_BONUS, CCharacter::MODIFIER_FINESSE_BONUS, CCharacter::MODIFIER_MARTIAL_BONUS,
    CCharacter::MODIFIER_WEALTH_BONUS, CCharacter::MODIFIER_LOYAL_COHORT_BONUS};

// Every part's values, its name and what was added into it.
struct SSums
{
    std::vector<std::vector<int32_t>> values;
    std::vector<std::string> names;
    std::vector<std::vector<const CModifier*>> children;

    bool operator==(const SSums&) const = default;
};

SSums SumsOf(const CCharacter& character)
{
    SSums sums;
    for (int32_t part = 0; part < CCharacter::MODIFIER_PART_COUNT; ++part) {
        const CModifier& sum = character.GetModifierPart(part);
        std::vector<int32_t>& values = sums.values.emplace_back();
        for (int32_t kind = 0; kind < sum.GetValueCount(); ++kind)
            values.push_back(sum.GetValue(kind).GetThousandths());
        sums.names.push_back(sum.GetName());
        sums.children.push_back(sum.GetChildren());
    }
    return sums;
}

// The characters whose rebuilt sums differ from those of a rebuild that
// keeps nothing, each rebuilt both ways as the game would rebuild him now
// (those who act for another country keep their sums, so neither touches
// them); also the number compared.
std::string KeptUnlikeFresh(int32_t& compared)
{
    std::string differences;
    for (CCharacter* character : CFamilyDatabase::GetInstance().GetLiving()) {
        if (!(character->GetEmployerTag() == character->GetCountryTag()))
            continue;
        character->SumModifiers();
        const SSums kept = SumsOf(*character);
        // The non-const part forgets what it was made from.
        for (const int32_t part : kBonusParts)
            character->GetModifierPart(part);
        character->SumModifiers();
        ++compared;
        if (!(SumsOf(*character) == kept))
            differences += " " + character->GetName();
    }
    return differences;
}
} // namespace

using CharacterSumsTest = statetest::WorldCommandsTest;

TEST_F(CharacterSumsTest, KeptBonusesAreThoseOfARebuildFromNothingOverTwoYears)
{
    LoadWorld();
    CHeadlessHost host;
    StartHeadlessGame(GetDefines().GetStartDate(), 15101);
    CGameState& game = *GetGameState();
    host.StartComputerPlayers(15122);

    int32_t untrueMonths = 0;
    std::string firstUntrue;
    int32_t compared = 0;
    for (int32_t day = 1; day <= 2 * 365; ++day) {
        game.AdvanceDay();
        for (const CHeadlessHost::SPosted& posted : host.TakePosted())
            if (posted.command->IsValid())
                posted.command->Execute();
        if (GetToday().GetDay() != 1)
            continue;
        if (const std::string differences = KeptUnlikeFresh(compared); !differences.empty())
            if (untrueMonths++ == 0)
                firstUntrue = GetToday().ToString() + ":" + differences;
    }
    EXPECT_EQ(untrueMonths, 0) << firstUntrue;
    EXPECT_GT(compared, 1000);
}
