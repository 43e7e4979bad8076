// A light source of a 3D scene: a 3D object that carries the light record the
// device lights with, and the view and projection of an orthographic shadow
// camera that the shadow and terrain passes read. Lights are handed to object
// groups, which set the shown ones on the device.
//
// None of the setters moves the shadow camera: only construction and
// FitShadowCamera do.
#pragma once

#include "engine/graphics/3dobject.h"
#include "engine/graphics/device/devicetypes.h"

class CLight : public C3DObject
{
public:
    // A spot light with black colours and zero vectors; the shadow camera
    // looks down from the position (up along x) through a box of 20 x 20
    // units from 1 to 50.
    CLight();

    // 1 point, 2 spot, 3 directional.
    void SetType(int32_t type);
    void SetDiffuse(float red, float green, float blue, float alpha);
    void SetSpecular(float red, float green, float blue, float alpha);
    void SetAmbient(float red, float green, float blue, float alpha);
    using C3DObject::SetPosition;
    void SetPosition(float x, float y, float z);
    // Stored as given, not normalised.
    void SetDirection(float x, float y, float z);
    // Constant, linear and quadratic factors.
    void SetAttenuation(float constant, float linear, float quadratic);
    void SetRange(float range);
    void SetFalloff(float falloff);
    void SetTheta(float theta);
    void SetPhi(float phi);

    CVector3 GetDirection() const;
    // The record as the device takes it.
    SLight GetD3DLight() const { return m_light; }
    const CMatrix4& GetShadowView() const { return m_shadowView; }
    const CMatrix4& GetShadowProjection() const { return m_shadowProjection; }

    // Fits the shadow camera around the target for a map camera at height
    // ratio t (0 lowest, 1 highest): an orthographic box cos(c) (158 t + 42)
    // wide and cos(a) (200 t + 50) high from 40 t + 10 to 120 t + 80, where
    // a and c are the first components of (direction x, y) and (direction
    // z, y) normalised, taken as angles; seen from 60 units back along the
    // direction, up along x.
    void FitShadowCamera(const CVector3& target, float t);

private:
    SLight m_light;
    CMatrix4 m_shadowView;
    CMatrix4 m_shadowProjection;
};
