// Events in a network game: a host and a joined machine in two processes on
// the loopback address run 30 days of the sample world with events that
// fire often. Both machines fire the same events in the same scopes on the
// same days, every fired event's option runs once on each, and both end
// alike; the host refuses the joined machine's choice for a country it does
// not play and its choices of options the event lacks.
#include "game/state/tests/worldsupport.h"

#include "engine/platform/tests/childprocess.h"

#include "engine/script/containers.h"
#include "engine/session/clienttransport.h"
#include "engine/session/tests/joinwaits.h"
#include "engine/session/commandauthority.h"
#include "engine/session/commandregistry.h"
#include "engine/session/gameversion.h"
#include "engine/session/session.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/events/event.h"
#include "game/events/eventmanager.h"
#include "game/events/selecteventoptioncommand.h"
#include "game/state/gameidler.h"
#include "game/state/gamestate.h"
#include "game/state/headlessgame.h"


#include <chrono>
#include <fstream>
#include <map>
#include <thread>

namespace
{
using statetest::Tag;
using statetest::WorldTest;

constexpr int32_t kDays = 30;
constexpr int32_t kEvent = 7101;

// A country event of every country that fires about every third day; the
// immediate block and each option count themselves in the country's
// variables.
constexpr const char* kEventFile = R"(
country_event = {
	id = 7101
	title = "EVT6001T"
	desc = "EVT6001D"
	mean_time_to_happen = { days = 3 }
	immediate = { change_variable = { which = fired value = 1 } }
	option = {
		name = "EVT6001A"
		ai_chance = { factor = 50 }
		change_variable = { which = chose_a value = 1 }
		treasury = 1
	}
	option = {
		name = "EVT6001B"
		ai_chance = { factor = 50 }
		change_variable = { which = chose_b value = 1 }
		treasury = -1
	}
}
)";

int32_t Count(const CCountry& country, const char* name)
{
    return const_cast<CCountry&>(country).GetVariables().GetValue(name).GetThousandths() / 1000;
}

// The screen of each machine: it hands the game state its session, answers
// its player's events at once with its option (as a click would) and
// writes down, day by day, the countries whose event fired.
class CPlayingIdler final : public IGameIdler
{
public:
    CPlayingIdler(CSession& session, int32_t option) : m_session(session), m_option(option) {}

    CSession* GetSession() override { return &m_session; }
    void AddInfoPopup(const std::string&, const std::string&, const std::string&) override {}
    void ShowEvent(const CEvent& event, const CScope& scope) override
    {
        m_session.PostCommand(std::make_unique<CSelectEventOptionCommand>(event, scope, m_option));
    }
    void OnNewDay() override
    {
        fired += GetGameState()->GetDate().ToString() + ":";
        const CCountryDatabase& countries = GetCountryDatabase();
        for (int32_t i = 0; i < countries.GetCount(); ++i) {
            const CCountry& country = *countries.GetCountry(i);
            const int32_t count = Count(country, "fired");
            if (count != m_counts[i])
                fired += " " + country.GetTag().GetLetters() + "x" + std::to_string(count - m_counts[i]);
            m_counts[i] = count;
        }
        fired += ";";
    }

    std::string fired;

private:
    CSession& m_session;
    int32_t m_option;
    std::map<int32_t, int32_t> m_counts;
};

// Every country's counts and treasury, as one line.
std::string Ending()
{
    std::string text;
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t i = 0; i < countries.GetCount(); ++i) {
        const CCountry& country = *countries.GetCountry(i);
        text += country.GetTag().GetLetters() + " " + std::to_string(Count(country, "fired")) + "=" +
                std::to_string(Count(country, "chose_a")) + "+" + std::to_string(Count(country, "chose_b")) + " " +
                std::to_string(country.GetTreasury().GetThousandths()) + "; ";
    }
    return text;
}

// Every fired event has had its option run.
bool AllAnswered()
{
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t i = 0; i < countries.GetCount(); ++i) {
        const CCountry& country = *countries.GetCountry(i);
        if (Count(country, "fired") != Count(country, "chose_a") + Count(country, "chose_b"))
            return false;
    }
    return true;
}

class TwoMachinesTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        std::ofstream(m_root / "events" / "often.txt") << kEventFile;
        LoadWorld();
        InstallEventCommandTypes();
        RegisterAllCommands();
    }
    void TearDown() override
    {
        if (PeekGameState() != nullptr)
            GetGameState()->SetIdler(nullptr);
        ClearCommandRegistry();
        SetPlayerDirectory(nullptr);
        WorldTest::TearDown();
    }
};

