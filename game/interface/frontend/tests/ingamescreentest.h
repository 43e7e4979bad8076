// The fixture of the in-game screen's tests: the game started on a scratch
// copy of the sample data with the game's own screens on a window, the
// graphical map built, a new game prepared for a chosen country, and the
// in-game screen built on it and installed through CApplication::SetIdler.
// The screen's clock is one the test winds on; the main loop runs as many
// frames as the test asks (the screen posts the quit message after them),
// and the test can post window messages before them. Without a display the
// tests are skipped.
//
// A program run with TARN_TESTS_SHARE_WORLD=1 (as CTest runs the groups of
// tests of the programs named SHARED_WORLD, each group in one process)
// starts the world once: a test that passed, left the screen it installed as
// the main loop's, changed neither the scratch folder (but for its logs),
// the settings nor the session, and left no window of the interface behind
// its screen, and whose world starts a new game equal (as a save writes it)
// to the one the world's first test started, hands the started world to the
// next test, which finds it as after a start (no players, the start date,
// the game set up anew). Any other test's world ends with it, and the next
// starts afresh, so that no test depends on another's order or leftovers.
#pragma once

#include "engine/graphics/device/device.h"
#include "engine/graphics/device/tests/glfixture.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/tests/screenshot.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/textbox.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/tests/guitest.h"
#include "engine/platform/localisation.h"
#include "engine/platform/os/messages.h"
#include "engine/platform/system.h"
#include "engine/platform/tests/logcapture.h"
#include "engine/platform/tests/tempfolder.h"
#include "engine/script/tests/scriptroundtrip.h"
#include "engine/script/idtables.h"
#include "engine/session/command.h"
#include "engine/session/commandregistry.h"
#include "engine/session/gameversion.h"
#include "engine/session/session.h"
#include "engine/session/transport.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/definitions/directorysettings.h"
#include "game/definitions/party.h"
#include "game/definitions/gamesettings.h"
#include "game/interface/frontend/gamescreens.h"
#include "game/interface/ingame/ingameidler.h"
#include "game/state/controlcommands.h"
#include "game/state/gamestate.h"
#include "game/map/tests/mapsupport.h"
#include "game/military/subunittypedatabase.h"
#include "game/military/unit.h"
#include "game/state/headlessgame.h"
#include "game/state/messagehandler.h"
#include "game/state/messagetype.h"
#include "game/state/tarnapplication.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

namespace ingametest
{
// The text of a key in the settings' text format.
inline std::string Text(const char* key)
{
    return GetText(TARN_SOURCE_LOCATION, key).GetString(GetSettings().GetTextFormat());
}

// The screen the tests install: after its frame limit it asks the main loop
// to stop; before each frame it runs the test's step; it never waits for the
// display. It stays entered when the main loop ends, so that the test can
// look at it, unless the test lets it leave.
class CTestInGameIdler final : public CInGameIdler
{
public:
    using CInGameIdler::CInGameIdler;
    using CIdler::AddPolledMouseRecords;
    using CIdler::GetInputEvents;

    int32_t frameLimit = 1;
    int32_t frames = 0;
    std::function<void(int32_t frame)> beforeFrame;
    CTarnApplication* application = nullptr;

    bool holdLeave = true;
    // The provinces the screen was asked to go to, in order.
    std::vector<int32_t> goneTo;
    // The map items the screen was asked to select, in order.
    std::vector<CMapItem*> selected;

    void GoToProvinceByIndex(int32_t index) override
    {
        goneTo.push_back(index);
        CInGameIdler::GoToProvinceByIndex(index);
    }
    void SelectUnit(CMapItem& item) override { selected.push_back(&item); }
    // The characters whose family view was asked for, in order.
    std::vector<CId> dynasticViews;
    void OpenDynasticView(const CCharacter& character) override { dynasticViews.push_back(character.GetId()); }
    void ClearSelection() override
    {
        selected.clear();
        CInGameIdler::ClearSelection();
    }

