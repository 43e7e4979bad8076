// The in-game lobby: when a game of several machines is entered, its players
// gather again in "ingame_lobby_window" before play goes on. The game's
// player list holds one seat per player (a name and a country); a player who
// connects takes the open seat that bears his name. The host sees which
// seats are still open, may kick a seat, chats, and starts play once every
// seat is taken; a client looks for the host on the lobby's port
// (IN_GAME_LOBBY_PORT unless the program installs the lobby on another)
// every HOST_SEARCH_SECONDS, connects and waits for the host to start.
//
// The lobby meets the other machines only through its session (built from
// the launch record on the lobby's port as "ingame_session", then owned by
// the screen), the commands it posts ("playerconnected", "addplayer",
// "startgame", "chatmessage") and the session's notifications.
// "playerconnected" finds it by its fixed id on every machine
// (CPlayerArrivals).
//
// Refusals, decided from the lobby's commands alone and so alike on every
// machine: a name without an open seat, one whose seat was taken in this
// lobby by another machine still in the game, and a machine that took
// another seat already, are dropped (not banned: a mistyped name may try
// again); only the host drops or kicks.
//
// The ids the saved game's seats carry are those of the session the game
// was saved in, which the machines of this one do not keep: a seat counts as
// bound to a machine only once that machine has taken it here. A saved id
// that happens to name a machine of this game neither holds the seat against
// its player nor reopens it when that machine leaves; only a player who is
// here leaves his seat, and only for his own machine.
//
// The client's search for the host never holds a frame: an attempt starts
// the session's probe of the host's type, each update takes what the probe
// has heard so far, and once it has its answer (or its window has passed)
// the attempt goes on as it would after a blocking probe. The next attempt
// starts HOST_SEARCH_SECONDS after the last one ended. Only the connection
// itself, once a host of this version has answered, waits for the host.
//
// The chat: lines typed in "lobby_chat_edit" go as "chatmessage" to the
// screen's chat buffer on every machine; every line the buffer hears, and
// the lobby's own status lines, show in "chatlog", broken to the row's width.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/popupdialog.h"
#include "engine/session/chatbuffer.h"
#include "engine/session/session.h"
#include "game/interface/ingame/ingamelobby.h"
#include "game/state/controlcommands.h"
#include "game/state/gamestate.h"

#include <memory>
#include <string>
#include <vector>

class CButton;
class CClock;
class CEditField;
class CFixedWindow;
class CGuiManager;
class CInGameIdler;
class CListBox;

inline constexpr int32_t IN_GAME_LOBBY_PORT = 1633;
inline constexpr const char* IN_GAME_LOBBY_SESSION = "ingame_session";

// One row of "multiplayer_list": a seat of the game's player list.
class CIngameLobbyPlayerEntry final : public CListEntry
{
public:
    CIngameLobbyPlayerEntry(CGuiManager& gui, CGraphicalObject* parent, bool kickLocked, size_t seat);

    void Refresh();
    // Shown with its kick button only where it is not locked.
    void Show() override;
    size_t GetSeat() const { return m_seat; }
    bool IsKickLocked() const { return m_kickLocked; }
    CButton* GetKickButton() const;
    // The shield shows whether the seat's player is here. An arrival also
    // marks the seat as taken in this lobby, which it stays after its
    // player has left.
    void SetArrived(bool arrived);
    bool HasArrived() const { return m_arrived; }
    bool IsTakenHere() const { return m_takenHere; }

private:
    bool m_kickLocked = true;
    size_t m_seat = 0;
    bool m_arrived = false;
    bool m_takenHere = false;
};

