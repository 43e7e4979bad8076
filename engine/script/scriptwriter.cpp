#include "engine/script/scriptwriter.h"

#include "engine/platform/bytebuffer.h"
#include "engine/platform/point.h"
#include "engine/platform/safefile.h"
#include "engine/script/binarytoken.h"
#include "engine/script/id.h"
#include "engine/script/persistent.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <type_traits>

namespace {

// A string value in text mode: the text between quotation marks, in one
// token. The syntax has no escapes, so a quotation mark inside the text is
// written as an apostrophe (it would otherwise end the string and leave the
// rest of the file misread), and the text is cut so that the closing mark
// still fits the token.
CToken QuotedTextToken(const std::string& text)
{
    std::string quoted;
    quoted.reserve(CToken::MaxTextLength);
    quoted += '"';
    quoted.append(text, 0, CToken::MaxTextLength - 2);
    std::replace(quoted.begin() + 1, quoted.end(), '"', '\'');
    quoted += '"';
    return CToken(TOKEN_STRING, quoted);
}

// The gathered text goes to the file once it reaches this size, at the end
// of a line, so that a long save keeps no copy of itself beside the file.
constexpr size_t kFlushBytes = 64 * 1024;

} // namespace

// Marks one call of the writer's under way; when the outermost returns, the
// gathered text goes to the file. A call left by an exception hands nothing
// over (the destructor does, at the end).
class CScriptWriter::CCall
{
public:
    explicit CCall(CScriptWriter& writer) : m_writer(writer), m_exceptions(std::uncaught_exceptions())
    {
        ++m_writer.m_calls;
    }
    CCall(const CCall&) = delete;
    CCall& operator=(const CCall&) = delete;
    ~CCall() noexcept(false)
    {
        if (--m_writer.m_calls == 0 && !m_writer.m_pending.empty() && std::uncaught_exceptions() == m_exceptions)
            m_writer.Flush();
    }

private:
    CScriptWriter& m_writer;
    int m_exceptions;
};

CScriptWriter::CScriptWriter(std::unique_ptr<CFile> file)
    : m_file(std::move(file)), m_binary(m_file->IsBinary())
{
}

// A whole file is written beside its target and replaces it only once it is
// complete and committed, so that a failed save never destroys the previous
// one.
CScriptWriter::CScriptWriter(const std::string& path, bool binary, int32_t depth)
    : m_depth(depth),
      m_file(std::make_unique<CSafeFile>(path, binary ? FILE_KIND_BINARY : FILE_KIND_TEXT)),
      m_binary(binary)
{
}

// What a call left by an exception had gathered still reaches the file, as
// it did when each token went to the file at once; a file that fails here
// failed that call already, and nothing more is raised.
CScriptWriter::~CScriptWriter()
{
    try {
        Flush();
    } catch (...) {
    }
}

void CScriptWriter::Flush()
{
    if (m_pending.empty())
        return;
    // Cleared first: a file that throws is not handed the same text again.
    std::string text;
    text.swap(m_pending);
    m_file->WriteString(text);
    text.clear();
    text.swap(m_pending);
}

void CScriptWriter::Commit()
{
    Flush();
    if (auto* file = dynamic_cast<CSafeFile*>(m_file.get()))
        file->Commit();
}

void CScriptWriter::WriteValue(const CToken& token)
{
    const CCall call(*this);
    if (m_binary)
        WriteBinaryToken(*m_file, token);
    else
        m_pending.append(token.GetTextView());
}

void CScriptWriter::WriteToken(int32_t id)
{
    const CCall call(*this);
    if (!m_binary) {
        m_pending.append(GetTokenTextView(id));
        return;
    }
    CToken token;
    token.Set(id, GetTokenTextView(id));
    WriteValue(token);
}

void CScriptWriter::WriteTokenRepeated(int32_t id, int32_t count)
{
    const CCall call(*this);
    for (int32_t i = 0; i < count; ++i)
        WriteToken(id);
}

