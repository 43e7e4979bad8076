// The computer players in a network game: a host and a joined machine in two
// processes on the loopback address run the first months of the sample world,
// where every country is the computer's. Only the host runs the computer
// players; the joined machine learns their decisions from the commands they
// post. Both must end with the same world and the same count of synchronised
// draws.
#include "game/state/tests/worldsupport.h"

#include "engine/platform/tests/childprocess.h"

#include "engine/session/clienttransport.h"
#include "engine/session/commandregistry.h"
#include "engine/session/gameversion.h"
#include "engine/session/session.h"
#include "game/ai/aiagent.h"
#include "game/ai/airandom.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/military/war.h"
#include "game/state/controlcommands.h"
#include "game/state/gameidler.h"
#include "game/state/gamestate.h"
#include "game/state/headlessgame.h"

#include <chrono>
#include <string>
#include <thread>

namespace
{
using statetest::WorldTest;

constexpr int32_t kDays = 150;

// A machine's screen: it only hands the game state its session.
class CSessionIdler final : public IGameIdler
{
public:
    explicit CSessionIdler(CSession& session) : m_session(session) {}
    CSession* GetSession() override { return &m_session; }
    void AddInfoPopup(const std::string&, const std::string&, const std::string&) override {}

private:
    CSession& m_session;
};

// What the diplomacy and the day left in the world, with the count of the
// synchronised draws.
std::string Ending()
{
    std::string text;
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t i = 1; i < countries.GetCount(); ++i) {
        const CCountry& country = *countries.GetCountry(i);
        text += country.GetTag().GetLetters() + " " + std::to_string(country.GetTreasury().GetThousandths()) + " " +
                std::to_string(country.GetStability().GetThousandths()) + " allies";
        for (const CCountryTag& ally : country.GetAllies())
            text += " " + ally.GetLetters();
        text += " enemies";
        for (const CCountryTag& enemy : country.GetEnemies())
            text += " " + enemy.GetLetters();
        for (int32_t j = 1; j < countries.GetCount(); ++j)
            text += " " + std::to_string(country.GetRelation(j).GetValue().GetThousandths());
        text += "; ";
    }
    text += "wars " + std::to_string(GetActiveWars().GetCount());
    text += " draws " + std::to_string(GetSystem()->GetRandomCount());
    return text;
}

class ComputerTwoMachinesTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        LoadWorld();
        InstallGameCommandTypes();
    }
    void TearDown() override
    {
        if (PeekGameState() != nullptr) {
            GetGameState()->SetAIReplay(false);
            GetGameState()->SetIdler(nullptr);
        }
        CAIAgentClearSubscriptions();
        ClearCommandRegistry();
        WorldTest::TearDown();
    }
};

TEST_F(ComputerTwoMachinesTest, TheJoinedMachineEndsAsTheHostWhoseComputerPlayersDecide)
{
    CGameState& game = *GetGameState();
    StartHeadlessGame(GetDefines().GetStartDate(), 15101);
    const CDate start = game.GetDate();
    const CDate last = CDate::FromHours(start.GetHours() + kDays * CDate::kHoursPerDay);

    const CGameVersion version("Tarn 1.0");
    CSession host("Host", "127.0.0.1", SESSION_MODE_HOST, 0, 4, 0, 0, version);
    host.GetTransport().SetServiceTimeout(1);
    const int32_t port = host.GetPort();
    ASSERT_NE(port, 0);

    // The joined machine follows the host's days and commands to the last
    // day, takes in what came after it, and reports how the world ended.
    const auto joinedMachine = [&]() -> std::string {
        std::string report;
        CSession client("Client", "127.0.0.1", SESSION_MODE_CLIENT, port, 1, 0, 0, version);
        client.GetTransport().SetServiceTimeout(1);
        CSessionIdler idler(client);
        game.SetIdler(&idler);
        if (!client.Connect(0) || client.GetState() != SESSION_STATE_GAME_STATE_RECEIVED) {
            report = "not admitted";
        } else {
            client.Synchronise();
            client.SetStarted(true);
            game.StartAI();
            report = game.GetCountryAIs().empty() ? "" : "a computer player on the joined machine; ";
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            while (game.GetDate() < last && std::chrono::steady_clock::now() < end) {
                client.ExecuteCommands();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
            while (std::chrono::steady_clock::now() < settle) {
                client.ExecuteCommands();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            report += Ending();
        }
        game.SetIdler(nullptr);
        return report;
    };

    // The host runs the computer players in replay, each day's jobs inside
    // the day, and posts the next day once the last has run.
    CSessionIdler idler(host);
    game.SetIdler(&idler);
    host.SetStarted(true);
    game.SetAIReplay(true);
    SeedAIRandom(15120);
    bool started = false;
    CDate posted = kNullDate;
    const size_t alone = host.GetMachines().size();
    int32_t waited = 0;
    const auto hostTurn = [&] {
        host.ExecuteCommands();
        // The days begin a moment after the joined machine came in.
        if (!started && host.GetMachines().size() > alone && ++waited > 300) {
            started = true;
            game.StartAI();
        }
        if (started && game.GetDate() < last && game.GetDate() != posted) {
            posted = game.GetDate();
            game.UpdateGameClock(6.0f);
        }
    };
    const SChildProcessRun run = RunChildProcess(joinedMachine, hostTurn, std::chrono::seconds(150));
    game.SetIdler(nullptr);
    ASSERT_TRUE(run.ended) << "the joined machine did not end";
    ASSERT_TRUE(run.succeeded);
    EXPECT_EQ(game.GetDate(), last);
    EXPECT_FALSE(game.GetCountryAIs().empty());
    EXPECT_GE(GetActiveWars().GetCount(), 1) << "the host's computer players declared no war";
    EXPECT_EQ(run.report, Ending());
}
} // namespace
