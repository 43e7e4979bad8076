// The lasting record of one fought battle: where it was fought, which side
// won, and for each side the men (land) or ships (naval) by category, the
// losses and the leader. Made at the end of a battle and kept by its war.
//
//     name = "Aldmoor"
//     location = 12
//     result = yes
//     attacker = { leader = 123 militia = 4000 archers = 1000 losses = 500 }
//     defender = { losses = 0 }
//
// In a war history read before a game is loaded, a side's "losses" is a
// percentage of the counts read before it.
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/persistent.h"
#include "game/military/subunitcategory.h"

#include "engine/platform/fixedpoint.h"

#include <array>
#include <cstdint>
#include <string>

class CCharacter;
class CProvince;

class CBattleResultSide final : public CPersistent
{
public:
    CBattleResultSide() = default;
    CBattleResultSide(const CBattleResultSide&) = default;
    CBattleResultSide& operator=(const CBattleResultSide&) = default;

    int32_t GetCount(int32_t category) const;
    void SetCount(int32_t category, int32_t count);
    // The sum of the seven counts.
    int64_t GetTotal() const;
    int32_t GetLosses() const { return m_losses; }
    void SetLosses(int32_t losses) { m_losses = losses; }
    // Null for none.
    CCharacter* GetLeader() const { return m_leader; }
    void SetLeader(CCharacter* leader) { m_leader = leader; }
    // Losses over the sum of the counts, in thousandths; 0 for no counts.
    CFixedPoint GetLossRatio() const;

    // "leader" (a real character only), the counts above 0 in the order
    // cavalry, militia, heavy_infantry, horse_archers, warelephant,
    // archers, trireme, then "losses".
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    std::array<int32_t, SUBUNIT_CATEGORY_COUNT> m_counts{};
    int32_t m_losses = 0;
    CCharacter* m_leader = nullptr;
};

class CBattleResult final : public CPersistent
{
public:
    CBattleResult() = default;

    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    // The province's id; 0 for none.
    int32_t GetLocation() const { return m_location; }
    void SetLocation(const CProvince* province);
    bool AttackerWon() const { return m_attackerWon; }
    void SetAttackerWon(bool won) { m_attackerWon = won; }
    CBattleResultSide& GetAttacker() { return m_attacker; }
    CBattleResultSide& GetDefender() { return m_defender; }
    const CBattleResultSide& GetAttacker() const { return m_attacker; }
    const CBattleResultSide& GetDefender() const { return m_defender; }
    // The sides change places and the outcome turns.
    void SwapSides();

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    CBattleResultSide m_attacker;
    CBattleResultSide m_defender;
    bool m_attackerWon = false;
    int32_t m_location = 0;
    std::string m_name;
};
