/*
 * Tests one attribute of the scope's character against a scripted value and words the tooltip for
 * it. Most numeric kinds share one Evaluate, which asks the concrete class for the quantity and
 * the bound, both in thousandths. Age and family prestige compare whole numbers, and the two ruler
 * comparisons look up a second character through the country. The trait condition resolves its
 * name when the value is read, so HandleValue must run before Evaluate can hold.
 */
#include "game/script/characterattributetriggers.h"

#include "engine/platform/log.h"
#include "engine/platform/strings.h"
#include "engine/script/keywordids.h"
#include "game/character/character.h"
#include "game/character/family.h"
#include "game/character/trait.h"
#include "game/country/country.h"
#include "game/script/scope.h"

#include <string>

namespace
{
// The ruler of his own country; null when the country has none.
const CCharacter* RulerOf(const CCharacter& character)
{
    const CCountry* country = CountryOf(character.GetCountryTag());
    // A missing country and a missing ruler look the same to the callers, which need just one null
    // test.
    return country != nullptr ? country->GetMonarch().Get<CCharacter>() : nullptr;
}
} // namespace

bool CCharacterValueTrigger::Evaluate(const CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    // Both sides are integers in thousandths, so the test is exact: a value of 2.5 gives the bound
    // 2500, which 2500 meets and 2499 does not. A new kind must return its quantity in the same
    // unit.
    return character != nullptr && GetQuantity(*character) >= GetBound();
}

std::string CCharacterValueTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(GetTextKey(negated), GetValueText());
}

std::string CCharacterValueTrigger::GetValueText() const
{
    // One decimal is for display only; a value of 2.55 is still tested as 2550.
    return FixedPointToStringFixed(m_value.GetThousandths(), 1);
}

std::string CCharacterWholeValueTrigger::GetValueText() const
{
    // Cuts the same way as GetBound, so that the line shows the number really tested: 3700 is
    // shown as 3 and tested as 3000.
    return IntToString(m_value.GetThousandths() / 1000);
}

int32_t CHealthTrigger::GetQuantity(const CCharacter& character) const
{
    return character.GetHealth().GetThousandths();
}

int32_t CFertilityTrigger::GetQuantity(const CCharacter& character) const
{
    return character.GetFertility().GetThousandths();
}

int32_t CWealthTrigger::GetQuantity(const CCharacter& character) const
{
    return character.GetWealth().GetThousandths();
}

int32_t CLoyaltyTrigger::GetQuantity(const CCharacter& character) const
{
    // This is not the plain loyalty that CLoyaltyEffect adds to: tyranny can keep a man below a
    // bound which his own loyalty would reach.
    return character.GetEffectiveLoyalty().GetThousandths();
}

int32_t CPopularityTrigger::GetQuantity(const CCharacter& character) const
{
    return character.GetPopularity().GetThousandths();
}

int32_t CCorruptionTrigger::GetQuantity(const CCharacter& character) const
{
    return character.GetCorruption().GetThousandths();
}

int32_t CProminenceTrigger::GetQuantity(const CCharacter& character) const
{
    return character.GetProminence().GetThousandths();
}

bool CFamilyPrestigeTrigger::Evaluate(const CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    // Prestige is kept in whole units, so the value is divided down instead of the prestige being
    // scaled up: 25.7 becomes 25, and a family with 25 passes. A man without a family is measured
    // by the null family, whose prestige CFamilyPrestigeEffect leaves alone.
    return character != nullptr && character->GetFamily().GetPrestige() >= m_value.GetThousandths() / 1000;
}

std::string CFamilyPrestigeTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "FAMILY_PRESTIGE_LESS_THAN" : "FAMILY_PRESTIGE_GREATER_THAN",
                          IntToString(m_value.GetThousandths() / 1000));
}

bool CAgeTrigger::Evaluate(const CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    // Both numbers are whole years, so 16 holds from the age of 16 on.
    return character != nullptr && character->GetAge() >= m_value;
}

std::string CAgeTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "IS_YOUNGER_THAN" : "IS_OLDER_THAN", IntToString(m_value));
}

bool CIsFemaleTrigger::Holds(const CCharacter& character, const CScope&) const
{
    return character.IsFemale();
}

bool CIsBanishedTrigger::Holds(const CCharacter& character, const CScope&) const
{
    return character.GetCountryTag().GetIndex() != character.GetHomeCountry().GetIndex();
}

