// A regiment or ship type, read from its unit file "units\<name>.txt" of the
// common folder when a technology level enables it. So far the part that the
// technology rules read: its name, its number, its category and its
// technology group. Efficiencies, manoeuvre, texts and the database's
// lookups for saves come with the units subsystem.
//
//     type = heavy_infantry
//     technology_group = western
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/persistent.h"
#include "engine/script/scriptreader.h"
#include "game/definitions/technologydatabase.h"
#include "game/definitions/technologygroup.h"
#include "game/military/subunitcategory.h"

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
    // 1 for the first type the technology files enable, then counting on.
    int32_t GetIndex() const { return m_index; }
    // ESubunitCategory: TRIREME builds navies, every other one armies.
    int32_t GetCategory() const { return m_category; }
    const CTechnologyGroup& GetTechnologyGroup() const { return *m_technologyGroup; }
    bool IsShip() const { return m_category == SUBUNIT_TRIREME; }
    bool IsLandType() const { return !IsShip(); }
    // "MILITIA" ... "TRIREME".
    const char* GetCategoryKey() const { return GetSubunitCategoryKey(m_category); }

    // "type" and "technology_group"; other keys belong to the units
    // subsystem and are passed over.
    void HandleToken(CScriptReader& reader, int32_t keyId) override
    {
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
};
