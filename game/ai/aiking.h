// The root agent of a country's computer player. The country AI makes it,
// starts it once and ticks it every day. The King holds every unit and
// province of its country that no other agent holds, keeps the country's
// money and the further budgets, brokers them between its agents through
// their requests (airequest.h), keeps the lists of hostile countries and of
// war targets, and deletes the agents whose work is over after its update.
//
// Its standing children are the Admiral, the diplomacy agent (aidiplomacy.h),
// the omen plan, the army-building plan, the economy agent and the
// trade-route plan; the Admiral is a stand-in that holds nothing and does
// nothing yet.
//
// Thread use: the main thread only.
#pragma once

#include "game/ai/aiagent.h"
#include "game/ai/aidiplomacy.h"
#include "game/ai/airequest.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CAIBuildArmyPlan;
class CAIEconomyAgent;
class CAIOmenPlan;
class CAITradeRoutePlan;
class CAIPlan;

// A country the diplomacy means to fight, with the weight it gave it.
struct SAIWarTarget
{
    CCountryTag country;
    float weight = 0.0f;
};

// One of the King's standing children while its own agent is not built: it
// holds nothing, answers no to every offer, and only has its name.
class CAIStandIn final : public CAISubAgent
{
public:
    CAIStandIn(CAIAgent& king, std::string name, bool admiral)
        : CAISubAgent(king), m_name(std::move(name)), m_admiral(admiral)
    {
    }
    std::string GetName() const override { return m_name; }
    bool IsAdmiral() const override { return m_admiral; }

private:
    std::string m_name;
    bool m_admiral;
};

class CAIKing final : public CAIAgent
{
public:
    explicit CAIKing(const CCountryTag& country);
    // Clears the holder of every province that names the King and deletes
    // the finished agents, then the agent's own destruction.
    ~CAIKing() override;

    void Tick() override;
    void Update() override;
    void Start() override;
    void Stop() override;

    void OnArmyArrived(CUnit& army) override { OnArmyReady(army); }
    void OnNavyArrived(CUnit& navy) override { OnNavyReady(navy); }
    void OnProvinceOwnerChanged(CCountry& country, CProvince& province) override;

    CAIAgent* GetKing() override { return this; }
    bool IsKing() const override { return true; }
    std::string GetName() const override { return "King"; }

    float GetMoney() const override { return m_budgets[AI_RESOURCE_MONEY]; }
    void AddMoney(float amount) override { m_budgets[AI_RESOURCE_MONEY] += amount; }
    void RemoveMoney(float amount) override { m_budgets[AI_RESOURCE_MONEY] -= amount; }
    float GetManpower() const override { return m_budgets[AI_RESOURCE_MANPOWER]; }
    // Never above the country's manpower.
    void AddManpower(float amount) override;
    void RemoveManpower(float amount) override { m_budgets[AI_RESOURCE_MANPOWER] -= amount; }
    float GetBudget2() const override { return m_budgets[AI_RESOURCE_BUDGET2]; }
    void AddBudget2(float amount) override { m_budgets[AI_RESOURCE_BUDGET2] += amount; }
    void RemoveBudget2(float amount) override { m_budgets[AI_RESOURCE_BUDGET2] -= amount; }
    float GetBudget3() const override { return m_budgets[AI_RESOURCE_BUDGET3]; }
    void AddBudget3(float amount) override { m_budgets[AI_RESOURCE_BUDGET3] += amount; }
    void RemoveBudget3(float amount) override { m_budgets[AI_RESOURCE_BUDGET3] -= amount; }
    float GetBudget4() const override { return m_budgets[AI_RESOURCE_BUDGET4]; }
    void AddBudget4(float amount) override { m_budgets[AI_RESOURCE_BUDGET4] += amount; }
    void RemoveBudget4(float amount) override { m_budgets[AI_RESOURCE_BUDGET4] -= amount; }

    CList<CUnit*>* GetArmies() override { return &m_armies; }
    bool TakeArmy(CUnit& army) override;
    void ReleaseArmy(CUnit& army) override { m_armies.RemoveItem(&army); }
    CList<CUnit*>* GetNavies() override { return &m_navies; }
    bool TakeNavy(CUnit& navy) override;
    void ReleaseNavy(CUnit& navy) override { m_navies.RemoveItem(&navy); }

    // One list of every province of the country serves as both pools: a
    // province a plan holds stays listed, so the King may hand it on.
    CList<CProvince*>* GetProvincePool() override { return &m_provinces; }
    void AddToProvincePool(CProvince& /*province*/) override {}
    bool ReleaseFromProvincePool(CProvince& province) override;
    CList<CProvince*>* GetPortPool() override { return &m_provinces; }
    void AddToPortPool(CProvince& /*province*/) override {}
    bool ReleaseFromPortPool(CProvince& province) override;

