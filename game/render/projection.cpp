/*
 * Projects a picture straight down onto the ground of an owner object by drawing that owner again
 * with a texture matrix made from the projection's position. CProjectionType holds the settings,
 * texture and effect that its projections share, while each CProjection keeps its own start time
 * and pulse base. Both draw entries of a projection lead to DrawAt, which calls DrawProjection;
 * there Evaluate turns the clock into size, alpha and angle. Once the time is up, DrawProjection
 * returns false and the projection takes itself out of the draw tree.
 */
#include "game/render/projection.h"

#include "engine/graphics/camera.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/device/effect.h"
#include "engine/graphics/effecthandler.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/texturehandler.h"
#include "engine/graphics/viewport.h"
#include "engine/platform/system.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "game/render/gamegraphics.h"
#include "game/render/mapobjects.h"
#include "game/render/provincetypes.h"

#include <cmath>
#include <limits>

namespace {

// Used for both the spin and the pulse. A spin of 1 turns by 3.14 radians, about half a turn, per
// unit of the clock, and a pulse speed of 1 repeats about every two units.
constexpr double PI_ROUGH = 3.14;
constexpr float SMALLEST_SIZE = 0.1f;
constexpr float CAMERA_HEIGHT = 50.0f;
constexpr float NEAR_PLANE = 1.0f;
constexpr float FAR_PLANE = 70.0f;

// One clock for all projections, created at first use. While it is empty, Now falls back to the
// system time.
std::function<double()>& Clock()
{
    static std::function<double()> clock;
    return clock;
}

} // namespace

// CProjectionType -------------------------------------------------------------------

CProjectionType::~CProjectionType() = default;

void CProjectionType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_TEXTUREFILE: reader.ReadString(m_textureFile); break;
    case KEYWORD_SIZE: reader.ReadFloat(m_size); break;
    case KEYWORD_DURATION: reader.ReadFloat(m_duration); break;
    case KEYWORD_PULSATING: reader.ReadBool(m_pulsating); break;
    case KEYWORD_ADDITATIVE: reader.ReadBool(m_additive); break;
    case KEYWORD_EXPANDING: reader.ReadFloat(m_expanding); break;
    case KEYWORD_PULSELOWEST: reader.ReadFloat(m_pulseLowest); break;
    case KEYWORD_PULSESPEED: reader.ReadFloat(m_pulseSpeed); break;
    case KEYWORD_SPIN: reader.ReadFloat(m_spin); break;
    case KEYWORD_FADEOUT: reader.ReadFloat(m_fadeOut); break;
    default: C3DObjectType::HandleToken(reader, keyId); break;
    }
}

void CProjectionType::Load(CGraphics& graphics)
{
    // The index test keeps a repeated Load from asking for the texture again, so the single
    // Release in Unload matches a single GetTexture.
    if (m_textureIndex < 0 && !m_textureFile.empty())
        m_textureIndex = graphics.GetTextureHandler().GetTexture(m_textureFile, true);
    if (graphics.IsDeviceUsable()) {
        const uint32_t index = graphics.GetEffectHandler().GetEffect(EFFECT_FILE, EFFECT_NAME, graphics.GetDevice());
        // Index 0 means no effect was found. DrawProjection accepts only indices above 0 and
        // otherwise draws nothing.
        m_effectIndex = index != 0 ? static_cast<int32_t>(index) : -1;
    }
}

void CProjectionType::Unload(CGraphics& graphics)
{
    if (m_textureIndex >= 0)
        graphics.GetTextureHandler().Release(m_textureIndex);
    m_textureIndex = -1;
}

std::unique_ptr<CGraphicalObject> CProjectionType::CreateObject()
{
    // Created without an owner; DrawAt draws nothing while the owner is null.
    return std::make_unique<CProjection>(*this, m_graphics, nullptr);
}

float CProjectionType::Pulse(double now, double pulseBase) const
{
    // Maps the sine from -1..1 to m_pulseLowest..1. At the pulse base the sine is 0 and the result
    // lies halfway: a lowest value of 0.4 gives 0.7.
    return m_pulseLowest + static_cast<float>((std::sin((now - pulseBase) * PI_ROUGH * m_pulseSpeed) + 1.0) * 0.5) *
                               (1.0f - m_pulseLowest);
}

