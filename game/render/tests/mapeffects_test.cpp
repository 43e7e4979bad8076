// The world map's effect files: each loads, its stages compile and link, and
// every technique and parameter the map's passes look up or set exists.

#include "engine/graphics/device/effect.h"
#include "engine/graphics/device/texture.h"
#include "engine/graphics/device/tests/glfixture.h"
#include "engine/graphics/effecthandler.h"
#include "engine/platform/system.h"
#include "engine/platform/tests/logcapture.h"
#include "game/render/provincemanager.h"
#include "game/render/worldvertices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace
{

class MapEffectsTest : public GlDeviceTest
{
protected:
    void SetUp() override
    {
        GlDeviceTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_oldFolder = std::filesystem::current_path();
        std::filesystem::current_path(TARN_DATA_DIR);
        SetSystem(std::make_unique<CWinSystem>());
    }

    void TearDown() override
    {
        if (!m_oldFolder.empty()) {
            DeleteSystem();
            std::filesystem::current_path(m_oldFolder);
        }
        GlDeviceTest::TearDown();
    }

    std::filesystem::path m_oldFolder;

    // The ground (x, z) seen from above as the map's camera sees it, north
    // up: the screen's pixel (x, height - 1 - z). Turned, not mirrored, so
    // that the ground's front faces face the screen.
    static void LookDownOnTheScreen(CShaderEffect& effect, float width, float height)
    {
        CMatrix4 view;
        view.m[1][1] = 0.0f;
        view.m[1][2] = 1.0f;
        view.m[2][2] = 0.0f;
        view.m[2][1] = -1.0f;
        view.m[3][1] = height - 1.0f;
        ASSERT_EQ(effect.SetMatrix("ViewMatrix", view), D3D_OK);
        ASSERT_EQ(effect.SetMatrix("ProjectionMatrix", ScreenProjection(width, height)), D3D_OK);
    }

    // The two triangles of vertices of the declaration's layout drawn with
    // the effect's technique over a screen cleared to the colour, without
    // the depth test; the pixels read back.
    template <typename TVertex>
    void DrawTwoTriangles(CShaderEffect& effect, const char* technique, const TVertex (&vertices)[6],
                          const std::shared_ptr<CVertexDeclaration>& declaration, uint32_t clear,
                          std::vector<uint32_t>& pixels)
    {
        m_device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clear, 1.0f, 0);
        m_device->SetRenderState(D3DRS_ZENABLE, 0);
        ASSERT_EQ(effect.SetTechnique(technique), D3D_OK) << technique;
        uint32_t passes = 0;
        ASSERT_EQ(effect.Begin(&passes, 0), D3D_OK);
        ASSERT_EQ(effect.BeginPass(0), D3D_OK);
        m_device->SetVertexDeclaration(declaration);
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, vertices, sizeof(TVertex)), D3D_OK);
        effect.EndPass();
        effect.End();
        pixels = ReadBackBuffer();
    }
};

} // namespace

