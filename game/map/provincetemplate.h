// The static map data of one province: its id and colour in the province
// bitmap, its name, land or sea, its pixels, centre and bounding box, where
// the map draws its city, units, port, siege, manufactory and name, its port,
// its climate, its neighbours and the pixel paths to them. The map makes one
// template per province id, 0 (the null province) included, and keeps them
// for the whole run; only the fog flag, the changed mark, the adjacency
// kinds that the path costs correct once at load and, in the placement
// editor, the map objects' places ever change afterwards.
//
// Coordinates are pixels of the province bitmap, row 0 at the bottom.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "engine/platform/point.h"
#include "engine/script/floatpoint.h"
#include "engine/script/persistent.h"
#include "game/map/unitfigures.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CSafeFileBatch;
class CTerrain;
class CUnit;

// Kinds of a border between two provinces.
enum EAdjacencyKind : int32_t
{
    ADJACENCY_PLAIN = 0,      // the provinces' pixels touch
    ADJACENCY_SEA = 1,        // a crossing over water
    ADJACENCY_RIVER = 2,      // a border along a river
    ADJACENCY_IMPASSABLE = 3, // never crossed
};

// One neighbour of a province.
struct CAdjacency
{
    int32_t kind = ADJACENCY_PLAIN;
    int32_t neighbour = 0;
    // For a sea crossing, the sea zone it passes over; 0 otherwise.
    int32_t through = 0;
};

// The line of pixels a unit walks from a province to a neighbour, start and
// goal included, and the sum of the terrain movement costs along it.
struct CPixelPath
{
    std::vector<CPoint> pixels;
    CFixedPoint cost;
};

class CProvinceTemplate : public CPersistent
{
public:
    // Land when the id is below the map's "sea_starts" (or when there is no
    // map yet); named by the text "PROV<id>".
    CProvinceTemplate(int32_t id, int32_t colour);
    ~CProvinceTemplate() override;

    CProvinceTemplate(const CProvinceTemplate&) = delete;
    CProvinceTemplate& operator=(const CProvinceTemplate&) = delete;

    int32_t GetId() const { return m_id; }
    // Packed red x 65536 + green x 256 + blue.
    int32_t GetColor() const { return m_color; }
    std::string GetName() const { return m_name; }
    bool IsLand() const { return m_land; }
    // A count that moves whenever any province's adjacencies, centre or
    // step costs change or a province is made: what the map's searches
    // read of the templates is the same while it stands still.
    static uint64_t GetRevision() { return s_revision.load(std::memory_order_relaxed); }

    // Adjacency; entries are addressed by index, 0 to count - 1.
    // Appends the entry unless its neighbour is listed already.
    void AddAdjacency(const CAdjacency& adjacency);
    void SetAdjacency(int32_t index, int32_t kind, int32_t through);
    int32_t GetAdjacencyCount() const { return static_cast<int32_t>(m_adjacencies.size()); }
    const CAdjacency& GetAdjacency(int32_t index) const { return m_adjacencies.at(static_cast<size_t>(index)); }
    // Every entry, in index order.
    const std::vector<CAdjacency>& GetAdjacencies() const { return m_adjacencies; }
    // 0 for an index outside the entries.
    int32_t GetNeighbourId(int32_t index) const;
    // -1 when the province is no neighbour.
    int32_t FindNeighbourIndex(int32_t id) const;
    bool IsNeighbour(int32_t id) const { return FindNeighbourIndex(id) >= 0; }
    // A sea zone all of whose neighbours are land (a lake, or a sea zone
    // without neighbours); false for land and when no map exists.
    bool IsEnclosedSea() const;
    // Land all of whose neighbours are sea zones (or that has none); true
    // when no map exists.
    bool IsIsland() const;

