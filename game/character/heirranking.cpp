// The heir score: how strongly a character's claim to succeed his ruler
// stands, by the government of the country he serves. Scores are
// thousandths held in 64 bits.
#include "engine/platform/strings.h"
#include "game/character/character.h"
#include "game/character/family.h"
#include "game/country/country.h"
#include "game/definitions/culture.h"
#include "game/definitions/defines.h"
#include "game/definitions/government.h"
#include "game/definitions/localise.h"
#include "game/definitions/party.h"
#include "game/definitions/religion.h"
#include "game/map/gamelink.h"

#include <algorithm>
#include <array>

namespace
{
// One whole point. MonarchyScore also uses it as the threshold below which a law's score counts as
// no claim.
constexpr int64_t UNIT = 1000;
constexpr int32_t DEFINE_SENATE_SIZE = 23;

// The character a reference names, when it exists and is valid.
const CCharacter* Valid(const CIdRef& reference)
{
    const CCharacter* character = FindCharacter(reference);
    return character != nullptr && character->IsValid() ? character : nullptr;
}

bool Names(const CIdRef& reference, const CCharacter* character)
{
    // The reference must resolve to a valid character before the ids are compared, so an empty or
    // stale reference matches nobody.
    return character != nullptr && Valid(reference) != nullptr && reference.GetId() == character->GetId();
}

bool IsDeadAndGone(const CCharacter& character, const CDate& today)
{
    // A death year of 1 or less is not taken as a death, whatever IsAlive says, so such a
    // character keeps his place among the children.
    return character.GetDeathDate().GetYear() > 1 && !character.IsAlive(today);
}

// Shares a father or a mother with the other (both resolving).
bool SharesParent(const CCharacter& a, const CCharacter& b)
{
    // One common parent is enough, so half-siblings count. A character with a valid parent also
    // shares it with himself, which lets the callers cover a person and his siblings in one test.
    const CCharacter* father = Valid(a.GetFatherRef());
    const CCharacter* mother = Valid(a.GetMotherRef());
    return (father != nullptr && Names(b.GetFatherRef(), father)) ||
           (mother != nullptr && Names(b.GetMotherRef(), mother));
}

const CCharacter* PaternalGrandfather(const CCharacter& character)
{
    const CCharacter* father = Valid(character.GetFatherRef());
    return father != nullptr ? Valid(father->GetFatherRef()) : nullptr;
}

int32_t FamilyPrestige(const CCharacter& character)
{
    return character.GetFamily().GetPrestige();
}

// --- Monarchy: the relative rules of the succession laws ---

// The walk over a parent's children: `skip` passes a child over without
// counting him; `score` gives a score for the child at position r, or 0 to
// count him and go on. The walk stops at the first score.
template <typename Skip, typename Score>
int64_t WalkChildren(const CCharacter& parent, Skip skip, Score score)
{
    // Positions start at 1, so scores can be divided by r. Only children who are counted raise it:
    // with the first child skipped and two more following, the last stands at position 2.
    int64_t r = 1;
    for (const auto* node = parent.GetChildren().GetHead(); node != nullptr; node = node->GetNext()) {
        const CCharacter* child = FindCharacter(node->GetValue());
        if (child == nullptr || skip(*child))
            continue;
        if (const int64_t result = score(*child, r); result != 0)
            return result;
        ++r;
    }
    return 0;
}

// The descendant walk of the agnatic and cognatic laws over the ruler's
// children: the character himself, his father or his paternal grandfather.
template <typename Skip>
int64_t DescendantScore(const CCharacter& self, const CCharacter& ruler, Skip skip, int64_t greatBase)
{
    // Sons' sons score through the child they descend from, so they share his position. The first
    // child gets 1000000 points and the second 500000. A child of the first aged 20 gets 100100 +
    // 2000 = 102100, behind the second child but ahead of a tenth, who has 100000.
    const int64_t age = self.GetAge();
    const CCharacter* grandfather = PaternalGrandfather(self);
    return WalkChildren(ruler, skip, [&](const CCharacter& child, int64_t r) -> int64_t {
        if (child.GetId() == self.GetId())
            return 1000000 * UNIT / r;
        if (Names(self.GetFatherRef(), &child))
            return (100100 * UNIT + 100 * UNIT * age) / r;
        // Here the walked child is the character's grandfather, which makes the ruler his
        // great-grandfather. Age weighs a tenth of what it does one generation nearer: at 20 it
        // adds 200 points to greatBase.
        if (grandfather != nullptr && grandfather->GetId() == child.GetId())
            return (greatBase + 10 * UNIT * age) / r;
        return 0;
    });
}

bool IsBrotherOf(const CCharacter& self, const CCharacter& ruler)
{
    // Only the father is compared. Half-siblings through him count, siblings through the mother
    // alone do not, and sex is left to the callers.
    const CCharacter* father = Valid(ruler.GetFatherRef());
    return father != nullptr && Names(self.GetFatherRef(), father);
}

// The brother rule: the children of the ruler's father by position, the
// dead (and unless counted, the daughters) passed over.
int64_t BrotherScore(const CCharacter& self, const CCharacter& ruler, const CDate& today, int64_t base,
                     bool countDaughters)
{
    if (!IsBrotherOf(self, ruler))
        return 0;
    const CCharacter* father = Valid(ruler.GetFatherRef());
    // The ruler is one of these children too and takes up a position while he lives. With a base
    // of 10000 points, a ruler born first leaves the next living brother 10000 / 2 = 5000.
    const auto skip = [&](const CCharacter& child) {
        return (!countDaughters && child.IsFemale()) || IsDeadAndGone(child, today);
    };
    return WalkChildren(*father, skip, [&](const CCharacter& child, int64_t r) -> int64_t {
        return child.GetId() == self.GetId() ? base / r : 0;
    });
}

bool IsUncleOf(const CCharacter& self, const CCharacter& ruler)
{
    // The test is that his father is the ruler's paternal grandfather, so the link runs through
    // fathers only.
    const CCharacter* grandfather = PaternalGrandfather(ruler);
    return grandfather != nullptr && Names(self.GetFatherRef(), grandfather);
}

bool DescendsInMaleLine(const CCharacter& self, const CCharacter& ruler)
{
    // Looks three generations up, the same depth DescendantScore can score: child, grandchild and
    // great-grandchild of the ruler. The character's own sex is not tested; the ancestors between
    // are all fathers.
    const CCharacter* father = Valid(self.GetFatherRef());
    if (father == nullptr)
        return false;
    if (father->GetId() == ruler.GetId())
        return true;
    const CCharacter* grandfather = Valid(father->GetFatherRef());
    if (grandfather == nullptr)
        return false;
    return grandfather->GetId() == ruler.GetId() || Names(grandfather->GetFatherRef(), &ruler);
}

int64_t AgnaticScore(const CCharacter& self, const CCharacter& ruler, const CDate& today)
{
    // A bastard keeps his claim only while he bears the ruler's family name.
    if (self.IsFemale() || (self.IsBastard() && self.GetFamilyName() != ruler.GetFamilyName()))
        return 0;
    const int64_t age = self.GetAge();
    if (DescendsInMaleLine(self, ruler)) {
        // A dead son with children still holds his position, because his descendants score through
        // him. With such an eldest son the second gets 500000 points; had the eldest died
        // childless, the second would move up to 1000000.
        const auto skip = [&](const CCharacter& child) {
            return child.IsFemale() || (IsDeadAndGone(child, today) && !child.HasChildren());
        };
        return DescendantScore(self, ruler, skip, 100100 * UNIT);
    }
    if (IsBrotherOf(self, ruler))
        return BrotherScore(self, ruler, today, 10000 * UNIT, false);
    if (IsUncleOf(self, ruler))
        return 3000 * UNIT + age * UNIT;
    return 0;
}

int64_t CognaticScore(const CCharacter& self, const CCharacter& ruler, const CDate& today, int32_t law)
{
    const int64_t age = self.GetAge();
    int64_t score = 0;
    if (!(self.IsBastard() && self.GetFamilyName() != ruler.GetFamilyName())) {
        // Descent through a mother counts only when she is the ruler herself; beyond that
        // generation the line must run through fathers.
        const bool descendant = Names(self.GetFatherRef(), &ruler) || Names(self.GetMotherRef(), &ruler) ||
                                DescendsInMaleLine(self, ruler);
        if (descendant) {
            // Nobody is skipped under these laws, so daughters and dead children also use up
            // positions.
            score = DescendantScore(self, ruler, [](const CCharacter&) { return false; }, 100010 * UNIT);
            // The cut puts daughters behind sons of similar position: a daughter born first gets
            // 1000000 / 20 = 50000 points, and a son born second 500000.
            if (self.IsFemale())
                score /= 20;
        } else if (IsBrotherOf(self, ruler)) {
            // Daughters are passed over in this walk, so a sister of the ruler gets 0 and depends
            // on what follows.
            score = BrotherScore(self, ruler, today, 10000 * UNIT, false);
        } else if (IsUncleOf(self, ruler)) {
            score = (self.IsFemale() ? 1500 : 3000) * UNIT + age * UNIT;
        }
    }
    // A floor for the ruler's children who bear his family name but got less than one point from
    // the rules above.
    if (score < UNIT && law == SUCCESSION_OLD_EGYPTIAN && self.IsChild(MakeCharacterRef(ruler)) &&
        self.GetFamilyName() == ruler.GetFamilyName())
        score = 2000 * UNIT;
    return score;
}

int64_t SeniorityScore(const CCharacter& self, const CCharacter& ruler, const CDate& today)
{
    if (self.IsFemale())
        return 0;
    const int64_t age = self.GetAge();
    const CCharacter* rulersFather = Valid(ruler.GetFatherRef());
    const CCharacter* father = Valid(self.GetFatherRef());
    // The tests run from the nearest relation outwards and the first match decides, so their order
    // is part of the rule. Unlike the other laws, sisters take up positions here although they
    // cannot score themselves.
    if (IsBrotherOf(self, ruler))
        return BrotherScore(self, ruler, today, 1000000 * UNIT, true);
    // Covers the ruler's sons and the sons of his siblings through the father. The father's
    // seniority outweighs the character's own age: a father born 40 years ago gives 400000 points,
    // and the son's age of 20 adds just 20.
    if (father != nullptr && (father->GetId() == ruler.GetId() || SharesParent(*father, ruler)))
        return 10000 * UNIT * (today.GetYear() - father->GetBirthDate().GetYear()) + age * UNIT;
    // The ruler's father, or a brother of that father, at 10000 points plus age.
    if (rulersFather != nullptr && (rulersFather->GetId() == self.GetId() || SharesParent(*rulersFather, self)))
        return 10000 * UNIT + age * UNIT;
    // Cousins whose father is a sibling of the ruler's father.
    if (rulersFather != nullptr && father != nullptr &&
        (father->GetId() == rulersFather->GetId() || SharesParent(*father, *rulersFather)))
        return 8000 * UNIT + age * UNIT;
    // Any other man of the family. The ruler's empty name is ruled out first, so two characters
    // without a family do not count as kin.
    if (!ruler.GetFamilyName().empty() && self.GetFamilyName() == ruler.GetFamilyName())
        return 5000 * UNIT + age * UNIT;
    return 0;
}

int64_t EgyptianScore(const CCharacter& self, const CCharacter& ruler)
{
    if (ruler.GetFamilyName().empty() || self.GetFamilyName() != ruler.GetFamilyName())
        return 0;
    const int64_t age = self.GetAge();
    // Someone of the other sex is favoured a thousandfold: at age 1 that is 1000000 points,
    // against 60000 for a 60-year-old of the ruler's sex. At age 0 both give 0, and MonarchyScore
    // goes on to its fallback.
    return self.IsFemale() == ruler.IsFemale() ? 1000 * UNIT * age : 1000000 * UNIT * age;
}

int64_t MonarchyScore(const CCharacter& self, const CCountry& country, const CDate& today)
{
    const CCharacter* ruler = Valid(country.GetMonarch());
    const int32_t law = country.GetSuccessionLaw();
    int64_t score = 0;
    // Without a valid ruler no law can be applied, and the score stays 0 for the fallback.
    if (ruler != nullptr) {
        switch (law) {
        case SUCCESSION_AGNATIC: score = AgnaticScore(self, *ruler, today); break;
        case SUCCESSION_COGNATIC:
        case SUCCESSION_OLD_EGYPTIAN: score = CognaticScore(self, *ruler, today, law); break;
        case SUCCESSION_AGNATIC_SENIORITY: score = SeniorityScore(self, *ruler, today); break;
        case SUCCESSION_EGYPTIAN: score = EgyptianScore(self, *ruler); break;
        default: break;
        }
    }

    // The fallback: standing and family.
    static const std::string noFamily;
    // With no ruler the name is empty, and sameFamily is then false for everyone.
    const std::string& rulersFamily = ruler != nullptr ? ruler->GetFamilyName() : noFamily;
    const bool sameFamily = !rulersFamily.empty() && self.GetFamilyName() == rulersFamily;
    // Women reach the fallback only under these three laws and only within the ruler's family.
    // Otherwise they keep what the law gave them, which may be 0.
    if (self.IsFemale() && !((law == SUCCESSION_COGNATIC || law == SUCCESSION_EGYPTIAN ||
                              law == SUCCESSION_OLD_EGYPTIAN) &&
                             sameFamily))
        return score;
    // A claim by law of at least one point is final. Anything smaller is replaced below, not added
    // to.
    if (score >= UNIT)
        return score;
    // Prestige is divided as a whole number before scaling, so 90 prestige gives 2 points and
    // anything from 0 to 39 gives none.
    score = int64_t{self.GetPopularity().GetThousandths()} + self.GetProminence().GetThousandths() +
            int64_t{FamilyPrestige(self) / 40} * UNIT;
    if (sameFamily)
        score += 1000 * UNIT;
    if (const CCharacter* mother = Valid(self.GetMotherRef()); mother != nullptr && mother->GetFamilyName() == rulersFamily)
        score += 600 * UNIT;
    if (!self.IsFemale() && self.IsMarried(today)) {
        const CCharacter* spouse = Valid(self.GetSpouseRef());
        if (spouse != nullptr && spouse->GetFamilyName() == rulersFamily)
            score += 500 * UNIT;
    }
    // The reductions from here on multiply. A girl under age with 1600 points drops to 1200 and
    // then to 600.
    if (self.IsFemale())
        score = score * 750 / UNIT;
    if (self.GetFamilyName().empty())
        score /= 2;
    if (self.GetAge() < CCharacter::GetAdultAge())
        score /= 2;
    return score;
}

// --- Tribe ---

int64_t TribalScore(const CCharacter& self, const CCountry& country)
{
    const int64_t martial = self.GetEffectiveAttribute(ATTRIBUTE_MARTIAL);
    const int64_t charisma = self.GetEffectiveAttribute(ATTRIBUTE_CHARISMA);
    const int64_t finesse = self.GetEffectiveAttribute(ATTRIBUTE_FINESSE);
    // Martial counts double: martial 8, charisma 5 and finesse 6 make 27 points.
    int64_t score = (2 * martial + charisma + finesse) * UNIT;
    // Scaling before the division keeps the fraction: 75 prestige is worth 1.5 points.
    const int64_t prestige = int64_t{FamilyPrestige(self)} * UNIT / 50;
    const CCharacter* ruler = Valid(country.GetMonarch());
    const std::string rulersFamily = ruler != nullptr ? ruler->GetFamilyName() : std::string();
    // The ruler's own family gets only half of its prestige, which helps the other families to the
    // succession.
    score += self.GetFamilyName() == rulersFamily ? prestige / 2 : prestige;
    for (const CIdRef& chief : country.GetClanChiefs())
        if (chief.GetId() == self.GetId()) {
            score += 100 * UNIT;
            // The bonus is given once, even if the list names him again.
            break;
        }
    return score;
}

// --- Republic ---

// One line of a party's explanation: a gain in green, a loss in red.
std::string ExplainLine(const char* key, int64_t change, bool gain)
{
    // Changes are fractions in thousandths, so multiplying by 100 turns them into a percentage in
    // the same units: 500 becomes 50000, shown as 50%.
    return "\n   " + Localise(key) + (gain ? ": \xA7G" : ": \xA7R") +
           FixedPointToStringFixed(static_cast<int32_t>(change * 100), 1) + "%\xA7W";
}

int64_t RepublicScore(const CCharacter& self, CCountry& country, std::string* text)
{
    // Support is measured from 0 to 1000 thousandths of a party's votes. A popularity of 100
    // points is 100000 thousandths and gives 500, half of the support.
    const int64_t popularity = self.GetPopularity().GetThousandths() / 200;
    // Names shorter than two characters earn nothing. Otherwise 1000 prestige gives 250, and the
    // cap of 500 is reached at 2000.
    const int64_t family =
        self.GetFamilyName().size() >= 2 ? std::min<int64_t>(int64_t{FamilyPrestige(self)} * UNIT / 4000, 500) : 0;
    const int64_t base = popularity + family;
    // A character without a stored party is judged by the one ComputeParty works out for him.
    const int32_t party = self.GetParty() != CCharacter::NO_PARTY ? self.GetParty() : self.ComputeParty();
    const int64_t senate = GetDefines().GetCountry(DEFINE_SENATE_SIZE).GetThousandths();
    const CReligion* stateReligion = &country.GetReligion();
    const CCulture* primary = &country.GetPrimaryCulture();
    const CCulture* culture = self.GetCulture();
    const bool infidel = self.GetReligion() != stateReligion;
    // A character without a culture counts as a foreigner. Provincial means the same culture group
    // but not the primary culture, so the two never apply together.
    const bool foreigner =
        culture == nullptr || &culture->GetCultureGroup() != &primary->GetCultureGroup();
    const bool provincial = !foreigner && culture != primary;

    int64_t total = 0;
    for (int32_t i = 0; i < PARTY_COUNT; ++i) {
        // The lines are written only for a text: the ranking asks for the
        // score alone, for every candidate every month.
        std::string lines;
        const auto explain = [&](const char* key, int64_t amount, bool gain) {
            if (text != nullptr)
                lines += ExplainLine(key, amount, gain);
        };
        explain("STAT_POPULARITY", popularity, true);
        if (family > 0)
            explain("STAT_FAMILY_PRESTIGE", family, true);
        // Moves the score and records the line in one step, so the explanation cannot differ from
        // the sum. The base was counted already, which is why its lines go through explain alone.
        const auto change = [&](int64_t& s, const char* key, int64_t amount) {
            s += amount;
            explain(key, amount, amount > 0);
        };
        int64_t s = base;
        if (party != i)
            change(s, "NOT_PARTY_MEMBER", -500);
        const CIdRef& leaderRef = country.GetParty(i).GetLeader();
        // The leader himself gets the full bonus, and the friend, family and rival tests are left
        // out for him.
        if (leaderRef.GetId() == self.GetId()) {
            change(s, "PARTY_LEADER", 1000);
        } else {
            const CCharacter* leader = Valid(leaderRef);
            if (self.IsFriend(leaderRef))
                change(s, "PARTY_LEADER_FRIEND", 500);
            if (!self.GetFamilyName().empty() && leader != nullptr && leader->GetFamilyName() == self.GetFamilyName())
                change(s, "PARTY_LEADER_FAMILY", 250);
            if (self.IsRival(leaderRef))
                change(s, "PARTY_LEADER_RIVAL", -500);
        }
        // The religious party punishes a different faith hardest, as the civic party does a
        // different culture below. Even a leader with a base of 1000 and the 1000 bonus is brought
        // down to 0 by -2000.
        if (infidel)
            change(s, "INFIDEL", i == PARTY_RELIGIOUS ? -2000 : -500);
        if (foreigner)
            change(s, "FOREIGNER", i == PARTY_CIVIC ? -2000 : -900);
        else if (provincial)
            change(s, "PROVINCIAL", i == PARTY_CIVIC ? -1000 : -500);
        // Clamped only after all changes, so that a surplus can absorb losses: 500 + 1000 as
        // leader - 500 as infidel still gives full support. The explained lines are the unclamped
        // changes and need not add up to the percentage shown.
        s = std::clamp<int64_t>(s, 0, UNIT);
        // Turns the party's strength, out of 100, into its share of the senate in thousandths of a
        // senator. A strength of 40 in a senate of 300 gives 400 * 300000 / 1000 = 120000, or 120
        // senators; support of 500 then wins 60 of them.
        const int64_t weight = int64_t{country.GetParty(i).GetStrength()} * UNIT * UNIT / (100 * UNIT) * senate / UNIT;
        const int64_t votes = s * weight / UNIT;
        total += votes;
        if (text != nullptr)
            *text += GetPartyColorCode(i) + GetPartyName(i) + "\xA7W: \xA7G" +
                     FixedPointToStringFixed(static_cast<int32_t>(votes), 0) + "\xA7W/" +
                     FixedPointToStringFixed(country.GetPartySeats(i) * 1000, 0) + " (" +
                     FixedPointToStringFixed(static_cast<int32_t>(s * 100), 1) + "%)" + lines + "\n";
    }
    return total;
}
} // namespace

