// The game clock turns the frames' real time into daily ticks posted through
// the screen's session; the computer players' jobs run within their frame
// budget; the daily tick's comparison of the random state warns once and
// pauses once per game.
#include "game/state/gamestate.h"

#include "engine/platform/filesystem.h"
#include "engine/platform/localisation.h"
#include "engine/session/dailytickcommand.h"
#include "engine/session/sessiongame.h"
#include "engine/session/tests/sessiontest.h"
#include "game/ai/countryai.h"
#include "game/state/gameidler.h"
#include "game/state/statecheck.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{
using namespace sessiontest;

// A screen that hands out its session and keeps what it is asked to show.
class CRecordingIdler final : public IGameIdler
{
public:
    struct SPopup
    {
        std::string dialogType;
        std::string title;
        std::string description;
    };

    CSession* GetSession() override { return session; }
    void AddInfoPopup(const std::string& dialogType, const std::string& title,
                      const std::string& description) override
    {
        popups.push_back({dialogType, title, description});
    }
    void OnNewDay() override { notices.push_back("day"); }
    void OnNewMonth() override { notices.push_back("month"); }
    void OnNewYear() override { notices.push_back("year"); }

    CSession* session = nullptr;
    std::vector<SPopup> popups;
    std::vector<std::string> notices;
};

// The session screen that the pause reaches.
class CPauseScreen final : public CSessionScreen
{
public:
    bool TogglePause(bool pause, const std::string& playerName) override
    {
        pauses.emplace_back(pause, playerName);
        return true;
    }
    bool IsHardPaused() const override { return false; }
    bool IsPaused() const override { return false; }
    void SetAutosaveRequest(bool) override {}

    std::vector<std::pair<bool, std::string>> pauses;
};

// A computer player whose day takes the given real time on the test's clock.
class CTimedAI final : public CCountryAI
{
public:
    CTimedAI(double& clock, double duration, std::vector<int32_t>& order, int32_t number)
        : CCountryAI(CCountryTag()), m_clock(clock), m_duration(duration), m_order(order), m_number(number)
    {
    }
    void DailyUpdate() override
    {
        m_clock += m_duration;
        m_order.push_back(m_number);
        runningSeen = GetGameState()->IsAIRunning();
    }
    bool runningSeen = false;

private:
    double& m_clock;
    double m_duration;
    std::vector<int32_t>& m_order;
    int32_t m_number;
};

class GameClockTest : public CSessionTest
{
protected:
    void SetUp() override
    {
        InstallStateReportCommandType();
        CSessionTest::SetUp();
        DestroyGameState();
        m_session = MakeLocalSession();
        m_session->SetStarted(true);
        m_idler.session = m_session.get();
        GetGameState()->SetIdler(&m_idler);
        GetGameState()->SetAIClock([this] { return m_now; });
        SetSessionScreen(&m_screen);
    }
    void TearDown() override
    {
        SetSessionScreen(nullptr);
        DestroyGameState();
        m_session.reset();
        SetTextDatabase(nullptr);
        CSessionTest::TearDown();
    }

    // The frame: the clock with the seconds, then the session's pass that
    // executes what was posted. Answers how many days passed.
    int32_t Frame(float seconds)
    {
        const int32_t before = GetGameState()->GetDate().GetHours();
        GetGameState()->UpdateGameClock(seconds);
        m_session->ExecuteCommands();
        return (GetGameState()->GetDate().GetHours() - before) / CDate::kHoursPerDay;
    }

    // A job whose day takes `duration` seconds; the game state does not own
    // it, so the test keeps it.
    CTimedAI& QueueJob(double duration)
    {
        m_jobs.push_back(
            std::make_unique<CTimedAI>(m_now, duration, m_order, static_cast<int32_t>(m_jobs.size())));
        GetGameState()->QueueAIJob(m_jobs.back().get());
        return *m_jobs.back();
    }

