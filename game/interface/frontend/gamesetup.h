// The game set-up of a single-player game (panel 3, the "lobby" window), in
// its least form: the game starts at the first bookmark's date (the
// defines' start date when there is no bookmark), at which the
// world is set up when the set-up is reset (so that the map shows the
// provinces' owners); the player
// clicks a province on the map and takes its owner's country (a
// "set_controller" command for this machine's player, and the map looks at
// the province); "play_button" prepares the new game at the date and asks
// the front end to launch it; "back_button" returns to the main menu.
//
// A game of several machines: each machine's player joins through the
// session ("addplayer": the host's when the set-up is reset, a joining
// machine's from the multiplayer panel), so every machine lists them all;
// the host's "play_button", once his country is chosen, starts the game on
// every machine ("setrandom" with the game's seed, then "startgame", which
// asks each front end for the start); a joined machine's does nothing. Each
// machine launches at the start once its player holds a country. The
// choice among the bookmarks, the player list, the chat and the saved games
// come with the full set-up.
//
// Texts of the window: "start_date" (the date), "selected_country" (the
// chosen country's name, or the "SELECT_COUNTRY" hint).
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/date.h"
#include "game/country/countrytag.h"
#include "game/interface/frontend/frontendpanel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CFixedWindow;
class CFrontEnd;
class CMemberCallback;
class CWidget;

class CGameSetup final : public CFrontEndPanel
{
public:
    // The name this machine's player takes in a game of one machine.
    static constexpr const char* LOCAL_PLAYER_NAME = "Player";

    CGameSetup(CFrontEnd& frontEnd, CFixedWindow* window);
    ~CGameSetup() override;

    // The date back to the first bookmark's (the defines' start date
    // without bookmarks), no country, this machine's player in the game
    // state's player list.
    void Reset() override;
    void Show() override;
    // Hides the window and gives the front end its menu view again.
    void Hide() override;
    // Launches when a start was asked for and a country is chosen; without
    // a country the request is dropped.
    void Update() override;
    // Takes the owner of the province: "set_controller" for this machine's
    // player, posted to the session.
    void OnProvinceClicked(CProvince& province) override;

    // A start is asked for.
    void RequestStart() { m_startRequested = true; }
    // "play_button" (see above).
    void OnPlay();
    const CDate& GetStartDate() const { return m_startDate; }
    // Whether the element is one of the set-up window's (its tooltips are
    // the set-up's).
    bool OwnsElement(const CWidget& element) const;

    // The country the player holds in the game state.
    CCountryTag GetChosenCountry() const;
    // The seed of the new game's generator; a number of the clock unless
    // set.
    void SetSeed(int32_t seed) { m_seed = seed; }

private:
    void Launch();
    void ShowTexts();
    int32_t GetSeed() const;
    int32_t GetLocalMachineId() const;

    CFrontEnd& m_frontEnd;
    CFixedWindow* m_window;
    std::vector<std::unique_ptr<CMemberCallback>> m_callbacks;
    CDate m_startDate;
    std::optional<int32_t> m_seed;
    bool m_startRequested = false;
    bool m_launched = false;
};
