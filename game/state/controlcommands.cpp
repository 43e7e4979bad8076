/*
 * Carries the acts that prepare and steer a game: who plays which country, players coming and
 * going, the start date, the difficulty, the start itself and a save sent to the other machines. A
 * command with data of its own writes its keys after those of CCommand, and its HandleToken reads
 * the same keys back and passes the rest to the base. Where a command touches both the game state
 * and the screen, the state changes first, so that the screen is told of what already holds.
 * CStartGameCommand ends the preparation, and WhilePrepared refuses the date, difficulty and
 * controller-clearing commands from then on.
 */
#include "game/state/controlcommands.h"

#include "game/state/statecheck.h"

#include "engine/platform/log.h"
#include "engine/script/idtables.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/session/commandregistry.h"
#include "engine/script/maprenderingoptions.h"
#include "engine/session/session.h"
#include "game/character/charactercommands.h"
#include "game/country/countrycommands.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/definitions/gamesettings.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/economy/economycommands.h"
#include "game/events/selecteventoptioncommand.h"
#include "game/history/historydatabase.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/unitcommands.h"
#include "game/state/bookmarkcommands.h"
#include "game/state/gameidler.h"
#include "game/state/gamestate.h"

#include <algorithm>

namespace
{
// The map of the game in preparation: the political colours.
constexpr int32_t SETUP_MAP_MASK = 0xFF9A;
// Set together with the mask when the historical date is set, in place of whatever mode the
// settings held.
constexpr int32_t SETUP_MAP_MODE = 2;

// The commands that set a game up are taken only while it is prepared.
bool WhilePrepared(const char* command)
{
    if (GetGameState()->IsInPreparation())
        return true;
    // The refusal is logged here with the command's name, so the IsValid methods just return the
    // answer.
    TARN_LOG(LOG_ERROR) << command << " refused: the game has begun" << std::endl;
    return false;
}
} // namespace

CSetControllerCommand::CSetControllerCommand() : CCommand(KEYWORD_SET_CONTROLLER, false)
{
}

CSetControllerCommand::CSetControllerCommand(const CCountryTag& country, const CCountryTag& other, int32_t machineId)
    : CCommand(KEYWORD_SET_CONTROLLER, false), m_country(country), m_other(other), m_machineId(machineId)
{
}

void CSetControllerCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    writer.WriteInt(KEYWORD_MACHINEID, m_machineId);
    // A country without letters goes out as "---", so the key has a value to read. The other
    // country is left out instead when it is not valid, and the reader's m_other then keeps its
    // initial state.
    writer.WriteString(KEYWORD_COUNTRY, m_country.GetLetters().empty() ? "---" : m_country.GetLetters());
    if (m_other.IsValid())
        writer.WriteString(KEYWORD_OTHER, m_other.GetLetters());
}

void CSetControllerCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    std::string letters;
    switch (keyId) {
    case KEYWORD_MACHINEID:
        reader.ReadInt(m_machineId);
        break;
    case KEYWORD_COUNTRY:
        reader.ReadString(letters);
        m_country = GetCountryDatabase().FindTag(letters);
        break;
    case KEYWORD_OTHER:
        reader.ReadString(letters);
        m_other = GetCountryDatabase().FindTag(letters);
        break;
    default:
        CCommand::HandleToken(reader, keyId);
        break;
    }
}

bool CSetControllerCommand::IsValid() const
{
    // A tag of index 0 goes on to the refusal test below even if it is not valid. Any other
    // invalid tag is turned down here, without a line in the log.
    if (m_country.GetIndex() != 0 && !m_country.IsValid())
        return false;
    // The machine the command names is its sender: the host takes it from
    // no other (the authority table), and its own commands name the machine
    // they are for.
    const std::string refusal = GetGameState()->GetCountryRefusal(m_machineId, m_country);
    // An empty text means that nothing speaks against it; otherwise the text is the reason, and
    // goes into the log.
    if (refusal.empty())
        return true;
    TARN_LOG(LOG_ERROR) << "set_controller refused: machine " << m_machineId << " may not take "
                        << m_country.GetLetters() << ": " << refusal << std::endl;
    return false;
}

