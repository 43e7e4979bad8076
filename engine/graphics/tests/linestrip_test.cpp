// Sprites' size and pixel-accurate hits, and the line strip: its bound on
// points and the pixels it draws.

#include "engine/graphics/linestrip.h"
#include "engine/graphics/sprite.h"

#include "engine/graphics/tests/graphicsfixture.h"

#include <gtest/gtest.h>

namespace {

// Width sits in the low 16 bits and height in the high 16 bits, which gives 0x03000400.
constexpr uint32_t SCREEN_1024_768 = 1024u | (768u << 16);

// A 10 x 8 frame whose left column is transparent.
class CFakeTexture final : public CSpriteTexture
{
public:
    SObjectSize GetFrameSize() const override { return {10, 8}; }
    bool Contains(const CPoint& point, const CPoint& position, float scale) const override
    {
        // The left and top edges count as inside, the right and bottom ones do not. At x = 100 the
        // frame covers 100 to 109 at scale 1, and 100 to 119 at scale 2.
        return point.x >= position.x && point.y >= position.y &&
               point.x < position.x + static_cast<int32_t>(10 * scale) &&
               point.y < position.y + static_cast<int32_t>(8 * scale);
    }
    // The pixel counts from the frame's own corner, not the screen's: with the sprite at x = 100,
    // screen column 100 is pixel column 0.
    bool IsTransparentPixel(const CPoint& pixel, int16_t) const override { return pixel.x == 0; }
};

// Supplies the texture that CSprite asks for through GetTexture. The pointer is not owned, so the
// texture must outlive the sprite; null stands for a sprite without one.
class CTestSprite final : public CSprite
{
public:
    explicit CTestSprite(const CSpriteTexture* texture) : CSprite(SCREEN_1024_768), m_texture(texture) {}
    const CSpriteTexture* GetTexture() const override { return m_texture; }

private:
    const CSpriteTexture* m_texture;
};

// Hit test with default matrix and vector, so only the screen point and the sprite's own state
// matter. The tests expect 1 for a hit and 0 for a miss.
float Hit(CSprite& sprite, float x, float y)
{
    return sprite.HitTest(x, y, CMatrix4{}, CVector3{}, nullptr, false);
}

TEST(CSprite, HitsOnlyOpaquePixelsOfItsFrame)
{
    const CFakeTexture texture;
    CTestSprite sprite(&texture);
    EXPECT_EQ(sprite.GetSize(), (SObjectSize{10, 8}));
    sprite.SetScreenPosition({100, 50});
    EXPECT_EQ(sprite.GetScreenPosition(), (CVector2{100, 50}));
    EXPECT_EQ(Hit(sprite, 105, 52), 1.0f);
    EXPECT_EQ(Hit(sprite, 100, 52), 0.0f); // transparent column
    EXPECT_EQ(Hit(sprite, 111, 52), 0.0f); // outside
    // The same point now hits: the frame ended before x = 110 at scale 1 and ends before x = 120
    // at scale 2.
    sprite.SetScale(2.0f);
    EXPECT_EQ(Hit(sprite, 111, 52), 1.0f);

    // Without a texture the size is zero and no point hits, not even the sprite's corner.
    CTestSprite bare(nullptr);
    EXPECT_EQ(bare.GetSize(), (SObjectSize{}));
    EXPECT_EQ(Hit(bare, 0, 0), 0.0f);
}

class LineStripTest : public GraphicsTest
{
protected:
    // Clears the target, draws the line and returns the back buffer's pixels. The clear keeps an
    // earlier drawing out of the result, so each call shows one drawing only.
    std::vector<uint32_t> DrawAndRead(CLineStrip& line)
    {
        CDevice& device = m_graphics->GetDevice();
        m_graphics->Clear();
        line.Draw(*m_graphics, device, CMatrix4{}, 0.0f, 0, nullptr);
        std::shared_ptr<CSurface> backBuffer;
        device.GetBackBuffer(backBuffer);
        std::vector<uint32_t> pixels;
        // EXPECT is used because gtest's ASSERT macros return without a value and do not compile
        // in a function that returns one.
        EXPECT_EQ(device.GetRenderTargetData(*backBuffer, pixels), D3D_OK);
        return pixels;
    }

