// The country's summed modifier and the changes of its sources that rebuild
// it.
#include "game/country/country.h"
#include "engine/script/keywordids.h"
#include "game/character/court.h"
#include "game/definitions/characterview.h"
#include "game/definitions/fixedpointmath.h"
#include "game/economy/decision.h"
#include "game/definitions/government.h"
#include "game/definitions/idea.h"
#include "game/definitions/invention.h"
#include "game/definitions/modifierdatabase.h"
#include "game/definitions/omen.h"
#include "game/definitions/religion.h"
#include "game/definitions/technology.h"
#include "game/definitions/technologydatabase.h"
#include "game/definitions/triggeredmodifier.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"

#include <algorithm>

namespace
{
// The scaled copies a country keeps, by their place in its array.
enum EScaledCopy
{
    // Each value is a place in m_scaledModifiers, so two modifiers may share one only if they
    // never apply in the same rebuild.
    SCALED_LAND_MAINTENANCE,
    SCALED_NAVAL_MAINTENANCE,
    SCALED_WAR_EXHAUSTION,
    SCALED_BADBOY,
    SCALED_RULER_POPULARITY,
    SCALED_STABILITY,
    SCALED_STABILITY_SIGN,
};
// The attribute of a technology leader that counts.
constexpr int32_t kFinesse = 2;
// Popularity above this makes a ruler popular.
constexpr int32_t kPopularRuler = 60000;

// The difficulty modifiers by difficulty 0 to 4, for a human and a
// computer player; none at difficulty 2.
constexpr int32_t DIFFICULTY_MODIFIERS[5][2] = {
    {NAMED_VERY_EASY_PLAYER, NAMED_VERY_EASY_AI}, {NAMED_EASY_PLAYER, NAMED_EASY_AI}, {-1, -1},
    {NAMED_HARD_PLAYER, NAMED_HARD_AI},           {NAMED_VERY_HARD_PLAYER, NAMED_VERY_HARD_AI},
};

// The result may be null for a slot without a modifier, which AddNamed passes over.
const CStaticModifier* Named(int32_t slot)
{
    return GetModifierDatabase().GetNamedModifier(slot);
}

void AddNamed(CModifier& sum, int32_t slot)
{
    if (const CStaticModifier* modifier = Named(slot))
        sum.Add(*modifier);
}
} // namespace

