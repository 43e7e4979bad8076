/*
 * Shows a city as a 3D scene, one scene for each graphical culture, and lets the player pick
 * buildings in it. Loading reads a scene's positions file into a table of named transforms, then
 * makes one model for each frame whose type has a mesh; models are afterwards found by name.
 * SetScene chooses the culture index that dressing, camera, drawing and mouse all work on, so it
 * comes before them. Dressing shows and hides models, while HandleMouse finds the building under
 * the cursor, tells the observers and starts a camera move. Update carries that move on, and
 * Render draws the result and puts the device states back.
 */
#include "game/render/cityview.h"

#include "engine/graphics/camera.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/device/effect.h"
#include "engine/graphics/device/xfile.h"
#include "engine/graphics/effecthandler.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/light.h"
#include "engine/graphics/objectgroup.h"
#include "engine/graphics/viewport.h"
#include "engine/platform/audio/sound.h"
#include "engine/platform/filesystem.h"
#include "engine/platform/guievent.h"
#include "engine/platform/input.h"
#include "engine/platform/log.h"
#include "engine/platform/memorymeter.h"
#include "engine/platform/strings.h"
#include "engine/platform/system.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/building.h"
#include "game/definitions/directorysettings.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/graphicalculturetype.h"
#include "game/definitions/terrain.h"
#include "game/map/gamelink.h"

#include <algorithm>
#include <array>

namespace {

// Fills the place of a model without a usable type, so that the list of keys keeps step with the
// list of names.
constexpr const char* INVALID_KEY = "INVALID";
// The type and the frame name of the same water surface: TypeOf turns "seaplane_0" into
// "seaplane".
constexpr const char* SEAPLANE = "seaplane";
constexpr const char* SEAPLANE_MODEL = "seaplane_0";
constexpr const char* SKYBOX = "skybox";
constexpr const char* NO_LIGHTING = "NoLighting";
constexpr const char* BANNER = "     --------------------======================------------------";
constexpr const char* MAIN_VIEW = "main";
// Picking starts from this distance, so a hit as far away or farther is never chosen.
constexpr float BEST_DISTANCE = 100000.0f;
constexpr uint32_t FOG_COLOUR = 0x00DDEEFFu;
constexpr uint32_t CLEAR_COLOUR = 0xFF000000u;

// Frames that are no models, unless they hold "antiwater_0".
constexpr std::array<const char*, 7> NOT_MODELS = {"SCENE_ROOT", "groundPlane_transform", "persp", "top",
                                                   "front",      "side",                  "water_0"};

// Buildings that share the university's camera.
constexpr std::array<const char*, 6> UNIVERSITY_CAMERA = {"refinery", "warf",       "weapons",
                                                          "textile",  "fine_arts_academy", "university"};

bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// The names are matched as parts of the frame's name, so "front" also shuts out a longer name that
// holds it. "antiwater_0" contains "water_0" and would be refused by the list, hence the test
// before it.
bool IsModelFrame(const std::string& name)
{
    if (Contains(name, "antiwater_0"))
        return true;
    return std::none_of(NOT_MODELS.begin(), NOT_MODELS.end(),
                        [&name](const char* part) { return Contains(name, part); });
}

std::string Lower(std::string text)
{
    MakeLower(text);
    return text;
}

// The name up to its last '_'; empty without one.
std::string TypeOf(const std::string& name)
{
    // Cutting at the last '_' lets a type hold underscores itself: "fine_arts_academy_0" gives
    // "fine_arts_academy".
    const size_t cut = name.rfind('_');
    return cut == std::string::npos ? std::string() : name.substr(0, cut);
}

// The matrices keep their translation in the fourth row.
CVector3 Translation(const CMatrix4& matrix)
{
    return {matrix.m[3][0], matrix.m[3][1], matrix.m[3][2]};
}

// Two 16-bit halves in one word, the first value low: Pack(10, 20) is 0x0014000A. The masks keep a
// negative low value from spilling into the high half.
uint32_t Pack(int32_t low, int32_t high)
{
    return (static_cast<uint32_t>(low) & 0xFFFFu) | (static_cast<uint32_t>(high) & 0xFFFFu) << 16;
}

CVector3 Lerp(const CVector3& from, const CVector3& to, float t)
{
    return from + (to - from) * t;
}

} // namespace

// Observers ------------------------------------------------------------------------

void CCityViewObserverList::AddObserver(CCityViewObserver* observer)
{
    // Duplicates are not checked: an observer added twice is told twice, and RemoveObserver takes
    // out one entry per call. The pointer stays in the list until then.
    m_observers.push_back(observer);
}

void CCityViewObserverList::RemoveObserver(CCityViewObserver* observer)
{
    const auto found = std::find(m_observers.begin(), m_observers.end(), observer);
    if (found != m_observers.end())
        m_observers.erase(found);
}

// Goes over a copy of the list, so an observer may add or remove observers while it is being told.
// One removed during the round is still called in that round and must live until it ends.
void CCityViewObserverList::Notify(const std::string& key)
{
    for (CCityViewObserver* observer : std::vector<CCityViewObserver*>(m_observers))
        if (observer != nullptr)
            observer->OnBuildingClicked(key);
}

// Models ---------------------------------------------------------------------------