    uint32_t At(const std::vector<uint32_t>& pixels, int x, int y) const
    {
        // Pixels lie row by row, each row MIN_WIDTH long, so (30, 10) is at 10 * MIN_WIDTH + 30.
        return pixels[static_cast<size_t>(y) * CGraphicsSettings::MIN_WIDTH + static_cast<size_t>(x)];
    }
};

TEST_F(LineStripTest, PointsBeyondTheCapacityAreIgnored)
{
    Create();
    CLineStrip line(SCREEN_1024_768, m_graphics.get());
    // Goes 20 points past the limit; the count must stop at MAX_POINTS.
    for (uint32_t i = 0; i < CLineStrip::MAX_POINTS + 20; ++i)
        line.AddPoint(static_cast<int32_t>(i), 0);
    EXPECT_EQ(line.GetPointCount(), CLineStrip::MAX_POINTS);
    line.ClearPoints();
    EXPECT_EQ(line.GetPointCount(), 0u);
}

TEST_F(LineStripTest, DrawsAWideConnectedLineInItsColourAndPutsTheStatesBack)
{
    Create();
    CDevice& device = m_graphics->GetDevice();
    CLineStrip line(SCREEN_1024_768, m_graphics.get());
    line.SetColor(CColor(1.0f, 0.0f, 0.0f, 1.0f));
    line.SetLineWidth(5.0f);

    // Without points (and with one) nothing is drawn.
    line.AddPoint(10, 10);
    std::vector<uint32_t> pixels = DrawAndRead(line);
    // Opaque black is the cleared background. One point makes no segment, so even its own pixel
    // stays black.
    EXPECT_EQ(At(pixels, 10, 10), 0xFF000000u);

    // Across, then down.
    line.AddPoint(60, 10);
    line.AddPoint(60, 40);
    // Remembered before drawing, to compare once the line has put its states back.
    const uint32_t zenable = device.GetRenderState(D3DRS_ZENABLE);
    std::shared_ptr<CVertexDeclaration> declaration;
    // Binds a declaration of the test's own, so the check after drawing fails if the line leaves
    // its own or none in place.
    const SVertexElement elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END};
    ASSERT_EQ(device.CreateVertexDeclaration(elements, declaration), D3D_OK);
    device.SetVertexDeclaration(declaration);
    pixels = DrawAndRead(line);
    // A width of 5 reaches 2.5 to each side. Around y = 10 that is 7.5 to 12.5, so row 12 is red
    // and row 14 black; around x = 60 column 58 is red and column 64 black.
    EXPECT_EQ(At(pixels, 30, 10), 0xFFFF0000u);
    EXPECT_EQ(At(pixels, 30, 12), 0xFFFF0000u); // within half the width
    EXPECT_EQ(At(pixels, 30, 14), 0xFF000000u);
    EXPECT_EQ(At(pixels, 60, 25), 0xFFFF0000u);
    EXPECT_EQ(At(pixels, 58, 25), 0xFFFF0000u);
    EXPECT_EQ(At(pixels, 64, 25), 0xFF000000u);
    EXPECT_EQ(At(pixels, 30, 30), 0xFF000000u); // no fill between the segments
    EXPECT_EQ(device.GetRenderState(D3DRS_ZENABLE), zenable);
    EXPECT_EQ(device.GetVertexDeclaration(), declaration);
    // Compared with a constant and not with a remembered value: MODULATE is Direct3D's default
    // colour operation for stage 0.
    EXPECT_EQ(device.GetTextureStageState(0, D3DTSS_COLOROP), static_cast<uint32_t>(D3DTOP_MODULATE));
}

} // namespace
