/*
 * Answers read-only questions about a province from its history, its map template and its
 * neighbours. The date lookups share one search through the dated history entries, and the
 * historical culture and religion share another that falls back on the present value. Distances,
 * sea links and neighbours go through the map and give an empty or default result while there is
 * none. Only the sea links write to the province, into a list it keeps for the answer.
 */
#include "game/map/province.h"

#include "engine/script/keywordids.h"
#include "game/definitions/countrytagfinder.h"
#include "game/definitions/culture.h"
#include "game/definitions/religion.h"
#include "game/history/provincehistory.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"

#include <string>
#include <variant>

// The first match in stored order wins, an entry itself before the statements nested in it. A
// default date means that nothing matched.
CDate CProvince::FindTagEntrySince(int32_t keyId, const CCountryTag& tag, bool anyForInvalidTag) const
{
    for (const CHistoryEntry::Pointer& child : m_history->GetChildren()) {
        const auto matches = [&](const CHistoryEntry& entry) {
            const auto* tagged = dynamic_cast<const CProvinceHistoryOwner*>(&entry);
            // Owner and controller changes are filed as the same entry class, so the cast alone
            // cannot tell them apart; the token does.
            return tagged != nullptr && entry.GetToken() == keyId &&
                   ((anyForInvalidTag && !tag.IsValid()) || tagged->GetTag() == tag);
        };
        if (matches(*child))
            return child->GetDate();
        for (const CHistoryEntry::Pointer& statement : child->GetChildren())
            if (matches(*statement))
                return child->GetDate();
    }
    return CDate();
}

CDate CProvince::FindControllerSince(const CCountryTag& tag) const
{
    return FindTagEntrySince(KEYWORD_CONTROLLER, tag, false);
}

CDate CProvince::FindCoreSince(const CCountryTag& tag) const
{
    return FindTagEntrySince(KEYWORD_ADD_CORE, tag, false);
}

namespace
{
// The type of the first entry of the kind in the history; null for none.
template <typename T>
const T* FindFirstType(const CProvinceHistoryRoot& history)
{
    const T* found = nullptr;
    history.ForEachStatement([&](const CHistoryEntry& entry) {
        // The walk has no early stop, so the null test on found keeps later entries from replacing
        // the first type.
        if (const auto* typed = dynamic_cast<const CProvinceHistoryType<T>*>(&entry); found == nullptr && typed != nullptr)
            found = typed->GetType();
    });
    return found;
}
} // namespace

// A burned colony returns to this culture. The fallback dereferences the present culture, which
// must therefore be set.
const CCulture& CProvince::GetHistoricalCulture() const
{
    const CCulture* culture = FindFirstType<CCulture>(*m_history);
    return culture != nullptr && culture->IsValid() ? *culture : *m_culture;
}

const CReligion& CProvince::GetHistoricalReligion() const
{
    const CReligion* religion = FindFirstType<CReligion>(*m_history);
    return religion != nullptr && religion->IsValid() ? *religion : *m_religion;
}

CFixedPoint CProvince::GetDistanceTo(int32_t provinceId) const
{
    const CMap* map = GetMap();
    return map != nullptr ? map->GetDistance(m_id, provinceId) : CFixedPoint();
}

CFixedPoint CProvince::GetNavalDistanceTo(int32_t provinceId) const
{
    const CMap* map = GetMap();
    return map != nullptr ? map->GetNavalDistance(m_id, provinceId) : CFixedPoint();
}

const std::vector<CProvince::SSeaLink>& CProvince::GetSeaLinks()
{
    // Cleared before the map is looked up, so a missing map or template yields an empty list, not
    // the last answer. The next call refills the same list, which changes what an earlier caller's
    // reference shows.
    m_seaLinks.clear();
    const CMap* map = GetMap();
    const CProvinceTemplate* self = map != nullptr ? map->GetProvinceTemplate(m_id) : nullptr;
    if (self == nullptr)
        return m_seaLinks;
    for (int32_t i = 0; i < self->GetAdjacencyCount(); ++i) {
        const CAdjacency& adjacency = self->GetAdjacency(i);
        if (adjacency.kind == ADJACENCY_SEA)
            m_seaLinks.push_back({adjacency.neighbour, adjacency.through});
    }
    return m_seaLinks;
}

bool CProvince::IsCivilised() const
{
    // Both limits are in thousandths and inclusive: 10.000 people with civilization 50.000 pass,
    // 9.999 people do not.
    constexpr int64_t kLeastPopulation = 10000;
    constexpr int64_t kLeastCivilisation = 50000;
    return GetTotalPopulation().GetThousandths() >= kLeastPopulation &&
           GetCivilizationValue().GetThousandths() >= kLeastCivilisation;
}

const CProvince* CProvince::GetBestCivilisedNeighbour() const
{
    const CMap* map = GetMap();
    const CProvinceTemplate* self = map != nullptr ? map->GetProvinceTemplate(m_id) : nullptr;
    const CProvince* best = nullptr;
    // Adjacencies of every kind count, sea links included.
    for (int32_t i = 0; self != nullptr && i < self->GetAdjacencyCount(); ++i) {
        const CProvince* neighbour = FindProvince(self->GetAdjacency(i).neighbour);
        // HasOwner already refuses the null country "XXX".
        if (neighbour == nullptr || !neighbour->HasOwner() || !neighbour->IsCivilised())
            continue;
        // The strict comparison leaves a tie with the earlier adjacency: of 60.000, 72.000 and
        // 72.000 the second is returned.
        if (best == nullptr ||
            neighbour->GetCivilizationValue().GetThousandths() > best->GetCivilizationValue().GetThousandths())
            best = neighbour;
    }
    return best;
}
