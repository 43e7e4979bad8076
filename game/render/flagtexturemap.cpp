/*
 * Load is the entry point: it fixes the grid and the cell table, then fills the pixel buffer
 * either from the cached image or by composing it from the flag files, and last copies that buffer
 * into a device texture. Grid and cell size together give the size that reading, composing,
 * writing and uploading all rely on, so the grid must be set before any of them runs. Failures on
 * the way are logged, not passed on: a bad cache leads to composing, a bad flag to a white cell, a
 * failed upload to a tiny white texture. GetCellCoords then answers from the cell table alone.
 */
#include "game/render/flagtexturemap.h"

#include "engine/graphics/device/device.h"
#include "engine/graphics/device/imagefile.h"
#include "engine/graphics/device/poweroftwo.h"
#include "engine/graphics/device/texture.h"
#include "engine/platform/exception.h"
#include "engine/platform/filesystem.h"
#include "engine/platform/log.h"
#include "engine/platform/path.h"
#include "engine/platform/safefile.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/directorysettings.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace
{
// Opaque white is the fill of an unpainted cell and also the single texel of the fallback texture.
constexpr uint32_t WHITE = 0xFFFFFFFFu;

// Gives the smallest power of two not below the value: 5 gives 8, 8 stays 8, and 1 or less gives
// 1. The value must not exceed 2^30, the largest power an int32_t holds.
int32_t NextPowerOfTwo(int32_t value)
{
    int32_t power = 1;
    while (power < value)
        power *= 2;
    return power;
}

bool IsPowerOfTwo(int32_t value)
{
    // Clearing the lowest set bit leaves 0 just for a single-bit number: 8 & 7 is 0, but 6 & 5 is
    // 4. The sign test keeps out 0, which would pass the bit test.
    return value > 0 && (value & (value - 1)) == 0;
}

// False means the file could not be opened; an empty file succeeds with no bytes, so callers must
// cope with an empty buffer.
bool ReadBytes(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream file(ToSystemPath(path), std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

// The error_code overload reports a missing file through the result instead of throwing; the time
// means nothing when this returns false.
bool GetModificationTime(const std::string& path, std::filesystem::file_time_type& time)
{
    std::error_code error;
    time = std::filesystem::last_write_time(ToSystemPath(path), error);
    return !error;
}

// The image's top level as A8R8G8B8 pixels (blue in the lowest byte); false
// for a format we do not compose.
bool ToArgb(const SImage& image, std::vector<uint32_t>& pixels)
{
    if (image.levels.empty())
        return false;
    // Widened before multiplying, so that the pixel count is not computed in 32 bits.
    const size_t count = static_cast<size_t>(image.width) * image.height;
    pixels.assign(count, WHITE);
    const std::vector<uint8_t>& level = image.levels.front();
    switch (image.format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        // A level shorter than its stated size would make the copy read past its end.
        if (level.size() < count * 4)
            return false;
        std::memcpy(pixels.data(), level.data(), count * 4);
        // The X byte carries no defined alpha, so it is forced to 255; otherwise such a flag could
        // come out transparent.
        if (image.format == D3DFMT_X8R8G8B8)
            for (uint32_t& pixel : pixels)
                pixel |= 0xFF000000u;
        return true;
    case D3DFMT_DXT1:
    case D3DFMT_DXT3:
    case D3DFMT_DXT5: {
        const std::vector<uint8_t> rgba = DecompressDxt(image.format, image.width, image.height, level);
        if (rgba.size() < count * 4)
            return false;
        // The decompressed bytes run red, green, blue, alpha, so they are repacked: 10 20 30 FF
        // (hex) becomes 0xFF102030.
        for (size_t i = 0; i < count; ++i)
            pixels[i] = static_cast<uint32_t>(rgba[i * 4 + 3]) << 24 | static_cast<uint32_t>(rgba[i * 4]) << 16 |
                        static_cast<uint32_t>(rgba[i * 4 + 1]) << 8 | rgba[i * 4 + 2];
        return true;
    }
    default:
        return false;
    }
}

// A DDS file of one A8R8G8B8 level.
std::vector<uint8_t> EncodeDds(const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height)
{
    std::vector<uint8_t> bytes;
    // Writes the lowest byte first, as DDS wants, whatever the byte order of the machine.
    const auto put = [&bytes](uint32_t value) {
        for (int32_t shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(value >> shift));
    };
    constexpr uint32_t CAPS = 0x1, HEIGHT = 0x2, WIDTH = 0x4, PITCH = 0x8, PIXELFORMAT = 0x1000, MIPCOUNT = 0x20000;
    constexpr uint32_t ALPHAPIXELS = 0x1, RGB = 0x40, TEXTURE = 0x1000;
    // From here the order of the puts is the file layout: the 4-byte magic and 31 header values of
    // 4 bytes, 128 bytes in all before the pixels. Adding or dropping one shifts everything after
    // it.
    put(0x20534444u); // "DDS "
    put(124);
    put(CAPS | HEIGHT | WIDTH | PITCH | PIXELFORMAT | MIPCOUNT);
    put(height);
    put(width);
    put(width * 4);
    put(0);
    put(1);
    for (int32_t i = 0; i < 11; ++i)
        put(0);
    put(32);
    put(RGB | ALPHAPIXELS);
    put(0);
    put(32);
    // The red, green, blue and alpha masks match the pixel layout ToArgb produces, which is why
    // the pixels can be copied in unchanged.
    put(0x00FF0000u);
    put(0x0000FF00u);
    put(0x000000FFu);
    put(0xFF000000u);
    put(TEXTURE);
    for (int32_t i = 0; i < 4; ++i)
        put(0);
    const size_t header = bytes.size();
    bytes.resize(header + pixels.size() * 4);
    std::memcpy(bytes.data() + header, pixels.data(), pixels.size() * 4);
    return bytes;
}
} // namespace

// Sizes below 1 are raised to 1, so the sampling in Compose never divides by zero and the atlas
// has at least one pixel.
CFlagTextureMap::CFlagTextureMap(int32_t cellWidth, int32_t cellHeight)
    : m_cellWidth(std::max(cellWidth, 1)), m_cellHeight(std::max(cellHeight, 1))
{
}

CFlagTextureMap::~CFlagTextureMap() = default;

// Returns rows first, then columns, the reverse of GetGridSize. The null country needs no cell, so
// count - 1 cells suffice: a count of 3 gives 1 x 2, and both cells are used.
std::pair<int32_t, int32_t> CFlagTextureMap::GridFor(int32_t countryCount)
{
    const int32_t a = static_cast<int32_t>(std::sqrt(static_cast<float>(std::max(countryCount, 0))));
    if (a < 1)
        return {1, 1};
    // A root that is a power of two doubles the columns when the square is too small: 16 gives 4 x
    // 4, while 20 has root 4 and gives 4 x 8.
    if (IsPowerOfTwo(a)) {
        if (a * a < countryCount)
            return {a, NextPowerOfTwo(a + 1)};
        return {a, a};
    }
    // Here the root is at least 3, and both sides round up to the same power: 30 has root 5 and
    // gives 8 x 8.
    const int32_t rows = NextPowerOfTwo(a);
    return {rows, NextPowerOfTwo(rows - 1)};
}

std::vector<std::string> CFlagTextureMap::FlagFileNames(const CCountryDatabase& countries)
{
    std::vector<std::string> names;
    for (int32_t index = 0; index < countries.GetCount(); ++index) {
        const std::string letters = countries.GetTagAt(index).GetLetters();
        // Unsigned, with 0 standing for an empty tag, so that such a tag simply fails the letter
        // ranges.
        const unsigned char first = letters.empty() ? 0 : static_cast<unsigned char>(letters[0]);
        if ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'))
            names.push_back(letters + ".tga");
    }
    return names;
}

std::string CFlagTextureMap::FlagImagePath(const std::string& fileName)
{
    return GetDirectorySettings().GetDataFilePath(DIRECTORY_GFX, "\\flags\\" + fileName);
}

std::string CFlagTextureMap::CacheFilePath(const std::string& folder, const char* file)
{
    // Any mod mode for gfx moves the cache into the mod's own folder and ignores the folder passed
    // in, so a mod's atlas does not replace the one kept there.
    const CDirectorySettings& settings = GetDirectorySettings();
    if (settings.GetMode(DIRECTORY_GFX) != MOD_MODE_NONE)
        return settings.GetModDirectory(DIRECTORY_GFX) + "/flags/" + file;
    return folder + "\\" + file;
}

bool CFlagTextureMap::IsRebuildNeeded(const std::string& folder, const CCountryDatabase& countries) const
{
    const std::string listPath = CacheFilePath(folder, LIST_FILE);
    if (!FileSystem::FileExists(listPath) || !FileSystem::FileExists(CacheFilePath(folder, IMAGE_FILE)))
        return true;
    std::vector<uint8_t> bytes;
    std::filesystem::file_time_type listTime;
    if (!ReadBytes(listPath, bytes) || !GetModificationTime(listPath, listTime))
        return true;
    // Splitting at whitespace undoes the "name, space" form WriteCache gives the list; the
    // trailing space adds no empty word.
    std::istringstream words(std::string(bytes.begin(), bytes.end()));
    std::vector<std::string> listed{std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
    const std::vector<std::string> files = FlagFileNames(countries);
    if (listed.size() != files.size())
        return true;
    for (const std::string& file : files) {
        if (std::find(listed.begin(), listed.end(), file) == listed.end())
            return true;
        std::filesystem::file_time_type imageTime;
        // A flag image that cannot be dated also asks for a rebuild, so while one country lacks
        // its image each Load composes the atlas again. An image exactly as old as the list counts
        // as up to date.
        if (!GetModificationTime(FlagImagePath(file), imageTime) || imageTime > listTime)
            return true;
    }
    return false;
}

void CFlagTextureMap::Load(const std::string& folder, const CCountryDatabase& countries, CDevice* device,
                           bool forceRebuild)
{
    const int32_t count = countries.GetCount();
    std::tie(m_rows, m_columns) = GridFor(count);
    // Each entry is the cell's top-left corner as a fraction of the atlas: with 4 rows and 8
    // columns, row 1, column 3 gives (0.375, 0.25).
    m_cells.assign(static_cast<size_t>(m_rows),
                   std::vector<std::pair<float, float>>(static_cast<size_t>(m_columns), {0.0f, 0.0f}));
    for (int32_t row = 0; row < m_rows; ++row)
        for (int32_t column = 0; column < m_columns; ++column)
            m_cells[static_cast<size_t>(row)][static_cast<size_t>(column)] = {
                static_cast<float>(column) / static_cast<float>(m_columns),
                static_cast<float>(row) / static_cast<float>(m_rows)};

    const std::vector<std::string> files = FlagFileNames(countries);
    // The order matters: ReadImage runs only when no rebuild is due, and on success it has already
    // filled m_pixels. Its failure turns into a rebuild here.
    m_rebuilt = forceRebuild || IsRebuildNeeded(folder, countries) || !ReadImage(CacheFilePath(folder, IMAGE_FILE));
    if (m_rebuilt) {
        Compose(countries, files);
        WriteCache(folder, files);
    }
    // The old texture goes first, so without a device, or if no texture can be made, GetTexture
    // gives null rather than the atlas of an earlier Load. Pixels and cache files are made even
    // without a device.
    m_texture.reset();
    if (device != nullptr)
        CreateTexture(*device);
}

bool CFlagTextureMap::ReadImage(const std::string& path)
{
    std::vector<uint8_t> bytes;
    SImage image;
    std::string error;
    if (!ReadBytes(path, bytes) || !ReadImageFile(bytes, image, error)) {
        TARN_LOG(LOG_ERROR) << "The flag atlas " << path << " is made anew: "
                            << (error.empty() ? "it cannot be read" : error) << "\n";
        return false;
    }
    const auto [width, height] = GetSize();
    std::vector<uint32_t> pixels;
    // The list does not record the cell size, so this comparison is what catches a cached image
    // made for other cells or another grid.
    if (image.width != static_cast<uint32_t>(width) || image.height != static_cast<uint32_t>(height) ||
        !ToArgb(image, pixels)) {
        TARN_LOG(LOG_ERROR) << "The flag atlas " << path << " is made anew: it does not fit the countries\n";
        return false;
    }
    // Replaced only after every check has passed; a failed read leaves the earlier pixels alone.
    m_pixels = std::move(pixels);
    return true;
}

void CFlagTextureMap::Compose(const CCountryDatabase& countries, const std::vector<std::string>& files)
{
    const auto [width, height] = GetSize();
    m_pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), WHITE);
    // Starts at 1 because the null country has no cell of its own.
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        const CCountryTag tag = countries.GetTagAt(index);
        const std::string file = tag.GetLetters() + ".tga";
        std::vector<uint8_t> bytes;
        SImage image;
        std::string error;
        std::vector<uint32_t> flag;
        const bool listed = std::find(files.begin(), files.end(), file) != files.end();
        // The steps stop at the first failure and the cell stays white. ToArgb has to come after
        // the padding, since the sampling below takes the padded width as the row length of the
        // flag's pixels.
        if (!listed || !ReadBytes(FlagImagePath(file), bytes) || !ReadImageFile(bytes, image, error) ||
            !PadToPowerOfTwo(image) || !ToArgb(image, flag)) {
            TARN_LOG(LOG_ERROR) << "Missing flag for " << tag.GetLetters() << "\n";
            continue;
        }
        // The whole padded image over the cell, sampled at the cell pixels'
        // centres.
        const int32_t cell = index - 1;
        // With 8 columns, country 10 has cell 9, which is column 1 of row 1. GridFor leaves room
        // for every index, so the writes stay inside m_pixels.
        const int32_t x0 = (cell % m_columns) * m_cellWidth;
        const int32_t y0 = (cell / m_columns) * m_cellHeight;
        for (int32_t y = 0; y < m_cellHeight; ++y) {
            const uint32_t sy = static_cast<uint32_t>((2 * y + 1) * static_cast<int64_t>(image.height) /
                                                      (2 * m_cellHeight));
            for (int32_t x = 0; x < m_cellWidth; ++x) {
                // For an image 128 wide and a cell 32 wide, x 0 reads column 2 and x 31 reads
                // column 126; the result stays below the image's width. The 64-bit product keeps
                // large images from overflowing.
                const uint32_t sx = static_cast<uint32_t>((2 * x + 1) * static_cast<int64_t>(image.width) /
                                                          (2 * m_cellWidth));
                m_pixels[static_cast<size_t>(y0 + y) * static_cast<size_t>(width) + static_cast<size_t>(x0 + x)] =
                    flag[static_cast<size_t>(sy) * image.width + sx];
            }
        }
    }
}

