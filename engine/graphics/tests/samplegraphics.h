// A graphics manager that has read the sample interface graphics
// (data/interface/core.gfx) and loaded the types of load set 0, run in the
// data folder so that the files' paths resolve. Frame() draws both 2D passes
// over a cleared target and depth buffer and answers the back buffer.
#pragma once

#include "engine/graphics/device/device.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/tests/graphicsfixture.h"
#include "engine/graphics/tests/screenshot.h"

#include <filesystem>
#include <vector>

class SampleGraphicsTest : public GraphicsTest
{
protected:
    static constexpr uint32_t WIDTH = CGraphicsSettings::MIN_WIDTH;
    // The background every picture is drawn on.
    static constexpr uint32_t BACKGROUND = 0xFF202020;

    void SetUp() override
    {
        GraphicsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_oldFolder = std::filesystem::current_path();
        std::filesystem::current_path(TARN_DATA_DIR);
        Create();
        m_graphics->ReadDefinitionFile("interface\\core.gfx");
        m_graphics->LoadAllObjectTypes();
    }

    void TearDown() override
    {
        GraphicsTest::TearDown();
        if (!m_oldFolder.empty())
            std::filesystem::current_path(m_oldFolder);
    }

    // Both 2D passes over a cleared target and depth buffer.
    std::vector<uint32_t> Frame()
    {
        CDevice& device = m_graphics->GetDevice();
        m_graphics->BeginScene(false);
        device.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, BACKGROUND, 1.0f, 0);
        m_graphics->DrawDefaultTree(false);
        m_graphics->DrawGui(false);
        m_graphics->EndScene();
        return ReadBack();
    }

    std::vector<uint32_t> ReadBack()
    {
        std::shared_ptr<CSurface> backBuffer;
        m_graphics->GetDevice().GetBackBuffer(backBuffer);
        std::vector<uint32_t> pixels;
        EXPECT_EQ(m_graphics->GetDevice().GetRenderTargetData(*backBuffer, pixels), D3D_OK);
        return pixels;
    }

    static uint32_t At(const std::vector<uint32_t>& pixels, uint32_t x, uint32_t y)
    {
        return pixels[static_cast<size_t>(y) * WIDTH + x] | 0xFF000000u;
    }

    // A shown object of the sprite type at the screen position.
    CGraphicalObject* Place(const std::string& type, int32_t x, int32_t y, bool gui = false)
    {
        CGraphicalObject* object = m_graphics->CreateObject(type, nullptr, gui, "");
        EXPECT_NE(object, nullptr) << type;
        if (object == nullptr)
            return nullptr;
        object->SetPosition({x, y});
        object->Show();
        return object;
    }

    std::filesystem::path m_oldFolder;
};
