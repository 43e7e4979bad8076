#include "game/map/gamelink.h"

#include "game/country/countrytag.h"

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

bool CGameLink::IsAIControlled(const CCountryTag& tag) const
{
    return tag.GetIndex() != GetPlayerTagIndex();
}

bool IsPlayerCountry(const CCountryTag& tag)
{
    return tag.GetIndex() == GetPlayerTagIndex();
}

bool IsAIControlled(const CCountryTag& tag)
{
    return g_link == nullptr || g_link->IsAIControlled(tag);
}

void RequestInGameUpdate(int32_t flags)
{
    if (IsInGame())
        g_link->RequestUpdate(flags);
}
