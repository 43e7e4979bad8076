// Map texts: the text format record, the two map text types, and the animated
// map text's rise, fading, size and drawing (a stored picture).

#include "engine/graphics/animatedmaptext.h"
#include "engine/graphics/animatedmaptexttype.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/device/matrix4.h"
#include "engine/graphics/graphicalobject.h"
#include "engine/graphics/textformat.h"
#include "engine/graphics/viewport.h"

#include "engine/graphics/tests/samplegraphics.h"
#include "engine/platform/bytebuffer.h"
#include "engine/platform/memoryfile.h"
#include "engine/platform/tests/logcapture.h"
#include "engine/script/scriptreader.h"
#include "engine/script/tokensource.h"

#include <gtest/gtest.h>

namespace {

using platformtest::CLogCapture;

// Wraps the block in a textblock statement, reads it from memory and returns the format. If clean
// is given, it receives the result of ReadFrom.
CTextFormat ReadFormat(const std::string& block, bool* clean = nullptr)
{
    const std::string text = "textblock = { " + block + " }";
    // The memory file is handed this buffer's address, so the buffer is declared before the reader
    // and outlives it.
    CByteBuffer buffer(std::vector<uint8_t>(text.begin(), text.end()));
    CScriptReader reader(
        std::make_unique<CTextTokenSource>(std::make_unique<CMemoryFile>(&buffer, false, FILE_KIND_TEXT)), "test");
    // Moves the reader onto the textblock statement, so that ReadFrom finds the block to read.
    reader.NextStatement();
    CTextFormat format;
    // Starts at 1 because "left" gives 0 and "centre" gives 2, so a word that changes nothing can
    // be told apart.
    format.format = 1;
    const bool read = format.ReadFrom(reader);
    if (clean != nullptr)
        *clean = read;
    return format;
}

// The order of the keys matters. A position read after a size is subtracted from it: 100 - 10 = 90
// and 20 - 5 = 15, which keeps the far corner at (100, 20). A size read last is taken as written,
// which puts the corner at (110, 25).
TEST(TextFormatTest, PositionKeepsTheFarCornerOfAnEarlierSize)
{
    CTextFormat format = ReadFormat("size = { x = 100 y = 20 } position = { x = 10 y = 5 }");
    EXPECT_EQ(format.positionX, 10);
    EXPECT_EQ(format.positionY, 5);
    EXPECT_EQ(format.sizeX, 90);
    EXPECT_EQ(format.sizeY, 15);
    format = ReadFormat("position = { x = 10 y = 5 } size = { x = 100 y = 20 }");
    EXPECT_EQ(format.sizeX, 100);
    EXPECT_EQ(format.sizeY, 20);
}

TEST(TextFormatTest, FormatWordsAndQuietlyIgnoredKeys)
{
    CLogCapture log;
    bool clean = false;
    EXPECT_EQ(ReadFormat("format = centre", &clean).format, 2);
    EXPECT_TRUE(clean);
    EXPECT_EQ(ReadFormat("format = left").format, 0);
    EXPECT_EQ(ReadFormat("format = middle").format, 1); // unchanged
    // The unknown block and the unknown plain value are both skipped without an error, and the
    // known keys around them still count.
    const CTextFormat format =
        ReadFormat("font = \"f\" text = \"Hello\" color = { 255 0 0 } odd = { 1 2 } other = 3", &clean);
    EXPECT_TRUE(clean);
    EXPECT_EQ(format.font, "f");
    EXPECT_EQ(format.text, "Hello");
    // Three colour components are enough; alpha is then full.
    EXPECT_EQ(format.color.ToArgb(), 0xFFFF0000u);
    EXPECT_FALSE(log.Contains(LOG_KESTROWIND_ERROR, "Unexpected"));
}

// Loads maptexts.gfx and looks up the two types that the tests share. The pointers come from the
// graphics manager and are not owned here.
class MapTextTest : public SampleGraphicsTest
{
protected:
    void SetUp() override
    {
        SampleGraphicsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CLogCapture log;
        m_graphics->ReadDefinitionFile(std::string(TARN_TEST_FIXTURES) + "/gfx/maptexts.gfx");
        // The capture ends with SetUp, so its finding is kept in a flag for TypesReadTheirKeys.
        m_textblockError = log.Contains(LOG_KERNEL_DEBUG, "Error reading textblock in file ");
        m_rise = dynamic_cast<CAnimatedMapTextType*>(m_graphics->FindMapObjectType("rise"));
        m_plain = dynamic_cast<CAnimatedMapTextType*>(m_graphics->FindMapObjectType("plain"));
        // The cast gives null both for a missing name and for a type of another class, so these
        // checks catch either.
        ASSERT_NE(m_rise, nullptr);
        ASSERT_NE(m_plain, nullptr);
    }