// Works in three steps: the country left behind goes to the computer if nobody else plays it, the
// machine gets its new country, and the screen hears of the seat as it stands after the change.
void CSetControllerCommand::Execute()
{
    CGameState* game = GetGameState();
    const std::vector<CPlayerEntry>& players = game->GetPlayers();
    if (m_other.IsValid()) {
        // The machine's own entry is passed over, because it may still name the country being left
        // until SetPlayerCountry runs below. If machines 1 and 2 share the country and 1 leaves,
        // the entry of 2 counts and the controller stays; if 1 played it alone, the computer takes
        // over.
        const bool held = std::any_of(players.begin(), players.end(), [this](const CPlayerEntry& entry) {
            return entry.playerId != m_machineId && entry.country == m_other;
        });
        if (!held) {
            game->SetController(m_other, CGameState::CONTROLLER_COMPUTER);
            TARN_LOG(LOG_GAME) << "AI will control " << m_other.GetLetters() << std::endl;
        }
    }
    IGameIdler* idler = game->GetIdler();
    const CSession* session = idler != nullptr ? idler->GetSession() : nullptr;
    // Without a screen or a session there is no other machine to tell apart, so the command counts
    // as local. With a session, it is local just on the machine whose player the command names.
    const bool local = session == nullptr || session->GetLocalPlayer() == m_machineId;
    game->SetPlayerCountry(m_machineId, m_country, local);
    // FindPlayerEntry returns a reference, so there is an entry to look at even for a machine
    // without a seat. Comparing the id keeps such an entry from being reported to the screen.
    if (idler != nullptr)
        if (const CPlayerEntry& seat = game->FindPlayerEntry(m_machineId); seat.playerId == m_machineId)
            idler->OnPlayerCountryChanged(seat);
}

std::unique_ptr<CCommand> CSetControllerCommand::Clone(const std::string&) const
{
    return std::make_unique<CSetControllerCommand>(*this);
}

// --- addplayer -----------------------------------------------------------------

CAddPlayerCommand::CAddPlayerCommand() : CCommand(KEYWORD_ADDPLAYER, false)
{
}

CAddPlayerCommand::CAddPlayerCommand(std::string name, int32_t machineId, bool join, std::string token)
    : CCommand(KEYWORD_ADDPLAYER, false), m_name(std::move(name)), m_machineId(machineId), m_join(join),
      m_token(std::move(token))
{
}

void CAddPlayerCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    writer.WriteString(KEYWORD_NAME, m_name);
    writer.WriteInt(KEYWORD_MACHINEID, m_machineId);
    // The one flag tells a join (true) from a leave (false); both travel as "addplayer".
    writer.WriteBool(KEYWORD_VALUE, m_join);
    // An empty token is not written at all, so the reading side keeps its initial one.
    if (!m_token.empty())
        writer.WriteString(KEYWORD_PASSWORD, m_token);
}

void CAddPlayerCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_NAME:
        reader.ReadString(m_name);
        break;
    case KEYWORD_MACHINEID:
        reader.ReadInt(m_machineId);
        break;
    case KEYWORD_VALUE:
        reader.ReadBool(m_join);
        break;
    case KEYWORD_PASSWORD:
        reader.ReadString(m_token);
        break;
    default:
        CCommand::HandleToken(reader, keyId);
        break;
    }
}

bool CAddPlayerCommand::IsValid() const
{
    if (m_name.empty())
        return false;
    // A leave needs no more than a name. Whether the machine holds a seat is settled in Execute,
    // by what RemovePlayer returns.
    if (!m_join)
        return true;
    // Whatever the joining machine checked, on every machine alike.
    const std::string refusal = GetGameState()->GetSeatRefusal(m_name, m_machineId);
    if (refusal.empty())
        return true;
    TARN_LOG(LOG_ERROR) << "addplayer refused: " << m_name << " may not join at machine " << m_machineId << ": "
                        << refusal << std::endl;
    return false;
}

