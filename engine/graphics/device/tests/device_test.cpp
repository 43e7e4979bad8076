// The device draws a known scene; the back buffer is read back and compared
// at chosen pixels, so that the top-left origin, the rows of render targets,
// the depth mapping, blending, the alpha test and culling are checked by
// what they draw.

#include "glfixture.h"

#include "engine/graphics/device/imagefile.h"
#include "engine/graphics/device/texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t OPAQUE_RED = 0xFFFF0000;
constexpr uint32_t OPAQUE_GREEN = 0xFF00FF00;
constexpr uint32_t OPAQUE_BLUE = 0xFF0000FF;
constexpr uint32_t OPAQUE_WHITE = 0xFFFFFFFF;
constexpr uint32_t OPAQUE_BLACK = 0xFF000000;

constexpr uint32_t FVF_COLOURED_TEXTURED = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct SVertex
{
    float x, y, z;
    uint32_t colour;
    float u, v;
};

// Two triangles covering the pixel rectangle [left, right) x [top, bottom)
// (pixel centres on whole coordinates, so the edges lie half a pixel out).
std::vector<SVertex> Quad(float left, float top, float right, float bottom, float z, uint32_t colour)
{
    const float l = left - 0.5f;
    const float t = top - 0.5f;
    const float r = right - 0.5f;
    const float b = bottom - 0.5f;
    return {{l, t, z, colour, 0, 0}, {r, t, z, colour, 1, 0}, {l, b, z, colour, 0, 1},
            {r, t, z, colour, 1, 0}, {r, b, z, colour, 1, 1}, {l, b, z, colour, 0, 1}};
}

class DeviceDrawTest : public GlDeviceTest
{
protected:
    void SetUp() override
    {
        GlDeviceTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_device->SetTransform(D3DTS_PROJECTION, ScreenProjection(WIDTH, HEIGHT));
        m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        m_device->SetFVF(FVF_COLOURED_TEXTURED);
    }

    void Draw(const std::vector<SVertex>& vertices)
    {
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<uint32_t>(vertices.size() / 3),
                                            vertices.data(), sizeof(SVertex)),
                  D3D_OK);
    }

    // A managed A8R8G8B8 texture of the given pixels (rows top first).
    std::shared_ptr<CTexture> MakeTexture(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels)
    {
        std::shared_ptr<CTexture> texture;
        EXPECT_EQ(m_device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture), D3D_OK);
        SLockedRect locked;
        EXPECT_EQ(texture->LockRect(0, locked, nullptr, 0), D3D_OK);
        for (uint32_t row = 0; row < height; ++row)
            std::memcpy(static_cast<uint8_t*>(locked.bits) + row * locked.pitch, &pixels[row * width], width * 4);
        texture->UnlockRect(0);
        return texture;
    }

    // A 4 x 4 texture of the format, every texel's bytes `texel` but the
    // last one's, `last` (none: `texel` too).
    std::shared_ptr<CTexture> MakeFilled(D3DFORMAT format, const std::vector<uint8_t>& texel,
                                         const std::vector<uint8_t>& last = {})
    {
        std::shared_ptr<CTexture> texture;
        EXPECT_EQ(m_device->CreateTexture(4, 4, 1, 0, format, D3DPOOL_MANAGED, texture), D3D_OK);
        SLockedRect locked;
        EXPECT_EQ(texture->LockRect(0, locked, nullptr, 0), D3D_OK);
        for (uint32_t row = 0; row < 4; ++row)
            for (uint32_t column = 0; column < 4; ++column)
                std::memcpy(static_cast<uint8_t*>(locked.bits) + row * locked.pitch + column * texel.size(),
                            (row == 3 && column == 3 && !last.empty() ? last : texel).data(), texel.size());
        texture->UnlockRect(0);
        return texture;
    }

    // A texture of two levels, 2 x 2 texels of `first` over one of `second`.
    std::shared_ptr<CTexture> MakeTwoLevels(uint32_t first, uint32_t second)
    {
        std::shared_ptr<CTexture> texture;
        EXPECT_EQ(m_device->CreateTexture(2, 2, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture), D3D_OK);
        for (uint32_t level = 0; level < 2; ++level) {
            SLockedRect locked;
            EXPECT_EQ(texture->LockRect(level, locked, nullptr, 0), D3D_OK);
            const uint32_t colour = level == 0 ? first : second;
            for (uint32_t texel = 0; texel < (level == 0 ? 4u : 1u); ++texel)
                std::memcpy(static_cast<uint8_t*>(locked.bits) + texel * 4, &colour, 4);
            texture->UnlockRect(level);
        }
        return texture;
    }
};

