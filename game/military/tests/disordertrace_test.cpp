// A horde and a revolt on the sample world from a fixed seed: the draws they
// make match a recorded trace.
#include "hordesupport.h"

#include "engine/platform/tests/logcapture.h"
#include "game/definitions/building.h"
#include "game/definitions/tradegoods.h"
#include "game/military/revolts.h"

#include <gmock/gmock.h>

#include <map>

namespace
{
using hordetest::STEPPE;

class DisorderTraceTest : public hordetest::HordeTest
{
protected:
    void TearDown() override
    {
        SetSyncTraceEnabled(false);
        hordetest::HordeTest::TearDown();
    }

    // One day: the hordes', the armies' march, and the end of every siege
    // that has run three days, won by the besiegers.
    void Day()
    {
        m_game.date = CDate::FromHours(m_game.date.GetHours() + CDate::kHoursPerDay);
        m_hordes->DailyUpdate();
        MarchAllUnits();
        for (const auto& siege : std::vector(CCombatManager::GetInstance().GetSieges()))
            if (++m_siegeDays[siege->GetProvince()] >= 3) {
                m_siegeDays.erase(siege->GetProvince());
                CCombatManager::GetInstance().EndSiege(Province(siege->GetProvince()), true);
            }
    }

    std::map<int32_t, int32_t> m_siegeDays;
};

TEST_F(DisorderTraceTest, AHordeAndARevoltFromAFixedSeedDrawTheRecordedTrace)
{
    // People, civilization, two buildings and, in every other province,
    // horses (cavalry for the rebels).
    for (int32_t id = 1; id < GetMap()->GetSeaStart(); ++id) {
        if (id == STEPPE)
            continue;
        CProvince& province = Settle(id, 3000 * (id % 7 + 1), 4000 * (id % 11));
        province.SetBuilding(*GetBuildingDatabase().GetBuilding("temple"), false);
        province.SetBuilding(*GetBuildingDatabase().GetBuilding("granary"), false);
        if (id % 2 == 0)
            province.SetTradeGoods(*GetTradeGoodsDatabase().GetTradeGoods("horses"));
    }
    platformtest::CLogCapture log;
    SetSyncTraceEnabled(true);
    m_hordes->SpawnHorde(Province(STEPPE), Tag("BAR"));
    for (int32_t day = 0; day < 60; ++day)
        Day();
    GetRevolts().CheckRevolts(Country("ALD"), 4000);
    for (int32_t day = 0; day < 5; ++day)
        Day();
    m_game.date = CDate::FromHours(m_game.date.GetHours() + 3 * 8760);
    GetRevolts().CheckRebelProvinces(Country("ALD"), true);
    SetSyncTraceEnabled(false);

    // The trace numbers in draw order, folded into one number, and how
    // often each was drawn.
    uint64_t fold = 0xCBF29CE484222325ull;
    std::map<std::string, int32_t> counts;
    for (const std::string& line : log.GetTexts(LOG_RANDOM)) {
        if (line.front() != ':')
            continue;
        for (const char c : line) {
            fold ^= static_cast<uint8_t>(c);
            fold *= 0x100000001B3ull;
        }
        ++counts[line];
    }
    // The horde's name (40), its target ratings (0), the names of its and
    // the rebels' regiments (33), its general (35, 52, and his genes 56), the
    // building burns of its plunder (60); the revolt rolls in the provinces
    // Aldmoor still held (27) and the rebels' cavalry rolls (38); each siege
    // draws its place in the province (7), and a siege's phase ends with a
    // roll (0).
    EXPECT_EQ(GetSystem()->GetRandomCount(), 273);
    EXPECT_EQ(counts, (std::map<std::string, int32_t>{{":0\n", 133},
                                                      {":27\n", 3},
                                                      {":33\n", 19},
                                                      {":35\n", 7},
                                                      {":38\n", 2},
                                                      {":40\n", 1},
                                                      {":52\n", 5},
                                                      {":56\n", 9},
                                                      {":60\n", 36},
                                                      {":7\n", 58}}));
    EXPECT_EQ(fold, 18012862009683639286ull);
}
} // namespace
