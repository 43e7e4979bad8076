/*
 * Runs the in-game screen: it lays the interface over the map and then carries input, the world's
 * clock and drawing through one frame after another. Enter builds the windows and helpers, Update
 * drives a frame from waiting commands through input and panels to DrawFrame, and Leave takes
 * things down in an order that keeps raw pointers from outliving what they point to. Speed changes
 * go to the session as commands, while menus, map modes and the pause of a game of one machine
 * change here at once. The pause flags, the frame's event list and the selection are shared by
 * most steps, so the order inside Update matters.
 */
#include "game/interface/ingame/ingameidler.h"

#include "game/interface/ingame/ingameidlerselection.h"
#include "game/interface/ingame/siegeview.h"
#include "game/interface/ingame/worldorders.h"

#include "engine/graphics/graphics.h"
#include "engine/graphics/linestrip.h"
#include "engine/graphics/graphicalobject.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/plane.h"
#include "engine/graphics/viewport.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/icon.h"
#include "engine/gui/listbox.h"
#include "engine/gui/textbox.h"
#include "engine/platform/audio/music.h"
#include "engine/platform/audio/sound.h"
#include "engine/platform/input.h"
#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/platform/strings.h"
#include "engine/platform/system.h"
#include "engine/session/decreasegamespeedcommand.h"
#include "engine/session/increasegamespeedcommand.h"
#include "engine/session/pausegamecommand.h"
#include "engine/session/session.h"
#include "game/interface/messages/messagepopup.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/gamesettings.h"
#include "game/interface/ingame/eventwindow.h"
#include "game/interface/gameguimanager.h"
#include "game/interface/ingame/gameenddialogs.h"
#include "game/interface/ingame/lobbyreport.h"
#include "game/interface/domestic/domesticview.h"
#include "game/interface/ingame/gotobox.h"
#include "game/interface/ingame/stabilityblinker.h"
#include "game/interface/minimap.h"
#include "game/interface/ingame/playerlostwindow.h"
#include "game/interface/outliner/outliner.h"
#include "game/interface/diplomacy/diplomessagehandler.h"
#include "game/interface/diplomacy/peaceview.h"
#include "game/interface/ingame/buildpanelhost.h"
#include "game/interface/ingame/provincepanelhost.h"
#include "game/interface/ledger/ledgerwindow.h"
#include "game/interface/panels/cityviewwindow.h"
#include "game/interface/panels/buildingbuildview.h"
#include "game/interface/panels/colonizedprovinceview.h"
#include "game/interface/panels/uncolonizedprovinceview.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/unit.h"
#include "game/render/gamegraphics.h"
#include "game/render/mapobjects.h"
#include "game/render/provincemanager.h"
#include "game/state/gamestate.h"
#include "game/state/messagehandler.h"
#include "game/state/tarnapplication.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace
{
// The map rendering flags of the draw-list and interface passes.
constexpr int32_t FLAG_INTERFACE = 0x800;
// The top bar's pause icon and its second picture, shown by turns while the
// game is paused.
constexpr const char* PAUSE_SPRITE = "GFX_icon_topbar_pause";
constexpr const char* PAUSE_SPRITE_2 = "GFX_icon_topbar_pause_2";
// The later subsystems' windows the screen does not make yet.
constexpr std::array<const char*, 0> NOT_YET_MADE = {};

// The console's toggle: the character "\xA7" (the window layer also types
// it for the key left of "1" on keyboards without it).
constexpr uint32_t CONSOLE_CHARACTER = 0xA7;

// A static inside the function exists from the first call on, so the maker can be set during
// start-up in whatever order the program's files are initialised. The returned reference serves
// both the setter, which assigns through it, and Enter, which tests it for being empty.
InGameConsoleMaker& ConsoleMaker()
{
    static InGameConsoleMaker maker;
    return maker;
}

// Must hold a maker before Enter runs, since the lobby is made only there. With an empty maker a
// multiplayer game goes straight to the started state.
InGameLobbyMaker& LobbyMaker()
{
    static InGameLobbyMaker maker;
    return maker;
}

// Read at the time a lesson is asked for, not in Enter. UpdateTutorial tries on its own just once,
// so a maker set after that try needs an explicit SetTutorial.
InGameTutorialMaker& TutorialMaker()
{
    static InGameTutorialMaker maker;
    return maker;
}

// The named commands of views this game does not have.
constexpr const char* VIEWS_NOT_MADE[] = {"leader", "hre", "papacy"};

// Letter case aside, as the code page has it.
std::string LowerCase(const std::string& text)
{
    std::string lower = text;
    MakeLower(lower);
    return lower;
}
} // namespace

// Each row holds the mode's index, the rendering options' mode, their mask, the minimap button and
// the word the "mapmode" command takes. The six SetMapMode... methods pick rows by position, so a
// new row belongs at the end or those methods must follow. For example "trade" is row 3: options
// mode 4, mask 0xFFBA, button mapmode_5; there is no mapmode_4.
const std::array<CInGameIdler::SMapMode, 6> CInGameIdler::MAP_MODES = {{
    {MAP_MODE_TERRAIN, 0, 0xFFFF, "mapmode_1", "terrain"},
    {MAP_MODE_POLITICAL, 2, 0xFFBE, "mapmode_2", "political"},
    {MAP_MODE_RELIGION, 3, 0xFFBA, "mapmode_3", "religion"},
    {MAP_MODE_TRADE, 4, 0xFFBA, "mapmode_5", "trade"},
    {MAP_MODE_DIPLOMACY, 6, 0xFFBA, "mapmode_6", "diplomacy"},
    {MAP_MODE_REGION, 8, 0xFFBA, "mapmode_7", "region"},
}};

// A screen with a session but no application. GetMapObjects then gives null and the steps that
// draw or colour the map are passed over, and the quit and return requests are not served.
CInGameIdler::CInGameIdler(CGraphics& graphics, CGuiManager& gui, CSession* session)
    : CIdler(graphics, gui), m_session(session), m_clock(gui.CreateClock()), m_camera(graphics, this)
{
    Construct();
}

// Here the session is not kept: GetSession asks the application for it. The computer players start
// only after Construct has registered this screen with the game state.
CInGameIdler::CInGameIdler(CGraphics& graphics, CGuiManager& gui, CTarnApplication& application, bool multiplayer,
                           const CGameLaunchRecord& launch)
    : CIdler(graphics, gui), m_application(&application), m_launch(launch), m_clock(gui.CreateClock()),
      m_camera(graphics, this)
{
    SetMultiplayer(multiplayer);
    Construct();
    // The computer plays every country no player holds.
    GetGameState()->StartAI();
}

// The part both constructors share. It registers the screen by raw pointer in the game state, as
// session screen, as game screen and as device listener; the destructor has to undo each of these.
// The rendering options start with the mask and mode of the terrain row.
void CInGameIdler::Construct()
{
    m_clock->Start();
    m_selection = std::make_unique<CInGameSelection>(*this, GetGui());
    GetGameState()->SetIdler(this);
    SetSessionScreen(this);
    SetGameScreen(this);
    GetGraphics().AddDeviceListener(this);
    CMapRenderingOptions& options = GetSettings().GetMapRenderingOptions();
    options.SetMask(0xFFFF);
    options.SetMapMode(0);
}

// Works for a screen that was never entered too, since Leave then stops early. A registration is
// cleared only while it still names this screen, so that another screen which has registered
// itself meanwhile keeps its place.
CInGameIdler::~CInGameIdler()
{
    Leave();
    AnswerCharacterMessages(false);
    GetGraphics().RemoveDeviceListener(this);
    if (GetSessionScreen() == this)
        SetSessionScreen(nullptr);
    if (GetGameScreen() == this)
        SetGameScreen(nullptr);
    // Peeked at and tested for null, unlike elsewhere, because the game state may be gone before
    // the screen is.
    CGameState* game = PeekGameState();
    if (game != nullptr && game->GetIdler() == this)
        game->SetIdler(nullptr);
}

// Ask anew for each use instead of keeping the pointer: SetGameSession can replace the session.
// The result may be null, and callers test for it.
CSession* CInGameIdler::GetSession()
{
    return m_application != nullptr ? m_application->GetSession() : m_session;
}

// Null without an application, and also when the application's map objects are of another type;
// callers must be ready for both.
CMapObjects* CInGameIdler::GetMapObjects() const
{
    return m_application != nullptr ? dynamic_cast<CMapObjects*>(m_application->GetMapObjects()) : nullptr;
}

// The map objects count as ground only once they have a province manager; before that the caller
// gets null, just as without a map.
const IMapGround* CInGameIdler::GetMapGround() const
{
    CMapObjects* objects = GetMapObjects();
    return objects != nullptr && objects->GetProvinceManager() != nullptr ? objects : nullptr;
}

// Null when the player holds no valid tag, which the callers take as "no country to show or go
// to".
CCountry* CInGameIdler::GetPlayerCountry() const
{
    const CCountryTag tag = GetPlayerTag();
    return tag.IsValid() ? tag.GetCountry() : nullptr;
}

double CInGameIdler::GetSystemSeconds() const
{
    return m_clock->GetTime();
}

// Draws step out of ENTER_STEPS on the loading screen. With graphics of another kind than
// CGameGraphics it does nothing, so Enter can run without a loading picture.
void CInGameIdler::ShowLoadingText(const char* key, int32_t step)
{
    if (auto* graphics = dynamic_cast<CGameGraphics*>(&GetGraphics()))
        graphics->DrawLoadingProgress(GetText(TARN_SOURCE_LOCATION, key).GetString(GetSettings().GetTextFormat()),
                                      step, ENTER_STEPS);
}

// --- Entering ---------------------------------------------------------------

