// The reason lines of a party's political shift, one a source: its amount in
// per cent and its text. A text the game's texts give is kept as its key and
// looked up when the lines are read, so that a month's shift, which nobody
// may read, localises nothing.
//
// Thread use: the main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CShiftReasons
{
public:
    // No lines, no text.
    void Clear();
    bool IsEmpty() const { return m_text.empty() && m_lines.empty(); }
    // The whole reason as given, before any line.
    void SetText(std::string text);
    // A line of an amount and a text as it stands.
    void Add(int32_t amount, std::string text);
    // A line of an amount and the text of the key, in yellow when
    // `highlighted`; a missing key is reported with the caller's file and
    // line when the lines are read.
    void AddKey(int32_t amount, const char* key, bool highlighted, const char* callerFile, int32_t callerLine);
    // The text, then each line: "\n   " and the amount in yellow, ": " and
    // its text.
    std::string GetText() const;

private:
    struct SLine
    {
        int32_t amount = 0;
        // Null for a line of its own text.
        const char* key = nullptr;
        bool highlighted = false;
        const char* callerFile = nullptr;
        int32_t callerLine = 0;
        std::string text;
    };
    std::string m_text;
    std::vector<SLine> m_lines;
};
