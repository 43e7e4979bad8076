/*
 * Draws the frames of one texture through a four-vertex quad and answers hit and transparency
 * questions about them. Load looks up the effect, AddRef or Load takes the texture, and an object
 * then pushes its values into the type before Draw. The quad is rebuilt on demand: m_quadScale
 * remembers the scale it was built for, and -1 marks it as out of date, so the next Draw builds it
 * again. The frame is not part of the quad; it reaches the effect as a texture offset.
 * CTileSpriteType keeps this drawing path but supplies its own vertices.
 */
#include "engine/graphics/spritetype.h"

#include "engine/graphics/buttonsprite.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/device/effect.h"
#include "engine/graphics/device/poweroftwo.h"
#include "engine/graphics/effecthandler.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/texturehandler.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"

#include <cstring>

// The names are function-local statics, so the returned reference stays valid after the call.
// States 0 and 1 have no case of their own and get "up".
const std::string& GetButtonStateTechnique(int32_t state)
{
    static const std::string UP = "up";
    static const std::string DOWN = "down";
    static const std::string OVER = "over";
    static const std::string DISABLE = "disable";
    switch (state) {
    case 2:
        return DOWN;
    case 3:
        return OVER;
    case 4:
        return DISABLE;
    default:
        return UP;
    }
}

// Reads one texel by locking the top level for reading. A texture that is not a CTexture, or a
// failed description or lock, gives true, so a sprite is not hit where its pixels cannot be read.
bool IsTexelTransparent(CBaseTexture& baseTexture, uint32_t x, uint32_t y)
{
    auto* texture = dynamic_cast<CTexture*>(&baseTexture);
    if (texture == nullptr)
        return true;
    SSurfaceDesc desc;
    SLockedRect locked;
    if (Failed(texture->GetLevelDesc(0, desc)) || x >= desc.width || y >= desc.height)
        return true;
    // Compressed formats other than DXT3 keep no per-texel alpha that can be
    // read in place: such textures count as opaque.
    if (desc.format != D3DFMT_DXT3 && desc.format != D3DFMT_A8R8G8B8 && desc.format != D3DFMT_X8R8G8B8)
        return false;
    if (Failed(texture->LockRect(0, locked, nullptr, D3DLOCK_READONLY)))
        return true;
    const auto* bits = static_cast<const uint8_t*>(locked.bits);
    uint32_t alpha = 0;
    if (desc.format == D3DFMT_DXT3) {
        // 16 bytes a 4 x 4 block, the 8 alpha bytes first, two texels a byte
        // (the even texel of a pair in the low nibble).
        const uint8_t* block = bits + static_cast<size_t>(y / 4) * static_cast<size_t>(locked.pitch) + (x / 4) * 16;
        // Texel (5, 6) lies in the second block of the second block row, since the pitch of a
        // compressed level spans a row of blocks. Inside the block it is number 2 * 4 + 1 = 9, so
        // its alpha is the high nibble of byte 4.
        const uint32_t texel = (y % 4) * 4 + (x % 4);
        const uint8_t pair = block[texel / 2];
        alpha = texel % 2 == 0 ? pair & 0x0Fu : pair >> 4;
    } else if (desc.format == D3DFMT_A8R8G8B8) {
        // A8R8G8B8 lies in memory as blue, green, red, alpha, which puts the alpha in the fourth
        // byte of the texel.
        alpha = bits[static_cast<size_t>(y) * static_cast<size_t>(locked.pitch) + x * 4 + 3];
    } else {
        alpha = 0xFF;
    }
    texture->UnlockRect(0);
    return alpha == 0;
}

CSpriteType::CSpriteType(CGraphics& graphics) : CSpriteTypeBase("gfx/FX/buttonstate.fx"), m_graphics(graphics)
{
    const auto [width, height] = graphics.GetResolution();
    // The projection works in pixels of the current resolution, so quad positions can be given in
    // pixels as well.
    m_projection = MatrixOrthoRH(static_cast<float>(width), static_cast<float>(height), 0.0f, 1.0f);
}

