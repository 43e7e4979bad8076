// The multiplayer panel on the sample world, driven through its buttons:
// the game-info records it builds, the naming window's confirm button after
// "host" and after "join_direct", the address kept as the last host, and
// joins of a host on the loopback address, which runs in a forked child (a
// session of its own, serviced while this process blocks in the join): the
// set-up after a join, "BAD_VERSION", "NAME_TAKEN" with the host refusing a
// forged "addplayer" of a name it seats, "GAME_NOT_FOUND" without a host;
// and the scan, which lists the host's game once and drops it when the host
// goes. The sessions use a port of the test's instead of the game port. The
// connection log's window is compared with its stored picture.

#include "engine/platform/tests/childprocess.h"

#include "engine/graphics/tests/screenshot.h"
#include "engine/gui/checkbox.h"
#include "engine/gui/editfield.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/listbox.h"
#include "engine/gui/textbox.h"
#include "engine/platform/compression.h"
#include "engine/platform/discfile.h"
#include "engine/session/largefile.h"
#include "engine/session/lanfinder.h"
#include "engine/session/tcpclient.h"
#include "engine/session/tcplargefile.h"
#include "engine/session/tcpserver.h"
#include "engine/session/transfercommands.h"
#include "engine/session/session.h"
#include "engine/session/setrandomcommand.h"
#include "engine/session/tests/freeport.h"
#include "engine/session/tests/joinwaits.h"
#include "engine/session/transport.h"
#include "game/interface/frontend/frontend.h"
#include "game/interface/frontend/gamesetup.h"
#include "game/interface/frontend/frontendview.h"
#include "game/interface/frontend/multiplayerpanel.h"
#include "game/interface/frontend/savetransfer.h"
#include "game/interface/frontend/tests/ingamescreentest.h"
#include "game/state/controlcommands.h"
#include "game/state/gameidler.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <thread>

namespace
{
using ingametest::InGameScreenTest;

// The port of the test's host: one the system gives the test, never the
// game port, which a game on the machine may hold, nor another test's, since
// the tests of this program run side by side in processes of their own.
// Chosen in the test's process, kept for its forked host.
int32_t TestPort()
{
    static std::string chosenFor;
    static int32_t port = 0;
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    if (chosenFor != name) {
        chosenFor = name;
        port = porttest::FreeUdpPort();
    }
    return port;
}

class CSteppedFrontEnd final : public CFrontEnd
{
public:
    explicit CSteppedFrontEnd(CTarnApplication& application)
        : CFrontEnd(*application.GetGraphics(), *application.GetGuiManager(), application), m_application(application)
    {
    }
    void Update() override
    {
        CFrontEnd::Update();
        m_application.GetMessageQueue().PostQuitMessage(0);
    }
    // The main loop's end leaves the front end entered for the test; the
    // destructor leaves it.
    void Leave() override
    {
        if (!holdLeave)
            CFrontEnd::Leave();
    }
    bool holdLeave = true;

protected:
    void WaitFor(std::chrono::steady_clock::duration) override {}

private:
    CTarnApplication& m_application;
};

void Click(CFixedWindow* window, const std::string& name)
{
    ASSERT_NE(window, nullptr) << name;
    CButton* button = window->GetButton(name);
    ASSERT_NE(button, nullptr) << name;
    button->GetListeners().NotifyClick();
}

class MultiplayerTest : public InGameScreenTest
{
protected:
    void SetUp() override
    {
        SetLanScanPrefix("127.0.0.");
        InGameScreenTest::SetUp();
        auto frontEnd = std::make_unique<CSteppedFrontEnd>(*m_application);
        m_frontEnd = frontEnd.get();
        m_application->SetIdler(std::move(frontEnd));
        // One pass of the main loop enters the front end.
        m_application->Run();
        Panel().SetPort(TestPort());
        // A joining session waits for the child's host as long as the test.
        Panel().SetSessionHook([](CSession& session) {
            if (session.IsHost())
                return;
            SClientWaits waits = jointest::JoinWaits();
            waits.probeWindowMs = waits.connectWindowMs;
            static_cast<CClientTransport&>(session.GetTransport()).SetWaits(std::move(waits));
        });
        m_frontEnd->ShowPanel(CFrontEnd::PANEL_MULTIPLAYER);
    }
    void TearDown() override
    {
        if (m_frontEnd != nullptr)
            m_frontEnd->holdLeave = false;
        m_frontEnd = nullptr;
        SetLanScanPrefix("");
        SetFrontEndGameMode(FRONT_END_SINGLE_PLAYER);
        InGameScreenTest::TearDown();
    }

    CMultiplayerPanel& Panel() const
    {
        return dynamic_cast<CMultiplayerPanel&>(*m_frontEnd->GetPanel(CFrontEnd::PANEL_MULTIPLAYER));
    }
    CFixedWindow* Menu() const { return Panel().GetMenu(); }
    CFixedWindow* Naming() const { return Panel().GetNamingWindow(); }
    void Type(CFixedWindow* window, const char* box, const std::string& text)
    {
        ASSERT_NE(window, nullptr);
        CEditField* edit = window->GetEditBox(box);
        ASSERT_NE(edit, nullptr) << box;
        edit->SetText(text);
    }
    // The lines of the connection log.
    std::vector<std::string> LogLines() const
    {
        std::vector<std::string> lines;
        CListBox* log = Panel().GetConnectMenu()->GetListBox("info_list");
        for (CListEntry* row : log->GetRows())
            lines.push_back(row->GetWindow()->GetTextBox("text")->GetText());
        return lines;
    }
    static std::string Text(const char* key) { return GetText({"test", 0}, key).GetString(GetSettings().GetTextFormat()); }
    std::string SessionName() const { return m_frontEnd->GetSession()->GetName(); }
    // The player's name, then a join of the address.
    void JoinByAddress(const std::string& player, const std::string& address)
    {
        Type(Menu(), "playername", player);
        Click(Menu(), "join_direct");
        Type(Naming(), "edit", address);
        Click(Naming(), "ok_host_button");
    }

