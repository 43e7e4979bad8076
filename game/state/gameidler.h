// The current screen as the game state reaches it: the session through
// which the game's commands go out, the popups it shows, and the
// notifications after a day's, a month's and a year's processing. The
// screens live above the world; the screen that runs implements this and
// hands itself to the game state (CGameState::SetIdler) while it runs.
// Without one, the game state posts nothing and shows nothing.
//
// Thread use: the main thread only.
#pragma once

#include <string>

class CBookmark;
struct CPlayerEntry;
class CByteBuffer;
class CEvent;
class CScope;
class CSession;

class IGameIdler
{
public:
    IGameIdler() = default;
    virtual ~IGameIdler() = default;

    IGameIdler(const IGameIdler&) = delete;
    IGameIdler& operator=(const IGameIdler&) = delete;

    // The screen's session; null when it has none.
    virtual CSession* GetSession() = 0;
    // Opens a popup dialog of the interface's dialog type with the two
    // texts on its "Title" and "Description" elements (CPopupDialog) and
    // adds it to the screen's open popups.
    virtual void AddInfoPopup(const std::string& dialogType, const std::string& title,
                              const std::string& description) = 0;
    // Whether the screen has a window of the event open.
    virtual bool IsEventOpen(const CEvent&) const { return false; }
    // Opens a window of the event fired in the scope, in which the player
    // chooses an option (the screen plays the event's sound first).
    virtual void ShowEvent(const CEvent&, const CScope&) {}
    // After the day's, the month's and the year's processing.
    virtual void OnNewDay() {}
    virtual void OnNewMonth() {}
    virtual void OnNewYear() {}
    // A game of several machines starts (the "startgame" command).
    virtual void StartGame() {}
    // A game of several machines in preparation: the start date chosen
    // ("selectbookmark") or cleared ("clearbookmark"), the host's saved
    // game arrived ("loadgame") and began to load ("loadgamestart").
    virtual void SelectBookmark(const CBookmark&) {}
    virtual void ClearBookmark() {}
    virtual void OnSaveGameReceived(const CByteBuffer&) {}
    virtual void OnLoadGameStart() {}
    // The game in preparation moved to another date ("sethistoricaldate"):
    // the screen shows the world anew.
    virtual void OnHistoricalDateSet() {}
    // A saved game chosen in preparation is given up for a new game
    // ("resetgame", with its "clear" flag).
    virtual void OnRevertSave(bool) {}
    // A player took a seat ("addplayer" with the join flag), left it (the
    // flag clear; the seat as it was), or chose a country ("set_controller").
    virtual void OnPlayerJoined(const CPlayerEntry&) {}
    virtual void OnPlayerLeft(const CPlayerEntry&) {}
    virtual void OnPlayerCountryChanged(const CPlayerEntry&) {}
};
