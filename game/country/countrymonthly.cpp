// The country's month.
#include "game/country/country.h"

void CCountry::MonthlyUpdate()
{
}

void CCountry::ReapplyTechnology()
{
}
