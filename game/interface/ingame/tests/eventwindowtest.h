// The fixture of the event window tests: the sample world with a new game,
// and over it a graphics manager on a hidden window, the game's GUI manager
// with the sample interface files and a clock the test sets, and the
// in-game screen on a local session. The data folder is the working folder
// while a test runs, so that the interface files' paths resolve.
#pragma once

#include "engine/graphics/device/tests/glfixture.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/tests/graphicsfixture.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/tests/guitest.h"
#include "engine/session/commandregistry.h"
#include "engine/session/gameversion.h"
#include "engine/session/session.h"
#include "game/events/event.h"
#include "game/events/eventmanager.h"
#include "game/events/selecteventoptioncommand.h"
#include "game/interface/ingame/eventwindow.h"
#include "game/interface/gameguimanager.h"
#include "game/interface/ingame/ingameidler.h"
#include "game/script/tests/effectsupport.h"
#include "game/state/gamestate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eventwindowtest
{
// The game's GUI manager with the widgets under the mouse named by the test
// and a clock that reads `now`.
class CTestGameGuiManager final : public CGameGuiManager
{
public:
    explicit CTestGameGuiManager(CGraphics* graphics) : CGameGuiManager(graphics)
    {
        SetClockFactory([this] { return std::make_unique<guitest::CFakeClock>(now); });
    }

    std::vector<CWidget*> picked;
    double now = 0.0;

protected:
    std::vector<CWidget*> PickWidgets(float, float) override { return picked; }
};

class EventWindowTest : public effecttest::EffectWorldTest
{
protected:
    static constexpr uint32_t WIDTH = CGraphicsSettings::MIN_WIDTH;
    static constexpr uint32_t HEIGHT = CGraphicsSettings::MIN_HEIGHT;

    void SetUp() override
    {
        EffectWorldTest::SetUp();
        if (HasFatalFailure())
            return;
        if (!HasDisplay())
            GTEST_SKIP() << "no display";
        std::string error;
        m_window = OpenTestWindow("event window test", WIDTH, HEIGHT, m_queue, error);
        ASSERT_NE(m_window, nullptr) << error;
        m_settings.SetFullScreen(false);
        m_worldFolder = std::filesystem::current_path();
        std::filesystem::current_path(TARN_DATA_DIR);
        m_graphics = std::make_unique<CTestGraphics>(m_window.get(), &m_settings);
        for (const char* file : {"interface\\core.gfx", "interface\\art.gfx", "interface\\portraits.gfx"})
            m_graphics->ReadDefinitionFile(file);
        m_graphics->LoadAllObjectTypes();
        m_gui = std::make_unique<CTestGameGuiManager>(m_graphics.get());
        m_gui->LoadInterfaceFiles(ListInterfaceFiles("interface", "", 0));
        InstallEventCommandTypes();
        RegisterAllCommands();
        m_session = std::make_unique<CSession>("InitialSession", "NoAdress", SESSION_MODE_LOCAL, 666, 32, 0, 0,
                                               CGameVersion());
        m_screen = std::make_unique<CInGameIdler>(*m_graphics, *m_gui, m_session.get());
        GetGameState()->SetIdler(m_screen.get());
        m_log->lines.clear();
    }

    void TearDown() override
    {
        if (PeekGameState() != nullptr && GetGameState()->GetIdler() == m_screen.get())
            GetGameState()->SetIdler(nullptr);
        m_screen.reset();
        m_session.reset();
        ClearCommandRegistry();
        m_gui.reset();
        m_graphics.reset();
        m_window.reset();
        if (!m_worldFolder.empty())
            std::filesystem::current_path(m_worldFolder);
        EffectWorldTest::TearDown();
    }

    // The screen shows the event fired in the scope, which waits for its
    // choice as a fired event does; the window it made.
    CEventWindow& Show(const CEvent& event, const CScope& scope)
    {
        GetEventManager().AwaitChoice(event, scope);
        m_screen->ShowEvent(event, scope);
        return *dynamic_cast<CEventWindow*>(m_screen->GetPopups().back().get());
    }

    // A click on the button: press and release with the mouse over it.
    void Click(CWidget* button)
    {
        m_gui->picked = {button};
        std::vector<CGuiEvent> none;
        m_gui->DispatchEvents(&m_mouse, nullptr, none);
        m_mouse.left = true;
        std::vector<CGuiEvent> press{guitest::Mouse(m_mouse, MOUSE_ACTION_PRESS)};
        m_gui->DispatchEvents(&m_mouse, nullptr, press);
        m_mouse.left = false;
        std::vector<CGuiEvent> release{guitest::Mouse(m_mouse, MOUSE_ACTION_RELEASE)};
        m_gui->DispatchEvents(&m_mouse, nullptr, release);
        m_gui->picked = {};
    }

    // Runs what the session holds.
    void RunCommands() { m_session->ExecuteCommands(); }

    // The lines logged on the channel since the set-up, in order.
    std::vector<std::string> Lines(uint32_t channel) const
    {
        std::vector<std::string> texts;
        for (const auto& [lineChannel, text] : m_log->lines)
            if (lineChannel == channel)
                texts.push_back(text);
        return texts;
    }

    static int32_t Treasury(const char* letters) { return Country(letters).GetTreasury().GetThousandths(); }

    COsMessageQueue m_queue;
    std::unique_ptr<COsWindow> m_window;
    CGraphicsSettings m_settings;
    std::unique_ptr<CTestGraphics> m_graphics;
    std::unique_ptr<CTestGameGuiManager> m_gui;
    std::unique_ptr<CSession> m_session;
    std::unique_ptr<CInGameIdler> m_screen;
    guitest::CFakeMouse m_mouse;
    std::filesystem::path m_worldFolder;
};
} // namespace eventwindowtest