void CInGameIdler::Enter()
{
    // A second Enter without a Leave between them does nothing; otherwise windows, callbacks and
    // helpers would be made twice.
    if (m_entered)
        return;
    m_entered = true;
    // Has to come before the first widget is made: Leave ends by closing whatever was added since
    // this point.
    NoteWidgetsOnEntering();
    ShowLoadingText("LOAD_GFX");
    GetGraphics().UnloadObjectTypeSet(1);
    GetGraphics().LoadObjectTypeSet(2);
    m_clock->Stop();
    m_clock->Start();
    // Sounds stay off until the interface stands, so that building and folding windows makes no
    // noise; they come back on just before the ambient sounds start.
    GetSoundManager().SetEnabled(false);
    ShowLoadingText("ADAPTING_HISTORY", 1);

    CGameState* game = GetGameState();
    game->EnterGame();

    // The world is entered at a standstill, and the player's own pause key or button sets it
    // going.
    m_paused = true;
    GoToCapital();
    SetExclusive(false);

    // The map's viewport, once.
    CreateMapViewport(m_camera);
    if (CMapObjects* objects = GetMapObjects())
        objects->SetCamera(&m_camera);
    // The map's screen points and texts see through the map camera.
    if (CMap* map = GetMap())
        map->SetScreen(&m_selection->mapView);
    // The first Update measures its frame from zero, so its frame time is whatever the clock reads
    // by then. The world does not jump ahead by it as long as the game is still paused in that
    // frame.
    m_lastFrameTime = 0.0;

    CreateTooltipWindow();
    m_pauseText = GetGui().CreateTextBox("PauseText");
    if (m_pauseText != nullptr)
        m_pauseText->Hide();
    for (const char* window : NOT_YET_MADE)
        TARN_LOG(LOG_GAME) << "In-game screen: no " << window << " yet; passed over.\n";

    BuildDisplay();
    BuildDomesticViews();
    // The factory is optional; without it m_settingsMenu stays null, and each use of it tests for
    // that.
    if (m_settingsMenuFactory)
        m_settingsMenu = m_settingsMenuFactory(*this);
    if (m_settingsMenu != nullptr) {
        m_settingsMenu->Hide();
        m_settingsMenu->UpdateVolumes();
    }
    CreateChat();
    CreateMessageLog();
    if (ConsoleMaker())
        m_console = ConsoleMaker()(*this);
    if (m_console != nullptr)
        m_console->Hide();
    // A game of several machines waits in the lobby until the host starts.
    if (IsMultiplayer() && LobbyMaker())
        m_inGameLobby = LobbyMaker()(*this);
    // The toolpane can be hidden here only because BuildDisplay and CreateChat have already run:
    // ShowToolpane records the main window's parts and closes the chat. StartGame later undoes
    // this and connects the chat.
    if (m_inGameLobby != nullptr) {
        m_inGameLobby->Show();
        ShowToolpane(false);
    } else if (m_chat != nullptr) {
        // A game without an in-game lobby has started.
        m_chat->Connect();
    }
    BuildUnitPanel();
    BuildProvincePanels();
    BuildBuildPanels();
    m_goToBox = std::make_unique<CGoToBox>(GetGui(), *this);
    m_outliner = std::make_unique<COutliner>(*this);
    m_peaceView = std::make_unique<CPeaceView>(*this);
    // The main window may be null when the interface files lack it; the handler is then given a
    // null window and the rest of the screen still comes up.
    m_diploMessages = std::make_unique<CDiploMessageHandler>(
        *this, m_mainWindow != nullptr ? m_mainWindow->GetWindow("diplomessageicons_window") : nullptr,
        m_clock->GetTime());
    PlaceDiplomaticMessageIcons();
    m_alertManager = std::make_unique<CAlertManager>(*this);

    GetSoundManager().SetEnabled(true);
    m_ambientSounds = std::make_unique<CAmbientSounds>();
    m_ambientSounds->Start();
    // The world's messages reach the screen from here on, but for a
    // tutorial's, whose script speaks for itself.
    if (!game->IsTutorial())
        CMessageHandler::GetInstance().Enable();
    AnswerCharacterMessages(true);
    // The rebels move and the pirates raise ships through the session; a
    // tutorial has neither.
    if (!game->IsTutorial()) {
        // The lambda asks for the session at each order, so orders posted after a change of
        // session reach the new one.
        m_worldOrders = std::make_unique<CScreenWorldOrders>([this] { return GetSession(); });
        game->SetWorldOrderPoster(m_worldOrders.get());
    }
    // A message popup's settings button opens its type's window at the
    // mouse, as a log row's right click does.
    CMessagePopup::SetSettingsOpener([this](const CMessage& message) {
        // Without an input handler the window opens at a default point, as there is no mouse
        // position to take.
        const CPoint mouse = m_inputHandler != nullptr ? m_inputHandler->GetCursorPosInWindow() : CPoint{};
        OpenMessageSettingWindowAt(*CMessageHandler::GetInstance().FindMessageType(message.GetType()), mouse);
    });
    // Decides who starts the session. A game of one machine and a multiplayer game without a lobby
    // start here; with a lobby it is left to StartGame, so that no machine runs ahead while the
    // others wait.
    if (!IsMultiplayer() || m_inGameLobby == nullptr)
        if (CSession* session = GetSession())
            session->SetStarted(true);

    // Everything is drawn anew.
    ClearRefreshRequests();
    // Requests gathered while building are dropped first, since this single one covers every
    // province.
    CIdler::RequestUpdate(ENTER_REFRESH, ALL_PROVINCES);
}

