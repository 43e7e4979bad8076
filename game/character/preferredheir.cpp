// Whom a character wants to succeed his ruler, and the filters of the
// character lists.
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/map/gamelink.h"

namespace
{
// Loyalty and popularity are counted in thousandths, so this is 100.000, the mark from which
// discontent is measured; half of it is the neutral point.
constexpr int64_t FULL = 100000;
// Used in both directions: a character who is himself first heir gains it, and a heir who is his
// rival loses it. The gain alone lifts a score past HIGH_HEIR_SCORE.
constexpr int64_t FIRST_HEIR_BONUS = 1010000;
constexpr int64_t HIGH_HEIR_SCORE = 1000000;

// The ruler of the local player's country; null when there is none.
const CCharacter* PlayerRuler()
{
    // Index 0 is the empty tag, so only a positive index is looked up.
    const int32_t index = GetPlayerTagIndex();
    const CCountry* country = index > 0 ? GetCountryDatabase().GetCountry(index) : nullptr;
    return country != nullptr ? country->GetMonarch().Get<CCharacter>() : nullptr;
}

// What the judge's standing with a parent or a relative adds.
int64_t SeekerBonus(const CCharacter& candidate)
{
    return candidate.SeeksRule() ? 350000 + 150000 : 350000;
}
} // namespace

// The score goes in and out: a heir must beat the value passed in, and the winner's score replaces
// it. Without a country, without heirs or when nobody beats it, the null character comes back and
// the score is unchanged.
CCharacter& CCharacter::GetPreferredHeir(int64_t& score) const
{
    CCharacter* result = &GetNullCharacter();
    const CCountry* country = CountryOf(GetEmployerTag());
    if (country == nullptr || country->GetHeirs().empty())
        return *result;
    const CCharacter* rulerFound = country->GetMonarch().Get<CCharacter>();
    const CCharacter& ruler = rulerFound != nullptr ? *rulerFound : GetNullCharacter();
    const int64_t loyalty = GetEffectiveLoyalty().GetThousandths();
    // Loyalty 75000 under a ruler of popularity 50000 gives 25000 + 50000 = 75000, and five times
    // that, 375000, goes to his own claim.
    const int64_t discontent = (FULL - loyalty) + (FULL - ruler.GetPopularity().GetThousandths());
    const CCharacter* father = FindCharacter(m_father);
    // False only when his father is found and is his rival. A parent ahead of him in the list then
    // no longer costs him the bonus for his own place.
    const bool fatherCheck = !(father != nullptr && IsRival(m_father));
    const std::vector<CIdRef>& heirs = country->GetHeirs();
    const CCharacter* first = FindCharacter(heirs.front());
    // Decides how much the order of the list counts. With three heirs the places are worth 90000,
    // 60000 and 30000 at weight 30, but 300000, 200000 and 100000 at weight 100. A first heir who
    // cannot be found gives 100.
    const int64_t weight = first != nullptr && first->GetLastHeirScore() < HIGH_HEIR_SCORE ? 30 : 100;
    // Negative below half loyalty, which turns the family terms below into deductions. Loyalty
    // 75000 gives 25000.
    const int64_t eagerness = loyalty - FULL / 2;
    const CCharacterRef spouse = GetSpouseRef();

    bool parentSeen = false;
    for (size_t i = 0; i < heirs.size(); ++i) {
        CCharacter* candidate = FindCharacter(heirs[i]);
        if (candidate == nullptr)
            continue;
        // Kinship, friends and rivals are looked up by id.
        const CId& candidateId = candidate->GetId();
        int64_t s = static_cast<int64_t>(heirs.size() - i) * weight * 1000;
        const bool self = candidate->GetId() == GetId();
        if (self) {
            s += 5 * discontent;
            if (i == 0)
                s += FIRST_HEIR_BONUS;
            else if (!(parentSeen && fatherCheck)) {
                // Indexed by place in the list. Entry 0 is never read, since the first heir is
                // handled above; places past the fourth get nothing.
                static constexpr int64_t POSITION_BONUS[] = {0, 320000, 210000, 110000};
                if (m_seeksRule)
                    s += 510000;
                else if (i < 4)
                    s += POSITION_BONUS[i];
            }
        } else if (ContainsCharacter(m_rivals, candidateId)) {
            // Tested before parenthood, so a parent who is a rival gets no bonus and does not set
            // parentSeen.
            s -= FIRST_HEIR_BONUS;
        } else if (ContainsCharacter(candidate->m_children, GetId())) {
            parentSeen = true;
            s += SeekerBonus(*candidate);
        } else {
            // A loyal character favours whoever stands first; a disloyal one holds the place
            // against him only when he is of the ruler's family.
            if (i == 0 && (eagerness > 0 || (eagerness < 0 && candidate->GetFamilyName() == ruler.GetFamilyName())))
                s += 4 * eagerness;
            // Popularity counts for adults only: 80000 gives 30000 * 3.9 = 117000, and values
            // under 50000 deduct.
            if (candidate->GetAge() < GetAdultAge())
                s -= 20000;
            else
                s += (int64_t{candidate->GetPopularity().GetThousandths()} - FULL / 2) * 3900 / 1000;
            if (candidate->IsFemale())
                s -= 33000;
            if (candidate->GetFamilyName() == ruler.GetFamilyName())
                s += 6 * eagerness;
            else if (candidate->GetFamilyName() == m_familyName)
                s += 205000;
            // Comes on top of the family term. At eagerness 25000 a ruler's child of his family
            // who stands first gets (4 + 6 + 4) * 25000 = 350000.
            if (ContainsCharacter(ruler.m_children, candidateId)) {
                s += 4 * eagerness;
                if (ContainsCharacter(m_friends, ruler.GetId()))
                    s += i == 0 ? 157000 + 100000 : 157000;
                if (ContainsCharacter(m_rivals, ruler.GetId()))
                    s -= 159000;
            }
            // Friendship is tested first, so a friend who is also a child or the spouse gets the
            // friend's amount and not both.
            if (ContainsCharacter(m_friends, candidateId))
                s += candidate->SeeksRule() ? 305000 + 105000 : 305000;
            else if (ContainsCharacter(m_children, candidateId) || spouse.GetId() == candidateId)
                s += SeekerBonus(*candidate);
        }
        // A tie keeps the heir who stands earlier in the list.
        if (s > score) {
            score = s;
            result = candidate;
        }
        // Heirs behind him are never weighed, so he can prefer only those ahead of him or himself.
        if (self)
            break;
    }
    return *result;
}

