// A character's day: his cached flags, separation from a spouse who serves
// another country, his objectives, conception and births, growth on his
// birthdays, holdings and their income, defection and the titles that come
// and go by themselves, his party as ruler, and on his day of the month the
// monthly changes his modifier brings.
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/platform/strings.h"
#include "engine/script/keywordids.h"
#include "game/character/character.h"
#include "game/character/court.h"
#include "game/character/job.h"
#include "game/character/objective.h"
#include "game/country/country.h"
#include "game/definitions/government.h"
#include "game/definitions/localise.h"
#include "game/state/messagehandler.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/region.h"
#include "game/script/scope.h"

#include <array>

namespace
{
// February has 28 entries and no leap day. The table is indexed directly by the month, so month 0
// is the first.
constexpr std::array<int32_t, 12> MONTH_LENGTHS = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int32_t GROWTH_LIMIT = 9;

// Modifier kinds of the monthly changes.
constexpr int32_t KIND_RULER_POPULARITY_GAIN = 53;
constexpr int32_t KIND_MONTHLY_LOYALTY = 54;
constexpr int32_t KIND_MONTHLY_WEALTH = 55;
constexpr int32_t KIND_MONTHLY_POPULARITY = 56;
constexpr int32_t KIND_MONTHLY_PROMINENCE = 57;
// The conviction kinds follow each other in the order of the parties: party 2 reads kind 128.
constexpr int32_t KIND_FIRST_MONTHLY_CONVICTION = 126;

// In thousandths, so a child is held at 60 points of popularity and 70 of loyalty.
constexpr int32_t CHILD_POPULARITY = 60000;
constexpr int32_t CHILD_LOYALTY = 70000;
// The seed of the scope a bastard's birth runs its on-action in.
constexpr int32_t kBastardBirthSeed = 7001;

// The modulo must not be 0. Every call takes the next number of the scope's generator, so adding,
// dropping or reordering draws shifts the results of all later ones, which have to agree between
// machines.
int32_t Draw(CScope& scope, int32_t modulo)
{
    return scope.GetRandom().Next() % modulo;
}

// The -1 has to stay outside the government kinds, because IsRulerOrPartyLeader dereferences the
// employer as soon as the kind says republic.
int32_t GovernmentKind(const CCountry* country)
{
    return country != nullptr ? static_cast<int32_t>(country->GetGovernment().GetKind()) : -1;
}

// An id that names no province counts as no tax, so callers can compare and multiply without a
// check of their own.
int64_t BaseTax(int32_t provinceId)
{
    const CProvince* province = FindProvince(provinceId);
    return province != nullptr ? province->GetBaseTax().GetThousandths() : 0;
}

// Tells the player of a birth in his country; a bastard's birth in a
// country a human plays then runs the on-action "on_bastard_birth" for the
// child. Which countries humans play is the same on every machine, so every
// machine runs the on-action alike; only the message is this machine's.
void PostBirthMessage(CCharacter& child, const CCharacter* mother, const CCharacter* father)
{
    const CCountryTag& employer = mother->GetEmployerTag();
    CCountry* country = CountryOf(employer);
    CCountry* mothersCountry = CountryOf(mother->GetCountryTag());
    if (country == nullptr)
        return;
    if (country->IsPlayerCountry()) {
        // The message goes to the country the mother serves, but its text variables come from the
        // country she belongs to, and these can differ.
        CTextVariables variables = mothersCountry != nullptr ? mothersCountry->GetTextVariables() : CTextVariables();
        variables.Add("MESSENGER", Localise("MESSAGE_HEAD_CHAN"));
        variables.Add("CHILD", child.GetName());
        variables.Add("SEX", Localise(child.IsFemale() ? "DAUGHTER" : "SON"));
        // The parent named is the mother when she rules or the child is a bastard, otherwise the
        // father. When he is not found, the child's family name stands in.
        std::string parent = child.GetFamilyName();
        if (mother->IsRuler() || child.IsBastard())
            parent = mother->GetDisplayName();
        else if (father != nullptr)
            parent = father->GetDisplayName();
        variables.Add("CHAR", parent);
        CMessageHandler::GetInstance().PostMessage(CMessage("NEWBORN", std::move(variables), employer, employer,
                                                            country->GetCapital(), std::string(),
                                                            static_cast<int32_t>(child.GetId().GetNumber())));
    }
    CGameLink* game = GetGameLink();
    if (!child.IsBastard() || game == nullptr || IsAIControlled(employer))
        return;
    // The on-action gets a scope of its own with a fixed seed instead of the day's scope that
    // DailyUpdate draws from.
    CScope scope(kBastardBirthSeed);
    scope.SetDate(GetToday());
    scope.SetThis(employer);
    scope.SetCharacter(&child);
    game->TriggerOnAction("on_bastard_birth", scope);
}
} // namespace

