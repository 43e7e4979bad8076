/*
 * Tests the standing of a scope's country for script conditions and words their tooltip lines.
 * CreateStatusTrigger makes an empty node from a keyword id; the node then takes its value from
 * the script, and Evaluate and GetTooltip run against whatever scope they are handed. The yes/no
 * kinds supply Holds, the bare fact, and leave the comparison with the scripted yes or no to their
 * base. Nodes store no country between calls, so a result follows the country's present state.
 */
#include "game/script/statustriggers.h"

#include "engine/platform/strings.h"
#include "engine/script/keywordids.h"
#include "game/ai/aistrategy.h"
#include "game/country/country.h"
#include "game/definitions/omen.h"
#include "game/map/gamelink.h"
#include "game/script/scope.h"

#include <algorithm>
#include <limits>

namespace
{
// A count of the scope's country; 0 without a country.
template <typename TCount>
int32_t CountOf(const CScope& scope, TCount count)
{
    const CCountry* country = scope.GetThisCountry();
    // The counter runs only on a real country, so Revolts and Ports can take a reference and need
    // no null test of their own.
    return country != nullptr ? count(*country) : 0;
}

int32_t Revolts(const CCountry& country)
{
    return country.GetNumOfRevolts();
}

int32_t Ports(const CCountry& country)
{
    return country.GetNumOfPorts();
}

// The scope's country's share of rebel-held cities; -1 without cities or
// without a country.
int32_t RevoltFraction(const CScope& scope)
{
    const CCountry* country = scope.GetThisCountry();
    return country != nullptr ? CRevoltPercentageTrigger::GetFraction(country->GetNumOfRevolts(),
                                                                       country->GetNumOfCities())
                              : -1;
}
} // namespace

bool CHasOmenTrigger::Holds(const CScope& scope) const
{
    const CCountry* country = scope.GetThisCountry();
    // Without a country this is false, which is the bare fact and not the verdict: a yes/no kind
    // holds when the fact equals its value, so "has_omen = no" passes in such a scope.
    return country != nullptr && country->HasOmen();
}

bool CIsOmenFailureTrigger::Holds(const CScope& scope) const
{
    const CCountry* country = scope.GetThisCountry();
    // Strictly below zero: a power of exactly 0 is no failure, one of -1 thousandth is.
    return country != nullptr && country->GetOmenPower().GetThousandths() < 0;
}

bool CTributeTrigger::Holds(const CScope& scope) const
{
    const CCountry* country = scope.GetThisCountry();
    return country != nullptr && country->IsTributary();
}

void CTributeTrigger::CollectAIGoals(CAIStrategy& strategy, const CScope& scope, bool negated, int32_t weight) const
{
    // Only a condition that asks for no tribute while the country pays one.
    if (negated != m_value || Evaluate(scope))
        return;
    const CCountry* country = scope.GetThisCountry();
    if (country == nullptr)
        return;
    const CCountryTag& overlord = country->GetOverlord();
    // A target needs a valid tag, so a country without an overlord adds nothing to the strategy.
    if (!overlord.IsValid())
        return;
    // Doubled in 64 bits and clamped before narrowing, since an int32_t product could overflow: a
    // weight of 2000000000 gives 4000000000, which is cut to 2147483647.
    const int64_t doubled = std::clamp<int64_t>(int64_t{weight} * 2, std::numeric_limits<int32_t>::min(),
                                                std::numeric_limits<int32_t>::max());
    strategy.AddHostilityTarget(overlord, static_cast<int32_t>(doubled));
}

bool CAiTrigger::Holds(const CScope& scope) const
{
    // Works on the scope's tag, not on its country, so there is no null test here as in the other
    // kinds.
    return IsAIControlled(scope.GetThis());
}

void COmenTrigger::HandleValue(CToken value)
{
    // The name is looked up once, when the value is read. Evaluate later compares addresses, so
    // the omen object must outlive this node.
    m_omen = GetOmenDatabase().GetOmen(std::string(value.GetTextView()));
}

bool COmenTrigger::Evaluate(const CScope& scope) const
{
    const CCountry* country = scope.GetThisCountry();
    // Both null tests come first because an unknown name or a missing country must fail rather
    // than be compared.
    return m_omen != nullptr && country != nullptr && &country->GetOmen() == m_omen;
}

std::string COmenTrigger::GetTooltip(const CScope& scope, bool negated, int32_t) const
{
    std::string name = "?";
    if (m_omen != nullptr) {
        const CCountry* country = scope.GetThisCountry();
        // The religion only changes the name shown; Evaluate ignores it. Without a country the
        // omen's general name is used.
        name = country != nullptr ? m_omen->GetNameForReligion(country->GetReligion()) : m_omen->GetName();
    }
    return GetTriggerLine(negated ? "OMEN_IS_NOT_ACTIVE" : "OMEN_IS_ACTIVE", name);
}