    // The pixel path of an adjacency entry; null before the paths are built
    // or for an index outside them.
    const CPixelPath* GetPath(int32_t index) const;
    // The cost of that path in thousandths; 0 where GetPath answers null.
    int32_t GetPathCost(int32_t index) const
    {
        if (static_cast<uint32_t>(index) >= m_pathCosts.size())
            return 0;
        return m_pathCosts[static_cast<size_t>(index)];
    }
    // Builds one pixel path per adjacency entry: read from the province's
    // cache file when `regenerate` is false and the file is current, else
    // searched and written to the cache.
    void CalculatePaths(bool regenerate);
    // The same for many provinces at once, in linear time: the cache folder
    // is listed once, the searches run on GetBuildWorkers threads (each
    // province's paths depend on the map alone, so the order does not
    // matter), and the files written are flushed to disc together. The
    // messages of the searches are logged in the provinces' order.
    static void CalculatePaths(const std::vector<CProvinceTemplate*>& provinces, bool regenerate);
    // Each path's cost from the terrain under its pixels; a plain border
    // whose path crosses a river pixel inside the neighbour becomes a river
    // border.
    void CalculatePathCosts();

    // Port.
    bool HasPort() const { return m_portSeaZone != 0; }
    int32_t GetPortSeaZone() const { return m_portSeaZone; }
    void SetPortSeaZone(int32_t seaZone) { m_portSeaZone = seaZone; }
    // Index of the province among the naval nodes; -1 for none.
    int32_t GetPortIndex() const { return m_portIndex; }
    void SetPortIndex(int32_t index) { m_portIndex = index; }
    const CTerrain* GetPortTerrain() const { return m_portTerrain; }
    void SetPortTerrain(const CTerrain* terrain) { m_portTerrain = terrain; }

    // Positions.
    CPoint GetCentre() const { return m_centre; }
    CPoint GetOrigin() const { return m_origin; }
    CPoint GetDefaultPosition() const { return m_defaultPosition; }
    CPoint GetUnitPosition() const { return m_unitPosition; }
    void SetUnitPosition(const CPoint& position) { m_unitPosition = position; }
    const CFloatPoint& GetCityPosition() const { return m_cityPosition; }
    const CFloatPoint& GetPortPosition() const { return m_portPosition; }
    const CFloatPoint& GetSiegePosition() const { return m_siegePosition; }
    const CFloatPoint& GetManufactoryPosition() const { return m_manufactoryPosition; }
    const CFloatPoint& GetTextPosition() const { return m_textPosition; }
    float GetTextRotation() const { return m_textRotation; }
    float GetTextScale() const { return m_textScale; }
    float GetPortRotation() const { return m_portRotation; }
    float GetCityNudge() const { return m_cityNudge; }
    float GetSiegeNudge() const { return m_siegeNudge; }
    float GetManufactoryNudge() const { return m_manufactoryNudge; }
    // Applies one key of the positions file whose value the reader holds;
    // false for a key that is not a position.
    bool ReadPositionKey(CScriptReader& reader, int32_t keyId);
    void SetPortPosition(const CFloatPoint& position) { m_portPosition = position; }
    // The placement editor's changes; what the map draws only, never read
    // by the simulation.
    void SetCityPosition(const CFloatPoint& position) { m_cityPosition = position; }
    void SetSiegePosition(const CFloatPoint& position) { m_siegePosition = position; }
    void SetManufactoryPosition(const CFloatPoint& position) { m_manufactoryPosition = position; }
    void SetTextPosition(const CFloatPoint& position) { m_textPosition = position; }
    void SetTextRotation(float radians) { m_textRotation = radians; }
    void SetTextScale(float scale) { m_textScale = scale; }
    void SetPortRotation(float radians) { m_portRotation = radians; }
    void SetCityNudge(float height) { m_cityNudge = height; }
    void SetSiegeNudge(float height) { m_siegeNudge = height; }
    void SetManufactoryNudge(float height) { m_manufactoryNudge = height; }
    // The unit figures' places around a new unit position, with the graphics
    // and scene kept from the last ComputeModelPositions.
    void UpdateObjectOffsets() { ComputeModelPositions(m_graphics, m_scene); }

