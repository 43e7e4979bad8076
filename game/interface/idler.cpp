#include "game/interface/idler.h"

#include "engine/graphics/graphics.h"
#include "engine/graphics/graphicssettings.h"
#include "engine/graphics/viewport.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/guitype.h"
#include "engine/gui/textbox.h"
#include "engine/gui/widget.h"
#include "engine/platform/input.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/map/gamelink.h"
#include "game/render/mapcamera.h"
#include "game/render/mapobjects.h"

#include <algorithm>
#include <thread>

namespace
{
// The camera of a screen without a map: looking down the z axis at the
// origin, with a quarter-turn field of view.
constexpr float FIELD_OF_VIEW = 0.785f;
constexpr float NEAR_PLANE = 1.0f;
constexpr float FAR_PLANE = 100.0f;
} // namespace

CIdler::CIdler(CGraphics& graphics, CGuiManager& gui) : m_graphics(graphics), m_gui(gui) {}

CIdler::~CIdler()
{
    CloseTooltipWindow();
    DeleteAllPopups();
    DeleteViewport();
}

void CIdler::NoteWidgetsOnEntering()
{
    m_widgetMarkOnEntering = m_gui.GetAddedCount();
}

void CIdler::CloseWidgetsMadeSinceEntering()
{
    // By the order of making, not by address: a widget made in the place of
    // one deleted meanwhile is new all the same.
    for (CWidget* widget : m_gui.GetObjectsAddedSince(m_widgetMarkOnEntering)) {
        widget->Hide();
        widget->Close();
    }
}

void CIdler::AddPopup(std::unique_ptr<CDialogInterface> dialog)
{
    if (dialog != nullptr)
        m_popups.push_back(std::move(dialog));
}

void CIdler::AddTrackedPopup(std::unique_ptr<CDialogInterface> dialog)
{
    if (dialog == nullptr)
        return;
    m_tracked.push_back(dialog.get());
    m_popups.push_back(std::move(dialog));
}

void CIdler::UpdatePopups()
{
    // An update may add dialogs (a command it posts may run at once): those
    // wait for the next pass, and the indices of the older ones stay valid.
    const size_t count = m_popups.size();
    std::vector<bool> finished(count, false);
    for (size_t i = 0; i < count; ++i)
        finished[i] = !m_popups[i]->Update();
    std::vector<std::unique_ptr<CDialogInterface>> gone;
    std::vector<std::unique_ptr<CDialogInterface>> kept;
    for (size_t i = 0; i < m_popups.size(); ++i)
        (i < count && finished[i] ? gone : kept).push_back(std::move(m_popups[i]));
    m_popups = std::move(kept);
    for (const std::unique_ptr<CDialogInterface>& dialog : gone)
        Untrack(dialog.get());
    gone.clear();
}

void CIdler::DeleteAllPopups()
{
    // A dialog that goes may take records of its own out of the screen, so
    // each leaves the lists before it is deleted.
    while (!m_popups.empty()) {
        std::unique_ptr<CDialogInterface> dialog = std::move(m_popups.back());
        m_popups.pop_back();
        Untrack(dialog.get());
        dialog.reset();
    }
}

void CIdler::Untrack(const CDialogInterface* dialog)
{
    std::erase(m_tracked, dialog);
}

void CIdler::RequestUpdate(uint32_t flags, int32_t provinceId)
{
    m_pendingRefresh |= flags;
    if (provinceId != 0 && m_queuedIds.size() < MAX_QUEUED_IDS)
        m_queuedIds.push_back(provinceId);
}

void CIdler::ClearRefreshRequests()
{
    m_pendingRefresh = 0;
    m_queuedIds.clear();
}

CCountryTag CIdler::GetPlayerTag() const
{
    const int32_t index = GetPlayerTagIndex();
    const CCountryDatabase& countries = GetCountryDatabase();
    if (index <= 0 || index >= countries.GetCount())
        return {};
    return countries.GetCountry(index)->GetTag();
}

void CIdler::Update()
{
    UpdatePopups();
}

void CIdler::CreateViewport()
{
    CreateViewport({0, 0, -10}, {0, 0, 0}, {0, 1, 0}, NEAR_PLANE, FAR_PLANE);
}

void CIdler::CreateViewport(const CVector3& eye, const CVector3& target, const CVector3& up, float nearPlane,
                            float farPlane)
{
    if (m_viewport != nullptr)
        return;
    const auto [width, height] = m_graphics.GetResolution();
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    m_viewport = m_graphics.CreateViewport(0, PackPoint(width, height), eye, target, up, false, FIELD_OF_VIEW,
                                           aspect, nearPlane, farPlane, true);
}

