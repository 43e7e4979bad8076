/*
 * Turns an image file into a managed texture: the file is read into memory, decoded into an
 * SImage, and its mip levels are copied one by one into a texture the device creates with the
 * image's size, format and level count. The 2D path refuses volumes and pads the image first; the
 * volume path takes the image as decoded. Both clear the caller's texture at the start and set it
 * only when every level is in place, so after a failure it is null.
 */
#include "engine/graphics/device/textureloader.h"

#include "engine/graphics/device/device.h"
#include "engine/graphics/device/imagefile.h"
#include "engine/platform/log.h"
#include "engine/platform/path.h"

#include <cstring>
#include <fstream>
#include <vector>

namespace {

// The file's bytes; false when it cannot be read or is too large.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error)
{
    // Opening at the end lets tellg give the size at once; the seek back to 0 below must come
    // before the read.
    std::ifstream file(ToSystemPath(path), std::ios::binary | std::ios::ate);
    if (!file) {
        error = "the file cannot be opened";
        return false;
    }
    const std::streamoff size = file.tellg();
    // The size is tested before the buffer grows, so a huge file costs no memory.
    if (size < 0 || static_cast<uint64_t>(size) > MAX_IMAGE_FILE_BYTES) {
        error = "the file is larger than " + std::to_string(MAX_IMAGE_FILE_BYTES) + " bytes";
        return false;
    }
    bytes.resize(static_cast<size_t>(size));
    file.seekg(0);
    // An empty file is no read error: it passes with no bytes, and ReadImageFile decides about it.
    if (size > 0 && !file.read(reinterpret_cast<char*>(bytes.data()), size)) {
        error = "the file cannot be read";
        return false;
    }
    return true;
}

// Reads the image; logs the reason and answers D3DXERR_INVALIDDATA (or
// D3DERR_NOTFOUND for a file that cannot be read) when it is refused.
HRESULT ReadImage(const std::string& path, SImage& image)
{
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadFileBytes(path, bytes, error)) {
        TARN_LOG(LOG_KESTROWIND_ERROR) << "The image file " << path << " is refused: " << error << ".\n";
        return D3DERR_NOTFOUND;
    }
    if (!ReadImageFile(bytes, image, error)) {
        TARN_LOG(LOG_KESTROWIND_ERROR) << "The image file " << path << " is refused: " << error << ".\n";
        return D3DXERR_INVALIDDATA;
    }
    return D3D_OK;
}

void FillInfo(const SImage& image, D3DRESOURCETYPE type, SImageInfo* info)
{
    // A null info means the caller does not want the sizes.
    if (info == nullptr)
        return;
    info->width = image.width;
    info->height = image.height;
    info->depth = image.depth;
    info->mipLevels = static_cast<uint32_t>(image.levels.size());
    info->format = image.format;
    info->resourceType = type;
    info->imageFileFormat = image.fileFormat;
}

} // namespace

HRESULT CreateTextureFromFile(CDevice& device, const std::string& path, SImageInfo* info,
                              std::shared_ptr<CTexture>& texture)
{
    texture.reset();
    SImage image;
    const HRESULT read = ReadImage(path, image);
    if (Failed(read))
        return read;
    if (image.volume) {
        TARN_LOG(LOG_KESTROWIND_ERROR) << "The image file " << path << " is refused: it holds a volume.\n";
        return D3DXERR_INVALIDDATA;
    }
    // The information is taken before the padding changes the image, so a 100 x 60 file is
    // reported as 100 x 60 even though its texture becomes 128 x 64.
    SImageInfo source;
    FillInfo(image, D3DRTYPE_TEXTURE, &source);
    if (!PadToPowerOfTwo(image)) {
        TARN_LOG(LOG_KESTROWIND_ERROR) << "The image file " << path << " is refused: padded to powers of two it "
                                       << "would be too large.\n";
        return D3DXERR_INVALIDDATA;
    }

    // The levels go into a local pointer first; an early return drops the half-filled texture with
    // it.
    std::shared_ptr<CTexture> created;
    const HRESULT result =
        device.CreateTexture(image.width, image.height, static_cast<uint32_t>(image.levels.size()), 0, image.format,
                             D3DPOOL_MANAGED, created);
    if (Failed(result))
        return result;
    for (uint32_t level = 0; level < image.levels.size(); ++level) {
        SLockedRect locked;
        if (Failed(created->LockRect(level, locked, nullptr, 0)))
            return D3DERR_INVALIDCALL;
        std::memcpy(locked.bits, image.levels[level].data(), image.levels[level].size());
        created->UnlockRect(level);
    }
    // Written only here, so a failed load leaves the caller's info untouched.
    if (info != nullptr)
        *info = source;
    texture = std::move(created);
    return D3D_OK;
}

HRESULT CreateVolumeTextureFromFile(CDevice& device, const std::string& path, SImageInfo* info,
                                    std::shared_ptr<CVolumeTexture>& texture)
{
    texture.reset();
    SImage image;
    const HRESULT read = ReadImage(path, image);
    if (Failed(read))
        return read;
    std::shared_ptr<CVolumeTexture> created;
    const HRESULT result =
        device.CreateVolumeTexture(image.width, image.height, image.depth, static_cast<uint32_t>(image.levels.size()),
                                   0, image.format, D3DPOOL_MANAGED, created);
    if (Failed(result))
        return result;
    for (uint32_t level = 0; level < image.levels.size(); ++level)
        if (Failed(created->SetLevelData(level, image.levels[level])))
            return D3DERR_INVALIDCALL;
    // No padding came before, so the image still has the file's own sizes here.
    FillInfo(image, D3DRTYPE_VOLUMETEXTURE, info);
    texture = std::move(created);
    return D3D_OK;
}
