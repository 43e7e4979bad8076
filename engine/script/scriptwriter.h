// Writes persistent objects as script text (save games, the settings file) or
// in the binary token form (commands, lobby messages). Every write is a
// token: in text mode its text goes out unchanged and the writer adds the
// layout (key=value without blanks, one statement per line, four spaces per
// nesting level, "}" on a line of its own); in binary mode each token becomes
// one record and the layout tokens produce nothing. One CPersistent::Write
// therefore serves both forms.
//
// Depth: a writer made on a file starts at 0, so top-level statements and
// the statements of a top-level block are not indented. WriteTopLevel starts
// at -1: the outermost block writes no "{", its statements are not indented
// and the file ends with a line holding "}".
//
// Thread-safety: a writer and its file are used by one thread at a time.
#pragma once

#include "engine/script/token.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CByteBuffer;
class CFile;
class CId;
class CPersistent;
class CPoint;

class CScriptWriter
{
public:
    // The longest Base64 part WriteLongString puts into one string token.
    static constexpr size_t LongStringPartLength = 254;
    // The same in the text form, where the part is quoted.
    static constexpr size_t TextLongStringPartLength = CToken::MaxTextLength - 2;

    // Takes ownership of the file; binary exactly when the file is.
    explicit CScriptWriter(std::unique_ptr<CFile> file);
    // Writes a file on the path safely (CSafeFile): the target is replaced
    // only by Commit, so a writer destroyed without it (a failed or abandoned
    // save) leaves the old file as it was. Throws the file's exception when
    // it cannot be opened.
    explicit CScriptWriter(const std::string& path, bool binary = false, int32_t depth = 0);
    virtual ~CScriptWriter();

    // For a writer on a path: flushes what was written to disc and replaces
    // the target with it. Throws CFileException when that fails, a full disc
    // included; the target then keeps its old content. Nothing to do for a
    // writer on a file of the caller's.
    void Commit();

    CScriptWriter(const CScriptWriter&) = delete;
    CScriptWriter& operator=(const CScriptWriter&) = delete;

    bool IsBinary() const { return m_binary; }
    int32_t GetDepth() const { return m_depth; }

    // Tokens and layout.
    void WriteValue(const CToken& token);
    void WriteToken(int32_t id);
    void WriteTokenRepeated(int32_t id, int32_t count);
    void WriteIndent();
    void BeginBlock();
    void EndBlock();
    // Indentation, the key, "=".
    void WriteKey(int32_t keyId);

    // The object's block at the current depth.
    void Write(const CPersistent& object);
    // A whole file: the object's statements without an opening brace.
    void WriteTopLevel(const CPersistent& object);

    // Statements; each key is a keyword id and each ends with a line break.
    void WriteInt(int32_t keyId, int32_t value);
    void WriteUnsigned(int32_t keyId, uint32_t value);
    void WriteFloat(int32_t keyId, float value);
    void WriteFixedPoint(int32_t keyId, CFixedPoint value);
    void WriteNamedFixedPoint(const std::string& name, CFixedPoint value);
    void WriteBool(int32_t keyId, bool value);
    void WriteKeyword(int32_t keyId, int32_t keywordId);
    // key=word: a name of the game's data as a bare word (TOKEN_WORD),
    // registered nowhere; a reader knows it by its text.
    void WriteWord(int32_t keyId, const std::string& word);
    void WriteNamedKeyword(const std::string& name, int32_t keywordId);
    void WriteString(int32_t keyId, const std::string& value);
    // The text in quotation marks (binary: one string record), then a line break.
    void WriteQuoted(const std::string& value);
    // "name"="value" with no indentation before it.
    void WriteQuotedPair(const std::string& name, const std::string& value);
    void WriteObject(int32_t keyId, const CPersistent& object);
    void WriteNamedObject(const std::string& name, const CPersistent& object);
    void WritePoint(int32_t keyId, const CPoint& point);
    void WriteFloatPoint(int32_t keyId, float x, float y);
    // key={ v v v ... }: each value ("%d" or "%f") followed by a blank in
    // text form; an empty list writes nothing, not even its key.
    void WriteUnsignedShortList(int32_t keyId, const std::vector<uint16_t>& values);
    void WriteFloatList(int32_t keyId, const std::vector<float>& values);
    // { id=number type=type }
    void WriteId(const CId& id);
    void WriteKeyedId(int32_t keyId, const CId& id);
    // The buffer as Base64 text in string tokens of at most 254 characters;
    // in the text form quoted parts of at most 253, one blank after each.
    // Both read back through CScriptReader::ReadLongString.
    void WriteLongString(int32_t keyId, const CByteBuffer& buffer);

private:
    template <typename T>
    void WriteValueList(int32_t keyId, const std::vector<T>& values);
    void WriteName(const std::string& name);
    void WriteLineBreak();

    int32_t m_depth = 0;
    std::unique_ptr<CFile> m_file;
    bool m_binary = false;
};