TEST_F(MapEffectsTest, EveryTechniqueAndParameterOfTheMapPassesExists)
{
    struct SCase
    {
        const char* file;
        std::vector<std::string> techniques;
        std::vector<std::string> parameters;
    };
    const SCase cases[] = {
        {CProvinceManager::TERRAIN_EFFECT_FILE,
         {"TerrainShader_Graphical", "TerrainShader_Graphical_OneColour", "TerrainShader_General",
          "TerrainShader_General_OneColour", "TerrainShader_Border", "TerrainShader_WaterBorder",
          "TerrainShader_Border_OneColour", "TerrainShader_WaterBorder_OneColour", "WavesShader", "WavesShader_OverSea",
          "WavesShader_OverSea_Ramp", "TerrainShader_Highlight", "TreeShader", "TreeShader_Opaque", "TreeShader_Far",
          "TreeShader_Far_Opaque", "PTIShader"},
         {"tex0", "tex1", "tex2", "tex3", "tex4", "tex5", "tex6", "WorldViewProjectionMatrix", "WorldMatrix", "ViewMatrix",
          "ProjectionMatrix", "LightDirection", "vAlpha", "vTime", "vHeight", "vFOW", "CountryColor1",
          "CountryColor2", "ShapeColour", "DetailColour", "StripeColour", "SeaColour", "ShoreRamp", "ShoreColour"}},
        {CProvinceManager::MAP_OBJECT_EFFECT_FILE, {"MapObjectShader"}, {"tex0", "WorldViewProjectionMatrix"}},
        {CProvinceManager::WATER_EFFECT_FILE,
         {"WaterShader", "WaterShader_OneColour"},
         {"tex0", "tex1", "tex5", "Time", "WorldViewProjectionMatrix", "WorldMatrix", "CameraPosition",
          "LightPosition", "LightDirection", "ViewMatrix", "ProjectionMatrix", "vAlpha", "vTime", "WaterColour",
          "NoiseColour"}},
    };
    platformtest::CLogCapture log;
    CEffectHandler handler;
    for (const SCase& c : cases) {
        const std::unique_ptr<CShaderEffect> effect = handler.LoadEffect(c.file, *m_device);
        ASSERT_NE(effect, nullptr) << c.file;
        for (const std::string& technique : c.techniques) {
            const CEffectTechnique* found = effect->GetTechniqueByName(technique);
            ASSERT_NE(found, nullptr) << c.file << " " << technique;
            EXPECT_GE(found->GetPassCount(), 1u) << technique;
        }
        for (const std::string& parameter : c.parameters)
            EXPECT_NE(effect->GetParameterByName(parameter), nullptr) << c.file << " " << parameter;
    }
    EXPECT_EQ(log.GetTexts(LOG_ERROR), std::vector<std::string>{});
}

namespace
{

// A texture of the size, each texel the colour (A8R8G8B8) the function
// gives for its column and row.
template <typename TColour>
std::shared_ptr<CTexture> FilledTexture(CDevice& device, uint32_t width, uint32_t height, TColour colour)
{
    std::shared_ptr<CTexture> texture;
    EXPECT_EQ(device.CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture), D3D_OK);
    SLockedRect locked;
    texture->LockRect(0, locked, nullptr, 0);
    for (uint32_t row = 0; row < height; ++row)
        for (uint32_t column = 0; column < width; ++column) {
            const uint32_t argb = colour(column, row);
            std::memcpy(static_cast<uint8_t*>(locked.bits) + row * locked.pitch + column * 4, &argb, 4);
        }
    texture->UnlockRect(0);
    return texture;
}

std::shared_ptr<CTexture> SolidTexture(CDevice& device, uint32_t argb)
{
    return FilledTexture(device, 1, 1, [argb](uint32_t, uint32_t) { return argb; });
}

// A texture of one colour set to the effect's texture parameter, and the
// colour its read gives to the effect's value parameter.
void SetOneColour(CDevice& device, CShaderEffect& effect, const char* texture, const char* value, uint32_t argb)
{
    const std::shared_ptr<CTexture> solid = SolidTexture(device, argb);
    CVector4 colour;
    ASSERT_TRUE(solid->GetOneColour(colour));
    ASSERT_EQ(effect.SetTexture(texture, solid), D3D_OK);
    ASSERT_EQ(effect.SetVector(value, colour), D3D_OK);
}

} // namespace

