// The monthly drift of a country's relation value towards another country,
// and its explanation one line per factor.
#include "game/country/country.h"

#include "game/definitions/characterview.h"
#include "game/definitions/culture.h"
#include "game/definitions/fixedpointmath.h"
#include "game/definitions/localise.h"
#include "game/map/gamelink.h"

#include <algorithm>
#include <vector>

namespace
{
// Above this value a relation no longer grows by itself.
constexpr int32_t CAPPED_VALUE = 100000;
// Computer-played subjects and their overlords drift together by at least
// this much.
constexpr int32_t SUBJECT_DRIFT = 2000;
constexpr int32_t CHARISMA = 1;

// One factor of the drift: its amount, the text key of its line, whether it
// counts in the sum and whether its line is shown.
struct SFactor
{
    int32_t amount;
    const char* key;
    bool counted;
    bool shown;
};

int32_t AddWrapping(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// The factors of A's drift towards B, in the order they are summed and
// explained.
std::vector<SFactor> CollectFactors(const CCountry& a, const CCountry& b)
{
    const CCountryRelation& relation = a.GetRelation(b.GetTag());
    std::vector<SFactor> factors;
    const auto add = [&](bool holds, int32_t amount, const char* key) {
        if (holds)
            factors.push_back({amount, key, true, true});
    };
    add(relation.HasRoyalMarriage(), 250, "DIPRELCH_ROYALMARRIAGE");
    add(relation.HasUnionOrTribute(), 250, "DIPRELCH_DEPENDENCY");
    add(a.IsAtWarWith(b.GetTag()), -100, "DIPRELCH_WAR");
    // A limit of 0 gives the ratio -0.001, and so no amount but a line.
    const int32_t ratio = DivideFixed(a.GetBadboy(), a.GetBadboyLimit()).GetThousandths();
    factors.push_back({static_cast<int32_t>(int64_t{ratio} * -500 / 1000), "DIPRELCH_BADBOY", true, ratio != 0});
    const bool neighbours = a.IsNeighbour(b.GetTag());
    add(neighbours && !a.IsAtWar() && !b.IsAtWar(), 50, "DIPRELCH_NBOR_PEACE");
    // Neighbours of another faith drift by it no more, but are still told.
    if (&a.GetReligion() != &b.GetReligion())
        factors.push_back({-50, "DIPRELCH_DIFF_RELIGION", !neighbours, true});
    const CCharacterView* ruler = a.GetMonarch().Get<CCharacterView>();
    const int32_t charisma = ruler != nullptr ? ruler->GetEffectiveAttribute(CHARISMA) : 0;
    factors.push_back({static_cast<int32_t>(static_cast<uint32_t>(charisma) * 10u), "DIPRELCH_DIP_SKILL", true, true});
    add(relation.GetGuarantee() != nullptr, 80, "DIPRELCH_GUARANTEE");
    add(&a.GetPrimaryCulture().GetCultureGroup() == &b.GetPrimaryCulture().GetCultureGroup(), 10,
        "DIPRELCH_CULTURE");
    add(relation.HasMilitaryAccess(), 25, "DIPRELCH_HASACCESS");
    return factors;
}

bool IsCapped(const CCountry& a, const CCountryTag& other)
{
    return a.GetRelation(other).GetValue().GetThousandths() > CAPPED_VALUE;
}
} // namespace

CFixedPoint CCountry::GetMonthlyRelationChange(const CCountryTag& other) const
{
    const CCountry* b = other.GetCountry();
    if (b == nullptr)
        return CFixedPoint();
    int32_t sum = 0;
    for (const SFactor& factor : CollectFactors(*this, *b))
        if (factor.counted)
            sum = AddWrapping(sum, factor.amount);
    if (IsCapped(*this, other) && sum > 0)
        sum = 0;
    if (::IsAIControlled(m_tag) && ::IsAIControlled(other) &&
        (m_overlord == other || b->GetOverlord() == m_tag)) {
        sum = AddWrapping(sum, SUBJECT_DRIFT);
        sum = std::max(sum, SUBJECT_DRIFT);
    }
    return CFixedPoint::FromThousandths(sum);
}

std::string CCountry::GetRelationChangeText(const CCountryTag& other) const
{
    const CCountry* b = other.GetCountry();
    if (b == nullptr)
        return std::string();
    if (IsCapped(*this, other) && GetMonthlyRelationChange(other).GetThousandths() >= 0)
        return Localise("RELATION_CAPPED");
    std::string text;
    for (const SFactor& factor : CollectFactors(*this, *b))
        if (factor.shown)
            text += FormatRelationChangeLine(CFixedPoint::FromThousandths(factor.amount), factor.key);
    return text;
}
