#include "engine/script/token.h"

#include "engine/script/keywordindex.h"
#include "engine/script/nametable.h"
#include "engine/script/numbertext.h"
#include "engine/script/tokensource.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Conversions keep 32-bit wrap-around without signed overflow.
int32_t Wrap(int64_t value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

struct SKeywordEntry
{
    int32_t id;
    const char* text;
};

constexpr SKeywordEntry FixedKeywords[] = {
#include "engine/script/keywords.inc"
};
static_assert(std::size(FixedKeywords) == FIXED_KEYWORD_COUNT);

// The fixed table as tokens, filled once on first use.
const std::array<CToken, FIXED_KEYWORD_COUNT>& InitKeywordTable()
{
    static const std::array<CToken, FIXED_KEYWORD_COUNT> table = [] {
        std::array<CToken, FIXED_KEYWORD_COUNT> tokens;
        for (size_t i = 0; i < tokens.size(); ++i)
            tokens[i].Set(FixedKeywords[i].id, FixedKeywords[i].text);
        return tokens;
    }();
    return table;
}

// The registry's state: the keyword map, the words registered at run time
// and the id-to-text table (the next free id is token_detail::NextFreeId).
// Constant-initialised, so it is ready before any static constructor runs
// and needs no guard on access.
struct SKeywordRegistry
{
    CNameTable<int32_t> map;
    std::vector<std::unique_ptr<CToken>> addedWords;
    // Set (release) once the map is complete, so that a token source that
    // finds it set (acquire) may use the map without taking the lexer lock.
    std::atomic<bool> built = false;
    // The id-to-text table, next-free-id entries long while current. A
    // registration appends to a current table; a build or a clear of the map
    // leaves it to be rebuilt on the next lookup.
    std::vector<std::string> texts;
    bool textsCurrent = false;
};

constinit SKeywordRegistry TheRegistry;

// Brings the id-to-text table up to date with the keyword map.
SKeywordRegistry& SyncedRegistry()
{
    SKeywordRegistry& registry = TheRegistry;
    if (!registry.built.load(std::memory_order_acquire))
        CTokenSource::InitKeywords();
    if (!registry.textsCurrent)
        BuildTokenTextTable();
    return registry;
}

// Stores the text of an id in the id-to-text table.
void StoreText(SKeywordRegistry& registry, int32_t id, std::string_view text)
{
    if (id < 0 || static_cast<size_t>(id) >= registry.texts.size())
        return;
    registry.texts[static_cast<size_t>(id)] = std::string(text);
}
} // namespace

constinit keyword_detail::CKeywordIndex token_detail::KeywordIndex;
bool token_detail::KeywordIndexComplete = true;
int32_t token_detail::NextFreeId = 0;

CToken::CToken(unsigned int value) : m_id(TOKEN_UNSIGNED)
{
    m_length = static_cast<int32_t>(std::to_chars(m_text, m_text + MaxTextLength, value).ptr - m_text);
    m_text[m_length] = '\0';
}

CToken::CToken(int value) : m_id(TOKEN_INTEGER)
{
    m_length = static_cast<int32_t>(std::to_chars(m_text, m_text + MaxTextLength, value).ptr - m_text);
    m_text[m_length] = '\0';
}

CToken::CToken(float value) : m_id(TOKEN_FLOAT)
{
    // The widest float in "%f" has 46 characters; the cut only guards the buffer.
    const int written = std::snprintf(m_text, sizeof(m_text), "%f", static_cast<double>(value));
    m_length = std::min(written, MaxTextLength);
}

CToken::CToken(bool value) : m_id(TOKEN_BOOLEAN)
{
    SetText(value ? "yes" : "no");
}

CToken::CToken(const std::string& text) : m_id(TOKEN_STRING)
{
    SetText(text);
}

CToken::CToken(const char* text) : m_id(TOKEN_STRING)
{
    SetText(text != nullptr ? std::string_view(text) : std::string_view());
}

CToken::CToken(CFixedPoint value) : m_id(TOKEN_FLOAT)
{
    m_length = static_cast<int32_t>(FormatFixedPoint(m_text, value) - m_text);
    m_text[m_length] = '\0';
}

char* FormatFixedPoint(char* out, CFixedPoint value)
{
    const int32_t raw = value.GetThousandths();
    const int32_t whole = raw / 1000;
    const int32_t fraction = raw - whole * 1000;
    // Between -1 and 0 the whole part is 0 and carries no sign of its own.
    if (fraction < 0 && whole == 0)
        *out++ = '-';
    out = std::to_chars(out, out + 11, whole).ptr;
    const int32_t digits = fraction < 0 ? -fraction : fraction;
    *out++ = '.';
    *out++ = static_cast<char>('0' + digits / 100);
    *out++ = static_cast<char>('0' + digits / 10 % 10);
    *out++ = static_cast<char>('0' + digits % 10);
    return out;
}

