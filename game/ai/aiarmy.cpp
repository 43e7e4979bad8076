/*
 * Runs one plan of a computer-played country: a group of armies gathered round a main army, with
 * fleets borrowed from the admiral when it must cross water. Each Update first carries out or
 * drops the stored unit orders, then takes in the armies split off earlier, and then runs Step.
 * Step merges armies standing together or, when nothing was merged, decides for the main army and
 * after it for the followers. Whether the main army fights on land or is shipped depends on
 * m_transportTarget, where 0 means no transport. Moves are remembered in m_orders, so that a unit
 * with a goal counts as busy and is not sent elsewhere without a reason.
 */
#include "game/ai/aiarmy.h"

#include "engine/platform/log.h"
#include "engine/script/idtables.h"
#include "game/ai/aiadmiral.h"
#include "game/ai/aiking.h"
#include "game/ai/airandom.h"
#include "game/ai/aiunitorder.h"
#include "game/country/country.h"
#include "game/country/countryrelation.h"
#include "game/country/territory.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/mapprovince.h"
#include "game/map/port.h"
#include "game/map/pathfinder.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/siegecombat.h"
#include "game/military/unit.h"
#include "game/military/unitcommands.h"
#include "game/military/unitlist.h"
#include "game/military/unitrules.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace
{
constexpr float kDefencePriority = 1000.0f;
// A number of days that stands for "no arrival". It compares as later than any march of fewer than
// 100000 days, so std::min and the "leaves before we come" tests work without a separate flag.
constexpr int32_t kNotNear = 100000;

// Orders and the pending list keep ids instead of pointers, so a unit is looked up afresh at each
// use and callers test the result for null.
CUnit* LookUpUnit(const CId& id)
{
    return id.IsNull() ? nullptr : FindObjectById<CUnit>(id);
}

// The agent as the King it is (the King's class is the only one that says
// so); null for any other agent.
CAIKing* KingOf(CAIAgent* agent)
{
    return agent != nullptr && agent->IsKing() ? static_cast<CAIKing*>(agent) : nullptr;
}

// The regiments of an army as the computer player counts them: its working
// list while one is filled, else its subunits.
int32_t Regiments(const CUnit& unit)
{
    return unit.GetEarmarked().empty() ? unit.GetSubunitCount() : static_cast<int32_t>(unit.GetEarmarked().size());
}

// Total strength as a plain number: 12500 thousandths give 12.5. The scores and odds below are
// worked out in this unit, while a few tests compare the raw thousandths.
float Strength(const CUnit& unit)
{
    return static_cast<float>(unit.GetTotalStrength().GetThousandths()) / 1000.0f;
}

// The land neighbours of the province that can be crossed into.
template <typename TVisit>
void ForLandNeighbours(const CProvince& province, TVisit visit)
{
    for (const CAdjacency& adjacency : GetAIAdjacencies(province)) {
        if (adjacency.kind == ADJACENCY_IMPASSABLE)
            continue;
        CProvince* neighbour = FindProvince(adjacency.neighbour);
        // Sea zones are dropped here, so the threat and support counts built on this walk see land
        // approaches alone.
        if (neighbour != nullptr && neighbour->IsLand())
            visit(*neighbour);
    }
}

// Looks through the list of `from` only. Unlike ForLandNeighbours it accepts sea and land alike,
// which DoTransport needs to see that a fleet at sea lies beside its target.
bool IsNeighbour(const CProvince& from, int32_t id)
{
    for (const CAdjacency& adjacency : GetAIAdjacencies(from))
        if (adjacency.neighbour == id && adjacency.kind != ADJACENCY_IMPASSABLE)
            return true;
    return false;
}

// The days until a moving unit reaches the next province of its path.
int32_t DaysToNextProvince(const CUnit& unit)
{
    // Whole days rounded down: 47 hours left give 1, and 23 hours give 0. An arrival date already
    // passed gives 0 instead of a negative count.
    return std::max(0, (unit.GetArrivalDate().GetHours() - GetToday().GetHours()) / 24);
}

// The occupied share of the home lands in thousandths: over the country's
// provinces in the capital's territory and the territories next to it, the
// share it does not control, plus 100 when the capital is held by another.
int32_t HomeOccupation(const CCountry& country)
{
    const CProvince* capital = FindProvince(country.GetCapital());
    const CTerritory* home = capital != nullptr ? capital->GetTerritory() : nullptr;
    // Without a capital, or with one outside any territory, there are no home lands to measure,
    // and the answer reads as "nothing occupied".
    if (home == nullptr)
        return 0;
    int32_t all = 0;
    int32_t held = 0;
    for (const CTerritory* territory : country.GetTerritories()) {
        // The capital's own territory is let through by the first comparison, the ones beside it
        // by their border count.
        if (territory == nullptr || (territory != home && home->GetBorderCount(territory) == 0))
            continue;
        for (const CProvince* province : territory->GetProvinces())
            if (province->IsOwnedBy(country.GetTag())) {
                ++all;
                held += province->GetController() == country.GetTag() ? 1 : 0;
            }
    }
    // With 7 of 9 provinces held this is 1000 - 777 = 223, and 323 once the capital is lost too,
    // which crosses the limit of 300 in DecideMainArmy. When no province was counted, the divisor
    // of 1 avoids a division by zero and the result is 1000.
    int32_t occupation = 1000 - held * 1000 / std::max(all, 1);
    if (!(capital->GetController() == country.GetTag()))
        occupation += 100;
    return occupation;
}

// A territory touches itself, and a null one touches nothing, so callers may pass the result of a
// failed lookup as `other`.
bool TouchesTerritory(const CTerritory& territory, const CTerritory* other)
{
    return other != nullptr && (other == &territory || territory.GetBorderCount(other) > 0);
}

// Takes ownership of the command. With no poster set, the command is destroyed unsent and the
// caller is not told.
void Post(std::unique_ptr<CCommand> command)
{
    if (IDiplomacyPoster* poster = GetDiplomacyPoster())
        poster->PostCommand(std::move(command));
}

// The land paths the main armies' cautious searches found, each with every
// question the search put to the unit and the answer it got. The search
// reads the world through these questions alone, beside the map, so while
// the unit gives every answer again (a question being asked again only
// while those before it were answered alike) the same search would take the
// same steps and find the same path. The unit's strength counts only as the
// cautious rules compare it with the hostile strengths asked: a strength
// that compares alike with each of them is the same answer. Kept per thread
// for the map and the template revision they were found on
// (CProvinceTemplate::GetRevision), at most kPathsKept of them, all dropped
// when full.
class CKeptLandPaths
{
public:
    // The path kept from `start` to `goal` when the unit answers as the
    // search's unit did; else null.
    const std::vector<int32_t>* Find(const IPathUnit& unit, const CProvince& start, const CProvince& goal)
    {
        // Must come before the lookup: a path kept for another map or template revision may not be
        // compared at all.
        Refresh();
        const auto kept = m_paths.find(Key(start, goal));
        if (kept == m_paths.end())
            return nullptr;
        const std::vector<SQuestion>& asked = kept->second.asked;
        // The questions are replayed in the order the search asked them, and the first differing
        // answer ends the comparison.
        for (const SQuestion& question : asked) {
            const int64_t answer = Answer(unit, question.kind, question.province);
            if (question.kind == QUESTION_STRENGTH) {
                // Example: the search saw hostile strengths 5000 and 12000 with a strength of
                // 8000. A strength of 11000 still lies between them and passes; 12500 now covers
                // 12000 as well, so the path is refused. The hostile answers used here are the
                // recorded ones, each of which is checked for equality at its own place in the
                // list.
                if (std::any_of(asked.begin(), asked.end(), [&](const SQuestion& hostile) {
                        return hostile.kind == QUESTION_HOSTILE &&
                               (hostile.answer <= answer) != (hostile.answer <= question.answer);
                    }))
                    return nullptr;
            } else if (answer != question.answer) {
                return nullptr;
            }
        }
        // The pointer leads into m_paths, so a later Search or Refresh that clears or replaces the
        // entry leaves it dangling. Use the steps at once and do not store it.
        return &kept->second.steps;
    }

    // The cautious search from `start` to `goal` (CPathFinder::FindPath),
    // its path kept when it finds one.
    bool Search(const IPathUnit& unit, CCautiousPathFinder& rules, const CProvince& start, const CProvince& goal,
                CList<int32_t>& path)
    {
        Refresh();
        SPath found;
        // The wrapper writes into found.asked through a reference, so `found` has to outlive the
        // search and is moved into the map only afterwards.
        const CAskingUnit asking(unit, found.asked);
        // A failed search leaves nothing in the table. CanReachByLand learns from failures in
        // another way, through RememberEnclosure.
        if (!rules.FindPath(asking, start, goal, path))
            return false;
        if (m_paths.size() >= kPathsKept)
            m_paths.clear();
        found.steps.assign(path.begin(), path.end());
        // One path is kept for each pair of start and goal; a newer one replaces the older
        // together with its questions.
        m_paths[Key(start, goal)] = std::move(found);
        return true;
    }

private:
    static constexpr size_t kPathsKept = 1024;
    // One kind for each question CAskingUnit passes on. A new kind needs its own case in Answer,
    // since the fallback of 0 there would make all units look alike.
    enum EQuestion : uint8_t
    {
        QUESTION_NAVY,
        QUESTION_ENTER,
        QUESTION_SEA_CLOSED,
        QUESTION_STRENGTH,
        QUESTION_HOSTILE
    };
    // `province` is 0 for the questions about the unit itself (navy, strength). `answer` holds 1
    // or 0 for yes and no, and the plain value for strengths.
    struct SQuestion
    {
        EQuestion kind;
        int32_t province;
        int64_t answer;
    };
    struct SPath
    {
        // In the order asked, which Find relies on: a later question has a meaning only while the
        // earlier ones were answered alike.
        std::vector<SQuestion> asked;
        std::vector<int32_t> steps;
    };

    // The unit's answer now, the province taken from the game's table (which
    // holds the map's provinces the search steps through).
    static int64_t Answer(const IPathUnit& unit, EQuestion kind, int32_t id)
    {
        // Navy and strength concern the unit alone, so no province is looked up for them. The rest
        // find theirs by the id noted during the search.
        return Answer(unit, kind, kind == QUESTION_NAVY || kind == QUESTION_STRENGTH ? nullptr : FindProvince(id));
    }
    // Shared by the recording and the replay, so both turn an answer into a number in the same
    // way. A null province counts as "may not enter", "not closed" and no hostile strength.
    static int64_t Answer(const IPathUnit& unit, EQuestion kind, const CProvince* province)
    {
        switch (kind) {
        case QUESTION_NAVY:
            return unit.IsNavy() ? 1 : 0;
        case QUESTION_ENTER:
            return province != nullptr && unit.CanEnter(*province) ? 1 : 0;
        case QUESTION_SEA_CLOSED:
            return province != nullptr && unit.IsSeaZoneClosed(*province) ? 1 : 0;
        case QUESTION_STRENGTH:
            return unit.GetTotalStrength();
        case QUESTION_HOSTILE:
            return province != nullptr ? unit.GetHostileStrength(*province) : 0;
        }
        return 0;
    }

    // The unit the search asks, noting each question and its answer.
    class CAskingUnit final : public IPathUnit
    {
    public:
        CAskingUnit(const IPathUnit& unit, std::vector<SQuestion>& asked) : m_unit(unit), m_asked(asked) {}

        bool IsNavy() const override { return Note(QUESTION_NAVY, nullptr) != 0; }
        bool CanEnter(const CProvince& province) const override { return Note(QUESTION_ENTER, &province) != 0; }
        bool IsSeaZoneClosed(const CProvince& seaZone) const override
        {
            return Note(QUESTION_SEA_CLOSED, &seaZone) != 0;
        }
        int64_t GetTotalStrength() const override { return Note(QUESTION_STRENGTH, nullptr); }
        int64_t GetHostileStrength(const CProvince& province) const override
        {
            return Note(QUESTION_HOSTILE, &province);
        }

    private:
        // Asks the real unit, stores question and answer, and hands the answer on, so the search
        // behaves as if it spoke to the unit directly. Being const does not prevent the append,
        // because m_asked is a reference to a list outside the object.
        int64_t Note(EQuestion kind, const CProvince* province) const
        {
            const int64_t answer = Answer(m_unit, kind, province);
            m_asked.push_back(SQuestion{kind, province != nullptr ? province->GetId() : 0, answer});
            return answer;
        }

        const IPathUnit& m_unit;
        std::vector<SQuestion>& m_asked;
    };

    // The start fills the upper 32 bits and the goal the lower: 5 to 7 gives 5 * 2^32 + 7, a
    // different key from 7 to 5. The cast to uint32_t keeps a negative id from spreading its sign
    // bits over the start's half.
    static uint64_t Key(const CProvince& start, const CProvince& goal)
    {
        return (uint64_t{static_cast<uint32_t>(start.GetId())} << 32) | static_cast<uint32_t>(goal.GetId());
    }

    // Find and Search both call this first. Any new method reading m_paths has to do the same.
    void Refresh()
    {
        const CMap* map = GetMap();
        const uint64_t revision = CProvinceTemplate::GetRevision();
        if (m_map != map || m_revision != revision) {
            m_paths.clear();
            m_map = map;
            m_revision = revision;
        }
    }

    // Used for comparison alone and not dereferenced, so it may outlast the map it points to.
    const CMap* m_map = nullptr;
    uint64_t m_revision = 0;
    std::unordered_map<uint64_t, SPath> m_paths;
};

// One table for each thread, so no lock is needed. The price is that a path found on one thread is
// unknown to the others.
CKeptLandPaths& KeptLandPaths()
{
    thread_local CKeptLandPaths kept;
    return kept;
}

// The unit's own path, up to the goal, is a way from `here` that the rules
// still leave open.
bool HoldsOpenWay(const CUnit& unit, const IPathUnit& view, const CPathFinder& rules, const CProvince& here,
                  const CProvince& goal)
{
    // The path may run on past the goal, so it is cut there: steps 4, 9, 12, 15 with goal 12 are
    // tested as 4, 9, 12. A path that does not contain the goal proves nothing and gives false.
    const std::vector<int32_t>& steps = unit.GetPath();
    const auto last = std::find(steps.begin(), steps.end(), goal.GetId());
    return last != steps.end() &&
           rules.IsOpenRoute(view, here, goal, std::span<const int32_t>(steps.data(), last - steps.begin() + 1));
}
} // namespace

