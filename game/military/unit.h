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
#include "engine/script/date.h"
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
#include "game/map/mapitem.h"
#include "game/map/province.h"
#include "game/map/valueblock.h"
#include "game/military/siegecombat.h"
#include "game/military/subunittype.h"
#include "game/military/subunittypedatabase.h"
#include "game/military/unitmapview.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CCharacter;
class CCombat;
class CProvince;
class CUnit;

// An amount of men in whole units: "," between the thousands below 100000
// ("1,005"), "K" for thousands from 100000 on ("123K"); negative amounts
// and those below 1000 as plain numbers.
std::string FormatAmount(CFixedPoint amount);
// A modifier value as a coloured per cent without decimals: "\xA7G+15" above
// 0, "\xA7R-5" below, "\xA7Y0" at 0.
std::string FormatColouredPercent(CFixedPoint value);

// The regiments whose soldiers follow the character; ships are not counted.
int32_t CountLoyalRegiments(const CCharacter& character);

class CSubunit : public CIdHolder
{
public:
    // Subunits are numbered by the game's subunit counter under this type.
    static constexpr uint32_t ID_TYPE = 41;
    static constexpr int32_t MAX_EXPERIENCE = 100000;
    static constexpr int32_t FULL_STRENGTH = 1000;

    // Leaves the list of the character it is loyal to.
    ~CSubunit() override;

    // A regiment (CRegiment) in an army, a ship (CShip) in a navy.
    virtual bool IsRegiment() const = 0;
    virtual bool IsShip() const = 0;
    // The owner's land morale for a regiment, naval morale for a ship; 0
    // while the owner is no country.
    virtual CFixedPoint GetMaxMorale() const = 0;
    // A regiment's men ("1,005"), a ship's strength in per cent ("50%").
    virtual std::string GetStrengthText() const = 0;
    // What a casualty weighs: a regiment counts men (1000.000), a ship
    // itself (1.000).
    virtual CFixedPoint GetSizeModifier() const = 0;
    // Its name, the character it follows, its size and morale, its type,
    // home and experience, and its owner's discipline, morale, offensive
    // and defensive bonuses of its category.
    std::string GetTooltip() const;

    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    // Null until set; the null type for a name a save gives that the game
    // does not know.
    const CSubunitType* GetType() const { return m_type; }
    void SetType(const CSubunitType* type) { m_type = type; }
    // The category of its type; militia while it has none.
    int32_t GetCategory() const { return m_type != nullptr ? m_type->GetCategory() : SUBUNIT_MILITIA; }
    bool IsLand() const { return m_type == nullptr || m_type->IsLandType(); }
    // Militia, heavy infantry and archers.
    bool IsInfantry() const;
    // The id of the province it was raised in.
    int32_t GetHome() const { return m_home; }
    void SetHome(int32_t provinceId) { m_home = provinceId; }
    bool IsMercenary() const { return m_mercenary; }
    void SetMercenary(bool mercenary) { m_mercenary = mercenary; }
    CFixedPoint GetMorale() const { return m_morale; }
    // Never below 0; no upper bound here.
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
    // Held to 0 to 1.000. The unit it serves in hears of the change.
    void SetStrength(CFixedPoint strength);
    // The unit it serves in; null while it serves in none.
    CUnit* GetUnit() const { return m_unit; }
    void SetUnit(CUnit* unit) { m_unit = unit; }
    // The unit a computer player means to move it to; null for none.
    CUnit* GetEarmarkedUnit() const { return m_earmarkedUnit; }
    void SetEarmarkedUnit(CUnit* unit) { m_earmarkedUnit = unit; }
    // The country of the unit it serves in. A new owner of another country
    // ends a personal loyalty; one of the same country (a transfer, a save
    // read back) keeps it.
    const CCountryTag& GetOwnerTag() const { return m_ownerTag; }
    void SetOwnerTag(const CCountryTag& tag);
    // The enemy subunit it engages in the current battle; null for none.
    CSubunit* GetTarget() const;
    void SetTarget(const CSubunit* target) { m_target = target != nullptr ? target->GetId() : CId(); }

