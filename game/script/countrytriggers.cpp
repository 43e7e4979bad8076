/*
 * Compares figures of the scope's country, and in one case of a religion, with a bound from the
 * script. CreateCountryTrigger makes the node for a keyword, the reader fills it, and then
 * Evaluate tests it and GetTooltip words it. All but three conditions test through AtLeast, which
 * fetches the country, rejects a missing one and takes the bound as inclusive. The manpower share,
 * the religion count and the relation make their own checks, as they need a divisor, a religion or
 * a second country. Fixed-point figures are compared in thousandths on both sides, so a new
 * condition must scale its bound the way its number is scaled.
 */
#include "game/script/countrytriggers.h"

#include "engine/platform/strings.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/token.h"
#include "game/ai/aistrategy.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/countryrelation.h"
#include "game/definitions/fixedpointmath.h"
#include "game/definitions/religion.h"
#include "game/map/province.h"
#include "game/script/scope.h"

#include <cstdint>

namespace
{
// A tag that names a real country (not "---", not "XXX").
bool HasCountry(const CCountryTag& tag)
{
    return tag.IsValid() && tag.GetCountry() != nullptr;
}

// The country's number is at least the bound.
template <typename TNumber>
bool AtLeast(const CScope& scope, TNumber number, int32_t bound)
{
    // The number is passed as a function so that it is read only after the country is known to be
    // there. A missing country fails whatever the bound, even a negative one that a figure of 0
    // would meet.
    const CCountry* country = scope.GetThisCountry();
    return country != nullptr && number(*country) >= bound;
}

// The bound with one decimal.
std::string OneDecimal(CFixedPoint bound)
{
    return FixedPointToStringFixed(bound.GetThousandths(), 1);
}

// The bound as a share in per cent, through single precision.
std::string Percent(CFixedPoint bound)
{
    return FloatToStringFixed(static_cast<float>(bound.GetThousandths() / 1000.0), 1) + "%";
}
} // namespace

bool CTreasuryTrigger::Evaluate(const CScope& scope) const
{
    // Both sides are thousandths: a bound of 50.000 is compared as 50000, so 49.999 fails and
    // 50.000 holds.
    return AtLeast(scope, [](const CCountry& c) { return c.GetTreasury().GetThousandths(); }, m_value.GetThousandths());
}

std::string CTreasuryTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "HAVE_LESS_THAN" : "HAVE_MORE_THAN", OneDecimal(m_value) + "\xA4");
}

bool CTyrannyTrigger::Evaluate(const CScope& scope) const
{
    return AtLeast(scope, [](const CCountry& c) { return c.GetTyranny().GetThousandths(); }, m_value.GetThousandths());
}

std::string CTyrannyTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "HAVE_LESS_THAN" : "HAVE_MORE_THAN",
                          OneDecimal(m_value) + " " + GetTriggerText("TYRANNY"));
}

bool CStabilityTrigger::Evaluate(const CScope& scope) const
{
    return AtLeast(scope, [](const CCountry& c) { return c.GetStability().GetThousandths(); },
                   m_value.GetThousandths());
}

std::string CStabilityTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    // Integer division truncates toward zero.
    return GetTriggerLine(negated ? "STABILITY_LESS_THAN" : "STABILITY_MORE_THAN",
                          IntToString(m_value.GetThousandths() / 1000));
}

bool CWarExhaustionTrigger::Evaluate(const CScope& scope) const
{
    return AtLeast(scope, [](const CCountry& c) { return c.GetWarExhaustion().GetThousandths(); },
                   m_value.GetThousandths());
}

std::string CWarExhaustionTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "WAR_EXHAUSTION_LESS_THAN" : "WAR_EXHAUSTION_MORE_THAN", OneDecimal(m_value));
}

bool CBlockadeTrigger::Evaluate(const CScope& scope) const
{
    return AtLeast(scope, [](const CCountry& c) { return c.GetBlockadeShare().GetThousandths(); },
                   m_value.GetThousandths());
}

std::string CBlockadeTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "BLOCKADE_PENALTY_LESS_THAN" : "BLOCKADE_PENALTY_MORE_THAN", OneDecimal(m_value));
}

bool CManpowerTrigger::Evaluate(const CScope& scope) const
{
    return AtLeast(scope, [](const CCountry& c) { return c.GetManpower().GetThousandths(); }, m_value.GetThousandths());
}

std::string CManpowerTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "HAVE_LESS_MANPOWER_THAN" : "HAVE_MORE_MANPOWER_THAN", OneDecimal(m_value));
}

