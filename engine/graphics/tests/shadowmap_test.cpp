// The shadow map: its format, its fixed-pipeline projection, its life
// around device resets together with the object types, and the tree's
// shadow on the ground.

#include "engine/graphics/device/effect.h"
#include "engine/graphics/graphicssettings.h"
#include "engine/graphics/light.h"
#include "engine/graphics/meshtype.h"
#include "engine/graphics/objectgroup.h"
#include "engine/graphics/objecttypetable.h"
#include "engine/graphics/shadowmap.h"
#include "engine/graphics/viewport.h"

#include "engine/graphics/tests/samplegraphics.h"
#include "engine/platform/tests/tempfolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace {

TEST(ShadowMapRules, TheFormatIsTheFirstRenderTargetOfFourAndNeedsPixelShadersTwo)
{
    // Builds the support test handed to ChooseShadowFormat. The set is captured by copy because
    // the argument is a temporary that is gone when the returned predicate runs.
    const auto only = [](std::set<D3DFORMAT> formats) {
        return [formats](D3DFORMAT format) { return formats.count(format) > 0; };
    };
    const std::set<D3DFORMAT> all{D3DFMT_X1R5G5B5, D3DFMT_X4R4G4B4, D3DFMT_R16F, D3DFMT_R32F};
    EXPECT_EQ(ChooseShadowFormat(D3DPS_VERSION(2, 0), only(all)), D3DFMT_X1R5G5B5);
    EXPECT_EQ(ChooseShadowFormat(D3DPS_VERSION(3, 0), only({D3DFMT_R16F})), D3DFMT_R16F);
    // The set holds its formats sorted by enum value, so the answer has to come from the order of
    // preference inside ChooseShadowFormat, not from the order written here.
    EXPECT_EQ(ChooseShadowFormat(D3DPS_VERSION(3, 0), only({D3DFMT_R32F, D3DFMT_X4R4G4B4})), D3DFMT_X4R4G4B4);
    // Pixel shader 1.4 is refused although all four formats are supported. The next case has the
    // shader version but a format outside the four.
    EXPECT_EQ(ChooseShadowFormat(D3DPS_VERSION(1, 4), only(all)), std::nullopt);
    EXPECT_EQ(ChooseShadowFormat(D3DPS_VERSION(3, 0), only({D3DFMT_A8R8G8B8})), std::nullopt);
}

TEST(ShadowMapRules, TheTexelOffsetIsHalfATexelPastTheCentre)
{
    // The offset is 0.5 + 0.5 / size: for 2048 that is 0.5 + 0.000244140625. Both sums are exact
    // in a float, so plain equality holds.
    EXPECT_EQ(GetShadowTexelOffset(2048), 0.500244140625f);
    EXPECT_EQ(GetShadowTexelOffset(1024), 0.50048828125f);
    const CMatrix4 matrix = MakeShadowTextureMatrix(2048);
    // A light-space point at clip (1, 1) lands on the texture's top right.
    const CVector4 corner = CVector4{1.0f, 1.0f, 0.0f, 1.0f}.TransformedBy(matrix);
    // x is 1 * 0.5 + 0.500244 = 1.000244, while y is negated on the way, -0.5 + 0.500244 =
    // 0.000244, because texture rows run downwards.
    EXPECT_FLOAT_EQ(corner.x, 1.000244140625f);
    EXPECT_FLOAT_EQ(corner.y, 0.000244140625f);
    // Depth is scaled and then shifted: with w = 1, a z of 0.5 becomes 8388608 - 400000 = 7988608.
    EXPECT_FLOAT_EQ(matrix.m[2][2], 16777216.0f);
    EXPECT_FLOAT_EQ(matrix.m[3][2], -400000.0f);
}

class ShadowMapTest : public SampleGraphicsTest
{
protected:
    void SetUp() override
    {
        // Must come before the base SetUp, which creates the device and with it the shadow map
        // these tests use.
        m_settings.SetShadows(true);
        SampleGraphicsTest::SetUp();
    }
};

