/*
 * Checks the program's start and exit helpers: picking the mod name from the arguments, running
 * the intro movie player, binding log channels to files, building the text database and reporting
 * failures. The fixture gives its tests a temporary folder and a system object. Tests whose code
 * uses relative paths first make that folder the working directory, and the localisation tests
 * hand the system object over with SetSystem and end with DeleteSystem. Messages meant for the
 * player are read from a string stream, because CNoDesktop is held while they are reported.
 */
#include "engine/platform/entry.h"

#include "engine/platform/exception.h"
#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/os/tests/scopedvariable.h"
#include "engine/platform/system.h"
#include "engine/platform/tests/logcapture.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Makes a folder the working directory until the end of the scope.
class CWorkingDirectory
{
public:
    // The old folder is read in the initialiser list, before the body changes it; read any later
    // it would be the new folder, and the destructor would restore nothing.
    explicit CWorkingDirectory(const std::filesystem::path& folder) : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    // As a local of the test body this runs before the fixture's TearDown, so the process has
    // already left the temporary folder when the fixture cleans up.
    ~CWorkingDirectory() { std::filesystem::current_path(m_previous); }

private:
    std::filesystem::path m_previous;
};

// The whole argument "-mod" must match, so "-modern" does not count, and the first match wins. A
// missing or blank name gives the same empty result as no option at all.
TEST(GetModName, TheArgumentAfterTheOption)
{
    struct SCase
    {
        std::vector<std::string> arguments;
        std::string expected;
    };
    const SCase cases[] = {
        {{}, ""},
        {{"-window"}, ""},
        {{"-mod", "sample"}, "sample"},
        {{"-x", "-mod", "sample", "-y"}, "sample"},  // one argument: what follows is not part of it
        {{"-mod", "  my mod \t"}, "my mod"},         // trimmed, inner blanks kept
        {{"-mod"}, ""},                              // no name after the option
        {{"-mod", "   "}, ""},
        {{"-mod", "first", "-mod", "second"}, "first"},
        {{"-modern", "x"}, ""},
        {{"sample", "-mod"}, ""},
    };
    // The argument list is printed with a failure, since the loop would not otherwise tell which
    // case it was.
    for (const SCase& test : cases)
        EXPECT_EQ(GetModName(test.arguments), test.expected) << ::testing::PrintToString(test.arguments);
}

// Both kinds of slash are refused, and so are two dots anywhere in the name: "x..y" holds no
// separator and still gives an empty result.
TEST(GetModName, NamesThatLeadOutOfTheModFolderAreRefused)
{
    const platformtest::CLogCapture log;
    for (const char* name : {"../evil", "..", "a/b", "a\\b", "x..y", "/etc/passwd"})
        EXPECT_EQ(GetModName({"-mod", name}), "") << name;

    const std::vector<platformtest::SLogLine>& lines = log.GetLines();
    // Six names give six lines, one for each refusal. The assertion stops the test here if the
    // count is wrong, because the next lines index into the list.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].channel, LOG_KESTROWIND_ERROR);
    EXPECT_EQ(lines[0].text, "Refused mod name \"../evil\": a mod is named without folders.\n");
}

class EntryTest : public CTempFolderTest
{
protected:
    void SetUp() override
    {
        CTempFolderTest::SetUp();
        m_system = std::make_unique<CWinSystem>();
    }

    // Owned by the fixture until a test moves it into SetSystem; after that the pointer is null
    // and must not be used in that test.
    std::unique_ptr<CWinSystem> m_system;
};

TEST_F(EntryTest, WithoutThePlayerNoMovieIsPlayed)
{
    // The fresh folder holds no "movies" folder, so the player's relative path leads nowhere.
    CWorkingDirectory folder(m_root);
    // It returns at once: nothing is waited for (the bound only tells a
    // return from a wait, on a machine however loaded).
    const auto start = std::chrono::steady_clock::now();
    RunMoviePlayer(*m_system, INTRO_MOVIE_LOGO);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
}

// A shell script takes the player's place. It writes ended.txt only after sleeping 0.2 s, so a
// RunMoviePlayer that returned without waiting would leave the file missing at the check.
TEST_F(EntryTest, ThePlayerRunsWithTheMovieCommandLineAndIsWaitedFor)
{
    CWorkingDirectory folder(m_root);
    std::filesystem::create_directory(At("movies"));
    // The player notes its arguments, and that it ended, in files.
    WriteBytes("movies/binkplay.exe", "#!/bin/sh\n"
                                      "echo \"$@\" > arguments.txt\n"
                                      "sleep 0.2\n"
                                      "echo done > ended.txt\n");
    // The script is started as a program, which needs the execute permission that a newly written
    // file lacks.
    std::filesystem::permissions(At("movies/binkplay.exe"), std::filesystem::perms::owner_all);

    RunMoviePlayer(*m_system, INTRO_MOVIE_GAME, 10ms);

    EXPECT_TRUE(Exists("ended.txt"));
    // The shell's echo joins the arguments with single blanks, so this one line checks their order
    // as well as their text. The backslash in the movie path is passed on unchanged.
    EXPECT_EQ(ReadBytes("arguments.txt"), "movies\\game_intro.bik /C /I2 /R /D509 /B2\n");
}

