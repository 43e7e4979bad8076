/*
 * Answers script questions about a character's standing from the state of the game at the moment
 * of the call. Unnamed-namespace helpers find his ruler, his place in a line of heirs or the
 * province he is in, and the trigger methods pass the scope's character through them. Triggers
 * built on CCharacterBoolTrigger supply only the bare condition in Holds, and the base class
 * rejects a missing character and compares the result with m_value. The triggers with an Evaluate
 * of their own repeat that null check themselves.
 */
#include "game/script/characterstandingtriggers.h"

#include "engine/platform/list.h"
#include "engine/platform/log.h"
#include "engine/platform/strings.h"
#include "engine/script/keywordids.h"
#include "game/character/character.h"
#include "game/character/characterattributes.h"
#include "game/character/family.h"
#include "game/character/job.h"
#include "game/country/country.h"
#include "game/definitions/government.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/region.h"
#include "game/military/unit.h"
#include "game/script/scope.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Only the first three of a line of heirs are looked at for pretenders.
constexpr size_t PRETENDER_PLACES = 3;


// The ruler of his own country; null when the country has none.
const CCharacter* RulerOf(const CCharacter& character)
{
    const CCountry* country = CountryOf(character.GetCountryTag());
    return country != nullptr ? country->GetMonarch().Get<CCharacter>() : nullptr;
}

// Whom "is_previous_ruler" and "is_pretender" ask about: the root scope's
// character for "this", else the scope's own.
const CCharacter& SubjectOf(const CCharacter& character, const CScope& scope, bool isThis)
{
    // CharacterOrNull keeps the returned reference bound to an object even when the root scope has
    // no character; the IsValid tests in IsPreviousRuler and IsPretender then judge that object.
    return isThis ? CharacterOrNull(scope.GetRoot().GetCharacter()) : character;
}

bool IsPreviousRuler(const CCharacter& subject)
{
    const CCountry* country = CountryOf(subject.GetCountryTag());
    // False is only the bare condition here. CCharacterBoolTrigger::Evaluate still compares it
    // with the value, so a subject whose country is not found passes is_previous_ruler = no.
    if (!subject.IsValid() || country == nullptr)
        return false;
    const std::vector<CIdRef>& former = country->GetPreviousMonarchs();
    // Former rulers are matched by id number alone, and an empty list gives false.
    return std::any_of(former.begin(), former.end(),
                       [&](const CIdRef& ruler) { return ruler.GetId() == subject.GetId(); });
}

bool IsPretender(const CCharacter& subject)
{
    // The employer's tag decides here, not his own country's as in IsPreviousRuler, so he is
    // judged by the line of heirs where he serves.
    const CCountry* country = CountryOf(subject.GetEmployerTag());
    if (!subject.IsValid() || country == nullptr || country->GetGovernment().GetKind() != GOVERNMENT_MONARCHY)
        return false;
    const std::vector<CIdRef>& heirs = country->GetHeirs();
    // The cap keeps the loop inside the list. With two heirs places is 2 and only index 1 is
    // tested; with five it is 3 and indices 1 and 2 are; with none or one the loop does not run.
    const size_t places = std::min(heirs.size(), PRETENDER_PLACES);
    // The first heir stands to rule; the next two are pretenders.
    for (size_t place = 1; place < places; ++place)
        if (heirs[place].GetId() == subject.GetId())
            return true;
    return false;
}

int32_t CapitalIdOf(const CCountryTag& tag)
{
    const CCountry* country = CountryOf(tag);
    return country != nullptr ? country->GetCapital() : 0;
}

// A governor's province: the most civilised province of his region that
// the country he serves owns; its capital when it owns none there with any
// civilisation, or when the map knows no such region.
int32_t GovernorLocationId(const CProvinceJob& job)
{
    const CCountry* country = CountryOf(job.GetCountry());
    // This 0 is final: GetCharacterLocationId returns it as it is and does not go on to the
    // capital of the character's own country.
    if (country == nullptr)
        return 0;
    const CMap* map = GetMap();
    if (const CRegion* region = map != nullptr ? map->FindRegion(job.GetRegion()) : nullptr) {
        // PickMostCivilizedProvince takes a pointer to a CList, so the region's ids are gathered
        // in a local one first.
        CList<int32_t> provinces;
        for (const int32_t id : region->GetProvinces())
            provinces.PushBack(id);
        if (const CProvince* picked = country->PickMostCivilizedProvince(&provinces))
            return picked->GetId();
    }
    return country->GetCapital();
}
} // namespace

// Tries a governorship, then a command, then the home capital. A unit job whose target does not
// resolve falls through to the capital, whereas a governorship always returns from its own branch.
int32_t GetCharacterLocationId(const CCharacter& character)
{
    // The kind of job has to be tested before each static_cast below, since the cast itself checks
    // nothing.
    CJob& job = character.GetJob();
    if (job.IsValid() && job.IsProvinceJob())
        return GovernorLocationId(static_cast<const CProvinceJob&>(job));
    if (job.IsValid() && job.IsUnitJob())
        if (const CUnit* unit = static_cast<CUnitJob&>(job).ResolveTarget())
            return unit->GetLocation();
    return CapitalIdOf(character.GetCountryTag());
}

bool CFromRulerFamilyTrigger::Evaluate(const CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    const CCharacter* ruler = character != nullptr ? RulerOf(*character) : nullptr;
    if (ruler == nullptr)
        return false;
    // Families are compared by name, so the ruler himself matches, as does a namesake family. With
    // the value "no" equal names give true == false, and the condition fails.
    return (ruler->GetFamily().GetName() == character->GetFamily().GetName()) == m_value;
}

