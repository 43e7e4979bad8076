/*
 * Settles a computer country's waiting proposals by chance and posts the outcomes as commands. A
 * request's answer is posted before any seizure of its envoy. The chances come from the action
 * itself, while the draws share one generator seeded through Seed, so a run repeats only if the
 * draws keep their order.
 */
#include "game/diplomacy/computerrecipient.h"

#include "engine/script/globals.h"
#include "game/ai/airandom.h"
#include "game/character/character.h"
#include "game/character/charactercommands.h"
#include "game/country/country.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/diplomacy/diplomaticactioncommand.h"

namespace
{
// Only an envoy more loyal than this is seized.
constexpr int32_t SEIZED_ABOVE_LOYALTY = 66000;

constinit CSingletonOwner<CComputerRecipient> g_computerRecipient;
} // namespace

CComputerRecipient& GetComputerRecipient()
{
    return g_computerRecipient.Get();
}

void CComputerRecipient::Seed(uint32_t seed)
{
    SeedAIRandom(seed);
}

int32_t CComputerRecipient::Draw()
{
    return AIRand() % 100;
}

void CComputerRecipient::AnswerProposals(CCountry& country, IDiplomacyPoster& poster)
{
    if (!poster.ChoosesForComputers()) {
        country.ClearProposalInbox();
        return;
    }
    for (const auto& action : country.GetProposalInbox()) {
        bool declined = false;
        const bool request = action->IsRequest();
        if (action->NeedsAnswer() && request) {
            // A chance of 30 accepts on draws 0 to 29. The type is set before CreateCommand
            // because the command carries a clone of the action.
            action->SetType(Draw() < action->GetAcceptChance() ? ACTION_ACCEPTED : ACTION_DECLINED);
            declined = action->GetType() == ACTION_DECLINED;
            poster.PostCommand(action->CreateCommand());
        }
        const bool addressedHere = action->GetRecipient().GetIndex() == country.GetTag().GetIndex();
        if (!((!action->NeedsAnswer() && request && addressedHere) || declined))
            continue;
        CCharacter* envoy = action->GetCharacter();
        if (envoy == nullptr || !envoy->IsValid() || envoy->GetEffectiveLoyalty().GetThousandths() <= SEIZED_ABOVE_LOYALTY)
            continue;
        // Imprisonment takes a second draw, made only when the first spared him: chances of 20 and
        // 50 kill in 20 cases of 100 and imprison in 40.
        if (Draw() < action->GetKillChance())
            poster.PostCommand(std::make_unique<CSiezeEnvoyCommand>(envoy, false, country.GetTag()));
        else if (Draw() < action->GetImprisonChance())
            poster.PostCommand(std::make_unique<CSiezeEnvoyCommand>(envoy, true, country.GetTag()));
    }
    country.ClearProposalInbox();
}
