// The agents' unit orders: moves along searched paths, halting, merging and
// the naval strength estimates; and the King's making and splitting of
// units for its plans.
#include "game/ai/aiking.h"
#include "game/ai/aiunitorder.h"

#include "engine/script/idtables.h"
#include "game/country/country.h"
#include "game/country/countrycommands.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/pathfinder.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/unit.h"
#include "game/military/unitcommands.h"
#include "game/military/unitrules.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// Without a poster the command is dropped unposted. A command may be carried out inside this call,
// so callers keep a unit's id and look the unit up again afterwards instead of using their old
// reference.
void Post(std::unique_ptr<CCommand> command)
{
    if (IDiplomacyPoster* poster = GetDiplomacyPoster())
        poster->PostCommand(std::move(command));
}

// A ship's part of the naval strength: its strength in per cent.
float ShipStrength(const CSubunit& ship)
{
    // Thousandths to per cent: 850 thousandths give 0.85, then 85.
    return static_cast<float>(ship.GetStrength().GetThousandths()) / 1000.0f * 100.0f;
}

// An ordered pair of the id's type and number, the key of the King's reserved destinations. Keying
// by id keeps no pointer to a unit that may be deleted.
std::pair<uint32_t, uint32_t> KeyOf(const CId& id)
{
    return {id.GetType(), id.GetNumber()};
}
} // namespace

// --- CAIUnitOrder ---

CAIUnitOrder::CAIUnitOrder(const CUnit& unit, int32_t target, int32_t days)
    : m_unit(unit.GetId()), m_target(target),
      m_due(CDate::FromHours(GetToday().GetHours() + days * CDate::kHoursPerDay))
{
}

CUnit* CAIUnitOrder::Resolve() const
{
    return m_unit.IsNull() ? nullptr : FindObjectById<CUnit>(m_unit);
}

// --- CAIAgent: moving ---

int32_t CAIAgent::OrderAlongPath(CUnit& unit, const CProvince& province, CList<int32_t>& path, CPathFinder& rules,
                                 int32_t skipSteps)
{
    // This test comes before CanMove, so a unit already in place reports nothing to do even when
    // it could not move. Neither early return touches the caller's path.
    if (unit.GetLocation() == province.GetId())
        return AI_MOVE_NOTHING_TO_DO;
    if (!unit.CanMove())
        return AI_MOVE_CANNOT_MOVE;
    const CProvince* here = unit.GetLocationProvince();
    path.Clear();
    if (here == nullptr || !rules.FindPath(CUnitPathView(unit), *here, province, path))
        return AI_MOVE_NO_PATH;
    return OrderFoundPath(unit, *here, path, skipSteps);
}

int32_t CAIAgent::OrderFoundPath(CUnit& unit, const CProvince& here, CList<int32_t>& path, int32_t skipSteps)
{
    // Each order carries the searched path from the unit's place, which its
    // check may take in place of a search of its own.
    auto route = std::make_shared<CMoveOrderCommand::SRoute>();
    // The steps are copied before any are skipped, because the shared route has to begin at the
    // unit's own place.
    route->start = here.GetId();
    route->steps.reserve(static_cast<size_t>(path.GetCount()));
    for (const int32_t step : path)
        route->steps.push_back(step);
    const std::shared_ptr<const CMoveOrderCommand::SRoute> shared = std::move(route);
    // The length counts skipped steps too, as it measures a prefix of the full route. With the
    // path 5, 8, 9 and one step skipped, the order to 8 carries length 2 and the order to 9 length
    // 3. A negative skipSteps skips nothing.
    size_t length = 0;
    for (; static_cast<int32_t>(length) < skipSteps && !path.IsEmpty(); ++length)
        path.PopFront();
    // The skip used up the whole path, for instance a path of one step with one skipped: the unit
    // is stopped where it is instead of being sent on.
    if (path.IsEmpty()) {
        HaltUnitMovement(unit);
        return AI_MOVE_NOTHING_TO_DO;
    }
    const CId id = unit.GetId();
    bool first = true;
    for (const int32_t step : path) {
        // A command carried out at once may have merged or deleted it.
        const CUnit* current = FindObjectById<CUnit>(id);
        // The steps left are given up, but orders already posted stand, so the result is still
        // AI_MOVE_ORDERED.
        if (current == nullptr)
            break;
        // Only the first order posted carries the flag as true; the later ones follow on from it.
        auto order = std::make_unique<CMoveOrderCommand>(*current, step, first);
        order->SetRoute(shared, ++length);
        Post(std::move(order));
        first = false;
    }
    return AI_MOVE_ORDERED;
}

