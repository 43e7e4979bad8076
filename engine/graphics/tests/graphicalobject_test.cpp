// The drawable base: the tree of graphical objects and its transforms, 3D
// objects, screen objects and object types.

#include "engine/graphics/3dobject.h"
#include "engine/graphics/graphicalobject.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/objecttype.h"
#include "engine/graphics/textelement.h"
#include "engine/script/tests/scriptroundtrip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// A type that counts its loads.
class CCountingType final : public CObjectType
{
public:
    // Counts calls instead of loading anything, so a test can tell a repeated load from one that
    // was turned down.
    void Load(CGraphics&) override { ++loads; }
    void Unload(CGraphics&) override { ++unloads; }

    int loads = 0;
    int unloads = 0;
};

// An object that records the transparency its colour gives it.
class CTransparencyProbe final : public CGraphicalObject
{
public:
    // The parameter hides the member of the same name, hence the explicit this.
    void SetTransparent(bool transparent) override { this->transparent = transparent; }
    bool transparent = false;
};

// Keeps the group it was given, so a test can see whether an object passed its own group on.
class CPart final : public CRenderPart
{
public:
    void SetGroup(int32_t group) override { this->group = group; }
    int32_t group = 0;
};

// Supplies a part list that the test fills with pointers to its own parts; the object does not own
// them.
class CModelObject final : public C3DObject
{
public:
    RenderPartList* GetParts() override { return &parts; }
    RenderPartList parts;
};

// A screen object with the size a sprite's texture would give it.
class CSizedElement final : public CTextElement
{
public:
    // The size is fixed at construction and reported through GetSize, which the screen position
    // code reads for the height.
    CSizedElement(uint32_t screen, SObjectSize size) : CTextElement(screen), m_size(size) {}
    SObjectSize GetSize() const override { return m_size; }

private:
    SObjectSize m_size;
};

// The types only hand the manager on.
class CNoDeviceGraphics final : public CGraphics
{
};

// Packs the screen size into one word: the width in the low 16 bits, the height in the high 16.
constexpr uint32_t SCREEN_1024_768 = 1024u | (768u << 16);

// Compares element by element with a small tolerance, since products of rotations and scalings
// rarely match to the last bit. The row and column are printed on failure.
void ExpectMatrixNear(const CMatrix4& actual, const CMatrix4& expected)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(actual.m[row][column], expected.m[row][column], 1e-5f) << row << "," << column;
}

// The tree --------------------------------------------------------------------

TEST(GraphicalObject, AttachAppendsAndDetachRelinksTheSiblings)
{
    // The back link has two meanings: a first child points to its parent, any later child to the
    // sibling before it. Each step below checks that both kinds stay right, because finding the
    // parent depends on them.
    CGraphicalObject root, a, b, c;
    a.AttachTo(&root);
    b.AttachTo(&root);
    c.AttachTo(&root);
    EXPECT_EQ(root.GetFirstChild(), &a);
    EXPECT_EQ(a.GetPrevious(), &root);
    EXPECT_EQ(b.GetPrevious(), &a);
    EXPECT_EQ(c.GetParent(), &root);

    // The first child goes: its sibling becomes the first child, whose back
    // link is now the parent.
    EXPECT_TRUE(a.Detach());
    EXPECT_EQ(root.GetFirstChild(), &b);
    EXPECT_EQ(b.GetPrevious(), &root);
    EXPECT_EQ(a.GetPrevious(), nullptr);
    EXPECT_EQ(a.GetNext(), nullptr);

    // A middle child goes: its neighbours join.
    a.AttachAsFirstChild(&root);
    EXPECT_EQ(root.GetFirstChild(), &a);
    EXPECT_EQ(a.GetNext(), &b);
    EXPECT_EQ(b.GetPrevious(), &a);
    b.Detach();
    EXPECT_EQ(a.GetNext(), &c);
    EXPECT_EQ(c.GetPrevious(), &a);

    // The new node goes between a and c, so three links change: a's next, b's own pair and c's
    // back link.
    b.InsertAfter(&a);
    EXPECT_EQ(a.GetNext(), &b);
    EXPECT_EQ(b.GetNext(), &c);
    EXPECT_EQ(c.GetPrevious(), &b);
}

