// The combat manager: the sieges (and, with the combat subsystem, the
// battles) of the running game. So far it decides the sieges: an army that
// arrives in or stands in a land province whose controller its country is at
// war with besieges it, joining the siege its side already runs there; and
// it ends a siege, the province passing to the besiegers when they won.
// Battles and the daily course of combats come with the combat subsystem.
//
// Thread use: the main thread only.
#pragma once

#include "game/military/siegecombat.h"

#include <memory>
#include <vector>

class CCountryTag;
class CProvince;
class CUnit;

class CCombatManager final
{
public:
    // The game's combat manager, made on first use; Destroy ends every
    // siege without deciding it. While it exists it carries out what a
    // capture does to the units in the province (CProvince::ResolveCapture).
    static CCombatManager& GetInstance();
    // The combat manager, or null while none has been made.
    static CCombatManager* Find();
    static void Destroy();

    CCombatManager() = default;
    ~CCombatManager();

    CCombatManager(const CCombatManager&) = delete;
    CCombatManager& operator=(const CCombatManager&) = delete;

    // The unit has entered or stands in the province. Nothing for a navy, a
    // unit already besieging, province 0, a sea zone, a province without a
    // controller, or one whose controller the unit's country is not at war
    // with.
    void UnitArrived(CUnit& unit, CProvince& province);
    // The siege of the province ends: its armies leave it and the province
    // drops it; when the besiegers won, the leading one captures the
    // province (CProvince::ResolveCapture).
    void EndSiege(CProvince& province, bool won);

    // Every unit of the country standing in the province is deleted after
    // the current step.
    void DeleteUnitsLater(const CProvince& province, const CCountryTag& country);
    // The valid leader of every army of the country standing in the
    // province takes the conquest: the province joins his conquered
    // provinces (once), his wealth grows by ten times its base tax and his
    // prominence by 1.000.
    void RewardConquerors(const CProvince& province, const CCountryTag& country);

    // The sieges running, in the order they began.
    const std::vector<std::shared_ptr<CSiegeCombat>>& GetSieges() const { return m_sieges; }

private:
    std::vector<std::shared_ptr<CSiegeCombat>> m_sieges;
};