// The pulse base is passed in and updated for the caller because the type is shared by many
// projections. The caller must test finished first, as alpha and angle are not computed in that
// case.
SProjectionFrame CProjectionType::Evaluate(double now, double start, double& pulseBase) const
{
    SProjectionFrame frame;
    const double age = now - start;
    frame.size = m_size;
    // No growth without a time to grow in.
    if (m_expanding > 0.0f && now < start + m_expanding) {
        // Linear growth: for a full size of 10.1 reached in 2 units, an age of 1 gives 10 * 0.5 +
        // 0.1 = 5.1.
        frame.size = (m_size - SMALLEST_SIZE) * static_cast<float>(age / m_expanding) + SMALLEST_SIZE;
        // Moving the base along during growth makes the pulse start from its midpoint when the
        // full size is reached, not from wherever the sine happens to be.
        pulseBase = now;
    }
    // A duration of 0 or less means the projection never ends by itself.
    if (m_duration > 0.0f && age > m_duration) {
        // Without a fade-out the projection ends at once.
        if (!(m_fadeOut > 0.0f) || age >= static_cast<double>(m_duration) + m_fadeOut) {
            frame.finished = true;
            return frame;
        }
        // The fade factor falls from 1 to 0: with a duration of 5 and a fade-out of 2, an age of 6
        // gives 0.5. The test above has ruled out a fade-out of 0, so the division is defined.
        frame.alpha = Pulse(now, pulseBase) * (1.0f - static_cast<float>((age - m_duration) / m_fadeOut));
    } else if (frame.size >= m_size && m_pulsating) {
        frame.alpha = Pulse(now, pulseBase);
    }
    frame.angle = static_cast<float>(age * PI_ROUGH * m_spin);
    return frame;
}

CMatrix4 CProjectionType::ComputeTextureMatrix(const CVector3& position, float size, float angle)
{
    // The eye looks straight down, so the up vector has to lie in the ground plane; a vertical one
    // would be parallel to the view. Turning it by the angle spins the picture.
    const CMatrix4 view =
        MatrixLookAtLH(position + CVector3{0.0f, CAMERA_HEIGHT, 0.0f}, position + CVector3{0.0f, CAMERA_HEIGHT - 1.0f, 0.0f},
                       CVector3{std::sin(angle), 0.0f, std::cos(angle)});
    const CMatrix4 projection = MatrixOrthoLH(size, size, NEAR_PLANE, FAR_PLANE);
    CMatrix4 bias;
    // Moves the range -1..1 to texture coordinates 0..1 and flips v. With size 10 and angle 0, a
    // point 5 along x from the position gets u = 1, v = 0.5, and one 5 along z gets u = 0.5, v =
    // 0.
    bias.m[0][0] = 0.5f;
    bias.m[1][1] = -0.5f;
    bias.m[2][2] = std::numeric_limits<float>::max();
    bias.m[3][0] = 0.5f;
    bias.m[3][1] = 0.5f;
    bias.m[3][2] = std::numeric_limits<float>::min();
    bias.m[3][3] = 1.0f;
    return view * projection * bias;
}

