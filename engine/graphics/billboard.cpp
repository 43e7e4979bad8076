/*
 * Draws textured squares that face the camera, tests screen points against their texels and adds a
 * text label to them. Load builds one quad whose u range covers a single frame; the type's Draw
 * picks the frame by handing the effect a shift in u, and its HitTest builds the same facing
 * matrix to project two corners. An object holds the per-billboard state, advances its idle timer
 * in its own Draw and passes tag, selected value and rotation to the type. The camera comes from
 * the graphics' current viewport, so without a viewport no square is drawn and no point hits.
 */
#include "engine/graphics/billboard.h"

#include "engine/graphics/camera.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/device/effect.h"
#include "engine/graphics/device/poweroftwo.h"
#include "engine/graphics/effecthandler.h"
#include "engine/graphics/font.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/spritetype.h"
#include "engine/graphics/texturehandler.h"
#include "engine/graphics/viewport.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Three position floats from byte 0 and two texture floats from byte 12, 20 bytes in all. This has
// to agree with the vertices Load copies into the buffer.
constexpr std::array<SVertexElement, 3> BILLBOARD_DECLARATION = {{
    {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END,
}};
constexpr float HALF_PI = 1.5707964f;
// Idle times, in the units of the draw's time.
constexpr float REST_TIME = 15000.0f;
constexpr float SHOW_TIME = 1000.0f;
constexpr float EXTRA_REST = 10000.0f;
constexpr int32_t LABEL_WRAP = 320;

const CCamera* FindSceneCamera(const CGraphics& graphics)
{
    const CViewport* viewport = graphics.GetCurrentViewport();
    return viewport != nullptr ? &viewport->GetCamera() : nullptr;
}
} // namespace

// The type ------------------------------------------------------------------------

CBillboardType::~CBillboardType()
{
    if (m_textureIndex >= 0)
        m_graphics.GetTextureHandler().Release(m_textureIndex);
}

void CBillboardType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_NOOFFRAMES: {
        uint32_t frames = 1;
        ReadFrameCount(reader, frames);
        // The cap keeps a huge unsigned count from turning negative in the signed field:
        // 0x80000000 is stored as 0x7FFFFFFF.
        m_frameCount = static_cast<int32_t>(std::min<uint32_t>(frames, 0x7FFFFFFF));
        break;
    }
    case KEYWORD_FONT:
        reader.ReadString(m_font);
        break;
    case KEYWORD_TEXTUREFILE:
        reader.ReadString(m_textureFile);
        break;
    case KEYWORD_EFFECT:
        reader.ReadString(m_effect);
        break;
    case KEYWORD_EFFECTFILE:
        reader.ReadString(m_effectFile);
        break;
    case KEYWORD_SCALE:
        reader.ReadFloat(m_scale);
        break;
    case KEYWORD_OFFSET:
        reader.ReadFloat(m_offset);
        break;
    case KEYWORD_OFFSET2:
        reader.ReadVector3(m_offset2);
        break;
    case KEYWORD_FONT_SIZE:
        reader.ReadFloat(m_fontSize);
        break;
    default:
        CObjectType::HandleToken(reader, keyId);
        break;
    }
}

