/*
 * Ties one animated instance to a scene object: it passes the object's placement to the instance,
 * starts motions, builds the bone palettes and draws the type's submeshes. For a skinned type the
 * data flows in one direction: ApplySharedState writes scale, rotation and position into the
 * instance, UpdateBoneMatrices reads the instance's node matrices into `m_palettes`, and Render
 * uploads those palettes. Run out of that order, Render draws an older pose. A static type skips
 * the first step and gets its world matrix in Render instead. Hit and view tests use the
 * instance's own box.
 */
#include "engine/graphics/emfxactor.h"

#include "engine/graphics/animationkit/actor.h"
#include "engine/graphics/animationkit/actormanager.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/device/effect.h"
#include "engine/graphics/effecthandler.h"
#include "engine/graphics/emfxactortype.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/light.h"
#include "engine/graphics/objectgroup.h"
#include "engine/graphics/primitivescontainer.h"
#include "engine/graphics/texturehandler.h"
#include "engine/graphics/viewport.h"
#include "engine/platform/system.h"

#include <algorithm>
#include <cmath>
#include <limits>

CEmfxActor::CEmfxActor(std::shared_ptr<CActorInstance> instance) : m_instance(std::move(instance))
{
    // The instance keeps a raw pointer back to this object, and the destructor clears it. The
    // parameter has been moved from by now, so the member must be used.
    m_instance->SetUserData(this);
}

CEmfxActor::CEmfxActor(CGraphics* graphics, CEmfxActorType* type, std::shared_ptr<CActorInstance> instance)
    : m_graphics(graphics), m_actorType(type), m_instance(std::move(instance))
{
    SetType(type);
    m_instance->SetUserData(this);
    if (type != nullptr)
        for (const std::unique_ptr<CEmfxSubmesh>& submesh : type->GetSubmeshes())
            m_palettes.emplace_back(submesh->bones.size());
    // Does nothing when there is no type or the type has no such motion. It precedes the update
    // below so that the first transforms are taken with the motion already started.
    PlayMotion("idle");
    m_instance->UpdateTransformations(0.0f, true);
}

CEmfxActor::~CEmfxActor()
{
    // The instance is shared and may live on after this object, so its back pointer is cleared
    // before anything else. The manager is then told to drop it, if there still is a manager.
    m_instance->SetUserData(nullptr);
    m_palettes.clear();
    if (CActorManager* manager = GetActorManager())
        manager->DestroyInstance(*m_instance);
}

void CEmfxActor::Draw(CGraphics&, CDevice&, const CMatrix4&, float, int16_t, CBaseTexture*)
{
    // Just records the request. Render does the drawing and takes the transform from the object,
    // not from these arguments.
    m_drawRequested = true;
}

void CEmfxActor::Show()
{
    // The reference is added on the change from hidden to shown, so a second Show adds none and
    // one Hide balances it. The state has to be asked before the base class changes it.
    if (!IsShown() && m_actorType != nullptr)
        m_actorType->AddRef();
    C3DObject::Show();
}

void CEmfxActor::Hide()
{
    if (IsShown() && m_actorType != nullptr)
        m_actorType->Release();
    C3DObject::Hide();
}

float CEmfxActor::GetEffectiveScale() const
{
    // An override of 0 or less counts as not set, and the type's scale applies.
    if (m_scaleOverride > 0.0f)
        return m_scaleOverride;
    return m_actorType != nullptr ? m_actorType->GetScale() : 1.0f;
}

void CEmfxActor::ApplySharedState()
{
    if (m_actorType != nullptr && m_actorType->IsStatic())
        return;
    const CMatrix4 matrix = m_fixedAtOrigin ? CMatrix4{} : GetWorldTransform();
    const float scale = GetEffectiveScale();
    m_instance->SetScale(scale, scale, scale);
    const CVector4 rotation = QuaternionFromMatrix(matrix);
    m_instance->SetRotation(rotation.x, rotation.y, rotation.z, rotation.w);
    // The translation sits in the fourth row, as vectors are multiplied from the left. The scale
    // comes from GetEffectiveScale and not from this matrix.
    m_instance->SetPosition(matrix.m[3][0], matrix.m[3][1], matrix.m[3][2]);
}

