/*
 * Keeps the governors a country has appointed, at most one to be found per region. The records are
 * owned by one list, while a map from region name to record serves the lookups, so a change must
 * keep both in step. SetGovernor appoints, replaces or removes, and ReadGovernor fills the same
 * two containers from a script.
 */
#include "game/country/country.h"

#include "engine/script/idtables.h"
#include "game/definitions/characterview.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/region.h"
#include "game/map/valueblock.h"

#include <algorithm>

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

void CCountry::SetGovernor(const CId& character, const std::string& region, bool record)
{
    const CMap* map = GetMap();
    const CRegion* place = map != nullptr ? map->FindRegion(region) : nullptr;
    if (place == nullptr)
        return;
    // A null id, an unknown character or an invalid one all mean removal.
    const CCharacterView* governor = character.IsNull() ? nullptr : FindObjectById<CCharacterView>(character);
    const bool valid = governor != nullptr && governor->IsValid();
    if (const auto found = m_governorsByRegion.find(region); found != m_governorsByRegion.end()) {
        if (valid) {
            found->second->SetCharacter(character);
        } else {
            // The record's address is taken before the map entry goes, as the iterator is invalid
            // afterwards and the list is searched by that address.
            const CGovernorRecord* record = found->second;
            m_governorsByRegion.erase(found);
            std::erase_if(m_governors, [&](const auto& held) { return held.get() == record; });
        }
    } else if (valid) {
        // Records are held by pointer, so the addresses in the map survive when the list grows.
        m_governors.push_back(std::make_unique<CGovernorRecord>(region, character));
        m_governorsByRegion[region] = m_governors.back().get();
    }
    if (!record)
        return;
    for (const int32_t id : place->GetProvinces())
        if (CProvince* province = FindProvince(id); province != nullptr && province->GetOwner() == m_tag)
            province->RecalculateModifiers();
}

void CCountry::ReadGovernor(CScriptReader& reader)
{
    auto record = std::make_unique<CGovernorRecord>();
    if (!ReadObjectBlock(reader, *record))
        return;
    // A later record of a region is the one found by its name.
    m_governorsByRegion[record->GetKey()] = record.get();
    // Comes last because the move empties the pointer that the line above still reads.
    m_governors.push_back(std::move(record));
}