// Falls back to a shared empty list when no map is loaded or the province has no template, so
// callers can loop over the result without a null test.
const std::vector<CAdjacency>& GetAIAdjacencies(const CProvince& province)
{
    static const std::vector<CAdjacency> none;
    const CMap* map = GetMap();
    const CProvinceTemplate* place = map != nullptr ? map->GetProvinceTemplate(province.GetId()) : nullptr;
    return place != nullptr ? place->GetAdjacencies() : none;
}

CAIArmy::CAIArmy(CAIAgent& king, int32_t homeProvince) : CAIPlan(king), m_home(homeProvince) {}

// Subscribes to arrivals and sets a short countdown, so that the first decision does not have to
// wait for an army to arrive.
void CAIArmy::Start()
{
    CAIPlan::Start();
    SetPriority(kDefencePriority);
    CAIAgentSubscribe(AI_EVENT_ARMY_ARRIVED, this, true);
    SetCountdown(1);
}

// Undoes Start from the end backwards. The subscription was made with `this` and therefore has to
// be taken back by the same plan.
void CAIArmy::Stop()
{
    m_orders.clear();
    CAIAgentUnsubscribe(AI_EVENT_ARMY_ARRIVED, this);
    CAIPlan::Stop();
}

// The order matters: armies taken in from the pending list are already in m_armies when Step
// merges and counts. A plan that is not started still sets a countdown of 1 but takes no
// decisions.
void CAIArmy::Update()
{
    ProcessUnitOrders();
    TakePendingUnits();
    SetCountdown(IsStarted() ? Step() : 1);
}

// Sorts the orders into those to drop and those to carry out, and acts after the loop, because
// removing entries while walking m_orders would invalidate the iterators.
void CAIArmy::ProcessUnitOrders()
{
    const CDate today = GetToday();
    std::vector<CId> gone;
    std::vector<std::pair<CId, int32_t>> due;
    for (const auto& entry : m_orders) {
        const CUnit* unit = LookUpUnit(entry->unit);
        // Days are compared as whole days, so hours 49 and 71 fall on the same one. An order ends
        // once its unit is on the move, caught up in fighting, or gone, or once its day has
        // passed; one due later is left alone.
        if (unit == nullptr || unit->IsMoving() || unit->IsInCombat() || unit->IsInSiege() || unit->IsRetreating() ||
            entry->due.GetHours() / 24 < today.GetHours() / 24)
            gone.push_back(entry->unit);
        else if (entry->due.GetHours() / 24 == today.GetHours() / 24)
            due.push_back({entry->unit, entry->target});
    }
    // An order carried out here stays in the list. It is dropped on a later pass, when the unit is
    // found moving or the day is over; until then a unit still standing is sent again.
    for (const auto& [id, target] : due)
        if (CUnit* unit = LookUpUnit(id))
            MoveUnitTo(*unit, target);
    for (const CId& id : gone)
        RemoveUnitOrder(id);
}

// Brings the armies made by SplitArmy into the plan. They are known by id alone until their unit
// can be found.
void CAIArmy::TakePendingUnits()
{
    CList<CId> pending;
    // Each id gets one try: the swap empties m_pending before the loop, and an id without a unit
    // is not put back.
    std::swap(pending, m_pending);
    for (const CId& id : pending) {
        CUnit* unit = LookUpUnit(id);
        // The Contains test keeps a unit that joined by another way from being taken twice.
        if (unit != nullptr && unit->IsArmy() && !m_armies.Contains(unit))
            TakeArmy(*unit);
    }
}

void CAIArmy::OnArmyArrived(CUnit& army)
{
    // Every plan hears of every arrival: most are of armies of other plans.
    if (!m_armies.Contains(&army))
        return;
    const CArmy* held = army.AsArmy();
    const CProvince* location = army.GetLocationProvince();
    // Armies at sea or on ships are left to DoTransport, which does its own merging of fleets.
    if (held == nullptr || held->IsEmbarked() || location == nullptr || !location->IsLand())
        return;
    if (&army == GetMainArmy()) {
        // The count includes the arriving army itself, so 2 means that at least one other army of
        // the plan stands here. The main army then stops instead of marching on, which gives the
        // merge below a chance.
        int32_t here = 0;
        for (const CUnit* other : m_armies)
            here += other->GetLocation() == army.GetLocation() ? 1 : 0;
        if (here >= 2)
            HaltUnit(army);
    }
    // With the country's merge test, which the command makes again: a group
    // it refuses is not posted.
    MergeArmiesAt(*location, true);
}

// Sends the plan's home as the army's base and KEEP in the target's place; SetTransportTarget does
// the reverse. Unlike TakeNavy it accepts armies even before the plan has started.
bool CAIArmy::TakeArmy(CUnit& army)
{
    TakeUnit(army);
    if (CArmy* held = army.AsArmy())
        MarkArmy(*held, m_home, CArmyPlanCommand::KEEP);
    return true;
}

// Drops the order as well as the army, so ProcessUnitOrders cannot move a unit that has left the
// plan. It shortens m_armies, so do not call it from a loop over that list.
void CAIArmy::ReleaseArmy(CUnit& army)
{
    RemoveUnitOrder(army.GetId());
    // A unit being destroyed has already left its holder and is no longer
    // an army to mark.
    if (army.GetAgent() == this)
        if (CArmy* held = army.AsArmy())
            MarkArmy(*held, 0, CArmyPlanCommand::KEEP);
    m_armies.RemoveItem(&army);
}

// Does nothing when the agent above this plan is not a King.
void CAIArmy::MarkArmy(CArmy& army, int32_t base, int32_t target)
{
    if (CAIKing* king = KingOf(GetKing()))
        king->MarkArmy(army, base, target);
}

bool CAIArmy::TakeNavy(CUnit& navy)
{
    // The admiral or any other caller must look at the result: a plan that is not running refuses
    // the fleet.
    if (!IsStarted())
        return false;
    TakeUnit(navy);
    return true;
}

// Changes m_navies, which is why loops that give fleets away in this class run over a copy.
void CAIArmy::ReleaseNavy(CUnit& navy)
{
    RemoveUnitOrder(navy.GetId());
    m_navies.RemoveItem(&navy);
}

// The main army is simply the first in the list and null when there is none. Its place is the
// whole record of its rank: DecideFollowers appoints a new one by moving it to the front.
CUnit* CAIArmy::GetMainArmy() const
{
    for (CUnit* army : m_armies)
        return army;
    return nullptr;
}

// Null when there is no main army, or when it has no location or that location lies in no
// territory; callers have to allow for each.
CTerritory* CAIArmy::GetMainArmyTerritory() const
{
    const CUnit* main = GetMainArmy();
    const CProvince* location = main != nullptr ? main->GetLocationProvince() : nullptr;
    return location != nullptr ? location->GetTerritory() : nullptr;
}

// The switch between the two modes of Step: a province id starts a transport, and 0 ends it and
// gives the fleets back.
void CAIArmy::SetTransportTarget(int32_t province, bool landing)
{
    m_transportTarget = province;
    m_landing = landing;
    // Passes the target on to the army's mark and leaves its base as TakeArmy set it.
    if (CUnit* main = GetMainArmy())
        if (CArmy* army = main->AsArmy())
            MarkArmy(*army, CArmyPlanCommand::KEEP, province);
    if (province == 0)
        if (CAIKing* king = KingOf(GetKing()))
            if (CAIAgent* admiral = king->GetAdmiral()) {
                // Copied first, because ReleaseNavy takes entries out of m_navies and would upset
                // a loop over the list itself.
                const std::vector<CUnit*> navies(m_navies.begin(), m_navies.end());
                for (CUnit* navy : navies)
                    admiral->TakeNavy(*navy);
            }
}

bool CAIArmy::IsPendingUnit(const CId& unit) const
{
    return m_pending.Contains(unit);
}

bool CAIArmy::CanBeReleased() const
{
    // An empty plan is not released either, since it has no army to give.
    if (IsThreatened() || m_armies.IsEmpty())
        return false;
    const CTerritory* territory = GetMainArmyTerritory();
    // A main army without a territory has no front line to hold, so it does not keep the plan from
    // being released.
    return territory == nullptr || !territory->IsFrontline(CCountryTag());
}