TEST(GraphicalObject, DetachingALooseObjectChangesNothing)
{
    CGraphicalObject loose;
    // Detach reports success even with no parent or sibling, so callers need not check first
    // whether an object is attached.
    EXPECT_TRUE(loose.Detach());
    EXPECT_EQ(loose.GetPrevious(), nullptr);
    EXPECT_EQ(loose.GetParent(), nullptr);
}

TEST(GraphicalObject, AttachStopsAtALastChildThatLinksToItself)
{
    CGraphicalObject root, first, added;
    first.AttachTo(&root);
    // Makes the sibling list a loop of one. A search for the last child that only stops at null
    // would never return; attaching must also stop at a node that is its own next, and then
    // overwrite that link.
    first.SetNext(&first);
    added.AttachTo(&root);
    EXPECT_EQ(added.GetPrevious(), &first);
    EXPECT_EQ(first.GetNext(), &added);
}

TEST(GraphicalObject, ADestroyedParentLeavesItsChildrenADetachedChain)
{
    CGraphicalObject root, child;
    {
        // The inner scope destroys the parent while it still has both a parent and a child. Its
        // destructor has to unlink it on both sides, or the root and the child would keep pointers
        // to a dead object.
        CGraphicalObject parent;
        parent.AttachTo(&root);
        child.AttachTo(&parent);
    }
    EXPECT_EQ(root.GetFirstChild(), nullptr);
    EXPECT_EQ(child.GetPrevious(), nullptr);
    EXPECT_EQ(child.GetParent(), nullptr);
}

TEST(GraphicalObject, LiveCountReturnsToItsStartValue)
{
    // The count is shared by every graphical object in the process, so the test compares with the
    // value at its start rather than with zero.
    const int32_t before = CGraphicalObject::GetLiveCount();
    {
        auto object = std::make_unique<C3DObject>();
        CTextElement element(SCREEN_1024_768);
        // Derived objects count once each, whether they live on the heap or on the stack.
        EXPECT_EQ(CGraphicalObject::GetLiveCount(), before + 2);
    }
    EXPECT_EQ(CGraphicalObject::GetLiveCount(), before);
}

// Transforms ------------------------------------------------------------------

TEST(GraphicalObject, UpdateTransformOnARootKeepsItsWorldMatrix)
{
    CTextElement root(SCREEN_1024_768);
    // Writes the world matrix of an object with no parent. Updating must not rebuild that matrix
    // from the local one, or the placement could be lost.
    root.SetScreenPosition({10, 20});
    const CMatrix4 world = root.GetWorldTransform();
    root.UpdateTransform();
    EXPECT_EQ(root.GetWorldTransform(), world);
}

