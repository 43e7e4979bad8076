// The animation kit: the scheduler's order, instances made and destroyed
// while it runs, the instance's transform and the kit's start and stop.

#include "engine/graphics/animationkit/actormanager.h"

#include "engine/platform/tests/logcapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>

namespace {

using platformtest::CLogCapture;

// Writes what the kit asks into a journal, names from the user data; an
// instance is visible when the map says so.
class CJournalCallback final : public ActorUpdateCallBack
{
public:
    // Both references are kept for the callback's whole life, and the destructor still writes to
    // the counter, so the journal and the counter must outlive it.
    CJournalCallback(std::vector<std::string>& journal, int32_t& deleted) : m_journal(journal), m_deleted(deleted) {}
    ~CJournalCallback() override { ++m_deleted; }

    void OnUpdateVisibilityFlags(CActorInstance& instance, float time) override
    {
        m_journal.push_back("visibility " + Name(instance) + " " + std::to_string(time));
        // An instance missing from the map is entered as false by the lookup and so counts as
        // invisible.
        instance.SetVisible(visible[&instance]);
    }
    void OnUpdate(CActorInstance& instance, float timeDelta) override
    {
        m_journal.push_back("update " + Name(instance));
        // The manager leaves it to the callback to move an instance on. Without this call GetTime
        // would stay at 0. The hook runs afterwards, when the journal already has its entry.
        instance.UpdateTransformations(timeDelta, true);
        if (onUpdate)
            onUpdate(instance);
    }
    void OnRender(CActorInstance& instance) override { m_journal.push_back("render " + Name(instance)); }

    std::map<const CActorInstance*, bool> visible;
    std::function<void(CActorInstance&)> onUpdate;

private:
    // The user data must point to a terminated string, never null; Make sets it before the first
    // update.
    static std::string Name(const CActorInstance& instance) { return static_cast<const char*>(instance.GetUserData()); }

    std::vector<std::string>& m_journal;
    int32_t& m_deleted;
};

class ActorManagerTest : public ::testing::Test
{
protected:
    // The reference stays valid after the returned pointer is gone because the manager holds the
    // instance, until it is destroyed there.
    CActorInstance& Make(const char* name, bool visible)
    {
        CActorInstance& instance = *m_manager.CreateInstance();
        instance.SetUserData(const_cast<char*>(name));
        m_callback->visible[&instance] = visible;
        return instance;
    }

