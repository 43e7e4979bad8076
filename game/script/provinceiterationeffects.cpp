/*
 * Runs a block of child effects for countries or provinces gathered from the scope. GetMembers
 * returns plain indices or ids, Place puts one into a copy of the scope, the limit is tested
 * there, and the children run or are described in that copy. The any_ classes do this in one pass,
 * while the random_ classes first collect the passing members and then draw one through Pick.
 * Working in a copy leaves the caller's scope on its own country and province. Execute and
 * GetDescription take the same path, so a change to one needs the same change in the other.
 */
#include "game/script/provinceiterationeffects.h"

#include "engine/script/keywordids.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/economy/traderoute.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/unit.h"
#include "game/military/unitlist.h"
#include "game/state/gamestate.h"

namespace
{
// The countries of the database but the scope's own and the null country.
std::vector<int32_t> OtherCountries(const CScope& scope)
{
    std::vector<int32_t> members;
    const CCountryDatabase& database = GetCountryDatabase();
    // Starts at 1 because index 0 is the null country. With 4 entries and a scope of country 2,
    // the result is 1 and 3.
    for (int32_t index = 1; index < database.GetCount(); ++index)
        if (index != scope.GetThis().GetIndex())
            members.push_back(index);
    return members;
}

// The neighbours of the scope's province, in the order of its adjacencies.
std::vector<CProvince*> Neighbours(const CScope& scope)
{
    std::vector<CProvince*> neighbours;
    const CProvince* province = scope.GetProvince();
    const CMap* map = GetMap();
    const CProvinceTemplate* place = province != nullptr && map != nullptr ? map->GetProvinceTemplate(province->GetId())
                                                                          : nullptr;
    // Without a province in the scope, a loaded map or a template for the province, the set is
    // empty, so the effect does nothing.
    if (place == nullptr)
        return neighbours;
    // Adjacent ids for which the game holds no province are dropped, so the callers can use the
    // pointers without a null test.
    for (int32_t i = 0; i < place->GetAdjacencyCount(); ++i)
        if (CProvince* neighbour = FindProvince(place->GetNeighbourId(i)))
            neighbours.push_back(neighbour);
    return neighbours;
}

std::vector<int32_t> OwnedNeighbours(const CScope& scope)
{
    std::vector<int32_t> members;
    for (const CProvince* neighbour : Neighbours(scope))
        if (neighbour->GetOwner().IsValid())
            members.push_back(neighbour->GetId());
    return members;
}

// The ids are copied out of the country's own list, because a child may change that list while the
// caller is still walking. The null country, index 0, yields nothing even if it has an object in
// the database.
std::vector<int32_t> OwnedProvinces(const CScope& scope)
{
    std::vector<int32_t> members;
    if (const CCountry* country = scope.GetThisCountry(); country != nullptr && scope.GetThis().GetIndex() != 0)
        for (const int32_t id : country->GetOwnedProvinces())
            members.push_back(id);
    return members;
}
} // namespace

// The caller owns the new node. A new keyword needs a case here besides its class, or it falls
// through to null.
std::unique_ptr<CEffect> CreateProvinceIterationEffect(int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_ANY_COUNTRY:
        return std::make_unique<CAnyCountryEffect>();
    case KEYWORD_RANDOM_COUNTRY:
        return std::make_unique<CRandomCountryEffect>();
    case KEYWORD_ANY_NEIGHBOR_COUNTRY:
        return std::make_unique<CAnyNeighborCountryEffect>();
    case KEYWORD_ANY_OWNED:
        return std::make_unique<CAnyOwnedEffect>();
    case KEYWORD_RANDOM_OWNED:
        return std::make_unique<CRandomOwnedEffect>();
    case KEYWORD_ANY_NEIGHBOR_PROVINCE:
        return std::make_unique<CAnyNeighborProvinceEffect>();
    case KEYWORD_RANDOM_NEIGHBOR_PROVINCE:
        return std::make_unique<CRandomNeighborProvinceEffect>();
    case KEYWORD_RANDOM_EMPTY_NEIGHBOR_PROVINCE:
        return std::make_unique<CRandomEmptyNeighborProvinceEffect>();
    case KEYWORD_ANY_TRADE_ROUTE:
        return std::make_unique<CAnyTradeRouteEffect>();
    case KEYWORD_RANDOM_GARRISONED_PROVINCE:
        return std::make_unique<CRandomGarrisonedProvinceEffect>();
    case KEYWORD_RANDOM_SEA_PROVINCE:
        return std::make_unique<CRandomSeaProvinceEffect>();
    default:
        return nullptr;
    }
}