    // This process hosts "Test" as "Alda" through the panel: the hosted
    // session, serviced without waiting, and the set-up (null when missing).
    std::pair<CSession*, CGameSetup*> HostAsAlda()
    {
        Type(Menu(), "playername", "Alda");
        Click(Menu(), "host");
        Type(Naming(), "edit", "Test");
        Click(Naming(), "ok_host_button");
        CSession* hosted = m_frontEnd->GetSession();
        if (hosted != nullptr) {
            hosted->GetTransport().SetServiceTimeout(1);
            hosted->ExecuteCommands();
        }
        return {hosted, dynamic_cast<CGameSetup*>(m_frontEnd->GetPanel(CFrontEnd::PANEL_GAME_SETUP))};
    }

    CSteppedFrontEnd* m_frontEnd = nullptr;
};

// A one-way signal between the test's two processes: a pipe made before
// the fork, raised by one side and awaited by the other within a bound, so
// that neither side guesses how long the other takes under load.
class CProcessSignal
{
public:
    CProcessSignal() : m_made(pipe(m_ends) == 0) {}
    ~CProcessSignal()
    {
        if (m_made) {
            close(m_ends[0]);
            close(m_ends[1]);
        }
    }
    CProcessSignal(const CProcessSignal&) = delete;
    CProcessSignal& operator=(const CProcessSignal&) = delete;