// Judges from the main army alone, cheapest tests first. An embarked army is never threatened by
// this measure, whatever the rest would say.
bool CAIArmy::IsThreatened() const
{
    const CUnit* main = GetMainArmy();
    if (main == nullptr)
        return false;
    if (const CArmy* army = main->AsArmy(); army != nullptr && army->IsEmbarked())
        return false;
    if (main->IsInCombat() || main->IsInSiege() || main->IsRetreating())
        return true;
    const CProvince* location = main->GetLocationProvince();
    const CCountry* country = GetCountry();
    if (location == nullptr || country == nullptr)
        return false;
    const CCountryTag& own = GetCountryTag();
    if (CUnitList(location->GetUnits()).CountHostileRegiments(own) >= 1)
        return true;
    bool threatened = false;
    // The walk over the neighbours cannot be cut short from inside, so once the answer is known
    // the remaining visits return at once.
    ForLandNeighbours(*location, [&](const CProvince& neighbour) {
        if (threatened)
            return;
        // Owner and controller must both be at war with us: an enemy province we have occupied is
        // no threat by itself, though hostile regiments standing in it still are.
        if (neighbour.HasOwner() && country->IsAtWarWith(neighbour.GetOwner()) &&
            country->IsAtWarWith(neighbour.GetController()))
            threatened = true;
        else if (CUnitList(neighbour.GetUnits()).CountHostileRegiments(own) >= 1)
            threatened = true;
    });
    return threatened;
}

// Picks the cheapest province as seen from the main army, null when there is no main army or the
// territory is empty. The additions rank the wishes far above distance: an enemy province without
// a port at distance 100 costs 10100, a peaceful one with a port at 900 costs 5900 and wins.
CProvince* CAIArmy::FindNearestProvince(const CTerritory& territory) const
{
    const CUnit* main = GetMainArmy();
    const CCountry* country = GetCountry();
    if (main == nullptr || country == nullptr)
        return nullptr;
    const CProvince* location = main->GetLocationProvince();
    if (location == nullptr)
        return nullptr;
    CProvince* best = nullptr;
    float least = 1000000.0f;
    for (CProvince* province : territory.GetProvinces()) {
        float cost = static_cast<float>(location->GetDistanceTo(province->GetId()).GetThousandths()) / 1000.0f;
        if (province->IsOwnedBy(GetCountryTag()))
            cost -= 400.0f;
        if (!country->IsAtWarWith(province->GetOwner()))
            cost += 5000.0f;
        if (province->GetPort() == nullptr)
            cost += 10000.0f;
        if (cost < least) {
            least = cost;
            best = province;
        }
    }
    return best;
}

// ---- Unit orders ----

const CAIUnitOrderEntry* CAIArmy::FindUnitOrder(const CId& unit) const
{
    // SetUnitOrder keeps at most one entry for each unit, so the first match is the order. The
    // pointer belongs to m_orders and dies with RemoveUnitOrder.
    for (const auto& entry : m_orders)
        if (entry->unit == unit)
            return entry.get();
    return nullptr;
}

// The id comes by reference and the matching entry is destroyed here, so do not pass an entry's
// own `unit` field. ProcessUnitOrders collects copies for this reason.
void CAIArmy::RemoveUnitOrder(const CId& unit)
{
    std::erase_if(m_orders, [&unit](const std::unique_ptr<CAIUnitOrderEntry>& entry) { return entry->unit == unit; });
}

void CAIArmy::SetUnitOrder(const CUnit& unit, int32_t target, int32_t days)
{
    for (const auto& entry : m_orders)
        if (entry->unit == unit.GetId()) {
            // An entry already present gets the new target but keeps its due day. A target of 0
            // cancels the order.
            if (target != 0)
                entry->target = target;
            else
                RemoveUnitOrder(unit.GetId());
            // Leaving at once is required: after RemoveUnitOrder the iterators of this loop are no
            // longer valid.
            return;
        }
    auto entry = std::make_unique<CAIUnitOrderEntry>();
    entry->unit = unit.GetId();
    entry->target = target;
    // Whole days are added to the current hour: at hour 240 (day 10) with 3 days the order is due
    // at hour 312, on day 13.
    entry->due = CDate::FromHours(GetToday().GetHours() + days * 24);
    m_orders.push_back(std::move(entry));
}

// The order goes too, or ProcessUnitOrders could send the unit off again on the same day.
void CAIArmy::HaltUnit(const CUnit& unit)
{
    RemoveUnitOrder(unit.GetId());
    Post(std::make_unique<CCancelMovementCommand>(unit));
}

// Busy means on the move or holding an order with a real target, so a unit whose march is planned
// for a later day counts as well.
bool CAIArmy::IsBusy(const CUnit& unit) const
{
    if (unit.IsMoving())
        return true;
    const CAIUnitOrderEntry* order = FindUnitOrder(unit.GetId());
    return order != nullptr && order->target >= 1;
}

// The unit's real destination comes before the stored order, which may hold an older target. A
// unit standing still without an order has no goal, and the result is null.
CProvince* CAIArmy::GetGoalProvince(const CUnit& unit) const
{
    if (unit.IsMoving() || unit.IsRetreating())
        if (CProvince* destination = unit.GetDestination())
            return destination;
    const CAIUnitOrderEntry* order = FindUnitOrder(unit.GetId());
    return order != nullptr && order->target > 0 ? FindProvince(order->target) : nullptr;
}

// ---- Judgements ----

int32_t CAIArmy::GetArrivalDays(const CUnit& army, const CProvince& province) const
{
    const CProvince* location = army.GetLocationProvince();
    // Arrival is estimated for direct neighbours only. For anything farther the caller gets
    // kNotNear, which makes all moving units seem to leave in time.
    if (location == nullptr || !IsNeighbour(*location, province.GetId()))
        return kNotNear;
    // An army already marching into the province needs just the rest of the way. One marching
    // elsewhere falls through and is charged the full cost from where it stands.
    if (army.IsMoving()) {
        const CProvince* next = army.GetNextProvince();
        if (next != nullptr && next->GetId() == province.GetId())
            return DaysToNextProvince(army);
    }
    return army.GetRouteCost(*location, province);
}

// Adds up who will be in the province when the army gets there: those who stay, and those marching
// in from land neighbours. MoveArmy asks it about the first step, and the deciding methods ask it
// about the next step of a march under way.
bool CAIArmy::CanHold(const CUnit& army, const CProvince& province) const
{
    const CCountry* country = GetCountry();
    if (country == nullptr)
        return false;
    const CCountryTag& own = GetCountryTag();
    // As in the target score: the arrival only when a unit on the move asks.
    std::optional<int32_t> arrival;
    // Works the arrival out on first use and keeps it, so the route cost is asked for once at
    // most.
    const auto arrivalDays = [&]() {
        if (!arrival)
            arrival = GetArrivalDays(army, province);
        return *arrival;
    };
    float ours = Strength(army);
    float enemy = 0.0f;
    // Units of countries that are neither ours, nor enemies, nor covered by the access test count
    // for neither side.
    const auto count = [&](const CUnit& unit) {
        if (unit.GetOwner() == own) {
            ours += Strength(unit);
        } else if (country->IsAtWarWith(unit.GetOwner())) {
            enemy += Strength(unit);
        } else if (country->HasAccessTo(unit.GetOwner(), true)) {
            ours += Strength(unit);
        }
    };
    for (const CUnit* unit : province.GetUnits()) {
        if (unit->IsNavy() || unit->IsRetreating() || unit == &army)
            continue;
        // A unit that will have left before the army arrives neither helps nor harms.
        if (unit->IsMoving() && DaysToNextProvince(*unit) < arrivalDays())
            continue;
        count(*unit);
    }
    ForLandNeighbours(province, [&](const CProvince& neighbour) {
        for (const CUnit* unit : neighbour.GetUnits()) {
            // The army itself is left out, since its strength is already in `ours`. Of the other
            // units next door, those marching into this province are counted whenever they may
            // arrive.
            if (unit->IsNavy() || unit == &army || !unit->IsMoving())
                continue;
            const CProvince* next = unit->GetNextProvince();
            if (next != nullptr && next->GetId() == province.GetId())
                count(*unit);
        }
    });
    // Being outnumbered up to half again is accepted: a strength of 10 holds against 14, but not
    // against 15, because the comparison is strict.
    return ours * 1.5f > enemy;
}

// Allows land owned or held by us or a fighting ally, and enemy land directly beside ground such a
// friend controls. This keeps targets at most one province deep in hostile country.
bool CAIArmy::CanOperateIn(const CUnit& /*army*/, const CProvince& province) const
{
    const CCountry* country = GetCountry();
    if (country == nullptr)
        return false;
    const CCountryTag& own = GetCountryTag();
    const auto friendly = [&](const CCountryTag& tag) {
        if (tag == own)
            return true;
        // An invalid tag, as for land without an owner, is turned away before a relation is asked
        // for.
        if (!tag.IsValid())
            return false;
        const CCountryRelation& relation = country->GetRelation(tag);
        // An ally who is not in the war with us does not count as a friend here.
        return relation.HasAlliance() && relation.IsWarAlly();
    };
    const CCountryTag owner = province.GetOwner();
    if (friendly(owner))
        return true;
    const CCountryTag holder = province.GetControllerOrBesieger();
    if (friendly(holder))
        return true;
    // Owner and holder must both be enemies, so enemy land occupied by a third country at peace
    // with us is left alone.
    if (!country->IsAtWarWith(owner) || !country->IsAtWarWith(holder))
        return false;
    bool next = false;
    ForLandNeighbours(province,
                      [&](const CProvince& neighbour) { next = next || friendly(neighbour.GetController()); });
    return next;
}

// Compares the main army with all regiments of the plan in its territory or on their way to it.
// DecideMainArmy then gathers the plan before it looks for a fight.
bool CAIArmy::IsMainArmyTooSmall() const
{
    const CUnit* main = GetMainArmy();
    if (m_armies.GetCount() <= 1 || main == nullptr || main->IsRetreating())
        return false;
    const CTerritory* territory = GetMainArmyTerritory();
    int32_t total = 0;
    for (const CUnit* army : m_armies) {
        const CProvince* location = army->GetLocationProvince();
        const CProvince* goal = GetGoalProvince(*army);
        if ((location != nullptr && territory != nullptr && location->GetTerritory() == territory) ||
            (goal != nullptr && goal->GetId() == main->GetLocation()))
            total += Regiments(*army);
    }
    // With 8 of 12 regiments the share is 0.667 and the army is too small; with 9 of 12 it is 0.75
    // and large enough. The divisor of 1 covers a total of 0, which occurs when the main army's
    // territory is unknown.
    return static_cast<float>(Regiments(*main)) / static_cast<float>(std::max(total, 1)) < 0.67f;
}

// Collects what is the same for every province an army might choose, so ChooseTarget works it out
// once and not for each candidate.
CAIArmy::STargetFacts CAIArmy::GetTargetFacts(const CUnit& army) const
{
    STargetFacts facts;
    facts.country = GetCountry();
    facts.location = army.GetLocationProvince();
    // The cast serves only to call GetKing from a const method.
    facts.king = KingOf(const_cast<CAIArmy*>(this)->GetKing());
    facts.regiments = Regiments(army);
    if (facts.country != nullptr) {
        facts.atWar = facts.country->IsAtWar();
        // Set in peace and only with a King present, a promise ScoreTarget relies on when it uses
        // `king` without a test.
        facts.seekHomeFront = !facts.atWar && facts.king != nullptr && facts.king->HasWarTargets();
    }
    return facts;
}

