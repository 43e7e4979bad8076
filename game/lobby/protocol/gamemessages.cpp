/*
 * Turns the lobby's game messages into script blocks and back, and passes each received one to
 * whoever handles it. Write puts the base class's fields first and then the message's own;
 * HandleToken takes the keys it knows and leaves the rest to the base class, so the two must agree
 * on key and value form. Execute then looks up the server object or a receiver by id, and does
 * nothing when the lookup gives null. Requests build on CMetaserverCommand with a user name and
 * password, answers on CMetaserverAnswer with an address and port. Messages that share a payload
 * share a base class, which tells them apart by GetType.
 */
#include "game/lobby/protocol/gamemessages.h"

#include "engine/platform/compression.h"
#include "engine/script/idtables.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "game/lobby/protocol/lobbyforms.h"
#include "game/lobby/protocol/md5.h"
#include "game/lobby/protocol/metaserverreceivers.h"

#include <utility>

CGameListCommand::CGameListCommand() : CMetaserverAnswer(KEYWORD_GAMELIST, 0, 0)
{
}

CGameListCommand::CGameListCommand(uint32_t address, uint16_t port, const std::vector<const CMetaserverGame*>& games,
                                   int32_t type)
    : CMetaserverAnswer(KEYWORD_GAMELIST, address, port), m_type(type)
{
    // Each record is copied, so the message does not depend on the caller's games once it is
    // built. The pointers are dereferenced unchecked and must not be null.
    for (const CMetaserverGame* game : games)
        m_games.push_back(std::make_unique<CMetaserverGame>(*game));
}

// Written out because a vector of unique_ptr cannot be copied; Clone relies on it. A field added
// to the class must be added here too, or clones will lose it.
CGameListCommand::CGameListCommand(const CGameListCommand& other) : CMetaserverAnswer(other), m_type(other.m_type)
{
    for (const auto& game : other.m_games)
        m_games.push_back(std::make_unique<CMetaserverGame>(*game));
}

void CGameListCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    lobbyforms::WriteBlockList(writer, KEYWORD_GAMELIST, KEYWORD_GAME, m_games);
    // Written as an int but read back through ReadDigit, so the type has to be a value the digit
    // reader accepts.
    writer.WriteInt(KEYWORD_TYPE, m_type);
}

void CGameListCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_GAMELIST)
        lobbyforms::ReadBlockList(reader, KEYWORD_GAME, m_games);
    else if (keyId == KEYWORD_TYPE)
        lobbyforms::ReadDigit(reader, m_type);
    else
        CCommand::HandleToken(reader, keyId);
}

void CGameListCommand::Execute()
{
    if (m_type != 1)
        return; // the own-games and stored-games receivers are not in this client
    // Without a registered receiver the list is dropped without any report.
    if (CGameListReceiver* receiver = FindObjectById<CGameListReceiver>(kGameListReceiverId))
        receiver->OnGameList(m_games);
}

std::unique_ptr<CCommand> CGameListCommand::Clone(const std::string&) const
{
    return std::make_unique<CGameListCommand>(*this);
}

void CGameRecordRequest::Write(CScriptWriter& writer) const
{
    CMetaserverCommand::Write(writer);
    writer.WriteObject(KEYWORD_GAME, m_game);
}

void CGameRecordRequest::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_GAME) {
        // Starting from a fresh record keeps values of an earlier one from showing through where
        // the block leaves a field out. A second game block therefore replaces the first instead
        // of being merged into it.
        m_game = CMetaserverGame();
        lobbyforms::ReadObject(reader, m_game);
    } else {
        CMetaserverCommand::HandleToken(reader, keyId);
    }
}

// One handler serves three messages and picks the server call by type. KEYWORD_REQUESTSTARTOWN
// calls OnRequestStoredGame with true, KEYWORD_REQUESTGAME calls it with false.
void CGameRecordRequest::Execute()
{
    CMetaserverServer* server = FindMetaserverServer();
    if (server == nullptr)
        return;
    // The static_cast holds only because the class built with KEYWORD_ANNOUNCE is
    // CAnnounceCommand. Another subclass passing that type would make the cast undefined
    // behaviour.
    if (GetType() == KEYWORD_ANNOUNCE)
        server->OnAnnounce(static_cast<const CAnnounceCommand&>(*this));
    else
        server->OnRequestStoredGame(*this, GetType() == KEYWORD_REQUESTSTARTOWN);
}

