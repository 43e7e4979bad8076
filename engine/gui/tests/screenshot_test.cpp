// What the sample window looks like, and a click that goes through the
// graphics engine's picking to the button's listener.

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/graphics/graphicssettings.h"
#include "engine/gui/tests/samplegui.h"

#include <gtest/gtest.h>

namespace {

using namespace guitest;

class ScreenshotTest : public SampleGuiTest
{
protected:
    // The frame's input, then the frame drawn: the drawing finds what lies
    // under the mouse for the next frame's input.
    std::vector<uint32_t> Step(std::vector<CGuiEvent> events = {})
    {
        Input(std::move(events));
        return Frame();
    }
};

TEST_F(ScreenshotTest, TheSampleWindow)
{
    CFixedWindow* window = m_gui->CreateWindow("sample_window");
    ASSERT_NE(window, nullptr);
    window->Show();
    m_mouse.cursor = {1000, 700};
    Step();
    const std::vector<uint32_t> pixels = Step();
    ExpectScreenshot(pixels, WIDTH, {0, 0, 420, 270}, "sample_window", 6, 40);
}

TEST_F(ScreenshotTest, AClickOnTheAgreeButtonReachesItsListener)
{
    // The graphics engine picks only while a viewport exists.
    m_graphics->CreateViewport(0, PackPoint(WIDTH, CGraphicsSettings::MIN_HEIGHT), {0, 0, -10}, {0, 0, 0}, {0, 1, 0},
                               false, 0.785f, 1.0f, 1.0f, 100.0f, true);
    CFixedWindow* window = m_gui->CreateWindow("sample_window");
    window->Show();
    CCountingListener listener;
    CButton* agree = window->GetButton("AgreeButton");
    agree->AddListener(&listener);
    // The button lies at (70, 210), 32 x 16.
    m_mouse.cursor = {80, 215};
    Step();
    Step();
    EXPECT_EQ(agree->GetState(), CButton::STATE_OVER);
    m_mouse.left = true;
    Step({Mouse(m_mouse, MOUSE_ACTION_PRESS)});
    EXPECT_EQ(agree->GetState(), CButton::STATE_DOWN);
    m_mouse.left = false;
    Step({Mouse(m_mouse, MOUSE_ACTION_RELEASE)});
    EXPECT_EQ(listener.clicked, 1);
    // Elsewhere on the window the background takes the press.
    m_mouse.cursor = {200, 100};
    Step();
    Step({Mouse(m_mouse, MOUSE_ACTION_PRESS), Mouse(m_mouse, MOUSE_ACTION_RELEASE)});
    EXPECT_EQ(listener.clicked, 1);
    EXPECT_TRUE(m_gui->left.empty());
}

} // namespace