// For scoring a single province; a loop over many should collect the facts once and use the other
// overload.
float CAIArmy::ScoreTarget(const CUnit& army, const CProvince& province) const
{
    return ScoreTarget(army, province, GetTargetFacts(army));
}

// Lower is better. A province can be refused with 1000000 or kFar, be quiet ground at around
// 100000, or be a place to fight for, scored by distance and then adjusted for odds and worth.
float CAIArmy::ScoreTarget(const CUnit& army, const CProvince& province, const STargetFacts& facts) const
{
    const CCountry* country = facts.country;
    const CProvince* location = facts.location;
    if (country == nullptr || location == nullptr)
        return 1000000.0f;
    CAIKing* king = facts.king;
    const CCountryTag& own = GetCountryTag();
    // The army's arrival is asked only about hostile units on the move, so
    // its route cost is worked out on the first such unit, if any.
    std::optional<int32_t> arrival;
    const auto arrivalDays = [&]() {
        if (!arrival)
            arrival = GetArrivalDays(army, province);
        return *arrival;
    };
    const int32_t armyRegiments = facts.regiments;
    int32_t friendlyRegs = 0;
    int32_t hostileRegs = 0;
    int32_t rebelRegs = 0;
    float friendlyStr = 0.0f;
    float hostileStr = 0.0f;
    float rebelStr = 0.0f;
    // Rebels and barbarians are counted twice on purpose: among all hostile units, and again
    // apart, so that the limit on the odds can be raised by their share.
    const auto hostile = [&](const CUnit& unit) {
        hostileRegs += unit.GetSubunitCount();
        hostileStr += Strength(unit);
        if (unit.GetOwner().IsRebel() || unit.GetOwner().IsBarbarian()) {
            rebelRegs += unit.GetSubunitCount();
            rebelStr += Strength(unit);
        }
    };
    for (const CUnit* unit : province.GetUnits()) {
        if (unit->IsNavy() || unit == &army)
            continue;
        if (country->IsAtWarWith(unit->GetOwner())) {
            // An enemy about to leave is ignored if it will be gone before the army arrives,
            // unless it is heading for the army's own province, where the two would meet. One
            // retreating without moving is passed over too.
            if (unit->IsMoving() || unit->IsRetreating()) {
                const CProvince* next = unit->GetNextProvince();
                if (!unit->IsMoving() || next == nullptr ||
                    (next->GetId() != army.GetLocation() && DaysToNextProvince(*unit) < arrivalDays()))
                    continue;
            }
            hostile(*unit);
        } else if ((unit->GetOwner() == own || country->HasAccessTo(unit->GetOwner(), true)) && !unit->IsMoving() &&
                   FindUnitOrder(unit->GetId()) == nullptr) {
            friendlyRegs += Regiments(*unit);
            friendlyStr += Strength(*unit);
        }
    }
    bool border = false;
    bool homeFront = false;
    bool chased = false;
    // The home front counts only for our own land in peace.
    const bool seekHomeFront = facts.seekHomeFront && province.GetController() == own;
    const bool enemyHeld = country->IsAtWarWith(province.GetController());
    // The land neighbours as ForLandNeighbours walks them; one without units
    // tells something only through its controller, so while the controllers
    // are not asked it is passed over before its kind is looked at.
    for (const CAdjacency& adjacency : GetAIAdjacencies(province)) {
        if (adjacency.kind == ADJACENCY_IMPASSABLE)
            continue;
        const CProvince* place = FindProvince(adjacency.neighbour);
        const bool readsController = enemyHeld || (!homeFront && seekHomeFront);
        if (place == nullptr || (!readsController && place->GetUnits().empty()) || !place->IsLand())
            continue;
        const CProvince& neighbour = *place;
        // Enemy-held land beside a province we control gets a slightly better score below.
        if (enemyHeld && neighbour.GetController() == own)
            border = true;
        // No null test for `king` is needed: seekHomeFront can be true only when the facts found
        // one.
        if (!homeFront && seekHomeFront && king->IsWarTarget(neighbour.GetController().GetIndex()))
            homeFront = true;
        for (const CUnit* unit : neighbour.GetUnits()) {
            // Next door, only enemies on their way into this province matter; those standing still
            // are not part of its fight.
            if (unit->IsNavy() || !(unit->IsMoving() || unit->IsRetreating()) ||
                !country->IsAtWarWith(unit->GetOwner()))
                continue;
            const CProvince* next = unit->GetNextProvince();
            if (next == nullptr || next->GetId() != province.GetId())
                continue;
            hostile(*unit);
            // Chased is an enemy fleeing from the army's own province into this one with at least
            // half as many regiments: 5 against our 10 qualifies, 4 does not. The test for more
            // than 0 regiments guards the division.
            if (unit->IsRetreating() && unit->GetLocation() == army.GetLocation() && armyRegiments > 0 &&
                static_cast<float>(unit->GetSubunitCount()) / static_cast<float>(armyRegiments) >= 0.5f)
                chased = true;
        }
    }
    if (hostileRegs == 0) {
        if (!country->IsAtWarWith(province.GetControllerOrBesieger())) {
            // Nothing to fight here, so the score starts at 100000 and loses to contested ground
            // at ordinary distances. Among quiet places the home front and the plan's home win:
            // with 3 friendly regiments a home province on that front scores 100030 - 30000 =
            // 70030.
            float score = static_cast<float>(friendlyRegs) * 10.0f + 100000.0f;
            if (homeFront && !facts.atWar)
                score -= 20000.0f;
            if (province.GetId() == m_home)
                score -= 10000.0f;
            return score;
        }
        // Land without an owner and without enemies on it offers nothing to take.
        if (!province.HasOwner())
            return 1000000.0f;
    }
    // Armies of the King's other plans count as friends here when they stand in the province or
    // are bound for it, and are at least as near as this army. That keeps several plans from
    // running after the same enemy.
    if (king != nullptr)
        for (CAIArmy* other : king->GetArmyAgents()) {
            if (other == this)
                continue;
            for (const CUnit* unit : *other->GetArmies()) {
                const CProvince* goal = other->GetGoalProvince(*unit);
                const int32_t heading = goal != nullptr ? goal->GetId() : unit->GetLocation();
                const CProvince* at = unit->GetLocationProvince();
                if (heading != province.GetId() || at == nullptr ||
                    at->GetDistanceTo(province.GetId()).GetThousandths() >
                        location->GetDistanceTo(province.GetId()).GetThousandths())
                    continue;
                friendlyRegs += Regiments(*unit);
                friendlyStr += Strength(*unit);
            }
        }
    // Friends already there or nearer outweigh the enemy, so this army is not needed, unless it is
    // chasing a beaten enemy.
    if (friendlyRegs > 0 && !chased && hostileStr < friendlyStr)
        return kFar;
    // From here the score is the distance, made smaller for worthier goals: our own land held by
    // another counts as 20 percent nearer, a border province as 10 percent.
    float score = static_cast<float>(location->GetDistanceTo(province.GetId()).GetThousandths()) / 1000.0f;
    if (province.IsOwnedBy(own) && province.GetController() != own)
        score *= 0.8f;
    if (border)
        score *= 0.9f;
    if (hostileRegs > 0) {
        // The odds are the mean of the ratio in regiments and the ratio in strength. Adding 1 on
        // both sides keeps the divisions defined when a count is 0.
        const float x = static_cast<float>(hostileRegs + 1) / static_cast<float>(friendlyRegs + armyRegiments + 1);
        const float y = (hostileStr + 1.0f) / (friendlyStr + 1.0f + Strength(army));
        const float odds = (x + y) * 0.5f;
        float limit = 1.2f;
        // Example: 12 enemy regiments of strength 12 against our 9 of strength 9 give 13 / 10 =
        // 1.3 in both ratios, which is over 1.2 and refused. If all 12 are rebels on our own land,
        // the limit rises to 1.2 + 0.25 * 2 = 1.7 and the army goes.
        if (province.IsOwnedBy(own))
            limit = 1.2f + 0.25f * (static_cast<float>(rebelRegs) / static_cast<float>(std::max(hostileRegs, 1)) +
                                    rebelStr / std::max(hostileStr, 0.01f));
        if (limit < odds)
            return kFar;
        if (province.IsOwnerCapital())
            score *= 0.7f;
        // These are subtracted after the scaling, so they keep their full worth and can push the
        // score below zero.
        if (province.GetId() == country->GetCapital())
            score -= 100.0f;
        if (chased)
            score -= 300.0f;
    } else {
        // Empty enemy ground: each friendly regiment already counted there adds 5, which spreads
        // the armies over several provinces.
        score += static_cast<float>(friendlyRegs) * 5.0f;
        if (province.IsOwnerCapital())
            score *= 0.7f;
    }
    return score;
}

// `best` goes in as the score to beat and comes out as the score of the choice, so the caller has
// to set it first.
CProvince* CAIArmy::ChooseTarget(const CUnit& army, float& best) const
{
    std::optional<float> unused;
    return ChooseTarget(army, best, nullptr, unused);
}

// Also reports the score of `weighed` if that province came up among the candidates. It stays
// unset when the province lies outside the territories looked at or is barred by CanOperateIn.
CProvince* CAIArmy::ChooseTarget(const CUnit& army, float& best, const CProvince* weighed,
                                 std::optional<float>& weighedScore) const
{
    const CCountry* country = GetCountry();
    const CProvince* location = army.GetLocationProvince();
    const CTerritory* territory = location != nullptr ? location->GetTerritory() : nullptr;
    if (country == nullptr || location == nullptr)
        return nullptr;
    CProvince* chosen = nullptr;
    const STargetFacts facts = GetTargetFacts(army);
    const auto consider = [&](const CTerritory& place) {
        for (CProvince* province : place.GetProvinces()) {
            if (!CanOperateIn(army, *province))
                continue;
            const float score = ScoreTarget(army, *province, facts);
            if (province == weighed)
                weighedScore = score;
            if (score < best) {
                best = score;
                chosen = province;
            }
        }
    };
    if (territory != nullptr) {
        consider(*territory);
        for (const CTerritory::CBorder& border : territory->GetBorders()) {
            const CTerritory* next = border.territory;
            // The first province stands for the whole territory in the entry test below, so an
            // empty one must be left out before front() is called.
            if (next == nullptr || next->GetProvinces().empty())
                continue;
            const CCountryTag holder = next->GetTag();
            // Bordering territories are searched if they are ours, or belong to an enemy whose
            // land we may enter.
            if (holder == GetCountryTag() ||
                (country->IsAtWarWith(holder) && country->CanEnterProvince(*next->GetProvinces().front())))
                consider(*next);
        }
    }
    // With nothing to do, the army goes home unless it already stands there. While threatened it
    // stays put, except on ground where it may not operate. The score of 0 lets this choice beat
    // an ordinary current score.
    if (chosen == nullptr && (!IsThreatened() || !CanOperateIn(army, *location)) && army.GetLocation() != m_home) {
        best = 0.0f;
        return FindProvince(m_home);
    }
    return chosen;
}

