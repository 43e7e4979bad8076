// The players of a network game as the host knows them: the game state is
// the directory that the host's sender check reads, from its player list and
// its controller table. The last test runs a host and a joined machine in
// two processes on the loopback address.
#include "game/state/tests/worldsupport.h"

#include "engine/platform/tests/childprocess.h"

#include "engine/session/clienttransport.h"
#include "engine/session/tests/joinwaits.h"
#include "engine/session/commandauthority.h"
#include "engine/session/commandregistry.h"
#include "engine/session/dailytickcommand.h"
#include "engine/session/gameversion.h"
#include "engine/session/session.h"
#include "game/country/country.h"
#include "game/country/countrycommands.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/state/bookmarkcommands.h"
#include "game/state/controlcommands.h"
#include "game/state/gameidler.h"
#include "engine/session/setrandomcommand.h"
#include "engine/platform/system.h"
#include "engine/script/keywordids.h"
#include "game/state/headlessgame.h"


#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace
{
using statetest::Tag;
using statetest::WorldTest;

CFixedPoint Fixed(int32_t thousandths)
{
    return CFixedPoint::FromThousandths(thousandths);
}

// Whether the host would number the maintenance command of the country from the machine.
bool HostTakes(const char* country, int32_t machine)
{
    std::unique_ptr<CCommand> command = std::make_unique<CChangeMaintenanceCommand>(Tag(country), Fixed(0), Fixed(0));
    return AuthoriseCommand(command, machine);
}

// The two machines' game: Scipio (machine 1) and Livia (machine 2), both
// countries' maintenance at 1.
void StartTwoPlayerGame(CGameState& game)
{
    game.AddPlayer({"Scipio", 1, CCountryTag()});
    game.AddPlayer({"Livia", 2, CCountryTag()});
    StartHeadlessGame(GetDefines().GetStartDate(), 7);
    for (const char* letters : {"ALD", "EAS"})
        Tag(letters).GetCountry()->SetMaintenance(Fixed(1000), Fixed(1000));
}

// Each machine's side of the game: the host's player plays EAS, the joined
// machine's ALD; each plays his own at his machine.
void TakeSides(CGameState& game, bool joined)
{
    game.SetPlayerCountry(1, Tag("EAS"), !joined);
    game.SetPlayerCountry(2, Tag("ALD"), joined);
}

class PlayersTest : public WorldTest
{
protected:
    bool Logged(const std::string& text) const
    {
        return std::any_of(m_log->lines.begin(), m_log->lines.end(),
                           [&text](const auto& line) { return line.second.find(text) != std::string::npos; });
    }
    void SetUp() override
    {
        WorldTest::SetUp();
        LoadWorld();
        InstallCountryCommandTypes();
        RegisterAllCommands();
    }
    void TearDown() override
    {
        ClearCommandRegistry();
        SetPlayerDirectory(nullptr);
        WorldTest::TearDown();
    }
};

TEST_F(PlayersTest, TheHostTakesACountrysCommandsFromTheMachineWhosePlayerHoldsIt)
{
    CGameState& game = *GetGameState();
    game.AddPlayer({"Scipio", 1, CCountryTag()});
    game.AddPlayer({"Livia", 2, CCountryTag()});
    // Taken while the game is set up; the start keeps it.
    ASSERT_TRUE(game.SetPlayerCountry(2, Tag("ALD"), false));
    StartHeadlessGame(GetDefines().GetStartDate(), 7);
    ASSERT_NE(GetPlayerDirectory(), nullptr);
    EXPECT_FALSE(game.IsAIControlled(Tag("ALD")));
    EXPECT_TRUE(game.IsAIControlled(Tag("EAS")));
    EXPECT_EQ(GetPlayerDirectory()->GetPlayerName(2), "Livia");
    EXPECT_EQ(GetPlayerDirectory()->GetPlayerName(3), "");
    EXPECT_TRUE(HostTakes("ALD", 2));
    EXPECT_FALSE(HostTakes("EAS", 2));
    EXPECT_FALSE(HostTakes("ALD", 3));
    EXPECT_TRUE(HostTakes("EAS", kHostMachineId));

    // He moves to another country: the one he left goes to the computer.
    ASSERT_TRUE(game.SetPlayerCountry(2, Tag("EAS"), false));
    EXPECT_TRUE(game.IsAIControlled(Tag("ALD")));
    EXPECT_FALSE(HostTakes("ALD", 2));
    EXPECT_TRUE(HostTakes("EAS", 2));
    // The computer takes over his country: the control table decides.
    game.SetController(Tag("EAS"), CGameState::CONTROLLER_COMPUTER);
    EXPECT_FALSE(HostTakes("EAS", 2));
    ASSERT_TRUE(game.SetPlayerCountry(2, Tag("EAS"), false));
    EXPECT_TRUE(HostTakes("EAS", 2));
    // He leaves his country, then the game.
    ASSERT_TRUE(game.SetPlayerCountry(2, CCountryTag(), false));
    EXPECT_TRUE(game.IsAIControlled(Tag("EAS")));
    EXPECT_FALSE(HostTakes("EAS", 2));
    EXPECT_EQ(GetPlayerDirectory()->GetPlayerName(2), "Livia");
    ASSERT_TRUE(game.SetPlayerCountry(2, Tag("NOR"), false));
    EXPECT_TRUE(game.RemovePlayer(2));
    EXPECT_FALSE(HostTakes("NOR", 2));
    EXPECT_EQ(GetPlayerDirectory()->GetPlayerName(2), "");
    EXPECT_FALSE(game.RemovePlayer(2));
    EXPECT_FALSE(game.SetPlayerCountry(2, Tag("RED"), false));
    EXPECT_FALSE(game.SetPlayerCountry(-1, Tag("RED"), false));
    EXPECT_TRUE(game.IsAIControlled(Tag("RED")));

    // A country another player holds is not taken: its commands stay his.
    game.AddPlayer({"Livia", 2, CCountryTag()});
    game.AddPlayer({"Cato", 3, CCountryTag()});
    ASSERT_TRUE(game.SetPlayerCountry(2, Tag("WES"), false));
    EXPECT_FALSE(game.SetPlayerCountry(3, Tag("WES"), false));
    EXPECT_FALSE(game.FindPlayerEntry(3).country.IsValid());
    EXPECT_TRUE(HostTakes("WES", 2));
    EXPECT_FALSE(HostTakes("WES", 3));
    // Once he has left it, it is free.
    ASSERT_TRUE(game.SetPlayerCountry(2, CCountryTag(), false));
    ASSERT_TRUE(game.SetPlayerCountry(3, Tag("WES"), false));
    EXPECT_FALSE(game.IsAIControlled(Tag("WES")));
    EXPECT_TRUE(HostTakes("WES", 3));
    EXPECT_FALSE(HostTakes("WES", 2));

    // Nobody acts for the rebels or the pirates from another machine, even
    // holding their tags: their orders are the host's.
    for (const char* letters : {"REB", "PIR"}) {
        ASSERT_TRUE(game.SetPlayerCountry(3, Tag(letters), false));
        EXPECT_FALSE(HostTakes(letters, 3)) << letters;
        EXPECT_TRUE(HostTakes(letters, kHostMachineId)) << letters;
    }

    // Gone with the game state.
    DestroyGameState();
    EXPECT_EQ(GetPlayerDirectory(), nullptr);
}

// The maintenance levels of the countries, as one line.
std::string Levels()
{
    std::string text;
    for (const char* letters : {"ALD", "EAS"}) {
        const CCountry& country = *Tag(letters).GetCountry();
        text += std::string(letters) + " " + std::to_string(country.GetLandMaintenance().GetThousandths()) + "/" +
                std::to_string(country.GetNavalMaintenance().GetThousandths()) + " ";
    }
    return text;
}

// The joined machine of a game hosted on the port: it sets its own side up,
// joins, posts its commands, and reports its levels (and what `report` adds)
// once they have changed and a while has passed, or what went wrong.
std::string JoinedMachine(CGameState& game, int32_t port, const CGameVersion& version,
                          const std::function<void(CSession&)>& post,
                          const std::function<std::string()>& report = [] { return std::string(); })
{
    TakeSides(game, true);
    CSession client("Client", "127.0.0.1", SESSION_MODE_CLIENT, port, 1, 0, 0, version);
    client.GetTransport().SetServiceTimeout(1);
    jointest::SetJoinWaits(client);
    if (!client.Connect(0) || client.GetState() != SESSION_STATE_GAME_STATE_RECEIVED)
        return "not admitted";
    client.Synchronise();
    if (client.GetLocalPlayer() != 2)
        return "machine " + std::to_string(client.GetLocalPlayer());
    const std::string before = Levels();
    post(client);
    const auto end = std::chrono::steady_clock::now() + jointest::JOIN_LIMIT;
    while (Levels() == before && std::chrono::steady_clock::now() < end) {
        client.ExecuteCommands();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int turn = 0; turn < 50; ++turn) {
        client.ExecuteCommands();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return Levels() + report();
}

// Hosts the game on a free port of the loopback address while the joined
// machine (JoinedMachine) plays in a child process; the host runs on a while
// after the child has ended.
SChildProcessRun HostWithJoinedMachine(CGameState& game, const std::function<void(CSession&)>& post,
                                       const std::function<std::string()>& report = [] { return std::string(); })
{
    const CGameVersion version("Tarn 1.0");
    CSession host("Host", "127.0.0.1", SESSION_MODE_HOST, 0, 4, 0, 0, version);
    host.GetTransport().SetServiceTimeout(1);
    const int32_t port = host.GetPort();
    if (port == 0) {
        ADD_FAILURE() << "the host holds no port";
        return {};
    }
    // The host's side; the joined machine sets its own up over what it
    // inherits.
    TakeSides(game, false);
    const SChildProcessRun run = RunChildProcess([&] { return JoinedMachine(game, port, version, post, report); },
                                                 [&] { host.ExecuteCommands(); }, jointest::CHILD_LIMIT);
    for (int turn = 0; turn < 20; ++turn)
        host.ExecuteCommands();
    return run;
}

// Both machines set the game up alike: the host's player plays EAS, the
// joined machine's (machine 2) plays ALD. The joined machine posts a
// command for ALD and one for EAS; the host numbers the first only, and
// both machines execute it.
TEST_F(PlayersTest, AJoinedMachineActsForItsOwnCountryAndNoOtherAcrossTwoProcesses)
{
    CGameState& game = *GetGameState();
    StartTwoPlayerGame(game);
    ASSERT_NE(GetPlayerDirectory(), nullptr);
    const std::string expected = "ALD 250/500 EAS 1000/1000 ";

    // The forged command goes first, so that when the own one is back the
    // host has already dealt with it.
    const SChildProcessRun run = HostWithJoinedMachine(game, [](CSession& client) {
        client.PostCommand(std::make_unique<CChangeMaintenanceCommand>(Tag("EAS"), Fixed(0), Fixed(0)));
        client.PostCommand(std::make_unique<CChangeMaintenanceCommand>(Tag("ALD"), Fixed(250), Fixed(500)));
    });
    ASSERT_TRUE(run.ended) << "the joined machine did not end";
    ASSERT_TRUE(run.succeeded);
    EXPECT_EQ(run.report, expected);
    EXPECT_EQ(Levels(), expected);
    EXPECT_TRUE(Logged("Refused command 696 from machine 2: the sender does not play that country"));
}

// The game has begun; the joined machine (ALD's) names itself the player of
// EAS, the host's country, then sends EAS's maintenance and its own. Both
// machines refuse the seat alike, the host drops EAS's command, and only
// ALD's own is carried out.
TEST_F(PlayersTest, AJoinedMachineTakesNoOtherCountryOnceTheGameHasBegunAcrossTwoProcesses)
{
    InstallControlCommandTypes();
    RegisterAllCommands();
    CGameState& game = *GetGameState();
    StartTwoPlayerGame(game);
    CStartGameCommand().Execute();
    const std::string expected = "ALD 250/500 EAS 1000/1000 ";
    const auto seating = [&game] {
        return game.FindPlayerEntry(1).country.GetLetters() + " " + game.FindPlayerEntry(2).country.GetLetters();
    };

    const SChildProcessRun run = HostWithJoinedMachine(
        game,
        [](CSession& client) {
            client.PostCommand(std::make_unique<CSetControllerCommand>(Tag("EAS"), Tag("ALD"), 2));
            client.PostCommand(std::make_unique<CChangeMaintenanceCommand>(Tag("EAS"), Fixed(0), Fixed(0)));
            client.PostCommand(std::make_unique<CChangeMaintenanceCommand>(Tag("ALD"), Fixed(250), Fixed(500)));
        },
        seating);
    ASSERT_TRUE(run.ended) << "the joined machine did not end";
    ASSERT_TRUE(run.succeeded);
    EXPECT_EQ(run.report, expected + "EAS ALD");
    EXPECT_EQ(Levels(), expected);
    EXPECT_EQ(seating(), "EAS ALD");
    EXPECT_FALSE(game.IsAIControlled(Tag("EAS")));
    EXPECT_TRUE(Logged("set_controller refused: machine 2 may not take EAS: Scipio plays EAS"));
    EXPECT_TRUE(Logged("Refused command 696 from machine 2: the sender does not play that country"));
}

// The rebels' order to an army: a move order for a unit of "REB", which no
// player plays, serialised with its country.
class CRebelMoveOrder final : public CCommand, public CCountryActor
{
public:
    CRebelMoveOrder() : CCommand(KEYWORD_MOVE_ORDER, false) {}
    std::string GetActingCountry() const override { return "REB"; }
    void Execute() override { ++s_executed; }
    bool KeepsCopy() const override { return false; }
    std::unique_ptr<CCommand> Clone(const std::string&) const override
    {
        return std::make_unique<CRebelMoveOrder>();
    }
    bool IsValid() const override { return true; }
    static inline int32_t s_executed = 0;
};

// A screen that hands the game state its session.
class CSessionIdler final : public IGameIdler
{
public:
    explicit CSessionIdler(CSession& session) : m_session(session) {}
    CSession* GetSession() override { return &m_session; }
    void AddInfoPopup(const std::string&, const std::string&, const std::string&) override {}

private:
    CSession& m_session;
};

// Every machine runs the days, but only the host's days count: a joined
// machine's clock posts none, and the host refuses a daily tick or a rebel
// order that a joined machine sends. The host's own day reaches both.
TEST_F(PlayersTest, OnlyTheHostsDaysAndRebelOrdersCountAcrossTwoProcesses)
{
    RegisterCommandPrototype(std::make_unique<CRebelMoveOrder>());
    CRebelMoveOrder::s_executed = 0;
    CGameState& game = *GetGameState();
    StartTwoPlayerGame(game);
    const CDate start = game.GetDate();
    const std::string before = Levels();

    const CGameVersion version("Tarn 1.0");
    CSession host("Host", "127.0.0.1", SESSION_MODE_HOST, 0, 4, 0, 0, version);
    host.GetTransport().SetServiceTimeout(1);
    const int32_t port = host.GetPort();
    ASSERT_NE(port, 0);

    // The joined machine: its clock runs a due day, it sends a day and a
    // rebel order of its own, then its own country's order, which comes
    // back once the host has dealt with the others; then it waits for the
    // host's day and reports the date.
    const auto joinedMachine = [&]() -> std::string {
        std::string report;
        TakeSides(game, true);
        CSession client("Client", "127.0.0.1", SESSION_MODE_CLIENT, port, 1, 0, 0, version);
        client.GetTransport().SetServiceTimeout(1);
        jointest::SetJoinWaits(client);
        CSessionIdler idler(client);
        game.SetIdler(&idler);
        if (!client.Connect(0) || client.GetState() != SESSION_STATE_GAME_STATE_RECEIVED) {
            report = "not admitted";
        } else {
            client.Synchronise();
            client.SetStarted(true);
            game.UpdateGameClock(6.0f);
            const float held = game.GetClockAccumulator();
            client.PostCommand(std::make_unique<CDailyTickCommand>(game.GetRandomSeedCopy(),
                                                                   game.GetRandomCountCopy()));
            client.PostCommand(std::make_unique<CRebelMoveOrder>());
            client.PostCommand(std::make_unique<CChangeMaintenanceCommand>(Tag("ALD"), Fixed(250), Fixed(500)));
            const auto end = std::chrono::steady_clock::now() + jointest::JOIN_LIMIT;
            while ((Levels() == before || game.GetDate() == start) && std::chrono::steady_clock::now() < end) {
                client.ExecuteCommands();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            report = Levels() + game.GetDate().ToString() + " rebels " + std::to_string(CRebelMoveOrder::s_executed) +
                     " clock " + std::to_string(held);
        }
        game.SetIdler(nullptr);
        return report;
    };

    // The host: once the joined machine's order has come back, its own clock
    // posts the next day. (The joined machine sets its own side up over what
    // it inherits.)
    TakeSides(game, false);
    CSessionIdler idler(host);
    game.SetIdler(&idler);
    host.SetStarted(true);
    bool dayPosted = false;
    const auto hostTurn = [&] {
        host.ExecuteCommands();
        if (!dayPosted && Levels() != before) {
            game.UpdateGameClock(6.0f);
            dayPosted = true;
        }
    };
    const SChildProcessRun run = RunChildProcess(joinedMachine, hostTurn, jointest::CHILD_LIMIT);
    game.SetIdler(nullptr);
    ASSERT_TRUE(run.ended) << "the joined machine did not end";
    ASSERT_TRUE(run.succeeded);
    const std::string& reported = run.report;
    const CDate next = CDate::FromHours(start.GetHours() + CDate::kHoursPerDay);
    // One day, the host's: the joined machine's clock dropped its due day.
    EXPECT_EQ(reported, "ALD 250/500 EAS 1000/1000 " + next.ToString() + " rebels 0 clock 0.000000");
    EXPECT_EQ(game.GetDate(), next);
    EXPECT_EQ(CRebelMoveOrder::s_executed, 0);
    int32_t refusedTicks = 0;
    int32_t refusedRebels = 0;
    for (const auto& [channel, text] : m_log->lines) {
        refusedTicks += text.find("Refused command 643 from machine 2: only the host may post it") != std::string::npos;
        refusedRebels += text.find("Refused command 615 from machine 2: the sender does not play that country") !=
                         std::string::npos;
    }
    EXPECT_EQ(refusedTicks, 1);
    EXPECT_EQ(refusedRebels, 1);
}

// The set-up's commands come from the host alone: a joined machine that
// posts them (a start, a seed, a date, a bookmark, a reset, a difficulty) is
// refused at the host, where nothing changes; its own country's command,
// sent last, still comes back.
TEST_F(PlayersTest, AJoinedMachinesSetUpCommandsAreDroppedAtTheHost)
{
    InstallControlCommandTypes();
    InstallBookmarkCommandTypes();
    RegisterAllCommands();
    CGameState& game = *GetGameState();
    StartTwoPlayerGame(game);
    const CDate start = game.GetDate();
    const int32_t difficulty = game.GetDifficulty();
    const std::string before = Levels();

    const CGameVersion version("Tarn 1.0");
    CSession host("Host", "127.0.0.1", SESSION_MODE_HOST, 0, 4, 0, 0, version);
    host.GetTransport().SetServiceTimeout(1);
    const int32_t port = host.GetPort();
    ASSERT_NE(port, 0);

    const auto joinedMachine = [&]() -> std::string {
        TakeSides(game, true);
        CSession client("Client", "127.0.0.1", SESSION_MODE_CLIENT, port, 1, 0, 0, version);
        client.GetTransport().SetServiceTimeout(1);
        jointest::SetJoinWaits(client);
        CSessionIdler idler(client);
        game.SetIdler(&idler);
        std::string report = "not admitted";
        if (client.Connect(0) && client.GetState() == SESSION_STATE_GAME_STATE_RECEIVED) {
            client.Synchronise();
            CBookmark bookmark;
            client.PostCommand(std::make_unique<CStartGameCommand>());
            client.PostCommand(std::make_unique<CSetRandomCommand>(99, 0));
            client.PostCommand(std::make_unique<CSetHistoricalDateCommand>(
                CDate::FromHours(start.GetHours() + 10 * 8760)));
            client.PostCommand(std::make_unique<CSelectBookmarkCommand>(bookmark));
            client.PostCommand(std::make_unique<CResetGameCommand>(true));
            client.PostCommand(std::make_unique<CSetDifficultyCommand>(difficulty == 4 ? 0 : 4));
            client.PostCommand(std::make_unique<CChangeMaintenanceCommand>(Tag("ALD"), Fixed(250), Fixed(500)));
            const auto end = std::chrono::steady_clock::now() + jointest::JOIN_LIMIT;
            while (Levels() == before && std::chrono::steady_clock::now() < end) {
                client.ExecuteCommands();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            report = Levels() + game.GetDate().ToString();
        }
        game.SetIdler(nullptr);
        return report;
    };

    // The host counts what reaches its screen.
    class CCountingIdler final : public IGameIdler
    {
    public:
        explicit CCountingIdler(CSession& session) : m_session(session) {}
        CSession* GetSession() override { return &m_session; }
        void AddInfoPopup(const std::string&, const std::string&, const std::string&) override {}
        void StartGame() override { ++calls; }
        void SelectBookmark(const CBookmark&) override { ++calls; }
        void OnHistoricalDateSet() override { ++calls; }
        void OnRevertSave(bool) override { ++calls; }
        int32_t calls = 0;

    private:
        CSession& m_session;
    };
    TakeSides(game, false);
    CCountingIdler idler(host);
    game.SetIdler(&idler);
    const int32_t seed = GetSystem()->GetRandomSeed();
    const SChildProcessRun run = RunChildProcess(joinedMachine, [&] { host.ExecuteCommands(); },
                                                 jointest::CHILD_LIMIT);
    game.SetIdler(nullptr);
    ASSERT_TRUE(run.ended) << "the joined machine did not end";
    ASSERT_TRUE(run.succeeded);
    EXPECT_EQ(run.report, "ALD 250/500 EAS 1000/1000 " + start.ToString());
    EXPECT_EQ(idler.calls, 0);
    EXPECT_EQ(game.GetDate(), start);
    EXPECT_EQ(game.GetDifficulty(), difficulty);
    EXPECT_EQ(GetSystem()->GetRandomSeed(), seed);
    for (const int32_t type : {KEYWORD_STARTGAME, KEYWORD_SETRANDOM, KEYWORD_SETHISTORICALDATE,
                               KEYWORD_SELECTBOOKMARK, KEYWORD_RESETGAME, KEYWORD_SETDIFFICULTY}) {
        const std::string refusal =
            "Refused command " + std::to_string(type) + " from machine 2: only the host may post it";
        const bool logged = std::any_of(m_log->lines.begin(), m_log->lines.end(), [&refusal](const auto& line) {
            return line.second.find(refusal) != std::string::npos;
        });
        EXPECT_TRUE(logged) << refusal;
    }
}
} // namespace
