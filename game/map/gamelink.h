// What provinces and countries read of the running game, which lives in the
// game state above these libraries: today's date, the game's provinces,
// whether the in-game screen is up, the screen's redraw request and the names of countries made during
// the game. The game
// state implements it and installs itself while it exists; with none
// installed, today is the default date and no game is running.
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/date.h"

#include <cstdint>
#include <string>

class CCountryTag;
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
    // The game's province of the id; null for an id the game does not hold.
    virtual CProvince* GetProvince(int32_t id) const = 0;
    virtual bool IsInGame() const = 0;
    // Asks the in-game screen to redraw what the flags name.
    virtual void RequestUpdate(int32_t flags) = 0;
    // Asks the in-game screen to redraw what the flags name of one province.
    virtual void RequestProvinceUpdate(int32_t flags, int32_t /*provinceId*/) { RequestUpdate(flags); }
    // The name and adjective of a country made during the game.
    virtual std::string GetGeneratedCountryName(const CCountryTag& tag) const = 0;
    virtual std::string GetGeneratedCountryAdjective(const CCountryTag& tag) const = 0;
    // The country-database index of the country this machine's player
    // plays; -1 when he plays none.
    virtual int32_t GetPlayerTagIndex() const { return -1; }
    // Whether the computer plays the country: every country but the
    // player's.
    virtual bool IsAIControlled(const CCountryTag& tag) const;

    // --- What a country's collapse and annexation ask of the game ---
    // Each does nothing until the game keeps what it names.
    // Runs the effects the data attach to the on-action, for the scope.
    virtual void TriggerOnAction(const std::string& /*name*/, CScope& /*scope*/) {}
    // The country's provinces that rebels hold gain independence or defect.
    virtual void CheckRebelProvinces(const CCountryTag& /*tag*/) {}
    // The battles and sieges of the country are examined again.
    virtual void RecheckCountryCombats(const CCountryTag& /*tag*/) {}
    // The civil war of the winner ends; its opponent lost it.
    virtual void EndCivilWar(const CCountryTag& /*winner*/) {}
    // The country known as `a` takes the tag `b` and the country of `b` the
    // tag `a`, with everything the game files under the tags (a civil-war
    // faction that won takes over the old country's tag).
    virtual void ChangeTag(const CCountryTag& /*a*/, const CCountryTag& /*b*/) {}

    // --- What a country's day asks of the game ---
    // The unit is about to leave its owner: the in-game screen drops it from
    // the player's selection.
    virtual void OnUnitLeavesOwner(const CUnit& /*unit*/) {}
};

// Installs the link, or none; the link stays alive while installed.
void SetGameLink(CGameLink* link);
CGameLink* GetGameLink();
// Today's date; the default date while no game is linked.
CDate GetToday();
// The date the days after today, kept within the calendar.
CDate DaysFromToday(int32_t days);
// The game's province of the id; null while no game is linked or for an id
// the game does not hold.
CProvince* FindProvince(int32_t id);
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
// Asks the in-game screen to redraw, while it is up.
void RequestInGameUpdate(int32_t flags);
void RequestInGameUpdate(int32_t flags, int32_t provinceId);

// The update flag that redraws the map's political colours.
constexpr int32_t UPDATE_MAP_COLORS = 256;
