/*
 * Carries one chat message to the buffer that an id names. HandleToken fills the id and the
 * message, Write emits both, and Execute looks the buffer up and has it keep a clone. The command
 * stores the id and not a pointer, so the buffer may appear or go away between reading and
 * execution.
 */
#include "engine/session/chatmessagecommand.h"

#include "engine/script/idtables.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/session/chatbuffer.h"
#include "engine/session/chatmessage.h"

CChatMessageCommand::CChatMessageCommand() : CCommand(KEYWORD_CHATMESSAGE, false)
{
}

CChatMessageCommand::CChatMessageCommand(const CId& chatBuffer, const CChatMessage& message)
    : CCommand(KEYWORD_CHATMESSAGE, false), m_chatBuffer(chatBuffer), m_message(message.Clone())
{
}

// The message is held by a unique_ptr, so copying must clone it; Clone relies on this constructor.
CChatMessageCommand::CChatMessageCommand(const CChatMessageCommand& other)
    : CCommand(other),
      m_chatBuffer(other.m_chatBuffer),
      m_message(other.m_message != nullptr ? other.m_message->Clone() : nullptr)
{
}

CChatMessageCommand::~CChatMessageCommand() = default;

void CChatMessageCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    writer.WriteKeyedId(KEYWORD_CHATBUFFER, m_chatBuffer);
    if (m_message != nullptr)
        writer.WriteObject(m_message->GetType(), *m_message);
}

void CChatMessageCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_CHATBUFFER) {
        m_chatBuffer = reader.ReadId();
        return;
    }
    // The factory doubles as the test for whether the key names a message.
    std::unique_ptr<CChatMessage> message = CreateChatMessage(keyId);
    if (message == nullptr) {
        CCommand::HandleToken(reader, keyId);
        return;
    }
    if (!reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        return;
    }
    // The new message replaces the old one only after its block is read, so of several blocks the
    // last one counts.
    message->ReadBlock(reader);
    m_message = std::move(message);
}

void CChatMessageCommand::Execute()
{
    // The id is resolved anew here; an unknown buffer or an absent message makes this a no-op.
    CChatBuffer* buffer = FindObjectById<CChatBuffer>(m_chatBuffer);
    if (buffer != nullptr && m_message != nullptr)
        buffer->AddMessage(*m_message);
}

std::unique_ptr<CCommand> CChatMessageCommand::Clone(const std::string&) const
{
    return std::make_unique<CChatMessageCommand>(*this);
}

bool CChatMessageCommand::IsValid() const
{
    return FindObjectById<CChatBuffer>(m_chatBuffer) != nullptr;
}
