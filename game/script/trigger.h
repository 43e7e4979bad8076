// Conditions of script blocks ("trigger", "limit"): a tree whose root is an
// AND node, true when all its conditions hold. One node per key of the
// block, in the order of the file. Most nodes keep one value read from the
// key's value (CTriggerBool, CTriggerInt, CTriggerFixed below). The
// keywords "this" and "from" as a value mark the node; the kinds that give
// them a meaning read the mark (a governor of the scope's own province,
// for one).
//
// The AND node here reads the conditions that the technology loading needs:
// a key that names a technology tests a level of it ("land_tech = 2"),
// which the inventions that test it register with, and which holds in a
// scope whose country has reached the level. Every other key is reported
// as an unknown trigger-type and passed over. Blocks read in the world
// that test characters root in an AND node that knows the character
// conditions first (game/script/charactertriggers.h).
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/persistent.h"
#include "engine/script/scriptreader.h"
#include "engine/script/token.h"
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
    // The conditions below the node, in the order of the file.
    const std::vector<std::unique_ptr<CTrigger>>& GetChildren() const { return m_children; }
    // The node's value was the keyword "this", or "from".
    bool IsThis() const { return m_this; }
    bool IsFrom() const { return m_from; }

    // Takes the key's value, once, right after the node was added to the
    // block that holds it; the base ignores it. Nodes that read a block of
    // their own get no value.
    virtual void HandleValue(CToken) {}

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
    bool m_this = false;
    bool m_from = false;
};

// A node whose value is yes or no: true for the keyword "yes" only, so
// "no", "this" and any other text give false; "this" also marks the node.
class CTriggerBool : public CTrigger
{
public:
    bool GetValue() const { return m_value; }
    void HandleValue(CToken value) override
    {
        if (value.Is(KEYWORD_THIS))
            m_this = true;
        m_value = value.Is(KEYWORD_YES);
    }

protected:
    bool m_value = false;
};

// A node whose value is a whole number: the decimal number at the start of
// the text (0 for a text without digits); "this" and "from" mark the node
// and leave 0.
class CTriggerInt : public CTrigger
{
public:
    int32_t GetValue() const { return m_value; }
    void HandleValue(CToken value) override
    {
        if (value.Is(KEYWORD_THIS)) {
            m_this = true;
            m_value = 0;
        } else if (value.Is(KEYWORD_FROM)) {
            m_from = true;
            m_value = 0;
        } else {
            m_value = value.ToInt();
        }
    }

protected:
    int32_t m_value = 0;
};

// A node whose value is a decimal number, kept in thousandths (1.5 is
// 1500, -0.25 is -250; a word is 0).
class CTriggerFixed : public CTrigger
{
public:
    CFixedPoint GetValue() const { return m_value; }
    void HandleValue(CToken value) override
    {
        int thousandths = 0;
        value.ToThousandths(thousandths);
        m_value = CFixedPoint::FromThousandths(thousandths);
    }

protected:
    CFixedPoint m_value;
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

// The root of a condition block, true when all its conditions hold. Its
// keys are technology levels; an AND node that knows more kinds tries its
// own keys first and hands the others to ReadTechnologyLevel.
class CTriggerAnd : public CTrigger
{
public:
    // One condition per statement.
    void HandleToken(CScriptReader& reader, int32_t) override { ReadTechnologyLevel(reader); }

protected:
    // A key that names a technology adds a test of the level its value
    // gives; any other key is logged as an unknown trigger-type, and its
    // value block passed over.
    void ReadTechnologyLevel(CScriptReader& reader)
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
