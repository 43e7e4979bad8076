// The base of the lobby's requests: a command that carries its sender's
// user name ("verifieduser") and the MD5 digest of the sender's password
// ("verifiedpass"), never the password itself. Every lobby message is an
// asynchronous command: it goes to one peer at once and runs on arrival.
// On the lobby server the target address and port of a received request are
// those of the peer that sent it, and an answer built with them goes back to
// that peer.
#pragma once

#include "engine/session/command.h"

#include <cstdint>
#include <string>

class CMetaserverCommand : public CCommand
{
public:
    // Stores the name and the digest of the password's bytes; the clear
    // password is not kept.
    CMetaserverCommand(int32_t typeId, const std::string& userName, const std::string& password);
    ~CMetaserverCommand() override = default;

    // The command keys, "verifieduser", "verifiedpass".
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    bool KeepsCopy() const override { return false; }
    bool IsValid() const override { return true; }

    // The lobby server's check of the sender (the server registered under
    // its fixed id answers it): false, sending nothing or "notconnected", when
    // the sender is not the logged-in user it names.
    bool Authenticate() const;
    // True when a field read from the wire could not be decoded (game data
    // that is not Base64): the server drops such a request unexecuted.
    virtual bool IsDamaged() const { return false; }

    const std::string& GetVerifiedUser() const { return m_verifiedUser; }
    const std::string& GetVerifiedPass() const { return m_verifiedPass; }

protected:
    CMetaserverCommand(const CMetaserverCommand&) = default;
    // The pair is written by Write; the login request writes its own keys
    // in its place.
    void WriteCommandKeys(CScriptWriter& writer) const { CCommand::Write(writer); }
    void SetVerifiedUser(const std::string& name) { m_verifiedUser = name; }

private:
    std::string m_verifiedUser;
    std::string m_verifiedPass;
};

// An answer of the lobby server: a plain asynchronous command addressed to
// the peer it goes to.
class CMetaserverAnswer : public CCommand
{
public:
    CMetaserverAnswer(int32_t typeId, uint32_t address, uint16_t port) : CCommand(typeId, true, address, port) {}
    bool KeepsCopy() const override { return false; }
    bool IsValid() const override { return true; }

protected:
    CMetaserverAnswer(const CMetaserverAnswer&) = default;
};
