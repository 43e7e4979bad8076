// The playable world (scripts/make_world.py) run by its computer players in
// replay, as the computer players' year of the sample world runs: every
// country is the computer's, the commands they post are carried out after
// the day when they are still valid. What the years show is counted day by
// day: wars, battles, sieges, provinces changing owner, trade routes,
// missions and countries gone.
#include "app/determinism/playableworld.h"

#include "app/determinism/workloadtools.h"

#include "engine/platform/system.h"
#include "engine/session/command.h"
#include "engine/session/commandregistry.h"
#include "game/ai/aiagent.h"
#include "game/character/family.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/economy/mission.h"
#include "game/economy/trademanager.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/military/war.h"
#include "game/state/controlcommands.h"
#include "game/state/gamestate.h"
#include "game/state/headlessgame.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
int32_t CountBattles()
{
    int32_t battles = 0;
    for (const auto& war : GetActiveWars().GetWars())
        battles += static_cast<int32_t>(war->GetBattles().size());
    for (const auto& war : GetPreviousWars().GetWars())
        battles += static_cast<int32_t>(war->GetBattles().size());
    return battles;
}

int64_t TotalTreasury()
{
    int64_t total = 0;
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 1; index < countries.GetCount(); ++index)
        if (const CCountry& country = *countries.GetCountry(index); country.Exists())
            total += country.GetTreasury().GetThousandths();
    return total;
}

// A country's mission as the day left it.
struct SMissionState
{
    bool active = false;
    CDate start;
    std::string type;
};
} // namespace

