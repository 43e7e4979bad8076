/*
 * Builds the drawable world from the map and its cache, then keeps it in memory and repairs it
 * after a device reset. Creation makes the province nodes first, sorts them into map quads, and
 * then adds texts, trees and rivers, each step using what the earlier ones left. Land surfaces are
 * not built there: a frame asks for them by province id, and the end of the frame releases the
 * longest unused ones once a byte budget is passed. Distant land has its own form, one mesh a quad
 * over one shared texture, made on first request. A quad's home provinces and its meshes, textures
 * and strips share one slot number, and the surface table leads from a province id to its quad and
 * slot.
 */
#include "game/render/provincemanager.h"

#include "engine/graphics/device/device.h"
#include "engine/graphics/device/texture.h"
#include "engine/graphics/effecthandler.h"
#include "engine/graphics/objectgroup.h"
#include "engine/graphics/texturehandler.h"
#include "engine/graphics/light.h"
#include "engine/platform/clock.h"
#include "engine/platform/exception.h"
#include "engine/platform/log.h"
#include "engine/platform/memorymeter.h"
#include "engine/platform/os/messagebox.h"
#include "engine/platform/system.h"
#include "engine/script/scriptreader.h"
#include "engine/script/tokensource.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/localise.h"
#include "game/definitions/terrain.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/render/stripdetail.h"
#include "game/render/gamegraphics.h"
#include "game/render/mapcache.h"
#include "game/render/mapoverlay.h"
#include "game/render/mapmodelset.h"
#include "game/render/provincemapnode.h"
#include "game/render/provincesurface.h"
#include "game/render/provincetexture.h"
#include "game/render/provincetypes.h"
#include "game/render/riverset.h"
#include "game/render/treeset.h"
#include "game/render/worldvertices.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <span>

// The position in this table is also the index into m_terrainTextures, so reordering the names
// changes which texture each index stands for.
const std::array<const char*, CProvinceManager::TERRAIN_TEXTURE_COUNT> CProvinceManager::TERRAIN_TEXTURES = {
    "terrain/base.dds",     "terrain/stripes.dds",
    "terrain/colormap_water.dds", "terrain/noise-2d.dds",
    "terrain/water_blur_20_pixels_tilable.dds", "terrain/water.dds",
    "terrain/border.dds",   "terrain/water_border.dds",
    "terrain/shore_alpha.dds",
};

namespace
{
// The working set in whole KB.
int64_t UsedKB()
{
    return static_cast<int64_t>(GetUsedMemoryKB());
}

// The border strips in the order they are filled and emptied: land caps,
// land strips, sea caps, sea strips.
constexpr std::array<int32_t, 4> STRIP_ORDER = {1, 0, 3, 2};
// The loading screen's bar moves on every so many provinces or map quads.
constexpr int32_t PROGRESS_STEP = 25;
} // namespace

CProvinceManager::CProvinceManager(CGameGraphics& graphics, CMap& map, const ObjectGroups& groups)
    : m_graphics(graphics), m_map(map), m_groups(groups), m_grid(map.GetWidth(), map.GetHeight())
{
    m_terrainTextures.fill(-1);
    m_treeDefinitionCount = static_cast<int32_t>(map.GetTreeDefinitions().size());
    m_graphics.AddDeviceListener(this);
    m_registered = true;
    // Province ids start at 1; the empty node at 0 lets an id index the list directly.
    m_nodes.emplace_back(nullptr);
    m_clock = GetSystem()->CreateClock();
    m_clock->Start();
    // The seed is fixed, so a map gets the same terrain objects and trees on each run as long as
    // the numbers are drawn in the same order.
    m_random.Seed(42);
    m_mapLight = m_graphics.CreateLight("MapSetLight", nullptr);
    m_treeLight = m_graphics.CreateLight(TREE_LIGHT_TYPE, nullptr);
    // The overlay reads the map through these two callbacks, which capture this object, so it must
    // not outlive the manager. The second one answers null for id 0, negative ids and ids past the
    // last province.
    m_overlay = std::make_unique<CMapOverlay>(
        m_graphics, ColourTableSize(map.GetProvinceCount()), map.GetWidth(), map.GetHeight(),
        [this](int32_t x, int32_t y) { return m_map.GetFogAt(x, y); },
        [this](int32_t id) -> const CProvinceTemplate* {
            return id > 0 && id < m_map.GetProvinceCount() ? m_map.GetProvinceTemplate(id) : nullptr;
        });
    m_textFont = m_graphics.FindObjectType(TEXT_FONT);
    if (m_textFont == nullptr)
        TARN_LOG(LOG_ERROR) << "No font \"" << TEXT_FONT << "\": the map shows no province names\n";
}

CProvinceManager::~CProvinceManager()
{
    // What was made from other parts goes first: the rivers were built from the cache, and the
    // overlay was handed raw pointers to the nodes that ClearProvinceNodes is called for further
    // down.
    m_rivers.reset();
    m_trees.reset();
    m_overlay.reset();
    m_cache.reset();
    if (m_registered)
        m_graphics.RemoveDeviceListener(this);
    ClearProvinceNodes();
    m_lightReceivers.clear();
    m_quads.clear();
    m_clock.reset();
    for (int32_t& texture : m_terrainTextures) {
        // Slots still at -1 were not loaded, as when the world was not created, and have no
        // reference to give back.
        if (texture >= 0)
            m_graphics.GetTextureHandler().Release(texture);
        texture = -1;
    }
    m_provinceDeclaration.reset();
    m_borderDeclaration.reset();
    m_waveDeclaration.reset();
}

int32_t CProvinceManager::ColourTableSize(int32_t provinceCount)
{
    // The larger the code scale, the smaller the table: a scale of 8 gives 4096 entries. The scale
    // comes from the cache's own function, so the table and the codes follow the same rule.
    return 32768 / CMapCache::ProvinceCodeScale(provinceCount);
}

int32_t CProvinceManager::GetMapRenderingFlags()
{
    return GetSettings().GetMapRenderingOptions().GetEffectiveFlags();
}

void CProvinceManager::ReloadTreeLight()
{
    // The file is opened before the old type goes, so that a file that
    // cannot be read leaves the light as it was.
    std::unique_ptr<CScriptReader> reader;
    try {
        reader = std::make_unique<CScriptReader>(std::make_unique<CTextTokenSource>(TREE_LIGHT_FILE), TREE_LIGHT_FILE);
    } catch (const CFileException& error) {
        TARN_LOG(LOG_ERROR) << "Cannot reload the tree light: " << error.GetText() << "\n";
        return;
    }
    m_graphics.UnloadLightTypes({TREE_LIGHT_TYPE});
    reader->Read(m_graphics);
    // All lights of the first receiver are cleared, not just the tree light, and just the new tree
    // light is put back. If the file no longer defines that type, the receiver is left without
    // lights and m_treeLight is null.
    if (!m_lightReceivers.empty())
        m_lightReceivers.front()->ClearLights();
    m_treeLight = m_graphics.CreateLight(TREE_LIGHT_TYPE, nullptr);
    if (m_treeLight == nullptr)
        return;
    m_treeLight->Show();
    if (!m_lightReceivers.empty())
        m_lightReceivers.front()->AddLight(m_treeLight);
}