void CBillboardType::Load(CGraphics& graphics)
{
    CTextureHandler& textures = graphics.GetTextureHandler();
    // A repeated Load keeps the reference it already holds instead of taking a second one, as
    // Unload gives back just one.
    if (m_textureIndex < 0)
        m_textureIndex = textures.GetTexture(m_textureFile, true);
    CDevice& device = graphics.GetDevice();
    m_effectIndex =
        static_cast<int32_t>(graphics.GetEffectHandler().GetEffect(m_effectFile, m_effect, device));
    device.CreateVertexDeclaration(BILLBOARD_DECLARATION, m_declaration);
    const int32_t width = textures.GetSize(m_textureIndex).first;
    // The share of u one frame takes when the strip fills only part of a power-of-two texture: a
    // strip 192 wide with 3 frames gives 192 / 256 / 3 = 0.25. A width of 0 gives 0.
    m_frameWidthU = width > 0 ? static_cast<float>(width) /
                                    static_cast<float>(NextPowerOfTwo(static_cast<uint32_t>(width))) /
                                    static_cast<float>(m_frameCount)
                              : 0.0f;

    m_quad = std::make_unique<CPrimitivesContainer>(true, PRIMITIVE_TRIANGLE_LIST);
    m_quad->CreateVertexBufferWithDeclaration(m_declaration, device, 4, SPRITE_VERTEX_STRIDE, 0, false, false);
    m_quad->CreateIndexBuffer(device, 6, true);
    const float s = m_scale;
    // Bottom left, top left, bottom right, top right. The scale is half the side, so scale 1 gives
    // a square 2 units wide; v is 1 at the bottom because texture rows run downwards.
    const std::array<SSpriteVertex, 4> vertices = {
        {{-s, -s, 0.0f, 0.0f, 1.0f}, {-s, s, 0.0f, 0.0f, 0.0f}, {s, -s, 0.0f, m_frameWidthU, 1.0f},
         {s, s, 0.0f, m_frameWidthU, 0.0f}}};
    if (void* memory = m_quad->LockVertices()) {
        std::memcpy(memory, vertices.data(), sizeof(vertices));
        m_quad->UnlockVertices();
    }
    // Two triangles sharing the edge from top left to bottom right, both wound the same way so
    // that culling treats them alike.
    constexpr std::array<uint16_t, 6> INDICES = {0, 1, 2, 2, 1, 3};
    if (void* memory = m_quad->LockIndices()) {
        std::memcpy(memory, INDICES.data(), sizeof(INDICES));
        m_quad->UnlockIndices();
    }
    // The cast gives null when the name belongs to another kind of type, and a null font means
    // that no label is drawn.
    m_fontType = m_font.empty() ? nullptr : dynamic_cast<CFont*>(graphics.FindObjectType(m_font));
}

void CBillboardType::Unload(CGraphics& graphics)
{
    if (m_textureIndex >= 0)
        graphics.GetTextureHandler().Release(m_textureIndex);
    m_textureIndex = -1;
    // Draw returns early on a null declaration, so the quad, which stays until the next Load or
    // the destructor, is not drawn after an Unload.
    m_declaration.reset();
}

std::unique_ptr<CGraphicalObject> CBillboardType::CreateObject()
{
    return std::make_unique<CBillboard>(*this, m_graphics);
}

CMatrix4 CBillboardType::FaceCamera(const CMatrix4& view, const CMatrix4& transform)
{
    // The inverse view's first three rows are the camera's axes in world space, so multiplying by
    // the view later cancels its rotation and the square stays parallel to the screen. Of the
    // transform only the position row is taken; its rotation and scale have no effect.
    CMatrix4 facing = MatrixInverse(view).value_or(CMatrix4{});
    for (int column = 0; column < 4; ++column)
        facing.m[3][column] = transform.m[3][column];
    // The last column is set to 0, 0, 0, 1 to keep the matrix affine, whatever the inverse or the
    // copied row left there.
    for (int row = 0; row < 3; ++row)
        facing.m[row][3] = 0.0f;
    facing.m[3][3] = 1.0f;
    return facing;
}

void CBillboardType::Draw(CGraphics& graphics, CDevice& device, const CMatrix4& transform, int32_t selected,
                          int32_t frame, bool flip, float rotation)
{
    CShaderEffect* effect = graphics.GetEffectHandler().GetEffectByIndex(static_cast<uint32_t>(m_effectIndex));
    const CCamera* camera = FindSceneCamera(graphics);
    if (effect == nullptr || camera == nullptr || m_quad == nullptr || m_declaration == nullptr)
        return;
    device.SetVertexDeclaration(m_declaration);
    effect->SetTechnique(selected == 1 ? "selected" : "standard");
    effect->SetTexture("tex0", graphics.GetTextureByIndex(m_textureIndex));
    const CMatrix4& view = camera->GetViewMatrix();
    // Vectors are rows, so the left factor applies first: the square is shifted, then turned
    // around the transform's position. With offset 2 and a quarter turn its centre ends up 2 along
    // the y axis.
    const CMatrix4 turned = MatrixTranslation(m_offset, 0.0f, 0.0f) * MatrixRotationZ(rotation);
    effect->SetMatrix("ViewProjectionMatrix", view * camera->GetProjectionMatrix());
    effect->SetMatrix("WorldMatrix", turned * FaceCamera(view, transform));
    // The quad's own u covers frame 0, so with a frame width of 0.25, frame 2 gives a shift of
    // 0.5.
    effect->SetFloat("vXOffset", m_frameWidthU * static_cast<float>(std::max(frame, 0)));
    effect->SetFloat("vFlip", flip ? -1.0f : 1.0f);
    uint32_t passes = 0;
    effect->Begin(&passes, 0);
    for (uint32_t pass = 0; pass < passes; ++pass) {
        effect->BeginPass(pass);
        m_quad->Draw(device);
        effect->EndPass();
    }
    effect->End();
}

