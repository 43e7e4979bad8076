// The naval plans, and the blockade: a navy the Admiral keeps in an enemy
// sea zone while the war lasts.
//
// A naval plan holds a target sea zone, and lends its navies to the King's
// requests of a higher priority. The blockade plan sends its navies to the
// target; while at war it asks the Admiral for a better free target every
// two days; it succeeds at peace and fails once its navies are worn below a
// third of a ship each or it has none. Its navies then go back to the
// Admiral.
//
// Thread use: the main thread only.
#pragma once

#include "game/ai/aiplan.h"

class CProvince;

class CAINavalPlan : public CAIPlan
{
public:
    explicit CAINavalPlan(CAIAgent& king) : CAIPlan(king) {}

    bool LendsUnits() const override { return true; }
    CAIPlan* AsNavalPlan() override { return this; }
    // The priority is reset, then the target set.
    void SetTarget(const CProvince* seaZone);
    const CProvince* GetTarget() const { return m_target; }

private:
    const CProvince* m_target = nullptr;
};

class CAIBlockadePlan final : public CAINavalPlan
{
public:
    explicit CAIBlockadePlan(CAIAgent& king) : CAINavalPlan(king) {}
    ~CAIBlockadePlan() override;

    void Start() override;
    // The navies go back to the parent first.
    void Stop() override;
    void Update() override;
    int32_t GetPlanType() const override { return AI_PLAN_BLOCKADE; }

    CList<CUnit*>* GetNavies() override { return &m_navies; }
    bool TakeNavy(CUnit& navy) override;
    void ReleaseNavy(CUnit& navy) override { m_navies.RemoveItem(&navy); }

private:
    CList<CUnit*> m_navies;
};
