// Everything that stands on the 3D world map besides the terrain: eleven
// object groups that collect the map's models for drawing, the province
// manager that builds the world from the map, the light of the map scene,
// and the picking of what lies under the mouse. Built once, when the front
// end is first entered; the world itself is created with CreateWorld once
// the map is loaded.
//
// The groups: 0 the province models (cities, harbours, flags, units) and the
// floating map texts; 1 the siege models, also drawn through 2; 3 the
// selection markers of selected units; 5 the province objects; 8 the
// trade-goods signs; 4, 9 and 10 are filled by their users. Groups 0, 1 and
// 5 are lit by a "MapSetLight".
//
// A frame draws the world (through the world drawer, the province manager's
// passes), the highlighted province, then the groups in a fixed order that
// depends on the camera's height, the map rendering flags and the map mode
// (PlanFrame).
//
// Main thread only.
#pragma once

#include "game/render/mapcamera.h"
#include "game/state/gamescreens.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CGameGraphics;
class CMap;
class CMapItem;
class CObjectGroup;
class CProvinceManager;
class CViewport;

// The world's own passes, drawn before the groups: the terrain and every
// other world pass, a province's highlight, and the shadows on the scene.
class IMapWorldDrawer
{
public:
    virtual ~IMapWorldDrawer() = default;
    virtual void DrawWorld(CViewport& scene) = 0;
    virtual void DrawHighlight(int32_t provinceId) = 0;
    virtual void DrawShadows(CViewport& scene) = 0;
};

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

class CMapObjects final : public IMapObjects, public IMapGround
{
public:
    static constexpr int32_t GROUP_COUNT = 11;
    // From this camera height on the map is seen from far away.
    static constexpr float FAR_HEIGHT = 100000.0f;
    // Map rendering flags the groups follow.
    static constexpr int32_t FLAG_SHADOWS = 0x4;
    static constexpr int32_t FLAG_MODELS = 0x20;
    static constexpr int32_t FLAG_OVERLAY = 0x400;
    // The map mode that shows the trade goods.
    static constexpr int32_t TRADE_MAP_MODE = 4;

    // The groups, with the map's light in groups 0, 1 and 5.
    explicit CMapObjects(CGameGraphics& graphics);
    ~CMapObjects() override;

    CMapObjects(const CMapObjects&) = delete;
    CMapObjects& operator=(const CMapObjects&) = delete;

    // Builds the province manager on the map (with groups 0, 5, 4, 3 and 10)
    // and lets it create the world; the map's size is kept. Once only.
    void CreateWorld(CMap& map);

    CGameGraphics& GetGraphics() const { return m_graphics; }
    CObjectGroup& GetGroup(int32_t index) { return *m_groups[static_cast<size_t>(index)]; }
    CProvinceManager* GetProvinceManager() const { return m_provinceManager.get(); }

    // The frame's drawing after the world and the highlight.
    static std::vector<SMapDrawStep> PlanFrame(float cameraHeight, int32_t flags, int32_t mapMode, bool shadowsOn);
    // Draws the frame: the world, the highlight, the planned steps.
    void Draw(const CMapCamera& camera, CViewport& scene);
    void SetWorldDrawer(IMapWorldDrawer* drawer) { m_worldDrawer = drawer; }
    // Empties every group's draw queue, in the order 0, 1, 8, 2 to 7, 9, 10.
    void ClearDrawQueues();

    void SetHighlightedProvince(int32_t provinceId) { m_highlighted = provinceId; }
    int32_t GetHighlightedProvince() const { return m_highlighted; }
    void SetCamera(CCamera* camera) { m_camera = camera; }
    CCamera* GetCamera() const { return m_camera; }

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

private:
    CGameGraphics& m_graphics;
    int32_t m_highlighted = 0;
    std::array<std::unique_ptr<CObjectGroup>, GROUP_COUNT> m_groups;
    CCamera* m_camera = nullptr;
    CMap* m_map = nullptr;
    std::unique_ptr<CProvinceManager> m_provinceManager;
    IMapWorldDrawer* m_worldDrawer = nullptr;
    int32_t m_mapWidth = 0;
    int32_t m_mapHeight = 0;
};
