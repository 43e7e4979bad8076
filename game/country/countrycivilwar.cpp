// Civil wars, revolts and governor independence.
#include "game/country/country.h"

bool CCountry::CheckSuccessionCrisis()
{
    return false;
}

void CCountry::CheckCouncillorRevolt(bool)
{
}

void CCountry::CheckPopulistWar(bool)
{
}

void CCountry::StartCharacterCivilWar(CCharacter&)
{
}

void CCountry::StartGovernorIndependence(CCharacter&, const std::string&)
{
}

void CCountry::SplitForCivilWar(CCharacter*, CCharacter*, const std::vector<CCharacter*>&, const CGovernment*)
{
}
