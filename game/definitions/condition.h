// A condition block of the data, as the definitions hold one: an idea's
// "trigger", a triggered modifier's "trigger", an invention's "trigger" and
// "limit". The conditions themselves (their keywords, how each is tested
// and explained) belong to the running game's world, which reads and tests
// the blocks through this interface and makes them (SetConditionMaker).
//
//     trigger = { stability = 1 not = { war = yes } }
//
// A new block is empty, and an empty block holds everywhere.
//
// Thread use: the main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CCountryTag;
class CInvention;
class CScope;
class CScriptReader;

class ICondition
{
public:
    virtual ~ICondition() = default;

    // Reads the block that opens at the reader's current statement.
    virtual void ReadCondition(CScriptReader& reader) = 0;
    // Whether every condition of the block holds in the scope.
    virtual bool Evaluate(const CScope& scope) const = 0;
    // Whether the block holds for the country, tested in a new scope seeded
    // with `seed` whose "this" is the country, dated today in the running
    // game when `today` is set (else at the default date).
    virtual bool HoldsForCountry(const CCountryTag& country, int32_t seed, bool today) const = 0;
    // The block's tooltip lines, as the conditions explain themselves.
    virtual std::string GetChildrenTooltip(const CScope& scope, bool negated, int32_t depth) const = 0;
    // Lists the invention with every technology level the block tests.
    virtual void RegisterInventionInTree(const CInvention& invention) = 0;
};

using TConditionMaker = std::unique_ptr<ICondition> (*)();
// The world installs its maker before any data is read.
void SetConditionMaker(TConditionMaker maker);
// A new empty block. Before a maker is installed, a block that reads
// nothing (each block it is given is logged and skipped) and holds
// everywhere.
std::unique_ptr<ICondition> MakeCondition();

// Reads the statement's block into `condition`. A plain value in place of
// the block is reported as malformed and passed over: reading statements
// from it would take the holder's own closing brace for the block's.
void ReadConditionBlock(CScriptReader& reader, ICondition& condition);
