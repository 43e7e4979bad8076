// The plan with which a computer player raises its army and fleet. Every day
// it keeps money for at least its dearest regiment, weighs how far the army
// and the fleet are from the sizes its strategy wants, and orders at most one
// regiment or ship through "buildunit": the kind of regiment by the
// country's category weights, the province by its queue, its territory and
// the manpower, with mercenaries while the country is or means to be at war.
// The King makes it at its start and keeps it for the game; its money
// requests come before those of every other plan.
//
// Thread use: the main thread only.
#pragma once

#include "game/ai/aiplan.h"

#include <array>
#include <cstdint>

class CAIKing;
class CProvince;
class CSubunitType;

class CAIBuildArmyPlan final : public CAIPlan
{
public:
    explicit CAIBuildArmyPlan(CAIAgent& king) : CAIPlan(king) {}

    // Priority 9999, the plan start, the funds target, due the next tick.
    void Start() override;
    // Due again the next tick; while started, the funds target, the counts
    // and at most one regiment or ship.
    void Update() override;
    int32_t GetPlanType() const override { return AI_PLAN_BUILDARMY; }

    float GetMoney() const override { return m_funds; }
    void AddMoney(float amount) override { m_funds += amount; }
    void RemoveMoney(float amount) override { m_funds -= amount; }

    // The target rises to the dearest regiment (at mercenary prices while at
    // war or with war targets) plus 1; the gap is asked of the King.
    void UpdateFundsTarget();
    void RefreshCounts();
    // The plan pays: the money goes to the King, and the cost is asked back.
    void SpendFunds(float cost);
    // At war, the missing strength of the regiments is more than half the
    // manpower, or the manpower is at most a quarter of its maximum while a
    // regiment's worth is missing.
    bool IsManpowerShort() const;
    void BuildShip();
    void BuildRegiment();

    float GetFundsTarget() const { return m_fundsTarget; }
    int32_t GetWantedRegiments() const { return m_wantedRegiments; }
    int32_t GetWantedShips() const { return m_wantedShips; }
    int32_t GetRegimentsNow() const { return m_regimentsNow; }
    int32_t GetShipsNow() const { return m_shipsNow; }
    int32_t GetUpdateCount() const { return m_updates; }

    // The land categories' weights after the shift above 0 and the hand-on
    // of a category without provinces (`hasProvinces` by category 0..5);
    // false when no category with provinces is left with weight.
    static bool SpreadCategoryWeights(std::array<float, 6>& weights, const std::array<bool, 6>& hasProvinces);
    // Land comes before ships when the fleet is no further from its wanted
    // size than the army.
    static bool IsLandFirst(int32_t wantedShips, int32_t shipsNow, int32_t wantedRegiments, int32_t regimentsNow);

private:
    CAIKing* King();
    // "buildunit" with two new run-time ids.
    void PostBuildUnit(const CProvince& province, const CSubunitType& type, bool mercenary);

    float m_funds = 0.0f;
    float m_fundsTarget = 0.0f;
    int32_t m_updates = 0;
    int32_t m_wantedRegiments = 0;
    int32_t m_wantedShips = 0;
    int32_t m_regimentsNow = 0;
    int32_t m_shipsNow = 0;
};
