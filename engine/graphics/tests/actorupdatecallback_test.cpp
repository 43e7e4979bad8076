// The actor update callback between the animation kit and the animated actor
// objects, the actor's transform for the kit, and the animation clock.

#include "engine/graphics/actorupdatecallback.h"
#include "engine/graphics/emfxactor.h"
#include "engine/graphics/emfxsystem.h"
#include "engine/graphics/device/matrix4.h"
#include "engine/platform/system.h"

#include "engine/graphics/tests/graphicsfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// A shown actor of a new instance.
std::unique_ptr<CEmfxActor> Actor()
{
    auto actor = std::make_unique<CEmfxActor>(GetActorManager()->CreateInstance());
    actor->Show();
    return actor;
}

class ActorUpdateCallbackTest : public ::testing::Test
{
protected:
    CEmfxSystem m_animation;
};

// The draw passes need a graphics manager.
class ActorDrawTest : public GraphicsManagerTest
{
protected:
    CEmfxSystem m_animation;
};

TEST_F(ActorDrawTest, OnlyShownDrawableActorsAreUpdatedAndDrawn)
{
    std::unique_ptr<CEmfxActor> shown = Actor();
    std::unique_ptr<CEmfxActor> hidden = Actor();
    std::unique_ptr<CEmfxActor> invisible = Actor();
    hidden->Hide();
    invisible->SetVisible(false);
    for (CEmfxActor* actor : {shown.get(), hidden.get(), invisible.get()})
        actor->Draw(*m_graphics, m_graphics->GetDevice(), CMatrix4{}, 0.0f, 0, nullptr);
    GetActorManager()->Update(0.25f);
    EXPECT_TRUE(shown->GetInstance().IsVisible());
    EXPECT_FALSE(hidden->GetInstance().IsVisible());
    EXPECT_FALSE(invisible->GetInstance().IsVisible());
    EXPECT_EQ(shown->GetInstance().GetTime(), 0.25f);
    EXPECT_EQ(hidden->GetInstance().GetTime(), 0.0f);
    // The drawn actor's request is lowered; the others keep theirs.
    EXPECT_FALSE(shown->IsDrawRequested());
    EXPECT_TRUE(hidden->IsDrawRequested());

    // Hidden after being shown: invisible to the kit from the next update.
    shown->Hide();
    GetActorManager()->Update(0.25f);
    EXPECT_FALSE(shown->GetInstance().IsVisible());
    EXPECT_EQ(shown->GetInstance().GetTime(), 0.25f);
}

