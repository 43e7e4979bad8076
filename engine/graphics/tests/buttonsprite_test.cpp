// Sprite types and their button sprites: frames chosen by state and state
// index, techniques by state, crops, quarter turns and scale, hit and
// transparency tests, texture references, drawn through the 2D passes and
// compared with stored pictures.

#include "engine/graphics/buttonsprite.h"
#include "engine/graphics/spritetype.h"

#include "engine/graphics/tests/samplegraphics.h"

#include <gtest/gtest.h>

namespace {

class ButtonSpriteTest : public SampleGraphicsTest
{
protected:
    CSpriteType& ButtonType() { return dynamic_cast<CSpriteType&>(*m_graphics->FindSpriteType("GFX_button")); }
};

TEST_F(ButtonSpriteTest, FourStatesDrawTheirFramesWithTheirTechniques)
{
    // Up, over, down, disabled, from left to right.
    const int16_t states[] = {1, 3, 2, 4};
    for (int32_t i = 0; i < 4; ++i)
        Place("GFX_button", 8 + 40 * i, 8)->SetFrame(states[i]);
    const std::vector<uint32_t> pixels = Frame();
    // Frame k of the state: up red, down green (darkened), over blue
    // (lightened), disabled grey.
    EXPECT_TRUE(ColourNear(At(pixels, 8 + 20, 8 + 12), 0xFFFF0000, 2));
    EXPECT_TRUE(ColourNear(At(pixels, 48 + 20, 8 + 12), 0xFF0000FF, 2));
    EXPECT_TRUE(ColourNear(At(pixels, 88 + 20, 8 + 12), 0xFF009600, 2));
    ExpectScreenshot(pixels, WIDTH, {0, 0, 176, 32}, "button_states");
}

TEST_F(ButtonSpriteTest, StateIndexOverridesTheStateFrame)
{
    CGraphicalObject* sprite = Place("GFX_button", 8, 8);
    sprite->SetFrame(2);
    Frame();
    EXPECT_EQ(ButtonType().GetFrame(), 1);
    EXPECT_FLOAT_EQ(ButtonType().GetFrameWidthU(), 0.25f);
    sprite->SetTag(3);
    Frame();
    EXPECT_EQ(ButtonType().GetFrame(), 2);
    sprite->SetTag(0);
    Frame();
    EXPECT_EQ(ButtonType().GetFrame(), 0);
}

TEST_F(ButtonSpriteTest, StatesChooseTechniquesAndWrapOverTheFrames)
{
    CGraphicalObject* sprite = Place("GFX_button", 8, 8);
    const std::pair<int16_t, const char*> cases[] = {{0, "up"}, {1, "up"}, {2, "down"}, {3, "over"}, {4, "disable"},
                                                     {5, "up"}};
    for (const auto& [state, technique] : cases) {
        sprite->SetFrame(state);
        sprite->Refresh();
        EXPECT_EQ(sprite->GetSecondaryResourceName(), technique) << state;
    }
    // State 0 is frame (0 - 1) mod 4 = 3 in unsigned arithmetic.
    sprite->SetFrame(0);
    Frame();
    EXPECT_EQ(ButtonType().GetFrame(), 3);
}

TEST_F(ButtonSpriteTest, QuarterTurnsAndScaleRebuildTheSharedQuad)
{
    for (int32_t turn = 0; turn < 4; ++turn) {
        CGraphicalObject* sprite = Place("GFX_button", 8 + 40 * turn, 8);
        sprite->SetRotationZ(static_cast<float>(turn));
        sprite->SetFrame(1);
    }
    CGraphicalObject* scaled = Place("GFX_button", 168, 8);
    scaled->SetScale(2.0f);
    scaled->SetPosition({168, 8});
    scaled->SetFrame(1);
    // Every draw rebuilds the quad for its own turn and scale.
    const std::vector<uint32_t> pixels = Frame();
    EXPECT_EQ(scaled->GetSize(), (SObjectSize{64, 32}));
    EXPECT_FLOAT_EQ(ButtonType().GetQuadScale(), 2.0f);
    ExpectScreenshot(pixels, WIDTH, {0, 0, 240, 48}, "button_turns_scale");
}

TEST_F(ButtonSpriteTest, CropsAreSharedStateOfTheType)
{
    CGraphicalObject* cropped = Place("GFX_button", 8, 8);
    cropped->SetFrame(1);
    cropped->SetCornerSize(8, 0);  // right, bottom
    cropped->SetCornerSize2(0, 4); // left, top
    CGraphicalObject* plain = Place("GFX_button", 48, 8);
    plain->SetFrame(1);
    plain->SetRotationZ(2.0f);
    // The crops reach the type at once and stay for every object of it: a
    // cropped 24 x 12 quad for both, the second turned.
    const std::vector<uint32_t> pixels = Frame();
    EXPECT_TRUE(ColourNear(At(pixels, 8 + 20, 8 + 10), 0xFFFF0000, 2));
    EXPECT_TRUE(ColourNear(At(pixels, 8 + 28, 8 + 10), BACKGROUND, 2));
    EXPECT_TRUE(ColourNear(At(pixels, 8 + 10, 8 + 2), BACKGROUND, 2));
    ExpectScreenshot(pixels, WIDTH, {0, 0, 88, 32}, "button_crops");

    // Rebuild hands an object's own crops to the type again: the next
    // frame's quads are whole.
    plain->Rebuild();
    Frame();
    EXPECT_EQ(ButtonType().GetVertices()[3].x, 31.5f);
    EXPECT_EQ(ButtonType().GetVertices()[3].y, 15.5f);
}

TEST_F(ButtonSpriteTest, HitsOnlyTheOpaquePixelsOfTheFrame)
{
    CGraphicalObject* sprite = Place("GFX_button", 100, 50);
    sprite->SetFrame(1);
    Frame();
    const auto hit = [&](float x, float y) { return sprite->HitTest(x, y, CMatrix4{}, CVector3{}, nullptr, false); };
    EXPECT_EQ(hit(100, 50), 1.0f);
    EXPECT_EQ(hit(130, 65), 1.0f);
    EXPECT_EQ(hit(131, 50), 0.0f); // the transparent last column
    EXPECT_EQ(hit(132, 50), 0.0f); // beside the frame
    EXPECT_EQ(hit(100, 66), 0.0f);
    EXPECT_EQ(hit(99, 50), 0.0f);

    // A faded colour (a battle line's counter) is still hit, and so are the
    // other objects of its type.
    CGraphicalObject* other = Place("GFX_button", 200, 50);
    Frame();
    sprite->SetColor(CColor(1.0f, 1.0f, 1.0f, 0.2f), false);
    EXPECT_EQ(hit(110, 55), 1.0f);
    EXPECT_EQ(other->HitTest(210, 55, CMatrix4{}, CVector3{}, nullptr, false), 1.0f);

    // The file's check wins over code; an always-transparent type is never
    // hit.
    sprite->SetIntProperty(0);
    EXPECT_EQ(hit(131, 50), 0.0f);
    ASSERT_NE(dynamic_cast<CButtonSprite*>(sprite), nullptr);
    dynamic_cast<CButtonSprite*>(sprite)->SetAlwaysTransparent(true);
    EXPECT_EQ(hit(110, 55), 0.0f);
}

TEST_F(ButtonSpriteTest, ShownObjectsHoldTheTexture)
{
    CSpriteType& type = ButtonType();
    CGraphicalObject* first = Place("GFX_button", 0, 0);
    CGraphicalObject* second = Place("GFX_button", 0, 0);
    EXPECT_EQ(type.GetRefCount(), 2);
    EXPECT_EQ(type.GetTextureSize(), (std::pair<int32_t, int32_t>{128, 16}));
    EXPECT_EQ(first->GetSize(), (SObjectSize{32, 16}));
    first->Hide();
    first->Hide();
    EXPECT_EQ(type.GetRefCount(), 1);
    second->Hide();
    EXPECT_EQ(type.GetRefCount(), 0);
    EXPECT_EQ(type.GetTextureIndex(), -1);
    EXPECT_EQ(type.GetTextureSize(), (std::pair<int32_t, int32_t>{0, 0}));
    EXPECT_EQ(first->GetResourceName(), "click");
}

} // namespace
