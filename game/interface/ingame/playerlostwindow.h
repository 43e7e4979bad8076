// The window a game of several machines shows when machines are lost
// ("player_lost_window": "Title", "Description", "continue_button",
// "save_button", "quit_button"). It follows the screen's session from the
// game's start ("startgame") until the screen leaves, hidden until the
// session tells of a loss:
//
//   the host was lost: the game stands still (a forced pause) and the
//   window says so ("SERVER_LOST_TITLE", "SERVER_LOST_DESC"); the player
//   can only save or leave, so "continue_button" is hidden;
//
//   players were lost: the window names them, run together
//   ("PLAYER_LOST_TITLE", "PLAYER_LOST_DESC" with "playername"). The host
//   takes each out of the game ("addplayer" with the join flag clear) and
//   hands his country to the computer ("set_controller" leaving it), pauses
//   the game unless it stands still, and tells everybody in the chat. Every
//   machine that hears of the loss shows the window, but only the host
//   posts these commands, so that they run once.
//
// "continue_button" lifts the pause (a pause command) and hides the window;
// "save_button" opens the menu's save page; "quit_button" asks whether to
// resign.
//
// Thread use: the main thread only (the session tells its listeners while
// it runs its commands).
#pragma once

#include "engine/gui/callback.h"
#include "engine/session/session.h"
#include "game/state/gamestate.h"

#include <string>
#include <vector>

class CFixedWindow;
class CInGameIdler;

class CPlayerLostWindow final : public CSessionListener
{
public:
    static constexpr const char* WINDOW = "player_lost_window";
    static constexpr const char* CONTINUE_BUTTON = "continue_button";
    static constexpr const char* SAVE_BUTTON = "save_button";
    static constexpr const char* QUIT_BUTTON = "quit_button";

    // Made hidden, its buttons bound, listening to the screen's session
    // (when it has one). The screen is not owned.
    explicit CPlayerLostWindow(CInGameIdler& screen);
    // Stops listening and closes the window.
    ~CPlayerLostWindow() override;

    CPlayerLostWindow(const CPlayerLostWindow&) = delete;
    CPlayerLostWindow& operator=(const CPlayerLostWindow&) = delete;

    // The host lost (3) or players lost (5); any other code does nothing.
    void OnSessionNotification(int32_t code) override;

    void OnContinue();
    void OnSave();
    void OnQuit();

    // Null when the interface files lack the window.
    CFixedWindow* GetWindow() const { return m_window; }
    bool IsShown() const;

private:
    void OnServerLost();
    void OnPlayersLost();
    void SetText(const std::string& element, const std::string& text);
    void Bind(const char* button, CMemberCallback& callback);

    CInGameIdler& m_screen;
    CSession* m_session = nullptr;
    CFixedWindow* m_window = nullptr;
    CMemberCallback m_continueCallback;
    CMemberCallback m_saveCallback;
    CMemberCallback m_quitCallback;
    // The players of one loss, filled and emptied within the notification.
    std::vector<CPlayerEntry> m_lostPlayers;
};
