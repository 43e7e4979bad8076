// Decisions and laws, in the form the country rules use so far: a law is a
// named modifier that a country holds in its law list (its values add to the
// country's summed modifier), and the database finds a law by its name.
// Enacting a decision runs its effect and makes a law one of the country's
// laws. The decision files, their triggers and effects and the decision
// commands come with the decisions subsystem, which fills the database and
// gives each decision its effect.
//
// Ownership: the database owns every decision; countries point to them.
//
// Thread use: the main thread only.
#pragma once

#include "game/definitions/countrytagfinder.h"
#include "game/definitions/lawholder.h"
#include "game/definitions/modifier.h"
#include "game/script/scope.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// What a decision does when enacted, run in the scope of the country that
// enacts it.
class IDecisionEffect
{
public:
    virtual ~IDecisionEffect() = default;
    virtual void Execute(CScope& scope) const = 0;
};

class CDecision : public CModifier
{
public:
    CDecision(std::string key, bool law) : m_key(std::move(key)), m_law(law) {}

    // The name in the data file.
    const std::string& GetKey() const { return m_key; }
    bool IsLaw() const { return m_law; }

    // The effect the decision runs when enacted; none does nothing.
    void SetEffect(std::unique_ptr<IDecisionEffect> effect) { m_effect = std::move(effect); }
    // Runs the effect in the scope; a law then joins the laws of the scope's
    // "this" country (nothing for a tag that names no country).
    void Enact(CScope& scope) const;

private:
    std::string m_key;
    bool m_law;
    std::unique_ptr<IDecisionEffect> m_effect;
};

class CDecisionDatabase
{
public:
    // The law of exactly that name; null for none.
    const CDecision* GetDecision(const std::string& name) const;
    // Takes a law; a later law of a name is the one found.
    const CDecision& AddLaw(std::unique_ptr<CDecision> law);

private:
    std::vector<std::unique_ptr<CDecision>> m_laws;
    std::map<std::string, const CDecision*> m_lawsByName;
};

// The database, made on first use.
CDecisionDatabase& GetDecisionDatabase();
// Deletes the database and its decisions.
void DestroyDecisionDatabase();