int32_t CAIAgent::MoveUnitTo(CUnit& unit, const CProvince& province, int32_t skipSteps)
{
    CList<int32_t> path;
    return MoveUnitTo(unit, province, path, skipSteps);
}

int32_t CAIAgent::MoveUnitTo(CUnit& unit, int32_t provinceId, int32_t skipSteps)
{
    const CProvince* province = FindProvince(provinceId);
    // An id without a province is answered like an unreachable one.
    if (province == nullptr)
        return AI_MOVE_NO_PATH;
    return MoveUnitTo(unit, *province, skipSteps);
}

// The caller's list receives the path that was found, less the skipped steps. It is left as it was
// when the unit is already there or cannot move.
int32_t CAIAgent::MoveUnitTo(CUnit& unit, const CProvince& province, CList<int32_t>& path, int32_t skipSteps)
{
    CCautiousPathFinder rules;
    return OrderAlongPath(unit, province, path, rules, skipSteps);
}

int32_t CAIAgent::MoveUnitSafely(CUnit& unit, const CProvince& province)
{
    CList<int32_t> path;
    // The stricter search goes first. Only a missing path leads to the second try with the
    // ordinary cautious rules; a unit that cannot move or is already there would get the same
    // answer again.
    CCautiousOwnedPathFinder owned;
    const int32_t result = OrderAlongPath(unit, province, path, owned, 0);
    if (result != AI_MOVE_NO_PATH)
        return result;
    return MoveUnitTo(unit, province, 0);
}

void CAIAgent::HaltUnitMovement(CUnit& unit)
{
    if (!unit.IsMoving() || !unit.CanMove())
        return;
    // The unit is taken from its agent and from this agent's lists while the cancel command is
    // posted, and is given back afterwards. What it belonged to is remembered first, since the
    // command may delete it.
    CAIAgent* agent = unit.GetAgent();
    unit.SetAgent(nullptr);
    CList<CUnit*>* armies = GetArmies();
    CList<CUnit*>* navies = GetNavies();
    const bool fromArmies = armies != nullptr && armies->RemoveItem(&unit);
    const bool fromNavies = navies != nullptr && navies->RemoveItem(&unit);
    const CId id = unit.GetId();
    Post(std::make_unique<CCancelMovementCommand>(unit));
    CUnit* current = FindObjectById<CUnit>(id);
    // A unit that is gone, or that got an agent meanwhile, is not put back: restoring it would
    // leave a dead pointer in the lists or override the new agent.
    if (current == nullptr || current->GetAgent() != nullptr)
        return;
    // The unit returns at the end of its list, so its position there can change.
    if (fromArmies)
        armies->PushBack(current);
    if (fromNavies)
        navies->PushBack(current);
    current->SetAgent(agent);
}

// --- CAIKing: the day's merges ---

namespace
{
int64_t Today()
{
    // Whole days, so that every hour of one day gives the same number.
    return GetToday().GetHours() / CDate::kHoursPerDay;
}
} // namespace

bool CAIKing::IsMergedAwayToday(const CUnit& unit) const
{
    // Entries of an earlier day do not count, even before NoteMergedAway clears them.
    return m_mergeDay == Today() &&
           std::find(m_mergedAway.begin(), m_mergedAway.end(), unit.GetId()) != m_mergedAway.end();
}

void CAIKing::NoteMergedAway(const std::vector<const CUnit*>& group)
{
    if (m_mergeDay != Today()) {
        m_mergeDay = Today();
        m_mergedAway.clear();
    }
    // Starts at 1 because the front of the group is the keeper, which survives the merge and may
    // take in more units the same day.
    for (size_t index = 1; index < group.size(); ++index)
        m_mergedAway.push_back(group[index]->GetId());
}

