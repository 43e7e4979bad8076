// Marriage, conception and the completion of a character once history has
// been applied.
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/script/keywordids.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/definitions/culture.h"
#include "game/definitions/defines.h"
#include "game/definitions/government.h"
#include "game/map/gamelink.h"

#include <algorithm>

namespace
{
// Trace number of the draws of conception and of the holdings given at the
// start of a game.
constexpr int32_t TAG_CONCEPTION = 35;

// These are positions in the table of character defines, not the values themselves; Define looks
// up the value on each use.
constexpr int32_t DEFINE_CONCEPTION_AGE = 1;
constexpr int32_t DEFINE_BIRTH_INTERVAL = 2;
constexpr int32_t DEFINE_BASE_CHILDREN = 24;
constexpr int32_t DEFINE_MOTHER_PROMINENCE = 25;
constexpr int32_t DEFINE_FATHER_PROMINENCE = 26;
constexpr int32_t DEFINE_RULER_CHILDREN = 27;
constexpr int32_t DEFINE_HEIR_CHILDREN = 28;
constexpr int32_t DEFINE_LARGE_COURT = 29;

CFixedPoint Define(int32_t index)
{
    return GetDefines().GetCharacter(index);
}

bool IsPrimaryHeir(const CCountry& country, const CCharacter& character)
{
    return !country.GetHeirs().empty() && country.GetHeirs().front().GetId() == character.GetId();
}

int32_t IdNumber(const CCharacter& character)
{
    return static_cast<int32_t>(character.GetId().GetNumber());
}
} // namespace

// The cheap checks on identity, life, age, sex and present marriages run before kinship is looked
// at.
bool CCharacter::CanMarry(const CCharacter& other, const CDate& today) const
{
    if (&other == this || !other.IsValid() || !IsLiving(today) || !other.IsLiving(today))
        return false;
    const int32_t adult = GetAdultAge();
    if (m_age < adult || other.m_age < adult || m_female == other.m_female || IsMarried(today) ||
        other.IsMarried(today))
        return false;
    if (IsCloseRelative(other)) {
        const CCountry* country = CountryOf(GetEmployerTag());
        const CCharacter* ruler = country != nullptr ? country->GetMonarch().Get<CCharacter>() : nullptr;
        // Close relatives may marry only in a monarchy under this succession law, and only if this
        // character bears the ruler's family name. The country and the name are taken from this
        // character, not from the other.
        const bool siblingMarriage = country != nullptr &&
                                     country->GetGovernment().GetKind() == GOVERNMENT_MONARCHY &&
                                     country->GetSuccessionLaw() == SUCCESSION_OLD_EGYPTIAN && ruler != nullptr &&
                                     m_familyName == ruler->GetFamilyName();
        if (!siblingMarriage)
            return false;
    }
    return !m_prisoner && !other.m_prisoner && !HasDivorced(other);
}

// The two sides are not treated alike: the partner follows this character's country, and a
// marriage portion is paid only when this character is the man.
void CCharacter::Marry(CCharacter& partner, bool history)
{
    AddSpouse(MakeCharacterRef(partner));
    partner.AddSpouse(MakeCharacterRef(*this));
    if (m_country.IsValid() && partner.m_country.GetIndex() != m_country.GetIndex())
        partner.SetCountry(m_country, false);
    const CDate today = GetToday();
    if (!m_female) {
        CCharacterRef payerRef;
        const CFixedPoint portion = GetMarriagePortion(partner, payerRef, today);
        if (CCharacter* payer = FindCharacter(payerRef)) {
            // Only whole units change hands, so a portion of 12.345 moves 12000 thousandths. The
            // payer loses exactly what the partner gains, and no payer found means no payment.
            const int32_t amount = portion.GetThousandths() / 1000 * 1000;
            payer->m_wealth = CFixedPoint::FromThousandths(AddWrapping(payer->m_wealth.GetThousandths(), -amount));
            partner.m_wealth = CFixedPoint::FromThousandths(AddWrapping(partner.m_wealth.GetThousandths(), amount));
        }
    }
    if (history) {
        AddHistoryEntry(KEYWORD_ADD_SPOUSE, IdNumber(partner), today);
        partner.AddHistoryEntry(KEYWORD_ADD_SPOUSE, IdNumber(*this), today);
    }
}

