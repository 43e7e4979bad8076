/*
 * Files changes into blocks by date and carries them to and from a save. The table of keys given
 * by the holder is shared by address with every block and decides how a value is read and how a
 * text is written back.
 */
#include "game/map/datedhistory.h"

#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/token.h"
#include "game/map/valueblock.h"

#include <algorithm>

void CHistoryBlock::Write(CScriptWriter& writer) const
{
    for (const CHistoryChange& entry : m_entries) {
        const int32_t key = entry.GetKeyId();
        // Numbers are recognised by the type the variant holds; only a string needs the key table,
        // to tell quoted text from a bare name.
        if (const auto* number = std::get_if<int32_t>(&entry.GetValue()))
            writer.WriteInt(key, *number);
        else if (const auto* fixed = std::get_if<CFixedPoint>(&entry.GetValue()))
            writer.WriteFixedPoint(key, *fixed);
        else if (const auto found = std::find_if(m_keys->begin(), m_keys->end(),
                                                 [key](const auto& known) { return known.first == key; });
                 found != m_keys->end() && found->second == HISTORY_TEXT)
            writer.WriteString(key, std::get<std::string>(entry.GetValue()));
        else
            writer.WriteKeyword(key, GetKeywordId(std::get<std::string>(entry.GetValue())));
    }
}

void CHistoryBlock::HandleToken(CScriptReader& reader, int32_t keyId)
{
    const auto found =
        std::find_if(m_keys->begin(), m_keys->end(), [keyId](const auto& known) { return known.first == keyId; });
    if (found == m_keys->end()) {
        reader.ReportUnexpected();
        return;
    }
    switch (found->second) {
    case HISTORY_INTEGER: {
        int32_t number = 0;
        if (reader.ReadInt(number))
            Add(CHistoryChange(keyId, number));
        break;
    }
    case HISTORY_FIXED_POINT: {
        CFixedPoint value;
        if (reader.ReadFixedPoint(value))
            Add(CHistoryChange(keyId, value));
        break;
    }
    // Names and texts are both held as strings; the table tells them apart again on writing.
    default: {
        std::string text;
        if (reader.ReadString(text))
            Add(CHistoryChange(keyId, text));
        break;
    }
    }
}

void CDatedHistory::AddEntry(CHistoryChange entry, const CDate& date)
{
    // Only the last block is compared, which keeps the order of changes: entries dated 480.3.1,
    // 480.3.2 and 480.3.1 again make three blocks.
    if (m_blocks.empty() || !(m_blocks.back().GetDate() == date))
        m_blocks.emplace_back(date, *m_keys);
    m_blocks.back().Add(std::move(entry));
}

void CDatedHistory::Write(CScriptWriter& writer) const
{
    for (const CHistoryBlock& block : m_blocks)
        writer.WriteNamedObject(block.GetDate().ToString(), block);
}

void CDatedHistory::HandleToken(CScriptReader& reader, int32_t)
{
    CDate date;
    if (!date.Parse(std::string(reader.GetKey().GetTextView())) || m_blocks.size() >= MAX_BLOCKS) {
        reader.ReportUnexpected();
        return;
    }
    // Read into a local block first, so that one whose reading fails is not added.
    CHistoryBlock block(date, *m_keys);
    if (ReadObjectBlock(reader, block))
        m_blocks.push_back(std::move(block));
}
