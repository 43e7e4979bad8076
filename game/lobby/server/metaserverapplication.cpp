/*
 * Runs the accounts side of a game lobby on one thread: logins, channels, chat, game lists, the
 * ladder and bans. A login passes cheap refusals in BeginLogin, then either has its old-form
 * password checked at once or waits in m_logins for the password checker; ServiceLogins collects
 * the results and FinishLogin creates the user. Other requests go on only after
 * command.Authenticate() holds, and their answers leave through Post. The idletime column and
 * m_users both record who is logged in, so login and logout change the two together. ServiceLogins
 * has to be called repeatedly, or waiting logins are neither checked nor refused.
 */
#include "game/lobby/server/metaserverapplication.h"

#include "engine/platform/log.h"
#include "engine/script/idtables.h"
#include "engine/session/metaservergame.h"
#include "engine/session/session.h"
#include "game/lobby/protocol/channelmessages.h"
#include "game/lobby/protocol/gamemessages.h"
#include "game/lobby/protocol/loginmessages.h"
#include "game/lobby/protocol/md5.h"
#include "game/lobby/protocol/offlineaccount.h"
#include "game/lobby/server/laddercalculator.h"
#include "game/lobby/server/lobbychannel.h"
#include "game/lobby/server/metaserveruser.h"
#include "game/lobby/server/passwordhash.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <random>

namespace
{
// Column positions of an account row ("SELECT *") in the two layouts.
struct SAccountColumns
{
    // Zero-based positions in the row. A column that the layout lacks is -1 and must be tested
    // before use, as FinishLogin does for salt. The idletime column serves here as a flag: "1"
    // means logged in, "0" logged out.
    int32_t id, username, password, idletime, type, status, salt;
};
// These positions must follow the column order of the tables, because the rows are read by number
// and not by name. The status, for example, is value 5 of a row in the default layout and value 8
// in the other.
constexpr SAccountColumns kDefaultColumns{0, 1, 2, 3, 4, 5, -1};
constexpr SAccountColumns kOtherColumns{0, 5, 6, 9, 7, 8, 10};

// The user type a login answer carries: 2 for "admin", 1 for "vellmar", else 0.
int32_t UserTypeOf(const std::string& accountType)
{
    // The comparison is exact, so "Admin" or "administrator" gives 0 here.
    if (accountType == "admin")
        return 2;
    return accountType == "vellmar" ? 1 : 0;
}

// The user type of a user-info record in the account and ladder listings: 2
// for "administrator", 1 for "vellmar", else 0. The two texts by which the
// lobby grants an administrator's rights (IsAdministrator) are each taken as
// type 2 by one of the two answers only.
int32_t ListedUserTypeOf(const std::string& accountType)
{
    if (accountType == "administrator")
        return 2;
    return accountType == "vellmar" ? 1 : 0;
}
} // namespace

// Decides who may get the full user list and who may ban. Both callers pass the type freshly read
// from the account table, not one remembered from the login.
bool IsAdministrator(const std::string& accountType)
{
    return accountType == "admin" || accountType == "administrator";
}

CMetaserverApplication::CMetaserverApplication(CDatabase& database, const CMetaserverSettings& settings,
                                               std::string messageOfTheDay)
    : m_database(database), m_settings(settings), m_messageOfTheDay(std::move(messageOfTheDay))
{
    // The application owns a lobby channel for each configured one; channels made by users join
    // the same list later.
    for (const auto& channel : settings.GetChannels())
        m_channels.push_back(std::make_unique<CLobbyChannel>(*channel));
    // Eight random numbers are strung together as decimal text. The secret is kept only in memory,
    // so the admission keys made from it change with each start of the server.
    std::random_device random;
    for (int32_t part = 0; part < 8; ++part)
        m_admissionSecret += std::to_string(random());
    m_gamePasswordKey = MakeGamePasswordKey();
}

std::string CMetaserverApplication::GetAdmissionKey(int32_t identity) const
{
    // The same identity gives the same key as long as this object lives, so a key can be computed
    // again for comparison and need not be stored.
    return MD5HexDigest(m_admissionSecret + ":" + std::to_string(identity));
}

CMetaserverApplication::~CMetaserverApplication()
{
    // Users leave their channels as they go.
    m_usersByName.clear();
    // The users must go before the members are destroyed, since they still reach into their
    // channels as they leave. The name table is emptied first because it holds plain pointers to
    // the users that this line destroys.
    m_users.clear();
}

void CMetaserverApplication::Start()
{
    // Both tables are created only when absent, so a restart keeps the stored hashes. The reset of
    // idletime after it matters when the server stopped without logging its users out: a "1" left
    // behind would make FinishLogin answer LOGIN_ALREADY_LOGGED_IN to that account.
    m_database.Execute("CREATE TABLE IF NOT EXISTS lobby_credentials (username TEXT PRIMARY KEY, hash TEXT NOT NULL);"
                       "CREATE TABLE IF NOT EXISTS lobby_booked_games (id INTEGER PRIMARY KEY);");
    // Nobody is logged in while the server is not running.
    m_database.Query("UPDATE " + AccountTable() + " SET idletime = '0';");
}

std::string CMetaserverApplication::AccountTable() const
{
    // A table name cannot be bound to a "?" in SQL, so it is joined into the statement text from
    // the settings. Values that come from clients are bound as parameters instead, and new
    // statements must keep to that.
    return m_settings.IsDefaultConfiguration() ? "users" : m_settings.GetGameName() + "_users";
}

void CMetaserverApplication::Post(std::unique_ptr<CCommand> command)
{
    // The session is looked up by name for each command. When there is none, or the object of that
    // name is not a CSession, the command is destroyed unsent and the caller is not told.
    if (auto* session = dynamic_cast<CSession*>(FindNamedObject("METASESSION")))
        session->PostCommand(std::move(command));
}

// Users, channels and games.

