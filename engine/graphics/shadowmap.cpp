/*
 * Picks the shadow texture's format by asking the caller's callback about each candidate in order
 * of preference, and builds the matrix from light clip space to that texture.
 */
#include "engine/graphics/shadowmap.h"

std::optional<D3DFORMAT> ChooseShadowFormat(uint32_t pixelShaderVersion,
                                            const std::function<bool(D3DFORMAT)>& isRenderTarget)
{
    if (pixelShaderVersion < D3DPS_VERSION(2, 0))
        return std::nullopt;
    for (const D3DFORMAT format : {D3DFMT_X1R5G5B5, D3DFMT_X4R4G4B4, D3DFMT_R16F, D3DFMT_R32F})
        if (isRenderTarget(format))
            return format;
    return std::nullopt;
}

float GetShadowTexelOffset(int32_t shadowSize)
{
    // Size 1024 gives 0.50048828125; zero or less counts as 1, which avoids dividing by zero.
    return 0.5f + 0.5f / static_cast<float>(shadowSize > 0 ? shadowSize : 1);
}

CMatrix4 MakeShadowTextureMatrix(int32_t shadowSize)
{
    const float offset = GetShadowTexelOffset(shadowSize);
    CMatrix4 matrix;
    matrix.m[0][0] = 0.5f;
    matrix.m[1][1] = -0.5f;
    matrix.m[2][2] = 16777216.0f;
    // Row 3 holds the translation, so clip x from -1 to 1 lands on 0 to 1 plus half a texel.
    matrix.m[3][0] = offset;
    matrix.m[3][1] = offset;
    matrix.m[3][2] = -400000.0f;
    matrix.m[3][3] = 1.0f;
    return matrix;
}
