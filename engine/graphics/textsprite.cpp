/*
 * Renders a text over a background into a texture and draws it as a quad. RenderText is the
 * centre: the text setters, Show, a device reset and a Draw without a texture lead to it. While
 * the sprite is hidden it just stores the values; while shown it fetches the background, lets the
 * font render and ends in BuildVertices, which turns texture size, crops and rotation into the
 * quad. The background is held by name in the texture handler and has to be given back under that
 * same name.
 */
#include "engine/graphics/textsprite.h"

#include "engine/graphics/device/device.h"
#include "engine/graphics/device/effect.h"
#include "engine/graphics/device/poweroftwo.h"
#include "engine/graphics/effecthandler.h"
#include "engine/graphics/font.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/textspritetype.h"
#include "engine/graphics/texturehandler.h"

#include <algorithm>
#include <cstring>

CTextSprite::CTextSprite(uint32_t packedScreenSize, CTextSpriteType& type)
    : CSprite(packedScreenSize), m_textType(type), m_backgroundName(type.GetTextureFile()),
      m_graphics(&type.GetGraphics()), m_technique(&GetButtonStateTechnique(1))
{
    m_type = &type;
    CGraphics& graphics = *m_graphics;
    graphics.AddDeviceListener(this);
    CEffectHandler& effects = graphics.GetEffectHandler();
    CShaderEffect* effect = effects.GetEffectByIndex(static_cast<uint32_t>(type.GetEffectIndex()));
    // When the type's index yields no effect, the shared button effect is fetched instead. If that
    // fails too, the parameters stay null and Draw skips the effect setup.
    if (effect == nullptr)
        effect = effects.GetEffectByIndex(effects.GetEffect(BUTTON_EFFECT_FILE, BUTTON_EFFECT_NAME, graphics.GetDevice()));
    SetEffect(effect);
    if (effect != nullptr) {
        m_tex0 = effect->GetParameterByName("tex0");
        m_worldViewProjection = effect->GetParameterByName("WorldViewProjectionMatrix");
    }
    // The resolution is read once, here; Draw uses this projection for the sprite's whole life.
    const auto [width, height] = graphics.GetResolution();
    m_projection = MatrixOrthoRH(static_cast<float>(width), static_cast<float>(height), 0.0f, 1.0f);
}

CTextSprite::~CTextSprite()
{
    // The graphics object must outlive the sprite: it is needed here to end the device callbacks
    // and again in ReleaseBackground.
    m_graphics->RemoveDeviceListener(this);
    m_texture.reset();
    m_quad.Release();
    ReleaseBackground();
}

const std::string& CTextSprite::GetResourceName() const
{
    return m_textType.GetClickSound();
}

void CTextSprite::Refresh()
{
    // SetFrame just stores the state, so the technique changes when this runs. The pointer refers
    // to the returned string, which has to stay alive.
    m_technique = &GetButtonStateTechnique(m_state);
}

void CTextSprite::ReleaseBackground()
{
    // Has to run before m_backgroundName changes, as the reference is given back by name. The flag
    // makes a second call harmless, for instance Hide followed by the destructor.
    if (m_backgroundHeld)
        m_graphics->GetTextureHandler().ReleaseByName(m_backgroundName);
    m_backgroundHeld = false;
    m_background.reset();
}

