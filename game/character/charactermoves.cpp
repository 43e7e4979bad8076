// Random characters, the refuge a character flees to, and moving a character
// from one country to another.
#include "game/character/charactermoves.h"

#include "engine/platform/random.h"
#include "engine/script/keywordids.h"
#include "game/character/character.h"
#include "game/character/charactermessages.h"
#include "game/character/family.h"
#include "game/character/job.h"
#include "game/character/objective.h"
#include "game/character/title.h"
#include "game/character/trait.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/culture.h"
#include "game/definitions/government.h"
#include "game/definitions/localise.h"
#include "game/definitions/religion.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/region.h"
#include "game/military/unit.h"
#include "game/script/scope.h"

namespace
{
// Trace numbers of the draws that make a new character and his genes.
constexpr int32_t TAG_NEW_CHARACTER = 35;
constexpr int32_t TAG_DNA = 56;
// The seed of the scope in which a moved character's titles are looked at.
constexpr int32_t SEED_MOVE = 5689;
// 365 days of 24 hours: dates here are plain hour counts, so a year of age is a fixed step with no
// leap days.
constexpr int32_t HOURS_PER_YEAR = 8760;
constexpr int32_t HOURS_PER_DAY = 24;
constexpr int32_t TRAIT_DRAWS = 3;
constexpr int32_t DNA_LENGTH = 9;

// Gives 0 to modulo - 1. The modulo must not be zero, so callers check that a country owns
// provinces, or that there are traits to pick from, before they draw.
int32_t Draw(int32_t modulo)
{
    return Random(TAG_NEW_CHARACTER) % modulo;
}

CFixedPoint Thousandths(int32_t value)
{
    return CFixedPoint::FromThousandths(value);
}

// The owned province at the position, counted in the country's order.
int32_t OwnedProvinceAt(const CCountry& country, int32_t position)
{
    // The position counts down to zero as the ids go by: position 2 passes two ids and returns the
    // third. A position past the end falls through to 0.
    for (const int32_t id : country.GetOwnedProvinces())
        if (position-- == 0)
            return id;
    return 0;
}

bool BelongsTo(const CCharacter* character, const CCountryTag& tag)
{
    return character != nullptr && character->GetCountryTag() == tag;
}
} // namespace

// Hands over the country's own culture and religion and no province, so the longer overload draws
// the birthplace. For a tag without a country both go in as null.
CCharacter& CreateRandomCharacter(const CCountryTag& tag, bool female)
{
    const CCountry* country = CountryOf(tag);
    return CreateRandomCharacter(tag, country != nullptr ? &country->GetPrimaryCulture() : nullptr,
                                 country != nullptr ? &country->GetReligion() : nullptr, female, nullptr);
}

