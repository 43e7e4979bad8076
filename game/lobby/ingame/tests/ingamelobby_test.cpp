// The in-game lobby on the in-game screen of the sample game, hosted on the
// loopback address at a port the system picks (never the game's own). In
// one process: the seats, the names refused and taken back, the kick, the
// start button and the chat's rows. In two: a joined machine in a forked
// child takes its seat by name and chats; once it is gone without a word,
// its seat is open again ("LOST_PLAYER"); it comes back, twenty times; the
// host then goes on without it and starts.

#include "engine/platform/tests/childprocess.h"

#include "engine/graphics/tests/screenshot.h"
#include "engine/gui/editfield.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/icon.h"
#include "engine/platform/os/keys.h"
#include "engine/session/chatmessage.h"
#include "engine/session/chatmessagecommand.h"
#include "engine/session/clienttransport.h"
#include "engine/session/gameversion.h"
#include "engine/session/session.h"
#include "engine/session/tests/freeport.h"
#include "engine/session/tests/joinwaits.h"
#include "engine/session/transport.h"
#include "game/interface/frontend/tests/ingamescreentest.h"
#include "game/interface/ingame/chat.h"
#include "game/lobby/ingame/ingamelobby.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace
{
using ingametest::CTestInGameIdler;
using ingametest::Text;

class InGameLobbyTest : public ingametest::InGameScreenTest
{
protected:
    // The joins of the two-machine test.
    static constexpr int32_t JOINS = 20;

    void TearDown() override
    {
        CInGameIdler::SetInGameLobbyMaker(nullptr);
        InGameScreenTest::TearDown();
    }

    // The saved game's seats: the host's, Livia's (Eastfold) and one
    // without a country; the screen of a hosted game with the lobby on a
    // port the system picks (the launch record names another, the game's,
    // which the lobby replaces), entered, its mouse resting on the empty foot
    // of the players' list.
    CIngameLobby& HostLobby(const CGameVersion& version)
    {
        GetGameState()->AddPlayer({"Livia", 2, GetCountryDatabase().FindTag("EAS")});
        GetGameState()->AddPlayer({"Marcus", 3, CCountryTag()});
        PrepareGame();
        InstallInGameLobby(0);
        CGameLaunchRecord launch;
        launch.name = "Tester";
        launch.host = true;
        launch.gameInfo = CGameInfo("Host", "127.0.0.1", porttest::FreeUdpPort(), "game", 0, CIngameLobby::HOSTED_GAME_TYPE,
                                    SESSION_MODE_HOST, 0, version);
        auto owned = std::make_unique<CTestInGameIdler>(*m_application->GetGraphics(), *m_application->GetGuiManager(),
                                                        *m_application, true, launch);
        owned->application = m_application.get();
        RestMouse(*owned, m_mouse, {300, 450});
        m_screen = owned.get();
        m_application->SetIdler(std::move(owned));
        RunFrames(2);
        auto* lobby = dynamic_cast<CIngameLobby*>(m_screen->GetInGameLobby());
        EXPECT_NE(lobby, nullptr);
        return *lobby;
    }

    // A joined machine's screen whose lobby looks for a host at an address
    // and port where none listens, its probe given `probeWindowMs`.
    CIngameLobby& ClientLobby(int32_t probeWindowMs)
    {
        SClientWaits waits;
        waits.probeWindowMs = probeWindowMs;
        waits.probeDisconnectMs = 100;
        return JoiningLobby("Tester", "127.0.0.77", porttest::FreeUdpPort(), CGameVersion("Tarn 1.0"),
                            std::move(waits));
    }

    // The screen of a machine whose player `name` looks for the host of its
    // game at the address, the lobby on `port`, with the waits.
    CIngameLobby& JoiningLobby(const std::string& name, const char* address, int32_t port,
                               const CGameVersion& version, SClientWaits waits)
    {
        PrepareGame();
        InstallInGameLobby(port);
        CGameLaunchRecord launch;
        launch.name = name;
        launch.host = false;
        launch.gameInfo = CGameInfo("Client", address, 0, "game", 0, CIngameLobby::HOSTED_GAME_TYPE,
                                    SESSION_MODE_CLIENT, 0, version);
        auto owned = std::make_unique<CTestInGameIdler>(*m_application->GetGraphics(), *m_application->GetGuiManager(),
                                                        *m_application, true, launch);
        owned->application = m_application.get();
        m_screen = owned.get();
        m_application->SetIdler(std::move(owned));
        RunFrames(1);
        auto* lobby = dynamic_cast<CIngameLobby*>(m_screen->GetInGameLobby());
        EXPECT_NE(lobby, nullptr);
        static_cast<CClientTransport&>(lobby->GetSession()->GetTransport()).SetWaits(std::move(waits));
        return *lobby;
    }

    // How many rows begin as the text does.
    static size_t Count(const CIngameLobby& lobby, const std::string& text)
    {
        const std::string start = text.substr(0, 12);
        const std::vector<std::string> rows = lobby.GetChatRows();
        return static_cast<size_t>(
            std::count_if(rows.begin(), rows.end(), [&](const std::string& row) { return row.rfind(start, 0) == 0; }));
    }

    static const CPlayerEntry& SeatOf(CIngameLobby& lobby, const std::string& name)
    {
        return GetGameState()->GetPlayers()[Row(lobby, name)->GetSeat()];
    }

    static CIngameLobbyPlayerEntry* Row(CIngameLobby& lobby, const std::string& name)
    {
        for (CIngameLobbyPlayerEntry* row : lobby.GetRows())
            if (GetGameState()->GetPlayers()[row->GetSeat()].name == name)
                return row;
        return nullptr;
    }

    // Whether a status line shows (its first row: a long one is broken).
    static bool Shows(const CIngameLobby& lobby, const std::string& text)
    {
        const std::string start = text.substr(0, 12);
        const std::vector<std::string> rows = lobby.GetChatRows();
        return std::any_of(rows.begin(), rows.end(), [&](const std::string& row) { return row.rfind(start, 0) == 0; });
    }

    static int32_t StartState(const CIngameLobby& lobby)
    {
        return lobby.GetWindow()->GetButton("start_button")->GetState();
    }

    static void Type(CIngameLobby& lobby, const std::string& text)
    {
        CEditField* edit = lobby.GetWindow()->GetEditBox("lobby_chat_edit");
        edit->SetText(text);
        lobby.OnChatEnter();
    }

    guitest::CFakeMouse m_mouse;
};

TEST_F(InGameLobbyTest, SeatsAreTakenByNameAndTheHostStartsOnceNoneIsOpen)
{
    CIngameLobby& lobby = HostLobby(CGameVersion("Tarn 1.0"));
    ASSERT_NE(lobby.GetWindow(), nullptr);
    EXPECT_TRUE(lobby.GetWindow()->IsShown());
    EXPECT_EQ(lobby.GetSession(), m_screen->GetSession());
    EXPECT_EQ(lobby.GetSession()->GetGameInfo().GetSessionName(), "ingame_session");
    // The lobby's port, not the game's.
    EXPECT_EQ(lobby.GetSession()->GetGameInfo().GetPort(), 0);
    EXPECT_NE(lobby.GetSession()->GetPort(), 0);
    EXPECT_TRUE(Shows(lobby, Text("WAITING_FOR_PLAYERS")));
    // Every launch meets here, a new game's too: the line names no saved game.
    EXPECT_EQ(Text("WAITING_FOR_PLAYERS").find("saved"), std::string::npos) << Text("WAITING_FOR_PLAYERS");

    // The host's own "playerconnected" took his seat; only the others' rows
    // can be kicked; a seat without a country shows the rebels' shield.
    EXPECT_EQ(lobby.GetMissingPlayers(), (std::vector<std::string>{"Livia", "Marcus"}));
    EXPECT_TRUE(Row(lobby, "Tester")->HasArrived());
    EXPECT_FALSE(Row(lobby, "Tester")->GetKickButton()->IsShown());
    EXPECT_TRUE(Row(lobby, "Livia")->GetKickButton()->IsShown());
    EXPECT_EQ(Row(lobby, "Marcus")->GetWindow()->GetIcon("player_shield")->GetIndex(),
              GetCountryDatabase().FindTag("REB").GetIndex());
    EXPECT_EQ(StartState(lobby), CButton::STATE_DISABLED);

    // Arrivals and departures, in order: what stays missing after each. The
    // seats' ids are the saved game's: machine 2 of this game, which has
    // joined and not yet taken a seat, is not Livia's, nor machine 3
    // Marcus's.
    lobby.GetSession()->AddMachine(2);
    struct SStep
    {
        bool arrives;
        const char* name;
        int32_t machine;
        std::vector<std::string> missing;
        int32_t liviaBound;
    };
    const SStep steps[] = {
        {false, "Marcus", 3, {"Livia", "Marcus"}, 2}, // an open seat is not missed twice
        {true, "Nobody", 7, {"Livia", "Marcus"}, 2},  // no such seat: dropped
        {true, "Livia", 7, {"Marcus"}, 7},            // takes her seat, machine 2 or not
        {true, "Livia", 8, {"Marcus"}, 7},            // a seated name is refused
        {false, "Livia", 8, {"Marcus"}, 7},           // another's word leaves her seated
        {true, "Marcus", 7, {"Marcus"}, 7},           // her machine takes no second seat
        {false, "Livia", 7, {"Marcus", "Livia"}, 7},  // gone: open again, her id kept
        {true, "Livia", 9, {"Marcus"}, 9},            // back with a new id
    };
    for (const SStep& step : steps) {
        if (step.arrives)
            lobby.PlayerArrived(step.name, step.machine);
        else
            lobby.PlayerLeft(step.name, step.machine);
        EXPECT_EQ(lobby.GetMissingPlayers(), step.missing) << step.name << " " << step.machine;
        EXPECT_EQ(GetGameState()->GetPlayers()[Row(lobby, "Livia")->GetSeat()].playerId, step.liviaBound);
        EXPECT_EQ(Row(lobby, "Livia")->HasArrived(), step.missing.size() == 1) << step.name << " " << step.machine;
    }
    m_screen->CInGameIdler::Update();
    EXPECT_EQ(StartState(lobby), CButton::STATE_DISABLED);

    // The host's lobby with a seat open, a line of Livia's and the status
    // lines.
    lobby.AddChatLine(CStandardChatMessage("Ave", "Livia"));
    ExpectScreenshot(ReadInterfaceOverBlack(true), 1024, {232, 160, 560, 420}, "ingame_lobby_host", 8, 40);

    // Kicking the last open seat lets the host start.
    lobby.OnKick(*Row(lobby, "Marcus")->GetKickButton());
    EXPECT_EQ(Row(lobby, "Marcus"), nullptr);
    EXPECT_TRUE(lobby.GetMissingPlayers().empty());
    EXPECT_TRUE(Shows(lobby, Text("ALL_PLAYERS_HERE")));
    m_screen->CInGameIdler::Update();
    EXPECT_EQ(StartState(lobby), CButton::STATE_UP);

    // "startgame" closes the lobby on its way round; the screen hides it.
    lobby.OnStart();
    for (int32_t frame = 0; frame < 3 && !lobby.IsClosed(); ++frame)
        m_screen->CInGameIdler::Update();
    EXPECT_TRUE(lobby.IsClosed());
    EXPECT_FALSE(lobby.GetWindow()->IsShown());
    EXPECT_TRUE(m_screen->GetSession()->IsStarted());
}

TEST_F(InGameLobbyTest, ChatRowsFitTheLogAndBlankLinesAreNotSent)
{
    CIngameLobby& lobby = HostLobby(CGameVersion("Tarn 1.0"));
    const size_t before = lobby.GetChatRows().size();

    // Blanks only: nothing goes, and the text stays.
    Type(lobby, " \t\n ");
    m_screen->CInGameIdler::Update();
    EXPECT_EQ(lobby.GetChatRows().size(), before);
    EXPECT_EQ(lobby.GetWindow()->GetEditBox("lobby_chat_edit")->GetText(), " \t\n ");

    // A line comes back through the session under the sender's name.
    Type(lobby, "Salve");
    EXPECT_EQ(lobby.GetWindow()->GetEditBox("lobby_chat_edit")->GetText(), "");
    m_screen->CInGameIdler::Update();
    ASSERT_EQ(lobby.GetChatRows().size(), before + 1);
    const std::string own = lobby.GetChatRows().back();
    EXPECT_NE(own.find("Tester"), std::string::npos) << own;
    EXPECT_NE(own.find("Salve"), std::string::npos) << own;

    // Own line breaks give a row each, empty ones too; a line wider than
    // the log gives several rows, the later ones white.
    struct SCase
    {
        std::string text;
        size_t minRows;
        size_t maxRows;
    };
    const SCase cases[] = {
        {"one\n\nthree", 3, 3},
        {std::string(40, 'w') + " " + std::string(40, 'w') + " " + std::string(40, 'w'), 2, 6},
    };
    for (const SCase& line : cases) {
        const size_t start = lobby.GetChatRows().size();
        lobby.AddChatLine(CSystemChatMessage(line.text));
        const std::vector<std::string> rows = lobby.GetChatRows();
        const size_t added = rows.size() - start;
        EXPECT_GE(added, line.minRows) << line.text;
        EXPECT_LE(added, line.maxRows) << line.text;
        EXPECT_EQ(rows[start], line.text.substr(0, rows[start].size()));
        for (size_t i = start + 1; i < rows.size(); ++i)
            EXPECT_EQ(rows[i].rfind("\xA7W", 0), 0u) << rows[i];
    }
    // The empty part of the first line.
    EXPECT_EQ(lobby.GetChatRows()[before + 2], "\xA7W");
}

TEST_F(InGameLobbyTest, AJoinedMachineTakesItsSeatChatsAndIsMissedOnceLost)
{
    const CGameVersion version("Tarn 1.0");
    CIngameLobby& lobby = HostLobby(version);
    lobby.GetSession()->GetTransport().SetServiceTimeout(1);
    const int32_t port = lobby.GetSession()->GetPort();
    ASSERT_NE(port, 0);
    // Marcus is not coming.
    lobby.RemovePlayer(Row(lobby, "Marcus")->GetSeat());
    CChatBuffer& buffer = m_screen->GetChat()->GetBuffer();

    // Livia's machine joins, is lost and joins again, each time with a new
    // machine id: it takes her seat by name, says hello once it has it, and
    // waits for its own line to come back and for the host's answer, which
    // the host gives once no seat is open.
    for (int32_t join = 1; join <= JOINS; ++join) {
        SCOPED_TRACE("join " + std::to_string(join));
        const std::string hello = "Ave " + std::to_string(join);
        const std::string answer = "Salve " + std::to_string(join);
        const auto joinedMachine = [&]() -> std::string {
            buffer.RemoveObserver(m_screen->GetChat());
            lobby.Close();
            GetGameState()->SetIdler(nullptr);
            CSession client("Client", "127.0.0.1", SESSION_MODE_CLIENT, port, 1, 0, 0, version);
            client.GetTransport().SetServiceTimeout(1);
            jointest::SetJoinWaits(client);
            if (!client.Connect(0) || client.GetState() != SESSION_STATE_GAME_STATE_RECEIVED)
                return "not admitted";
            client.Synchronise();
            client.PostCommand(std::make_unique<CPlayerConnectedCommand>("Livia", client.GetLocalPlayer(), true,
                                                                         CPlayerArrivals::PLAYER_ARRIVALS_ID));
            const auto until = [&client](const std::function<bool()>& done) {
                const auto end = std::chrono::steady_clock::now() + jointest::JOIN_LIMIT;
                while (!done() && std::chrono::steady_clock::now() < end) {
                    client.ExecuteCommands();
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            };
            // She speaks once her seat is hers (the host takes lines only
            // from a machine where somebody plays), as a player does.
            until([&client] {
                const std::vector<CPlayerEntry>& seats = GetGameState()->GetPlayers();
                return std::any_of(seats.begin(), seats.end(), [&client](const CPlayerEntry& seat) {
                    return seat.name == "Livia" && seat.playerId == client.GetLocalPlayer();
                });
            });
            client.PostCommand(
                std::make_unique<CChatMessageCommand>(CHAT_BUFFER_ID, CStandardChatMessage(hello, "Livia")));
            const auto heard = [&buffer](const std::string& text) {
                return std::any_of(buffer.GetMessages().begin(), buffer.GetMessages().end(), [&text](const auto& message) {
                    return message->GetLine().find(text) != std::string::npos;
                });
            };
            until([&] { return heard(hello) && heard(answer); });
            std::string lines = "machine " + std::to_string(client.GetLocalPlayer()) + "\n";
            for (const auto& message : buffer.GetMessages())
                lines += message->GetLine() + "\n";
            // Ends at once, without leaving the session.
            return lines;
        };
        bool greeted = false;
        const auto hostTurn = [&] {
            m_screen->CInGameIdler::Update();
            if (!greeted && lobby.GetMissingPlayers().empty()) {
                Type(lobby, answer);
                greeted = true;
            }
        };
        const SChildProcessRun run = RunChildProcess(joinedMachine, hostTurn, jointest::CHILD_LIMIT);
        ASSERT_TRUE(run.ended) << "the joined machine did not end";
        ASSERT_TRUE(run.succeeded);

        // Her seat was taken on the host by her machine, and both lines
        // show on both.
        ASSERT_TRUE(greeted) << run.report;
        EXPECT_NE(run.report.find(hello), std::string::npos) << run.report;
        EXPECT_NE(run.report.find(answer), std::string::npos) << run.report;
        const std::string machine = "machine " + std::to_string(SeatOf(lobby, "Livia").playerId) + "\n";
        EXPECT_EQ(run.report.rfind(machine, 0), 0u) << run.report;
        EXPECT_TRUE(Row(lobby, "Livia")->HasArrived());
        EXPECT_EQ(Count(lobby, Text("ALL_PLAYERS_HERE")), static_cast<size_t>(join));
        const std::vector<std::string> rows = lobby.GetChatRows();
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const std::string& row) {
            return row.find(hello) != std::string::npos && row.find("Livia") != std::string::npos;
        }));
        EXPECT_EQ(StartState(lobby), CButton::STATE_UP);

        // Once the host's network layer gives the silent peer up (its
        // time-outs shortened, the peer being gone), her seat is open
        // again and the start waits.
        lobby.GetSession()->GetTransport().SetOpenPeerTimeouts(100, 500);
        const auto end = std::chrono::steady_clock::now() + jointest::JOIN_LIMIT;
        while (lobby.GetMissingPlayers().empty() && std::chrono::steady_clock::now() < end)
            m_screen->CInGameIdler::Update();
        ASSERT_EQ(lobby.GetMissingPlayers(), std::vector<std::string>{"Livia"});
        EXPECT_EQ(Count(lobby, Text("LOST_PLAYER")), static_cast<size_t>(join));
        EXPECT_FALSE(Row(lobby, "Livia")->HasArrived());
        EXPECT_EQ(StartState(lobby), CButton::STATE_DISABLED);
    }

    // The host goes on without her.
    lobby.OnKick(*Row(lobby, "Livia")->GetKickButton());
    m_screen->CInGameIdler::Update();
    EXPECT_EQ(StartState(lobby), CButton::STATE_UP);
    lobby.OnStart();
    for (int32_t frame = 0; frame < 3 && !lobby.IsClosed(); ++frame)
        m_screen->CInGameIdler::Update();
    EXPECT_TRUE(lobby.IsClosed());
}
} // namespace

