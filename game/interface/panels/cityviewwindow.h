// The city view's window: the frame "cityview" of the interface files in
// which the game graphics' city view (CCityView) draws the town of one
// province. The in-game screen keeps one window for the whole game: it sets
// it up once under "LOAD_CITY", hands it the province panel's province,
// shows and hides it by the panel's "view_city" button, and every frame
// while it is shown updates and renders it, passes it the mouse inside it
// and asks it for the tooltip of the building under the mouse.
//
// The scene is lit by a fourth light: a "CityLight_0" whose direction,
// diffuse and ambient colours blend those of "CityLight_0", "CityLight_1"
// and "CityLight_2" (a/4 + b/4 + c/2, in single precision).
//
// Without a city view in the game graphics every operation but showing,
// hiding, moving and the position queries does nothing (SetProvince only
// keeps the province). While there is no town to draw (no city view, or no
// scene of the player's graphical culture) the frame's middle shows a plain
// panel with "CITYVIEW_NONE" instead of the map behind it.
//
// Thread use: the main thread only.
#pragma once

#include "engine/graphics/device/devicetypes.h"
#include "engine/platform/point.h"
#include "engine/gui/tooltiptext.h"

#include <array>
#include <cstdint>
#include <vector>

class CCityView;
class CFixedWindow;
class CGameGraphics;
class CGraphics;
class CGuiManager;
class CGuiEvent;
class CInputHandler;
class CLight;
class CProvince;

// What the blend takes of each light: direction, diffuse and ambient.
struct SCityLightParts
{
    std::array<float, 3> direction{};
    SColorValue diffuse;
    SColorValue ambient;
};

class CCityViewWindow
{
public:
    static constexpr const char* WINDOW = "cityview";
    static constexpr const char* OFFSET = "city_offset";
    static constexpr int32_t LIGHT_COUNT = 4;
    // What the frame shows while it has no town to draw.
    static constexpr const char* EMPTY_BACKGROUND = "cityview_empty";
    static constexpr const char* EMPTY_TEXT = "cityview_none";

    // The window "cityview", hidden; the graphics may hold no city view
    // (nor be game graphics) and never will for this window.
    CCityViewWindow(CGuiManager& gui, CGraphics& graphics);
    ~CCityViewWindow();

    CCityViewWindow(const CCityViewWindow&) = delete;
    CCityViewWindow& operator=(const CCityViewWindow&) = delete;

    // Once: builds the city view's world, places its viewport at the
    // window's position plus "city_offset", makes and blends the lights.
    void SetUp();

    void Show();
    void Hide();
    bool IsShown() const;
    void SetProvince(CProvince* province);
    CProvince* GetProvince() const { return m_province; }
    void SetPosition(int32_t x, int32_t y);
    CPoint GetPosition() const;
    void Update(float seconds);
    void Render();
    // Strictly inside the window, its edges outside; false without a city view.
    bool Contains(const CPoint& cursor) const;
    void HandleMouse(const CGuiEvent& event, CInputHandler* input);
    // The building under the mouse: its name and description; else empty.
    CTooltipText GetTooltip() const;

    CFixedWindow* GetWindow() const { return m_window; }
    // True while the frame has no town to show: no city view, no province,
    // or no scene of the player's graphical culture.
    bool IsEmpty() const { return m_empty; }
    CLight* GetLight(int32_t slot) const { return m_lights[static_cast<size_t>(slot)]; }

    // The house groups shown for a total population (in thousandths): 1 up
    // to 150 thousand, 2 up to 250 thousand, 3 above.
    static int32_t GetSizeClass(int64_t populationThousandths);
    // The wall models shown for a fort level: the level less 1, at least 0.
    static int32_t GetWallLevel(int32_t fortLevel);
    // x = a; x += (b - x) / 2; x += (c - x) / 2, part by part.
    static SCityLightParts Blend(const SCityLightParts& a, const SCityLightParts& b, const SCityLightParts& c);

private:
    CCityView* GetCityView() const;
    CPoint GetOffset() const;
    void PlaceViewport();
    void ShowEmptyFrame(bool empty);

    CGraphics& m_graphics;
    CGuiManager& m_gui;
    CProvince* m_province = nullptr;
    CFixedWindow* m_window = nullptr;
    std::vector<CLight*> m_lights;
    bool m_empty = true;
};
