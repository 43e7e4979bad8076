// The tests of the choice and scrolling widgets: the sample interface and the
// widget test window's file (data/interface/widgets.gui) read into one GUI
// manager over the sample graphics.
#pragma once

#include "engine/gui/fixedwindow.h"
#include "engine/gui/popupdialog.h"
#include "engine/gui/tests/samplegui.h"
#include "engine/platform/tests/logcapture.h"

#include <memory>
#include <string>

class WidgetGuiTest : public SampleGuiTest
{
protected:
    void SetUp() override
    {
        SampleGuiTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_gui->ReadInterfaceFile("interface\\widgets.gui");
        m_gui->ResolveTypes();
    }

    // The widget test window, shown.
    CFixedWindow* OpenWindow()
    {
        CFixedWindow* window = m_gui->CreateWindow("widget_test_window");
        EXPECT_NE(window, nullptr);
        if (window != nullptr)
            window->Show();
        return window;
    }

    // A row of the list's template (30 pixels high) or of the overlapping
    // row's (40 by 40).
    CListEntry* Row() { return new CListEntry(*m_gui, nullptr, "widget_test_row"); }
    CListEntry* Chip() { return new CListEntry(*m_gui, nullptr, "widget_test_chip"); }

    // A mouse event through the widgets the test names as under the mouse.
    void At(std::vector<CWidget*> picked, std::vector<CGuiEvent> events = {})
    {
        m_gui->picked = std::move(picked);
        Input(std::move(events));
    }
};