// The employer may be null only while the government is not a republic. The answer rests on the
// cached m_ruler, so that flag has to be current before the call.
bool CCharacter::IsRulerOrPartyLeader(const CCountry* employer, int32_t government) const
{
    bool leadsParty = false;
    if (government == GOVERNMENT_REPUBLIC)
        for (int32_t party = 0; party < PARTY_COUNT; ++party)
            leadsParty = leadsParty || employer->GetParty(party).GetLeader().GetId() == GetId();
    return m_ruler || leadsParty;
}

void CCharacter::UpdatePartyFixed()
{
    const CCountry* employer = CountryOf(GetEmployerTag());
    m_partyFixed = IsRulerOrPartyLeader(employer, GovernmentKind(employer));
}

// Spreads the monthly work over the month by id. Id 100 gives 100 % 31 = 7 in a month of 31 days
// and 100 % 28 = 16 in one of 28, so the day differs between months but stays below the month's
// length. A month outside the table, negative ones included through the unsigned cast, counts as
// 30 days.
bool CCharacter::IsMonthlyDay(const SCharacterDay& day) const
{
    const auto month = static_cast<size_t>(day.month);
    const int32_t length = month < MONTH_LENGTHS.size() ? MONTH_LENGTHS[month] : 30;
    return static_cast<int32_t>(GetId().GetNumber() % static_cast<uint32_t>(length)) == day.day;
}

