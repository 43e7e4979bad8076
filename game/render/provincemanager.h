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
// Every frame the map view calls Update (which quads the camera sees, the
// overlay, the province names) and then Draw, which runs the map's passes in
// a fixed order, each switched by a bit of the map rendering flags: terrain,
// flat terrain, water, waves, water borders, rivers, land borders, map
// objects, trees, names and the quad grid.
//
// The trees (CTreeSet) and the rivers (CRiverSet) are built after the world
// mesh and the province texts; their passes draw nothing until then.
//
// Main thread only.
#pragma once

#include "engine/graphics/devicelistener.h"
#include "engine/platform/random.h"
#include "game/render/colormap.h"
#include "game/render/farterrain.h"
#include "game/render/mapcamera.h"
#include "game/render/mapquad.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CBaseTexture;
class CCamera;
class CClock;
class CCountryTag;
class CGameGraphics;
class CLight;
class CMap;
class CMapCache;
class CMapModelSet;
class CMapObjects;
class CMapOverlay;
class CObjectGroup;
class CObjectType;
class CProvinceMapNode;
class CProvinceTemplate;
class CRiverSet;
class CTreeSet;
class CShaderEffect;
class CEffectParameter;
class CEffectTechnique;
class CVertexDeclaration;
class CViewport;
class CFloatPoint;
class CPoint;
class CProvince;