CMetaserverUser* CMetaserverApplication::FindUserByName(const std::string& name) const
{
    // Uses find rather than the index operator, which would insert a null entry for each unknown
    // name.
    const auto found = m_usersByName.find(name);
    return found != m_usersByName.end() ? found->second : nullptr;
}

CMetaserverUser* CMetaserverApplication::FindUserById(int32_t id) const
{
    // A linear search, as only names have an index. The pointer returned is valid until that user
    // is logged out.
    for (const auto& user : m_users)
        if (user->GetId() == id)
            return user.get();
    return nullptr;
}

void CMetaserverApplication::AddUser(std::unique_ptr<CMetaserverUser> user)
{
    // Names are unique among the users logged in. A second user of the same name is destroyed here
    // and the first one stays.
    if (FindUserByName(user->GetName()) != nullptr)
        return;
    user->SetLastActive(m_time);
    // The plain pointer has to be entered before the move below, which leaves the parameter empty.
    // The list owns the user and the name table only refers to it, so each removal must take both
    // entries out.
    m_usersByName[user->GetName()] = user.get();
    m_users.push_back(std::move(user));
}

void CMetaserverApplication::Logout(CMetaserverUser* user)
{
    // LogoutById passes on the result of its search, which is null for an id that is not logged
    // in.
    if (user == nullptr)
        return;
    // A copy, because the name is still needed for the tables and the log while the user is being
    // taken apart.
    const std::string name = user->GetName();
    CDatabaseTransaction transaction(m_database);
    // A database failure is only logged, here and at the commit. The user must leave memory in
    // either case, or the name would stay taken and the connection would still count as logged in.
    try {
        m_database.Query("UPDATE " + AccountTable() + " SET idletime = '0' WHERE username = ?;", {name});
    } catch (const CDatabaseException& exception) {
        TARN_LOG(LOG_METASERVER) << "Failed to mark " << name << " logged out: " << exception.GetDescription()
                                 << std::endl;
    }
    std::cout << "User " << name << " logged out." << std::endl;
    // Drops the user's game from the list held in memory, then settles the rows of his games in
    // the database. Both handle their own database failures, so neither keeps the steps below from
    // running.
    RemoveGamesOf(name);
    CleanUpGamesOf(*user);
    try {
        transaction.Commit();
    } catch (const CDatabaseException& exception) {
        TARN_LOG(LOG_METASERVER) << "Failed to store the logout of " << name << ": " << exception.GetDescription()
                                 << std::endl;
    }
    m_usersByName.erase(name);
    const auto found = std::find_if(m_users.begin(), m_users.end(),
                                    [user](const std::unique_ptr<CMetaserverUser>& held) { return held.get() == user; });
    if (found != m_users.end()) {
        // The user is moved out first and destroyed only at the end of the block, after the list
        // has closed the gap. Anything its destructor asks of this object then finds a list
        // without it.
        std::unique_ptr<CMetaserverUser> gone = std::move(*found);
        m_users.erase(found);
    }
}

void CMetaserverApplication::LogoutById(int32_t id)
{
    Logout(FindUserById(id));
}

void CMetaserverApplication::LogoutConnection(uint32_t address, uint16_t port)
{
    // Covers a login that is not yet a user. If its check is already under way, the result still
    // arrives, but Finished gives no request for the ticket and ServiceLogins drops it.
    m_logins.DropConnection(address, port);
    // Collected first, because Logout erases from m_users and would upset a loop running over it.
    std::vector<CMetaserverUser*> gone;
    for (const auto& user : m_users)
        if (user->GetAddress() == address && user->GetPort() == port)
            gone.push_back(user.get());
    for (CMetaserverUser* user : gone)
        Logout(user);
}

void CMetaserverApplication::LogoutIdleUsers()
{
    // The last activity is set when the user is added and again by each request that passes
    // Authenticate, so a user who sends nothing for kIdleTimeout ends up here. As in
    // LogoutConnection, the users are gathered before any is removed.
    std::vector<CMetaserverUser*> idle;
    for (const auto& user : m_users)
        if (m_time - user->GetLastActive() >= kIdleTimeout)
            idle.push_back(user.get());
    for (CMetaserverUser* user : idle) {
        TARN_LOG(LOG_METASERVER) << "User " << user->GetName() << " idle, logged out" << std::endl;
        Logout(user);
    }
}

void CMetaserverApplication::CleanUpGamesOf(const CMetaserverUser& user)
{
    const std::string& name = user.GetName();
    const auto logFailure = [&name] {
        TARN_LOG(LOG_METASERVER) << "failed to set games for user " << name << std::endl;
    };
    // Stays without rows when the query below fails, so the loop over it does nothing and the
    // status changes still run.
    CQueryResult created;
    try {
        created = m_database.Query(
            "SELECT * FROM created_quorvane_games WHERE creator = ? AND status = 'created' ORDER BY id;", {name});
    } catch (const CDatabaseException&) {
        logFailure();
    }
    for (int32_t row = 0; row < created.GetRowCount(); ++row) {
        const std::string id = created.GetValue(row, 0);
        // Each row has its own try, so that a failure with one game does not leave the remaining
        // ones behind.
        try {
            m_database.Query("DELETE FROM created_quorvane_games WHERE id = ?;", {id});
            m_database.Query("DELETE FROM quorvane_stored_games WHERE id = ?;", {id});
        } catch (const CDatabaseException&) {
            logFailure();
        }
    }
    // The order matters: RUNNING becomes SAVED before RUNNING_LOBBY becomes RUNNING. The other way
    // round, a RUNNING_LOBBY game would be moved twice and end as SAVED. SAVED_LOBBY goes back to
    // SAVED and touches neither of the others.
    const char* const changes[][2] = {{"RUNNING", "SAVED"}, {"RUNNING_LOBBY", "RUNNING"}, {"SAVED_LOBBY", "SAVED"}};
    for (const auto& change : changes) {
        try {
            m_database.Query("UPDATE created_quorvane_games SET status = ? WHERE creator = ? AND status = ?;",
                             {change[1], name, change[0]});
        } catch (const CDatabaseException&) {
            logFailure();
        }
    }
}

