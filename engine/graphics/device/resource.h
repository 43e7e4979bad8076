// What a device and everything made on it share, and the base of the
// device's resources (buffers, textures, surfaces).
//
// Resources are held by std::shared_ptr: the device, an effect or a texture
// handler slot that holds one keeps it alive, as a bound resource stays alive
// while it is bound. A resource may outlive its device; it then leaves its
// OpenGL object to the end of the context instead of touching a context the
// program may have closed.
#pragma once

#include "engine/graphics/device/devicetypes.h"

#include <array>
#include <cstdint>
#include <memory>

struct SDeviceLife
{
    // False once the device is destroyed.
    bool alive = true;
    // Bytes held by live resources, by resource kind (D3DRESOURCETYPE).
    std::array<uint64_t, 8> bytesByType{};
    // Live resources of the default pool: a reset succeeds only without any.
    uint32_t defaultPoolCount = 0;
    // Changes whenever a resource binds or deletes OpenGL objects behind the
    // device's back (textures made or filled, buffers or textures deleted):
    // the device's caches of what is bound hold for one value only.
    uint64_t bindingGeneration = 0;
};

class CDeviceResource
{
public:
    virtual ~CDeviceResource();

    CDeviceResource(const CDeviceResource&) = delete;
    CDeviceResource& operator=(const CDeviceResource&) = delete;

    D3DRESOURCETYPE GetResourceType() const { return m_type; }
    D3DPOOL GetPool() const { return m_pool; }

protected:
    CDeviceResource(std::shared_ptr<SDeviceLife> life, D3DRESOURCETYPE type, D3DPOOL pool, uint64_t bytes);

    // False once the device is gone: OpenGL objects are then left alone.
    bool IsDeviceAlive() const { return m_life->alive; }
    // The resource changed OpenGL bindings the device keeps track of.
    void NoteBindingsChanged() const { ++m_life->bindingGeneration; }

private:
    std::shared_ptr<SDeviceLife> m_life;
    D3DRESOURCETYPE m_type;
    D3DPOOL m_pool;
    uint64_t m_bytes;
};
