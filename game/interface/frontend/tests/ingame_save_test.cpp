// The in-game screen's saves on the sample world: the save page, saving
// under a typed name, the overwrite question, refused names, and the
// autosave's frames and backup.
#include "ingamescreentest.h"

#include "engine/graphics/tests/screenshot.h"
#include "engine/gui/editfield.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/listbox.h"
#include "game/interface/ingame/savegame.h"

using namespace ingametest;

namespace
{
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

class InGameSaveTest : public InGameScreenTest
{
protected:
    CFixedWindow* SavePage() const { return m_screen->GetMenuWindow()->GetWindow("menu_save"); }
    std::string TypedName() const { return SavePage()->GetEditBox("game_name")->GetText(); }
};

TEST_F(InGameSaveTest, TheSavePageSavesUnderTheTypedNameAndAsksBeforeOverwriting)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(1);
    ASSERT_NE(screen.GetMenuWindow(), nullptr);
    ASSERT_NE(SavePage(), nullptr);

    // An empty folder: no rows, the default name of the country and date.
    screen.OpenSaveDialog();
    EXPECT_TRUE(SavePage()->IsShown());
    EXPECT_EQ(SavePage()->GetListBox("games")->GetRowCount(), 0);
    EXPECT_EQ(TypedName(), MakeDefaultSaveName("Aldmoor", GetGameState()->GetDate(), false));

    // Spaces around the name are trimmed; spaces alone save nothing.
    screen.SaveUnderName("   ");
    EXPECT_FALSE(std::filesystem::exists(m_root / "save games"));
    screen.SaveUnderName("  first  ");
    ASSERT_TRUE(std::filesystem::exists(m_root / "save games" / "first.tarn"));
    EXPECT_EQ(screen.GetPopupCount(), 0u);
    // The menu ends on its main panel.
    EXPECT_TRUE(screen.GetMenuWindow()->IsShown());
    EXPECT_FALSE(SavePage()->IsShown());
    EXPECT_TRUE(screen.GetMenuWindow()->GetWindow("menu_panel")->IsShown());
    const std::string first = ReadFile(m_root / "save games" / "first.tarn");
    EXPECT_NE(first.find("date"), std::string::npos);

    // The page lists it; the name asks before it is written over.
    screen.OpenSaveDialog();
    ASSERT_EQ(SavePage()->GetListBox("games")->GetRowCount(), 1);
    // What the player sees: the save's row with its name in the list.
    RunFrames(1);
    const CPoint at = screen.GetMenuWindow()->GetPosition();
    const CPoint size = screen.GetMenuWindow()->GetSize();
    const auto [width, height] = screen.GetGui().GetResolution();
    ASSERT_TRUE(at.x >= 0 && at.y >= 0 && at.x + size.x <= width && at.y + size.y <= height);
    ExpectScreenshot(ReadInterfaceOverBlack(false), static_cast<uint32_t>(width),
                     {static_cast<uint32_t>(at.x), static_cast<uint32_t>(at.y), static_cast<uint32_t>(size.x),
                      static_cast<uint32_t>(size.y)},
                     "ingame_save_page", 8, 40);
    std::filesystem::resize_file(m_root / "save games" / "first.tarn", 3);
    screen.SaveUnderName("first.tarn");
    ASSERT_EQ(screen.GetPopupCount(), 1u);
    auto* question = dynamic_cast<CConfirmSaveDialog*>(screen.GetPopups()[0].get());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->GetFileName(), "first.tarn");
    EXPECT_EQ(std::filesystem::file_size(m_root / "save games" / "first.tarn"), 3u);
    question->Agree();
    EXPECT_EQ(ReadFile(m_root / "save games" / "first.tarn"), first);
}

TEST_F(InGameSaveTest, NamesLeadingOutOfTheSavesFolderAreRefusedAndShown)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(1);
    for (const char* name : {"../x", "a/b", "c:d"}) {
        screen.SaveUnderName(name);
        EXPECT_TRUE(m_log->Contains(LOG_ERROR, "Refused the save name")) << name;
    }
    EXPECT_EQ(screen.GetSaveFailures(), 3);
    EXPECT_EQ(screen.GetSavesWritten(), 0);
    EXPECT_FALSE(std::filesystem::exists(m_root / "x.tarn"));
    EXPECT_FALSE(std::filesystem::exists(m_root / "save games"));
    // Each refusal shows a notice.
    EXPECT_EQ(screen.GetPopupCount(), 3u);
}

