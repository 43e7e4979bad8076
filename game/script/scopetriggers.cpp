/*
 * Evaluates, describes and collects AI goals for the triggers that open another scope for their
 * children. A kind that runs over candidates supplies VisitCandidates, which writes one candidate
 * after another into a single working copy and calls a visitor until that returns true. Evaluate's
 * visitor stops at the first candidate for which all children hold; the goal collectors' visitors
 * return false and so reach them all. A region runs over its provinces in the same way, while
 * CScopeChangeTrigger has its selector resolve one target. The functions at the end make the
 * triggers from keys.
 */
#include "game/script/scopetriggers.h"

#include "engine/script/keywordids.h"
#include "game/ai/aistrategy.h"
#include "game/character/character.h"
#include "game/character/characterref.h"
#include "game/character/objective.h"
#include "game/country/country.h"
#include "game/economy/traderoute.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/map/region.h"
#include "game/military/unit.h"
#include "game/script/scope.h"

#include <algorithm>
#include <utility>

namespace
{
// The neighbours of the scope's province, in the order of its adjacency.
template <typename TAccept>
bool VisitNeighbours(const CScope& scope, CScope& copy, const std::function<bool(const CScope&)>& visit,
                     TAccept accept)
{
    const CProvince* province = scope.GetProvince();
    const CMap* map = GetMap();
    // Province 0 counts as no province, so it has no neighbours to visit.
    if (province == nullptr || province->GetId() == 0 || map == nullptr)
        return false;
    const CProvinceTemplate* place = map->GetProvinceTemplate(province->GetId());
    if (place == nullptr)
        return false;
    for (const CAdjacency& adjacency : place->GetAdjacencies()) {
        CProvince* neighbour = FindProvince(adjacency.neighbour);
        if (neighbour == nullptr || !accept(*neighbour))
            continue;
        // Only the province changes from one candidate to the next; country, character, "from"
        // fields and root remain those of the opening scope. The visitor must not keep a reference
        // to the copy, since the next round overwrites it.
        copy.SetProvince(neighbour);
        // True means that the visitor wants no more candidates, and it is passed on as the result.
        // The other Visit helpers keep the same contract, so false means either that there was no
        // candidate or that none was taken.
        if (visit(copy))
            return true;
    }
    return false;
}

// Each province of the ids that the game holds, in order, as the copy's
// province.
template <typename TIds>
bool VisitProvinces(const TIds& ids, CScope& copy, const std::function<bool(const CScope&)>& visit)
{
    for (const int32_t id : ids) {
        CProvince* province = FindProvince(id);
        if (province == nullptr)
            continue;
        // The province is set whoever owns it; a filter by owner has to lie in the choice of the
        // ids.
        copy.SetProvince(province);
        if (visit(copy))
            return true;
    }
    return false;
}

// Each country of the tags, in order, as the copy's own country.
template <typename TTags, typename TTagOf>
bool VisitCountries(const TTags& tags, TTagOf tagOf, CScope& copy, const std::function<bool(const CScope&)>& visit)
{
    for (const auto& entry : tags) {
        // Sets the country only. A province or character of the opening scope stays in the copy,
        // so children that ask for them still see the old ones.
        copy.SetThis(tagOf(entry));
        if (visit(copy))
            return true;
    }
    return false;
}

// Each character the references name, in order, as the copy's character;
// references that name no character are passed over.
template <typename TReferences, typename TAccept>
bool VisitCharacters(const TReferences& references, CScope& copy, const std::function<bool(const CScope&)>& visit,
                     TAccept accept)
{
    for (const CCharacterRef& reference : references) {
        CCharacter* character = FindCharacter(reference);
        // The validity test comes before `accept`, so the filters of the callers see valid
        // characters only.
        if (character == nullptr || !character->IsValid() || !accept(*character))
            continue;
        copy.SetCharacter(character);
        if (visit(copy))
            return true;
    }
    return false;
}

// For lists that need no filter of their own. It does not test for death, unlike HasNotDied.
constexpr auto ANYONE = [](const CCharacter&) { return true; };

// Someone who has not died: no death recorded, or alive today.
bool HasNotDied(const CCharacter& character)
{
    // Measured against today's date, not the date held by the scope.
    return character.IsLiving(GetToday());
}

// The scope's province, country or character by name; the null
// character's name for a scope without a real character.
std::string HeaderName(const CScope& scope, int32_t which)
{
    // Any value other than the province and country names ends in the default branch and gives the
    // character's name.
    switch (which) {
    case CScopeOpeningTrigger::PROVINCE_NAME: {
        const CProvince* province = scope.GetProvince();
        return province != nullptr ? province->GetName() : std::string();
    }
    case CScopeOpeningTrigger::COUNTRY_NAME: return scope.GetThis().GetName();
    default: {
        const CCharacter* character = scope.GetRealCharacter();
        return (character != nullptr ? *character : CCharacter::GetNullCharacter()).GetName();
    }
    }
}

// The strategy's list of countries, for a scope's country.
bool VisitStrategyList(const CScope& scope, CScope& copy, const std::function<bool(const CScope&)>& visit,
                       CAIStrategy::EList list)
{
    // The country is the one of the scope's own tag; its AI strategy supplies the list, and each
    // entry is reduced to the tag it concerns.
    const CCountry* country = scope.GetThisCountry();
    if (country == nullptr)
        return false;
    return VisitCountries(
        country->GetAIStrategy().GetEntries(list), [](const CAIStrategyEntry& entry) { return entry.GetCountry(); },
        copy, visit);
}

// The header of a scope keyword as the key; null for any other key.
const char* ScopeKeywordHeader(int32_t keyId)
{
    // Null is an expected answer: GetHeader then goes on to treat the word as a tag or an
    // objective.
    switch (keyId) {
    case KEYWORD_FATHER: return "FAM_FATHER";
    case KEYWORD_MOTHER: return "FAM_MOTHER";
    case KEYWORD_SPOUSE: return "TRIGGER_SPOUSE";
    case KEYWORD_EMPLOYER: return "TRIGGER_EMPLOYER";
    case KEYWORD_OWNER: return "TRIGGER_OWNER";
    case KEYWORD_CONTROLLER: return "TRIGGER_CONTROLLER";
    case KEYWORD_LOCATION: return "TRIGGER_LOCATION";
    case KEYWORD_COUNTRY: return "TRIGGER_COUNTRY";
    case KEYWORD_FROM: return "TRIGGER_FROM";
    case KEYWORD_ALLY: return "TRIGGER_ALLY";
    case KEYWORD_THIS: return "TRIGGER_THIS";
    case KEYWORD_CAPITAL_SCOPE: return "TRIGGER_CAPITAL";
    case KEYWORD_SEA_ZONE: return "TRIGGER_SEA_ZONE";
    case KEYWORD_RULER: return "TRIGGER_RULER";
    case KEYWORD_CIVIL_WAR_FACTION: return "TRIGGER_CIVIL_WAR_FACTION";
    case KEYWORD_GOVERNOR_SCOPE: return "TRIGGER_GOVERNOR_SCOPE";
    case KEYWORD_PREVIOUS_RULER: return "TRIGGER_PREVIOUS_RULER";
    case KEYWORD_CURRENT_HEIR: return "TRIGGER_CURRENT_HEIR_SCOPE";
    case KEYWORD_PREFERRED_HEIR: return "TRIGGER_PREFERRED_HEIR_SCOPE";
    default: return nullptr;
    }
}
} // namespace