bool CProjectionType::DrawProjection(CGraphicalObject& owner, const CCamera& camera, const CVector3& position,
                                     double start, double& pulseBase)
{
    const SProjectionFrame frame = Evaluate(CProjection::Now(), start, pulseBase);
    if (frame.finished)
        return false;
    CShaderEffect* effect =
        m_effectIndex > 0 ? m_graphics.GetEffectHandler().GetEffectByIndex(static_cast<uint32_t>(m_effectIndex))
                          : nullptr;
    // True means still alive, not drawn: without an effect or a usable device the projection stays
    // and its time runs on.
    if (effect == nullptr || !m_graphics.IsDeviceUsable())
        return true;
    CDevice& device = m_graphics.GetDevice();
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device.SetRenderState(D3DRS_SRCBLEND, m_additive ? D3DBLEND_ONE : D3DBLEND_SRCALPHA);
    device.SetRenderState(D3DRS_DESTBLEND, m_additive ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
    // The ground is drawn a second time over itself, so depth is neither tested nor written.
    device.SetRenderState(D3DRS_ZWRITEENABLE, 0);
    device.SetRenderState(D3DRS_ZENABLE, 0);

    // A province's ground lies in map coordinates already.
    const auto* province = dynamic_cast<const CProvinceObjectBase*>(&owner);
    const CMatrix4 world = province ? CMatrix4{} : owner.GetWorldTransform();
    // The owner's world matrix comes first because the effect receives vertices in the owner's own
    // space, while the position is in world space.
    const CMatrix4 texture = world * ComputeTextureMatrix(position, frame.size, frame.angle);
    effect->SetMatrix("TextureMatrix", texture);
    effect->SetFloat("Alpha", frame.alpha);
    effect->SetMatrix("WorldViewMatrix", world * camera.GetViewMatrix());
    effect->SetMatrix("ProjectionMatrix", camera.GetProjectionMatrix());
    if (effect->GetParameterByName("tex0") != nullptr)
        effect->SetTexture("tex0", m_graphics.GetTextureByIndex(m_textureIndex));
    uint32_t passes = 0;
    effect->Begin(&passes, 0);
    for (uint32_t pass = 0; pass < passes; ++pass) {
        effect->BeginPass(pass);
        effect->CommitChanges();
        // A province is drawn by the map with its neighbours' ground, as the
        // picture may reach over its border; other owners draw themselves.
        auto* game = dynamic_cast<CGameGraphics*>(&m_graphics);
        if (province == nullptr)
            owner.PrepareDraw(m_graphics, false);
        else if (game != nullptr && game->GetMapObjects() != nullptr)
            game->GetMapObjects()->DrawProvinceAndNeighbours(province->GetProvinceId());
        effect->EndPass();
    }
    effect->End();

    // These are fixed values, not the states found on entry; a caller that had set others must set
    // them again.
    device.SetRenderState(D3DRS_ZENABLE, 1);
    device.SetRenderState(D3DRS_ZWRITEENABLE, 1);
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    return true;
}

// CProjection -----------------------------------------------------------------------

void CProjection::SetClock(std::function<double()> clock)
{
    // Replaces the clock of all projections, living ones included. Their start times came from the
    // old clock, so their ages jump if the two differ.
    Clock() = std::move(clock);
}

double CProjection::Now()
{
    if (Clock())
        return Clock()();
    return GetSystem() != nullptr ? static_cast<double>(GetSystem()->GetTime()) : 0.0;
}

// The pulse base copies m_start, so m_start must stay declared before m_pulseBase in the class.
CProjection::CProjection(CProjectionType& type, CGraphics& graphics, CGraphicalObject* owner)
    : m_projectionType(type), m_graphics(graphics), m_owner(owner), m_start(Now()), m_pulseBase(m_start)
{
    SetType(&type);
}

void CProjection::DrawAt(const CVector3& position)
{
    if (m_removed || m_owner == nullptr)
        return;
    const CViewport* viewport = m_graphics.GetCurrentViewport();
    const CCamera& camera = viewport != nullptr ? viewport->GetCamera() : m_graphics.GetDefaultViewport().GetCamera();
    // The pulse base is passed by reference and has to persist from one draw to the next.
    if (!m_projectionType.DrawProjection(*m_owner, camera, position, m_start, m_pulseBase))
        m_finished = true;
    if (m_finished) {
        // Deleting itself in its own draw is not safe: it leaves the draw
        // list and stays hidden until its owner deletes it.
        m_removed = true;
        Hide();
        Detach();
    }
}

void CProjection::Draw(CGraphics&, CDevice&, const CMatrix4& world, float, int16_t, CBaseTexture*)
{
    // Only the translation row is used; rotation and scale of the matrix do not affect the
    // picture.
    DrawAt(CVector3{world.m[3][0], world.m[3][1], world.m[3][2]});
}

void CProjection::PrepareDraw(CGraphics&, bool)
{
    const CMatrix4& world = GetWorldTransform();
    DrawAt(CVector3{world.m[3][0], world.m[3][1], world.m[3][2]});
}
