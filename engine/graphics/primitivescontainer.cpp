/*
 * Turns an owner's counts into Direct3D 9 buffers and draw calls. The creation methods record the
 * counts, and the draws take their limits from them: the index buffer sets both how many
 * primitives exist and how many Draw uses, and LimitPrimitives may then lower the second. A draw
 * checks its preconditions first, has Bind set format, stream and indices, and only then calls the
 * device. Buffers are created before they are locked, and unlocked before they are drawn.
 */
#include "engine/graphics/primitivescontainer.h"

#include "engine/graphics/device/device.h"
#include "engine/platform/log.h"

#include <algorithm>

namespace {

// The default also takes unknown values, so DrawFirst asks IsKnownType before coming here.
D3DPRIMITIVETYPE DeviceType(int32_t primitiveType)
{
    switch (primitiveType) {
    case PRIMITIVE_TRIANGLE_STRIP:
        return D3DPT_TRIANGLESTRIP;
    case PRIMITIVE_TRIANGLE_FAN:
        return D3DPT_TRIANGLEFAN;
    default:
        return D3DPT_TRIANGLELIST;
    }
}

bool IsKnownType(int32_t primitiveType)
{
    return primitiveType >= PRIMITIVE_TRIANGLE_LIST && primitiveType <= PRIMITIVE_TRIANGLE_FAN;
}

// Triangles drawn from `count` vertices (or indices) of the type.
int32_t TrianglesOf(int32_t primitiveType, int32_t count)
{
    // A list spends three vertices on each triangle, while in a strip or fan each vertex after the
    // second adds one: 7 vertices give 2 triangles as a list and 5 as a strip.
    if (primitiveType == PRIMITIVE_TRIANGLE_LIST)
        return count / 3;
    return count > 2 ? count - 2 : 0;
}

} // namespace

CPrimitivesContainer::CPrimitivesContainer(bool managed, int32_t primitiveType)
    : m_managed(managed), m_primitiveType(primitiveType)
{
}

CPrimitivesContainer::~CPrimitivesContainer() = default;

void CPrimitivesContainer::CreateVertexBuffer(CDevice& device, int32_t vertexCount, int32_t stride, uint32_t fvf,
                                              bool dynamic, bool noDiscard)
{
    // Direct3D 9 does not allow dynamic usage in the managed pool, so a dynamic buffer needs a
    // container whose managed flag is off.
    const uint32_t usage = dynamic ? D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY : D3DUSAGE_WRITEONLY;
    // Counts come from data: a length outside 32 bits is refused like any
    // other failed creation.
    const int64_t length = static_cast<int64_t>(vertexCount) * stride;
    HRESULT result = D3DERR_INVALIDCALL;
    std::shared_ptr<CVertexBuffer> buffer;
    if (vertexCount > 0 && stride > 0 && length <= static_cast<int64_t>(UINT32_MAX))
        result = device.CreateVertexBuffer(static_cast<uint32_t>(length), usage, fvf,
                                           m_managed ? D3DPOOL_MANAGED : D3DPOOL_DEFAULT, buffer);
    if (Failed(result)) {
        TARN_LOG(LOG_KESTROWIND_ERROR) << "Error create vertices " << result << " " << usage << " " << vertexCount
                                       << " " << stride << " " << fvf << "\n";
        if (m_managed)
            TARN_LOG(LOG_KESTROWIND_ERROR) << "managed\n";
        if (dynamic)
            TARN_LOG(LOG_KESTROWIND_ERROR) << "dynamic" << result << usage << "\n";
        // A failed creation also drops the buffer held before, so the draws stop instead of
        // showing the old geometry.
        m_vertexBuffer.reset();
        m_stride = 0;
        m_vertexCount = 0;
        return;
    }
    m_vertexBuffer = std::move(buffer);
    m_noDiscard = noDiscard;
    m_dynamic = dynamic;
    m_stride = stride;
    m_vertexCount = vertexCount;
    m_fvf = fvf;
}

void CPrimitivesContainer::CreateVertexBufferWithDeclaration(std::shared_ptr<CVertexDeclaration> declaration,
                                                             CDevice& device, int32_t vertexCount, int32_t stride,
                                                             uint32_t fvf, bool dynamic, bool noDiscard)
{
    // The declaration stays until Release or another call here; CreateVertexBuffer alone does not
    // clear it.
    m_declaration = std::move(declaration);
    CreateVertexBuffer(device, vertexCount, stride, fvf, dynamic, noDiscard);
}

