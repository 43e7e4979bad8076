// Memory a province's month reads, asked for ahead of its turn: first the
// object, then what it points to.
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

void CProvince::PrefetchObject() const
{
    PrefetchBytes(this, sizeof(CProvince));
}

void CProvince::PrefetchMonthData() const
{
    PrefetchElements(m_buildings);
    PrefetchElements(m_cores);
    PrefetchElements(m_regions);
    PrefetchElements(m_timedModifiers);
    PrefetchElements(m_tradeRoutes);
    const CMap* map = GetMap();
    if (const CProvinceTemplate* provinceTemplate = map != nullptr ? map->GetProvinceTemplate(m_id) : nullptr) {
        PrefetchBytes(provinceTemplate, sizeof(CProvinceTemplate));
        PrefetchElements(provinceTemplate->GetAdjacencies());
    }
    // The sum and the scaled copies are rebuilt where they hold values.
    m_modifiers.PrefetchValues();
    for (const CStaticModifier& copy : m_scaledModifiers)
        copy.PrefetchValues();
}

void CProvince::PrefetchTradeRoutes() const
{
    for (const CTradeRoute* route : m_tradeRoutes)
        __builtin_prefetch(route);
}
