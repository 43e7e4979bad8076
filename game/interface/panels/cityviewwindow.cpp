/*
 * Ties a GUI frame to the 3D town drawn behind it, keeping the two aligned and filling the scene
 * from one province. SetUp comes first, since it creates the city view where there is none and the
 * lights; SetProvince then picks the scene and switches its models, terrain, houses and walls. The
 * view is fetched afresh from the graphics on each use and may be null, so callers test it every
 * time. The flag m_empty carries the outcome of SetProvince over to Show, which applies it again
 * to the frame's placeholder elements.
 */
#include "game/interface/panels/cityviewwindow.h"

#include "engine/graphics/graphics.h"
#include "engine/graphics/light.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/icon.h"
#include "engine/gui/textbox.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/layouttype.h"
#include "engine/platform/log.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/building.h"
#include "game/definitions/graphicalculturetype.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/render/cityview.h"
#include "game/render/gamegraphics.h"

namespace
{
constexpr const char* DEFAULT_CULTURE = "greekgfx";

SCityLightParts PartsOf(const CLight& light)
{
    SCityLightParts parts;
    const CVector3 direction = light.GetDirection();
    parts.direction = {direction.x, direction.y, direction.z};
    const SLight record = light.GetD3DLight();
    parts.diffuse = record.diffuse;
    parts.ambient = record.ambient;
    return parts;
}

// The order of arguments matters, as the last one weighs as much as the first two together. With
// 0.2, 0.6 and 1.0, x goes from 0.2 to 0.4 and then to 0.7, where a plain average would give 0.6.
float Mix(float a, float b, float c)
{
    float x = a;
    x = x + (b - x) * 0.5f;
    x = x + (c - x) * 0.5f;
    return x;
}

SColorValue Mix(const SColorValue& a, const SColorValue& b, const SColorValue& c)
{
    return {Mix(a.r, b.r, c.r), Mix(a.g, b.g, c.g), Mix(a.b, b.b, c.b), Mix(a.a, b.a, c.a)};
}
} // namespace

CCityViewWindow::CCityViewWindow(CGuiManager& gui, CGraphics& graphics) : m_graphics(graphics), m_gui(gui)
{
    m_window = gui.CreateWindow(WINDOW);
    if (m_window == nullptr)
        TARN_LOG(LOG_ERROR) << "No window type " << WINDOW << " for the city view\n";
    else
        m_window->Hide();
    // Four null slots from the start let SetUp write by index and let GetLight answer null before
    // SetUp has run.
    m_lights.assign(LIGHT_COUNT, nullptr);
}

// The manager is asked whether it still holds the window, because m_window would dangle if the
// window had been destroyed first. Clearing the vector drops only the pointers.
CCityViewWindow::~CCityViewWindow()
{
    // The lights stay with the graphics system.
    if (m_window != nullptr && m_gui.Contains(m_window))
        m_window->CloseAll();
    m_lights.clear();
}

// Null covers two cases: graphics that are not CGameGraphics, and game graphics without a city
// view yet.
CCityView* CCityViewWindow::GetCityView() const
{
    const auto* game = dynamic_cast<const CGameGraphics*>(&m_graphics);
    return game != nullptr ? game->GetCityView() : nullptr;
}

CPoint CCityViewWindow::GetOffset() const
{
    const auto* type = dynamic_cast<const CPositionType*>(m_gui.FindType(OFFSET));
    return type != nullptr ? type->GetPosition() : CPoint{};
}

// The viewport does not follow the window by itself, so this must run after every move, as
// SetPosition does. A window at (100, 50) with an offset of (20, 30) puts the viewport at (120,
// 80). A missing offset type counts as (0, 0).
void CCityViewWindow::PlaceViewport()
{
    CCityView* view = GetCityView();
    if (view == nullptr || m_window == nullptr)
        return;
    const CPoint position = m_window->GetPosition();
    const CPoint offset = GetOffset();
    view->SetViewportPosition({position.x + offset.x, position.y + offset.y});
}

