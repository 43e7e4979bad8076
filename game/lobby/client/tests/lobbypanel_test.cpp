// The lobby client in the running program, against a lobby server on the
// loopback address in the same process: logging in through panel 5 of the
// front end, joining "GENERAL", a chat line sent and echoed, the chat's row
// limit, a wrong password, the offline account, which sends nothing, the
// game list with its join, and hosting a game up to its set-up and back.
// The clicks go to the buttons' listeners as a mouse click does.
#include "engine/gui/editfield.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/listbox.h"
#include "engine/gui/popupdialog.h"
#include "engine/gui/textbox.h"
#include "engine/graphics/tests/screenshot.h"
#include "engine/session/clienttransport.h"
#include "engine/session/chatmessage.h"
#include "engine/session/commandauthority.h"
#include "engine/session/tests/freeport.h"
#include "game/interface/frontend/frontend.h"
#include "game/interface/frontend/frontendview.h"
#include "game/interface/frontend/gamesetup.h"
#include "game/interface/frontend/lobbylink.h"
#include "game/lobby/client/gamelisthandler.h"
#include "game/interface/frontend/tests/ingamescreentest.h"
#include "game/interface/ingame/lobbyreport.h"
#include "game/lobby/client/metaserverpanel.h"
#include "game/lobby/protocol/gamemessages.h"
#include "game/lobby/protocol/md5.h"
#include "game/lobby/protocol/metaserverregistration.h"
#include "game/lobby/protocol/offlineaccount.h"
#include "game/lobby/server/database.h"
#include "game/lobby/server/metaserverhost.h"
#include "game/lobby/server/passwordhash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <thread>
#include <unistd.h>

namespace
{
using ingametest::InGameScreenTest;

// The test's steps, each run on the first frame its condition holds; the
// main loop ends after the last, or when a step waits too long.
struct SDriver
{
    // A step without a ready condition runs on the next frame that reaches it; what is the name
    // given in the timeout message.
    struct SStep
    {
        std::function<bool()> ready;
        std::function<void()> run;
        // Kept as a bare pointer, so it has to outlive the step; the tests pass string literals.
        const char* what;
    };
    // None of these three is owned. SetUp fills in the application and the server, while the front
    // end enters and removes itself.
    CTarnApplication* application = nullptr;
    class CLobbyFrontEnd* frontEnd = nullptr;
    CMetaserverHost* server = nullptr;
    std::deque<SStep> steps;
    // Frames the front step has been found not ready; set back to zero when it runs, so each step
    // has its own allowance.
    int32_t waited = 0;
    bool stopping = false;
    // Stays empty unless a step timed out; the fixture's Run checks it after the main loop.
    std::string failure;

