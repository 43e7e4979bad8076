// The office holders who may rise against their ruler in the country's month:
// who the court names, and the walk that lets at most one of them rise.
#include "game/character/tests/courtsupport.h"

#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "game/character/job.h"

#include <gmock/gmock.h>

namespace
{
using courttest::CourtTest;

class OfficePlotsTest : public CourtTest
{
protected:
    void SetUp() override
    {
        CourtTest::SetUp();
        GetSystem()->SetRandomSeed(90210);
        GetSystem()->SetRandomCount(0);
        SeedGlobalRandom();
        CCountry& country = Country("NOR");
        country.SetStability(CFixedPoint());
        country.SetMonarch(Adult(10, 50000));
    }

    CCharacter& Adult(uint32_t number, int32_t loyalty)
    {
        CCharacter& character = Member(number, "NOR", false, 30);
        character.SetCulture(&Country("NOR").GetPrimaryCulture());
        character.SetLoyalty(CFixedPoint::FromThousandths(loyalty));
        return character;
    }
    CCharacter& Governor(uint32_t number, int32_t loyalty, const char* region)
    {
        CCharacter& character = Adult(number, loyalty);
        character.SetJob(std::make_unique<CProvinceJob>(character, Tag("NOR"), region, m_game.date));
        return character;
    }
    // His unit is none the game knows.
    CCharacter& Commander(uint32_t number, int32_t loyalty)
    {
        CCharacter& character = Adult(number, loyalty);
        character.SetJob(std::make_unique<CUnitJob>(character, Tag("NOR"), CIdRef(CId(7, 9999), "lost"), false,
                                                    m_game.date));
        return character;
    }
    static int32_t Draws() { return GetSystem()->GetRandomCount(); }
};

TEST_F(OfficePlotsTest, TheCourtNamesItsGovernorsAndCommandersWhoCanPlot)
{
    CCharacter& governor = Governor(11, 0, "north");
    Adult(12, 0);
    CCharacter& commander = Commander(13, 0);
    Governor(14, 0, "south").Imprison(Tag("EAS"));
    CCharacter& loyal = Governor(15, 100000, "east");

    const std::vector<SOfficePlotter> plotters = m_court->GetOfficePlotters(Country("NOR"));
    ASSERT_EQ(plotters.size(), 3u);
    EXPECT_EQ(plotters[0].character, &governor);
    EXPECT_TRUE(plotters[0].governor);
    EXPECT_EQ(plotters[0].region, "north");
    EXPECT_EQ(plotters[0].chance, governor.GetPlotChance());
    EXPECT_GT(plotters[0].chance, 0);
    EXPECT_EQ(plotters[1].character, &commander);
    EXPECT_FALSE(plotters[1].governor);
    EXPECT_FALSE(plotters[1].unitExists);
    EXPECT_EQ(plotters[1].chance, commander.GetPlotChance());
    EXPECT_EQ(plotters[2].character, &loyal);
    EXPECT_EQ(plotters[2].chance, 0);
}

// Where the walk stands in the sequence of draws: the first office holder's
// draw falls below his chance, or only the second's, or neither's.
enum class EOutcome
{
    FIRST,
    SECOND,
    NONE,
};

struct SWalkCase
{
    bool computer;
    EOutcome outcome;
};

class PlotWalkTest : public OfficePlotsTest, public testing::WithParamInterface<SWalkCase>
{
};

TEST_P(PlotWalkTest, AtMostOneOfficeHolderRisesAMonth)
{
    // A loyal governor draws nothing; of the two disloyal office holders the
    // first whose draw falls below his chance rises, and the walk stops.
    const SWalkCase& test = GetParam();
    m_game.playerIndex = test.computer ? -1 : static_cast<int32_t>(Tag("NOR").GetIndex());
    Governor(11, 100000, "east");
    CCharacter& governor = Governor(12, 0, "north");
    CCharacter& commander = Commander(13, 0);
    const int32_t out = test.computer ? 7200 : 2400;
    const int32_t first = governor.GetPlotChance() / 1000;
    const int32_t second = commander.GetPlotChance() / 1000;
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);

    // Move along the sequence to a point that gives the outcome.
    const auto gives = [&](const CRandom& sequence) {
        CRandom peek = sequence;
        const bool firstRises = peek.Next() % out < first;
        const bool secondRises = peek.Next() % out < second;
        switch (test.outcome) {
        case EOutcome::FIRST: return firstRises;
        case EOutcome::SECOND: return !firstRises && secondRises;
        case EOutcome::NONE: return !firstRises && !secondRises;
        }
        return false;
    };
    for (int32_t i = 0; i < 100000 && !gives(GetGlobalRandom()); ++i)
        Random(0);
    ASSERT_TRUE(gives(GetGlobalRandom()));

    const int32_t before = Draws();
    const SOfficePlotter risen = Country("NOR").FindRisingOfficeHolder();
    switch (test.outcome) {
    case EOutcome::FIRST:
        EXPECT_EQ(risen.character, &governor);
        EXPECT_EQ(risen.region, "north");
        EXPECT_EQ(Draws() - before, 1);
        break;
    case EOutcome::SECOND:
        EXPECT_EQ(risen.character, &commander);
        EXPECT_EQ(Draws() - before, 2);
        break;
    case EOutcome::NONE:
        EXPECT_EQ(risen.character, nullptr);
        EXPECT_EQ(Draws() - before, 2);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, PlotWalkTest,
                         testing::Values(SWalkCase{false, EOutcome::FIRST}, SWalkCase{false, EOutcome::SECOND},
                                         SWalkCase{false, EOutcome::NONE}, SWalkCase{true, EOutcome::FIRST},
                                         SWalkCase{true, EOutcome::SECOND}));
} // namespace
