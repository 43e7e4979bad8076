/*
 * Turns a version record into a block of binary tokens and back, through script writers and
 * readers working on memory files.
 */
#include "engine/session/versionblock.h"

#include "engine/platform/exception.h"
#include "engine/platform/file.h"
#include "engine/platform/log.h"
#include "engine/platform/memoryfile.h"
#include "engine/script/binarytoken.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"

CByteBuffer WriteVersionBlock(const CGameVersion& version)
{
    CByteBuffer block;
    try {
        // The writer and its memory file point at block; their scope ends before block is
        // returned. After a file error the caller gets whatever had been written by then.
        CScriptWriter writer(std::make_unique<CMemoryFile>(&block, true, FILE_KIND_BINARY));
        writer.WriteObject(KEYWORD_VERSION, version);
    } catch (const CFileException& exception) {
        TARN_LOG(LOG_MESSAGING_DEBUG) << exception.GetText() << std::endl;
    }
    return block;
}

std::optional<CGameVersion> ReadVersionBlock(const CByteBuffer& block)
{
    // The memory file reads through a buffer it may change: give it a copy.
    CByteBuffer bytes(block);
    CScriptReader reader(
        std::make_unique<CBinaryTokenSource>(std::make_unique<CMemoryFile>(&bytes, false, FILE_KIND_BINARY)),
        "UNNAMED_SESSION");
    // The key and value are looked at only once a statement has been read.
    if (!reader.NextStatement() || reader.GetKey().GetId() != KEYWORD_VERSION ||
        !reader.GetValue().Is(TOKEN_OPEN_BRACE))
        return std::nullopt;
    CGameVersion version;
    version.ReadBlock(reader);
    // Reading must stop exactly on the closing brace, so a block cut off inside the record gives
    // none.
    if (!reader.GetSource().GetInputError().empty() || !reader.GetSource().GetToken().Is(TOKEN_CLOSE_BRACE))
        return std::nullopt;
    return version;
}
