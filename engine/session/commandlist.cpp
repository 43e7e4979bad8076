/*
 * Turns a list of owned commands into the script form and back. Writing puts each command under
 * its type id inside one block, and the byte form runs that same writer over a memory buffer.
 * Reading goes statement by statement: the key chooses the type, the factory creates the object,
 * the object reads its own block, and only a command read to its closing brace joins the caller's
 * list.
 */
#include "engine/session/commandlist.h"

#include "engine/platform/exception.h"
#include "engine/platform/file.h"
#include "engine/platform/log.h"
#include "engine/platform/memoryfile.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/tokensource.h"
#include "engine/session/command.h"
#include "engine/session/commandfactory.h"

void WriteCommandList(CScriptWriter& writer, const CCommandList& commands)
{
    writer.WriteKey(KEYWORD_COMMANDLIST);
    writer.BeginBlock();
    for (const std::unique_ptr<CCommand>& command : commands)
        writer.WriteObject(command->GetType(), *command);
    writer.EndBlock();
}

CByteBuffer WriteCommandListBytes(const CCommandList& commands)
{
    CByteBuffer bytes;
    try {
        // The memory file writes into bytes, so the writer lives only inside the try block and is
        // gone before bytes is returned.
        CScriptWriter writer(std::make_unique<CMemoryFile>(&bytes, true, FILE_KIND_BINARY));
        WriteCommandList(writer, commands);
    } catch (const CFileException& exception) {
        TARN_LOG(LOG_MESSAGING_DEBUG) << exception.GetText() << std::endl;
    }
    return bytes;
}

size_t ReadCommandList(CScriptReader& reader, CCommandList& list, CCommandFactory& factory)
{
    size_t appended = 0;
    for (;;) {
        const CToken& next = reader.PeekToken();
        if (next.Is(TOKEN_CLOSE_BRACE) || next.Is(TOKEN_END_OF_INPUT))
            break;
        reader.NextStatement();
        const int32_t typeId = reader.GetKey().GetId();
        if (!reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
            TARN_LOG(LOG_MESSAGING_DEBUG) << "Command list entry without a block, token "
                                          << reader.GetKey().GetText() << std::endl;
            continue;
        }
        // The wrapper of a game state: its commands follow as statements and
        // its "}" ends the list.
        if (typeId == KEYWORD_COMMANDLIST)
            continue;

        std::unique_ptr<CCommand> command = factory.CreateCommand(reader, typeId);
        if (command == nullptr) {
            TARN_LOG(LOG_MESSAGING_DEBUG) << "Unknown command type " << typeId << " in command list; skipped"
                                          << std::endl;
            // Without a command object nothing reads the block, so it is passed over here;
            // otherwise its inner keys would be taken for the next commands.
            reader.SkipBlock();
            continue;
        }
        command->ReadBlock(reader);
        // Input the source refused, or a stream cut short inside the block:
        // the command is incomplete and nothing after it can be read.
        if (!reader.GetSource().GetInputError().empty() || !reader.GetSource().GetToken().Is(TOKEN_CLOSE_BRACE))
            break;
        // The count covers this call only, not what the list already held. With 65536 appended,
        // the next known command is still read in full and then dropped; skipped entries do not
        // count.
        if (appended >= kMaxCommandListCount) {
            TARN_LOG(LOG_MESSAGING_DEBUG) << "Command list longer than " << kMaxCommandListCount
                                          << " commands; the rest is dropped" << std::endl;
            break;
        }
        list.push_back(std::move(command));
        ++appended;
    }
    return appended;
}