// An unknown filter matches nobody. Filters 10 to 14 select parties 0 to 4, so filter 12 shows the
// adults of party 2.
bool CCharacter::MatchesFilter(int32_t filter) const
{
    const bool office = HasJob() || m_ruler || HasCourtierOrSenatorialTitle();
    const bool adult = m_age >= GetAdultAge();
    // Looked up only for the three filters that compare with him; without such a ruler they match
    // nobody.
    const CCharacter* playerRuler = filter >= 4 && filter <= 6 ? PlayerRuler() : nullptr;
    switch (filter) {
    case 0: return true;
    case 1: return office;
    case 2: return !office && !m_prisoner && !m_female && adult;
    case 3: return m_prisoner;
    case 4: return playerRuler != nullptr && playerRuler->IsFriend(MakeCharacterRef(*this));
    case 5: return playerRuler != nullptr && playerRuler->IsRival(MakeCharacterRef(*this));
    // The test for an empty name keeps characters without a family from matching a ruler without
    // one.
    case 6: return playerRuler != nullptr && !m_familyName.empty() && m_familyName == playerRuler->GetFamilyName();
    case 7: return !m_female;
    case 8: return m_female;
    case 9: return GetEmployerTag().GetIndex() != m_country.GetIndex();
    case 10:
    case 11:
    case 12:
    case 13:
    case 14: return adult && GetParty() == filter - 10;
    default: return false;
    }
}
