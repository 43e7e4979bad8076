// The lobby client, panel 5 of the front end: the login view (user name,
// password, the answer's text) and, once logged in, the lobby view with the
// channels and the chat. It owns the connection to the lobby server (the
// session "METASERVER_CLIENTSESSION" to port 1637 of the "serveradress" of
// the settings, which the application executes every frame), the login, and
// the views. While logged in it sends a keep-alive whenever more than ten
// seconds have passed since the last. Back logs out and returns to the
// multiplayer menu.
//
// Games: "CreateGame" opens "CreateMetaGameWindow" with the name
// "<user>'s Game"; its "StartGameButton" announces the game (with the
// password of "HostPassEditBox" when "UsePasswordCheckBox" is ticked), and
// the server's "announcedone" opens the game set-up over a hosted session
// "LobbySession" on the game port. The game list (CGameListHandler) joins a
// game: one without a password at once, one with a password ("*" in the
// list) once "JoinGamePassword" has the password typed; the typed password
// goes to the server with "joingame", which decides. Joining hands the
// game's address to the multiplayer menu, which connects on the game port.
// The lobby session holds the game being hosted or joined.
//
// The offline account (offlineaccount.h) opens the lobby view over a local
// session without a server.
//
// Thread use: the main thread.
#pragma once

#include "engine/gui/callback.h"
#include "engine/session/session.h"
#include "game/interface/frontend/frontendpanel.h"
#include "game/lobby/client/channelhandler.h"
#include "game/lobby/client/metaserverlogin.h"

#include <functional>
#include <memory>
#include <string>

class CClock;
class CFixedWindow;
class CGameListHandler;
class CMetaserverGame;
class CFrontEnd;
class CMetaserverPanel;

// Hears the server say that a request's sender is not logged in.
class CConnectionNoticeHandler final : public CConnectionNoticeReceiver
{
public:
    explicit CConnectionNoticeHandler(CMetaserverPanel& panel) : m_panel(panel) {}
    void OnNotConnected() override;
    // The message of the day is not shown.
    void OnMotd(const std::string&) override {}

private:
    CMetaserverPanel& m_panel;
};

// Hears the server register the game this client announced.
class CAnnounceDoneHandler final : public CAnnounceDoneReceiver
{
public:
    explicit CAnnounceDoneHandler(CMetaserverPanel& panel) : m_panel(panel) {}
    void OnAnnounceDone(const CMetaserverGame& game, const std::string& admissionKey) override;

private:
    CMetaserverPanel& m_panel;
};

// Hears the server answer this client's join of a game.
class CJoinAdmittedHandler final : public CJoinAdmittedReceiver
{
public:
    explicit CJoinAdmittedHandler(CMetaserverPanel& panel) : m_panel(panel) {}
    void OnJoinAdmitted(const std::string& token) override;

private:
    CMetaserverPanel& m_panel;
};

class CMetaserverPanel final : public CFrontEndPanel, public CLoginResultHandler, public CSessionListener
{
public:
    static constexpr int32_t kLobbyPort = 1637;
    static constexpr double kKeepAliveSeconds = 10.0;
    static constexpr const char* FRAME_WINDOW = "MetaseverMainLoginWindow";
    static constexpr const char* LOGIN_WINDOW = "MetaserverLoginWindow";
    static constexpr const char* MAIN_WINDOW = "MetaseverMainWindow";
    static constexpr const char* CREATE_WINDOW = "CreateMetaGameWindow";
    static constexpr const char* PASSWORD_WINDOW = "JoinGamePassword";
    static constexpr int32_t kGamePort = 1638;

    explicit CMetaserverPanel(CFrontEnd& frontEnd);
    ~CMetaserverPanel() override;

    void Show() override;
    void Hide() override { HideAll(); }
    void Update() override;

    void HideAll();
    void ShowLobby();
    void OnLoginClicked();
    void OnBackClicked();
    void OnNotConnected();
    void OnLoginResult() override;
    void OnSessionNotification(int32_t code) override;

