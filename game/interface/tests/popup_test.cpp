// The game's GUI manager: dialog windows of its dialog type, popups built
// from them and answered by their buttons, list rows, and the portraits put
// on icons.

#include "engine/graphics/graphicalobject.h"
#include "engine/gui/dialogwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/icon.h"
#include "engine/gui/popupdialog.h"
#include "engine/gui/textbox.h"
#include "engine/gui/tests/guitest.h"
#include "engine/gui/tests/samplegui.h"
#include "engine/graphics/tests/samplegraphics.h"
#include "engine/platform/tests/logcapture.h"
#include "game/interface/gameguimanager.h"
#include "game/interface/minimap.h"
#include "game/interface/portrait.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using namespace guitest;

// Replaces the search for widgets under the mouse with a list the test fills, so clicks need no
// real layout or coordinates.
class CTestGameGuiManager final : public CGameGuiManager
{
public:
    using CGameGuiManager::CGameGuiManager;
    std::vector<CWidget*> picked;

protected:
    std::vector<CWidget*> PickWidgets(float, float) override { return picked; }
};

// The fixture is itself the popups' owner: dialogs are created in its manager and carry its
// address as their owner.
class PopupTest : public SampleGraphicsTest, public CPopupOwner
{
protected:
    void SetUp() override
    {
        SampleGraphicsTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it is
        // checked here before m_graphics is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The portrait sprites must be defined and loaded before the tests put them on icons.
        m_graphics->ReadDefinitionFile("interface\\portraits.gfx");
        m_graphics->LoadAllObjectTypes();
        m_gui = std::make_unique<CTestGameGuiManager>(m_graphics.get());
        m_gui->LoadInterfaceFiles(ListInterfaceFiles("interface", "", 0));
    }

    void TearDown() override
    {
        // The manager was given a raw pointer to the graphics, so it goes before the base class
        // tears them down. After an early return from SetUp the pointer is null and reset does
        // nothing.
        m_gui.reset();
        SampleGraphicsTest::TearDown();
    }

    CGuiManager& GetDialogManager() override { return *m_gui; }
    void* GetDialogOwner() override { return this; }

    // A click on the button: press and release with the mouse over it.
    void Click(CWidget* button)
    {
        m_gui->picked = {button};
        std::vector<CGuiEvent> none;
        // A pass without events comes first, so the manager can find the button under the mouse
        // before the press arrives.
        m_gui->DispatchEvents(&m_mouse, nullptr, none);
        std::vector<CGuiEvent> events{Mouse(m_mouse, MOUSE_ACTION_PRESS), Mouse(m_mouse, MOUSE_ACTION_RELEASE)};
        m_gui->DispatchEvents(&m_mouse, nullptr, events);
        // Emptied so that a later pass cannot pick a button whose popup has since been destroyed.
        m_gui->picked = {};
    }

    std::unique_ptr<CTestGameGuiManager> m_gui;
    CFakeMouse m_mouse;
};

TEST_F(PopupTest, TheInterfaceFolderIsReadInNameOrder)
{
    // The comparison is exact, so a .gui file added to or removed from the folder needs the same
    // change in this list.
    EXPECT_EQ(ListInterfaceFiles("interface", "", 0),
              (std::vector<std::string>{"interface\\buildview.gui", "interface\\combatview.gui",
                                        "interface\\console.gui", "interface\\dialogs.gui",
                                        "interface\\diplomacy.gui", "interface\\domestic.gui",
                                        "interface\\domesticcountry.gui",
                                        "interface\\dynastic.gui",
                                        "interface\\frontend.gui", "interface\\gameend.gui",
                                        "interface\\ingame.gui", "interface\\ingametools.gui",
                                        "interface\\ledger.gui", "interface\\lobby.gui",
                                        "interface\\messages.gui", "interface\\nudge.gui",
                                        "interface\\provinceview.gui",
                                        "interface\\sample.gui", "interface\\settings.gui",
                                        "interface\\siegeview.gui", "interface\\tutorial.gui",
                                        "interface\\unitpanel.gui",
                                        "interface\\widgets.gui"}));
    // Finding the name is not enough: the type must be the game's own dialog type.
    EXPECT_NE(dynamic_cast<CTq3DialogType*>(m_gui->FindType("sample_popup")), nullptr);
}

