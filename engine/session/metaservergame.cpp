/*
 * Turns a lobby game record into script text and back, and its address, date, status and type into
 * readable text. Write and HandleToken are the two halves of the script form and use the same
 * keywords, so a field added to one needs its case in the other. The date travels as text through
 * FormatMetaserverDate and ParseMetaserverDate. The creator-left and damaged-data flags are copied
 * with a record but not written.
 */
#include "engine/session/metaservergame.h"

#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace
{
// A name's position is its status number, so the order is fixed. The spelling matters too, since
// names are matched exactly.
constexpr std::array<const char*, 6> kStatusNames = {"NEW",   "RUNNING",     "FINNISHED",
                                                     "SAVED", "SAVED_LOBBY", "PUBL_SAVED_LOBBY"};
} // namespace

std::string FormatMetaserverAddress(uint32_t address)
{
    return std::to_string(address & 0xFF) + "." + std::to_string((address >> 8) & 0xFF) + "." +
           std::to_string((address >> 16) & 0xFF) + "." + std::to_string(address >> 24);
}

std::string FormatMetaserverDate(const CMetaserverDate& date)
{
    char text[80];
    // Five numbers of at most 11 characters, four separators and the end mark need 60 characters,
    // so even extreme values fit.
    std::snprintf(text, sizeof text, "%d-%02d-%02d %02d:%02d", date.year, date.month, date.day, date.hour,
                  date.minute);
    return text;
}

CMetaserverDate ParseMetaserverDate(const std::string& text)
{
    CMetaserverDate date;
    int32_t* parts[5] = {&date.year, &date.month, &date.day, &date.hour, &date.minute};
    const char separators[5] = {'-', '-', ' ', ':', ':'};
    size_t start = 0;
    // "1998-09-08 07:05" is cut at positions 4, 7, 10 and 13, and the last part runs to the end.
    // With "1998" alone, start becomes 5, beyond the size of 4, and the loop ends with the other
    // parts 0. Without that test substr would throw.
    for (int i = 0; i < 5 && start <= text.size(); ++i) {
        size_t end = text.find(separators[i], start);
        if (end == std::string::npos)
            end = text.size();
        *parts[i] = std::atoi(text.substr(start, end - start).c_str());
        start = end + 1;
    }
    return date;
}

std::string GetGameStatusName(int32_t status)
{
    if (status < 0 || status >= static_cast<int32_t>(kStatusNames.size()))
        return std::string();
    return kStatusNames[static_cast<size_t>(status)];
}

int32_t GetGameStatusFromName(const std::string& name)
{
    for (size_t i = 0; i < kStatusNames.size(); ++i)
        if (name == kStatusNames[i])
            return static_cast<int32_t>(i);
    // An unknown name therefore reads the same as "NEW".
    return 0;
}

std::string GetGameTypeName(int32_t type)
{
    // Type 2, for example, is written as the normal name and comes back from GetGameTypeFromName
    // as 1.
    return type == 3 ? "QUORVANE_TOURNY" : "QUORVANE_NORMAL";
}

int32_t GetGameTypeFromName(const std::string& name)
{
    return name == "QUORVANE_TOURNY" ? 3 : 1;
}

CMetaserverGame::CMetaserverGame(int32_t type, uint32_t address, uint16_t port, std::string name, std::string creator,
                                 bool ladder, std::string password, const CMetaserverDate& date)
    : m_type(type),
      m_address(address),
      m_port(port),
      m_name(std::move(name)),
      m_creator(std::move(creator)),
      m_ladder(ladder),
      m_password(std::move(password)),
      m_date(date)
{
}

// Written by hand because the game data is held by a unique_ptr, which cannot be copied. The
// members take their default values first, then the assignment fills them.
CMetaserverGame::CMetaserverGame(const CMetaserverGame& other) : CPersistent(other)
{
    *this = other;
}

