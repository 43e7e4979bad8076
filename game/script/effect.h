// Actions of script blocks (event options and immediate blocks, decisions,
// missions, objectives, titles): a tree of effects whose root is a plain
// CEffect, one node per statement of the block, in the order of the file.
// Every node changes the world in a scope (Execute), describes itself for a
// tooltip (GetDescription: its own line, then its children's, concatenated
// with nothing between; line breaks belong to the own lines) and names the
// characters it concerns (GetConcernedCharacters, for the event window).
//
//     option = { treasury = -20 owner = { stability = 1 } }
//
// Every key of a block is read by the factory (game/script/effectfactory.h):
// a keyword makes its node, which joins its owner's children and then takes
// the statement's value (HandleValue) or reads its own block (ReadBlock,
// whose keys come back to HandleToken). Effects are never saved.
//
// Adding a family of effects: write the classes in a file of the family
// (flageffects.h is an example), each deriving from CEffect (or from
// CScopedEffect for a block with a "limit"), taking its value with one of the
// shared readers below in HandleValue and describing itself with
// DescribeChange or DescribeChangeWithPercent where it changes an amount;
// then give the family a maker, `std::unique_ptr<CEffect> Create...Effect(int32_t
// keyId)`, that answers the family's keywords and null for every other key,
// and add that maker, one line, to the list in CreateKeywordEffect
// (effectfactory.cpp). The keyword table there already holds every keyword;
// until its family's maker is listed, a keyword is logged as an unknown
// effect and its statement passed over.
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/persistent.h"
#include "engine/script/token.h"
#include "game/country/countrytag.h"
#include "game/script/scope.h"
#include "game/script/scopeselector.h"
#include "game/script/trigger.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class CBuilding;
class CCharacter;
class CCulture;
class CReligion;
class CStaticModifier;
class CScriptReader;

// The characters an effect concerns, ordered by their ids: a set keyed by
// pointer would order them by address, which differs from machine to
// machine.
struct SCharacterOrder
{
    bool operator()(const CCharacter* a, const CCharacter* b) const;
};
using TCharacterSet = std::set<CCharacter*, SCharacterOrder>;

// A religion as a value names it: "state" (the state religion around the
// scope), "random" (another religion than the scope's), "this", "from" (the
// effect's flags) or a religion's name (null for an unknown one).
struct SReligionValue
{
    bool state = false;
    bool random = false;
    const CReligion* religion = nullptr;
};

class CEffect;
// Reads one statement of an effect block into its owner (the factory).
void ReadEffect(CEffect& owner, CScriptReader& reader, int32_t keyId);

// The text of a description key, rendered as the settings choose; a missing
// key is reported under the source name "effect".
std::string GetEffectText(std::string_view key, int32_t line = __builtin_LINE());

class CEffect : public CPersistent
{
public:
    CEffect() = default;
    ~CEffect() override = default;
    CEffect(const CEffect&) = delete;
    CEffect& operator=(const CEffect&) = delete;

    // Effects are never written to a file or a save.
    void Write(CScriptWriter&) const override {}
    // One child per statement of the node's block, made by the factory.
    void HandleToken(CScriptReader& reader, int32_t keyId) override { ReadEffect(*this, reader, keyId); }

    // Takes the statement's value, once, right after the node joined its
    // owner; the base ignores it.
    virtual void HandleValue(CToken) {}

    // The whole description: the own line, then each child's description,
    // in order, in the same scope.
    virtual std::string GetDescription(CScope& scope) const;
    // The node's own line; the base has none.
    virtual std::string GetOwnDescription(CScope&) const { return std::string(); }
    // The scope's character when he is real, else its from-character when he
    // is real, then every child's characters.
    virtual TCharacterSet GetConcernedCharacters(CScope& scope) const;
    // Performs the effect; the base executes the children in order.
    virtual void Execute(CScope& scope) const;

    const std::vector<std::unique_ptr<CEffect>>& GetChildren() const { return m_children; }
    bool HasChildren() const { return !m_children.empty(); }
    // Adds the node as the last child; it answers the node.
    CEffect& AddChild(std::unique_ptr<CEffect> child) { return *m_children.emplace_back(std::move(child)); }

    // The value was the keyword "this", "from" or "civil_war_faction".
    bool IsThis() const { return m_this; }
    bool IsFrom() const { return m_from; }
    bool IsCivilWarFaction() const { return m_civilWarFaction; }

