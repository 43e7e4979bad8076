#include "game/state/datachecksum.h"

#include "engine/session/gameversion.h"
#include "game/definitions/directorysettings.h"
#include "game/definitions/tests/settingsfixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

// A file of the layout: its path under the game folder and whether the
// checksum must count it.
struct SDataFile
{
    std::string path;
    bool counted;
};

// The base game's files: every folder the checksum lists, and beside them
// files it must pass over (other extensions, sub-folders, folders it does not
// list, a folder whose name ends in ".txt").
const std::vector<SDataFile> BASE_FILES = {
    {"common/defines.txt", true},
    {"common/COUNTRIES/aldmoor.TXT", true}, // names and extensions match without case
    {"common/technologies/land.txt", true},
    {"common/units/infantry.txt", true},
    {"common/graphics.csv", false},
    {"common/COUNTRIES/old/eastfold.txt", false},
    {"events/uprisings.txt", true},
    {"events/folder.txt/inner.txt", false},
    {"missions/conquest.txt", true},
    {"decisions/reforms.txt", true},
    {"history/countries/ALD.txt", true},
    {"history/diplomacy/alliances.txt", true},
    {"history/provinces/1.txt", true},
    {"history/wars/first.txt", true},
    {"history/characters/rulers.txt", false},
    {"history/readme.txt", false},
    {"map/default.map", true},
    {"map/cache/time", true},
    {"map/positions.txt", false},
    {"gfx/cursors.txt", false},
};

// The files of one kind's mod folder ("mod/sample/<folder>/...").
struct SModKind
{
    const char* folder;
    std::vector<SDataFile> files;
};

const SModKind MOD_KINDS[] = {
    {"common",
     {{"common/defines.txt", true},
      {"common/countries/westmere.txt", true},
      {"common/technologies/naval.txt", true},
      {"common/units/cavalry.txt", true},
      {"common/units/notes.csv", false}}},
    {"events", {{"events/uprisings.txt", true}, {"events/sub/more.txt", false}}},
    {"missions", {{"missions/conquest.txt", true}, {"missions/conquest.bak", false}}},
    {"decisions", {{"decisions/laws.txt", true}, {"decisions/old/laws.txt", false}}},
    {"history",
     {{"history/countries/WST.txt", true},
      {"history/diplomacy/d.txt", true},
      {"history/provinces/23.txt", true},
      {"history/wars/second.txt", true},
      {"history/characters/c.txt", false}}},
    {"map", {{"map/default.map", true}, {"map/cache/time", true}, {"map/cache/other", false}}},
};

// The game folder as the working directory, with the program's system
// object and directory settings.
class CDataChecksumTest : public CSystemTest
{
protected:
    void SetUp() override
    {
        CSystemTest::SetUp();
        m_directory.emplace(m_root);
        CreateDirectorySettings();
    }
    void TearDown() override
    {
        DestroyDirectorySettings();
        m_directory.reset();
        CSystemTest::TearDown();
    }

    // A file whose bytes sum to `sum`.
    void WriteSum(const std::string& path, uint32_t sum) const
    {
        std::string bytes(sum / 255, '\xFF');
        if (sum % 255 != 0)
            bytes += static_cast<char>(sum % 255);
        WriteFile(path, bytes);
    }
    void WriteFile(const std::string& path, const std::string& bytes) const
    {
        std::filesystem::create_directories((m_root / path).parent_path());
        std::ofstream(m_root / path, std::ios::binary) << bytes;
    }

    // Writes the files with one bit of their own each, from `firstBit` on,
    // and answers the sum of those that count.
    int32_t WriteLayout(const std::vector<SDataFile>& files, int firstBit) const
    {
        uint32_t counted = 0;
        for (size_t i = 0; i < files.size(); ++i) {
            const uint32_t bit = 1u << (firstBit + static_cast<int>(i));
            WriteSum(files[i].path, bit);
            if (files[i].counted)
                counted += bit;
        }
        return static_cast<int32_t>(counted);
    }

    void LoadMod(const std::string& statement)
    {
        WriteFile("mod/sample.mod", "name = \"Sample\"\n" + statement + "\n");
        ASSERT_TRUE(GetDirectorySettings().LoadMod("sample"));
    }

