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
// - the diffuse colour is the vertex colour, opaque white when the layout
//   has none: there is no fixed-function lighting, material or vertex
//   blending, and the lighting render state changes nothing;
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
    bool fog = false;
    // Stages up to the first disabled one; the rest stay zero.
    std::array<SFixedFunctionStage, TEXTURE_STAGE_COUNT> stages{};

    auto operator<=>(const SFixedFunctionKey&) const = default;
};

using TextureStageStates = std::array<uint32_t, TEXTURE_STAGE_STATE_COUNT>;

SFixedFunctionKey MakeFixedFunctionKey(const CVertexLayout& layout, std::span<const TextureStageStates> stages,
                                       std::span<const ETextureKind> textures, bool fog);

// The GLSL of the two stages (without the device's wrapping, see
// shaderprogram.h). Uniforms: tarn_WorldView and tarn_Projection (mat4),
// tarn_TextureFactor and tarn_FogColor (vec4), tarn_FogRange (vec2: start,
// end), tarn_Texture0 ... (the sampler of each stage with a texture, bound
// to texture unit = stage).
std::string GenerateFixedFunctionVertexStage(const SFixedFunctionKey& key);
std::string GenerateFixedFunctionFragmentStage(const SFixedFunctionKey& key);