TEST_F(DeviceDrawTest, ClearsOnlyTheViewportCountedFromTheTopLeft)
{
    ASSERT_EQ(m_device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, OPAQUE_BLACK, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_device->SetViewport({0, 0, 16, 8, 0.0f, 1.0f}), D3D_OK);
    m_device->Clear(D3DCLEAR_TARGET, OPAQUE_RED, 1.0f, 0);
    ASSERT_EQ(m_device->SetViewport({WIDTH - 16, HEIGHT - 8, 16, 8, 0.0f, 1.0f}), D3D_OK);
    m_device->Clear(D3DCLEAR_TARGET, OPAQUE_GREEN, 1.0f, 0);

    const std::vector<uint32_t> pixels = ReadBackBuffer();
    EXPECT_EQ(PixelAt(pixels, 0, 0), OPAQUE_RED);
    EXPECT_EQ(PixelAt(pixels, 15, 7), OPAQUE_RED);
    EXPECT_EQ(PixelAt(pixels, 16, 7), OPAQUE_BLACK);
    EXPECT_EQ(PixelAt(pixels, 15, 8), OPAQUE_BLACK);
    EXPECT_EQ(PixelAt(pixels, WIDTH - 1, HEIGHT - 1), OPAQUE_GREEN);
    EXPECT_EQ(PixelAt(pixels, WIDTH - 17, HEIGHT - 1), OPAQUE_BLACK);
    EXPECT_EQ(PixelAt(pixels, WIDTH - 1, 0), OPAQUE_BLACK);
}

TEST_F(DeviceDrawTest, TexturedQuadBlendsWithItsAlphaTopRowFirst)
{
    // Red top-left, half-transparent green top-right, transparent bottom-left,
    // white bottom-right.
    const std::shared_ptr<CTexture> texture = MakeTexture(2, 2, {OPAQUE_RED, 0x8000FF00, 0x00000000, OPAQUE_WHITE});
    m_device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, OPAQUE_BLUE, 1.0f, 0);
    m_device->SetTexture(0, texture);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    Draw(Quad(0, 0, WIDTH, HEIGHT, 0.5f, OPAQUE_WHITE));

    const std::vector<uint32_t> pixels = ReadBackBuffer();
    EXPECT_TRUE(ColourNear(PixelAt(pixels, 0, 0), OPAQUE_RED)) << std::hex << PixelAt(pixels, 0, 0);
    EXPECT_TRUE(ColourNear(PixelAt(pixels, 10, 10), OPAQUE_RED));
    EXPECT_TRUE(ColourNear(PixelAt(pixels, 50, 10) & 0x00FFFFFF, 0x0000807F)) << std::hex << PixelAt(pixels, 50, 10);
    EXPECT_TRUE(ColourNear(PixelAt(pixels, 10, 40), OPAQUE_BLUE)) << std::hex << PixelAt(pixels, 10, 40);
    EXPECT_TRUE(ColourNear(PixelAt(pixels, WIDTH - 1, HEIGHT - 1), OPAQUE_WHITE));

    // The alpha test drops the half-transparent texels: blue shows there.
    m_device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, OPAQUE_BLUE, 1.0f, 0);
    m_device->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
    m_device->SetRenderState(D3DRS_ALPHAREF, 0x90);
    m_device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    Draw(Quad(0, 0, WIDTH, HEIGHT, 0.5f, OPAQUE_WHITE));
    const std::vector<uint32_t> tested = ReadBackBuffer();
    EXPECT_EQ(PixelAt(tested, 50, 10), OPAQUE_BLUE);
    EXPECT_TRUE(ColourNear(PixelAt(tested, 10, 10), OPAQUE_RED));
}

TEST_F(DeviceDrawTest, DxtTexturesShowTheTexelsTheirBlocksDecodeTo)
{
    // Two DXT3 blocks: opaque, red and blue with a row of each colour
    // index; half transparent, green and white with the indices mixed.
    const std::vector<uint8_t> blocks = {
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xF8, 0x1F, 0x00, 0x00, 0x55, 0xAA, 0xFF,
        0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0xE0, 0x07, 0xFF, 0xFF, 0xE4, 0x1B, 0x4E, 0xB1};
    std::shared_ptr<CTexture> texture;
    ASSERT_EQ(m_device->CreateTexture(8, 4, 1, 0, D3DFMT_DXT3, D3DPOOL_MANAGED, texture), D3D_OK);
    SLockedRect locked;
    ASSERT_EQ(texture->LockRect(0, locked, nullptr, 0), D3D_OK);
    std::memcpy(locked.bits, blocks.data(), blocks.size());
    texture->UnlockRect(0);
    const std::vector<uint8_t> texels = DecompressDxt(D3DFMT_DXT3, 8, 4, blocks);

    m_device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, OPAQUE_BLACK, 1.0f, 0);
    m_device->SetTexture(0, texture);
    m_device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    m_device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    m_device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    Draw(Quad(0, 0, WIDTH, HEIGHT, 0.5f, OPAQUE_WHITE));
    const std::vector<uint32_t> pixels = ReadBackBuffer();
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 8; ++x) {
            const uint8_t* texel = &texels[(y * 8 + x) * 4];
            const uint32_t expected = 0xFF000000u | uint32_t{texel[0]} << 16 | uint32_t{texel[1]} << 8 | texel[2];
            const uint32_t actual = PixelAt(pixels, (2 * x + 1) * WIDTH / 16, (2 * y + 1) * HEIGHT / 8);
            EXPECT_TRUE(ColourNear(actual | 0xFF000000u, expected))
                << x << "," << y << ": " << std::hex << actual << " instead of " << expected;
        }

    // Without its own copy of the blocks it draws the same texels and can
    // no longer be locked.
    texture->ReleaseLevelBytes();
    EXPECT_EQ(texture->LockRect(0, locked, nullptr, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(texture->UnlockRect(0), D3DERR_INVALIDCALL);
    m_device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, OPAQUE_BLACK, 1.0f, 0);
    Draw(Quad(0, 0, WIDTH, HEIGHT, 0.5f, OPAQUE_WHITE));
    EXPECT_EQ(ReadBackBuffer(), pixels);
}