int32_t CAIArmy::FindStagingProvince(const CUnit& army) const
{
    const CCountry* country = GetCountry();
    const CProvince* location = army.GetLocationProvince();
    if (country == nullptr || location == nullptr)
        return 0;
    // An army already in a port province embarks from there, whatever the supply.
    if (location->GetPort() != nullptr)
        return location->GetId();
    const auto usable = [&](const CProvince& province) {
        return province.IsLand() && province.GetPort() != nullptr &&
               (!province.HasOwner() || country->CanEnterProvince(province));
    };
    // Land without an owner is handled apart: first a usable port next door, then the nearest one
    // anywhere on the map.
    if (!location->HasOwner()) {
        int32_t found = 0;
        ForLandNeighbours(*location, [&](const CProvince& neighbour) {
            if (found == 0 && usable(neighbour))
                found = neighbour.GetId();
        });
        if (found != 0)
            return found;
        const CMap* map = GetMap();
        int32_t nearest = 0;
        int32_t least = 0;
        // Runs over the ids from 1 up to where the sea provinces start. `nearest` being 0 means
        // nothing was found yet, so the first usable port is taken whatever its distance.
        for (int32_t id = 1; map != nullptr && id < map->GetSeaStart(); ++id) {
            const CProvince* province = FindProvince(id);
            if (province == nullptr || !usable(*province))
                continue;
            const int32_t distance = location->GetDistanceTo(id).GetThousandths();
            if (nearest == 0 || distance < least) {
                nearest = id;
                least = distance;
            }
        }
        return nearest;
    }
    const float strength = Strength(army);
    int32_t best = 0;
    float least = kFar;
    const auto consider = [&](const CTerritory& territory) {
        for (const CProvince* province : territory.GetProvinces()) {
            if (province->GetPort() == nullptr)
                continue;
            float cost = static_cast<float>(location->GetDistanceTo(province->GetId()).GetThousandths()) / 1000.0f;
            const float supply =
                static_cast<float>(province->GetSupplyLimit(GetCountryTag()).GetThousandths()) / 1000.0f;
            // Each unit of strength above the supply limit costs as much as 20 of distance: an
            // army of strength 12 at a port supplying 8, at distance 50, costs 50 + 80 = 130 and
            // prefers a port supplying 12 at distance 120.
            if (supply < strength)
                cost += (strength - supply) * 20.0f;
            if (cost < least) {
                least = cost;
                best = province->GetId();
            }
        }
    };
    if (const CTerritory* territory = location->GetTerritory()) {
        consider(*territory);
        // Neighbouring territories join the search when their first province may be entered. The
        // result stays 0 if none of them has a port.
        for (const CTerritory::CBorder& border : territory->GetBorders())
            if (border.territory != nullptr && !border.territory->GetProvinces().empty() &&
                country->CanEnterProvince(*border.territory->GetProvinces().front()))
                consider(*border.territory);
    }
    return best;
}

// Looks for a port in the territories the King lists as threatened, for an army whose old target
// no longer serves. Null means nowhere, which callers turn into a transport target of 0.
CProvince* CAIArmy::FindLandingProvince(const CUnit& army) const
{
    const CCountry* country = GetCountry();
    const CProvince* location = army.GetLocationProvince();
    const CAIKing* king = KingOf(const_cast<CAIArmy*>(this)->GetKing());
    if (country == nullptr || location == nullptr || king == nullptr)
        return nullptr;
    CAIDefenceNeedList needs;
    king->ListThreatenedTerritories(needs, static_cast<float>(Regiments(army)));
    const float strength = Strength(army);
    CProvince* best = nullptr;
    float least = 1000000.0f;
    for (const CAIDefenceNeed& entry : needs.GetEntries()) {
        const CProvince* first = FindProvince(entry.province);
        const CTerritory* territory = first != nullptr ? first->GetTerritory() : nullptr;
        if (territory == nullptr)
            continue;
        for (CProvince* province : territory->GetProvinces()) {
            if (province->GetPort() == nullptr)
                continue;
            float hostile = 0.0f;
            for (const CUnit* unit : province->GetUnits())
                if (unit->IsArmy() && country->IsAtWarWith(unit->GetOwner()))
                    hostile += Strength(*unit);
            // Armies alone are counted, not fleets. A port guarded by as much strength as the army
            // has, or more, is passed over.
            if (hostile >= strength)
                continue;
            float cost = static_cast<float>(location->GetDistanceTo(province->GetId()).GetThousandths()) / 1000.0f;
            // The same weights as in FindNearestProvince; the one for a missing port is not
            // needed, as those provinces were skipped above.
            if (province->IsOwnedBy(GetCountryTag()))
                cost -= 400.0f;
            if (!country->IsAtWarWith(province->GetOwner()))
                cost += 5000.0f;
            if (cost < least) {
                least = cost;
                best = province;
            }
        }
    }
    return best;
}

// ---- Splitting and moving ----

void CAIArmy::SplitArmy(CUnit& army, int32_t keep)
{
    // Callers make sure the army has more than `keep` regiments. The new unit is created before
    // any are counted, so a call with nothing to move would still ask for one.
    CAIKing* king = KingOf(GetKing());
    const CProvince* location = army.GetLocationProvince();
    if (king == nullptr || location == nullptr)
        return;
    // The id is made here so that the transfers can name the new unit and TakePendingUnits can
    // look for it on a later update.
    const CId id = CId::Generate();
    king->CreateUnit(id, *location);
    m_pending.PushBack(id);
    // The regiments above `keep`, last first, taken from the working list
    // when one is filled; the count is fixed before the first transfer.
    std::vector<CSubunit*> regiments;
    if (!army.GetEarmarked().empty())
        regiments = army.GetEarmarked();
    else
        for (const auto& subunit : army.GetSubunits())
            regiments.push_back(subunit.get());
    // With 10 regiments and a `keep` of 7, the ones at index 9, 8 and 7 are moved and the first
    // seven stay.
    for (int32_t left = static_cast<int32_t>(regiments.size()); left > keep && left > 0; --left)
        king->TransferSubunit(id, *regiments[static_cast<size_t>(left - 1)]);
}

// Gathers up to `count` regiments from another agent: whole armies while they fit, then a part of
// the first one that is too big. Armies fighting or retreating are passed over.
void CAIArmy::TakeRegiments(CAIAgent& from, int32_t count)
{
    CList<CUnit*>* armies = from.GetArmies();
    if (armies == nullptr)
        return;
    std::vector<CUnit*> whole;
    for (CUnit* army : *armies) {
        if (count <= 0)
            break;
        if (army->IsInCombat() || army->IsRetreating())
            continue;
        const int32_t regiments = Regiments(*army);
        if (regiments > count) {
            // Example: asked for 10 from armies of 6 and 8, the first is taken whole and 4 are
            // still wanted, so the second keeps 8 - 4 = 4. The part split off is noted in this
            // plan's pending list and so joins this plan.
            SplitArmy(*army, regiments - count);
            count = 0;
        } else {
            whole.push_back(army);
            count -= regiments;
        }
    }
    // Taken after the loop, since moving an army to this plan can change the list being walked.
    for (CUnit* army : whole)
        TakeArmy(*army);
}

// Sends an army by a path that avoids stronger enemies, now or after `days`. AI_MOVE_ORDERED also
// covers an army that is there already or on its way, so callers can read it as "nothing more to
// do".
int32_t CAIArmy::MoveArmy(CUnit& army, const CProvince& province, int32_t days)
{
    if (army.GetLocation() == province.GetId()) {
        // Already in place, so any march or order leading away is cancelled.
        if (IsBusy(army))
            HaltUnit(army);
        return AI_MOVE_ORDERED;
    }
    if (IsBusy(army)) {
        const CProvince* goal = GetGoalProvince(army);
        // The march under way is left alone; ordering it anew on every step would serve nothing.
        if (goal != nullptr && goal->GetId() == province.GetId())
            return AI_MOVE_ORDERED;
    }
    const CProvince* here = army.GetLocationProvince();
    CList<int32_t> path;
    CCautiousPathFinder rules;
    if (here == nullptr || !rules.FindPath(CUnitPathView(army), *here, province, path))
        return AI_MOVE_NO_PATH;
    // The first province must be one the army can hold on arrival. Later steps are not tested
    // here, but by the deciding methods as the march reaches them.
    if (!path.IsEmpty())
        if (const CProvince* first = FindProvince(*path.begin()); first != nullptr && !CanHold(army, *first))
            return AI_MOVE_CANNOT_MOVE;
    if (days < 1) {
        // The order takes the path just found, which its own search would
        // find again: the same rules, from the same place, in the same world.
        const int32_t result = army.CanMove() ? OrderFoundPath(army, *here, path, 0) : AI_MOVE_CANNOT_MOVE;
        // Notes the goal at once, so IsBusy and GetGoalProvince know of it even before the unit
        // reports that it is moving.
        if (result == AI_MOVE_ORDERED)
            SetUnitOrder(army, province.GetId(), 0);
        return result;
    }
    // No march yet: ProcessUnitOrders starts it when the day comes.
    SetUnitOrder(army, province.GetId(), days);
    return AI_MOVE_ORDERED;
}

// ---- The step ----

int32_t CAIArmy::Step()
{
    bool merged = false;
    // The places are gathered before anything is merged, each one once. The vector is a member so
    // that its memory is used again from step to step.
    std::vector<int32_t>& places = m_stepPlaces;
    places.clear();
    for (const CUnit* army : m_armies) {
        const CArmy* held = army->AsArmy();
        // Armies on ships and those without a location cannot merge on land and are left out.
        if (army->GetLocation() != 0 && (held == nullptr || !held->IsEmbarked()) &&
            std::find(places.begin(), places.end(), army->GetLocation()) == places.end())
            places.push_back(army->GetLocation());
    }
    for (const int32_t place : places) {
        const CProvince* location = FindProvince(place);
        if (location != nullptr && MergeArmiesAt(*location, true)) {
            merged = true;
            // One merge ends the decisions of this step, so no army that is about to be merged
            // gets a marching order as well.
            break;
        }
    }
    // Without a transport under way the fleets are of no use to the plan and go back to the
    // admiral, over a copy of the list.
    if (m_transportTarget == 0)
        if (CAIKing* king = KingOf(GetKing()))
            if (CAIAdmiral* admiral = king->GetAdmiral()) {
                const std::vector<CUnit*> navies(m_navies.begin(), m_navies.end());
                for (CUnit* navy : navies)
                    admiral->TakeNavy(*navy);
            }
    if (!merged) {
        if (m_transportTarget <= 0)
            DecideMainArmy();
        else
            DoTransport();
        // Comes after the main army's turn, because followers steer by where it stands and what
        // its next province is.
        DecideFollowers();
    }
    // Becomes the countdown in Update: 1 or 2, drawn anew each time.
    return AIRand() % 2 + 1;
}

// Merges the plan's armies, or its fleets when the location is at sea. True means that MergeUnits
// accepted the group.
bool CAIArmy::MergeArmiesAt(const CProvince& location, bool check)
{
    if (location.GetUnits().size() <= 1)
        return false;
    const CList<CUnit*>& candidates = location.IsLand() ? m_armies : m_navies;
    const CUnit* main = GetMainArmy();
    CUnit* keeper = nullptr;
    CList<CUnit*> gathered;
    for (CUnit* unit : candidates) {
        // While a landing is prepared the main army is kept out, or the regiments split from it to
        // fit the ships would be merged back in.
        if (unit->GetLocation() != location.GetId() || (m_landing && unit == main))
            continue;
        // The first in list order is kept and absorbs the others, so the main army, standing at
        // the front, survives a merge it takes part in.
        if (keeper == nullptr)
            keeper = unit;
        else
            gathered.PushBack(unit);
    }
    if (keeper == nullptr || gathered.IsEmpty())
        return false;
    return MergeUnits(*keeper, gathered, check);
}

