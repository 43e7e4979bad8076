/*
 * Files a country's changes under their dates and carries them to and from script. Each history
 * block writes its entries under their keys, and reading turns the same keys back into entries.
 * New changes are only ever appended, so blocks and entries keep the order in which they came.
 */
#include "game/country/countryhistory.h"

#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/token.h"
#include "game/country/valueblock.h"

void CCountryHistoryBlock::Write(CScriptWriter& writer) const
{
    for (const CCountryHistoryEntry& entry : m_entries) {
        if (const auto* number = std::get_if<int32_t>(&entry.GetValue()))
            writer.WriteInt(entry.GetKeyId(), *number);
        else
            writer.WriteKeyword(entry.GetKeyId(), GetKeywordId(std::get<std::string>(entry.GetValue())));
    }
}

void CCountryHistoryBlock::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_CAPITAL: {
        int32_t province = 0;
        if (reader.ReadInt(province))
            Add(CCountryHistoryEntry(keyId, province));
        break;
    }
    case KEYWORD_PRIMARY_CULTURE:
    case KEYWORD_RELIGION:
    case KEYWORD_TECHNOLOGY_GROUP: {
        std::string name;
        if (reader.ReadString(name))
            Add(CCountryHistoryEntry(keyId, name));
        break;
    }
    default: reader.ReportUnexpected(); break;
    }
}

void CCountryHistory::AddEntry(CCountryHistoryEntry entry, const CDate& date)
{
    // Only the last block is compared. Entries dated A, B and A again make three blocks, which
    // keeps the order of the changes.
    if (m_blocks.empty() || !(m_blocks.back().GetDate() == date))
        m_blocks.emplace_back(date);
    m_blocks.back().Add(std::move(entry));
}

void CCountryHistory::Write(CScriptWriter& writer) const
{
    for (const CCountryHistoryBlock& block : m_blocks)
        writer.WriteNamedObject(block.GetDate().ToString(), block);
}

void CCountryHistory::HandleToken(CScriptReader& reader, int32_t)
{
    CDate date;
    // The key is parsed as a date, so its keyword id is not used. The bound on blocks applies to
    // reading; AddEntry does not check it.
    if (!date.Parse(std::string(reader.GetKey().GetTextView())) || m_blocks.size() >= MAX_BLOCKS) {
        reader.ReportUnexpected();
        return;
    }
    CCountryHistoryBlock block(date);
    if (ReadObjectBlock(reader, block))
        m_blocks.push_back(std::move(block));
}
