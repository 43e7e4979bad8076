// Taking a decision or a law, and revoking a law, as commands that every
// machine runs in the same order:
//
//     execute_decision_command = {
//         tickstamp=65535 istargetasynchronous=no identity=0
//         decision="lex_militaris" scope={ country="ALD" seed=1234 }
//     }
//     revoke_decision_command = { ... the same fields ... }
//
// The scope's "this" country is the country acting: the host takes the
// command only from the machine whose player plays it. Each posts its
// message (the taker's own, or everyone else's) before anything changes,
// then runs the decision with the scope's generator seeded afresh; a taken
// decision is written into the country's history.
//
// Thread use: the main thread only.
#pragma once

#include "engine/session/command.h"
#include "engine/session/commandauthority.h"
#include "game/script/scope.h"

#include <memory>
#include <string>

class CDecision;

// Shared by both commands: the decision's name and the scope.
class CDecisionCommand : public CCommand, public CCountryActor
{
public:
    const std::string& GetDecisionName() const { return m_name; }
    const CScope& GetScope() const { return m_scope; }

    // The scope's "this" country.
    std::string GetActingCountry() const override;
    bool KeepsCopy() const override { return false; }
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

protected:
    CDecisionCommand(int32_t typeId, std::string name, const CScope& scope);
    CDecisionCommand(const CDecisionCommand& other);

    // A copy of the scope as its own root, its generator seeded afresh: what
    // every machine judges the command in.
    CScope MakeCheckScope() const;
    // The scope names its country and nothing else, as every window and
    // computer player that takes a decision or a law gives it: no province,
    // character or second country for the effects to work on. False, after
    // a line in the error log, for one that names more.
    bool NamesOnlyItsCountry() const;
    // Posts the message of the type for the taker (its "US" form) or for
    // everyone else (its "OTHER" form).
    void PostDecisionMessage(const CDecision& decision, const std::string& stem);

    CScope m_scope{0};

private:
    std::string m_name;
};

// Takes a decision, or else a law, of the name: valid while its potential
// and allow conditions hold for the scope.
class CExecuteDecisionCommand final : public CDecisionCommand
{
public:
    CExecuteDecisionCommand();
    CExecuteDecisionCommand(std::string name, const CScope& scope);

    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    bool IsValid() const override;
    void Execute() override;

    // The plain decision of the name, else the law; null for neither.
    static const CDecision* FindDecision(const std::string& name);
};

// Revokes a law the scope's country holds: valid while its revoke_allowed
// condition holds.
class CRevokeDecisionCommand final : public CDecisionCommand
{
public:
    CRevokeDecisionCommand();
    CRevokeDecisionCommand(std::string name, const CScope& scope);

    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    bool IsValid() const override;
    void Execute() override;
};
