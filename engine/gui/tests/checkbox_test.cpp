// Check boxes and radio button groups of the widget test window.

#include "engine/graphics/graphicalobject.h"
#include "engine/gui/buttontooltip.h"
#include "engine/gui/checkbox.h"
#include "engine/gui/textbox.h"
#include "engine/gui/tests/widgettest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace guitest;

// Writes a word for each callback into one list, so a test can compare the order of the calls as
// well as their number. The cast leaves the last box null for a widget that is not a check box.
class CRecordingCheckListener final : public CMultiCallbackBase
{
public:
    void OnChecked() override { calls.push_back("checked"); }
    void OnUnchecked() override { calls.push_back("unchecked"); }
    void OnClickWidget(CWidget* widget) override
    {
        calls.push_back("on");
        last = dynamic_cast<CCheckbox*>(widget);
    }
    std::vector<std::string> calls;
    CCheckbox* last = nullptr;
};

class CCountingGroupListener final : public CRadioGroupListener
{
public:
    void OnSelectionChanged() override { ++changes; }
    int changes = 0;
};

class CheckboxTest : public WidgetGuiTest
{
protected:
    void SetUp() override
    {
        WidgetGuiTest::SetUp();
        // A skip or fatal failure in the base's SetUp returns only from that function, so it has
        // to be tested here before the window is opened.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_window = OpenWindow();
        ASSERT_NE(m_window, nullptr);
    }

    // Runs one frame with only this box under the mouse and a press event. No release follows,
    // because the box acts on the press alone.
    void Press(CCheckbox* box, int32_t button = MOUSE_BUTTON_LEFT)
    {
        At({box}, {Mouse(m_mouse, MOUSE_ACTION_PRESS, button)});
    }

    CCheckbox* Box(const std::string& name) { return m_window->GetCheckbox(name); }

    CFixedWindow* m_window = nullptr;
};

TEST_F(CheckboxTest, APressTogglesTheBoxAndTellsItsListeners)
{
    CCheckbox* box = Box("widget_test_checkbox");
    ASSERT_NE(box, nullptr);
    CRecordingCheckListener listener;
    box->AddListener(&listener);
    Press(box);
    EXPECT_TRUE(box->IsChecked());
    EXPECT_EQ(box->GetVisual()->GetFrame(), 2);
    EXPECT_TRUE(m_gui->left.empty());
    EXPECT_EQ(listener.last, box);
    Press(box);
    EXPECT_FALSE(box->IsChecked());
    // Three calls for two presses: checking tells the listener twice, "checked" and then "on",
    // unchecking only once.
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"checked", "on", "unchecked"}));
    // The checked value follows only the explicit forms.
    EXPECT_EQ(box->GetCheckedValue(), 0);
    box->Check();
    EXPECT_EQ(box->GetCheckedValue(), 1);
    // Check is silent, so the list still has its three entries; the later attempts are measured
    // against the same 3.
    EXPECT_EQ(listener.calls.size(), 3u);

    // Other buttons, keys, a box not under the mouse and a disabled box do
    // nothing.
    box->Uncheck();
    Press(box, MOUSE_BUTTON_RIGHT);
    At({}, {Mouse(m_mouse, MOUSE_ACTION_PRESS)});
    At({box}, {Key(VK_RETURN)});
    box->Disable();
    Press(box);
    EXPECT_EQ(box->GetState(), CCheckbox::STATE_DISABLED);
    EXPECT_EQ(box->GetVisual()->GetFrame(), 4);
    EXPECT_EQ(listener.calls.size(), 3u);
    // The listener is a local of the test while the box lives on in the manager, so it has to be
    // taken off before it goes out of scope.
    box->RemoveListener(&listener);
}

