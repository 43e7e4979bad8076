/*
 * The kit is started before its actor manager is asked for, and the clock, made only when a system
 * layer exists, is released after the kit has stopped.
 */
#include "engine/graphics/emfxsystem.h"

#include "engine/graphics/actorupdatecallback.h"
#include "engine/platform/clock.h"
#include "engine/platform/system.h"

CEmfxSystem::CEmfxSystem()
{
    StartAnimationKit();
    GetActorManager()->SetCallback(std::make_unique<CActorUpdateCallback>());
    if (CSystem* system = GetSystem()) {
        m_clock = system->CreateClock();
        if (m_clock != nullptr) {
            m_clock->Start();
            m_startTime = static_cast<float>(m_clock->GetTime());
        }
    }
}

CEmfxSystem::~CEmfxSystem()
{
    StopAnimationKit();
    m_clock.reset();
}