void CAddPlayerCommand::Execute()
{
    CGameState* game = GetGameState();
    IGameIdler* idler = game->GetIdler();
    if (m_join) {
        // The new seat starts with an empty tag: a country comes later, through
        // CSetControllerCommand.
        const CPlayerEntry seat{m_name, m_machineId, CCountryTag()};
        game->AddPlayer(seat);
        TARN_LOG(LOG_GAME) << "Player " << m_name << " joins at machine " << m_machineId << std::endl;
        if (idler != nullptr)
            idler->OnPlayerJoined(seat);
        return;
    }
    // A copy, not a reference: RemovePlayer takes the entry away, and the screen still needs it
    // afterwards.
    const CPlayerEntry leaving = game->FindPlayerEntry(m_machineId);
    // When no player was removed, neither the log nor the screen hears of a leave.
    if (game->RemovePlayer(m_machineId)) {
        TARN_LOG(LOG_GAME) << "Player " << m_name << " leaves machine " << m_machineId << std::endl;
        if (idler != nullptr)
            idler->OnPlayerLeft(leaving);
    }
}

std::unique_ptr<CCommand> CAddPlayerCommand::Clone(const std::string&) const
{
    return std::make_unique<CAddPlayerCommand>(*this);
}

// --- startgame ------------------------------------------------------------------

CStartGameCommand::CStartGameCommand() : CCommand(KEYWORD_STARTGAME, false)
{
}

void CStartGameCommand::Execute()
{
    CGameState* game = GetGameState();
    // From here on the game goes on: no machine joins or changes country.
    game->EndPreparation();
    // Comes after EndPreparation, so whatever the screen does in StartGame already meets a game
    // that has begun. Without a screen the preparation ends all the same.
    if (IGameIdler* idler = game->GetIdler())
        idler->StartGame();
}

std::unique_ptr<CCommand> CStartGameCommand::Clone(const std::string&) const
{
    return std::make_unique<CStartGameCommand>(*this);
}

// --- sethistoricaldate -------------------------------------------------------------

CSetHistoricalDateCommand::CSetHistoricalDateCommand() : CCommand(KEYWORD_SETHISTORICALDATE, false)
{
}

CSetHistoricalDateCommand::CSetHistoricalDateCommand(const CDate& date)
    : CCommand(KEYWORD_SETHISTORICALDATE, false), m_date(date)
{
}

void CSetHistoricalDateCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    // The date travels as a whole number of hours, not as the text a bookmark uses; HandleToken
    // must read it back the same way.
    writer.WriteInt(KEYWORD_DATE, m_date.GetHours());
}

void CSetHistoricalDateCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId != KEYWORD_DATE) {
        CCommand::HandleToken(reader, keyId);
        return;
    }
    // Starts from the date already held, so that a read which leaves the number alone leaves the
    // date alone as well.
    int32_t hours = m_date.GetHours();
    reader.ReadInt(hours);
    m_date = CDate::FromHours(hours);
}

bool CSetHistoricalDateCommand::IsValid() const
{
    // The date itself is not judged here: one outside the game's range is accepted and moved to
    // the nearer end by Execute.
    return WhilePrepared("sethistoricaldate");
}

// Both ends belong to the range. If it ran from hour 100 to hour 500, a date at 50 would give 100,
// one at 700 would give 500, and 500 itself would stay.
CDate CSetHistoricalDateCommand::ClampToDefines(const CDate& date)
{
    const CDefines& defines = GetDefines();
    if (date < defines.GetStartDate())
        return defines.GetStartDate();
    if (date > defines.GetEndDate())
        return defines.GetEndDate();
    return date;
}

void CSetHistoricalDateCommand::Execute()
{
    // Clamped on execution rather than in the constructor, so a date read from a message is
    // bounded too.
    const CDate to = ClampToDefines(m_date);
    CGameState* game = GetGameState();
    // Must run before SetDate: the history is carried out from the date the game still has to the
    // new one, and afterwards both ends would be the same.
    GetHistoryDatabase().Execute(game->GetDate(), to);
    game->SetDate(to);
    // Follows the history and the new date, so that the countries are refreshed from the state
    // they are to show.
    game->RefreshAllCountries();
    // The map options belong to the settings, not to the game state, and are changed even when
    // there is no screen.
    CMapRenderingOptions& options = GetSettings().GetMapRenderingOptions();
    options.SetMask(SETUP_MAP_MASK);
    options.SetMapMode(SETUP_MAP_MODE);
    if (IGameIdler* idler = game->GetIdler())
        idler->OnHistoricalDateSet();
}

