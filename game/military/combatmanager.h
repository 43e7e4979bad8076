// The combat manager: the owner of every land battle, naval battle and
// siege of the running game, in the order they began (or were read). It
// decides what a unit that enters or stands in a province does there (join
// a combat, attack an enemy, besiege, take control of the province),
// advances every combat once a day, removes the finished ones (the units of
// their province then look for a fight again) and re-examines a country's
// combats after its wars changed.
//
// Save form, inside the game's save:
//
//     combat = {
//         land_combat = { ... }
//         naval_combat = { ... }
//         siege_combat = { ... }
//     }
//
// Ownership: the manager's list holds the owning references; units and
// provinces hold pointers to their battle and siege while they last.
//
// Thread use: the main thread only, inside command execution and the day.
// The daily pass works on a copy of the list, because a combat's day may
// start or end combats and delete units.
#pragma once

#include "engine/script/persistent.h"
#include "game/military/combat.h"
#include "game/military/siegecombat.h"

#include <memory>
#include <vector>

class CCountry;
class CCountryTag;
class CProvince;
class CUnit;

class CCombatManager final : public CPersistent
{
public:
    // The game's combat manager, made on first use; Destroy releases every
    // combat without deciding it. While it exists it carries out what a
    // capture does to the units in the province (CProvince::ResolveCapture).
    static CCombatManager& GetInstance();
    // The combat manager, or null while none has been made.
    static CCombatManager* Find();
    static void Destroy();

    CCombatManager() = default;
    ~CCombatManager() override;

    CCombatManager(const CCombatManager&) = delete;
    CCombatManager& operator=(const CCombatManager&) = delete;

    // The unit has entered or stands in the province: it leaves the battle
    // it was in, joins a combat of the province, starts a battle or a
    // siege, or takes control of an unowned province or of its country's
    // own occupied one. Nothing for province 0.
    void UnitArrived(CUnit& unit, CProvince& province);
    // A battle with the first valid opponent in the province's unit order,
    // else a siege; the kind started (1 land, 2 naval, 3 siege) or 0. The
    // kind is given without a new battle when the province has one.
    int32_t CreateCombat(CProvince& province, CUnit& unit);
    // The first unit in the province's unit order that is a valid opponent
    // of the unit (CUnit::IsValidOpponent), or null; the units of its own
    // owner and of countries it is not at war with are not walked.
    CUnit* FindOpponent(const CProvince& province, const CUnit& unit);
    // The owner groups and units the opponent searches examined so far: a
    // measure of their work for the tests and benchmarks.
    int64_t GetOpponentChecks() const { return m_opponentChecks; }
    // 3 when the unit may besiege the province, else 0; creates nothing.
    int32_t CreateSiege(CProvince& province, CUnit& unit) const;
    // Creates and starts the combat of the kind; the defender may be null
    // (a siege).
    void StartCombat(CProvince& province, int32_t kind, CUnit& attacker, CUnit* defender);
    // The unit joins the province's battle, else its siege; the kind of the
    // combat joined, or 0.
    int32_t JoinExistingCombat(CProvince& province, CUnit& unit);
    void LeaveCombat(const std::shared_ptr<CCombat>& combat, CUnit& unit);

    // Every combat's day, in list order; finished ones are removed.
    void DailyUpdate();
    // Drops the combat; the units of its province then look for a fight,
    // each once.
    void RemoveCombat(const std::shared_ptr<CCombat>& combat);
    // The combat lets go of its units and province and leaves the list.
    void DropCombat(const std::shared_ptr<CCombat>& combat);
    // The country's wars changed: its combats that are no longer valid are
    // removed and its units look for fights where they stand.
    void RecheckCountryCombats(CCountry& country);
    // The country's units' battles and sieges, then the sieges of the
    // provinces it controls and owns; each once.
    std::vector<std::shared_ptr<CCombat>> CollectCountryCombats(const CCountry& country) const;

    // The listed shared pointer of the combat; empty for none.
    std::shared_ptr<CCombat> FindCombat(const CCombat* combat) const;
    void AddCombat(std::shared_ptr<CCombat> combat);
    // Every combat lets go and the list is emptied.
    void Clear();
    const std::vector<std::shared_ptr<CCombat>>& GetCombats() const { return m_combats; }
    // The sieges among the combats, in list order.
    std::vector<std::shared_ptr<CSiegeCombat>> GetSieges() const;

    // The province's siege ends at once: the province passes to the
    // besiegers when they won (CProvince::ResolveCapture).
    void EndSiege(CProvince& province, bool won);

    // Every unit of the country standing in the province is deleted after
    // the current step.
    void DeleteUnitsLater(const CProvince& province, const CCountryTag& country);
    // The valid leader of every army of the country standing in the
    // province takes the conquest: the province joins his conquered
    // provinces (once), his wealth grows by ten times its base tax and his
    // prominence by 1.000.
    void RewardConquerors(const CProvince& province, const CCountryTag& country);

    // One block per combat under its kind's keyword.
    void Write(CScriptWriter& writer) const override;
    // "land_combat", "naval_combat" and "siege_combat" make and read a
    // combat; any other key is skipped.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    std::vector<std::shared_ptr<CCombat>> m_combats;
    int64_t m_opponentChecks = 0;
};
