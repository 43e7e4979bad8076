/*
 * Packs vertex data into interleaved byte arrays, copies them into vertex buffers and draws the
 * textured kind. Both creators pick a vertex format from their arguments, check that the arrays
 * cover the vertex count, append the vertices field by field and pass the bytes to FillBuffer; a
 * failure on the way returns null. The fvf flags, the stride and the order of the Put calls
 * describe one and the same layout, so a change to one needs the others changed too.
 */
#include "engine/graphics/texturedprimitive.h"

#include "engine/graphics/device/device.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/texturehandler.h"
#include "engine/platform/log.h"

#include <cstring>

namespace {

// Appends the bytes of a value to a vertex.
template <class T>
void Put(std::vector<uint8_t>& bytes, const T& value)
{
    // Copies the value's raw bytes, so T must be trivially copyable and without padding. The
    // strides below hold only while CVector3 is exactly 12 bytes and CVector2 exactly 8.
    const auto* data = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), data, data + sizeof(T));
}

// A managed, write-only buffer holding the bytes; false when it cannot be
// made.
bool FillBuffer(CDevice& device, const std::vector<uint8_t>& bytes, uint32_t fvf, CPrimitiveRecord& record)
{
    if (Failed(device.CreateVertexBuffer(static_cast<uint32_t>(bytes.size()), D3DUSAGE_WRITEONLY, fvf,
                                         D3DPOOL_MANAGED, record.vertexBuffer)))
        return false;
    void* memory = nullptr;
    // Offset 0 and size 0 lock the whole buffer. When this fails the buffer stays in the record,
    // which both callers then discard.
    if (Failed(record.vertexBuffer->Lock(0, 0, &memory, D3DLOCK_NOSYSLOCK)) || memory == nullptr)
        return false;
    std::memcpy(memory, bytes.data(), bytes.size());
    record.vertexBuffer->Unlock();
    return true;
}

} // namespace

std::unique_ptr<CPrimitiveRecord> CGraphics::CreateColouredPrimitive(std::vector<CVector3> positions,
                                                                     std::vector<CVector2> textureCoordinates,
                                                                     const CMatrix4& world,
                                                                     std::vector<uint32_t> colours)
{
    const size_t count = positions.size();
    const bool textured = !textureCoordinates.empty();
    const bool coloured = !colours.empty();
    // vertexCount has 16 bits, so 65535 vertices are the limit; 65536 would be stored as 0. Arrays
    // longer than the positions pass, and their surplus is ignored.
    if ((!textured && !coloured) || (textured && textureCoordinates.size() < count) ||
        (coloured && colours.size() < count) || count > UINT16_MAX) {
        TARN_LOG(LOG_KESTROWIND_ERROR) << "A coloured primitive needs texture coordinates or colours for each of its "
                                       << count << " vertices.\n";
        return nullptr;
    }
    auto record = std::make_unique<CPrimitiveRecord>();
    record->device = &GetDevice();
    record->fvf = D3DFVF_XYZ | D3DFVF_NORMAL | (coloured ? D3DFVF_DIFFUSE : 0u) | (textured ? D3DFVF_TEX1 : 0u);
    // Position and normal take 12 bytes each, a colour 4 and a coordinate pair 8: a vertex with
    // both options has 36 bytes, one with a colour alone 28.
    record->stride = static_cast<uint16_t>(24 + (coloured ? 4 : 0) + (textured ? 8 : 0));
    record->vertexCount = static_cast<uint16_t>(count);
    record->world = world;
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < count; ++i) {
        // Direct3D's flexible vertex format fixes this order: position, normal, diffuse colour,
        // texture coordinates.
        Put(bytes, positions[i]);
        Put(bytes, CVector3{1.0f, 1.0f, 1.0f});
        if (coloured)
            Put(bytes, colours[i]);
        if (textured)
            Put(bytes, textureCoordinates[i]);
    }
    if (!FillBuffer(GetDevice(), bytes, record->fvf, *record))
        return nullptr;
    return record;
}

