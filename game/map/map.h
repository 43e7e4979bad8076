// The world map: the one object that knows the geometry of the world. It is
// read once at start-up from "default.map" in the map folder, a script file
// whose keys name the map's other files, and then builds its logic in a fixed
// order (OnReadEnd): the province definitions and colours, the province and
// river bitmaps, the tree and terrain types, continents and regions, the
// terrain and topology bitmaps, one CProvinceTemplate and one CMapProvince
// per province id, the bitmap scan into pixel lists and a per-pixel grid, the
// adjacency of touching pixels (wrapping east to west) completed from the
// adjacencies file, continents, regions, centres, positions, ports, climate,
// the pixel paths between neighbours and the naval distance table, the last
// two from their caches while those are current. Each stage is timed in the
// "Timing" log.
//
// Coordinates are pixels of the province bitmap, x east and y north, row 0 at
// the bottom; the map wraps from east to west but not from north to south.
// Province 0 is the null province: it exists but is never a neighbour, on a
// path or a naval node. Ids below "sea_starts" are land, the rest sea zones.
//
// Caches live in the "cache" folder of the map folder that is read: the base
// game's, or the mod's whenever a mod changes the map folder, so that a mod
// never reads or writes the base game's caches. "cache/time" records a
// checksum of every map input that the cached results depend on; the caches
// are current while no input is newer than it and the checksum matches. Every
// cache file carries a header that is checked on reading, is written through
// the safe file writer, and any failure to read or write one is logged and
// the data computed instead.
//
// Outside input is bounded: bitmap headers are checked before anything is
// allocated, the four bitmaps must share one size (else the load stops with
// CDatabaseException), ids read from the map's files are checked against the
// province count and per-pixel queries against the bitmap they read.
//
// The map is a singleton (GetMap), created by CreateMap during the
// application's database loading and reached by every part of the game.
//
// Thread use: the main thread only.
#pragma once

#include "engine/graphics/device/vector3.h"
#include "engine/platform/fixedpoint.h"
#include "engine/platform/point.h"
#include "engine/script/floatpoint.h"
#include "engine/script/persistent.h"
#include "game/map/gamebitmap.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CContinent;
class CMapProvince;
class CProvince;
class CProvinceTemplate;
class CRegion;
class CTerrain;
class CTreeDefinition;
class IMapGraphics;
class IMapScreen;
class CColor;

class CMap final : public CPersistent
{
public:
    // Bounds on what the map file may ask for: each map pixel keeps its
    // province in 16 bits, 0 for none.
    static constexpr int32_t MaxProvinces = 65535;

    CMap();
    ~CMap() override;

    CMap(const CMap&) = delete;
    CMap& operator=(const CMap&) = delete;

    // The map file's keys; an unknown key is logged and passed over.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // The load sequence.
    void OnReadEnd() override;
    // Throws CDatabaseException, with a log line, when the map file gives
    // no province besides the null province (before anything else loads).
    void CheckProvinceCount() const;

    // The path of a file of the map folder under the mod's mode.
    static std::string ResolvePath(const std::string& name);
    // The map folder whose "cache" folder holds the caches.
    static std::string GetCacheFolder();

    int32_t GetProvinceCount() const { return m_provinceCount; }
    int32_t GetSeaStart() const { return m_seaStart; }
    // The province of an id; province 0, after a log line, for an id outside
    // the map.
    CProvince* GetProvince(int32_t id) const;
    CMapProvince* GetMapProvince(int32_t id) const
    {
        if (static_cast<uint32_t>(id) >= m_provinces.size()) [[unlikely]]
            return GetMissingProvince(id);
        return m_provinces[static_cast<size_t>(id)];
    }
    // The template of an id; template 0 for an id outside the map.
    CProvinceTemplate* GetProvinceTemplate(int32_t id) const
    {
        if (static_cast<uint32_t>(id) >= m_templates.size()) [[unlikely]]
            return m_templates.empty() ? nullptr : m_templates.front().get();
        return m_templates[static_cast<size_t>(id)].get();
    }
    const std::vector<CMapProvince*>& GetProvinces() const { return m_provinces; }

    // After the graphical map is built: the search's scratch memory goes
    // (the pixel lists stay, the map's surfaces are made from them).
    void ReleaseLoadingData();

