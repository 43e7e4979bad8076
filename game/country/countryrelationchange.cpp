// The monthly drift of a country's relation value towards another country,
// its explanation one line per factor, and the month's drift towards every
// country.
#include "game/country/country.h"

#include "game/country/countrydatabase.h"
#include "game/definitions/characterview.h"
#include "game/definitions/culture.h"
#include "game/definitions/fixedpointmath.h"
#include "game/definitions/localise.h"
#include "game/map/gamelink.h"

#include <algorithm>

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

// What of A its drift towards any other country reads: found once for all of
// A's relations in a month, since drifting changes none of it.
struct SDriftSource
{
    explicit SDriftSource(const CCountry& a)
        : country(a),
          // A limit of 0 gives the ratio -0.001, and so no amount but a line.
          badboyRatio(DivideFixed(a.GetBadboy(), a.GetBadboyLimit()).GetThousandths()),
          charisma(RulerCharisma(a)),
          atWar(a.IsAtWar()),
          computer(::IsAIControlled(a.GetTag())),
          tag(a.GetTag())
    {
    }

    static int32_t RulerCharisma(const CCountry& a)
    {
        const CCharacterView* ruler = a.GetMonarch().Get<CCharacterView>();
        return ruler != nullptr ? ruler->GetEffectiveAttribute(CHARISMA) : 0;
    }

    const CCountry& country;
    int32_t badboyRatio;
    int32_t charisma;
    bool atWar;
    bool computer;
    const CCountryTag& tag;
};

// B's tag and A's record about it, found once for all the factors.
struct SDriftTarget
{
    explicit SDriftTarget(const SDriftSource& source, const CCountry& b)
        : SDriftTarget(b, b.GetTag(), source.country.GetRelation(b.GetTag()))
    {
    }
    // With the tag and the record in hand, as the month's walk has them.
    SDriftTarget(const CCountry& b, const CCountryTag& bTag, const CCountryRelation& record)
        : country(b), tag(bTag), relation(record)
    {
    }

    const CCountry& country;
    const CCountryTag& tag;
    const CCountryRelation& relation;
};

// Hands each factor of A's drift towards B to visit, in the order they are
// summed and explained. Inlined, so that the month's sum of every pair
// keeps only the amounts.
template <typename TVisit>
[[gnu::always_inline]] inline void VisitFactors(const SDriftSource& source, const SDriftTarget& target,
                                                TVisit visit)
{
    const CCountry& a = source.country;
    const CCountry& b = target.country;
    const CCountryRelation& relation = target.relation;
    const auto add = [&](bool holds, int32_t amount, const char* key) {
        if (holds)
            visit(SFactor{amount, key, true, true});
    };
    add(relation.HasRoyalMarriage(), 250, "DIPRELCH_ROYALMARRIAGE");
    add(relation.HasUnionOrTribute(), 250, "DIPRELCH_DEPENDENCY");
    add(a.IsAtWarWith(target.tag, relation), -100, "DIPRELCH_WAR");
    visit(SFactor{static_cast<int32_t>(int64_t{source.badboyRatio} * -500 / 1000), "DIPRELCH_BADBOY", true,
                  source.badboyRatio != 0});
    const bool neighbours = a.IsNeighbour(target.tag);
    add(neighbours && !source.atWar && !b.IsAtWar(), 50, "DIPRELCH_NBOR_PEACE");
    // Neighbours of another faith drift by it no more, but are still told.
    if (&a.GetReligion() != &b.GetReligion())
        visit(SFactor{-50, "DIPRELCH_DIFF_RELIGION", !neighbours, true});
    visit(SFactor{static_cast<int32_t>(static_cast<uint32_t>(source.charisma) * 10u), "DIPRELCH_DIP_SKILL", true, true});
    add(relation.GetGuarantee() != nullptr, 80, "DIPRELCH_GUARANTEE");
    add(&a.GetPrimaryCulture().GetCultureGroup() == &b.GetPrimaryCulture().GetCultureGroup(), 10,
        "DIPRELCH_CULTURE");
    add(relation.HasMilitaryAccess(), 25, "DIPRELCH_HASACCESS");
}