TEST(GraphicalObject, UpdateTransformTakesTheTrueParentAndPassesTheWorldDown)
{
    C3DObject root, elder, nephew, child, grandchild;
    root.SetLocalTransform(MatrixTranslation(100, 0, 0));
    // Attached before child, so child's back link leads to elder and not to the root. An update
    // that took the back link for the parent would add elder's offset of 50 in y.
    elder.AttachTo(&root);
    nephew.AttachTo(&elder);
    elder.SetLocalTransform(MatrixTranslation(0, 50, 0));
    child.AttachTo(&root);
    child.SetLocalTransform(MatrixTranslation(1, 2, 3));
    grandchild.AttachTo(&child);
    grandchild.SetLocalTransform(MatrixScaling(2, 2, 2));

    // The root's world is its own business: PropagateWorldTransform gives it.
    PropagateWorldTransform(&root, CMatrix4{});
    ExpectMatrixNear(root.GetWorldTransform(), MatrixTranslation(100, 0, 0));

    child.SetLocalTransform(MatrixTranslation(4, 5, 6));
    // Updates child and everything below it without a walk from the root; the root's world must
    // already be right, as the call above made it.
    child.UpdateTransform();
    // The previous sibling has children of its own; the world still comes
    // from the root, not from that sibling.
    ExpectMatrixNear(child.GetWorldTransform(), MatrixTranslation(104, 5, 6));
    // Matrices act on row vectors, so the local matrix stands on the left. The grandchild is
    // scaled first and moved afterwards, which leaves the offset of (104, 5, 6) unscaled.
    ExpectMatrixNear(grandchild.GetWorldTransform(), MatrixScaling(2, 2, 2) * MatrixTranslation(104, 5, 6));
    // The nephew has no offset of its own and takes 100 from the root and 50 from elder. Updating
    // child must leave this other branch as it was.
    ExpectMatrixNear(nephew.GetWorldTransform(), MatrixTranslation(100, 50, 0));
}

// A walk under a parent that kept its place recomputes only what changed;
// after every kind of change the matrices are those of a full walk: a model
// moved, turned or scaled, one whose world a pass set, one placed on the
// ground (local and world set together, as CMapObjects::PlaceOnTerrain
// does) with a child, one moved over from another parent, a sibling's
// removal, and the parent itself moved.
TEST(GraphicalObject, AWalkUnderAParentThatKeptItsPlaceGivesTheMatricesOfAFullWalk)
{
    C3DObject parent, other, first, second, child, stranger;
    parent.SetLocalTransform(MatrixTranslation(100, 0, 0));
    other.SetLocalTransform(MatrixTranslation(-50, 7, 0));
    first.AttachTo(&parent);
    second.AttachTo(&parent);
    child.AttachTo(&second);
    stranger.AttachTo(&other);
    first.SetPosition3D({1, 2, 3});
    second.SetPosition3D({4, 5, 6});
    child.SetScale(2.0f);
    stranger.SetPosition3D({9, 9, 9});
    PropagateWorldTransform(&other, CMatrix4{});
    // PlaceUnder returns whether the object's world had to change. The first call has to say true,
    // because no earlier placement exists to compare with.
    ASSERT_TRUE(parent.PlaceUnder(CMatrix4{})) << "never placed";
    PropagateWorldTransform(parent.GetFirstChild(), parent.GetWorldTransform());

    // Does the shortened walk, then recomputes each expected world as local times parent for the
    // children and grandchildren. Deeper levels are not checked, and this tree has none.
    const auto expectFullWalk = [&](const char* what) {
        // Ask this before the walk and hand the answer on: when the parent moved, its children
        // need new worlds although their own local matrices did not change.
        const bool moved = parent.PlaceUnder(CMatrix4{});
        PropagateWorldTransform(parent.GetFirstChild(), parent.GetWorldTransform(), moved);
        for (const CGraphicalObject* object = parent.GetFirstChild(); object != nullptr; object = object->GetNext()) {
            const CMatrix4 world = object->GetLocalTransform() * parent.GetWorldTransform();
            // Compares exactly, without a tolerance: a shortened walk has to give the very same
            // matrices as a full one, not merely close ones.
            EXPECT_EQ(object->GetWorldTransform(), world) << what;
            for (const CGraphicalObject* below = object->GetFirstChild(); below != nullptr; below = below->GetNext())
                EXPECT_EQ(below->GetWorldTransform(), below->GetLocalTransform() * world) << what;
        }
    };
    expectFullWalk("nothing changed");
    EXPECT_FALSE(parent.PlaceUnder(CMatrix4{})) << "kept its place";
    first.Translate({0, 1, 0});
    expectFullWalk("moved");
    // Only second changes here, but child's world depends on it, so the walk must carry the change
    // down to a child whose own local matrix is untouched.
    second.Rotate(0, 0.5f, 0);
    expectFullWalk("turned, with its child");
    // The reverse case: second is unchanged, yet the walk must still go below it to find the
    // changed child.
    child.SetScale(3.0f);
    expectFullWalk("the child scaled");
    // Only the world changes, while the local matrix stays at (1, 3, 3). The walk must notice this
    // and put first back at (101, 3, 3).
    first.SetWorldTransform(MatrixTranslation(7, 7, 7));
    expectFullWalk("a pass placed it elsewhere");
    CMatrix4 onGround = second.GetLocalTransform();
    onGround.m[3][1] = 20.0f;
    second.SetLocalTransform(onGround);
    // The world set here is already the right one, so comparing second's matrices alone would show
    // nothing to do. Its child still has the world from the old height and must be recomputed.
    second.SetWorldTransform(second.GetLocalTransform() * parent.GetWorldTransform());
    expectFullWalk("placed on the ground, with its child");
    // The object arrives with a world computed under its former parent, at (-41, 16, 9). Its local
    // matrix is unchanged, but under the new parent it has to end at (109, 9, 9).
    stranger.Detach();
    stranger.AttachTo(&parent);
    expectFullWalk("moved over from another parent");
    first.Detach();
    expectFullWalk("a sibling taken away");
    // None of the children changes here; only the moved flag from PlaceUnder tells the walk to
    // recompute them.
    parent.SetLocalTransform(MatrixTranslation(0, 0, 30));
    expectFullWalk("the parent moved");
}

