// The tooltips about one character: his information and what dismissing
// him from a title would mean.
#include "engine/platform/strings.h"
#include "game/character/character.h"
#include "game/character/charactermessages.h"
#include "game/character/job.h"
#include "game/character/objective.h"
#include "game/character/title.h"
#include "game/character/trait.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/culture.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/government.h"
#include "game/definitions/localise.h"
#include "game/definitions/party.h"
#include "game/definitions/religion.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/script/scope.h"

#include <algorithm>
#include <cstdint>

namespace
{
// The colour marks around a value: text after kValue keeps its colour until kNormal, so each use
// has to be closed. The literals are split because a hex escape swallows every hex digit that
// follows it.
constexpr const char* kValue = "\xA7" "Y";
constexpr const char* kNormal = "\xA7" "W";
// In thousandths, so 50.000: a loyalty of 49.999 is below it, 50.000 is not.
constexpr int32_t DISLOYAL_BELOW = 50000;
// The seed of the scope a dismissal's condition is tested in.
constexpr int32_t SEED_DISMISSAL_TEXT = 5511;

// key + ": §Y" + value + "§W" + the ending.
std::string Line(const char* key, const std::string& value, const char* ending)
{
    return Localise(key) + ": " + kValue + value + kNormal + ending;
}

std::string OneDecimal(CFixedPoint value)
{
    return FixedPointToStringFixed(value.GetThousandths(), 1);
}

// Zero, a negative id or an id without a province gives an empty name.
std::string ProvinceName(int32_t id)
{
    const CProvince* province = id > 0 ? FindProvince(id) : nullptr;
    return province != nullptr ? province->GetName() : std::string();
}
} // namespace

// Builds the body from top to bottom, and parts that do not apply add nothing. An invalid
// character gives an empty tooltip without even a header.
CTooltipText CCharacter::GetInfoText() const
{
    CTooltipText tooltip;
    if (!IsValid())
        return tooltip;
    tooltip.SetHeader(GetDisplayName());
    const CDate today = GetToday();
    const CCountry* country = CountryOf(m_country);
    // Title names follow the primary culture of the country he is in, not his own culture.
    const std::string culture = country != nullptr ? country->GetPrimaryCulture().GetName() : std::string();

    std::string body;
    if (m_prisoner)
        body += Localise("IMPRISONED_BY") + " " + kValue + (country != nullptr ? country->GetName() : "") +
                kNormal + "\n";
    body += Line("STAT_MARTIAL", std::to_string(GetEffectiveAttribute(ATTRIBUTE_MARTIAL)), ", ");
    body += Line("STAT_CHARISMA", std::to_string(GetEffectiveAttribute(ATTRIBUTE_CHARISMA)), ", ");
    body += Line("STAT_FINESSE", std::to_string(GetEffectiveAttribute(ATTRIBUTE_FINESSE)), "\n");
    body += Localise(IsLiving(today) ? "CHARACTER_AGE" : "CHARACTER_DEAD") + " " + kValue +
            std::to_string(m_age) + kNormal + ", ";
    body += Line("STAT_WEALTH", OneDecimal(m_wealth), "\xA4\n");
    if (!m_traits.IsEmpty()) {
        body += Localise("TRAITS") + ": ";
        for (const auto* node = m_traits.GetHead(); node != nullptr; node = node->GetNext())
            body += kValue + node->GetValue()->GetName() + kNormal + (node->GetNext() != nullptr ? ", " : "\n");
    }
    if (!m_titles.IsEmpty()) {
        body += Localise("TITLES") + ": ";
        const CTitleDatabase& titles = CTitleDatabase::GetInstance();
        // Runs from the tail, so the title added last at the end of the list is named first. The
        // separator therefore tests GetPrevious, where the traits above test GetNext.
        for (const auto* node = m_titles.GetTail(); node != nullptr; node = node->GetPrevious())
            body += kValue + titles.GetTitleByIndex(node->GetValue().GetIndex()).GetNameForCulture(culture) +
                    kNormal + (node->GetPrevious() != nullptr ? ", " : "\n");
    }
    for (const auto& objective : m_objectives)
        if (!objective->IsFinished(today))
            body += Line("OBJECTIVE", Localise(objective->GetType().GetTitleKey()), "\n");
    body += Line("STAT_LOYALTY", OneDecimal(GetEffectiveLoyalty()) + "%", "\n");
    body += Line("STAT_POPULARITY", OneDecimal(m_popularity) + "%", "\n");
    // Corruption is held as a fraction, unlike the percentages around it, so it is multiplied by
    // 100 first: 0.250 is 250 thousandths, becomes 25000 and prints as 25%.
    body += Line("STAT_CORRUPT", FixedPointToStringFixed(GetCorruption().GetThousandths() * 100, 0) + "%", "\n");
    body += Line("STAT_PROMINENCE", OneDecimal(GetProminence()) + "%", "\n");
    body += Line("STAT_CULTURE", m_culture != nullptr ? m_culture->GetName() : std::string(), "\n");
    body += Line("STAT_RELIGION", m_religion != nullptr ? m_religion->GetName() : std::string(), "");

    const CCountry* employer = CountryOf(GetEmployerTag());
    // Party allegiance is shown only for adults whose employer is a republic.
    if (m_age >= GetAdultAge() && employer != nullptr &&
        employer->GetGovernment().GetKind() == GOVERNMENT_REPUBLIC) {
        const int32_t party = GetParty();
        // The convictions a save brings have no bound: summed in 64 bits.
        const int64_t leaning = int64_t{GetPartyAffinity(party)} + GetPartyConviction(party);
        // The wide sum is clamped before it is narrowed to int: two values of 2000000000 add up to
        // 4000000000 and are shown as the largest 32-bit value instead of wrapping to a negative
        // one.
        body += "\n" + Localise("PARTY_ALLEGIANCE") + ": " + GetPartyColorCode(party) + GetPartyName(party) +
                kNormal + " (" +
                FixedPointToStringFixed(static_cast<int>(std::clamp<int64_t>(leaning, INT32_MIN, INT32_MAX)), 0) +
                ")";
    }
    if (HasHoldings())
        body += "\n" + Line("STAT_HOLDINGS", ProvinceName(m_holdings), "");
    const CProvince* location = GetLocation();
    body += "\n" + Line("CHAR_LOCATION", location != nullptr ? location->GetName() : std::string(), "");
    const CJob& job = GetJob();
    if (job.IsValid()) {
        // The kind of job picks which part of his modifiers is described. A job of neither kind
        // gives -1 and no text, and an empty description adds no blank line.
        const int32_t part = job.IsCountryJob() ? MODIFIER_COUNTRY : job.IsProvinceJob() ? MODIFIER_PROVINCE : -1;
        if (const std::string description = part >= 0 ? GetModifierPart(part).GetDescription() : std::string();
            !description.empty())
            body += "\n" + description;
    }
    if (!m_loyalSubunits.empty())
        body += "\n" + Line("NO_OF_LOYAL_REGIMENTS", std::to_string(m_loyalSubunits.size()), "");
    // The heir and the disloyalty warning appear only for characters employed by the player's
    // country.
    if (employer != nullptr && GetEmployerTag().GetIndex() == GetPlayerTagIndex() && IsInGame()) {
        if (employer->GetGovernment().GetKind() == GOVERNMENT_MONARCHY && IsLiving(today) && m_age >= GetAdultAge()) {
            int64_t score = 0;
            const CCharacter& preferred = GetPreferredHeir(score);
            // The validity test keeps an absent heir from passing as the primary one merely
            // because both ids are empty. The name is marked §G when the preferred heir already is
            // the primary heir, otherwise §R.
            const bool primary = employer->GetPrimaryHeirId() == preferred.GetId() && preferred.IsValid();
            body += "\n" + std::string(primary ? "\xA7" "G" : "\xA7" "R") + Localise("PREFERRED_HEIR") + kNormal +
                    " " + preferred.GetDisplayName();
        }
        if (IsDisloyal())
            body += "\n" + Localise("TOO_DISLOYAL");
    }
    tooltip.SetBody(body);
    return tooltip;
}

