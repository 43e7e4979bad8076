// Revolts: unrest in a province raises a rebel ("REB") army there; a
// province the rebels hold for three years defects to a neighbouring country
// that suits it; and a vanished country with cores on rebel-held provinces
// rises again with them as an independent state. The handler keeps no state
// of its own; each country's monthly update runs it, and actions and effects
// that incite revolts call CheckRevolts with a bonus.
//
// A country's break-up (CCountry::OnCountryBroken) asks the game to run
// CheckRebelProvinces for it (CGameLink::CheckRebelProvinces); the game
// answers through GetRevolts.
//
// Thread use: the main thread only.
#pragma once

#include "game/country/countrytag.h"

#include <cstdint>
#include <vector>

class CCountry;
class CProvince;
class CUnit;

class CRevolts
{
public:
    // A normal country rolls for revolts; then, when it has cities and holds
    // fewer of its own cities than the rebels hold, it breaks up and is
    // refreshed.
    void MonthlyUpdate(CCountry& country);
    // One draw for each province the country controls (it must own one): a
    // revolt breaks out below the province's revolt risk in whole points
    // plus the bonus, out of 4000 for a computer player, 1500 for a human.
    // The rebels number half the people in whole units (a quarter for a
    // computer player), at least 1.
    void CheckRevolts(CCountry& country, int32_t bonus);
    // A rebel army of the size rises in the province from its mercenary
    // types: each regiment cavalry two times in ten, else archers two in
    // ten, else militia. It belongs to "REB", or to the owner's civil-war
    // opponent when the owner holds the province in a civil war. The size
    // is at least 1, and at most MAX_RAISED_REGIMENTS less the regiments of
    // those rebels that stand in the province already: with the bound
    // reached, none rise (logged).
    void SpawnRebels(CProvince& province, int32_t size);
    // The independence and defection pass over the country's provinces held
    // by the rebels. Nothing unless enabled; always false.
    bool CheckRebelProvinces(CCountry& country, bool enabled);
    // A province the rebels held for three years, free of sieges and not
    // its owner's capital, goes to the neighbour that suits it best.
    void CheckDefection(CProvince& province);
    // The province and the rebels in it pass to the country, which must
    // exist; the old owner gets a casus belli against it.
    void DefectTo(CCountry& country, CProvince& province);
    // The country of the tag takes the provinces and rises again.
    void GrantIndependence(const CCountryTag& tag, const std::vector<int32_t>& provinces);
};

// The revolts handler.
CRevolts& GetRevolts();
