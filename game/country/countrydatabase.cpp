#include "game/country/countrydatabase.h"

#include "engine/script/globals.h"

namespace
{
constinit CSingletonOwner<CCountryDatabase> g_countryDatabase;
} // namespace

CCountryTag CCountryDatabase::FindTag(std::string_view) const
{
    // No country is registered yet.
    return CCountryTag();
}

CCountryDatabase& GetCountryDatabase()
{
    return g_countryDatabase.Get();
}
