// Objects the graphics manager runs by time, and destroying objects: owners,
// registrations and lists must never keep a destroyed object.

#include "engine/graphics/objectgroup.h"
#include "engine/graphics/picklistener.h"
#include "engine/graphics/viewport.h"

#include "engine/graphics/tests/samplegraphics.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Records what the manager tells it; deletion is counted.
class CProbe final : public C3DObject
{
public:
    // The probe keeps a reference to the counter, which therefore has to outlive it.
    explicit CProbe(int32_t& live) : m_live(live) { ++m_live; }
    ~CProbe() override { --m_live; }

    void SetValue(float value) override
    {
        // The value is recorded before the callback runs, so the list already holds it whatever
        // the callback does.
        values.push_back(value);
        if (onValue)
            onValue(value);
    }
    void PlayAnimation(int32_t index) override { played.push_back(index); }
    // The result is the same hit for every ray, so picking a shown probe does not depend on where
    // it stands or where the mouse points.
    float HitTest(float, float, const CMatrix4&, const CVector3&, CVector3*, bool) override { return 5.0f; }

    std::vector<float> values;
    std::vector<int32_t> played;
    std::function<void(float)> onValue;

private:
    int32_t& m_live;
};

// It notes the call and neither unlinks nor deletes the object. The stored pointers may dangle
// afterwards and are good for comparing only.
class CRecordingOwner final : public CObjectOwner
{
public:
    void RemoveChild(CGraphicalObject* object) override { removed.push_back(object); }
    std::vector<CGraphicalObject*> removed;
};

class CCountingListener final : public CPickListener
{
public:
    void OnPicked(CGraphicalObject&) override { ++count; }
    int32_t count = 0;
};

class TimedObjectsTest : public SampleGraphicsTest
{
protected:
    void SetUp() override
    {
        SampleGraphicsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A start time other than 0 tells seconds since the object was added from plain clock
        // time.
        m_graphics->clockTime = 10.0f;
    }

    void TearDown() override
    {
        m_group.reset();
        SampleGraphicsTest::TearDown();
        // The check comes after the group and the manager are gone, so a probe that nobody deleted
        // fails whichever test left it behind.
        EXPECT_EQ(m_live, 0);
    }

    // A member of the group, owned by it.
    CProbe* Member()
    {
        auto* probe = new CProbe(m_live);
        m_group->AddMember(probe);
        return probe;
    }

    void Update(float time)
    {
        // The clock is set first because the update works out each object's value from it.
        m_graphics->clockTime = time;
        m_graphics->UpdateTimedObjects();
    }

    // Members are destroyed in reverse order, so the counter, declared before the group, is still
    // there for any probe the group deletes.
    int32_t m_live = 0;
    std::unique_ptr<CObjectGroup> m_group = std::make_unique<CObjectGroup>();
};

TEST_F(TimedObjectsTest, ATimedObjectGetsTheSecondsSinceItWasAdded)
{
    CProbe* probe = Member();
    m_graphics->AddTimedObject(probe, m_group.get());
    // Adding the object starts animation 0 and shows it at once, before any update has run.
    EXPECT_EQ(probe->played, std::vector<int32_t>{0});
    EXPECT_TRUE(probe->IsShown());
    Update(10.0f);
    Update(10.25f);
    m_graphics->clockTime = 11.0f;
    CProbe* later = Member();
    m_graphics->AddTimedObject(later, m_group.get());
    Update(12.5f);
    // The first probe was added at 10, so the updates at 10, 10.25 and 12.5 give it 0, 0.25 and
    // 2.5. The later one starts at 11 and gets 1.5 from the last update alone. Floats hold these
    // times exactly, so plain equality works.
    EXPECT_EQ(probe->values, (std::vector<float>{0.0f, 0.25f, 2.5f}));
    EXPECT_EQ(later->values, std::vector<float>{1.5f});
    EXPECT_EQ(m_graphics->GetTimedObjectCount(), 2);
}

TEST_F(TimedObjectsTest, AnObjectThatFinishesIsDestroyedByTheNextUpdate)
{
    CProbe* probe = Member();
    // At 10.5 the value is 0.5 and the probe goes on; at 11 it is 1.0 and the probe marks itself
    // finished from inside the update.
    probe->onValue = [probe](float value) { probe->SetFinished(value >= 1.0f); };
    m_graphics->AddTimedObject(probe, m_group.get());
    Update(10.5f);
    Update(11.0f); // finishes here ...
    EXPECT_EQ(m_live, 1);
    // The values have to be read before the next update, which deletes the probe and leaves this
    // pointer dangling.
    EXPECT_EQ(probe->values.size(), 2u);
    Update(11.5f); // ... and goes here, without a further value
    EXPECT_EQ(m_live, 0);
    EXPECT_TRUE(m_group->GetMembers().empty());
    EXPECT_EQ(m_graphics->GetTimedObjectCount(), 0);
    Update(12.0f);
}

TEST_F(TimedObjectsTest, TheObjectsOwnOwnerGivesItUpElseTheOneGiven)
{
    CRecordingOwner given;
    CProbe* member = Member();
    m_graphics->DestroyObject(member, &given);
    // The member already has the group as its owner, so the owner passed in is not asked.
    EXPECT_TRUE(given.removed.empty());
    EXPECT_TRUE(m_group->GetMembers().empty());

    auto* loose = new CProbe(m_live);
    // Being linked into the tree does not give the probe an owner, so the one passed in is told.
    // The tree link has to go as well, or the tree would keep a deleted child.
    loose->AttachTo(&m_graphics->GetDefaultTree());
    loose->Show();
    m_graphics->DestroyObject(loose, &given);
    EXPECT_EQ(given.removed, std::vector<CGraphicalObject*>{loose});
    EXPECT_EQ(m_graphics->GetDefaultTree().GetFirstChild(), nullptr);

    // Without any owner the object is only unlinked and deleted.
    m_graphics->DestroyObject(new CProbe(m_live), nullptr);
    EXPECT_EQ(m_live, 0);
}