    bool m_textblockError = false;
    CAnimatedMapTextType* m_rise = nullptr;
    CAnimatedMapTextType* m_plain = nullptr;
};

TEST_F(MapTextTest, TypesReadTheirKeys)
{
    EXPECT_FLOAT_EQ(m_rise->GetSpeed(), 0.02f);
    EXPECT_EQ(m_rise->GetPosition(), (CVector3{1.0f, 2.0f, 3.0f}));
    EXPECT_FLOAT_EQ(m_rise->GetScale(), 2.5f);
    EXPECT_EQ(m_rise->GetTextBlock().text, "+5");
    EXPECT_EQ(m_rise->GetTextBlock().format, 1);
    EXPECT_FLOAT_EQ(m_plain->GetSpeed(), 0.01f);
    EXPECT_FLOAT_EQ(m_plain->GetScale(), 1.0f);
    // The animated type makes no object through CreateObject; the tests construct CAnimatedMapText
    // directly. The "labels" type below does make one.
    EXPECT_EQ(m_rise->CreateObject(), nullptr);

    // A malformed text block is logged and what was read stays.
    EXPECT_TRUE(m_textblockError);
    auto* broken = dynamic_cast<CAnimatedMapTextType*>(m_graphics->FindMapObjectType("broken"));
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->GetTextBlock().text, "kept");

    C3DObjectType* labels = m_graphics->FindMapObjectType("labels");
    ASSERT_NE(labels, nullptr);
    const std::unique_ptr<CGraphicalObject> label = labels->CreateObject();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetType(), labels);
}