TEST_F(ShadowMapTest, ShadowsAreMadeWithTheDeviceAndReceivedOnlyWhileSwitchedOn)
{
    ASSERT_TRUE(m_graphics->IsShadowSupported());
    ASSERT_NE(m_graphics->GetShadowEffect(), nullptr);
    ASSERT_NE(m_graphics->GetShadowTexture(), nullptr);
    EXPECT_NE(m_graphics->GetShadowEffect()->GetTechniqueByName("RenderShadow"), nullptr);
    EXPECT_NE(m_graphics->GetShadowEffect()->GetTechniqueByName("RenderShadowToScene"), nullptr);
    EXPECT_NE(m_graphics->GetShadowEffect()->GetParameterByName("ViewToLightProjectionMatrix"), nullptr);

    CLight light;
    CCamera& camera = m_graphics->GetDefaultViewport().GetCamera();
    // The setting is read at the call: the effect and texture already exist, yet receiving is
    // refused until it is switched on again. The refused call gets no EndShadowReceive; the
    // successful one does.
    m_settings.SetShadows(false);
    EXPECT_FALSE(m_graphics->BeginShadowReceive(camera, light));
    m_settings.SetShadows(true);
    EXPECT_TRUE(m_graphics->BeginShadowReceive(camera, light));
    m_graphics->EndShadowReceive();
}

// An object type that records what the device-loss chain tells it.
class CRecordingType final : public C3DObjectType
{
public:
    // The journal is shared by reference, so the entries stand in the order in which the notices
    // arrived.
    CRecordingType(const std::string& name, std::vector<std::string>& journal) : m_journal(journal)
    {
        SetName(name);
    }
    void Load(CGraphics&) override {}
    void Unload(CGraphics&) override {}
    // Load, Unload and CreateObject do nothing because the type exists just to be told about the
    // device; the journal therefore holds nothing but lost and reset notices.
    std::unique_ptr<CGraphicalObject> CreateObject() override { return nullptr; }
    void OnDeviceLost() override { m_journal.push_back(m_name + " lost"); }
    void OnDeviceReset() override { m_journal.push_back(m_name + " reset"); }

private:
    std::vector<std::string>& m_journal;
};

TEST_F(ShadowMapTest, AResetTellsEveryTypeAndRemakesTheShadowMap)
{
    std::vector<std::string> journal;
    m_graphics->AddObjectType(std::make_unique<CRecordingType>("model", journal));
    // Not held here: a texture of the default pool kept alive would make the
    // reset fail.
    const CBaseTexture* before = m_graphics->GetShadowTexture().get();
    CDevice& device = m_graphics->GetDevice();
    device.SimulateDeviceLoss(false);
    EXPECT_FALSE(m_graphics->CheckDevice());
    device.SimulateDeviceLoss(true);
    // This call performs the reset and still answers false, so success has to be read from
    // IsDeviceUsable. Over both checks the type hears of the loss once and of the reset once.
    EXPECT_FALSE(m_graphics->CheckDevice());
    // The reset succeeds only when the shadow texture, a default-pool
    // resource, was released first.
    EXPECT_TRUE(m_graphics->IsDeviceUsable());
    EXPECT_EQ(journal, (std::vector<std::string>{"model lost", "model reset"}));
    EXPECT_TRUE(m_graphics->IsShadowSupported());
    ASSERT_NE(m_graphics->GetShadowTexture(), nullptr);
    // The old pointer serves as an address to compare with and must not be dereferenced, since its
    // texture was released for the reset.
    EXPECT_NE(m_graphics->GetShadowTexture().get(), before);

    // A new mode goes through the same chains.
    journal.clear();
    m_graphics->Reset(CGraphicsSettings::MIN_WIDTH, CGraphicsSettings::MIN_HEIGHT, 60, false);
    EXPECT_EQ(journal, (std::vector<std::string>{"model lost", "model reset"}));
    EXPECT_NE(m_graphics->GetShadowTexture(), nullptr);
}