    // The named commands the screen was given, each as "command|argument|
    // second|number", in order.
    std::vector<std::string> namedCommands;
    void HandleCommand(const std::string& command, const std::string& argument, const std::string& second,
                       int32_t index) override
    {
        namedCommands.push_back(command + "|" + argument + "|" + second + "|" + std::to_string(index));
        CInGameIdler::HandleCommand(command, argument, second, index);
    }

    // The commands the screen posted, copies kept in order.
    std::vector<std::unique_ptr<CCommand>> posted;
    void PostCommand(std::unique_ptr<CCommand> command) override
    {
        if (command != nullptr)
            posted.push_back(command->Clone(""));
        CInGameIdler::PostCommand(std::move(command));
    }

    void Leave() override
    {
        if (!holdLeave)
            CInGameIdler::Leave();
    }

    void Update() override
    {
        // A screen whose test has ended draws no more: the main loop only
        // takes the next screen in its place.
        if (retired)
            return;
        if (beforeFrame)
            beforeFrame(frames);
        CInGameIdler::Update();
        if (++frames >= frameLimit)
            application->GetMessageQueue().PostQuitMessage(0);
    }

    bool retired = false;

protected:
    void WaitFor(std::chrono::steady_clock::duration) override {}
};

// Set by the build's runner of a group of tests (cmake/TarnTestGroups.cmake);
// a program run by hand starts a world for each of its tests.
inline bool SharesWorld()
{
    static const bool shares = [] {
        const char* value = std::getenv("TARN_TESTS_SHARE_WORLD");
        return value != nullptr && std::string_view(value) == "1";
    }();
    return shares;
}

// What the main loop runs between two tests that share a world: nothing.
// Entered, it ends the loop's pass.
class CRestingIdler final : public CApplicationIdler
{
public:
    explicit CRestingIdler(CTarnApplication& application) : m_application(application) {}
    void Update() override {}
    void Enter() override { m_application.GetMessageQueue().PostQuitMessage(0); }

private:
    CTarnApplication& m_application;
};

// The files of a scratch folder, but for its logs, with their sizes and times.
using CFolderState = std::map<std::string, std::pair<uintmax_t, std::filesystem::file_time_type>>;
inline CFolderState ReadFolderState(const std::filesystem::path& root)
{
    CFolderState state;
    for (auto entry = std::filesystem::recursive_directory_iterator(root);
         entry != std::filesystem::recursive_directory_iterator(); ++entry) {
        const std::string name = std::filesystem::relative(entry->path(), root).generic_string();
        if (name == "logs") {
            entry.disable_recursion_pending();
            continue;
        }
        std::error_code error;
        const uintmax_t size = entry->is_regular_file() ? entry->file_size(error) : 0;
        state[name] = {size, entry->last_write_time(error)};
    }
    return state;
}

// The world the tests of one process share: its kind ("sample", or the
// program's own), the scratch folder with what it held once started, and
// the settings and the game started on them.
struct SSharedWorld
{
    std::string kind;
    std::unique_ptr<CScratchFolder> scratch;
    std::filesystem::path root;
    std::filesystem::path previous;
    std::unique_ptr<CGameSettings> settings;
    std::unique_ptr<CTarnApplication> application;
    CFolderState folder;
    size_t widgets = 0;
    std::string firstGame;
};

inline std::unique_ptr<SSharedWorld>& SharedWorld()
{
    static std::unique_ptr<SSharedWorld> world;
    return world;
}

// The clock every screen's windows read: one of the process, so that a
// clock made during one test is still good in the next.
inline double& SharedNow()
{
    static double now = 0.0;
    return now;
}

// Ends a world no test holds, as a test ends its own.
inline void EndWorld(SSharedWorld& world)
{
    world.application.reset();
    ClearCommandRegistry();
    SetTextDatabase(nullptr);
    FreeIdTables();
    DestroyDirectorySettings();
    DeleteSystem();
    std::filesystem::current_path(world.previous);
    world.scratch.reset();
}

// Ends the world a test left, when there is one.
inline void EndSharedWorld()
{
    if (std::unique_ptr<SSharedWorld>& world = SharedWorld()) {
        EndWorld(*world);
        world.reset();
    }
}

// Ends the shared world with its suite: only the tests of one suite (of one
// fixture) share it; and with the program's tests, however they ended.
class CSharedWorldListener final : public ::testing::EmptyTestEventListener
{
public:
    void OnTestSuiteEnd(const ::testing::TestSuite&) override { EndSharedWorld(); }
    void OnTestProgramEnd(const ::testing::UnitTest&) override { EndSharedWorld(); }
};

class InGameScreenTest : public ::testing::Test
{
protected:
    // The sample world's country the player takes, and the seed of the game.
    static constexpr const char* PLAYER = "ALD";
    static constexpr int32_t SEED = 4711;

