// Conditions of script blocks ("trigger", "limit"): a tree whose root is an
// AND node, true when all its conditions hold. One node per key of the
// block, in the order of the file. Most nodes keep one value read from the
// key's value (CTriggerBool, CTriggerInt, CTriggerFixed, CTriggerTag,
// CTriggerName, CTriggerModifier below). The
// keywords "this" and "from" as a value mark the node; the kinds that give
// them a meaning read the mark (a governor of the scope's own province,
// for one).
//
// Every node answers whether it holds in a scope (Evaluate), explains itself
// to the player in tooltip lines (GetTooltip, GetChildrenTooltip: each line
// ends in a line break and is indented by three spaces per nesting level;
// only the top level carries the marks "met" and "not met"), registers the
// inventions whose blocks mention it (RegisterInventionInTree), and is
// walked by the computer players and by the characters to learn what the
// conditions ask for (CollectAIGoals, CollectCharacterAmbitions). "and",
// "or" and "not" combine conditions.
//
// Every key of a block is read by the factory (game/script/triggerfactory.h).
// The AND node is also the condition block the definitions hold
// (game/definitions/condition.h).
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/persistent.h"
#include "engine/script/scriptreader.h"
#include "engine/script/token.h"
#include "game/definitions/condition.h"
#include "game/definitions/countrytagfinder.h"
#include "game/definitions/countrytechnology.h"
#include "game/definitions/databasefile.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/technology.h"
#include "game/definitions/technologydatabase.h"
#include "game/definitions/technologyowner.h"
#include "game/script/scope.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CCharacter;
class CInvention;
class CStaticModifier;

class CAIStrategy;

// Marks of a top-level tooltip line: the condition, read the way the line
// words it, is met / is not met. The byte 0xA7 starts a colour code.
inline constexpr const char* TRIGGER_MET_MARK = "(\xA7G*\xA7W)";
inline constexpr const char* TRIGGER_UNMET_MARK = "(\xA7R*\xA7W)";
// One level of a tooltip's nesting.
inline constexpr const char* TRIGGER_INDENT = "   ";

// The text of a tooltip key, rendered as the settings choose; a missing key
// is reported under the source name "trigger".
inline std::string GetTriggerText(std::string_view key, int32_t line = __builtin_LINE())
{
    return GetText(CSourceLocation{"trigger", line}, key).GetString(GetSettings().GetTextFormat());
}

// A node's own line: the text of the key, the tail and a line break;
// nothing when a translator hid the line by giving the key the text "*".
inline std::string GetTriggerLine(std::string_view key, const std::string& tail = std::string(),
                                  int32_t line = __builtin_LINE())
{
    const std::string text = GetTriggerText(key, line);
    return text.empty() ? std::string() : text + tail + "\n";
}

// The line of a yes/no kind: the first key's while the value differs from
// the negated flag (the line says the condition as it is asked), else the
// second's.
inline std::string GetTriggerBoolLine(bool value, bool negated, const char* first, const char* second,
                                      int32_t line = __builtin_LINE())
{
    return GetTriggerLine(value != negated ? first : second, std::string(), line);
}

class CTrigger;
// Reads one key of a condition block into its owner (the factory).
void ReadTrigger(CTrigger& owner, CScriptReader& reader, int32_t keyId);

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

    // Conditions are never written back to a file or a save.
    void Write(CScriptWriter&) const override {}
    // One condition per key of the node's block, made by the factory.
    void HandleToken(CScriptReader& reader, int32_t keyId) override { ReadTrigger(*this, reader, keyId); }

    // Whether the condition holds in the scope. Kinds that look at another
    // country, province or character never change the scope; they evaluate
    // their children in a copy.
    virtual bool Evaluate(const CScope& scope) const = 0;

    // Whether Evaluate's answer rests on the scope's own country (GetThis)
    // alone, so that it is the same whatever the scope's province, character
    // or other tags: false unless the kind says so.
    virtual bool ReadsOnlyThisCountry() const { return false; }

    // What this node does with an invention whose blocks contain it.
    virtual void RegisterInvention(const CInvention&) {}
    // RegisterInvention on this node, then on every node below it, in order.
    void RegisterInventionInTree(const CInvention& invention)
    {
        RegisterInvention(invention);
        for (const std::unique_ptr<CTrigger>& child : m_children)
            child->RegisterInventionInTree(invention);
    }

    // Takes the key's value, once, right after the node was added to the
    // block that holds it; the base ignores it. Nodes that read a block of
    // their own get no value.
    virtual void HandleValue(CToken) {}

    // The node's own tooltip line, ending in "\n", or the empty string.
    // `negated` is true under an odd number of "not" blocks: the line then
    // says the opposite.
    virtual std::string GetTooltip(const CScope&, bool /*negated*/, int32_t /*depth*/) const
    {
        return "MISSING TOOLTIP!";
    }
    // The lines of the node's children: each child's own line, indented by
    // the depth and at depth 0 preceded by its mark, then the child's
    // children's lines.
    virtual std::string GetChildrenTooltip(const CScope& scope, bool negated, int32_t depth) const
    {
        std::string text;
        for (const std::unique_ptr<CTrigger>& child : m_children) {
            const std::string line = child->GetTooltip(scope, negated, depth);
            if (!line.empty()) {
                AppendIndent(text, depth);
                if (depth == 0)
                    text += child->Evaluate(scope) == negated ? TRIGGER_UNMET_MARK : TRIGGER_MET_MARK;
                text += line;
            }
            text += child->GetChildrenTooltip(scope, negated, depth);
        }
        return text;
    }

    // The goal walks: what would have to change for the conditions to hold.
    // A computer player's strategy learns the provinces, countries and
    // buildings to aim at; a character which offices and rule to seek.
    // `weight` is what alternatives share among themselves. The base passes
    // the call unchanged to every child, in order.
    virtual void CollectAIGoals(CAIStrategy& strategy, const CScope& scope, bool negated, int32_t weight) const
    {
        for (const std::unique_ptr<CTrigger>& child : m_children)
            child->CollectAIGoals(strategy, scope, negated, weight);
    }
    virtual void CollectCharacterAmbitions(CCharacter& character, const CScope& scope, bool negated,
                                           int32_t weight) const
    {
        for (const std::unique_ptr<CTrigger>& child : m_children)
            child->CollectCharacterAmbitions(character, scope, negated, weight);
    }

    // Adds a condition as the node's last child; it answers the node.
    CTrigger& AddChild(std::unique_ptr<CTrigger> child) { return *m_children.emplace_back(std::move(child)); }

