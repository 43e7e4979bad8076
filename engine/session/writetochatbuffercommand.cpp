/*
 * Carries one chat line as a command that can be written, read back, cloned and executed. The
 * buffer is held by id, not by pointer, and is looked up anew by both IsValid and Execute.
 */
#include "engine/session/writetochatbuffercommand.h"

#include "engine/script/idtables.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/session/chatbuffer.h"

CWriteToChatBufferCommand::CWriteToChatBufferCommand() : CCommand(KEYWORD_WRITETOCHATBUFFER, false)
{
}

CWriteToChatBufferCommand::CWriteToChatBufferCommand(const CId& chatBuffer, std::string text, std::string user)
    : CCommand(KEYWORD_WRITETOCHATBUFFER, false),
      m_chatBuffer(chatBuffer),
      m_text(std::move(text)),
      m_user(std::move(user))
{
}

void CWriteToChatBufferCommand::Write(CScriptWriter& writer) const
{
    // The base keys go first; on reading, HandleToken takes the keys in whatever order they come.
    CCommand::Write(writer);
    writer.WriteKeyedId(KEYWORD_CHATBUFFER, m_chatBuffer);
    writer.WriteString(KEYWORD_CHATTEXT, m_text);
    writer.WriteString(KEYWORD_USER, m_user);
}

void CWriteToChatBufferCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_CHATBUFFER:
        m_chatBuffer = reader.ReadId();
        break;
    case KEYWORD_CHATTEXT:
        reader.ReadString(m_text);
        break;
    case KEYWORD_USER:
        reader.ReadString(m_user);
        break;
    default:
        // Keys unknown here, including those the base class wrote, go back to it.
        CCommand::HandleToken(reader, keyId);
        break;
    }
}

void CWriteToChatBufferCommand::Execute()
{
    // Without a registered buffer the line is silently dropped. User "Ann" and text "hi" add "Ann>
    // hi".
    if (CChatBuffer* buffer = FindObjectById<CChatBuffer>(m_chatBuffer))
        buffer->AddLine(m_user + "> " + m_text);
}

std::unique_ptr<CCommand> CWriteToChatBufferCommand::Clone(const std::string& name) const
{
    // Copies every field, base part included, before the name is replaced.
    auto clone = std::make_unique<CWriteToChatBufferCommand>(*this);
    clone->SetName(name);
    return clone;
}

bool CWriteToChatBufferCommand::IsValid() const
{
    return FindObjectById<CChatBuffer>(m_chatBuffer) != nullptr;
}
