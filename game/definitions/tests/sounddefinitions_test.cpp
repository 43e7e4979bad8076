/*
 * Feeds sound definitions to the installed game sound manager and checks the ids, the slots, the
 * files chosen and the lines logged. An accepted definition takes the next id from a running
 * counter, and a slot as well if its file loads; FindSound leads from a name to the id and
 * GetSlotOfId from the id to the slot, each giving -1 for nothing. Ids are therefore compared with
 * the first one noted in the set-up, not with fixed numbers. A mod has to be loaded before the
 * definitions are read, since it decides which folder a file comes from.
 */
#include "game/definitions/gamesoundmanager.h"

#include "engine/platform/audio/sounddefinition.h"
#include "engine/platform/audio/soundmixer.h"
#include "engine/platform/audio/tests/wavebytes.h"
#include "engine/platform/tests/logcapture.h"
#include "engine/script/tests/scriptroundtrip.h"
#include "game/definitions/directorysettings.h"
#include "game/definitions/gamesounddefinition.h"
#include "game/definitions/tests/settingsfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace {

// The game's sound manager installed over a scratch game folder, which is the
// working directory, as it is for the program.
class CSoundDefinitionsTest : public CSystemTest
{
protected:
    // The order matters: the base class provides the scratch folder and the system object, then
    // the files are written and the folder becomes the working directory, and only then are the
    // directory settings and the manager created. The settings use the system object's file test,
    // so they cannot come first.
    void SetUp() override
    {
        CSystemTest::SetUp();
        std::filesystem::create_directories(m_root / "sound");
        std::filesystem::create_directories(m_root / "mod" / "sample" / "sound");
        // The two base files differ in rate, 22050 and 11025, so a buffer's frequency tells them
        // apart. The mod has its own click.wav but no other.wav, which is what separates extending
        // from replacing in the tests below.
        WriteBytes("sound/click.wav", wavetest::MonoWave(22050, 200));
        WriteBytes("sound/other.wav", wavetest::MonoWave(11025, 200));
        WriteBytes("mod/sample/sound/click.wav", wavetest::MonoWave(22050, 300));
        m_directory.emplace(m_root);
        CreateDirectorySettings();

        auto manager = std::make_unique<CGameSoundManager>(std::make_unique<CSoundMixer>(44100));
        // The plain pointer is taken before ownership moves to the installed manager. It is valid
        // until SetSoundManager(nullptr) in TearDown.
        m_manager = manager.get();
        SetSoundManager(std::move(manager));
        m_firstId = GetNextSoundId();
    }
    // Undoes SetUp in reverse. The working directory is put back before the base class finishes
    // with the scratch folder, because Windows refuses to remove a folder that is a process's
    // current directory.
    void TearDown() override
    {
        SetSoundManager(nullptr);
        DestroyDirectorySettings();
        m_directory.reset();
        CSystemTest::TearDown();
    }

    // Call this before ReadDefinitions. A failed assertion here ends only this helper, and the
    // calling test runs on.
    void LoadMod(const std::string& statement)
    {
        WriteBytes("mod/sample.mod", "name = \"Sample\"\n" + statement + "\n");
        ASSERT_TRUE(GetDirectorySettings().LoadMod("sample"));
    }

    void ReadDefinitions(const std::string& text)
    {
        CByteBuffer buffer;
        buffer.AppendData(text.data(), static_cast<int>(text.size()));
        std::unique_ptr<CScriptReader> reader = scripttest::MakeReader(buffer, false);
        GetSoundManager().ReadSoundDefinitions(*reader);
    }

    // Matches a whole line. Logged lines end in a newline, which is added here so that callers
    // leave it out.
    bool HasLine(const std::string& text) const
    {
        const auto& lines = m_log.GetLines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const platformtest::SLogLine& line) { return line.text == text + "\n"; });
    }

    // "Loaded sound <path> <next id> <volume>" of the definition that took `id`.
    std::string LoadedLine(const std::string& path, int32_t id, int32_t volume = 1) const
    {
        // The line shows the counter after the definition took its id: for id 12 at volume 1 it is
        // "Loaded sound sound/click.wav 13 1".
        return "Loaded sound " + path + " " + std::to_string(id + 1) + " " + std::to_string(volume);
    }

    platformtest::CLogCapture m_log;
    // Optional, so that the change of directory can start after the base set-up and end before the
    // base tear-down.
    std::optional<CWorkingDirectory> m_directory;
    CGameSoundManager* m_manager = nullptr;
    int32_t m_firstId = 0;
};

} // namespace

TEST_F(CSoundDefinitionsTest, WithoutModFilesComeFromTheBaseSoundFolder)
{
    ReadDefinitions("base_click = { file = \"click.wav\" volume = 1 }");
    EXPECT_TRUE(HasLine(LoadedLine("sound/click.wav", m_firstId)));
    EXPECT_EQ(m_manager->FindSound("base_click", true), m_firstId);
    EXPECT_NE(m_manager->GetSlotOfId(m_firstId), -1);
}