void CTextSprite::RenderText(CGraphics& graphics, const std::string& text, const std::string& font,
                             const std::string& background, int32_t width, int32_t height, int32_t marginX,
                             int32_t marginY, int32_t alignment, bool fixedSize)
{
    m_needsRender = true;
    const std::string& backgroundName = background.empty() ? m_textType.GetTextureFile() : background;
    // Should be the graphics object of the type, because the destructor removes the listener from
    // whichever one is stored here.
    m_graphics = &graphics;
    m_text = text;
    m_fontName = font;
    m_alignment = alignment;
    m_fixedSize = fixedSize;
    if (!m_shown) {
        // Rendered when shown.
        m_width = static_cast<uint16_t>(width);
        m_height = static_cast<uint16_t>(height);
        m_marginX = marginX;
        m_marginY = marginY;
        m_frames = static_cast<int32_t>(m_textType.GetFrameCount());
        ReleaseBackground();
        m_backgroundName = backgroundName;
        return;
    }

    bool backgroundChanged = false;
    if (backgroundName != m_backgroundName || m_background == nullptr) {
        // Copied because RenderStoredText passes m_backgroundName itself, the string assigned
        // below.
        const std::string name = backgroundName;
        ReleaseBackground();
        m_backgroundName = name;
        if (!name.empty()) {
            CTextureHandler& textures = graphics.GetTextureHandler();
            const int32_t index = textures.GetTexture(name, true);
            // A negative index means nothing was acquired, so nothing may be given back later.
            m_backgroundHeld = index >= 0;
            m_background = textures.GetTextureByIndex(index);
            std::tie(m_backgroundWidth, m_backgroundHeight) = textures.GetSize(index);
        } else {
            // Without an image the box of the last call stands in for it.
            m_backgroundWidth = m_width;
            m_backgroundHeight = m_height;
        }
        backgroundChanged = true;
    }
    // Stored after the branch above, which still reads the previous box. These fields belong to
    // this class and hide those of the same name in CTextElement that SetOwnSize writes.
    m_width = static_cast<uint16_t>(width);
    m_height = static_cast<uint16_t>(height);
    m_marginX = marginX;
    m_marginY = marginY;
    m_frames = static_cast<int32_t>(m_textType.GetFrameCount());

    // If the name is not that of a font, the texture stays as it is and just the quad is rebuilt;
    // Draw tries again while there is no texture.
    if (CFont* fontType = dynamic_cast<CFont*>(graphics.FindObjectType(font))) {
        CTextTextureRequest request;
        request.texture = m_texture;
        request.textSize = {m_backgroundWidth, m_backgroundHeight};
        request.background = m_background;
        request.margins = {marginX, marginY};
        request.alignment = alignment;
        if (m_frames <= 1) {
            // A zero side is filled from the background less its margin: a 120 x 40 image with
            // margins (10, 5) gives 110 x 35. Just the local values change, so the stored zeros
            // are worked out again at the next render.
            if (fixedSize && (width == 0 || height == 0) && !m_backgroundName.empty()) {
                if (height == 0)
                    height = m_backgroundHeight - marginY;
                if (width == 0)
                    width = m_backgroundWidth - marginX;
            }
            request.text = text;
            // The full text stands in the request unless the box is fixed and has a height to cut
            // to.
            if (fixedSize && height != 0)
                fontType->TruncateToFit(text, request.text, width, height, marginX, marginY);
            request.width = width;
            request.height = height;
            request.fixedSize = fixedSize;
            request.framed = !fixedSize;
            m_texture = fontType->RenderToTexture(request);
            // textSize went in as the background's size; after the render it is read back as the
            // used part of the texture.
            m_textureWidth = request.textSize[0];
            m_textureHeight = request.textSize[1];
            m_texturePow2Width = request.textureSize[0];
            m_texturePow2Height = request.textureSize[1];
            // The matrix depends on the height: on a 600-pixel screen, y = 5 gives 295 while the
            // height is 0 and 275 once it is 20.
            if (backgroundChanged)
                SetPosition(CPoint{static_cast<int32_t>(m_screenX), static_cast<int32_t>(m_screenY)});
        } else {
            // A frame is a quarter of the background's width, whatever the frame count. A 400 x 30
            // image with 4 frames gives frames of 100, a strip of 400 x 30 and a texture of 512 x
            // 32.
            const int32_t frameWidth = static_cast<int32_t>(static_cast<float>(m_backgroundWidth) * 0.25f);
            request.text = text;
            request.width = frameWidth;
            request.height = m_backgroundHeight;
            request.fixedSize = true;
            request.frameCount = m_frames;
            request.framed = false;
            m_texture = fontType->RenderToTexture(request);
            m_textureWidth = frameWidth * m_frames;
            m_textureHeight = m_backgroundHeight;
            // The clamp to 0 keeps a negative size from turning into a huge unsigned one.
            m_texturePow2Width = static_cast<int32_t>(NextPowerOfTwo(static_cast<uint32_t>(std::max(m_textureWidth, 0))));
            m_texturePow2Height =
                static_cast<int32_t>(NextPowerOfTwo(static_cast<uint32_t>(std::max(m_textureHeight, 0))));
            // Placed again, now that the frame's height is known.
            if (backgroundChanged)
                SetPosition(CPoint{static_cast<int32_t>(m_screenX), static_cast<int32_t>(m_screenY)});
        }
    }
    BuildVertices();
}

void CTextSprite::RenderStoredText()
{
    RenderText(*m_graphics, m_text, m_fontName, m_backgroundName, m_width, m_height, m_marginX, m_marginY,
               m_alignment, m_fixedSize);
}