CSpriteType::~CSpriteType()
{
    if (m_textureIndex >= 0)
        m_graphics.GetTextureHandler().Release(m_textureIndex);
}

void CSpriteType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_TRANSPARENCECHECK:
        reader.ReadBool(m_transparenceCheck);
        // Remembers that the definition file has spoken, even when it said false;
        // SetTransparenceCheck then changes nothing.
        m_transparenceCheckSet = true;
        break;
    case KEYWORD_ALLWAYSTRANSPARENT:
        reader.ReadBool(m_alwaysTransparent);
        break;
    default:
        CSpriteTypeBase::HandleToken(reader, keyId);
        break;
    }
}

void CSpriteType::Load(CGraphics& graphics)
{
    if (m_effectFile.empty())
        m_effectFile = BUTTON_EFFECT_FILE;
    CEffectHandler& effects = graphics.GetEffectHandler();
    m_effect = effects.GetEffectByIndex(effects.GetEffect(m_effectFile, BUTTON_EFFECT_NAME, graphics.GetDevice()));
    // The handles stay null without an effect, and Draw tests m_effect before it uses them.
    if (m_effect != nullptr) {
        m_tex0 = m_effect->GetParameterByName("tex0");
        m_worldViewProjection = m_effect->GetParameterByName("WorldViewProjectionMatrix");
    }
    // For these types AddRef and Release return at once, so the texture has to be taken here and
    // given back in Unload.
    if (m_noRefCount)
        TakeTexture();
}

void CSpriteType::Unload(CGraphics& graphics)
{
    if (m_noRefCount && m_textureIndex >= 0) {
        graphics.GetTextureHandler().Release(m_textureIndex);
        // The destructor releases any index that is not negative, so the index must be cleared
        // together with the release.
        m_textureIndex = -1;
        m_texture.reset();
    }
}

void CSpriteType::TakeTexture()
{
    CTextureHandler& textures = m_graphics.GetTextureHandler();
    m_textureIndex = textures.GetTexture(m_textureFile, true);
    m_texture = textures.GetTextureByIndex(m_textureIndex);
    std::tie(m_textureWidth, m_textureHeight) = textures.GetSize(m_textureIndex);
}

// Clears only the type's own view of the texture; the caller must already have given back the
// slot's reference.
void CSpriteType::ForgetTexture()
{
    m_textureIndex = -1;
    m_texture.reset();
    m_textureWidth = 0;
    m_textureHeight = 0;
}

void CSpriteType::AddRef()
{
    // A type that draws from textures of its own (a masked shield's frame
    // and mask) names none here: there is no slot to hold.
    if (m_noRefCount || m_textureFile.empty())
        return;
    // Every shown object holds one reference on the slot.
    CTextureHandler& textures = m_graphics.GetTextureHandler();
    // GetTexture runs on every call, because each one must be matched by one handler release in
    // Release. The pointer and the size are fetched only for the first object.
    const int32_t index = textures.GetTexture(m_textureFile, true);
    m_textureIndex = index;
    if (m_refCount == 0) {
        m_texture = textures.GetTextureByIndex(index);
        std::tie(m_textureWidth, m_textureHeight) = textures.GetSize(index);
        // The texture may come back with another size than before, so the quad must not be reused
        // even at an unchanged scale.
        m_quadScale = -1.0f;
    }
    ++m_refCount;
}

void CSpriteType::Release()
{
    if (m_noRefCount || m_refCount == 0)
        return;
    m_graphics.GetTextureHandler().Release(m_textureIndex);
    if (--m_refCount == 0)
        ForgetTexture();
}

void CSpriteType::OnDeviceLost()
{
    // The buffer is created unmanaged, and Direct3D 9 cannot reset a device while such resources
    // are alive. OnDeviceReset creates it again.
    ReleaseVertexBuffer();
}

