#include "game/country/country.h"

// The least rebuild of the summed modifier until the full recalculation
// from every source is in place: the sum starts again from nothing.
void CCountry::RecalculateModifier()
{
    m_modifier.Reset();
}
