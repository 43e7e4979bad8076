// References from a character to other characters (parents, spouses,
// children, friends, rivals) and the lists that hold them. A reference names
// its character by id, so that it survives saving and loading and may name a
// character that no longer exists; only the id identifies the character, the
// pointer is a cache refreshed by each lookup.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/list.h"
#include "game/definitions/idref.h"

#include <cstdint>
#include <functional>

class CCharacter;
class CScriptReader;
class CScriptWriter;

using CCharacterRef = CIdRef;
using CCharacterRefList = CList<CCharacterRef>;

// The character the reference names, or null; the result is cached in the
// reference.
CCharacter* ResolveCharacter(CCharacterRef& reference);
// The same lookup, leaving the reference as it is.
CCharacter* FindCharacter(const CCharacterRef& reference);
// A reference to the character with his id and name.
CCharacterRef MakeCharacterRef(const CCharacter& character);

// The first live node whose reference has the id; null when none.
CListNode<CCharacterRef>* FindCharacterNode(const CCharacterRefList& list, const CId& id);
bool ContainsCharacter(const CCharacterRefList& list, const CId& id);

// Keeps the list ordered from the earliest birth to the latest: the new
// reference goes after the last listed character born strictly earlier, so
// it comes first among equal birth dates. Listed characters that no longer
// exist are passed over; a reference that names nobody is not inserted.
void InsertByBirthDate(CCharacterRefList& list, const CCharacterRef& reference);

// The key and a block of id blocks; nothing at all for an empty list.
void WriteCharacterRefList(CScriptWriter& writer, int32_t keyId, const CCharacterRefList& list);
// Appends one reference per id block up to "}", at most `limit` of them;
// more are reported as malformed and dropped.
void ReadCharacterRefList(CScriptReader& reader, CCharacterRefList& list, int32_t limit);

// Reads a block of unnamed blocks up to its "}": the reader's value is each
// inner "{" when `readOne` runs, and it reads that block to its end. When it
// answers false the entry is refused as malformed. Any other statement is
// reported as unexpected.
void ReadUnnamedBlocks(CScriptReader& reader, const std::function<bool()>& readOne);