CCityViewModel::CCityViewModel(CMeshType& type, const std::string& normalTechnique,
                               const std::string& highlightTechnique)
    : CMeshObject(type), m_normalTechnique(normalTechnique.empty() ? NORMAL_TECHNIQUE : normalTechnique),
      m_highlightTechnique(highlightTechnique.empty() ? HIGHLIGHT_TECHNIQUE : highlightTechnique)
{
}

// The technique to draw with, so SetHighlight changes the look without touching the mesh type that
// models share. The sky is given the same name for both and looks alike either way.
const std::string& CCityViewModel::GetSecondaryResourceName() const
{
    return m_highlight ? m_highlightTechnique : m_normalTechnique;
}

CCityViewWater::CCityViewWater(CMeshType& type, std::string effectPath, CEffectHandler& effects,
                               std::function<double()> clock)
    : CMeshObject(type), m_effectPath(std::move(effectPath)), m_effects(effects), m_clock(std::move(clock))
{
}

void CCityViewWater::ApplyEffectParameters()
{
    // Looked up anew on each call; while the effect is not there, the parameters are simply left
    // alone.
    CShaderEffect* effect = m_effects.FindEffect(m_effectPath);
    if (effect == nullptr)
        return;
    effect->SetFloat("vAlpha", 2.0f);
    // The water runs at a quarter of the clock: a reading of 8 gives 2.
    effect->SetFloat("vTime", static_cast<float>(m_clock() * 0.25));
}

// Construction and loading -----------------------------------------------------------------

CCityView::CCityView(CGraphics& graphics) : m_graphics(graphics)
{
    // Clock and building test are kept as functions, and the rest of the view goes through Now and
    // IsBuilding. Without a system the clock stands at 0.
    m_clock = [] { return GetSystem() != nullptr ? static_cast<double>(GetSystem()->GetTime()) : 0.0; };
    m_isBuilding = [](const std::string& key) { return GetBuildingDatabase().GetBuilding(key) != nullptr; };
    // A starting view along the z axis, the target one unit in front of the eye. ResetCamera
    // replaces it with the loaded scene's own camera.
    m_viewport = std::make_unique<CViewport>(Pack(VIEWPORT_X, VIEWPORT_Y), Pack(VIEWPORT_WIDTH, VIEWPORT_HEIGHT),
                                             CVector3{47.4f, 180.997f, -820.0f}, CVector3{47.4f, 180.997f, -819.0f},
                                             CVector3{0.0f, 1.0f, 0.0f}, false, FIELD_OF_VIEW, ASPECT, NEAR_PLANE,
                                             FAR_PLANE, true);
    // The light may be missing; the groups are then built without one.
    m_light = graphics.CreateLight(LIGHT_TYPE, nullptr);
    if (m_light != nullptr)
        m_light->Show();
    // The lists below get one slot per culture and share the culture's index, so they must keep
    // the same length.
    const auto count = static_cast<size_t>(GetGraphicalCultureTypeDatabase().GetCount());
    for (size_t i = 0; i < count; ++i) {
        m_sceneGroups.push_back(std::make_unique<CObjectGroup>());
        m_waterGroups.push_back(std::make_unique<CObjectGroup>());
        if (m_light != nullptr) {
            m_sceneGroups.back()->AddLight(m_light);
            m_waterGroups.back()->AddLight(m_light);
        }
        m_namedModels.emplace_back();
    }
    m_fortSets.resize(count);
    m_terrainSets.resize(count);
    m_shoreSets.resize(count);
    m_treeSets.resize(count);
    m_viewport->GetCamera().Show();
}

CCityView::~CCityView()
{
    // The named lists and the terrain, shore, tree and fort sets only point at the models; they
    // are deleted here through the groups. A slot without a scene group is skipped.
    for (size_t i = 0; i < m_sceneGroups.size(); ++i)
        if (m_sceneGroups[i] != nullptr) {
            m_sceneGroups[i]->DeleteMembers();
            m_waterGroups[i]->DeleteMembers();
        }
}

// Loads the scenes of all cultures when the setting asks for it, otherwise only the player's. A
// culture left out loses its scene group, and that null is how the rest of the view knows that a
// scene is not loaded.
void CCityView::CreateWorld()
{
    TARN_LOG(LOG_MEMORY) << BANNER << "\n";
    TARN_LOG(LOG_MEMORY) << "Used RAM before city is created [" << static_cast<int64_t>(GetUsedMemoryKB())
                         << " KB]\n";
    TARN_LOG(LOG_MEMORY) << "Used video memory before World is created: " << m_graphics.GetVideoMemoryReport()
                         << "\n";
    const CGraphicalCultureTypeDatabase& cultures = GetGraphicalCultureTypeDatabase();
    m_transforms.clear();
    for (int32_t i = 0; i < cultures.GetCount(); ++i)
        m_transforms.push_back(std::make_unique<CNameTable<CMatrix4>>());
    // Stays empty without a player, and then matches no culture that has a name.
    std::string playerCulture;
    if (const CCountry* player = GetCountryDatabase().GetCountry(GetPlayerTagIndex()))
        playerCulture = player->GetGraphicalCulture();
    const bool all = GetSettings().GetCityViewFlag();
    for (int32_t i = 0; i < cultures.GetCount() && static_cast<size_t>(i) < m_sceneGroups.size(); ++i) {
        const CGraphicalCultureType* type = cultures.GetByIndex(i);
        if (all || type->GetName() == playerCulture)
            LoadScene(ROOT, type->GetName(), i);
        else
            m_sceneGroups[static_cast<size_t>(i)].reset();
    }
    TARN_LOG(LOG_MEMORY) << BANNER << "\n";
    TARN_LOG(LOG_MEMORY) << "Used video memory after World is created: " << m_graphics.GetVideoMemoryReport()
                         << "\n";
}

