#include "engine/script/binarytoken.h"

#include "engine/platform/exception.h"
#include "engine/platform/file.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// Enough for the largest record many times over; messages are small.
constexpr int32_t BinaryBufferSize = 16 * 1024;
static_assert(BinaryBufferSize >= MAX_BINARY_RECORD_SIZE);

void PutUInt16(char* out, uint32_t value)
{
    out[0] = static_cast<char>(value & 0xFF);
    out[1] = static_cast<char>((value >> 8) & 0xFF);
}

void PutUInt32(char* out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Little-endian fields, read with one load each.
template <typename T>
T GetLittleEndian(const char* in)
{
    T value;
    std::memcpy(&value, in, sizeof(value));
    if constexpr (std::endian::native == std::endian::big)
    {
        if constexpr (sizeof(T) == 2)
            value = __builtin_bswap16(value);
        else
            value = __builtin_bswap32(value);
    }
    return value;
}

uint32_t GetUInt16(const char* in)
{
    return GetLittleEndian<uint16_t>(in);
}

uint32_t GetUInt32(const char* in)
{
    return GetLittleEndian<uint32_t>(in);
}

// Ids below the keywords that name no token; the writer never produces them.
// Codes at or above the next free id are outside the id-to-text table.
constexpr bool IsUnusedId(uint32_t code)
{
    return code == 0 || code == 7 || code == TOKEN_END_OF_INPUT;
}

// The codes whose records carry a payload.
constexpr bool IsValueKind(uint32_t code)
{
    return (code >= TOKEN_INTEGER && code <= TOKEN_STRING) || code == TOKEN_UNSIGNED || code == TOKEN_WORD;
}

// The codes of records without a payload: punctuation, layout and keywords,
// each given with its id's text.
bool IsPlainCode(uint32_t code)
{
    // One bit for each code below 32, set when it is plain.
    constexpr uint32_t PlainBelow32 = [] {
        uint32_t bits = 0;
        for (uint32_t id = 0; id < 32; ++id)
            if (!IsUnusedId(id) && !IsValueKind(id))
                bits |= uint32_t{1} << id;
        return bits;
    }();
    return code < static_cast<uint32_t>(GetNextFreeId()) && (code >= 32 || (PlainBelow32 >> code & 1) != 0);
}
} // namespace

int32_t EncodeBinaryToken(const CToken& token, char (&record)[MAX_BINARY_RECORD_SIZE])
{
    int32_t id = token.GetId();
    if (id == TOKEN_LINE_BREAK || id == TOKEN_INDENT || id == TOKEN_SPACE)
        return 0;
    // A word registered at run time has an id of this process alone: its
    // text goes instead, which every process reads.
    if (id >= FIRST_REGISTERED_ID)
        id = TOKEN_WORD;
    if (id < 0 || id > 0xFFFF)
        TARN_THROW(CFileException, "Token id does not fit the binary form: " + std::to_string(id));
    PutUInt16(record, static_cast<uint32_t>(id));
    char* payload = record + 2;
    switch (id)
    {
    case TOKEN_INTEGER:
        PutUInt32(payload, static_cast<uint32_t>(std::atoi(token.GetText())));
        return 6;
    case TOKEN_UNSIGNED:
        // Through 64 bits, so that "%u" texts above 2147483647 keep their value.
        PutUInt32(payload, static_cast<uint32_t>(static_cast<uint64_t>(std::atoll(token.GetText()))));
        return 6;
    case TOKEN_FLOAT:
    {
        int thousandths = 0;
        token.ToThousandths(thousandths);
        const auto value = static_cast<float>(thousandths / 1000.0);
        PutUInt32(payload, std::bit_cast<uint32_t>(value));
        return 6;
    }
    case TOKEN_BOOLEAN:
        payload[0] = token.GetTextView() == "yes" ? 1 : 0;
        return 3;
    case TOKEN_STRING:
    case TOKEN_WORD:
    {
        const std::string_view text = token.GetTextView();
        PutUInt16(payload, static_cast<uint32_t>(text.size()));
        std::memcpy(payload + 2, text.data(), text.size());
        return 4 + static_cast<int32_t>(text.size());
    }
    default:
        return 2;
    }
}

void WriteBinaryToken(CFile& file, const CToken& token)
{
    char record[MAX_BINARY_RECORD_SIZE];
    const int32_t size = EncodeBinaryToken(token, record);
    if (size > 0)
        file.WriteData(record, size);
}

