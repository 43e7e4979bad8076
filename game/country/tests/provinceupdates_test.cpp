// The provinces' daily, monthly and yearly updates on the sample world: the
// single rules, and two years run from a fixed seed whose random draws match
// a recorded trace.
#include "territorysupport.h"

#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "engine/platform/tests/logcapture.h"
#include "engine/script/keywordids.h"
#include "game/definitions/defines.h"
#include "game/definitions/modifierkind.h"
#include "game/map/provincetemplate.h"
#include "game/history/countryhistory.h"
#include "game/history/provincehistory.h"

#include <gmock/gmock.h>

#include <map>

namespace
{
class ProvinceUpdatesTest : public territorytest::TerritoryTest
{
protected:
    void SetUp() override
    {
        TerritoryTest::SetUp();
        LoadStaticModifiers();
        SetSystem(std::make_unique<CWinSystem>());
        GetSystem()->SetRandomSeed(20261218);
        GetSystem()->SetRandomCount(0);
        SeedGlobalRandom();
        m_game.date = countrytest::Date("480.1.1");
        // Every tenth land province stays unowned; the others get people.
        for (int32_t id = 1; id < GetMap()->GetSeaStart(); ++id) {
            CProvince& province = Province(id);
            if (id % 10 == 3) {
                province.SetOwner(CCountryTag(), CDate(), false, false);
                province.SetController(CCountryTag(), CDate(), false);
                province.SetBarbarianPower(CFixedPoint::FromThousandths(id * 300));
                continue;
            }
            for (int32_t i = 0; i < CProvince::POPULATION_CLASSES; ++i)
                province.SetPopulation(i, CFixedPoint::FromThousandths((id * 1237 * (i + 1)) % 15000 + 500));
        }
    }
    void TearDown() override
    {
        SetSyncTraceEnabled(false);
        DeleteSystem();
        TerritoryTest::TearDown();
    }

    // One game day: the date moves on and every province updates.
    void NextDay()
    {
        const CDate previous = m_game.date;
        m_game.date = CDate::FromHours(previous.GetHours() + 24);
        RunProvinceUpdates(previous);
    }
};

TEST_F(ProvinceUpdatesTest, TwoYearsFromAFixedSeedDrawTheRecordedTrace)
{
    platformtest::CLogCapture log;
    SetSyncTraceEnabled(true);
    for (int32_t day = 0; day < 730; ++day)
        NextDay();
    SetSyncTraceEnabled(false);

    // The trace numbers in draw order, folded into one number, and how
    // often each was drawn.
    uint64_t fold = 0xCBF29CE484222325ull;
    std::map<std::string, int32_t> counts;
    for (const std::string& line : log.GetTexts(LOG_RANDOM)) {
        for (const char c : line) {
            fold ^= static_cast<uint8_t>(c);
            fold *= 0x100000001B3ull;
        }
        ++counts[line];
    }
    // Barbarian power each day in every land province without units (the
    // null province 0 included), the winter rolls of the climates' provinces
    // each month, and the horde rolls where barbarians gathered.
    EXPECT_EQ(GetSystem()->GetRandomCount(), 22960);
    EXPECT_EQ(counts, (std::map<std::string, int32_t>{{":24\n", 22630}, {":25\n", 18}, {":26\n", 312}}));
    EXPECT_EQ(fold, 14569225067914608837ull);
}

TEST_F(ProvinceUpdatesTest, ACivilizationGainIsTheMeanOfTheNeighboursSpreads)
{
    // Values far apart and a controller that spreads civilization faster.
    const CModifierKind* spreadKind = FindModifierKind(KEYWORD_CIVILIZATION_SPREAD);
    ASSERT_NE(spreadKind, nullptr);
    Country("ALD").GetModifier().SetValue(spreadKind->GetIndex(), CFixedPoint::FromThousandths(350));
    const int32_t seaStart = GetMap()->GetSeaStart();
    for (int32_t id = 1; id < seaStart; ++id)
        Province(id).SetCivilizationValue(CFixedPoint::FromThousandths((id * 7919) % 60000));

    int32_t checked = 0;
    for (int32_t id = 1; id < seaStart; ++id) {
        const CProvince& province = Province(id);
        const CCountry* owner = province.GetOwnerCountry();
        if (owner != nullptr && owner->GetCapital() == id)
            continue;
        const CProvinceTemplate& provinceTemplate = *GetMap()->GetProvinceTemplate(id);
        int64_t sum = 0;
        for (int32_t i = 0; i < provinceTemplate.GetAdjacencyCount(); ++i)
            if (const CProvince* neighbour = GetMap()->GetProvince(provinceTemplate.GetNeighbourId(i)))
                sum += neighbour->GetCivilizationSpread(province).GetThousandths();
        const int64_t mean = provinceTemplate.GetAdjacencyCount() > 0 ? sum / provinceTemplate.GetAdjacencyCount() : 0;
        EXPECT_EQ(province.GetCivilizationGain().GetThousandths(), mean) << id;
        checked += sum > 0 ? 1 : 0;
    }
    EXPECT_GT(checked, 10);
}

TEST_F(ProvinceUpdatesTest, TheDaysMonthsAndYearsOfOneProvince)
{
    // Occupation ends the day after the occupier is at peace with the
    // owner, with a controller entry.
    CProvince& occupied = Province(4);
    occupied.SetController(Tag("EAS"), CDate(), false);
    NextDay();
    EXPECT_EQ(occupied.GetController(), Tag("ALD"));
    ASSERT_FALSE(occupied.GetHistory().GetChildren().empty());
    EXPECT_EQ(occupied.GetHistory().GetChildren().back()->GetDate(), m_game.date);

    // Revolt risk decays by 0.083 a month, never below 0.
    occupied.SetRevoltRisk(CFixedPoint::FromThousandths(100));
    occupied.MonthlyUpdate();
    EXPECT_EQ(occupied.GetRevoltRiskValue().GetThousandths(), 17);
    occupied.MonthlyUpdate();
    EXPECT_EQ(occupied.GetRevoltRiskValue().GetThousandths(), 0);

    // Growth of a large province is a tenth of a small one's.
    struct Case
    {
        int32_t people;
        int32_t citizens;
    };
    const int32_t growth = GetDefines().GetCountry(5).GetThousandths();
    for (const Case c : {Case{3000, 1000 + 1000 * growth / 1000}, Case{30000, 10000 + 10000 * growth / 1000 / 10}}) {
        CProvince& province = Province(5);
        for (int32_t i = 0; i < CProvince::POPULATION_CLASSES; ++i)
            province.SetPopulation(i, CFixedPoint::FromThousandths(c.people / 3));
        province.GetModifiers().Reset();
        Country("ALD").GetModifier().Reset();
        province.YearlyUpdate();
        EXPECT_EQ(province.GetPopulation(0).GetThousandths(), c.citizens) << c.people;
    }

    // A province without people is abandoned at the new year.
    CProvince& empty = Province(6);
    for (int32_t i = 0; i < CProvince::POPULATION_CLASSES; ++i)
        empty.SetPopulation(i, CFixedPoint());
    empty.YearlyUpdate();
    EXPECT_FALSE(empty.HasOwner());
    EXPECT_FALSE(empty.GetController().IsValid());
    EXPECT_FALSE(Country("EAS").GetOwnedProvinces().Contains(6));
}
} // namespace
