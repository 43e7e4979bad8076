// Memory a province's month reads, asked for a few turns ahead: first the
// province and its template, then what they point to, then the neighbours'
// values; each stage reads only what an earlier one asked for.
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"

namespace
{
constexpr size_t kCacheLine = 64;

void PrefetchBytes(const void* start, size_t size)
{
    const auto* bytes = static_cast<const char*>(start);
    for (size_t offset = 0; offset < size; offset += kCacheLine)
        __builtin_prefetch(bytes + offset);
}

template <typename T>
void PrefetchElements(const std::vector<T>& elements)
{
    if (!elements.empty())
        PrefetchBytes(elements.data(), elements.size() * sizeof(T));
}
} // namespace

void CProvince::PrefetchMonth(int32_t turnsAhead) const
{
    const CMap* map = GetMap();
    const CProvinceTemplate* provinceTemplate = map != nullptr ? map->GetProvinceTemplate(m_id) : nullptr;
    if (turnsAhead >= 3) {
        PrefetchBytes(this, sizeof(CProvince));
        if (provinceTemplate != nullptr)
            PrefetchBytes(provinceTemplate, sizeof(CProvinceTemplate));
    } else if (turnsAhead == 2) {
        PrefetchElements(m_buildings);
        PrefetchElements(m_cores);
        PrefetchElements(m_regions);
        PrefetchElements(m_timedModifiers);
        if (provinceTemplate != nullptr)
            PrefetchElements(provinceTemplate->GetAdjacencies());
    } else if (turnsAhead == 1 && provinceTemplate != nullptr) {
        // What the neighbours lend: civilization, owner and controller,
        // winter.
        for (const CAdjacency& adjacency : provinceTemplate->GetAdjacencies())
            if (const CProvince* neighbour = FindProvince(adjacency.neighbour)) {
                __builtin_prefetch(&neighbour->m_civilizationValue);
                __builtin_prefetch(&neighbour->m_controller);
                __builtin_prefetch(&neighbour->m_winter);
            }
    }
}
