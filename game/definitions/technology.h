// A technology: a ladder of levels that countries climb by investing
// research points. Each level is a block of technology effects, read from
// the technology's own file (or from its block inside "technology.txt"):
//
//     technology = { id = 0 average_year = 450 }
//     technology = { id = 1 average_year = 480 land_morale = 1 }
//
// Each technology also owns two modifier kinds, "<name>_investment" (more
// points invested per month) and "<name>_cost_modifier" (a dearer or cheaper
// research), which the technology database appends to the kinds table.
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/persistent.h"
#include "game/definitions/technologylevel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CTechnology : public CPersistent
{
public:
    // Registers the name as a keyword. No levels, no modifier kinds yet.
    CTechnology(std::string name, int32_t index);
    ~CTechnology() override;

    CTechnology(const CTechnology&) = delete;
    CTechnology& operator=(const CTechnology&) = delete;

    // "technology" adds the next level; every other key is passed over.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    // The text of the name.
    virtual std::string GetLocalisedName() const;
    // The text of the name followed by "_short".
    std::string GetShortName() const;

    const std::string& GetName() const { return m_name; }
    // 0 for the first technology of the table.
    int32_t GetIndex() const { return m_index; }
    int32_t GetKeywordId() const { return m_keywordId; }

    // The kinds "<name>_investment" and "<name>_cost_modifier"; -1 until the
    // database appends them.
    int32_t GetInvestmentKind() const { return m_investmentKind; }
    int32_t GetCostModifierKind() const { return m_costModifierKind; }
    void SetModifierKinds(int32_t investmentKind, int32_t costModifierKind);

    int32_t GetLevelCount() const { return static_cast<int32_t>(m_levels.size()); }
    // Level i, or null when the technology has no such level.
    const CTechnologyLevel* GetLevelEntry(int32_t i) const;
    CTechnologyLevel* GetLevelEntry(int32_t i);
    // The last level's number; -1 for a technology without levels.
    int32_t GetLastLevel() const { return GetLevelCount() - 1; }

private:
    std::vector<std::unique_ptr<CTechnologyLevel>> m_levels;
    std::string m_name;
    int32_t m_index;
    int32_t m_keywordId;
    int32_t m_investmentKind = -1;
    int32_t m_costModifierKind = -1;
};
