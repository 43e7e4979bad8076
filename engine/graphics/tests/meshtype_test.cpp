// Mesh types and their render parts: paths, culling, the ".x" sample models,
// materials and textures, effects, heights, rays, the render-part list
// across unloads, and the lit cube on screen.

#include "engine/graphics/camera.h"
#include "engine/graphics/device/effect.h"
#include "engine/graphics/device/xfile.h"
#include "engine/graphics/effecthandler.h"
#include "engine/graphics/meshmaterial.h"
#include "engine/graphics/meshtype.h"
#include "engine/graphics/objectgroup.h"
#include "engine/graphics/objecttypetable.h"
#include "engine/graphics/texturehandler.h"
#include "engine/graphics/viewport.h"

#include "engine/graphics/tests/samplegraphics.h"
#include "engine/platform/tests/logcapture.h"
#include "engine/platform/tests/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using platformtest::CLogCapture;

// Pure rules --------------------------------------------------------------------------------

TEST(MeshPaths, TheFolderEndsAtTheLastBackslashElseTheLastSlash)
{
    const struct
    {
        const char* path;
        const char* folder;
    } cases[] = {
        {"models/tree.x", "models/"},
        {"a\\b/c.x", "a\\"},
        {"gfx\\models\\tree.x", "gfx\\models\\"},
        {"tree.x", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetPathFolder(c.path), c.folder) << c.path;
}

TEST(MeshMaterialNames, NormalMapsReplaceTheNineCharactersBeforeTheLastFour)
{
    const struct
    {
        const char* texture;
        const char* normal;
    } cases[] = {
        {"tree_color.tga", "tree_normal.tga"},
        {"gfx\\models\\body_diff.dds", "gfx\\models\\bodynormal.dds"},
        {"rock.tga", "rock.tganormal.tga"},
        {"a.tga", "a.tganormal.tga"},
        {"abcd", "abcdnormalabcd"},
        // Too short to have the last four characters: no normal map.
        {"abc", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalMapName(c.texture), c.normal) << c.texture;
}

TEST(MeshMaterialNames, TheHighAmbientUnpacksRedGreenBlueAlpha)
{
    const CVector4 half = UnpackHighAmbient(0x80FF0000u);
    EXPECT_FLOAT_EQ(half.x, 1.0f);
    EXPECT_FLOAT_EQ(half.y, 0.0f);
    EXPECT_FLOAT_EQ(half.z, 0.0f);
    EXPECT_FLOAT_EQ(half.w, 128.0f * 0.0039215689f);
    const CVector4 mixed = UnpackHighAmbient(0x01020304u);
    EXPECT_FLOAT_EQ(mixed.x, 2.0f * 0.0039215689f);
    EXPECT_FLOAT_EQ(mixed.y, 3.0f * 0.0039215689f);
    EXPECT_FLOAT_EQ(mixed.z, 4.0f * 0.0039215689f);
    EXPECT_FLOAT_EQ(mixed.w, 1.0f * 0.0039215689f);
}

// A camera at the origin looking along +z, 90 degrees wide, from 1 to 100.
struct SFrustum
{
    CMatrix4 view = MatrixLookAtLH({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    CMatrix4 projection = MatrixPerspectiveFovLH(1.5707964f, 1.0f, 1.0f, 100.0f);

    bool Culled(const CVector3& centre, float radius, const CMatrix4& world = CMatrix4{}) const
    {
        const CVector3 corner{radius * 0.5f, radius * 0.5f, radius * 0.5f};
        return IsCulledByFrustum(view, projection, world, centre, radius, centre - corner, centre + corner);
    }
};

TEST(MeshCulling, SpheresAndBoxesAgainstTheFrustum)
{
    const SFrustum frustum;
    const struct
    {
        CVector3 centre;
        float radius;
        bool culled;
        const char* what;
    } cases[] = {
        {{0, 0, 10}, 1.0f, false, "in front"},
        {{0, 0, -10}, 1.0f, true, "behind the eye"},
        {{0, 0, 200}, 1.0f, true, "beyond the far plane"},
        {{50, 0, 10}, 1.0f, true, "far to the right"},
        {{0, 0, 100.5f}, 1.0f, false, "across the far plane"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frustum.Culled(c.centre, c.radius), c.culled) << c.what;
}

TEST(MeshCulling, ASphereAtMinusItsRadiusIsKeptAndABoxFlatOnAPlaneIsCulled)
{
    // An orthographic box of exact binary sizes: its left plane is x = -8.
    const CMatrix4 view;
    const CMatrix4 projection = MatrixOrthoLH(16.0f, 16.0f, 0.0f, 64.0f);
    const CMatrix4 world;
    // The centre lies exactly the radius outside the left plane.
    EXPECT_FALSE(IsCulledByFrustum(view, projection, world, {-10, 0, 10}, 2.0f, {-10, -1, 9}, {-7, 1, 11}));
    EXPECT_TRUE(IsCulledByFrustum(view, projection, world, {-10.5f, 0, 10}, 2.0f, {-10, -1, 9}, {-7, 1, 11}));
    // Every corner of a flat box on the plane has distance 0: culled,
    // although the sphere test keeps it.
    EXPECT_TRUE(IsCulledByFrustum(view, projection, world, {-8, 0, 10}, 1.0f, {-8, -1, 9}, {-8, 1, 11}));
    EXPECT_FALSE(IsCulledByFrustum(view, projection, world, {-8, 0, 10}, 1.0f, {-8, -1, 9}, {-7.5f, 1, 11}));
}

TEST(MeshCulling, TheRadiusStaysInModelSpace)
{
    const SFrustum frustum;
    // Scaled by 2 a model of radius 1 reaches 1 unit into the frustum from
    // z = -1.5, but the test still uses radius 1 at the centre.
    const CMatrix4 world = MatrixScaling(2.0f, 2.0f, 2.0f) * MatrixTranslation(0.0f, 0.0f, -1.5f);
    EXPECT_TRUE(IsCulledByFrustum(frustum.view, frustum.projection, world, {0, 0, 0}, 1.0f, {0, 0, 0}, {0, 0, 0}));
}

// Models on the device ---------------------------------------------------------------------

class MeshTypeTest : public SampleGraphicsTest
{
protected:
    // Reads a definition file of the text, from the data folder.
    void ReadGfx(const std::string& text)
    {
        const std::string path = ProcessTempPath("mesh_test.gfx");
        std::ofstream(path) << text;
        m_graphics->ReadDefinitionFile(path);
    }

    CMeshType* Mesh(const std::string& name) const
    {
        return dynamic_cast<CMeshType*>(m_graphics->GetTypeTable(TABLE_OBJECT_TYPES).Find(name));
    }
};

TEST_F(MeshTypeTest, TheCubeHasOnePartPerMaterialWithItsColoursAndTexture)
{
    CMeshType type(m_graphics->GetEffectHandler());
    ASSERT_TRUE(type.LoadMesh(*m_graphics, "gfx/models/cube.x"));
    const std::vector<CMeshMaterial*>& parts = type.GetMaterials();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1]->GetId(), parts[0]->GetId() + 1);
    EXPECT_EQ(parts[0]->GetSubset(), 0u);
    EXPECT_EQ(parts[1]->GetSubset(), 1u);
    // Material 0 takes its diffuse colour as ambient; the others keep none.
    EXPECT_FLOAT_EQ(parts[0]->GetMaterial().ambient.r, 1.0f);
    EXPECT_FLOAT_EQ(parts[1]->GetMaterial().diffuse.b, 0.9f);
    EXPECT_FLOAT_EQ(parts[1]->GetMaterial().ambient.b, 0.0f);
    // crate.tga is found in the model's folder; the blue side has none.
    CTextureHandler& textures = m_graphics->GetTextureHandler();
    EXPECT_EQ(parts[0]->GetTexture(0), textures.GetIndex("gfx/models/crate_color.tga"));
    EXPECT_NE(textures.GetTextureByIndex(parts[0]->GetTexture(0)), nullptr);
    EXPECT_EQ(parts[0]->GetTexture(1), -1) << "no effect: no normal map";
    EXPECT_EQ(parts[1]->GetTexture(0), -1);
    EXPECT_FALSE(parts[0]->HasEffect());
    EXPECT_EQ(parts[0]->GetEffectIndex(), -1);

    EXPECT_FLOAT_EQ(type.GetBoxMinimum().x, -1.0f);
    EXPECT_FLOAT_EQ(type.GetBoxMaximum().y, 1.0f);
    EXPECT_NEAR(type.GetSphereRadius(), std::sqrt(3.0f), 1e-5f);
}

TEST_F(MeshTypeTest, HeightsAndRaysAreAnsweredInModelSpace)
{
    CMeshType tree(m_graphics->GetEffectHandler());
    EXPECT_FLOAT_EQ(tree.GetHeightAt(0.0f, 0.0f), -1.0f) << "no parts";
    EXPECT_FLOAT_EQ(tree.HitTestObject({0, 10, 0}, {0, -1, 0}), -1.0f) << "nothing loaded";
    ASSERT_TRUE(tree.LoadMesh(*m_graphics, "gfx/models/tree.x"));
    // The apex of the crown is the only vertex at (0, 0).
    EXPECT_FLOAT_EQ(tree.GetHeightAt(0.0f, 0.0f), 3.0f);
    // A ray down the middle meets the crown's apex first, 7 below y = 10;
    // one beside the tree misses.
    EXPECT_NEAR(tree.HitTestObject({0.0f, 10.0f, 0.01f}, {0, -1, 0}), 7.0f, 0.05f);
    EXPECT_FLOAT_EQ(tree.HitTestObject({5, 10, 5}, {0, -1, 0}), -1.0f);

    // The ground's corners: (10, 10) is equally near to (10, 0, 10) and to
    // its copy further on in the vertex list; both have y 0 here, so the
    // tie rule shows on the cube's top and bottom corners instead: the
    // later vertex at (1, 1) of the cube is a bottom corner.
    CMeshType cube(m_graphics->GetEffectHandler());
    ASSERT_TRUE(cube.LoadMesh(*m_graphics, "gfx/models/cube.x"));
    const std::vector<SXVertex>& vertices = cube.GetMesh()->GetVertices();
    float expected = 0.0f;
    for (const SXVertex& vertex : vertices)
        if (vertex.position.x == 1.0f && vertex.position.z == 1.0f)
            expected = vertex.position.y;
    EXPECT_FLOAT_EQ(cube.GetHeightAt(1.0f, 1.0f), expected);
    EXPECT_FLOAT_EQ(expected, -1.0f) << "the last such vertex of the sample cube lies below";
}

TEST_F(MeshTypeTest, AMissingFileLeavesNoMeshAndLogsItsPath)
{
    CLogCapture log;
    CMeshType type(m_graphics->GetEffectHandler());
    EXPECT_FALSE(type.LoadMesh(*m_graphics, "gfx/models/none.x"));
    EXPECT_EQ(type.GetMesh(), nullptr);
    EXPECT_TRUE(type.GetMaterials().empty());
    EXPECT_TRUE(log.Contains(LOG_KESTROWIND_ERROR, "Error opeing file: gfx/models/none.x ["));
}

TEST_F(MeshTypeTest, ARefusedModelIsLoggedWithItsFileAndTheOtherTypesLoad)
{
    // A skin weight of a vertex the mesh does not have.
    const std::filesystem::path hostile = ProcessTempPath("meshtype_hostile.x");
    std::ofstream(hostile, std::ios::binary)
        << "xof 0303txt 0032\nMesh M {\n3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;;\n1; 3;0,1,2;;\n"
           "SkinWeights { \"b\"; 1; 99999999; 1.0; 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, "
           "0.0,0.0,0.0,1.0;; }\n}\n";
    CLogCapture log;
    ReadGfx("objectTypes = {\n"
            "  meshType = { name = \"hostile\" xFile = \"" + hostile.string() + "\" }\n"
            "  meshType = { name = \"cube\" xFile = \"gfx/models/cube.x\" }\n"
            "}\n");
    m_graphics->LoadAllObjectTypes();
    std::filesystem::remove(hostile);
    EXPECT_EQ(Mesh("hostile")->GetMesh(), nullptr);
    EXPECT_TRUE(log.Contains(LOG_ERROR, "Refused the model " + hostile.string() + ": a skin weight names vertex 99999999"))
        << ::testing::PrintToString(log.GetLines());
    EXPECT_TRUE(log.Contains(LOG_KESTROWIND_ERROR, "Error opeing file: " + hostile.string() + " ["));
    EXPECT_NE(Mesh("cube")->GetMesh(), nullptr);
}

TEST_F(MeshTypeTest, EffectsRegisterUnderTheirNameOrTheirPathWithSlashes)
{
    CLogCapture log;
    ReadGfx("objectTypes = {\n"
            "  meshType = { name = \"a\" xFile = \"gfx/models/tree.x\" effectFile = \"gfx\\FX\\mesh.fx\" }\n"
            "  meshType = { name = \"b\" xFile = \"gfx/models/cube.x\" effectFile = \"gfx\\FX\\mesh.fx\""
            " effect = \"shared\" }\n"
            "  meshType = { name = \"c\" xFile = \"gfx/models/cube.x\" effectFile = \"gfx\\FX\\billboard.fx\""
            " effect = \"shared\" }\n"
            "}\n");
    m_graphics->LoadAllObjectTypes();
    EXPECT_TRUE(log.GetTexts(LOG_KESTROWIND_ERROR).empty()) << ::testing::PrintToString(log.GetLines());
    CEffectHandler& effects = m_graphics->GetEffectHandler();
    ASSERT_NE(effects.FindEffect("gfx/FX/mesh.fx"), nullptr);
    EXPECT_EQ(Mesh("a")->GetEffectName(), "gfx/FX/mesh.fx");
    EXPECT_EQ(Mesh("a")->GetMaterials()[0]->GetEffect(), effects.FindEffect("gfx/FX/mesh.fx"));
    // The first file registered under "shared" serves both.
    ASSERT_NE(effects.FindEffect("shared"), nullptr);
    EXPECT_NE(effects.FindEffect("shared")->GetParameterByName("Diffuse"), nullptr);
    EXPECT_EQ(Mesh("c")->GetMaterials()[0]->GetEffect(), effects.FindEffect("shared"));

    // With an effect that shows tex1, the tree's textures found in its
    // folder come with their normal maps.
    const CMeshMaterial& bark = *Mesh("a")->GetMaterials()[0];
    CTextureHandler& textures = m_graphics->GetTextureHandler();
    EXPECT_EQ(bark.GetTexture(0), textures.GetIndex("gfx/models/tree_color.tga"));
    EXPECT_EQ(bark.GetTexture(1), textures.GetIndex("gfx/models/tree_normal.tga"));
    EXPECT_NE(bark.GetParameterHandle(MESH_PARAMETER_TEX1), nullptr);
    EXPECT_EQ(bark.GetParameterHandle(MESH_PARAMETER_FOG_START), nullptr);
    EXPECT_NE(bark.GetTechnique(), nullptr);
}

TEST_F(MeshTypeTest, DrawingWithTheEffectFillsItsParametersAndTintsOnlyWhenColoured)
{
    ReadGfx("objectTypes = { meshType = { name = \"tree\" xFile = \"gfx/models/tree.x\""
            " effectFile = \"gfx/FX/mesh.fx\" } }\n");
    m_graphics->LoadAllObjectTypes();
    CMeshMaterial& leaves = *Mesh("tree")->GetMaterials()[1];
    CShaderEffect& effect = *leaves.GetEffect();
    CDevice& device = m_graphics->GetDevice();
    CSceneParameters parameters;
    parameters.world = MatrixTranslation(1.0f, 2.0f, 3.0f);
    parameters.lightDirection = {0.0f, -1.0f, 0.0f};
    parameters.lightColour = {0.5f, 0.25f, 1.0f};
    leaves.SetHighAmbient(0x80FF0000u);
    const auto value = [&](const char* name) {
        CVector4 vector;
        effect.GetValue(name, &vector, sizeof(vector));
        return vector;
    };

    device.SetRenderState(D3DRS_TEXTUREFACTOR, 0x12345678u);
    m_graphics->BeginScene(false);
    leaves.SelectDefaultTechnique();
    leaves.Draw(*m_graphics, device, parameters, CColor(), false);
    m_graphics->EndScene();
    // Opaque white: no texture-factor states, set or reset; the blend
    // colour is white all the same.
    EXPECT_EQ(device.GetRenderState(D3DRS_TEXTUREFACTOR), 0x12345678u);
    EXPECT_FLOAT_EQ(value("BlendColor").x, 1.0f);
    EXPECT_FLOAT_EQ(value("BlendColor").w, 1.0f);
    EXPECT_FLOAT_EQ(value("HighAmbient").x, 1.0f);
    EXPECT_FLOAT_EQ(value("HighAmbient").w, 128.0f * 0.0039215689f);
    EXPECT_FLOAT_EQ(value("LightDirection").y, -1.0f);
    EXPECT_FLOAT_EQ(value("LightDirection").w, 1.0f);
    EXPECT_FLOAT_EQ(value("LightColor").y, 0.25f);
    // The leaves' own diffuse colour, set again before their draw.
    EXPECT_FLOAT_EQ(value("Diffuse").x, leaves.GetMaterial().diffuse.r);
    CMatrix4 world;
    effect.GetValue("WorldMatrix", &world, sizeof(world));
    EXPECT_FLOAT_EQ(world.m[3][1], 2.0f);

    // A colour tints the stages for the draw and resets them after it.
    m_graphics->BeginScene(false);
    leaves.Draw(*m_graphics, device, parameters, CColor(1.0f, 0.0f, 0.0f, 1.0f), true);
    m_graphics->EndScene();
    EXPECT_EQ(device.GetRenderState(D3DRS_TEXTUREFACTOR), 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(value("BlendColor").y, 0.0f);
}

TEST_F(MeshTypeTest, AnEffectThatFailsGivesPartsWithoutEffect)
{
    CLogCapture log;
    ReadGfx("objectTypes = {\n"
            "  meshType = { name = \"broken\" xFile = \"gfx/models/cube.x\" effectFile = \"gfx/FX/none.fx\" }\n"
            "}\n");
    m_graphics->LoadAllObjectTypes();
    const CMeshMaterial& part = *Mesh("broken")->GetMaterials()[0];
    EXPECT_FALSE(part.HasEffect());
    EXPECT_EQ(part.GetEffectIndex(), -1);
    EXPECT_EQ(part.GetTechnique(), nullptr);
    // Drawing it goes the way of a part without effect.
    CSceneParameters parameters;
    CDevice& device = m_graphics->GetDevice();
    m_graphics->BeginScene(false);
    const_cast<CMeshMaterial&>(part).Draw(*m_graphics, device, parameters, CColor(1, 0, 0, 1), false);
    m_graphics->EndScene();
}

TEST_F(MeshTypeTest, TextureFilesReplaceThePartsTexturesAndKeepTheCountsBalanced)
{
    CTextureHandler& textures = m_graphics->GetTextureHandler();
    const int32_t before = textures.GetTextureCount();
    CLogCapture log;
    ReadGfx("objectTypes = {\n"
            "  meshType = { name = \"skinned\" xFile = \"gfx/models/cube.x\" loadType = \"INGAME\"\n"
            "    textureFile = \"gfx/interface/tile.tga\" textureFile = \"gfx/interface/water.tga\"\n"
            "    textureFile = \"gfx/interface/white.tga\" textureFile = \"gfx/interface/frame.tga\"\n"
            "    textureFile = \"gfx/interface/scroll.tga\" }\n"
            "}\n");
    m_graphics->LoadObjectTypeSet(LOAD_TYPE_INGAME);
    CMeshType& type = *Mesh("skinned");
    EXPECT_TRUE(log.Contains(LOG_KESTROWIND_ERROR, "\"gfx/interface/scroll.tga\" is ignored"));
    EXPECT_EQ(textures.GetIndex("gfx/interface/scroll.tga"), -1) << "a fifth name loads nothing";
    const int32_t tile = textures.GetIndex("gfx/interface/tile.tga");
    for (const CMeshMaterial* part : type.GetMaterials()) {
        EXPECT_EQ(part->GetTexture(0), tile);
        EXPECT_EQ(part->GetTexture(1), textures.GetIndex("gfx/interface/water.tga"));
        EXPECT_EQ(part->GetTexture(3), textures.GetIndex("gfx/interface/frame.tga"));
    }
    // The type's reference and one for each of the two parts.
    EXPECT_EQ(textures.GetReferences(tile), 3);
    // The crate, replaced on part 0, is no longer held by anyone.
    EXPECT_EQ(textures.GetIndex("gfx/models/crate_color.tga"), -1);

    // The sample interface's textures stay; everything the type took goes.
    m_graphics->UnloadObjectTypeSet(LOAD_TYPE_INGAME);
    EXPECT_EQ(textures.GetTextureCount(), before);
    EXPECT_EQ(textures.GetIndex("gfx/interface/tile.tga"), -1);
    m_graphics->LoadObjectTypeSet(LOAD_TYPE_INGAME);
    EXPECT_EQ(textures.GetReferences(textures.GetIndex("gfx/interface/tile.tga")), 3);
    m_graphics->UnloadObjectTypeSet(LOAD_TYPE_INGAME);
    EXPECT_EQ(textures.GetTextureCount(), before);
}

TEST_F(MeshTypeTest, UnloadingTakesThePartsOutOfTheManagersList)
{
    ReadGfx("objectTypes = {\n"
            "  meshType = { name = \"ingame\" xFile = \"gfx/models/tree.x\" loadType = \"INGAME\" }\n"
            "  meshType = { name = \"front\" xFile = \"gfx/models/cube.x\" loadType = \"FRONTEND\" }\n"
            "}\n");
    const size_t sampleParts = m_graphics->GetRenderParts().size();
    m_graphics->LoadObjectTypeSet(LOAD_TYPE_FRONTEND);
    m_graphics->LoadObjectTypeSet(LOAD_TYPE_INGAME);
    ASSERT_EQ(m_graphics->GetRenderParts().size(), sampleParts + 4);
    CMeshType& ingame = *Mesh("ingame");
    // Collected once per load.
    std::vector<CRenderPart*> list;
    ingame.CollectRenderParts(list);
    EXPECT_TRUE(list.empty());

    // Switching sets back and forth never leaves a deleted part behind
    // (address sanitiser builds would catch a use).
    for (int round = 0; round < 3; ++round) {
        m_graphics->UnloadObjectTypeSet(LOAD_TYPE_INGAME);
        for (CRenderPart* part : m_graphics->GetRenderParts())
            for (const CMeshMaterial* gone : ingame.GetMaterials())
                EXPECT_NE(part, gone);
        EXPECT_EQ(m_graphics->GetRenderParts().size(), sampleParts + 2);
        for (CRenderPart* part : m_graphics->GetRenderParts())
            EXPECT_GE(part->GetFirstTexture(), -1);
        m_graphics->LoadObjectTypeSet(LOAD_TYPE_INGAME);
        EXPECT_EQ(m_graphics->GetRenderParts().size(), sampleParts + 4);
    }
    const std::vector<CRenderPart*>& parts = m_graphics->GetRenderParts();
    EXPECT_EQ(parts[parts.size() - 2], ingame.GetMaterials()[0]);
}

TEST_F(MeshTypeTest, ATypeMadeByCodeIsLoadedAndCollectedAtOnce)
{
    auto type = std::make_unique<CMeshType>("gfx\\models\\cube.x", "gfx/FX/mesh.fx", m_graphics->GetEffectHandler());
    type->SetName("city");
    type->AddTextureFile("gfx/interface/tile.tga");
    CMeshType* kept = type.get();
    const size_t before = m_graphics->GetRenderParts().size();
    m_graphics->AddObjectType(std::move(type));
    EXPECT_EQ(kept->GetEffectName(), "gfx/FX/mesh.fx");
    ASSERT_EQ(kept->GetMaterials().size(), 2u);
    EXPECT_EQ(m_graphics->GetRenderParts().size(), before + 2);
    EXPECT_EQ(kept->GetMaterials()[1]->GetTexture(0),
              m_graphics->GetTextureHandler().GetIndex("gfx/interface/tile.tga"));
    EXPECT_EQ(m_graphics->FindMapObjectType("city"), kept);
}

// The sample cube, lit from the upper left, with its crate sides (-z, +x,
// +y) turned towards the camera; drawn object by object with the fixed
// pipeline.
TEST_F(MeshTypeTest, TheLitCubeShowsBothMaterials)
{
    ReadGfx("objectTypes = { meshType = { name = \"cube\" xFile = \"gfx\\models\\cube.x\" } }\n");
    m_graphics->LoadAllObjectTypes();
    CMeshType& type = *Mesh("cube");
    std::unique_ptr<CGraphicalObject> cube = type.CreateObject();
    CDevice& device = m_graphics->GetDevice();
    const CMatrix4 world = MatrixRotationY(0.6f) * MatrixRotationX(0.5f);
    const CVector3 eye{0.0f, 0.0f, -6.0f};
    const CMatrix4 view = MatrixLookAtLH(eye, {0, 0, 0}, {0, 1, 0});
    const CMatrix4 projection = MatrixPerspectiveFovLH(0.8f, 4.0f / 3.0f, 1.0f, 50.0f);

    m_graphics->BeginScene(false);
    device.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, BACKGROUND, 1.0f, 0);
    device.SetRenderState(D3DRS_ZENABLE, 1);
    device.SetRenderState(D3DRS_ZWRITEENABLE, 1);
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    device.SetRenderState(D3DRS_LIGHTING, 1);
    device.SetRenderState(D3DRS_AMBIENT, 0xFF404040);
    SLight light;
    light.type = D3DLIGHT_DIRECTIONAL;
    light.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    light.direction[0] = 0.5f;
    light.direction[1] = -0.6f;
    light.direction[2] = 0.6f;
    device.SetLight(0, light);
    device.LightEnable(0, true);
    SMaterial material;
    material.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    material.ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    device.SetMaterial(material);
    device.SetTransform(D3DTS_WORLD, world);
    device.SetTransform(D3DTS_VIEW, view);
    device.SetTransform(D3DTS_PROJECTION, projection);
    cube->Draw(*m_graphics, device, world, 0.0f, 0, nullptr);
    // Behind the camera: culled, nothing drawn.
    type.DrawInstance(*m_graphics, device, MatrixTranslation(0.0f, 0.0f, -20.0f), 0.0f, 0, nullptr);
    m_graphics->EndScene();
    const std::vector<uint32_t> pixels = ReadBack();
    ExpectScreenshot(pixels, WIDTH, {256, 184, 512, 400}, "mesh_cube", 8, 60);
}

TEST_F(MeshTypeTest, MeshObjectsAreCulledAndHitThroughTheirType)
{
    ReadGfx("objectTypes = { meshType = { name = \"cube\" xFile = \"gfx/models/cube.x\" } }\n");
    m_graphics->LoadAllObjectTypes();
    CMeshType& type = *Mesh("cube");
    std::unique_ptr<CGraphicalObject> cube = type.CreateObject();
    EXPECT_EQ(cube->GetParts(), &type.GetParts());
    CCamera camera(false, 0.8f, 1.0f, 1.0f, 50.0f);
    camera.SetEye({0, 0, -6});
    camera.SetTarget({0, 0, 0});
    cube->SetWorldTransform(CMatrix4{});
    EXPECT_TRUE(cube->IsVisibleTo(camera));
    // The ray from the eye straight ahead meets the near side at 5 units.
    EXPECT_NEAR(cube->HitTest(0, 0, camera.GetViewMatrix(), {0, 0, 1}, nullptr, false), 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ(cube->HitTest(0, 0, camera.GetViewMatrix(), {1, 0, 0}, nullptr, false), -1.0f);
    cube->SetWorldTransform(MatrixTranslation(0, 0, -20));
    EXPECT_FALSE(cube->IsVisibleTo(camera));
}

} // namespace