CAnnounceCommand::CAnnounceCommand() : CGameRecordRequest(KEYWORD_ANNOUNCE, CMetaserverGame(), "", "")
{
}

CAnnounceCommand::CAnnounceCommand(const CMetaserverGame& game, const std::string& userName,
                                   const std::string& password, bool isNew)
    : CGameRecordRequest(KEYWORD_ANNOUNCE, game, userName, password), m_new(isNew)
{
}

// The type key here carries a yes/no flag, unlike the game list, where the same key carries a
// number. The reader must use ReadBool to match.
void CAnnounceCommand::Write(CScriptWriter& writer) const
{
    CGameRecordRequest::Write(writer);
    writer.WriteBool(KEYWORD_TYPE, m_new);
}

void CAnnounceCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_TYPE)
        reader.ReadBool(m_new);
    else
        CGameRecordRequest::HandleToken(reader, keyId);
}

std::unique_ptr<CCommand> CAnnounceCommand::Clone(const std::string&) const
{
    return std::make_unique<CAnnounceCommand>(*this);
}

CRequestStartOwnCommand::CRequestStartOwnCommand()
    : CGameRecordRequest(KEYWORD_REQUESTSTARTOWN, CMetaserverGame(), "", "")
{
}

CRequestStartOwnCommand::CRequestStartOwnCommand(const CMetaserverGame& game, const std::string& userName,
                                                 const std::string& password)
    : CGameRecordRequest(KEYWORD_REQUESTSTARTOWN, game, userName, password)
{
}

std::unique_ptr<CCommand> CRequestStartOwnCommand::Clone(const std::string&) const
{
    return std::make_unique<CRequestStartOwnCommand>(*this);
}

CRequestGameCommand::CRequestGameCommand() : CGameRecordRequest(KEYWORD_REQUESTGAME, CMetaserverGame(), "", "")
{
}

CRequestGameCommand::CRequestGameCommand(const CMetaserverGame& game, const std::string& userName,
                                         const std::string& password)
    : CGameRecordRequest(KEYWORD_REQUESTGAME, game, userName, password)
{
}

std::unique_ptr<CCommand> CRequestGameCommand::Clone(const std::string&) const
{
    return std::make_unique<CRequestGameCommand>(*this);
}

CRemoveGameCommand::CRemoveGameCommand() : CRemoveGameCommand("", "", "")
{
}

// The creator names the game to remove and is separate from userName, which goes to the base class
// as the sender.
CRemoveGameCommand::CRemoveGameCommand(const std::string& creator, const std::string& userName,
                                       const std::string& password)
    : CMetaserverCommand(KEYWORD_REMOVEGAME, userName, password), m_creator(creator)
{
}

void CRemoveGameCommand::Write(CScriptWriter& writer) const
{
    CMetaserverCommand::Write(writer);
    // KEYWORD_GAME holds a plain string here, the creator's name, while the record messages put a
    // whole object under the same key. What the key means depends on the message type.
    writer.WriteString(KEYWORD_GAME, m_creator);
}

void CRemoveGameCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_GAME)
        reader.ReadString(m_creator);
    else
        CMetaserverCommand::HandleToken(reader, keyId);
}

void CRemoveGameCommand::Execute()
{
    if (CMetaserverServer* server = FindMetaserverServer())
        server->OnRemoveGame(*this);
}

std::unique_ptr<CCommand> CRemoveGameCommand::Clone(const std::string&) const
{
    return std::make_unique<CRemoveGameCommand>(*this);
}

// Joined starts out true, so a message read without a type field counts as a join, or as an
// admission when it is an answer.
CJoinGameCommand::CJoinGameCommand() : CJoinGameCommand("", "", true, "", "")
{
}

