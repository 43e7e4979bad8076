/*
 * Runs the screen before a game: it builds the main window and its panels, keeps one panel current
 * and hands over to the game, to an editor or to the quit. Enter prepares map, camera, tooltips,
 * panels and music, and Leave takes them down again, callbacks before the elements they hang on.
 * Each frame Update serves refresh requests, runs the sessions, gives input to the interface and
 * then calls LaunchGame, which acts on the request flags or else updates the current panel. Only a
 * frame without a handover goes on to camera, map clicks and drawing.
 */
#include "game/interface/frontend/frontend.h"

#include "engine/graphics/graphics.h"
#include "engine/graphics/viewport.h"
#include "engine/gui/callback.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/popupdialog.h"
#include "engine/gui/textbox.h"
#include "engine/platform/audio/music.h"
#include "engine/platform/audio/sound.h"
#include "engine/platform/input.h"
#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/system.h"
#include "engine/script/maprenderingoptions.h"
#include "engine/session/session.h"
#include "game/country/country.h"
#include "game/definitions/gamesettings.h"
#include "engine/platform/entry.h"
#include "game/definitions/modifierdatabase.h"
#include "game/definitions/staticmodifier.h"
#include "game/interface/frontend/creditswindow.h"
#include "game/interface/frontend/frontendpanel.h"
#include "game/interface/frontend/frontendsettings.h"
#include "game/interface/frontend/frontendview.h"
#include "game/interface/frontend/gamesetup.h"
#include "game/interface/frontend/lobbylink.h"
#include "game/interface/frontend/multiplayerpanel.h"
#include "game/interface/frontend/tutorial/tutorialmenu.h"
#include "game/map/map.h"
#include "game/map/mapitem.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/render/gamegraphics.h"
#include "game/render/mapobjects.h"
#include "game/render/provincemanager.h"
#include "game/render/provincemapnode.h"
#include "game/state/gamestate.h"
#include "game/state/messagehandler.h"
#include "game/state/tarnapplication.h"

#include <fstream>

#include <unistd.h>

namespace
{
// The map options of the front end: the political colours.
constexpr int32_t FRONT_END_MAP_MASK = 0xFF9A;
constexpr int32_t FRONT_END_MAP_MODE = 2;
// The buttons the quit disables.
constexpr const char* QUIT_DISABLES[] = {"exit_button",         "settings_button", "single_player_button",
                                         "multi_player_button", "credits_button",  "tutorial_button"};
// The slots whose panels do not exist yet, by index.
constexpr const char* SLOT_NAMES[CFrontEnd::PANEL_COUNT] = {
    "main menu", "", "settings", "game set-up", "multiplayer", "lobby client", "tutorial", "credits",
};
// The makers of the panels other libraries bring, by slot.
std::array<CFrontEnd::PanelMaker, CFrontEnd::PANEL_COUNT> g_panelMakers;

constexpr const char* MEMORY_SEPARATOR = "     --------------------======================------------------";
// Where the front end's tooltip window waits while it shows nothing.
constexpr int32_t TOOLTIP_REST_X = 10;
constexpr int32_t TOOLTIP_REST_Y = 10;
constexpr const char* TOOLTIP_SEPARATOR = "\n--------------\n";
// The difficulty modifiers by level (none at normal).
constexpr std::array<std::array<const char*, 2>, 5> DIFFICULTY_MODIFIERS = {{
    {"very_easy_player", "very_easy_ai"},
    {"easy_player", "easy_ai"},
    {nullptr, nullptr},
    {"hard_player", "hard_ai"},
    {"very_hard_player", "very_hard_ai"},
}};

// The process's working set in KB: its resident pages.
int64_t WorkingSetKilobytes()
{
    // The first two fields of statm count pages: the total size, then the resident part. If they
    // can't be read the result is 0, which the log then shows.
    std::ifstream statm("/proc/self/statm");
    int64_t size = 0;
    int64_t resident = 0;
    if (!(statm >> size >> resident))
        return 0;
    // Pages to bytes first, then to KB: 5000 pages of 4096 bytes give 20000.
    return resident * static_cast<int64_t>(::sysconf(_SC_PAGESIZE)) / 1024;
}

// A tooltip's text by key, as the front end's tooltips render it; "*"
// stands for no text.
std::string TooltipText(const char* key)
{
    std::string text = GetText({"tooltips", 0}, key).GetString(GetSettings().GetTextFormat());
    return text == "*" ? std::string() : text;
}
} // namespace

namespace
{
// The maker lives in a function's static, made at the first call, so it exists however early
// SetEditorMaker runs during the program's start.
CFrontEnd::EditorMaker& EditorMakerSlot()
{
    static CFrontEnd::EditorMaker maker;
    return maker;
}
} // namespace

void CFrontEnd::SetEditorMaker(EditorMaker maker)
{
    // An empty maker takes the editor away again: HasEditorMaker then answers false, and Update
    // hides the nudge button.
    EditorMakerSlot() = std::move(maker);
}

bool CFrontEnd::HasEditorMaker()
{
    return static_cast<bool>(EditorMakerSlot());
}

void CFrontEnd::SetPanelMaker(int32_t index, PanelMaker maker)
{
    // An index out of range is ignored. BuildPanels reads the makers, so one set after Enter has
    // no effect until the next front end is entered.
    if (index >= 0 && index < PANEL_COUNT)
        g_panelMakers[static_cast<size_t>(index)] = std::move(maker);
}