CCharacterRef CCharacter::GetSpouseRef() const
{
    // Gives the last entry of the list without asking whether that spouse is living; with no
    // spouse it refers to the null character, so callers always get a reference.
    return m_spouses.IsEmpty() ? MakeCharacterRef(GetNullCharacter()) : m_spouses.GetTail()->GetValue();
}

// Works through a chain of refusals: her own state, a father, the allowed number of children, the
// time since the last birth, and then a draw. The two children possible at the end are added as
// unborn, and an unborn child already carried stops the next call at once.
void CCharacter::UpdateConception(const CDate& today)
{
    if (!m_female || !m_unborn.IsEmpty() || m_age < GetAdultAge() || m_prisoner)
        return;
    const int32_t conceptionAge = Define(DEFINE_CONCEPTION_AGE).GetThousandths() / 1000;
    // The limit itself still passes: with a define of 45 she can conceive at 45 but not at 46.
    if (m_age > conceptionAge)
        return;

    // Her husband while she is married (the last spouse resolves and is
    // living) and he is free.
    CCharacter* father = GetLivingSpouse(today);
    if (father != nullptr && father->IsPrisoner())
        father = nullptr;
    bool bastard = false;

    CCountry* country = CountryOf(GetEmployerTag());
    if (country == nullptr)
        return;
    const bool monarchy = country->GetGovernment().GetKind() == GOVERNMENT_MONARCHY;
    // Without a husband only a monarch can father her child.
    if (father == nullptr && !monarchy)
        return;
    CCharacter* ruler = country->GetMonarch().Get<CCharacter>();
    // The ruler is tried even if she has a free husband, and replaces him as father when the draw
    // succeeds. He must be among her friends and not be that husband.
    if (ruler != nullptr && ruler != father && monarchy && !ruler->IsFemale() &&
        ContainsCharacter(m_friends, ruler->GetId())) {
        // With her fertility at 0.500, his at 0.800 and her age 30, this is (500 + 500) * (80000 -
        // 30000) / 1000 = 50000, so the draw below succeeds on 50 of 100. Her age works against
        // his fertility: at 30, a ruler with 0.300 brings the product to zero.
        const int64_t chance = (int64_t{GetFertility().GetThousandths()} + 500) *
                               (int64_t{ruler->GetFertility().GetThousandths()} * 100 - int64_t{m_age} * 1000) / 1000;
        if (Random(TAG_CONCEPTION) % 100 < chance / 1000) {
            father = ruler;
            bastard = true;
        }
    }
    // Also turns away a husband who serves another country.
    if (father == nullptr || father->GetEmployerTag().GetIndex() != country->GetTag().GetIndex())
        return;

    int32_t allowed = Define(DEFINE_BASE_CHILDREN).ToInt();
    if (GetProminence().GetThousandths() >= Define(DEFINE_MOTHER_PROMINENCE).GetThousandths())
        ++allowed;
    if (father->GetProminence().GetThousandths() >= Define(DEFINE_FATHER_PROMINENCE).GetThousandths())
        ++allowed;
    if (static_cast<int64_t>(country->GetCharacters().size()) > Define(DEFINE_LARGE_COURT).ToInt())
        --allowed;
    if (monarchy) {
        if (ruler == this || ruler == father)
            allowed += Define(DEFINE_RULER_CHILDREN).ToInt();
        else if (IsPrimaryHeir(*country, *this) || IsPrimaryHeir(*country, *father))
            allowed += Define(DEFINE_HEIR_CHILDREN).ToInt();
    }
    // The limit is measured on the mother if she rules, otherwise on the father, so his living
    // children by other women count too.
    const CCharacter& rulerParent = ruler == this ? *this : *father;
    const int32_t living = rulerParent.CountLivingChildren(today);
    if (living >= allowed)
        return;

    // The last of her children who still exists.
    for (const auto* node = m_children.GetTail(); node != nullptr; node = node->GetPrevious()) {
        const CCharacter* child = FindCharacter(node->GetValue());
        if (child == nullptr)
            continue;
        CDate ready = child->GetBirthDate();
        ready.SetMonth(ready.GetMonth() + Define(DEFINE_BIRTH_INTERVAL).GetThousandths() / 1000);
        if (!(ready < today))
            return;
        break;
    }

    int64_t fertility = m_fertility.GetThousandths();
    // The highest age band must be tested first, since an older woman would satisfy the later
    // tests too. With a limit of 45, ages above 40 keep 33 percent, 36 to 40 half, 31 to 35
    // seventy percent, 26 to 30 ninety, and younger women all of it.
    if (m_age > conceptionAge - 5)
        fertility = fertility * 330 / 1000;
    else if (m_age > conceptionAge - 10)
        fertility = fertility * 500 / 1000;
    else if (m_age > conceptionAge - 15)
        fertility = fertility * 700 / 1000;
    else if (m_age > conceptionAge - 20)
        fertility = fertility * 900 / 1000;
    // Each living child counted above takes off 0.050, and the less fertile of the two parents
    // then sets the odds.
    fertility -= int64_t{50} * living;
    const int64_t p = std::min<int64_t>(fertility, father->GetFertility().GetThousandths());
    // A fertility of 400 gives 400 * 50 = 20000, or 20 chances in 18250. The clamp holds the
    // result between 1 and 50, so even a value pushed below zero leaves one chance.
    const int32_t chance =
        CFixedPoint::FromThousandths(static_cast<int32_t>(std::clamp<int64_t>(p * 50, 1000, 50000))).ToInt();
    if (Random(TAG_CONCEPTION) % 18250 >= chance)
        return;
    AddUnbornChild(*father, bastard, today);
    // A second child comes in 3 cases of 100. The draw is not made at all for a bastard, so the
    // number of random draws differs between the two cases.
    if (!bastard && Random(TAG_CONCEPTION) % 100 < 3)
        AddUnbornChild(*father, false, today);
}

