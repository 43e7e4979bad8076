// The on-action database: a singleton made on first use and deleted at exit.
// Its lists and their triggering come with the events subsystem.
#pragma once

#include "engine/script/globals.h"

class COnActionDatabase
{
};

inline constinit CSingletonOwner<COnActionDatabase> g_onActionDatabase;

inline COnActionDatabase& GetOnActionDatabase()
{
    return g_onActionDatabase.Get();
}
