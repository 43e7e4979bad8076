// The other screen types of the definition files: the tile sprite, the
// cornered tile sprite, the resizeable sprite, the scrolling sprite and the
// progress bar, their geometry and their pictures.

#include "engine/graphics/corneredtilesprite.h"
#include "engine/graphics/device/effect.h"
#include "engine/graphics/effectquad.h"
#include "engine/graphics/resizeablesprite.h"

#include "engine/graphics/tests/samplegraphics.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class ScreenTypesTest : public SampleGraphicsTest
{
protected:
    template <class T>
    T& Type(const std::string& name)
    {
        return dynamic_cast<T&>(*m_graphics->FindSpriteType(name));
    }
};

// The distinct x (or y) values of the vertices' positions, turned back into
// the frame's pixels (x - 0.5, -y - 0.5).
std::set<float> Edges(const std::vector<SSpriteVertex>& vertices, bool x)
{
    std::set<float> edges;
    for (const SSpriteVertex& vertex : vertices)
        edges.insert(x ? vertex.x + 0.5f : -(vertex.y + 0.5f));
    return edges;
}

TEST_F(ScreenTypesTest, CorneredFrameOf300By200BuildsThirtySixRectangles)
{
    CCorneredTileSpriteType& type = Type<CCorneredTileSpriteType>("GFX_frame");
    type.SetSize(300, 200);
    type.BuildGeometry(1);
    const std::vector<SSpriteVertex>& vertices = type.GetVertices();
    EXPECT_EQ(vertices.size(), 216u);
    // Columns of 80 at 8, 88, 168 and a last one 248..292; rows of 52 at 6,
    // 58, 110 and a last one 162..194; the top row starts a pixel above.
    EXPECT_EQ(Edges(vertices, true), (std::set<float>{0, 8, 88, 168, 248, 292, 300}));
    EXPECT_EQ(Edges(vertices, false), (std::set<float>{-1, 6, 58, 110, 162, 194, 200}));
    // The first rectangle is the top-left corner: texture (0, 0) to (8, 7)
    // of the 128 x 64 padded texture.
    EXPECT_FLOAT_EQ(vertices[1].u, 0.0f);
    EXPECT_FLOAT_EQ(vertices[1].v, 0.0f);
    EXPECT_FLOAT_EQ(vertices[2].u, 8.0f / 128.0f);
    EXPECT_FLOAT_EQ(vertices[0].v, 7.0f / 64.0f);

    // A width of whole tiles has no last column.
    type.SetSize(16 + 160, 200);
    type.BuildGeometry(1);
    EXPECT_EQ(Edges(type.GetVertices(), true), (std::set<float>{0, 8, 88, 168, 176}));
}

TEST_F(ScreenTypesTest, CorneredFrameDrawsItsNineParts)
{
    CGraphicalObject* frame = Place("GFX_frame", 20, 20);
    frame->SetFrame(0);
    CGraphicalObject* small = Place("GFX_frame", 340, 20);
    small->SetSize(100u | (60u << 16));
    small->SetColor(CColor(1.0f, 0.5f, 0.5f, 1.0f), true);
    const std::vector<uint32_t> pixels = Frame();
    EXPECT_TRUE(ColourNear(At(pixels, 22, 22), 0xFFFFFF00, 2));              // corner
    EXPECT_TRUE(ColourNear(At(pixels, 100, 22), 0xFF00C800, 2));             // top edge
    EXPECT_TRUE(ColourNear(At(pixels, 100, 100), 0xFF000060, 2));            // centre
    EXPECT_TRUE(ColourNear(At(pixels, 20 + 301, 100), BACKGROUND, 2));       // beside it
    EXPECT_EQ(frame->HitTest(320, 220, CMatrix4{}, CVector3{}, nullptr, false), 0.0f); // the last size drawn
    EXPECT_EQ(frame->HitTest(120, 80, CMatrix4{}, CVector3{}, nullptr, false), 1.0f);
    // Drawn from its top-left corner, which is its place on the screen
    // whatever its size.
    EXPECT_EQ(frame->GetScreenPosition(), (CVector2{20.0f, 20.0f}));
    EXPECT_EQ(small->GetScreenPosition(), (CVector2{340.0f, 20.0f}));
    ExpectScreenshot(pixels, WIDTH, {0, 0, 460, 240}, "cornered_frames");
}

TEST_F(ScreenTypesTest, TilesAndResizeableCellsFillTheirRectangles)
{
    // A tile sprite's position counts the texture's height, not the tile's.
    Place("GFX_tiles", 10, 40);
    CGraphicalObject* cells = Place("GFX_resizeable", 150, 10);
    cells->SetFrame(1);
    CGraphicalObject* animated = Place("GFX_resizeable", 300, 10);
    animated->SetValue(0.75f); // frame 0: the value picks the second frame
    const std::vector<uint32_t> pixels = Frame();
    ExpectScreenshot(pixels, WIDTH, {0, 0, 420, 100}, "tiles_and_cells");
}

