// A country's history: the changes recorded as the game went on, in blocks
// of one date each, in the order they were made. A change of primary
// culture, religion, technology group or capital made with its record flag
// files an entry for today; the changes of one day share one block.
//
//     history = {
//         480.3.1 = {
//             religion = hellenic_pantheon
//             capital = 7
//         }
//     }
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/date.h"
#include "engine/script/persistent.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// One recorded change: the key of what changed and its new value, a name or
// a number.
class CCountryHistoryEntry
{
public:
    CCountryHistoryEntry(int32_t keyId, std::variant<int32_t, std::string> value)
        : m_keyId(keyId), m_value(std::move(value))
    {
    }

    int32_t GetKeyId() const { return m_keyId; }
    const std::variant<int32_t, std::string>& GetValue() const { return m_value; }

    friend bool operator==(const CCountryHistoryEntry&, const CCountryHistoryEntry&) = default;

private:
    int32_t m_keyId;
    std::variant<int32_t, std::string> m_value;
};

// The entries of one date.
class CCountryHistoryBlock final : public CPersistent
{
public:
    explicit CCountryHistoryBlock(const CDate& date) : m_date(date) {}

    const CDate& GetDate() const { return m_date; }
    const std::vector<CCountryHistoryEntry>& GetEntries() const { return m_entries; }
    void Add(CCountryHistoryEntry entry) { m_entries.push_back(std::move(entry)); }

    void Write(CScriptWriter& writer) const override;
    // "capital" reads a number, the other recorded keys a name; other keys
    // are reported and skipped.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    CDate m_date;
    std::vector<CCountryHistoryEntry> m_entries;
};

class CCountryHistory final : public CPersistent
{
public:
    // A save holds at most this many dated blocks in one history.
    static constexpr size_t MAX_BLOCKS = 100000;

    bool IsEmpty() const { return m_blocks.empty(); }
    const std::vector<CCountryHistoryBlock>& GetBlocks() const { return m_blocks; }
    void Clear() { m_blocks.clear(); }

    // Into the last block when it has this date, else into a new block.
    void AddEntry(CCountryHistoryEntry entry, const CDate& date);

    void Write(CScriptWriter& writer) const override;
    // Each statement is a block named by its date; a key that is no date,
    // or a block beyond the bound, is reported and skipped.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    std::vector<CCountryHistoryBlock> m_blocks;
};
