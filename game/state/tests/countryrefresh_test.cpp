// Five years of a new game on the sample world run by its computer players:
// at each day's end only the countries whose refresh is due are refreshed,
// and every country must then hold what a refresh of every country gives.
#include "game/state/tests/worldsupport.h"

#include "engine/session/command.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/building.h"
#include "game/definitions/defines.h"
#include "game/definitions/religion.h"
#include "game/definitions/tradegoods.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/state/gamestate.h"
#include "game/state/headlessgame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// Everything a country's refresh writes, in one comparable row of numbers.
std::vector<int64_t> RefreshedFacts(const CCountry& country)
{
    std::vector<int64_t> facts = {
        country.GetTotalPopulation().GetThousandths(),
        country.GetMonthlyTaxIncome().GetThousandths(),
        country.GetNumOfPorts(),
        country.GetNumOfOverseasProvinces(),
        country.GetNumOfCities(),
        country.GetTotalProvinceValue(),
        country.GetNumOfRevolts(),
        country.GetNumOfBarbarianProvinces(),
        country.GetNumOfOwnHeldCities(),
        country.GetNumOfGovernedRegions(),
        country.GetNumOfCoastalProvinces(),
        country.GetNumOfAlliances(),
        country.GetNumOfRoyalMarriages(),
        country.GetNumOfVassals(),
        country.GetAIStrategy().GetDate().GetHours(),
    };
    // Each list in its order, after its length.
    for (const CList<CCountryTag>* list : {&country.GetNeighbours(), &country.GetAllies(), &country.GetTributaries()}) {
        facts.push_back(-1 - list->GetCount());
        for (const CCountryTag& tag : *list)
            facts.push_back(tag.GetIndex());
    }
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 0; index < countries.GetCount(); ++index) {
        const CCountryTag& other = countries.GetCountry(index)->GetTag();
        facts.push_back(country.IsNeighbour(other) ? 1 : 0);
        facts.push_back(country.GetBorderShare(other).GetThousandths());
        if (index < country.GetRelationCount())
            facts.push_back(country.GetRelation(index).HasCoreClaim() ? 1 : 0);
    }
    for (size_t index = 0; index < GetBuildingDatabase().GetElements().size(); ++index)
        facts.push_back(country.GetBuildingCount(static_cast<int32_t>(index)));
    for (size_t index = 0; index < GetTradeGoodsDatabase().GetElements().size(); ++index)
        facts.push_back(country.GetTradeGoodsCount(static_cast<int32_t>(index)));
    for (int32_t index = 0; index < GetReligionDatabase().GetReligionCount(); ++index)
        facts.push_back(country.GetProvinceCountOfReligion(index));
    return facts;
}

// The province owners, to count the days some changed.
std::vector<int32_t> Owners()
{
    std::vector<int32_t> owners;
    const CMap& map = *GetMap();
    for (int32_t id = 1; id < map.GetProvinceCount(); ++id)
        owners.push_back(map.GetProvince(id)->GetOwner().GetIndex());
    return owners;
}
} // namespace

using CountryRefreshTest = statetest::WorldCommandsTest;

TEST_F(CountryRefreshTest, TheCountriesRefreshedWhenDueHoldWhatARefreshOfEveryCountryGivesEveryDay)
{
    LoadWorld();
    CHeadlessHost host;
    StartHeadlessGame(GetDefines().GetStartDate(), 15101);
    CGameState& game = *GetGameState();
    host.StartComputerPlayers(15122);
    const CCountryDatabase& countries = GetCountryDatabase();

    int32_t untrueDays = 0;
    std::string firstUntrue;
    int32_t ownerChanges = 0;
    std::vector<int32_t> owners = Owners();
    for (int32_t day = 1; day <= 5 * 365; ++day) {
        game.AdvanceDay();
        std::string differences;
        for (int32_t index = 0; index < countries.GetCount(); ++index) {
            CCountry& country = *countries.GetCountry(index);
            // None is due once the day has ended.
            if (country.IsRefreshDue())
                differences += " (due) " + country.GetTag().GetLetters();
            const std::vector<int64_t> before = RefreshedFacts(country);
            country.Refresh();
            if (RefreshedFacts(country) != before)
                differences += " " + country.GetTag().GetLetters();
        }
        if (!differences.empty() && untrueDays++ == 0)
            firstUntrue = GetToday().ToString() + ":" + differences;
        // The commands the day's computer players posted, as the host
        // carries them out after the day.
        for (const CHeadlessHost::SPosted& posted : host.TakePosted())
            if (posted.command->IsValid())
                posted.command->Execute();
        if (std::vector<int32_t> now = Owners(); now != owners) {
            ++ownerChanges;
            owners = std::move(now);
        }
    }
    EXPECT_EQ(untrueDays, 0) << firstUntrue;
    // The years saw provinces change hands.
    EXPECT_GT(ownerChanges, 0);
}