TEST_F(MapTextTest, RisesFadesAndGrows)
{
    CTextFormat format;
    int context = 0;
    // The numbers expected below fit rise = value * speed * 10, where 10 is the last number passed
    // and the speed of "plain" is 0.01. A value of 50 gives 50 * 0.01 * 10 = 5, and the full rise
    // of 10 is reached at 100.
    CAnimatedMapText text(*m_graphics, &context, format, *m_plain, 0.0f, 10.0f, false);
    EXPECT_FLOAT_EQ(text.GetValue(), 0.0f);
    EXPECT_EQ(text.GetContext(), &context);

    text.SetValue(50.0f);
    EXPECT_FLOAT_EQ(text.GetRise(), 5.0f);
    EXPECT_FLOAT_EQ(text.GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(text.GetTextSize(), 5.0f);
    // The height is 15 while the rise is 5, so the position is not made of the rise alone.
    EXPECT_TRUE(text.GetTextPosition().IsNear({0.0f, 15.0f, 0.0f}, 1e-4f));
    EXPECT_EQ(text.GetAlignment(), 2);

    // Adds to the present value: 50 + 30 = 80, a rise of 8. The text was still fully opaque at
    // half the rise and has begun to fade here.
    text.AddToValue(30.0f);
    EXPECT_FLOAT_EQ(text.GetRise(), 8.0f);
    EXPECT_NEAR(text.GetAlpha(), 0.8f, 1e-5f);

    text.SetValue(100.0f); // exactly the duration
    EXPECT_FLOAT_EQ(text.GetRise(), 10.0f);
    // The text is done only once the value has passed the duration, not when it equals it.
    EXPECT_FALSE(text.IsDone());
    EXPECT_FLOAT_EQ(text.GetTextSize(), 10.0f);

    // Past the end the rise stays at 10, but the value itself is not limited and reads back as
    // 120.
    text.SetValue(120.0f);
    EXPECT_FLOAT_EQ(text.GetRise(), 10.0f);
    EXPECT_TRUE(text.IsDone());
    EXPECT_FLOAT_EQ(text.GetValue(), 120.0f);

    // Started part-way, the time follows from the value.
    CAnimatedMapText later(*m_graphics, nullptr, format, *m_plain, 5.0f, 10.0f, false);
    // The same sum backwards: 5 / (0.01 * 10) = 50.
    EXPECT_FLOAT_EQ(later.GetValue(), 50.0f);
    // A duration of 0 starts at time 0.
    CAnimatedMapText empty(*m_graphics, nullptr, format, *m_plain, 5.0f, 0.0f, false);
    // The sum backwards would divide by zero here, so the expected start is a plain 0.
    EXPECT_FLOAT_EQ(empty.GetValue(), 0.0f);
}

TEST_F(MapTextTest, FixedTextStaysAtTheTypesPlace)
{
    // When fixed, the text takes its place (1, 2, 3) and size 2.5 straight from the type, whatever
    // the value. The alignment of 1 matches the format of the type's text block, where the rising
    // text above had 2.
    CAnimatedMapText text(*m_graphics, nullptr, m_rise->GetTextBlock(), *m_rise, 0.0f, 10.0f, true);
    text.SetValue(45.0f); // value 9: would fade if not fixed
    EXPECT_FLOAT_EQ(text.GetAlpha(), 1.0f);
    EXPECT_EQ(text.GetTextPosition(), (CVector3{1.0f, 2.0f, 3.0f}));
    EXPECT_FLOAT_EQ(text.GetTextSize(), 2.5f);
    EXPECT_EQ(text.GetAlignment(), 1);
}

TEST_F(MapTextTest, DrawsRisingTextFacingTheCamera)
{
    const auto [width, height] = m_graphics->GetResolution();
    // The camera stands at z = -40 and looks level along z at height 10. The screen size is packed
    // with width in the low and height in the high 16 bits.
    CViewport* viewport = m_graphics->CreateViewport(
        0, static_cast<uint32_t>(width) | static_cast<uint32_t>(height) << 16, {0.0f, 10.0f, -40.0f},
        {0.0f, 10.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, false, 0.785f,
        static_cast<float>(width) / static_cast<float>(height), 1.0f, 200.0f, true);
    ASSERT_NE(viewport, nullptr);
    m_graphics->SetCurrentViewport(viewport);
    CTextFormat format;
    // The hex escape ends at R because R is not a hex digit; a letter from A to F there would be
    // taken into the escape.
    format.text = "+125 \xA7Rgold";
    format.color = CColor(1.0f, 1.0f, 0.5f, 1.0f);
    // Starts at 2 of 4, half the rise, where the text is still opaque. The second starts at 3.5 of
    // 4, or 0.875 of the rise, well into the fade.
    CAnimatedMapText opaque(*m_graphics, nullptr, format, *m_plain, 2.0f, 4.0f, false);
    CAnimatedMapText fading(*m_graphics, nullptr, format, *m_plain, 3.5f, 4.0f, false);

    CDevice& device = m_graphics->GetDevice();
    m_graphics->BeginScene(false);
    device.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, BACKGROUND, 1.0f, 0);
    // The test calls Draw itself, so it first sets the viewport, view and projection on the
    // device.
    device.SetViewport(viewport->GetViewport());
    device.SetTransform(D3DTS_VIEW, viewport->GetCamera().GetViewMatrix());
    device.SetTransform(D3DTS_PROJECTION, viewport->GetCamera().GetProjectionMatrix());
    CMatrix4 left;
    // Row 3 of the matrix holds the translation, as Direct3D lays it out, so this moves the text
    // 16 units to the left.
    left.m[3][0] = -16.0f;
    device.SetTransform(D3DTS_WORLD, left);
    opaque.Draw(*m_graphics, device, left, 0.0f, 0, nullptr);
    CMatrix4 rightSide;
    rightSide.m[3][0] = 1.0f;
    // The world matrix goes both to the device and to Draw, and the two must agree for each text.
    device.SetTransform(D3DTS_WORLD, rightSide);
    fading.Draw(*m_graphics, device, rightSide, 0.0f, 0, nullptr);
    m_graphics->EndScene();
    // Read back after the scene has ended, then compared with the stored picture. A deliberate
    // change to how map texts are drawn needs a new stored picture.
    ExpectScreenshot(ReadBack(), WIDTH, {0, 180, 1024, 360}, "animated_map_text", 8, 60);
}

} // namespace
