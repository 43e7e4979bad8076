/*
 * Turns a game record into keyword and value pairs and back, and decides when two records mean the
 * same game. Write and HandleToken form a pair: the seven keys that one puts out are the seven
 * that the other stores, so a key added to one belongs in the other too. The list's search rests
 * on the same-game test.
 */
#include "engine/session/gameinfo.h"

#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"

#include <algorithm>

CGameInfo::CGameInfo() = default;

// Several parameters in a row are plain integers, so swapped arguments still compile; mode comes
// before status here, but after it in the member order.
CGameInfo::CGameInfo(std::string sessionName, std::string hostText, int32_t port, std::string gameName,
                     uint32_t address, int32_t serverType, int32_t mode, int32_t status, const CGameVersion& version)
    : m_sessionName(std::move(sessionName)),
      m_gameName(std::move(gameName)),
      m_hostText(std::move(hostText)),
      m_address(address),
      m_serverType(serverType),
      m_status(status),
      m_port(port),
      m_mode(mode),
      m_version(version)
{
}

void CGameInfo::Write(CScriptWriter& writer) const
{
    writer.WriteInt(KEYWORD_PORT, m_port);
    writer.WriteInt(KEYWORD_TYPE, m_serverType);
    writer.WriteString(KEYWORD_STRING_ADDRESS, m_hostText);
    writer.WriteInt(KEYWORD_STATUS, m_status);
    writer.WriteString(KEYWORD_SESSION_NAME, m_sessionName);
    writer.WriteUnsigned(KEYWORD_ADDRESS, m_address);
    writer.WriteInt(KEYWORD_BASIC_TYPE, m_mode);
}

// Handles one key per call, so the keys may come in any order, and a field whose key is absent
// keeps the value it had.
void CGameInfo::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_PORT:
        reader.ReadInt(m_port);
        break;
    case KEYWORD_TYPE:
        reader.ReadInt(m_serverType);
        break;
    case KEYWORD_STRING_ADDRESS:
        reader.ReadString(m_hostText);
        break;
    case KEYWORD_STATUS:
        reader.ReadInt(m_status);
        break;
    case KEYWORD_SESSION_NAME:
        reader.ReadString(m_sessionName);
        break;
    case KEYWORD_ADDRESS:
        reader.ReadUnsigned(m_address);
        break;
    case KEYWORD_BASIC_TYPE:
        reader.ReadInt(m_mode);
        break;
    default:
        CPersistent::HandleToken(reader, keyId);
        break;
    }
}

// Status, names and mode are left out, so a game that goes from new to running still counts as the
// same one.
bool CGameInfo::IsSameGame(const CGameInfo& other) const
{
    return m_hostText == other.m_hostText && m_port == other.m_port && m_address == other.m_address;
}

bool CGameInfoList::Contains(const CGameInfo& info) const
{
    return std::any_of(m_games.begin(), m_games.end(),
                       [&info](const CGameInfo& game) { return game.IsSameGame(info); });
}