// Colour, names and neutral answers -------------------------------------------

TEST(GraphicalObject, ColourBelowFullAlphaMakesTheObjectTransparent)
{
    CTransparencyProbe probe;
    // An alpha just below 1 already counts as transparent; there is no rounding to full.
    probe.SetColor(CColor(1, 1, 1, 0.999f), false);
    EXPECT_TRUE(probe.transparent);
    EXPECT_FALSE(probe.GetColorFlag());
    // Red is below 1 but alpha is full, so the object turns opaque again: only alpha decides. The
    // second argument is simply kept and returned by GetColorFlag.
    probe.SetColor(CColor(0.5f, 1, 1, 1.0f), true);
    EXPECT_FALSE(probe.transparent);
    EXPECT_EQ(probe.GetColor(), CColor(0.5f, 1, 1, 1.0f));
}

// The lookup order is the object's own name, then the name of its type, then an empty string when
// it has neither.
TEST(GraphicalObject, NameFallsBackToTheTypeName)
{
    CGraphicalObject object;
    EXPECT_EQ(object.GetName(), "");
    CCountingType type;
    type.SetName("button_type");
    object.SetType(&type);
    EXPECT_EQ(object.GetName(), "button_type");
    object.SetName("own");
    EXPECT_EQ(object.GetName(), "own");
}

TEST(GraphicalObject, ThePlainBaseIsNeverPickedAndStartsHiddenButVisible)
{
    CGraphicalObject object;
    // The base answers -1, unlike a text element, which answers 0 for a point outside it.
    EXPECT_EQ(object.HitTest(0, 0, CMatrix4{}, CVector3{}, nullptr, false), -1.0f);
    EXPECT_FALSE(object.IsDrawable());
    // Drawing needs both flags: Show sets one, SetVisible the other. A new object is visible but
    // not yet shown, and clearing either makes it not drawable.
    object.Show();
    EXPECT_TRUE(object.IsDrawable());
    object.SetVisible(false);
    EXPECT_FALSE(object.IsDrawable());
    EXPECT_EQ(object.GetTag(), -1);
    object.SetTag(-5);
    // Negative tags are stored as given, although -1 is also the value of a tag that was never
    // set.
    EXPECT_EQ(object.GetTag(), -5);
    EXPECT_EQ(object.GetMask(), 0xFFFFFFFFu);
    EXPECT_EQ(object.GetIndex(), -1);
    EXPECT_FALSE(object.SetText("ignored"));
    EXPECT_EQ(object.GetText(), "");
}

