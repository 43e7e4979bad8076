/*
 * Keeps one pool of particles per type and shows part of it as turning, textured triangles. Load
 * seeds the pool; each DrawInstance steps it through Update and then draws it, so motion goes by
 * draws and not by time, and two objects of one type drawn in a frame advance it twice. The type
 * listens to the device from its constructor to its destructor, to drop its vertex buffer on a
 * loss and make it again after the reset.
 */
#include "engine/graphics/particletype.h"

#include "engine/graphics/3dobject.h"
#include "engine/graphics/device/buffers.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/texturehandler.h"
#include "engine/platform/random.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"

#include <cmath>

namespace {

CRandom& ParticleGenerator()
{
    // Made and seeded with 1 at the first call, whichever function makes it, so the effects have a
    // seeded generator even if SeedParticleRand is never called.
    static CRandom generator = [] {
        CRandom made;
        made.Seed(1);
        return made;
    }();
    return generator;
}

// Must describe SVertex field by field: position 12 bytes, colour 4, one texture coordinate pair
// 8, together the 24 bytes asserted in the header.
constexpr uint32_t SPRITE_FVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// Angles in radians of 90, 210 and 330 degrees: the three texture corners stand a third of a turn
// apart.
constexpr double SPRITE_PHASES[3] = {1.5707964, 3.6651926, 5.7595888};

} // namespace

int32_t ParticleRand()
{
    // The mask keeps the low 15 bits, so a negative number also lands in 0 to 32767; Load divides
    // by 32767 and relies on that range.
    return ParticleGenerator().Next() & 0x7FFF;
}

void SeedParticleRand(int32_t seed)
{
    ParticleGenerator().Seed(seed);
}

// Sprites --------------------------------------------------------------------------------------

void CParticleSprite::CheckDrift()
{
    // A drift of exactly 40 is kept. At 0 the triangle stands centred on its particle again.
    if (drift > 40.0f) {
        drift = 0.0f;
        liftDrift = 0.0f;
    }
}

void CParticleSprite::Draw(CDevice& device, uint32_t colour)
{
    // Counted per draw: a full turn of the texture takes about 628 draws.
    time += 0.01;
    const float w = halfWidth;
    const float h = halfHeight;
    const float a = drift;
    const float b = liftDrift;
    const float x = centre[0];
    const float y = centre[1];
    const float z = centre[2];
    // The drift shifts both x and y, the lift drift y alone. With the centre at 0, half sizes of
    // 10, drift 1 and lift drift 0, the corners are (1, 11), (11, -9) and (-9, -9).
    vertices[0] = {x + a, y + h + a + b, z, colour, 0.0f, 0.0f};
    vertices[1] = {x + w + a, y - h + a + b, z, colour, 0.0f, 0.0f};
    vertices[2] = {x - w + a, y - h + a + b, z, colour, 0.0f, 0.0f};
    for (size_t k = 0; k < 3; ++k) {
        // Maps the range -1 to 1 onto 0 to 1, so the corners run on a circle of radius 0.5 round
        // the texture's middle and never leave the texture.
        vertices[k].u = static_cast<float>((std::cos(time + SPRITE_PHASES[k]) + 1.0) * 0.5);
        vertices[k].v = static_cast<float>((std::sin(time + SPRITE_PHASES[k]) + 1.0) * 0.5);
    }
    device.SetFVF(SPRITE_FVF);
    device.DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 1, vertices.data(), sizeof(SVertex));
}

// The type -------------------------------------------------------------------------------------

CParticleType::CParticleType(CGraphics& graphics)
    : m_graphics(graphics), m_particles(std::make_unique<std::array<CParticle, PARTICLE_COUNT>>())
{
    // The destructor takes this registration back through the stored reference, so the graphics
    // manager must outlive the type.
    graphics.AddDeviceListener(this);
}

CParticleType::~CParticleType()
{
    m_texture.reset();
    m_graphics.RemoveDeviceListener(this);
}

void CParticleType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_TEXTUREFILE)
        reader.ReadString(m_textureFile);
    else
        CObjectType::HandleToken(reader, keyId);
}