// A texture of one colour is read at its nearest texel (it shows the same
// filtered any way); once a lock gives it a second colour it is filtered
// as its sampler says again.
TEST_F(DeviceDrawTest, TexturesOfOneColourAreReadAtTheNearestTexelUntilTheyHoldTwo)
{
    const std::shared_ptr<CTexture> texture = MakeTexture(2, 2, {OPAQUE_RED, OPAQUE_RED, OPAQUE_RED, OPAQUE_RED});
    EXPECT_TRUE(texture->IsOneColour());
    m_device->SetTexture(0, texture);
    m_device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    m_device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    m_device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, OPAQUE_BLACK, 1.0f, 0);
    Draw(Quad(0, 0, WIDTH, HEIGHT, 0.5f, OPAQUE_WHITE));
    const std::vector<uint32_t> red = ReadBackBuffer();
    EXPECT_EQ(std::count(red.begin(), red.end(), OPAQUE_RED), static_cast<std::ptrdiff_t>(red.size()));

    // The right column green: between the columns the two blend.
    SLockedRect locked;
    ASSERT_EQ(texture->LockRect(0, locked, nullptr, 0), D3D_OK);
    for (uint32_t row = 0; row < 2; ++row)
        std::memcpy(static_cast<uint8_t*>(locked.bits) + row * locked.pitch + 4, &OPAQUE_GREEN, 4);
    texture->UnlockRect(0);
    EXPECT_FALSE(texture->IsOneColour());
    m_device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, OPAQUE_BLACK, 1.0f, 0);
    Draw(Quad(0, 0, WIDTH, HEIGHT, 0.5f, OPAQUE_WHITE));
    const uint32_t middle = PixelAt(ReadBackBuffer(), WIDTH / 2, HEIGHT / 2);
    EXPECT_TRUE(ColourNear(middle, 0xFF808000, 8)) << std::hex << middle;

    // Levels of different colours, and a render target, are no texture of
    // one colour.
    EXPECT_FALSE(MakeTwoLevels(OPAQUE_RED, OPAQUE_BLUE)->IsOneColour());
    std::shared_ptr<CTexture> target;
    ASSERT_EQ(m_device->CreateTexture(2, 2, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, target),
              D3D_OK);
    EXPECT_FALSE(target->IsOneColour());
}

