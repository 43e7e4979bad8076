#include "game/country/country.h"

#include "game/map/valueblock.h"

const CGovernorRecord* CCountry::FindGovernorRecord(const std::string& region) const
{
    const auto found = m_governorsByRegion.find(region);
    return found != m_governorsByRegion.end() ? found->second : nullptr;
}

CId CCountry::GetGovernorId(const std::string& region) const
{
    const CGovernorRecord* record = FindGovernorRecord(region);
    return record != nullptr ? record->GetCharacter() : CId();
}

CId CCountry::GetRulerId() const
{
    return m_monarch.GetId();
}

void CCountry::ReadGovernor(CScriptReader& reader)
{
    auto record = std::make_unique<CGovernorRecord>();
    if (!ReadObjectBlock(reader, *record))
        return;
    // A later record of a region is the one found by its name.
    m_governorsByRegion[record->GetKey()] = record.get();
    m_governors.push_back(std::move(record));
}