    // The shared readers of values. Each marks the node for the target
    // words it accepts and otherwise stores the value read; the family
    // names the reader it uses.
    //
    // "this", "from" or yes/no: true for "yes" only (false after "this").
    void ReadTargetOrBool(const CToken& value, bool& stored);
    // "this", "from" or a whole number (atoi).
    void ReadTargetOrInt(const CToken& value, int32_t& stored);
    // "this", "from", "civil_war_faction" or a decimal number, in
    // thousandths (up to three decimals, the sign kept).
    void ReadTargetOrAmount(const CToken& value, int32_t& thousandths);
    // "this", "from" or a whole number, times 1000 ("0.5" gives 0).
    void ReadTargetOrWholeAmount(const CToken& value, int32_t& thousandths);
    // "this", "from", "civil_war_faction" or a country's letters ("---" for
    // letters no country has).
    void ReadCountryValue(const CToken& value, CCountryTag& stored);
    // Any word, as written.
    static std::string ReadNameValue(const CToken& value) { return std::string(value.GetTextView()); }
    // "state", "random", "this", "from" or a religion's name.
    void ReadReligionValue(const CToken& value, SReligionValue& stored);
    // "this" or a culture's name (the null culture for an unknown one).
    void ReadCultureValue(const CToken& value, const CCulture*& stored);
    // A building's name; null for an unknown one.
    static const CBuilding* ReadBuildingValue(const CToken& value);
    // The modifier of the name; null, with the log line "Unknown
    // modifier-type '<name>'.", for a name no modifier has.
    static const CStaticModifier* ReadModifierValue(const CToken& value);

protected:
    // The country the stored tag stands for in the scope: "this" the
    // scope's country (GetCountryTag), "from" its from-country,
    // "civil_war_faction" the civil-war opponent of the country of the
    // scope's province, else of its own tag, else of its real character's
    // country (the stored tag when there is none of these); otherwise the
    // stored tag.
    CCountryTag ResolveTargetTag(const CScope& scope, const CCountryTag& stored) const;
    // The same from the root scope R: "this" R's own tag when set, else the
    // owner of R's province (province 0 for none); "from" R's from-country
    // when set, else the owner of R's from-province; otherwise the stored
    // tag.
    CCountryTag ResolveRootTargetTag(const CScope& scope, const CCountryTag& stored) const;

    // The religion the value stands for in the scope: "this" the religion of
    // the scope's country; "from" that of the root's from-country, else of
    // its from-province, else of its real from-character; "state" that of the
    // scope's own country, else of its real character's country, else of its
    // province's owner; "random" one drawn from the scope's generator among
    // the religions other than the scope's current one (the null religion is
    // never drawn; with no other religion the current one stays); otherwise,
    // and where the scope has none of these, the stored religion.
    const CReligion* ResolveReligion(CScope& scope, const SReligionValue& value) const;

    // The two lines of the effects that change an amount (thousandths),
    // with the text of `key` and its variables VALUE (the amount's size,
    // coloured green for a gain, red for a loss, yellow for none), DIRECTION
    // (the text of "GAIN" or "LOSE"), WHO (the scope's character) and WHERE
    // (the scope's province, province 0 for none). When the scope is about
    // another country than the player's, its name comes first. The percent
    // form writes VALUE with two decimals and adds PERC, the amount read as
    // a factor (1.1 is "+10.0%"); the plain form writes VALUE as a whole
    // number.
    static std::string DescribeChangeWithPercent(const CScope& scope, std::string_view key, int32_t amount);
    static std::string DescribeChange(const CScope& scope, std::string_view key, int32_t amount);
    // The start of those lines: the scope's country's name when it is
    // another than the player's, else nothing.
    static std::string GetCountryPrefix(const CScope& scope);

    std::vector<std::unique_ptr<CEffect>> m_children;
    bool m_this = false;
    bool m_from = false;
    bool m_civilWarFaction = false;
};

// A block with a "limit": the conditions a candidate must meet before the
// other statements, its children, run for it. The base of the iteration
// effects and of a region's name as a key.
class CScopedEffect : public CEffect
{
public:
    // "limit" reads the conditions; every other key is a child effect.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    const CTriggerAnd& GetLimit() const { return m_limit; }

protected:
    CTriggerAnd m_limit;
};

// The block under a scope target: a scope keyword ("owner", "ruler" ...), a
// province id or a country tag. Its children run in the scope the target
// names, and not at all when the target is not found.
class CScopeEffect : public CEffect
{
public:
    explicit CScopeEffect(const CToken& key) : m_selector(key) {}

    const CScopeSelector& GetSelector() const { return m_selector; }

    // Each child in the resolved scope, when it is valid.
    void Execute(CScope& scope) const override;
    // "(<country>): " or "(<character>): " of the resolved scope; nothing
    // when the target is not found.
    std::string GetOwnDescription(CScope& scope) const override;
    // The header, then the children described in the resolved scope; nothing
    // at all when the children describe nothing (a header never stands
    // alone).
    std::string GetDescription(CScope& scope) const override;
    // The children's characters in the resolved scope only.
    TCharacterSet GetConcernedCharacters(CScope& scope) const override;

private:
    CScopeSelector m_selector;
};