TEST_F(MapEffectsTest, ProvinceSurfacesShowTheirTextureOrTheirCountryColours)
{
    platformtest::CLogCapture log;
    CEffectHandler handler;
    const std::unique_ptr<CShaderEffect> effect = handler.LoadEffect(CProvinceManager::TERRAIN_EFFECT_FILE, *m_device);
    ASSERT_NE(effect, nullptr);
    std::shared_ptr<CVertexDeclaration> declaration;
    ASSERT_EQ(m_device->CreateVertexDeclaration(PROVINCE_VERTEX_DECL, declaration), D3D_OK);

    // A flat surface over the whole target, lit straight from above: the
    // view turns the map's rows into screen rows.
    const auto corner = [](float x, float z) {
        SProvinceVertex vertex;
        vertex.x = x - 0.5f;
        vertex.y = 0.5f;
        vertex.z = z - 0.5f;
        vertex.normal[1] = 32767;
        vertex.normal[3] = 32767;
        return vertex;
    };
    const float w = static_cast<float>(WIDTH);
    const float h = static_cast<float>(HEIGHT);
    const SProvinceVertex quad[6] = {corner(0, 0), corner(w, 0), corner(0, h), corner(w, 0), corner(w, h), corner(0, h)};
    ASSERT_NO_FATAL_FAILURE(LookDownOnTheScreen(*effect, w, h));
    ASSERT_EQ(effect->SetVector("LightDirection", {0.0f, -1.0f, 0.0f, 0.0f}), D3D_OK);
    const std::shared_ptr<CTexture> white = SolidTexture(*m_device, 0xFFFFFFFF);
    ASSERT_EQ(effect->SetTexture("tex0", white), D3D_OK);
    ASSERT_EQ(effect->SetTexture("tex1", white), D3D_OK);
    ASSERT_EQ(effect->SetTexture("tex4", SolidTexture(*m_device, 0xFF204080)), D3D_OK);
    const float red[3] = {1.0f, 0.0f, 0.0f};
    const float blue[3] = {0.0f, 0.0f, 1.0f};
    ASSERT_EQ(effect->SetFloatArray("CountryColor1", red, 3), D3D_OK);
    ASSERT_EQ(effect->SetFloatArray("CountryColor2", blue, 3), D3D_OK);
    ASSERT_EQ(effect->SetFloat("vAlpha", 0.3f), D3D_OK);

    struct SCase
    {
        const char* technique;
        uint32_t colour;
    };
    // The province's texture brightened by the white detail; the second
    // colour where the stripes are white; the highlight adds vAlpha.
    const SCase cases[] = {
        {"TerrainShader_Graphical", 0x2850A0},
        {"TerrainShader_General", 0x0000FF},
        {"TerrainShader_Highlight", 0x4C4C4C},
    };
    for (const SCase& c : cases) {
        std::vector<uint32_t> pixels;
        ASSERT_NO_FATAL_FAILURE(DrawTwoTriangles(*effect, c.technique, quad, declaration, 0xFF000000, pixels));
        EXPECT_TRUE(ColourNear(PixelAt(pixels, WIDTH / 2, HEIGHT / 2) & 0xFFFFFF, c.colour))
            << c.technique << " " << std::hex << PixelAt(pixels, WIDTH / 2, HEIGHT / 2);
    }
    EXPECT_EQ(log.GetTexts(LOG_ERROR), std::vector<std::string>{});
}

