#include "engine/script/scriptwriter.h"

#include "engine/platform/bytebuffer.h"
#include "engine/platform/point.h"
#include "engine/platform/safefile.h"
#include "engine/script/binarytoken.h"
#include "engine/script/id.h"
#include "engine/script/numbertext.h"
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

// The text form's bytes gather in the writer and go to its file in pieces of
// about this size, at the end of a line, so that a long save keeps no copy
// of itself beside the file.
constexpr size_t kPieceBytes = 64 * 1024;

// The file a text writer writes through: the bytes gather here and go on to
// the writer's own file when the writer's outermost call returns (see
// CCall) or a piece is full. Reads and positions go to the file below.
class CGatheringFile final : public CFile
{
public:
    explicit CGatheringFile(std::unique_ptr<CFile> target)
        : CFile(target->GetKind(), target->GetName()), m_target(std::move(target))
    {
        SetBinary(m_target->IsBinary());
        SetWide(m_target->IsWide());
    }
    // What a call left by an exception had gathered still reaches the file,
    // as it did when each token went to it at once; a file that fails here
    // failed that call already, and nothing more is raised.
    ~CGatheringFile() override
    {
        try {
            HandOn();
        } catch (...) {
        }
    }

    CFile& GetTarget() { return *m_target; }
    std::string& Pending() { return m_pending; }
    // Hands the gathered text to the file below.
    void HandOn()
    {
        if (m_pending.empty())
            return;
        // Taken out first: a file that throws is not handed the same text
        // again. The buffer's room is kept for the next piece.
        std::string text;
        text.swap(m_pending);
        m_target->WriteString(text);
        text.clear();
        text.swap(m_pending);
    }
    void HandOnFullPiece()
    {
        if (m_pending.size() >= kPieceBytes)
            HandOn();
    }
    // The writer's calls under way.
    int32_t m_calls = 0;

    char ReadChar() override { return m_target->ReadChar(); }
    bool ReadAll(CByteBuffer& buffer) override { return HandOnFirst().ReadAll(buffer); }
    bool Read(void* destination, int count) override { return HandOnFirst().Read(destination, count); }
    bool ReadText(CByteBuffer& buffer) override { return HandOnFirst().ReadText(buffer); }
    void WriteString(const std::string& text) override { m_pending += text; }
    void WriteLong(int32_t value) override { HandOnFirst().WriteLong(value); }
    void WriteByte(char value) override { HandOnFirst().WriteByte(value); }
    void WriteData(const void* data, int count) override { HandOnFirst().WriteData(data, count); }
    bool IsGood() override { return m_target->IsGood(); }
    bool Seek(int position) override { return HandOnFirst().Seek(position); }
    bool Rewind() override { return HandOnFirst().Rewind(); }
    bool Flush() override { return HandOnFirst().Flush(); }
    int GetSize() override { return HandOnFirst().GetSize(); }
    FILE* GetHandle() const override { return m_target->GetHandle(); }
    int ReadBytes(char* destination, int capacity) override { return HandOnFirst().ReadBytes(destination, capacity); }

private:
    CFile& HandOnFirst()
    {
        HandOn();
        return *m_target;
    }

    std::unique_ptr<CFile> m_target;
    std::string m_pending;
};

std::unique_ptr<CFile> GatheringText(std::unique_ptr<CFile> file)
{
    if (file->IsBinary())
        return file;
    return std::make_unique<CGatheringFile>(std::move(file));
}

// Marks one call of a text writer's under way; when the outermost returns,
// the gathered text goes to the file. A call left by an exception hands
// nothing on (the file does as the writer goes). Nothing for a binary
// writer.
class CCall
{
public:
    CCall(CFile& file, bool binary) : m_file(binary ? nullptr : static_cast<CGatheringFile*>(&file))
    {
        // Only the outermost call asks about exceptions: the others are
        // many, one for each token.
        if (m_file != nullptr && m_file->m_calls++ == 0)
            m_exceptions = std::uncaught_exceptions();
    }
    CCall(const CCall&) = delete;
    CCall& operator=(const CCall&) = delete;
    ~CCall() noexcept(false)
    {
        if (m_file != nullptr && --m_file->m_calls == 0 && std::uncaught_exceptions() == m_exceptions)
            m_file->HandOn();
    }

private:
    CGatheringFile* m_file;
    int m_exceptions = 0;
};

// A number's text as its value token holds it, added to the gathered text.
template <typename T>
void AppendNumber(std::string& text, T value)
{
    char digits[16];
    text.append(digits, std::to_chars(digits, digits + sizeof(digits), value).ptr);
}

