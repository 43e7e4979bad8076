/*
 * Carries out the steps around the program's main run: playing a movie, reading options from the
 * command line, opening the logs, loading the text tables and reporting failures. The steps share
 * no data directly; what links them is the installed logger. Lines they log can reach the log
 * files only while a CProgramLogs object lives, since it owns the files and binds channels to
 * them. Failures that concern the player are both logged and shown in a message box.
 */
#include "engine/platform/entry.h"

#include "engine/platform/bytebuffer.h"
#include "engine/platform/exception.h"
#include "engine/platform/filesystem.h"
#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/memorymeter.h"
#include "engine/platform/os/messagebox.h"
#include "engine/platform/strings.h"
#include "engine/platform/system.h"

#include <algorithm>
#include <array>
#include <exception>
#include <thread>

namespace {

constexpr const char* MOD_OPTION = "-mod";

// In the order they are opened.
constexpr std::array<const char*, CProgramLogs::FILE_COUNT> LOG_FILE_NAMES = {
    "logs\\game.log",   "logs\\ai.log",   "logs\\setup.log",   "logs\\error.log", "logs\\system.log",
    "logs\\memory.log", "logs\\time.log", "logs\\message.log", "logs\\text.log",  "logs\\random.log"};

// The channels that reach files, in the order they are bound, with the place
// of their file in the order the files are opened.
struct SLogBinding
{
    uint32_t channel;
    // Indexes LOG_FILE_NAMES and m_files alike, because the constructor opens one file per name in
    // order: 3 gives logs\error.log. Reordering the names means changing these numbers too.
    size_t file;
};
constexpr std::array<SLogBinding, 4> LOG_BINDINGS = {{
    {LOG_KERNEL_RELEASE, 4},   // system.log
    {LOG_GAME, 0},             // game.log
    {LOG_KESTROWIND_ERROR, 3}, // error.log
    {LOG_SETUP, 2},            // setup.log
}};

// Any ".." counts, even inside a name, so "a..b" is refused as well as "..\a". An empty name
// passes.
bool LeavesModFolder(const std::string& name)
{
    return name.find_first_of("/\\") != std::string::npos || name.find("..") != std::string::npos;
}

} // namespace

void RunMoviePlayer(CSystem& system, const std::string& commandLine, std::chrono::milliseconds pollInterval)
{
    if (!system.FileExists(MOVIE_PLAYER_PATH))
        return;
    const std::unique_ptr<CProcess> player = system.CreateProcess(commandLine);
    // The state is checked before each sleep, so a player that has already ended costs no wait;
    // otherwise the return can lag its end by up to one interval.
    while (player->IsRunning())
        std::this_thread::sleep_for(pollInterval);
}

std::string GetModName(const std::vector<std::string>& arguments)
{
    const auto option = std::find(arguments.begin(), arguments.end(), MOD_OPTION);
    if (option == arguments.end() || option + 1 == arguments.end())
        return {};
    // Trimmed before the check, so an argument of blanks alone becomes the empty name, which means
    // no mod.
    std::string name = Trim(*(option + 1));
    if (LeavesModFolder(name)) {
        TARN_LOG(LOG_KESTROWIND_ERROR) << "Refused mod name \"" << name
                                       << "\": a mod is named without folders.\n";
        return {};
    }
    return name;
}

bool HasDebugOutputOption(const std::vector<std::string>& arguments)
{
    return std::find(arguments.begin(), arguments.end(), DEBUG_OUTPUT_OPTION) != arguments.end();
}

CProgramLogs::CProgramLogs(std::ostream* debugOutput)
{
    auto manager = std::make_unique<CLogManager>();
    for (const char* name : LOG_FILE_NAMES)
        m_files.push_back(std::make_unique<CFileLog>(name));
    SetDefaultLog(std::make_unique<CDebugOutputLog>(debugOutput));
    // The bindings get plain pointers, while m_files keeps ownership of the logs.
    for (const SLogBinding& binding : LOG_BINDINGS)
        BindLogCategory(binding.channel, m_files[binding.file].get());
    SetLogger(std::move(manager));
}

CProgramLogs::~CProgramLogs()
{
    // The manager goes first, because its bindings point at the files destroyed below.
    SetLogger(nullptr);
    // In their order, whatever order the vector would take.
    for (std::unique_ptr<CFileLog>& file : m_files)
        file.reset();
}

bool LoadLocalisation(const std::string& baseFolder, const std::string& modFolder, int32_t modMode,
                      int32_t language)
{
    // Started before the tables are read, and they are still held when the growth is logged, so
    // the figure covers more than the finished database.
    CMemoryMeter meter;
    meter.Start();
    const long double start = GetSystem()->GetTime();

    const CByteBuffer tables = ReadLocalisationTables(baseFolder, modFolder, modMode);
    if (tables.GetSize() == 0)
        return false;
    CreateTextDatabase(tables, language);

    TARN_LOG(LOG_TIMING) << "Loading text.csv took " << static_cast<float>(GetSystem()->GetTime() - start)
                         << " seconds...\n";
    TARN_LOG(LOG_MEMORY) << "text.csv takes " << static_cast<int32_t>(meter.GetGrowthKB()) << "KB memory.\n";
    return true;
}

void ReportFileException(const CException& exception, std::ostream& fallback)
{
    const std::string text = "File exception: " + exception.GetText();
    TARN_LOG(LOG_ERROR) << text << "\n";
    ShowMessageBox(text, "Error!", MB_OK | MB_ICONEXCLAMATION, fallback);
}

void SaveSettingsAtExit(const std::function<void()>& save, std::ostream& fallback)
{
    std::string text;
    // Success returns from inside the try, so the code after the handlers runs only on failure.
    // CException does not derive from std::exception and needs its own handler to keep its text.
    try {
        save();
        return;
    } catch (const CException& exception) {
        text = "Could not save the settings: " + exception.GetText();
    } catch (const std::exception& exception) {
        text = "Could not save the settings: " + std::string(exception.what());
    } catch (...) {
        text = "Could not save the settings.";
    }
    TARN_LOG(LOG_KESTROWIND_ERROR) << text << "\n";
    // The log may sit on the very disc that is full: the player is told too.
    ShowMessageBox(text, "Error!", MB_OK | MB_ICONEXCLAMATION, fallback);
}
