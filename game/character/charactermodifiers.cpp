// The character's modifier sums and the values and texts built on them.
#include "game/character/character.h"

#include "game/character/job.h"
#include "game/character/objective.h"
#include "game/character/title.h"
#include "game/character/trait.h"
#include "game/country/country.h"
#include "game/definitions/culture.h"
#include "game/definitions/government.h"
#include "game/definitions/localise.h"
#include "game/definitions/modifierdatabase.h"
#include "game/definitions/party.h"
#include "game/definitions/staticmodifier.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/region.h"

namespace
{
constexpr int32_t FULL_LOYALTY = 100000;
// In thousandths, as is FULL_LOYALTY: a loyalty of 32.999 is disloyal and one of exactly 33 is
// not.
constexpr int32_t DISLOYAL_BELOW = 33000;

// The static modifiers a character's rules apply, by their named slots.
const CStaticModifier* Static(ENamedModifier slot)
{
    return GetModifierDatabase().GetNamedModifier(slot);
}

void AddStatic(CModifier& total, ENamedModifier slot)
{
    // An empty slot adds nothing and is not reported to the caller.
    if (const CStaticModifier* modifier = Static(slot))
        total.Add(*modifier);
}

CFixedPoint Whole(int64_t factor)
{
    // The product is formed in 64 bits and then narrowed to 32, so a factor must stay within about
    // 2147483 either way. A factor of 3 becomes 3000 thousandths.
    return CFixedPoint::FromThousandths(static_cast<int32_t>(factor * 1000));
}

// A bonus part: the static modifier of the slot times the factor, named after
// it, added to the total; made anew only when the modifier or the factor
// differs from what it was last made from. False, the part left as it was,
// while the slot is empty.
bool AddBonus(CModifier& total, CCharacterModifierPart& bonus, ENamedModifier slot, int64_t factor)
{
    const CStaticModifier* modifier = Static(slot);
    if (modifier == nullptr)
        return false;
    // The values are copied afresh before they are multiplied, so factors never pile up from one
    // rebuild to the next. The note is written last and describes the finished part. Wealth of 350
    // and of 399 both give the factor 3, so that change keeps the part, while 400 makes it anew.
    if (const CFixedPoint scale = Whole(factor); !bonus.IsScaledCopyOf(*modifier, scale)) {
        bonus.CopyValues(*modifier);
        bonus.SetNameOf(*modifier);
        bonus.Multiply(scale);
        bonus.NoteScaledCopyOf(*modifier, scale);
    }
    total.Add(bonus);
    return true;
}

std::string Office(const std::string& text)
{
    // The leading space lets the result be appended straight to a name or to another office.
    return " (\xA7Y" + text + "\xA7W)";
}

// The kind of the country's government; a monarchy's for a tag that names
// no country.
int32_t GovernmentKindOf(const CCountry* country)
{
    return country != nullptr ? country->GetGovernment().GetKind() : GOVERNMENT_MONARCHY;
}

// The owner of every province of the region, in the region's order; an
// unknown region has none.
std::vector<CCountryTag> RegionProvinceOwners(const std::string& name)
{
    // An owner appears once for each of his provinces, since the caller counts provinces and not
    // countries. Ids without a province are left out.
    std::vector<CCountryTag> owners;
    const CMap* map = GetMap();
    const CRegion* region = map != nullptr ? map->FindRegion(name) : nullptr;
    if (region != nullptr)
        for (int32_t id : region->GetProvinces())
            if (const CProvince* province = FindProvince(id))
                owners.push_back(province->GetOwner());
    return owners;
}
} // namespace

void CCharacter::MarkCombatTactic(int32_t event)
{
    // Events outside the range are ignored, so callers can pass on whatever a trait or title
    // holds. Marks are only set here; SumModifiers clears them at the start of a rebuild.
    if (event >= 0 && event < COMBAT_EVENT_COUNT)
        m_combatTactics[static_cast<size_t>(event)] = true;
}

bool CCharacter::HasCombatTactic(int32_t event) const
{
    return event >= 0 && event < COMBAT_EVENT_COUNT && m_combatTactics[static_cast<size_t>(event)];
}

