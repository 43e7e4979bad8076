// Two windows side by side and a dialog over the left one
// (tests/fixtures/windows/two_windows.gui), with buttons away from the
// screen's corner: what the player sees of text-only buttons, text blocks,
// tooltips and multi-sprite buttons in them, and which button the mouse is
// over where one window covers another.

#include "engine/graphics/graphicalobject.h"
#include "engine/graphics/graphicssettings.h"
#include "engine/gui/buttontooltip.h"
#include "engine/gui/dialogwindow.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/guitext.h"
#include "engine/gui/quadbutton.h"
#include "engine/gui/textbox.h"
#include "engine/gui/tests/samplegui.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

using namespace guitest;

// Reads the dialog type as the game's GUI manager does.
class CDialogGuiManager final : public CTestGuiManager
{
public:
    using CTestGuiManager::CTestGuiManager;

    std::unique_ptr<CGuiType> CreateGuiType(CScriptReader& reader, int32_t keyId) override
    {
        if (keyId != KEYWORD_TQ3DIALOGTYPE)
            return CTestGuiManager::CreateGuiType(reader, keyId);
        auto type = std::make_unique<CTq3DialogType>(GetGraphics(), this);
        type->SetFileName(reader.GetFileName());
        return type;
    }
};

class TwoWindowsTest : public SampleGuiTest
{
protected:
    void SetUp() override
    {
        SampleGuiTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_gui = std::make_unique<CDialogGuiManager>(m_graphics.get());
        m_gui->LoadInterfaceFiles(
            {"interface\\sample.gui", std::string(TARN_TEST_FIXTURES) + "/windows/two_windows.gui"});
        m_left = Open("left_window");
        m_right = Open("right_window");
    }

    CFixedWindow* Open(const std::string& name)
    {
        CFixedWindow* window = m_gui->CreateWindow(name);
        EXPECT_NE(window, nullptr) << name;
        if (window != nullptr)
            window->Show();
        return window;
    }

    // The dialog over the left window, in front as the game's GUI manager
    // makes it.
    CTq3DialogWindow* OpenDialog()
    {
        auto* type = dynamic_cast<CTq3DialogType*>(m_gui->FindType("overlapping_dialog"));
        EXPECT_NE(type, nullptr);
        if (type == nullptr)
            return nullptr;
        auto* dialog = dynamic_cast<CTq3DialogWindow*>(
            m_gui->Adopt(type->CreateWindow(m_graphics.get(), m_gui.get(), nullptr, 0, 0, nullptr)));
        EXPECT_NE(dialog, nullptr);
        if (dialog == nullptr)
            return nullptr;
        m_gui->BringToFront(dialog);
        dialog->Show();
        return dialog;
    }

    // The graphics engine picks only while a viewport exists.
    void EnablePicking()
    {
        m_graphics->CreateViewport(0, PackPoint(WIDTH, CGraphicsSettings::MIN_HEIGHT), {0, 0, -10}, {0, 0, 0},
                                   {0, 1, 0}, false, 0.785f, 1.0f, 1.0f, 100.0f, true);
    }

    // The frame's input, then the frame drawn: the drawing finds what lies
    // under the mouse for the next frame's input.
    std::vector<uint32_t> Step(std::vector<CGuiEvent> events = {})
    {
        Input(std::move(events));
        return Frame();
    }

    // A second under the mouse, long enough for the tooltip.
    std::vector<uint32_t> Hover(const CPoint& point)
    {
        m_mouse.cursor = point;
        Step();
        Step();
        m_gui->now += 1.0;
        Step();
        return Step();
    }

    CGuiButton* Button(CFixedWindow* window, const std::string& name)
    {
        auto* button = dynamic_cast<CGuiButton*>(window != nullptr ? window->GetButton(name) : nullptr);
        EXPECT_NE(button, nullptr) << name;
        return button;
    }

    CFixedWindow* m_left = nullptr;
    CFixedWindow* m_right = nullptr;
};

