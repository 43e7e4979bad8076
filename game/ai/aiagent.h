// The computer players' agents and the process-wide table through which the
// game tells them of what happens.
//
// A country's computer player is a tree of agents under its King (aiking.h).
// Every node is a CAIAgent: it works for one country, is started, stopped,
// succeeds or fails, has a parent and owns its children, may hold budgets,
// armies, navies and provinces, and hands back what it holds when its work
// is over. An agent is woken by a countdown that its parent's Tick counts
// down, and hears of events through the subscription table.
//
// Lifetime: an agent whose work is over is disposed (Dispose), which hands
// what it holds to the King and files it in the King's list of finished
// agents; the King deletes that list at the end of its own update, so an
// agent that ends inside a hook or inside its own Update is never deleted
// under its caller.
//
// The event table: one list of subscribed agents per event number. The game
// raises an event with the agents' hook for it; the unit's holding agent
// first (one-argument events), then every subscriber, head to tail.
//
//     CAIAgentSubscribe(AI_EVENT_WAR_JOINED, agent, agent->IsPlan());
//     CAIAgentDispatch(AI_EVENT_WAR_JOINED, &CAIAgent::OnWarJoined, attacker, defender);
//
// Hooks may subscribe and unsubscribe during a dispatch: unsubscribing only
// blanks the entry, and the next dispatch of that event removes blanks.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/list.h"
#include "engine/script/id.h"
#include "engine/script/idholder.h"
#include "game/country/countrytag.h"

#include <array>
#include <cstdint>
#include <string>

class CAIKing;
class CAIPlan;
class CPathFinder;
class CAIRequest;
class CCountry;
class CProvince;
class CUnit;

// The events the game raises, and those only agents' subscriptions name.
enum EAIEvent : int32_t
{
    AI_EVENT_ARMY_ARRIVED = 0,  // an army ended a movement step, or was created: the army
    AI_EVENT_NAVY_ARRIVED = 1,  // the same for a navy
    AI_EVENT_ARMY_CREATED = 4,  // a new army: the army
    AI_EVENT_NAVY_CREATED = 5,  // a new navy: the navy
    AI_EVENT_ARMY_DELETED = 6,  // an army is deleted: the army
    AI_EVENT_NAVY_DELETED = 7,  // a navy is deleted: the navy
    AI_EVENT_NAVY_EVENT = 11,   // not raised; the blockade plan listens for it
    AI_EVENT_WAR_LEFT = 15,     // a country left a side of a war: the two countries
    AI_EVENT_WAR_JOINED = 16,   // a country joined a side of a war: the two countries
    AI_EVENT_UNUSED_18 = 18,    // not raised; the King listens for it
    AI_EVENT_OWNER_CHANGED = 19, // a province changed owner: the new owner, the province
    AI_EVENT_PROVINCE_PAIR = 29, // not raised; the trade-route plan listens for it
    AI_EVENT_COUNT = 30,
};

// The kinds of what agents hold: the five budgets, armies, navies and the
// two province pools. Requests (airequest.h) use the same numbers.
enum EAIResource : int32_t
{
    AI_RESOURCE_MONEY = 0,
    AI_RESOURCE_MANPOWER = 1,
    AI_RESOURCE_BUDGET2 = 2,
    AI_RESOURCE_BUDGET3 = 3,
    AI_RESOURCE_BUDGET4 = 4,
    AI_RESOURCE_ARMIES = 5,
    AI_RESOURCE_NAVIES = 6,
    AI_RESOURCE_PROVINCE = 7,
    AI_RESOURCE_PORT = 8,
    AI_RESOURCE_KINDS = 9,
};

// An object woken by a countdown: each Tick of an active handler counts it
// down, and reaching exactly 0 calls Update. A countdown at 0 that is
// ticked goes to -1 and stays asleep until SetCountdown.
class CAIEventHandler : public CIdHolder
{
public:
    CAIEventHandler() = default;

    virtual bool IsActive() const { return true; }
    virtual void Tick();
    virtual void Update() {}

    int32_t GetCountdown() const { return m_countdown; }
    void SetCountdown(int32_t ticks) { m_countdown = ticks; }

private:
    int32_t m_countdown = 0;
};

class CAIAgent : public CAIEventHandler
{
public:
    explicit CAIAgent(const CCountryTag& country);
    // Deletes the children, lets go of every unit of the country that names
    // this agent, and leaves the event table and every watched unit.
    ~CAIAgent() override;

