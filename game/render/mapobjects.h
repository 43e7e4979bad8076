// Everything that stands on the 3D world map besides the terrain: eleven
// object groups that collect the map's models for drawing, the province
// manager that builds the world from the map, the light of the map scene,
// and the picking of what lies under the mouse. Built once, when the front
// end is first entered: when the map is loaded by then (its loading data
// still exists), the world is created at once; otherwise CreateWorld
// creates it later.
//
// The groups: 0 the province models (cities, harbours, flags, units) and the
// floating map texts; 1 the siege models, also drawn through 2; 3 the
// selection markers of selected units; 5 the province objects; 8 the
// trade-goods signs; 4, 9 and 10 are filled by their users. Groups 0, 1 and
// 5 are lit by a "MapSetLight".
//
// A frame draws the world (the province manager's passes), the highlighted
// province, then the groups in a fixed order that depends on the camera's
// height, the map rendering flags and the map mode (PlanFrame).
//
// Main thread only.
#pragma once

#include "game/map/unitfigures.h"
#include "game/render/mapcamera.h"
#include "game/state/gamescreens.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CFixedMapView;
class CGameGraphics;
class CMap;
class CConstructionMapView;
class CMapItem;
class CProvince;
class CMapModelSet;
class CCountryTag;
class CGraphicalObject;
class CObjectGroup;
class CObjectType;
class CPoint;
class CProvinceManager;
class CProvinceMapNode;
class CUnitMapView;
class CViewport;

// One step of a frame's drawing after the world and the highlight.
struct SMapDrawStep
{
    enum EKind : int32_t
    {
        ALPHA_OFF,
        RENDER_GROUP,
        DEPTH_OFF,
        DEPTH_ON,
        // Stores the scene in the graphics and advances the animation clock.
        ANIMATE,
        SHADOWS,
        CLEAR_DEPTH,
    };

    EKind kind;
    int32_t group = -1;

    friend constexpr bool operator==(const SMapDrawStep&, const SMapDrawStep&) = default;
};

class CMapObjects final : public IMapObjects, public IMapGround, public IFigureScene, public IFigureGraphics
{
public:
    static constexpr int32_t GROUP_COUNT = 11;
    static constexpr int32_t SIEGE_GROUP = 1;
    static constexpr int32_t FAR_GROUP = 2;
    // From this camera height on the map is seen from far away.
    static constexpr float FAR_HEIGHT = 100000.0f;
    // Map rendering flags the groups follow.
    static constexpr int32_t FLAG_SHADOWS = 0x4;
    static constexpr int32_t FLAG_MODELS = 0x20;
    static constexpr int32_t FLAG_OVERLAY = 0x400;
    // The map mode that shows the trade goods.
    static constexpr int32_t TRADE_MAP_MODE = 4;

    // The groups, with the map's light in groups 0, 1 and 5, and the world
    // of the loaded map, if there is one (a world that cannot be built is
    // logged and left out).
    explicit CMapObjects(CGameGraphics& graphics);
    ~CMapObjects() override;

    CMapObjects(const CMapObjects&) = delete;
    CMapObjects& operator=(const CMapObjects&) = delete;

    // Builds the province manager on the map (with groups 0, 5, 4, 3 and 10)
    // and lets it create the world; the map's size is kept. Once only; a
    // failure is thrown on and leaves no province manager.
    void CreateWorld(CMap& map);

    CGameGraphics& GetGraphics() const { return m_graphics; }
    CObjectGroup& GetGroup(int32_t index) { return *m_groups[static_cast<size_t>(index)]; }
    CProvinceManager* GetProvinceManager() const { return m_provinceManager.get(); }

