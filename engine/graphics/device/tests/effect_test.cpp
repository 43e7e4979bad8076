// Effects read from the sample ".fx" files: their parameters and techniques,
// their pass states, their values between draws, and their failures.

#include "engine/platform/tests/tempfolder.h"
#include "glfixture.h"

#include "engine/graphics/device/effect.h"
#include "engine/graphics/device/effectfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

// Draws real quads through effects on a live device and reads the back buffer back, so most checks
// compare pixels with a value worked out beforehand. The fixture loads one effect, gives it a
// projection in pixel coordinates, its bone matrices and a white texture, and leaves the choice of
// technique to the test. A draw then follows one order: set the technique, Begin, BeginPass, draw,
// EndPass, End, with CommitChanges after a value set inside a pass. Tests often give each step its
// own band of columns, so one read-back shows several draws side by side.
const std::string FIXTURES = std::string(TARN_TEST_FIXTURES) + "/";

// Laid out as A8R8G8B8, alpha in the top byte, which is how ReadBackBuffer returns pixels, so the
// two compare directly.
constexpr uint32_t OPAQUE_RED = 0xFFFF0000;
constexpr uint32_t OPAQUE_BLUE = 0xFF0000FF;
constexpr uint32_t OPAQUE_WHITE = 0xFFFFFFFF;

// The layout must match the D3DFVF_XYZ | D3DFVF_TEX1 format chosen in SetUp: three floats of
// position, then two of texture coordinates, 20 bytes with no padding. Its size is also the stride
// given to the draw.
struct SQuadVertex
{
    float x, y, z;
    float u, v;
};

// The device is made anew for each test by the base fixture, so render states and effect values
// set in one test cannot reach another.
class EffectTest : public GlDeviceTest
{
protected:
    void SetUp() override
    {
        GlDeviceTest::SetUp();
        // A skip or a failed ASSERT in the base SetUp returns only from that function. Without
        // this check the code below would go on with a null m_device.
        if (IsSkipped() || HasFatalFailure())
            return;
        std::string errors;
        ASSERT_EQ(CShaderEffect::CreateFromFile(*m_device, FIXTURES + "textured.fx", m_effect, errors), D3D_OK) << errors;
        // A default CMatrix4 is the identity; the array test below relies on that when it reads
        // 1.0 at the start of the second bone.
        const CMatrix4 bones[2];
        ASSERT_EQ(m_effect->SetMatrixArray("Bones", bones, 2), D3D_OK);
        ASSERT_EQ(m_effect->SetMatrix("WorldViewProjectionMatrix", ScreenProjection(WIDTH, HEIGHT)), D3D_OK);
        m_white = MakeWhiteTexture();
        ASSERT_EQ(m_effect->SetTexture("tex0", m_white), D3D_OK);
        m_device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
    }

    void TearDown() override
    {
        // The effect and the texture were made on the device, so they are let go while it still
        // exists. Left to the fixture's destructor, they would outlive it, since the base TearDown
        // destroys the device. This also runs after a skipped SetUp, where resetting the null
        // pointers does nothing.
        m_effect.reset();
        m_white.reset();
        GlDeviceTest::TearDown();
    }

