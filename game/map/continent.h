// A continent: a named set of provinces, each province on at most one. Read
// from the map's continent file, one entry per continent holding bare
// province ids:
//
//     west = { 1 2 3 }
//
// Thread use: the main thread only; read-only after loading.
#pragma once

#include "engine/script/persistent.h"

#include <cstdint>
#include <string>
#include <vector>

class CContinent final : public CPersistent
{
public:
    // No provinces; the display name is looked up at once.
    explicit CContinent(std::string name);

    // Reads the block's ids up to its "}".
    void ReadBlock(CScriptReader& reader) override;

    const std::vector<int32_t>& GetProvinces() const { return m_provinces; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetDisplayName() const { return m_displayName; }

private:
    std::vector<int32_t> m_provinces;
    std::string m_name;
    std::string m_displayName;
};