std::unique_ptr<CCommand> CSetHistoricalDateCommand::Clone(const std::string&) const
{
    return std::make_unique<CSetHistoricalDateCommand>(*this);
}

// --- resetgame --------------------------------------------------------------------

CResetGameCommand::CResetGameCommand() : CCommand(KEYWORD_RESETGAME, false)
{
}

CResetGameCommand::CResetGameCommand(bool clear) : CCommand(KEYWORD_RESETGAME, false), m_clear(clear)
{
}

void CResetGameCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    // The flag has no meaning of its own here: it is carried along and handed to the screen's
    // OnRevertSave.
    writer.WriteBool(KEYWORD_CLEAR, m_clear);
}

void CResetGameCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_CLEAR)
        reader.ReadBool(m_clear);
    else
        CCommand::HandleToken(reader, keyId);
}

// Changes no game state itself; the work is left to the screen, and without one nothing happens.
void CResetGameCommand::Execute()
{
    if (IGameIdler* idler = GetGameState()->GetIdler())
        idler->OnRevertSave(m_clear);
}

std::unique_ptr<CCommand> CResetGameCommand::Clone(const std::string&) const
{
    return std::make_unique<CResetGameCommand>(*this);
}

// --- setdifficulty ----------------------------------------------------------------

CSetDifficultyCommand::CSetDifficultyCommand() : CCommand(KEYWORD_SETDIFFICULTY, false)
{
}

CSetDifficultyCommand::CSetDifficultyCommand(int32_t difficulty)
    : CCommand(KEYWORD_SETDIFFICULTY, false), m_difficulty(difficulty)
{
}

void CSetDifficultyCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    writer.WriteInt(KEYWORD_DIFFICULTY, m_difficulty);
}

void CSetDifficultyCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_DIFFICULTY)
        reader.ReadInt(m_difficulty);
    else
        CCommand::HandleToken(reader, keyId);
}

bool CSetDifficultyCommand::IsValid() const
{
    // Both ends of the range are allowed. The range is tested first, so a number outside it is
    // refused without the log line of WhilePrepared.
    return m_difficulty >= DIFFICULTY_VERY_EASY && m_difficulty <= DIFFICULTY_VERY_HARD &&
           WhilePrepared("setdifficulty");
}

void CSetDifficultyCommand::Execute()
{
    // The number is passed on as it stands; the range is kept by IsValid.
    GetGameState()->SetDifficulty(m_difficulty);
}

std::unique_ptr<CCommand> CSetDifficultyCommand::Clone(const std::string&) const
{
    return std::make_unique<CSetDifficultyCommand>(*this);
}

// --- clear_all_controllers --------------------------------------------------------

CClearAllControllersCommand::CClearAllControllersCommand() : CCommand(KEYWORD_CLEAR_ALL_CONTROLLERS, false)
{
}

bool CClearAllControllersCommand::IsValid() const
{
    // The text only names the command in the log line of a refusal.
    return WhilePrepared("clear_all_controllers");
}

void CClearAllControllersCommand::Execute()
{
    GetGameState()->ClearAllControllers();
}

std::unique_ptr<CCommand> CClearAllControllersCommand::Clone(const std::string&) const
{
    return std::make_unique<CClearAllControllersCommand>(*this);
}

// --- quit ----------------------------------------------------------------------

CQuitCommand::CQuitCommand() : CCommand(KEYWORD_QUIT, false)
{
}

std::unique_ptr<CCommand> CQuitCommand::Clone(const std::string&) const
{
    return std::make_unique<CQuitCommand>(*this);
}

// --- loadgame ------------------------------------------------------------------

CLoadGameCommand::CLoadGameCommand() : CCommand(KEYWORD_LOADGAME, false)
{
}

