// Character messages the player can answer: besides the message itself they
// carry the character they are about (the owner, his id number) and the
// handler called when the player acts on the message (the interface opens
// the dynastic view on him). Posting one passes the message to the message
// handler as any other (whose type decides whether a popup shows it) and
// keeps the answerable form for the screen.
//
// Thread use: the main thread only.
#pragma once

#include "game/state/messagehandler.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CCallbackMessage : public CMessage
{
public:
    using Handler = CMessage::AnswerHandler;

    // The message with an empty text.
    CCallbackMessage(int32_t owner, Handler handler, std::string type, CTextVariables variables,
                     const CCountryTag& first, const CCountryTag& second, int32_t province, int32_t value1 = 0,
                     int32_t value2 = 0);
    CCallbackMessage(const CCallbackMessage&) = default;
    CCallbackMessage& operator=(const CCallbackMessage&) = default;
    virtual ~CCallbackMessage() = default;

    virtual std::unique_ptr<CCallbackMessage> Clone() const { return std::make_unique<CCallbackMessage>(*this); }

    // The owner and the handler travel with every copy of the message,
    // also one kept as a plain message (the log's).
    int32_t GetOwner() const { return GetAnswerOwner(); }
    Handler GetHandler() const { return GetAnswerHandler(); }
};

// The handler of the character messages: the interface installs the one
// that opens the dynastic view; null answers nothing.
void SetCharacterMessageHandler(CCallbackMessage::Handler handler);
CCallbackMessage::Handler GetCharacterMessageHandler();
// The handler of the messages of an appointment to office or court, whose
// owner is the country's index: the interface installs the one that opens
// its government view; null answers nothing.
void SetAppointmentMessageHandler(CCallbackMessage::Handler handler);
CCallbackMessage::Handler GetAppointmentMessageHandler();

// Posts the message to the message handler and keeps its answerable form
// for the screen's popup. At most MAX_CHARACTER_POPUPS wait: beyond them the
// oldest go, a quarter of the bound at a time.
void PostCharacterMessage(const CCallbackMessage& message);
constexpr size_t MAX_CHARACTER_POPUPS = CMessageHandler::MAX_POSTED;
// The answerable messages posted since the screen last took them, in order.
std::vector<std::unique_ptr<CCallbackMessage>> TakeCharacterPopups();