// The sea of a colour map and a noise of one colour each, drawn from the
// colours they give, shows the pixels the sea read from them shows.
TEST_F(MapEffectsTest, TheSeaOfTexturesOfOneColourTakesTheColoursTheirReadsGive)
{
    platformtest::CLogCapture log;
    CEffectHandler handler;
    const std::unique_ptr<CShaderEffect> effect = handler.LoadEffect(CProvinceManager::WATER_EFFECT_FILE, *m_device);
    ASSERT_NE(effect, nullptr);
    struct SPosition
    {
        float x, y, z;
    };
    // The water's plane over the whole target, its rows the screen's.
    const float w = static_cast<float>(WIDTH);
    const float h = static_cast<float>(HEIGHT);
    const SPosition quad[6] = {{-0.5f, 0.5f, -0.5f}, {w - 0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, h - 0.5f},
                               {w - 0.5f, 0.5f, -0.5f}, {w - 0.5f, 0.5f, h - 0.5f}, {-0.5f, 0.5f, h - 0.5f}};
    ASSERT_NO_FATAL_FAILURE(LookDownOnTheScreen(*effect, w, h));
    ASSERT_EQ(effect->SetFloat("vTime", 3.7f), D3D_OK);

    // Colours whose sums run over one, and alphas of the map's heights.
    const uint32_t colours[] = {0xFF785028, 0xFFF0E0D0, 0xFF000000};
    const uint32_t noises[] = {0xFF808080, 0xFFFFFFFF, 0xFF202020};
    for (size_t k = 0; k < std::size(colours); ++k) {
        ASSERT_EQ(effect->SetFloat("vAlpha", CProvinceManager::WaterAlpha(100.0f * static_cast<float>(k))), D3D_OK);
        ASSERT_NO_FATAL_FAILURE(SetOneColour(*m_device, *effect, "tex0", "WaterColour", colours[k]));
        ASSERT_NO_FATAL_FAILURE(SetOneColour(*m_device, *effect, "tex1", "NoiseColour", noises[k]));
        std::vector<uint32_t> seen;
        for (const char* technique : {"WaterShader", "WaterShader_OneColour"}) {
            m_device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
            m_device->SetRenderState(D3DRS_ZENABLE, 0);
            ASSERT_EQ(effect->SetTechnique(technique), D3D_OK);
            uint32_t passes = 0;
            ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
            ASSERT_EQ(effect->BeginPass(0), D3D_OK);
            m_device->SetFVF(D3DFVF_XYZ);
            ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad, sizeof(SPosition)), D3D_OK);
            effect->EndPass();
            effect->End();
            seen.push_back(PixelAt(ReadBackBuffer(), WIDTH / 2, HEIGHT / 2));
        }
        EXPECT_NE(seen[0], 0xFF0000FFu) << k;
        EXPECT_TRUE(ColourNear(seen[1], seen[0], 1)) << k << " " << std::hex << seen[0] << " " << seen[1];
    }
    EXPECT_EQ(log.GetTexts(LOG_ERROR), std::vector<std::string>{});
}

namespace
{

// A table of four by four colours, each its own.
std::shared_ptr<CTexture> TableTexture(CDevice& device, uint32_t seed)
{
    return FilledTexture(device, 4, 4, [seed](uint32_t column, uint32_t row) {
        const uint32_t k = row * 4 + column;
        return 0xFF000000u | ((seed + 37 * k) & 0xFF) << 16 | ((seed * 3 + 91 * k) & 0xFF) << 8 |
               ((seed * 7 + 53 * k) & 0xFF);
    });
}

} // namespace

// Each technique that reads a texture of one colour draws the same pixels as
// its twin that takes the colour as a value: both drawn over the whole
// screen, every pixel compared.
namespace
{

class MapOneColourTest : public MapEffectsTest
{
protected:
    void SetUp() override
    {
        MapEffectsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_effect = m_handler.LoadEffect(CProvinceManager::TERRAIN_EFFECT_FILE, *m_device);
        ASSERT_NE(m_effect, nullptr);
        ASSERT_NO_FATAL_FAILURE(
            LookDownOnTheScreen(*m_effect, static_cast<float>(WIDTH), static_cast<float>(HEIGHT)));
    }

    void TearDown() override
    {
        m_effect.reset();
        MapEffectsTest::TearDown();
    }

    // The reading technique and the one of values drawn in turn: every pixel
    // of the second within one step of the first, and at least the given
    // number of colours drawn by the first.
    template <typename TVertex>
    void ExpectTheSamePixels(const char* reading, const char* valued, const TVertex (&vertices)[6],
                             const std::shared_ptr<CVertexDeclaration>& declaration, size_t leastColours)
    {
        std::vector<std::vector<uint32_t>> seen(2);
        ASSERT_NO_FATAL_FAILURE(DrawTwoTriangles(*m_effect, reading, vertices, declaration, CLEARED, seen[0]));
        ASSERT_NO_FATAL_FAILURE(DrawTwoTriangles(*m_effect, valued, vertices, declaration, CLEARED, seen[1]));
        size_t differing = 0;
        size_t cleared = 0;
        std::vector<uint32_t> colours;
        for (size_t i = 0; i < seen[0].size(); ++i) {
            if (!ColourNear(seen[1][i], seen[0][i], 1) && ++differing == 1)
                ADD_FAILURE() << valued << " pixel " << i << " is " << std::hex << seen[1][i] << ", "
                              << reading << " drew " << seen[0][i];
            cleared += seen[0][i] == CLEARED ? 1 : 0;
            if (std::find(colours.begin(), colours.end(), seen[0][i]) == colours.end())
                colours.push_back(seen[0][i]);
        }
        EXPECT_EQ(differing, 0u) << valued;
        EXPECT_EQ(cleared, 0u) << reading;
        EXPECT_GE(colours.size(), leastColours) << reading;
    }