CLobbyChannel* CMetaserverApplication::FindChannel(const std::string& name) const
{
    for (const auto& channel : m_channels)
        if (channel->GetName() == name)
            return channel.get();
    return nullptr;
}

CLobbyChannel& CMetaserverApplication::AddChannel(std::unique_ptr<CLobbyChannel> channel)
{
    m_channels.push_back(std::move(channel));
    return *m_channels.back();
}

CLobbyChannel* CMetaserverApplication::CreateUserChannel(const std::string& name)
{
    // Null is the answer to each refusal, so a caller has to test it before joining anyone to the
    // channel.
    if (name.empty() || name.size() > kMaxNameLength)
        return nullptr;
    // Only channels of type 0 count against kMaxUserChannels, so configured channels of another
    // type take no place from those the users make.
    const auto made = std::count_if(m_channels.begin(), m_channels.end(),
                                    [](const std::unique_ptr<CLobbyChannel>& channel) { return channel->GetType() == 0; });
    if (static_cast<size_t>(made) >= kMaxUserChannels)
        return nullptr;
    return &AddChannel(std::make_unique<CLobbyChannel>(name, 0));
}

void CMetaserverApplication::RemoveChannelIfEmpty(CLobbyChannel* channel)
{
    // Channels of any type but 0 stay even when empty. After a removal the caller's pointer is
    // dead, so this must be the last use of it.
    if (channel == nullptr || channel->GetType() != 0 || !channel->GetMembers().empty())
        return;
    std::erase_if(m_channels, [channel](const std::unique_ptr<CLobbyChannel>& held) { return held.get() == channel; });
}

std::vector<const CMetaserverChannel*> CMetaserverApplication::GetChannels() const
{
    std::vector<const CMetaserverChannel*> channels;
    for (const auto& channel : m_channels)
        channels.push_back(channel.get());
    return channels;
}

CMetaserverGame* CMetaserverApplication::FindGameByCreator(const std::string& creator) const
{
    // The games are kept as a list of pairs in the order they were added, which is the order the
    // game list shows them in. AddGame keeps at most one per creator, so the first match is the
    // only one.
    for (const auto& [name, game] : m_games)
        if (name == creator)
            return game.get();
    return nullptr;
}

void CMetaserverApplication::AddGame(std::unique_ptr<CMetaserverGame> game)
{
    // Copied before the game is moved into the list. A game that the creator already had is
    // replaced, and pointers to it end here.
    const std::string creator = game->GetCreator();
    std::erase_if(m_games, [&creator](const auto& pair) { return pair.first == creator; });
    m_games.emplace_back(creator, std::move(game));
}

void CMetaserverApplication::RemoveGamesOf(const std::string& creator)
{
    // Without a game in memory the database is left alone. With one, only rows still in status
    // 'created' are deleted, and the game leaves the list below even when that statement fails.
    if (FindGameByCreator(creator) == nullptr)
        return;
    try {
        m_database.Query("DELETE FROM created_" + m_settings.GetGameName() +
                             "_games WHERE creator = ? AND status = 'created';",
                         {creator});
    } catch (const CDatabaseException&) {
        TARN_LOG(LOG_METASERVER) << "Failed to remove games created by " << creator << std::endl;
    }
    std::erase_if(m_games, [&creator](const auto& pair) { return pair.first == creator; });
}

// The sender check.

bool CMetaserverApplication::Authenticate(const CMetaserverCommand& command)
{
    // An unknown name is refused without an answer. A known name with the wrong digest, address or
    // port is told that it is not connected, which goes to the address the request came from and
    // not to the user's own.
    CMetaserverUser* user = FindUserByName(command.GetVerifiedUser());
    if (user == nullptr)
        return false;
    // All three must match what the login recorded: a right digest sent from another port is
    // refused too. Only a request that passes counts as activity, so refused ones cannot keep a
    // user from going idle.
    if (PasswordDigestsEqual(user->GetDigest(), command.GetVerifiedPass()) &&
        user->GetAddress() == command.GetTargetAddress() && user->GetPort() == command.GetTargetPort()) {
        user->SetLastActive(m_time);
        return true;
    }
    TARN_LOG(LOG_METASERVER) << "Request of " << user->GetName() << " from "
                             << FormatMetaserverAddress(command.GetTargetAddress()) << " refused" << std::endl;
    Post(std::make_unique<CNotConnectedCommand>(command.GetTargetAddress(), command.GetTargetPort()));
    return false;
}

// Logins.

void CMetaserverApplication::OnRequestLogin(const CRequestLoginCommand& command)
{
    // The flag for answering stays at its default of true. The stored hash is filled in by
    // BeginLogin, and only for a login that is to be queued.
    SLoginRequest request;
    request.name = command.GetUserName();
    request.digest = command.GetPasswordDigest();
    request.address = command.GetTargetAddress();
    request.port = command.GetTargetPort();
    request.loginClient = command.GetLoginClient();
    BeginLogin(std::move(request));
}

void CMetaserverApplication::OnInGameLogin(const CInGameLoginCommand& command)
{
    // The message is itself a login: no sender check, no answer.
    SLoginRequest request;
    request.name = command.GetUserName();
    request.digest = command.GetPasswordDigest();
    request.address = command.GetTargetAddress();
    request.port = command.GetTargetPort();
    // Besides silencing every answer, this makes FinishLogin skip the user type and the login
    // counter.
    request.answer = false;
    BeginLogin(std::move(request));
}

