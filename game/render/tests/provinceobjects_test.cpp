// The province objects as world creation asks the graphics system for them:
// made by the types of the map's definition file, added to their group, and
// left out, reported once, when a type is missing.

#include "engine/graphics/objectgroup.h"
#include "engine/graphics/tests/graphicsfixture.h"
#include "engine/platform/tests/logcapture.h"
#include "game/render/gamegraphics.h"
#include "game/render/provincetypes.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

using platformtest::CLogCapture;

class ProvinceObjectsTest : public GraphicsTest
{
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_oldFolder = std::filesystem::current_path();
        std::filesystem::current_path(TARN_DATA_DIR);
        m_game = std::make_unique<CGameGraphics>(m_window.get(), &m_settings);
    }

    void TearDown() override
    {
        m_group.reset();
        m_game.reset();
        GraphicsTest::TearDown();
        if (!m_oldFolder.empty())
            std::filesystem::current_path(m_oldFolder);
    }

    void ReadMapTypes()
    {
        m_game->ReadDefinitionFile("interface\\map.gfx");
        m_game->LoadAllObjectTypes();
    }

    std::filesystem::path m_oldFolder;
    std::unique_ptr<CGameGraphics> m_game;
    std::unique_ptr<CObjectGroup> m_group = std::make_unique<CObjectGroup>();
    // A 4 x 4 map's heights: 5 points a row.
    std::vector<float> m_heights = std::vector<float>(25, 1.5f);
};

} // namespace

TEST_F(ProvinceObjectsTest, LandAndSeaObjectsComeFromTheirTypes)
{
    ReadMapTypes();
    CProvinceObject* land =
        m_game->CreateProvinceObject("Provinces", *m_group, {{0, 0}}, {2, 1}, {2, 1}, m_heights.data(), 5, 7);
    ASSERT_NE(land, nullptr);
    EXPECT_TRUE(land->IsLand());
    EXPECT_EQ(land->GetProvinceId(), 7);
    EXPECT_EQ(land->GetPosition(), (CPoint{2, 1}));
    EXPECT_EQ(land->GetMesh().GetVertices().size(), 6u);
    EXPECT_EQ(land->GetOwner(), m_group.get());
    // Straight down onto the pixel from 10 units up: the ray starts at the
    // inverse's translation, so the matrix holds the camera's place.
    land->Show();
    CMatrix4 camera;
    camera.m[3][0] = -2.5f;
    camera.m[3][1] = -11.5f;
    camera.m[3][2] = -1.5f;
    EXPECT_FLOAT_EQ(land->IntersectRay(camera, {0.0f, -1.0f, 0.0f}), 10.0f);
    land->Hide();
    EXPECT_EQ(land->IntersectRay(camera, {0.0f, -1.0f, 0.0f}), -1.0f);

    CProvinceWaterObject* sea = m_game->CreateProvinceWaterObject("ProvinceWater", *m_group, {40, 30}, 12);
    ASSERT_NE(sea, nullptr);
    EXPECT_FALSE(sea->IsLand());
    EXPECT_FLOAT_EQ(sea->GetLocalTransform().m[3][1], 0.3f);
    const auto* type = dynamic_cast<const CProvinceWaterType*>(sea->GetType());
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->GetQuad().GetVertexCount(), 4);
    EXPECT_EQ(type->GetQuad().GetPrimitiveCount(), 2);
}

TEST_F(ProvinceObjectsTest, MissingTypesAreReportedOnceAndGiveNoObject)
{
    const CLogCapture log;
    for (int32_t id = 1; id <= 3; ++id) {
        EXPECT_EQ(m_game->CreateProvinceObject("Provinces", *m_group, {{0, 0}}, {0, 0}, {0, 0}, m_heights.data(), 5, id),
                  nullptr);
        EXPECT_EQ(m_game->CreateProvinceWaterObject("ProvinceWater", *m_group, {0, 0}, id), nullptr);
    }
    size_t reports = 0;
    for (const auto& line : log.GetLines())
        if (line.channel == LOG_ERROR && line.text.find("No object type") != std::string::npos)
            ++reports;
    EXPECT_EQ(reports, 2u);
}