void CCityViewWindow::SetUp()
{
    // Creation has to precede PlaceViewport, which returns at once when there is no view.
    if (auto* game = dynamic_cast<CGameGraphics*>(&m_graphics); game != nullptr && game->GetCityView() == nullptr)
        game->CreateCityView();
    PlaceViewport();
    // The first type is listed twice on purpose: slot 3 is a light of its own that takes the
    // blend, so slots 0 to 2 keep the values they were created with.
    const std::array<const char*, LIGHT_COUNT> types = {"CityLight_0", "CityLight_1", "CityLight_2", "CityLight_0"};
    for (size_t i = 0; i < types.size(); ++i)
        m_lights[i] = m_graphics.CreateLight(types[i], nullptr);
    if (m_lights[0] != nullptr && m_lights[1] != nullptr && m_lights[2] != nullptr && m_lights[3] != nullptr) {
        const SCityLightParts blend = Blend(PartsOf(*m_lights[0]), PartsOf(*m_lights[1]), PartsOf(*m_lights[2]));
        CLight& scene = *m_lights[3];
        scene.SetDirection(blend.direction[0], blend.direction[1], blend.direction[2]);
        scene.SetDiffuse(blend.diffuse.r, blend.diffuse.g, blend.diffuse.b, blend.diffuse.a);
        scene.SetAmbient(blend.ambient.r, blend.ambient.g, blend.ambient.b, blend.ambient.a);
        scene.Show();
    } else {
        TARN_LOG(LOG_ERROR) << "The city view lacks a light type CityLight_0, CityLight_1 or CityLight_2\n";
    }
    CCityView* view = GetCityView();
    if (view == nullptr)
        return;
    if (m_lights[3] != nullptr)
        view->SetSceneLight(m_lights[3]);
    view->Hide();
    view->ResetCamera();
}

void CCityViewWindow::Show()
{
    if (m_window != nullptr)
        m_window->Show();
    // This must follow the window's Show, because ShowEmptyFrame reveals the placeholder only
    // while the window is shown.
    ShowEmptyFrame(m_empty);
    if (CCityView* view = GetCityView()) {
        view->Show();
        view->ResetCamera();
    }
}

void CCityViewWindow::Hide()
{
    if (m_window != nullptr)
        m_window->Hide();
    if (CCityView* view = GetCityView())
        view->Hide();
}

bool CCityViewWindow::IsShown() const
{
    return m_window != nullptr && m_window->IsShown();
}

// The division drops the remainder, so 150999 still gives 1 and 151000 gives 2; likewise 250999
// gives 2 and 251000 gives 3.
int32_t CCityViewWindow::GetSizeClass(int64_t populationThousandths)
{
    const int64_t thousands = populationThousandths / 1000;
    if (thousands <= 150)
        return 1;
    return thousands <= 250 ? 2 : 3;
}

// Levels 0 and 1 both give 0, and level 3 gives 2.
int32_t CCityViewWindow::GetWallLevel(int32_t fortLevel)
{
    return fortLevel > 0 ? fortLevel - 1 : 0;
}

SCityLightParts CCityViewWindow::Blend(const SCityLightParts& a, const SCityLightParts& b, const SCityLightParts& c)
{
    SCityLightParts mixed;
    for (size_t i = 0; i < mixed.direction.size(); ++i)
        mixed.direction[i] = Mix(a.direction[i], b.direction[i], c.direction[i]);
    mixed.diffuse = Mix(a.diffuse, b.diffuse, c.diffuse);
    mixed.ambient = Mix(a.ambient, b.ambient, c.ambient);
    return mixed;
}

// The flag is stored even without a window, so IsEmpty stays right. On a hidden window both
// elements are hidden, and the next Show brings them back if needed.
void CCityViewWindow::ShowEmptyFrame(bool empty)
{
    m_empty = empty;
    if (m_window == nullptr)
        return;
    for (CWidget* element : {static_cast<CWidget*>(m_window->GetIcon(EMPTY_BACKGROUND)),
                             static_cast<CWidget*>(m_window->GetTextBox(EMPTY_TEXT))}) {
        if (element == nullptr)
            continue;
        if (empty && m_window->IsShown())
            element->Show();
        else
            element->Hide();
    }
}

