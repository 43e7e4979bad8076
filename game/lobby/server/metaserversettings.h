// The lobby server's settings (data/lobby/settings.txt): its channels, its
// name, the address and port it listens on, the game word that names the
// service's tables, and the version clients must have.
//
//     channellist = { channel = { name = "GENERAL" type = 1 password = "" } }
//     name = "metaserver"  address = "127.0.0.1"  game = "quorvane"  port = 1637
#pragma once

#include "engine/script/persistent.h"
#include "engine/session/gameversion.h"
#include "game/lobby/protocol/metaserverchannel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMetaserverSettings : public CPersistent
{
public:
    // The word of the default tables ("users", "created_quorvane_games").
    static constexpr const char* kDefaultGameName = "quorvane";

    CMetaserverSettings() = default;

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    // Reads the file; throws std::runtime_error when it cannot be read or
    // when the game word is not a plain name (a letter, then up to 31
    // letters, digits and "_"): the word becomes part of table names, which
    // no statement can bind.
    void Load(const std::string& path);
    // True for a game word that may name tables.
    static bool IsValidGameName(const std::string& name);

    const std::vector<std::unique_ptr<CMetaserverChannel>>& GetChannels() const { return m_channels; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetAddress() const { return m_address; }
    const std::string& GetGameName() const { return m_gameName; }
    void SetGameName(std::string name) { m_gameName = std::move(name); }
    bool IsDefaultConfiguration() const { return m_gameName == kDefaultGameName; }
    int32_t GetPort() const { return m_port; }
    void SetPort(int32_t port) { m_port = port; }
    const CGameVersion& GetVersion() const { return m_version; }

private:
    std::vector<std::unique_ptr<CMetaserverChannel>> m_channels;
    std::string m_name = "metaserver";
    std::string m_address = "localhost";
    std::string m_gameName = kDefaultGameName;
    int32_t m_port = 1635;
    CGameVersion m_version;
};