// ---- The scope-opening kinds ----

bool CScopeOpeningTrigger::Evaluate(const CScope& scope) const
{
    CScope copy(scope);
    // One candidate must satisfy all children by itself. With two candidates, the first meeting
    // only condition A and the second only condition B, the result is false. Without candidates it
    // is false as well.
    return VisitCandidates(scope, copy, [this](const CScope& candidate) { return AllChildrenHold(candidate); });
}

// The header line shows whether some candidate passes, and the children follow one level deeper.
// They are described in the opening scope, not in that of a candidate. The call names CTrigger
// explicitly, because an unqualified one would come back to this override.
std::string CScopeOpeningTrigger::GetChildrenTooltip(const CScope& scope, bool negated, int32_t depth) const
{
    std::string header = GetTriggerText(m_headerKey);
    if (m_headerName != NO_NAME)
        header += " (" + HeaderName(scope, m_headerName) + ")";
    // Evaluate's plain result goes in beside `negated`; it is not inverted here.
    return HeaderLine(header, Evaluate(scope), negated, depth) +
           CTrigger::GetChildrenTooltip(scope, negated, depth + 1);
}

void CScopeOpeningTrigger::CollectGoalsOfEveryCandidate(CAIStrategy& strategy, const CScope& scope, bool negated,
                                                        int32_t weight) const
{
    CScope copy(scope);
    // Returning false after each candidate keeps the visit going, so with three candidates the
    // children collect three times, each time with the full weight. The explicit CTrigger call
    // runs the base collection for the children and does not re-enter an override of this trigger.
    VisitCandidates(scope, copy, [&](const CScope& candidate) {
        CTrigger::CollectAIGoals(strategy, candidate, negated, weight);
        return false;
    });
}

