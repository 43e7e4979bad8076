// The lobby server's game requests: announcing, removing, joining and
// leaving a game, its launch, its status reports with the results they book
// on the ladder, the stored games and the change of a game's owner.
//
// Rights: a game is launched, reported on and given away only by its
// creator (or, for the owner change, an administrator); a stored game is
// replaced only by its creator, and read only by its creator, one of its
// recorded players or an administrator; a user's games are listed only to
// that user or an administrator. What a host reports of a game's outcome is
// trusted, since the server cannot check who won, but a game's results are
// booked once, each of its players once.
//
// A game's join password is kept as a keyed hash (MakeGamePasswordHash),
// in the registry and in the database alike, and clients are shown "*" for
// it; wrong guesses of one address at one game are held off like logins.
#include "game/lobby/server/metaserverapplication.h"

#include "engine/platform/log.h"
#include "engine/session/metaservergame.h"
#include "game/lobby/protocol/gamemessages.h"
#include "game/lobby/server/laddercalculator.h"
#include "game/lobby/server/metaserveruser.h"
#include "game/lobby/server/passwordhash.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

namespace
{
// The port of every game hosted through the lobby.
constexpr uint16_t kHostedGamePort = 1638;

// Text that does not begin with a number reads as 0, so an empty column counts as 0. The value has
// to fit an int.
int32_t Number(const std::string& text)
{
    return std::atoi(text.c_str());
}

// Query takes its bound values as text, so ids and counters pass through here first.
std::string Text(int32_t number)
{
    return std::to_string(number);
}
} // namespace

// An empty stored value stays empty, so a client can still tell an open game from one with a
// password without ever receiving the hash.
std::string CMetaserverApplication::ShownGamePassword(const std::string& stored)
{
    return stored.empty() ? std::string() : "*";
}

// The same key has to reach VerifyGamePasswordHash in OnJoinGame, or no stored hash would match
// again. Callers hash only non-empty passwords, because an empty stored value means that the game
// has none.
std::string CMetaserverApplication::HashGamePassword(const std::string& password) const
{
    return MakeGamePasswordHash(m_gamePasswordKey, password);
}

// A table name cannot be a bound value, so it is joined into the statement. The variable part
// comes from the settings, not from a client. A game name of "quorvane" gives
// "created_quorvane_games", the table that other statements here spell out.
std::string CMetaserverApplication::CreatedGamesTable() const
{
    return "created_" + m_settings.GetGameName() + "_games";
}

CMetaserverDate CMetaserverApplication::GetCurrentTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    // The C library counts years from 1900 and months from 0: March 2024 arrives as 124 and 2 and
    // leaves as 2024 and 3.
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min};
}

// The game stays owned by m_games, so the pointer is good only until that entry is removed or
// replaced. Null means that no game with this id is announced, although the database may still
// have its row.
CMetaserverGame* CMetaserverApplication::FindGameByIdentity(int32_t identity) const
{
    for (const auto& [creator, game] : m_games)
        if (game->GetIdentity() == identity)
            return game.get();
    return nullptr;
}

std::vector<const CMetaserverGame*> CMetaserverApplication::GetGames() const
{
    // The pointers are borrowed from the registry; use them before a game is added or removed.
    std::vector<const CMetaserverGame*> games;
    for (const auto& [creator, game] : m_games)
        games.push_back(game.get());
    return games;
}

// Asks the database and not the registry, so it also answers for games that are no longer
// announced. An unknown id gives no row and therefore false. A failing query throws, which is why
// callers run this inside their try blocks.
bool CMetaserverApplication::IsCreatorOf(const std::string& sender, int32_t identity)
{
    const CQueryResult row =
        m_database.Query("SELECT creator FROM " + CreatedGamesTable() + " WHERE id = ?;", {Text(identity)});
    return !row.IsEmpty() && row.GetValue(0, 0) == sender;
}