// The mod's file wins when it exists. Otherwise the base path is returned without a check, so the
// caller can get the path of a file that is not there.
std::string CCityView::ResolveMapFile(const std::string& modFolder, const std::string& baseFolder,
                                      const std::string& file)
{
    if (!modFolder.empty() && FileSystem::FileExists(modFolder + file))
        return modFolder + file;
    return baseFolder + file;
}

// Works in three steps that depend on each other: the positions file gives frame names and
// transforms, the names give mesh types, and the types and transforms give the models. An index
// out of range or a slot without a scene group is left alone.
void CCityView::LoadScene(const std::string& root, const std::string& scene, int32_t index)
{
    TARN_LOG(LOG_SETUP) << "Loading cityscfene " << scene << "\n";
    if (index < 0 || static_cast<size_t>(index) >= m_sceneGroups.size() || m_sceneGroups[static_cast<size_t>(index)] == nullptr)
        return;
    const auto at = static_cast<size_t>(index);
    // Makes sure each scene has its table even when the scene is loaded without CreateWorld.
    while (m_transforms.size() < m_sceneGroups.size())
        m_transforms.push_back(std::make_unique<CNameTable<CMatrix4>>());
    // Holds the names of the scene being loaded only; ReadFrame fills it again below.
    m_modelNames.clear();

    // The effects and the water's textures, from the mod where it has them.
    const CDirectorySettings& folders = GetDirectorySettings();
    std::string gfx = folders.GetBaseDirectory(DIRECTORY_GFX);
    if (folders.GetMode(DIRECTORY_GFX) == MOD_MODE_REPLACE)
        gfx = folders.GetModDirectory(DIRECTORY_GFX);
    std::string map = folders.GetBaseDirectory(DIRECTORY_MAP);
    if (folders.GetMode(DIRECTORY_MAP) == MOD_MODE_REPLACE)
        map = folders.GetModDirectory(DIRECTORY_MAP);
    std::string highlightEffect = gfx + "/FX/highlight.fx";
    std::string waterEffect = gfx + "/FX/city_water.fx";
    std::string waterTexture = map + "/terrain/water.dds";
    std::string noiseTexture = map + "/terrain/noise-2d.dds";
    // When the mod extends the game, each file is chosen by itself, so a mod may bring one effect
    // and leave the other to the base.
    if (folders.GetMode(DIRECTORY_GFX) == MOD_MODE_EXTEND) {
        const std::string gfxMod = folders.GetModDirectory(DIRECTORY_GFX);
        const std::string mapMod = folders.GetModDirectory(DIRECTORY_MAP);
        highlightEffect = ResolveDataFilePath(gfxMod, gfx, "/FX/highlight.fx");
        waterEffect = ResolveDataFilePath(gfxMod, gfx, "/FX/city_water.fx");
        waterTexture = ResolveMapFile(mapMod, map, "/terrain/water.dds");
        noiseTexture = ResolveMapFile(mapMod, map, "/terrain/noise-2d.dds");
    }

    // Must come before the types: it fills m_modelNames. On failure the scene group is dropped,
    // which marks the scene as not loaded.
    if (!ReadPositions(root + "scenes\\" + scene + "\\positions.x", index)) {
        TARN_LOG(LOG_ERROR) << "Failed to find city for " << scene << "\n";
        m_sceneGroups[at].reset();
        return;
    }

    // The model types, one per key.
    std::vector<std::string> keys;
    // Runs parallel to m_modelNames: keys[n] belongs to name n below, so each way through the loop
    // has to add exactly one key.
    keys.reserve(m_modelNames.size());
    for (const std::string& name : m_modelNames) {
        const std::string type = TypeOf(name);
        if (name.rfind('_') == std::string::npos) {
            TARN_LOG(LOG_ERROR) << "Did not find type for cityview model " << name << "\n";
            keys.emplace_back(INVALID_KEY);
            continue;
        }
        // The scene's name is part of the key because two cultures may have different meshes for
        // one type. A frame "fort1_0" in a scene "abc" gets the key "abcfort1" while it has a mesh
        // of its own, and plain "fort1" when it uses the common one.
        std::string key = scene + type;
        std::string mesh = root + "objects\\" + scene + "\\" + type + ".x";
        bool common = false;
        if (!FileSystem::FileExists(mesh)) {
            key = type;
            mesh = root + "objects\\common\\" + type + ".x";
            common = true;
            // A frame without a mesh in either folder makes no model, and this is not logged. A
            // frame such as "camera_main" normally ends here: it passed as a model name, but only
            // its transform is wanted.
            if (!FileSystem::FileExists(mesh)) {
                keys.emplace_back(INVALID_KEY);
                continue;
            }
        }
        // A type registered before (by an earlier scene, or an earlier view
        // of the same graphics) serves again: the view never unregisters one.
        if (m_graphics.FindMapObjectType(key) == nullptr) {
            const bool water = key == SEAPLANE;
            auto made = std::make_unique<CMeshType>(mesh, water ? waterEffect : highlightEffect,
                                                    m_graphics.GetEffectHandler());
            if (water) {
                made->AddTextureFile(waterTexture);
                made->AddTextureFile(noiseTexture);
            }
            made->SetName(key);
            // The graphics own the type from here on, which is why it can outlast the view.
            m_graphics.AddObjectType(std::move(made));
        }
        if (common && std::find(m_commonTypes.begin(), m_commonTypes.end(), key) == m_commonTypes.end())
            m_commonTypes.push_back(key);
        keys.push_back(key);
    }

    // The models.
    CObjectGroup& sceneGroup = *m_sceneGroups[at];
    CObjectGroup& waterGroup = *m_waterGroups[at];
    // A name whose key, transform or mesh type is missing is passed over, and the rest of the
    // scene still loads.
    for (size_t n = 0; n < m_modelNames.size(); ++n) {
        const std::string& name = m_modelNames[n];
        if (keys[n] == INVALID_KEY)
            continue;
        CMatrix4 transform;
        if (!FindTransform(name, index, transform))
            continue;
        // The key may belong to a map object type that is no mesh; the cast then gives null and
        // the model is left out.
        auto* type = dynamic_cast<CMeshType*>(m_graphics.FindMapObjectType(keys[n]));
        if (type == nullptr)
            continue;
        CMeshObject* model = nullptr;
        // The water goes into a group of its own because Render draws it after the rest of the
        // scene.
        if (name != SEAPLANE_MODEL) {
            const bool sky = TypeOf(name) == SKYBOX;
            model = new CCityViewModel(*type, sky ? NO_LIGHTING : "", sky ? NO_LIGHTING : "");
            sceneGroup.AddMember(model);
        } else {
            // The water asks this view for the time, so it must not be used after the view is
            // gone.
            model = new CCityViewWater(*type, waterEffect, m_graphics.GetEffectHandler(), [this] { return Now(); });
            waterGroup.AddMember(model);
        }
        // Lookup compares with lower-case names, so they have to be stored that way.
        const std::string lower = Lower(name);
        m_namedModels[at].push_back({model, lower});
        model->SetLocalTransform(transform);
        // Everything starts out visible; the terrain, house and fort calls hide what does not
        // belong.
        model->Show();
        // These are matches on parts of the name, not on the type, so a model can be in more than
        // one set, and further pieces such as "add0_fort1_0" land in the fort set too.
        if (Contains(lower, "terrain_"))
            m_terrainSets[at].push_back(model);
        if (Contains(lower, "shore"))
            m_shoreSets[at].push_back(model);
        if (Contains(lower, "tree"))
            m_treeSets[at].push_back(model);
        if (Contains(lower, "fort"))
            m_fortSets[at].push_back(model);
    }
    sceneGroup.UpdateTransforms();
    waterGroup.UpdateTransforms();
}

