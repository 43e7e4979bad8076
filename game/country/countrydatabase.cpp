#include "game/country/countrydatabase.h"

#include "engine/platform/strings.h"
#include "engine/script/globals.h"

namespace
{
constinit CSingletonOwner<CCountryDatabase> g_countryDatabase;
} // namespace

CCountryDatabase::CCountryDatabase()
{
    SetCountryTagFinder(this);
}

CCountryDatabase::~CCountryDatabase()
{
    SetCountryTagFinder(nullptr);
}

CCountryTag CCountryDatabase::FindTag(std::string_view letters) const
{
    for (size_t i = 0; i < m_letters.size(); ++i) {
        std::string lower(letters);
        std::string known = m_letters[i];
        MakeLower(lower);
        MakeLower(known);
        if (lower == known)
            return CCountryTag(m_letters[i], static_cast<int32_t>(i + 1));
    }
    return CCountryTag();
}

CCountryTag CCountryDatabase::AddTag(const std::string& letters)
{
    if (const CCountryTag found = FindTag(letters); found.GetIndex() != 0)
        return found;
    m_letters.push_back(letters);
    return CCountryTag(letters, static_cast<int32_t>(m_letters.size()));
}

CCountryDatabase& GetCountryDatabase()
{
    return g_countryDatabase.Get();
}
