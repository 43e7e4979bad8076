// What the technology rules read of the country that owns a technology state
// (CCountryTechnology): its modifier, its technology group, its population
// and research points, its own technology state, the inventions it holds and
// its history. The country provides these; until the country subsystem does,
// the technology code and its tests reach a country through this interface.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "engine/script/date.h"
#include "game/country/countrytag.h"

#include <memory>
#include <string>

class CCountryTechnology;
class CInvention;
class CModifier;
class CSubunitType;
class CTechnologyGroup;
class CTechnologyHistoryEntry;

class CTechnologyOwner
{
public:
    CTechnologyOwner() = default;
    virtual ~CTechnologyOwner() = default;

    CTechnologyOwner(const CTechnologyOwner&) = delete;
    CTechnologyOwner& operator=(const CTechnologyOwner&) = delete;

    virtual const CCountryTag& GetTag() const = 0;
    // The sum of the modifiers that apply to the country.
    virtual const CModifier& GetModifier() const = 0;
    // The null group when the country has none.
    virtual const CTechnologyGroup& GetTechnologyGroup() const = 0;
    // The sum of the populations of the owned provinces.
    virtual CFixedPoint GetTotalPopulation() const = 0;
    // The research points of the owned and controlled provinces, divided
    // by 12.
    virtual CFixedPoint GetMonthlyResearchPoints() const = 0;
    virtual const CCountryTechnology& GetTechnology() const = 0;
    // The display name of a unit type for this country.
    virtual std::string GetUnitTypeName(const CSubunitType& type) const = 0;
    // Today's date in the game the country takes part in.
    virtual CDate GetGameDate() const = 0;

    // Takes the invention out of the country's active inventions; nothing
    // when the country does not hold it.
    virtual void RemoveInvention(const CInvention& invention) = 0;
    // Adds the entry to the country's history at the date.
    virtual void AddHistoryEntry(std::unique_ptr<CTechnologyHistoryEntry> entry, const CDate& date) = 0;
};
