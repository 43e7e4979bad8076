// A graphics manager on a hidden window of the smallest screen size, for the
// tests that need the manager and not only the device. Without a display the
// tests are skipped.
#pragma once

#include "engine/graphics/device/device.h"
#include "engine/graphics/device/tests/glfixture.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/graphicssettings.h"
#include "engine/platform/system.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Records the pauses instead of waiting.
class CTestGraphics final : public CGraphics
{
public:
    using CGraphics::CGraphics;
    std::vector<uint32_t> sleeps;
    // When set, the manager's clock reads it.
    std::optional<float> clockTime;

protected:
    void Sleep(uint32_t milliseconds) override { sleeps.push_back(milliseconds); }
    float GetClockTime() const override { return clockTime ? *clockTime : CGraphics::GetClockTime(); }
};

class GraphicsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!HasDisplay())
            GTEST_SKIP() << "no display";
        SetSystem(std::make_unique<CWinSystem>());
        std::string error;
        m_window = OpenTestWindow("graphics test", CGraphicsSettings::MIN_WIDTH, CGraphicsSettings::MIN_HEIGHT,
                                  m_queue, error);
        ASSERT_NE(m_window, nullptr) << error;
        m_settings.SetFullScreen(false);
    }

    void TearDown() override
    {
        m_graphics.reset();
        m_window.reset();
        DeleteSystem();
    }

    void Create()
    {
        m_graphics = std::make_unique<CTestGraphics>(m_window.get(), &m_settings);
    }

    COsMessageQueue m_queue;
    std::unique_ptr<COsWindow> m_window;
    CGraphicsSettings m_settings;
    std::unique_ptr<CTestGraphics> m_graphics;
};

// A graphics test whose manager is made before each test.
class GraphicsManagerTest : public GraphicsTest
{
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        if (!IsSkipped() && !HasFatalFailure())
            Create();
    }
};