// False for an index without a table or a file that cannot be read, and the table is then
// unchanged. A file that reads well but holds no frames still gives true.
bool CCityView::ReadPositions(const std::string& path, int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_transforms.size())
        return false;
    SXFileData data;
    std::string error;
    if (ReadXFile(path, data, error) != D3D_OK)
        return false;
    ReadFrame(data.root, index);
    return true;
}

void CCityView::ReadFrame(const SXFrameData& frame, int32_t index)
{
    // The reader's own nodes (the root it adds over several top-level
    // frames) carry names beginning with '$'.
    const std::string& name = frame.name;
    // Only the node itself is skipped; its children are read all the same, or a file with several
    // top-level frames would yield nothing.
    if (!name.empty() && name[0] != '$') {
        CNameTable<CMatrix4>& table = *m_transforms[static_cast<size_t>(index)];
        // The first frame of a name wins. A second one changes neither the transform nor the list,
        // so a name never makes two models.
        if (table.Find(name) == nullptr) {
            // Stored for each named frame, model or not, since the camera and target places are
            // looked up here too. The transform is kept as the reader gives it; no parent's is
            // applied.
            table.Insert(name, frame.transform);
            if (IsModelFrame(name))
                m_modelNames.push_back(name);
        }
    }
    for (const SXFrameData& child : frame.children)
        ReadFrame(child, index);
}

// The matrix is written only on success.
bool CCityView::FindTransform(const std::string& name, int32_t index, CMatrix4& matrix) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_transforms.size() || m_transforms[static_cast<size_t>(index)] == nullptr)
        return false;
    const CMatrix4* found = m_transforms[static_cast<size_t>(index)]->Find(name);
    if (found == nullptr)
        return false;
    matrix = *found;
    return true;
}

// Null both for an index out of range and for a scene that is not loaded.
CObjectGroup* CCityView::GetSceneGroup(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_sceneGroups.size() ? m_sceneGroups[static_cast<size_t>(index)].get()
                                                                           : nullptr;
}