TEST_F(CSoundDefinitionsTest, ExtendingModSuppliesTheFilesItHas)
{
    LoadMod("extend = sound");
    ReadDefinitions("extended_click = { file = \"click.wav\" }\nextended_other = { file = \"other.wav\" }");
    // The mod's part of the path is joined with backslashes and the file name with a slash; the
    // comparison is exact, so both must stay as logged.
    EXPECT_TRUE(HasLine(LoadedLine("mod\\sample\\sound/click.wav", m_firstId)));
    // The mod has no such file, so an extending mod falls back to the base folder.
    EXPECT_TRUE(HasLine(LoadedLine("sound/other.wav", m_firstId + 1)));
    EXPECT_NE(m_manager->GetSlotOfId(m_firstId), -1);
    EXPECT_NE(m_manager->GetSlotOfId(m_firstId + 1), -1);
}

TEST_F(CSoundDefinitionsTest, ReplacingModSuppliesEveryFile)
{
    LoadMod("replace = sound");
    ReadDefinitions("replaced_click = { file = \"click.wav\" }\nreplaced_other = { file = \"other.wav\" }");
    EXPECT_TRUE(HasLine(LoadedLine("mod\\sample\\sound/click.wav", m_firstId)));
    EXPECT_TRUE(HasLine(LoadedLine("mod\\sample\\sound/other.wav", m_firstId + 1)));
    // The mod lacks the second file: it does not load, but keeps its id.
    EXPECT_TRUE(HasLine("Couldn't load file: mod\\sample\\sound/other.wav"));
    EXPECT_EQ(m_manager->GetSlotOfId(m_firstId + 1), -1);
    EXPECT_EQ(m_manager->FindSound("replaced_other", false), m_firstId + 1);
    EXPECT_EQ(GetNextSoundId(), m_firstId + 2);
}

TEST_F(CSoundDefinitionsTest, ModOfOtherFoldersLeavesTheSoundFolder)
{
    LoadMod("replace = common");
    // Resolving a name needs no definition to be read, so the path is asked for directly. The mod
    // replaces another folder, and the base path stands.
    EXPECT_EQ(CGameSoundDefinition::ResolveSoundFile("click.wav"), "sound/click.wav");
}

TEST_F(CSoundDefinitionsTest, DefinitionsSetVoicesVolumePitchAndPan)
{
    ReadDefinitions("one = { file = \"click.wav\" voicetype = single volume = 0 }\n"
                    "many = { file = \"other.wav\" voicetype = multiple pitch = 44100 pan = -2000 }\n"
                    "plain = { file = \"click.wav\" }\n");
    const int32_t one = m_manager->GetSlotOfId(m_firstId);
    const int32_t many = m_manager->GetSlotOfId(m_firstId + 1);
    const int32_t plain = m_manager->GetSlotOfId(m_firstId + 2);
    // The slots are used as arguments below, so a sound that did not load has to stop the test
    // here.
    ASSERT_GE(one, 0);
    ASSERT_GE(many, 0);
    ASSERT_GE(plain, 0);
    // A single-voice sound has copy 0 and no copy 1, while a multiple one has copies 0 to 63.
    EXPECT_EQ(m_manager->GetBuffer(one, 1), nullptr);
    // A volume of 0 is kept as silence and not taken for a missing value, which would give 1 as
    // for the second sound.
    EXPECT_EQ(m_manager->GetVolumeFactor(one, 0), 0.0f);
    EXPECT_NE(m_manager->GetBuffer(many, 63), nullptr);
    // The pitch replaces the file's own rate of 11025. Checking the last copy shows that the
    // settings reach beyond the first.
    EXPECT_EQ(m_manager->GetBuffer(many, 63)->GetFrequency(), 44100);
    EXPECT_EQ(m_manager->GetBuffer(many, 63)->GetPan(), -2000);
    EXPECT_EQ(m_manager->GetVolumeFactor(many, 63), 1.0f);
    // No pitch and no pan leave the file's rate and the centre; the slot
    // shares the samples of the single-voice one and has its 64 copies.
    EXPECT_NE(m_manager->GetBuffer(plain, 63), nullptr);
    EXPECT_EQ(m_manager->GetBuffer(plain, 0)->GetFrequency(), 22050);
    EXPECT_EQ(m_manager->GetBuffer(plain, 0)->GetPan(), 0);
}