bool CMetaserverApplication::MayReadStoredGame(const std::string& sender, int32_t identity)
{
    // A creator or an administrator passes without being in the user registry; only the player
    // check below depends on that.
    if (IsCreatorOf(sender, identity) || IsAdministrator(AccountType(sender)))
        return true;
    // The player table holds user ids and not names, so a recorded player has to be logged in for
    // his name to be turned into an id.
    const CMetaserverUser* user = FindUserByName(sender);
    return user != nullptr && !m_database
                                   .Query("SELECT user FROM users_in_quorvanegames WHERE game = ? AND user = ?;",
                                          {Text(identity), Text(user->GetId())})
                                   .IsEmpty();
}

// Announcing, removing and joining.

void CMetaserverApplication::OnAnnounce(const CAnnounceCommand& command)
{
    if (!command.Authenticate())
        return;
    const CMetaserverGame& sent = command.GetGame();
    const std::string& creator = command.GetVerifiedUser();
    // The creator inside the sent record is only the client's claim. Games are registered and
    // looked up by creator, so a different name here would let one user act on another's entry.
    if (sent.GetCreator() != creator) {
        TARN_LOG(LOG_METASERVER) << "Announcement of " << creator << " for another creator dropped" << std::endl;
        return;
    }
    // The limit applies to the plain password, before hashing, and counts bytes: 32 pass, 33 are
    // dropped.
    if (sent.GetName().size() > kMaxNameLength || sent.GetPassword().size() > kMaxNameLength) {
        TARN_LOG(LOG_METASERVER) << "Announcement of " << creator << " with too long a name dropped" << std::endl;
        return;
    }
    std::unique_ptr<CMetaserverGame> game;
    if (command.IsNewAnnouncement()) {
        // Starts from everything the client sent; the fields that the server decides itself are
        // then overwritten one by one, before the record is stored or registered.
        game = std::make_unique<CMetaserverGame>(sent);
        // Players enter a game only by joining it.
        game->ClearPlayers();
        game->SetGameData(nullptr);
        game->SetDate(GetCurrentTime());
        // Hashed before the insert, so that the row and the registry entry hold the same hash and
        // the plain text reaches neither. An empty password stays empty, which OnJoinGame takes as
        // free entry.
        if (!game->GetPassword().empty())
            game->SetPassword(HashGamePassword(game->GetPassword()));
        try {
            CDatabaseTransaction transaction(m_database);
            // The two kinds of table differ in their columns: only the default one has "ladder"
            // and "type".
            if (m_settings.IsDefaultConfiguration())
                m_database.Query("INSERT INTO created_quorvane_games (name, creator, status, ladder, password, "
                                 "datetime, type) VALUES (?, ?, 'created', ?, ?, ?, ?);",
                                 {game->GetName(), creator, game->IsLadder() ? "1" : "0", game->GetPassword(),
                                  game->GetDateText(), GetGameTypeName(game->GetType())});
            else
                m_database.Query("INSERT INTO " + CreatedGamesTable() +
                                     " (name, creator, status, password, datetime) VALUES (?, ?, 'created', ?, ?);",
                                 {game->GetName(), creator, game->GetPassword(), game->GetDateText()});
            // The row's id becomes the game's identity, by which launch, status reports and stored
            // data find the row later. It has to be read before any other insert on this database.
            game->SetIdentity(static_cast<int32_t>(m_database.GetLastInsertId()));
            transaction.Commit();
        } catch (const CDatabaseException& exception) {
            TARN_LOG(LOG_METASERVER) << "Failed to store the game of " << creator << ": "
                                     << exception.GetDescription() << std::endl;
            // Nothing has been registered yet, so a failed insert leaves the registry as it was
            // and the client gets no answer.
            return;
        }
        // The host's address is the one the request is answered to and the port is fixed; whatever
        // the client wrote into its record is replaced.
        game->SetAddress(command.GetTargetAddress());
        game->SetPort(kHostedGamePort);
    } else {
        // An update changes the name and the password of the creator's game;
        // what the server registered stays.
        const CMetaserverGame* registered = FindGameByCreator(creator);
        if (registered == nullptr) {
            TARN_LOG(LOG_METASERVER) << "Update of " << creator << " without an announced game dropped"
                                     << std::endl;
            return;
        }
        // Copying the registered game carries over its identity, date, players and address. The
        // two setters below are the only places where the sent record enters.
        game = std::make_unique<CMetaserverGame>(*registered);
        game->SetName(sent.GetName());
        game->SetPassword(sent.GetPassword().empty() ? std::string()
                                                     : HashGamePassword(sent.GetPassword()));
    }
    // Moving the unique_ptr hands over ownership but leaves the object where it is, so this
    // reference still works after AddGame, as long as the registry keeps the game.
    CMetaserverGame& record = *game;
    AddGame(std::move(game));
    // The creator enters his own game through the same call as the players in OnJoinGame. This
    // runs after an update too, because the registry then holds a new object.
    if (CMetaserverUser* user = FindUserByName(creator))
        user->JoinGame(record);
    if (command.IsNewAnnouncement()) {
        // The mask goes on a copy. Set on the record itself, "*" would replace the hash and no
        // join password would match any more.
        CMetaserverGame shown(record);
        shown.SetPassword(ShownGamePassword(record.GetPassword()));
        Post(std::make_unique<CAnnounceDoneCommand>(shown, command.GetTargetAddress(), command.GetTargetPort(),
                                                    GetAdmissionKey(record.GetIdentity())));
    }
    TARN_LOG(LOG_METASERVER) << creator << " creates game " << record.GetName() << " with id "
                             << record.GetIdentity() << std::endl;
}