// The colour a texture of one colour gives a read, as a pass takes it in
// place of reading: its channels as the format and its swizzle give them,
// the one of its contents now, none once it holds two.
TEST_F(DeviceDrawTest, TheColourOfATextureOfOneColourIsTheOneItsReadsGive)
{
    struct SCase
    {
        D3DFORMAT format;
        std::vector<uint8_t> texel;
        CVector4 colour;
    };
    const SCase cases[] = {
        {D3DFMT_A8R8G8B8, {0x10, 0x20, 0x40, 0x80}, {0x40 / 255.0f, 0x20 / 255.0f, 0x10 / 255.0f, 0x80 / 255.0f}},
        {D3DFMT_X8R8G8B8, {0x10, 0x20, 0x40, 0x00}, {0x40 / 255.0f, 0x20 / 255.0f, 0x10 / 255.0f, 1.0f}},
        {D3DFMT_L8, {0x60}, {0x60 / 255.0f, 0x60 / 255.0f, 0x60 / 255.0f, 1.0f}},
        {D3DFMT_A8, {0x60}, {0.0f, 0.0f, 0.0f, 0x60 / 255.0f}},
    };
    for (const SCase& c : cases) {
        const std::shared_ptr<CTexture> texture = MakeFilled(c.format, c.texel);
        CVector4 colour;
        ASSERT_TRUE(texture->GetOneColour(colour)) << c.format;
        EXPECT_NEAR(colour.x, c.colour.x, 1e-6f) << c.format;
        EXPECT_NEAR(colour.y, c.colour.y, 1e-6f) << c.format;
        EXPECT_NEAR(colour.z, c.colour.z, 1e-6f) << c.format;
        EXPECT_NEAR(colour.w, c.colour.w, 1e-6f) << c.format;
    }

    // Filled again with another colour, the texture gives that one; with a
    // second colour, none.
    const std::shared_ptr<CTexture> texture = MakeTexture(2, 2, {OPAQUE_RED, OPAQUE_RED, OPAQUE_RED, OPAQUE_RED});
    CVector4 colour;
    ASSERT_TRUE(texture->GetOneColour(colour));
    EXPECT_EQ(colour.x, 1.0f);
    SLockedRect locked;
    ASSERT_EQ(texture->LockRect(0, locked, nullptr, 0), D3D_OK);
    for (uint32_t row = 0; row < 2; ++row)
        for (uint32_t column = 0; column < 2; ++column)
            std::memcpy(static_cast<uint8_t*>(locked.bits) + row * locked.pitch + column * 4, &OPAQUE_BLUE, 4);
    texture->UnlockRect(0);
    ASSERT_TRUE(texture->GetOneColour(colour));
    EXPECT_EQ(colour.x, 0.0f);
    EXPECT_EQ(colour.z, 1.0f);
    ASSERT_EQ(texture->LockRect(0, locked, nullptr, 0), D3D_OK);
    std::memcpy(locked.bits, &OPAQUE_GREEN, 4);
    texture->UnlockRect(0);
    EXPECT_FALSE(texture->GetOneColour(colour));

    // A large texture of one colour is not read back.
    std::shared_ptr<CTexture> large;
    ASSERT_EQ(m_device->CreateTexture(128, 128, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, large), D3D_OK);
    ASSERT_TRUE(large->IsOneColour());
    EXPECT_FALSE(large->GetOneColour(colour));

    // Reading the colour leaves the device's bindings as a draw needs them.
    m_device->SetTexture(0, texture);
    m_device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, OPAQUE_BLACK, 1.0f, 0);
    const std::shared_ptr<CTexture> blue = MakeTexture(1, 1, {OPAQUE_BLUE});
    m_device->SetTexture(0, blue);
    Draw(Quad(0, 0, WIDTH, HEIGHT, 0.5f, OPAQUE_WHITE));
    ASSERT_TRUE(blue->GetOneColour(colour));
    Draw(Quad(0, 0, WIDTH / 2, HEIGHT, 0.5f, OPAQUE_WHITE));
    EXPECT_EQ(PixelAt(ReadBackBuffer(), WIDTH / 4, HEIGHT / 2), OPAQUE_BLUE);
}