// Leaves when enemies marching in are too strong and would arrive before the army is away. True
// tells the caller that this army's turn is over.
bool CAIArmy::ConsiderRetreat(CUnit& army)
{
    const CCountry* country = GetCountry();
    const CProvince* location = army.GetLocationProvince();
    if (country == nullptr || location == nullptr)
        return false;
    float enemy = 0.0f;
    int32_t soonest = kNotNear;
    ForLandNeighbours(*location, [&](const CProvince& neighbour) {
        for (const CUnit* unit : neighbour.GetUnits()) {
            if (unit->IsNavy() || !(unit->IsMoving() || unit->IsRetreating()) ||
                !country->IsAtWarWith(unit->GetOwner()))
                continue;
            const CProvince* next = unit->GetNextProvince();
            if (next == nullptr || next->GetId() != location->GetId())
                continue;
            enemy += Strength(*unit);
            soonest = std::min(soonest, DaysToNextProvince(*unit));
        }
    });
    // Without an enemy arriving before the army could leave there is no
    // retreat, whatever our strength; it is counted only when there is one.
    if (soonest == kNotNear)
        return false;
    float own = 0.0f;
    // The army itself stands here and is counted by this loop along with its companions.
    for (const CUnit* unit : location->GetUnits())
        if (!unit->IsNavy() && (unit->GetOwner() == GetCountryTag() || country->HasAccessTo(unit->GetOwner(), true)))
            own += Strength(*unit);
    // The same measure as in CanHold: a strength of 10 stays against 14 and looks for a way out
    // against 15.
    if (own * 1.5f > enemy)
        return false;
    // A standing army is given kNotNear, so an approaching enemy always comes first. One on the
    // march that leaves no later than the enemy arrives just keeps going.
    const int32_t arrival = army.IsMoving() ? DaysToNextProvince(army) : kNotNear;
    if (soonest >= arrival)
        return false;
    CProvince* refuge = army.FindRetreatProvince();
    if (refuge == nullptr)
        return false;
    // Makes DecideMainArmy leave the main army alone while it is busy, instead of turning it round
    // on the next step.
    m_withdrawing = true;
    MoveArmy(army, *refuge, 0);
    return true;
}

// True keeps the main army at its siege. An assault under way is not abandoned in any case.
bool CAIArmy::SupportsSiege(const CUnit& main) const
{
    if (!main.IsInSiege())
        return false;
    if (const CSiegeCombat* siege = main.GetSiege(); siege != nullptr && siege->IsAssault())
        return true;
    const CProvince* location = main.GetLocationProvince();
    if (location == nullptr)
        return false;
    int32_t others = 0;
    int32_t ours = 0;
    for (const CUnit* unit : location->GetUnits()) {
        if (!unit->IsArmy() || !(unit->GetOwner() == GetCountryTag()))
            continue;
        if (unit->GetAgent() == this)
            ours += Regiments(*unit);
        else
            others += Regiments(*unit);
    }
    // It may leave only if other armies of our country can carry on: more than 3 regiments of
    // them, but fewer than this plan has there. With 5 others and 8 of ours it goes; with 3 or
    // with 9 others it stays.
    return !(others > 3 && others < ours);
}

// Chooses where the plan should come together when the main army is too small to fight alone. A
// lone main army goes home.
CProvince* CAIArmy::FindGatheringProvince() const
{
    const CUnit* main = GetMainArmy();
    CProvince* location = main != nullptr ? main->GetLocationProvince() : nullptr;
    if (m_armies.GetCount() < 2 || location == nullptr)
        return FindProvince(m_home);
    // A province with more than 20 neighbours is easy to reach from many sides, so the army waits
    // there.
    if (GetAIAdjacencies(*location).size() > 20)
        return location;
    const CCountry* country = GetCountry();
    const int32_t mainStrength = main->GetTotalStrength().GetThousandths();
    for (const CUnit* army : m_armies) {
        if (army == main)
            continue;
        if (army->GetLocation() == location->GetId())
            return location;
        const CProvince* goal = GetGoalProvince(*army);
        const CProvince* from = army->GetLocationProvince();
        // Someone is already coming here, from a place that is not hostile and whose supply would
        // feed the main army, so waiting is better than going to meet them. Both sides of the
        // supply test are in thousandths.
        if (goal == location && from != nullptr && country != nullptr &&
            !country->IsAtWarWith(from->GetControllerOrBesieger()) &&
            from->GetSupplyLimit(GetCountryTag()).GetThousandths() >= mainStrength)
            return location;
    }
    // Every other army's path votes for the neighbours of the main army's
    // province it passes.
    std::vector<std::pair<int32_t, int32_t>> votes;
    int32_t total = 0;
    for (const CUnit* army : m_armies) {
        if (army == main)
            continue;
        for (const int32_t step : army->GetPath()) {
            if (!IsNeighbour(*location, step))
                continue;
            auto found =
                std::find_if(votes.begin(), votes.end(), [step](const auto& vote) { return vote.first == step; });
            if (found == votes.end())
                votes.push_back({step, 1});
            else
                ++found->second;
            ++total;
        }
    }
    const std::pair<int32_t, int32_t>* best = nullptr;
    for (const auto& vote : votes)
        if (best == nullptr || vote.second > best->second)
            best = &vote;
    // More than half of the votes must agree: 3 of 5 moves the main army to meet its followers, 2
    // of 4 leaves it where it is.
    if (best != nullptr && best->second * 2 > total)
        return FindProvince(best->first);
    return location;
}

// Goes through the reasons to act in order of urgency: halting before a lost fight, retreat,
// siege, return home, gathering or refilling, and last a new target. Most of them end the turn, so
// moving one changes what it overrides.
void CAIArmy::DecideMainArmy()
{
    CUnit* main = GetMainArmy();
    const CCountry* country = GetCountry();
    if (main == nullptr || country == nullptr)
        return;
    const CArmy* held = main->AsArmy();
    if (main->IsRetreating() || main->IsInCombat() || (held != nullptr && held->IsEmbarked()))
        return;
    CAIKing* king = KingOf(GetKing());
    // When the King orders an assault there is nothing left to decide for the besieging army.
    if (!IsBusy(*main) && main->IsInSiege() && king != nullptr && king->OrderAssaults(m_armies))
        return;
    // Things may have changed since the march began, so the next step is judged again; after a
    // halt the following update chooses afresh.
    if (main->IsMoving())
        if (const CProvince* next = main->GetNextProvince(); next != nullptr && !CanHold(*main, *next)) {
            HaltUnit(*main);
            return;
        }
    if (m_withdrawing) {
        // A withdrawal is finished before anything new is considered; once the army is idle the
        // flag is cleared and the normal choice resumes.
        if (IsBusy(*main))
            return;
        m_withdrawing = false;
    } else if (ConsiderRetreat(*main)) {
        return;
    }
    if (SupportsSiege(*main))
        return;
    // Only sets the transport target; DoTransport takes over on the next step and may still find a
    // way by land.
    if (ShouldReturnHome()) {
        const CProvince* home = FindProvince(m_home);
        if (home != nullptr && home->GetTerritory() != nullptr)
            if (const CProvince* nearest = FindNearestProvince(*home->GetTerritory()))
                SetTransportTarget(nearest->GetId(), false);
        return;
    }
    CProvince* target = nullptr;
    if (IsMainArmyTooSmall()) {
        target = FindGatheringProvince();
    } else {
        // Refilling is thought of only at war and with more than 2000 manpower to draw on; the
        // value is in thousandths, hence the factor.
        if (country->IsAtWar() && country->GetManpower().GetThousandths() > 2000 * 1000) {
            // Mean strength of a regiment in thousandths: 10 regiments with a total of 3000 give
            // 300. An army without subunits gives 0 instead of dividing by zero.
            const int32_t average =
                main->GetSubunitCount() > 0 ? main->GetTotalStrength().GetThousandths() / main->GetSubunitCount() : 0;
            if (average < 340 && king != nullptr)
                if (CProvince* refill = king->FindReinforcementProvince(*main)) {
                    // Below 340 the army starts refilling and then rests until it reaches 750, so
                    // it does not swing between refilling and fighting at a single limit. If 300
                    // or more of the home lands are occupied it fights on regardless.
                    m_reinforcing = true;
                    const CProvince* goal = GetGoalProvince(*main);
                    if (main->GetLocation() != refill->GetId() && goal != refill)
                        MoveArmy(*main, *refill, 0);
                }
            if (m_reinforcing && average < 750 && HomeOccupation(*country) < 300)
                return;
        }
        // Stands when the army has no current province it may operate in, so that any real target
        // is better.
        float current = 1000000.0f;
        m_reinforcing = false;
        const CProvince* goal = GetGoalProvince(*main);
        const CProvince* cur = goal != nullptr ? goal : main->GetLocationProvince();
        // The choice usually weighs the current province too; it is scored
        // only once.
        float best = 1000000.0f;
        std::optional<float> weighed;
        target = ChooseTarget(*main, best, cur, weighed);
        if (weighed)
            current = *weighed;
        else if (cur != nullptr && CanOperateIn(*main, *cur))
            current = ScoreTarget(*main, *cur);
        if (target == nullptr) {
            // Nothing is worth doing any more, so a march towards an outdated goal is stopped.
            if (IsBusy(*main))
                HaltUnit(*main);
            return;
        }
        bool change = false;
        const CProvince* next = main->GetNextProvince();
        const CProvince* location = main->GetLocationProvince();
        // A marching army changes its mind only for a gain of more than 50, so small shifts in
        // score do not make it waver. If the target can be reached from the next province but not
        // from the present one, it first marches on.
        if (main->IsMoving() && next != nullptr && location != nullptr && current - 50.0f > best && target != goal &&
            (!IsNeighbour(*next, target->GetId()) || IsNeighbour(*location, target->GetId()))) {
            if (goal == next) {
                // On the last leg it turns away only if more than 10 days are left and the
                // province ahead is neither enemy-held nor occupied by hostile regiments.
                change = DaysToNextProvince(*main) > 10 && !country->IsAtWarWith(next->GetController()) &&
                         CUnitList(next->GetUnits()).CountHostileRegiments(GetCountryTag()) < 1;
            } else {
                change = true;
            }
        }
        if (IsBusy(*main) && !change)
            return;
    }
    if (target != nullptr)
        MoveArmy(*main, *target, 0);
}