    std::shared_ptr<CTexture> MakeWhiteTexture()
    {
        std::shared_ptr<CTexture> texture;
        // EXPECT rather than ASSERT, because ASSERT needs a function that returns void.
        EXPECT_EQ(m_device->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture), D3D_OK);
        SLockedRect locked;
        texture->LockRect(0, locked, nullptr, 0);
        // One texel of four bytes. With each byte 0xFF the order of the channels does not matter,
        // and a single row needs no pitch.
        std::memset(locked.bits, 0xFF, 4);
        texture->UnlockRect(0);
        return texture;
    }

    // A quad over the pixel columns [left, right) and every row.
    void DrawColumns(float left, float right)
    {
        // Direct3D 9 puts pixel centres at whole coordinates, so edges half a pixel lower fall
        // between centres. DrawColumns(16, 32) spans 15.5 to 31.5 and covers columns 16 to 31; a
        // neighbouring draw from 32 neither overlaps it nor leaves a gap.
        const float l = left - 0.5f;
        const float r = right - 0.5f;
        const float b = HEIGHT - 0.5f;
        // Both triangles run clockwise on the screen, the winding that Direct3D's default culling
        // keeps. Depth 0.5 lies in front of the 1.0 that the tests clear to.
        const SQuadVertex quad[6] = {{l, -0.5f, 0.5f, 0, 0}, {r, -0.5f, 0.5f, 1, 0}, {l, b, 0.5f, 0, 1},
                                     {r, -0.5f, 0.5f, 1, 0}, {r, b, 0.5f, 1, 1},     {l, b, 0.5f, 0, 1}};
        // A failure here returns only from this helper; the calling test carries on and still ends
        // its pass.
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad, sizeof(SQuadVertex)), D3D_OK);
    }

    // A blue screen, the alpha test on for alpha 8 and above, and the opaque
    // technique's pass begun with red of alpha 7 committed.
    void BeginAlphaTestedRed()
    {
        // The pass is left open on return, so the caller must finish with EndPass and End. Red of
        // alpha 7 fails the test against 8, so a draw made straight after this call leaves the
        // screen blue.
        m_device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, OPAQUE_BLUE, 1.0f, 0);
        m_device->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
        m_device->SetRenderState(D3DRS_ALPHAREF, 8);
        m_device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        m_effect->SetTechnique("opaque");
        m_effect->Begin(nullptr, 0);
        m_effect->BeginPass(0);
        // The reference counts in steps of 1/255, so alphas are written as n / 255 to land exactly
        // on, below or above it.
        m_effect->SetVector("Color", {1.0f, 0.0f, 0.0f, 7.0f / 255.0f});
        m_effect->CommitChanges();
    }

    std::unique_ptr<CShaderEffect> m_effect;
    std::shared_ptr<CTexture> m_white;
};

TEST_F(EffectTest, ParametersAndTechniquesAreFoundByNameAndSemantic)
{
    const CEffectParameter* texture = m_effect->GetParameterByName("tex0");
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->IsTexture());
    const CEffectParameter* matrix = m_effect->GetParameterByName("WorldViewProjectionMatrix");
    ASSERT_NE(matrix, nullptr);
    EXPECT_FALSE(matrix->IsTexture());
    // An unknown name gives null from a lookup and an error from a setter, and neither stops the
    // effect from being used afterwards.
    EXPECT_EQ(m_effect->GetParameterByName("NoSuchParameter"), nullptr);
    EXPECT_EQ(m_effect->SetFloat("NoSuchParameter", 1.0f), D3DERR_INVALIDCALL);
    const CEffectParameter* bones = m_effect->GetParameterBySemantic("Bones");
    ASSERT_NE(bones, nullptr);
    EXPECT_EQ(bones->GetName(), "Bones");
    EXPECT_EQ(bones->GetElementCount(), 2u);

    EXPECT_EQ(m_effect->GetTechniqueCount(), 4u);
    // Before any SetTechnique call the first technique is the current one.
    EXPECT_EQ(m_effect->GetCurrentTechnique(), m_effect->GetTechnique(0));
    const CEffectTechnique* blended = m_effect->GetTechniqueByName("blended");
    ASSERT_NE(blended, nullptr);
    // Null starts the search at the first technique, a technique continues after itself, and the
    // last one gives null, which ends a loop over them.
    EXPECT_EQ(m_effect->FindNextValidTechnique(nullptr), m_effect->GetTechnique(0));
    EXPECT_EQ(m_effect->FindNextValidTechnique(blended), m_effect->GetTechniqueByName("twopasses"));
    EXPECT_EQ(m_effect->FindNextValidTechnique(m_effect->GetTechnique(3)), nullptr);
    EXPECT_EQ(m_effect->ValidateTechnique(blended), D3D_OK);
    EXPECT_EQ(m_effect->SetTechnique("no such technique"), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_effect->GetTechniqueByName("twopasses")->GetPassCount(), 2u);
}

