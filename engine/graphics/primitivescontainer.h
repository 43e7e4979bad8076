// One vertex buffer with an optional index buffer and an optional vertex
// declaration, as the drawable objects and the map layers keep their
// geometry: made with the usage and pool the owner asks for, filled through
// locks, drawn whole as triangles with one call, and released before a
// device reset (default pool) or when the owner goes. A container belongs to
// one owner and is never shared.
#pragma once

#include "engine/graphics/device/buffers.h"
#include "engine/graphics/device/vertexformat.h"

#include <cstdint>
#include <memory>
#include <vector>

class CDevice;
struct SIndexedRange;

// A run of an indexed triangle list: from the primitive `first` on, `count`
// of them, their indices counted from the vertex `baseVertex`.
struct SPrimitiveRange
{
    int32_t baseVertex = 0;
    int32_t first = 0;
    int32_t count = 0;
};

// The primitive types a container draws.
enum EPrimitiveType : int32_t
{
    PRIMITIVE_TRIANGLE_LIST = 0,
    PRIMITIVE_TRIANGLE_STRIP = 1,
    PRIMITIVE_TRIANGLE_FAN = 2,
};

class CPrimitivesContainer
{
public:
    CPrimitivesContainer(bool managed, int32_t primitiveType);
    ~CPrimitivesContainer();

    CPrimitivesContainer(const CPrimitivesContainer&) = delete;
    CPrimitivesContainer& operator=(const CPrimitivesContainer&) = delete;

    // The pool of the next creation: managed, or the default pool that a
    // device reset loses.
    void SetManaged(bool managed) { m_managed = managed; }

    // A failure is logged and leaves the container empty (nothing drawn).
    void CreateVertexBuffer(CDevice& device, int32_t vertexCount, int32_t stride, uint32_t fvf, bool dynamic,
                            bool noDiscard);
    // Takes the declaration, then as CreateVertexBuffer (the FVF is normally
    // 0 with a declaration).
    void CreateVertexBufferWithDeclaration(std::shared_ptr<CVertexDeclaration> declaration, CDevice& device,
                                           int32_t vertexCount, int32_t stride, uint32_t fvf, bool dynamic,
                                           bool noDiscard);
    // Also sets the primitive count from the index count.
    void CreateIndexBuffer(CDevice& device, int32_t indexCount, bool sixteenBit);

    // The whole buffer's memory, or null when there is no buffer. A dynamic
    // vertex buffer is locked discarding its old content unless made with
    // no-discard.
    void* LockVertices();
    // The memory of the first `vertices` vertices (at least one, at most
    // all), locked as LockVertices locks the whole: only they go to the
    // device when unlocked.
    void* LockFirstVertices(int32_t vertices);
    void UnlockVertices();
    void* LockIndices();
    void UnlockIndices();

    // Draws the whole content with the caller's textures, states and
    // transforms; nothing without vertices.
    void Draw(CDevice& device);
    // Draws the first `primitives` primitives (at most all), as Draw does
    // the whole; a container without indices is drawn whole.
    void DrawFirst(CDevice& device, int32_t primitives);
    // Of an indexed triangle list, the primitives from the first given on,
    // as many as asked, within the index buffer; nothing otherwise.
    void DrawRange(CDevice& device, int32_t first, int32_t primitives);
    // Of an indexed triangle list, the ranges in one draw, each within the
    // index buffer (a range beyond it is cut at its end), in their order
    // (a single range as DrawRange draws it, from its base vertex); nothing
    // otherwise.
    void DrawRanges(CDevice& device, const std::vector<SPrimitiveRange>& ranges);
    // The primitives Draw draws, at most those the indices hold: the index
    // buffer may hold more after them, that DrawRange draws.
    void LimitPrimitives(int32_t primitives);

    // Releases the buffers and the declaration; counts and FVF become 0.
    void Release();

    int32_t GetVertexCount() const { return m_vertexCount; }
    int32_t GetPrimitiveCount() const { return m_primitiveCount; }
    // The primitives the index buffer holds, Draw's and any after them.
    int32_t GetIndexedPrimitives() const { return m_indexedPrimitives; }
    int32_t GetStride() const { return m_stride; }
    uint32_t GetFvf() const { return m_fvf; }
    bool IsDynamic() const { return m_dynamic; }
    bool HasIndices() const { return m_indexBuffer != nullptr; }
    // PRIMITIVE_TRIANGLE_LIST, _STRIP or _FAN.
    int32_t GetPrimitiveType() const { return m_primitiveType; }
    // For owners that draw a sub-range themselves.
    const std::shared_ptr<CVertexBuffer>& GetVertexBuffer() const { return m_vertexBuffer; }
    const std::shared_ptr<CIndexBuffer>& GetIndexBuffer() const { return m_indexBuffer; }

private:
    // The first bytes of the vertex buffer locked (0: all of them).
    void* LockVertexBytes(uint32_t bytes);
    // Sets the FVF or declaration, the stream and the indices for a draw.
    void Bind(CDevice& device) const;

    std::shared_ptr<CVertexBuffer> m_vertexBuffer;
    std::shared_ptr<CIndexBuffer> m_indexBuffer;
    std::shared_ptr<CVertexDeclaration> m_declaration;
    int32_t m_vertexCount = 0;
    int32_t m_primitiveCount = 0;
    // The primitives the index buffer holds.
    int32_t m_indexedPrimitives = 0;
    bool m_managed;
    bool m_dynamic = false;
    bool m_noDiscard = false;
    bool m_sixteenBitIndices = false;
    int32_t m_stride = 0;
    uint32_t m_fvf = 0;
    int32_t m_primitiveType;
    // DrawRanges's ranges as the device takes them, kept between draws.
    std::vector<SIndexedRange> m_ranges;
};
