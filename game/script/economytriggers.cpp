/*
 * Tests a scope's country for income, religion, identity and its standing toward a second country,
 * and words each test as a line in a plain and a negated form. Evaluate ignores negation, while
 * GetTooltip and CollectAIGoals are told of it. Alliance and trade read the relation record
 * through FindRelation, which also guards the war test. The war and alliance conditions use
 * FindOtherSide to give a computer player's strategy a country to aim at. Nothing here changes the
 * countries; only the strategy passed in is written to.
 */
#include "game/script/economytriggers.h"

#include "engine/platform/strings.h"
#include "engine/script/keywordids.h"
#include "game/ai/aistrategy.h"
#include "game/country/country.h"
#include "game/country/countryrelation.h"
#include "game/definitions/countrytagfinder.h"
#include "game/definitions/religion.h"
#include "game/script/scope.h"

namespace
{
// Works on the thousandths behind the value, so 12.5, held as 12500, is shown as "12.5".
std::string OneDecimal(CFixedPoint value)
{
    return FixedPointToStringFixed(value.GetThousandths(), 1);
}

// The country's relation record with the other country, or null for a
// country or a tag outside the country table (every tag read from the
// database lies within it).
const CCountryRelation* FindRelation(const CCountry* country, const CCountryTag& other)
{
    // The tag's index is the position in the relation table, so it must lie from 0 up to, but not
    // including, the count before GetRelation is called. The pointer refers to the country's own
    // record and is not owned by the caller.
    if (country == nullptr || other.GetIndex() < 0 || other.GetIndex() >= country->GetRelationCount())
        return nullptr;
    return &country->GetRelation(other.GetIndex());
}

// The side of a two-country condition that the strategy's own country
// should aim at: the other country when the scope is its own, the scope's
// country when the named one is its own; false when it is neither.
bool FindOtherSide(const CAIStrategy& strategy, const CCountryTag& scopeCountry, const CCountryTag& named,
                   CCountryTag& other)
{
    // With own index 5, a scope of 5 and a named 9 give 9, and a scope of 9 and a named 5 also
    // give 9. When neither is 5 the result is false and the output tag stays untouched.
    const int32_t own = strategy.GetOwner().GetIndex();
    if (scopeCountry.GetIndex() != own && named.GetIndex() != own)
        return false;
    other = named.GetIndex() == own ? scopeCountry : named;
    return true;
}
} // namespace

bool CMonthlyIncomeTrigger::Evaluate(const CScope& scope) const
{
    // A scope without a country reads the null country's income.
    const CCountry* country = scope.GetThisCountry();
    // Both sides are compared as whole thousandths, and equality passes: an income of 12.500 meets
    // a value of 12.5.
    return country != nullptr &&
           country->GetEstimatedMonthlyIncome().GetThousandths() >= m_value.GetThousandths();
}

std::string CMonthlyIncomeTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "MONTHLY_INCOME_LESS_THAN" : "MONTHLY_INCOME_GREATER_THAN",
                          OneDecimal(m_value) + "\xA4");
}

bool CReligionPowerTrigger::Evaluate(const CScope& scope) const
{
    const CCountryTag& tag = scope.GetThis();
    // Index 0 is the null country, which could otherwise pass with a value of 0 through its
    // religion's share. The test comes before GetCountry for that reason.
    if (tag.GetIndex() == 0 || tag.IsNull())
        return false;
    const CCountry* country = tag.GetCountry();
    return country != nullptr && country->GetReligion().GetShare().GetThousandths() >= m_value.GetThousandths();
}

std::string CReligionPowerTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "RELIGION_POWER_LESS_THAN" : "RELIGION_POWER_GREATER_THAN",
                          OneDecimal(m_value) + "\xA4");
}

bool CTagTrigger::Evaluate(const CScope& scope) const
{
    // Only the indexes are compared, with no test for a real country, so two tags of index 0 count
    // as equal.
    return GetRootOwnTag(scope).GetIndex() == scope.GetThis().GetIndex();
}

std::string CTagTrigger::GetTooltip(const CScope& scope, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "IS_NOT" : "IS", GetRootOwnTag(scope).GetName());
}

void CNeighbourTrigger::HandleValue(CToken value)
{
    // The flag is resolved later in GetTarget, because the root scope is not known while the
    // script is read.
    if (value.Is(KEYWORD_THIS))
        m_this = true;
    else
        m_tag = FindCountryTag(value.GetTextView());
}

