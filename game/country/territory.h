// Territories: each a connected block of the provinces one country holds
// (controls, or besieges while a siege with besiegers runs), joined by map
// adjacency. Built for every country when a game starts or is loaded, then
// updated province by province as holders change. Every province points to
// its territory, every country lists its territories, and each territory
// counts the adjacent province pairs it shares with every neighbouring
// territory. Groups gather territories for the computer players; each holds
// one territory.
//
// The territory code owns every territory and group; provinces, countries
// and groups only point to them. Provinces without a real holder (sea
// zones, unowned land) have no territory.
//
// Thread use: the main thread only.
#pragma once

#include "game/country/countrytag.h"

#include <cstdint>
#include <span>
#include <vector>

class CCountryDatabase;
class CProvince;
class CTerritoryCost;
class CTerritoryGroup;

class CTerritory
{
public:
    // A neighbouring territory and the adjacent province pairs counted
    // between the two.
    struct CBorder
    {
        CTerritory* territory;
        int32_t count;
    };

    // An empty territory with the next number of the program-wide count.
    CTerritory();
    // Leaves every country's territory list and its group.
    virtual ~CTerritory();

    CTerritory(const CTerritory&) = delete;
    CTerritory& operator=(const CTerritory&) = delete;

    // Appends the province unless it is a member; the main province and the
    // landlocked flag follow.
    virtual void AddProvince(CProvince& province);
    virtual void RemoveProvince(CProvince& province);

    int32_t GetId() const { return m_id; }
    const std::vector<CProvince*>& GetProvinces() const { return m_provinces; }
    const std::vector<CBorder>& GetBorders() const { return m_borders; }
    // The pairs counted with the territory; 0 when it does not border it.
    int32_t GetBorderCount(const CTerritory* territory) const;
    // The member with an owned port and the most population (thousands),
    // else the first member; 0 when empty.
    int32_t GetMainProvince() const { return m_mainProvince; }
    // No member has an owned port.
    bool IsLandlocked() const { return m_landlocked; }
    CTerritoryGroup* GetGroup() const { return m_group; }
    void SetGroup(CTerritoryGroup* group) { m_group = group; }

    void UpdateMainProvince();
    // The member becomes the main province, as a saved game held it (the
    // choice is made only as the members change, on the populations of that
    // day); false, nothing changed, for a province that is no member.
    bool TakeMainProvince(int32_t provinceId);
    // The members in the order given, as a saved game held them (the order
    // decides which part of a split keeps the territory); false, nothing
    // changed, unless the ids name exactly the members, each once.
    bool TakeProvinceOrder(std::span<const int32_t> order);
    // Adds the delta to the count with the territory; a record below 1 goes,
    // a new one needs a delta of at least 1. Nothing for this territory.
    void AddBorder(CTerritory* territory, int32_t delta);
    // Counts the borders of this territory afresh (this direction only).
    void CountBorders();
    // Takes the province and, depth first, every neighbour of the same
    // holder without a territory.
    void Flood(CProvince& province);
    // Takes the other territory's provinces and borders; the other is left
    // empty for its caller to destroy.
    void Merge(CTerritory& other);
    // After a province left: the part holding the first member stays, every
    // other part of the old holder's becomes a new territory of its own.
    void Split(const CCountryTag& oldHolder);

    // A cheapest chain of bordering territories from one to the other, by
    // the cost rule: true with the chain (the goal last, never the start)
    // in `path` (the goal appended, the steps before it put in front), or
    // false. From a territory to itself: true with an
    // empty chain. The goal is entered at no cost.
    static bool FindPath(CTerritory& from, CTerritory& to, const CTerritoryCost& cost,
                         std::vector<CTerritory*>& path);
    // What FindPath answers from the territory to each of the goals, by one
    // search: `found[i]` is its answer for goals[i] and `paths[i]` the chain
    // it fills from empty. The chain to a goal is fixed where the search
    // first meets the goal, and up to then the search of one goal walks as
    // the search of none, so a single walk serves every goal.
    static void FindPaths(CTerritory& from, std::span<CTerritory* const> goals, const CTerritoryCost& cost,
                          std::vector<std::vector<CTerritory*>>& paths, std::vector<uint8_t>& found);

    // The holder of the first member; "---" when empty.
    CCountryTag GetTag() const;
    bool BordersCountry(const CCountryTag& tag) const;
    // The tag's country (the holder's for "---" or "XXX") faces war here:
    // in a bordering or own province it is at war with both the owner and
    // the holder, or enemy regiments stand in a province it owns.
    bool IsFrontline(const CCountryTag& tag) const;

private:
    CBorder* FindBorder(const CTerritory* territory);
    // Moves the province from this territory to the other one.
    void MoveProvinceTo(CProvince& province, CTerritory& target);

    std::vector<CProvince*> m_provinces;
    std::vector<CBorder> m_borders;
    int32_t m_mainProvince = 0;
    bool m_landlocked = true;
    CTerritoryGroup* m_group = nullptr;
    int32_t m_id;
    // The number of the last FindPath search that reached the territory.
    mutable uint64_t m_searchMark = 0;
};

// Territories that the computer players treat as one.
class CTerritoryGroup
{
public:
    CTerritoryGroup() = default;
    ~CTerritoryGroup();

    CTerritoryGroup(const CTerritoryGroup&) = delete;
    CTerritoryGroup& operator=(const CTerritoryGroup&) = delete;

    const std::vector<CTerritory*>& GetTerritories() const { return m_territories; }
    // The territory points to the group, and the country of its tag lists
    // the group.
    void AddTerritory(CTerritory& territory);
    // Once the last territory has gone, every country drops the group and
    // the group is destroyed.
    void RemoveTerritory(CTerritory& territory);
    // Every member's country drops the group; the members point to none.
    void Clear();

private:
    std::vector<CTerritory*> m_territories;
};

// The cost of entering a territory for a country's search: -1 (never) when
// empty or its first province has no owner; 1 when the country may enter
// the first province; 0 when it owns it; else 2.
class CTerritoryCost
{
public:
    explicit CTerritoryCost(const CCountryTag& tag) : m_tag(tag) {}
    virtual ~CTerritoryCost() = default;

    virtual float GetCost(const CTerritory& territory) const;

private:
    CCountryTag m_tag;
};


// Every territory from the controlled provinces of the countries, then
// their borders.
void BuildTerritories();
// Destroys every territory; no province points to one afterwards.
void ClearTerritories();
// The province's holder changed from the old to the new tag: it leaves its
// territory (which may split or vanish) and joins, or founds, one of the new
// holder, merging the new holder's territories it now links.
void OnProvinceHolderChanged(CProvince& province, const CCountryTag& newHolder, const CCountryTag& oldHolder);
// Rebuilds the territory groups: one per territory.
CCountryDatabase& RebuildTerritories();
void ClearTerritoryGroups();
void RebuildTerritoryGroups();
