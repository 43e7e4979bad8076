/*
 * Decides whether the scope's character meets a script condition, words that condition for
 * tooltips, and marks a character as seeking an office where the condition is about a post.
 * CCharacterBoolTrigger and CCharacterAttributeCompareTrigger hold the shared evaluation and
 * wording, and their subclasses fill in the condition, the attribute and the text keys. Where
 * "this" has a meaning of its own, m_this is tested before m_value is used, because the plain
 * comparison would otherwise answer a different question.
 */
#include "game/script/charactertriggers.h"

#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "game/character/character.h"
#include "game/character/job.h"
#include "game/country/country.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/script/scope.h"

// Lets callers chain calls such as GetName or GetEffectiveAttribute on a slot that may be empty,
// with no null check of their own. The result is a reference, so nothing is copied.
const CCharacter& CharacterOrNull(const CCharacter* character)
{
    return character != nullptr ? *character : CCharacter::GetNullCharacter();
}

bool CCharacterBoolTrigger::Evaluate(const CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    // The null test comes first, so Holds can rely on a real character. When Holds gives false and
    // the value is "no", false == false makes the condition pass.
    return character != nullptr && Holds(*character, scope) == m_value;
}

std::string CCharacterBoolTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerBoolLine(m_value, negated, GetTextKey(true), GetTextKey(false));
}

bool CIsGovernorTrigger::Evaluate(const CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    if (character == nullptr)
        return false;
    // With "this" the value plays no part. The scope's own province is preferred and the root's is
    // the fallback, the reverse of the order in CHoldingsTrigger::Evaluate.
    if (m_this) {
        const CProvince* province = scope.GetProvince();
        if (province == nullptr)
            province = scope.GetRoot().GetProvince();
        // Governors are compared by address. The character is known to be non-null here, so a
        // province whose governor is null cannot match.
        return province != nullptr && province->GetGovernor() == character;
    }
    return character->GetJob().IsProvinceJob() == m_value;
}

std::string CIsGovernorTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerBoolLine(m_value, negated, "IS_GOVERNOR", "ISNT_GOVERNOR");
}

void CIsGovernorTrigger::CollectCharacterAmbitions(CCharacter& character, const CScope&, bool negated, int32_t) const
{
    // Only the negation counts here, unlike in the two job triggers below: is_governor = no
    // outside a "not" marks him too.
    if (!negated)
        character.SetSeeksOffice();
}

bool CHasJobTrigger::Holds(const CCharacter& character, const CScope&) const
{
    // A ruler counts as employed even when he holds no job; CIsCourtierTrigger::Holds makes no
    // such allowance.
    return character.HasJob() || character.IsRuler() || character.HasCourtierOrSenatorialTitle();
}

void CHasJobTrigger::CollectCharacterAmbitions(CCharacter& character, const CScope&, bool negated, int32_t) const
{
    // True when the condition as placed wants a post: "yes" outside a "not" (true != false) or
    // "no" inside one (false != true). In the other two cases the flags are equal and he is left
    // unmarked.
    if (m_value != negated)
        character.SetSeeksOffice();
}

bool CIsCourtierTrigger::Holds(const CCharacter& character, const CScope&) const
{
    // HasJob is asked before the kind of job is looked at. A title is enough by itself, whatever
    // job he has.
    return (character.HasJob() && character.GetJob().IsCountryJob()) || character.HasCourtierOrSenatorialTitle();
}

void CIsCourtierTrigger::CollectCharacterAmbitions(CCharacter& character, const CScope&, bool negated,
                                                   int32_t) const
{
    if (m_value != negated)
        character.SetSeeksOffice();
}

bool CIsAliveTrigger::Evaluate(const CScope& scope) const
{
    // The scope's own character has to be real even when "this" asks about the root scope's, so an
    // empty slot fails before the root is looked at.
    const CCharacter* character = scope.GetRealCharacter();
    if (character == nullptr)
        return false;
    // IsLiving: no death date on record (its year 1 or less), or alive today.
    // "this" asks it of the root scope's character, whatever the value.
    if (m_this)
        return CharacterOrNull(scope.GetRoot().GetCharacter()).IsLiving(GetToday());
    return character->IsLiving(GetToday()) == m_value;
}

std::string CIsAliveTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerBoolLine(m_value, negated, "IS_ALIVE", "ISNT_ALIVE");
}

bool CIsClanChiefTrigger::Holds(const CCharacter& character, const CScope&) const
{
    return character.IsClanChief();
}

bool CIsBastardTrigger::Holds(const CCharacter& character, const CScope&) const
{
    return character.IsBastard();
}

bool CHoldingsTrigger::Evaluate(const CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    if (character == nullptr)
        return false;
    if (m_this) {
        const int32_t rootProvince = scope.GetRoot().GetProvinceId();
        // Province id 0 means the root scope has none. With root province 14 and scope province
        // 20, only holdings in 14 pass; with root province 0 the comparison is with 20.
        return character->GetHoldings() == (rootProvince != 0 ? rootProvince : scope.GetProvinceId());
    }
    return character->HasHoldings() == m_value;
}