// Fills the main window, the menu and the minimap, binding each button to a method. A part absent
// from the interface files is reported and passed over, except for the main window itself: without
// it nothing further is built, neither menu nor minimap.
void CInGameIdler::BuildDisplay()
{
    m_mainWindow = GetGui().CreateWindow("main");
    if (m_mainWindow == nullptr) {
        ReportMissing("window main");
        return;
    }
    // The backgrounds of the player's culture.
    const CCountry* player = GetPlayerCountry();
    const std::string culture = player != nullptr ? player->GetGraphicalCulture() : std::string();
    CFixedWindow* toolpane = FindSubWindow(m_mainWindow, "toolpane");
    // Each band has as many tiles as the interface files give it: enough
    // for the widest screen.
    for (int32_t i = 1, found = 1; found > 0; ++i) {
        const std::pair<CFixedWindow*, std::string> backgrounds[] = {
            {m_mainWindow, "topbar_"}, {toolpane, "toolpane_"}};
        // Counts the tiles found under this number in both bands, and the search ends at the first
        // number neither has. With three top bar tiles and two toolpane tiles, number 3 still
        // finds one and goes on, and number 4 finds none and stops. A gap in the numbering of both
        // bands would therefore hide the tiles after it.
        found = 0;
        for (const auto& [window, prefix] : backgrounds) {
            CIcon* icon = window != nullptr ? window->GetIcon(prefix + std::to_string(i)) : nullptr;
            found += icon != nullptr ? 1 : 0;
            // A tile is counted before this test, so an empty culture leaves the pictures as they
            // are without cutting the search short.
            if (icon == nullptr || culture.empty())
                continue;
            // Read before SetSprite and given back after it, so that the culture's picture shows
            // the same frame of the strip as the tile it replaces.
            const int16_t frame = icon->GetVisual() != nullptr ? icon->GetVisual()->GetFrame() : 0;
            icon->SetSprite("GFX_bg_" + prefix + culture);
            if (icon->GetVisual() != nullptr)
                icon->GetVisual()->SetFrame(frame);
        }
    }
    m_mainWindow->Show();

    // The top bar: the views come with their own screens; the pause and the
    // speed work now.
    BindButton(m_mainWindow, "icon_topbar_pause", [this] { OnPlayerPause(); });
    // Only the host, or a screen without a session, gets working speed buttons. IncreaseSpeed and
    // DecreaseSpeed test for the host again, because the plus and minus keys reach them without a
    // button.
    CSession* session = GetSession();
    if (session == nullptr || session->IsHost()) {
        BindButton(m_mainWindow, "icon_topbar_speedup", [this] { IncreaseSpeed(); });
        BindButton(m_mainWindow, "icon_topbar_speeddown", [this] { DecreaseSpeed(); });
    } else {
        for (const char* name : {"icon_topbar_speedup", "icon_topbar_speeddown"})
            if (CButton* button = m_mainWindow->GetButton(name))
                button->SetState(CButton::STATE_DISABLED);
    }

    // The toolpane.
    CFixedWindow* right = FindSubWindow(m_mainWindow, "toolpane_right");
    BindButton(right, "icon_toolpane_home", [this] { GoToCapital(); });
    BindButton(right, "icon_toolpane_menu", [this] { OpenMenu(); });
    BindButton(right, "icon_toolpane_minimize", [this] { ToggleToolpane(); });
    BindButton(right, "icon_toolpane_search", [this] { ToggleGoToBox(); });
    BindButton(right, "icon_toolpane_recruitarmy", [this] { ToggleArmyBuildView(); });
    BindButton(right, "icon_toolpane_recruitnavy", [this] { ToggleNavyBuildView(); });
    BindButton(right, "icon_toolpane_build", [this] { ToggleBuildingsView(); });
    BindButton(right, "icon_toolpane_ledger", [this] { ToggleLedger(); });
    BindButton(right, "icon_toolpane_diplomaticaction", [this] { OpenDiplomaticActionsOnSelection(); });
    // The index picks the barbarians' picture; it is found by tag, so it follows the order in
    // which countries are loaded.
    if (CIcon* barbarians = right != nullptr ? right->GetIcon(BARBARIAN_DIPLOMACY_BUTTON) : nullptr)
        barbarians->SetIndex(GetCountryDatabase().FindTag("BAR").GetIndex());
    BindButton(right, BARBARIAN_DIPLOMACY_BUTTON, [this] { OpenBarbarianDiplomacy(); });
    BindButton(right, "icon_toolpane_dynastic", [this] { OpenRulerView(); });
    // The top bar's views (empty until the views come: each is logged once).
    const std::pair<const char*, int32_t> views[] = {
        {"icon_topbar_nation", CDomesticView::OVERVIEW},       {"icon_topbar_religion", CDomesticView::RELIGION},
        {"icon_topbar_military", CDomesticView::MILITARY},     {"icon_topbar_economy", CDomesticView::ECONOMY},
        {"icon_topbar_technology", CDomesticView::TECHNOLOGY}, {"icon_topbar_government", CDomesticView::GOVERNMENT},
        {"icon_topbar_decisions", CDomesticView::DECISIONS},   {"icon_topbar_characters", CDomesticView::CHARACTERS},
    };
    // The views the top bar has no room for stand on the toolpane.
    CFixedWindow* pane = FindSubWindow(m_mainWindow, "toolpane");
    for (const auto& [name, index] : views) {
        // The top bar comes first and the toolpane second. The button is looked up before binding,
        // so a view placed in neither window is passed over without a report.
        CFixedWindow* holder = m_mainWindow->GetButton(name) != nullptr ? m_mainWindow : pane;
        // The capture copies the index by name because a structured binding cannot be captured
        // directly before C++20, and the array it comes from ends with this method while the
        // handler lives on.
        if (holder != nullptr && holder->GetButton(name) != nullptr)
            BindButton(holder, name, [this, index = index] { ShowDomesticView(index); });
    }
    // Tested first because the button is optional here; BindButton alone would log its absence as
    // an error.
    if (m_mainWindow->GetButton("icon_topbar_diplomacy") != nullptr)
        BindButton(m_mainWindow, "icon_topbar_diplomacy", [this] { OpenDiplomacyViewOn(GetPlayerTag()); });
    if (m_mainWindow->GetButton("icon_topbar_dynastic") != nullptr)
        BindButton(m_mainWindow, "icon_topbar_dynastic", [this] { OpenRulerView(); });
    BindButton(m_mainWindow, "icon_topbar_outliner", [this] { ToggleOutliner(); });
    BindButton(m_mainWindow, "icon_topbar_outliner_configuration", [this] { ShowOutlinerConfiguration(); });
    // The chat list's home: its place in the interface files, its height
    // from the bottom of the screen.
    if (CListBox* chat = m_mainWindow->GetListBox("chat_list")) {
        // Kept relative to the bottom edge: a list at y 900 on a screen 1080 high gives 900 - 1080
        // = -180, and adding the height of the screen gives the place back.
        m_chatListHome = chat->GetPosition();
        m_chatListHome.y -= GetGui().GetResolution().second;
        m_chatListHomeKnown = true;
    }

    // The map modes.
    CFixedWindow* minimapWindow = FindSubWindow(m_mainWindow, "minimap");
    BindButton(minimapWindow, "mapmode_1", [this] { SetMapModeTerrain(); });
    BindButton(minimapWindow, "mapmode_2", [this] { SetMapModePolitical(); });
    BindButton(minimapWindow, "mapmode_3", [this] { SetMapModeReligion(); });
    BindButton(minimapWindow, "mapmode_5", [this] { SetMapModeTrade(); });
    BindButton(minimapWindow, "mapmode_6", [this] { SetMapModeDiplomacy(); });
    BindButton(minimapWindow, "mapmode_7", [this] { SetMapModeRegion(); });
    // The terrain button matches the options Construct has set, so the pressed button and the map
    // agree from the first frame.
    SelectMapModeButton("mapmode_1");
    // Its tools do what the toolpane's buttons and the keys do.
    BindButton(minimapWindow, "zoom_in", [this] { m_camera.ZoomIn(); });
    BindButton(minimapWindow, "zoom_out", [this] { m_camera.ZoomOut(); });
    BindButton(minimapWindow, "button_home", [this] { GoToCapital(); });
    BindButton(minimapWindow, "button_goto", [this] { ToggleGoToBox(); });
    BindButton(minimapWindow, "ledger_button", [this] { ToggleLedger(); });
    BindButton(minimapWindow, "menu_button", [this] { OpenMenu(); });
    // Emptied first so that a rebuilt display leaves no stale entries. The list holds plain
    // pointers to the minimap window's direct children, and Leave clears it before closing the
    // window.
    m_minimapButtons.clear();
    if (minimapWindow != nullptr)
        for (const CWidget* child : minimapWindow->GetOrderedChildren())
            if (const auto* button = dynamic_cast<const CButton*>(child))
                m_minimapButtons.push_back(button);

    // The menu, hidden until asked for.
    m_menuWindow = GetGui().CreateWindow("menu");
    if (m_menuWindow != nullptr) {
        m_menuWindow->Hide();
        if (CFixedWindow* panel = FindSubWindow(m_menuWindow, "menu_panel")) {
            BindButton(panel, "menu_close_button", [this] { CloseMenu(); });
            BindButton(panel, "menu_quit_button", [this] { OpenQuitDialog(); });
            BindButton(panel, "menu_save_button", [this] { OpenSaveDialog(); });
            BindButton(panel, "menu_resign_button", [this] { OpenResignDialog(); });
            BindButton(panel, "menu_message_button", [this] { OpenMessageSettingsMenu(); });
            BindButton(panel, "menu_options_button", [this] { OpenSettingsMenu(); });
        }
        if (CFixedWindow* page = FindSubWindow(m_menuWindow, "menu_save")) {
            BindButton(page, "save", [this] { OnSaveButton(); });
            BindButton(page, "cancel", [this] { OpenMenu(); });
        }
        m_messageEntryCallback.onClicked = [this](CWidget* clicked) { OpenMessageTypeSettings(clicked); };
        m_messageSettingsOkCallback.onClick = [this] { OnMessageSettingsOk(); };
        if (CFixedWindow* page = FindSubWindow(m_menuWindow, "menu_message_settings")) {
            BindButton(page, "close", [this] { CloseMessageSettings(); });
            BindButton(page, "reset", [this] { ResetMessageSettings(); });
        }
    } else {
        ReportMissing("window menu");
    }

    // The minimap picture.
    if (auto* gui = dynamic_cast<CGameGuiManager*>(&GetGui()))
        m_minimap = gui->CreateMinimap("minimap_pic", this);
    // The map's size is given only when a map is loaded; the outline comes from a callback and is
    // worked out anew whenever the minimap asks for it.
    if (m_minimap != nullptr) {
        if (const CMapObjects* objects = GetMapObjects(); objects != nullptr && objects->GetLoadedMap() != nullptr)
            m_minimap->SetMap(&m_camera, static_cast<float>(objects->GetMapWidth()),
                              static_cast<float>(objects->GetMapHeight()));
        m_minimap->SetFootprint([this] { return GetViewFootprint(); });
        m_minimap->Show();
    } else {
        ReportMissing("icon minimap_pic");
    }
    // The toolpane starts folded in.
    m_toolpaneToggledThisFrame = false;
    ToggleToolpane();
    // Cleared again so that this folding does not count as a toggle made by the player in the
    // coming frame.
    m_toolpaneToggledThisFrame = false;
}

// A null window gives null without a report, since its own absence has been reported where it was
// looked up. Callers can therefore chain lookups and log only the first part that is absent.
CFixedWindow* CInGameIdler::FindSubWindow(CFixedWindow* window, const std::string& name)
{
    if (window == nullptr)
        return nullptr;
    CFixedWindow* found = window->GetWindow(name);
    if (found == nullptr)
        ReportMissing("window " + name);
    return found;
}

// The set remembers what has been logged. That matters because the top bar's setters run every
// frame and would otherwise fill the log with the same line.
void CInGameIdler::ReportMissing(const std::string& what)
{
    if (m_reportedMissing.insert(what).second)
        TARN_LOG(LOG_ERROR) << "The in-game screen's interface has no " << what << ".\n";
}

// The widget gets a plain pointer to the callback, while m_callbacks owns it. The callbacks must
// therefore outlive the widgets, which is why Leave closes the windows before it clears the list.
void CInGameIdler::BindButton(CFixedWindow* window, const std::string& name, std::function<void()> handler)
{
    CButton* button = window != nullptr ? window->GetButton(name) : nullptr;
    // A shield or a portrait clicked like a button.
    if (button == nullptr && window != nullptr)
        button = window->GetIcon(name);
    // A null window passes in silence; only a window that lacks the named part is worth a report.
    if (button == nullptr) {
        if (window != nullptr)
            ReportMissing("button " + name);
        return;
    }
    auto callback = std::make_unique<CMemberCallback>();
    callback->onClick = std::move(handler);
    button->AddListener(callback.get());
    // Moving the unique_ptr leaves the callback itself where it is, so the address given to the
    // button above stays valid, also when the list grows.
    m_callbacks.push_back(std::move(callback));
}

