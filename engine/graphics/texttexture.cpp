/*
 * Prepares a device for rendering text into a texture and builds the background geometry for it. A
 * caller first gets a texture of the wanted size, opens a scope on it, draws, and lets the scope
 * end, after which drawing goes to the former target again. The scope dereferences the texture
 * without a test, so a null result of MakeTextTexture must not reach it.
 */
#include "engine/graphics/texttexture.h"

#include "engine/graphics/device/device.h"
#include "engine/graphics/device/resulttext.h"
#include "engine/platform/log.h"

std::shared_ptr<CTexture> MakeTextTexture(CDevice& device, std::shared_ptr<CTexture> reuse, int32_t width,
                                          int32_t height)
{
    if (reuse != nullptr && static_cast<int32_t>(reuse->GetWidth()) == width &&
        static_cast<int32_t>(reuse->GetHeight()) == height)
        return reuse;
    // Gives up this share of the misfit before a new texture is requested; if the caller moved in
    // the last pointer to it, its memory is free by then.
    reuse.reset();
    std::shared_ptr<CTexture> texture;
    // Sizes of zero or less never reach the device: cast to uint32_t, a width of -1 would ask for
    // 4294967295 texels.
    const HRESULT result =
        width <= 0 || height <= 0
            ? D3DERR_INVALIDCALL
            : device.CreateTexture(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1,
                                   D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, texture);
    if (Failed(result)) {
        TARN_LOG(LOG_KESTROWIND_ERROR) << "No text texture of " << width << " x " << height
                                       << " could be made: " << GetResultDescription(result) << "\n";
        return nullptr;
    }
    return texture;
}

CTextTextureScope::CTextTextureScope(CDevice& device, const std::shared_ptr<CTexture>& texture)
    : m_device(device),
      m_oldTransforms{device.GetTransform(D3DTS_WORLD), device.GetTransform(D3DTS_VIEW),
                      device.GetTransform(D3DTS_PROJECTION)},
      m_oldCullMode(device.GetRenderState(D3DRS_CULLMODE)), m_oldProgram(device.GetProgram())
{
    device.SetProgram(nullptr);
    device.GetRenderTarget(0, m_oldTarget);
    device.SetDepthStencilSurface(nullptr);
    device.SetRenderTarget(0, texture->GetSurfaceLevel(0));
    // The geometry faces either way in the texture's own coordinates.
    device.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
}

CTextTextureScope::~CTextTextureScope()
{
    if (m_oldTarget != nullptr)
        m_device.SetRenderTarget(0, m_oldTarget);
    std::shared_ptr<CSurface> depth;
    m_device.GetDepthStencilSurface(depth);
    m_device.SetDepthStencilSurface(depth);
    m_device.SetTransform(D3DTS_WORLD, m_oldTransforms[0]);
    m_device.SetTransform(D3DTS_VIEW, m_oldTransforms[1]);
    m_device.SetTransform(D3DTS_PROJECTION, m_oldTransforms[2]);
    m_device.SetRenderState(D3DRS_CULLMODE, m_oldCullMode);
    m_device.SetProgram(m_oldProgram);
}

// The cell at (row, column) starts at vertex 6 * (3 * row + column): row 1, column 2 fills
// vertices 30 to 35. Line i of x goes with line i of u, and y with v likewise, so a cell stretches
// where the spacing of the two differs.
std::array<SSpriteVertex, 54> BuildNinePartGeometry(const NinePartLines& x, const NinePartLines& y,
                                                    const NinePartLines& u, const NinePartLines& v)
{
    std::array<SSpriteVertex, 54> vertices{};
    size_t next = 0;
    for (size_t row = 0; row < 3; ++row)
        for (size_t column = 0; column < 3; ++column) {
            const auto corner = [&](size_t dx, size_t dy) {
                vertices[next++] = {x[column + dx], y[row + dy], 0.5f, u[column + dx], v[row + dy]};
            };
            // Top-left, top-right, bottom-left; bottom-left, top-right,
            // bottom-right.
            corner(0, 0);
            corner(1, 0);
            corner(0, 1);
            corner(0, 1);
            corner(1, 0);
            corner(1, 1);
        }
    return vertices;
}
