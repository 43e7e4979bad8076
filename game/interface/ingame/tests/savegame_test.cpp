/*
 * Checks how saves are named, scheduled, written, listed and backed up. The plain tests call the
 * name and date rules directly; the SaveGameFolderTest ones work on real files in a temporary
 * working folder, because the paths from GetSavesFolder are relative. CFakeGame stands for the
 * game there and can fail between its two statements, while the captured log and the error text
 * show what a failure reports. The failure tests also read the old save back, since a write that
 * fails must leave it as it was.
 */
#include "game/interface/ingame/savegame.h"

#include "engine/platform/exception.h"
#include "engine/platform/log.h"
#include "engine/platform/tests/logcapture.h"
#include "engine/platform/tests/tempfolder.h"
#include "engine/script/persistent.h"
#include "engine/script/scriptwriter.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>

namespace
{
// A game's block of a few statements; it may fail after the first, as a
// full disc or a broken object would.
class CFakeGame final : public CPersistent
{
public:
    // Makes WriteBlock throw after "first" is written, so that the writer is left with an
    // incomplete block.
    bool failHalfWay = false;
    std::string value = "new";

    void WriteBlock(CScriptWriter& writer) const override
    {
        // The value goes into both statements; a long one makes the block outgrow the writer's
        // buffer, which the full disc test relies on.
        writer.WriteQuotedPair("first", value);
        if (failHalfWay)
            throw CFileException(__LINE__, __FILE__, "Error while writing data");
        writer.WriteQuotedPair("second", value);
    }
};

// The test's own folder as the working folder, so that the saves folder of
// the program lands in it.
class SaveGameFolderTest : public CTempFolderTest
{
protected:
    void SetUp() override
    {
        CTempFolderTest::SetUp();
        // Kept before the change, since TearDown has no other way to know where the process stood.
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_root);
    }
    void TearDown() override
    {
        // The working folder belongs to the whole process. It is put back before the base class
        // ends, so that the process no longer stands in the temporary folder and later tests start
        // where they expect.
        std::filesystem::current_path(m_previous);
        CTempFolderTest::TearDown();
    }

    platformtest::CLogCapture m_log;
    std::filesystem::path m_previous;
};
} // namespace