    // The order of these members matters. They are destroyed in reverse, so the manager deletes
    // its callback while the journal and the counter still exist.
    std::vector<std::string> m_journal;
    int32_t m_deleted = 0;
    CActorManager m_manager;
    // The manager owns the callback, and this pointer only lets the tests reach it. It dangles
    // once another callback is set.
    CJournalCallback* m_callback = [this] {
        auto callback = std::make_unique<CJournalCallback>(m_journal, m_deleted);
        CJournalCallback* kept = callback.get();
        m_manager.SetCallback(std::move(callback));
        return kept;
    }();
};

TEST_F(ActorManagerTest, VisibilityComesFirstThenVisibleRootsWithTheirAttachments)
{
    CActorInstance& rider = Make("rider", true);
    Make("hidden", false);
    CActorInstance& banner = Make("banner", true);
    CActorInstance& unseen = Make("unseen", false);
    CActorInstance& ghost = Make("ghost", true);
    // Attached instances are no longer roots, so banner is updated right after rider, ahead of
    // ghost, and only once.
    rider.Attach(banner);
    rider.Attach(unseen);
    ghost.SetRenderEnabled(false);
    m_manager.Update(0.5f);
    // All five are asked about visibility in the order they were made, before any update. hidden
    // and unseen then drop out, and ghost, with rendering off, is updated without a render entry.
    EXPECT_EQ(m_journal, (std::vector<std::string>{
                             "visibility rider 0.500000", "visibility hidden 0.500000", "visibility banner 0.500000",
                             "visibility unseen 0.500000", "visibility ghost 0.500000", "update rider", "render rider",
                             "update banner", "render banner", "update ghost"}));
    EXPECT_EQ(rider.GetTime(), 0.5f);
    // Its parent was updated, but an invisible attachment gets no time of its own.
    EXPECT_EQ(unseen.GetTime(), 0.0f);
}

TEST_F(ActorManagerTest, InstancesDestroyedOrMadeDuringAnUpdateWaitForItsEnd)
{
    CActorInstance& first = Make("first", true);
    CActorInstance& second = Make("second", true);
    CActorInstance& attached = Make("attached", true);
    second.Attach(attached);
    // The hook acts while the manager is walking its instances, and only for first, before second
    // has had its turn.
    m_callback->onUpdate = [&](CActorInstance& instance) {
        if (&instance != &first)
            return;
        m_manager.DestroyInstance(second);
        // Destroying the same instance again within one update must change nothing.
        m_manager.DestroyInstance(second);
        Make("late", true);
        m_callback->onUpdate = nullptr;
    };
    m_manager.Update(0.1f);
    // The destroyed instance is not updated; the one attached to it is
    // now a root of its own, and the new one waits.
    EXPECT_EQ(m_journal, (std::vector<std::string>{"visibility first 0.100000", "visibility second 0.100000",
                                                    "visibility attached 0.100000", "update first", "render first",
                                                    "update attached", "render attached"}));
    // Three at the start, minus second, plus late.
    EXPECT_EQ(m_manager.GetInstanceCount(), 3u);
    EXPECT_EQ(attached.GetAttachedTo(), nullptr);
    m_journal.clear();
    m_manager.Update(0.1f);
    EXPECT_EQ(m_journal, (std::vector<std::string>{"visibility first 0.100000", "visibility attached 0.100000",
                                                    "visibility late 0.100000", "update first", "render first",
                                                    "update attached", "render attached", "update late",
                                                    "render late"}));
    // Not held: nothing happens.
    CActorInstance stranger;
    m_manager.DestroyInstance(stranger);
    EXPECT_EQ(m_manager.GetInstanceCount(), 3u);
}

TEST_F(ActorManagerTest, AnotherCallbackReplacesAndDeletesTheOneBefore)
{
    Make("solo", true);
    // From here on m_callback points to a deleted object, so solo had to be made before.
    m_manager.SetCallback(nullptr);
    EXPECT_EQ(m_deleted, 1);
    CLogCapture log;
    m_manager.Update(0.0f);
    EXPECT_TRUE(log.Contains(LOG_KERNEL_RELEASE, "OnUpdateVisibilityFlags"));
}

TEST(CActorInstance, TheWorldMatrixIsScaleRotationAndPosition)
{
    CActorInstance instance;
    instance.SetPosition(1.0f, 2.0f, 3.0f);
    const float half = std::sqrt(0.5f);
    instance.SetRotation(0.0f, half, 0.0f, half); // a quarter turn about y
    instance.SetScale(2.0f, 3.0f, 4.0f);
    // Without the matrices flag only the time moves on; the world matrix is still the identity.
    instance.UpdateTransformations(0.25f, false);
    EXPECT_EQ(instance.GetWorldMatrix(), (std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    instance.UpdateTransformations(0.25f, true);
    EXPECT_EQ(instance.GetTime(), 0.5f);
    // Each of the first three rows is an axis, turned and scaled: x goes to -z with length 2, y
    // stays with 3, z goes to x with 4. The last row is the position.
    const std::array<float, 16> expected{0, 0, -2, 0, 0, 3, 0, 0, 4, 0, 0, 0, 1, 2, 3, 1};
    for (size_t i = 0; i < 16; ++i)
        EXPECT_NEAR(instance.GetWorldMatrix()[i], expected[i], 1e-6f) << i;
    // Rendering is on from the start, visibility only after SetVisible.
    EXPECT_EQ(instance.GetFlags(), CActorInstance::FLAG_RENDER);
    instance.SetVisible(true);
    EXPECT_EQ(instance.GetFlags(), CActorInstance::FLAG_RENDER | CActorInstance::FLAG_VISIBLE);
}

TEST(AnimationKit, RunsBetweenStartAndStop)
{
    // This holds only if every earlier test in the process has stopped the kit, as the fixtures do
    // in TearDown.
    EXPECT_EQ(GetActorManager(), nullptr);
    StartAnimationKit();
    CActorManager* manager = GetActorManager();
    ASSERT_NE(manager, nullptr);
    manager->CreateInstance();
    // A second start keeps the running manager and its instances. Starts are not counted, so the
    // single stop below ends the kit.
    StartAnimationKit();
    EXPECT_EQ(GetActorManager(), manager);
    StopAnimationKit();
    EXPECT_EQ(GetActorManager(), nullptr);
}

} // namespace
