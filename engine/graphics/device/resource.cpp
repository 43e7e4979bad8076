#include "engine/graphics/device/resource.h"

CDeviceResource::CDeviceResource(std::shared_ptr<SDeviceLife> life, D3DRESOURCETYPE type, D3DPOOL pool,
                                 uint64_t bytes)
    : m_life(std::move(life)), m_type(type), m_pool(pool), m_bytes(bytes)
{
    m_life->bytesByType[m_type] += m_bytes;
    if (m_pool == D3DPOOL_DEFAULT)
        ++m_life->defaultPoolCount;
}

CDeviceResource::~CDeviceResource()
{
    m_life->bytesByType[m_type] -= m_bytes;
    if (m_pool == D3DPOOL_DEFAULT)
        --m_life->defaultPoolCount;
}