// Followers keep with the main army when they are near it and act on their own when they are far
// off.
void CAIArmy::DecideFollowers()
{
    if (m_armies.GetCount() < 2)
        return;
    CUnit* main = GetMainArmy();
    const CTerritory* mainTerritory = GetMainArmyTerritory();
    std::vector<CUnit*>& armies = m_stepFollowers;
    // A copy, because the list can change during the loop; the Contains test below then skips
    // armies that have left the plan.
    armies.assign(m_armies.begin(), m_armies.end());
    for (CUnit* follower : armies) {
        if (follower == main || !m_armies.Contains(follower) || follower->IsRetreating() || follower->IsInCombat())
            continue;
        if (ConsiderRetreat(*follower))
            continue;
        if (follower->IsMoving()) {
            if (const CProvince* next = follower->GetNextProvince(); next != nullptr && !CanHold(*follower, *next)) {
                HaltUnit(*follower);
                continue;
            }
        }
        const CProvince* goal = main->GetLocationProvince();
        if (main->IsMoving()) {
            const CProvince* next = main->GetNextProvince();
            // A follower already in the main army's next province waits there, unless the main
            // army is too weak and must be met where it stands.
            if (follower->GetLocationProvince() == next && !IsMainArmyTooSmall())
                goal = next;
            else if (follower->GetLocation() == main->GetLocation())
                goal = next;
        }
        const CProvince* place = follower->GetLocationProvince();
        const CTerritory* territory = place != nullptr ? place->GetTerritory() : nullptr;
        // Near means in the main army's territory or one beside it. A follower whose territory is
        // unknown is treated as near.
        const bool nearMain = territory == nullptr ||
                              (mainTerritory != nullptr && TouchesTerritory(*mainTerritory, territory));
        if (goal != nullptr && nearMain)
            MoveArmy(*follower, *goal, 0);
        // Too far away to follow: it chooses its own target just as a main army would.
        if (!IsBusy(*follower) && !follower->IsInSiege() && !nearMain) {
            float best = 1000000.0f;
            if (CProvince* target = ChooseTarget(*follower, best))
                MoveArmy(*follower, *target, 0);
            const CProvince* home = FindProvince(m_home);
            const CTerritory* homeTerritory = home != nullptr ? home->GetTerritory() : nullptr;
            // The follower found nothing to do, while the main army sits in a quiet home
            // territory. The follower, being elsewhere, then becomes the main army.
            if (!IsBusy(*follower) && homeTerritory != nullptr && homeTerritory != territory &&
                mainTerritory == homeTerritory && !homeTerritory->IsFrontline(GetCountryTag()) &&
                m_transportTarget == 0) {
                // Out and in again at the front makes it the one GetMainArmy returns. The loop
                // must stop here, because `main` and its territory now describe the old main army.
                m_armies.RemoveItem(follower);
                m_armies.PushFront(follower);
                return;
            }
        }
    }
}

// ---- Sea transport ----

bool CAIArmy::ShouldReturnHome() const
{
    // Says whether an idle main army should be brought back, by sea or by land. A busy one is left
    // to finish.
    const CUnit* main = GetMainArmy();
    const CCountry* country = GetCountry();
    const CProvince* location = main != nullptr ? main->GetLocationProvince() : nullptr;
    if (country == nullptr || location == nullptr || IsBusy(*main))
        return false;
    const CTerritory* territory = location->GetTerritory();
    // Nobody's land or expulsion is reason enough, without asking whether a way home exists.
    if (!location->HasOwner() || territory == nullptr || main->IsExpelled())
        return true;
    const CProvince* home = FindProvince(m_home);
    const CTerritory* homeTerritory = home != nullptr ? home->GetTerritory() : nullptr;
    // The cheap tests before the front line's walk over the provinces.
    if (homeTerritory == nullptr || TouchesTerritory(*territory, homeTerritory) ||
        territory->IsFrontline(GetCountryTag()))
        return false;
    const CAIKing* king = KingOf(const_cast<CAIArmy*>(this)->GetKing());
    // Beside a country the King means to attack, the army is already well placed and stays.
    for (const CTerritory::CBorder& border : territory->GetBorders())
        if (border.territory != nullptr && king != nullptr &&
            king->IsWarTarget(border.territory->GetTag().GetIndex()))
            return false;
    int32_t need = 0;
    int32_t have = 0;
    const bool canShip = CanTransport(*home, need, have);
    // The land path is asked for only when shipping is out, so the limit of seven steps does not
    // apply to it.
    return canShip || CanReachByLand(*home, canShip);
}

// Fills `need` with the ships the crossing takes and `have` with the number to ask the admiral
// for. Either may stay as it was when the answer is false, so callers start them at 0.
bool CAIArmy::CanTransport(const CProvince& target, int32_t& need, int32_t& have) const
{
    const CCountry* country = GetCountry();
    const CUnit* main = GetMainArmy();
    const CAIKing* king = KingOf(const_cast<CAIArmy*>(this)->GetKing());
    if (country == nullptr || king == nullptr || target.GetPort() == nullptr || !king->NoOtherAttackUnderWay(*this) ||
        main == nullptr)
        return false;
    // Whole ships: a fraction is cut off, and less than one ship means there is no fleet.
    const int32_t navy = country->GetNavySize().GetThousandths() / 1000;
    if (navy <= 0)
        return false;
    have = Regiments(*main);
    // The army sails as many regiments as the fleet has ships at most (it
    // is split down to them as it embarks), and those must hold the target:
    // a bigger army split for a fleet too small would be sent back.
    if (std::min(have, navy) < king->GetTerritoryBalance(target))
        return false;
    const CAIAdmiral* admiral = king->GetAdmiral();
    // Example: 12 ships and 8 regiments against 10 enemy ships give need 10 and have 10, and the
    // crossing may go ahead. Against 15 enemy ships need is 15 and it may not.
    need = std::max(std::min(navy, have), admiral != nullptr ? admiral->GetEnemyShips() : 0);
    have = std::max(have, need);
    return navy >= need;
}

// For a single question; it starts with an empty reach that is thrown away afterwards.
bool CAIArmy::CanReachByLand(const CProvince& target, bool strict) const
{
    SPathReach none;
    return CanReachByLand(target, strict, none);
}

// Prepares a reach that can be handed to several CanReachByLand calls, as long as the main army
// stays where it is. Without a main army the reach comes out empty.
void CAIArmy::MapLandReach(SPathReach& reach) const
{
    reach = SPathReach{};
    const CUnit* main = GetMainArmy();
    const CProvince* here = main != nullptr ? main->GetLocationProvince() : nullptr;
    if (here != nullptr)
        CCautiousPathFinder().StartReach(CUnitPathView(*main), *here, reach);
}

// Tries the cheap answers first and searches last: a kept path, the reach, the army's own path,
// the enclosure. Each shortcut has to give the answer the full search would, so a change to the
// path rules touches all of them.
bool CAIArmy::CanReachByLand(const CProvince& target, bool strict, SPathReach& reach) const
{
    const CUnit* main = GetMainArmy();
    const CProvince* here = main != nullptr ? main->GetLocationProvince() : nullptr;
    if (here == nullptr)
        return false;
    const CUnitPathView view(*main);
    // Elsewhere than on our own land without a port the path may pass two
    // unowned provinces at most (and, when strict, take seven steps at most).
    const bool limited = target.GetPort() != nullptr || !target.IsOwnedBy(GetCountryTag());
    const auto fits = [&](const std::vector<int32_t>& steps) {
        if (!limited)
            return true;
        int32_t wild = 0;
        for (const int32_t step : steps)
            if (const CProvince* province = FindProvince(step); province != nullptr && !province->HasOwner())
                ++wild;
        // Example: a path of 8 steps over owned land passes when not strict and fails when strict,
        // while 3 unowned provinces fail either way.
        return wild <= 2 && !(strict && steps.size() > 7);
    };
    // A path the search would find again answers at once: the reach, the
    // army's own path and the enclosure could only agree that one exists.
    if (const std::vector<int32_t>* kept = KeptLandPaths().Find(view, *here, target))
        return fits(*kept);
    CCautiousPathFinder rules;
    // The reach was begun from another province, so it says nothing about this start; the question
    // is asked again with a fresh one.
    if (reach.start != nullptr && reach.start != here)
        return CanReachByLand(target, strict);
    if (!rules.MayReach(view, reach, target))
        return false;
    // For our own land without a port only a path's existence counts, which
    // the army's own path may show without a search.
    if (target.GetPort() == nullptr && target.IsOwnedBy(GetCountryTag()) &&
        HoldsOpenWay(*main, view, rules, *here, target))
        return true;
    // A reach begun here that answers for the goal passed it only where a
    // path exists: the enclosure could only agree.
    if (!reach.Answers(target) && IsShutIn(view, rules, *here, target))
        return false;
    CList<int32_t> path;
    // Success is stored by the search itself. Failure is turned into an enclosure, so the next
    // hopeless goal from here can be refused without a search.
    if (!KeptLandPaths().Search(view, rules, *here, target, path)) {
        RememberEnclosure(view, rules, *here, target);
        return false;
    }
    return fits(std::vector<int32_t>(path.begin(), path.end()));
}

// True means there is surely no path. False only means that nothing is known, and the caller must
// search.
bool CAIArmy::IsShutIn(const IPathUnit& view, const CPathFinder& rules, const CProvince& here,
                       const CProvince& goal) const
{
    const CUnit* main = GetMainArmy();
    const std::vector<int32_t>& inside = m_enclosure.inside;
    // The remembered area serves only the same army, standing inside it, with a goal outside it.
    // `inside` is kept sorted for these searches.
    if (main == nullptr || view.IsNavy() || m_enclosure.army != main->GetId() ||
        !std::binary_search(inside.begin(), inside.end(), here.GetId()) ||
        std::binary_search(inside.begin(), inside.end(), goal.GetId()))
        return false;
    // A search from inside only ever leaves the area through one of its
    // exits, so while none of them passes the goal cannot be reached. No
    // step passes into a province the unit may not enter: one such test
    // closes every exit into that province.
    const CMap* map = GetMap();
    const std::vector<CEnclosureExit>& exits = m_enclosure.exits;
    // The exits are sorted by the province they lead to, so those sharing a `to` lie side by side
    // and are handled as one group.
    for (auto group = exits.begin(); group != exits.end();) {
        const auto end = std::find_if(group, exits.end(),
                                      [&](const CEnclosureExit& exit) { return exit.to != group->to; });
        const CProvince* to = FindProvince(group->to);
        if (to == nullptr)
            return false;
        if (view.CanEnter(*to))
            for (auto exit = group; exit != end; ++exit) {
                const CProvince* from = FindProvince(exit->from);
                const CProvinceTemplate* place = map != nullptr ? map->GetProvinceTemplate(exit->from) : nullptr;
                // An exit whose ends can no longer be found counts as open, which leaves the
                // decision to the search.
                if (from == nullptr || place == nullptr ||
                    rules.CanPass(view, goal, *from, *to, place->GetAdjacency(exit->index)))
                    return false;
            }
        group = end;
    }
    return true;
}

