#include "engine/script/token.h"

#include "engine/script/nametable.h"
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

// Eight bytes of a text from `text`, those past `count` (when below 8) set to
// 0. Eight bytes must be readable.
uint64_t LoadEight(const char* text, size_t count)
{
    uint64_t bytes;
    std::memcpy(&bytes, text, sizeof(bytes));
    if (count >= sizeof(bytes))
        return bytes;
    const unsigned kept = static_cast<unsigned>(count) * 8;
    if constexpr (std::endian::native == std::endian::little)
        return bytes & ((uint64_t{1} << kept) - 1);
    else
        return count == 0 ? 0 : bytes & ~((uint64_t{1} << (64 - kept)) - 1);
}

// The eight bytes with the ASCII capitals in lower case, all at once: a byte
// is a capital when its low seven bits lie from 'A' to 'Z' and its high bit
// is clear.
uint64_t LowerEight(uint64_t bytes)
{
    constexpr uint64_t Ones = 0x0101010101010101ull;
    const uint64_t low = bytes & (0x7F * Ones);
    const uint64_t fromA = low + (0x80 - 'A') * Ones;
    const uint64_t pastZ = low + (0x80 - 'Z' - 1) * Ones;
    const uint64_t capitals = fromA & ~pastZ & ~bytes & (0x80 * Ones);
    return bytes | (capitals >> 2);
}

// The lexer's index of the keyword map: the same words under the same ids,
// letters compared without regard to case, found by a hash of the word in
// lower case. The map walks one tree node per character; the index hashes and
// compares the first and the last eight characters of a word at once, and
// compares only longer words' middles in steps.
//
// The probed table holds only twelve bits of each word's hash and the place
// of its entry, four bytes a slot, at most half full: for the fixed keywords
// it is 16 KB, so that it stays in the level-1 cache while a file is read,
// and a word that is no keyword is mostly turned away by the hash bits alone.
// The entries, with the whole key, are read only for a word whose hash bits
// match. The index takes up to MaxEntries words; the registry looks further
// words up in the keyword map.
class CKeywordIndex
{
public:
    // A slot: 1 + the entry's place in the low EntryBits, the hash's top
    // bits above them; 0 when empty.
    static constexpr unsigned EntryBits = 20;
    static constexpr size_t MaxEntries = (size_t{1} << EntryBits) - 1;

    // Enters the word; a word that differs from it only in case gets its id.
    // False, with nothing entered, when the index is full.
    bool Add(std::string_view word, int32_t id)
    {
        if (2 * (m_entries.size() + 1) > m_slots.size())
            Grow();
        // A padded copy, so that every chunk can be read whole.
        std::string padded(word);
        padded.append(sizeof(uint64_t), '\0');
        const SKey key = MakeKey(padded.data(), word.size());
        const uint64_t hash = key.Hash();
        uint32_t& slot = m_slots[FindSlot(key, hash, padded.data())];
        if (slot != 0)
        {
            m_entries[EntryOf(slot)].id = id;
            return true;
        }
        if (m_entries.size() == MaxEntries)
            return false;
        SEntry entry{key, static_cast<uint32_t>(m_middles.size()), id};
        for (size_t offset = sizeof(uint64_t); offset + sizeof(uint64_t) < word.size(); offset += sizeof(uint64_t))
            m_middles.push_back(LowerEight(LoadEight(padded.data() + offset, sizeof(uint64_t))));
        m_entries.push_back(entry);
        slot = MakeSlot(hash, m_entries.size() - 1);
        return true;
    }

    // The id of the word, or 0. `text` must be readable for 8 bytes even when
    // it is shorter.
    int32_t Find(const char* text, size_t length) const
    {
        // Most words are no longer than their first and last chunks: their
        // lookup calls nothing, so it keeps its values in registers.
        if (length > 2 * sizeof(uint64_t)) [[unlikely]]
            return FindLong(text, length);
        return FindIn<false>(text, length);
    }

