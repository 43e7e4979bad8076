// Units in provinces, their entry rule and attrition, the path search's view
// of a unit, and the deletion of units.
#include "game/military/unitrules.h"

#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/fixedpointmath.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/combatmanager.h"
#include "game/military/unit.h"
#include "game/state/gamestate.h"

#include <algorithm>

namespace
{
// Trace number of the attrition draw.
constexpr int32_t TAG_ATTRITION = 29;

// The army's attrition rate in its province: the province's maximum
// attrition, in per cent, while the armies there (less a point for each of
// the leader's martial points, plus the province's attrition) outweigh its
// supply limit; else 0. Navies suffer none yet.
int64_t GetAttritionRate(const CUnit& unit, const CProvince& province)
{
    if (unit.IsNavy())
        return 0;
    int64_t weight = 0;
    for (const CUnit* present : FindUnitsIn(province.GetId()))
        if (present->IsArmy())
            weight += present->GetTotalStrength().GetThousandths();
    if (const CCharacter* leader = unit.GetLeader().Get<CCharacter>())
        weight -= int64_t{leader->GetEffectiveAttribute(ATTRIBUTE_MARTIAL)} * 1000;
    weight += province.GetAttrition(unit.GetOwner()).GetThousandths();
    const int64_t limit = province.GetSupplyLimit(unit.GetOwner()).GetThousandths() / 1000 * 1000;
    return weight > limit ? int64_t{province.GetMaxAttrition()} * 1000 : 0;
}
} // namespace

std::vector<CUnit*> FindUnitsIn(int32_t provinceId)
{
    std::vector<CUnit*> units;
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 0; index < countries.GetCount(); ++index)
        if (const CCountry* country = countries.GetCountry(index))
            for (CUnit* unit : country->GetUnits())
                if (unit->GetLocation() == provinceId)
                    units.push_back(unit);
    return units;
}

void MarchAllUnits()
{
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 0; index < countries.GetCount(); ++index) {
        const CList<CUnit*>& units = countries.GetCountry(index)->GetUnits();
        // An arrival may hand units over: walk a copy.
        for (CUnit* unit : std::vector<CUnit*>(units.begin(), units.end())) {
            if (unit->GetMovement().empty())
                continue;
            const std::vector<int32_t> path = unit->GetMovement();
            CList<int32_t> rest;
            for (size_t i = 1; i < path.size(); ++i)
                rest.PushBack(path[i]);
            unit->ClearMovement();
            unit->AddMovement(rest);
            unit->SetLocation(path.front());
            if (CProvince* province = FindProvince(path.front()))
                CCombatManager::GetInstance().UnitArrived(*unit, *province);
        }
    }
}

void DeleteUnit(CUnit& unit)
{
    CGameState::DeleteUnit(&unit);
}

void DeleteUnitNext(CUnit& unit)
{
    CGameState::DeleteUnitNext(unit);
}

int32_t BoundRaisedCount(int64_t count, const char* what, const std::string& where)
{
    if (count <= MAX_RAISED_REGIMENTS)
        return static_cast<int32_t>(count);
    TARN_LOG(LOG_ERROR) << count << " " << what << " " << where << " cut to " << MAX_RAISED_REGIMENTS << std::endl;
    return MAX_RAISED_REGIMENTS;
}

void DeleteScheduledUnits()
{
    CGameState::DeletePendingUnits();
}

bool CUnitPathView::IsNavy() const
{
    return m_unit.IsNavy();
}

bool CUnitPathView::CanEnter(const CProvince& province) const
{
    return m_unit.CanEnter(province);
}

int64_t CUnitPathView::GetTotalStrength() const
{
    return m_unit.GetTotalStrength().GetThousandths();
}

bool CUnit::CanEnter(const CProvince& province) const
{
    // An army crosses the sea only aboard a fleet, which comes with the
    // units subsystem.
    if (IsArmy() && !province.IsLand())
        return false;
    const CCountry* country = GetOwner().GetCountry();
    if (IsNavy() && province.IsLand() &&
        (!province.HasOwnedPort() || (country != nullptr && country->IsAtWarWith(province.GetController()))))
        return false;
    return country == nullptr || country->CanEnterProvince(province);
}

void CUnit::ApplyAttrition()
{
    Random(TAG_ATTRITION);
    if (IsInCombat() || GetOwner().IsPirate())
        return;
    const CProvince* province = FindProvince(GetLocation());
    if (province == nullptr)
        return;
    const int64_t loss = GetAttritionRate(*this, *province) * 10 / 1000;
    if (loss <= 0)
        return;
    bool mercenaryLost = false;
    for (size_t i = 0; i < m_subunits.size();) {
        CSubunit& regiment = *m_subunits[i];
        regiment.SetStrength(ClampedFixedFromThousandths(std::max<int64_t>(regiment.GetStrength().GetThousandths() - loss, 0)));
        if (regiment.IsMercenary() && regiment.GetStrength().GetThousandths() == 0) {
            RemoveSubunit(regiment);
            mercenaryLost = true;
            continue;
        }
        ++i;
    }
    if (mercenaryLost && m_subunits.empty()) {
        m_leader = CIdRef();
        DeleteUnitNext(*this);
    }
}
