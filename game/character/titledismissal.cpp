// A holder gaining or leaving his title: the title's gain, lose and
// dismissal effects, and the danger that a dismissal provokes him.
#include "engine/platform/random.h"
#include "game/character/character.h"
#include "game/character/job.h"
#include "game/character/title.h"
#include "game/country/country.h"
#include "game/map/gamelink.h"
#include "game/script/scope.h"

namespace
{
constexpr int32_t SEED_DISMISS = 5510;
constexpr int32_t SEED_GAIN = 5511;
// Trace number of the revolt draw.
constexpr int32_t TAG_DISMISSAL_REVOLT = 27;
// The loyalty below which a dismissed holder may revolt.
constexpr int32_t REVOLT_LOYALTY = 50000;
} // namespace

void CTitle::ApplyGainEffect(const CCountryTag& country, CCharacter& character) const
{
    CScope scope(SEED_GAIN);
    scope.SetThis(country);
    scope.SetCharacter(&character);
    ExecuteGainEffect(scope);
}

void CTitle::Dismiss(const CCountryTag& country, CCharacter& holder, bool dismissal) const
{
    CScope scope(SEED_DISMISS);
    scope.SetDate(GetToday());
    scope.SetThis(country);
    scope.SetCharacter(&holder);
    Remove(scope, dismissal);
}

void CTitle::Remove(CScope& scope, bool dismissal) const
{
    CCharacter* holder = scope.GetCharacter();
    CCountry* country = scope.GetThis().IsValid() ? scope.GetThis().GetCountry() : nullptr;
    if (!dismissal || !IsDismissalTriggered(scope)) {
        m_loseEffect.Execute(scope);
        return;
    }
    // Without a holder or his country there is nobody who could revolt.
    if (holder == nullptr || country == nullptr) {
        m_dismissalEffect.Execute(scope);
        return;
    }
    const int32_t shortfall = REVOLT_LOYALTY - holder->GetEffectiveLoyalty().GetThousandths();
    if (shortfall <= 0 || !country->IsRulerCandidate(*holder, true) || !(IsOfficeTitle() || IsCourtier())) {
        m_dismissalEffect.Execute(scope);
        return;
    }
    const bool computer = IsAIControlled(holder->GetEmployerTag());
    if (!DoesDismissalProvokeRevolt(shortfall, computer, country->GetStabilityFactor(), Random(TAG_DISMISSAL_REVOLT))) {
        m_dismissalEffect.Execute(scope);
        return;
    }
    const CJob& job = holder->GetJob();
    if (job.IsValid() && job.IsProvinceJob())
        country->StartGovernorIndependence(*holder, static_cast<const CProvinceJob&>(job).GetRegion());
    else
        country->StartCharacterCivilWar(*holder);
}