TEST_F(EffectTest, PassStatesApplyUntilEndPutsThemBack)
{
    m_device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, OPAQUE_BLUE, 1.0f, 0);
    ASSERT_EQ(m_effect->SetTechnique("blended"), D3D_OK);
    ASSERT_EQ(m_effect->SetVector("Color", {1.0f, 0.0f, 0.0f, 0.5f}), D3D_OK);
    uint32_t passes = 0;
    ASSERT_EQ(m_effect->Begin(&passes, 0), D3D_OK);
    EXPECT_EQ(passes, 1u);
    ASSERT_EQ(m_effect->BeginPass(0), D3D_OK);
    EXPECT_EQ(m_device->GetRenderState(D3DRS_ALPHABLENDENABLE), 1u);
    // The pass's sampler state reaches the device as well as its render states; End must put back
    // both kinds.
    EXPECT_EQ(m_device->GetSamplerState(0, D3DSAMP_ADDRESSU), static_cast<uint32_t>(D3DTADDRESS_CLAMP));
    DrawColumns(0, WIDTH);
    m_effect->EndPass();
    m_effect->End();
    EXPECT_EQ(m_device->GetRenderState(D3DRS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(m_device->GetSamplerState(0, D3DSAMP_ADDRESSU), static_cast<uint32_t>(D3DTADDRESS_WRAP));
    // The test bound no texture on the device itself, so putting things back means stage 0 is
    // empty again, although the effect still holds its white texture.
    EXPECT_EQ(m_device->GetTexture(0), nullptr);

    // Half red over blue.
    const std::vector<uint32_t> pixels = ReadBackBuffer();
    // Half of 255 is 127.5, which may round either way, hence the tolerant comparison. ColourNear
    // looks at the alpha byte too, so the mask drops what blending wrote there.
    EXPECT_TRUE(ColourNear(PixelAt(pixels, 30, 20) & 0x00FFFFFF, 0x0080007F)) << std::hex << PixelAt(pixels, 30, 20);
}

TEST_F(EffectTest, ValuesStayUntilSetAndCommitChangesSendsThem)
{
    m_device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, OPAQUE_BLUE, 1.0f, 0);
    ASSERT_EQ(m_effect->SetTechnique("opaque"), D3D_OK);
    // Color keeps the stage's own initial value until it is set.
    m_effect->Begin(nullptr, 0);
    m_effect->BeginPass(0);
    DrawColumns(0, 16);
    // Set inside an open pass, the new value is promised to the next draw only after
    // CommitChanges.
    m_effect->SetVector("Color", {1.0f, 0.0f, 0.0f, 1.0f});
    ASSERT_EQ(m_effect->CommitChanges(), D3D_OK);
    DrawColumns(16, 32);
    m_effect->EndPass();
    m_effect->End();
    // CommitChanges is valid only inside a pass, and the pass has just ended.
    EXPECT_EQ(m_effect->CommitChanges(), D3DERR_INVALIDCALL);

    // Set once, used again by the next Begin.
    m_effect->Begin(nullptr, 0);
    m_effect->BeginPass(0);
    // No SetVector comes before this draw: red here shows that the value outlived End and was sent
    // again by the new pass.
    DrawColumns(32, 48);
    m_effect->EndPass();
    m_effect->End();

    const std::vector<uint32_t> pixels = ReadBackBuffer();
    EXPECT_EQ(PixelAt(pixels, 8, 8), OPAQUE_WHITE);
    EXPECT_EQ(PixelAt(pixels, 24, 8), OPAQUE_RED);
    EXPECT_EQ(PixelAt(pixels, 40, 8), OPAQUE_RED);
    // No draw touches columns 48 to 63, so the clear colour proves that the bands stayed within
    // their edges.
    EXPECT_EQ(PixelAt(pixels, 56, 8), OPAQUE_BLUE);

    float colour[4] = {};
    ASSERT_EQ(m_effect->GetValue("Color", colour, sizeof(colour)), D3D_OK);
    EXPECT_EQ(colour[0], 1.0f);
    EXPECT_EQ(colour[1], 0.0f);
}

TEST_F(EffectTest, EachPassDrawsWithItsOwnProgramAndStates)
{
    // The blue of 0x40 is there to be overwritten. Were the first pass to add instead of replace,
    // that blue would survive in the result, where none is expected.
    m_device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000040, 1.0f, 0);
    m_effect->SetTechnique("twopasses");
    m_effect->SetVector("Color", {0.25f, 0.0f, 0.0f, 1.0f});
    uint32_t passes = 0;
    m_effect->Begin(&passes, 0);
    for (uint32_t pass = 0; pass < passes; ++pass) {
        m_effect->BeginPass(pass);
        DrawColumns(0, WIDTH);
        m_effect->EndPass();
    }
    m_effect->End();
    // The textured pass writes 0.25 red over everything, the second adds its
    // plain 0.25 red.
    const std::vector<uint32_t> pixels = ReadBackBuffer();
    // 0.25 of 255 is about 0x40, and two passes of it make 0x80. A result of 0x40 would mean that
    // only one pass had reached the screen.
    EXPECT_TRUE(ColourNear(PixelAt(pixels, 10, 10), 0xFF800000)) << std::hex << PixelAt(pixels, 10, 10);
}

