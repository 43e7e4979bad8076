// The map-object placement editor: the screen the main menu's editor button
// installs in place of a game. The developer clicks a province on the map,
// picks which of its objects to edit (city, unit figure, port, siege camp,
// manufactory, name), moves it with the buttons of "nudge_window" or by
// clicking the map, raises, lowers, scales or turns it, and writes every
// province's places into the map's positions file ("nudge_save").
//
// Entering makes "TRN" (when the countries have it) the owner of every land
// province without an owner and the player's country, gives it an army
// without regiments whose figure stands in the chosen province, and fills
// every land province so that its biggest city shows; the chosen province
// holds an "aqueduct" meanwhile, so that its manufactory shows; the editor is the game state's
// screen, so that the console's commands that need a running game refuse.
// There is no way back: leaving the editor (closing the window) flushes the
// logs and ends the process with exit code 0.
//
// A click on the map: with the port kind chosen, a click on the sea puts the
// port there (a click anywhere else lets the province go); a click on the
// chosen province moves the chosen object to the pixel; a click on another
// province chooses it (a land province chooses the city, a sea zone its name,
// when no kind was chosen before); a click on nothing lets the province go.
//
// Keys: "\xA7" (the key left of "1") shows and hides the console; the
// arrow keys and the screen's edges scroll the map, the wheel zooms.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/checkbox.h"
#include "engine/script/floatpoint.h"
#include "game/country/countrytag.h"
#include "game/interface/idler.h"
#include "game/map/mapservices.h"
#include "game/render/mapcamera.h"
#include "game/state/gameidler.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class CArmy;
class CBuilding;
class CConsole;
class CFixedWindow;
class CMapObjects;
class CProvinceTemplate;
class CRadioButtonGroup;
class CTarnApplication;

class CNudgeEditor : public CIdler,
                     public IGameIdler,
                     public IMapScreen,
                     public IMapCameraOwner,
                     public CRadioGroupListener
{
public:
    static constexpr const char* WINDOW = "nudge_window";
    // Shown while no province is chosen: says that a click chooses one.
    static constexpr const char* HINT_WINDOW = "nudge_hint";
    static constexpr const char* OWNER = "TRN";
    static constexpr const char* BUILDING = "aqueduct";
    static constexpr const char* SAVED = "Positions saved!.\n";
    // What every land province holds while the editor runs.
    static constexpr int32_t POPULATION = 999998976;
    // Where the camera looks first.
    static constexpr float START_X = 1000.0f;
    static constexpr float START_Z = 600.0f;

    CNudgeEditor(CGraphics& graphics, CGuiManager& gui, CTarnApplication& application);
    ~CNudgeEditor() override;

    CNudgeEditor(const CNudgeEditor&) = delete;
    CNudgeEditor& operator=(const CNudgeEditor&) = delete;

    void Enter() override;
    // Flushes the logs and ends the process with exit code 0 (ExitProcess).
    void Leave() override;
    void Update() override;

    // IGameIdler: the editor has no session; what the world posts is logged.
    CSession* GetSession() override { return nullptr; }
    void AddInfoPopup(const std::string& dialogType, const std::string& title,
                      const std::string& description) override;
    // IMapScreen.
    const CMatrix4& GetViewMatrix() const override { return m_camera.GetViewMatrix(); }
    const CMatrix4& GetProjectionMatrix() const override { return m_camera.GetProjectionMatrix(); }
    int32_t GetViewportWidth() const override;
    int32_t GetViewportHeight() const override;
    int32_t GetSelectedProvince() const override { return m_selected; }
    // IMapCameraOwner.
    const IMapGround* GetMapGround() const override;
    // The kind selector changed.
    void OnSelectionChanged() override { OnKindChanged(); }

    // A click of the map: the province picked under the mouse (0 for
    // nothing, or for an object that is no province) and the map pixel
    // under it.
    void HandleClick(int32_t pickedProvince, const CPoint& pixel);
    // The button of "nudge_window" of that name, as if clicked; nothing for
    // another name.
    void PressButton(const std::string& name);
    // The kind selector's button of that name chosen, as a click on it
    // chooses it.
    void ChooseKind(const std::string& selector);
    // The kind from the selector's button and the controls of that kind.
    void OnKindChanged();
    // "nudge_save": every province's places into the positions file, then
    // the console's line.
    void SavePositions();

    int32_t GetKind() const { return m_kind; }
    int32_t GetSelected() const { return m_selected; }
    CFixedWindow* GetWindow() const { return m_window; }
    CFixedWindow* GetHintWindow() const { return m_hint; }
    CConsole* GetConsole() const { return m_console.get(); }
    // The figure that shows the unit place: an army of "TRN" without
    // regiments, standing in the chosen province; null without "TRN".
    const CArmy* GetDummyArmy() const { return m_army; }
    CMapCamera& GetMapCamera() { return m_camera; }

    // How leaving ends the process; the tests put one that returns.
    static void SetExitHandler(std::function<void(int)> handler);

private:
    CMapObjects* GetMapObjects() const;
    CProvinceTemplate* GetSelectedTemplate() const;
    void BindButtons();
    void HandleEvents();
    void ClickAtMouse();
    void Draw();
    // The province gets the editor's building, its siege camp and its
    // models anew; ReleaseSelection takes them back.
    void MarkProvince(int32_t provinceId);
    void ReleaseSelection();
    void Deselect();
    void SelectLand(CProvinceTemplate& province);
    void SelectSea(CProvinceTemplate& province);
    // The template's changes reach the map's models.
    void MarkChanged(CProvinceTemplate& province);
    // The chosen kind's place; the unit's as a point of floats.
    CFloatPoint GetKindPosition(const CProvinceTemplate& province) const;
    void SetKindPosition(CProvinceTemplate& province, const CFloatPoint& position);
    void Move(float dx, float dz);
    void ChangeHeight(int32_t step);
    void Turn(int32_t degrees);
    void PlaceText(CProvinceTemplate& province);
    void ShowWarning(const CProvinceTemplate& province);
    void ShowRotationControls(bool shown);
    void ShowHeightControls(bool shown);
    void SetText(const char* element, const std::string& text);
    void ShowElement(const char* element, bool shown);
    void EnableKind(const char* element, bool enabled);
    void SelectKind(const char* element);
    // The dummy army goes to the province.
    void MoveArmy(int32_t provinceId);
    // The province's window while one is chosen, else the hint.
    void ShowWindow(bool provinceChosen);

    CTarnApplication& m_application;
    CMapCamera m_camera;
    bool m_entered = false;
    bool m_pressed = false;
    int32_t m_selected = 0;
    int32_t m_kind = 0;
    double m_lastFrameTime = 0.0;
    std::unique_ptr<CConsole> m_console;
    CFixedWindow* m_window = nullptr;
    CFixedWindow* m_hint = nullptr;
    std::unique_ptr<CRadioButtonGroup> m_kinds;
    std::map<std::string, std::unique_ptr<CMemberCallback>> m_buttons;
    const CBuilding* m_building = nullptr;
    // Held by the country of m_armyOwner.
    CArmy* m_army = nullptr;
    CCountryTag m_armyOwner;
};

// Makes the main menu's editor button install the editor.
void InstallNudgeEditor();
