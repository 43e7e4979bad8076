// The fixture of the condition tests that need the whole sample world: its
// databases loaded and a new game started, with the lookups of its
// countries and provinces, a scope made of them, and the new characters,
// units and subunits a test adds to the world.
#pragma once

#include "game/state/tests/worldsupport.h"

#include "engine/script/id.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/unit.h"
#include "game/script/scope.h"
#include "game/script/tests/triggersupport.h"
#include "game/state/headlessgame.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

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
    void TearDown() override
    {
        // The characters go first: they leave their courts, their posts
        // and the cohorts loyal to them while the world is still there.
        m_characters.clear();
        WorldTest::TearDown();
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
    // Whether the conditions of the text hold in the scope.
    static bool Holds(const std::string& text, const CScope& scope) { return ReadConditions(text)->Evaluate(scope); }
    // The line of the text's only condition.
    static std::string Line(const std::string& text, const CScope& scope, bool negated = false)
    {
        return OnlyCondition(*ReadConditions(text)).GetTooltip(scope, negated, 0);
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

    // A new character of the country without a post, kept until the test
    // ends.
    CCharacter& MakeCharacter(const char* letters = "ALD")
    {
        m_characters.push_back(std::make_unique<CCharacter>(
            CId(CCharacter::ID_TYPE, FIRST_CHARACTER_NUMBER + static_cast<uint32_t>(m_characters.size()))));
        CCharacter& character = *m_characters.back();
        character.SetName("Subject " + std::to_string(m_characters.size()));
        character.SetCountryTag(Tag(letters));
        return character;
    }
    // A new army or navy of the country in the province, without subunits;
    // the country keeps it.
    CUnit& MakeUnit(bool navy, const char* letters, int32_t province)
    {
        const CId id(UNIT_ID_TYPE, FIRST_UNIT_NUMBER + m_units++);
        std::unique_ptr<CUnit> unit =
            navy ? std::unique_ptr<CUnit>(std::make_unique<CNavy>(id)) : std::make_unique<CArmy>(id);
        CUnit& made = *unit;
        made.SetName(navy ? "Fleet" : "Legion");
        Country(letters).AddUnit(std::move(unit));
        made.SetLocation(province);
        return made;
    }
    // A new subunit of the unit at full strength, of no type.
    CSubunit& AddSubunit(CUnit& unit)
    {
        return unit.AddSubunit(std::make_unique<CRegiment>(CId(CSubunit::ID_TYPE, FIRST_UNIT_NUMBER + m_subunits++)));
    }

    // The id type of armies and navies.
    static constexpr uint32_t UNIT_ID_TYPE = 43;

    // The characters the test made, in order; one reset by the test is gone
    // from the world, and the next still gets a number of its own.
    std::vector<std::unique_ptr<CCharacter>> m_characters;

private:
    // Ids far above those of the sample world's characters, units and
    // subunits.
    static constexpr uint32_t FIRST_CHARACTER_NUMBER = 90000;
    static constexpr uint32_t FIRST_UNIT_NUMBER = 91000;

    uint32_t m_units = 0;
    uint32_t m_subunits = 0;
};
} // namespace triggertest