// A texture is opaque when every read of it gives an alpha of one: a format
// without alpha whatever its bytes, 8-bit alphas all at 255 in every level
// as they were last sent.
TEST_F(DeviceDrawTest, ATextureIsOpaqueWhenEveryTexelItsLevelsWereSentWithHasAFullAlpha)
{
    struct SCase
    {
        D3DFORMAT format;
        std::vector<uint8_t> texel;
        // Put in the last texel only.
        std::vector<uint8_t> last;
        bool opaque;
    };
    const SCase cases[] = {
        {D3DFMT_A8R8G8B8, {0x10, 0x20, 0x40, 0xFF}, {0x10, 0x20, 0x40, 0xFF}, true},
        {D3DFMT_A8R8G8B8, {0x10, 0x20, 0x40, 0xFF}, {0x10, 0x20, 0x40, 0xFE}, false},
        {D3DFMT_X8R8G8B8, {0x10, 0x20, 0x40, 0x00}, {0x10, 0x20, 0x40, 0x00}, true},
        {D3DFMT_L8, {0x60}, {0x00}, true},
        {D3DFMT_A8, {0xFF}, {0xFF}, true},
        {D3DFMT_A8, {0xFF}, {0x80}, false},
        {D3DFMT_A8L8, {0x60, 0xFF}, {0x00, 0xFF}, true},
        {D3DFMT_A8L8, {0x60, 0xFF}, {0xFF, 0x00}, false},
        // Alphas of four bits are not looked at.
        {D3DFMT_A4R4G4B4, {0xFF, 0xFF}, {0xFF, 0xFF}, false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(MakeFilled(c.format, c.texel, c.last)->IsOpaque(), c.opaque) << c.format << " " << int{c.last.back()};

    // Sent again with a texel less than opaque, the texture is not; nor is
    // one whose smaller level is, nor a render target.
    const std::shared_ptr<CTexture> texture = MakeTexture(2, 2, {OPAQUE_RED, OPAQUE_RED, OPAQUE_RED, OPAQUE_BLUE});
    EXPECT_TRUE(texture->IsOpaque());
    SLockedRect locked;
    ASSERT_EQ(texture->LockRect(0, locked, nullptr, 0), D3D_OK);
    const uint32_t halfRed = 0x80FF0000u;
    std::memcpy(locked.bits, &halfRed, 4);
    texture->UnlockRect(0);
    EXPECT_FALSE(texture->IsOpaque());
    EXPECT_FALSE(MakeTwoLevels(OPAQUE_RED, halfRed)->IsOpaque());
    std::shared_ptr<CTexture> target;
    ASSERT_EQ(m_device->CreateTexture(2, 2, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, target),
              D3D_OK);
    EXPECT_FALSE(target->IsOpaque());
}

TEST(DeviceUpload, DxtLevelsGoCompressedOnlyToDriversThatSampleThemInHardware)
{
    struct SCase
    {
        bool extension;
        const char* renderer;
        bool compressed;
    };
    for (const SCase& c : {SCase{true, "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.7, DRM 3.49)", true},
                           SCase{false, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                           SCase{true, "llvmpipe (LLVM 15.0.7, 256 bits)", false},
                           SCase{true, "softpipe", false}, SCase{true, "Software Rasterizer (swrast)", false}})
        EXPECT_EQ(CDevice::UploadsCompressed(c.extension, c.renderer), c.compressed) << c.renderer;
}

TEST_F(DeviceDrawTest, TextureFactorAndStageOperationsTintTheTexture)
{
    const std::shared_ptr<CTexture> texture = MakeTexture(1, 1, {OPAQUE_WHITE});
    m_device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, OPAQUE_BLACK, 1.0f, 0);
    m_device->SetTexture(0, texture);
    m_device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF4080C0);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
    Draw(Quad(0, 0, 32, HEIGHT, 0.5f, OPAQUE_WHITE));
    // Stage 1 adds the diffuse colour to the tinted texture.
    m_device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
    m_device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
    m_device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    Draw(Quad(32, 0, WIDTH, HEIGHT, 0.5f, 0xFF202020));

    const std::vector<uint32_t> pixels = ReadBackBuffer();
    EXPECT_TRUE(ColourNear(PixelAt(pixels, 5, 5), 0xFF4080C0)) << std::hex << PixelAt(pixels, 5, 5);
    EXPECT_TRUE(ColourNear(PixelAt(pixels, 40, 5), 0xFF60A0E0)) << std::hex << PixelAt(pixels, 40, 5);
}

TEST_F(DeviceDrawTest, DepthRunsFromZeroAtTheNearPlaneToOneAtTheFar)
{
    m_device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, OPAQUE_BLACK, 1.0f, 0);
    // Green at depth 0.3 over the right three quarters, then red at 0.6 over
    // the left three quarters: red stays behind green where they overlap.
    Draw(Quad(16, 0, WIDTH, 40, 0.3f, OPAQUE_GREEN));
    Draw(Quad(0, 0, 48, 40, 0.6f, OPAQUE_RED));
    // Depth 1 passes against the cleared 1 (less-or-equal); depth below 0
    // lies before the near plane and is clipped, even without a depth test.
    Draw(Quad(0, 40, 32, HEIGHT, 1.0f, OPAQUE_WHITE));
    m_device->SetRenderState(D3DRS_ZENABLE, 0);
    Draw(Quad(32, 40, WIDTH, HEIGHT, -0.1f, OPAQUE_BLUE));

    const std::vector<uint32_t> pixels = ReadBackBuffer();
    EXPECT_EQ(PixelAt(pixels, 4, 20), OPAQUE_RED);
    EXPECT_EQ(PixelAt(pixels, 30, 20), OPAQUE_GREEN);
    EXPECT_EQ(PixelAt(pixels, 60, 20), OPAQUE_GREEN);
    EXPECT_EQ(PixelAt(pixels, 4, 44), OPAQUE_WHITE);
    EXPECT_EQ(PixelAt(pixels, 40, 44), OPAQUE_BLACK);
}

TEST_F(DeviceDrawTest, CullingFollowsTheWindingSeenOnScreen)
{
    m_device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, OPAQUE_BLACK, 1.0f, 0);
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    // Clockwise on screen (y down): drawn. Counter-clockwise: culled.
    const std::vector<SVertex> clockwise = {
        {0, 0, 0.5f, OPAQUE_RED, 0, 0}, {32, 0, 0.5f, OPAQUE_RED, 0, 0}, {0, 48, 0.5f, OPAQUE_RED, 0, 0}};
    const std::vector<SVertex> counterClockwise = {
        {64, 0, 0.5f, OPAQUE_GREEN, 0, 0}, {32, 0, 0.5f, OPAQUE_GREEN, 0, 0}, {64, 48, 0.5f, OPAQUE_GREEN, 0, 0}};
    Draw(clockwise);
    Draw(counterClockwise);
    std::vector<uint32_t> pixels = ReadBackBuffer();
    EXPECT_EQ(PixelAt(pixels, 4, 4), OPAQUE_RED);
    EXPECT_EQ(PixelAt(pixels, 60, 4), OPAQUE_BLACK);

    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    m_device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, OPAQUE_BLACK, 1.0f, 0);
    Draw(clockwise);
    Draw(counterClockwise);
    pixels = ReadBackBuffer();
    EXPECT_EQ(PixelAt(pixels, 4, 4), OPAQUE_BLACK);
    EXPECT_EQ(PixelAt(pixels, 60, 4), OPAQUE_GREEN);
}