void CMetaserverApplication::OnRemoveGame(const CRemoveGameCommand& command)
{
    // A user can remove only his own game: the creator named in the request has to be the verified
    // sender.
    if (!command.Authenticate() || command.GetCreator() != command.GetVerifiedUser())
        return;
    if (FindGameByCreator(command.GetCreator()) == nullptr) {
        TARN_LOG(LOG_METASERVER) << "Warning: Tried to remove non existand game " << command.GetCreator()
                                 << std::endl;
        return;
    }
    CDatabaseTransaction transaction(m_database);
    RemoveGamesOf(command.GetCreator());
    transaction.Commit();
}

void CMetaserverApplication::OnJoinGame(const CJoinGameCommand& command)
{
    if (!command.Authenticate())
        return;
    CMetaserverGame* game = FindGameByCreator(command.GetCreator());
    if (game == nullptr) {
        TARN_LOG(LOG_METASERVER) << "Warning: Atempt to join non-existant game " << command.GetCreator()
                                 << std::endl;
        return;
    }
    // A password is asked for only on entering. Leaving, and joining a game with an empty
    // password, skip the whole block.
    if (command.HasJoined() && !game->GetPassword().empty()) {
        // Failures are counted per address and game together, so wrong guesses at one game do not
        // hold the same address off another, nor other addresses off this one.
        const std::pair<uint32_t, int32_t> guesser{command.GetTargetAddress(), game->GetIdentity()};
        // Asked before the hash is checked: while the pair is held off, even the right password is
        // refused, and the attempt is not recorded as a further failure.
        if (m_joinThrottle.IsClosed(guesser, m_time)) {
            TARN_LOG(LOG_METASERVER) << "Game password from " << command.GetVerifiedUser() << " for the game of "
                                     << command.GetCreator() << " held off" << std::endl;
            Post(CJoinGameCommand::MakeAnswer(command, false, ""));
            return;
        }
        if (!VerifyGamePasswordHash(m_gamePasswordKey, game->GetPassword(), command.GetGamePassword())) {
            TARN_LOG(LOG_METASERVER) << "Wrong game password from " << command.GetVerifiedUser()
                                     << " for the game of " << command.GetCreator() << std::endl;
            // Uses the same server clock as IsClosed above; the throttle's times make sense only
            // if both calls get m_time.
            m_joinThrottle.RecordFailure(guesser, m_time);
            Post(CJoinGameCommand::MakeAnswer(command, false, ""));
            return;
        }
        // A right password wipes the earlier failures, so a player who mistyped four times starts
        // again from zero.
        m_joinThrottle.Clear(guesser);
    }
    // Joining and leaving act on the registered user object, so a sender who is not in the
    // registry gets no answer.
    CMetaserverUser* user = FindUserByName(command.GetVerifiedUser());
    if (user == nullptr)
        return;
    if (!command.HasJoined()) {
        // Leaving is not answered, unlike joining.
        user->LeaveGame(*game);
        return;
    }
    user->JoinGame(*game);
    // The token the host asks for; a full game lets nobody more in.
    const std::vector<std::string>& players = game->GetPlayers();
    // The outcome of JoinGame is read from the player list, not from a return value. It is
    // therefore also true for a player who was already in the game before this request.
    const bool counted = std::find(players.begin(), players.end(), user->GetName()) != players.end();
    // The token is made from this game's admission key and this user's name, so it belongs to one
    // player in one game. The host received the same key with the answer to its announcement and
    // can check it.
    Post(CJoinGameCommand::MakeAnswer(command, counted,
                                      JoinAdmissionToken(GetAdmissionKey(game->GetIdentity()), user->GetName())));
}

