// The base of the game's screens (front end, running game, editor): an idler
// of the application's main loop, and the one interface through which game
// logic, messages, commands and views reach the current screen.
//
// A frame (RunFrame): the device check; when the device can draw, the scene
// begun and cleared, the 3D pass of the screen's objects through its
// viewport, the default tree and the interface on top, the scene ended and
// presented. With vertical sync on, a frame that the display did not hold
// back waits out the rest of the display's refresh, so an idle screen does
// not spin. Then the objects under the mouse are picked and the events are
// dispatched to the interface.
//
// Every screen owns its open popups: from AddPopup on until the base's
// Update finds the popup finished (and deletes it) or until Leave
// (DeleteAllPopups). The diplomatic-action dialogs are also tracked
// (AddTrackedPopup); each is still deleted once.
//
// Game logic asks the screen to redraw through RequestUpdate: the flags are
// gathered, the province ids queued (at most 110; -1 stands for every
// province), and the screen serves them once per frame.
//
// The operations that only the running game gives a meaning answer the
// base's fixed results here: no country ("---"), -1 selected units, group 0,
// map mode 0, not paused; the others do nothing.
//
// Thread use: the main thread only.
#pragma once

#include "engine/graphics/objectgroup.h"
#include "engine/gui/dialoginterface.h"
#include "engine/platform/application/applicationidler.h"
#include "engine/platform/guievent.h"
#include "engine/platform/recordlist.h"
#include "engine/graphics/device/vector3.h"
#include "engine/gui/tooltiptext.h"
#include "game/country/countrytag.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class CGraphics;
class CGuiManager;
class CMapCamera;
class CMapObjects;
class IMapViewCamera;
class CTextBox;
class CUnit;
class CWidget;
class CViewport;

class CIdler : public CApplicationIdler
{
public:
    // The refresh rate assumed when the settings give none.
    static constexpr int32_t DEFAULT_REFRESH_RATE = 60;

    // The refresh flags of RequestUpdate.
    static constexpr uint32_t REFRESH_POLITICAL = 0x1;
    static constexpr uint32_t REFRESH_VISIBILITY = 0x2;
    static constexpr uint32_t REFRESH_WINTER = 0x8;
    static constexpr uint32_t REFRESH_WINTER_LEVEL = 0x10;
    // Every flag the province refresh acts on.
    static constexpr uint32_t REFRESH_PROVINCES = 0x1F;
    static constexpr uint32_t REFRESH_COLOURS = 0x100;
    // The most province ids queued between two frames.
    static constexpr size_t MAX_QUEUED_IDS = 110;
    // The queued id that stands for every province.
    static constexpr int32_t ALL_PROVINCES = -1;

    // Draws with the graphics and hands its events to the interface; neither
    // is owned.
    CIdler(CGraphics& graphics, CGuiManager& gui);
    // The popups are deleted by Leave, which the main loop runs first.
    ~CIdler() override;

    // The base's pass, which every screen runs first: the finished popups
    // are deleted (UpdatePopups).
    void Update() override;
    // Kept for the next frame's dispatch.
    void HandleInput(CGuiEvent& event) override { m_events.PushBack(event); }

    CGraphics& GetGraphics() const { return m_graphics; }
    CGuiManager& GetGui() const { return m_gui; }
    // The screen's 3D objects, drawn through its viewport.
    CObjectGroup& GetScene() { return m_scene; }
    // Null outside Enter ... Leave.
    CViewport* GetViewport() const { return m_viewport; }

    // --- Popups ---
    // The screen owns the dialog from here on; a null dialog is ignored.
    void AddPopup(std::unique_ptr<CDialogInterface> dialog);
    // As AddPopup, and the dialog is tracked as a diplomatic-action dialog.
    void AddTrackedPopup(std::unique_ptr<CDialogInterface> dialog);
    // Updates every dialog once and deletes the finished ones, which leave
    // the tracked dialogs too. A dialog added during the pass is updated
    // from the next pass on.
    void UpdatePopups();
    // Deletes every open dialog, each once.
    void DeleteAllPopups();
    size_t GetPopupCount() const { return m_popups.size(); }
    const std::vector<std::unique_ptr<CDialogInterface>>& GetPopups() const { return m_popups; }
    const std::vector<CDialogInterface*>& GetTrackedPopups() const { return m_tracked; }

    // --- The multiplayer flag and the first frame ---
    bool IsMultiplayer() const { return m_multiplayer; }
    void SetMultiplayer(bool multiplayer) { m_multiplayer = multiplayer; }
    // Whether the running game's update has finished a frame.
    bool HasUpdated() const { return m_hasUpdated; }

    // --- Refresh requests ---
    // The flags join the pending ones; an id other than 0 is queued while
    // fewer than 110 are.
    void RequestUpdate(uint32_t flags, int32_t provinceId);
    uint32_t GetPendingRefresh() const { return m_pendingRefresh; }
    std::deque<int32_t> GetQueuedIds() const { return m_queuedIds; }
    void ClearRefreshRequests();