void CMetaserverApplication::BeginLogin(SLoginRequest request)
{
    // A reference into the request, so it must not be used once the request has been moved into
    // the queue at the end.
    const std::string& name = request.name;
    const std::string from = FormatMetaserverAddress(request.address);
    // Counted before any refusal, because the queue orders logins by how often their address
    // asked, and refused attempts are part of that.
    m_logins.CountRequest(request.address, m_time);
    // A closed name or address is answered like a failed lookup and is not counted as another
    // failure, so asking during the closing does not lengthen it.
    if (m_throttle.IsClosed(name, request.address, m_time)) {
        TARN_LOG(LOG_METASERVER) << "Login of " << name << " from " << from << " held off" << std::endl;
        AnswerLogin(request, LOGIN_LOOKUP_FAILED);
        return;
    }
    // The client's offline word is never an account.
    if (name.empty() || name.size() > kMaxNameLength || name == kOfflineAccountWord) {
        // The empty name makes the throttle count against the address alone, so made-up names add
        // no records to its table of names.
        m_throttle.RecordFailure("", request.address, m_time);
        AnswerLogin(request, LOGIN_UNKNOWN_USER);
        return;
    }
    // Being turned away here is not a wrong password, so the throttle records nothing. The test
    // comes before the account query, so a crowd of logins costs no database work.
    if (m_logins.HasLoginOf(request.address) || m_logins.IsFull()) {
        TARN_LOG(LOG_METASERVER) << "Login of " << name << " from " << from << " refused: "
                                 << (m_logins.IsFull() ? "too many logins wait" : "one login of an address at a time")
                                 << std::endl;
        AnswerLogin(request, LOGIN_LOOKUP_FAILED);
        return;
    }
    CQueryResult account;
    // True means that RefuseAccount has already sent the answer; answering again here would give
    // the client two. Otherwise the account row is filled in for the old-form check below.
    if (RefuseAccount(request, account))
        return;
    // An MD5 digest in hex has 32 characters. Text of any other length, say 31, is treated as a
    // wrong password, so it also counts as a failure for the name and the address.
    if (request.digest.size() != 32) {
        FinishLogin(request, false); // not a digest: nothing to hash
        return;
    }
    CQueryResult stored;
    try {
        // An account without a row here still has its password in the account table. Once
        // CheckOldPassword has moved it, later logins find a row and take the way through the
        // queue.
        stored = m_database.Query("SELECT hash FROM lobby_credentials WHERE username = ?;", {name});
        if (stored.IsEmpty()) {
            // Old forms are checked at once (no hash of ours to check them against).
            CDatabaseTransaction transaction(m_database);
            // A right password writes the new hash and empties the old column, and the transaction
            // makes the two one change. It is committed before FinishLogin, which opens a
            // transaction of its own.
            const bool right = CheckOldPassword(account, name, request.digest);
            transaction.Commit();
            FinishLogin(request, right);
            return;
        }
    } catch (const std::exception& exception) {
        TARN_LOG(LOG_METASERVER) << "Executing exception: " << exception.what() << std::endl;
        AnswerLogin(request, LOGIN_LOOKUP_FAILED);
        return;
    }
    request.hash = stored.GetValue(0, 0);
    m_logins.Add(std::move(request), m_time);
    // Called at once so that a login need not wait for the next regular call when a check may
    // start now.
    ServiceLogins();
}

void CMetaserverApplication::ServiceLogins()
{
    // Results come first because each finished check frees one of the kMaxUnderWay places, which
    // the last loop can then fill. With two under way and one finished, one waiting login can
    // start in this same call.
    for (const CPasswordChecker::SResult& result : m_checker.TakeResults())
        if (const std::optional<SLoginRequest> request = m_logins.Finished(result.ticket))
            FinishLogin(*request, result.right);
    // Overdue logins are taken out before new checks start, so no check is spent on a login that
    // is about to be refused. The throttle is not told, as the password was never tried.
    for (const SLoginRequest& request : m_logins.TakeExpired(m_time)) {
        TARN_LOG(LOG_METASERVER) << "Login of " << request.name << " from " << FormatMetaserverAddress(request.address)
                                 << " refused: its check waited too long" << std::endl;
        AnswerLogin(request, LOGIN_LOOKUP_FAILED);
    }
    while (std::optional<SLoginRequest> next = m_logins.TakeNext(m_time)) {
        // The hash and digest have to be handed over before the request is moved into Started.
        // Started must follow each TakeNext, since the ticket is the only link from a result back
        // to its login.
        const uint64_t ticket = m_checker.Submit(next->hash, next->digest);
        m_logins.Started(ticket, std::move(*next));
    }
}

bool CMetaserverApplication::HasLoginOn(uint32_t address, uint16_t port) const
{
    // A user must match in both address and port, but a login still waiting or being checked is
    // found by address alone, whatever its port.
    return std::any_of(m_users.begin(), m_users.end(),
                       [address, port](const std::unique_ptr<CMetaserverUser>& user) {
                           return user->GetAddress() == address && user->GetPort() == port;
                       }) ||
           m_logins.HasLoginOf(address);
}

bool CMetaserverApplication::RefuseAccount(const SLoginRequest& request, CQueryResult& account)
{
    // Runs twice for a queued login: before it waits, to save the hashing, and again in
    // FinishLogin. Whenever it returns true the answer has been sent, or withheld for an in-game
    // login, and the caller must just return.
    const std::string& name = request.name;
    const std::string lookup = "SELECT * FROM " + AccountTable() + " WHERE username = ?;";
    try {
        account = m_database.Query(lookup, {name});
    } catch (const CDatabaseException& exception) {
        TARN_LOG(LOG_METASERVER) << "Executing exception: " << exception.GetText() << std::endl;
        TARN_LOG(LOG_METASERVER) << "Query was: " << lookup << std::endl;
        AnswerLogin(request, LOGIN_LOOKUP_FAILED);
        return true;
    }
    const SAccountColumns& columns = m_settings.IsDefaultConfiguration() ? kDefaultColumns : kOtherColumns;
    // The name is compared again in code, so a row that the database matched more loosely, as a
    // column ignoring case would, does not pass for the account asked for.
    if (account.IsEmpty() || account.GetValue(0, columns.username) != name) {
        TARN_LOG(LOG_METASERVER) << "Login of unknown user " << name << " from "
                                 << FormatMetaserverAddress(request.address) << std::endl;
        m_throttle.RecordFailure("", request.address, m_time);
        AnswerLogin(request, LOGIN_UNKNOWN_USER);
        return true;
    }
    // A banned account is refused whatever the password: nothing to hash.
    if (account.GetValue(0, columns.status) == "ban") {
        AnswerLogin(request, LOGIN_BANNED);
        return true;
    }
    return false;
}

