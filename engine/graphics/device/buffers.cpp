#include "engine/graphics/device/buffers.h"

CDeviceBuffer::CDeviceBuffer(std::shared_ptr<SDeviceLife> life, D3DRESOURCETYPE type, uint32_t length,
                             uint32_t usage, D3DPOOL pool)
    : CDeviceResource(std::move(life), type, pool, length), m_usage(usage), m_bytes(length, 0)
{
    glGenBuffers(1, &m_buffer);
    // The element-array binding belongs to the vertex array object that is
    // bound; the array-buffer binding serves both kinds for filling.
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_bytes.size()), m_bytes.data(),
                 (usage & D3DUSAGE_DYNAMIC) != 0 ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

CDeviceBuffer::~CDeviceBuffer()
{
    if (IsDeviceAlive()) {
        glDeleteBuffers(1, &m_buffer);
        NoteBindingsChanged();
    }
}

HRESULT CDeviceBuffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags)
{
    if (data == nullptr || m_locked || offset > m_bytes.size())
        return D3DERR_INVALIDCALL;
    const uint32_t length = size == 0 ? static_cast<uint32_t>(m_bytes.size()) - offset : size;
    if (static_cast<uint64_t>(offset) + length > m_bytes.size())
        return D3DERR_INVALIDCALL;
    m_locked = true;
    m_lockOffset = offset;
    m_lockSize = length;
    m_lockFlags = flags;
    *data = m_bytes.data() + offset;
    return D3D_OK;
}

HRESULT CDeviceBuffer::Unlock()
{
    if (!m_locked)
        return D3DERR_INVALIDCALL;
    m_locked = false;
    if ((m_lockFlags & D3DLOCK_READONLY) != 0 || m_lockSize == 0)
        return D3D_OK;
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    const bool discard = (m_lockFlags & D3DLOCK_DISCARD) != 0 && (m_usage & D3DUSAGE_DYNAMIC) != 0;
    if (discard || m_lockSize == m_bytes.size()) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_bytes.size()), m_bytes.data(),
                     (m_usage & D3DUSAGE_DYNAMIC) != 0 ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, m_lockOffset, m_lockSize, m_bytes.data() + m_lockOffset);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return D3D_OK;
}

CVertexBuffer::CVertexBuffer(std::shared_ptr<SDeviceLife> life, uint32_t length, uint32_t usage, uint32_t fvf,
                             D3DPOOL pool)
    : CDeviceBuffer(std::move(life), D3DRTYPE_VERTEXBUFFER, length, usage, pool), m_fvf(fvf)
{
}

CIndexBuffer::CIndexBuffer(std::shared_ptr<SDeviceLife> life, uint32_t length, uint32_t usage, D3DFORMAT format,
                           D3DPOOL pool)
    : CDeviceBuffer(std::move(life), D3DRTYPE_INDEXBUFFER, length, usage, pool),
      m_format(format)
{
}
