// The conquest: a plan that marches armies to take one province. The King
// runs at most one at a time, gives it an army and asks KeepGoing every
// day. On the way an army that stands in a province an enemy holds (of an
// enemy, or our own) is stopped there and handed back to the King, and that
// province becomes the target; an army the plan cannot use goes back to the
// King at once.
//
// Thread use: the main thread only.
#pragma once

#include "game/ai/aiplan.h"

#include <cstdint>

class CAIConquerPlan final : public CAIPlan
{
public:
    explicit CAIConquerPlan(CAIAgent& king) : CAIPlan(king) {}
    ~CAIConquerPlan() override;

    // The parent and its top plan, a new run-time id and the target.
    void SetTarget(CAIAgent* parent, int32_t province);
    int32_t GetTarget() const { return m_target; }

    void Start() override;
    // The armies go back to the parent first.
    void Stop() override;
    void Update() override;
    int32_t GetPlanType() const override { return AI_PLAN_CONQUER; }

    CList<CUnit*>* GetArmies() override { return &m_armies; }
    bool TakeArmy(CUnit& army) override;
    void ReleaseArmy(CUnit& army) override { m_armies.RemoveItem(&army); }

    // Whether the conquest is still worth it: it has armies, they are not
    // outmatched in the target, and the target is an enemy's (or our own
    // held by a real enemy), or unclaimed wild land next to ours in peace.
    bool KeepGoing() const;

private:
    CList<CUnit*> m_armies;
    int32_t m_target = 0;
};