bool CHasMoreWealthThanRulerTrigger::Evaluate(const CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    const CCharacter* ruler = character != nullptr ? RulerOf(*character) : nullptr;
    // This must come before the comparison with the value; otherwise "no" would hold where there
    // is no ruler. It covers a missing character too, since no ruler is looked up for him.
    if (ruler == nullptr)
        return false;
    // Equal wealth counts as not wealthier. The ruler compared with himself therefore fails "yes"
    // and passes "no".
    return (character->GetWealth().GetThousandths() > ruler->GetWealth().GetThousandths()) == m_value;
}

std::string CHasMoreWealthThanRulerTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerBoolLine(m_value, negated, "IS_WEALTHIER_THAN_RULER", "IS_NOT_WEALTHIER_THAN_RULER");
}

bool CHasMorePrestigeThanRulerTrigger::Evaluate(const CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    const CCharacter* ruler = character != nullptr ? RulerOf(*character) : nullptr;
    if (ruler == nullptr)
        return false;
    // Despite the keyword, popularity is compared here; family prestige plays no part.
    return (character->GetPopularity().GetThousandths() > ruler->GetPopularity().GetThousandths()) == m_value;
}

std::string CHasMorePrestigeThanRulerTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerBoolLine(m_value, negated, "IS_MORE_POPULAR_THAN_RULER", "IS_NOT_MORE_POPULAR_THAN_RULER");
}

void CTraitsTrigger::HandleValue(CToken value)
{
    const std::string name(value.GetTextView());
    // The node keeps an address and owns nothing, so the trait must stay in place for as long as
    // the node is used.
    m_trait = &CTraitDatabase::GetInstance().GetTrait(name);
    if (!m_trait->IsValid())
        TARN_LOG(LOG_ERROR) << "Unknown trait-type " << name << " in trigger\n";
}

bool CTraitsTrigger::Evaluate(const CScope& scope) const
{
    // No test of reality: the null character carries no trait.
    const CCharacter* character = scope.GetCharacter();
    // The trait is null only until a value is read; an unknown name leaves a non-null trait that
    // nobody carries.
    return m_trait != nullptr && character != nullptr && character->HasTrait(*m_trait);
}

std::string CTraitsTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    // The "?" appears only before a value is read. After an unknown name, the line shows whatever
    // name the null trait has.
    return GetTriggerLine(negated ? "DOESNT_HAVE_TRAIT" : "HAS_TRAIT",
                          m_trait != nullptr ? m_trait->GetName() : std::string("?"));
}

// Several keywords, such as health and loyalty, are also known to CreateCharacterAttributeEffect.
// The factory that is asked decides whether the key becomes a condition or a change.
std::unique_ptr<CTrigger> CreateCharacterAttributeTrigger(int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_HEALTH:
        return std::make_unique<CHealthTrigger>();
    case KEYWORD_FERTILITY:
        return std::make_unique<CFertilityTrigger>();
    case KEYWORD_WEALTH:
        return std::make_unique<CWealthTrigger>();
    case KEYWORD_LOYALTY:
        return std::make_unique<CLoyaltyTrigger>();
    case KEYWORD_POPULARITY:
        return std::make_unique<CPopularityTrigger>();
    case KEYWORD_CORRUPTION:
        return std::make_unique<CCorruptionTrigger>();
    case KEYWORD_PROMINENCE:
        return std::make_unique<CProminenceTrigger>();
    case KEYWORD_AGE:
        return std::make_unique<CAgeTrigger>();
    case KEYWORD_IS_FEMALE:
        return std::make_unique<CIsFemaleTrigger>();
    case KEYWORD_IS_BANISHED:
        return std::make_unique<CIsBanishedTrigger>();
    case KEYWORD_FAMILY_PRESTIGE:
        return std::make_unique<CFamilyPrestigeTrigger>();
    case KEYWORD_TRAITS:
        return std::make_unique<CTraitsTrigger>();
    case KEYWORD_HAS_MORE_WEALTH_THAN_RULER:
        return std::make_unique<CHasMoreWealthThanRulerTrigger>();
    case KEYWORD_HAS_MORE_PRESTIGE_THAN_RULER:
        return std::make_unique<CHasMorePrestigeThanRulerTrigger>();
    default:
        return nullptr;
    }
}
