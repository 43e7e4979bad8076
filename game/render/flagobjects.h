// The waving flags on the map: a flag type ("flagType") owns a strip of 80
// vertices in two rows of 40 from the pole (x 0) to the free end (x = the
// width), and each CRippleFlag draws it with the effect "FX/Rippleflag.fx",
// which waves the strip the more the farther a vertex lies from the pole
// (the vertex colour's blue carries t squared) and cuts the country's cell
// out of the flag atlas ("FlagCoords": columns, rows, u, v).
//
// Each flag keeps 50 wave speeds drawn once from a generator of the flags
// alone (never the game's synchronised one: the flags' looks differ from
// machine to machine without touching the game), each above zero; every
// animation step takes the next speed in turn.
//
// Main thread only.
#pragma once

#include "game/country/countrytag.h"
#include "game/render/mapinstance.h"

#include <array>
#include <memory>
#include <vector>

class CPrimitivesContainer;

// One vertex of the strip: position, normal (left empty), colour, u, v.
struct SFlagVertex
{
    float x, y, z;
    float nx, ny, nz;
    uint32_t diffuse;
    float u, v;
};
static_assert(sizeof(SFlagVertex) == 36);

class CFlagType final : public CMapObjectType
{
public:
    static constexpr int32_t COLUMNS = 40;
    static constexpr int32_t VERTEX_COUNT = 80;
    static constexpr int32_t TRIANGLE_COUNT = 78;
    static constexpr const char* EFFECT_FILE = "/FX/Rippleflag.fx";
    static constexpr const char* EFFECT_NAME = "FlagEffect";

    explicit CFlagType(CGameGraphics& graphics) : m_graphics(graphics) {}
    ~CFlagType() override;

    // "size" = { x = width y = height }; other keys the base's.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // The strip and the effect.
    void Load(CGraphics& graphics) override;
    void Unload(CGraphics& graphics) override;
    // A flag of the null country.
    std::unique_ptr<CGraphicalObject> CreateObject() override;

    // The strip of a flag of that size: the vertices (lower row 0 to 39,
    // upper row 40 to 79) and the 234 indices.
    static std::vector<SFlagVertex> BuildStrip(float width, float height);
    static std::vector<uint16_t> BuildStripIndices();
    void DrawStrip(CDevice& device);

    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    CGameGraphics& GetGraphics() const { return m_graphics; }
    int32_t GetEffectIndex() const { return m_effectIndex; }

private:
    CGameGraphics& m_graphics;
    float m_width = 4.0f;
    float m_height = 3.0f;
    std::unique_ptr<CPrimitivesContainer> m_strip;
    int32_t m_effectIndex = -1;
};

class CRippleFlag final : public C3DInstance
{
public:
    static constexpr int32_t SPEED_COUNT = 50;

    CRippleFlag(CFlagType& type, const CCountryTag& country);

    void Draw(CGraphics& graphics, CDevice& device, const CMatrix4& world, float value, int16_t frame,
              CBaseTexture* textureOverride) override;
    // The elapsed time animates the flag.
    void AddToValue(float amount) override { Animate(amount); }
    // The state grows by dt x (1 + the sine of the next speed's angle).
    void Animate(float dt);
    // The whole degree of a step with a speed: 360 dt / s reduced into 0
    // to 359.
    static int32_t SineIndex(float dt, float speed);

    const CCountryTag& GetCountry() const { return m_country; }
    float GetAnimationState() const { return m_state; }
    const std::array<float, SPEED_COUNT>& GetSpeeds() const { return m_speeds; }
    // Columns, rows, u and v of the country's cell.
    const std::array<float, 4>& GetFlagCoords() const { return m_flagCoords; }

private:
    CFlagType& m_flagType;
    CCountryTag m_country;
    float m_state = 0.0f;
    std::array<float, SPEED_COUNT> m_speeds{};
    int32_t m_nextSpeed = 0;
    std::array<float, 4> m_flagCoords{};
};