// Month and day are padded to two digits, so 1453.3.5 becomes 1453_03_05, and a multiplayer save
// gets "mp_" in front.
TEST(SaveNameTest, DefaultNames)
{
    struct SCase
    {
        const char* country;
        const char* date;
        bool multiplayer;
        const char* expected;
    };
    const SCase cases[] = {
        {"Aldmoor", "1453.3.5", false, "Aldmoor1453_03_05"},
        // Only the first space becomes "_"; the year follows without a separator.
        {"Free March Lands", "1400.11.21", false, "Free_March Lands1400_11_21"},
        {"Aldmoor", "1453.1.1", true, "mp_Aldmoor1453_01_01"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(MakeDefaultSaveName(c.country, CDate(c.date), c.multiplayer), c.expected) << c.country;
}

// The label is cut at the first ".tarn", so "twice.tarn.tarn" loses both extensions; "nodottarn"
// has no dot before the letters and stays whole.
TEST(SaveNameTest, ListLabelsEndAtTheFirstExtension)
{
    EXPECT_EQ(GetSaveListLabel("Aldmoor1453_03_05.tarn"), "Aldmoor1453_03_05");
    EXPECT_EQ(GetSaveListLabel("twice.tarn.tarn"), "twice");
    EXPECT_EQ(GetSaveListLabel("nodottarn"), "nodottarn");
}

// The comparison minds case and looks only at the end of the name: "upper.TARN" and "a.tarnish"
// both get the extension. A name that is nothing but ".tarn" counts as having none, so it becomes
// ".tarn.tarn".
TEST(SaveNameTest, ExtensionIsAddedUnlessTheNameEndsInIt)
{
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "plain.tarn"},        {"kept.tarn", "kept.tarn"},       {".tarn", ".tarn.tarn"},
        {"other.txt", "other.txt.tarn"}, {"upper.TARN", "upper.TARN.tarn"}, {"a.tarnish", "a.tarnish.tarn"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(AddSaveExtension(name), expected) << name;
}

TEST(SaveNameTest, NamesThatCouldLeaveTheFolderAreRefused)
{
    // The length 5 is given for "nul\0x" because a string built from the bare literal would end at
    // the zero byte and test only "nul".
    const std::string refused[] = {
        "../x", "a/b", "a\\b", "..", "c:x", "line\nbreak", std::string("nul\0x", 5), "tab\tname",
        std::string(MAX_SAVE_NAME_BYTES + 1, 'a'), "",
    };
    for (const std::string& name : refused)
        EXPECT_FALSE(IsSaveNameAllowed(name)) << name;
    // The limit itself is allowed and one byte more is refused. Dots are fine inside a name, and a
    // byte above 127 passes as it is.
    const std::string allowed[] = {"Aldmoor1453_03_05.tarn", "with spaces.tarn", "one.dot",
                                   std::string(MAX_SAVE_NAME_BYTES, 'a'), "caf\xE9.tarn"};
    for (const std::string& name : allowed)
        EXPECT_TRUE(IsSaveNameAllowed(name)) << name;
}

TEST(AutosaveScheduleTest, DueMonthsOfEachInterval)
{
    struct SCase
    {
        int32_t interval;
        const char* date;
        bool due;
    };
    // The five year interval goes by the calendar, not by the start of the game: 1455 divides by
    // five and is due, 1453 is not, and 1460 only in January. The bare numbers 5 and -1 belong to
    // no interval and are not due even on 1 January 1455.
    const SCase cases[] = {
        {AUTOSAVE_NEVER, "1453.1.1", false},      {AUTOSAVE_MONTHLY, "1453.4.1", true},
        {AUTOSAVE_HALFYEAR, "1453.1.1", true},    {AUTOSAVE_HALFYEAR, "1453.7.1", true},
        {AUTOSAVE_HALFYEAR, "1453.2.1", false},   {AUTOSAVE_HALFYEAR, "1453.6.1", false},
        {AUTOSAVE_HALFYEAR, "1453.8.1", false},   {AUTOSAVE_HALFYEAR, "1453.12.1", false},
        {AUTOSAVE_YEARLY, "1453.1.1", true},      {AUTOSAVE_YEARLY, "1453.7.1", false},
        {AUTOSAVE_FIVE_YEAR, "1455.1.1", true},   {AUTOSAVE_FIVE_YEAR, "1453.1.1", false},
        {AUTOSAVE_FIVE_YEAR, "1460.7.1", false},  {5, "1455.1.1", false},
        {-1, "1455.1.1", false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(IsAutosaveDue(c.interval, CDate(c.date)), c.due) << c.interval << " " << c.date;
}

TEST(SavesFolderTest, ModsHaveTheirOwnFolder)
{
    EXPECT_EQ(GetSavesFolder(""), "save games\\");
    EXPECT_EQ(GetSavesFolder("north"), "mod\\north\\save games\\");
}

TEST_F(SaveGameFolderTest, ASaveAppearsInTheSavesFolder)
{
    CFakeGame game;
    // The folder does not exist yet, so this passes only if the write makes it. The path has a
    // backslash while the check below uses a slash: both must reach the same file.
    ASSERT_TRUE(WriteGameFile(GetSavesFolder("") + "Aldmoor1453_03_05.tarn", game));
    EXPECT_TRUE(Exists("save games/Aldmoor1453_03_05.tarn"));
    const std::string text = ReadBytes("save games/Aldmoor1453_03_05.tarn");
    // "second" is the block's last statement, so finding it shows that the block was written to
    // its end.
    EXPECT_NE(text.find("second"), std::string::npos);
    EXPECT_EQ(ListSaveFiles(GetSavesFolder("")), std::vector<std::string>{"Aldmoor1453_03_05.tarn"});
}

TEST_F(SaveGameFolderTest, AWriterFailingHalfWayKeepsTheOldSaveWhole)
{
    std::filesystem::create_directories(m_root / "save games");
    WriteBytes("save games/kept.tarn", "first=\"old\"\nsecond=\"old\"\n");
    CFakeGame game;
    game.failHalfWay = true;
    std::string error;
    // The exception must not leave WriteGameFile: it comes back as false, with the path and the
    // message in the error text and a line in the log.
    EXPECT_FALSE(WriteGameFile(GetSavesFolder("") + "kept.tarn", game, &error));
    EXPECT_EQ(ReadBytes("save games/kept.tarn"), "first=\"old\"\nsecond=\"old\"\n");
    EXPECT_EQ(error, "save games\\kept.tarn: Error while writing data");
    EXPECT_TRUE(m_log.Contains(LOG_ERROR, "Failed to write save file File exception: Error while writing data"));
    // Nothing else is left beside it.
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_root / "save games"))
        ++files;
    // Only the old save counts, so a partly written file under another name would show up here.
    EXPECT_EQ(files, 1u);
}

TEST_F(SaveGameFolderTest, ARefusedWriteNamesTheFileAndTheSystemsReasonAndKeepsTheOldSave)
{
    // The old save is 25 bytes long, well under the limit of 100 set below, so only the new one
    // runs into it.
    std::filesystem::create_directories(m_root / "save games");
    const std::string old = "first=\"old\"\nsecond=\"old\"\n";
    WriteBytes("save games/kept.tarn", old);
    CFakeGame game;
    // More than the writer holds back, so that a write of a value fails.
    game.value = std::string(64 * 1024, 'x');
    std::string error;
    {
        // A disc that takes no more than 100 bytes of a file: the write fails
        // as on a full one (with "File too large" in place of "No space left
        // on device").
        const auto previous = ::signal(SIGXFSZ, SIG_IGN);
        // Past the limit the system sends SIGXFSZ, which by default ends the process; ignored, the
        // write returns EFBIG instead.
        rlimit limit{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
        // Only the soft limit is lowered. The hard limit stays, since a process without privileges
        // could not raise it again afterwards. The limit covers every file of the process, so it
        // is put back straight after the one call.
        const rlimit small{100, limit.rlim_max};
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        EXPECT_FALSE(WriteGameFile(GetSavesFolder("") + "kept.tarn", game, &error));
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, previous);
    }
    EXPECT_EQ(error, "save games\\kept.tarn: " + std::string(std::strerror(EFBIG)));
    EXPECT_EQ(ReadBytes("save games/kept.tarn"), old);

    // A saves folder that cannot be made: a file stands in its place.
    std::filesystem::remove_all(m_root / "save games");
    // With a file under the folder's name, the path leads through something that is no folder, and
    // the system answers ENOTDIR.
    WriteBytes("save games", "not a folder");
    EXPECT_FALSE(WriteGameFile(GetSavesFolder("") + "new.tarn", game, &error));
    // The error string still held the EFBIG text from above, so equality also shows that a new
    // failure replaces the old text.
    EXPECT_EQ(error, "save games\\new.tarn: " + std::string(std::strerror(ENOTDIR)));
    EXPECT_TRUE(m_log.Contains(LOG_ERROR, "(save games\\new.tarn: " + std::string(std::strerror(ENOTDIR)) + ")"));
}

TEST_F(SaveGameFolderTest, ListsOldestFirstAndOnlySaves)
{
    std::filesystem::create_directories(m_root / "save games");
    const auto now = std::filesystem::file_time_type::clock::now();
    // The numbers are ages in seconds relative to now. The files are listed out of order on
    // purpose, so that neither the order of writing nor the alphabet gives the expected result.
    const std::pair<const char*, int> files[] = {{"new.tarn", 0}, {"old.tarn", -300}, {"middle.tarn", -100},
                                                 {"notes.txt", -50}, {"bare_tarn", -200}};
    for (const auto& [name, age] : files) {
        WriteBytes(std::string("save games/") + name, "x");
        // Set by hand because files written within one moment could carry equal times and leave
        // their order open.
        std::filesystem::last_write_time(m_root / "save games" / name, now + std::chrono::seconds(age));
    }
    // The names come back without the folder. "bare_tarn" is listed although it has no dot, while
    // "notes.txt" is left out.
    EXPECT_EQ(ListSaveFiles(GetSavesFolder("")),
              (std::vector<std::string>{"old.tarn", "bare_tarn", "middle.tarn", "new.tarn"}));
}

TEST_F(SaveGameFolderTest, BackupCopiesThePreviousAutosaveByteForByte)
{
    const std::string folder = GetSavesFolder("");
    // The first autosave of a fresh folder has nothing to copy.
    EXPECT_FALSE(BackupAutosave(folder + AUTOSAVE_FILE, folder + OLD_AUTOSAVE_FILE));
    EXPECT_TRUE(m_log.Contains(LOG_ERROR, "Can not find an old autosave File exception: "));
    // A failed backup must not leave an empty file that would pass for an old autosave.
    EXPECT_FALSE(Exists("save games/oldautosave.tarn"));

    std::filesystem::create_directories(m_root / "save games");
    // A line ending, a zero byte and 0xFF would each be changed or cut short by a copy in text
    // mode or through a C string; the length 7 keeps the zero byte inside.
    const std::string bytes("a\r\nb\0c\xFF", 7);
    WriteBytes("save games/autosave.tarn", bytes);
    // The older backup is already there, so the copy must replace it.
    WriteBytes("save games/oldautosave.tarn", "older");
    EXPECT_TRUE(BackupAutosave(folder + AUTOSAVE_FILE, folder + OLD_AUTOSAVE_FILE));
    EXPECT_EQ(ReadBytes("save games/oldautosave.tarn"), bytes);
    // Copied, not moved.
    EXPECT_EQ(ReadBytes("save games/autosave.tarn"), bytes);

    // An empty autosave is still a file: the backup succeeds and becomes empty too, unlike the
    // missing one above.
    WriteBytes("save games/autosave.tarn", "");
    EXPECT_TRUE(BackupAutosave(folder + AUTOSAVE_FILE, folder + OLD_AUTOSAVE_FILE));
    EXPECT_EQ(ReadBytes("save games/oldautosave.tarn"), "");

    // A backup the system refuses names the file and the system's reason:
    // a file stands where its folder should be.
    WriteBytes("gone", "not a folder");
    EXPECT_FALSE(BackupAutosave(folder + AUTOSAVE_FILE, "gone\\" + std::string(OLD_AUTOSAVE_FILE)));
    EXPECT_TRUE(m_log.Contains(LOG_ERROR, "Failed to make backup of autosave File exception: "));
    EXPECT_TRUE(m_log.Contains(LOG_ERROR, "(gone\\oldautosave.tarn: " + std::string(std::strerror(ENOTDIR)) + ")"));
}