// Launch.

void CMetaserverApplication::OnLaunch(const CGameDataRequest& command)
{
    if (!command.Authenticate())
        return;
    const int32_t identity = command.GetGameIdentity();
    const std::string& sender = command.GetVerifiedUser();
    try {
        const CMetaserverGame* announced = FindGameByIdentity(identity);
        // The registry is asked first and saves a query in the usual case. The database row
        // decides when the game is not announced or the registry names another creator.
        if (!(announced != nullptr && announced->GetCreator() == sender) && !IsCreatorOf(sender, identity)) {
            TARN_LOG(LOG_METASERVER) << "Launch of game " << identity << " by " << sender
                                     << ", who did not create it, refused" << std::endl;
            return;
        }
        // All writes of a launch stand or fall together: an exception from either launch method
        // skips the commit and the answer below.
        CDatabaseTransaction transaction(m_database);
        if (m_settings.IsDefaultConfiguration())
            LaunchDefault(identity, command);
        else
            LaunchOther(identity, command);
        transaction.Commit();
    } catch (const CDatabaseException&) {
        TARN_LOG(LOG_METASERVER) << "Failed to store game, game not launched." << std::endl;
        return;
    }
    // Sent only after the commit, so a client that hears of the launch can rely on its rows being
    // there.
    Post(std::make_unique<CGameLaunchedCommand>(command.GetTargetAddress(), command.GetTargetPort()));
}

// Stores the game data, marks the row as running and rewrites the recorded players from the
// registry. In contrast to LaunchOther, the game is not taken out of the registry here. Failures
// on the player rows are logged and passed over; a failure on the ladder aborts the whole launch.
void CMetaserverApplication::LaunchDefault(int32_t identity, const CGameDataRequest& command)
{
    const std::string id = Text(identity);
    // A launch without game data (the set-up sends none) stores nothing.
    if (const CByteBuffer* data = command.GetGameData(); data != nullptr && data->GetSize() > 0) {
        // Kept as Base64 text; OnRequestStoredGame decodes it again.
        const std::string text = data->ToBase64();
        // A game launched a second time already has its row, which is then overwritten. The first
        // row has to come from here, since OnUpdateGame only changes existing ones.
        if (m_database.Query("SELECT id FROM quorvane_stored_games WHERE id = ?;", {id}).IsEmpty())
            m_database.Query("INSERT INTO quorvane_stored_games (id, games) VALUES (?, ?);", {id, text});
        else
            m_database.Query("UPDATE quorvane_stored_games SET games = ? WHERE id = ?;", {text, id});
    }
    m_database.Query("UPDATE created_quorvane_games SET status = 'RUNNING_LOBBY' WHERE id = ?;", {id});
    const CMetaserverGame* game = FindGameByIdentity(identity);
    // Without a registry entry there is no player list. Returning before the delete keeps the
    // players recorded by an earlier launch.
    if (game == nullptr)
        return;
    try {
        // The old rows go first, so that the table matches the current players: after a launch
        // with A and B and another with A and C, it holds A and C. These rows decide who may read
        // the stored game and whose results are booked.
        m_database.Query("DELETE FROM users_in_quorvanegames WHERE game = ?;", {id});
    } catch (const CDatabaseException&) {
        TARN_LOG(LOG_METASERVER) << "Failed to remove users from game." << std::endl;
    }
    for (const std::string& name : game->GetPlayers()) {
        const CMetaserverUser* player = FindUserByName(name);
        // Only a logged-in player has an id at hand; others on the list are not recorded for this
        // launch.
        if (player == nullptr)
            continue;
        const std::string user = Text(player->GetId());
        try {
            m_database.Query("INSERT INTO users_in_quorvanegames (user, game) VALUES (?, ?);", {user, id});
        } catch (const CDatabaseException&) {
            TARN_LOG(LOG_METASERVER) << "Failed to store user in game. User allready in." << std::endl;
        }
        // Players of a game off the ladder are recorded above but get no ladder row and no count
        // of a started game.
        if (!game->IsLadder())
            continue;
        try {
            // The new row is filled by position: the user, then one started game, then the
            // counters that BookResults reads as columns 2 to 5. Changing the table's column order
            // breaks both places.
            if (m_database.Query("SELECT * FROM quorvane_ladder WHERE user = ?;", {user}).IsEmpty())
                m_database.Query("INSERT INTO quorvane_ladder VALUES (?, 1, 0, 0, 0, 0, 1000);", {user});
            else
                m_database.Query("UPDATE quorvane_ladder SET started = started + 1 WHERE user = ?;", {user});
        } catch (const CDatabaseException&) {
            TARN_LOG(LOG_METASERVER) << "Failed to enter user " << name << " in game " << identity << std::endl;
            // Passed on to OnLaunch, which then neither commits nor answers, so no player keeps a
            // counted start for a launch that failed.
            throw;
        }
    }
}