    CAIAgent(const CAIAgent&) = delete;
    CAIAgent& operator=(const CAIAgent&) = delete;

    const CCountryTag& GetCountryTag() const { return m_country; }
    CCountry* GetCountry() const;
    bool IsStarted() const { return m_started; }
    bool HasFailed() const { return m_failed; }
    bool HasSucceeded() const { return m_succeeded; }
    CAIAgent* GetParent() const { return m_parent; }
    const CList<CAIAgent*>& GetChildren() const { return m_children; }

    // Active while started; the tick then goes on to the children.
    bool IsActive() const override { return m_started; }
    void Tick() override;

    // ---- Event hooks; the base does nothing ----
    virtual void OnArmyArrived(CUnit& /*army*/) {}
    virtual void OnNavyArrived(CUnit& /*navy*/) {}
    virtual void OnArmyCreated(CUnit& /*army*/) {}
    virtual void OnNavyCreated(CUnit& /*navy*/) {}
    virtual void OnArmyDeleted(CUnit& /*army*/) {}
    virtual void OnNavyDeleted(CUnit& /*navy*/) {}
    virtual void OnNavyEvent(CUnit& /*navy*/) {}
    virtual void OnArmyReady(CUnit& /*army*/) {}
    virtual void OnNavyReady(CUnit& /*navy*/) {}
    virtual void OnProvinceOwnerChanged(CCountry& /*owner*/, CProvince& /*province*/) {}
    virtual void OnProvincePairEvent(CProvince& /*first*/, CProvince& /*second*/) {}
    virtual void OnWarLeft(CCountry& /*first*/, CCountry& /*second*/) {}
    virtual void OnWarJoined(CCountry& /*first*/, CCountry& /*second*/) {}

    // ---- Life ----
    // Stores the parent and registers under a new run-time id.
    virtual void SetParent(CAIAgent* parent);
    // Clears started; every child is failed when started, else released.
    virtual void Stop();
    // The work is over: what the agent holds goes back to the King while
    // the King is started, the agent stops watching, and the King files it
    // among its finished agents, which it deletes after its update.
    virtual void Dispose();
    virtual void Cancel() { Fail(); }
    virtual void Start() { m_started = true; }
    // Sets the flag, stops, and tells the parent.
    virtual void Succeed();
    // Sets the flag, stops, and tells the parent; without one, disposes.
    virtual void Fail();

    // ---- Units offered ----
    virtual CUnit* AcceptArmy(CUnit* army) { return army; }
    virtual CUnit* AcceptNavy(CUnit* navy) { return navy; }
    virtual CUnit* AcceptUnit(CUnit* unit) { return unit; }

    // ---- Kind ----
    virtual CAIAgent* GetKing() = 0;
    virtual bool IsKing() const { return false; }
    virtual bool IsPlan() const { return false; }
    virtual CAIPlan* AsPlan() { return nullptr; }
    virtual std::string GetName() const { return "Agent"; }
    virtual CAIAgent* AsSubAgent() { return nullptr; }
    virtual bool IsSubAgent() const { return false; }
    virtual bool IsArmyPlan() const { return false; }
    virtual bool IsAdmiral() const { return false; }

    // ---- Children ----
    virtual void AddChild(CAIAgent* child);
    virtual void RemoveChild(CAIAgent* child);
    // Takes the child off the list and disposes of it while it still names
    // this agent as parent.
    virtual void ReleaseChild(CAIAgent* child);
    virtual void OnChildSucceeded(CAIAgent* child) { ReleaseChild(child); }
    virtual void OnChildFailed(CAIAgent* child) { ReleaseChild(child); }

    // ---- Budgets: money, manpower and three more; holders keep them ----
    virtual float GetMoney() const { return 0.0f; }
    virtual void AddMoney(float /*amount*/) {}
    virtual void RemoveMoney(float /*amount*/) {}
    virtual float GetManpower() const { return 0.0f; }
    virtual void AddManpower(float /*amount*/) {}
    virtual void RemoveManpower(float /*amount*/) {}
    virtual float GetBudget2() const { return 0.0f; }
    virtual void AddBudget2(float /*amount*/) {}
    virtual void RemoveBudget2(float /*amount*/) {}
    virtual float GetBudget3() const { return 0.0f; }
    virtual void AddBudget3(float /*amount*/) {}
    virtual void RemoveBudget3(float /*amount*/) {}
    virtual float GetBudget4() const { return 0.0f; }
    virtual void AddBudget4(float /*amount*/) {}
    virtual void RemoveBudget4(float /*amount*/) {}

