// A siege of a province. The combat manager owns it; the province holds a
// reference while it runs, and each besieging army points to it.
//
// So far a siege knows its province, its besieging countries (the first
// leading them) and armies, the assault mark and how far it has come (its
// result); its daily course and its end come with the combat subsystem.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "engine/script/id.h"
#include "game/country/countrytag.h"

#include <cstdint>
#include <vector>

class CSiegeCombat final
{
public:
    static constexpr int32_t MAX_RESULT = 14;

    CSiegeCombat() = default;
    explicit CSiegeCombat(int32_t provinceId) : m_province(provinceId) {}

    CSiegeCombat(const CSiegeCombat&) = delete;
    CSiegeCombat& operator=(const CSiegeCombat&) = delete;

    // The id of the besieged province; 0 for none.
    int32_t GetProvince() const { return m_province; }

    // The besieging countries, the first leading them.
    const std::vector<CCountryTag>& GetBesiegers() const { return m_besiegers; }
    void AddBesieger(const CCountryTag& tag) { m_besiegers.push_back(tag); }

    // The leading country of the besieging side; "---" while the siege has
    // no besiegers.
    CCountryTag GetBesieger() const { return m_besiegers.empty() ? CCountryTag() : m_besiegers.front(); }

    // The ids of the besieging armies, in the order they joined; an army
    // is listed once.
    const std::vector<CId>& GetBesiegingUnits() const { return m_units; }
    void AddBesiegingUnit(const CId& unit);
    void RemoveBesiegingUnit(const CId& unit);

    // How far the siege has come, 0 to 14.
    int32_t GetResult() const { return m_result; }
    // Adds to the result, which stays within 0 to MAX_RESULT.
    void AddToResult(int32_t change);

    // Set while an assault is under way.
    bool IsAssault() const { return m_assault; }
    void SetAssault(bool assault) { m_assault = assault; }

    // The mean morale of the besiegers' militia, heavy infantry and
    // archers; 0 without any.
    CFixedPoint GetAverageMorale() const;
    // The besiegers' strength x military define 2 x their average morale
    // (0 below 0.200), against the garrison x military define 1; -0.001
    // while the garrison side is 0.
    CFixedPoint GetAssaultRatio() const;

private:
    int32_t m_province = 0;
    std::vector<CCountryTag> m_besiegers;
    std::vector<CId> m_units;
    bool m_assault = false;
    int32_t m_result = 0;
};