    // --- What the running game answers ---
    // The local player's country: the game's player country, or none.
    virtual CCountryTag GetPlayerTag() const;
    // The country the open diplomacy view shows; none in the base.
    virtual CCountryTag GetDiplomacyViewTag() const { return {}; }
    virtual int32_t GetSelectionCount() const { return -1; }
    // The control group (0 to 9) that holds the unit, -1 for none; 0 on a
    // screen that keeps no groups.
    virtual int32_t GetControlGroup(const CUnit&) const { return 0; }
    virtual bool SelectionHasArmy() const { return false; }
    virtual int32_t GetMapMode() const { return 0; }
    virtual bool IsPaused() const { return false; }
    virtual bool IsFrontEnd() const { return false; }
    virtual bool IsTutorialRunning() const { return false; }
    virtual bool CurrentViewBlocksMap() const { return false; }
    // The pause command of the named player; forced pauses come from the
    // messages that pause the game. Answers whether the pause changed.
    virtual bool TogglePause(bool /*forced*/, const std::string& /*playerName*/) { return false; }
    virtual void RequestQuit() {}
    virtual void RequestReturnToFrontEnd() {}
    // The named command of a tutorial script with its argument, an unused
    // text and an index.
    virtual void HandleCommand(const std::string& /*command*/, const std::string& /*argument*/,
                               const std::string& /*unused*/, int32_t /*index*/)
    {
    }
    virtual void GoToProvinceByName(const std::string&) {}
    virtual void GoToProvinceByIndex(int32_t) {}
    virtual void SelectProvinceByIndex(int32_t) {}
    virtual void CloseSidePanels() {}
    virtual void CloseOpenView() {}
    virtual void ClearSelection() {}
    // A message type's settings changed (the type's settings window): the
    // running game's settings page shows them anew.
    virtual void RefreshMessageSettings() {}

    // --- The tooltip window ---
    // What the tooltip says under the mouse, on the widget there (or none):
    // the header, the body shown once the mouse rests, the window's lower
    // left corner (first and second value) unless the flag puts its upper
    // left corner there. Nothing in the base.
    virtual CTooltipText BuildMapTooltip(const CPoint& /*mouse*/, CWidget* /*widget*/) { return {}; }
    // The text the tooltip window shows; empty while it is hidden.
    const std::string& GetTooltipText() const { return m_tooltipText; }
    CTextBox* GetTooltipWindow() const { return m_tooltipWindow; }
    // The tooltip window's upper-left corner for a box of the size: its
    // lower-left corner at the tooltip's place when the flag is clear, else
    // its upper-left corner; turned to the anchor's other side where the
    // screen's top or bottom edge would cut it, then kept inside the screen.
    static CPoint PlaceTooltip(const CTooltipText& tip, const CPoint& size, const CPoint& screen);

protected:
    // The tooltip window ("ToolTip"), made hidden; a second call keeps the
    // first window.
    void CreateTooltipWindow();
    // Hides and closes the tooltip window.
    void CloseTooltipWindow();
    // The frame's tooltip step: asks BuildMapTooltip again when the mouse,
    // the camera or the widget under the mouse changed (and once more after
    // the camera came to rest); the window is as large as its text (at most
    // its maximum height); after the mouse has
    // rested for more than a second the body follows the header; the window
    // is shown with the text at the tooltip's place (kept inside the screen)
    // or hidden when there is none.
    void UpdateTooltip(double now, const CVector3& camera);
    // The tooltip rest: seconds the mouse must rest before the body shows.
    static constexpr double TOOLTIP_REST_SECONDS = 1.0;

    // The screen's viewport over the whole back buffer; picking looks
    // through it. The camera of a screen without a map looks down the z
    // axis at the origin.
    void CreateViewport();
    // The same with the camera and planes given.
    void CreateViewport(const CVector3& eye, const CVector3& target, const CVector3& up, float nearPlane,
                        float farPlane);
    void DeleteViewport();
    // The viewport of a screen over the world map, seen through its map
    // camera: up along the map's depth axis, the planes of the map's depth.
    void CreateMapViewport(const CMapCamera& camera);
    // One frame, then picking and the events. Answers whether the frame was
    // drawn (not while the device is lost).
    bool RunFrame();
    // The events the window gave since the last dispatch.
    CFixedRecordList& GetInputEvents() { return m_events; }
    // The start of a frame's input: polls the mouse and appends a moved
    // record when the cursor moved since the last poll and a wheel record
    // when the wheel turned. Nothing without an input handler.
    void AddPolledMouseRecords();
    void SetHasUpdated(bool updated) { m_hasUpdated = updated; }

    // The interface's widgets as the screen finds it on entering; leaving,
    // the screen hides and closes every widget made since (the next
    // dispatch deletes them), so that the next screen, or the next game's,
    // finds the interface as this one found it.
    void NoteWidgetsOnEntering();
    void CloseWidgetsMadeSinceEntering();

    // The screen's world (the map), drawn after its 3D objects and before
    // the interface; nothing in the base.
    virtual void DrawWorld() {}

    // The frame of a screen over the world map: the models' shadows, the
    // map through the camera and the screen's viewport, the screen's 3D
    // objects, the default tree and the interface on top; presented and
    // paced, then the timed objects step. Without map objects the frame
    // holds the rest. Nothing while the device cannot draw; answers whether
    // the frame was drawn.
    bool DrawMapFrame(CMapObjects* objects, IMapViewCamera& camera);

    // The pause after a frame that the display did not hold back; virtual
    // for the tests.
    virtual void WaitFor(std::chrono::steady_clock::duration duration);
    // Waits out the rest of the display's refresh after a frame.
    void PaceFrame();

private:
    void Untrack(const CDialogInterface* dialog);

    CGraphics& m_graphics;
    CGuiManager& m_gui;
    CObjectGroup m_scene;
    CViewport* m_viewport = nullptr;
    CFixedRecordList m_events;
    std::chrono::steady_clock::time_point m_lastPresent{};
    bool m_multiplayer = false;
    bool m_hasUpdated = false;
    uint32_t m_pendingRefresh = 0;
    std::deque<int32_t> m_queuedIds;
    std::vector<std::unique_ptr<CDialogInterface>> m_popups;
    std::vector<CDialogInterface*> m_tracked;
    std::string m_tooltipText;
    CTextBox* m_tooltipWindow = nullptr;
    // The GUI manager's count of widgets added, as the screen found it.
    uint64_t m_widgetMarkOnEntering = 0;
};
