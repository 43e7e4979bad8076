// A barbarian horde: one army of the barbarians ("BAR") with a general,
// raised in a province from its barbarian power. Each day it marches one
// step on a target province it picks by wealth, distance and its owner's
// aggression, wanders to weak or rich neighbours while it has none, and
// orders the assault of a siege it can win. The provinces it plunders or
// leaves under barbarian control are listed; when the horde is dissolved its
// army goes and their owners take their control back.
//
// Its block in the save game:
//
//     country = "B01"
//     culture = "scythian"
//     general = { id = 12 type = 44 }
//     treasury = 3.500
//     civilization_value = 5.000
//     strength = 10.000
//     province = 13
//     location = 12
//     target = 11
//     army = { id = 0 type = 45 }
//     is_ruler = no
//     provinces = { 12 }
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "engine/platform/list.h"
#include "engine/script/persistent.h"
#include "game/country/countrytag.h"
#include "game/definitions/idref.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class CCharacter;
class CCulture;
class CProvince;
class CReligion;
class CUnit;

// Builds a barbarian (true) or rebel (false) army in the province: the
// province's barbarian power x military define 30 (times the size factor
// when it is not 0) gives d; d / 1000 regiments of the country's militia
// while military define 31 x d lasts, then archers while define 32 x d
// lasts, then cavalry, all with ids of type 45, at most MAX_RAISED_REGIMENTS
// of them. The army belongs to "BAR" or "REB", stands in the province and
// bears the name. A regiment type the country lacks is logged and that
// regiment not raised. Null when the country is missing.
CUnit* CreateHordeArmy(CProvince& province, const std::string& name, CFixedPoint sizeFactor, bool barbarian);

class CHorde final : public CPersistent
{
public:
    // The most provinces it remembers having left.
    static constexpr size_t MAX_VISITED = 10;

    // For reading from a save game: tag "---", no references, all values 0.
    CHorde();
    // Raises a horde of the tag in the province: culture and religion of
    // its history, a name for the tag from the culture (by the game's
    // hordes), a general, its army, and a first target.
    CHorde(CProvince& province, const CCountryTag& tag, CFixedPoint sizeFactor);
    ~CHorde() override;

    // The dissolution, before the game deletes the horde: the army is
    // deleted, and the listed provinces still under barbarian control return
    // to their owners' control. A horde object merely dropped (a copy read
    // from a save, the game's end) leaves the game as it is.
    void Dissolve();

    // The province of the highest score: civilization, a draw of 0 to 49,
    // a fifth of the people and five times the base tax, less the length of
    // the way there / 40, plus the owner's badboy. Only owned provinces not
    // under barbarian control, with a passable border, reached by a way at
    // least 0.010 long count; one draw per counted province. None without
    // an army.
    void ChooseTarget();
    // The day's march (see horde.cpp), ending with TryAssault.
    void DailyUpdate();
    // Orders the assault of the army's siege when no assault runs, the
    // barbarians lead the besiegers, the assault ratio is at least 1.100 and
    // the besiegers' morale at least half the barbarians' land morale.
    bool TryAssault();
    // Forgets the army; the army stays in the game.
    void ReleaseArmy() { m_army = CIdRef(); }
    // A new general of the barbarians, of the horde's culture and religion,
    // born in the horde's province's culture.
    void CreateGeneral();

    // The army and the general, looked up by their ids; null when gone.
    CUnit* GetArmy();
    CCharacter* GetGeneral();
    const CIdRef& GetArmyRef() const { return m_army; }
    const CIdRef& GetGeneralRef() const { return m_general; }

    const CCountryTag& GetCountryTag() const { return m_country; }
    CFixedPoint GetStrength() const { return m_strength; }
    CFixedPoint GetTreasury() const { return m_treasury; }
    // The horde's religion when it is a real one, else its province's.
    const CReligion& GetReligion() const;
    // Where it was raised, where it stands and what it marches on; null
    // for none.
    CProvince* GetProvince() const;
    CProvince* GetLocation() const;
    CProvince* GetTarget() const;
    const std::deque<int32_t>& GetVisited() const { return m_visited; }
    const std::vector<int32_t>& GetProvinces() const { return m_provinces; }
    bool IsDissolved() const { return m_dissolved; }
    void SetDissolved() { m_dissolved = true; }
    bool IsRuler() const { return m_ruler; }
    void SetRuler() { m_ruler = true; }
    // The horde has become a country's ruler and is done: dissolved, as a
    // ruler, with the next day of the hordes; its army is not looked for.
    void MarkFinished()
    {
        SetDissolved();
        SetRuler();
    }

    // Whether the province is on its list or is where its army stands.
    bool HoldsProvince(const CProvince& province);
    // Appends the listed provinces that the country owns.
    void CollectProvincesOwnedBy(const CCountryTag& country, std::vector<int32_t>& provinces) const;

    // --- What the pillage of a province uses ---
    // The name the horde shows.
    std::string GetCountryName() const;
    const CCulture& GetCulture() const;
    CFixedPoint GetCivilizationValue() const { return m_civilizationValue; }
    // The regiments of its army; 0 while it has none.
    int32_t GetRegimentCount() const;
    // The regiments x 1000 x 1000 / military define 30, in thousandths;
    // -0.001 when that define is 0.
    CFixedPoint GetArmySize() const;
    void AddTreasury(CFixedPoint amount);
    // The list of provinces it has plundered or held.
    bool ListsProvince(int32_t provinceId) const;
    void AddProvince(int32_t provinceId) { m_provinces.push_back(provinceId); }
    // Warriors rise in the province: a new barbarian army raised there
    // under the province's name hands all its regiments to the horde's
    // army and is deleted after the current step.
    void RecruitWarriors(CProvince& province);
    // The horde's army suffers attrition the number of times.
    void SufferAttrition(int32_t rounds);

    void Write(CScriptWriter& writer) const override;
    // Province ids the game does not hold leave the value as it was;
    // a culture the database does not hold leaves none.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    // The army's march: one step towards the target, or to the best
    // neighbour while it has none.
    void MarchOn(CUnit& army);
    void Wander(CUnit& army);
    // The army lost: the leader of the strongest other army standing here,
    // or the ruler of a country whose army stands here, is credited.
    void CreditDefeat();

    CCountryTag m_country;
    const CCulture* m_culture = nullptr;
    const CReligion* m_religion = nullptr;
    CIdRef m_general;
    CIdRef m_army;
    int32_t m_province = 0;
    int32_t m_target = 0;
    CFixedPoint m_treasury;
    CFixedPoint m_civilizationValue;
    CFixedPoint m_strength;
    int32_t m_location = 0;
    std::deque<int32_t> m_visited;
    bool m_dissolved = false;
    std::vector<int32_t> m_provinces;
    bool m_ruler = false;
};
