/*
 * Drives the lobby client from button clicks and server answers. A login click opens the session
 * and hands it to a CMetaserverLogin, whose answer comes back through OnLoginResult and leads to
 * ShowLobby, where the channel and game views and the answer handlers are made. Hosting and
 * joining each take two steps: a command goes out on the lobby session, and only the server's
 * answer, passed on by a small handler, opens the game. The views and the login hold the session's
 * raw pointer, so teardown takes them down with it or before it.
 */
#include "game/lobby/client/metaserverpanel.h"

#include "engine/gui/checkbox.h"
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
#include "game/interface/frontend/frontendview.h"
#include "game/interface/frontend/multiplayerpanel.h"
#include "game/lobby/client/gamelisthandler.h"
#include "game/lobby/client/setuplobby.h"
#include "game/lobby/protocol/gamemessages.h"
#include "game/lobby/protocol/loginmessages.h"
#include "game/lobby/protocol/offlineaccount.h"
#include "game/state/tarnapplication.h"

#include <cctype>

namespace
{
// The cast to unsigned char is needed because toupper is undefined for the negative values a plain
// char can have.
std::string UpperCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A missing window or field reads as empty text, which callers treat like a field left blank.
std::string EditText(CFixedWindow* window, const char* name)
{
    const CEditField* field = window != nullptr ? window->GetEditBox(name) : nullptr;
    return field != nullptr ? field->GetText() : std::string();
}

void SetEditText(CFixedWindow* window, const char* name, const std::string& text)
{
    if (CEditField* field = window != nullptr ? window->GetEditBox(name) : nullptr) {
        field->SetText(text);
        field->RefreshText();
    }
}
} // namespace

void CConnectionNoticeHandler::OnNotConnected()
{
    m_panel.OnNotConnected();
}

// The admission has to be in place first: StartHostedGame connects the hosted session, and from
// then on players may ask for a seat.
void CAnnounceDoneHandler::OnAnnounceDone(const CMetaserverGame& game, const std::string& admissionKey)
{
    // The hosted game seats only those the server let in.
    InstallLobbyAdmission(admissionKey);
    m_panel.StartHostedGame(game);
}

void CJoinAdmittedHandler::OnJoinAdmitted(const std::string& token)
{
    m_panel.OnJoinAdmitted(token);
}

// Windows and fields are looked up by name and may be null, so each use is guarded. One callback
// serves several buttons: m_back sits in the frame, login and main windows, m_dialogBack in both
// dialogs.
CMetaserverPanel::CMetaserverPanel(CFrontEnd& frontEnd) : m_frontEnd(frontEnd)
{
    CGuiManager& gui = frontEnd.GetGui();
    m_frameWindow = gui.CreateWindow(FRAME_WINDOW);
    m_loginWindow = gui.CreateWindow(LOGIN_WINDOW);
    m_mainWindow = gui.CreateWindow(MAIN_WINDOW);
    m_createWindow = gui.CreateWindow(CREATE_WINDOW);
    m_passwordWindow = gui.CreateWindow(PASSWORD_WINDOW);
    m_back.onClick = [this] { OnBackClicked(); };
    m_login_clicked.onClick = [this] { OnLoginClicked(); };
    m_createGame.onClick = [this] { OnCreateGameClicked(); };
    m_startGame.onClick = [this] { OnStartGameClicked(); };
    m_dialogBack.onClick = [this] { OnDialogBack(); };
    m_joinGame.onClick = [this] { OnJoinGameClicked(); };
    BindLobbyButton(m_frameWindow, "BackButton", m_back);
    BindLobbyButton(m_loginWindow, "LoginButton", m_login_clicked);
    BindLobbyButton(m_loginWindow, "BackButton", m_back);
    // The main window spells this button with a small b; the destructor unbinds both spellings.
    BindLobbyButton(m_mainWindow, "Backbutton", m_back);
    BindLobbyButton(m_mainWindow, "CreateGame", m_createGame);
    BindLobbyButton(m_createWindow, "StartGameButton", m_startGame);
    BindLobbyButton(m_createWindow, "BackButton", m_dialogBack);
    BindLobbyButton(m_passwordWindow, "JoinGameButton", m_joinGame);
    BindLobbyButton(m_passwordWindow, "BackButton", m_dialogBack);
    // "HostEditBox" means two things: the game's name in the create window, but the password in
    // the password window. So only the latter is masked under that name.
    for (auto [window, name] : {std::pair{m_createWindow, "HostPassEditBox"}, std::pair{m_passwordWindow, "HostEditBox"}})
        if (CEditField* password = window != nullptr ? window->GetEditBox(name) : nullptr)
            password->SetPasswordEntry(true);
    for (CFixedWindow* dialog : {m_createWindow, m_passwordWindow})
        if (dialog != nullptr)
            dialog->Hide();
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
    // Measures the keep-alive interval through Now, unless a time source is set.
    m_clock = GetSystem()->CreateClock();
    m_clock->Start();
}