class CIngameLobby final : public CPlayerArrivals, public IInGameLobby, private CSessionListener,
                           private CChatBufferListener
{
public:
    static constexpr double HOST_SEARCH_SECONDS = 5.0;
    // The session type a host of a game of players answers.
    static constexpr int32_t HOSTED_GAME_TYPE = 6;

    // Host and players meet on `port` (0 for a host: a port the system picks).
    explicit CIngameLobby(CInGameIdler& screen, int32_t port = IN_GAME_LOBBY_PORT);
    ~CIngameLobby() override;

    CIngameLobby(const CIngameLobby&) = delete;
    CIngameLobby& operator=(const CIngameLobby&) = delete;

    void Show() override;
    void Hide() override;
    void Update() override;
    void Close() override;
    bool IsClosed() const override { return m_closed; }

    void OnSessionEvent(int32_t kind);
    void PlayerArrived(const std::string& name, int32_t machineId) override;
    void PlayerLeft(const std::string& name, int32_t machineId) override;
    void RemovePlayer(size_t seat);
    void OnKick(const CWidget& button);
    void OnStart();
    void OnBack();

    // The chat.
    void OnChatEnter();
    void AddChatLine(const CChatMessage& message);

    // What the window shows.
    CFixedWindow* GetWindow() const { return m_window; }
    const std::vector<std::string>& GetMissingPlayers() const { return m_missing; }
    std::vector<CIngameLobbyPlayerEntry*> GetRows() const;
    std::vector<std::string> GetChatRows() const;
    CSession* GetSession() const { return m_session; }
    bool IsConnected() const { return m_connected; }
    // Whether an attempt to find the host is waiting for its answer.
    bool IsSearching() const { return m_searching; }
    // Whether this machine's player found no open seat of his name in the
    // game here (the host plays another game, or another save of it): the
    // lobby says so, leaves the host and waits for the back button.
    bool IsRefusedHere() const { return m_refusedHere; }

private:
    void OnSessionNotification(int32_t code) override { OnSessionEvent(code); }
    void OnChatMessage(const CChatMessage& message) override { AddChatLine(message); }

    bool IsHost() const { return m_session != nullptr && m_session->IsHost(); }
    CListBox* GetPlayerList() const;
    CListBox* GetChatLog() const;
    CButton* GetButton(const char* name) const;
    CEditField* GetChatEdit() const;
    std::vector<CPlayerEntry>& Seats() const;
    std::string LocalSeatName() const;
    int32_t LocalId() const;
    void LogLocal(const std::string& what) const;
    void AddStatusLine(const char* key);
    // The key's text with the player's name for $NAME$.
    void AddPlayerStatusLine(const char* key, const std::string& name);
    void Post(std::unique_ptr<CCommand> command);
    // Makes a fresh session on the lobby's port, the lobby's own until it is
    // handed to the screen.
    void MakeSession();
    void HandSessionToScreen();
    void StartHostSearch();
    // The attempt once the probe has the host's type (0: no answer).
    void EndHostSearch(int32_t serverType);
    void RemoveMissing(const std::string& name);
    // The row of the seat whose player is here on the machine; null for none.
    const CIngameLobbyPlayerEntry* FindSeatedRow(int32_t machineId) const;

    CInGameIdler& m_screen;
    CGuiManager& m_gui;
    CFixedWindow* m_window = nullptr;
    CChatBuffer* m_chat = nullptr;
    CEditCallback m_chatEdit;
    CMemberCallback m_kick;
    CMemberCallback m_start;
    CMemberCallback m_back;
    std::vector<std::string> m_missing;
    std::unique_ptr<CClock> m_clock;
    // The session the lobby made and the screen does not own yet.
    std::unique_ptr<CSession> m_ownSession;
    CSession* m_session = nullptr;
    bool m_connected = false;
    bool m_closed = false;
    bool m_listening = false;
    bool m_searching = false;
    bool m_refusedHere = false;
    // The refused machine leaves the host at the next frame, outside the
    // command that refused it.
    bool m_leaveHost = false;
};

// The program's maker of the screen's lobby, on the lobby's port; tests
// give one of their own.
void InstallInGameLobby(int32_t port = IN_GAME_LOBBY_PORT);