TEST_F(TimedObjectsTest, ADestroyedObjectLeavesEveryRegistration)
{
    // The second argument packs two numbers: the width in the low 16 bits and the height above
    // them.
    CViewport* viewport = m_graphics->CreateViewport(0, WIDTH | (CGraphicsSettings::MIN_HEIGHT << 16), {0, 0, -10},
                                                     {0, 0, 0}, {0, 1, 0}, false, 0.785f, 1.0f, 1.0f, 100.0f, true);
    viewport->GetCamera().Show();
    CCountingListener listener;
    CProbe* probe = Member();
    probe->Show();
    m_graphics->AddObjectListener(probe, &listener);
    m_graphics->AddObjectListener(probe, &listener);
    m_graphics->AddGuiListener(probe, &listener);
    m_graphics->AddTimedObject(probe, m_group.get());
    m_graphics->PickAtMouse(100, 100);
    // The listener is registered twice for the object and once for the GUI, yet one pick calls it
    // once.
    EXPECT_EQ(listener.count, 1);

    m_graphics->DestroyObject(probe, nullptr);
    EXPECT_EQ(m_live, 0);
    EXPECT_EQ(m_graphics->GetTimedObjectCount(), 0);
    // Neither the picking nor the timed update meets it again.
    m_graphics->PickAtMouse(100, 100);
    Frame();
    m_graphics->PickAtMouse(100, 100);
    Update(11.0f);
    EXPECT_EQ(listener.count, 1);
    // The result is false because destroying the probe has already dropped its registrations. The
    // probe is no more than an old address by now.
    EXPECT_FALSE(m_graphics->RemoveObjectListener(probe, &listener));
}

TEST_F(TimedObjectsTest, ObjectsTheManagerHoldsAreDeletedOnce)
{
    const int32_t created = m_graphics->GetCreatedObjectCount();
    // Counts are compared with their values at the start, so objects that already exist do not
    // matter.
    const int32_t live = CGraphicalObject::GetLiveCount();
    CGraphicalObject* made = m_graphics->CreateObject("GFX_button", nullptr, false, "");
    m_graphics->AddTimedObject(made, nullptr);
    m_graphics->DestroyObject(made, nullptr);
    EXPECT_EQ(m_graphics->GetCreatedObjectCount(), created);
    EXPECT_EQ(CGraphicalObject::GetLiveCount(), live);

    // Released for later, then destroyed: the later deletion does not come.
    CGraphicalObject* released = m_graphics->CreateObject("GFX_button", nullptr, false, "");
    // With true the object is only marked for deletion later; the call further down with false
    // deletes it at once.
    m_graphics->ReleaseObject(released, true);
    m_graphics->DestroyObject(released, nullptr);
    EXPECT_EQ(CGraphicalObject::GetLiveCount(), live);
    m_graphics->PickAtMouse(0, 0);
    // A second deletion would take the count below its starting value.
    EXPECT_EQ(CGraphicalObject::GetLiveCount(), live);

    // Released now while it runs: the timed update forgets it.
    CGraphicalObject* timed = m_graphics->CreateObject("GFX_button", nullptr, false, "");
    m_graphics->AddTimedObject(timed, nullptr);
    m_graphics->ReleaseObject(timed, false);
    EXPECT_EQ(m_graphics->GetTimedObjectCount(), 0);
    Update(11.0f);
}

TEST_F(TimedObjectsTest, DestroyingAndAddingDuringTheUpdate)
{
    CProbe* first = Member();
    CProbe* second = Member();
    CProbe* third = Member();
    // The first destroys the second while the update runs and starts the
    // third, which runs from the next update on.
    first->onValue = [&](float) {
        // The callback runs on every update, but second may be destroyed only once; clearing the
        // pointer makes the later calls do nothing.
        if (second != nullptr) {
            m_graphics->DestroyObject(second, nullptr);
            second = nullptr;
            m_graphics->AddTimedObject(third, m_group.get());
        }
    };
    m_graphics->AddTimedObject(first, m_group.get());
    m_graphics->AddTimedObject(second, m_group.get());
    Update(11.0f);
    // Of three probes the second is gone. It was next in line in the running update, so the loop
    // must cope with entries that vanish and appear under it.
    EXPECT_EQ(m_live, 2);
    EXPECT_TRUE(third->values.empty());
    EXPECT_EQ(m_graphics->GetTimedObjectCount(), 2);
    Update(12.0f);
    // The third was added when the clock stood at 11, so the update at 12 gives it 1.0.
    EXPECT_EQ(third->values, std::vector<float>{1.0f});
    EXPECT_EQ(first->values, (std::vector<float>{1.0f, 2.0f}));
}

TEST_F(TimedObjectsTest, AGroupThatLetsAMemberGoIsNoLongerItsOwner)
{
    CProbe* probe = Member();
    // Removing a member hands it back without deleting it, and ClearMembers does the same for all.
    // That is why the test destroys both probes itself.
    m_group->RemoveMember(probe);
    EXPECT_EQ(probe->GetOwner(), nullptr);
    CProbe* kept = Member();
    m_group->ClearMembers();
    EXPECT_EQ(kept->GetOwner(), nullptr);
    m_group.reset();
    // No owner is asked about a group that is gone.
    m_graphics->DestroyObject(probe, nullptr);
    m_graphics->DestroyObject(kept, nullptr);
}

} // namespace
