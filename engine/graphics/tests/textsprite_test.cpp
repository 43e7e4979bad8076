// Text sprites: their pictures over a background and without one, when their
// texts are rendered (shown, hidden, reset), their size, hit test and quad,
// and the text sprite types made on demand.

#include "engine/graphics/device/device.h"
#include "engine/graphics/device/poweroftwo.h"
#include "engine/graphics/objecttypetable.h"
#include "engine/graphics/textsprite.h"
#include "engine/graphics/textspritetype.h"

#include "engine/graphics/tests/samplegraphics.h"

#include <gtest/gtest.h>

namespace {

class TextSpriteTest : public SampleGraphicsTest
{
protected:
    CTextSprite* MakeText(const std::string& type, const std::string& text, int32_t width, int32_t height,
                          int32_t alignment, bool fixedSize)
    {
        CGraphicalObject* object =
            m_graphics->CreateTextObject(type, text, "sans_14", "", width, height, 8, 6, nullptr, alignment, fixedSize);
        auto* sprite = dynamic_cast<CTextSprite*>(object);
        EXPECT_NE(sprite, nullptr);
        return sprite;
    }
};

TEST_F(TextSpriteTest, PicturesOverTheFrameAndWithoutBackground)
{
    CTextSprite* sized = MakeText("GFX_text_frame", "Sized to its text", 0, 0, 0, false);
    CTextSprite* centred = MakeText("GFX_text_frame", "Centred in a\nfixed box", 220, 70, 2, true);
    CTextSprite* plain = MakeText("GFX_plain_text", "No background, \xA7Gover\xA7W state", 0, 0, 0, false);
    ASSERT_NE(sized, nullptr);
    ASSERT_NE(centred, nullptr);
    ASSERT_NE(plain, nullptr);
    for (auto [sprite, y] : {std::pair{sized, 20}, std::pair{centred, 80}, std::pair{plain, 170}}) {
        sprite->SetPosition({20, y});
        sprite->Show();
        EXPECT_NE(sprite->GetTextTexture(), nullptr);
    }
    plain->SetFrame(3);
    const std::vector<uint32_t> frame = Frame();
    ExpectScreenshot(frame, WIDTH, {16, 16, 240, 180}, "text_sprites", 8, 30);
}

TEST_F(TextSpriteTest, TextsAreRenderedWhenShownAndAgainAfterAReset)
{
    CTextSprite* sprite = MakeText("GFX_text_frame", "Hidden", 0, 0, 0, false);
    ASSERT_NE(sprite, nullptr);
    // Set while hidden: nothing rendered until it is shown.
    EXPECT_EQ(sprite->GetTextTexture(), nullptr);
    EXPECT_TRUE(sprite->NeedsRender());
    sprite->Show();
    ASSERT_NE(sprite->GetTextTexture(), nullptr);
    const std::array<int32_t, 2> size = sprite->GetTextureSize();
    EXPECT_EQ(sprite->GetSize(), (SObjectSize{static_cast<int16_t>(size[0]), static_cast<int16_t>(size[1])}));
    EXPECT_EQ(sprite->GetTexturePowerOfTwoSize()[0], static_cast<int32_t>(NextPowerOfTwo(size[0])));

    // Hiding gives the texture back; showing again renders the same text.
    sprite->Hide();
    EXPECT_EQ(sprite->GetTextTexture(), nullptr);
    sprite->Show();
    ASSERT_NE(sprite->GetTextTexture(), nullptr);
    EXPECT_EQ(sprite->GetTextureSize(), size);

    // A text set while shown is rendered at once.
    sprite->SetTextAndFont("A longer text now", "sans_14", "", 0, 0, 8, 6, 0, false);
    EXPECT_GT(sprite->GetTextureSize()[0], size[0]);

    // A device reset takes the texture and renders the text again.
    const std::array<int32_t, 2> longer = sprite->GetTextureSize();
    m_graphics->Reset(WIDTH, CGraphicsSettings::MIN_HEIGHT, 60, false);
    EXPECT_TRUE(m_graphics->WasReset());
    ASSERT_NE(sprite->GetTextTexture(), nullptr);
    EXPECT_EQ(sprite->GetTextureSize(), longer);

    // A font that does not exist leaves the texture as it was.
    const std::shared_ptr<CTexture> kept = sprite->GetTextTexture();
    sprite->SetTextAndFont("Other", "no_such_font", "", 0, 0, 8, 6, 0, false);
    EXPECT_EQ(sprite->GetTextTexture(), kept);
}

TEST_F(TextSpriteTest, HitTestFollowsTheTurnedBox)
{
    CTextSprite* sprite = MakeText("GFX_plain_text", "Hit", 60, 20, 0, true);
    ASSERT_NE(sprite, nullptr);
    sprite->SetPosition({100, 50});
    sprite->Show();
    m_graphics->DrawDefaultTree(true); // places it
    const auto [width, height] = sprite->GetTextureSize();
    ASSERT_GT(width, 10);
    ASSERT_GT(height, 10);
    EXPECT_EQ(sprite->HitTest(105.0f, 55.0f, {}, {}, nullptr, false), 1.0f);
    EXPECT_EQ(sprite->HitTest(95.0f, 55.0f, {}, {}, nullptr, false), 0.0f);
    EXPECT_EQ(sprite->HitTest(105.0f, 50.0f + static_cast<float>(height) + 1.0f, {}, {}, nullptr, false), 0.0f);
    EXPECT_EQ(sprite->HitTest(100.0f + static_cast<float>(width) + 1.0f, 55.0f, {}, {}, nullptr, false), 0.0f);

    // Half a turn: the box lies to the left of and below the corner.
    sprite->SetRotationZ(3.14159265f);
    EXPECT_EQ(sprite->HitTest(105.0f, 55.0f, {}, {}, nullptr, false), 0.0f);
    EXPECT_EQ(sprite->HitTest(95.0f, 50.0f + static_cast<float>(height) + 5.0f, {}, {}, nullptr, false), 1.0f);
}

TEST_F(TextSpriteTest, CropsAndTechniqueOfTheState)
{
    CTextSprite* sprite = MakeText("GFX_plain_text", "Crop me", 0, 0, 0, false);
    ASSERT_NE(sprite, nullptr);
    sprite->Show();
    const auto [width, height] = sprite->GetTextureSize();
    const auto [pw, ph] = sprite->GetTexturePowerOfTwoSize();
    sprite->SetCornerSize(4, 2);
    sprite->SetCornerSize2(3, 1);
    const std::array<SSpriteVertex, 4>& quad = sprite->GetVertices();
    // A pixel for each texel left after the crops, the edges half a pixel
    // off the pixel centres.
    EXPECT_EQ(quad[0].x, 3.0f - 0.5f);
    EXPECT_EQ(quad[0].y, 2.0f - 0.5f);
    EXPECT_EQ(quad[3].x, static_cast<float>(width - 4) - 0.5f);
    EXPECT_EQ(quad[3].y, static_cast<float>(height - 1) - 0.5f);
    EXPECT_FLOAT_EQ(quad[0].u, 3.0f / static_cast<float>(pw));
    EXPECT_FLOAT_EQ(quad[1].v, 1.0f / static_cast<float>(ph));
    EXPECT_FLOAT_EQ(quad[0].v, static_cast<float>(height - 2) / static_cast<float>(ph));

    for (auto [state, technique] : {std::pair{0, "up"}, std::pair{2, "down"}, std::pair{3, "over"},
                                    std::pair{4, "disable"}, std::pair{5, "up"}}) {
        sprite->SetFrame(static_cast<int16_t>(state));
        sprite->Refresh();
        EXPECT_EQ(sprite->GetSecondaryResourceName(), technique) << state;
    }
    EXPECT_EQ(sprite->GetResourceName(), "");
}

TEST_F(TextSpriteTest, FramesRenderTheTextOncePerQuarterOfTheBackground)
{
    m_graphics->ReadDefinitionFile(std::string(TARN_TEST_FIXTURES) + "/gfx/textsprites.gfx");
    CTextSprite* sprite = dynamic_cast<CTextSprite*>(
        m_graphics->CreateTextObject("GFX_four_frames", "Go", "system_16", "", 0, 0, 2, 2, nullptr, 2, false));
    ASSERT_NE(sprite, nullptr);
    sprite->Show();
    ASSERT_NE(sprite->GetTextTexture(), nullptr);
    // The frame is a quarter of the 96 x 64 background, four frames wide.
    EXPECT_EQ(sprite->GetTextureSize(), (std::array<int32_t, 2>{96, 64}));
    EXPECT_EQ(sprite->GetTexturePowerOfTwoSize(), (std::array<int32_t, 2>{128, 64}));
    EXPECT_EQ(sprite->GetSize(), (SObjectSize{24, 64}));
    EXPECT_FLOAT_EQ(sprite->GetVertices()[3].u, 96.0f / 128.0f / 4.0f);
}

TEST_F(TextSpriteTest, TypesMadeOnDemandOnce)
{
    const int32_t before = m_graphics->GetTypeTable(TABLE_SPRITE_TYPES).GetCount();
    CTextSprite* first = MakeText("GFX_made_here", "one", 0, 0, 0, false);
    CTextSprite* second = MakeText("GFX_made_here", "two", 0, 0, 0, false);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(m_graphics->GetTypeTable(TABLE_SPRITE_TYPES).GetCount(), before + 1);
    EXPECT_EQ(&first->GetTextSpriteType(), &second->GetTextSpriteType());
    EXPECT_FALSE(first->GetTextSpriteType().IsLoaded());
    EXPECT_EQ(m_graphics->GetCreatedObjectCount(), 2);

    // A name of a type of another kind makes no text object.
    EXPECT_EQ(dynamic_cast<CTextSprite*>(m_graphics->CreateTextObject("GFX_button", "x", "sans_14", "", 0, 0, 0, 0,
                                                                      nullptr, 0, false)),
              nullptr);

    // The sample type reads its keys.
    auto* frameType = dynamic_cast<CTextSpriteType*>(m_graphics->FindSpriteType("GFX_text_frame"));
    ASSERT_NE(frameType, nullptr);
    EXPECT_EQ(frameType->GetTextureFile(), "gfx\\interface\\frame.tga");
    EXPECT_EQ(frameType->GetClickSound(), "click");
    EXPECT_EQ(frameType->GetFrameCount(), 1u);
}

TEST_F(TextSpriteTest, TextsWithoutATypeNameRegisterNoTypeUnderAnEmptyName)
{
    const int32_t before = m_graphics->GetTypeTable(TABLE_SPRITE_TYPES).GetCount();
    CTextSprite* first = MakeText("", "one", 0, 0, 0, false);
    CTextSprite* second = MakeText("", "two", 0, 0, 0, false);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // One unnamed type serves both, and no look-up by name finds it: an
    // element without a sprite type must not meet a text sprite type.
    EXPECT_EQ(&first->GetTextSpriteType(), &second->GetTextSpriteType());
    EXPECT_EQ(m_graphics->GetTypeTable(TABLE_SPRITE_TYPES).GetCount(), before);
    EXPECT_EQ(m_graphics->FindSpriteType(""), nullptr);
    EXPECT_EQ(m_graphics->GetCreatedObjectCount(), 2);
}

} // namespace
