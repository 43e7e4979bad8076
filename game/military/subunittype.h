// A regiment or ship type, read from its unit file "units\<name>.txt" of the
// common folder when a technology level enables it: its name, its number,
// its category, its technology group, its efficiency against each category
// (1.000 is neutral) and its manoeuvre, the reach along the battle line.
//
//     type = heavy_infantry
//     technology_group = western
//     militia = 1.2  heavy_infantry = 1.0  cavalry = 0.8  horse_archers = 0.9
//     warelephant = 0.7  archers = 1.1  trireme = 0
//     maneuver = 1
//
// The null type "---" (GetNullSubunitType) stands for a type a save names
// that the game does not know; it is no member of the database.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/persistent.h"
#include "engine/script/scriptreader.h"
#include "game/definitions/technologydatabase.h"
#include "game/definitions/technologygroup.h"
#include "game/military/subunitcategory.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>

class CSubunitType : public CPersistent
{
public:
    // MILITIA, the null technology group.
    CSubunitType(std::string name, int32_t index)
        : m_name(std::move(name)), m_index(index), m_technologyGroup(&GetNoTechnologyGroup())
    {
    }

    const std::string& GetName() const { return m_name; }
    // False only for the null type.
    virtual bool IsValid() const { return true; }
    // The efficiency against the category (0 to 6); 0 outside them.
    CFixedPoint GetEfficiency(int32_t category) const
    {
        return category >= 0 && category < SUBUNIT_CATEGORY_COUNT ? m_efficiency[static_cast<size_t>(category)]
                                                                  : CFixedPoint();
    }
    int32_t GetManeuver() const { return m_maneuver; }
    // 1 for the first type the technology files enable, then counting on.
    int32_t GetIndex() const { return m_index; }
    // ESubunitCategory: TRIREME builds navies, every other one armies.
    int32_t GetCategory() const { return m_category; }
    const CTechnologyGroup& GetTechnologyGroup() const { return *m_technologyGroup; }
    bool IsShip() const { return m_category == SUBUNIT_TRIREME; }
    bool IsLandType() const { return !IsShip(); }
    // "MILITIA" ... "TRIREME".
    const char* GetCategoryKey() const { return GetSubunitCategoryKey(m_category); }
    // The manoeuvre and one line of efficiency against each land category,
    // coloured by whether it beats 1.000; empty for a ship type.
    std::string GetTooltip() const;

    // "type", "technology_group", the seven efficiencies by the category's
    // word and "maneuver"; other keys are passed over.
    void HandleToken(CScriptReader& reader, int32_t keyId) override
    {
        if (const int32_t against = EfficiencyIndexOf(keyId); against >= 0) {
            reader.ReadFixedPoint(m_efficiency[static_cast<size_t>(against)]);
            return;
        }
        if (keyId == KEYWORD_MANEUVER) {
            reader.ReadInt(m_maneuver);
            return;
        }
        if (keyId == KEYWORD_TYPE) {
            m_category = CategoryOf(reader.GetValue().GetId());
            return;
        }
        if (keyId == KEYWORD_TECHNOLOGY_GROUP) {
            const std::string name(reader.GetValue().GetTextView());
            if (const CTechnologyGroup* group = GetTechnologyDatabase().GetTechnologyGroup(name))
                m_technologyGroup = group;
            else
                TARN_LOG(LOG_ERROR) << "unknown technology_group '" << name << "' in file " << reader.GetFileName()
                                    << "\n";
            return;
        }
        reader.SkipBlock();
    }

private:
    // The category whose efficiency a key gives; -1 for other keys.
    static int32_t EfficiencyIndexOf(int32_t keyId)
    {
        switch (keyId) {
        case KEYWORD_MILITIA: return SUBUNIT_MILITIA;
        case KEYWORD_HEAVY_INFANTRY: return SUBUNIT_HEAVY_INFANTRY;
        case KEYWORD_CAVALRY: return SUBUNIT_CAVALRY;
        case KEYWORD_HORSE_ARCHERS: return SUBUNIT_HORSE_ARCHERS;
        case KEYWORD_WARELEPHANT: return SUBUNIT_WARELEPHANTS;
        case KEYWORD_ARCHERS: return SUBUNIT_ARCHERS;
        case KEYWORD_TRIREME: return SUBUNIT_TRIREME;
        default: return -1;
        }
    }
    // The category a "type" word names; every word that names no land
    // category gives TRIREME.
    static int32_t CategoryOf(int32_t wordId)
    {
        switch (wordId) {
        case KEYWORD_MILITIA: return SUBUNIT_MILITIA;
        case KEYWORD_HEAVY_INFANTRY: return SUBUNIT_HEAVY_INFANTRY;
        case KEYWORD_CAVALRY: return SUBUNIT_CAVALRY;
        case KEYWORD_HORSE_ARCHERS: return SUBUNIT_HORSE_ARCHERS;
        case KEYWORD_WARELEPHANT: return SUBUNIT_WARELEPHANTS;
        case KEYWORD_ARCHERS: return SUBUNIT_ARCHERS;
        default: return SUBUNIT_TRIREME;
        }
    }

    std::string m_name;
    int32_t m_index;
    int32_t m_category = SUBUNIT_MILITIA;
    const CTechnologyGroup* m_technologyGroup;
    std::array<CFixedPoint, SUBUNIT_CATEGORY_COUNT> m_efficiency{};
    int32_t m_maneuver = 0;
};

// The type "---" of index 0 with every value at its default; not valid.
class CNullSubunitType final : public CSubunitType
{
public:
    CNullSubunitType() : CSubunitType("---", 0) {}
    bool IsValid() const override { return false; }
};

// Made on first use; lives for the whole run.
inline const CSubunitType& GetNullSubunitType()
{
    static const CNullSubunitType type;
    return type;
}