CCountryTag CNeighbourTrigger::GetTarget(const CScope& scope) const
{
    return m_this ? scope.GetRoot().GetThis() : m_tag;
}

bool CNeighbourTrigger::Evaluate(const CScope& scope) const
{
    const CCountry* named = GetTarget(scope).GetCountry();
    // The question is put to the named country, with the scope's tag as the neighbour. The null
    // test covers a tag that yields no country.
    return named != nullptr && named->IsNeighbour(scope.GetThis());
}

std::string CNeighbourTrigger::GetTooltip(const CScope& scope, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "IS_NOT_NEIGHBOUR_WITH" : "IS_NEIGHBOUR_WITH", GetTarget(scope).GetName());
}

bool CWarWithTrigger::Evaluate(const CScope& scope) const
{
    const CCountry* country = scope.GetThisCountry();
    const CCountryTag other = GetTag(scope);
    // The record itself is not used. Finding it proves that the country is not null and that the
    // tag lies within the table, and the && keeps IsAtWarWith from being called otherwise.
    return FindRelation(country, other) != nullptr && country->IsAtWarWith(other);
}

std::string CWarWithTrigger::GetTooltip(const CScope& scope, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "IS_AT_PEACE_WITH" : "IS_AT_WAR_WITH", GetTag(scope).GetName());
}

void CWarWithTrigger::CollectAIGoals(CAIStrategy& strategy, const CScope& scope, bool negated, int32_t weight) const
{
    const CCountryTag named = GetTag(scope);
    CCountryTag other;
    // A negated condition returns before the strategy is touched, so wanting peace neither adds
    // nor lowers a hostility target.
    if (negated || !FindOtherSide(strategy, scope.GetThis(), named, other))
        return;
    strategy.AddHostilityTarget(other, weight);
}

bool CAllianceWithTrigger::Evaluate(const CScope& scope) const
{
    const CCountryRelation* relation = FindRelation(scope.GetThisCountry(), GetTag(scope));
    return relation != nullptr && relation->HasAlliance();
}

std::string CAllianceWithTrigger::GetTooltip(const CScope& scope, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "HAVE_N0T_ALLIANCE_WITH" : "HAVE_ALLIANCE_WITH", GetTag(scope).GetName());
}

void CAllianceWithTrigger::CollectAIGoals(CAIStrategy& strategy, const CScope& scope, bool negated,
                                          int32_t weight) const
{
    const CCountryTag named = GetTag(scope);
    // Flipping the sign once serves both calls below. A weight of 10 adds 10 as friend and -10 as
    // hostility target; under "not" it adds -10 as friend and 10 as hostility target.
    if (negated)
        weight = -weight;
    CCountryTag other;
    if (!FindOtherSide(strategy, scope.GetThis(), named, other))
        return;
    strategy.AddFriend(other, weight);
    strategy.AddHostilityTarget(other, -weight);
}

bool CTradingWithTrigger::Evaluate(const CScope& scope) const
{
    const CCountryRelation* relation = FindRelation(scope.GetThisCountry(), GetTag(scope));
    // A missing record counts as no trade, so the condition is false rather than an error.
    return relation != nullptr && relation->IsTrading();
}

std::string CTradingWithTrigger::GetTooltip(const CScope& scope, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "HAVE_N0T_TRADE_WITH" : "HAVE_TRADE_WITH", GetTag(scope).GetName());
}

// The caller receives ownership of a fresh node whose value has not been read yet. Each keyword
// handled in this family needs a case here, or it is reported as foreign by the null result.
std::unique_ptr<CTrigger> CreateEconomyTrigger(int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_MONTHLY_INCOME:
        return std::make_unique<CMonthlyIncomeTrigger>();
    case KEYWORD_RELIGION_POWER:
        return std::make_unique<CReligionPowerTrigger>();
    case KEYWORD_TAG:
        return std::make_unique<CTagTrigger>();
    case KEYWORD_NEIGHBOUR:
        return std::make_unique<CNeighbourTrigger>();
    case KEYWORD_WAR_WITH:
        return std::make_unique<CWarWithTrigger>();
    case KEYWORD_ALLIANCE_WITH:
        return std::make_unique<CAllianceWithTrigger>();
    case KEYWORD_TRADING_WITH:
        return std::make_unique<CTradingWithTrigger>();
    default:
        return nullptr;
    }
}