// The views go first, since their context carries the session's pointer, then the login, which
// holds it too, and the session last. The callbacks are members of this panel, so they must be
// unbound before it is gone.
CMetaserverPanel::~CMetaserverPanel()
{
    m_games.reset();
    m_announceDone.reset();
    m_joinAdmitted.reset();
    m_joiningGame.reset();
    m_channels.reset();
    m_connection.reset();
    if (m_login != nullptr)
        m_login->RemoveListener(this);
    m_login.reset();
    DropSession();
    CGuiManager& gui = m_frontEnd.GetGui();
    for (CFixedWindow* window : {m_frameWindow, m_loginWindow, m_mainWindow, m_createWindow, m_passwordWindow}) {
        // A window the manager no longer holds is left alone; its pointer may be stale.
        if (window == nullptr || !gui.Contains(window))
            continue;
        UnbindLobbyButton(window, "BackButton", m_back);
        UnbindLobbyButton(window, "Backbutton", m_back);
        UnbindLobbyButton(window, "LoginButton", m_login_clicked);
        UnbindLobbyButton(window, "CreateGame", m_createGame);
        UnbindLobbyButton(window, "StartGameButton", m_startGame);
        UnbindLobbyButton(window, "BackButton", m_dialogBack);
        UnbindLobbyButton(window, "JoinGameButton", m_joinGame);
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

// Both the listener entry and the application's pointer refer to the session, so they are cleared
// before it is destroyed. Without a session this does nothing, so it can be called repeatedly.
void CMetaserverPanel::DropSession()
{
    if (m_session == nullptr)
        return;
    m_session->RemoveListener(this);
    m_frontEnd.GetApplication().SetLobbySession(nullptr);
    m_session.reset();
}

// Clears the screen before another view is put up. The channel and game views are null until the
// first ShowLobby.
void CMetaserverPanel::HideAll()
{
    for (CFixedWindow* window : {m_frameWindow, m_loginWindow, m_mainWindow, m_createWindow, m_passwordWindow})
        if (window != nullptr)
            window->Hide();
    if (m_channels != nullptr)
        m_channels->Hide();
    if (m_games != nullptr)
        m_games->Hide();
}

void CMetaserverPanel::Show()
{
    HideAll();
    // A login that still stands, whether taken by the server or offline, returns straight to the
    // lobby; otherwise the login view opens with the last player's name filled in.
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

// Needs m_login, whose user goes into the context. The views and handlers are made on the first
// call and reused later, still with the session they were made with; OnBackClicked and
// ShowLoginView drop them, so that the next login builds new ones.
void CMetaserverPanel::ShowLobby()
{
    HideAll();
    if (m_mainWindow != nullptr)
        m_mainWindow->Show();
    const SLobbyContext context{m_frontEnd, m_frontEnd.GetGui(), m_session.get(), m_login->GetUser(), m_offline};
    if (m_channels == nullptr)
        m_channels = std::make_unique<CChannelHandler>(context);
    m_channels->Show();
    if (m_games == nullptr)
        m_games = std::make_unique<CGameListHandler>(context, [this](const CMetaserverGame* game) { RequestJoin(game); });
    m_games->Show();
    if (m_announceDone == nullptr)
        m_announceDone = std::make_unique<CAnnounceDoneHandler>(*this);
    if (m_joinAdmitted == nullptr)
        m_joinAdmitted = std::make_unique<CJoinAdmittedHandler>(*this);
}

void CMetaserverPanel::StartLogin(const std::string& name, const std::string& password)
{
    if (m_login != nullptr)
        m_login->RemoveListener(this);
    m_login = std::make_unique<CMetaserverLogin>(m_session.get());
    m_login->AddListener(this);
    // The listener is added and m_login assigned before this call, because the offline account is
    // answered inside it and OnLoginResult reads m_login.
    m_login->Login(name, password);
}

// Cursor 1 stays until OnLoginResult sets 0 again, or until the connection fails below.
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
    // The offline account needs no connection; OnLoginResult makes its local session.
    if (name == kOfflineAccountWord && password == kOfflineAccountWord) {
        StartLogin(name, password);
        return;
    }
    DropSession();
    CTarnApplication& application = m_frontEnd.GetApplication();
    m_session = std::make_unique<CSession>("METASERVER_CLIENTSESSION", GetSettings().GetServerAddress(),
                                           SESSION_MODE_CLIENT, m_serverPort, 1, 0, 0, application.GetGameVersion());
    // The hook must run before Connect to have a say in how the session connects.
    if (m_sessionHook)
        m_sessionHook(*m_session);
    application.SetLobbySession(m_session.get());
    m_connection = std::make_unique<CConnectionNoticeHandler>(*this);
    m_session->DisableRehosting();
    const bool connected = m_session->Connect(0);
    if (connected)
        m_session->Synchronise();
    // A connection alone is not enough: after Synchronise the session must be running, and a
    // version mismatch shows in its state.
    if (!connected || m_session->GetState() != SESSION_STATE_RUNNING) {
        // Read before DropSession below, which destroys the session.
        const bool badVersion = m_session->GetState() == SESSION_STATE_VERSION_MISMATCH;
        SetResultText(LobbyText(badVersion ? "MS_BAD_VERSION" : "MS_CONNECTION_FAILED"));
        SetCursor(0);
        DropSession();
        return;
    }
    // Listening starts only once the session runs, so a failed attempt shows the text set above
    // and not the one for a lost connection.
    m_session->AddListener(this);
    StartLogin(name, password);
}

// Result 1 is a login the server took and 4 the offline account; both open the lobby. The others
// leave the login view up with a text that tells why, and the next attempt starts a new login.
void CMetaserverPanel::OnLoginResult()
{
    const int32_t result = m_login->GetResult();
    CTarnApplication& application = m_frontEnd.GetApplication();
    switch (result) {
    case 1:
    case 4:
        if (result == 4) {
            // Whatever session an earlier attempt left is replaced by a local one, so the views
            // have a session to work with even offline.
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
            // Starts the keep-alive interval at the login, so the first one is not sent at once.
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
    // With the last one at 100.0 seconds, 110.0 still waits, as the difference must exceed 10;
    // 110.1 sends, and the next interval counts from there.
    if (now - m_lastKeepAlive <= kKeepAliveSeconds)
        return;
    m_session->PostCommand(std::make_unique<CKeepAliveCommand>(m_login->GetUser().name, m_login->GetUser().password));
    m_lastKeepAlive = now;
}

// Logs out only where the server took the login. The login object is read for that and for
// ClearLobbyLogin, so it is dropped near the end.
void CMetaserverPanel::OnBackClicked()
{
    HideAll();
    if (m_session != nullptr && m_login != nullptr && !m_offline && m_login->GetResult() == 1)
        m_session->PostCommand(std::make_unique<CLogoutCommand>(m_login->GetUser().name, m_login->GetUser().password));
    if (m_session != nullptr) {
        // Carries out the queued logout now; it would otherwise be lost with the session dropped
        // next.
        m_session->ExecuteCommands();
        DropSession();
    }
    // Only result 1 gave the application a lobby name and password, so only then are they cleared.
    if (m_login != nullptr && m_login->GetResult() == 1)
        m_frontEnd.GetApplication().ClearLobbyLogin();
    m_games.reset();
    m_announceDone.reset();
    m_joinAdmitted.reset();
    m_joiningGame.reset();
    m_chosenGame.reset();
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

// Takes the key of the text, not the text itself. The views and a waiting join are dropped, while
// the session and the login object remain until the next login replaces them.
void CMetaserverPanel::ShowLoginView(const std::string& result)
{
    HideAll();
    m_games.reset();
    m_announceDone.reset();
    m_joinAdmitted.reset();
    m_joiningGame.reset();
    m_channels.reset();
    m_connection.reset();
    if (m_loginWindow != nullptr)
        m_loginWindow->Show();
    SetResultText(LobbyText(result.c_str()));
}

void CMetaserverPanel::OnSessionNotification(int32_t code)
{
    // Other codes leave the view as it is.
    if (code == SESSION_NOTIFY_SERVER_LOST)
        ShowLoginView("MS_CONNECTION_LOST");
}

void CMetaserverPanel::OnNotConnected()
{
    ShowLoginView("MS_CONNECTION_LOST");
}

// --- Hosting and joining --------------------------------------------------------------

void CMetaserverPanel::OnCreateGameClicked()
{
    HideAll();
    SetEditText(m_createWindow, "HostEditBox", m_user.name + "'s Game");
    if (m_createWindow != nullptr) {
        m_createWindow->Show();
        if (CEditField* name = m_createWindow->GetEditBox("HostEditBox"))
            m_frontEnd.GetGui().SetFocus(name);
    }
}

// Only announces the game; nothing is hosted until the server's answer reaches StartHostedGame.
// Offline there is no server to announce to, so the dialog merely closes.
void CMetaserverPanel::OnStartGameClicked()
{
    if (m_offline || m_session == nullptr) {
        if (m_createWindow != nullptr)
            m_createWindow->Hide();
        return;
    }
    const CCheckbox* usePassword = m_createWindow != nullptr ? m_createWindow->GetCheckbox("UsePasswordCheckBox") : nullptr;
    // Text left in the password field does not count while the box is unticked; the game is then
    // announced without a password.
    const std::string password =
        usePassword != nullptr && usePassword->IsChecked() ? EditText(m_createWindow, "HostPassEditBox") : std::string();
    const CMetaserverGame game(4, static_cast<uint32_t>(m_session->GetLocalAddress()), m_session->GetPort(),
                               EditText(m_createWindow, "HostEditBox"), m_user.name, false, password, CMetaserverDate());
    m_session->PostCommand(std::make_unique<CAnnounceCommand>(game, m_user.name, m_user.password, true));
    // Held until the answer, when StartHostedGame puts the server's copy in its place.
    m_session->SetLobbyGame(std::make_unique<CMetaserverGame>(game));
}

// Runs on the server's answer to the announcement. Two sessions exist from here on: the lobby's
// stays with this panel, the game's belongs to the front end.
void CMetaserverPanel::StartHostedGame(const CMetaserverGame& game)
{
    if (m_session == nullptr)
        return;
    SetCursor(1);
    HideAll();
    m_session->SetLobbyGame(std::make_unique<CMetaserverGame>(game));
    CTarnApplication& application = m_frontEnd.GetApplication();
    const CGameInfo info =
        CMultiplayerPanel::MakeHostInfo(EditText(m_createWindow, "HostEditBox"), application.GetGameVersion(), m_gamePort);
    m_frontEnd.SetLaunchInfo({m_user.name, info, true, ""});
    auto session = std::make_unique<CSession>(info);
    session->SetOwnVersion(application.GetGameVersion());
    session->DisableRehosting();
    // Taken before the move, which leaves the local pointer null; the front end keeps the session
    // alive for the Connect below.
    CSession& hosted = *session;
    m_frontEnd.SetSession(std::move(session));
    hosted.Connect(0);
    SetFrontEndGameMode(FRONT_END_MULTIPLAYER);
    m_frontEnd.RunPanelSlot(CFrontEnd::PANEL_GAME_SETUP);
    m_frontEnd.ShowPanel(CFrontEnd::PANEL_GAME_SETUP);
    m_session->ExecuteCommands();
    SetCursor(0);
}

// A game without a password is joined at once. One with a password is copied into m_chosenGame, so
// that it no longer depends on the caller's pointer while the dialog is open.
void CMetaserverPanel::RequestJoin(const CMetaserverGame* game)
{
    if (!m_offline && game != nullptr) {
        if (game->GetPassword().empty()) {
            JoinGame(*game);
            return;
        }
        m_chosenGame = std::make_unique<CMetaserverGame>(*game);
    }
    SetEditText(m_passwordWindow, "HostEditBox", "");
    if (m_passwordWindow != nullptr) {
        m_passwordWindow->Show();
        if (CEditField* password = m_passwordWindow->GetEditBox("HostEditBox"))
            m_frontEnd.GetGui().SetFocus(password);
    }
}

void CMetaserverPanel::OnJoinGameClicked()
{
    if (m_chosenGame == nullptr) {
        OnDialogBack();
        return;
    }
    // Others see only that the game has a password: the server checks the
    // one typed when this player joins through the game set-up.
    const std::string typed = EditText(m_passwordWindow, "HostEditBox");
    if (typed.empty()) {
        // m_chosenGame is kept, so the player can type again and press the same button.
        SetEditText(m_passwordWindow, "HostEditBox", LobbyText("BAD PASSWORD"));
        return;
    }
    // A copy, since m_chosenGame is cleared before the join. It carries the typed password in
    // place of the listed one.
    CMetaserverGame game(*m_chosenGame);
    game.SetPassword(typed);
    m_chosenGame.reset();
    JoinGame(game);
}

void CMetaserverPanel::JoinGame(const CMetaserverGame& game)
{
    if (m_session == nullptr)
        return;
    // Stored before the command goes out, because OnJoinAdmitted ignores an answer when no join is
    // waiting. A second join replaces the first.
    m_joiningGame = std::make_unique<CMetaserverGame>(game);
    m_session->PostCommand(
        std::make_unique<CJoinGameCommand>(game.GetCreator(), m_user.name, true, game.GetPassword(), m_user.password));
}

void CMetaserverPanel::OnJoinAdmitted(const std::string& token)
{
    // Answers to the set-up's own "joingame" find no join waiting.
    if (m_joiningGame == nullptr || m_session == nullptr)
        return;
    // The move leaves m_joiningGame null, so a further answer for the same join is ignored.
    const std::unique_ptr<CMetaserverGame> joining = std::move(m_joiningGame);
    // An empty token is a refusal. The game becomes the chosen one again and the dialog reopens:
    // after a wrong password, the next click copies it, sets the newly typed password and sends a
    // new join.
    if (token.empty()) {
        m_chosenGame = std::make_unique<CMetaserverGame>(*joining);
        if (m_passwordWindow != nullptr)
            m_passwordWindow->Show();
        SetEditText(m_passwordWindow, "HostEditBox", LobbyText("BAD PASSWORD"));
        return;
    }
    const CMetaserverGame& game = *joining;
    SetCursor(1);
    HideAll();
    // The set-up's link reads creator and password from this game for its own "joingame", so the
    // typed password must be in it.
    m_session->SetLobbyGame(std::make_unique<CMetaserverGame>(game));
    CGameInfo info = CMultiplayerPanel::MakeJoinInfo(FormatMetaserverAddress(game.GetAddress()), m_gamePort);
    // The token travels with the launch info, which therefore has to be set before Connect. False
    // marks a joining player; StartHostedGame passes true.
    m_frontEnd.SetLaunchInfo({m_user.name, info, false, token});
    SetFrontEndGameMode(FRONT_END_CLIENT);
    m_frontEnd.ShowPanel(CFrontEnd::PANEL_MULTIPLAYER);
    // Gives null when there is no such panel or it is of another type; then nothing connects.
    if (auto* menu = dynamic_cast<CMultiplayerPanel*>(m_frontEnd.GetPanel(CFrontEnd::PANEL_MULTIPLAYER)))
        menu->Connect();
    SetCursor(0);
}

// Serves both dialogs. The chosen game is forgotten, but a join already sent goes on waiting for
// its answer.
void CMetaserverPanel::OnDialogBack()
{
    for (CFixedWindow* dialog : {m_createWindow, m_passwordWindow})
        if (dialog != nullptr)
            dialog->Hide();
    m_chosenGame.reset();
    if (m_mainWindow != nullptr)
        m_mainWindow->Show();
    if (m_channels != nullptr)
        m_channels->Show();
    if (m_games != nullptr)
        m_games->Show();
}

void InstallMetaserverPanel()
{
    // The set-up's link is installed along with the panel, as the games hosted and joined here go
    // on to use it.
    InstallSetupLobby();
    CFrontEnd::SetPanelMaker(CFrontEnd::PANEL_LOBBY_CLIENT, [](CFrontEnd& frontEnd) -> std::unique_ptr<CFrontEndPanel> {
        return std::make_unique<CMetaserverPanel>(frontEnd);
    });
}
