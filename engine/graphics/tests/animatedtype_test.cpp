// Animated types and their objects: frames by time, loading through the
// cache, refused and missing models, buffers, locators, play-once objects,
// attachments, texture references, and the smoke model on screen.

#include "engine/graphics/animatedtype.h"

#include "engine/graphics/device/buffers.h"
#include "engine/graphics/objecttypetable.h"
#include "engine/graphics/texturehandler.h"
#include "engine/graphics/viewport.h"

#include "engine/graphics/tests/samplegraphics.h"
#include "engine/platform/tests/logcapture.h"
#include "engine/platform/tests/tempfolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using platformtest::CLogCapture;

TEST(AnimatedVertices, TheXAxisAndTheVCoordinateAreMirrored)
{
    const struct
    {
        std::array<float, 9> model;
        SAnimatedVertex drawn;
    } cases[] = {
        {{1, 2, 3, 7, 0.6f, 0, 0.8f, 0.25f, 0.75f}, {-1, 2, 3, -0.6f, 0, 0.8f, 0.25f, 0.25f}},
        {{1, 2, 3, -99, 0.6f, 0, 0.8f, 0.25f, 0.75f}, {-1, 2, 3, -0.6f, 0, 0.8f, 0.25f, 0.25f}},
        {{-4, 0, 0, 0, -1, 0, 0, 1, 0}, {4, 0, 0, 1, 0, 0, 1, 1}},
    };
    for (const auto& c : cases) {
        const SAnimatedVertex v = ConvertModelVertex(c.model.data());
        EXPECT_EQ(std::memcmp(&v, &c.drawn, sizeof(v)), 0) << c.model[0] << " " << c.model[3];
    }
}

// A model text of `frames` frames of one triangle (three vertices), the
// vertices of frame k at z = z + k.
std::string ModelText(int frames, float speed, float z = 0.0f, int effectFrame = 0, const char* texture = "")
{
    std::string text = "model = { speed = " + std::to_string(speed) + " EffectStartFrame = " +
                       std::to_string(effectFrame) + " textureFile = \"" + texture + "\"\n";
    for (int k = 0; k < frames; ++k) {
        const std::string zk = std::to_string(z + static_cast<float>(k));
        text += "frame = { noOfTriangles = 1 indices = { 0 1 2 } vertices = { "
                "0 0 " + zk + " 1 0 0 -1 0 0  1 0 " + zk + " 1 0 0 -1 1 0  0 1 " + zk + " 1 0 0 -1 0 1 }\n"
                "locatorname = \"top\" locatormatrix = { 1 0 0 0 0 1 0 0 0 0 1 0 0 " + std::to_string(k) + " 0 1 } }\n";
    }
    return text + "}\n";
}

