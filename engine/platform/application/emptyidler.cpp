/*
 * Builds the do-nothing screen and hands it over as its base type.
 */
#include "engine/platform/application/emptyidler.h"

std::unique_ptr<CApplicationIdler> CreateEmptyIdler()
{
    return std::make_unique<CEmptyIdler>();
}
