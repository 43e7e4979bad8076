// Sieges begun as armies arrive in enemy provinces, and ended.
#include "game/military/combatmanager.h"

#include "engine/script/globals.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/unit.h"
#include "game/military/unitrules.h"

#include <algorithm>

namespace
{
constinit CSingletonOwner<CCombatManager> g_combatManager;
} // namespace

CCombatManager& CCombatManager::GetInstance()
{
    return g_combatManager.Get();
}

CCombatManager* CCombatManager::Find()
{
    return g_combatManager.IsCreated() ? &g_combatManager.Get() : nullptr;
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

void CCombatManager::DeleteUnitsLater(const CProvince& province, const CCountryTag& country)
{
    for (CUnit* unit : FindUnitsIn(province.GetId()))
        if (unit->GetOwner() == country)
            DeleteUnitNext(*unit);
}

void CCombatManager::RewardConquerors(const CProvince& province, const CCountryTag& country)
{
    const int64_t spoils = int64_t{province.GetBaseTax().GetThousandths()} * 10;
    for (CUnit* unit : FindUnitsIn(province.GetId())) {
        if (unit->IsNavy() || !(unit->GetOwner() == country))
            continue;
        CCharacter* leader = FindObjectById<CCharacter>(unit->GetLeader().GetId());
        if (leader == nullptr || !leader->IsValid())
            continue;
        leader->AddConqueredProvince(province.GetId());
        leader->AddWealth(CFixedPoint::FromThousandths(static_cast<int32_t>(std::clamp<int64_t>(spoils, 0, INT32_MAX))));
        leader->AddProminence(CFixedPoint::FromThousandths(1000));
    }
}
