// A plan: an agent that pursues one goal for its country (defend a
// province, build a manufactory, conquer, blockade, open a trade route,
// raise an army). It works for its King, belongs to a chain of plans whose
// top plan gives the chain its priority and its watch list, records the day
// it started, and keeps one open request to the King per kind of resource.
// A plan fails when one of its children fails while it runs.
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/date.h"
#include "game/ai/aiagent.h"

#include <array>
#include <cstdint>
#include <string>

// The names of the plan types, by type 0..73.
constexpr int32_t AI_PLAN_TYPE_COUNT = 74;
const char* GetAIPlanTypeName(int32_t type);

// The plan types that are made.
enum EAIPlanType : int32_t
{
    AI_PLAN_BUILDARMY = 7,
    AI_PLAN_CONQUER = 11,
    AI_PLAN_DEFEND = 12,
    AI_PLAN_BLOCKADE = 15,
    AI_PLAN_BUILD_MANUFACTORY = 22,
    AI_PLAN_GENOCIDE = 43,
};

class CAIPlan : public CAIAgent
{
public:
    // Every plan is made with its creator's King.
    explicit CAIPlan(CAIAgent& king);

    // A parent that is a plan makes its top plan this plan's top plan.
    void SetParent(CAIAgent* parent) override;
    // The King forgets the plan (its holder entries and requests), then the
    // agent's hand-back.
    void Dispose() override;
    // Records today as the start date.
    void Start() override;
    CUnit* AcceptUnit(CUnit* unit) override;
    CAIAgent* GetKing() override { return m_king; }
    bool IsPlan() const override { return true; }
    CAIPlan* AsPlan() override { return this; }
    // The plan type's name; the name buffer for a type outside the table.
    std::string GetName() const override;
    void OnChildFailed(CAIAgent* child) override;

    // The five watch operations act on the top plan's list.
    void Watch(CUnit& unit) override;
    void UnwatchAll() override;
    bool IsWatching(const CUnit& unit) const override;
    void Unwatch(const CUnit& unit) override;
    void AddToWatchList(const CUnit& unit) override;

    virtual int32_t GetPlanType() const = 0;
    // The King's unit service may take this plan's units for a requester
    // whose priority is at least one above the plan's.
    virtual bool LendsUnits() const { return false; }
    virtual CAIPlan* AsNavalPlan() { return nullptr; }
    virtual void ResetPriority() { m_priority = 1.0f; }
    // 1.0 when this plan's top plan has a strictly greater priority than
    // the other's top plan; 0.0 otherwise, also for a value not a number.
    virtual float ComparePriority(const CAIPlan& other) const;

    CAIPlan* GetTopPlan() const { return m_topPlan; }
    // The chain's priority: the top plan's.
    float GetPriority() const { return m_topPlan->m_priority; }
    float GetOwnPriority() const { return m_priority; }
    void SetPriority(float priority) { m_priority = priority; }
    const CDate& GetStartDate() const { return m_startDate; }

protected:
    void SetNameBuffer(const std::string& name) { m_name = name.substr(0, 23); }
    // Keeps the plan's money request at the gap between its funds target
    // and its funds: a target below 0 becomes 0 and the rise is asked of
    // the King (whole units); otherwise, with no money request open, the
    // gap is.
    void TopUpFunds(float& fundsTarget, float funds);

private:
    CAIAgent* m_king;
    CAIPlan* m_topPlan;
    float m_priority = 0.0f;
    CDate m_startDate;
    std::string m_name = "_CAI_PLAN_UNDEFINED_";
};

// The priority of an agent: its top plan's for a plan, 0 for other agents.
float GetAIPriority(const CAIAgent& agent);
