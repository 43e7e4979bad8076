// The clock and synchronisation commands run against the real game state:
// the speed it clamps, the random state it records and checks at each daily
// tick, and the date it moves on.
#include "game/state/gamestate.h"

#include "engine/session/dailytickcommand.h"
#include "engine/session/decreasegamespeedcommand.h"
#include "engine/session/increasegamespeedcommand.h"
#include "engine/session/setrandomcommand.h"
#include "engine/session/tests/sessiontest.h"

#include <gtest/gtest.h>

namespace {

using namespace sessiontest;

class CGameStateCommandTest : public CSessionTest
{
protected:
    void SetUp() override
    {
        CSessionTest::SetUp();
        DestroyGameState();
        GetGameState(); // the session game from now on
        m_session = MakeLocalSession();
    }
    void TearDown() override
    {
        m_session.reset();
        DestroyGameState();
        CSessionTest::TearDown();
    }

    // Posts the command and runs the pass that executes it.
    void Run(std::unique_ptr<CCommand> command)
    {
        m_session->PostCommand(std::move(command));
        m_session->ExecuteCommands();
    }

    // The daily tick the host's game clock posts: it carries the random state
    // the game state recorded.
    void PostDailyTick()
    {
        const CGameState* game = GetGameState();
        m_session->PostCommand(
            std::make_unique<CDailyTickCommand>(game->GetRandomSeedCopy(), game->GetRandomCountCopy()));
    }

    std::unique_ptr<CSession> m_session;
};

TEST_F(CGameStateCommandTest, TheSpeedStaysWithinZeroToFour)
{
    CGameState* game = GetGameState();
    Run(std::make_unique<CDecreaseGameSpeedCommand>());
    EXPECT_EQ(game->GetSpeed(), 0);
    for (int i = 0; i < 6; ++i)
        Run(std::make_unique<CIncreaseGameSpeedCommand>());
    EXPECT_EQ(game->GetSpeed(), 4);
    Run(std::make_unique<CDecreaseGameSpeedCommand>());
    EXPECT_EQ(game->GetSpeed(), 3);
    EXPECT_EQ(game->SetSpeed(7), 4);
    EXPECT_EQ(game->SetSpeed(-3), 0);
}

TEST_F(CGameStateCommandTest, SetRandomPutsTheGeneratorWhereTheCountLeadsAndRecordsIt)
{
    Run(std::make_unique<CSetRandomCommand>(42, 0));
    CRandom fresh;
    fresh.Seed(42);
    EXPECT_EQ(GetGlobalRandom(), fresh);
    EXPECT_EQ(GetGameState()->GetRandomSeedCopy(), 42);
    EXPECT_EQ(GetGameState()->GetRandomCountCopy(), 0);

    Run(std::make_unique<CSetRandomCommand>(42, 5));
    for (int i = 0; i < 5; ++i)
        fresh.Next();
    EXPECT_EQ(Random(0), fresh.Next());
    EXPECT_EQ(GetSystem()->GetRandomCount(), 6);
    EXPECT_EQ(GetGameState()->GetRandomCountCopy(), 5);
    ASSERT_EQ(m_session->GetKeptCommands().size(), 2u);
}

TEST_F(CGameStateCommandTest, ATickInStepAdvancesADayAndLogsNoMismatch)
{
    Run(std::make_unique<CSetRandomCommand>(9, 2));
    const CDate before = GetGameState()->GetDate();
    PostDailyTick();
    m_session->ExecuteCommands();
    EXPECT_EQ(GetGameState()->GetDate().GetHours(), before.GetHours() + 24);
    EXPECT_EQ(LogLines(LOG_RANDOM), (std::vector<std::string>{"Daily tick on 1.1.2\n"}));
    EXPECT_TRUE(LogLines(LOG_ERROR).empty());
}

TEST_F(CGameStateCommandTest, ATickOutOfStepIsLoggedAndTheGeneratorTakesThePostersState)
{
    Run(std::make_unique<CSetRandomCommand>(9, 2));
    Random(0); // this machine drew once more than the host
    // The copies were recorded before the extra draw: this tick still agrees.
    Run(std::make_unique<CDailyTickCommand>(9, 2));
    EXPECT_TRUE(LogLines(LOG_ERROR).empty());

    // The next tick finds the extra draw.
    Run(std::make_unique<CDailyTickCommand>(9, 2));
    const std::string mismatch = "Games out of synch: Seed is 9, should be 9 Count is 3, should be 2 on 1.1.3\n";
    // Without a screen the difference is reported here at once, which
    // writes the state beside the logs.
    EXPECT_EQ(LogLines(LOG_ERROR),
              (std::vector<std::string>{mismatch, "The game state of 1.1.3 is in logs\\out_of_synch_1_01_03.tarn\n"}));
    EXPECT_EQ(LogLines(LOG_RANDOM), (std::vector<std::string>{"Daily tick on 1.1.2\n", "Daily tick on 1.1.3\n",
                                                               mismatch}));
    // The poster's state, then the day's one draw of the events' pass.
    EXPECT_EQ(GetSystem()->GetRandomCount(), 3);
    EXPECT_EQ(GetGameState()->GetRandomCountCopy(), 2);
    EXPECT_EQ(GetGameState()->GetRandomSeedCopy(), 9);
    CRandom host;
    host.Seed(9);
    host.Skip(3);
    EXPECT_EQ(GetGlobalRandom(), host);
}

// What one machine computed from a command stream.
struct SOutcome
{
    std::vector<SRecord> records;
    int32_t drawCount;
    int32_t date;
    size_t errorLines;
};

// The same command stream on two sessions, one after the other, as two
// machines would run it: every draw and every recorded result agrees.
TEST_F(CGameStateCommandTest, TheSameStreamGivesTheSameDrawsOnEverySession)
{
    m_session.reset();
    auto play = [this](const std::string& sessionName) {
        DestroyGameState();
        GetGameState();
        GetSystem()->SetRandomSeed(0);
        GetSystem()->SetRandomCount(0);
        SeedGlobalRandom();
        Records().clear();
        ClearLog();
        m_session = MakeLocalSession(sessionName);
        m_session->PostCommand(std::make_unique<CSetRandomCommand>(2024, 17));
        m_session->ExecuteCommands();
        for (int32_t day = 1; day <= 30; ++day) {
            for (int32_t i = 0; i < day % 4; ++i)
                m_session->PostCommand(std::make_unique<CTestCommand>(day * 10 + i, 0));
            PostDailyTick();
            m_session->ExecuteCommands();
        }
        std::vector<SRecord> records = Records();
        for (SRecord& record : records)
            record.name.clear();
        SOutcome outcome{records, GetSystem()->GetRandomCount(), GetGameState()->GetDate().GetHours(),
                         LogLines(LOG_ERROR).size()};
        m_session.reset();
        return outcome;
    };

    const SOutcome first = play("FirstMachine");
    const SOutcome second = play("SecondMachine");
    EXPECT_EQ(first.records, second.records);
    EXPECT_EQ(first.drawCount, second.drawCount);
    // Each day's events pass draws once (the world holds no candidates).
    EXPECT_EQ(first.drawCount, 17 + static_cast<int32_t>(first.records.size()) + 30);
    EXPECT_EQ(first.date, second.date);
    EXPECT_EQ(first.errorLines, 0u);
    EXPECT_EQ(second.errorLines, 0u);
}

} // namespace
