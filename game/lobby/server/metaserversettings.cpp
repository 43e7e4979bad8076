/*
 * Reads and writes the lobby settings as keyword script, with the reader calling back for each
 * keyword and the values going straight into the members. Loading checks the game word and port
 * only after the whole file is read, so a failed load leaves the object holding the rejected
 * values.
 */
#include "game/lobby/server/metaserversettings.h"

#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/tokensource.h"
#include "game/lobby/protocol/lobbyforms.h"

#include <filesystem>
#include <memory>
#include <regex>
#include <stdexcept>

// Writes the same six keywords that HandleToken accepts; a new setting needs a line in both to
// survive a round trip.
void CMetaserverSettings::Write(CScriptWriter& writer) const
{
    lobbyforms::WriteBlockList(writer, KEYWORD_CHANNELLIST, KEYWORD_CHANNEL, m_channels);
    writer.WriteString(KEYWORD_NAME, m_name);
    writer.WriteString(KEYWORD_ADDRESS, m_address);
    writer.WriteString(KEYWORD_GAME, m_gameName);
    writer.WriteInt(KEYWORD_PORT, m_port);
    writer.WriteObject(KEYWORD_VERSION, m_version);
}

void CMetaserverSettings::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_CHANNELLIST:
        lobbyforms::ReadBlockList(reader, KEYWORD_CHANNEL, m_channels);
        return;
    case KEYWORD_NAME:
        reader.ReadString(m_name);
        return;
    case KEYWORD_ADDRESS:
        reader.ReadString(m_address);
        return;
    case KEYWORD_GAME:
        reader.ReadString(m_gameName);
        return;
    case KEYWORD_PORT:
        reader.ReadInt(m_port);
        return;
    case KEYWORD_VERSION:
        lobbyforms::ReadObject(reader, m_version);
        return;
    default:
        CPersistent::HandleToken(reader, keyId);
    }
}

void CMetaserverSettings::Load(const std::string& path)
{
    // Also rejects a directory, which exists but cannot be read as settings.
    if (!std::filesystem::is_regular_file(path))
        throw std::runtime_error("cannot read the lobby settings " + path);
    CScriptReader reader(std::make_unique<CTextTokenSource>(path), path);
    reader.Read(*this);
    if (!IsValidGameName(m_gameName))
        throw std::runtime_error("the lobby settings' game word \"" + m_gameName +
                                 "\" is not a letter followed by at most 31 letters, digits or _");
    // Port 0 is accepted. A file without a port keeps the member's default, 1635, as reading
    // touches only the keywords present.
    if (m_port < 0 || m_port > 65535)
        throw std::runtime_error("the lobby settings' port is not a port number");
}

bool CMetaserverSettings::IsValidGameName(const std::string& name)
{
    // Static, so the pattern is compiled once. The length limit is 32 characters including the
    // first letter; an empty name fails.
    static const std::regex pattern("^[A-Za-z][A-Za-z0-9_]{0,31}$");
    return std::regex_match(name, pattern);
}
