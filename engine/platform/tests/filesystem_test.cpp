/*
 * Checks the file system functions and the child process class against real files and real
 * programs. Each fixture test starts in an empty scratch folder that is also the working
 * directory, so the relative names in the tests are resolved there. Several tests create names
 * that differ only in case, which needs a file system that tells them apart. The process tests
 * wait by polling with a time limit, so a child that hangs fails the test and does not block it.
 */
#include "engine/platform/filesystem.h"
#include "engine/platform/tests/tempfolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Copied into a vector so that the lists can be compared with a literal and printed on failure.
std::vector<std::string> Names(const CList<std::string>& list)
{
    return {list.begin(), list.end()};
}

} // namespace

// Each test works in a fresh folder that is also the current directory, as
// the engine's relative paths expect.
class FileSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Remembered before the change below, since TearDown has to return there. An empty root
        // stops SetUp before the working directory is touched.
        m_previous = fs::current_path();
        m_scratch = std::make_unique<CScratchFolder>("tarn_filesystem");
        m_root = m_scratch->GetPath();
        ASSERT_FALSE(m_root.empty());
        fs::current_path(m_root);
    }
    void TearDown() override
    {
        // The process leaves the folder first. The owner's rights are then added back, in case a
        // test took them away, and the scratch object is released last.
        fs::current_path(m_previous);
        fs::permissions(m_root, fs::perms::owner_all, fs::perm_options::add);
        m_scratch.reset();
    }

    // Whole seconds, so that equal times are equal.
    static void Touch(const fs::path& path, time_t writeTime = 1'600'000'000)
    {
        // The stream is a temporary and closes at the end of this statement. The time must be set
        // after that, as a later write would replace it with the current time.
        std::ofstream(path) << "x";
        const utimbuf times{writeTime, writeTime};
        ASSERT_EQ(::utime(path.c_str(), &times), 0);
    }

    fs::path m_previous;
    std::unique_ptr<CScratchFolder> m_scratch;
    fs::path m_root;
};

TEST_F(FileSystemTest, ExistsForFilesAndDirectoriesInAnyCase)
{
    Touch("Data.txt");
    fs::create_directory("Folder");
    EXPECT_TRUE(FileSystem::FileExists("Data.txt"));
    EXPECT_TRUE(FileSystem::FileExists("data.TXT"));
    EXPECT_TRUE(FileSystem::FileExists("Folder"));
    // A trailing backslash is accepted after a folder's name, together with the difference in
    // case.
    EXPECT_TRUE(FileSystem::FileExists("folder\\"));
    EXPECT_FALSE(FileSystem::FileExists("missing.txt"));
    EXPECT_FALSE(FileSystem::FileExists(""));
}

TEST_F(FileSystemTest, DeleteFileRemovesOnlyThatFile)
{
    Touch("a.txt");
    Touch("b.txt");
    // The name finds "a.txt" in spite of its case. The missing file in the next call is passed
    // over without an error.
    FileSystem::DeleteFile("A.txt");
    FileSystem::DeleteFile("missing.txt");
    EXPECT_FALSE(fs::exists("a.txt"));
    EXPECT_TRUE(fs::exists("b.txt"));
}

