/*
 * Draws country flags in two forms: a rippling strip in the 3D world, and a shield that combines
 * the flag with a mask and lays a frame over it. In both, a type object holds what its instances
 * share, such as buffers, textures and the effect, and the instance holds its country; without a
 * loaded effect neither form draws. The flags come from one atlas, and the effects find a flag in
 * it by four numbers, FlagCoords: columns, rows, and the cell's u and v. The strip reads them
 * once, when it is made, the shield while drawing.
 */
#include "game/render/flagobjects.h"

#include "engine/graphics/device/device.h"
#include "engine/graphics/device/effect.h"
#include "engine/graphics/effecthandler.h"
#include "engine/graphics/mathtables.h"
#include "engine/graphics/primitivescontainer.h"
#include "engine/graphics/texturehandler.h"
#include "engine/graphics/device/matrix4.h"
#include "engine/platform/point.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "engine/platform/random.h"
#include "engine/script/floatpoint.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "game/definitions/directorysettings.h"
#include "game/render/flagtexturemap.h"
#include "game/render/gamegraphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

namespace
{
// Must describe SFlagVertex exactly: Load copies the vertices into the buffer byte for byte, and
// Draw sets this format for them.
constexpr uint32_t STRIP_FVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// The smallest wave speed: a speed of zero would make every step's angle
// endless.
constexpr float MIN_SPEED = 0.01f;

// The flags' own generator: seeded once, drawn only for wave speeds.
CRandom& FlagRandom()
{
    // Made and seeded at the first draw. The seed is fixed, so the speeds a flag gets depend on
    // how many draws were made before it.
    static CRandom random = [] {
        CRandom made;
        made.Seed(1571);
        return made;
    }();
    return random;
}

// A draw from 0 (included) to 1 (excluded).
float UnitDraw()
{
    return static_cast<float>(static_cast<double>(FlagRandom().Next()) / 2147483648.0);
}
} // namespace

CFlagType::~CFlagType() = default;

void CFlagType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_SIZE) {
        // Starts from the current size, so a coordinate that the block leaves untouched keeps its
        // value.
        CFloatPoint size(m_width, m_height);
        size.ReadBlock(reader);
        m_width = size.x;
        m_height = size.y;
        return;
    }
    CObjectType::HandleToken(reader, keyId);
}

// Two rows of COLUMNS vertices, the lower row first; BuildStripIndices relies on that order. The
// second row lies height * height / width above the first, which starts at y = 2. With width and
// height both 3 the ratio is 1 and the offset 0, so y is 2 and 5, and v is 1 and 0.
std::vector<SFlagVertex> CFlagType::BuildStrip(float width, float height)
{
    // A width of zero gives ratio 0 instead of a division by zero.
    const float ratio = width != 0.0f ? height / width : 0.0f;
    const float offset = (1.0f - ratio) / 2.0f;
    std::vector<SFlagVertex> vertices;
    vertices.reserve(VERTEX_COUNT);
    for (int32_t row = 0; row < 2; ++row)
        for (int32_t column = 0; column < COLUMNS; ++column) {
            const float t = static_cast<float>(column) / static_cast<float>(COLUMNS - 1);
            SFlagVertex vertex{};
            vertex.x = t * width;
            vertex.y = 2.0f + static_cast<float>(row) * ratio * height;
            vertex.z = 0.01f;
            // The square of the way along the strip, in the lowest byte of the colour (blue): 0 at
            // the first column, 63 halfway, 255 at the last. The effect receives it with the
            // vertex.
            vertex.diffuse = static_cast<uint32_t>(t * t * 255.0f);
            vertex.u = t;
            vertex.v = 1.0f - offset - static_cast<float>(row);
            vertices.push_back(vertex);
        }
    return vertices;
}