bool CMaxManpowerTrigger::Evaluate(const CScope& scope) const
{
    return AtLeast(scope, [](const CCountry& c) { return c.GetMaxManpower().GetThousandths(); },
                   m_value.GetThousandths());
}

// The factor is 1000.000 in fixed point, so a bound of 2.500 is shown as 2500.0. Evaluate leaves
// the bound unscaled, because the country's maximum is kept in the same unit as the script's
// number.
std::string CMaxManpowerTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    // Manpower counts thousands of men.
    const CFixedPoint men = MultiplyFixed(m_value, CFixedPoint::FromThousandths(1000000));
    return GetTriggerLine(negated ? "HAVE_LESS_MANPOWER_THEN_MAXIMUM" : "HAVE_MORE_MANPOWER_THEN_MAXIMUM",
                          "\xA7Y" + OneDecimal(men) + "\xA7W");
}

bool CLandMaintenanceTrigger::Evaluate(const CScope& scope) const
{
    return AtLeast(scope, [](const CCountry& c) { return c.GetLandMaintenance().GetThousandths(); },
                   m_value.GetThousandths());
}

std::string CLandMaintenanceTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "HAVE_LAND_MAINTENANCE_UNDER" : "HAVE_LAND_MAINTENANCE_OVER", Percent(m_value));
}

bool CNavalMaintenanceTrigger::Evaluate(const CScope& scope) const
{
    return AtLeast(scope, [](const CCountry& c) { return c.GetNavalMaintenance().GetThousandths(); },
                   m_value.GetThousandths());
}

std::string CNavalMaintenanceTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "HAVE_NAVAL_MAINTENANCE_UNDER" : "HAVE_NAVAL_MAINTENANCE_OVER", Percent(m_value));
}

// Gives badboy as a share of the limit, in thousandths. Both arguments are thousandths too, so
// their scale cancels out and the factor of 1000 supplies that of the result: 12500 against 25000
// gives 12500 * 1000 / 25000 = 500, which is 0.500. The quotient is truncated toward zero.
int32_t CBadboyTrigger::GetRatio(int32_t badboy, int32_t limit)
{
    // Without a limit there is no share, and the division must not be reached. The -1 lies just
    // below zero, so a bound of 0 or more is not met.
    if (limit == 0)
        return -1;
    // 2147483 * 1000 = 2147483000 still fits in 32 bits and 2147484 * 1000 does not, so no
    // positive value that takes this branch can wrap. Only large negative ones can.
    if (badboy < 2147483) {
        // 32-bit arithmetic, wrapping as it does on every machine; badboy is
        // never negative in a game, so this only guards against a save's
        // nonsense.
        const auto product = static_cast<int32_t>(static_cast<uint32_t>(badboy) * 1000u);
        // This quotient would be 2147483648, one more than an int32_t holds, and the division
        // would be undefined behaviour that stops the program on some processors. The wrapped
        // result is returned instead.
        if (product == INT32_MIN && limit == -1)
            return INT32_MIN;
        return product / limit;
    }
    // The product is formed in 64 bits, but only the low 32 bits of the quotient are kept. Badboy
    // 3000000 with limit 1000 gives 3000000 unharmed; with limit 1 the quotient 3000000000 comes
    // out as -1294967296.
    return static_cast<int32_t>(static_cast<uint64_t>(int64_t{badboy} * 1000 / limit));
}

bool CBadboyTrigger::Evaluate(const CScope& scope) const
{
    // The ratio is worked out inside the function handed to AtLeast, so neither badboy nor the
    // limit is read for a scope without a country.
    return AtLeast(
        scope,
        [](const CCountry& c) { return GetRatio(c.GetBadboy().GetThousandths(), c.GetBadboyLimit().GetThousandths()); },
        m_value.GetThousandths());
}

std::string CBadboyTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "HAVE_LESS_BADBOY_THAN" : "HAVE_MORE_BADBOY_THAN", Percent(m_value));
}

bool CNumOfCitiesTrigger::Evaluate(const CScope& scope) const
{
    // Cities, and the allies, marriages and vassals below, are plain counts. The bound is
    // therefore passed as it is, without the thousandths used for the figures above.
    return AtLeast(scope, [](const CCountry& c) { return c.GetNumOfCities(); }, m_value);
}

std::string CNumOfCitiesTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "HAVE_LESS_CITIES_THAN" : "HAVE_MORE_CITIES_THAN", IntToString(m_value));
}

bool CNumOfAlliesTrigger::Evaluate(const CScope& scope) const
{
    return AtLeast(scope, [](const CCountry& c) { return c.GetNumOfAlliances(); }, m_value);
}

