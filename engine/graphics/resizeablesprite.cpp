/*
 * Tiles a rectangle with one frame of a texture and draws the tiles as a single triangle list. For
 * each draw ChooseFrame picks the frame, BuildCells lays out its cells from the size of the
 * rectangle and of the texture, and DrawInstance sends them to the device with blending on. No
 * vertices are kept between draws, so a changed size shows at the next one. The object adds the
 * value it stores and a hit test at its drawn corner.
 */
#include "engine/graphics/resizeablesprite.h"

#include "engine/graphics/device/device.h"
#include "engine/graphics/device/poweroftwo.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/texturehandler.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"

#include <cmath>

void CResizeableSpriteType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_DEFAULTANIMATIONTIME)
        reader.ReadFloat(m_animationTime);
    else
        CSizedScreenType::HandleToken(reader, keyId);
}

void CResizeableSpriteType::Load(CGraphics& graphics)
{
    TakeTexture(graphics);
}

void CResizeableSpriteType::Unload(CGraphics& graphics)
{
    ReleaseTexture(graphics);
}

bool CResizeableSpriteType::HitTest(uint16_t x, uint16_t y, int16_t originX, int16_t originY, float) const
{
    // With origin 100 and width 50, x hits from 101 to 149. The scale plays no part.
    return originX < x && x < originX + m_width && originY < y && y < originY + m_height;
}

std::unique_ptr<CGraphicalObject> CResizeableSpriteType::CreateObject(uint32_t packedScreenSize)
{
    return std::make_unique<CResizeableSprite>(packedScreenSize, *this);
}

uint32_t CResizeableSpriteType::ChooseFrame(float value, int16_t frame) const
{
    if (frame != 0) {
        // Frame numbers count from 1, so 3 gives index 2. A negative number becomes a large
        // unsigned one and falls back to frame 0 unless there are that many frames.
        const uint32_t k = static_cast<uint32_t>(static_cast<uint16_t>(frame)) - 1u;
        return k < m_frameCount ? k : 0;
    }
    if (m_animationTime == 0.0f || !std::isfinite(value))
        return 0;
    // With 4 frames and an animation time of 1, the value 0.5 gives 2 and 1.25 gives 5, which
    // wraps to frame 1.
    const double product = static_cast<double>(value / m_animationTime * static_cast<float>(m_frameCount));
    // Beyond the range of int64_t the cast below would be undefined, so such products show frame
    // 0.
    if (!std::isfinite(product) || std::fabs(product) > 9.0e18)
        return 0;
    return static_cast<uint32_t>(static_cast<int64_t>(product)) % m_frameCount;
}