// Undoes Enter. The order follows who points to whom: helpers that hold widgets go before the
// windows, and the listeners of the buttons go after them. It can be called more than once, and
// the destructor calls it too.
void CInGameIdler::Leave()
{
    // The lesson's windows close while the screen's interface stands.
    m_tutorial.reset();
    m_ledger.reset();
    m_ledgerCloseRequested = false;
    DeleteAllPopups();
    m_playerLostWindow.reset();
    // What stands above may exist on a screen that was not entered and is cleared in either case;
    // the rest belongs to Enter and is undone once.
    if (!m_entered)
        return;
    m_entered = false;
    // The game state holds a plain pointer to the poster, so it is taken back before the poster is
    // destroyed. In a tutorial both pointers are normally null and the call changes nothing.
    if (CGameState* game = PeekGameState(); game != nullptr && game->GetWorldOrderPoster() == m_worldOrders.get())
        game->SetWorldOrderPoster(nullptr);
    m_worldOrders.reset();
    // The opener captured this screen, so a popup's settings button must not be able to call it
    // after the screen is gone.
    CMessagePopup::SetSettingsOpener(nullptr);
    DestroyBuildPanels();
    DestroyProvincePanels();
    for (auto& view : m_domesticViews)
        view.reset();
    m_viewReshow = false;
    m_inGameLobby.reset();
    m_chat.reset();
    m_settingsMenu.reset();
    m_console.reset();
    m_messageLog.reset();
    m_outliner.reset();
    if (m_diploMessages != nullptr)
        m_diploMessages->Clear();
    m_diploMessages.reset();
    m_peaceView.reset();
    m_alertManager.reset();
    // The settings page's rows and window let go of the menu's widgets
    // while these still stand.
    m_messageSettingWindow.reset();
    // The GUI is asked whether it still holds the list before the pointer is followed; the same
    // test guards the windows, the minimap and the pause text below.
    if (CListBox* list = GetMessageSettingsList(); list != nullptr && GetGui().Contains(list))
        list->DestroyAllRows();
    if (m_ambientSounds != nullptr)
        m_ambientSounds->Stop();
    m_ambientSounds.reset();
    ClearSelection();
    // The map keeps a pointer into this screen's selection. It is cleared only if it is still this
    // one, so another screen's view is left alone.
    if (CMap* map = GetMap(); map != nullptr && map->GetScreen() == &m_selection->mapView)
        map->SetScreen(nullptr);
    m_selection->panel.Destroy();
    m_minimapButtons.clear();
    // A window the GUI no longer holds has already been destroyed, so its pointer is dropped
    // without being followed.
    for (CFixedWindow** window : {&m_mainWindow, &m_menuWindow})
        if (*window != nullptr) {
            if (GetGui().Contains(*window))
                (*window)->Close();
            *window = nullptr;
        }
    if (m_minimap != nullptr && GetGui().Contains(m_minimap))
        m_minimap->Close();
    m_minimap = nullptr;
    if (m_pauseText != nullptr && GetGui().Contains(m_pauseText))
        m_pauseText->Close();
    m_pauseText = nullptr;
    // Safe at this point only because the windows whose buttons listen to these callbacks have
    // just been closed.
    m_callbacks.clear();
    m_goToBox.reset();
    CloseTooltipWindow();
    CGameState* game = PeekGameState();
    if (game != nullptr) {
        if (game->GetIdler() == this)
            game->SetIdler(nullptr);
        game->SetInGame(false);
    }
    // The map objects were given the address of a member of this screen, which must not remain
    // there once the screen goes.
    if (CMapObjects* objects = GetMapObjects(); objects != nullptr && objects->GetCamera() == &m_camera)
        objects->SetCamera(nullptr);
    DeleteViewport();
    // Whatever else the screen made (the views' and dialogs' windows) goes.
    CloseWidgetsMadeSinceEntering();
}

// --- The frame ----------------------------------------------------------------

bool CInGameIdler::IsAtRest() const
{
    // m_cameraStill was worked out near the end of the last Update, so the answer describes the
    // previous frame's camera.
    return m_paused && m_cameraStill && !IsInGameLobbyOpen();
}

// One frame. Commands run first, then the interface takes its events, then the map's keys, mouse
// and camera take what is left; the panels follow so that they show the new state, and drawing
// comes last. Requests to quit or to return to the front end wait until the frame is done.
void CInGameIdler::Update()
{
    CGameState* game = GetGameState();
    // The commands wait while the computer players' jobs of the day remain:
    // every job then sees the world as the day left it, whether the jobs
    // take one frame or, on a slower machine, several, as in a game without
    // a screen. The jobs run every frame, so the wait ends.
    if (game->GetAIJobCount() == 0) {
        // With an application its sessions are run for this screen as well; only a screen without
        // one runs its own session.
        if (m_application != nullptr)
            m_application->ExecuteSessions();
        else if (m_session != nullptr)
            m_session->ExecuteCommands();
    }
    CIdler::Update();
    ServeLedgerClose();
    ShowProposals();
    // The alerts also while paused.
    if (m_alertManager != nullptr)
        m_alertManager->Update();
    if (m_settingsMenu != nullptr && m_settingsMenu->IsShown())
        m_settingsMenu->UpdateVolumes();

    // The calendar ends: the game stays paused, and the player is asked
    // whether to leave.
    if (game->GetDate().GetYear() > 730) {
        // Set again in each frame from the year 731 on, so lifting the pause has no lasting
        // effect, while the flag below keeps the dialog from being added more than once.
        m_paused = true;
        if (!m_endOfTimeShown) {
            m_endOfTimeShown = true;
            AddPopup(std::make_unique<CEndGameDialog>(*this, *this));
        }
    }

    if (GetPendingRefresh() != 0)
        ServeRefreshRequests();

    // The interface takes the events it wants, once the map is ready.
    CFixedRecordList& events = GetInputEvents();
    const CPoint mouse = m_inputHandler != nullptr ? m_inputHandler->GetCursorPosInWindow() : CPoint{};
    // The object under the mouse is found before the events are handed out, so that a click in
    // this frame meets what lies under the mouse now.
    GetGraphics().PickAtMouse(static_cast<float>(mouse.x), static_cast<float>(mouse.y));
    AddPolledMouseRecords();
    // One empty key event: the camera polls the arrow keys for it.
    events.PushBack(CGuiEvent(CInputEvent{}));
    // While the map is not ready the interface gets no events. The list is still emptied at the
    // end of the frame, so those clicks are not kept for later.
    if (m_mapReady)
        GetGui().DispatchEvents(m_inputHandler, m_keyboard, events);

    // The game's clock runs unless paused; the time of a pause is not made up.
    const double now = m_clock->GetTime();
    if (!m_paused)
        game->UpdateGameClock(static_cast<float>(now - m_lastFrameTime));
    const float frameTime = static_cast<float>(now - m_lastFrameTime);
    m_lastFrameTime = now;
    game->RunAIJobs();

    UpdatePauseDisplay();
    // Comes after the interface has had its turn: a key that a text box or button has consumed is
    // skipped here and does not also pause the game or move the map.
    HandleMapKeys();
    UpdateCityView(frameTime);
    HandleMapInput();
    if (m_inputHandler != nullptr)
        UpdateMapCursor(mouse);
    // An inactive application does not scroll, so a mouse resting at the edge of the window moves
    // nothing while the player works elsewhere. Without an application there is nothing to ask,
    // and the map scrolls.
    if (m_inputHandler != nullptr && m_keyboard != nullptr && (m_application == nullptr || m_application->IsActive()))
        m_camera.Scroll(*m_keyboard, *m_inputHandler, events, frameTime);
    if (CViewport* viewport = GetViewport())
        viewport->CopyCamera(m_camera);
    UpdateTooltip(now, m_camera.GetEyePoint());
    // Compared with the eye of the last frame before that is overwritten in the next line;
    // swapped, the camera would count as still in every frame.
    m_cameraStill = m_camera.GetEyePoint() == m_tooltipEye;
    m_tooltipEye = m_camera.GetEyePoint();
    if (m_goToBox != nullptr)
        m_goToBox->Update();
    UpdateProvincePanel();
    UpdateBuildPanels();
    UpdateDomesticViews();
    if (m_diploMessages != nullptr)
        m_diploMessages->Update(m_clock->GetTime());
    if (m_peaceView != nullptr && m_peaceView->IsShown())
        m_peaceView->Update();
    if (m_diplomacyRefresh)
        RefreshDiplomacy();
    UpdateUnitPanels();
    UpdateTutorial();
    UpdateTopBar();
    // Events live for one frame. Everything that reads them, from the interface to the camera, has
    // to run before this line.
    events.Clear();
    if (m_chat != nullptr && !IsInGameLobbyOpen())
        m_chat->ExpireChatLines();
    ShowPostedMessages();
    if (m_messageLog != nullptr)
        m_messageLog->TrimMessageLog();
    if (m_outliner != nullptr)
        m_outliner->Refresh();
    TakeScreenshot();
    SaveMapLook();
    RunAutosave();
    KeepOfferedSaveName();
    ReportToLobby(now);
    UpdateInGameLobby();
    DrawFrame();
    GetGraphics().UpdateTimedObjects();

    SetHasUpdated(true);
    m_toolpaneToggledThisFrame = false;
    // The frame's key presses are forgotten and released keys let go, so
    // that an arrow or Ctrl is down only while it is held.
    if (m_keyboard != nullptr)
        m_keyboard->Update();

    // Served at the end so that the frame's remaining steps do not run on a game that is being
    // shut down. The request is cleared first and so is posted once.
    if (m_quitRequest && m_application != nullptr) {
        m_quitRequest = false;
        GetMusicPlayer().Stop();
        m_application->GetMessageQueue().PostQuitMessage(0);
    }
    // Handing the application another screen may end this one's life. It therefore stands last in
    // the method, the request is cleared beforehand, and no member should be touched after it.
    if (m_returnRequest && m_application != nullptr && m_frontEndFactory) {
        m_returnRequest = false;
        m_application->SetIdler(m_frontEndFactory());
    }
}

// Updates the map for the current camera, then draws if the device allows it: shadows first, then
// the scene and the notices within one BeginScene and EndScene pair. A frame that cannot be drawn
// is skipped, while the rest of the game goes on.
void CInGameIdler::DrawFrame()
{
    CViewport* viewport = GetViewport();
    // The map's update finds what is in view from the camera and its passes
    // draw from the viewport: both see the camera as it is now, also when a
    // step of the frame after the scroll moved it (a lesson's jump or zoom).
    if (viewport != nullptr) {
        viewport->CopyCamera(m_camera);
        viewport->Update();
    }
    CMapObjects* objects = GetMapObjects();
    if (GetGraphics().IsDeviceReady()) {
        if (objects != nullptr && viewport != nullptr)
            objects->Update(m_camera, *viewport);
    } else if (m_mapReady) {
        // From here on the interface gets no events, until OnResetDevice reports the device usable
        // again.
        m_mapReady = false;
    }
    UpdateAmbientSounds();
    if (GetGraphics().CheckDevice()) {
        // The models' shadows, drawn into their own target before the frame.
        if (objects != nullptr && viewport != nullptr)
            objects->RenderShadowMap(m_camera, *viewport);
        GetGraphics().BeginScene(false);
        DrawScene();
        DrawNotices();
        GetGraphics().EndScene();
        GetGraphics().Present();
        PaceFrame();
    }
    // A notice that no drawn frame took is not shown later.
    m_screenshotTaken = false;
    m_mapSaved = false;
}

