// Conditions of script blocks ("trigger", "limit"): a tree whose root is an
// AND node, true when all its conditions hold. So far the part that the
// technology loading needs: the AND node reads its block, and a condition
// keyed by a technology's name tests a level of that technology
// ("land_tech = 2"), which the inventions that test it register with, and
// which holds in a scope whose country has reached the level. Every other
// condition keyword is reported as unknown and passed over until the
// triggers subsystem brings its factory.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/log.h"
#include "engine/script/persistent.h"
#include "engine/script/scriptreader.h"
#include "game/definitions/countrytagfinder.h"
#include "game/definitions/countrytechnology.h"
#include "game/definitions/databasefile.h"
#include "game/definitions/technology.h"
#include "game/definitions/technologydatabase.h"
#include "game/definitions/technologyowner.h"
#include "game/script/scope.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCharacter;
class CInvention;

class CTrigger : public CPersistent
{
public:
    // True when the node has at least one condition below it.
    bool HasConditions() const { return !m_children.empty(); }

    // Whether the condition holds in the scope; a node of conditions holds
    // when every one of them holds (so an empty node always holds).
    virtual bool IsTrue(const CScope& scope) const
    {
        for (const std::unique_ptr<CTrigger>& child : m_children)
            if (!child->IsTrue(scope))
                return false;
        return true;
    }

    // Marks on the character which of his states the conditions require:
    // the conditions on his rule or his offices set his seeks-rule and
    // seeks-office flags. A node passes the call to every condition below
    // it; `weight` is what alternatives share among themselves.
    virtual void MarkAmbitions(CCharacter& character, const CScope& scope, bool negated, int32_t weight) const
    {
        for (const std::unique_ptr<CTrigger>& child : m_children)
            child->MarkAmbitions(character, scope, negated, weight);
    }

    // Registers the invention with this node, then with every node below
    // it, in order.
    void RegisterInvention(const CInvention& invention)
    {
        OnRegisterInvention(invention);
        for (const std::unique_ptr<CTrigger>& child : m_children)
            child->RegisterInvention(invention);
    }

protected:
    // What this node does with an invention that contains it.
    virtual void OnRegisterInvention(const CInvention&) {}

    std::vector<std::unique_ptr<CTrigger>> m_children;
};

// True while the country has reached a level of a technology. An invention
// whose condition tests the level is listed among the level's triggerable
// inventions.
class CTechnologyLevelTrigger final : public CTrigger
{
public:
    CTechnologyLevelTrigger(CTechnology& technology, int32_t level) : m_technology(&technology), m_level(level) {}

    const CTechnology& GetTechnology() const { return *m_technology; }
    int32_t GetLevel() const { return m_level; }

    // The scope's country has reached the level.
    bool IsTrue(const CScope& scope) const override
    {
        const CTechnologyOwner* country = FindTechnologyOwner(scope.GetThis());
        return country != nullptr && country->GetTechnology().GetLevel(*m_technology) >= m_level;
    }

private:
    void OnRegisterInvention(const CInvention& invention) override
    {
        if (CTechnologyLevel* level = m_technology->GetLevelEntry(m_level))
            level->AddTriggerableInvention(invention);
    }

    CTechnology* m_technology;
    int32_t m_level;
};

class CTriggerAnd final : public CTrigger
{
public:
    // One condition per statement.
    void HandleToken(CScriptReader& reader, int32_t) override
    {
        const std::string key(reader.GetKey().GetTextView());
        CTechnology* technology = GetTechnologyDatabase().GetTechnology(key);
        if (technology == nullptr) {
            LogUnknownTriggerType(reader);
            reader.SkipBlock();
            return;
        }
        int32_t level = 0;
        if (!reader.ReadInt(level)) {
            reader.SkipBlock();
            return;
        }
        if (technology->GetLevelEntry(level) == nullptr)
            TARN_LOG(LOG_ERROR) << "'" << key << "' has no level " << level << " (file " << reader.GetFileName()
                                << ", line " << reader.GetLine() << ")\n";
        m_children.push_back(std::make_unique<CTechnologyLevelTrigger>(*technology, level));
    }
};
