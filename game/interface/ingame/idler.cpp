/*
 * Runs one pass of a screen: draw and present if the device allows, pace, pick under the mouse,
 * then hand over the input gathered since the last pass. HandleInput only queues events; RunFrame
 * dispatches and clears them, even in a pass that draws nothing. The viewport is optional, and
 * without it the 3D pass is skipped.
 */
#include "game/interface/ingame/idler.h"

#include "engine/graphics/graphics.h"
#include "engine/graphics/graphicssettings.h"
#include "engine/graphics/viewport.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/guitype.h"
#include "engine/platform/input.h"

#include <thread>

namespace
{
// The camera of a screen without a map: looking down the z axis at the
// origin, with a quarter-turn field of view.
constexpr float FIELD_OF_VIEW = 0.785f;
// Measured from the camera at z = -10, the planes lie at z = -9 and z = 90.
constexpr float NEAR_PLANE = 1.0f;
constexpr float FAR_PLANE = 100.0f;
} // namespace

CIdler::CIdler(CGraphics& graphics, CGuiManager& gui) : m_graphics(graphics), m_gui(gui) {}

CIdler::~CIdler()
{
    DeleteViewport();
}

void CIdler::CreateViewport()
{
    if (m_viewport != nullptr)
        return;
    const auto [width, height] = m_graphics.GetResolution();
    // A height of 0 would divide by zero, so the aspect falls back to 1; 1920 by 1080 gives about
    // 1.78.
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    m_viewport = m_graphics.CreateViewport(0, PackPoint(width, height), {0, 0, -10}, {0, 0, 0}, {0, 1, 0}, false,
                                           FIELD_OF_VIEW, aspect, NEAR_PLANE, FAR_PLANE, true);
}

void CIdler::DeleteViewport()
{
    if (m_viewport == nullptr)
        return;
    m_graphics.DeleteViewport(m_viewport);
    // Nulling the pointer makes a repeated call harmless, such as the destructor's after an
    // earlier delete, and lets CreateViewport make a new one.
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
    m_events.clear();
    m_graphics.UpdateTimedObjects();
    return drawn;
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
            // Advances by one period instead of reading the clock after the sleep, so oversleeping
            // does not add up. At 60 Hz, a frame presented 5 ms after the last mark waits about
            // 11.7 ms and the mark moves on 16.7 ms. A frame that took a full period or longer
            // restarts the rhythm from now.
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