// The order is the stacking order: map, selection box, scene, town, interface, and at the top the
// peace window's map. Moving a step changes what covers what.
void CInGameIdler::DrawScene()
{
    GetGraphics().Clear();
    CViewport* viewport = GetViewport();
    CMapObjects* objects = GetMapObjects();
    if (objects != nullptr && viewport != nullptr)
        objects->Draw(m_camera, *viewport);
    if (m_inputHandler != nullptr) {
        const CPoint mouse = m_inputHandler->GetCursorPosInWindow();
        // The box appears once the mouse has moved since the press, so a plain click does not
        // flash an empty box.
        if (GetSelectionControl().MovedSincePress(static_cast<float>(mouse.x), static_cast<float>(mouse.y)))
            DrawSelectionBox(mouse);
    }
    if (viewport != nullptr)
        GetGraphics().Render(*viewport, GetScene(), false);
    const int32_t flags = GetSettings().GetMapRenderingOptions().GetEffectiveFlags();
    // The town draws into its own viewport, inside the frame of its window.
    if (m_cityView != nullptr && m_cityView->IsShown())
        m_cityView->Render();
    // The bit 0x800 is set in the masks of all six map modes, so changing the mode does not hide
    // the interface.
    if ((flags & FLAG_INTERFACE) != 0) {
        GetGraphics().DrawDefaultTree(false);
        GetGraphics().DrawGui(false);
        // The peace window's province map over its window.
        if (m_peaceView != nullptr)
            m_peaceView->DrawMap();
    }
}

// The music is paused only if it was playing, and the flag remembers that this was done here.
// Without it the reset could not tell such a pause from one the player had made.
void CInGameIdler::OnLostDevice()
{
    CMusicPlayer& music = GetMusicPlayer();
    if (music.IsPlaying()) {
        music.TogglePause();
        m_musicPausedByLoss = true;
    }
    m_mapReady = false;
}

void CInGameIdler::OnResetDevice()
{
    CMusicPlayer& music = GetMusicPlayer();
    // TogglePause would stop music that is already playing again, so both conditions are needed:
    // paused by the loss, and still silent.
    if (m_musicPausedByLoss && !music.IsPlaying())
        music.TogglePause();
    m_musicPausedByLoss = false;
    m_mapReady = true;
}

// --- Refresh requests -----------------------------------------------------------

void CInGameIdler::ServeRefreshRequests()
{
    // Serves what has been asked for since the last frame in one go, so many changes of owner in a
    // day cost a single recolouring. The requests are cleared at the end even if there is no map
    // to refresh.
    const uint32_t pending = GetPendingRefresh();
    CMapObjects* objects = GetMapObjects();
    if ((pending & REFRESH_COLOURS) != 0 && objects != nullptr) {
        // The owners' colours go on first and the shown mode is laid over them; without the second
        // step a recolouring would throw a religion or trade map back to the owners' colours.
        objects->RecolourByOwner();
        ColourMap(m_mapMode);
    }
    if ((pending & REFRESH_PROVINCES) != 0 && objects != nullptr) {
        objects->RefreshAllModels();
    }
    ClearRefreshRequests();
}

// --- Speed and pause ------------------------------------------------------------

void CInGameIdler::IncreaseSpeed()
{
    CSession* session = GetSession();
    if (session == nullptr || !session->IsHost())
        return;
    session->PostCommand(std::make_unique<CIncreaseGameSpeedCommand>());
    GetSoundManager().PlaySound("click");
}

void CInGameIdler::DecreaseSpeed()
{
    CSession* session = GetSession();
    if (session == nullptr || !session->IsHost())
        return;
    session->PostCommand(std::make_unique<CDecreaseGameSpeedCommand>());
    GetSoundManager().PlaySound("click");
}

// In a multiplayer game the wish travels as a command under the player's launch name. Otherwise
// the flag is simply turned, without the protected time or the forced pause that TogglePause
// heeds.
void CInGameIdler::RequestPauseToggle()
{
    CSession* session = GetSession();
    if (IsMultiplayer() && session != nullptr) {
        session->PostCommand(std::make_unique<CPauseGameCommand>(m_launch.name, false, false));
        return;
    }
    m_paused = !m_paused;
}

// Compares the flags before and after, because ApplyPauseToggle has several ways of changing
// nothing; the caller learns whether the toggle took effect.
bool CInGameIdler::TogglePause(bool forced, const std::string& playerName)
{
    const bool paused = m_paused;
    const bool forcedPause = m_forcedPause;
    ApplyPauseToggle(forced, playerName);
    return m_paused != paused || m_forcedPause != forcedPause;
}

// An ordinary toggle turns the pause unless a forced one is in place or another player's is still
// protected. A forced toggle first sets pause and force together, and a second one lifts both. For
// example, A pauses and B toggles 10 seconds later: nothing happens, while A could resume at once.
void CInGameIdler::ApplyPauseToggle(bool forced, const std::string& playerName)
{
    if (!m_paused) {
        // Noted before the rules are applied. Someone starting a pause thus passes the name test
        // below, since the name is already theirs.
        m_pausePlayerName = playerName;
        m_pauseStartTime = GetSystemSeconds();
        m_pauseCountdown = PAUSE_PROTECTION_SECONDS;
    }
    if (!forced && !m_forcedPause) {
        // Another player may not lift a pause in its first 30 seconds.
        if (m_pauseCountdown != 0 && playerName != m_pausePlayerName)
            return;
        m_paused = !m_paused;
        return;
    }
    if (!m_forcedPause) {
        m_paused = true;
        m_forcedPause = true;
        return;
    }
    // An ordinary toggle cannot lift a forced pause; it ends here.
    if (!forced)
        return;
    // Both flags end up equal, so the force goes with the pause and comes back with it. This line
    // must come first, as it reads the pause flag before the next one turns it.
    m_forcedPause = !m_paused;
    m_paused = !m_paused;
}

void CInGameIdler::ShowPauseSprite(const std::string& sprite)
{
    // Remembered even when there is no window, because UpdatePauseDisplay picks the next picture
    // from the last name. The widget may be an icon or a button, depending on the interface files,
    // so both are tried.
    m_pauseIconSprite = sprite;
    if (m_mainWindow == nullptr)
        return;
    if (CIcon* icon = m_mainWindow->GetIcon("icon_topbar_pause")) {
        icon->SetSprite(sprite);
        icon->Show();
    } else if (auto* button = dynamic_cast<CGuiButton*>(m_mainWindow->GetButton("icon_topbar_pause"))) {
        button->SetSprite(sprite);
        button->Show();
    }
}

void CInGameIdler::UpdatePauseDisplay()
{
    if (!m_paused) {
        // A blink second of zero means the plain picture is already back, so the sprite is set
        // once on resuming and not in every frame.
        if (m_pauseBlinkSecond != 0) {
            ShowPauseSprite(PAUSE_SPRITE);
            m_pauseBlinkSecond = 0;
        }
        if (m_pauseText != nullptr)
            m_pauseText->Hide();
        return;
    }
    // The pictures change when the whole second does: 12.2 and 12.9 are the same second, and 13.0
    // brings the other picture, whatever the frame rate.
    const auto second = static_cast<int64_t>(std::floor(GetSystemSeconds()));
    if (second != m_pauseBlinkSecond) {
        m_pauseBlinkSecond = second;
        ShowPauseSprite(m_pauseIconSprite == PAUSE_SPRITE_2 ? PAUSE_SPRITE : PAUSE_SPRITE_2);
    }
    if (!IsMultiplayer())
        return;
    const int32_t before = m_pauseCountdown;
    // With 30 protected seconds, one elapsed second gives 1 > 30 - 30 and the count falls to 29;
    // then 1 > 30 - 29 fails until the next second. It falls by at most one a frame, so after a
    // long frame it catches up over the following ones, and it stops at zero.
    const auto elapsed = static_cast<int32_t>(GetSystemSeconds() - m_pauseStartTime);
    if (elapsed > PAUSE_PROTECTION_SECONDS - m_pauseCountdown && m_pauseCountdown > 0)
        --m_pauseCountdown;
    // A pause without a player's name, such as one set by the program itself, shows the blinking
    // icon but no text.
    if (m_pauseText == nullptr || m_pausePlayerName.empty())
        return;
    // The text is made anew only when it first appears or the count has changed, not in each
    // frame.
    if (!m_pauseText->IsShown() || before != m_pauseCountdown) {
        const CTextAttributes& format = GetSettings().GetTextFormat();
        CInternationalizedText name = GetText(TARN_SOURCE_LOCATION, "CORE_MP_PAUSED_NAME");
        name.AddVariable("PLAYER", m_pausePlayerName);
        CInternationalizedText time = GetText(TARN_SOURCE_LOCATION, "CORE_MP_PAUSED");
        time.AddVariable("TIME", m_pauseCountdown);
        m_pauseText->SetText(name.GetString(format) + "\n" + time.GetString(format));
        m_pauseText->Show();
    }
}

// Takes effect on screens entered afterwards, since Enter asks the maker once.
void CInGameIdler::SetConsoleMaker(InGameConsoleMaker maker)
{
    ConsoleMaker() = std::move(maker);
}

// --- The tutorial -----------------------------------------------------------------

void CInGameIdler::SetInGameLobbyMaker(InGameLobbyMaker maker)
{
    LobbyMaker() = std::move(maker);
}

// Takes ownership: the application keeps the session if there is one, otherwise this screen does,
// with m_session as its plain pointer for GetSession. The session held before may be destroyed
// here, so pointers taken from GetSession earlier must not be used after this.
void CInGameIdler::SetGameSession(std::unique_ptr<CSession> session)
{
    if (m_application != nullptr) {
        m_application->SetSession(std::move(session));
        return;
    }
    m_ownedSession = std::move(session);
    m_session = m_ownedSession.get();
}

void CInGameIdler::UpdateInGameLobby()
{
    if (m_inGameLobby == nullptr)
        return;
    m_inGameLobby->Update();
    // Tested again because the lobby's own update may have led to its removal. A closed lobby is
    // hidden and not destroyed; Leave does that.
    if (m_inGameLobby != nullptr && m_inGameLobby->IsClosed())
        m_inGameLobby->Hide();
}

namespace
{
// The widget and everything its window holds, parents before their
// children, each with whether it is shown.
void CollectShown(CWidget& widget, std::vector<std::pair<CWidget*, bool>>& shown)
{
    shown.emplace_back(&widget, widget.IsShown());
    if (const auto* window = dynamic_cast<const CFixedWindow*>(&widget))
        for (CWidget* child : window->GetOrderedChildren())
            if (child != nullptr)
                CollectShown(*child, shown);
}
} // namespace

