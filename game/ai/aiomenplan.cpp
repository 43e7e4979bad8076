/*
 * Update re-arms its own countdown and, while the plan is started, refreshes the money request
 * before it looks for an omen. The choice only reads the country and the omen database, and its
 * result leaves as a posted command.
 */
#include "game/ai/aiomenplan.h"

#include "engine/script/keywordids.h"
#include "game/ai/airandom.h"
#include "game/country/country.h"
#include "game/country/countrycommands.h"
#include "game/definitions/government.h"
#include "game/definitions/omen.h"
#include "game/diplomacy/diplomaticaction.h"

#include <memory>

namespace
{
constexpr float kOmenPriority = 25.0f;
// The omen chance, in hundredths, below which only a republic asks.
constexpr int32_t kLeastOmenChance = 45;
} // namespace

void CAIOmenPlan::Start()
{
    CAIPlan::Start();
    TopUpFunds(m_fundsTarget, m_funds);
    SetPriority(kOmenPriority);
    SetCountdown(1);
}

void CAIOmenPlan::Update()
{
    // Renewed before the started check, so a plan that is not started still comes due again.
    SetCountdown(AIRand() % 3 + 2);
    if (!IsStarted())
        return;
    TopUpFunds(m_fundsTarget, m_funds);
    ChooseOmen();
}

void CAIOmenPlan::ChooseOmen()
{
    const CCountry* country = GetCountry();
    if (country == nullptr || country->HasOmen())
        return;
    const bool republic =
        country->GetGovernment().IsValid() && country->GetGovernment().GetKind() == GOVERNMENT_REPUBLIC;
    // The division drops the last digit: 0.449 is 449 thousandths, becomes 44 and fails, while
    // 0.450 becomes 45 and passes.
    const int32_t chance = country->GetModifier().GetKeywordValue(KEYWORD_OMEN_CHANCE).GetThousandths() / 10;
    if (chance < kLeastOmenChance && !republic)
        return;
    float bestScore = 0.0f;
    const COmen* chosen = nullptr;
    for (const COmen* omen : GetOmenDatabase().GetElements()) {
        // The null omen is no omen to call.
        if (omen == nullptr || !omen->IsValid())
            continue;
        // Draws differ by at most 9 points, so an omen worth 0.2 more than another, 20 points,
        // always outranks it.
        const auto noise = static_cast<float>(AIRand() % 10 + 1);
        const float weight = static_cast<float>(omen->EvaluateForCountry(*country).GetThousandths()) / 1000.0f;
        const float score = weight * 100.0f + noise;
        // Starting from 0 means that an omen worth -0.2 cannot win, since its score is at most
        // -10.
        if (score > bestScore) {
            bestScore = score;
            chosen = omen;
        }
    }
    if (chosen != nullptr)
        if (IDiplomacyPoster* poster = GetDiplomacyPoster())
            poster->PostCommand(std::make_unique<CCallOmenCommand>(GetCountryTag(), chosen->GetOmenName()));
}