std::string CNumOfAlliesTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "HAVE_LESS_ALLIES_THAN" : "HAVE_MORE_ALLIES_THAN", IntToString(m_value));
}

bool CNumOfRoyalMarriagesTrigger::Evaluate(const CScope& scope) const
{
    return AtLeast(scope, [](const CCountry& c) { return c.GetNumOfRoyalMarriages(); }, m_value);
}

std::string CNumOfRoyalMarriagesTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "HAVE_LESS_ROYAL_MARRIGES_THAN" : "HAVE_MORE_ROYAL_MARRIGES_THAN",
                          IntToString(m_value));
}

bool CNumOfVassalsTrigger::Evaluate(const CScope& scope) const
{
    return AtLeast(scope, [](const CCountry& c) { return c.GetNumOfVassals(); }, m_value);
}

std::string CNumOfVassalsTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "HAVE_LESS_VASSALS_THAN" : "HAVE_MORE_VASSALS_THAN", IntToString(m_value));
}

bool CManpowerPercentageTrigger::Evaluate(const CScope& scope) const
{
    const CCountry* country = scope.GetThisCountry();
    // The maximum is the divisor below, so a country with none is turned away here. It fails even
    // a bound of 0.
    if (country == nullptr || country->GetMaxManpower().GetThousandths() == 0)
        return false;
    // The manpower is widened before it is multiplied, since a 32-bit product would overflow from
    // 2147.484 manpower on. A manpower of 5.000 with a maximum of 20.000 gives 5000 * 1000 / 20000
    // = 250.
    const int64_t share =
        int64_t{country->GetManpower().GetThousandths()} * 1000 / country->GetMaxManpower().GetThousandths();
    // The bound is a fraction of one and not a number of per cent: the share of 250 above meets a
    // bound of 0.250 but not one of 0.251.
    return share >= m_value.GetThousandths();
}

std::string CManpowerPercentageTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    // These two keys are shown as they are.
    return std::string(negated ? "HAVE_LESS_MANPOWERPERCENT_THAN" : "HAVE_MORE_MANPOWERPERCENT_THAN") +
           OneDecimal(m_value) + "%\n";
}

// Called for one key of the condition's block at a time, so religion and value may come in either
// order. Any other key is ignored, and a repeated one replaces the earlier value.
void CNumOfReligionTrigger::HandleToken(CScriptReader& reader, int32_t keyId)
{
    // A block is nobody's value here: its keys never become conditions.
    if (reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
        // The whole block has to be consumed, or the reader would go on inside it and take a
        // nested religion or value key for one of this condition's own.
        reader.SkipBlock();
        return;
    }
    if (keyId == KEYWORD_RELIGION)
        m_religion = GetReligionDatabase().GetReligion(std::string(reader.GetValue().GetTextView()));
    else if (keyId == KEYWORD_VALUE)
        m_value = reader.GetValue().ToInt();
}

// The province count is the religion's own and the scope is not used, so the answer is the same
// for every country. A religion that was not found fails even with a value of 0.
bool CNumOfReligionTrigger::Evaluate(const CScope&) const
{
    return m_religion != nullptr && m_religion->IsValid() && m_religion->GetProvinceCount() >= m_value;
}

std::string CNumOfReligionTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "HAVE_LESS_RELIGIONS_THAN" : "HAVE_MORE_RELIGIONS_THAN", IntToString(m_value));
}

void CRelationTrigger::HandleToken(CScriptReader& reader, int32_t keyId)
{
    const CToken& value = reader.GetValue();
    if (value.Is(TOKEN_OPEN_BRACE)) {
        reader.SkipBlock();
        return;
    }
    // "this" and "from" are only noted here, because the scope they refer to is not known until
    // the condition is tested; GetWho resolves them. A written tag can be looked up at once.
    if (keyId == KEYWORD_WHO) {
        if (value.Is(KEYWORD_THIS))
            m_this = true;
        else if (value.Is(KEYWORD_FROM))
            m_from = true;
        else
            m_who = GetCountryDatabase().FindTag(value.GetTextView());
    } else if (keyId == KEYWORD_VALUE) {
        m_value = value.ToInt();
    }
}