    // ---- Watching units ----
    virtual void Watch(CUnit& unit);
    virtual void UnwatchAll();
    virtual bool IsWatching(const CUnit& unit) const;
    virtual void Unwatch(const CUnit& unit);
    virtual void AddToWatchList(const CUnit& unit);

    // ---- Unit pools; holders return their lists ----
    virtual CList<CUnit*>* GetArmies() { return nullptr; }
    virtual bool TakeArmy(CUnit& /*army*/) { return false; }
    virtual void ReleaseArmy(CUnit& /*army*/) {}
    virtual CList<CUnit*>* GetNavies() { return nullptr; }
    virtual bool TakeNavy(CUnit& /*navy*/) { return false; }
    virtual void ReleaseNavy(CUnit& /*navy*/) {}

    // ---- Province pools: provinces, and provinces with ports ----
    virtual CList<CProvince*>* GetProvincePool() { return nullptr; }
    virtual void AddToProvincePool(CProvince& /*province*/) {}
    virtual bool ReleaseFromProvincePool(CProvince& /*province*/) { return false; }
    virtual CList<CProvince*>* GetPortPool() { return nullptr; }
    virtual void AddToPortPool(CProvince& /*province*/) {}
    virtual bool ReleaseFromPortPool(CProvince& /*province*/) { return false; }

    // ---- Unit orders (aiunitorders.cpp) ----
    // Sends the unit to the province with move_order commands along a path
    // of the standard rules, the first steps of the path skipped; answers
    // an EAIMoveResult (aiunitorder.h). The path ordered is left in the
    // list of the third form.
    virtual int32_t MoveUnitTo(CUnit& unit, const CProvince& province, int32_t skipSteps);
    int32_t MoveUnitTo(CUnit& unit, int32_t provinceId, int32_t skipSteps = 0);
    int32_t MoveUnitTo(CUnit& unit, const CProvince& province, CList<int32_t>& path, int32_t skipSteps);
    // Over owned land where a path leads so, else by the standard rules.
    int32_t MoveUnitSafely(CUnit& unit, const CProvince& province);
    // A moving unit that may move is stopped by cancel_movement; it stays
    // with its agent and in this agent's lists.
    void HaltUnitMovement(CUnit& unit);
    // The units of the list that stand with the keeper leave the list and
    // are merged into it (with check, only when the country lets the group
    // merge); true when at least one stood there. Nothing is done in a
    // battle or while the keeper retreats. A unit that a merge posted today
    // takes in is left out of the command (CAIKing::IsMergedAwayToday).
    bool MergeUnits(CUnit& keeper, CList<CUnit*>& units, bool check);
    // The naval strength of the navies of the list: each ship's strength in
    // per cent, weighed by its morale against the country's naval morale.
    virtual float GetUnitStrength(const CList<CUnit*>& units, bool weighByMorale, bool enemiesOnly,
                                  bool ownOnly) const;
    // Our naval strength in and around the sea zone (or port) against the
    // hostile navies there; 1000 when there are none.
    float GetNavalRatio(const CProvince& zone, bool ownWeighted) const;

    virtual std::string GetDescription() const { return std::string(); }

    // The agent's open request to the King of the kind (0..8); null for
    // none. The King's request service sets and clears it.
    CAIRequest* GetRequest(int32_t kind) const;
    void SetRequest(int32_t kind, CAIRequest* request);

    // ---- Hand-overs between agents ----
    // The body of every holder's TakeArmy and TakeNavy: the unit's previous
    // holder lets go of it; an agent that has ended takes nothing.
    void TakeUnit(CUnit& unit);
    // Offers every unit of the list to the receiver, in order, until one is
    // refused or the receiver is not started.
    bool GiveUnitsToRoot(CAIAgent& receiver, CList<CUnit*>& units);
    void GiveProvincesToRoot(CAIAgent& receiver, CList<CProvince*>& provinces);
    void GivePortsToRoot(CAIAgent& receiver, CList<CProvince*>& provinces);
    void ReceiveProvince(CProvince& province);
    void ReceivePort(CProvince& province);
    void GiveMoney(CAIAgent& receiver, float amount);
    void GiveManpower(CAIAgent& receiver, float amount);
    void GiveBudget2(CAIAgent& receiver, float amount);
    void GiveBudget3(CAIAgent& receiver, float amount);
    void GiveBudget4(CAIAgent& receiver, float amount);
    void GiveProvince(CAIAgent& receiver, CProvince& province);
    void GivePort(CAIAgent& receiver, CProvince& province);

