// The court's share of a country's day: prisoners and envoys after each
// member's day, the end of a ruler's term, and the characters a country
// takes in.
#include "game/character/character.h"
#include "game/character/charactermoves.h"
#include "game/character/court.h"
#include "game/character/family.h"
#include "game/character/job.h"
#include "game/character/title.h"
#include "game/country/country.h"
#include "game/map/gamelink.h"

namespace
{
// Gives null when no character answers to the id; the callers then do nothing.
CCharacter* FindById(const CId& id)
{
    return FindCharacter(CIdRef(id, std::string()));
}

// An invalid tag, or one without a country, counts as owning nothing.
bool Owns(const CCountryTag& tag)
{
    const CCountry* country = tag.IsValid() ? tag.GetCountry() : nullptr;
    return country != nullptr && country->Exists();
}
} // namespace

void CCourt::EndMemberDay(CCountry& country, CCharacter& member)
{
    const CCountryTag& tag = country.GetTag();
    if (member.IsPrisoner()) {
        // Copied, because the home is changed below while this value has already decided the case.
        const CCountryTag home = member.GetPrisonerHome();
        if (home == tag) {
            if (!CanImprison(country, &member))
                member.Release();
        } else if (!Owns(home) && !home.IsBarbarian()) {
            // The home must change before the release, so that he is freed as this country's man
            // and not as that of a country without land.
            member.SetPrisonerHome(tag);
            member.Release();
        }
        // A prisoner's post is not looked at, so an envoy in prison is not recalled by this day's
        // step.
        return;
    }
    const CJob& job = member.GetJob();
    // The comparison is strict: a mission that ends today still runs today, and the envoy is
    // recalled tomorrow. The cast relies on the IsDiploJob test before it.
    if (job.IsValid() && job.IsDiploJob() && static_cast<const CDiploJob&>(job).GetEndDate() < GetToday())
        CFamilyDatabase::RecallDiplomat(member);
}

void CCourt::EndRule(const CId& ruler)
{
    if (CCharacter* character = FindById(ruler))
        character->SetLastRulerTerm(GetToday());
}

void CCourt::DismissRulerTitle(const CCountryTag& country, const CId& formerRuler)
{
    if (CCharacter* character = FindById(formerRuler))
        CTitleDatabase::GetInstance().GetTitleByType(TITLE_RULER).Dismiss(country, *character, false);
}

void CCourt::JoinCountry(CCharacter& character, const CCountryTag& tag)
{
    // Unlike the envoys' moves, which pass false, this is a full change of country.
    character.SetCountry(tag, true);
}

void CCourt::CreateRandomCharacters(const CCountryTag& tag, const CCulture& culture, const CReligion& religion,
                                    int32_t count)
{
    // A count of zero or less creates nobody and makes no draw.
    for (int32_t i = 0; i < count; ++i)
        CreateRandomCharacter(tag, &culture, &religion, false, nullptr);
}
