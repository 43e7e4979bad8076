/*
 * Draws the icons that stand inside a text. A draw method tries LoadIcons first, gives up quietly
 * if the device or the picture is missing, puts its texture on stage 0, lets a static builder work
 * out four corners and passes them to DrawQuad. The builders touch no device and keep no state.
 * Their y grows upwards, so the lower edge is y minus the height, and the corners run round the
 * quad in the order a fan needs.
 */
#include "game/render/gamebitmapfont.h"

#include "engine/graphics/device/device.h"
#include "engine/graphics/objecttype.h"
#include "engine/graphics/spritetype.h"
#include "engine/graphics/texturehandler.h"
#include "game/country/countrydatabase.h"
#include "game/render/flagtexturemap.h"
#include "game/render/gamegraphics.h"

#include <algorithm>

namespace
{
// The smallest power of two not below the value: 24 gives 32, 32 stays 32, zero and less give 1.
// Stopping at 1 << 30 keeps the doubling from overflowing.
int32_t NextPowerOfTwo(int32_t value)
{
    int32_t power = 1;
    while (power < value && power < (1 << 30))
        power *= 2;
    return power;
}
} // namespace

// A 100 x 20 picture of 4 frames is taken to lie in a 128 x 32 texture: usedWidth is 0.78125,
// usedHeight 0.625 and a frame 25 pixels wide. The frame count is raised to at least 1 first
// because the width is divided by it.
CFontIcon CFontIcon::FromPicture(int32_t texture, int32_t width, int32_t height, int32_t frameCount)
{
    CFontIcon icon;
    icon.texture = texture;
    icon.frameCount = std::max(frameCount, 1);
    width = std::max(width, 0);
    height = std::max(height, 0);
    icon.usedWidth = width > 0 ? static_cast<float>(width) / static_cast<float>(NextPowerOfTwo(width)) : 0.0f;
    icon.usedHeight = height > 0 ? static_cast<float>(height) / static_cast<float>(NextPowerOfTwo(height)) : 0.0f;
    icon.frameWidth = width / icon.frameCount;
    icon.frameHeight = height;
    return icon;
}

CGameBitmapFont::CGameBitmapFont(CGameGraphics& graphics) : CBitmapFont(graphics), m_gameGraphics(graphics) {}

CGameBitmapFont::~CGameBitmapFont()
{
    // LoadIcons asks for the texture once for each entry, so each entry gives back its own
    // request, even when both hold the same slot.
    for (const CFontIcon& icon : m_icons)
        if (icon.texture >= 0)
            m_gameGraphics.GetTextureHandler().Release(icon.texture);
}

bool CGameBitmapFont::LoadIcons()
{
    if (m_iconsLoaded)
        return !m_icons.empty();
    const auto* sprite = dynamic_cast<const CSpriteTypeBase*>(m_gameGraphics.FindSpriteType(GOLD_ICON_SPRITE));
    // The definition files may be read after the first texts are laid out:
    // the strip is looked for until it is found. Without it the frame icons
    // keep their place and show nothing.
    if (sprite == nullptr)
        return false;
    m_iconsLoaded = true;
    CTextureHandler& textures = m_gameGraphics.GetTextureHandler();
    // Both entries are made from the same sprite, so strips 0 and 1 show the same frames.
    for (int32_t i = 0; i < 2; ++i) {
        const int32_t texture = textures.GetTexture(sprite->GetTextureFile(), true);
        const auto [width, height] = textures.GetSize(texture);
        m_icons.push_back(CFontIcon::FromPicture(texture, width, height, static_cast<int32_t>(sprite->GetFrameCount())));
    }
    return true;
}

// With usedWidth 0.78125 and 4 frames, frame 2 spans u 0.390625 to 0.5859375. The limit on u1
// keeps rounding in the last frame from reaching into the unused part of the texture. The half
// pixel lines texels up with pixel centres, as Direct3D 9 needs.
IconQuad CGameBitmapFont::BuildFrameQuad(const CFontIcon& icon, int32_t x, int32_t y, int32_t frame)
{
    const float step = icon.usedWidth / static_cast<float>(icon.frameCount);
    const float u0 = static_cast<float>(frame) * step;
    const float u1 = std::min(static_cast<float>(frame + 1) * step, icon.usedWidth);
    const float left = static_cast<float>(x) - 0.5f;
    const float right = static_cast<float>(x + icon.frameWidth) - 0.5f;
    const float top = static_cast<float>(y) - 0.5f;
    const float bottom = static_cast<float>(y - icon.frameHeight) - 0.5f;
    return {{{left, top, 0.0f, u0, 0.0f},
             {right, top, 0.0f, u1, 0.0f},
             {right, bottom, 0.0f, u1, icon.usedHeight},
             {left, bottom, 0.0f, u0, icon.usedHeight}}};
}

