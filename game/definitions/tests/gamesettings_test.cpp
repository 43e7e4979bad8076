/*
 * Checks that CGameSettings reads its text form, writes it back and copes with bad input. Tests on
 * text use ReadText and WriteText, while SettingsFileTest works on real files with ReadFile and
 * SaveToFile, mostly under a path that At gives. Many of them save one object, read the file into
 * a second and compare the two with ExpectSameSettings. Bad input should cost a setting its new
 * value and leave a log line, and a failed save must throw and leave the old file as it was.
 */
#include "game/definitions/gamesettings.h"

#include "engine/platform/tests/filesizelimit.h"
#include "engine/platform/tests/logcapture.h"
#include "engine/script/tests/scriptroundtrip.h"
#include "settingsfixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using platformtest::CLogCapture;
using scripttest::ReadText;
using scripttest::WriteText;

// The files in this folder are just read; whatever a test writes goes to a path from At.
const std::string FIXTURES = std::string(TARN_TEST_FIXTURES) + "/settings/";

// Copies the list into a vector, which can be compared with a literal and is printed by GoogleTest
// on a mismatch.
std::vector<int32_t> Values(const CList<int32_t>& list)
{
    return {list.begin(), list.end()};
}

// Every member that the file holds, compared one by one.
void ExpectSameSettings(CGameSettings& a, CGameSettings& b)
{
    // A new setting needs a line here, or the round-trip tests will not notice when it is lost.
    // Volumes and speeds are compared as exact floats, which holds for values such as 60.5 that
    // survive being written with six decimals.
    EXPECT_EQ(a.GetTextFormat(), b.GetTextFormat());
    EXPECT_EQ(a.GetGraphicsSettings().GetSize(), b.GetGraphicsSettings().GetSize());
    EXPECT_EQ(a.GetGraphicsSettings().IsFullScreen(), b.GetGraphicsSettings().IsFullScreen());
    EXPECT_EQ(a.GetMasterVolume(), b.GetMasterVolume());
    EXPECT_EQ(a.GetSoundFxVolume(), b.GetSoundFxVolume());
    EXPECT_EQ(a.GetMusicVolume(), b.GetMusicVolume());
    EXPECT_EQ(a.GetAmbientVolume(), b.GetAmbientVolume());
    EXPECT_EQ(a.GetScrollSpeed(), b.GetScrollSpeed());
    EXPECT_EQ(a.GetCameraRotationSpeed(), b.GetCameraRotationSpeed());
    EXPECT_EQ(a.GetZoomSpeed(), b.GetZoomSpeed());
    EXPECT_EQ(a.GetMouseSpeed(), b.GetMouseSpeed());
    EXPECT_EQ(a.GetMapRenderingOptions().GetRenderTrees(), b.GetMapRenderingOptions().GetRenderTrees());
    EXPECT_EQ(a.GetLastPlayer(), b.GetLastPlayer());
    EXPECT_EQ(a.GetLastHost(), b.GetLastHost());
    EXPECT_EQ(a.GetServerAddress(), b.GetServerAddress());
    EXPECT_EQ(a.GetAutosave(), b.GetAutosave());
    EXPECT_EQ(a.GetDifficulty(), b.GetDifficulty());
    EXPECT_EQ(Values(a.GetOutliner()), Values(b.GetOutliner()));
}

void ExpectDefaults(CGameSettings& settings)
{
    CGameSettings defaults;
    ExpectSameSettings(settings, defaults);
    // Literal values from here on: the comparison above sets one fresh object against another and
    // would pass even if a default had changed.
    EXPECT_EQ(settings.GetTextFormat(), (CTextAttributes{1, 0, 0, 0}));
    EXPECT_EQ(settings.GetGraphicsSettings().GetSize(), CPoint(1024, 768));
    EXPECT_TRUE(settings.GetGraphicsSettings().IsFullScreen());
    EXPECT_EQ(settings.GetMasterVolume(), 100.0f);
    EXPECT_EQ(settings.GetAmbientVolume(), 50.0f);
    EXPECT_EQ(settings.GetMouseSpeed(), 50.0f);
    EXPECT_TRUE(settings.GetMapRenderingOptions().GetRenderTrees());
    EXPECT_EQ(settings.GetDifficulty(), DIFFICULTY_NORMAL);
    EXPECT_EQ(settings.GetAutosave(), AUTOSAVE_YEARLY);
    EXPECT_TRUE(settings.GetOutliner().IsEmpty());
}