    // Runs at the start of each front end update and takes at most one step a frame, so what a
    // step sets off is worked on by the client and the server before the next step's condition is
    // asked.
    void BeforeFrame()
    {
        // The server has no thread of its own: it moves only when it is run here or from the
        // session's pause hook, so this comes before the conditions that wait for its answers.
        if (server != nullptr)
            server->RunOnce(1000.0);
        // Paces the loop and leaves the loopback sockets a moment to deliver; it also gives the
        // frame limit below a least duration.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (steps.empty() || stopping)
            return;
        if (steps.front().ready && !steps.front().ready()) {
            // The 1501st frame that finds the step not ready gives up. With at least 2 ms slept a
            // frame, that is no sooner than about 3 seconds.
            if (++waited > 1500) {
                failure = std::string("timed out waiting for: ") + steps.front().what;
                Stop();
            }
            return;
        }
        waited = 0;
        // The step is taken off the queue before it runs, so the queue holds only what is still to
        // come and the last step leaves it empty. A failed ASSERT inside a step returns from that
        // step's function only; the steps after it still run.
        SStep step = std::move(steps.front());
        steps.pop_front();
        step.run();
        if (steps.empty())
            Stop();
    }
    void Stop()
    {
        // Set before the quit message is posted: from here on BeforeFrame takes no more steps and
        // Leave does nothing while the main loop winds down.
        stopping = true;
        application->GetMessageQueue().PostQuitMessage(0);
    }
};

// The front end the application idles on in these tests. It behaves as the real one, except that
// it drives the steps from Update, does not leave once the test is stopping, and never sleeps in
// WaitFor.
class CLobbyFrontEnd final : public CFrontEnd
{
public:
    CLobbyFrontEnd(SDriver& driver, CTarnApplication& application)
        : CFrontEnd(*application.GetGraphics(), *application.GetGuiManager(), application), m_driver(driver)
    {
        // From here the fixture's Panel() can find the front end; before this it returns null.
        m_driver.frontEnd = this;
    }
    ~CLobbyFrontEnd() override
    {
        // Cleared only if the driver still points here, so a front end made before this one is
        // destroyed would keep its own entry.
        if (m_driver.frontEnd == this)
            m_driver.frontEnd = nullptr;
    }
    void Update() override
    {
        // The step comes first, so that a click made by it is already in place when the base class
        // updates in the same frame.
        m_driver.BeforeFrame();
        CFrontEnd::Update();
    }
    void Leave() override
    {
        // The base class's way out is skipped once the driver has posted the quit message, which
        // already ends the loop.
        if (!m_driver.stopping)
            CFrontEnd::Leave();
    }

protected:
    // Waits of the base class are dropped; the short sleep in BeforeFrame is the only pacing the
    // test needs.
    void WaitFor(std::chrono::steady_clock::duration) override {}

private:
    SDriver& m_driver;
};

// Tells the button's listeners directly, so no mouse position is involved. A missing window or
// button fails the test and returns from Click only: the caller goes on.
void Click(CFixedWindow* window, const std::string& name)
{
    ASSERT_NE(window, nullptr) << name;
    CButton* button = window->GetButton(name);
    ASSERT_NE(button, nullptr) << name;
    button->GetListeners().NotifyClick();
}

// The states of the rows' buttons of that name, in list order.
std::vector<int32_t> RowStates(const CListBox* list, const char* name)
{
    // Expects each row to have a window with a button of that name; unlike Rows, it makes no
    // allowance for a missing one.
    std::vector<int32_t> states;
    for (const CListEntry* row : list->GetRows())
        states.push_back(row->GetWindow()->GetButton(name)->GetState());
    return states;
}

void Type(CFixedWindow* window, const std::string& name, const std::string& text)
{
    ASSERT_NE(window, nullptr) << name;
    CEditField* field = window->GetEditBox(name);
    ASSERT_NE(field, nullptr) << name;
    // Replaces the whole text, so typing twice into a field does not append.
    field->SetText(text);
    field->RefreshText();
}

// The texts of one element of the rows, in list order; button tells whether the element is a
// button or a text box. A null list gives no rows and a row without a window is left out, while a
// row lacking the element gives "?", so that a comparison fails with the row in sight instead of
// crashing.
std::vector<std::string> Rows(CListBox* list, const char* element, bool button)
{
    std::vector<std::string> rows;
    if (list == nullptr)
        return rows;
    for (CListEntry* row : list->GetRows()) {
        CFixedWindow* window = row->GetWindow();
        if (window == nullptr)
            continue;
        if (button)
            rows.push_back(window->GetButton(element) != nullptr ? window->GetButton(element)->GetText() : "?");
        else
            rows.push_back(window->GetTextBox(element) != nullptr ? window->GetTextBox(element)->GetText() : "?");
    }
    return rows;
}

// Runs the real application against a server in the same thread. A test only queues its work with
// OpenAndLogIn and Step; nothing of it happens before Run enters the main loop, so values captured
// for a step must still be valid then.
class CLobbyPanelTest : public InGameScreenTest
{
protected:
    // Holds back the start in the base class's SetUp, because the lobby's command types and panel
    // have to be installed first; SetUp below starts the application itself.
    CLobbyPanelTest() { m_delayStart = true; }

    void SetUp() override
    {
        InGameScreenTest::SetUp();
        // A skipped test has neither application nor server, which is why TearDown checks the
        // application for null.
        if (IsSkipped())
            return;
        InstallMetaserverCommandTypes();
        InstallMetaserverPanel();
        StartApplication();
        // Set before the accounts below are made, as MakePasswordHash is called for each of them.
        SetPasswordHashCheap(true);
        // An SQLite database in memory: each test begins with an empty one, and it is gone when it
        // is closed.
        m_database = std::make_unique<CDatabase>(":memory:");
        std::ifstream schema(std::string(TARN_DATA_DIR) + "/lobby/schema.sql");
        m_database->Execute(std::string(std::istreambuf_iterator<char>(schema), std::istreambuf_iterator<char>()));
        // Two accounts, anna with "rose" and bert with "oak". What is hashed for storage is the
        // MD5 digest of the password and not the password, because the digest is what a login
        // request carries.
        for (const auto& [name, password] : {std::pair{"anna", "rose"}, std::pair{"bert", "oak"}}) {
            m_database->Query("INSERT INTO users (username) VALUES (?);", {name});
            m_database->Query("INSERT INTO lobby_credentials VALUES (?, ?);",
                              {name, MakePasswordHash(MD5HexDigest(password))});
        }
        m_serverSettings.Load(std::string(TARN_DATA_DIR) + "/lobby/settings.txt");
        // Port 0 lets the system choose a free one, so tests running side by side do not collide;
        // OpenAndLogIn asks the server which it became.
        m_serverSettings.SetPort(0);
        m_server = std::make_unique<CMetaserverHost>(m_serverSettings, *m_database, "Welcome");
        m_driver.application = m_application.get();
        m_driver.server = m_server.get();
        // Comes last, since the steps run from this front end and use the application and server
        // entered in the driver just above.
        m_application->SetIdler(std::make_unique<CLobbyFrontEnd>(m_driver, *m_application));
    }
    void TearDown() override
    {
        // The front end is taken off before the server and database go, so no further frame can
        // run a step against them.
        if (m_application != nullptr)
            m_application->SetIdler(nullptr);
        // The server was built on the database, so it goes first.
        m_server.reset();
        m_database.reset();
        // The panel maker is static and would otherwise stay installed for the tests that follow
        // in this process.
        CFrontEnd::SetPanelMaker(CFrontEnd::PANEL_LOBBY_CLIENT, nullptr);
        InGameScreenTest::TearDown();
    }

