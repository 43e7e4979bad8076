#include "engine/graphics/emfxsystem.h"

#include "engine/graphics/actorupdatecallback.h"

CEmfxSystem::CEmfxSystem()
{
    StartAnimationKit();
    GetActorManager()->SetCallback(std::make_unique<CActorUpdateCallback>());
}

CEmfxSystem::~CEmfxSystem()
{
    StopAnimationKit();
}
