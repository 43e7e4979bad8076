/*
 * Makes commands from the registered prototypes: CreateObject calls CreateCommand and adds the
 * error report for an unknown id.
 */
#include "engine/session/commandfactory.h"

#include "engine/script/scriptreader.h"
#include "engine/session/command.h"
#include "engine/session/commandregistry.h"

std::unique_ptr<CCommand> CCommandFactory::CreateCommand(CScriptReader& reader, int32_t typeId)
{
    const CCommand* prototype = FindCommandPrototype(typeId);
    if (prototype == nullptr)
        return nullptr;
    // The clone starts with the prototype's field values, which stay for keys absent from the
    // block.
    return prototype->Clone(reader.GetName());
}

std::unique_ptr<CPersistent> CCommandFactory::CreateObject(CScriptReader& reader, int32_t keyId)
{
    std::unique_ptr<CCommand> command = CreateCommand(reader, keyId);
    if (command == nullptr)
        reader.ReportUnexpected();
    return command;
}
