// Light types read from definition files and the lights the graphics manager
// makes of them.

#include "engine/graphics/light.h"
#include "engine/graphics/lighttype.h"
#include "engine/graphics/objectgroup.h"
#include "engine/graphics/objecttypetable.h"

#include "engine/graphics/tests/graphicsfixture.h"
#include "engine/platform/tests/logcapture.h"

#include <gtest/gtest.h>

namespace {

using platformtest::CLogCapture;

// Loads lights.gfx into the graphics manager before each test, so the tests can create lights by
// the names defined there.
class LightTypeTest : public GraphicsManagerTest
{
protected:
    void SetUp() override
    {
        GraphicsManagerTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function. Without this
        // check the code would go on to use m_graphics.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Captures the log of the load alone. The capture ends with SetUp, so a test can open its
        // own.
        CLogCapture log;
        m_graphics->ReadDefinitionFile(std::string(TARN_TEST_FIXTURES) + "/gfx/lights.gfx");
        EXPECT_TRUE(log.GetTexts(LOG_KESTROWIND_ERROR).empty()) << ::testing::PrintToString(log.GetLines());
    }
};

// Turns a colour into an array that compares with == and that gtest can print, in the order r, g,
// b, a.
std::array<float, 4> Colour(const SColorValue& colour)
{
    return {colour.r, colour.g, colour.b, colour.a};
}

TEST_F(LightTypeTest, TheKindNameChoosesTheLightTypeExactly)
{
    // Directional and point each have one name here, and three names end as spot. "bare" shows
    // that spot is also what a type without a kind gets.
    const std::pair<const char*, D3DLIGHTTYPE> cases[] = {
        {"sun", D3DLIGHT_DIRECTIONAL}, {"lamp", D3DLIGHT_POINT},         {"torch", D3DLIGHT_SPOT},
        {"lowercase", D3DLIGHT_SPOT},  {"unnamed kind", D3DLIGHT_SPOT}, {"bare", D3DLIGHT_SPOT},
    };
    // Equals the number of rows above, so a light type added to lights.gfx must be counted here
    // too.
    EXPECT_EQ(m_graphics->GetTypeTable(TABLE_LIGHT_TYPES).GetCount(), 6);
    for (const auto& [name, type] : cases) {
        const CLight* light = m_graphics->CreateLight(name, nullptr);
        ASSERT_NE(light, nullptr) << name;
        EXPECT_EQ(light->GetD3DLight().type, type) << name;
    }
}

TEST_F(LightTypeTest, ValuesPassToTheLightUnchanged)
{
    // Exact comparison of floats works because the values are carried over without arithmetic.
    // Normalising the direction (2, -4, 1), for example, would give about (0.44, -0.87, 0.22).
    const SLight sun = m_graphics->CreateLight("sun", nullptr)->GetD3DLight();
    EXPECT_EQ(Colour(sun.diffuse), (std::array<float, 4>{1.0f, 0.9f, 0.8f, 1.0f}));
    EXPECT_EQ(Colour(sun.specular), (std::array<float, 4>{0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_EQ(Colour(sun.ambient), (std::array<float, 4>{0.2f, 0.25f, 0.3f, 1.0f}));
    // Not normalised.
    EXPECT_EQ(std::to_array(sun.direction), (std::array<float, 3>{2.0f, -4.0f, 1.0f}));
    EXPECT_EQ(std::to_array(sun.position), (std::array<float, 3>{0.0f, 100.0f, -50.0f}));

    // Not clamped.
    const SLight lamp = m_graphics->CreateLight("lamp", nullptr)->GetD3DLight();
    // Clamping to 0..1 would turn these values into 1, 1, 0 and 0.5.
    EXPECT_EQ(Colour(lamp.diffuse), (std::array<float, 4>{2.0f, 1.5f, -1.0f, 0.5f}));
    EXPECT_EQ((std::array<float, 3>{lamp.attenuation0, lamp.attenuation1, lamp.attenuation2}),
              (std::array<float, 3>{1.0f, 0.1f, 0.01f}));
    EXPECT_EQ(lamp.range, 250.0f);

    const SLight torch = m_graphics->CreateLight("torch", nullptr)->GetD3DLight();
    EXPECT_EQ(torch.falloff, 1.0f);
    EXPECT_EQ(torch.theta, 0.5f);
    EXPECT_EQ(torch.phi, 0.75f);
    EXPECT_EQ(torch.range, 40.0f);

    // A type with no values but its name makes a light of zeros.
    const SLight bare = m_graphics->CreateLight("bare", nullptr)->GetD3DLight();
    // The empty braces make four zeros, so alpha must be 0 here as well, not 1.
    for (const SColorValue& colour : {bare.diffuse, bare.specular, bare.ambient})
        EXPECT_EQ(Colour(colour), (std::array<float, 4>{}));
    EXPECT_EQ(std::to_array(bare.position), (std::array<float, 3>{}));
    EXPECT_EQ(std::to_array(bare.direction), (std::array<float, 3>{}));
    for (const float value : {bare.range, bare.falloff, bare.attenuation0, bare.attenuation1, bare.attenuation2,
                              bare.theta, bare.phi})
        EXPECT_EQ(value, 0.0f);
}

TEST_F(LightTypeTest, EachLightIsItsOwnAndGoesToTheGroupGiven)
{
    CObjectGroup group;
    // Only the first light is given a group; the null for the second means that it joins none.
    CLight* first = m_graphics->CreateLight("lamp", &group);
    CLight* second = m_graphics->CreateLight("lamp", nullptr);
    ASSERT_NE(first, second);
    EXPECT_EQ(group.GetLights(), std::vector<CLight*>{first});
    // Changes red from 2 to 0 on one light. The change must reach neither the second light nor, by
    // way of the shared light type, a light created later.
    first->SetDiffuse(0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(second->GetD3DLight().diffuse.r, 2.0f);
    EXPECT_EQ(m_graphics->CreateLight("lamp", nullptr)->GetD3DLight().diffuse.r, 2.0f);
}

TEST_F(LightTypeTest, AnUnknownNameMakesNoLight)
{
    CLogCapture log;
    CObjectGroup group;
    // The group is passed to show that a failed creation leaves nothing behind in it.
    EXPECT_EQ(m_graphics->CreateLight("MapSetLight", &group), nullptr);
    EXPECT_TRUE(group.GetLights().empty());
    EXPECT_TRUE(log.Contains(LOG_KESTROWIND_ERROR, "MapSetLight"));
    // Names compare exactly.
    EXPECT_EQ(m_graphics->CreateLight("Sun", nullptr), nullptr);
    // Unloaded light types make no more lights; those made stay.
    CLight* lamp = m_graphics->CreateLight("lamp", nullptr);
    // The light is read again after its type is unloaded, so it must not depend on the type still
    // being there.
    m_graphics->UnloadLightTypes({"lamp"});
    EXPECT_EQ(m_graphics->CreateLight("lamp", nullptr), nullptr);
    EXPECT_EQ(lamp->GetD3DLight().type, D3DLIGHT_POINT);
}

} // namespace