void CScriptWriter::WriteIndent()
{
    if (m_binary || m_depth == 0)
        return;
    const CCall call(*this);
    const std::string_view indent = GetTokenTextView(TOKEN_INDENT);
    for (int32_t i = 1; i < m_depth; ++i)
        m_pending.append(indent);
}

void CScriptWriter::WriteLineBreak()
{
    WriteToken(TOKEN_LINE_BREAK);
    if (m_pending.size() >= kFlushBytes)
        Flush();
}

template <typename T>
void CScriptWriter::AppendNumber(T value)
{
    char text[16];
    m_pending.append(text, std::to_chars(text, text + sizeof(text), value).ptr);
}

void CScriptWriter::AppendFixedPoint(CFixedPoint value)
{
    char text[FixedPointTextLength];
    m_pending.append(text, FormatFixedPoint(text, value));
}

void CScriptWriter::BeginBlock()
{
    const CCall call(*this);
    if (m_depth == -1) {
        m_depth = 1;
        return;
    }
    WriteToken(TOKEN_OPEN_BRACE);
    WriteLineBreak();
    ++m_depth;
}

void CScriptWriter::EndBlock()
{
    const CCall call(*this);
    --m_depth;
    WriteIndent();
    if (m_depth == -1)
        return;
    WriteToken(TOKEN_CLOSE_BRACE);
    WriteLineBreak();
}

void CScriptWriter::WriteKey(int32_t keyId)
{
    const CCall call(*this);
    WriteIndent();
    WriteToken(keyId);
    WriteToken(TOKEN_EQUALS);
}

void CScriptWriter::WriteName(const std::string& name)
{
    const CCall call(*this);
    WriteIndent();
    WriteValue(CToken(name));
    WriteToken(TOKEN_EQUALS);
}

void CScriptWriter::Write(const CPersistent& object)
{
    const CCall call(*this);
    object.WriteBlock(*this);
}

void CScriptWriter::WriteTopLevel(const CPersistent& object)
{
    const CCall call(*this);
    m_depth = -1;
    object.WriteBlock(*this);
}

void CScriptWriter::WriteInt(int32_t keyId, int32_t value)
{
    const CCall call(*this);
    WriteKey(keyId);
    if (m_binary)
        WriteValue(CToken(static_cast<int>(value)));
    else
        AppendNumber(value);
    WriteLineBreak();
}

void CScriptWriter::WriteUnsigned(int32_t keyId, uint32_t value)
{
    const CCall call(*this);
    WriteKey(keyId);
    if (m_binary)
        WriteValue(CToken(static_cast<unsigned int>(value)));
    else
        AppendNumber(value);
    WriteLineBreak();
}

void CScriptWriter::WriteFloat(int32_t keyId, float value)
{
    const CCall call(*this);
    WriteKey(keyId);
    WriteValue(CToken(value));
    WriteLineBreak();
}

// The binary form carries a fixed-point value as its raw thousandths, so that
// it arrives exactly; the float record would keep only what a float holds.
void CScriptWriter::WriteFixedPoint(int32_t keyId, CFixedPoint value)
{
    const CCall call(*this);
    WriteKey(keyId);
    if (m_binary)
        WriteValue(CToken(static_cast<int>(value.GetThousandths())));
    else
        AppendFixedPoint(value);
    WriteLineBreak();
}

void CScriptWriter::WriteNamedFixedPoint(const std::string& name, CFixedPoint value)
{
    const CCall call(*this);
    WriteName(name);
    WriteValue(m_binary ? CToken(static_cast<int>(value.GetThousandths())) : CToken(value));
    WriteLineBreak();
}

void CScriptWriter::WriteBool(int32_t keyId, bool value)
{
    const CCall call(*this);
    WriteKey(keyId);
    WriteValue(CToken(value));
    WriteLineBreak();
}

void CScriptWriter::WriteKeyword(int32_t keyId, int32_t keywordId)
{
    const CCall call(*this);
    WriteKey(keyId);
    WriteToken(keywordId);
    WriteLineBreak();
}

void CScriptWriter::WriteWord(int32_t keyId, const std::string& word)
{
    const CCall call(*this);
    WriteKey(keyId);
    WriteValue(CToken(TOKEN_WORD, word));
    WriteLineBreak();
}