// Two passwords pass through here: gamePassword is kept in m_password and written with this
// message's own fields, while password belongs to the sender and goes to the base class. Both are
// strings, so swapping them still compiles.
CJoinGameCommand::CJoinGameCommand(const std::string& creator, const std::string& userName, bool joined,
                                   const std::string& gamePassword, const std::string& password)
    : CMetaserverCommand(KEYWORD_JOINGAME, userName, password),
      m_creator(creator),
      m_password(gamePassword),
      m_joined(joined)
{
}

void CJoinGameCommand::Write(CScriptWriter& writer) const
{
    CMetaserverCommand::Write(writer);
    writer.WriteString(KEYWORD_GAME, m_creator);
    writer.WriteString(KEYWORD_PASSWORD, m_password);
    writer.WriteBool(KEYWORD_TYPE, m_joined);
}

void CJoinGameCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_GAME)
        reader.ReadString(m_creator);
    else if (keyId == KEYWORD_PASSWORD)
        reader.ReadString(m_password);
    else if (keyId == KEYWORD_TYPE)
        reader.ReadBool(m_joined);
    else
        CMetaserverCommand::HandleToken(reader, keyId);
}

// The answer reuses the request's class with its fields given a second meaning: m_joined says
// whether the player was admitted and m_password carries the token. With admitted false and token
// "abc", the answer holds false and an empty password, so a refusal never gives the token away.
std::unique_ptr<CJoinGameCommand> CJoinGameCommand::MakeAnswer(const CJoinGameCommand& request, bool admitted,
                                                               const std::string& token)
{
    auto answer = std::make_unique<CJoinGameCommand>(request.GetCreator(), "", admitted, admitted ? token : "", "");
    // The constructor takes no address, so the target is carried over from the request by hand;
    // without these two calls the answer would not have the request's destination.
    answer->SetTargetAddress(request.GetTargetAddress());
    answer->SetTargetPort(request.GetTargetPort());
    return answer;
}

// The same message runs on both ends, and the verified user decides which role it has. An empty
// name means an answer for the local receiver, any other name means a request for the server.
void CJoinGameCommand::Execute()
{
    // Every request names its sender; the server's answer names none.
    if (GetVerifiedUser().empty()) {
        if (CJoinAdmittedReceiver* receiver = FindObjectById<CJoinAdmittedReceiver>(kJoinAdmittedReceiverId))
            receiver->OnJoinAdmitted(m_joined ? m_password : std::string());
        return;
    }
    if (CMetaserverServer* server = FindMetaserverServer())
        server->OnJoinGame(*this);
}

std::unique_ptr<CCommand> CJoinGameCommand::Clone(const std::string&) const
{
    return std::make_unique<CJoinGameCommand>();
}

void CGameRecordAnswer::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    writer.WriteObject(KEYWORD_GAME, m_game);
}

void CGameRecordAnswer::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_GAME) {
        // Reset for the same reason as in CGameRecordRequest: nothing of a previously held record
        // may remain after reading.
        m_game = CMetaserverGame();
        lobbyforms::ReadObject(reader, m_game);
    } else {
        CCommand::HandleToken(reader, keyId);
    }
}

CAnnounceDoneCommand::CAnnounceDoneCommand() : CGameRecordAnswer(KEYWORD_ANNOUNCEDONE)
{
}

CAnnounceDoneCommand::CAnnounceDoneCommand(const CMetaserverGame& game, uint32_t address, uint16_t port,
                                           std::string admissionKey)
    : CGameRecordAnswer(KEYWORD_ANNOUNCEDONE, game, address, port), m_admissionKey(std::move(admissionKey))
{
}

void CAnnounceDoneCommand::Write(CScriptWriter& writer) const
{
    CGameRecordAnswer::Write(writer);
    // The admission key travels under the password key, after the game record that the base class
    // writes.
    writer.WriteString(KEYWORD_PASSWORD, m_admissionKey);
}

void CAnnounceDoneCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_PASSWORD)
        reader.ReadString(m_admissionKey);
    else
        CGameRecordAnswer::HandleToken(reader, keyId);
}

