#include "game/lobby/client/metaserverpanel.h"

#include "engine/gui/editfield.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/textbox.h"
#include "engine/platform/clock.h"
#include "engine/platform/input.h"
#include "engine/platform/strings.h"
#include "engine/platform/system.h"
#include "game/definitions/gamesettings.h"
#include "game/interface/frontend/frontend.h"
#include "game/lobby/protocol/loginmessages.h"
#include "game/lobby/protocol/offlineaccount.h"
#include "game/state/tarnapplication.h"

#include <cctype>

namespace
{
std::string UpperCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}
} // namespace

void CConnectionNoticeHandler::OnNotConnected()
{
    m_panel.OnNotConnected();
}

CMetaserverPanel::CMetaserverPanel(CFrontEnd& frontEnd) : m_frontEnd(frontEnd)
{
    CGuiManager& gui = frontEnd.GetGui();
    m_frameWindow = gui.CreateWindow(FRAME_WINDOW);
    m_loginWindow = gui.CreateWindow(LOGIN_WINDOW);
    m_mainWindow = gui.CreateWindow(MAIN_WINDOW);
    m_back.onClick = [this] { OnBackClicked(); };
    m_login_clicked.onClick = [this] { OnLoginClicked(); };
    BindLobbyButton(m_frameWindow, "BackButton", m_back);
    BindLobbyButton(m_loginWindow, "LoginButton", m_login_clicked);
    BindLobbyButton(m_loginWindow, "BackButton", m_back);
    BindLobbyButton(m_mainWindow, "Backbutton", m_back);
    if (CEditField* password = m_loginWindow != nullptr ? m_loginWindow->GetEditBox("LoginPassEditbox") : nullptr)
        password->SetPasswordEntry(true);
    if (m_frameWindow != nullptr)
        m_frameWindow->Show();
    if (m_loginWindow != nullptr)
        m_loginWindow->Show();
    if (CEditField* name = m_loginWindow != nullptr ? m_loginWindow->GetEditBox("LoginNameEditbox") : nullptr)
        gui.SetFocus(name);
    if (m_mainWindow != nullptr)
        m_mainWindow->Hide();
    m_clock = GetSystem()->CreateClock();
    m_clock->Start();
}

CMetaserverPanel::~CMetaserverPanel()
{
    m_channels.reset();
    m_connection.reset();
    if (m_login != nullptr)
        m_login->RemoveListener(this);
    m_login.reset();
    DropSession();
    CGuiManager& gui = m_frontEnd.GetGui();
    for (CFixedWindow* window : {m_frameWindow, m_loginWindow, m_mainWindow}) {
        if (window == nullptr || !gui.Contains(window))
            continue;
        UnbindLobbyButton(window, "BackButton", m_back);
        UnbindLobbyButton(window, "Backbutton", m_back);
        UnbindLobbyButton(window, "LoginButton", m_login_clicked);
        window->Close();
    }
}

double CMetaserverPanel::Now() const
{
    return m_timeSource ? m_timeSource() : m_clock->GetTime();
}

void CMetaserverPanel::SetCursor(int32_t cursor)
{
    if (CInputHandler* input = m_frontEnd.GetApplication().GetInputHandler())
        input->SetCursor(cursor);
}

void CMetaserverPanel::SetResultText(const std::string& text)
{
    if (CTextBox* result = m_loginWindow != nullptr ? m_loginWindow->GetTextBox("LoginResultText") : nullptr)
        result->SetText(text);
}

void CMetaserverPanel::DropSession()
{
    if (m_session == nullptr)
        return;
    m_session->RemoveListener(this);
    m_frontEnd.GetApplication().SetLobbySession(nullptr);
    m_session.reset();
}

void CMetaserverPanel::HideAll()
{
    for (CFixedWindow* window : {m_frameWindow, m_loginWindow, m_mainWindow})
        if (window != nullptr)
            window->Hide();
    if (m_channels != nullptr)
        m_channels->Hide();
}

void CMetaserverPanel::Show()
{
    HideAll();
    if (m_session != nullptr && m_login != nullptr && (m_login->GetResult() == 1 || m_offline)) {
        ShowLobby();
        return;
    }
    if (m_loginWindow == nullptr)
        return;
    m_loginWindow->Show();
    if (CEditField* name = m_loginWindow->GetEditBox("LoginNameEditbox")) {
        name->SetText(GetSettings().GetLastPlayer());
        name->RefreshText();
    }
    SetResultText("");
}

void CMetaserverPanel::ShowLobby()
{
    HideAll();
    if (m_mainWindow != nullptr)
        m_mainWindow->Show();
    if (m_channels == nullptr)
        m_channels = std::make_unique<CChannelHandler>(
            SLobbyContext{m_frontEnd, m_frontEnd.GetGui(), m_session.get(), m_login->GetUser(), m_offline});
    m_channels->Show();
}

void CMetaserverPanel::StartLogin(const std::string& name, const std::string& password)
{
    if (m_login != nullptr)
        m_login->RemoveListener(this);
    m_login = std::make_unique<CMetaserverLogin>(m_session.get());
    m_login->AddListener(this);
    m_login->Login(name, password);
}