double CProvinceManager::Seconds() const
{
    return m_clock->GetTime();
}

// The order of the steps matters. The cache comes first because the province objects take their
// heights from it; the nodes must exist before CreateMesh spreads them over the quads; and
// CreateMesh fills the tree names and advances the random generator that the tree placement then
// uses.
void CProvinceManager::CreateWorld()
{
    TARN_LOG(LOG_MEMORY) << "     --------------------======================------------------\n";
    TARN_LOG(LOG_MEMORY) << "Used RAM before World is created [" << UsedKB() << " KB]\n";
    TARN_LOG(LOG_MEMORY) << "Used video memory before World is created: " << m_graphics.GetVideoMemoryReport()
                         << "\n";

    m_cache = std::make_unique<CMapCache>(QUAD_SIZE, QUAD_SIZE, m_grid.GetAcross(), m_grid.GetDown());

    CDevice& device = m_graphics.GetDevice();
    CEffectHandler& effects = m_graphics.GetEffectHandler();
    m_effects[0] = effects.GetEffect(TERRAIN_EFFECT_FILE, TERRAIN_TECHNIQUE, device);
    m_effects[1] = effects.GetEffect(MAP_OBJECT_EFFECT_FILE, MAP_OBJECT_TECHNIQUE, device);
    m_effects[2] = effects.GetEffect(WATER_EFFECT_FILE, WATER_TECHNIQUE, device);
    BindShaderParameters();

    TARN_LOG(LOG_SETUP) << "Creating province collision data.\n";
    CMemoryMeter meter;
    // The meter is started again before each measured step, so that its growth covers that step
    // alone and not the sum so far.
    meter.Start();
    double start = Seconds();
    CreateProvinces();
    TARN_LOG(LOG_SETUP) << "Finished creating province collision data.\n";
    TARN_LOG(LOG_TIMING) << "Province collision meshes <" << Seconds() - start << ">\n";
    TARN_LOG(LOG_MEMORY) << "[RAM usage] Province collision meshes [" << static_cast<int64_t>(meter.GetGrowthKB())
                         << " KB]\n";

    m_graphics.DrawLoadingScreen(Localise("CREATING_THE_WORLD"), true, true);
    TARN_LOG(LOG_MEMORY) << "Used video memory before CreateMesh(): " << m_graphics.GetVideoMemoryReport() << "\n";
    meter.Start();
    start = Seconds();
    CreateMesh();
    TARN_LOG(LOG_TIMING) << "Creating the world <" << Seconds() - start << ">\n";
    TARN_LOG(LOG_MEMORY) << "[RAM usage] CreateMesh() [" << static_cast<int64_t>(meter.GetGrowthKB()) << " KB]\n";
    TARN_LOG(LOG_MEMORY) << "[Total RAM] CreateMesh() [" << UsedKB() << " KB]\n";

    // The overlay reads the nodes by province id.
    std::vector<CProvinceMapNode*> nodes;
    // The list keeps the empty entries, at 0 and for land without pixels, so that its index is
    // still the province id. The pointers are borrowed from m_nodes and hold while that list keeps
    // its nodes.
    nodes.reserve(m_nodes.size());
    for (const std::unique_ptr<CProvinceMapNode>& node : m_nodes)
        nodes.push_back(node.get());
    CreateProvinceTexts();
    CreateTextBuffers();
    m_overlay->SetProvinceNodes(nodes);
    m_overlay->MarkDirty();
    ColourByOwner();

    m_graphics.DrawLoadingScreen(Localise("CREATING_TREES"), true, false);
    TARN_LOG(LOG_MEMORY) << "Used video memory before CreateProvinceTrees(): " << m_graphics.GetVideoMemoryReport()
                         << "\n";
    meter.Start();
    {
        // The placement goes on with the generator the terrain objects drew
        // from.
        m_trees = std::make_unique<CTreeSet>(m_treeDefinitionCount, m_map.GetProvinceCount());
        const STreeMap trees = CTreeSet::MakeTreeMap(m_map, *m_cache);
        // m_treeNames was filled by CreateMesh and gives a tree's name its definition index;
        // placing trees before CreateMesh would find no names.
        m_trees->PlaceTrees(trees, m_grid, m_treeNames, m_random);
        m_trees->CreateProvinceTrees(m_graphics, m_map, trees);
    }
    TARN_LOG(LOG_MEMORY) << "[RAM usage] CreateProvinceTrees() [" << static_cast<int64_t>(meter.GetGrowthKB())
                         << " KB]\n";
    TARN_LOG(LOG_MEMORY) << "Used video memory after CreateProvinceTrees(): " << m_graphics.GetVideoMemoryReport()
                         << "\n";

    m_graphics.DrawLoadingScreen(Localise("CREATING_RIVERS"), true, false);
    TARN_LOG(LOG_MEMORY) << "Used video memory before CreateRivers(): " << m_graphics.GetVideoMemoryReport() << "\n";
    meter.Start();
    start = Seconds();
    m_rivers = std::make_unique<CRiverSet>(m_graphics, m_map, *m_cache);
    TARN_LOG(LOG_TIMING) << "Creating rivers <" << Seconds() - start << ">\n";
    TARN_LOG(LOG_MEMORY) << "[RAM usage] CreateRivers() [" << static_cast<int64_t>(meter.GetGrowthKB()) << " KB]\n";

    m_graphics.DrawLoadingScreen(Localise("MAP_PROPERLY_INIT"), true, false);
    TARN_LOG(LOG_MEMORY) << "Used video memory after World is created: " << m_graphics.GetVideoMemoryReport()
                         << "\n";

    // The caches are built: from now on they count as current.
    m_map.CheckCacheVersion();
    // The cache itself stays: land surfaces and far meshes are built from it later, and a device
    // reset refills the border strips from it. Whatever is released here must therefore be data
    // that those paths do not read.
    m_cache->ReleaseBuildData();
    TARN_LOG(LOG_MEMORY) << "Used RAM after World is created [" << UsedKB() << " KB]\n";
}

