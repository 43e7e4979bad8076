// The root agent of a country's computer player. The country AI makes it,
// starts it once and ticks it every day. The King holds every unit and
// province of its country that no other agent holds, keeps the country's
// money and the further budgets, brokers them between its agents through
// their requests (airequest.h), keeps the lists of hostile countries and of
// war targets, and deletes the agents whose work is over after its update.
//
// Its standing children are the Admiral (aiadmiral.h), the diplomacy
// agent (aidiplomacy.h), the omen plan, the army-building plan, the
// economy agent and the trade-route plan; the defence plans and the
// conquest are its further children.
//
// Thread use: the main thread only.
#pragma once

#include "game/ai/aiagent.h"
#include "game/ai/aidiplomacy.h"
#include "game/ai/airequest.h"

#include <array>
#include <map>
#include <utility>
#include <cstdint>
#include <string>
#include <vector>

class CArmy;

class CAIAdmiral;
class CAIArmy;
class CAIConquerPlan;
class CAIBuildArmyPlan;
class CAIEconomyAgent;
class CAIOmenPlan;
class CAITradeRoutePlan;
class CAIPlan;
class CCharacter;
class CSubunit;
class CTerritory;

// A country the diplomacy means to fight, with the weight it gave it.
struct SAIWarTarget
{
    CCountryTag country;
    float weight = 0.0f;
};

// A territory that wants defending: its first province fought over, and
// how much it needs help (lower first).
struct CAIDefenceNeed
{
    int32_t province = 0;
    int32_t need = 0;
};

// Kept ascending by need; an entry goes before the first of greater need.
class CAIDefenceNeedList
{
public:
    void Add(int32_t province, int32_t need);
    const std::vector<CAIDefenceNeed>& GetEntries() const { return m_entries; }
    bool IsEmpty() const { return m_entries.empty(); }

private:
    std::vector<CAIDefenceNeed> m_entries;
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
    // Asked for every country, day after day: defined here to be inlined.
    bool IsWarTarget(int32_t countryIndex) const
    {
        for (const SAIWarTarget& target : m_warTargets)
            if (target.country.GetIndex() == countryIndex)
                return true;
        return false;
    }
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

    // ---- Units made, split and sent (aiunitorders.cpp) ----
    // Posts create_unit for an empty army (CreateUnit) or navy (CreateNavy)
    // of the country in the province, under the id the caller generated;
    // the unit exists once the command has run, so the caller keeps the id
    // as pending.
    void CreateUnit(const CId& unitId, const CProvince& province);
    void CreateNavy(const CId& unitId, const CProvince& province);
    // The subunit leaves the working list of the unit that holds it there
    // and joins that of the unit of the id when it exists, at once; then
    // transfer_subunit is posted. Counts of the same day see the move.
    void TransferSubunit(const CId& unitId, CSubunit& subunit);
    // Units the King takes once they exist; an id whose unit never comes
    // is dropped at the next update.
    void AddPendingUnit(const CId& unitId);
    bool IsPendingUnit(const CId& unitId) const { return m_pendingUnits.Contains(unitId); }
    const CList<CId>& GetPendingUnits() const { return m_pendingUnits; }
    // The end of the unit's path when it moves, else the province reserved
    // for it; null for neither.
    CProvince* GetUnitDestination(const CUnit& unit) const;
    // A province id above 0 reserves it for the unit; 0 removes the
    // reservation. The reservations last until the next update.
    void ReserveDestination(const CUnit& unit, int32_t provinceId);

    // ---- Conquest (aiconquest.cpp) ----
    // The conquest chosen by ChooseConquest: the province and the army's
    // size, in regiments, the supply there allows and at least wanted.
    struct SConquest
    {
        CProvince* target = nullptr;
        int32_t size = 0;
        int32_t minimum = 0;
    };
    // In peace, with a safe home territory and 12 regiments or more: the
    // wild land next to the home territory nearest the capital.
    bool ChooseConquest(SConquest& choice) const;
    // Keeps a running conquest while it is worth it, or ends it; without
    // one, starts one with the nearest main army of a defence plan in the
    // home territory that is large enough, split down to the size.
    void ConsiderConquest();
    CAIConquerPlan* GetConquest() const { return m_conquest; }