bool CAnyNeighborProvinceTrigger::VisitCandidates(const CScope& scope, CScope& copy, const TVisit& visit) const
{
    // Owned neighbours only; the ones without an owner belong to the next kind.
    return VisitNeighbours(scope, copy, visit, [](const CProvince& neighbour) { return neighbour.HasOwner(); });
}

bool CAnyEmptyNeighborProvinceTrigger::VisitCandidates(const CScope& scope, CScope& copy, const TVisit& visit) const
{
    // The land test keeps sea provinces out, which would otherwise pass as empty for want of an
    // owner.
    return VisitNeighbours(scope, copy, visit,
                           [](const CProvince& neighbour) { return !neighbour.HasOwner() && neighbour.IsLand(); });
}

bool CAnyTradeRouteTrigger::VisitCandidates(const CScope& scope, CScope& copy, const TVisit& visit) const
{
    const CProvince* province = scope.GetProvince();
    if (province == nullptr)
        return false;
    // A copy of the list: a visit changes nothing, but the list is the
    // province's own.
    const std::vector<CTradeRoute*> routes = province->GetTradeRoutes();
    for (const CTradeRoute* route : routes) {
        // The far end as seen from this province. Two routes to the same province make it a
        // candidate twice.
        CProvince* end = route->GetOtherEnd(*province);
        if (end == nullptr)
            continue;
        copy.SetProvince(end);
        if (visit(copy))
            return true;
    }
    return false;
}

bool CAnyProvinceTrigger::VisitCandidates(const CScope& scope, CScope& copy, const TVisit& visit) const
{
    const CCountry* country = scope.GetThisCountry();
    // A "---" tag is not turned away: it reaches the null country, and what that holds is visited.
    // Null comes only without a country database.
    return country != nullptr && VisitProvinces(country->GetOwnedProvinces(), copy, visit);
}

bool CAnySeaProvinceTrigger::VisitCandidates(const CScope& scope, CScope& copy, const TVisit& visit) const
{
    const CMap* map = GetMap();
    if (map == nullptr)
        return false;
    const CCountryTag& tag = scope.GetThis();
    // Without a usable country every sea province is a candidate; with one, only those where it
    // has a unit of its own.
    const bool anyUnit = !tag.IsValid() || tag.GetCountry() == nullptr;
    for (int32_t id = 0; id < map->GetProvinceCount(); ++id) {
        CProvince* province = FindProvince(id);
        // Ids that the game holds no province for are skipped, so gaps in the table do not end the
        // search.
        if (province == nullptr || province->IsLand())
            continue;
        if (!anyUnit) {
            const auto& units = province->GetUnits();
            if (std::none_of(units.begin(), units.end(),
                             [&tag](const CUnit* unit) { return unit != nullptr && unit->GetOwner() == tag; }))
                continue;
        }
        copy.SetProvince(province);
        if (visit(copy))
            return true;
    }
    return false;
}

