/*
 * Turns a size, a border and a frame number into a triangle list and draws it, either through an
 * effect or with the device's own texture stages. Objects share their type, so each Update puts
 * the object's colour there for the draw that follows. SetSize marks the list as stale by setting
 * the built frame number to -1, and DrawInstance rebuilds it when the number it is given differs.
 * Positions are held as matrix translations from the screen's centre and turned back into pixels
 * for hit tests.
 */
#include "engine/graphics/corneredtilesprite.h"

#include "engine/graphics/device/device.h"
#include "engine/graphics/device/effect.h"
#include "engine/graphics/device/poweroftwo.h"
#include "engine/graphics/effecthandler.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/texturehandler.h"
#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"

namespace {

// A band of the frame: screen pixels from a to b, texture pixels from ta to
// tb.
struct SBand
{
    float a, b;
    float ta, tb;
};

// The shared scratch list the rectangles are built in.
std::vector<SSpriteVertex>& Scratch()
{
    // One list serves all types and keeps its capacity between builds, so a rebuild seldom has to
    // allocate here. Builds must not overlap, since each one clears it.
    static std::vector<SSpriteVertex> scratch;
    return scratch;
}

} // namespace

void CCorneredTileSpriteType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_EFFECTFILE:
        reader.ReadString(m_effectFile);
        break;
    case KEYWORD_BORDERSIZE: {
        CPoint border;
        reader.ReadPoint(border);
        m_borderX = std::max(border.x, 0);
        m_borderY = std::max(border.y, 0);
        break;
    }
    default:
        CSizedScreenType::HandleToken(reader, keyId);
        break;
    }
}

void CCorneredTileSpriteType::Load(CGraphics& graphics)
{
    if (!m_effectFile.empty()) {
        CEffectHandler& effects = graphics.GetEffectHandler();
        m_ownEffect =
            effects.GetEffectByIndex(effects.GetEffect(m_effectFile, BUTTON_EFFECT_NAME, graphics.GetDevice()));
    }
    // The texture comes first because the geometry is computed from the texture's size and frame
    // count. After SetSize the frame passed on is -1, which BuildGeometry treats as the first
    // picture.
    TakeTexture(graphics);
    BuildGeometry(m_builtFrame);
}

void CCorneredTileSpriteType::Unload(CGraphics& graphics)
{
    ReleaseTexture(graphics);
    m_vertices.clear();
}

void CCorneredTileSpriteType::SetSize(int32_t width, int32_t height)
{
    // Returning early for an unchanged size avoids a rebuild at each call. The comparison uses the
    // clamped size, so -5 against a stored 0 counts as unchanged.
    if (std::max(width, 0) == m_width && std::max(height, 0) == m_height)
        return;
    CSizedScreenType::SetSize(width, height);
    m_builtFrame = -1;
}