// The sum is always built again from nothing and never adjusted in place, so a change to any
// source shows only after this runs. Until the last source is added, m_modifier holds a partial
// sum.
void CCountry::RecalculateModifier()
{
    // The tax income the refresh sums reads these two of the sum.
    const CFixedPoint taxModifier = m_modifier.GetKeywordValue(KEYWORD_GLOBAL_TAX_MODIFIER);
    // Both values must be read before the reset, since they are compared with the new sum at the
    // end.
    const CFixedPoint overseasIncome = m_modifier.GetKeywordValue(KEYWORD_OVERSEAS_INCOME);
    m_modifier.Reset();
    AddNamed(m_modifier, NAMED_BASE_VALUES);

    // Nothing below changes the court: its members are found once for their
    // part of the sum and their own rebuild at the end.
    const std::vector<CCharacter*> court = CCourt::GetMembers(*this);
    CCourt::AddCourtModifiers(*this, court, m_modifier);

    // Each technology's leader adds 0.100 of investment per point of
    // finesse.
    const CTechnologyDatabase& technologies = GetTechnologyDatabase();
    // A leader's place in the list is also the index of the technology he leads, and the shorter
    // of the two lists sets the end.
    for (size_t i = 0; i < m_techLeaders.size() && i < m_techLeaderModifiers.size(); ++i) {
        const CCharacterView* leader = m_techLeaders[i].Get<CCharacterView>();
        if (leader == nullptr || !leader->IsValid())
            continue;
        // Made anew in the memory it has.
        CNamedModifier& share = m_techLeaderModifiers[i];
        share.Reset();
        share.SetName(leader->GetName());
        // Negative finesse counts as 0 and does not lower investment. A finesse of 7 gives 100 * 7
        // = 700 thousandths, or 0.700, which by itself makes MonthlyUpdate invest 1.7 times the
        // research points in that technology.
        const int64_t finesse = std::max(leader->GetEffectiveAttribute(kFinesse), 0);
        share.SetValue(technologies.GetTechnologyByIndex(static_cast<int32_t>(i))->GetInvestmentKind(),
                       ClampedFixedFromThousandths(100 * finesse));
        m_modifier.Add(share);
    }

    // One copy per technology, each scaled by the country's level in it
    // (AddScaledCopy makes each anew).
    m_technologyLevelModifiers.resize(static_cast<size_t>(technologies.GetTechnologyCount()));
    for (int32_t i = 0; i < technologies.GetTechnologyCount(); ++i) {
        const int32_t level = m_technology.GetLevel(*technologies.GetTechnologyByIndex(i));
        // The factor is the level as a fixed-point number: level 3 becomes 3000 thousandths and
        // triples the technology's modifier.
        AddScaledCopy(m_modifier, m_technologyLevelModifiers[static_cast<size_t>(i)],
                      GetModifierDatabase().GetTechnologyLevelModifier(i),
                      CFixedPoint::FromThousandths(level * 1000));
    }

    m_modifier.Add(m_religion->GetCountryModifier());
    // The government's own modifier counts only while the idea slots are filled; the ideas below
    // count either way.
    if (HasIdeaSlotsFilled())
        m_modifier.Add(*m_government);
    for (const CIdea* idea : m_ideas)
        m_modifier.Add(*idea);

    if (HasOmen()) {
        // Made anew in the memory it has.
        m_omenModifier.SetKey(m_omen->GetKey() + "_" + m_religion->GetName());
        m_omenModifier.CopyScaled(*m_omen, m_omenPower);
        m_modifier.Add(m_omenModifier);
    }

    // Control decides here, not ownership: an occupied province adds its modifiers to the
    // occupier's sum and not to the owner's.
    for (const int32_t id : m_controlledProvinces)
        if (const CProvince* province = FindProvince(id))
            m_modifier.Add(province->GetModifiers());

    // Exactly one of the two is added, and a civil war counts as war even when m_atWar is false.
    AddNamed(m_modifier, m_atWar || IsInCivilWar() ? NAMED_WAR : NAMED_PEACE);

    auto addScaled = [this](EScaledCopy copy, int32_t slot, CFixedPoint factor) {
        AddScaledCopy(m_modifier, m_scaledModifiers[copy], Named(slot), factor);
    };
    addScaled(SCALED_LAND_MAINTENANCE, NAMED_LAND_MAINTENANCE, m_landMaintenance);
    addScaled(SCALED_NAVAL_MAINTENANCE, NAMED_NAVAL_MAINTENANCE, m_navalMaintenance);
    addScaled(SCALED_WAR_EXHAUSTION, NAMED_WAR_EXHAUSTION, m_warExhaustion);
    addScaled(SCALED_BADBOY, NAMED_BADBOY, m_badboy);
    // Tyranny has a field of its own for its scaled copy and no place in the array.
    AddScaledCopy(m_modifier, m_tyrannyModifier, Named(NAMED_TYRANNY), m_tyranny);
    const CCharacterView* ruler = m_monarch.Get<CCharacterView>();
    // Without a ruler the popularity is 0, which gives the unpopularity modifier at a factor of
    // -6.000.
    const int64_t popularity = ruler != nullptr ? ruler->GetPopularity().GetThousandths() : 0;
    // The factor is the distance from 60.000 in steps of ten: 75.000 gives 15000 * 1000 / 10000 =
    // 1500, or 1.500, while 40.000 gives -2.000. The sign is kept, so the unpopularity modifier is
    // scaled by a negative number, or by zero at exactly 60.000.
    addScaled(SCALED_RULER_POPULARITY, popularity > kPopularRuler ? NAMED_RULER_POPULARITY_MOD
                                                                  : NAMED_RULER_UNPOPULARITY_MOD,
              CFixedPoint::FromThousandths(static_cast<int32_t>((popularity - kPopularRuler) * 1000 / 10000)));
    // Stability counts twice unless it is zero: once through the general modifier and once through
    // the one for its sign. The two signs exclude each other and so share one copy.
    addScaled(SCALED_STABILITY, NAMED_STABILITY, m_stability);
    if (m_stability.GetThousandths() > 0)
        addScaled(SCALED_STABILITY_SIGN, NAMED_POSITIVE_STABILITY, m_stability);
    else if (m_stability.GetThousandths() < 0)
        addScaled(SCALED_STABILITY_SIGN, NAMED_NEGATIVE_STABILITY, m_stability);

    if (m_government->GetKind() == GOVERNMENT_REPUBLIC && ruler != nullptr && ruler->IsValid())
        if (const CStaticModifier* party = GetPartyStaticModifier(ruler->GetParty()))
            m_modifier.Add(*party);

    const CDate today = GetToday();
    // Ended modifiers leave the list only when a rebuild comes by, and must go before the loop
    // below adds the rest.
    std::erase_if(m_timedModifiers, [&](const CTimedModifier& timed) { return timed.HasEnded(today); });
    for (const CTimedModifier& timed : m_timedModifiers)
        if (timed.GetModifier() != nullptr)
            m_modifier.Add(*timed.GetModifier());
    for (const CTriggeredModifier* triggered : m_activeTriggeredModifiers)
        m_modifier.Add(*triggered);
    // List 0 holds the active inventions; possible and illegal ones add nothing.
    for (const CInvention* invention : m_inventions[0])
        m_modifier.Add(*invention);
    for (const CDecision* law : m_laws)
        m_modifier.Add(*law);

    const int32_t difficulty = GetGameDifficulty();
    if (difficulty >= 0 && difficulty < 5) {
        // The second index is 1 for a computer player. Difficulty 2 yields -1 and adds nothing, as
        // does a difficulty outside 0 to 4.
        const int32_t slot = DIFFICULTY_MODIFIERS[difficulty][IsAIControlled(m_tag) ? 1 : 0];
        if (slot >= 0)
            AddNamed(m_modifier, slot);
    }

    // The court's own rebuild waits until the country's sum is complete, and uses the same members
    // that were added to it.
    CCourt::RecalculateCourtModifiers(court);
    // The refresh is asked for only when one of the two values differs from before, so most other
    // changes to the sum do not cause one.
    if (m_modifier.GetKeywordValue(KEYWORD_GLOBAL_TAX_MODIFIER) != taxModifier ||
        m_modifier.GetKeywordValue(KEYWORD_OVERSEAS_INCOME) != overseasIncome)
        NoteSumsRefreshDue();
}