TEST_F(InGameSaveTest, AnAutosaveShowsItsNoticeAFrameAheadAndKeepsTheOldOne)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    const std::filesystem::path autosave = m_root / "save games" / "autosave.tarn";
    const std::filesystem::path backup = m_root / "save games" / "oldautosave.tarn";
    std::string firstAutosave;
    screen.beforeFrame = [&](int32_t frame) {
        switch (frame) {
        case 0:
            GetSettings().SetAutosave(AUTOSAVE_MONTHLY);
            // A tutorial never autosaves.
            GetGameState()->SetTutorial(true);
            screen.OnNewMonth();
            EXPECT_FALSE(screen.IsAutosavePending());
            GetGameState()->SetTutorial(false);
            screen.OnNewMonth();
            EXPECT_TRUE(screen.IsAutosavePending());
            break;
        case 1:
            // The notice frame writes nothing yet.
            EXPECT_TRUE(screen.IsAutosaveNoticeShown());
            EXPECT_FALSE(std::filesystem::exists(autosave));
            break;
        case 2:
            EXPECT_FALSE(screen.IsAutosavePending());
            EXPECT_FALSE(screen.IsAutosaveNoticeShown());
            ASSERT_TRUE(std::filesystem::exists(autosave));
            // The first of a fresh folder has nothing to keep.
            EXPECT_TRUE(m_log->Contains(LOG_ERROR, "Can not find an old autosave "));
            EXPECT_FALSE(std::filesystem::exists(backup));
            firstAutosave = ReadFile(autosave);
            screen.OnNewMonth();
            break;
        case 4:
            EXPECT_EQ(ReadFile(backup), firstAutosave);
            EXPECT_EQ(screen.GetSavesWritten(), 2);
            // A month not due clears a pending autosave.
            GetSettings().SetAutosave(AUTOSAVE_NEVER);
            screen.SetAutosaveRequest(true);
            screen.OnNewMonth();
            EXPECT_FALSE(screen.IsAutosavePending());
            break;
        default:
            break;
        }
    };
    RunFrames(5);
    EXPECT_FALSE(firstAutosave.empty());
}

TEST_F(InGameSaveTest, TheMenuStopsTheClockAndTheOfferedNameNamesTheSavedDay)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    bool pausedBehindMenu = false;
    CDate opened;
    CDate saved;
    std::string shown;
    screen.beforeFrame = [&](int32_t frame) {
        m_now += 0.05;
        if (frame == 1) {
            GetGameState()->SetSpeed(4);
            if (screen.IsPaused())
                screen.RequestPauseToggle();
        }
        // The game runs a few days, then the player opens the save page,
        // looks at it a while and saves.
        if (frame == 4) {
            screen.OpenMenu();
            pausedBehindMenu = screen.IsPaused();
            screen.OpenSaveDialog();
            opened = GetGameState()->GetDate();
        }
        if (frame == 16) {
            saved = GetGameState()->GetDate();
            shown = TypedName();
            screen.OnSaveButton();
            // Then types a name of its own and lets the game run on.
            screen.OpenSaveDialog();
            SavePage()->GetEditBox("game_name")->SetText("mine");
            screen.RequestPauseToggle();
        }
    };
    RunFrames(24);
    ASSERT_GT(opened, GetDefines().GetStartDate()) << "the game ran before the menu opened";
    EXPECT_TRUE(pausedBehindMenu);
    // The clock stood still but for the day already under way, and the name
    // shown is the day that was saved.
    EXPECT_LE(saved.GetHours() - opened.GetHours(), CDate::kHoursPerDay);
    EXPECT_EQ(shown, MakeDefaultSaveName("Aldmoor", saved, false));
    const std::string file = ReadFile(m_root / "save games" / AddSaveExtension(shown));
    EXPECT_NE(file.find("date=\"" + saved.ToString() + "\""), std::string::npos) << file.substr(0, 200);
    // A typed name stays while the days pass behind the page.
    EXPECT_FALSE(screen.IsPaused());
    EXPECT_GT(GetGameState()->GetDate(), saved);
    EXPECT_EQ(TypedName(), "mine");
}