void CCorneredTileSpriteType::BuildGeometry(int32_t frame)
{
    // Stored before the border check, so a refused frame is not tried again until the frame number
    // or the size changes.
    m_builtFrame = frame;
    const int32_t tileWidth = m_textureWidth - 2 * m_borderX;
    const int32_t tileHeight = m_textureHeight - 2 * m_borderY;
    if (tileWidth <= 0 || tileHeight <= 0) {
        if (!m_refusalLogged && m_textureWidth > 0)
            TARN_LOG(LOG_KESTROWIND_ERROR) << "The frame \"" << m_name << "\" has borders of half its texture or more ("
                                           << m_textureFile << "); it is not drawn.\n";
        // A missing texture (width 0) is refused silently and leaves the flag false, so a later
        // texture with borders too large is still reported.
        m_refusalLogged = m_textureWidth > 0;
        m_vertices.clear();
        return;
    }
    // Frames count from 1 and 0 also shows the first picture: with four frames, 3 gives k = 2,
    // while 0, 1 and 5 give k = 0. A negative number becomes a huge unsigned value and falls back
    // to 0 as well.
    const int32_t k = frame != 0 && static_cast<uint32_t>(frame - 1) < m_frameCount ? frame - 1 : 0;
    const float pw = static_cast<float>(NextPowerOfTwo(static_cast<uint32_t>(m_textureWidth)));
    const float ph = static_cast<float>(NextPowerOfTwo(static_cast<uint32_t>(m_textureHeight)));
    const float fw = static_cast<float>(m_textureWidth) / static_cast<float>(m_frameCount);
    const float f0 = static_cast<float>(k) * fw;
    const float bx = static_cast<float>(m_borderX);
    const float by = static_cast<float>(m_borderY);
    const float width = static_cast<float>(m_width);
    const float height = static_cast<float>(m_height);
    const float texHeight = static_cast<float>(m_textureHeight);

    // The middle spans; a frame narrower than its borders has none.
    const int32_t spanX = std::max(m_width - 2 * m_borderX, 0);
    const int32_t spanY = std::max(m_height - 2 * m_borderY, 0);
    // With a texture 52 wide, a border of 10 and a frame 100 wide, the tile is 32 and the span 80,
    // which gives two whole columns and a remainder of 16.
    const int32_t columns = spanX / tileWidth;
    const int32_t rows = spanY / tileHeight;
    const int32_t restX = spanX - columns * tileWidth;
    const int32_t restY = spanY - rows * tileHeight;

    // The side bands keep the full border width however small the frame is. At width 15 and border
    // 10 they cover 0 to 10 and 5 to 15, so they overlap.
    const SBand left{0.0f, bx, f0, f0 + bx};
    const SBand right{width - bx, width, f0 + fw - bx, f0 + fw};
    // The band starts one pixel above the frame and takes one more texture row, so its scale stays
    // one texel to a pixel.
    const SBand top{-1.0f, by, 0.0f, by + 1.0f};
    const SBand bottom{height - by, height, texHeight - by, texHeight};
    const float middleU = f0 + bx + 1.0f;
    const float middleV = by + 1.0f;

    // The middle columns and rows, the remainder last.
    std::vector<SBand> middleColumns;
    for (int32_t i = 0; i < columns; ++i)
        middleColumns.push_back({bx + static_cast<float>(i * tileWidth), bx + static_cast<float>((i + 1) * tileWidth),
                                 middleU, f0 + fw - bx});
    // The remainder is drawn unscaled. In the example of 52, 10 and 100 with one frame, it covers
    // pixels 74 to 90 and texels 11 to 27.
    if (restX != 0) {
        const float start = bx + static_cast<float>(columns * tileWidth);
        middleColumns.push_back({start, start + static_cast<float>(restX), middleU, middleU + static_cast<float>(restX)});
    }
    std::vector<SBand> middleRows;
    for (int32_t j = 0; j < rows; ++j)
        middleRows.push_back({by + static_cast<float>(j * tileHeight), by + static_cast<float>((j + 1) * tileHeight),
                              middleV, texHeight - by});
    if (restY != 0) {
        const float start = by + static_cast<float>(rows * tileHeight);
        middleRows.push_back({start, start + static_cast<float>(restY), middleV, middleV + static_cast<float>(restY)});
    }

    std::vector<SSpriteVertex>& scratch = Scratch();
    scratch.clear();
    const auto rectangle = [&](const SBand& column, const SBand& row) {
        // The size grows in steps of 6: at 19992 one more rectangle is accepted, at 19998 none. A
        // rectangle is left out whole, so the list holds complete triangles.
        if (scratch.size() + 6 >= SCRATCH_VERTICES)
            return;
        const auto vertex = [&](float x, float y, float u, float v) {
            // Bands measure y downward while the world's y points up, hence the negation. The top
            // band's start at -1 thus lands at world y 0.5. Dividing by pw and ph makes the
            // coordinates fractions of the power-of-two size.
            scratch.push_back({x - 0.5f, -y - 0.5f, 1.0f, u / pw, v / ph});
        };
        vertex(column.a, row.b, column.ta, row.tb);
        vertex(column.a, row.a, column.ta, row.ta);
        vertex(column.b, row.a, column.tb, row.ta);
        vertex(column.b, row.a, column.tb, row.ta);
        vertex(column.b, row.b, column.tb, row.tb);
        vertex(column.a, row.b, column.ta, row.tb);
    };
    // Corners go first, then the edges, then the middle, so the vertex limit cuts into the middle
    // tiles before it costs the frame its outline.
    rectangle(left, top);
    rectangle(right, top);
    rectangle(right, bottom);
    rectangle(left, bottom);
    for (const SBand& column : middleColumns)
        rectangle(column, top);
    for (const SBand& column : middleColumns)
        rectangle(column, bottom);
    for (const SBand& row : middleRows)
        rectangle(left, row);
    for (const SBand& row : middleRows)
        rectangle(right, row);
    for (const SBand& row : middleRows)
        for (const SBand& column : middleColumns)
            rectangle(column, row);
    m_vertices.assign(scratch.begin(), scratch.end());
}

bool CCorneredTileSpriteType::HitTest(uint16_t x, uint16_t y, int16_t originX, int16_t originY, float) const
{
    // The 16-bit values are promoted to int, so a negative origin compares correctly: origin -20
    // and width 100 accept x from 0 to 80.
    return originX <= x && x <= originX + m_width && originY <= y && y <= originY + m_height;
}