    void SetUp() override
    {
        if (!HasDisplay())
            GTEST_SKIP() << "no display";
        m_now = 0.0;
        if (AdoptSharedWorld("sample"))
            return;
        // The user settings are one object of the process, which an earlier
        // test of it may have changed: a started world begins from their
        // defaults (a world taken up has them as its start left them).
        GetSettings() = CGameSettings();
        PrepareFolder();
        if (!m_delayStart) {
            StartApplication();
            m_worldKind = "sample";
        }
    }

    // Takes up the world an earlier test of the process left, when it is of
    // the kind and this test starts as the others do; false (after ending a
    // world it cannot take) when there is none.
    bool AdoptSharedWorld(const std::string& kind)
    {
        std::unique_ptr<SSharedWorld>& world = SharedWorld();
        if (!SharesWorld() || world == nullptr)
            return false;
        if (world->kind != kind || m_delayStart) {
            EndSharedWorld();
            return false;
        }
        m_scratch = std::move(world->scratch);
        m_root = world->root;
        m_previous = world->previous;
        m_settings = std::move(world->settings);
        m_application = std::move(world->application);
        m_worldKind = kind;
        m_sharedFolder = std::move(world->folder);
        m_sharedWidgets = world->widgets;
        m_firstGame = std::move(world->firstGame);
        world.reset();
        std::filesystem::current_path(m_root);
        m_log = std::make_unique<platformtest::CLogCapture>();
        SetUpGameAgain();
        m_userSettings = scripttest::WriteText(GetSettings());
        m_gameSettings = scripttest::WriteText(*m_settings);
        return true;
    }

    // As after a start: the front end's game set up, nobody playing.
    static void SetUpGameAgain()
    {
        CGameState* game = GetGameState();
        game->GetChatPlayers().clear();
        game->SetDate(GetDefines().GetStartDate());
        game->Setup();
    }

    // The game's state as a save writes it, written outside the scratch
    // folder.
    static std::string SavedGame()
    {
        const std::string path = ProcessTempPath("ingame_save.txt");
        GetGameState()->SaveGameFile(path);
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        std::error_code error;
        std::filesystem::remove(path, error);
        return text;
    }

    // The scratch copy of the data as the working folder, the system, the
    // id tables and the texts.
    void PrepareFolder()
    {
        m_scratch = std::make_unique<CScratchFolder>("tarn_ingame");
        ASSERT_FALSE(m_scratch->GetPath().empty());
        m_root = m_scratch->GetPath();
        m_previous = std::filesystem::current_path();
        // The map without the caches another test may be writing.
        for (const auto& entry : std::filesystem::directory_iterator(TARN_DATA_DIR))
            if (entry.path().filename() == "map")
                maptest::CopySampleMap(m_root / "map");
            else
                std::filesystem::copy(entry.path(), m_root / entry.path().filename(),
                                      std::filesystem::copy_options::recursive);
        std::filesystem::current_path(m_root);
        std::ofstream("settings.txt") << "master_volume = -1\ngraphics = { fullScreen = no }\n";
        SetSystem(std::make_unique<CWinSystem>());
        m_log = std::make_unique<platformtest::CLogCapture>();
        CreateDirectorySettings();
        InitIdTables(0, 1);
        CreateTextDatabase(ReadLocalisationTables("localisation", "", 0), LANGUAGE_ENGLISH);
        m_settings->Load("settings.txt");
    }