TEST_F(TwoWindowsTest, TextOnlyButtonsAndTextBlocksAreDrawnInEveryWindow)
{
    ASSERT_NE(m_left, nullptr);
    ASSERT_NE(m_right, nullptr);
    m_mouse.cursor = {1000, 700};
    Step();
    const std::vector<uint32_t> pixels = Step();
    // The text-only buttons of both windows are plain texts in their font,
    // whichever window was made first; the right title has its text block.
    for (CFixedWindow* window : {m_left, m_right}) {
        CGuiButton* button = Button(window, "TextButton");
        ASSERT_NE(button, nullptr);
        EXPECT_NE(dynamic_cast<CGuiText*>(button->GetVisual()), nullptr);
    }
    ExpectScreenshot(pixels, WIDTH, {20, 20, 640, 100}, "two_windows_texts", 6, 40);
}

TEST_F(TwoWindowsTest, ATooltipLiesBesideItsButtonOnTheScreen)
{
    ASSERT_NE(m_left, nullptr);
    ASSERT_NE(m_right, nullptr);
    EnablePicking();
    struct SCase
    {
        CFixedWindow* window;
        CPoint button;
    };
    // Lower left of 300 x 200 at (50, -50), inside windows at (20, 20) and
    // (360, 40).
    for (const SCase& test : {SCase{m_left, {70, 170}}, SCase{m_right, {410, 190}}}) {
        CGuiButton* button = Button(test.window, "TipButton");
        ASSERT_NE(button, nullptr);
        Step();
        EXPECT_EQ(button->GetScreenPosition(), test.button);
        Hover({test.button.x + 8, test.button.y + 8});
        CTextBox* tooltip = button->GetTooltip().GetBox();
        ASSERT_NE(tooltip, nullptr);
        EXPECT_EQ(button->GetState(), CButton::STATE_OVER);
        EXPECT_TRUE(tooltip->IsTooltipShown());
        const CPoint expected{test.button.x + CButtonTooltip::OFFSET.x, test.button.y + CButtonTooltip::OFFSET.y};
        EXPECT_EQ(tooltip->GetPosition(), expected);
        EXPECT_EQ(tooltip->GetScreenPosition(), expected);
        // Away from it, the tooltip goes.
        m_mouse.cursor = {1000, 700};
        Step();
        Step();
        EXPECT_FALSE(tooltip->IsTooltipShown());
    }
}

TEST_F(TwoWindowsTest, ADialogBroughtToTheFrontKeepsItsTooltipsAboveIt)
{
    EnablePicking();
    CTq3DialogWindow* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    CGuiButton* button = Button(dialog, "DialogButton");
    ASSERT_NE(button, nullptr);
    // A press on the dialog's background brings it to the front.
    m_mouse.cursor = {380, 240};
    Step();
    Step();
    m_mouse.left = true;
    Step({Mouse(m_mouse, MOUSE_ACTION_PRESS)});
    m_mouse.left = false;
    Step({Mouse(m_mouse, MOUSE_ACTION_RELEASE)});
    // The button at (160 + 40, 120 + 60); its tooltip 30 right and 10 below.
    const std::vector<uint32_t> pixels = Hover({208, 186});
    CTextBox* tooltip = button->GetTooltip().GetBox();
    ASSERT_NE(tooltip, nullptr);
    ASSERT_TRUE(tooltip->IsTooltipShown());
    EXPECT_EQ(tooltip->GetScreenPosition(), (CPoint{230, 190}));
    ExpectScreenshot(pixels, WIDTH, {150, 110, 300, 160}, "dialog_tooltip", 6, 40);
}

