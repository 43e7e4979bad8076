/*
 * Keeps a pointer to the installed game link and one to the in-game screen, owning neither, and
 * answers the world's questions through them. Functions that ask about the running game test the
 * link first and fall back to a default without one, so their callers need no test of their own.
 * Redraw requests need both pointers: the link tells whether the game is up and the screen takes
 * the request.
 */
#include "game/map/gamelink.h"

#include "game/country/countrytag.h"
#include "game/definitions/gamesettings.h"
#include "game/map/claimrevision.h"

#include <algorithm>

namespace
{
CGameLink* g_link = nullptr;
IGameScreen* g_screen = nullptr;
} // namespace

constinit std::span<CProvince* const> gamelink_detail::g_provinceTable;

void SetGameLink(CGameLink* link)
{
    g_link = link;
}

CGameLink* GetGameLink()
{
    return g_link;
}

void SetGameScreen(IGameScreen* screen)
{
    g_screen = screen;
}

IGameScreen* GetGameScreen()
{
    return g_screen;
}

CDate GetToday()
{
    return g_link != nullptr ? g_link->GetDate() : CDate();
}

CDate DaysFromToday(int32_t days)
{
    // Summed in 64 bits, since from 89478486 days on the product with 24 passes the int32 range.
    // The clamp comes before the cast, so the narrowed value fits.
    const int64_t hours = int64_t{GetToday().GetHours()} + int64_t{days} * 24;
    return CDate::FromHours(static_cast<int32_t>(
        std::clamp<int64_t>(hours, kNullDate.GetHours(), kLatestDate.GetHours())));
}

void SetProvinceTable(std::span<CProvince* const> provinces)
{
    gamelink_detail::g_provinceTable = provinces;
    NoteClaimsChanged();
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
    // Asks the virtual index, so a link that overrides only GetPlayerTagIndex gets a matching
    // answer here.
    return tag.GetIndex() != GetPlayerTagIndex();
}

int32_t CGameLink::GetDifficulty() const
{
    return GetSettings().GetDifficulty();
}

int32_t GetGameDifficulty()
{
    return g_link != nullptr ? g_link->GetDifficulty() : GetSettings().GetDifficulty();
}

bool IsPlayerCountry(const CCountryTag& tag)
{
    return tag.GetIndex() == GetPlayerTagIndex();
}

bool IsAIControlled(const CCountryTag& tag)
{
    return g_link == nullptr || g_link->IsAIControlled(tag);
}

bool IsEveryCountryAIControlled()
{
    return g_link == nullptr || !g_link->MayHaveHumanPlayers();
}

void RequestInGameUpdate(int32_t flags)
{
    if (g_screen != nullptr && IsInGame())
        g_screen->RequestUpdate(flags);
}

void RequestInGameUpdate(int32_t flags, int32_t provinceId)
{
    if (g_screen != nullptr && IsInGame())
        g_screen->RequestProvinceUpdate(flags, provinceId);
}
