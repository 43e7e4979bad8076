/*
 * Cuts each province's box out of the colour map, compresses it and keeps the result as a DDS
 * cache file, which is then opened as the province's texture. Pixels pass from CutProvinceImage
 * through CompressDxt3 to Dxt3FileBytes and on to disc. The single-province path does all this on
 * the calling thread; the batch path spreads cutting and compressing over build threads but keeps
 * file access and drawing on the caller's. A cached file is left alone when it reads back with the
 * expected format and size, so the size has to come from the same multiplier as the cut.
 */
#include "game/render/provincetexture.h"

#include "engine/graphics/bitmap.h"
#include "engine/graphics/device/imagefile.h"
#include "engine/graphics/device/texture.h"
#include "engine/graphics/device/textureloader.h"
#include "engine/platform/bytebuffer.h"
#include "engine/platform/discfile.h"
#include "engine/platform/exception.h"
#include "engine/platform/filesystem.h"
#include "engine/platform/log.h"
#include "engine/platform/path.h"
#include "engine/platform/safefile.h"
#include "engine/platform/strings.h"
#include "engine/platform/thread.h"
#include "game/definitions/localise.h"
#include "game/map/mapservices.h"
#include "game/render/colormap.h"

#include <squish.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace
{

constexpr int32_t COLORMAP_DEPTH = 24;
constexpr uint8_t OPAQUE = 255;
// Each build thread's share of one round of the texture build.
constexpr int32_t TEXTURES_PER_WORKER_ROUND = 8;

// Doubles from 1 until the value is reached: 200 gives 256, 256 stays 256, and zero or less gives
// 1. Stopping at 2^30 keeps the doubling from overflowing int32_t, so a larger value gets 2^30
// back.
int32_t NextPowerOfTwo(int32_t value)
{
    int32_t result = 1;
    while (result < value && result < (1 << 30))
        result *= 2;
    return result;
}

// Appends the value low byte first, as DDS files store their words, whatever the machine's own
// byte order: 124 becomes 7C 00 00 00.
void PutWord(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int32_t shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

} // namespace

SProvinceTextureSize GetProvinceTextureSize(int32_t areaWidth, int32_t areaHeight, int32_t multiplier)
{
    SProvinceTextureSize size;
    // At least one pixel a side, so an empty area still gives a 1 x 1 texture.
    const int32_t width = std::max(areaWidth * multiplier, 1);
    const int32_t height = std::max(areaHeight * multiplier, 1);
    size.width = NextPowerOfTwo(width);
    size.height = NextPowerOfTwo(height);
    // An area of 100 x 60 with multiplier 2 needs 200 x 120 pixels and gets a 256 x 128 texture,
    // so u = 200 / 256 = 0.78125 and v = 120 / 128 = 0.9375.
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
    // The loops cover the whole power-of-two size, not just the share the province uses, so the
    // rest is filled with the neighbouring colour map pixels as far as the map reaches.
    for (int32_t row = 0; row < size.height; ++row) {
        for (int32_t column = 0; column < size.width; ++column) {
            uint8_t* out = &rgba[(static_cast<size_t>(row) * width + static_cast<size_t>(column)) * 4];
            // Alpha is set before the range check below, so pixels beyond the map come out opaque
            // black and not transparent.
            out[3] = OPAQUE;
            // The map counts its rows from the bottom, the engine's bitmap
            // keeps the top row first.
            const int64_t mapRow = int64_t{y0} * multiplier + row;
            // Widened to 64 bits before multiplying, so a large position cannot overflow ahead of
            // the range check.
            const int64_t sourceColumn = int64_t{x0} * multiplier + column;
            if (mapRow < 0 || sourceColumn < 0 || mapRow >= colormap.GetHeight() ||
                sourceColumn >= colormap.GetWidth())
                continue;
            // With a colour map 1000 rows high, y0 = 10 and multiplier 2, texture row 3 is map row
            // 23 and is read from bitmap row 1000 - 1 - 23 = 976. Rising texture rows therefore
            // walk up the bitmap.
            const int64_t sourceRow = colormap.GetHeight() - 1 - mapRow;
            const uint8_t* in = pixels + sourceRow * stride + sourceColumn * 3;
            // The bitmap holds blue, green, red; the compressor wants red first, so the outer two
            // swap places.
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    }
    return rgba;
}

std::vector<uint8_t> CompressDxt3(const std::vector<uint8_t>& rgba, int32_t width, int32_t height)
{
    std::vector<uint8_t> blocks(static_cast<size_t>(squish::GetStorageRequirements(width, height, squish::kDxt3)));
    // With too few pixels the blocks go back zero-filled but at full length, and nothing is read
    // past the end of rgba.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return blocks;
    uint8_t* target = blocks.data();
    for (int32_t y = 0; y < height; y += 4) {
        for (int32_t x = 0; x < width; x += 4) {
            // The block's pixels; those outside the image are masked out.
            uint8_t source[16 * 4] = {};
            int mask = 0;
            for (int32_t py = 0; py < 4; ++py) {
                for (int32_t px = 0; px < 4; ++px) {
                    const int32_t sx = x + px;
                    const int32_t sy = y + py;
                    if (sx >= width || sy >= height)
                        continue;
                    const size_t pixel = static_cast<size_t>(sy) * static_cast<size_t>(width) + static_cast<size_t>(sx);
                    std::copy_n(rgba.data() + pixel * 4, 4, source + (py * 4 + px) * 4);
                    // One bit for each pixel that exists, row by row from bit 0. A 2 x 2 image
                    // sets bits 0, 1, 4 and 5, a mask of 0x33, and the compressor ignores the
                    // other twelve pixels.
                    mask |= 1 << (4 * py + px);
                }
            }
            squish::CompressMasked(source, mask, target, squish::kDxt3);
            // A DXT3 block takes 16 bytes: 8 of alpha and 8 of colour. A 256 x 128 image has 64 x
            // 32 blocks and fills 32768 bytes.
            target += 16;
        }
    }
    return blocks;
}

std::vector<uint8_t> Dxt3FileBytes(int32_t width, int32_t height, const std::vector<uint8_t>& blocks)
{
    // The DDS header: capabilities, height, width, pixel format and linear
    // size are given; one level, no mip chain.
    constexpr uint32_t DDSD_FLAGS = 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000;
    constexpr uint32_t DDPF_FOURCC = 0x4;
    constexpr uint32_t DDSCAPS_TEXTURE = 0x1000;
    std::vector<uint8_t> bytes;
    // The 4-byte signature and the 124-byte header come before the blocks. The order and number of
    // the words below are the format itself: one more or one fewer shifts every later field and
    // the pixel data.
    bytes.reserve(128 + blocks.size());
    for (const char c : {'D', 'D', 'S', ' '})
        bytes.push_back(static_cast<uint8_t>(c));
    PutWord(bytes, 124);
    PutWord(bytes, DDSD_FLAGS);
    PutWord(bytes, static_cast<uint32_t>(height));
    PutWord(bytes, static_cast<uint32_t>(width));
    // The linear size is the byte count of the one level, which is what the 0x80000 flag
    // announces.
    PutWord(bytes, static_cast<uint32_t>(blocks.size()));
    PutWord(bytes, 0); // depth
    PutWord(bytes, 1); // levels
    for (int32_t i = 0; i < 11; ++i)
        PutWord(bytes, 0);
    // The pixel format part has its own size, 32 bytes: this word, the flags, the four-character
    // code and five words left at zero because a compressed format has no bit counts or masks.
    PutWord(bytes, 32);
    PutWord(bytes, DDPF_FOURCC);
    PutWord(bytes, 0x33545844); // "DXT3"
    for (int32_t i = 0; i < 5; ++i)
        PutWord(bytes, 0);
    PutWord(bytes, DDSCAPS_TEXTURE);
    for (int32_t i = 0; i < 4; ++i)
        PutWord(bytes, 0);
    bytes.insert(bytes.end(), blocks.begin(), blocks.end());
    return bytes;
}

bool WriteDxt3File(const std::string& path, int32_t width, int32_t height, const std::vector<uint8_t>& blocks)
{
    const std::vector<uint8_t> bytes = Dxt3FileBytes(width, height, blocks);
    try {
        CSafeFile file(path, FILE_KIND_BINARY);
        file.WriteData(bytes.data(), static_cast<int>(bytes.size()));
        // Commit comes after the whole write, so an exception from WriteData leaves the file
        // uncommitted.
        file.Commit();
        return true;
    } catch (const CFileException& exception) {
        TARN_LOG(LOG_ERROR) << "File exception:\n" << exception.GetText() << "\n";
        return false;
    }
}

namespace
{
// The file's image when it reads as a DXT3 image of the size.
bool ReadProvinceTextureFile(const std::string& path, int32_t width, int32_t height, SImage& image)
{
    try {
        CDiscFile file(path, FILE_KIND_BINARY, false);
        // The size is checked before ReadAll, so an oversized file is refused without being loaded
        // into memory.
        if (file.GetSize() < 0 || static_cast<uint64_t>(file.GetSize()) > MAX_IMAGE_FILE_BYTES)
            return false;
        CByteBuffer buffer;
        if (!file.ReadAll(buffer))
            return false;
        std::string error;
        const std::span<const uint8_t> bytes(buffer.GetBytes());
        // The format and size are compared as well, because a readable DDS file left from another
        // colour map multiplier would otherwise pass. The test for an empty level list lets
        // ReadProvinceTexels take the front level unchecked.
        return ReadImageFile(bytes, image, error) && image.format == D3DFMT_DXT3 &&
               image.width == static_cast<uint32_t>(width) && image.height == static_cast<uint32_t>(height) &&
               !image.levels.empty();
    } catch (const CFileException&) {
        // A file that cannot be opened counts as invalid, without a log line here; the functions
        // that prepare files write their own.
        return false;
    }
}
} // namespace

bool IsProvinceTextureFileValid(const std::string& path, int32_t width, int32_t height)
{
    SImage image;
    return ReadProvinceTextureFile(path, width, height, image);
}

std::vector<uint8_t> ReadProvinceTexels(int32_t provinceId, int32_t width, int32_t height)
{
    SImage image;
    if (!ReadProvinceTextureFile(GetProvinceTexturePath(provinceId), width, height, image))
        return {};
    return DecompressDxt(image.format, image.width, image.height, image.levels.front());
}

std::shared_ptr<CTexture> OpenProvinceTexture(CDevice& device, int32_t provinceId)
{
    SImageInfo info;
    std::shared_ptr<CTexture> texture;
    const HRESULT result = CreateTextureFromFile(device, GetProvinceTexturePath(provinceId), &info, texture);
    // A failed load or another format is logged but does not end the function: the caller gets
    // whatever texture was created, possibly null.
    if (result != D3D_OK || info.format != D3DFMT_DXT3)
        TARN_LOG(LOG_ERROR) << "Failed to open province " << provinceId << " with compressed texture \n";
    // Nothing locks it again: the device's copy is the only one.
    if (texture != nullptr)
        texture->ReleaseLevelBytes();
    return texture;
}

bool PrepareProvinceTextureFile(int32_t provinceId, const SProvinceTextureSize& size, int32_t x0, int32_t y0,
                                bool rebuild, const CColormapDefinition& colormap, IMapGraphics* loadingScreen)
{
    const std::string path = GetProvinceTexturePath(provinceId);
    if (!rebuild && FileSystem::FileExists(path)) {
        // False here means that nothing had to be written. Failures below return false too, so
        // callers cannot tell the two apart by the result.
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
    // Clamped to 1 just as CreateProvinceTexture does when it works out the size, so that the cut
    // and the size agree.
    const int32_t multiplier = std::max(colormap.GetMultiplier(), 1);
    const std::vector<uint8_t> rgba = CutProvinceImage(*colormap.GetBitmap(), x0, y0, multiplier, size);
    if (rgba.empty())
        return false;
    const std::vector<uint8_t> blocks = CompressDxt3(rgba, size.width, size.height);
    // The folder must exist before the file is opened for writing; on a first start there may be
    // none.
    FileSystem::CreateDirectory(PROVINCE_TEXTURE_FOLDER);
    return WriteDxt3File(path, size.width, size.height, blocks);
}

int32_t PrepareProvinceTextureFiles(const std::vector<SProvinceTextureJob>& jobs, bool rebuild,
                                    const CColormapDefinition& colormap, IMapGraphics* loadingScreen)
{
    const CBitmap* bitmap = colormap.GetBitmap();
    // The same conditions CutProvinceImage checks, tested once up front so that the build threads
    // never get an empty image or log the same error for each province.
    if (bitmap == nullptr || bitmap->GetBitDepth() != COLORMAP_DEPTH || bitmap->GetPixels() == nullptr)
        return -1;
    if (jobs.empty())
        return 0;
    FileSystem::CreateDirectory(PROVINCE_TEXTURE_FOLDER);
    CFolderListing folder(PROVINCE_TEXTURE_FOLDER);
    // The listing is asked by bare file name, so the folder part is cut off: province 12 gives
    // "prov_texture_12.dds".
    const auto fileName = [](int32_t provinceId) {
        const std::string path = GetProvinceTexturePath(provinceId);
        return path.substr(path.rfind('/') + 1);
    };
    const int32_t workers = GetBuildWorkers();
    // Which files must be built: missing ones, and those that do not read
    // back as the texture (read here, on this thread: the file reader keeps
    // the last name it opened for the texts).
    std::vector<size_t> built;
    for (size_t i = 0; i < jobs.size(); ++i) {
        const std::string name = fileName(jobs[i].provinceId);
        if (!rebuild && folder.Contains(name)) {
            if (IsProvinceTextureFileValid(folder.Resolve(name), jobs[i].size.width, jobs[i].size.height))
                continue;
            TARN_LOG(LOG_ERROR) << "Failed to open province " << jobs[i].provinceId << " with compressed texture \n";
        }
        built.push_back(i);
    }
    if (built.empty())
        return 0;
    const int32_t multiplier = std::max(colormap.GetMultiplier(), 1);
    // Sized in full before the threads start. Each task writes just its own element and the vector
    // never grows, so no lock is needed.
    std::vector<std::vector<uint8_t>> files(built.size());
    // In rounds, so that the loading screen (drawn on this thread) shows
    // how far the build is.
    const std::string text = Localise("CREATING_PROVINCE_TEXTURES");
    const int32_t total = static_cast<int32_t>(built.size());
    // With 4 workers a round is 32 textures, so 100 files are built in rounds starting at 0, 32,
    // 64 and 96, the last holding 4.
    const int32_t round = std::max(workers, 1) * TEXTURES_PER_WORKER_ROUND;
    for (int32_t first = 0; first < total; first += round) {
        if (loadingScreen != nullptr)
            loadingScreen->DrawLoadingProgress(text + ": " + std::to_string(first) + " / " + std::to_string(total),
                                               first, total);
        const int32_t count = std::min(round, total - first);
        RunInParallel(count, workers, [&](int32_t index, int32_t) {
            // The task index counts from 0 within the round; adding first gives the position in
            // built and files, and built leads on to the job.
            const size_t at = static_cast<size_t>(first + index);
            const SProvinceTextureJob& job = jobs[built[at]];
            const std::vector<uint8_t> rgba = CutProvinceImage(*bitmap, job.x0, job.y0, multiplier, job.size);
            files[at] =
                Dxt3FileBytes(job.size.width, job.size.height, CompressDxt3(rgba, job.size.width, job.size.height));
        });
    }
    CSafeFileBatch written;
    int32_t count = 0;
    for (size_t i = 0; i < built.size(); ++i) {
        const std::string name = fileName(jobs[built[i]].provinceId);
        try {
            written.Add(folder.Resolve(name), files[i].data(), files[i].size());
            folder.Add(name);
            // Counts files added to the batch; one that throws is logged and left out while the
            // others go on.
            ++count;
        } catch (const CFileException& exception) {
            TARN_LOG(LOG_ERROR) << "File exception:\n" << exception.GetText() << "\n";
        }
    }
    try {
        written.Commit();
    } catch (const CFileException& exception) {
        TARN_LOG(LOG_ERROR) << "File exception:\n" << exception.GetText() << "\n";
        // When the commit fails none of the files is reported as written, whatever was counted
        // above.
        return 0;
    }
    return count;
}

std::shared_ptr<CTexture> CreateProvinceTexture(CDevice& device, int32_t provinceId, int32_t areaHeight,
                                                int32_t areaWidth, int32_t x0, int32_t y0, float& u, float& v,
                                                bool rebuild, const CColormapDefinition& colormap,
                                                IMapGraphics* loadingScreen)
{
    // The area's height comes before its width in this function's parameters, but
    // GetProvinceTextureSize takes the width first.
    const SProvinceTextureSize size =
        GetProvinceTextureSize(areaWidth, areaHeight, std::max(colormap.GetMultiplier(), 1));
    u = size.u;
    v = size.v;
    PrepareProvinceTextureFile(provinceId, size, x0, y0, rebuild, colormap, loadingScreen);
    // The result of the preparation is not used, since false also stands for a cache file that was
    // already good. Whether the file exists decides instead.
    if (!FileSystem::FileExists(GetProvinceTexturePath(provinceId))) {
        TARN_LOG(LOG_ERROR) << "Failed to open province " << provinceId << " with compressed texture \n";
        return nullptr;
    }
    return OpenProvinceTexture(device, provinceId);
}
