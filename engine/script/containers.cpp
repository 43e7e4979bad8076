#include "engine/script/containers.h"

#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/tokensource.h"

#include <algorithm>

namespace
{
unsigned char Lower(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

// A statement's key as the entry's name; the key counts as text whether or
// not it is a keyword.
std::string KeyName(const CScriptReader& reader)
{
    return std::string(reader.GetKey().GetTextView());
}

// Replaces the entry of a name held under any case by one under `name`.
template <typename TMap, typename TValue>
void Replace(TMap& entries, std::string_view name, TValue value)
{
    if (const auto found = entries.find(name); found != entries.end())
        entries.erase(found);
    entries.emplace(std::string(name), value);
}
} // namespace

bool SNameLess::operator()(std::string_view a, std::string_view b) const
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return Lower(x) < Lower(y); });
}

void CFlags::SetFlag(std::string_view name)
{
    Enter(name, true);
}

void CFlags::ClearFlag(std::string_view name)
{
    Enter(name, false);
}

bool CFlags::HasFlag(std::string_view name) const
{
    const auto found = m_flags.find(name);
    return found != m_flags.end() && found->second;
}

bool CFlags::HasAnyFlag() const
{
    return std::any_of(m_flags.begin(), m_flags.end(), [](const auto& entry) { return entry.second; });
}

void CFlags::Enter(std::string_view name, bool set)
{
    if (const auto found = m_flags.find(name); found != m_flags.end())
        found->second = set;
    else
        m_flags.emplace(std::string(name), set);
}

void CFlags::Write(CScriptWriter& writer) const
{
    for (const auto& [name, set] : m_flags)
        if (set)
            writer.WriteNamedKeyword(name, KEYWORD_YES);
}

void CFlags::HandleToken(CScriptReader& reader, int32_t)
{
    Replace(m_flags, KeyName(reader), reader.GetValue().Is(KEYWORD_YES));
    // A block is no flag value; its contents must not be read as flags.
    reader.SkipBlock();
}

void CVariables::SetValue(std::string_view name, CFixedPoint value)
{
    if (const auto found = m_values.find(name); found != m_values.end())
        found->second = value;
    else
        m_values.emplace(std::string(name), value);
}

CFixedPoint CVariables::GetValue(std::string_view name) const
{
    const auto found = m_values.find(name);
    return found != m_values.end() ? found->second : CFixedPoint();
}

bool CVariables::HasAnyValue() const
{
    return std::any_of(m_values.begin(), m_values.end(),
                       [](const auto& entry) { return entry.second.GetThousandths() != 0; });
}

void CVariables::Write(CScriptWriter& writer) const
{
    for (const auto& [name, value] : m_values)
        if (value != CFixedPoint())
            writer.WriteNamedFixedPoint(name, value);
}

void CVariables::HandleToken(CScriptReader& reader, int32_t)
{
    const CToken& token = reader.GetValue();
    int thousandths = 0;
    // The binary form carries the raw thousandths as an integer; the text
    // form a decimal text.
    if (reader.GetSource().IsBinary())
        thousandths = token.ToInt();
    else
        token.ToThousandths(thousandths);
    Replace(m_values, KeyName(reader), CFixedPoint::FromThousandths(thousandths));
    reader.SkipBlock();
}
