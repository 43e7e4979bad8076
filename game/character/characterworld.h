// What characters ask of the game around them: their country's summed
// modifier, government, ruler, heirs, tyranny, texts and party leaders, and
// the owners of a region's provinces. The countries and the map lie below
// the characters but hold their characters by id, and the game state that
// joins them lies above; the game state implements this view and installs
// it. While none is installed, a character is taken to stand in no country:
// the rules that need one leave those parts out.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "engine/script/date.h"
#include "engine/script/id.h"
#include "game/country/countrytag.h"

#include <cstdint>
#include <string>
#include <vector>

class CCharacter;
class CCountry;
class CJob;
class CObjectiveWorld;
class CScope;
class CTitle;

class CCharacterWorld
{
public:
    virtual ~CCharacterWorld() = default;

    // The game's current date.
    virtual CDate GetToday() const = 0;
    // Null for a tag that names no country.
    virtual const CCountry* FindCountry(const CCountryTag& tag) const = 0;
    // 0 monarchy, 1 tribal, 2 republic.
    virtual int32_t GetGovernmentType(const CCountryTag& tag) const = 0;
    // Null when the country has no ruler.
    virtual CCharacter* GetRuler(const CCountryTag& tag) const = 0;
    // The country's heirs, best first.
    virtual std::vector<CCharacter*> GetHeirs(const CCountryTag& tag) const = 0;
    virtual CFixedPoint GetTyranny(const CCountryTag& tag) const = 0;
    // The title its ruler bears ("Consul"), as shown.
    virtual std::string GetRulerTitle(const CCountryTag& tag) const = 0;
    // The name of the country's primary culture.
    virtual std::string GetPrimaryCultureName(const CCountryTag& tag) const = 0;
    // The id of the leader of a party (0 to 4); the null id for none.
    virtual CId GetPartyLeader(const CCountryTag& tag, int32_t party) const = 0;
    // The owner of every province of the region, in the region's order; an
    // unknown region has none.
    virtual std::vector<CCountryTag> GetRegionProvinceOwners(const std::string& region) const = 0;
    // The members of the country's court, in list order.
    virtual std::vector<CCharacter*> GetCourt(const CCountryTag& tag) const = 0;
    // The title's "allow" conditions in the scope.
    virtual bool IsTitleAllowed(const CTitle& title, CScope& scope) const = 0;

    // The country's holder of a courtier title; null for nobody.
    virtual void SetCourtPositionHolder(const CCountryTag& tag, const CTitle& title, CCharacter* holder) = 0;
    virtual void AddSenator(const CCountryTag& tag, const CId& id) = 0;
    virtual void RemoveSenator(const CCountryTag& tag, const CId& id) = 0;
    // Takes the character into the country's court list and out of its
    // list of diplomats.
    virtual void AddCharacter(const CCountryTag& tag, CCharacter& character) = 0;
    // Takes the character out of the country's court list; with `full` the
    // country also replaces him as ruler, dismisses his post and court
    // titles and clears his clan chief and party leadership.
    virtual void DetachCharacter(const CCountryTag& tag, const CCharacter& character, bool full) = 0;
    // The post's country no longer has it filled: its technology leader or
    // the governor of its region becomes nobody.
    virtual void FreePost(const CJob& job) = 0;

    // --- A ruler's day ---
    // The party (0 to 4) now rules the country. A world without parties
    // changes nothing.
    virtual void ChangeRulingParty(const CCountryTag& /*tag*/, int32_t /*party*/) {}

    // --- Objectives ---
    // What the choice of a new objective asks of the game; null while the
    // world offers none, and then nobody takes a new objective.
    virtual CObjectiveWorld* GetObjectiveWorld() { return nullptr; }
};

// The country of a tag that names one; null for "---" and unknown tags.
CCountry* CountryOf(const CCountryTag& tag);

// Installs the view, or none; it stays alive while installed.
void SetCharacterWorld(CCharacterWorld* world);
// The installed view; null while none is.
CCharacterWorld* GetCharacterWorld();
