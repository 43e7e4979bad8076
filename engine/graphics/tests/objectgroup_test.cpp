// Object groups and lights: membership, transforms, the draw queue, the
// shadow camera's numbers, and the lights a group sets on the device, down to
// the pixels they light.

#include "engine/graphics/device/tests/glfixture.h"
#include "engine/graphics/light.h"
#include "engine/graphics/objectgroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Counts its destruction.
class CCountedObject final : public C3DObject
{
public:
    // The counter is held by reference and must outlive the object. The tests declare it before
    // the group, because the group's destructor may still destroy members that write to it.
    explicit CCountedObject(int& destroyed) : m_destroyed(destroyed) {}
    // The count also rises when a group deletes the object through a base class pointer.
    ~CCountedObject() override { ++m_destroyed; }

private:
    int& m_destroyed;
};

TEST(CObjectGroup, MembersHangUnderTheRootAndMoveWithIt)
{
    int destroyed = 0;
    CObjectGroup group;
    auto* member = new CCountedObject(destroyed);
    member->SetPosition3D({1, 2, 3});
    group.AddMember(member);
    // Adding a member again changes nothing: it stays one entry with the same owner and parent.
    group.AddMember(member);
    EXPECT_EQ(group.GetMembers().size(), 1u);
    EXPECT_EQ(member->GetOwner(), &group);
    EXPECT_EQ(member->GetParent(), &group.GetRoot());

    // The move reaches the member's world transform through UpdateTransforms: x becomes 10 + 1 =
    // 11, while z stays 3. The translation sits in the fourth row of the matrix.
    group.GetRoot().Translate({10, 0, 0});
    group.UpdateTransforms();
    EXPECT_EQ(member->GetWorldTransform().m[3][0], 11.0f);
    EXPECT_EQ(member->GetWorldTransform().m[3][2], 3.0f);
}

TEST(CObjectGroup, RemovingATwiceQueuedMemberTakesOnlyTheFirstEntry)
{
    int destroyed = 0;
    CObjectGroup group;
    auto* a = new CCountedObject(destroyed);
    auto* b = new CCountedObject(destroyed);
    group.AddMember(a);
    group.AddMember(b);
    group.QueueMember(a);
    group.QueueMember(b);
    group.QueueMember(a);
    // The queue a, b, a becomes b, a. Removal also unhooks the member from the root and hands it
    // back to the caller, who deletes it below.
    group.RemoveMember(a);
    EXPECT_EQ(group.GetDrawQueue(), (std::deque<CGraphicalObject*>{b, a}));
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_FALSE(group.GetMembers().contains(a));
    delete a;
    // Only a has gone so far; b is still a member and is destroyed with the group.
    EXPECT_EQ(destroyed, 1);
}

TEST(CObjectGroup, ClearKeepsMembersAliveAndDeleteDestroysThem)
{
    int destroyed = 0;
    auto* kept = new CCountedObject(destroyed);
    {
        CObjectGroup group;
        group.AddMember(kept);
        // Clearing ends the membership but leaves the parent link, so the object still hangs under
        // the root.
        group.ClearMembers();
        EXPECT_TRUE(group.GetMembers().empty());
        EXPECT_EQ(kept->GetParent(), &group.GetRoot());
        // Without this the object would still be a child of the root when the checks below expect
        // none, and when the group ends.
        kept->Detach();

        group.AddMember(new CCountedObject(destroyed));
        group.AddMember(new CCountedObject(destroyed));
        group.QueueAllMembers();
        EXPECT_EQ(group.GetDrawQueue().size(), 2u);
        // Deleting destroys both members and empties the draw queue and the root's child list with
        // them, so no pointer to them is left behind.
        group.DeleteMembers();
        EXPECT_EQ(destroyed, 2);
        EXPECT_TRUE(group.GetDrawQueue().empty());
        EXPECT_EQ(group.GetRoot().GetFirstChild(), nullptr);

        // This member is left in place, so the third destruction comes from the group's own
        // destructor at the closing brace.
        group.AddMember(new CCountedObject(destroyed));
    }
    EXPECT_EQ(destroyed, 3);
    // The cleared object was not among the three destroyed, so the test still owns it.
    delete kept;
}

TEST(CObjectGroup, QueueAllMembersOfAnEmptyGroupIsEmpty)
{
    CObjectGroup group;
    // The root is queued by hand to show that QueueAllMembers replaces the queue instead of adding
    // to it: with no members the result is empty.
    group.QueueMember(&group.GetRoot());
    group.QueueAllMembers();
    EXPECT_TRUE(group.GetDrawQueue().empty());
}