CBinaryTokenSource::CBinaryTokenSource(std::unique_ptr<CFile> file)
    : CTokenSource(std::move(file)),
      // A message smaller than the buffer gets a buffer of its size.
      m_capacity(std::clamp(GetFile().GetSize(), MAX_BINARY_RECORD_SIZE, BinaryBufferSize)),
      m_buffer(std::make_unique_for_overwrite<char[]>(static_cast<size_t>(m_capacity + CToken::CopyBlockSize)))
{
    m_position = m_end = m_buffer.get();
    SetReadAfterKey(ReadAfterKeyAtOnce);
}

CBinaryTokenSource::~CBinaryTokenSource() = default;

int32_t CBinaryTokenSource::GetLine() const
{
    return GetFile().GetLine();
}

void CBinaryTokenSource::Fill()
{
    // A large stream held in memory is decoded where it lies but for its
    // last bytes, which are copied into the buffer like a file's once the
    // records near them are read: a string's text is read in blocks that
    // may pass its end (CToken::SetPadded). A message is copied whole.
    if (const std::string_view bytes = TakeFileInPlace(); bytes.size() > static_cast<size_t>(BinaryBufferSize))
    {
        const size_t count = bytes.size() - CToken::CopyBlockSize;
        m_position = bytes.data();
        m_end = m_position + count;
        SkipUnbuffered(count);
        return;
    }
    // Keep the unread bytes of a record that crosses the buffer's end.
    const auto unread = static_cast<int32_t>(m_end - m_position);
    std::memmove(m_buffer.get(), m_position, static_cast<size_t>(unread));
    int32_t end = unread;
    while (!m_exhausted && end < MAX_BINARY_RECORD_SIZE)
    {
        const int read = ReadFileBytes(m_buffer.get() + end, m_capacity - end);
        if (read <= 0)
            m_exhausted = true;
        else
            end += read;
    }
    m_position = m_buffer.get();
    m_end = m_position + end;
}

bool CBinaryTokenSource::Refuse(const char* what, uint32_t value, const char* problem)
{
    RefuseInput(what + std::to_string(value) + problem);
    // Nothing after a damaged record can be trusted: the input ends here.
    m_position = m_end = m_buffer.get();
    m_exhausted = true;
    return false;
}

inline bool CBinaryTokenSource::ReadValue(const char* record, uint32_t code)
{
    // Each record's size is checked against the bytes buffered once; a
    // stream that ends inside a record goes the slow way.
    const auto available = m_end - record;
    CToken& token = CurrentToken();
    switch (code)
    {
    case TOKEN_INTEGER:
        if (available < 6) [[unlikely]]
            return ReadTruncatedValue(record, code);
        // The position first: nothing needs keeping across the token's rare
        // calls.
        m_position = record + 6;
        token.SetInteger(static_cast<int32_t>(GetUInt32(record + 2)));
        return true;
    case TOKEN_UNSIGNED:
        if (available < 6) [[unlikely]]
            return ReadTruncatedValue(record, code);
        m_position = record + 6;
        token.SetInteger(GetUInt32(record + 2));
        return true;
    case TOKEN_FLOAT:
        if (available < 6) [[unlikely]]
            return ReadTruncatedValue(record, code);
        m_position = record + 6;
        return ReadFloat(std::bit_cast<float>(GetUInt32(record + 2)));
    case TOKEN_BOOLEAN:
    {
        if (available < 3) [[unlikely]]
            return ReadTruncatedValue(record, code);
        const auto value = static_cast<unsigned char>(record[2]);
        if (value > 1)
            return Refuse("boolean byte ", value, " is neither 0 nor 1");
        m_position = record + 3;
        token.Set(TOKEN_BOOLEAN, value == 1 ? "yes" : "no");
        return true;
    }
    default: // TOKEN_STRING, TOKEN_WORD
    {
        if (available < 4) [[unlikely]]
            return ReadTruncatedValue(record, code);
        const uint32_t length = GetUInt16(record + 2);
        if (length > static_cast<uint32_t>(CToken::MaxTextLength))
            return Refuse("string length ", length, " is above 255");
        if (available < 4 + static_cast<ptrdiff_t>(length)) [[unlikely]]
            return ReadTruncatedValue(record, code);
        m_position = record + 4 + length;
        token.SetPadded(TOKEN_STRING, record + 4, length);
        if (code == TOKEN_WORD)
            SetWordId(token);
        return true;
    }
    }
}

