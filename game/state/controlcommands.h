// "set_controller": a player of the game takes a country (or leaves his own
// for the null tag "---"), on every machine in the same order. The country
// he held, and the other country the command names, go to the computer
// unless a player of another machine holds them; the country he takes is
// played at his machine (controller 1 there, 2 elsewhere). Kept, so that a
// machine joining later replays who plays what.
//
// The host takes one from a machine only for that machine's own player
// (the authority table's machine rule). On every machine it is refused, with
// an error line and changing nothing, when the player may not take the
// country (CGameState::GetCountryRefusal): one another player holds, or any
// once the game has begun, but for the host's player.
#pragma once

#include "engine/platform/bytebuffer.h"
#include "engine/script/idholder.h"
#include "engine/session/command.h"
#include "engine/script/date.h"
#include "engine/session/commandauthority.h"
#include "game/country/countrytag.h"

#include <cstdint>
#include <memory>
#include <string>

class CSetControllerCommand final : public CCommand, public CMachineActor
{
public:
    CSetControllerCommand();
    CSetControllerCommand(const CCountryTag& country, const CCountryTag& other, int32_t machineId);

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Execute() override;
    bool KeepsCopy() const override { return true; }
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    // The null tag leaves a country; any other must be a real country that
    // the machine's player may take now.
    bool IsValid() const override;

    const CCountryTag& GetCountry() const { return m_country; }
    const CCountryTag& GetOther() const { return m_other; }
    int32_t GetMachineId() const { return m_machineId; }
    int32_t GetActingMachine() const override { return m_machineId; }

private:
    CCountryTag m_country;    // "country"
    CCountryTag m_other;      // "other", written only for a real country
    int32_t m_machineId = -1; // "machineid"
};

// "addplayer": a player joins the game (the join flag set) or leaves it, on
// every machine in the same order. An empty name is refused, and a player
// who joins is refused (also at the host, whatever the joining machine
// checked) when a player of the game holds the name, a player plays at his
// machine already or the game is no longer prepared
// (CGameState::GetSeatRefusal). A player who joins plays no country yet;
// one who leaves is taken out by his machine (a machine where nobody plays
// is left as it is). Kept, so that a machine joining later knows the
// players.
//
// The host takes one from a machine only for that machine's own player.
class CAddPlayerCommand final : public CCommand, public CMachineActor, public CJoiningPlayer
{
public:
    CAddPlayerCommand();
    // `token`: what the lobby gave the joining player, for its host.
    CAddPlayerCommand(std::string name, int32_t machineId, bool join, std::string token = std::string());

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Execute() override;
    bool KeepsCopy() const override { return true; }
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    // A name, and for a player who joins a seat he may take now.
    bool IsValid() const override;

    const std::string& GetName() const { return m_name; }
    int32_t GetMachineId() const { return m_machineId; }
    bool GetJoin() const { return m_join; }
    int32_t GetActingMachine() const override { return m_machineId; }
    bool TakesSeat() const override { return m_join; }
    const std::string& GetJoiningName() const override { return m_name; }
    const std::string& GetAdmissionToken() const override { return m_token; }

private:
    std::string m_name;       // "name"
    int32_t m_machineId = -1; // "machineid"
    bool m_join = true;       // "value"
    std::string m_token;      // "password", only when there is one
};

// The in-game lobby as "playerconnected" finds it: registered under
// PLAYER_ARRIVALS_ID, the same on every machine, while the players of a
// loaded game of several machines gather again (the lobby stands above the
// world and derives from this).
class CPlayerArrivals : public CIdHolder
{
public:
    static constexpr CId PLAYER_ARRIVALS_ID{0, 38};

    ~CPlayerArrivals() override = default;
    // A player's machine connected, or lost its connection.
    virtual void PlayerArrived(const std::string& name, int32_t machineId) = 0;
    virtual void PlayerLeft(const std::string& name, int32_t machineId) = 0;

protected:
    CPlayerArrivals() : CIdHolder(PLAYER_ARRIVALS_ID) {}
};

// "playerconnected": a player of a loaded game of several machines came
// back (the flag set) or was lost, on every machine in the same order; the
// lobby the command names hears it. A machine names only its own player
// (the authority table's machine rule). Kept.
class CPlayerConnectedCommand final : public CCommand, public CMachineActor
{
public:
    CPlayerConnectedCommand();
    CPlayerConnectedCommand(std::string name, int32_t machineId, bool connected, const CId& lobby);

    // The base keys, "name", "machineid", "value", "object".
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Execute() override;
    bool KeepsCopy() const override { return true; }
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    // A name, and a lobby registered under the id it names.
    bool IsValid() const override;

    const std::string& GetName() const { return m_name; }
    int32_t GetMachineId() const { return m_machineId; }
    bool IsConnected() const { return m_connected; }
    const CId& GetLobby() const { return m_lobby; }
    int32_t GetActingMachine() const override { return m_machineId; }

private:
    std::string m_name;       // "name"
    int32_t m_machineId = -1; // "machineid"
    bool m_connected = true;  // "value"
    CId m_lobby;              // "object"
};

// "startgame": the game of several machines starts: its preparation ends
// (CGameState::EndPreparation) and the current screen answers it
// (IGameIdler::StartGame). Kept.
class CStartGameCommand final : public CCommand
{
public:
    CStartGameCommand();

