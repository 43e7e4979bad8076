// Test helpers: write a persistent object's statements into memory and read
// script text or bytes back into an object, in the text or the binary form.
#pragma once

#include "engine/platform/bytebuffer.h"
#include "engine/platform/file.h"
#include "engine/platform/memoryfile.h"
#include "engine/script/binarytoken.h"
#include "engine/script/persistent.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/tokensource.h"

#include <memory>
#include <string>

namespace scripttest
{
// The object's statements, written at depth 0 (no indentation).
inline CByteBuffer WriteStatements(const CPersistent& object, bool binary)
{
    CByteBuffer buffer;
    {
        CScriptWriter writer(
            std::make_unique<CMemoryFile>(&buffer, true, binary ? FILE_KIND_BINARY : FILE_KIND_TEXT));
        object.Write(writer);
    }
    return buffer;
}

inline std::string WriteText(const CPersistent& object)
{
    const CByteBuffer buffer = WriteStatements(object, false);
    return std::string(buffer.GetBytes().begin(), buffer.GetBytes().end());
}

// A reader over the bytes, which must outlive it.
inline std::unique_ptr<CScriptReader> MakeReader(CByteBuffer& buffer, bool binary)
{
    auto file = std::make_unique<CMemoryFile>(&buffer, false, binary ? FILE_KIND_BINARY : FILE_KIND_TEXT);
    std::unique_ptr<CTokenSource> source;
    if (binary)
        source = std::make_unique<CBinaryTokenSource>(std::move(file));
    else
        source = std::make_unique<CTextTokenSource>(std::move(file));
    return std::make_unique<CScriptReader>(std::move(source), "test");
}

// Reads the statements of `buffer` into the object. Data errors reach the
// error log (see engine/platform/tests/logcapture.h).
inline void ReadStatements(CPersistent& object, CByteBuffer& buffer, bool binary)
{
    std::unique_ptr<CScriptReader> reader = MakeReader(buffer, binary);
    reader->Read(object);
}

inline void ReadText(CPersistent& object, const std::string& text)
{
    CByteBuffer buffer;
    buffer.AppendData(text.data(), static_cast<int>(text.size()));
    ReadStatements(object, buffer, false);
}

// Writes the object and reads the result into `target`.
inline void RoundTrip(const CPersistent& object, CPersistent& target, bool binary)
{
    CByteBuffer buffer = WriteStatements(object, binary);
    ReadStatements(target, buffer, binary);
}
} // namespace scripttest