    // ---- Personal loyalty: the soldiers follow a character ----
    // The character they follow; null for none.
    CCharacter* GetLoyalCharacter() const { return m_loyalTo; }
    bool HasPersonalLoyalty() const { return m_loyalTo != nullptr; }
    // The soldiers now follow the character: the subunit leaves the old
    // one's list of loyal subunits and joins his. Null or the null
    // character clears the loyalty.
    void SetPersonalLoyalty(CCharacter* character);
    void ClearPersonalLoyalty() { SetPersonalLoyalty(nullptr); }

    // ---- Battle damage, morale, experience ----
    // Collects damage of the battle day.
    void AddDamage(CFixedPoint strength, CFixedPoint morale);
    CFixedPoint GetPendingStrengthDamage() const { return m_pendingStrength; }
    bool IsDestroyedByDamage() const { return m_pendingStrength.GetThousandths() > m_strength.GetThousandths(); }
    // Applies the collected damage, each cut to what is left; the
    // casualties (strength lost times the size modifier).
    CFixedPoint ApplyDamage();
    // Strength at least 0.001 and, for a regiment, morale at least military
    // define 52.
    bool CanFight() const;
    // Grows the morale by the maximum times the owner's organisation while
    // below it, then cuts it to the maximum.
    void RecoverMorale(CFixedPoint maximum);
    // Before the amount is added as reinforcement: the experience shrinks by
    // (amount / 2) / strength.
    void DiluteExperience(CFixedPoint amount);
    // Its men go home: a regular subunit's strength to its owner's
    // manpower, a mercenary's to the pools of the province and its
    // neighbours. Nothing for a mercenary without a province.
    void Disband(CProvince* province);
    // Morale share times strength, times its unit's commander factor; the
    // penalty divides a low morale share, the reduced flag takes a tenth.
    CFixedPoint GetCombatValue(bool moralePenalty, bool reduced) const;

    // The id, "name", "home", "type", "morale", "experience", "strength",
    // "mercenary" and "loyalty" (each of the last two only when set).
    void Write(CScriptWriter& writer) const override;
    // Values are taken as read; an unknown type name gives the null type.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // Registers under the id read, when there was one, and follows the
    // character its "loyalty" names when he exists by then (the characters
    // are read before the units); else the loyalty is dropped.
    void OnReadEnd() override;

protected:
    // Registered under the id; no type, full strength.
    explicit CSubunit(const CId& id) : CIdHolder(id) {}
    // Not registered, for a save block to fill (OnReadEnd registers it).
    CSubunit() = default;
    // The owner's country; null while it has none.
    const CCountry* GetOwnerCountry() const;

private:
    std::string m_name;
    const CSubunitType* m_type = nullptr;
    int32_t m_home = 0;
    bool m_mercenary = false;
    CFixedPoint m_morale;
    CFixedPoint m_experience;
    CFixedPoint m_strength = CFixedPoint::FromThousandths(FULL_STRENGTH);
    CCountryTag m_ownerTag;
    CFixedPoint m_pendingStrength;
    CFixedPoint m_pendingMorale;
    CUnit* m_unit = nullptr;
    CUnit* m_earmarkedUnit = nullptr;
    CId m_target;
    CCharacter* m_loyalTo = nullptr;
    // The "loyalty" read, until OnReadEnd looks it up.
    CId m_loyaltyRead;
};

// One regiment of an army.
class CRegiment final : public CSubunit
{
public:
    explicit CRegiment(const CId& id) : CSubunit(id) {}
    CRegiment() = default;

    bool IsRegiment() const override { return true; }
    bool IsShip() const override { return false; }
    CFixedPoint GetMaxMorale() const override;
    std::string GetStrengthText() const override { return FormatAmount(GetStrength()); }
    CFixedPoint GetSizeModifier() const override { return CFixedPoint::FromThousandths(1000000); }
};

// One ship of a navy.
class CShip final : public CSubunit
{
public:
    explicit CShip(const CId& id) : CSubunit(id) {}
    CShip() = default;

    bool IsRegiment() const override { return false; }
    bool IsShip() const override { return true; }
    CFixedPoint GetMaxMorale() const override;
    std::string GetStrengthText() const override { return std::to_string(GetStrength().GetThousandths() / 10) + "%"; }
    CFixedPoint GetSizeModifier() const override { return CFixedPoint::FromThousandths(1000); }
};