// Hiding records which parts were shown, and showing gives that state back. The two calls have to
// be paired: hiding twice in a row would record the parts as already hidden, and the next showing
// would keep them so.
void CInGameIdler::ShowToolpane(bool shown)
{
    if (!shown) {
        if (m_chat != nullptr)
            m_chat->CloseChat();
        m_toolpaneShown.clear();
        for (const char* name : {"toolpane", "toolpane_right"})
            if (CFixedWindow* window = m_mainWindow != nullptr ? m_mainWindow->GetWindow(name) : nullptr) {
                // The states are read before Hide, which would change them.
                CollectShown(*window, m_toolpaneShown);
                window->Hide();
            }
        return;
    }
    // Showing a window shows all it holds: each part gets back the state it
    // had, the parents first.
    for (const auto& [widget, wasShown] : m_toolpaneShown) {
        // A part may have been destroyed while the toolpane was hidden, so the GUI is asked before
        // the recorded pointer is followed.
        if (!GetGui().Contains(widget))
            continue;
        if (wasShown)
            widget->Show();
        else
            widget->Hide();
    }
    m_toolpaneShown.clear();
}

void CInGameIdler::SetTutorialMaker(InGameTutorialMaker maker)
{
    TutorialMaker() = std::move(maker);
}

// Lessons are numbered from 1 for the caller and from 0 for the maker: 3 becomes 2, and 0 or less
// gives the first lesson. The old lesson is ended first, so its windows are gone before the new
// one opens its own.
void CInGameIdler::SetTutorial(bool on, int32_t number)
{
    m_tutorial.reset();
    if (!on)
        return;
    if (!TutorialMaker()) {
        ReportMissing("tutorial");
        return;
    }
    m_tutorial = TutorialMaker()(*this, number > 0 ? number - 1 : 0);
}

void CInGameIdler::UpdateTutorial()
{
    CGameState* game = GetGameState();
    // The lesson's steps run as the player's own doing, outside any
    // command's execution.
    const bool inSync = IsInSyncSection();
    SetInSyncSection(false);
    if (game->IsTutorial() && m_tutorial == nullptr && !m_tutorialTried) {
        // A screen without a runner's maker tries once.
        m_tutorialTried = true;
        SetTutorial(true, game->GetTutorialNumber());
    }
    if (m_tutorial != nullptr && m_tutorial->Update()) {
        // The lesson has reported that it is over: it is destroyed and the front end is asked for,
        // while the frame runs on to its end.
        SetTutorial(false, 0);
        RequestReturnToFrontEnd();
    }
    // The earlier value is put back, not simply true, because this code does not know in which
    // state it was called. A new early return above would leave the flag wrong for whatever
    // follows.
    SetInSyncSection(inSync);
}

// The pause button, the space bar and the Pause key all meet here, so a lesson that is not
// interactive keeps hold of the pause whichever way the player tries.
void CInGameIdler::OnPlayerPause()
{
    if (m_tutorial != nullptr && !m_tutorial->IsInteractive())
        return;
    RequestPauseToggle();
}

// Returns true when the key was meant for the console, and the caller then consumes it. Up and
// Down go to the console only while it is shown; otherwise they stay free for moving the map.
bool CInGameIdler::HandleConsoleKey(const CInputEvent& key)
{
    if (m_console == nullptr || key.IsEmpty())
        return false;
    if (m_console->IsShown() && key.IsUpKey()) {
        m_console->RecallOlder();
        return true;
    }
    if (m_console->IsShown() && key.IsDownKey()) {
        m_console->RecallNewer();
        return true;
    }
    // Only the low byte is compared, so the character matches whatever the higher bits of the code
    // hold.
    if (!key.IsCharacter() || (key.code & 0xFFu) != CONSOLE_CHARACTER)
        return false;
    if (m_console->IsShown())
        m_console->Hide();
    else
        m_console->Show();
    return true;
}

// Handles the keys the interface left over. A key that is acted on is consumed; a "continue"
// inside the switch goes to the next event and leaves the key for later steps of the frame, such
// as the camera.
void CInGameIdler::HandleMapKeys()
{
    for (CGuiEvent& event : GetInputEvents()) {
        if (event.IsConsumed() || !event.IsKeyEvent())
            continue;
        const CInputEvent& key = event.GetKey();
        if (HandleConsoleKey(key)) {
            event.Consume();
            continue;
        }
        if (key.IsCharacter()) {
            switch (key.code & 0xFFu) {
            case ' ':
                // In a multiplayer game the space bar pauses nothing, but the key is still
                // consumed below.
                if (!IsMultiplayer())
                    OnPlayerPause();
                break;
            case '+':
                IncreaseSpeed();
                break;
            case '-':
                DecreaseSpeed();
                break;
            // Character 8 is the backspace, a second way to the capital beside Home.
            case 8:
                GoToCapital();
                break;
            case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
                // With Control held the digit comes as a key (below).
                if (m_keyboard != nullptr && m_keyboard->IsCtrlDown())
                    continue;
                // The character less '0' is the group's number, so '7' gives 7. The last argument
                // tells a plain digit, false here, from one pressed with Control, true below.
                UseControlGroup(static_cast<int32_t>((key.code & 0xFFu) - '0'), false);
                break;
            default:
                continue;
            }
            event.Consume();
        } else if (key.code >= '0' && key.code <= '9' && m_keyboard != nullptr && m_keyboard->IsCtrlDown()) {
            // The desktop types no character for a digit under Control.
            UseControlGroup(static_cast<int32_t>(key.code - '0'), true);
            event.Consume();
        } else if (key.code == VK_PAUSE) {
            OnPlayerPause();
            event.Consume();
        } else if (key.code == VK_HOME) {
            GoToCapital();
            event.Consume();
        } else if (key.code == VK_ESCAPE) {
            // Escape is the one key here that is acted on and not consumed, so later steps of the
            // frame can still see it.
            ClearSelection();
        } else if (key.code == VK_F1 + 10) {
            // The function keys have consecutive codes, so F1 + 10 is F11 and F1 + 11, below, is
            // F12.
            RequestScreenshot();
            event.Consume();
        } else if (key.code == VK_F1 + 11) {
            RequestMapLook();
            event.Consume();
        } else if (key.code == VK_TAB && m_chat != nullptr && !IsInGameLobbyOpen() &&
                   (m_menuWindow == nullptr || !m_menuWindow->IsShown())) {
            // Tab turns the chat on and off, but not while the lobby is open or the menu is shown.
            if (m_chat->IsChatOpen())
                m_chat->CloseChat();
            else
                m_chat->OpenChat(IsMultiplayer());
            event.Consume();
        }
    }
}

// --- The top bar ----------------------------------------------------------------

std::string CInGameIdler::StabilityText(CFixedPoint stability)
{
    // Integer division drops the fraction toward zero: 2500 gives "+2", -1500 gives "-1", and -500
    // gives "+0". The minus sign comes from to_string, so only the plus has to be added.
    const int32_t whole = stability.GetThousandths() / 1000;
    return (whole >= 0 ? "+" : "") + std::to_string(whole);
}

int32_t CInGameIdler::SpeedStripFrame(bool paused, int32_t speed)
{
    // Frames are counted from 1 and the first one stands for the pause, so speed 0 shows frame 2
    // and speed 3 shows frame 5.
    return paused ? 1 : speed + 2;
}

void CInGameIdler::SetText(CFixedWindow* window, const std::string& name, const std::string& text)
{
    if (CTextBox* box = window != nullptr ? window->GetTextBox(name) : nullptr)
        box->SetText(text);
    else if (window != nullptr)
        ReportMissing("text box " + name);
}

// An absent icon is reported once, but an icon without a picture is passed over in silence.
void CInGameIdler::SetIconFrame(CFixedWindow* window, const std::string& name, int32_t frame)
{
    CIcon* icon = window != nullptr ? window->GetIcon(name) : nullptr;
    if (icon == nullptr) {
        if (window != nullptr)
            ReportMissing("icon " + name);
        return;
    }
    if (icon->GetVisual() != nullptr)
        icon->GetVisual()->SetFrame(static_cast<int16_t>(frame));
}

void CInGameIdler::UpdateTopBar()
{
    if (m_mainWindow == nullptr)
        return;
    const CGameState* game = GetGameState();
    // The date is formatted only when it changes. The flag makes the first update write it even if
    // the date happens to equal the initial value of m_shownDate.
    if (!m_dateShown || game->GetDate() != m_shownDate) {
        m_shownDate = game->GetDate();
        m_dateShown = true;
        SetText(m_mainWindow, "topbar_date", m_shownDate.Format("d w mw , w y w AVC", GetSettings().GetTextFormat()));
    }
    SetIconFrame(m_mainWindow, "strip_gamespeed", SpeedStripFrame(m_paused, game->GetSpeed()));
    const CCountry* country = GetPlayerCountry();
    // The date and the speed above are shown without a player's country too; the figures below
    // need one.
    if (country == nullptr)
        return;
    if (CFixedWindow* toolpane = m_mainWindow->GetWindow("toolpane")) {
        SetText(toolpane, "nation", country->GetTag().GetName());
        if (CIcon* shield = toolpane->GetIcon("shield"))
            shield->SetIndex(country->GetTag().GetIndex());
    }
    // Fixed-point amounts count thousandths, so a treasury of 12750 shows as 12, with the fraction
    // cut off and not rounded.
    SetText(m_mainWindow, "gold", std::to_string(country->GetTreasury().GetThousandths() / 1000));
    SetText(m_mainWindow, "manpower", FormatAmount(country->GetManpower()));
    SetText(m_mainWindow, "research",
            FloatToStringFixed(static_cast<float>(country->GetMonthlyResearchPoints().GetThousandths()) / 1000.0f, 1));
    SetText(m_mainWindow, "tyranny", FixedPointToStringFixed(country->GetTyranny().GetThousandths(), 1));
    SetText(m_mainWindow, "badboy", FixedPointToStringFixed(country->GetBadboy().GetThousandths(), 1));
    SetText(m_mainWindow, "stability", StabilityText(country->GetStability()));
    // Compared as a whole number: going from 1900 to 2000 thousandths blinks, from 2100 to 2900
    // does not.
    const int32_t stability = country->GetStability().GetThousandths() / 1000;
    // A change of the whole stability blinks its icon; the first update only
    // takes the value.
    if (m_topBarUpdated && stability != m_cachedStability)
        AddPopup(std::make_unique<CStabilityBlinker>(m_mainWindow->GetIcon("icon_topbar_stability"),
                                                     [this] { return m_clock->GetTime(); }));
    m_cachedStability = stability;
    m_topBarUpdated = true;
}

