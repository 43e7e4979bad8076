#include "engine/graphics/emfxactor.h"

#include "engine/graphics/animationkit/actormanager.h"

#include <cmath>

CEmfxActor::CEmfxActor(std::shared_ptr<CActorInstance> instance) : m_instance(std::move(instance))
{
    m_instance->SetUserData(this);
}

CEmfxActor::~CEmfxActor()
{
    m_instance->SetUserData(nullptr);
    if (CActorManager* manager = GetActorManager())
        manager->DestroyInstance(*m_instance);
}

void CEmfxActor::Draw(CGraphics&, CDevice&, const CMatrix4&, float, int16_t, CBaseTexture*)
{
    m_drawRequested = true;
}

void CEmfxActor::ApplySharedState()
{
    const CMatrix4 matrix = m_fixedAtOrigin ? CMatrix4{} : m_world;
    const float scale = m_scaleOverride > 0.0f ? m_scaleOverride : 1.0f;
    m_instance->SetScale(scale, scale, scale);
    const CVector4 rotation = QuaternionFromMatrix(matrix);
    m_instance->SetRotation(rotation.x, rotation.y, rotation.z, rotation.w);
    m_instance->SetPosition(matrix.m[3][0], matrix.m[3][1], matrix.m[3][2]);
}

void CEmfxActor::UpdateBoneMatrices() {}

void CEmfxActor::Render() {}

CVector4 QuaternionFromMatrix(const CMatrix4& matrix)
{
    const auto& m = matrix.m;
    const float trace = m[0][0] + m[1][1] + m[2][2] + 1.0f;
    if (trace > 0.00001f) {
        const float k = 0.5f / std::sqrt(trace);
        return {(m[1][2] - m[2][1]) * k, (m[2][0] - m[0][2]) * k, (m[0][1] - m[1][0]) * k, 0.25f / k};
    }
    if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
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
