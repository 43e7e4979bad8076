// The command that carries the option chosen for a fired event to every
// machine: the player's click in the event window or the computer's choice.
//
//     select_event_option = {
//         tickstamp=65535 istargetasynchronous=no identity=0
//         event = { id = 1001 type = 40 }
//         option = 1
//         scope = { ... }          the scope the event fired in, seed included
//         limit = 14               only when a chain of events made the
//     }                            choice: what the chain may still fire
//
// Executing it tells the players (a game message of the event's country,
// or of another country that exists) and runs the option in the carried
// scope, its generator re-seeded first, so that every machine draws alike.
//
// The event must be an event (id type 40) and the option one of its options;
// an event without options takes option 0, which runs nothing. The host
// accepts the command only from the machine whose player plays the event's
// country (CCountryActor), or from itself: the host alone chooses for the
// computer countries.
//
// Thread use: the main thread only.
#pragma once

#include "engine/session/command.h"
#include "engine/session/commandauthority.h"
#include "game/country/countrytag.h"
#include "game/definitions/idref.h"
#include "game/script/scope.h"

#include <cstdint>
#include <memory>
#include <string>

class CEvent;

// Installs the command's maker in the command registry's table; called
// before RegisterAllCommands.
void InstallEventCommandTypes();

class CSelectEventOptionCommand final : public CCommand, public CCountryActor
{
public:
    // How many events fired from effects the option may set off, those
    // their own options fire included, when its event began no chain
    // (CEventManager::kMaxChainEvents).
    static constexpr int32_t kFreshChainAllowance = 1000;

    // The registry's prototype: no event, option 0, a scope of seed 0.
    CSelectEventOptionCommand();
    CSelectEventOptionCommand(const CEvent& event, const CScope& scope, int32_t option);
    CSelectEventOptionCommand(const CSelectEventOptionCommand& other);

    const CIdRef& GetEvent() const { return m_event; }
    int32_t GetOption() const { return m_option; }
    const CScope& GetScope() const { return m_scope; }
    // What the chain of events the command's event belongs to may still
    // fire from the option on (0 to kFreshChainAllowance); the share the
    // event manager gave it when a chain made the choice.
    int32_t GetChainAllowance() const { return m_chainAllowance; }
    void SetChainAllowance(int32_t allowance);

    // The country the event concerns (CEventManager::FindConcernedCountry).
    std::string GetActingCountry() const override;
    bool KeepsCopy() const override { return false; }

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    // An event of id type 40; an option of it (option 0 for an event
    // without options); the scope's character alive, or no real one.
    bool IsValid() const override;
    void Execute() override;

    // The message type that the event's execution posts for the local
    // player's country (the index), or empty when none is posted.
    static std::string FindMessageType(const CEvent& event, const CScope& scope, int32_t playerTagIndex);

private:
    CEvent* ResolveEvent() const;

    mutable CIdRef m_event;
    int32_t m_option = 0;
    CScope m_scope{0};
    int32_t m_chainAllowance = kFreshChainAllowance;
};