namespace
{
// Livia's machine finds a host on the lobby's port, but her own game has no
// seat of her name (the host plays another game): her arrival is refused
// here, and instead of waiting for a seat that never opens her lobby says
// why, leaves the host (the host, in a forked child, sees her machine go)
// and takes her back to the menu with the back button.
TEST_F(InGameLobbyTest, AMachineWithNoSeatInItsOwnGameIsToldWhyAndLeavesTheHost)
{
    const CGameVersion version("Tarn 1.0");
    const int32_t port = porttest::FreeUdpPort();
    SClientWaits waits = jointest::JoinWaits();
    waits.probeDisconnectMs = 100;
    CIngameLobby& lobby = JoiningLobby("Livia", "127.0.0.1", port, version, std::move(waits));
    lobby.GetSession()->GetTransport().SetServiceTimeout(1);

    const auto host = [&]() -> std::string {
        CSession hosted(CGameInfo("Host", "127.0.0.1", port, "game", 0, CIngameLobby::HOSTED_GAME_TYPE,
                                  SESSION_MODE_HOST, 0, version));
        hosted.GetTransport().SetServiceTimeout(1);
        if (hosted.GetPort() != port)
            return "not hosted";
        bool joined = false;
        const auto end = std::chrono::steady_clock::now() + jointest::JOIN_LIMIT;
        while (std::chrono::steady_clock::now() < end) {
            hosted.ExecuteCommands();
            const size_t machines = hosted.GetMachines().size();
            joined = joined || machines > 1;
            if (joined && machines <= 1)
                return "joined and left";
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return joined ? "joined and stayed" : "nobody joined";
    };
    // Her frames, the lobby's clock moved on to the next look for the host
    // while none is found.
    const auto frame = [&] {
        if (!lobby.IsConnected() && !lobby.IsSearching())
            m_now += CIngameLobby::HOST_SEARCH_SECONDS + 1.0;
        m_screen->CInGameIdler::Update();
    };
    const SChildProcessRun run = RunChildProcess(host, frame, jointest::CHILD_LIMIT);
    ASSERT_TRUE(run.ended) << "the host did not end";
    ASSERT_TRUE(run.succeeded);
    EXPECT_EQ(run.report, "joined and left");

    EXPECT_TRUE(lobby.IsRefusedHere());
    EXPECT_TRUE(Shows(lobby, Text("CONNECTED")));
    CInternationalizedText why = GetText({"test", 0}, "NO_SEAT_HERE");
    why.AddVariable("NAME", "Livia");
    EXPECT_TRUE(Shows(lobby, why.GetString(GetSettings().GetTextFormat())));
    // She looks for no other host.
    const size_t looks = Count(lobby, Text("LOOKING_FOR_HOST"));
    for (int32_t pass = 0; pass < 3; ++pass) {
        m_now += CIngameLobby::HOST_SEARCH_SECONDS + 1.0;
        m_screen->CInGameIdler::Update();
    }
    EXPECT_FALSE(lobby.IsSearching());
    EXPECT_EQ(Count(lobby, Text("LOOKING_FOR_HOST")), looks);
    CButton* back = lobby.GetWindow()->GetButton("back_button");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->IsShown());
    back->GetListeners().NotifyClick();
    EXPECT_TRUE(m_screen->IsReturnRequested());
}
} // namespace

