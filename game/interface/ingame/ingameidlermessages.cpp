// The in-game screen's message log (CMessageLog): the game's posted messages
// are shown once per frame as their types say, the logged ones as rows.
#include "game/interface/ingame/ingameidler.h"

#include "engine/platform/input.h"
#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/session/pausegamecommand.h"
#include "game/definitions/gamesettings.h"
#include "game/state/gamestate.h"

void CInGameIdler::CreateMessageLog()
{
    m_messageLog = std::make_unique<CMessageLog>(GetGui(), GetGraphics(), m_mainWindow);
    m_messageLog->SetRightClickHandler([this](CWidget* element) { OnMessageLogRightClick(element); });
    if (m_mainWindow != nullptr && m_messageLog->GetList() == nullptr)
        ReportMissing("list box messagelog");
}

std::string CInGameIdler::GetLogText(const CMessage& message)
{
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, message.GetType() + "_LOG");
    for (const auto& [key, value] : message.GetVariables().GetAll())
        text.AddVariable(key, value);
    return GetGameState()->GetDate().ToString() + " " + text.GetString(GetSettings().GetTextFormat());
}

void CInGameIdler::AddMessageLogEntry(const CMessage& message)
{
    // Before the display exists the message is only in the game log.
    if (m_mainWindow == nullptr || m_messageLog == nullptr)
        return;
    m_messageLog->AddMessageLogEntry(message, GetLogText(message));
}

void CInGameIdler::ShowPostedMessages()
{
    for (const CMessage& message : CMessageHandler::GetInstance().TakePosted())
        ShowPostedMessage(message);
}

void CInGameIdler::ShowPostedMessage(const CMessage& message)
{
    const CMessageType& type = *CMessageHandler::GetInstance().FindMessageType(message.GetType());
    // The popups and the map texts come with the message popup and the
    // map's texts; the pause does not wait for them. Only a game of one
    // machine pauses, whose player hosts it: no machine of a game of
    // several may force a pause.
    if (type.IsPausePopup() && !IsMultiplayer() && !IsPaused())
        PostCommand(std::make_unique<CPauseGameCommand>(GetLocalPlayerName(), true, true));
    if (type.IsLog())
        AddMessageLogEntry(message);
    TARN_LOG(LOG_GAME) << GetLogText(message) << "\n";
}

void CInGameIdler::OnMessageLogRightClick(CWidget* element)
{
    const CMessageLogEntry* row = m_messageLog != nullptr ? m_messageLog->FindRow(element) : nullptr;
    if (row == nullptr)
        return;
    const CPoint mouse = m_inputHandler != nullptr ? m_inputHandler->GetCursorPosInWindow() : CPoint{};
    OpenMessageSettingWindowAt(*CMessageHandler::GetInstance().FindMessageType(row->GetMessage().GetType()), mouse);
}
