#include "game/render/flagobjects.h"

#include "engine/graphics/device/device.h"
#include "engine/graphics/device/effect.h"
#include "engine/graphics/effecthandler.h"
#include "engine/graphics/mathtables.h"
#include "engine/graphics/primitivescontainer.h"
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

namespace
{
constexpr uint32_t STRIP_FVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// The smallest wave speed: a speed of zero would make every step's angle
// endless.
constexpr float MIN_SPEED = 0.01f;

// The flags' own generator: seeded once, drawn only for wave speeds.
CRandom& FlagRandom()
{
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
        CFloatPoint size(m_width, m_height);
        size.ReadBlock(reader);
        m_width = size.x;
        m_height = size.y;
        return;
    }
    CObjectType::HandleToken(reader, keyId);
}

std::vector<SFlagVertex> CFlagType::BuildStrip(float width, float height)
{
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
        const uint16_t upper = static_cast<uint16_t>(i + COLUMNS);
        indices.insert(indices.end(), {upper, i, static_cast<uint16_t>(i + 1)});
        indices.insert(indices.end(), {static_cast<uint16_t>(i + 1), static_cast<uint16_t>(upper + 1), upper});
    }
    return indices;
}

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
    for (float& speed : m_speeds)
        speed = std::max(UnitDraw() * 9.99f - 0.01f, MIN_SPEED);
    const CFlagTextureMap& atlas = type.GetGraphics().GetFlagAtlas();
    const auto [columns, rows] = atlas.GetGridSize();
    const auto [u, v] = atlas.GetCellCoords(country.GetIndex());
    m_flagCoords = {static_cast<float>(columns), static_cast<float>(rows), u, v};
}

int32_t CRippleFlag::SineIndex(float dt, float speed)
{
    if (!(speed > 0.0f))
        speed = MIN_SPEED;
    const double turns = std::trunc(360.0 * static_cast<double>(dt) / static_cast<double>(speed));
    const double reduced = std::fmod(turns, 360.0);
    const int32_t index = static_cast<int32_t>(reduced < 0.0 ? reduced + 360.0 : reduced);
    return std::clamp(index, 0, 359);
}

void CRippleFlag::Animate(float dt)
{
    const float speed = m_speeds[static_cast<size_t>(m_nextSpeed)];
    m_nextSpeed = (m_nextSpeed + 1) % SPEED_COUNT;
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
    if (passes > 0) {
        effect->BeginPass(0);
        m_flagType.DrawStrip(device);
        effect->EndPass();
    }
    effect->End();
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    device.SetTexture(0, nullptr);
    device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
}