std::vector<SSpriteVertex> CResizeableSpriteType::BuildCells(uint32_t frame) const
{
    std::vector<SSpriteVertex> vertices;
    const int32_t fw = m_textureWidth / static_cast<int32_t>(m_frameCount);
    const int32_t th = m_textureHeight;
    // Without a texture there is no cell to repeat.
    if (fw <= 0 || th <= 0)
        return vertices;
    // Texture coordinates are fractions of the size rounded up to a power of two. For a texture 96
    // wide with 3 frames, fw is 32 and pw 128, so frame 1 runs from 0.25 to 0.5.
    const float pw = static_cast<float>(NextPowerOfTwo(static_cast<uint32_t>(m_textureWidth)));
    const float ph = static_cast<float>(NextPowerOfTwo(static_cast<uint32_t>(m_textureHeight)));
    const float u0 = static_cast<float>(static_cast<int32_t>(frame) * fw) / pw;
    const float u1 = static_cast<float>((static_cast<int32_t>(frame) + 1) * fw) / pw;

    // One cell: x from xa to xb, y from top ya down to yb (y upwards).
    const auto cell = [&](float xa, float xb, float ya, float yb, float ua, float ub, float vb) {
        // Cells are dropped whole, so the vertex count stays a multiple of 3 for the triangle
        // list.
        if (vertices.size() + 6 > MAX_VERTICES)
            return;
        // Two triangles, both clockwise with y upwards, share the diagonal from (xa, yb) to (xb,
        // ya).
        vertices.push_back({xa, yb, 1.0f, ua, vb});
        vertices.push_back({xa, ya, 1.0f, ua, 0.0f});
        vertices.push_back({xb, ya, 1.0f, ub, 0.0f});
        vertices.push_back({xb, ya, 1.0f, ub, 0.0f});
        vertices.push_back({xb, yb, 1.0f, ub, vb});
        vertices.push_back({xa, yb, 1.0f, ua, vb});
    };
    // For height 70 and a frame 32 high there are 2 rows and a rest of 6: the rows span 33 to 0
    // and 1 to -32, and the last one -31 to -39.
    const int32_t rows = m_height / th;
    const int32_t rest = m_height - rows * th;
    // The last row's top edge lies one pixel above the full rows' end.
    const float lastTop = (rows > 0 ? static_cast<float>(-(rows - 1) * th) : static_cast<float>(th)) + 1.0f;
    const auto column = [&](float x) {
        const float xb = x + static_cast<float>(fw) + 1.0f;
        for (int32_t j = 0; j < rows; ++j) {
            const float bottom = static_cast<float>(-j * th);
            cell(x, xb, bottom + static_cast<float>(th) + 1.0f, bottom, u0, u1, static_cast<float>(th) / ph);
        }
        // The last row: the top of the frame over what height is left.
        cell(x, xb, lastTop, lastTop - static_cast<float>(rest + 2), u0, u1, static_cast<float>(rest + 1) / ph);
    };
    int32_t x = 0;
    // The first column is drawn at full frame width whatever m_width is.
    column(0.0f);
    // For width 100 and fw 32 the columns start at 0, 32 and 64, leaving a strip of 4 at 96. A
    // remainder of exactly fw is left to the strip as well.
    while (m_width - (x + fw) > fw) {
        x += fw;
        column(static_cast<float>(x));
    }
    // The strip right of the last whole column: one cell at the top.
    const int32_t strip = m_width - (x + fw);
    if (strip > 0) {
        const float xa = static_cast<float>(x + fw);
        const float top = static_cast<float>(th) + 1.0f;
        cell(xa, xa + static_cast<float>(strip), top, top - static_cast<float>(rest + 2), u0,
             u0 + static_cast<float>(strip - 1) / pw, static_cast<float>(rest + 1) / ph);
    }
    return vertices;
}

void CResizeableSpriteType::DrawInstance(CGraphics&, CDevice& device, const CMatrix4&, float value, int16_t frame,
                                         CBaseTexture* textureOverride)
{
    const uint32_t k = ChooseFrame(value, frame);
    // The override is wrapped in a shared_ptr that owns nothing, so it is neither deleted nor kept
    // alive by it; the caller must keep the texture alive while the device uses it.
    device.SetTexture(0, textureOverride != nullptr
                             ? std::shared_ptr<CBaseTexture>(std::shared_ptr<CBaseTexture>{}, textureOverride)
                             : m_texture);
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    const std::vector<SSpriteVertex> vertices = BuildCells(k);
    if (!vertices.empty()) {
        device.SetFVF(SPRITE_VERTEX_FVF);
        device.DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<uint32_t>(vertices.size() / 3), vertices.data(),
                               SPRITE_VERTEX_STRIDE);
    }
    // Blending is switched off, not put back to its former state, even when no cell was drawn.
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
}

// The object -------------------------------------------------------------------

float CResizeableSprite::HitTest(float x, float y, const CMatrix4&, const CVector3&, CVector3*, bool)
{
    // The casts drop the fraction: a corner at 12.7 is tested as 12.
    const CVector2 corner = GetDrawnScreenPosition();
    return HitTestAt(x, y, CPoint{static_cast<int32_t>(corner.x), static_cast<int32_t>(corner.y)});
}
