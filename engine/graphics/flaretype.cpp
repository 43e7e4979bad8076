/*
 * Carries flares from script keys to camera-facing squares on the screen. An emitter's Draw drives
 * it all: it moves the particles, has the shared type copy their positions into its buffer, draws
 * from that buffer at once, and only then ends the cycle, so particles spawned there first show in
 * the next draw. Since emitters of one type share the buffer, a fill and its draw must follow each
 * other with no other emitter's fill between. Parked slots wait in a set of free indices: modes 1
 * and 2 refill them when Respawn is called, modes 5 and 6 in EndCycle.
 */
#include "engine/graphics/flaretype.h"

#include "engine/graphics/device/buffers.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/device/matrix4.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/texturehandler.h"
#include "engine/platform/log.h"
#include "engine/platform/system.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Only ever counts up, and is raised before it is used as a seed, so the first emitter gets seed
// 1.
uint32_t g_createdFlares = 0;

// Three floats, as POINT_FVF says; the fill writes and the draw reads points in that step.
constexpr uint32_t POINT_STRIDE = 12;
constexpr uint32_t POINT_FVF = D3DFVF_XYZ;
// Serves as all three distance factors, in the render states and in PointSide alike; the squares
// match the point size set on the device only while both use the same value.
constexpr float POINT_SCALE = 2.0f;

// A corner of a point's square.
struct SPointCorner
{
    float x, y, z;
    float u, v;
};
// The device steps through the corners by this size and reads them as position plus one texture
// coordinate pair, so an added member would shift every corner after the first.
static_assert(sizeof(SPointCorner) == 20);

float Now()
{
    return static_cast<float>(GetSystem()->GetTime());
}

} // namespace

// The type -------------------------------------------------------------------------------------

CFlareType::CFlareType(CGraphics& graphics) : m_graphics(graphics)
{
    // The point buffer lives in the default pool, which Direct3D wants released before a device
    // reset, so the type listens for as long as it exists.
    graphics.AddDeviceListener(this);
}

CFlareType::~CFlareType()
{
    m_graphics.RemoveDeviceListener(this);
    for (auto& texture : m_textures)
        texture.reset();
    ReleaseBuffer();
}

void CFlareType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_TEXTUREFILE: {
        std::vector<std::string> names;
        reader.ReadStringVector(names);
        for (std::string& name : names) {
            // The limit keeps m_textureCount within the fixed array that Load fills. With 24 names
            // held, a block of three adds its first name and logs the other two.
            if (m_textureFiles.size() >= MAX_TEXTURES) {
                TARN_LOG(LOG_KESTROWIND_ERROR) << "The flare type \"" << m_name << "\" holds at most "
                                               << MAX_TEXTURES << " textures; \"" << name << "\" is left out";
                continue;
            }
            m_textureFiles.push_back(std::move(name));
        }
        m_textureCount = static_cast<int32_t>(m_textureFiles.size());
        break;
    }
    case KEYWORD_NR: {
        int32_t ignored = 0;
        reader.ReadInt(ignored);
        break;
    }
    default:
        CObjectType::HandleToken(reader, keyId);
        break;
    }
    m_vertexCount = -1;
}

void CFlareType::Load(CGraphics& graphics)
{
    m_vertexCount = -1;
    CTextureHandler& handler = graphics.GetTextureHandler();
    for (size_t i = 0; i < static_cast<size_t>(m_textureCount); ++i) {
        int32_t width = 0;
        int32_t height = 0;
        m_textures[i] = handler.LoadTexture(m_textureFiles[i], true, width, height);
    }
}

// Names and count stay, so a later Load fills the same slots again.
void CFlareType::Unload(CGraphics&)
{
    for (size_t i = 0; i < static_cast<size_t>(m_textureCount); ++i)
        m_textures[i].reset();
}

// Count and capacity keep their old values. The null pointer is what tells DrawParticles to do
// nothing and the next fill to create a buffer, which sets the capacity anew.
void CFlareType::ReleaseBuffer()
{
    m_vertexBuffer.reset();
}

std::unique_ptr<CGraphicalObject> CFlareType::CreateObject()
{
    return std::make_unique<CFlare>(m_graphics, *this, &m_graphics.GetTextureHandler());
}