    // ---- Appointments (aiappointments.cpp) ----
    // Fills the government's offices, the technology leaders, the
    // governorships and the command of leaderless armies with the country's
    // free characters, each where one scores strictly above the holder. An
    // envoy stays for the diplomacy while fewer than four of the country's
    // characters could serve as envoys; the count given is that number.
    void AppointOfficials(int32_t envoysAvailable);
    // The same with the diplomacy agent's count of available envoys.
    void AppointOfficials();
    // The commands posted today are carried out after the day, so a man
    // they give a post or send abroad still looks free until then. True
    // for a man whom a command this country's computer player posted today
    // appointed or sent as envoy: the diplomacy sends no such man, whose
    // request would find him in his post or on his way and be refused.
    bool IsEngagedToday(const CCharacter& character) const;
    // Notes the man a command posted now appoints or sends.
    void NoteEngaged(const CCharacter& character);

    // ---- Military planning (aimilitary.cpp) ----
    // The defence plans, one per defence base; the King owns and ticks them.
    const CList<CAIArmy*>& GetArmyAgents() const { return m_armyAgents; }
    bool IsHeldByArmyAgent(const CUnit& unit) const;
    // One defence plan per defence base of the country: old plans move to
    // the nearest new base, plans without one and without a target retire.
    void RebuildDefenceAgents();
    // Every unit of the country finds its holder: armies their base's plan
    // or the King, navies the plan whose armies they carry or the Admiral.
    void AssignUnits();
    // The armies the King holds go to the nearest plan short of its share;
    // one too big for every plan is split in two; the plan nearest the
    // largest enemy army of a territory takes regiments from a helper.
    void DistributeArmies();
    // Our armies leave every battle fought at odds above 5 for the best
    // neighbour.
    void OrderRetreats();
    // The plan nearest a threatened territory that may leave its own is
    // sent there (its transport target); one plan per update. Run by the
    // update after the hostile countries were rebuilt: it reads their list.
    void AssignDefenceTargets();
    // At peace, expelled armies march to the capital or, without a way
    // there, are disbanded; so are idle navies of a country without ports.
    void SendHomeOrDisband();
    // The threatened territories of the enemies' lands, by need.
    void ListThreatenedTerritories(CAIDefenceNeedList& list, float ownStrength) const;
    // The armies in the territory and in the neighbours we may enter: those
    // of our enemies, and ours (without those of plans bound for that
    // neighbour when skipCommitted is set).
    void CountUnitsInTerritory(const CTerritory& territory, std::vector<CUnit*>& enemies, std::vector<CUnit*>& own,
                               bool skipCommitted) const;
    CAIArmy* FindNearestArmyAgent(const CTerritory& territory, const CUnit& army) const;
    CAIArmy* FindHelperAgent(const CAIArmy& agent, int32_t count) const;
    // No other plan is carrying an attack on an enemy by sea or on the march.
    bool NoOtherAttackUnderWay(const CAIArmy& agent) const;
    // The regiments an army needs to hold the province's territory.
    int32_t GetTerritoryBalance(const CProvince& province) const;
    // Enemy land armies next to the province heading there.
    void ListEnemiesHeadingTo(std::vector<CUnit*>& list, const CProvince& province) const;
    // Storms the sieges of the armies that are ripe for it; true when an
    // assault was ordered.
    bool OrderAssaults(const CList<CUnit*>& armies);
    // Where a worn army should refill; null for nowhere.
    CProvince* FindReinforcementProvince(const CUnit& army) const;

    // ---- The day's merges (aiunitorders.cpp) ----
    // The day's commands are carried out after it, in order: a unit that a
    // merge posted today takes into its keeper is gone by the time a later
    // merge of the day would run. True for such a unit.
    bool IsMergedAwayToday(const CUnit& unit) const;
    // The units after the first of a merge posted now.
    void NoteMergedAway(const std::vector<const CUnit*>& group);

