// What every database file of the game data shares: top-level entries
// "name = { ... }" read one after the other, and one setup-log line per
// loaded element.
#pragma once

#include <cstdint>
#include <string>

class CScriptReader;

// Reads the next top-level statement. True when its value opens a block,
// which the caller's new element then reads (key: the reader's key). A
// statement without a block, or a block without a name, is logged on the
// error channel and passed over, so that no element reads the rest of the
// file as its own statements.
bool ReadEntryStatement(CScriptReader& reader);

// Writes word, index, " tag = ", name, " name = ", display name on the setup
// channel, for example "Building #0 tag = nobuilding name = No building".
void LogDatabaseEntry(const char* word, int32_t index, const std::string& name, const std::string& displayName);

// Reports the reader's key as a condition keyword that no trigger knows, on
// the error channel: "Unknown trigger-type ", the key, " in ", the file's
// name, " : " and the line.
void LogUnknownTriggerType(const CScriptReader& reader);