TEST_F(DeviceDrawTest, RenderTargetTextureIsSampledTopRowFirst)
{
    std::shared_ptr<CTexture> target;
    ASSERT_EQ(m_device->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, target),
              D3D_OK);
    std::shared_ptr<CSurface> backBuffer;
    std::shared_ptr<CSurface> depth;
    m_device->GetRenderTarget(0, backBuffer);
    m_device->GetDepthStencilSurface(depth);

    // Into the texture: red over its top half, in its own pixel space.
    ASSERT_EQ(m_device->SetRenderTarget(0, target->GetSurfaceLevel(0)), D3D_OK);
    m_device->SetDepthStencilSurface(nullptr);
    EXPECT_EQ(m_device->GetViewport().width, 32u);
    m_device->SetTransform(D3DTS_PROJECTION, ScreenProjection(32, 32));
    m_device->Clear(D3DCLEAR_TARGET, OPAQUE_BLACK, 1.0f, 0);
    Draw(Quad(0, 0, 32, 16, 0.5f, OPAQUE_RED));

    std::vector<uint32_t> texels;
    ASSERT_EQ(m_device->GetRenderTargetData(*target->GetSurfaceLevel(0), texels), D3D_OK);
    EXPECT_EQ(texels[0], OPAQUE_RED);
    EXPECT_EQ(texels[31 * 32], OPAQUE_BLACK);

    // Back to the back buffer, drawing the texture over it.
    m_device->SetRenderTarget(0, backBuffer);
    m_device->SetDepthStencilSurface(depth);
    m_device->SetTransform(D3DTS_PROJECTION, ScreenProjection(WIDTH, HEIGHT));
    m_device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, OPAQUE_BLUE, 1.0f, 0);
    m_device->SetTexture(0, target);
    Draw(Quad(0, 0, WIDTH, HEIGHT, 0.5f, OPAQUE_WHITE));

    const std::vector<uint32_t> pixels = ReadBackBuffer();
    EXPECT_EQ(PixelAt(pixels, 10, 5), OPAQUE_RED);
    EXPECT_EQ(PixelAt(pixels, 10, 40), OPAQUE_BLACK);
}

TEST_F(DeviceDrawTest, BindingsKeptBetweenDrawsFollowResourcesMadeAndDeletedMeanwhile)
{
    // A texture made between two draws binds itself on the way; the second
    // draw must still sample the first texture.
    const std::shared_ptr<CTexture> red = MakeTexture(1, 1, {OPAQUE_RED});
    m_device->SetTexture(0, red);
    m_device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, OPAQUE_BLACK, 1.0f, 0);
    Draw(Quad(0, 0, 8, 8, 0.5f, OPAQUE_WHITE));
    const std::shared_ptr<CTexture> green = MakeTexture(1, 1, {OPAQUE_GREEN});
    Draw(Quad(8, 0, 16, 8, 0.5f, OPAQUE_WHITE));
    m_device->SetTexture(0, green);
    Draw(Quad(16, 0, 24, 8, 0.5f, OPAQUE_WHITE));

    // A stream buffer deleted and another made (OpenGL may hand out the same
    // name): the draw reads the new one.
    const auto streamQuad = [&](uint32_t colour) {
        const std::vector<SVertex> quad = Quad(0, 16, 8, 24, 0.5f, colour);
        std::shared_ptr<CVertexBuffer> buffer;
        EXPECT_EQ(m_device->CreateVertexBuffer(sizeof(SVertex) * 6, D3DUSAGE_WRITEONLY, FVF_COLOURED_TEXTURED,
                                               D3DPOOL_MANAGED, buffer),
                  D3D_OK);
        void* data = nullptr;
        EXPECT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
        std::memcpy(data, quad.data(), sizeof(SVertex) * 6);
        buffer->Unlock();
        return buffer;
    };
    m_device->SetTexture(0, nullptr);
    std::shared_ptr<CVertexBuffer> first = streamQuad(OPAQUE_BLUE);
    m_device->SetStreamSource(0, first, 0, sizeof(SVertex));
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    m_device->SetStreamSource(0, nullptr, 0, 0);
    first.reset();
    std::shared_ptr<CVertexBuffer> second = streamQuad(OPAQUE_WHITE);
    m_device->SetStreamSource(0, second, 0, sizeof(SVertex));
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);

    const std::vector<uint32_t> pixels = ReadBackBuffer();
    EXPECT_EQ(PixelAt(pixels, 4, 4), OPAQUE_RED);
    EXPECT_EQ(PixelAt(pixels, 12, 4), OPAQUE_RED);
    EXPECT_EQ(PixelAt(pixels, 20, 4), OPAQUE_GREEN);
    EXPECT_EQ(PixelAt(pixels, 4, 20), OPAQUE_WHITE);
}

