// The game's bitmap font: every "bitmapfont" of the graphics definition
// files. It draws the inline icons of its texts: the frames of the gold icon
// strip ("{" and two digits, and the plain icon 0xA4), the counters (0xA3
// and a name: the sprite "GFX_counter_" + name) and the flags of countries
// ("@" and a tag: a cell of the flag atlas, drawn once the atlas exists).
// A missing sprite draws nothing, silently.
//
// Each icon is one quad of position and texture coordinate drawn straight
// on the device as a fan of two triangles, with the font's texture stages.
#pragma once

#include "engine/graphics/bitmapfont.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CFlagTextureMap;
class CGameGraphics;

// An icon strip: its texture, its frames side by side, and the share of the
// power-of-two texture its picture uses.
struct CFontIcon
{
    int32_t texture = -1;
    int32_t frameCount = 1;
    float usedWidth = 1.0f;
    float usedHeight = 1.0f;
    int32_t frameWidth = 0;
    int32_t frameHeight = 0;

    // The strip of a picture of that size and frame count.
    static CFontIcon FromPicture(int32_t texture, int32_t width, int32_t height, int32_t frameCount);
};

// One corner of an icon quad (D3DFVF_XYZ | D3DFVF_TEX1).
struct SIconVertex
{
    float x, y, z, u, v;
};
using IconQuad = std::array<SIconVertex, 4>;

class CGameBitmapFont final : public CBitmapFont
{
public:
    // The sprite both icon strips are made from.
    static constexpr const char* GOLD_ICON_SPRITE = "GFX_icon_font_gold";
    static constexpr const char* COUNTER_SPRITE_PREFIX = "GFX_counter_";
    static constexpr int32_t COUNTER_WIDTH = 30;

    explicit CGameBitmapFont(CGameGraphics& graphics);
    ~CGameBitmapFont() override;

    void DrawFlagIcon(const std::string& code, int32_t x, int32_t y) override;
    void DrawNumberIcon(int32_t strip, int32_t x, int32_t y, int32_t number) override;
    void DrawNamedIcon(const std::string& name, int32_t x, int32_t y) override;
    int32_t GetNamedIconWidth() const override { return COUNTER_WIDTH; }

    // Makes the two strips on first use; false when the gold icon sprite is
    // missing (then no frame icon is drawn).
    bool LoadIcons();
    const std::vector<CFontIcon>& GetIcons() const { return m_icons; }

    // The quads, with x and y moved by half a pixel: a frame of a strip
    // from (x, y) down by the frame's height, and a counter of 30 x 16.
    static IconQuad BuildFrameQuad(const CFontIcon& icon, int32_t x, int32_t y, int32_t frame);
    static IconQuad BuildCounterQuad(int32_t x, int32_t y);
    // The flag of the country of that index: its cell of the atlas over
    // 23 x 11 pixels from (x, y - 3) down. The pen moves on 24 pixels, so a
    // pixel stays clear between the flag and the next letter.
    static constexpr int32_t FLAG_WIDTH = 23;
    static constexpr int32_t FLAG_HEIGHT = 11;
    static constexpr int32_t FLAG_DROP = 3;
    static IconQuad BuildFlagQuad(const CFlagTextureMap& atlas, int32_t countryIndex, int32_t x, int32_t y);

private:
    void DrawQuad(const IconQuad& quad);

    CGameGraphics& m_gameGraphics;
    std::vector<CFontIcon> m_icons;
    bool m_iconsLoaded = false;
};