void CParticleType::Load(CGraphics& graphics)
{
    m_texture.reset();
    if (!m_textureFile.empty()) {
        int32_t width = 0;
        int32_t height = 0;
        m_texture = graphics.GetTextureHandler().LoadTexture(m_textureFile, true, width, height);
    }
    CreateBuffer();
    for (CParticle& particle : *m_particles) {
        particle.x = particle.y = particle.z = 0.0f;
        particle.colour = 0xFF7F7F66u;
        // Sideways speeds run from -0.05 (number 0) to 0.05 (number 32767). The upward speed below
        // has no offset and runs from 0 to 0.1, so no particle sinks.
        particle.vx = static_cast<float>(ParticleRand()) / 32767.0f * 0.1f - 0.05f;
        particle.vy = static_cast<float>(ParticleRand()) / 32767.0f * 0.1f;
        particle.vz = static_cast<float>(ParticleRand()) / 32767.0f * 0.1f - 0.05f;
    }
}

void CParticleType::Unload(CGraphics&)
{
    m_texture.reset();
    ReleaseBuffer();
}

void CParticleType::CreateBuffer()
{
    // An existing buffer is kept, so Load and both reset callbacks may call this in any order and
    // still make one buffer.
    if (m_vertexBuffer != nullptr)
        return;
    // Buffers in the default pool do not survive a device reset and have to be released before it,
    // which is why a loss calls ReleaseBuffer. A failure leaves the pointer null, and the next
    // call tries again.
    if (m_graphics.GetDevice().CreateVertexBuffer(BUFFER_LENGTH, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC,
                                                  D3DFVF_XYZ | D3DFVF_DIFFUSE, D3DPOOL_DEFAULT,
                                                  m_vertexBuffer) != D3D_OK)
        m_vertexBuffer.reset();
}

void CParticleType::ReleaseBuffer()
{
    m_vertexBuffer.reset();
}

void CParticleType::Update()
{
    for (CParticleSprite& sprite : m_sprites) {
        // Set again at every step, so a size given to a sprite from outside lasts until the next
        // Update.
        sprite.halfWidth = 10.0f;
        sprite.halfHeight = 10.0f;
        sprite.CheckDrift();
    }
    for (size_t i = 0; i < SPRITE_COUNT; ++i) {
        CParticle& particle = (*m_particles)[i];
        particle.x += particle.vx;
        particle.y += particle.vy;
        particle.z += particle.vz;
        CParticleSprite& sprite = m_sprites[i];
        sprite.centre[0] = particle.x;
        sprite.centre[1] = particle.y;
        sprite.centre[2] = particle.z;
        // Drawn at the far point this once, then again from the origin.
        if (particle.x * particle.x + particle.y * particle.y + particle.z * particle.z > 100.0f) {
            // The test compares squares, 100 for a distance of 10, and needs no root. The velocity
            // is kept, so the particle repeats its path: at a speed of 0.05 it returns after about
            // 200 steps. The new colour stays until Load seeds the pool again.
            particle.x = particle.y = particle.z = 0.0f;
            particle.colour = 0xFFFF0066u;
        }
    }
}

void CParticleType::DrawInstance(CGraphics&, CDevice& device, const CMatrix4&, float, int16_t, CBaseTexture*)
{
    Update();
    device.SetTexture(0, m_texture);
    // With depth writes off, overlapping triangles do not hide one another and their light can add
    // up.
    device.SetRenderState(D3DRS_ZWRITEENABLE, 0);
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    device.SetRenderState(D3DRS_POINTSPRITEENABLE, 1);
    device.SetRenderState(D3DRS_POINTSCALEENABLE, 1);
    // Float states are passed as their bit pattern in a 32-bit value; a plain conversion would
    // turn 10.08 into the integer 10.
    device.SetRenderState(D3DRS_POINTSIZE, FloatToState(10.08f));
    device.SetRenderState(D3DRS_POINTSIZE_MIN, FloatToState(0.0f));
    device.SetRenderState(D3DRS_POINTSCALE_A, FloatToState(0.0f));
    device.SetRenderState(D3DRS_POINTSCALE_B, FloatToState(0.0f));
    device.SetRenderState(D3DRS_POINTSCALE_C, FloatToState(1.0f));
    // Each triangle carries the colour of the particle it follows.
    for (size_t i = 0; i < SPRITE_COUNT; ++i)
        m_sprites[i].Draw(device, (*m_particles)[i].colour);
    device.SetRenderState(D3DRS_POINTSPRITEENABLE, 0);
    device.SetRenderState(D3DRS_POINTSCALEENABLE, 0);
    device.SetRenderState(D3DRS_ZWRITEENABLE, 1);
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
}

std::unique_ptr<CGraphicalObject> CParticleType::CreateObject()
{
    auto object = std::make_unique<C3DObject>();
    // The object draws through this type, so all objects made here show the same pool.
    object->SetType(this);
    return object;
}