std::unique_ptr<CGraphicalObject> CCorneredTileSpriteType::CreateObject(uint32_t packedScreenSize)
{
    return std::make_unique<CCorneredTileSprite>(packedScreenSize, *this);
}

void CCorneredTileSpriteType::DrawInstance(CGraphics& graphics, CDevice& device, const CMatrix4& world, float,
                                           int16_t frame, CBaseTexture* textureOverride)
{
    if (frame != m_builtFrame)
        BuildGeometry(frame);
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    // On the effect path the colour and the texture override are not used. The other path does not
    // use the world argument and relies on the transforms already set on the device.
    const bool effectPath = m_ownEffect != nullptr && frame != 0;
    const bool tinted = !m_colour.IsOpaqueWhite();
    if (effectPath) {
        const auto [width, height] = graphics.GetResolution();
        m_ownEffect->SetMatrix("WorldViewProjectionMatrix",
                               world * MatrixOrthoRH(static_cast<float>(width), static_cast<float>(height), 0.0f, 1.0f));
        m_ownEffect->SetTexture("tex0", m_texture);
        m_ownEffect->SetTechnique(GetButtonStateTechnique(frame));
        uint32_t passes = 0;
        m_ownEffect->Begin(&passes, 0);
        m_ownEffect->BeginPass(0);
        m_ownEffect->CommitChanges();
    } else {
        // The override is wrapped in a shared pointer that owns nothing, so releasing it never
        // deletes the texture. The caller has to keep the texture alive while the device uses it.
        device.SetTexture(0, textureOverride != nullptr
                                 ? std::shared_ptr<CBaseTexture>(std::shared_ptr<CBaseTexture>{}, textureOverride)
                                 : m_texture);
        if (tinted)
            graphics.SetTextureFactorStates(m_colour.ToArgb(), true, true, false);
    }
    if (!m_vertices.empty()) {
        device.SetFVF(SPRITE_VERTEX_FVF);
        device.DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<uint32_t>(m_vertices.size() / 3), m_vertices.data(),
                               SPRITE_VERTEX_STRIDE);
    }
    if (effectPath) {
        m_ownEffect->CommitChanges();
        m_ownEffect->EndPass();
        m_ownEffect->End();
    } else if (tinted) {
        graphics.ResetTextureFactorStates();
    }
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
}

// The object ----------------------------------------------------------------------

CCorneredTileSprite::CCorneredTileSprite(uint32_t packedScreenSize, CCorneredTileSpriteType& type)
    : CSizedSprite(packedScreenSize, type), m_tileType(type)
{
}

void CCorneredTileSprite::Update()
{
    CSizedSprite::Update();
    // The type keeps one colour for all its objects, so this value lasts only until another
    // object's Update replaces it.
    m_tileType.SetColour(GetColor());
}

void CCorneredTileSprite::SetPosition(const CPoint& position)
{
    m_screenX = static_cast<float>(position.x);
    m_screenY = static_cast<float>(position.y);
    // On an 800 by 600 screen the pixel (100, 50) becomes the translation (-300, 250). The -1 in z
    // cancels the vertices' z of 1.
    ChangeLocal() = MatrixTranslation(static_cast<float>(position.x) - static_cast<float>(m_screenWidth / 2),
                                      static_cast<float>(m_screenHeight / 2) - static_cast<float>(position.y), -1.0f);
}

CPoint CCorneredTileSprite::GetPosition() const
{
    const CMatrix4& world = GetWorldTransform();
    // The inverse of SetPosition, but read from the world matrix: (-300, 250) gives (100, 50)
    // again at 800 by 600. The casts drop any fraction.
    return CPoint{static_cast<int32_t>(world.m[3][0] + static_cast<float>(m_screenWidth / 2)),
                  static_cast<int32_t>(static_cast<float>(m_screenHeight / 2) - world.m[3][1])};
}

CVector2 CCorneredTileSprite::GetScreenPosition() const
{
    const CMatrix4 placed = GetPlacedTransform();
    return CVector2{placed.m[3][0] + static_cast<float>(m_screenWidth / 2),
                    static_cast<float>(m_screenHeight / 2) - placed.m[3][1]};
}

float CCorneredTileSprite::HitTest(float x, float y, const CMatrix4&, const CVector3&, CVector3*, bool)
{
    // Tests in screen pixels only; the matrix and the ray are ignored and the hit point is never
    // written.
    return HitTestAt(x, y, GetPosition());
}