CFrontEnd::CFrontEnd(CGraphics& graphics, CGuiManager& gui, CTarnApplication& application)
    : CIdler(graphics, gui), m_application(application), m_camera(graphics, this)
{
    CGameState* game = GetGameState();
    game->RefreshAllCountries();
    m_camera.SetZoomLocked(true);
    // The game state keeps a plain pointer to this object, which the destructor takes back.
    game->SetIdler(this);
}

CFrontEnd::~CFrontEnd()
{
    // The panels hold references to the front end and the map objects may hold its camera, so both
    // are let go while the members still exist.
    Leave();
    CGameState* game = PeekGameState();
    // Another idler may have registered itself in the meantime, for example a newer front end; its
    // entry must stay.
    if (game != nullptr && game->GetIdler() == this)
        game->SetIdler(nullptr);
}

CSession* CFrontEnd::GetSession()
{
    return m_application.GetSession();
}

void CFrontEnd::SetSession(std::unique_ptr<CSession> session)
{
    m_application.SetSession(std::move(session));
}

void CFrontEnd::SetCursor(int32_t cursor)
{
    if (m_inputHandler != nullptr)
        m_inputHandler->SetCursor(cursor);
}

void CFrontEnd::SelectBookmark(const CBookmark& bookmark)
{
    ToGameSetup([&bookmark](CFrontEndPanel& setup) { setup.SelectBookmark(bookmark); });
}

void CFrontEnd::ClearBookmark()
{
    ToGameSetup([](CFrontEndPanel& setup) { setup.ClearBookmark(); });
}

void CFrontEnd::OnSaveGameReceived(const CByteBuffer& save)
{
    ToGameSetup([&save](CFrontEndPanel& setup) { setup.OnSaveGameReceived(save); });
}

void CFrontEnd::OnLoadGameStart()
{
    ToGameSetup([](CFrontEndPanel& setup) { setup.OnLoadGameStart(); });
}

void CFrontEnd::OnHistoricalDateSet()
{
    // Only a request: the recolouring is done by ServeRefreshRequests in a later part of the frame
    // or in the next one, so several requests cost one pass.
    RequestUpdate(REFRESH_COLOURS, 0);
    // This call and the ones below need the set-up's own type, not just the panel's interface.
    // With no such panel in the slot, as before Enter, the news is dropped.
    if (auto* setup = dynamic_cast<CGameSetup*>(GetPanel(PANEL_GAME_SETUP)))
        setup->OnHistoricalDateSet();
}

void CFrontEnd::OnRevertSave(bool clear)
{
    if (auto* setup = dynamic_cast<CGameSetup*>(GetPanel(PANEL_GAME_SETUP)))
        setup->OnRevertSave(clear);
}

void CFrontEnd::OnPlayerJoined(const CPlayerEntry& seat)
{
    if (auto* setup = dynamic_cast<CGameSetup*>(GetPanel(PANEL_GAME_SETUP)))
        setup->OnPlayerJoined(seat);
}

void CFrontEnd::OnPlayerLeft(const CPlayerEntry& seat)
{
    if (auto* setup = dynamic_cast<CGameSetup*>(GetPanel(PANEL_GAME_SETUP)))
        setup->OnPlayerLeft(seat);
}

void CFrontEnd::OnPlayerCountryChanged(const CPlayerEntry& seat)
{
    if (auto* setup = dynamic_cast<CGameSetup*>(GetPanel(PANEL_GAME_SETUP)))
        setup->OnPlayerCountryChanged(seat);
}

void CFrontEnd::ToGameSetup(const std::function<void(CFrontEndPanel&)>& call) const
{
    // The call runs before this returns, so the callers' lambdas may hold their arguments by
    // reference. With no set-up panel nothing happens.
    if (CFrontEndPanel* setup = GetPanel(PANEL_GAME_SETUP))
        call(*setup);
}

void CFrontEnd::AddInfoPopup(const std::string&, const std::string& title, const std::string& description)
{
    // No popup appears here: the title and the description go to the log, and the first argument
    // is not used.
    TARN_LOG(LOG_GAME) << "Front end: " << title << ": " << description << "\n";
}

CMapObjects* CFrontEnd::GetMapObjects() const
{
    return dynamic_cast<CMapObjects*>(m_application.GetMapObjects());
}

const IMapGround* CFrontEnd::GetMapGround() const
{
    CMapObjects* objects = GetMapObjects();
    // Map objects without a province manager count as no ground, so a caller that gets a ground
    // can rely on the manager being there.
    return objects != nullptr && objects->GetProvinceManager() != nullptr ? objects : nullptr;
}

// --- Entering and leaving ---------------------------------------------------------

