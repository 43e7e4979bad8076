// The light type of the graphics definition files ("lightType"): the values
// of one light under a name ("name"), from which the graphics manager makes
// lights (CGraphics::CreateLight). The values pass to each light unchanged:
// the direction is not normalised, colours are not clamped, range and
// attenuation are not checked. Every light made is independent of the type
// and of the other lights.
#pragma once

#include "engine/graphics/objecttype.h"

#include <array>
#include <memory>
#include <string>

class CLight;

class CLightType final : public CObjectType
{
public:
    // Every value zero, no kind.
    CLightType() = default;

    // "diffuse", "specular", "ambient" ({ r g b a }), "position", "direction",
    // "attenuation" ({ x y z }), "range", "falloff", "theta", "phi" and
    // "light", the kind: "PointLight", "DirectionalLight" or "SpotLight".
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // A light type holds no resources.
    void Load(CGraphics&) override {}
    void Unload(CGraphics&) override {}

    // A new light of the type's kind (the whole name, case counting; any
    // other text gives a spot light) with the type's values.
    std::unique_ptr<CLight> CreateLight() const;

    const std::string& GetLightKind() const { return m_lightKind; }

private:
    std::array<float, 4> m_diffuse{};
    std::array<float, 4> m_specular{};
    std::array<float, 4> m_ambient{};
    std::array<float, 3> m_position{};
    std::array<float, 3> m_direction{};
    std::array<float, 3> m_attenuation{};
    float m_falloff = 0.0f;
    float m_range = 0.0f;
    float m_theta = 0.0f;
    float m_phi = 0.0f;
    std::string m_lightKind;
};