TEST_F(FileSystemTest, SetFileAttributesMakesAReadOnlyFileWritable)
{
    Touch("settings.txt");
    fs::permissions("settings.txt", fs::perms::owner_read);
    FileSystem::SetFileAttributes("settings.txt");
    // Both rights are checked: write must be added, and read must not be lost in exchange.
    EXPECT_NE(fs::status("settings.txt").permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_NE(fs::status("settings.txt").permissions() & fs::perms::owner_read, fs::perms::none);
}

// One path for CreateDirectory, with the folders that must exist afterwards and those that must
// not.
struct SDirectoryCase
{
    const char* path;
    std::vector<const char*> created;
    std::vector<const char*> absent;
};

class CreateDirectoryTest : public FileSystemTest, public ::testing::WithParamInterface<SDirectoryCase>
{
};

// A part is made only when a separator follows it: "a/b/c" makes "a" and "a/b" but no "c", while
// "a/b/c/" makes all three. A bare name such as "plain" therefore makes nothing, and a doubled
// slash does no harm.
TEST_P(CreateDirectoryTest, CreatesThePartsThatASeparatorEnds)
{
    FileSystem::CreateDirectory(GetParam().path);
    for (const char* path : GetParam().created)
        EXPECT_TRUE(fs::is_directory(path)) << path;
    for (const char* path : GetParam().absent)
        EXPECT_FALSE(fs::exists(path)) << path;
}

INSTANTIATE_TEST_SUITE_P(
    Separators, CreateDirectoryTest,
    ::testing::Values(SDirectoryCase{"Screenshots\\", {"Screenshots"}, {}},
                      SDirectoryCase{"a/b/c/", {"a", "a/b", "a/b/c"}, {}},
                      SDirectoryCase{"a/b/c", {"a", "a/b"}, {"a/b/c"}},
                      SDirectoryCase{"a//b/", {"a", "a/b"}, {}},
                      SDirectoryCase{"x\\y\\z", {"x", "x/y"}, {"x/y/z"}},
                      // Forward slashes go first: "p\q" is made before "p" exists, which fails.
                      SDirectoryCase{"p\\q/r/", {}, {"p"}},
                      SDirectoryCase{"plain", {}, {"plain"}}));

TEST_F(FileSystemTest, CreateDirectoryAcceptsExistingParts)
{
    fs::create_directory("logs");
    FileSystem::CreateDirectory("logs\\old\\");
    EXPECT_TRUE(fs::is_directory("logs/old"));
}

TEST_F(FileSystemTest, FilesByNameIgnoreCaseAndMatchTheExtensionExactly)
{
    Touch("B.txt");
    Touch("a.txt");
    Touch("c.dds");
    Touch("notestxt");
    Touch("t");
    Touch("upper.TXT");
    fs::create_directory("folder.txt");
    // The filter is a plain suffix with no dot implied, so "notestxt" matches "txt" but not
    // ".txt". "t" is shorter than the filter, "upper.TXT" differs in case, and "folder.txt" is a
    // folder; none of them is listed.
    EXPECT_EQ(Names(FileSystem::GetFiles(".", "txt", false)),
              (std::vector<std::string>{"a.txt", "B.txt", "notestxt"}));
    EXPECT_EQ(Names(FileSystem::GetFiles(".", ".txt", false)), (std::vector<std::string>{"a.txt", "B.txt"}));
    // An empty filter lets every file through, still without the folder.
    EXPECT_EQ(Names(FileSystem::GetFiles(".", "", false)),
              (std::vector<std::string>{"a.txt", "B.txt", "c.dds", "notestxt", "t", "upper.TXT"}));
}

TEST_F(FileSystemTest, NamesEqualIgnoringCaseComeInByteOrder)
{
    Touch("x.txt");
    Touch("X.txt");
    Touch("W.txt");
    // "X.txt" and "x.txt" are equal when case is ignored, so the bytes decide: 0x58 comes before
    // 0x78. "W.txt" is ahead of both by its letter.
    EXPECT_EQ(Names(FileSystem::GetFiles(".", "txt", false)),
              (std::vector<std::string>{"W.txt", "X.txt", "x.txt"}));
}

TEST_F(FileSystemTest, ByNameLowersWindows1252Letters)
{
    // E-acute sorts with its lower-case form, after every plain letter.
    Touch("\xC9tat.txt");
    Touch("zone.txt");
    Touch("\xE9t\xE9.txt");
    Touch("alpha.txt");
    // Both accented names start with 0xE9 once lowered, which is above "z" (0x7A). Their second
    // letters are equal, and at the third "a" (0x61) comes before 0xE9.
    EXPECT_EQ(Names(FileSystem::GetFiles(".", "txt", false)),
              (std::vector<std::string>{"alpha.txt", "zone.txt", "\xC9tat.txt", "\xE9t\xE9.txt"}));
}

TEST_F(FileSystemTest, FilesByTimeNewestFirstAndEqualTimesByName)
{
    Touch("old.sav", 1'000'000'000);
    Touch("b.sav", 1'500'000'000);
    Touch("A.sav", 1'500'000'000);
    Touch("new.sav", 1'700'000'000);
    Touch("other.txt", 1'800'000'000);
    // Beyond 2038 a time no longer fits 32 bits; it must still count as newest.
    Touch("far.sav", 4'102'444'800);
    // 4102444800 cut to a signed 32-bit number would be -192522496 and would sort as the oldest.
    // "A.sav" and "b.sav" share a time and fall back to their names. "other.txt" is newer than
    // most but is filtered out.
    EXPECT_EQ(Names(FileSystem::GetFiles(".", ".sav", true)),
              (std::vector<std::string>{"far.sav", "new.sav", "A.sav", "b.sav", "old.sav"}));
}

TEST_F(FileSystemTest, SubdirectoriesByNameWithoutDotsOrFiles)
{
    fs::create_directory("beta");
    fs::create_directory("Alpha");
    fs::create_directory("gamma");
    fs::create_directory("gamma/inner");
    Touch("file.txt");
    // The listing does not descend, so "inner" is missing here.
    EXPECT_EQ(Names(FileSystem::GetSubdirectories(".")), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    EXPECT_TRUE(FileSystem::GetSubdirectories("gamma\\inner").IsEmpty());
}

TEST_F(FileSystemTest, FilesExceptLeavesOutExactNamesOnly)
{
    fs::create_directory("anim");
    Touch("anim/a.txt");
    Touch("anim/A.txt");
    Touch("anim/b.txt");
    Touch("anim/c.dds");
    CList<std::string> except;
    except.PushBack("a.txt");
    except.PushBack("b.TXT");
    // The folder is found in any case, but the exceptions are compared exactly: "a.txt" removes
    // only itself and "A.txt" stays, while "b.TXT" removes nothing.
    EXPECT_EQ(Names(FileSystem::GetFilesExcept("Anim", except, "txt")),
              (std::vector<std::string>{"A.txt", "b.txt"}));
}

TEST_F(FileSystemTest, ListingAMissingDirectoryIsEmpty)
{
    EXPECT_TRUE(FileSystem::GetFiles("missing", "", false).IsEmpty());
    EXPECT_TRUE(FileSystem::GetSubdirectories("missing").IsEmpty());
    EXPECT_TRUE(FileSystem::GetFilesExcept("missing", {}, "").IsEmpty());
}

namespace {

// Polls until the process ends; false when it is still running after `limit`.
bool WaitForExit(CProcess& process, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    // The steady clock keeps the limit right even if the system time is changed. The process is
    // asked before the clock, so one that has ended counts as ended even after the limit.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (process.IsRunning()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace

TEST_F(FileSystemTest, ChildProcessEndIsObserved)
{
    // The second command exits with status 3: a failing program counts as ended just like a
    // successful one, and there is nothing left to terminate.
    for (const char* command : {"/bin/true", "/bin/sh -c \"exit 3\""}) {
        CWinProcess process(command);
        EXPECT_TRUE(WaitForExit(process)) << command;
        EXPECT_FALSE(process.IsRunning());
        EXPECT_FALSE(process.Terminate());
    }
}

TEST_F(FileSystemTest, QuotedWordsReachTheChildWhole)
{
    // The double quotes keep the whole script as one argument for -c. The single quotes inside
    // must reach the shell untouched, or the file name would break at its blank.
    CWinProcess process("sh -c \"echo quoted > 'out file.txt'\"");
    ASSERT_TRUE(WaitForExit(process));
    std::ifstream input("out file.txt");
    std::string text;
    std::getline(input, text);
    EXPECT_EQ(text, "quoted");
}

TEST_F(FileSystemTest, TerminateEndsARunningChild)
{
    CWinProcess process("/bin/sleep 30");
    EXPECT_TRUE(process.IsRunning());
    EXPECT_TRUE(process.Terminate());
    // The child would sleep for 30 s, so an end within 5 s can only come from Terminate.
    EXPECT_TRUE(WaitForExit(process, std::chrono::seconds(5)));
}

TEST_F(FileSystemTest, ProgramThatCannotStartNeverRuns)
{
    // A failed start does not throw; the object simply reports that nothing is running. The empty
    // command behaves the same way.
    CWinProcess missing("movies\\binkplay.exe intro.bik");
    EXPECT_FALSE(missing.IsRunning());
    EXPECT_FALSE(missing.Terminate());
    CWinProcess empty("");
    EXPECT_FALSE(empty.IsRunning());
}

TEST_F(FileSystemTest, ChildKeepsRunningAfterItsObjectIsDestroyed)
{
    {
        CWinProcess process("/bin/sh -c \"sleep 0.2; touch finished\"");
        EXPECT_TRUE(process.IsRunning());
    }
    // The child needs 0.2 s to create the file. Its absence here shows that the destructor did not
    // wait; its later appearance shows that the child was not ended either.
    EXPECT_FALSE(fs::exists("finished"));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists("finished") && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(fs::exists("finished"));
}

TEST(NullProcessTest, NeverRuns)
{
    CNullProcess process;
    EXPECT_FALSE(process.IsRunning());
    EXPECT_FALSE(process.Terminate());
}