void CFrontEnd::Enter()
{
    // A second call without a Leave between would build a second window and a second set of panels
    // over the first.
    if (m_entered)
        return;
    m_entered = true;
    CGameState* game = GetGameState();
    game->ResetControllers();
    // Comes before the object types and the map are loaded, so that the player sees the loading
    // text during that time. Other kinds of graphics go without it.
    if (auto* graphics = dynamic_cast<CGameGraphics*>(&GetGraphics()))
        graphics->DrawLoadingScreen(GetText(TARN_SOURCE_LOCATION, "LOAD_GFX").GetString(GetSettings().GetTextFormat()),
                                    true, false);
    GetGraphics().UnloadObjectTypeSet(2);
    GetGraphics().LoadObjectTypeSet(1);
    // The camera's centring below reads the size of the loaded map, so the map has to be built
    // first.
    m_application.BuildGraphicalMap();
    LogMemory("Used RAM Map before Flags [", "Used video memory  before Flags: ");
    // The set-up's view: the middle of the map, from the camera's height.
    if (const CMapObjects* objects = GetMapObjects(); objects != nullptr && objects->GetLoadedMap() != nullptr)
        m_camera.CenterOn(static_cast<float>(objects->GetMapWidth()) / 2.0f,
                          static_cast<float>(objects->GetMapHeight()) / 2.0f);
    // Made after the centring, so the viewport starts with the camera already over the middle of
    // the map: a map of 5600 by 2100 gives 2800 and 1050.
    CreateMapViewport(m_camera);
    LogMemory("Used RAM after flags [", "Used video memory after flags: ");
    LogMemory("Used RAM Map before first restore device [", "Used video memory  before first restore device: ");
    CreateTooltipWindow();
    LogMemory("Used RAM after first restore device [", "Used video memory after first restore device: ");
    // A second tooltip beside the map's own window, for interface elements. It may be null, in
    // which case UpdateElementTooltip does nothing.
    m_elementTooltip = GetGui().CreateTextBox("ToolTip");
    if (m_elementTooltip != nullptr) {
        m_elementTooltip->Hide();
        m_elementTooltip->SetPosition(PackPoint(TOOLTIP_REST_X, TOOLTIP_REST_Y));
    }

    m_mainWindow = GetGui().CreateWindow(MAIN_WINDOW);
    if (m_mainWindow != nullptr) {
        if (CTextBox* version = m_mainWindow->GetTextBox("version_label")) {
            std::string label = m_application.GetGameVersion().GetDisplayName();
            const std::string& mod = GetSettings().GetModName();
            if (!mod.empty())
                label += "    Mod: " + GetText(TARN_SOURCE_LOCATION, mod).GetString(GetSettings().GetTextFormat());
            version->SetText(label);
        }
        m_mainWindow->Show();
        // Has to come before BuildPanels: that shows the main menu's panel, which is one of the
        // windows hidden here.
        m_mainWindow->HideWindows();
    }
    BuildPanels();

    // The button is given a plain pointer, so the callback is kept in a member and taken off the
    // button in Leave.
    m_quitCallback = std::make_unique<CMemberCallback>();
    m_quitCallback->onClick = [this] { Quit(); };
    CFixedWindow* menu = m_mainWindow != nullptr ? m_mainWindow->GetWindow("mainmenu_panel") : nullptr;
    if (CButton* exit = menu != nullptr ? menu->GetButton("exit_button") : nullptr)
        exit->AddListener(m_quitCallback.get());

    if (CMapObjects* objects = GetMapObjects()) {
        // The map objects now point at a member of this front end; Leave clears the pointer before
        // the camera goes.
        objects->SetCamera(&m_camera);
        objects->RecolourByOwner();
        objects->SetHighlightedProvince(0);
    }
    if (m_inputHandler != nullptr)
        m_inputHandler->SetCursor(0);
    TARN_LOG(LOG_TIMING) << "\n\n\nTotal loadtime was " << static_cast<float>(GetSystem()->GetTime() - ProgramStartTime)
                         << " seconds.\n\n\n";
    // These options belong to the settings, not to this screen. Leave does not put the former
    // values back, so they last until something else sets them.
    CMapRenderingOptions& options = GetSettings().GetMapRenderingOptions();
    options.SetMask(FRONT_END_MAP_MASK);
    options.SetMapMode(FRONT_END_MAP_MODE);
    game->SetInGame(false);
    // No game is shown: what the world posts meanwhile is dropped.
    CMessageHandler::GetInstance().Disable();
    // Served by the first Update, which recolours the map once more after the options and the
    // game's state have changed here.
    RequestUpdate(REFRESH_PROVINCES, 0);
    game->SetTutorialNumber(0);
    // Without a usable device no music is started here; FollowDevice deals with later changes of
    // the device.
    if (GetGraphics().IsDeviceUsable()) {
        CMusicPlayer& music = GetMusicPlayer();
        music.Stop();
        music.PlayFile(MUSIC_FILE);
    }
    TARN_LOG(LOG_MEMORY) << MEMORY_SEPARATOR << "\n";
    TARN_LOG(LOG_MEMORY) << "Used RAM after second restore device [" << WorkingSetKilobytes() << " KB]\n";
    TARN_LOG(LOG_MEMORY) << "Used video memory after secon restore device: " << GetGraphics().GetVideoMemoryReport()
                         << "\n";
}

void CFrontEnd::LogMemory(const char* ramText, const char* videoText) const
{
    TARN_LOG(LOG_MEMORY) << MEMORY_SEPARATOR << "\n";
    // Closes the bracket the caller's text leaves open, as in "Used RAM after flags [20000 KB]".
    TARN_LOG(LOG_MEMORY) << ramText << WorkingSetKilobytes() << " KB]\n";
    TARN_LOG(LOG_MEMORY) << videoText << GetGraphics().GetVideoMemoryReport() << "\n";
}