// The map queues what hangs under a member (a figure's actor, a banner's
// parts) as well as the members; whatever is destroyed leaves every queue
// that holds it, so that drawing the queues meets only live objects.
TEST(CObjectGroup, ADestroyedObjectLeavesEveryDrawQueue)
{
    int destroyed = 0;
    CObjectGroup group;
    CObjectGroup far;
    auto* member = new CCountedObject(destroyed);
    group.AddMember(member);
    auto* child = new CCountedObject(destroyed);
    // The child is reached only through its parent and never becomes a member of the group.
    child->AttachTo(member);
    auto* part = new CCountedObject(destroyed);
    // Owner and parent are set by hand here, as AddMember would leave them, but the object is not
    // entered among the members.
    part->SetOwner(&group);
    part->AttachTo(&group.GetRoot());
    // The child is queued twice in this group and once more in the other, so its destruction has
    // to clear three entries. The casts give the list one element type, which the loop needs to
    // deduce it.
    for (CGraphicalObject* object : {static_cast<CGraphicalObject*>(member), static_cast<CGraphicalObject*>(child),
                                     static_cast<CGraphicalObject*>(part), static_cast<CGraphicalObject*>(child)})
        group.QueueMember(object);
    far.QueueMember(child);
    far.QueueMember(member);

    // The child is destroyed while still attached to its parent and without being taken from any
    // queue first; its destructor has to do all of that.
    delete child;
    delete part;
    // What the graphics manager does with each entry when it draws.
    int drawable = 0;
    // Calling into every entry is the point of this walk: a pointer left behind by a destroyed
    // object would be used here. The sum itself carries no meaning.
    for (const CObjectGroup* queued : {&group, &far})
        for (CGraphicalObject* object : queued->GetDrawQueue())
            drawable += object->IsDrawable() ? 1 : 0;
    EXPECT_EQ(group.GetDrawQueue(), (std::deque<CGraphicalObject*>{member}));
    EXPECT_EQ(far.GetDrawQueue(), (std::deque<CGraphicalObject*>{member}));
    EXPECT_GE(drawable, 0);

    // A member taken out and destroyed goes from the other group's queue too;
    // a group cleared or gone leaves its former entries free to go.
    auto* kept = new CCountedObject(destroyed);
    far.QueueMember(kept);
    group.RemoveMember(member);
    // The other group's queue holds member and kept at this moment; destroying the member leaves
    // just kept.
    delete member;
    EXPECT_EQ(far.GetDrawQueue(), (std::deque<CGraphicalObject*>{kept}));
    far.ClearDrawQueue();
    {
        CObjectGroup brief;
        // The group ends before the object it queued, so the object's destructor must no longer
        // refer to that group's queue.
        brief.QueueMember(kept);
    }
    delete kept;
    // The four are child, part, member and kept.
    EXPECT_EQ(destroyed, 4);
}

// Lights ------------------------------------------------------------------------

void ExpectMatrixNear(const CMatrix4& actual, const CMatrix4& expected)
{
    // The tolerance absorbs float rounding in the matrix products, and the message names the
    // element that differs.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(actual.m[row][column], expected.m[row][column], 1e-4f) << row << "," << column;
}

// The shadow box runs from -10 to 10 on both axes, with depths from 1 to 50. The view looks
// straight down although the direction is still zero, so the starting view does not come from the
// direction. The up vector is x, because y would be parallel to the line of sight.
TEST(CLight, ANewLightIsABlackSpotWithATwentyUnitShadowBox)
{
    const CLight light;
    const SLight record = light.GetD3DLight();
    EXPECT_EQ(record.type, D3DLIGHT_SPOT);
    EXPECT_EQ(record.diffuse.r, 0.0f);
    EXPECT_EQ(record.range, 0.0f);
    EXPECT_EQ(light.GetDirection(), (CVector3{0, 0, 0}));
    ExpectMatrixNear(light.GetShadowProjection(), MatrixOrthoOffCenterLH(-10, 10, -10, 10, 1, 50));
    ExpectMatrixNear(light.GetShadowView(), MatrixLookAtLH({0, 0, 0}, {0, -1, 0}, {1, 0, 0}));
}