void CAnnounceDoneCommand::Execute()
{
    // The receiver gets the game and its admission key together; the key is the kind of input
    // JoinAdmissionToken combines with a player's name.
    if (CAnnounceDoneReceiver* receiver = FindObjectById<CAnnounceDoneReceiver>(kAnnounceDoneReceiverId))
        receiver->OnAnnounceDone(GetGame(), m_admissionKey);
}

std::unique_ptr<CCommand> CAnnounceDoneCommand::Clone(const std::string&) const
{
    return std::make_unique<CAnnounceDoneCommand>();
}

CStartOwnCommand::CStartOwnCommand() : CGameRecordAnswer(KEYWORD_STARTOWN)
{
}

CStartOwnCommand::CStartOwnCommand(const CMetaserverGame& game, uint32_t address, uint16_t port)
    : CGameRecordAnswer(KEYWORD_STARTOWN, game, address, port)
{
}

std::unique_ptr<CCommand> CStartOwnCommand::Clone(const std::string&) const
{
    return std::unique_ptr<CCommand>(new CStartOwnCommand(*this));
}

CSendGameCommand::CSendGameCommand() : CGameRecordAnswer(KEYWORD_SENDGAME)
{
}

CSendGameCommand::CSendGameCommand(const CMetaserverGame& game, uint32_t address, uint16_t port)
    : CGameRecordAnswer(KEYWORD_SENDGAME, game, address, port)
{
}

std::unique_ptr<CCommand> CSendGameCommand::Clone(const std::string&) const
{
    return std::unique_ptr<CCommand>(new CSendGameCommand(*this));
}

// Takes ownership of the uncompressed data and keeps only a compressed copy. Null data leaves
// m_data null, and Write then omits the game field altogether.
CGameDataRequest::CGameDataRequest(int32_t typeId, int32_t identity, std::unique_ptr<CByteBuffer> data,
                                   const std::string& userName, const std::string& password)
    : CMetaserverCommand(typeId, userName, password), m_gameIdentity(identity)
{
    if (data == nullptr)
        return;
    m_data = std::make_unique<CByteBuffer>();
    // Compressing once here lets Write stay const and send the stored bytes as they are. Reading
    // does not decompress, so m_data is in compressed form on the receiving side as well.
    CompressBuffer(*data, *m_data);
}

// Copies the buffer itself, and null stays null. The bytes are already compressed, so a copy must
// not go through the constructor above, which would compress them a second time.
CGameDataRequest::CGameDataRequest(const CGameDataRequest& other)
    : CMetaserverCommand(other),
      m_data(other.m_data != nullptr ? std::make_unique<CByteBuffer>(*other.m_data) : nullptr),
      m_gameIdentity(other.m_gameIdentity),
      m_damaged(other.m_damaged)
{
}

void CGameDataRequest::Write(CScriptWriter& writer) const
{
    CMetaserverCommand::Write(writer);
    if (m_data != nullptr) {
        // An empty buffer still writes its key with an empty block, which keeps "data present but
        // empty" distinct from "no data", where the key is missing.
        if (m_data->GetSize() == 0) {
            writer.WriteKey(KEYWORD_GAME);
            writer.BeginBlock();
            writer.EndBlock();
        } else {
            writer.WriteLongString(KEYWORD_GAME, *m_data);
        }
    }
    writer.WriteInt(KEYWORD_IDENTITY, m_gameIdentity);
}

void CGameDataRequest::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_IDENTITY) {
        reader.ReadInt(m_gameIdentity);
    } else if (keyId == KEYWORD_GAME) {
        auto data = std::make_unique<CByteBuffer>();
        // The error list may already hold entries from earlier parts of the input, so only growth
        // during this read counts. With 2 errors before and 3 after, the data is damaged; with 2
        // before and 2 after, it is kept.
        const size_t errors = reader.GetErrorList().size();
        reader.ReadLongString(*data);
        if (reader.GetErrorList().size() != errors) {
            // Damaged data leaves m_data null, just as absent data does; m_damaged is what tells
            // the two cases apart.
            m_damaged = true;
            m_data.reset();
        } else {
            // Stored only after a read without new errors, so m_data never holds a partly read
            // buffer.
            m_data = std::move(data);
        }
    } else {
        CMetaserverCommand::HandleToken(reader, keyId);
    }
}

