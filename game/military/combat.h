// A combat: one fight in one province between two sides, a land battle
// (CLandCombat), a naval battle (CNavalCombat) or a siege (CSiegeCombat,
// siegecombat.h). The combat manager creates them when hostile units meet,
// owns them by shared pointer, advances each once a day and removes the
// finished ones.
//
// A side (CCombatSide) holds the units fighting on it, the countries that
// own them (each once, the first leading the side), its die, the day's roll
// modifiers, its men by category and its losses. A land side also holds the
// battle line: two rows of slots (front and back) and the reserves. The
// line's centre is slot 16; its order from the centre outwards is
// GetLineSlot(0..29) = 16, 15, 17, 14, ..., 30, 1.
//
// Save form, inside the manager's "combat" block:
//
//     land_combat = {
//         location = 16 day = 2 duration = 7
//         attacker = { dice = 4 unit = { id = 501 type = 43 } losses = 120.000 heavy_infantry = 950.000
//                      front = { 16 = { id = 9001 type = 41 } } back = { } reserves = { id = 9002 type = 41 } }
//         defender = { ... }
//         terrain = "plains"
//     }
//
// Ownership: a combat owns its two sides; a side lists its units and its
// rows point at their subunits without owning them. A unit leaving the game
// leaves its combat first (CCombat::ForgetUnit from the unit's destructor,
// CCombat::RemoveSubunit when it loses a subunit), so the lists never point
// at a unit or subunit that is gone.
//
// Thread use: the main thread only, inside command execution and the day.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "engine/script/persistent.h"
#include "game/character/trait.h"
#include "game/country/countrytag.h"
#include "game/military/subunitcategory.h"
#include "game/military/unitlist.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CCharacter;
class CCombat;
class CCombatSide;
class CProvince;
class CSubunit;
class CTerrain;
class CTextVariables;
class CUnit;

// The combat kinds.
enum ECombatKind : int32_t
{
    COMBAT_LAND = 1,
    COMBAT_NAVAL = 2,
    COMBAT_SIEGE = 3,
};

// The combat events of a side (COMBAT_RALLY ... COMBAT_NONE) are those of the
// traits and titles (game/character/trait.h).

// "event_rally" ... "event_force_attack", "click" for no event.
const char* GetCombatEventSound(int32_t event);
// The event's localised name; empty for no event.
std::string GetCombatEventName(int32_t event);

// The character's martial and charisma values: attribute plus modifier in
// whole units, at least 0.
int32_t GetMartialValue(const CCharacter& character);
int32_t GetCharismaValue(const CCharacter& character);

// The damage of a roll: 0.010 at -2 and below up to 0.600 at 12 and above.
CFixedPoint GetRollDamage(int32_t roll);

// The countries' names: "A", "A AND B", "A, B AND C" (the localised "AND").
std::string FormatCombatCountryList(const std::vector<CCountryTag>& countries);
// The popularity a battle brings to the side's highest commander: the
// amount (negated for a loss) x military define 36. When the local player's
// country is on the side and the amount is not 0, the text of
// "POPULARITY_MESSAGE" (or "NEG_POPULARITY_MESSAGE") is added to the
// variables as "POPULARITY" and the answer is true.
bool AddPopularityMessage(const CCombatSide& side, bool negative, CTextVariables& variables, CFixedPoint amount);

// The k-th slot (0..29) of the battle line from its centre outwards.
constexpr int32_t GetLineSlot(int32_t k)
{
    return k % 2 == 0 ? 16 + (k + 1) / 2 : 16 - (k + 1) / 2;
}

class CCombatSide : public CPersistent
{
public:
    static constexpr int32_t CATEGORY_COUNT = SUBUNIT_CATEGORY_COUNT;

    CCombatSide(CCombat& combat, bool attacker) : m_combat(combat), m_attacker(attacker) {}
    ~CCombatSide() override = default;

    CCombatSide(const CCombatSide&) = delete;
    CCombatSide& operator=(const CCombatSide&) = delete;

    CCombat& GetCombat() const { return m_combat; }
    bool IsAttacker() const { return m_attacker; }

    const CUnitList& GetUnits() const { return m_units; }
    bool HasUnit(const CUnit& unit) const;
    // The owners of the units, each once; the first leads the side.
    const std::vector<CCountryTag>& GetCountries() const { return m_countries; }
    bool HasCountry(const CCountryTag& tag) const;
    // "---" for a side without countries.
    CCountryTag GetLeadingCountry() const;

    int32_t GetDice() const { return m_dice; }
    void SetDice(int32_t dice) { m_dice = dice; }
    // One synchronised draw (tag 5) modulo 8.
    void RollDice();

    int32_t GetEvent() const { return m_event; }
    void SetEvent(int32_t event) { m_event = event; }

    CFixedPoint GetMen(int32_t category) const;
    CFixedPoint GetLosses() const { return m_losses; }
    void AddLosses(CFixedPoint amount);
    CFixedPoint GetNavalDamage() const { return m_navalDamage; }
    bool IsAnnihilated() const { return m_annihilated; }
    void SetAnnihilated(bool annihilated) { m_annihilated = annihilated; }

