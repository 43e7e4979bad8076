// What Present puts in the window, read back from the window itself. The
// window's pixels are those the X display shows, so this program runs alone
// (see its CMakeLists): another test's window on top would cover them.

#include "glfixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t OPAQUE_RED = 0xFFFF0000;
constexpr uint32_t OPAQUE_BLACK = 0xFF000000;

TEST_F(GlDeviceTest, PresentShowsTheBackBufferTheRightWayUp)
{
    m_window->Show();
    m_device->Clear(D3DCLEAR_TARGET, OPAQUE_BLACK, 1.0f, 0);
    m_device->SetViewport({0, 0, WIDTH, 8, 0.0f, 1.0f});
    m_device->Clear(D3DCLEAR_TARGET, OPAQUE_RED, 1.0f, 0);
    ASSERT_EQ(m_device->Present(), D3D_OK);

    // The window's own rows run bottom first: its last row is the top one.
    std::vector<uint32_t> pixels(WIDTH * HEIGHT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_FRONT);
    glReadPixels(0, 0, WIDTH, HEIGHT, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    glReadBuffer(GL_BACK);
    EXPECT_EQ(pixels[(HEIGHT - 1) * WIDTH], OPAQUE_RED);
    EXPECT_EQ(pixels[0], OPAQUE_BLACK);
}

} // namespace