bool CDifficultyTrigger::Evaluate(const CScope&) const
{
    return GetGameDifficulty() >= m_value;
}

std::string CDifficultyTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "DIFFICULTY_LESS_THAN" : "DIFFICULTY_GREATER_THAN", IntToString(m_value));
}

bool CNumOfRevoltsTrigger::Evaluate(const CScope& scope) const
{
    const CCountry* country = scope.GetThisCountry();
    // A value of 0 holds for a country without revolts, but still fails in a scope without a
    // country.
    return country != nullptr && country->GetNumOfRevolts() >= m_value;
}

std::string CNumOfRevoltsTrigger::GetTooltip(const CScope& scope, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "THEN_NUMBER_OF_REVOLTS_ARE_LESS_THAN" : "THEN_NUMBER_OF_REVOLTS_ARE_MORE_THAN",
                          IntToString(CountOf(scope, Revolts)));
}

int32_t CRevoltPercentageTrigger::GetFraction(int32_t revolts, int32_t cities)
{
    // Keeps the division below from dividing by zero. The -1 stays distinct from 0, the share of a
    // country that has cities but no revolts.
    if (cities <= 0)
        return -1;
    // (revolts x 1000) x 1000 / (cities x 1000), in 64 bits throughout.
    const int64_t fraction = int64_t{revolts} * 1000 * 1000 / (int64_t{cities} * 1000);
    // One revolt in 3 cities gives 1000000 / 3000 = 333. The clamp matters only for extreme
    // counts: 3000000 revolts in 1 city would give 3000000000, too large for the return type.
    return static_cast<int32_t>(std::clamp<int64_t>(fraction, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

bool CRevoltPercentageTrigger::Evaluate(const CScope& scope) const
{
    const CCountry* country = scope.GetThisCountry();
    // The city test is not redundant: without it the -1 of a country without cities would satisfy
    // a negative value. With 1 revolt in 4 cities the share is 250, which just meets a value of
    // 0.25.
    return country != nullptr && country->GetNumOfCities() > 0 && RevoltFraction(scope) >= m_value.GetThousandths();
}

std::string CRevoltPercentageTrigger::GetTooltip(const CScope& scope, bool negated, int32_t) const
{
    const CCountry* country = scope.GetThisCountry();
    if (country == nullptr || country->GetNumOfCities() <= 0)
        return std::string();
    return GetTriggerLine(negated ? "THE_NUMBER_OF_REVOLT_FRACTION_IS_LESS_THAN"
                                  : "THE_NUMBER_OF_REVOLT_FRACTION_IS_AT_LEAST",
                          FixedPointToStringFixed(RevoltFraction(scope), 1) + "%");
}

bool CNumOfPortsTrigger::Evaluate(const CScope& scope) const
{
    const CCountry* country = scope.GetThisCountry();
    return country != nullptr && country->GetNumOfPorts() >= m_value;
}

std::string CNumOfPortsTrigger::GetTooltip(const CScope& scope, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "HAVE_LESS_PORTS_THAN" : "HAVE_MORE_PORTS_THAN",
                          IntToString(CountOf(scope, Ports)));
}

std::unique_ptr<CTrigger> CreateStatusTrigger(int32_t keyId)
{
    // A new kind needs its case here as well as its class; an id without one yields null, which
    // the caller must test for.
    switch (keyId) {
    case KEYWORD_HAS_OMEN:
        return std::make_unique<CHasOmenTrigger>();
    case KEYWORD_IS_OMEN_FAILURE:
        return std::make_unique<CIsOmenFailureTrigger>();
    case KEYWORD_OMEN:
        return std::make_unique<COmenTrigger>();
    case KEYWORD_TRIBUTE:
        return std::make_unique<CTributeTrigger>();
    case KEYWORD_AI:
        return std::make_unique<CAiTrigger>();
    case KEYWORD_DIFFICULTY:
        return std::make_unique<CDifficultyTrigger>();
    case KEYWORD_NUM_OF_REVOLTS:
        return std::make_unique<CNumOfRevoltsTrigger>();
    case KEYWORD_REVOLT_PERCENTAGE:
        return std::make_unique<CRevoltPercentageTrigger>();
    case KEYWORD_NUM_OF_PORTS:
        return std::make_unique<CNumOfPortsTrigger>();
    default:
        return nullptr;
    }
}