std::vector<uint16_t> CFlagType::BuildStripIndices()
{
    std::vector<uint16_t> indices;
    indices.reserve(TRIANGLE_COUNT * 3);
    for (uint16_t i = 0; i < COLUMNS - 1; ++i) {
        // The vertex above i, one row further on. The two triangles of a column share the diagonal
        // from upper to i + 1 and run the same way round: for i = 0 they are (COLUMNS, 0, 1) and
        // (1, COLUMNS + 1, COLUMNS).
        const uint16_t upper = static_cast<uint16_t>(i + COLUMNS);
        indices.insert(indices.end(), {upper, i, static_cast<uint16_t>(i + 1)});
        indices.insert(indices.end(), {static_cast<uint16_t>(i + 1), static_cast<uint16_t>(upper + 1), upper});
    }
    return indices;
}

// The strip takes the size as it stands now, so the size has to be read before; a later change
// shows only after another Load. A buffer that cannot be locked is left unfilled.
void CFlagType::Load(CGraphics& graphics)
{
    CDevice& device = graphics.GetDevice();
    m_strip = std::make_unique<CPrimitivesContainer>(true, PRIMITIVE_TRIANGLE_LIST);
    m_strip->CreateVertexBuffer(device, VERTEX_COUNT, static_cast<int32_t>(sizeof(SFlagVertex)), STRIP_FVF, false, false);
    m_strip->CreateIndexBuffer(device, TRIANGLE_COUNT * 3, true);
    const std::vector<SFlagVertex> vertices = BuildStrip(m_width, m_height);
    if (void* memory = m_strip->LockVertices()) {
        std::memcpy(memory, vertices.data(), vertices.size() * sizeof(SFlagVertex));
        m_strip->UnlockVertices();
    }
    const std::vector<uint16_t> indices = BuildStripIndices();
    if (void* memory = m_strip->LockIndices()) {
        std::memcpy(memory, indices.data(), indices.size() * sizeof(uint16_t));
        m_strip->UnlockIndices();
    }
    const std::string effect = GetDirectorySettings().GetDataFilePath(DIRECTORY_GFX, EFFECT_FILE);
    m_effectIndex = static_cast<int32_t>(graphics.GetEffectHandler().GetEffect(effect, EFFECT_NAME, device));
}

void CFlagType::Unload(CGraphics&)
{
    // The effect index stays; DrawStrip does nothing while there is no strip.
    m_strip.reset();
}

std::unique_ptr<CGraphicalObject> CFlagType::CreateObject()
{
    return std::make_unique<CRippleFlag>(*this, CCountryTag());
}

void CFlagType::DrawStrip(CDevice& device)
{
    if (m_strip != nullptr)
        m_strip->Draw(device);
}

CRippleFlag::CRippleFlag(CFlagType& type, const CCountryTag& country)
    : C3DInstance(&type), m_flagType(type), m_country(country)
{
    // A draw of 0.5 gives a speed of 4.985; the smallest draws would give -0.01 and are raised to
    // MIN_SPEED.
    for (float& speed : m_speeds)
        speed = std::max(UnitDraw() * 9.99f - 0.01f, MIN_SPEED);
    const CFlagTextureMap& atlas = type.GetGraphics().GetFlagAtlas();
    const auto [columns, rows] = atlas.GetGridSize();
    // Taken once: a flag made before its country's cell is placed, or before the grid changes,
    // keeps the old coordinates.
    const auto [u, v] = atlas.GetCellCoords(country.GetIndex());
    m_flagCoords = {static_cast<float>(columns), static_cast<float>(rows), u, v};
}

int32_t CRippleFlag::SineIndex(float dt, float speed)
{
    // Written as a negation so that a speed that is not a number is caught as well as zero and
    // negative ones.
    if (!(speed > 0.0f))
        speed = MIN_SPEED;
    // Whole degrees, brought into 0 to 359 to serve as a table index. A dt of 0.25 at speed 2
    // gives 45; 0.5 at speed 0.25 gives 720, which becomes 0; a dt of -0.25 at speed 2 gives -45,
    // which becomes 315.
    const double turns = std::trunc(360.0 * static_cast<double>(dt) / static_cast<double>(speed));
    const double reduced = std::fmod(turns, 360.0);
    const int32_t index = static_cast<int32_t>(reduced < 0.0 ? reduced + 360.0 : reduced);
    return std::clamp(index, 0, 359);
}

