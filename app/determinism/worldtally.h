// What the days of a world run by its computer players show, counted day by
// day: wars, battles, sieges, provinces changing owner, trade routes,
// missions, countries gone and the treasuries. The determinism check's
// playable world and bench_world_year's worlds count them alike.
#pragma once

#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/economy/mission.h"
#include "game/economy/trademanager.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/military/war.h"
#include "game/state/gamestate.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct SPlayableWorldFigures
{
    int32_t computerPlayers = 0;
    int32_t countries = 0;
    int32_t warsDeclared = 0;
    int32_t warsEnded = 0;
    int32_t warsAtEnd = 0;
    int32_t battles = 0;
    int32_t sieges = 0;
    int32_t ownerChanges = 0;
    int32_t tradeRoutesMost = 0;
    int32_t tradeRoutesAtEnd = 0;
    int32_t missionsCompleted = 0;
    int32_t countriesGone = 0;
    int32_t countriesInDebt = 0;
    int64_t treasuryAtStart = 0;
    int64_t treasuryAtEnd = 0;
    int32_t commandsDone = 0;
    int32_t commandsRefused = 0;
};

// One line per kind of figure.
inline std::string FormatPlayableWorldFigures(const SPlayableWorldFigures& figures)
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

// Made when the game has started; CountDay after each day (with the
// commands it posted carried out), Finish at the end. The commands and the
// computer players are the caller's to count.
class CWorldTally
{
public:
    CWorldTally()
    {
        const CCountryDatabase& countries = GetCountryDatabase();
        m_existed.resize(static_cast<size_t>(countries.GetCount()));
        for (int32_t index = 1; index < countries.GetCount(); ++index)
            m_existed[static_cast<size_t>(index)] = countries.GetCountry(index)->Exists();
        m_figures.countries = static_cast<int32_t>(std::count(m_existed.begin(), m_existed.end(), true));
        m_warsAtStart = GetActiveWars().GetCount() + GetPreviousWars().GetCount();
        m_endedAtStart = GetPreviousWars().GetCount();
        m_battlesAtStart = CountBattles();
        m_figures.treasuryAtStart = TotalTreasury();
        const CMap& map = *GetMap();
        m_owners.resize(static_cast<size_t>(map.GetProvinceCount()));
        m_sieged.resize(m_owners.size());
        for (int32_t id = 1; id < map.GetProvinceCount(); ++id)
            m_owners[static_cast<size_t>(id)] = map.GetProvince(id)->GetOwner();
        m_missions.resize(m_existed.size());
    }

    void CountDay()
    {
        const CMap& map = *GetMap();
        for (int32_t id = 1; id < map.GetProvinceCount(); ++id) {
            const CProvince& province = *map.GetProvince(id);
            const auto at = static_cast<size_t>(id);
            if (province.GetOwner() != m_owners[at]) {
                ++m_figures.ownerChanges;
                m_owners[at] = province.GetOwner();
            }
            const bool siege = province.GetSiege() != nullptr;
            if (siege && !m_sieged[at])
                ++m_figures.sieges;
            m_sieged[at] = siege;
        }
        const CCountryDatabase& countries = GetCountryDatabase();
        for (int32_t index = 1; index < countries.GetCount() && static_cast<size_t>(index) < m_missions.size();
             ++index) {
            const CCountry& country = *countries.GetCountry(index);
            const CMission& mission = country.GetActiveMission();
            SMissionState& before = m_missions[static_cast<size_t>(index)];
            // A mission ended today, completed or aborted, is the country's
            // last mission from today; an abort also names it the failed
            // type. (Aborted again after an earlier abort of the same type,
            // it is counted as completed: the two leave the same marks.)
            const bool ended = before.active && (!mission.IsActive() || mission.GetStartDate() != before.start) &&
                               country.GetLastMission() == before.type && country.GetLastMissionCancel() == GetToday();
            const bool failed = country.GetFailedMission() == before.type && before.failed != before.type;
            if (ended && !failed)
                ++m_figures.missionsCompleted;
            before.failed = country.GetFailedMission();
            before.active = mission.IsActive();
            if (before.active) {
                before.start = mission.GetStartDate();
                before.type = mission.GetTypeName();
            }
        }
        m_figures.tradeRoutesMost =
            std::max(m_figures.tradeRoutesMost, static_cast<int32_t>(GetTradeManager().GetRoutes().size()));
    }

    // The figures of the days counted.
    SPlayableWorldFigures Finish()
    {
        m_figures.warsDeclared = GetActiveWars().GetCount() + GetPreviousWars().GetCount() - m_warsAtStart;
        m_figures.warsEnded = GetPreviousWars().GetCount() - m_endedAtStart;
        m_figures.warsAtEnd = GetActiveWars().GetCount();
        m_figures.battles = CountBattles() - m_battlesAtStart;
        m_figures.tradeRoutesAtEnd = static_cast<int32_t>(GetTradeManager().GetRoutes().size());
        m_figures.treasuryAtEnd = TotalTreasury();
        m_figures.countriesGone = 0;
        m_figures.countriesInDebt = 0;
        const CCountryDatabase& countries = GetCountryDatabase();
        for (int32_t index = 1; index < countries.GetCount(); ++index) {
            const CCountry& country = *countries.GetCountry(index);
            if (static_cast<size_t>(index) < m_existed.size() && m_existed[static_cast<size_t>(index)] &&
                !country.Exists())
                ++m_figures.countriesGone;
            if (country.Exists() && country.GetTreasury().GetThousandths() < 0)
                ++m_figures.countriesInDebt;
        }
        return m_figures;
    }

    // Each province's owner as the last day counted left it.
    const std::vector<CCountryTag>& GetOwners() const { return m_owners; }

private:
    // A country's mission as the day left it.
    struct SMissionState
    {
        bool active = false;
        CDate start;
        std::string type;
        // The country's last failed type on the day before.
        std::string failed;
    };

    static int32_t CountBattles()
    {
        int32_t battles = 0;
        for (const auto& war : GetActiveWars().GetWars())
            battles += static_cast<int32_t>(war->GetBattles().size());
        for (const auto& war : GetPreviousWars().GetWars())
            battles += static_cast<int32_t>(war->GetBattles().size());
        return battles;
    }
    static int64_t TotalTreasury()
    {
        int64_t total = 0;
        const CCountryDatabase& countries = GetCountryDatabase();
        for (int32_t index = 1; index < countries.GetCount(); ++index)
            if (const CCountry& country = *countries.GetCountry(index); country.Exists())
                total += country.GetTreasury().GetThousandths();
        return total;
    }

    SPlayableWorldFigures m_figures;
    std::vector<bool> m_existed;
    std::vector<CCountryTag> m_owners;
    std::vector<bool> m_sieged;
    std::vector<SMissionState> m_missions;
    int32_t m_warsAtStart = 0;
    int32_t m_endedAtStart = 0;
    int32_t m_battlesAtStart = 0;
};