void CTextSprite::SetFormattedText(CGraphics& graphics, const std::string& text, const std::string& font,
                                   int32_t alignment)
{
    // A fixed size with a stored box of 0 makes RenderText take the box from the background.
    RenderText(graphics, text, font, m_backgroundName, m_width, m_height, m_marginX, m_marginY, alignment, true);
}

void CTextSprite::SetTextAndFont(const std::string& text, const std::string& font, const std::string& background,
                                 int32_t width, int32_t height, int32_t marginX, int32_t marginY, int32_t alignment,
                                 bool fixedSize)
{
    // The box is stored ahead of the call on purpose of order: without a background image
    // RenderText takes the stored box as background size, so here it is the new box and not that
    // of the call before.
    m_text = text;
    m_fontName = font;
    m_width = static_cast<uint16_t>(width);
    m_height = static_cast<uint16_t>(height);
    m_marginX = marginX;
    m_marginY = marginY;
    RenderText(*m_graphics, text, font, background, width, height, marginX, marginY, alignment, fixedSize);
}

void CTextSprite::BuildVertices()
{
    const float W = static_cast<float>(m_textureWidth);
    const float H = static_cast<float>(m_textureHeight);
    const int32_t frames = m_frames < 2 ? 1 : m_frames;
    const float N = static_cast<float>(frames);
    const float PW = static_cast<float>(m_texturePow2Width);
    const float PH = static_cast<float>(m_texturePow2Height);
    // Both are 0 until a first render, and the divisions below need them positive. The earlier
    // vertices stay in place.
    if (PW <= 0.0f || PH <= 0.0f)
        return;
    const float cropLeft = static_cast<float>(m_cropLeft);
    const float cropRight = static_cast<float>(m_cropRight);
    const float cropTop = static_cast<float>(m_cropTop);
    const float cropBottom = static_cast<float>(m_cropBottom);

    const float uL = cropLeft / PW;
    // For a 400 x 30 strip of 4 frames in a 512 x 32 texture without crops, a frame spans 400 /
    // 512 / 4 = 0.1953 in u and v ends at 30 / 32 = 0.9375; the quad runs from -0.5 to 99.5 and
    // from -0.5 to 29.5.
    m_frameWidthU = ((W - cropRight) / PW - uL) / N;
    const float uR = uL + m_frameWidthU;
    const float vT = cropTop / PH;
    const float vB = (H - cropBottom) / PH;
    const int32_t frameWidth = m_textureWidth / frames;
    if (H - cropTop <= 0.0f || static_cast<float>(frameWidth) - cropRight <= 0.0f || frameWidth <= m_cropLeft)
        return;

    // A pixel for each texel: the quad's edges lie half a pixel off the
    // pixel centres, as a sprite's do. A quad a pixel shorter than its
    // texels would drop a row of them, the lowest line's underscores and
    // the feet of its descenders among them.
    const float left = cropLeft - 0.5f;
    const float bottom = cropBottom - 0.5f;
    const float right = static_cast<float>(frameWidth) - cropRight - 0.5f;
    const float top = H - cropTop - 0.5f;
    const auto corner = [&](float x, float y, float u, float v) {
        const CVector3 turned = RotatePoint(x, y, 1.0f, m_rotation);
        return SSpriteVertex{turned.x, turned.y, turned.z, u, v};
    };
    m_vertices = {corner(left, bottom, uL, vB), corner(left, top, uL, vT), corner(right, bottom, uR, vB),
                  corner(right, top, uR, vT)};

    // Created on first use, and again after a lost device or a failed lock released it.
    if (m_quad.GetVertexCount() == 0)
        m_quad.CreateVertexBuffer(m_graphics->GetDevice(), 4, SPRITE_VERTEX_STRIDE, SPRITE_VERTEX_FVF, false, false);
    void* memory = m_quad.LockVertices();
    if (memory == nullptr) {
        m_quad.Release();
        return;
    }
    std::memcpy(memory, m_vertices.data(), sizeof(m_vertices));
    m_quad.UnlockVertices();
}