void CMetaserverApplication::FinishLogin(const SLoginRequest& request, bool right)
{
    const std::string& name = request.name;
    const std::string from = FormatMetaserverAddress(request.address);
    if (!right) {
        TARN_LOG(LOG_METASERVER) << "Wrong password for " << name << " from " << from << std::endl;
        // Counts for the name at this address and for the address as a whole. If the fifth failure
        // of a name comes at second 100, with no earlier closing, the name is closed there until
        // second 160 and BeginLogin refuses it up to then.
        m_throttle.RecordFailure(name, request.address, m_time);
        AnswerLogin(request, LOGIN_WRONG_PASSWORD);
        return;
    }
    // The account as it is now: the check took its time.
    CQueryResult account;
    // A ban set, or an account removed, while the check was under way takes effect here although
    // the password was right.
    if (RefuseAccount(request, account))
        return;
    const SAccountColumns& columns = m_settings.IsDefaultConfiguration() ? kDefaultColumns : kOtherColumns;
    // Either sign is enough: the flag in the table or a user in memory. The test must come before
    // the update below, which sets the flag itself.
    if (account.GetValue(0, columns.idletime) == "1" || FindUserByName(name) != nullptr) {
        AnswerLogin(request, LOGIN_ALREADY_LOGGED_IN);
        return;
    }
    int32_t userId = 0;
    int32_t type = 0;
    try {
        CDatabaseTransaction transaction(m_database);
        m_database.Query("UPDATE " + AccountTable() + " SET idletime = '1' WHERE username = ?;", {name});
        CQueryResult id;
        try {
            id = m_database.Query("SELECT id FROM " + AccountTable() + " WHERE username = ?;", {name});
        } catch (const CDatabaseException& exception) {
            TARN_LOG(LOG_METASERVER) << "Executing exception: " << exception.GetText() << std::endl;
            m_database.Query("UPDATE " + AccountTable() + " SET idletime = '0' WHERE username = ?;", {name});
            transaction.Commit();
            AnswerLogin(request, LOGIN_SUCCESS);
            return;
        }
        userId = std::atoi(id.GetValue(0, 0).c_str());
        // Only a lobby login needs the type and is counted. Both steps have their own try: a
        // failure leaves the type at 0 or loses one count, but the login goes on.
        if (request.answer) {
            try {
                const CQueryResult row =
                    m_database.Query("SELECT type FROM " + AccountTable() + " WHERE id = ?;", {std::to_string(userId)});
                type = UserTypeOf(row.GetValue(0, 0));
            } catch (const CDatabaseException&) {
                TARN_LOG(LOG_METASERVER) << "Error: failed to get usertype for user id: " << userId << std::endl;
            }
            try {
                // The counter is in the table named after the game in both configurations, while
                // in the default one the accounts themselves are in "users".
                m_database.Query("UPDATE " + m_settings.GetGameName() +
                                     "_users SET loggedin = loggedin + 1 WHERE id = ?;",
                                 {std::to_string(userId)});
            } catch (const CDatabaseException& exception) {
                TARN_LOG(LOG_METASERVER) << "Failed to count the login of " << name << ": "
                                         << exception.GetDescription() << std::endl;
            }
        }
        // The flag is stored before the user exists in memory. If the commit throws, the client
        // gets LOGIN_LOOKUP_FAILED and no user is added.
        transaction.Commit();
    } catch (const CDatabaseException& exception) {
        TARN_LOG(LOG_METASERVER) << "Failed to log " << name << " in: " << exception.GetDescription() << std::endl;
        AnswerLogin(request, LOGIN_LOOKUP_FAILED);
        return;
    }
    // The digest goes into the user because Authenticate compares each later request with it. The
    // salt is read only where the layout has one; in the default layout its position is -1 and an
    // empty text is passed.
    AddUser(std::make_unique<CMetaserverUser>(*this, name, request.digest, userId, request.address, request.port,
                                              columns.salt >= 0 ? account.GetValue(0, columns.salt) : ""));
    // Forgets the failures of this name at this address. Those of the address stay, so one right
    // login does not wipe out the guesses made there at other names.
    m_throttle.RecordSuccess(name, request.address);
    TARN_LOG(LOG_METASERVER) << "User " << name << " logged in." << std::endl;
    if (!request.answer)
        return;
    // Posted directly because AnswerLogin always sends user type 0. The message of the day follows
    // the answer, so the client hears first that it is logged in.
    Post(std::make_unique<CLoginResponceCommand>(request.loginClient, LOGIN_SUCCESS, static_cast<uint32_t>(userId),
                                                 type, request.address, request.port));
    Post(std::make_unique<CMotdCommand>(m_messageOfTheDay, request.address, request.port));
}

void CMetaserverApplication::AnswerLogin(const SLoginRequest& request, int32_t result, int32_t userId)
{
    // The one place where an in-game login is kept silent, so the refusing code need not ask which
    // kind it has.
    if (request.answer)
        Post(std::make_unique<CLoginResponceCommand>(request.loginClient, result, static_cast<uint32_t>(userId), 0,
                                                     request.address, request.port));
}

