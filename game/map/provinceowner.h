// What a province reads of the country that owns it, its tag and its
// capital, what its mercenaries ask of it, and what it tells a country: that
// it became or stopped being one of its cores. The country (CCountry, in the country library above) implements
// it; the country database finds the country of a tag and installs itself
// as the finder while it exists.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "engine/platform/list.h"
#include "engine/script/id.h"
#include "game/country/countrytag.h"

#include <cstdint>
#include <string>

class CCulture;
class CModifier;
class CProvince;
class CReligion;
class CSubunitType;
class CTextVariables;

// How one country stands towards another, as the diplomatic map text names
// it: the first of these that holds.
enum EMapStanding : int32_t
{
    STANDING_AT_WAR,
    STANDING_WAR_ALLY,
    STANDING_OVERLORD, // the other receives tribute from the country
    STANDING_TRIBUTARY, // the other pays tribute to the country
    STANDING_ALLIED,
    STANDING_NONE,
};

class CProvinceOwner
{
public:
    CProvinceOwner() = default;
    virtual ~CProvinceOwner() = default;

    CProvinceOwner(const CProvinceOwner&) = delete;
    CProvinceOwner& operator=(const CProvinceOwner&) = delete;

    virtual const CCountryTag& GetTag() const = 0;
    // The name the country shows.
    virtual std::string GetName() const = 0;
    // The id of the capital province; 0 when there is none.
    virtual int32_t GetCapital() const = 0;
    // The character governing the region of that name for the country, and
    // its ruler; the null id for none.
    virtual CId GetGovernorId(const std::string& region) const = 0;
    virtual CId GetRulerId() const = 0;
    // The province id joins (once) or leaves the country's core provinces.
    virtual void AddCoreProvince(int32_t provinceId) = 0;
    virtual void RemoveCoreProvince(int32_t provinceId) = 0;

    // What the ownership, capture and modifier rules of a province ask of
    // a country. The province id joins (once) or leaves the owned or the
    // controlled provinces.
    virtual const CList<int32_t>& GetOwnedProvinces() const = 0;
    virtual void AddOwnedProvince(int32_t provinceId) = 0;
    virtual void RemoveOwnedProvince(int32_t provinceId) = 0;
    virtual void AddControlledProvince(int32_t provinceId) = 0;
    virtual void RemoveControlledProvince(int32_t provinceId) = 0;
    virtual bool IsAtWarWith(const CCountryTag& other) const = 0;
    virtual const CCulture& GetPrimaryCulture() const = 0;
    virtual const CReligion& GetReligion() const = 0;
    // The other side of its civil war; "---" for none.
    virtual const CCountryTag& GetCivilWarOpponent() const = 0;
    virtual bool IsInCivilWar() const = 0;
    virtual bool IsSubject() const = 0;
    virtual const CCountryTag& GetOverlord() const = 0;
    // Rebuilds the derived status from the provinces, units and relations.
    virtual void Refresh() = 0;
    // The summed modifier.
    virtual const CModifier& GetModifier() const = 0;
    // What the country's record about the other holds: an alliance, a
    // union or tribute between the two, military access in its lands.
    virtual bool HasAllianceWith(const CCountryTag& other) const = 0;
    virtual bool HasUnionOrTributeWith(const CCountryTag& other) const = 0;
    virtual bool HasMilitaryAccessTo(const CCountryTag& other) const = 0;
    // Whether the country's units may pass the other's land, and enter the
    // province.
    virtual bool HasAccessTo(const CCountryTag& other, bool countMilitaryAccess) const = 0;
    virtual bool CanEnterProvince(const CProvince& province) const = 0;
    // The sum of the values of the owned provinces, as of the last refresh.
    virtual int32_t GetTotalProvinceValue() const = 0;
    // The tribute-paying countries, as of the last refresh.
    virtual const CList<CCountryTag>& GetTributaries() const = 0;
    // How many mercenaries each of its provinces keeps for its neighbours.
    virtual CFixedPoint GetManpowerShareFactor() const = 0;
    // The regiment or ship type it raises for the category; null for none.
    virtual const CSubunitType* GetSubunitType(int32_t category) const = 0;
    // People of a population class (0 citizens, 1 freedmen, 2 slaves) join
    // the province.
    virtual void AddPopulation(int32_t populationClass, CFixedPoint amount, int32_t provinceId) = 0;

    // What the diplomatic map text shows of the country's record about the
    // other: its relation value and the first standing that holds.
    virtual CFixedPoint GetRelationValue(const CCountryTag& other) const = 0;
    virtual EMapStanding GetStanding(const CCountryTag& other) const = 0;
    // The text variables every message about the country starts from,
    // refilled on each call.
    virtual const CTextVariables& GetTextVariables() = 0;
};

// The countries as the provinces reach them: the country of a tag, and the
// territories that follow who holds each province.
class CProvinceOwnerFinder
{
public:
    virtual ~CProvinceOwnerFinder() = default;

    // The country of the tag; null for none.
    virtual CProvinceOwner* FindOwner(const CCountryTag& tag) const = 0;
    // The province's holder (its controller, or its besieger) changed from
    // the old tag to the new one.
    virtual void OnHolderChanged(CProvince& /*province*/, const CCountryTag& /*newHolder*/,
                                 const CCountryTag& /*oldHolder*/)
    {
    }
    // The territory groups are rebuilt.
    virtual void RebuildTerritories() {}
};

// Installs the finder, or none; it stays alive while installed.
void SetProvinceOwnerFinder(CProvinceOwnerFinder* finder);
// The country of the tag through the installed finder; null while none is
// installed.
CProvinceOwner* FindProvinceOwner(const CCountryTag& tag);
// The installed finder; null while none is installed.
CProvinceOwnerFinder* GetProvinceOwnerFinder();