    // The day's roll modifiers: "dice", "fire", "terrain", "crossing".
    const std::vector<std::pair<std::string, int32_t>>& GetModifiers() const { return m_modifiers; }
    void BuildModifiers(const CCombatSide& enemy);
    // The sum of the modifiers other than "dice".
    int32_t GetModifierTotal() const;

    // The unit joins the side; its owner joins the countries unless one of
    // the same country is there.
    virtual void AddUnit(CUnit& unit);
    // The unit leaves; the countries are rebuilt from the units left.
    virtual void RemoveUnit(CUnit& unit, bool quiet);
    // The subunit leaves the rows and the reserves (land sides).
    virtual void RemoveSubunit(const CSubunit& /*subunit*/) {}

    virtual void Fight(CCombatSide& enemy) = 0;
    // Applies the day's pending damage; the casualties shown for the day.
    virtual CFixedPoint ApplyLosses();
    // Annihilated, below 0.010 strength, or past its retreat delay with
    // broken morale.
    bool IsDefeated() const;
    // The side has units and every one is a valid opponent of the unit.
    virtual bool IsEnemyOf(const CUnit& unit) const;
    virtual bool IsMoraleBroken() const;
    virtual CFixedPoint GetAverageMorale() const;
    virtual void CheckCombatEvents() {}

    // The commander of the highest martial value among the units, the first
    // of equal ones; null for none.
    CCharacter* GetHighestCommander() const;
    // Every unit leaves and withdraws to a retreat province, or is deleted
    // where there is none.
    void RetreatAll();
    // Deletes the units, first to last.
    void DestroyAllUnits();
    // Every subunit's experience grows by the amount, within 0..100.000.
    void AddExperience(CFixedPoint amount);
    // Every unit drops its pointer to the combat; the list is emptied.
    void Detach();
    // The unit leaves the lists without any other consequence (the unit is
    // being destroyed).
    void Forget(const CUnit& unit);
    // The owners listed anew from the units, as a change of tags leaves
    // them.
    void RebuildCountries();

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

protected:
    // Adds the subunits' men by category.
    void CountMen(const CUnit& unit);
    // The unit's subunits leave the rows and reserves.
    void RemoveSubunitsOf(const CUnit& unit);

    CUnitList m_units;
    // Set while a saved unit joins: its subunits keep the saved rows.
    bool m_reading = false;

private:
    CCombat& m_combat;
    bool m_attacker;
    std::vector<std::pair<std::string, int32_t>> m_modifiers;
    int32_t m_event = COMBAT_NONE;
    int32_t m_dice = 0;
    std::vector<CCountryTag> m_countries;
    std::array<CFixedPoint, CATEGORY_COUNT> m_men{};
    CFixedPoint m_losses;

protected:
    CFixedPoint m_navalDamage;

private:
    bool m_annihilated = false;
};

class CLandCombatSide : public CCombatSide
{
public:
    static constexpr int32_t SLOT_COUNT = 32;
    static constexpr int32_t LINE_LENGTH = 30;

    using CCombatSide::CCombatSide;

    // The subunit at the slot 0..30; null outside that range.
    CSubunit* GetFront(int32_t slot) const;
    CSubunit* GetBack(int32_t slot) const;
    const std::vector<CSubunit*>& GetReserves() const { return m_reserves; }
    bool IsDeployed() const { return m_deployed; }
    // The enemy front subunit at the slot when it can fight, else the able
    // one at the lowest slot within reach; null for none.
    CSubunit* FindTarget(int32_t slot, int32_t reach) const;
    // The front slot holding the subunit; -1 for none.
    int32_t GetSlotOf(const CSubunit& subunit) const;
    // The attack comes from a flank: no enemy front, or |slot - 15| at
    // least 3/2 of the enemy's occupied front slots.
    bool IsOnFlank(const CLandCombatSide& enemy, int32_t slot) const;

    void Deploy(const CLandCombatSide& enemy);
    void Reorganise(const CLandCombatSide& enemy);
    void Attack(CLandCombatSide& enemy, const CSubunit& attacker, int32_t slot, int32_t modifier,
                CFixedPoint rowFactor) const;

    void AddUnit(CUnit& unit) override;
    void RemoveUnit(CUnit& unit, bool quiet) override;
    void RemoveSubunit(const CSubunit& subunit) override;
    void Fight(CCombatSide& enemy) override;
    bool IsMoraleBroken() const override;
    CFixedPoint GetAverageMorale() const override;
    void CheckCombatEvents() override;

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    void ReadRow(CScriptReader& reader, std::array<CSubunit*, SLOT_COUNT>& row);
    bool IsInReserves(const CSubunit& subunit) const;
    // The first reserve that can fight, taken out of the reserves.
    CSubunit* TakeFitReserve();

