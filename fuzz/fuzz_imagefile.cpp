// Reads any bytes as an image file (DDS, TGA or BMP) and, when it is taken,
// checks the decoded levels against the image's sides, expands DXT blocks and
// pads the image to power-of-two sides, as the texture loader does.
#include "engine/graphics/device/formats.h"
#include "engine/graphics/device/imagefile.h"

#include <cstdlib>
#include <span>
#include <string>

namespace
{
void Require(bool condition)
{
    if (!condition)
        std::abort();
}

bool IsDxt(D3DFORMAT format)
{
    return format == D3DFMT_DXT1 || format == D3DFMT_DXT3 || format == D3DFMT_DXT5;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SImage image;
    image.width = 77;
    std::string error;
    if (!ReadImageFile(std::span<const uint8_t>(data, size), image, error))
    {
        // A refused file gives its reason and leaves the image alone.
        Require(!error.empty() && image.width == 77 && image.levels.empty());
        return 0;
    }

    Require(image.width >= 1 && image.width <= MAX_IMAGE_SIDE && image.height >= 1 &&
            image.height <= MAX_IMAGE_SIDE && !image.levels.empty());
    const auto info = FindTextureFormat(image.format);
    Require(info.has_value());
    uint64_t total = 0;
    for (uint32_t level = 0; level < image.levels.size(); ++level)
    {
        // A volume level holds its slices one after another.
        const uint64_t slices = image.volume ? GetLevelSide(image.depth, level) : 1;
        Require(image.levels[level].size() ==
                GetLevelBytes(*info, GetLevelSide(image.width, level), GetLevelSide(image.height, level)) * slices);
        total += image.levels[level].size();
    }
    Require(total <= MAX_IMAGE_BYTES);

    if (IsDxt(image.format))
        Require(DecompressDxt(image.format, image.width, image.height, image.levels[0]).size() ==
                static_cast<size_t>(image.width) * image.height * 4);
    PadToPowerOfTwo(image);
    return 0;
}
