// Armies and navies (CUnit) and their regiments and ships (CSubunit), in the
// form the country and province rules use so far: a unit has an owner, a
// location, a name and its subunits; a subunit has a name, a type, a home
// province, a mercenary flag, morale, experience, strength and the character
// its soldiers may be loyal to (who lists the subunits loyal to him). Both
// read and write their save blocks:
//
//     army = {
//         id = { id = 7 type = 43 }
//         name = "1st Legion"
//         location = 12
//         regiment = { id = { id = 3 type = 41 } name = "..." home = 12 type = "hastati" ... }
//     }
//
// A unit stands in its location's unit list (CProvince::GetUnits), where the
// blockade and the province rules see it. A unit also keeps its leader, its
// movement orders and the siege it takes part in, as far as hordes and
// revolts use them; the daily movement and combat come with the units
// subsystem.
//
// Ownership: a unit owns its subunits; a country owns the units it lists
// (CCountry::AddUnit).
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "engine/platform/list.h"
#include "engine/platform/log.h"
#include "engine/script/idholder.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/token.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/countrytag.h"
#include "game/definitions/idref.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/map/valueblock.h"
#include "game/military/siegecombat.h"
#include "game/military/subunittype.h"
#include "game/military/subunittypedatabase.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CCharacter;
class CProvince;
class CUnit;

// An amount of men in whole units: "," between the thousands below 100000
// ("1,005"), "K" for thousands from 100000 on ("123K"); negative amounts
// and those below 1000 as plain numbers.
std::string FormatAmount(CFixedPoint amount);

class CSubunit final : public CIdHolder
{
public:
    // Subunits are numbered by the game's subunit counter under this type.
    static constexpr uint32_t ID_TYPE = 41;
    static constexpr int32_t MAX_EXPERIENCE = 100000;

    // Registered under the id; no type, full strength.
    explicit CSubunit(const CId& id) : CIdHolder(id) {}
    // Not registered, for a save block to fill (OnReadEnd registers it).
    CSubunit() = default;
    // Leaves the list of the character it is loyal to.
    ~CSubunit() override;

    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    // Null until set.
    const CSubunitType* GetType() const { return m_type; }
    void SetType(const CSubunitType* type) { m_type = type; }
    // The category of its type; militia while it has none.
    int32_t GetCategory() const { return m_type != nullptr ? m_type->GetCategory() : SUBUNIT_MILITIA; }
    bool IsLand() const { return m_type == nullptr || m_type->IsLandType(); }
    // The id of the province it was raised in.
    int32_t GetHome() const { return m_home; }
    void SetHome(int32_t provinceId) { m_home = provinceId; }
    bool IsMercenary() const { return m_mercenary; }
    void SetMercenary(bool mercenary) { m_mercenary = mercenary; }
    CFixedPoint GetMorale() const { return m_morale; }
    // Never below 0.
    void SetMorale(CFixedPoint morale)
    {
        m_morale = CFixedPoint::FromThousandths(std::max(morale.GetThousandths(), 0));
    }
    CFixedPoint GetExperience() const { return m_experience; }
    // Held to 0 to 100.000.
    void SetExperience(CFixedPoint experience)
    {
        m_experience = CFixedPoint::FromThousandths(std::clamp(experience.GetThousandths(), 0, MAX_EXPERIENCE));
    }
    CFixedPoint GetStrength() const { return m_strength; }
    void SetStrength(CFixedPoint strength) { m_strength = strength; }
    // The unit it serves in; null while it serves in none.
    CUnit* GetUnit() const { return m_unit; }
    void SetUnit(CUnit* unit) { m_unit = unit; }

    // ---- Personal loyalty: the soldiers follow a character ----
    // The character they follow; null for none.
    CCharacter* GetLoyalCharacter() const { return m_loyalTo; }
    bool HasPersonalLoyalty() const { return m_loyalTo != nullptr; }
    // The soldiers now follow the character: the subunit leaves the old
    // one's list of loyal subunits and joins his. Null or the null
    // character clears the loyalty.
    void SetPersonalLoyalty(CCharacter* character);
    void ClearPersonalLoyalty() { SetPersonalLoyalty(nullptr); }