// Makes one node for each province id from 1 up, in order, with its pickable object and its model
// set. The index in m_nodes has to equal the id, so a province that gets no node still takes up a
// slot.
void CProvinceManager::CreateProvinces()
{
    const std::string text = Localise("CREATING_PROVINCE");
    m_graphics.DrawLoadingScreen(text, true, false);
    CObjectGroup* group = m_groups[4];
    try {
        const int32_t count = m_map.GetProvinceCount();
        // Nodes from an earlier call are dropped, while the empty node at 0 stays.
        m_nodes.resize(1);
        // The lower limit of 1 keeps a negative count from turning into a huge unsigned size.
        m_nodes.reserve(static_cast<size_t>(std::max(count, 1)));
        for (int32_t id = 1; id < count; ++id) {
            CProvinceTemplate& province = *m_map.GetProvinceTemplate(id);
            // Without an object group this stays null; the province still gets its node and model
            // set, both of which are handed the null.
            CProvinceObjectBase* object = nullptr;
            if (province.IsLand()) {
                // A land province without pixels has nothing to pick: its
                // slot stays empty so that the nodes keep their ids.
                if (province.GetPixels().empty()) {
                    m_nodes.emplace_back(nullptr);
                    continue;
                }
                // The pixels lie relative to the template's origin, the
                // top-left corner of its box.
                if (group != nullptr)
                    object = m_graphics.CreateProvinceObject("Provinces", *group, province.GetPixels(),
                                                             province.GetCentre(), province.GetOrigin(),
                                                             m_cache->GetHeights().data(),
                                                             m_cache->GetCornersAcross(), id);
            } else if (group != nullptr) {
                // A water province is given just its centre and id: it has no pixel mesh and reads
                // no heights.
                object = m_graphics.CreateProvinceWaterObject("ProvinceWater", *group, province.GetCentre(), id);
            }
            if (object != nullptr) {
                object->Show();
                object->SetVisible(false);
            }
            m_nodes.push_back(std::make_unique<CProvinceMapNode>(province, object));
            m_nodes.back()->SetModelSet(std::make_unique<CMapModelSet>(m_graphics, province, object));
            if (id % PROGRESS_STEP == 0)
                m_graphics.DrawLoadingProgress(text + ": " + std::to_string(id) + " / " + std::to_string(count), id,
                                               count);
        }
    } catch (const std::exception&) {
        // The exception goes on to the caller after the log line, since a partly filled node list
        // cannot carry the rest of the creation.
        TARN_LOG(LOG_ERROR) << "Fatal error while creating provinces!\n";
        throw;
    }
}

void CProvinceManager::LoadTerrainTextures()
{
    CTextureHandler& textures = m_graphics.GetTextureHandler();
    // Each index stored here is a reference on the texture, which the destructor gives back.
    for (size_t i = 0; i < TERRAIN_TEXTURES.size(); ++i)
        m_terrainTextures[i] = textures.GetTexture(CMap::ResolvePath(TERRAIN_TEXTURES[i]), true);
}

void CProvinceManager::ReadColormap()
{
    // Throws CFileException when the description or its bitmap is missing:
    // the world cannot be built without them.
    CScriptReader reader(std::make_unique<CTextTokenSource>(CMap::ResolvePath("colormap.txt")), "UNNAMED_SESSION");
    reader.Read(m_colormap);
}

// Makes the three vertex layouts the meshes are drawn with. The land surfaces and far meshes built
// later are handed m_provinceDeclaration, so this has to come before the first of them.
void CProvinceManager::CreateVertexDeclarations()
{
    CDevice& device = m_graphics.GetDevice();
    struct SDeclaration
    {
        std::span<const SVertexElement> elements;
        std::shared_ptr<CVertexDeclaration>* target;
        const char* name;
    };
    const SDeclaration declarations[] = {
        {PROVINCE_VERTEX_DECL, &m_provinceDeclaration, "ProvinceVertexDecl"},
        {PROVINCE_BORDER_VERTEX_DECL, &m_borderDeclaration, "ProvinceBorderVertexDecl"},
        {WAVE_VERTEX_DECL, &m_waveDeclaration, "WaveVertexDecl"},
    };
    for (const SDeclaration& declaration : declarations) {
        if (device.CreateVertexDeclaration(declaration.elements, *declaration.target) != D3D_OK) {
            const std::string text = std::string("CreateVertexDeclaration failed!! (") + declaration.name + ")";
            TARN_LOG(LOG_ERROR) << text << "\n";
            ShowMessageBox(text, "ERROR", 0);
            // Without a layout nothing of the map could be drawn, so the program ends here once
            // the message box has been shown.
            std::exit(1);
        }
    }
}