void CScriptWriter::WriteNamedKeyword(const std::string& name, int32_t keywordId)
{
    const CCall call(*this);
    WriteName(name);
    WriteToken(keywordId);
    WriteLineBreak();
}

void CScriptWriter::WriteString(int32_t keyId, const std::string& value)
{
    const CCall call(*this);
    WriteKey(keyId);
    WriteQuoted(value);
}

void CScriptWriter::WriteQuoted(const std::string& value)
{
    const CCall call(*this);
    WriteValue(m_binary ? CToken(value) : QuotedTextToken(value));
    WriteLineBreak();
}

void CScriptWriter::WriteQuotedPair(const std::string& name, const std::string& value)
{
    const CCall call(*this);
    WriteValue(m_binary ? CToken(name) : QuotedTextToken(name));
    WriteToken(TOKEN_EQUALS);
    WriteQuoted(value);
}

void CScriptWriter::WriteObject(int32_t keyId, const CPersistent& object)
{
    const CCall call(*this);
    WriteKey(keyId);
    object.WriteBlock(*this);
}

void CScriptWriter::WriteNamedObject(const std::string& name, const CPersistent& object)
{
    const CCall call(*this);
    WriteName(name);
    object.WriteBlock(*this);
}

void CScriptWriter::WritePoint(int32_t keyId, const CPoint& point)
{
    const CCall call(*this);
    WriteKey(keyId);
    BeginBlock();
    WriteInt(KEYWORD_X, point.x);
    WriteInt(KEYWORD_Y, point.y);
    EndBlock();
    WriteLineBreak();
}

template <typename T>
void CScriptWriter::WriteValueList(int32_t keyId, const std::vector<T>& values)
{
    const CCall call(*this);
    if (values.empty())
        return;
    WriteKey(keyId);
    BeginBlock();
    for (const T value : values) {
        if constexpr (std::is_same_v<T, float>)
            WriteValue(CToken(value));
        else if (m_binary)
            WriteValue(CToken(static_cast<int>(value)));
        else
            AppendNumber(static_cast<int>(value));
        if (!m_binary)
            m_pending += ' ';
    }
    EndBlock();
}

void CScriptWriter::WriteUnsignedShortList(int32_t keyId, const std::vector<uint16_t>& values)
{
    WriteValueList(keyId, values);
}

void CScriptWriter::WriteFloatList(int32_t keyId, const std::vector<float>& values)
{
    WriteValueList(keyId, values);
}

void CScriptWriter::WriteFloatPoint(int32_t keyId, float x, float y)
{
    const CCall call(*this);
    WriteKey(keyId);
    BeginBlock();
    WriteFloat(KEYWORD_X, x);
    WriteFloat(KEYWORD_Y, y);
    EndBlock();
    WriteLineBreak();
}

void CScriptWriter::WriteId(const CId& id)
{
    const CCall call(*this);
    BeginBlock();
    WriteUnsigned(KEYWORD_ID, id.GetNumber());
    WriteUnsigned(KEYWORD_TYPE, id.GetType());
    EndBlock();
}

void CScriptWriter::WriteKeyedId(int32_t keyId, const CId& id)
{
    const CCall call(*this);
    WriteKey(keyId);
    WriteId(id);
}

void CScriptWriter::WriteLongString(int32_t keyId, const CByteBuffer& buffer)
{
    const CCall call(*this);
    const std::string text = buffer.ToBase64();
    WriteKey(keyId);
    BeginBlock();
    if (m_binary) {
        for (size_t i = 0; i < text.size(); i += LongStringPartLength)
            WriteValue(CToken(text.substr(i, LongStringPartLength)));
    } else {
        // Bare parts would run together, and "=" and the digits of the text
        // would read as tokens of their own: each part is quoted, and with
        // its quotation marks it must still fit one token.
        for (size_t i = 0; i < text.size(); i += TextLongStringPartLength) {
            WriteValue(QuotedTextToken(text.substr(i, TextLongStringPartLength)));
            m_file->WriteString(" ");
        }
    }
    EndBlock();
}