bool CAnyGarrisonedProvinceTrigger::VisitCandidates(const CScope& scope, CScope& copy, const TVisit& visit) const
{
    const CCountry* country = scope.GetThisCountry();
    if (country == nullptr)
        return false;
    for (const CUnit* unit : country->GetUnits()) {
        // The search goes through the country's armies, not its provinces, so a garrisoned
        // province may belong to someone else. Two armies in one place make it a candidate twice,
        // which does not alter Evaluate but does repeat a visit that goes on to the end.
        if (unit == nullptr || !unit->IsArmy())
            continue;
        CProvince* location = FindProvince(unit->GetLocation());
        // An army at sea, in a battle or at a siege does not count as a garrison.
        if (location == nullptr || !location->IsLand() || location->HasCombat() || location->HasSiege())
            continue;
        copy.SetProvince(location);
        if (visit(copy))
            return true;
    }
    return false;
}

bool CAnyCharacterTrigger::VisitCandidates(const CScope& scope, CScope& copy, const TVisit& visit) const
{
    const CCountry* country = scope.GetThisCountry();
    if (country == nullptr)
        return false;
    // The character left out is the one of the root, not the one of the scope at hand. They differ
    // once the block is nested under another character; a root without a character leaves out no
    // one.
    const CCharacter* root = scope.GetRoot().GetCharacter();
    return VisitCharacters(country->GetCharacters(), copy, visit,
                           [root](const CCharacter& character) { return &character != root; });
}

bool CAnyFamilyMemberTrigger::VisitCandidates(const CScope& scope, CScope& copy, const TVisit& visit) const
{
    const CCharacter* character = scope.GetRealCharacter();
    if (character == nullptr)
        return false;
    // The scope's character only decides which country's people are searched, namely his
    // employer's.
    const CCountry* employer = character->GetEmployerTag().GetCountry();
    if (employer == nullptr)
        return false;
    const CCharacter* root = scope.GetRoot().GetCharacter();
    // The family name is that of the root's character, or of the null character when the root has
    // none. Under a nested scope, members are thus still relatives of the character the outermost
    // block is about, and the scope's own character may be among them.
    const std::string& family = (root != nullptr ? *root : CCharacter::GetNullCharacter()).GetFamilyName();
    return VisitCharacters(employer->GetCharacters(), copy, visit, [root, &family](const CCharacter& member) {
        return &member != root && member.GetFamilyName() == family;
    });
}

bool CAnyNeighborCountryTrigger::VisitCandidates(const CScope& scope, CScope& copy, const TVisit& visit) const
{
    const CCountry* country = scope.GetThisCountry();
    if (country == nullptr)
        return false;
    // The tags serve as they are, so the accessor only hands them through.
    return VisitCountries(
        country->GetNeighbours(), [](const CCountryTag& tag) { return tag; }, copy, visit);
}

bool CRivalCountriesTrigger::VisitCandidates(const CScope& scope, CScope& copy, const TVisit& visit) const
{
    return VisitStrategyList(scope, copy, visit, CAIStrategy::RIVALS);
}

bool CThreatCountriesTrigger::VisitCandidates(const CScope& scope, CScope& copy, const TVisit& visit) const
{
    return VisitStrategyList(scope, copy, visit, CAIStrategy::THREATS);
}

bool CAnyRivalTrigger::VisitCandidates(const CScope& scope, CScope& copy, const TVisit& visit) const
{
    const CCharacter* character = scope.GetRealCharacter();
    // Both the rivals here and the friends below are visited without a test whether they are
    // alive.
    return character != nullptr && VisitCharacters(character->GetRivals(), copy, visit, ANYONE);
}

bool CAnyFriendTrigger::VisitCandidates(const CScope& scope, CScope& copy, const TVisit& visit) const
{
    const CCharacter* character = scope.GetRealCharacter();
    return character != nullptr && VisitCharacters(character->GetFriends(), copy, visit, ANYONE);
}

bool CAnyChildTrigger::VisitCandidates(const CScope& scope, CScope& copy, const TVisit& visit) const
{
    const CCharacter* character = scope.GetRealCharacter();
    // Children who died are left out, as are siblings below; the validity test alone does not ask
    // for the date.
    return character != nullptr && VisitCharacters(character->GetChildren(), copy, visit, HasNotDied);
}

bool CAnySiblingTrigger::VisitCandidates(const CScope& scope, CScope& copy, const TVisit& visit) const
{
    const CCharacter* character = scope.GetRealCharacter();
    return character != nullptr && VisitCharacters(character->GetSiblings(), copy, visit, HasNotDied);
}