void CRippleFlag::Animate(float dt)
{
    // One speed per call, taken in turn, so the rate of the wave changes from frame to frame. The
    // angle comes from this frame's dt and not from the time passed so far.
    const float speed = m_speeds[static_cast<size_t>(m_nextSpeed)];
    m_nextSpeed = (m_nextSpeed + 1) % SPEED_COUNT;
    // The time is stretched by one plus the table's value: with 0.5 from the table, a dt of 0.1
    // moves the state on by 0.15.
    m_state += dt * (1.0f + GetSineTable()[static_cast<size_t>(SineIndex(dt, speed))]);
}

void CRippleFlag::Draw(CGraphics& graphics, CDevice& device, const CMatrix4& world, float, int16_t, CBaseTexture*)
{
    CShaderEffect* effect =
        m_flagType.GetEffectIndex() >= 0
            ? graphics.GetEffectHandler().GetEffectByIndex(static_cast<uint32_t>(m_flagType.GetEffectIndex()))
            : nullptr;
    if (effect == nullptr)
        return;
    device.SetFVF(STRIP_FVF);
    effect->SetTechnique("tec0");
    effect->SetFloat("AnimationState", m_state);
    effect->SetMatrix("WorldMatrix", world);
    effect->SetTexture("tex0", m_flagType.GetGraphics().GetFlagAtlas().GetTexture());
    effect->SetVector("FlagCoords", CVector4{m_flagCoords[0], m_flagCoords[1], m_flagCoords[2], m_flagCoords[3]});
    uint32_t passes = 0;
    effect->Begin(&passes, 0);
    // Just the first pass is drawn, whatever number the technique reports.
    if (passes > 0) {
        effect->BeginPass(0);
        m_flagType.DrawStrip(device);
        effect->EndPass();
    }
    effect->End();
    // Fixed values, not the ones found on entry: what is drawn next starts with blending off and
    // no texture in stage 0, and has to set anything else itself.
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    device.SetTexture(0, nullptr);
    device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
}

// Masked shields ----------------------------------------------------------------

namespace
{
// A vertex of the flag's quad: position and two texture coordinates; and of
// the frame's: position and one.
struct SShieldVertex
{
    // The order and size of the members must match SHIELD_FVF, as the quad goes to the device
    // straight from memory. The first pair of coordinates spans the whole flag, the second the
    // part of its texture that the mask fills.
    float x, y, z;
    float u0, v0;
    float u1, v1;
};
static_assert(sizeof(SShieldVertex) == 28);
struct SFrameVertex
{
    float x, y, z;
    float u, v;
};
constexpr uint32_t SHIELD_FVF = D3DFVF_XYZ | D3DFVF_TEX2;
constexpr uint32_t FRAME_FVF = D3DFVF_XYZ | D3DFVF_TEX1;

// The share of the next power of two not below the size that the size is.
float PowerShare(int32_t size)
{
    // A picture 48 wide stands in a texture of 64 and fills 0.75 of it; one of 64 fills it all.
    // The quads below use the share as their largest texture coordinate, so that the padding is
    // not drawn.
    int32_t power = 1;
    while (power < size)
        power *= 2;
    return size > 0 ? static_cast<float>(size) / static_cast<float>(power) : 0.0f;
}
} // namespace

CMaskedShieldType::CMaskedShieldType(CGameGraphics& graphics) : CSpriteType(graphics), m_gameGraphics(graphics) {}

CMaskedShieldType::~CMaskedShieldType() = default;

void CMaskedShieldType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_TEXTUREFILE1:
        reader.ReadString(m_frameFile);
        break;
    case KEYWORD_TEXTUREFILE2:
        reader.ReadString(m_maskFile);
        break;
    default:
        CSpriteType::HandleToken(reader, keyId);
        break;
    }
}