void CFlareType::FillVertexBuffer(const std::vector<CParticle>& particles, float, float)
{
    const size_t count = particles.size();
    // The upper limit keeps the byte size within 32 bits: 4294967295 / 12 allows 357913941 points.
    if (count == 0 || count > UINT32_MAX / POINT_STRIDE) {
        m_vertexCount = 0;
        return;
    }
    const auto n = static_cast<uint32_t>(count);
    CDevice& device = m_graphics.GetDevice();
    const auto create = [&] {
        if (device.CreateVertexBuffer(n * POINT_STRIDE, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, POINT_FVF,
                                      D3DPOOL_DEFAULT, m_vertexBuffer) != D3D_OK) {
            m_vertexBuffer.reset();
            return false;
        }
        m_vertexCapacity = n;
        return true;
    };
    // With a capacity of 100, a fill of 80 reuses the buffer and a fill of 120 replaces it by one
    // of exactly 120.
    if (m_vertexBuffer != nullptr && n > m_vertexCapacity) {
        ReleaseBuffer();
        if (!create())
            return;
    }
    m_vertexCount = static_cast<int32_t>(n);
    if (m_vertexBuffer == nullptr && !create())
        return;
    void* data = nullptr;
    // Discarding spares a wait for draws still using the old contents, but those contents are
    // lost: only the points written below may be read afterwards.
    if (m_vertexBuffer->Lock(0, n * POINT_STRIDE, &data, D3DLOCK_DISCARD) != D3D_OK)
        return;
    auto* out = static_cast<float*>(data);
    for (const CParticle& particle : particles) {
        *out++ = particle.x;
        *out++ = particle.y;
        *out++ = particle.z;
    }
    m_vertexBuffer->Unlock();
}

// For 10 particles, 3 textures and a start of 4, each run has 3 points: slots 1, 2, 0 from points
// 0, 3 and 6, with point 9 not drawn. A start of -1 begins at slot 2. With fewer particles than
// textures, the runs have a count of 0.
std::vector<CFlareType::SRun> CFlareType::SplitRuns(size_t particles, int32_t textureCount, int32_t textureStart)
{
    std::vector<SRun> runs;
    if (particles == 0)
        return runs;
    // Without textures every particle is drawn, untextured.
    if (textureCount <= 0) {
        runs.push_back({-1, 0, static_cast<uint32_t>(particles)});
        return runs;
    }
    const auto perTexture = static_cast<uint32_t>(particles / static_cast<size_t>(textureCount));
    for (int32_t i = 0; i < textureCount; ++i) {
        // The start may be any number: the slot stays inside the table.
        const int64_t slot = ((static_cast<int64_t>(textureStart) + i) % textureCount + textureCount) % textureCount;
        runs.push_back({static_cast<int32_t>(slot), static_cast<uint32_t>(i) * perTexture, perTexture});
    }
    return runs;
}

// A point sprite's height on screen is viewport height * size / sqrt(scale), and one world unit at
// this depth covers viewport height * y scale / (2 * depth), so the viewport height cancels out.
// Size 1 at depth 1 with a y scale of 1 gives 2 / sqrt(6), about 0.82. A depth behind the camera
// gives a negative side, which DrawParticles skips.
float CFlareType::PointSide(float pointSize, float depth, float projectionYScale)
{
    const float scale = POINT_SCALE + POINT_SCALE * depth + POINT_SCALE * depth * depth;
    if (scale <= 0.0f || projectionYScale <= 0.0f)
        return 0.0f;
    return 2.0f * pointSize * depth / (projectionYScale * std::sqrt(scale));
}