bool CMetaserverApplication::CheckOldPassword(const CQueryResult& account, const std::string& name,
                                              const std::string& digest)
{
    // An account in the old forms: its password column holds the password,
    // or the digest (salted in the other configuration).
    const bool defaultLayout = m_settings.IsDefaultConfiguration();
    const std::string old = account.GetValue(0, defaultLayout ? kDefaultColumns.password : kOtherColumns.password);
    // The column is emptied once a password has moved to lobby_credentials, so an empty one offers
    // nothing to compare and the login counts as wrong.
    if (old.empty())
        return false;
    // The client sends the MD5 digest of the password, so a column holding the password itself is
    // hashed before comparing. The two branches below try the stored digest: as it is in the
    // default layout, and as the MD5 of digest plus salt in the other.
    bool right = PasswordDigestsEqual(MD5HexDigest(old), digest);
    if (defaultLayout)
        right = right || PasswordDigestsEqual(old, digest);
    else
        right = right || PasswordDigestsEqual(MD5HexDigest(digest + account.GetValue(0, kOtherColumns.salt)), old);
    if (right) {
        // The new hash is written before the old password is emptied, both within the transaction
        // that BeginLogin holds. A failure in either is thrown on to BeginLogin, which answers
        // with a failed lookup.
        StoreCredentials(name, digest);
        m_database.Query("UPDATE " + AccountTable() + " SET password = '' WHERE username = ?;", {name});
        TARN_LOG(LOG_METASERVER) << "Password of " << name << " moved to the credentials table" << std::endl;
    }
    return right;
}

void CMetaserverApplication::StoreCredentials(const std::string& name, const std::string& digest)
{
    // The name is the primary key, so an existing hash is replaced and no second row appears. What
    // gets hashed is the client's digest and not the password, which is why the checker is given
    // the digest too.
    m_database.Query("INSERT OR REPLACE INTO lobby_credentials (username, hash) VALUES (?, ?);",
                     {name, MakePasswordHash(digest)});
}

std::string CMetaserverApplication::AccountType(const std::string& name)
{
    // Read from the table at each call, so a change of rights holds from the next request on. A
    // database exception passes through to the callers, which then refuse the request.
    const SAccountColumns& columns = m_settings.IsDefaultConfiguration() ? kDefaultColumns : kOtherColumns;
    const CQueryResult account = m_database.Query("SELECT * FROM " + AccountTable() + " WHERE username = ?;", {name});
    return account.GetValue(0, columns.type);
}

void CMetaserverApplication::OnLogout(const CLogoutCommand& command)
{
    // The name in the command must be the sender's own, so nobody can log another user out.
    if (!command.Authenticate() || command.GetUserName() != command.GetVerifiedUser())
        return;
    const CQueryResult id = m_database.Query("SELECT id FROM " + AccountTable() + " WHERE username = ?;",
                                             {command.GetUserName()});
    LogoutById(std::atoi(id.GetValue(0, 0).c_str()));
}

// Channels and chat.

void CMetaserverApplication::OnJoinChannel(const CJoinChannelCommand& command)
{
    if (!command.Authenticate())
        return;
    CLobbyChannel* channel = FindChannel(command.GetChannel());
    CMetaserverUser* user = FindUserById(static_cast<int32_t>(command.GetUser()));
    // The user id in the message is only a claim. It must lead to the user whose name was
    // verified, or one client could move another into a channel. An unknown channel or user is
    // ignored without an answer.
    if (channel != nullptr && user != nullptr && user->GetName() == command.GetVerifiedUser())
        user->JoinChannel(*channel, command.GetChannelPassword());
}

void CMetaserverApplication::OnMessage(const CMessageCommand& command)
{
    if (!command.Authenticate())
        return;
    CMetaserverUser* user = FindUserById(static_cast<int32_t>(command.GetUser()));
    // As in OnJoinChannel, the id has to belong to the verified sender, so that nobody can speak
    // in another user's name.
    if (user == nullptr || user->GetName() != command.GetVerifiedUser())
        return;
    // A text at the wire's limit was cut on its way: the line the user
    // wrote was longer than a chat line may be.
    if (command.IsTextCut()) {
        TARN_LOG(LOG_METASERVER) << "Chat text of " << command.GetVerifiedUser() << " too long, dropped" << std::endl;
        user->SendNotice("Your line is too long: it was not sent.");
        return;
    }
    user->HandleText(command.GetText());
}

// List requests.

void CMetaserverApplication::OnRequest(const CRequestCommand& command)
{
    if (!command.Authenticate())
        return;
    // Cases 3 and 5 use this pointer without a test of their own, so they depend on the sender
    // being a user who is logged in.
    CMetaserverUser* sender = FindUserByName(command.GetVerifiedUser());
    const uint32_t address = command.GetTargetAddress();
    const uint16_t port = command.GetTargetPort();
    switch (command.GetRequestType()) {
    case 1:
        Post(std::make_unique<CChannelListReplyCommand>(address, port, GetChannels()));
        return;
    case 2: {
        // Clients learn only that a game has a password.
        std::vector<std::unique_ptr<CMetaserverGame>> copies;
        // Points into the copies and not at the real games, whose passwords must stay as they are
        // in m_games. The copies own the objects, so they have to outlive the making of the
        // command.
        std::vector<const CMetaserverGame*> games;
        for (const auto& [creator, game] : m_games) {
            copies.push_back(std::make_unique<CMetaserverGame>(*game));
            copies.back()->SetPassword(ShownGamePassword(game->GetPassword()));
            games.push_back(copies.back().get());
        }
        Post(std::make_unique<CGameListCommand>(address, port, games, 1));
        return;
    }
    case 3:
        SendUserList(command, *sender);
        return;
    case 4:
        SendOwnGames(command);
        return;
    case 5:
        SendEnteredGames(command, *sender);
        return;
    case 6:
        SendLadder(command);
        return;
    default:
        return;
    }
}