    // Centre, origin and default position from the pixels, which become
    // relative to the origin, and every position's default. On a map of
    // `mapWidth` columns that wraps east to west (0: it does not), a
    // province whose pixels reach over the seam is taken in one piece:
    // its centre and default position are those of its own side of the
    // seam, put back into the map's columns. The origin stays the pixels'
    // component-wise minimum.
    void CalculateCentre(int32_t mapWidth = 0);
    // The first column and the width of the province's pixels taken in one
    // piece: the box's, unless the box spans all `mapWidth` columns while
    // some column holds none of its pixels; then the pixels reach over the
    // seam, and the piece starts after the widest run of columns they
    // leave empty. Reads the pixels' columns, so it holds before and after
    // CalculateCentre (a box that starts at column 0 keeps them as they are).
    void FindWrappedSpan(int32_t mapWidth, int32_t& start, int32_t& span) const;

    // Pixels and bounding box, filled by the map's bitmap scan.
    void AddPixel(const CPoint& pixel);
    // Gives back what the list holds beyond its pixels, once all are added.
    void FitPixels() { m_pixels.shrink_to_fit(); }
    const std::vector<CPoint>& GetPixels() const { return m_pixels; }
    void ClearPixels();
    int32_t GetBoxX() const { return m_boxX; }
    int32_t GetBoxY() const { return m_boxY; }
    int32_t GetBoxWidth() const { return m_boxWidth; }
    int32_t GetBoxHeight() const { return m_boxHeight; }

    // Coast, set by the map display while it builds the map mesh.
    void MarkCoast();
    bool IsCoastal() const { return m_coastal; }
    bool TouchesLand() const { return m_touchesLand; }

    // Climate (0 none, 1 mild, 2 normal, 3 severe winter).
    int32_t GetWinterLevel() const { return m_winterLevel; }
    void SetWinterLevel(int32_t level) { m_winterLevel = level; }
    bool IsTropical() const { return m_tropical; }
    void SetTropical(bool tropical) { m_tropical = tropical; }

    // Display state.
    bool IsFogged() const { return m_fogged; }
    void SetFogged(bool fogged) { m_fogged = fogged; }
    int32_t GetFogShown() const { return m_fogShown; }
    void SetFogShown(int32_t fogShown) { m_fogShown = fogShown; }
    bool IsChanged() const { return m_changed; }
    void SetChanged(bool changed) { m_changed = changed; }
    bool GetDisplayFlag() const { return m_displayFlag; }
    void SetDisplayFlag(bool display) { m_displayFlag = display; }

    // ---- Unit figures (provincefigures.cpp) ----
    // The figures of the units standing in the province, each in one of
    // seven places around the base position of its kind: 0 standing, 1
    // moving, 2 attacking in a combat, 3 defending. Fleets in port have no
    // figure of their own. The template owns neither units nor figures; it
    // has the graphics system destroy the figures it drops.
    static constexpr int32_t FIGURE_KINDS = 4;
    static constexpr int32_t FIGURE_SLOTS = 7;
    // The base position of each kind around the unit position (on land at
    // the terrain's height); keeps the graphics system and scene.
    void ComputeModelPositions(IFigureGraphics* graphics, IFigureScene* scene);
    // The base of a kind (0 to 3) from the unit position, on flat ground.
    static CVector3 GetFigureKindOffset(int32_t kind);
    const CVector3& GetModelPosition(int32_t kind) const
    {
        return m_modelPositions.at(static_cast<size_t>(kind));
    }
    // A unit arrives, leaves, or changes what it does.
    void OnUnitEntered(const CUnit& unit);
    void OnUnitLeft(const CUnit& unit);
    void UpdateUnitFigure(const CUnit& unit);
    // The map display made the unit's figure.
    void SetUnitFigure(const CUnit& unit, IUnitFigure& figure);
    // The figure shown for the unit; null for none.
    IUnitFigure* GetUnitFigure(const CUnit& unit) const;
    // The map display lets go of the figure (it goes with its map): its
    // place empties and nothing is destroyed; the unit's kind stays. Nothing
    // when the unit shows another figure or none.
    void ForgetUnitFigure(const CUnit& unit, const IUnitFigure& figure);
    // Closes the gaps among the first six places of the kind and places
    // every figure of it.
    void LayoutFigures(int32_t kind);
    // Destroys every figure and forgets every unit.
    void ClearFigures();
    // The kind recorded for the unit; -1 when the template does not track it.
    int32_t GetUnitKind(const CUnit& unit) const;
    // The unit and figure in a place; nulls when it is empty.
    const CUnit* GetSlotUnit(int32_t kind, int32_t slot) const;
    IUnitFigure* GetSlotFigure(int32_t kind, int32_t slot) const;