void CBinaryTokenSource::SetWordId(CToken& token)
{
    // As the text form's bare word: its id here, or a string.
    if (const int32_t id = FindPaddedKeywordId(token.GetText(), static_cast<size_t>(token.GetLength())); id != 0)
        token.SetId(id);
}

inline bool CBinaryTokenSource::ReadTokenInline()
{
    // Records are decoded straight from the buffer, which is refilled only
    // when a whole record might not be in it; once the file is read to its
    // end (a small message at once) the rest is decoded where it lies, each
    // value's size checked against it. Keywords and punctuation, most of any
    // stream, are read here without a call, and without their texts, which
    // are made only if asked for (CToken::SetIdOfTable).
    const char* const record = m_position;
    const auto available = m_end - record;
    if (available < MAX_BINARY_RECORD_SIZE && (!m_exhausted || available < 2)) [[unlikely]]
        return ReadNearEnd();
    const uint32_t code = GetUInt16(record);
    if (IsPlainCode(code))
    {
        m_position = record + 2;
        CurrentToken().SetIdOfTable(static_cast<int32_t>(code));
        return true;
    }
    if (IsValueKind(code))
        return ReadValue(record, code);
    return ReadRecord(record);
}

bool CBinaryTokenSource::ReadNextToken()
{
    return ReadTokenInline();
}

uint32_t CBinaryTokenSource::ReadAfterKeyAtOnce(CTokenSource& source, CToken& value)
{
    // Most statements are key = value: the "=" is passed over without a
    // token of its own, and the value read in the same call.
    auto& self = static_cast<CBinaryTokenSource&>(source);
    const char* const record = self.m_position;
    if (self.m_end - record < 2 || GetUInt16(record) != TOKEN_EQUALS) [[unlikely]]
        return ReadAfterKeyWith(value, [&self](CToken& target) { return self.ReadTokenInto(target); });
    self.m_position = record + 2;
    self.SetCurrentToken(value);
    if (self.ReadTokenInline()) [[likely]]
        return AFTER_KEY_EQUALS | AFTER_KEY_VALUE;
    value.Set(TOKEN_EQUALS, "=");
    return AFTER_KEY_EQUALS;
}

bool CBinaryTokenSource::ReadNearEnd()
{
    if (!m_exhausted)
        Fill();
    if (m_end - m_position < 2)
    {
        m_position = m_end;
        return false;
    }
    return ReadRecord(m_position);
}

bool CBinaryTokenSource::ReadRecord(const char* record)
{
    const uint32_t code = GetUInt16(record);
    if (IsValueKind(code))
        return ReadValue(record, code);
    if (!IsPlainCode(code))
        return Refuse("code ", code, " names no token");
    m_position = record + 2;
    CurrentToken().SetIdOfTable(static_cast<int32_t>(code));
    return true;
}

bool CBinaryTokenSource::ReadFloat(float value)
{
    CurrentToken().SetFloat(value);
    return true;
}

bool CBinaryTokenSource::ReadTruncatedValue(const char* record, uint32_t code)
{
    const char* const payload = record + 2;
    const auto available = static_cast<size_t>(m_end - payload);
    CToken& token = CurrentToken();
    m_position = m_end;
    switch (code)
    {
    case TOKEN_INTEGER:
    case TOKEN_UNSIGNED:
        token.SetInteger(0);
        return true;
    case TOKEN_FLOAT:
        token.SetFloat(0.0f);
        return true;
    case TOKEN_BOOLEAN:
        token.Set(TOKEN_BOOLEAN, "no");
        return true;
    default: // TOKEN_STRING, TOKEN_WORD
    {
        const uint32_t length = available >= 2 ? GetUInt16(payload) : 0;
        if (length > static_cast<uint32_t>(CToken::MaxTextLength))
            return Refuse("string length ", length, " is above 255");
        const size_t count = available >= 2 ? std::min(static_cast<size_t>(length), available - 2) : 0;
        token.Set(TOKEN_STRING, std::string_view(payload + 2, count));
        if (code == TOKEN_WORD)
            SetWordId(token);
        return true;
    }
    }
}