namespace
{
// No host answers: the screen's frames go on while the probe waits, and an
// attempt comes every five seconds of the lobby's clock, each after the last
// has ended.
TEST_F(InGameLobbyTest, WithNoHostTheClientsFramesGoOnWhileItLooksAgainAndAgain)
{
    CIngameLobby& lobby = ClientLobby(1500);
    const std::string looking = Text("LOOKING_FOR_HOST");
    EXPECT_TRUE(Shows(lobby, Text("CONNECTING")));
    EXPECT_FALSE(lobby.GetWindow()->GetButton("start_button")->IsShown());

    // Within the first five seconds nobody is asked.
    m_now += 4.0;
    m_screen->CInGameIdler::Update();
    EXPECT_FALSE(lobby.IsSearching());
    EXPECT_EQ(Count(lobby, looking), 0u);

    for (size_t attempt = 1; attempt <= 2; ++attempt) {
        m_now += 1.5;
        // The attempt starts and the frame ends before any answer can come.
        m_screen->CInGameIdler::Update();
        EXPECT_TRUE(lobby.IsSearching()) << attempt;
        EXPECT_EQ(Count(lobby, looking), attempt);
        // More frames, while the lobby's clock stands: the attempt runs on
        // until its window has passed, then ends without a connection.
        int32_t frames = 1;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (lobby.IsSearching() && std::chrono::steady_clock::now() < end) {
            m_screen->CInGameIdler::Update();
            ++frames;
        }
        EXPECT_FALSE(lobby.IsSearching()) << attempt;
        EXPECT_GT(frames, 2) << attempt;
        EXPECT_FALSE(lobby.IsConnected());
        EXPECT_EQ(Count(lobby, looking), attempt);
        // The next waits for five seconds more of the clock.
        m_now += 4.0;
        m_screen->CInGameIdler::Update();
        EXPECT_FALSE(lobby.IsSearching()) << attempt;
    }
}
} // namespace