// The owner's function places: each operation runs its own, an unset place
// nothing; the firing setters fire, the silent ones do not.
TEST_F(CheckboxTest, AnOwnersCallbackRunsThePlaceOfEachOperation)
{
    CCheckbox* box = Box("widget_test_checkbox");
    ASSERT_NE(box, nullptr);
    std::vector<std::string> heard;
    CWidget* clicked = nullptr;
    CMultiCallback full;
    full.onNotify = [&] { heard.push_back("notify"); };
    full.onChecked = [&] { heard.push_back("checked"); };
    full.onUnchecked = [&] { heard.push_back("unchecked"); };
    full.onClickWidget = [&](CWidget* widget) {
        heard.push_back("widget");
        clicked = widget;
    };
    // Fills one place only. Calling an empty std::function throws, so this callback shows that the
    // unset places are skipped on a press, a click and an uncheck.
    CMultiCallback onlyChecked;
    onlyChecked.onChecked = [&] { heard.push_back("only-checked"); };
    box->AddListener(&full);
    box->AddListener(&onlyChecked);
    struct SCase
    {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> heard;
    };
    // The cases run in order on one box, and each starts from the state the last one left:
    // unchecked, checked, unchecked, checked, unchecked. Reordering them changes what is heard. In
    // the first, both callbacks hear the check, in the order they were added, before the widget
    // call goes out. No case expects "notify".
    const SCase cases[] = {
        {"a press that checks", [&] { Press(box); }, {"checked", "only-checked", "widget"}},
        {"a press that unchecks", [&] { Press(box); }, {"unchecked"}},
        {"the firing check", [&] { box->CheckAndNotify(); }, {"checked", "only-checked"}},
        {"the firing uncheck", [&] { box->UncheckAndNotify(); }, {"unchecked"}},
        {"the silent setters", [&] { box->Check(); box->Uncheck(); }, {}},
    };
    for (const SCase& c : cases) {
        heard.clear();
        c.act();
        EXPECT_EQ(heard, c.heard) << c.what;
    }
    EXPECT_EQ(clicked, box);
    box->RemoveListener(&onlyChecked);
    box->RemoveListener(&full);
}

TEST_F(CheckboxTest, AnUncheckedBoxUnderTheMouseShowsItsFrameOfOne)
{
    CCheckbox* box = Box("widget_test_checkbox");
    ASSERT_NE(box, nullptr);
    // A frame with the box under the mouse and no events is enough for the over state; the next
    // frame, with nothing picked, takes it back.
    At({box});
    EXPECT_EQ(box->GetState(), CCheckbox::STATE_UNCHECKED_OVER);
    EXPECT_EQ(box->GetVisual()->GetFrame(), 1);
    At({});
    EXPECT_EQ(box->GetState(), CCheckbox::STATE_UNCHECKED);
    Press(box);
    // The press happens with the mouse over the box, so a frame away from it is run before the
    // plain checked state is expected.
    At({});
    EXPECT_EQ(box->GetState(), CCheckbox::STATE_CHECKED);
}

TEST_F(CheckboxTest, ARadioGroupKeepsOneOfItsBoxesChecked)
{
    // The group is built over boxes that the window already has, so they are found through the
    // window as well as through the group.
    CRadioButtonGroup* group = m_gui->CreateRadioButtonGroup("widget_test_radio", m_window);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetMembers().size(), 3u);
    CCountingGroupListener listener;
    group->AddListener(&listener);
    CCheckbox* a = Box("widget_test_radio_a");
    CCheckbox* b = Box("widget_test_radio_b");
    CCheckbox* c = Box("widget_test_radio_c");
    // The name in capitals shows that the lookup ignores case. The box asked for next is in the
    // same window but is no member, so it is not found.
    EXPECT_EQ(group->FindMember("WIDGET_TEST_RADIO_B"), b);
    EXPECT_EQ(group->FindMember("widget_test_checkbox"), nullptr);

    struct SCase
    {
        CCheckbox* pressed;
        std::vector<bool> checked;
    };
    // A checked member pressed again stays checked, and the press is taken.
    for (const SCase& step : {SCase{a, {true, false, false}}, SCase{c, {false, false, true}},
                              SCase{c, {false, false, true}}, SCase{b, {false, true, false}}}) {
        Press(step.pressed);
        EXPECT_TRUE(m_gui->left.empty());
        EXPECT_EQ((std::vector<bool>{a->IsChecked(), b->IsChecked(), c->IsChecked()}), step.checked);
        // The expected member is worked out from the flags: the second flag means b, the third c,
        // otherwise a. This relies on exactly one flag being set in each step.
        EXPECT_EQ(group->GetSelected(), step.checked[1] ? b : step.checked[2] ? c : a);
    }
    // Four presses but three changes: a, c and b each move the selection, while the second press
    // on c leaves it where it is.
    EXPECT_EQ(listener.changes, 3);
    // Reading the changed mark also clears it, so the second call gives false.
    EXPECT_TRUE(b->TakeChanged());
    EXPECT_FALSE(b->TakeChanged());

    group->SelectByName("widget_test_radio_a");
    EXPECT_EQ((std::vector<bool>{a->IsChecked(), b->IsChecked(), c->IsChecked()}),
              (std::vector<bool>{true, false, false}));
    // A name that is no member leaves none checked.
    group->SelectByName("nobody");
    EXPECT_EQ((std::vector<bool>{a->IsChecked(), b->IsChecked(), c->IsChecked()}),
              (std::vector<bool>{false, false, false}));
    EXPECT_EQ(group->GetSelected(), nullptr);
    group->RemoveListener(&listener);
}

