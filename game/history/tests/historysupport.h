// Test helpers of the histories the live objects keep: each statement as its
// keyword and the value it writes, and the statements of one date.
#pragma once

#include "engine/script/date.h"
#include "engine/script/token.h"
#include "engine/script/tests/scriptroundtrip.h"
#include "game/history/historyentry.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace historytest
{
// A statement by the key and the value it writes, unquoted: an owner entry
// of Aldmoor is {KEYWORD_OWNER, "ALD"}, a building put up {the building's
// keyword, "yes"}; one that writes nothing is its keyword and "".
struct SStatement
{
    int32_t key = 0;
    std::string value;

    friend bool operator==(const SStatement&, const SStatement&) = default;
    friend std::ostream& operator<<(std::ostream& out, const SStatement& statement)
    {
        return out << "{" << statement.key << ", " << statement.value << "}";
    }
};

inline SStatement ToStatement(const CHistoryEntry& entry)
{
    // The statement written alone, as "key=value".
    class CStatement final : public CPersistent
    {
    public:
        explicit CStatement(const CHistoryEntry& entry) : m_entry(&entry) {}
        void Write(CScriptWriter& writer) const override { m_entry->WriteBlock(writer); }

    private:
        const CHistoryEntry* m_entry;
    };
    std::string text = scripttest::WriteText(CStatement(entry));
    const size_t equals = text.find('=');
    if (equals == std::string::npos)
        return {entry.GetToken(), std::string()};
    const int32_t key = GetKeywordId(text.substr(0, equals));
    text = text.substr(equals + 1);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    return {key, text};
}

// Every statement of the history, in history order.
inline std::vector<SStatement> Statements(const CHistoryEntry& history)
{
    std::vector<SStatement> statements;
    history.ForEachStatement([&](const CHistoryEntry& entry) { statements.push_back(ToStatement(entry)); });
    return statements;
}

// The statements dated the date.
inline std::vector<SStatement> StatementsOf(const CHistoryEntry& history, const CDate& date)
{
    std::vector<SStatement> statements;
    history.ForEachStatement([&](const CHistoryEntry& entry) {
        if (entry.GetDate() == date)
            statements.push_back(ToStatement(entry));
    });
    return statements;
}
} // namespace historytest
