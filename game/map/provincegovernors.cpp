// Who governs a province, and what the governors' skills weigh in: which
// neighbour sends colonists, and how a pool's mercenaries are shared among
// the foreign provinces around it.
#include "game/map/province.h"

#include "engine/script/idtables.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/characterview.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/map/region.h"

#include <algorithm>

namespace
{
// Attribute indexes for GetEffectiveAttribute: martial weighs in mercenary shares, finesse in the
// choice of a colony source.
constexpr int32_t kMartial = 0;
constexpr int32_t kFinesse = 2;

// Only the first of a province's regions counts for governorship. Null for a null province or one
// without regions.
const CRegion* FirstRegion(const CProvince* province)
{
    return province != nullptr && !province->GetRegions().empty() ? province->GetRegions().front() : nullptr;
}

// The character of the id when he is a valid one; else null.
const CCharacterView* ValidCharacter(const CId& id)
{
    const CCharacterView* character = id.IsNull() ? nullptr : FindObjectById<CCharacterView>(id);
    return character != nullptr && character->IsValid() ? character : nullptr;
}

// Calls visit for each land neighbour, in adjacency order.
template <typename Visit>
void ForEachLandNeighbour(int32_t id, Visit visit)
{
    const CMap* map = GetMap();
    const CProvinceTemplate* place = map != nullptr ? map->GetProvinceTemplate(id) : nullptr;
    // Without a map or template the loop does not run, so callers see no neighbours.
    for (int32_t i = 0; place != nullptr && i < place->GetAdjacencyCount(); ++i)
        if (CProvince* neighbour = FindProvince(place->GetNeighbourId(i)); neighbour != nullptr && neighbour->IsLand())
            visit(*neighbour);
}

// The martial weight a province puts on its share of a pool: its governor's
// martial skill, or its owner's ruler's when it is the owner's capital, at
// least 1.000; 1.000 with neither.
int64_t MartialWeight(const CProvince& province)
{
    const CCharacterView* character = province.GetGovernor();
    // The ruler is tried only when there is no valid governor.
    if (character == nullptr)
        if (const CCountry* owner = province.GetOwnerCountry(); owner != nullptr && owner->GetCapital() == province.GetId())
            character = ValidCharacter(owner->GetRulerId());
    if (character == nullptr)
        return 1000;
    // Skill 7 weighs 7000, while 0 or less weighs 1000, so a valid character never counts for less
    // than none.
    return std::max<int64_t>(int64_t{character->GetEffectiveAttribute(kMartial)} * 1000, 1000);
}
} // namespace

// The governor comes from the controller, not the owner, so a province under another country's
// control answers to that country's governor.
const CCharacterView* CProvince::GetGovernor() const
{
    const CCountry* controller = PeekCountry(m_controller);
    const CRegion* region = FirstRegion(this);
    if (controller == nullptr || !m_controller.IsValid() || region == nullptr)
        return nullptr;
    return ValidCharacter(controller->GetGovernorId(region->GetName()));
}

// Falls back on the country's ruler when its capital shares this province's first region.
const CCharacterView* CProvince::GetGovernorOrRuler(const CCountry* country) const
{
    if (const CCharacterView* governor = GetGovernor())
        return governor;
    if (country == nullptr)
        return nullptr;
    const CProvince* capital = FindProvince(country->GetCapital());
    if (FirstRegion(capital) != FirstRegion(this))
        return nullptr;
    return ValidCharacter(country->GetRulerId());
}

CFixedPoint CProvince::GetColonySourceValue() const
{
    const CCountry* owner = GetOwnerCountry();
    // A subject's province is worth zero but is not ruled out: FindColonySource can still pick it
    // when nothing scores higher.
    if (owner != nullptr && owner->IsSubject())
        return CFixedPoint();
    // Each point of finesse adds a whole point: civilization 55.000 with finesse 8 gives 63.000.
    // The sum is kept in 64 bits and clamped before it is narrowed.
    int64_t value = m_civilizationValue.GetThousandths();
    if (const CCharacterView* governor = GetGovernorOrRuler(owner))
        value += int64_t{governor->GetEffectiveAttribute(kFinesse)} * 1000;
    return CFixedPoint::FromThousandths(static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)));
}

