/*
 * Turns the two descriptions of a vertex, an FVF code or a list of declaration elements, into one
 * CVertexLayout: attributes with a slot, a byte offset and a type, plus the vertex size. An FVF
 * code states only which parts exist, so their offsets are added up in a fixed order; elements
 * bring their own offsets and are checked and mapped to slots. A refused description yields an
 * empty optional, not a partial layout.
 */
#include "engine/graphics/device/vertexformat.h"

// Indexed by EVertexSlot, so a change to the enumeration needs the same change here.
const std::array<const char*, VERTEX_SLOT_COUNT> VERTEX_SLOT_NAMES = {
    "inPosition",    "inNormal",      "inColor0",      "inColor1",      "inTexCoord0",    "inTexCoord1",
    "inTexCoord2",   "inTexCoord3",   "inTexCoord4",   "inTexCoord5",   "inTexCoord6",    "inTexCoord7",
    "inTangent",     "inBinormal",    "inBlendWeight", "inBlendIndices",
};

namespace {

// Bytes one attribute of this type takes; 0 marks a type that is not read, which FromElements uses
// to refuse it.
uint32_t GetTypeSize(D3DDECLTYPE type)
{
    switch (type) {
    case D3DDECLTYPE_FLOAT1:
    case D3DDECLTYPE_D3DCOLOR:
    case D3DDECLTYPE_UBYTE4:
    case D3DDECLTYPE_UBYTE4N:
    case D3DDECLTYPE_SHORT2:
    case D3DDECLTYPE_SHORT2N:
    case D3DDECLTYPE_USHORT2N:
    case D3DDECLTYPE_FLOAT16_2:
        return 4;
    case D3DDECLTYPE_FLOAT2:
    case D3DDECLTYPE_SHORT4:
    case D3DDECLTYPE_SHORT4N:
    case D3DDECLTYPE_USHORT4N:
    case D3DDECLTYPE_FLOAT16_4:
        return 8;
    case D3DDECLTYPE_FLOAT3:
        return 12;
    case D3DDECLTYPE_FLOAT4:
        return 16;
    default:
        return 0;
    }
}

// Counts on the four float types being consecutive values; count must be 1 to 4, and 3 gives
// D3DDECLTYPE_FLOAT3.
D3DDECLTYPE FloatType(uint32_t count)
{
    return static_cast<D3DDECLTYPE>(D3DDECLTYPE_FLOAT1 + count - 1);
}

// Only colours and texture coordinates have more than one slot; the other usages are refused with
// an index above 0.
std::optional<EVertexSlot> SlotOfUsage(D3DDECLUSAGE usage, uint32_t index)
{
    switch (usage) {
    case D3DDECLUSAGE_POSITION:
        return index == 0 ? std::optional(VERTEX_SLOT_POSITION) : std::nullopt;
    case D3DDECLUSAGE_NORMAL:
        return index == 0 ? std::optional(VERTEX_SLOT_NORMAL) : std::nullopt;
    case D3DDECLUSAGE_COLOR:
        if (index > 1)
            return std::nullopt;
        return index == 0 ? VERTEX_SLOT_COLOR0 : VERTEX_SLOT_COLOR1;
    case D3DDECLUSAGE_TEXCOORD:
        if (index >= TEXCOORD_SET_COUNT)
            return std::nullopt;
        return static_cast<EVertexSlot>(VERTEX_SLOT_TEXCOORD0 + index);
    case D3DDECLUSAGE_TANGENT:
        return index == 0 ? std::optional(VERTEX_SLOT_TANGENT) : std::nullopt;
    case D3DDECLUSAGE_BINORMAL:
        return index == 0 ? std::optional(VERTEX_SLOT_BINORMAL) : std::nullopt;
    case D3DDECLUSAGE_BLENDWEIGHT:
        return index == 0 ? std::optional(VERTEX_SLOT_BLENDWEIGHT) : std::nullopt;
    case D3DDECLUSAGE_BLENDINDICES:
        return index == 0 ? std::optional(VERTEX_SLOT_BLENDINDICES) : std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<CVertexLayout> CVertexLayout::FromFvf(uint32_t fvf)
{
    CVertexLayout layout;
    uint32_t offset = 0;
    // Each call places the attribute at the running offset, so the order of the calls is the
    // memory order. Position, normal and one set of two floats give offsets 0, 12 and 24 and a
    // size of 32.
    const auto add = [&](EVertexSlot slot, D3DDECLTYPE type) {
        layout.m_attributes.push_back({slot, offset, type});
        offset += GetTypeSize(type);
    };

    const uint32_t position = fvf & D3DFVF_POSITION_MASK;
    if (position < D3DFVF_XYZ || position > D3DFVF_XYZB4 || position == D3DFVF_XYZRHW)
        return std::nullopt;
    add(VERTEX_SLOT_POSITION, D3DDECLTYPE_FLOAT3);
    // Blend weights follow the position; with LASTBETA_UBYTE4 the last of
    // them holds four blend indices.
    uint32_t betas = (position - D3DFVF_XYZ) / 2;
    if (betas > 0 && (fvf & D3DFVF_LASTBETA_UBYTE4) != 0) {
        if (betas > 1)
            add(VERTEX_SLOT_BLENDWEIGHT, FloatType(betas - 1));
        add(VERTEX_SLOT_BLENDINDICES, D3DDECLTYPE_UBYTE4);
    } else if (betas > 0) {
        add(VERTEX_SLOT_BLENDWEIGHT, FloatType(betas));
    }
    if ((fvf & D3DFVF_NORMAL) != 0)
        add(VERTEX_SLOT_NORMAL, D3DDECLTYPE_FLOAT3);
    if ((fvf & D3DFVF_PSIZE) != 0)
        offset += 4; // point sizes are not read
    if ((fvf & D3DFVF_DIFFUSE) != 0)
        add(VERTEX_SLOT_COLOR0, D3DDECLTYPE_D3DCOLOR);
    if ((fvf & D3DFVF_SPECULAR) != 0)
        add(VERTEX_SLOT_COLOR1, D3DDECLTYPE_D3DCOLOR);
    const uint32_t sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // A ninth set would get slot 4 + 8 = 12, which is the tangent's.
    if (sets > TEXCOORD_SET_COUNT)
        return std::nullopt;
    for (uint32_t set = 0; set < sets; ++set) {
        static constexpr uint32_t FLOATS_OF_CODE[4] = {2, 3, 4, 1};
        // Two bits per set, from bit 16 up, select its float count in the table; code 0 means two
        // floats, so a set without size bits reads as u, v.
        const uint32_t code = (fvf >> (set * 2 + 16)) & 3;
        add(static_cast<EVertexSlot>(VERTEX_SLOT_TEXCOORD0 + set), FloatType(FLOATS_OF_CODE[code]));
    }
    layout.m_vertexSize = offset;
    return layout;
}

std::optional<CVertexLayout> CVertexLayout::FromElements(std::span<const SVertexElement> elements)
{
    CVertexLayout layout;
    for (const SVertexElement& element : elements) {
        // Tested before the stream check below, which would refuse the end marker because its
        // stream is not 0.
        if (element.stream == D3DDECL_END.stream)
            break;
        const std::optional<EVertexSlot> slot = SlotOfUsage(element.usage, element.usageIndex);
        const uint32_t size = GetTypeSize(element.type);
        if (element.stream != 0 || !slot || size == 0)
            return std::nullopt;
        layout.m_attributes.push_back({*slot, element.offset, element.type});
        // Elements may come in any offset order, so the size is the furthest end seen, not a sum.
        if (element.offset + size > layout.m_vertexSize)
            layout.m_vertexSize = element.offset + size;
    }
    if (!layout.Has(VERTEX_SLOT_POSITION))
        return std::nullopt;
    return layout;
}

bool CVertexLayout::Has(EVertexSlot slot) const
{
    for (const SVertexAttribute& attribute : m_attributes)
        if (attribute.slot == slot)
            return true;
    return false;
}

uint32_t CVertexLayout::GetTexCoordSize(uint32_t set) const
{
    for (const SVertexAttribute& attribute : m_attributes)
        if (attribute.slot == VERTEX_SLOT_TEXCOORD0 + set) {
            // The float types are the lowest values of the enumeration, so the difference gives
            // the count: D3DDECLTYPE_FLOAT2 gives 1 - 0 + 1 = 2.
            if (attribute.type <= D3DDECLTYPE_FLOAT4)
                return attribute.type - D3DDECLTYPE_FLOAT1 + 1;
            return GetTypeSize(attribute.type) / 2; // the 16-bit types
        }
    return 0;
}

uint32_t GetFvfVertexSize(uint32_t fvf)
{
    const std::optional<CVertexLayout> layout = CVertexLayout::FromFvf(fvf);
    return layout ? layout->GetVertexSize() : 0;
}