// Resolves the other country against the root scope, not the one the condition is tested in, so
// "this" keeps its meaning inside nested scopes that have moved to another country. The flags are
// never cleared, so with several "who" keys "this" wins over "from", and either wins over a
// written tag whatever their order.
CCountryTag CRelationTrigger::GetWho(const CScope& scope) const
{
    const CScope& root = scope.GetRoot();
    if (m_this) {
        if (HasCountry(root.GetThis()))
            return root.GetThis();
        // A root that stands on a province and has no country is represented by whoever controls
        // that province. With neither, the result is a default tag, which callers have to be ready
        // for.
        return root.GetProvince() != nullptr ? root.GetProvince()->GetController() : CCountryTag();
    }
    if (m_from) {
        if (HasCountry(root.GetFrom()))
            return root.GetFrom();
        // The same fallback as for "this", but with the province that "from" refers to.
        return root.GetFromProvince() != nullptr ? root.GetFromProvince()->GetController() : CCountryTag();
    }
    return m_who;
}

bool CRelationTrigger::Evaluate(const CScope& scope) const
{
    const CCountry* country = scope.GetThisCountry();
    // The index is checked against the country's own record count before GetRelation is called, so
    // valid indices run from 0 to the count less one.
    const CCountryTag who = GetWho(scope);
    // A country the records do not reach has no relation at all.
    if (country == nullptr || who.GetIndex() < 0 || who.GetIndex() >= country->GetRelationCount())
        return false;
    // The script gives whole points and the relation is kept in thousandths. A value of 100
    // becomes 100000, which a relation of 99.999 does not meet; the widening keeps large values
    // from overflowing.
    return country->GetRelation(who).GetValue().GetThousandths() >= int64_t{m_value} * 1000;
}

std::string CRelationTrigger::GetTooltip(const CScope& scope, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "HAVE_NO_DIPLOMATIC_RELATION_WITH" : "HAVE_DIPLOMATIC_RELATION_WITH",
                          scope.GetThis().GetName());
}

// The relation has two ends and the strategy's owner may be either one. The goal is always the
// opposite end: with the owner as "who" it is the scope's country, and with the owner as the
// scope's country it is "who". An owner who is neither gets no goal.
void CRelationTrigger::CollectAIGoals(CAIStrategy& strategy, const CScope& scope, bool negated, int32_t weight) const
{
    const CCountryTag who = GetWho(scope);
    const CCountryTag& own = strategy.GetOwner();
    CCountryTag goal;
    if (who == own)
        goal = scope.GetThis();
    else if (scope.GetThis() == own)
        goal = who;
    else
        return;
    // The wanted relation decides the side taken: a minimum calls for friendship, and a "not"
    // calls for hostility. The goal is added whether or not the condition already holds, as
    // Evaluate is not asked.
    if (negated)
        strategy.AddHostilityTarget(goal, weight);
    else
        strategy.AddFriend(goal, weight);
}

std::unique_ptr<CTrigger> CreateCountryTrigger(int32_t keyId)
{
    // A new condition needs its case here as well as its class; without one its keyword falls to
    // the default and yields null.
    switch (keyId) {
    case KEYWORD_TREASURY:
        return std::make_unique<CTreasuryTrigger>();
    case KEYWORD_TYRANNY:
        return std::make_unique<CTyrannyTrigger>();
    case KEYWORD_STABILITY:
        return std::make_unique<CStabilityTrigger>();
    case KEYWORD_WAR_EXHAUSTION:
        return std::make_unique<CWarExhaustionTrigger>();
    case KEYWORD_BLOCKADE:
        return std::make_unique<CBlockadeTrigger>();
    case KEYWORD_MANPOWER:
        return std::make_unique<CManpowerTrigger>();
    case KEYWORD_MAX_MANPOWER:
        return std::make_unique<CMaxManpowerTrigger>();
    case KEYWORD_LAND_MAINTENANCE:
        return std::make_unique<CLandMaintenanceTrigger>();
    case KEYWORD_NAVAL_MAINTENANCE:
        return std::make_unique<CNavalMaintenanceTrigger>();
    case KEYWORD_BADBOY:
        return std::make_unique<CBadboyTrigger>();
    case KEYWORD_NUM_OF_CITIES:
        return std::make_unique<CNumOfCitiesTrigger>();
    case KEYWORD_NUM_OF_ALLIES:
        return std::make_unique<CNumOfAlliesTrigger>();
    case KEYWORD_NUM_OF_ROYAL_MARRIAGES:
        return std::make_unique<CNumOfRoyalMarriagesTrigger>();
    case KEYWORD_NUM_OF_VASSALS:
        return std::make_unique<CNumOfVassalsTrigger>();
    case KEYWORD_MANPOWER_PERCENTAGE:
        return std::make_unique<CManpowerPercentageTrigger>();
    case KEYWORD_NUM_OF_RELIGION:
        return std::make_unique<CNumOfReligionTrigger>();
    case KEYWORD_RELATION:
        return std::make_unique<CRelationTrigger>();
    default:
        return nullptr;
    }
}