void CEmfxActor::PlayMotion(const std::string& name)
{
    if (m_actorType == nullptr)
        return;
    // An unknown name leaves the current motion and time factor as they were.
    const CEmfxActorType::SMotionEntry entry = m_actorType->FindMotion(name);
    if (entry.motion == nullptr)
        return;
    CMotionInstance* motion = m_instance->PlayMotion(entry.motion);
    if (motion == nullptr)
        return;
    const uint16_t options = motion->GetOptions();
    // Sets or clears the retarget bit alone; the motion's other options are kept.
    motion->SetOptions(m_actorType->IsRetargeting() ? options | CMotionInstance::OPTION_RETARGET
                                                    : options & ~CMotionInstance::OPTION_RETARGET);
    // Scales the "Time" value that Render gives to the effects.
    m_timeFactor = entry.defaultTime;
}

bool CEmfxActor::SetColor(int32_t index, const CColor& colour)
{
    // The list is not grown here: an index outside its present size is refused. The negative test
    // comes first, before the cast to an unsigned type.
    if (index < 0 || static_cast<size_t>(index) >= m_colours.size())
        return false;
    m_colours[static_cast<size_t>(index)] = colour;
    return true;
}

void CEmfxActor::SetTextureOffset(float x, float y, float z, float w)
{
    m_textureOffset = {x, y, z, w};
    // Until the first call, Render leaves the effect's own "TextureOffset" untouched.
    m_textureOffsetSet = true;
}

void CEmfxActor::UpdateBoneMatrices()
{
    if (m_actorType == nullptr)
        return;
    const auto& submeshes = m_actorType->GetSubmeshes();
    // The type builds its submeshes again at every load.
    m_palettes.resize(submeshes.size());
    for (size_t i = 0; i < submeshes.size(); ++i) {
        const std::vector<uint32_t>& bones = submeshes[i]->bones;
        std::vector<CMatrix4>& palette = m_palettes[i];
        palette.resize(bones.size());
        // Entry j belongs to node bones[j]. The inverse bind matrix takes a vertex from the bind
        // pose into the bone's space, and the node matrix then takes it into the world, so the
        // order of the factors matters. The world placement is thus already in the palette, and
        // Render sets no "WorldMatrix" for skinned submeshes.
        for (size_t j = 0; j < bones.size(); ++j)
            palette[j] = MultiplyAffine(m_instance->GetInverseBindMatrix(bones[j]),
                                        m_instance->GetNodeWorldMatrix(bones[j]));
    }
}