void CMaskedShieldType::Load(CGraphics& graphics)
{
    CTextureHandler& textures = graphics.GetTextureHandler();
    const auto take = [&](const std::string& file, int32_t& index, std::shared_ptr<CBaseTexture>& image,
                          int32_t& width, int32_t& height) {
        // An index of 0 or more means the file is already taken. A second Load therefore does not
        // ask for it again, which keeps to the single Release in Unload.
        if (file.empty() || index >= 0)
            return;
        index = textures.GetTexture(file, true);
        image = textures.GetTextureByIndex(index);
        std::tie(width, height) = textures.GetSize(index);
    };
    take(m_frameFile, m_frameIndex, m_frameImage, m_frameWidth, m_frameHeight);
    take(m_maskFile, m_maskIndex, m_maskImage, m_maskWidth, m_maskHeight);
    if (!m_effectFile.empty() && m_shieldEffect < 0) {
        CEffectHandler& effects = graphics.GetEffectHandler();
        m_shieldEffect = effects.GetEffect(m_effectFile, m_effectFile, graphics.GetDevice());
        // Kept apart from the sprite's effect: the interface's draw pass
        // would begin it around the shield, whose drawing begins it itself.
        m_ownEffect = m_shieldEffect >= 0 ? effects.GetEffectByIndex(static_cast<uint32_t>(m_shieldEffect)) : nullptr;
    }
}

void CMaskedShieldType::Unload(CGraphics& graphics)
{
    CTextureHandler& textures = graphics.GetTextureHandler();
    // Only textures taken by name have an index to release; pictures given by SetImages are merely
    // let go below. The sizes and the effect stay, so hit tests still have a size to work with.
    for (int32_t* index : {&m_frameIndex, &m_maskIndex})
        if (*index >= 0) {
            textures.Release(*index);
            *index = -1;
        }
    m_frameImage.reset();
    m_maskImage.reset();
}

void CMaskedShieldType::SetImages(std::shared_ptr<CBaseTexture> frame, int32_t frameWidth, int32_t frameHeight,
                                  std::shared_ptr<CBaseTexture> mask, int32_t maskWidth, int32_t maskHeight)
{
    // The texture indices are left alone, so Unload does not release these pictures in the
    // handler. A later Load puts the named files in their place if there are names and nothing was
    // taken yet.
    m_frameImage = std::move(frame);
    m_frameWidth = frameWidth;
    m_frameHeight = frameHeight;
    m_maskImage = std::move(mask);
    m_maskWidth = maskWidth;
    m_maskHeight = maskHeight;
}

bool CMaskedShieldType::Contains(const CPoint& point, const CPoint& position, float scale) const
{
    // A shield drawn larger (the set-up's, at twice the size) is hit where
    // it is drawn.
    const float width = scale * static_cast<float>(m_frameWidth);
    const float height = scale * static_cast<float>(m_frameHeight);
    // The edges themselves are outside: at position 100, with a frame 50 wide and scale 2, the
    // points from 101 to 199 are hit.
    return point.x > position.x && static_cast<float>(point.x) < static_cast<float>(position.x) + width &&
           point.y > position.y && static_cast<float>(point.y) < static_cast<float>(position.y) + height;
}

// The pixel is counted from the frame's corner at normal size. An opaque mask texel makes it
// solid; where the mask is transparent the frame decides.
bool CMaskedShieldType::IsTransparentAt(const CPoint& pixel, int16_t) const
{
    if (m_alwaysTransparent)
        return true;
    const int32_t ox = GetMaskOffsetX();
    const int32_t oy = GetMaskOffsetY();
    // Left of or above the mask its first column or row is read.
    const int32_t x = pixel.x > ox ? pixel.x - ox : 0;
    const int32_t y = pixel.y > oy ? pixel.y - oy : 0;
    // Right of or below the mask nothing is hit, whatever the frame shows there. With an offset of
    // 4 and a mask 40 wide, pixel 2 reads column 0, pixel 10 column 6, and pixel 44 is already
    // past the end.
    if (x >= m_maskWidth || y >= m_maskHeight)
        return true;
    if (m_maskImage != nullptr && !IsTexelTransparent(*m_maskImage, static_cast<uint32_t>(x), static_cast<uint32_t>(y)))
        return false;
    if (m_frameImage == nullptr || pixel.x < 0 || pixel.y < 0)
        return true;
    return IsTexelTransparent(*m_frameImage, static_cast<uint32_t>(pixel.x), static_cast<uint32_t>(pixel.y));
}

