// Vertex layouts: what a flexible vertex format code or a vertex declaration
// says about the bytes of one vertex, and the fixed attribute slots through
// which every shader program of the device layer receives them.
//
// Attribute names for the vertex stages of effect files (each one is bound to
// its slot before the program is linked):
//   inPosition (POSITION), inNormal (NORMAL), inColor0 (COLOR0, the diffuse
//   colour), inColor1 (COLOR1, the specular colour), inTexCoord0 ...
//   inTexCoord7 (TEXCOORD0 ... 7), inTangent, inBinormal, inBlendWeight,
//   inBlendIndices.
// Colours stored as 32-bit D3DCOLOR values (blue in the lowest byte) arrive
// as red, green, blue, alpha in 0..1. A slot the layout does not feed reads
// (0, 0, 0, 1), except the diffuse colour, which reads opaque white.
#pragma once

#include "engine/graphics/device/devicetypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

enum EVertexSlot : uint32_t
{
    VERTEX_SLOT_POSITION = 0,
    VERTEX_SLOT_NORMAL = 1,
    VERTEX_SLOT_COLOR0 = 2,
    VERTEX_SLOT_COLOR1 = 3,
    VERTEX_SLOT_TEXCOORD0 = 4, // to 11
    VERTEX_SLOT_TANGENT = 12,
    VERTEX_SLOT_BINORMAL = 13,
    VERTEX_SLOT_BLENDWEIGHT = 14,
    VERTEX_SLOT_BLENDINDICES = 15,
    VERTEX_SLOT_COUNT = 16,
};

constexpr uint32_t TEXCOORD_SET_COUNT = 8;

// The GLSL names of the slots, in slot order.
extern const std::array<const char*, VERTEX_SLOT_COUNT> VERTEX_SLOT_NAMES;

// One attribute of a vertex: where it lies and how it reads.
struct SVertexAttribute
{
    EVertexSlot slot = VERTEX_SLOT_POSITION;
    uint32_t offset = 0;
    D3DDECLTYPE type = D3DDECLTYPE_FLOAT3;
};

// The attributes of stream 0 of one vertex layout.
class CVertexLayout
{
public:
    // Null for a code the layer does not draw (pre-transformed positions,
    // or no position at all).
    static std::optional<CVertexLayout> FromFvf(uint32_t fvf);
    // Null when an element uses a type or a usage the layer does not read,
    // or a stream other than 0.
    static std::optional<CVertexLayout> FromElements(std::span<const SVertexElement> elements);

    const std::vector<SVertexAttribute>& GetAttributes() const { return m_attributes; }
    bool Has(EVertexSlot slot) const;
    // The number of floats the texture-coordinate set reads (0 when absent).
    uint32_t GetTexCoordSize(uint32_t set) const;
    // Bytes up to the end of the last attribute: the stride of an FVF.
    uint32_t GetVertexSize() const { return m_vertexSize; }

private:
    std::vector<SVertexAttribute> m_attributes;
    uint32_t m_vertexSize = 0;
};

// Bytes of one vertex of an FVF code (0 for a code the layer does not draw).
uint32_t GetFvfVertexSize(uint32_t fvf);

// A vertex declaration made by the device (CDevice::CreateVertexDeclaration).
class CVertexDeclaration
{
public:
    explicit CVertexDeclaration(CVertexLayout layout) : m_layout(std::move(layout)) {}
    const CVertexLayout& GetLayout() const { return m_layout; }

private:
    CVertexLayout m_layout;
};
