// The fixture of the condition tests that need the whole sample world: its
// databases loaded and a new game started, with the lookups of its
// countries and provinces and a scope made of them.
#pragma once

#include "game/state/tests/worldsupport.h"

#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/script/scope.h"
#include "game/state/headlessgame.h"

#include <stdexcept>
#include <string>

namespace triggertest
{
class TriggerWorldTest : public statetest::WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        LoadWorld();
        StartHeadlessGame(GetDefines().GetStartDate(), 7);
        m_log->lines.clear();
    }

    static CCountryTag Tag(const char* letters) { return GetCountryDatabase().FindTag(letters); }
    static CCountry& Country(const char* letters) { return *Tag(letters).GetCountry(); }
    static CProvince& Province(int32_t id)
    {
        CProvince* province = FindProvince(id);
        if (province == nullptr)
            throw std::logic_error("no province " + std::to_string(id));
        return *province;
    }
    // A scope of the country (null: none), the province (0: none) and the
    // character.
    static CScope ScopeOf(const char* letters, int32_t province = 0, CCharacter* character = nullptr)
    {
        CScope scope(1);
        if (letters != nullptr)
            scope.SetThis(Tag(letters));
        if (province != 0)
            scope.SetProvince(&Province(province));
        scope.SetCharacter(character);
        return scope;
    }
};
} // namespace triggertest