void CSpriteType::OnDeviceReset()
{
    CreateVertexBuffer();
}

bool CSpriteType::HitTest(uint16_t x, uint16_t y, int16_t originX, int16_t originY, float scale) const
{
    // A texture 256 wide with 4 frames at scale 0.5 gives a width of 32, so an origin of 10
    // accepts x from 10 to 41.
    const float width = scale * static_cast<float>(m_textureWidth) / static_cast<float>(m_frameCount);
    const float height = scale * static_cast<float>(m_textureHeight);
    return originX <= x && static_cast<float>(x) < static_cast<float>(originX) + width && originY <= y &&
           static_cast<float>(y) < static_cast<float>(originY) + height;
}

bool CSpriteType::IsTransparentAt(const CPoint& pixel, int16_t frame) const
{
    if (m_alwaysTransparent || m_texture == nullptr)
        return true;
    if (!m_transparenceCheck)
        return false;
    const int32_t frameWidth = m_textureWidth / static_cast<int32_t>(m_frameCount);
    // Outside the frame there is nothing to see.
    if (pixel.x < 0 || pixel.y < 0 || pixel.x >= frameWidth || pixel.y >= m_textureHeight)
        return true;
    // Frames count from 1, and 0 means the first one; numbers outside the range go to the nearest
    // frame. With frames 64 wide, pixel 5 of frame 3 is read at x = 5 + 2 * 64 = 133.
    int32_t f = frame == 0 ? 1 : frame;
    f = std::clamp(f, 1, static_cast<int32_t>(m_frameCount));
    const uint32_t x = static_cast<uint32_t>(pixel.x + (f - 1) * frameWidth);
    const uint32_t y = static_cast<uint32_t>(pixel.y);

    return IsTexelTransparent(*m_texture, x, y);
}

void CSpriteType::SetTransparenceCheck(bool check)
{
    if (!m_transparenceCheckSet)
        m_transparenceCheck = check;
}

std::unique_ptr<CGraphicalObject> CSpriteType::CreateObject(uint32_t packedScreenSize)
{
    return std::make_unique<CButtonSprite>(packedScreenSize, *this);
}

SObjectSize CSpriteType::GetFrameSize() const
{
    return {static_cast<int16_t>(m_textureWidth / static_cast<int32_t>(m_frameCount)),
            static_cast<int16_t>(m_textureHeight)};
}

bool CSpriteType::Contains(const CPoint& point, const CPoint& position, float scale) const
{
    // A negative point wraps in the unsigned conversion: -1 becomes 65535, which lies far to the
    // right of or below an ordinary sprite.
    return HitTest(static_cast<uint16_t>(point.x), static_cast<uint16_t>(point.y), static_cast<int16_t>(position.x),
                   static_cast<int16_t>(position.y), scale);
}

bool CSpriteType::IsTransparentPixel(const CPoint& pixel, int16_t frame) const
{
    return IsTransparentAt(pixel, frame);
}

void CSpriteType::SetRotation(float rotation)
{
    if (rotation == m_rotation)
        return;
    m_rotation = rotation;
    // The rotation is baked into the texture coordinates of the quad, so a new value needs new
    // vertices at once.
    BuildVertices();
}

void CSpriteType::SetCropRightBottom(uint16_t right, uint16_t bottom)
{
    // The crops are only stored here. They reach the vertices when BuildVertices next runs, after
    // a change of rotation or scale.
    m_cropRight = right;
    m_cropBottom = bottom;
}

void CSpriteType::SetCropLeftTop(uint16_t left, uint16_t top)
{
    m_cropLeft = left;
    m_cropTop = top;
}

void CSpriteType::CreateVertexBuffer()
{
    // The new buffer holds no built quad yet, so the scale is marked as out of date and the next
    // Draw fills it.
    m_quadScale = -1.0f;
    m_quad.Release();
    m_quad.SetManaged(false);
    m_quad.CreateVertexBuffer(m_graphics.GetDevice(), 4, SPRITE_VERTEX_STRIDE, SPRITE_VERTEX_FVF, true, false);
    // A quad that cannot be built yet draws nothing.
    m_vertices = {};
    WriteQuad();
}