// Counts the launch in each logged-in player's account and then drops the game from the registry.
// No game data and no player rows are stored in this configuration.
void CMetaserverApplication::LaunchOther(int32_t identity, const CGameDataRequest& command)
{
    const std::string& sender = command.GetVerifiedUser();
    m_database.Query("UPDATE " + CreatedGamesTable() + " SET status = 'RUNNING' WHERE id = ?;", {Text(identity)});
    if (const CMetaserverGame* game = FindGameByIdentity(identity)) {
        for (const std::string& name : game->GetPlayers()) {
            const CMetaserverUser* player = FindUserByName(name);
            if (player == nullptr)
                continue;
            // The column name is one of two literals, never client text, so it can be joined into
            // the statement. With host A and players B and C, A gains a started game, B and C a
            // joined one.
            const std::string column = name == sender ? "started_games" : "joined_games";
            m_database.Query("UPDATE " + m_settings.GetGameName() + "_users SET " + column + " = " + column +
                                 " + 1 WHERE id = ?;",
                             {Text(player->GetId())});
        }
    } else {
        TARN_LOG(LOG_METASERVER) << "failed to find launched game " << identity << std::endl;
    }
    // Has to come last: removing the game destroys the object whose player list the loop above
    // walks.
    RemoveGamesOf(sender);
}

// Status and results.