    // ---- Requests ----
    void RequestMoney(CAIAgent& requester, float amount) { RequestBudget(requester, AI_RESOURCE_MONEY, amount); }
    void RequestBudget3(CAIAgent& requester, float amount) { RequestBudget(requester, AI_RESOURCE_BUDGET3, amount); }
    void RequestBudget2(CAIAgent& requester, float amount) { RequestBudget(requester, AI_RESOURCE_BUDGET2, amount); }
    void RequestManpower(CAIAgent& requester, float amount)
    {
        RequestBudget(requester, AI_RESOURCE_MANPOWER, amount);
    }
    void RequestBudget4(CAIAgent& requester, float amount) { RequestBudget(requester, AI_RESOURCE_BUDGET4, amount); }
    // The request of a budget kind (0..4) by its number.
    void RequestBudget(CAIAgent& requester, int32_t kind, float amount);
    void RequestArmies(CAIAgent& requester, float strength, CProvince* target);
    void RequestNavies(CAIAgent& requester, float strength, int32_t ships, CProvince* target);
    void RequestProvince(CAIAgent& requester, CProvince* target);
    void RequestPortProvince(CAIAgent& requester, CProvince* target);
    // The agent leaves every holder list; its open requests are cleared and
    // orphaned, to be deleted by the next service of their kinds.
    void ForgetAgent(CAIAgent* agent);
    // Lists the plan among the holders of the kind, lowest priority first.
    void RecordHolder(int32_t kind, CAIPlan* plan);
    // Serves the requests of the kind, highest priority first.
    void ServeRequests(int32_t kind);
    // The kind's open requests, in serving order.
    const CList<CAIRequest*>& GetRequests(int32_t kind) const { return m_requests.at(static_cast<size_t>(kind)); }
    const CList<CAIPlan*>& GetHolders(int32_t kind) const { return m_holders.at(static_cast<size_t>(kind)); }

    // ---- Finished agents ----
    // Listed once; deleted after the King's next update.
    void AddFinishedAgent(CAIAgent* agent);
    int32_t GetFinishedCount() const { return m_finished.GetCount(); }

    // ---- Hostile countries and war targets ----
    const CList<CCountryTag>& GetHostileCountries() const { return m_hostile; }
    const CList<CCountryTag>& GetThreats() const { return m_threats; }
    bool HasWarTargets() const { return !m_warTargets.empty(); }
    bool IsWarTarget(int32_t countryIndex) const;
    // Sets the weight of the country's entry, made at the tail when there
    // is none; the empty tag "---" is ignored.
    void SetWarTarget(const CCountryTag& country, float weight);
    void RemoveWarTarget(int32_t countryIndex);
    const std::vector<SAIWarTarget>& GetWarTargets() const { return m_warTargets; }
    // Our armies stand ready on a border with the country, or it borders
    // none of our territories.
    bool IsReadyToAttack(const CCountryTag& country) const;
    // The armies of every country at war with ours against our own: 0 at
    // peace, 1000 when ours have no strength.
    float GetEnemyStrengthRatio() const;

    // ---- Appointments (aiappointments.cpp) ----
    // Fills the government's offices, the technology leaders, the
    // governorships and the command of leaderless armies with the country's
    // free characters, each where one scores strictly above the holder. An
    // envoy stays for the diplomacy while fewer than four of the country's
    // characters could serve as envoys; the count given is that number.
    void AppointOfficials(int32_t envoysAvailable);
    // The same with the diplomacy agent's count of available envoys.
    void AppointOfficials();

    CAIAgent* GetAdmiral() const { return m_admiral; }
    CAIDiplomacyAgent* GetDiplomacyAgent() const { return m_diplomacy; }
    CAIOmenPlan* GetOmenPlan() const { return m_omen; }
    CAIBuildArmyPlan* GetBuildArmyPlan() const { return m_buildArmy; }
    CAIEconomyAgent* GetEconomyAgent() const { return m_economy; }
    CAITradeRoutePlan* GetTradeRoutePlan() const { return m_tradeRoutes; }

private:
    CList<CAIRequest*>& Requests(int32_t kind) { return m_requests.at(static_cast<size_t>(kind)); }
    CList<CAIPlan*>& Holders(int32_t kind) { return m_holders.at(static_cast<size_t>(kind)); }
    // The requester's open request of the kind, made and filed in priority
    // order when it has none.
    CAIRequest& OpenRequest(CAIAgent& requester, int32_t kind);
    // Adds every hostile country of this day.
    void RebuildHostileCountries();
    void DeleteFinishedAgents();
    // Starts a child of the King: parent, child list, start.
    void StartChild(CAIAgent* child);

    std::vector<SAIWarTarget> m_warTargets;
    CList<CCountryTag> m_hostile;
    CList<CCountryTag> m_threats;
    CAIAgent* m_admiral = nullptr;
    CAIDiplomacyAgent* m_diplomacy = nullptr;
    CAIOmenPlan* m_omen = nullptr;
    CAIBuildArmyPlan* m_buildArmy = nullptr;
    CAIEconomyAgent* m_economy = nullptr;
    CAITradeRoutePlan* m_tradeRoutes = nullptr;
    CList<CAIAgent*> m_finished;
    std::array<CList<CAIRequest*>, AI_RESOURCE_KINDS> m_requests;
    std::array<CList<CAIPlan*>, AI_RESOURCE_KINDS> m_holders;
    bool m_walkingHolders = false;
    std::array<float, 5> m_budgets{};
    CList<CUnit*> m_armies;
    CList<CUnit*> m_navies;
    CList<CProvince*> m_provinces;
};