class AnimatedTypeTest : public SampleGraphicsTest
{
protected:
    void SetUp() override
    {
        SampleGraphicsTest::SetUp();
        m_scratch = std::make_unique<CScratchFolder>("tarn_anim");
        m_folder = m_scratch->GetPath();
        ASSERT_FALSE(m_folder.empty());
    }
    void TearDown() override
    {
        m_types.clear();
        SampleGraphicsTest::TearDown();
        m_scratch.reset();
    }

    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = (m_folder / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    CAnimatedType& Load(const std::string& path)
    {
        auto type = std::make_unique<CAnimatedType>(*m_graphics);
        type->SetModelFile(path);
        type->Load(*m_graphics);
        m_types.push_back(std::move(type));
        return *m_types.back();
    }

    std::unique_ptr<CScratchFolder> m_scratch;
    std::filesystem::path m_folder;
    std::vector<std::unique_ptr<CAnimatedType>> m_types;
};

TEST_F(AnimatedTypeTest, TheFrameFollowsSpeedTimesTimeAndLoops)
{
    CAnimatedType& ten = Load(Write("ten.vlma", ModelText(8, 10.0f)));
    CAnimatedType& back = Load(Write("back.vlma", ModelText(8, -10.0f)));
    CAnimatedType& single = Load(Write("one.vlma", ModelText(1, 10.0f)));
    for (CAnimatedType* type : {&ten, &back, &single})
        type->AddRef();
    const struct
    {
        CAnimatedType* type;
        float time;
        int32_t frame;
        bool last;
    } cases[] = {
        {&ten, 0.25f, 2, false}, {&ten, 0.05f, 0, false}, {&ten, 1.0f, 2, false}, {&ten, -1.0f, 0, false},
        {&ten, 0.75f, 7, true},  {&back, 0.5f, 0, false}, {&single, 0.0f, 0, true}, {&single, 3.3f, 0, true},
    };
    for (const auto& c : cases) {
        c.type->SetTime(c.time);
        EXPECT_EQ(c.type->GetCurrentFrame(), c.frame) << c.time;
        EXPECT_EQ(c.type->IsLastFrame(), c.last) << c.time;
    }
    EXPECT_FLOAT_EQ(ten.GetAnimationPosition(), 7.5f);
    for (CAnimatedType* type : {&ten, &back, &single})
        type->Release();
}

TEST_F(AnimatedTypeTest, TheFirstLoadWritesTheCacheAndTheNextReadsIt)
{
    const std::string path = Write("m.vlma", ModelText(3, 5.0f, 0.0f, 2, "t.tga"));
    CAnimatedType& first = Load(path);
    ASSERT_TRUE(std::filesystem::exists(path + "b"));
    std::ifstream in(path + "b", std::ios::binary);
    const std::vector<uint8_t> cache{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(cache, *first.GetModel().EncodeBinary());

    // The text is gone: only the cache can give the second load its model.
    std::filesystem::remove(path);
    CAnimatedType& second = Load(path);
    ASSERT_EQ(second.GetModel().m_frameList.size(), 3u);
    EXPECT_EQ(second.GetModel().m_speed, 5.0f);
    EXPECT_EQ(second.GetEffectStartFrame(), 2);
    EXPECT_EQ(second.GetTextureFileName(), "t.tga");
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(second.GetModel().m_frameList[i]->m_vertices, first.GetModel().m_frameList[i]->m_vertices);
        EXPECT_EQ(second.GetModel().m_frameList[i]->m_locators, first.GetModel().m_frameList[i]->m_locators);
        EXPECT_EQ(second.GetModel().m_frameList[i]->m_indices, first.GetModel().m_frameList[i]->m_indices);
    }
    EXPECT_NE(second.GetEffect(), nullptr) << "the specular effect";
    // Loaded again, a type reads its model afresh instead of adding frames.
    second.Load(*m_graphics);
    EXPECT_EQ(second.GetModel().m_frameList.size(), 3u);
}

TEST_F(AnimatedTypeTest, ADamagedCacheIsReadFromTheTextAndWrittenAgain)
{
    const std::string path = Write("m.vlma", ModelText(2, 5.0f));
    Write("m.vlmab", std::string("VLMAB\0\x01\0\x05\0", 10) + "rest");
    CAnimatedType& type = Load(path);
    EXPECT_EQ(type.GetModel().m_frameList.size(), 2u);
    std::ifstream in(path + "b", std::ios::binary);
    const std::vector<uint8_t> cache{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(cache, *type.GetModel().EncodeBinary());
}

TEST_F(AnimatedTypeTest, MissingAndRefusedModelsLeaveTheTypeEmpty)
{
    CLogCapture log;
    const std::string missing = (m_folder / "missing.vlma").string();
    CAnimatedType& none = Load(missing);
    EXPECT_TRUE(none.GetModel().m_frameList.empty());
    EXPECT_TRUE(log.Contains(LOG_KESTROWIND_ERROR, missing)) << "the path is logged";
    EXPECT_FALSE(std::filesystem::exists(missing + "b"));

    const std::string uneven = Write("uneven.vlma", "m = { frame = { indices = { 0 1 2 } vertices = { 1 2 3 4 5 6 7 8 9 } }"
                                                    " frame = { vertices = { 1 2 3 4 5 6 7 8 9 1 2 3 4 5 6 7 8 9 } } }");
    CAnimatedType& refused = Load(uneven);
    EXPECT_TRUE(refused.GetModel().m_frameList.empty());
    EXPECT_TRUE(log.Contains(LOG_KESTROWIND_ERROR, "is refused")) << "no log line";
    EXPECT_FALSE(std::filesystem::exists(uneven + "b"));

    // Without a model: no frames, no buffers, frame 0, the identity locator.
    CAnimatedType& empty = Load("");
    for (CAnimatedType* type : {&none, &refused, &empty}) {
        type->AddRef();
        EXPECT_FALSE(type->HasBuffers());
        type->SetTime(10.0f);
        EXPECT_EQ(type->GetCurrentFrame(), 0);
        EXPECT_EQ(type->GetLocatorMatrix("top"), CMatrix4{});
        type->Release();
    }
}

TEST_F(AnimatedTypeTest, ADefinitionFileNamingAMissingModelStillLoads)
{
    CLogCapture log;
    m_graphics->ReadDefinitionFile(Write("a.gfx", "objectTypes = { animatedType = { name = \"ghost\" xFile = \"" +
                                                      (m_folder / "ghost.vlma").string() + "\" } }\n"));
    m_graphics->LoadAllObjectTypes();
    auto* type = dynamic_cast<CAnimatedType*>(m_graphics->FindMapObjectType("ghost"));
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->GetModel().m_frameList.empty());
    EXPECT_TRUE(log.Contains(LOG_KESTROWIND_ERROR, "ghost.vlma"));
}

TEST_F(AnimatedTypeTest, BuffersLiveWhileUsedAndTheBoundsKeepTheirStart)
{
    CAnimatedType& high = Load(Write("high.vlma", ModelText(2, 1.0f, 2000.0f)));
    CAnimatedType& low = Load(Write("low.vlma", ModelText(2, 1.0f, -3000.0f)));
    EXPECT_FALSE(high.HasBuffers());
    high.AddRef();
    high.AddRef();
    ASSERT_TRUE(high.HasBuffers());
    // The mirrored x of (0, 1) is (0, -1); z above 1000 never lowers the
    // maximum's start... nor the minimum's.
    EXPECT_EQ(high.GetBoundsMinimum().x, -1.0f);
    EXPECT_EQ(high.GetBoundsMaximum().x, 0.0f);
    EXPECT_EQ(high.GetBoundsMinimum().z, 1000.0f);
    EXPECT_EQ(high.GetBoundsMaximum().z, 2001.0f);
    EXPECT_EQ(high.HitTestObject({-0.5f, 0.5f, 0.0f}, {0, 0, 1}), 1.0f);
    EXPECT_EQ(high.HitTestObject({5.0f, 0.5f, 0.0f}, {0, 0, 1}), -1.0f);

    high.OnDeviceLost();
    EXPECT_FALSE(high.HasBuffers());
    high.OnDeviceReset();
    EXPECT_TRUE(high.HasBuffers());
    high.Release();
    EXPECT_TRUE(high.HasBuffers());
    high.Release();
    EXPECT_FALSE(high.HasBuffers());
    high.Release();
    EXPECT_EQ(high.GetRefCount(), 0);

    low.AddRef();
    EXPECT_EQ(low.GetBoundsMaximum().z, -1000.0f);
    EXPECT_EQ(low.GetBoundsMinimum().z, -3000.0f);
    low.Release();
}

TEST_F(AnimatedTypeTest, LocatorsComeFromTheCurrentFrame)
{
    CAnimatedType& type = Load(Write("m.vlma", ModelText(3, 1.0f)));
    type.AddRef();
    type.SetTime(2.0f);
    EXPECT_EQ(type.GetLocatorMatrix("top").m[3][1], 2.0f);
    EXPECT_EQ(type.GetLocatorMatrix("absent"), CMatrix4{});
    type.Unload(*m_graphics);
    EXPECT_EQ(type.GetCurrentFrame(), 0);
    EXPECT_EQ(type.GetEffectStartFrame(), 0);
    EXPECT_EQ(type.GetLocatorMatrix("top"), CMatrix4{});
    type.Release();
}

// An attached object that counts its restarts.
class CCountingEffect final : public C3DObject
{
public:
    explicit CCountingEffect(int* destroyed) : m_destroyed(destroyed) {}
    ~CCountingEffect() override { ++*m_destroyed; }
    void Respawn() override { ++respawns; }
    int respawns = 0;

private:
    int* m_destroyed;
};

TEST_F(AnimatedTypeTest, ObjectsDrawTheirOwnFramesAndMoveTheirAttachments)
{
    CAnimatedType& type = Load(Write("m.vlma", ModelText(4, 1.0f, 0.0f, 1)));
    const int32_t live = CAnimatedObject::GetLiveCount();
    int destroyed = 0;
    {
        std::unique_ptr<CGraphicalObject> made = type.CreateObject();
        auto& a = dynamic_cast<CAnimatedObject&>(*made);
        CAnimatedObject b(*m_graphics, type, &m_graphics->GetTextureHandler());
        EXPECT_EQ(CAnimatedObject::GetLiveCount(), live + 2);
        EXPECT_NE(a.GetPhase(), b.GetPhase());
        EXPECT_GE(a.GetPhase(), 0.0f);
        EXPECT_LT(a.GetPhase(), 5.0f);

        auto* smoke = new CCountingEffect(&destroyed);
        auto* lost = new CCountingEffect(&destroyed);
        a.AddAttachment("top", smoke);
        a.AddAttachment("nowhere", lost);
        a.Show();
        b.Show();
        EXPECT_EQ(type.GetRefCount(), 2);
        EXPECT_TRUE(smoke->IsShown());
        a.SetWorldTransform(MatrixTranslation(10.0f, 0.0f, 0.0f));

        // Within one presented frame the time set holds.
        a.SetValue(1.0f);
        b.SetValue(3.0f);
        a.PrepareAnimation(*m_graphics);
        EXPECT_EQ(type.GetCurrentFrame(), 1);
        EXPECT_EQ(type.GetWorldMatrix(), a.GetWorldTransform());
        EXPECT_EQ(smoke->respawns, 1) << "frame 1 is the effect frame";
        EXPECT_EQ(smoke->GetWorldTransform().m[3][0], 10.0f);
        EXPECT_EQ(smoke->GetWorldTransform().m[3][1], 1.0f);
        EXPECT_EQ(lost->GetWorldTransform(), a.GetWorldTransform());
        b.PrepareAnimation(*m_graphics);
        EXPECT_EQ(type.GetCurrentFrame(), 3);
        a.SetValue(2.0f);
        a.PrepareAnimation(*m_graphics);
        EXPECT_EQ(smoke->respawns, 1) << "not the effect frame";

        // A new frame takes the clock plus the phase.
        m_graphics->Present();
        a.PrepareAnimation(*m_graphics);
        EXPECT_NEAR(a.GetValue(), static_cast<float>(GetSystem()->GetTime()) + a.GetPhase(), 0.5f);

        a.Hide();
        EXPECT_FALSE(smoke->IsShown());
        EXPECT_EQ(type.GetRefCount(), 1);
        made.reset();
        EXPECT_EQ(destroyed, 2) << "attachments go with their object";
    }
    EXPECT_EQ(CAnimatedObject::GetLiveCount(), live);
    EXPECT_EQ(type.GetRefCount(), 0);
}

TEST_F(AnimatedTypeTest, AnObjectPlayedOnceEndsAtTheLastFrame)
{
    CAnimatedType& type = Load(Write("m.vlma", ModelText(3, 1.0f)));
    CAnimatedObject looping(*m_graphics, type, &m_graphics->GetTextureHandler());
    CAnimatedObject once(*m_graphics, type, &m_graphics->GetTextureHandler());
    once.AttachTo(&m_graphics->GetDefaultTree());
    for (CAnimatedObject* object : {&looping, &once})
        object->Show();
    once.PlayAnimation(0);
    for (const float time : {0.0f, 1.0f}) {
        once.SetValue(time);
        once.PrepareAnimation(*m_graphics);
        EXPECT_FALSE(once.IsFinished()) << time;
    }
    once.SetValue(2.0f);
    once.PrepareAnimation(*m_graphics);
    EXPECT_TRUE(once.IsFinished());
    EXPECT_FALSE(once.IsShown());
    EXPECT_EQ(once.GetParent(), nullptr);
    looping.SetValue(2.0f);
    looping.PrepareAnimation(*m_graphics);
    EXPECT_FALSE(looping.IsFinished());
    EXPECT_EQ(type.GetRefCount(), 1);
}

TEST_F(AnimatedTypeTest, TextureNamesKeepTheReferencesBalanced)
{
    CTextureHandler& textures = m_graphics->GetTextureHandler();
    CAnimatedType& type = Load(Write("m.vlma", ModelText(2, 1.0f, 0.0f, 0, "gfx\\anims\\smoke.tga")));
    CAnimatedObject object(*m_graphics, type, &textures);
    EXPECT_EQ(object.GetTextureName(), "gfx\\anims\\smoke.tga");
    object.Show();
    const int32_t smoke = textures.GetIndex("gfx\\anims\\smoke.tga");
    ASSERT_NE(smoke, -1);
    EXPECT_EQ(textures.GetReferences(smoke), 1);
    EXPECT_NE(object.GetTexture(), nullptr);

    EXPECT_FALSE(object.SetTextureName(""));
    EXPECT_EQ(object.GetTextureName(), "gfx\\anims\\smoke.tga");
    EXPECT_EQ(textures.GetReferences(smoke), 1);

    EXPECT_TRUE(object.SetTextureName("gfx\\anims\\banner.tga"));
    const int32_t banner = textures.GetIndex("gfx\\anims\\banner.tga");
    ASSERT_NE(banner, -1);
    EXPECT_EQ(textures.GetReferences(banner), 1);
    EXPECT_EQ(textures.GetIndex("gfx\\anims\\smoke.tga"), -1) << "the old reference was given back";
    object.Hide();
    EXPECT_EQ(textures.GetIndex("gfx\\anims\\banner.tga"), -1);

    // Hidden, a new name takes no reference; showing takes one.
    EXPECT_TRUE(object.SetTextureName("gfx\\anims\\smoke.tga"));
    EXPECT_EQ(textures.GetIndex("gfx\\anims\\smoke.tga"), -1);
    object.Show();
    EXPECT_EQ(textures.GetReferences(textures.GetIndex("gfx\\anims\\smoke.tga")), 1);
    object.Hide();
}

// The sample smoke model at two frames side by side, lit by the sample
// light through the "spec" effect.
TEST_F(AnimatedTypeTest, TheSmokeModelOnScreen)
{
    const std::string path = (m_folder / "smoke.vlma").string();
    std::filesystem::copy_file(std::string(TARN_DATA_DIR) + "/gfx/anims/smoke.vlma", path);
    CAnimatedType& type = Load(path);
    ASSERT_NE(type.GetEffect(), nullptr);
    CViewport* viewport = m_graphics->CreateViewport(0, WIDTH | (CGraphicsSettings::MIN_HEIGHT << 16),
                                                     {0.0f, 1.0f, -7.0f}, {0.0f, 0.9f, 0.0f}, {0, 1, 0}, false,
                                                     0.785f, static_cast<float>(WIDTH) / CGraphicsSettings::MIN_HEIGHT,
                                                     0.1f, 100.0f, true);
    m_graphics->SetCurrentViewport(viewport);
    CAnimatedObject early(*m_graphics, type, &m_graphics->GetTextureHandler());
    CAnimatedObject late(*m_graphics, type, &m_graphics->GetTextureHandler());
    early.SetWorldTransform(MatrixRotationY(0.5f) * MatrixTranslation(-1.2f, 0.0f, 0.0f));
    late.SetWorldTransform(MatrixRotationY(0.5f) * MatrixTranslation(1.2f, 0.0f, 0.0f));
    for (CAnimatedObject* object : {&early, &late})
        object->Show();
    early.SetValue(0.0f);
    late.SetValue(0.8f); // speed 4: frame 3

    CDevice& device = m_graphics->GetDevice();
    m_graphics->BeginScene(false);
    device.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, BACKGROUND, 1.0f, 0);
    device.SetRenderState(D3DRS_ZENABLE, 1);
    device.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    for (CAnimatedObject* object : {&early, &late})
        object->Draw(*m_graphics, device, object->GetWorldTransform(), 0.0f, 0, nullptr);
    m_graphics->EndScene();
    EXPECT_EQ(type.GetCurrentFrame(), 3);
    const std::vector<uint32_t> pixels = ReadBack();
    ExpectScreenshot(pixels, WIDTH, {192, 134, 640, 500}, "animated_smoke", 8, 80);
}

} // namespace