std::unique_ptr<CGraphicalObject> CMaskedShieldType::CreateObject(uint32_t packedScreenSize)
{
    return std::make_unique<CMaskedShield>(packedScreenSize, *this);
}

// Draws in two steps: the flag and mask through the effect, then the frame by the device's own
// pipeline. The blend factors for the frame are not set here; CMaskedShield::Draw sets them before
// the call. Without an effect the frame is left out too.
void CMaskedShieldType::DrawFlag(CDevice& device, const CMatrix4& world, int16_t state, CBaseTexture* flag,
                                 const std::array<float, 4>& flagCoords)
{
    CShaderEffect* effect = m_ownEffect;
    if (effect == nullptr)
        return;
    const auto [width, height] = m_gameGraphics.GetResolution();
    effect->SetTechnique(GetButtonStateTechnique(state).c_str());
    // Built from the resolution at each draw, so a changed screen size needs no reload.
    effect->SetMatrix("WorldViewProjectionMatrix",
                      world * MatrixOrthoRH(static_cast<float>(width), static_cast<float>(height), 0.0f, 1.0f));
    std::shared_ptr<CBaseTexture> flagTexture;
    // The effect wants a shared pointer but the flag is only borrowed: the empty deleter keeps
    // this one from freeing it, and the caller must keep the texture alive through the draw.
    if (flag != nullptr)
        flagTexture = std::shared_ptr<CBaseTexture>(flag, [](CBaseTexture*) {});
    effect->SetTexture("tex0", flagTexture);
    effect->SetTexture("tex1", m_maskImage);
    effect->SetVector("FlagCoords", CVector4{flagCoords[0], flagCoords[1], flagCoords[2], flagCoords[3]});
    const float ox = static_cast<float>(GetMaskOffsetX());
    const float oy = static_cast<float>(GetMaskOffsetY());
    const float mw = static_cast<float>(m_maskWidth);
    const float mh = static_cast<float>(m_maskHeight);
    const float fw = PowerShare(m_maskWidth);
    const float fh = PowerShare(m_maskHeight);
    // A fan of two triangles in pixels from the shield's corner, moved in by the mask's offset.
    // The top edge has the larger v, the bottom edge 0. A mask of 48 x 64 gives fw = 0.75 and fh =
    // 1.
    const std::array<SShieldVertex, 4> flagQuad = {{{ox, oy, 1.0f, 0.0f, 1.0f, 0.0f, fh},
                                                    {ox, oy + mh, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f},
                                                    {ox + mw, oy + mh, 1.0f, 1.0f, 0.0f, fw, 0.0f},
                                                    {ox + mw, oy, 1.0f, 1.0f, 1.0f, fw, fh}}};
    uint32_t passes = 0;
    effect->Begin(&passes, 0);
    if (passes > 0) {
        effect->BeginPass(0);
        device.SetFVF(SHIELD_FVF);
        device.DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, flagQuad.data(), sizeof(SShieldVertex));
        effect->EndPass();
    }
    effect->End();
    // The frame over the flag, without the effect.
    if (m_frameImage == nullptr)
        return;
    const float w = static_cast<float>(m_frameWidth);
    const float h = static_cast<float>(m_frameHeight);
    const float gw = PowerShare(m_frameWidth);
    const float gh = PowerShare(m_frameHeight);
    const std::array<SFrameVertex, 4> frameQuad = {
        {{0.0f, 0.0f, 1.0f, 0.0f, gh}, {0.0f, h, 1.0f, 0.0f, 0.0f}, {w, h, 1.0f, gw, 0.0f}, {w, 0.0f, 1.0f, gw, gh}}};
    // Drawn after End so that the effect no longer applies; the place then comes from the device's
    // world transform, which the caller must have set to match `world`.
    device.SetTexture(0, m_frameImage);
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device.SetFVF(FRAME_FVF);
    device.DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, frameQuad.data(), sizeof(SFrameVertex));
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
}