// --- The map cursor ----------------------------------------------------------------

int32_t CInGameIdler::ChooseMapCursor(const SMapCursorSituation& at, bool& highlight)
{
    // Works from the situation alone, so the same situation gives the same cursor. The tests run
    // from the strongest reason to the weakest and the first that fits decides. The branches treat
    // kind 0 as armies, 1 as navies and 2 as provinces, and a picked kind below zero as nothing
    // under the mouse.
    highlight = false;
    if (at.dragging)
        return 3;
    if (at.selectionCount <= 0 || at.pressPending)
        return 0;
    const int32_t kind = at.selectedKind;
    if (kind == 2) {
        // A selected province keeps the plain cursor; the highlight is asked for only if it is the
        // single thing selected and its flag is set.
        highlight = at.selectionCount == 1 && at.selectedFlag;
        return 0;
    }
    if (kind != 0 && kind != 1)
        return 0;
    if (at.widgetUnderMouse)
        return 4;
    if (at.pickedKind < 0)
        return 4;
    if (at.pickedKind == 0 || at.pickedKind == 1) {
        if (at.pickedUnitIsPlayers)
            return 4;
        // At war, units can only meet their own kind: an army over an enemy army gives 7, an army
        // over an enemy navy 5.
        if (at.atWarWithPickedOwner)
            return at.pickedKind == kind ? 7 : 5;
        return 5;
    }
    if (at.pickedKind != 2)
        return 4;
    // For navies, water is open and shows 6, or 7 with an enemy navy there. Land needs an owned
    // port, and beyond that the player's ownership or the right to enter.
    if (kind == 1) {
        if (!at.provinceIsLand)
            return at.enemyNavyInProvince ? 7 : 6;
        if (!at.provinceHasOwnedPort)
            return 5;
        return at.playerOwnsProvince || at.selectionMayEnter ? 6 : 5;
    }
    // Asked before ownership, because landing needs a port even at home: for an army at sea, the
    // player's own province without an owned port gives 5 and not 6.
    if (at.armyAtSea)
        return at.provinceHasOwnedPort && at.playerMayEnter ? 8 : 5;
    if (at.playerOwnsProvince)
        return 6;
    if (at.atWarWithProvinceOwner)
        return 7;
    // Reached for water that is neither the player's nor an enemy's: an army may go there only
    // when one of the player's navies can carry it.
    if (!at.provinceIsLand)
        return at.ownNavyCanCarry ? 8 : 5;
    if (at.friendlyWithOwner)
        return 6;
    // Land left over here is neither the player's, hostile nor friendly: with an owner it gives 5,
    // without one 9.
    return at.provinceOwnerValid ? 5 : 9;
}

// --- Map modes ------------------------------------------------------------------

void CInGameIdler::SetMapMode(const SMapMode& mode)
{
    // The click sounds on a real change only; the rest runs even for the mode already shown, which
    // then simply paints the map again.
    if (m_mapMode != mode.index)
        GetSoundManager().PlaySound("click");
    m_mapMode = mode.index;
    ColourMap(mode.index);
    CMapRenderingOptions& options = GetSettings().GetMapRenderingOptions();
    options.SetMask(mode.mask);
    options.SetMapMode(mode.settingsMode);
    SelectMapModeButton(mode.button);
}

// Paints the provinces for a mode, both when it is chosen and after a recolouring by owner.
// Terrain has no case of its own: its look comes from the mask and mode in the rendering options.
void CInGameIdler::ColourMap(int32_t index)
{
    CMapObjects* objects = GetMapObjects();
    if (objects == nullptr)
        return;
    switch (index) {
    case MAP_MODE_POLITICAL:
        objects->ShowMapMode2();
        break;
    case MAP_MODE_RELIGION:
        objects->ShowMapMode3();
        break;
    case MAP_MODE_TRADE:
        objects->ShowMapMode5();
        break;
    case MAP_MODE_DIPLOMACY:
        objects->ShowMapMode6();
        break;
    case MAP_MODE_REGION:
        objects->ShowMapMode7();
        break;
    default:
        break;
    }
}

void CInGameIdler::SetMapModeTerrain()
{
    SetMapMode(MAP_MODES[0]);
}

void CInGameIdler::SetMapModePolitical()
{
    SetMapMode(MAP_MODES[1]);
}

void CInGameIdler::SetMapModeReligion()
{
    SetMapMode(MAP_MODES[2]);
}

void CInGameIdler::SetMapModeTrade()
{
    SetMapMode(MAP_MODES[3]);
}

void CInGameIdler::SetMapModeDiplomacy()
{
    SetMapMode(MAP_MODES[4]);
}

void CInGameIdler::SetMapModeRegion()
{
    SetMapMode(MAP_MODES[5]);
}

void CInGameIdler::SelectMapModeButton(const std::string& name)
{
    // Looked up directly and not through FindSubWindow, so a minimap window that is not there is
    // passed over without a report.
    CFixedWindow* window = m_mainWindow != nullptr ? m_mainWindow->GetWindow("minimap") : nullptr;
    if (window == nullptr)
        return;
    // The buttons keep the states set here: normal, and the selected one
    // pressed.
    for (const SMapMode& mode : MAP_MODES)
        if (CButton* button = window->GetButton(mode.button)) {
            // Sticky buttons keep the state set from here, so every mode's button is released
            // before the chosen one is pressed; otherwise the last choice would stay down beside
            // the new one.
            button->SetSticky(true);
            button->SetState(CButton::STATE_UP);
        }
    if (CButton* button = window->GetButton(name))
        button->SetState(CButton::STATE_DOWN);
}

// --- Navigation and commands -----------------------------------------------------

void CInGameIdler::CenterMapOn(const CProvince& province)
{
    const CMap* map = GetMap();
    const CProvinceTemplate* provinceTemplate = map != nullptr ? map->GetProvinceTemplate(province.GetId()) : nullptr;
    // Without a map or a template for the province there is no place to go to, and the camera
    // stays where it is.
    if (provinceTemplate == nullptr)
        return;
    const CPoint position = provinceTemplate->GetDefaultPosition();
    m_camera.CenterOn(static_cast<float>(position.x), static_cast<float>(position.y));
}

void CInGameIdler::CenterOnProvince(int32_t provinceId)
{
    if (const CProvince* province = FindProvince(provinceId))
        CenterMapOn(*province);
}

void CInGameIdler::GoToProvinceByIndex(int32_t index)
{
    const CGameState* game = GetGameState();
    // Valid indexes run from 1 to the count less one: with 1000 provinces, 1 to 999. Index 0 is
    // refused, so a country without a proper capital leaves the camera alone.
    if (index < 1 || index >= game->GetProvinceCount())
        return;
    if (const CProvince* province = game->GetProvince(index))
        CenterMapOn(*province);
}

// Searches from province 1 upward without regard to letter case. If two provinces share a name the
// first one wins, and an unknown name leaves the map as it is.
void CInGameIdler::GoToProvinceByName(const std::string& name)
{
    const std::string wanted = LowerCase(name);
    const CGameState* game = GetGameState();
    for (int32_t index = 1; index < game->GetProvinceCount(); ++index) {
        const CProvince* province = game->GetProvince(index);
        if (province != nullptr && LowerCase(province->GetName()) == wanted) {
            GoToProvinceByIndex(index);
            return;
        }
    }
}

void CInGameIdler::GoToCapital()
{
    if (const CCountry* country = GetPlayerCountry())
        GoToProvinceByIndex(country->GetCapital());
}

// Runs a named command, picking the parameters by command: "mapmode" reads argument, the province
// tab reads second, and zoom, units and opening a province read index. So "mapmode" with "trade"
// switches to the trade map. A name that fits nothing is ignored.
void CInGameIdler::HandleCommand(const std::string& command, const std::string& argument, const std::string& second,
                                 int32_t index)
{
    if (command == "mapmode") {
        for (const SMapMode& mode : MAP_MODES)
            if (argument == mode.argument)
                SetMapMode(mode);
    } else if (command == "zoom") {
        // The index is taken as the height of the camera's eye and not as a step of zoom.
        m_camera.SetEyeHeight(static_cast<float>(index));
    } else if (command == "message_log") {
        ToggleToolpane();
    } else if (command == "ledger") {
        ToggleLedger();
    } else if (command == "outliner") {
        if (m_outliner != nullptr)
            m_outliner->Open();
    } else if (command == "close_all") {
        // The outliner, toolpane and views are closed only if open, because the calls for the
        // latter two are toggles and would open what was closed.
        if (m_outliner != nullptr && m_outliner->IsOpen())
            m_outliner->Close();
        ClearSelection();
        CloseSidePanels();
        ClosePeaceView();
        if (m_toolpaneExpanded)
            ToggleToolpane();
        if (IsDomesticViewShown())
            ToggleDomesticViews();
        CloseMenu();
    } else if (command == "province" && argument == "close") {
        CloseSidePanels();
    } else if (command == "province" && argument == "open") {
        HandleProvinceOpenCommand(index);
    } else if (command == "province" && argument == "tab") {
        HandleProvinceTabCommand(second);
    } else if (command == "exclusive") {
        // Other words than yes and no leave the setting as it is, instead of counting as no.
        if (argument == "yes" || argument == "no")
            SetExclusive(argument == "yes");
    } else if (command == "court") {
        ShowDomesticView(CDomesticView::CHARACTERS);
    } else if (std::find(std::begin(VIEWS_NOT_MADE), std::end(VIEWS_NOT_MADE), command) !=
               std::end(VIEWS_NOT_MADE)) {
        ReportMissing("view " + command);
    } else if (command == "units") {
        HandleUnitsCommand(index);
    } else if (command == "peace") {
        HandlePeaceCommand();
    } else if (command == "dynasty") {
        OpenRulerView();
    } else if (command == "diplomacy") {
        OpenDiplomacyViewOn(GetPlayerTag());
    } else {
        const std::pair<const char*, int32_t> views[] = {
            {"overview", CDomesticView::OVERVIEW},     {"economy", CDomesticView::ECONOMY},
            {"military", CDomesticView::MILITARY},     {"technology", CDomesticView::TECHNOLOGY},
            {"religion", CDomesticView::RELIGION},     {"government", CDomesticView::GOVERNMENT},
            {"decisions", CDomesticView::DECISIONS},
        };
        for (const auto& [name, view] : views)
            if (command == name)
                ShowDomesticView(view);
    }
}

