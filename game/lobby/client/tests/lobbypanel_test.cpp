// The lobby client in the running program, against a lobby server on the
// loopback address in the same process: logging in through panel 5 of the
// front end, joining "GENERAL", a chat line sent and echoed, the chat's row
// limit, a wrong password, and the offline account, which sends nothing.
// The clicks go to the buttons' listeners as a mouse click does.
#include "engine/gui/editfield.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/listbox.h"
#include "engine/gui/textbox.h"
#include "engine/graphics/tests/screenshot.h"
#include "engine/session/clienttransport.h"
#include "game/interface/frontend/frontend.h"
#include "game/interface/frontend/tests/ingamescreentest.h"
#include "game/lobby/client/metaserverpanel.h"
#include "game/lobby/protocol/md5.h"
#include "game/lobby/protocol/metaserverregistration.h"
#include "game/lobby/protocol/offlineaccount.h"
#include "game/lobby/server/database.h"
#include "game/lobby/server/metaserverhost.h"
#include "game/lobby/server/passwordhash.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <thread>

namespace
{
using ingametest::InGameScreenTest;

// The test's steps, each run on the first frame its condition holds; the
// main loop ends after the last, or when a step waits too long.
struct SDriver
{
    struct SStep
    {
        std::function<bool()> ready;
        std::function<void()> run;
        const char* what;
    };
    CTarnApplication* application = nullptr;
    class CLobbyFrontEnd* frontEnd = nullptr;
    CMetaserverHost* server = nullptr;
    std::deque<SStep> steps;
    int32_t waited = 0;
    bool stopping = false;
    std::string failure;

    void BeforeFrame()
    {
        if (server != nullptr)
            server->RunOnce(1000.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (steps.empty() || stopping)
            return;
        if (steps.front().ready && !steps.front().ready()) {
            if (++waited > 1500) {
                failure = std::string("timed out waiting for: ") + steps.front().what;
                Stop();
            }
            return;
        }
        waited = 0;
        SStep step = std::move(steps.front());
        steps.pop_front();
        step.run();
        if (steps.empty())
            Stop();
    }
    void Stop()
    {
        stopping = true;
        application->GetMessageQueue().PostQuitMessage(0);
    }
};

class CLobbyFrontEnd final : public CFrontEnd
{
public:
    CLobbyFrontEnd(SDriver& driver, CTarnApplication& application)
        : CFrontEnd(*application.GetGraphics(), *application.GetGuiManager(), application), m_driver(driver)
    {
        m_driver.frontEnd = this;
    }
    ~CLobbyFrontEnd() override
    {
        if (m_driver.frontEnd == this)
            m_driver.frontEnd = nullptr;
    }
    void Update() override
    {
        m_driver.BeforeFrame();
        CFrontEnd::Update();
    }
    void Leave() override
    {
        if (!m_driver.stopping)
            CFrontEnd::Leave();
    }

protected:
    void WaitFor(std::chrono::steady_clock::duration) override {}

private:
    SDriver& m_driver;
};

void Click(CFixedWindow* window, const std::string& name)
{
    ASSERT_NE(window, nullptr) << name;
    CButton* button = window->GetButton(name);
    ASSERT_NE(button, nullptr) << name;
    button->GetListeners().NotifyClick();
}

void Type(CFixedWindow* window, const std::string& name, const std::string& text)
{
    ASSERT_NE(window, nullptr) << name;
    CEditField* field = window->GetEditBox(name);
    ASSERT_NE(field, nullptr) << name;
    field->SetText(text);
    field->RefreshText();
}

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

class CLobbyPanelTest : public InGameScreenTest
{
protected:
    CLobbyPanelTest() { m_delayStart = true; }

    void SetUp() override
    {
        InGameScreenTest::SetUp();
        if (IsSkipped())
            return;
        InstallMetaserverCommandTypes();
        InstallMetaserverPanel();
        StartApplication();
        SetPasswordHashCheap(true);
        m_database = std::make_unique<CDatabase>(":memory:");
        std::ifstream schema(std::string(TARN_DATA_DIR) + "/lobby/schema.sql");
        m_database->Execute(std::string(std::istreambuf_iterator<char>(schema), std::istreambuf_iterator<char>()));
        for (const auto& [name, password] : {std::pair{"anna", "rose"}, std::pair{"bert", "oak"}}) {
            m_database->Query("INSERT INTO users (username) VALUES (?);", {name});
            m_database->Query("INSERT INTO lobby_credentials VALUES (?, ?);",
                              {name, MakePasswordHash(MD5HexDigest(password))});
        }
        m_serverSettings.Load(std::string(TARN_DATA_DIR) + "/lobby/settings.txt");
        m_serverSettings.SetPort(0);
        m_server = std::make_unique<CMetaserverHost>(m_serverSettings, *m_database, "Welcome");
        m_driver.application = m_application.get();
        m_driver.server = m_server.get();
        m_application->SetIdler(std::make_unique<CLobbyFrontEnd>(m_driver, *m_application));
    }
    void TearDown() override
    {
        if (m_application != nullptr)
            m_application->SetIdler(nullptr);
        m_server.reset();
        m_database.reset();
        CFrontEnd::SetPanelMaker(CFrontEnd::PANEL_LOBBY_CLIENT, nullptr);
        InGameScreenTest::TearDown();
    }

