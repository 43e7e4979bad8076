/*
 * Answers questions about the running game through one borrowed pointer; while it is null, the
 * date is a default one and update requests are dropped.
 */
#include "game/country/gamelink.h"

namespace
{
CCountryGameLink* g_link = nullptr;
} // namespace

void SetCountryGameLink(CCountryGameLink* link)
{
    g_link = link;
}

CCountryGameLink* GetCountryGameLink()
{
    return g_link;
}

CDate GetToday()
{
    return g_link != nullptr ? g_link->GetDate() : CDate();
}

bool IsInGame()
{
    return g_link != nullptr && g_link->IsInGame();
}

void RequestInGameUpdate(int32_t flags)
{
    if (IsInGame())
        g_link->RequestUpdate(flags);
}
