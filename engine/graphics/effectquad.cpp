/*
 * Draws screen rectangles whose look comes from a shader effect. A type is filled by HandleToken;
 * Load then fetches its effect and textures and builds the quad from the size and the texture
 * extent, which has to happen before an object draws. An object's Draw hands its turned transform
 * and its value to the type, which picks a technique, sets the parameters and ends in DrawQuad.
 * Texture indices are held from Load until Unload or the destructor, with -1 for none.
 */
#include "engine/graphics/effectquad.h"

#include "engine/graphics/device/device.h"
#include "engine/graphics/device/effect.h"
#include "engine/graphics/device/poweroftwo.h"
#include "engine/graphics/effecthandler.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/texturehandler.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"

void SetBarColours(CShaderEffect& effect, const CColor& first, const CColor& second)
{
    const auto vector = [](const CColor& colour) {
        const std::array<float, 4> rgba = colour.GetRGBA();
        return CVector4{rgba[0], rgba[1], rgba[2], rgba[3]};
    };
    effect.SetVector("vFirstColor", vector(first));
    effect.SetVector("vSecondColor", vector(second));
}

CEffectQuadType::~CEffectQuadType()
{
    ReleaseTexture(m_textureIndex1);
}

void CEffectQuadType::ReleaseTexture(int32_t& index)
{
    // Resetting the index to -1 makes a second call do nothing, as when the destructor follows
    // Unload, so a texture is not given back twice.
    if (index >= 0)
        m_graphics.GetTextureHandler().Release(index);
    index = -1;
}

void CEffectQuadType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_TEXTUREFILE1:
        reader.ReadString(m_textureFile1);
        break;
    case KEYWORD_SIZE:
        reader.ReadPoint(m_size);
        break;
    case KEYWORD_EFFECTFILE:
        reader.ReadString(m_effectFile);
        break;
    case KEYWORD_HORIZONTAL:
        reader.ReadBool(m_horizontal);
        break;
    case KEYWORD_ALLWAYSTRANSPARENT:
        reader.ReadBool(m_alwaysTransparent);
        break;
    default:
        CObjectType::HandleToken(reader, keyId);
        break;
    }
}

void CEffectQuadType::Unload(CGraphics&)
{
    ReleaseTexture(m_textureIndex1);
}

CShaderEffect* CEffectQuadType::GetOwnEffect() const
{
    // Looked up by index at every draw, so a reloaded effect is picked up without loading the type
    // again.
    return m_graphics.GetEffectHandler().GetEffectByIndex(m_effectIndex);
}

void CEffectQuadType::LoadEffectAndTexture(CGraphics& graphics)
{
    // The file path serves as the name too, so types with the same effect file share one effect.
    // What one type sets is still there when another draws, which is why the Draw methods choose
    // the technique and set their values every time.
    m_effectIndex = graphics.GetEffectHandler().GetEffect(m_effectFile, m_effectFile, graphics.GetDevice());
    // Back to the full texture on every load; CProgressBarType::Load narrows these afterwards,
    // once it knows the size of its fill.
    m_uMax = 1.0f;
    m_vMax = 1.0f;
    if (!m_textureFile1.empty())
        m_textureIndex1 = graphics.GetTextureHandler().GetTexture(m_textureFile1, true);
}

void CEffectQuadType::BuildQuad()
{
    const float w = static_cast<float>(m_size.x);
    const float h = static_cast<float>(m_size.y);
    // The corners run in strip order, so two triangles cover the rectangle. When not horizontal, u
    // and v swap axes: corner (0, h) gets (m_uMax, 0) and corner (w, 0) gets (0, m_vMax).
    m_vertices = {{{0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
                   {0.0f, h, 0.0f, m_horizontal ? 0.0f : m_uMax, m_horizontal ? m_vMax : 0.0f},
                   {w, 0.0f, 0.0f, m_horizontal ? m_uMax : 0.0f, m_horizontal ? 0.0f : m_vMax},
                   {w, h, 0.0f, m_uMax, m_vMax}}};
}

void CEffectQuadType::DrawQuad(CGraphics& graphics, CDevice& device, CShaderEffect& effect, const CMatrix4& transform)
{
    const auto [width, height] = graphics.GetResolution();
    // The projection spans the whole resolution, so one unit of the transformed quad is one pixel.
    effect.SetMatrix("WorldViewProjectionMatrix",
                     transform * MatrixOrthoRH(static_cast<float>(width), static_cast<float>(height), 0.0f, 1.0f));
    uint32_t passes = 0;
    effect.Begin(&passes, 0);
    // Pass 0 alone is run, whatever count Begin stores in `passes`.
    effect.BeginPass(0);
    effect.CommitChanges();
    device.SetFVF(SPRITE_VERTEX_FVF);
    device.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, m_vertices.data(), SPRITE_VERTEX_STRIDE);
    effect.CommitChanges();
    effect.EndPass();
    effect.End();
}

