/*
 * Turns what an agent lacks into transfers from those who hold it. Create picks the request class
 * by resource kind: budget and province requests are served from one giver through FulfilFrom,
 * unit requests by the King through FulfilByKing, which searches the country's units. Provinces
 * and units are ranked by a cost of distance plus penalties, the lowest first. Budget and unit
 * requests keep the amount still open and shrink as they are served, so one request can be met in
 * several steps.
 */
#include "game/ai/airequest.h"

#include "game/ai/aiking.h"
#include "game/ai/aiplan.h"
#include "game/country/country.h"
#include "game/country/territory.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/unit.h"

#include <array>
#include <utility>

namespace
{
// A unit weighed for a service: its cost and the unit.
using SCandidate = std::pair<float, CUnit*>;
using SCandidates = std::array<SCandidate, AI_MAX_UNIT_CANDIDATES>;

float DistanceBetween(const CProvince& from, const CProvince& to)
{
    return static_cast<float>(from.GetDistanceTo(to.GetId()).GetThousandths()) / 1000.0f;
}

// The territories lie side by side.
bool AreNeighbours(const CTerritory& first, const CTerritory& second)
{
    return first.GetBorderCount(&second) > 0;
}

// The lowest cost first, by exchange: each position is compared with every
// later one and swapped with a strictly cheaper one.
void SortByCost(SCandidates& candidates, int32_t count)
{
    // Only the first count entries are looked at. Equal costs can change places: 5a, 5b, 3 ends as
    // 3, 5b, 5a, so another sorting method may hand over a different unit.
    for (int32_t i = 0; i < count; ++i)
        for (int32_t j = i + 1; j < count; ++j)
            if (candidates[static_cast<size_t>(j)].first < candidates[static_cast<size_t>(i)].first)
                std::swap(candidates[static_cast<size_t>(i)], candidates[static_cast<size_t>(j)]);
}

// The holder's conditions shared by the army and navy services: a plan's
// units are lent only by plans that lend them, at least one priority below
// the requester.
bool HolderLends(CAIAgent& holder, float threshold)
{
    // A holder that is no plan lends whatever the threshold.
    CAIPlan* plan = holder.AsPlan();
    return plan == nullptr || (plan->LendsUnits() && plan->GetPriority() <= threshold);
}

float NavyStrength(CAIAgent& agent)
{
    float strength = 0.0f;
    if (CList<CUnit*>* navies = agent.GetNavies())
        for (CUnit* navy : *navies)
            strength += static_cast<float>(navy->GetTotalStrength().GetThousandths()) / 1000.0f;
    return strength;
}

// Takes what the giver has, up to the open amount: a request for 100 served by a giver holding 30
// moves 30 and stays open for 70.
class CBudgetRequest final : public CAIRequest
{
public:
    using CAIRequest::CAIRequest;

    void FulfilFrom(CAIAgent& giver) override
    {
        CAIAgent* requester = GetRequester();
        if (requester == nullptr)
            return;
        const int32_t kind = GetKind();
        const float held = Held(giver, kind);
        const float give = GetAmount() < held ? GetAmount() : held;
        // Written as a negation so that a value that is not a number is turned away along with
        // zero and negative holdings.
        if (!(give > 0.0f))
            return;
        // Lowered before the transfer, so that code reached from the Give call already sees only
        // the rest.
        SetAmount(GetAmount() - give);
        switch (kind) {
        case AI_RESOURCE_MONEY: giver.GiveMoney(*requester, give); break;
        case AI_RESOURCE_MANPOWER: giver.GiveManpower(*requester, give); break;
        case AI_RESOURCE_BUDGET2: giver.GiveBudget2(*requester, give); break;
        case AI_RESOURCE_BUDGET3: giver.GiveBudget3(*requester, give); break;
        default: giver.GiveBudget4(*requester, give); break;
        }
        // A plan that gave asks for as much again.
        CAIAgent* king = giver.GetKing();
        if (giver.IsStarted() && giver.IsPlan() && king != nullptr && king->IsKing())
            static_cast<CAIKing*>(king)->RequestBudget(giver, kind, give);
    }

private:
    static float Held(const CAIAgent& giver, int32_t kind)
    {
        // The default case stands for AI_RESOURCE_BUDGET4, since Create makes this class for the
        // five budget kinds alone. The switch in FulfilFrom relies on the same, so a new kind
        // needs a case in both.
        switch (kind) {
        case AI_RESOURCE_MONEY: return giver.GetMoney();
        case AI_RESOURCE_MANPOWER: return giver.GetManpower();
        case AI_RESOURCE_BUDGET2: return giver.GetBudget2();
        case AI_RESOURCE_BUDGET3: return giver.GetBudget3();
        default: return giver.GetBudget4();
        }
    }
};

// Asks for a single province or port; the amount of 1 makes the request open from the start.
class CProvinceRequest final : public CAIRequest
{
public:
    CProvinceRequest(CAIAgent* requester, int32_t kind) : CAIRequest(requester, kind) { SetAmount(1.0f); }

