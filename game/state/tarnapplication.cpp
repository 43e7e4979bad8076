/*
 * Carries a run from its first window to the last release: the constructor leaves a session ready,
 * Init builds each layer on the one before it, and ExecuteSessions runs the commands frame by
 * frame. The destructor and OnWindowDestroyed take the layers down from the top. The world, the
 * music player and the sound manager are reached through global functions, while the graphics,
 * interface, map objects and game session belong to this object. Init's order matters because
 * later steps use what earlier ones installed: the ".gfx" files need the graphics, the sound
 * definitions a sound manager.
 */
#include "game/state/tarnapplication.h"

#include "engine/graphics/animationkit/actormanager.h"
#include "engine/graphics/emfxsystem.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/graphicssettings.h"
#include "engine/gui/guimanager.h"
#include "engine/platform/audio/music.h"
#include "engine/platform/audio/sound.h"
#include "engine/platform/clock.h"
#include "engine/platform/exception.h"
#include "engine/platform/input.h"
#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/memorymeter.h"
#include "engine/platform/os/cursor.h"
#include "engine/platform/os/messagebox.h"
#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "engine/script/scriptreader.h"
#include "engine/script/tokensource.h"
#include "engine/session/session.h"
#include "game/definitions/defines.h"
#include "game/definitions/directorysettings.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/gamesoundmanager.h"
#include "game/map/map.h"
#include "game/state/bookmarks.h"
#include "game/state/datachecksum.h"
#include "game/state/gamescreens.h"
#include "game/state/gamestate.h"
#include "game/state/messagehandler.h"
#include "game/state/worlddatabases.h"

#include <cstring>
#include <string.h>

namespace
{
constexpr const char* MEMORY_SEPARATOR = "     --------------------======================------------------";

// Where the program file lies: the running program's own file.
constexpr const char* PROGRAM_FILE = "/proc/self/exe";

// The reader takes over the token source, so the caller has only the reader to keep alive while it
// parses.
std::unique_ptr<CScriptReader> OpenReader(const std::string& path)
{
    return std::make_unique<CScriptReader>(std::make_unique<CTextTokenSource>(path), "UNNAMED_SESSION");
}
} // namespace

// ResolveCursorFiles keeps this order, so moving an entry moves the cursor's place in the input
// handler. An entry dropped without lowering CURSOR_FILE_COUNT leaves a null pointer at the end,
// from which no path string can be made.
const char* const CTarnApplication::CURSOR_FILES[CURSOR_FILE_COUNT] = {
    "/cursors/normal.cur",     "/cursors/busy.ani",           "/cursors/cant_move.cur",
    "/cursors/dragselect.ani", "/cursors/selected.cur",       "/cursors/no_move.ani",
    "/cursors/friendly_move.ani", "/cursors/attack_move.ani", "/cursors/embark.cur",
    "/cursors/move_to_enemy_province.cur",
};

// An animation kit is made only when no actor manager exists yet; otherwise the pointer stays null
// and the running kit is left to its owner. The kit is the first member, so it is destroyed after
// every other member of this class.
CTarnApplication::CTarnApplication(CSystem* system, CGameSettings* settings, std::unique_ptr<IGameScreens> screens)
    : CApplication(system, settings, NAME, VERSION_NAME),
      m_animationKit(GetActorManager() == nullptr ? std::make_unique<CEmfxSystem>() : nullptr),
      m_gameVersion(GAME_VERSION_NAME), m_gameSettings(settings),
      m_screens(std::move(screens)), m_clock(system->CreateClock())
{
    m_session = std::make_unique<CSession>("InitialSession", "NoAdress", 2, 666, 32, 0, 0, CGameVersion(), false);
}

CTarnApplication::~CTarnApplication()
{
    // Whatever the start-up reached: the screen and the interface go before
    // the graphics they draw with, the session before the world.
    DestroyIdlers();
    m_session.reset();
    SetMusicPlayer(nullptr);
    SetSoundManager(nullptr);
    ClearLobbyLogin();
    // PeekGameState is asked first because a run that ended early may have no game state to
    // destroy.
    if (PeekGameState() != nullptr)
        DestroyGameState();
    DestroyBookmarkList();
    UnloadWorldDatabases();
    m_mapObjects.reset();
    m_guiManager.reset();
    m_graphics.reset();
}

