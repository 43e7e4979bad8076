// Tokens and the keyword registry. Every script file, save game, settings file
// and network message is a stream of tokens: a numeric id and up to 255 bytes
// of text. Ids below 21 are punctuation and value kinds; every other id names
// a keyword. The 1382 fixed keywords (ids 11 and 21 to 1401) are part of the
// save and wire formats and never change; words registered at run time (type
// names read from data files) get the ids from 1402 on.
//
// Thread-safety: the first build of the keyword map is serialised by the named
// lock "KESTROWIND_LEXER_MUTEX". GetKeywordId, GetTokenText and ClearKeywords
// take no lock: words are registered and texts looked up by the thread that
// loads data (the main thread).
#pragma once

#include "engine/platform/fixedpoint.h"
#include "engine/script/keywordids.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// Punctuation and value kinds. Ids 0, 7 and 10 are unused.
enum ETokenId : int32_t
{
    TOKEN_EQUALS = 1,
    TOKEN_QUOTE = 2,
    TOKEN_OPEN_BRACE = 3,
    TOKEN_CLOSE_BRACE = 4,
    TOKEN_OPEN_PARENTHESIS = 5,
    TOKEN_CLOSE_PARENTHESIS = 6,
    TOKEN_COMMA = 8,
    TOKEN_COMMENT = 9,
    TOKEN_INTEGER = 12,
    TOKEN_FLOAT = 13, // also fixed-point values
    TOKEN_BOOLEAN = 14,
    TOKEN_STRING = 15,
    TOKEN_LINE_BREAK = 16, // writer only
    TOKEN_INDENT = 17,     // writer only: four spaces
    TOKEN_SPACE = 18,      // writer only
    TOKEN_END_OF_INPUT = 19,
    TOKEN_UNSIGNED = 20,
};

// The number of fixed keywords, the largest fixed id and the first id given
// to a word registered at run time.
constexpr int32_t FIXED_KEYWORD_COUNT = 1382;
constexpr int32_t LAST_FIXED_KEYWORD_ID = 1401;
constexpr int32_t FIRST_REGISTERED_ID = LAST_FIXED_KEYWORD_ID + 1;

namespace token_detail
{
// The blocks SetPaddedText copies texts in: a whole one and a half. (Named
// here, as a vector size that depends on a template argument is dropped.)
using TBlock = unsigned char __attribute__((vector_size(32)));
using THalfBlock = unsigned char __attribute__((vector_size(16)));
// CopyBlockSize bytes of 0xFF, then as many of 0: read from CopyBlockSize -
// length on, the mask that keeps a text's first `length` bytes of a block.
inline constexpr unsigned char PaddingMasks[64] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
} // namespace token_detail

class CToken
{
public:
    static constexpr int32_t MaxTextLength = 255;
    // Texts shorter than this are copied as one fixed-size block, which costs
    // less than a copy of the exact length. Readers that set texts from their
    // own buffers keep this many bytes of padding after them (SetPaddedText).
    static constexpr int32_t CopyBlockSize = 32;

    // Id 0 and an empty text.
    // Only the text's first byte is set: readers make tokens per source and
    // per statement, and nothing reads past the terminator.
    CToken() { m_text[0] = '\0'; }
    // Copies carry the used bytes only: readers copy tokens per statement.
    CToken(const CToken& other) noexcept : m_id(other.m_id), m_length(other.m_length) { CopyTextFrom(other); }
    CToken& operator=(const CToken& other) noexcept
    {
        if (this != &other)
        {
            m_id = other.m_id;
            m_length = other.m_length;
            CopyTextFrom(other);
        }
        return *this;
    }
    // Value tokens; each text is cut to 255 characters.
    explicit CToken(unsigned int value);     // id 20, "%u"
    explicit CToken(int value);              // id 12, "%d"
    explicit CToken(float value);            // id 13, "%f": 1.5 gives 1.500000
    explicit CToken(bool value);             // id 14, "yes" or "no"
    explicit CToken(const std::string& text); // id 15
    explicit CToken(const char* text);       // id 15
    explicit CToken(CFixedPoint value);      // id 13, "%d.%03d" with the sign kept
    // A token of any id with the given text (keywords, punctuation).
    CToken(int32_t id, const std::string& text);

    int32_t GetId() const { return m_id; }
    void SetId(int32_t id) { m_id = id; }
    bool Is(int32_t id) const { return m_id == id; }

    // The text, NUL-terminated.
    const char* GetText() const { return m_text; }
    std::string_view GetTextView() const { return {m_text, static_cast<size_t>(m_length)}; }
    int32_t GetLength() const { return m_length; }