void CFrontEnd::BuildPanels()
{
    // A missing main window or child window is passed on as null, so the panels must be able to
    // live without one.
    CFixedWindow* setup = m_mainWindow != nullptr ? m_mainWindow->GetWindow("lobby") : nullptr;
    m_panels[PANEL_GAME_SETUP] = std::make_unique<CGameSetup>(*this, setup);
    m_panels[PANEL_GAME_SETUP]->Hide();
    CFixedWindow* menu = m_mainWindow != nullptr ? m_mainWindow->GetWindow("mainmenu_panel") : nullptr;
    m_panels[PANEL_MAIN_MENU] = std::make_unique<CMainMenuPanel>(*this, menu);
    m_current = PANEL_MAIN_MENU;
    // The first display is a Show alone; when ShowPanel comes back to the menu later it calls
    // Enter before it.
    m_panels[PANEL_MAIN_MENU]->Show();
    m_panels[PANEL_SETTINGS] = std::make_unique<CFrontEndSettingsMenu>(*this);
    m_panels[PANEL_SETTINGS]->Hide();
    m_panels[PANEL_MULTIPLAYER] = std::make_unique<CMultiplayerPanel>(
        *this, m_mainWindow != nullptr ? m_mainWindow->GetWindow("multiplayer_menu") : nullptr,
        m_mainWindow != nullptr ? m_mainWindow->GetWindow("multiplayer_connect_menu") : nullptr);
    m_panels[PANEL_MULTIPLAYER]->Hide();
    m_panels[PANEL_TUTORIAL] = std::make_unique<CTutorialMenu>(
        *this, m_mainWindow != nullptr ? m_mainWindow->GetWindow("tutorial_panel") : nullptr);
    m_panels[PANEL_TUTORIAL]->Hide();
    // The slots other libraries fill (the lobby client, 5).
    for (int32_t index = 0; index < PANEL_COUNT; ++index)
        if (m_panels[static_cast<size_t>(index)] == nullptr && g_panelMakers[static_cast<size_t>(index)])
            if ((m_panels[static_cast<size_t>(index)] = g_panelMakers[static_cast<size_t>(index)](*this)) != nullptr)
                m_panels[static_cast<size_t>(index)]->Hide();
    // Made after the loop over the makers, so these credits also replace a panel that a maker may
    // have put in this slot.
    m_panels[PANEL_CREDITS] = std::make_unique<CCreditsWindow>(*this, GetGui());
    m_panels[PANEL_CREDITS]->Hide();
}

void CFrontEnd::Leave()
{
    // The destructor calls this as well, so after an explicit Leave, or without any Enter, it must
    // do nothing.
    if (!m_entered)
        return;
    m_entered = false;
    DeleteAllPopups();
    CloseTooltipWindow();
    // A box the interface manager no longer holds is not touched; only the pointer is forgotten.
    if (m_elementTooltip != nullptr && GetGui().Contains(m_elementTooltip)) {
        m_elementTooltip->Hide();
        m_elementTooltip->Close();
    }
    m_elementTooltip = nullptr;
    // This may point at an element of the main window, which closes below. Kept, it would be
    // compared with the elements of a later frame.
    m_tooltipElement = nullptr;
    // The next screen may have given the map its own camera by now, and that one must not be taken
    // away.
    if (CMapObjects* objects = GetMapObjects(); objects != nullptr && objects->GetCamera() == &m_camera)
        objects->SetCamera(nullptr);
    DeleteViewport();
    // The exit button is looked up again instead of being remembered, and that works only as long
    // as the main window is open.
    CFixedWindow* menu = m_mainWindow != nullptr ? m_mainWindow->GetWindow("mainmenu_panel") : nullptr;
    if (CButton* exit = menu != nullptr ? menu->GetButton("exit_button") : nullptr)
        exit->RemoveListener(m_quitCallback.get());
    // The panels take their callbacks off the buttons before the window goes.
    for (std::unique_ptr<CFrontEndPanel>& panel : m_panels)
        panel.reset();
    if (m_mainWindow != nullptr) {
        if (GetGui().Contains(m_mainWindow)) {
            m_mainWindow->Hide();
            m_mainWindow->Close();
        }
        m_mainWindow = nullptr;
    }
}

// --- Panels ---------------------------------------------------------------------

CFrontEndPanel* CFrontEnd::GetPanel(int32_t index) const
{
    // Null stands both for an index out of range and for a slot without a panel, so the callers
    // need one test.
    return index >= 0 && index < PANEL_COUNT ? m_panels[static_cast<size_t>(index)].get() : nullptr;
}

void CFrontEnd::ShowPanel(int32_t index)
{
    CFrontEndPanel* next = GetPanel(index);
    // Checked before anything changes: a request for a missing panel leaves the current one on
    // screen.
    if (next == nullptr) {
        TARN_LOG(LOG_GAME) << "Front end: no " << (index >= 0 && index < PANEL_COUNT ? SLOT_NAMES[index] : "such")
                           << " panel yet; passed over.\n";
        return;
    }
    // Only the set-up lets the player move the map. Going to another panel does not lock it again
    // here; RestoreMenuView does.
    if (index == PANEL_GAME_SETUP)
        m_camera.SetScrollLocked(false);
    // The old panel is hidden before the new one enters, so both never hold their listeners at
    // once through this path. Asking for the current panel again runs Hide, Enter and Show on it,
    // a fresh start.
    if (CFrontEndPanel* current = GetPanel(m_current))
        current->Hide();
    m_current = index;
    next->Enter();
    next->Show();
}