void CMetaserverApplication::OnUpdateGameStatus(const CUpdateGameStatusCommand& command)
{
    if (!command.Authenticate())
        return;
    TARN_LOG(LOG_METASERVER) << "Changing state..." << std::endl;
    const int32_t identity = command.GetGameIdentity();
    const int32_t status = command.GetStatus();
    const std::string name = GetGameStatusName(status);
    // An unknown status number has no name and is turned away before the database is touched.
    if (name.empty()) {
        TARN_LOG(LOG_METASERVER) << "Failed to store game. Gamewithout proper status. ID: " << identity << std::endl;
        return;
    }
    // Declared outside the try block because it is handed over only after the commit. If the
    // transaction fails, the function returns and the calculation is dropped with it.
    std::unique_ptr<CLadderCalculator> calculator;
    try {
        if (!IsCreatorOf(command.GetVerifiedUser(), identity)) {
            TARN_LOG(LOG_METASERVER) << "Status of game " << identity << " from " << command.GetVerifiedUser()
                                     << ", who did not create it, refused" << std::endl;
            return;
        }
        CDatabaseTransaction transaction(m_database);
        m_database.Query("UPDATE " + CreatedGamesTable() + " SET status = ? WHERE id = ?;", {name, Text(identity)});
        bool book = false;
        if (status == 2) {
            // A game's results are booked once, however often it is reported
            // finished and whatever it was reported as in between.
            // A game is booked once it was launched, when it has its players.
            m_database.Query("INSERT OR IGNORE INTO lobby_booked_games (id) SELECT ? WHERE EXISTS "
                             "(SELECT 1 FROM users_in_quorvanegames WHERE game = ?);",
                             {Text(identity), Text(identity)});
            // Has to be read directly after the insert, before another statement changes the
            // count. It is 1 when the id was newly entered, and 0 when it was there already or the
            // game has no recorded players.
            book = m_database.GetChanges() == 1;
            if (!book)
                TARN_LOG(LOG_METASERVER) << "Game " << identity << " already booked, nothing booked" << std::endl;
        }
        if (book)
            calculator = BookResults(identity, command);
        // The booking mark and the ladder figures are committed together. If booking fails
        // halfway, the mark is not committed either, so a later report can still book the game.
        transaction.Commit();
    } catch (const CDatabaseException& exception) {
        TARN_LOG(LOG_METASERVER) << "Failed to store game." << std::endl;
        TARN_LOG(LOG_METASERVER) << exception.GetDescription() << std::endl;
        return;
    }
    // The registry follows only after the commit, so it does not show a status that the database
    // refused.
    if (CMetaserverGame* game = FindGameByIdentity(identity))
        game->SetStatus(status);
    if (calculator != nullptr)
        AddLadderCalculator(std::move(calculator));
}

// Walks the recorded players, not the names in the report, so a reported name that did not play
// changes nothing. The counters are updated at once, inside the caller's transaction; the scores
// are left to the returned calculator, which works from the user ids.
std::unique_ptr<CLadderCalculator> CMetaserverApplication::BookResults(int32_t identity,
                                                                       const CUpdateGameStatusCommand& command)
{
    // Each player once, with one result: a win, else a draw, else a loss.
    const CQueryResult players = m_database.Query(
        "SELECT id, username FROM users, users_in_quorvanegames WHERE users_in_quorvanegames.user = users.id AND "
        "users_in_quorvanegames.game = ? GROUP BY users.id ORDER BY MIN(users_in_quorvanegames.rowid);",
        {Text(identity)});
    // Stays -1 when the reported winner is none of the recorded players, as in a game that was
    // only drawn.
    int32_t winner = -1;
    std::vector<int32_t> losers;
    std::vector<int32_t> drawers;
    const std::vector<std::string>& drew = command.GetDrawers();
    for (int32_t row = 0; row < players.GetRowCount(); ++row) {
        const int32_t user = Number(players.GetValue(row, 0));
        const std::string name = players.GetValue(row, 1);
        const CQueryResult ladder = m_database.Query("SELECT * FROM quorvane_ladder WHERE user = ?;", {Text(user)});
        // The columns are read by position: 2 finished, 3 won, 4 lost, 5 drawn. A row of 4, 2, 1,
        // 1 becomes 5, 3, 1, 1 after a win. The new totals are written back whole, so the read and
        // the write belong in the same transaction.
        int32_t finished = Number(ladder.GetValue(0, 2)) + 1;
        int32_t won = Number(ladder.GetValue(0, 3));
        int32_t lost = Number(ladder.GetValue(0, 4));
        int32_t draw = Number(ladder.GetValue(0, 5));
        // The winner is tested first, so a name reported both as winner and as drawer counts as a
        // win and gets one result only.
        if (name == command.GetWinner()) {
            ++won;
            winner = user;
        } else if (std::find(drew.begin(), drew.end(), name) != drew.end()) {
            ++draw;
            drawers.push_back(user);
        } else {
            // Whoever the report does not mention also ends here: a recorded player is a loser
            // unless named otherwise.
            ++lost;
            losers.push_back(user);
        }
        m_database.Query("UPDATE quorvane_ladder SET finnished = ?, won = ?, draw = ?, lost = ? WHERE user = ?;",
                         {Text(finished), Text(won), Text(draw), Text(lost), Text(user)});
    }
    return std::make_unique<CLadderCalculator>(winner, std::move(losers), std::move(drawers));
}

