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
// The flag buttons of the interface: a masked shield type
// ("maskedShieldType") shows a country's cell of the atlas through a mask
// image ("textureFile2") centred in a frame image ("textureFile1") drawn
// over it, with the effect of "effectFile" choosing its technique by the
// button's state. Its hit test is per pixel: a point counts where the mask
// is not transparent, else where the frame is not; left of or above the
// mask the mask's first column or row is read.
//
// Main thread only.
#pragma once

#include "engine/graphics/buttonsprite.h"
#include "engine/graphics/spritetype.h"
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
    using C3DInstance::Animate;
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

class CMaskedShieldType final : public CSpriteType
{
public:
    explicit CMaskedShieldType(CGameGraphics& graphics);
    ~CMaskedShieldType() override;

    // "textureFile1" (the frame), "textureFile2" (the mask), "effectFile";
    // the sprite type's keys otherwise.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // Takes the frame and the mask from the texture handler (one reference
    // each) and their sizes, and loads the effect under its file's name.
    void Load(CGraphics& graphics) override;
    void Unload(CGraphics& graphics) override;
    void AddUser() { ++m_users; }
    void RemoveUser() { --m_users; }
    int32_t GetUsers() const { return m_users; }
    // Strictly inside the frame's rectangle at the position: both edges
    // are outside.
    bool Contains(const CPoint& point, const CPoint& position, float scale) const override;
    SObjectSize GetFrameSize() const override
    {
        return {static_cast<int16_t>(m_frameWidth), static_cast<int16_t>(m_frameHeight)};
    }
    // Whether the point (in the shield's own pixels) misses it: always with
    // "allwaystransparent"; outside the mask's size (after the mask's
    // offset in the frame) it misses; else the mask's alpha, and where that
    // is 0 the frame's alpha at the point itself, decide.
    bool IsTransparentAt(const CPoint& pixel, int16_t frame) const override;
    bool IsTransparentPixel(const CPoint& pixel, int16_t frame) const override { return IsTransparentAt(pixel, frame); }
    std::unique_ptr<CGraphicalObject> CreateObject(uint32_t packedScreenSize) override;

    // The flag through the mask for the state (the button's), then the
    // frame over it.
    void DrawFlag(CDevice& device, const CMatrix4& world, int16_t state, CBaseTexture* flag,
                  const std::array<float, 4>& flagCoords);
    // The images as the type knows them; also for tests that give their own.
    void SetImages(std::shared_ptr<CBaseTexture> frame, int32_t frameWidth, int32_t frameHeight,
                   std::shared_ptr<CBaseTexture> mask, int32_t maskWidth, int32_t maskHeight);
    // The mask's offset inside the frame: half the difference of the sizes.
    int32_t GetMaskOffsetX() const { return (m_frameWidth - m_maskWidth) / 2; }
    int32_t GetMaskOffsetY() const { return (m_frameHeight - m_maskHeight) / 2; }
    CGameGraphics& GetGameGraphics() const { return m_gameGraphics; }

private:
    CGameGraphics& m_gameGraphics;
    std::string m_frameFile;
    std::string m_maskFile;
    std::string m_shieldEffectFile;
    int32_t m_frameIndex = -1;
    int32_t m_maskIndex = -1;
    std::shared_ptr<CBaseTexture> m_frameImage;
    std::shared_ptr<CBaseTexture> m_maskImage;
    int32_t m_frameWidth = 0;
    int32_t m_frameHeight = 0;
    int32_t m_maskWidth = 0;
    int32_t m_maskHeight = 0;
    int32_t m_shieldEffect = -1;
    // The effect DrawFlag runs; the sprite's own effect stays unset, so the
    // interface's draw pass does not begin it around the shield.
    CShaderEffect* m_ownEffect = nullptr;
    int32_t m_users = 0;
};

class CMaskedShield final : public CButtonSprite
{
public:
    CMaskedShield(uint32_t packedScreenSize, CMaskedShieldType& type);

    void Draw(CGraphics& graphics, CDevice& device, const CMatrix4& world, float value, int16_t frame,
              CBaseTexture* textureOverride) override;
    // The country of the index (its tag made when the database lacks it);
    // the override texture is dropped.
    void SetCountry(int32_t countryIndex);
    // The shield's frame image gives its size.
    SObjectSize GetSize() const override;
    // The index of an icon showing the shield is the country's.
    void SetIndex(int32_t countryIndex) override { SetCountry(countryIndex); }
    int32_t GetIndex() const override { return m_countryIndex; }
    int32_t GetCountryIndex() const { return m_countryIndex; }
    const CCountryTag& GetCountry() const { return m_country; }
    CMaskedShieldType& GetShieldType() const { return m_shieldType; }
    // A whole texture shown in place of the atlas cell until the next
    // SetCountry.
    void SetOverrideTexture(std::shared_ptr<CBaseTexture> texture) { m_override = std::move(texture); }

private:
    CMaskedShieldType& m_shieldType;
    CCountryTag m_country;
    int32_t m_countryIndex = 0;
    std::shared_ptr<CBaseTexture> m_override;
};
