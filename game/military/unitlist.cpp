// The questions asked of a list of units, and its bulk operations.
#include "game/military/unitlist.h"

#include "game/country/country.h"
#include "game/definitions/fixedpointmath.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/unit.h"

namespace
{
// A unit without a valid owner is hostile to no one: the tag is tested before its country is asked
// for, and a null country answers false. The war is looked up from the owner's side.
bool IsHostileTo(const CUnit& unit, const CCountryTag& tag)
{
    const CCountry* owner = unit.GetOwner().IsValid() ? unit.GetOwner().GetCountry() : nullptr;
    return owner != nullptr && owner->IsAtWarWith(tag);
}

// A template, so that the member function on a CUnitList and the free function on a plain vector
// share one rule and cannot drift apart.
template <typename Units>
int32_t HostileRegiments(const Units& units, const CCountryTag& tag)
{
    int32_t count = 0;
    for (const CUnit* unit : units)
        if (!unit->IsNavy() && IsHostileTo(*unit, tag))
            count += unit->GetSubunitCount();
    return count;
}

// A weighted average of a per-unit value over the units the filter takes.
template <typename Filter, typename Value>
CFixedPoint WeightedAverage(const CUnitList& units, Filter filter, Value value)
{
    int64_t sum = 0;
    int64_t count = 0;
    for (const CUnit* unit : units)
        if (filter(*unit)) {
            const int64_t n = unit->GetSubunitCount();
            // Each unit weighs as much as it has subunits. Three subunits at 0.500 add 3 * 1000 *
            // 500 / 1000 = 1500, and one subunit at 1.000 adds 1000.
            sum += n * 1000 * value(*unit).GetThousandths() / 1000;
            count += n;
        }
    // For those four subunits 2500 * 1000 / (4 * 1000) gives 625, an average of 0.625; any
    // remainder is dropped. The test on count avoids a division by zero when the filter takes no
    // unit or the units taken are empty.
    return count != 0 ? FixedFromThousandths(sum * 1000 / (count * 1000)) : CFixedPoint();
}
} // namespace

CUnitList::CUnitList(const std::vector<CUnit*>& units)
{
    for (CUnit* unit : units)
        PushBack(unit);
}

int32_t CUnitList::CountRegimentsOfArmies() const
{
    int32_t count = 0;
    for (const CUnit* unit : *this)
        if (unit->IsArmy())
            count += unit->GetSubunitCount();
    return count;
}

// Adds up the entries of each army's earmarked list, which is kept apart from the subunit count
// that CountRegimentsOfArmies uses.
int32_t CUnitList::CountEarmarkedOfArmies() const
{
    int32_t count = 0;
    for (const CUnit* unit : *this)
        if (unit->IsArmy())
            count += static_cast<int32_t>(unit->GetEarmarked().size());
    return count;
}

int32_t CUnitList::CountShips() const
{
    int32_t count = 0;
    for (const CUnit* unit : *this)
        if (unit->IsNavy())
            count += unit->GetSubunitCount();
    return count;
}

int32_t CUnitList::CountEarmarkedOfNavies() const
{
    int32_t count = 0;
    for (const CUnit* unit : *this)
        if (unit->IsNavy())
            count += static_cast<int32_t>(unit->GetEarmarked().size());
    return count;
}

int32_t CUnitList::CountEarmarked() const
{
    int32_t count = 0;
    for (const CUnit* unit : *this)
        count += static_cast<int32_t>(unit->GetEarmarked().size());
    return count;
}

int32_t CUnitList::CountSubunits() const
{
    int32_t count = 0;
    for (const CUnit* unit : *this)
        count += unit->GetSubunitCount();
    return count;
}

// Visits the subunits one by one and leaves out null slots, whereas CountSubunits relies on the
// count each unit reports.
int32_t CUnitList::CountSubunitsWalked() const
{
    int32_t count = 0;
    for (const CUnit* unit : *this)
        for (const auto& held : unit->GetSubunits())
            count += held != nullptr ? 1 : 0;
    return count;
}

int32_t CUnitList::CountCategory(int32_t category) const
{
    int32_t count = 0;
    for (const CUnit* unit : *this)
        count += unit->CountCategory(category);
    return count;
}

// The strengths are added as whole thousandths in 64 bits and turned into a fixed-point value
// once, at the end: 2.500 and 0.750 add as 2500 + 750 = 3250, which is 3.250. The other strength
// sums work the same way.
CFixedPoint CUnitList::GetStrengthOfCategory(int32_t category) const
{
    int64_t sum = 0;
    for (const CUnit* unit : *this)
        sum += unit->GetStrengthOfCategory(category).GetThousandths();
    return FixedFromThousandths(sum);
}

CFixedPoint CUnitList::GetInfantryStrength() const
{
    int64_t sum = 0;
    for (const CUnit* unit : *this)
        sum += unit->GetInfantryStrength().GetThousandths();
    return FixedFromThousandths(sum);
}

