/*
 * Answers script conditions about one character's power: his command, his rule, his place in the
 * line of heirs and the cohorts loyal to him. CreateCommandTrigger turns a keyword into its node.
 * The yes/no conditions supply Holds, which judges the character handed to it, while the two
 * cohort counts read the scope themselves in Evaluate and compare with m_value. When an
 * objective's conditions are walked, the command and rule conditions also mark the character's
 * ambitions, and AsksForIt decides whether the condition wants the post or its absence.
 */
#include "game/script/commandtriggers.h"

#include "engine/platform/strings.h"
#include "engine/script/keywordids.h"
#include "game/character/character.h"
#include "game/character/job.h"
#include "game/country/country.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/unit.h"
#include "game/script/scope.h"

#include <algorithm>

namespace
{
// The unit he commands, looked up again by the post's unit id (the post
// keeps the pointer found); null without a command or once the unit is gone.
const CUnit* CommandedUnit(const CCharacter& character)
{
    CJob& job = character.GetJob();
    if (!job.IsValid() || !job.IsUnitJob())
        return nullptr;
    // The cast relies on the IsUnitJob test above; no other kind of post may reach it.
    return static_cast<CUnitJob&>(job).ResolveTarget();
}

// The country whose heirs he is measured against: while a prisoner the
// country holding him (whose court he sits in), else the one he acts for.
const CCountryTag& HeirCountryTag(const CCharacter& character)
{
    return character.IsPrisoner() ? character.GetCountryTag() : character.GetEmployerTag();
}

// When the condition, as placed under its "not" blocks, asks for the post.
bool AsksForIt(bool value, bool negated)
{
    // A plain "yes" gives true != false, so the post is wanted; "yes" under a "not" gives true !=
    // true, so it is not. A plain "no" does not ask for it either, but "no" under a "not" does.
    return value != negated;
}
} // namespace

bool CInCommandTrigger::Holds(const CCharacter& character, const CScope&) const
{
    const CJob& job = character.GetJob();
    // Only the kind of post is tested and the unit is not looked up, so this can hold for a post
    // whose unit is gone, where is_general and is_admiral are both false.
    return job.IsValid() && job.IsUnitJob();
}

void CInCommandTrigger::CollectCharacterAmbitions(CCharacter& character, const CScope&, bool negated,
                                                  int32_t) const
{
    if (AsksForIt(m_value, negated))
        character.SetSeeksOffice();
}

bool CIsGeneralTrigger::Holds(const CCharacter& character, const CScope&) const
{
    const CUnit* unit = CommandedUnit(character);
    // The null test has to come first: no command and a vanished unit both arrive here as null and
    // count as "not a general".
    return unit != nullptr && unit->IsArmy();
}

void CIsGeneralTrigger::CollectCharacterAmbitions(CCharacter& character, const CScope&, bool negated,
                                                  int32_t) const
{
    if (AsksForIt(m_value, negated))
        character.SetSeeksOffice();
}

bool CIsAdmiralTrigger::Holds(const CCharacter& character, const CScope&) const
{
    const CUnit* unit = CommandedUnit(character);
    return unit != nullptr && unit->IsNavy();
}

void CIsAdmiralTrigger::CollectCharacterAmbitions(CCharacter& character, const CScope&, bool negated,
                                                  int32_t) const
{
    if (AsksForIt(m_value, negated))
        character.SetSeeksOffice();
}

bool CIsRulerTrigger::Holds(const CCharacter& character, const CScope&) const
{
    return character.IsRuler();
}

void CIsRulerTrigger::CollectCharacterAmbitions(CCharacter& character, const CScope&, bool negated, int32_t) const
{
    if (AsksForIt(m_value, negated)) {
        // Wanting to rule sets both marks, where the command conditions set the office mark alone.
        character.SetSeeksRule();
        character.SetSeeksOffice();
    }
}

bool CIsPrimaryHeirTrigger::Holds(const CCharacter& character, const CScope&) const
{
    const CCountry* employer = CountryOf(HeirCountryTag(character));
    // The heir is matched by id, and a tag with no country behind it makes the condition false.
    return employer != nullptr && employer->GetPrimaryHeirId() == character.GetId();
}

bool CNumOfLoyalCohortsTrigger::Evaluate(const CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    // The bound is inclusive: with a value of 3, three loyal subunits pass and two fail. Without a
    // real character even a value of 0 fails.
    return character != nullptr && character->GetLoyalSubunitCount() >= m_value;
}

std::string CNumOfLoyalCohortsTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    // The opposite of "at least 3" is "fewer than 3", so both texts can show the same number.
    return GetTriggerLine(negated ? "HAS_LESS_COHORTS" : "HAS_COHORTS", IntToString(m_value));
}

int32_t CNumOfLoyalMercCohortsTrigger::CountLoyalMercenaries(const CScope& scope)
{
    // A real character settles the count even when it comes to 0; the province is looked at only
    // when there is none.
    if (const CCharacter* character = scope.GetRealCharacter()) {
        const std::vector<CSubunit*>& loyal = character->GetLoyalSubunits();
        return static_cast<int32_t>(
            std::count_if(loyal.begin(), loyal.end(), [](const CSubunit* subunit) { return subunit->IsMercenary(); }));
    }
    // No one to follow: the loyal mercenaries standing in the province.
    if (scope.GetProvinceId() == 0)
        return 0;
    const CProvince* province = FindProvince(scope.GetProvinceId());
    if (province == nullptr)
        return 0;
    int32_t count = 0;
    // Entries of the province's unit list may be null and are skipped.
    for (const CUnit* unit : province->GetUnits())
        if (unit != nullptr)
            count += unit->CountLoyalMercenaries();
    return count;
}

bool CNumOfLoyalMercCohortsTrigger::Evaluate(const CScope& scope) const
{
    // Unlike the plain cohort count, a scope with neither character nor province still yields a
    // count of 0 here, so a value of 0 or less holds.
    return CountLoyalMercenaries(scope) >= m_value;
}

std::string CNumOfLoyalMercCohortsTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "HAS_LESS_MERC_COHORTS" : "HAS_MERC_COHORTS", IntToString(m_value));
}

std::unique_ptr<CTrigger> CreateCommandTrigger(int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_IN_COMMAND:
        return std::make_unique<CInCommandTrigger>();
    case KEYWORD_IS_GENERAL:
        return std::make_unique<CIsGeneralTrigger>();
    case KEYWORD_IS_ADMIRAL:
        return std::make_unique<CIsAdmiralTrigger>();
    case KEYWORD_IS_RULER:
        return std::make_unique<CIsRulerTrigger>();
    case KEYWORD_IS_PRIMARY_HEIR:
        return std::make_unique<CIsPrimaryHeirTrigger>();
    case KEYWORD_NUM_OF_LOYAL_COHORTS:
        return std::make_unique<CNumOfLoyalCohortsTrigger>();
    case KEYWORD_NUM_OF_LOYAL_MERC_COHORTS:
        return std::make_unique<CNumOfLoyalMercCohortsTrigger>();
    default:
        return nullptr;
    }
}