    // Replace or extend the text; whatever passes 255 characters is dropped.
    void SetText(std::string_view text)
    {
        m_length = 0;
        AppendText(text);
    }
    void AppendText(std::string_view text)
    {
        const size_t count = std::min(static_cast<size_t>(MaxTextLength - m_length), text.size());
        if (count > 0)
            std::memcpy(m_text + m_length, text.data(), count);
        m_length += static_cast<int32_t>(count);
        m_text[m_length] = '\0';
    }
    void Set(int32_t id, std::string_view text)
    {
        m_id = id;
        SetText(text);
    }
    // SetText for a text inside a buffer that can be read CopyBlockSize bytes
    // past the text's start, however short the text.
    void SetPaddedText(const char* text, size_t length)
    {
        // Most words are short: half a block does for them.
        if (length < sizeof(token_detail::THalfBlock)) [[likely]]
            SetMaskedText<token_detail::THalfBlock>(text, length);
        else if (length < sizeof(token_detail::TBlock))
            SetMaskedText<token_detail::TBlock>(text, length);
        else
            SetText(std::string_view(text, length));
    }
    // Id 12 and the value in decimal.
    void SetInteger(int64_t value)
    {
        const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
        if (std::endian::native != std::endian::little || magnitude >= 100000000) [[unlikely]]
        {
            SetLongInteger(value);
            return;
        }
        m_id = TOKEN_INTEGER;
        char* text = m_text;
        if (value < 0)
            *text++ = '-';
        m_length = static_cast<int32_t>(WriteShortDecimal(text, magnitude) - m_text);
        m_text[m_length] = '\0';
    }
    // Id 13 and the value as FloatToString gives it ("%g": 1.5 gives 1.5).
    void SetFloat(float value);
    // The id and its text from the id-to-text table (GetTokenText); false,
    // with the token unchanged, for an id outside the table.
    bool SetIdAndText(int32_t id);
    // SetIdAndText's quick half, without a call, for keyword and
    // punctuation ids: false, with the token unchanged, unless the id names
    // a keyword or punctuation with a short text and the table is current.
    bool SetIdAndShortText(int32_t id);

    // Conversions of the text. Those that take a target answer true when a
    // value was read into it and otherwise leave it unchanged (except
    // ToUnsignedShort, which sets it to 0).
    int ToInt() const;                         // C atoi; 0 when no number
    bool ToFloat(float& target) const;         // "%f"
    bool ToDigit(uint8_t& target) const;       // first character minus '0'
    bool ToIntAnyBase(int& target) const;      // "%i": decimal, 0x hex, 0 octal
    bool ToBool(bool& target) const;           // "yes"/"no", any case
    bool ToHex(unsigned int& target) const;    // "%x"
    bool ToUnsigned(unsigned int& target) const; // "%u"
    bool ToUnsignedShort(uint16_t& target) const; // "%u", low 16 bits kept
    // Tolerant decimal to thousandths: never fails, 0 without a number.
    void ToThousandths(int& target) const;
    // Strict decimal to fixed point: fails unless the text begins with a number.
    bool ToFixedPoint(CFixedPoint& target) const;
    bool ToString(std::string& target) const;

private:
    // Writes a value below 10^8 in decimal and answers the end. Most values
    // the binary form carries are such; they take no branch per digit and no
    // trip through memory: their eight digits are made at once in one
    // register (little-endian machines).
    static char* WriteShortDecimal(char* out, uint64_t value)
    {
        // Two lanes of four digits, four of two, then eight of one: digit i
        // in byte i, the first digit in the lowest byte.
        const auto number = static_cast<uint32_t>(value);
        const uint64_t halves = number / 10000 | uint64_t{number % 10000} << 32;
        const uint64_t hundreds = (halves * 10486 >> 20) & 0x0000007F0000007Full;
        const uint64_t pairs = hundreds | (halves - 100 * hundreds) << 16;
        const uint64_t tens = (pairs * 103 >> 10) & 0x000F000F000F000Full;
        const uint64_t digits = tens | (pairs - 10 * tens) << 8;
        // Leading zero digits are the low zero bytes; the last digit always
        // counts. Shifting them out leaves zero bytes after the digits.
        const int zeroBits = std::countr_zero(digits | uint64_t{1} << 56) & ~7;
        const uint64_t text = (digits + 0x3030303030303030ull) >> zeroBits;
        std::memcpy(out, &text, sizeof(text));
        return out + 8 - zeroBits / 8;
    }
    // SetPaddedText for a text shorter than a block: the block is masked
    // in registers and stored at once, terminator and all. A terminator stored
    // on its own into the bytes just written would stall every copy of the
    // token that follows (the processor cannot forward two stores into one
    // load); a copy loads the text in 16-byte parts, each of which one store
    // here covers.
    template <typename TBlock>
    void SetMaskedText(const char* text, size_t length)
    {
        TBlock block;
        TBlock mask;
        std::memcpy(&block, text, sizeof(block));
        std::memcpy(&mask, token_detail::PaddingMasks + CopyBlockSize - length, sizeof(mask));
        block &= mask;
        std::memcpy(m_text, &block, sizeof(block));
        m_length = static_cast<int32_t>(length);
    }
    // SetInteger for any value, out of line.
    void SetLongInteger(int64_t value);
    void CopyTextFrom(const CToken& other)
    {
        if (other.m_length < CopyBlockSize)
            std::memcpy(m_text, other.m_text, CopyBlockSize);
        else
            std::memcpy(m_text, other.m_text, static_cast<size_t>(other.m_length) + 1);
    }
    bool SetIdAndTextSlowly(int32_t id);