// Only queues the calculation; calculations are applied in the order in which they were added.
void CMetaserverApplication::AddLadderCalculator(std::unique_ptr<CLadderCalculator> calculator)
{
    m_calculators.push_back(std::move(calculator));
}

void CMetaserverApplication::ProcessLadderCalculators()
{
    while (!m_calculators.empty()) {
        std::unique_ptr<CLadderCalculator> calculator = std::move(m_calculators.front());
        // Taken off the list before it is applied, so a failing calculation is logged and dropped
        // instead of being tried forever, and the ones behind it still run.
        m_calculators.pop_front();
        try {
            CDatabaseTransaction transaction(m_database);
            calculator->Apply(m_database);
            transaction.Commit();
        } catch (const CDatabaseException& exception) {
            TARN_LOG(LOG_METASERVER) << "Calculator: failed to store the scores: " << exception.GetDescription()
                                     << std::endl;
        }
    }
}

// Stored games.

void CMetaserverApplication::OnUpdateGame(const CGameDataRequest& command)
{
    if (!command.Authenticate())
        return;
    TARN_LOG(LOG_METASERVER) << "Storing update." << std::endl;
    const CByteBuffer* data = command.GetGameData();
    if (data == nullptr || data->GetSize() == 0)
        return; // nothing to store: the row stays as it is
    const int32_t identity = command.GetGameIdentity();
    try {
        // The host alone stores the game: its players only read it.
        if (!IsCreatorOf(command.GetVerifiedUser(), identity)) {
            TARN_LOG(LOG_METASERVER) << "Update of game " << identity << " from " << command.GetVerifiedUser()
                                     << ", who did not create it, refused" << std::endl;
            return;
        }
        // Changes an existing row only. If no launch has stored data for this game, the statement
        // matches nothing and no row appears.
        m_database.Query("UPDATE quorvane_stored_games SET games = ? WHERE id = ?;",
                         {data->ToBase64(), Text(identity)});
    } catch (const CDatabaseException&) {
        TARN_LOG(LOG_METASERVER) << "Failed to store game." << std::endl;
    }
}

// Both kinds of request share the rights check and the loading; forStart chooses only the log text
// and the type of the answer.
void CMetaserverApplication::OnRequestStoredGame(const CGameRecordRequest& command, bool forStart)
{
    if (!command.Authenticate())
        return;
    const std::string& sender = command.GetVerifiedUser();
    const int32_t identity = command.GetGame().GetIdentity();
    // The answer is the record the client sent with the stored data added; its other fields are
    // not read from the database.
    CMetaserverGame game(command.GetGame());
    try {
        if (!MayReadStoredGame(sender, identity)) {
            TARN_LOG(LOG_METASERVER) << "Stored game " << identity << " refused to " << sender << std::endl;
            return;
        }
        const CQueryResult row =
            m_database.Query("SELECT * FROM quorvane_stored_games WHERE id = ?;", {Text(identity)});
        auto data = std::make_unique<CByteBuffer>();
        data->AppendBase64(row.GetValue(0, 1));
        // The record takes over the decoded data, which then travels with the answer.
        game.SetGameData(std::move(data));
    } catch (const std::exception&) {
        TARN_LOG(LOG_METASERVER) << "User " << sender << (forStart ? "Failed to start own game " : "Failed to collect game ")
                                 << identity << std::endl;
        return;
    }
    if (forStart)
        Post(std::make_unique<CStartOwnCommand>(game, command.GetTargetAddress(), command.GetTargetPort()));
    else
        Post(std::make_unique<CSendGameCommand>(game, command.GetTargetAddress(), command.GetTargetPort()));
}

