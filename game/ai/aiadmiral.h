// The naval agent of a computer player: it holds the country's navies that
// no plan uses, keeps them in the country's naval bases, sends them against
// enemy fleets at sea and in front of our ports, merges those lying idle in
// a port, and lends ships to the plans that carry armies over the sea.
//
// The Admiral is the King's first child. It wakes every day in war, every
// one to five days in peace, and every 30 days while the country has no
// port, no fleet or no navy for it. The orders it gives are kept by unit id
// until its next update, so a navy that is merged or sunk meanwhile leaves
// only an order that finds nothing.
//
// Thread use: the main thread only.
#pragma once

#include "game/ai/aiagent.h"
#include "game/ai/aiunitorder.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CAIBlockadePlan;

class CAIAdmiral final : public CAISubAgent
{
public:
    explicit CAIAdmiral(CAIAgent& king);
    ~CAIAdmiral() override;

    void Start() override;
    void Stop() override;
    void Update() override;

    std::string GetName() const override { return "Admiral"; }
    bool IsAdmiral() const override { return true; }

    CList<CUnit*>* GetNavies() override { return &m_navies; }
    bool TakeNavy(CUnit& navy) override;
    void ReleaseNavy(CUnit& navy) override { m_navies.RemoveItem(&navy); }

    // Gives the plan navies of at least the ships wanted, where it can:
    // idle navies first, split to the ships still wanted (their strongest
    // ships stay with the Admiral), then the navies of its own plans, which
    // all end. Answers the ships given.
    int32_t LendNavies(CAIAgent& plan, int32_t shipsWanted);

    // ---- What the Admiral knows ----
    const std::vector<int32_t>& GetPorts() const { return m_ports; }
    int32_t GetOwnShips() const { return m_ownShips; }
    int32_t GetEnemyShips() const { return m_enemyShips; }
    int32_t GetLargestEnemyNavy() const { return m_largestEnemyNavy; }
    int32_t GetBlockadeAllowance() const { return m_blockadeAllowance; }
    // The sea zones worth blockading, the most valuable first.
    const std::vector<std::pair<int32_t, float>>& GetTargets() const { return m_targets; }
    // The province the navy was sent to in this update; 0 for none.
    int32_t GetOrder(const CUnit& navy) const;

    // ---- The steps of the update ----
    // The naval bases: up to one per 20 ships, 1 to 10.
    void CollectPorts();
    // Our ships and the hostile ones, and how many blockades may run.
    void CountShips();
    // The base nearest the navy, or nearest its goal when asked and the
    // navy is on its way; province 1 without bases.
    int32_t NearestPort(const CUnit& navy, bool byGoal) const;
    // A move order for the navy where the seas on the way are not too
    // dangerous; an EAIMoveResult. The navy's order is the province when
    // it was given.
    int32_t MoveNavy(CUnit& navy, const CProvince& province, int32_t skipSteps = 0);
    // Whether ships can sail from the one port to the other: neither sea
    // zone is enclosed. A land province counts by the sea zone of its own
    // owned port.
    static bool CanSailBetween(int32_t first, int32_t second);
    // The worth of blockading the sea zone: the people of the enemy ports
    // on it (in thousands) and 300 for each crossing over it to land we
    // hold.
    float ValueOfSeaZone(const CProvince& zone) const;
    void RebuildTargets();
    // The sea zones where a navy of a counted enemy stands, by id.
    void FindEnemyFleetZones(std::vector<int32_t>& zones) const;
    void HuntEnemyFleets();
    // Sends the nearest navy strong enough against what stands in the zone.
    void SendNavyTo(const CProvince& zone, bool single, int32_t maximumDistance);
    void ReturnIdleToPort();
    // Navies bound for a sea zone without enemies go where enemies they can
    // beat are, or home.
    void RedirectSeaNavies();
    // In peace, ships move from ports with too many to ports with too few.
    void BalancePorts();
    // At war, a navy goes to the sea in front of our port that an enemy
    // army is crossing.
    void GuardCrossings();
    // A navy goes with our armies crossing the sea, while we have the ships.
    void EscortCrossings();
    // A navy sailing into seas too strong for it goes to shore instead.
    void FleeWeakSeas();
    void MergeInPorts();
    // Blockade plans for the most valuable targets, one navy of at most
    // four ships each, while fewer run than are allowed.
    void CreateBlockades();
    // The plan moves to the first free target worth more than its own, or
    // fails when more blockades run than are allowed now.
    void RetargetBlockade(CAIBlockadePlan& plan);

private:
    // A blockade plan of the Admiral other than the one given targets it.
    bool IsBlockaded(int32_t zone, const CAIAgent* except) const;
    // Not moving, without an order of this update, not fighting.
    bool IsIdle(const CUnit& navy) const;
    bool IsOrderedToPort(const CUnit& navy) const;
    bool IsBusy(const CUnit& navy) const;
    void SetOrder(const CUnit& navy, int32_t province);
    void ClearOrder(const CUnit& navy);
    // Whether a country is an enemy whose fleets count: at war with us, on
    // the King's hostile list, and no rebel, pirate or barbarian.
    bool IsCountedEnemy(const CCountryTag& tag) const;
    // An army of ours or of an enemy stands next to the sea zone, or moves
    // next to it, over a crossing through it.
    bool IsCrossingWatched(int32_t seaZone, bool movingOnly) const;
    // The enemy's naval strength in the sea zone, unweighted.
    float GetHostileStrength(const CProvince& zone) const;
    // Sends the nearest free navy to guard the zone when it and ours there
    // are a match for the enemy; false once a navy of ours is bound there.
    bool SendGuard(int32_t zone);
    // The ships of the navy's working list, first in list order, go to a
    // new navy at its location until it keeps the given count.
    void SplitOff(CUnit& navy, int32_t keep);

    CList<CUnit*> m_navies;
    int32_t m_ownShips = 0;
    int32_t m_enemyShips = 0;
    int32_t m_largestEnemyNavy = 0;
    int32_t m_blockadeAllowance = 0;
    std::vector<int32_t> m_ports;
    std::vector<std::pair<int32_t, float>> m_targets;
    // A navy's id (type, number) to its order.
    std::map<std::pair<uint32_t, uint32_t>, CAIUnitOrder> m_orders;
};