    CMetaserverPanel* Panel() const
    {
        return m_driver.frontEnd != nullptr
                   ? dynamic_cast<CMetaserverPanel*>(m_driver.frontEnd->GetPanel(CFrontEnd::PANEL_LOBBY_CLIENT))
                   : nullptr;
    }
    void Step(const char* what, std::function<void()> run, std::function<bool()> ready = nullptr)
    {
        m_driver.steps.push_back({std::move(ready), std::move(run), what});
    }
    void Run()
    {
        m_application->Run();
        EXPECT_EQ(m_driver.failure, "");
        EXPECT_TRUE(m_driver.steps.empty());
    }
    // Opens the panel (the multiplayer menu that opens it is not built yet)
    // and logs in with the name and password through the login window.
    void OpenAndLogIn(const std::string& name, const std::string& password)
    {
        Step("the lobby panel", [this, name, password] {
            m_driver.frontEnd->ShowPanel(CFrontEnd::PANEL_LOBBY_CLIENT);
            CMetaserverPanel* panel = Panel();
            ASSERT_NE(panel, nullptr);
            EXPECT_EQ(m_driver.frontEnd->GetCurrentPanel(), CFrontEnd::PANEL_LOBBY_CLIENT);
            ASSERT_TRUE(panel->GetLoginWindow()->IsShown());
            panel->SetServerPort(m_server->GetPort());
            panel->SetSessionHook([this](CSession& session) {
                SClientWaits waits;
                waits.pause = [this](int32_t) { m_server->RunOnce(1000.0); };
                static_cast<CClientTransport&>(session.GetTransport()).SetWaits(std::move(waits));
            });
            Type(panel->GetLoginWindow(), "LoginNameEditbox", name);
            Type(panel->GetLoginWindow(), "LoginPassEditbox", password);
            Click(panel->GetLoginWindow(), "LoginButton");
        });
    }
    std::string ResultText() const
    {
        return Panel()->GetLoginWindow()->GetTextBox("LoginResultText")->GetText();
    }

    SDriver m_driver;
    std::unique_ptr<CDatabase> m_database;
    CMetaserverSettings m_serverSettings;
    std::unique_ptr<CMetaserverHost> m_server;
};

TEST_F(CLobbyPanelTest, LogInJoinGeneralAndChat)
{
    OpenAndLogIn("  anna ", "rose");
    Step(
        "the lobby view in GENERAL",
        [this] {
            CMetaserverPanel& panel = *Panel();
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
            CFixedWindow* chat = channels.GetChatWindow().GetWindow();
            EXPECT_EQ(chat->GetTextBox("MetaChatWindowTextBox")->GetText(), "GENERAL");
            Type(chat, "ChatWindowEditBox", "hello lobby");
            Click(chat, "ChatSendButton");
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
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_NE(lines[0].find("GENERAL"), std::string::npos);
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
        },
        [this] { return Panel()->GetChannelView()->GetChatWindow().GetLines()->GetRowCount() == 2; });
    Step(
        "the logout", [this] { Click(Panel()->GetMainWindow(), "Backbutton"); },
        [] { return true; });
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

TEST_F(CLobbyPanelTest, AWrongPasswordIsToldAndTheLoginViewStays)
{
    OpenAndLogIn("anna", "thorn");
    Step(
        "the answer",
        [this] {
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
        EXPECT_EQ(Rows(panel.GetChannelView()->GetUserList(), "ChannelUserSelectionButton", true).size(),
                  static_cast<size_t>(CChannelHandler::kOfflineUsers));
        EXPECT_EQ(panel.GetChannelView()->GetChannelList()->GetRowCount(), 0);
    });
    Step("a while later", [this] {
        EXPECT_EQ(m_server->GetSession().GetMachines().size(), 0u);
        EXPECT_EQ(m_server->GetApplication().GetUserCount(), 0u);
        EXPECT_EQ(m_driver.frontEnd->GetCurrentPanel(), CFrontEnd::PANEL_LOBBY_CLIENT);
    });
    Run();
}
} // namespace
