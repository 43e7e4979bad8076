// The city view: a small 3D picture of a province's city in a window of the
// province interface - buildings, houses, walls, terrain, trees, a water
// plane and a sky, lit by one light, seen through a camera that flies to
// single buildings.
//
// One scene per graphical culture type ("greekgfx"), below "gfx\cityview\":
//
//     scenes\<culture>\positions.x     named frames and their transforms
//     objects\<culture>\<type>.x       meshes of that scene only
//     objects\common\<type>.x          meshes every scene shares
//
// Every frame of positions.x whose name is a model ("<type>_<n>", such as
// "temple_0" or "add0_temple_0") places one model of the type named up to
// the last '_'; the scene's own mesh wins over the common one. The frames
// "camera_<key>" and "target_<key>" give the camera's eye and target for the
// main view ("main") and for buildings. Names are compared in lower case
// (Windows-1252), model by model in positions-file order.
//
// The province window dresses the current scene (SetScene, ShowModel,
// HideModel, SetTerrain or SetCoastalTerrain, SetHouses, SetFort) and every
// frame calls Update, Render and HandleMouse. A click on a building flies
// the camera to it in one second and closes the fog in; a click while there
// flies back to the main view.
//
// Main thread only.
#pragma once

#include "engine/graphics/device/matrix4.h"
#include "engine/graphics/device/vector3.h"
#include "engine/graphics/meshtype.h"
#include "engine/platform/point.h"
#include "engine/script/nametable.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CEffectHandler;
class CGraphicalCultureType;
class CGraphics;
class CGuiEvent;
class CInputHandler;
class CLight;
class CObjectGroup;
class CTerrain;
class CViewport;
struct SXFrameData;

// Told of the building clicked in the city view.
class CCityViewObserver
{
public:
    virtual ~CCityViewObserver() = default;
    virtual void OnBuildingClicked(const std::string& key) = 0;
};

class CCityViewObserverList
{
public:
    virtual ~CCityViewObserverList() = default;
    virtual void AddObserver(CCityViewObserver* observer);
    // The first entry equal to the observer.
    virtual void RemoveObserver(CCityViewObserver* observer);
    void Notify(const std::string& key);

private:
    std::vector<CCityViewObserver*> m_observers;
};

// An ordinary model of a scene, drawn with its own technique of the
// highlight effect: the normal one, or the glow while highlighted.
class CCityViewModel final : public CMeshObject
{
public:
    static constexpr const char* NORMAL_TECHNIQUE = "NoGlow";
    static constexpr const char* HIGHLIGHT_TECHNIQUE = "TGlowAndTexture";

    // Empty names take the defaults.
    CCityViewModel(CMeshType& type, const std::string& normalTechnique, const std::string& highlightTechnique);

    const std::string& GetSecondaryResourceName() const override;
    bool IsAnimated() const override { return true; }

    void SetHighlight(bool highlight) { m_highlight = highlight; }
    bool IsHighlighted() const { return m_highlight; }

private:
    bool m_highlight = false;
    std::string m_normalTechnique;
    std::string m_highlightTechnique;
};

// The water plane: the water effect with its strength and its time.
class CCityViewWater final : public CMeshObject
{
public:
    CCityViewWater(CMeshType& type, std::string effectPath, CEffectHandler& effects, std::function<double()> clock);

    // "vAlpha" 2.0 and "vTime" the clock's seconds times 0.25.
    void ApplyEffectParameters() override;
    const std::string& GetSecondaryResourceName() const override { return m_technique; }
    bool IsAnimated() const override { return true; }

private:
    std::string m_technique = "WaterShader";
    std::string m_effectPath;
    CEffectHandler& m_effects;
    std::function<double()> m_clock;
};

class CCityView final : public CCityViewObserverList
{
public:
    static constexpr const char* ROOT = "gfx\\cityview\\";
    static constexpr const char* LIGHT_TYPE = "CityLight";
    static constexpr int32_t VIEWPORT_X = 10;
    static constexpr int32_t VIEWPORT_Y = 10;
    static constexpr int32_t VIEWPORT_WIDTH = 580;
    static constexpr int32_t VIEWPORT_HEIGHT = 320;
    static constexpr float FIELD_OF_VIEW = 0.8f;
    static constexpr float ASPECT = 1.8125f;
    static constexpr float NEAR_PLANE = 1500.0f;
    static constexpr float FAR_PLANE = 30000.0f;

    // One empty scene for every graphical culture type of the database,
    // lit by a light of the type "CityLight".
    explicit CCityView(CGraphics& graphics);
    ~CCityView() override;

    CCityView(const CCityView&) = delete;
    CCityView& operator=(const CCityView&) = delete;

    // Loads the scene of every graphical culture type that may be shown:
    // all with the settings' flag, else the player's country's only.
    void CreateWorld();
    // One scene from the root folder ("gfx\cityview\"); a scene without its
    // positions file stays absent.
    void LoadScene(const std::string& root, const std::string& scene, int32_t index);
    bool ReadPositions(const std::string& path, int32_t index);
    // The transform stored under the name (ignoring case) in the scene.
    bool FindTransform(const std::string& name, int32_t index, CMatrix4& matrix) const;
    // The mod folder followed by the file when that file exists, else the
    // base folder followed by it.
    static std::string ResolveMapFile(const std::string& modFolder, const std::string& baseFolder,
                                      const std::string& file);

