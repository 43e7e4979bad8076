/*
 * Forwards country lookups to one installed finder; without one, they give a default tag or null.
 */
#include "game/definitions/countrytagfinder.h"

namespace
{
// Not owned here: whoever installs the finder must keep it alive while installed.
const CCountryTagFinder* g_finder = nullptr;
} // namespace

void SetCountryTagFinder(const CCountryTagFinder* finder)
{
    g_finder = finder;
}

CCountryTag FindCountryTag(std::string_view letters)
{
    return g_finder != nullptr ? g_finder->FindTag(letters) : CCountryTag();
}

const CTechnologyOwner* FindTechnologyOwner(const CCountryTag& tag)
{
    return g_finder != nullptr ? g_finder->FindTechnologyOwner(tag) : nullptr;
}

CLawHolder* FindLawHolder(const CCountryTag& tag)
{
    return g_finder != nullptr ? g_finder->FindLawHolder(tag) : nullptr;
}