    // Looked up anew at each call: null while there is no front end, or when the panel there is
    // not the lobby's. Conditions that may be asked early have to allow for that.
    CMetaserverPanel* Panel() const
    {
        return m_driver.frontEnd != nullptr
                   ? dynamic_cast<CMetaserverPanel*>(m_driver.frontEnd->GetPanel(CFrontEnd::PANEL_LOBBY_CLIENT))
                   : nullptr;
    }
    // The condition comes last here so that it can be left out, though SStep holds it first.
    void Step(const char* what, std::function<void()> run, std::function<bool()> ready = nullptr)
    {
        m_driver.steps.push_back({std::move(ready), std::move(run), what});
    }
    void Run()
    {
        m_application->Run();
        // Two checks, because the loop may end in two ways too early: by a timeout, which is told
        // in failure, or by some other quit, which leaves steps in the queue.
        EXPECT_EQ(m_driver.failure, "");
        EXPECT_TRUE(m_driver.steps.empty());
    }
    // Opens the panel (the multiplayer menu that opens it is not built yet)
    // and logs in with the name and password through the login window.
    void OpenAndLogIn(const std::string& name, const std::string& password)
    {
        // Name and password are captured by value, as the step runs after this function has
        // returned. It has no condition and so runs on the first frame that reaches it.
        Step("the lobby panel", [this, name, password] {
            m_driver.frontEnd->ShowPanel(CFrontEnd::PANEL_LOBBY_CLIENT);
            CMetaserverPanel* panel = Panel();
            ASSERT_NE(panel, nullptr);
            EXPECT_EQ(m_driver.frontEnd->GetCurrentPanel(), CFrontEnd::PANEL_LOBBY_CLIENT);
            ASSERT_TRUE(panel->GetLoginWindow()->IsShown());
            // The port and the session hook have to be in place before the login button is
            // clicked, because the click is what makes the connection.
            panel->SetServerPort(m_server->GetPort());
            panel->SetSessionHook([this](CSession& session) {
                // While the client waits inside a call, no frame passes and BeforeFrame cannot run
                // the server. The pause hook runs it instead; without it the client would wait for
                // an answer that the same thread is keeping back.
                SClientWaits waits;
                waits.pause = [this](int32_t) { m_server->RunOnce(1000.0); };
                static_cast<CClientTransport&>(session.GetTransport()).SetWaits(std::move(waits));
            });
            Type(panel->GetLoginWindow(), "LoginNameEditbox", name);
            Type(panel->GetLoginWindow(), "LoginPassEditbox", password);
            Click(panel->GetLoginWindow(), "LoginButton");
        });
    }
    // Logged in and in GENERAL with both lists filled.
    bool InGeneral() const
    {
        // The null checks let this be asked from the first frames on, before the login has
        // produced a channel view. The two rows are the channels "GENERAL" and "Private".
        CMetaserverPanel* panel = Panel();
        return panel != nullptr && panel->GetChannelView() != nullptr &&
               panel->GetChannelView()->GetCurrentChannel() == "GENERAL" &&
               panel->GetChannelView()->GetChannelList()->GetRowCount() == 2;
    }
    // A port of this test for the games it hosts or joins, one the system
    // gives it: never the game port, which a real game on the machine may
    // hold, nor another test's.
    int32_t GamePort()
    {
        // Chosen on the first call and kept, so the port given to the panel is the one later
        // compared with the launch record.
        if (m_gamePort == 0)
            m_gamePort = porttest::FreeUdpPort();
        return m_gamePort;
    }
    // Only for steps that run once the panel is there: nothing is checked for null.
    std::string ResultText() const
    {
        return Panel()->GetLoginWindow()->GetTextBox("LoginResultText")->GetText();
    }

    // The first column of the first row, so the statement should be one that yields a row, such as
    // a COUNT(*).
    std::string Value(const std::string& statement) { return m_database->Query(statement).GetValue(0, 0); }

