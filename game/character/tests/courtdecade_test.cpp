// Ten years of the sample world's courts from a fixed seed: the sample
// characters in their countries' courts, each day's and month's court steps
// in order, every member's day among them. Every country keeps a living
// ruler and a full court, couples marry and children are born with their
// portrait genes, characters pursue and reach objectives, and the
// synchronised draws (their trace numbers, order and count) match the
// recorded trace: a change of a rule's draws shows here first.
#include "game/character/tests/courtsupport.h"

#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "game/character/objective.h"
#include "game/history/historydatabase.h"
#include "game/history/historyentry.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using courttest::CourtTest;

class CourtDecadeTest : public CourtTest
{
protected:
    void SetUp() override
    {
        CourtTest::SetUp();
        CObjectiveDatabase::GetInstance().Load(*typestest::OpenDataFile("common/objectives.txt"));
        m_game.date = CDate("474.1.1");
        // The characters as their history files make them at the start,
        // completed as a new game completes them.
        CHistoryDatabase& history = GetHistoryDatabase();
        history.LoadCharacters(typestest::DATA_DIR + "/history");
        history.Execute(g_historyBeforeStart, g_historyYearTwo);
        history.Execute(g_historyYearTwo, m_game.date);
        CFamilyDatabase& families = CFamilyDatabase::GetInstance();
        for (CCharacter* character : std::vector(families.GetLiving().begin(), families.GetLiving().end()))
            character->GetCountryTag().GetCountry()->AddCharacter(*character);
        families.FinishHistory(m_game.date);
        families.ApplyDna();
    }
    void TearDown() override
    {
        DestroyHistoryDatabase();
        CourtTest::TearDown();
        CObjectiveDatabase::Destroy();
    }
};

TEST_F(CourtDecadeTest, TenYearsKeepEveryCourtFilledAndEveryThroneTaken)
{
    GetSystem()->SetRandomSeed(20240);
    GetSystem()->SetRandomCount(0);
    SeedGlobalRandom();
    SetSyncTraceEnabled(true);
    m_court->EnterGame();
    for (int32_t day = 0; day < 3650; ++day) {
        const int32_t month = m_game.date.GetMonth();
        m_game.date = CDate::FromHours(m_game.date.GetHours() + 24);
        m_court->ProcessDay(m_game.date.GetMonth() != month);
    }
    SetSyncTraceEnabled(false);

    int32_t marriages = 0;
    for (const char* letters : {"ALD", "EAS", "NOR", "RED", "WES"}) {
        SCOPED_TRACE(letters);
        const CCountry& country = Country(letters);
        const CCharacter* ruler = country.GetMonarch().Get<CCharacter>();
        ASSERT_NE(ruler, nullptr);
        EXPECT_TRUE(ruler->IsLiving(m_game.date));
        EXPECT_TRUE(ruler->IsRuler());
        EXPECT_GE(country.GetCharacters().size(), 8u);
        EXPECT_FALSE(country.GetHeirs().empty());
        for (const CIdRef& member : country.GetCharacters())
            marriages += FindCharacter(member)->HasSpouse() ? 1 : 0;
    }
    EXPECT_GT(marriages, 0);
    int32_t births = 0;
    for (const CCharacter* character : CFamilyDatabase::GetInstance().GetLiving())
        births += character->GetBirthDate() > CDate("474.1.1") && !character->GetFatherRef().GetId().IsNull() ? 1 : 0;
    EXPECT_GT(births, 0);
    int32_t reached = 0;
    for (const CCharacter* character : CFamilyDatabase::GetInstance().GetLiving()) {
        if (character->GetBirthDate() > CDate("474.1.1")) {
            EXPECT_TRUE(character->HasDna()) << character->GetName();
        }
        for (const auto& objective : character->GetObjectives())
            reached += objective->IsFinished(m_game.date) ? 1 : 0;
    }
    EXPECT_GT(reached, 0);

    // The trace: the count of draws per trace number and a hash of their
    // order.
    std::map<std::string, int32_t> perTag;
    uint32_t hash = 2166136261u;
    int32_t draws = 0;
    for (const std::string& line : LinesOn(LOG_RANDOM)) {
        // The draws only; the trace also notes the monthly popularity.
        const std::string draw = courttest::TracedDraw(line);
        if (draw.empty())
            continue;
        ++perTag[draw];
        ++draws;
        for (const char c : draw)
            hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    }
    std::string trace = "draws " + std::to_string(draws);
    for (const auto& [tag, count] : perTag)
        trace += " " + tag.substr(0, tag.find('\n')) + "x" + std::to_string(count);
    trace += " hash " + std::to_string(hash);
    EXPECT_EQ(GetSystem()->GetRandomCount(), draws);
    EXPECT_EQ(trace, "draws 42055 :0x162 :13x6 :16x1 :35x12076 :36x11 :38x78 :41x29200 :52x146 :54x6 :56x369 hash 938477230");
}
} // namespace