TEST_F(EffectTest, TheDeviceAlphaTestAppliesToEffectDraws)
{
    BeginAlphaTestedRed();
    DrawColumns(0, 32);
    // Alpha 8 equals the reference, the lowest value that GREATEREQUAL lets through; the draw
    // before it had 7.
    m_effect->SetVector("Color", {1.0f, 0.0f, 0.0f, 8.0f / 255.0f});
    m_effect->CommitChanges();
    DrawColumns(32, WIDTH);
    m_effect->EndPass();
    m_effect->End();
    const std::vector<uint32_t> pixels = ReadBackBuffer();
    EXPECT_EQ(PixelAt(pixels, 10, 10), OPAQUE_BLUE);
    // The pixel drawn carries its own low alpha, so only its colour is compared. The rejected
    // pixel above keeps the clear's full alpha and can be compared whole.
    EXPECT_EQ(PixelAt(pixels, 50, 10) & 0x00FFFFFF, 0x00FF0000u);
}

// Of alphas just below, at and just above the reference, each function of
// the alpha test lets through those it compares true.
TEST_F(EffectTest, EachAlphaFunctionLetsThroughTheAlphasItComparesTrue)
{
    struct SCase
    {
        // The three flags tell whether alphas 7, 8 and 9 pass against the reference 8. LESSEQUAL,
        // for example, passes 7 and 8 but not 9.
        D3DCMPFUNC function;
        bool below, at, above;
    };
    const SCase cases[] = {
        {D3DCMP_NEVER, false, false, false},  {D3DCMP_LESS, true, false, false},
        {D3DCMP_EQUAL, false, true, false},   {D3DCMP_LESSEQUAL, true, true, false},
        {D3DCMP_GREATER, false, false, true}, {D3DCMP_NOTEQUAL, true, false, true},
        {D3DCMP_GREATEREQUAL, false, true, true}, {D3DCMP_ALWAYS, true, true, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.function);
        // Clears the screen again for each function, so that red left by the previous round cannot
        // count as a pass.
        BeginAlphaTestedRed();
        // Replaces the helper's GREATEREQUAL while the pass is open; the draws that follow must
        // use the function now set on the device.
        m_device->SetRenderState(D3DRS_ALPHAFUNC, c.function);
        const float alphas[] = {7.0f, 8.0f, 9.0f};
        for (size_t k = 0; k < 3; ++k) {
            m_effect->SetVector("Color", {1.0f, 0.0f, 0.0f, alphas[k] / 255.0f});
            m_effect->CommitChanges();
            // Bands of 20 columns, 0 to 19, 20 to 39 and 40 to 59, read below at their middles 10,
            // 30 and 50.
            DrawColumns(static_cast<float>(k * 20), static_cast<float>(k * 20 + 20));
        }
        m_effect->EndPass();
        m_effect->End();
        const std::vector<uint32_t> pixels = ReadBackBuffer();
        const bool passes[] = {c.below, c.at, c.above};
        for (size_t k = 0; k < 3; ++k)
            EXPECT_EQ(PixelAt(pixels, static_cast<uint32_t>(k * 20 + 10), 8) != OPAQUE_BLUE, passes[k]) << k;
    }
    m_device->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
}

// A pass that switches the alpha test off draws every pixel while it runs,
// the device's test on before and after it.
TEST_F(EffectTest, APassWithTheAlphaTestOffDrawsEveryPixel)
{
    BeginAlphaTestedRed();
    DrawColumns(0, 32);
    m_effect->EndPass();
    m_effect->End();
    // Color is not set again and still has alpha 7, so the next draw can show red only because
    // this technique's pass turns the test off.
    m_effect->SetTechnique("untested");
    m_effect->Begin(nullptr, 0);
    m_effect->BeginPass(0);
    EXPECT_EQ(m_device->GetRenderState(D3DRS_ALPHATESTENABLE), 0u);
    DrawColumns(32, WIDTH);
    m_effect->EndPass();
    m_effect->End();
    EXPECT_EQ(m_device->GetRenderState(D3DRS_ALPHATESTENABLE), 1u);
    const std::vector<uint32_t> pixels = ReadBackBuffer();
    EXPECT_EQ(PixelAt(pixels, 10, 10), OPAQUE_BLUE);
    EXPECT_EQ(PixelAt(pixels, 50, 10) & 0x00FFFFFF, 0x00FF0000u);
    m_device->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
}

