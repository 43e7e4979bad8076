// The lexer's keyword lookup: an index of the keyword map's words, inline so
// that the lexer looks words up without a call. The keyword registry
// (token.cpp) keeps the index in step with the map.
//
// Thread-safety: as the keyword map's (token.h).
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace keyword_detail
{
// Eight bytes of a text from `text`, those past `count` (when below 8) set to
// 0. Eight bytes must be readable.
inline uint64_t LoadEight(const char* text, size_t count)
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
inline uint64_t LowerEight(uint64_t bytes)
{
    constexpr uint64_t Ones = 0x0101010101010101ull;
    const uint64_t low = bytes & (0x7F * Ones);
    const uint64_t fromA = low + (0x80 - 'A') * Ones;
    const uint64_t pastZ = low + (0x80 - 'Z' - 1) * Ones;
    const uint64_t capitals = fromA & ~pastZ & ~bytes & (0x80 * Ones);
    return bytes | (capitals >> 2);
}

// Each ASCII letter's case bit in eight bytes of lower-case text: set in
// the bytes from 'a' to 'z'.
inline uint64_t LetterBits(uint64_t lower)
{
    constexpr uint64_t Ones = 0x0101010101010101ull;
    const uint64_t low = lower & (0x7F * Ones);
    const uint64_t fromA = low + (0x80 - 'a') * Ones;
    const uint64_t pastZ = low + (0x80 - 'z' - 1) * Ones;
    return (fromA & ~pastZ & ~lower & (0x80 * Ones)) >> 2;
}

// The lexer's index of the keyword map: the same words under the same ids,
// letters compared without regard to case. The map walks one tree node per
// character; the index hashes and compares the first and the last eight
// characters of a word at once, and compares only longer words' middles in
// steps.
//
// A word is hashed with the case bit (0x20) of every byte set, which makes
// the two cases of a letter alike without telling letters from other bytes;
// an entry is then compared with the word's bytes with only its letters'
// case bits set: the word matches when those bytes equal the entry's lower
// case. Neither needs the word in lower case.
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
        const SChunks chunks = ChunksOf(padded.data(), word.size());
        const uint64_t hash = HashOf(chunks);
        uint32_t& slot = m_slots[FindSlot(chunks, hash, padded.data())];
        if (slot != 0)
        {
            m_entries[EntryOf(slot)].id = id;
            return true;
        }
        if (m_entries.size() == MaxEntries)
            return false;
        const uint64_t first = LowerEight(chunks.first);
        const uint64_t last = LowerEight(chunks.last);
        SEntry entry{first, last, LetterBits(first), LetterBits(last), word.size(), static_cast<uint32_t>(m_middles.size()), id};
        for (size_t offset = sizeof(uint64_t); offset + sizeof(uint64_t) < word.size(); offset += sizeof(uint64_t))
            m_middles.push_back(LowerEight(LoadEight(padded.data() + offset, sizeof(uint64_t))));
        m_entries.push_back(entry);
        slot = MakeSlot(hash, m_entries.size() - 1);
        return true;
    }

    // The longest words FindShort takes: those no longer than their first
    // and last chunks.
    static constexpr size_t MaxShortLength = 2 * sizeof(uint64_t);

    // The id of the word, or 0. `text` must be readable for 8 bytes even when
    // it is shorter.
    int32_t Find(const char* text, size_t length) const
    {
        if (length > MaxShortLength) [[unlikely]]
            return FindLong(text, length);
        return FindShort(text, length);
    }
    // Find for a word of at most MaxShortLength characters, most words: it
    // calls nothing, so that it keeps its values in registers.
    int32_t FindShort(const char* text, size_t length) const { return FindIn<false>(text, length); }

    void Clear()
    {
        m_slots.clear();
        m_entries.clear();
        m_middles.clear();
    }

