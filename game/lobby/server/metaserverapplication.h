// The lobby server's registry and request handling: the logged-in users (by
// id and by name), the chat channels, the announced games and the message of
// the day, over the lobby database. Registered under the fixed id (23, 25),
// where every lobby request finds it when it runs.
//
// Accounts: a password is checked against an Argon2id string of the wire
// digest kept in the table "lobby_credentials" (name, hash), never against
// the digest itself; an account that still holds its password in the old
// forms (the text, or the digest, in its password column) logs in once with
// it and is rewritten: the Argon2id string is stored and the old column
// emptied. Repeated failures of one address, or of one name from one
// address, are held off (CLoginThrottle) before anything is hashed; the
// logins that are let through wait their turn in CLoginQueue, and their
// hashes are checked on a thread of their own (CPasswordChecker), so that
// the server answers everything else meanwhile. A login is answered when
// its check is done: a wrong password first, then a ban, then a login
// already open.
//
// Every answer goes through the session "METASESSION" to the one peer it
// names. Every handler's statements run as one transaction; values from
// clients are always bound.
//
// Thread use: the lobby server's one thread.
#pragma once

#include "engine/session/metaservergame.h"
#include "game/lobby/protocol/metaserverreceivers.h"
#include "game/lobby/protocol/metaserveruserinfo.h"
#include "game/lobby/server/database.h"
#include "game/lobby/server/loginqueue.h"
#include "game/lobby/server/loginthrottle.h"
#include "game/lobby/server/metaserversettings.h"
#include "game/lobby/server/passwordchecker.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class CCommand;
class CLadderCalculator;
class CLobbyChannel;
class CMetaserverGame;
class CMetaserverUser;

// The login check's answers.
enum ELoginResult : int32_t
{
    LOGIN_LOOKUP_FAILED = 0,
    LOGIN_SUCCESS = 1,
    LOGIN_WRONG_PASSWORD = 2,
    LOGIN_UNKNOWN_USER = 3,
    LOGIN_OFFLINE = 4, // the client's own offline account; never sent
    LOGIN_BANNED = 5,
    LOGIN_ALREADY_LOGGED_IN = 6,
};

// True for the account types with the rights of an administrator.
bool IsAdministrator(const std::string& accountType);

class CMetaserverApplication final : public CMetaserverServer
{
public:
    // The most players a game holds.
    static constexpr size_t kMaxPlayers = 32;
    // The longest user or channel name taken from a client.
    static constexpr size_t kMaxNameLength = 32;
    // Wrong join passwords of one game from one address before its
    // guesses from there are held off (CFailureThrottle's times).
    static constexpr int32_t kJoinPasswordFailures = 5;
    // The most channels users may make with "/join".
    static constexpr size_t kMaxUserChannels = 64;
    // A user without a checked request for this long is logged out.
    static constexpr double kIdleTimeout = 600.0;

    CMetaserverApplication(CDatabase& database, const CMetaserverSettings& settings, std::string messageOfTheDay);
    ~CMetaserverApplication() override;

    // Marks every account logged out (nobody is, at the start) and makes the
    // credentials table when the database has none.
    void Start();

    // The requests.
    bool Authenticate(const CMetaserverCommand& command) override;
    void OnRequestLogin(const CRequestLoginCommand& command) override;
    void OnLogout(const CLogoutCommand& command) override;
    void OnRequest(const CRequestCommand& command) override;
    void OnJoinChannel(const CJoinChannelCommand& command) override;
    void OnMessage(const CMessageCommand& command) override;
    void OnAnnounce(const CAnnounceCommand& command) override;
    void OnRemoveGame(const CRemoveGameCommand& command) override;
    void OnJoinGame(const CJoinGameCommand& command) override;
    void OnRequestStoredGame(const CGameRecordRequest& command, bool forStart) override;
    void OnRequestUsersGames(const CRequestUsersGamesCommand& command) override;
    void OnUpdateGame(const CGameDataRequest& command) override;
    void OnLaunch(const CGameDataRequest& command) override;
    void OnUpdateGameStatus(const CUpdateGameStatusCommand& command) override;
    void OnChangeOwner(const CChangeOwnerCommand& command) override;
    void OnFindUser(const CFindUserCommand& command) override;
    void OnBanUser(const CBanUserCommand& command) override;
    void OnInGameLogin(const CInGameLoginCommand& command) override;

    // A login of the name with the digest from the address and port: refused
    // at once, decided at once (no hash to check), or queued for its check.
    // On success the account is marked logged in and the user registered
    // with the address and port; a lobby login is answered either way.
    void BeginLogin(SLoginRequest request);
    // Finishes the logins whose checks are done, in order, refuses those
    // that waited too long and starts the next checks. The host runs it on
    // every pass.
    void ServiceLogins();
    // True while a user is logged in, or a login is waiting, on the connection.
    bool HasLoginOn(uint32_t address, uint16_t port) const;

    // The server's clock in seconds, which the host advances.
    double GetTime() const { return m_time; }
    void SetTime(double time) { m_time = time; }
    // Logs out the users of a connection that has gone.
    void LogoutConnection(uint32_t address, uint16_t port);
    // Logs out every user idle for kIdleTimeout or longer.
    void LogoutIdleUsers();

    CMetaserverUser* FindUserByName(const std::string& name) const;
    CMetaserverUser* FindUserById(int32_t id) const;
    // Takes the user over; a second user of a registered name is dropped.
    void AddUser(std::unique_ptr<CMetaserverUser> user);
    void Logout(CMetaserverUser* user);
    void LogoutById(int32_t id);
    size_t GetUserCount() const { return m_users.size(); }