std::string CHoldingsTrigger::GetTooltip(const CScope& scope, bool negated, int32_t) const
{
    if (m_this) {
        // The name comes from the root scope's province id, and a question mark takes its place
        // when no province is found for it.
        const CProvince* province = FindProvince(scope.GetRoot().GetProvinceId());
        return GetTriggerLine("HAS_HOLDINGS_IN", " " + (province != nullptr ? province->GetName() : std::string("?")));
    }
    return GetTriggerBoolLine(m_value, negated, "HAS_HOLDINGS", "HAS_NO_HOLDINGS");
}

bool CIsStateReligionTrigger::Holds(const CCharacter& character, const CScope&) const
{
    const CCountry* country = CountryOf(character.GetCountryTag());
    // Religions are compared by address, so both sides have to point at the same shared object;
    // equal contents in two objects would not match. A character whose religion pointer is null
    // never matches, since the address of the country's religion is not null.
    return country != nullptr && character.GetReligion() == &country->GetReligion();
}

bool CCharacterAttributeCompareTrigger::Evaluate(const CScope& scope) const
{
    // Only real-only triggers can get a null pointer from this line. For the others
    // CharacterOrNull supplies the null character, so the test below never stops them and the
    // comparison goes ahead with his values.
    const CCharacter* character = m_realOnly ? scope.GetRealCharacter() : &CharacterOrNull(scope.GetCharacter());
    if (character == nullptr)
        return false;
    const int32_t own = character->GetEffectiveAttribute(GetAttribute());
    // A tie passes, and "this" is tested before "from". When the slot named is empty, the null
    // character's attribute is the bar to reach.
    if (m_this)
        return own >= CharacterOrNull(scope.GetRoot().GetCharacter()).GetEffectiveAttribute(GetAttribute());
    if (m_from)
        return own >= CharacterOrNull(scope.GetFromCharacter()).GetEffectiveAttribute(GetAttribute());
    // The value is a whole number, not thousandths as in the CTriggerFixed conditions: finesse = 5
    // passes at 5 and fails at 4.
    return own >= m_value;
}

// Picks the operand in the same order as Evaluate, so the line names the side that was compared.
// The negated flag changes only the text key.
std::string CCharacterAttributeCompareTrigger::GetTooltip(const CScope& scope, bool negated, int32_t) const
{
    std::string operand;
    if (m_this)
        operand = CharacterOrNull(scope.GetRoot().GetCharacter()).GetName();
    else if (m_from)
        operand = CharacterOrNull(scope.GetFromCharacter()).GetName();
    else
        operand = std::to_string(m_value);
    return GetTriggerLine(GetTextKey(negated), operand);
}

int32_t CFinesseTrigger::GetAttribute() const
{
    return ATTRIBUTE_FINESSE;
}

bool CFamilyTrigger::Evaluate(const CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    if (character == nullptr)
        return false;
    // Family names are compared, not family objects, so bearers of one name match whatever their
    // kinship. An empty slot brings in the null character's family name.
    if (m_this)
        return character->GetFamilyName() == CharacterOrNull(scope.GetRoot().GetCharacter()).GetFamilyName();
    if (m_from)
        return character->GetFamilyName() == CharacterOrNull(scope.GetFromCharacter()).GetFamilyName();
    return false;
}

std::string CFamilyTrigger::GetTooltip(const CScope& scope, bool negated, int32_t) const
{
    // The line names the other character, not his family. With a plain value neither branch runs
    // and the operand stays empty.
    std::string other;
    if (m_this)
        other = CharacterOrNull(scope.GetRoot().GetCharacter()).GetName();
    else if (m_from)
        other = CharacterOrNull(scope.GetFromCharacter()).GetName();
    return GetTriggerLine(negated ? "NOT_SAME_FAMILY_AS" : "SAME_FAMILY_AS", other);
}

// Returns a fresh node owned by the caller. Keys handled by CreateCharacterStandingTrigger, such
// as the one for is_married, give null here.
std::unique_ptr<CTrigger> CreateCharacterTrigger(int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_IS_GOVERNOR:
        return std::make_unique<CIsGovernorTrigger>();
    case KEYWORD_HAS_JOB:
        return std::make_unique<CHasJobTrigger>();
    case KEYWORD_IS_COURTIER:
        return std::make_unique<CIsCourtierTrigger>();
    case KEYWORD_IS_ALIVE:
        return std::make_unique<CIsAliveTrigger>();
    case KEYWORD_IS_CLAN_CHIEF:
        return std::make_unique<CIsClanChiefTrigger>();
    case KEYWORD_IS_BASTARD:
        return std::make_unique<CIsBastardTrigger>();
    case KEYWORD_HOLDINGS:
        return std::make_unique<CHoldingsTrigger>();
    case KEYWORD_IS_STATE_RELIGION:
        return std::make_unique<CIsStateReligionTrigger>();
    case KEYWORD_FINESSE:
        return std::make_unique<CFinesseTrigger>();
    case KEYWORD_FAMILY:
        return std::make_unique<CFamilyTrigger>();
    default:
        return nullptr;
    }
}