void CFlagTextureMap::WriteCache(const std::string& folder, const std::vector<std::string>& files) const
{
    // The image goes first: a list on disc always names an image written
    // whole.
    const auto [width, height] = GetSize();
    try {
        const std::string imagePath = CacheFilePath(folder, IMAGE_FILE);
        if (FileSystem::FileExists(imagePath))
            FileSystem::SetFileAttributes(imagePath);
        const std::vector<uint8_t> bytes =
            EncodeDds(m_pixels, static_cast<uint32_t>(width), static_cast<uint32_t>(height));
        CSafeFile image(imagePath, FILE_KIND_BINARY);
        image.WriteData(bytes.data(), static_cast<int>(bytes.size()));
        image.Commit();

        const std::string listPath = CacheFilePath(folder, LIST_FILE);
        if (FileSystem::FileExists(listPath))
            FileSystem::SetFileAttributes(listPath);
        CSafeFile list(listPath, FILE_KIND_TEXT);
        for (const std::string& file : files)
            list.WriteString(file + " ");
        list.Commit();
    } catch (const CException& error) {
        // A failed store is not fatal: the composed pixels are still in memory and the texture is
        // made from them.
        TARN_LOG(LOG_ERROR) << "The flag atlas could not be stored: " << error.GetText() << "\n";
    }
}