// --- Toolpane and menu -----------------------------------------------------------

void CInGameIdler::OpenMenu()
{
    if (m_menuWindow == nullptr)
        return;
    // Makes the method a toggle, and also serves the save page's cancel button. There the menu is
    // shown, so CloseMenu runs, finds the page open, hides the menu and calls back here, which now
    // shows the main panel.
    if (m_menuWindow->IsShown()) {
        CloseMenu();
        return;
    }
    // The world stands still behind the menu of a game of one machine: the
    // save page's name, made from today's date, names the day it saves.
    if (!IsMultiplayer())
        m_paused = true;
    m_menuWindow->Show();
    // Showing the menu brings up its pages with it, so all are hidden and the main panel alone is
    // shown again.
    m_menuWindow->HideWindows();
    if (CFixedWindow* panel = m_menuWindow->GetWindow("menu_panel"))
        panel->Show();
    // Over whatever stands in the screen's middle: an open proposal, an
    // event or a view would hide it and take its clicks.
    m_menuWindow->BringToFront();
    // The menu stands alone: no selection, no view, build panel or ledger
    // behind it.
    ClearSelection();
    if (IsDomesticViewShown())
        ToggleDomesticViews();
    HideBuildPanels();
    if (m_ledger != nullptr) {
        // The menu holds the pause now: the ledger's closing leaves it.
        m_ledgerPausedGame = false;
        // The ledger is not destroyed here but on request, which Update serves through
        // ServeLedgerClose.
        RequestLedgerClose(m_ledger->GetPage());
    }
}

// Unlike CloseMenu this does not fall back to the main panel. Neither of the two lifts the pause
// that OpenMenu has set.
void CInGameIdler::CloseMenuUnderView()
{
    // A view opened while the menu stands would open under it, or over it
    // with the menu's buttons still taking clicks through the view: the
    // whole menu goes, whichever page it showed.
    if (m_messageSettingWindow != nullptr)
        OnMessageSettingsOk();
    if (m_settingsMenu != nullptr && m_settingsMenu->IsShown())
        m_settingsMenu->Hide();
    if (m_menuWindow != nullptr && m_menuWindow->IsShown()) {
        m_menuWindow->HideWindows();
        m_menuWindow->Hide();
    }
}

// From a page, the settings or a message window this goes one step back to the main panel; from
// the panel itself it closes the menu.
void CInGameIdler::CloseMenu()
{
    if (m_menuWindow == nullptr)
        return;
    // Closing a page of the menu returns to its main panel.
    bool reopen = false;
    for (const char* page : {"menu_save", "menu_message_settings"})
        if (CFixedWindow* window = m_menuWindow->GetWindow(page); window != nullptr && window->IsShown())
            reopen = true;
    if (m_messageSettingWindow != nullptr)
        reopen = true;
    if (m_settingsMenu != nullptr && m_settingsMenu->IsShown()) {
        reopen = true;
        m_settingsMenu->Hide();
    }
    // Must come before OpenMenu: a menu still shown would send OpenMenu straight back into this
    // method.
    m_menuWindow->Hide();
    if (reopen)
        OpenMenu();
}

void CInGameIdler::OpenSettingsMenu()
{
    if (m_settingsMenu == nullptr)
        return;
    // The menu window itself stays shown with its pages hidden, so that closing the settings finds
    // its way back to the main panel through CloseMenu.
    m_settingsMenu->Show();
    if (m_menuWindow != nullptr)
        m_menuWindow->HideWindows();
}

void CInGameIdler::OpenQuitDialog()
{
    auto dialog = std::make_unique<CLeaveGameDialog>(*this, *this, CLeaveGameDialog::QUIT);
    dialog->SetLeftShield(GetPlayerTag().GetIndex());
    dialog->SetRightShield(GetPlayerTag().GetIndex());
    AddPopup(std::move(dialog));
}

void CInGameIdler::OpenResignDialog()
{
    auto dialog = std::make_unique<CLeaveGameDialog>(*this, *this, CLeaveGameDialog::RESIGN);
    dialog->SetLeftShield(GetPlayerTag().GetIndex());
    dialog->SetRightShield(GetPlayerTag().GetIndex());
    AddPopup(std::move(dialog));
}

// The other end of Enter's lobby branch: it starts the session, connects the chat and brings the
// toolpane back. Once the lobby is closed, a further call only makes the window for lost players
// anew.
void CInGameIdler::StartGame()
{
    OpenPlayerLostDialog();
    if (m_inGameLobby != nullptr && !m_inGameLobby->IsClosed()) {
        m_inGameLobby->Close();
        if (CSession* session = GetSession())
            session->SetStarted(true);
        if (m_chat != nullptr)
            m_chat->Connect();
        ShowToolpane(true);
    }
}

void CInGameIdler::OpenPlayerLostDialog()
{
    m_playerLostWindow = std::make_unique<CPlayerLostWindow>(*this);
}

// Sets both flags, so an ordinary toggle passed through TogglePause no longer gets the game going.
// The cleared blink second makes the icon change at the next display update.
void CInGameIdler::StandStill()
{
    m_paused = true;
    m_forcedPause = true;
    m_pauseBlinkSecond = 0;
}

// --- Popups and events -----------------------------------------------------------

void CInGameIdler::AddInfoPopup(const std::string& dialogType, const std::string& title,
                                const std::string& description)
{
    auto popup = std::make_unique<CPopupDialog>(*this, dialogType);
    popup->SetTitle(title);
    popup->SetDescription(description);
    AddPopup(std::move(popup));
}

void CInGameIdler::ShowEvent(const CEvent& event, const CScope& scope)
{
    AddPopup(std::make_unique<CEventWindow>(*this, event, scope));
}

void CInGameIdler::AddOpenEvent(const CEvent& event, const CScope& scope)
{
    // Only the address of the event is kept, so the event must outlive its entry. The scope is
    // stored in the entry, and the root is set on that stored scope because the caller's is
    // constant.
    m_openEvents.push_back({&event, scope});
    m_openEvents.back().scope.MakeOwnRoot();
}

// Events are told apart by address. One entry goes per call, so an event opened twice needs two
// removals. The return follows the erase at once, because the iterator is no longer valid.
void CInGameIdler::RemoveOpenEvent(const CEvent& event)
{
    for (auto it = m_openEvents.begin(); it != m_openEvents.end(); ++it)
        if (it->event == &event) {
            m_openEvents.erase(it);
            return;
        }
}

// The result points into the list of open events; use it at once and do not keep it past the next
// adding or removing.
const CScope* CInGameIdler::FindOpenEvent(const CEvent& event) const
{
    for (const SOpenEvent& open : m_openEvents)
        if (open.event == &event)
            return &open.scope;
    return nullptr;
}

// --- The minimap's outline -------------------------------------------------------

std::vector<std::pair<float, float>> CInGameIdler::GetViewFootprint() const
{
    // Casts a line through each corner of the view and collects where it meets the ground. The
    // result is either four points, in order around the outline, or none, so the minimap never
    // gets a part of a shape.
    std::vector<std::pair<float, float>> corners;
    const CViewport* viewport = GetViewport();
    if (viewport == nullptr)
        return corners;
    const CViewportRect& rect = viewport->GetViewport();
    // The map camera itself: the viewport takes its copy only after the
    // frame's scrolling, later than the minimap asks after a click on it.
    const CCamera& camera = m_camera;
    const auto w = static_cast<float>(rect.width);
    const auto h = static_cast<float>(rect.height);
    // Three points at height zero give the plane y = 0, on which the map's outline is measured.
    const CPlane ground = PlaneFromPoints(CVector3{0.0f, 0.0f, 1.0f}, CVector3{1.0f, 0.0f, 0.0f}, CVector3{0, 0, 0});
    const CMatrix4 identity;
    // The corners lie one pixel inside the view and run round it: for 1280 by 720 they are (1, 1),
    // (1279, 1), (1279, 719) and (1, 719). Another order would make the outline cross itself.
    for (const auto& [x, y] : {std::pair{1.0f, 1.0f}, {w - 1.0f, 1.0f}, {w - 1.0f, h - 1.0f}, {1.0f, h - 1.0f}}) {
        // Depth 0 is the near plane and depth 1, below, the far one, so the two points span the
        // line seen through this pixel. The identity as world matrix leaves them in world
        // coordinates.
        const auto nearPoint = Vec3Unproject(CVector3{x, y, 0.0f}, rect, camera.GetProjectionMatrix(),
                                             camera.GetViewMatrix(), identity);
        const auto farPoint = Vec3Unproject(CVector3{x, y, 1.0f}, rect, camera.GetProjectionMatrix(),
                                            camera.GetViewMatrix(), identity);
        if (!nearPoint || !farPoint)
            return {};
        const auto hit = PlaneIntersectLine(ground, *nearPoint, *farPoint);
        // A line that runs parallel to the ground has no meeting point, as can happen when the
        // camera looks level; then no outline is given at all.
        if (!hit)
            return {};
        // The height is zero on the ground, so x and z are enough to place the corner on the map.
        corners.emplace_back(hit->x, hit->z);
    }
    return corners;
}