    // Bitmaps and colours.
    int32_t GetWidth() const { return m_provinceBitmap.GetWidth(); }
    int32_t GetHeight() const { return m_provinceBitmap.GetHeight(); }
    // A position the positions file gives a province under the key: true
    // when it lies on the map (0 <= x < width, 0 <= y < height; a NaN
    // coordinate does not), otherwise logged and false, and the position is
    // not taken.
    bool AcceptPosition(const CPoint& point, int32_t provinceId, std::string_view key) const;
    bool AcceptPosition(const CFloatPoint& point, int32_t provinceId, std::string_view key) const;
    // The index of the province with that colour; 0 when none has it.
    int32_t FindProvinceByColor(int32_t red, int32_t green, int32_t blue) const;
    // -1 outside the bitmap and on black or white pixels; 0 on a colour no
    // definition names.
    int32_t GetProvinceIndexAt(int32_t x, int32_t y) const;
    // The template of a pixel; null for black and white pixels and outside
    // the bitmap.
    CProvinceTemplate* GetProvinceTemplateAt(const CPoint& pixel) const;

    // Distances in thousandths of a pixel between province centres, the
    // shorter way round the east-west wrap.
    CFixedPoint GetDistance(int32_t a, int32_t b) const;
    // The sea distance between two naval nodes; 0 when either has no port
    // index.
    CFixedPoint GetNavalDistance(int32_t a, int32_t b) const;
    // The naval distance table (port index rows) built one search at a time,
    // each pair searched unless an earlier route gave it: the form the
    // table's build on threads leaves, byte for byte.
    void SearchNavalDistancesInOrder(std::vector<float>& table) const;
    const std::vector<float>& GetNavalDistanceTable() const { return m_navalDistances; }
    int32_t GetPortCount() const { return m_portCount; }

    // The screen and picking.
    void SetScreen(IMapScreen* screen);
    IMapScreen* GetScreen() const { return m_screen; }
    CVector3 ScreenToMap(float x, float y, bool wrap) const;
    CPoint GetPixelAtScreen(float x, float y) const;
    float GetFogAt(int32_t x, int32_t y) const;

    // Regions and continents, by exact name; null when none.
    CRegion* FindRegion(const std::string& name) const;
    CContinent* FindContinent(const std::string& name) const;
    const std::vector<std::unique_ptr<CRegion>>& GetRegions() const { return m_regions; }
    const std::vector<std::unique_ptr<CContinent>>& GetContinents() const { return m_continents; }
    // Region i takes colour i; regions past the end of the list keep theirs.
    void AssignRegionColors(const std::vector<CColor>& colors);

    // Terrain, heights, rivers and trees.
    const CTerrain* GetTerrainAt(const CPoint& pixel) const;
    int32_t GetTerrainVariant(const CPoint& pixel) const;
    const CTerrain* FindTerrain(const std::string& name) const;
    int32_t GetTerrainCount() const;
    std::vector<CPoint> GetTerrainPixelsAt255(int32_t x, int32_t y, int32_t width, int32_t height) const;
    float GetHeightAt(const CPoint& pixel) const;
    float GetInterpolatedHeight(float x, float y) const;
    // 255 (no river) outside the bitmap.
    uint8_t GetRiverAt(const CPoint& pixel) const;
    const std::vector<std::unique_ptr<CTreeDefinition>>& GetTreeDefinitions() const { return m_treeDefinitions; }
    const CTreeDefinition* FindTreeDefinition(const std::string& name) const;
    int32_t GetTreeTexture() const { return m_treeTexture; }

    // Caches.
    bool IsCacheValid() const;
    // Rewrites "cache/time" with the checksum of the files of the time
    // list: the map display calls it once the world is built, after which
    // every cache counts as current.
    void CheckCacheVersion() const;
    // The inputs the cached results are computed from, whose times and
    // checksum decide whether the caches are current.
    std::vector<std::string> GetCacheTimeFiles() const;
    // Every map input; the map display keys its own cache to them.
    std::vector<std::string> GetCacheVersionFiles() const;
    bool IsCacheOutdated() const { return m_cacheOutdated; }
    // Some step between neighbours costs less than nothing (a path cost
    // past the int32 range). Without such a step a unit search finds a path
    // whenever the passage rules leave one open.
    bool HasNegativeMovementCost() const { return m_negativeMovementCost; }
    // Every adjacency names a province of the map, and that province holds
    // the way back, of the same kind: a province borders a set of provinces
    // exactly when one of the set lists it among its adjacencies. False
    // until the map is loaded.
    bool HasSymmetricAdjacencies() const { return m_symmetricAdjacencies; }

