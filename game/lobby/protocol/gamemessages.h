// The lobby's game messages: announcing a hosted game and its confirmation,
// game lists, joining, leaving and removing a game, launching it with its
// data, its outcome, and the stored-game requests. Fields are listed in the
// order they are written.
#pragma once

#include "engine/platform/bytebuffer.h"
#include "engine/session/metaservergame.h"
#include "game/lobby/protocol/metaservercommand.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// "gamelist": "gamelist" of "game" records, "type" (digit: 0 own games,
// 1 the game list, 2 stored games).
class CGameListCommand final : public CMetaserverAnswer
{
public:
    CGameListCommand();
    // Copies of the records.
    CGameListCommand(uint32_t address, uint16_t port, const std::vector<const CMetaserverGame*>& games, int32_t type);
    CGameListCommand(const CGameListCommand& other);

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Execute() override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;

    const std::vector<std::unique_ptr<CMetaserverGame>>& GetGames() const { return m_games; }
    int32_t GetListType() const { return m_type; }

private:
    std::vector<std::unique_ptr<CMetaserverGame>> m_games;
    int32_t m_type = 0;
};

// A request whose whole field is one game record ("announce" adds "type",
// yes for a new announcement); each reading makes the record anew.
class CGameRecordRequest : public CMetaserverCommand
{
public:
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Execute() override;

    const CMetaserverGame& GetGame() const { return m_game; }
    bool IsDamaged() const override { return m_game.HasDamagedGameData(); }

protected:
    CGameRecordRequest(int32_t typeId, const CMetaserverGame& game, const std::string& userName,
                       const std::string& password)
        : CMetaserverCommand(typeId, userName, password), m_game(game)
    {
    }
    CGameRecordRequest(const CGameRecordRequest&) = default;

private:
    CMetaserverGame m_game;
};

// "announce": "game", "type" (yes: a new announcement).
class CAnnounceCommand final : public CGameRecordRequest
{
public:
    CAnnounceCommand();
    CAnnounceCommand(const CMetaserverGame& game, const std::string& userName, const std::string& password,
                     bool isNew = true);

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;

    bool IsNewAnnouncement() const { return m_new; }

private:
    bool m_new = true;
};

// "requeststartown": "game".
class CRequestStartOwnCommand final : public CGameRecordRequest
{
public:
    CRequestStartOwnCommand();
    CRequestStartOwnCommand(const CMetaserverGame& game, const std::string& userName, const std::string& password);
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
};

// "requestgame": "game".
class CRequestGameCommand final : public CGameRecordRequest
{
public:
    CRequestGameCommand();
    CRequestGameCommand(const CMetaserverGame& game, const std::string& userName, const std::string& password);
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
};

// "removegame": "game", the creator's user name.
class CRemoveGameCommand final : public CMetaserverCommand
{
public:
    CRemoveGameCommand();
    CRemoveGameCommand(const std::string& creator, const std::string& userName, const std::string& password);

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Execute() override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;

    const std::string& GetCreator() const { return m_creator; }

private:
    std::string m_creator;
};

// "joingame": "game" (the creator's name), "password", "type" (yes joined,
// no left). Its copy is a default instance.
//
// The server answers a join with a "joingame" of its own, without a sender:
// "type" yes and, as "password", the token with which the player's machine
// asks the game's host for a seat (JoinAdmissionToken), or "type" no when
// it refused the join (a wrong game password). On the client it goes to the
// join-answer receiver.
class CJoinGameCommand final : public CMetaserverCommand
{
public:
    CJoinGameCommand();
    CJoinGameCommand(const std::string& creator, const std::string& userName, bool joined,
                     const std::string& gamePassword, const std::string& password);
    // The server's answer to the sender of `request`.
    static std::unique_ptr<CJoinGameCommand> MakeAnswer(const CJoinGameCommand& request, bool admitted,
                                                        const std::string& token);

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Execute() override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;

    const std::string& GetCreator() const { return m_creator; }
    const std::string& GetGamePassword() const { return m_password; }
    bool HasJoined() const { return m_joined; }

private:
    std::string m_creator;
    std::string m_password;
    bool m_joined = true;
};

// A server answer whose one field is a game record.
class CGameRecordAnswer : public CMetaserverAnswer
{
public:
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    const CMetaserverGame& GetGame() const { return m_game; }

protected:
    explicit CGameRecordAnswer(int32_t typeId) : CMetaserverAnswer(typeId, 0, 0) {}
    CGameRecordAnswer(int32_t typeId, const CMetaserverGame& game, uint32_t address, uint16_t port)
        : CMetaserverAnswer(typeId, address, port), m_game(game)
    {
    }
    CGameRecordAnswer(const CGameRecordAnswer&) = default;

private:
    CMetaserverGame m_game;
};