// At zoom 0 the box is 42 by 50 with depths 10 to 80, and at zoom 1 it is 200 by 250 with depths
// 50 to 200. A slanted direction shrinks width and height by one factor and leaves the depths
// alone.
TEST(CLight, ShadowCameraFitsTheZoom)
{
    struct SCase
    {
        CVector3 direction;
        float t, width, height, nearPlane, farPlane;
    };
    // The cosine is taken of 0.7071 radians. It applies to the slanted case, whose x and z are
    // both 1; the two cases that point straight down keep their full size.
    const float factor = std::cos(1.0f / std::sqrt(2.0f)); // 0.7602
    for (const SCase& c : {SCase{{0, -1, 0}, 0.0f, 42, 50, 10, 80}, SCase{{0, -1, 0}, 1.0f, 200, 250, 50, 200},
                           SCase{{1, -1, 1}, 0.0f, 42 * factor, 50 * factor, 10, 80}}) {
        CLight light;
        light.SetDirection(c.direction.x, c.direction.y, c.direction.z);
        const CVector3 target{5, 0, 7};
        light.FitShadowCamera(target, c.t);
        ExpectMatrixNear(light.GetShadowProjection(), MatrixOrthoLH(c.width, c.height, c.nearPlane, c.farPlane));
        // The direction is used at the length it was given. Straight down puts the eye at (5, 60,
        // 7); for (1, -1, 1) it lies at (-55, 60, -53), about 104 units from the target instead of
        // 60.
        const CVector3 eye = target - c.direction * 60.0f;
        ExpectMatrixNear(light.GetShadowView(), MatrixLookAtLH(eye, eye + c.direction, {1, 0, 0}));
    }
    // These two lines pin the slanted case to plain numbers, so that a change to the factor is
    // noticed here as well.
    EXPECT_NEAR(42 * factor, 31.93f, 0.01f);
    EXPECT_NEAR(50 * factor, 38.01f, 0.01f);
}

// Lights on the device ------------------------------------------------------------

class LightingTest : public GlDeviceTest
{
protected:
    // Position then normal, in the order the vertex format D3DFVF_XYZ with D3DFVF_NORMAL expects.
    // The size of this struct is also the stride passed when drawing.
    struct SVertex
    {
        float x, y, z, nx, ny, nz;
    };

    // A square of pixels [left, left + size) x [top, top + size) at depth z
    // facing along the normal.
    static std::vector<SVertex> Square(float left, float top, float size, float z, CVector3 normal)
    {
        // Direct3D 9 puts pixel centres at whole coordinates, so the edges are moved back by half
        // a pixel. With left 4 and size 16 the square spans 3.5 to 19.5 and covers exactly the
        // pixels 4 to 19.
        const float l = left - 0.5f;
        const float t = top - 0.5f;
        const float r = l + size;
        const float b = t + size;
        const auto v = [&](float x, float y) { return SVertex{x, y, z, normal.x, normal.y, normal.z}; };
        // Two triangles of three vertices each; the shared corners are repeated because a triangle
        // list has no indices.
        return {v(l, t), v(r, t), v(l, b), v(r, t), v(r, b), v(l, b)};
    }

    // The primitive count follows from the vertex count, so the vector must hold whole triangles.
    // A failed assertion leaves this helper but not the calling test.
    void Draw(const std::vector<SVertex>& vertices)
    {
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<uint32_t>(vertices.size() / 3),
                                            vertices.data(), sizeof(SVertex)),
                  D3D_OK);
    }
};

TEST_F(LightingTest, AGroupsThreeLightsWithTheSecondHiddenSetTwo)
{
    // The lights are declared before the group because it is given their addresses. The second one
    // is never shown, and a new light stays hidden until Show is called.
    CLight first, hidden, third;
    first.SetType(D3DLIGHT_POINT);
    third.SetType(D3DLIGHT_DIRECTIONAL);
    first.Show();
    third.Show();
    CObjectGroup group;
    group.AddLight(&first);
    group.AddLight(&hidden);
    group.AddLight(&third);
    // Every slot is switched on beforehand, so the loop below can tell that ApplyLights switches
    // off the slots it does not use.
    for (uint32_t index = 0; index < MAX_ACTIVE_LIGHTS; ++index)
        m_device->LightEnable(index, true);

    EXPECT_EQ(group.ApplyLights(*m_device), 2u);
    SLight light;
    bool enabled = false;
    // The third light lands in slot 1: a hidden light takes no slot, so the enabled ones stay
    // together from 0 upwards.
    ASSERT_EQ(m_device->GetLight(1, light), D3D_OK);
    EXPECT_EQ(light.type, D3DLIGHT_DIRECTIONAL);
    for (uint32_t index = 0; index < MAX_ACTIVE_LIGHTS; ++index) {
        m_device->GetLightEnable(index, enabled);
        EXPECT_EQ(enabled, index < 2) << index;
    }
    // Slots run from 0 to MAX_ACTIVE_LIGHTS - 1, so the limit itself is refused.
    EXPECT_EQ(m_device->LightEnable(MAX_ACTIVE_LIGHTS, true), D3DERR_INVALIDCALL);
}