// A new subunit of the type: a ship for a ship type, else a regiment.
std::unique_ptr<CSubunit> MakeSubunit(const CSubunitType& type, const CId& id);

class CAIAgent;
class CArmy;
class CNavy;
class CUnitList;

class CUnit : public CIdHolder, public CMapItem
{
public:
    // The most provinces a saved path or one movement order may hold: the
    // province count of the map (the engine's bound when there is none).
    static int32_t GetMaxPathLength();

    // Leaves its location's unit list.
    ~CUnit() override;

    bool IsNavy() const { return m_navy; }
    bool IsArmy() const { return !m_navy; }
    CArmy* AsArmy();
    CNavy* AsNavy();
    const CArmy* AsArmy() const;
    const CNavy* AsNavy() const;

    const CCountryTag& GetOwner() const { return m_owner; }
    const CCountryTag& GetCountryTag() const { return m_owner; }

    // ---- The computer player's hold on the unit ----
    // The agent that holds the unit (at most one); null for none.
    CAIAgent* GetAgent() const { return m_agent; }
    void SetAgent(CAIAgent* agent) { m_agent = agent; }
    // The agents that watch the unit, the latest first.
    CList<CAIAgent*>& GetWatchers() { return m_watchers; }
    // The unit and every subunit now serve the country of the tag; true
    // when it changed.
    bool SetOwner(const CCountryTag& owner);
    // The id of the province it stands in; 0 for none.
    int32_t GetLocation() const { return m_location; }
    CProvince* GetLocationProvince() const { return m_location != 0 ? FindProvince(m_location) : nullptr; }
    // Leaves the old province's unit list and joins the new one's. A navy
    // takes its armies along; in a port with no path left it lands them,
    // and each is reported to the combat manager as arrived.
    void SetLocation(int32_t provinceId);
    // The province it came from; 0 for none.
    int32_t GetPrevious() const { return m_previous; }
    void SetPrevious(int32_t provinceId) { m_previous = provinceId; }
    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    // An army's region (its commander is then the region's governor); empty
    // for none, and always for a navy.
    const std::string& GetRegion() const { return m_region; }
    void SetRegion(std::string region) { m_region = std::move(region); }
    bool HasRegion() const { return !m_region.empty(); }

    // Whether a battle holds the unit, it fights on the attacking side of
    // its combat, it retreats from one; set by the war and movement code.
    bool IsInCombat() const { return m_inCombat; }
    void SetInCombat(bool inCombat)
    {
        m_inCombat = inCombat;
        UpdateFigure();
    }
    // The battle the unit fights in; null for none (or one that has ended).
    CCombat* GetCombat() const { return m_battle.lock().get(); }
    // The unit fights in the battle (or in none for null).
    void SetCombat(const std::shared_ptr<CCombat>& battle)
    {
        m_battle = battle;
        m_inCombat = battle != nullptr;
        UpdateFigure();
    }
    void ClearCombat() { SetCombat(nullptr); }
    bool IsAttacking() const { return m_attacking; }
    void SetAttacking(bool attacking)
    {
        m_attacking = attacking;
        UpdateFigure();
    }
    bool IsRetreating() const { return m_retreating; }
    void SetRetreating(bool retreating)
    {
        m_retreating = retreating;
        UpdateFigure();
    }
    // The unit may no longer stand where it is and must leave; only units
    // of a normal country are ever marked.
    bool IsExpelled() const { return m_expelled; }
    void SetExpelled(bool expelled) { m_expelled = expelled && m_owner.IsNormalCountry(); }
    // A fleet that holds the province's port closed: not in battle, not
    // marked to leave, its country at war with the province's controller
    // and able to blockade.
    bool IsBlockading(const CProvince& province) const;
    bool CanBlockade(const CProvince& province) const { return IsBlockading(province); }

    const std::vector<std::unique_ptr<CSubunit>>& GetSubunits() const { return m_subunits; }
    // Its regiments or ships.
    int32_t GetSubunitCount() const { return static_cast<int32_t>(m_subunits.size()); }
    int32_t GetNumSubUnits() const { return GetSubunitCount(); }
    bool HasSubunit(const CSubunit& subunit) const;
    // Takes the subunit into the unit, which hands it its owner.
    CSubunit& AddSubunit(std::unique_ptr<CSubunit> subunit);
    // Hands the subunit back to the caller; null when it does not serve here.
    std::unique_ptr<CSubunit> RemoveSubunit(const CSubunit& subunit);