    // The game's start-up, its commands and its graphical map.
    void StartApplication()
    {
        m_application = std::make_unique<CTarnApplication>(GetSystem(), m_settings.get(), std::make_unique<CGameScreens>());
        m_application->Init();
        InstallGameCommandTypes();
        m_application->BuildGraphicalMap();
        m_application->GetGuiManager()->SetClockFactory(
            [] { return std::make_unique<guitest::CFakeClock>(SharedNow()); });
        if (SharesWorld()) {
            m_sharedFolder = ReadFolderState(m_root);
            m_sharedWidgets = m_application->GetGuiManager()->GetObjects().size();
            m_userSettings = scripttest::WriteText(GetSettings());
            m_gameSettings = scripttest::WriteText(*m_settings);
        }
    }

    void TearDown() override
    {
        if (m_root.empty())
            return;
        if (m_screen != nullptr)
            m_screen->holdLeave = false;
        if (KeepWorld())
            return;
        m_screen = nullptr;
        m_application.reset();
        ClearCommandRegistry();
        SetTextDatabase(nullptr);
        FreeIdTables();
        DestroyDirectorySettings();
        m_log.reset();
        DeleteSystem();
        std::filesystem::current_path(m_previous);
        m_scratch.reset();
    }

    // Hands the world to the next test when nothing of it is left changed
    // (see above): the screen leaves and the main loop rests.
    bool KeepWorld()
    {
        if (!SharesWorld() || m_worldKind.empty() || m_application == nullptr || HasFailure() || IsSkipped())
            return false;
        if (m_screen == nullptr || m_application->GetIdler() != m_screen)
            return false;
        const CSession* session = m_application->GetSession();
        if (session == nullptr || session->GetName() != "InitialSession")
            return false;
        if (scripttest::WriteText(GetSettings()) != m_userSettings || scripttest::WriteText(*m_settings) != m_gameSettings)
            return false;
        if (ReadFolderState(m_root) != m_sharedFolder)
            return false;
        m_screen->beforeFrame = nullptr;
        m_screen->retired = true;
        m_application->SetIdler(std::make_unique<CRestingIdler>(*m_application));
        m_application->Run();
        m_screen = nullptr;
        m_log.reset();
        // The windows the screens made stay with the interface (hidden, or
        // a dialog a test left open): they go, as none was there once the
        // world started, and would else be drawn over the next test's.
        CGuiManager& gui = *m_application->GetGuiManager();
        if (m_sharedWidgets == 0)
            gui.DestroyAll();
        if (gui.GetObjects().size() != m_sharedWidgets)
            return false;
        // A new game on the world must be the one its first test started:
        // what a game changes and a new one does not set again (an owner
        // the history leaves alone) ends the world with the test.
        if (m_firstGame.empty())
            return false;
        SetUpGameAgain();
        PrepareGame();
        const bool sameGame = SavedGame() == m_firstGame;
        SetUpGameAgain();
        if (!sameGame)
            return false;
        static const bool listening =
            (::testing::UnitTest::GetInstance()->listeners().Append(new CSharedWorldListener), true);
        (void)listening;
        auto world = std::make_unique<SSharedWorld>();
        world->kind = m_worldKind;
        world->scratch = std::move(m_scratch);
        world->root = m_root;
        world->previous = m_previous;
        world->settings = std::move(m_settings);
        world->application = std::move(m_application);
        world->folder = std::move(m_sharedFolder);
        world->widgets = m_sharedWidgets;
        world->firstGame = std::move(m_firstGame);
        SharedWorld() = std::move(world);
        return true;
    }