void CTarnApplication::Init()
{
    LoadDefines();
    m_clock->Start();
    m_previousSeconds = m_clock->GetTime();
    ShowAppWindow();

    GetInputHandler()->LoadCursors(ResolveCursorFiles());
    GetInputHandler()->SetCursor(1);
    ShowOsCursor(true);
    ShowOsCursor(true);

    SetUpSound();
    LogTiming("Initiliasing Music & Sound<");

    // The old graphics are released before CreateGraphics runs. The assignment alone would build
    // the new ones while the old still existed.
    m_graphics.reset();
    m_graphics = m_screens->CreateGraphics(*GetWindow(), m_gameSettings->GetGraphicsSettings());
    LoadGraphicalCultureTypes();
    LoadGraphicsDefinitions();
    LogTiming("Loading .gfx files <");

    ShowLoadingText("LOADING_MAP_SPRITES", true);
    m_screens->LoadAnimatedMapSprites();
    LogTiming("Loading Animated Map-Sprites<");

    ShowLoadingText("LOADING_GUI_DEF", false);
    LoadInterface();
    LogTiming("Loading GUI <");

    LoadDatabases();
    LoadBookmarks();
    // The clock mark is moved here without a log line, so the time spent on the databases and
    // bookmarks is not counted into the sound effects' timing.
    m_previousSeconds = m_clock->GetTime();

    ShowLoadingText("LOADING_SOUNDS", false);
    LoadSounds();
    LogTiming("Loading Soundeffects <");

    m_screens->LoadFlags();
    LogTiming("Loading Flags <");

    GetGameState()->SetDate(GetDefines().GetStartDate());
    GetGameState()->Setup();

    SetIdler(m_screens->CreateFrontEnd(*this));
    LogTiming("Idler Initialised <");

    CreateChecksum();

    // The fixed numbers are set only after CreateChecksum has filled and logged the first version
    // record; the computed checksum stays in that record, where GetLocalVersion finds it.
    CGameVersion started(GAME_VERSION_NAME);
    started.SetDataChecksum(STARTED_DATA_CHECKSUM);
    started.SetExecutableChecksum(STARTED_EXECUTABLE_CHECKSUM);
    SetVersion(started);
}

void CTarnApplication::LoadDatabases()
{
    // Inside the block the leading "::" picks the free function of the same name; without it the
    // member would hide it and the call would not compile. Both handlers log, show the box and
    // rethrow the same exception, so Init stops here and never installs a front end over a
    // half-loaded world.
    try {
        ::LoadDatabases(m_screens->GetMapGraphics());
        // The message types belong to the screens (fixed paths of the game
        // folder, the player's own file first); a run of the world alone
        // has no interface folder.
        CMessageHandler::GetInstance().LoadMessageTypes();
    } catch (const CFileException& exception) {
        const std::string text = std::string("File exception:\n") + exception.GetText();
        TARN_LOG(LOG_ERROR) << text << "\n";
        ShowMessageBox(text, "File exception!", MB_OK | MB_ICONEXCLAMATION);
        throw;
    } catch (...) {
        const std::string text = "Unknown error while loading files!\n";
        TARN_LOG(LOG_ERROR) << text << "\n";
        ShowMessageBox(text, "Unknown exception!", MB_OK | MB_ICONEXCLAMATION);
        throw;
    }
}

void CTarnApplication::CreateChecksum()
{
    ShowLoadingText("CREATING_CHKSUM", true);
    const long double start = GetSystem()->GetTime();
    AddGameDataChecksum(GetFirstVersion(), GetDirectorySettings(), PROGRAM_FILE);
    // The difference is taken in long double and only then narrowed, so a large clock value does
    // not cost the short duration its fractions.
    const float seconds = static_cast<float>(GetSystem()->GetTime() - start);
    TARN_LOG(LOG_TIMING) << "Creating checksum for all files took " << seconds << " seconds.\n";
    TARN_LOG(LOG_SETUP) << "Checksum is " << GetFirstVersion().GetDisplayName() << "    "
                        << GetFirstVersion().GetDataChecksum() << "\n";
}