    // ---- Sums over the subunits ----
    int32_t CountSubunitsOfCategory(int32_t category) const;
    int32_t CountCategory(int32_t category) const { return CountSubunitsOfCategory(category); }
    CFixedPoint GetStrengthOfCategory(int32_t category) const;
    CFixedPoint GetInfantryStrength() const;
    // Its mercenary subunits whose soldiers follow a real character.
    int32_t CountLoyalMercenaries() const;
    // The number of mercenaries over the number of subunits; 0 for none.
    CFixedPoint GetMercenaryShare() const;
    // The sum of its subunits' strengths.
    CFixedPoint GetTotalStrength() const;
    // The same in 64 bits, however many subunits it holds.
    int64_t SumSubunitStrengths() const;
    // A subunit of it changed strength by `change` thousandths: the summed
    // strength of the armies in the province that lists an army follows.
    void OnSubunitStrengthChanged(int64_t change) const;
    CFixedPoint GetStrength() const { return GetTotalStrength(); }
    // The mean morale of its subunits; 0 without any.
    CFixedPoint GetAverageMorale() const;
    // An army's strength missing from full regiments; 0 for a navy.
    CFixedPoint GetMissingStrength() const;
    // Applies every subunit's battle damage; the casualties.
    CFixedPoint ApplyDamage();
    // The subunits' combat values, leaving out the excluded ones.
    CFixedPoint GetCombatValue(const std::vector<const CSubunit*>& excluded, bool moralePenalty, bool reduced) const;
    // Its monthly upkeep: each subunit's regiment cost times a quarter, or
    // for soldiers who follow a character (125 - his loyalty) / 100.
    CFixedPoint GetMaintenance() const;
    // What disbanding the unit costs its owner: a month's upkeep. The
    // disband dialog shows it and "disband_unit" charges it.
    CFixedPoint GetDisbandCost() const { return GetMaintenance(); }
    // Towards the owner's land or naval morale, each by its category's
    // morale modifier; then the experience decays.
    void RecoverMorale();
    // "3,000" men for an army, "3" ships for a navy.
    std::string GetSizeText() const;
    // One line per subunit, at most 50.
    std::string GetSubunitListText() const;
    // The units at the unit's location, one paragraph each: a foreign owner
    // ("@TAG(Name) - "), the name and the commander's, the regiments or
    // ships, and the expected arrival at the next province of a moving
    // unit in no battle. An army lists the armies of a land province, a
    // navy the navies (in a port, those lying in it).
    std::string GetTooltip() const;

    // ---- Earmarked subunits: what a computer player means to move in ----
    const std::vector<CSubunit*>& GetEarmarked() const { return m_earmarked; }
    void AddEarmarked(CSubunit& subunit);
    void RemoveEarmarked(CSubunit& subunit);
    void ClearEarmarked();
    void EarmarkOwnSubunits();
    CFixedPoint GetEarmarkedStrength() const;
    CFixedPoint GetEarmarkedAverageMorale() const;
    CFixedPoint GetEarmarkedAverageStrength(bool mercenariesToo) const;
    // The one most short of strength and morale; null for none.
    CSubunit* GetNeediestEarmarked() const;

    // The id, "name", "previous" (when set), "movement_progress",
    // "arrow_state" (when not 0), "path", "location", "retreat" (when set)
    // and one block per subunit ("regiment" or "ship").
    void Write(CScriptWriter& writer) const override;
    // Subunits of at most MAX_SUBUNITS and paths of at most the province
    // count are taken; the rest are logged and skipped.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // Registers under the id read, and enters its location; a location the
    // game does not hold leaves it nowhere.
    void OnReadEnd() override;

    // The most subunits a unit read from a save may have.
    static constexpr int32_t MAX_SUBUNITS = 1000;

