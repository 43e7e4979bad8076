// Image files read into memory for textures: DDS (DXT1, DXT3, DXT5 and the
// common uncompressed formats, with the mip chain and volume slices as
// stored), TGA (both origins, raw and run-length) and BMP.
//
// Every file is outside input: the header is checked before anything is
// allocated (sides of 1 to MAX_IMAGE_SIDE, every size product in 64 bits,
// the whole image within MAX_IMAGE_BYTES, the data within the file's bytes),
// and an unknown or unsupported format is refused with the reason. TGA and
// BMP pixels are decoded by stb_image only after their header has passed
// these checks and their decoded size is known to fit MAX_IMAGE_BYTES.
#pragma once

#include "engine/graphics/device/devicetypes.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

constexpr uint32_t MAX_IMAGE_SIDE = 16384;
constexpr uint32_t MAX_VOLUME_DEPTH = 2048;
constexpr uint64_t MAX_IMAGE_BYTES = 256ull * 1024 * 1024;

// A decoded image in the Direct3D memory layout: rows top first, pixels of
// the format (blue in the lowest byte of A8R8G8B8), 4 x 4 blocks for the
// compressed formats. A volume level holds its slices one after another.
struct SImage
{
    D3DFORMAT format = D3DFMT_UNKNOWN;
    uint32_t width = 0;
    uint32_t height = 0;
    // 1 for a 2D image.
    uint32_t depth = 1;
    bool volume = false;
    D3DXIMAGE_FILEFORMAT fileFormat = D3DXIFF_BMP;
    std::vector<std::vector<uint8_t>> levels;
};

// Reads the file's bytes. Answers false with the reason in `error` when the
// file is refused; the image is then unchanged.
bool ReadImageFile(std::span<const uint8_t> bytes, SImage& image, std::string& error);

// Places every level of a 2D image whose sides are not powers of two in the
// top-left corner of a level with power-of-two sides. The rest is
// transparent black; the pixels are not scaled. False when a padded side
// would not fit 32 bits or the padded image would exceed MAX_IMAGE_BYTES.
bool PadToPowerOfTwo(SImage& image);

// The pixels of one DXT level as 8-bit red, green, blue, alpha quadruples,
// rows top first.
std::vector<uint8_t> DecompressDxt(D3DFORMAT format, uint32_t width, uint32_t height,
                                   std::span<const uint8_t> blocks);
