// The flag atlas: one texture holding the flag of every country in a grid of
// equal cells, from which every flag the game draws is cut (in texts, on
// buttons, on units and cities, waving on the map). The country of index i
// (from 1) owns cell i - 1, row by row from the top; the null country shares
// the first cell.
//
// The atlas is composed from the countries' "flags/<tag>.tga" images and kept
// in two cache files beside them: "flagfiles.dds" (the image, 32-bit) and
// "flagfiles.txt" (the flag file names it was made from, each followed by a
// space). A later start loads the image instead while the list still
// matches the countries and no flag image is newer than the list. Both files
// are written through a temporary file and a rename, the image first, so
// that a list always describes an image that was written whole.
//
// Each flag image, padded to powers of two, is stretched over its cell with
// point sampling; a country without an image keeps a white cell and is
// logged once per start.
//
// Main thread only, during loading.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CCountryDatabase;
class CDevice;
class CTexture;

class CFlagTextureMap
{
public:
    static constexpr const char* LIST_FILE = "flagfiles.txt";
    static constexpr const char* IMAGE_FILE = "flagfiles.dds";

    CFlagTextureMap(int32_t cellWidth, int32_t cellHeight);
    ~CFlagTextureMap();

    CFlagTextureMap(const CFlagTextureMap&) = delete;
    CFlagTextureMap& operator=(const CFlagTextureMap&) = delete;

    // The grid for that many countries (the null country counted): rows and
    // columns, powers of two, with at least one cell per country beyond the
    // null one.
    static std::pair<int32_t, int32_t> GridFor(int32_t countryCount);
    // "<tag>.tga" of every country whose tag begins with a letter, in index
    // order.
    static std::vector<std::string> FlagFileNames(const CCountryDatabase& countries);
    // Where a flag image and the two cache files lie: under the gfx folder's
    // "flags" folder as the mod's mode for gfx has it.
    static std::string FlagImagePath(const std::string& fileName);
    static std::string CacheFilePath(const std::string& folder, const char* file);

    // Whether the cache files must be made anew: a file is missing or
    // unreadable, the list differs from the countries' flag files, or a flag
    // image is missing or newer than the list.
    bool IsRebuildNeeded(const std::string& folder, const CCountryDatabase& countries) const;
    // Builds or loads the atlas for the countries and fills the cell table.
    // `forceRebuild` (the map's caches are out of date) skips the cache. A
    // cached image that does not load is built anew. Without a device only
    // the cell table is filled. An atlas that can be neither built nor
    // loaded becomes a white texture of the atlas's size.
    void Load(const std::string& folder, const CCountryDatabase& countries, CDevice* device, bool forceRebuild);

    // Columns and rows.
    std::pair<int32_t, int32_t> GetGridSize() const { return {m_columns, m_rows}; }
    // The atlas's size in pixels.
    std::pair<int32_t, int32_t> GetSize() const { return {m_columns * m_cellWidth, m_rows * m_cellHeight}; }
    // The texture coordinate of the top-left corner of the country's cell;
    // index 0 is taken as 1, an index beyond the table gives (0, 0).
    std::pair<float, float> GetCellCoords(int32_t countryIndex) const;
    const std::shared_ptr<CTexture>& GetTexture() const { return m_texture; }
    // Whether the last Load composed the atlas (rather than reading it).
    bool WasRebuilt() const { return m_rebuilt; }
    // The composed or loaded pixels (A8R8G8B8, rows top first), kept for the
    // device's loss and for tests.
    const std::vector<uint32_t>& GetPixels() const { return m_pixels; }

private:
    void Compose(const CCountryDatabase& countries, const std::vector<std::string>& files);
    bool ReadImage(const std::string& path);
    void WriteCache(const std::string& folder, const std::vector<std::string>& files) const;
    void CreateTexture(CDevice& device);

    std::shared_ptr<CTexture> m_texture;
    std::vector<std::vector<std::pair<float, float>>> m_cells;
    int32_t m_rows = 0;
    int32_t m_columns = 0;
    int32_t m_cellWidth;
    int32_t m_cellHeight;
    bool m_rebuilt = false;
    std::vector<uint32_t> m_pixels;
};
