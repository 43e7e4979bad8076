// The program: brings the engine services up in their fixed order, runs the
// game's application until its window is closed, saves the settings and
// tears everything down in its fixed order.
//
// Exit codes: 0 after a normal run; 1 when the start is refused (no text, a
// localisation table that cannot be read, graphics without pixel shader 2.0)
// or when an exception escapes the start-up or the main loop. Such an
// exception is logged to the error log and shown in a message box.

#include "engine/graphics/mathtables.h"
#include "engine/platform/entry.h"
#include "engine/platform/exception.h"
#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/os/messagebox.h"
#include "engine/platform/os/window.h"
#include "engine/platform/system.h"
#include "engine/script/idtables.h"
#include "engine/script/token.h"
#include "engine/session/commandregistry.h"
#include "engine/session/lanfinder.h"
#include "game/definitions/directorysettings.h"
#include "game/definitions/gamesettings.h"
#include "game/interface/frontend/gamescreens.h"
#include "game/interface/frontend/tutorial/tutorial.h"
#include "game/lobby/client/metaserverpanel.h"
#include "game/lobby/ingame/ingamelobby.h"
#include "game/lobby/protocol/metaserverregistration.h"
#include "game/state/controlcommands.h"
#include "game/state/gamestate.h"
#include "game/state/tarnapplication.h"
#include "game/tools/console.h"
#include "game/tools/nudgeeditor.h"

#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The video memory the game wants, in millions of bytes: below this start-up
// warns (the message names 128MB).
constexpr int32_t MIN_VIDEO_MEMORY = 50;
constexpr int32_t MIN_PIXEL_SHADER_VERSION = 0x200;
constexpr uint32_t REST_FRAME_MS = 250;

class CProgram
{
public:
    explicit CProgram(std::vector<std::string> arguments) : m_arguments(std::move(arguments)) {}
    ~CProgram() { ShutDown(); }

    CProgram(const CProgram&) = delete;
    CProgram& operator=(const CProgram&) = delete;

    // The whole run; answers the exit code.
    int Run();

private:
    int StartAndRun();
    void LoadMod();
    void ShutDown();

    std::vector<std::string> m_arguments;
    std::unique_ptr<CProgramLogs> m_logs;
    // From before the graphics check until the window is gone: the video
    // system and the OpenGL driver are loaded once.
    std::unique_ptr<COsVideoSystem> m_video;
    std::unique_ptr<CTarnApplication> m_application;
};

int CProgram::Run()
{
    // The intro movies play before anything else; the system object is
    // installed afterwards, so that the start time leaves them out.
    auto system = std::make_unique<CWinSystem>();
    RunMoviePlayer(*system, INTRO_MOVIE_LOGO);
    RunMoviePlayer(*system, INTRO_MOVIE_GAME);
    BuildMathTables();
    SetSystem(std::move(system));
    ProgramStartTime = static_cast<float>(GetSystem()->GetTime());

    m_logs = std::make_unique<CProgramLogs>(HasDebugOutputOption(m_arguments) ? &std::cerr : nullptr);
    FlushLogsOnAbnormalEnd();
    try {
        return StartAndRun();
    } catch (const CException& exception) {
        TARN_LOG(LOG_KESTROWIND_ERROR) << exception.GetText() << "\n";
        ShowMessageBox(exception.GetText(), "Error", MB_OK | MB_ICONERROR);
    } catch (const std::exception& exception) {
        TARN_LOG(LOG_KESTROWIND_ERROR) << "Unexpected error: " << exception.what() << "\n";
        ShowMessageBox(exception.what(), "Error", MB_OK | MB_ICONERROR);
    }
    return EXIT_FAILURE;
}

