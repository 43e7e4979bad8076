// The one place where effect nodes are made: every statement of an effect
// block, at any depth, is read by ReadEffect on the node that owns the block.
// An effect keyword makes the node of its family; any other key is tried, in
// this order, as the name of a technology (research invested in it), of a
// map region (the block runs in each of the region's provinces that meet its
// "limit"), as a party keyword ("military_party" ...: the party effect) and,
// when its value is a block, as a scope target (owner, ruler, a country tag,
// a province id: the block runs there). The node joins its owner's children
// first, then takes the statement's value or reads its own block.
//
// A key that names nothing is logged ("Unknown effect-type '<key>' in
// <file> : <line>") and its statement passed over, a block whole. A block
// under a word that names no scope target at all is logged the same way when
// it is read and kept as a scope block whose target is never found, so it
// never runs. A value keyword given a block is logged and the block skipped
// whole, so that its statements never become effects of the block around it.
//
// Adding a family: its maker, `std::unique_ptr<CEffect> Create...Effect(int32_t
// keyId)`, answers a new node for each keyword of the family and null for
// any other key; add it, one line, to the maker list in CreateKeywordEffect
// (effectfactory.cpp). Every keyword already stands in the keyword table
// below (GetEffectKeywords) with the form of its value; a keyword whose
// family has no maker yet is logged as unknown. The party family's maker also
// answers the five party keywords, which are not in the table.
//
// Thread use: the main thread only.
#pragma once

#include "game/script/effect.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class CRegion;
class CTechnology;

// One effect keyword, and whether its statement takes a block.
struct SEffectKeyword
{
    int32_t keyword;
    bool readsBlock;
};

// The effect keywords, in the order of their families.
std::span<const SEffectKeyword> GetEffectKeywords();
// The entry of a keyword; null for a key that is not an effect keyword.
const SEffectKeyword* FindEffectKeyword(int32_t keyId);

// The node of an effect keyword whose family is built; null for another key
// and for a keyword whose family is still missing.
std::unique_ptr<CEffect> CreateKeywordEffect(int32_t keyId);

// A technology's name as the key: research points invested in it by the
// scope's own country.
//
//     land_tech = 2
class CTechnologyEffect final : public CEffect
{
public:
    explicit CTechnologyEffect(const CTechnology& technology) : m_technology(&technology) {}

    const CTechnology& GetTechnology() const { return *m_technology; }
    // Thousandths of a research point.
    int32_t GetAmount() const { return m_amount; }

    // A whole number of points; "this" and "from" leave 0.
    void HandleValue(CToken value) override { ReadTargetOrWholeAmount(value, m_amount); }
    // The country of the scope's own tag invests; nothing for none.
    void Execute(CScope& scope) const override;
    // The text of "TECH_INVEST" with TECH, DIRECTION and VALUE.
    std::string GetOwnDescription(CScope& scope) const override;

private:
    int32_t m_amount = 0;
    const CTechnology* m_technology;
};

// A map region's name as the key: the block runs in every province of the
// region that meets its "limit", in the region's order, with the scope's
// other fields unchanged.
//
//     latium = { limit = { owned_by = this } citizens = 1 }
class CRegionScopeEffect final : public CScopedEffect
{
public:
    explicit CRegionScopeEffect(const CRegion& region) : m_region(&region) {}

    const CRegion& GetRegion() const { return *m_region; }

    void Execute(CScope& scope) const override;
    // The children once, in the scope without a province; nothing for a
    // region without provinces.
    std::string GetDescription(CScope& scope) const override;

private:
    // Not owned.
    const CRegion* m_region;
};

// The reader of the effects that add a modifier for a time:
//
//     add_country_modifier = { name = "good_harvest" duration = 365 }
//
// "name" looks the modifier up ("Unknown modifier-type '<name>'." and none
// for a name no modifier has), "duration" takes the days; other keys are
// passed over.
class CModifierEffect : public CEffect
{
public:
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    // Days.
    int32_t GetDuration() const { return m_duration; }
    // Null when the name was unknown or missing.
    const CStaticModifier* GetModifier() const { return m_modifier; }

protected:
    int32_t m_duration = 0;
    const CStaticModifier* m_modifier = nullptr;
};

// Passes over the rest of a statement whose key a block does not know: a
// plain value silently, a block whole with a log line naming the key, the
// file and the line (`where` says whose block it was).
void SkipUnknownEffectKey(CScriptReader& reader, const char* where);