TEST_F(DeviceDrawTest, IndexedDrawsFromBuffersReadColoursBlueFirst)
{
    const std::vector<SVertex> corners = {{-0.5f, -0.5f, 0.5f, 0xFF336699, 0, 0},
                                          {63.5f, -0.5f, 0.5f, 0xFF336699, 0, 0},
                                          {-0.5f, 47.5f, 0.5f, 0xFF336699, 0, 0},
                                          {63.5f, 47.5f, 0.5f, 0xFF336699, 0, 0}};
    std::shared_ptr<CVertexBuffer> vertices;
    ASSERT_EQ(m_device->CreateVertexBuffer(sizeof(SVertex) * 4, D3DUSAGE_WRITEONLY, FVF_COLOURED_TEXTURED,
                                           D3DPOOL_MANAGED, vertices),
              D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(vertices->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, corners.data(), sizeof(SVertex) * 4);
    vertices->Unlock();
    std::shared_ptr<CIndexBuffer> indices;
    ASSERT_EQ(m_device->CreateIndexBuffer(6 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, indices),
              D3D_OK);
    const uint16_t list[6] = {0, 1, 2, 1, 3, 2};
    ASSERT_EQ(indices->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, list, sizeof(list));
    indices->Unlock();

    m_device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, OPAQUE_BLACK, 1.0f, 0);
    m_device->SetStreamSource(0, vertices, 0, sizeof(SVertex));
    m_device->SetIndices(indices);
    ASSERT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
    // A draw past the end of the index buffer is refused.
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 3, 2), D3DERR_INVALIDCALL);

    const std::vector<uint32_t> pixels = ReadBackBuffer();
    EXPECT_EQ(PixelAt(pixels, 0, 0), 0xFF336699u);
    EXPECT_EQ(PixelAt(pixels, WIDTH - 1, HEIGHT - 1), 0xFF336699u);
}

// A dynamic buffer refilled in part under a discarding lock, as a batch of
// fewer vertices than its room is, draws what that lock wrote, frame after
// frame, whichever part a lock before it filled.
TEST_F(DeviceDrawTest, ADiscardingLockOfPartOfADynamicBufferDrawsWhatItWrote)
{
    std::shared_ptr<CVertexBuffer> buffer;
    ASSERT_EQ(m_device->CreateVertexBuffer(sizeof(SVertex) * 12, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                           FVF_COLOURED_TEXTURED, D3DPOOL_DEFAULT, buffer),
              D3D_OK);
    const auto fill = [&buffer](const std::vector<SVertex>& vertices, uint32_t flags) {
        void* data = nullptr;
        const auto bytes = static_cast<uint32_t>(sizeof(SVertex) * vertices.size());
        ASSERT_EQ(buffer->Lock(0, vertices.size() == 12 ? 0 : bytes, &data, flags), D3D_OK);
        std::memcpy(data, vertices.data(), bytes);
        ASSERT_EQ(buffer->Unlock(), D3D_OK);
    };
    std::vector<SVertex> whole = Quad(0, 0, 8, 8, 0.5f, OPAQUE_RED);
    const std::vector<SVertex> second = Quad(8, 0, 16, 8, 0.5f, OPAQUE_RED);
    whole.insert(whole.end(), second.begin(), second.end());
    fill(whole, 0);
    m_device->SetTexture(0, nullptr);
    m_device->SetStreamSource(0, buffer, 0, sizeof(SVertex));
    for (const uint32_t colour : {OPAQUE_BLUE, OPAQUE_GREEN}) {
        SCOPED_TRACE(colour);
        fill(Quad(16, 0, 24, 8, 0.5f, colour), D3DLOCK_DISCARD);
        m_device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, OPAQUE_BLACK, 1.0f, 0);
        ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
        const std::vector<uint32_t> pixels = ReadBackBuffer();
        EXPECT_EQ(PixelAt(pixels, 20, 4), colour);
        EXPECT_EQ(PixelAt(pixels, 4, 4), OPAQUE_BLACK);
    }
    m_device->SetStreamSource(0, nullptr, 0, 0);
}

