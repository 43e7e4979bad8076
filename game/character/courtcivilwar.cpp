// What a country's civil wars read of its characters and do to them, and the
// revolt of a character the country tried to imprison.
#include "game/character/court.h"

#include "engine/script/idtables.h"
#include "game/character/character.h"
#include "game/character/charactermoves.h"
#include "game/character/title.h"
#include "game/country/country.h"

CCharacter* CCourt::FindCharacterById(const CId& id)
{
    return id.IsNull() ? nullptr : FindObjectById<CCharacter>(id);
}

const CCharacterView& CCourt::GetCharacterView(const CCharacter& character)
{
    return character;
}

CCharacter* CCourt::GetPreferredHeirOf(const CCharacter& character)
{
    int64_t score = 0;
    CCharacter& heir = character.GetPreferredHeir(score);
    return heir.IsValid() ? &heir : nullptr;
}

CFixedPoint CCourt::GetProminenceOf(const CCharacter& character)
{
    return character.GetProminence();
}

CFixedPoint CCourt::GetEffectiveLoyaltyOf(const CCharacter& character)
{
    return character.GetEffectiveLoyalty();
}

std::string CCourt::GetDisplayNameOf(const CCharacter& character)
{
    return character.GetDisplayName();
}

bool CCourt::IsOfAge(const CCharacter& character)
{
    return character.GetAge() >= CCharacter::GetAdultAge();
}

bool CCourt::MayPlot(const CCharacter& character)
{
    return character.CanPlot();
}

CCharacter* CCourt::GetSpouseOf(const CCharacter& character)
{
    if (!character.IsMarried(GetToday()))
        return nullptr;
    return FindCharacter(character.GetSpouses().GetTail()->GetValue());
}

void CCourt::AddLoyaltyTo(CCharacter& character, CFixedPoint amount)
{
    character.AddLoyalty(amount);
}

void CCourt::AddTitleTo(CCharacter& character, const std::string& title)
{
    character.AddTitle(CTitleDatabase::GetInstance().GetTitle(title), true);
}

void CCourt::MoveToCountry(CCharacter& character, const CCountryTag& tag, bool takeCommand, bool mayRule,
                           bool arrivesFree)
{
    ::MoveCharacterToCountry(character, tag, takeCommand, mayRule, arrivesFree);
}

void CCourt::StartRevolt(CCountry& country, CCharacter& rebel, const std::string& region)
{
    if (region.empty())
        country.StartCharacterCivilWar(rebel);
    else
        country.StartGovernorIndependence(rebel, region);
}
