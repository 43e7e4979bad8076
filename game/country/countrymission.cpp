// The country's daily mission step.
#include "game/country/country.h"

#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "game/economy/mission.h"
#include "game/state/messagehandler.h"
#include "game/map/gamelink.h"

namespace
{
void TraceMission(const CCountryTag& tag, const char* what, const CMission& mission)
{
    if (IsSyncTraceEnabled())
        TARN_LOG(LOG_RANDOM) << tag.GetLetters() << what << mission.GetTypeName() << " with "
                             << mission.GetScopeCountry().GetLetters() << std::endl;
}
} // namespace

void CCountry::UpdateMission()
{
    CMission* mission = m_activeMission.get();
    CMessageHandler& messages = CMessageHandler::GetInstance();
    // The country's variables with the mission's title and a description.
    const auto variables = [&](const std::string& description) {
        CTextVariables list = GetTextVariables();
        list.Add("COUNTRY", GetName());
        list.Add("MISSION", mission->GetTitle());
        list.Add("DESC", description);
        return list;
    };

    if (mission->IsActive()) {
        if (mission->IsSuccessful()) {
            TraceMission(m_tag, " was successful with ", *mission);
            // A type just completed waits the five years of an aborted one,
            // not to be assigned and completed again day after day.
            m_lastMission = mission->GetTypeName();
            m_lastMissionCancel = GetToday();
            messages.PostMessage(CMessage(IsPlayerCountry() ? "MISSIONDONEUS" : "MISSIONDONEOTHER",
                                          variables(mission->GetEffectText()), m_tag, CCountryTag(), 0,
                                          std::string()));
            mission->ApplySuccessEffect();
            mission->Clear();
            m_aiStrategy.Recalculate();
        } else if (mission->HasFailed()) {
            TraceMission(m_tag, " aborts mission ", *mission);
            m_lastMission = m_failedMission = mission->GetTypeName();
            m_lastMissionCancel = GetToday();
            if (IsPlayerCountry())
                messages.PostMessage(CMessage("MISSIONFAILEDUS", variables(mission->GetFailEffectText()), m_tag,
                                              CCountryTag(), 0, std::string()));
            mission->ApplyFailEffect();
            mission->Clear();
            m_aiStrategy.Recalculate();
        }
        return;
    }

    // The type last completed or aborted stays barred for five years after
    // it ended (the last mission and its date are saved).
    const std::string avoid = GetToday() < GetNextMissionDate() ? m_lastMission : std::string();
    mission->Assign(m_tag, avoid);
    TraceMission(m_tag, " picked the new mission - ", *mission);
    if (mission->IsActive() && IsPlayerCountry()) {
        CTextVariables list = GetTextVariables();
        list.Add("COUNTRY", GetName());
        list.Add("HEADER", mission->GetHeader());
        list.Add("MISSION", mission->GetTitle());
        list.Add("DESC", mission->GetDescription());
        messages.PostMessage(CMessage("NEWMISSIONUS", std::move(list), m_tag, CCountryTag(), 0, std::string()));
    }
    m_aiStrategy.Recalculate();
}