// "announcedone": "game", as the server registered it, and "password", the
// game's admission key (JoinAdmissionToken), which only its creator gets;
// for the host-reply receiver. Its copy is a default instance.
class CAnnounceDoneCommand final : public CGameRecordAnswer
{
public:
    CAnnounceDoneCommand();
    CAnnounceDoneCommand(const CMetaserverGame& game, uint32_t address, uint16_t port,
                         std::string admissionKey = std::string());
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Execute() override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;

    const std::string& GetAdmissionKey() const { return m_admissionKey; }

private:
    std::string m_admissionKey;
};

// The token the lobby gives a player it lets into a game: the digest of the
// game's admission key and the player's name. The host, who holds the key,
// checks it without asking the server; it names the player, so that it
// seats nobody else.
std::string JoinAdmissionToken(const std::string& admissionKey, const std::string& player);

// "startown": "game". No receiver of this client takes it.
class CStartOwnCommand final : public CGameRecordAnswer
{
public:
    CStartOwnCommand();
    CStartOwnCommand(const CMetaserverGame& game, uint32_t address, uint16_t port);
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
};

// "sendgame": "game". No receiver of this client takes it.
class CSendGameCommand final : public CGameRecordAnswer
{
public:
    CSendGameCommand();
    CSendGameCommand(const CMetaserverGame& game, uint32_t address, uint16_t port);
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
};

// "launch" and "updategame": "game" (the game data, bzip2-compressed, as
// Base64 parts; only when the message holds data), "identity" (the game's).
// Their blocks hold "identity" twice: the command's (0) first, then the
// game's, and every "identity" read is the game's.
class CGameDataRequest : public CMetaserverCommand
{
public:
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Execute() override;

    int32_t GetGameIdentity() const { return m_gameIdentity; }
    // Null when the message carries no data.
    const CByteBuffer* GetGameData() const { return m_data.get(); }
    // True when the data read was not Base64.
    bool IsDamaged() const override { return m_damaged; }

protected:
    explicit CGameDataRequest(int32_t typeId) : CMetaserverCommand(typeId, "", "") {}
    // The data is compressed into the message's own buffer (left empty when
    // the compression fails); the message takes the given buffer over.
    CGameDataRequest(int32_t typeId, int32_t identity, std::unique_ptr<CByteBuffer> data,
                     const std::string& userName, const std::string& password);
    CGameDataRequest(const CGameDataRequest& other);

private:
    std::unique_ptr<CByteBuffer> m_data;
    int32_t m_gameIdentity = 0;
    bool m_damaged = false;
};

// "launch". Its copy is a default instance.
class CLaunchCommand final : public CGameDataRequest
{
public:
    CLaunchCommand();
    CLaunchCommand(int32_t identity, std::unique_ptr<CByteBuffer> data, const std::string& userName,
                   const std::string& password);
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
};

// "updategame".
class CUpdateGameCommand final : public CGameDataRequest
{
public:
    CUpdateGameCommand();
    CUpdateGameCommand(int32_t identity, std::unique_ptr<CByteBuffer> data, const std::string& userName,
                       const std::string& password);
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;

private:
    CUpdateGameCommand(const CUpdateGameCommand&) = default;
};

// "gamelaunched": no fields; the game setup screen starts the game.
class CGameLaunchedCommand final : public CMetaserverAnswer
{
public:
    CGameLaunchedCommand(uint32_t address = 0, uint16_t port = 0);
    void Execute() override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
};

// "updategamestatus": "status" (read as a digit), "identity" (the game's, as
// for "launch"), "winner", "userslist" (the players who drew).
class CUpdateGameStatusCommand final : public CMetaserverCommand
{
public:
    CUpdateGameStatusCommand();
    CUpdateGameStatusCommand(int32_t identity, int32_t status, std::string winner, std::vector<std::string> drawers,
                             const std::string& userName, const std::string& password);

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Execute() override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;

    int32_t GetStatus() const { return m_status; }
    int32_t GetGameIdentity() const { return m_gameIdentity; }
    const std::string& GetWinner() const { return m_winner; }
    const std::vector<std::string>& GetDrawers() const { return m_drawers; }

private:
    int32_t m_status = 0;
    int32_t m_gameIdentity = 0;
    std::string m_winner;
    std::vector<std::string> m_drawers;
};

// "changeowner": "newowner", "game" (the game's identity, unsigned).
class CChangeOwnerCommand final : public CMetaserverCommand
{
public:
    CChangeOwnerCommand();
    CChangeOwnerCommand(uint32_t identity, std::string newOwner, const std::string& userName,
                        const std::string& password);

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Execute() override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;

    const std::string& GetNewOwner() const { return m_newOwner; }
    uint32_t GetGameIdentity() const { return m_game; }

private:
    std::string m_newOwner;
    uint32_t m_game = 0;
};

// "requestusersgames": "user".
class CRequestUsersGamesCommand final : public CMetaserverCommand
{
public:
    CRequestUsersGamesCommand();
    CRequestUsersGamesCommand(std::string user, const std::string& userName, const std::string& password);

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Execute() override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;

    const std::string& GetUser() const { return m_user; }

private:
    std::string m_user;
};