void CFrontEnd::RunPanelSlot(int32_t index)
{
    // Runs a panel's preparation without making it current or showing it.
    if (CFrontEndPanel* panel = GetPanel(index))
        panel->Prepare();
}

void CFrontEnd::HideMainWindow()
{
    if (m_mainWindow != nullptr)
        m_mainWindow->Hide();
}

void CFrontEnd::RestoreMenuView()
{
    if (m_mainWindow != nullptr) {
        m_mainWindow->Show();
        // This hides the panels' windows as well, so the caller has to show the panel it wants
        // afterwards.
        m_mainWindow->HideWindows();
    }
    m_camera.SetScrollLocked(true);
    m_camera.MoveTargetTo(MENU_VIEW_X, MENU_VIEW_Z);
}

void CFrontEnd::CentreOnProvince(const CProvince& province)
{
    const CMap* map = GetMap();
    const CProvinceTemplate* provinceTemplate = map != nullptr ? map->GetProvinceTemplate(province.GetId()) : nullptr;
    if (provinceTemplate == nullptr)
        return;
    const CPoint position = provinceTemplate->GetDefaultPosition();
    // The target lies 20 map units beside the province's position on the second axis: a position
    // of (500, 300) gives (500, 280).
    m_camera.MoveTargetTo(static_cast<float>(position.x), static_cast<float>(position.y) - 20.0f);
}

bool CFrontEnd::ClickMap(const CPoint& point)
{
    CMapObjects* objects = GetMapObjects();
    CViewport* viewport = GetViewport();
    CFrontEndPanel* panel = GetPanel(m_current);
    // The result is true only when a panel was really given a province; any missing part makes the
    // click count for nothing.
    if (objects == nullptr || viewport == nullptr || panel == nullptr)
        return false;
    bool noProvince = false;
    CProvinceMapNode* node = objects->PickProvince(&point, *viewport, noProvince);
    if (node == nullptr)
        return false;
    // The map's own province: the game state's table fills only once a game
    // starts.
    const CMap* map = GetMap();
    CProvince* province = map != nullptr ? map->GetProvince(node->GetTemplate().GetId()) : nullptr;
    // Provinces without an owner can't be chosen, so the panel never hears of them from here.
    if (province == nullptr || !province->GetOwner().IsValid())
        return false;
    panel->OnProvinceClicked(*province);
    return true;
}

// --- Launch and quit ------------------------------------------------------------------

std::string CFrontEnd::LaunchText(bool multiplayer, bool host, const std::string& date, const std::string& country)
{
    std::string text = multiplayer ? "\n\n\t\t[[ Launching MULTIPLAYER-game ]]\n"
                                   : "\n\n\t\t[[ Launching SINGLEPLAYER-game ]]\n";
    if (multiplayer)
        text += std::string("\tServer: ") + (host ? "yes" : "no") + "\n";
    text += "\tStart-date: " + date + "\n";
    text += "\tCountry: " + country + "\n\n";
    return text;
}

void CFrontEnd::LaunchGame()
{
    // With the editor installed the front end is only waiting to be replaced, so neither a launch
    // nor a panel's update may run.
    if (m_editorInstalled)
        return;
    // The flag is left set: Update and Draw read it afterwards and leave out the rest of the
    // frame.
    if (m_launchRequested) {
        if (m_inputHandler != nullptr)
            m_inputHandler->SetCursor(1);
        CGameState* game = GetGameState();
        const CCountryTag player = GetPlayerTag();
        // Written while the front end still has the launch data at hand; a player without a valid
        // country appears as "---".
        TARN_LOG(LOG_GAME) << "\n"
                           << LaunchText(IsMultiplayer(), m_launch.host, game->GetDate().ToString(),
                                         player.IsValid() ? player.GetName() : std::string("---"));
        game->DropMissingHumans();
        std::unique_ptr<CInGameIdler> screen = CreateGameScreen();
        // Factories and reporter must be on the screen before SetIdler takes it over, since the
        // pointer is empty after the move.
        screen->SetFrontEndFactory(CreateReturnFactory());
        if (IsMultiplayer())
            if (std::unique_ptr<CLobbyGameReporter> reporter = MakeLobbyGameReporter(m_application))
                screen->SetLobbyReporter(std::move(reporter));
        screen->SetSettingsMenuFactory(
            [](CInGameIdler& game) { return std::make_unique<CInGameSettingsMenu>(game); });
        // The lines below still use this object, so the change of idler must not destroy the front
        // end within this call.
        m_application.SetIdler(std::move(screen));
        if (CFrontEndPanel* current = GetPanel(m_current))
            current->Hide();
        return;
    }
    if (m_nudgeRequested) {
        // Cleared first, so that without an editor the message is logged once and the panel's
        // updates go on from the next frame.
        m_nudgeRequested = false;
        if (!HasEditorMaker()) {
            TARN_LOG(LOG_GAME) << "Front end: no map-object placement editor; passed over.\n";
            return;
        }
        if (m_inputHandler != nullptr)
            m_inputHandler->SetCursor(1);
        if (CFrontEndPanel* current = GetPanel(m_current))
            current->Hide();
        // Set before the handover, so that a further LaunchGame returns at its first test instead
        // of installing a second editor.
        m_editorInstalled = true;
        m_application.SetIdler(EditorMakerSlot()(m_application));
        return;
    }
    // Reached only without a launch or an editor request. Only the current panel is updated, which
    // is why the credits stand still behind other panels.
    if (CFrontEndPanel* current = GetPanel(m_current))
        current->Update();
}