// Does more than its name says: it repairs the links to spouses and parents, then fills in what
// history left open, such as a family name, a home country and sometimes holdings.
void CCharacter::CheckSpouse(const CDate& today)
{
    UpdateAge(today);
    {
        // The loop steps on from a node it has just removed, so it counts on that node staying
        // readable while the walk is open.
        CListWalk walk(m_spouses);
        for (auto* node = m_spouses.GetHead(); node != nullptr; node = node->GetNext()) {
            if (node->IsRemoved())
                continue;
            if (CCharacter* spouse = FindCharacter(node->GetValue())) {
                // Makes the marriage known on both sides when history named it on one only.
                spouse->AddSpouse(MakeCharacterRef(*this));
                continue;
            }
            TARN_LOG(LOG_ERROR) << "Found non valid spouse (ID: " << node->GetValue().GetId().GetNumber()
                                << " ) of character (ID: " << GetId().GetNumber() << " )\n";
            m_spouses.RemoveNode(node);
        }
    }
    // Each parent lists him once, in birth order.
    for (const CCharacterRef* parentRef : {&m_father, &m_mother})
        if (CCharacter* parent = FindCharacter(*parentRef); parent != nullptr && !parent->IsChild(MakeCharacterRef(*this)))
            parent->InsertChildByBirthDate(MakeCharacterRef(*this));

    // Needs the age brought up to date at the top of the method.
    ScaleAttributesToAge();
    InitPartyAffinities(today);

    CCountry* country = CountryOf(m_country);
    if (m_familyName.empty() && m_culture != nullptr && m_culture->IsValid()) {
        // In a monarchy the ruler's family is kept out of the pick, so that a character without a
        // name does not land in the ruling house by chance. If the pick comes back empty, the name
        // stays empty.
        std::string excluded;
        if (country != nullptr && country->GetGovernment().GetKind() == GOVERNMENT_MONARCHY)
            if (const CCharacter* ruler = country->GetMonarch().Get<CCharacter>())
                excluded = ruler->GetFamilyName();
        if (const std::string name = m_culture->GetCultureGroup().PickRandomFamily(excluded); !name.empty())
            SetFamilyName(name);
    }
    SplitName();
    if (!m_homeCountry.IsValid())
        m_homeCountry = m_country;
    // The draw stands last in the condition, so it is made only for a man without holdings whose
    // country exists; one in a hundred of them receives a province picked from those the country
    // owns.
    if (!m_female && !HasHoldings() && country != nullptr && country->Exists() &&
        Random(TAG_CONCEPTION) % 100 == 0) {
        const CList<int32_t>& owned = country->GetOwnedProvinces();
        const int32_t position = Random(TAG_CONCEPTION) % owned.GetCount();
        const auto* node = owned.GetHead();
        for (int32_t i = 0; i < position; ++i)
            node = node->GetNext();
        m_holdings = node->GetValue();
    }
    UpdateAge(today);
}
