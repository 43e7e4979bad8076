// What a province's pillage reads and changes of a barbarian horde (CHorde,
// in the military library above, implements it): its name, culture and
// civilization, the size of its army, its loot and the provinces it has
// plundered; and what the province asks of it: to take in warriors raised
// here, or to lose men. A country that the horde takes over reads its
// religion, general and army, and ends it. The game's hordes install a finder that names the
// hordes whose armies stand in a province.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "game/definitions/religion.h"

#include <cstdint>
#include <string>
#include <vector>

class CCharacter;
class CCulture;
class CProvince;
class CUnit;

class CProvinceHorde
{
public:
    CProvinceHorde() = default;
    virtual ~CProvinceHorde() = default;

    CProvinceHorde(const CProvinceHorde&) = delete;
    CProvinceHorde& operator=(const CProvinceHorde&) = delete;

    // The name the horde shows.
    virtual std::string GetCountryName() const = 0;
    virtual const CCulture& GetCulture() const = 0;
    virtual CFixedPoint GetCivilizationValue() const = 0;
    // The regiments of its army; 0 while it has none.
    virtual int32_t GetRegimentCount() const = 0;
    // The regiments x 1000 x 1000 / military define 30, in thousandths;
    // -0.001 when that define is 0.
    virtual CFixedPoint GetArmySize() const = 0;
    virtual void AddTreasury(CFixedPoint amount) = 0;
    // The list of provinces it has plundered or held; an id is listed once.
    virtual bool ListsProvince(int32_t provinceId) const = 0;
    virtual void AddProvince(int32_t provinceId) = 0;
    // Warriors rise in the province: a new barbarian army raised there
    // under the province's name hands all its regiments to the horde's
    // army and is deleted after the current step.
    virtual void RecruitWarriors(CProvince& province) = 0;
    // The horde's army suffers attrition the number of times.
    virtual void SufferAttrition(int32_t rounds) = 0;

    // --- What a country the horde takes over reads and changes of it ---
    // No religion, no general and no army until the horde names them.
    virtual const CReligion& GetReligion() const { return GetNoReligion(); }
    virtual CCharacter* GetGeneral() { return nullptr; }
    virtual CUnit* GetArmy() { return nullptr; }
    // The horde lets its army go; the army stays in the game.
    virtual void ReleaseArmy() {}
    // The horde has become a country's ruler and is done: it is dissolved
    // with the next day of the hordes.
    virtual void MarkFinished() {}
};

class CProvinceHordeFinder
{
public:
    virtual ~CProvinceHordeFinder() = default;
    // The hordes whose armies (units of "BAR") stand in the province, in
    // the order of those armies.
    virtual std::vector<CProvinceHorde*> FindHordesIn(const CProvince& province) const = 0;
};

// Installs the finder, or none; it stays alive while installed.
void SetProvinceHordeFinder(CProvinceHordeFinder* finder);
// The installed finder; null while none is installed.
CProvinceHordeFinder* GetProvinceHordeFinder();
