// The 3D types with geometry of their own: water surfaces, panels and 3D
// progress bars, the static primitives they are built of, and the 3D scene
// pass that draws them.

#include "engine/graphics/device/buffers.h"
#include "engine/graphics/device/effect.h"
#include "engine/graphics/effecthandler.h"
#include "engine/graphics/objectgroup.h"
#include "engine/graphics/surfaces.h"
#include "engine/graphics/texturehandler.h"
#include "engine/graphics/viewport.h"

#include "engine/graphics/tests/samplegraphics.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class SurfacesTest : public SampleGraphicsTest
{
protected:
    // Looks along +z at (0.5, 0.5, 0) from six units away. Each call creates another viewport, so
    // a test that compares addresses has to keep the reference.
    CViewport& SceneViewport()
    {
        return *m_graphics->CreateViewport(0, WIDTH | (CGraphicsSettings::MIN_HEIGHT << 16), {0.5f, 0.5f, -6.0f},
                                           {0.5f, 0.5f, 0.0f}, {0, 1, 0}, false, 0.785f,
                                           static_cast<float>(WIDTH) / CGraphicsSettings::MIN_HEIGHT, 0.1f, 100.0f,
                                           true);
    }

    // The group drawn by the scene pass over a cleared target.
    std::vector<uint32_t> RenderScene(CViewport& viewport, CObjectGroup& group)
    {
        // The scene pass draws what has been queued, so the members' transforms are updated and
        // the members queued before Render; the pixels are read after EndScene.
        group.UpdateTransforms();
        group.QueueAllMembers();
        CDevice& device = m_graphics->GetDevice();
        m_graphics->BeginScene(false);
        device.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, BACKGROUND, 1.0f, 0);
        m_graphics->Render(viewport, group, false);
        m_graphics->EndScene();
        return ReadBack();
    }

    template <class T>
    std::vector<T> ReadVertices(const CPrimitiveRecord& record)
    {
        // T must have exactly the layout and size of the record's vertices, since raw bytes are
        // copied: three water vertices of 40 bytes make 120. Offset and size 0 lock the whole
        // buffer.
        std::vector<T> vertices(record.vertexCount);
        void* data = nullptr;
        EXPECT_EQ(record.vertexBuffer->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
        std::memcpy(vertices.data(), data, vertices.size() * sizeof(T));
        record.vertexBuffer->Unlock();
        return vertices;
    }
};

// Mirrors the water's vertex buffer byte for byte: 12 + 12 + 8 + 8 = 40. A change of order or size
// here makes ReadVertices return shifted values.
struct SWaterVertex
{
    CVector3 position;
    CVector3 normal;
    CVector2 first;
    CVector2 second;
};

TEST_F(SurfacesTest, WaterIsOneTriangleAtTheTypesDepthThatDrawsNothing)
{
    CObjectGroup group;
    // The object joins the group as it is created, so no AddMember follows. The cast gives null if
    // the type makes something other than water.
    auto* water = dynamic_cast<CWater*>(m_graphics->CreateMapObject("GFX_water", group));
    ASSERT_NE(water, nullptr);
    const CPrimitiveRecord& primitive = *water->GetPrimitive();
    // Checked before the buffer is read, because SWaterVertex fits no other stride.
    EXPECT_EQ(primitive.stride, 40);
    const std::vector<SWaterVertex> vertices = ReadVertices<SWaterVertex>(primitive);
    ASSERT_EQ(vertices.size(), 3u);
    // The corners are top left, top right and bottom left of a 1.25 by 1 rectangle at depth 5,
    // which is half of that rectangle.
    EXPECT_EQ(vertices[0].position, (CVector3{-0.625f, 0.5f, 5.0f}));
    EXPECT_EQ(vertices[1].position, (CVector3{0.625f, 0.5f, 5.0f}));
    EXPECT_EQ(vertices[2].position, (CVector3{-0.625f, -0.5f, 5.0f}));
    EXPECT_EQ(vertices[1].first, (CVector2{1.0f, 0.0f}));
    EXPECT_EQ(vertices[2].second, (CVector2{0.0f, 0.75f}));
    // In 3D a miss is -1, whereas the flat sprites answer 0 for one.
    EXPECT_EQ(water->HitTest(0, 0, CMatrix4{}, CVector3{0, 0, 1}, nullptr, false), -1.0f);
    EXPECT_EQ(water->GetResourceName(), "gfx\\interface\\water.tga");

    // Every surface has an effect of its own.
    auto* second = dynamic_cast<CWater*>(m_graphics->CreateMapObject("GFX_water", group));
    // If the first effect were null, the comparison below would pass merely because the second is
    // not.
    ASSERT_NE(water->GetWaterEffect(), nullptr);
    EXPECT_NE(water->GetWaterEffect(), second->GetWaterEffect());

    water->Show();
    second->Show();
    const std::vector<uint32_t> pixels = RenderScene(SceneViewport(), group);
    ExpectScreenshot(pixels, WIDTH, {448, 320, 128, 128}, "water_surface");
}