    void Clear()
    {
        m_slots.clear();
        m_entries.clear();
        m_middles.clear();
    }

private:
    // A word in lower case: its first eight characters and its last eight
    // (the same when it is shorter; zero-padded when below eight).
    struct SKey
    {
        uint64_t first = 0;
        uint64_t last = 0;
        uint64_t length = 0;

        bool operator==(const SKey&) const = default;
        uint64_t Hash() const
        {
            const uint64_t hash = (first * 0x9E3779B97F4A7C15ull) ^ (last * 0xC2B2AE3D27D4EB4Full) ^ length;
            return hash ^ (hash >> 29);
        }
    };

    struct SEntry
    {
        SKey key;
        uint32_t middle = 0; // the first chunk of the middle, for words above 16 characters
        int32_t id = 0;
    };

    static constexpr uint32_t EntryMask = (uint32_t{1} << EntryBits) - 1;

    static uint32_t TagOf(uint64_t hash) { return static_cast<uint32_t>(hash >> (64 - (32 - EntryBits))) << EntryBits; }
    static uint32_t MakeSlot(uint64_t hash, size_t entry) { return TagOf(hash) | static_cast<uint32_t>(entry + 1); }
    static size_t EntryOf(uint32_t slot) { return (slot & EntryMask) - 1; }

    static SKey MakeKey(const char* text, size_t length)
    {
        const uint64_t first = LowerEight(LoadEight(text, length));
        const uint64_t last = length > sizeof(uint64_t) ? LowerEight(LoadEight(text + length - sizeof(uint64_t), sizeof(uint64_t))) : first;
        return SKey{first, last, length};
    }

    template <bool Long>
    int32_t FindIn(const char* text, size_t length) const
    {
        if (m_slots.empty())
            return 0;
        const SKey key = MakeKey(text, length);
        const uint32_t slot = m_slots[FindSlot<Long>(key, key.Hash(), text)];
        return slot == 0 ? 0 : m_entries[EntryOf(slot)].id;
    }

    [[gnu::noinline]] int32_t FindLong(const char* text, size_t length) const { return FindIn<true>(text, length); }

    // The slot holding the word, or the empty slot where it would go. Only
    // a Long lookup compares the middles of words above 16 characters.
    template <bool Long = true>
    size_t FindSlot(const SKey& key, uint64_t hash, const char* text) const
    {
        const size_t mask = m_slots.size() - 1;
        const uint32_t tag = TagOf(hash);
        for (size_t index = hash & mask;; index = (index + 1) & mask)
        {
            const uint32_t slot = m_slots[index];
            if (slot == 0)
                return index;
            if ((slot & ~EntryMask) == tag)
            {
                const SEntry& entry = m_entries[EntryOf(slot)];
                if (entry.key == key && (!Long || key.length <= 2 * sizeof(uint64_t) || MiddleMatches(entry, text)))
                    return index;
            }
        }
    }

    // The eight-character steps between the first and the last chunk. Out
    // of line: the common lookups then need fewer registers.
    [[gnu::noinline]] bool MiddleMatches(const SEntry& entry, const char* text) const
    {
        const uint64_t* chunk = m_middles.data() + entry.middle;
        for (size_t offset = sizeof(uint64_t); offset + sizeof(uint64_t) < entry.key.length; offset += sizeof(uint64_t))
            if (LowerEight(LoadEight(text + offset, sizeof(uint64_t))) != *chunk++)
                return false;
        return true;
    }

    void Grow()
    {
        m_slots.assign(std::max<size_t>(m_slots.size() * 2, 4096), 0);
        const size_t mask = m_slots.size() - 1;
        for (size_t place = 0; place < m_entries.size(); ++place)
        {
            const uint64_t hash = m_entries[place].key.Hash();
            size_t index = hash & mask;
            while (m_slots[index] != 0)
                index = (index + 1) & mask;
            m_slots[index] = MakeSlot(hash, place);
        }
    }

    std::vector<uint32_t> m_slots;   // a power of two long, at most half full
    std::vector<SEntry> m_entries;   // in order of addition
    std::vector<uint64_t> m_middles; // the middles of longer words, in lower case
};

