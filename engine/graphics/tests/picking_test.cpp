// The graphics manager's objects and draw trees, and picking: screen objects
// under the mouse from the last 2D passes, 3D objects by their distance
// along each viewport's pick ray, the listeners' order, and the deletions
// that picking carries out.

#include "engine/graphics/3dobject.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/objectgroup.h"
#include "engine/graphics/picklistener.h"
#include "engine/graphics/viewport.h"

#include "engine/graphics/tests/samplegraphics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks what a pick returns, whom it notifies and which objects are alive afterwards. The
// listeners of a test write their names into one journal in the fixture, so the journal shows the
// order of notification while the returned list shows the order of lookup. Screen objects are
// hit-tested at the mouse position an earlier PickAtMouse left behind, which is why tests that
// read the hit list pick first, then draw a frame. 3D objects need no frame here, as they report a
// fixed distance.
class CJournalListener final : public CPickListener
{
public:
    CJournalListener(std::string name, std::vector<std::string>& journal) : m_name(std::move(name)), m_journal(journal)
    {
    }
    void OnPicked(CGraphicalObject&) override { m_journal.push_back(m_name); }

private:
    std::string m_name;
    // Held by reference, so the journal has to outlive the listener. The fixture's does, since the
    // listeners are locals of the test bodies.
    std::vector<std::string>& m_journal;
};

// A 3D object at a fixed distance from every ray.
class CDistantObject final : public C3DObject
{
public:
    explicit CDistantObject(float distance) : m_distance(distance) {}
    // The ray is ignored and the CVector3 pointer is left unwritten; picking gets nothing but the
    // distance to compare.
    float HitTest(float, float, const CMatrix4&, const CVector3&, CVector3*, bool) override { return m_distance; }

private:
    float m_distance;
};

class PickingTest : public SampleGraphicsTest
{
protected:
    void MakeViewport(uint32_t x, uint32_t y, uint32_t width, uint32_t height)
    {
        // Position and size are each packed into 32 bits, x or width in the low half and y or
        // height in the high half: 100 by 100 becomes 100 + 100 * 65536 = 6553700. Each value must
        // stay below 65536 or it spills into the other half.
        CViewport* viewport = m_graphics->CreateViewport(x | (y << 16), width | (height << 16), {0, 0, -10}, {0, 0, 0},
                                                         {0, 1, 0}, false, 0.785f, 1.0f, 1.0f, 100.0f, true);
        viewport->GetCamera().Show();
    }

    // Empty at the start of each test, because gtest builds a new fixture object for every one.
    std::vector<std::string> m_journal;
};

// The button placed later ends the hit list, so it comes first in the pick result but is notified
// last.
TEST_F(PickingTest, StackedButtonsAreLookedUpFromTheTopAndNotifiedFromTheBottom)
{
    MakeViewport(0, 0, WIDTH, CGraphicsSettings::MIN_HEIGHT);
    CGraphicalObject* below = Place("GFX_button", 100, 100);
    CGraphicalObject* above = Place("GFX_button", 104, 102);
    CJournalListener belowListener("below", m_journal);
    CJournalListener aboveListener("above", m_journal);
    m_graphics->AddGuiListener(below, &belowListener);
    m_graphics->AddGuiListener(above, &aboveListener);

    m_graphics->PickAtMouse(110, 105); // the mouse position of the next passes
    // That pick already tested the objects where the mouse is.
    EXPECT_EQ(m_journal, (std::vector<std::string>{"below", "above"}));
    // Both names are already in the journal; without this the comparison after the next pick would
    // find four entries.
    m_journal.clear();
    Frame();
    EXPECT_EQ(m_graphics->GetHitList(), (std::vector<CGraphicalObject*>{below, above}));
    const auto& picked = m_graphics->PickAtMouse(110, 105);
    ASSERT_EQ(picked.size(), 2u);
    EXPECT_EQ(picked[0].second, above);
    EXPECT_EQ(picked[1].second, below);
    EXPECT_EQ(m_journal, (std::vector<std::string>{"below", "above"}));
}

// The button's registrations end up in the order first (disabled), third, second, so third is the
// one reported.
TEST_F(PickingTest, OnlyTheFirstEnabledRegistrationOfAnObjectIsReported)
{
    MakeViewport(0, 0, WIDTH, CGraphicsSettings::MIN_HEIGHT);
    CGraphicalObject* button = Place("GFX_button", 100, 100);
    CJournalListener first("first", m_journal);
    CJournalListener second("second", m_journal);
    CJournalListener third("third", m_journal);
    first.SetEnabled(false);
    m_graphics->AddGuiListener(button, &first);
    m_graphics->AddGuiListener(button, &third);
    m_graphics->InsertGuiListenerAfter(button, &second, button); // after (second, button): absent, appended
    m_graphics->PickAtMouse(105, 105);
    m_journal.clear();
    Frame();
    m_graphics->PickAtMouse(105, 105);
    EXPECT_EQ(m_journal, (std::vector<std::string>{"third"}));

    EXPECT_TRUE(m_graphics->RemoveGuiListener(button, &third));
    EXPECT_FALSE(m_graphics->RemoveGuiListener(button, &third));
    m_journal.clear();
    // No new frame is needed, as the last one's hit list still holds the button. With third
    // removed and first disabled, second is reported, which also shows that its insertion took
    // effect.
    m_graphics->PickAtMouse(105, 105);
    EXPECT_EQ(m_journal, (std::vector<std::string>{"second"}));
}