void CSpriteType::ReleaseVertexBuffer()
{
    m_quad.Release();
}

void CSpriteType::WriteQuad()
{
    void* memory = m_quad.LockVertices();
    // If the lock fails, the buffer keeps its old contents while m_vertices already holds the new
    // ones.
    if (memory == nullptr)
        return;
    std::memcpy(memory, m_vertices.data(), sizeof(m_vertices));
    m_quad.UnlockVertices();
}

void CSpriteType::BuildVertices()
{
    if (m_quad.GetVertexCount() == 0)
        CreateVertexBuffer();
    // If the buffer was just created above, m_quadScale is -1. The height below then comes out
    // negative for an uncropped texture, the method returns early, and Draw builds the quad later
    // with a real scale.
    const int32_t frames = static_cast<int32_t>(m_frameCount);
    const float width = static_cast<float>(m_textureWidth);
    const float height = static_cast<float>(m_textureHeight);
    // Coordinates are fractions of the power-of-two size, not of the image. An uncropped image 200
    // wide in a texture of 256 with 2 frames gives each frame a width of 200 / 256 / 2 = 0.390625.
    const float pw = static_cast<float>(NextPowerOfTwo(static_cast<uint32_t>(m_textureWidth)));
    const float ph = static_cast<float>(NextPowerOfTwo(static_cast<uint32_t>(m_textureHeight)));
    const float s = m_quadScale;

    const float uL = static_cast<float>(m_cropLeft) / pw;
    m_frameWidthU = ((width - static_cast<float>(m_cropRight)) / pw - uL) / static_cast<float>(frames);
    const float uR = uL + m_frameWidthU;
    const float vT = static_cast<float>(m_cropTop) / ph;
    const float vB = (height - static_cast<float>(m_cropBottom)) / ph;

    const int32_t frameWidth = m_textureWidth / frames;
    const float w = s * static_cast<float>(frameWidth - m_cropRight);
    const float h = s * (height - static_cast<float>(m_cropTop));
    // Returning here leaves the vertices and the buffer as they were, so an empty or inverted quad
    // is not written.
    if (h <= 0.0f || w < 0.0f || frameWidth == m_cropLeft)
        return;

    // Direct3D 9 places pixel centres on whole coordinates, so the half-pixel shift lines texels
    // up with pixels.
    const float bottom = static_cast<float>(m_cropBottom) - 0.5f;
    const float left = -0.5f;
    const std::array<float, 8> positions = {left, bottom, left, h - 0.5f, w - 0.5f, bottom, w - 0.5f, h - 0.5f};
    // Texture corners by quarter turn: bottom-left, top-left, bottom-right,
    // top-right.
    std::array<std::array<float, 2>, 4> uv = {{{uL, vB}, {uL, vT}, {uR, vB}, {uR, vT}}};
    // Only the texture coordinates turn; the quad keeps its position and size. At 1.0 the
    // texture's top-left corner lands on the bottom-left vertex. Values other than exactly 1, 2 or
    // 3 leave the picture upright.
    if (m_rotation == 1.0f)
        uv = {{{uL, vT}, {uR, vT}, {uL, vB}, {uR, vB}}};
    else if (m_rotation == 2.0f)
        uv = {{{uR, vT}, {uR, vB}, {uL, vT}, {uL, vB}}};
    else if (m_rotation == 3.0f)
        uv = {{{uR, vB}, {uL, vB}, {uR, vT}, {uL, vT}}};
    for (size_t i = 0; i < 4; ++i)
        m_vertices[i] = {positions[i * 2], positions[i * 2 + 1], 1.0f, uv[i][0], uv[i][1]};
    WriteQuad();
}

