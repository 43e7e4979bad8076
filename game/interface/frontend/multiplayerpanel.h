// The multiplayer panel of the front end (panel 4): the player hosts a game
// of several machines under a name, joins one by the host's address, scans
// the local network for hosted games and joins one of the list, or goes to
// the lobby client (panel 5).
//
// Windows: "multiplayer_menu" (the edit box "playername", the buttons
// "host", "join_direct", "scan", "join", "metaserver", "back", the list box
// "games"), "multiplayer_connect_menu" (the connection log "info_list" and
// "back"), and the naming window made from the template "naming_window"
// ("Title", the edit box "edit", "ok_host_button", "back_button"), which
// asks for the hosted game's name or the host's address.
//
// Hosting makes a host session on the game port for a game of type 6 and
// opens the game set-up. Joining (by address or from the list) makes a
// client session for the host, asks the host for its game type and version,
// then connects and synchronises; the connection log says "CONNECTING" and,
// when the join fails, why ("GAME_NOT_FOUND", "BAD_VERSION", "BANNED",
// "CONNECTION_FAILED"), after which the initial session (the one the
// program starts with, played alone) is the application's again. Once the
// joined session runs, a player of the game who already has this player's
// name makes the join fail with "NAME_TAKEN" (the host refuses the name as
// well); otherwise the game set-up shows, where this machine's player
// joins the game ("addplayer"). Every wait is the session's, bounded by its
// time-outs; the busy cursor set for them is the normal cursor again on
// every way out.
//
// The scan: "scan" starts it ("STOP_SCAN" while it runs) on a client
// session without a host, which sweeps the network of the scan prefix
// setting (SetLanScanPrefix) and lists only hosted games (type 6); every
// frame the list "games" follows the games found: an entry per game, by
// host address and port, a vanished game's entry taken out of the list
// before it is deleted, a new game's appended. "join" is enabled while an
// entry is checked and joins the first checked one. Leaving the panel by
// "back" or "metaserver" stops a running scan.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/popupdialog.h"
#include "engine/session/gameinfo.h"
#include "engine/session/session.h"
#include "game/interface/frontend/frontendpanel.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCheckbox;
class CFixedWindow;
class CFrontEnd;
class CGameVersion;
class CGuiManager;
class CListBox;
class CMemberCallback;

// One row of "games": the found game's name on the check box "game", whose
// checking selects the row in its list and unchecking deselects it.
class CLocalGameEntry final : public CListEntry
{
public:
    CLocalGameEntry(const CGameInfo& game, CGuiManager& gui, CGraphicalObject* parent);
    ~CLocalGameEntry() override;

    const CGameInfo& GetGame() const { return m_game; }
    CCheckbox* GetCheckbox() const;

private:
    class CCheckFollower;

    std::unique_ptr<CCheckFollower> m_follower;
    CGameInfo m_game;
};

class CMultiplayerPanel final : public CFrontEndPanel, private CSessionListener
{
public:
    // Every session made here uses the game port.
    static constexpr int32_t GAME_PORT = 1638;
    // The game types: a hosted game, and a machine that joins or scans.
    static constexpr int32_t HOSTED_GAME = 6;
    static constexpr int32_t JOINING_GAME = 7;
    // How long a network session is given to say goodbye.
    static constexpr int32_t DISCONNECT_WAIT_MS = 3000;
    static constexpr const char* CONNECTING_SOUND = "connecting";

    // The records of a hosted game (its name and this program's version),
    // of a join of the address and of the scan.
    static CGameInfo MakeHostInfo(const std::string& gameName, const CGameVersion& version, int32_t port = GAME_PORT);
    static CGameInfo MakeJoinInfo(const std::string& address, int32_t port = GAME_PORT);
    static CGameInfo MakeScanInfo(const CGameVersion& version, int32_t port = GAME_PORT);
    // The session the program starts with and falls back to: played alone.
    static std::unique_ptr<CSession> MakeInitialSession();

    // The two menus are subwindows of the front end's main window (null: no
    // buttons are bound); the naming window is made here.
    CMultiplayerPanel(CFrontEnd& frontEnd, CFixedWindow* menu, CFixedWindow* connectMenu);
    // Takes the callbacks off the buttons, closes the naming window and
    // leaves the session's listeners.
    ~CMultiplayerPanel() override;

    // "multiplayer_menu" with the last player name in "playername".
    void Show() override;
    void Hide() override;
    // The scan's list, and "join" enabled with a checked entry.
    void Update() override;

    // Joins the game of the front end's launch record (see above).
    void Connect();
    // The initial session back in place of a network session.
    void ResetSession();

    CFixedWindow* GetMenu() const { return m_menu; }
    CFixedWindow* GetConnectMenu() const { return m_connectMenu; }
    CFixedWindow* GetNamingWindow() const { return m_naming; }
    // The port the sessions made here use; the tests move it off the game
    // port, which a real game on the machine may hold.
    void SetPort(int32_t port) { m_port = port; }
    // Runs on every session made here before its first use (the tests give
    // a joining one the waits of a loaded machine).
    void SetSessionHook(std::function<void(CSession&)> hook) { m_sessionHook = std::move(hook); }

private:
    void OnHost();
    void OnJoinByAddress();
    void OnConfirmHost();
    void OnConfirmJoin();
    void OnNamingBack();
    void OnMenuBack();
    void OnConnectBack();
    void OnLobby();
    void OnScan();
    void OnJoinSelected();
    // The naming window for a hosted game's name or a host's address.
    void OpenNaming(const char* titleKey, const char* buttonKey, bool host);
    // Ends a running scan: the initial session in its place.
    void StopScan();
    void FollowScan(CListBox& games);
    // A line of the connection log.
    void Log(const char* key);
    // The join failed: the initial session, the normal cursor.
    void FailJoin();
    std::string GetPlayerName() const;
    CListBox* GetGames() const;
    void SetCursor(int32_t cursor) const;
    // The session's event: 0, the joined session runs.
    void OnSessionNotification(int32_t code) override;
    void Listen(CSession* session);
    void StopListening();

    CFrontEnd& m_frontEnd;
    CFixedWindow* m_menu;
    CFixedWindow* m_connectMenu;
    CFixedWindow* m_naming = nullptr;
    // The callbacks by the button they are bound to, so that each is taken
    // off its own button.
    struct SBinding
    {
        CFixedWindow* window;
        const char* button;
        std::unique_ptr<CMemberCallback> callback;
    };
    std::vector<SBinding> m_bindings;
    std::unique_ptr<CMemberCallback> m_confirmHost;
    std::unique_ptr<CMemberCallback> m_confirmJoin;
    // The session this panel listens to.
    CSession* m_listened = nullptr;
    // The joined session's running event arrived.
    bool m_joinAnswered = false;
    int32_t m_port = GAME_PORT;
    std::function<void(CSession&)> m_sessionHook;
};
