// Lists of owned commands, and their script form: the "commandlist" block in
// which a host sends its kept commands to a joining machine as the game
// state, each command written as its type id and its block:
//
//     commandlist = { setrandom = { ... } pausegame = { ... } }
#pragma once

#include "engine/platform/bytebuffer.h"

#include <cstddef>
#include <memory>
#include <vector>

class CCommand;
class CCommandFactory;
class CScriptReader;
class CScriptWriter;

using CCommandList = std::vector<std::unique_ptr<CCommand>>;

// The most commands one read of a list from another machine appends.
constexpr size_t kMaxCommandListCount = 65536;

// The statement commandlist = { ... } with every command in list order.
void WriteCommandList(CScriptWriter& writer, const CCommandList& commands);
// The same statement in the binary token form. A write error is logged and
// the bytes hold what was written.
CByteBuffer WriteCommandListBytes(const CCommandList& commands);

// Reads commands and appends them to `list` until the end of the enclosing
// block or of the input; a "commandlist" block is entered, so a whole game
// state reads as one list. A type id that names no registered command type
// is logged and its block passed over, and the commands after it are still
// read. Reading stops, with a log line, once the list would pass
// kMaxCommandListCount, and at input the token source refuses or at the end
// of the input inside a command's block (that command is dropped). Answers
// the number of commands appended.
size_t ReadCommandList(CScriptReader& reader, CCommandList& list, CCommandFactory& factory);
