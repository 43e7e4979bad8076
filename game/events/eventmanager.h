// The event manager: a singleton made on first use and deleted at exit. Its
// events, candidates and daily pass come with the events subsystem.
#pragma once

#include "engine/script/globals.h"

class CEventManager
{
};

inline constinit CSingletonOwner<CEventManager> g_eventManager;

inline CEventManager& GetEventManager()
{
    return g_eventManager.Get();
}

inline void DestroyEventManager()
{
    g_eventManager.Destroy();
}
