// The base of the game's screens (front end, running game, editor): an idler
// of the application's main loop that draws a frame on every pass and hands
// the interface the events the window received since the previous one.
//
// A frame: the device check; when the device can draw, the scene begun and
// cleared, the 3D pass of the screen's objects through its viewport, the
// default tree and the interface on top, the scene ended and presented. With
// vertical sync on, a frame that the display did not hold back waits out the
// rest of the display's refresh, so an idle screen does not spin. Then the
// objects under the mouse are picked and the events are dispatched to the
// interface.
//
// Thread use: the main thread only.
#pragma once

#include "engine/graphics/objectgroup.h"
#include "engine/platform/application/applicationidler.h"
#include "engine/platform/guievent.h"

#include <chrono>
#include <vector>

class CGraphics;
class CGuiManager;
class CViewport;

class CIdler : public CApplicationIdler
{
public:
    // The refresh rate assumed when the settings give none.
    static constexpr int32_t DEFAULT_REFRESH_RATE = 60;

    // Draws with the graphics and hands its events to the interface; neither
    // is owned.
    CIdler(CGraphics& graphics, CGuiManager& gui);
    ~CIdler() override;

    // Kept for the next frame's dispatch.
    void HandleInput(CGuiEvent& event) override { m_events.push_back(event); }

    CGraphics& GetGraphics() const { return m_graphics; }
    CGuiManager& GetGui() const { return m_gui; }
    // The screen's 3D objects, drawn through its viewport.
    CObjectGroup& GetScene() { return m_scene; }
    // Null outside Enter ... Leave.
    CViewport* GetViewport() const { return m_viewport; }

protected:
    // The screen's viewport over the whole back buffer; picking looks
    // through it.
    void CreateViewport();
    void DeleteViewport();
    // One frame, then picking and the events. Answers whether the frame was
    // drawn (not while the device is lost).
    bool RunFrame();

    // The screen's world (the map), drawn after its 3D objects and before
    // the interface; nothing in the base.
    virtual void DrawWorld() {}

    // The pause after a frame that the display did not hold back; virtual
    // for the tests.
    virtual void WaitFor(std::chrono::steady_clock::duration duration);

private:
    void PaceFrame();

    CGraphics& m_graphics;
    CGuiManager& m_gui;
    CObjectGroup m_scene;
    CViewport* m_viewport = nullptr;
    std::vector<CGuiEvent> m_events;
    std::chrono::steady_clock::time_point m_lastPresent{};
};
