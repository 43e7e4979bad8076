// The front end: the screen the program shows after its start-up and after
// every game. Entering it prepares the game state for a new choice of
// country, builds the graphical map (once per run), the root window
// "country_selection_panel" with the version label, and the panels, of which
// one shows at a time: 0 the main menu (CMainMenuPanel), 3 the game set-up
// (CGameSetup on "lobby"), 2 the settings menu (CFrontEndSettingsMenu), 7
// the credits (CCreditsWindow), 4 the multiplayer panel (CMultiplayerPanel
// on "multiplayer_menu" and "multiplayer_connect_menu"), 6 the tutorial
// menu (CTutorialMenu on "tutorial_panel"), and 5 the lobby client when the
// program installs its maker. An empty slot's opening is logged and changes
// nothing; slot 1 is never used. A library that brings a panel for an empty slot installs
// its maker (SetPanelMaker): every front end entered from then on builds the
// panel in the slot.
//
// Entering writes the process's working set and the video memory in use to
// the memory log around its steps, and the time since the program started
// to the timing log.
//
// Every frame: the popups, the redraw requests, the application's sessions
// (so that the set-up's commands run: the start dates, the host's saved game
// and the start of a game of several machines reach the game set-up), the
// interface's events, the tooltip,
// the current panel's update or a launch, the map camera (while the set-up
// shows the map), a left click on a province with an owner to the current
// panel, and the frame, whose map shows only behind the game set-up.
//
// Music: entering starts the front end's track ("music\legionsoftarn.mp3")
// when the device can draw. While the device cannot draw (the window
// minimised) the music pauses and the sounds are off; both come back with
// the device.
//
// A launch (RequestLaunch, carried out by the next frame's LaunchGame)
// logs what is launched on the game channel, hands countries whose human is
// missing to the computer, builds the in-game screen with the launch record
// and installs it; the main loop then leaves and deletes the front end. The
// in-game screen gets a way back: a new front end on the same application.
//
// Tooltips: over an element of the game set-up's window, the set-up's
// tooltip; over the settings menu's "difficulty_value", what the chosen
// difficulty does to the player and to the computer players; each at the
// element: 64 pixels below it, or above it in the screen's lowest fifth.
// The front end's own tooltip window shows them; the map's tooltip, behind
// the game set-up, shows in the screen's.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/popupdialog.h"
#include "game/interface/idler.h"
#include "game/interface/ingame/ingameidler.h"
#include "game/render/mapcamera.h"
#include "game/state/gameidler.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

class CFixedWindow;
class CFrontEndPanel;
class CMapObjects;
class CMemberCallback;
class CModifier;
class CProvince;
class CTarnApplication;
class CTextBox;

class CFrontEnd : public CIdler, public IGameIdler, public IMapCameraOwner, public CPopupOwner
{
public:
    // The panel slots.
    enum EPanel : int32_t
    {
        PANEL_MAIN_MENU = 0,
        PANEL_SETTINGS = 2,
        PANEL_GAME_SETUP = 3,
        PANEL_MULTIPLAYER = 4,
        PANEL_LOBBY_CLIENT = 5,
        PANEL_TUTORIAL = 6,
        PANEL_CREDITS = 7,
        PANEL_COUNT = 8,
    };
    static constexpr const char* MAIN_WINDOW = "country_selection_panel";
    // The map point the menu view looks at.
    static constexpr float MENU_VIEW_X = 760.0f;
    static constexpr float MENU_VIEW_Z = 430.0f;

    CFrontEnd(CGraphics& graphics, CGuiManager& gui, CTarnApplication& application);
    ~CFrontEnd() override;

    void Enter() override;
    void Leave() override;
    void Update() override;
    // The camera still since the last frame, no game launching, on a panel
    // that shows nothing moving by itself and talks to no other machine
    // (the set-up of a game of one machine among them).
    bool IsAtRest() const override;
    bool IsFrontEnd() const override { return true; }