    // The id, "name", "home", "type", "morale", "experience", "strength",
    // "mercenary" and "loyalty" (each of the last two only when set).
    void Write(CScriptWriter& writer) const override;
    // Values are taken as read; an unknown type name leaves no type.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // Registers under the id read, when there was one, and follows the
    // character its "loyalty" names when he exists by then (the characters
    // are read before the units); else the loyalty is dropped.
    void OnReadEnd() override;

private:
    std::string m_name;
    const CSubunitType* m_type = nullptr;
    int32_t m_home = 0;
    bool m_mercenary = false;
    CFixedPoint m_morale;
    CFixedPoint m_experience;
    CFixedPoint m_strength = CFixedPoint::FromThousandths(1000);
    CUnit* m_unit = nullptr;
    CCharacter* m_loyalTo = nullptr;
    // The "loyalty" read, until OnReadEnd looks it up.
    CId m_loyaltyRead;
};

class CUnit : public CIdHolder
{
public:
    // Leaves its location's unit list.
    ~CUnit() override;

    bool IsNavy() const { return m_navy; }
    bool IsArmy() const { return !m_navy; }

    const CCountryTag& GetOwner() const { return m_owner; }
    const CCountryTag& GetCountryTag() const { return m_owner; }
    // The unit now serves the country of the tag; true when it changed.
    bool SetOwner(const CCountryTag& owner)
    {
        const bool changed = !(m_owner == owner);
        m_owner = owner;
        return changed;
    }
    // The id of the province it stands in; 0 for none.
    int32_t GetLocation() const { return m_location; }
    // Leaves the old province's unit list and joins the new one's.
    void SetLocation(int32_t provinceId);
    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    // An army's region text; empty for none.
    const std::string& GetRegion() const { return m_region; }
    void SetRegion(std::string region) { m_region = std::move(region); }
    // An army raised for a region.
    bool HasRegion() const { return !m_region.empty(); }

    // Whether a battle holds the unit, it fights on the attacking side of
    // its combat, it retreats from one, or it follows a path; set by the war
    // and movement code.
    bool IsInCombat() const { return m_inCombat; }
    void SetInCombat(bool inCombat) { m_inCombat = inCombat; }
    bool IsAttacking() const { return m_attacking; }
    void SetAttacking(bool attacking) { m_attacking = attacking; }
    bool IsRetreating() const { return m_retreating; }
    void SetRetreating(bool retreating) { m_retreating = retreating; }
    // Following a path: the movement code's mark or a movement order.
    bool IsMoving() const { return m_moving || !m_movement.empty(); }
    void SetMoving(bool moving) { m_moving = moving; }
    // The unit may no longer stand where it is and must leave; only units
    // of a normal country are ever marked.
    bool IsTrespassing() const { return m_trespassing; }
    void SetTrespassing(bool trespassing) { m_trespassing = trespassing && m_owner.IsNormalCountry(); }
    // A fleet that holds the province's port closed: not in battle, not
    // marked to leave, its country at war with the province's controller
    // and able to blockade.
    bool IsBlockading(const CProvince& province) const;

    const std::vector<std::unique_ptr<CSubunit>>& GetSubunits() const { return m_subunits; }
    // Its regiments or ships.
    int32_t GetSubunitCount() const { return static_cast<int32_t>(m_subunits.size()); }
    // Takes the subunit into the unit.
    CSubunit& AddSubunit(std::unique_ptr<CSubunit> subunit);
    // Hands the subunit back to the caller; null when it does not serve here.
    std::unique_ptr<CSubunit> RemoveSubunit(const CSubunit& subunit);
    // The number of its subunits of the category.
    int32_t CountSubunitsOfCategory(int32_t category) const;
    // Its mercenary subunits whose soldiers follow a real character.
    int32_t CountLoyalMercenaries() const;
    // The sum of its subunits' strengths.
    CFixedPoint GetTotalStrength() const;
    CFixedPoint GetStrength() const { return GetTotalStrength(); }

    // The id, "name", "location", "retreat" (only when set), one block per
    // subunit ("regiment" in an army, "ship" in a navy), and an army's
    // "region" (only when set).
    void Write(CScriptWriter& writer) const override;
    // Subunits of at most MAX_SUBUNITS are taken; the rest are logged and
    // skipped.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // Registers under the id read, and enters its location; a location the
    // game does not hold leaves it nowhere.
    void OnReadEnd() override;