TEST_F(SurfacesTest, PanelsAndBarsDrawInTheScenePass)
{
    CObjectGroup group;
    CGraphicalObject* panel = m_graphics->CreateMapObject("GFX_panel", group);
    CGraphicalObject* tinted = m_graphics->CreateMapObject("GFX_panel", group);
    auto* bar = dynamic_cast<CProgressBar3D*>(m_graphics->CreateMapObject("GFX_unit_strength", group));
    ASSERT_NE(bar, nullptr);
    tinted->SetColor(CColor(0.2f, 0.4f, 1.0f, 1.0f), true);
    tinted->SetLocalTransform(MatrixTranslation(-1.2f, 0.0f, 0.0f));
    bar->SetLocalTransform(MatrixTranslation(0.5f, -0.5f, 0.0f));
    // A tag of 250 reads back as a full bar. The explicit 40 that follows replaces it and is what
    // the picture shows.
    bar->SetTag(250);
    EXPECT_EQ(bar->GetProgress(), 100);
    bar->SetProgress(40);
    // A braced list in a range-for needs one element type, hence the cast of the bar to the base
    // pointer.
    for (CGraphicalObject* object : {panel, tinted, static_cast<CGraphicalObject*>(bar)})
        object->Show();
    CViewport& viewport = SceneViewport();
    const std::vector<uint32_t> pixels = RenderScene(viewport, group);
    EXPECT_EQ(m_graphics->GetDrawStatistics().objects3D, 3);
    ExpectScreenshot(pixels, WIDTH, {256, 192, 512, 384}, "scene_pass");

    // The pass leaves lighting and blending off and the depth test on.
    CDevice& device = m_graphics->GetDevice();
    EXPECT_EQ(device.GetRenderState(D3DRS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(device.GetRenderState(D3DRS_LIGHTING), 0u);
    EXPECT_EQ(device.GetRenderState(D3DRS_ZENABLE), 1u);
    // The viewport stays current after the pass and is compared by address, which is why one
    // reference is used for both the drawing and this check.
    EXPECT_EQ(m_graphics->GetCurrentViewport(), &viewport);
}

TEST_F(SurfacesTest, AnEmptySceneTouchesNoState)
{
    CObjectGroup group;
    CDevice& device = m_graphics->GetDevice();
    const CViewportRect before = device.GetViewport();
    // Position and size are packed as x | (y << 16), so this is a 100 by 100 rectangle at (10,
    // 10). It differs from the device's viewport, so setting it would show.
    CViewport& viewport = *m_graphics->CreateViewport(10 | (10 << 16), 100 | (100 << 16), {0, 0, -1}, {0, 0, 0},
                                                      {0, 1, 0}, false, 0.785f, 1.0f, 0.1f, 10.0f, true);
    m_graphics->Render(viewport, group, true);
    EXPECT_EQ(device.GetViewport(), before);
    // Still null because the fixture's graphics manager has drawn no scene before this, and an
    // empty group does not make the viewport current.
    EXPECT_EQ(m_graphics->GetCurrentViewport(), nullptr);
}

TEST_F(SurfacesTest, PanelsFaceTheViewerAndAreHitOnTheirTriangles)
{
    CObjectGroup group;
    auto* panel = dynamic_cast<CPanel*>(m_graphics->CreateMapObject("GFX_panel", group));
    ASSERT_NE(panel, nullptr);
    CDevice& device = m_graphics->GetDevice();
    // The view moves but does not turn, so a panel that faces the viewer needs no rotation and its
    // facing is the identity.
    device.SetTransform(D3DTS_VIEW, MatrixTranslation(3.0f, -2.0f, 7.0f));
    const uint32_t factor = device.GetRenderState(D3DRS_TEXTUREFACTOR);
    panel->Draw(*m_graphics, device, CMatrix4{}, 0.0f, 0, nullptr);
    EXPECT_EQ(panel->GetFacing(), CMatrix4{});
    EXPECT_EQ(device.GetRenderState(D3DRS_TEXTUREFACTOR), factor); // white: untouched
    EXPECT_EQ(device.GetRenderState(D3DRS_ALPHABLENDENABLE), 0u);

    // A ray from (0.75, 0.75, -2) straight on meets the second triangle.
    const CMatrix4 view = MatrixTranslation(-0.75f, -0.75f, 2.0f);
    // The view carries the panel's point (0.75, 0.75, 0) to (0, 0, 2), so a ray from the origin
    // along z meets it at distance 2. The next check does the same for (0.25, 0.25) on the other
    // triangle.
    EXPECT_FLOAT_EQ(panel->HitTest(0, 0, view, CVector3{0, 0, 1}, nullptr, false), 2.0f);
    EXPECT_FLOAT_EQ(panel->HitTest(0, 0, MatrixTranslation(-0.25f, -0.25f, 2.0f), CVector3{0, 0, 1}, nullptr, false),
                    2.0f);
    // This ray runs along x, parallel to the panel's plane, and cannot meet it. The last one
    // points the right way, but the panel has been shifted five units aside.
    EXPECT_EQ(panel->HitTest(0, 0, view, CVector3{1, 0, 0}, nullptr, false), -1.0f);
    EXPECT_EQ(panel->HitTest(0, 0, MatrixTranslation(-5.0f, 0.0f, 2.0f), CVector3{0, 0, 1}, nullptr, false), -1.0f);
}

TEST_F(SurfacesTest, PrimitivesFollowTheirLayoutTables)
{
    // The second list is left empty and the format still carries a normal: 12 bytes of position,
    // 12 of normal and 4 of colour make 28.
    std::unique_ptr<CPrimitiveRecord> coloured =
        m_graphics->CreateColouredPrimitive({{0, 0, 0}, {1, 0, 0}}, {}, CMatrix4{}, {0xFF0000FFu, 0xFF00FF00u});
    ASSERT_NE(coloured, nullptr);
    EXPECT_EQ(coloured->stride, 28);
    EXPECT_EQ(coloured->fvf, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE);
    // Colours are required: one position without a colour gives no primitive at all.
    EXPECT_EQ(m_graphics->CreateColouredPrimitive({{0, 0, 0}}, {}, CMatrix4{}, {}), nullptr);
    EXPECT_EQ(m_graphics->CreateColouredPrimitive({{0, 0, 0}, {1, 0, 0}}, {{0, 0}}, CMatrix4{}, {}), nullptr);

    std::unique_ptr<CTexturedPrimitive> plain =
        m_graphics->CreateTexturedPrimitive({{0, 0, 0}}, {}, CMatrix4{}, 0, "", "", {});
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->stride, 28);
    // An index of -1 means that there is no texture; real indices start at 0, hence the >= 0 for
    // the second primitive.
    EXPECT_EQ(plain->firstTexture, -1);
    std::unique_ptr<CTexturedPrimitive> second = m_graphics->CreateTexturedPrimitive(
        {{0, 0, 0}}, {}, CMatrix4{}, 0xFFFFFFFFu, "", "gfx\\interface\\water.tga", {{CVector2{}, CVector2{}}});
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->stride, 36);
    EXPECT_GE(second->secondTexture, 0);
    // Two positions and two coordinate pairs meet a second list of one entry, and the answer is
    // null instead of a partly filled primitive.
    EXPECT_EQ(m_graphics->CreateTexturedPrimitive({{0, 0, 0}, {1, 1, 1}}, {{0, 1, 0}}, CMatrix4{}, 0, "a.tga", "",
                                                  {{CVector2{}, CVector2{}}, {CVector2{}, CVector2{}}}),
              nullptr);

    // A textured draw leaves stage 0 modulating the texture's alpha, and
    // blending off.
    CDevice& device = m_graphics->GetDevice();
    // The primitive was made with a second texture alone, so its index is lent to the first slot
    // to have both set for the draw.
    second->firstTexture = second->secondTexture;
    second->Draw(m_graphics->GetTextureHandler());
    EXPECT_EQ(device.GetTextureStageState(0, D3DTSS_COLOROP), static_cast<uint32_t>(D3DTOP_MODULATE));
    EXPECT_EQ(device.GetTextureStageState(0, D3DTSS_ALPHAOP), static_cast<uint32_t>(D3DTOP_MODULATE));
    EXPECT_EQ(device.GetRenderState(D3DRS_ALPHABLENDENABLE), 0u);
    // Stage 0 is unbound after the draw, so the device keeps no reference to the texture.
    EXPECT_EQ(device.GetTexture(0), nullptr);
}

