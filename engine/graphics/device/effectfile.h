// The effect file format: the engine's ".fx" files in the script syntax,
// read with the engine's script reader. A file holds named GLSL stages,
// techniques of passes that name their stages and set render states, and
// optional declarations of parameters. Keys are matched without regard to
// case; a statement the format does not know is an error.
//
//     # A textured, alpha-blended sprite.
//     parameter = {
//         name = "tex0"
//         register = 0            # texture unit of a texture parameter
//         MinFilter = linear      # sampler states of that unit
//         MagFilter = linear
//         AddressU = clamp
//     }
//     parameter = { name = "BoneMatrices" semantic = "Bones" }
//     shader = {
//         name = "SpriteVertex"
//         code = {
//             "in vec3 inPosition;"
//             "in vec2 inTexCoord0;"
//             "uniform mat4 WorldViewProjectionMatrix;"
//             "out vec2 vTexCoord;"
//             "void main()"
//             "{"
//             "    gl_Position = WorldViewProjectionMatrix * vec4(inPosition, 1.0);"
//             "    vTexCoord = inTexCoord0;"
//             "}"
//         }
//     }
//     technique = {
//         name = "up"
//         pass = {
//             vertex = "SpriteVertex"
//             fragment = "SpriteFragment"
//             AlphaBlendEnable = yes
//             SrcBlend = srcalpha
//             DestBlend = invsrcalpha
//             ZEnable = no
//         }
//     }
//
// The code of a stage is a block of quoted lines (each below 255 bytes, the
// script syntax's longest text), joined with line breaks. Stages follow the
// conventions of shaderprogram.h (no #version; the fragment stage writes
// FragColor) and vertexformat.h (attribute names). The uniforms of the
// stages are the effect's parameters, under their GLSL names; a matrix
// parameter M transforms a vector v as `M * v` in GLSL, which is the
// engine's row-vector v x M.
//
// Pass states: AlphaBlendEnable, AlphaTestEnable, ZEnable, ZWriteEnable
// (yes/no); SrcBlend, DestBlend (zero, one, srccolor, invsrccolor, srcalpha,
// invsrcalpha, destalpha, invdestalpha, destcolor, invdestcolor,
// srcalphasat); BlendOp (add, subtract, revsubtract, min, max); AlphaFunc,
// ZFunc (never, less, equal, lessequal, greater, notequal, greaterequal,
// always); AlphaRef (0..255); CullMode (none, cw, ccw); FillMode (point,
// wireframe, solid); ColorWriteEnable (mask of 1 red, 2 green, 4 blue, 8
// alpha). Sampler states: MinFilter, MagFilter, MipFilter (none, point,
// linear, anisotropic); AddressU, AddressV, AddressW (wrap, mirror, clamp,
// border); MipMapLodBias (float); MaxAnisotropy (integer).
#pragma once

#include "engine/graphics/device/devicetypes.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct SEffectParameterDesc
{
    std::string name;
    std::string semantic;
    // -1: the unit is chosen when the effect is made.
    int32_t textureUnit = -1;
    std::vector<std::pair<D3DSAMPLERSTATETYPE, uint32_t>> samplerStates;
};

struct SEffectPassDesc
{
    std::string name;
    std::string vertexShader;
    std::string fragmentShader;
    std::vector<std::pair<D3DRENDERSTATETYPE, uint32_t>> renderStates;
    int32_t line = 0;
};

struct SEffectTechniqueDesc
{
    std::string name;
    std::vector<SEffectPassDesc> passes;
};

struct SEffectFileDesc
{
    std::vector<SEffectParameterDesc> parameters;
    // Stage code by name.
    std::map<std::string, std::string> shaders;
    std::vector<SEffectTechniqueDesc> techniques;
};

enum class EEffectFileRead
{
    Read,
    // The file cannot be opened; no messages.
    Missing,
    // Messages in `errors`, one line each: "<file>(<line>): <message>".
    Invalid,
};

EEffectFileRead ReadEffectFile(const std::string& path, SEffectFileDesc& desc, std::string& errors);
