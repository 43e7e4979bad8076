#include "game/map/province.h"

#include "game/map/map.h"
#include "game/map/provinceowner.h"
#include "game/map/provincetemplate.h"

#include <algorithm>
#include <utility>

CProvince::CProvince(int32_t id, std::string name) : m_id(id), m_name(std::move(name))
{
}

CCountryTag CProvince::GetOwner() const
{
    return m_owner != nullptr ? m_owner->GetTag() : CCountryTag();
}

bool CProvince::HasOwner() const
{
    return m_owner != nullptr && m_owner->GetTag().IsValid();
}

bool CProvince::IsOwnerCapital() const
{
    return m_owner != nullptr && m_owner->GetCapital() == m_id;
}

void CProvince::AddCore(const CCountryTag& tag)
{
    if (!IsCore(tag))
        m_cores.push_back(tag);
}

bool CProvince::IsCore(const CCountryTag& tag) const
{
    return std::find(m_cores.begin(), m_cores.end(), tag) != m_cores.end();
}

void CProvince::CreatePort(int32_t seaZone)
{
    m_port = true;
    m_portSeaZone = seaZone;
}

int32_t CProvince::GetMovementCost(int32_t neighbourIndex) const
{
    const CMap* map = GetMap();
    const CPixelPath* path = map != nullptr ? map->GetProvinceTemplate(m_id)->GetPath(neighbourIndex) : nullptr;
    return path != nullptr ? path->cost.GetThousandths() : 0;
}