// One program's draws after one another: the alpha test turned off and on
// again between them, and a value set to another and back, reach each draw
// (the device and the effect send a program only what changed).
TEST_F(EffectTest, TheAlphaTestAndValuesChangedBetweenDrawsReachEachDraw)
{
    BeginAlphaTestedRed();
    // Ends with the test on, which the green and red draws after the loop depend on.
    const bool tests[] = {true, false, true};
    for (size_t k = 0; k < 3; ++k) {
        m_device->SetRenderState(D3DRS_ALPHATESTENABLE, tests[k] ? 1 : 0);
        DrawColumns(static_cast<float>(k * 10), static_cast<float>(k * 10 + 10));
    }
    // Alpha 1 passes the test, so this band turns green and the program now holds a value other
    // than the red it began with.
    m_effect->SetVector("Color", {0.0f, 1.0f, 0.0f, 1.0f});
    m_effect->CommitChanges();
    DrawColumns(30, 40);
    // Back to the first value. Had the program kept the green, its alpha of 1 would pass and this
    // band would be green instead of blue.
    m_effect->SetVector("Color", {1.0f, 0.0f, 0.0f, 7.0f / 255.0f});
    m_effect->CommitChanges();
    DrawColumns(40, 50);
    m_device->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    // The same value once more, with only the alpha test changed since the last draw: the band
    // must turn red although Color did not change.
    m_effect->SetVector("Color", {1.0f, 0.0f, 0.0f, 7.0f / 255.0f});
    m_effect->CommitChanges();
    DrawColumns(50, 60);
    m_effect->EndPass();
    m_effect->End();
    const std::vector<uint32_t> pixels = ReadBackBuffer();
    EXPECT_EQ(PixelAt(pixels, 5, 8), OPAQUE_BLUE);
    EXPECT_EQ(PixelAt(pixels, 15, 8) & 0x00FFFFFF, 0x00FF0000u);
    EXPECT_EQ(PixelAt(pixels, 25, 8), OPAQUE_BLUE);
    EXPECT_EQ(PixelAt(pixels, 35, 8) & 0x00FFFFFF, 0x0000FF00u);
    EXPECT_EQ(PixelAt(pixels, 45, 8), OPAQUE_BLUE);
    EXPECT_EQ(PixelAt(pixels, 55, 8) & 0x00FFFFFF, 0x00FF0000u);
}

// A program's clip distance cuts its draws where it is negative while the
// device's clip state switches it on; a program that leaves it positive
// (its clip column left at its start, far left of the screen) draws whole.
TEST_F(EffectTest, TheClipStateCutsDrawsWhereTheProgramsClipDistanceIsNegative)
{
    // A local effect, so it is destroyed when the test body ends, before TearDown destroys the
    // device. Its quads use the vertex format that SetUp left on the device.
    std::unique_ptr<CShaderEffect> clipping;
    std::string errors;
    ASSERT_EQ(CShaderEffect::CreateFromFile(*m_device, FIXTURES + "clipped.fx", clipping, errors), D3D_OK) << errors;
    ASSERT_EQ(clipping->SetMatrix("WorldViewProjectionMatrix", ScreenProjection(WIDTH, HEIGHT)), D3D_OK);
    // The state is a mask with one bit for each clip plane; 1 switches on the first.
    m_device->SetRenderState(D3DRS_CLIPPLANEENABLE, 1);
    // The uncut round must come first: a value once set stays in the effect, so ClipColumn could
    // not return to its initial value afterwards.
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut);
        m_device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, OPAQUE_BLUE, 1.0f, 0);
        clipping->SetTechnique("clipped");
        if (cut)
            clipping->SetFloat("ClipColumn", 31.5f);
        clipping->Begin(nullptr, 0);
        clipping->BeginPass(0);
        DrawColumns(0, WIDTH);
        clipping->EndPass();
        clipping->End();
        const std::vector<uint32_t> pixels = ReadBackBuffer();
        EXPECT_EQ(PixelAt(pixels, 10, 10), cut ? OPAQUE_BLUE : OPAQUE_RED);
        // With the cut at 31.5, pixel 31 has its centre on the negative side and pixel 32 on the
        // positive side, which places the edge exactly between the two.
        EXPECT_EQ(PixelAt(pixels, 31, 10), cut ? OPAQUE_BLUE : OPAQUE_RED);
        EXPECT_EQ(PixelAt(pixels, 32, 10), OPAQUE_RED);
    }
    m_device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
}