// Water groups are not dropped with their scene, so a group returned here does not mean that the
// scene is loaded; HasScene tells that.
CObjectGroup* CCityView::GetWaterGroup(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_waterGroups.size() ? m_waterGroups[static_cast<size_t>(index)].get()
                                                                           : nullptr;
}

const std::vector<CCityView::SNamedModel>& CCityView::GetNamedModels(int32_t index) const
{
    // Lets the method return a reference even for a bad index.
    static const std::vector<SNamedModel> NONE;
    return index >= 0 && static_cast<size_t>(index) < m_namedModels.size() ? m_namedModels[static_cast<size_t>(index)]
                                                                            : NONE;
}

// Dressing -------------------------------------------------------------------------

void CCityView::SetScene(const CGraphicalCultureType& type)
{
    // Changes the index and nothing else. Camera, hover and visible models stay as they were, so
    // dressing and ResetCamera have to follow.
    m_currentScene = type.GetIndex();
}

bool CCityView::HasScene(int32_t index) const
{
    return GetSceneGroup(index) != nullptr;
}

// Expects a name already in lower case and returns the first match, or null.
CMeshObject* CCityView::Lookup(const std::string& lowerName) const
{
    for (const SNamedModel& entry : GetNamedModels(m_currentScene))
        if (entry.name == lowerName)
            return entry.model;
    return nullptr;
}

CMeshObject* CCityView::FindModel(const std::string& name) const
{
    return Lookup(Lower(name));
}

// Shows or hides a model with its further pieces. For "fort2" these are "fort2_0", then
// "add0_fort2_0", "add1_fort2_0" and so on. The numbers must run without a gap, as the first one
// missing ends the search; without "fort2_0" nothing is touched.
void CCityView::SwitchChain(const std::string& name, bool show)
{
    const auto apply = [show](CMeshObject& model) {
        if (show)
            model.Show();
        else
            model.Hide();
    };
    CMeshObject* first = Lookup(Lower(name + "_0"));
    if (first == nullptr)
        return;
    apply(*first);
    for (int32_t k = 0;; ++k) {
        CMeshObject* further = Lookup(Lower("add" + std::to_string(k) + "_" + name + "_0"));
        if (further == nullptr)
            return;
        apply(*further);
    }
}

void CCityView::ShowModel(const std::string& name)
{
    SwitchChain(name, true);
}

void CCityView::HideModel(const std::string& name)
{
    SwitchChain(name, false);
}

void CCityView::HideTerrainSets()
{
    if (m_currentScene < 0 || static_cast<size_t>(m_currentScene) >= m_terrainSets.size())
        return;
    const auto at = static_cast<size_t>(m_currentScene);
    for (const auto* set : {&m_terrainSets[at], &m_shoreSets[at], &m_treeSets[at]})
        for (CMeshObject* model : *set)
            model->Hide();
}

// Hides the scene's terrain, shore and tree models, then shows the one for this terrain, with
// matching trees when inland. Inland terrain "desert" asks for "terrain_desert_0" and
// "trees_desert_0".
void CCityView::ChooseTerrain(const CTerrain& terrain, bool coastal)
{
    if (m_currentScene < 0 || static_cast<size_t>(m_currentScene) >= m_terrainSets.size())
        return;
    const auto at = static_cast<size_t>(m_currentScene);
    HideTerrainSets();
    const std::string& name = terrain.GetName();
    const std::string prefix = coastal ? "shore_" : "terrain_";
    std::string key = prefix + name + "_0";
    // Terrain that has trees and "forest" somewhere in its name shares the one forest model.
    if (!terrain.GetTree().empty() && Contains(name, "forest"))
        key = prefix + "forest_0";
    key = Lower(key);
    bool found = false;
    if (CMeshObject* model = Lookup(key)) {
        model->Show();
        found = true;
    } else {
        key = "terrain_farmland_0";
        if (CMeshObject* farmland = Lookup(key))
            farmland->Show();
    }
    if (!coastal) {
        // Only forest and desert have trees of their own here; other terrain takes the farmland
        // ones.
        const char* trees = key == "terrain_forest_0"   ? "trees_forest_0"
                            : key == "terrain_desert_0" ? "trees_desert_0"
                                                        : "trees_farmland_0";
        if (CMeshObject* model = Lookup(trees))
            model->Show();
    }
    const std::vector<CMeshObject*>& fallback = coastal ? m_shoreSets[at] : m_terrainSets[at];
    if (!found && !fallback.empty()) {
        HideTerrainSets();
        fallback.front()->Show();
        if (!m_treeSets[at].empty())
            m_treeSets[at].front()->Show();
    }
}

void CCityView::SetTerrain(const CTerrain& terrain)
{
    ChooseTerrain(terrain, false);
}

void CCityView::SetCoastalTerrain(const CTerrain& terrain)
{
    // A coastal scene's shore models carry their own trees: the inland
    // tree models are keyed to inland terrain and stay hidden here.
    ChooseTerrain(terrain, true);
}

// Levels add up: level 2 shows "houses0" and "houses1" together, level 0 or less shows none.
// Hiding comes first so that a lower level takes away what a higher one left.
void CCityView::SetHouses(int32_t level)
{
    constexpr int32_t HOUSE_LEVELS = 3;
    for (int32_t i = 0; i < HOUSE_LEVELS; ++i)
        HideModel("houses" + std::to_string(i));
    for (int32_t j = 0; j < level; ++j)
        ShowModel("houses" + std::to_string(j));
}