TEST_F(TwoMachinesTest, BothMachinesFireTheSameEventsAndRunEachChoiceOnce)
{
    CGameState& game = *GetGameState();
    game.AddPlayer({"Scipio", 1, CCountryTag()});
    game.AddPlayer({"Livia", 2, CCountryTag()});
    StartHeadlessGame(GetDefines().GetStartDate(), 7);
    GetEventManager().UpdateCandidates();
    const CDate start = game.GetDate();
    const CDate last = CDate::FromHours(start.GetHours() + kDays * CDate::kHoursPerDay);
    const CEvent& event = *FindEvent(kEvent);

    const CGameVersion version("Tarn 1.0");
    CSession host("Host", "127.0.0.1", SESSION_MODE_HOST, 0, 4, 0, 0, version);
    host.GetTransport().SetServiceTimeout(1);
    const int32_t port = host.GetPort();
    ASSERT_NE(port, 0);

    // The joined machine plays ALD and takes option 1 of its events. It
    // first sends three choices the host must refuse, then follows the
    // host's days to the last, waits for the last choices and reports what
    // fired and how it ended.
    const auto joinedMachine = [&]() -> std::string {
        std::string report;
        game.SetPlayerCountry(1, Tag("EAS"), false);
        game.SetPlayerCountry(2, Tag("ALD"), true);
        CSession client("Client", "127.0.0.1", SESSION_MODE_CLIENT, port, 1, 0, 0, version);
        client.GetTransport().SetServiceTimeout(1);
        jointest::SetJoinWaits(client);
        CPlayingIdler idler(client, 1);
        game.SetIdler(&idler);
        if (!client.Connect(0) || client.GetState() != SESSION_STATE_GAME_STATE_RECEIVED) {
            report = "not admitted";
        } else {
            client.Synchronise();
            client.SetStarted(true);
            CScope theirs(5);
            theirs.SetThis(Tag("EAS"));
            CScope ours(5);
            ours.SetThis(Tag("ALD"));
            client.PostCommand(std::make_unique<CSelectEventOptionCommand>(event, theirs, 0));
            client.PostCommand(std::make_unique<CSelectEventOptionCommand>(event, ours, -1));
            client.PostCommand(std::make_unique<CSelectEventOptionCommand>(event, ours, 2));
            const auto end = std::chrono::steady_clock::now() + jointest::JOIN_LIMIT;
            while ((game.GetDate() < last || !AllAnswered()) && std::chrono::steady_clock::now() < end) {
                client.ExecuteCommands();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            report = idler.fired + "|" + Ending();
        }
        game.SetIdler(nullptr);
        return report;
    };

    // The host plays EAS and takes option 0; it chooses for the computer
    // countries, and posts the next day once the last has run. The days
    // start once the joined machine has sent its first choices. (The joined
    // machine sets its own side up over what it inherits.)
    game.SetPlayerCountry(1, Tag("EAS"), true);
    game.SetPlayerCountry(2, Tag("ALD"), false);
    CPlayingIdler idler(host, 0);
    game.SetIdler(&idler);
    host.SetStarted(true);
    const auto joined = [this] {
        for (const auto& [channel, text] : m_log->lines)
            if (text.find("Refused command 804 from machine 2") != std::string::npos)
                return true;
        return false;
    };
    bool started = false;
    CDate posted = kNullDate;
    const auto hostTurn = [&] {
        host.ExecuteCommands();
        started = started || joined();
        if (started && game.GetDate() < last && game.GetDate() != posted) {
            posted = game.GetDate();
            game.UpdateGameClock(6.0f);
        }
    };
    const SChildProcessRun run = RunChildProcess(joinedMachine, hostTurn, jointest::CHILD_LIMIT);
    game.SetIdler(nullptr);
    ASSERT_TRUE(run.ended) << "the joined machine did not end";
    ASSERT_TRUE(run.succeeded);
    const std::string& reported = run.report;

    EXPECT_EQ(game.GetDate(), last);
    EXPECT_TRUE(AllAnswered()) << Ending();
    EXPECT_EQ(reported, idler.fired + "|" + Ending());
    // Both players' countries and some computer ones had the event.
    EXPECT_GT(Count(*Tag("ALD").GetCountry(), "fired"), 0) << Ending();
    EXPECT_GT(Count(*Tag("EAS").GetCountry(), "fired"), 0) << Ending();
    EXPECT_EQ(Count(*Tag("ALD").GetCountry(), "chose_a"), 0);
    EXPECT_EQ(Count(*Tag("EAS").GetCountry(), "chose_b"), 0);

    // The choice for a country the joined machine does not play is refused
    // as it comes. The two of options the event lacks run nowhere: the host
    // drops them as they come, or every machine where they stand in the
    // order when a day the host posted had still to run here; the counts
    // above hold none of the three.
    int32_t refusedCountry = 0;
    for (const auto& [channel, text] : m_log->lines)
        refusedCountry +=
            text.find("Refused command 804 from machine 2: the sender does not play that country") != std::string::npos;
    EXPECT_EQ(refusedCountry, 1);
}
} // namespace
