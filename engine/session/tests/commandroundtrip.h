// Test helpers for command classes: a command written as its keyed block,
// in text or binary form, and read back through the registry's prototypes,
// as a command travels between machines.
#pragma once

#include "engine/platform/bytebuffer.h"
#include "engine/platform/memoryfile.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/tests/scriptroundtrip.h"
#include "engine/session/command.h"
#include "engine/session/commandfactory.h"

#include <memory>
#include <string>

namespace commandtest
{
// The command written under its type id, in the form asked for.
inline CByteBuffer WriteCommand(const CCommand& command, bool binary)
{
    CByteBuffer buffer;
    CScriptWriter writer(std::make_unique<CMemoryFile>(&buffer, true, binary ? FILE_KIND_BINARY : FILE_KIND_TEXT));
    writer.WriteObject(command.GetType(), command);
    return buffer;
}

// The command read back through the registry's prototypes; null when no
// prototype takes it.
inline std::unique_ptr<CCommand> RoundTrip(const CCommand& command, bool binary)
{
    CByteBuffer buffer = WriteCommand(command, binary);
    std::unique_ptr<CScriptReader> reader = scripttest::MakeReader(buffer, binary);
    CCommandFactory factory;
    std::unique_ptr<CPersistent> object = reader->ReadObject(factory);
    return std::unique_ptr<CCommand>(dynamic_cast<CCommand*>(object.release()));
}

// The command's block as text.
inline std::string Text(const CCommand& command)
{
    const CByteBuffer buffer = WriteCommand(command, false);
    return std::string(buffer.GetBytes().begin(), buffer.GetBytes().end());
}
} // namespace commandtest
