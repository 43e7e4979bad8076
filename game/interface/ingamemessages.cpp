// The in-game screen's message log (CMessageLog): the game's posted messages
// become rows, once per frame.
#include "game/interface/ingameidler.h"

#include "engine/platform/localisation.h"
#include "game/definitions/gamesettings.h"
#include "game/state/gamestate.h"

void CInGameIdler::CreateMessageLog()
{
    m_messageLog = std::make_unique<CMessageLog>(GetGui(), GetGraphics(), m_mainWindow);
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
    // Before the display exists the message is only in the handler's log.
    if (m_mainWindow == nullptr || m_messageLog == nullptr)
        return;
    m_messageLog->AddMessageLogEntry(message, GetLogText(message));
}

void CInGameIdler::ShowPostedMessages()
{
    for (const CMessage& message : CMessageHandler::GetInstance().TakePosted())
        AddMessageLogEntry(message);
}
