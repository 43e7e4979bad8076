#include "game/country/countrydatabase.h"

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

CCountryTag CCountryDatabase::FindTag(std::string_view) const
{
    // No country is registered yet.
    return CCountryTag();
}

CCountryDatabase& GetCountryDatabase()
{
    return g_countryDatabase.Get();
}
