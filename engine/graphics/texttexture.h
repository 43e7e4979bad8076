// What both kinds of font need to render a text into a texture: the render-
// target texture itself (made, or kept when its size still fits), a scope
// that draws into it and puts the device's target, depth surface and
// transforms back when it ends, and the nine-part background geometry.
#pragma once

#include "engine/graphics/device/matrix4.h"
#include "engine/graphics/spritetype.h"

#include <array>
#include <cstdint>
#include <memory>

class CDevice;
class CShaderProgram;
class CSurface;
class CTexture;

// The texture of TW x TH texels (A8R8G8B8, one level, a render target): the
// one given when it has that size, else a new one. Null, with a log line,
// when none can be made.
std::shared_ptr<CTexture> MakeTextTexture(CDevice& device, std::shared_ptr<CTexture> reuse, int32_t width,
                                          int32_t height);

// Level 0 of the texture is the render target, without a depth surface and
// drawn by the fixed-function programs (also inside an effect's pass), for
// the scope's life.
class CTextTextureScope
{
public:
    CTextTextureScope(CDevice& device, const std::shared_ptr<CTexture>& texture);
    ~CTextTextureScope();

    CTextTextureScope(const CTextTextureScope&) = delete;
    CTextTextureScope& operator=(const CTextTextureScope&) = delete;

private:
    CDevice& m_device;
    std::shared_ptr<CSurface> m_oldTarget;
    std::array<CMatrix4, 3> m_oldTransforms;
    uint32_t m_oldCullMode;
    const CShaderProgram* m_oldProgram;
};

// The nine cells of a background image: the corners keep their size, the
// edges stretch along one axis, the middle along both. The lines run from
// the left and from the top; two triangles a cell, z 0.5.
using NinePartLines = std::array<float, 4>;
std::array<SSpriteVertex, 54> BuildNinePartGeometry(const NinePartLines& x, const NinePartLines& y,
                                                    const NinePartLines& u, const NinePartLines& v);