TEST_F(SurfacesTest, ABarOfOneHundredByTenSpansTwoByAFifthOfAUnit)
{
    // A cast to a reference throws std::bad_cast on a wrong type, which fails the test, so no null
    // check follows.
    auto& type = dynamic_cast<CProgressBar3DType&>(*m_graphics->FindMapObjectType("GFX_unit_strength"));
    // Elements 0 and 3 are opposite corners. At 50 pixels to the unit, 100 by 10 gives 2 by 0.2;
    // the border adds 0.12 to both width and height.
    EXPECT_FLOAT_EQ(type.GetBar()[3].x - type.GetBar()[0].x, 2.0f);
    EXPECT_FLOAT_EQ(type.GetBar()[3].y - type.GetBar()[0].y, 0.2f);
    EXPECT_FLOAT_EQ(type.GetBorder()[3].x - type.GetBorder()[0].x, 2.12f);
    EXPECT_FLOAT_EQ(type.GetBorder()[3].y - type.GetBorder()[0].y, 0.32f);
}

} // namespace

namespace {

// A part that notes its draws.
class CJournalPart final : public CRenderPart
{
public:
    // All parts write to one journal, so its order is the order of drawing across objects. The
    // device is kept so that Draw can look at its state.
    CJournalPart(std::string name, int32_t texture, std::vector<std::string>& journal, CDevice& device)
        : m_name(std::move(name)), m_texture(texture), m_journal(journal), m_device(device)
    {
    }
    void SetGroup(int32_t) override {}
    // The scene pass orders opaque parts by this number, so the test steers the order through it.
    int32_t GetFirstTexture() const override { return m_texture; }
    // Reached when DrawScene is given an effect; without one, the pass calls Draw.
    void DrawSubset(CDevice&) override { m_journal.push_back(m_name + " geometry"); }
    void Draw(CGraphics&, CDevice&, CSceneParameters& parameters, const CColor&, bool) override
    {
        // The states are read at the moment of the call, so the entry shows what the pass had set
        // up for this part, for example "c3 blended moved".
        std::string entry = m_name;
        if (m_device.GetRenderState(D3DRS_ZENABLE) == 0)
            entry += " no depth";
        if (m_device.GetRenderState(D3DRS_ALPHABLENDENABLE) != 0)
            entry += " blended";
        // Translation sits in the fourth row of the matrix, so an object moved by (2, 0, 0) has 2
        // here.
        if (parameters.world.m[3][0] != 0.0f)
            entry += " moved";
        m_journal.push_back(entry);
    }

private:
    std::string m_name;
    int32_t m_texture;
    std::vector<std::string>& m_journal;
    CDevice& m_device;
};

// Its public fields are the answers the scene pass asks for, so a test can set them directly. The
// list holds plain pointers, and the parts must outlive the drawing.
class CPartsObject final : public C3DObject
{
public:
    RenderPartList* GetParts() override { return &parts; }
    bool IsTransparent() const override { return transparent; }
    bool GetExtraFlag() const override { return onTop; }
    RenderPartList parts;
    bool transparent = false;
    bool onTop = false;
};

TEST_F(SurfacesTest, PartsAreDrawnByTextureThenTransparentThenOnTop)
{
    std::vector<std::string> journal;
    CDevice& device = m_graphics->GetDevice();
    // The transparent and the on-top part have the lowest texture number, 1, so sorting by texture
    // alone would put them first.
    CJournalPart a7("a7", 7, journal, device), b7("b7", 7, journal, device), c3("c3", 3, journal, device),
        t1("t1", 1, journal, device), o1("o1", 1, journal, device);
    CPartsObject first, second, glass, label;
    first.parts = {&a7};
    second.parts = {&c3, &b7};
    glass.parts = {&t1};
    glass.transparent = true;
    label.parts = {&o1};
    label.onTop = true;
    // Moving just this object shows that c3 and b7 keep their own matrix although a7 of the other
    // object is drawn between them.
    second.SetLocalTransform(MatrixTranslation(2.0f, 0.0f, 0.0f));
    CObjectGroup group;
    // Label and glass go in first although they are drawn last, so the expected order cannot come
    // from the order of adding.
    for (CPartsObject* object : {&label, &glass, &first, &second}) {
        object->Show();
        group.AddMember(object);
    }
    group.UpdateTransforms();
    for (CPartsObject* object : {&label, &glass, &first, &second})
        group.QueueMember(object);
    m_graphics->Render(SceneViewport(), group, false);
    // Texture 3 before 7 (in the objects' order), blended; then the
    // transparent object; the on-top one last, without depth test or
    // blending.
    EXPECT_EQ(journal, (std::vector<std::string>{"c3 blended moved", "a7 blended", "b7 blended moved", "t1 blended",
                                                 "o1 no depth"}));

    // The geometry alone, in the same order, with the effect's matrices.
    journal.clear();
    CShaderEffect& effect = *m_graphics->GetEffectHandler().GetEffectByIndex(
        m_graphics->GetEffectHandler().GetEffect("gfx\\FX\\water.fx", "plain", device));
    // Nothing is queued again: the queue outlives Render, and this second pass walks the same
    // parts.
    m_graphics->DrawScene(group, MatrixTranslation(0.0f, 0.0f, 5.0f), CMatrix4{}, &effect, false);
    EXPECT_EQ(journal, (std::vector<std::string>{"c3 geometry", "a7 geometry", "b7 geometry", "t1 geometry",
                                                 "o1 geometry"}));
    // The members are local variables here, not objects made by a type, so the group lets go of
    // them before they leave scope.
    group.ClearMembers();
}

} // namespace
