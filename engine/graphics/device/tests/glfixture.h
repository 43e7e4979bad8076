// A hidden window with its OpenGL context and a device on it, for the tests
// that draw. Without a display the tests are skipped.
#pragma once

#include "engine/graphics/device/device.h"
#include "engine/graphics/device/matrix4.h"
#include "engine/platform/os/messagequeue.h"
#include "engine/platform/os/window.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// Mesa's llvmpipe registers the code it generates with the unwinder, and
// LeakSanitizer's full unwinding on every allocation (scripts/test) then
// waits for a lock that the unwinder itself holds: the first draw never
// returns. Mesa's softpipe draws the same pictures without generated code,
// through OpenGL 3.3. An explicit choice in the environment wins.
//
// The driver keeps some allocations until the process ends, and unloads
// itself before LeakSanitizer looks: loaded once more here and never
// unloaded, its frames keep their module names, which the third-party
// suppressions of scripts/lsan.supp name.
inline void UseSoftwareRasteriser()
{
    setenv("GALLIUM_DRIVER", "softpipe", 0);
    setenv("DRAW_USE_LLVM", "0", 0);
    static void* const driver = dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
    static_cast<void>(driver);
}

// Whether an X display is there to open windows on.
inline bool HasDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}

// A hidden window of the size on the software rasteriser, or null with the
// error.
inline std::unique_ptr<COsWindow> OpenTestWindow(const char* title, uint32_t width, uint32_t height,
                                                 COsMessageQueue& queue, std::string& error)
{
    UseSoftwareRasteriser();
    COsWindow::SDescription description;
    description.title = title;
    description.width = static_cast<int32_t>(width);
    description.height = static_cast<int32_t>(height);
    return COsWindow::Create(description, queue, [](uint32_t, uint32_t, uint32_t) { return 0u; }, error);
}

class GlDeviceTest : public ::testing::Test
{
public:
    static constexpr uint32_t WIDTH = 64;
    static constexpr uint32_t HEIGHT = 48;

protected:
    void SetUp() override
    {
        if (!HasDisplay())
            GTEST_SKIP() << "no display";
        std::string error;
        m_window = OpenTestWindow("device test", WIDTH, HEIGHT, m_queue, error);
        ASSERT_NE(m_window, nullptr) << error;
        m_parameters.deviceWindow = m_window.get();
        m_parameters.backBufferWidth = WIDTH;
        m_parameters.backBufferHeight = HEIGHT;
        ASSERT_EQ(CDevice::Create(m_parameters, m_device), D3D_OK);
    }

    void TearDown() override
    {
        m_device.reset();
        m_window.reset();
    }

    // The back buffer as A8R8G8B8 pixels, rows top first.
    std::vector<uint32_t> ReadBackBuffer()
    {
        std::shared_ptr<CSurface> backBuffer;
        m_device->GetBackBuffer(backBuffer);
        std::vector<uint32_t> pixels;
        EXPECT_EQ(m_device->GetRenderTargetData(*backBuffer, pixels), D3D_OK);
        return pixels;
    }

    // The pixel at column x, row y (from the top) of the back buffer.
    uint32_t PixelAt(const std::vector<uint32_t>& pixels, uint32_t x, uint32_t y) const
    {
        return pixels[static_cast<size_t>(y) * WIDTH + x];
    }

    // Pixel coordinates: x right, y down, depth 0..1 kept.
    static CMatrix4 ScreenProjection(float width, float height)
    {
        CMatrix4 projection;
        projection.m[0][0] = 2.0f / width;
        projection.m[1][1] = -2.0f / height;
        projection.m[3][0] = -1.0f;
        projection.m[3][1] = 1.0f;
        return projection;
    }

    COsMessageQueue m_queue;
    std::unique_ptr<COsWindow> m_window;
    SPresentParameters m_parameters;
    std::unique_ptr<CDevice> m_device;
};

// Colour channels of an A8R8G8B8 pixel, for tolerant comparisons.
inline bool ColourNear(uint32_t actual, uint32_t expected, int tolerance = 2)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (a - e > tolerance || e - a > tolerance)
            return false;
    }
    return true;
}
