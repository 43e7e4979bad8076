// A year and a half of trade on the sample world: routes opened between
// every pair of neighbours that may trade (by command inside a country, as
// an accepted trade-route action opens them between two), a law taken by
// command,
// the days run by the game state (routes set up, paid, and one closed when
// its end changes hands), and each country's choice of a mission.
#include "app/determinism/workloadtools.h"

#include "engine/platform/system.h"
#include "engine/script/scriptwriter.h"
#include "game/character/family.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/ledger.h"
#include "game/definitions/defines.h"
#include "game/definitions/tradegoods.h"
#include "game/economy/decision.h"
#include "game/economy/decisioncommands.h"
#include "game/economy/mission.h"
#include "game/economy/trademanager.h"
#include "game/economy/traderoute.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/combatmanager.h"
#include "game/state/headlessgame.h"
#include "game/state/messagehandler.h"

#include <stdexcept>

namespace
{
void AddRoutes(CDigest& digest)
{
    const CTradeManager& manager = GetTradeManager();
    digest.AddInt(static_cast<int64_t>(manager.GetRoutes().size()));
    for (const auto& route : manager.GetRoutes()) {
        digest.AddInt(route->GetSource()->GetId());
        digest.AddInt(route->GetDestination()->GetId());
        digest.AddInt(route->GetSetUpDate().GetHours());
        digest.AddInt(route->GetPath() != nullptr ? route->GetPath()->GetTotalCost() : -1);
        digest.AddInt(route->IsBlockaded() ? 1 : 0);
    }
}

void AddCountries(CDigest& digest)
{
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        const CCountry& country = *countries.GetCountry(index);
        digest.AddInt(country.GetLedger().GetLastMonthIncome()[INCOME_TRADE].GetThousandths());
        digest.AddInt(country.GetTreasury().GetThousandths());
        digest.AddInt(static_cast<int64_t>(country.GetTradeRoutes().size()));
        digest.AddInt(static_cast<int64_t>(country.GetLaws().size()));
    }
}
} // namespace

void SampleTradeRoutes(SWorkloadContext& context)
{
    const CSampleWorld world(context, "trade routes");
    const CMap& map = world.GetMap();
    SetSystem(std::make_unique<CWinSystem>());
    StartHeadlessGame(GetDefines().GetStartDate(), 4711);
    // Should the step fail, its routes leave the countries while they live.
    struct SRoutesGuard
    {
        ~SRoutesGuard() { DestroyTradeManager(); }
    } routesGuard;
    CGameState& game = *GetGameState();
    CDigest& digest = context.digest;

    // Every land province, in id order, offers a route to each land
    // neighbour of other goods that both ends' owners hold.
    CTradeManager& manager = GetTradeManager();
    for (int32_t id = 1; id < map.GetSeaStart(); ++id) {
        CProvince& from = *map.GetProvince(id);
        const CProvinceTemplate& place = *map.GetProvinceTemplate(id);
        for (int32_t i = 0; i < place.GetAdjacencyCount(); ++i) {
            CProvince* to = map.GetProvince(place.GetNeighbourId(i));
            if (to == nullptr || !to->IsLand() || !from.HasOwner() || !to->HasOwner() || !from.CanTradeWith(*to) ||
                !manager.CanCreateRoute(from, *to))
                continue;
            CCreateTradeRouteCommand command(id, to->GetId(), &from.GetTradeGoods());
            if (command.IsValid())
                command.Execute();
            else if (from.GetTradeGoods().IsValid() && from.GetOwner().GetIndex() != to->GetOwner().GetIndex())
                manager.CreateRoute(from, *to, true);
        }
    }
    if (manager.GetRoutes().empty())
        throw std::runtime_error("no trade route opened on the sample world");
    AddRoutes(digest);

    // The first country that holds land takes the merchants' law.
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        const CCountry& country = *countries.GetCountry(index);
        if (!country.GetTag().IsNormalCountry() || !country.Exists())
            continue;
        CScope scope(index * 7919);
        scope.SetThis(country.GetTag());
        CExecuteDecisionCommand law("lex_mercatoria", scope);
        if (!law.IsValid())
            throw std::runtime_error("the merchants' law cannot be taken");
        law.Execute();
        break;
    }

    // The days; halfway the destination of the first route goes to its
    // source's owner.
    for (int32_t day = 0; day < 540; ++day) {
        game.AdvanceDay();
        if (day == 270 && !manager.GetRoutes().empty()) {
            const CTradeRoute& first = *manager.GetRoutes().front();
            first.GetDestination()->SetOwner(first.GetSource()->GetOwner(), game.GetDate(), true, false);
        }
        if (game.GetDate().GetDay() == 0) {
            AddCountries(digest);
            AddRoutes(digest);
        }
    }

    // Each country's choice of a mission, from a scope of its own seed.
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        CScope scope(index * 104729);
        scope.SetThis(countries.GetCountry(index)->GetTag());
        scope.SetDate(game.GetDate());
        const CMissionType& type = GetMissionDatabase().ChooseMission(scope, std::string());
        digest.Add(type.GetName().data(), type.GetName().size());
        digest.AddInt(scope.GetThis().GetIndex());
        digest.AddInt(scope.GetProvince() != nullptr ? scope.GetProvince()->GetId() : 0);
    }

    // The routes' save block, in both forms.
    for (const bool binary : {false, true}) {
        CByteBuffer block;
        {
            CScriptWriter writer(
                std::make_unique<CMemoryFile>(&block, true, binary ? FILE_KIND_BINARY : FILE_KIND_TEXT));
            manager.Write(writer);
        }
        digest.Add(block.GetBytes().data(), block.GetBytes().size());
    }
    digest.AddInt(GetSystem()->GetRandomCount());
    digest.AddInt(static_cast<int64_t>(CMessageHandler::GetInstance().TakePosted().size()));
    DestroyGameState();
    CCombatManager::Destroy();
    CFamilyDatabase::Destroy();
    DeleteSystem();
}