// Unlike houses, forts replace each other: level 2 shows "fort2" and its pieces but not "fort1".
// Hiding the whole set first clears any earlier level without having to know it.
void CCityView::SetFort(int32_t level)
{
    if (m_currentScene >= 0 && static_cast<size_t>(m_currentScene) < m_fortSets.size())
        for (CMeshObject* model : m_fortSets[static_cast<size_t>(m_currentScene)])
            model->Hide();
    if (level > 0)
        ShowModel("fort" + std::to_string(level));
}

// Display --------------------------------------------------------------------------

double CCityView::Now() const
{
    return m_clock ? m_clock() : 0.0;
}

// An empty key is what TypeOf gives when nothing was hit, and it is refused without asking.
bool CCityView::IsBuilding(const std::string& key) const
{
    return !key.empty() && m_isBuilding && m_isBuilding(key);
}

std::string CCityView::AmbienceName() const
{
    const CGraphicalCultureType* type = GetGraphicalCultureTypeDatabase().GetByIndex(m_currentScene);
    return "city_ambience_" + (type != nullptr ? type->GetName() : std::string());
}

void CCityView::Show()
{
    // A second call changes nothing, so the hovered building and the sound are not disturbed.
    if (m_shown)
        return;
    m_shown = true;
    m_hovered.clear();
    m_viewport->GetCamera().Show();
    CSoundManager& sounds = GetSoundManager();
    const int32_t id = sounds.FindSound(AmbienceName(), true);
    if (id < 0)
        return;
    // A sound that is fading still counts as playing, so it is tested apart and started again.
    if (sounds.IsFading(id) || !sounds.IsPlaying(id))
        sounds.PlayWithLoop(id, 1);
}

// Stops the sound named after the current scene. Hide therefore has to come before SetScene moves
// to another culture, or the old sound would not be found.
void CCityView::Hide()
{
    m_shown = false;
    m_viewport->GetCamera().Hide();
    CSoundManager& sounds = GetSoundManager();
    const int32_t id = sounds.FindSound(AmbienceName(), false);
    if (id >= 0 && sounds.IsPlaying(id))
        sounds.Stop(id);
    m_hovered.clear();
}

// Moves the picture by building a new viewport of the same size. The camera belongs to the old one
// and would be lost with it, so it is copied out first and then handed over with its shown or
// hidden state. A camera move under way goes on, as its state is kept in the view.
void CCityView::SetViewportPosition(const CPoint& position)
{
    CCamera camera(false, FIELD_OF_VIEW, ASPECT, NEAR_PLANE, FAR_PLANE);
    camera.CopyFrom(m_viewport->GetCamera());
    const bool shown = m_viewport->GetCamera().IsShown();
    auto moved = std::make_unique<CViewport>(Pack(position.x, position.y), Pack(VIEWPORT_WIDTH, VIEWPORT_HEIGHT),
                                             camera.GetEye(), camera.GetTarget(), camera.GetUp(), false,
                                             FIELD_OF_VIEW, ASPECT, NEAR_PLANE, FAR_PLANE, true);
    moved->CopyCamera(camera);
    if (shown)
        moved->GetCamera().Show();
    else
        moved->GetCamera().Hide();
    moved->Update();
    m_viewport = std::move(moved);
}

// Replaces the lights of the loaded scenes, including the one given at construction. Null leaves
// them with no light.
void CCityView::SetSceneLight(CLight* light)
{
    for (size_t i = 0; i < m_sceneGroups.size(); ++i) {
        if (m_sceneGroups[i] == nullptr)
            continue;
        for (CObjectGroup* group : {m_sceneGroups[i].get(), m_waterGroups[i].get()}) {
            group->ClearLights();
            if (light != nullptr)
                group->AddLight(light);
        }
    }
}

CVector3 CCityView::TranslationOf(const std::string& name) const
{
    CMatrix4 matrix;
    // A frame that is missing gives the origin, without a message.
    return FindTransform(name, m_currentScene, matrix) ? Translation(matrix) : CVector3{};
}

void CCityView::PlaceCamera(const SCameraPlace& place)
{
    CCamera& camera = m_viewport->GetCamera();
    camera.SetEye(place.eye);
    camera.SetTarget(place.target);
    m_viewport->Update();
}

// Jumps to the main view without a move and clears the focus.
void CCityView::ResetCamera()
{
    if (!IsCurrentSceneLoaded())
        return;
    m_focus.clear();
    const SCameraPlace place{TranslationOf("camera_main"), TranslationOf("target_main")};
    CCamera& camera = m_viewport->GetCamera();
    camera.SetFieldOfView(FIELD_OF_VIEW);
    camera.SetUp(CVector3{0.0f, 1.0f, 0.0f});
    camera.SetNearPlane(NEAR_PLANE);
    camera.SetFarPlane(FAR_PLANE);
    PlaceCamera(place);
    // Both ends are set because MoveCameraTo starts from the last destination; the next move then
    // begins where the camera stands.
    m_cameraStart = m_cameraDestination = place;
}