void CEmfxActor::Render()
{
    // Reset before the early returns, so that a call which draws nothing leaves 0.
    m_drawnSubmeshes = 0;
    if (m_graphics == nullptr || m_actorType == nullptr)
        return;
    const CViewport* viewport = m_graphics->GetCurrentViewport();
    if (viewport == nullptr)
        return;
    CDevice& device = m_graphics->GetDevice();
    m_actorType->DrawInstance(*m_graphics, device, GetWorldTransform(), 0.0f, 0, nullptr);
    const CLight* light = nullptr;
    // Only the first light of the owning group is used. `lights` ends with this block, but `light`
    // points to the light itself, not into the vector.
    if (const auto* group = dynamic_cast<const CObjectGroup*>(GetOwner())) {
        const std::vector<CLight*> lights = group->GetLights();
        if (!lights.empty())
            light = lights.front();
    }
    const CCamera& camera = viewport->GetCamera();
    const CMatrix4 viewProjection = camera.GetViewMatrix() * camera.GetProjectionMatrix();
    const CVector3& eye = camera.GetEye();
    CEffectHandler& effects = m_graphics->GetEffectHandler();
    CTextureHandler& textures = m_graphics->GetTextureHandler();
    const float time = static_cast<float>(GetSystem() != nullptr ? GetSystem()->GetTime() : 0.0L) * m_timeFactor;
    const auto& submeshes = m_actorType->GetSubmeshes();
    for (size_t i = 0; i < submeshes.size(); ++i) {
        const CEmfxSubmesh& submesh = *submeshes[i];
        // A submesh whose effect did not load is not drawn.
        CShaderEffect* effect = effects.GetEffectByIndex(submesh.effectIndex);
        if (effect == nullptr || submesh.geometry == nullptr)
            continue;
        // A technique the effect lacks is not set, and the effect's current one stays chosen.
        if (effect->GetTechniqueByName(submesh.technique) != nullptr)
            effect->SetTechnique(submesh.technique);
        effect->SetMatrix("ViewProjectionMatrix", viewProjection);
        effect->SetVector("CameraPosition", {eye.x, eye.y, eye.z, 1.0f});
        // Present textures take the names tex0, tex1 ... in slot order.
        uint32_t name = 0;
        for (const int32_t slot : submesh.textures) {
            if (slot == CEmfxSubmesh::NO_TEXTURE)
                continue;
            // The number counts present textures, not slots: slots {5, none, 9} give tex0 = 5 and
            // tex1 = 9. It goes up even when the effect has no such parameter, so later names do
            // not shift.
            const std::string parameter = "tex" + std::to_string(name++);
            if (effect->GetParameterByName(parameter) != nullptr)
                effect->SetTexture(parameter, textures.GetTextureByIndex(slot));
        }
        if (light != nullptr) {
            const CVector3 direction = light->GetDirection();
            const float values[3] = {direction.x, direction.y, direction.z};
            effect->SetValue("LightDirection", values, sizeof(values));
        }
        if (m_actorType->IsStatic()) {
            const float s = GetEffectiveScale();
            // Scaling comes first in the product, so it enlarges the mesh but not the distance of
            // its position from the origin.
            effect->SetMatrix("WorldMatrix", MatrixScaling(s, s, s) * GetWorldTransform());
        } else if (const CEffectParameter* bones = effect->GetParameterBySemantic("Bones");
                   bones != nullptr && i < m_palettes.size()) {
            // The type keeps only submeshes whose bones fit the palette.
            const std::vector<CMatrix4>& palette = m_palettes[i];
            // Limits the upload to what both sides have, so neither the palette nor the effect's
            // array is overrun.
            const auto count = std::min<uint32_t>(static_cast<uint32_t>(palette.size()), bones->GetElementCount());
            effect->SetMatrixArray(bones, palette.data(), count);
        }
        // Colours are sent as a pair; with fewer than two, neither parameter is touched.
        if (m_colours.size() >= 2) {
            for (const auto& [index, parameter] : {std::pair{0, "PrimaryColor"}, std::pair{1, "SecondaryColor"}})
                if (effect->GetParameterByName(parameter) != nullptr) {
                    const auto [r, g, b, a] = m_colours[static_cast<size_t>(index)].GetRGBA();
                    effect->SetVector(parameter, {r, g, b, a});
                }
        }
        if (m_textureOffsetSet && effect->GetParameterByName("TextureOffset") != nullptr)
            effect->SetVector("TextureOffset", m_textureOffset);
        if (effect->GetParameterByName("Time") != nullptr)
            effect->SetFloat("Time", time);
        uint32_t passes = 0;
        // All parameters are set before this point, so the passes need no CommitChanges between
        // them.
        effect->Begin(&passes, 0);
        for (uint32_t pass = 0; pass < passes; ++pass) {
            effect->BeginPass(pass);
            submesh.geometry->Draw(device);
            effect->EndPass();
        }
        effect->End();
        ++m_drawnSubmeshes;
    }
}

