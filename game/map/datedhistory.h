// The recorded history of a country or a province: the changes made as the
// game went on, in blocks of one date each, in the order they were made.
// A change made with its record flag files an entry for today; the changes
// of one day share one block. The holder names the keys it records and the
// form of each value.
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

#include "engine/platform/fixedpoint.h"
#include "engine/script/date.h"
#include "engine/script/persistent.h"

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// How a recorded value is written: a bare name, a quoted text (a country's
// tag), a whole number or a fixed-point number.
enum EHistoryValue : int32_t
{
    HISTORY_NAME = 0,
    HISTORY_TEXT = 1,
    HISTORY_INTEGER = 2,
    HISTORY_FIXED_POINT = 3,
};

// One recorded change: the key of what changed and its new value.
class CHistoryChange
{
public:
    using Value = std::variant<std::string, int32_t, CFixedPoint>;

    CHistoryChange(int32_t keyId, Value value) : m_keyId(keyId), m_value(std::move(value)) {}

    int32_t GetKeyId() const { return m_keyId; }
    const Value& GetValue() const { return m_value; }

    friend bool operator==(const CHistoryChange&, const CHistoryChange&) = default;

private:
    int32_t m_keyId;
    Value m_value;
};

// The keys a history records, each with the form of its value.
using HistoryKeys = std::vector<std::pair<int32_t, EHistoryValue>>;

// The entries of one date.
class CHistoryBlock final : public CPersistent
{
public:
    CHistoryBlock(const CDate& date, const HistoryKeys& keys) : m_date(date), m_keys(&keys) {}

    const CDate& GetDate() const { return m_date; }
    const std::vector<CHistoryChange>& GetEntries() const { return m_entries; }
    void Add(CHistoryChange entry) { m_entries.push_back(std::move(entry)); }

    void Write(CScriptWriter& writer) const override;
    // A recorded key reads its value in its form; other keys are reported
    // and skipped.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    CDate m_date;
    const HistoryKeys* m_keys;
    std::vector<CHistoryChange> m_entries;
};

class CDatedHistory final : public CPersistent
{
public:
    // A save holds at most this many dated blocks in one history.
    static constexpr size_t MAX_BLOCKS = 100000;

    // The keys must outlive the history.
    explicit CDatedHistory(const HistoryKeys& keys) : m_keys(&keys) {}

    bool IsEmpty() const { return m_blocks.empty(); }
    const std::vector<CHistoryBlock>& GetBlocks() const { return m_blocks; }
    void Clear() { m_blocks.clear(); }

    // Into the last block when it has this date, else into a new block.
    void AddEntry(CHistoryChange entry, const CDate& date);

    void Write(CScriptWriter& writer) const override;
    // Each statement is a block named by its date; a key that is no date,
    // or a block beyond the bound, is reported and skipped.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    const HistoryKeys* m_keys;
    std::vector<CHistoryBlock> m_blocks;
};
