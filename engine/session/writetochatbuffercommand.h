// "writetochatbuffer": a ready-made line, "user> text", for the chat buffer
// registered under an id on every machine. Kept, so that a machine joining
// later shows the lines of the game's set-up.
#pragma once

#include "engine/script/id.h"
#include "engine/session/command.h"

class CWriteToChatBufferCommand final : public CCommand
{
public:
    // The prototype: the null buffer id and empty texts.
    CWriteToChatBufferCommand();
    CWriteToChatBufferCommand(const CId& chatBuffer, std::string text, std::string user);

    // The base keys, "chatbuffer", "chattext", "user".
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Execute() override;
    bool KeepsCopy() const override { return true; }
    // The clone takes the name.
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    // True when a chat buffer is registered under the id.
    bool IsValid() const override;

    const CId& GetChatBufferId() const { return m_chatBuffer; }
    const std::string& GetText() const { return m_text; }
    const std::string& GetUser() const { return m_user; }

private:
    CId m_chatBuffer;
    std::string m_text; // "chattext"
    std::string m_user; // "user"
};