CCharacter& CreateRandomCharacter(const CCountryTag& tag, const CCulture* culture, const CReligion* religion,
                                  bool female, const CProvince* province)
{
    const CDate today = GetToday();
    const CCountry* country = CountryOf(tag);
    // The capital is only the fallback: as soon as one province is owned, the draw replaces it. A
    // caller that passes a province skips this draw, which shifts every later draw from the
    // generator.
    if (province == nullptr && country != nullptr) {
        province = country->GetCapitalProvince();
        if (const int32_t owned = country->GetOwnedProvinces().GetCount(); owned > 0)
            province = FindProvince(OwnedProvinceAt(*country, Draw(owned)));
    }

    CFamilyDatabase& families = CFamilyDatabase::GetInstance();
    auto* character = new CCharacter(CId(CCharacter::ID_TYPE, families.NewCharacterIdNumber()));
    character->SetMartial(Draw(10));
    character->SetFinesse(Draw(10));
    character->SetCharisma(Draw(10));
    // Draw(9) gives 0 to 8, so the value runs from 200 to 1000 thousandths in steps of 100. A draw
    // of 3 makes 0.500.
    character->SetFertility(Thousandths(200 + 100 * Draw(9)));
    character->SetHealth(Thousandths(200 + 100 * Draw(9)));
    const int32_t draw = Random(TAG_NEW_CHARACTER);
    const int32_t years = female ? 16 + draw % 8 : 25 + draw % 15;
    // Goes back the full years, then forward 0 to 364 days, so the age reached is usually one year
    // less than `years`. With 25 years and 364 days forward a man is 24 years and one day old.
    character->SetBirthDate(CDate::FromHours(today.GetHours() - years * HOURS_PER_YEAR + Draw(365) * HOURS_PER_DAY));
    character->UpdateAge(today);
    if (province != nullptr) {
        character->SetProvince(province->GetId());
        character->SetHomeCountry(province->GetOwner());
    }
    // Without a province either, the religion becomes null, and the culture below falls back in
    // the same way.
    if (religion == nullptr || !religion->IsValid())
        religion = province != nullptr ? &province->GetReligion() : nullptr;
    character->SetReligion(religion);

    const CTraitDatabase& traits = CTraitDatabase::GetInstance();
    // Index 0 is never drawn: with 5 traits, Draw(4) gives 0 to 3 and so index 1 to 4. The count
    // must exceed 1, or the modulo would be zero. A trait that CanHaveTrait refuses is not drawn
    // again, so he may end with fewer than three.
    for (int32_t i = 0; i < TRAIT_DRAWS && traits.GetCount() > 1; ++i) {
        const CTrait& trait = traits.GetTraitByIndex(1 + Draw(traits.GetCount() - 1));
        if (character->CanHaveTrait(trait))
            character->AddTrait(trait);
    }
    character->SetFemale(female);
    if (culture == nullptr || !culture->IsValid())
        culture = province != nullptr ? &province->GetCulture() : nullptr;
    character->SetCulture(culture);

    // Names come from the culture's group, so a character without a real culture gets none here.
    // In a monarchy the ruler's family name goes to PickRandomFamily as the one to leave out. The
    // full name is built last, from the parts set before it.
    if (culture != nullptr && culture->IsValid()) {
        const CCultureGroup& group = culture->GetCultureGroup();
        std::string excluded;
        if (const CCharacter* ruler = country != nullptr ? country->GetMonarch().Get<CCharacter>() : nullptr;
            ruler != nullptr && country->GetGovernment().GetKind() == GOVERNMENT_MONARCHY)
            excluded = ruler->GetFamilyName();
        character->SetFamilyName(group.PickRandomFamily(excluded));
        character->SetPersonalName(group.GenerateCharacterName(female, nullptr, nullptr));
        character->SetNickname(group.GenerateNickname(*character));
        character->SetName(character->BuildFullName());
    }
    families.AddCharacter(*character);
    character->SetCountry(tag, false);

    // Nine letters from 'a' to 'p', drawn under their own trace number: a remainder of 15 gives
    // 'p'.
    std::string dna(DNA_LENGTH, 'a');
    for (char& gene : dna)
        gene = static_cast<char>('a' + Random(TAG_DNA) % 16);
    character->SetDna(dna);

    // The draw of one in a hundred is made only for a man without holdings whose country owns
    // land, and the province is drawn only if it succeeds. The number of draws therefore depends
    // on the game state, which has to be equal on every machine.
    if (!character->HasHoldings() && !female && country != nullptr) {
        if (const int32_t owned = country->GetOwnedProvinces().GetCount(); owned > 0 && Draw(100) == 0)
            character->SetHoldings(OwnedProvinceAt(*country, Draw(owned)));
    }
    character->InitPartyAffinities(today);
    character->RecalculateModifiers();
    return *character;
}