bool CEffectQuadType::HitTest(uint16_t x, uint16_t y, int16_t originX, int16_t originY, float) const
{
    // With origin 10 and width 100, x from 11 to 109 hits, while 10 and 110 miss. The sums are
    // done in int, so they do not wrap at 16 bits.
    return originX < x && x < originX + m_size.x && originY < y && y < originY + m_size.y;
}

// Objects ------------------------------------------------------------------------

CEffectQuadSprite::CEffectQuadSprite(uint32_t packedScreenSize, CEffectQuadType& type)
    : CSprite(packedScreenSize), m_quadType(type)
{
    m_type = &type;
}

SObjectSize CEffectQuadSprite::GetSize() const
{
    const CPoint size = m_quadType.GetQuadSize();
    return {static_cast<int16_t>(size.x), static_cast<int16_t>(size.y)};
}

CMatrix4 CEffectQuadSprite::TurnedTransform(const CMatrix4& world) const
{
    CMatrix4 turned = world;
    turned.RotateAboutZ(m_rotation);
    return turned;
}

float CEffectQuadSprite::HitTest(float x, float y, const CMatrix4&, const CVector3&, CVector3*, bool)
{
    const CPoint position = GetPosition();
    const float px = static_cast<float>(position.x);
    const float bottom = static_cast<float>(position.y + m_quadType.GetQuadSize().y);
    // The pivot is the corner (position.x, position.y + height), not the centre. The point is
    // taken relative to it, turned and moved back, so the type can test it against an unturned
    // rectangle.
    const CVector3 turned = RotatePoint(x - px, y - bottom, 0.0f, m_rotation);
    const auto pointX = static_cast<int16_t>(px + turned.x);
    const auto pointY = static_cast<int16_t>(bottom + turned.y);
    if (!m_quadType.HitTest(static_cast<uint16_t>(pointX), static_cast<uint16_t>(pointY),
                            static_cast<int16_t>(position.x), static_cast<int16_t>(position.y), 1.0f))
        return 0.0f;
    // Built from the unturned point; CEffectQuadType::IsTransparentAt ignores it and answers from
    // its flag alone.
    const CPoint relative{static_cast<int32_t>(x) - position.x, static_cast<int32_t>(y) - position.y};
    return m_quadType.IsTransparentAt(relative, GetFrame()) ? 0.0f : 1.0f;
}

// The scrolling sprite ----------------------------------------------------------------

void CScrollingSpriteType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId != KEYWORD_STEP) {
        CEffectQuadType::HandleToken(reader, keyId);
        return;
    }
    reader.ReadInt(m_step);
    // Keeps zero out of the modulo in SetFrame and the division in Draw; a script value of 0 or -3
    // becomes 1.
    m_step = std::max(m_step, 1);
}

void CScrollingSpriteType::Load(CGraphics& graphics)
{
    LoadEffectAndTexture(graphics);
    BuildQuad();
}

std::unique_ptr<CGraphicalObject> CScrollingSpriteType::CreateObject(uint32_t packedScreenSize)
{
    return std::make_unique<CScrollingSprite>(packedScreenSize, *this);
}

void CScrollingSpriteType::Draw(CGraphics& graphics, CDevice& device, const CMatrix4& transform, uint16_t frame)
{
    CShaderEffect* effect = GetOwnEffect();
    if (effect == nullptr)
        return;
    if (m_textureIndex1 < 0) {
        effect->SetTechnique("tec0");
    } else {
        effect->SetTechnique("ScrollTech");
        effect->SetTexture("tex0", graphics.GetTextureByIndex(m_textureIndex1));
    }
    // With step 4 and m_uMax 1, frame 0 gives -0.25, frame 1 gives 0 and frame 3 gives 0.5.
    effect->SetFloat("CurrentState",
                     (static_cast<float>(frame) - 1.0f) / static_cast<float>(m_step) * m_uMax);
    DrawQuad(graphics, device, *effect, transform);
}