    // The frame's drawing after the world and the highlight.
    static std::vector<SMapDrawStep> PlanFrame(float cameraHeight, int32_t flags, int32_t mapMode, bool shadowsOn);
    // Draws the frame: the world, the highlight, the planned steps; the
    // groups alone without a world.
    void Draw(IMapViewCamera& camera, CViewport& scene);
    // One frame of the map over the whole screen, seen from above its
    // middle (the front end's view, until the in-game screen's camera
    // exists); nothing without a world.
    void DrawMap();
    // Empties every group's draw queue, in the order 0, 1, 8, 2 to 7, 9, 10.
    void ClearDrawQueues();
    // The shadows of the province models (group 0) drawn into the graphics'
    // shadow texture before the frame, from the map's light round the
    // ground point the camera looks at, over more of the map the higher
    // the camera stands; only near the ground, with shadows on and the map
    // rendering flag 4 (the frame then lays them onto the terrain).
    void RenderShadowMap(IMapViewCamera& camera, CViewport& scene);
    // How far the camera stands between its lowest and highest heights,
    // from 0 to 1: the shadow camera's extent.
    static float ShadowExtent(float height, int32_t maxHeight);
    // The province's surface and then those of its neighbours, in adjacency
    // order, with the effect and states the caller has set.
    void DrawProvinceAndNeighbours(int32_t provinceId);
    // Lays the province's name anew where its template's text point, angle
    // and size now say (the placement editor's changes); nothing for a
    // province the map does not have.
    void PlaceProvinceText(int32_t provinceId);
    // The siege camps queued in group 1 are drawn through group 2 as well,
    // which alone shows the map from far away.
    void QueueSiegesFar();
    // A movement arrow reaches from its unit's province into others: it is
    // queued when that province lies out of the viewport too, the strip's
    // part in view drawn.
    void QueueArrowsOutOfView(const CViewport& viewport);

    void SetHighlightedProvince(int32_t provinceId) { m_highlighted = provinceId; }
    int32_t GetHighlightedProvince() const { return m_highlighted; }
    void SetCamera(CCamera* camera) { m_camera = camera; }
    CCamera* GetCamera() const { return m_camera; }

    // The province under a screen point seen through the scene's camera, or
    // null; `noProvince` is set where the point lies on no province. While
    // the point stays on the province picked last, that one is answered at
    // once.
    CProvinceMapNode* PickProvince(const CPoint* point, CViewport& scene, bool& noProvince);
    // What the player picks under a screen point: an object of the province
    // there (its port, through the harbour model), else one of its
    // neighbours', else the province itself as a map item; null where there
    // is no province.
    CMapItem* PickObject(const CPoint* point, CViewport& scene, bool& noProvince,
                         const std::vector<CMapItem*>& selection = {});
    // The object of one province under the point, the models under the
    // province's root walked in order: a unit whose avatar (or that of the
    // unit standing for its stack) the ray hits; with a unit selection,
    // the unit of the selection's owner before the selected one in the
    // stack (see CycleStack); the port where the ray meets the shown
    // harbour model. Null otherwise, and always in a hidden province.
    CMapItem* PickObjectInProvince(int32_t provinceId, const CPoint& point, CViewport& scene,
                                   const CMapItem* selection = nullptr);

    // The map modes' colourings, by the buttons that call them: "mapmode_2"
    // (owners), "mapmode_3" (religions), "mapmode_5" (trade routes),
    // "mapmode_6" (relations to the player's country), "mapmode_7"
    // (regions); RecolourByOwner repaints the owners' colours when control
    // of a country changes. Nothing without a world.
    void ShowMapMode2();
    void ShowMapMode3();
    void ShowMapMode5();
    void ShowMapMode6();
    void ShowMapMode7();
    void RecolourByOwner();
    // Rebuilds every province's models from the game: the owner's flag,
    // city and harbour, and the trade-goods sign (the province manager's
    // RefreshMapModels). Nothing without a world.
    void RefreshAllModels();
    // Provinces changed owner or visibility: the borders are coloured anew
    // (with bit 2 of the flags the fog mask too). The world's creation
    // colours them once from the owners of that time. The list names the
    // provinces that changed; the borders' colours depend on the owners of
    // the neighbours' neighbours, so the whole map is coloured anew
    // whatever it holds.
    void RefreshProvinceRegions(int32_t flags, const std::vector<int32_t>& provinceIds = {});

    // Province models ----------------------------------------------------------