void CSpriteType::Draw(CGraphics&, CDevice& device, const CMatrix4& transform, float, int16_t frameNumber,
                       CBaseTexture* textureOverride, int16_t stateIndex)
{
    // This must come before the scale test. CreateVertexBuffer sets m_quadScale to -1, so a buffer
    // first created inside BuildVertices would lose the scale just stored.
    if (m_quad.GetVertexCount() == 0)
        CreateVertexBuffer();
    const float scale = transform.m[3][3];
    if (scale != m_quadScale) {
        m_quadScale = scale;
        BuildVertices();
    }
    // With 4 frames, frame number 5 gives (5 - 1) % 4 = 0, the first frame again. A state index
    // replaces this result: 0 and 1 both select the first frame, 3 the third.
    m_frame = static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(frameNumber)) - 1u) % m_frameCount);
    if (stateIndex == 0)
        m_frame = 0;
    else if (stateIndex > 0)
        m_frame = stateIndex - 1;

    if (m_effect != nullptr) {
        CMatrix4 world = transform;
        // The scale is already in the vertices. Left in the matrix, it would also enter w and
        // divide the positions.
        world.m[3][3] = 1.0f;
        m_effect->SetMatrix(m_worldViewProjection, world * m_projection);
        // An override is borrowed for this draw only: held without ownership.
        m_effect->SetTexture(m_tex0, textureOverride != nullptr
                                         ? std::shared_ptr<CBaseTexture>(std::shared_ptr<CBaseTexture>{}, textureOverride)
                                         : m_texture);
        const std::array<float, 4> rgba = m_colour.GetRGBA();
        // m_alpha counts only while the colour is opaque white; another colour brings its own
        // alpha.
        m_effect->SetVector("Color", m_colour.IsOpaqueWhite() ? CVector4{1.0f, 1.0f, 1.0f, m_alpha}
                                                               : CVector4{rgba[0], rgba[1], rgba[2], rgba[3]});
        // With a frame width of 0.25, frame index 2 shifts the coordinates by 0.5. The same quad
        // thus serves all frames without a rebuild.
        m_effect->SetFloat("vXOffset", m_frameWidthU * static_cast<float>(m_frame));
        // The effect is already inside a pass, where changed parameters reach the device only
        // through CommitChanges.
        m_effect->CommitChanges();
    }
    m_quad.Draw(device);
}

// The tile sprite type ------------------------------------------------------

void CTileSpriteType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId != KEYWORD_SIZE) {
        CSpriteType::HandleToken(reader, keyId);
        return;
    }
    CPoint size;
    reader.ReadPoint(size);
    m_tileWidth = size.x;
    m_tileHeight = size.y;
}

void CTileSpriteType::BuildVertices()
{
    if (m_quad.GetVertexCount() == 0)
        CreateVertexBuffer();
    // The texture size is the divisor below, so nothing is built until a texture with a real size
    // is held.
    if (m_textureWidth <= 0 || m_textureHeight <= 0)
        return;
    // Integer division keeps the repeats whole: a tile 256 wide over a texture of 64 repeats it 4
    // times, and one 130 wide repeats it twice, slightly stretched. m_frameWidthU keeps its
    // initial 0 for this type, so the frame offset in Draw is 0 too.
    const float rx = static_cast<float>(m_tileWidth / m_textureWidth);
    const float ry = static_cast<float>(m_tileHeight / m_textureHeight);
    const float bottom = static_cast<float>(m_cropBottom) - 0.5f;
    const float right = static_cast<float>(m_tileWidth) - 0.5f;
    const float top = static_cast<float>(m_tileHeight) - 0.5f;
    m_vertices = {{{-0.5f, bottom, 1.0f, 0.0f, ry},
                   {-0.5f, top, 1.0f, 0.0f, 0.0f},
                   {right, bottom, 1.0f, rx, ry},
                   {right, top, 1.0f, rx, 0.0f}}};
    WriteQuad();
}
