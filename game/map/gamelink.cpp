#include "game/map/gamelink.h"

namespace
{
CGameLink* g_link = nullptr;
} // namespace

void SetGameLink(CGameLink* link)
{
    g_link = link;
}

CGameLink* GetGameLink()
{
    return g_link;
}

CDate GetToday()
{
    return g_link != nullptr ? g_link->GetDate() : CDate();
}

CProvince* FindProvince(int32_t id)
{
    return g_link != nullptr ? g_link->GetProvince(id) : nullptr;
}

bool IsInGame()
{
    return g_link != nullptr && g_link->IsInGame();
}

int32_t GetPlayerTagIndex()
{
    return g_link != nullptr ? g_link->GetPlayerTagIndex() : -1;
}

void RequestInGameUpdate(int32_t flags)
{
    if (IsInGame())
        g_link->RequestUpdate(flags);
}