std::unique_ptr<CInGameIdler> CFrontEnd::CreateGameScreen()
{
    return std::make_unique<CInGameIdler>(GetGraphics(), GetGui(), m_application, IsMultiplayer(), m_launch);
}

CInGameIdler::FrontEndFactory CFrontEnd::CreateReturnFactory()
{
    // The front end is gone by the time the game returns: the factory holds
    // only the application, whose graphics and interface stay.
    return [&application = m_application] {
        // The graphics and the interface are fetched when the factory runs, not when it is made,
        // so the application has to outlive the game screen that holds it.
        return std::make_unique<CFrontEnd>(*application.GetGraphics(), *application.GetGuiManager(), application);
    };
}

void CFrontEnd::Quit()
{
    CFixedWindow* menu = m_mainWindow != nullptr ? m_mainWindow->GetWindow("mainmenu_panel") : nullptr;
    // The buttons are disabled at once, because frames may still be shown before the message loop
    // ends and a click on them could start something new.
    for (const char* name : QUIT_DISABLES)
        if (CButton* button = menu != nullptr ? menu->GetButton(name) : nullptr)
            button->SetState(CButton::STATE_DISABLED);
    // Update sees this flag and posts the quit message again at the end of each full frame, so one
    // lost message does not keep the program running.
    m_quitRequested = true;
    if (m_inputHandler != nullptr)
        m_inputHandler->SetCursor(1);
    m_application.GetMessageQueue().PostQuitMessage(0);
}

// --- The frame ------------------------------------------------------------------------

void CFrontEnd::ServeRefreshRequests()
{
    if (m_inputHandler != nullptr)
        m_inputHandler->SetCursor(1);
    // Both kinds of request come down to the same recolouring, done once. Requests of other kinds
    // have no work here and are cleared with the rest.
    if ((GetPendingRefresh() & (REFRESH_PROVINCES | REFRESH_COLOURS)) != 0)
        if (CMapObjects* objects = GetMapObjects())
            objects->RecolourByOwner();
    ClearRefreshRequests();
    if (m_inputHandler != nullptr)
        m_inputHandler->SetCursor(0);
}

void CFrontEnd::Update()
{
    CIdler::Update();
    // Looked at on every frame, so the button disappears again if a panel has shown it while no
    // editor maker is set.
    if (m_mainWindow != nullptr)
        if (CFixedWindow* menu = m_mainWindow->GetWindow("mainmenu_panel"))
            if (CButton* nudge = menu->GetButton("nudge_button"); nudge != nullptr && !HasEditorMaker())
                nudge->Hide();

    const double now = static_cast<double>(GetSystem()->GetTime());
    // The first frame has no earlier time to compare with; a step of zero keeps the camera from
    // jumping by the whole time since the system's start.
    const float step = m_lastFrameTime > 0.0 ? static_cast<float>(now - m_lastFrameTime) : 0.0f;
    m_lastFrameTime = now;

    if (GetPendingRefresh() != 0)
        ServeRefreshRequests();
    // Kept from before the sessions run, since the commands they execute may give the player
    // another country.
    const CCountryTag before = GetPlayerTag();
    m_application.ExecuteSessions();
    // A country changed hands: the map shows it.
    if (!(GetPlayerTag() == before))
        if (CMapObjects* objects = GetMapObjects())
            objects->RecolourByOwner();

    CFixedRecordList& events = GetInputEvents();
    const CPoint mouse = m_inputHandler != nullptr ? m_inputHandler->GetCursorPosInWindow() : CPoint{};
    GetGraphics().PickAtMouse(static_cast<float>(mouse.x), static_cast<float>(mouse.y));
    AddPolledMouseRecords();
    // An empty record at the end gives the dispatch at least one event to work on, even in a frame
    // without input.
    events.PushBack(CGuiEvent(CInputEvent{}));
    // The elements come before the map: what they use is marked consumed, and HandleMapInput then
    // passes it over.
    GetGui().DispatchEvents(m_inputHandler, m_keyboard, events);
    UpdateTooltip(now, m_camera.GetEyePoint());
    UpdateElementTooltip(now);
    // Compared with the last frame's eye before that is renewed. In the other order the camera
    // would always count as still, and IsAtRest would answer wrongly while it moves.
    m_cameraStill = m_camera.GetEyePoint() == m_tooltipEye;
    m_tooltipEye = m_camera.GetEyePoint();

    // After the dispatch, so a click that asks for a launch is acted on in the same frame.
    LaunchGame();
    if (m_launchRequested || m_editorInstalled) {
        // The records must not be left for a later frame, where they would be dispatched a second
        // time.
        events.Clear();
        return;
    }

    // The camera follows the player only in the set-up and only while the program is active, so a
    // mouse resting in another program's window doesn't move the map. A frame of 0.02 seconds
    // passes 0.04.
    if (m_current == PANEL_GAME_SETUP && m_inputHandler != nullptr && m_keyboard != nullptr &&
        m_application.IsActive())
        m_camera.Scroll(*m_keyboard, *m_inputHandler, events, 2.0f * step);
    // Copied after the scroll and before the clicks, so picking and drawing both use the view of
    // this frame.
    if (CViewport* viewport = GetViewport())
        viewport->CopyCamera(m_camera);
    HandleMapInput(events);
    events.Clear();
    // Keys are down only while held (see the in-game screen).
    if (m_keyboard != nullptr)
        m_keyboard->Update();

    Draw();
    m_firstFrameDone = true;
    if (m_quitRequested)
        m_application.GetMessageQueue().PostQuitMessage(0);
}