// Changes just one side of the copy: a country set leaves the province as it was, and a province
// set leaves the country. The member must therefore be of the kind IsCountrySet names, since both
// kinds are bare integers and a mix-up would not show at compile time.
void CIterationEffect::Place(CScope& copy, int32_t member) const
{
    if (IsCountrySet())
        copy.SetThis(GetCountryDatabase().GetTagAt(member));
    else
        copy.SetProvince(FindProvince(member));
}

std::vector<int32_t> CIterationEffect::CollectCandidates(const CScope& scope) const
{
    std::vector<int32_t> candidates;
    CScope walk(scope);
    for (const int32_t member : GetMembers(scope)) {
        // Place overwrites only the country or the province, so anything else changed in the copy
        // would carry over to the next member without this reset.
        if (IsFreshCopyPerMember())
            walk = scope;
        Place(walk, member);
        if (m_limit.Evaluate(walk))
            candidates.push_back(member);
    }
    return candidates;
}

// Tests the limit just before a member's children run, not for the whole set beforehand. What the
// children did for an earlier member can thus decide whether a later one passes.
void CAnyIterationEffect::Execute(CScope& scope) const
{
    CScope walk(scope);
    for (const int32_t member : GetMembers(scope)) {
        if (IsFreshCopyPerMember())
            walk = scope;
        Place(walk, member);
        if (m_limit.Evaluate(walk))
            CEffect::Execute(walk);
    }
}

// Nothing is executed here, so every limit is tested against the state as it stands now. Where the
// children change what the limit reads, the text can name other members than Execute will reach.
std::string CAnyIterationEffect::GetDescription(CScope& scope) const
{
    std::string text;
    CScope walk(scope);
    for (const int32_t member : GetMembers(scope)) {
        if (IsFreshCopyPerMember())
            walk = scope;
        Place(walk, member);
        if (m_limit.Evaluate(walk))
            text += GetMemberHeader(member) + CEffect::GetDescription(walk);
    }
    return text;
}

// Takes a scope that can be changed because the draw moves its generator. With no candidate it
// returns before touching the generator.
int32_t CRandomIterationEffect::Pick(CScope& scope) const
{
    const std::vector<int32_t> candidates = CollectCandidates(scope);
    if (candidates.empty())
        return -1;
    scope.ResetRandom();
    const int32_t draw = scope.GetRandom().Next();
    // The remainder keeps the index inside the list: a draw of 7 among 3 candidates takes index 1.
    // The list cannot be empty here, so there is no division by zero.
    return candidates[static_cast<size_t>(draw) % candidates.size()];
}

void CRandomIterationEffect::Execute(CScope& scope) const
{
    const int32_t pick = Pick(scope);
    // Only negative values mean that nothing was drawn; 0 is a possible province id and must pass.
    if (pick < 0)
        return;
    CScope chosen(scope);
    Place(chosen, pick);
    CEffect::Execute(chosen);
}

std::string CRandomIterationEffect::GetDescription(CScope& scope) const
{
    const int32_t pick = Pick(scope);
    if (pick < 0)
        return std::string();
    CScope chosen(scope);
    Place(chosen, pick);
    return CEffect::GetDescription(chosen);
}

std::vector<int32_t> CAnyCountryEffect::GetMembers(const CScope& scope) const
{
    return OtherCountries(scope);
}

std::vector<int32_t> CRandomCountryEffect::GetMembers(const CScope& scope) const
{
    return OtherCountries(scope);
}