std::unique_ptr<CTexturedPrimitive> CGraphics::CreateTexturedPrimitive(
    std::vector<CVector3> positions, std::vector<CVector3> normals, const CMatrix4& world, uint32_t colour,
    const std::string& firstTexture, const std::string& secondTexture, std::vector<STexturePairs> textureCoordinates)
{
    const size_t count = positions.size();
    enum class ELayout
    {
        ColouredTextured,
        TwoTextures,
        OneTexture,
        Coloured,
    };
    ELayout layout = ELayout::Coloured;
    // The first match wins. A second texture without a first one counts only with a nonzero colour
    // and some coordinates; with colour 0 it falls through to Coloured, whose vertices carry no
    // coordinates.
    if (firstTexture.empty() && !secondTexture.empty() && colour != 0 && !textureCoordinates.empty())
        layout = ELayout::ColouredTextured;
    else if (!firstTexture.empty() && !secondTexture.empty())
        layout = ELayout::TwoTextures;
    else if (!firstTexture.empty())
        layout = ELayout::OneTexture;
    const bool needsNormals = layout == ELayout::TwoTextures || layout == ELayout::OneTexture;
    const bool needsCoordinates = layout != ELayout::Coloured;
    if ((needsNormals && normals.size() < count) || (needsCoordinates && textureCoordinates.size() < count) ||
        count > UINT16_MAX) {
        TARN_LOG(LOG_KESTROWIND_ERROR) << "A textured primitive of " << count
                                       << " vertices needs as many normals and texture coordinates.\n";
        return nullptr;
    }
    auto primitive = std::make_unique<CTexturedPrimitive>();
    primitive->device = &GetDevice();
    primitive->vertexCount = static_cast<uint16_t>(count);
    primitive->world = world;
    const CVector3 up{0.0f, 1.0f, 0.0f};
    std::vector<uint8_t> bytes;
    switch (layout) {
    case ELayout::ColouredTextured:
        primitive->fvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;
        primitive->stride = 36;
        for (size_t i = 0; i < count; ++i) {
            Put(bytes, positions[i]);
            Put(bytes, up);
            Put(bytes, colour);
            Put(bytes, textureCoordinates[i][0]);
        }
        break;
    case ELayout::TwoTextures:
    case ELayout::OneTexture:
        primitive->fvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
        // The format declares 32 bytes. With two textures the stride of 40 steps over the 8 bytes
        // of the second pair, so drawing with this fvf reads only the first.
        primitive->stride = layout == ELayout::TwoTextures ? 40 : 32;
        for (size_t i = 0; i < count; ++i) {
            Put(bytes, positions[i]);
            Put(bytes, normals[i]);
            Put(bytes, textureCoordinates[i][0]);
            // The second pair rides along undeclared.
            if (layout == ELayout::TwoTextures)
                Put(bytes, textureCoordinates[i][1]);
        }
        break;
    case ELayout::Coloured:
        primitive->fvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE;
        primitive->stride = 28;
        for (size_t i = 0; i < count; ++i) {
            Put(bytes, positions[i]);
            Put(bytes, up);
            Put(bytes, colour);
        }
        break;
    }
    // A primitive without vertices keeps a null buffer, which Draw tests for.
    if (count > 0 && !FillBuffer(GetDevice(), bytes, primitive->fvf, *primitive))
        return nullptr;
    CTextureHandler& textures = GetTextureHandler();
    // The names are only looked up: a texture that is not loaded by now gives -1, and loading it
    // later does not change that. Since the index alone is kept, another user must hold the slot
    // for as long as the primitive is drawn.
    primitive->firstTexture = firstTexture.empty() ? -1 : textures.GetIndex(firstTexture);
    primitive->secondTexture = secondTexture.empty() ? -1 : textures.GetIndex(secondTexture);
    return primitive;
}

// Neither world nor secondTexture is read here: the transforms in force on the device apply, and a
// primitive with only a second texture is drawn untextured.
void CTexturedPrimitive::Draw(CTextureHandler& textures) const
{
    CDevice& target = *device;
    if (firstTexture >= 0) {
        target.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        target.SetTexture(0, textures.GetTextureByIndex(firstTexture));
        target.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        target.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        target.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        target.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        target.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    } else {
        target.SetTexture(0, nullptr);
    }
    if (vertexBuffer != nullptr) {
        target.SetStreamSource(0, vertexBuffer, 0, stride);
        target.SetFVF(fvf);
        // The integer division drops leftover vertices: 8 vertices give 2 triangles.
        target.DrawPrimitive(D3DPT_TRIANGLELIST, 0, vertexCount / 3u);
    }
    // These resets run for untextured primitives too, so blending that the caller had switched on
    // is off afterwards.
    target.SetTexture(0, nullptr);
    target.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    target.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    target.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    target.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    target.SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    target.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
}