// One directional and one point light through an object group, a material and
// the ambient state: the pixels match the lighting formula.
TEST_F(LightingTest, LitSquaresMatchTheLightingFormula)
{
    // The scene is placed 100 units left in the world and the view moves it
    // back, so the lights must be carried into view space to land right.
    m_device->SetTransform(D3DTS_WORLD, MatrixTranslation(-100, 0, 0));
    // World and view cancel out, which leaves vertex positions equal to pixel coordinates. Light
    // positions are given in world space and pass through the view alone.
    m_device->SetTransform(D3DTS_VIEW, MatrixTranslation(100, 0, 0));
    m_device->SetTransform(D3DTS_PROJECTION, ScreenProjection(WIDTH, HEIGHT));
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_device->SetRenderState(D3DRS_AMBIENT, 0xFF102030);
    SMaterial material;
    material.diffuse = {0.8f, 0.6f, 0.4f, 1.0f};
    material.ambient = {1.0f, 0.5f, 0.25f, 1.0f};
    material.emissive = {0.05f, 0.0f, 0.1f, 0.0f};
    m_device->SetMaterial(material);

    // Shining into the screen.
    CLight sun;
    sun.SetType(D3DLIGHT_DIRECTIONAL);
    // The length of 2 is deliberate test input: the expected colours count the sun at full
    // strength, so the direction must be normalised before use.
    sun.SetDirection(0, 0, 2);
    sun.SetDiffuse(0.5f, 0.4f, 0.3f, 1);
    sun.SetAmbient(0.1f, 0.1f, 0.1f, 1);
    sun.Show();
    // In front of the left square's centre; out of range of the right one.
    const float lampX = 12.0f - 0.5f - 100.0f;
    // The view adds 100 to x again, so the lamp stands over (11.5, 11.5), the middle of a square
    // spanning 3.5 to 19.5.
    const float lampY = 12.0f - 0.5f;
    CLight lamp;
    lamp.SetType(D3DLIGHT_POINT);
    lamp.SetPosition(lampX, lampY, -10.0f);
    lamp.SetDiffuse(0.6f, 0.6f, 0.9f, 1);
    lamp.SetAmbient(0.05f, 0.1f, 0.0f, 1);
    lamp.SetAttenuation(0.5f, 0.02f, 0.001f);
    // The corners of the left square are about 15.4 away and within range. The right square begins
    // at x = 39.5, already 28 to the side, so it gets neither diffuse nor ambient light from the
    // lamp.
    lamp.SetRange(20.0f);
    lamp.Show();
    CObjectGroup group;
    group.AddLight(&sun);
    group.AddLight(&lamp);
    ASSERT_EQ(group.ApplyLights(*m_device), 2u);

    m_device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    m_device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
    const CVector3 facing{0, 0, -1};
    // The normal is turned 45 degrees from the sun, whose share falls to the square root of one
    // half, about 0.707.
    const CVector3 tilted = Vec3Normalize({1, 0, -1});
    Draw(Square(4, 4, 16, 0.5f, facing));
    Draw(Square(40, 4, 16, 0.5f, tilted));
    // Unlit, a layout without colours draws white.
    m_device->SetRenderState(D3DRS_LIGHTING, 0);
    Draw(Square(4, 30, 10, 0.5f, facing));
    const std::vector<uint32_t> pixels = ReadBackBuffer();

    // Every corner of the left square lies as far from the lamp and sees it
    // at the same angle, so the square is one colour.
    const float dx = 8.0f;
    // The lamp is 8 from each edge in x and y, and 10.5 in depth, from -10 to 0.5. That gives the
    // square root of 238.25, about 15.44.
    const float distance = std::sqrt(dx * dx + dx * dx + 10.5f * 10.5f);
    // At that distance the divisor is 0.5 + 0.309 + 0.238 = 1.047, so about 0.955 of the lamp's
    // light arrives.
    const float lampFactor = 1.0f / (0.5f + 0.02f * distance + 0.001f * distance * distance);
    const float lampFacing = 10.5f / distance;
    const float sceneAmbient[3] = {0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f};
    const float sunAmbient = 0.1f;
    const float lampAmbient[3] = {0.05f, 0.1f, 0.0f};
    const float sunDiffuse[3] = {0.5f, 0.4f, 0.3f};
    const float lampDiffuse[3] = {0.6f, 0.6f, 0.9f};
    const float materialDiffuse[3] = {0.8f, 0.6f, 0.4f};
    const float materialAmbient[3] = {1.0f, 0.5f, 0.25f};
    const float emissive[3] = {0.05f, 0.0f, 0.1f};
    // Red of the left square, worked through: ambient is 0.063 + 0.1 + 0.048 = 0.211 and diffuse
    // light is 0.5 + 0.390 = 0.890. With the material, 0.05 + 1.0 x 0.211 + 0.8 x 0.890 gives
    // about 0.972, which is 248 of 255.
    const auto expected = [&](float sunFacing, bool withLamp) {
        uint32_t argb = 0xFF000000u;
        for (int channel = 0; channel < 3; ++channel) {
            // The lamp's ambient part fades with distance like its diffuse part, but does not
            // depend on the angle of the surface.
            const float ambient = sceneAmbient[channel] + sunAmbient + (withLamp ? lampAmbient[channel] * lampFactor : 0);
            const float lit =
                sunDiffuse[channel] * sunFacing + (withLamp ? lampDiffuse[channel] * lampFacing * lampFactor : 0);
            const float value = std::clamp(emissive[channel] + materialAmbient[channel] * ambient +
                                               materialDiffuse[channel] * lit,
                                           0.0f, 1.0f);
            // The shifts 16, 8 and 0 place red, green and blue below the opaque alpha byte.
            argb |= static_cast<uint32_t>(std::lround(value * 255.0f)) << (16 - 8 * channel);
        }
        return argb;
    };
    // Two points near opposite corners and one in the middle show that the colour is even across
    // the square. One step per channel is allowed for rounding.
    for (const auto& [x, y] : {std::pair{5u, 5u}, std::pair{12u, 12u}, std::pair{18u, 18u}})
        EXPECT_TRUE(ColourNear(PixelAt(pixels, x, y), expected(1.0f, true), 1))
            << std::hex << PixelAt(pixels, x, y) << " " << expected(1.0f, true);
    EXPECT_TRUE(ColourNear(PixelAt(pixels, 48, 12), expected(std::sqrt(0.5f), false), 1))
        << std::hex << PixelAt(pixels, 48, 12) << " " << expected(std::sqrt(0.5f), false);
    EXPECT_EQ(PixelAt(pixels, 8, 34), 0xFFFFFFFFu);
    // This point lies outside all three squares and keeps the clear colour.
    EXPECT_EQ(PixelAt(pixels, 30, 40), 0xFF000000u);
}

