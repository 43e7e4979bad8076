// The defence plan: one group of a computer player's armies tied to a home
// province. The King makes one per defence base, feeds it regiments and
// asks it about its territory; the plan keeps its armies around a main army
// (the first of its list), scores the provinces it could march to, and
// carries out the orders it gave its units on their due days.
//
// The plan holds its armies and navies in the agent's unit lists, which the
// unit's deletion empties (ForgetAgents). The unit orders and the units
// being split off for the plan are kept by unit id and looked up on each
// use, so a unit that vanished ends the claim without a dangling pointer.
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/date.h"
#include "engine/script/id.h"
#include "game/ai/aiplan.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CAIKing;
class CArmy;
class CCountry;
class CPathFinder;
class CTerritory;
class IPathUnit;
struct SPathReach;
struct CAdjacency;

// The neighbours of the province from the map's template; none without a
// map.
const std::vector<CAdjacency>& GetAIAdjacencies(const CProvince& province);

// A move the plan means its unit to make: towards the target province on
// the due date.
struct CAIUnitOrderEntry
{
    CId unit;
    int32_t target = 0;
    CDate due;
};

class CAIArmy final : public CAIPlan
{
public:
    // A distance or score that stands for "none found".
    static constexpr float kFar = 100000.0f;

    CAIArmy(CAIAgent& king, int32_t homeProvince);

    // Priority 1000, the arrivals of armies heard first, woken next tick.
    void Start() override;
    // The unit orders go, then the agent's stop.
    void Stop() override;
    // The unit orders of the day, the armies split off for the plan, then
    // the plan's step, one or two ticks apart.
    void Update() override;
    void OnArmyArrived(CUnit& army) override;

    CList<CUnit*>* GetArmies() override { return &m_armies; }
    // Marks the army with the plan's home province.
    bool TakeArmy(CUnit& army) override;
    void ReleaseArmy(CUnit& army) override;
    CList<CUnit*>* GetNavies() override { return &m_navies; }
    // Only while started.
    bool TakeNavy(CUnit& navy) override;
    void ReleaseNavy(CUnit& navy) override;
    void OnChildSucceeded(CAIAgent* child) override { ReleaseChild(child); }
    void OnChildFailed(CAIAgent* child) override { ReleaseChild(child); }
    bool IsArmyPlan() const override { return true; }
    bool LendsUnits() const override { return true; }
    int32_t GetPlanType() const override { return AI_PLAN_DEFEND; }

    // ---- What the King and the Admiral ask ----
    // The head of the armies list; null without armies.
    CUnit* GetMainArmy() const;
    // The territory the main army stands in; null for none.
    CTerritory* GetMainArmyTerritory() const;
    int32_t GetHomeProvince() const { return m_home; }
    // The armies already held keep the base they were given.
    void SetHomeProvince(int32_t province) { m_home = province; }
    int32_t GetTransportTarget() const { return m_transportTarget; }
    bool IsLandingMode() const { return m_landing; }
    // Stores both and marks the main army; target 0 hands every navy of the
    // plan to the Admiral.
    void SetTransportTarget(int32_t province, bool landing);
    // A new army of the army's location takes the regiments above `keep`
    // (its last ones); its id waits among the plan's pending units.
    void SplitArmy(CUnit& army, int32_t keep);
    // Takes `count` regiments from the other agent's armies: whole armies
    // while they fit, the rest split off into a new army.
    void TakeRegiments(CAIAgent& from, int32_t count);
    // Sends the army to the province, at once (days below 1) or through a
    // unit order: AI_MOVE_ORDERED also when there is nothing to do, 2 for
    // no path, 3 when the first step could not be held.
    int32_t MoveArmy(CUnit& army, const CProvince& province, int32_t days);
    bool IsPendingUnit(const CId& unit) const;
    // The id will become one of the plan's armies once it exists.
    void AddPendingUnit(const CId& unit) { m_pending.PushBack(unit); }
    // The King may take the armies back: never while the plan is threatened
    // or has no army; always when the main army stands outside every
    // territory; else when that territory is not threatened for its owner.
    bool CanBeReleased() const;
    // The main army is fighting, besieging or retreating, or enemy
    // regiments stand in or next to its province, or a neighbour is owned
    // and held by enemies.
    bool IsThreatened() const;
    // The province of the territory the main army should head for: near,
    // ours, at war with us, with a port; null without a main army.
    CProvince* FindNearestProvince(const CTerritory& territory) const;

