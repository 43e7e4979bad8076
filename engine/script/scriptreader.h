// The reader every loader and persistent object reads through. It sits on one
// token source (text or binary), splits the token stream into statements of
// the form key = value and converts the value to the type the caller asks
// for. Data errors never stop a read: they are collected with their line and
// token text, and the persistent read loop logs them at the end of each block
// together with the file's name.
//
// Thread-safety: a reader and its source are used by one thread at a time.
#pragma once

#include "engine/script/token.h"
#include "engine/script/tokensource.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CByteBuffer;
class CId;
class CPersistent;
class CPoint;
class CScriptObjectFactory;

// One recorded data error.
class CScriptError
{
public:
    CScriptError(std::string message, int32_t line, std::string token);

    // "<message> token: <token>, near line: <line>"
    std::string Format() const;

    const std::string& GetMessage() const { return m_message; }
    int32_t GetLine() const { return m_line; }
    const std::string& GetToken() const { return m_token; }

private:
    std::string m_message; // "Unexpected" or "Malformed"
    int32_t m_line;
    std::string m_token;
};

class CScriptReader
{
public:
    // The largest Base64 text ReadLongString joins: 4/3 of the largest
    // buffer the engine decompresses (50,000,000 bytes), so that a message
    // from another machine cannot grow the text without bound.
    static constexpr size_t MaxLongStringLength = 50'000'000 / 3 * 4 + 4;
    // The deepest nesting of object blocks a read follows, the file's own
    // block counted. Objects read their children by recursion (window types
    // in window types), and what is built from them recurses again (resolving
    // and creating windows), so a deeper file would overflow the stack; a
    // block below this depth is skipped whole.
    static constexpr int32_t MaxBlockDepth = 1024;

    // Takes ownership of the source. The name is the one the reader was made
    // with (commands read from it take it as their name); the file name of
    // the error log comes from the source.
    CScriptReader(std::unique_ptr<CTokenSource> source, std::string name);
    virtual ~CScriptReader();

    CScriptReader(const CScriptReader&) = delete;
    CScriptReader& operator=(const CScriptReader&) = delete;

    // Lets the object read its block (CPersistent::ReadBlock).
    void Read(CPersistent& object);

    // Reads the next statement and asks the factory for an object for its
    // key; the object then reads its block. Null when the factory knows no
    // such key (it has then recorded "Unexpected" and skipped the value),
    // when no statement could be read, or when the source refused the rest of
    // a damaged stream while the object was reading.
    std::unique_ptr<CPersistent> ReadObject(CScriptObjectFactory& factory);

    // Reads key, "=" and value. False at the end of input or when the token
    // after the key is not "=": that token is then consumed and becomes the
    // value (so that key { ... } reads as a block), except a "}", which is
    // left for the block's end. A "{" in the key's place is a block without
    // a key: key and value are both the "{".
    bool NextStatement();
    // The next statement of a block, as NextStatement reads it: false, with
    // the block's "}" consumed, at the block's end or the end of input
    // (whatever NextStatement answered, true when a statement was read).
    bool NextBlockStatement();

    // When the value is "{", consumes the rest of that block, nested blocks
    // included; otherwise does nothing.
    void SkipBlock();

    // Counts an object block as entered for as long as it lives
    // (CPersistent::ReadBlock). A block that would pass MaxBlockDepth is not
    // to be read: IsTooDeep then answers true, the block has been logged with
    // the file and line and consumed to its "}" without recursing.
    class CBlockDepth
    {
    public:
        explicit CBlockDepth(CScriptReader& reader);
        ~CBlockDepth() { --m_reader.m_blockDepth; }
        CBlockDepth(const CBlockDepth&) = delete;
        CBlockDepth& operator=(const CBlockDepth&) = delete;
        bool IsTooDeep() const { return m_tooDeep; }

    private:
        CScriptReader& m_reader;
        bool m_tooDeep = false;
    };

    // The current statement. Undefined content before the first statement.
    const CToken& GetKey() const { return m_key; }
    const CToken& GetOperator() const { return m_operator; }
    const CToken& GetValue() const { return m_value; }

    // The token stream, for look-ahead (Peek) and for reading lists of bare
    // values one token at a time.
    CTokenSource& GetSource() { return *m_source; }
    // The source's look-ahead; at the end of input it also records why the
    // source refused the rest of a damaged stream.
    const CToken& PeekToken()
    {
        const CToken& token = m_source->Peek();
        if (token.Is(TOKEN_END_OF_INPUT))
            NoteRefusedInput();
        return token;
    }

    // Typed reads of the current value. Each returns true when the value
    // converted; otherwise it records "Malformed" and leaves the target
    // unchanged, except where noted.

    // A text holding a line feed is refused unless allowed: the target then
    // becomes "Unreadable String".
    bool ReadString(std::string& target, bool allowLineBreaks = false);
    bool ReadBool(bool& target);         // "yes" / "no", any case
    bool ReadInt(int32_t& target);       // decimal, 0x hexadecimal, leading-0 octal
    bool ReadDigit(uint8_t& target);     // first character minus '0'
    bool ReadUnsigned(uint32_t& target);
    bool ReadHex(uint32_t& target);
    bool ReadUnsignedShort(uint16_t& target); // target is 0 after a failure
    bool ReadFloat(float& target);
    // Text: the decimal text with up to three decimals. Binary: the integer
    // is the raw count of thousandths.
    bool ReadFixedPoint(CFixedPoint& target);