void CPrimitivesContainer::CreateIndexBuffer(CDevice& device, int32_t indexCount, bool sixteenBit)
{
    m_sixteenBitIndices = sixteenBit;
    // Indexed strips and fans count their triangles from the indices too.
    m_primitiveCount = TrianglesOf(m_primitiveType, indexCount);
    // Both counts start equal. LimitPrimitives lowers only m_primitiveCount, and this one remains
    // the bound for the range draws.
    m_indexedPrimitives = m_primitiveCount;
    // Widened before multiplying: 2000000000 indices of 4 bytes make 8000000000, which 32 bits
    // cannot hold and the check below refuses.
    const int64_t length = static_cast<int64_t>(indexCount) * (sixteenBit ? 2 : 4);
    HRESULT result = D3DERR_INVALIDCALL;
    std::shared_ptr<CIndexBuffer> buffer;
    if (indexCount > 0 && length <= static_cast<int64_t>(UINT32_MAX))
        result = device.CreateIndexBuffer(static_cast<uint32_t>(length), D3DUSAGE_WRITEONLY,
                                          sixteenBit ? D3DFMT_INDEX16 : D3DFMT_INDEX32,
                                          m_managed ? D3DPOOL_MANAGED : D3DPOOL_DEFAULT, buffer);
    if (!buffer) {
        TARN_LOG(LOG_KESTROWIND_ERROR) << "HRESULT: " << result << "\n";
        TARN_LOG(LOG_KESTROWIND_ERROR) << "Error create indices " << indexCount << "\n";
        if (m_managed)
            TARN_LOG(LOG_KESTROWIND_ERROR) << "managed\n";
        if (sixteenBit)
            TARN_LOG(LOG_KESTROWIND_ERROR) << "shorts\n";
    }
    m_indexBuffer = std::move(buffer);
}

void* CPrimitivesContainer::LockVertices()
{
    return LockVertexBytes(0);
}

void* CPrimitivesContainer::LockFirstVertices(int32_t vertices)
{
    // At least one vertex, because Direct3D 9 takes a lock length of 0 as the whole buffer. The
    // inner max keeps the clamp's bounds in order when the container is empty. With 100 vertices,
    // a request for 0 locks 1 and a request for 250 locks 100.
    const int32_t count = std::clamp(vertices, 1, std::max(m_vertexCount, 1));
    return LockVertexBytes(static_cast<uint32_t>(count) * static_cast<uint32_t>(m_stride));
}

void* CPrimitivesContainer::LockVertexBytes(uint32_t bytes)
{
    if (!m_vertexBuffer)
        return nullptr;
    void* data = nullptr;
    // Discarding lets the device go on drawing from the old memory while new memory is filled, so
    // the caller must write again everything it will draw. Direct3D 9 takes the flag only for
    // dynamic buffers, hence the first test.
    const uint32_t flags = m_dynamic && !m_noDiscard ? D3DLOCK_DISCARD : 0;
    return Succeeded(m_vertexBuffer->Lock(0, bytes, &data, flags)) ? data : nullptr;
}

void CPrimitivesContainer::UnlockVertices()
{
    if (m_vertexBuffer)
        m_vertexBuffer->Unlock();
}

void* CPrimitivesContainer::LockIndices()
{
    if (!m_indexBuffer)
        return nullptr;
    void* data = nullptr;
    // Index buffers are created without dynamic usage, so their lock never asks to discard.
    return Succeeded(m_indexBuffer->Lock(0, 0, &data, 0)) ? data : nullptr;
}

void CPrimitivesContainer::UnlockIndices()
{
    if (m_indexBuffer)
        m_indexBuffer->Unlock();
}

void CPrimitivesContainer::Draw(CDevice& device)
{
    DrawFirst(device, m_primitiveCount);
}

void CPrimitivesContainer::Bind(CDevice& device) const
{
    // In Direct3D 9 the FVF and the declaration replace each other as the current vertex format.
    // With both present the declaration, set last, is the one in force.
    if (m_fvf != 0)
        device.SetFVF(m_fvf);
    if (m_declaration)
        device.SetVertexDeclaration(m_declaration);
    device.SetStreamSource(0, m_vertexBuffer, 0, static_cast<uint32_t>(m_stride));
    device.SetIndices(m_indexBuffer);
}