// The frame is marked empty first, so each early return leaves the placeholder up. The province's
// state is read only during this call; the class picks up later changes when it is called again.
void CCityViewWindow::SetProvince(CProvince* province)
{
    m_province = province;
    CCityView* view = GetCityView();
    // Without a town to draw the frame's middle is a plain panel that says
    // so, not the map behind it.
    ShowEmptyFrame(true);
    if (view == nullptr || province == nullptr)
        return;
    const CCountry* player = GetCountryDatabase().GetCountry(GetPlayerTagIndex());
    // The look follows the player's country, not the province's owner.
    const std::string culture =
        player != nullptr && !player->GetGraphicalCulture().empty() ? player->GetGraphicalCulture() : DEFAULT_CULTURE;
    const CGraphicalCultureType* type = GetGraphicalCultureTypeDatabase().GetType(culture);
    if (type == nullptr || !view->HasScene(type->GetIndex()))
        return;
    view->SetScene(*type);
    ShowEmptyFrame(false);
    for (const CBuilding* building : GetBuildingDatabase().GetElements()) {
        // The null type has no models of its own: nothing to switch.
        if (building == nullptr)
            continue;
        const std::string& key = building->GetKey();
        // Both models of the pair are set in either case, since the scene may still show the state
        // of the province before.
        if (province->HasBuilding(*building)) {
            view->ShowModel(key);
            view->HideModel("replace_" + key);
        } else {
            view->HideModel(key);
            view->ShowModel("replace_" + key);
        }
    }
    const CMap* map = GetMap();
    const CProvinceTemplate* place = map != nullptr ? map->GetProvinceTemplate(province->GetId()) : nullptr;
    const CTerrain* terrain = nullptr;
    if (place != nullptr) {
        const CFloatPoint& city = place->GetCityPosition();
        // The casts cut the fractions off, so a city at (812.7, 430.2) is looked up at (812, 430).
        terrain = map->GetTerrainAt({static_cast<int32_t>(city.x), static_cast<int32_t>(city.y)});
    }
    // Without a terrain the scene keeps the terrain it shows.
    if (terrain != nullptr) {
        if (province->HasOwnedPort())
            view->SetCoastalTerrain(*terrain);
        else
            view->SetTerrain(*terrain);
    }
    view->SetHouses(GetSizeClass(province->GetTotalPopulation().GetThousandths()));
    view->SetFort(GetWallLevel(province->GetFortLevel()));
}

void CCityViewWindow::SetPosition(int32_t x, int32_t y)
{
    if (m_window == nullptr)
        return;
    m_window->SetPosition({x, y});
    PlaceViewport();
}

CPoint CCityViewWindow::GetPosition() const
{
    return m_window != nullptr ? m_window->GetPosition() : CPoint{};
}

void CCityViewWindow::Update(float)
{
    // The city view reads its own clock for the camera's flights.
    if (CCityView* view = GetCityView())
        view->Update();
}

void CCityViewWindow::Render()
{
    if (CCityView* view = GetCityView())
        view->Render();
}

// Visibility is not tested here. For a window at x 100 with width 200, cursor x from 101 to 299
// counts as inside.
bool CCityViewWindow::Contains(const CPoint& cursor) const
{
    if (GetCityView() == nullptr || m_window == nullptr)
        return false;
    const CPoint position = m_window->GetPosition();
    const CPoint size = m_window->GetSize();
    return position.x < cursor.x && cursor.x < position.x + size.x && position.y < cursor.y &&
           cursor.y < position.y + size.y;
}

void CCityViewWindow::HandleMouse(const CGuiEvent& event, CInputHandler* input)
{
    if (CCityView* view = GetCityView())
        view->HandleMouse(event, input);
}

// A hovered key that matches no building also gives an empty tooltip.
CTooltipText CCityViewWindow::GetTooltip() const
{
    CTooltipText tooltip;
    const CCityView* view = GetCityView();
    if (view == nullptr || view->GetHoveredBuilding().empty())
        return tooltip;
    if (const CBuilding* building = GetBuildingDatabase().GetBuilding(view->GetHoveredBuilding())) {
        tooltip.SetHeader(building->GetName());
        tooltip.SetBody(building->GetDescription());
    }
    return tooltip;
}