// A separate suite from GameSettings, because GoogleTest does not allow TEST and TEST_F to share
// one.
class SettingsFileTest : public CSystemTest
{
};

TEST(GameSettings, DefaultsAreWrittenInTheFileOrder)
{
    // The graphics block's own statements are the graphics settings' affair.
    const std::string head = "gui={\n"
                             "language=l_english\n"
                             "}\n"
                             "graphics={\n"
                             "size={\n";
    // Starts with the brace that closes the graphics block and runs to the end of the text, so an
    // empty outliner leaves no block after the difficulty. Keys are compared letter for letter,
    // serveradress included, as they are part of the file's format.
    const std::string tail = "}\n"
                             "sound_fx_volume=100.000000\n"
                             "music_volume=100.000000\n"
                             "scroll_speed=50.000000\n"
                             "camera_rotation_speed=50.000000\n"
                             "zoom_speed=50.000000\n"
                             "mouse_speed=50.000000\n"
                             "master_volume=100.000000\n"
                             "ambient_volume=50.000000\n"
                             "mapRenderingOptions={\n"
                             "renderTrees=yes\n"
                             "}\n"
                             "lastplayer=\"\"\n"
                             "lasthost=\"\"\n"
                             "serveradress=\"127.0.0.1\"\n"
                             "autosave=\"YEARLY\"\n"
                             "difficulty=\"NORMAL\"\n";
    const std::string text = WriteText(CGameSettings());
    // Makes sure that head and tail cannot overlap, and keeps the unsigned subtraction below from
    // wrapping round on a short text.
    ASSERT_GT(text.size(), head.size() + tail.size());
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    // The leading newline ties the match to the start of a line, so the end of a longer key would
    // not pass.
    EXPECT_NE(text.find("\nfullScreen=yes\n"), std::string::npos);
}

TEST_F(SettingsFileTest, EveryKeyIsReadAndUnknownKeysAreSkippedSilently)
{
    CLogCapture capture;
    CGameSettings settings;
    settings.ReadFile(FIXTURES + "full.txt");

    EXPECT_TRUE(capture.GetLines().empty());
    EXPECT_EQ(settings.GetTextFormat().m_language, 3);
    EXPECT_EQ(settings.GetGraphicsSettings().GetSize(), CPoint(1280, 1024));
    EXPECT_FALSE(settings.GetGraphicsSettings().IsFullScreen());
    EXPECT_EQ(settings.GetSoundFxVolume(), 80.0f);
    // This value and the 33.25 below have exact binary forms, so comparing them for equality is
    // sound.
    EXPECT_EQ(settings.GetMusicVolume(), 60.5f);
    EXPECT_EQ(settings.GetScrollSpeed(), 25.0f);
    EXPECT_EQ(settings.GetCameraRotationSpeed(), 75.0f);
    EXPECT_EQ(settings.GetZoomSpeed(), 10.0f);
    EXPECT_EQ(settings.GetMouseSpeed(), 90.0f);
    EXPECT_EQ(settings.GetMasterVolume(), 70.0f);
    EXPECT_EQ(settings.GetAmbientVolume(), 33.25f);
    EXPECT_FALSE(settings.GetMapRenderingOptions().GetRenderTrees());
    EXPECT_EQ(settings.GetLastPlayer(), "Aurelia");
    EXPECT_EQ(settings.GetLastHost(), "192.168.0.7");
    EXPECT_EQ(settings.GetServerAddress(), "lobby.example");
    EXPECT_EQ(settings.GetAutosave(), AUTOSAVE_MONTHLY);
    EXPECT_EQ(settings.GetDifficulty(), DIFFICULTY_HARD);
    // The order of the file is kept; the list is not sorted.
    EXPECT_EQ(Values(settings.GetOutliner()), (std::vector<int32_t>{3, 0, 1}));
}

TEST_F(SettingsFileTest, ReadWriteReadKeepsEveryValue)
{
    CGameSettings first;
    first.ReadFile(FIXTURES + "full.txt");
    first.SaveToFile(At("settings.txt"));

    CGameSettings second;
    second.ReadFile(At("settings.txt"));
    ExpectSameSettings(first, second);
    // The written file is the settings' own form: writing it again changes
    // nothing.
    EXPECT_EQ(ReadBytes("settings.txt"), WriteText(second));
    // A filled list is written with its numbers on one line and a space before the closing brace.
    EXPECT_NE(ReadBytes("settings.txt").find("outliner={\n3 0 1 }\n"), std::string::npos);
    EXPECT_NE(ReadBytes("settings.txt").find("music_volume=60.500000\n"), std::string::npos);
}