// 3D objects ------------------------------------------------------------------

TEST(C3DObject, TwoScalingsMultiplyWhileTheScaleIsTheLastOne)
{
    C3DObject object;
    object.SetScale(2.0f);
    // Each call multiplies the local matrix, giving 2 * 3 = 6, while GetScale returns just the
    // last factor. The getter therefore cannot be used to work out the size in the matrix.
    object.SetScale(3.0f);
    EXPECT_EQ(object.GetScale(), 3.0f);
    ExpectMatrixNear(object.GetLocalTransform(), MatrixScaling(6, 6, 6));
}

// Both setters replace the rotation and leave the position in row 3 alone. They differ in the
// scale: after SetRotationX the factor 2 is gone from the matrix, after SetRotationY it is still
// there. With RotationX, the scale must be set after the rotation to have an effect.
TEST(C3DObject, RotationXDropsTheScaleAndRotationYKeepsIt)
{
    C3DObject x;
    x.SetScale(2.0f);
    x.SetPosition3D({1, 2, 3});
    x.SetRotationX(0.5f);
    CMatrix4 expected = MatrixRotationX(0.5f);
    expected.m[3][0] = 1;
    expected.m[3][1] = 2;
    expected.m[3][2] = 3;
    ExpectMatrixNear(x.GetLocalTransform(), expected);

    C3DObject y;
    y.SetScale(2.0f);
    y.SetPosition3D({1, 2, 3});
    y.SetRotationY(0.5f);
    expected = MatrixRotationY(0.5f) * MatrixScaling(2, 2, 2);
    expected.m[3][0] = 1;
    expected.m[3][1] = 2;
    expected.m[3][2] = 3;
    ExpectMatrixNear(y.GetLocalTransform(), expected);
}

TEST(C3DObject, TranslateMovesAlongTheParentsAxesAndRotateKeepsThePosition)
{
    C3DObject object;
    // After a quarter turn about z, the object's own x axis points along the parent's y. A move
    // along its own axes would end at (0, 1); the expected (1, 0) shows that the parent's axes are
    // used.
    object.SetRotationZ(static_cast<float>(M_PI / 2));
    object.Translate({1, 0, 0});
    EXPECT_NEAR(object.GetLocalTransform().m[3][0], 1.0f, 1e-6f);
    EXPECT_NEAR(object.GetLocalTransform().m[3][1], 0.0f, 1e-6f);

    object.Rotate(0.3f, 0.2f, 0.1f);
    EXPECT_NEAR(object.GetLocalTransform().m[3][0], 1.0f, 1e-6f);

    C3DObject oriented;
    oriented.SetOrientation(0.3f, 0.2f, 0.1f, {7, 8, 9});
    // Gives the order of the turns, x then y then z, with the translation last so that the
    // position is not rotated.
    ExpectMatrixNear(oriented.GetLocalTransform(), MatrixRotationX(0.3f) * MatrixRotationY(0.2f) *
                                                       MatrixRotationZ(0.1f) * MatrixTranslation(7, 8, 9));
    // The matrix is applied after the local one, so it scales the position as well: y goes from 8
    // to 16. Applied before it, the scaling would leave the position at 8.
    oriented.Transform(MatrixScaling(1, 2, 1));
    EXPECT_NEAR(oriented.GetLocalTransform().m[3][1], 16.0f, 1e-5f);
}

TEST(C3DObject, TheGroupReachesEveryPartOfTheModel)
{
    CModelObject object;
    CPart a, b;
    // The parts belong to the test and the list holds their addresses, so SetGroup reaches them
    // through GetParts.
    object.parts = {&a, &b};
    object.SetGroup(7);
    EXPECT_EQ(object.GetGroup(), 7);
    EXPECT_EQ(a.group, 7);
    EXPECT_EQ(b.group, 7);
}

// Screen objects --------------------------------------------------------------