CToken::CToken(int32_t id, const std::string& text) : m_id(id)
{
    SetText(text);
}

void CToken::MakeLeftText() const
{
    if (m_length == TEXT_OF_VALUE)
        m_length = static_cast<int32_t>(std::to_chars(m_text, m_text + MaxTextLength, m_value).ptr - m_text);
    else
    {
        const std::string_view text = GetTokenTextView(m_id);
        m_length = static_cast<int32_t>(std::min(text.size(), static_cast<size_t>(MaxTextLength)));
        std::memcpy(m_text, text.data(), static_cast<size_t>(m_length));
    }
    m_text[m_length] = '\0';
}

void CToken::SetFloat(float value)
{
    // "%g" with six significant digits, as a C-locale stream writes a float
    // (FloatToString), without the stream's allocations.
    m_id = TOKEN_FLOAT;
    m_length = static_cast<int32_t>(std::to_chars(m_text, m_text + MaxTextLength, value, std::chars_format::general, 6).ptr - m_text);
    m_text[m_length] = '\0';
}

// The conversions of numbers from the binary form read their value where
// its text would give the same: "%i" and atoi keep the low 32 bits of a
// decimal, "%u" those of its two's complement.
int CToken::ToInt() const
{
    if (m_length == TEXT_OF_VALUE)
        return Wrap(m_value);
    return std::atoi(GetText());
}

bool CToken::ToFloat(float& target) const
{
    return std::sscanf(GetText(), "%f", &target) == 1;
}

bool CToken::ToDigit(uint8_t& target) const
{
    char first = 0;
    if (std::sscanf(GetText(), "%c", &first) != 1)
        return false;
    target = static_cast<uint8_t>(first - '0');
    return true;
}

bool CToken::ToIntAnyBase(int& target) const
{
    if (m_length == TEXT_OF_VALUE)
    {
        target = Wrap(m_value);
        return true;
    }
    return std::sscanf(GetText(), "%i", &target) == 1;
}

bool CToken::ToBool(bool& target) const
{
    if (EqualsIgnoringCase(GetTextView(), "yes"))
        target = true;
    else if (EqualsIgnoringCase(GetTextView(), "no"))
        target = false;
    else
        return false;
    return true;
}

bool CToken::ToHex(unsigned int& target) const
{
    return std::sscanf(GetText(), "%x", &target) == 1;
}

bool CToken::ToUnsigned(unsigned int& target) const
{
    if (m_length == TEXT_OF_VALUE)
    {
        target = static_cast<uint32_t>(static_cast<uint64_t>(m_value));
        return true;
    }
    return std::sscanf(GetText(), "%u", &target) == 1;
}

bool CToken::ToUnsignedShort(uint16_t& target) const
{
    unsigned int value = 0;
    if (!ToUnsigned(value))
    {
        target = 0;
        return false;
    }
    target = static_cast<uint16_t>(value);
    return true;
}

void CToken::ToThousandths(int& target) const
{
    const char* const text = GetText();
    const int whole = std::atoi(text);
    int fraction = 0;
    if (const char* point = std::strchr(text, '.'))
    {
        int digits = 0;
        for (const char* p = point + 1; digits < 3 && IsDigit(*p); ++p, ++digits)
            fraction = fraction * 10 + (*p - '0');
        for (; digits < 3; ++digits)
            fraction *= 10;
    }
    if (whole < 0 || (text[0] == '-' && whole == 0))
        fraction = -fraction;
    target = Wrap(int64_t{whole} * 1000 + fraction);
}

bool CToken::ToFixedPoint(CFixedPoint& target) const
{
    const char* const text = GetText();
    int whole = 0;
    if (std::sscanf(text, "%i", &whole) != 1)
        return false;
    int32_t value = Wrap(int64_t{whole} * 1000);
    if (const char* point = std::strchr(text, '.'))
    {
        // The three characters after the point, padded with '0'; leading
        // zeros are skipped so that "%i" does not read them as octal.
        char digits[4] = {'0', '0', '0', '\0'};
        for (int i = 0; i < 3 && point[1 + i] != '\0'; ++i)
            digits[i] = point[1 + i];
        const char* rest = digits;
        while (*rest == '0')
            ++rest;
        int fraction = 0;
        std::sscanf(rest, "%i", &fraction);
        value = whole < 0 ? Wrap(int64_t{value} - fraction) : Wrap(int64_t{value} + fraction);
    }
    if (text[0] == '-' && whole == 0)
        value = Wrap(-int64_t{value});
    target = CFixedPoint::FromThousandths(value);
    return true;
}

bool CToken::ToString(std::string& target) const
{
    target.assign(GetTextView());
    return true;
}

