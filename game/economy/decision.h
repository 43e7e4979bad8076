// Decisions and laws. A decision is a scripted choice a country may take
// while its conditions hold: its effect runs once in the country's scope. A
// law is a decision that stays in force: taking it also puts it in the
// country's law list, whose modifier values then count for the country, and
// revoking it runs a second effect and takes it off again. Both are read
// from every ".txt" file of the decisions folder into the decision database:
//
//     country_decisions = {
//         found_a_port = {
//             potential = { }               # shown at all
//             allow = { }                   # may be taken
//             effect = { treasury = -50 }
//             ai_will_do = { factor = 1 }
//         }
//     }
//     laws = {
//         lex_militaris = {
//             land_morale = 0.1             # the law's modifier values
//             allow = { }
//             revoke_allowed = { }
//             effect = { }
//             revoke_effect = { }
//             ai_will_do = { factor = 1 }
//             ai_will_revoke = { factor = 0 }
//         }
//     }
//
// A file with any other section logs "Corrupt Decision Table Entry - " and
// the rest of that file goes unread. A name given twice is kept twice: a
// lookup by name finds the later one. The decision commands take and revoke
// them (decisioncommands.h).
//
// Ownership: the database owns every decision; countries point to them.
//
// Thread use: the main thread only.
#pragma once

#include "game/definitions/countrytagfinder.h"
#include "game/definitions/lawholder.h"
#include "game/definitions/modifier.h"
#include "game/script/effect.h"
#include "game/script/meantimetohappen.h"
#include "game/script/scope.h"
#include "game/script/trigger.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CScriptReader;

// Something a decision does besides its effect block when taken, run in the
// scope of the country that takes it (a hook for the game's own rules).
class IDecisionEffect
{
public:
    virtual ~IDecisionEffect() = default;
    virtual void Execute(CScope& scope) const = 0;
};

class CDecision : public CModifier
{
public:
    // Empty conditions (which hold), effects and weights.
    CDecision(std::string key, bool law, bool valid = true) : m_key(std::move(key)), m_law(law), m_valid(valid) {}

    // The name in the data file.
    const std::string& GetKey() const { return m_key; }
    bool IsLaw() const { return m_law; }
    // False only for the null decision "no_decision".
    bool IsValid() const { return m_valid; }

    // "potential", "allow", "revoke_allowed", "effect", "revoke_effect",
    // "ai_will_do" and "ai_will_revoke"; every other key is a modifier value.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    const CTriggerAnd& GetPotential() const { return m_potential; }
    const CTriggerAnd& GetAllow() const { return m_allow; }
    const CTriggerAnd& GetRevokeAllowed() const { return m_revokeAllowed; }
    bool IsPotential(const CScope& scope) const { return m_potential.Evaluate(scope); }
    bool IsAllowed(const CScope& scope) const { return m_allow.Evaluate(scope); }
    bool IsRevokeAllowed(const CScope& scope) const { return m_revokeAllowed.Evaluate(scope); }

    // A further effect run after the effect block; none runs nothing.
    void SetEffect(std::unique_ptr<IDecisionEffect> effect) { m_hook = std::move(effect); }
    // Runs the effect in the scope; a law then joins the laws of the scope's
    // "this" country (nothing when it holds it already, or for a tag that
    // names no country). The effect sees the law list as it was.
    void Execute(CScope& scope) const;
    // Runs the revoke effect; a law then leaves that country's law list.
    void Revoke(CScope& scope) const;

    // The localised name of the key.
    std::string GetName() const override;
    std::string GetDescriptionKey() const { return m_key + "_desc"; }
    // The modifier's lines of a law's values.
    using CModifier::GetDescription;
    // The description filled with the scope's variables, trimmed.
    std::string GetDescription(const CScope& scope) const;
    std::string GetEffectText(const CScope& scope) const;
    std::string GetRevokeEffectText(const CScope& scope) const;
    // The weights a computer player gives taking and revoking, in whole
    // units (the weight block's value / 1000).
    double GetAIWillDo(const CScope& scope) const;
    double GetAIWillRevoke(const CScope& scope) const;

private:
    std::string m_key;
    bool m_law;
    bool m_valid;
    CTriggerAnd m_potential;
    CTriggerAnd m_allow;
    CTriggerAnd m_revokeAllowed;
    CEffect m_effect;
    CEffect m_revokeEffect;
    CMeanTimeToHappen m_aiWillDo;
    CMeanTimeToHappen m_aiWillRevoke;
    std::unique_ptr<IDecisionEffect> m_hook;
};

// The null decision "no_decision", made on first use; never valid.
const CDecision& GetNoDecision();

class CDecisionDatabase
{
public:
    CDecisionDatabase();
    ~CDecisionDatabase();

    CDecisionDatabase(const CDecisionDatabase&) = delete;
    CDecisionDatabase& operator=(const CDecisionDatabase&) = delete;

    // Empties the database and reads every ".txt" file of the decisions
    // folder under the mod's mode, ordered as the mission files are.
    void Load();
    // Reads the sections of one file; logs "Decisions loaded " with the
    // number of entries read from it.
    void LoadFile(CScriptReader& reader, const std::string& path);

    // The law of exactly that name, the later of two; null for none.
    const CDecision* GetDecision(const std::string& name) const;
    // The decision (not a law) of exactly that name; null for none.
    const CDecision* FindCountryDecision(const std::string& name) const;
    // The null decision first, then each in reading order.
    const std::vector<const CDecision*>& GetDecisions() const { return m_decisions; }
    const std::vector<const CDecision*>& GetLaws() const { return m_laws; }

    // Takes a decision or a law into its table; a later one of a name is
    // the one found.
    const CDecision& AddDecision(std::unique_ptr<CDecision> decision);
    const CDecision& AddLaw(std::unique_ptr<CDecision> law) { return AddDecision(std::move(law)); }

private:
    // A section of a decisions file: each statement a decision or a law.
    class CSection final : public CPersistent
    {
    public:
        CSection(CDecisionDatabase& database, bool law, int32_t& count)
            : m_database(database), m_law(law), m_count(count)
        {
        }
        void HandleToken(CScriptReader& reader, int32_t keyId) override;

    private:
        CDecisionDatabase& m_database;
        bool m_law;
        int32_t& m_count;
    };

    void Clear();

    std::vector<std::unique_ptr<CDecision>> m_owned;
    std::vector<const CDecision*> m_decisions;
    std::vector<const CDecision*> m_laws;
    std::map<std::string, const CDecision*> m_decisionsByName;
    std::map<std::string, const CDecision*> m_lawsByName;
};

// The database, made on first use.
CDecisionDatabase& GetDecisionDatabase();
// Deletes the database and its decisions.
void DestroyDecisionDatabase();

// The ".txt" files of the folder kind (missions, decisions) under the mod's
// mode: the base folder's, lower-cased and sorted; with "replace" the mod
// folder's only; with "extend" the base files the mod does not name (in any
// letter case), then the mod's. Full paths, in reading order.
std::vector<std::string> ListScriptFiles(int32_t directoryKind);
