// The in-game screen: the screen of a running game. It is the game state's
// screen while it runs (IGameIdler), the world's (IGameScreen: the redraw
// requests) and the session's (CSessionScreen: the pause commands), and it
// keeps the popups and event windows open with the record of the events
// whose windows are open and the scope each fired in.
//
// Entering it (Enter) prepares the game for play (CGameState::EnterGame:
// the same routine a game without a screen enters through), points the map
// camera at the player's capital, builds the heads-up display from the
// interface files ("main": the top bar, the toolpane and the minimap with
// its map-mode buttons; "menu") and binds its buttons, and asks for a whole
// redraw. The game starts paused. A window of the display that the
// interface files lack is logged once and its binding skipped. A click on a
// province opens its panel beside the toolpane (ingameidlerpanels.cpp). The
// windows that later screens bring (the in-game lobby) are not made yet:
// Enter logs once that it passes over each. Enter makes the peace
// negotiation hidden and the bar of diplomatic messages
// ("diplomessageicons_window"); the proposals other countries send wait
// there as icons until the player opens them. The developer console comes from the maker the
// program installs (SetConsoleMaker); "\xA7" (or the key left of "1" on
// keyboards without it) shows and hides it, Up and Down walk its history
// while it is shown.
//
// Every frame (Update): the session's commands, the popups, the redraw
// requests, the events to the interface, the game clock (unless paused) and
// the computer players' jobs, the pause display, the map's keys (pause,
// speed, capital, control groups) and mouse (selection, orders, wheel), the
// camera, the top bar, then the frame (DrawFrame: the map, a dragged
// selection box, the interface and the notices). The proposals other
// countries sent the player are shown right after the popups
// (ShowProposals).
//
// In a game of several machines the speed and the pause are commands every
// machine executes in the same order ("increase_game_speed",
// "decrease_game_speed": the host's only; "pausegame" in the name its
// sender's machine plays under).
//
// Thread use: the main thread only.
#pragma once

#include "engine/graphics/devicelistener.h"
#include "engine/gui/callback.h"
#include "engine/gui/checkbox.h"
#include "engine/gui/dialoginterface.h"
#include "engine/gui/popupdialog.h"
#include "engine/gui/tooltiptext.h"
#include "engine/platform/clock.h"
#include "engine/script/date.h"
#include "engine/script/id.h"
#include "engine/session/gameinfo.h"
#include "engine/session/sessiongame.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/interface/ingame/ambientsounds.h"
#include "game/interface/ingame/chat.h"
#include "game/interface/ingame/gamesettingsmenu.h"
#include "game/interface/domestic/domesticviewowner.h"
#include "game/interface/ingame/ingameconsole.h"
#include "game/interface/ingame/ingamelobby.h"
#include "game/interface/ingame/ingametutorial.h"
#include "game/interface/diplomacy/diplomacyscreen.h"
#include "game/interface/idler.h"
#include "game/interface/ingame/messagelog.h"
#include "game/interface/ingame/messagesettings.h"
#include "game/interface/messages/alertmanager.h"
#include "game/interface/messages/messagesettingwindow.h"
#include "game/interface/ingame/notices.h"
#include "game/interface/outliner/outlinerentries.h"
#include "game/interface/ingame/savegame.h"
#include "game/interface/ledger/ledgerscreen.h"
#include "game/map/gamelink.h"
#include "game/render/mapcamera.h"
#include "game/script/scope.h"
#include "game/state/gameidler.h"

#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CCharacter;
class CCityViewWindow;
class CColonizedProvinceView;
class CCountry;
class CDomesticView;
class CWorldOrderPoster;
class CGoToBox;
class CInGameSelection;
class CLedgerWindow;
class CLineStrip;
class CLobbyGameReporter;
class CListBox;
class CMapItem;
class CMapSelection;
class CMapSelectionControl;
class CUnitPanel;
class CWidget;
class CArmyBuildView;
class CBuildView;
class CBuildingBuildView;
class CNavyBuildView;
class CFixedWindow;
class CGraphicalObject;
class CMapObjects;
class CMinimap;
class COutliner;
class CDiploMessageHandler;
class CPeaceView;
class CPlayerLostWindow;
class CProvince;
class CProvinceView;
class CTarnApplication;
class CUncolonizedProvinceView;
class CSiegeView;
class CTextBox;

// What a game was launched with: the player's name, the game of the session
// he hosts or joins, and whether he hosts it.
struct CGameLaunchRecord
{
    std::string name;
    CGameInfo gameInfo;
    bool host = false;
    // What the lobby gave a player who joins a lobby game, for its host.
    std::string admissionToken;
};

// What the map cursor is chosen from: the drag, the selection and what lies
// under the mouse. Kinds: 0 army, 1 navy, 2 province, 3 to 5 other map
// items; -1 nothing.
struct SMapCursorSituation
{
    bool dragging = false;
    bool pressPending = false;
    int32_t selectionCount = 0;
    int32_t selectedKind = -1;
    // The selection's selected flag on its only province.
    bool selectedFlag = false;
    bool widgetUnderMouse = false;
    int32_t pickedKind = -1;
    // A picked army or navy.
    bool pickedUnitIsPlayers = false;
    bool atWarWithPickedOwner = false;
    // A picked province.
    bool provinceIsLand = true;
    bool provinceHasOwnedPort = false;
    bool playerOwnsProvince = false;
    bool atWarWithProvinceOwner = false;
    // The selected unit's own entry test, the player country's entry test.
    bool selectionMayEnter = false;
    bool playerMayEnter = false;
    bool enemyNavyInProvince = false;
    // The selected army stands at sea, aboard ships.
    bool armyAtSea = false;
    // A navy of the player in the province can carry the selected army.
    bool ownNavyCanCarry = false;
    // Alliance, military access, truce or union with the province's owner.
    bool friendlyWithOwner = false;
    bool provinceOwnerValid = false;
};