    // The agents alive and destroyed in this process; only counted.
    static int32_t GetAliveCount();
    static int32_t GetDestroyedCount();

protected:
    // The core of MoveUnitTo: the path found by the rules, less the skipped
    // steps, posted one move_order per province.
    int32_t OrderAlongPath(CUnit& unit, const CProvince& province, CList<int32_t>& path, CPathFinder& rules,
                           int32_t skipSteps);
    // OrderAlongPath after its search: the path the rules found from
    // `here`, where the unit stands and may move from, is ordered.
    int32_t OrderFoundPath(CUnit& unit, const CProvince& here, CList<int32_t>& path, int32_t skipSteps);

private:
    // The King of this agent's tree, when GetKing answers one.
    CAIKing* FindKing();
    // When the receiver is a plan and the province names it, the King keeps
    // the plan among the holders of the kind.
    void RecordProvinceHolder(CAIAgent& receiver, const CProvince& province, int32_t kind);

    CCountryTag m_country;
    bool m_started = false;
    bool m_failed = false;
    bool m_succeeded = false;
    CAIAgent* m_parent = nullptr;
    CList<CAIAgent*> m_children;
    // The watched units, by id: a unit that is gone leaves only its id.
    CList<CId> m_watched;
    std::array<CAIRequest*, AI_RESOURCE_KINDS> m_requests{};
};

// The base of the King's standing sub-agents: it only keeps the King.
class CAISubAgent : public CAIAgent
{
public:
    explicit CAISubAgent(CAIAgent& king);

    CAIAgent* GetKing() override { return m_king; }
    CAIAgent* AsSubAgent() override { return this; }
    bool IsSubAgent() const override { return true; }

private:
    CAIAgent* m_king;
};

using AICountryPairHook = void (CAIAgent::*)(CCountry&, CCountry&);
using AICountryProvinceHook = void (CAIAgent::*)(CCountry&, CProvince&);
using AIProvincePairHook = void (CAIAgent::*)(CProvince&, CProvince&);
using AIUnitHook = void (CAIAgent::*)(CUnit&);

// Puts the agent at the head (atFront) or the tail of the event's list. An
// event number outside 0..29 subscribes nothing.
void CAIAgentSubscribe(int32_t event, CAIAgent* agent, bool atFront);
// Blanks the first entry of the event's list that holds the agent.
void CAIAgentUnsubscribe(int32_t event, CAIAgent* agent);
// The unit's holding agent first, then every subscriber of the event, head
// to tail; blank entries are removed on the way.
void CAIAgentDispatch(int32_t event, AIUnitHook hook, CUnit& unit);
// Every subscriber of the event, head to tail.
void CAIAgentDispatch(int32_t event, AICountryPairHook hook, CCountry& first, CCountry& second);
void CAIAgentDispatch(int32_t event, AICountryProvinceHook hook, CCountry& owner, CProvince& province);
void CAIAgentDispatch(int32_t event, AIProvincePairHook hook, CProvince& first, CProvince& second);
// Empties every list (the game state's reset).
void CAIAgentClearSubscriptions();
// How many entries, blanks included, the event's list holds.
int32_t CAIAgentCountSubscriptions(int32_t event);

// A new army or navy was created: a holder it already names takes it, the
// subscribers of its event (4 for an army, 5 for a navy) hear of it, and an
// army nobody holds goes to the King of its country's computer player when
// that King is started; then it counts as arrived (event 0 or 1).
void AnnounceNewArmy(CUnit& army);
void AnnounceNewNavy(CUnit& navy);
// The unit ended a movement step in a province (event 0 or 1).
void AnnounceUnitArrived(CUnit& unit);
// The unit is being destroyed, whatever the path: its holder lets go of it
// and its watchers stop watching it.
void ForgetAgents(CUnit& unit);
// The unit is about to be deleted: its holder lets go of it, then the
// subscribers of its event (6 for an army, 7 for a navy) hear of it.
void AnnounceDeletedUnit(CUnit& unit);