void AppendFixedPoint(std::string& text, CFixedPoint value)
{
    char digits[FixedPointTextLength];
    text.append(digits, FormatFixedPoint(digits, value));
}

} // namespace

CScriptWriter::CScriptWriter(std::unique_ptr<CFile> file)
    : m_file(GatheringText(std::move(file))), m_binary(m_file->IsBinary())
{
}

// A whole file is written beside its target and replaces it only once it is
// complete and committed, so that a failed save never destroys the previous
// one.
CScriptWriter::CScriptWriter(const std::string& path, bool binary, int32_t depth)
    : m_depth(depth),
      m_file(GatheringText(std::make_unique<CSafeFile>(path, binary ? FILE_KIND_BINARY : FILE_KIND_TEXT))),
      m_binary(binary)
{
}

CScriptWriter::~CScriptWriter() = default;

void CScriptWriter::Commit()
{
    CFile* file = m_file.get();
    if (auto* gathering = dynamic_cast<CGatheringFile*>(file)) {
        gathering->HandOn();
        file = &gathering->GetTarget();
    }
    if (auto* safe = dynamic_cast<CSafeFile*>(file))
        safe->Commit();
}

void CScriptWriter::WriteValue(const CToken& token)
{
    const CCall call(*m_file, m_binary);
    if (m_binary)
        WriteBinaryToken(*m_file, token);
    else
        static_cast<CGatheringFile&>(*m_file).Pending().append(token.GetTextView());
}

void CScriptWriter::WriteToken(int32_t id)
{
    const CCall call(*m_file, m_binary);
    if (!m_binary) {
        static_cast<CGatheringFile&>(*m_file).Pending().append(GetTokenTextView(id));
        return;
    }
    CToken token;
    token.Set(id, GetTokenTextView(id));
    WriteValue(token);
}

void CScriptWriter::WriteTokenRepeated(int32_t id, int32_t count)
{
    const CCall call(*m_file, m_binary);
    for (int32_t i = 0; i < count; ++i)
        WriteToken(id);
}

void CScriptWriter::WriteIndent()
{
    if (m_binary || m_depth == 0)
        return;
    const CCall call(*m_file, m_binary);
    std::string& text = static_cast<CGatheringFile&>(*m_file).Pending();
    const std::string_view indent = GetTokenTextView(TOKEN_INDENT);
    for (int32_t i = 1; i < m_depth; ++i)
        text.append(indent);
}

void CScriptWriter::WriteLineBreak()
{
    WriteToken(TOKEN_LINE_BREAK);
    if (!m_binary)
        static_cast<CGatheringFile&>(*m_file).HandOnFullPiece();
}

void CScriptWriter::BeginBlock()
{
    const CCall call(*m_file, m_binary);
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
    const CCall call(*m_file, m_binary);
    --m_depth;
    WriteIndent();
    if (m_depth == -1)
        return;
    WriteToken(TOKEN_CLOSE_BRACE);
    WriteLineBreak();
}

void CScriptWriter::WriteKey(int32_t keyId)
{
    const CCall call(*m_file, m_binary);
    WriteIndent();
    WriteToken(keyId);
    WriteToken(TOKEN_EQUALS);
}

void CScriptWriter::WriteName(const std::string& name)
{
    const CCall call(*m_file, m_binary);
    WriteIndent();
    WriteValue(CToken(name));
    WriteToken(TOKEN_EQUALS);
}

void CScriptWriter::Write(const CPersistent& object)
{
    const CCall call(*m_file, m_binary);
    object.WriteBlock(*this);
}

void CScriptWriter::WriteTopLevel(const CPersistent& object)
{
    const CCall call(*m_file, m_binary);
    m_depth = -1;
    object.WriteBlock(*this);
}

void CScriptWriter::WriteInt(int32_t keyId, int32_t value)
{
    const CCall call(*m_file, m_binary);
    WriteKey(keyId);
    if (m_binary)
        WriteValue(CToken(static_cast<int>(value)));
    else
        AppendNumber(static_cast<CGatheringFile&>(*m_file).Pending(), value);
    WriteLineBreak();
}

void CScriptWriter::WriteUnsigned(int32_t keyId, uint32_t value)
{
    const CCall call(*m_file, m_binary);
    WriteKey(keyId);
    if (m_binary)
        WriteValue(CToken(static_cast<unsigned int>(value)));
    else
        AppendNumber(static_cast<CGatheringFile&>(*m_file).Pending(), value);
    WriteLineBreak();
}