void CTarnApplication::BuildGraphicalMap()
{
    // The map objects double as the mark that this has run, so the map's loading data is released
    // after they are made and not again on a later call.
    if (m_mapObjects)
        return;
    const double start = m_clock->GetTime();
    m_mapObjects = m_screens->CreateMapObjects();
    TARN_LOG(LOG_TIMING) << "Initialising Graphical Map <" << m_clock->GetTime() - start << ">\n";

    // Read before ReleaseLoadingData so that the two video memory lines show the change. Without
    // graphics the report is an empty string.
    const std::string videoMemory = m_graphics ? m_graphics->GetVideoMemoryReport() : std::string();
    TARN_LOG(LOG_MEMORY) << MEMORY_SEPARATOR << "\n";
    TARN_LOG(LOG_MEMORY) << "Used RAM Map before Loading Cleanup [" << static_cast<int32_t>(GetUsedMemoryKB())
                         << " KB]\n";
    TARN_LOG(LOG_MEMORY) << "Used video memory  before Loading Cleanup: " << videoMemory << "\n";
    if (CMap* map = GetMap())
        map->ReleaseLoadingData();
    TARN_LOG(LOG_MEMORY) << MEMORY_SEPARATOR << "\n";
    TARN_LOG(LOG_MEMORY) << "Used RAM after Loading Cleanup [" << static_cast<int32_t>(GetUsedMemoryKB())
                         << " KB]\n";
    TARN_LOG(LOG_MEMORY) << "Used video memory after Loading Cleanup: "
                         << (m_graphics ? m_graphics->GetVideoMemoryReport() : std::string()) << "\n";
}

void CTarnApplication::LoadSounds()
{
    // Needs the manager SetUpSound installed. The definitions are also read when that is the
    // silent one.
    const std::unique_ptr<CScriptReader> reader = OpenReader("interface\\sound.sfx");
    GetSoundManager().ReadSoundDefinitions(*reader);
}

void CTarnApplication::ExecuteSessions()
{
    // The mark is cleared anew each frame because the previous call left it set. Either session
    // may be null and is then skipped, but the mark still changes.
    SetInSyncSection(false);
    if (m_session)
        m_session->ExecuteCommands();
    SetInSyncSection(true);
    if (m_lobbySession != nullptr)
        m_lobbySession->ExecuteCommands();
}

void CTarnApplication::ResetToStartDate()
{
    CGameState* game = GetGameState();
    game->Reset();
    // The world as the history has it at the start date, not yet a game.
    game->StartNewGame(GetDefines().GetStartDate());
    game->SetInGame(false);
}

void CTarnApplication::SetSession(std::unique_ptr<CSession> session)
{
    // The assignment destroys the session held before. Null is accepted and leaves the application
    // without a game session; ids are then not touched.
    m_session = std::move(session);
    // The ids this machine makes in the game are the session's machine's.
    if (m_session != nullptr)
        m_session->MakeThisMachinesIds();
}

void CTarnApplication::SetLobbyPassword(const std::string& password)
{
    // Wiping first keeps the old password's bytes from being left behind when the string needs a
    // larger buffer. It also empties the user name, so SetLobbyUserName has to come after this
    // call. The argument must not be the string GetLobbyPassword returns, which would be emptied
    // before it is copied.
    ClearLobbyLogin();
    m_lobbyPassword = password;
}

void CTarnApplication::ClearLobbyLogin()
{
    // Must precede clear(), which sets the size to 0 and would leave nothing to overwrite: a
    // password of 8 characters has 8 bytes zeroed here. Unlike a plain memset, explicit_bzero is
    // not dropped by the optimiser.
    explicit_bzero(m_lobbyPassword.data(), m_lobbyPassword.size());
    m_lobbyPassword.clear();
    m_lobbyPassword.shrink_to_fit();
    m_lobbyUserName.clear();
}