    int32_t m_id = 0;
    int32_t m_length = 0;
    // The text and its terminator; the bytes after the terminator are
    // left from earlier texts or unset: they are only copied along, or read
    // and masked away.
    char m_text[MaxTextLength + 1];
};

static_assert(sizeof(token_detail::PaddingMasks) == 2 * CToken::CopyBlockSize);
static_assert(sizeof(token_detail::TBlock) == CToken::CopyBlockSize && 2 * sizeof(token_detail::THalfBlock) == sizeof(token_detail::TBlock));

namespace token_detail
{
// The id-to-text table in the form SetIdAndShortText copies from: the texts
// of keywords and punctuation, each NUL-padded to 32 bytes. Length -1 marks
// the ids that it leaves to SetIdAndText: longer texts, and the value kinds
// and unused ids, which have no text of their own. Only the keyword registry
// writes these: it publishes the table while it is current and withdraws it
// (null, size 0) otherwise.
struct SShortText
{
    static constexpr size_t Size = CToken::CopyBlockSize;
    char text[Size] = {};
    int32_t length = -1;
};
extern const SShortText* ShortTexts;
extern size_t ShortTextCount;
} // namespace token_detail

// Inline because the binary source sets most of its tokens this way.
inline bool CToken::SetIdAndShortText(int32_t id)
{
    using token_detail::ShortTexts;
    if (static_cast<size_t>(id) >= token_detail::ShortTextCount || ShortTexts[id].length < 0)
        return false;
    static_assert(token_detail::SShortText::Size <= MaxTextLength + 1);
    std::memcpy(m_text, ShortTexts[id].text, token_detail::SShortText::Size);
    m_length = ShortTexts[id].length;
    m_id = id;
    return true;
}

inline bool CToken::SetIdAndText(int32_t id)
{
    return SetIdAndShortText(id) || SetIdAndTextSlowly(id);
}

// The fixed keyword table: GetKeyword(0) is "id" (11), GetKeyword(i) has id
// i + 20 for i from 1 to 1381.
int32_t GetKeywordCount();
const CToken& GetKeyword(int32_t index);

// Enters the fixed table into the keyword map and sets the built flag. The
// caller holds the lexer lock (CTokenSource::InitKeywords).
void BuildKeywordMap();
bool IsKeywordMapBuilt();
// The id of a word, compared without regard to case; a word the map does not
// hold is registered under the next id from 1402 on.
int32_t GetKeywordId(const std::string& word);
// The id of a word the keyword map holds (letters compared without regard to
// case), or 0. Registers nothing.
int32_t FindKeywordId(std::string_view word);
// The same without a copy, for a text that can be read 8 bytes past its
// start however short it is (a token's text, or a reader's padded buffer):
// the lexer's lookup.
int32_t FindPaddedKeywordId(const char* text, size_t length);
// One more than the largest id in use: codes at or above it name no token.
int32_t GetNextFreeId();

// The text of an id: the keyword or registered word, the punctuation text, or
// empty for value kinds. Ids from 0 to GetNextFreeId() - 1.
std::string GetTokenText(int32_t id);
// The same text without a copy; empty for ids outside the table. Valid until
// the next word is registered or the keywords are cleared.
std::string_view GetTokenTextView(int32_t id);
// Rebuilds the id-to-text table from the fixed table and the registered words.
void BuildTokenTextTable();
// Frees the registered words and empties the keyword map; the next token
// source builds it again.
void ClearKeywords();

// A shared empty string that nothing writes.
const std::string& GetEmptyString();