CMetaserverUserInfo CMetaserverApplication::UserInfoFromAccount(const CQueryResult& rows, int32_t row,
                                                                bool defaultLayout)
{
    const SAccountColumns& columns = defaultLayout ? kDefaultColumns : kOtherColumns;
    CMetaserverUserInfo user(std::atoi(rows.GetValue(row, columns.id).c_str()), rows.GetValue(row, columns.username),
                             ListedUserTypeOf(rows.GetValue(row, columns.type)),
                             std::atoi(rows.GetValue(row, columns.idletime).c_str()) == 1,
                             rows.GetValue(row, columns.status) == "ban" ? 1 : 0);
    // All ladder values are -1 when a record is built from an account alone. Callers that have a
    // ladder row set the real ones afterwards.
    user.SetLadder(-1, -1, -1, -1, -1, -1, -1);
    return user;
}

void CMetaserverApplication::SendUserList(const CRequestCommand& command, const CMetaserverUser& sender)
{
    try {
        // An ordinary user gets no reply at all, only a line in the log. The type is read within
        // the try, so a failing query also ends without a list.
        if (!IsAdministrator(AccountType(sender.GetName()))) {
            TARN_LOG(LOG_METASERVER) << "User list refused to " << sender.GetName() << std::endl;
            return;
        }
        const CQueryResult rows = m_database.Query("SELECT * FROM " + AccountTable() + " ORDER BY id;");
        std::vector<std::unique_ptr<CMetaserverUserInfo>> users;
        for (int32_t row = 0; row < rows.GetRowCount(); ++row)
            users.push_back(std::make_unique<CMetaserverUserInfo>(
                UserInfoFromAccount(rows, row, m_settings.IsDefaultConfiguration())));
        Post(std::make_unique<CAllUserListCommand>(command.GetTargetAddress(), command.GetTargetPort(),
                                                   std::move(users), 0));
    } catch (const CDatabaseException&) {
        TARN_LOG(LOG_METASERVER) << "Failed to get userlist" << std::endl;
    }
}

void CMetaserverApplication::SendOwnGames(const CRequestCommand& command)
{
    const bool eightColumns = m_settings.IsDefaultConfiguration();
    const std::string saved = "SELECT * FROM created_" + m_settings.GetGameName() +
                              "_games WHERE creator = ? AND status = 'SAVED' ORDER BY id;";
    std::vector<std::unique_ptr<CMetaserverGame>> records;
    const auto addRows = [&records, eightColumns](const CQueryResult& rows, int32_t status) {
        for (int32_t row = 0; row < rows.GetRowCount(); ++row) {
            // The default table has a flag in column 4 and a type in column 7; the other has
            // neither, so they become false and 1. That also shifts the password from column 5 to
            // 4 and the date from 6 to 5.
            CMetaserverGame game(eightColumns ? GetGameTypeFromName(rows.GetValue(row, 7)) : 1, 0, 0,
                                 rows.GetValue(row, 1), rows.GetValue(row, 2),
                                 eightColumns && std::atoi(rows.GetValue(row, 4).c_str()) != 0,
                                 ShownGamePassword(rows.GetValue(row, eightColumns ? 5 : 4)),
                                 ParseMetaserverDate(rows.GetValue(row, eightColumns ? 6 : 5)));
            game.SetIdentity(std::atoi(rows.GetValue(row, 0).c_str()));
            game.SetStatus(status);
            records.push_back(std::make_unique<CMetaserverGame>(game));
        }
    };
    try {
        addRows(m_database.Query(saved, {command.GetVerifiedUser()}), 3);
        // Only the default table has the type column that this query filters on. If it fails, the
        // saved games already gathered are not sent either, since the handler returns without an
        // answer.
        if (eightColumns)
            addRows(m_database.Query("SELECT * FROM created_quorvane_games WHERE creator = ? AND status = 'FINNISHED' "
                                     "AND type = 'QUORVANE_TOURNY' ORDER BY id;",
                                     {command.GetVerifiedUser()}),
                    2);
    } catch (const CDatabaseException&) {
        TARN_LOG(LOG_METASERVER) << "Failed own games request. Query " << saved << std::endl;
        return;
    }
    std::vector<const CMetaserverGame*> games;
    for (const auto& record : records)
        games.push_back(record.get());
    Post(std::make_unique<CGameListCommand>(command.GetTargetAddress(), command.GetTargetPort(), games, 0));
}

void CMetaserverApplication::SendEnteredGames(const CRequestCommand& command, const CMetaserverUser& sender)
{
    CQueryResult rows;
    try {
        rows = m_database.Query(
            "SELECT creator, id FROM created_quorvane_games, users_in_quorvanegames WHERE "
            "users_in_quorvanegames.game = created_quorvane_games.id AND users_in_quorvanegames.user = ? ORDER BY id;",
            {std::to_string(sender.GetId())});
    } catch (const CDatabaseException&) {
        TARN_LOG(LOG_METASERVER) << "Failed to find users games" << std::endl;
        return;
    }
    std::vector<const CMetaserverGame*> games;
    for (int32_t row = 0; row < rows.GetRowCount(); ++row) {
        // The tables also remember games that are no longer held in memory, and these are left
        // out. The identity is compared because a creator may have a newer game: a row with id 7
        // does not match his current game with identity 9.
        const CMetaserverGame* game = FindGameByCreator(rows.GetValue(row, 0));
        if (game != nullptr && game->GetIdentity() == std::atoi(rows.GetValue(row, 1).c_str()))
            games.push_back(game);
    }
    Post(std::make_unique<CGameListCommand>(command.GetTargetAddress(), command.GetTargetPort(), games, 0));
}

