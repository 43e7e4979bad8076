// What the open event window looks like: a character's event with his
// portrait, the title, the description and its two option buttons.

#include "engine/graphics/device/device.h"
#include "engine/graphics/tests/screenshot.h"
#include "game/events/tests/eventsupport.h"
#include "game/interface/ingame/tests/eventwindowtest.h"

#include <gtest/gtest.h>

namespace
{
using eventwindowtest::EventWindowTest;

class EventWindowScreenshotTest : public EventWindowTest
{
protected:
    // Draws the default tree and then the GUI over it, and returns the back buffer's pixels. A
    // failed read is reported with EXPECT, since ASSERT cannot be used in a function that returns
    // a value.
    std::vector<uint32_t> Frame()
    {
        CDevice& device = m_graphics->GetDevice();
        m_graphics->BeginScene(false);
        // A fixed opaque grey, so pixels that nothing draws over are the same in each run.
        device.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF202020, 1.0f, 0);
        m_graphics->DrawDefaultTree(false);
        m_graphics->DrawGui(false);
        m_graphics->EndScene();
        std::shared_ptr<CSurface> backBuffer;
        device.GetBackBuffer(backBuffer);
        std::vector<uint32_t> pixels;
        EXPECT_EQ(device.GetRenderTargetData(*backBuffer, pixels), D3D_OK);
        return pixels;
    }
};

TEST_F(EventWindowScreenshotTest, TheOpenWindowOfACharactersEvent)
{
    // Installed before the window is shown, because the window takes its title and description
    // from these tables when it is built.
    modifiertest::InstallTexts("EVW_TITLE;A Name Is Made;\n"
                               "EVW_DESC;Subject 1 is spoken of in every market of the city.;\n"
                               "EVW_A;He is renowned;\n"
                               "EVW_B;Nothing comes of it;\n");
    CCharacter& hero = MakeCharacter("ALD");
    // The flag set by the first option concerns the hero, which is what selects the template with
    // portraits.
    const auto event = eventtest::ReadEvent("id = 1047 title = EVW_TITLE desc = EVW_DESC"
                                            " option = { name = EVW_A set_character_flag = renowned }"
                                            " option = { name = EVW_B }");
    CEventWindow& window = Show(*event, ScopeOf(nullptr, 0, &hero));
    ASSERT_NE(window.GetWindow(), nullptr);
    // The buttons stay disabled for the window's first second; the update at 2.0 enables them, so
    // the picture shows them in their usual state.
    m_gui->now = 2.0;
    m_screen->UpdatePopups();
    std::vector<CGuiEvent> none;
    m_gui->DispatchEvents(&m_mouse, nullptr, none);
    // This frame's pixels are dropped; only the second frame is compared.
    Frame();
    const std::vector<uint32_t> pixels = Frame();
    ExpectScreenshot(pixels, WIDTH, {200, 140, 624, 250}, "event_window", 6, 40);
}
} // namespace
