#include "game/map/gamelink.h"

#include "game/country/countrytag.h"

#include <algorithm>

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

CDate DaysFromToday(int32_t days)
{
    const int64_t hours = int64_t{GetToday().GetHours()} + int64_t{days} * 24;
    return CDate::FromHours(static_cast<int32_t>(
        std::clamp<int64_t>(hours, kNullDate.GetHours(), kLatestDate.GetHours())));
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

void RequestInGameUpdate(int32_t flags, int32_t provinceId)
{
    if (IsInGame())
        g_link->RequestProvinceUpdate(flags, provinceId);
}