// Scores every country that passes the exclusions and returns the tag with the highest score, or
// the empty tag when none passes. It draws no random number and changes nothing, so asking twice
// in the same state gives the same answer.
CCountryTag CCharacter::FindRefugeCountry(const CCountryTag& excluded) const
{
    const CCountryTag& employerTag = GetEmployerTag();
    const CCountry* employer = CountryOf(employerTag);
    const bool adult = m_age >= GetAdultAge();
    const CCharacter* father = FindCharacter(m_father);
    const CCharacter* mother = FindCharacter(m_mother);
    // A spouse counts only while the marriage holds today; otherwise the pointer stays null and
    // BelongsTo answers false for it.
    const CCharacter* spouse = IsMarried(GetToday()) ? FindCharacter(GetSpouseRef()) : nullptr;
    const CProvince* holdings = m_holdings > 0 ? FindProvince(m_holdings) : nullptr;
    const CCountryDatabase& database = GetCountryDatabase();

    CCountryTag best;
    int32_t bestScore = -1;
    for (int32_t index = 1; index < database.GetCount(); ++index) {
        const CCountry* candidate = database.GetCountry(index);
        if (candidate == nullptr)
            continue;
        const CCountryTag& tag = candidate->GetTag();
        // His present country is never a refuge. `excluded` rules out one more country, but only
        // when it is a valid tag.
        if (tag == m_country || !tag.IsNormalCountry() || (excluded.IsValid() && tag == excluded))
            continue;
        // War with his employer bars a country to adults only; a child may still be sent there.
        if (adult && employer != nullptr && employer->IsAtWarWith(tag))
            continue;
        // When the employer has ceased to exist, the country that now owns its capital is passed
        // over.
        if (employer != nullptr && !employer->Exists() && employer->GetCapital() != 0) {
            const CProvince* capital = employer->GetCapitalProvince();
            if (capital != nullptr && capital->GetOwner() == tag)
                continue;
        }
        if (!candidate->Exists())
            continue;

        // A base of 0 to 99 that separates otherwise equal countries without a random draw. Age
        // 30, index 12 and id number 4071 add up to 4113, so the base is 13. Being at least 0, it
        // beats the starting best of -1, so any country that gets this far can win.
        int32_t score = static_cast<int32_t>((static_cast<uint32_t>(m_age) + static_cast<uint32_t>(index) +
                                              GetId().GetNumber()) %
                                             100);
        // The employer's country counts only when he lives elsewhere. Its 1000 outweighs one
        // parent (705) but not both: father and mother together bring 1404.
        if (!(employerTag == m_country) && employerTag == tag)
            score += 1000;
        if (BelongsTo(father, tag))
            score += 705;
        if (BelongsTo(mother, tag))
            score += 699;
        if (BelongsTo(spouse, tag))
            score += 506;
        if (employer != nullptr && employer->GetCivilWarOpponent() == tag && employer->GetCivilWarOpponent().IsValid())
            score += 110;
        if (m_homeCountry == tag)
            score += 106;
        // Compared by address, so only the very same group or culture object matches. The same
        // group gives 101, and the same culture on top of it 201 in all.
        if (m_culture != nullptr && &candidate->GetPrimaryCulture().GetCultureGroup() == &m_culture->GetCultureGroup()) {
            score += 101;
            if (&candidate->GetPrimaryCulture() == m_culture)
                score += 100;
        }
        if (m_religion != nullptr && &candidate->GetReligion() == m_religion)
            score += 95;
        if (employer != nullptr && employer->IsNeighbour(tag))
            score += 10;
        // The same government gives 17 and merely the same kind 16, never both.
        if (employer != nullptr) {
            if (&candidate->GetGovernment() == &employer->GetGovernment())
                score += 17;
            else if (candidate->GetGovernment().GetKind() == employer->GetGovernment().GetKind())
                score += 16;
        }
        if (holdings != nullptr && holdings->GetOwner() == tag)
            score += 159;
        // Each living child in the country adds 500 to 598, and the children add up: id number 205
        // leaves 7 when divided by 99, so that child is worth 507. Two children there outweigh the
        // employer's 1000.
        for (const CIdRef& reference : m_children) {
            const CCharacter* child = FindCharacter(reference);
            if (BelongsTo(child, tag) && child->IsLiving(GetToday()))
                score += 500 + static_cast<int32_t>(child->GetId().GetNumber() % 99);
        }
        // Strictly greater, so on a tie the country with the lower index stays.
        if (score > bestScore) {
            bestScore = score;
            best = tag;
        }
    }
    return best;
}

// Drops the first unfinished objective and leaves finished ones in the list. It returns right
// after the erase, because the iterator is no longer valid for the loop.
void CCharacter::RemoveActiveObjective(const CDate& today)
{
    for (auto objective = m_objectives.begin(); objective != m_objectives.end(); ++objective)
        if (!(*objective)->IsFinished(today)) {
            m_objectives.erase(objective);
            return;
        }
}