    static constexpr uint32_t CLEARED = 0xFF3060A0;
    CEffectHandler m_handler;
    std::unique_ptr<CShaderEffect> m_effect;
};

} // namespace

// The land's and the sea's borders of a shape texture of one colour, drawn
// from the colour it gives: over the whole strip, each triangle with codes
// of its own (as the map's border triangles carry one set on all three
// corners) and the sets running through colours of both tables, blended
// over the picture, at camera heights inside and outside the fade.
TEST_F(MapOneColourTest, TheBordersOfAOneColourShapeTakeTheColourItsReadGives)
{
    platformtest::CLogCapture log;
    std::shared_ptr<CVertexDeclaration> declaration;
    ASSERT_EQ(m_device->CreateVertexDeclaration(PROVINCE_BORDER_VERTEX_DECL, declaration), D3D_OK);
    struct SBorderVertex
    {
        float x, y, z;
        int16_t codes[2], strip[2], corner[2];
    };
    static_assert(sizeof(SBorderVertex) == 24);
    const float w = static_cast<float>(WIDTH);
    const float h = static_cast<float>(HEIGHT);
    // The province's, the neighbour's and the corner's codes of a triangle.
    struct SCodes
    {
        int16_t province, neighbour, ordinal;
    };
    // The strip over the whole screen: its first triangle with the first
    // codes, its second with the second.
    const auto strip = [w, h](const SCodes& first, const SCodes& second, SBorderVertex (&vertices)[6]) {
        const auto vertex = [](float x, float z, const SCodes& codes, int16_t across, int16_t along) {
            return SBorderVertex{x, 0.5f, z, {codes.province, codes.neighbour}, {across, along}, {0, codes.ordinal}};
        };
        vertices[0] = vertex(-0.5f, -0.5f, first, 0, 0);
        vertices[1] = vertex(w - 0.5f, -0.5f, first, 8191, 0);
        vertices[2] = vertex(-0.5f, h - 0.5f, first, 0, 8191);
        vertices[3] = vertex(w - 0.5f, -0.5f, second, 8191, 0);
        vertices[4] = vertex(w - 0.5f, h - 0.5f, second, 8191, 8191);
        vertices[5] = vertex(-0.5f, h - 0.5f, second, 0, 8191);
    };
    const SCodes codes[] = {{0, 0, 32767}, {32767, 3000, 1000}, {2000, 32767, 0}, {30000, 28000, 20000},
                            {12000, 20000, 9000}, {24000, 9000, 30000}};
    ASSERT_EQ(m_effect->SetTexture("tex2", TableTexture(*m_device, 11)), D3D_OK);
    ASSERT_EQ(m_effect->SetTexture("tex3", TableTexture(*m_device, 200)), D3D_OK);

    struct SCase
    {
        uint32_t shape;
        float height;
    };
    const SCase cases[] = {{0xFFF0DCC8, 100.0f}, {0x80FFFFFF, 400.0f}, {0xC0204060, 900.0f}};
    for (const SCase& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.shape);
        ASSERT_NO_FATAL_FAILURE(SetOneColour(*m_device, *m_effect, "tex0", "ShapeColour", k.shape));
        ASSERT_EQ(m_effect->SetFloat("vHeight", k.height), D3D_OK);
        for (size_t i = 0; i + 1 < std::size(codes); i += 2) {
            SCOPED_TRACE(i);
            SBorderVertex vertices[6];
            strip(codes[i], codes[i + 1], vertices);
            ExpectTheSamePixels("TerrainShader_Border", "TerrainShader_Border_OneColour", vertices, declaration, 2);
            ExpectTheSamePixels("TerrainShader_WaterBorder", "TerrainShader_WaterBorder_OneColour", vertices,
                                declaration, 2);
        }
    }
    EXPECT_EQ(log.GetTexts(LOG_ERROR), std::vector<std::string>{});
}