// Merges into the keeper the listed units that stand in its province. Those units leave the list
// even when the merge is then refused or not posted. True means that such units were found, not
// that a command went out; a refused check answers false.
bool CAIAgent::MergeUnits(CUnit& keeper, CList<CUnit*>& units, bool check)
{
    const CProvince* here = keeper.GetLocationProvince();
    if ((here != nullptr && here->HasCombat()) || keeper.IsRetreating())
        return false;
    std::vector<const CUnit*> group{&keeper};
    {
        // The loop steps on from nodes it has just removed, so the walk is held for its whole
        // length and removed nodes are passed over.
        CListWalk walk(units);
        for (auto* node = units.GetHead(); node != nullptr; node = node->GetNext()) {
            CUnit* unit = node->GetValue();
            if (node->IsRemoved() || unit == &keeper || unit->GetLocation() != keeper.GetLocation())
                continue;
            units.RemoveNode(node);
            group.push_back(unit);
        }
    }
    const bool found = group.size() > 1;
    if (check) {
        // The country judges the whole group at once: one refusal means that nothing is merged.
        const CCountry* country = GetCountry();
        if (country == nullptr || !country->CanMergeUnits(group))
            return false;
    }
    // A unit an earlier merge of the day takes in is merged already: the
    // rest are posted, or nothing when the keeper itself is taken in.
    CAIKing* king = FindKing();
    if (king != nullptr) {
        if (king->IsMergedAwayToday(keeper))
            return found;
        // The search begins after the front element, so the keeper stays first, where
        // NoteMergedAway expects it.
        group.erase(std::remove_if(group.begin() + 1, group.end(),
                                   [&](const CUnit* unit) { return king->IsMergedAwayToday(*unit); }),
                    group.end());
    }
    if (group.size() > 1) {
        // Noted before posting: the command may delete the merged units at once, and their ids
        // could then no longer be read from the group.
        if (king != nullptr)
            king->NoteMergedAway(group);
        Post(std::make_unique<CMergeUnitsCommand>(group));
    }
    return found;
}

// --- CAIAgent: strength estimates ---

float CAIAgent::GetUnitStrength(const CList<CUnit*>& units, bool weighByMorale, bool enemiesOnly,
                                bool ownOnly) const
{
    const CCountry* country = GetCountry();
    if (country == nullptr)
        return 0.0f;
    // With morale weighed, a ship at 80 per cent strength with morale 1500 against a naval morale
    // of 3000 counts 80 * 0.5 = 40.
    const int32_t navalMorale = country->GetNavalMorale().GetThousandths();
    float total = 0.0f;
    for (const CUnit* unit : units) {
        if (!unit->IsNavy())
            continue;
        const bool own = unit->GetOwner() == GetCountryTag();
        if ((enemiesOnly && !country->IsAtWarWith(unit->GetOwner())) || (ownOnly && !own))
            continue;
        const auto add = [&](const CSubunit& ship) {
            float strength = ShipStrength(ship);
            // Without a naval morale of our own there is nothing to weigh
            // against.
            if (weighByMorale && navalMorale > 0)
                strength *= static_cast<float>(ship.GetMorale().GetThousandths()) / static_cast<float>(navalMorale);
            total += strength;
        };
        // Our own ships are counted in the working list, which holds the
        // transfers of the same day already.
        if (own) {
            for (const CSubunit* ship : unit->GetEarmarked())
                add(*ship);
        } else {
            for (const auto& ship : unit->GetSubunits())
                add(*ship);
        }
    }
    return total;
}