SPlayableWorldFigures RunPlayableWorld(SWorkloadContext& context, const char* name, int32_t days)
{
    if (context.playableFolder.empty())
        throw std::runtime_error("no playable world given");
    SetSystem(std::make_unique<CWinSystem>());
    SPlayableWorldFigures figures;
    const CSampleWorld world(context.playableFolder, context, name);
    {
        const CMap& map = world.GetMap();
        InstallGameCommandTypes();
        CHeadlessHost host;
        StartHeadlessGame(GetDefines().GetStartDate(), 8401);
        CGameState& game = *GetGameState();
        host.StartComputerPlayers(8410);
        figures.computerPlayers = static_cast<int32_t>(game.GetCountryAIs().size());
        const CCountryDatabase& countries = GetCountryDatabase();
        std::vector<bool> existed(static_cast<size_t>(countries.GetCount()));
        for (int32_t index = 1; index < countries.GetCount(); ++index)
            existed[static_cast<size_t>(index)] = countries.GetCountry(index)->Exists();
        figures.countries = static_cast<int32_t>(std::count(existed.begin(), existed.end(), true));
        const int32_t warsAtStart = GetActiveWars().GetCount() + GetPreviousWars().GetCount();
        const int32_t endedAtStart = GetPreviousWars().GetCount();
        const int32_t battlesAtStart = CountBattles();
        figures.treasuryAtStart = TotalTreasury();
        std::vector<CCountryTag> owners(static_cast<size_t>(map.GetProvinceCount()));
        std::vector<bool> sieged(owners.size());
        for (int32_t id = 1; id < map.GetProvinceCount(); ++id)
            owners[static_cast<size_t>(id)] = map.GetProvince(id)->GetOwner();
        std::vector<SMissionState> missions(existed.size());
        for (int32_t day = 1; day <= days; ++day) {
            game.AdvanceDay();
            for (const CHeadlessHost::SPosted& posted : host.TakePosted()) {
                if (posted.command->IsValid()) {
                    posted.command->Execute();
                    ++figures.commandsDone;
                } else {
                    ++figures.commandsRefused;
                }
            }
            for (int32_t id = 1; id < map.GetProvinceCount(); ++id) {
                const CProvince& province = *map.GetProvince(id);
                const auto at = static_cast<size_t>(id);
                if (province.GetOwner() != owners[at]) {
                    ++figures.ownerChanges;
                    owners[at] = province.GetOwner();
                }
                const bool siege = province.GetSiege() != nullptr;
                if (siege && !sieged[at])
                    ++figures.sieges;
                sieged[at] = siege;
            }
            for (int32_t index = 1; index < countries.GetCount(); ++index) {
                const CCountry& country = *countries.GetCountry(index);
                const CMission& mission = country.GetActiveMission();
                SMissionState& before = missions[static_cast<size_t>(index)];
                // A mission gone without a failure today was completed.
                if (before.active && (!mission.IsActive() || mission.GetStartDate() != before.start) &&
                    country.GetLastMission() == before.type && country.GetLastMissionCancel() != GetToday())
                    ++figures.missionsCompleted;
                before.active = mission.IsActive();
                if (before.active) {
                    before.start = mission.GetStartDate();
                    before.type = mission.GetTypeName();
                }
            }
            figures.tradeRoutesMost =
                std::max(figures.tradeRoutesMost, static_cast<int32_t>(GetTradeManager().GetRoutes().size()));
        }
        figures.warsDeclared = GetActiveWars().GetCount() + GetPreviousWars().GetCount() - warsAtStart;
        figures.warsEnded = GetPreviousWars().GetCount() - endedAtStart;
        figures.warsAtEnd = GetActiveWars().GetCount();
        figures.battles = CountBattles() - battlesAtStart;
        figures.tradeRoutesAtEnd = static_cast<int32_t>(GetTradeManager().GetRoutes().size());
        figures.treasuryAtEnd = TotalTreasury();
        for (int32_t index = 1; index < countries.GetCount(); ++index) {
            const CCountry& country = *countries.GetCountry(index);
            if (existed[static_cast<size_t>(index)] && !country.Exists())
                ++figures.countriesGone;
            if (country.Exists() && country.GetTreasury().GetThousandths() < 0)
                ++figures.countriesInDebt;
            context.digest.AddInt(country.GetTag().GetIndex());
            context.digest.AddInt(country.GetTreasury().GetThousandths());
            context.digest.AddInt(country.GetStability().GetThousandths());
            context.digest.AddInt(country.GetUnits().GetCount());
        }
        for (int32_t id = 1; id < map.GetProvinceCount(); ++id)
            context.digest.AddInt(owners[static_cast<size_t>(id)].GetIndex());
        context.digest.AddInt(GetSystem()->GetRandomCount());
        const std::string text = FormatPlayableWorldFigures(figures);
        context.digest.Add(text.data(), text.size());
    }
    ClearCommandRegistry();
    DestroyGameState();
    CAIAgentClearSubscriptions();
    CFamilyDatabase::Destroy();
    DeleteSystem();
    return figures;
}

std::string FormatPlayableWorldFigures(const SPlayableWorldFigures& figures)
{
    char text[1024];
    std::snprintf(text, sizeof(text),
                  "computer players %d, countries %d\n"
                  "wars declared %d, ended %d, at the end %d\n"
                  "battles %d, sieges %d, provinces changing owner %d\n"
                  "trade routes at most %d, at the end %d\n"
                  "missions completed %d, countries gone %d\n"
                  "treasuries %lld at the start, %lld at the end, %d countries in debt\n"
                  "commands done %d, refused %d\n",
                  figures.computerPlayers, figures.countries, figures.warsDeclared, figures.warsEnded,
                  figures.warsAtEnd, figures.battles, figures.sieges, figures.ownerChanges, figures.tradeRoutesMost,
                  figures.tradeRoutesAtEnd, figures.missionsCompleted, figures.countriesGone,
                  static_cast<long long>(figures.treasuryAtStart / 1000),
                  static_cast<long long>(figures.treasuryAtEnd / 1000), figures.countriesInDebt, figures.commandsDone,
                  figures.commandsRefused);
    return text;
}

void PlayableWorldYear(SWorkloadContext& context)
{
    const SPlayableWorldFigures figures = RunPlayableWorld(context, "playable world year", 365);
    if (figures.computerPlayers < 15)
        throw std::runtime_error("playable world year: only " + std::to_string(figures.computerPlayers) +
                                 " computer players");
}
