#include "game/map/province.h"

#include "engine/script/keywordids.h"
#include "game/definitions/countrytagfinder.h"
#include "game/definitions/culture.h"
#include "game/definitions/religion.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"

#include <string>
#include <variant>

CDate CProvince::FindTagEntrySince(int32_t keyId, const CCountryTag& tag, bool anyForInvalidTag) const
{
    for (const CHistoryBlock& block : m_history.GetBlocks())
        for (const CHistoryChange& entry : block.GetEntries()) {
            if (entry.GetKeyId() != keyId)
                continue;
            const std::string* letters = std::get_if<std::string>(&entry.GetValue());
            if ((anyForInvalidTag && !tag.IsValid()) || (letters != nullptr && FindCountryTag(*letters) == tag))
                return block.GetDate();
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

const std::string* CProvince::FindFirstName(int32_t keyId) const
{
    for (const CHistoryBlock& block : m_history.GetBlocks())
        for (const CHistoryChange& entry : block.GetEntries())
            if (entry.GetKeyId() == keyId)
                return std::get_if<std::string>(&entry.GetValue());
    return nullptr;
}

const CCulture& CProvince::GetHistoricalCulture() const
{
    const std::string* name = FindFirstName(KEYWORD_CULTURE);
    if (name == nullptr)
        return *m_culture;
    const CCulture& culture = GetCultureDatabase().GetCulture(*name);
    return culture.IsValid() ? culture : *m_culture;
}

const CReligion& CProvince::GetHistoricalReligion() const
{
    const std::string* name = FindFirstName(KEYWORD_RELIGION);
    const CReligion* religion = name != nullptr ? GetReligionDatabase().GetReligion(*name) : nullptr;
    return religion != nullptr ? *religion : *m_religion;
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