private:
    // A word's first eight bytes and its last eight (the same when it is
    // shorter; zero-padded when below eight), as they are.
    struct SChunks
    {
        uint64_t first = 0;
        uint64_t last = 0;
        uint64_t length = 0;
    };

    struct SEntry
    {
        // The chunks in lower case, and the case bits of their letters.
        uint64_t first = 0;
        uint64_t last = 0;
        uint64_t firstLetters = 0;
        uint64_t lastLetters = 0;
        uint64_t length = 0;
        uint32_t middle = 0; // the first chunk of the middle, for words above 16 characters
        int32_t id = 0;

        bool Matches(const SChunks& chunks) const
        {
            return (chunks.first | firstLetters) == first && (chunks.last | lastLetters) == last && chunks.length == length;
        }
    };

    static constexpr uint32_t EntryMask = (uint32_t{1} << EntryBits) - 1;

    static uint32_t TagOf(uint64_t hash) { return static_cast<uint32_t>(hash >> (64 - (32 - EntryBits))) << EntryBits; }
    static uint32_t MakeSlot(uint64_t hash, size_t entry) { return TagOf(hash) | static_cast<uint32_t>(entry + 1); }
    static size_t EntryOf(uint32_t slot) { return (slot & EntryMask) - 1; }

    static SChunks ChunksOf(const char* text, size_t length)
    {
        const uint64_t first = LoadEight(text, length);
        const uint64_t last = length > sizeof(uint64_t) ? LoadEight(text + length - sizeof(uint64_t), sizeof(uint64_t)) : first;
        return SChunks{first, last, length};
    }

    // The same for the word in either case of its letters.
    static uint64_t HashOf(const SChunks& chunks)
    {
        constexpr uint64_t CaseBits = 0x2020202020202020ull;
        const uint64_t mixed = (chunks.first | CaseBits) ^ std::rotl(chunks.last | CaseBits, 29) ^ chunks.length;
        const uint64_t hash = mixed * 0x9E3779B97F4A7C15ull;
        return hash ^ (hash >> 29);
    }

    template <bool Long>
    int32_t FindIn(const char* text, size_t length) const
    {
        if (m_slots.empty())
            return 0;
        const SChunks chunks = ChunksOf(text, length);
        const uint32_t slot = m_slots[FindSlot<Long>(chunks, HashOf(chunks), text)];
        return slot == 0 ? 0 : m_entries[EntryOf(slot)].id;
    }

    [[gnu::noinline]] int32_t FindLong(const char* text, size_t length) const { return FindIn<true>(text, length); }

    // The slot holding the word, or the empty slot where it would go. Only
    // a Long lookup compares the middles of words above 16 characters.
    template <bool Long = true>
    size_t FindSlot(const SChunks& chunks, uint64_t hash, const char* text) const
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
                if (entry.Matches(chunks) && (!Long || chunks.length <= 2 * sizeof(uint64_t) || MiddleMatches(entry, text)))
                    return index;
            }
        }
    }

    // The eight-character steps between the first and the last chunk. Out
    // of line: the common lookups then need fewer registers.
    [[gnu::noinline]] bool MiddleMatches(const SEntry& entry, const char* text) const
    {
        const uint64_t* chunk = m_middles.data() + entry.middle;
        for (size_t offset = sizeof(uint64_t); offset + sizeof(uint64_t) < entry.length; offset += sizeof(uint64_t))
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
            const SEntry& entry = m_entries[place];
            const uint64_t hash = HashOf(SChunks{entry.first, entry.last, entry.length});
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

} // namespace keyword_detail

namespace token_detail
{
// The map's words again, for the lexer's lookups; complete is false once a
// word did not fit the index, so that lookups that miss it ask the map.
extern keyword_detail::CKeywordIndex KeywordIndex;
extern bool KeywordIndexComplete;
} // namespace token_detail

// The id of a word the keyword map holds, or 0, from the map itself.
int32_t FindKeywordIdInMap(std::string_view word);

// FindPaddedKeywordId (token.h), inline.
inline int32_t FindIndexedKeywordId(const char* text, size_t length)
{
    if (const int32_t id = token_detail::KeywordIndex.Find(text, length); id != 0 || token_detail::KeywordIndexComplete)
        [[likely]]
        return id;
    return FindKeywordIdInMap(std::string_view(text, length));
}
