// Flares: point-sprite particle effects.
//
// CFlareType ("flareType", also "gunSmoke") holds the device side of the
// effect: up to 25 textures and one point buffer shared by its emitters.
// Each draw an emitter (CFlare) moves its own particles, has the type copy
// their positions into the buffer, and has it draw them: the particles fall
// into one run per texture, run i showing texture (textureStart + i) modulo
// the texture count, the remainder of the division left out. A type without
// textures draws all its particles in one untextured run.
//
// The device keeps the point-sprite states without drawing point sprites,
// so the type draws every point as a square facing the camera, sized as a
// point sprite of that size and scale would be.
//
// An emitter's behaviour mode (1 to 6) decides how its particles move and
// when they leave: beyond fixed bounds, beyond its radius, or at the end of
// a cycle. Particles that leave are parked far below and their indices kept
// for Respawn. The emitter's numbers come from generators of its own.
//
// Main thread only.
#pragma once

#include "engine/graphics/3dobject.h"
#include "engine/graphics/devicelistener.h"
#include "engine/graphics/objecttype.h"
#include "engine/graphics/particletype.h"
#include "engine/platform/random.h"

#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CTextureHandler;

class CFlareType final : public C3DObjectType, public CDeviceListener
{
public:
    static constexpr size_t MAX_TEXTURES = 25;

    explicit CFlareType(CGraphics& graphics);
    ~CFlareType() override;

    // "textureFile" (a block of names, appended; those beyond 25 are left
    // out with a log line) and "nr" (read and ignored); the base keys
    // otherwise. Every key forgets the last fill.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // The textures; one that does not load is drawn untextured.
    void Load(CGraphics& graphics) override;
    // The textures go; the buffer stays.
    void Unload(CGraphics& graphics) override;
    void OnDeviceLost() override { ReleaseBuffer(); }
    std::unique_ptr<CGraphicalObject> CreateObject() override;

    // As a device listener: a loss releases the buffer, the next fill makes
    // it again.
    void OnLostDevice() override { ReleaseBuffer(); }
    void OnResetDevice() override {}

    // Copies the particles' positions into the buffer, which grows to hold
    // them and never shrinks.
    void FillVertexBuffer(const std::vector<CParticle>& particles, float phase, float radius);
    // Draws the positions of the last fill; the vector gives the point size
    // (its first particle's, else 3) and the run length.
    void DrawParticles(CGraphics& graphics, CDevice& device, const CMatrix4& world,
                       const std::vector<CParticle>& particles, int32_t textureStart);

    // A draw's runs: (texture slot or -1 for none, first point, points).
    struct SRun
    {
        int32_t texture;
        uint32_t first;
        uint32_t count;
        friend bool operator==(const SRun&, const SRun&) = default;
    };
    static std::vector<SRun> SplitRuns(size_t particles, int32_t textureCount, int32_t textureStart);
    // The side of a point's square in world units at the view depth, for
    // the point size and the projection's y scale (scale factors 2, 2, 2).
    static float PointSide(float pointSize, float depth, float projectionYScale);

    const std::vector<std::string>& GetTextureFileNames() const { return m_textureFiles; }
    int32_t GetTextureCount() const { return m_textureCount; }
    const std::shared_ptr<CBaseTexture>& GetTexture(size_t index) const { return m_textures.at(index); }
    int32_t GetVertexCount() const { return m_vertexCount; }
    uint32_t GetVertexCapacity() const { return m_vertexCapacity; }
    bool HasBuffer() const { return m_vertexBuffer != nullptr; }
    // The runs of the last draw.
    const std::vector<SRun>& GetLastRuns() const { return m_lastRuns; }
    CGraphics& GetGraphics() const { return m_graphics; }

private:
    void ReleaseBuffer();

    CGraphics& m_graphics;
    int32_t m_textureCount = 0;
    std::vector<std::string> m_textureFiles;
    std::array<std::shared_ptr<CBaseTexture>, MAX_TEXTURES> m_textures;
    std::shared_ptr<CVertexBuffer> m_vertexBuffer;
    int32_t m_vertexCount = -1;
    uint32_t m_vertexCapacity = 0;
    std::vector<SRun> m_lastRuns;
};

class CFlare final : public C3DObject
{
public:
    CFlare(CGraphics& graphics, CFlareType& type, CTextureHandler* textures);
    ~CFlare() override;

    // Moves the particles (UpdateParticles with the clock), then has the
    // type fill its buffer and draw them.
    void Draw(CGraphics& graphics, CDevice& device, const CMatrix4& world, float value, int16_t frame,
              CBaseTexture* textureOverride) override;
    // Showing holds one use of the type and one reference of the texture.
    void Show() override;
    void Hide() override;
    void SetValue(float value) override { m_value = value; }
    float GetValue() const override { return m_value; }
    // Takes the name; a shown emitter gives back the old name's reference
    // and takes the new one's. True when the texture is there.
    bool SetTextureName(const std::string& name) override;
    void PlayAnimation(int32_t) override { m_animationFlag = true; }
    // Mode 1 scatters the parked particles again, mode 2 places them at
    // random round the origin; other modes do nothing.
    void Respawn() override;

    // A new particle; a negative index appends it, another index inside the
    // list replaces that particle (an index outside it does nothing).
    void SpawnScattered(int32_t index);
    void SpawnStraight(int32_t index);

    // The update step of a draw at the clock time `now`: the phase, the
    // particles' moves by mode, the frame of modes 3 and 4.
    void UpdateParticles(float now);
    // The end-of-cycle step of modes 5 and 6 at `now`.
    void EndCycle(float now);
    // Restarts the emitter's clock: the cycle and the last update at `now`.
    void ResetClock(float now);

    void SetMode(int32_t mode) { m_mode = mode; }
    int32_t GetMode() const { return m_mode; }
    void SetRadius(float radius) { m_radius = radius; }
    void SetPeriod(float period) { m_period = period; }
    void SetFraction(float fraction) { m_fraction = fraction; }
    int32_t GetAnimationFrame() const { return m_frame; }
    float GetPhase() const { return m_phase; }
    float GetCycleStart() const { return m_cycleStart; }
    bool GetAnimationFlag() const { return m_animationFlag; }
    std::vector<CParticle>& GetParticles() { return m_particles; }
    const std::set<int32_t>& GetFreeIndices() const { return m_freeIndices; }
    const std::string& GetTextureName() const { return m_textureName; }

    // Emitters made in the process; each seeds its generator with the count.
    static uint32_t GetCreatedCount();

private:
    void Park(size_t index);
    void Place(int32_t index, const CParticle& particle);
    void AcquireTexture();
    void ReleaseTexture();

    float m_fraction = 1.0f;
    int32_t m_frame = 0;
    int32_t m_mode = 1;
    float m_radius = -10.0f;
    float m_lastUpdate = 0.0f;
    CFlareType& m_flareType;
    CGraphics& m_graphics;
    float m_value = 0.0f;
    CTextureHandler* m_textureHandler = nullptr;
    bool m_animationFlag = false;
    std::shared_ptr<CBaseTexture> m_texture;
    bool m_holdsTexture = false;
    std::string m_textureName;
    std::vector<CParticle> m_particles;
    float m_phase = 0.0f;
    float m_cycleStart = 0.0f;
    float m_period = -1.6f;
    std::set<int32_t> m_freeIndices;
    CRandom m_random;
};
