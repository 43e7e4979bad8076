/*
 * Gathers a leading text and amount lines as raw parts, and joins them into one string only in
 * GetText, in the order they were added.
 */
#include "game/country/shiftreasons.h"

#include "game/definitions/localise.h"

#include <utility>

void CShiftReasons::Clear()
{
    m_text.clear();
    m_lines.clear();
}

void CShiftReasons::SetText(std::string text)
{
    m_text = std::move(text);
}

void CShiftReasons::Add(int32_t amount, std::string text)
{
    SLine& line = m_lines.emplace_back();
    line.amount = amount;
    line.text = std::move(text);
}

void CShiftReasons::AddKey(int32_t amount, const char* key, bool highlighted, const char* callerFile,
                           int32_t callerLine)
{
    SLine& line = m_lines.emplace_back();
    line.amount = amount;
    // Only the pointers of the key and file are kept, so both strings must outlive the line, until
    // Clear. A null key would make GetText print the empty own text instead.
    line.key = key;
    line.highlighted = highlighted;
    line.callerFile = callerFile;
    line.callerLine = callerLine;
}

std::string CShiftReasons::GetText() const
{
    std::string text = m_text;
    for (const SLine& line : m_lines) {
        // An amount of 5 with the text "War" gives "\n   \xA7Y5%\xA7W: War".
        text += "\n   \xA7Y" + std::to_string(line.amount) + "%\xA7W: ";
        if (line.key == nullptr)
            text += line.text;
        else if (line.highlighted)
            text += "\xA7Y" + Localise(line.key, line.callerFile, line.callerLine) + "\xA7W";
        else
            text += Localise(line.key, line.callerFile, line.callerLine);
    }
    return text;
}