    // ---- Leader ----
    // The character leading the unit; the empty reference for none.
    const CIdRef& GetLeader() const { return m_leader; }
    // The character gets a new unit post for the unit, which binds him to
    // it; a null or invalid character dismisses the current leader (with
    // the rules of dismissal) and leaves the unit without one.
    void SetLeader(CCharacter* character);
    // Stores the leader alone (the post's bind and the hordes' generals).
    void BindLeader(const CIdRef& leader) { m_leader = leader; }
    // Who commands it: for an army raised for a region its country's
    // governor of that region, for any other unit its leader; null unless
    // that is a valid character.
    const CCharacter* GetCommander() const;
    bool HasCommander() const { return GetCommander() != nullptr; }

    // ---- Path and movement (unitmovement.cpp) ----
    // The provinces still to enter, the next first.
    const std::vector<int32_t>& GetMovement() const { return m_path; }
    const std::vector<int32_t>& GetPath() const { return m_path; }
    bool IsMoving() const { return !m_path.empty(); }
    // The first and last province of the path; null for an empty path.
    CProvince* GetNextProvince() const;
    CProvince* GetDestination() const;
    CFixedPoint GetMovementProgress() const { return m_progress; }
    int32_t GetStepPercent() const { return m_stepPercent; }
    // How far the march's arrow has run on the current step, in per cent.
    int32_t GetAnimationPercent() const { return m_animationPercent; }
    int32_t GetArrowState() const { return m_arrowState; }
    void ClearMovement()
    {
        m_path.clear();
        UpdateFigure();
    }
    // A movement order: a unit in a battle obeys only once it may retreat
    // (and then retreats); a besieger leaves its siege. Replacing keeps
    // the progress when both paths begin with one province. The path is
    // cut to the province count.
    void AddMovement(const CList<int32_t>& path, bool replace = false);
    // Progress and path cleared; a unit stopped in the land of an enemy
    // looks for a fight or a siege there at once.
    void StopMoving();
    void CancelMovement() { StopMoving(); }
    // The day's step along the path (called by DailyUpdate).
    void UpdateMovement();
    // The day of the unit: movement, then its other daily checks.
    void DailyUpdate();
    // The month of the unit: attrition, reinforcement, morale, months at
    // sea, barbarian uprisings.
    void MonthlyUpdate();

    // ---- Movement rules (unitrules.cpp) ----
    // Movement per day.
    CFixedPoint GetSpeed() const;
    // The cost of the step to the next province of the path.
    CFixedPoint GetStepCost() const;
    // The path's length times the cost of its first step.
    CFixedPoint GetPathCost() const;
    // The whole cost of the best route from the start to the goal; 0 when
    // there is none.
    int32_t GetRouteCost(const CProvince& start, const CProvince& goal) const;
    // Today plus the whole days left to reach the next province.
    CDate GetArrivalDate() const;
    // The unit's entry rule (armies and navies differ).
    virtual bool CanEnter(const CProvince& province) const = 0;
    // An embarked army lands only on the coast of its sea zone.
    bool CanMoveTo(const CProvince& province) const;
    // The two would fight if they met.
    bool IsValidOpponent(const CUnit& other) const;
    bool CanSiege() const;
    bool CanDisengage() const;
    bool CanMove() const { return CanDisengage(); }
    // Subunits that can no longer fight are destroyed (regiments only
    // without the keep flag).
    void RemoveBrokenSubunits(bool keepBrokenRegiments);
    bool HasFriendlySupply() const;
    bool CanLoot() const;
    void Loot();
    // The best neighbour to flee to; null for none.
    CProvince* FindRetreatProvince() const;

    // ---- Attrition and reinforcement (unitsupply.cpp) ----
    // The per cent of strength lost per application.
    virtual CFixedPoint GetAttritionRate() const = 0;
    // One round of attrition losses in its location; one synchronised draw
    // is taken whatever follows.
    void ApplyAttrition();
    // Refills or repairs; returns the amount used.
    virtual CFixedPoint Reinforce(bool apply) = 0;
    CFixedPoint GetReinforcement() { return Reinforce(false); }

    // ---- Siege ----
    // The siege the unit besieges with; null for none. The combat code owns
    // the siege; the unit only points to it while it runs.
    CSiegeCombat* GetSiege() const { return m_siege.lock().get(); }
    bool IsInSiege() const { return !m_siege.expired(); }
    void SetSiege(const std::shared_ptr<CSiegeCombat>& siege) { m_siege = siege; }
    void ClearSiege() { m_siege.reset(); }