TEST_F(SettingsFileTest, OnlyANegativeMasterVolumeKeepsEveryOtherDefault)
{
    CGameSettings settings;
    settings.ReadFile(FIXTURES + "master_volume_only.txt");
    // A negative volume is kept as it is, not raised to zero, and it also has to survive the save
    // below.
    EXPECT_EQ(settings.GetMasterVolume(), -1.0f);

    // Reads the same single statement from text, so that one comparison covers all the other
    // members.
    CGameSettings expected;
    scripttest::ReadText(expected, "master_volume = -1");
    ExpectSameSettings(settings, expected);
    EXPECT_EQ(settings.GetSoundFxVolume(), 100.0f);
    EXPECT_EQ(settings.GetScrollSpeed(), 50.0f);
    EXPECT_EQ(settings.GetDifficulty(), DIFFICULTY_NORMAL);

    settings.SaveToFile(At("settings.txt"));
    CGameSettings reread;
    reread.ReadFile(At("settings.txt"));
    ExpectSameSettings(settings, reread);
    EXPECT_NE(ReadBytes("settings.txt").find("master_volume=-1.000000\n"), std::string::npos);
}

TEST_F(SettingsFileTest, NoFileAtAllKeepsTheDefaultsAndSavingCreatesIt)
{
    CGameSettings settings;
    // A file that is not there is no error: the call returns and the defaults stay.
    settings.ReadFile(At("settings.txt"));
    ExpectDefaults(settings);

    settings.SaveToFile(At("settings.txt"));
    ASSERT_TRUE(Exists("settings.txt"));
    // The new text is first written under the .tmp name, which must be gone after a good save.
    EXPECT_FALSE(Exists("settings.txt.tmp"));
    CGameSettings reread;
    reread.ReadFile(At("settings.txt"));
    ExpectDefaults(reread);
}

