// The computer players' agents and the process-wide table through which the
// game tells them of what happens: one list of subscribed agents per event
// number. The game raises an event with the agents' hook for it; every
// subscriber of the event, head to tail, has that hook called.
//
//     CAIAgentSubscribe(AI_EVENT_WAR_JOINED, agent, agent->IsPlan());
//     CAIAgentDispatch(AI_EVENT_WAR_JOINED, &CAIAgent::OnWarJoined, attacker, defender);
//
// This is the agent as far as the event table needs it: its hooks for the
// wars; the agent tree, its budgets and pools come with the computer
// players' strategy.
//
// Hooks may subscribe and unsubscribe during a dispatch: unsubscribing only
// blanks the entry, and the next dispatch of that event removes blanks.
//
// Thread use: the main thread only.
#pragma once

#include <cstdint>

class CCountry;
class CUnit;

// The events the game raises.
enum EAIEvent : int32_t
{
    AI_EVENT_ARMY_CREATED = 4, // a new army: the army
    AI_EVENT_NAVY_CREATED = 5, // a new navy: the navy
    AI_EVENT_WAR_LEFT = 15,   // a country left a side of a war: the two countries
    AI_EVENT_WAR_JOINED = 16, // a country joined a side of a war: the two countries
    AI_EVENT_COUNT = 30,
};

class CAIAgent
{
public:
    CAIAgent() = default;
    virtual ~CAIAgent() = default;

    CAIAgent(const CAIAgent&) = delete;
    CAIAgent& operator=(const CAIAgent&) = delete;

    // Plans are served before other agents.
    virtual bool IsPlan() const { return false; }

    // Event hooks; the base does nothing.
    virtual void OnWarLeft(CCountry& /*first*/, CCountry& /*second*/) {}
    virtual void OnWarJoined(CCountry& /*first*/, CCountry& /*second*/) {}
    virtual void OnArmyCreated(CUnit& /*army*/) {}
    virtual void OnNavyCreated(CUnit& /*navy*/) {}
};

using AICountryPairHook = void (CAIAgent::*)(CCountry&, CCountry&);
using AIUnitHook = void (CAIAgent::*)(CUnit&);

// Puts the agent at the head (atFront) or the tail of the event's list. An
// event number outside 0..29 subscribes nothing.
void CAIAgentSubscribe(int32_t event, CAIAgent* agent, bool atFront);
// Blanks the first entry of the event's list that holds the agent.
void CAIAgentUnsubscribe(int32_t event, CAIAgent* agent);
// Calls the hook of every subscriber of the event, head to tail, with the
// two countries; blank entries are removed on the way.
void CAIAgentDispatch(int32_t event, AICountryPairHook hook, CCountry& first, CCountry& second);
void CAIAgentDispatch(int32_t event, AIUnitHook hook, CUnit& unit);
// Empties every list (the game state's reset).
void CAIAgentClearSubscriptions();
// How many entries, blanks included, the event's list holds.
int32_t CAIAgentCountSubscriptions(int32_t event);

// A new army or navy was created: the subscribers of its event (4 for an
// army, 5 for a navy) hear of it, head to tail. The units' holders among the
// agents come with the computer players' army agents.
void AnnounceNewArmy(CUnit& army);
void AnnounceNewNavy(CUnit& navy);