// Sorts the provinces into quads and builds what each quad draws. The colour map is read first
// because its multiplier sets the texture sizes. One pass over the quads then makes terrain,
// objects and province slots, and a second one makes water, waves and borders. Land surfaces and
// far quads are merely reset here, to be built on demand.
void CProvinceManager::CreateMesh()
{
    LoadTerrainTextures();
    ReadColormap();
    // The flag makes the batch below write every province texture anew instead of keeping the
    // files that are there. It stays set if that batch fails.
    if (IsColormapOutOfDate()) {
        TouchColormapTime();
        m_rebuildTextures = true;
    }

    m_quads = std::vector<CMapQuad>(static_cast<size_t>(m_grid.GetCount()));
    // One entry for each node index, so that a province id finds its entry directly. Entries of
    // sea provinces and of empty slots are not filled in below.
    m_surfaces.assign(m_nodes.size(), SSurfaceEntry{});
    m_surfaceBytes = 0;
    m_farQuads = std::vector<SFarQuad>(static_cast<size_t>(m_grid.GetCount()));
    m_farTexture.reset();
    m_farTextureMade = false;
    m_farBytes = 0;

    m_treeNames.clear();
    // The index follows the order of the definitions. A name that comes twice keeps its last
    // index: oak, fir, oak gives fir 1 and oak 2.
    int32_t treeIndex = 0;
    for (const std::unique_ptr<CTreeDefinition>& tree : m_map.GetTreeDefinitions())
        m_treeNames[tree->GetName()] = treeIndex++;

    // Home and visiting quads of every province that has a node.
    std::vector<SProvincePlace> places;
    // Runs parallel to places, and the quad assignment speaks in positions of these lists, not in
    // province ids. If province 2 has no node, province 3 is at position 1.
    std::vector<CProvinceMapNode*> placed;
    for (size_t id = 1; id < m_nodes.size(); ++id) {
        CProvinceMapNode* node = m_nodes[id].get();
        if (node == nullptr)
            continue;
        const CProvinceTemplate& province = node->GetTemplate();
        places.push_back({province.GetCentre(), {province.GetBoxX(), province.GetBoxY()}, province.GetBoxWidth(),
                          province.GetBoxHeight()});
        placed.push_back(node);
    }
    std::vector<int32_t> homeQuads;
    const std::vector<SQuadProvinces> assigned = AssignQuads(m_grid, places, homeQuads);

    // The land provinces' texture files are made all at once, on the build's
    // threads; each province then only opens its file.
    std::vector<SProvinceTextureJob> textures;
    for (const CProvinceMapNode* node : placed) {
        const CProvinceTemplate& province = node->GetTemplate();
        if (!province.IsLand())
            continue;
        const CPoint corner = province.GetOrigin();
        // BuildLandProvince, LoadFarTexture and LoadFarQuad work out this size again from the same
        // box and multiplier. The formula must stay the same in all four places, or the texture
        // coordinates and the texels read would not fit the files.
        textures.push_back({province.GetId(),
                            GetProvinceTextureSize(province.GetBoxWidth(), province.GetBoxHeight(),
                                                   std::max(m_colormap.GetMultiplier(), 1)),
                            corner.x, corner.y});
    }
    // Once every file is there the colour map is not read again: a file
    // lost later leaves its province without a texture, as after a reset.
    if (PrepareProvinceTextureFiles(textures, m_rebuildTextures, m_colormap, &m_graphics) >= 0) {
        m_rebuildTextures = false;
        m_colormap.ReleaseBitmap();
    }
    for (size_t i = 0; i < placed.size(); ++i)
        placed[i]->SetHomeQuad(homeQuads[i]);
    // A province has one home quad, which draws its surface and borders; other quads that its box
    // reaches list it as visiting.
    for (size_t q = 0; q < assigned.size(); ++q)
        for (const int32_t index : assigned[q].visiting)
            m_quads[q].visitingProvinces.push_back(placed[static_cast<size_t>(index)]);

    CreateVertexDeclarations();

    CDevice& device = m_graphics.GetDevice();
    STerrainObjectSource source;
    // The result points into the terrain's own list and is not a copy; null means the map has no
    // terrain at that place.
    source.objectsAt = [this](int32_t x, int32_t y) -> const std::vector<std::pair<std::string, float>>* {
        const CTerrain* terrain = m_map.GetTerrainAt({x, y});
        return terrain != nullptr ? &terrain->GetObjects() : nullptr;
    };
    source.riverAt = [this](int32_t x, int32_t y) { return static_cast<int32_t>(m_map.GetRiverAt({x, y})); };

    const std::string building = Localise("CREATING_THE_WORLD");
    for (int32_t q = 0; q < m_grid.GetCount(); ++q) {
        if (q % PROGRESS_STEP == 0)
            m_graphics.DrawLoadingProgress(building + ": " + std::to_string(q) + " / " +
                                               std::to_string(m_grid.GetCount()),
                                           q, m_grid.GetCount());
        CMapQuad& quad = m_quads[static_cast<size_t>(q)];
        const CPoint origin = m_grid.GetOrigin(q);
        BuildPtiMesh(quad.ptiMesh, m_map.GetTerrainPixelsAt255(origin.x, origin.y, QUAD_SIZE, QUAD_SIZE), *m_cache,
                     device);
        // Each quad draws from the shared generator, so the order of the quads is part of the
        // result: skipping or reordering one would move the objects of later quads and all the
        // trees.
        PlaceTerrainObjects(m_grid, q, source, *m_cache, m_random, m_terrainKinds, quad.terrainObjects);

        const std::vector<int32_t>& home = assigned[static_cast<size_t>(q)].home;
        // A quad without home provinces has its terrain mesh and objects by now and needs no
        // slots.
        if (home.empty())
            continue;
        for (const int32_t index : home)
            quad.homeProvinces.push_back(placed[static_cast<size_t>(index)]);
        // The slot arrays follow the number of home provinces, so this has to wait until the list
        // above is complete. From here on the order of homeProvinces must not change, as slot
        // numbers are stored.
        quad.SizeProvinceSlots();
        for (size_t slot = 0; slot < quad.homeProvinces.size(); ++slot) {
            CProvinceMapNode& node = *quad.homeProvinces[slot];
            CProvinceTemplate& province = node.GetTemplate();
            if (province.IsLand()) {
                // Its surface is made when a frame first draws it.
                SSurfaceEntry& entry = m_surfaces[static_cast<size_t>(province.GetId())];
                // Quad and slot are all that LoadProvinceSurface needs to find the place for the
                // mesh later.
                entry.quad = q;
                entry.slot = static_cast<int32_t>(slot);
                continue;
            }
            // Coasts are found from the water side: each sea province goes through its neighbours
            // and marks the land ones, then itself if there was one. A land province is not
            // examined on its own, and neighbours without a node are passed over.
            bool landNeighbour = false;
            for (int32_t n = 0; n < province.GetAdjacencyCount(); ++n) {
                const int32_t neighbour = province.GetNeighbourId(n);
                if (neighbour <= 0 || static_cast<size_t>(neighbour) >= m_nodes.size() ||
                    m_nodes[static_cast<size_t>(neighbour)] == nullptr)
                    continue;
                CProvinceTemplate& other = m_nodes[static_cast<size_t>(neighbour)]->GetTemplate();
                if (other.IsLand()) {
                    other.MarkCoast();
                    landNeighbour = true;
                }
            }
            if (landNeighbour)
                province.MarkCoast();
        }
    }

    // A pass of its own, begun when all quads have their slots and all coasts are marked: a sea
    // province in quad 7 can mark land whose home is quad 2, which the first pass had already left
    // behind.
    for (int32_t q = 0; q < m_grid.GetCount(); ++q) {
        BuildWaterPlane(q);
        CMapQuad& quad = m_quads[static_cast<size_t>(q)];
        m_cache->FillWaveBuffers(q, device, quad.waves, &quad.waveRuns);
        FillBorderStrips(q);
    }

    TARN_LOG(LOG_MEMORY) << "Create mesh end video " << m_graphics.GetVideoMemoryReport() << "\n";
    TARN_LOG(LOG_MEMORY) << "Create mesh end RAM [" << UsedKB() << " KB]\n\n";
}

namespace
{
// The bytes the device holds for a texture of DXT blocks: one a texel, or
// four where it keeps them decoded.
int64_t TextureBytes(const CDevice& device, const CTexture* texture)
{
    // A province whose texture could not be opened counts with its mesh alone.
    if (texture == nullptr)
        return 0;
    // Widened before multiplying so that large sizes cannot overflow. A texture of 512 by 256
    // counts 131072 bytes compressed and 524288 decoded.
    const int64_t texels = int64_t{texture->GetWidth()} * int64_t{texture->GetHeight()};
    return device.HasCompressedTextures() ? texels : texels * 4;
}
} // namespace