// Starts a move of one clock unit, which Update carries out. A request during a move is dropped,
// not queued.
void CCityView::MoveCameraTo(const std::string& key)
{
    if (m_moving)
        return;
    std::string cameraName = "camera_" + key;
    std::string targetKey = key;
    // Camera and target both come from the university, but the focus and the sound keep the
    // building's own key.
    if (std::find_if(UNIVERSITY_CAMERA.begin(), UNIVERSITY_CAMERA.end(),
                     [&key](const char* shared) { return key == shared; }) != UNIVERSITY_CAMERA.end()) {
        targetKey = "university";
        cameraName = "camera_university";
    }
    CMatrix4 camera;
    if (FindTransform(cameraName, m_currentScene, camera)) {
        // Once a move is over, the camera rests at the last destination, so that is where the next
        // one starts.
        m_cameraStart = m_cameraDestination;
        // An empty focus stands for the main view; the fog and the mouse handling both go by it.
        m_focus = key == MAIN_VIEW ? std::string() : key;
        m_cameraDestination = {Translation(camera), TranslationOf("target_" + targetKey)};
        m_moving = true;
        m_moveStart = Now();
    } else {
        TARN_LOG(LOG_ERROR) << "Failed to find camera " << cameraName << "\n";
    }
    // Played even when no camera was found for the building. The main view has no sound.
    if (key != MAIN_VIEW)
        GetSoundManager().PlaySound(key);
}

// The edges do not count: a viewport at x 100 and 50 wide takes 101 to 149. In 64 bits the sums
// cannot wrap, and a negative cursor compares correctly.
bool CCityView::IsCursorInside(const CPoint& cursor) const
{
    const CViewportRect& rect = m_viewport->GetViewport();
    const auto x = static_cast<int64_t>(rect.x);
    const auto y = static_cast<int64_t>(rect.y);
    return x < cursor.x && cursor.x < x + static_cast<int64_t>(rect.width) && y < cursor.y &&
           cursor.y < y + static_cast<int64_t>(rect.height);
}

// Carries on the camera move, then the parts of the mouse state that must change without a mouse
// event.
void CCityView::Update()
{
    if (!IsCurrentSceneLoaded())
        return;
    if (m_moving) {
        const auto t = static_cast<float>(Now() - m_moveStart);
        // The last step sets the destination itself, so a late frame neither overshoots nor leaves
        // a rounding error.
        if (t >= 1.0f) {
            m_cameraStart = m_cameraDestination;
            m_moving = false;
            PlaceCamera(m_cameraDestination);
        } else {
            PlaceCamera({Lerp(m_cameraStart.eye, m_cameraDestination.eye, t),
                         Lerp(m_cameraStart.target, m_cameraDestination.target, t)});
        }
    }
    // The input is known only after HandleMouse was called. During a move the latch stays set, so
    // the press that began it cannot count again before it ends.
    if (!m_moving && m_input != nullptr) {
        if (!m_input->IsLeftButtonDown())
            m_clickLatch = false;
        // HandleMouse returns early for a cursor outside and would leave the last building
        // hovered, so it is cleared here.
        if (!IsCursorInside(m_input->GetCursorPosInWindow()))
            m_hovered.clear();
    }
}

// Fog closes in on a building and opens up for the main view. The focus changes when a move
// starts, so it tells the direction: toward the main view the range grows from 400-4000 to
// 2500-8000, toward a building it shrinks the same way back. Halfway both give 1450-6000. At rest
// t is 1, the end of the range.
std::pair<float, float> CCityView::ComputeFogRange() const
{
    float t = 1.0f;
    if (m_moving)
        t = std::min(static_cast<float>(Now() - m_moveStart), 1.0f);
    if (m_focus.empty())
        return {400.0f + 2100.0f * t, 4000.0f + 4000.0f * t};
    return {2500.0f - 2100.0f * t, 8000.0f - 4000.0f * t};
}

