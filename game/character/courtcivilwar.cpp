// What a country's civil wars read of its characters and do to them, the
// purge of the court that lost one, and the revolt of a character the
// country tried to imprison.
#include "game/character/court.h"

#include "engine/platform/random.h"
#include "engine/script/idtables.h"
#include "game/character/character.h"
#include "game/character/charactermessages.h"
#include "game/character/charactermoves.h"
#include "game/character/title.h"
#include "game/country/country.h"
#include "game/definitions/fixedpointmath.h"
#include "game/definitions/localise.h"
#include "game/map/gamelink.h"

#include <vector>

namespace
{
// Trace number of the purge's draws.
constexpr int32_t kPurgeDraw = 35;
// A member of the defeated court goes over to the winner from this draw on.
constexpr int32_t kTakenFrom = 34;

// A null id is turned away before the lookup, so a member without a recorded father or mother
// counts as having none.
bool IsRegistered(const CIdRef& reference)
{
    return !reference.GetId().IsNull() && FindObjectById<CCharacter>(reference.GetId()) != nullptr;
}
} // namespace

// The list is resolved into pointers first, since members move out of the loser's court during the
// walk. Each resolved member then falls into one of three outcomes: he dies with his faction, he
// stays where he is, or he goes over to the winner.
void CCourt::PurgeDefeatedCourt(CCountry& winner, CCountry& loser)
{
    const CDate today = GetToday();
    std::vector<CCharacter*> court;
    for (const CIdRef& reference : loser.GetCharacters())
        if (CCharacter* member = reference.GetId().IsNull() ? nullptr : FindObjectById<CCharacter>(reference.GetId()))
            court.push_back(member);
    for (CCharacter* member : court) {
        member->SetHoldings(0);
        // Drawn before any branch, so each member uses exactly one draw whatever becomes of him,
        // and the synchronised sequence stays the same on every machine.
        int32_t draw = Random(kPurgeDraw) % 100;
        // A registered parent or a child makes going over likelier. Without such kin a draw of 34
        // or more is needed (66 in 100); with them 14 is enough, as 14 + 20 = 34 (86 in 100).
        if (IsRegistered(member->GetFatherRef()) || IsRegistered(member->GetMotherRef()) || member->HasChildren())
            draw += 20;
        // The faction's own people die with it, unless married abroad.
        const CCountryTag& country = member->GetCountryTag();
        const CCountry* own = country.IsValid() ? country.GetCountry() : nullptr;
        if (own != nullptr && own->IsCivilWarFaction() &&
            country.GetIndex() == member->GetHomeCountry().GetIndex()) {
            // Counts only for a member whose spouse saves him below. He needs a draw of 84 to go
            // over (84 - 50 = 34), or 64 with kin (64 + 20 - 50).
            draw -= 50;
            const CCharacter* spouse = member->GetLivingSpouse(today);
            // Only the spouse's home country decides. A member who dies here skips the rest, so
            // the winner gets no share of his wealth.
            if (spouse == nullptr || spouse->GetHomeCountry().GetIndex() == member->GetHomeCountry().GetIndex()) {
                member->Die(today, true, false);
                continue;
            }
        }
        if (draw < kTakenFrom)
            continue;

        // Noted before the move, because leaving the court can change who the loser's monarch is.
        const bool ruler = loser.GetMonarch().GetId() == member->GetId();
        const bool adult = member->GetAge() >= CCharacter::GetAdultAge();
        if (member->GetWealth().GetThousandths() > 0) {
            // The winner gains two thousandths of the wealth: 500.000 brings 1.000. The rest is
            // lost, as the member's wealth is cleared next.
            winner.AddIncome(2, MultiplyFixed(member->GetWealth(), CFixedPoint::FromThousandths(2)));
            member->SetWealth(CFixedPoint());
        }
        member->SetPopularity(CFixedPoint());
        ::MoveCharacterToCountry(*member, winner.GetTag(), false, false, !ruler && !adult);
        if (ruler) {
            if (winner.IsPlayerCountry()) {
                const CCountryTag& now = member->GetCountryTag();
                CTextVariables variables = winner.GetTextVariables();
                variables.Add("NAME", member->GetName() + " (\xA7Y" + Localise("REBEL_LEADER") + "\xA7W)");
                variables.Add("MESSENGER", Localise("MESSAGE_HEAD_MARS"));
                variables.Add("PRONOUN", PossessivePronoun(*member));
                const CCountry* home = now.IsValid() ? now.GetCountry() : nullptr;
                PostCharacterMessage("WEEXECUTE", std::move(variables), winner.GetTag(), now,
                                     home != nullptr ? home->GetCapital() : 0, *member);
                PlayNamedSound("character_death");
            }
            // The old ruler dies only after the move, so he dies as a member of the winner's court
            // and the message above still describes him alive.
            member->Die(today, true, false);
        } else if (adult) {
            // A minor who is not the ruler reaches neither branch and lives at the winner's court
            // at liberty.
            member->Imprison(winner.GetTag());
        }
    }
}

void CCourt::StartRevolt(CCountry& country, CCharacter& rebel, const std::string& region)
{
    // An empty region is how the caller says that the rebel governs nothing.
    if (region.empty())
        country.StartCharacterCivilWar(rebel);
    else
        country.StartGovernorIndependence(rebel, region);
}