// Fills one slot of a quad with a land province's texture, mesh and coarse forms, and returns the
// bytes they take, which the caller books against the surface budget. The slot arrays must have
// been sized and the vertex declaration made before. It does not check whether the slot is filled
// already; LoadProvinceSurface does that.
int64_t CProvinceManager::BuildLandProvince(CMapQuad& quad, size_t slot, CProvinceMapNode& node)
{
    const CProvinceTemplate& province = node.GetTemplate();
    // The pixels lie relative to the template's origin, the top-left corner
    // of its box.
    const CPoint corner = province.GetOrigin();
    const std::vector<CPoint>& pixels = province.GetPixels();
    CDevice& device = m_graphics.GetDevice();

    // The box counts its pixels: it is the area the texture covers. The
    // world's creation made the files; a colour map that could not give
    // them is tried again province by province.
    SProvinceTextureSlot& texture = quad.provinceTextures[slot];
    // Still set here only if the colour map was out of date and the batch in CreateMesh failed.
    // The bitmap was then kept as well, so the texture can be made from it now.
    if (m_rebuildTextures) {
        texture.texture = CreateProvinceTexture(device, province.GetId(), province.GetBoxHeight(),
                                                province.GetBoxWidth(), corner.x, corner.y, texture.u, texture.v,
                                                true, m_colormap, nullptr);
    } else {
        const SProvinceTextureSize size = GetProvinceTextureSize(province.GetBoxWidth(), province.GetBoxHeight(),
                                                                 std::max(m_colormap.GetMultiplier(), 1));
        // The file gives just the texels, so the texture coordinates' scale is worked out from the
        // box as it was when the file was made.
        texture.u = size.u;
        texture.v = size.v;
        texture.texture = OpenProvinceTexture(device, province.GetId());
    }

    // The callback names the land province at a map point; water and points outside any province
    // both answer 0, so the builder cannot tell these two apart.
    CProvinceSurfaceBuilder builder(province.GetId(), corner, province.GetBoxWidth(), province.GetBoxHeight(), pixels,
                                    [this](int32_t x, int32_t y) {
                                        const CProvinceTemplate* other = m_map.GetProvinceTemplateAt({x, y});
                                        return other != nullptr && other->IsLand() ? other->GetId() : 0;
                                    });
    // Has to run before the mesh is made from the builder.
    builder.Prepare();
    CPrimitivesContainer& mesh = *quad.provinceMeshes[slot];
    quad.coarseTriangles[slot] =
        BuildProvinceSurfaceMesh(mesh, builder, *m_cache, texture.u, texture.v, device, m_provinceDeclaration,
                                 slot < quad.surfaceBands.size() ? &quad.surfaceBands[slot] : nullptr);
    // The fine triangles and every coarse form share one index buffer, so all of them count: 1000
    // fine and 300 coarse triangles make 3900 indices, or 15600 bytes at four bytes each.
    int64_t indices = int64_t{mesh.GetPrimitiveCount()} * 3;
    for (const int32_t triangles : quad.coarseTriangles[slot])
        indices += int64_t{triangles} * 3;
    return int64_t{mesh.GetVertexCount()} * mesh.GetStride() + indices * int64_t{sizeof(uint32_t)} +
           TextureBytes(device, texture.texture.get());
}

// Makes the one texture all far meshes share. If the provinces' textures fit, each is copied into
// a cell of an atlas; otherwise their texels are laid out as on the map, at a reduced scale where
// needed. Either way each province gets a mapping from its own texture coordinates to the shared
// ones, and the flag that lets LoadFarQuad include it.
void CProvinceManager::LoadFarTexture()
{
    // Set before the work, so that a failure is not tried again for every quad that asks.
    m_farTextureMade = true;
    const int32_t multiplier = std::max(m_colormap.GetMultiplier(), 1);
    // The land provinces' textures, as the world's creation made their
    // files: the far form takes their texels, so that it looks as the
    // provinces' own surfaces do.
    struct SSource
    {
        const CProvinceTemplate* province;
        SProvinceTextureSize size;
    };
    std::vector<SSource> sources;
    std::vector<std::pair<int32_t, int32_t>> areas;
    for (size_t id = 1; id < m_nodes.size() && id < m_surfaces.size(); ++id) {
        const CProvinceMapNode* node = m_nodes[id].get();
        // A province that no quad has taken as its home is not drawn, so it needs no texels.
        if (node == nullptr || m_surfaces[id].quad < 0 || !node->GetTemplate().IsLand())
            continue;
        const CProvinceTemplate& province = node->GetTemplate();
        const SProvinceTextureSize size =
            GetProvinceTextureSize(province.GetBoxWidth(), province.GetBoxHeight(), multiplier);
        sources.push_back({&province, size});
        // The area in use may be smaller than the texture: a box 100 wide at a multiplier of 2
        // uses 200 texels of a texture 256 wide. In a texture 128 wide it is cut to 128.
        areas.emplace_back(std::min(province.GetBoxWidth() * multiplier, size.width),
                           std::min(province.GetBoxHeight() * multiplier, size.height));
    }
    m_farMappings.assign(m_nodes.size(), SFarTextureMapping{});
    // Indexed by province id. A province whose flag stays false, because its file could not be
    // read, is left out of the far meshes.
    m_farTextured.assign(m_nodes.size(), false);
    const auto read = [](const SSource& source) {
        std::vector<uint8_t> texels = ReadProvinceTexels(source.province->GetId(), source.size.width,
                                                         source.size.height);
        if (texels.empty())
            TARN_LOG(LOG_ERROR) << "Failed to open province " << source.province->GetId()
                                << " with compressed texture \n";
        return texels;
    };
    int32_t atlasWidth = 0;
    int32_t atlasHeight = 0;
    const std::vector<SFarCell> cells = PlaceFarCells(areas, atlasWidth, atlasHeight);
    std::vector<uint8_t> texels;
    // The product is taken in 64 bits, as the two sides together may pass what 32 bits hold. A map
    // without any usable land province goes the other way too.
    const bool atlas = !sources.empty() && !cells.empty() && atlasHeight <= FAR_TEXTURE_SIDE &&
                       int64_t{atlasWidth} * atlasHeight <= FAR_TEXTURE_TEXELS;
    if (atlas) {
        // Each province's own texels in a cell of its own.
        m_farSize = {atlasWidth, atlasHeight, 1};
        // Four bytes a texel, all zero at first; the cell of a province that cannot be read stays
        // that way.
        texels.assign(static_cast<size_t>(atlasWidth) * static_cast<size_t>(atlasHeight) * 4, 0);
        const float width = static_cast<float>(m_farSize.width);
        const float height = static_cast<float>(m_farSize.height);
        for (size_t i = 0; i < sources.size(); ++i) {
            const std::vector<uint8_t> own = read(sources[i]);
            if (own.empty())
                continue;
            PasteFarCell(texels, atlasWidth, cells[i], own, sources[i].size.width, areas[i].first, areas[i].second);
            const size_t id = static_cast<size_t>(sources[i].province->GetId());
            // Scale and offset across, then scale and offset down. A texture 256 wide in a cell at
            // 512 of an atlas 2048 wide gets scale 0.125 and offset 0.25, so its own coordinate
            // 0.5 becomes 0.3125.
            m_farMappings[id] = {static_cast<float>(sources[i].size.width) / width,
                                 static_cast<float>(cells[i].x) / width,
                                 static_cast<float>(sources[i].size.height) / height,
                                 static_cast<float>(cells[i].y) / height};
            m_farTextured[id] = true;
        }
    } else {
        // Too many for an atlas: the colour map's texels where the map has
        // them, each pixel as its own province's texture holds it.
        m_farSize = ::GetFarTextureSize(m_map.GetWidth(), m_map.GetHeight(), multiplier);
        CFarImage image(m_farSize, multiplier);
        // The width the image stands for, in texels of the colour map and not of the image: at a
        // step of 2, an image 2048 wide stands for 4096. The offsets below are in the same unit,
        // so the step cancels out.
        const float width = static_cast<float>(m_farSize.step) * static_cast<float>(m_farSize.width);
        const float height = static_cast<float>(m_farSize.step) * static_cast<float>(m_farSize.height);
        for (const SSource& source : sources) {
            const std::vector<uint8_t> own = read(source);
            if (own.empty())
                continue;
            const CProvinceTemplate& province = *source.province;
            const CPoint corner = province.GetOrigin();
            // Boxes of neighbouring provinces overlap, so the callback lets through just the
            // pixels that belong to this province; otherwise a later one would paint over its
            // neighbours.
            image.Paste(own, source.size.width, corner.x, corner.y, province.GetBoxWidth() + 1,
                        province.GetBoxHeight() + 1, [this, &province](int32_t x, int32_t y) {
                            return m_map.GetProvinceTemplateAt({x, y}) == &province;
                        });
            const size_t id = static_cast<size_t>(province.GetId());
            m_farMappings[id] = {static_cast<float>(source.size.width) / width,
                                 static_cast<float>(corner.x * multiplier) / width,
                                 static_cast<float>(source.size.height) / height,
                                 static_cast<float>(corner.y * multiplier) / height};
            m_farTextured[id] = true;
        }
        texels = image.TakeTexels();
    }
    TARN_LOG(LOG_MEMORY) << "Far texture " << m_farSize.width << " x " << m_farSize.height
                         << (atlas ? " (the provinces' atlas)\n" : " (the colour map's texels)\n");
    std::shared_ptr<CTexture> texture;
    CDevice& device = m_graphics.GetDevice();
    // On failure m_farTexture stays null, which is how LoadFarQuad knows to make no far meshes.
    if (device.CreateTexture(static_cast<uint32_t>(m_farSize.width), static_cast<uint32_t>(m_farSize.height), 1, 0,
                             D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture) != D3D_OK) {
        TARN_LOG(LOG_ERROR) << "The far texture of " << m_farSize.width << " x " << m_farSize.height
                            << " could not be made: distant land is drawn from the provinces' own surfaces\n";
        return;
    }
    SLockedRect locked;
    if (texture->LockRect(0, locked, nullptr, 0) != D3D_OK)
        return;
    const size_t row = static_cast<size_t>(m_farSize.width) * 4;
    // Copied row by row because the device may pad its rows: a width of 1000 needs 4000 bytes,
    // while the pitch can be larger.
    for (int32_t y = 0; y < m_farSize.height; ++y)
        std::memcpy(static_cast<uint8_t*>(locked.bits) + static_cast<ptrdiff_t>(y) * locked.pitch,
                    texels.data() + static_cast<size_t>(y) * row, row);
    texture->UnlockRect(0);
    // Nothing locks it again: the device's copy is the only one.
    texture->ReleaseLevelBytes();
    // Set last, so that a texture found here is known to be filled.
    m_farTexture = std::move(texture);
    m_farBytes += int64_t{m_farSize.width} * int64_t{m_farSize.height} * 4;
}