void CMetaserverPanel::OnLoginClicked()
{
    SetCursor(1);
    CEditField* nameBox = m_loginWindow != nullptr ? m_loginWindow->GetEditBox("LoginNameEditbox") : nullptr;
    CEditField* passwordBox = m_loginWindow != nullptr ? m_loginWindow->GetEditBox("LoginPassEditbox") : nullptr;
    const std::string name = nameBox != nullptr ? Trim(nameBox->GetText()) : std::string();
    const std::string password = passwordBox != nullptr ? Trim(passwordBox->GetText()) : std::string();
    try {
        GetSettings().SetLastPlayer(name);
        GetSettings().SaveToFile();
    } catch (...) {
        // The settings file is not needed for the login.
    }
    if (name == kOfflineAccountWord && password == kOfflineAccountWord) {
        StartLogin(name, password);
        return;
    }
    DropSession();
    CTarnApplication& application = m_frontEnd.GetApplication();
    m_session = std::make_unique<CSession>("METASERVER_CLIENTSESSION", GetSettings().GetServerAddress(),
                                           SESSION_MODE_CLIENT, m_serverPort, 1, 0, 0, application.GetGameVersion());
    if (m_sessionHook)
        m_sessionHook(*m_session);
    application.SetLobbySession(m_session.get());
    m_connection = std::make_unique<CConnectionNoticeHandler>(*this);
    m_session->DisableRehosting();
    const bool connected = m_session->Connect(0);
    if (connected)
        m_session->Synchronise();
    if (!connected || m_session->GetState() != SESSION_STATE_RUNNING) {
        const bool badVersion = m_session->GetState() == SESSION_STATE_VERSION_MISMATCH;
        SetResultText(LobbyText(badVersion ? "MS_BAD_VERSION" : "MS_CONNECTION_FAILED"));
        SetCursor(0);
        DropSession();
        return;
    }
    m_session->AddListener(this);
    StartLogin(name, password);
}

void CMetaserverPanel::OnLoginResult()
{
    const int32_t result = m_login->GetResult();
    CTarnApplication& application = m_frontEnd.GetApplication();
    switch (result) {
    case 1:
    case 4:
        if (result == 4) {
            DropSession();
            m_session = std::make_unique<CSession>(
                CGameInfo("MetaDummy", "", 0, "", 0, 0, SESSION_MODE_LOCAL, 1, application.GetGameVersion()));
            m_session->DisableRehosting();
            application.SetLobbySession(m_session.get());
            m_offline = true;
            m_user = SLobbyUser{UpperCase(kOfflineAccountWord), UpperCase(kOfflineAccountWord), 0};
        } else {
            m_user = m_login->GetUser();
            GetSettings().SetLastPlayer(m_user.name);
            m_lastKeepAlive = Now();
            application.SetLobbyPassword(m_user.password);
            application.SetLobbyUserName(m_user.name);
        }
        SetResultText(LobbyText("Login Successfull"));
        ShowLobby();
        break;
    case 2:
        SetResultText(LobbyText("Bad password!"));
        break;
    case 3:
        SetResultText(LobbyText("Bad username!"));
        break;
    case 5:
        SetResultText(LobbyText("You have been banned!"));
        break;
    case 6:
        SetResultText(LobbyText("User allready logged in."));
        break;
    default:
        SetResultText(LobbyText("MS_CONNECTION_FAILED"));
        break;
    }
    SetCursor(0);
}

void CMetaserverPanel::Update()
{
    // Keep-alives only for a login the server took.
    if (m_offline || m_login == nullptr || m_login->GetResult() != 1 || m_session == nullptr)
        return;
    const double now = Now();
    if (now - m_lastKeepAlive <= kKeepAliveSeconds)
        return;
    m_session->PostCommand(std::make_unique<CKeepAliveCommand>(m_login->GetUser().name, m_login->GetUser().password));
    m_lastKeepAlive = now;
}

void CMetaserverPanel::OnBackClicked()
{
    HideAll();
    if (m_session != nullptr && m_login != nullptr && !m_offline && m_login->GetResult() == 1)
        m_session->PostCommand(std::make_unique<CLogoutCommand>(m_login->GetUser().name, m_login->GetUser().password));
    if (m_session != nullptr) {
        m_session->ExecuteCommands();
        DropSession();
    }
    if (m_login != nullptr && m_login->GetResult() == 1)
        m_frontEnd.GetApplication().ClearLobbyLogin();
    m_channels.reset();
    m_connection.reset();
    if (m_login != nullptr)
        m_login->RemoveListener(this);
    m_login.reset();
    m_offline = false;
    // Back to the multiplayer menu; to the main menu while there is none.
    const bool menu = m_frontEnd.GetPanel(CFrontEnd::PANEL_MULTIPLAYER) != nullptr;
    m_frontEnd.ShowPanel(menu ? CFrontEnd::PANEL_MULTIPLAYER : CFrontEnd::PANEL_MAIN_MENU);
}

void CMetaserverPanel::ShowLoginView(const std::string& result)
{
    HideAll();
    m_channels.reset();
    m_connection.reset();
    if (m_loginWindow != nullptr)
        m_loginWindow->Show();
    SetResultText(LobbyText(result.c_str()));
}

void CMetaserverPanel::OnSessionNotification(int32_t code)
{
    if (code == SESSION_NOTIFY_SERVER_LOST)
        ShowLoginView("MS_CONNECTION_LOST");
}

void CMetaserverPanel::OnNotConnected()
{
    ShowLoginView("MS_CONNECTION_LOST");
}

void InstallMetaserverPanel()
{
    CFrontEnd::SetPanelMaker(CFrontEnd::PANEL_LOBBY_CLIENT, [](CFrontEnd& frontEnd) -> std::unique_ptr<CFrontEndPanel> {
        return std::make_unique<CMetaserverPanel>(frontEnd);
    });
}
