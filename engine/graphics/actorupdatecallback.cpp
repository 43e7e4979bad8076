/*
 * Connects the animation kit's per-instance callbacks to the actor objects that own the instances,
 * and drives the kit with time steps taken from the system clock. AdvanceAnimationClock passes the
 * step to the actor manager.
 */
#include "engine/graphics/actorupdatecallback.h"

#include "engine/graphics/emfxactor.h"
#include "engine/platform/system.h"

namespace {

CEmfxActor* Owner(const CActorInstance& instance)
{
    // The cast is unchecked: user data must be null or point to a CEmfxActor.
    return static_cast<CEmfxActor*>(instance.GetUserData());
}

} // namespace

void CActorUpdateCallback::OnUpdateVisibilityFlags(CActorInstance& instance, float)
{
    if (const CEmfxActor* actor = Owner(instance))
        instance.SetVisible(actor->IsShown() && actor->IsDrawable());
}

void CActorUpdateCallback::OnUpdate(CActorInstance& instance, float timeDelta)
{
    CEmfxActor* actor = Owner(instance);
    if (actor == nullptr)
        return;
    actor->ApplySharedState();
    instance.UpdateTransformations(timeDelta, instance.IsVisible());
}

void CActorUpdateCallback::OnRender(CActorInstance& instance)
{
    CEmfxActor* actor = Owner(instance);
    if (actor == nullptr)
        return;
    // Bones are refreshed even when no draw was requested.
    actor->UpdateBoneMatrices();
    if (actor->IsDrawRequested()) {
        actor->Render();
        // One request gives one draw; the next needs a new request.
        actor->ClearDrawRequest();
    }
}

float CAnimationClock::Advance(float now)
{
    if (!m_started) {
        m_previous = now;
        m_started = true;
    }
    const float step = now - m_previous;
    m_previous = now;
    return step;
}

void AdvanceAnimationClock()
{
    static CAnimationClock clock;
    // The clock advances even without a manager, so one that appears later does not receive the
    // whole elapsed time as its first step.
    const float step = clock.Advance(static_cast<float>(GetSystem()->GetTime()));
    if (CActorManager* manager = GetActorManager())
        manager->Update(step);
}