    // IGameIdler: the application's session; the front end has no events.
    CSession* GetSession() override;
    // The host started the game ("startgame"): the set-up's next update
    // launches it.
    void StartGame() override { RequestStart(); }
    // The commands of a game in preparation, for the game set-up.
    void SelectBookmark(const CBookmark& bookmark) override;
    void ClearBookmark() override;
    void OnSaveGameReceived(const CByteBuffer& save) override;
    void OnLoadGameStart() override;
    // The game set-up's date moved: the map recoloured, the set-up told.
    void OnHistoricalDateSet() override;
    void OnRevertSave(bool clear) override;
    void OnPlayerJoined(const CPlayerEntry& seat) override;
    void OnPlayerLeft(const CPlayerEntry& seat) override;
    void OnPlayerCountryChanged(const CPlayerEntry& seat) override;
    // The application's session in place of the one it holds (which goes);
    // null leaves it without one.
    void SetSession(std::unique_ptr<CSession> session);
    // The input handler's cursor (0 normal, 1 busy), when there is one.
    void SetCursor(int32_t cursor);
    void AddInfoPopup(const std::string& dialogType, const std::string& title,
                      const std::string& description) override;
    // IMapCameraOwner.
    const IMapGround* GetMapGround() const override;
    // CPopupOwner: the popups of the panels (the settings menu's notices).
    CGuiManager& GetDialogManager() override { return GetGui(); }
    void* GetDialogOwner() override { return this; }

    // What builds the panel of an empty slot whose screen lives above the
    // front end (the lobby client's, slot 5): the program installs it before
    // the front end is built; null takes the maker away.
    using PanelMaker = std::function<std::unique_ptr<CFrontEndPanel>(CFrontEnd&)>;
    static void SetPanelMaker(int32_t index, PanelMaker maker);

    // The front end's track, started by Enter.
    static constexpr const char* MUSIC_FILE = "music\\legionsoftarn.mp3";
    // What the tooltip says at the mouse. Behind the game set-up, while the
    // camera rests: the province's name, with a line in yellow for each
    // human player whose country owns it; nothing over an element (the
    // element's tooltip has a window of its own) or elsewhere. It stands 64
    // pixels below the mouse, or above it in the lowest fifth of the
    // screen.
    CTooltipText BuildMapTooltip(const CPoint& mouse, CWidget* widget) override;
    // The tooltip of an element (see above); texts untrimmed.
    CTooltipText GetTooltip(const CWidget& element) const;
    // "FOR_PLAYER" and the player modifier's description, a blank line,
    // "FOR_AI" and the computer's; a part whose description is empty is
    // left out. The header alone.
    virtual CTooltipText GetDifficultyTooltip(const CModifier* player, const CModifier* computer) const;
    // The tooltip placed at the element's point y on a screen of the height:
    // y + 64, or y with the flag cleared below 0.8 of the height.
    static void AnchorTooltip(CTooltipText& tooltip, const CPoint& at, int32_t screenHeight);
    // The front end's tooltip window of the elements; null outside
    // Enter ... Leave.
    CTextBox* GetElementTooltipWindow() const { return m_elementTooltip; }

    // --- Panels ---
    // Hides the current panel, then prepares and shows panel i; an empty
    // slot is logged and the current panel stays.
    void ShowPanel(int32_t index);
    // The panel's preparation for a new visit.
    void RunPanelSlot(int32_t index);
    int32_t GetCurrentPanel() const { return m_current; }
    CFrontEndPanel* GetPanel(int32_t index) const;
    CFixedWindow* GetMainWindow() const { return m_mainWindow; }
    void HideMainWindow();
    // The main window shown with its panels' windows hidden (the next panel
    // shows its own), the camera's scroll locked, the menu view.
    void RestoreMenuView();
    // The map camera looks at the province.
    void CentreOnProvince(const CProvince& province);
    // A left click at the screen point: the province there, when it has an
    // owner, goes to the current panel. Answers whether one did.
    bool ClickMap(const CPoint& point);