// The registry's state: the keyword map, the words registered at run time,
// the next free id and the id-to-text table. Constant-initialised, so it is
// ready before any static constructor runs and needs no guard on access.
struct SKeywordRegistry
{
    CNameTable<int32_t> map;
    // The map's words again, for the lexer's lookups; false once a word did
    // not fit it, so that lookups that miss it ask the map.
    CKeywordIndex index;
    bool indexComplete = true;
    std::vector<std::unique_ptr<CToken>> addedWords;
    int32_t nextFreeId = 0;
    // Set (release) once the map is complete, so that a token source that
    // finds it set (acquire) may use the map without taking the lexer lock.
    std::atomic<bool> built = false;
    // The id-to-text table, next-free-id entries long while current. A
    // registration appends to a current table; a build or a clear of the map
    // leaves it to be rebuilt on the next lookup.
    std::vector<std::string> texts;
    std::vector<token_detail::SShortText> shortTexts;
    bool textsCurrent = false;
};

constinit SKeywordRegistry TheRegistry;

// Publishes the short texts for CToken::SetIdAndText while they are current.
void PublishShortTexts(const SKeywordRegistry& registry)
{
    token_detail::ShortTexts = registry.textsCurrent ? registry.shortTexts.data() : nullptr;
    token_detail::ShortTextCount = registry.textsCurrent ? registry.shortTexts.size() : 0;
}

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

// Stores the text of an id in both forms of the id-to-text table.
void StoreText(SKeywordRegistry& registry, int32_t id, std::string_view text)
{
    if (id < 0 || static_cast<size_t>(id) >= registry.texts.size())
        return;
    registry.texts[static_cast<size_t>(id)] = std::string(text);
    token_detail::SShortText& entry = registry.shortTexts[static_cast<size_t>(id)];
    entry = token_detail::SShortText{};
    if (text.size() < token_detail::SShortText::Size)
    {
        if (!text.empty())
            std::memcpy(entry.text, text.data(), text.size());
        entry.length = static_cast<int32_t>(text.size());
    }
}
} // namespace

const token_detail::SShortText* token_detail::ShortTexts = nullptr;
size_t token_detail::ShortTextCount = 0;

CToken::CToken(unsigned int value) : m_id(TOKEN_UNSIGNED)
{
    m_length = std::snprintf(m_text, sizeof(m_text), "%u", value);
}

CToken::CToken(int value) : m_id(TOKEN_INTEGER)
{
    m_length = std::snprintf(m_text, sizeof(m_text), "%d", value);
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
    const int32_t raw = value.GetThousandths();
    const int32_t whole = raw / 1000;
    const int32_t fraction = raw - whole * 1000;
    if (fraction >= 0)
        m_length = std::snprintf(m_text, sizeof(m_text), "%d.%03d", whole, fraction);
    else if (whole < 0)
        m_length = std::snprintf(m_text, sizeof(m_text), "%d.%03d", whole, -fraction);
    else
        m_length = std::snprintf(m_text, sizeof(m_text), "-%d.%03d", whole, -fraction);
}

CToken::CToken(int32_t id, const std::string& text) : m_id(id)
{
    SetText(text);
}