void CCharacter::AddHeldTitle(const CTitle& title)
{
    // One title feeds the total and five parts. The three attribute parts take plain sums here and
    // are scaled at the end of SumModifiers, so a title added after that scaling would count
    // unscaled.
    MarkCombatTactic(title.GetCombatEvent());
    m_modifiers[MODIFIER_TOTAL].Add(title);
    m_modifiers[MODIFIER_COUNTRY].Add(title.GetCountryModifier());
    m_modifiers[MODIFIER_PROVINCE].Add(title.GetProvinceModifier());
    m_modifiers[MODIFIER_CHARISMA].Add(title.GetCharismaModifier());
    m_modifiers[MODIFIER_FINESSE].Add(title.GetFinesseModifier());
    m_modifiers[MODIFIER_MARTIAL].Add(title.GetMartialModifier());
}

void CCharacter::RecalculateModifiers()
{
    // While another country employs him the sums stay as they were. The objective and conviction
    // step runs on fresh sums, after SumModifiers.
    if (!(GetEmployerTag() == m_country))
        return;
    SumModifiers();
    ApplyObjectiveAndConviction();
}

void CCharacter::PrefetchObject() const
{
    // These are hints to the processor: they change no value, and leaving them out would alter
    // only the speed.
    constexpr size_t kCacheLine = 64;
    const auto* bytes = reinterpret_cast<const char*>(this);
    for (size_t offset = 0; offset < sizeof(CCharacter); offset += kCacheLine)
        __builtin_prefetch(bytes + offset);
}

void CCharacter::PrefetchModifierValues() const
{
    for (const CCharacterModifierPart& part : m_modifiers)
        part.PrefetchValues();
}

void CCharacter::RebuildModifierSums()
{
    // Differs from RecalculateModifiers in marking the ambitions first, in summing whoever employs
    // him, and in leaving out the objective and conviction step.
    MarkAmbitions();
    SumModifiers();
}