bool IsCapped(const CCountryRelation& relation)
{
    return relation.GetValue().GetThousandths() > CAPPED_VALUE;
}

bool IsCapped(const CCountry& a, const CCountryTag& other)
{
    return IsCapped(a.GetRelation(other));
}

// A's monthly drift towards B, whose tag is other, in thousandths. Inlined
// into the month's walk of every pair.
// The target's record is A's about other, the tag the caller asks for.
[[gnu::always_inline]] inline int32_t MonthlyChange(const SDriftSource& source, const SDriftTarget& target,
                                                   const CCountryTag& other, const CCountryRelation& aboutOther)
{
    const CCountry& a = source.country;
    int32_t sum = 0;
    VisitFactors(source, target, [&sum](const SFactor& factor) {
        if (factor.counted)
            sum = AddWrapping(sum, factor.amount);
    });
    if (IsCapped(aboutOther) && sum > 0)
        sum = 0;
    // The overlord test first: it rarely holds, and the control asked after
    // it changes nothing.
    if (source.computer && (a.GetOverlord() == other || target.country.GetOverlord() == source.tag) &&
        ::IsAIControlled(other)) {
        sum = AddWrapping(sum, SUBJECT_DRIFT);
        sum = std::max(sum, SUBJECT_DRIFT);
    }
    return sum;
}

int32_t MonthlyChange(const SDriftSource& source, const CCountry& b, const CCountryTag& other)
{
    const SDriftTarget target(source, b);
    // The record about B is the one about other wherever the two tags agree.
    return MonthlyChange(source, target, other,
                         other.GetIndex() == target.tag.GetIndex() ? target.relation
                                                                   : source.country.GetRelation(other));
}
} // namespace

CFixedPoint CCountry::GetMonthlyRelationChange(const CCountryTag& other) const
{
    const CCountry* b = other.GetCountry();
    if (b == nullptr)
        return CFixedPoint();
    return CFixedPoint::FromThousandths(MonthlyChange(SDriftSource(*this), *b, other));
}

void CCountry::DriftRelations()
{
    const CCountryDatabase& database = GetCountryDatabase();
    const SDriftSource source(*this);
    const int32_t records = std::min(database.GetCount(), GetRelationCount());
    static const CCountryTag none;
    for (int32_t index = 0; index < records; ++index) {
        // The tag as GetTagAt gives it, without a copy.
        const CCountry* at = database.GetCountry(index);
        const CCountryTag& other = at != nullptr ? at->m_tag : none;
        CCountryRelation& mine = m_relations[static_cast<size_t>(index)];
        if (at != nullptr && other.GetIndex() == index) {
            // The country at the index carries it in its tag, as every
            // country of a loaded database does: the record at the index is
            // the one about it, and ChangeRelation's work is done here
            // without finding the two again.
            const int32_t change = MonthlyChange(source, SDriftTarget(*at, other, mine), other, mine);
            CCountry* partner = other.GetCountry();
            if (partner != nullptr && static_cast<size_t>(m_tag.GetIndex()) < partner->m_relations.size())
                ShiftRelation(mine, partner->m_relations[static_cast<size_t>(m_tag.GetIndex())],
                              FixedFromThousandths(int64_t{change} * 1000 / 2000));
        } else {
            const CCountry* b = database.GetCountry(other);
            const int32_t change = b != nullptr ? MonthlyChange(source, *b, other) : 0;
            ChangeRelation(other, FixedFromThousandths(int64_t{change} * 1000 / 2000));
        }
        mine.RemoveExpiredRelations();
    }
}

std::string CCountry::GetRelationChangeText(const CCountryTag& other) const
{
    const CCountry* b = other.GetCountry();
    if (b == nullptr)
        return std::string();
    if (IsCapped(*this, other) && GetMonthlyRelationChange(other).GetThousandths() >= 0)
        return Localise("RELATION_CAPPED");
    std::string text;
    const SDriftSource source(*this);
    VisitFactors(source, SDriftTarget(source, *b), [&text](const SFactor& factor) {
        if (factor.shown)
            text += FormatRelationChangeLine(CFixedPoint::FromThousandths(factor.amount), factor.key);
    });
    return text;
}