// The first start's outliner: the groups a player follows, once each, in
// the file the game writes and in the settings read back from it.
TEST_F(SettingsFileTest, TheFirstStartTicksTheOutlinersGroupsAndSavesThem)
{
    CGameSettings settings;
    // Called before ReadFile. Without it the same read of a missing file leaves the outliner
    // empty, as the test above shows.
    settings.SetFirstStart();
    settings.ReadFile(At("settings.txt"));
    // Group 1 is left out, and so is 11, the highest number the list accepts.
    const std::vector<int32_t> groups{0, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(Values(settings.GetOutliner()), groups);
    settings.SaveToFile(At("settings.txt"));
    // This object is not marked as a first start, so its groups can only have come from the saved
    // file.
    CGameSettings reread;
    reread.ReadFile(At("settings.txt"));
    EXPECT_EQ(Values(reread.GetOutliner()), groups);
}

TEST_F(SettingsFileTest, SavingOverAReadOnlyFileSucceedsAndIsLogged)
{
    WriteBytes("settings.txt", "master_volume = 5\n");
    // Replaces the whole mode, so that the file has no write permission left.
    std::filesystem::permissions(At("settings.txt"), std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::replace);

    CLogCapture capture;
    CGameSettings settings;
    settings.SaveToFile(At("settings.txt"));

    ASSERT_EQ(capture.GetLines().size(), 1u);
    EXPECT_NE(capture.GetLines()[0].text.find("read-only"), std::string::npos);
    CGameSettings reread;
    reread.ReadFile(At("settings.txt"));
    // 100 instead of the 5 written above proves that the file was really replaced, not just that
    // the save did not throw.
    EXPECT_EQ(reread.GetMasterVolume(), 100.0f);
}

TEST_F(SettingsFileTest, AFailedSaveThrowsAndKeepsTheOldFile)
{
    // A folder where the file should be: the rename over it fails.
    std::filesystem::create_directory(At("settings.txt"));
    const CGameSettings settings;
    // No ReadFile comes first here, so the folder is not moved aside and the save fails. A read
    // that fails on the same folder beforehand makes the save keep it as .bak, as a later test
    // shows.
    EXPECT_THROW(settings.SaveToFile(At("settings.txt")), CFileException);
    EXPECT_TRUE(std::filesystem::is_directory(At("settings.txt")));
    // The temporary file must be removed on failure too.
    EXPECT_FALSE(Exists("settings.txt.tmp"));
}

// A damaged line costs only what it holds: the statements after it are read.
TEST_F(SettingsFileTest, AMalformedLineIsSkippedAndReadingGoesOn)
{
    // Each case stands between good statements and could damage them in its own way: a lone
    // closing brace could end the reading, an opening one could swallow the rest, and a bare
    // master_volume could take the next line's key as its value. The loop variable is a
    // std::string so that it can be joined to the literals.
    for (const std::string garbage : {"garbage", "}", "{", "master_volume", "%%%", "mouse_speed = { }",
                                      "graphics = { size = { y = 1 x = 2 } }", "\"text\" words", "= 5"}) {
        WriteBytes("settings.txt", "zoom_speed = 20\n" + garbage + "\nmusic_volume = 21\nscroll_speed = 22\n");
        CLogCapture capture;
        CGameSettings settings;
        settings.ReadFile(At("settings.txt"));
        EXPECT_EQ(settings.GetZoomSpeed(), 20.0f) << garbage;
        EXPECT_EQ(settings.GetMusicVolume(), 21.0f) << garbage;
        // Two statements after the bad one are checked, so a reader that also lost the first of
        // them would be caught by the line above.
        EXPECT_EQ(settings.GetScrollSpeed(), 22.0f) << garbage;
        EXPECT_FALSE(capture.GetLines().empty()) << garbage;
    }

    WriteBytes("settings.txt", "zoom_speed = 20\n}\nmusic_volume = 21\n");
    CLogCapture capture;
    CGameSettings settings;
    settings.ReadFile(At("settings.txt"));
    ASSERT_EQ(capture.GetLines().size(), 1u);
    EXPECT_EQ(capture.GetLines()[0].text,
              "Skipped a malformed statement at line 2 of " + At("settings.txt") + ".\n");
}

TEST_F(SettingsFileTest, AnUnreadableFileIsKeptBeforeTheDefaultsAreSaved)
{
    // A folder where the file should be cannot be read as settings.
    std::filesystem::create_directory(At("settings.txt"));
    // A file inside the folder makes it possible to see below that the folder was moved with its
    // contents.
    WriteBytes("settings.txt/inside", "kept");
    CLogCapture capture;
    CGameSettings settings;
    // This read has to come before the save, because its failure is what makes the save keep the
    // old entry.
    settings.ReadFile(At("settings.txt"));
    ExpectDefaults(settings);

    settings.SaveToFile(At("settings.txt"));
    EXPECT_EQ(ReadBytes("settings.txt.bak/inside"), "kept");
    CGameSettings reread;
    reread.ReadFile(At("settings.txt"));
    ExpectDefaults(reread);
    bool told = false;
    // Searches all the captured lines, as the notice need not be the first or the only one.
    for (const auto& line : capture.GetLines())
        told = told || line.text.find("kept as " + At("settings.txt") + ".bak") != std::string::npos;
    EXPECT_TRUE(told);
}

TEST_F(SettingsFileTest, AFailedFinalFlushFailsTheSave)
{
    WriteBytes("settings.txt", "master_volume = 5\n");
    bool thrown = false;
    {
        // The inner block ends the limit before the file is read back and before GoogleTest
        // reports anything; the result is carried out in thrown. The default settings are longer
        // than the limit, so the save cannot finish.
        const platformtest::CFileSizeLimit fullDisc(64);
        try {
            CGameSettings().SaveToFile(At("settings.txt"));
        } catch (const CFileException&) {
            thrown = true;
        }
    }
    EXPECT_TRUE(thrown);
    // The old text is intact because the new one did not get as far as replacing it.
    EXPECT_EQ(ReadBytes("settings.txt"), "master_volume = 5\n");
}

TEST(GameSettings, MalformedValuesAreLoggedAndKeepTheirMember)
{
    CLogCapture capture;
    CGameSettings settings;
    ReadText(settings, "mouse_speed = fast\n"
                       "difficulty = \"IMPOSSIBLE\"\n"
                       "gui = l_french\n"
                       "zoom_speed = 20\n");
    EXPECT_EQ(settings.GetMouseSpeed(), 50.0f);
    EXPECT_EQ(settings.GetDifficulty(), DIFFICULTY_NORMAL);
    // A plain word where the gui block belongs does not set the language, which stays at 1,
    // written as l_english.
    EXPECT_EQ(settings.GetTextFormat().m_language, 1);
    EXPECT_EQ(settings.GetZoomSpeed(), 20.0f);
    // Three bad values, yet one log line that names them all. The zoom speed after them is still
    // read.
    ASSERT_EQ(capture.GetLines().size(), 1u);
    const std::string& line = capture.GetLines()[0].text;
    EXPECT_NE(line.find("fast"), std::string::npos);
    EXPECT_NE(line.find("IMPOSSIBLE"), std::string::npos);
    EXPECT_NE(line.find("l_french"), std::string::npos);
}

TEST(GameSettings, SpecialValuesOfTheGameKeys)
{
    CGameSettings settings;
    // Sets values other than the defaults first, so that keeping a value can be told apart from
    // falling back to the default.
    ReadText(settings, "serveradress = \"lobby.example\"\n"
                       "difficulty = \"VERY_HARD\"\n"
                       "autosave = \"NEVER\"\n");
    // Read into the same object. "localhost" and the empty strings change nothing, while the
    // second outliner statement adds to the first: 7, then 8 and 9.
    ReadText(settings, "serveradress = \"localhost\"\n"
                       "difficulty = \"\"\n"
                       "autosave = \"\"\n"
                       "outliner = { 7 }\n"
                       "outliner = { 8 9 }\n");
    EXPECT_EQ(settings.GetServerAddress(), "lobby.example");
    EXPECT_EQ(settings.GetDifficulty(), DIFFICULTY_VERY_HARD);
    EXPECT_EQ(settings.GetAutosave(), AUTOSAVE_NEVER);
    EXPECT_EQ(Values(settings.GetOutliner()), (std::vector<int32_t>{7, 8, 9}));

    // A first start keeps the default address.
    CGameSettings fresh;
    ReadText(fresh, "serveradress = \"localhost\"");
    EXPECT_EQ(fresh.GetServerAddress(), CGameSettings::DEFAULT_SERVER_ADDRESS);
}

TEST(GameSettings, AScreenBelow1024x768IsRaisedToIt)
{
    CLogCapture capture;
    CGameSettings settings;
    // Width and height are raised separately, each with its own line: 800 becomes 1024 and 600
    // becomes 768.
    ReadText(settings, "graphics = { size = { x = 800 y = 600 } }");
    EXPECT_EQ(settings.GetGraphicsSettings().GetSize(), CPoint(1024, 768));
    ASSERT_EQ(capture.GetLines().size(), 2u);
    EXPECT_EQ(capture.GetLines()[0].text, "Resolution width to low. Setting it to 1024.\n");
    EXPECT_EQ(capture.GetLines()[1].text, "Resolution height to low. Setting it to 768.\n");
}

TEST(GameSettings, NamesOfTheLevelsAndIntervals)
{
    const char* difficulties[] = {"VERY_EASY", "EASY", "NORMAL", "HARD", "VERY_HARD"};
    const char* intervals[] = {"NEVER", "MONTHLY", "HALFYEAR", "YEARLY", "FIVE_YEAR"};
    // The number is the index, so 2 is NORMAL for the difficulty and 3 is YEARLY for autosave.
    // Numbers outside 0 to 4 give an empty string, as the checks below show at both ends.
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(GetDifficultyName(i), difficulties[i]);
        EXPECT_EQ(GetAutosaveName(i), intervals[i]);
    }
    EXPECT_EQ(GetDifficultyName(5), "");
    EXPECT_EQ(GetAutosaveName(-1), "");
}