    CCountryTag PlayerTag() const { return GetCountryDatabase().FindTag(PLAYER); }
    CCountry& Player() const { return *PlayerTag().GetCountry(); }
    // The sample republic's few men lead its five parties or stand to
    // succeed the consul from the first day: parties without leaders let
    // one of them go as an envoy.
    void FreePlayersMenOfTheirParties() const
    {
        for (int32_t party = 0; party < PARTY_COUNT; ++party)
            Player().GetParty(party).SetLeader(CCharacter::GetNullCharacter());
    }
    // An army of hoplites or a navy of triremes of the country, named, in
    // the province.
    static CUnit& AddUnit(const char* owner, bool navy, int32_t location, const std::string& name, int32_t subunits)
    {
        CCountry& country = *GetCountryDatabase().FindTag(owner).GetCountry();
        std::unique_ptr<CUnit> unit;
        if (navy)
            unit = std::make_unique<CNavy>(CId());
        else
            unit = std::make_unique<CArmy>(CId());
        for (int32_t k = 0; k < subunits; ++k) {
            std::unique_ptr<CSubunit> subunit;
            if (navy) {
                subunit = std::make_unique<CShip>(CId());
                subunit->SetType(CSubunitTypeDatabase::GetInstance().Find("triremes"));
            } else {
                subunit = std::make_unique<CRegiment>(CId());
                subunit->SetType(CSubunitTypeDatabase::GetInstance().Find("hoplites"));
            }
            subunit->SetName(name + " " + std::to_string(k + 1));
            unit->AddSubunit(std::move(subunit));
        }
        unit->SetName(name);
        CUnit& held = *unit;
        country.AddUnit(std::move(unit));
        held.SetLocation(location);
        return held;
    }

    // The prepared game entered, after the screen's first frame.
    CTestInGameIdler& Enter()
    {
        PrepareGame();
        CTestInGameIdler& screen = InstallScreen();
        RunFrames(1);
        return screen;
    }

    // A new game at the start date for the player's country, not yet
    // entered.
    void PrepareGame()
    {
        CGameState* game = GetGameState();
        const CCountryTag tag = PlayerTag();
        game->AddPlayer({"Tester", 1, tag});
        game->SetController(tag, CGameState::CONTROLLER_LOCAL_HUMAN);
        PrepareHeadlessGame(GetDefines().GetStartDate(), SEED);
        // The sample republic elects its consul as the game starts: the
        // player hears of it in the log only here, so that the popups the
        // tests count are their own.
        if (CMessageType* type = CMessageHandler::GetInstance().FindMessageType("NEWMON"))
            type->SetPopup(false);
        if (SharesWorld() && m_firstGame.empty())
            m_firstGame = SavedGame();
    }

    // The screen on the prepared game, installed for the next run; a
    // joined machine's when not `host`.
    CTestInGameIdler& InstallScreen(bool host = true)
    {
        CGameLaunchRecord launch;
        launch.name = "Tester";
        launch.host = host;
        auto screen = std::make_unique<CTestInGameIdler>(*m_application->GetGraphics(),
                                                         *m_application->GetGuiManager(), *m_application, false,
                                                         launch);
        screen->application = m_application.get();
        m_screen = screen.get();
        m_application->SetIdler(std::move(screen));
        return *m_screen;
    }

    // The prepared game hosted by the screen on the loopback address and
    // entered (two frames); `port` is where a joined machine connects.
    CTestInGameIdler& HostGame(const CGameVersion& version, int32_t& port)
    {
        auto hosted = std::make_unique<CSession>("Host", "127.0.0.1", SESSION_MODE_HOST, 0, 4, 0, 0, version);
        hosted->GetTransport().SetServiceTimeout(1);
        port = hosted->GetPort();
        m_application->SetSession(std::move(hosted));
        CGameLaunchRecord launch;
        launch.name = "Tester";
        launch.host = true;
        auto owned = std::make_unique<CTestInGameIdler>(*m_application->GetGraphics(), *m_application->GetGuiManager(),
                                                        *m_application, true, launch);
        owned->application = m_application.get();
        m_screen = owned.get();
        m_application->SetIdler(std::move(owned));
        RunFrames(2);
        return *m_screen;
    }

