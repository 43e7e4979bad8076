// The interface tests that build elements: a graphics manager on the sample
// graphics (engine/graphics/tests/samplegraphics.h) and a GUI manager that
// has read the sample interface (data/interface/sample.gui).
#pragma once

#include "engine/graphics/tests/samplegraphics.h"
#include "engine/gui/tests/guitest.h"
#include "engine/platform/audio/sound.h"
#include "engine/script/scriptreader.h"
#include "engine/script/tokensource.h"

#include <memory>

// The sample sound names (data/interface/sound.sfx), which buttons look up
// for their click, in the installed sound manager.
inline void LoadSampleSounds()
{
    CScriptReader reader(std::make_unique<CTextTokenSource>("interface\\sound.sfx"), "UNNAMED_SESSION");
    GetSoundManager().ReadSoundDefinitions(reader);
}

class SampleGuiTest : public SampleGraphicsTest
{
protected:
    void SetUp() override
    {
        SampleGraphicsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_gui = std::make_unique<guitest::CTestGuiManager>(m_graphics.get());
        m_gui->LoadInterfaceFiles({"interface\\sample.gui"});
    }

    void TearDown() override
    {
        m_gui.reset();
        SampleGraphicsTest::TearDown();
    }

    // One frame of input with the events.
    void Input(std::vector<CGuiEvent> events = {}) { m_gui->Frame(m_mouse, std::move(events)); }

    std::unique_ptr<guitest::CTestGuiManager> m_gui;
    guitest::CFakeMouse m_mouse;
};