// Own naval strength in and around the sea zone divided by the hostile one: 300 against 200 gives
// 1.5. The answer is 1000 when there is no hostile strength to compare with, or when the country
// or the zone's template is not found.
float CAIAgent::GetNavalRatio(const CProvince& zone, bool ownWeighted) const
{
    const CCountry* country = GetCountry();
    const CProvinceTemplate* shape = GetMap() != nullptr ? GetMap()->GetProvinceTemplate(zone.GetId()) : nullptr;
    if (country == nullptr || shape == nullptr)
        return 1000.0f;
    CList<CUnit*> own;
    CList<CUnit*> hostile;
    const auto file = [](CList<CUnit*>& list, CUnit* unit) {
        // A unit met twice is filed once, so its ships do not count double.
        if (!list.Contains(unit))
            list.PushBack(unit);
    };
    for (CUnit* unit : zone.GetUnits()) {
        if (!unit->IsNavy())
            continue;
        if (unit->GetOwner() == GetCountryTag())
            file(own, unit);
        else if (country->IsAtWarWith(unit->GetOwner()))
            file(hostile, unit);
    }
    for (const CAdjacency& adjacency : shape->GetAdjacencies()) {
        const CProvince* neighbour = FindProvince(adjacency.neighbour);
        if (neighbour == nullptr || neighbour == &zone)
            continue;
        const bool land = neighbour->IsLand();
        if (land) {
            const CProvinceTemplate* coast = GetMap()->GetProvinceTemplate(neighbour->GetId());
            // A land neighbour matters only for a port that opens onto this very zone; a port on
            // another sea is passed over.
            if (!neighbour->HasOwnedPort() || coast == nullptr || coast->GetPortSeaZone() != zone.GetId())
                continue;
        }
        for (CUnit* unit : neighbour->GetUnits()) {
            if (!unit->IsNavy())
                continue;
            if (unit->GetOwner() == GetCountryTag()) {
                file(own, unit);
            } else if (country->IsAtWarWith(unit->GetOwner())) {
                const CProvince* next = unit->GetNextProvince();
                // Own ships nearby always count, hostile ones only when their next step is this
                // zone or, with ownWeighted, when they lie in one of its ports.
                if ((unit->IsMoving() && next == &zone) || (ownWeighted && land))
                    file(hostile, unit);
            }
        }
    }
    if (!hostile.IsEmpty()) {
        // Morale weighs on exactly one side: on our ships with ownWeighted, otherwise on the
        // hostile ones.
        const float ours = GetUnitStrength(own, ownWeighted, false, true);
        const float theirs = GetUnitStrength(hostile, !ownWeighted, true, false);
        // Hostile units without any strength left would otherwise make this a division by zero.
        if (theirs > 0.0f)
            return ours / theirs;
    }
    return 1000.0f;
}

// --- CAIKing: units for the plans ---

void CAIKing::CreateUnit(const CId& unitId, const CProvince& province)
{
    Post(std::make_unique<CCreateUnitCommand>(GetCountryTag(), province.GetId(), unitId, false, false));
}

void CAIKing::CreateNavy(const CId& unitId, const CProvince& province)
{
    Post(std::make_unique<CCreateUnitCommand>(GetCountryTag(), province.GetId(), unitId, true, false));
}

void CAIKing::TransferSubunit(const CId& unitId, CSubunit& subunit)
{
    // The working lists change at once, ahead of the command, so GetUnitStrength already counts
    // the subunit in its new unit. It leaves the old holder first, or both would count it.
    if (CUnit* holder = subunit.GetEarmarkedUnit())
        holder->RemoveEarmarked(subunit);
    if (CUnit* target = FindObjectById<CUnit>(unitId))
        target->AddEarmarked(subunit);
    Post(std::make_unique<CTransferSubunitCommand>(unitId, subunit, false));
}

void CAIKing::AddPendingUnit(const CId& unitId)
{
    // A unit waits in the list once at most, and a null id never enters it.
    if (!unitId.IsNull() && !m_pendingUnits.Contains(unitId))
        m_pendingUnits.PushBack(unitId);
}

void CAIKing::TakePendingUnits()
{
    CListWalk walk(m_pendingUnits);
    for (auto* node = m_pendingUnits.GetHead(); node != nullptr; node = node->GetNext()) {
        if (node->IsRemoved())
            continue;
        if (CUnit* unit = FindObjectById<CUnit>(node->GetValue())) {
            if (unit->IsArmy() && !m_armies.Contains(unit))
                TakeArmy(*unit);
            else if (unit->IsNavy() && !m_navies.Contains(unit))
                TakeNavy(*unit);
        }
        // Each id gets a single look: it is dropped whether its unit was taken, was held already
        // or was not found.
        m_pendingUnits.RemoveNode(node);
    }
}

CProvince* CAIKing::GetUnitDestination(const CUnit& unit) const
{
    // A real movement outranks a reservation, which counts only while the unit stands still. Null
    // means that the unit has neither.
    if (unit.IsMoving())
        return unit.GetDestination();
    const auto found = m_reservedDestinations.find(KeyOf(unit.GetId()));
    if (found != m_reservedDestinations.end() && found->second > 0)
        return FindProvince(found->second);
    return nullptr;
}

void CAIKing::ReserveDestination(const CUnit& unit, int32_t provinceId)
{
    // A province id of zero or less cancels the unit's reservation; a positive one replaces any
    // earlier one.
    if (provinceId > 0)
        m_reservedDestinations[KeyOf(unit.GetId())] = provinceId;
    else
        m_reservedDestinations.erase(KeyOf(unit.GetId()));
}