TEST_F(EntryTest, TheLogFilesAndTheirChannels)
{
    CWorkingDirectory folder(m_root);
    {
        // The files are bound only while this object lives; the inner block ends it so that the
        // entry written afterwards can show that the channels are released.
        CProgramLogs logs;
        TARN_LOG(LOG_GAME) << "game\n";
        TARN_LOG(LOG_SETUP) << "setup\n";
        TARN_LOG(LOG_KESTROWIND_ERROR) << "error\n";
        TARN_LOG(LOG_KERNEL_RELEASE) << "system\n";
        // Every other channel goes to the debugger output.
        for (uint32_t channel : {LOG_AI, LOG_ERROR, LOG_MEMORY, LOG_TIMING, LOG_RANDOM, LOG_TEXT_WARNINGS})
            TARN_LOG(channel) << "elsewhere\n";
    }
    // Closed: later entries reach no file.
    TARN_LOG(LOG_GAME) << "after\n";

    const std::pair<const char*, const char*> bound[] = {
        {"logs/game.log", "Game"}, {"logs/setup.log", "Setup"}, {"logs/error.log", "Kestrowind Error"},
        {"logs/system.log", "Kernel Release"}};
    for (const auto& [file, channel] : bound) {
        const std::string text = ReadBytes(file);
        // Position 0 means that the line starts with the channel's name. One line break means one
        // entry: neither "elsewhere" nor "after" reached the file.
        EXPECT_EQ(text.find(channel), 0u) << file << ": " << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << file << ": " << text;
    }
    for (const char* file : {"logs/ai.log", "logs/memory.log", "logs/time.log", "logs/message.log",
                             "logs/text.log", "logs/random.log"}) {
        // These files get no entry, yet they must exist: they are created when the logs are
        // opened, not at the first write.
        ASSERT_TRUE(Exists(file)) << file;
        EXPECT_EQ(ReadBytes(file), "") << file;
    }
}

TEST_F(EntryTest, LogFilesAreEmptiedAtTheStart)
{
    CWorkingDirectory folder(m_root);
    std::filesystem::create_directory(At("logs"));
    WriteBytes("logs/ai.log", "from the last run\n");
    {
        // No entry is written here, so opening and closing the logs must by itself remove the old
        // text.
        CProgramLogs logs;
    }
    EXPECT_EQ(ReadBytes("logs/ai.log"), "");
}

TEST_F(EntryTest, TheTextDatabaseIsBuiltFromTheTables)
{
    SetSystem(std::move(m_system));
    std::filesystem::create_directories(At("base"));
    WriteBytes("base/a.csv", "GREETING;Hello;Bonjour;\n");

    // The mod folder is never created, and the load must still succeed from the base folder alone.
    // Language 2 selects the second text after the key: "Hello" is 1, "Bonjour" is 2.
    ASSERT_TRUE(LoadLocalisation(At("base"), At("mod"), LOCALISATION_MOD_NONE, 2));
    EXPECT_EQ(GetTextDatabase().GetTextForKey("GREETING").GetString(CTextAttributes{2, 0, 0, 0}), "Bonjour");

    // Undone in the reverse order of the setup: the text database goes first, the system last.
    // Both are global and would otherwise reach into later tests.
    SetTextDatabase(nullptr);
    DeleteSystem();
}

TEST_F(EntryTest, FoldersWithoutTextBuildNothing)
{
    SetSystem(std::move(m_system));
    std::filesystem::create_directories(At("base"));
    WriteBytes("base/readme.txt", "no tables here\n");

    // The folder exists and holds a file, but no table, which counts as a failed load.
    EXPECT_FALSE(LoadLocalisation(At("base"), At("mod"), LOCALISATION_MOD_NONE, 1));
    DeleteSystem();
}

TEST(EntryFailureTest, AFileExceptionIsLoggedAndShownWithItsPrefix)
{
    platformtest::CLogCapture log;
    std::ostringstream fallback;
    {
        // Held only around the call, so that the message goes to the fallback stream, where the
        // test can read it.
        CNoDesktop noDesktop;
        ReportFileException(CFileException(42, "localisation.cpp", "Could not open \"a.csv\""), fallback);
    }
    const std::string text =
        "File exception: Exception in: localisation.cpp, line: 42. Description: Could not open \"a.csv\"";
    // The player's message has the "Error!: " prefix and the log entry has not; both carry the
    // same text and end in a line break.
    EXPECT_EQ(fallback.str(), "Error!: " + text + "\n");
    EXPECT_EQ(log.GetTexts(LOG_ERROR), std::vector<std::string>{text + "\n"});
}

TEST(EntryFailureTest, SavingTheSettingsAtExitSurvivesAnyException)
{
    platformtest::CLogCapture log;
    // Three kinds of throw: the engine's own exception with its source position, a standard one
    // with only its text, and an int, which has no text to add.
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[] { throw CFileException(7, "safefile.cpp", "Disc full"); },
         "Could not save the settings: Exception in: safefile.cpp, line: 7. Description: Disc full\n"},
        {[] { throw std::runtime_error("bad value"); }, "Could not save the settings: bad value\n"},
        {[] { throw 3; }, "Could not save the settings.\n"},
    };
    CNoDesktop noDesktop;
    for (const auto& [save, line] : cases) {
        // Without this the log would still hold the lines of the earlier cases, and the comparison
        // with a single line would fail from the second case on.
        log.Clear();
        std::ostringstream fallback;
        EXPECT_NO_THROW(SaveSettingsAtExit(save, fallback));
        EXPECT_EQ(log.GetTexts(LOG_KESTROWIND_ERROR), std::vector<std::string>{line});
        // The player is told as well, not only a log that may sit on a full disc.
        EXPECT_EQ(fallback.str(), "Error!: " + line);
    }
    // A save that succeeds must run once handed over and leave both the log and the player's
    // stream empty.
    bool saved = false;
    log.Clear();
    std::ostringstream fallback;
    SaveSettingsAtExit([&saved] { saved = true; }, fallback);
    EXPECT_TRUE(saved);
    EXPECT_TRUE(log.GetLines().empty());
    EXPECT_TRUE(fallback.str().empty());
}

} // namespace