// Makes the far form of one quad: the coarse triangles of its land provinces in a single mesh,
// with their texture coordinates moved into the far texture. It does its work once for each quad;
// the first call also makes the far texture. The provinces' own surfaces need not be loaded.
void CProvinceManager::LoadFarQuad(int32_t q)
{
    if (q < 0 || static_cast<size_t>(q) >= m_farQuads.size() || m_farQuads[static_cast<size_t>(q)].made)
        return;
    if (!m_farTextureMade)
        LoadFarTexture();
    SFarQuad& far = m_farQuads[static_cast<size_t>(q)];
    // Marked even when there turns out to be nothing to draw, so that later calls return at once.
    far.made = true;
    if (m_farTexture == nullptr)
        return;
    CMapQuad& quad = m_quads[static_cast<size_t>(q)];
    // Parallel to homeProvinces. An entry that stays at its default has no kinds, and FarRange
    // then answers with an empty range.
    far.slots.assign(quad.homeProvinces.size(), SFarSlot{});
    const int32_t multiplier = std::max(m_colormap.GetMultiplier(), 1);
    std::vector<SProvinceVertex> vertices;
    std::vector<uint32_t> indices;
    for (size_t slot = 0; slot < quad.homeProvinces.size(); ++slot) {
        const CProvinceTemplate& province = quad.homeProvinces[slot]->GetTemplate();
        const size_t id = static_cast<size_t>(province.GetId());
        if (!province.IsLand() || id >= m_farTextured.size() || !m_farTextured[id])
            continue;
        // Set up with the same pixels, box and neighbour rule as in BuildLandProvince, so that
        // both forms of a province have the same outline.
        CProvinceSurfaceBuilder builder(province.GetId(), province.GetOrigin(), province.GetBoxWidth(),
                                        province.GetBoxHeight(), province.GetPixels(),
                                        [this](int32_t x, int32_t y) {
                                            const CProvinceTemplate* other = m_map.GetProvinceTemplateAt({x, y});
                                            return other != nullptr && other->IsLand() ? other->GetId() : 0;
                                        });
        builder.Prepare();
        // The province's own texture coordinates, carried to the same
        // colour texels in the far texture.
        const SProvinceTextureSize size =
            GetProvinceTextureSize(province.GetBoxWidth(), province.GetBoxHeight(), multiplier);
        builder.Emit(*m_cache, size.u, size.v);
        const SFarTextureMapping& mapping = m_farMappings[id];
        SFarSlot& entry = far.slots[slot];
        // The list holds the fine triangles first and the coarse forms after them, and the ranges
        // in entry.coarse count triangles from its start.
        const std::vector<uint32_t> all = ProvinceSurfaceIndices(builder, entry.coarse);
        entry.fine = static_cast<int32_t>(builder.GetIndices().size() / 3);
        if (entry.fine == 0)
            continue;
        // What the terrain draws of the province's own mesh between one and
        // two screen pixels to a map pixel, and below one.
        std::vector<int64_t> numbers;
        // The distance of 1 lets the last argument stand for screen pixels a map pixel directly:
        // 1.5 for the nearer band, 0.5 for the farther.
        for (const float pixels : {1.5f, 0.5f}) {
            SSurfaceRange own = SurfaceRange(entry.coarse, entry.fine, 1.0f, pixels);
            // An empty range means there is no coarse form for this band, and the fine triangles
            // take its place.
            if (own.count == 0)
                own = {0, entry.fine};
            // Both bands can pick the same triangles, as for a province without coarse forms. They
            // are then stored once, so an entry has one kind or two.
            if (entry.kinds > 0 && entry.own[0].first == own.first)
                continue;
            const size_t kind = static_cast<size_t>(entry.kinds++);
            entry.own[kind] = own;
            // The place in the quad's mesh, in triangles, taken before the range is added: with
            // 900 indices there already, this range starts at triangle 300.
            entry.first[kind] = static_cast<int32_t>(indices.size() / 3);
            AppendFarSurface(vertices, indices, numbers, builder.GetVertices(),
                             std::span<const uint32_t>(all).subspan(static_cast<size_t>(own.first) * 3,
                                                                    static_cast<size_t>(own.count) * 3),
                             mapping);
        }
    }
    // The mesh stays null, which GetFarMesh passes on and FarRange takes as nothing to draw.
    if (indices.empty())
        return;
    far.mesh = std::make_unique<CPrimitivesContainer>(false, PRIMITIVE_TRIANGLE_LIST);
    // OnLostDevice and OnResetDevice leave the far mesh and the far texture alone, so both are
    // made as managed resources that outlast a device reset.
    far.mesh->SetManaged(true);
    FillMesh(*far.mesh, m_graphics.GetDevice(), m_provinceDeclaration, 0,
             {reinterpret_cast<const uint8_t*>(vertices.data()), vertices.size() * sizeof(SProvinceVertex)},
             vertices.size(), static_cast<int32_t>(sizeof(SProvinceVertex)), indices);
    m_farBytes += static_cast<int64_t>(vertices.size() * sizeof(SProvinceVertex)) +
                  static_cast<int64_t>(indices.size()) * (NeedsLongIndices(vertices.size()) ? 4 : 2);
}