// ---- A region's provinces ----

bool CRegionNameTrigger::Evaluate(const CScope& scope) const
{
    CScope copy(scope);
    // As in CScopeOpeningTrigger::Evaluate, a single province of the region must meet all
    // children, and a region without provinces gives false.
    return VisitProvinces(m_region->GetProvinces(), copy,
                          [this](const CScope& candidate) { return AllChildrenHold(candidate); });
}

std::string CRegionNameTrigger::GetChildrenTooltip(const CScope& scope, bool negated, int32_t depth) const
{
    std::string text = HeaderLine(m_region->GetDisplayName(), Evaluate(scope), negated, depth);
    // Without provinces there is no candidate to speak of, and the children are described in the
    // scope as it is.
    if (m_region->GetProvinces().empty())
        return text + CTrigger::GetChildrenTooltip(scope, negated, depth + 1);
    CScope withoutProvince(scope);
    // The children are about some province of the region, so the scope's own province is taken
    // out; otherwise their lines could describe a province outside the region.
    withoutProvince.SetProvince(nullptr);
    return text + CTrigger::GetChildrenTooltip(withoutProvince, negated, depth + 1);
}

void CRegionNameTrigger::CollectAIGoals(CAIStrategy& strategy, const CScope& scope, bool negated,
                                        int32_t weight) const
{
    CScope copy(scope);
    // Goals are collected for each province of the region that the game holds, with the same
    // weight for each.
    VisitProvinces(m_region->GetProvinces(), copy, [&](const CScope& candidate) {
        CTrigger::CollectAIGoals(strategy, candidate, negated, weight);
        return false;
    });
}

// ---- A scope target ----

CScope CScopeChangeTrigger::Resolve(const CScope& scope) const
{
    // The selector needs a scope it may change, since "ally" draws from its generator. Drawing
    // from a copy leaves the caller's generator where it was, so evaluation, tooltip and goal
    // collection on an unchanged scope all pick the same ally.
    CScope current(scope);
    return m_selector.Resolve(current);
}

bool CScopeChangeTrigger::Evaluate(const CScope& scope) const
{
    const CScope target = Resolve(scope);
    // A missing target makes the trigger false without asking the children, which would otherwise
    // be tested against leftovers of the opening scope.
    return target.IsValid() && AllChildrenHold(target);
}

std::string CScopeChangeTrigger::GetHeader(const CScope& scope) const
{
    const CToken& key = m_selector.GetKey();
    // The number comes first because it needs no scope: the province's own name is the header.
    if (m_selector.GetProvinceId() != 0) {
        const CProvince* province = FindProvince(m_selector.GetProvinceId());
        return province != nullptr ? province->GetName() : std::string();
    }
    if (const char* header = ScopeKeywordHeader(key.GetId()))
        return GetTriggerText(header);
    // A country tag shows nothing; an objective's tag whom the scope
    // character's last objective of that tag concerns.
    std::string header;
    const CCharacter* character = scope.GetRealCharacter();
    if (character == nullptr)
        return header;
    for (const std::unique_ptr<CObjective>& objective : character->GetObjectives()) {
        if (objective->GetType().GetKey() != key.GetTextView())
            continue;
        // The scope stored with the objective tells whom or what it concerns, tried in the order
        // character, country, region.
        const CScope& about = objective->GetScope();
        if (const CCharacter* whom = about.GetRealCharacter()) {
            header = whom->GetName();
        } else if (about.GetProvinceId() < 1) {
            // Reached when the objective has neither a real character nor a province:
            // GetProvinceId gives 0 for none, so an id of 1 or more is needed to go on to the
            // region.
            header = about.GetThis().GetName();
        } else if (const CProvince* province = about.GetProvince(); !province->GetRegions().empty()) {
            // The id test above guarantees a province here. One that belongs to no region leaves
            // the header as it was.
            header = province->GetRegions().front()->GetDisplayName();
        }
    }
    return header;
}