    // Writes the positions file anew through the safe file writer; throws
    // CFileException when it cannot be written, the old file then kept.
    void WritePositions() const;

    // The pixel search's visited flags, one per pixel, all clear: a search
    // clears the flags it set before it ends. Sized to the map on first use
    // and freed by ReleaseLoadingData.
    std::vector<uint8_t>& GetSearchScratch();

    // The graphics object kept for the loading screen; may be null.
    IMapGraphics* GetGraphics() const { return m_graphics; }
    void SetGraphics(IMapGraphics* graphics) { m_graphics = graphics; }

private:
    // GetMapProvince's answer for an id outside the map, after a log line.
    CMapProvince* GetMissingProvince(int32_t id) const;
    // Load steps, in the order OnReadEnd runs them.
    void ReadDefinitions();
    void LoadProvinceBitmap();
    void LoadRiverBitmap();
    void ReadTreeDefinitions();
    void ReadTerrainDefinitions();
    void ReadContinents();
    void ReadRegions();
    void CheckTerrainBitmap();
    void LoadTopologyBitmap();
    void CheckBitmapSizes() const;
    void CalculateBoundingBoxes();
    void BuildAdjacencies();
    void ReadAdjacencies();
    // Every sea zone or lake with a land neighbour touches land, and each
    // such land neighbour is coastal; known from the map alone, so that a
    // game with a graphical world and one without read the same coasts.
    void MarkCoasts();
    bool CheckSymmetricAdjacencies() const;
    void CheckContinents();
    void AssignRegions();
    void CalculateCentres();
    void ReadPositions();
    void ReadPort(CProvinceTemplate& province);
    void ReadClimate();
    void CalculateNavalDistances();
    bool LoadNavalDistances();
    void SaveNavalDistances() const;

    bool IsValidId(int32_t id) const { return id >= 0 && id < m_provinceCount; }
    int32_t GetDataChecksum() const;
    // The float distance converted like every map distance.
    static CFixedPoint ToDistance(float pixels);

    std::vector<uint8_t> m_scratch;
    bool m_cacheOutdated = false;
    bool m_negativeMovementCost = false;
    bool m_symmetricAdjacencies = false;
    std::array<std::vector<int32_t>, 512> m_colorHash;
    std::string m_adjacenciesFile;
    std::string m_positionsFile;
    std::string m_provincesFile;
    std::string m_terrainFile;
    std::string m_topologyFile;
    std::string m_riversFile;
    std::string m_climateFile;
    CGameBitmap m_provinceBitmap;
    CGameBitmap m_terrainBitmap;
    CGameBitmap m_topologyBitmap;
    CGameBitmap m_riverBitmap;
    std::string m_definitionsFile;
    std::string m_terrainDefinitionFile;
    std::string m_continentFile;
    std::vector<int32_t> m_colorTable;
    std::string m_regionFile;
    std::string m_treeDefinitionFile;
    std::vector<std::unique_ptr<CTreeDefinition>> m_treeDefinitions;
    int32_t m_treeTexture = -1;
    int32_t m_seaStart = 0;
    int32_t m_provinceCount = 0;
    std::vector<CMapProvince*> m_provinces;
    std::vector<std::unique_ptr<CMapProvince>> m_ownedProvinces;
    std::array<const CTerrain*, 256> m_terrainByIndex{};
    std::vector<std::unique_ptr<CTerrain>> m_terrains;
    std::vector<std::unique_ptr<CContinent>> m_continents;
    std::vector<std::unique_ptr<CRegion>> m_regions;
    std::vector<std::unique_ptr<CProvinceTemplate>> m_templates;
    // Per map pixel, row by row, its province's index plus one; 0 where the
    // province bitmap's colour names none.
    std::vector<uint16_t> m_grid;
    CProvinceTemplate* TemplateOfCell(uint16_t cell) const
    {
        return cell == 0 ? nullptr : m_templates[cell - 1u].get();
    }
    IMapScreen* m_screen = nullptr;
    int32_t m_portCount = 0;
    std::vector<float> m_navalDistances;
    IMapGraphics* m_graphics = nullptr;
};

// The map; null before CreateMap and after DestroyMap.
CMap* GetMap();
// Keeps the graphics object (may be null) for the loading screen, makes the
// map the singleton and reads "default.map"; the load sequence runs when the
// file was read without error. File exceptions of the load reach the caller.
CMap* CreateMap(IMapGraphics* graphics);
void DestroyMap();