// The sample tree at (0, 0, 30), four times its size, on the ground, lit
// from the upper right: its shadow falls on the ground to the lower left.
TEST_F(ShadowMapTest, TheTreeCastsItsShadowOnTheGround)
{
    const std::string path = ProcessTempPath("shadow_test.gfx");
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before ReadDefinitionFile opens it.
    std::ofstream(path) << "objectTypes = {\n"
                           "  meshType = { name = \"tree\" xFile = \"gfx/models/tree.x\" effectFile = \"gfx/FX/mesh.fx\" }\n"
                           "  meshType = { name = \"ground\" xFile = \"gfx/models/ground.x\" }\n"
                           "}\n";
    m_graphics->ReadDefinitionFile(path);
    m_graphics->LoadAllObjectTypes();
    C3DObjectType* treeType = m_graphics->FindMapObjectType("tree");
    C3DObjectType* groundType = m_graphics->FindMapObjectType("ground");
    ASSERT_NE(treeType, nullptr);
    ASSERT_NE(groundType, nullptr);

    CObjectGroup casters;
    CObjectGroup receivers;
    CObjectGroup scene;
    // Without release() the unique_ptr would delete the object at the end of the statement, before
    // the group could use it.
    CGraphicalObject* tree = treeType->CreateObject().release();
    // Scaling stands first so that it leaves the translation alone; the other way round the tree
    // would end up at z = 120 instead of 30.
    tree->SetLocalTransform(MatrixScaling(4.0f, 4.0f, 4.0f) * MatrixTranslation(0.0f, 0.0f, 30.0f));
    casters.AddMember(tree);
    CGraphicalObject* ground = groundType->CreateObject().release();
    ground->SetLocalTransform(MatrixScaling(2.0f, 1.0f, 2.0f) * MatrixTranslation(0.0f, 0.0f, 30.0f));
    receivers.AddMember(ground);
    tree->Show();
    ground->Show();
    // One queueing serves all the passes below: the casters are drawn into the map and into the
    // scene, the receivers twice into the scene.
    for (CObjectGroup* group : {&casters, &receivers}) {
        group->UpdateTransforms();
        group->QueueAllMembers();
    }
    CLight light;
    light.SetType(3);
    light.SetDiffuse(1.0f, 1.0f, 1.0f, 1.0f);
    light.SetAmbient(0.4f, 0.4f, 0.4f, 1.0f);
    light.SetDirection(-0.5f, -0.8f, 0.2f);
    casters.AddLight(&light);
    receivers.AddLight(&light);

    // The size packs the width into the low 16 bits and the height into the high 16. The eye is 50
    // units from its target (40 down, 30 forward), well between the planes at 1 and 200.
    CViewport* viewport = m_graphics->CreateViewport(
        0, WIDTH | (CGraphicsSettings::MIN_HEIGHT << 16), {0.0f, 40.0f, 0.0f}, {0.0f, 0.0f, 30.0f},
        {0.0f, 1.0f, 0.0f}, false, 0.9f, static_cast<float>(WIDTH) / CGraphicsSettings::MIN_HEIGHT, 1.0f, 200.0f,
        true);
    const CCamera& camera = viewport->GetCamera();

    // The map has to be filled before the receive pass reads it. The ground is not among the
    // casters, so it throws no shadow on itself.
    m_graphics->RenderShadowMap(*viewport, casters, 0.0f);
    CDevice& device = m_graphics->GetDevice();
    m_graphics->BeginScene(false);
    device.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, BACKGROUND, 1.0f, 0);
    // With lighting off and stage 0 passing on the texture factor, the ground comes out in one
    // flat grey, 144 in each channel, against which the shadow shows.
    device.SetRenderState(D3DRS_LIGHTING, 0);
    device.SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF909090);
    device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
    device.SetRenderState(D3DRS_ZENABLE, 1);
    device.SetRenderState(D3DRS_ZWRITEENABLE, 1);
    device.SetTransform(D3DTS_VIEW, camera.GetViewMatrix());
    device.SetTransform(D3DTS_PROJECTION, camera.GetProjectionMatrix());
    device.SetViewport(viewport->GetViewport());
    m_graphics->DrawScene(receivers, camera.GetViewMatrix(), camera.GetProjectionMatrix(), nullptr, true);
    ASSERT_TRUE(m_graphics->BeginShadowReceive(camera, light));
    // Draws the same ground once more, now through the shadow effect, on top of the grey laid down
    // by the first draw.
    m_graphics->DrawScene(receivers, camera.GetViewMatrix(), camera.GetProjectionMatrix(),
                          m_graphics->GetShadowEffect(), true);
    m_graphics->EndShadowReceive();
    m_graphics->Render(*viewport, casters, false);
    m_graphics->EndScene();
    // Looser than the default: a channel may be off by 8, and 100 of the 73728 pixels may differ
    // further, as shadow edges vary.
    ExpectScreenshot(ReadBack(), WIDTH, {352, 208, 288, 256}, "shadow_tree", 8, 100);
    m_graphics->DeleteViewport(viewport);
}

} // namespace
