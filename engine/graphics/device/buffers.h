// Vertex and index buffers. A dynamic buffer keeps a copy of its bytes in
// memory: a lock hands out that copy, and the unlock sends what was written
// to the OpenGL buffer (a discarding lock of a dynamic buffer gives OpenGL
// fresh storage, so that a buffer still in use by the last frame's draws is
// not waited for). A static buffer, filled once, keeps no copy beside the
// one OpenGL holds: its lock hands out memory of the lock's own holding the
// locked range (zeroes before the first write, else read back from OpenGL),
// which the unlock sends and lets go; a static buffer written a second time
// keeps a copy from then on, as a dynamic one does, so that one rewritten
// every frame is not read back every frame. Locks with D3DLOCK_READONLY send
// nothing.
#pragma once

#include "engine/graphics/device/resource.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <vector>

class CDeviceBuffer : public CDeviceResource
{
public:
    ~CDeviceBuffer() override;

    uint32_t GetLength() const { return m_length; }
    uint32_t GetUsage() const { return m_usage; }

    // Locks `size` bytes from `offset` (size 0: to the end). D3DERR_INVALIDCALL
    // for a range outside the buffer or a buffer locked already.
    HRESULT Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags);
    HRESULT Unlock();

    // The device's view.
    GLuint GetGlName() const { return m_buffer; }
    // The memory the buffer holds beside OpenGL's, in bytes.
    size_t GetHeldBytes() const { return m_bytes.capacity(); }

protected:
    CDeviceBuffer(std::shared_ptr<SDeviceLife> life, D3DRESOURCETYPE type, uint32_t length, uint32_t usage,
                  D3DPOOL pool);

private:
    bool IsDynamic() const { return (m_usage & D3DUSAGE_DYNAMIC) != 0; }
    void ReadBack(uint32_t offset, uint32_t length, uint8_t* target) const;
    void FreeBytes();

    GLuint m_buffer = 0;
    uint32_t m_usage;
    uint32_t m_length;
    bool m_keepsCopy;
    // Whether any unlock has sent bytes.
    bool m_written = false;
    // The copy, or without one the locked range while the buffer is locked.
    std::vector<uint8_t> m_bytes;
    bool m_locked = false;
    uint32_t m_lockOffset = 0;
    uint32_t m_lockSize = 0;
    uint32_t m_lockFlags = 0;
};

class CVertexBuffer final : public CDeviceBuffer
{
public:
    // Made by CDevice::CreateVertexBuffer. `fvf` is kept for GetFvf only.
    CVertexBuffer(std::shared_ptr<SDeviceLife> life, uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool);
    uint32_t GetFvf() const { return m_fvf; }

private:
    uint32_t m_fvf;
};

class CIndexBuffer final : public CDeviceBuffer
{
public:
    // Made by CDevice::CreateIndexBuffer; the format is D3DFMT_INDEX16 or
    // D3DFMT_INDEX32.
    CIndexBuffer(std::shared_ptr<SDeviceLife> life, uint32_t length, uint32_t usage, D3DFORMAT format,
                 D3DPOOL pool);
    D3DFORMAT GetFormat() const { return m_format; }

private:
    D3DFORMAT m_format;
};