class CInGameIdler : public CIdler,
                     public IGameIdler,
                     public IGameScreen,
                     public CSessionScreen,
                     public CPopupOwner,
                     public IMapCameraOwner,
                     public CDeviceListener,
                     public ISaveGameScreen,
                     public IChatScreen,
                     public IProposalScreen,
                     public IDiplomacyScreen,
                     public IOutlinerScreen,
                     public IAlertScreen,
                     public ILedgerScreen,
                     public CDomesticViewOwner
{
public:
    // The pause keeps another player from lifting it this long, in seconds.
    static constexpr int32_t PAUSE_PROTECTION_SECONDS = 30;
    // The map mode indices (GetMapMode); 3 is never used.
    enum EMapMode : int32_t
    {
        MAP_MODE_TERRAIN = 0,
        MAP_MODE_POLITICAL = 1,
        MAP_MODE_RELIGION = 2,
        MAP_MODE_TRADE = 4,
        MAP_MODE_DIPLOMACY = 5,
        MAP_MODE_REGION = 6,
    };
    // The refresh Enter asks for: every province's political, visibility
    // and winter state.
    static constexpr uint32_t ENTER_REFRESH = 0x1B;

    // A screen on a session alone (no application: no map, no main loop);
    // the session may be null (no commands go out). The screen's clock
    // comes from the GUI manager and runs from here on.
    CInGameIdler(CGraphics& graphics, CGuiManager& gui, CSession* session);
    // The screen of a game the front end launched on the application: its
    // session, its map objects, its main loop.
    CInGameIdler(CGraphics& graphics, CGuiManager& gui, CTarnApplication& application, bool multiplayer,
                 const CGameLaunchRecord& launch);
    ~CInGameIdler() override;

    // The game state's screen from here until Leave.
    void Enter() override;
    // Closes every window and dialog of the screen.
    void Leave() override;
    // The frame's steps (see above).
    void Update() override;

    // IGameIdler.
    CSession* GetSession() override;
    void AddInfoPopup(const std::string& dialogType, const std::string& title,
                      const std::string& description) override;
    bool IsEventOpen(const CEvent& event) const override { return FindOpenEvent(event) != nullptr; }
    // Builds the event window (CEventWindow), which records the event as
    // open, and adds it to the dialogs.
    void ShowEvent(const CEvent& event, const CScope& scope) override;

    // IGameScreen: the requests join the pending ones (RequestUpdate).
    using CIdler::RequestUpdate;
    void RequestUpdate(int32_t flags) override { CIdler::RequestUpdate(static_cast<uint32_t>(flags), 0); }
    void RequestProvinceUpdate(int32_t flags, int32_t provinceId) override
    {
        CIdler::RequestUpdate(static_cast<uint32_t>(flags), provinceId);
    }
    // Between Enter and Leave.
    bool IsEnteredScreen() const { return m_entered; }
    // The unit leaves the selection and the unit panel.
    void OnUnitLeavesOwner(const CUnit& unit) override;
    void AddUnitToPanel(CUnit& unit) override;
    void RemoveUnitFromPanel(const CUnit& unit) override;

    // CSessionScreen: the pause command's toggle, answering whether the
    // pause changed; a pause-only command gives way while the game is
    // paused.
    bool TogglePause(bool forced, const std::string& playerName) override;
    bool IsHardPaused() const override { return m_paused; }
    // Sets the autosave-due flag; clearing it also ends the "AUTOSAVING"
    // notice.
    void SetAutosaveRequest(bool request) override;

    // CPopupOwner.
    CGuiManager& GetDialogManager() override { return GetGui(); }
    void* GetDialogOwner() override { return this; }

    // IMapCameraOwner: the map's size and heights, once the map objects
    // have a world.
    const IMapGround* GetMapGround() const override;

    // CDeviceListener: playing music is paused while the device is lost and
    // resumed after its reset; music that did not play stays as it was.
    void OnLostDevice() override;
    void OnResetDevice() override;

    // The open event windows: the event and the scope of each.
    void AddOpenEvent(const CEvent& event, const CScope& scope);
    // Takes out the first record of the event.
    void RemoveOpenEvent(const CEvent& event);
    // The scope of the event's open window; null when none is open.
    const CScope* FindOpenEvent(const CEvent& event) const;

    // The window the screen's windows are built under; null: the
    // interface's root.
    CGraphicalObject* GetMainWindow() const { return nullptr; }
    // The display's root window ("main"); null before Enter or without the
    // template.
    CFixedWindow* GetHudWindow() const { return m_mainWindow; }
    CFixedWindow* GetMenuWindow() const { return m_menuWindow; }
    CMinimap* GetMinimap() const { return m_minimap; }
    // The screen's seconds since it was made.
    const CClock& GetClock() const { return *m_clock; }
    CMapCamera& GetMapCamera() { return m_camera; }
    // The application's map objects; null without an application or a map.
    CMapObjects* GetMapObjects() const;

    // Hides the open view and opens the dynastic view on the character
    // (an empty slot is logged once).
    void OpenDynasticView(const CCharacter& character) override;
    // The dynastic view on the character, when he is a real one.
    void ShowCharacter(const CCharacter& character);

    // --- The idler's operations ---
    bool IsPaused() const override { return m_paused; }
    // Paused, the camera still since the last frame, and no lobby waiting
    // for players (it talks to the other machines every frame).
    bool IsAtRest() const override;
    bool IsForcedPause() const { return m_forcedPause; }
    int32_t GetMapMode() const override { return m_mapMode; }
    void RequestQuit() override { m_quitRequest = true; }
    void RequestReturnToFrontEnd() override { m_returnRequest = true; }
    bool IsQuitRequested() const { return m_quitRequest; }
    bool IsReturnRequested() const { return m_returnRequest; }
    // What a return request installs: the front end, made by whoever
    // launched the game (the screen cannot build it itself). Without one a
    // return request is kept and does nothing.
    using FrontEndFactory = std::function<std::unique_ptr<CApplicationIdler>()>;
    void SetFrontEndFactory(FrontEndFactory factory) { m_frontEndFactory = std::move(factory); }
    // What the screen tells the lobby of a game set up through it
    // (lobbyreport.h): the front end installs it at the launch.
    void SetLobbyReporter(std::unique_ptr<CLobbyGameReporter> reporter);
    // The menu's "menu_quit_button" and "menu_resign_button": the leave
    // dialog ("QUIT", "RESIGN") with the player's shield on both sides.
    void OpenQuitDialog();
    void OpenResignDialog();
    // The start of a game of several machines ("startgame"): the window
    // that tells of lost machines, from now until the screen leaves.
    void StartGame() override;
    void OpenPlayerLostDialog();
    // Null before the game of several machines started.
    CPlayerLostWindow* GetPlayerLostWindow() const { return m_playerLostWindow.get(); }
    // The host is gone: the game stands still (paused, forced), the pause
    // display starting its blink anew.
    void StandStill();
    // The province of the index (1 to the last), else nothing.
    void GoToProvinceByIndex(int32_t index) override;
    // The province whose name equals the name, letter case aside.
    void GoToProvinceByName(const std::string& name) override;
    // The named commands of a lesson (the command, its argument, a second
    // argument that only "province" with "tab" reads, and a number).
    void HandleCommand(const std::string& command, const std::string& argument, const std::string& second,
                       int32_t index) override;
    // The map camera looks at the province's position.
    void CenterMapOn(const CProvince& province);
    void GoToCapital();
    // The world's way to look at a province (a message's answer); an id
    // that names no province does nothing.
    void CenterOnProvince(int32_t provinceId) override;
    // A message's answer goes to the unit: a unit the player may select now
    // becomes the selection alone and the map looks at its province.
    bool GoToUnit(CUnit& unit) override;
    // A message's answer selects its place alone (unless it is selected)
    // and looks at it; an id of no province does nothing.
    void SelectPlace(int32_t provinceId) override;
    // A message's answer opens its object's view: a character's dynastic
    // view, a unit alone in the selection; other objects do nothing.
    void OpenObjectView(CIdHolder* object) override;

    // --- Speed and pause ---
    // The speed buttons and keys: the host posts the command (in a game of
    // one machine the player is its host); a machine that joined does
    // nothing.
    void IncreaseSpeed();
    void DecreaseSpeed();
    // The pause button and keys: in a game of several machines a pause
    // command in the local player's name; otherwise the pause flips.
    void RequestPauseToggle();
    int32_t GetPauseCountdown() const { return m_pauseCountdown; }
    const std::string& GetPausePlayerName() const { return m_pausePlayerName; }

    // --- The top bar ---
    // Writes the player country's figures into the top bar.
    void UpdateTopBar();
    // The stability as the top bar shows it: the whole number, with "+"
    // before 0 and above.
    static std::string StabilityText(CFixedPoint stability);
    // The frame of the speed strip: 1 while paused, else the speed + 2.
    static int32_t SpeedStripFrame(bool paused, int32_t speed);

    // --- The selection (ingameidlerselection.cpp) ---
    // The mouse on the map, for each event of the frame not taken by a
    // window: a left press starts a click or a box, its release selects, a
    // right release orders the selection to the province under the mouse
    // (queued with Shift); the wheel button marks the camera for a new view.
    void HandleMapInput();
    // Selects the player's units inside the box from the press to the
    // point: armies in land provinces first, navies only without them.
    void BoxSelect(float x, float y);
    // "mergebutton": the selected units are merged (merge_units).
    void MergeSelectedUnits();
    // The selected units fill up (reinforce), with the navy's or the
    // army's sound.
    void ReinforceSelectedUnits();
    // The key of a control group (0 to 9). With Control held the selected
    // units become the group (nothing without a selection); the group just
    // called up again centres the map on its first unit; any other group
    // replaces the selection with those of its units that still exist.
    void UseControlGroup(int32_t index, bool control);
    // The ids of the group's units, in the order they were selected.
    const std::vector<CId>& GetControlGroup(int32_t index) const;
    // The first group (0 to 9) that holds the unit; -1 for none.
    int32_t GetControlGroup(const CUnit& unit) const override;
    // While a box is dragged, its outline on the map (in the open scene):
    // the corners of the box from the press to the mouse, taken onto the
    // map and seen through the camera, as a white line 2 pixels wide.
    void DrawSelectionBox(const CPoint& mouse);
    // The line of the box; null until a box was first drawn.
    const CLineStrip* GetMapLine() const { return m_mapLine.get(); }
    void ClearSelection() override;
    int32_t GetSelectionCount() const override;
    bool SelectionHasArmy() const override;
    CMapSelection& GetSelection();
    CMapSelectionControl& GetSelectionControl();
    CUnitPanel& GetUnitPanel();
    // What the map cursor is chosen from now: the selection and what lies
    // under the mouse at the point.
    SMapCursorSituation DescribeMapCursor(const CPoint& mouse);

    // --- The map cursor ---
    // The cursor index (0 normal, 3 dragging a box, 4 selected, 5 no move,
    // 6 friendly move, 7 attack, 8 embark, 9 into an unowned province) for
    // the situation; `highlight` tells whether the selected province is
    // highlighted.
    static int32_t ChooseMapCursor(const SMapCursorSituation& situation, bool& highlight);

    // --- Map modes ---
    void SetMapModeTerrain();
    void SetMapModePolitical();
    void SetMapModeReligion();
    void SetMapModeTrade();
    void SetMapModeDiplomacy();
    void SetMapModeRegion();
    // The named map-mode button shows as the selected one, the others as
    // normal.
    void SelectMapModeButton(const std::string& name);

    // --- Frame and refresh ---
    // The pending redraw requests, served once: the map recoloured in the
    // current mode (0x100), the provinces refreshed (0x1F); then none is
    // pending.
    void ServeRefreshRequests();
    // The frame: the map objects follow the camera; when the device can
    // draw, the scene (DrawScene) is drawn and presented.
    void DrawFrame();
    // Inside a begun scene: cleared, the map, the screen's objects, and
    // (while the map rendering flags hold 0x800) the draw list and the
    // interface.
    void DrawScene();

    // --- The toolpane ---
    // Folds the toolpane in or out, once per frame.
    void ToggleToolpane();
    bool IsToolpaneExpanded() const { return m_toolpaneExpanded; }

    // --- The menu ---
    // Shows the menu window, or hides it when shown.
    void OpenMenu();
    // Hides the menu and the settings menu; when a page of the menu or the
    // settings menu was open, the menu's main panel opens again.
    void CloseMenu();
    // Hides the menu whole, whichever page or settings menu it showed: a
    // view opening takes the screen's middle.
    void CloseMenuUnderView();

    // --- The settings menu ---
    // What Enter makes the settings menu with (the front end gives it);
    // without one the screen has none.
    void SetSettingsMenuFactory(GameSettingsMenuFactory factory) { m_settingsMenuFactory = std::move(factory); }
    // Null before Enter, after Leave and without a factory.
    IGameSettingsMenu* GetSettingsMenu() const { return m_settingsMenu.get(); }

    // --- The developer console ---
    // What every screen entered from then on builds its console with (the
    // program installs it); without one a screen has none.
    static void SetConsoleMaker(InGameConsoleMaker maker);
    // Null before Enter, after Leave and without a maker.
    IInGameConsole* GetConsole() const { return m_console.get(); }
    // The console's keys of one key event (see the top of this file):
    // answers whether the event was the console's.
    bool HandleConsoleKey(const CInputEvent& key);
    // --- The in-game lobby ---
    // What every screen entered in a game of several machines builds its
    // lobby with (the program installs it); without one the game runs at
    // once.
    static void SetInGameLobbyMaker(InGameLobbyMaker maker);
    // Null before Enter, after Leave, in a game of one machine and without
    // a maker.
    IInGameLobby* GetInGameLobby() const { return m_inGameLobby.get(); }
    // While the lobby is open the screen's own chat neither hears nor sends
    // lines (the lobby carries them) and the toolpane, with the chat window
    // in it, is hidden; both come back once the host starts.
    bool IsInGameLobbyOpen() const { return m_inGameLobby != nullptr && !m_inGameLobby->IsClosed(); }
    // The game's session from now on, the screen's to own (the lobby's
    // session on its own port); the one before goes.
    void SetGameSession(std::unique_ptr<CSession> session);
    // The record the front end launched the game with.
    CGameLaunchRecord& GetLaunchRecord() { return m_launch; }
    // Null for a screen on a session alone.
    CTarnApplication* GetApplication() const { return m_application; }
    // --- The tutorial ---
    // What every screen builds its tutorial runner with (the program
    // installs it); without one no lesson runs.
    static void SetTutorialMaker(InGameTutorialMaker maker);
    // Deletes the runner; with `on` builds a new one started on lesson
    // number - 1 (the first for 0 or less).
    void SetTutorial(bool on, int32_t number);
    bool HasTutorial() const { return m_tutorial != nullptr; }
    bool IsTutorialRunning() const override { return HasTutorial(); }
    IInGameTutorial* GetTutorial() const { return m_tutorial.get(); }
    // The frame's step: a runner made while the game state plays a lesson,
    // updated, and once its lesson is over deleted and the game left for
    // the front end.
    void UpdateTutorial();
    // The pause key and button: the pause switches unless a page of the
    // lesson holds the game.
    void OnPlayerPause();
    // The "exclusive" command: while set, the player's keys, screen edge
    // and wheel leave the map camera where the lesson put it.
    void SetExclusive(bool exclusive);
    bool IsExclusive() const { return m_exclusive; }

    // "menu_options_button": the settings menu, the menu's pages hidden
    // (the menu window stays, so that closing returns to its main panel).
    void OpenSettingsMenu();

    // --- Saves (ingameidlersave.cpp) ---
    // The menu on its save page: the saves of the folder, oldest first, and
    // the default name in "game_name".
    void OpenSaveDialog();
    // A save's row: its label into "game_name", the other rows unchecked.
    void OnSaveGameSelected(CWidget* clicked);
    // "save": the name of "game_name" (SaveUnderName).
    void OnSaveButton();
    // Trimmed, with ".tarn" added: empty does nothing; a name that is no
    // file name of the saves folder is refused and shown; an existing file
    // asks first (CConfirmSaveDialog); else it is written.
    void SaveUnderName(const std::string& typed);
    // Writes the game to the path; a failure is logged and shown. Ends on
    // the menu's main panel.
    void WriteSaveFile(const std::string& path) override;
    std::string GetSavesFolder() const override;
    // The month's autosave decision (ScheduleAutosave), then the income
    // texts over the player's provinces (FloatIncomeTexts).
    void OnNewMonth() override;
    // Due in a game of one machine, the host's "doautosave" in a game of
    // several; never in a tutorial.
    void ScheduleAutosave();
    // The frame's autosave step: the notice first, the writing (host only)
    // one frame later, after the old autosave's backup.
    void RunAutosave();
    // The frame's look at the save page: a default name the player left as
    // it was follows the game's date (a day already under way when the menu
    // stopped the clock, or a game of several machines that runs on), so
    // that the name shown is the day the save holds.
    void KeepOfferedSaveName();
    // The player's country and today's date, as a save's name.
    std::string MakeOfferedSaveName() const;
    // The frame's word to the lobby: the keep-alive when due; from the
    // host, the start once and the result once the calendar ended.
    void ReportToLobby(double now);
    // The frame's step of the in-game lobby; hidden once closed.
    void UpdateInGameLobby();
    // Shows or hides the toolpane's windows.
    void ShowToolpane(bool shown);
    bool IsAutosavePending() const { return m_autosaveDue; }
    bool IsAutosaveNoticeShown() const { return m_autosaveNotice; }
    // The saves and autosaves attempted, and the failures shown.
    int32_t GetSavesWritten() const { return m_savesWritten; }
    int32_t GetSaveFailures() const { return m_saveFailures; }

    // --- Chat (ingameidlerchat.cpp) ---
    // Null before Enter and after Leave.
    CInGameChat* GetChat() const { return m_chat.get(); }
    CSession* GetChatSession() override;
    std::vector<SChatPlayer> GetChatPlayers() override;
    std::string GetLocalPlayerName() const override;
    int32_t GetLocalCountryIndex() const override;
    std::string GetLocalCountryName() const override;
    bool IsAlliedTo(int32_t countryIndex) const override;
    bool IsAtWarWith(int32_t countryIndex) const override;
    void PostChatGameMessage(const std::string& text) override;
    double GetChatTime() const override;
    void ReportMissingChatElement(const std::string& what) override;

    // --- The message log (ingameidlermessages.cpp) ---
    // The message's rows at the end of the log (none before the display
    // exists).
    void AddMessageLogEntry(const CMessage& message);
    // The game's long date, a space and the type's log text ("<type>_LOG")
    // with the message's variables.
    static std::string GetLogText(const CMessage& message);
    // Every message posted since the last frame, each as its type says
    // (ShowPostedMessage).
    void ShowPostedMessage(const CMessage& message);
    void ShowPostedMessages();
    // While the screen runs (answering set), an answered character message
    // opens the family view of the character it is about; otherwise no
    // character message answers.
    void AnswerCharacterMessages(bool answering);
    // A type with the popup or pause-popup flag opens a message popup
    // (ShowMessagePopup); a pause-popup type also pauses a game of one
    // machine that runs ("pausegame", forced and pause-only), a game of
    // several is never paused by a message; a type with the map flag
    // floats its "_MAP" text over the message's place (none without a
    // place); a type with the log flag gets its row; every message writes
    // its log text to the game channel, whatever its flags.
    // The popup of the message, cascaded, in the popup list; none before
    // the display exists, and none (reported once) without the popup's
    // window type.
    void ShowMessagePopup(const CMessage& message, const CMessageType& type);
    // The text floating over the province (type "MessageMapText"); nothing
    // for no province.
    void AddMessageMapText(int32_t provinceId, const std::string& text);
    // Null before Enter and after Leave.
    CMessageLog* GetMessageLog() const { return m_messageLog.get(); }
    // A right click on a log row: the settings window of its message's type
    // at the mouse (OpenMessageSettingWindowAt). An element that no row
    // owns does nothing.
    void OnMessageLogRightClick(CWidget* element);

    // --- Message settings (ingameidlermessagesettings.cpp) ---
    // The menu's "menu_message_button": the page "menu_message_settings"
    // with a row for every message type, in the message handler's order.
    void OpenMessageSettingsMenu();
    // A row's "message" button: the settings window of its type at the
    // row, replacing one opened so before.
    void OpenMessageTypeSettings(CWidget* element);
    // The "ok_button" and "cancel_button" of the window the page opened:
    // it goes to the popups (which delete it once closed) and the custom
    // file is written.
    void OnMessageSettingsOk();
    // The page's "close": a window the page opened goes as on OK, the
    // custom file is written, and the menu returns to its main panel.
    void CloseMessageSettings();
    // The page's "reset": the custom file deleted (when there is one) and
    // the restart notice shown; the running game keeps its flags.
    void ResetMessageSettings();
    // The page's rows show their types' flags anew while the page is shown.
    void RefreshMessageSettings() override;
    // The settings window of the type with its top left corner 150 pixels
    // above the mouse, moved in where it would pass the screen's right or
    // bottom edge, among the popups; null without the template.
    CMessageSettingWindow* OpenMessageSettingWindowAt(CMessageType& type, const CPoint& mouse);
    // The tooltip of a row's log, popup or map switch: whether the type
    // uses that way ("MESSAGE_IS_LOG" ... with "TRUTH"); empty for any other
    // element.
    CTooltipText BuildMessageSettingTooltip(const CWidget& element) const;
    // The page's list; null without it.
    CListBox* GetMessageSettingsList() const;
    // The window the page opened; null when none is open.
    CMessageSettingWindow* GetMessageTypeSettingWindow() const { return m_messageSettingWindow.get(); }
    // --- Pictures (ingameidlerpictures.cpp) ---
    // F11 and F12: a request that the frame's step serves.
    void RequestScreenshot();
    void RequestMapLook();
    // The frame's steps: the numbered file of a pending request, unless the
    // series' 10-call cooldown runs (screenshots.h).
    void TakeScreenshot();
    void SaveMapLook();
    // Whether the notice of a screenshot or a map look is on the screen:
    // from the frame that took it for 15 drawn frames.
    bool IsScreenshotNoticeSet() const { return m_screenshotTaken || m_notices.GetScreenshotFrames() > 0; }
    bool IsMapSavedNoticeSet() const { return m_mapSaved || m_notices.GetMapFrames() > 0; }
    // Inside the open scene: "AUTOSAVING", "SCREENSHOT_TAKEN" and
    // "MAP_SAVED" as CScreenNotices says, each in the loading screen's font.
    void DrawNotices();
    const CScreenNotices& GetNotices() const { return m_notices; }

    // The map's background sounds; null before Enter and after Leave.
    CAmbientSounds* GetAmbientSounds() const { return m_ambientSounds.get(); }
    // The frame's background sounds around the camera (while the master
    // volume is not negative).
    void UpdateAmbientSounds();

    // The day's fog of war (ingameidlermaptasks.cpp).
    void OnNewDay() override;
    // Hides every province the player cannot see (maptasks.h), shows the
    // others; each change asks for a visibility redraw of its province.
    void UpdateProvinceVisibility();
    // The month's income of each of the player's provinces rises over it
    // ("ProvinceTaxText", maptasks.h); answers how many texts were made.
    int32_t FloatIncomeTexts();
    // IGameScreen: the text rises over the province as the income texts do.
    void FloatProvinceText(int32_t provinceId, const std::string& text) override;

    // --- The minimap ---
    // The map points (x, z) of the viewport's corners (one pixel inside),
    // the minimap's outline; empty before Enter or where a corner misses
    // the map's plane.
    std::vector<std::pair<float, float>> GetViewFootprint() const;

    // --- The go-to box ---
    // Opens the box, or hides it when shown.
    void ToggleGoToBox();
    // Null before Enter.
    CGoToBox* GetGoToBox() const { return m_goToBox.get(); }

    // --- Tooltips ---
    // An element's tooltip (tooltipdispatch.cpp): by its source name (its
    // window's name, or the id of what it shows) and its type name, the
    // window that owns it answers or a builder explains its value, in a
    // fixed order where the first match decides even when empty; the
    // element's own (GetElementTooltip, trimmed) when none matches. Placed
    // at the element, but for a chat player's shield.
    CTooltipText GetTooltip(CWidget& element);
    // The tooltip of an element that no window explains: the top bar's
    // buttons, icons, figures and date, the toolpane, the shown views', the
    // difficulty, trade goods, omens and religion, the declare-war options;
    // empty for any other. Header and body untrimmed.
    CTooltipText GetElementTooltip(const CWidget& element) const;
    // The effects of the option "event_option" of an open event window, its
    // scope's draws started again so that every call tells the same.
    CTooltipText GetEventOptionTooltip(const std::string& sourceName);
    // Places an event option's tooltip beside its event window, level with
    // the option: below it the box would hide the next options. False when
    // no open event window holds the element.
    bool PlaceBesideEventWindow(CTooltipText& tooltip, const CWidget& option) const;
    // Whether the ledger explains the element (by its type, or its flags).
    static bool IsLedgerElement(const std::string& typeName, const std::string& sourceName);
    CTooltipText GetLedgerElementTooltip(const CWidget& element) const;
    // Moves the tooltip's place to the element on the screen: 64 pixels
    // below it, or its lower edge there when the element lies in the
    // screen's lowest fifth.
    void AnchorTooltip(CTooltipText& tooltip, const CWidget& widget) const;
    // Line feeds, tabs and spaces removed from both ends.
    static std::string TrimTooltip(const std::string& text);
    // What the tooltip window says under the mouse: the widget's tooltip,
    // else the map's (nothing while the camera moves; the map object under
    // the mouse; "PTI" with "PTI_DESC" over map without a province;
    // "TERRA_INCOGNITA" off the map), beside the minimap.
    CTooltipText BuildMapTooltip(const CPoint& mouse, CWidget* widget) override;
    // Places the map's tooltip left of the minimap's buttons, its lower
    // edge level with theirs.
    void PlaceBesideMinimap(CTooltipText& tooltip) const;
    // The tooltip of a player's shield in the chat window; empty while the
    // chat has no player entries.
    CTooltipText BuildChatShieldTooltip(CWidget& widget);

    // --- Incoming proposals ---
    // The frame's step: each action of the local player's country's inbox
    // shows itself (CDiplomaticAction::ShowProposal), then the inbox is
    // emptied.
    void ShowProposals();
    // IProposalScreen: the dialog of the proposal (MakeProposalDialog)
    // waits in the message bar (AddDiplomaticMessage).
    void OpenProposal(int32_t kind, const CDiplomaticAction& action, const CCountryTag& actor) override;
    // While the local player's entry is active: "diplomatic_message" (unless
    // it plays) and the dialog's icon in the bar; otherwise the dialog goes,
    // logged once.
    void AddDiplomaticMessage(std::unique_ptr<CPopupDialog> dialog, int32_t kind, const CCountryTag& sender);
    // Made by Enter, gone at Leave; null outside.
    CDiploMessageHandler* GetDiploMessageHandler() const { return m_diploMessages.get(); }
    CPeaceView* GetPeaceView() const { return m_peaceView.get(); }
    // Posts on the screen's session; without one the command is dropped.
    void PostCommand(std::unique_ptr<CCommand> command) override;

    // IDiplomacyScreen: the dialogs join the tracked popups; a refresh
    // asked for runs at the next frame.
    CPopupOwner& GetPopupOwner() override { return *this; }
    void AddOfferPopup(std::unique_ptr<CPopupDialog> dialog) override;
    void PostDiplomaticCommand(std::unique_ptr<CCommand> command) override;
    void RequestDiplomacyRefresh() override { m_diplomacyRefresh = true; }
    bool IsDiplomacyRefreshPending() const { return m_diplomacyRefresh; }
    // Clears the pending refresh; the shown diplomacy view runs its step.
    void RefreshDiplomacy() override;
    void ShowDiplomacyCharacter(const CCharacter& character) override { ShowCharacter(character); }
    // The selection window of the kind (characterselectionview.h).
    std::unique_ptr<ICharacterChooser> OpenCharacterChooser(ECharacterChooser kind, const CCountryTag& country,
                                                           const CId& leftOut,
                                                           CSelectCallbackBase<CCharacter>* opener) override;

    // --- Side panels ---
    // The window of the province panel shown at the side of the map; null
    // while none is shown.
    CFixedWindow* GetActiveSidePanel() const;
    // Re-places "diplomessageicons_window" by the toolpane and the panels.
    void PlaceDiplomaticMessageIcons();
    void CloseProvincePanels();

    // --- Province panels (ingameidlerpanels.cpp) ---
    // A province clicked on the map: the siege panel of the player's
    // province under siege; with the diplomacy view shown, the diplomatic
    // actions toward another country's province; else a shown build panel
    // that takes the province moves to it, or the province panel opens.
    void OnProvinceClicked(CProvince& province);
    // The siege panel a click on the player's besieged province opened;
    // null while none is open.
    CSiegeView* GetSiegePanel() const { return m_siegePanel.get(); }
    // Deletes the siege panel, if one is open.
    void CloseSiegePanel();
    // The panel of the province beside the toolpane: the uncolonised
    // panel for a province no one owns, else the owned one.
    void ShowProvincePanel(CProvince& province);
    void HideProvincePanels();
    // The uncolonised panel while it is shown, else the owned one; null
    // outside Enter and Leave.
    CProvinceView* GetProvincePanel() const;
    CColonizedProvinceView* GetColonizedPanel() const { return m_colonizedPanel.get(); }
    CUncolonizedProvinceView* GetUncolonizedPanel() const { return m_uncolonizedPanel.get(); }
    // --- Build panels (ingameidlerbuildpanels.cpp) ---
    // The toolpane's buttons: a shown panel hides; else the other two
    // hide and the panel opens on the province the province panel shows
    // (its own one without), the selection is cleared and the province
    // panels close.
    void ToggleArmyBuildView();
    void ToggleNavyBuildView();
    void ToggleBuildingsView();
    void HideBuildPanels();
    // The first shown panel that accepts the province moves to it.
    bool MoveBuildPanelTo(CProvince& province);
    // Null before Enter and after Leave.
    CArmyBuildView* GetArmyBuildView() const { return m_armyBuildView.get(); }
    CNavyBuildView* GetNavyBuildView() const { return m_navyBuildView.get(); }
    CBuildingBuildView* GetBuildingsView() const { return m_buildingsView.get(); }
    void CloseSidePanels() override;
    // The city view the panels open, in its window beside the panel.
    void SetCityViewProvince(CProvince* province);
    void CloseCityView();
    void ToggleCityView();
    bool IsCityViewShown() const;
    CCityViewWindow* GetCityViewWindow() const { return m_cityView.get(); }

    // --- Domestic views (ingameidlerviews.cpp) ---
    // Deletes the views, then makes them in index order (an index without
    // its view stays empty); the current index stays. Enter runs it.
    void BuildDomesticViews();
    // The view of the index opens, or closes when it is the one shown; any
    // other shown view closes first.
    void ShowDomesticView(int32_t index);
    // The view of the index opens, unless it is the current one and shown.
    void OpenDomesticView(int32_t index);
    // An item of the technologies (its category name "invention",
    // "land_tech", "naval_tech", "construction_tech", "civic_tech" or
    // "religious_tech") opens the technology view; the selection is cleared
    // whatever the name.
    void OpenTechnologyView(const std::string& category);
    // The diplomacy view on the owner of the first selected province that
    // has one; nothing without.
    void OpenDiplomaticActionsOnSelection();
    // The diplomacy view on the country.
    void OpenDiplomacyViewOn(const CCountryTag& country);
    // The diplomacy view toward the barbarians, with the first selected
    // province as its subject; nothing without a selected province.
    void OpenBarbarianDiplomacy();
    // The toolpane's shield of the barbarians, enabled while the player may
    // talk with a horde: the selected province is his, the barbarians hold
    // or besiege it, a horde holds it, and no envoy of his to them is still
    // on his way back.
    void UpdateBarbarianDiplomacyButton();
    static constexpr const char* BARBARIAN_DIPLOMACY_BUTTON = "icon_toolpane_barbarian_diplomaticaction";
    // The first selected map item that is a province; null for none.
    CProvince* GetFirstSelectedProvince();
    // Hides the shown view, or shows the current one again.
    void ToggleDomesticViews();
    // OnClose and Hide on every shown view, in index order.
    void HideDomesticViews();
    bool IsDomesticViewShown() const;
    int32_t GetCurrentViewIndex() const { return m_currentView; }
    // The view of the index; null for an empty slot or another index.
    CDomesticView* GetDomesticView(int32_t index) const;
    // CDomesticViewOwner.
    CIdler& GetViewIdler() override { return *this; }
    void RestoreChatPosition() override;
    void RequestViewReshow() override { m_viewReshow = true; }
    CDomesticView* FindDomesticView(int32_t index) const override { return GetDomesticView(index); }
    CProvincePanelScreen* GetProvincePanelScreen() override;
    IDiplomacyScreen* GetDiplomacyScreen() override { return this; }
    // The frame's step of the views: each shown view's Update, then the
    // re-show asked for.
    void UpdateDomesticViews();
    // The shown view's Show again at once.
    virtual void ReshowDomesticView();
    // The first tooltip with text of the shown views.
    CTooltipText GetDomesticViewTooltip(const CWidget& widget) const;
    // The dynastic view on the player's ruler.
    void OpenRulerView();
    // The peace negotiation hidden.
    void ClosePeaceView() override;
    // The peace negotiation of the character with the country: the shown
    // domestic views close first.
    void OpenPeaceView(const CCharacter* negotiator, const CCountryTag& other) override;
    // Adds the map item to the selection when it fits with what is
    // selected (the "units" and "province" commands).
    virtual void SelectUnit(CMapItem& item);

    // --- The ledger (ingameidlerledger.cpp) ---
    // The "ledger" command and the toolpane's button: an open ledger is
    // asked to close; else one opens on the page the last one closed on (0
    // at first), pausing a running game of one machine.
    void ToggleLedger();
    // ILedgerScreen: served at the next update, which deletes the ledger
    // and lets a game it paused run again.
    void RequestLedgerClose(int32_t page) override;
    // The open ledger builds its page anew.
    void RefreshLedger();
    // Null while none is open.
    CLedgerWindow* GetLedger() const { return m_ledger.get(); }
    int32_t GetLedgerPage() const { return m_ledgerPage; }
    CIdler& GetLedgerIdler() override { return *this; }
    CPopupOwner& GetLedgerPopupOwner() override { return *this; }
    void CentreLedgerOn(const CProvince& province) override { CenterMapOn(province); }
    void OpenLedgerProvince(CProvince& province) override;
    void CloseLedgerPopups() override;
    void PostLedgerCommand(std::unique_ptr<CCommand> command) override;

    // --- The alert row (ingameidleralerts.cpp) ---
    // Made by Enter, gone at Leave; null outside.
    CAlertManager* GetAlertManager() const { return m_alertManager.get(); }
    // IAlertScreen: the selection empties, then the view the alert of that
    // name asks for opens (an empty view slot is logged once).
    void OnAlertClicked(const std::string& name) override;

    // --- The outliner (ingameidleroutliner.cpp) ---
    // Made by Enter, gone at Leave; null outside.
    COutliner* GetOutliner() const { return m_outliner.get(); }
    // The top bar's "icon_topbar_outliner": closes the open outliner, else
    // opens it while a game runs.
    void ToggleOutliner();
    // "icon_topbar_outliner_configuration": the outliner's configuration.
    void ShowOutlinerConfiguration();
    // IOutlinerScreen.
    CGuiManager& GetWindowFactory() override { return GetGui(); }
    CGraphicalObject* GetWindowParent() override { return GetMainWindow(); }
    CCountryTag GetPlayerTag() const override { return CIdler::GetPlayerTag(); }
    void GoToProvince(int32_t provinceId) override { GoToProvinceByIndex(provinceId); }
    void CentreOnProvince(const CProvince& province) override { CenterMapOn(province); }
    void Select(CMapItem& item) override;
    void SelectProvince(const CProvince& province) override;
    bool IsProvinceSelected(const CProvince& province) override;
    void Deselect(CMapItem& item) override;
    void CloseOpenViews() override;
    int32_t FindUnitGroup(const CUnit& unit) const override;

protected:
    // The screen's clock of the game's frames; tests set a clock of their
    // own through the GUI manager.
    void SetClock(std::unique_ptr<CClock> clock) { m_clock = std::move(clock); }

private:
    // A "ProvinceTaxText" rising over the province; false where the map
    // shows none (no map objects, or no models of the province).
    bool FloatText(int32_t provinceId, const std::string& text);

    struct SOpenEvent
    {
        const CEvent* event;
        CScope scope;
    };
    // One step of a map mode switch (the table of the six modes).
    struct SMapMode
    {
        int32_t index;
        int32_t settingsMode;
        int32_t mask;
        const char* button;
        const char* argument;
    };
    static const std::array<SMapMode, 6> MAP_MODES;

    void Construct();
    void SetMapMode(const SMapMode& mode);
    void ColourMap(int32_t index);
    // The loading screen with the key's text; entering the screen, with a
    // bar at `step` of its ENTER_STEPS.
    void ShowLoadingText(const char* key, int32_t step = 0);
    static constexpr int32_t ENTER_STEPS = 3;
    void BuildDisplay();
    void BindButton(CFixedWindow* window, const std::string& name, std::function<void()> handler);
    CFixedWindow* FindSubWindow(CFixedWindow* window, const std::string& name);
    void ReportMissing(const std::string& what);
    void SetIconFrame(CFixedWindow* window, const std::string& name, int32_t frame);
    void SetText(CFixedWindow* window, const std::string& name, const std::string& text);
    void UpdatePauseDisplay();
    void ShowPauseSprite(const std::string& sprite);
    // The pause toggle's rules (TogglePause).
    void ApplyPauseToggle(bool forced, const std::string& playerName);
    void HandleMapKeys();
    // Makes the unit panel and binds its "mergebutton".
    void BuildUnitPanel();
    // The cursor of the situation, and the selected province highlighted.
    void UpdateMapCursor(const CPoint& mouse);
    CCountry* GetPlayerCountry() const;
    // The top bar figures' explanations.
    std::string ResearchTooltip(const CCountry& country) const;
    std::string ManpowerTooltip(const CCountry& country) const;
    std::string GoldTooltip(const CCountry& country) const;
    // GetElementTooltip's tests after the top bar's figures.
    CTooltipText GetScreenElementTooltip(const CWidget& element) const;
    static std::string TooltipText(const char* key);
    double GetSystemSeconds() const;
    CFixedWindow* GetSavePage();
    void CreateChat();
    void CreateMessageLog();
    // Writes the custom file of the message types; a failure is logged.
    void WriteMessageSettings();
    void ShowSaveFailure(const std::string& reason);

    CTarnApplication* m_application = nullptr;
    CSession* m_session = nullptr;
    CGameLaunchRecord m_launch;
    std::unique_ptr<CClock> m_clock;
    CMapCamera m_camera;
    std::vector<SOpenEvent> m_openEvents;
    bool m_entered = false;

    // The display.
    CFixedWindow* m_mainWindow = nullptr;
    CFixedWindow* m_menuWindow = nullptr;
    CTextBox* m_pauseText = nullptr;
    CMinimap* m_minimap = nullptr;
    // The buttons of the main window's minimap, which the map's tooltip
    // stands clear of; found once, when the screen is built.
    std::vector<const CButton*> m_minimapButtons;
    std::vector<std::unique_ptr<CMemberCallback>> m_callbacks;
    std::set<std::string> m_reportedMissing;
    bool m_toolpaneExpanded = true;
    bool m_toolpaneToggledThisFrame = false;

    // The game's clock, speed and pause.
    double m_lastFrameTime = 0.0;
    bool m_paused = false;
    bool m_forcedPause = false;
    std::string m_pausePlayerName;
    double m_pauseStartTime = 0.0;
    int32_t m_pauseCountdown = 0;
    int64_t m_pauseBlinkSecond = 0;
    std::string m_pauseIconSprite;
    bool m_autosaveDue = false;
    bool m_autosaveNotice = false;
    int32_t m_savesWritten = 0;
    int32_t m_saveFailures = 0;
    // The default name last put into the save page's "game_name".
    std::string m_offeredSaveName;
    std::vector<std::unique_ptr<CMultiCallbackBase>> m_saveRowListeners;
    std::unique_ptr<CInGameChat> m_chat;
    std::unique_ptr<CMessageLog> m_messageLog;
    // The settings window the settings page opened, and the listeners of
    // the page's rows and of that window's buttons.
    std::unique_ptr<CMessageSettingWindow> m_messageSettingWindow;
    CMemberCallback m_messageEntryCallback;
    CMemberCallback m_messageSettingsOkCallback;
    std::unique_ptr<CAmbientSounds> m_ambientSounds;
    bool m_screenshotTaken = false;
    bool m_mapSaved = false;
    CScreenNotices m_notices;
    std::unique_ptr<CLineStrip> m_mapLine;
    bool m_quitRequest = false;
    bool m_returnRequest = false;
    FrontEndFactory m_frontEndFactory;
    std::unique_ptr<CLobbyGameReporter> m_lobbyReporter;
    double m_lastLobbyKeepAlive = 0.0;
    bool m_lobbyStartReported = false;
    bool m_lobbyResultReported = false;
    bool m_endOfTimeShown = false;
    std::unique_ptr<CPlayerLostWindow> m_playerLostWindow;

    // The top bar.
    CDate m_shownDate;
    bool m_dateShown = false;
    int32_t m_cachedStability = -1;
    bool m_topBarUpdated = false;

    // The go-to box, the domestic views (empty slots until the views come)
    // and the view last made current, the chat list's home.
    std::unique_ptr<CGoToBox> m_goToBox;
    std::array<std::unique_ptr<CDomesticView>, 10> m_domesticViews;
    // A diplomacy refresh waits for the next frame.
    bool m_diplomacyRefresh = false;
    int32_t m_currentView = 0;
    bool m_viewReshow = false;
    CPoint m_chatListHome;
    bool m_chatListHomeKnown = false;
    void ReportMissingView(int32_t index);
    void PlaceToolpane();
    void SetWindowAt(CFixedWindow* window, const std::string& positionType, bool absolute);
    CPoint GetPositionType(const std::string& name);
    void MoveChatList(int32_t dx);
    // The chat list beside the view's window.
    void MoveChatListBeside(const CDomesticView& view);
    // OnClose and Hide on the current view.
    void CloseCurrentView();
    void HandleUnitsCommand(int32_t province);
    // "province" with "tab": the build panel of the tab opens (an open one
    // stays); a tab without its panel is logged once.
    void HandleProvinceTabCommand(const std::string& tab);
    void HandleProvinceOpenCommand(int32_t province);
    void HandlePeaceCommand();

    // The camera's eye at the last frame: the map tooltip waits while it
    // moves.
    CVector3 m_tooltipEye;
    bool m_cameraStill = false;

    int32_t m_mapMode = MAP_MODE_TERRAIN;
    bool m_mapReady = true;
    std::unique_ptr<CInGameSelection> m_selection;
    // The rebels' and pirates' orders, installed while the screen is
    // entered, but for a tutorial.
    std::unique_ptr<CWorldOrderPoster> m_worldOrders;
    bool m_musicPausedByLoss = false;
    std::unique_ptr<COutliner> m_outliner;
    std::unique_ptr<CPeaceView> m_peaceView;
    std::unique_ptr<CDiploMessageHandler> m_diploMessages;
    bool m_droppedProposalLogged = false;
    std::unique_ptr<CAlertManager> m_alertManager;

    // The settings menu and its maker.
    GameSettingsMenuFactory m_settingsMenuFactory;
    std::unique_ptr<IGameSettingsMenu> m_settingsMenu;
    std::unique_ptr<IInGameConsole> m_console;
    std::unique_ptr<IInGameLobby> m_inGameLobby;
    // What the toolpane showed before the lobby hid it.
    std::vector<std::pair<CWidget*, bool>> m_toolpaneShown;
    // The session given to a screen without an application.
    std::unique_ptr<CSession> m_ownedSession;
    std::unique_ptr<IInGameTutorial> m_tutorial;
    // The runner was asked for once (a screen without a maker asks no more).
    bool m_tutorialTried = false;
    bool m_exclusive = false;

    // The ledger, the page the next one opens on, its close request, and
    // whether opening it paused the game.
    void ServeLedgerClose();
    std::unique_ptr<CLedgerWindow> m_ledger;
    int32_t m_ledgerPage = 0;
    bool m_ledgerCloseRequested = false;
    bool m_ledgerPausedGame = false;

    // The province panels, built on Enter (ingameidlerpanels.cpp).
    class CProvincePanelHost;
    void BuildProvincePanels();
    void DestroyProvincePanels();
    // The shown panel's refresh of the frame.
    void UpdateProvincePanel();
    // The shown panel's tooltip of one of its elements; empty for others.
    CTooltipText GetProvincePanelTooltip(const CWidget& widget) const;
    std::unique_ptr<CProvincePanelHost> m_panelHost;
    std::unique_ptr<CUncolonizedProvinceView> m_uncolonizedPanel;
    std::unique_ptr<CColonizedProvinceView> m_colonizedPanel;
    std::unique_ptr<CSiegeView> m_siegePanel;
    // The city view's window, set up on Enter; beside the shown panel.
    std::unique_ptr<CCityViewWindow> m_cityView;
    void PlaceCityView();
    // While shown: the frame's update, and the mouse inside it.
    void UpdateCityView(float seconds);
    // The build panels, built on Enter (ingameidlerbuildpanels.cpp).
    class CBuildPanelHost;
    void BuildBuildPanels();
    void DestroyBuildPanels();
    // The shown panels' frame, and the toolpane's buttons enabled by what
    // the panels accept.
    void UpdateBuildPanels();
    // The unit panel's frame: the deselections its rows asked for, then
    // the rows and the reorganisation window.
    void UpdateUnitPanels();
    CTooltipText GetBuildPanelTooltip(const CWidget& widget) const;
    void ToggleBuildView(CBuildView& panel);
    std::unique_ptr<CBuildPanelHost> m_buildPanelHost;
    std::unique_ptr<CArmyBuildView> m_armyBuildView;
    std::unique_ptr<CNavyBuildView> m_navyBuildView;
    std::unique_ptr<CBuildingBuildView> m_buildingsView;
};
