// Building types: what a province can build. A type costs money and time,
// may need the capital or a port, may need other buildings first or be
// excluded by them, may be limited to provinces with certain trade goods, and
// carries the modifier that applies to the province that has it. The types
// are read once at start-up from "buildings.txt" (CBuildingDatabase); the
// null building "nobuilding" stands at index 0.
//
//     temple = {
//         cost = 50
//         time = 365
//         prerequisites = { market }
//         resource_restriction = { grain }
//         local_revolt_risk = -1
//     }
//
// Thread use: the main thread only; read-only after loading, except the
// province count and the worth at the player's capital.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "engine/platform/list.h"
#include "game/definitions/modifier.h"
#include "game/definitions/typedatabase.h"
#include "game/definitions/typeobject.h"

#include <cstdint>
#include <string>
#include <vector>

class CRatedProvince;
class CTradeGoods;

class CBuilding : public CModifier, public CTypeObject
{
public:
    // Every default; the name becomes a keyword and its text is fetched.
    CBuilding(std::string name, int32_t index);
    ~CBuilding() override;

    // The building's own keys; every other key is a modifier statement.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    // The localised name.
    std::string GetName() const override;
    // "Naval trade allowed here" when the building allows it, then the
    // modifier's lines.
    std::string GetDescription() const override;
    // The text of the name followed by "_short".
    virtual std::string GetShortName() const;
    // False for the null building only.
    virtual bool IsValid() const { return true; }

    CFixedPoint GetCost() const { return m_cost; }
    // In days.
    int32_t GetTime() const { return m_time; }
    bool IsCapitalOnly() const { return m_capitalOnly; }
    bool IsPort() const { return m_port; }
    bool IsOnMap() const { return m_onMap; }
    bool AllowsNavalTrade() const { return m_navalTrade; }
    bool IsConfirm() const { return m_confirm; }
    // The buildings needed first, and those that exclude this one, in file
    // order; complete once the buildings file has been read.
    const CList<const CBuilding*>& GetPrerequisites() const { return m_prerequisites; }
    const CList<const CBuilding*>& GetNotIfXExists() const { return m_notIfXExists; }
    // True when the building is not limited to certain goods or the goods
    // are among those it allows.
    bool AllowsTradeGoods(const CTradeGoods& goods) const;
    // The goods the building is limited to, in file order; empty for none.
    const CList<const CTradeGoods*>& GetAllowedTradeGoods() const { return m_allowedTradeGoods; }

    // The number of provinces that hold the building, counted by the game
    // state.
    int32_t GetCount() const { return m_count; }
    void ResetCount() { m_count = 0; }
    void IncrementCount() { ++m_count; }

    // Turns the building names read from the block into buildings of the
    // database; unknown names and the building itself are dropped.
    void ResolveBuildingLists();
    // Turns the goods names read from the block into trade goods of the
    // trade goods database; unknown names are dropped.
    void ResolveResourceRestriction();

    // The worth of the building's modifier to the player's capital, in
    // units (the province worth / 1000). The in-game screen hands in the
    // capital province of the player's country.
    void UpdatePlayerCapitalWorth(const CRatedProvince& capital);
    float GetPlayerCapitalWorth() const { return m_playerCapitalWorth; }

private:
    CFixedPoint m_cost;
    int32_t m_time = 0;
    bool m_capitalOnly = false;
    bool m_port = false;
    float m_playerCapitalWorth = 0.0f;
    bool m_onMap = false;
    int32_t m_count = 0;
    bool m_navalTrade = false;
    CList<const CBuilding*> m_prerequisites;
    std::vector<std::string> m_prerequisiteNames;
    CList<const CBuilding*> m_notIfXExists;
    std::vector<std::string> m_notIfXExistsNames;
    std::vector<std::string> m_resourceRestrictionNames;
    CList<const CTradeGoods*> m_allowedTradeGoods;
    bool m_confirm = false;
};

class CBuildingDatabase final : public CTypeDatabase<CBuilding>
{
public:
    CBuildingDatabase();

    // The building of exactly this name ("nobuilding" included), or null.
    CBuilding* GetBuilding(const std::string& name) const { return GetByName(name); }

protected:
    // Resolves every building's prerequisite and excluding names.
    void PostLoad() override;
};

CBuildingDatabase& GetBuildingDatabase();
void DestroyBuildingDatabase();
// The null building "nobuilding", made on first use; it lives until exit.
CBuilding& GetNoBuilding();
