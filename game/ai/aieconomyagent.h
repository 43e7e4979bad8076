// The computer player's economy: the agent scores every building its
// country could add to each of its provinces by the strategy's wish for it
// and the building's worth to the province, per unit of its cost, and runs
// one manufactory plan for the best. The plan asks the King for the money
// and, once it holds the cost and the treasury covers it, posts
// "constructbuilding" and succeeds; a war of the country fails it.
//
// Thread use: the main thread only.
#pragma once

#include "game/ai/aiagent.h"
#include "game/ai/aiplan.h"

class CBuilding;
class CProvince;

class CAIEconomyAgent final : public CAISubAgent
{
public:
    explicit CAIEconomyAgent(CAIAgent& king) : CAISubAgent(king) {}

    std::string GetName() const override { return "Economy"; }
    // The agent start, a first choice, due the next tick.
    void Start() override;
    // Due again in 2 to 4 ticks; unless the strategy holds building back,
    // its plans check their money, and without a plan a new choice.
    void Update() override;

    // Starts a manufactory plan for the best building of the best province,
    // unless a running plan scores above nine tenths of it.
    void ChooseManufactory();
    bool IsProvinceTargeted(const CProvince& province) const;
    // The strategy's wish for the building in the province and anywhere,
    // plus its worth to the province, per unit of its cost to the country.
    float ScoreBuilding(const CBuilding& building, const CProvince& province) const;
};

class CAIBuildManufactoryPlan final : public CAIPlan
{
public:
    explicit CAIBuildManufactoryPlan(CAIAgent& king) : CAIPlan(king) {}

    // Parent, a new run-time id, the building and the province.
    void Init(CAIAgent& parent, CProvince& province, const CBuilding& building);
    // The agent start, the priority, the cost asked of the King, and the
    // war watch.
    void Start() override;
    void Stop() override;
    // Posts "constructbuilding", then succeeds.
    void Succeed() override;
    void OnWarJoined(CCountry& first, CCountry& second) override;
    int32_t GetPlanType() const override { return AI_PLAN_BUILD_MANUFACTORY; }

    float GetMoney() const override { return m_money; }
    void AddMoney(float amount) override;
    void RemoveMoney(float amount) override { m_money -= amount; }

    // 0 at war; 55555 for a building without a fort shown nowhere on the
    // map; else 100.
    void UpdatePriority();
    // With the cost held and the treasury covering it, succeeds where the
    // country may still build, else fails.
    void Check();

    const CBuilding* GetBuilding() const { return m_building; }
    CProvince* GetProvince() const { return m_province; }
    float GetCost() const { return m_cost; }

private:
    const CBuilding* m_building = nullptr;
    CProvince* m_province = nullptr;
    float m_money = 0.0f;
    float m_cost = 0.0f;
};