CFixedPoint CCharacter::CountFriendlySenators() const
{
    CCountry* country = m_country.IsValid() ? m_country.GetCountry() : nullptr;
    // Only a character employed by the country he belongs to, and only in a republic, has senators
    // to count; the rest get zero.
    if (country == nullptr || GetEmployerTag().GetIndex() != m_country.GetIndex() ||
        country->GetGovernment().GetKind() != GOVERNMENT_REPUBLIC)
        return CFixedPoint();
    const int64_t votes = RepublicScore(*this, *country, nullptr);
    // The sum is held in 64 bits but the result in 32, so it is clamped before the cast.
    return CFixedPoint::FromThousandths(static_cast<int32_t>(std::clamp<int64_t>(votes, 0, INT32_MAX)));
}

std::string CCharacter::GetHeirScore(bool explain)
{
    int64_t score = 0;
    std::string text;
    CCountry* country = m_country.IsValid() ? m_country.GetCountry() : nullptr;
    // The score stays 0 for a character who serves no valid country or a different one from his
    // own. The ranking call stores that 0 and so clears an earlier score.
    if (country != nullptr && GetEmployerTag().GetIndex() == m_country.GetIndex()) {
        const CDate today = GetToday();
        switch (country->GetGovernment().GetKind()) {
        case GOVERNMENT_MONARCHY: score = MonarchyScore(*this, *country, today); break;
        case GOVERNMENT_TRIBAL: score = TribalScore(*this, *country); break;
        case GOVERNMENT_REPUBLIC: score = RepublicScore(*this, *country, explain ? &text : nullptr); break;
        default: break;
        }
    }
    // The two modes have separate results: explaining returns the text and leaves m_heirScore as
    // it was, while ranking stores the score and returns an empty string. Only a republic writes
    // text, so for other governments the explanation is empty.
    if (explain)
        return Trim(text);
    m_heirScore = score;
    return std::string();
}