// Projects two opposite corners to pixels, then converts the point's place between them into a
// texel of the strip and looks at its alpha.
bool CBillboardType::HitTest(float x, float y, const CMatrix4& transform, int32_t frame) const
{
    const CCamera* camera = FindSceneCamera(m_graphics);
    if (camera == nullptr)
        return false;
    const CMatrix4 clip =
        FaceCamera(camera->GetViewMatrix(), transform) * camera->GetViewMatrix() * camera->GetProjectionMatrix();
    const auto [textureWidth, textureHeight] = m_graphics.GetTextureHandler().GetSize(m_textureIndex);
    if (textureWidth <= 0 || textureHeight <= 0)
        return false;
    const float frameWidth = static_cast<float>(textureWidth / m_frameCount);
    const float frameHeight = static_cast<float>(textureHeight);
    const float halfWidth = m_scale * frameWidth / frameHeight;
    const float halfHeight = m_scale;
    const CVector4 low = Vec3Transform(CVector3{-halfWidth, -halfHeight, 0.0f}, clip);
    const CVector4 high = Vec3Transform(CVector3{halfWidth, halfHeight, 0.0f}, clip);
    // Both w values are divisors in the perspective divide below.
    if (low.w == 0.0f || high.w == 0.0f)
        return false;
    const auto [screenWidth, screenHeight] = m_graphics.GetResolution();
    const float SW = static_cast<float>(screenWidth);
    const float SH = static_cast<float>(screenHeight);
    // Maps -1 to 1 onto the screen: at 800 by 600, an x of 0.5 becomes 600 and a y of 0.5 becomes
    // 150, y being turned over because pixel rows count downwards.
    const float left = (low.x / low.w + 1.0f) * SW / 2.0f;
    const float right = (high.x / high.w + 1.0f) * SW / 2.0f;
    const float bottom = (1.0f - low.y / low.w) * SH / 2.0f;
    const float top = (1.0f - high.y / high.w) * SH / 2.0f;
    // Passing this test also proves that the two spans divided by below are above zero. A square
    // behind the camera fails it, since its negative w swaps left and right.
    if (!(left < x && x < right && top < y && y < bottom))
        return false;
    // Frames count from 1 here: with frames 64 wide, the middle of frame 2 is texel 32 + 64 = 96.
    const auto texelX = static_cast<int16_t>((x - left) / (right - left) * frameWidth +
                                             frameWidth * static_cast<float>(frame - 1));
    const auto texelY = static_cast<int16_t>((y - top) / (bottom - top) * frameHeight);
    return !IsTransparentAt(texelX, texelY);
}

bool CBillboardType::IsTransparentAt(int32_t x, int32_t y) const
{
    const std::shared_ptr<CBaseTexture> texture = m_graphics.GetTextureByIndex(m_textureIndex);
    // Negative values are caught before the casts, which would turn them into huge unsigned ones.
    if (texture == nullptr || x < 0 || y < 0)
        return true;
    return IsTexelTransparent(*texture, static_cast<uint32_t>(x), static_cast<uint32_t>(y));
}

// The object ------------------------------------------------------------------------

