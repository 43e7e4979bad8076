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
    // The checksum's date and value, -1 for a tick without one.
    void DailyTick(int32_t seed, int32_t drawCount, const SStateChecksum* checksum) override
    {
        ticks.push_back({seed, drawCount, checksum != nullptr ? checksum->date : -1,
                         checksum != nullptr ? int64_t{checksum->value} : -1});
    }
    int32_t GetSpeed() const override { return speed; }
    int32_t SetSpeed(int32_t value) override { return speed = value; }
    void StoreRandomState() override { ++storedRandomStates; }

    std::vector<std::array<int64_t, 4>> ticks;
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
    // A pause keeps a copy only once it has changed the screen's pause (below).
    EXPECT_FALSE(CPauseGameCommand().KeepsCopy());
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
    // The checksum crosses as it was, all 32 bits of it.
    Run(std::make_unique<CDailyTickCommand>(9, 3, SStateChecksum{43'812'345, 0xFFFF'FFF0u}));
    EXPECT_EQ(game.ticks, (std::vector<std::array<int64_t, 4>>{{9, 2, -1, -1}, {9, 3, 43'812'345, 0xFFFF'FFF0}}));
    Run(std::make_unique<CSetRandomCommand>(42, 5));
    EXPECT_EQ(game.storedRandomStates, 1);
    EXPECT_EQ(GetSystem()->GetRandomCount(), 5);
}

// A screen that remembers what the commands asked of it.
class CFakeScreen final : public CSessionScreen
{
public:
    bool TogglePause(bool pause, const std::string& playerName) override
    {
        pauses.emplace_back(pause, playerName);
        return true;
    }
    bool IsHardPaused() const override { return hardPaused; }
    bool IsPaused() const override { return hardPaused; }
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

// A screen whose pause every toggle flips, as one player's pause does,
// unless it is locked (a pause that may not be lifted yet): then nothing
// changes.
class CTogglingScreen final : public CSessionScreen
{
public:
    bool TogglePause(bool, const std::string&) override
    {
        if (locked)
            return false;
        paused = !paused;
        return true;
    }
    bool IsHardPaused() const override { return paused; }
    bool IsPaused() const override { return paused; }
    void SetAutosaveRequest(bool) override {}

    bool paused = false;
    bool locked = false;
};

std::vector<int32_t> KeptTypes(const CSession& session)
{
    std::vector<int32_t> types;
    for (const std::unique_ptr<CCommand>& kept : session.GetKeptCommands())
        types.push_back(kept->GetType());
    return types;
}

TEST_F(CClockCommandTest, APauseThatChangesNothingIsNotKept)
{
    for (int i = 0; i < 100; ++i)
        Run(std::make_unique<CPauseGameCommand>("Livia", false, false)); // no screen
    CTogglingScreen screen;
    screen.locked = true;
    SetSessionScreen(&screen);
    for (int i = 0; i < 1000; ++i)
        Run(std::make_unique<CPauseGameCommand>("Livia", false, false));
    screen.locked = false;
    screen.paused = true;
    for (int i = 0; i < 100; ++i)
        Run(std::make_unique<CPauseGameCommand>("Livia", false, true)); // gives way to the pause
    EXPECT_TRUE(m_session->GetKeptCommands().empty());
}

// A player pausing and resuming by the thousand leaves nothing kept: each
// resumption takes away the pause kept just before it. What does not cancel
// stays, in its order with the other kept commands, and a machine that
// replays the kept commands stands as this one does.
TEST_F(CClockCommandTest, APauseUndoneAtOnceIsNotKept)
{
    CTogglingScreen screen;
    SetSessionScreen(&screen);
    Run(std::make_unique<CSetRandomCommand>(7, 0));
    for (int i = 0; i < 2000; ++i)
        Run(std::make_unique<CPauseGameCommand>("Livia", false, false));
    EXPECT_FALSE(screen.paused);
    EXPECT_EQ(KeptTypes(*m_session), (std::vector<int32_t>{KEYWORD_SETRANDOM}));

    // Another player's resumption, or one after another kept command, does
    // not cancel: either could leave the game otherwise than before.
    Run(std::make_unique<CPauseGameCommand>("Livia", false, false));
    Run(std::make_unique<CPauseGameCommand>("Marcus", false, false));
    Run(std::make_unique<CPauseGameCommand>("Livia", false, false));
    Run(std::make_unique<CSetRandomCommand>(8, 0));
    Run(std::make_unique<CPauseGameCommand>("Livia", false, false));
    // A forced pause and the forced toggle that lifts it cancel.
    Run(std::make_unique<CPauseGameCommand>("", true, false));
    Run(std::make_unique<CPauseGameCommand>("", true, false));
    EXPECT_EQ(KeptTypes(*m_session), (std::vector<int32_t>{KEYWORD_SETRANDOM, KEYWORD_PAUSEGAME, KEYWORD_PAUSEGAME,
                                                           KEYWORD_PAUSEGAME, KEYWORD_SETRANDOM,
                                                           KEYWORD_PAUSEGAME}));
    EXPECT_FALSE(screen.paused);

    CTogglingScreen joining;
    SetSessionScreen(&joining);
    for (const std::unique_ptr<CCommand>& kept : m_session->GetKeptCommands())
        kept->Execute();
    EXPECT_EQ(joining.paused, screen.paused);
}

} // namespace