void CMetaserverApplication::SendLadder(const CRequestCommand& command)
{
    // The join always uses "users", so the columns are those of the default layout: 0 to 5 are the
    // account and the ladder's own begin at 6. The code below reads them by number, so a column
    // added to users would shift them all.
    const std::string statement = "SELECT * FROM users, quorvane_ladder WHERE users.id = quorvane_ladder.user "
                                  "ORDER BY quorvane_ladder.score DESC, users.id LIMIT 20;";
    try {
        const CQueryResult rows = m_database.Query(statement);
        std::vector<std::unique_ptr<CMetaserverUserInfo>> users;
        for (int32_t row = 0; row < rows.GetRowCount(); ++row) {
            const auto number = [&rows, row](int32_t column) { return std::atoi(rows.GetValue(row, column).c_str()); };
            users.push_back(std::make_unique<CMetaserverUserInfo>(
                number(0), rows.GetValue(row, 1), ListedUserTypeOf(rows.GetValue(row, 4)), number(3) == 1,
                rows.GetValue(row, 5) == "ban" ? 1 : 0));
            // Columns 10 and 9 are passed in that order on purpose of SetLadder's parameters, not
            // in the order of the row. The rank is the place in the list, so row 0 gets rank 1,
            // and equal scores follow each other by user id.
            users.back()->SetLadder(number(7), number(8), number(10), number(9), number(11),
                                    static_cast<int32_t>(std::atof(rows.GetValue(row, 12).c_str())), row + 1);
        }
        Post(std::make_unique<CAllUserListCommand>(command.GetTargetAddress(), command.GetTargetPort(),
                                                   std::move(users), 1));
    } catch (const CDatabaseException&) {
        TARN_LOG(LOG_METASERVER) << "Failed to get ladder" << std::endl;
        TARN_LOG(LOG_METASERVER) << "Query: " << statement << std::endl;
    }
}

// One account: the search and the ban.

void CMetaserverApplication::OnFindUser(const CFindUserCommand& command)
{
    if (!command.Authenticate())
        return;
    std::string name = command.GetUser();
    const size_t first = name.find_first_not_of(" \t\n\r");
    // Cuts blanks at both ends. For "  bob " the first letter is at 2 and the last at 4, so 4 - 2
    // + 1 = 3 characters are kept. A name of blanks only becomes empty, as there is no first
    // position to cut from.
    name = first == std::string::npos ? std::string() : name.substr(first, name.find_last_not_of(" \t\n\r") - first + 1);
    const int32_t kind = command.GetFindType();
    const std::string account = "SELECT * FROM " + AccountTable() + " WHERE username = ?;";
    // The ladder row with its rank: the rows with a higher score, plus one.
    const std::string ladder =
        "SELECT *, (SELECT COUNT(*) FROM quorvane_ladder AS higher WHERE higher.score > quorvane_ladder.score) "
        "FROM users, quorvane_ladder WHERE users.username = ? AND quorvane_ladder.user = users.id;";
    // A failed query is turned into a result without rows, so it looks like a user who was not
    // found and the client still gets an answer.
    const auto run = [this, &name](const std::string& statement) {
        try {
            return m_database.Query(statement, {name});
        } catch (const CDatabaseException&) {
            TARN_LOG(LOG_METASERVER) << "CFindUser Query: " << statement << " caused exception," << std::endl;
            return CQueryResult();
        }
    };
    // Goes out as it is when nothing is found or the kind is neither 0 nor 1.
    CMetaserverUserInfo user;
    if (kind == 0) {
        const CQueryResult rows = run(account);
        if (!rows.IsEmpty())
            user = UserInfoFromAccount(rows, 0, m_settings.IsDefaultConfiguration());
    } else if (kind == 1) {
        const CQueryResult rows = run(ladder);
        if (!rows.IsEmpty()) {
            user = UserInfoFromAccount(rows, 0, true);
            const auto number = [&rows](int32_t column) { return std::atoi(rows.GetValue(0, column).c_str()); };
            // Column 13 is the count that the statement adds after the joined columns. With scores
            // 50, 40 and 40, one row is higher than either 40, so both get rank 2.
            user.SetLadder(number(7), number(8), number(10), number(9), number(11), number(12), number(13) + 1);
        } else {
            // An account that has no ladder row is still shown, with its ladder values left at -1.
            const CQueryResult plain = run("SELECT * FROM users WHERE username = ?;");
            if (!plain.IsEmpty())
                user = UserInfoFromAccount(plain, 0, true);
        }
    }
    Post(std::make_unique<CFindUserResponceCommand>(user, command.GetTargetAddress(), command.GetTargetPort(), kind));
}

void CMetaserverApplication::OnBanUser(const CBanUserCommand& command)
{
    if (!command.Authenticate())
        return;
    const std::string& named = command.GetUser();
    try {
        // The rights are checked before anything is changed. If they cannot be read, the handler
        // returns, so a database failure never lets a ban through.
        if (!IsAdministrator(AccountType(command.GetVerifiedUser()))) {
            TARN_LOG(LOG_METASERVER) << "Ban of " << named << " by " << command.GetVerifiedUser() << " refused"
                                     << std::endl;
            return;
        }
    } catch (const CDatabaseException&) {
        return;
    }
    try {
        CDatabaseTransaction transaction(m_database);
        m_database.Query("UPDATE " + AccountTable() + " SET status = ? WHERE username = ?;",
                         {command.IsBan() ? "ban" : "normal", named});
        transaction.Commit();
        // Logged out only after the commit: the stored ban already refuses a new login, and Logout
        // opens a transaction of its own. Lifting a ban sets the status to "normal" and logs
        // nobody out.
        if (command.IsBan())
            if (CMetaserverUser* user = FindUserByName(named))
                Logout(user);
    } catch (const CDatabaseException&) {
        TARN_LOG(LOG_METASERVER) << "Failed to ban user " << named << std::endl;
    }
    const std::string statement = "SELECT * FROM " + AccountTable() + " WHERE username = ?;";
    CQueryResult rows;
    try {
        // Read back from the table, so the answer shows the status that is really stored, also
        // when the update failed. For a name without an account there is no row and no answer.
        rows = m_database.Query(statement, {named});
    } catch (const CDatabaseException&) {
        TARN_LOG(LOG_METASERVER) << "Query " << statement << " cause exception" << std::endl;
    }
    if (rows.IsEmpty())
        return;
    Post(std::make_unique<CFindUserResponceCommand>(UserInfoFromAccount(rows, 0, m_settings.IsDefaultConfiguration()),
                                                    command.GetTargetAddress(), command.GetTargetPort(), 0));
}