// The order of the steps matters: age, the ruler flag and the government are settled first because
// later steps read them. Employer and government are looked up once, so the steps after
// CheckDefection still work with the country he served when the day began. Most draws stand behind
// conditions that can skip them, so changing a condition also changes the sequence of draws.
void CCharacter::DailyUpdate(CScope& scope, const SCharacterDay& day)
{
    const CDate today = day.today;
    UpdateAge(day);
    const bool monthly = IsMonthlyDay(day);
    const CCountryTag& employerTag = GetEmployerTag();
    CCountry* employer = CountryOf(employerTag);
    const int32_t government = GovernmentKind(employer);
    m_ruler = employer != nullptr && employer->GetMonarch().GetId() == GetId();
    // Without an employer the government is -1, which is not tribal, so the standing is lost then
    // too.
    if (m_clanChief && (m_prisoner || government != GOVERNMENT_TRIBAL))
        m_clanChief = false;

    // Spouses who serve different countries part.
    // (Married: the last spouse resolves and is living.)
    CCharacter* spouse = m_spouses.IsEmpty() ? nullptr : FindCharacter(m_spouses.GetTail()->GetValue());
    if (spouse != nullptr && spouse->IsLiving(today)) {
        // The tie is removed and recorded on both sides at once, so that neither character keeps a
        // spouse who has parted from him.
        if (spouse->GetEmployerTag().GetIndex() != employerTag.GetIndex()) {
            RemoveSpouse(MakeCharacterRef(*spouse));
            spouse->RemoveSpouse(MakeCharacterRef(*this));
            spouse->AddHistoryEntry(KEYWORD_REMOVE_SPOUSE, static_cast<int32_t>(GetId().GetNumber()), today);
            AddHistoryEntry(KEYWORD_REMOVE_SPOUSE, static_cast<int32_t>(spouse->GetId().GetNumber()), today);
        }
    }

    if (IsLiving(today))
        CheckObjective();
    if (m_female)
        UpdateConception(today);
    const int32_t adultAge = GetAdultAge();
    const bool adult = m_age >= adultAge;
    if (!adult) {
        // Set again at each daily update until adulthood, so whatever else moves a child's
        // popularity or loyalty lasts only until the next one.
        m_popularity = CFixedPoint::FromThousandths(CHILD_POPULARITY);
        m_loyalty = CFixedPoint::FromThousandths(CHILD_LOYALTY);
    }

    // Births: the children due today or earlier, in order.
    if (!m_unborn.IsEmpty()) {
        CListWalk walk(m_unborn);
        for (auto* node = m_unborn.GetHead(); node != nullptr; node = node->GetNext()) {
            if (node->IsRemoved() || today < node->GetValue().GetDate())
                continue;
            // Copied before the node is removed, since the birth still needs the parents' ids
            // afterwards. The loop also reads GetNext of the removed node, so removed nodes must
            // stay readable while the walk is open.
            CUnbornChild expected = node->GetValue();
            m_unborn.RemoveNode(node);
            // The child is created even when the mother no longer resolves; only the message and
            // the on-action depend on her.
            CCharacter& child = expected.CreateCharacter();
            if (const CCharacter* mother = FindCharacter(expected.GetMother()))
                PostBirthMessage(child, mother, FindCharacter(expected.GetFather()));
        }
    }

    // Asked again after the objective and birth steps; the growth, objective and holdings steps
    // below share this answer.
    const bool living = IsLiving(today);
    // Children grow on their birthdays.
    if (living && m_age >= 1 && m_age <= adultAge && day.month == m_birthDate.GetMonth() &&
        day.day == m_birthDate.GetDay()) {
        // Of the ten results, 9 gives two points, 2 to 8 give one, and 0 and 1 give none. The
        // second draw, for the order, is made only when there is something to give.
        const int32_t d = Draw(scope, 10);
        const int32_t amount = d == 9 ? 2 : (d >= 2 ? 1 : 0);
        if (amount > 0) {
            static constexpr std::array<std::array<int32_t, 3>, 3> ORDERS = {{
                {ATTRIBUTE_MARTIAL, ATTRIBUTE_FINESSE, ATTRIBUTE_CHARISMA},
                {ATTRIBUTE_FINESSE, ATTRIBUTE_CHARISMA, ATTRIBUTE_MARTIAL},
                {ATTRIBUTE_CHARISMA, ATTRIBUTE_MARTIAL, ATTRIBUTE_FINESSE},
            }};
            // The whole amount goes to the first attribute below the limit in the order drawn.
            // With the second row, finesse 9 and charisma 6, a growth of 1 makes charisma 7. If
            // all three have reached the limit, the growth is lost.
            for (const int32_t attribute : ORDERS[static_cast<size_t>(Draw(scope, 3))])
                if (m_attributes.Get(attribute) < GROWTH_LIMIT) {
                    m_attributes.Set(attribute, AddWrapping(m_attributes.Get(attribute), amount));
                    break;
                }
        }
        if (m_age == adultAge)
            InitPartyAffinities(today);
    }

    // A new objective for an adult free of one, on his day of the month.
    if (living && adult && !m_prisoner && monthly && !HasActiveObjective(today) && Draw(scope, 6) == 0)
        SetObjective(true, nullptr);

    // Holdings: a governor in his region, a ruler in his capital's.
    if (living && !HasHoldings() && monthly) {
        const CRegion* region = nullptr;
        const CMap* map = GetMap();
        if (HasJob() && GetJob().IsProvinceJob()) {
            region = map != nullptr ? map->FindRegion(static_cast<const CProvinceJob&>(GetJob()).GetRegion()) : nullptr;
        } else if (m_ruler && employer != nullptr) {
            const CProvince* capital = employer->GetCapitalProvince();
            if (capital != nullptr && !capital->GetRegions().empty())
                region = capital->GetRegions().front();
        }
        if (region != nullptr) {
            // Corruption raises the chance of finding holdings. At 0 it is 1 in 12; at 0.5, which
            // is 500 thousandths, k is 4 and it is 1 in 8. The draw needs k below 12.
            const auto k = static_cast<int32_t>(int64_t{GetCorruption().GetThousandths()} * 8 / 1000);
            if (Draw(scope, 12 - k) == 0) {
                const CCountryTag& owner = HasJob() ? GetJob().GetCountry() : GetEmployerTag();
                std::vector<int32_t> owned;
                for (const int32_t id : region->GetProvinces())
                    if (const CProvince* province = FindProvince(id);
                        province != nullptr && province->GetOwner().GetIndex() == owner.GetIndex() && owner.IsValid())
                        owned.push_back(id);
                // The check keeps the modulo of the draw from being 0 when his country owns
                // nothing in the region.
                if (!owned.empty())
                    m_holdings = owned[static_cast<size_t>(Draw(scope, static_cast<int32_t>(owned.size())))];
            }
        }
    }

    // Conquests: a province his country now owns may become his holdings.
    if (!m_conquered.IsEmpty()) {
        CListWalk walk(m_conquered);
        for (auto* node = m_conquered.GetHead(); node != nullptr; node = node->GetNext()) {
            if (node->IsRemoved())
                continue;
            const int32_t id = node->GetValue();
            const CProvince* province = FindProvince(id);
            const bool owns = province != nullptr && province->GetOwner().GetIndex() == m_country.GetIndex();
            // Only a strictly higher base tax replaces the present holdings. As m_holdings changes
            // during the loop, the richest conquest wins, and the earlier one on a tie.
            if (owns && BaseTax(id) > (HasHoldings() ? BaseTax(m_holdings) : 0))
                m_holdings = id;
            // A province stays listed only while his country controls it without owning it,
            // waiting for ownership. Once owned, lost to another controller or not found, it is
            // dropped.
            if (owns || province == nullptr || province->GetController().GetIndex() != m_country.GetIndex())
                m_conquered.RemoveNode(node);
        }
    }

    if (living && HasHoldings() && monthly) {
        const int64_t finesse = GetEffectiveAttribute(ATTRIBUTE_FINESSE);
        // Finesse scales the yield from half the base tax at 0 to all of it at 9. At 6 the factor
        // is 500 + 333 = 833, so a base tax of 3.000 brings 2.499.
        const int64_t factor = 500 + 500 * finesse * 1000 / 9000;
        m_wealth = CFixedPoint::FromThousandths(
            AddWrapping(m_wealth.GetThousandths(), static_cast<int32_t>(BaseTax(m_holdings) * factor / 1000)));
    }

    if (monthly)
        CheckDefection();
    CheckTitleLoss(scope);

    // A ruler of a republic brings his party to power.
    if (m_ruler && employer != nullptr && employer->Exists() && government == GOVERNMENT_REPUBLIC) {
        const int32_t party = ComputeParty();
        if (party != m_party) {
            // A ruler whose party was not yet known only has it recorded; power changes hands when
            // a known party gives way to another.
            if (m_party != NO_PARTY)
                CCourt::ChangeRulingParty(*employer, party);
            m_party = party;
        }
    }
    // Computed after the ruling party may have changed and before the monthly affinities, which
    // skip a ruler or party leader.
    m_partyFixed = IsRulerOrPartyLeader(employer, government);

    if (!monthly)
        return;
    int32_t popularity = GetModifierValue(KIND_MONTHLY_POPULARITY).GetThousandths();
    if (m_ruler && employer != nullptr)
        popularity = AddWrapping(popularity, employer->GetModifier().GetValue(KIND_RULER_POPULARITY_GAIN).GetThousandths());
    if (IsSyncTraceEnabled())
        TARN_LOG(LOG_RANDOM) << "Add " << FixedPointToStringFixed(popularity, 3) << " popularity to "
                             << GetId().GetNumber() << "\n";
    AddPopularity(CFixedPoint::FromThousandths(popularity));
    AddProminence(GetModifierValue(KIND_MONTHLY_PROMINENCE));
    if (!m_partyFixed)
        for (int32_t party = 0; party < PARTY_COUNT; ++party)
            AddPartyAffinity(party, GetModifierValue(KIND_FIRST_MONTHLY_CONVICTION + party).GetThousandths());
    AddLoyalty(GetModifierValue(KIND_MONTHLY_LOYALTY));
    if (employer != nullptr) {
        // The base share is 10 thousandths, or 1%, of the country's estimated monthly income. With
        // a modifier of 0.005 and an income of 200, the share is 15 and brings 3.000; a post
        // paying 1.000 and maintenance of 0.500 make it 3.500. The sum can be negative and then
        // lowers his wealth.
        const int64_t share = 10 + int64_t{GetModifierValue(KIND_MONTHLY_WEALTH).GetThousandths()};
        const int64_t income = share * employer->GetEstimatedMonthlyIncome().GetThousandths() / 1000 +
                               GetJob().GetMonthlyIncome().GetThousandths() -
                               employer->GetCharacterMaintenanceCost().GetThousandths();
        m_wealth = CFixedPoint::FromThousandths(AddWrapping(m_wealth.GetThousandths(), static_cast<int32_t>(income)));
    }
}