    int32_t Checksum(const std::string& programFile) const
    {
        CGameVersion version("Tarn v2.2");
        AddGameDataChecksum(version, GetDirectorySettings(), programFile);
        EXPECT_EQ(version.GetExecutableChecksum(), 0);
        return version.GetDataChecksum();
    }

    std::optional<CWorkingDirectory> m_directory;
};

TEST_F(CDataChecksumTest, ThreeBytesAddTheirSumAndNothingElseCounts)
{
    WriteFile("common/abc.txt", "abc");
    WriteFile("common/empty.txt", "");
    std::filesystem::create_directories(m_root / "events" / "x.txt");
    WriteFile("events/x.txt/inside.txt", "zzz");

    CGameVersion version("X");
    AddGameDataChecksum(version, GetDirectorySettings(), At("missing-program"));
    EXPECT_EQ(version.GetDataChecksum(), 294);
    EXPECT_EQ(version.GetDisplayName(), "X (ISBA)");
}

TEST_F(CDataChecksumTest, WithoutAModTheListedBaseFilesAndTheProgramCount)
{
    const int32_t base = WriteLayout(BASE_FILES, 0);
    WriteSum("program", 1u << 24);
    EXPECT_EQ(Checksum("program"), base + (1 << 24));
    // The program file is a path of the file system.
    EXPECT_EQ(Checksum(At("program")), base + (1 << 24));
}

TEST_F(CDataChecksumTest, AModExtendingAFolderAddsItsFilesReplacingOneDropsTheBase)
{
    // Each case a fresh game folder: the base, one kind's mod folder, a mod
    // file naming that kind.
    for (const SModKind& kind : MOD_KINDS) {
        for (const std::string mode : {"extend", "replace"}) {
            SCOPED_TRACE(mode + " = " + kind.folder);
            // The folder stays the working directory: only what it holds goes.
            for (const auto& entry : std::filesystem::directory_iterator(m_root))
                std::filesystem::remove_all(entry.path());
            const int32_t base = WriteLayout(BASE_FILES, 0);
            int32_t baseOfKind = 0;
            for (size_t i = 0; i < BASE_FILES.size(); ++i)
                if (BASE_FILES[i].counted && BASE_FILES[i].path.starts_with(std::string(kind.folder) + "/"))
                    baseOfKind += 1 << i;
            std::vector<SDataFile> modFiles = kind.files;
            for (SDataFile& file : modFiles)
                file.path = "mod/sample/" + file.path;
            const int32_t mod = WriteLayout(modFiles, 21);
            WriteSum("program", 1u << 20);
            LoadMod(mode + " = " + kind.folder);

            const int32_t expected = (mode == "extend" ? base : base - baseOfKind) + mod + (1 << 20);
            EXPECT_EQ(Checksum("program"), expected);
            if (mode == "extend")
                EXPECT_NE(Checksum("program"), base + (1 << 20));
            DestroyDirectorySettings();
            CreateDirectorySettings();
        }
    }
}

TEST_F(CDataChecksumTest, TheSumAddsToTheRecordWithWrapAround)
{
    WriteSum("common/a.txt", 10);
    CGameVersion version("Tarn v2.2");
    version.SetDataChecksum(INT32_MAX - 4);
    AddGameDataChecksum(version, GetDirectorySettings(), "missing");
    EXPECT_EQ(version.GetDataChecksum(), INT32_MIN + 5);
}

TEST(DataChecksumLettersTest, FourLettersFromTheRemaindersOfTheShiftedSum)
{
    struct SCase
    {
        int32_t data;
        int32_t executable;
        const char* text;
    };
    const SCase cases[] = {
        {294, 0, "X (ISBA)"},
        {-5, 0, "X (FBBB)"},
        {INT32_MAX, 0, "X (XHTX)"},
        {INT32_MIN, 0, "X (YIUY)"},
        {INT32_MAX, 1, "X (YIUY)"}, // the two checksums add with wrap-around
        {0, 0, "X (AAAA)"},
    };
    for (const SCase& test : cases) {
        CGameVersion version("X");
        version.SetDataChecksum(test.data);
        version.SetExecutableChecksum(test.executable);
        EXPECT_EQ(version.GetDisplayName(), test.text) << test.data << " + " << test.executable;
    }
}

} // namespace