TEST_F(EffectTest, ArraysTakeNoMoreElementsThanTheyHold)
{
    CMatrix4 matrices[3];
    // Marks the element that does not fit, so that it would be seen if it were written.
    matrices[2].m[0][0] = 9.0f;
    EXPECT_EQ(m_effect->SetMatrixArray("Bones", matrices, 3), D3D_OK);
    // Room for 40 floats, while two matrices fill 32. GetValue accepts the larger buffer; index 16
    // is the first float of the second matrix, and index 32 would be that of a third.
    float values[40] = {};
    ASSERT_EQ(m_effect->GetValue("Bones", values, sizeof(values)), D3D_OK);
    EXPECT_EQ(values[16], 1.0f);
    EXPECT_EQ(values[32], 0.0f); // beyond the array: not written
    // A shorter array set after it writes its own elements and keeps the
    // rest.
    CMatrix4 one;
    one.m[0][0] = 5.0f;
    EXPECT_EQ(m_effect->SetMatrixArray("Bones", &one, 1), D3D_OK);
    ASSERT_EQ(m_effect->GetValue("Bones", values, sizeof(values)), D3D_OK);
    EXPECT_EQ(values[0], 5.0f);
    EXPECT_EQ(values[16], 1.0f);
    // A setter of the wrong kind for the parameter is refused; Color takes neither a matrix nor a
    // texture.
    EXPECT_EQ(m_effect->SetMatrix("Color", CMatrix4{}), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_effect->SetTexture("Color", m_white), D3DERR_INVALIDCALL);
}

// Uses the plain device fixture, since these effects are meant to fail and need no loaded one
// beside them.
TEST_F(GlDeviceTest, EffectFailuresComeWithTheirMessages)
{
    std::unique_ptr<CShaderEffect> effect;
    std::string errors;
    EXPECT_EQ(CShaderEffect::CreateFromFile(*m_device, FIXTURES + "no such effect.fx", effect, errors), D3DERR_NOTFOUND);
    // A missing file is told by its return code alone, with no message, unlike a file that exists
    // but cannot be used.
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(effect, nullptr);

    EXPECT_EQ(CShaderEffect::CreateFromFile(*m_device, FIXTURES + "broken.fx", effect, errors), D3DXERR_INVALIDDATA);
    EXPECT_EQ(effect, nullptr);
    // The message leads to the exact program: file, technique, pass and stage.
    EXPECT_NE(errors.find("broken.fx technique \"t\" pass 0 (fragment stage)"), std::string::npos) << errors;

    EXPECT_EQ(CShaderEffect::CreateFromFile(*m_device, FIXTURES + "badfile.fx", effect, errors), D3DXERR_INVALIDDATA);
    // The three messages are looked for in one string, so reading must go on past the first
    // mistake and collect the rest.
    EXPECT_NE(errors.find("badfile.fx(8): \"sometimes\" is no value of SrcBlend"), std::string::npos) << errors;
    EXPECT_NE(errors.find("unexpected \"colour\""), std::string::npos) << errors;
    EXPECT_NE(errors.find("\"NoSuchShader\", which the file does not define"), std::string::npos) << errors;
}

