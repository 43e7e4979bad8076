// The in-game screen's messages: the game's posted messages are shown once
// per frame as their types say: popups, map texts and the rows of the
// message log (CMessageLog).
#include "game/interface/ingame/ingameidler.h"

#include "engine/graphics/textformat.h"
#include "engine/gui/guimanager.h"
#include "engine/platform/input.h"
#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/session/pausegamecommand.h"
#include "engine/script/idtables.h"
#include "game/character/character.h"
#include "game/character/charactermessage.h"
#include "game/definitions/gamesettings.h"
#include "game/interface/domestic/domesticview.h"
#include "game/interface/messages/messagepopup.h"
#include "game/render/mapmodelset.h"
#include "game/render/mapobjects.h"
#include "game/render/provincemanager.h"
#include "game/state/gamestate.h"

#include <utility>

void CInGameIdler::CreateMessageLog()
{
    m_messageLog = std::make_unique<CMessageLog>(GetGui(), GetGraphics(), m_mainWindow);
    m_messageLog->SetRightClickHandler([this](CWidget* element) { OnMessageLogRightClick(element); });
    if (m_mainWindow != nullptr && m_messageLog->GetList() == nullptr)
        ReportMissing("list box messagelog");
}

std::string CInGameIdler::GetLogText(const CMessage& message)
{
    return GetMessageLogText(message);
}

void CInGameIdler::AddMessageLogEntry(const CMessage& message)
{
    // Before the display exists the message is only in the game log.
    if (m_mainWindow == nullptr || m_messageLog == nullptr)
        return;
    const std::string shortDate = GetGameState()->GetDate().ToLongText(true, GetSettings().GetTextFormat());
    m_messageLog->AddMessageLogEntry(message, GetLogText(message),
                                     shortDate + " " + RenderMessageText(message, "_LOG"));
}

namespace
{
CInGameIdler* g_answeringScreen = nullptr;

// The answer of a character message: the owner is the character's id
// number.
void OpenMessageSubjectCharacter(int32_t owner, const CMessage&)
{
    if (g_answeringScreen == nullptr)
        return;
    const CCharacter* character = FindObjectById<CCharacter>(CId(CCharacter::ID_TYPE, static_cast<uint32_t>(owner)));
    if (character != nullptr && character->IsValid())
        g_answeringScreen->OpenDynasticView(*character);
}

// The answer of an appointment's message: the view of the technologies,
// whose leaders the offices are.
void OpenAppointmentView(int32_t, const CMessage&)
{
    if (g_answeringScreen != nullptr)
        g_answeringScreen->OpenDomesticView(CDomesticView::TECHNOLOGY);
}
} // namespace

void CInGameIdler::AnswerCharacterMessages(bool answering)
{
    if (answering) {
        g_answeringScreen = this;
        SetCharacterMessageHandler(&OpenMessageSubjectCharacter);
        SetAppointmentMessageHandler(&OpenAppointmentView);
    } else if (g_answeringScreen == this) {
        g_answeringScreen = nullptr;
        SetCharacterMessageHandler(nullptr);
        SetAppointmentMessageHandler(nullptr);
    }
}

void CInGameIdler::ShowPostedMessages()
{
    // Each character message was posted with its answer too, and is shown
    // below with it (its popup, its log row's click): the answerable copies
    // kept for the screen are let go, so that they do not pile up.
    TakeCharacterPopups();
    for (const CMessage& message : CMessageHandler::GetInstance().TakePosted())
        ShowPostedMessage(message);
}

void CInGameIdler::ShowPostedMessage(const CMessage& message)
{
    const CMessageType& type = *CMessageHandler::GetInstance().FindMessageType(message.GetType());
    if (type.IsPopup() || type.IsPausePopup()) {
        ShowMessagePopup(message, type);
        // Only a game of one machine pauses, whose player hosts it: no
        // machine of a game of several may force a pause.
        if (type.IsPausePopup() && !IsMultiplayer() && !IsPaused())
            PostCommand(std::make_unique<CPauseGameCommand>(GetLocalPlayerName(), true, true));
    }
    if (type.IsOnMap())
        AddMessageMapText(FindMessagePlace(message), RenderMessageText(message, "_MAP"));
    if (type.IsLog())
        AddMessageLogEntry(message);
    TARN_LOG(LOG_GAME) << GetLogText(message) << "\n";
}

void CInGameIdler::ShowMessagePopup(const CMessage& message, const CMessageType& type)
{
    if (m_mainWindow == nullptr)
        return;
    if (GetGui().FindType(CMessagePopup::TEMPLATE) == nullptr) {
        static bool reported = false;
        if (!std::exchange(reported, true))
            TARN_LOG(LOG_ERROR) << "No window type " << CMessagePopup::TEMPLATE << ": messages open no popups\n";
        return;
    }
    AddPopup(std::make_unique<CMessagePopup>(*this, message, type, CMessageHandler::GetInstance().NextPopupStep()));
}

void CInGameIdler::AddMessageMapText(int32_t provinceId, const std::string& text)
{
    static constexpr const char* TEXT_TYPE = "MessageMapText";
    CMapObjects* objects = GetMapObjects();
    if (provinceId < 1 || objects == nullptr || objects->GetProvinceManager() == nullptr)
        return;
    CMapModelSet* models = objects->GetProvinceManager()->FindModelSet(provinceId);
    if (models == nullptr)
        return;
    CTextFormat format;
    format.text = text;
    models->CreateModel(TEXT_TYPE, *objects, false, format);
}

void CInGameIdler::OnMessageLogRightClick(CWidget* element)
{
    const CMessageLogEntry* row = m_messageLog != nullptr ? m_messageLog->FindRow(element) : nullptr;
    if (row == nullptr)
        return;
    const CPoint mouse = m_inputHandler != nullptr ? m_inputHandler->GetCursorPosInWindow() : CPoint{};
    OpenMessageSettingWindowAt(*CMessageHandler::GetInstance().FindMessageType(row->GetMessage().GetType()), mouse);
}
