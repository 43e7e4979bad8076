// The country's armies and navies: joining and leaving, counts, unit types,
// recruitment and the tests of the merge and transfer commands.
#include "game/country/country.h"
#include "game/country/territory.h"

#include "game/ai/aiagent.h"
#include "game/ai/aiking.h"
#include "game/ai/countryai.h"
#include "game/definitions/fixedpointmath.h"
#include "game/map/construction.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/subunitcategory.h"
#include "game/military/unit.h"

#include <algorithm>
#include <array>

namespace
{
// The fixed-point type counts in thousandths, so 12 regiments become 12000.
CFixedPoint Count(int64_t count)
{
    return CFixedPoint::FromThousandths(static_cast<int32_t>(count * 1000));
}

bool HasSubunitNamed(const CUnit& unit, const std::string& name)
{
    const auto& subunits = unit.GetSubunits();
    return std::any_of(subunits.begin(), subunits.end(), [&](const auto& held) { return held->GetName() == name; });
}
} // namespace

bool CCountry::AddUnit(std::unique_ptr<CUnit> unit)
{
    // The list keeps plain pointers, so the country owns the unit from here on until RemoveUnit
    // hands it back. The argument must not be null, since it is dereferenced below.
    CUnit* held = unit.release();
    m_units.PushBack(held);
    return held->SetOwner(m_tag);
}

// Ownership passes to the caller, and dropping the result deletes the unit. A unit that is not in
// this country's list gives null and changes nothing.
std::unique_ptr<CUnit> CCountry::RemoveUnit(const CUnit& unit)
{
    for (CUnit* held : m_units)
        if (held == &unit) {
            // The list is changed while it is being walked, so the function must return at once
            // and not take another step of the loop.
            m_units.RemoveItem(held);
            return std::unique_ptr<CUnit>(held);
        }
    return nullptr;
}

bool CCountry::GiveUnitTo(CUnit& unit, CCountry& other)
{
    // This also guarantees that RemoveUnit below finds the unit and AddUnit never receives null.
    if (!m_units.Contains(&unit))
        return false;
    // The screen and the agents are told while the unit still stands in this country's list; both
    // calls must stay ahead of the move.
    if (IGameScreen* screen = GetGameScreen())
        screen->OnUnitLeavesOwner(unit);
    ForgetAgents(unit);
    // The same object moves from one list to the other, so the reference stays valid and can be
    // handed to the new owner's king afterwards.
    other.AddUnit(RemoveUnit(unit));
    if (other.HasAI())
        if (CAIKing* king = other.GetAI()->GetKing(); king != nullptr && king->IsStarted()) {
            if (unit.IsArmy())
                king->TakeArmy(unit);
            else
                king->TakeNavy(unit);
        }
    return true;
}

CFixedPoint CCountry::CountUnitsOfCategory(int32_t category) const
{
    int64_t count = 0;
    for (const CUnit* unit : m_units)
        count += unit->CountSubunitsOfCategory(category);
    return Count(count);
}

CFixedPoint CCountry::GetNavySize() const
{
    return CountUnitsOfCategory(SUBUNIT_TRIREME);
}

CFixedPoint CCountry::GetNumOfRegiments() const
{
    return Count(CountSubunitsOfKind(false, false));
}

int32_t CCountry::GetRegimentsIncludingQueued() const
{
    return CountSubunitsOfKind(false, true);
}

int32_t CCountry::GetShipsIncludingQueued() const
{
    return CountSubunitsOfKind(true, true);
}

CFixedPoint CCountry::GetUnitCategoryWeight(int32_t category) const
{
    // Militia, heavy infantry, cavalry, horse archers, war elephants,
    // archers.
    static constexpr std::array<int32_t, 6> kMix = {1000, 4000, 2000, 1000, 1000, 1000};
    // The range test has to come first, because GetSubunitType indexes with at(), which throws
    // outside the array. A category for which the country has no type weighs nothing.
    if (category < 0 || category >= static_cast<int32_t>(kMix.size()) || GetSubunitType(category) == nullptr)
        return CFixedPoint();
    // The six weights add up to 10000, so with a type in every category heavy infantry makes up 4
    // parts in 10.
    return CFixedPoint::FromThousandths(kMix.at(static_cast<size_t>(category)));
}

// Adds the sizes of all units of the wanted kind and, when asked, one for each military
// construction of that kind. Armies of 8 and 5 regiments with two more in training give 13 without
// the queue and 15 with it, or 14 if one of the two is in a besieged province.
int32_t CCountry::CountSubunitsOfKind(bool ships, bool queued) const
{
    int32_t count = 0;
    for (const CUnit* unit : m_units)
        if (unit->IsNavy() == ships)
            count += unit->GetSubunitCount();
    if (!queued)
        return count;
    for (const int32_t id : m_ownedProvinces)
        if (const CProvince* province = FindProvince(id); province != nullptr && !province->HasSiege())
            for (const auto& item : province->GetConstructions())
                if (item->IsMilitary() && static_cast<const CMilitaryConstruction&>(*item).GetUnitType()->IsShip() == ships)
                    ++count;
    return count;
}

const CSubunitType* CCountry::GetSubunitType(int32_t category) const
{
    return m_subunitTypes.at(static_cast<size_t>(category));
}

