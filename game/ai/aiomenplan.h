// The plan with which a computer player calls omens. Every two to four days
// it rates the omens the country could call and, while no omen is active and
// the omens favour the country enough (or it is a republic, which asks
// whatever its chance), it calls the best: its worth for the country plus a
// small draw. The King makes it at its start and keeps it for the game.
//
// Thread use: the main thread only.
#pragma once

#include "game/ai/aiplan.h"

class CAIOmenPlan final : public CAIPlan
{
public:
    explicit CAIOmenPlan(CAIAgent& king) : CAIPlan(king) {}

    // The plan start, the funds' top-up, priority 25, due the next tick.
    void Start() override;
    // Due again in 2 to 4 ticks; while started, the funds' top-up and the
    // omen choice.
    void Update() override;
    int32_t GetPlanType() const override { return AI_PLAN_GENOCIDE; }

    float GetMoney() const override { return m_funds; }
    void AddMoney(float amount) override { m_funds += amount; }
    void RemoveMoney(float amount) override { m_funds -= amount; }
    float GetFundsTarget() const { return m_fundsTarget; }
    void SetFundsTarget(float target) { m_fundsTarget = target; }

    // Posts "call_omen" for the best-rated omen the country may call; nothing
    // while its omen is active, nor for a monarchy or tribe whose omen chance
    // is below 0.45.
    void ChooseOmen();

private:
    float m_funds = 0.0f;
    float m_fundsTarget = 0.0f;
};