// The province surface over a base texture of one colour, drawn from the
// colour it gives: its texture's colours and the light over its normals
// running through the whole screen, for base colours dark, light and of
// sums over one. In a country map mode, over a stripe texture of one colour
// too, its country colours mixed by the stripe's.
TEST_F(MapOneColourTest, TheGroundOverAOneColourBaseTakesTheColourItsReadGives)
{
    platformtest::CLogCapture log;
    std::shared_ptr<CVertexDeclaration> declaration;
    ASSERT_EQ(m_device->CreateVertexDeclaration(PROVINCE_VERTEX_DECL, declaration), D3D_OK);
    const float w = static_cast<float>(WIDTH);
    const float h = static_cast<float>(HEIGHT);
    // Each corner its own normal (one of no length), the province texture
    // spread over the screen.
    const SProvinceVertex a{-0.5f, 0.5f, -0.5f, {0, 32767, 0, 32767}, 0.0f, 0.0f};
    const SProvinceVertex b{w - 0.5f, 0.5f, -0.5f, {23170, 23170, 0, 32767}, 1.0f, 0.0f};
    const SProvinceVertex c{-0.5f, 0.5f, h - 0.5f, {0, 0, 0, 0}, 0.0f, 1.0f};
    const SProvinceVertex d{w - 0.5f, 0.5f, h - 0.5f, {-20000, 9000, 25000, 32767}, 1.0f, 1.0f};
    const SProvinceVertex surface[6] = {a, b, c, b, d, c};
    ASSERT_EQ(m_effect->SetTexture("tex4", TableTexture(*m_device, 23)), D3D_OK);
    ASSERT_EQ(m_effect->SetVector("LightDirection", {0.3f, -0.8f, 0.5f, 0.0f}), D3D_OK);
    for (const uint32_t base : {0xFF4C8A6Eu, 0xFFF0F0F0u, 0xFF102030u}) {
        SCOPED_TRACE(testing::Message() << std::hex << base);
        ASSERT_NO_FATAL_FAILURE(SetOneColour(*m_device, *m_effect, "tex0", "DetailColour", base));
        ExpectTheSamePixels("TerrainShader_Graphical", "TerrainShader_Graphical_OneColour", surface, declaration,
                            16);
    }

    const float first[3] = {0.9f, 0.3f, 0.1f};
    const float second[3] = {0.2f, 0.5f, 1.0f};
    ASSERT_EQ(m_effect->SetFloatArray("CountryColor1", first, 3), D3D_OK);
    ASSERT_EQ(m_effect->SetFloatArray("CountryColor2", second, 3), D3D_OK);
    struct SMode
    {
        uint32_t stripe;
        uint32_t base;
    };
    const SMode modes[] = {{0xFF909090, 0xFF4C8A6E}, {0xFF000000, 0xFFFFFFFF}, {0xFFFFFFFF, 0xFF102030}};
    for (const SMode& mode : modes) {
        SCOPED_TRACE(testing::Message() << std::hex << mode.stripe << " " << mode.base);
        ASSERT_NO_FATAL_FAILURE(SetOneColour(*m_device, *m_effect, "tex1", "StripeColour", mode.stripe));
        ASSERT_NO_FATAL_FAILURE(SetOneColour(*m_device, *m_effect, "tex0", "DetailColour", mode.base));
        ExpectTheSamePixels("TerrainShader_General", "TerrainShader_General_OneColour", surface, declaration, 16);
    }
    EXPECT_EQ(log.GetTexts(LOG_ERROR), std::vector<std::string>{});
}