    // --- Launch and quit ---
    void SetLaunchInfo(const CGameLaunchRecord& launch) { m_launch = launch; }
    const CGameLaunchRecord& GetLaunchInfo() const { return m_launch; }
    void RequestLaunch() { m_launchRequested = true; }
    void RequestNudgeEditor() { m_nudgeRequested = true; }
    // What builds the map-object placement editor that the main menu's
    // editor button installs in place of a game; the program installs it.
    // Without one the button stays hidden. Null takes it away.
    using EditorMaker = std::function<std::unique_ptr<CIdler>(CTarnApplication&)>;
    static void SetEditorMaker(EditorMaker maker);
    static bool HasEditorMaker();
    void RequestStart() { m_startRequested = true; }
    bool IsStartRequested() const { return m_startRequested; }
    bool IsLaunchRequested() const { return m_launchRequested; }
    // Once per frame: a requested launch, else the current panel's update.
    void LaunchGame();
    // The main menu's buttons disabled, and the program asked to end.
    void Quit();
    bool IsQuitRequested() const { return m_quitRequested; }

    // The launch's lines on the game channel: the kind of game, for a game
    // of several machines whether this one hosts it, the start date and the
    // player's country.
    static std::string LaunchText(bool multiplayer, bool host, const std::string& date, const std::string& country);

    CMapCamera& GetMapCamera() { return m_camera; }
    CTarnApplication& GetApplication() const { return m_application; }

protected:
    // The screen a launch installs; the tests put one of their own.
    virtual std::unique_ptr<CInGameIdler> CreateGameScreen();
    // What makes the screen the running game returns to; it outlives this
    // front end, so it holds nothing of it.
    virtual CInGameIdler::FrontEndFactory CreateReturnFactory();

private:
    void BuildPanels();
    // The call on the game set-up, when there is one.
    void ToGameSetup(const std::function<void(CFrontEndPanel&)>& call) const;
    // The working set and the video memory on the memory log.
    void LogMemory(const char* ramText, const char* videoText) const;
    // The frame's element tooltip in the front end's own window.
    void UpdateElementTooltip(double now);
    void ServeRefreshRequests();
    void HandleMapInput(CFixedRecordList& events);
    void Draw();
    // The music and the sounds pause while the device cannot draw.
    void FollowDevice();
    CMapObjects* GetMapObjects() const;

    CTarnApplication& m_application;
    CMapCamera m_camera;
    CGameLaunchRecord m_launch;
    CFixedWindow* m_mainWindow = nullptr;
    std::unique_ptr<CMemberCallback> m_quitCallback;
    std::array<std::unique_ptr<CFrontEndPanel>, PANEL_COUNT> m_panels;
    int32_t m_current = PANEL_MAIN_MENU;
    bool m_entered = false;
    bool m_startRequested = false;
    bool m_launchRequested = false;
    bool m_nudgeRequested = false;
    // The editor is installed: the front end's frames until the switch do
    // nothing more.
    bool m_editorInstalled = false;
    bool m_quitRequested = false;
    bool m_firstFrameDone = false;
    // Whether a frame has been presented; the first is logged.
    bool m_presented = false;
    double m_lastFrameTime = 0.0;
    // The music and the sounds run (FollowDevice).
    bool m_musicRunning = false;
    // The camera's eye at the last frame: the map tooltip waits while it
    // moves.
    CVector3 m_tooltipEye;
    bool m_cameraStill = false;
    // The element tooltip's window, the element it was built for, when the
    // mouse came to rest, and what it shows.
    CTextBox* m_elementTooltip = nullptr;
    const CWidget* m_tooltipElement = nullptr;
    CPoint m_elementMouse{-1, -1};
    double m_elementRestStart = 0.0;
    CTooltipText m_elementTip;
    std::string m_elementText;
};
