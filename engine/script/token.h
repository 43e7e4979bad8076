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
// loads data (the main thread). A token is used by one thread at a time:
// even reading its text may write it (a text left to be made, CToken).
#pragma once

#include "engine/platform/fixedpoint.h"
#include "engine/script/keywordids.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// Punctuation and value kinds. Ids 0 and 7 are unused.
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
    // A bare word given by its text (a name of the game's data): the text
    // form writes the text as it is, the binary form a record of the text,
    // and both read it back with the id the reading process knows the word
    // by, or as a string when it knows none. Words registered at run time
    // have ids of their own process only, so the binary form writes every
    // one of them so.
    TOKEN_WORD = 10,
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
// The blocks SetPadded copies texts in: a whole one and a half. (Named
// here, as a vector size that depends on a template argument is dropped.)
using TBlock = unsigned char __attribute__((vector_size(32)));
using THalfBlock = unsigned char __attribute__((vector_size(16)));
// CopyBlockSize bytes of 0xFF, then as many of 0: read from CopyBlockSize -
// length on, the mask that keeps a text's first `length` bytes of a block.
inline constexpr unsigned char PaddingMasks[64] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
// GetNextFreeId, for the inline checks of ids. Only the keyword registry
// writes it.
extern int32_t NextFreeId;
} // namespace token_detail

class CToken
{
public:
    static constexpr int32_t MaxTextLength = 255;
    // Texts shorter than this are copied as one fixed-size block, which costs
    // less than a copy of the exact length. Readers that set texts from their
    // own buffers keep this many bytes of padding after them (SetPadded).
    static constexpr int32_t CopyBlockSize = 32;

    // Id 0 and an empty text.
    // Only the text's first byte is set: readers make tokens per source and
    // per statement, and nothing reads past the terminator.
    CToken() { m_text[0] = '\0'; }
    // Copies carry the used bytes only: readers copy tokens per statement.
    CToken(const CToken& other) noexcept { CopyFrom(other); }
    CToken& operator=(const CToken& other) noexcept
    {
        if (this != &other)
            CopyFrom(other);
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
    // Another id; the text stays what it was.
    void SetId(int32_t id)
    {
        MakeText();
        m_id = id;
    }
    bool Is(int32_t id) const { return m_id == id; }

    // The text, NUL-terminated.
    const char* GetText() const
    {
        MakeText();
        return m_text;
    }
    std::string_view GetTextView() const
    {
        MakeText();
        return {m_text, static_cast<size_t>(m_length)};
    }
    int32_t GetLength() const
    {
        MakeText();
        return m_length;
    }

    // Replace or extend the text; whatever passes 255 characters is dropped.
    void SetText(std::string_view text)
    {
        m_length = 0;
        AppendText(text);
    }
    void AppendText(std::string_view text)
    {
        MakeText();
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
    // Set for a text inside a buffer that can be read CopyBlockSize bytes
    // past the text's start, however short the text.
    void SetPadded(int32_t id, const char* text, size_t length)
    {
        m_id = id;
        // Most words are short: half a block does for them.
        if (length < sizeof(token_detail::THalfBlock)) [[likely]]
            SetMaskedText<token_detail::THalfBlock>(text, length);
        else if (length < sizeof(token_detail::TBlock))
            SetMaskedText<token_detail::TBlock>(text, length);
        else
            SetText(std::string_view(text, length));
    }
    // Id 12 and the value in decimal. The text is made when it is first
    // asked for: numbers from the binary form are mostly converted back to
    // numbers (ToInt ...), which then read the value itself.
    void SetInteger(int64_t value)
    {
        m_id = TOKEN_INTEGER;
        m_value = value;
        m_length = TEXT_OF_VALUE;
    }
    // Id 13 and the value as FloatToString gives it ("%g": 1.5 gives 1.5).
    void SetFloat(float value);
    // The id and its text from the id-to-text table (GetTokenText); false,
    // with the token unchanged, for an id outside the table.
    bool SetIdAndText(int32_t id)
    {
        if (id < 0 || id >= token_detail::NextFreeId)
            return false;
        SetIdOfTable(id);
        return true;
    }
    // SetIdAndText for an id of the table (below GetNextFreeId()). The text
    // is copied from the table when it is first asked for: keywords and
    // punctuation are mostly compared by id alone. The table must still
    // hold the id then (the keywords not cleared in between).
    void SetIdOfTable(int32_t id)
    {
        m_id = id;
        m_length = TEXT_OF_ID;
    }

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
    // Lengths of a text not made yet: the text of the id (SetIdOfTable), or
    // the decimal of m_value (SetInteger).
    static constexpr int32_t TEXT_OF_ID = -1;
    static constexpr int32_t TEXT_OF_VALUE = -2;

    // Makes a text left to be made; the token's value and id do not change.
    void MakeText() const
    {
        if (m_length < 0) [[unlikely]]
            MakeLeftText();
    }
    void MakeLeftText() const;
    // SetPadded's text for a text shorter than a block: the block is masked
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
    void CopyFrom(const CToken& other)
    {
        m_id = other.m_id;
        m_length = other.m_length;
        m_value = other.m_value;
        if (other.m_length < 0)
            return;
        if (other.m_length < CopyBlockSize)
            std::memcpy(m_text, other.m_text, CopyBlockSize);
        else
            std::memcpy(m_text, other.m_text, static_cast<size_t>(other.m_length) + 1);
    }

    int32_t m_id = 0;
    // The text's length, or TEXT_OF_ID or TEXT_OF_VALUE while it is left to
    // be made (MakeText): then m_text holds nothing of it.
    mutable int32_t m_length = 0;
    // The number of a TEXT_OF_VALUE token.
    int64_t m_value = 0;
    // The text and its terminator; the bytes after the terminator are
    // left from earlier texts or unset: they are only copied along, or read
    // and masked away.
    mutable char m_text[MaxTextLength + 1];
};

static_assert(sizeof(token_detail::PaddingMasks) == 2 * CToken::CopyBlockSize);
static_assert(sizeof(token_detail::TBlock) == CToken::CopyBlockSize && 2 * sizeof(token_detail::THalfBlock) == sizeof(token_detail::TBlock));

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
inline int32_t GetNextFreeId()
{
    return token_detail::NextFreeId;
}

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
