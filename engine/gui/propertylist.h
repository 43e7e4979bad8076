// The named values a widget is handed as it is set up: an ordered list of
// (name, entry) pairs. An entry holds a text and a number.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CPropertyEntry
{
public:
    CPropertyEntry() = default;
    explicit CPropertyEntry(std::string text, int32_t number = 0) : m_text(std::move(text)), m_number(number) {}

    std::string GetText() const { return m_text; }
    int32_t GetNumber() const { return m_number; }

private:
    std::string m_text;
    int32_t m_number = 0;
};

class CPropertyList
{
public:
    // Appends the pair; a name given twice keeps its first entry for
    // GetEntry.
    void Add(std::string name, CPropertyEntry entry) { m_entries.emplace_back(std::move(name), std::move(entry)); }
    // The entry of exactly that name; when there is none, an empty entry of
    // the name is appended and answered.
    CPropertyEntry& GetEntry(const std::string& name)
    {
        for (auto& [held, entry] : m_entries)
            if (held == name)
                return entry;
        return m_entries.emplace_back(name, CPropertyEntry()).second;
    }
    size_t GetCount() const { return m_entries.size(); }

private:
    std::vector<std::pair<std::string, CPropertyEntry>> m_entries;
};