    void FulfilFrom(CAIAgent& giver) override
    {
        CAIAgent* requester = GetRequester();
        CProvince* target = GetTarget();
        if (requester == nullptr || target == nullptr)
            return;
        const bool port = GetKind() == AI_RESOURCE_PORT;
        const CTerritory* territory = target->GetTerritory();
        CList<CProvince*>* pool = port ? giver.GetPortPool() : giver.GetProvincePool();
        if (pool == nullptr || pool->IsEmpty())
            return;
        CProvince* best = nullptr;
        float bestCost = 0.0f;
        for (CProvince* province : *pool) {
            float cost = DistanceBetween(*target, *province);
            const CTerritory* there = province->GetTerritory();
            if (port) {
                // A besieged port is ruled out altogether, whereas a besieged province is merely
                // made dearer. If no port remains, the request stays open.
                if (province->HasSiege())
                    continue;
                if (territory != nullptr && there != territory)
                    cost += 1000000.0f;
            } else {
                // The penalties outweigh ordinary distances. A besieged province in the target's
                // territory at distance 10 costs 250010 and loses to an unbesieged one in a
                // neighbouring territory at distance 50, which costs 40050.
                if (province->HasSiege())
                    cost += 250000.0f;
                // If the target has no territory, provinces that have one pay the lower charge. If
                // the target has one, a province without any pays the higher.
                if (there != territory)
                    cost += territory == nullptr || (there != nullptr && AreNeighbours(*there, *territory))
                                ? 40000.0f
                                : 4000000.0f;
            }
            // The strict comparison keeps the earlier of two equally dear provinces.
            if (best == nullptr || cost < bestCost) {
                best = province;
                bestCost = cost;
            }
        }
        if (best == nullptr)
            return;
        Clear();
        if (port)
            giver.GivePort(*requester, *best);
        else
            giver.GiveProvince(*requester, *best);
        // A naval plan that gave a province asks for one again near its
        // target; the naval plans come with the Admiral.
    }
};

// Counts the wanted strength in the amount and, for navies, wanted ships beside it. Both services
// first collect and rank candidates, then offer them to the requester, which may refuse one.
class CUnitRequest final : public CAIRequest
{
public:
    using CAIRequest::CAIRequest;

    bool IsEmpty() const override
    {
        // Navies need a ship count of 0 as well, so a request whose strength is met can remain
        // open for ships.
        return CAIRequest::IsEmpty() && (GetKind() != AI_RESOURCE_NAVIES || GetShipCount() == 0);
    }
    bool IsUnitRequest() const override { return true; }
    void Clear() override
    {
        if (GetKind() == AI_RESOURCE_NAVIES)
            SetShipCount(0);
        SetAmount(0.0f);
    }
    void FulfilByKing(CAIKing& king) override
    {
        if (GetKind() == AI_RESOURCE_ARMIES)
            ServeArmies(king);
        else
            ServeNavies(king);
    }

private:
    // The requester's service ends when it stopped.
    bool RequesterStopped()
    {
        // Besides answering, this detaches a stopped requester from the request. A missing
        // requester also counts as stopped, so after false the pointer can be dereferenced, as
        // both services do.
        CAIAgent* requester = GetRequester();
        if (requester != nullptr && !requester->IsStarted()) {
            SetRequester(nullptr);
            return true;
        }
        return requester == nullptr;
    }

    void ServeArmies(CAIKing& king)
    {
        if (RequesterStopped())
            return;
        CAIAgent& requester = *GetRequester();
        CCountry* country = king.GetCountry();
        CProvince* target = GetTarget();
        if (country == nullptr || country->GetUnits().IsEmpty() || target == nullptr)
            return;
        // A requester of priority 25 gives a threshold of 24: a lending plan at 24 gives up its
        // units, one at 24.5 keeps them.
        const float threshold = GetAIPriority(requester) - 1.0f;
        const CTerritory* territory = target->GetTerritory();
        // Static, so entries of earlier calls remain in it; only the first count belong to this
        // call, and a nested call would write over the same array.
        static SCandidates candidates;
        int32_t count = 0;
        for (CUnit* unit : country->GetUnits()) {
            // The walk stops at the cap, so units further down the list are not weighed even if
            // they are nearer.
            if (count >= AI_MAX_UNIT_CANDIDATES)
                break;
            CAIAgent* holder = unit->GetAgent();
            // A unit nobody holds is put under the King and passed over in this walk; a later
            // service can weigh it.
            if (holder == nullptr) {
                unit->SetAgent(&king);
                continue;
            }
            const CProvince* location = unit->GetLocationProvince();
            // For a requester that is a plan, IsWatching asks the top plan, so units on the
            // chain's shared list are left out too.
            if (holder == &requester || location == nullptr || !unit->IsArmy() || !unit->CanMove() ||
                unit->IsRetreating() || unit->IsInCombat() || !HolderLends(*holder, threshold) ||
                requester.IsWatching(*unit))
                continue;
            const CTerritory* there = location->GetTerritory();
            if (there != nullptr && there->IsFrontline(there->GetTag()))
                continue;
            float cost = DistanceBetween(*target, *location);
            // An army 300 away in the target's territory costs 300 and goes before one 20 away in
            // a neighbouring territory, at 250020. If either territory is unknown, distance alone
            // counts.
            if (territory != nullptr && there != nullptr && there != territory)
                cost += AreNeighbours(*there, *territory) ? 250000.0f : 1000000.0f;
            candidates[static_cast<size_t>(count++)] = {cost, unit};
        }
        SortByCost(candidates, count);
        for (int32_t i = 0; i < count; ++i) {
            // Checked again before each army, because the last one may have met the request or the
            // requester may have stopped since.
            if (IsEmpty() || GetRequester() == nullptr || RequesterStopped())
                return;
            CUnit& army = *candidates[static_cast<size_t>(i)].second;
            if (!requester.TakeArmy(army))
                continue;
            SetAmount(GetAmount() - static_cast<float>(army.GetTotalStrength().GetThousandths()) / 1000.0f);
            // A small remainder counts as met: of 10 wanted, an army of 9.6 leaves 0.4 and closes
            // the request, while one of 9 leaves 1 and the next candidate is tried.
            if (GetAmount() < 0.5f)
                Clear();
        }
    }