CBillboard::CBillboard(CBillboardType& type, CGraphics& graphics) : m_billboardType(type), m_graphics(graphics)
{
    // The object refers to its type by reference and by pointer and draws through it, so the type
    // must outlive it.
    m_type = &type;
    // Graphical variety only: the address is seed enough.
    m_random.Seed(static_cast<int32_t>(reinterpret_cast<uintptr_t>(this)));
    SetTag(0);
}

void CBillboard::Idle(float time)
{
    const int32_t frames = static_cast<int32_t>(m_billboardType.GetFrameCount());
    if (frames <= 2)
        return;
    if (m_idleFrame == 0 && time - m_idleTime > REST_TIME) {
        m_idleTime = time;
        // Picks from 1 to frames - 1, leaving out rest frame 0: with 5 frames, time 16003 gives
        // 16003 % 4 + 1 = 4.
        m_idleFrame = static_cast<int32_t>(time) % (frames - 1) + 1;
    } else if (m_idleFrame != 0 && time - m_idleTime > SHOW_TIME) {
        m_idleFrame = 0;
        // The stamp is put in the future to lengthen the next rest: a random 0.5 sets it 5000
        // ahead, so the rest lasts 20000.
        m_idleTime = time + EXTRA_REST * m_random.NextFloat();
    }
}

void CBillboard::Draw(CGraphics& graphics, CDevice& device, const CMatrix4& world, float time, int16_t, CBaseTexture*)
{
    Idle(time);
    m_billboardType.Draw(graphics, device, world, m_selected, GetTag(), m_flip, m_rotation);
    const CCamera* camera = FindSceneCamera(graphics);
    device.SetTransform(D3DTS_WORLD, world);
    CFont* font = m_billboardType.GetFont();
    if (font == nullptr || camera == nullptr)
        return;
    const CMatrix4& view = camera->GetViewMatrix();
    // Columns 1 and 0 of the view hold the camera's up and right axes in world space; laying the
    // text along them turns it to the viewer.
    const CVector3 up = Vec3Normalize(CVector3{view.m[0][1], view.m[1][1], view.m[2][1]});
    const CVector3 right = Vec3Normalize(CVector3{view.m[0][0], view.m[1][0], view.m[2][0]});
    // Label offset and font size are in tenths of the scale: at scale 2, an offset of 5 becomes 1.
    const float s = m_billboardType.GetScale() * 0.1f;
    const std::array<float, 3>& offset = m_billboardType.GetLabelOffset();
    const CVector3 position{offset[0] * s, offset[1] * s, offset[2] * s};
    // Both depth states are read first and put back after the text, so later draws find them as
    // they were.
    const uint32_t zEnable = device.GetRenderState(D3DRS_ZENABLE);
    const uint32_t zWrite = device.GetRenderState(D3DRS_ZWRITEENABLE);
    device.SetRenderState(D3DRS_ZENABLE, 0);
    device.SetRenderState(D3DRS_ZWRITEENABLE, 0);
    font->DrawWorldText(m_label, 2, LABEL_WRAP, position, up, right, m_billboardType.GetFontSize() * s, 1.0f);
    device.SetRenderState(D3DRS_ZWRITEENABLE, zWrite);
    device.SetRenderState(D3DRS_ZENABLE, zEnable);
}

float CBillboard::HitTest(float x, float y, const CMatrix4& matrix, const CVector3&, CVector3*, bool)
{
    // The frame the draw shows, counted from 1.
    const CMatrix4& world = GetWorldTransform();
    if (!m_billboardType.HitTest(x, y, world, std::max(GetTag(), 0) + 1))
        return -1.0f;
    const CVector3 centre = Vec3TransformCoord(CVector3{world.m[3][0], world.m[3][1], world.m[3][2]}, matrix);
    // nextafter gives the smallest float above 1, so a centre at depth 0.4 still counts as a hit.
    return std::max(centre.z, std::nextafter(1.0f, 2.0f));
}

bool CBillboard::SetText(const std::string& label)
{
    m_label = label;
    return true;
}

void CBillboard::SetHeading(float angle)
{
    // Heading 0 gives minus a quarter turn, and a quarter turn gives minus a half turn.
    m_rotation = -(angle + HALF_PI);
}