protected:
    // Every child holds in the scope; true for a node without children.
    bool AllChildrenHold(const CScope& scope) const
    {
        for (const std::unique_ptr<CTrigger>& child : m_children)
            if (!child->Evaluate(scope))
                return false;
        return true;
    }
    // Every child reads the scope's own country alone; true for a node
    // without children.
    bool ChildrenReadOnlyThisCountry() const
    {
        for (const std::unique_ptr<CTrigger>& child : m_children)
            if (!child->ReadsOnlyThisCountry())
                return false;
        return true;
    }
    static void AppendIndent(std::string& text, int32_t depth)
    {
        for (int32_t level = 0; level < depth; ++level)
            text += TRIGGER_INDENT;
    }
    // The header of a node whose children stand one level deeper: the
    // indent, the mark at depth 0 (`holds` is the node's own answer), the
    // header and ":\n".
    static std::string HeaderLine(const std::string& header, bool holds, bool negated, int32_t depth)
    {
        std::string text;
        AppendIndent(text, depth);
        if (depth == 0)
            text += holds == negated ? TRIGGER_UNMET_MARK : TRIGGER_MET_MARK;
        return text + header + ":\n";
    }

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

// A node whose value names a country: "this" and "from" mark the node, any
// other text is looked up as a country's letters ("---" when no country
// has them).
class CTriggerTag : public CTrigger
{
public:
    // The tag read; "---" until a value was read and for "this" and "from".
    const CCountryTag& GetStoredTag() const { return m_tag; }
    void HandleValue(CToken value) override
    {
        if (value.Is(KEYWORD_THIS))
            m_this = true;
        else if (value.Is(KEYWORD_FROM))
            m_from = true;
        else
            m_tag = FindCountryTag(value.GetTextView());
    }
    // The country the node names in the scope: for "this" the country of
    // the scope's root (its own tag, else its province's owner, else its
    // character's country), for "from" the root's from-country, else the
    // tag read.
    CCountryTag GetTag(const CScope& scope) const
    {
        if (m_this)
            return scope.GetCountryTag();
        if (m_from)
            return scope.GetRoot().GetFromCountryTag();
        return m_tag;
    }
    // The same without the root's fallbacks: for "this" the root's own tag
    // ("---" when it has none).
    CCountryTag GetRootOwnTag(const CScope& scope) const
    {
        if (m_this)
            return scope.GetRoot().GetThis();
        if (m_from)
            return scope.GetRoot().GetFromCountryTag();
        return m_tag;
    }

protected:
    CCountryTag m_tag;
};

// A node whose value is a name, kept as written: a flag's, a law's, a
// title's. "this" and "from" are names like any other here.
class CTriggerName : public CTrigger
{
public:
    const std::string& GetName() const { return m_name; }
    void HandleValue(CToken value) override { m_name = std::string(value.GetTextView()); }

protected:
    std::string m_name;
};

// A node whose value names a static or event modifier: the modifier of
// that name, looked up when the value is read.
class CTriggerModifier : public CTrigger
{
public:
    // Null when no modifier has the name.
    const CStaticModifier* GetModifier() const { return m_modifier; }
    void HandleValue(CToken value) override;

protected:
    const CStaticModifier* m_modifier = nullptr;
};

// A key that names a technology: true while the scope's country has
// reached the level its value gives ("this" and "from" give level 0). An
// invention whose condition tests the level is listed among the level's
// triggerable inventions. Made by the factory once the name is known.
class CTechnologyLevelTrigger final : public CTriggerInt
{
public:
    explicit CTechnologyLevelTrigger(CTechnology& technology) : m_technology(&technology) {}