    std::array<CSubunit*, SLOT_COUNT> m_front{};
    std::array<CSubunit*, SLOT_COUNT> m_back{};
    std::vector<CSubunit*> m_reserves;
    bool m_deployed = false;
};

class CNavalCombatSide final : public CCombatSide
{
public:
    // The most enemy ships one fight looks at.
    static constexpr int32_t MAX_TARGETS = 1024;

    using CCombatSide::CCombatSide;

    CFixedPoint GetPositioning() const { return m_positioning; }
    void SetPositioning(CFixedPoint positioning) { m_positioning = positioning; }
    // The starting positioning: (0.100 + 0.100 x the commander's martial
    // value) x a draw (tag 31) + a third of it.
    void Position();

    void AddUnit(CUnit& unit) override;
    void Fight(CCombatSide& enemy) override;
    CFixedPoint ApplyLosses() override;

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    void AttackShip(CSubunit& ship, CSubunit& target, int32_t modifier) const;

    CFixedPoint m_positioning;
};

// The garrison's side of a siege: its enemies are those the province's
// controller is at war with.
class CSiegeDefenderSide final : public CLandCombatSide
{
public:
    using CLandCombatSide::CLandCombatSide;
    bool IsEnemyOf(const CUnit& unit) const override;
};

class CCombat : public CPersistent, public std::enable_shared_from_this<CCombat>
{
public:
    CCombat() = default;
    // Leaves no unit or province pointing at it.
    ~CCombat() override;

    CCombat(const CCombat&) = delete;
    CCombat& operator=(const CCombat&) = delete;

    virtual int32_t GetKind() const = 0;
    virtual int32_t GetKeyword() const = 0;
    bool IsBattle() const { return GetKind() != COMBAT_SIEGE; }

    // Makes the two sides (the constructors of the kinds call it).
    virtual void CreateSides() = 0;
    CCombatSide& GetAttacker() const { return *m_attacker; }
    CCombatSide& GetDefender() const { return *m_defender; }

    // The province's id; 0 for none.
    int32_t GetLocation() const { return m_location; }
    CProvince* GetLocationProvince() const;
    // Stores the province and draws the combat's point in it for the
    // terrain.
    virtual void SetLocation(CProvince& province);
    const CTerrain* GetTerrain() const { return m_terrain; }
    void SetTerrain(const CTerrain* terrain) { m_terrain = terrain; }

    int32_t GetDay() const { return m_day; }
    void SetDay(int32_t day) { m_day = day; }
    int32_t GetDuration() const { return m_duration; }
    void SetDuration(int32_t duration) { m_duration = duration; }
    bool IsFinished() const { return m_finished; }

    // The unit joins the side that its countries are not enemies of; false
    // when it joins none.
    virtual bool JoinUnit(CUnit& unit);
    void AddAttacker(CUnit& unit);
    void AddDefender(CUnit* unit);

    virtual void Start();
    // One day; true when the combat is over.
    virtual bool DailyUpdate();
    // Every unit and the province drop their pointers to it.
    void Detach();
    // A unit leaves: a battle whose side it was the last of ends.
    void RemoveUnit(CUnit& unit, bool quiet);
    // The subunit leaves the rows and reserves of both sides.
    void RemoveSubunit(const CSubunit& subunit);
    // The unit leaves both sides without any other consequence.
    void ForgetUnit(const CUnit& unit);

    // "BATTLE_OF" or "SIEGE_OF" and the province's name.
    std::string GetName() const;
    virtual bool IsValid() const;
    // The combat has lasted the country's retreat delay: 5 days plus its
    // "retreat_delay" modifier, at least 1.
    bool CanRetreat(const CCountryTag& tag) const;
    // Today becomes the action date of every war between the sides.
    void MarkWarsActive() const;
    // Annihilates a side below 1/ratio of the other's strength.
    bool CheckOverrun(int32_t ratio, bool needBrokenMorale);
    // The end of a battle: result, experience, popularity, on-actions,
    // messages and captures. Once per combat, and only while the game runs.
    void EndBattle(bool attackerLost);

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void OnReadEnd() override;

    // The start messages to the local player when his country takes part.
    void SendStartMessages();

protected:
    std::unique_ptr<CCombatSide> m_attacker;
    std::unique_ptr<CCombatSide> m_defender;
    int32_t m_location = 0;
    int32_t m_day = -1;
    int32_t m_duration = 0;
    const CTerrain* m_terrain = nullptr;
    bool m_finished = false;

private:
    // Sets the combat's pointer in the unit (battle or siege).
    void Attach(CUnit& unit);
};

class CLandCombat final : public CCombat
{
public:
    CLandCombat() { CreateSides(); }
    int32_t GetKind() const override { return COMBAT_LAND; }
    int32_t GetKeyword() const override;
    void CreateSides() override;
    void Start() override;
};

class CNavalCombat final : public CCombat
{
public:
    CNavalCombat() { CreateSides(); }
    int32_t GetKind() const override { return COMBAT_NAVAL; }
    int32_t GetKeyword() const override;
    void CreateSides() override;
    void Start() override;
};
