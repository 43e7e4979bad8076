// The button's state machine and its listeners, on a button that only
// records the frames it would show.

#include "engine/gui/guibutton.h"
#include "engine/gui/tests/guitest.h"

#include <gtest/gtest.h>

namespace {

using namespace guitest;

// Replaces drawing and sound with records, so the state machine runs with a null type and no
// sprite. The constructor sets the shown flag itself, since the fixture never calls Show.
class CRecordingButton final : public CButton
{
public:
    explicit CRecordingButton(CGuiManager* manager) : CButton(nullptr, manager) { m_shown = true; }
    void Show() override { m_shown = true; }
    void Hide() override { m_shown = false; }
    void UpdateVisual(CInputHandler*) override { frames.push_back(FrameOfState(m_state)); }
    void PlayClickSound() override { ++clickSounds; }
    std::vector<int16_t> frames;
    int clickSounds = 0;
};

class ButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The manager takes ownership; the fixture keeps only a plain pointer, valid as long as
        // the manager holds the button.
        m_button = m_manager.Adopt(std::make_unique<CRecordingButton>(&m_manager));
        m_button->AddListener(&m_listener);
        // The picked list stands for what lies under the mouse. It stays set between frames, so a
        // test that moves the mouse away has to replace it.
        m_manager.picked = std::vector<CWidget*>{m_button};
    }

    // One frame with the mouse over the button.
    void Frame(std::vector<CGuiEvent> events = {}) { m_manager.Frame(m_mouse, std::move(events)); }

    CTestGuiManager m_manager{nullptr};
    CFakeMouse m_mouse;
    CRecordingButton* m_button = nullptr;
    CCountingListener m_listener;
};

TEST_F(ButtonTest, APressAndAReleaseOverTheButtonClickItOnce)
{
    Frame();
    EXPECT_EQ(m_button->GetState(), CButton::STATE_OVER);
    m_mouse.left = true;
    Frame({Mouse(m_mouse, MOUSE_ACTION_PRESS)});
    // One press event already gives two presses below: the frame hears the event itself and then
    // the button still being held.
    EXPECT_EQ(m_button->GetState(), CButton::STATE_DOWN);
    // A held press is heard every frame it stays under the mouse.
    EXPECT_EQ(m_listener.presses, 2);
    m_mouse.left = false;
    Frame({Mouse(m_mouse, MOUSE_ACTION_RELEASE)});
    EXPECT_EQ(m_listener.clicks, 1);
    EXPECT_EQ(m_listener.clicked, 1);
    EXPECT_EQ(m_listener.releases, 1);
    EXPECT_EQ(m_button->clickSounds, 1);
    EXPECT_EQ(m_button->GetState(), CButton::STATE_OVER);
    // One entry for each of the three frames: 3 for over, 2 for down, 3 for over again after the
    // release.
    EXPECT_EQ(m_button->frames, (std::vector<int16_t>{3, 2, 3}));
    EXPECT_TRUE(m_manager.left.empty());
}

TEST_F(ButtonTest, AReleaseWithoutAPressClicksNothingAndIsLeftOver)
{
    // The release is not consumed, so it ends up among the manager's leftover events.
    Frame({Mouse(m_mouse, MOUSE_ACTION_RELEASE)});
    EXPECT_EQ(m_listener.clicks, 0);
    EXPECT_EQ(m_manager.left.size(), 1u);
}

TEST_F(ButtonTest, DoubleAndRightClicks)
{
    Frame({Mouse(m_mouse, MOUSE_ACTION_DOUBLE_CLICK)});
    EXPECT_EQ(m_listener.doubleClicks, 1);
    EXPECT_EQ(m_listener.doubleClicked, 1);
    // Press and release arrive in one frame, which is enough for a right click; the press has to
    // come first in the list.
    Frame({Mouse(m_mouse, MOUSE_ACTION_PRESS, MOUSE_BUTTON_RIGHT), Mouse(m_mouse, MOUSE_ACTION_RELEASE, MOUSE_BUTTON_RIGHT)});
    EXPECT_EQ(m_listener.rightClicked, 1);
    // A right release without a press is not a right click.
    Frame({Mouse(m_mouse, MOUSE_ACTION_RELEASE, MOUSE_BUTTON_RIGHT)});
    EXPECT_EQ(m_listener.rightClicked, 1);
    EXPECT_EQ(m_listener.clicks, 0);
}