    // ---- The map (unitmapview.h) ----
    // The unit as a map item: an army is of kind 0, a navy of kind 1; only
    // the player's own units may be selected. The selected mark is the map
    // item's, set by the player's selection.
    int32_t GetItemKind() const override { return m_navy ? MAP_ITEM_NAVY : MAP_ITEM_ARMY; }
    bool Test() const override;
    std::string GetTooltipText() const override { return GetTooltip(); }
    // Joining the player's selection: the marker under the unit and the
    // arrow along its path show, "army_selected" or "navy_selected" sounds
    // (unless sounding already), and the screen's unit panel gets its row.
    void Select(CMapSelection& selection) override;
    // Leaving it: the marker and the arrow go (the arrow's animation state
    // is kept), and the unit panel drops the row.
    void Deselect() override;
    // The player's order on the map (OrderMove).
    void Order(CProvince& target, bool queue) override { OrderMove(target, queue); }
    // A move order to the province, appended to the held path or replacing
    // it. Nothing without a map view or subunits, or while retreating. The
    // unit's own province without appending to a held path stops the march
    // (cancel_movement); a province the unit may go to gets a move_order
    // with the path replaced unless appending, the legal mark when the unit
    // is selected and, for the local player's unit, "army_move" or
    // "navy_move"; any other the illegal mark when selected and, for the
    // local player, "illegal_move". The orders go out as commands.
    void OrderMove(CProvince& target, bool append);
    std::string GetItemName() const override { return m_name; }
    // The next arrow starts from the kept state, which is then spent.
    int32_t TakeArrowState()
    {
        const int32_t state = m_arrowState % 100;
        m_arrowState = 0;
        return state;
    }
    // The map display's view of the unit, which the unit owns; null while
    // the unit is not on the map.
    IUnitMapView* GetMapView() const { return m_mapView.get(); }
    void SetMapView(std::unique_ptr<IUnitMapView> view) { m_mapView = std::move(view); }
    // Whether the mouse ray hits the unit: a navy in port where the port's
    // model is; any other unit by its avatar, or for a unit whose avatar is
    // not shown the first unit of its province with a shown avatar on the
    // same spot, of the same owner and kind (units standing together share
    // one); else by its selection marker. Never without a map view.
    bool HitTest(const CMapPickRay& ray) const;
    // The unit whose models stand for this one in a pick (see HitTest).
    const CUnit& GetPickStandIn() const;

    // Where the province that lists the unit keeps it (CProvince::AddUnit):
    // its place in the arrival order, and whether the screen's order shows
    // it before the units there before it. No province while it is listed
    // in none.
    struct SListing
    {
        CProvince* province = nullptr;
        uint64_t place = 0;
        bool shownFirst = false;
    };
    const SListing& GetListing() const { return m_listing; }
    void SetListing(const SListing& listing) { m_listing = listing; }

protected:
    CUnit(bool navy, const CId& id) : CIdHolder(id), m_navy(navy) {}
    // Not registered, for a save block to fill.
    explicit CUnit(bool navy) : m_navy(navy) {}

    void LogSaveError(const std::string& what) const;
    // The country of the owner; null for none.
    CCountry* GetOwnerCountry() const { return m_owner.IsValid() ? m_owner.GetCountry() : nullptr; }

private:
    void LeaveLocation();
    // The province's figures follow what the unit now does (stands,
    // moves, attacks, defends, retreats).
    void UpdateFigure() const;
    // The step is complete: the army boards, lands or the unit enters N.
    // False when the day ends at once.
    // `arrivalSent` is set when an embarking army told the local player it
    // arrived.
    bool CompleteStep(CProvince& next, bool& arrivalSent);
    // GetStepCost of the step to `next`, the neighbour of the given index
    // (-1: none) in the template of the unit's province.
    CFixedPoint GetStepCostTo(const CProvince* next, int32_t index) const;