CMaskedShield::CMaskedShield(uint32_t packedScreenSize, CMaskedShieldType& type)
    : CButtonSprite(packedScreenSize, type), m_shieldType(type), m_country(GetCountryDatabase().FindTag("SWE"))
{
    // Tag and index are kept side by side and must name the same country; SetCountry changes both.
    m_countryIndex = m_country.GetIndex();
}

SObjectSize CMaskedShield::GetSize() const
{
    const SObjectSize frame = m_shieldType.GetFrameSize();
    const float scale = GetScale();
    // Fractions are cut off: a frame 45 wide at scale 1.5 measures 67.
    return {static_cast<int16_t>(scale * static_cast<float>(frame.width)),
            static_cast<int16_t>(scale * static_cast<float>(frame.height))};
}

void CMaskedShield::SetCountry(int32_t countryIndex)
{
    m_countryIndex = countryIndex;
    const CCountry* country = GetCountryDatabase().GetCountry(countryIndex);
    // An index without a country still gets a tag carrying that index, so Draw can ask the atlas
    // for its cell.
    m_country = country != nullptr ? country->GetTag() : CCountryTag("", countryIndex);
    // A picture set in place of the flag is dropped, so it has to be set after the country.
    m_override.reset();
}

void CMaskedShield::Draw(CGraphics&, CDevice& device, const CMatrix4& world, float, int16_t, CBaseTexture*)
{
    // The depth states are put back at the end; the fog mode and the blend factors stay as set
    // here.
    const uint32_t zEnable = device.GetRenderState(D3DRS_ZENABLE);
    const uint32_t zWrite = device.GetRenderState(D3DRS_ZWRITEENABLE);
    device.SetRenderState(D3DRS_ZENABLE, 1);
    device.SetRenderState(D3DRS_ZWRITEENABLE, 1);
    device.SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_NONE);
    device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // A shield of another scale is drawn at that size from the corner it
    // stands on, over the box it is hit in (GetSize); the frame goes
    // through the device's world transform, the flag through the effect.
    CMatrix4 placed = world;
    const float scale = GetScale();
    const bool scaled = scale > 0.0f && scale != 1.0f;
    if (scaled) {
        // Only the two diagonal terms grow; the translation is untouched, so the corner stays
        // where it is. This holds for a world matrix without rotation, as the interface's upright
        // quads need.
        placed.m[0][0] *= scale;
        placed.m[1][1] *= scale;
        device.SetTransform(D3DTS_WORLD, placed);
    }
    const CFlagTextureMap& atlas = m_shieldType.GetGameGraphics().GetFlagAtlas();
    if (m_override != nullptr) {
        // A grid of one column and one row with its cell at 0, 0: the whole picture is the flag.
        m_shieldType.DrawFlag(device, placed, GetFrame(), m_override.get(), {1.0f, 1.0f, 0.0f, 0.0f});
    } else {
        const auto [columns, rows] = atlas.GetGridSize();
        const auto [u, v] = atlas.GetCellCoords(m_country.GetIndex());
        m_shieldType.DrawFlag(device, placed, GetFrame(), atlas.GetTexture().get(),
                              {static_cast<float>(columns), static_cast<float>(rows), u, v});
    }
    if (scaled)
        device.SetTransform(D3DTS_WORLD, world);
    device.SetRenderState(D3DRS_ZENABLE, zEnable);
    device.SetRenderState(D3DRS_ZWRITEENABLE, zWrite);
}