CPrimitivesContainer* CProvinceManager::GetFarMesh(int32_t quad) const
{
    if (quad < 0 || static_cast<size_t>(quad) >= m_farQuads.size())
        return nullptr;
    return m_farQuads[static_cast<size_t>(quad)].mesh.get();
}

// Finds the triangles of the quad's far mesh to draw for one home province, as first triangle and
// count. The answer is empty when the quad has no far mesh or the province is not in it; the
// province then has to be drawn in another way.
CProvinceManager::SSurfaceRange CProvinceManager::FarRange(int32_t quad, size_t slot, float distance,
                                                           float pixelsPerUnit) const
{
    if (quad < 0 || static_cast<size_t>(quad) >= m_farQuads.size())
        return {};
    const SFarQuad& far = m_farQuads[static_cast<size_t>(quad)];
    if (far.mesh == nullptr || slot >= far.slots.size() || far.slots[slot].kinds == 0)
        return {};
    const SFarSlot& entry = far.slots[slot];
    // The same choice, with the same fallback to the fine triangles, as when the far mesh was
    // made; the two must agree for the match below to be found.
    SSurfaceRange own = SurfaceRange(entry.coarse, entry.fine, distance, pixelsPerUnit);
    if (own.count == 0)
        own = {0, entry.fine};
    // At a far distance the pick is one of those kept; the farthest one
    // otherwise.
    size_t kind = static_cast<size_t>(entry.kinds - 1);
    for (size_t k = 0; k < static_cast<size_t>(entry.kinds); ++k)
        if (entry.own[k].first == own.first)
            kind = k;
    // The start is the place in the far mesh, not in the province's own. Say ranges of 400
    // triangles from 1000 and 100 from 1400 were stored at 300 and 700: a pick starting at 1400
    // returns 700 and 100.
    return {entry.first[kind], entry.own[kind].count};
}

bool CProvinceManager::IsSurfaceLoaded(int32_t provinceId) const
{
    return provinceId > 0 && static_cast<size_t>(provinceId) < m_surfaces.size() &&
           m_surfaces[static_cast<size_t>(provinceId)].loaded;
}

// Makes sure a land province's surface is there and notes that this frame uses it. It has to be
// called in every frame that draws the province, even when the surface is loaded, since the noted
// frame is what protects it in EndSurfaceFrame. False means there is no surface to be had, as for
// water or an id out of range.
bool CProvinceManager::LoadProvinceSurface(int32_t provinceId)
{
    if (provinceId <= 0 || static_cast<size_t>(provinceId) >= m_surfaces.size())
        return false;
    SSurfaceEntry& entry = m_surfaces[static_cast<size_t>(provinceId)];
    if (entry.quad < 0 || static_cast<size_t>(entry.quad) >= m_quads.size())
        return false;
    CMapQuad& quad = m_quads[static_cast<size_t>(entry.quad)];
    const size_t slot = static_cast<size_t>(entry.slot);
    if (slot >= quad.homeProvinces.size() || slot >= quad.provinceMeshes.size())
        return false;
    entry.drawnFrame = m_surfaceFrame;
    if (!entry.loaded) {
        // The size is stored with the entry so that ReleaseSurface takes off exactly what was
        // added here.
        entry.bytes = BuildLandProvince(quad, slot, *quad.homeProvinces[slot]);
        entry.loaded = true;
        m_surfaceBytes += entry.bytes;
    }
    return true;
}

// Empties one slot and takes its bytes off the total. The id is not checked: it must belong to a
// loaded surface, which EndSurfaceFrame sees to by picking from loaded entries.
void CProvinceManager::ReleaseSurface(int32_t provinceId)
{
    SSurfaceEntry& entry = m_surfaces[static_cast<size_t>(provinceId)];
    CMapQuad& quad = m_quads[static_cast<size_t>(entry.quad)];
    const size_t slot = static_cast<size_t>(entry.slot);
    // Just the contents go; the container stays in its slot, as BuildLandProvince fills it again
    // without making a new one.
    quad.provinceMeshes[slot]->Release();
    quad.provinceTextures[slot].texture.reset();
    quad.coarseTriangles[slot] = SCoarseTriangles{};
    if (slot < quad.surfaceBands.size())
        quad.surfaceBands[slot] = SSurfaceBands{};
    m_surfaceBytes -= entry.bytes;
    entry.bytes = 0;
    entry.loaded = false;
}