void CIdler::DeleteViewport()
{
    if (m_viewport == nullptr)
        return;
    m_graphics.DeleteViewport(m_viewport);
    m_viewport = nullptr;
}

bool CIdler::RunFrame()
{
    const bool drawn = m_graphics.CheckDevice();
    if (drawn) {
        m_graphics.BeginScene(false);
        m_graphics.Clear();
        if (m_viewport != nullptr)
            m_graphics.Render(*m_viewport, m_scene, false);
        DrawWorld();
        m_graphics.DrawDefaultTree(false);
        m_graphics.DrawGui(false);
        m_graphics.EndScene();
        m_graphics.Present();
        PaceFrame();
    }
    const CPoint mouse = m_inputHandler != nullptr ? m_inputHandler->GetCursorPosInWindow() : CPoint{};
    m_graphics.PickAtMouse(static_cast<float>(mouse.x), static_cast<float>(mouse.y));
    m_gui.DispatchEvents(m_inputHandler, m_keyboard, m_events);
    m_events.Clear();
    m_graphics.UpdateTimedObjects();
    return drawn;
}

void CIdler::AddPolledMouseRecords()
{
    if (m_inputHandler == nullptr)
        return;
    if (m_inputHandler->Update())
        m_events.PushBack(CGuiEvent(m_inputHandler, MOUSE_ACTION_MOVE, MOUSE_BUTTON_LEFT));
    // The wheel's steps stay for the poll after their message.
    if (m_inputHandler->GetWheelDelta() != 0)
        m_events.PushBack(CGuiEvent(m_inputHandler, MOUSE_ACTION_WHEEL, MOUSE_BUTTON_LEFT));
}

void CIdler::PaceFrame()
{
    const auto now = std::chrono::steady_clock::now();
    const CGraphicsSettings& settings = m_graphics.GetSettings();
    if (settings.IsVsync()) {
        const int32_t rate = settings.GetRefreshRate() > 0 ? settings.GetRefreshRate() : DEFAULT_REFRESH_RATE;
        const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(1.0 / rate));
        const auto elapsed = now - m_lastPresent;
        if (elapsed < period) {
            WaitFor(period - elapsed);
            m_lastPresent += period;
            return;
        }
    }
    m_lastPresent = now;
}

void CIdler::WaitFor(std::chrono::steady_clock::duration duration)
{
    std::this_thread::sleep_for(duration);
}

// --- The tooltip window ---------------------------------------------------------

namespace
{
// What the last tooltip was built for, one record for the whole program:
// a screen that follows another starts from where that one left off.
struct STooltipInputs
{
    CPoint mouse{-1, -1};
    CVector3 camera;
    const CWidget* widget = nullptr;
    bool built = false;
    bool builtMoving = false;
    CTooltipText result;
    double restStart = 0.0;
    // Sent away by a press, until the mouse moves.
    bool dismissed = false;
};
STooltipInputs g_tooltip;

constexpr const char* TOOLTIP_TYPE = "ToolTip";
constexpr const char* TOOLTIP_SEPARATOR = "\n--------------\n";
} // namespace

void CIdler::CreateTooltipWindow()
{
    if (m_tooltipWindow != nullptr)
        return;
    m_tooltipWindow = m_gui.CreateTextBox(TOOLTIP_TYPE);
    if (m_tooltipWindow != nullptr)
        m_tooltipWindow->Hide();
    m_tooltipText.clear();
}

void CIdler::CloseTooltipWindow()
{
    if (m_tooltipWindow != nullptr && m_gui.Contains(m_tooltipWindow)) {
        m_tooltipWindow->Hide();
        m_tooltipWindow->Close();
    }
    m_tooltipWindow = nullptr;
    m_tooltipText.clear();
    m_gui.SetScreenTooltipShown(false);
    m_gui.SetWidgetTooltipsHeld(false);
}