void CCountry::SetSubunitType(int32_t category, const CSubunitType* type)
{
    const CSubunitType*& current = m_subunitTypes.at(static_cast<size_t>(category));
    if (type == current)
        return;
    // Only a land type converts existing regiments and queued ones. A ship type or null just
    // replaces the table entry.
    if (type != nullptr && type->IsLandType()) {
        for (CUnit* unit : m_units)
            for (const auto& subunit : unit->GetSubunits())
                if (subunit->GetType() == current && !subunit->IsMercenary()) {
                    subunit->SetType(type);
                    // A converted regiment loses all its morale. Mercenaries keep both their old
                    // type and their morale.
                    subunit->SetMorale(CFixedPoint());
                }
        for (const int32_t id : m_ownedProvinces)
            if (const CProvince* province = FindProvince(id))
                for (const auto& item : province->GetConstructions())
                    if (item->IsMilitary())
                        if (auto& military = static_cast<CMilitaryConstruction&>(*item); military.GetUnitType() == current)
                            military.SetUnitType(*type);
    }
    // This must stay last: current is a reference into the table, and both loops above compare
    // against the old type through it.
    current = type;
}

bool CCountry::CanRecruit(const CProvince& province, const CSubunitType& type, bool mercenary) const
{
    if (!(province.GetController() == m_tag))
        return false;
    // Amounts are in thousandths, so one whole point of manpower is needed. Ships and mercenaries
    // need none; mercenaries are instead limited by the province's own supply, tested below.
    if (!mercenary && type.IsLandType() && m_manpower.GetThousandths() < 1000)
        return false;
    if (m_treasury.GetThousandths() < GetRegimentCost(type.GetCategory(), mercenary).GetThousandths())
        return false;
    if (mercenary && province.GetAvailableMercenaries().GetThousandths() < 1000)
        return false;
    return province.GetBattle() == nullptr && !province.HasSiege();
}

bool CCountry::IsUnitNameUsed(const std::string& name) const
{
    return std::any_of(m_units.begin(), m_units.end(), [&](const CUnit* unit) { return unit->GetName() == name; });
}

// A name in m_regimentNames counts as used even when no army holds a regiment of that name. The
// naval test looks at fleets alone.
bool CCountry::IsLandRegimentNameUsed(const std::string& name) const
{
    return std::any_of(m_units.begin(), m_units.end(),
                       [&](const CUnit* unit) { return unit->IsArmy() && HasSubunitNamed(*unit, name); }) ||
           std::find(m_regimentNames.begin(), m_regimentNames.end(), name) != m_regimentNames.end();
}

bool CCountry::IsNavalRegimentNameUsed(const std::string& name) const
{
    return std::any_of(m_units.begin(), m_units.end(),
                       [&](const CUnit* unit) { return unit->IsNavy() && HasSubunitNamed(*unit, name); });
}

bool CCountry::IsUnitFree(const CUnit& unit) const
{
    return !unit.IsInCombat();
}

bool CCountry::AreUnitsFree(const std::vector<const CUnit*>& units) const
{
    // none_of is true for an empty list, so the emptiness test is what makes an empty selection
    // fail.
    return !units.empty() && std::none_of(units.begin(), units.end(), [](const CUnit* unit) { return unit->IsInCombat(); });
}

bool CCountry::CanMergeUnits(const std::vector<const CUnit*>& units) const
{
    if (units.size() < 2)
        return false;
    const CUnit& first = *units.front();
    // The first unit is compared with itself too, which is how its own combat, retreat and
    // movement get tested. HasRegion has to agree for armies only.
    return std::all_of(units.begin(), units.end(), [&](const CUnit* unit) {
        return !unit->IsInCombat() && !unit->IsRetreating() && !unit->IsMoving() &&
               unit->GetLocation() == first.GetLocation() && unit->IsNavy() == first.IsNavy() &&
               (unit->IsNavy() || unit->HasRegion() == first.HasRegion());
    });
}

bool CCountry::CanTransferSubunit(const CSubunit& subunit, const CUnit& target) const
{
    if (target.IsInCombat() || subunit.IsLand() != target.IsArmy())
        return false;
    const CUnit* from = subunit.GetUnit();
    // A subunit that belongs to no unit yet has no place or battle to compare, so only the tests
    // on the target apply to it.
    return from == nullptr || (!from->IsInCombat() && from->GetLocation() == target.GetLocation());
}

void CCountry::GetDefenceBases(int32_t regiments, std::vector<int32_t>& bases) const
{
    bases.clear();
    // One base for every ten regiments, rounded down, but at least one: 35 regiments ask for 3
    // bases, 9 ask for 1.
    const size_t wanted = static_cast<size_t>(std::max(1, regiments / 10));
    const CProvince* capital = GetCapitalProvince();
    const CTerritory* home = nullptr;
    // An owned capital is always the first base, and its territory is then skipped below. If the
    // capital is lost, home stays null and its territory is treated like the others. The result
    // can be shorter than wanted when territories run out.
    if (capital != nullptr && capital->IsOwnedBy(m_tag)) {
        bases.push_back(m_capital);
        home = capital->GetTerritory();
    }
    for (const CTerritory* territory : GetTerritories()) {
        if (bases.size() >= wanted)
            break;
        if (territory == nullptr || territory == home || territory->GetMainProvince() == 0)
            continue;
        if (std::find(bases.begin(), bases.end(), territory->GetMainProvince()) == bases.end())
            bases.push_back(territory->GetMainProvince());
    }
}