    // Hosting and joining.
    void OnCreateGameClicked();
    void OnStartGameClicked();
    void OnDialogBack();
    void OnJoinGameClicked();
    void StartHostedGame(const CMetaserverGame& game);
    void RequestJoin(const CMetaserverGame* game);
    // Asks the server to let this player into the game ("joingame"); its
    // answer hands over to the multiplayer menu, which joins the game's
    // host with the token, or tells of a wrong password.
    void JoinGame(const CMetaserverGame& game);
    void OnJoinAdmitted(const std::string& token);
    // The game whose join waits for the server's answer, or null.
    const CMetaserverGame* GetJoiningGame() const { return m_joiningGame.get(); }

    CSession* GetLobbySession() const { return m_session.get(); }
    const CMetaserverLogin* GetLogin() const { return m_login.get(); }
    CChannelHandler* GetChannelView() const { return m_channels.get(); }
    CGameListHandler* GetGameList() const { return m_games.get(); }
    CFixedWindow* GetCreateWindow() const { return m_createWindow; }
    CFixedWindow* GetPasswordWindow() const { return m_passwordWindow; }
    // The game waiting for its password, or null.
    const CMetaserverGame* GetChosenGame() const { return m_chosenGame.get(); }
    // The port of the games hosted and joined; the tests move it.
    void SetGamePort(int32_t port) { m_gamePort = port; }
    bool IsOffline() const { return m_offline; }
    CFixedWindow* GetLoginWindow() const { return m_loginWindow; }
    CFixedWindow* GetMainWindow() const { return m_mainWindow; }
    // The time the keep-alives are measured on, in seconds; the panel's
    // clock unless set (the tests).
    void SetTimeSource(std::function<double()> source) { m_timeSource = std::move(source); }
    // The tests' server: its port, and what is done to a new lobby session
    // before it connects (the connection's waits).
    void SetServerPort(int32_t port) { m_serverPort = port; }
    void SetSessionHook(std::function<void(CSession&)> hook) { m_sessionHook = std::move(hook); }

private:
    void SetResultText(const std::string& text);
    void DropSession();
    void ShowLoginView(const std::string& result);
    void StartLogin(const std::string& name, const std::string& password);
    double Now() const;
    void SetCursor(int32_t cursor);

    CFrontEnd& m_frontEnd;
    CFixedWindow* m_frameWindow = nullptr;
    CFixedWindow* m_loginWindow = nullptr;
    CFixedWindow* m_mainWindow = nullptr;
    CFixedWindow* m_createWindow = nullptr;
    CFixedWindow* m_passwordWindow = nullptr;
    std::unique_ptr<CSession> m_session;
    std::unique_ptr<CMetaserverLogin> m_login;
    std::unique_ptr<CChannelHandler> m_channels;
    std::unique_ptr<CConnectionNoticeHandler> m_connection;
    std::unique_ptr<CGameListHandler> m_games;
    std::unique_ptr<CAnnounceDoneHandler> m_announceDone;
    std::unique_ptr<CJoinAdmittedHandler> m_joinAdmitted;
    std::unique_ptr<CMetaserverGame> m_joiningGame;
    std::unique_ptr<CMetaserverGame> m_chosenGame;
    int32_t m_gamePort = kGamePort;
    bool m_offline = false;
    std::unique_ptr<CClock> m_clock;
    std::function<double()> m_timeSource;
    int32_t m_serverPort = kLobbyPort;
    std::function<void(CSession&)> m_sessionHook;
    double m_lastKeepAlive = 0.0;
    SLobbyUser m_user;
    CMemberCallback m_back;
    CMemberCallback m_login_clicked;
    CMemberCallback m_createGame;
    CMemberCallback m_startGame;
    CMemberCallback m_dialogBack;
    CMemberCallback m_joinGame;
};

// Installs the lobby client as the front end's panel 5.
void InstallMetaserverPanel();