TEST_F(ScreenTypesTest, ResizeableCellsOverlapAndEndInAShortRow)
{
    CResizeableSpriteType& type = Type<CResizeableSpriteType>("GFX_resizeable");
    EXPECT_EQ(type.ChooseFrame(0.75f, 0), 1u);
    EXPECT_EQ(type.ChooseFrame(0.0f, 5), 0u);
    EXPECT_EQ(type.ChooseFrame(0.0f, 2), 1u);
    // 32 x 16 cells over 100 x 40: columns at 0, 32, 64, each 33 wide, of
    // two full rows 17 high (at 0 and -16) and a last row from a pixel above
    // the full rows' end down by the 8 pixels left plus 2; the 4-pixel strip
    // on the right gets one cell at the top.
    type.SetSize(100, 40);
    const std::vector<SSpriteVertex> vertices = type.BuildCells(0);
    EXPECT_EQ(vertices.size(), 6u * (3 * 3 + 1));
    EXPECT_EQ(Edges(vertices, true), (std::set<float>{0.5f, 32.5f, 33.5f, 64.5f, 65.5f, 96.5f, 97.5f, 100.5f}));
    EXPECT_FLOAT_EQ(vertices[1].y, 17.0f);
    EXPECT_FLOAT_EQ(vertices[6].y, -16.0f);
    EXPECT_FLOAT_EQ(vertices[12 + 1].y, -15.0f);
    EXPECT_FLOAT_EQ(vertices[12].y, -25.0f);
    EXPECT_FLOAT_EQ(vertices[12].v, 9.0f / 16.0f);
    // Without a texture nothing is built, whatever the size.
    type.Unload(*m_graphics);
    EXPECT_TRUE(CResizeableSpriteType(*m_graphics).BuildCells(0).empty());
}

TEST_F(ScreenTypesTest, ScrollingSpriteStepsThroughItsPositions)
{
    CScrollingSpriteType& type = Type<CScrollingSpriteType>("GFX_scroller");
    CGraphicalObject* scroller = Place("GFX_scroller", 10, 10);
    scroller->SetFrame(6);
    EXPECT_EQ(scroller->GetFrame(), 2);
    EXPECT_EQ(scroller->GetSize(), (SObjectSize{128, 16}));
    CGraphicalObject* second = Place("GFX_scroller", 10, 40);
    second->SetFrame(3);
    CGraphicalObject* turned = Place("GFX_scroller", 200, 70);
    turned->SetRotationZ(0.5f);
    const std::vector<uint32_t> pixels = Frame();
    float state = 0.0f;
    type.GetOwnEffect()->GetValue("CurrentState", &state, sizeof(state));
    EXPECT_FLOAT_EQ(state, -0.25f); // the last drawn: position 0
    ExpectScreenshot(pixels, WIDTH, {0, 0, 340, 100}, "scrolling_sprites");

    EXPECT_EQ(scroller->HitTest(20, 15, CMatrix4{}, CVector3{}, nullptr, false), 1.0f);
    EXPECT_EQ(scroller->HitTest(10, 15, CMatrix4{}, CVector3{}, nullptr, false), 0.0f);
    type.SetAlwaysTransparent(true);
    EXPECT_EQ(scroller->HitTest(20, 15, CMatrix4{}, CVector3{}, nullptr, false), 0.0f);
    // The texture runs along y when not horizontal.
    EXPECT_FLOAT_EQ(type.GetVertices()[1].v, 1.0f);
}

TEST_F(ScreenTypesTest, ProgressBarsFillWithTheirColours)
{
    CProgressBarType& type = Type<CProgressBarType>("GFX_progress");
    EXPECT_FLOAT_EQ(type.GetUMax(), 100.0f / 128.0f);
    EXPECT_FLOAT_EQ(type.GetVMax(), 20.0f / 32.0f);
    const uint16_t values[] = {0, 30, 100};
    for (int32_t i = 0; i < 3; ++i) {
        auto* bar = dynamic_cast<CProgressBar*>(Place("GFX_progress", 10, 10 + 24 * i));
        ASSERT_NE(bar, nullptr);
        bar->SetProgress(values[i]);
        auto* plain = dynamic_cast<CProgressBar*>(Place("GFX_plain_progress", 160, 10 + 24 * i));
        plain->SetTag(static_cast<int16_t>(values[i] + 250));
    }
    auto* turned = dynamic_cast<CProgressBar*>(Place("GFX_progress", 320, 40));
    turned->SetProgress(60);
    turned->SetRotationZ(-0.3f);
    EXPECT_EQ(turned->GetProgress(), 60);
    const std::vector<uint32_t> pixels = Frame();
    ExpectScreenshot(pixels, WIDTH, {0, 0, 480, 100}, "progress_bars");
}

} // namespace
