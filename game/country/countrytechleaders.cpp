/*
 * Holds one character reference per technology, in a list indexed by the technology's own index.
 * Script text names a technology by its keyword instead, so reading and writing go through the
 * technology database to get from one to the other.
 */
#include "game/country/country.h"

#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "game/definitions/technology.h"
#include "game/definitions/technologydatabase.h"

const CIdRef& CCountry::GetTechLeader(const CTechnology& technology) const
{
    // at() throws on an index outside the list; a negative one turns into a huge size_t and throws
    // as well.
    return m_techLeaders.at(static_cast<size_t>(technology.GetIndex()));
}

bool CCountry::HasTechLeader(const CTechnology& technology) const
{
    return GetTechLeader(technology).Get() != nullptr;
}

void CCountry::SetTechLeader(const CTechnology& technology, const CIdRef& character)
{
    m_techLeaders.at(static_cast<size_t>(technology.GetIndex())) = character;
}

bool CCountry::ReadTechLeader(CScriptReader& reader, const std::string& key)
{
    const CTechnology* technology = GetTechnologyDatabase().GetTechnology(key);
    // Checked before the id is read, so a refused key leaves its value in the reader.
    if (technology == nullptr || technology->GetIndex() < 0 ||
        static_cast<size_t>(technology->GetIndex()) >= m_techLeaders.size())
        return false;
    // Taken only when it names a character.
    const CIdRef leader(reader.ReadId(), std::string());
    if (leader.Get() != nullptr)
        SetTechLeader(*technology, leader);
    // True even when the id named no character: the value has been read, and the entry keeps what
    // it held.
    return true;
}

void CCountry::WriteTechLeaders(CScriptWriter& writer) const
{
    const CTechnologyDatabase& database = GetTechnologyDatabase();
    for (int32_t i = 0; i < database.GetTechnologyCount() && static_cast<size_t>(i) < m_techLeaders.size(); ++i) {
        const CIdRef& leader = m_techLeaders[static_cast<size_t>(i)];
        if (leader.Get() != nullptr)
            writer.WriteKeyedId(database.GetTechnologyByIndex(i)->GetKeywordId(), leader.GetId());
    }
}