// A message with damaged data is still delivered, since nothing here tests m_damaged. Any type
// other than KEYWORD_LAUNCH is handled as an update, so a new subclass needs its own branch.
void CGameDataRequest::Execute()
{
    CMetaserverServer* server = FindMetaserverServer();
    if (server == nullptr)
        return;
    if (GetType() == KEYWORD_LAUNCH)
        server->OnLaunch(*this);
    else
        server->OnUpdateGame(*this);
}

CLaunchCommand::CLaunchCommand() : CGameDataRequest(KEYWORD_LAUNCH)
{
}

// Ownership of the data moves on to the base class, which does the compressing; the caller's
// pointer is null afterwards.
CLaunchCommand::CLaunchCommand(int32_t identity, std::unique_ptr<CByteBuffer> data, const std::string& userName,
                               const std::string& password)
    : CGameDataRequest(KEYWORD_LAUNCH, identity, std::move(data), userName, password)
{
}

std::unique_ptr<CCommand> CLaunchCommand::Clone(const std::string&) const
{
    return std::make_unique<CLaunchCommand>();
}

CUpdateGameCommand::CUpdateGameCommand() : CGameDataRequest(KEYWORD_UPDATEGAME)
{
}

CUpdateGameCommand::CUpdateGameCommand(int32_t identity, std::unique_ptr<CByteBuffer> data,
                                       const std::string& userName, const std::string& password)
    : CGameDataRequest(KEYWORD_UPDATEGAME, identity, std::move(data), userName, password)
{
}

std::unique_ptr<CCommand> CUpdateGameCommand::Clone(const std::string&) const
{
    return std::unique_ptr<CCommand>(new CUpdateGameCommand(*this));
}

CGameLaunchedCommand::CGameLaunchedCommand(uint32_t address, uint16_t port)
    : CMetaserverAnswer(KEYWORD_GAMELAUNCHED, address, port)
{
}

// The arrival of the message is the whole signal: the receiver is called without any data from it.
void CGameLaunchedCommand::Execute()
{
    if (CGameLaunchedReceiver* receiver = FindObjectById<CGameLaunchedReceiver>(kGameLaunchedReceiverId))
        receiver->OnStartGame();
}

std::unique_ptr<CCommand> CGameLaunchedCommand::Clone(const std::string&) const
{
    return std::make_unique<CGameLaunchedCommand>(*this);
}

CUpdateGameStatusCommand::CUpdateGameStatusCommand() : CMetaserverCommand(KEYWORD_UPDATEGAMESTATUS, "", "")
{
}

// Identity comes before status in the parameters although Write puts status first. Both are
// int32_t, so arguments in the wrong order compile without complaint.
CUpdateGameStatusCommand::CUpdateGameStatusCommand(int32_t identity, int32_t status, std::string winner,
                                                   std::vector<std::string> drawers, const std::string& userName,
                                                   const std::string& password)
    : CMetaserverCommand(KEYWORD_UPDATEGAMESTATUS, userName, password),
      m_status(status),
      m_gameIdentity(identity),
      m_winner(std::move(winner)),
      m_drawers(std::move(drawers))
{
}

void CUpdateGameStatusCommand::Write(CScriptWriter& writer) const
{
    CMetaserverCommand::Write(writer);
    writer.WriteInt(KEYWORD_STATUS, m_status);
    writer.WriteInt(KEYWORD_IDENTITY, m_gameIdentity);
    writer.WriteString(KEYWORD_WINNER, m_winner);
    // The drawers go out as a list of plain names, not as user records, and have to be read back
    // with ReadStringList.
    lobbyforms::WriteStringList(writer, KEYWORD_USERSLIST, m_drawers);
}

void CUpdateGameStatusCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_STATUS)
        lobbyforms::ReadDigit(reader, m_status);
    else if (keyId == KEYWORD_IDENTITY)
        reader.ReadInt(m_gameIdentity);
    else if (keyId == KEYWORD_WINNER)
        reader.ReadString(m_winner);
    else if (keyId == KEYWORD_USERSLIST)
        lobbyforms::ReadStringList(reader, m_drawers);
    else
        CMetaserverCommand::HandleToken(reader, keyId);
}

void CUpdateGameStatusCommand::Execute()
{
    if (CMetaserverServer* server = FindMetaserverServer())
        server->OnUpdateGameStatus(*this);
}

std::unique_ptr<CCommand> CUpdateGameStatusCommand::Clone(const std::string&) const
{
    return std::make_unique<CUpdateGameStatusCommand>(*this);
}

CChangeOwnerCommand::CChangeOwnerCommand() : CMetaserverCommand(KEYWORD_CHANGEOWNER, "", "")
{
}

// The identity is unsigned here, whereas the data and status messages keep theirs as int32_t.
CChangeOwnerCommand::CChangeOwnerCommand(uint32_t identity, std::string newOwner, const std::string& userName,
                                         const std::string& password)
    : CMetaserverCommand(KEYWORD_CHANGEOWNER, userName, password), m_newOwner(std::move(newOwner)), m_game(identity)
{
}

void CChangeOwnerCommand::Write(CScriptWriter& writer) const
{
    CMetaserverCommand::Write(writer);
    writer.WriteString(KEYWORD_NEWOWNER, m_newOwner);
    // Here KEYWORD_GAME carries the game's number, not a record or a creator's name. The unsigned
    // writer and reader belong together: an identity such as 3000000000 is above 2147483647 and
    // would not fit an int32_t.
    writer.WriteUnsigned(KEYWORD_GAME, m_game);
}

void CChangeOwnerCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_NEWOWNER)
        reader.ReadString(m_newOwner);
    else if (keyId == KEYWORD_GAME)
        reader.ReadUnsigned(m_game);
    else
        CMetaserverCommand::HandleToken(reader, keyId);
}

void CChangeOwnerCommand::Execute()
{
    if (CMetaserverServer* server = FindMetaserverServer())
        server->OnChangeOwner(*this);
}

std::unique_ptr<CCommand> CChangeOwnerCommand::Clone(const std::string&) const
{
    return std::make_unique<CChangeOwnerCommand>(*this);
}

CRequestUsersGamesCommand::CRequestUsersGamesCommand() : CMetaserverCommand(KEYWORD_REQUESTUSERSGAMES, "", "")
{
}

// The user asked about is kept apart from userName, the sender, so the two can be different
// people.
CRequestUsersGamesCommand::CRequestUsersGamesCommand(std::string user, const std::string& userName,
                                                     const std::string& password)
    : CMetaserverCommand(KEYWORD_REQUESTUSERSGAMES, userName, password), m_user(std::move(user))
{
}

void CRequestUsersGamesCommand::Write(CScriptWriter& writer) const
{
    CMetaserverCommand::Write(writer);
    writer.WriteString(KEYWORD_USER, m_user);
}

void CRequestUsersGamesCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_USER)
        reader.ReadString(m_user);
    else
        CMetaserverCommand::HandleToken(reader, keyId);
}

void CRequestUsersGamesCommand::Execute()
{
    if (CMetaserverServer* server = FindMetaserverServer())
        server->OnRequestUsersGames(*this);
}

std::unique_ptr<CCommand> CRequestUsersGamesCommand::Clone(const std::string&) const
{
    return std::make_unique<CRequestUsersGamesCommand>(*this);
}

// Gives the hex digest of key, colon and player name, so key "k1" and player "Bob" hash the text
// "k1:Bob". Whoever compares tokens must build the text in exactly this order and with the same
// spelling of the name, since any difference changes the digest.
std::string JoinAdmissionToken(const std::string& admissionKey, const std::string& player)
{
    // The colon marks where the key ends. Without it, key "ab" with player "c" and key "a" with
    // player "bc" would both hash "abc" and share a token.
    return MD5HexDigest(admissionKey + ":" + player);
}