TEST(CTextElement, ScreenPositionRoundTripsThroughTheCentredCoordinates)
{
    CSizedElement sized(SCREEN_1024_768, {40, 30});
    // Screen y runs down from the top edge, world y runs up from the centre. Pixel (100, 200) with
    // height 30 becomes (-412, 154), and reading it back gives 384 - 30 - 154 = 200.
    sized.SetScreenPosition({100, 200});
    // x - W/2, H/2 - h - y, -1
    EXPECT_EQ(sized.GetWorldTransform().m[3][0], 100.0f - 512.0f);
    EXPECT_EQ(sized.GetWorldTransform().m[3][1], 384.0f - 30.0f - 200.0f);
    EXPECT_EQ(sized.GetWorldTransform().m[3][2], -1.0f);
    EXPECT_EQ(sized.GetScreenPosition(), (CVector2{100.0f, 200.0f}));

    sized.SetPosition({-3, 7});
    EXPECT_EQ(sized.GetPosition(), (CPoint{-3, 7}));
    // Move takes a screen offset with y running down, while the stored position has y running up.
    // So x is added, -3 + 10 = 7, and y is subtracted, 7 - (-10) = 17.
    sized.Move({10, -10});
    EXPECT_EQ(sized.GetPosition(), (CPoint{7, 17}));
}

// A window's element tells where the next pass draws it, also when the
// window moved since the last pass placed them (a panel opened this frame).
TEST(CTextElement, TheScreenPositionOfANestedElementFollowsItsWindowBeforeThePass)
{
    CTextElement root(SCREEN_1024_768);
    CTextElement window(SCREEN_1024_768);
    CSizedElement text(SCREEN_1024_768, {40, 16});
    window.AttachTo(&root);
    text.AttachTo(&window);
    // A window's node stands at its corner plus half the screen; its
    // elements at their own place in it.
    window.SetPosition({0 + 512, 768 + 384});
    text.SetPosition({16, 14});
    // The last pass placed them with the window at the screen's foot.
    PropagateWorldTransform(&window, root.GetWorldTransform());
    // The window's corner (0, 768) plus the element's place (16, 14). For a nested element the
    // height of 16 does not enter the result.
    EXPECT_EQ(text.GetScreenPosition(), (CVector2{16.0f, 782.0f}));
    // No walk follows this move, so the world matrices still hold the old place. The answer 180 +
    // 14 = 194 must come from the local positions.
    window.SetPosition({0 + 512, 180 + 384});
    EXPECT_EQ(text.GetScreenPosition(), (CVector2{16.0f, 194.0f}));
    // A root keeps the place its world matrix gives.
    root.SetScreenPosition({5, 6});
    EXPECT_EQ(root.GetScreenPosition(), (CVector2{5.0f, 6.0f}));
}

TEST(CTextElement, WithoutASizeTheOwnHeightPlacesTheCorner)
{
    CTextElement element(SCREEN_1024_768);
    // Sets the element's own size, which GetSize does not report here; the two heights are
    // separate.
    element.SetOwnSize(20, 10);
    element.SetScreenPosition({50, 60});
    // Set used GetSize's height (0); Get uses the own height.
    EXPECT_EQ(element.GetScreenPosition(), (CVector2{50.0f, 50.0f}));
    // The packed size has its height, 4, in the high half. The stored world y is 384 - 0 - 60 =
    // 324, so this gives 384 - 4 - 324 = 56, and the own height 10 above gives 50.
    EXPECT_EQ(element.GetScreenPositionForSize(0u | (4u << 16)), (CVector2{50.0f, 56.0f}));
}

