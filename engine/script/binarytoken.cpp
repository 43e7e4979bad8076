#include "engine/script/binarytoken.h"

#include "engine/platform/exception.h"
#include "engine/platform/file.h"
#include "engine/platform/strings.h"

#include <algorithm>
#include <bit>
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

uint32_t GetUInt16(const char* in)
{
    return static_cast<uint32_t>(static_cast<unsigned char>(in[0])) |
           static_cast<uint32_t>(static_cast<unsigned char>(in[1])) << 8;
}

uint32_t GetUInt32(const char* in)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(in[i])) << (8 * i);
    return value;
}

// Ids below the keywords that name no token; the writer never produces them.
// Codes at or above the next free id are outside the id-to-text table.
bool IsUnusedId(uint32_t code)
{
    return code == 0 || code == 7 || code == 10 || code == TOKEN_END_OF_INPUT;
}
} // namespace

int32_t EncodeBinaryToken(const CToken& token, char (&record)[MAX_BINARY_RECORD_SIZE])
{
    const int32_t id = token.GetId();
    if (id == TOKEN_LINE_BREAK || id == TOKEN_INDENT || id == TOKEN_SPACE)
        return 0;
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
    : CTokenSource(std::move(file)), m_buffer(std::make_unique<char[]>(BinaryBufferSize))
{
}

CBinaryTokenSource::~CBinaryTokenSource() = default;

int32_t CBinaryTokenSource::GetLine() const
{
    return GetFile().GetLine();
}

void CBinaryTokenSource::Fill(int32_t count)
{
    if (m_end - m_position >= count)
        return;
    // Keep the unread bytes of a record that crosses the buffer's end.
    std::memmove(m_buffer.get(), m_buffer.get() + m_position, static_cast<size_t>(m_end - m_position));
    m_end -= m_position;
    m_position = 0;
    while (!m_exhausted && m_end < count)
    {
        const int read = GetFile().ReadBytes(m_buffer.get() + m_end, BinaryBufferSize - m_end);
        if (read <= 0)
            m_exhausted = true;
        else
            m_end += read;
    }
}

bool CBinaryTokenSource::Refuse(const char* what, uint32_t value, const char* problem)
{
    RefuseInput(what + std::to_string(value) + problem);
    // Nothing after a damaged record can be trusted: the input ends here.
    m_position = m_end = 0;
    m_exhausted = true;
    return false;
}

bool CBinaryTokenSource::ReadNextToken()
{
    // Records are read straight from the buffer; it is refilled only when a
    // whole record might not be in it.
    if (m_end - m_position < MAX_BINARY_RECORD_SIZE)
    {
        Fill(MAX_BINARY_RECORD_SIZE);
        if (m_end - m_position < 2)
        {
            m_position = m_end;
            return false;
        }
    }
    const uint32_t code = GetUInt16(m_buffer.get() + m_position);
    const bool valueKind = (code >= TOKEN_INTEGER && code <= TOKEN_STRING) || code == TOKEN_UNSIGNED;
    if (valueKind)
        return ReadValue(code);

    // Keywords and punctuation, most of any stream, take their text from the
    // id-to-text table.
    if (IsUnusedId(code) || !CurrentToken().SetIdAndText(static_cast<int32_t>(code)))
        return Refuse("code ", code, " names no token");
    m_position += 2;
    return true;
}

bool CBinaryTokenSource::ReadValue(uint32_t code)
{
    const int32_t available = m_end - m_position;
    const char* payload = m_buffer.get() + m_position + 2;
    CToken& token = CurrentToken();

    // Consumes the code and a payload of `size` bytes. A stream that ends
    // inside the payload is consumed whole and gives a last token of value 0.
    auto take = [this, available](int32_t size) {
        if (available - 2 < size)
        {
            m_position = m_end;
            return false;
        }
        m_position += 2 + size;
        return true;
    };

    switch (code)
    {
    case TOKEN_INTEGER:
        token.SetInteger(take(4) ? static_cast<int32_t>(GetUInt32(payload)) : 0);
        return true;
    case TOKEN_UNSIGNED:
        token.SetInteger(take(4) ? GetUInt32(payload) : 0u);
        return true;
    case TOKEN_FLOAT:
        token.Set(TOKEN_FLOAT, FloatToString(take(4) ? std::bit_cast<float>(GetUInt32(payload)) : 0.0f));
        return true;
    case TOKEN_BOOLEAN:
    {
        const int value = take(1) ? static_cast<unsigned char>(payload[0]) : 0;
        if (value > 1)
            return Refuse("boolean byte ", static_cast<uint32_t>(value), " is neither 0 nor 1");
        token.Set(TOKEN_BOOLEAN, value == 1 ? "yes" : "no");
        return true;
    }
    default: // TOKEN_STRING
    {
        const uint32_t length = take(2) ? GetUInt16(payload) : 0;
        if (length > static_cast<uint32_t>(CToken::MaxTextLength))
            return Refuse("string length ", length, " is above 255");
        // The whole record is buffered unless the stream ends inside it.
        const int32_t count = std::min(static_cast<int32_t>(length), m_end - m_position);
        token.Set(TOKEN_STRING, std::string_view(m_buffer.get() + m_position, static_cast<size_t>(count)));
        m_position += count;
        return true;
    }
    }
}
