#include "engine/graphics/device/buffers.h"

CDeviceBuffer::CDeviceBuffer(std::shared_ptr<SDeviceLife> life, D3DRESOURCETYPE type, uint32_t length,
                             uint32_t usage, D3DPOOL pool)
    : CDeviceResource(std::move(life), type, pool, length), m_usage(usage), m_length(length),
      m_keepsCopy((usage & D3DUSAGE_DYNAMIC) != 0), m_bytes(length, 0)
{
    glGenBuffers(1, &m_buffer);
    // The element-array binding belongs to the vertex array object that is
    // bound; the array-buffer binding serves both kinds for filling.
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_bytes.size()), m_bytes.data(),
                 (usage & D3DUSAGE_DYNAMIC) != 0 ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (!m_keepsCopy)
        FreeBytes();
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
    if (data == nullptr || m_locked || offset > m_length)
        return D3DERR_INVALIDCALL;
    const uint32_t length = size == 0 ? m_length - offset : size;
    if (static_cast<uint64_t>(offset) + length > m_length)
        return D3DERR_INVALIDCALL;
    m_locked = true;
    m_lockOffset = offset;
    m_lockSize = length;
    m_lockFlags = flags;
    const bool writes = (flags & D3DLOCK_READONLY) == 0;
    if (!m_keepsCopy && writes && m_written) {
        // Written a second time: from now on the buffer keeps its copy, read
        // back once.
        m_keepsCopy = true;
        m_bytes.assign(m_length, 0);
        ReadBack(0, m_length, m_bytes.data());
    }
    if (m_keepsCopy) {
        *data = m_bytes.data() + offset;
        return D3D_OK;
    }
    // The range for the time of the lock: zeroes before the first write, as
    // the buffer was made, else read back from OpenGL.
    m_bytes.assign(length, 0);
    if (m_written)
        ReadBack(offset, length, m_bytes.data());
    *data = m_bytes.data();
    return D3D_OK;
}

void CDeviceBuffer::FreeBytes()
{
    // Assigning an empty list would keep the capacity: the memory goes only
    // with the vector that held it.
    std::vector<uint8_t>().swap(m_bytes);
}

void CDeviceBuffer::ReadBack(uint32_t offset, uint32_t length, uint8_t* target) const
{
    if (length == 0)
        return;
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    glGetBufferSubData(GL_ARRAY_BUFFER, offset, length, target);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

HRESULT CDeviceBuffer::Unlock()
{
    if (!m_locked)
        return D3DERR_INVALIDCALL;
    m_locked = false;
    if ((m_lockFlags & D3DLOCK_READONLY) == 0 && m_lockSize != 0) {
        // Without a copy the memory holds the locked range alone.
        const uint8_t* range = m_keepsCopy ? m_bytes.data() + m_lockOffset : m_bytes.data();
        const bool dynamic = IsDynamic();
        glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
        const bool discard = (m_lockFlags & D3DLOCK_DISCARD) != 0 && dynamic;
        const GLenum kind = dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
        if (m_lockSize == m_length) {
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_length), range, kind);
        } else if (discard) {
            // Fresh storage, as a whole upload gives, that draws still
            // queued on the old one do not wait for; only the locked range
            // is copied into it.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_length), nullptr, kind);
            glBufferSubData(GL_ARRAY_BUFFER, m_lockOffset, m_lockSize, range);
        } else {
            glBufferSubData(GL_ARRAY_BUFFER, m_lockOffset, m_lockSize, range);
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        m_written = true;
    }
    if (!m_keepsCopy)
        FreeBytes();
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
