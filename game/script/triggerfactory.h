// The one place where condition nodes are made: every key of a condition
// block, at any depth, is read by ReadTrigger on the node that owns the
// block. A trigger keyword makes its kind; any other key is tried, in this
// order, as the name of a technology (a level to reach), of a map region
// (some province of it meets the block) and as a scope target (owner,
// ruler, a country tag, a province id, a character objective's tag: the
// block holds there). The node joins its owner's children first, then
// reads its own block (the compound and scope-opening kinds, regions,
// scope targets and a few others) or takes the key's value (every other
// kind).
//
// A key that names nothing is logged ("Unknown trigger-type ") and its value
// block skipped whole, so that its keys never become conditions of the
// block around it. A block kind given a plain value, or a value kind given
// a block, is logged and skipped the same way.
//
// The definitions hold their condition blocks through an interface of
// their own (game/definitions/condition.h); InstallTriggerFactory makes
// those blocks AND nodes, read here.
//
// Thread use: the main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

class CScriptReader;
class CTrigger;

// One trigger keyword, and whether its kind reads a block.
struct STriggerKeyword
{
    int32_t keyword;
    bool readsBlock;
};

// The trigger keywords, in the order of their families.
std::span<const STriggerKeyword> GetTriggerKeywords();

// The node of a trigger keyword whose kind is built; null for another key.
std::unique_ptr<CTrigger> CreateKeywordTrigger(int32_t keyId);

// ReadTrigger (declared in trigger.h) reads the reader's current statement
// as a condition of its owner.

// Makes the definitions' condition blocks AND nodes; may be called again.
void InstallTriggerFactory();
