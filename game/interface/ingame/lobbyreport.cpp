/*
 * Picks the winner of the game by total province value: one pass gathers the eligible players, a
 * second finds the greatest value and a third collects everybody who has it.
 */
#include "game/interface/ingame/lobbyreport.h"

#include "game/country/country.h"
#include "game/country/countrytag.h"
#include "game/state/gamestate.h"

#include <algorithm>
#include <utility>

SLobbyGameResult DecideLobbyGameResult(const CGameState& game)
{
    // The players who hold a country that still exists, with its value.
    std::vector<std::pair<std::string, int32_t>> standing;
    for (const CPlayerEntry& player : game.GetPlayers()) {
        const CCountry* country = player.country.IsValid() ? player.country.GetCountry() : nullptr;
        if (player.name.empty() || country == nullptr || !country->Exists())
            continue;
        standing.emplace_back(player.name, country->GetTotalProvinceValue());
    }
    SLobbyGameResult result;
    int32_t best = -1;
    for (const auto& [name, value] : standing)
        best = std::max(best, value);
    std::vector<std::string> leaders;
    for (const auto& [name, value] : standing)
        if (value == best)
            leaders.push_back(name);
    // With values 40, 55 and 55 two leaders remain and both draw; with no eligible player the
    // empty list goes to the drawers and the winner stays empty.
    if (leaders.size() == 1)
        result.winner = leaders.front();
    else
        result.drawers = std::move(leaders);
    return result;
}
