/*
 * Looks up pixel formats in two constant tables and computes from an entry's fields how many bytes
 * a mip level takes. The level size is the row pitch times the row count, which count blocks for
 * compressed formats and pixels for the others. The functions share no state and can be called in
 * any order.
 */
#include "engine/graphics/device/formats.h"

#include <array>

namespace {

constexpr std::array<SFormatInfo, 13> FORMATS = {{
    {D3DFMT_A8R8G8B8, false, 4, 0, true, 8, 8, 8, 8},
    {D3DFMT_X8R8G8B8, false, 4, 0, false, 8, 8, 8, 0},
    {D3DFMT_R5G6B5, false, 2, 0, false, 5, 6, 5, 0},
    {D3DFMT_X1R5G5B5, false, 2, 0, false, 5, 5, 5, 0},
    {D3DFMT_A1R5G5B5, false, 2, 0, true, 5, 5, 5, 1},
    {D3DFMT_A4R4G4B4, false, 2, 0, true, 4, 4, 4, 4},
    {D3DFMT_X4R4G4B4, false, 2, 0, false, 4, 4, 4, 0},
    {D3DFMT_L8, false, 1, 0, false, 8, 8, 8, 0},
    {D3DFMT_A8, false, 1, 0, true, 0, 0, 0, 8},
    {D3DFMT_A8L8, false, 2, 0, true, 8, 8, 8, 8},
    {D3DFMT_DXT1, true, 0, 8, true, 5, 6, 5, 1},
    {D3DFMT_DXT3, true, 0, 16, true, 5, 6, 5, 4},
    {D3DFMT_DXT5, true, 0, 16, true, 5, 6, 5, 8},
}};

// The float formats serve as render targets only.
constexpr std::array<SFormatInfo, 3> TARGET_FORMATS = {{
    {D3DFMT_R16F, false, 2, 0, false, 16, 0, 0, 0},
    {D3DFMT_R32F, false, 4, 0, false, 32, 0, 0, 0},
    {D3DFMT_A16B16G16R16F, false, 8, 0, true, 16, 16, 16, 16},
}};

} // namespace

std::optional<SFormatInfo> FindTextureFormat(D3DFORMAT format)
{
    // Both tables are searched, so an answer may be a float render-target format as well as an
    // ordinary one.
    for (const SFormatInfo& info : FORMATS)
        if (info.format == format)
            return info;
    for (const SFormatInfo& info : TARGET_FORMATS)
        if (info.format == format)
            return info;
    return std::nullopt;
}

uint64_t GetRowPitch(const SFormatInfo& info, uint32_t width)
{
    // Partial blocks count as whole ones: a DXT1 row of width 5 has (5 + 3) / 4 = 2 blocks, so 16
    // bytes.
    if (info.compressed)
        return (static_cast<uint64_t>(width) + 3) / 4 * info.blockBytes;
    return static_cast<uint64_t>(width) * info.pixelBytes;
}

uint64_t GetRowCount(const SFormatInfo& info, uint32_t height)
{
    if (info.compressed)
        return (static_cast<uint64_t>(height) + 3) / 4;
    return height;
}

uint64_t GetLevelBytes(const SFormatInfo& info, uint32_t width, uint32_t height)
{
    return GetRowPitch(info, width) * GetRowCount(info, height);
}

uint32_t GetLevelSide(uint32_t side, uint32_t level)
{
    // Shifting a 32-bit value by 32 or more is undefined in C++, so such levels are answered
    // first.
    if (level >= 32)
        return 1;
    const uint32_t reduced = side >> level;
    return reduced == 0 ? 1 : reduced;
}

uint32_t GetFullChainLength(uint32_t width, uint32_t height, uint32_t depth)
{
    uint32_t largest = width;
    if (height > largest)
        largest = height;
    if (depth > largest)
        largest = depth;
    uint32_t levels = 1;
    // Halving rounds down: 256 x 64 takes eight halvings from 256 to 1, so 9 levels.
    while (largest > 1) {
        largest >>= 1;
        ++levels;
    }
    return levels;
}
