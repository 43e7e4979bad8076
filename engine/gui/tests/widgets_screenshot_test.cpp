// What the widget test window looks like after a click on its check box, a
// click in its radio group, a step of its slider and the wheel over its
// list.

#include "engine/gui/checkbox.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/listbox.h"
#include "engine/gui/overlappingbox.h"
#include "engine/gui/scrollbar.h"
#include "engine/gui/tests/widgettest.h"

#include <gtest/gtest.h>

namespace {

using namespace guitest;

class WidgetsScreenshotTest : public WidgetGuiTest
{
protected:
    // The frame's input through the widgets named, then the frame drawn.
    std::vector<uint32_t> Step(std::vector<CWidget*> picked = {}, std::vector<CGuiEvent> events = {})
    {
        At(std::move(picked), std::move(events));
        return Frame();
    }

    void Click(CWidget* widget)
    {
        m_mouse.left = true;
        Step({widget}, {Mouse(m_mouse, MOUSE_ACTION_PRESS)});
        m_mouse.left = false;
        Step({widget}, {Mouse(m_mouse, MOUSE_ACTION_RELEASE)});
    }
};

TEST_F(WidgetsScreenshotTest, TheWidgetWindowAfterClicksAndScrolling)
{
    CFixedWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(m_gui->CreateRadioButtonGroup("widget_test_radio", window), nullptr);
    CListBox* list = window->GetListBox("widget_test_list");
    for (int32_t i = 0; i < 5; ++i)
        list->AddRow(Row());
    COverlappingElementsBox* box = window->GetOverlappingElementsBox("widget_test_row_box");
    for (int32_t i = 0; i < 6; ++i)
        box->AddMember(Chip());
    // Showing the box shows its members.
    box->Show();
    m_mouse.cursor = {1000, 700};
    Step();

    Click(window->GetCheckbox("widget_test_checkbox"));
    Click(window->GetCheckbox("widget_test_radio_b"));
    Click(window->GetScrollbar("widget_test_slider")->GetRightButton());
    m_mouse.wheel = -1;
    Step({list}, {Mouse(m_mouse, MOUSE_ACTION_PRESS, MOUSE_BUTTON_WHEEL)});
    m_mouse.wheel = 0;
    EXPECT_FLOAT_EQ(list->GetScrollbar()->GetValue(), 1.0f);
    EXPECT_TRUE(window->GetCheckbox("widget_test_checkbox")->IsChecked());
    EXPECT_TRUE(window->GetCheckbox("widget_test_radio_b")->IsChecked());

    Step();
    const std::vector<uint32_t> pixels = Step();
    ExpectScreenshot(pixels, WIDTH, {0, 0, 560, 340}, "widget_window", 6, 40);
}

} // namespace