CScrollingSprite::CScrollingSprite(uint32_t packedScreenSize, CScrollingSpriteType& type)
    : CEffectQuadSprite(packedScreenSize, type), m_scrollingType(type)
{
}

void CScrollingSprite::Draw(CGraphics& graphics, CDevice& device, const CMatrix4& world, float, int16_t,
                            CBaseTexture*)
{
    m_scrollingType.Draw(graphics, device, TurnedTransform(world), m_position);
}

void CScrollingSprite::SetFrame(int16_t frame)
{
    // The cast turns a negative frame into a large positive one before the modulo, so the
    // remainder is never negative: with step 10, frame 23 gives 3, and frame -1, read as 65535,
    // gives 5.
    m_position = static_cast<uint16_t>(static_cast<uint16_t>(frame) % m_scrollingType.GetStep());
}

// The progress bar --------------------------------------------------------------------------

CProgressBarType::~CProgressBarType()
{
    // The base destructor gives back the first texture, so just the second is left to do here.
    ReleaseTexture(m_textureIndex2);
}

void CProgressBarType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_TEXTUREFILE2:
        reader.ReadString(m_textureFile2);
        break;
    case KEYWORD_COLOR:
        m_colour.ReadBlock(reader);
        break;
    case KEYWORD_COLORTWO:
        m_colourTwo.ReadBlock(reader);
        break;
    default:
        CEffectQuadType::HandleToken(reader, keyId);
        break;
    }
}

void CProgressBarType::Load(CGraphics& graphics)
{
    LoadEffectAndTexture(graphics);
    if (!m_textureFile2.empty()) {
        CTextureHandler& textures = graphics.GetTextureHandler();
        m_textureIndex2 = textures.GetTexture(m_textureFile2, true);
        // The fill's extent inside its power-of-two texture.
        const auto [width, height] = textures.GetSizeByName(m_textureFile2);
        if (width > 0 && height > 0) {
            // A fill 100 wide in a texture 128 wide gives 100 / 128 = 0.78125, so the quad ends
            // where the picture does. If no size is found, both extents stay 1.
            m_uMax = static_cast<float>(width) / static_cast<float>(NextPowerOfTwo(static_cast<uint32_t>(width)));
            m_vMax = static_cast<float>(height) / static_cast<float>(NextPowerOfTwo(static_cast<uint32_t>(height)));
        }
    }
    // Comes last because the vertices take in m_uMax and m_vMax.
    BuildQuad();
}

void CProgressBarType::Unload(CGraphics& graphics)
{
    CEffectQuadType::Unload(graphics);
    ReleaseTexture(m_textureIndex2);
}

std::unique_ptr<CGraphicalObject> CProgressBarType::CreateObject(uint32_t packedScreenSize)
{
    return std::make_unique<CProgressBar>(packedScreenSize, *this);
}

void CProgressBarType::Draw(CGraphics& graphics, CDevice& device, const CMatrix4& transform, uint16_t progress,
                            const CColor& first, const CColor& second)
{
    CShaderEffect* effect = GetOwnEffect();
    if (effect == nullptr)
        return;
    if (m_textureIndex1 < 0 || m_textureIndex2 < 0) {
        effect->SetTechnique("tec0");
    } else {
        effect->SetTechnique("ColorProgress");
        effect->SetTexture("tex0", graphics.GetTextureByIndex(m_textureIndex1));
        effect->SetTexture("tex1", graphics.GetTextureByIndex(m_textureIndex2));
    }
    SetBarColours(*effect, first, second);
    // Progress 50 with m_uMax 0.78125 gives 0.390625: half of the picture, not half of the padded
    // texture.
    effect->SetFloat("CurrentState", static_cast<float>(progress) / 100.0f * m_uMax);
    DrawQuad(graphics, device, *effect, transform);
}

// The colours are copied from the type at creation, so each bar draws with its own pair. The type
// itself is held by reference and must outlive the bar.
CProgressBar::CProgressBar(uint32_t packedScreenSize, CProgressBarType& type)
    : CEffectQuadSprite(packedScreenSize, type),
      m_barType(type),
      m_first(type.GetFirstColour()),
      m_second(type.GetSecondColour())
{
}

void CProgressBar::Draw(CGraphics& graphics, CDevice& device, const CMatrix4& world, float, int16_t, CBaseTexture*)
{
    m_barType.Draw(graphics, device, TurnedTransform(world), m_progress, m_first, m_second);
}