    // Structured reads; the current value must be "{". A token that does not
    // match the expected form records "Malformed" and reading goes on; the
    // end of input stops the read quietly.
    void ReadPoint(CPoint& target);                  // { x = int y = int }
    void ReadFloatPoint(float& x, float& y);         // { x = float y = float }
    void ReadVector3(std::array<float, 3>& target);  // { f f f }
    void ReadVector4(std::array<float, 4>& target);  // { f f f f }
    CId ReadId();                                    // { id = n type = t }
    // Joins the block's string parts, decodes them as Base64 and appends the
    // bytes to the target. Text beyond MaxLongStringLength, or text that is
    // not Base64, records "Malformed" and appends nothing.
    void ReadLongString(CByteBuffer& target);
    // The block's bare values appended one by one up to its "}" (or the end
    // of input). A value that does not convert records "Malformed" and is
    // still appended: as 0 in a list of unsigned 16-bit numbers (read as
    // "%u", keeping the low 16 bits), as the value before it in a list of
    // floats (0 at the start). A nested block records "Malformed" and is
    // skipped.
    void ReadUnsignedShortList(std::vector<uint16_t>& target);
    void ReadFloatList(std::vector<float>& target);
    // The block's values as texts, appended in order.
    void ReadStringVector(std::vector<std::string>& target);

    // Records "Unexpected" with the key's text, then skips the value block.
    void ReportUnexpected();
    // Records "Malformed" with the text of the source's current token.
    void ReportMalformed();

    bool HasNoErrors() const { return m_errors.empty(); }
    // Every error formatted and followed by a line feed, in recorded order.
    std::string GetErrors() const;
    void ClearErrors();
    const std::vector<CScriptError>& GetErrorList() const { return m_errors; }

    // The token source's file name and current line.
    std::string GetFileName() const;
    int32_t GetLine() const;
    // The name given at construction.
    const std::string& GetName() const { return m_name; }

private:
    // Reads the next token from the source; false at the end of input.
    bool ReadNext();
    // The same into the given token of the reader's (ReadTokenInto).
    bool ReadNextInto(CToken& target);
    // Answers the read; at the end of input notes why the source ended.
    bool CheckRead(bool read);
    // Consumes the tokens up to the "}" that ends the block being read,
    // nested blocks included, or to the end of input.
    void SkipToBlockEnd();
    // NextStatement once the key is the source's current token.
    bool ReadStatementAfterKey();
    // At the end of input: records why the source refused the rest, once per
    // ClearErrors.
    [[gnu::cold]] void NoteRefusedInput();
    void Record(const char* message, std::string token);
    // Records "Malformed" about the value token; answers false.
    bool RecordAboutValue();
    bool ExpectBlockValue();
    // False only at the end of input; a token of another kind is recorded.
    bool ExpectToken(int32_t id);
    template <typename T, typename Convert>
    bool ExpectNumber(T& target, Convert convert);
    template <size_t N>
    void ReadFloats(std::array<float, N>& target);
    // Calls `take` with every bare value token of the current "{" block.
    template <typename Take>
    void ReadValueList(Take take);

    std::vector<CScriptError> m_errors;
    bool m_inputErrorNoted = false;
    // The object blocks being read (CBlockDepth).
    int32_t m_blockDepth = 0;
    std::unique_ptr<CTokenSource> m_source;
    CToken m_key;
    CToken m_operator;
    CToken m_value;
    std::string m_name;
};

// Inline: a block's read loop (CPersistent::ReadBlock) calls these once per
// statement.
inline bool CScriptReader::ReadNext()
{
    return CheckRead(m_source->ReadToken());
}

inline bool CScriptReader::ReadNextInto(CToken& target)
{
    return CheckRead(m_source->ReadTokenInto(target));
}

inline bool CScriptReader::CheckRead(bool read)
{
    if (read) [[likely]]
        return true;
    NoteRefusedInput();
    return false;
}

inline bool CScriptReader::NextBlockStatement()
{
    // The key is read at once rather than peeked first: a block's statements
    // far outnumber its end.
    if (!ReadNextInto(m_key)) {
        // Left as a look-ahead at the end would leave it.
        m_source->PushBack(false);
        m_source->ReadToken();
        return false;
    }
    if (m_key.Is(TOKEN_CLOSE_BRACE))
        return false;
    ReadStatementAfterKey();
    return true;
}

inline bool CScriptReader::ReadStatementAfterKey()
{
    // The key and the value are read straight into the reader's tokens: a
    // statement copies no token.
    if (m_key.Is(TOKEN_OPEN_BRACE)) {
        // A block without a key: its value is the block itself, so that
        // reporting it skips it whole.
        m_value = m_key;
        return false;
    }

    // The token after the key is the value unless it is "=".
    const uint32_t read = m_source->ReadAfterKey(m_value);
    if ((read & CTokenSource::AFTER_KEY_VALUE) == 0) [[unlikely]]
        NoteRefusedInput();
    if ((read & CTokenSource::AFTER_KEY_EQUALS) == 0) {
        const bool valueRead = read != 0;
        if (!valueRead || m_value.Is(TOKEN_CLOSE_BRACE)) {
            // A block's end after a lone key is left for the block's read loop.
            m_source->PushBack(valueRead);
            if (!valueRead)
                m_value = m_source->GetToken();
        }
        // key { ... } without "=": the "{" is consumed now, so it stays the
        // value, or skipping the value would leave the block's contents to be
        // read as keys of the enclosing block.
        return false;
    }
    // The operator is always "=": set once. At the end of input after it
    // the value is the "=" too.
    if (!m_operator.Is(TOKEN_EQUALS))
        m_operator.Set(TOKEN_EQUALS, "=");
    return true;
}
