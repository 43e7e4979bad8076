// A region: a named set of provinces with a colour for the map and an
// optional country tag. A province may lie in several regions; the first of
// them names the governorship over it. Read from the map's region file:
//
//     latium = {
//         provinces = { 1 2 }
//         tag = ROM
//     }
//
// The tag is kept as its letters; the country layer looks them up (an
// unknown tag names no country).
//
// Thread use: the main thread only.
#pragma once

#include "engine/graphics/color.h"
#include "engine/script/persistent.h"

#include <cstdint>
#include <string>
#include <vector>

class CRegion final : public CPersistent
{
public:
    // No provinces, white, tag "---"; the display name is looked up at once.
    explicit CRegion(std::string name);

    // "provinces" (appended in order; an id the region already lists is
    // dropped, with one log line per block) and "tag"; other keys are passed
    // over.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    const std::vector<int32_t>& GetProvinces() const { return m_provinces; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetDisplayName() const { return m_displayName; }
    const CColor& GetColor() const { return m_color; }
    void SetColor(const CColor& color) { m_color = color; }
    // The tag's letters; "---" when the file gives none.
    const std::string& GetTag() const { return m_tag; }

private:
    std::vector<int32_t> m_provinces;
    std::string m_name;
    std::string m_displayName;
    CColor m_color;
    std::string m_tag = "---";
};

// Appends the ids of a block of bare numbers, up to its "}"; the reader's
// value must be the block's "{".
void ReadIdBlock(CScriptReader& reader, std::vector<int32_t>& ids);
