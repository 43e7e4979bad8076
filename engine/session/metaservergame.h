// One game of the lobby: who created it, what it is called, where it is
// hosted, its status and type, its players and, for a saved game fetched
// from the lobby's database, its data. The lobby's messages carry it, the
// lobby server keeps the announced ones, and a session built for a lobby game
// holds one (CSession::SetLobbyGame).
//
// Script form, in this order: "userslist" (only when there are players),
// "game" (only with game data, as Base64 parts), "status", "type",
// "address", "port", "name", "creator", "identity", "ladder", "password",
// "datetime" (the date text, e.g. "1998-09-08 07:05").
#pragma once

#include "engine/platform/bytebuffer.h"
#include "engine/script/persistent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A date and time of the lobby server, in UTC.
struct CMetaserverDate
{
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t hour = 0;
    int32_t minute = 0;

    bool operator==(const CMetaserverDate&) const = default;
};

// An IPv4 address as the records hold it (network order) in dotted form.
std::string FormatMetaserverAddress(uint32_t address);
// "year-MM-DD hh:mm", the year without padding.
std::string FormatMetaserverDate(const CMetaserverDate& date);
// The numbers before the first "-", the second "-", " ", ":" and the rest
// up to a further ":" (atoi rules: a missing or non-numeric part is 0).
CMetaserverDate ParseMetaserverDate(const std::string& text);

// 0 "NEW", 1 "RUNNING", 2 "FINNISHED", 3 "SAVED", 4 "SAVED_LOBBY",
// 5 "PUBL_SAVED_LOBBY"; the empty text for any other value.
std::string GetGameStatusName(int32_t status);
// Exact comparison; 0 for any other text.
int32_t GetGameStatusFromName(const std::string& name);
// 3 "QUORVANE_TOURNY", every other type "QUORVANE_NORMAL".
std::string GetGameTypeName(int32_t type);
// "QUORVANE_TOURNY" 3, any other text 1.
int32_t GetGameTypeFromName(const std::string& name);

class CMetaserverGame : public CPersistent
{
public:
    CMetaserverGame() = default;
    CMetaserverGame(int32_t type, uint32_t address, uint16_t port, std::string name, std::string creator, bool ladder,
                    std::string password, const CMetaserverDate& date);
    // The copy holds the game data in a buffer of its own.
    CMetaserverGame(const CMetaserverGame& other);
    CMetaserverGame& operator=(const CMetaserverGame& other);
    ~CMetaserverGame() override = default;

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    const std::vector<std::string>& GetPlayers() const { return m_players; }
    void AddPlayer(const std::string& name) { m_players.push_back(name); }
    void ClearPlayers() { m_players.clear(); }
    // Removes the first entry equal to the name; nothing when none is. The
    // creator's name marks the creator gone, whether or not it was listed.
    void RemovePlayer(const std::string& name);
    // Whether the creator was removed; kept on this machine only.
    bool HasCreatorLeft() const { return m_creatorLeft; }

    // Null when the record carries no game data.
    const CByteBuffer* GetGameData() const { return m_gameData.get(); }
    void SetGameData(std::unique_ptr<CByteBuffer> data) { m_gameData = std::move(data); }
    // True when a "game" text that was read was not Base64 (or too long):
    // the record's data is then absent and the message carrying it is damaged.
    bool HasDamagedGameData() const { return m_damagedGameData; }

    int32_t GetStatus() const { return m_status; }
    void SetStatus(int32_t status) { m_status = status; }
    int32_t GetType() const { return m_type; }
    uint32_t GetAddress() const { return m_address; }
    void SetAddress(uint32_t address) { m_address = address; }
    uint16_t GetPort() const { return m_port; }
    void SetPort(uint16_t port) { m_port = port; }
    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& GetCreator() const { return m_creator; }
    int32_t GetIdentity() const { return m_identity; }
    void SetIdentity(int32_t identity) { m_identity = identity; }
    bool IsLadder() const { return m_ladder; }
    const std::string& GetPassword() const { return m_password; }
    void SetPassword(std::string password) { m_password = std::move(password); }
    const CMetaserverDate& GetDate() const { return m_date; }
    void SetDate(const CMetaserverDate& date) { m_date = date; }
    std::string GetDateText() const { return FormatMetaserverDate(m_date); }

private:
    std::vector<std::string> m_players;
    std::unique_ptr<CByteBuffer> m_gameData;
    int32_t m_status = 0;
    int32_t m_type = 0;
    uint32_t m_address = 0;
    uint16_t m_port = 0;
    std::string m_name;
    std::string m_creator;
    bool m_creatorLeft = false;
    int32_t m_identity = 0;
    bool m_ladder = true;
    std::string m_password;
    CMetaserverDate m_date;
    bool m_damagedGameData = false;
};
