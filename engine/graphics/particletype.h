// Particle effects.
//
// CParticleType ("particleType") owns a pool of 10000 particles and 100
// textured triangles. Every draw of one of its objects moves the first 100
// particles one step along their velocities (a particle beyond distance 10
// of the origin starts again from it), centres one triangle on each and
// draws them with additive blending, the texture turning by 0.01 radian a
// draw inside each triangle. Its objects are plain 3D objects.
//
// CParticle is also the record of the flare emitters (flaretype.h).
//
// The numbers of these effects are graphical variety: they come from a
// generator of the graphics' own (ParticleRand), never the synchronised one.
//
// Main thread only.
#pragma once

#include "engine/graphics/devicelistener.h"
#include "engine/graphics/objecttype.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CBaseTexture;
class CVertexBuffer;

struct CParticle
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    uint32_t colour = 0;
    float vx = 0.0f, vy = 0.0f, vz = 0.0f;
    float size = 0.0f;
};

// The next number of the particle effects' own generator, 0 to 32767.
int32_t ParticleRand();
// Starts the generator again from its first number.
void SeedParticleRand(int32_t seed);

// One textured triangle following a particle.
struct CParticleSprite
{
    struct SVertex
    {
        float x, y, z;
        uint32_t colour;
        float u, v;
    };
    static_assert(sizeof(SVertex) == 24);

    float liftDrift = 0.0f;
    float drift = 1.0f;
    std::array<SVertex, 3> vertices{};
    float halfWidth = 10.0f;
    float halfHeight = 10.0f;
    float centre[3] = {0.0f, 0.0f, 0.0f};
    double time = 0.0;

    // Drift beyond 40 stops both drifts.
    void CheckDrift();
    // One step of the texture's turn, the upright triangle round the
    // centre, then the draw.
    void Draw(CDevice& device, uint32_t colour);
};

class CParticleType final : public C3DObjectType, public CDeviceListener
{
public:
    static constexpr size_t PARTICLE_COUNT = 10000;
    static constexpr size_t SPRITE_COUNT = 100;
    static constexpr uint32_t BUFFER_LENGTH = 120000;

    explicit CParticleType(CGraphics& graphics);
    ~CParticleType() override;

    // "textureFile"; the base keys otherwise.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // The texture (drawn untextured when it does not load), the point
    // buffer, and the pool seeded: every particle at the origin, rising
    // slowly and spreading.
    void Load(CGraphics& graphics) override;
    void Unload(CGraphics& graphics) override;
    // Steps the pool, then draws the 100 triangles.
    void DrawInstance(CGraphics& graphics, CDevice& device, const CMatrix4& world, float value, int16_t frame,
                      CBaseTexture* textureOverride) override;
    void OnDeviceLost() override { ReleaseBuffer(); }
    void OnDeviceReset() override { CreateBuffer(); }
    std::unique_ptr<CGraphicalObject> CreateObject() override;

    // As a device listener: the same as the type.
    void OnLostDevice() override { ReleaseBuffer(); }
    void OnResetDevice() override { CreateBuffer(); }

    // One step of the first 100 particles.
    void Update();

    const std::string& GetTextureFile() const { return m_textureFile; }
    const std::shared_ptr<CBaseTexture>& GetTexture() const { return m_texture; }
    bool HasBuffer() const { return m_vertexBuffer != nullptr; }
    std::array<CParticle, PARTICLE_COUNT>& GetParticles() { return *m_particles; }
    std::array<CParticleSprite, SPRITE_COUNT>& GetSprites() { return m_sprites; }

private:
    void CreateBuffer();
    void ReleaseBuffer();

    CGraphics& m_graphics;
    std::string m_textureFile;
    std::shared_ptr<CBaseTexture> m_texture;
    std::array<CParticleSprite, SPRITE_COUNT> m_sprites{};
    std::shared_ptr<CVertexBuffer> m_vertexBuffer;
    std::unique_ptr<std::array<CParticle, PARTICLE_COUNT>> m_particles;
};