// A window raised while a button's tooltip shows (a view its click opened)
// does not cover the tooltip: the box is drawn after it.
TEST_F(TwoWindowsTest, AWindowRaisedUnderAShownTooltipStaysBelowIt)
{
    ASSERT_NE(m_left, nullptr);
    ASSERT_NE(m_right, nullptr);
    EnablePicking();
    CGuiButton* button = Button(m_left, "TipButton");
    ASSERT_NE(button, nullptr);
    Hover({78, 178});
    CTextBox* tooltip = button->GetTooltip().GetBox();
    ASSERT_NE(tooltip, nullptr);
    ASSERT_TRUE(tooltip->IsTooltipShown());
    m_right->BringToFront();
    Step();
    // The order in which the interface is drawn: the gui tree's children.
    std::vector<const CGraphicalObject*> order;
    for (const CGraphicalObject* node = m_graphics->GetGuiTree().GetFirstChild(); node != nullptr;
         node = node->GetNext())
        order.push_back(node);
    const auto box = std::find(order.begin(), order.end(), tooltip->GetVisual());
    const auto window = std::find(order.begin(), order.end(), m_right->GetVisual());
    ASSERT_NE(box, order.end());
    ASSERT_NE(window, order.end());
    EXPECT_GT(box - order.begin(), window - order.begin());
}

TEST_F(TwoWindowsTest, AButtonCoveredByAnotherWindowIsNotUnderTheMouse)
{
    EnablePicking();
    CGuiButton* covered = Button(m_left, "CoveredButton");
    ASSERT_NE(covered, nullptr);
    CGuiButton* uncovered = Button(m_left, "TipButton");
    ASSERT_NE(uncovered, nullptr);
    CTq3DialogWindow* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    CQuadButton* cover = dialog->GetBackground();
    ASSERT_NE(cover, nullptr);
    // The left window's button at (20 + 200, 20 + 140) lies under the
    // dialog's background.
    Hover({228, 166});
    EXPECT_EQ(covered->GetState(), CButton::STATE_UP);
    EXPECT_FALSE(covered->GetTooltip().GetBox()->IsTooltipShown());
    EXPECT_EQ(m_gui->GetHovered(), cover);
    // A press there is the dialog's, not the covered button's.
    CCountingListener listener;
    covered->AddListener(&listener);
    m_mouse.left = true;
    Step({Mouse(m_mouse, MOUSE_ACTION_PRESS)});
    m_mouse.left = false;
    Step({Mouse(m_mouse, MOUSE_ACTION_RELEASE)});
    EXPECT_EQ(listener.presses + listener.clicked, 0);
    EXPECT_EQ(covered->GetState(), CButton::STATE_UP);

    // A button of the same window that nothing covers is under the mouse.
    Hover({78, 176});
    EXPECT_EQ(uncovered->GetState(), CButton::STATE_OVER);
    EXPECT_TRUE(uncovered->GetTooltip().GetBox()->IsTooltipShown());
    EXPECT_EQ(m_gui->GetHovered(), uncovered);
}

TEST_F(TwoWindowsTest, AMultiSpriteButtonsSpritesLieOnItsFrame)
{
    m_graphics->ReadDefinitionFile("interface\\portraits.gfx");
    m_graphics->LoadAllObjectTypes();
    auto* button = dynamic_cast<CMultiSpriteButton*>(m_left->GetButton("Sprites"));
    ASSERT_NE(button, nullptr);
    button->Show();
    button->SetVisualSize(PackPoint(96, 64));
    button->SetSprites("GFX_sample_tile;GFX_sample_tile;GFX_sample_tile");
    ASSERT_EQ(button->GetSprites().size(), 3u);
    m_mouse.cursor = {1000, 700};
    Step();
    const std::vector<uint32_t> pixels = Step();
    // The frame at (190, 40) on the screen (its owner places it, not the
    // window), 96 x 64: two rows of 32 x 32 sprites in the first column and
    // one at the top of the second.
    EXPECT_EQ(button->GetScreenPosition(), (CPoint{190, 40}));
    const std::vector<CGraphicalObject*>& sprites = button->GetSprites();
    const CPoint corners[] = {{190, 40}, {190, 72}, {254, 40}};
    for (size_t i = 0; i < sprites.size(); ++i) {
        const CVector2 corner = sprites[i]->GetScreenPosition();
        EXPECT_EQ((CPoint{static_cast<int32_t>(corner.x), static_cast<int32_t>(corner.y)}), corners[i]) << i;
    }
    ExpectScreenshot(pixels, WIDTH, {170, 20, 140, 100}, "multi_sprite_button", 6, 40);
}

} // namespace