    void LoadTexts()
    {
        std::ifstream file(std::string(TARN_DATA_DIR) + "/localisation/interface.csv", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        const std::string bytes = text.str();
        CByteBuffer tables;
        tables.AppendData(bytes.data(), static_cast<int>(bytes.size()));
        CreateTextDatabase(tables, LANGUAGE_ENGLISH);
    }

    std::unique_ptr<CSession> m_session;
    CRecordingIdler m_idler;
    CPauseScreen m_screen;
    double m_now = 100.0;
    std::vector<std::unique_ptr<CTimedAI>> m_jobs;
    std::vector<int32_t> m_order;
};

struct SClockCase
{
    const char* name;
    int32_t speed;
    std::vector<float> frames;
    // The days each frame gives.
    std::vector<int32_t> days;
    float accumulatorAfter;
};

class GameClockCaseTest : public GameClockTest, public ::testing::WithParamInterface<SClockCase>
{
};

TEST_P(GameClockCaseTest, TheFramesGiveAtMostOneDayEach)
{
    const SClockCase& test = GetParam();
    GetGameState()->SetSpeed(test.speed);
    std::vector<int32_t> days;
    for (const float seconds : test.frames)
        days.push_back(Frame(seconds));
    EXPECT_EQ(days, test.days);
    EXPECT_FLOAT_EQ(GetGameState()->GetClockAccumulator(), test.accumulatorAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, GameClockCaseTest,
    ::testing::Values(
        // The time beyond a day's length is dropped, not carried over.
        SClockCase{"TwelveSecondsAtSpeedZeroAreOneDay", 0, {12.0f}, {1}, 0.0f},
        SClockCase{"ExactlyTheLengthIsADay", 0, {2.5f, 2.5f}, {0, 1}, 0.0f},
        SClockCase{"BelowTheLengthGathers", 1, {1.0f, 0.75f}, {0, 0}, 1.75f},
        SClockCase{"SpeedTwoTakesASecond", 2, {0.5f, 0.5f, 0.5f}, {0, 1, 0}, 0.5f},
        SClockCase{"SpeedThreeTakesHalfASecond", 3, {0.25f, 0.25f}, {0, 1}, 0.0f},
        SClockCase{"TheFastestSpeedStillGivesOneDayPerFrame", 4, {1.0f, 1.0f, 1.0f}, {1, 1, 1}, 0.0f},
        // The speed is kept to 0..4.
        SClockCase{"AboveTheFastestIsTheFastest", 9, {0.001f}, {1}, 0.0f},
        SClockCase{"BelowTheSlowestIsTheSlowest", -2, {4.0f, 1.0f}, {0, 1}, 0.0f}),
    [](const auto& info) { return info.param.name; });

TEST_F(GameClockTest, TheSpeedIsKeptWithinZeroToFour)
{
    const std::vector<std::pair<int32_t, int32_t>> cases = {{-3, 0}, {-1, 0}, {0, 0}, {2, 2}, {4, 4}, {5, 4}, {7, 4}};
    for (const auto& [asked, stored] : cases) {
        EXPECT_EQ(GetGameState()->SetSpeed(asked), stored) << asked;
        EXPECT_EQ(GetGameState()->GetSpeed(), stored) << asked;
    }
}

TEST_F(GameClockTest, ADayWaitsWhileTheSessionIsNotStartedAndGoesOnTheNextFrame)
{
    m_session->SetStarted(false);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Frame(30.0f), 0);
    EXPECT_FLOAT_EQ(GetGameState()->GetClockAccumulator(), 300.0f);
    m_session->SetStarted(true);
    EXPECT_EQ(Frame(0.0f), 1);
    EXPECT_FLOAT_EQ(GetGameState()->GetClockAccumulator(), 0.0f);
    // Without a screen (or a session) nothing goes out either.
    GetGameState()->SetIdler(nullptr);
    EXPECT_EQ(Frame(6.0f), 0);
}

TEST_F(GameClockTest, ADayWaitsForTheQueuedJobsAndFollowsTheFrameAfterTheyRan)
{
    QueueJob(0.0);
    EXPECT_EQ(Frame(6.0f), 0);
    EXPECT_EQ(Frame(1.0f), 0);
    EXPECT_FLOAT_EQ(GetGameState()->GetClockAccumulator(), 7.0f);
    GetGameState()->RunAIJobs();
    EXPECT_EQ(GetGameState()->GetAIJobCount(), 0);
    EXPECT_EQ(Frame(0.0f), 1);
}

TEST_F(GameClockTest, TheTickCarriesTheStateOfTheLastTickNotTheGeneratorsLiveState)
{
    GetGameState()->StoreRandomState();
    const int32_t seed = GetGameState()->GetRandomSeedCopy();
    const int32_t count = GetGameState()->GetRandomCountCopy();
    // Draws after the record: the tick still carries the record.
    Random(0);
    Random(0);
    GetGameState()->UpdateGameClock(5.0f);
    // The executed tick finds the record it carried equal to this machine's.
    EXPECT_EQ(Frame(0.0f), 1);
    EXPECT_TRUE(LogLines(LOG_ERROR).empty());
    EXPECT_NE(GetGameState()->GetRandomCountCopy(), count);
    EXPECT_EQ(GetGameState()->GetRandomSeedCopy(), seed);
}

struct SJobCase
{
    const char* name;
    std::vector<double> durations;
    // The jobs each frame runs.
    std::vector<int32_t> perFrame;
};

class AIJobCaseTest : public GameClockTest, public ::testing::WithParamInterface<SJobCase>
{
};

TEST_P(AIJobCaseTest, JobsRunFirstInFirstOutWithinTheFramesBudget)
{
    for (const double duration : GetParam().durations)
        QueueJob(duration);
    std::vector<int32_t> perFrame;
    while (GetGameState()->GetAIJobCount() > 0) {
        const size_t before = m_order.size();
        GetGameState()->RunAIJobs();
        perFrame.push_back(static_cast<int32_t>(m_order.size() - before));
        EXPECT_FALSE(GetGameState()->IsAIRunning());
    }
    EXPECT_EQ(perFrame, GetParam().perFrame);
    std::vector<int32_t> inOrder(GetParam().durations.size());
    for (size_t i = 0; i < inOrder.size(); ++i)
        inOrder[i] = static_cast<int32_t>(i);
    EXPECT_EQ(m_order, inOrder);
    for (const auto& job : m_jobs)
        EXPECT_TRUE(job->runningSeen);
}

// Durations of 1/128 s add up exactly: three pass 0.02 s.
INSTANTIATE_TEST_SUITE_P(
    Budget, AIJobCaseTest,
    ::testing::Values(SJobCase{"QuickJobsShareTheFrames", std::vector<double>(7, 1.0 / 128), {3, 3, 1}},
                      SJobCase{"InstantJobsAllRunInOneFrame", std::vector<double>(50, 0.0), {50}},
                      // A long job runs to its end; the frame stops after it.
                      SJobCase{"ALongJobRunsAloneInItsFrame", {0.5, 0.0, 0.0}, {1, 2}},
                      SJobCase{"TheBudgetItselfIsNotPassed", {0.015625, 0.00390625, 0.0}, {3}}),
    [](const auto& info) { return info.param.name; });

TEST_F(GameClockTest, AFrameWithNoJobsRunsNothing)
{
    GetGameState()->RunAIJobs();
    EXPECT_TRUE(m_order.empty());
    EXPECT_FALSE(GetGameState()->IsAIRunning());
}

TEST_F(GameClockTest, TheFirstMismatchWarnsAndPausesOnceAndLaterOnesAreOnlyLoggedAndRepaired)
{
    LoadTexts();
    GetGameState()->AddPlayer({"Scipio", m_session->GetLocalPlayer(), CCountryTag()});
    m_session->PostCommand(std::make_unique<CDailyTickCommand>(9, 2));
    m_session->ExecuteCommands();
    const std::string first = "Games out of synch: Seed is 0, should be 9 Count is 0, should be 2 on 1.1.2\n";
    EXPECT_EQ(LogLines(LOG_ERROR), (std::vector<std::string>{first}));
    EXPECT_EQ(LogLines(LOG_RANDOM), (std::vector<std::string>{"Daily tick on 1.1.2\n", first}));
    ASSERT_EQ(m_idler.popups.size(), 1u);
    EXPECT_EQ(m_idler.popups[0].dialogType, "DefaultInfoDialog");
    EXPECT_EQ(m_idler.popups[0].title, "Out of step");
    EXPECT_EQ(m_idler.popups[0].description.substr(0, 20), "This machine no long");
    // The generator and the record take the poster's state; the day's
    // events pass then draws once.
    EXPECT_EQ(GetGameState()->GetRandomSeedCopy(), 9);
    EXPECT_EQ(GetGameState()->GetRandomCountCopy(), 2);
    CRandom poster;
    poster.Seed(9);
    poster.Skip(3);
    EXPECT_EQ(GetGlobalRandom(), poster);
    // The pause goes out as a command, in the local player's name, with
    // both flags clear, and the report after it, which writes the state.
    m_session->ExecuteCommands();
    EXPECT_EQ(m_screen.pauses, (std::vector<std::pair<bool, std::string>>{{false, "Scipio"}}));
    EXPECT_TRUE(GetGameState()->WasOutOfSyncShown());
    const std::string written = "The game state of 1.1.2 is in logs\\out_of_synch_1_01_02.tarn\n";
    EXPECT_EQ(LogLines(LOG_ERROR), (std::vector<std::string>{first, written}));
    EXPECT_EQ(GetGameState()->GetOutOfSynchFile(), "logs\\out_of_synch_1_01_02.tarn");
    EXPECT_TRUE(FileSystem::FileExists(GetGameState()->GetOutOfSynchFile()));
    EXPECT_EQ(m_idler.popups.size(), 1u);

    // The second: both lines again, no popup, no pause.
    m_session->PostCommand(std::make_unique<CDailyTickCommand>(4, 7));
    m_session->ExecuteCommands();
    m_session->ExecuteCommands();
    const std::string second = "Games out of synch: Seed is 9, should be 4 Count is 2, should be 7 on 1.1.3\n";
    EXPECT_EQ(LogLines(LOG_ERROR), (std::vector<std::string>{first, written, second}));
    EXPECT_EQ(LogLines(LOG_RANDOM).back(), second);
    EXPECT_EQ(m_idler.popups.size(), 1u);
    EXPECT_EQ(m_screen.pauses.size(), 1u);
    EXPECT_EQ(GetGameState()->GetRandomSeedCopy(), 4);
    EXPECT_EQ(GetGameState()->GetRandomCountCopy(), 7);

    // A new game may warn again.
    GetGameState()->Reset();
    EXPECT_FALSE(GetGameState()->WasOutOfSyncShown());
}

TEST_F(GameClockTest, AMatchingTickShowsNothingAndTheScreenHearsOfTheDayMonthAndYearInOrder)
{
    GetGameState()->SetDate(CDate("5.12.30"));
    GetGameState()->StoreRandomState();
    GetGameState()->SetSpeed(4);
    EXPECT_EQ(Frame(0.001f), 1);
    EXPECT_EQ(m_idler.notices, (std::vector<std::string>{"day"}));
    EXPECT_EQ(Frame(0.001f), 1);
    EXPECT_EQ(GetGameState()->GetDate(), CDate("6.1.1"));
    EXPECT_EQ(m_idler.notices, (std::vector<std::string>{"day", "day", "month", "year"}));
    EXPECT_TRUE(m_idler.popups.empty());
    EXPECT_TRUE(m_screen.pauses.empty());
    EXPECT_TRUE(LogLines(LOG_ERROR).empty());
}
// The tick after a month's first day carries the poster's checksum of the
// game state: it is compared with this machine's only for the same date,
// and only once; a difference is logged with the date of the check.
TEST_F(GameClockTest, TheMonthsChecksumIsComparedOnceAndOnlyForItsDate)
{
    CGameState& game = *GetGameState();
    const auto checksumLines = [this] {
        std::vector<std::string> lines;
        for (const std::string& line : LogLines(LOG_ERROR))
            if (line.rfind("Games out of synch: Checksum is ", 0) == 0)
                lines.push_back(line);
        return lines;
    };
    const struct
    {
        const char* name;
        int32_t laterHours;
        uint32_t otherValue;
        bool differs;
    } cases[] = {{"the same state", 0, 0, false}, {"another state", 0, 1, true}, {"another date", 24, 1, false}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        game.SetDate(CDate("5.1.31"));
        game.StoreRandomState();
        m_session->PostCommand(std::make_unique<CDailyTickCommand>(game.GetRandomSeedCopy(), game.GetRandomCountCopy()));
        m_session->ExecuteCommands();
        const SStateChecksum* held = game.GetHeldStateChecksum();
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->date, CDate("5.2.1").GetHours());
        const SStateChecksum mine = *held;
        const SStateChecksum posted{mine.date + test.laterHours, mine.value + test.otherValue};
        const size_t before = checksumLines().size();
        // The same tick twice: the second finds nothing held.
        for (int32_t tick = 0; tick < 2; ++tick) {
            m_session->PostCommand(
                std::make_unique<CDailyTickCommand>(game.GetRandomSeedCopy(), game.GetRandomCountCopy(), posted));
            m_session->ExecuteCommands();
            EXPECT_EQ(game.GetHeldStateChecksum(), nullptr);
        }
        const std::vector<std::string> lines = checksumLines();
        ASSERT_EQ(lines.size(), before + (test.differs ? 1 : 0));
        if (test.differs)
            EXPECT_EQ(lines.back(), "Games out of synch: Checksum is " + std::to_string(mine.value) + ", should be " +
                                        std::to_string(posted.value) + " on 5.2.1\n");
    }
    EXPECT_TRUE(game.WasOutOfSyncShown());
}
} // namespace