// Tests the title's dismissal trigger for him first, then works out how long his term would have
// run, and adds a warning when he is disloyal and could claim power. When the trigger fails, the
// tooltip comes back empty.
CTooltipText CCharacter::GetDismissalText(const std::string& titleKey) const
{
    CTooltipText tooltip;
    const CTitle& title = CTitleDatabase::GetInstance().GetTitle(titleKey);
    // Nothing to describe where the title's dismissal does not hold for him.
    CScope scope(SEED_DISMISSAL_TEXT);
    scope.SetDate(GetToday());
    scope.SetThis(GetEmployerTag());
    // The scope takes a non-const pointer, hence the cast in a const method.
    scope.SetCharacter(const_cast<CCharacter*>(this));
    if (!title.IsDismissalTriggered(scope))
        return tooltip;
    // The term comes from the government of the player's country. Without such a country it is -1,
    // which below reads as an office held for life.
    const CCountry* dismissing = GetPlayerTagIndex() > 0 ? GetCountryDatabase().GetCountry(GetPlayerTagIndex()) : nullptr;
    const int32_t term = dismissing != nullptr ? dismissing->GetGovernment().GetOfficeTerm(title.GetKey()) : -1;
    CDate start;
    // An office runs from the day his job started, any other title from the day it was granted. An
    // office title without a valid job leaves the default date.
    if (title.IsOfficeTitle())
        start = GetJob().IsValid() ? GetJob().GetStartDate() : CDate();
    else
        start = GetTitleGrantDate(title);
    std::string duration;
    // The term is in days and dates count hours: a term of 365 adds 8760 hours to the start. A
    // term of 0 is still a term and ends on the start date.
    if (term >= 0)
        duration = Localise("TERM_UNTIL") + " " + kValue +
                   CDate::FromHours(start.GetHours() + term * 24).ToLongText(false, GetSettings().GetTextFormat()) +
                   kNormal;
    else
        duration = Localise("TERM_FOR_LIFE");
    tooltip.SetHeader(RenderText("CHAR_DISMISS_EFFECT_IRO", {{"CHAR", m_name}, {"DURATION", duration}}));
    std::string body =
        RenderText("CHAR_DISMISS_EFFECT_DRO", {{"PRONOUN", Localise(m_female ? "EV_HER" : "EV_HIM")}}) + "\n\n";
    // Both conditions are needed: loyalty under the limit, and being a candidate for ruler in the
    // dismissing country. A man with a province job gets the governor's text, anyone else the
    // other one.
    if (GetEffectiveLoyalty().GetThousandths() < DISLOYAL_BELOW && dismissing != nullptr &&
        dismissing->IsRulerCandidate(const_cast<CCharacter&>(*this), false))
        body += Localise(GetJob().IsValid() && GetJob().IsProvinceJob() ? "CHAR_DISMISS_GOV_WARNING"
                                                                             : "CHAR_DISMISS_CW_WARNING") +
                "\n";
    tooltip.SetBody(body);
    return tooltip;
}
