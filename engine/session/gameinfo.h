// One network game as the screens, the lobby and the session see it: the role
// this machine takes in it (the mode, which picks the session's transport),
// where the hosting machine is, the game's kind, status and name, and the
// host's version record. The front end builds one to host or join, the local
// network scan builds one per game found, lobby messages carry them, and a
// session can be built from one.
//
// Script form: "port", "type", "string_address", "status", "session_name",
// "address", "basic_type". The game name and the version are not written.
// Write puts the keys without braces; a record inside another block is
// written with WriteObject and read back with ReadBlock, which stops at the
// block's "}".
#pragma once

#include "engine/script/persistent.h"
#include "engine/session/gameversion.h"

#include <cstdint>
#include <string>
#include <vector>

// Session modes: the role of this machine in a game.
enum ESessionMode : int32_t
{
    SESSION_MODE_CLIENT = 0,
    SESSION_MODE_HOST = 1,
    SESSION_MODE_LOCAL = 2,
    SESSION_MODE_LOBBY_SERVER = 3,
};

// Game status values.
enum EGameStatus : int32_t
{
    GAME_STATUS_NEW = 0,
    GAME_STATUS_RUNNING = 1,
    GAME_STATUS_FINISHED = 2,
    GAME_STATUS_SAVED = 3,
    GAME_STATUS_SAVED_IN_LOBBY = 4,
    GAME_STATUS_PUBLIC_SAVED_IN_LOBBY = 5,
};

class CGameInfo : public CPersistent
{
public:
    // "INVALID", "NO_GAME", no host, mode 2 (alone).
    CGameInfo();
    CGameInfo(std::string sessionName, std::string hostText, int32_t port, std::string gameName, uint32_t address,
              int32_t serverType, int32_t mode, int32_t status, const CGameVersion& version);
    CGameInfo(const CGameInfo&) = default;
    CGameInfo& operator=(const CGameInfo&) = default;
    ~CGameInfo() override = default;

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    // Same host text, port and address.
    bool IsSameGame(const CGameInfo& other) const;

    int32_t GetMode() const { return m_mode; }
    int32_t GetServerType() const { return m_serverType; }
    int32_t GetStatus() const { return m_status; }
    int32_t GetPort() const { return m_port; }
    void SetPort(int32_t port) { m_port = port; }
    uint32_t GetAddress() const { return m_address; }
    const std::string& GetHostText() const { return m_hostText; }
    const std::string& GetSessionName() const { return m_sessionName; }
    const std::string& GetGameName() const { return m_gameName; }
    const CGameVersion& GetVersion() const { return m_version; }

private:
    std::string m_sessionName = "INVALID"; // "session_name"
    std::string m_gameName = "NO_GAME";
    std::string m_hostText;                // "string_address"
    uint32_t m_address = 0;                // "address"
    int32_t m_serverType = 0;              // "type"
    int32_t m_status = GAME_STATUS_NEW;    // "status"
    int32_t m_port = 0;                    // "port"
    int32_t m_mode = SESSION_MODE_LOCAL;   // "basic_type"
    CGameVersion m_version;
};

// The games a scan or the lobby found, in the order found.
class CGameInfoList
{
public:
    void Add(const CGameInfo& info) { m_games.push_back(info); }
    // Whether the list holds the same game (CGameInfo::IsSameGame).
    bool Contains(const CGameInfo& info) const;

    bool IsEmpty() const { return m_games.empty(); }
    size_t GetCount() const { return m_games.size(); }
    std::vector<CGameInfo>::const_iterator begin() const { return m_games.begin(); }
    std::vector<CGameInfo>::const_iterator end() const { return m_games.end(); }

private:
    std::vector<CGameInfo> m_games;
};
