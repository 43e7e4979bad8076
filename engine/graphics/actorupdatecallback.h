// The program's side of the animation kit's update: the update callback that
// answers the kit's questions about an instance through the animated actor
// object its user data points to, and the animation clock that feeds the kit
// the real time passed since the clock's previous call.
#pragma once

#include "engine/graphics/animationkit/actormanager.h"

class CActorUpdateCallback final : public ActorUpdateCallBack
{
public:
    // Visible exactly when the object is shown and drawable.
    void OnUpdateVisibilityFlags(CActorInstance& instance, float time) override;
    // The object writes its transform into the instance, which the kit then
    // animates by the step (its matrices only while it is visible).
    void OnUpdate(CActorInstance& instance, float timeDelta) override;
    // The object fills its bones and draws the instance when its draw was
    // requested, lowering the request.
    void OnRender(CActorInstance& instance) override;
    // Instances without an object are passed over.
};

// Real seconds between calls, in single precision.
class CAnimationClock
{
public:
    // The seconds since the previous call, from the current time; 0 on the
    // first call.
    float Advance(float now);

private:
    float m_previous = 0.0f;
    bool m_started = false;
};

// Once per drawn frame: the running kit's actors are updated by the seconds
// since the previous call on the system's clock (0 on the first call).
void AdvanceAnimationClock();
