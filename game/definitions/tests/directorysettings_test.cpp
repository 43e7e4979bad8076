/*
 * Checks how CDirectorySettings pairs each kind of folder with a base folder, a mod folder and a
 * mode, and how a file's path is chosen from the three. With no mod the base path is given, Extend
 * takes the mod's file where it exists, and Replace takes the mod's folder in any case. Mods are
 * found by relative paths such as mod\absent.mod, so a test enters the data or fixture folder
 * through CWorkingDirectory before it calls LoadMod. A load that fails must leave no mod in force,
 * which ExpectNoMod checks.
 */
#include "game/definitions/directorysettings.h"

#include "engine/platform/bytebuffer.h"
#include "engine/platform/localisation.h"
#include "engine/platform/tests/logcapture.h"
#include "settingsfixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platformtest::CLogCapture;

const std::string MOD_FIXTURES = std::string(TARN_TEST_FIXTURES) + "/mods";

// Meant for an object whose LoadMod has failed. There the mod directory equals the base directory,
// while an object that has not tried to load a mod answers an empty string, so this check would
// fail on a fresh one.
void ExpectNoMod(const CDirectorySettings& directories)
{
    EXPECT_EQ(directories.GetModName(), "");
    for (int32_t kind = 0; kind < DIRECTORY_KIND_COUNT; ++kind) {
        EXPECT_EQ(directories.GetMode(kind), MOD_MODE_NONE) << kind;
        EXPECT_EQ(directories.GetModDirectory(kind), directories.GetBaseDirectory(kind)) << kind;
    }
}

bool Contains(const CByteBuffer& buffer, const std::string& text)
{
    // Building the string from both iterators takes the buffer's exact length, so the search needs
    // no terminating zero.
    return std::string(buffer.GetBytes().begin(), buffer.GetBytes().end()).find(text) != std::string::npos;
}

// Gives these tests a suite name of their own. GoogleTest does not allow TEST and TEST_F in one
// suite, which is why the test without a fixture is filed under DirectorySettings.
class DirectorySettingsTest : public CSystemTest
{
};

TEST(DirectorySettings, TenBaseFoldersAndNoMod)
{
    const CDirectorySettings directories;
    // Listed in the order of the kinds' numbers, because the loop uses the kind as the index. A
    // new kind needs its folder here too.
    const char* folders[] = {"common", "events",   "gfx",      "history",  "interface",
                             "localisation", "map", "sound", "missions", "decisions"};
    for (int32_t kind = 0; kind < DIRECTORY_KIND_COUNT; ++kind) {
        EXPECT_EQ(directories.GetBaseDirectory(kind), folders[kind]);
        EXPECT_EQ(directories.GetModDirectory(kind), "");
        EXPECT_EQ(directories.GetMode(kind), MOD_MODE_NONE);
    }
    // The file name brings its own leading backslash: "common" and "\defines.txt" give
    // "common\defines.txt".
    EXPECT_EQ(directories.GetDataFilePath(DIRECTORY_COMMON, "\\defines.txt"), "common\\defines.txt");
    // The count is the first number that is not a kind, and asking for it throws instead of
    // answering MOD_MODE_NONE.
    EXPECT_THROW(directories.GetMode(DIRECTORY_KIND_COUNT), std::out_of_range);
}

TEST_F(DirectorySettingsTest, TheSampleModExtendsTheLocalisation)
{
    CWorkingDirectory data(TARN_DATA_DIR);
    CLogCapture capture;
    CDirectorySettings directories;
    ASSERT_TRUE(directories.LoadMod("sample"));

    EXPECT_EQ(directories.GetModName(), "sample");
    EXPECT_EQ(directories.GetModTitle(), "Sample mod");
    EXPECT_EQ(directories.GetMode(DIRECTORY_LOCALISATION), MOD_MODE_EXTEND);
    EXPECT_EQ(directories.GetModDirectory(DIRECTORY_LOCALISATION), "mod\\sample\\localisation");
    EXPECT_EQ(directories.GetMode(DIRECTORY_COMMON), MOD_MODE_NONE);
    // Once a mod is loaded, a kind it does not touch answers the base folder, no longer the empty
    // string of a fresh object.
    EXPECT_EQ(directories.GetModDirectory(DIRECTORY_COMMON), "common");

    // Extend: the mod's file where it has one, the base file otherwise.
    EXPECT_EQ(directories.GetDataFilePath(DIRECTORY_LOCALISATION, "\\text.csv"),
              "mod\\sample\\localisation\\text.csv");
    EXPECT_EQ(directories.GetDataFilePath(DIRECTORY_LOCALISATION, "\\calendar.csv"),
              "localisation\\calendar.csv");
    EXPECT_EQ(directories.GetDataFilePath(DIRECTORY_COMMON, "\\defines.txt"), "common\\defines.txt");

    // A good load logs this one line. The failing loads below log two, with the error second, so
    // they look at index 1.
    ASSERT_EQ(capture.GetLines().size(), 1u);
    EXPECT_EQ(capture.GetLines()[0].text, "Loading mod sample\n");
}