// Cuts the ray with the box's three pairs of planes and keeps the stretch common to all. The
// answer is 1 for a hit and -1 for a miss, not a distance.
float CEmfxActor::HitTestRay(const CVector3& origin, const CVector3& direction) const
{
    CVector3 low = m_instance->GetBoxMin();
    CVector3 high = m_instance->GetBoxMax();
    const CVector3 diagonal = high - low;
    // A quarter of the diagonal is added on every side. A 2 x 2 x 1 box has diagonal 3, so it
    // grows by 0.75 each way.
    const float h = std::sqrt(diagonal.x * diagonal.x + diagonal.y * diagonal.y + diagonal.z * diagonal.z) / 2.0f /
                    2.0f;
    low -= CVector3{h, h, h};
    high += CVector3{h, h, h};
    float nearest = -3.4028235e38f;
    float farthest = 3.4028235e38f;
    const float origins[3] = {origin.x, origin.y, origin.z};
    const float directions[3] = {direction.x, direction.y, direction.z};
    const float lows[3] = {low.x, low.y, low.z};
    const float highs[3] = {high.x, high.y, high.z};
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to these planes never crosses them, so it is enough that the origin lies
        // between them; dividing by the zero would give infinity or NaN.
        if (directions[axis] == 0.0f) {
            if (origins[axis] < lows[axis] || origins[axis] > highs[axis])
                return -1.0f;
            continue;
        }
        float enter = (lows[axis] - origins[axis]) / directions[axis];
        float leave = (highs[axis] - origins[axis]) / directions[axis];
        // A negative direction meets the high plane first: planes 0 and 2, origin 5 and direction
        // -1 give 5 and 3, swapped to 3 and 5.
        if (enter > leave)
            std::swap(enter, leave);
        nearest = std::max(nearest, enter);
        farthest = std::min(farthest, leave);
        // A negative `farthest` means the box lies wholly behind the origin. A ray that starts
        // inside the box still hits.
        if (nearest > farthest || farthest < 0.0f)
            return -1.0f;
    }
    return 1.0f;
}

bool CEmfxActor::IsInView(const CCamera& camera) const
{
    // A box partly inside the view counts as seen. Unlike HitTestRay, this uses the box without
    // enlarging it.
    return camera.ClassifyBox(m_instance->GetBoxMin(), m_instance->GetBoxMax()) != FRUSTUM_OUTSIDE;
}

// Expects the upper 3 x 3 part to be a pure rotation; a scale in it would spoil the result.
CVector4 QuaternionFromMatrix(const CMatrix4& matrix)
{
    const auto& m = matrix.m;
    const float trace = m[0][0] + m[1][1] + m[2][2] + 1.0f;
    // For a rotation this sum is 4w². The identity gives 4, so k = 0.25 and the result is (0, 0,
    // 0, 1). Near a half turn w approaches 0 and dividing by its root would fail, so the branches
    // below start from the largest diagonal element instead.
    if (trace > 0.00001f) {
        const float k = 0.5f / std::sqrt(trace);
        return {(m[1][2] - m[2][1]) * k, (m[2][0] - m[0][2]) * k, (m[0][1] - m[1][0]) * k, 0.25f / k};
    }
    if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        // Here s is 4x. A half turn about x has the diagonal (1, -1, -1), so s = 4 and x = 1.
        const float s = 2.0f * std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]);
        return {0.25f * s, (m[1][0] + m[0][1]) / s, (m[2][0] + m[0][2]) / s, (m[1][2] - m[2][1]) / s};
    }
    if (m[1][1] > m[2][2]) {
        const float s = 2.0f * std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]);
        return {(m[1][0] + m[0][1]) / s, 0.25f * s, (m[2][1] + m[1][2]) / s, (m[2][0] - m[0][2]) / s};
    }
    const float s = 2.0f * std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]);
    return {(m[2][0] + m[0][2]) / s, (m[2][1] + m[1][2]) / s, 0.25f * s, (m[0][1] - m[1][0]) / s};
}