// A lock hands out the buffer's bytes as the last unlocks left them, whether
// the buffer keeps a copy of its own (dynamic) or not (static, until it is
// written a second time): zeroes as made, a whole fill, of a static buffer a
// read-only lock that sends nothing, and ranges written over the fill that
// see what it left there. A static buffer holds no memory of its own while
// it is not locked.
TEST_F(GlDeviceTest, LocksReadWhatTheUnlocksBeforeSentOfStaticAndDynamicBuffers)
{
    for (const uint32_t usage : {uint32_t{D3DUSAGE_WRITEONLY}, uint32_t{D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY}}) {
        SCOPED_TRACE(usage);
        std::shared_ptr<CIndexBuffer> buffer;
        ASSERT_EQ(m_device->CreateIndexBuffer(16, usage, D3DFMT_INDEX16, D3DPOOL_MANAGED, buffer), D3D_OK);
        EXPECT_EQ(buffer->GetLength(), 16u);
        const bool dynamic = (usage & D3DUSAGE_DYNAMIC) != 0;
        EXPECT_EQ(buffer->GetHeldBytes() > 0, dynamic) << "as made";
        const auto lock = [&buffer](uint32_t offset, uint32_t size, uint32_t flags) {
            void* data = nullptr;
            EXPECT_EQ(buffer->Lock(offset, size, &data, flags), D3D_OK);
            return static_cast<uint8_t*>(data);
        };
        const auto read = [&lock, &buffer] {
            const uint8_t* data = lock(0, 0, D3DLOCK_READONLY);
            std::vector<uint8_t> bytes(data, data + 16);
            buffer->Unlock();
            return bytes;
        };
        EXPECT_EQ(read(), std::vector<uint8_t>(16, 0));
        uint8_t* data = lock(0, 0, 0);
        for (uint8_t i = 0; i < 16; ++i)
            data[i] = i;
        EXPECT_EQ(buffer->Unlock(), D3D_OK);
        EXPECT_EQ(buffer->GetHeldBytes() > 0, dynamic) << "after the fill";
        std::vector<uint8_t> expected = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
        if ((usage & D3DUSAGE_DYNAMIC) == 0) {
            lock(0, 0, D3DLOCK_READONLY)[0] = 0xEE;
            buffer->Unlock();
            EXPECT_EQ(read(), expected) << "a read-only lock sends nothing";
        }
        for (const uint32_t offset : {4u, 12u}) {
            data = lock(offset, 4, 0);
            EXPECT_EQ(data[0], offset);
            EXPECT_EQ(data[3], offset + 3);
            std::memset(data, 0xA0 + static_cast<int>(offset), 4);
            std::fill(expected.begin() + offset, expected.begin() + offset + 4, 0xA0 + offset);
            buffer->Unlock();
            EXPECT_EQ(read(), expected);
        }
        // A range past the end and a second lock are refused.
        void* none = nullptr;
        EXPECT_EQ(buffer->Lock(12, 8, &none, 0), D3DERR_INVALIDCALL);
        lock(0, 0, 0);
        EXPECT_EQ(buffer->Lock(0, 0, &none, 0), D3DERR_INVALIDCALL);
        buffer->Unlock();
        EXPECT_EQ(buffer->Unlock(), D3DERR_INVALIDCALL);
    }
}

TEST_F(GlDeviceTest, ResetWaitsForDefaultPoolResourcesAndRestoresDefaults)
{
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3D_OK);
    m_device->SimulateDeviceLoss(false);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(m_device->Present(), D3DERR_DEVICELOST);
    m_device->SimulateDeviceLoss(true);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);

    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    std::shared_ptr<CVertexBuffer> dynamic;
    ASSERT_EQ(m_device->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, dynamic),
              D3D_OK);
    std::shared_ptr<CSurface> backBuffer;
    m_device->GetBackBuffer(backBuffer);
    SPresentParameters parameters = m_device->GetPresentParameters();
    EXPECT_EQ(m_device->Reset(parameters), D3DERR_INVALIDCALL);
    dynamic.reset();
    EXPECT_EQ(m_device->Reset(parameters), D3DERR_INVALIDCALL);
    backBuffer.reset();

    // Managed resources survive.
    std::shared_ptr<CVertexBuffer> managed;
    ASSERT_EQ(m_device->CreateVertexBuffer(64, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, managed), D3D_OK);
    EXPECT_EQ(m_device->Reset(parameters), D3D_OK);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(m_device->GetRenderState(D3DRS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(m_device->GetResourceBytes(D3DRTYPE_VERTEXBUFFER), 64u);
}

TEST_F(GlDeviceTest, ReportsFormatsAndSizes)
{
    EXPECT_EQ(m_device->GetDisplayMode().width, WIDTH);
    EXPECT_EQ(m_device->GetDeviceCaps().pixelShaderVersion & 0xFFFF, 0x300u);
    EXPECT_EQ(m_device->CheckDeviceFormat(0, D3DRTYPE_TEXTURE, D3DFMT_DXT5), D3D_OK);
    EXPECT_EQ(m_device->CheckDeviceFormat(D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_R16F), D3D_OK);
    EXPECT_EQ(m_device->CheckDeviceFormat(D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_X1R5G5B5),
              D3DERR_NOTAVAILABLE);
    std::shared_ptr<CTexture> texture;
    ASSERT_EQ(m_device->CreateTexture(16, 8, 0, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, texture), D3D_OK);
    EXPECT_EQ(texture->GetLevelCount(), 5u);
    SLockedRect locked;
    ASSERT_EQ(texture->LockRect(0, locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(locked.pitch, 4 * 8);
    texture->UnlockRect(0);
    EXPECT_EQ(m_device->GetResourceBytes(D3DRTYPE_TEXTURE), 64u + 16u + 8u + 8u + 8u);
}

} // namespace