std::string CScopeChangeTrigger::GetChildrenTooltip(const CScope& scope, bool negated, int32_t depth) const
{
    // Resolved once and used for both the verdict and the children. The header is taken from the
    // opening scope, because the objective it may name belongs to that scope's character. An
    // invalid target shows as not fulfilled, but its children are still listed.
    const CScope target = Resolve(scope);
    const bool holds = target.IsValid() && AllChildrenHold(target);
    return HeaderLine(GetHeader(scope), holds, negated, depth) +
           CTrigger::GetChildrenTooltip(target, negated, depth + 1);
}

void CScopeChangeTrigger::CollectAIGoals(CAIStrategy& strategy, const CScope& scope, bool negated,
                                         int32_t weight) const
{
    const CScope target = Resolve(scope);
    // Without a target nothing is collected; the children would otherwise set goals for the
    // country or province the block started from.
    if (target.IsValid())
        CTrigger::CollectAIGoals(strategy, target, negated, weight);
}

void CScopeChangeTrigger::CollectCharacterAmbitions(CCharacter& character, const CScope& scope, bool negated,
                                                    int32_t weight) const
{
    const CScope target = Resolve(scope);
    // The character who receives the ambitions stays the same; only the scope in which the
    // children are read changes.
    if (target.IsValid())
        CTrigger::CollectCharacterAmbitions(character, target, negated, weight);
}

// ---- Made from keys ----

std::unique_ptr<CTrigger> CreateScopeOpeningTrigger(int32_t keyId)
{
    // Only the kinds that run over candidates are made here. Null tells the caller that the key is
    // none of them and may still be a region or a scope word.
    switch (keyId) {
    case KEYWORD_ANY_NEIGHBOR_PROVINCE: return std::make_unique<CAnyNeighborProvinceTrigger>();
    case KEYWORD_ANY_EMPTY_NEIGHBOR_PROVINCE: return std::make_unique<CAnyEmptyNeighborProvinceTrigger>();
    case KEYWORD_ANY_TRADE_ROUTE: return std::make_unique<CAnyTradeRouteTrigger>();
    case KEYWORD_ANY_PROVINCE: return std::make_unique<CAnyProvinceTrigger>();
    case KEYWORD_ANY_SEA_PROVINCE: return std::make_unique<CAnySeaProvinceTrigger>();
    case KEYWORD_ANY_GARRISONED_PROVINCE: return std::make_unique<CAnyGarrisonedProvinceTrigger>();
    case KEYWORD_ANY_CHARACTER: return std::make_unique<CAnyCharacterTrigger>();
    case KEYWORD_ANY_FAMILY_MEMBER: return std::make_unique<CAnyFamilyMemberTrigger>();
    case KEYWORD_ANY_NEIGHBOR_COUNTRY: return std::make_unique<CAnyNeighborCountryTrigger>();
    case KEYWORD_RIVAL_COUNTRIES: return std::make_unique<CRivalCountriesTrigger>();
    case KEYWORD_THREAT_COUNTRIES: return std::make_unique<CThreatCountriesTrigger>();
    case KEYWORD_ANY_RIVAL: return std::make_unique<CAnyRivalTrigger>();
    case KEYWORD_ANY_FRIEND: return std::make_unique<CAnyFriendTrigger>();
    case KEYWORD_ANY_CHILD: return std::make_unique<CAnyChildTrigger>();
    case KEYWORD_ANY_SIBLING: return std::make_unique<CAnySiblingTrigger>();
    default: return nullptr;
    }
}

std::unique_ptr<CTrigger> CreateRegionOrScopeTrigger(const CToken& key)
{
    // Regions are tried first, so a region's name wins over a tag or objective with the same text.
    // Without a map no region is recognised, and the word goes straight to the selector.
    if (const CMap* map = GetMap())
        if (const CRegion* region = map->FindRegion(std::string(key.GetTextView())))
            return std::make_unique<CRegionNameTrigger>(*region);
    CScopeSelector selector(key);
    CScope fresh(0);
    // Only the unresolved flag counts, not the valid one. In this empty scope "ruler" finds no one
    // and comes out invalid, yet it is a known word and gives a trigger. A word that is neither
    // keyword, number, tag nor objective type gives null, so countries and objective types must be
    // loaded before triggers are made.
    if (selector.Resolve(fresh).IsUnresolved())
        return nullptr;
    return std::make_unique<CScopeChangeTrigger>(key);
}