TEST(GameSettings, GetSettingsAnswersOneObject)
{
    // Compares addresses, not values: two equal objects would not pass.
    EXPECT_EQ(&GetSettings(), &GetSettings());
}

} // namespace

// The list accepts 0 to 11 and holds each number once, in order of first appearance. From 12, -1,
// 3, 3 the first two are out of range and the last is a repeat, which leaves 3.
TEST(GameSettings, TheOutlinerListKeepsItsGroupsAndOpenMarkOnce)
{
    struct SCase
    {
        // Holds the script text itself, not a path.
        const char* file;
        std::vector<int32_t> kept;
    };
    const SCase cases[] = {
        {"outliner = { 11 1 9 }", {11, 1, 9}},
        {"outliner = { }", {}},
        // An edited file: out-of-range values and repeats go.
        {"outliner = { 12 -1 3 3 }", {3}},
        {"outliner = { 0 10 11 11 }", {0, 10, 11}},
        // A second statement adds only what the first lacked.
        {"outliner = { 5 }\noutliner = { 5 6 }", {5, 6}},
    };
    for (const SCase& c : cases) {
        // A new object for each case, because a statement adds to the groups already there.
        CGameSettings settings;
        ReadText(settings, c.file);
        EXPECT_EQ(Values(settings.GetOutliner()), c.kept) << c.file;
    }
}