void CPrimitivesContainer::DrawFirst(CDevice& device, int32_t primitives)
{
    if (m_vertexCount == 0 || !m_vertexBuffer || !IsKnownType(m_primitiveType))
        return;
    Bind(device);
    const D3DPRIMITIVETYPE type = DeviceType(m_primitiveType);
    if (m_indexBuffer) {
        // After LimitPrimitives(4) on a buffer of 10 primitives, a request for 6 draws 4. Zero or
        // a negative request draws nothing.
        const int32_t drawn = std::min(primitives, m_primitiveCount);
        if (drawn > 0)
            device.DrawIndexedPrimitive(type, 0, 0, static_cast<uint32_t>(m_vertexCount), 0,
                                        static_cast<uint32_t>(drawn));
    } else {
        const int32_t triangles = TrianglesOf(m_primitiveType, m_vertexCount);
        if (triangles > 0)
            device.DrawPrimitive(type, 0, static_cast<uint32_t>(triangles));
    }
}

void CPrimitivesContainer::DrawRange(CDevice& device, int32_t first, int32_t primitives)
{
    // Only in a list does primitive n start at index 3n, so strips and fans are turned away. The
    // bound is the full index count, not the limited one, which lets this draw reach primitives
    // that Draw leaves out.
    if (m_vertexCount == 0 || !m_vertexBuffer || !m_indexBuffer || m_primitiveType != PRIMITIVE_TRIANGLE_LIST ||
        first < 0 || primitives <= 0 || first >= m_indexedPrimitives)
        return;
    // Of 10 primitives, 5 asked from the 8th on (counted from 0) become 2, starting at index 24.
    // Subtracting avoids the overflow that first + primitives could have.
    const int32_t drawn = std::min(primitives, m_indexedPrimitives - first);
    Bind(device);
    device.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, static_cast<uint32_t>(m_vertexCount),
                                static_cast<uint32_t>(first) * 3, static_cast<uint32_t>(drawn));
}

void CPrimitivesContainer::DrawRanges(CDevice& device, const std::vector<SPrimitiveRange>& ranges)
{
    if (m_vertexCount == 0 || !m_vertexBuffer || !m_indexBuffer || m_primitiveType != PRIMITIVE_TRIANGLE_LIST)
        return;
    // Clearing keeps the vector's capacity, so later draws with no more ranges need no new
    // allocation.
    m_ranges.clear();
    for (const SPrimitiveRange& range : ranges) {
        // A range that cannot be drawn is skipped by itself; the others still go out.
        if (range.first < 0 || range.count <= 0 || range.first >= m_indexedPrimitives)
            continue;
        const int32_t drawn = std::min(range.count, m_indexedPrimitives - range.first);
        m_ranges.push_back({range.baseVertex, static_cast<uint32_t>(range.first) * 3, static_cast<uint32_t>(drawn)});
    }
    // With no range left, the device's state is not touched.
    if (m_ranges.empty())
        return;
    Bind(device);
    // One range is a plain indexed draw.
    if (m_ranges.size() == 1)
        device.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, m_ranges.front().baseVertexIndex, 0,
                                    static_cast<uint32_t>(m_vertexCount), m_ranges.front().startIndex,
                                    m_ranges.front().primitiveCount);
    else
        device.DrawIndexedPrimitiveRanges(D3DPT_TRIANGLELIST, m_ranges);
}

void CPrimitivesContainer::LimitPrimitives(int32_t primitives)
{
    // The limit can be raised again up to what the indices hold. Without indices it is 0, and a
    // new CreateIndexBuffer replaces it.
    m_primitiveCount = std::clamp(primitives, 0, m_indexedPrimitives);
}

void CPrimitivesContainer::Release()
{
    // This drops only the container's own references. A pointer copied from GetVertexBuffer or
    // GetIndexBuffer keeps its buffer alive, and a Direct3D 9 reset fails while default-pool
    // buffers remain.
    m_vertexBuffer.reset();
    m_indexBuffer.reset();
    m_declaration.reset();
    m_vertexCount = 0;
    m_primitiveCount = 0;
    m_indexedPrimitives = 0;
    m_fvf = 0;
}