TEST_F(PickingTest, WithoutViewportsNothingIsPickedButReleasedObjectsGo)
{
    CGraphicalObject* button = Place("GFX_button", 100, 100);
    CJournalListener listener("button", m_journal);
    m_graphics->AddGuiListener(button, &listener);
    m_graphics->PickAtMouse(105, 105);
    Frame();
    EXPECT_TRUE(m_graphics->PickAtMouse(105, 105).empty());

    // The button was hit in the frame, so the empty result above is due to the lack of a viewport,
    // not to a missed object.
    EXPECT_EQ(m_graphics->GetHitList(), (std::vector<CGraphicalObject*>{button}));
    const int32_t live = CGraphicalObject::GetLiveCount();
    // With true, the object leaves its tree, the hit list and the created count at once, but its
    // memory stays until the next pick.
    m_graphics->ReleaseObject(button, true);
    EXPECT_EQ(CGraphicalObject::GetLiveCount(), live);
    EXPECT_TRUE(m_graphics->GetHitList().empty());
    EXPECT_EQ(m_graphics->GetCreatedObjectCount(), 0);
    // The button may still be read here, but not after the next pick, which deletes it.
    EXPECT_EQ(button->GetParent(), nullptr);
    m_graphics->PickAtMouse(-5, -5);
    EXPECT_EQ(CGraphicalObject::GetLiveCount(), live - 1);
    // A second pick has nothing left to delete, so the count falls only once.
    m_graphics->PickAtMouse(-5, -5);
    EXPECT_EQ(CGraphicalObject::GetLiveCount(), live - 1);
}

// Of the distances 1, 100000, 7 and 3, the first is not beyond one and the second is past the
// limit, so 3 wins over 7. The object at 2 would win if it were shown.
TEST_F(PickingTest, TheNearestObjectBeyondOneAndWithinTheLimitIsPickedPerViewport)
{
    MakeViewport(0, 0, 512, 384);
    MakeViewport(0, 0, 1024, 768);
    MakeViewport(600, 0, 100, 100); // the mouse is outside
    CDistantObject atOne(1.0f), tooFar(100000.0f), near(7.0f), nearer(3.0f), hidden(2.0f);
    CJournalListener listener("object", m_journal);
    for (C3DObject* object : {static_cast<C3DObject*>(&atOne), static_cast<C3DObject*>(&tooFar),
                              static_cast<C3DObject*>(&near), static_cast<C3DObject*>(&nearer)}) {
        object->Show();
        m_graphics->AddObjectListener(object, &listener);
    }
    m_graphics->AddObjectListener(&hidden, &listener); // never shown
    const auto& picked = m_graphics->PickAtMouse(100, 100);
    // Found in the first viewport and reported again after the second.
    ASSERT_EQ(picked.size(), 2u);
    EXPECT_EQ(picked[0].second, &nearer);
    EXPECT_EQ(picked[1].second, &nearer);
    // Without its listener the object at 3 is no longer a candidate, though still shown, and the
    // one at 7 takes its place.
    EXPECT_TRUE(m_graphics->RemoveObjectListener(&nearer, &listener));
    EXPECT_EQ(m_graphics->PickAtMouse(100, 100)[0].second, &near);
}

TEST_F(PickingTest, ObjectsJoinTheirTreesAndMissingTypesMakeNothing)
{
    CGraphicalObject& tree = m_graphics->GetDefaultTree();
    CGraphicalObject& gui = m_graphics->GetGuiTree();
    CGraphicalObject* a = m_graphics->CreateObject("GFX_button", nullptr, false, "");
    CGraphicalObject* b = m_graphics->CreateObject("GFX_button", a, false, "");
    CGraphicalObject* c = m_graphics->CreateObject("GFX_button", a, true, ""); // the node is ignored
    EXPECT_EQ(a->GetParent(), &tree);
    EXPECT_EQ(b->GetParent(), a);
    EXPECT_EQ(c->GetParent(), &gui);
    EXPECT_EQ(m_graphics->CreateObject("GFX_no_such_type", nullptr, false, ""), nullptr);
    EXPECT_EQ(m_graphics->GetCreatedObjectCount(), 3);

    // In front of a first child, and in front of a later sibling.
    CGraphicalObject* d = m_graphics->CreateObject("GFX_button", nullptr, false, "");
    m_graphics->InsertObjectBefore(d, a);
    EXPECT_EQ(tree.GetFirstChild(), d);
    EXPECT_EQ(d->GetNext(), a);
    m_graphics->MoveObjectToGuiTree(d);
    EXPECT_EQ(gui.GetFirstChild(), c);
    EXPECT_EQ(c->GetNext(), d);
    // c already stands directly in front of d, so the order must not change.
    m_graphics->InsertObjectBefore(c, d);
    EXPECT_EQ(gui.GetFirstChild(), c);
    EXPECT_EQ(c->GetNext(), d);
    // d goes from the GUI tree to a place under b, which is itself under a, so a is the default
    // tree's first child again.
    m_graphics->MoveObjectToList(d, b);
    EXPECT_EQ(d->GetParent(), b);
    EXPECT_EQ(tree.GetFirstChild(), a);
}

TEST_F(PickingTest, AHiddenNodeIsNeitherDrawnNorHitButItsChildrenAre)
{
    CGraphicalObject* parent = m_graphics->CreateObject("GFX_button", nullptr, false, "");
    CGraphicalObject* child = m_graphics->CreateObject("GFX_button", parent, false, "");
    child->Show();
    child->SetPosition({10, 10});
    // Sets the mouse position before the frame that tests against it. No listener is registered,
    // as the hit list does not depend on one.
    m_graphics->PickAtMouse(15, 15);
    Frame();
    EXPECT_EQ(m_graphics->GetHitList(), (std::vector<CGraphicalObject*>{child}));
    EXPECT_EQ(m_graphics->GetDrawStatistics().objects2D, 1);
}

} // namespace