// The map rendering bits.
constexpr int32_t MAP_TREES = 0x1;
constexpr int32_t MAP_LAND_BORDERS = 0x2;
constexpr int32_t MAP_TERRAIN_SHADOWS = 0x4;
constexpr int32_t MAP_NAMES = 0x8;
constexpr int32_t MAP_OBJECTS = 0x10;
constexpr int32_t MAP_RIVERS = 0x80;
constexpr int32_t MAP_WATER = 0x100;
// Read from the user's bits, unmasked by the map mode.
constexpr int32_t MAP_QUAD_GRID = 0x1000000;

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

    // Device loss: the province textures, border meshes and river buffers
    // go, and come back from their caches.
    void OnLostDevice() override;
    void OnResetDevice() override;
    // Opens the texture of every land province whose surface is loaded
    // from its cache file again; the scales stay as they were.
    void ReopenProvinceTextures();

    // A land province's surface, its texture and its mesh, is made when a
    // frame first draws the province (or LoadProvinceSurface asks for it),
    // and the surfaces no frame drew for longest are let go once those
    // loaded take more than the budget (EndSurfaceFrame). A surface counts
    // the bytes the device holds for it: its vertices and indices, and its
    // texture's DXT blocks, or 4 bytes a texel where the device decodes
    // them (a software renderer). A province the terrain draws in its far
    // form (FAR_TERRAIN_PIXELS) makes no surface: at the farthest zoom the
    // map holds the far form and what nearer frames left within the budget.
    static constexpr int64_t SURFACE_BUDGET_BYTES = int64_t{256} << 20;
    // Makes the province's surface when it has none and counts it drawn
    // this frame. False for an id without a land province's node.
    bool LoadProvinceSurface(int32_t provinceId);
    // Lets go of the surfaces no frame drew for longest, never this
    // frame's, until those loaded take no more than the budget; then
    // counts the next frame.
    void EndSurfaceFrame();
    void SetSurfaceBudget(int64_t bytes) { m_surfaceBudget = bytes; }
    // The bytes of the surfaces loaded now.
    int64_t GetSurfaceBytes() const { return m_surfaceBytes; }
    bool IsSurfaceLoaded(int32_t provinceId) const;

    const CQuadGrid& GetQuadGrid() const { return m_grid; }
    const std::vector<CMapQuad>& GetQuads() const { return m_quads; }
    // Indexed by province id; null for id 0 and for a land province without
    // pixels.
    const std::vector<std::unique_ptr<CProvinceMapNode>>& GetProvinceNodes() const { return m_nodes; }
    const CMapCache* GetMapCache() const { return m_cache.get(); }
    // Null until world creation has made them.
    CTreeSet* GetTrees() const { return m_trees.get(); }
    CRiverSet* GetRivers() const { return m_rivers.get(); }
    CMapOverlay& GetOverlay() const { return *m_overlay; }
    // The side of the overlay's colour tables on a map of that many province
    // ids: as many texels as the border codes address, at least one column
    // per id.
    static int32_t ColourTableSize(int32_t provinceCount);

    // Drawing ---------------------------------------------------------------

    // The map passes of one frame, in their fixed order.
    void Draw(IMapViewCamera& camera, CViewport& viewport);
    // The surface of one province, the one the terrain drew (coarse for a
    // distant eye, the far form for a far one), with the highlight
    // technique; with the bracket flag its own states and effect begin and
    // end around it, without it inside the caller's pass.
    void DrawHighlight(int32_t provinceId, bool bracket);
    // The terrain receiving the shadows of the map objects.
    void DrawShadowReceivers(IMapViewCamera& camera, CViewport& viewport);
    // Makes the map effects current again from their files and looks up
    // the handles the passes use.
    void BindShaderParameters();
    // A map texture: the mod's file when it has one, else the base file.
    int32_t LoadMapTexture(const std::string& modFolder, const std::string& baseFolder, const std::string& file);
    // The passes the last Draw ran, by technique (a development view).
    const std::vector<std::string>& GetDrawnPasses() const { return m_drawnPasses; }
    // Told each pass's name as the pass begins, and an empty name when the
    // map's draw ends (what a benchmark counts pass by pass).
    void SetPassObserver(std::function<void(const std::string&)> observer) { m_passObserver = std::move(observer); }
    // The tree triangles the last frame drew.
    int64_t GetDrawnTreeTriangles() const { return m_drawnTreeTriangles; }

    // The water's and waves' transparency at a camera height, the waves'
    // motion at a time and height, and the terrain's detail bias in a map
    // mode.
    static float WaterAlpha(float height);
    static float WaterTime(double seconds);
    static float WaveTime(double seconds, float height);
    static float TerrainLodBias(int32_t mapMode);
    // A shore texture whose texels share one colour, its rows alike and its
    // alpha rising by one step from each texel of a row to the next: read
    // filtered and wrapped along a row, as the waves read it, it gives that
    // ramp from the first texel's middle to the last's, then falls back to
    // the first texel's alpha. Its texels across, the first texel's alpha,
    // the step and the colour.
    struct SShoreRamp
    {
        float texels = 0.0f;
        float first = 0.0f;
        float step = 0.0f;
        CVector4 colour;
    };
    // False for any other texture, one of a single column among them.
    static bool FindShoreRamp(const std::vector<CVector4>& texels, uint32_t width, uint32_t height,
                              SShoreRamp& ramp);
    // Below this many screen pixels to a map pixel the terrain draws a
    // province's coarse surface, its squares of blocks of pixels (those
    // COARSE_BLOCK_PIXELS allows); its colours stay the province texture's,
    // pixel by pixel, and only the heights of a block's middle go, which the
    // eye does not see at that size (the camera's entering height is
    // there).
    static constexpr float COARSE_TERRAIN_PIXELS = 4.0f;
    // Whether a map pixel at the distance is below COARSE_TERRAIN_PIXELS.
    static bool DrawsCoarseTerrain(float distance, float pixelsPerUnit);
    // A coarse surface's block is drawn while it spans less than this many
    // screen pixels: its colours are the texture's pixel by pixel all the
    // same, and what goes, the heights inside it, the eye does not tell
    // apart on a block that small (at the camera's entering height a map
    // pixel spans two to four screen pixels, a block of four 8 to 16: two
    // triangles where blocks of two drew eight). Blocks of two are drawn
    // where a province keeps no blocks of four.
    static constexpr float COARSE_BLOCK_PIXELS = 16.0f;
    // The triangles of a province's surface mesh the terrain draws for an
    // eye at the distance: the coarsest of its coarse surfaces whose block
    // spans less than COARSE_BLOCK_PIXELS screen pixels (so blocks of four
    // pixels below 4 screen pixels to a map pixel, of eight below 2), else
    // the fine surface. First triangle and count; count 0 for the fine
    // surface, the whole mesh.
    struct SSurfaceRange
    {
        int32_t first = 0;
        int32_t count = 0;
        // The surface drawn: 0 the fine one, 1 + level a coarse one.
        size_t surface = 0;
    };
    // Of a surface's range, of each band the frustum reaches the run of its
    // tiles from the first to the last it reaches, appended to `ranges`
    // (adjacent runs joined; the range whole when its bands do not hold it).
    static void TilesInView(const SSurfaceRange& range, const SSurfaceBands& bands, const CCamera& frustum,
                            std::vector<SPrimitiveRange>& ranges);
    static SSurfaceRange SurfaceRange(const SCoarseTriangles& coarse, int32_t fineTriangles, float distance,
                                      float pixelsPerUnit);

    // Below this many screen pixels to a map pixel (where the terrain draws
    // blocks of four or eight pixels) a province is drawn in its far form:
    // its quad's far mesh with the far texture, the same triangles the
    // coarse surface of its own mesh would draw, and no surface of its own
    // is made for it.
    static constexpr float FAR_TERRAIN_PIXELS = 2.0f;
    static bool DrawsFarTerrain(float distance, float pixelsPerUnit, float farPixels = FAR_TERRAIN_PIXELS);
    // The screen pixels to a map pixel below which the far form is drawn, at
    // most FAR_TERRAIN_PIXELS (0: never, every province from its own
    // surface).
    void SetFarTerrainPixels(float pixels) { m_farTerrainPixels = std::min(pixels, FAR_TERRAIN_PIXELS); }
    float GetFarTerrainPixels() const { return m_farTerrainPixels; }
    // Makes the quad's far form when it has none: the far mesh of its home
    // land provinces, and first the far texture when there is none. A quad
    // out of range is ignored.
    void LoadFarQuad(int32_t quad);
    // The quad's far mesh; null until it is made (and for a quad without
    // land).
    CPrimitivesContainer* GetFarMesh(int32_t quad) const;
    // The triangles of the far mesh that draw the home province in the
    // quad's slot for an eye at the distance (one of the far distances):
    // those SurfaceRange picks of its own mesh. Count 0 for none (the quad's
    // far form not made, a sea province, a province whose texture could not
    // be read).
    SSurfaceRange FarRange(int32_t quad, size_t slot, float distance, float pixelsPerUnit) const;
    // The far texture, null until made, and its size (the step 1 for the
    // provinces' atlas); the far form's bytes on the device: the far meshes
    // made so far and the texture, 4 bytes a texel.
    const std::shared_ptr<CTexture>& GetFarTexture() const { return m_farTexture; }
    const SFarTextureSize& GetFarTextureSize() const { return m_farSize; }
    int64_t GetFarBytes() const { return m_farBytes; }

    // The per-frame update and picking ---------------------------------------

    static constexpr int32_t MAX_VISIBLE_QUADS = 500;
    // Culls the quads against the camera (only when it moved, or forced),
    // refreshes the overlay and the province names.
    void Update(IMapViewCamera& camera, CViewport& viewport, bool force);
    // The quads of the grid whose culling box the camera's frustum (as last
    // updated) does not leave wholly outside, ascending, the first 500.
    static std::vector<int32_t> FindVisibleQuads(const CQuadGrid& grid, const CCamera& camera, bool capped = true);
    // The quads the last culling found, ascending, at most 500.
    const std::vector<int32_t>& GetVisibleQuads() const { return m_visibleQuads; }
    // The province node under a screen point, or null; `noProvince` is set
    // when the point lies where there is no province (terrain 255 or off
    // the terrain bitmap).
    CProvinceMapNode* PickProvince(const CPoint* point, CViewport& viewport, bool& noProvince);
    // Whether the ray from the screen point through the viewport's camera
    // meets the province's own surface (false without one).
    static bool HitsProvince(const CProvinceMapNode& node, const CPoint& point, CViewport& viewport);
    // Deletes every province node, leaving the null node at index 0; the
    // quads, the overlay and the pick let go of them first.
    void ClearProvinceNodes();
    // Gives each province node the owner its models show: provinces with a
    // real owner take it and rebuild their flag, city and harbour; then
    // every province its trade-goods sign. The models need the map objects
    // (SetMapObjects).
    void RefreshMapModels();
    // The border colours of every province from who owns it and its
    // neighbours (and theirs); the overlay draws them again on its next
    // update.
    void UpdateBorderColours();
    // After changes of ownership or visibility: with bit 2 the fog mask is
    // redrawn; the border colours always.
    void RefreshProvinces(int32_t flags);
    // The map objects that hold the models' groups; the provinces' models
    // are updated only once they are set.
    void SetMapObjects(CMapObjects* mapObjects) { m_mapObjects = mapObjects; }
    // The model set of a province; null for an id without a node.
    CMapModelSet* FindModelSet(int32_t provinceId) const;
    // The node of a province id; null (logged) for an id out of range.
    CProvinceMapNode* GetProvinceNode(int32_t provinceId) const;
    float GetHeightAt(float x, float z) const;
    // The quad's water plane at height 0.3, cut at the map's edges: one
    // rectangle for each run of its tiles (WATER_TILE pixels a side, in
    // rows) where ShowsWater finds that water may show; none for a quad of
    // land that stands above the water everywhere.
    void BuildWaterPlane(int32_t quad);
    static constexpr float WATER_PLANE_HEIGHT = 0.3f;
    // The ground's clip height where nothing is cut.
    static constexpr float UNCLIPPED_HEIGHT = -1.0e30f;
    static constexpr int32_t WATER_TILE = QUAD_SIZE / 8;
    // Map pixels from left to right and top to bottom, ends excluded.
    struct SMapRect
    {
        int32_t left;
        int32_t top;
        int32_t right;
        int32_t bottom;
        bool operator==(const SMapRect&) const = default;
    };
    // The rectangles of the water plane over the map rectangle: its tiles
    // of WATER_TILE pixels a side from its top-left corner (cut at its
    // ends) for which `shows` holds, the tiles side by side in a row one
    // rectangle, row after row.
    static std::vector<SMapRect> WaterRectangles(
        int32_t left, int32_t top, int32_t right, int32_t bottom,
        const std::function<bool(int32_t left, int32_t top, int32_t right, int32_t bottom)>& shows);
    // Whether water may show within the map rectangle (pixel columns left
    // to right, rows top to bottom, ends excluded): a pixel in it or round
    // it that is no land (`offLand`: sea, lake or no province), or a corner
    // of the height grid there (corner (c, r) at (c + 0.5, r + 0.5)) at or
    // below the water plane.
    static bool ShowsWater(int32_t left, int32_t top, int32_t right, int32_t bottom, const IMapHeights& heights,
                           const std::function<bool(int32_t x, int32_t y)>& offLand);
    // Forgets the last camera height, so the next update culls anew.
    void ForgetCameraHeight() { m_lastHeight = 0.0f; }

    // Province names -----------------------------------------------------------

    static constexpr int32_t TEXT_SLOTS = 300;
    static constexpr int32_t TEXT_VERTICES = 300;
    static constexpr int32_t TEXT_STRIDE = 20;
    // A vertex of the names' batch: a text's vertex with the colour its fade
    // gives it between the position and the texture coordinates.
    static constexpr int32_t TEXT_BATCH_STRIDE = TEXT_STRIDE + 4;
    static constexpr double TEXT_FADE_SECONDS = 0.8;
    // The name as the map writes it: one of more than 50 characters is cut
    // to its first 49.
    static std::string MapTextName(const std::string& name);
    // The text records of every quad, one per home province.
    void CreateProvinceTexts();
    // Frees every slot and gives every text record its vertex buffer.
    void CreateTextBuffers();
    void ReleaseTextBuffers();
    // Fades the slotted texts in and gives at most one waiting text of a
    // visible quad a slot.
    void UpdateProvinceTexts();
    void DrawProvinceNames();
    // A province's text anew (the placement editor); from then on texts
    // that take a slot appear at once.
    void MoveProvinceText(int32_t provinceId, const CFloatPoint& point, float angle, float size);
    struct STextSlot
    {
        bool used = false;
        int32_t alpha = 0;
        double start = 0.0;
        SProvinceText* text = nullptr;
    };
    const std::array<STextSlot, TEXT_SLOTS>& GetTextSlots() const { return m_textSlots; }
    // The names the last frame's batch drew, in its order: one draw for
    // them all, those still fading in with their fade's alpha.
    const std::vector<const SProvinceText*>& GetBatchedTexts() const { return m_batchedTexts; }
    // The clock the names fade by (tests give their own).
    void SetClock(std::unique_ptr<CClock> clock);

    // Map-mode colours --------------------------------------------------------

    static constexpr uint32_t UNOWNED_COLOUR = 0x99999999;
    void ColourByOwner();
    void RefreshOwnerColours() { ColourByOwner(); }
    void ColourByReligion();
    void ColourByTradeRoutes();
    void ColourByRegion();
    // The relations of each province's owner to a reference country: the
    // player's country, or the one given. The in-game side panel and the
    // diplomacy view, which choose their own reference, call the second.
    void ColourByRelations();
    void ColourByRelations(const CCountryTag& reference);
    // The relations colours of one province: the first by how its owner
    // stands to the reference (itself, war ally, union or tribute,
    // alliance, war, royal marriage, else grey); the second green where the
    // province is a core of the reference, else the first. An owner whose
    // records hold no entry for the reference counts as standing in none
    // (`missingRelation` is set).
    static std::pair<uint32_t, uint32_t> RelationsColours(const CProvince& province, const CCountryTag& reference,
                                                          bool& missingRelation);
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
    // The province's texture and surface mesh into its slot; the bytes the
    // device holds for them.
    int64_t BuildLandProvince(CMapQuad& quad, size_t slot, CProvinceMapNode& node);
    // The slot's surface goes.
    void ReleaseSurface(int32_t provinceId);
    void FillBorderStrips(int32_t quad);
    // With `measure`, the strip's runs are measured from the bytes it is
    // filled with; without, they stay as they are.
    void FillBorderStrip(int32_t quad, size_t slot, int32_t strip, bool measure);
    // The cache's entry of a province in a block's list; -1 when absent.
    int32_t FindCacheEntry(int32_t quad, int32_t provinceId) const;
    double Seconds() const;

    void DrawTerrain();
    // Draws the province's surface in the slot of the quad: its coarse
    // surface when the eye stands so far that the terrain draws that, as
    // the terrain pass and the highlight both do, so that they cover the
    // same ground at the same depth.
    void DrawProvinceSurface(CMapQuad& quad, size_t slot, const CProvinceTemplate& province);
    // Draws the province in the slot of the quad in its far form when the
    // eye stands that far (the quad's far form made first); false, with
    // nothing drawn, when it does not.
    bool DrawFarSurface(int32_t quad, size_t slot, const CProvinceTemplate& province);
    // Whether the province is drawn in its far form for the frame's eye.
    bool IsDrawnFar(const CProvinceTemplate& province) const;
    void LoadFarTexture();
    // The eye of the frame's camera and its screen pixels to a unit at
    // distance 1; 0 (and the eye untouched) without a perspective view.
    float DetailView(CVector3& eye) const;
    void DrawPtiMeshes();
    // The colours of the sea's colour map and noise, when each is of one
    // colour and the sea's program of one colour is there.
    bool GetSeaColours(CVector4& colour, CVector4& noise) const;
    // The colour the sea's plane gives the frame, when the sea is of one
    // colour and the whole view lies on the map, so that clearing the
    // screen to it draws the sea.
    bool FindClearedSea(uint32_t& argb) const;
    void DrawWater();
    // The coast waves, blended over what lies below them; over a sea the
    // screen was cleared to (`seaColour`, when `overSea`), the only thing
    // a wave's pixel can lie over, they give the blend's colour themselves
    // unblended, which the software renderer draws faster.
    void DrawWaves(bool overSea, uint32_t seaColour);
    // Draws that mesh of every visible quad in the effect's first pass, with
    // the view and projection set, and ends the effect; with its runs, of
    // each quad's mesh only the runs the frustum reaches.
    void DrawVisibleQuads(CShaderEffect& effect, CPrimitivesContainer CMapQuad::*mesh,
                          STriangleRuns CMapQuad::*runs = nullptr);
    void DrawWaterBorders();
    void DrawBorders();
    void DrawTrees();
    void DrawQuadGrid();
    // Visits every province node in index order that is shown and in view,
    // with its home quad and its place there.
    void ForEachVisibleProvince(const std::function<void(CProvinceMapNode&, CMapQuad&, size_t)>& visit);
    // Enters the pass's effect with its technique set, the pass noted by
    // its name; the number of passes.
    uint32_t BeginEffect(CShaderEffect* effect, const CEffectTechnique* technique, const char* name);
    // Enters a pass among the ones the frame ran and tells the observer.
    void NotePass(const char* name);
    void SetTexture(CShaderEffect& effect, const char* parameter, int32_t terrainTexture);
    // The colour every read of a terrain texture gives, when the texture is
    // of one colour; false when it is not, or is missing.
    bool GetOneColour(int32_t terrainTexture, CVector4& colour) const;
    // The frame's view and projection on the terrain effect's parameters.
    void SetViewAndProjection(CShaderEffect& effect);
    void BindFog(CShaderEffect& effect);
    void UnbindMapTextures();

    CGameGraphics& m_graphics;
    CMap& m_map;
    ObjectGroups m_groups;
    CMapObjects* m_mapObjects = nullptr;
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
    // Per province id: where its surface lives (quad -1 for none), the
    // frame that last drew it and its bytes while loaded.
    struct SSurfaceEntry
    {
        int32_t quad = -1;
        int32_t slot = 0;
        uint64_t drawnFrame = 0;
        int64_t bytes = 0;
        bool loaded = false;
    };
    std::vector<SSurfaceEntry> m_surfaces;
    // The far form: per quad its mesh and, per home province, its own
    // mesh's fine and coarse triangles and where the one or two surfaces
    // SurfaceRange picks of it at the far distances lie in the far mesh.
    struct SFarSlot
    {
        SCoarseTriangles coarse{};
        int32_t fine = 0;
        int32_t kinds = 0;
        std::array<SSurfaceRange, 2> own{};
        std::array<int32_t, 2> first{};
    };
    struct SFarQuad
    {
        bool made = false;
        std::unique_ptr<CPrimitivesContainer> mesh;
        std::vector<SFarSlot> slots;
    };
    std::vector<SFarQuad> m_farQuads;
    std::shared_ptr<CTexture> m_farTexture;
    bool m_farTextureMade = false;
    SFarTextureSize m_farSize;
    // By province id: its texels are in the far texture, and where its own
    // texture coordinates lie there.
    std::vector<bool> m_farTextured;
    std::vector<SFarTextureMapping> m_farMappings;
    int64_t m_farBytes = 0;
    float m_farTerrainPixels = FAR_TERRAIN_PIXELS;
    int64_t m_surfaceBytes = 0;
    int64_t m_surfaceBudget = SURFACE_BUDGET_BYTES;
    uint64_t m_surfaceFrame = 1;
    bool m_rebuildTextures = false;
    bool m_registered = false;

    std::unique_ptr<CMapOverlay> m_overlay;

    // The frame's camera and viewport, stored by Draw.
    IMapViewCamera* m_camera = nullptr;
    CViewport* m_viewport = nullptr;
    CMatrix4 m_view;
    CMatrix4 m_projection;
    int32_t m_mapMode = 0;
    std::vector<std::string> m_drawnPasses;
    // Below this height the frame's ground is not drawn: the water's plane
    // where the sea is drawn, which hides it.
    float m_clipHeight = UNCLIPPED_HEIGHT;
    std::function<void(const std::string&)> m_passObserver;
    // The runs of a strip or a quad's waves a frame draws, kept between draws.
    std::vector<SPrimitiveRange> m_runRanges;
    int64_t m_drawnTreeTriangles = 0;

    // The effects and the handles of their parameters and techniques.
    // Shared with the effect handler: the next game's reload frees them
    // once this map lets go of them.
    std::shared_ptr<CShaderEffect> m_terrainEffect;
    std::shared_ptr<CShaderEffect> m_mapObjectEffect;
    std::shared_ptr<CShaderEffect> m_waterEffect;
    struct SHandles
    {
        const CEffectParameter* tex0 = nullptr;
        const CEffectParameter* tex1 = nullptr;
        const CEffectParameter* tex2 = nullptr;
        const CEffectParameter* tex3 = nullptr;
        const CEffectParameter* tex6 = nullptr;
        const CEffectParameter* worldViewProjection = nullptr;
        const CEffectParameter* world = nullptr;
        const CEffectParameter* view = nullptr;
        const CEffectParameter* projection = nullptr;
        const CEffectParameter* lightDirection = nullptr;
        const CEffectTechnique* graphical = nullptr;
        // The province's colours over a base texture of one colour, without
        // reading it.
        const CEffectTechnique* graphicalOneColour = nullptr;
        const CEffectTechnique* general = nullptr;
        // The map modes' colours over a stripe and a base texture of one
        // colour each, without reading them.
        const CEffectTechnique* generalOneColour = nullptr;
        const CEffectTechnique* border = nullptr;
        const CEffectTechnique* waterBorder = nullptr;
        // The borders of a shape texture of one colour, without reading it.
        const CEffectTechnique* borderOneColour = nullptr;
        const CEffectTechnique* waterBorderOneColour = nullptr;
        const CEffectTechnique* waves = nullptr;
        const CEffectTechnique* wavesOverSea = nullptr;
        // The waves over the sea of a shore texture of a ramp, worked out
        // in place of reading it.
        const CEffectTechnique* wavesOverSeaRamp = nullptr;
        const CEffectTechnique* highlight = nullptr;
        const CEffectTechnique* trees = nullptr;
        const CEffectTechnique* treesOpaque = nullptr;
        // The distant trees' cards, their texture read at the nearest texel
        // (tex6).
        const CEffectTechnique* treesFar = nullptr;
        const CEffectTechnique* treesFarOpaque = nullptr;
        const CEffectTechnique* pti = nullptr;
        const CEffectTechnique* mapObject = nullptr;
        const CEffectTechnique* water = nullptr;
        // The sea of textures of one colour each, without reading them.
        const CEffectTechnique* waterOneColour = nullptr;
        const CEffectParameter* waterTex0 = nullptr;
        const CEffectParameter* waterTex1 = nullptr;
        const CEffectParameter* waterTime = nullptr;
        const CEffectParameter* waterWorldViewProjection = nullptr;
        const CEffectParameter* waterWorld = nullptr;
        const CEffectParameter* cameraPosition = nullptr;
        const CEffectParameter* lightPosition = nullptr;
        const CEffectParameter* waterLightDirection = nullptr;
    } m_handles;

    // The per-frame update's state: the visible quads and where the camera
    // was at the last update.
    std::array<STextSlot, TEXT_SLOTS> m_textSlots{};
    bool m_textsAppearAtOnce = false;
    // The shown names' glyphs one after another, as many vertices as all
    // slots' meshes hold, rewritten when the names in it or their alphas
    // change.
    std::unique_ptr<CPrimitivesContainer> m_textBatch;
    std::vector<const SProvinceText*> m_batchedTexts;
    std::vector<int32_t> m_batchedAlphas;
    int32_t m_batchVertices = 0;
    // Counts the texts' glyph writes; the batch holds those up to its own.
    uint64_t m_textsWritten = 0;
    uint64_t m_batchWritten = 0;

    std::vector<int32_t> m_visibleQuads;
    bool m_updated = false;
    float m_lastX = 0.0f;
    float m_lastZ = 0.0f;
    float m_lastHeight = 0.0f;
};
