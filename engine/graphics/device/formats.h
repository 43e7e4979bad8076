// What the device layer knows of each texture format: how its pixels lie in
// memory (the Direct3D layout, which locked texture levels and DDS files
// share) and how such memory goes to OpenGL.
#pragma once

#include "engine/graphics/device/devicetypes.h"

#include <cstddef>
#include <cstdint>
#include <optional>

struct SFormatInfo
{
    D3DFORMAT format = D3DFMT_UNKNOWN;
    // Compressed formats are stored in 4 x 4 blocks of `blockBytes`; the
    // others in pixels of `pixelBytes`.
    bool compressed = false;
    uint32_t pixelBytes = 0;
    uint32_t blockBytes = 0;
    bool hasAlpha = false;
    // Colour bits of the red, green, blue and alpha channels.
    uint32_t redBits = 0;
    uint32_t greenBits = 0;
    uint32_t blueBits = 0;
    uint32_t alphaBits = 0;
};

// The formats a texture can have; null for any other.
std::optional<SFormatInfo> FindTextureFormat(D3DFORMAT format);

// Bytes of one row of a level (a row of blocks for the compressed formats)
// and of the whole level, in 64 bits so that no product overflows.
uint64_t GetRowPitch(const SFormatInfo& info, uint32_t width);
uint64_t GetRowCount(const SFormatInfo& info, uint32_t height);
uint64_t GetLevelBytes(const SFormatInfo& info, uint32_t width, uint32_t height);

// The size of mip level `level` of a side: never below 1.
uint32_t GetLevelSide(uint32_t side, uint32_t level);
// The number of levels of a full mip chain down to 1 x 1 x 1.
uint32_t GetFullChainLength(uint32_t width, uint32_t height, uint32_t depth = 1);
