/*
 * Evaluates yes/no, province and culture conditions against a script scope, and words them for
 * tooltips. CreateStateTrigger turns a keyword id into a node. Yes/no nodes supply only Holds,
 * which the base class compares with the scripted value, while province nodes find their province
 * through GetSubject and culture nodes compare what GetSideCulture picks for each side. Evaluation
 * changes neither node nor scope; COwnsTrigger alone also feeds targets into a computer player's
 * strategy.
 */
#include "game/script/statetriggers.h"

#include "engine/script/keywordids.h"
#include "game/ai/aistrategy.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/definitions/culture.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/map/region.h"
#include "game/script/scope.h"

namespace
{
// The first region of the province; null for none, and for no province.
const CRegion* FirstRegion(const CProvince* province)
{
    // The emptiness test must come before front(), which is undefined on an empty container.
    return province != nullptr && !province->GetRegions().empty() ? province->GetRegions().front() : nullptr;
}

} // namespace

const CCulture& GetCultureOf(const CCharacter& character)
{
    return character.GetCulture() != nullptr ? *character.GetCulture() : GetNoCulture();
}

const CCulture& GetPrimaryCultureOf(const CCountryTag& tag)
{
    const CCountry* country = tag.GetCountry();
    return country != nullptr ? country->GetPrimaryCulture() : GetNoCulture();
}

// The order of the tests is the precedence: a real province hides the character, and a real
// character hides the country. Province 0 counts as no province, so such a scope falls through to
// its character or tag.
const CCulture& GetSideCulture(const CCountryTag& tag, const CProvince* province, const CCharacter* character)
{
    if (province != nullptr && province->GetId() != 0)
        return province->GetCulture();
    if (character != nullptr && character->IsValid())
        return GetCultureOf(*character);
    return GetPrimaryCultureOf(tag);
}

// For "this" and "from" only a flag is set, because the culture depends on the scope and can be
// found only at evaluation. Any other word is looked up once, here, and the pointer is kept.
void CTriggerCulture::HandleValue(CToken value)
{
    if (value.Is(KEYWORD_THIS))
        m_this = true;
    else if (value.Is(KEYWORD_FROM))
        m_from = true;
    else
        m_culture = &GetCultureDatabase().GetCulture(std::string(value.GetTextView()));
}

std::string CStateBoolTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    // The value and the negation cancel out: "war = no" inside a "not" gives false != true, so the
    // first text, ATWAR, is shown, just as for a plain "war = yes".
    return GetTriggerLine(GetTextKey(m_value != negated));
}

bool CWarTrigger::Holds(const CScope& scope) const
{
    const CCountry* country = scope.GetThisCountry();
    // A scope without a country yields false here, so "war = yes" fails for it and "war = no"
    // holds. The other Holds methods treat a missing country or province the same way.
    return country != nullptr && (country->IsAtWar() || country->IsInCivilWar());
}

bool CHasCivilWarTrigger::Holds(const CScope& scope) const
{
    const CCountry* country = scope.GetThisCountry();
    return country != nullptr && country->IsInCivilWar();
}

bool CIsCivilWarFactionTrigger::Holds(const CScope& scope) const
{
    const CCountry* country = scope.GetThisCountry();
    return country != nullptr && country->IsCivilWarFaction();
}

bool CColonyTrigger::Holds(const CScope& scope) const
{
    const CProvince* province = scope.GetProvince();
    return province != nullptr && province->IsColony();
}

bool CIsCapitalTrigger::Holds(const CScope& scope) const
{
    const CProvince* province = scope.GetProvince();
    if (province == nullptr || province->GetId() == 0)
        return false;
    const CCountry* owner = province->GetOwnerCountry();
    return owner != nullptr && owner->GetCapital() == province->GetId();
}

bool CIsCapitalRegionTrigger::Holds(const CScope& scope) const
{
    const CProvince* province = scope.GetProvince();
    if (province == nullptr || province->GetId() == 0)
        return false;
    const CCountry* owner = province->GetOwnerCountry();
    // As the province's own rule for its ruler's governorship: a capital the
    // game does not hold has no region.
    return owner != nullptr && FirstRegion(FindProvince(owner->GetCapital())) == FirstRegion(province);
}

bool CHasGovernorTrigger::Holds(const CScope& scope) const
{
    const CProvince* province = scope.GetProvince();
    return province != nullptr && province->GetGovernorOrRuler(province->GetOwnerCountry()) != nullptr;
}

const CProvince* CNamedProvinceTrigger::GetSubject(const CScope&) const
{
    return FindProvince(m_value);
}