// One table holds the types of every interface file, and a later file's
// type replaces an earlier one of its name: two windows that each define
// their own row under one name would both get the later one.
TEST_F(PopupTest, NoTypeNameIsDefinedInTwoInterfaceFiles)
{
    std::map<std::string, std::string> fileOf;
    for (const std::string& file : ListInterfaceFiles("interface", "", 0)) {
        // A fresh manager for each file, because in a shared table the later type would replace
        // the earlier one and hide the clash.
        CTestGameGuiManager gui(m_graphics.get());
        gui.LoadInterfaceFiles({file});
        gui.GetTypeTable().Visit([&](CGuiType* type) {
            // The map remembers the first file for a name; a second emplace of that name leaves it
            // in place and returns false, so the message can name both files.
            const auto [at, added] = fileOf.emplace(type->GetName(), file);
            EXPECT_TRUE(added) << type->GetName() << " is defined in " << at->second << " and in " << file;
        });
    }
    // Guards against an empty pass: with no files or no types visited, the loop above would check
    // nothing and still succeed.
    EXPECT_NE(fileOf.find("character_tree_entry"), fileOf.end());
}

TEST_F(PopupTest, TheInterfaceFolderLoadsAndBuildsTheWidgetWindowWithoutAnErrorLine)
{
    // The capture must exist before the manager does, or errors logged while the files load would
    // be missed.
    platformtest::CLogCapture log;
    CTestGameGuiManager gui(m_graphics.get());
    gui.LoadInterfaceFiles(ListInterfaceFiles("interface", "", 0));
    LoadSampleSounds();
    CFixedWindow* window = gui.CreateWindow("widget_test_window");
    ASSERT_NE(window, nullptr);
    window->Show();
    EXPECT_TRUE(log.GetTexts(LOG_ERROR).empty()) << ::testing::PrintToString(log.GetLines());
    EXPECT_TRUE(log.GetTexts(LOG_KESTROWIND_ERROR).empty()) << ::testing::PrintToString(log.GetLines());
}

TEST_F(PopupTest, AgreeingFinishesThePopupAndItsEndClosesTheWindow)
{
    // Held by pointer so that the popup can be destroyed midway, before the window is looked for
    // again.
    auto popup = std::make_unique<CPopupDialog>(*this, "sample_popup");
    CFixedWindow* window = popup->GetWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(popup->IsShown());
    // A new popup's window stands at the front of the manager's objects.
    EXPECT_EQ(m_gui->GetObjects().front(), window);
    EXPECT_TRUE(popup->IsOpen());
    popup->SetTitle("Peace?");
    EXPECT_EQ(window->GetTextBox("Title")->GetText(), "Peace?");
    Click(popup->GetAgreeButton());
    EXPECT_FALSE(popup->IsOpen());
    // The screen destroys a popup that is no longer open; the window goes
    // with the next frame.
    popup.reset();
    // Destroying the popup does not remove the window at once; this pass without events does. From
    // here on the window pointer is compared but not followed.
    std::vector<CGuiEvent> none;
    m_gui->DispatchEvents(&m_mouse, nullptr, none);
    EXPECT_FALSE(m_gui->Contains(window));
    EXPECT_TRUE(m_gui->GetObjects().empty());
}

TEST_F(PopupTest, DecliningFinishesItTooAndAMissingButtonIsNotWired)
{
    CPopupDialog popup(*this, "sample_popup");
    Click(popup.GetWindow()->GetButton("DeclineButton"));
    EXPECT_FALSE(popup.IsOpen());
    // This type lacks a button the popup would wire up, and constructing it must still give an
    // open popup that its agree button can finish.
    CPopupDialog notice(*this, "notice_popup");
    EXPECT_TRUE(notice.IsOpen());
    notice.SetLeftShield(3); // no shields: nothing happens
    Click(notice.GetAgreeButton());
    EXPECT_FALSE(notice.IsOpen());
}

