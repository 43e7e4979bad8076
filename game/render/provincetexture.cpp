#include "game/render/provincetexture.h"

#include "engine/graphics/bitmap.h"
#include "engine/graphics/device/imagefile.h"
#include "engine/graphics/device/textureloader.h"
#include "engine/platform/bytebuffer.h"
#include "engine/platform/discfile.h"
#include "engine/platform/exception.h"
#include "engine/platform/filesystem.h"
#include "engine/platform/log.h"
#include "engine/platform/safefile.h"
#include "engine/platform/strings.h"
#include "game/map/mapservices.h"
#include "game/render/colormap.h"

#include <squish.h>

#include <array>
#include <cstring>

namespace
{

constexpr int32_t COLORMAP_DEPTH = 24;
constexpr uint8_t OPAQUE = 255;

int32_t NextPowerOfTwo(int32_t value)
{
    int32_t result = 1;
    while (result < value && result < (1 << 30))
        result *= 2;
    return result;
}

void PutWord(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int32_t shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

} // namespace

SProvinceTextureSize GetProvinceTextureSize(int32_t areaWidth, int32_t areaHeight, int32_t multiplier)
{
    SProvinceTextureSize size;
    const int32_t width = std::max(areaWidth * multiplier, 1);
    const int32_t height = std::max(areaHeight * multiplier, 1);
    size.width = NextPowerOfTwo(width);
    size.height = NextPowerOfTwo(height);
    size.u = static_cast<float>(width) / static_cast<float>(size.width);
    size.v = static_cast<float>(height) / static_cast<float>(size.height);
    return size;
}

std::string GetProvinceTexturePath(int32_t provinceId)
{
    return std::string(PROVINCE_TEXTURE_FOLDER) + "prov_texture_" + std::to_string(provinceId) + ".dds";
}

std::vector<uint8_t> CutProvinceImage(const CBitmap& colormap, int32_t x0, int32_t y0, int32_t multiplier,
                                      const SProvinceTextureSize& size)
{
    if (colormap.GetBitDepth() != COLORMAP_DEPTH || colormap.GetPixels() == nullptr) {
        TARN_LOG(LOG_ERROR) << "The colour map has " << colormap.GetBitDepth()
                            << " bits a pixel; province textures need 24\n";
        return {};
    }
    const size_t width = static_cast<size_t>(size.width);
    std::vector<uint8_t> rgba(width * static_cast<size_t>(size.height) * 4, 0);
    const uint8_t* pixels = colormap.GetPixels();
    const int64_t stride = colormap.GetRowStride();
    for (int32_t row = 0; row < size.height; ++row) {
        for (int32_t column = 0; column < size.width; ++column) {
            uint8_t* out = &rgba[(static_cast<size_t>(row) * width + static_cast<size_t>(column)) * 4];
            out[3] = OPAQUE;
            // The map counts its rows from the bottom, the engine's bitmap
            // keeps the top row first.
            const int64_t mapRow = int64_t{y0} * multiplier + row;
            const int64_t sourceColumn = int64_t{x0} * multiplier + column;
            if (mapRow < 0 || sourceColumn < 0 || mapRow >= colormap.GetHeight() ||
                sourceColumn >= colormap.GetWidth())
                continue;
            const int64_t sourceRow = colormap.GetHeight() - 1 - mapRow;
            const uint8_t* in = pixels + sourceRow * stride + sourceColumn * 3;
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    }
    return rgba;
}

bool WriteDxt3File(const std::string& path, int32_t width, int32_t height, const std::vector<uint8_t>& blocks)
{
    // The DDS header: capabilities, height, width, pixel format and linear
    // size are given; one level, no mip chain.
    constexpr uint32_t DDSD_FLAGS = 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000;
    constexpr uint32_t DDPF_FOURCC = 0x4;
    constexpr uint32_t DDSCAPS_TEXTURE = 0x1000;
    std::vector<uint8_t> bytes;
    bytes.reserve(128 + blocks.size());
    for (const char c : {'D', 'D', 'S', ' '})
        bytes.push_back(static_cast<uint8_t>(c));
    PutWord(bytes, 124);
    PutWord(bytes, DDSD_FLAGS);
    PutWord(bytes, static_cast<uint32_t>(height));
    PutWord(bytes, static_cast<uint32_t>(width));
    PutWord(bytes, static_cast<uint32_t>(blocks.size()));
    PutWord(bytes, 0); // depth
    PutWord(bytes, 1); // levels
    for (int32_t i = 0; i < 11; ++i)
        PutWord(bytes, 0);
    PutWord(bytes, 32);
    PutWord(bytes, DDPF_FOURCC);
    PutWord(bytes, 0x33545844); // "DXT3"
    for (int32_t i = 0; i < 5; ++i)
        PutWord(bytes, 0);
    PutWord(bytes, DDSCAPS_TEXTURE);
    for (int32_t i = 0; i < 4; ++i)
        PutWord(bytes, 0);
    bytes.insert(bytes.end(), blocks.begin(), blocks.end());
    try {
        CSafeFile file(path, FILE_KIND_BINARY);
        file.WriteData(bytes.data(), static_cast<int>(bytes.size()));
        file.Commit();
        return true;
    } catch (const CFileException& exception) {
        TARN_LOG(LOG_ERROR) << "File exception:\n" << exception.GetText() << "\n";
        return false;
    }
}

bool IsProvinceTextureFileValid(const std::string& path, int32_t width, int32_t height)
{
    try {
        CDiscFile file(path, FILE_KIND_BINARY, false);
        if (file.GetSize() < 0 || static_cast<uint64_t>(file.GetSize()) > MAX_IMAGE_FILE_BYTES)
            return false;
        CByteBuffer buffer;
        if (!file.ReadAll(buffer))
            return false;
        SImage image;
        std::string error;
        const std::span<const uint8_t> bytes(buffer.GetBytes());
        return ReadImageFile(bytes, image, error) && image.format == D3DFMT_DXT3 &&
               image.width == static_cast<uint32_t>(width) && image.height == static_cast<uint32_t>(height) &&
               !image.levels.empty();
    } catch (const CFileException&) {
        return false;
    }
}

std::shared_ptr<CTexture> OpenProvinceTexture(CDevice& device, int32_t provinceId)
{
    SImageInfo info;
    std::shared_ptr<CTexture> texture;
    const HRESULT result = CreateTextureFromFile(device, GetProvinceTexturePath(provinceId), &info, texture);
    if (result != D3D_OK || info.format != D3DFMT_DXT3)
        TARN_LOG(LOG_ERROR) << "Failed to open province " << provinceId << " with compressed texture \n";
    return texture;
}

bool PrepareProvinceTextureFile(int32_t provinceId, const SProvinceTextureSize& size, int32_t x0, int32_t y0,
                                bool rebuild, const CColormapDefinition& colormap, IMapGraphics* loadingScreen)
{
    const std::string path = GetProvinceTexturePath(provinceId);
    if (!rebuild && FileSystem::FileExists(path)) {
        if (IsProvinceTextureFileValid(path, size.width, size.height))
            return false;
        TARN_LOG(LOG_ERROR) << "Failed to open province " << provinceId << " with compressed texture \n";
    }
    if (loadingScreen != nullptr)
        loadingScreen->DrawLoadingScreen("Creating texture for province " + std::to_string(provinceId));
    if (colormap.GetBitmap() == nullptr) {
        TARN_LOG(LOG_ERROR) << "No colour map for the texture of province " << provinceId << "\n";
        return false;
    }
    const int32_t multiplier = std::max(colormap.GetMultiplier(), 1);
    const std::vector<uint8_t> rgba = CutProvinceImage(*colormap.GetBitmap(), x0, y0, multiplier, size);
    if (rgba.empty())
        return false;
    std::vector<uint8_t> blocks(
        static_cast<size_t>(squish::GetStorageRequirements(size.width, size.height, squish::kDxt3)));
    squish::CompressImage(rgba.data(), size.width, size.height, blocks.data(), squish::kDxt3);
    FileSystem::CreateDirectory(PROVINCE_TEXTURE_FOLDER);
    return WriteDxt3File(path, size.width, size.height, blocks);
}

std::shared_ptr<CTexture> CreateProvinceTexture(CDevice& device, int32_t provinceId, int32_t areaHeight,
                                                int32_t areaWidth, int32_t x0, int32_t y0, float& u, float& v,
                                                bool rebuild, const CColormapDefinition& colormap,
                                                IMapGraphics* loadingScreen)
{
    const SProvinceTextureSize size =
        GetProvinceTextureSize(areaWidth, areaHeight, std::max(colormap.GetMultiplier(), 1));
    u = size.u;
    v = size.v;
    PrepareProvinceTextureFile(provinceId, size, x0, y0, rebuild, colormap, loadingScreen);
    if (!FileSystem::FileExists(GetProvinceTexturePath(provinceId))) {
        TARN_LOG(LOG_ERROR) << "Failed to open province " << provinceId << " with compressed texture \n";
        return nullptr;
    }
    return OpenProvinceTexture(device, provinceId);
}
