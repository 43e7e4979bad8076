/*
 * Checks how paths with backslashes and differing letter case are matched to what is on disk,
 * which names are accepted as relative data paths, and how a folder listing gives the same answers
 * from one reading. The fixture builds a small tree, Map/Cache/Default.map, in a scratch folder,
 * and the tests ask for its names in other spellings.
 */
#include "engine/platform/path.h"
#include "engine/platform/tests/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace fs = std::filesystem;

class PathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_scratch = std::make_unique<CScratchFolder>("tarn_path");
        m_root = m_scratch->GetPath();
        // Stops the test if there is no scratch folder; with an empty root the tree below would be
        // made in the working folder.
        ASSERT_FALSE(m_root.empty());
        fs::create_directories(m_root / "Map" / "Cache");
        std::ofstream(m_root / "Map" / "Cache" / "Default.map") << "x";
    }
    void TearDown() override { m_scratch.reset(); }

    std::string Root() const { return m_root.string(); }

    std::unique_ptr<CScratchFolder> m_scratch;
    fs::path m_root;
};

TEST_F(PathTest, BackslashesBecomeSlashes)
{
    EXPECT_EQ(ToSystemPath(Root() + "\\Map\\Cache\\Default.map"), Root() + "/Map/Cache/Default.map");
}

TEST_F(PathTest, MissingExactNameResolvesIgnoringCase)
{
    EXPECT_EQ(ToSystemPath(Root() + "\\map\\cache\\default.MAP"), Root() + "/Map/Cache/Default.map");
}

TEST_F(PathTest, MissingComponentsAreKeptAsGiven)
{
    // Components are matched one by one: map finds Map, while New and file.txt exist in no
    // spelling and stay as given.
    EXPECT_EQ(ToSystemPath(Root() + "\\map\\New\\file.txt"), Root() + "/Map/New/file.txt");
}

TEST(PathNames, CompareIgnoringAsciiCase)
{
    EXPECT_TRUE(NamesEqualIgnoringCase("Settings.TXT", "settings.txt"));
    EXPECT_FALSE(NamesEqualIgnoringCase("a", "ab"));
}

TEST(PathNames, DataFileNamesStayInsideTheirFolder)
{
    // Two dots are refused only as a whole component, so a..b.txt and ..txt pass, as does a single
    // dot.
    for (const char* name : {"countries/Rome.txt", "countries\\Rome.txt", "Rome.txt", "a..b.txt", "countries/.hidden",
                             "./Rome.txt", "countries/..txt"})
        EXPECT_TRUE(IsRelativeDataPath(name)) << name;
    // An empty name, a leading slash of either kind, a colon anywhere and any .. component are
    // refused, even in countries/.. which would not leave the folder.
    for (const char* name : {"", "/etc/hostname", "/dev/zero", "\\\\server\\share", "\\Rome.txt", "../../../../etc/passwd",
                             "..", "countries/..", "countries/../../map/a.txt", "countries\\..\\..\\x", "C:Rome.txt",
                             "c:\\windows\\x.txt", "countries/a:b"})
        EXPECT_FALSE(IsRelativeDataPath(name)) << name;
}

// The listing answers each name as ToSystemPath does, from one reading of
// the folder: the exact name, a name under another case (the first in byte
// order), a missing name as given; names added later are found too.
TEST_F(PathTest, FolderListingResolvesAsToSystemPath)
{
    std::ofstream(m_root / "Map" / "Cache" / "b.bin") << "x";
    // With both b.bin and B.bin present, b.BIN matches neither exactly and gets B.bin, as B sorts
    // before b.
    std::ofstream(m_root / "Map" / "Cache" / "B.bin") << "x";
    const CFolderListing listing(Root() + "\\map\\cache");
    EXPECT_EQ(listing.GetFolder(), Root() + "/Map/Cache");
    for (const char* name : {"Default.map", "DEFAULT.MAP", "b.bin", "B.bin", "b.BIN", "12-paths.bin"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(listing.Resolve(name), ToSystemPath(Root() + "\\map\\cache\\" + name));
        EXPECT_EQ(listing.Contains(name), std::string(name) != "12-paths.bin");
    }

    CFolderListing growing(Root() + "\\Map\\Cache");
    // No such file is created: the listing answers from its own names, not from the disk.
    growing.Add("12-Paths.bin");
    EXPECT_TRUE(growing.Contains("12-paths.bin"));
    EXPECT_EQ(growing.Resolve("12-paths.bin"), Root() + "/Map/Cache/12-Paths.bin");

    const CFolderListing missing(Root() + "\\Nowhere");
    EXPECT_FALSE(missing.Contains("Default.map"));
    EXPECT_EQ(missing.Resolve("a.bin"), Root() + "/Nowhere/a.bin");
}
