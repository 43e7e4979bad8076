// Sieges begun as armies arrive in enemy provinces, and ended.
#include "game/military/combatmanager.h"

#include "engine/script/globals.h"
#include "game/country/country.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/unit.h"

#include <algorithm>

namespace
{
constinit CSingletonOwner<CCombatManager> g_combatManager;
} // namespace

CCombatManager& CCombatManager::GetInstance()
{
    return g_combatManager.Get();
}

void CCombatManager::Destroy()
{
    g_combatManager.Destroy();
}

CCombatManager::~CCombatManager()
{
    for (const auto& siege : m_sieges)
        if (CProvince* province = FindProvince(siege->GetProvince()))
            province->SetSiege(nullptr);
}

void CCombatManager::UnitArrived(CUnit& unit, CProvince& province)
{
    if (unit.IsNavy() || unit.IsInSiege() || province.GetId() == 0 || !province.IsLand())
        return;
    const CCountryTag& controller = province.GetController();
    const CCountry* country = unit.GetOwner().GetCountry();
    if (!controller.IsValid() || country == nullptr || !country->IsAtWarWith(controller))
        return;
    const auto running = std::find_if(m_sieges.begin(), m_sieges.end(), [&](const auto& siege) {
        return siege->GetProvince() == province.GetId();
    });
    std::shared_ptr<CSiegeCombat> siege;
    if (running != m_sieges.end()) {
        siege = *running;
        const auto& besiegers = siege->GetBesiegers();
        // Another side's siege: the battle between the two sides comes with
        // the combat subsystem.
        if (std::find(besiegers.begin(), besiegers.end(), unit.GetOwner()) == besiegers.end())
            return;
    } else {
        siege = std::make_shared<CSiegeCombat>(province.GetId());
        siege->AddBesieger(unit.GetOwner());
        m_sieges.push_back(siege);
        province.SetSiege(siege);
    }
    siege->AddBesiegingUnit(unit.GetId());
    unit.SetSiege(siege);
}

void CCombatManager::EndSiege(CProvince& province, bool won)
{
    const auto running = std::find_if(m_sieges.begin(), m_sieges.end(), [&](const auto& siege) {
        return siege->GetProvince() == province.GetId();
    });
    if (running == m_sieges.end())
        return;
    const std::shared_ptr<CSiegeCombat> siege = *running;
    m_sieges.erase(running);
    for (const CId& id : siege->GetBesiegingUnits())
        if (CUnit* unit = FindObjectById<CUnit>(id))
            unit->SetSiege(nullptr);
    province.SetSiege(nullptr);
    if (won)
        province.ResolveCapture(siege->GetBesieger());
}
