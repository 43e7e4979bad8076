// What the shadow map of the graphics manager decides without a device:
// the format of its texture and the matrix by which the fixed pipeline
// projects a light's clip space onto it.
#pragma once

#include "engine/graphics/device/devicetypes.h"
#include "engine/graphics/device/matrix4.h"

#include <cstdint>
#include <functional>
#include <optional>

// The effect file of the shadow passes.
inline constexpr const char* SHADOW_EFFECT_FILE = "gfx\\FX\\shadowmap.fx";
// The point the shadow camera of a scene seen from (0, 0, 0) towards (0, 0, 30) is fitted round.
inline constexpr float SHADOW_TARGET_Z = 30.0f;

// The first of X1R5G5B5, X4R4G4B4, R16F and R32F that can be a render
// target; none below pixel shader version 2.0.
std::optional<D3DFORMAT> ChooseShadowFormat(uint32_t pixelShaderVersion,
                                            const std::function<bool(D3DFORMAT)>& isRenderTarget);
// The centre of the texel at the texture's corner: 0.5 + 0.5 / size.
float GetShadowTexelOffset(int32_t shadowSize);
// Light clip space to texture coordinates (x and y halved, y flipped, moved
// by the texel offset; depth scaled out of the way).
CMatrix4 MakeShadowTextureMatrix(int32_t shadowSize);