void CCharacter::SumModifiers()
{
    const CDate today = GetToday();
    CModifier& total = m_modifiers[MODIFIER_TOTAL];

    // Everything that is added up below is cleared first, so a second run gives the same sums and
    // not doubled ones. The bonus parts are not cleared here: they keep their last scaled copy,
    // which AddBonus may use again.
    m_combatTactics.fill(false);
    const CCountry* country = CountryOf(GetEmployerTag());
    if (country != nullptr)
        total.ResetToSumOf(country->GetModifier());
    else
        total.Reset();
    // Both loops run over ranges of part numbers, so the order of the MODIFIER_ constants decides
    // which parts are cleared and which show his display name.
    for (int32_t part = MODIFIER_COUNTRY; part <= MODIFIER_MARTIAL; ++part)
        m_modifiers[static_cast<size_t>(part)].Reset();
    for (int32_t part = MODIFIER_CHARISMA; part <= MODIFIER_MARTIAL; ++part)
        m_modifiers[static_cast<size_t>(part)].ShowDisplayNameOf(*this);

    for (const auto* node = m_traits.GetHead(); node != nullptr; node = node->GetNext()) {
        const CTrait& trait = *node->GetValue();
        MarkCombatTactic(trait.GetCombatEvent());
        total.Add(trait);
        m_modifiers[MODIFIER_PROVINCE].Add(trait.GetGovernorModifier());
        // A trait's ruler modifier reaches the country part only while he rules; its governor
        // modifier goes to the province part whether or not he governs.
        if (m_ruler)
            m_modifiers[MODIFIER_COUNTRY].Add(trait.GetRulerModifier());
    }
    const CTitleDatabase& titles = CTitleDatabase::GetInstance();
    for (const auto* node = m_titles.GetHead(); node != nullptr; node = node->GetNext())
        if (!node->IsRemoved())
            AddHeldTitle(titles.GetTitleByIndex(node->GetValue().GetIndex()));
    for (const std::unique_ptr<CObjective>& objective : m_objectives)
        if (!objective->IsFinished(today))
            total.Add(objective->GetType());

    const int32_t government = GovernmentKindOf(country);
    const bool adult = m_age >= GetAdultAge();
    // A held job excludes the unemployed modifier even when its title is not valid, because that
    // test stands in the other branch.
    if (HasJob()) {
        if (const CTitle& title = m_job->GetTitle(); title.IsValid())
            AddHeldTitle(title);
        if (m_job->IsProvinceJob()) {
            // Once per province of the region that another country owns;
            // a region held whole by his country makes him a core governor.
            int32_t foreign = 0;
            // The owners are compared with the job's country. If A, A and B own the provinces, a
            // governor for A gets the border modifier once and no core modifier; if A owns all
            // three, he gets the core modifier once.
            const auto& region = static_cast<const CProvinceJob&>(*m_job).GetRegion();
            for (const CCountryTag& owner : RegionProvinceOwners(region))
                if (!(owner == m_job->GetCountry())) {
                    AddStatic(total, NAMED_BORDER_GOVERNOR);
                    ++foreign;
                }
            if (foreign == 0)
                AddStatic(total, NAMED_CORE_GOVERNOR);
        }
    } else if (!HasCourtierOrSenatorialTitle() && !HasGrantableTitle() && m_seeksOffice && !m_female &&
               !m_prisoner && adult && government == GOVERNMENT_REPUBLIC) {
        AddStatic(total, NAMED_UNEMPLOYED_ADULT_MALE);
    }
    // The null test is needed because GovernmentKindOf reports a monarchy when there is no
    // country, and the heirs are read from the country.
    if (government == GOVERNMENT_MONARCHY && adult && country != nullptr) {
        // The second and third of the heirs that are characters.
        int32_t position = 0;
        // References that find no character do not advance the position. With an unknown reference
        // followed by A, B, C and D, A stands at position 0 and gets nothing, B and C are
        // pretenders, and the loop ends before D.
        for (const CIdRef& reference : country->GetHeirs()) {
            const CCharacter* heir = FindCharacter(reference);
            if (heir == nullptr)
                continue;
            if (heir == this && position > 0)
                AddStatic(total, NAMED_PRETENDER_MODIFIER);
            if (++position == 3)
                break;
        }
    }
    // Whole hundreds of wealth count and the rest is cut off: 350.5 is 350500 thousandths, then
    // 350, then a factor of 3. A child's total gets no wealth bonus at all.
    if (adult)
        AddBonus(total, m_modifiers[MODIFIER_WEALTH_BONUS], NAMED_CHARACTER_WEALTH_MOD,
                 m_wealth.GetThousandths() / 1000 / 100);
    if (m_holdings > 0)
        AddStatic(total, NAMED_HAS_HOLDINGS_MOD);
    if (m_ruler)
        AddHeldTitle(titles.GetTitleByType(TITLE_RULER));
    CCharacter* ruler = country != nullptr ? country->GetMonarch().Get<CCharacter>() : nullptr;
    // A ruler gets no bonus for cohorts loyal to himself. In a country without a ruler the bonus
    // applies, as null is never this character.
    if (!m_loyalSubunits.empty() && ruler != this)
        AddBonus(total, m_modifiers[MODIFIER_LOYAL_COHORT_BONUS], NAMED_LOYAL_COHORTS, GetLoyalSubunitCount());
    // The relations to the ruler apply to everyone but himself. In a republic exactly one of the
    // two party modifiers is chosen, while family, friendship and rivalry are tested separately
    // and can add up.
    if (ruler != nullptr && ruler != this && ruler->IsValid()) {
        if (ruler->m_familyName == m_familyName)
            AddStatic(total, NAMED_SAME_FAMILY_AS_RULER);
        if (government == GOVERNMENT_REPUBLIC)
            AddStatic(total, ruler->GetParty() == GetParty() ? NAMED_SAME_PARTY_AS_RULER : NAMED_NOT_FROM_RULER_PARTY);
        // By his id, as IsFriend and IsRival compare a reference.
        if (ContainsCharacter(m_friends, ruler->GetId()))
            AddStatic(total, NAMED_FRIEND_OF_RULER);
        if (ContainsCharacter(m_rivals, ruler->GetId()))
            AddStatic(total, NAMED_RIVAL_OF_RULER);
    }

    // The effective attributes after the steps above scale the parts and
    // make the static bonuses.
    const int32_t charisma = GetEffectiveAttribute(ATTRIBUTE_CHARISMA);
    const int32_t finesse = GetEffectiveAttribute(ATTRIBUTE_FINESSE);
    const int32_t martial = GetEffectiveAttribute(ATTRIBUTE_MARTIAL);
    // An attribute of 7 multiplies its part by 6 and one of 1 brings it to zero. These parts are
    // not added to the total here; they stay separate sums for their readers.
    m_modifiers[MODIFIER_CHARISMA].Multiply(Whole(charisma - 1));
    m_modifiers[MODIFIER_FINESSE].Multiply(Whole(finesse - 1));
    m_modifiers[MODIFIER_MARTIAL].Multiply(Whole(martial - 1));
    // The bonuses are measured from 5: an attribute of 8 applies its static modifier three times,
    // 5 applies it zero times, and 2 applies it with the factor -3.
    const std::array<std::tuple<int32_t, ENamedModifier, int32_t>, 3> bonuses = {{
        {MODIFIER_CHARISMA_BONUS, NAMED_STATIC_CHARISMA_MOD, charisma},
        {MODIFIER_FINESSE_BONUS, NAMED_STATIC_FINESSE_MOD, finesse},
        {MODIFIER_MARTIAL_BONUS, NAMED_STATIC_MARTIAL_MOD, martial},
    }};
    // A bonus copied anew needs no reset first.
    for (const auto& [part, slot, value] : bonuses)
        if (CCharacterModifierPart& bonus = m_modifiers[static_cast<size_t>(part)];
            !AddBonus(total, bonus, slot, value - 5)) {
            // With the slot empty, values of an earlier rebuild would otherwise remain. The copy
            // must be forgotten as well, or a later rebuild with the same modifier and factor
            // would take the cleared part for a finished one.
            bonus.Reset();
            bonus.ForgetScaledCopy();
        }
}