std::string CFromRulerFamilyTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerBoolLine(m_value, negated, "IS_FROM_RULER_FAMILY", "IS_NOT_FROM_RULER_FAMILY");
}

bool CIsMarriedTrigger::Holds(const CCharacter& character, const CScope&) const
{
    // Marriage is judged as of today, so the answer can change with the date alone.
    return character.IsMarried(GetToday());
}

bool CPrisonerTrigger::Holds(const CCharacter& character, const CScope&) const
{
    return character.IsPrisoner();
}

bool CIsPreviousRulerTrigger::Holds(const CCharacter& character, const CScope& scope) const
{
    return IsPreviousRuler(SubjectOf(character, scope, m_this));
}

bool CIsPretenderTrigger::Holds(const CCharacter& character, const CScope& scope) const
{
    return IsPretender(SubjectOf(character, scope, m_this));
}

bool CNumOfTraitsTrigger::Evaluate(const CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    // The value is held in thousandths and the division drops the remainder: 2.5 is 2500, and 2500
    // / 1000 asks for two traits. A value such as 0.5 comes to 0, which every real character
    // meets.
    return character != nullptr && character->GetTraits().GetCount() >= m_value.GetThousandths() / 1000;
}

std::string CNumOfTraitsTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    // The number shown goes through the same division as the test, so 2.5 reads as 2.
    return GetTriggerLine(negated ? "HAS_LESS_TRAITS_THAN" : "HAS_MORE_TRAITS_THAN",
                          IntToString(m_value.GetThousandths() / 1000));
}

bool CHasCharacterFlagTrigger::Evaluate(const CScope& scope) const
{
    // A lookup only: a name never set is not entered.
    CCharacter* character = scope.GetRealCharacter();
    return character != nullptr && character->GetFlags().HasFlag(m_name);
}

std::string CHasCharacterFlagTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    // The escape \xA7 ends where it does because Y and W are not hex digits; a letter from A to F
    // in that place would be read as part of it.
    return GetTriggerLine(negated ? "HAVE_NOT_CHARACTER_FLAG" : "HAVE_CHARACTER_FLAG",
                          " '\xA7Y" + m_name + "\xA7W'");
}

// The base class asks for this index once for each side of a "this" or "from" comparison, so both
// characters are measured on the same attribute.
int32_t CMartialTrigger::GetAttribute() const
{
    return ATTRIBUTE_MARTIAL;
}

int32_t CCharismaTrigger::GetAttribute() const
{
    return ATTRIBUTE_CHARISMA;
}

void CAtLocationTrigger::HandleValue(CToken value)
{
    // The base call has to come first, because GetProvinceId below reads the m_value it fills in.
    CTriggerFixed::HandleValue(value);
    const int32_t id = GetProvinceId();
    const CMap* map = GetMap();
    // Valid ids run from 0 to the count less one: on a map of 100 provinces 99 is accepted and 100
    // is logged. Without a map the check is skipped. The message does not discard the trigger or
    // its value.
    if (map != nullptr && (id < 0 || id >= map->GetProvinceCount()))
        TARN_LOG(LOG_ERROR) << "Trigger-type at_location names province " << id << ", which the map does not hold\n";
}

bool CAtLocationTrigger::Evaluate(const CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    const int32_t id = GetProvinceId();
    // The province has to exist before the ids are compared. Equal numbers alone would not do,
    // since GetCharacterLocationId also returns 0 to mean no place at all.
    return character != nullptr && FindProvince(id) != nullptr && GetCharacterLocationId(*character) == id;
}

std::string CAtLocationTrigger::GetTooltip(const CScope& scope, bool negated, int32_t) const
{
    if (scope.GetRealCharacter() == nullptr)
        return std::string();
    // An id that resolves to no province still yields a line, with a question mark for the name.
    const CProvince* province = FindProvince(GetProvinceId());
    return GetTriggerLine(negated ? "IS_NOT_LOCATED_IN" : "IS_LOCATED_IN",
                          " " + (province != nullptr ? province->GetName() : std::string("?")));
}

// Makes a new node on each call and hands its ownership to the caller. An unlisted key is not
// logged here, so noticing it is left to the caller.
std::unique_ptr<CTrigger> CreateCharacterStandingTrigger(int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_FROM_RULER_FAMILY:
        return std::make_unique<CFromRulerFamilyTrigger>();
    case KEYWORD_IS_MARRIED:
        return std::make_unique<CIsMarriedTrigger>();
    case KEYWORD_NUM_OF_TRAITS:
        return std::make_unique<CNumOfTraitsTrigger>();
    case KEYWORD_PRISONER:
        return std::make_unique<CPrisonerTrigger>();
    case KEYWORD_HAS_CHARACTER_FLAG:
        return std::make_unique<CHasCharacterFlagTrigger>();
    case KEYWORD_IS_PREVIOUS_RULER:
        return std::make_unique<CIsPreviousRulerTrigger>();
    case KEYWORD_IS_PRETENDER:
        return std::make_unique<CIsPretenderTrigger>();
    case KEYWORD_MARTIAL:
    case KEYWORD_MILITARY:
        return std::make_unique<CMartialTrigger>();
    case KEYWORD_CHARISMA:
        return std::make_unique<CCharismaTrigger>();
    case KEYWORD_AT_LOCATION:
        return std::make_unique<CAtLocationTrigger>();
    default:
        return nullptr;
    }
}