CLoadGameCommand::CLoadGameCommand(const CByteBuffer& save) : CCommand(KEYWORD_LOADGAME, false), m_save(save)
{
}

void CLoadGameCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    // The whole save travels as one value inside the command, so the message is at least as large
    // as the save.
    writer.WriteLongString(KEYWORD_GAME, m_save);
}

void CLoadGameCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId != KEYWORD_GAME) {
        CCommand::HandleToken(reader, keyId);
        return;
    }
    // A second "game" replaces the first rather than joining it.
    CByteBuffer save;
    reader.ReadLongString(save);
    m_save = save;
}

void CLoadGameCommand::Execute()
{
    // The buffer goes to the screen unexamined; this command neither reads the save nor changes
    // the game state.
    if (IGameIdler* idler = GetGameState()->GetIdler())
        idler->OnSaveGameReceived(m_save);
}

std::unique_ptr<CCommand> CLoadGameCommand::Clone(const std::string&) const
{
    // Built anew around the save instead of copied whole like the other commands here, so the
    // CCommand part starts as its constructor leaves it.
    return std::make_unique<CLoadGameCommand>(m_save);
}

// --- loadgamestart ---------------------------------------------------------------

CLoadGameStartCommand::CLoadGameStartCommand() : CCommand(KEYWORD_LOADGAMESTART, false)
{
}

// A bare signal without data: the save itself travels in CLoadGameCommand.
void CLoadGameStartCommand::Execute()
{
    if (IGameIdler* idler = GetGameState()->GetIdler())
        idler->OnLoadGameStart();
}

std::unique_ptr<CCommand> CLoadGameStartCommand::Clone(const std::string&) const
{
    return std::make_unique<CLoadGameStartCommand>(*this);
}

// --- conquercommand --------------------------------------------------------------

CConquerCommand::CConquerCommand() : CCommand(KEYWORD_CONQUERCOMMAND, false)
{
}

CConquerCommand::CConquerCommand(int32_t province, const CCountryTag& owner)
    : CCommand(KEYWORD_CONQUERCOMMAND, false), m_province(province), m_owner(owner)
{
}

void CConquerCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    writer.WriteInt(KEYWORD_PROVINCE, m_province);
    // As in CSetControllerCommand, a tag without letters is written as "---" rather than as an
    // empty value.
    writer.WriteString(KEYWORD_OWNER, m_owner.GetLetters().empty() ? "---" : m_owner.GetLetters());
}

void CConquerCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    std::string letters;
    switch (keyId) {
    case KEYWORD_PROVINCE:
        reader.ReadInt(m_province);
        break;
    case KEYWORD_OWNER:
        reader.ReadString(letters);
        m_owner = GetCountryDatabase().FindTag(letters);
        break;
    default:
        CCommand::HandleToken(reader, keyId);
        break;
    }
}

bool CConquerCommand::IsValid() const
{
    // The index comes from a message: only a province the game holds.
    return m_owner.IsValid() && FindProvince(m_province) != nullptr;
}

void CConquerCommand::Execute()
{
    // Both conditions of IsValid are tested again, so running the command by itself cannot reach a
    // null province or hand on an invalid owner.
    if (CProvince* province = FindProvince(m_province); province != nullptr && m_owner.IsValid())
        province->ChangeOwner(m_owner, GetToday(), true, true);
}

std::unique_ptr<CCommand> CConquerCommand::Clone(const std::string&) const
{
    return std::make_unique<CConquerCommand>(*this);
}

// --- playerconnected -----------------------------------------------------------

CPlayerConnectedCommand::CPlayerConnectedCommand() : CCommand(KEYWORD_PLAYERCONNECTED, false)
{
}

CPlayerConnectedCommand::CPlayerConnectedCommand(std::string name, int32_t machineId, bool connected,
                                                 const CId& lobby)
    : CCommand(KEYWORD_PLAYERCONNECTED, false), m_name(std::move(name)), m_machineId(machineId),
      m_connected(connected), m_lobby(lobby)
{
}

void CPlayerConnectedCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    writer.WriteString(KEYWORD_NAME, m_name);
    writer.WriteInt(KEYWORD_MACHINEID, m_machineId);
    writer.WriteBool(KEYWORD_VALUE, m_connected);
    // The lobby is named by its id, since a pointer would mean nothing on another machine. IsValid
    // and Execute each look the object up from it.
    writer.WriteKeyedId(KEYWORD_OBJECT, m_lobby);
}

void CPlayerConnectedCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_NAME:
        reader.ReadString(m_name);
        break;
    case KEYWORD_MACHINEID:
        reader.ReadInt(m_machineId);
        break;
    case KEYWORD_VALUE:
        reader.ReadBool(m_connected);
        break;
    case KEYWORD_OBJECT:
        m_lobby = reader.ReadId();
        break;
    default:
        CCommand::HandleToken(reader, keyId);
        break;
    }
}

bool CPlayerConnectedCommand::IsValid() const
{
    // The id comes from another machine: it must name a lobby.
    return !m_name.empty() && FindObjectById<CPlayerArrivals>(m_lobby) != nullptr;
}

void CPlayerConnectedCommand::Execute()
{
    // Looked up anew rather than remembered from IsValid: if the lobby has gone in the meantime,
    // the command does nothing.
    CPlayerArrivals* lobby = FindObjectById<CPlayerArrivals>(m_lobby);
    if (lobby == nullptr)
        return;
    if (m_connected)
        lobby->PlayerArrived(m_name, m_machineId);
    else
        lobby->PlayerLeft(m_name, m_machineId);
}

std::unique_ptr<CCommand> CPlayerConnectedCommand::Clone(const std::string&) const
{
    return std::make_unique<CPlayerConnectedCommand>(*this);
}

namespace
{
// Gives each command class a plain function that the registry can hold by address. The class needs
// a default constructor, and the empty command it makes gets its data through HandleToken.
template <typename Command>
std::unique_ptr<CCommand> Make()
{
    return std::make_unique<Command>();
}
} // namespace

// Each keyword here is the one that the class's default constructor passes to CCommand. A new
// command needs both to agree, or what is made for a keyword would carry another one.
void InstallControlCommandTypes()
{
    SetCommandTypeMaker(KEYWORD_SET_CONTROLLER, &Make<CSetControllerCommand>);
    SetCommandTypeMaker(KEYWORD_ADDPLAYER, &Make<CAddPlayerCommand>);
    SetCommandTypeMaker(KEYWORD_PLAYERCONNECTED, &Make<CPlayerConnectedCommand>);
    SetCommandTypeMaker(KEYWORD_STARTGAME, &Make<CStartGameCommand>);
    SetCommandTypeMaker(KEYWORD_CLEAR_ALL_CONTROLLERS, &Make<CClearAllControllersCommand>);
    SetCommandTypeMaker(KEYWORD_QUIT, &Make<CQuitCommand>);
    SetCommandTypeMaker(KEYWORD_LOADGAME, &Make<CLoadGameCommand>);
    SetCommandTypeMaker(KEYWORD_LOADGAMESTART, &Make<CLoadGameStartCommand>);
    SetCommandTypeMaker(KEYWORD_CONQUERCOMMAND, &Make<CConquerCommand>);
    SetCommandTypeMaker(KEYWORD_SETHISTORICALDATE, &Make<CSetHistoricalDateCommand>);
    SetCommandTypeMaker(KEYWORD_RESETGAME, &Make<CResetGameCommand>);
    SetCommandTypeMaker(KEYWORD_SETDIFFICULTY, &Make<CSetDifficultyCommand>);
}

void InstallGameCommandTypes()
{
    InstallCharacterCommandTypes();
    InstallCountryCommandTypes();
    InstallUnitCommandTypes();
    InstallEventCommandTypes();
    InstallDiplomacyCommandTypes();
    InstallEconomyCommandTypes();
    InstallControlCommandTypes();
    InstallBookmarkCommandTypes();
    InstallStateReportCommandType();
    // Stands last, after each family above has set its makers, so that the registration works on
    // the full set. A new family's call belongs above this line.
    RegisterAllCommands();
}