TEST_F(LightingTest, TheSpecularStateAddsTheSpecularColourAfterTheStages)
{
    // The two colours follow the position in the order of the vertex format set below, diffuse
    // before specular.
    struct SColoured
    {
        float x, y, z;
        uint32_t diffuse, specular;
    };
    m_device->SetTransform(D3DTS_PROJECTION, ScreenProjection(WIDTH, HEIGHT));
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_device->SetRenderState(D3DRS_LIGHTING, 0);
    m_device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR);
    m_device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    const auto square = [](float left, float z) {
        // The edges again sit half a pixel before the whole coordinates, so each square covers 16
        // by 16 pixels.
        const float l = left - 0.5f, r = left + 15.5f, t = -0.5f, b = 15.5f;
        const uint32_t d = 0xFF402010, s = 0xFF102030;
        return std::vector<SColoured>{{l, t, z, d, s}, {r, t, z, d, s}, {l, b, z, d, s},
                                      {r, t, z, d, s}, {r, b, z, d, s}, {l, b, z, d, s}};
    };
    const auto draw = [this](const std::vector<SColoured>& vertices) {
        m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, vertices.data(), sizeof(SColoured));
    };
    // This square is drawn with the specular state untouched, so its specular colour must not
    // show.
    draw(square(0, 0.5f));
    m_device->SetRenderState(D3DRS_SPECULARENABLE, 1);
    draw(square(32, 0.5f));
    const std::vector<uint32_t> pixels = ReadBackBuffer();
    EXPECT_EQ(PixelAt(pixels, 8, 8), 0xFF402010u);
    // Each channel is a plain sum of the two colours: 0x40 + 0x10, 0x20 + 0x20 and 0x10 + 0x30
    // give 0x50, 0x40 and 0x40.
    EXPECT_EQ(PixelAt(pixels, 40, 8), 0xFF504040u);
}

} // namespace