    void ServeNavies(CAIKing& king)
    {
        if (RequesterStopped())
            return;
        CAIAgent& requester = *GetRequester();
        CCountry* country = king.GetCountry();
        CProvince* target = GetTarget();
        if (country == nullptr || country->GetUnits().IsEmpty() || target == nullptr)
            return;
        const float threshold = GetAIPriority(requester) - 1.0f;
        static SCandidates candidates;
        int32_t count = 0;
        for (CUnit* unit : country->GetUnits()) {
            if (count >= AI_MAX_UNIT_CANDIDATES)
                break;
            CAIAgent* holder = unit->GetAgent();
            if (holder == nullptr) {
                unit->SetAgent(&king);
                // The Contains check keeps the navy from being listed twice with the King.
                if (unit->IsNavy() && !king.GetNavies()->Contains(unit))
                    king.GetNavies()->PushBack(unit);
                continue;
            }
            const CNavy* navy = unit->AsNavy();
            // Navies with armies aboard stay with their holder, and when ships are wanted a navy
            // without subunits is no help.
            if (holder == &requester || navy == nullptr || !unit->CanMove() || !navy->GetCarriedArmies().empty() ||
                (GetShipCount() >= 1 && unit->GetSubunitCount() < 1) || !HolderLends(*holder, threshold) ||
                requester.IsWatching(*unit))
                continue;
            const CProvince* location = unit->GetLocationProvince();
            // Unlike an army, a navy without a location province stays a candidate, at cost 0.
            float cost = location != nullptr ? DistanceBetween(*target, *location) : 0.0f;
            if (location != nullptr && location->GetPort() != nullptr && holder->IsPlan())
                cost += 250000.0f;
            candidates[static_cast<size_t>(count++)] = {cost, unit};
        }
        SortByCost(candidates, count);
        for (int32_t i = 0; i < count; ++i) {
            if (IsEmpty() || GetRequester() == nullptr || RequesterStopped())
                return;
            CUnit& navy = *candidates[static_cast<size_t>(i)].second;
            // Strength is counted as what the requester's navies gain from the transfer, so the
            // sum has to be taken before TakeNavy.
            const float before = NavyStrength(requester);
            if (!requester.TakeNavy(navy))
                continue;
            SetAmount(GetAmount() - (NavyStrength(requester) - before));
            // Only the strength is closed here. With 5 strength and 4 ships wanted, a navy
            // bringing 4.5 and 3 ships leaves 0 strength and 1 ship, and the loop goes on.
            if (GetAmount() < 0.9f)
                SetAmount(0.0f);
            SetShipCount(GetShipCount() - navy.GetSubunitCount());
        }
    }
};
} // namespace

// Returns null for a kind it does not know, so a caller must check the result before using it.
std::unique_ptr<CAIRequest> CAIRequest::Create(CAIAgent* requester, int32_t kind)
{
    switch (kind) {
    case AI_RESOURCE_MONEY:
    case AI_RESOURCE_MANPOWER:
    case AI_RESOURCE_BUDGET2:
    case AI_RESOURCE_BUDGET3:
    case AI_RESOURCE_BUDGET4: return std::unique_ptr<CAIRequest>(new CBudgetRequest(requester, kind));
    case AI_RESOURCE_ARMIES:
    case AI_RESOURCE_NAVIES: return std::unique_ptr<CAIRequest>(new CUnitRequest(requester, kind));
    case AI_RESOURCE_PROVINCE:
    case AI_RESOURCE_PORT: return std::unique_ptr<CAIRequest>(new CProvinceRequest(requester, kind));
    default: return nullptr;
    }
}

bool CAIRequest::IsEmpty() const
{
    // The small tolerance absorbs rounding left by repeated float subtraction; a negative amount,
    // after more was given than asked, is empty too.
    return m_amount <= 0.000001f;
}