// Called after a failed search: spreads from the army's province over every step the rules allow,
// and keeps that area together with the links leading out of it.
void CAIArmy::RememberEnclosure(const IPathUnit& view, const CPathFinder& rules, const CProvince& here,
                                const CProvince& goal) const
{
    const CUnit* main = GetMainArmy();
    const CMap* map = GetMap();
    // The old area is forgotten first, so each early return below leaves an empty record instead
    // of an outdated one.
    m_enclosure = CEnclosure{};
    // A goal the army may not enter stops the search before it looks
    // around: there is no area to learn.
    if (main == nullptr || map == nullptr || view.IsNavy() || !rules.CanStart(view, here, goal))
        return;
    // Every passable step is followed (the search may drop some of them),
    // so the area holds at least what the search reached.
    std::vector<uint8_t> reached(static_cast<size_t>(map->GetProvinceCount()), 0);
    // A stack, so the spread runs depth first; the order has no effect on which provinces end up
    // in the area.
    std::vector<const CProvince*> open{&here};
    std::vector<int32_t> inside{here.GetId()};
    reached.at(static_cast<size_t>(here.GetId())) = 1;
    while (!open.empty()) {
        const CProvince* from = open.back();
        open.pop_back();
        const std::vector<CAdjacency>& adjacencies = GetAIAdjacencies(*from);
        for (size_t i = 0; i < adjacencies.size(); ++i) {
            const CAdjacency& adjacency = adjacencies[i];
            CProvince* to = FindProvince(adjacency.neighbour);
            if (adjacency.kind == ADJACENCY_IMPASSABLE || to == nullptr ||
                reached.at(static_cast<size_t>(to->GetId())) != 0 || !rules.CanPass(view, goal, *from, *to, adjacency))
                continue;
            // The spread got to the goal although the search did not, so this area does not shut
            // the goal out and nothing is kept.
            if (to == &goal)
                return;
            reached[static_cast<size_t>(to->GetId())] = 1;
            inside.push_back(to->GetId());
            open.push_back(to);
        }
    }
    std::vector<CEnclosureExit> exits;
    for (const int32_t id : inside) {
        const std::vector<CAdjacency>& adjacencies = GetAIAdjacencies(*FindProvince(id));
        for (size_t i = 0; i < adjacencies.size(); ++i) {
            const int32_t neighbour = adjacencies[i].neighbour;
            // Records each link that is not impassable by kind but leads out of the area, also
            // those to ids without an entry in the table. The cast turns a negative id into a
            // large number, so it fails the size test instead of indexing the vector.
            if (adjacencies[i].kind != ADJACENCY_IMPASSABLE &&
                (static_cast<uint32_t>(neighbour) >= reached.size() || reached[static_cast<size_t>(neighbour)] == 0))
                exits.push_back({neighbour, id, static_cast<int32_t>(i)});
        }
    }
    // IsShutIn depends on both sortings: exits by destination for its groups, and `inside` by id
    // for its binary searches.
    std::stable_sort(exits.begin(), exits.end(),
                     [](const CEnclosureExit& a, const CEnclosureExit& b) { return a.to < b.to; });
    std::sort(inside.begin(), inside.end());
    m_enclosure.army = main->GetId();
    m_enclosure.inside = std::move(inside);
    m_enclosure.exits = std::move(exits);
}

// The counterpart of MoveArmy used for fleets: it asks for no cautious path or strength on the
// way, but weighs the waters outside the port.
int32_t CAIArmy::MoveUnit(CUnit& unit, int32_t province)
{
    const CProvince* location = unit.GetLocationProvince();
    // A fleet lying in port stays there while the naval ratio in the sea zone outside is below 1.
    if (location != nullptr && location->IsLand() && location->GetPort() != nullptr)
        if (const CProvince* zone = FindProvince(location->GetPort()->GetSeaZone());
            zone != nullptr && GetNavalRatio(*zone, true) < 1.0f)
            return AI_MOVE_CANNOT_MOVE;
    if (unit.GetLocation() == province) {
        if (IsBusy(unit))
            HaltUnit(unit);
        return AI_MOVE_ORDERED;
    }
    if (IsBusy(unit)) {
        const CProvince* goal = GetGoalProvince(unit);
        if (goal != nullptr && goal->GetId() == province)
            return AI_MOVE_ORDERED;
    }
    const int32_t result = MoveUnitTo(unit, province);
    if (result == AI_MOVE_ORDERED) {
        SetUnitOrder(unit, province, 0);
    } else if (CNavy* navy = unit.AsNavy(); navy != nullptr && navy->HasCarriedArmies()) {
        CAIAgent* king = GetKing();
        // Copied, as the list can change while its armies are handed over. Each is released before
        // it is given on, so that it does not belong to two holders.
        const std::vector<CArmy*> carried = navy->GetCarriedArmies();
        for (CArmy* army : carried) {
            ReleaseArmy(*army);
            if (king != nullptr)
                king->TakeArmy(*army);
        }
    }
    return result;
}

// Called on each step while a target is set and picks up from the present state: ended or aborted,
// at sea, able to walk, or gathering ships and embarking. No progress is stored apart from the
// target and m_landing.
void CAIArmy::DoTransport()
{
    CUnit* main = GetMainArmy();
    const CCountry* country = GetCountry();
    CAIKing* king = KingOf(GetKing());
    const CProvince* target = FindProvince(m_transportTarget);
    if (main == nullptr || target == nullptr) {
        SetTransportTarget(0, false);
        return;
    }
    if (country == nullptr || king == nullptr || main->IsRetreating() || main->IsInCombat())
        return;
    if (main->IsMoving())
        if (const CProvince* next = main->GetNextProvince(); next != nullptr && !CanHold(*main, *next))
            HaltUnit(*main);
    const CProvince* location = main->GetLocationProvince();
    if (location == nullptr)
        return;
    // Arrival is taken broadly: the target itself, enemy-held ground, the target's territory, or
    // an operable province in one beside it. From there DecideMainArmy can do the rest.
    bool arrived = main->GetLocation() == target->GetId();
    if (!arrived && location->GetTerritory() != nullptr && target->GetTerritory() != nullptr)
        arrived = country->IsAtWarWith(location->GetController()) ||
                  location->GetTerritory() == target->GetTerritory() ||
                  (location->GetTerritory()->GetBorderCount(target->GetTerritory()) > 0 &&
                   CanOperateIn(*main, *location));
    const CCountryTag holder = target->GetController();
    if (!(holder == GetCountryTag()) && !country->IsAtWarWith(holder)) {
        // Neither ours nor an enemy's: at sea the army lands where it can.
        CArmy* army = main->AsArmy();
        if (army != nullptr && army->IsEmbarked()) {
            const CProvince* landing = FindLandingProvince(*main);
            SetTransportTarget(landing != nullptr ? landing->GetId() : 0, false);
        } else {
            SetTransportTarget(0, false);
        }
        return;
    }
    if (arrived) {
        SetTransportTarget(0, false);
        return;
    }
    CArmy* army = main->AsArmy();
    if (army != nullptr && army->IsEmbarked()) {
        CNavy* navy = army->GetTransport();
        // The fleet belongs to another agent at the moment, so the army waits aboard.
        if (navy == nullptr || (navy->GetAgent() != nullptr && navy->GetAgent() != this))
            return;
        const CProvince* at = navy->GetLocationProvince();
        // The fleet lies beside a target it cannot enter itself, so it stops and the army goes
        // ashore from here.
        if (!navy->CanEnter(*target) && at != nullptr && IsNeighbour(*at, target->GetId())) {
            if (IsBusy(*navy))
                HaltUnit(*navy);
            if (MoveArmy(*main, *target, 0) != AI_MOVE_ORDERED &&
                country->GetLandMorale().GetThousandths() <= main->GetAverageMorale().GetThousandths()) {
                const CProvince* landing = FindLandingProvince(*main);
                SetTransportTarget(landing != nullptr ? landing->GetId() : 0, false);
            }
        } else if (!IsBusy(*navy)) {
            // A fleet that cannot enter the target makes for the sea zone of its port. A target
            // without a port is passed on as it is.
            const int32_t zone = navy->CanEnter(*target) || target->GetPort() == nullptr
                                     ? target->GetId()
                                     : target->GetPort()->GetSeaZone();
            MoveUnit(*navy, zone);
        }
        return;
    }
    int32_t need = 0;
    int32_t have = 0;
    const bool canShip = CanTransport(*target, need, have);
    // Walking comes before sailing. With ships at hand the path is judged strictly, so a march of
    // more than seven steps gives way to the crossing.
    if (CanReachByLand(*target, canShip)) {
        // The army will not embark, so it may take part in merges again.
        m_landing = false;
        MoveArmy(*main, *target, 0);
        return;
    }
    // An expelled army that cannot sail from its port to the target is sent to the first of our
    // territories it can reach.
    if (main->IsExpelled() && !IsBusy(*main) &&
        (!canShip || !location->HasOwnedPort() || !target->HasOwnedPort())) {
        for (const CTerritory* territory : country->GetTerritories()) {
            if (territory == nullptr || territory->GetProvinces().empty())
                continue;
            CProvince* first = territory->GetProvinces().front();
            CList<int32_t> path;
            // The plain path rules are used here in place of the cautious ones. MoveArmy below
            // still applies its own cautious search.
            CPathFinder rules;
            if (rules.FindPath(CUnitPathView(*main), *location, *first, path)) {
                SetTransportTarget(first->GetId(), false);
                MoveArmy(*main, *first, 0);
                return;
            }
        }
        king->SendHomeOrDisband();
    }
    if (!canShip) {
        SetTransportTarget(0, false);
        return;
    }
    // Set before the embarking below, so that MergeArmiesAt leaves the main army at the size the
    // fleet can carry.
    m_landing = true;
    const int32_t staging = FindStagingProvince(*main);
    const CProvince* stagingProvince = FindProvince(staging);
    if (stagingProvince == nullptr || stagingProvince->GetPort() == nullptr) {
        const CProvince* home = FindProvince(m_home);
        TARN_LOG(LOG_AI) << "CAIArmy (" << (home != nullptr ? home->GetName() : std::string()) << "): "
                         << "cannot find a staging province for transport to" << target->GetName();
        // The target is kept, so the search for a port is made again on the next step.
        return;
    }
    const int32_t zone = stagingProvince->GetPort()->GetSeaZone();
    const CProvince* destination = main->GetDestination();
    // An army already boarding is bound for the sea zone; sending it to the staging province again
    // would call it back.
    if (!(main->IsMoving() && destination != nullptr && destination->GetId() == zone))
        MoveArmy(*main, *stagingProvince, 0);
    int32_t ships = 0;
    for (const CUnit* navy : m_navies)
        ships += navy->GetSubunitCount();
    // The ships already with the plan are taken off both numbers: need 10 and have 10 with 4 ships
    // here leave 6 and 6 to ask the admiral for.
    need -= ships;
    have -= ships;
    if (need > 0)
        if (CAIAdmiral* admiral = king->GetAdmiral())
            need -= admiral->LendNavies(*this, have);
    // Copied after the borrowing, so fleets that joined just now are sent to the meeting place
    // too.
    const std::vector<CUnit*> navies(m_navies.begin(), m_navies.end());
    for (CUnit* navy : navies) {
        if (navy->GetLocation() != zone) {
            // Every fleet is to gather in the sea zone outside the staging port. One there already
            // but about to leave is stopped.
            MoveUnit(*navy, zone);
        } else if (navy->IsMoving()) {
            HaltUnit(*navy);
            MoveUnit(*navy, zone);
        }
    }
    if (m_navies.GetCount() > 1) {
        if (const CProvince* sea = FindProvince(zone))
            MergeArmiesAt(*sea, true);
        // Boarding waits until a single fleet is left, since the army is cut to the size of that
        // one.
        return;
    }
    if (m_navies.GetCount() == 1 && need < 1 && (*m_navies.begin())->GetLocation() == zone) {
        // With 12 regiments and 9 ships the army keeps 9, and the other 3 become a new army that
        // joins the plan through the pending list.
        ships = (*m_navies.begin())->GetSubunitCount();
        if (Regiments(*main) > ships)
            SplitArmy(*main, ships);
        if (const CProvince* sea = FindProvince(zone))
            MoveArmy(*main, *sea, 0);
    }
}