    // ---- Unit orders ----
    // With an entry: a target other than 0 replaces its target, 0 removes
    // it. Without: a new entry due the given number of days from today.
    void SetUnitOrder(const CUnit& unit, int32_t target, int32_t days);
    // The order goes and the unit is told to stop.
    void HaltUnit(const CUnit& unit);
    // Moving, or ordered towards a province.
    bool IsBusy(const CUnit& unit) const;
    // Where the unit is going: its path's end, else its order's target;
    // null when neither.
    CProvince* GetGoalProvince(const CUnit& unit) const;
    const CAIUnitOrderEntry* FindUnitOrder(const CId& unit) const;
    int32_t GetUnitOrderCount() const { return static_cast<int32_t>(m_orders.size()); }

    // ---- Judgements ----
    // Whether our side would be strong enough in the province when the army
    // gets there: our strength there, 1.5 times, above the enemies'.
    bool CanHold(const CUnit& army, const CProvince& province) const;
    // The army may act in the province: ours, held by us or an ally at war
    // beside us, or an enemy's next to land we or such an ally hold.
    bool CanOperateIn(const CUnit& army, const CProvince& province) const;
    // The main army holds under two thirds of the regiments gathering
    // around it.
    bool IsMainArmyTooSmall() const;
    // How good a march to the province would be for the army, lower is
    // better: by distance, the forces there and coming, capitals and
    // occupation. 100000 and above reject it (100000 when the odds are too
    // long or others are enough, 1000000 for land nobody owns).
    float ScoreTarget(const CUnit& army, const CProvince& province) const;
    // The best-scoring province below `best` (which is lowered) in the
    // army's territory and the neighbouring ones it may fight in; the home
    // province, with best 0, when there is none and the army should go
    // back; else null.
    CProvince* ChooseTarget(const CUnit& army, float& best) const;
    // ---- Sea transport ----
    // The main army towards the transport target: on foot when the way is
    // short and held, else through a staging port onto the plan's navies
    // and those the Admiral lends, landing at the target; the target is
    // cleared once the army has arrived.
    void DoTransport();
    // Sends one of the plan's units (a navy) to the province; answers an
    // EAIMoveResult, 3 for a port whose waters we do not hold.
    int32_t MoveUnit(CUnit& unit, int32_t province);
    // The country's ships can carry the main army to the target: `need` the
    // ships wanted, `have` the regiments to carry.
    bool CanTransport(const CProvince& target, int32_t& need, int32_t& have) const;
    // A land path leads the main army to the target without crossing more
    // than two unowned provinces (and, when strict, in at most 7 steps).
    bool CanReachByLand(const CProvince& target, bool strict) const;
    // The same, asked with the reach of the main army from where it stands
    // (MapLandReach), used while nothing its searches read has changed: no
    // search is made for a target out of it, and the reach is mapped as far
    // as the target needs.
    bool CanReachByLand(const CProvince& target, bool strict, SPathReach& reach) const;
    // Begins the map of where the main army's land searches may lead from
    // where it stands (the rest is mapped as the targets asked need); empty
    // (every target left to the search) without a main army.
    void MapLandReach(SPathReach& reach) const;
    // Where the army should board ships: its own province when it has a
    // port, else the cheapest port near it; 0 when there is none.
    int32_t FindStagingProvince(const CUnit& army) const;
    // The port of a threatened territory where the army may land against
    // weaker forces; null for none.
    CProvince* FindLandingProvince(const CUnit& army) const;

private:
    // The merge of the day, then the main army's and the followers' moves;
    // answers the ticks to the next update.
    int32_t Step();
    // The plan's armies (or, at sea, navies) at the location are merged
    // into the first of them; true when a merge was ordered.
    bool MergeArmiesAt(const CProvince& location, bool check);
    void DecideMainArmy();
    void DecideFollowers();
    // The army leaves before enemies marching in with odds it cannot hold.
    bool ConsiderRetreat(CUnit& army);
    // The main army is besieging and should keep at it.
    bool SupportsSiege(const CUnit& main) const;
    CProvince* FindGatheringProvince() const;
    // The idle main army stands far from home, on land it should leave.
    bool ShouldReturnHome() const;
    void ProcessUnitOrders();
    void TakePendingUnits();
    // The army's base and target (each CArmyPlanCommand::KEEP to leave it)
    // as the King records and posts them (CAIKing::MarkArmy).
    void MarkArmy(CArmy& army, int32_t base, int32_t target);
    void RemoveUnitOrder(const CId& unit);
    // Days until the army could stand in the province; 100000 when it is
    // not next to where the army stands.
    int32_t GetArrivalDays(const CUnit& army, const CProvince& province) const;
    // What the target score asks of the army and its country, the same for
    // every province one choice weighs.
    struct STargetFacts
    {
        const CCountry* country = nullptr;
        const CProvince* location = nullptr;
        CAIKing* king = nullptr;
        int32_t regiments = 0;
        bool atWar = false;
        // In peace, with war targets: the home front counts.
        bool seekHomeFront = false;
    };
    STargetFacts GetTargetFacts(const CUnit& army) const;
    // ScoreTarget with the facts of the army.
    float ScoreTarget(const CUnit& army, const CProvince& province, const STargetFacts& facts) const;
    // ChooseTarget, which also keeps the score of `weighed` when it weighs
    // that province.
    CProvince* ChooseTarget(const CUnit& army, float& best, const CProvince* weighed,
                            std::optional<float>& weighedScore) const;

