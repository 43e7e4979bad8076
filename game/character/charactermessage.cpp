/*
 * Keeps the two installed answer handlers and the list of answerable messages that wait for the
 * screen. A posted message goes to the message handler first, and a clone of it then joins the
 * list until TakeCharacterPopups empties it. All of this is unguarded shared state of the file,
 * which is why it belongs to one thread.
 */
#include "game/character/charactermessage.h"

#include <cstddef>
#include <utility>

namespace
{
CCallbackMessage::Handler g_handler = nullptr;
CCallbackMessage::Handler g_appointmentHandler = nullptr;
std::vector<std::unique_ptr<CCallbackMessage>> g_popups;
} // namespace

CCallbackMessage::CCallbackMessage(int32_t owner, Handler handler, std::string type, CTextVariables variables,
                                   const CCountryTag& first, const CCountryTag& second, int32_t province,
                                   int32_t value1, int32_t value2)
    : CMessage(std::move(type), std::move(variables), first, second, province, std::string(), value1, value2)
{
    SetAnswer(owner, handler);
}

void SetCharacterMessageHandler(CCallbackMessage::Handler handler)
{
    g_handler = handler;
}

CCallbackMessage::Handler GetCharacterMessageHandler()
{
    return g_handler;
}

void SetAppointmentMessageHandler(CCallbackMessage::Handler handler)
{
    g_appointmentHandler = handler;
}

CCallbackMessage::Handler GetAppointmentMessageHandler()
{
    return g_appointmentHandler;
}

void PostCharacterMessage(const CCallbackMessage& message)
{
    CMessageHandler::GetInstance().PostMessage(message);
    // Without a screen to take them the oldest go, as the message handler's
    // own waiting messages do.
    if (g_popups.size() >= MAX_CHARACTER_POPUPS)
        g_popups.erase(g_popups.begin(),
                       g_popups.begin() + static_cast<std::ptrdiff_t>(MAX_CHARACTER_POPUPS / 4));
    // Clone is virtual, so a derived message that overrides it keeps its own type here.
    g_popups.push_back(message.Clone());
}

std::vector<std::unique_ptr<CCallbackMessage>> TakeCharacterPopups()
{
    // The caller becomes the owner of the popups and an empty list stays behind, so each is handed
    // out once.
    return std::exchange(g_popups, {});
}
