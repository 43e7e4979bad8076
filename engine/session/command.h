// The base of every command and network message. Every change to a running
// game is a command: code that wants the change builds one and posts it to
// the session, the transport carries it to every machine as its type id
// followed by its block in the binary token form, and every machine's session
// executes it in the same order (session.h).
//
// The type id of a command class is the id of its keyword ("daily_tick" is
// 643); a prototype of each class is registered under it (commandregistry.h)
// so that a received block can be turned back into a command.
//
// Ownership: a command belongs to whoever holds its std::unique_ptr: the
// poster until it posts it, then the transport, then the session, which
// executes and destroys it or keeps a clone of it.
#pragma once

#include "engine/script/persistent.h"

#include <cstdint>
#include <memory>
#include <string>

class CCommand : public CPersistent
{
public:
    // The tickstamp of a command that no transport has stamped.
    static constexpr int16_t kNoTickstamp = -1;

    CCommand(int32_t typeId, bool isTargetAsynchronous, uint32_t targetAddress = 0, uint16_t targetPort = 0);
    ~CCommand() override = default;

    // "tickstamp" (zero-extended: the unset stamp is written 65535),
    // "istargetasynchronous" and "identity". Every derived Write calls it,
    // first, or last for the unit commands.
    void Write(CScriptWriter& writer) const override;
    // Takes the reader's name while the command has none; reads the three
    // base keys and skips every other key without recording an error.
    // Derived classes pass the keys they do not know on to it.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    // Changes the game; the base does nothing. The session calls it only
    // after IsValid answered true.
    virtual void Execute();
    // True when the session keeps a clone of the command once it has run, so
    // that a machine joining later replays it.
    virtual bool KeepsCopy() const = 0;
    // Asked once the command has run, of the last kept command: true when
    // this one has undone exactly what that one did (a player lifting the
    // pause he has just made), so that the session drops it and keeps
    // neither. The base answers false.
    virtual bool Undoes(const CCommand& /*lastKept*/) const { return false; }
    // A new command of the same class with the same field values; whether
    // the clone takes `name` is each class's rule.
    virtual std::unique_ptr<CCommand> Clone(const std::string& name) const = 0;
    // True when the command may run in the current game state. Called on
    // every machine right before Execute: references carried by the command
    // must be resolved and type-checked here.
    virtual bool IsValid() const = 0;
    // True when what the command does depends on which machine runs it (a
    // step the host leaves to the joined machines): only the host may post
    // such a command, for a joined machine's would put the machines out of
    // step. The base answers false.
    virtual bool ActsOnSomeMachinesOnly() const { return false; }

    // The keyword id of the class, the registry's key.
    int32_t GetType() const { return m_typeId; }

    // The one machine an asynchronous command goes to; never written.
    uint32_t GetTargetAddress() const { return m_targetAddress; }
    uint16_t GetTargetPort() const { return m_targetPort; }
    void SetTargetPort(uint16_t port) { m_targetPort = port; }
    void SetTargetAddress(uint32_t address) { m_targetAddress = address; }

    // Empty for a command built on this machine; a command read from a
    // script reader carries the reader's name (the receiving session's).
    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    // The sender's session tick when the command was sent.
    int16_t GetTickstamp() const { return m_tickstamp; }
    void SetTickstamp(int16_t tickstamp) { m_tickstamp = tickstamp; }

    // Asynchronous commands go to one machine and run outside the identity order.
    bool IsTargetAsynchronous() const { return m_isTargetAsynchronous; }

    // The sequence number given by the machine that orders the commands; 0
    // while unnumbered.
    uint32_t GetIdentity() const { return m_identity; }
    void SetIdentity(uint32_t identity) { m_identity = identity; }

protected:
    // Copies every field but the name, which stays empty.
    CCommand(const CCommand& other);
    CCommand& operator=(const CCommand&) = delete;

private:
    std::string m_name;
    uint32_t m_targetAddress = 0;
    uint16_t m_targetPort = 0;
    int32_t m_typeId;
    int16_t m_tickstamp = kNoTickstamp;
    bool m_isTargetAsynchronous;
    uint32_t m_identity = 0;
};
