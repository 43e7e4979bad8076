#include "engine/session/tests/sessiontest.h"

#include "engine/session/dailytickcommand.h"
#include "engine/session/decreasegamespeedcommand.h"
#include "engine/session/doautosavecommand.h"
#include "engine/session/increasegamespeedcommand.h"
#include "engine/session/pausegamecommand.h"
#include "engine/session/sessiongame.h"
#include "engine/session/setrandomcommand.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace sessiontest;

// A game that remembers what the commands asked of it; its speed is what
// was last set, unclamped (the game state clamps it).
class CFakeGame final : public CSessionGame
{
public:
    void DailyTick(int32_t seed, int32_t drawCount) override { ticks.push_back({seed, drawCount}); }
    int32_t GetSpeed() const override { return speed; }
    int32_t SetSpeed(int32_t value) override { return speed = value; }
    void StoreRandomState() override { ++storedRandomStates; }

    std::vector<std::array<int32_t, 2>> ticks;
    int32_t speed = 0;
    int storedRandomStates = 0;
};

class CClockCommandTest : public CSessionTest
{
protected:
    void SetUp() override
    {
        CSessionTest::SetUp();
        m_session = MakeLocalSession();
    }
    void TearDown() override
    {
        m_session.reset();
        SetSessionGame(nullptr);
        SetSessionScreen(nullptr);
        CSessionTest::TearDown();
    }

    // Posts the command and runs the pass that executes it.
    void Run(std::unique_ptr<CCommand> command)
    {
        m_session->PostCommand(std::move(command));
        m_session->ExecuteCommands();
    }

    std::unique_ptr<CSession> m_session;
};

TEST_F(CClockCommandTest, OnlyTheSetUpCommandsKeepACopy)
{
    EXPECT_FALSE(CDailyTickCommand().KeepsCopy());
    EXPECT_FALSE(CIncreaseGameSpeedCommand().KeepsCopy());
    EXPECT_FALSE(CDecreaseGameSpeedCommand().KeepsCopy());
    EXPECT_FALSE(CDoAutosaveCommand().KeepsCopy());
    EXPECT_TRUE(CPauseGameCommand().KeepsCopy());
    EXPECT_TRUE(CSetRandomCommand().KeepsCopy());
}

TEST_F(CClockCommandTest, TheClockCommandsReachTheSessionGame)
{
    // Without a game nothing happens.
    Run(std::make_unique<CIncreaseGameSpeedCommand>());
    Run(std::make_unique<CDailyTickCommand>(9, 2));

    CFakeGame game;
    SetSessionGame(&game);
    Run(std::make_unique<CIncreaseGameSpeedCommand>());
    Run(std::make_unique<CIncreaseGameSpeedCommand>());
    Run(std::make_unique<CDecreaseGameSpeedCommand>());
    EXPECT_EQ(game.speed, 1);
    Run(std::make_unique<CDailyTickCommand>(9, 2));
    EXPECT_EQ(game.ticks, (std::vector<std::array<int32_t, 2>>{{9, 2}}));
    Run(std::make_unique<CSetRandomCommand>(42, 5));
    EXPECT_EQ(game.storedRandomStates, 1);
    EXPECT_EQ(GetSystem()->GetRandomCount(), 5);
}

// A screen that remembers what the commands asked of it.
class CFakeScreen final : public CSessionScreen
{
public:
    void TogglePause(bool pause, const std::string& playerName) override { pauses.emplace_back(pause, playerName); }
    bool IsHardPaused() const override { return hardPaused; }
    void SetAutosaveRequest(bool request) override { autosaveRequests.push_back(request); }

    std::vector<std::pair<bool, std::string>> pauses;
    std::vector<bool> autosaveRequests;
    bool hardPaused = false;
};

TEST_F(CClockCommandTest, PauseAndAutosaveReachTheCurrentScreen)
{
    // Without a screen nothing happens.
    Run(std::make_unique<CPauseGameCommand>("Livia", true, false));

    CFakeScreen screen;
    SetSessionScreen(&screen);
    Run(std::make_unique<CPauseGameCommand>("Livia", true, false));
    screen.hardPaused = true;
    Run(std::make_unique<CPauseGameCommand>("Marcus", false, true)); // gives way to the hard pause
    Run(std::make_unique<CPauseGameCommand>("Marcus", false, false));
    Run(std::make_unique<CDoAutosaveCommand>(true));
    Run(std::make_unique<CDoAutosaveCommand>(false));

    EXPECT_EQ(screen.pauses, (std::vector<std::pair<bool, std::string>>{{true, "Livia"}, {false, "Marcus"}}));
    EXPECT_EQ(screen.autosaveRequests, (std::vector<bool>{true, false}));
}

} // namespace