TEST(CTextElement, HitTestIncludesTheRightAndBottomEdges)
{
    CTextElement element(SCREEN_1024_768);
    element.SetOwnSize(20, 10);
    // The point is compared with the world translation as it stands:
    // (100 - 512, 384 - 0 - 50) from the pixel position (100, 50).
    element.SetScreenPosition({100, 50});
    const float left = -412.0f;
    // The tested y runs down while the world y runs up, so the top edge is the negative of 334.
    // The box spans -412 to -392 and -334 to -324, with both ends inside.
    const float top = -334.0f;
    struct SCase
    {
        float x, y, expected;
    };
    // Two opposite corners hit; half a pixel past the right, bottom or left edge misses.
    for (const SCase& c : {SCase{left, top, 1.0f}, SCase{left + 20, top + 10, 1.0f}, SCase{left + 20.5f, top, 0.0f},
                           SCase{left, top + 10.5f, 0.0f}, SCase{left - 0.5f, top, 0.0f}})
        EXPECT_EQ(element.HitTest(c.x, c.y, CMatrix4{}, CVector3{}, nullptr, false), c.expected)
            << c.x << ", " << c.y;
}

// Object types ----------------------------------------------------------------

TEST(CObjectType, KeysAndLoadTypes)
{
    struct SCase
    {
        const char* text;
        int32_t loadType;
    };
    // The load type is matched with its case: "ingame" is not "INGAME" and falls back to any, as
    // an unknown word does, without an error.
    for (const SCase& c : {SCase{"FRONTEND", LOAD_TYPE_FRONTEND}, SCase{"INGAME", LOAD_TYPE_INGAME},
                           SCase{"ingame", LOAD_TYPE_ANY}, SCase{"other", LOAD_TYPE_ANY}}) {
        CCountingType type;
        scripttest::ReadText(type, std::string("name = \"tree\"\nloadType = \"") + c.text + "\"\nnorefcount = yes\n");
        EXPECT_EQ(type.GetName(), "tree");
        EXPECT_EQ(type.GetLoadType(), c.loadType) << c.text;
        EXPECT_TRUE(type.HasNoRefCount());
    }
}

TEST(CObjectType, ReferenceCountNeverFallsBelowZero)
{
    CCountingType type;
    type.AddRef();
    type.Release();
    // One release too many leaves the count at 0. Were it to reach -1, the next AddRef would give
    // 0 and a type in use would look unused.
    type.Release();
    EXPECT_EQ(type.GetRefCount(), 0);
    type.AddRef();
    EXPECT_EQ(type.GetRefCount(), 1);
}

TEST(CObjectType, ResourcesLoadOnceAndOnlyForTheirLoadType)
{
    CNoDeviceGraphics graphics;
    CCountingType any;
    // The result tells whether this call did the loading, so false also means already loaded. A
    // type without a load type accepts every request, and may be unloaded under another type than
    // it was loaded with.
    EXPECT_TRUE(any.LoadResources(graphics, LOAD_TYPE_FRONTEND));
    EXPECT_FALSE(any.LoadResources(graphics, LOAD_TYPE_INGAME));
    EXPECT_EQ(any.loads, 1);
    EXPECT_TRUE(any.UnloadResources(graphics, LOAD_TYPE_INGAME));
    EXPECT_FALSE(any.UnloadResources(graphics, LOAD_TYPE_INGAME));
    // Unloading clears the loaded state, so the next request loads again and the count goes to 2.
    EXPECT_TRUE(any.LoadResources(graphics, LOAD_TYPE_INGAME));
    EXPECT_EQ(any.loads, 2);
    EXPECT_EQ(any.unloads, 1);

    CCountingType ingame;
    scripttest::ReadText(ingame, "loadType = \"INGAME\"\n");
    EXPECT_FALSE(ingame.LoadResources(graphics, LOAD_TYPE_FRONTEND));
    EXPECT_EQ(ingame.loads, 0);
    EXPECT_TRUE(ingame.LoadResources(graphics, LOAD_TYPE_INGAME));
    // A request for another load type is refused on unloading too, so leaving the front end does
    // not drop resources that belong to the game.
    EXPECT_FALSE(ingame.UnloadResources(graphics, LOAD_TYPE_FRONTEND));
    EXPECT_TRUE(ingame.IsLoaded());
}

} // namespace