TEST_F(ActorUpdateCallbackTest, TheActorsTransformReachesTheInstanceBeforeItIsAnimated)
{
    std::unique_ptr<CEmfxActor> actor = Actor();
    CMatrix4 world = MatrixRotationY(std::numbers::pi_v<float> / 2.0f);
    world.m[3][0] = 5.0f;
    world.m[3][1] = 6.0f;
    world.m[3][2] = 7.0f;
    actor->SetWorldTransform(world);
    actor->SetScaleOverride(2.0f);
    GetActorManager()->Update(0.0f);
    const CActorInstance& instance = actor->GetInstance();
    EXPECT_EQ(instance.GetPosition(), (std::array<float, 3>{5.0f, 6.0f, 7.0f}));
    EXPECT_EQ(instance.GetScale(), (std::array<float, 3>{2.0f, 2.0f, 2.0f}));
    // The kit's matrix is the scaled world matrix again.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(instance.GetWorldMatrix()[row * 4 + column],
                        world.m[row][column] * (row < 3 ? 2.0f : 1.0f), 1e-5f)
                << row << column;

    // Fixed at the origin, without an override: identity and scale 1.
    actor->SetFixedAtOrigin(true);
    actor->SetScaleOverride(-1.0f);
    GetActorManager()->Update(0.0f);
    EXPECT_EQ(instance.GetPosition(), (std::array<float, 3>{}));
    EXPECT_EQ(instance.GetRotation(), (std::array<float, 4>{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(instance.GetScale(), (std::array<float, 3>{1.0f, 1.0f, 1.0f}));
}

TEST_F(ActorUpdateCallbackTest, InstancesOutlivingNoObjectAreLeftAlone)
{
    CActorInstance& orphan = *GetActorManager()->CreateInstance();
    std::unique_ptr<CEmfxActor> actor = Actor();
    EXPECT_EQ(GetActorManager()->GetInstanceCount(), 2u);
    GetActorManager()->Update(0.5f);
    EXPECT_FALSE(orphan.IsVisible());
    EXPECT_EQ(orphan.GetTime(), 0.0f);
    // The object takes its instance with it.
    actor.reset();
    EXPECT_EQ(GetActorManager()->GetInstanceCount(), 1u);
    // An object that outlives the kit keeps its instance until it goes,
    // with no link to an instance of the kit.
    std::unique_ptr<CEmfxActor> late = Actor();
    std::unique_ptr<CEmfxActor> rider = Actor();
    late->GetInstance().Attach(rider->GetInstance());
    StopAnimationKit();
    EXPECT_EQ(rider->GetInstance().GetAttachedTo(), nullptr);
    late.reset();
    rider.reset();
}

TEST(CEmfxSystem, RunsTheKitWithTheProgramsCallback)
{
    {
        CEmfxSystem system;
        ASSERT_NE(GetActorManager(), nullptr);
        EXPECT_NE(dynamic_cast<CActorUpdateCallback*>(&GetActorManager()->GetCallback()), nullptr);
    }
    EXPECT_EQ(GetActorManager(), nullptr);
}

TEST(QuaternionFromMatrix, EachBranchGivesTheRotation)
{
    const CVector4 identity = QuaternionFromMatrix(CMatrix4{});
    EXPECT_EQ(identity, (CVector4{0.0f, 0.0f, 0.0f, 1.0f}));
    // Half a turn about y: m11 = m33 = -1, m22 = 1, the trace is 0.
    CMatrix4 turn;
    turn.m[0][0] = -1.0f;
    turn.m[2][2] = -1.0f;
    const CVector4 half = QuaternionFromMatrix(turn);
    EXPECT_NEAR(std::abs(half.y), 1.0f, 1e-6f);
    EXPECT_NEAR(half.x, 0.0f, 1e-6f);
    EXPECT_NEAR(half.z, 0.0f, 1e-6f);
    EXPECT_NEAR(half.w, 0.0f, 1e-6f);
    // Half turns about x and z take the other two branches.
    CMatrix4 aboutX;
    aboutX.m[1][1] = -1.0f;
    aboutX.m[2][2] = -1.0f;
    EXPECT_NEAR(std::abs(QuaternionFromMatrix(aboutX).x), 1.0f, 1e-6f);
    CMatrix4 aboutZ;
    aboutZ.m[0][0] = -1.0f;
    aboutZ.m[1][1] = -1.0f;
    EXPECT_NEAR(std::abs(QuaternionFromMatrix(aboutZ).z), 1.0f, 1e-6f);

    // Rotations about y whose trace lies just above and just below the
    // threshold give the same quaternion or its negative.
    for (const float angle : {3.1393f, 3.1394f, 3.1400f, 3.1410f}) {
        const CVector4 q = QuaternionFromMatrix(MatrixRotationY(angle));
        const float sign = q.y < 0.0f ? -1.0f : 1.0f;
        EXPECT_NEAR(sign * q.y, std::sin(angle / 2.0f), 1e-3f) << angle;
        EXPECT_NEAR(sign * q.w, std::cos(angle / 2.0f), 1e-3f) << angle;
    }
}

TEST(CAnimationClock, TheFirstStepIsZeroThenTheTimeBetweenCalls)
{
    CAnimationClock clock;
    EXPECT_EQ(clock.Advance(5.0f), 0.0f);
    EXPECT_NEAR(clock.Advance(5.02f), 0.02f, 1e-6f);
    EXPECT_NEAR(clock.Advance(5.5f), 0.48f, 1e-6f);
}

TEST(AdvanceAnimationClock, FeedsTheRunningKit)
{
    // Without a running kit the clock still counts.
    AdvanceAnimationClock();
    StartAnimationKit();
    struct CStepCallback final : ActorUpdateCallBack
    {
        std::vector<float>& steps;
        explicit CStepCallback(std::vector<float>& journal) : steps(journal) {}
        void OnUpdateVisibilityFlags(CActorInstance&, float time) override { steps.push_back(time); }
    };
    std::vector<float> steps;
    GetActorManager()->SetCallback(std::make_unique<CStepCallback>(steps));
    GetActorManager()->CreateInstance();
    AdvanceAnimationClock();
    AdvanceAnimationClock();
    StopAnimationKit();
    ASSERT_EQ(steps.size(), 2u);
    for (const float step : steps)
        EXPECT_GE(step, 0.0f);
}

} // namespace