CFixedPoint CUnitList::GetTotalStrength() const
{
    int64_t sum = 0;
    for (const CUnit* unit : *this)
        sum += unit->GetTotalStrength().GetThousandths();
    return FixedFromThousandths(sum);
}

CFixedPoint CUnitList::GetEarmarkedStrength() const
{
    int64_t sum = 0;
    for (const CUnit* unit : *this)
        sum += unit->GetEarmarkedStrength().GetThousandths();
    return FixedFromThousandths(sum);
}

CFixedPoint CUnitList::GetHostileArmyStrength(const CCountryTag& tag) const
{
    int64_t sum = 0;
    for (const CUnit* unit : *this)
        if (!unit->IsNavy() && IsHostileTo(*unit, tag))
            sum += unit->GetTotalStrength().GetThousandths();
    return FixedFromThousandths(sum);
}

CFixedPoint CUnitList::GetHostileNavyStrength(const CCountryTag& tag) const
{
    int64_t sum = 0;
    for (const CUnit* unit : *this)
        if (!unit->IsArmy() && IsHostileTo(*unit, tag))
            sum += unit->GetTotalStrength().GetThousandths();
    return FixedFromThousandths(sum);
}

int32_t CUnitList::CountHostileRegiments(const CCountryTag& tag) const
{
    return HostileRegiments(*this, tag);
}

// Ships and regiments are added together here; CountHostileRegiments leaves the navies out.
int32_t CUnitList::CountHostileSubunits(const CCountryTag& tag) const
{
    int32_t count = 0;
    for (const CUnit* unit : *this)
        if (IsHostileTo(*unit, tag))
            count += unit->GetSubunitCount();
    return count;
}

// The filter takes every unit, but one without subunits has weight 0 and does not pull the average
// down.
CFixedPoint CUnitList::GetAverageMorale() const
{
    return WeightedAverage(*this, [](const CUnit&) { return true; }, [](const CUnit& unit) { return unit.GetAverageMorale(); });
}

// The filter keeps navies out of both the sum and the weight, so ships in the list do not dilute
// the share.
CFixedPoint CUnitList::GetMercenaryShareOfArmies() const
{
    return WeightedAverage(*this, [](const CUnit& unit) { return unit.IsArmy(); },
                           [](const CUnit& unit) { return unit.GetMercenaryShare(); });
}

// Not a query: every call makes each unit apply its damage, and the result is the sum of their
// answers. The const covers the list alone, not the units it points to.
CFixedPoint CUnitList::ApplyDamage() const
{
    int64_t sum = 0;
    for (CUnit* unit : *this)
        sum += unit->ApplyDamage().GetThousandths();
    return FixedFromThousandths(sum);
}

// The question goes from each held unit to the given one, not the other way round, and the first
// refusal settles it. The empty list is refused up front because the loop would otherwise answer
// true for it.
bool CUnitList::AreAllValidOpponents(const CUnit* unit) const
{
    if (unit == nullptr || IsEmpty())
        return false;
    for (const CUnit* held : *this)
        if (!held->IsValidOpponent(*unit))
            return false;
    return true;
}

// Only sets the mark and never takes it off; CUnit::DailyUpdate clears it once the owner may enter
// the province again. Units without an owner or a location are passed over.
void CUnitList::ExpelUnits() const
{
    for (CUnit* unit : *this) {
        const CCountry* owner = unit->GetOwner().IsValid() ? unit->GetOwner().GetCountry() : nullptr;
        const CProvince* location = unit->GetLocationProvince();
        if (owner != nullptr && location != nullptr && !owner->CanEnterProvince(*location))
            unit->SetExpelled(true);
    }
}

void CUnitList::RemoveBrokenSubunits(bool keepBrokenRegiments) const
{
    // The loop runs over a copy of the pointers, so a unit that leaves this list during the calls
    // does not upset the iteration.
    for (CUnit* unit : std::vector<CUnit*>(begin(), end())) {
        unit->RemoveBrokenSubunits(keepBrokenRegiments);
        // This has to follow the removal above, since the ships just lost no longer carry anyone.
        if (CNavy* navy = unit->AsNavy())
            navy->DrownExcessRegiments();
    }
}

void CUnitList::EarmarkAll() const
{
    for (CUnit* unit : *this)
        unit->EarmarkOwnSubunits();
}

void CUnitList::ClearEarmarkedAll() const
{
    for (CUnit* unit : *this)
        unit->ClearEarmarked();
}

// Asks for armies outright, while the hostile army sum above asks for units that are not navies.
CFixedPoint SumArmyStrength(const CUnitList& units)
{
    int64_t sum = 0;
    for (const CUnit* unit : units)
        if (unit->IsArmy())
            sum += unit->GetTotalStrength().GetThousandths();
    return FixedFromThousandths(sum);
}

int32_t CountRegimentsOfArmies(const CUnitList& units)
{
    return units.CountRegimentsOfArmies();
}

// Gives the same answer as the member function for the same units, as both run the one template.
int32_t CountHostileRegiments(const std::vector<CUnit*>& units, const CCountryTag& tag)
{
    return HostileRegiments(units, tag);
}
