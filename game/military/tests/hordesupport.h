// Test helpers of the horde, pillage and revolt tests: the sample world of
// the economy tests from a fixed seed, with the barbarians' regiment types,
// Marrowsteppe (13) left to the barbarians, the game's hordes and the combat
// manager.
#pragma once

#include "game/country/tests/economysupport.h"

#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "engine/script/idtables.h"
#include "game/character/family.h"
#include "game/definitions/culture.h"
#include "game/definitions/unitcounters.h"
#include "game/military/combatmanager.h"
#include "game/military/hordes.h"
#include "game/military/unitrules.h"

#include <memory>

namespace hordetest
{
using economytest::Fixed;

// The unowned steppe where the hordes rise.
constexpr int32_t STEPPE = 13;

class HordeTest : public economytest::EconomyTest
{
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        InitIdTables(0, 0);
        SetNextHordeId(0);
        SetRebelCounter(1);
        SetSystem(std::make_unique<CWinSystem>());
        GetSystem()->SetRandomSeed(4512);
        GetSystem()->SetRandomCount(0);
        SeedGlobalRandom();
        m_game.date = countrytest::Date("480.1.1");
        CCountry& barbarians = Country("BAR");
        barbarians.SetSubunitType(0, &Type("levy_spearmen"));
        barbarians.SetSubunitType(2, &Type("companion_cavalry"));
        CProvince& steppe = Province(STEPPE);
        steppe.SetController(CCountryTag(), CDate(), false);
        steppe.SetOwner(CCountryTag(), CDate(), false, false);
        steppe.SetCulture(GetCultureDatabase().GetCulture("samnite"));
        steppe.SetCivilizationValue(Fixed(5000));
        steppe.SetBarbarianPower(Fixed(10000));
        m_hordes = std::make_unique<CHordes>();
    }
    void TearDown() override
    {
        m_hordes.reset();
        CCombatManager::Destroy();
        CFamilyDatabase::Destroy();
        DeleteSystem();
        EconomyTest::TearDown();
        FreeIdTables();
    }

    // A province of the owner with people, civilization and a building.
    static CProvince& Settle(int32_t id, int32_t people, int32_t civilization)
    {
        CProvince& province = Province(id);
        for (int32_t i = 0; i < CProvince::POPULATION_CLASSES; ++i)
            province.SetPopulation(i, Fixed(people / 3));
        province.SetCivilizationValue(Fixed(civilization));
        return province;
    }

    std::unique_ptr<CHordes> m_hordes;
};
} // namespace hordetest