void CCityView::Render()
{
    if (!m_shown || !IsCurrentSceneLoaded() || !m_graphics.IsDeviceUsable())
        return;
    CDevice& device = m_graphics.GetDevice();
    constexpr std::array<D3DRENDERSTATETYPE, 5> SAVED = {D3DRS_ZENABLE, D3DRS_ZWRITEENABLE, D3DRS_FOGCOLOR,
                                                         D3DRS_FOGVERTEXMODE, D3DRS_ALPHATESTENABLE};
    // The view is drawn amid the rest of the game, so these states and the fog range are read
    // before they are changed and restored at the end.
    std::array<uint32_t, SAVED.size()> saved{};
    for (size_t i = 0; i < SAVED.size(); ++i)
        saved[i] = device.GetRenderState(SAVED[i]);
    const std::pair<float, float> oldFog = m_graphics.GetFogRange();

    device.SetViewport(m_viewport->GetViewport());
    // Direct3D clears only inside the current viewport, so it is set first; the picture around the
    // city stays.
    device.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, CLEAR_COLOUR, 1.0f, 0);
    device.SetRenderState(D3DRS_FOGCOLOR, FOG_COLOUR);
    device.SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    device.SetRenderState(D3DRS_ALPHATESTENABLE, 1);
    // Not among the saved states: fog is switched off here and again after drawing, whatever it
    // was before.
    device.SetRenderState(D3DRS_FOGENABLE, 0);
    device.SetRenderState(D3DRS_ZENABLE, 1);
    device.SetRenderState(D3DRS_ZWRITEENABLE, 1);
    const auto [fogStart, fogEnd] = ComputeFogRange();
    m_graphics.SetFogRange(fogStart, fogEnd);

    const auto at = static_cast<size_t>(m_currentScene);
    // Places and queues the members of both groups before either is drawn.
    for (CObjectGroup* group : {m_sceneGroups[at].get(), m_waterGroups[at].get()}) {
        group->UpdateTransforms();
        group->QueueAllMembers();
    }
    // The water comes second, over a scene already in the colour and depth buffers.
    m_graphics.DrawScene3D(*m_viewport, *m_sceneGroups[at]);
    m_graphics.DrawScene3D(*m_viewport, *m_waterGroups[at]);

    // Back to the default view and states.
    device.SetRenderState(D3DRS_FOGENABLE, 0);
    // The city's camera would otherwise stay in the device's transforms for whatever is drawn
    // next.
    const CViewport& standard = m_graphics.GetDefaultViewport();
    device.SetViewport(standard.GetViewport());
    device.SetTransform(D3DTS_VIEW, standard.GetCamera().GetViewMatrix());
    device.SetTransform(D3DTS_PROJECTION, standard.GetCamera().GetProjectionMatrix());
    device.SetTransform(D3DTS_WORLD, CMatrix4{});
    m_graphics.SetCurrentViewport(nullptr);
    m_graphics.SetFogRange(oldFog.first, oldFog.second);
    for (size_t i = 0; i < SAVED.size(); ++i)
        device.SetRenderState(SAVED[i], saved[i]);
}

void CCityView::HandleMouse(const CGuiEvent& event, CInputHandler* input)
{
    // Kept before the checks, so Update can follow the button and cursor even when this event is
    // turned away. A null input is stored as well and stops that.
    m_input = input;
    if (!IsCurrentSceneLoaded() || input == nullptr || event.IsKeyEvent() || !m_shown)
        return;
    const CPoint cursor = input->GetCursorPosInWindow();
    if (!IsCursorInside(cursor))
        return;

    const CViewportRect& rect = m_viewport->GetViewport();
    const CCamera& camera = m_viewport->GetCamera();
    const CMatrix4& projection = camera.GetProjectionMatrix();
    // The direction through the cursor in camera space. The pixel is brought to -1..1 and divided
    // by the projection's scale: in a viewport 800 wide, the pixel 600 from its left edge gives 2
    // * 600 / 800 - 1 = 0.5 before the division. The vertical part is negated because pixels count
    // downward.
    const CVector3 ray{(2.0f * static_cast<float>(cursor.x - static_cast<int32_t>(rect.x)) /
                            static_cast<float>(rect.width) - 1.0f) / projection.m[0][0],
                       -(2.0f * static_cast<float>(cursor.y - static_cast<int32_t>(rect.y)) /
                             static_cast<float>(rect.height) - 1.0f) / projection.m[1][1],
                       1.0f};
    std::string bestName;
    float bestDistance = BEST_DISTANCE;
    CMeshObject* best = nullptr;
    for (const SNamedModel& entry : m_namedModels[static_cast<size_t>(m_currentScene)]) {
        // Models hidden by the dressing, such as forts of another level, cannot be picked.
        if (!entry.model->IsShown())
            continue;
        CVector3 hit;
        const float distance = entry.model->HitTest(static_cast<float>(cursor.x), static_cast<float>(cursor.y),
                                                    camera.GetViewMatrix(), ray, &hit, m_viewport->IsOrthographic());
        // Keeps the nearest building. Hits at a distance of 1 or less do not count, and models
        // that are no buildings are ignored, so terrain in front does not hide a building behind
        // it.
        if (distance > 1.0f && distance < bestDistance && IsBuilding(TypeOf(entry.name))) {
            bestName = entry.name;
            bestDistance = distance;
            best = entry.model;
        }
    }
    const std::string key = TypeOf(bestName);

    // The old highlight goes first, whatever is hit now, so at most one model stays lit by this
    // method.
    if (m_highlighted != nullptr)
        m_highlighted->SetHighlight(false);
    m_highlighted = nullptr;
    m_hovered = key;
    const bool building = best != nullptr && best->IsDrawable() && IsBuilding(key);
    if (building) {
        auto* model = dynamic_cast<CCityViewModel*>(best);
        // Buildings light up only in the main view. Up close the hovered key is still set, but
        // nothing is highlighted.
        if (m_focus.empty() && model != nullptr) {
            model->SetHighlight(true);
            m_highlighted = model;
        }
    } else {
        m_hovered.clear();
    }

    // One press counts once: the latch stays set while the button is held, and Update releases it.
    // A press that hits no building does nothing.
    if (input->IsLeftButtonDown() && !m_clickLatch && building) {
        // The observers hear of the click before the camera moves, whether it leads to the
        // building or back.
        Notify(key);
        m_clickLatch = true;
        if (m_focus.empty()) {
            MoveCameraTo(key);
        } else {
            // From a building's view, a click on any building returns to the main view, not only
            // one on the building in focus.
            MoveCameraTo(MAIN_VIEW);
            m_hovered.clear();
        }
    }
}
