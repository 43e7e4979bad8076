// Turns the keyword id read from a token stream back into a command, by
// cloning the prototype registered under it (commandregistry.h). The
// factory holds no state: every instance uses the one registry.
#pragma once

#include "engine/script/persistent.h"

#include <cstdint>
#include <memory>

class CCommand;

class CCommandFactory final : public CScriptObjectFactory
{
public:
    // A clone of the prototype of the type id, named after the reader, or
    // null, recording nothing, when no prototype is registered under it. The
    // caller lets the command read its block from the same reader.
    std::unique_ptr<CCommand> CreateCommand(CScriptReader& reader, int32_t typeId);

    // CreateCommand for the reader's object loop; an unknown type id is
    // reported as unexpected, which passes over its block.
    std::unique_ptr<CPersistent> CreateObject(CScriptReader& reader, int32_t keyId) override;
};