    // Declared before the other members and so destroyed after them; the front end's destructor
    // still writes to it.
    SDriver m_driver;
    int32_t m_gamePort = 0;
    // The server is declared after the database and the settings it is built from, so it is
    // destroyed before them even if TearDown did not get that far.
    std::unique_ptr<CDatabase> m_database;
    CMetaserverSettings m_serverSettings;
    std::unique_ptr<CMetaserverHost> m_server;
};

TEST_F(CLobbyPanelTest, LogInJoinGeneralAndChat)
{
    // The blanks around the name are intended: the account is found all the same, and the settings
    // and the application are expected to hold plain "anna" below.
    OpenAndLogIn("  anna ", "rose");
    Step(
        "the lobby view in GENERAL",
        [this] {
            CMetaserverPanel& panel = *Panel();
            // 1 is the result of an accepted login; 0 stands until an answer has come.
            EXPECT_EQ(panel.GetLogin()->GetResult(), 1);
            EXPECT_EQ(GetSettings().GetLastPlayer(), "anna");
            EXPECT_EQ(m_application->GetLobbyUserName(), "anna");
            EXPECT_FALSE(panel.GetLoginWindow()->IsShown());
            EXPECT_TRUE(panel.GetMainWindow()->IsShown());
            CChannelHandler& channels = *panel.GetChannelView();
            EXPECT_EQ(channels.GetCurrentChannel(), "GENERAL");
            EXPECT_EQ(Rows(channels.GetUserList(), "ChannelUserSelectionButton", true),
                      (std::vector<std::string>{"anna"}));
            EXPECT_EQ(Rows(channels.GetChannelList(), "ChannelSelectionButton", true),
                      (std::vector<std::string>{"GENERAL", "Private"}));
            // The chosen channel's row stays held down; the picture below shows it.
            Click(channels.GetChannelList()->GetRows()[1]->GetWindow(), "ChannelSelectionButton");
            EXPECT_EQ(channels.GetSelectedChannel(), "Private");
            EXPECT_EQ(RowStates(channels.GetChannelList(), "ChannelSelectionButton"),
                      (std::vector<int32_t>{CButton::STATE_UP, CButton::STATE_DOWN}));
            CFixedWindow* chat = channels.GetChatWindow().GetWindow();
            // Choosing "Private" in the list did not change the channel: the chat is still headed
            // "GENERAL", and the line goes there.
            EXPECT_EQ(chat->GetTextBox("MetaChatWindowTextBox")->GetText(), "GENERAL");
            Type(chat, "ChatWindowEditBox", "hello lobby");
            Click(chat, "ChatSendButton");
            // Sending empties the field at once, without waiting for the echo.
            EXPECT_EQ(chat->GetEditBox("ChatWindowEditBox")->GetText(), "");
        },
        [this] {
            CMetaserverPanel* panel = Panel();
            return panel != nullptr && panel->GetChannelView() != nullptr &&
                   panel->GetChannelView()->GetCurrentChannel() == "GENERAL" &&
                   panel->GetChannelView()->GetChannelList()->GetRowCount() == 2;
        });
    Step(
        "the echoed line",
        [this] {
            CChannelHandler& channels = *Panel()->GetChannelView();
            const std::vector<std::string> lines =
                Rows(channels.GetChatWindow().GetLines(), "ChatMemberText", false);
            // One row naming the channel and one for the line. A line added both on sending and on
            // the server's echo would make three.
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_NE(lines[0].find("GENERAL"), std::string::npos);
            // The sender's name stands between two codes for yellow, \xA7Y, and the code for
            // white, \xA7W; the text follows after a second white code.
            EXPECT_EQ(lines[1], "\xA7Y\xA7Y" "anna\xA7W: \xA7Whello lobby");
            // The look of the lobby view.
            ExpectScreenshot(ReadInterfaceOverBlack(false), 1024, {16, 16, 520, 440}, "lobby_view", 8, 200);
            // The chat keeps its 500 newest rows.
            for (int i = 0; i < 600; ++i)
                channels.GetChatWindow().AddLine("line " + std::to_string(i));
            const std::vector<std::string> kept = Rows(channels.GetChatWindow().GetLines(), "ChatMemberText", false);
            ASSERT_EQ(kept.size(), 500u);
            EXPECT_EQ(kept.front(), "line 100");
            EXPECT_EQ(kept.back(), "line 599");
            // A chat line wider than a row goes on in white on the rows after
            // it, the list still at its bound; a server notice keeps its own
            // colours.
            std::string wide;
            // Gives "word0 " to "word39 ", 270 characters with a blank at the end, which has to
            // take three rows or more.
            for (int i = 0; i < 40; ++i)
                wide += "word" + std::to_string(i) + " ";
            // The flag tells a server notice from a chat line: false here, true for the notice
            // below.
            channels.GetChatWindow().OnChatMessage(CSystemChatMessage(wide), false);
            channels.GetChatWindow().OnChatMessage(CSystemChatMessage("notice"), true);
            const std::vector<std::string> wrapped =
                Rows(channels.GetChatWindow().GetLines(), "ChatMemberText", false);
            ASSERT_EQ(wrapped.size(), 500u);
            EXPECT_EQ(wrapped.back(), "notice");
            // The number of rows depends on the font's widths, so the first one is found by its
            // beginning and not by counting back from the end.
            const auto first = std::find_if(wrapped.begin(), wrapped.end(),
                                            [](const std::string& row) { return row.starts_with("\xA7Yword0 "); });
            ASSERT_NE(first, wrapped.end());
            // Everything from the first wrapped row up to, but without, the last row, which is the
            // notice.
            const std::vector<std::string> rows(first, wrapped.end() - 1);
            ASSERT_GE(rows.size(), 3u);
            // The blank where a row breaks goes with the break.
            std::string joined = rows[0].substr(2);
            for (size_t i = 1; i < rows.size(); ++i) {
                ASSERT_TRUE(rows[i].starts_with("\xA7W")) << rows[i];
                // Each row begins with a colour code of two bytes, cut off by substr(2). One blank
                // is put back for each break; the blank at the end of the text is still in the
                // last row, so the result must equal the whole line.
                joined += " " + rows[i].substr(2);
            }
            EXPECT_EQ(joined, wide);
        },
        [this] { return Panel()->GetChannelView()->GetChatWindow().GetLines()->GetRowCount() == 2; });
    Step(
        "the logout", [this] { Click(Panel()->GetMainWindow(), "Backbutton"); },
        [] { return true; });
    // Waits for the server's own count of users, so the step also shows that the logout reached it
    // and did not merely close the view on this side.
    Step(
        "the account free again",
        [this] {
            EXPECT_EQ(Panel()->GetLobbySession(), nullptr);
            EXPECT_EQ(m_application->GetLobbySession(), nullptr);
            EXPECT_EQ(m_application->GetLobbyUserName(), "");
            // Back to the multiplayer menu.
            EXPECT_EQ(m_driver.frontEnd->GetCurrentPanel(), CFrontEnd::PANEL_MULTIPLAYER);
            EXPECT_FALSE(Panel()->GetMainWindow()->IsShown());
        },
        [this] { return m_server->GetApplication().GetUserCount() == 0; });
    Run();
}

TEST_F(CLobbyPanelTest, TheGameListShowsOpenGamesAndJoinsOneWithItsPassword)
{
    OpenAndLogIn("anna", "rose");
    // The games are put straight into the server's list, without any host behind them, once anna
    // is in the lobby.
    Step(
        "a refresh",
        [this] {
            CMetaserverApplication& server = m_server->GetApplication();
            const uint32_t loopback = 0x0100007F;
            // One game for each case: statuses 0 and 5 are expected in the list, 1 and 3 are not.
            // Bert's has no name, to show what the list puts in its place, and is the only one
            // with a password.
            const struct
            {
                const char* creator;
                const char* name;
                int32_t status;
                const char* password;
            } games[] = {{"bert", "", 0, "key"}, {"carl", "Running", 1, ""}, {"dora", "Saved", 3, ""},
                         {"emil", "Saved for all", 5, ""}};
            for (const auto& game : games) {
                auto record = std::make_unique<CMetaserverGame>(1, loopback, 1638, game.name, game.creator, false,
                                                                game.password, CMetaserverDate{2026, 5, 4, 3, 2});
                record->SetStatus(game.status);
                // Registered as an announcement leaves it: the password as the server keeps it.
                if (!record->GetPassword().empty())
                    record->SetPassword(server.HashGamePassword(record->GetPassword()));
                server.AddGame(std::move(record));
            }
            CGameListHandler& list = *Panel()->GetGameList();
            EXPECT_TRUE(list.GetWindow()->IsShown());
            Click(list.GetWindow(), "RefreshButton");
            // The refresh empties the list at once; the rows come with the server's answer, which
            // the next step waits for.
            EXPECT_EQ(list.GetList()->GetRowCount(), 0);
            // Nothing chosen: the join does nothing.
            Click(list.GetWindow(), "JoinButton");
            EXPECT_FALSE(Panel()->GetPasswordWindow()->IsShown());
        },
        [this] { return InGeneral(); });
    Step(
        "the list",
        [this] {
            CGameListHandler& list = *Panel()->GetGameList();
            // Two of the four games are left, and the one without a name is shown as "...".
            EXPECT_EQ(Rows(list.GetList(), "ChannelSelectionButton", true),
                      (std::vector<std::string>{"...", "Saved for all"}));
            Click(list.GetList()->GetRows()[0]->GetWindow(), "ChannelSelectionButton");
            EXPECT_EQ(list.GetInfoWindow()->GetTextBox("GameInfoBox")->GetText(),
                      "Hosted by bert\nsince 2026-05-04 03:02");
            ExpectScreenshot(ReadInterfaceOverBlack(false), 1024, {760, 40, 248, 470}, "lobby_game_list", 8, 200);
            // One chosen row held down at a time, the same one clicked again too.
            const std::vector<std::pair<size_t, std::vector<int32_t>>> clicks = {
                {0, {CButton::STATE_DOWN, CButton::STATE_UP}},
                {1, {CButton::STATE_UP, CButton::STATE_DOWN}},
                {0, {CButton::STATE_DOWN, CButton::STATE_UP}},
            };
            // Row 0 was already chosen above, so the first round clicks a chosen row: it has to
            // stay down and not spring up.
            for (const auto& [row, states] : clicks) {
                Click(list.GetList()->GetRows()[row]->GetWindow(), "ChannelSelectionButton");
                EXPECT_EQ(RowStates(list.GetList(), "ChannelSelectionButton"), states) << row;
            }
            // Its password is the server's to check: the list shows that there is one.
            EXPECT_EQ(list.GetSelected()->GetGame().GetPassword(), "*");
            Click(list.GetWindow(), "JoinButton");
            CFixedWindow* password = Panel()->GetPasswordWindow();
            ASSERT_TRUE(password->IsShown());
            Click(password, "JoinGameButton");
            // With the field empty the refusal is there in the same step, written into the
            // password field itself. No join has been handed to the server yet.
            EXPECT_EQ(password->GetEditBox("HostEditBox")->GetText(), "Wrong password");
            // The server decides: "key " is not the game's password.
            Type(password, "HostEditBox", "key ");
            Panel()->SetGamePort(GamePort());
            Click(password, "JoinGameButton");
            // Set while the server's answer to the join is outstanding; the next two steps wait
            // for it to become null again.
            EXPECT_NE(Panel()->GetJoiningGame(), nullptr);
        },
        [this] { return Panel()->GetGameList()->GetList()->GetRowCount() == 2; });
    Step(
        "the server's refusal",
        [this] {
            CFixedWindow* password = Panel()->GetPasswordWindow();
            EXPECT_TRUE(password->IsShown());
            EXPECT_EQ(password->GetEditBox("HostEditBox")->GetText(), "Wrong password");
            EXPECT_EQ(m_driver.frontEnd->GetCurrentPanel(), CFrontEnd::PANEL_LOBBY_CLIENT);
            // The refused player was not entered in the game on the server.
            EXPECT_EQ(m_server->GetApplication().FindGameByCreator("bert")->GetPlayers().size(), 0u);
            Type(password, "HostEditBox", "key");
            Click(password, "JoinGameButton");
        },
        [this] { return Panel()->GetJoiningGame() == nullptr; });
    // The joining game is cleared after a refusal as well as after a success, so the condition
    // also asks for the name in the launch record, which is filled only by the hand-over.
    Step(
        "the hand-over",
        [this] {
            // Handed to the multiplayer menu, which finds no game at the
            // address, with the token for bert's host.
            const CGameLaunchRecord& launch = m_driver.frontEnd->GetLaunchInfo();
            EXPECT_FALSE(launch.host);
            EXPECT_EQ(launch.name, "anna");
            EXPECT_EQ(launch.gameInfo.GetHostText(), "127.0.0.1");
            // The port is the one set on the panel, not the 1638 of the game's record, so no real
            // game on this machine can be met.
            EXPECT_EQ(launch.gameInfo.GetPort(), GamePort());
            const CMetaserverGame* announced = m_server->GetApplication().FindGameByCreator("bert");
            // Worked out again from the key the server holds for this game and the player's name,
            // so a token for another game or another name would not match.
            EXPECT_EQ(launch.admissionToken,
                      JoinAdmissionToken(m_server->GetApplication().GetAdmissionKey(announced->GetIdentity()), "anna"));
            EXPECT_EQ(GetFrontEndGameMode(), FRONT_END_CLIENT);
            const CMetaserverGame* joined = Panel()->GetLobbySession()->GetLobbyGame();
            ASSERT_NE(joined, nullptr);
            EXPECT_EQ(joined->GetCreator(), "bert");
            // The client's copy holds the password as it was typed, while the server's record
            // holds only its hash.
            EXPECT_EQ(joined->GetPassword(), "key");
            EXPECT_EQ(m_driver.frontEnd->GetCurrentPanel(), CFrontEnd::PANEL_MULTIPLAYER);
        },
        [this] { return Panel()->GetJoiningGame() == nullptr && m_driver.frontEnd->GetLaunchInfo().name == "anna"; });
    Run();
}

TEST_F(CLobbyPanelTest, HostingAnnouncesTheGameAndOpensItsSetUpUntilBack)
{
    OpenAndLogIn("anna", "rose");
    Step(
        "the game's name and password",
        [this] {
            CMetaserverPanel& panel = *Panel();
            // Set before the game is created, because the hosting session opens on this port.
            panel.SetGamePort(GamePort());
            Click(panel.GetMainWindow(), "CreateGame");
            CFixedWindow* create = panel.GetCreateWindow();
            ASSERT_TRUE(create->IsShown());
            EXPECT_FALSE(panel.GetMainWindow()->IsShown());
            // The name offered is built from the name of the logged-in player.
            EXPECT_EQ(create->GetEditBox("HostEditBox")->GetText(), "anna's Game");
            // Without the tick the game has no password, whatever is typed.
            Type(create, "HostPassEditBox", "secret");
            Click(create, "StartGameButton");
        },
        [this] { return InGeneral(); });
    Step(
        "the set-up of the announced game",
        [this] {
            const CMetaserverGame* announced = m_server->GetApplication().FindGameByCreator("anna");
            ASSERT_NE(announced, nullptr);
            // "secret" was typed without the tick and so must not have reached the server.
            EXPECT_EQ(announced->GetPassword(), "");
            EXPECT_EQ(announced->GetName(), "anna's Game");
            const CMetaserverGame* held = Panel()->GetLobbySession()->GetLobbyGame();
            ASSERT_NE(held, nullptr);
            EXPECT_EQ(held->GetIdentity(), announced->GetIdentity());
            // The record keeps 1638 even though the session itself was given the test's own port.
            EXPECT_EQ(held->GetPort(), 1638);
            CSession* game = m_application->GetSession();
            ASSERT_NE(game, nullptr);
            // The game's own session, apart from the lobby session that stays open beside it.
            EXPECT_EQ(game->GetName(), "LobbySession");
            EXPECT_TRUE(game->IsHost());
            EXPECT_TRUE(m_driver.frontEnd->GetLaunchInfo().host);
            auto* setup = dynamic_cast<CGameSetup*>(m_driver.frontEnd->GetPanel(CFrontEnd::PANEL_GAME_SETUP));
            ASSERT_NE(setup, nullptr);
            EXPECT_EQ(setup->GetLobbySession(), Panel()->GetLobbySession());
            // The host seats only those with the server's token for their name.
            const CPlayerAdmission* admission = GetPlayerAdmission();
            ASSERT_NE(admission, nullptr);
            // A copy of the key, from which the tokens below are made. Only bert with bert's token
            // gets in; the same token under the name carl, an empty token and one made with
            // another key are each turned away.
            const std::string key = m_server->GetApplication().GetAdmissionKey(announced->GetIdentity());
            EXPECT_TRUE(admission->Admits("bert", JoinAdmissionToken(key, "bert")));
            EXPECT_FALSE(admission->Admits("carl", JoinAdmissionToken(key, "bert")));
            EXPECT_FALSE(admission->Admits("bert", ""));
            EXPECT_FALSE(admission->Admits("bert", JoinAdmissionToken("another key", "bert")));
            setup->OnBackButton();
            // The admission is withdrawn at once by the back button, without waiting for the
            // server, so the pointer taken above must not be used from here on.
            EXPECT_EQ(GetPlayerAdmission(), nullptr);
        },
        [this] { return m_driver.frontEnd->GetCurrentPanel() == CFrontEnd::PANEL_GAME_SETUP; });
    Step(
        "the game withdrawn",
        [this] {
            EXPECT_EQ(m_driver.frontEnd->GetCurrentPanel(), CFrontEnd::PANEL_LOBBY_CLIENT);
            EXPECT_EQ(Panel()->GetLobbySession()->GetLobbyGame(), nullptr);
            // The game is gone from the database table too, not just from the server's list that
            // the condition looks at.
            EXPECT_EQ(Value("SELECT COUNT(*) FROM created_quorvane_games;"), "0");
        },
        [this] { return m_server->GetApplication().GetGames().empty(); });
    Run();
}

// The road of a hosted game after its set-up: the server launches it, and
// what the running game reports through the link reaches the game's row
// and, for its result, the ladder, once.
TEST_F(CLobbyPanelTest, AHostedGameLaunchedThroughTheServerReportsItsStartAndItsResultOnce)
{
    // Shared, because the callback given to the link keeps its own hold on the flag and sets it in
    // a later frame.
    auto launched = std::make_shared<bool>(false);
    // Made in one step and used in later ones by reference; that holds because every step runs
    // inside Run, while this function is still on the stack.
    std::shared_ptr<CLobbyGameReporter> reporter;
    // Reads the table anew each time it is asked. It relies on the one game of this test being
    // there, so it is used only after the announcement.
    const auto status = [this] { return Value("SELECT status FROM created_quorvane_games;"); };
    OpenAndLogIn("anna", "rose");
    Step(
        "the game announced",
        [this] {
            Panel()->SetGamePort(GamePort());
            Click(Panel()->GetMainWindow(), "CreateGame");
            Click(Panel()->GetCreateWindow(), "StartGameButton");
        },
        [this] { return InGeneral(); });
    Step(
        "the launch asked of the server",
        [this, launched] {
            // Anna has a ladder row from an earlier game.
            m_database->Query("INSERT INTO quorvane_ladder SELECT id, 1, 0, 0, 0, 0, 1000 FROM users WHERE "
                              "username = 'anna';");
            ASSERT_NE(GetLobbyLink(), nullptr);
            // Calls the link directly instead of going through the set-up's own controls. The
            // callback only notes that the server has answered; the next step waits for it.
            GetLobbyLink()->Launch(*Panel()->GetLobbySession(),
                                   {m_application->GetLobbyUserName(), m_application->GetLobbyPassword()},
                                   [launched] { *launched = true; });
        },
        [this] { return m_driver.frontEnd->GetCurrentPanel() == CFrontEnd::PANEL_GAME_SETUP; });
    Step(
        "the running game's first report",
        [this, &reporter] {
            // The launch alone brings the row to RUNNING_LOBBY; the first status from the running
            // game then takes it on to RUNNING, which the following step waits for.
            EXPECT_EQ(Value("SELECT status FROM created_quorvane_games;"), "RUNNING_LOBBY");
            reporter = MakeLobbyGameReporter(*m_application);
            ASSERT_NE(reporter, nullptr);
            reporter->KeepAlive();
            reporter->ReportStatus(LOBBY_GAME_RUNNING, {});
        },
        [launched] { return *launched; });
    Step(
        "the result",
        [&reporter] { reporter->ReportStatus(LOBBY_GAME_FINISHED, {"anna", {}}); },
        [status] { return status() == "RUNNING"; });
    // The second result would change nothing that could be waited for. The status sent after it
    // serves as a marker: once the row is RUNNING again, the repeated result before it has been
    // dealt with too.
    Step(
        "the result again, then a status",
        [&reporter] {
            reporter->ReportStatus(LOBBY_GAME_FINISHED, {"anna", {}});
            reporter->ReportStatus(LOBBY_GAME_RUNNING, {});
        },
        [status] { return status() == "FINNISHED"; });
    Step(
        "the ladder",
        [this] {
            const CQueryResult row = m_database->Query(
                "SELECT finnished, won, lost FROM quorvane_ladder, users WHERE user = id AND username = 'anna';");
            // One game finished and one won, though the result was sent twice; counting both would
            // show more than one win.
            ASSERT_EQ(row.GetRowCount(), 1);
            EXPECT_EQ((std::vector<std::string>{row.GetValue(0, 0), row.GetValue(0, 1), row.GetValue(0, 2)}),
                      (std::vector<std::string>{"1", "1", "0"}));
            // Anna is still logged in: the keep-alive counted.
            EXPECT_NE(m_server->GetApplication().FindUserByName("anna"), nullptr);
        },
        [status] { return status() == "RUNNING"; });
    Run();
    // Asked for again and checked, because the ASSERT in the launch step ends only that step and
    // this line is reached in any case.
    if (GetLobbyLink() != nullptr)
        GetLobbyLink()->Forget();
}

TEST_F(CLobbyPanelTest, AWrongPasswordIsToldAndTheLoginViewStays)
{
    // The account exists with the password "rose", so it is the password alone that is refused.
    OpenAndLogIn("anna", "thorn");
    Step(
        "the answer",
        [this] {
            // The first check ties the text to the entry it is looked up by, the second to the
            // wording the player sees.
            EXPECT_EQ(ResultText(), LobbyText("Bad password!"));
            EXPECT_EQ(ResultText(), "Wrong password.");
            EXPECT_TRUE(Panel()->GetLoginWindow()->IsShown());
            EXPECT_FALSE(Panel()->GetMainWindow()->IsShown());
            ExpectScreenshot(ReadInterfaceOverBlack(false), 1024, {362, 200, 300, 240}, "lobby_login", 8, 100);
        },
        [this] { return Panel()->GetLogin() != nullptr && Panel()->GetLogin()->GetResult() != 0; });
    Run();
}

TEST_F(CLobbyPanelTest, TheOfflineAccountOpensTheLobbyWithoutAServer)
{
    // No server port and no session hook are set here, as this login must not connect at all.
    Step("the offline login", [this] {
        m_driver.frontEnd->ShowPanel(CFrontEnd::PANEL_LOBBY_CLIENT);
        CMetaserverPanel& panel = *Panel();
        Type(panel.GetLoginWindow(), "LoginNameEditbox", kOfflineAccountWord);
        Type(panel.GetLoginWindow(), "LoginPassEditbox", kOfflineAccountWord);
        Click(panel.GetLoginWindow(), "LoginButton");
        // Answered at once, with nothing sent.
        EXPECT_EQ(panel.GetLogin()->GetResult(), 4);
        EXPECT_TRUE(panel.IsOffline());
        EXPECT_TRUE(panel.GetMainWindow()->IsShown());
        // The user list is filled on this side with a fixed number of entries, while the channel
        // list, which a server would send, stays empty.
        EXPECT_EQ(Rows(panel.GetChannelView()->GetUserList(), "ChannelUserSelectionButton", true).size(),
                  static_cast<size_t>(CChannelHandler::kOfflineUsers));
        EXPECT_EQ(panel.GetChannelView()->GetChannelList()->GetRowCount(), 0);
    });
    // Runs one frame later at the earliest, after BeforeFrame has run the server again, so a
    // connection made by the login has had a chance to show in these counts.
    Step("a while later", [this] {
        EXPECT_EQ(m_server->GetSession().GetMachines().size(), 0u);
        EXPECT_EQ(m_server->GetApplication().GetUserCount(), 0u);
        EXPECT_EQ(m_driver.frontEnd->GetCurrentPanel(), CFrontEnd::PANEL_LOBBY_CLIENT);
    });
    Run();
}
} // namespace
