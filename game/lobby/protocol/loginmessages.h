// The lobby's login and connection messages: the login request and its
// answer, the logout, the login from inside a running game, the keep-alive,
// the server's notice that the sender is not logged in, and the message of
// the day. Fields are listed in the order they are written.
#pragma once

#include "engine/script/id.h"
#include "game/lobby/protocol/metaservercommand.h"

#include <cstdint>
#include <memory>
#include <string>

// "requestlogin": "name", "password" (the digest), "loginclient". It carries
// its credentials in its own keys, not in the verified pair.
class CRequestLoginCommand final : public CMetaserverCommand
{
public:
    CRequestLoginCommand();
    CRequestLoginCommand(const std::string& userName, const std::string& password, const CId& loginClient);

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Execute() override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;

    const std::string& GetUserName() const { return m_name; }
    const std::string& GetPasswordDigest() const { return m_password; }
    const CId& GetLoginClient() const { return m_loginClient; }

private:
    std::string m_name;
    std::string m_password;
    CId m_loginClient;
};

// "loginresponce": "loginclient", "loginresult" (digit), "user", "type" (digit).
class CLoginResponceCommand final : public CMetaserverAnswer
{
public:
    CLoginResponceCommand();
    CLoginResponceCommand(const CId& loginClient, int32_t result, uint32_t user, int32_t type, uint32_t address,
                          uint16_t port);

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // The login object registered under "loginclient".
    void Execute() override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;

    const CId& GetLoginClient() const { return m_loginClient; }
    int32_t GetResult() const { return m_result; }
    uint32_t GetUser() const { return m_user; }
    int32_t GetUserType() const { return m_userType; }

private:
    CId m_loginClient;
    int32_t m_result = 0;
    uint32_t m_user = 0;
    int32_t m_userType = 0;
};

// "logout": "name", the same as "verifieduser".
class CLogoutCommand final : public CMetaserverCommand
{
public:
    CLogoutCommand();
    CLogoutCommand(const std::string& userName, const std::string& password);

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Execute() override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;

    const std::string& GetUserName() const { return m_name; }

private:
    std::string m_name;
};

// "ingamelogin": "name", "password". Its copy is a default instance.
class CInGameLoginCommand final : public CMetaserverCommand
{
public:
    CInGameLoginCommand();
    // The name, and the digest of the password.
    CInGameLoginCommand(const std::string& userName, const std::string& password);

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Execute() override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;

    const std::string& GetUserName() const { return m_name; }
    const std::string& GetPasswordDigest() const { return m_password; }

private:
    std::string m_name;
    std::string m_password;
};

// "keepalive": only the sender check, which resets the sender's idle time.
class CKeepAliveCommand final : public CMetaserverCommand
{
public:
    CKeepAliveCommand();
    CKeepAliveCommand(const std::string& userName, const std::string& password);

    void Execute() override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
};

// "notconnected": the sender of a request is not the logged-in user it named.
class CNotConnectedCommand final : public CMetaserverAnswer
{
public:
    CNotConnectedCommand(uint32_t address = 0, uint16_t port = 0);

    void Execute() override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
};

// "motd": "chattext", the one text of the protocol that may hold line feeds.
class CMotdCommand final : public CMetaserverAnswer
{
public:
    CMotdCommand();
    CMotdCommand(std::string text, uint32_t address, uint16_t port);

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Execute() override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;

    const std::string& GetText() const { return m_text; }

private:
    std::string m_text;
};