TEST_F(PopupTest, APopupWhoseSubjectIsGoneIsNoLongerOpen)
{
    // A popup whose validity test fails from the start, with no click involved, so a false IsOpen
    // can come from that test alone.
    class CStalePopup final : public CPopupDialog
    {
    public:
        using CPopupDialog::CPopupDialog;
        bool IsStillValid() const override { return false; }
    };
    CStalePopup popup(*this, "sample_popup");
    EXPECT_FALSE(popup.IsOpen());
}

TEST_F(PopupTest, ShieldsShowTheirCountriesAndMoveWithTheDialog)
{
    CPopupDialog popup(*this, "sample_popup");
    const auto* dialog = dynamic_cast<const CTq3DialogWindow*>(popup.GetWindow());
    ASSERT_NE(dialog, nullptr);
    CIcon* left = dialog->GetShield("LeftShield");
    ASSERT_NE(left, nullptr);
    EXPECT_TRUE(left->IsShown());
    popup.SetLeftShield(7);
    EXPECT_EQ(left->GetIndex(), 7);
    popup.SetPosition(100, 50);
    // The shields' screen positions are read after a frame has run with the dialog's new place.
    Frame();
    // The dialog stands at 100, 50 and the left shield 10 right and 40 below, which gives 110, 90.
    // The right shield is placed from the far edge of a 300 wide dialog: 100 + 300 - 42 = 358.
    EXPECT_EQ(left->GetScreenPosition(), (CPoint{110, 90}));
    EXPECT_EQ(dialog->GetShield("RightShield")->GetScreenPosition(), (CPoint{100 + 300 - 42, 90}));
    // Hiding the dialog must take its shields along.
    popup.Hide();
    EXPECT_FALSE(left->IsShown());
}

TEST_F(PopupTest, AWrongKindOfTypeGivesNoDialog)
{
    platformtest::CLogCapture log;
    // The name belongs to a plain window type, so the dialog lookup has to fail by kind, not
    // because the name is unknown.
    EXPECT_EQ(m_gui->CreateDialog("sample_window", nullptr), nullptr);
    EXPECT_TRUE(log.Contains(LOG_ERROR, "No dialog type named \"sample_window\""));
    // With an unknown type the popup has no window but still counts as open; being open does not
    // depend on having a window.
    CPopupDialog popup(*this, "nothing");
    EXPECT_EQ(popup.GetWindow(), nullptr);
    EXPECT_TRUE(popup.IsOpen());
}

TEST_F(PopupTest, TheMinimapTakesItsIconTypesPictureAndPlace)
{
    CMinimap* minimap = m_gui->CreateMinimap("sample_minimap", nullptr);
    ASSERT_NE(minimap, nullptr);
    EXPECT_EQ(m_gui->GetObjects().front(), minimap);
    EXPECT_EQ(minimap->GetSpriteName(), "GFX_frame");
    EXPECT_EQ(minimap->GetPosition(), (CPoint{824, 568}));
    ASSERT_NE(minimap->GetVisual(), nullptr);
    minimap->Show();
    EXPECT_TRUE(minimap->GetVisual()->IsShown());
    // A dialog type is no icon type.
    platformtest::CLogCapture log;
    // Both a type of the wrong kind and an unknown name give null.
    EXPECT_EQ(m_gui->CreateMinimap("sample_popup", nullptr), nullptr);
    EXPECT_EQ(m_gui->CreateMinimap("no_such_type", nullptr), nullptr);
    EXPECT_TRUE(log.Contains(LOG_ERROR, "No minimap icon type named \"sample_popup\""));
}

