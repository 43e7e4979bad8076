// The office holders of a court who may rise against their ruler in the
// country's month.
#include "game/character/court.h"

#include "game/character/character.h"
#include "game/character/characterref.h"
#include "game/character/job.h"
#include "game/country/country.h"

std::vector<SOfficePlotter> CCourt::GetOfficePlotters(const CCountry& country)
{
    std::vector<SOfficePlotter> plotters;
    for (const CIdRef& reference : country.GetCharacters()) {
        CCharacter* character = FindCharacter(reference);
        // Passes over references that no longer resolve, so the pointers in the result are never
        // null.
        if (character == nullptr || !character->CanPlot() || !character->HasJob())
            continue;
        const CJob& job = character->GetJob();
        SOfficePlotter plotter;
        plotter.character = character;
        if (job.IsProvinceJob()) {
            plotter.governor = true;
            plotter.region = static_cast<const CProvinceJob&>(job).GetRegion();
        } else if (job.IsUnitJob()) {
            CIdRef unit = static_cast<const CUnitJob&>(job).GetUnit();
            // A commander whose unit is gone stays in the result with this flag false; the caller
            // must test it before using the unit.
            plotter.unitExists = unit.IsValid();
        } else {
            // Other posts, such as a country post or an envoy's, give no power base here, and the
            // plot chance is not asked for them.
            continue;
        }
        plotter.chance = character->GetPlotChance();
        plotters.push_back(std::move(plotter));
    }
    return plotters;
}
