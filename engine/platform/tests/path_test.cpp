#include "engine/platform/path.h"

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
        m_root = fs::temp_directory_path() / ("tarn_path_" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "Map" / "Cache");
        std::ofstream(m_root / "Map" / "Cache" / "Default.map") << "x";
    }
    void TearDown() override { fs::remove_all(m_root); }

    std::string Root() const { return m_root.string(); }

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
    EXPECT_EQ(ToSystemPath(Root() + "\\map\\New\\file.txt"), Root() + "/Map/New/file.txt");
}

TEST(PathNames, CompareIgnoringAsciiCase)
{
    EXPECT_TRUE(NamesEqualIgnoringCase("Settings.TXT", "settings.txt"));
    EXPECT_FALSE(NamesEqualIgnoringCase("a", "ab"));
}

TEST(PathNames, DataFileNamesStayInsideTheirFolder)
{
    for (const char* name : {"countries/Rome.txt", "countries\\Rome.txt", "Rome.txt", "a..b.txt", "countries/.hidden",
                             "./Rome.txt", "countries/..txt"})
        EXPECT_TRUE(IsRelativeDataPath(name)) << name;
    for (const char* name : {"", "/etc/hostname", "/dev/zero", "\\\\server\\share", "\\Rome.txt", "../../../../etc/passwd",
                             "..", "countries/..", "countries/../../map/a.txt", "countries\\..\\..\\x", "C:Rome.txt",
                             "c:\\windows\\x.txt", "countries/a:b"})
        EXPECT_FALSE(IsRelativeDataPath(name)) << name;
}