TEST_F(DirectorySettingsTest, TheSampleModTableShadowsTheBaseTableOfItsName)
{
    CWorkingDirectory data(TARN_DATA_DIR);
    CDirectorySettings directories;
    ASSERT_TRUE(directories.LoadMod("sample"));

    const CByteBuffer tables = ReadLocalisationTables(directories.GetBaseDirectory(DIRECTORY_LOCALISATION),
                                                      directories.GetModDirectory(DIRECTORY_LOCALISATION),
                                                      directories.GetMode(DIRECTORY_LOCALISATION));
    EXPECT_TRUE(Contains(tables, "FORT_LEVEL;Fortress level;"));
    // The base wording must be gone, so the base table is not read alongside the mod's table of
    // the same name. The January row below shows that the remaining localisation is still there.
    EXPECT_FALSE(Contains(tables, "FORT_LEVEL;Fort level;"));
    EXPECT_TRUE(Contains(tables, "January;January;"));
}

TEST_F(DirectorySettingsTest, ReplaceAndExtendMatchFolderNamesWithoutCase)
{
    CWorkingDirectory mods(MOD_FIXTURES);
    CDirectorySettings directories;
    ASSERT_TRUE(directories.LoadMod("replacing"));

    EXPECT_EQ(directories.GetModTitle(), "Replacing");
    EXPECT_EQ(directories.GetMode(DIRECTORY_COMMON), MOD_MODE_REPLACE);
    EXPECT_EQ(directories.GetModDirectory(DIRECTORY_COMMON), "mod\\replacing\\common");
    EXPECT_EQ(directories.GetMode(DIRECTORY_EVENTS), MOD_MODE_EXTEND);
    // A later statement for the same folder wins.
    EXPECT_EQ(directories.GetMode(DIRECTORY_MAP), MOD_MODE_EXTEND);
    EXPECT_EQ(directories.GetMode(DIRECTORY_GFX), MOD_MODE_NONE);
    EXPECT_EQ(directories.GetModDirectory(DIRECTORY_GFX), "gfx");

    // Replace: the mod's folder, whether the file is there or not.
    EXPECT_EQ(directories.GetDataFilePath(DIRECTORY_COMMON, "\\defines.txt"), "mod\\replacing\\common\\defines.txt");
    // Under Extend the path falls back to the base folder when the mod has no such file, whereas
    // common above stays in the mod's folder.
    EXPECT_EQ(directories.GetDataFilePath(DIRECTORY_EVENTS, "\\a.txt"), "events\\a.txt");
}

TEST_F(DirectorySettingsTest, AnUnknownFolderAbandonsTheMod)
{
    CWorkingDirectory mods(MOD_FIXTURES);
    CLogCapture capture;
    CDirectorySettings directories;
    EXPECT_FALSE(directories.LoadMod("broken"));

    ExpectNoMod(directories);
    // ExpectNoMod does not look at the title, so its clearing is checked separately.
    EXPECT_EQ(directories.GetModTitle(), "");
    EXPECT_EQ(directories.GetDataFilePath(DIRECTORY_EVENTS, "\\a.txt"), "events\\a.txt");
    ASSERT_EQ(capture.GetLines().size(), 2u);
    EXPECT_EQ(capture.GetLines()[1].channel, LOG_KESTROWIND_ERROR);
    EXPECT_EQ(capture.GetLines()[1].text, "Error in modfile. Token \"sfx\" is not recognised.\n");
}

TEST_F(DirectorySettingsTest, AModFileWithReaderErrorsIsNotReportedAsLoaded)
{
    CWorkingDirectory mods(MOD_FIXTURES);
    CLogCapture capture;
    CDirectorySettings directories;
    // The result must be false even though the mod file exists. The log is captured but not
    // compared, so this test does not fix the wording of the reader's errors.
    EXPECT_FALSE(directories.LoadMod("malformed"));
    ExpectNoMod(directories);
}

TEST_F(DirectorySettingsTest, AMissingModFileChangesNoMode)
{
    CWorkingDirectory mods(MOD_FIXTURES);
    CLogCapture capture;
    CDirectorySettings directories;
    EXPECT_FALSE(directories.LoadMod("absent"));

    ExpectNoMod(directories);
    ASSERT_EQ(capture.GetLines().size(), 2u);
    EXPECT_EQ(capture.GetLines()[1].channel, LOG_KESTROWIND_ERROR);
    // The path in the message shows how the name is used: "absent" becomes mod\absent.mod.
    EXPECT_EQ(capture.GetLines()[1].text, "Modfile mod\\absent.mod couldn't be opened.\n");
}

TEST_F(DirectorySettingsTest, ResolveDataFilePathPrefersTheModFile)
{
    CWorkingDirectory data(TARN_DATA_DIR);
    // The free function takes the mod folder, the base folder and the file name, and applies the
    // Extend rule with no mod loaded.
    EXPECT_EQ(ResolveDataFilePath("mod\\sample\\localisation", "localisation", "\\text.csv"),
              "mod\\sample\\localisation\\text.csv");
    EXPECT_EQ(ResolveDataFilePath("mod\\sample\\localisation", "localisation", "\\calendar.csv"),
              "localisation\\calendar.csv");
}

} // namespace
