// What provinces and countries read of the running game and ask of it:
// today's date, whether the in-game screen is up, who plays which country,
// the game's difficulty, and the requests of a country's collapse,
// annexation and civil war. The game state (game/state/gamestate.h)
// implements it and installs itself while it exists; a test installs a
// stand-in of its own to set the date and the player or to record the
// requests. With none installed, today is the default date and no game is
// running.
//
// The game's provinces by id are a plain table (SetProvinceTable) that
// FindProvince reads without a call. The in-game screen above the world
// takes the redraw requests (IGameScreen).
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/date.h"

#include <cstdint>
#include <span>
#include <string>

class CCountryTag;
class CIdHolder;
class CProvince;
class CScope;
class CUnit;

class CGameLink
{
public:
    CGameLink() = default;
    virtual ~CGameLink() = default;

    CGameLink(const CGameLink&) = delete;
    CGameLink& operator=(const CGameLink&) = delete;

    virtual CDate GetDate() const = 0;
    virtual bool IsInGame() const = 0;
    // The country-database index of the country this machine's player
    // plays; -1 when he plays none.
    virtual int32_t GetPlayerTagIndex() const { return -1; }
    // Whether the computer plays the country: every country but the
    // player's.
    virtual bool IsAIControlled(const CCountryTag& tag) const;
    // False only when IsAIControlled holds for every country; a link that
    // cannot tell cheaply answers true.
    virtual bool MayHaveHumanPlayers() const { return true; }
    // The difficulty index of the game, 0 (very easy) to 4 (very hard), the
    // same on every machine of the game; a stand-in answers the user
    // settings' choice.
    virtual int32_t GetDifficulty() const;

    // --- What a country's collapse, annexation and civil war ask of the game ---
    // A stand-in that keeps none of it does nothing.
    // Runs the effects the data attach to the on-action, for the scope.
    virtual void TriggerOnAction(const std::string& /*name*/, CScope& /*scope*/) {}
    // The country's provinces that rebels hold gain independence or defect.
    virtual void CheckRebelProvinces(const CCountryTag& /*tag*/) {}
    // The battles and sieges of the country are examined again.
    virtual void RecheckCountryCombats(const CCountryTag& /*tag*/) {}
    // The country known as `a` takes the tag `b` and the country of `b` the
    // tag `a`, with everything the game files under the tags (a civil-war
    // faction that won takes over the old country's tag).
    virtual void ChangeTag(const CCountryTag& /*a*/, const CCountryTag& /*b*/) {}
};

// The in-game screen as the world asks it to redraw and to let go of a unit.
// The screen implements it and installs itself while it is up; with none
// installed (no screen draws the game) nothing is asked.
class IGameScreen
{
public:
    IGameScreen() = default;
    virtual ~IGameScreen() = default;

    IGameScreen(const IGameScreen&) = delete;
    IGameScreen& operator=(const IGameScreen&) = delete;

    // Redraws what the flags name.
    virtual void RequestUpdate(int32_t flags) = 0;
    // Redraws what the flags name of one province.
    virtual void RequestProvinceUpdate(int32_t flags, int32_t provinceId) = 0;
    // The unit is about to leave its owner: the screen drops it from the
    // player's selection.
    virtual void OnUnitLeavesOwner(const CUnit& unit) = 0;
    // The unit joined or left the player's selection: the screen's unit
    // panel shows a row for it, or drops its rows. Nothing by default.
    virtual void AddUnitToPanel(CUnit& /*unit*/) {}
    virtual void RemoveUnitFromPanel(const CUnit& /*unit*/) {}
    // The map camera looks at the province. Nothing by default.
    virtual void CenterOnProvince(int32_t /*provinceId*/) {}
    // The player goes to the unit: when the screen accepts it, the unit
    // becomes the selection alone and the camera looks at where it stands;
    // false when the screen does not accept it (the default).
    virtual bool GoToUnit(CUnit& /*unit*/) { return false; }
    // The province becomes the selection alone, unless it is selected
    // already, and the camera looks at it. Nothing by default.
    virtual void SelectPlace(int32_t /*provinceId*/) {}
    // The view of the object opens (the dynastic view of a character, a
    // unit alone in the selection); an object without a view, or null, does
    // nothing. Nothing by default.
    virtual void OpenObjectView(CIdHolder* /*object*/) {}
    // The text rises over the province on the map, in the look of the
    // month's income texts. Nothing by default.
    virtual void FloatProvinceText(int32_t /*provinceId*/, const std::string& /*text*/) {}
};

// Installs the link, or none; the link stays alive while installed.
void SetGameLink(CGameLink* link);
CGameLink* GetGameLink();
// Installs the in-game screen, or none; the screen stays alive while
// installed.
void SetGameScreen(IGameScreen* screen);
IGameScreen* GetGameScreen();
// Today's date; the default date while no game is linked.
CDate GetToday();
// The date the days after today, kept within the calendar.
CDate DaysFromToday(int32_t days);
// The game's province table, which FindProvince reads: the provinces by id,
// null where the game holds none. Whoever holds the game's provinces (the
// game state, or a test standing in for it) renews it whenever its province
// list changes and empties it when it goes; the table must stay alive while
// set. Empty while no game runs.
void SetProvinceTable(std::span<CProvince* const> provinces);

namespace gamelink_detail
{
// The table SetProvinceTable set; FindProvince alone reads it.
extern constinit std::span<CProvince* const> g_provinceTable;
} // namespace gamelink_detail

// The game's province of the id; null while no game runs or for an id the
// game does not hold.
inline CProvince* FindProvince(int32_t id)
{
    const std::span<CProvince* const> table = gamelink_detail::g_provinceTable;
    return static_cast<uint32_t>(id) < table.size() ? table[static_cast<uint32_t>(id)] : nullptr;
}
// Whether the in-game screen is up.
bool IsInGame();
// The index of the player's country; -1 while no game is linked or he plays
// none.
int32_t GetPlayerTagIndex();
// Whether the country of the tag is the player's; false while no game is
// linked.
bool IsPlayerCountry(const CCountryTag& tag);
// Whether the computer plays the country of the tag; true while no game is
// linked.
bool IsAIControlled(const CCountryTag& tag);
// Whether the computer plays every country (so IsAIControlled holds for
// each tag); true while no game is linked. One call in place of asking
// every country.
bool IsEveryCountryAIControlled();
// The difficulty index of the running game (what every rule and condition
// of the world reads, never the user settings of one machine); the user
// settings' choice while no game is linked.
int32_t GetGameDifficulty();
// Asks the in-game screen to redraw, while the game runs and a screen is
// installed.
void RequestInGameUpdate(int32_t flags);
void RequestInGameUpdate(int32_t flags, int32_t provinceId);

// The update flag that redraws the map's political colours.
constexpr int32_t UPDATE_MAP_COLORS = 256;
