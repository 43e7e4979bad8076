// The save blocks of a strategy and its entries.
#include "game/ai/aistrategy.h"

bool CAIStrategyEntry::IsKnown() const
{
    if (m_kind == COUNTRY)
        return m_country.GetIndex() != 0;
    const CMap* map = GetMap();
    return m_province > 0 && (map == nullptr || m_province < map->GetProvinceCount());
}

std::string CAIStrategyEntry::Describe() const
{
    return m_kind == COUNTRY ? "country " + m_countryText : "province " + std::to_string(m_province);
}

void CAIStrategyEntry::Write(CScriptWriter& writer) const
{
    if (m_kind == BUILDING)
        writer.WriteString(KEYWORD_KEY, m_building);
    if (m_kind == COUNTRY)
        writer.WriteString(KEYWORD_ID, m_country.GetLetters());
    else
        writer.WriteInt(KEYWORD_ID, m_province);
    writer.WriteInt(KEYWORD_VALUE, m_value);
}

void CAIStrategyEntry::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_ID:
        if (m_kind != COUNTRY)
            reader.ReadInt(m_province);
        else if (reader.ReadString(m_countryText))
            m_country = FindCountryTag(m_countryText);
        break;
    case KEYWORD_KEY:
        if (m_kind == BUILDING)
            reader.ReadString(m_building);
        break;
    case KEYWORD_VALUE: reader.ReadInt(m_value); break;
    default: reader.SkipBlock(); break;
    }
}

CAIStrategy::CAIStrategy() : m_date(GetDefines().GetStartDate()) {}

void CAIStrategy::Clear()
{
    for (auto& list : m_lists)
        list.clear();
}

void CAIStrategy::Write(CScriptWriter& writer) const
{
    writer.WriteBool(KEYWORD_INITIALIZED, m_initialized);
    writer.WriteBool(KEYWORD_CONSOLIDATE, m_consolidate);
    writer.WriteString(KEYWORD_DATE, m_date.ToString());
    writer.WriteBool(KEYWORD_STATIC, m_static);
    for (int32_t list = 0; list < LIST_COUNT; ++list)
        for (const CAIStrategyEntry& entry : m_lists[static_cast<size_t>(list)])
            writer.WriteObject(LIST_KEYS[static_cast<size_t>(list)], entry);
}

void CAIStrategy::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_INITIALIZED: reader.ReadBool(m_initialized); return;
    case KEYWORD_CONSOLIDATE: reader.ReadBool(m_consolidate); return;
    case KEYWORD_DATE: ReadDate(reader, m_date); return;
    case KEYWORD_STATIC: reader.ReadBool(m_static); return;
    default: break;
    }
    const auto key = std::find(LIST_KEYS.begin(), LIST_KEYS.end(), keyId);
    if (key == LIST_KEYS.end()) {
        reader.SkipBlock();
        return;
    }
    const auto list = static_cast<size_t>(key - LIST_KEYS.begin());
    CAIStrategyEntry entry(KindOf(list));
    if (!ReadObjectBlock(reader, entry))
        return;
    if (!entry.IsKnown()) {
        std::optional<CLogEntry> log;
        OpenLogEntry(log, "ai_strategy", __LINE__, LOG_ERROR)
            << "AI strategy of " << m_owner.GetLetters() << " names no " << entry.Describe() << std::endl;
        return;
    }
    std::vector<CAIStrategyEntry>& entries = m_lists[list];
    const auto after = std::upper_bound(entries.begin(), entries.end(), entry.GetValue(),
                                        [](int32_t value, const CAIStrategyEntry& held) {
                                            return value > held.GetValue();
                                        });
    entries.insert(after, entry);
}

CAIStrategyEntry::EKind CAIStrategy::KindOf(size_t list)
{
    if (list == BUILDINGS)
        return CAIStrategyEntry::BUILDING;
    return list == COLONISATION || list == CONQUEST ? CAIStrategyEntry::PROVINCE : CAIStrategyEntry::COUNTRY;
}