    bool m_navy;
    CCountryTag m_owner;
    int32_t m_location = 0;
    SListing m_listing;
    int32_t m_previous = 0;
    std::string m_name = "NoNameDefined";
    std::string m_region;
    bool m_inCombat = false;
    bool m_attacking = false;
    bool m_retreating = false;
    bool m_expelled = false;
    std::vector<std::unique_ptr<CSubunit>> m_subunits;
    std::vector<CSubunit*> m_earmarked;
    CIdRef m_leader;
    std::vector<int32_t> m_path;
    CFixedPoint m_progress;
    int32_t m_stepPercent = 0;
    int32_t m_animationPercent = 0;
    int32_t m_arrowState = 0;
    std::weak_ptr<CSiegeCombat> m_siege;
    std::weak_ptr<CCombat> m_battle;
    CAIAgent* m_agent = nullptr;
    CList<CAIAgent*> m_watchers;
    std::unique_ptr<IUnitMapView> m_mapView;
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
    ~CArmy() override;

    // The navy that carries it; null ashore.
    CNavy* GetTransport() const { return m_transport; }
    void SetTransport(CNavy* navy) { m_transport = navy; }
    bool IsEmbarked() const { return m_transport != nullptr; }
    // The computer player's planning values (province ids, 0 for none).
    int32_t GetTarget() const { return m_target; }
    void SetTarget(int32_t provinceId) { m_target = provinceId; }
    int32_t GetBase() const { return m_base; }
    void SetBase(int32_t provinceId) { m_base = provinceId; }
    int32_t GetStagingProvince() const { return m_staging; }
    void SetStagingProvince(int32_t provinceId) { m_staging = provinceId; }
    bool IsInvasion() const { return m_invasion; }
    void SetInvasion(bool invasion) { m_invasion = invasion; }

    bool CanEnter(const CProvince& province) const override;
    CFixedPoint GetAttritionRate() const override;
    CFixedPoint Reinforce(bool apply) override;
    // What one reinforcement step would take from a pool of that size,
    // nothing applied: a what-if that leaves the country as it is.
    CFixedPoint GetReinforcementDraw(CFixedPoint pool) const;
    // Military define 28 times the land maintenance, by where it stands.
    CFixedPoint GetReinforcementRate() const;
    // The attrition lines of its province's supply.
    std::string GetSupplyText() const;

    // The unit's keys, then "invasion", "target", "base",
    // "staging_province" and "region", each only when set.
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    CNavy* m_transport = nullptr;
    int32_t m_target = 0;
    int32_t m_base = 0;
    int32_t m_staging = 0;
    bool m_invasion = false;
};

class CNavy final : public CUnit
{
public:
    explicit CNavy(const CId& id) : CUnit(true, id) {}
    // Not registered, for a save block to fill.
    CNavy() : CUnit(true) {}
    // The armies aboard stay with their country; they only go ashore.
    ~CNavy() override;

    // The armies aboard, in the order they boarded. The country lists them
    // as its units too.
    const std::vector<CArmy*>& GetCarriedArmies() const { return m_carried; }
    bool HasCarriedArmies() const { return !m_carried.empty(); }
    int32_t CountCarriedRegiments() const;
    void AddCarriedArmy(CArmy& army);
    void RemoveCarriedArmy(CArmy& army);
    // Same country, not in battle, moving or retreating, and a ship for
    // every regiment aboard and of the army.
    bool CanCarry(const CArmy& army) const;
    // Regiments beyond the ships drown, the first army's first; an army
    // left without any is deleted after the step.
    void DrownExcessRegiments();
    // Months at sea outside home waters.
    int32_t GetAtSea() const { return m_atSea; }
    void SetAtSea(int32_t months) { m_atSea = std::max(months, 0); }

    bool CanEnter(const CProvince& province) const override;
    CFixedPoint GetAttritionRate() const override;
    // Repairs the ships in a port with an owner; uses no manpower.
    CFixedPoint Reinforce(bool apply) override;
    // The attrition lines of its waters.
    std::string GetAttritionText() const;

    // The unit's keys, then one "army" block per carried army and
    // "at_sea".
    void Write(CScriptWriter& writer) const override;
    // An "army" read is carried at once; the country that reads the navy
    // takes it among its units (TakeReadArmies).
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    std::vector<std::unique_ptr<CArmy>> TakeReadArmies() { return std::move(m_readArmies); }

private:
    std::vector<CArmy*> m_carried;
    std::vector<std::unique_ptr<CArmy>> m_readArmies;
    int32_t m_atSea = 0;
};
