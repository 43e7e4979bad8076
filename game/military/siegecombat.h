// A siege of a province: the combat between the armies that stand in a
// hostile province (the attacker side) and its garrison (the defender side,
// whose enemies are those of the province's controller). The combat manager
// owns it; the province holds a reference while it runs, and each besieging
// army points to it.
//
// A siege runs in phases of 30 days, lengthened or shortened by modifiers;
// at the end of each phase a roll decides whether the defenders hold,
// starve, lose water, suffer a breach, desert or surrender. During an
// assault the two sides fight every day with dice until the defenders'
// morale or garrison is gone, or the assault fails. A won siege passes the
// province to the besiegers' leading country.
//
// Save form (inside the manager's "combat" block): the combat's keys, then
// "morale", "breach", "total", "result" and "assault" = yes (only when set).
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "engine/script/id.h"
#include "game/country/countrytag.h"
#include "game/military/combat.h"

#include <cstdint>
#include <string>
#include <vector>

class CSiegeCombat final : public CCombat
{
public:
    static constexpr int32_t MAX_RESULT = 14;
    // The result never passes this after a phase.
    static constexpr int32_t PHASE_RESULT_CAP = 8;

    CSiegeCombat() { CreateSides(); }
    // A siege of the province, before any army joins it.
    explicit CSiegeCombat(int32_t provinceId) : CSiegeCombat() { m_location = provinceId; }

    int32_t GetKind() const override { return COMBAT_SIEGE; }
    int32_t GetKeyword() const override;
    void CreateSides() override;

    // The id of the besieged province; 0 for none.
    int32_t GetProvince() const { return m_location; }

    // The besieging countries, the first leading them. A siege that no army
    // holds yet may be given a leading country of its own (AddBesieger).
    const std::vector<CCountryTag>& GetBesiegers() const;
    void AddBesieger(const CCountryTag& tag) { m_namedBesiegers.push_back(tag); }
    // The leading country of the besieging side; "---" while the siege has
    // no besiegers.
    CCountryTag GetBesieger() const;
    // The ids of the besieging armies, in the order they joined.
    std::vector<CId> GetBesiegingUnits() const;

    // How far the siege has come, 0 to 14.
    int32_t GetResult() const { return m_result; }
    // Adds to the result, which stays within 0 to MAX_RESULT.
    void AddToResult(int32_t change);

    int32_t GetBreach() const { return m_breach; }
    bool IsBreached() const { return m_breach > 0; }
    CFixedPoint GetMorale() const { return m_morale; }
    void SetMorale(CFixedPoint morale) { m_morale = morale; }
    int32_t GetTotal() const { return m_total; }
    const std::string& GetLastReport() const { return m_lastReport; }
    const CCountryTag& GetStartingController() const { return m_startingController; }

    // Set while an assault is under way.
    bool IsAssault() const { return m_assault; }
    // Stores the flag; the dice are rolled afresh on the next assault day.
    void SetAssault(bool assault);

    // The province's garrison in whole men.
    int32_t GetGarrisonSize() const;
    // The mean morale of the besiegers' militia, heavy infantry and
    // archers; 0 without any.
    CFixedPoint GetAverageMorale() const;
    // The besiegers' infantry strength x military define 2 x their average
    // morale (0 below 0.200), against the garrison in thousands x military
    // define 1 x the siege's morale; -0.001 while the garrison side is 0.
    CFixedPoint GetAssaultRatio() const;
    // The phase length in days: 30 x (1 + the besiegers' "siege_speed") x
    // (1 + the controller's "global_defensive" + the province's
    // "local_defensive").
    int32_t GetPhaseLength() const;

    // Also sets the siege's morale to the controller's land morale.
    void SetLocation(CProvince& province) override;
    // A unit hostile to the province's controller, in no siege and not
    // moving joins the besiegers.
    bool JoinUnit(CUnit& unit) override;
    void Start() override;
    bool DailyUpdate() override;

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    // The day of an assault; true when the siege was won.
    bool AssaultDay();
    // A normal day; true when the siege was won.
    bool NormalDay();
    // Morale + land morale / 3, at most the land morale.
    void RecoverMorale();
    void EndWonSiege(bool byAssault);
    CFixedPoint GetControllerLandMorale() const;

    int32_t m_breach = 0;
    int32_t m_result = 0;
    CFixedPoint m_morale;
    bool m_assault = false;
    std::string m_lastReport;
    CCountryTag m_startingController;
    int32_t m_total = 0;
    std::vector<CCountryTag> m_namedBesiegers;
};