    // Dressing: all on the current scene only.
    void SetScene(const CGraphicalCultureType& type);
    void SetScene(int32_t index) { m_currentScene = index; }
    int32_t GetScene() const { return m_currentScene; }
    bool HasScene(int32_t index) const;
    // Shows (hides) the model `name`_0 and then "add0_", "add1_", ... of it
    // up to the first missing one; nothing without `name`_0.
    void ShowModel(const std::string& name);
    void HideModel(const std::string& name);
    void HideTerrainSets();
    void SetTerrain(const CTerrain& terrain);
    void SetCoastalTerrain(const CTerrain& terrain);
    // The house chains "houses0" up to the level less one.
    void SetHouses(int32_t level);
    // Hides every fort model, then shows the chain "fort" + level.
    void SetFort(int32_t level);

    // Display.
    void Show();
    void Hide();
    bool IsShown() const { return m_shown; }
    void SetViewportPosition(const CPoint& position);
    void SetSceneLight(CLight* light);
    void ResetCamera();
    // Flies the camera to the building's camera ("main" for the main view).
    void MoveCameraTo(const std::string& key);
    void Update();
    void Render();
    void HandleMouse(const CGuiEvent& event, CInputHandler* input);
    const std::string& GetHoveredBuilding() const { return m_hovered; }

    // The fog's start and end for the current flight (or rest).
    std::pair<float, float> ComputeFogRange() const;

    // What the view reads from outside; tests give their own.
    void SetClock(std::function<double()> clock) { m_clock = std::move(clock); }
    void SetBuildingTest(std::function<bool(const std::string&)> isBuilding) { m_isBuilding = std::move(isBuilding); }

    // For the window and the tests.
    CViewport& GetViewport() { return *m_viewport; }
    CObjectGroup* GetSceneGroup(int32_t index) const;
    CObjectGroup* GetWaterGroup(int32_t index) const;
    // A model of a scene (a city-view model or the water plane) and its
    // lower-case name.
    struct SNamedModel
    {
        CMeshObject* model = nullptr;
        std::string name;
    };
    // The scene's models, in positions-file order.
    const std::vector<SNamedModel>& GetNamedModels(int32_t index) const;
    // The first model of the current scene under the lower-case name.
    CMeshObject* FindModel(const std::string& name) const;
    // The model names of the last positions file read.
    const std::vector<std::string>& GetModelNames() const { return m_modelNames; }
    const std::vector<std::string>& GetCommonTypes() const { return m_commonTypes; }
    const std::vector<CMeshObject*>& GetFortSet(int32_t index) const { return m_fortSets[static_cast<size_t>(index)]; }
    const std::vector<CMeshObject*>& GetTerrainSet(int32_t index) const
    {
        return m_terrainSets[static_cast<size_t>(index)];
    }
    const std::vector<CMeshObject*>& GetShoreSet(int32_t index) const { return m_shoreSets[static_cast<size_t>(index)]; }
    const std::vector<CMeshObject*>& GetTreeSet(int32_t index) const { return m_treeSets[static_cast<size_t>(index)]; }
    const std::string& GetFocus() const { return m_focus; }
    bool IsMoving() const { return m_moving; }
    CLight* GetLight() const { return m_light; }
    CCityViewModel* GetHighlightedModel() const { return m_highlighted; }

private:
    struct SCameraPlace
    {
        CVector3 eye;
        CVector3 target;
    };

    void ReadFrame(const SXFrameData& frame, int32_t index);
    void SwitchChain(const std::string& name, bool show);
    void ChooseTerrain(const CTerrain& terrain, bool coastal);
    CMeshObject* Lookup(const std::string& lowerName) const;
    CVector3 TranslationOf(const std::string& name) const;
    void PlaceCamera(const SCameraPlace& place);
    bool IsCursorInside(const CPoint& cursor) const;
    double Now() const;
    bool IsBuilding(const std::string& key) const;
    bool IsCurrentSceneLoaded() const { return HasScene(m_currentScene); }
    std::string AmbienceName() const;

    CGraphics& m_graphics;
    std::unique_ptr<CViewport> m_viewport;
    std::vector<std::vector<SNamedModel>> m_namedModels;
    std::vector<std::unique_ptr<CObjectGroup>> m_sceneGroups;
    std::vector<std::unique_ptr<CObjectGroup>> m_waterGroups;
    std::vector<std::unique_ptr<CNameTable<CMatrix4>>> m_transforms;
    std::vector<std::string> m_modelNames;
    std::vector<std::string> m_commonTypes;
    CLight* m_light = nullptr;
    int32_t m_currentScene = 1;
    CCityViewModel* m_highlighted = nullptr;
    bool m_clickLatch = false;
    CInputHandler* m_input = nullptr;
    std::string m_focus;
    bool m_moving = false;
    double m_moveStart = 0.0;
    SCameraPlace m_cameraStart;
    SCameraPlace m_cameraDestination;
    bool m_shown = false;
    std::vector<std::vector<CMeshObject*>> m_fortSets;
    std::vector<std::vector<CMeshObject*>> m_terrainSets;
    std::vector<std::vector<CMeshObject*>> m_shoreSets;
    std::vector<std::vector<CMeshObject*>> m_treeSets;
    std::string m_hovered;
    std::function<double()> m_clock;
    std::function<bool(const std::string&)> m_isBuilding;
};