TEST_F(CSoundDefinitionsTest, DuplicateNameKeepsItsFirstIdAndUsesUpAnother)
{
    ReadDefinitions("Tick = { file = \"click.wav\" }\ntick = { file = \"other.wav\" }");
    EXPECT_TRUE(HasLine("Duplicate sound: tick"));
    // Names are compared without regard to case, so Tick, tick and TICK are one name.
    EXPECT_EQ(m_manager->FindSound("TICK", false), m_firstId);
    EXPECT_EQ(GetNextSoundId(), m_firstId + 2);
    // The second definition is loaded all the same and holds a slot, though its name leads to the
    // first.
    EXPECT_NE(m_manager->GetSlotOfId(m_firstId + 1), -1);
}

TEST_F(CSoundDefinitionsTest, UnknownNameIsReportedOnlyWhenAsked)
{
    // The flag decides only whether a line is logged; the result is -1 either way.
    EXPECT_EQ(m_manager->FindSound("nothing", false), -1);
    EXPECT_FALSE(HasLine("Sound nothing not found."));
    EXPECT_EQ(m_manager->FindSound("nothing", true), -1);
    EXPECT_TRUE(HasLine("Sound nothing not found."));
}

TEST_F(CSoundDefinitionsTest, MalformedEntriesLoadNothingAndSpareTheOthers)
{
    // One unknown key refuses the whole first entry, although its file exists.
    ReadDefinitions("broken = { file = \"click.wav\" colour = red }\n"
                    "stray = 5\n"
                    "good = { file = \"other.wav\" }\n");
    EXPECT_EQ(m_manager->FindSound("broken", false), -1);
    EXPECT_EQ(m_manager->FindSound("stray", false), -1);
    // Refused entries use up no id, unlike a definition whose file is missing, so the good one
    // gets the first.
    EXPECT_EQ(m_manager->FindSound("good", false), m_firstId);
    EXPECT_NE(m_manager->GetSlotOfId(m_firstId), -1);
    EXPECT_EQ(GetNextSoundId(), m_firstId + 1);
    const auto& lines = m_log.GetLines();
    // rfind with position 0 tests whether the line begins with the text. One error is expected for
    // each of the two bad entries.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const platformtest::SLogLine& line) { return line.text.rfind("Error: ", 0) == 0; }),
              2);
}

// Runs on the sample data folder instead of a scratch folder, so it does not use the fixture and
// makes and removes the system object, settings and manager itself.
TEST(SampleSoundDefinitionsTest, EverySampleSoundLoads)
{
    SetSystem(std::make_unique<CWinSystem>());
    {
        CWorkingDirectory directory(TARN_DATA_DIR);
        CreateDirectorySettings();
        auto manager = std::make_unique<CGameSoundManager>(std::make_unique<CSoundMixer>(44100));
        CGameSoundManager* installed = manager.get();
        SetSoundManager(std::move(manager));
        const int32_t firstId = GetNextSoundId();
        // Capturing starts here, so the check at the end sees the lines logged by reading the file
        // and by the lookups, not those of the set-up.
        platformtest::CLogCapture log;

        CScriptReader reader(std::make_unique<CTextTokenSource>("interface\\sound.sfx"), "UNNAMED_SESSION");
        GetSoundManager().ReadSoundDefinitions(reader);
        // One id per entry of the file.
        constexpr int32_t kSampleSounds = 65;
        // Adding or removing an entry in the sample file means changing the constant too. The loop
        // then asks for a slot for each id, because a sound whose file fails to load still uses up
        // an id and would pass the count.
        EXPECT_EQ(GetNextSoundId(), firstId + kSampleSounds);
        for (int32_t id = firstId; id < firstId + kSampleSounds; ++id)
            EXPECT_NE(installed->GetSlotOfId(id), -1) << id;
        EXPECT_GE(installed->FindSound("disband_unit", true), 0);
        // The sounds the game plays by name as it goes: a declared war, a
        // battle or siege won or lost, a trade route, a death, a revolt, a
        // technology's level, an appointment (each of the sample's two
        // technologies).
        for (const char* name : {"we_start_war", "other_start_war", "battle_won", "battle_lost", "siege_won",
                                 "siege_lost", "traderoute_opened", "traderoute_closed",
                                 "character_death", "barbarian_attack", "revolt", "pillage", "chat_sent",
                                 "tech_advanceland_tech", "tech_advancenaval_tech", "appoint_land_tech",
                                 "appoint_naval_tech", "appoint_civic_tech"})
            EXPECT_GE(installed->FindSound(name, true), 0) << name;
        for (const platformtest::SLogLine& line : log.GetLines()) {
            // No line may begin with either word: the first marks a refused entry, the second a
            // file that did not load.
            EXPECT_NE(line.text.rfind("Error", 0), 0u) << line.text;
            EXPECT_NE(line.text.rfind("Couldn't", 0), 0u) << line.text;
        }

        // The manager goes before the settings, as in the fixture, and the pointer kept above is
        // not to be used after this. The system object is deleted last, once the block has
        // restored the working directory.
        SetSoundManager(nullptr);
        DestroyDirectorySettings();
    }
    DeleteSystem();
}
