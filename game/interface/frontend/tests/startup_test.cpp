// The game's start-up on a scratch copy of the sample data, with the game's
// own screens on a window: its steps in order with their timing lines, the
// version records it leaves, the front end it installs and what entering the
// front end builds once. Without a display the tests are skipped.

#include "engine/graphics/animatedtype.h"
#include "engine/graphics/device/tests/glfixture.h"
#include "engine/graphics/emfxactortype.h"
#include "engine/graphics/graphics.h"
#include "engine/gui/guimanager.h"
#include "engine/platform/audio/music.h"
#include "engine/platform/audio/sound.h"
#include "engine/platform/input.h"
#include "engine/platform/os/cursor.h"
#include "engine/platform/localisation.h"
#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "engine/platform/tests/logcapture.h"
#include "engine/platform/tests/tempfolder.h"
#include "engine/script/idtables.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/definitions/directorysettings.h"
#include "game/definitions/gamesettings.h"
#include "game/interface/frontend/frontend.h"
#include "game/interface/frontend/gamescreens.h"
#include "game/map/map.h"
#include "game/render/mapobjects.h"
#include "game/render/provincemanager.h"
#include "game/state/gamestate.h"
#include "game/state/tarnapplication.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <stdlib.h>

namespace
{
using platformtest::CLogCapture;

class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!HasDisplay())
            GTEST_SKIP() << "no display";
        m_scratch = std::make_unique<CScratchFolder>("tarn_startup");
        m_root = m_scratch->GetPath();
        ASSERT_FALSE(m_root.empty());
        m_previous = std::filesystem::current_path();
        for (const auto& entry : std::filesystem::directory_iterator(TARN_DATA_DIR))
            std::filesystem::copy(entry.path(), m_root / entry.path().filename(),
                                  std::filesystem::copy_options::recursive);
        std::filesystem::current_path(m_root);
        std::ofstream("settings.txt") << "master_volume = -1\ngraphics = { fullScreen = no }\n";
        SetSystem(std::make_unique<CWinSystem>());
        m_log = std::make_unique<CLogCapture>();
        CreateDirectorySettings();
        InitIdTables(0, 1);
        CreateTextDatabase(ReadLocalisationTables("localisation", "", 0), LANGUAGE_ENGLISH);
        m_settings.Load("settings.txt");
        m_application = std::make_unique<CTarnApplication>(GetSystem(), &m_settings, std::make_unique<CGameScreens>());
    }

    void TearDown() override
    {
        if (m_root.empty())
            return;
        m_application.reset();
        SetTextDatabase(nullptr);
        FreeIdTables();
        DestroyDirectorySettings();
        m_log.reset();
        DeleteSystem();
        std::filesystem::current_path(m_previous);
        m_scratch.reset();
    }

    // The channel's texts that begin with one of the prefixes, each cut to
    // its prefix, in order.
    std::vector<std::string> Lines(uint32_t channel, const std::vector<std::string>& prefixes) const
    {
        std::vector<std::string> found;
        for (const std::string& text : m_log->GetTexts(channel))
            for (const std::string& prefix : prefixes)
                if (text.rfind(prefix, 0) == 0)
                    found.push_back(prefix);
        return found;
    }

    std::unique_ptr<CScratchFolder> m_scratch;
    std::filesystem::path m_root;
    std::filesystem::path m_previous;
    std::unique_ptr<CLogCapture> m_log;
    CGameSettings m_settings;
    std::unique_ptr<CTarnApplication> m_application;
};

