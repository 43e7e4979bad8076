// The registry of command prototypes: one prototype of every command type,
// found by the type's keyword id when a command arrives as a block
// (CCommandFactory, commandfactory.h).
//
// The registry owns its prototypes for the whole run. It is empty until
// RegisterAllCommands fills it, after the application's start-up, and is
// emptied by ClearCommandRegistry first thing at shut-down.
//
// Thread use: the main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

class CCommand;

// One row of the table of command types, in registration order: the type's
// keyword id and the maker of its prototype, or null while the class
// belongs to a subsystem that is not built yet.
struct SCommandType
{
    int32_t typeId;
    std::unique_ptr<CCommand> (*makePrototype)();
};

// The 103 command types in the order RegisterAllCommands registers them.
std::span<const SCommandType> GetCommandTypeTable();

// Gives the table's row of the type its maker: the game libraries install
// the makers of their command classes this way before RegisterAllCommands.
// False, changing nothing, when the table has no row of the type.
bool SetCommandTypeMaker(int32_t typeId, std::unique_ptr<CCommand> (*makePrototype)());
// Takes ownership of the prototype and files it under its type id. Nothing
// refuses a second prototype of a type: lookups then find the later one.
void RegisterCommandPrototype(std::unique_ptr<CCommand> prototype);
// The prototype registered last under the type id, or null.
const CCommand* FindCommandPrototype(int32_t typeId);
int32_t GetRegisteredCommandCount();

// Creates one prototype of every command type of the table whose class
// exists and registers it, in table order. Called once by the program
// entry, after the application's start-up and before the main loop.
void RegisterAllCommands();

// Destroys every registered prototype. Called first in the program's shut-down.
void ClearCommandRegistry();
