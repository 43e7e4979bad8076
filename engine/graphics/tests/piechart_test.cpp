// The pie chart: its type's size, the slices it draws and its hit test.

#include "engine/graphics/piechart.h"
#include "engine/graphics/textelement.h"

#include "engine/graphics/tests/samplegraphics.h"

#include <gtest/gtest.h>

namespace {

class PieChartTest : public SampleGraphicsTest
{
protected:
    // A shown chart of the sample type centred on the pixel: it lies at its
    // parent's place, a screen object of height 0 there.
    CPieChart& Pie(int32_t x, int32_t y, std::vector<CPieSlice> slices)
    {
        CTextElement& anchor = *m_anchors.emplace_back(std::make_unique<CTextElement>(PackedScreen()));
        anchor.SetPosition({x, y});
        anchor.Show();
        anchor.AttachTo(&m_graphics->GetDefaultTree());
        auto* chart = dynamic_cast<CPieChart*>(m_graphics->CreateObject("GFX_pie", &anchor, false, ""));
        EXPECT_NE(chart, nullptr);
        chart->SetSlices(std::move(slices));
        chart->Show();
        return *chart;
    }

    uint32_t PackedScreen() const
    {
        const auto [width, height] = m_graphics->GetResolution();
        return static_cast<uint32_t>(width) | static_cast<uint32_t>(height) << 16;
    }

    void TearDown() override
    {
        m_anchors.clear();
        SampleGraphicsTest::TearDown();
    }

    std::vector<std::unique_ptr<CTextElement>> m_anchors;
};

const CColor RED(1.0f, 0.0f, 0.0f, 1.0f);
const CColor GREEN(0.0f, 1.0f, 0.0f, 1.0f);
const CColor BLUE(0.0f, 0.0f, 1.0f, 1.0f);
const CColor YELLOW(1.0f, 1.0f, 0.0f, 1.0f);

TEST_F(PieChartTest, TheTypeSizesBothRadii)
{
    auto& type = dynamic_cast<CPieChartType&>(*m_graphics->FindSpriteType("GFX_pie"));
    EXPECT_EQ(type.GetRadius(), 40);
    std::unique_ptr<CGraphicalObject> chart = type.CreateObject(PackedScreen());
    EXPECT_EQ(chart->GetSize(), (SObjectSize{40, 40}));
    EXPECT_EQ(chart->GetType(), &type);
    chart->SetSize(30u | 20u << 16);
    EXPECT_EQ(chart->GetSize(), (SObjectSize{30, 20}));
}

TEST_F(PieChartTest, SlicesFollowTheirPercentages)
{
    // Two halves split along the x axis, the first above it.
    CPieChart& halves = Pie(60, 60, {{50, RED}, {50, BLUE}});
    // A slice of 0 percent is passed over.
    Pie(160, 60, {{30, RED}, {0, YELLOW}, {45, GREEN}, {25, BLUE}});
    // A short sum closes with one triangle in the last colour.
    CPieChart& shortSum = Pie(260, 60, {{40, GREEN}, {30, RED}});
    shortSum.SetSize(40u | 25u << 16);
    // Nothing without slices.
    Pie(360, 60, {});
    const std::vector<uint32_t> pixels = Frame();
    EXPECT_TRUE(ColourNear(At(pixels, 60, 40), 0xFFFF0000, 2));
    EXPECT_TRUE(ColourNear(At(pixels, 60, 80), 0xFF0000FF, 2));
    EXPECT_TRUE(ColourNear(At(pixels, 360, 60), BACKGROUND, 2));
    ExpectScreenshot(pixels, WIDTH, {0, 0, 400, 120}, "pie_charts", 6, 40);

    // The hit test is a circle of the x radius around the centre; a point at
    // the radius is outside.
    EXPECT_EQ(halves.HitTest(60, 60, CMatrix4{}, CVector3{}, nullptr, false), 1.0f);
    EXPECT_EQ(halves.HitTest(60 + 39, 60, CMatrix4{}, CVector3{}, nullptr, false), 1.0f);
    EXPECT_EQ(halves.HitTest(60 + 40, 60, CMatrix4{}, CVector3{}, nullptr, false), 0.0f);
    EXPECT_EQ(halves.HitTest(60, 60 - 40, CMatrix4{}, CVector3{}, nullptr, false), 0.0f);
    EXPECT_EQ(shortSum.HitTest(260, 60 + 30, CMatrix4{}, CVector3{}, nullptr, false), 1.0f);
}

TEST_F(PieChartTest, TheManagerMakesChartsAndLinesByCode)
{
    const int32_t before = m_graphics->GetCreatedObjectCount();
    CGraphicalObject* chart = m_graphics->CreateChartObject(nullptr);
    CGraphicalObject* line = m_graphics->CreateLineObject(&m_graphics->GetGuiTree());
    ASSERT_NE(dynamic_cast<CPieChart*>(chart), nullptr);
    EXPECT_EQ(chart->GetType(), nullptr);
    EXPECT_EQ(chart->GetParent(), &m_graphics->GetDefaultTree());
    EXPECT_EQ(line->GetParent(), &m_graphics->GetGuiTree());
    EXPECT_EQ(m_graphics->GetCreatedObjectCount(), before + 2);
    m_graphics->ReleaseObject(chart, false);
    m_graphics->ReleaseObject(line, false);
    EXPECT_EQ(m_graphics->GetCreatedObjectCount(), before);
}

} // namespace
