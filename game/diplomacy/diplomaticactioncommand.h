// The command that carries every diplomatic action to every machine:
//
//     diplomaticactioncommand = {
//         tickstamp=65535 istargetasynchronous=no identity=0
//         declarewar = { type=0 actor="ALD" recipient="EAS" ... }
//     }
//
// The command's own statements come first; the action's block, under the
// action's keyword, is the last statement. A block of a keyword no action
// has leaves the command holding a null action, which is never valid.
//
// The command acts for a country (CCountryActor): the actor for a request,
// the recipient for an answer, so that the host takes it only from the
// machine whose player plays that country (or from itself, for the
// computer's countries). On every machine it is valid while:
//   - a request names only what its actor may name (IsSoundRequest; a
//     request that does not is refused with a line in the error log), its
//     actor sends no diplomat to the recipient yet (the cooldown), the
//     actor may still send it (the game-state tests of CanSend), its envoy
//     may still go (HasSendableEnvoy) and the action is possible. A request
//     the world moved past since it was sent (an envoy who died or left,
//     money spent, a province lost, a prisoner freed) is refused quietly on
//     every machine;
//   - an answer answers a request the recipient holds open under the
//     answer's number, from that actor, of that kind, and the request as
//     it was filed is still possible. An answer without such a request is
//     refused, with a line in the error log unless the recipient filed a
//     request under that number once (answered since, or forgotten).
// Executed, a request sends the envoy (a real one only) and starts the
// actor's cooldown towards the recipient; the action is carried out; a
// copy goes to the recipient's proposal inbox for a request (numbered when
// it asks for an answer, and then kept with the recipient as the request's
// terms), to the actor's for an answer, which closes the request.
//
// An answer says yes or no and nothing else: it is carried out on the terms
// the request was filed with on every machine (the province and price of a
// sale, the tribute, the peace terms, the envoy, the direction ...), taking
// only its yes or no (its type) from the answering machine. The members it
// carries on the wire are kept for the peers that write them; when they
// differ from the filed terms an error line says so.
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/date.h"
#include "engine/session/command.h"
#include "engine/session/commandauthority.h"
#include "game/diplomacy/diplomaticaction.h"

#include <memory>
#include <string>

// Installs the maker of the command in the command registry's table; called
// before RegisterAllCommands.
void InstallDiplomacyCommandTypes();

class CDiplomaticActionCommand final : public CCommand, public CCountryActor
{
public:
    // Holds a null action.
    CDiplomaticActionCommand();
    // Holds the action, its last command date restored to the one given.
    CDiplomaticActionCommand(std::unique_ptr<CDiplomaticAction> action, const CDate& lastCommandDate);

    const CDiplomaticAction& GetAction() const { return *m_action; }

    std::string GetActingCountry() const override;
    bool KeepsCopy() const override { return false; }
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // The name is not taken.
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    bool IsValid() const override;
    void Execute() override;

private:
    // The answered request as filed, with this answer's yes or no; null
    // when the action is no answer or no request waits for it.
    std::unique_ptr<CDiplomaticAction> AnswerOnFiledTerms() const;

    std::unique_ptr<CDiplomaticAction> m_action;
};
