#include "engine/platform/os/driverpreload.h"
#include "engine/platform/os/messagequeue.h"
#include "engine/platform/os/window.h"
#include "engine/platform/os/tests/scopedvariable.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

bool HasDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}

// Without an X desktop, or with SDL sent to another video driver, nothing
// is loaded ahead, and the preload ends at once (released or not).
TEST(DriverPreloadTest, WithoutAnXDesktopItEndsAtOnce)
{
    {
        const CScopedVariable display("DISPLAY", nullptr);
        COsDriverPreload preload;
    }
    {
        const CScopedVariable driver("SDL_VIDEODRIVER", "dummy");
        COsDriverPreload preload;
        preload.Release();
    }
}

// A preload that is never released still ends with its owner.
TEST(DriverPreloadTest, EndsWithItsOwnerWithoutARelease)
{
    if (!HasDisplay())
        GTEST_SKIP() << "no display";
    auto preload = std::make_unique<COsDriverPreload>();
    preload.reset();
    SUCCEED();
}

// The video system loads the driver while the preload does; once the
// preload's connection has closed, the driver the video system holds still
// gives a window its OpenGL 3.3 context, which draws.
TEST(DriverPreloadTest, TheDriverStaysLoadedForTheVideoSystemAfterThePreloadEnds)
{
    if (!HasDisplay())
        GTEST_SKIP() << "no display";

    auto preload = std::make_unique<COsDriverPreload>();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_EQ(SDL_GL_LoadLibrary(nullptr), 0) << SDL_GetError();
    preload->Release();
    preload.reset();

    COsMessageQueue queue;
    COsWindow::SDescription description;
    description.width = 64;
    description.height = 48;
    std::string error;
    auto window = COsWindow::Create(description, queue, [](uint32_t, uint32_t, uint32_t) { return 0u; }, error);
    ASSERT_TRUE(window) << error;
    ASSERT_NE(SDL_GL_GetCurrentContext(), nullptr);

    using GetString = const unsigned char* (*)(unsigned int);
    using ClearColor = void (*)(float, float, float, float);
    using Clear = void (*)(unsigned int);
    using ReadPixels = void (*)(int, int, int, int, unsigned int, unsigned int, void*);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const auto clearColor = reinterpret_cast<ClearColor>(SDL_GL_GetProcAddress("glClearColor"));
    const auto clear = reinterpret_cast<Clear>(SDL_GL_GetProcAddress("glClear"));
    const auto readPixels = reinterpret_cast<ReadPixels>(SDL_GL_GetProcAddress("glReadPixels"));
    ASSERT_TRUE(getString && clearColor && clear && readPixels);
    constexpr unsigned int RENDERER = 0x1F01;
    constexpr unsigned int COLOR_BUFFER_BIT = 0x4000;
    constexpr unsigned int RGBA = 0x1908;
    constexpr unsigned int UNSIGNED_BYTE = 0x1401;
    const auto* renderer = reinterpret_cast<const char*>(getString(RENDERER));
    ASSERT_NE(renderer, nullptr);
    EXPECT_GT(std::strlen(renderer), 0u);

    clearColor(1.0f, 0.0f, 0.0f, 1.0f);
    clear(COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {0, 0, 0, 0};
    readPixels(0, 0, 1, 1, RGBA, UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);

    window.reset();
    SDL_GL_UnloadLibrary();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