    // ---- The plans' marks on the armies (aimilitary.cpp) ----
    // The base and the target the plans mean the country's armies to carry,
    // as the plans read them: at once, while the armies themselves take
    // them from the command that carries them to every machine alike
    // (CArmyPlanCommand), in command order. An army the record does not
    // name reads its own marks (those of a loaded game).
    int32_t GetArmyBase(const CArmy& army) const;
    int32_t GetArmyTarget(const CArmy& army) const;
    // Records the marks (each CArmyPlanCommand::KEEP to leave it) and posts
    // those that change; nothing when none does.
    void MarkArmy(const CArmy& army, int32_t base, int32_t target);

    CAIAdmiral* GetAdmiral() const { return m_admiral; }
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
    // The indices of the countries whose tags are the rebels', barbarians'
    // or pirates' (a walk of every country finds them where one stands away
    // from its tag's index).
    const std::vector<int32_t>& GetOutlawIndices();
    void DeleteFinishedAgents();
    // Starts a child of the King: parent, child list, start.
    void StartChild(CAIAgent* child);
    // Takes the units of the pending ids that exist now and drops the ids.
    void TakePendingUnits();

    std::vector<SAIWarTarget> m_warTargets;
    // The database's indices of the rebels, barbarians and pirates, each
    // one at war with every country: found again when the number of
    // countries moved or an index no longer holds one of them.
    std::vector<int32_t> m_outlawIndices;
    int32_t m_outlawCountries = -1;
    // The day's countries to ask, kept for its memory.
    std::vector<int32_t> m_hostileCandidates;
    CList<CCountryTag> m_hostile;
    CList<CCountryTag> m_threats;
    CAIAdmiral* m_admiral = nullptr;
    CAIDiplomacyAgent* m_diplomacy = nullptr;
    CAIOmenPlan* m_omen = nullptr;
    CAIBuildArmyPlan* m_buildArmy = nullptr;
    CAIEconomyAgent* m_economy = nullptr;
    CAITradeRoutePlan* m_tradeRoutes = nullptr;
    // The plans' marks by the armies' id keys (GetHashKey).
    struct SArmyMarks
    {
        int32_t base = 0;
        int32_t target = 0;
    };
    std::map<uint32_t, SArmyMarks> m_armyMarks;
    CList<CAIAgent*> m_finished;
    std::array<CList<CAIRequest*>, AI_RESOURCE_KINDS> m_requests;
    std::array<CList<CAIPlan*>, AI_RESOURCE_KINDS> m_holders;
    bool m_walkingHolders = false;
    std::array<float, 5> m_budgets{};
    CList<CUnit*> m_armies;
    CList<CUnit*> m_navies;
    CList<CProvince*> m_provinces;
    CList<CAIArmy*> m_armyAgents;
    CList<CId> m_pendingUnits;
    // The free characters of an appointments run, refilled by each run.
    std::vector<CCharacter*> m_freeCharacters;
    // The men the commands posted on that day (in days) engaged.
    int64_t m_engagementDay = -1;
    std::vector<CId> m_engagedThatDay;
    // DistributeArmies' working lists, kept to be refilled day after day.
    std::vector<CUnit*> m_distributedArmies;
    std::vector<const CTerritory*> m_distributedTerritories;
    CAIConquerPlan* m_conquest = nullptr;
    // The land ChooseConquest may take from the home territory: each home
    // province's neighbours across a passable border that are land without
    // an owner, in the order of the home provinces and of their borders.
    // Kept while the home territory lists the same provinces and the claim
    // revision (which every change of an owner moves) stays; what else the
    // choice reads changes from day to day and is read each time.
    struct SWildNeighbour
    {
        uint32_t home = 0;
        CProvince* province = nullptr;
    };
    struct SWildLand
    {
        std::vector<CProvince*> home;
        uint64_t claimRevision = 0;
        std::vector<SWildNeighbour> neighbours;
    };
    mutable SWildLand m_wildLand;
    // m_wildLand, listed again where it no longer holds.
    const SWildLand& WildLandAround(const CTerritory& home) const;
    // The units merged away by the merges posted on that day (in days).
    int64_t m_mergeDay = -1;
    std::vector<CId> m_mergedAway;
    // A unit's id (type, number) to the province reserved for it.
    std::map<std::pair<uint32_t, uint32_t>, int32_t> m_reservedDestinations;
};