// The country lists its neighbours as tags; the null country and the scope's own are filtered out
// here, as OtherCountries does for the whole database.
std::vector<int32_t> CAnyNeighborCountryEffect::GetMembers(const CScope& scope) const
{
    std::vector<int32_t> members;
    const CCountry* country = scope.GetThisCountry();
    if (country == nullptr || scope.GetThis().GetIndex() == 0)
        return members;
    for (const CCountryTag& neighbour : country->GetNeighbours())
        if (neighbour.GetIndex() != 0 && neighbour.GetIndex() != scope.GetThis().GetIndex())
            members.push_back(neighbour.GetIndex());
    return members;
}

std::string CAnyNeighborCountryEffect::GetMemberHeader(int32_t member) const
{
    const CCountry* country = GetCountryDatabase().GetCountry(member);
    // A member without a country object gets an empty name, which gives "(): ".
    return "(" + (country != nullptr ? country->GetName() : std::string()) + "): ";
}

std::vector<int32_t> CAnyOwnedEffect::GetMembers(const CScope& scope) const
{
    return OwnedProvinces(scope);
}

std::vector<int32_t> CRandomOwnedEffect::GetMembers(const CScope& scope) const
{
    return OwnedProvinces(scope);
}

std::vector<int32_t> CAnyNeighborProvinceEffect::GetMembers(const CScope& scope) const
{
    return OwnedNeighbours(scope);
}

std::vector<int32_t> CRandomNeighborProvinceEffect::GetMembers(const CScope& scope) const
{
    return OwnedNeighbours(scope);
}

// Ownerless sea zones are neighbours too, so the land test is needed besides the owner test.
std::vector<int32_t> CRandomEmptyNeighborProvinceEffect::GetMembers(const CScope& scope) const
{
    std::vector<int32_t> members;
    for (const CProvince* neighbour : Neighbours(scope))
        if (neighbour->IsLand() && !neighbour->GetOwner().IsValid())
            members.push_back(neighbour->GetId());
    return members;
}

// A route whose other end is not found is skipped. Two routes to the same province list it twice,
// and the children then run there twice.
std::vector<int32_t> CAnyTradeRouteEffect::GetMembers(const CScope& scope) const
{
    std::vector<int32_t> members;
    if (const CProvince* province = scope.GetProvince())
        for (const CTradeRoute* route : province->GetTradeRoutes())
            if (const CProvince* end = route->GetOtherEnd(*province))
                members.push_back(end->GetId());
    return members;
}

std::vector<int32_t> CRandomGarrisonedProvinceEffect::GetMembers(const CScope& scope) const
{
    std::vector<int32_t> members;
    const CCountry* country = scope.GetThisCountry();
    if (country == nullptr || scope.GetThis().GetIndex() == 0)
        return members;
    for (const CUnit* unit : country->GetUnits()) {
        if (!unit->IsArmy())
            continue;
        const CProvince* here = FindProvince(unit->GetLocation());
        // Navies are already out, but an army's location may still be unknown or at sea, so the
        // province is tested as well. Duplicates are kept on purpose of the weighting: ids 8, 8
        // and 12 give province 8 two chances in three.
        if (here == nullptr || !here->IsLand() || here->HasCombat() || here->HasSiege())
            continue;
        members.push_back(here->GetId());
    }
    return members;
}

// Walks all province ids, so a province appears at most once however many units stand there. This
// differs from the garrison set, which counts per army.
std::vector<int32_t> CRandomSeaProvinceEffect::GetMembers(const CScope& scope) const
{
    std::vector<int32_t> members;
    const CGameState* state = GetGameState();
    const CCountryTag& own = scope.GetThis();
    for (int32_t id = 0; id < state->GetProvinceCount(); ++id) {
        const CProvince* province = FindProvince(id);
        if (province == nullptr || province->IsLand())
            continue;
        // A valid tag narrows the set to waters where that country has a unit; without one, all
        // sea provinces stay in. For country 5, a zone holding units of 3 and 5 is kept and one
        // holding only 3 is skipped.
        if (own.IsValid()) {
            bool present = false;
            for (const CUnit* unit : province->GetUnits())
                present = present || unit->GetOwner().GetIndex() == own.GetIndex();
            if (!present)
                continue;
        }
        members.push_back(id);
    }
    return members;
}