CMetaserverGame& CMetaserverGame::operator=(const CMetaserverGame& other)
{
    if (this == &other)
        return *this;
    // Every member is listed by hand; one added to the class must be added here, or copies lose it
    // silently.
    m_players = other.m_players;
    m_gameData = other.m_gameData != nullptr ? std::make_unique<CByteBuffer>(*other.m_gameData) : nullptr;
    m_status = other.m_status;
    m_type = other.m_type;
    m_address = other.m_address;
    m_port = other.m_port;
    m_name = other.m_name;
    m_creator = other.m_creator;
    m_creatorLeft = other.m_creatorLeft;
    m_identity = other.m_identity;
    m_ladder = other.m_ladder;
    m_password = other.m_password;
    m_date = other.m_date;
    m_damagedGameData = other.m_damagedGameData;
    return *this;
}

void CMetaserverGame::RemovePlayer(const std::string& name)
{
    if (name == m_creator)
        m_creatorLeft = true;
    for (auto it = m_players.begin(); it != m_players.end(); ++it) {
        if (*it == name) {
            m_players.erase(it);
            // Leaving at once is necessary, as the erase has invalidated the iterator.
            return;
        }
    }
}

void CMetaserverGame::Write(CScriptWriter& writer) const
{
    if (!m_players.empty()) {
        writer.WriteKey(KEYWORD_USERSLIST);
        writer.BeginBlock();
        for (const std::string& player : m_players)
            writer.WriteQuoted(player);
        writer.EndBlock();
    }
    if (m_gameData != nullptr)
        writer.WriteLongString(KEYWORD_GAME, *m_gameData);
    writer.WriteInt(KEYWORD_STATUS, m_status);
    writer.WriteInt(KEYWORD_TYPE, m_type);
    writer.WriteUnsigned(KEYWORD_ADDRESS, m_address);
    writer.WriteInt(KEYWORD_PORT, m_port);
    writer.WriteString(KEYWORD_NAME, m_name);
    writer.WriteString(KEYWORD_CREATOR, m_creator);
    writer.WriteInt(KEYWORD_IDENTITY, m_identity);
    writer.WriteBool(KEYWORD_LADDER, m_ladder);
    writer.WriteString(KEYWORD_PASSWORD, m_password);
    writer.WriteString(KEYWORD_DATETIME, GetDateText());
}

void CMetaserverGame::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_USERSLIST:
        m_players.clear();
        reader.ReadStringVector(m_players);
        return;
    case KEYWORD_GAME: {
        auto data = std::make_unique<CByteBuffer>();
        // The error count before and after the read shows whether this text was at fault; errors
        // from earlier tokens do not count against it.
        const size_t errors = reader.GetErrorList().size();
        reader.ReadLongString(*data);
        if (reader.GetErrorList().size() != errors) {
            m_damagedGameData = true;
            m_gameData.reset();
        } else {
            m_gameData = std::move(data);
        }
        return;
    }
    case KEYWORD_STATUS:
        reader.ReadInt(m_status);
        return;
    case KEYWORD_TYPE:
        reader.ReadInt(m_type);
        return;
    case KEYWORD_ADDRESS:
        reader.ReadUnsigned(m_address);
        return;
    case KEYWORD_PORT: {
        // Read into a wider local, because the reader fills a 32-bit number. A failed read leaves
        // the port as it was.
        int32_t port = 0;
        if (reader.ReadInt(port))
            m_port = static_cast<uint16_t>(port);
        return;
    }
    case KEYWORD_NAME:
        reader.ReadString(m_name);
        return;
    case KEYWORD_CREATOR:
        reader.ReadString(m_creator);
        return;
    case KEYWORD_IDENTITY:
        reader.ReadInt(m_identity);
        return;
    case KEYWORD_LADDER:
        reader.ReadBool(m_ladder);
        return;
    case KEYWORD_PASSWORD:
        reader.ReadString(m_password);
        return;
    case KEYWORD_DATETIME: {
        std::string text;
        if (reader.ReadString(text))
            m_date = ParseMetaserverDate(text);
        return;
    }
    default:
        CPersistent::HandleToken(reader, keyId);
    }
}
