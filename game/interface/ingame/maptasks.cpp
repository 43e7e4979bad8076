/*
 * Works out which provinces the player sees, writes that onto the provinces as their hidden flags,
 * and builds the monthly income texts. ComputeVisibleProvinces only reads the game and returns
 * flags indexed by province id; ApplyVisibility takes that vector and changes the provinces.
 * ComputeIncomeTexts reads the hidden flags back, so its texts follow the visibility applied last.
 * Province ids start at 1 in these loops, and index 0 stays false.
 */
#include "game/interface/ingame/maptasks.h"

#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/countryrelation.h"
#include "game/country/ledger.h"
#include "game/economy/traderoute.h"
#include "engine/platform/strings.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/unit.h"
#include "game/state/gamestate.h"

namespace
{
void ShowWithNeighbours(const CMap& map, int32_t id, std::vector<bool>& visible)
{
    // Unit locations come in here unchecked, so an id of 0 or below, or one past the vector, is
    // dropped before it can index it.
    if (id <= 0 || static_cast<size_t>(id) >= visible.size())
        return;
    visible[static_cast<size_t>(id)] = true;
    const CProvinceTemplate* province = map.GetProvinceTemplate(id);
    if (province == nullptr)
        return;
    // One step only: the neighbours are marked without visiting their own neighbours.
    for (int32_t i = 0; i < province->GetAdjacencyCount(); ++i) {
        const int32_t neighbour = province->GetNeighbourId(i);
        if (neighbour > 0 && static_cast<size_t>(neighbour) < visible.size())
            visible[static_cast<size_t>(neighbour)] = true;
    }
}

// The relation of the country to the player's, when both exist.
const CCountryRelation* RelationToPlayer(const CCountryTag& tag, const CCountryTag& player)
{
    const CCountry* country = tag.IsValid() ? tag.GetCountry() : nullptr;
    if (country == nullptr || !player.IsValid())
        return nullptr;
    return &country->GetRelation(player);
}
} // namespace

std::vector<bool> ComputeVisibleProvinces(const CGameState& game, const CMap& map, const CCountryTag& player)
{
    std::vector<bool> visible(static_cast<size_t>(std::max(game.GetProvinceCount(), 0)), false);
    for (int32_t id = 1; id < game.GetProvinceCount(); ++id) {
        const CProvince* province = game.GetProvince(id);
        if (province == nullptr)
            continue;
        const CCountryTag owner = province->GetOwner();
        const CCountryTag& controller = province->GetController();
        if (owner == player || controller == player) {
            ShowWithNeighbours(map, id, visible);
            continue;
        }
        const CCountryRelation* ownerRelation = RelationToPlayer(owner, player);
        const CCountryRelation* controllerRelation = RelationToPlayer(controller, player);
        // This way of seeing gives the province alone, without its neighbours. An ally by treaty
        // counts through the owner only, while a war ally counts as owner or as controller.
        if ((ownerRelation != nullptr && (ownerRelation->IsWarAlly() || ownerRelation->HasAlliance() ||
                                          ownerRelation->HasUnion() || ownerRelation->OtherReceivesTribute())) ||
            (controllerRelation != nullptr && controllerRelation->IsWarAlly()))
            visible[static_cast<size_t>(id)] = true;
    }
    const CCountry* own = player.IsValid() ? player.GetCountry() : nullptr;
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 0; index < countries.GetCount(); ++index) {
        const CCountry* country = countries.GetCountry(index);
        if (country == nullptr)
            continue;
        // The player's own units and those of his allies pass. When the player has no country, own
        // is null and each country is skipped here.
        if (country != own && (own == nullptr || !own->GetRelation(country->GetTag()).HasAlliance()))
            continue;
        for (const CUnit* unit : country->GetUnits())
            ShowWithNeighbours(map, unit->GetLocation(), visible);
    }
    return visible;
}

std::vector<int32_t> ApplyVisibility(const CGameState& game, const std::vector<bool>& visible)
{
    std::vector<int32_t> changed;
    // Both bounds are tested because the vector may be shorter than the game's list of provinces.
    for (int32_t id = 1; id < game.GetProvinceCount() && static_cast<size_t>(id) < visible.size(); ++id) {
        CProvince* province = game.GetProvince(id);
        if (province == nullptr)
            continue;
        const bool hidden = !visible[static_cast<size_t>(id)];
        // A province whose flag already fits is left out, so the answer is empty when the
        // visibility has not changed.
        if (province->HasHiddenFlag() == hidden)
            continue;
        province->SetHidden(hidden);
        changed.push_back(id);
    }
    return changed;
}

std::vector<SIncomeText> ComputeIncomeTexts(const CGameState& game, const CCountry& player)
{
    std::vector<SIncomeText> texts;
    const CCountryTag& tag = player.GetTag();
    for (const int32_t id : player.GetOwnedProvinces()) {
        const CProvince* province = game.GetProvince(id);
        if (province == nullptr || province->HasHiddenFlag() || province->GetController() != tag)
            continue;
        // Thousandths of gold; 64 bits, so that no sum overflows.
        int64_t income = int64_t{province->GetTaxIncome().GetThousandths()} / 12;
        for (const CTradeRoute* route : province->GetTradeRoutes())
            if (route != nullptr)
                income += route->CalculateIncome(tag).GetThousandths();
        if (id == player.GetCapital()) {
            const std::vector<CFixedPoint>& lastMonth = player.GetLedger().GetLastMonthIncome();
            // A list too short to hold the tribute entry adds nothing.
            if (lastMonth.size() > static_cast<size_t>(INCOME_TRIBUTE))
                income += lastMonth[static_cast<size_t>(INCOME_TRIBUTE)].GetThousandths();
        }
        // A yearly tax of 24 gold is 24000 thousandths, or 2000 a month; a route worth 0.5 adds
        // 500, and the 2500 becomes "+2.5".
        texts.push_back({id, "+" + FloatToStringFixed(static_cast<float>(income) / 1000.0f, 1)});
    }
    return texts;
}