    // The entry of the positions file: only what differs from the defaults,
    // nothing for a land province at its defaults. Points are written
    // rounded to one decimal; the template keeps its values.
    void WriteBlock(CScriptWriter& writer) const override;

private:
    // The cache file of the pixel paths, and its name in the cache folder.
    std::string GetPathCacheFile() const;
    std::string GetPathCacheName() const;
    bool ReadPathCache(const std::string& path);
    void WritePathCache(const std::string& systemPath, CSafeFileBatch& written) const;
    // Searches every path with the scratch flags (map width x height, all
    // clear, and left so); what goes wrong is added to `messages`.
    void SearchPaths(std::vector<uint8_t>& flags, std::string& messages);
    // Copies each path's cost into m_pathCosts; called wherever the paths
    // or their costs change.
    void StorePathCosts();

    bool m_changed = false;
    bool m_displayFlag = true;
    bool m_fogged = false;
    bool m_land = true;
    static inline std::atomic<uint64_t> s_revision{0};
    int32_t m_color = 0;
    CPoint m_centre;
    CPoint m_origin;
    CFloatPoint m_textPosition;
    float m_textRotation = 0.0f;
    float m_textScale = 1.0f;
    CPoint m_defaultPosition;
    CFloatPoint m_cityPosition;
    float m_cityNudge = 0.0f;
    CPoint m_unitPosition;
    CFloatPoint m_portPosition;
    CFloatPoint m_manufactoryPosition;
    float m_manufactoryNudge = 0.0f;
    float m_portRotation = 0.0f;
    CFloatPoint m_siegePosition;
    float m_siegeNudge = 0.0f;
    std::vector<CPoint> m_pixels;
    int32_t m_id = 0;
    int32_t m_boxX = 0;
    int32_t m_boxY = 0;
    int32_t m_boxWidth = 0;
    int32_t m_boxHeight = 0;
    std::vector<CAdjacency> m_adjacencies;
    std::vector<std::unique_ptr<CPixelPath>> m_paths;
    // The paths' costs by index, read by the path searches without touching
    // the paths themselves.
    std::vector<int32_t> m_pathCosts;
    bool m_coastal = false;
    bool m_touchesLand = false;
    int32_t m_portSeaZone = 0;
    int32_t m_winterLevel = 0;
    bool m_tropical = false;
    int32_t m_fogShown = 0;
    const CTerrain* m_portTerrain = nullptr;
    int32_t m_portIndex = -1;
    std::string m_name;

    // Unit figures.
    struct SFigureSlot
    {
        const CUnit* unit = nullptr;
        IUnitFigure* figure = nullptr;
    };
    bool IsFleetInPort(const CUnit& unit) const;
    int32_t KindOf(const CUnit& unit) const;
    void EmptySlotOf(int32_t kind, const IUnitFigure* figure);
    void DestroyFigure(IUnitFigure& figure);
    IFigureGraphics* m_graphics = nullptr;
    IFigureScene* m_scene = nullptr;
    std::array<CVector3, FIGURE_KINDS> m_modelPositions{};
    std::map<const CUnit*, int32_t> m_unitKinds;
    std::map<const CUnit*, IUnitFigure*> m_unitFigures;
    std::array<std::array<SFigureSlot, FIGURE_SLOTS>, FIGURE_KINDS> m_figureSlots{};
};