void CFlareType::DrawParticles(CGraphics&, CDevice& device, const CMatrix4& world,
                               const std::vector<CParticle>& particles, int32_t textureStart)
{
    m_lastRuns.clear();
    if (m_vertexBuffer == nullptr)
        return;
    const float pointSize = particles.empty() ? 3.0f : particles.front().size;
    // Without depth writes the squares of one effect cannot hide each other, and a destination
    // factor of one adds their light to what is already drawn.
    device.SetRenderState(D3DRS_ZWRITEENABLE, 0);
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    device.SetRenderState(D3DRS_POINTSPRITEENABLE, 1);
    device.SetRenderState(D3DRS_POINTSCALEENABLE, 1);
    device.SetRenderState(D3DRS_POINTSIZE, FloatToState(pointSize));
    device.SetRenderState(D3DRS_POINTSIZE_MIN, FloatToState(0.0f));
    device.SetRenderState(D3DRS_POINTSCALE_A, FloatToState(POINT_SCALE));
    device.SetRenderState(D3DRS_POINTSCALE_B, FloatToState(POINT_SCALE));
    device.SetRenderState(D3DRS_POINTSCALE_C, FloatToState(POINT_SCALE));

    m_lastRuns = SplitRuns(particles.size(), m_textureCount, textureStart);
    // The points are those of the last fill, read from the buffer's copy.
    void* data = nullptr;
    // Runs are sized by the particle vector, points by the last fill. Clipping each run to this
    // number keeps reads inside the filled part when the two differ; a count of -1 or 0 reads
    // nothing.
    const uint32_t stored = m_vertexCount > 0 ? std::min<uint32_t>(static_cast<uint32_t>(m_vertexCount), m_vertexCapacity) : 0;
    if (stored > 0 && m_vertexBuffer->Lock(0, stored * POINT_STRIDE, &data, D3DLOCK_READONLY) == D3D_OK) {
        const auto* points = static_cast<const float*>(data);
        const CMatrix4 view = device.GetTransform(D3DTS_VIEW);
        const CMatrix4 projection = device.GetTransform(D3DTS_PROJECTION);
        const CMatrix4 oldWorld = device.GetTransform(D3DTS_WORLD);
        // The columns of the view matrix's rotation are the camera's axes in world space, so no
        // inverse is needed.
        const CVector3 right{view.m[0][0], view.m[1][0], view.m[2][0]};
        const CVector3 up{view.m[0][1], view.m[1][1], view.m[2][1]};
        // The corners are worked out in world space, so the device must not apply the emitter's
        // matrix a second time.
        device.SetTransform(D3DTS_WORLD, CMatrix4{});
        device.SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
        std::vector<SPointCorner> corners;
        for (const SRun& run : m_lastRuns) {
            corners.clear();
            const uint32_t end = std::min(run.first + run.count, stored);
            for (uint32_t i = run.first; i < end; ++i) {
                const CVector3 position =
                    Vec3TransformCoord({points[i * 3], points[i * 3 + 1], points[i * 3 + 2]}, world);
                const float depth = Vec3TransformCoord(position, view).z;
                const float half = 0.5f * PointSide(pointSize, depth, projection.m[1][1]);
                // Drops points behind the camera. Parked particles are not singled out: they get a
                // square too, only far below the emitter.
                if (depth <= 0.0f || half <= 0.0f)
                    continue;
                const CVector3 r = right * half;
                const CVector3 u = up * half;
                // Corners run lower left, lower right, upper right, upper left; v is 1 at the
                // bottom, so the texture stands upright.
                const SPointCorner quad[4] = {
                    {position.x - r.x - u.x, position.y - r.y - u.y, position.z - r.z - u.z, 0.0f, 1.0f},
                    {position.x + r.x - u.x, position.y + r.y - u.y, position.z + r.z - u.z, 1.0f, 1.0f},
                    {position.x + r.x + u.x, position.y + r.y + u.y, position.z + r.z + u.z, 1.0f, 0.0f},
                    {position.x - r.x + u.x, position.y - r.y + u.y, position.z - r.z + u.z, 0.0f, 0.0f},
                };
                // Two triangles share the diagonal from corner 0 to 2, so 10 particles make 60
                // corners and 20 triangles.
                for (const int k : {0, 1, 2, 0, 2, 3})
                    corners.push_back(quad[k]);
            }
            device.SetTexture(0, run.texture >= 0 ? m_textures[static_cast<size_t>(run.texture)] : nullptr);
            if (!corners.empty())
                device.DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<uint32_t>(corners.size() / 3), corners.data(),
                                       sizeof(SPointCorner));
        }
        m_vertexBuffer->Unlock();
        device.SetTransform(D3DTS_WORLD, oldWorld);
    }
    // These go to fixed values, not to those found on entry. The destination blend stays at one,
    // so a later blended draw has to set its own.
    device.SetRenderState(D3DRS_POINTSPRITEENABLE, 0);
    device.SetRenderState(D3DRS_POINTSCALEENABLE, 0);
    device.SetRenderState(D3DRS_ZWRITEENABLE, 1);
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
}

// The emitter ----------------------------------------------------------------------------------

CFlare::CFlare(CGraphics& graphics, CFlareType& type, CTextureHandler* textures)
    : m_lastUpdate(Now()), m_flareType(type), m_graphics(graphics), m_textureHandler(textures), m_cycleStart(m_lastUpdate)
{
    SetType(&type);
    ++g_createdFlares;
    m_random.Seed(static_cast<int32_t>(g_createdFlares));
}

CFlare::~CFlare()
{
    // Gives back the type's use and the texture reference if the emitter is still shown; the type
    // must therefore outlive its emitters.
    Hide();
}

uint32_t CFlare::GetCreatedCount()
{
    return g_createdFlares;
}