// Ends the frame for the surfaces and brings their memory back under the budget where it can.
// Surfaces used in this frame are kept even if they alone exceed the budget, so the total may stay
// above it.
void CProvinceManager::EndSurfaceFrame()
{
    if (m_surfaceBytes > m_surfaceBudget) {
        // Those drawn longest ago first, then by id; never this frame's.
        std::vector<std::pair<uint64_t, int32_t>> loaded;
        for (size_t id = 1; id < m_surfaces.size(); ++id)
            if (m_surfaces[id].loaded && m_surfaces[id].drawnFrame != m_surfaceFrame)
                loaded.emplace_back(m_surfaces[id].drawnFrame, static_cast<int32_t>(id));
        // Pairs sort by frame, then by id. With a budget of 100, 130 loaded and two old surfaces
        // of 20 each, the older goes first and leaves 110, then the other leaves 90 and the loop
        // stops.
        std::sort(loaded.begin(), loaded.end());
        for (const auto& [frame, id] : loaded) {
            if (m_surfaceBytes <= m_surfaceBudget)
                break;
            ReleaseSurface(id);
        }
    }
    // Counted on even when nothing was released; from here on the surfaces just drawn are old ones
    // unless they are asked for again.
    ++m_surfaceFrame;
}

// The cache keeps its border meshes by position in the block's province list, not by id: in a
// block listing 12, 40, 7, province 40 is entry 1. A province the block does not list gives -1.
int32_t CProvinceManager::FindCacheEntry(int32_t quad, int32_t provinceId) const
{
    const std::vector<int32_t>& provinces = m_cache->GetBlockProvinces(quad);
    for (size_t entry = 0; entry < provinces.size(); ++entry)
        if (provinces[entry] == provinceId)
            return static_cast<int32_t>(entry);
    return -1;
}

// Makes one border container of a home province from the cache: 0 land strips, 1 land caps, 2 sea
// strips, 3 sea caps. The strip's list must already reach the slot. With measure set, the triangle
// runs are recorded as well; without it, those from an earlier fill stay as they are.
void CProvinceManager::FillBorderStrip(int32_t quad, size_t slot, int32_t strip, bool measure)
{
    CMapQuad& target = m_quads[static_cast<size_t>(quad)];
    std::unique_ptr<CPrimitivesContainer>& container = target.borderStrips[static_cast<size_t>(strip)][slot];
    // Made before the cache is asked, so a province without borders in this quad has an empty
    // container and not a null one.
    container = std::make_unique<CPrimitivesContainer>(false, PRIMITIVE_TRIANGLE_LIST);
    std::vector<STriangleRuns>& runs = target.borderRuns[static_cast<size_t>(strip)];
    // Grown before the address of an element is taken below, since resizing afterwards could move
    // the list and leave that pointer dangling.
    if (runs.size() < target.borderStrips[static_cast<size_t>(strip)].size())
        runs.resize(target.borderStrips[static_cast<size_t>(strip)].size());
    STriangleRuns* measured = measure ? &runs[slot] : nullptr;
    // Cleared even if the cache turns out to have no entry, so that no old runs are left beside an
    // empty container.
    if (measured != nullptr)
        *measured = STriangleRuns{};
    const int32_t entry = FindCacheEntry(quad, target.homeProvinces[slot]->GetTemplate().GetId());
    if (entry < 0)
        return;
    CDevice& device = m_graphics.GetDevice();
    // The strips get their coarse form beside the fine one.
    switch (strip) {
    case 0:
        FillBorderStripBuffers(m_cache->GetBorderMesh(CMapCache::GROUP_LAND_STRIPS, quad, entry), device, *container,
                               measured);
        break;
    case 1:
        m_cache->FillLandCapBuffers(quad, entry, device, *container, measured);
        break;
    case 2:
        FillBorderStripBuffers(m_cache->GetBorderMesh(CMapCache::GROUP_SEA_STRIPS, quad, entry), device, *container,
                               measured);
        break;
    default:
        m_cache->FillSeaCapBuffers(quad, entry, device, *container, measured);
        break;
    }
}

void CProvinceManager::FillBorderStrips(int32_t quad)
{
    CMapQuad& target = m_quads[static_cast<size_t>(quad)];
    for (size_t slot = 0; slot < target.homeProvinces.size(); ++slot)
        for (const int32_t strip : STRIP_ORDER)
            FillBorderStrip(quad, slot, strip, true);
}

// Lets go of what has to be remade after a reset; OnResetDevice is its counterpart. The land
// meshes stay, and so do the loaded flags and byte counts, because ReopenProvinceTextures goes by
// those flags to bring the same textures back.
void CProvinceManager::OnLostDevice()
{
    UnbindMapTextures();
    ReleaseTextBuffers();
    if (m_rivers != nullptr)
        m_rivers->ReleaseBuffers();
    for (CMapQuad& quad : m_quads) {
        for (SProvinceTextureSlot& texture : quad.provinceTextures)
            texture.texture.reset();
        // The strip lists shrink to nothing but borderRuns is kept, as the refill does not measure
        // again.
        for (const int32_t strip : STRIP_ORDER)
            quad.borderStrips[static_cast<size_t>(strip)].clear();
    }
}

void CProvinceManager::ReopenProvinceTextures()
{
    for (CMapQuad& quad : m_quads)
        for (size_t slot = 0; slot < quad.homeProvinces.size() && slot < quad.provinceTextures.size(); ++slot) {
            const CProvinceTemplate& province = quad.homeProvinces[slot]->GetTemplate();
            // Surfaces that are not loaded are passed over, as they open their texture when they
            // are next built. The files are enough here, so the released colour map bitmap is not
            // missed.
            if (province.IsLand() && IsSurfaceLoaded(province.GetId()))
                quad.provinceTextures[slot].texture = OpenProvinceTexture(m_graphics.GetDevice(), province.GetId());
        }
}

void CProvinceManager::OnResetDevice()
{
    TARN_LOG(LOG_GAME) << "Restoreing text data\n";
    CreateTextBuffers();
    TARN_LOG(LOG_GAME) << "Province textures data\n";
    ReopenProvinceTextures();
    // A reset can come before the world is created, or partway through; the rivers and the cache
    // are then still null and their parts are skipped.
    if (m_rivers != nullptr) {
        TARN_LOG(LOG_GAME) << "Restoring rivers\n";
        m_rivers->Rebuild();
    }
    TARN_LOG(LOG_GAME) << "Fixing provinceborders...\n";
    m_lastHeight = 0.0f;
    if (m_cache != nullptr) {
        for (size_t q = 0; q < m_quads.size(); ++q) {
            CMapQuad& quad = m_quads[q];
            for (size_t slot = 0; slot < quad.homeProvinces.size(); ++slot) {
                TARN_LOG(LOG_GAME) << "Quad number " << q << " province " << slot << "\n";
                for (const int32_t strip : STRIP_ORDER) {
                    // OnLostDevice emptied these lists, and FillBorderStrip writes to its slot
                    // without growing them. The first slot brings each list to full size; for the
                    // later ones this changes nothing.
                    quad.borderStrips[static_cast<size_t>(strip)].resize(quad.homeProvinces.size());
                    // The same bytes as at the world's creation: their runs
                    // are kept.
                    FillBorderStrip(static_cast<int32_t>(q), slot, strip, false);
                }
            }
        }
    }
    TARN_LOG(LOG_GAME) << "Done\n";
}