    void Execute() override;
    bool KeepsCopy() const override { return true; }
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    bool IsValid() const override { return true; }
};

// "sethistoricaldate": the game in preparation moves to another date on
// every machine. The date is kept to the defines' start and end dates where
// the command executes (whatever the poster checked); the history runs from
// the game state's date to it, the game state takes it, the countries are
// refreshed, the map shows the political colours again and the current
// screen hears of it (IGameIdler::OnHistoricalDateSet). Only the host posts
// it (the authority table's default), and only while the game is prepared
// (CGameState::IsInPreparation): a game that runs keeps its history. Kept.
class CSetHistoricalDateCommand final : public CCommand
{
public:
    CSetHistoricalDateCommand();
    explicit CSetHistoricalDateCommand(const CDate& date);

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Execute() override;
    bool KeepsCopy() const override { return true; }
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    bool IsValid() const override;

    const CDate& GetDate() const { return m_date; }
    // The date kept to the defines' limits.
    static CDate ClampToDefines(const CDate& date);

private:
    CDate m_date; // "date"
};

// "resetgame": a saved game chosen in the set-up is given up for a new game
// on every machine; the current screen answers it (IGameIdler::OnRevertSave,
// with the "clear" flag). Only the host posts it. Not kept.
class CResetGameCommand final : public CCommand
{
public:
    CResetGameCommand();
    explicit CResetGameCommand(bool clear);

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Execute() override;
    bool KeepsCopy() const override { return false; }
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    bool IsValid() const override { return true; }

    bool GetClear() const { return m_clear; }

private:
    bool m_clear = false; // "clear"
};

// "setdifficulty": the game's difficulty (0 very easy to 4 very hard) on
// every machine; any other value is refused, and so is any value once the
// game is no longer prepared. Only the host posts it. Kept.
class CSetDifficultyCommand final : public CCommand
{
public:
    CSetDifficultyCommand();
    explicit CSetDifficultyCommand(int32_t difficulty);

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Execute() override;
    bool KeepsCopy() const override { return true; }
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    bool IsValid() const override;

    int32_t GetDifficulty() const { return m_difficulty; }

private:
    int32_t m_difficulty = -1; // "difficulty"
};

// "clear_all_controllers": every country goes to the computer and every
// player to no country, while the game is prepared. Kept. Only the host
// posts it.
class CClearAllControllersCommand final : public CCommand
{
public:
    CClearAllControllersCommand();

    void Execute() override;
    bool KeepsCopy() const override { return true; }
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    bool IsValid() const override;
};

// "quit": does nothing when it runs. Kept. Only the host posts it.
class CQuitCommand final : public CCommand
{
public:
    CQuitCommand();

    void Execute() override {}
    bool KeepsCopy() const override { return true; }
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    bool IsValid() const override { return true; }
};

// "loadgame": the host's saved game ("game", its bytes as Base64 text of
// at most CScriptReader::MaxLongStringLength characters) reaches the
// current screen (IGameIdler::OnSaveGameReceived) on a game of several
// machines in preparation. Kept, so that a machine joining later receives
// it too. Only the host posts it.
class CLoadGameCommand final : public CCommand
{
public:
    CLoadGameCommand();
    explicit CLoadGameCommand(const CByteBuffer& save);

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Execute() override;
    bool KeepsCopy() const override { return true; }
    // A new command around a copy of the save: its own tickstamp and
    // identity start afresh.
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    // A save game is present.
    bool IsValid() const override { return m_save.GetSize() > 0; }

    const CByteBuffer& GetSave() const { return m_save; }

private:
    CByteBuffer m_save; // "game"
};

// "loadgamestart": the host begins to load the saved game; the current
// screen answers (IGameIdler::OnLoadGameStart). Kept. Only the host posts
// it.
class CLoadGameStartCommand final : public CCommand
{
public:
    CLoadGameStartCommand();

    void Execute() override;
    bool KeepsCopy() const override { return true; }
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    bool IsValid() const override { return true; }
};

// "conquercommand": the province ("province", its index) passes to the
// owner ("owner", a tag), control with it, today. Not kept. Valid for a
// real owner and a province the game holds. Only the host posts it.
class CConquerCommand final : public CCommand
{
public:
    CConquerCommand();
    CConquerCommand(int32_t province, const CCountryTag& owner);

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Execute() override;
    bool KeepsCopy() const override { return false; }
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    bool IsValid() const override;

    int32_t GetProvince() const { return m_province; }
    const CCountryTag& GetOwner() const { return m_owner; }

private:
    int32_t m_province = 0; // "province"
    CCountryTag m_owner;    // "owner"
};

// Gives the command registry the makers of "set_controller", "addplayer",
// "startgame", "sethistoricaldate", "resetgame", "setdifficulty",
// "clear_all_controllers", "quit", "loadgame", "loadgamestart" and
// "conquercommand".
void InstallControlCommandTypes();
// Gives the command registry the makers of every command of the game (the
// characters', countries', units', events', diplomacy's, economy's,
// "set_controller" and the bookmarks') and registers them, as the program runs with them.
void InstallGameCommandTypes();