void CFlagTextureMap::CreateTexture(CDevice& device)
{
    const auto [width, height] = GetSize();
    std::shared_ptr<CTexture> texture;
    if (!m_pixels.empty() &&
        device.CreateTexture(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1, 0, D3DFMT_A8R8G8B8,
                             D3DPOOL_MANAGED, texture) == D3D_OK) {
        SLockedRect locked;
        if (texture->LockRect(0, locked, nullptr, 0) == D3D_OK) {
            // Copied row by row because the locked pitch may be wider than the row's own width x 4
            // bytes.
            for (int32_t row = 0; row < height; ++row)
                std::memcpy(static_cast<uint8_t*>(locked.bits) + static_cast<ptrdiff_t>(row) * locked.pitch,
                            m_pixels.data() + static_cast<size_t>(row) * static_cast<size_t>(width),
                            static_cast<size_t>(width) * 4);
            texture->UnlockRect(0);
            m_texture = std::move(texture);
            return;
        }
    }
    // Every flag then shows white, as a cell without a flag does.
    TARN_LOG(LOG_ERROR) << "The flag atlas of " << width << " x " << height << " could not be made: flags show white\n";
    // One texel is enough: whatever cell coordinates a caller uses, it samples the same white, so
    // the cell table needs no change.
    if (device.CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture) == D3D_OK) {
        SLockedRect locked;
        if (texture->LockRect(0, locked, nullptr, 0) == D3D_OK) {
            std::memcpy(locked.bits, &WHITE, 4);
            texture->UnlockRect(0);
        }
        m_texture = std::move(texture);
    }
}

std::pair<float, float> CFlagTextureMap::GetCellCoords(int32_t countryIndex) const
{
    // Index 0 and negative ones fall back to country 1's cell.
    const int32_t cell = std::max(countryIndex, 1) - 1;
    // Before the first Load there are no columns, and the divisions below would be by zero.
    if (m_columns <= 0)
        return {0.0f, 0.0f};
    const size_t row = static_cast<size_t>(cell / m_columns);
    const size_t column = static_cast<size_t>(cell % m_columns);
    // Past the last row the answer is the first cell's corner, so such a country shows the flag of
    // country 1.
    if (row >= m_cells.size())
        return {0.0f, 0.0f};
    return m_cells[row][column];
}