    const CTechnology& GetTechnology() const { return *m_technology; }
    int32_t GetLevel() const { return m_value; }

    // The scope's country has reached the level.
    bool Evaluate(const CScope& scope) const override
    {
        const CTechnologyOwner* country = FindTechnologyOwner(scope.GetThis());
        return country != nullptr && country->GetTechnology().GetLevel(*m_technology) >= m_value;
    }
    bool ReadsOnlyThisCountry() const override { return true; }
    // The technology's name, "higher than" (under a "not": "lower than")
    // and the level.
    std::string GetTooltip(const CScope&, bool negated, int32_t) const override
    {
        const std::string text = GetTriggerText(negated ? "TECHNOLOGY_LOWER_THAN" : "TECHNOLOGY_HIGHER_THAN");
        return text.empty() ? std::string() : m_technology->GetLocalisedName() + text + std::to_string(m_value) + "\n";
    }

    void RegisterInvention(const CInvention& invention) override
    {
        if (CTechnologyLevel* level = m_technology->GetLevelEntry(m_value))
            level->AddTriggerableInvention(invention);
    }

private:
    CTechnology* m_technology;
};

// "and", and the root of every condition block: true when every condition
// holds (so an empty block holds). Its own line is empty; its children's
// lines stand at its own depth.
class CTriggerAnd : public CTrigger, public ICondition
{
public:
    bool Evaluate(const CScope& scope) const override { return AllChildrenHold(scope); }
    bool ReadsOnlyThisCountry() const override { return ChildrenReadOnlyThisCountry(); }
    std::string GetTooltip(const CScope&, bool, int32_t) const override { return std::string(); }

    // The block as the definitions hold it.
    void ReadCondition(CScriptReader& reader) override { ReadBlock(reader); }
    bool HoldsForCountry(const CCountryTag& country, int32_t seed, bool today) const override;
    std::string GetChildrenTooltip(const CScope& scope, bool negated, int32_t depth) const override
    {
        return CTrigger::GetChildrenTooltip(scope, negated, depth);
    }
    void RegisterInventionInTree(const CInvention& invention) override
    {
        CTrigger::RegisterInventionInTree(invention);
    }
};

// "or": true when some condition holds (an empty "or" does not). Its
// tooltip is a header line, marked at depth 0, and its children one level
// deeper; the goal walks share the weight among the children.
class CTriggerOr : public CTrigger
{
public:
    bool Evaluate(const CScope& scope) const override
    {
        for (const std::unique_ptr<CTrigger>& child : m_children)
            if (child->Evaluate(scope))
                return true;
        return false;
    }
    bool ReadsOnlyThisCountry() const override { return ChildrenReadOnlyThisCountry(); }
    std::string GetTooltip(const CScope&, bool, int32_t) const override { return std::string(); }
    std::string GetChildrenTooltip(const CScope& scope, bool negated, int32_t depth) const override
    {
        return HeaderLine(GetTriggerText("OR_TRIGGER_STARTS"), Evaluate(scope), negated, depth) +
               CTrigger::GetChildrenTooltip(scope, negated, depth + 1);
    }
    void CollectAIGoals(CAIStrategy& strategy, const CScope& scope, bool negated, int32_t weight) const override
    {
        const int32_t share = Share(weight);
        for (const std::unique_ptr<CTrigger>& child : m_children)
            child->CollectAIGoals(strategy, scope, negated, share);
    }
    void CollectCharacterAmbitions(CCharacter& character, const CScope& scope, bool negated,
                                   int32_t weight) const override
    {
        const int32_t share = Share(weight);
        for (const std::unique_ptr<CTrigger>& child : m_children)
            child->CollectCharacterAmbitions(character, scope, negated, share);
    }

    // The weight divided among the children, truncated toward zero, and at
    // least 1.
    int32_t Share(int32_t weight) const
    {
        if (m_children.empty())
            return weight;
        return std::max<int32_t>(1, weight / static_cast<int32_t>(m_children.size()));
    }
};

// "not": true when no condition holds (an empty "not" holds). Its children's
// lines and goals are taken the opposite way.
class CTriggerNot : public CTrigger
{
public:
    bool Evaluate(const CScope& scope) const override
    {
        for (const std::unique_ptr<CTrigger>& child : m_children)
            if (child->Evaluate(scope))
                return false;
        return true;
    }
    bool ReadsOnlyThisCountry() const override { return ChildrenReadOnlyThisCountry(); }
    std::string GetTooltip(const CScope&, bool, int32_t) const override { return std::string(); }
    std::string GetChildrenTooltip(const CScope& scope, bool negated, int32_t depth) const override
    {
        return CTrigger::GetChildrenTooltip(scope, !negated, depth);
    }
    void CollectAIGoals(CAIStrategy& strategy, const CScope& scope, bool negated, int32_t weight) const override
    {
        CTrigger::CollectAIGoals(strategy, scope, !negated, weight);
    }
    void CollectCharacterAmbitions(CCharacter& character, const CScope& scope, bool negated,
                                   int32_t weight) const override
    {
        CTrigger::CollectCharacterAmbitions(character, scope, !negated, weight);
    }
};
