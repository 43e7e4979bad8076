// The country's day.
#include "game/country/country.h"

void CCountry::DailyUpdate()
{
}