void CToken::SetLongInteger(int64_t value)
{
    m_id = TOKEN_INTEGER;
    m_length = static_cast<int32_t>(std::to_chars(m_text, m_text + MaxTextLength, value).ptr - m_text);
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

int CToken::ToInt() const
{
    return std::atoi(m_text);
}

bool CToken::ToFloat(float& target) const
{
    return std::sscanf(m_text, "%f", &target) == 1;
}

bool CToken::ToDigit(uint8_t& target) const
{
    char first = 0;
    if (std::sscanf(m_text, "%c", &first) != 1)
        return false;
    target = static_cast<uint8_t>(first - '0');
    return true;
}

bool CToken::ToIntAnyBase(int& target) const
{
    return std::sscanf(m_text, "%i", &target) == 1;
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
    return std::sscanf(m_text, "%x", &target) == 1;
}

bool CToken::ToUnsigned(unsigned int& target) const
{
    return std::sscanf(m_text, "%u", &target) == 1;
}

bool CToken::ToUnsignedShort(uint16_t& target) const
{
    unsigned int value = 0;
    if (std::sscanf(m_text, "%u", &value) != 1)
    {
        target = 0;
        return false;
    }
    target = static_cast<uint16_t>(value);
    return true;
}

void CToken::ToThousandths(int& target) const
{
    const int whole = std::atoi(m_text);
    int fraction = 0;
    if (const char* point = std::strchr(m_text, '.'))
    {
        int digits = 0;
        for (const char* p = point + 1; digits < 3 && IsDigit(*p); ++p, ++digits)
            fraction = fraction * 10 + (*p - '0');
        for (; digits < 3; ++digits)
            fraction *= 10;
    }
    if (whole < 0 || (m_text[0] == '-' && whole == 0))
        fraction = -fraction;
    target = Wrap(int64_t{whole} * 1000 + fraction);
}

bool CToken::ToFixedPoint(CFixedPoint& target) const
{
    int whole = 0;
    if (std::sscanf(m_text, "%i", &whole) != 1)
        return false;
    int32_t value = Wrap(int64_t{whole} * 1000);
    if (const char* point = std::strchr(m_text, '.'))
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
    if (m_text[0] == '-' && whole == 0)
        value = Wrap(-int64_t{value});
    target = CFixedPoint::FromThousandths(value);
    return true;
}

bool CToken::ToString(std::string& target) const
{
    target.assign(m_text, static_cast<size_t>(m_length));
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
        registry.indexComplete = registry.index.Add(keyword.GetTextView(), keyword.GetId()) && registry.indexComplete;
    }
    registry.map.EndBatch();
    // Words registered before the build keep their ids.
    registry.nextFreeId = FIRST_REGISTERED_ID + static_cast<int32_t>(registry.addedWords.size());
    registry.built.store(true, std::memory_order_release);
    registry.textsCurrent = false;
    PublishShortTexts(registry);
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
    registry.indexComplete = registry.index.Add(word, id) && registry.indexComplete;
    registry.nextFreeId = id + 1;
    if (registry.textsCurrent)
    {
        registry.texts.resize(static_cast<size_t>(registry.nextFreeId));
        registry.shortTexts.resize(static_cast<size_t>(registry.nextFreeId));
        StoreText(registry, id, registry.addedWords.back()->GetTextView());
        PublishShortTexts(registry);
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
    const SKeywordRegistry& registry = TheRegistry;
    if (const int32_t id = registry.index.Find(text, length); id != 0 || registry.indexComplete) [[likely]]
        return id;
    const int32_t* id = registry.map.Find(std::string_view(text, length));
    return id != nullptr ? *id : 0;
}

int32_t GetNextFreeId()
{
    return TheRegistry.nextFreeId;
}

void BuildTokenTextTable()
{
    SKeywordRegistry& registry = TheRegistry;
    const auto size = static_cast<size_t>(std::max(registry.nextFreeId, 0));
    registry.texts.assign(size, std::string());
    registry.shortTexts.assign(size, token_detail::SShortText{});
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
    PublishShortTexts(registry);
}

std::string_view GetTokenTextView(int32_t id)
{
    const SKeywordRegistry& registry = SyncedRegistry();
    if (id < 0 || static_cast<size_t>(id) >= registry.texts.size())
        return {};
    return registry.texts[static_cast<size_t>(id)];
}

bool CToken::SetIdAndTextSlowly(int32_t id)
{
    const SKeywordRegistry& registry = SyncedRegistry();
    if (id < 0 || static_cast<size_t>(id) >= registry.texts.size())
        return false;
    m_id = id;
    SetText(registry.texts[static_cast<size_t>(id)]);
    return true;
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
    registry.index.Clear();
    registry.indexComplete = true;
    registry.built.store(false, std::memory_order_release);
    registry.textsCurrent = false;
    PublishShortTexts(registry);
}

const std::string& GetEmptyString()
{
    static const std::string empty;
    return empty;
}
