// The three-dimensional world map: the province objects and their nodes, the
// world mesh cut into quads of 120 x 120 pixels with a surface mesh, a
// texture and four border meshes per province, the terrain and water
// textures and the map's effects. CreateWorld builds it all once per loaded
// game, in a fixed order, while the loading screen shows its progress; every
// step is timed and its memory use logged.
//
// The manager listens to the device: the province textures and the border
// meshes live in the default pool, are released when the device is lost and
// come back (from the texture cache files and the map cache's tables) after
// a reset.
//
// The province texts join world creation with the rest of the map's
// drawing; the trees (CTreeSet) and the rivers (CRiverSet) are built after
// the world mesh and drawn through their own calls.
//
// Main thread only.
#pragma once

#include "engine/graphics/devicelistener.h"
#include "engine/platform/random.h"
#include "game/render/colormap.h"
#include "game/render/mapquad.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CClock;
class CGameGraphics;
class CLight;
class CMap;
class CMapCache;
class CObjectGroup;
class CObjectType;
class CProvinceMapNode;
class CRiverSet;
class CTreeSet;
class CVertexDeclaration;

class CProvinceManager final : public CDeviceListener
{
public:
    // The five object groups of the map's objects; the fifth receives the
    // province objects.
    using ObjectGroups = std::array<CObjectGroup*, 5>;

    // The terrain textures of the map folder's "terrain" folder, in load order.
    static constexpr int32_t TERRAIN_TEXTURE_COUNT = 9;
    static const std::array<const char*, TERRAIN_TEXTURE_COUNT> TERRAIN_TEXTURES;
    // The map's three effects: file and technique.
    static constexpr const char* TERRAIN_EFFECT_FILE = "gfx\\FX\\terrain_2_0.fx";
    static constexpr const char* TERRAIN_TECHNIQUE = "TerrainShader";
    static constexpr const char* MAP_OBJECT_EFFECT_FILE = "gfx\\FX\\mapobject.fx";
    static constexpr const char* MAP_OBJECT_TECHNIQUE = "MapObject";
    static constexpr const char* WATER_EFFECT_FILE = "gfx\\FX\\water.fx";
    static constexpr const char* WATER_TECHNIQUE = "WaterShader";
    static constexpr const char* TEXT_FONT = "tahoma_60";

    // Registers with the graphics system as a device listener; the map must
    // be loaded with its pixel lists.
    CProvinceManager(CGameGraphics& graphics, CMap& map, const ObjectGroups& groups);
    ~CProvinceManager() override;

    CProvinceManager(const CProvinceManager&) = delete;
    CProvinceManager& operator=(const CProvinceManager&) = delete;

    // Builds the world; called once, right after construction. A failure
    // while the provinces are made is logged and thrown on.
    void CreateWorld();

    // Device loss: the province textures and border meshes go, and come
    // back from their caches.
    void OnLostDevice() override;
    void OnResetDevice() override;
    // Opens every land province's texture from its cache file again; the
    // scales stay as world creation found them.
    void ReopenProvinceTextures();

    const CQuadGrid& GetQuadGrid() const { return m_grid; }
    const std::vector<CMapQuad>& GetQuads() const { return m_quads; }
    // Indexed by province id; null for id 0 and for a land province without
    // pixels.
    const std::vector<std::unique_ptr<CProvinceMapNode>>& GetProvinceNodes() const { return m_nodes; }
    const CMapCache* GetMapCache() const { return m_cache.get(); }
    // Null until world creation has made them.
    CTreeSet* GetTrees() const { return m_trees.get(); }
    CRiverSet* GetRivers() const { return m_rivers.get(); }
    // The user's map rendering flags, masked by the current map mode.
    static int32_t GetMapRenderingFlags();

    // The file and light type of the trees' light.
    static constexpr const char* TREE_LIGHT_FILE = "interface\\TQ3_core.gfx";
    static constexpr const char* TREE_LIGHT_TYPE = "TreeLight";
    // Reads the tree light's type again from its file (the old type is
    // deleted first) and makes a new tree light of it, which replaces the
    // lights of the first light receiver; with no receiver the light is
    // kept and given to nobody. The old light stays with the graphics
    // system, which owns it.
    void ReloadTreeLight();
    // An object group that takes the tree light; the first one added
    // receives it when it is reloaded.
    void AddLightReceiver(CObjectGroup* group) { m_lightReceivers.push_back(group); }

    const std::array<int32_t, TERRAIN_TEXTURE_COUNT>& GetTerrainTextures() const { return m_terrainTextures; }
    const std::array<uint32_t, 3>& GetEffects() const { return m_effects; }
    const std::map<std::string, int32_t>& GetTreeDefinitionNames() const { return m_treeNames; }
    const std::map<std::string, int32_t>& GetTerrainObjectKinds() const { return m_terrainKinds; }
    CObjectType* GetTextFontType() const { return m_textFont; }
    CLight* GetMapLight() const { return m_mapLight; }
    CLight* GetTreeLight() const { return m_treeLight; }

private:
    void CreateProvinces();
    void CreateMesh();
    void LoadTerrainTextures();
    void ReadColormap();
    void CreateVertexDeclarations();
    void BuildLandProvince(CMapQuad& quad, size_t slot, CProvinceMapNode& node);
    void FillBorderStrips(int32_t quad);
    void FillBorderStrip(int32_t quad, size_t slot, int32_t strip);
    // The cache's entry of a province in a block's list; -1 when absent.
    int32_t FindCacheEntry(int32_t quad, int32_t provinceId) const;
    double Seconds() const;

    CGameGraphics& m_graphics;
    CMap& m_map;
    ObjectGroups m_groups;
    std::unique_ptr<CClock> m_clock;
    std::vector<std::unique_ptr<CProvinceMapNode>> m_nodes;
    std::array<int32_t, TERRAIN_TEXTURE_COUNT> m_terrainTextures;
    int32_t m_treeDefinitionCount = 0;
    std::map<std::string, int32_t> m_treeNames;
    std::map<std::string, int32_t> m_terrainKinds;
    CQuadGrid m_grid;
    std::vector<CMapQuad> m_quads;
    // Terrain, map object and water effect; 0 while not loaded.
    std::array<uint32_t, 3> m_effects{};
    std::shared_ptr<CVertexDeclaration> m_provinceDeclaration;
    std::shared_ptr<CVertexDeclaration> m_borderDeclaration;
    std::shared_ptr<CVertexDeclaration> m_waveDeclaration;
    std::vector<CObjectGroup*> m_lightReceivers;
    CLight* m_mapLight = nullptr;
    CLight* m_treeLight = nullptr;
    // Feeds the terrain objects (and after them the trees): the same map
    // decoration on every run.
    CRandom m_random;
    CObjectType* m_textFont = nullptr;
    std::unique_ptr<CMapCache> m_cache;
    std::unique_ptr<CTreeSet> m_trees;
    std::unique_ptr<CRiverSet> m_rivers;
    CColormapDefinition m_colormap;
    bool m_rebuildTextures = false;
    bool m_registered = false;
};