TEST_F(PopupTest, ListRowsAreWindowsThatTellTheirListenersOfSelection)
{
    class CRecorder final : public CSelectionListener
    {
    public:
        // Records 1 for a selection and 0 for a deselection, so one vector shows both the kind and
        // the order of the calls.
        void OnSelected(CSelectableItem&) override { events.push_back(1); }
        void OnDeselected(CSelectableItem&) override { events.push_back(0); }
        std::vector<int> events;
    };
    CRecorder recorder;
    auto row = std::make_unique<CListEntry>(*m_gui, nullptr, "derived_window");
    ASSERT_NE(row->GetWindow(), nullptr);
    row->AddListener(&recorder);
    row->Select();
    row->Deselect();
    // SetSelected changes the state without telling the listeners: the record below stays at 1, 0
    // although the row ends up selected.
    row->SetSelected(true);
    EXPECT_EQ(recorder.events, (std::vector<int>{1, 0}));
    EXPECT_TRUE(row->IsSelected());
    row->Show();
    EXPECT_TRUE(row->GetWindow()->IsShown());
    EXPECT_EQ(row->GetSize(), (CPoint{360, 220}));
    // The pointer is taken before the row goes. Destroying the row closes its window, and with no
    // frame run in between the window can still be asked.
    CFixedWindow* window = row->GetWindow();
    row.reset();
    EXPECT_TRUE(window->IsClosed());
}

TEST(PortraitTest, TheSpriteFollowsAgeSexAndCulture)
{
    // Two sprites exist in this world, both female, so every male case has to end in a fallback.
    const auto exists = [](const std::string& name) {
        return name == "PORTRAIT_child_female" || name == "PORTRAIT_greekgfx_female";
    };
    struct SCase
    {
        bool valid;
        bool female;
        bool child;
        std::string graphicalCulture;
        std::string expected;
    };
    // In order: no valid subject; a child's sprite chosen over the culture; a boy without a child
    // sprite, who falls to the Roman adult and not to his own culture; a culture that has its
    // sprite; one that has none; and an empty culture, whose name PORTRAIT__male does not exist.
    const SCase cases[] = {
        {false, false, false, "", "GFX_unknown_character"},
        {true, true, true, "celticgfx", "PORTRAIT_child_female"},
        {true, false, true, "greekgfx", "PORTRAIT_romangfx_male"},
        {true, true, false, "greekgfx", "PORTRAIT_greekgfx_female"},
        {true, false, false, "celticgfx", "PORTRAIT_romangfx_male"},
        {true, false, false, "", "PORTRAIT_romangfx_male"},
    };
    for (const SCase& c : cases) {
        SPortraitSubject subject;
        subject.valid = c.valid;
        subject.female = c.female;
        subject.child = c.child;
        subject.graphicalCulture = c.graphicalCulture;
        EXPECT_EQ(ChoosePortraitSprite(subject, exists), c.expected);
    }
}

TEST_F(PopupTest, APortraitKeepsTheIconsWidthAndWhetherItWasShown)
{
    CIcon* icon = m_gui->CreateIcon("inner_icon");
    EXPECT_EQ(icon, nullptr); // a child type is no top-level type
    CFixedWindow* window = m_gui->CreateWindow("sample_window");
    icon = window->GetIcon("sample_icon");
    ASSERT_NE(icon, nullptr);
    // A null icon is reported by 0, even when the character is null as well.
    EXPECT_EQ(SetCharacterPortrait(nullptr, nullptr), 0);
    // Shown and 32 wide: the unknown character's picture (72 wide) is
    // scaled to 32.
    window->Show();
    EXPECT_EQ(SetCharacterPortrait(icon, nullptr), 1);
    EXPECT_TRUE(icon->IsShown());
    EXPECT_TRUE(icon->GetVisual()->IsShown());
    // Scaling 72 by 32/72 gives back 32, so the visual size read here already includes the scale.
    EXPECT_EQ(icon->GetVisualSize().x, 32);
    EXPECT_FLOAT_EQ(icon->GetScale(), 32.0f / 72.0f);
    // The second half repeats the call on a hidden icon: setting a portrait must not bring it back
    // into view.
    icon->Hide();
    EXPECT_EQ(SetCharacterPortrait(icon, nullptr), 1);
    EXPECT_FALSE(icon->IsShown());
    EXPECT_FALSE(icon->GetVisual()->IsShown());
}

} // namespace