bool CFrontEnd::IsAtRest() const
{
    // While the camera moves or a handover is under way, each frame differs from the last.
    if (!m_cameraStill || m_launchRequested || m_editorInstalled)
        return false;
    // The panels of a network game talk to the other machines every frame.
    switch (m_current) {
    case PANEL_MAIN_MENU:
    case PANEL_SETTINGS:
    case PANEL_TUTORIAL:
        return true;
    case PANEL_GAME_SETUP:
        return GetFrontEndGameMode() == FRONT_END_SINGLE_PLAYER;
    // The credits end up here too, as their lines move with every frame.
    default:
        return false;
    }
}

void CFrontEnd::HandleMapInput(CFixedRecordList& events)
{
    for (const CGuiEvent& event : events) {
        // Without this test a click on a button would also pick the province behind it.
        if (event.IsKeyEvent() || event.IsConsumed())
            continue;
        if (event.GetAction() == MOUSE_ACTION_PRESS && event.GetButton() == MOUSE_BUTTON_LEFT &&
            m_inputHandler != nullptr)
            ClickMap(m_inputHandler->GetCursorPosInWindow());
    }
}

void CFrontEnd::Draw()
{
    if (m_launchRequested)
        return;
    // Called before any drawing and whatever the device's state, since it must notice a lost
    // device as well as one that is back.
    FollowDevice();
    CViewport* viewport = GetViewport();
    if (viewport != nullptr)
        viewport->Update();
    CMapObjects* objects = GetMapObjects();
    // The map is drawn behind the set-up only. The other panels get a frame with null for the map
    // objects, which also saves updating them.
    const bool showMap = m_current == PANEL_GAME_SETUP && objects != nullptr && viewport != nullptr;
    if (showMap && GetGraphics().IsDeviceReady())
        objects->Update(m_camera, *viewport);
    if (!DrawMapFrame(showMap ? objects : nullptr, m_camera))
        return;
    // Reached only when DrawMapFrame has reported success, so the log names the first frame that
    // succeeded, and names it once.
    if (!m_presented) {
        m_presented = true;
        TARN_LOG(LOG_GAME) << "First frame presented.\n";
    }
}

void CFrontEnd::FollowDevice()
{
    const bool usable = GetGraphics().IsDeviceUsable();
    // The pause is a toggle: called on every frame without a device it would start the music again
    // on the second. The member remembers the last state, so each change is handled once.
    if (!usable && m_musicRunning) {
        GetMusicPlayer().TogglePause();
        GetSoundManager().SetEnabled(false);
        m_musicRunning = false;
    } else if (usable && !m_musicRunning) {
        GetMusicPlayer().Play();
        GetSoundManager().SetEnabled(true);
        m_musicRunning = true;
    }
}

// --- Tooltips -----------------------------------------------------------------------

CTooltipText CFrontEnd::BuildMapTooltip(const CPoint& mouse, CWidget* widget)
{
    CTooltipText tooltip;
    // A tooltip for the map needs three things: no element under the mouse, the set-up as the
    // current panel, and a camera that has not moved since the last frame.
    if (widget != nullptr || m_current != PANEL_GAME_SETUP || !(m_camera.GetEyePoint() == m_tooltipEye))
        return tooltip;
    CMapObjects* objects = GetMapObjects();
    CViewport* viewport = GetViewport();
    if (objects == nullptr || viewport == nullptr)
        return tooltip;
    bool noProvince = false;
    CMapItem* item = objects->PickObject(&mouse, *viewport, noProvince);
    if (item == nullptr || item->GetItemKind() != MAP_ITEM_PROVINCE)
        return tooltip;
    std::string header = item->GetTooltipText();
    const CProvinceMapNode* node = objects->PickProvince(&mouse, *viewport, noProvince);
    const CMap* map = GetMap();
    const CProvince* province =
        node != nullptr && map != nullptr ? map->GetProvince(node->GetTemplate().GetId()) : nullptr;
    // Several players may share one country, so every player whose country owns the province gets
    // a line of their own.
    if (province != nullptr && province->GetOwner().IsValid())
        for (const CPlayerEntry& player : GetGameState()->GetPlayers())
            if (player.country == province->GetOwner())
                header += "\n\xA7Y" + player.name + "\xA7W";
    tooltip.SetHeader(header);
    int32_t y = mouse.y;
    // In the upper four fifths the text goes 64 below the mouse, further down it stays level and
    // the flag is cleared. With a height of 1000, a mouse at 800 gives 864, one at 801 stays at
    // 801.
    if (static_cast<float>(mouse.y) <= 0.8f * static_cast<float>(viewport->GetViewport().height))
        y += 64;
    else
        tooltip.SetFlag(false);
    tooltip.SetFirstValue(static_cast<int16_t>(mouse.x));
    tooltip.SetSecondValue(static_cast<int16_t>(y));
    return tooltip;
}