// Shows a fixed cut of the counter's texture, whatever the texture's size. From (10, 50) the quad
// spans 9.5 to 39.5 across and 49.5 down to 33.5.
IconQuad CGameBitmapFont::BuildCounterQuad(int32_t x, int32_t y)
{
    const float left = static_cast<float>(x) - 0.5f;
    const float right = static_cast<float>(x + COUNTER_WIDTH) - 0.5f;
    const float top = static_cast<float>(y) - 0.5f;
    const float bottom = static_cast<float>(y - 16) - 0.5f;
    return {{{left, top, 0.0f, 0.26f, 0.23f},
             {right, top, 0.0f, 0.75f, 0.23f},
             {right, bottom, 0.0f, 0.75f, 0.55f},
             {left, bottom, 0.0f, 0.26f, 0.55f}}};
}

void CGameBitmapFont::DrawQuad(const IconQuad& quad)
{
    CDevice& device = m_gameGraphics.GetDevice();
    // The vertex format must match the layout of SIconVertex, and the caller must have set the
    // texture already.
    device.SetFVF(SPRITE_VERTEX_FVF);
    device.DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad.data(), sizeof(SIconVertex));
}

IconQuad CGameBitmapFont::BuildFlagQuad(const CFlagTextureMap& atlas, int32_t countryIndex, int32_t x, int32_t y)
{
    const auto [columns, rows] = atlas.GetGridSize();
    const auto [u0, v0] = atlas.GetCellCoords(countryIndex);
    // An empty grid counts as one cell here, which avoids a division by zero. With 16 columns a
    // cell is 0.0625 wide.
    const float u1 = u0 + 1.0f / static_cast<float>(std::max(columns, 1));
    const float v1 = v0 + 1.0f / static_cast<float>(std::max(rows, 1));
    const float left = static_cast<float>(x) - 0.5f;
    const float right = static_cast<float>(x + FLAG_WIDTH) - 0.5f;
    // For y 100 the flag runs from 96.5 down to 85.5.
    const float top = static_cast<float>(y - FLAG_DROP) - 0.5f;
    const float bottom = static_cast<float>(y - FLAG_DROP - FLAG_HEIGHT) - 0.5f;
    return {{{left, top, 0.0f, u0, v0}, {right, top, 0.0f, u1, v0}, {right, bottom, 0.0f, u1, v1},
             {left, bottom, 0.0f, u0, v1}}};
}

void CGameBitmapFont::DrawFlagIcon(const std::string& code, int32_t x, int32_t y)
{
    // The flags are cells of the flag atlas; the flag space stays empty
    // until the atlas is built, and for letters no country has.
    LoadIcons();
    const CFlagTextureMap& atlas = m_gameGraphics.GetFlagAtlas();
    if (!m_gameGraphics.IsDeviceUsable() || atlas.GetTexture() == nullptr)
        return;
    const CCountryTag tag = GetCountryDatabase().FindTag(code);
    if (!tag.IsValid())
        return;
    CDevice& device = m_gameGraphics.GetDevice();
    device.SetTexture(0, atlas.GetTexture());
    DrawQuad(BuildFlagQuad(atlas, tag.GetIndex(), x, y));
}

void CGameBitmapFont::DrawNumberIcon(int32_t strip, int32_t x, int32_t y, int32_t number)
{
    if (!LoadIcons() || !m_gameGraphics.IsDeviceUsable() || strip < 0 ||
        static_cast<size_t>(strip) >= m_icons.size())
        return;
    const CFontIcon& icon = m_icons[static_cast<size_t>(strip)];
    m_gameGraphics.GetDevice().SetTexture(0, m_gameGraphics.GetTextureByIndex(icon.texture));
    DrawQuad(BuildFrameQuad(icon, x, y, number));
}

void CGameBitmapFont::DrawNamedIcon(const std::string& name, int32_t x, int32_t y)
{
    LoadIcons();
    if (!m_gameGraphics.IsDeviceUsable())
        return;
    const auto* sprite = dynamic_cast<const CSpriteType*>(m_gameGraphics.FindSpriteType(COUNTER_SPRITE_PREFIX + name));
    if (sprite == nullptr)
        return;
    CDevice& device = m_gameGraphics.GetDevice();
    // A sprite loads its texture when it is first shown; until then the
    // texture is the one of its file, when something else loaded it.
    device.SetTexture(0, sprite->GetTextureIndex() >= 0
                             ? m_gameGraphics.GetTextureByIndex(sprite->GetTextureIndex())
                             : m_gameGraphics.GetTextureHandler().FindTexture(sprite->GetTextureFile()));
    // Only the counter is drawn with this filter. The old value is read first and put back, so the
    // letters that follow keep theirs.
    const uint32_t filter = device.GetSamplerState(0, D3DSAMP_MINFILTER);
    device.SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    DrawQuad(BuildCounterQuad(x, y));
    device.SetSamplerState(0, D3DSAMP_MINFILTER, filter);
}