    // From the screen's first frame on, the mouse it reads is `mouse`, resting
    // at `at`, not the display's pointer: the window learns where that one
    // is only once the server tells it, some frames in or none, and the
    // pictures would show whatever it rested on then. It takes the screen's
    // beforeFrame.
    void RestMouse(CTestInGameIdler& screen, guitest::CFakeMouse& mouse, CPoint at)
    {
        mouse.cursor = at;
        screen.beforeFrame = [this, &screen, &mouse](int32_t frame) {
            if (frame == 0)
                screen.SetContext(&mouse, m_application->GetKeyboard());
        };
    }

    // The main loop for the frames: the first pass enters the screen.
    void RunFrames(int32_t frames)
    {
        m_screen->frameLimit = m_screen->frames + frames;
        m_application->Run();
    }

    // The back buffer after a frame of the interface alone over a black
    // screen (the map's water moves with the clock, so whole frames are not
    // stored), with the default tree's windows first when asked.
    std::vector<uint32_t> ReadInterfaceOverBlack(bool withTree)
    {
        CGraphics& graphics = *m_application->GetGraphics();
        graphics.BeginScene(false);
        graphics.Clear();
        if (withTree)
            graphics.DrawDefaultTree(false);
        graphics.DrawGui(false);
        graphics.EndScene();
        return ReadBackBuffer();
    }

    // The window's picture over a black screen, compared with the stored
    // one: the window lies within the 1024x768 screen, and the map's
    // tooltip under the mouse is no part of it.
    void ExpectWindow(const CFixedWindow& window, const char* picture, int tolerance = 8, size_t outliers = 80)
    {
        const CPoint at = window.GetPosition();
        const CPoint size = window.GetSize();
        ASSERT_GE(at.x, 0);
        ASSERT_GE(at.y, 0);
        ASSERT_LE(at.x + size.x, 1024);
        ASSERT_LE(at.y + size.y, 768);
        if (CTextBox* tooltip = m_screen->GetTooltipWindow())
            tooltip->Hide();
        ExpectScreenshot(ReadInterfaceOverBlack(false), 1024,
                         {static_cast<uint32_t>(at.x), static_cast<uint32_t>(at.y), static_cast<uint32_t>(size.x),
                          static_cast<uint32_t>(size.y)},
                         picture, tolerance, outliers);
    }

    // The back buffer's pixels as the last scene left them.
    std::vector<uint32_t> ReadBackBuffer()
    {
        CDevice& device = m_application->GetGraphics()->GetDevice();
        std::shared_ptr<CSurface> backBuffer;
        device.GetBackBuffer(backBuffer);
        std::vector<uint32_t> pixels;
        EXPECT_EQ(device.GetRenderTargetData(*backBuffer, pixels), D3D_OK);
        return pixels;
    }

    void PostCharacter(char character)
    {
        m_application->GetMessageQueue().PostMessage(
            {WM_CHAR, static_cast<uint32_t>(static_cast<unsigned char>(character)), 0});
    }

    // The game's state as a save writes it.
    static std::string GameDigest(const std::string& name)
    {
        GetGameState()->SaveGameFile(name);
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The scratch copy of the data (m_root), removed when the test ends, or
    // at the latest when the program does.
    std::unique_ptr<CScratchFolder> m_scratch;
    std::filesystem::path m_root;
    std::filesystem::path m_previous;
    std::unique_ptr<platformtest::CLogCapture> m_log;
    std::unique_ptr<CGameSettings> m_settings = std::make_unique<CGameSettings>();
    std::unique_ptr<CTarnApplication> m_application;
    CTestInGameIdler* m_screen = nullptr;
    double& m_now = SharedNow();
    // Set by a test that runs something before the start-up (SetUp then
    // leaves StartApplication to it).
    bool m_delayStart = false;
    // The kind of the world this test started or took up (empty: none it
    // may hand on), and what its folder and settings held once started.
    std::string m_worldKind;
    CFolderState m_sharedFolder;
    size_t m_sharedWidgets = 0;
    // The save of the world's first new game, when a test prepared one.
    std::string m_firstGame;
    std::string m_userSettings;
    std::string m_gameSettings;
};
} // namespace ingametest
