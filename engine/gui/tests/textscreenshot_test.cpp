// What the widget test window's text elements look like after a click on the
// edit field and some typing: the framed field with its text and cursor, and
// the instant text below it.

#include "engine/graphics/graphicssettings.h"
#include "engine/gui/editfield.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/tests/samplegui.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace guitest;

class TextScreenshotTest : public SampleGuiTest
{
protected:
    void SetUp() override
    {
        SampleGuiTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_gui->LoadInterfaceFiles({"interface\\sample.gui", "interface\\widgets.gui"});
    }

    // The frame's input, then the frame drawn: the drawing finds what lies
    // under the mouse for the next frame's input.
    std::vector<uint32_t> Step(std::vector<CGuiEvent> events = {})
    {
        Input(std::move(events));
        return Frame();
    }
};

TEST_F(TextScreenshotTest, TheWidgetWindowAfterTypingIntoItsEditField)
{
    // The graphics engine picks only while a viewport exists.
    m_graphics->CreateViewport(0, PackPoint(WIDTH, CGraphicsSettings::MIN_HEIGHT), {0, 0, -10}, {0, 0, 0}, {0, 1, 0},
                               false, 0.785f, 1.0f, 1.0f, 100.0f, true);
    CFixedWindow* window = m_gui->CreateWindow("widget_test_window");
    ASSERT_NE(window, nullptr);
    window->Show();
    CEditField* field = window->GetEditBox("widget_test_edit");
    CInstantTextBox* label = window->GetInstantTextBox("widget_test_label");
    ASSERT_NE(field, nullptr);
    ASSERT_NE(label, nullptr);
    label->SetText("Name of the new city");

    // The field lies at (40, 240), 200 x 24.
    m_mouse.cursor = {100, 250};
    Step();
    Step();
    m_mouse.left = true;
    Step({Mouse(m_mouse, MOUSE_ACTION_PRESS)});
    m_mouse.left = false;
    Step({Mouse(m_mouse, MOUSE_ACTION_RELEASE)});
    ASSERT_TRUE(field->IsFocused());
    std::vector<CGuiEvent> keys;
    for (char c : std::string("Neapolis"))
        keys.push_back(Key(static_cast<uint8_t>(c), WM_CHAR));
    Step(keys);
    EXPECT_EQ(field->GetRawText(), "Neapolis");
    // Typing hid the cursor; the next second of the blink shows it again.
    for (double now : {0.6, 1.1, 1.2}) {
        m_gui->now = now;
        Step();
    }
    const std::vector<uint32_t> pixels = Step();
    ASSERT_TRUE(field->GetCursorObject()->IsShown());
    ExpectScreenshot(pixels, WIDTH, {0, 0, 560, 340}, "widget_test_window_text", 6, 40);
}

// The underscore lies on the lowest row of the line, as the feet of g, p and
// y do: the field's text shows it.
TEST_F(TextScreenshotTest, TheFieldShowsTheLowestRowOfItsLine)
{
    CFixedWindow* window = m_gui->CreateWindow("widget_test_window");
    ASSERT_NE(window, nullptr);
    window->Show();
    CEditField* field = window->GetEditBox("widget_test_edit");
    ASSERT_NE(field, nullptr);
    const auto shown = [&](const std::string& text) {
        field->OfferText(text);
        Step();
        return Step();
    };
    const std::vector<uint32_t> plain = shown("Calholm474");
    const std::vector<uint32_t> underscored = shown("Calholm474_");
    // The field lies at (40, 240), 200 x 24.
    std::map<uint32_t, int32_t> changedByRow;
    for (uint32_t y = 240; y < 264; ++y)
        for (uint32_t x = 40; x < 240; ++x)
            if (plain[y * WIDTH + x] != underscored[y * WIDTH + x])
                ++changedByRow[y];
    ASSERT_EQ(changedByRow.size(), 1u) << "the underscore is a single row";
    EXPECT_GE(changedByRow.begin()->second, 6);
    // A y's foot ends on that row too.
    const std::vector<uint32_t> descending = shown("Calholm474y");
    uint32_t lowestOfY = 0;
    for (uint32_t y = 240; y < 264; ++y)
        for (uint32_t x = 40; x < 240; ++x)
            if (plain[y * WIDTH + x] != descending[y * WIDTH + x])
                lowestOfY = y;
    EXPECT_EQ(lowestOfY, changedByRow.begin()->first);
}

} // namespace