TEST_F(StartupTest, TheStepsRunInOrderAndLeaveTheFrontEndWaiting)
{
    EXPECT_EQ(m_application->GetGraphics(), nullptr);
    EXPECT_EQ(m_application->GetGuiManager(), nullptr);
    EXPECT_EQ(m_application->GetMapObjects(), nullptr);

    m_application->Init();

    const std::vector<std::string> timing = {"Initiliasing Music & Sound<",
                                             "Loading .gfx files <",
                                             "Loading Animated Map-Sprites<",
                                             "Loading GUI <",
                                             "Loading Databases <",
                                             "Loading Soundeffects <",
                                             "Loading Flags <",
                                             "Idler Initialised <",
                                             "Creating checksum for all files took "};
    EXPECT_EQ(Lines(LOG_TIMING, timing), timing);
    EXPECT_EQ(Lines(LOG_SETUP, {"Sound disabled (mastervolume is set to a negative value in settings.txt).",
                                "TechnologyDatabase Phase #1 Initialized", "Triggered Modifiers Initialized",
                                "Checksum is Tarn v2.2 ("}),
              (std::vector<std::string>{"Sound disabled (mastervolume is set to a negative value in settings.txt).",
                                        "TechnologyDatabase Phase #1 Initialized", "Triggered Modifiers Initialized",
                                        "Checksum is Tarn v2.2 ("}));
    EXPECT_TRUE(m_log->Contains(LOG_GAME, "Loaded GUI Definition File: interface\\sample.gui"));
    // The culture loader reports the null group, which has no barbarian
    // names, on every load, and the event loader the sample event that only
    // scripts fire, which has no texts and no options; nothing else goes
    // wrong.
    EXPECT_EQ(m_log->GetTexts(LOG_ERROR),
              (std::vector<std::string>{"Not enough barbarian tags for 'noculturegroup'. Add more to cultures.txt\n",
                                        "Event #6004 is missing a title in events\\sample_events.txt\n",
                                        "Event #6004 is missing a desc in events\\sample_events.txt\n",
                                        "Event #6004 has no options in events\\sample_events.txt\n"}));
    // The animation kit's sample figure is read with its motions, without a
    // complaint.
    const auto* soldier =
        dynamic_cast<const CEmfxActorType*>(m_application->GetGraphics()->FindMapObjectType("GFX_soldier"));
    ASSERT_NE(soldier, nullptr);
    EXPECT_NE(soldier->GetActor(), nullptr);
    EXPECT_EQ(soldier->GetMotions().size(), 3u);
    EXPECT_EQ(Lines(LOG_KERNEL_DEBUG, {"Failed to read actor file"}), std::vector<std::string>{});

    // The ten pointers of the data folder, the busy one shown.
    const auto* mouse = dynamic_cast<const CWinInputHandler*>(m_application->GetInputHandler());
    ASSERT_NE(mouse, nullptr);
    for (int32_t index = 0; index < CTarnApplication::CURSOR_FILE_COUNT; ++index) {
        ASSERT_NE(mouse->GetCursorEntry(index), nullptr) << index;
        EXPECT_FALSE(mouse->GetCursorEntry(index)->IsArrow()) << CTarnApplication::CURSOR_FILES[index];
    }
    EXPECT_EQ(mouse->GetCursor(), 1);
    EXPECT_FALSE(m_log->Contains(LOG_KESTROWIND_ERROR, "Error loading cursor"));

    // One animated type for every model of gfx\anims\, loaded and cached
    // without a complaint.
    for (const char* name : {"smoke", "banner"}) {
        const auto* type = dynamic_cast<const CAnimatedType*>(m_application->GetGraphics()->FindMapObjectType(name));
        ASSERT_NE(type, nullptr) << name;
        EXPECT_FALSE(type->GetModel().m_frameList.empty()) << name;
        EXPECT_TRUE(std::filesystem::exists(type->GetModelFile() + "b")) << name;
    }
    for (const std::string& text : m_log->GetTexts(LOG_KESTROWIND_ERROR))
        EXPECT_EQ(text.find("model"), std::string::npos) << text;

    // Silent sound: the definitions were read and nothing plays.
    EXPECT_TRUE(m_application->IsSoundDisabled());
    EXPECT_NE(dynamic_cast<CSilentSoundManager*>(&GetSoundManager()), nullptr);
    EXPECT_NE(dynamic_cast<CSilentMusicPlayer*>(&GetMusicPlayer()), nullptr);

    // The second record carries the fixed numbers, the first the checksum.
    EXPECT_EQ(m_application->GetVersion().GetName(), "Tarn 1.0");
    EXPECT_EQ(m_application->GetVersion().GetDataChecksum(), 667);
    EXPECT_EQ(m_application->GetVersion().GetExecutableChecksum(), 668);
    EXPECT_EQ(m_application->GetGameVersion().GetName(), "Tarn 1.0");
    EXPECT_EQ(m_application->GetLocalVersion().GetName(), "Tarn v2.2");
    EXPECT_NE(m_application->GetLocalVersion().GetDataChecksum(), 0);
    EXPECT_EQ(GetGameState()->GetDate(), GetDefines().GetStartDate());
    // The game state is set up on the loaded world: one controller per
    // country, the regions coloured.
    EXPECT_EQ(GetGameState()->GetControllers().size(), static_cast<size_t>(GetCountryDatabase().GetCount()));
    EXPECT_EQ(GetGameState()->GetRegionColors().size(), GetMap()->GetRegions().size());

    ASSERT_NE(m_application->GetGraphics(), nullptr);
    ASSERT_NE(m_application->GetGuiManager(), nullptr);
    EXPECT_NE(m_application->GetGuiManager()->FindType(CFrontEnd::MAIN_WINDOW), nullptr);
    // The front end waits for the main loop; entering it is its first pass.
    EXPECT_EQ(m_application->GetMapObjects(), nullptr);
}

