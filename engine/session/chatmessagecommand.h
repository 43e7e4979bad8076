// "chatmessage": one chat message for the chat buffer registered under an
// id on every machine. A machine without that buffer finds the command
// invalid and skips it.
#pragma once

#include "engine/script/id.h"
#include "engine/session/command.h"

class CChatMessage;

class CChatMessageCommand final : public CCommand
{
public:
    // The prototype: the null buffer id and no message.
    CChatMessageCommand();
    CChatMessageCommand(const CId& chatBuffer, const CChatMessage& message);
    CChatMessageCommand(const CChatMessageCommand& other);
    ~CChatMessageCommand() override;

    // The base keys, "chatbuffer", then the message under its own keyword.
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Execute() override;
    bool KeepsCopy() const override { return false; }
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    // True when a chat buffer is registered under the id.
    bool IsValid() const override;

    const CId& GetChatBufferId() const { return m_chatBuffer; }
    // Null for the prototype and for a block that carried no message.
    const CChatMessage* GetMessage() const { return m_message.get(); }

private:
    CId m_chatBuffer;
    std::unique_ptr<CChatMessage> m_message;
};
