// The fixed-function pipeline as generated programs. A draw without an effect
// pass is drawn by the program of its state combination: which vertex
// attributes the layout feeds, the texture-stage cascade (operations,
// arguments, coordinate sets and which stages have a texture) and whether
// fog is on. Each combination is generated and compiled once; the engine
// uses a few dozen.
//
// What the programs do, in the cascade's terms:
// - stages run from 0 until the first whose colour operation is DISABLE;
//   "current" starts as the diffuse colour and every stage's result is
//   clamped to 0..1; an alpha operation of DISABLE keeps the current alpha;
// - operations SELECTARG1, SELECTARG2, MODULATE (2X, 4X), ADD, ADDSIGNED
//   (2X), SUBTRACT, ADDSMOOTH and the BLEND...ALPHA family; arguments
//   DIFFUSE, CURRENT, TEXTURE, TFACTOR and SPECULAR with the COMPLEMENT and
//   ALPHAREPLICATE modifiers;
// - a stage without a texture reads its texture as opaque white;
// - unlit, the diffuse colour is the vertex colour (opaque white when the
//   layout has none) and the specular colour the second vertex colour
//   (black when none);
// - lit (the lighting state on and a normal in the layout), both are
//   computed per vertex in view space from the material, the scene's
//   ambient colour and the enabled lights, by the fixed-function formula:
//   diffuse = emissive + ambient x (scene ambient + sum of the lights'
//   ambient x attenuation x spot) + sum of diffuse x light diffuse x N.L x
//   attenuation x spot, alpha the diffuse material's; specular = sum of
//   specular x light specular x (N.H)^power x attenuation x spot, with the
//   half vector toward the eye (a local viewer); each clamped to 0..1. The
//   vertex colours stand in for the material's diffuse and specular when the
//   layout has them; ambient and emissive come from the material. Normals
//   are turned by the inverse transpose of the world-view matrix and
//   normalised. Vertex blending is not emulated;
// - with the specular state on, the specular colour is added after the
//   last stage;
// - linear fog on the view-space depth with the fog start, end and colour
//   states (D3DRS_FOGENABLE).
#pragma once

#include "engine/graphics/device/devicetypes.h"

#include <array>
#include <compare>
#include <cstdint>
#include <span>
#include <string>

class CVertexLayout;

// The kind of texture bound to a stage, as the program samples it.
enum ETextureKind : uint8_t
{
    TEXTURE_KIND_NONE = 0,
    TEXTURE_KIND_2D = 2,
    TEXTURE_KIND_3D = 3,
};

struct SFixedFunctionStage
{
    uint8_t colorOp = 0;
    uint8_t colorArg1 = 0;
    uint8_t colorArg2 = 0;
    uint8_t alphaOp = 0;
    uint8_t alphaArg1 = 0;
    uint8_t alphaArg2 = 0;
    uint8_t texCoordSet = 0;
    uint8_t texCoordSize = 0; // floats of that set in the layout, 0 when absent
    ETextureKind texture = TEXTURE_KIND_NONE;

    auto operator<=>(const SFixedFunctionStage&) const = default;
};

struct SFixedFunctionKey
{
    bool hasDiffuse = false;
    bool hasSpecular = false;
    bool lighting = false;
    bool specularAdd = false;
    bool fog = false;
    // Stages up to the first disabled one; the rest stay zero.
    std::array<SFixedFunctionStage, TEXTURE_STAGE_COUNT> stages{};

    auto operator<=>(const SFixedFunctionKey&) const = default;
};

using TextureStageStates = std::array<uint32_t, TEXTURE_STAGE_STATE_COUNT>;

// `lighting` is the lighting state: it lights only layouts with a normal.
// `specular` is the specular state.
SFixedFunctionKey MakeFixedFunctionKey(const CVertexLayout& layout, std::span<const TextureStageStates> stages,
                                       std::span<const ETextureKind> textures, bool lighting, bool specular,
                                       bool fog);

// The GLSL of the two stages (without the device's wrapping, see
// shaderprogram.h). Uniforms: tarn_WorldView and tarn_Projection (mat4),
// tarn_TextureFactor and tarn_FogColor (vec4), tarn_FogRange (vec2: start,
// end), tarn_Texture0 ... (the sampler of each stage with a texture, bound
// to texture unit = stage). Lit programs also take tarn_SceneAmbient and the
// material's tarn_MaterialDiffuse, tarn_MaterialAmbient,
// tarn_MaterialSpecular, tarn_MaterialEmissive (vec4) and
// tarn_MaterialPower (float), and the enabled lights in view space:
// tarn_LightCount (int) and arrays of eight tarn_LightType (int),
// tarn_LightDiffuse, tarn_LightSpecular, tarn_LightAmbient (vec4),
// tarn_LightPosition, tarn_LightDirection (vec3, the way the light shines,
// normalised), tarn_LightAttenuation (vec4: the three factors and the
// range) and tarn_LightSpot (vec3: cos(theta / 2), cos(phi / 2), falloff).
std::string GenerateFixedFunctionVertexStage(const SFixedFunctionKey& key);
std::string GenerateFixedFunctionFragmentStage(const SFixedFunctionKey& key);