    // The per-frame update of the world and of the provinces' models; a
    // model placed since the last update has the map's objects walked and
    // queued again.
    void Update(IMapViewCamera& camera, CViewport& scene);
    // The model set of a province; null without a world or for an id
    // without a province node.
    CMapModelSet* FindModelSet(int32_t provinceId) const;
    // The map the world was built on; null before.
    CMap* GetLoadedMap() const { return m_map; }
    // Whether an object type of the name exists (a map object type).
    bool HasModelType(const std::string& name) const;
    // The map object type of the name; null, logged once per name, when
    // there is none.
    CObjectType* FindModelType(const std::string& name);
    // A model of the named type, a member of the group; null, logged once
    // per name, when there is no such type or it makes nothing.
    CGraphicalObject* CreateModel(const std::string& typeName, int32_t group);
    // The waving flag of the country ("StandardFlag") in the group; null,
    // logged once, without that flag type.
    CGraphicalObject* CreateFlag(const CCountryTag& owner, int32_t group);
    // Sets a model of the set on the terrain: the ground point is the
    // province's "unit" position plus the model's offset, its height (when
    // asked for) the mean elevation around it; the model hangs under the
    // set's root from now on.
    void PlaceOnTerrain(CMapModelSet& modelSet, CGraphicalObject& model, bool setHeight);
    void PlaceOnProvince(int32_t provinceId, CGraphicalObject& model, bool setHeight);
    bool IsPlacementChanged() const { return m_placementChanged; }
    // A model hung under another (a marker, an arrow) is queued for drawing
    // with the next update's walk.
    void MarkPlacementChanged() { m_placementChanged = true; }

    // The units' views made on this map, released when it goes.
    void AddUnitView(CUnitMapView& view) { m_unitViews.insert(&view); }
    void RemoveUnitView(CUnitMapView& view) { m_unitViews.erase(&view); }
    size_t GetUnitViewCount() const { return m_unitViews.size(); }
    // The construction items' views made on this map, released when it goes.
    void AddConstructionView(CConstructionMapView& view) { m_constructionViews.insert(&view); }
    void RemoveConstructionView(CConstructionMapView& view) { m_constructionViews.erase(&view); }
    size_t GetConstructionViewCount() const { return m_constructionViews.size(); }

    // Of a stack of units under the mouse that the selection's owner has:
    // the one before the current selection (from the first, the last), so
    // that repeated clicks step backwards through the stack; without the
    // selection among them, the last one shown.
    static CMapItem* CycleStack(const std::vector<CMapItem*>& candidates, const CMapItem* selection,
                                CMapItem* lastShown);

    // The map's size in pixels, known once the world is created.
    int32_t GetMapWidth() const override { return m_mapWidth; }
    int32_t GetMapHeight() const override { return m_mapHeight; }
    // The elevation at the pixel (x + 0.5, y + 0.5); 0 without a map.
    float GetHeightAt(float x, float y) const override;
    // The mean elevation of the nine pixels around (x, y).
    float GetAverageHeight(int32_t x, int32_t y) const;
    // The provinces' unit figures: the ground's height at a map point, and
    // a figure the province has no place for. A figure is the unit's own
    // view, which the unit keeps: it only loses its place and is hidden.
    float GetTerrainHeight(float x, float y) const override
    {
        return GetAverageHeight(static_cast<int32_t>(x), static_cast<int32_t>(y));
    }
    void DestroyFigure(IUnitFigure& figure, IFigureScene&) override { figure.Detach(); }

    // The province as a map item (what a click on it selects); null for an
    // id that names no province.
    CMapItem* GetProvinceItem(int32_t provinceId);
    // The province a province item stands for; null for any other item.
    static CProvince* GetProvinceOf(const CMapItem& item);

private:
    // Whether the first group the steps draw after `at` has nothing queued.
    bool NextGroupIsEmpty(const std::vector<SMapDrawStep>& steps, size_t at) const;
    // A province as a map item.
    class CProvinceItem;

    CGameGraphics& m_graphics;
    int32_t m_highlighted = 0;
    std::array<std::unique_ptr<CObjectGroup>, GROUP_COUNT> m_groups;
    CCamera* m_camera = nullptr;
    CMap* m_map = nullptr;
    std::unique_ptr<CProvinceManager> m_provinceManager;
    std::unique_ptr<CViewport> m_viewport;
    std::unique_ptr<CFixedMapView> m_view;
    // The province picked last (null too), answered again while the mouse
    // stays on it.
    CProvinceMapNode* m_lastPicked = nullptr;
    std::map<int32_t, std::unique_ptr<CProvinceItem>> m_provinceItems;
    // The object types reported missing.
    std::set<std::string> m_missingTypes;
    std::set<CUnitMapView*> m_unitViews;
    std::set<CConstructionMapView*> m_constructionViews;
    bool m_placementChanged = false;
    int32_t m_mapWidth = 0;
    int32_t m_mapHeight = 0;
};