// A negative number of days stores an end date in year 1 instead of a reckoned one; 0 is reckoned
// like any other number and ends today.
void CCountry::AddTimedModifier(const std::string& name, int32_t days)
{
    CDate end = GetToday();
    if (days >= 0)
        end = DaysFromToday(days);
    else
        end.SetYear(1);
    // Nothing checks for an entry of the same name, so adding one twice counts it twice. Should
    // the lookup give null, the entry is kept but adds nothing to the sum.
    m_timedModifiers.emplace_back(GetModifierDatabase().GetModifier(name), end);
    RecalculateModifier();
    RecalculateMaxManpower();
}

// Laws are compared by address, so only the very same decision object matches, not an equal copy.
bool CCountry::HasLaw(const CDecision& law) const
{
    return std::find(m_laws.begin(), m_laws.end(), &law) != m_laws.end();
}

// A law already held returns before the rebuild, so the list never gains it twice through here and
// its modifier counts once.
void CCountry::AddLaw(const CDecision& law)
{
    if (HasLaw(law))
        return;
    m_laws.push_back(&law);
    RecalculateModifier();
    RecalculateMaxManpower();
}

void CCountry::RemoveLaw(const CDecision& law)
{
    if (!HasLaw(law))
        return;
    std::erase(m_laws, &law);
    RecalculateModifier();
    RecalculateMaxManpower();
}

// Drops every entry with this modifier but, unlike RemoveLaw, rebuilds nothing: m_modifier still
// includes it until the next RecalculateModifier.
void CCountry::RemoveTimedModifier(const CStaticModifier& modifier)
{
    std::erase_if(m_timedModifiers, [&](const CTimedModifier& timed) { return timed.GetModifier() == &modifier; });
}
