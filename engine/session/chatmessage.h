// Chat messages: the objects a chat command carries to every machine's chat
// buffer. Each kind is written under its own keyword and turns itself into
// the line the chat window shows; the line may hold colour codes (the byte
// 0xA7 and a letter: Y yellow, W back to white).
//
//   "systemmessage"        message
//   "standardchatmessage"  message; user (only when not empty)
//   "personalmessage"      message; alluserlist; user (only when not empty);
//                          one "userslist" per addressed user
//   "countrychat"          the personal message's keys; identity; name
//
// Messages arrive from other machines: every text is one token (at most 255
// bytes) and the list of addressed users is bounded.
#pragma once

#include "engine/script/persistent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CChatMessage : public CPersistent
{
public:
    ~CChatMessage() override = default;

    // "message"
    void Write(CScriptWriter& writer) const override;
    // "message"; every other key is reported as unexpected.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    // The keyword the message is written under.
    virtual int32_t GetType() const = 0;
    virtual std::unique_ptr<CChatMessage> Clone() const = 0;
    // The line the chat window shows.
    virtual std::string GetLine() const = 0;

    const std::string& GetMessage() const { return m_message; }
    void SetMessage(std::string message) { m_message = std::move(message); }

protected:
    CChatMessage() = default;
    CChatMessage(const CChatMessage&) = default;
    CChatMessage& operator=(const CChatMessage&) = default;

private:
    std::string m_message;
};

// A notice of the program, shown as it is.
class CSystemChatMessage final : public CChatMessage
{
public:
    CSystemChatMessage() = default;
    explicit CSystemChatMessage(std::string message);

    int32_t GetType() const override;
    std::unique_ptr<CChatMessage> Clone() const override;
    std::string GetLine() const override { return GetMessage(); }
};

// A line said by a user to everybody.
class CStandardChatMessage final : public CChatMessage
{
public:
    CStandardChatMessage() = default;
    CStandardChatMessage(std::string message, std::string user);

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    int32_t GetType() const override;
    std::unique_ptr<CChatMessage> Clone() const override;
    // With a user: "\xA7Y" user "\xA7W: " message; without: the message.
    std::string GetLine() const override;

    const std::string& GetUser() const { return m_user; }

private:
    std::string m_user;
};

// A line addressed to some users, or to all of them.
class CPersonalChatMessage : public CChatMessage
{
public:
    // The most addressed users a message keeps; further names are dropped.
    static constexpr size_t kMaxAddressedUsers = 256;

    CPersonalChatMessage() = default;
    CPersonalChatMessage(std::string message, std::string user, bool allUsers, std::vector<std::string> users);

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    int32_t GetType() const override;
    std::unique_ptr<CChatMessage> Clone() const override;
    // With a user: user "> " message, or user "*> " message when sent to all
    // users; without a user: the message.
    std::string GetLine() const override;

    const std::string& GetUser() const { return m_user; }
    bool IsForAllUsers() const { return m_allUsers; }
    const std::vector<std::string>& GetAddressedUsers() const { return m_users; }

private:
    std::string m_user;
    bool m_allUsers = false;         // "alluserlist"
    std::vector<std::string> m_users; // "userslist"
};

// A personal message that also names the sender's country.
class CCountryChatMessage final : public CPersonalChatMessage
{
public:
    CCountryChatMessage() = default;
    CCountryChatMessage(std::string message, std::string user, bool allUsers, std::vector<std::string> users,
                        int32_t identity, std::string name);

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    int32_t GetType() const override;
    std::unique_ptr<CChatMessage> Clone() const override;
    // With a name: user "(" name ")*: " message, or user "(" name "): "
    // message when sent to all users; without a name: the personal line.
    std::string GetLine() const override;

    int32_t GetIdentity() const { return m_identity; }
    const std::string& GetCountryName() const { return m_name; }

private:
    int32_t m_identity = -1; // "identity"
    std::string m_name;      // "name"
};

// An empty message of the kind the keyword names: "standardchatmessage" and
// "systemmessage" both make a standard message. Null for any other keyword.
std::unique_ptr<CChatMessage> CreateChatMessage(int32_t keywordId);