int32_t GetKeywordCount()
{
    return FIXED_KEYWORD_COUNT;
}

const CToken& GetKeyword(int32_t index)
{
    return InitKeywordTable().at(static_cast<size_t>(index));
}

void BuildKeywordMap()
{
    SKeywordRegistry& registry = TheRegistry;
    registry.map.BeginBatch();
    for (const CToken& keyword : InitKeywordTable())
    {
        registry.map.Insert(keyword.GetTextView(), keyword.GetId());
        token_detail::KeywordIndexComplete = token_detail::KeywordIndex.Add(keyword.GetTextView(), keyword.GetId()) && token_detail::KeywordIndexComplete;
    }
    registry.map.EndBatch();
    // Words registered before the build keep their ids.
    token_detail::NextFreeId = FIRST_REGISTERED_ID + static_cast<int32_t>(registry.addedWords.size());
    registry.built.store(true, std::memory_order_release);
    registry.textsCurrent = false;
}

bool IsKeywordMapBuilt()
{
    return TheRegistry.built.load(std::memory_order_acquire);
}

int32_t GetKeywordId(const std::string& word)
{
    // A fixed keyword looked up before the map exists must not be registered
    // under a new id.
    if (!IsKeywordMapBuilt())
        CTokenSource::InitKeywords();

    SKeywordRegistry& registry = TheRegistry;
    if (registry.map.HasEntries())
        if (const int32_t* id = registry.map.Find(word))
            return *id;

    const int32_t id = FIRST_REGISTERED_ID + static_cast<int32_t>(registry.addedWords.size());
    registry.addedWords.push_back(std::make_unique<CToken>(id, word));
    registry.map.Insert(word, id);
    token_detail::KeywordIndexComplete = token_detail::KeywordIndex.Add(word, id) && token_detail::KeywordIndexComplete;
    token_detail::NextFreeId = id + 1;
    if (registry.textsCurrent)
    {
        registry.texts.resize(static_cast<size_t>(token_detail::NextFreeId));
        StoreText(registry, id, registry.addedWords.back()->GetTextView());
    }
    return id;
}

int32_t FindKeywordId(std::string_view word)
{
    // A padded copy: the index reads eight bytes of shorter words.
    std::string padded(word);
    padded.append(sizeof(uint64_t), '\0');
    return FindPaddedKeywordId(padded.data(), word.size());
}

int32_t FindPaddedKeywordId(const char* text, size_t length)
{
    return FindIndexedKeywordId(text, length);
}

int32_t FindKeywordIdInMap(std::string_view word)
{
    const int32_t* id = TheRegistry.map.Find(word);
    return id != nullptr ? *id : 0;
}

void BuildTokenTextTable()
{
    SKeywordRegistry& registry = TheRegistry;
    const auto size = static_cast<size_t>(std::max(token_detail::NextFreeId, 0));
    registry.texts.assign(size, std::string());
    for (const CToken& keyword : InitKeywordTable())
        StoreText(registry, keyword.GetId(), keyword.GetTextView());
    for (const auto& word : registry.addedWords)
        StoreText(registry, word->GetId(), word->GetTextView());
    StoreText(registry, TOKEN_EQUALS, "=");
    StoreText(registry, TOKEN_QUOTE, "\"");
    StoreText(registry, TOKEN_OPEN_BRACE, "{");
    StoreText(registry, TOKEN_CLOSE_BRACE, "}");
    StoreText(registry, TOKEN_OPEN_PARENTHESIS, "(");
    StoreText(registry, TOKEN_CLOSE_PARENTHESIS, ")");
    StoreText(registry, TOKEN_COMMENT, "#");
    StoreText(registry, TOKEN_COMMA, ",");
    StoreText(registry, TOKEN_LINE_BREAK, "\n");
    StoreText(registry, TOKEN_INDENT, "    ");
    StoreText(registry, TOKEN_SPACE, " ");
    registry.textsCurrent = true;
}

std::string_view GetTokenTextView(int32_t id)
{
    const SKeywordRegistry& registry = SyncedRegistry();
    if (id < 0 || static_cast<size_t>(id) >= registry.texts.size())
        return {};
    return registry.texts[static_cast<size_t>(id)];
}

std::string GetTokenText(int32_t id)
{
    return std::string(GetTokenTextView(id));
}

void ClearKeywords()
{
    SKeywordRegistry& registry = TheRegistry;
    registry.addedWords.clear();
    registry.map.Clear();
    token_detail::KeywordIndex.Clear();
    token_detail::KeywordIndexComplete = true;
    registry.built.store(false, std::memory_order_release);
    registry.textsCurrent = false;
}

const std::string& GetEmptyString()
{
    static const std::string empty;
    return empty;
}