const CProvince* CProvince::FindColonySource(const CCountryTag& country) const
{
    // An invalid tag means that neighbours of every owner may send colonists; unowned ones are
    // still passed over.
    const bool anyOwner = !country.IsValid();
    const CProvince* best = nullptr;
    CFixedPoint bestValue;
    ForEachLandNeighbour(m_id, [&](const CProvince& neighbour) {
        if (!neighbour.GetOwner().IsValid() || (!anyOwner && !(neighbour.GetOwner() == country)))
            return;
        // In thousandths: the neighbour needs a population of at least 10.000 and a civilization
        // value of at least 50.000.
        if (neighbour.GetTotalPopulation().GetThousandths() <= 9999 ||
            neighbour.GetCivilizationValue().GetThousandths() <= 49999)
            return;
        const CFixedPoint value = neighbour.GetColonySourceValue();
        // The strict comparison leaves a tie with the earlier neighbour in adjacency order. The
        // null test lets the first candidate in whatever its value.
        if (best == nullptr || bestValue.GetThousandths() < value.GetThousandths()) {
            best = &neighbour;
            bestValue = value;
        }
    });
    return best;
}

// Here this province holds the pool and target is the one asking. Owned neighbours of another
// owner share by martial weight: with 8000 and 3000 the shares are 0.727 and 0.272, rounded down.
CFixedPoint CProvince::GetMercenaryShare(const CProvince& target) const
{
    int64_t weights = 0;
    ForEachLandNeighbour(m_id, [&](const CProvince& neighbour) {
        if (neighbour.GetOwner().IsValid() && !(neighbour.GetOwner() == m_owner))
            weights += MartialWeight(neighbour);
    });
    // Avoids dividing by zero when no foreign owner borders the pool; the result is then -0.001.
    if (weights == 0)
        return CFixedPoint::FromThousandths(-1);
    return CFixedPoint::FromThousandths(static_cast<int32_t>(MartialWeight(target) * 1000 / weights));
}

// A positive amount adds to the neighbours' pools and a negative one takes from them.
void CProvince::DrawMercenaries(CFixedPoint amount)
{
    // Every foreign land neighbour gives or takes by the share of its pool
    // that it offers this province.
    std::vector<std::pair<CProvince*, int64_t>> pools;
    int64_t total = 0;
    ForEachLandNeighbour(m_id, [&](CProvince& neighbour) {
        if (neighbour.GetOwner() == m_owner)
            return;
        // The roles turn round here: the neighbour holds the pool and this province is the target.
        // A share of 0.500 in an offer of 3.000 weighs 1500.
        const int64_t weight = int64_t{neighbour.GetMercenaryShare(*this).GetThousandths()} *
                               neighbour.GetMercenariesOffered(*this).GetThousandths() / 1000;
        pools.emplace_back(&neighbour, weight);
        total += weight;
    });
    // A second pass is needed because each fraction depends on the full total, and so that all
    // offers are read before a pool changes.
    for (const auto& [neighbour, weight] : pools) {
        const int64_t fraction = total != 0 ? weight * 1000 / total : -1;
        // With weights 1500 and 500 and an amount of -4.000, the fractions are 750 and 250, and
        // the pools change by -3.000 and -1.000.
        const int64_t change = fraction * amount.GetThousandths() / 1000;
        const int64_t pool = std::clamp<int64_t>(int64_t{neighbour->m_mercenary.GetThousandths()} + change, INT32_MIN, INT32_MAX);
        neighbour->m_mercenary = CFixedPoint::FromThousandths(static_cast<int32_t>(pool));
    }
}
