// What becomes of the characters of a country that another annexes.
#include "game/character/court.h"

#include "engine/platform/random.h"
#include "game/character/character.h"
#include "game/character/characterref.h"
#include "game/country/country.h"

#include <vector>

namespace
{
// Synchronisation trace number of the draw that decides a man's capture.
constexpr int32_t kCaptureDraw = 54;
// The draw modulo this, in whole prominence points.
constexpr int32_t kCaptureRange = 500;
constexpr int32_t kLoyaltyLoss = 50000;
} // namespace

void CCourt::AnnexCourt(CCountry& annexer, CCountry& annexed)
{
    // A captured man leaves the list while it is walked.
    std::vector<CCharacter*> court;
    for (const CIdRef& reference : annexed.GetCharacters())
        if (CCharacter* character = FindCharacter(reference))
            court.push_back(character);
    for (CCharacter* character : court) {
        // Every prisoner goes free: a foreigner held here acts for his home
        // country, but no one would ever release him once the captor is
        // gone.
        if (character->IsPrisoner()) {
            character->Release();
            continue;
        }
        if (!(character->GetEmployerTag() == annexed.GetTag()))
            continue;
        if (character->GetAge() < CCharacter::GetAdultAge() || character->IsFemale())
            continue;
        const int32_t chance = Random(kCaptureDraw) % kCaptureRange * 1000;
        if (character->GetProminence().GetThousandths() <= chance)
            continue;
        character->AddLoyalty(CFixedPoint::FromThousandths(-kLoyaltyLoss));
        character->SetProminence(CFixedPoint());
        character->SetCountry(annexer.GetTag(), true);
        character->Imprison(annexer.GetTag());
    }
}