TEST_F(CheckboxTest, ADisabledGroupMemberKeepsItsState)
{
    CRadioButtonGroup* group = m_gui->CreateRadioButtonGroup("widget_test_radio", m_window);
    ASSERT_NE(group, nullptr);
    CCheckbox* a = Box("widget_test_radio_a");
    a->Check();
    a->Disable();
    // Ignored, because the box is both disabled and in a group. The same two calls on the single
    // box below do take it out of the disabled state.
    a->Uncheck();
    EXPECT_EQ(a->GetState(), CCheckbox::STATE_DISABLED);
    // Outside a group the box unchecks.
    CCheckbox* single = Box("widget_test_checkbox");
    single->Disable();
    single->Uncheck();
    EXPECT_EQ(single->GetState(), CCheckbox::STATE_UNCHECKED);
    // A group's members are forgotten, not deleted, by Clear.
    group->Clear();
    EXPECT_TRUE(group->GetMembers().empty());
    // The manager still holds the box after the group has dropped it: the group only refers to its
    // members and does not own them.
    EXPECT_TRUE(m_gui->Contains(a));
}

// Built for code, a group takes its members one by one.
TEST_F(CheckboxTest, AGroupForCodeTakesTheMembersItIsGiven)
{
    auto group = std::make_unique<CRadioButtonGroup>(m_gui.get());
    CCheckbox* a = Box("widget_test_radio_a");
    // Checked before the listener joins, so this is not recorded. The one "unchecked" expected
    // later therefore comes from AddMember, which unchecks a joining box and tells its listeners.
    a->Check();
    CRecordingCheckListener listener;
    a->AddListener(&listener);
    group->AddMember(a, "first");
    // A null member is accepted and ignored.
    group->AddMember(nullptr, "nothing");
    EXPECT_FALSE(a->IsChecked());
    EXPECT_TRUE(a->IsInGroup());
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"unchecked"}));
    EXPECT_EQ(group->FindMember("first"), a);
    a->RemoveListener(&listener);
}

TEST_F(CheckboxTest, TheTooltipShowsAfterHalfASecondAndTheDelayedOneAfterTwo)
{
    // Created straight from the manager instead of through a window, so the test has to show it
    // itself.
    CCheckbox* box = m_gui->CreateCheckbox("standard_button");
    ASSERT_NE(box, nullptr);
    box->Show();
    ASSERT_NE(box->GetTooltip(), nullptr);
    CTextBox* tip = box->GetTooltip()->GetBox();
    ASSERT_NE(tip, nullptr);
    struct SCase
    {
        double now;
        bool shown;
    };
    // The clock is set by hand. The mouse comes over the box at 0.0, and 0.4 and 0.6 lie on either
    // side of the half second. The frames must run in rising time, as the wait counts from the
    // first one.
    for (const SCase& c : {SCase{0.0, false}, SCase{0.4, false}, SCase{0.6, true}, SCase{2.0, true}}) {
        m_gui->now = c.now;
        At({box});
        EXPECT_EQ(tip->IsTooltipShown(), c.shown) << "at " << c.now;
    }
    const std::string first = tip->GetText();
    EXPECT_FALSE(first.empty());
    // Exactly 2 s leaves the text as it was; after, the delayed text.
    m_gui->now = 2.5;
    At({box});
    EXPECT_NE(tip->GetText(), first);
    // Taking the mouse off the box hides the tooltip in the same frame, without a wait.
    At({});
    EXPECT_FALSE(tip->IsTooltipShown());
}

TEST_F(CheckboxTest, ABoxWithAFontIsItsTextAndTakesANewOne)
{
    m_gui->ReadInterfaceFile(std::string(TARN_TEST_FIXTURES) + "/widgets/fontbox.gui");
    // The types read from the file are resolved before a window is built from them.
    m_gui->ResolveTypes();
    CFixedWindow* window = m_gui->CreateWindow("font_box_window");
    ASSERT_NE(window, nullptr);
    window->Show();
    CCheckbox* box = window->GetCheckbox("font_box");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->GetVisual(), nullptr);
    // The box has a text from its type before any is set, so the check after SetText shows a
    // replacement and not a first text.
    EXPECT_FALSE(box->GetVisual()->GetText().empty());
    box->SetText("Sail at dawn");
    EXPECT_EQ(box->GetVisual()->GetText(), "Sail at dawn");
    // A box without a font keeps its sprite and ignores the text.
    CCheckbox* plain = Box("widget_test_checkbox");
    ASSERT_NE(plain, nullptr);
    plain->SetText("Sail at dawn");
    EXPECT_NE(plain->GetVisual()->GetText(), "Sail at dawn");
}

} // namespace