// Moving both times together starts the cycle at age 0 and keeps the next step from covering the
// time before the reset.
void CFlare::ResetClock(float now)
{
    m_lastUpdate = now;
    m_cycleStart = now;
}

void CFlare::AcquireTexture()
{
    if (m_textureName.empty() || m_textureHandler == nullptr || m_holdsTexture)
        return;
    const int32_t index = m_textureHandler->GetTexture(m_textureName, true);
    m_texture = m_textureHandler->GetTextureByIndex(index);
    // An index of -1 means no reference was taken, so ReleaseTexture will not give one back.
    m_holdsTexture = index != -1;
}

void CFlare::ReleaseTexture()
{
    if (m_textureName.empty() || m_textureHandler == nullptr)
        return;
    if (m_holdsTexture && m_texture != nullptr)
        m_textureHandler->ReleaseByName(m_textureName);
    m_holdsTexture = false;
    m_texture.reset();
}

void CFlare::Show()
{
    // The flag makes repeated calls count once, so one Hide balances any number of Shows.
    if (!m_shown) {
        m_flareType.AddRef();
        AcquireTexture();
    }
    m_shown = true;
}

void CFlare::Hide()
{
    if (m_shown) {
        m_flareType.Release();
        ReleaseTexture();
    }
    m_shown = false;
}

bool CFlare::SetTextureName(const std::string& name)
{
    const bool shown = m_shown;
    // Must come before the name changes, because the reference is given back by name.
    ReleaseTexture();
    m_textureName = name;
    // A hidden emitter only looks the texture up and leaves m_holdsTexture false, so that Show
    // still takes the reference.
    if (shown)
        AcquireTexture();
    else if (m_textureHandler != nullptr)
        m_texture = m_textureHandler->FindTexture(name);
    return m_texture != nullptr;
}

void CFlare::Place(int32_t index, const CParticle& particle)
{
    // An index past the end is dropped, which covers a free index left over after the list was
    // shortened through GetParticles.
    if (index < 0)
        m_particles.push_back(particle);
    else if (static_cast<size_t>(index) < m_particles.size())
        m_particles[static_cast<size_t>(index)] = particle;
}

void CFlare::SpawnScattered(int32_t index)
{
    ParticleRand();
    CParticle particle;
    const float r1 = m_random.NextFloat();
    const float r2 = m_random.NextFloat();
    const float r3 = m_random.NextFloat();
    // A draw of 0.3 means no speed on x and y, 0.5 none on z, so the spread leans towards positive
    // x and y. Three draws of 0.5 give speeds of 0.44, 0.06 and 0.
    particle.vx = (r1 - 0.3f) * 2.2f;
    particle.vy = (r2 - 0.3f) * 0.3f;
    particle.vz = (r3 - 0.5f) * 0.3f;
    particle.size = 1.0f;
    Place(index, particle);
}

void CFlare::SpawnStraight(int32_t index)
{
    ParticleRand();
    CParticle particle;
    particle.vx = (m_random.NextFloat() - 0.3f) * 2.2f;
    particle.size = 1.0f;
    Place(index, particle);
}

void CFlare::Park(size_t index)
{
    // In modes 1, 5 and 6 the parked height itself fails the bounds test, so the particle is
    // parked again at each update; the set still holds its index once.
    m_freeIndices.insert(static_cast<int32_t>(index));
    CParticle& particle = m_particles[index];
    particle.x = 0.0f;
    particle.y = -1000.0f;
    particle.z = 0.0f;
    particle.vx = particle.vy = particle.vz = 0.0f;
}

