// The history database: a singleton made on first use and deleted at exit.
// Its histories and their application between two dates come with the
// history subsystem.
#pragma once

#include "engine/script/globals.h"

class CHistoryDatabase
{
};

inline constinit CSingletonOwner<CHistoryDatabase> g_historyDatabase;

inline CHistoryDatabase& GetHistoryDatabase()
{
    return g_historyDatabase.Get();
}

inline void DestroyHistoryDatabase()
{
    g_historyDatabase.Destroy();
}