    // The most subunits a unit read from a save may have.
    static constexpr int32_t MAX_SUBUNITS = 1000;

    // ---- Leader, movement orders and sieges (what hordes and revolts use) ----
    // The character leading the unit; the empty reference for none.
    const CIdRef& GetLeader() const { return m_leader; }
    void SetLeader(const CIdRef& leader) { m_leader = leader; }
    // Who commands it: for an army raised for a region its country's
    // governor of that region, for any other unit its leader; null unless
    // that is a valid character.
    const CCharacter* GetCommander() const;
    bool HasCommander() const { return GetCommander() != nullptr; }
    // The provinces the unit is ordered through, the next first.
    const std::vector<int32_t>& GetMovement() const { return m_movement; }
    // The path joins the end of the unit's movement.
    void AddMovement(const CList<int32_t>& path) { m_movement.insert(m_movement.end(), path.begin(), path.end()); }
    void ClearMovement() { m_movement.clear(); }
    // The siege the unit besieges with; null for none. The combat code owns
    // the siege; the unit only points to it while it runs.
    CSiegeCombat* GetSiege() const { return m_siege.lock().get(); }
    bool IsInSiege() const { return !m_siege.expired(); }
    void SetSiege(const std::shared_ptr<CSiegeCombat>& siege) { m_siege = siege; }
    // The mean morale of its subunits; 0 without any.
    CFixedPoint GetAverageMorale() const;
    // The unit's own entry rule: an army enters the land its country may
    // enter; a navy the sea zones its country may enter, and ports with an
    // owner whose controller its country is not at war with (unitrules.cpp).
    bool CanEnter(const CProvince& province) const;
    // One round of attrition losses in its location; one synchronised draw
    // is taken whatever follows (unitrules.cpp).
    void ApplyAttrition();

    // ---- Selection and transport ----
    // Whether the player's selection holds the unit; the screen's selection
    // sets it.
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }
    // The navy that carries the army; null while it is ashore (and for every
    // navy).
    CUnit* GetTransport() const { return m_transport; }
    // The armies the navy carries, in the order they boarded; the navy holds
    // them while they are aboard, and its country no longer lists them.
    std::vector<CUnit*> GetCargo() const;
    int32_t GetCargoCount() const { return static_cast<int32_t>(m_cargo.size()); }
    // The army boards the navy, which takes it over.
    void Board(std::unique_ptr<CUnit> army);
    // The army leaves the navy, which hands it back; null when the navy does
    // not carry it.
    std::unique_ptr<CUnit> Unload(const CUnit& army);

protected:
    CUnit(bool navy, const CId& id) : CIdHolder(id), m_navy(navy) {}
    // Not registered, for a save block to fill.
    explicit CUnit(bool navy) : m_navy(navy) {}

private:
    void LeaveLocation();
    void LogSaveError(const std::string& what) const;

    bool m_navy;
    CCountryTag m_owner;
    int32_t m_location = 0;
    std::string m_name;
    std::string m_region;
    bool m_inCombat = false;
    bool m_attacking = false;
    bool m_retreating = false;
    bool m_moving = false;
    bool m_trespassing = false;
    std::vector<std::unique_ptr<CSubunit>> m_subunits;
    CIdRef m_leader;
    std::vector<int32_t> m_movement;
    std::weak_ptr<CSiegeCombat> m_siege;
    bool m_selected = false;
    CUnit* m_transport = nullptr;
    std::vector<std::unique_ptr<CUnit>> m_cargo;
};

// The share of mercenaries among the armies of the units, in thousandths:
// each army's share (truncated) weighed by its subunits; navies do not
// count, and 0 without any army subunit.
int32_t GetArmyMercenaryFraction(const std::vector<CUnit*>& units);

class CArmy final : public CUnit
{
public:
    explicit CArmy(const CId& id) : CUnit(false, id) {}
    // Not registered, for a save block to fill.
    CArmy() : CUnit(false) {}
};

class CNavy final : public CUnit
{
public:
    explicit CNavy(const CId& id) : CUnit(true, id) {}
    // Not registered, for a save block to fill.
    CNavy() : CUnit(true) {}
};