CFixedPoint CCharacter::GetEffectiveLoyalty() const
{
    // A ruler's stored loyalty and his country's tyranny play no part in the result.
    if (m_ruler)
        return CFixedPoint::FromThousandths(FULL_LOYALTY);
    const CCountry* country = CountryOf(m_country);
    // Tyranny is subtracted in 64 bits, and the result does not go below zero. A loyalty of 45
    // under a tyranny of 15 gives 30, which IsDisloyal counts as disloyal.
    const int64_t tyranny = country != nullptr ? country->GetTyranny().GetThousandths() : 0;
    return CFixedPoint::FromThousandths(
        static_cast<int32_t>(std::max<int64_t>(int64_t{m_loyalty.GetThousandths()} - tyranny, 0)));
}

bool CCharacter::IsDisloyal() const
{
    const CCountry* country = CountryOf(m_country);
    const CCharacter* ruler = country != nullptr ? country->GetMonarch().Get<CCharacter>() : nullptr;
    // The country's monarch is exempt by comparison with this character. Without a country or a
    // monarch the pointer is null, and the loyalty alone decides.
    return ruler != this && GetEffectiveLoyalty().GetThousandths() < DISLOYAL_BELOW;
}

std::string CCharacterModifierPart::GetName() const
{
    // The display name is built anew at each call, so callers that need it repeatedly should keep
    // the string.
    return m_shownAs != nullptr ? m_shownAs->GetDisplayName() : CNamedModifier::GetName();
}

std::string CCharacter::GetDisplayName() const
{
    // Offices are tried in order of rank, and a later kind is looked at only while the suffix is
    // empty: ruler, then court, senate and consort titles, clan chief, job, party leader. A
    // courtier with a job is therefore shown by his court title alone. Country and culture come
    // from the employer, so a man serving abroad is named in that country's terms.
    const CCountry* country = CountryOf(GetEmployerTag());
    const std::string culture = country != nullptr ? country->GetPrimaryCulture().GetName() : std::string();
    std::string suffix;
    if (m_ruler)
        suffix = Office(country != nullptr ? country->GetRulerTitle() : std::string());
    if (suffix.empty()) {
        const CTitleDatabase& titles = CTitleDatabase::GetInstance();
        for (const auto* node = m_titles.GetHead(); node != nullptr; node = node->GetNext()) {
            const CTitle& title = titles.GetTitleByIndex(node->GetValue().GetIndex());
            // Titles of these kinds are all appended, so a character can show several offices one
            // after another.
            if (title.IsCourtier() || title.IsSenatorial() || title.GetKey() == "title_consort")
                suffix += Office(title.GetNameForCulture(culture));
        }
    }
    const int32_t government = GovernmentKindOf(country);
    if (suffix.empty() && government == GOVERNMENT_TRIBAL && m_clanChief)
        suffix = Office(CTitleDatabase::GetInstance().GetTitle("title_clan_chief").GetNameForCulture(culture));
    if (suffix.empty() && HasJob())
        suffix = Office(m_job->GetOfficeName(culture));
    // The country is used without a null test because GovernmentKindOf returns a republic only for
    // a country that exists. A leader of two parties gets both offices, and a party with a null
    // leader id is passed over.
    if (suffix.empty() && government == GOVERNMENT_REPUBLIC)
        for (int32_t party = 0; party < PARTY_COUNT; ++party)
            if (const CId leader = country->GetParty(party).GetLeader().GetId(); !leader.IsNull() && leader == GetId())
                suffix += Office(GetPartyName(party) + " " + Localise("LEADER"));
    return m_name + suffix;
}