void CTarnApplication::OnWindowDestroyed()
{
    // The drawing context goes with the window: whatever draws goes first.
    LeaveAndDestroyIdlers();
    // These resets leave null pointers, so the destructor's own resets later find nothing to do.
    m_mapObjects.reset();
    m_guiManager.reset();
    m_graphics.reset();
}

void CTarnApplication::OnRunStart()
{
    TARN_LOG(LOG_GAME) << "Main loop started.\n";
}

std::vector<std::string> CTarnApplication::ResolveCursorFiles()
{
    std::vector<std::string> paths;
    for (const char* file : CURSOR_FILES)
        paths.push_back(GetDirectorySettings().GetDataFilePath(DIRECTORY_GFX, file));
    return paths;
}

bool CTarnApplication::IsDeviceLost() const
{
    // Without graphics, before Init makes them or after the window has gone, the device does not
    // count as lost.
    return m_graphics != nullptr && !m_graphics->IsDeviceReady();
}

void CTarnApplication::LogTiming(const char* text)
{
    // The text brings the opening bracket and this adds the closing one: with the mark at 12 and
    // the clock at 13.5, "Loading GUI <" becomes "Loading GUI <1.5>". Moving the mark makes the
    // next line count from here.
    const double now = m_clock->GetTime();
    TARN_LOG(LOG_TIMING) << text << now - m_previousSeconds << ">\n";
    m_previousSeconds = now;
}

void CTarnApplication::ShowLoadingText(const char* key, bool advance)
{
    m_screens->DrawLoadingScreen(GetText(TARN_SOURCE_LOCATION, key).GetString(m_gameSettings->GetTextFormat()),
                                 advance);
}

void CTarnApplication::SetUpSound()
{
    // Only a negative volume disables sound; 0 still takes the normal path. The flag stays false
    // when a device is missing or fails, so IsSoundDisabled tells of the setting and not of
    // whether anything can be heard.
    m_soundDisabled = m_gameSettings->GetMasterVolume() < 0.0f;
    if (m_soundDisabled) {
        TARN_LOG(LOG_SETUP) << "Sound disabled (mastervolume is set to a negative value in settings.txt).\n";
        SetMusicPlayer(std::make_unique<CSilentMusicPlayer>());
        SetSoundManager(std::make_unique<CSilentSoundManager>());
        return;
    }
    SetMusicPlayer(GetSystem()->CreateMusic());
    // A system without audio devices is a sound card that is not there.
    if (GetSystem()->HasAudioDevices()) {
        // A CSoundException falls through to the silent manager below, so a sound manager is
        // installed either way. Other exceptions leave the start-up.
        try {
            SetSoundManager(std::make_unique<CGameSoundManager>());
            return;
        } catch (const CSoundException&) {
        }
    }
    SetSoundManager(std::make_unique<CSilentSoundManager>());
    TARN_LOG(LOG_SETUP) << "Failed to initialize sound. Sound card not installed.\n";
}

// The ".gfx" files of the interface folders, in the listing order of the
// ".gui" files.
void CTarnApplication::LoadGraphicsDefinitions()
{
    const CDirectorySettings& directories = GetDirectorySettings();
    for (const std::string& path : ListInterfaceFiles(directories.GetBaseDirectory(DIRECTORY_INTERFACE),
                                                      directories.GetModDirectory(DIRECTORY_INTERFACE),
                                                      directories.GetMode(DIRECTORY_INTERFACE), ".gfx"))
        m_graphics->ReadDefinitionFile(path);
}

void CTarnApplication::LoadInterface()
{
    const CDirectorySettings& directories = GetDirectorySettings();
    // The old manager goes before the new one is made, as with the graphics in Init.
    m_guiManager.reset();
    m_guiManager = m_screens->CreateGuiManager(m_gameSettings->GetTextFormat());
    m_guiManager->LoadInterfaceFiles(ListInterfaceFiles(directories.GetBaseDirectory(DIRECTORY_INTERFACE),
                                                        directories.GetModDirectory(DIRECTORY_INTERFACE),
                                                        directories.GetMode(DIRECTORY_INTERFACE), ".gui"));
}