namespace
{
// While the lobby is open the screen's own chat and toolpane rest: the
// toolpane is hidden, Tab opens no chat window and the lines go to the
// lobby's log alone; once the host starts, the toolpane shows as it did and
// the screen's chat hears the lines.
TEST_F(InGameLobbyTest, TheScreensChatAndToolpaneRestWhileTheLobbyIsOpen)
{
    CIngameLobby& lobby = HostLobby(CGameVersion("Tarn 1.0"));
    CFixedWindow* toolpane = m_screen->GetHudWindow()->GetWindow("toolpane");
    CFixedWindow* right = m_screen->GetHudWindow()->GetWindow("toolpane_right");
    ASSERT_NE(toolpane, nullptr);
    ASSERT_NE(right, nullptr);
    CInGameChat& chat = *m_screen->GetChat();
    EXPECT_FALSE(toolpane->IsShown());
    EXPECT_FALSE(right->IsShown());
    EXPECT_FALSE(chat.IsConnected());

    m_screen->beforeFrame = [this](int32_t) { m_application->GetMessageQueue().PostMessage({WM_KEYDOWN, VK_TAB, 0}); };
    RunFrames(2);
    m_screen->beforeFrame = nullptr;
    EXPECT_FALSE(chat.IsChatOpen());
    // A line of the game's chat reaches the lobby's log, not the screen's.
    const size_t rows = lobby.GetChatRows().size();
    chat.SendChatLine("Ave");
    m_screen->CInGameIdler::Update();
    ASSERT_EQ(lobby.GetChatRows().size(), rows + 1);
    EXPECT_NE(lobby.GetChatRows().back().find("Ave"), std::string::npos);
    EXPECT_TRUE(chat.GetShownLines().empty());

    lobby.RemovePlayer(Row(lobby, "Livia")->GetSeat());
    lobby.RemovePlayer(Row(lobby, "Marcus")->GetSeat());
    m_screen->CInGameIdler::Update();
    lobby.OnStart();
    for (int32_t frame = 0; frame < 3 && !lobby.IsClosed(); ++frame)
        m_screen->CInGameIdler::Update();
    ASSERT_TRUE(lobby.IsClosed());
    EXPECT_TRUE(toolpane->IsShown());
    EXPECT_TRUE(right->IsShown());
    EXPECT_FALSE(chat.IsChatOpen());
    EXPECT_FALSE(toolpane->GetWindow("messagelog_window")->IsShown());
    EXPECT_TRUE(chat.IsConnected());
    chat.SendChatLine("Vale");
    m_screen->CInGameIdler::Update();
    ASSERT_EQ(chat.GetShownLines().size(), 1u);
    EXPECT_NE(chat.GetShownLines()[0].find("Vale"), std::string::npos);
}
} // namespace
