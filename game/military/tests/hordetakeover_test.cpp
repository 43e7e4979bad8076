// A horde that takes a country over: the country gets its army and people,
// and the horde ends with the next day of the hordes without a defeat.
#include "hordesupport.h"

#include "game/definitions/culture.h"

#include <gmock/gmock.h>

namespace
{
using hordetest::STEPPE;
using ::testing::IsEmpty;
using HordeTakeoverTest = hordetest::HordeTest;

TEST_F(HordeTakeoverTest, AHordeThatTookACountryOverEndsAndLeavesItsArmyToTheCountry)
{
    CHorde& horde = m_hordes->SpawnHorde(Province(STEPPE), Tag("BAR"));
    CUnit* army = horde.GetArmy();
    ASSERT_NE(army, nullptr);
    const CId armyId = army->GetId();
    int32_t defeats = 0;
    m_hordes->SetDefeatHandler([&defeats](CHorde&, CCharacter*) { ++defeats; });

    Country("ALD").BarbarianTakeover(&horde);
    EXPECT_EQ(army->GetOwner(), Tag("ALD"));
    EXPECT_EQ(Country("ALD").GetPrimaryCulture().GetName(), "samnite");
    EXPECT_TRUE(horde.IsDissolved());
    EXPECT_TRUE(horde.IsRuler());
    EXPECT_EQ(horde.GetArmy(), nullptr);

    m_hordes->DailyUpdate();

    EXPECT_THAT(m_hordes->GetHordes(), IsEmpty());
    EXPECT_EQ(defeats, 0);
    EXPECT_EQ(FindObjectById<CUnit>(armyId), army);
    EXPECT_TRUE(Country("ALD").GetUnits().Contains(army));
}
} // namespace