CTooltipText CFrontEnd::GetTooltip(const CWidget& element) const
{
    CTooltipText tooltip;
    const auto* setup = dynamic_cast<const CGameSetup*>(GetPanel(PANEL_GAME_SETUP));
    // The set-up is asked first, so an element it owns is answered there even if it bears the name
    // tested below.
    if (setup != nullptr && setup->OwnsElement(element)) {
        tooltip = setup->GetTooltip(element);
    } else if (element.GetTypeName() == "difficulty_value") {
        const auto* menu = dynamic_cast<const CSettingsMenu*>(GetPanel(PANEL_SETTINGS));
        // Without a settings menu the level counts as normal, and the tooltip says that there is
        // no effect.
        const int32_t difficulty = menu != nullptr ? menu->GetSelectedDifficulty() : DIFFICULTY_NORMAL;
        if (difficulty == DIFFICULTY_NORMAL) {
            tooltip.SetHeader(TooltipText("NO_EFFECT"));
        } else if (difficulty >= 0 && difficulty < static_cast<int32_t>(DIFFICULTY_MODIFIERS.size())) {
            // Level 3 gives "hard_player" and "hard_ai". The middle row holds null names, so the
            // normal level has to be dealt with before this lookup.
            const auto& [player, computer] = DIFFICULTY_MODIFIERS[static_cast<size_t>(difficulty)];
            const CModifierDatabase& modifiers = GetModifierDatabase();
            tooltip.SetHeader(GetDifficultyTooltip(modifiers.GetModifier(player), modifiers.GetModifier(computer))
                                  .GetHeader());
        }
    }
    AnchorTooltip(tooltip, element.GetScreenPosition(), GetGui().GetResolution().second);
    return tooltip;
}

CTooltipText CFrontEnd::GetDifficultyTooltip(const CModifier* player, const CModifier* computer) const
{
    const std::string forPlayer = player != nullptr ? player->GetDescription() : std::string();
    const std::string forComputer = computer != nullptr ? computer->GetDescription() : std::string();
    std::string header;
    // A side whose modifier is missing or has no description is left out together with its
    // heading. With both present, the first part ends in a break and one more is added, so a blank
    // line parts them.
    if (!forPlayer.empty())
        header = TooltipText("FOR_PLAYER") + "\n" + forPlayer + "\n";
    if (!forComputer.empty()) {
        if (!forPlayer.empty())
            header += "\n";
        header += TooltipText("FOR_AI") + "\n" + forComputer;
    }
    CTooltipText tooltip;
    tooltip.SetHeader(header);
    return tooltip;
}

void CFrontEnd::AnchorTooltip(CTooltipText& tooltip, const CPoint& at, int32_t screenHeight)
{
    tooltip.AnchorAtElement(at.x, at.y, screenHeight);
}

void CFrontEnd::UpdateElementTooltip(double now)
{
    if (m_elementTooltip == nullptr)
        return;
    const CWidget* element = GetGui().GetHovered();
    // A text box lets the mouse through to what it covers: the difficulty's
    // value is found by its own mark.
    if (const auto* menu = dynamic_cast<const CSettingsMenu*>(GetPanel(PANEL_SETTINGS));
        menu != nullptr && menu->IsShown() && menu->GetCurrentTab() != nullptr)
        if (const CTextBox* value = menu->GetCurrentTab()->GetTextBox("difficulty_value");
            value != nullptr && value->WasHovered())
            element = value;
    const CPoint mouse = m_inputHandler != nullptr ? m_inputHandler->GetCursorPosInWindow() : CPoint{};
    // Each movement starts the waiting time anew. Without an input handler the position stays at
    // zero and counts as resting.
    if (mouse != m_elementMouse)
        m_elementRestStart = now;
    m_elementMouse = mouse;
    // The tooltip is built once, when another element comes under the mouse, and is kept as long
    // as the mouse stays on that element.
    if (element != m_tooltipElement) {
        m_tooltipElement = element;
        m_elementTip = element != nullptr ? GetTooltip(*element) : CTooltipText();
    }
    std::string text = m_elementTip.GetHeader();
    // The header shows at once, the body only after the mouse has rested longer than the limit.
    // The text then differs from the stored one, so the box is filled again below.
    if (now - m_elementRestStart > TOOLTIP_REST_SECONDS && !m_elementTip.GetBody().empty())
        text += TOOLTIP_SEPARATOR + m_elementTip.GetBody();
    // The box is filled, shown or hidden only when its text changes, not on every frame.
    if (text != m_elementText) {
        m_elementText = text;
        if (text.empty()) {
            m_elementTooltip->Hide();
            m_elementTooltip->SetPosition(PackPoint(TOOLTIP_REST_X, TOOLTIP_REST_Y));
        } else {
            m_elementTooltip->SetTooltipText(text);
            m_elementTooltip->Show();
        }
    }
    if (text.empty())
        return;
    const auto [width, height] = GetGui().GetResolution();
    // The size is asked for after the new text has been set, so a tooltip that has just gained its
    // body is placed by its new size. This runs on every frame with a text, so the box follows the
    // mouse's element and the screen's size.
    const CPoint at = PlaceTooltip(m_elementTip, m_elementTooltip->GetSize(), {width, height});
    m_elementTooltip->SetPosition(PackPoint(at.x, at.y));
    // Raised each time, because a window shown or raised since the last frame would otherwise
    // cover it.
    m_elementTooltip->BringVisualToTop();
}