TEST_F(ButtonTest, TheShortcutClicksOnlyWithItsOwnMessage)
{
    // Nothing is under the mouse, so the clicks below can come only from the shortcut.
    m_manager.picked = std::vector<CWidget*>{};
    m_button->SetShortcut({VK_RETURN, WM_KEYDOWN});
    // The same key code with another message: a shortcut that compared the code alone would click
    // here and again on the key-down.
    Frame({Key(VK_RETURN, WM_CHAR)});
    EXPECT_EQ(m_listener.clicks, 0);
    Frame({Key(VK_RETURN, WM_KEYDOWN)});
    EXPECT_EQ(m_listener.clicks, 1);
    EXPECT_EQ(m_listener.clicked, 1);
    EXPECT_EQ(m_manager.left.size(), 0u);
}

TEST_F(ButtonTest, ADisabledButtonIgnoresEverythingButBlocksWhenBlocking)
{
    m_button->SetShortcut({VK_RETURN, WM_KEYDOWN});
    m_button->Disable();
    Frame({Mouse(m_mouse, MOUSE_ACTION_PRESS), Mouse(m_mouse, MOUSE_ACTION_DOUBLE_CLICK), Key(VK_RETURN)});
    // The sum covers the three ways in: press, double click and shortcut. The three events stay
    // unconsumed, hence the 3 left over.
    EXPECT_EQ(m_listener.presses + m_listener.doubleClicks + m_listener.clicks, 0);
    EXPECT_EQ(m_manager.left.size(), 3u);
    m_button->SetBlocking(true);
    // Blocking changes what becomes of the events, not the state: the press and the key are now
    // taken, while the button still shows its disabled frame, 4.
    Frame({Mouse(m_mouse, MOUSE_ACTION_PRESS), Key(VK_RETURN)});
    EXPECT_TRUE(m_manager.left.empty());
    EXPECT_EQ(m_button->frames.back(), 4);
    m_button->Enable();
    // Enabling goes straight to the up state although the mouse is over the button; the over state
    // needs another frame.
    EXPECT_EQ(m_button->GetState(), CButton::STATE_UP);
}

TEST_F(ButtonTest, ANonClickableButtonLeavesMouseEventsEvenWhenBlocking)
{
    // Both flags are set because blocking alone makes a disabled button take the press. Here the
    // event is left over, so being non-clickable outweighs blocking.
    m_button->SetClickable(false);
    m_button->SetBlocking(true);
    Frame({Mouse(m_mouse, MOUSE_ACTION_PRESS)});
    EXPECT_EQ(m_listener.presses, 0);
    EXPECT_EQ(m_manager.left.size(), 1u);
}

TEST_F(ButtonTest, LeavingTheButtonReleasesItUnlessSticky)
{
    m_mouse.left = true;
    Frame({Mouse(m_mouse, MOUSE_ACTION_PRESS)});
    m_manager.picked = std::vector<CWidget*>{};
    Frame();
    EXPECT_EQ(m_button->GetState(), CButton::STATE_UP); // though the left button is still held
    m_mouse.left = false;
    Frame();
    EXPECT_EQ(m_button->GetState(), CButton::STATE_UP);
    m_button->SetSticky(true);
    // Set by hand, since with nothing picked a frame would not bring the over state. The sticky
    // button keeps it where the same frame would otherwise reset it to up.
    m_button->SetState(CButton::STATE_OVER);
    Frame();
    EXPECT_EQ(m_button->GetState(), CButton::STATE_OVER);
}

TEST_F(ButtonTest, AListenerMayRemoveItselfWithoutSilencingTheOthers)
{
    // Removes itself from inside its own callback, so the button's list changes while it is being
    // walked.
    class CLeaving final : public CMemberCallbackBase
    {
    public:
        explicit CLeaving(CButton& button) : m_button(button) {}
        void OnClick() override
        {
            ++calls;
            m_button.RemoveListener(this);
        }
        int calls = 0;

    private:
        CButton& m_button;
    };
    CLeaving leaving(*m_button);
    CCountingListener after;
    m_button->RemoveListener(&m_listener);
    m_button->AddListener(&leaving);
    m_button->AddListener(&after);
    m_button->SetShortcut({'C', WM_KEYDOWN});
    Frame({Key('C')});
    Frame({Key('C')});
    // The first key reaches both listeners and the second only the one that stayed: 1 call against
    // 2. The count of 1 below holds because the fixture's listener was removed before these two
    // joined.
    EXPECT_EQ(leaving.calls, 1);
    EXPECT_EQ(after.clicks, 2);
    EXPECT_EQ(m_button->GetListeners().GetCount(), 1u);
}

} // namespace
