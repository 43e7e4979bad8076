/*
 * Fills in a light's record and derives the matrices of its orthographic shadow camera. The
 * setters store their values unchecked. FitShadowCamera reads the direction back from the record
 * but not the position, so the direction has to be set before the fit, and a later change shows
 * only after another one.
 */
#include "engine/graphics/light.h"

#include "engine/graphics/vector2.h"

#include <cmath>

namespace {

// With x as up, a view straight down is well defined; the y axis would be parallel to that view
// and give no sideways axis.
const CVector3 SHADOW_UP{1.0f, 0.0f, 0.0f};

} // namespace

CLight::CLight()
{
    const CVector3 position{m_light.position[0], m_light.position[1], m_light.position[2]};
    m_shadowView = MatrixLookAtLH(position, position - CVector3{0.0f, 1.0f, 0.0f}, SHADOW_UP);
    m_shadowProjection = MatrixOrthoOffCenterLH(-10.0f, 10.0f, -10.0f, 10.0f, 1.0f, 50.0f);
}

void CLight::SetType(int32_t type)
{
    m_light.type = static_cast<D3DLIGHTTYPE>(type);
}

void CLight::SetDiffuse(float red, float green, float blue, float alpha)
{
    m_light.diffuse = {red, green, blue, alpha};
}

void CLight::SetSpecular(float red, float green, float blue, float alpha)
{
    m_light.specular = {red, green, blue, alpha};
}

void CLight::SetAmbient(float red, float green, float blue, float alpha)
{
    m_light.ambient = {red, green, blue, alpha};
}

void CLight::SetPosition(float x, float y, float z)
{
    m_light.position[0] = x;
    m_light.position[1] = y;
    m_light.position[2] = z;
}

void CLight::SetDirection(float x, float y, float z)
{
    m_light.direction[0] = x;
    m_light.direction[1] = y;
    m_light.direction[2] = z;
}

void CLight::SetAttenuation(float constant, float linear, float quadratic)
{
    m_light.attenuation0 = constant;
    m_light.attenuation1 = linear;
    m_light.attenuation2 = quadratic;
}

void CLight::SetRange(float range)
{
    m_light.range = range;
}

void CLight::SetFalloff(float falloff)
{
    m_light.falloff = falloff;
}

void CLight::SetTheta(float theta)
{
    m_light.theta = theta;
}

void CLight::SetPhi(float phi)
{
    m_light.phi = phi;
}

CVector3 CLight::GetDirection() const
{
    return CVector3{m_light.direction[0], m_light.direction[1], m_light.direction[2]};
}

void CLight::FitShadowCamera(const CVector3& target, float t)
{
    const CVector3 direction = GetDirection();
    // For direction (0, -1, 0) both a and c are 0 and both cosines 1: t = 0 gives a box 42 wide
    // and 50 high from 10 to 80, t = 1 one 200 wide and 250 high from 50 to 200.
    const float a = Vec2Normalize({direction.x, direction.y}).x;
    const float c = Vec2Normalize({direction.z, direction.y}).x;
    m_shadowProjection = MatrixOrthoLH(std::cos(c) * (158.0f * t + 42.0f), std::cos(a) * (200.0f * t + 50.0f),
                                       40.0f * t + 10.0f, 120.0f * t + 80.0f);
    // The step back scales with the stored direction's length, so it is 60 units only for a unit
    // vector.
    const CVector3 eye = target - direction * 60.0f;
    m_shadowView = MatrixLookAtLH(eye, eye + direction, SHADOW_UP);
}
