/*
 * Starts and ends the country's triggered modifiers as their conditions change, and gives and
 * takes cores once enough years have passed. Both methods change the country's state first and
 * foremost; messages go out for the player's country only, each built on a copy of the shared text
 * variables. In its log mode UpdateCores writes log lines instead of messages, but it still adds
 * and removes the cores.
 */
#include "game/country/country.h"
#include "game/definitions/culture.h"
#include "game/definitions/defines.h"
#include "game/definitions/localise.h"
#include "game/definitions/triggeredmodifier.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"

#include <algorithm>

namespace
{
// 365 days of 24 hours; leap days are not counted.
constexpr int32_t HOURS_PER_YEAR = 8760;
// The country defines of the years after which a core is lost and gained.
constexpr int32_t DEFINE_CORE_LOSS_YEARS = 3;
// Like the one above, this is the define's position, not a number of years; YearsAfter looks the
// years up.
constexpr int32_t DEFINE_CORE_GAIN_YEARS = 4;

// The date the given number of whole years (a country define) later.
CDate YearsAfter(const CDate& date, int32_t define)
{
    // The division comes before the multiplication, so part years are dropped: a define of 2500
    // thousandths counts as 2 years, or 17520 hours.
    return CDate::FromHours(date.GetHours() + GetDefines().GetCountry(define).GetThousandths() / 1000 * HOURS_PER_YEAR);
}
} // namespace

void CCountry::UpdateTriggeredModifiers()
{
    const auto post = [this](const char* type, const CTriggeredModifier& modifier) {
        if (!IsPlayerCountry())
            return;
        CTextVariables variables = GetTextVariables();
        variables.Add("MESSENGER", Localise("MESSAGE_HEAD_GOV"));
        variables.Add("NAME", modifier.GetName());
        variables.Add("EFFECT", modifier.GetDescription());
        variables.Add("EXPLANATION", modifier.GetDescriptionText());
        CMessageHandler::GetInstance().PostMessage(
            CMessage(type, std::move(variables), m_tag, CCountryTag(), 0, std::string()));
    };
    // Only a modifier not yet in the active list is announced and added, so it is held once and
    // its message is not repeated while it stays active.
    for (const CTriggeredModifier* modifier : GetTriggeredModifierDatabase().GetModifiers())
        if (modifier->IsActive(m_tag) &&
            std::find(m_activeTriggeredModifiers.begin(), m_activeTriggeredModifiers.end(), modifier) ==
                m_activeTriggeredModifiers.end()) {
            post("TRIGMOD", *modifier);
            m_activeTriggeredModifiers.push_back(modifier);
        }
    // The iterator moves on only past a modifier that stays, because erase already returns the
    // next one. The message has to come before the erase, which makes the iterator invalid.
    for (auto active = m_activeTriggeredModifiers.begin(); active != m_activeTriggeredModifiers.end();) {
        if ((*active)->IsActive(m_tag)) {
            ++active;
            continue;
        }
        post("TRIGMODLOST", **active);
        active = m_activeTriggeredModifiers.erase(active);
    }
}

bool CCountry::UpdateCores(bool logOnly)
{
    if (!Exists())
        return true;
    const CDate today = GetToday();
    const auto tell = [&](const char* type, const CProvince& province, const char* logText) {
        // Log lines are written for every country the method runs on, before the player check.
        if (logOnly) {
            LogDataError(__LINE__, m_tag.GetLetters() + " has #" + std::to_string(province.GetId()) + logText);
            return;
        }
        if (!IsPlayerCountry())
            return;
        CTextVariables variables = GetTextVariables();
        variables.Add("MESSENGER", Localise("MESSAGE_HEAD_CHAN"));
        variables.Add("PROV", province.GetName());
        CMessageHandler::GetInstance().PostMessage(
            CMessage(type, std::move(variables), m_tag, m_tag, province.GetId(), std::string()));
    };

    for (const int32_t id : m_ownedProvinces) {
        CProvince* province = FindProvince(id);
        if (province == nullptr || province->IsCore(m_tag) || !province->HasPopulation())
            continue;
        const CDate since = province->FindOwnerSince(m_tag);
        // An ownership date before year 2 never leads to a core. The comparison is strict, so the
        // full number of years must have gone by and not just been reached.
        if (since.GetYear() < 2 || !(YearsAfter(since, DEFINE_CORE_GAIN_YEARS) < today))
            continue;
        tell("COREGAIN", *province, " specified as non-core but it has been owned for enough years already.");
        province->AddCore(m_tag, true);
    }

    // The loop walks a copy, so that a change to the country's core list made by removing a core
    // cannot disturb it.
    std::vector<int32_t> cores(m_coreProvinces.begin(), m_coreProvinces.end());
    for (const int32_t id : cores) {
        CProvince* province = FindProvince(id);
        if (province == nullptr || province->IsOwnedBy(m_tag))
            continue;
        const CCountryTag owner = province->GetOwner();
        const CCountryRelation& relation = GetRelation(owner);
        const bool sameGroup = &province->GetCulture().GetCultureGroup() == &m_primaryCulture->GetCultureGroup();
        // A core is kept, however old, while the owner is bound to this country by union or
        // tribute, is at war with it or is its civil war opponent, or while the province's culture
        // is in the primary culture's group.
        if (relation.HasUnionOrTribute() || IsAtWarWith(owner) || owner == m_civilWarOpponent || sameGroup)
            continue;
        // All three periods must be over, so the latest date decides. With a define of 25, an
        // owner since 100, a core since 110 and a last war in 90, the core stays until after 135.
        if (YearsAfter(province->FindOwnerSince(owner), DEFINE_CORE_LOSS_YEARS) < today &&
            YearsAfter(province->FindCoreSince(m_tag), DEFINE_CORE_LOSS_YEARS) < today &&
            YearsAfter(relation.GetLastWar(), DEFINE_CORE_LOSS_YEARS) < today) {
            tell("CORELOSS", *province, " specified as core but has not been in a war nor owned it the last 25 years.");
            province->RemoveCore(m_tag, true);
        }
    }
    return true;
}