    // A border leading out of an enclosure: the province outside, and the
    // province inside with the index of its adjacency entry.
    struct CEnclosureExit
    {
        int32_t to = 0;
        int32_t from = 0;
        int32_t index = 0;
    };
    // The land the main army was last found shut in: the provinces its
    // path search could reach and the borders leading out of them, by the
    // province outside. The borders are put to the passage rules again on
    // each use, so the area answers "no path" to a goal outside it only
    // while every way out stays closed.
    struct CEnclosure
    {
        CId army;
        std::vector<int32_t> inside;       // sorted
        std::vector<CEnclosureExit> exits; // sorted by the province outside
    };
    // The enclosure proves that no land path leads from the province to the
    // goal.
    bool IsShutIn(const IPathUnit& view, const CPathFinder& rules, const CProvince& here,
                  const CProvince& goal) const;
    // Gathers the enclosure of the main army after a search found no path.
    void RememberEnclosure(const IPathUnit& view, const CPathFinder& rules, const CProvince& here,
                           const CProvince& goal) const;

    std::vector<std::unique_ptr<CAIUnitOrderEntry>> m_orders;
    mutable CEnclosure m_enclosure;
    // Step's and DecideFollowers' working lists, kept so that a step
    // allocates nothing once they have grown.
    std::vector<int32_t> m_stepPlaces;
    std::vector<CUnit*> m_stepFollowers;
    CList<CUnit*> m_armies;
    CList<CUnit*> m_navies;
    CList<CId> m_pending;
    int32_t m_home = 0;
    int32_t m_transportTarget = 0;
    bool m_landing = false;
    bool m_reinforcing = false;
    bool m_withdrawing = false;
};