std::string CNamedProvinceTrigger::GetTooltip(const CScope& scope, bool negated, int32_t) const
{
    const CProvince* province = GetSubject(scope);
    return GetTriggerLine(GetTextKey(!negated), province != nullptr ? province->GetName() : std::string("?"));
}

bool COwnsTrigger::Evaluate(const CScope& scope) const
{
    const CProvince* province = GetSubject(scope);
    return province != nullptr && province->GetOwner().GetIndex() == scope.GetThis().GetIndex();
}

void COwnsTrigger::CollectAIGoals(CAIStrategy& strategy, const CScope& scope, bool negated, int32_t weight) const
{
    // Evaluate is false both for a province held by someone else and for an id that names none, so
    // the null test below is still needed. The owner test matters inside blocks that open another
    // country's scope: there the strategy's country differs from the scope's, and no goal is
    // added.
    if (negated || strategy.GetOwner().GetIndex() != scope.GetThis().GetIndex() || Evaluate(scope))
        return;
    const CProvince* province = GetSubject(scope);
    if (province == nullptr)
        return;
    if (province->HasOwner())
        strategy.AddConquestProvince(province->GetId(), weight);
    else
        strategy.AddColonisationProvince(province->GetId(), weight);
}

bool CControlsTrigger::Evaluate(const CScope& scope) const
{
    const CProvince* province = GetSubject(scope);
    return province != nullptr && province->GetController().GetIndex() == scope.GetThis().GetIndex();
}

const CProvince* CIsCoreTrigger::GetSubject(const CScope& scope) const
{
    // A value of 0 means the scope's province, so "is_core = 12" asks about province 12 wherever
    // the scope is.
    return FindProvince(m_value != 0 ? m_value : scope.GetProvinceId());
}

bool CIsCoreTrigger::Evaluate(const CScope& scope) const
{
    const CProvince* province = GetSubject(scope);
    if (province == nullptr)
        return false;
    if (m_this)
        return province->IsCore(scope.GetCountryTag());
    if (m_from)
        return province->IsCore(scope.GetFromCountryTag());
    return province->IsCore(scope.GetThis());
}

bool CCultureTrigger::Evaluate(const CScope& scope) const
{
    // The operand for "this" and "from" is taken from the root scope, the subject from the current
    // one. So "culture = this" inside any_neighbor_province compares each neighbour with the scope
    // where evaluation began.
    const CCulture* operand = m_culture;
    const CScope& root = scope.GetRoot();
    if (m_this)
        operand = &GetSideCulture(root.GetThis(), root.GetProvince(), root.GetCharacter());
    else if (m_from)
        operand = &GetSideCulture(root.GetFrom(), root.GetFromProvince(), root.GetFromCharacter());
    if (operand == nullptr)
        return false;
    const CCulture& subject = GetSideCulture(scope.GetThis(), scope.GetProvince(), scope.GetCharacter());
    // Cultures are compared by address, so both sides must refer to the shared objects, never to
    // copies.
    return &subject == operand;
}

std::string CCultureTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    if (m_culture == nullptr)
        return std::string();
    return GetTriggerLine(negated ? "HAVNT_CULTURE" : "HAVE_CULTURE",
                          "\xA7Y" + m_culture->GetLocalisedName() + "\xA7W");
}

std::unique_ptr<CTrigger> CreateStateTrigger(int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_WAR:
        return std::make_unique<CWarTrigger>();
    case KEYWORD_HAS_CIVIL_WAR:
        return std::make_unique<CHasCivilWarTrigger>();
    case KEYWORD_IS_CIVIL_WAR_FACTION:
        return std::make_unique<CIsCivilWarFactionTrigger>();
    case KEYWORD_OWNS:
        return std::make_unique<COwnsTrigger>();
    case KEYWORD_CONTROLS:
        return std::make_unique<CControlsTrigger>();
    case KEYWORD_IS_CORE:
        return std::make_unique<CIsCoreTrigger>();
    case KEYWORD_COLONY:
        return std::make_unique<CColonyTrigger>();
    case KEYWORD_IS_CAPITAL:
        return std::make_unique<CIsCapitalTrigger>();
    case KEYWORD_IS_CAPITAL_REGION:
        return std::make_unique<CIsCapitalRegionTrigger>();
    case KEYWORD_HAS_GOVERNOR:
        return std::make_unique<CHasGovernorTrigger>();
    case KEYWORD_CULTURE:
        return std::make_unique<CCultureTrigger>();
    default:
        return nullptr;
    }
}
