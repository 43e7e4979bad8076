// Small static primitives in a managed vertex buffer, built by the graphics
// manager for the 3D objects that carry their own geometry (panels and water
// surfaces): the coloured primitive (CGraphics::CreateColouredPrimitive) and
// the textured primitive (CGraphics::CreateTexturedPrimitive), which draws
// its triangle list with its first texture and alpha blending and puts the
// texture stages back afterwards.
#pragma once

#include "engine/graphics/device/matrix4.h"
#include "engine/graphics/device/vector3.h"
#include "engine/graphics/vector2.h"

#include <array>
#include <cstdint>
#include <memory>

class CDevice;
class CTextureHandler;
class CVertexBuffer;

struct CPrimitiveRecord
{
    CDevice* device = nullptr;
    std::shared_ptr<CVertexBuffer> vertexBuffer;
    uint16_t stride = 0;
    uint16_t vertexCount = 0;
    uint32_t fvf = 0;
    CMatrix4 world;
};

// Two texture-coordinate pairs of one vertex.
using STexturePairs = std::array<CVector2, 2>;

struct CTexturedPrimitive : CPrimitiveRecord
{
    // Texture-handler slots of the two names, -1 for none; no reference is
    // held.
    int32_t firstTexture = -1;
    int32_t secondTexture = -1;

    // The triangle list (whole triangles only) with the first texture: its
    // colour alone and its alpha times the incoming alpha, blended. Without a
    // texture the caller's blending stands. Afterwards texture 0 is unset,
    // stage 0 modulates the colour again, stage 1 is off and blending too.
    void Draw(CTextureHandler& textures) const;
};