// A plain TEST without the fixture: reading an effect file needs no device, so this also runs
// where there is no display.
TEST(EffectFile, LinesOfCodeAreJoinedAndOverlongLinesRefused)
{
    SEffectFileDesc desc;
    std::string errors;
    ASSERT_EQ(ReadEffectFile(FIXTURES + "textured.fx", desc, errors), EEffectFileRead::Read) << errors;
    // Checked before the lookup below, because operator[] on a map would add an empty entry for a
    // missing name.
    ASSERT_EQ(desc.shaders.count("TintedFragment"), 1u);
    // rfind with position 0 gives 0 only when the text starts with these words. The newline
    // between the two declarations shows how the separate lines are joined.
    EXPECT_EQ(desc.shaders["TintedFragment"].rfind("uniform sampler2D tex0;\nuniform vec4 Color", 0), 0u);
    ASSERT_EQ(desc.techniques.size(), 4u);
    ASSERT_EQ(desc.techniques[1].passes.size(), 1u);
    const auto& states = desc.techniques[1].passes[0].renderStates;
    ASSERT_EQ(states.size(), 4u);
    // States keep a fixed position in the list, so the source blend is looked for at index 1.
    EXPECT_EQ(states[1], std::make_pair(D3DRS_SRCBLEND, static_cast<uint32_t>(D3DBLEND_SRCALPHA)));
    // The effect made from this same file answers to at least four names, among them Color and
    // WorldViewProjectionMatrix, so this list is not the whole of its parameters.
    ASSERT_EQ(desc.parameters.size(), 2u);
    EXPECT_EQ(desc.parameters[0].samplerStates.size(), 4u);
    EXPECT_EQ(desc.parameters[1].semantic, "Bones");

    // The script syntax keeps 255 bytes of a text: a longer line is an error,
    // not a cut line.
    const std::filesystem::path path = ProcessTempPath("effectfile_test.fx");
    {
        // The inner scope closes the stream, which writes the text out before ReadEffectFile opens
        // the file.
        std::ofstream file(path);
        file << "shader = { name = \"S\" code = { \"" << std::string(300, 'x') << "\" } }\n";
    }
    SEffectFileDesc longLine;
    // The checks from here on are EXPECT, so the temporary file is removed even when one fails.
    EXPECT_EQ(ReadEffectFile(path.string(), longLine, errors), EEffectFileRead::Invalid);
    EXPECT_NE(errors.find("longer than 254 bytes"), std::string::npos) << errors;
    std::filesystem::remove(path);
}

} // namespace

TEST_F(GlDeviceTest, NormalisedShortsReachTheShadersAsStored)
{
    // The shader divides by 32767 itself, so every driver gives D3D's
    // values: 16384 is just over a half, 8191 a quarter, 32767 one.
    std::unique_ptr<CShaderEffect> effect;
    std::string errors;
    ASSERT_EQ(CShaderEffect::CreateFromFile(*m_device, FIXTURES + "shorts.fx", effect, errors), D3D_OK) << errors;
    struct SShortVertex
    {
        float x, y, z;
        int16_t a, b;
    };
    // Three floats and two shorts without padding: the shorts start at byte 12, the offset given
    // in the declaration, and 16 is the stride of the draw.
    static_assert(sizeof(SShortVertex) == 16);
    const SVertexElement elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                       {0, 12, D3DDECLTYPE_SHORT2N, 0, D3DDECLUSAGE_TEXCOORD, 0}};
    std::shared_ptr<CVertexDeclaration> declaration;
    ASSERT_EQ(m_device->CreateVertexDeclaration(elements, declaration), D3D_OK);
    struct SCase
    {
        int16_t a;
        int16_t b;
        uint32_t colour;
    };
    // The first short becomes red and the second green. 16384 / 32767 of 255 is about 127.5, or
    // 0x80, and 8191 / 32767 of 255 is about 63.7, or 0x40.
    for (const SCase& c : {SCase{16384, 8191, 0xFF804000}, SCase{32767, 0, 0xFFFF0000}, SCase{0, 32767, 0xFF00FF00}}) {
        m_device->Clear(D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        effect->SetMatrix("WorldViewProjectionMatrix", ScreenProjection(WIDTH, HEIGHT));
        effect->SetTechnique("shorts");
        uint32_t passes = 0;
        effect->Begin(&passes, 0);
        effect->BeginPass(0);
        m_device->SetVertexDeclaration(declaration);
        const float r = WIDTH - 0.5f;
        const float b = HEIGHT - 0.5f;
        // Each of the six vertices carries the same pair of shorts, so the quad has one flat
        // colour and any pixel inside it would do for the check.
        const SShortVertex quad[6] = {{-0.5f, -0.5f, 0.5f, c.a, c.b}, {r, -0.5f, 0.5f, c.a, c.b},
                                      {-0.5f, b, 0.5f, c.a, c.b},     {r, -0.5f, 0.5f, c.a, c.b},
                                      {r, b, 0.5f, c.a, c.b},         {-0.5f, b, 0.5f, c.a, c.b}};
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad, sizeof(SShortVertex)), D3D_OK);
        effect->EndPass();
        effect->End();
        const std::vector<uint32_t> pixels = ReadBackBuffer();
        EXPECT_TRUE(ColourNear(PixelAt(pixels, 10, 10), c.colour)) << std::hex << PixelAt(pixels, 10, 10);
    }
}
