/*
 * Reads the values of a light definition key by key and copies them into new lights. HandleToken
 * only stores what it reads; the kind stays plain text until CreateLight compares it. CreateLight
 * changes nothing in the type, so it can be called repeatedly.
 */
#include "engine/graphics/lighttype.h"

#include "engine/graphics/light.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"

void CLightType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_DIFFUSE:
        reader.ReadVector4(m_diffuse);
        break;
    case KEYWORD_SPECULAR:
        reader.ReadVector4(m_specular);
        break;
    case KEYWORD_AMBIENT:
        reader.ReadVector4(m_ambient);
        break;
    case KEYWORD_POSITION:
        reader.ReadVector3(m_position);
        break;
    case KEYWORD_DIRECTION:
        reader.ReadVector3(m_direction);
        break;
    case KEYWORD_RANGE:
        reader.ReadFloat(m_range);
        break;
    case KEYWORD_FALLOFF:
        reader.ReadFloat(m_falloff);
        break;
    case KEYWORD_ATTENUATION:
        reader.ReadVector3(m_attenuation);
        break;
    case KEYWORD_THETA:
        reader.ReadFloat(m_theta);
        break;
    case KEYWORD_PHI:
        reader.ReadFloat(m_phi);
        break;
    // The text is not checked here, so an unknown kind passes without a report and shows only in
    // the light that CreateLight makes.
    case KEYWORD_LIGHT:
        reader.ReadString(m_lightKind);
        break;
    default:
        // Keys that are not light values belong to the base class, which also decides what happens
        // to unknown ones.
        CObjectType::HandleToken(reader, keyId);
        break;
    }
}

std::unique_ptr<CLight> CLightType::CreateLight() const
{
    auto light = std::make_unique<CLight>();
    // There is no final else: a name that matches none of the three leaves the type the CLight
    // constructor set.
    if (m_lightKind == "SpotLight")
        light->SetType(D3DLIGHT_SPOT);
    else if (m_lightKind == "DirectionalLight")
        light->SetType(D3DLIGHT_DIRECTIONAL);
    else if (m_lightKind == "PointLight")
        light->SetType(D3DLIGHT_POINT);
    light->SetDiffuse(m_diffuse[0], m_diffuse[1], m_diffuse[2], m_diffuse[3]);
    light->SetSpecular(m_specular[0], m_specular[1], m_specular[2], m_specular[3]);
    light->SetAmbient(m_ambient[0], m_ambient[1], m_ambient[2], m_ambient[3]);
    // These setters reach only the light record, so the new light's shadow camera is still the one
    // from its constructor until FitShadowCamera is called.
    light->SetPosition(m_position[0], m_position[1], m_position[2]);
    light->SetDirection(m_direction[0], m_direction[1], m_direction[2]);
    light->SetAttenuation(m_attenuation[0], m_attenuation[1], m_attenuation[2]);
    light->SetTheta(m_theta);
    light->SetPhi(m_phi);
    light->SetRange(m_range);
    light->SetFalloff(m_falloff);
    return light;
}
