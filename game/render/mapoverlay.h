// The three textures the map effects sample beside their own: the fog mask,
// a 1024 x 1024 single-channel picture of the fog of war over the whole map
// ("tex5" of every map pass); the neighbour colour table, one texel per pair
// of neighbouring provinces (column the province id, row the neighbour's id;
// "tex2"); and the corner colour table, one texel per corner where three
// provinces meet (column the province id, row the corner's ordinal; "tex3").
//
// The tables are square, as many texels a side as the map's border codes
// address (512 while the map has at most 512 province ids, more for larger
// maps), so every province id of the map has its column.
//
// The textures live in the default pool: the overlay is a device listener
// and builds them anew on the first update after a reset. The tables are
// made when first drawn (on a large map two of a quarter gigabyte each), so
// that a first start does not hold them beside the map's build.
//
// Main thread only; the tables are drawn in a scene of their own, so Update
// must not run between another scene's begin and end.
#pragma once

#include "engine/graphics/devicelistener.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CGraphics;
class CProvinceMapNode;
class CProvinceTemplate;
class CTexture;

class CMapOverlay final : public CDeviceListener
{
public:
    static constexpr int32_t FOG_WIDTH = 1024;
    static constexpr int32_t FOG_HEIGHT = 1024;

    // The fog value of a map pixel: 1 in fog, 0 in the clear; the lookup
    // clamps what lies beyond the map to its edges.
    using FogLookup = std::function<float(int32_t x, int32_t y)>;
    // The template of a province id, for the corner table's walk; null
    // for none.
    using TemplateLookup = std::function<const CProvinceTemplate*(int32_t id)>;

    // Registers with the graphics and creates the fog mask; the table's
    // side is 32768 over the map's province code scale.
    CMapOverlay(CGraphics& graphics, int32_t tableSize, int32_t mapWidth, int32_t mapHeight, FogLookup fog,
                TemplateLookup templates);
    ~CMapOverlay() override;

    CMapOverlay(const CMapOverlay&) = delete;
    CMapOverlay& operator=(const CMapOverlay&) = delete;

    void OnLostDevice() override;
    // Creates the fog mask again; it and the tables, made anew when first
    // drawn, are filled on the next update.
    void OnResetDevice() override;

    // Indexed by province id, element 0 null.
    void SetProvinceNodes(const std::vector<CProvinceMapNode*>& nodes) { m_nodes = nodes; }
    // Rebuilds the tables and the fog mask when they are marked dirty.
    void Update();
    void MarkDirty() { m_dirty = true; }
    bool IsDirty() const { return m_dirty; }

    void RenderNeighbourColours();
    void RenderCornerColours();
    void UpdateFogMask();

    const std::shared_ptr<CTexture>& GetFogMask() const { return m_fogMask; }
    const std::shared_ptr<CTexture>& GetNeighbourColours() const { return m_neighbourColours; }
    const std::shared_ptr<CTexture>& GetCornerColours() const { return m_cornerColours; }
    int32_t GetTableSize() const { return m_tableSize; }

    // The fog mask's byte at a texel from the map's fog values.
    static uint8_t FogTexel(const FogLookup& fog, double u, double v);

private:
    void CreateFogMask();
    // The two tables, unless they are there.
    void CreateTables();
    // Draws texels of one colour each into a table.
    struct STexel
    {
        int32_t column;
        int32_t row;
        uint32_t colour;
    };
    void RenderTable(CTexture& table, const std::vector<STexel>& texels);

    CGraphics& m_graphics;
    int32_t m_tableSize;
    int32_t m_mapWidth;
    int32_t m_mapHeight;
    FogLookup m_fog;
    TemplateLookup m_templates;
    std::shared_ptr<CTexture> m_fogMask;
    std::shared_ptr<CTexture> m_neighbourColours;
    std::shared_ptr<CTexture> m_cornerColours;
    std::vector<CProvinceMapNode*> m_nodes;
    bool m_dirty = false;
};