    CLobbyChannel* FindChannel(const std::string& name) const;
    CLobbyChannel& AddChannel(std::unique_ptr<CLobbyChannel> channel);
    // A channel made by "/join" goes when its last member has left.
    void RemoveChannelIfEmpty(CLobbyChannel* channel);
    // A new channel for "/join": null when the name is empty or too long, or
    // the users' channels are at their limit.
    CLobbyChannel* CreateUserChannel(const std::string& name);
    std::vector<const CMetaserverChannel*> GetChannels() const;

    CMetaserverGame* FindGameByCreator(const std::string& creator) const;
    CMetaserverGame* FindGameByIdentity(int32_t identity) const;
    // The announced games in registration order.
    std::vector<const CMetaserverGame*> GetGames() const;
    void AddGame(std::unique_ptr<CMetaserverGame> game);
    void RemoveGamesOf(const std::string& creator);

    // The pending ladder calculations, processed by ProcessLadderCalculators.
    void AddLadderCalculator(std::unique_ptr<CLadderCalculator> calculator);
    size_t GetPendingCalculatorCount() const { return m_calculators.size(); }
    // Each pending calculation in a transaction of its own, then dropped.
    void ProcessLadderCalculators();

    // The current UTC date and minute of the system clock.
    static CMetaserverDate GetCurrentTime();

    const std::string& GetMessageOfTheDay() const { return m_messageOfTheDay; }
    const CMetaserverSettings& GetSettings() const { return m_settings; }
    CDatabase& GetDatabase() { return m_database; }
    CLoginThrottle& GetThrottle() { return m_throttle; }
    CLoginQueue& GetLoginQueue() { return m_logins; }
    CFailureThrottle<std::pair<uint32_t, int32_t>>& GetJoinThrottle() { return m_joinThrottle; }
    // A join password as this server keeps it (MakeGamePasswordHash).
    std::string HashGamePassword(const std::string& password) const;

    // Posts a message to the session "METASESSION"; dropped when there is none.
    static void Post(std::unique_ptr<CCommand> command);

    // The key of an announced game with which its host checks the tokens
    // of the players this server lets in ("announcedone" gives it to the
    // creator, the answer to a "joingame" a joining player his token). It comes from a
    // secret the server draws at its start and never sends.
    std::string GetAdmissionKey(int32_t identity) const;

private:
    // The account table of the configuration and its column positions.
    std::string AccountTable() const;
    // Looks the login's account up; true, after its answer, when the login
    // is refused whatever its password: the look-up failed, the name is
    // unknown (a failure of the address) or the account is banned.
    bool RefuseAccount(const SLoginRequest& request, CQueryResult& account);
    // The check of an account still in an old form (its password column).
    bool CheckOldPassword(const CQueryResult& account, const std::string& name, const std::string& digest);
    void FinishLogin(const SLoginRequest& request, bool right);
    void AnswerLogin(const SLoginRequest& request, int32_t result, int32_t userId = 0);
    // What a game's join password shows to clients: "*" when it has one.
    static std::string ShownGamePassword(const std::string& stored);
    void StoreCredentials(const std::string& name, const std::string& digest);
    void CleanUpGamesOf(const CMetaserverUser& user);
    void SendUserList(const CRequestCommand& command, const CMetaserverUser& sender);
    void SendOwnGames(const CRequestCommand& command);
    void SendEnteredGames(const CRequestCommand& command, const CMetaserverUser& sender);
    void SendLadder(const CRequestCommand& command);
    std::string AccountType(const std::string& name);
    // True when the sender may read the stored game: its creator, one of
    // its recorded players or an administrator.
    bool MayReadStoredGame(const std::string& sender, int32_t identity);
    // True when the created game's row names the sender as its creator.
    bool IsCreatorOf(const std::string& sender, int32_t identity);
    std::string CreatedGamesTable() const;
    // Books a finished game's results on the ladder; the calculation of the
    // new scores to hand over.
    std::unique_ptr<CLadderCalculator> BookResults(int32_t identity, const CUpdateGameStatusCommand& command);
    void LaunchDefault(int32_t identity, const CGameDataRequest& command);
    void LaunchOther(int32_t identity, const CGameDataRequest& command);
    // A user's record from an account row, without ladder figures.
    static CMetaserverUserInfo UserInfoFromAccount(const CQueryResult& rows, int32_t row, bool defaultLayout);

    CDatabase& m_database;
    const CMetaserverSettings& m_settings;
    std::string m_messageOfTheDay;
    CLoginThrottle m_throttle;
    CLoginQueue m_logins;
    CPasswordChecker m_checker;
    std::string m_gamePasswordKey;
    CFailureThrottle<std::pair<uint32_t, int32_t>> m_joinThrottle{kJoinPasswordFailures};
    double m_time = 0.0;
    // Users in registration order; the name table finds them by name.
    std::vector<std::unique_ptr<CMetaserverUser>> m_users;
    std::unordered_map<std::string, CMetaserverUser*> m_usersByName;
    std::vector<std::unique_ptr<CLobbyChannel>> m_channels;
    std::vector<std::pair<std::string, std::unique_ptr<CMetaserverGame>>> m_games;
    std::list<std::unique_ptr<CLadderCalculator>> m_calculators;
    std::string m_admissionSecret;
};