void CIdler::UpdateTooltip(double now, const CVector3& camera)
{
    const CPoint mouse = m_inputHandler != nullptr ? m_inputHandler->GetCursorPosInWindow() : CPoint{};
    CWidget* widget = m_gui.GetHovered();
    const bool mouseMoved = mouse != g_tooltip.mouse;
    const bool cameraMoved = !(camera == g_tooltip.camera);
    // A tooltip built while the map moved (none, while it scrolls) is built
    // again once it stands.
    if (!g_tooltip.built || mouseMoved || cameraMoved || g_tooltip.builtMoving || widget != g_tooltip.widget) {
        g_tooltip.result = BuildMapTooltip(mouse, widget);
        g_tooltip.built = true;
        g_tooltip.builtMoving = cameraMoved;
    }
    g_tooltip.mouse = mouse;
    g_tooltip.camera = camera;
    // Until the screen has finished a frame the widget is not kept, so that
    // the next frame asks again.
    g_tooltip.widget = HasUpdated() ? widget : nullptr;
    if (mouseMoved) {
        g_tooltip.restStart = now;
        g_tooltip.dismissed = false;
    }
    // A press or a release on an element sends its tooltip away until the
    // mouse moves: what the click opened stays free of it.
    if (m_gui.WasPressedOverWidget() || m_gui.WasReleasedOverWidget())
        g_tooltip.dismissed = true;

    const CTooltipText& tip = g_tooltip.result;
    std::string text = g_tooltip.dismissed ? std::string() : tip.GetHeader();
    if (!text.empty() && now - g_tooltip.restStart > TOOLTIP_REST_SECONDS && !tip.GetBody().empty())
        text += TOOLTIP_SEPARATOR + tip.GetBody();
    // The screen's box alone: the widgets' own boxes stay hidden under it,
    // and while a click sent it away (a button's own box would come up
    // after the click, over what it opened).
    m_gui.SetScreenTooltipShown(m_tooltipWindow != nullptr && !text.empty());
    m_gui.SetWidgetTooltipsHeld(g_tooltip.dismissed);
    if (m_tooltipWindow == nullptr) {
        m_tooltipText = text;
        return;
    }
    if (text != m_tooltipText) {
        m_tooltipText = text;
        if (text.empty()) {
            m_tooltipWindow->Hide();
        } else {
            m_tooltipWindow->SetTooltipText(text);
            m_tooltipWindow->Show();
        }
    }
    if (text.empty())
        return;
    // Over the windows and rows made or raised since it was shown: a view
    // opened by a click under the resting mouse would cover it otherwise.
    m_tooltipWindow->BringVisualToTop();
    const auto [screenWidth, screenHeight] = m_gui.GetResolution();
    const CPoint at = PlaceTooltip(tip, m_tooltipWindow->GetSize(), {screenWidth, screenHeight});
    m_tooltipWindow->SetPosition(PackPoint(at.x, at.y));
}

CPoint CIdler::PlaceTooltip(const CTooltipText& tip, const CPoint& size, const CPoint& screen)
{
    const int32_t anchorY = tip.GetSecondValue();
    int32_t x = tip.GetFirstValue();
    int32_t y = anchorY;
    if (!tip.GetFlag()) {
        // Above the anchor; below it when the top edge would cut it.
        y = anchorY - size.y;
        if (y < 0 && anchorY + size.y <= screen.y)
            y = anchorY;
    } else if (y + size.y > screen.y && anchorY - size.y >= 0) {
        // Below the anchor; above it when the bottom edge would cut it.
        y = anchorY - size.y;
    }
    if (x + size.x > screen.x && tip.GetLeftAlternative() >= size.x)
        x = tip.GetLeftAlternative() - size.x;
    x = std::max(0, std::min(x, screen.x - size.x));
    y = std::max(0, std::min(y, screen.y - size.y));
    return {x, y};
}

bool CIdler::DrawMapFrame(CMapObjects* objects, IMapViewCamera& camera)
{
    CViewport* viewport = GetViewport();
    if (viewport == nullptr)
        objects = nullptr;
    if (!GetGraphics().CheckDevice())
        return false;
    // The models' shadows, drawn into their own target before the frame.
    if (objects != nullptr)
        objects->RenderShadowMap(camera, *viewport);
    GetGraphics().BeginScene(false);
    GetGraphics().Clear();
    if (objects != nullptr)
        objects->Draw(camera, *viewport);
    if (viewport != nullptr)
        GetGraphics().Render(*viewport, GetScene(), false);
    GetGraphics().DrawDefaultTree(false);
    GetGraphics().DrawGui(false);
    GetGraphics().EndScene();
    GetGraphics().Present();
    PaceFrame();
    GetGraphics().UpdateTimedObjects();
    return true;
}

void CIdler::CreateMapViewport(const CMapCamera& camera)
{
    constexpr float MAP_NEAR_PLANE = 25.0f;
    constexpr float MAP_FAR_PLANE = 650.0f;
    CreateViewport(camera.GetEyePoint(), camera.GetTargetPoint(), {0.0f, 0.0f, 1.0f}, MAP_NEAR_PLANE, MAP_FAR_PLANE);
    if (m_viewport != nullptr) {
        m_viewport->CopyCamera(camera);
        m_viewport->Update();
    }
}