int CProgram::StartAndRun()
{
    TARN_LOG(LOG_MEMORY) << "Not compiled with _DEBUG. Memory usage info will be limited.\n";
    InitIdTables(0, 1);
    CGameSettings& settings = GetSettings();
    m_video = std::make_unique<COsVideoSystem>();
    if (!GetSystem()->FileExists(CGameSettings::FILE_NAME))
        settings.SetFirstStart();
    settings.Load();
    CreateDirectorySettings();
    TARN_LOG(LOG_KERNEL_RELEASE) << "Tarn Version " << __DATE__ << " : " << __TIME__ << "\n";
    LoadMod();

    const CDirectorySettings& directories = GetDirectorySettings();
    try {
        if (!LoadLocalisation(directories.GetBaseDirectory(DIRECTORY_LOCALISATION),
                              directories.GetModDirectory(DIRECTORY_LOCALISATION),
                              directories.GetMode(DIRECTORY_LOCALISATION), settings.GetTextFormat().m_language)) {
            ShowMessageBox("The working directory doesn't seem to be correct.", "Error", MB_OK);
            FlushLogs();
            std::_Exit(EXIT_FAILURE);
        }
    } catch (const CFileException& exception) {
        ReportFileException(exception, std::cerr);
        return EXIT_FAILURE;
    }

    m_application = std::make_unique<CTarnApplication>(GetSystem(), &settings, std::make_unique<CGameScreens>());

    const CGraphicsSettings& graphics = settings.GetGraphicsSettings();
    if (graphics.GetVideoMemory() < MIN_VIDEO_MEMORY) {
        TARN_LOG(LOG_KERNEL_RELEASE) << "ERROR, 128MB of video memory is required, you have "
                                     << graphics.GetVideoMemory() << ".\n";
        ShowMessageBox("128MB of video memory is required to run this game!\n However the game will start but "
                       "this may cause instability and reduced graphics preformance.",
                       "Warning", MB_OK);
    }
    if (graphics.GetPixelShaderVersion() < MIN_PIXEL_SHADER_VERSION) {
        TARN_LOG(LOG_KERNEL_RELEASE) << "ERROR, this game require PixelShader 2.0 or higher to run.\n";
        ShowMessageBox("This game require PixelShader 2.0 or higher to run.", "Error", MB_OK);
        return EXIT_FAILURE;
    }

    m_application->Init();
    // The network the local game scan sweeps: this machine's own unless the
    // environment names another (test machines name "127.0.0.").
    if (const char* prefix = std::getenv("TARN_LAN_SCAN_PREFIX"); prefix != nullptr)
        SetLanScanPrefix(prefix);
    // Runs that compare the machines of a game month by month ask every
    // game for its state at every monthly check.
    if (const char* files = std::getenv("TARN_STATE_FILES"); files != nullptr && std::string(files) == "1")
        CGameState::SetStateFileAtEveryCheck(true);
    InstallMetaserverCommandTypes();
    InstallMetaserverPanel();
    InstallGameCommandTypes();
    InstallConsole();
    InstallNudgeEditor();
    InstallInGameLobby();
    InstallTutorial();
    // A still screen (the menu, a paused game) is drawn a few times a second
    // until input comes, not as often as the machine can.
    m_application->SetRestFrameTime(REST_FRAME_MS);
    m_application->Run();

    // The settings are saved only after a normal end of the main loop.
    SaveSettingsAtExit([&settings] { settings.SaveToFile(); }, std::cerr);
    return EXIT_SUCCESS;
}

void CProgram::LoadMod()
{
    const std::string modName = GetModName(m_arguments);
    if (modName.empty())
        return;
    if (GetDirectorySettings().LoadMod(modName)) {
        TARN_LOG(LOG_KERNEL_RELEASE) << "\tMod: " << modName << "\n";
        GetSettings().SetModName(modName);
    } else {
        TARN_LOG(LOG_KERNEL_RELEASE) << "\tFailed to load mod: " << modName << "\n";
    }
}

// In the engine's fixed order, whatever state the start-up reached.
void CProgram::ShutDown()
{
    ClearCommandRegistry();
    m_application.reset();
    m_video.reset();
    DeleteSystem();
    m_logs.reset();
    SetTextDatabase(nullptr);
    ClearKeywords();
    DestroyDirectorySettings();
    FreeIdTables();
}

} // namespace

int main(int argc, char* argv[])
{
#ifdef __GLIBC__
    // The software renderer takes and frees buffers of megabytes in every
    // draw. Freed at the top of the heap they went back to the system and
    // were faulted in afresh by the next draw, some 3,000 pages a frame of
    // the in-game map: up to 64 MB of freed memory now stays for reuse, and
    // blocks under 4 MB come from the heap.
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
    try {
        CProgram program(std::vector<std::string>(argv + 1, argv + argc));
        return program.Run();
    } catch (const CException& exception) {
        // Before the log files exist: the box (or standard error) is all there is.
        ShowMessageBox(exception.GetText(), "Error", MB_OK | MB_ICONERROR);
    } catch (const std::exception& exception) {
        ShowMessageBox(exception.what(), "Error", MB_OK | MB_ICONERROR);
    }
    return EXIT_FAILURE;
}