void CTextSprite::Draw(CGraphics& graphics, CDevice& device, const CMatrix4& world, float, int16_t, CBaseTexture*)
{
    // Catches a text set before its font was available. This late render uses alignment 0 and a
    // fixed size.
    if (m_texture == nullptr && dynamic_cast<CFont*>(graphics.FindObjectType(m_fontName)) != nullptr)
        SetFormattedText(graphics, m_text, m_fontName, 0);
    Update();
    if (m_texture == nullptr) {
        // The box stands in for the texture size, so GetSize has an answer although nothing is
        // drawn.
        m_textureWidth = m_width;
        m_textureHeight = m_height;
        BuildVertices();
        return;
    }
    CShaderEffect* effect = GetEffect();
    if (effect != nullptr) {
        // No view matrix is needed: the world translation is already in the centred units the
        // projection expects.
        effect->SetMatrix(m_worldViewProjection, world * m_projection);
        effect->SetTexture(m_tex0, m_texture);
        effect->SetFloat("vXOffset", static_cast<float>(m_frame) * m_frameWidthU);
        effect->SetVector("Color", CVector4{1.0f, 1.0f, 1.0f, 1.0f});
        effect->CommitChanges();
    }
    // The text texture is a power of two larger than its box: wrapping
    // would blend the last row (a descender touching the box's foot) into
    // the first, a stray dot above the letter.
    const uint32_t addressU = device.GetSamplerState(0, D3DSAMP_ADDRESSU);
    const uint32_t addressV = device.GetSamplerState(0, D3DSAMP_ADDRESSV);
    device.SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device.SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    m_quad.Draw(device);
    // Sampler states belong to the device and outlast this draw, so later users of stage 0 get
    // their own modes back.
    device.SetSamplerState(0, D3DSAMP_ADDRESSU, addressU);
    device.SetSamplerState(0, D3DSAMP_ADDRESSV, addressV);
}

void CTextSprite::Show()
{
    const bool wasShown = m_shown;
    // Must be set before the render, since RenderText just stores its values for a hidden sprite.
    m_shown = true;
    if (m_needsRender && !wasShown)
        RenderStoredText();
}

void CTextSprite::Hide()
{
    m_shown = false;
    // The name is kept, so the next render can fetch the background again.
    ReleaseBackground();
    if (m_texture != nullptr) {
        m_needsRender = true;
        m_texture.reset();
    }
}

float CTextSprite::HitTest(float x, float y, const CMatrix4&, const CVector3&, CVector3*, bool)
{
    // The corner is the upper-left one; adding the height moves the origin to the lower-left,
    // about which the quad was turned. As y grows downward here, the same angle turns the point
    // back. Unturned, with the corner at (100, 50) and height 20, the point (110, 60) becomes (10,
    // -10), which is inside. Edges are outside, and truncation makes an offset of 0.9 count as 0.
    const CVector2 corner = GetDrawnScreenPosition();
    const CVector3 turned =
        RotatePoint(x - corner.x, y - (corner.y + static_cast<float>(m_textureHeight)), 0.0f, m_rotation);
    const auto ox = static_cast<int16_t>(turned.x);
    const auto oy = static_cast<int16_t>(turned.y);
    const int32_t frameWidth = m_textureWidth / static_cast<int32_t>(m_textType.GetFrameCount());
    return 0 < ox && ox < frameWidth && -m_textureHeight < oy && oy < 0 ? 1.0f : 0.0f;
}

void CTextSprite::SetRotationZ(float angle)
{
    // HitTest uses the new angle at once, the quad from the next BuildVertices on.
    m_rotation = angle;
}

SObjectSize CTextSprite::GetSize() const
{
    // The type's frame count must not be 0, as it divides here and in HitTest. A strip 400 wide
    // with 4 frames answers 100.
    return {static_cast<int16_t>(m_textureWidth / static_cast<int32_t>(m_textType.GetFrameCount())),
            static_cast<int16_t>(m_textureHeight)};
}

void CTextSprite::SetCornerSize(int16_t right, int16_t bottom)
{
    // The crops must not be negative: -1 would become 65535 and leave nothing of the frame to
    // build.
    m_cropRight = static_cast<uint16_t>(right);
    m_cropBottom = static_cast<uint16_t>(bottom);
    BuildVertices();
}

void CTextSprite::SetCornerSize2(int16_t left, int16_t top)
{
    m_cropLeft = static_cast<uint16_t>(left);
    m_cropTop = static_cast<uint16_t>(top);
    BuildVertices();
}

void CTextSprite::SetSize(uint32_t packedSize)
{
    m_packedSize = packedSize;
    BuildVertices();
}

void CTextSprite::OnLostDevice()
{
    // The flag is set just when there was a texture to lose, so a reset does not render sprites
    // that had none.
    if (m_texture != nullptr) {
        m_texture.reset();
        m_textureLost = true;
    }
    m_quad.Release();
}

void CTextSprite::OnResetDevice()
{
    if (!m_textureLost)
        return;
    m_textureLost = false;
    RenderStoredText();
    // RenderText returns early for a hidden sprite, so the quad is built here in its own right.
    BuildVertices();
}