void CScriptWriter::WriteFloat(int32_t keyId, float value)
{
    const CCall call(*m_file, m_binary);
    WriteKey(keyId);
    WriteValue(CToken(value));
    WriteLineBreak();
}

// The binary form carries a fixed-point value as its raw thousandths, so that
// it arrives exactly; the float record would keep only what a float holds.
void CScriptWriter::WriteFixedPoint(int32_t keyId, CFixedPoint value)
{
    const CCall call(*m_file, m_binary);
    WriteKey(keyId);
    if (m_binary)
        WriteValue(CToken(static_cast<int>(value.GetThousandths())));
    else
        AppendFixedPoint(static_cast<CGatheringFile&>(*m_file).Pending(), value);
    WriteLineBreak();
}

void CScriptWriter::WriteNamedFixedPoint(const std::string& name, CFixedPoint value)
{
    const CCall call(*m_file, m_binary);
    WriteName(name);
    WriteValue(m_binary ? CToken(static_cast<int>(value.GetThousandths())) : CToken(value));
    WriteLineBreak();
}

void CScriptWriter::WriteBool(int32_t keyId, bool value)
{
    const CCall call(*m_file, m_binary);
    WriteKey(keyId);
    WriteValue(CToken(value));
    WriteLineBreak();
}

void CScriptWriter::WriteKeyword(int32_t keyId, int32_t keywordId)
{
    const CCall call(*m_file, m_binary);
    WriteKey(keyId);
    WriteToken(keywordId);
    WriteLineBreak();
}

void CScriptWriter::WriteWord(int32_t keyId, const std::string& word)
{
    const CCall call(*m_file, m_binary);
    WriteKey(keyId);
    WriteValue(CToken(TOKEN_WORD, word));
    WriteLineBreak();
}

void CScriptWriter::WriteNamedKeyword(const std::string& name, int32_t keywordId)
{
    const CCall call(*m_file, m_binary);
    WriteName(name);
    WriteToken(keywordId);
    WriteLineBreak();
}

void CScriptWriter::WriteString(int32_t keyId, const std::string& value)
{
    const CCall call(*m_file, m_binary);
    WriteKey(keyId);
    WriteQuoted(value);
}

void CScriptWriter::WriteQuoted(const std::string& value)
{
    const CCall call(*m_file, m_binary);
    WriteValue(m_binary ? CToken(value) : QuotedTextToken(value));
    WriteLineBreak();
}

void CScriptWriter::WriteQuotedPair(const std::string& name, const std::string& value)
{
    const CCall call(*m_file, m_binary);
    WriteValue(m_binary ? CToken(name) : QuotedTextToken(name));
    WriteToken(TOKEN_EQUALS);
    WriteQuoted(value);
}

void CScriptWriter::WriteObject(int32_t keyId, const CPersistent& object)
{
    const CCall call(*m_file, m_binary);
    WriteKey(keyId);
    object.WriteBlock(*this);
}

void CScriptWriter::WriteNamedObject(const std::string& name, const CPersistent& object)
{
    const CCall call(*m_file, m_binary);
    WriteName(name);
    object.WriteBlock(*this);
}

void CScriptWriter::WritePoint(int32_t keyId, const CPoint& point)
{
    const CCall call(*m_file, m_binary);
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
    const CCall call(*m_file, m_binary);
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
            AppendNumber(static_cast<CGatheringFile&>(*m_file).Pending(), static_cast<int>(value));
        if (!m_binary)
            static_cast<CGatheringFile&>(*m_file).Pending() += ' ';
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
    const CCall call(*m_file, m_binary);
    WriteKey(keyId);
    BeginBlock();
    WriteFloat(KEYWORD_X, x);
    WriteFloat(KEYWORD_Y, y);
    EndBlock();
    WriteLineBreak();
}

void CScriptWriter::WriteId(const CId& id)
{
    const CCall call(*m_file, m_binary);
    BeginBlock();
    WriteUnsigned(KEYWORD_ID, id.GetNumber());
    WriteUnsigned(KEYWORD_TYPE, id.GetType());
    EndBlock();
}

void CScriptWriter::WriteKeyedId(int32_t keyId, const CId& id)
{
    const CCall call(*m_file, m_binary);
    WriteKey(keyId);
    WriteId(id);
}

void CScriptWriter::WriteLongString(int32_t keyId, const CByteBuffer& buffer)
{
    const CCall call(*m_file, m_binary);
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