    void Raise()
    {
        const char byte = 1;
        if (m_made && write(m_ends[1], &byte, 1) != 1)
            m_made = false;
    }
    // Whether it is raised, waiting at most the time for it.
    bool Wait(std::chrono::milliseconds time)
    {
        pollfd ready{m_ends[0], POLLIN, 0};
        return m_made && poll(&ready, 1, static_cast<int>(time.count())) == 1;
    }
    bool IsRaised() { return Wait(std::chrono::milliseconds(0)); }

private:
    int m_ends[2] = {-1, -1};
    bool m_made;
};

// The host of a child process: a hosted game of the version with its
// player, serviced until a second player joins (when asked), the parent
// raises `stop`, or the time given is up; then it leaves the network and
// reports the players it seats. `ready` is raised once it listens, seats
// its own player and is prepared.
// `prepare` runs once the host seats its own player, `pass` on every pass
// of its service. The time given bounds the seating of its own player and,
// afresh, the service after the preparation, which under a loaded machine
// may take far longer than the service.
std::string RunHost(const CGameVersion& version, const std::string& player, std::chrono::milliseconds time,
                    bool untilSecondPlayer, CProcessSignal* ready = nullptr, CProcessSignal* stop = nullptr,
                    IGameIdler* screen = nullptr, const std::function<void(CSession&)>& prepare = {},
                    const std::function<void(CSession&)>& pass = {})
{
    GetGameState()->SetIdler(screen);
    GetGameState()->ResetControllers();
    CSession host(CMultiplayerPanel::MakeHostInfo("Test", version, TestPort()));
    host.SetOwnVersion(version);
    host.GetTransport().SetServiceTimeout(1);
    host.Connect(0);
    host.PostCommand(std::make_unique<CAddPlayerCommand>(player, host.GetLocalPlayer(), true));
    auto end = std::chrono::steady_clock::now() + time;
    // Ready once it seats its own player: a machine that joins before
    // would read a game in which that command is still on its way.
    while (GetGameState()->GetPlayers().empty() && std::chrono::steady_clock::now() < end) {
        host.ExecuteCommands();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (prepare) {
        prepare(host);
        end = std::chrono::steady_clock::now() + time;
    }
    if (ready != nullptr)
        ready->Raise();
    while (std::chrono::steady_clock::now() < end &&
           !(untilSecondPlayer && GetGameState()->GetPlayers().size() >= 2) &&
           !(stop != nullptr && stop->IsRaised())) {
        host.ExecuteCommands();
        if (pass)
            pass(host);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The last commands reach the joined machine before the host leaves.
    for (int32_t pass = 0; pass < 50; ++pass) {
        host.ExecuteCommands();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    host.Disconnect(500);
    std::string names;
    for (const CPlayerEntry& seated : GetGameState()->GetPlayers())
        names += seated.name + ";";
    return names;
}

// A machine of the child process joins the test's host as "Bert"; false
// when it cannot.
bool JoinAsBert(CSession& client)
{
    client.GetTransport().SetServiceTimeout(1);
    jointest::SetJoinWaits(client);
    if (!client.Connect(0))
        return false;
    client.Synchronise();
    client.PostCommand(std::make_unique<CAddPlayerCommand>("Bert", client.GetLocalPlayer(), true));
    return true;
}

// The longest the parent waits for the child's host to listen, and for a
// host that prepares its game first: the refused join's history of 65,536
// commands takes 20 s to build in the sanitized build on an idle machine,
// and a loaded one has taken more than twice that. Only bounds: a host
// that is ready ends the wait at once.
constexpr std::chrono::seconds HOST_START_LIMIT = jointest::JOIN_LIMIT;
constexpr std::chrono::seconds HOST_PREPARATION_LIMIT(240);

TEST(MultiplayerRecords, TheThreeGameInfoRecords)
{
    const CGameVersion version("Tarn 1.0");
    struct SCase
    {
        CGameInfo info;
        const char* hostText;
        const char* gameName;
        int32_t type;
        int32_t mode;
        bool ownVersion;
    };
    const SCase cases[] = {
        {CMultiplayerPanel::MakeHostInfo("Test", version), "localhost", "Test", 6, SESSION_MODE_HOST, true},
        {CMultiplayerPanel::MakeJoinInfo("10.0.0.2"), "10.0.0.2", "10.0.0.2", 7, SESSION_MODE_CLIENT, false},
        {CMultiplayerPanel::MakeScanInfo(version), " ", "scaning_session", 7, SESSION_MODE_CLIENT, true},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(c.info.GetSessionName(), "LobbySession") << c.gameName;
        EXPECT_EQ(c.info.GetHostText(), c.hostText) << c.gameName;
        EXPECT_EQ(c.info.GetPort(), 1638) << c.gameName;
        EXPECT_EQ(c.info.GetGameName(), c.gameName);
        EXPECT_EQ(c.info.GetAddress(), 0u) << c.gameName;
        EXPECT_EQ(c.info.GetServerType(), c.type) << c.gameName;
        EXPECT_EQ(c.info.GetMode(), c.mode) << c.gameName;
        EXPECT_EQ(c.info.GetStatus(), 1) << c.gameName;
        EXPECT_EQ(c.info.GetVersion().GetName(), c.ownVersion ? "Tarn 1.0" : "") << c.gameName;
    }
    const std::unique_ptr<CSession> initial = CMultiplayerPanel::MakeInitialSession();
    EXPECT_EQ(initial->GetName(), "InitialSession");
    EXPECT_EQ(initial->GetHostAddress(), "NoAdress");
}

TEST_F(MultiplayerTest, TheConfirmButtonHostsAfterHostAndJoinsAfterJoinDirect)
{
    EXPECT_TRUE(Menu()->IsShown());
    EXPECT_EQ(Menu()->GetButton("scan")->GetText(), Text("SCAN"));

    // "join_direct" first, then back: the naming window comes and goes.
    Click(Menu(), "join_direct");
    EXPECT_TRUE(Naming()->IsShown());
    EXPECT_FALSE(Menu()->IsShown());
    EXPECT_EQ(Naming()->GetTextBox("Title")->GetText(), Text("JOIN_IP_TITLE"));
    EXPECT_EQ(Naming()->GetButton("ok_host_button")->GetText(), Text("JOIN_BUTTON"));
    Click(Naming(), "back_button");
    EXPECT_FALSE(Naming()->IsShown());
    EXPECT_TRUE(Menu()->IsShown());

    // "host" rebinds the same button: it hosts.
    GetSettings().SetDifficulty(DIFFICULTY_HARD);
    Type(Menu(), "playername", "Alda");
    Click(Menu(), "host");
    EXPECT_EQ(Naming()->GetTextBox("Title")->GetText(), Text("HOST_TITLE"));
    EXPECT_EQ(Naming()->GetButton("ok_host_button")->GetText(), Text("HOST_BUTTON"));
    Type(Naming(), "edit", "Test");
    Click(Naming(), "ok_host_button");
    EXPECT_EQ(GetFrontEndGameMode(), FRONT_END_MULTIPLAYER);
    EXPECT_EQ(m_frontEnd->GetCurrentPanel(), CFrontEnd::PANEL_GAME_SETUP);
    EXPECT_FALSE(Naming()->IsShown());
    CSession* hosted = m_frontEnd->GetSession();
    ASSERT_NE(hosted, nullptr);
    EXPECT_EQ(hosted->GetName(), "LobbySession");
    EXPECT_TRUE(hosted->IsHost());
    EXPECT_EQ(hosted->GetAnnouncedServerType(), CMultiplayerPanel::HOSTED_GAME);
    EXPECT_EQ(m_frontEnd->GetLaunchInfo().name, "Alda");
    EXPECT_TRUE(m_frontEnd->GetLaunchInfo().host);
    EXPECT_EQ(m_frontEnd->GetLaunchInfo().gameInfo.GetGameName(), "Test");
    // The host's player joins through the session.
    hosted->ExecuteCommands();
    ASSERT_EQ(GetGameState()->GetPlayers().size(), 1u);
    EXPECT_EQ(GetGameState()->GetPlayers()[0].name, "Alda");
    // The host's connection keeps the name for the next visit and gives
    // every machine the host's difficulty.
    EXPECT_EQ(GetSettings().GetLastPlayer(), "Alda");
    EXPECT_EQ(GetGameState()->GetDifficulty(), DIFFICULTY_HARD);
    GetSettings().SetDifficulty(DIFFICULTY_NORMAL);
    // The host's chat, beside the map, opens with his own arrival, not with
    // the notice of a machine that joined another's game.
    CFixedWindow* chat = m_frontEnd->GetMainWindow()->GetWindow("lobby")->GetWindow("chat");
    ASSERT_NE(chat, nullptr);
    EXPECT_TRUE(chat->IsShown());
    const auto* hostSetup = dynamic_cast<CGameSetup*>(m_frontEnd->GetPanel(CFrontEnd::PANEL_GAME_SETUP));
    ASSERT_NE(hostSetup, nullptr);
    const std::vector<std::string> hostRows = hostSetup->GetChatRows();
    EXPECT_EQ(std::count(hostRows.begin(), hostRows.end(), CGameSetup::LocalText("CONNECTED")), 0);
    ASSERT_FALSE(hostRows.empty());
    EXPECT_NE(hostRows.front().find("Alda"), std::string::npos) << hostRows.front();
    ExpectScreenshot(ReadInterfaceOverBlack(true), 1024, {708, 360, 300, 256}, "frontend_setup_chat", 8, 40);

    // Back in the panel, the hosted name is offered again at "host"; after
    // "join_direct" the button joins.
    m_frontEnd->ShowPanel(CFrontEnd::PANEL_MULTIPLAYER);
    Click(Menu(), "host");
    EXPECT_EQ(Naming()->GetEditBox("edit")->GetText(), "Test");
    EXPECT_FALSE(Naming()->GetEditBox("edit")->IsOffered());
    Click(Naming(), "back_button");
    Panel().SetPort(porttest::FreeUdpPort());
    Panel().SetSessionHook(nullptr);
    JoinByAddress("Bert", " 127.0.0.1\t");
    EXPECT_EQ(GetFrontEndGameMode(), FRONT_END_CLIENT);
    EXPECT_FALSE(m_frontEnd->GetLaunchInfo().host);
    EXPECT_EQ(m_frontEnd->GetLaunchInfo().gameInfo.GetHostText(), "127.0.0.1");
    // Nobody hosts at that port: the game is not found, the join fails back
    // to the initial session, and the address stays for the next join.
    EXPECT_EQ(LogLines(), (std::vector<std::string>{Text("CONNECTING"), Text("GAME_NOT_FOUND")}));
    EXPECT_TRUE(Panel().GetConnectMenu()->IsShown());
    EXPECT_EQ(SessionName(), "InitialSession");
    EXPECT_EQ(GetSettings().GetLastHost(), "127.0.0.1");
    // What the player sees: the two lines in the log's window.
    ExpectScreenshot(ReadInterfaceOverBlack(true), 1024, {312, 200, 400, 300}, "frontend_connection_log", 8, 40);
    Click(Panel().GetConnectMenu(), "back");
    EXPECT_TRUE(Menu()->IsShown());
    Click(Menu(), "join_direct");
    EXPECT_EQ(Naming()->GetEditBox("edit")->GetText(), "127.0.0.1");
    // Offered: an address typed replaces it, as in an address bar.
    EXPECT_TRUE(Naming()->GetEditBox("edit")->IsOffered());
}

TEST_F(MultiplayerTest, JoiningAHostOnTheLoopbackAddress)
{
    const CGameVersion ours = m_application->GetGameVersion();
    CGameVersion other("Tarn 0.9");
    struct SCase
    {
        const char* title;
        CGameVersion hostVersion;
        const char* player;
        // The log after "CONNECTING"; empty: the set-up shows.
        const char* failure;
        // What the host seats at the end.
        const char* seated;
        std::function<void(CSession&)> prepare;
        std::function<void(CSession&)> pass;
    };
    // A host that bans the machines that join (a first machine of this
    // address comes before the panel's), and one whose game has grown past
    // what a joining machine could replay, which refuses every join.
    const std::function<void(CSession&)> fillHistory = [](CSession& host) {
        for (size_t batch = 0; batch * 8192 <= CSession::kMaxKeptCommands; ++batch) {
            for (int32_t i = 0; i < 8192; ++i)
                host.PostCommand(std::make_unique<CSetRandomCommand>(i, 0));
            host.ExecuteCommands();
        }
    };
    // The host tells the test once it has banned a machine.
    CProcessSignal banned;
    const std::function<void(CSession&)> banJoiners = [&banned](CSession& host) {
        for (const int32_t machine : host.GetMachines())
            if (machine != host.GetLocalPlayer() && host.GetMachineAddress(machine) != -1 &&
                !host.IsBanned(static_cast<uint32_t>(host.GetMachineAddress(machine)))) {
                host.BanMachine(machine);
                banned.Raise();
            }
    };
    const SCase cases[] = {
        {"a join", ours, "Bert", nullptr, "Alda;Bert;", {}, {}},
        {"another version", other, "Bert", "BAD_VERSION", "Alda;", {}, {}},
        {"a name the host seats", ours, "Alda", "NAME_TAKEN", "Alda;", {}, {}},
        {"a banned address", ours, "Bert", "BANNED", "Alda;", {}, banJoiners},
        {"a refused join", ours, "Bert", "CONNECTION_FAILED", "Alda;", fillHistory, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.title);
        m_frontEnd->ShowPanel(CFrontEnd::PANEL_MULTIPLAYER);
        Click(Panel().GetConnectMenu(), "back");
        const size_t before = LogLines().size();
        bool joined = false;
        CProcessSignal ready;
        CProcessSignal stop;
        const auto join = [&] {
            if (!joined) {
                joined = true;
                ASSERT_TRUE(ready.Wait(c.prepare ? HOST_START_LIMIT + HOST_PREPARATION_LIMIT : HOST_START_LIMIT))
                    << "the child's host never listened";
                if (c.pass) {
                    // A first machine of this address, which the host bans.
                    CSession first("Client", "127.0.0.1", SESSION_MODE_CLIENT, TestPort(), 1, 0, 0, ours);
                    first.GetTransport().SetServiceTimeout(1);
                    jointest::SetJoinWaits(first);
                    ASSERT_TRUE(first.Connect(0));
                    const auto end = std::chrono::steady_clock::now() + jointest::JOIN_LIMIT;
                    while (!banned.IsRaised() && std::chrono::steady_clock::now() < end) {
                        first.ExecuteCommands();
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    }
                    ASSERT_TRUE(banned.IsRaised()) << "the host banned nobody";
                    first.Disconnect(500);
                }
                JoinByAddress(c.player, "127.0.0.1");
                return;
            }
            if (CSession* session = m_frontEnd->GetSession())
                session->ExecuteCommands();
            // A refused join has its answer once the log shows it: the host
            // may go.
            if (c.failure != nullptr && LogLines().size() >= before + 2)
                stop.Raise();
        };
        const SChildProcessRun run = RunChildProcess(
            // A join ends the host at once, a refusal once the log shows it;
            // the time is only a bound.
            [&] {
                return RunHost(c.hostVersion, "Alda", jointest::JOIN_LIMIT, c.failure == nullptr, &ready, &stop,
                               nullptr, c.prepare, c.pass);
            },
            join, jointest::CHILD_LIMIT + (c.prepare ? HOST_PREPARATION_LIMIT : std::chrono::seconds(0)));
        ASSERT_TRUE(run.ended);
        ASSERT_TRUE(run.succeeded);
        EXPECT_EQ(run.report, c.seated);
        std::vector<std::string> expected = {Text("CONNECTING")};
        if (c.failure != nullptr)
            expected.push_back(Text(c.failure));
        const std::vector<std::string> lines = LogLines();
        EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end()), expected);
        if (c.failure == nullptr) {
            EXPECT_EQ(m_frontEnd->GetCurrentPanel(), CFrontEnd::PANEL_GAME_SETUP);
            EXPECT_EQ(SessionName(), "LobbySession");
            continue;
        }
        EXPECT_EQ(m_frontEnd->GetCurrentPanel(), CFrontEnd::PANEL_MULTIPLAYER);
        EXPECT_TRUE(Panel().GetConnectMenu()->IsShown());
        // The log's "back": the menu, no players, the initial session.
        Click(Panel().GetConnectMenu(), "back");
        EXPECT_TRUE(Menu()->IsShown());
        EXPECT_TRUE(GetGameState()->GetPlayers().empty());
        EXPECT_EQ(SessionName(), "InitialSession");
    }
}

TEST_F(MultiplayerTest, TheHostRefusesAForgedNameItSeats)
{
    // A machine that skips the panel's check and asks the host to seat the
    // host's own player's name, then a name of its own.
    const CGameVersion version = m_application->GetGameVersion();
    bool sent = false;
    std::unique_ptr<CSession> client;
    CProcessSignal ready;
    const auto forge = [&] {
        if (!sent) {
            sent = true;
            ASSERT_TRUE(ready.Wait(HOST_START_LIMIT)) << "the child's host never listened";
            client = std::make_unique<CSession>("Client", "127.0.0.1", SESSION_MODE_CLIENT, TestPort(), 1, 0, 0,
                                                version);
            client->GetTransport().SetServiceTimeout(1);
            jointest::SetJoinWaits(*client);
            ASSERT_TRUE(client->Connect(0));
            client->Synchronise();
            client->PostCommand(std::make_unique<CAddPlayerCommand>("Alda", client->GetLocalPlayer(), true));
            client->PostCommand(std::make_unique<CAddPlayerCommand>("Bert", client->GetLocalPlayer(), true));
        } else if (client != nullptr) {
            client->ExecuteCommands();
        }
    };
    const SChildProcessRun run = RunChildProcess(
        [&] { return RunHost(version, "Alda", jointest::JOIN_LIMIT, true, &ready); }, forge, jointest::CHILD_LIMIT);
    ASSERT_TRUE(run.ended);
    ASSERT_TRUE(run.succeeded);
    EXPECT_EQ(run.report, "Alda;Bert;");
}

TEST_F(MultiplayerTest, TheHostListsThePlayersAndBansOne)
{
    // This process hosts through the panel; a machine of a child process
    // joins as "Bert", is banned, and tries to join again.
    const CGameVersion version = m_application->GetGameVersion();
    const std::pair<CSession*, CGameSetup*> hosting = HostAsAlda();
    CSession* hosted = hosting.first;
    CGameSetup* setup = hosting.second;
    ASSERT_NE(hosted, nullptr);
    ASSERT_NE(setup, nullptr);
    // The transfer's share a row shows: truncated, yellow until finished.
    const struct
    {
        double progress;
        bool finished;
        const char* value;
    } shares[] = {{0.456, false, "45"}, {1.0, true, "100"}, {0.0, false, "0"}, {-1.0, false, "0"}};
    for (const auto& share : shares) {
        CInternationalizedText text = GetText({"test", 0}, "SAVE_PROG");
        text.AddVariable("VALUE", std::stoi(share.value));
        EXPECT_EQ(CSetupPlayerEntry::ProgressText(share.progress, share.finished),
                  std::string(share.finished ? "\xA7G" : "\xA7Y") + text.GetString(GetSettings().GetTextFormat()) +
                      "\xA7W")
            << share.progress;
    }
    // The host's own row: no kick or ban.
    ASSERT_EQ(setup->GetPlayerRows()->GetRows().size(), 1u);
    auto* own = dynamic_cast<CSetupPlayerEntry*>(setup->GetPlayerRows()->GetRows()[0]);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetPlayerName(), "Alda");
    EXPECT_EQ(own->GetKickButton(), nullptr);
    EXPECT_EQ(own->GetBanButton(), nullptr);

    bool banned = false;
    bool rowGone = false;
    const auto host = [&] {
        hosted->ExecuteCommands();
        const std::vector<CListEntry*>& rows = setup->GetPlayerRows()->GetRows();
        if (!banned && rows.size() == 2) {
            auto* bert = dynamic_cast<CSetupPlayerEntry*>(rows[1]);
            ASSERT_NE(bert, nullptr);
            EXPECT_EQ(bert->GetPlayerName(), "Bert");
            EXPECT_NE(bert->GetKickButton(), nullptr);
            ASSERT_NE(bert->GetBanButton(), nullptr);
            banned = true;
            bert->GetBanButton()->GetListeners().NotifyClick();
        }
        if (banned && !rowGone && rows.size() == 1)
            rowGone = true;
    };
    const SChildProcessRun run = RunChildProcess(
        [&] {
            CSession client("Client", "127.0.0.1", SESSION_MODE_CLIENT, TestPort(), 1, 0, 0, version);
            if (!JoinAsBert(client))
                return std::string("no join");
            const auto end = std::chrono::steady_clock::now() + jointest::JOIN_LIMIT;
            while (client.GetState() != SESSION_STATE_KICKED && std::chrono::steady_clock::now() < end) {
                client.ExecuteCommands();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            std::string report = client.GetState() == SESSION_STATE_KICKED ? "sent away;" : "stayed;";
            client.Disconnect(500);
            CSession again("Client", "127.0.0.1", SESSION_MODE_CLIENT, TestPort(), 1, 0, 0, version);
            again.GetTransport().SetServiceTimeout(1);
            jointest::SetJoinWaits(again);
            again.Connect(0);
            report += again.GetState() == SESSION_STATE_BANNED ? "refused" : "admitted";
            return report;
        },
        host, jointest::CHILD_LIMIT);
    ASSERT_TRUE(run.ended);
    ASSERT_TRUE(run.succeeded);
    EXPECT_EQ(run.report, "sent away;refused");
    EXPECT_TRUE(rowGone);
    // The seat is gone on the host, and every machine that stays read why.
    for (int32_t pass = 0; pass < 20; ++pass)
        hosted->ExecuteCommands();
    ASSERT_EQ(GetGameState()->GetPlayers().size(), 1u);
    EXPECT_EQ(GetGameState()->GetPlayers()[0].name, "Alda");
    // Bert's arrival, his departure and why, in that order.
    std::string chat;
    for (const std::string& row : setup->GetChatRows())
        chat += row.rfind("\xA7W", 0) == 0 ? row.substr(2) : row;
    std::erase(chat, ' ');
    size_t from = 0;
    for (const char* key : {"PLR_CONNECT", "PLR_DISC", "PLAYER_BANNED"}) {
        CInternationalizedText text = GetText({"test", 0}, key);
        text.AddVariable("NAME", "Bert");
        std::string line = text.GetString(GetSettings().GetTextFormat());
        std::erase(line, ' ');
        const size_t at = chat.find(line, from);
        EXPECT_NE(at, std::string::npos) << key << " in " << chat;
        from = at == std::string::npos ? from : at + line.size();
    }
    // Only the host sends players away: a joined machine's set-up does
    // nothing of it (its session is no host).
    SetFrontEndGameMode(FRONT_END_CLIENT);
    setup->KickPlayer("Alda", GetGameState()->GetPlayers()[0].playerId);
    hosted->ExecuteCommands();
    EXPECT_EQ(GetGameState()->GetPlayers().size(), 1u);
    SetFrontEndGameMode(FRONT_END_MULTIPLAYER);
}

// The host's screen in preparation, as far as a start reaches it.
class CStartRecorder final : public IGameIdler
{
public:
    CSession* GetSession() override { return nullptr; }
    void AddInfoPopup(const std::string&, const std::string&, const std::string&) override {}
    void StartGame() override { started = true; }
    bool started = false;
};

TEST_F(MultiplayerTest, TheHostDropsAJoinedMachinesDateAndStart)
{
    // A machine that joins and, as only the host may, moves the date and
    // starts the game; then it seats a player, which ends the host.
    const CGameVersion version = m_application->GetGameVersion();
    const CDate before = GetGameState()->GetDate();
    bool sent = false;
    std::unique_ptr<CSession> client;
    CProcessSignal ready;
    const auto forge = [&] {
        if (!sent) {
            sent = true;
            ASSERT_TRUE(ready.Wait(HOST_START_LIMIT)) << "the child's host never listened";
            client = std::make_unique<CSession>("Client", "127.0.0.1", SESSION_MODE_CLIENT, TestPort(), 1, 0, 0,
                                                version);
            client->GetTransport().SetServiceTimeout(1);
            jointest::SetJoinWaits(*client);
            ASSERT_TRUE(client->Connect(0));
            client->Synchronise();
            client->PostCommand(std::make_unique<CSetHistoricalDateCommand>(CGameSetup::StepDate(before, "year_up2")));
            client->PostCommand(std::make_unique<CStartGameCommand>());
            client->PostCommand(std::make_unique<CAddPlayerCommand>("Bert", client->GetLocalPlayer(), true));
        } else if (client != nullptr) {
            client->ExecuteCommands();
        }
    };
    const SChildProcessRun run = RunChildProcess(
        [&] {
            CStartRecorder screen;
            const std::string seated =
                RunHost(version, "Alda", jointest::JOIN_LIMIT, true, &ready, nullptr, &screen);
            GetGameState()->SetIdler(nullptr);
            return seated + GetGameState()->GetDate().ToString() + (screen.started ? " started" : " waiting");
        },
        forge, jointest::CHILD_LIMIT);
    ASSERT_TRUE(run.ended);
    ASSERT_TRUE(run.succeeded);
    EXPECT_EQ(run.report, "Alda;Bert;" + before.ToString() + " waiting");
}

TEST_F(MultiplayerTest, TheScanListsTheHostOnceAndDropsItWhenItGoes)
{
    CListBox* games = Menu()->GetListBox("games");
    ASSERT_NE(games, nullptr);
    // Nothing to join yet: "join" is disabled and does nothing.
    Panel().Update();
    EXPECT_TRUE(Menu()->GetButton("join")->IsDisabled());
    Click(Menu(), "join");
    EXPECT_EQ(SessionName(), "InitialSession");

    Click(Menu(), "scan");
    EXPECT_EQ(Menu()->GetButton("scan")->GetText(), Text("STOP_SCAN"));
    ASSERT_TRUE(m_frontEnd->GetSession()->IsScanning());
    int32_t mostRows = 0;
    std::string shownName;
    // Checking the row enables "join" in the next frame; the host goes
    // once it has.
    bool checked = false;
    bool joinEnabled = false;
    CProcessSignal stop;
    const auto scan = [&] {
        Panel().Update();
        mostRows = std::max(mostRows, games->GetRowCount());
        if (checked && games->GetRowCount() == 1) {
            if (!joinEnabled && !Menu()->GetButton("join")->IsDisabled()) {
                // What the player sees: the picked row with the game's name
                // in the list, "join" enabled.
                ExpectScreenshot(ReadInterfaceOverBlack(false), 1024, {332, 150, 360, 430}, "frontend_found_game", 8,
                                 40);
            }
            joinEnabled = joinEnabled || !Menu()->GetButton("join")->IsDisabled();
            if (joinEnabled)
                stop.Raise();
        }
        if (!checked && games->GetRowCount() == 1) {
            CCheckbox* box = dynamic_cast<CLocalGameEntry&>(*games->GetRows()[0]).GetCheckbox();
            shownName = box->GetText();
            EXPECT_TRUE(Menu()->GetButton("join")->IsDisabled());
            box->CheckAndNotify();
            checked = true;
        }
    };
    const SChildProcessRun run = RunChildProcess(
        [&] {
            return RunHost(m_application->GetGameVersion(), "Alda", jointest::JOIN_LIMIT, false, nullptr, &stop);
        },
        scan, jointest::CHILD_LIMIT);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(mostRows, 1);
    EXPECT_EQ(shownName, "Test");
    EXPECT_TRUE(joinEnabled);

    // The host is gone: its row leaves once the scan misses it.
    const auto end = std::chrono::steady_clock::now() + jointest::JOIN_LIMIT;
    while (games->GetRowCount() > 0 && std::chrono::steady_clock::now() < end)
        Panel().Update();
    EXPECT_EQ(games->GetRowCount(), 0);

    // "scan" again stops the scan: the initial session in its place.
    Click(Menu(), "scan");
    EXPECT_EQ(Menu()->GetButton("scan")->GetText(), Text("SCAN"));
    EXPECT_EQ(SessionName(), "InitialSession");
}
} // namespace

// --- The saved game sent to the joined machines -------------------------------------

TEST(SaveTransferNames, OnlyABareSaveNameIsTaken)
{
    const struct
    {
        std::string name;
        bool taken;
    } cases[] = {
        {"my.game.tarn", true},
        {"Alda 1453.tarn", true},
        {"../evil.tarn", false},
        {"..\\evil.tarn", false},
        {"a/b.tarn", false},
        {"a\\b.tarn", false},
        {"c:x.tarn", false},
        {".x.tarn", false},
        {"x.txt", false},
        {"xtarn", false},
        {".tarn", false},
        {"", false},
        {std::string("a\0b.tarn", 8), false},
        {"a\nb.tarn", false},
        {"a\rb.tarn", false},
        {"\x1B[2Jx.tarn", false},
        {"a\x7F.tarn", false},
        {"caf\xE9.tarn", true},
        {std::string(95, 'a') + ".tarn", true},
        {std::string(96, 'a') + ".tarn", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSaveTransfer::IsSafeSaveName(c.name), c.taken) << c.name;
}

// A joined machine's end on one machine: the host's announcement and its
// bytes come as the chunk form's commands of the local session; what the
// machine shows, keeps on disc and reports back.
TEST_F(MultiplayerTest, AJoinedMachineTakesOnlyASaveThatUnpacksAndLoads)
{
    CSession* session = m_frontEnd->GetSession();
    ASSERT_NE(session, nullptr);
    std::filesystem::create_directories("taken saves");
    GetGameState()->SaveGameFile("taken saves/source.tarn");
    CByteBuffer good;
    ASSERT_TRUE(CSaveTransfer::PackFile("taken saves\\source.tarn", good));
    CByteBuffer corrupt = good;
    for (int32_t i = 20; i < corrupt.GetSize(); i += 7)
        corrupt.GetData()[i] ^= 0x5A;
    const std::string kept = "the player's own file";

    const struct
    {
        const char* title;
        std::string name;
        const CByteBuffer* bytes;
        // The chat line; what the local file holds after; completion told.
        const char* notice;
        bool replaced;
        bool complete;
    } cases[] = {
        {"a good save", "mine.tarn", &good, "SAVE_TRANSFER_DONE", true, true},
        {"a corrupt stream", "mine.tarn", &corrupt, "COMPRESS_ERROR", false, false},
        {"a name out of the folder", "../mine.tarn", &good, nullptr, false, false},
    };
    int32_t handler = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        {
            std::ofstream own("taken saves/mine.tarn", std::ios::binary | std::ios::trunc);
            own << kept;
        }
        std::vector<std::string> notices;
        std::vector<bool> completions;
        bool loadedHook = false;
        CSaveTransfer::SHooks hooks;
        hooks.session = [session] { return session; };
        hooks.notice = [&](const std::string& line) { notices.push_back(line); };
        hooks.progress = [&](int32_t, double, bool finished) { completions.push_back(finished); };
        hooks.loaded = [&](bool loaded) { loadedHook = loaded; };
        CSaveTransfer receiver("taken saves\\", std::move(hooks));
        const CId id(kRunTimeIdTypeBase + 9, handler++);
        const int32_t chunks = (c.bytes->GetSize() + CLargeFile::kChunkSize - 1) / CLargeFile::kChunkSize;
        session->PostCommand(std::make_unique<CStartFileTransfer>(*session, session->GetLocalPlayer(), chunks, id,
                                                                  ChecksumFile("taken saves\\source.tarn"), c.name,
                                                                  CLargeFile::FORM_CHUNKS));
        for (int32_t i = 0; i < chunks; ++i)
            session->PostCommand(std::make_unique<CSendChunkCommand>(
                *session, session->GetLocalPlayer(),
                c.bytes->GetRange(i * CLargeFile::kChunkSize,
                                  std::min((i + 1) * CLargeFile::kChunkSize, c.bytes->GetSize())),
                id));
        session->ExecuteCommands();
        bool loaded = false;
        const bool ended = receiver.UpdateIncoming(loaded);
        session->ExecuteCommands();
        EXPECT_EQ(ended, c.notice != nullptr);
        EXPECT_EQ(loaded, c.replaced);
        EXPECT_EQ(loadedHook, c.replaced);
        ASSERT_FALSE(notices.empty());
        if (c.notice != nullptr)
            EXPECT_EQ(notices.back(), Text(c.notice));
        else
            EXPECT_NE(notices.back().find("../mine.tarn"), std::string::npos) << notices.back();
        std::ifstream own("taken saves/mine.tarn", std::ios::binary);
        const std::string held((std::istreambuf_iterator<char>(own)), std::istreambuf_iterator<char>());
        EXPECT_EQ(held != kept, c.replaced);
        if (c.replaced)
            EXPECT_EQ(ChecksumFile("taken saves\\mine.tarn"), ChecksumFile("taken saves\\source.tarn"));
        EXPECT_FALSE(std::filesystem::exists("taken saves/mine.tarn.tmp"));
        EXPECT_FALSE(std::filesystem::exists("mine.tarn"));
        EXPECT_EQ(std::count(completions.begin(), completions.end(), true), c.complete ? 1 : 0);
    }
}

// The game's state as a number: its save's text without the run-time ids,
// which name objects of the machine that wrote it.
std::string MachineFreeDigest(const std::string& saved)
{
    const std::string game = std::regex_replace(saved, std::regex("\\s*id=\\{\\s*id=\\d+\\s*type=\\d+\\s*\\}"), "");
    return std::to_string(std::hash<std::string>{}(game)) + "/" + std::to_string(game.size());
}

// The host in this process chooses a saved game; a machine of a child
// process joins, receives it, loads it and stores it; both reach the same
// game. Chosen again, the joined machine finds its own copy and nothing is
// sent. Its own file of the same byte sum (the bytes reversed) is not the
// same save.
TEST_F(MultiplayerTest, TheHostSendsTheChosenSaveToAJoinedMachine)
{
    const CGameVersion version = m_application->GetGameVersion();
    // The transfers' port likewise, for both machines.
    const uint16_t transferPort = porttest::FreeTcpPort();
    SetTransferSocketMaker([transferPort](CSession& session) -> std::unique_ptr<CTcpSocket> {
        if (session.IsHost())
            return std::make_unique<CTcpServer>(transferPort, MakeSessionIdCheck(session.GetName()),
                                                htonl(0x7F000001u));
        return std::make_unique<CTcpClient>(htonl(0x7F000001u), transferPort, session.GetLocalPlayer());
    });
    std::filesystem::create_directories("save games");
    std::filesystem::create_directories("joined saves");
    GetGameState()->SaveGameFile("save games/shared.tarn");
    {
        // The joined machine's own "shared.tarn": the same bytes reversed.
        std::ifstream in("save games/shared.tarn", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::reverse(bytes.begin(), bytes.end());
        std::ofstream("joined saves/shared.tarn", std::ios::binary | std::ios::trunc) << bytes;
    }
    ASSERT_EQ(ChecksumFile("joined saves\\shared.tarn"), ChecksumFile("save games\\shared.tarn"));

    const std::pair<CSession*, CGameSetup*> hosting = HostAsAlda();
    CSession* hosted = hosting.first;
    CGameSetup* setup = hosting.second;
    ASSERT_NE(hosted, nullptr);
    ASSERT_NE(setup, nullptr);

    const auto countInChat = [&](const char* key) {
        const std::string line = Text(key);
        const std::vector<std::string> rows = setup->GetChatRows();
        return std::count_if(rows.begin(), rows.end(), [&](const std::string& row) {
            return row.find(line.substr(0, 20)) != std::string::npos;
        });
    };
    const auto choose = [&] {
        setup->OnSavedGameTab();
        for (CListEntry* entry : setup->GetSaveRows()->GetRows())
            if (auto* row = dynamic_cast<CSaveGameEntry*>(entry); row != nullptr && row->GetFileName() == "shared.tarn")
                setup->OnSaveGameSelected(*row);
    };
    int32_t round = 0;
    std::string hostDigest;
    // Raised once the host has heard that both rounds' saves were loaded:
    // the joined machine may go.
    CProcessSignal hostDone;
    const auto host = [&] {
        hosted->ExecuteCommands();
        setup->Update();
        if (round == 2 && !setup->IsTransferring() && countInChat("SAVE_LOADED") == 2)
            hostDone.Raise();
        if (round == 0 && setup->GetPlayerRows()->GetRows().size() == 2) {
            round = 1;
            choose();
            EXPECT_TRUE(setup->IsTransferring());
            EXPECT_FALSE(setup->CanLaunch());
        } else if (round == 1 && !setup->IsTransferring()) {
            round = 2;
            EXPECT_TRUE(setup->IsSaveLoaded());
            hostDigest = MachineFreeDigest(GameDigest("host state.txt"));
            // The set-up of two players with the save sent: the joined
            // player's row at 100% in green, the chat telling of it.
            const std::vector<uint32_t> picture = ReadInterfaceOverBlack(true);
            ExpectScreenshot(picture, 1024, {16, 16, 300, 520}, "frontend_setup_two_players", 8, 40);
            ExpectScreenshot(picture, 1024, {708, 360, 300, 256}, "frontend_setup_save_sent", 8, 40);
            choose();
        }
    };
    const SChildProcessRun run = RunChildProcess(
        [&] {
            CSession client("Client", "127.0.0.1", SESSION_MODE_CLIENT, TestPort(), 1, 0, 0, version);
            if (!JoinAsBert(client))
                return std::string("no join");
            std::string report;
            CSaveTransfer::SHooks hooks;
            hooks.session = [&client] { return &client; };
            hooks.notice = [&](const std::string& line) { report += line.substr(0, 20) + ";"; };
            CSaveTransfer receiver("joined saves\\", std::move(hooks));
            const auto end = std::chrono::steady_clock::now() + jointest::JOIN_LIMIT;
            for (int32_t taken = 0; taken < 2 && std::chrono::steady_clock::now() < end;) {
                client.ExecuteCommands();
                bool loaded = false;
                if (receiver.UpdateIncoming(loaded)) {
                    ++taken;
                    report += loaded ? "loaded;" : "failed;";
                    if (taken == 1) {
                        report += MachineFreeDigest(GameDigest("joined state.txt")) + ";";
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            const auto doneBy = std::chrono::steady_clock::now() + jointest::JOIN_LIMIT;
            while (!hostDone.IsRaised() && std::chrono::steady_clock::now() < doneBy) {
                client.ExecuteCommands();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            report += std::to_string(ChecksumFile("joined saves\\shared.tarn"));
            client.Disconnect(500);
            return report;
        },
        host, jointest::CHILD_LIMIT);
    SetTransferSocketMaker(nullptr);
    ASSERT_TRUE(run.ended);
    ASSERT_TRUE(run.succeeded);
    const auto start = [](const char* key) { return Text(key).substr(0, 20) + ";"; };
    EXPECT_EQ(run.report, start("TRANSERING_SAVE") + start("SAVE_TRANSFER_DONE") + "loaded;" + hostDigest + ";" +
                              start("LOADING_LOCAL_SAVE") + "loaded;" +
                              std::to_string(ChecksumFile("save games\\shared.tarn")));
    // The joined machine now holds the host's file itself.
    std::ifstream hostFile("save games/shared.tarn", std::ios::binary);
    std::ifstream joinedFile("joined saves/shared.tarn", std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(hostFile)), std::istreambuf_iterator<char>()),
              std::string((std::istreambuf_iterator<char>(joinedFile)), std::istreambuf_iterator<char>()));
    // The host: both rounds done, the save loaded, the launch free again.
    const auto end = std::chrono::steady_clock::now() + jointest::JOIN_LIMIT;
    while (setup->IsTransferring() && std::chrono::steady_clock::now() < end) {
        hosted->ExecuteCommands();
        setup->Update();
    }
    EXPECT_EQ(round, 2);
    EXPECT_FALSE(setup->IsTransferring());
    EXPECT_EQ(countInChat("TRANSERING_SAVE"), 2);
    EXPECT_EQ(countInChat("SAVE_TRANSFER_DONE"), 2);
    EXPECT_EQ(countInChat("SAVE_LOADED"), 2);
}

// A joined machine that never takes its save: after the stall limit the
// host tells why, once, and waits on; once that machine's transfer is
// forgotten (its player kicked) the host waits no longer.
TEST_F(MultiplayerTest, AStalledTransferIsToldOnceAndItsPlayerCanBeLetGo)
{
    CSession* session = m_frontEnd->GetSession();
    ASSERT_NE(session, nullptr);
    SetTransferSocketMaker([](CSession&) -> std::unique_ptr<CTcpSocket> {
        return std::make_unique<CTcpServer>(0, [](int32_t, uint32_t) { return false; }, htonl(0x7F000001u));
    });
    std::filesystem::create_directories("save games");
    GetGameState()->SaveGameFile("save games/slow.tarn");
    auto now = std::chrono::steady_clock::now();
    std::vector<std::string> notices;
    CSaveTransfer::SHooks hooks;
    hooks.session = [session] { return session; };
    hooks.notice = [&](const std::string& line) { notices.push_back(line); };
    hooks.now = [&now] { return now; };
    {
        CSaveTransfer sender("save games\\", std::move(hooks));
        ASSERT_TRUE(sender.Prepare("slow.tarn"));
        EXPECT_EQ(sender.GetChecksum(), ChecksumFile("save games\\slow.tarn"));
        sender.SendTo(2);
        const size_t before = notices.size();
        EXPECT_FALSE(sender.UpdateOutgoing());
        now += CSaveTransfer::STALL_LIMIT - std::chrono::seconds(1);
        EXPECT_FALSE(sender.UpdateOutgoing());
        EXPECT_EQ(notices.size(), before);
        now += std::chrono::seconds(2);
        for (int32_t pass = 0; pass < 3; ++pass)
            EXPECT_FALSE(sender.UpdateOutgoing()) << "still waiting";
        ASSERT_EQ(notices.size(), before + 1) << "told once";
        EXPECT_NE(notices.back().find('2'), std::string::npos) << notices.back();
        sender.Forget(2);
        EXPECT_TRUE(sender.UpdateOutgoing());
        // Nothing to read: "COMPRESS_ERROR", and nothing prepared.
        EXPECT_FALSE(sender.Prepare("gone.tarn"));
        EXPECT_EQ(notices.back(), Text("COMPRESS_ERROR"));
        EXPECT_FALSE(sender.IsPrepared());
    }
    SetTransferSocketMaker(nullptr);
    ReleaseTransferSocket();
}