TEST_F(StartupTest, TheGraphicalMapIsBuiltOnce)
{
    m_application->Init();
    m_log->Clear();
    m_application->BuildGraphicalMap();
    IMapObjects* objects = m_application->GetMapObjects();
    ASSERT_NE(objects, nullptr);
    // The map objects build the sample world while the map's loading data
    // is still there; the cleanup's six lines come after its own.
    const auto* mapObjects = dynamic_cast<const CMapObjects*>(objects);
    ASSERT_NE(mapObjects, nullptr);
    ASSERT_NE(mapObjects->GetProvinceManager(), nullptr);
    EXPECT_FALSE(mapObjects->GetProvinceManager()->GetQuads().empty());
    EXPECT_EQ(m_log->GetTexts(LOG_ERROR), std::vector<std::string>{});
    const std::vector<std::string> all = m_log->GetTexts(LOG_MEMORY);
    ASSERT_GE(all.size(), 6u);
    const std::vector<std::string> memory(all.end() - 6, all.end());
    EXPECT_EQ(memory[1].rfind("Used RAM Map before Loading Cleanup [", 0), 0u);
    EXPECT_EQ(memory[2].rfind("Used video memory  before Loading Cleanup: ", 0), 0u);
    EXPECT_EQ(memory[4].rfind("Used RAM after Loading Cleanup [", 0), 0u);

    m_application->BuildGraphicalMap();
    EXPECT_EQ(m_application->GetMapObjects(), objects);
    EXPECT_EQ(m_log->GetTexts(LOG_MEMORY).size(), all.size());
}

TEST_F(StartupTest, SessionsRunWithTheSynchronisedMarkLeftSet)
{
    SetInSyncSection(false);
    m_application->ExecuteSessions();
    EXPECT_TRUE(IsInSyncSection());
    SetInSyncSection(false);
}

TEST_F(StartupTest, TheLobbyLoginIsForgottenOnLogout)
{
    m_application->SetLobbyUserName("marcus");
    m_application->SetLobbyPassword("secret");
    EXPECT_EQ(m_application->GetLobbyPassword(), "secret");
    m_application->ClearLobbyLogin();
    EXPECT_TRUE(m_application->GetLobbyUserName().empty());
    EXPECT_TRUE(m_application->GetLobbyPassword().empty());
}
} // namespace