void CMetaserverApplication::OnRequestUsersGames(const CRequestUsersGamesCommand& command)
{
    if (!command.Authenticate())
        return;
    const std::string& sender = command.GetVerifiedUser();
    // Owns the records until the end of the function, because the list handed to the answer holds
    // plain pointers to them.
    std::vector<std::unique_ptr<CMetaserverGame>> records;
    try {
        // Users asking for their own games pass on the name alone; the account type is looked up
        // only for someone else's list.
        if (command.GetUser() != sender && !IsAdministrator(AccountType(sender))) {
            TARN_LOG(LOG_METASERVER) << "Games of " << command.GetUser() << " refused to " << sender << std::endl;
            return;
        }
        const CQueryResult rows = m_database.Query(
            "SELECT * FROM created_quorvane_games WHERE creator = ? ORDER BY id;", {command.GetUser()});
        // The rows come in rising id order and are read from the end, so the newest game leads:
        // ids 3, 7 and 9 are listed as 9, 7, 3.
        for (int32_t row = rows.GetRowCount() - 1; row >= 0; --row) {
            // The columns are taken by position from "SELECT *": 0 id, 1 name, 2 creator, 3
            // status, 4 ladder, 5 password, 6 date, 7 type. A column inserted between them would
            // shift every field after it.
            auto game = std::make_unique<CMetaserverGame>(
                GetGameTypeFromName(rows.GetValue(row, 7)), 0, 0, rows.GetValue(row, 1), rows.GetValue(row, 2),
                Number(rows.GetValue(row, 4)) != 0, rows.GetValue(row, 5), ParseMetaserverDate(rows.GetValue(row, 6)));
            game->SetIdentity(Number(rows.GetValue(row, 0)));
            game->SetStatus(GetGameStatusFromName(rows.GetValue(row, 3)));
            // The row's password column holds the hash, so it is masked before the record can
            // leave the server.
            game->SetPassword(ShownGamePassword(game->GetPassword()));
            records.push_back(std::move(game));
        }
    } catch (const CDatabaseException&) {
        TARN_LOG(LOG_METASERVER) << "User " << sender << "failed get games of " << command.GetUser() << std::endl;
        return;
    }
    // A user without games gets no answer at all, not an empty list.
    if (records.empty())
        return;
    std::vector<const CMetaserverGame*> games;
    for (const auto& record : records)
        games.push_back(record.get());
    Post(std::make_unique<CGameListCommand>(command.GetTargetAddress(), command.GetTargetPort(), games, 2));
}

// The owner of a game.

void CMetaserverApplication::OnChangeOwner(const CChangeOwnerCommand& command)
{
    if (!command.Authenticate())
        return;
    const std::string& sender = command.GetVerifiedUser();
    const std::string& newOwner = command.GetNewOwner();
    const std::string identity = std::to_string(command.GetGameIdentity());
    try {
        if (!IsCreatorOf(sender, static_cast<int32_t>(command.GetGameIdentity())) &&
            !IsAdministrator(AccountType(sender))) {
            TARN_LOG(LOG_METASERVER) << "Owner change of game " << identity << " by " << sender << " refused"
                                     << std::endl;
            return;
        }
        const CQueryResult account = m_database.Query("SELECT * FROM users WHERE username = ?;", {newOwner});
        // The new owner needs an account; for an unknown name nothing changes and nobody is told.
        if (account.IsEmpty())
            return;
        const std::string type = account.GetValue(0, 4);
        // Matched by the account's own id and not through the user registry, so a recorded player
        // can be given the game while logged out.
        const bool played = !m_database
                                 .Query("SELECT * FROM users_in_quorvanegames WHERE game = ? AND user = ?;",
                                        {identity, account.GetValue(0, 0)})
                                 .IsEmpty();
        // The game goes only to someone recorded as its player, or to an account of type "vellmar"
        // or with administrator rights. This holds even when an administrator makes the request.
        if (!played && type != "vellmar" && !IsAdministrator(type))
            return;
        m_database.Query("UPDATE created_quorvane_games SET creator = ? WHERE id = ?;", {newOwner, identity});
    } catch (const CDatabaseException&) {
        TARN_LOG(LOG_METASERVER) << "User " << sender << "failed to set gameowner to " << newOwner << std::endl;
    }
}