// The order matters. Units and provinces go over while his job and old country can still be read,
// then the message is posted, the post and titles are dropped, and only then does he change
// country and perhaps take the throne.
void MoveCharacterToCountry(CCharacter& character, const CCountryTag& tag, bool takeCommand, bool mayRule,
                            bool arrivesFree)
{
    const CDate today = GetToday();
    CCountry* destination = CountryOf(tag) != nullptr ? tag.GetCountry() : nullptr;
    // A copy, because the old tag is still compared after SetCountry has changed the character's
    // own.
    const CCountryTag from = character.GetCountryTag();
    // Nobody rules the empty tag.
    bool rules = false;
    // Settled before anything moves and applied at the end. A ruler with a death year below 2
    // counts as having no death date, so he keeps the throne.
    if (mayRule && destination != nullptr) {
        const CCharacter* ruler = destination->GetMonarch().Get<CCharacter>();
        rules = !destination->Exists() || ruler == nullptr || !ruler->IsValid() ||
                (ruler->GetDeathDate().GetYear() >= 2 && !ruler->IsAlive(today));
    }

    const CJob& job = character.GetJob();
    // The armies and navies he leads go over with him.
    CCountry* origin = CountryOf(from);
    if (takeCommand && job.IsValid() && origin != nullptr && destination != nullptr && origin != destination) {
        // Collected first and handed over afterwards, so that the origin's unit list is not walked
        // while units are being given away.
        std::vector<CUnit*> led;
        for (CUnit* unit : origin->GetUnits())
            if (unit->GetLeader().GetId() == character.GetId())
                led.push_back(unit);
        for (CUnit* unit : led)
            origin->GiveUnitTo(*unit, *destination);
    }
    // Only provinces his old country both owns and controls change owner. Of five provinces in the
    // region, one occupied by an enemy and one owned by a third country stay as they are, and
    // three go over.
    if (takeCommand && job.IsValid() && job.IsProvinceJob() && tag.IsValid()) {
        const CMap* map = GetMap();
        const CRegion* region =
            map != nullptr ? map->FindRegion(static_cast<const CProvinceJob&>(job).GetRegion()) : nullptr;
        if (region != nullptr)
            for (const int32_t id : region->GetProvinces())
                if (CProvince* province = FindProvince(id);
                    province != nullptr && province->GetOwner() == from && province->GetController() == from)
                    province->ChangeOwner(tag, today, true, true);
    }

    // Only the player's country gets a message, when it is the receiving one. The employer is read
    // here, before SetJob and SetCountry, so the text names the one he had before the move.
    if (tag.IsValid() && tag.GetIndex() == GetPlayerTagIndex() && destination != nullptr) {
        CTextVariables variables = destination->GetTextVariables();
        variables.Add("NAME", character.GetDisplayName());
        variables.Add("OTHER", from.GetName());
        variables.Add("MESSENGER", Localise("MESSAGE_HEAD_MARS"));
        const CCountryTag& employer = character.GetEmployerTag();
        const CCountry* employerCountry = CountryOf(employer);
        PostCharacterMessage(arrivesFree ? "CHARARRIVEUS" : "WEIMPRISON", std::move(variables), tag, employer,
                             employerCountry != nullptr ? employerCountry->GetCapital() : 0, character);
    }

    // The title is reached through the job, so it has to be dismissed before SetJob clears the
    // post.
    if (job.IsValid()) {
        job.GetTitle().Dismiss(character.GetEmployerTag(), character, false);
        character.SetJob(nullptr);
    }
    character.RemoveCourtTitles();
    character.RemoveActiveObjective(today);
    // A "who" entry only when he changes country.
    character.SetCountry(tag, tag.GetIndex() != from.GetIndex());
    // `rules` is true only with a destination, so the pointer needs no second test. He becomes
    // ruler after SetCountry, when he already belongs to the country.
    if (rules)
        destination->SetMonarch(character);
    // Titles and modifiers are worked out last, from his new country, his lost post and a throne
    // he may have gained.
    CScope scope(SEED_MOVE);
    character.CheckTitleLoss(scope);
    character.RecalculateModifiers();
}