void CFlare::UpdateParticles(float now)
{
    const float age = now - m_cycleStart;
    m_phase = age / m_period;
    // Time without draws counts too: an emitter not drawn for a while catches up in one step,
    // which may carry particles past their bounds.
    const float dt = now - m_lastUpdate;
    m_lastUpdate = now;
    const size_t n = m_particles.size();
    // Ten frames per time unit, repeating after 25: an age of 3.25 gives 32, then frame 7. The
    // frame becomes the texture start, which SplitRuns wraps to the real texture count.
    const auto cycleFrame = [&] { return static_cast<int32_t>(static_cast<int64_t>(age * 10.0f) % 25); };
    for (size_t i = 0; i < n; ++i) {
        CParticle& p = m_particles[i];
        // Any other mode leaves the particles still while the phase and the update time move on.
        if (m_mode < 1 || m_mode > 6)
            break;
        p.x += p.vx * dt;
        p.y += p.vy * dt;
        p.z += p.vz * dt;
        switch (m_mode) {
        case 1:
            if (std::fabs(p.x) > 2.0f || std::fabs(p.y) > 0.8f || std::fabs(p.z) > 0.5f)
                Park(i);
            break;
        case 2:
            // The radius starts at -10, which every position exceeds, so it must be set before the
            // first update or all particles are parked.
            if (std::fabs(p.x) > m_radius || std::fabs(p.y) > m_radius || std::fabs(p.z) > m_radius)
                Park(i);
            break;
        case 3:
            // Particles are sent back to the origin with their speed kept, not parked, which makes
            // a steady stream. With a radius of 2 the limits are 0.1 on x and z and 2 on y.
            if (m_radius > 0.0f && (p.x > 0.05f * m_radius || p.y > m_radius || p.z > 0.05f * m_radius))
                p.x = p.y = p.z = 0.0f;
            break;
        case 4:
            if (m_radius > 0.0f &&
                (std::fabs(p.x) > 0.02f * m_radius || std::fabs(p.y) > m_radius || std::fabs(p.z) > 0.02f * m_radius))
                p.x = p.y = p.z = 0.0f;
            // Thins the stream: of 100 particles at a fraction of 0.25, indices 26 to 99 are sunk.
            // It runs after the return to the origin, so when the fraction rises that return
            // brings sunk particles back.
            if (static_cast<float>(i) > static_cast<float>(n) * m_fraction)
                p.y = -10000.0f;
            break;
        default: // 5 and 6
            if (std::fabs(p.x) > 0.3f || std::fabs(p.y) > 0.3f || std::fabs(p.z) > 0.3f)
                Park(i);
            break;
        }
    }
    if (m_mode == 3 || m_mode == 4)
        m_frame = cycleFrame();
}

void CFlare::EndCycle(float now)
{
    // Written as a negated test so that a NaN period is refused as well; the initial -1.6 also
    // leaves the cycle off.
    if ((m_mode != 5 && m_mode != 6) || !(m_period > 0.0f))
        return;
    const float age = now - m_cycleStart;
    // With a period of 2, everything is parked once the age passes 1.2 and stays dark until it
    // passes 2. Parking the whole list first is what lets the loop below refill every slot.
    if (age > 0.6f * m_period)
        for (size_t i = 0; i < m_particles.size(); ++i)
            Park(i);
    if (age > m_period) {
        // The new start lies in the future: a draw of 0.4 puts it 0.6 ahead. Until then the age is
        // negative and neither limit is met, so bursts vary in length.
        m_cycleStart = now + 1.5f * m_random.NextFloat();
        // Spawning overwrites slots without touching the set, so the set can be walked here and is
        // emptied only afterwards.
        for (const int32_t index : m_freeIndices)
            SpawnStraight(index);
        m_freeIndices.clear();
    }
}

void CFlare::Draw(CGraphics& graphics, CDevice& device, const CMatrix4& world, float, int16_t, CBaseTexture*)
{
    // One reading serves the update and the end of the cycle, so both see the same age. The update
    // comes before the test for an empty list, so particles added later do not start with a long
    // step.
    const float now = Now();
    UpdateParticles(now);
    if (m_particles.empty())
        return;
    m_flareType.FillVertexBuffer(m_particles, m_phase, m_radius);
    m_flareType.DrawParticles(graphics, device, world, m_particles, m_frame);
    EndCycle(now);
}

void CFlare::Respawn()
{
    // Other modes keep their free indices; in modes 5 and 6 EndCycle uses them.
    if (m_mode == 2) {
        for (const int32_t index : m_freeIndices) {
            ParticleRand();
            // Maps 0 to -k and 32767 to 1 - k. With k = 0.2 the x speed runs from -0.072 to 0.288
            // between those two values, while k = 0.5 centres the other numbers on zero.
            const auto q = [](float k) { return static_cast<float>(ParticleRand()) / 32767.0f - k; };
            CParticle particle;
            particle.vx = q(0.2f) * 0.3f * 1.2f;
            particle.vy = q(0.5f) * 0.3f * 1.2f;
            particle.vz = q(0.5f) * 0.3f * 1.2f;
            particle.x = q(0.5f) * 0.4f;
            particle.y = q(0.5f) * 0.4f;
            particle.z = q(0.5f) * 0.4f;
            particle.size = 2.0f;
            Place(index, particle);
        }
        m_freeIndices.clear();
    } else if (m_mode == 1) {
        for (const int32_t index : m_freeIndices)
            SpawnScattered(index);
        m_freeIndices.clear();
    }
}
