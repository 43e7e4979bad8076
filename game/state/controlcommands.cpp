#include "game/state/controlcommands.h"

#include "engine/platform/log.h"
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
#include "game/military/unitcommands.h"
#include "game/state/bookmarkcommands.h"
#include "game/state/gameidler.h"
#include "game/state/gamestate.h"

#include <algorithm>

namespace
{
// The map of the game in preparation: the political colours.
constexpr int32_t SETUP_MAP_MASK = 0xFF9A;
constexpr int32_t SETUP_MAP_MODE = 2;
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
    return m_country.GetIndex() == 0 || m_country.IsValid();
}

void CSetControllerCommand::Execute()
{
    CGameState* game = GetGameState();
    const std::vector<CPlayerEntry>& players = game->GetPlayers();
    if (m_other.IsValid()) {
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
    const bool local = session == nullptr || session->GetLocalPlayer() == m_machineId;
    game->SetPlayerCountry(m_machineId, m_country, local);
}

std::unique_ptr<CCommand> CSetControllerCommand::Clone(const std::string&) const
{
    return std::make_unique<CSetControllerCommand>(*this);
}

// --- addplayer -----------------------------------------------------------------

CAddPlayerCommand::CAddPlayerCommand() : CCommand(KEYWORD_ADDPLAYER, false)
{
}

CAddPlayerCommand::CAddPlayerCommand(std::string name, int32_t machineId, bool join)
    : CCommand(KEYWORD_ADDPLAYER, false), m_name(std::move(name)), m_machineId(machineId), m_join(join)
{
}

void CAddPlayerCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    writer.WriteString(KEYWORD_NAME, m_name);
    writer.WriteInt(KEYWORD_MACHINEID, m_machineId);
    writer.WriteBool(KEYWORD_VALUE, m_join);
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
    default:
        CCommand::HandleToken(reader, keyId);
        break;
    }
}

bool CAddPlayerCommand::IsValid() const
{
    if (m_name.empty())
        return false;
    if (!m_join)
        return true;
    if (m_machineId == -1)
        return false;
    // A name a player holds already is refused on every machine, whatever
    // the joining machine checked.
    for (const CPlayerEntry& player : GetGameState()->GetPlayers())
        if (player.name == m_name)
            return false;
    return true;
}

void CAddPlayerCommand::Execute()
{
    CGameState* game = GetGameState();
    if (m_join) {
        game->AddPlayer({m_name, m_machineId, CCountryTag()});
        TARN_LOG(LOG_GAME) << "Player " << m_name << " joins at machine " << m_machineId << std::endl;
    } else if (game->RemovePlayer(m_machineId)) {
        TARN_LOG(LOG_GAME) << "Player " << m_name << " leaves machine " << m_machineId << std::endl;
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
    if (IGameIdler* idler = GetGameState()->GetIdler())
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
    writer.WriteInt(KEYWORD_DATE, m_date.GetHours());
}

void CSetHistoricalDateCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId != KEYWORD_DATE) {
        CCommand::HandleToken(reader, keyId);
        return;
    }
    int32_t hours = m_date.GetHours();
    reader.ReadInt(hours);
    m_date = CDate::FromHours(hours);
}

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
    const CDate to = ClampToDefines(m_date);
    CGameState* game = GetGameState();
    GetHistoryDatabase().Execute(game->GetDate(), to);
    game->SetDate(to);
    game->RefreshAllCountries();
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
    writer.WriteBool(KEYWORD_CLEAR, m_clear);
}

void CResetGameCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_CLEAR)
        reader.ReadBool(m_clear);
    else
        CCommand::HandleToken(reader, keyId);
}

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
    return m_difficulty >= DIFFICULTY_VERY_EASY && m_difficulty <= DIFFICULTY_VERY_HARD;
}

void CSetDifficultyCommand::Execute()
{
    GetGameState()->SetDifficulty(m_difficulty);
}

std::unique_ptr<CCommand> CSetDifficultyCommand::Clone(const std::string&) const
{
    return std::make_unique<CSetDifficultyCommand>(*this);
}

namespace
{
std::unique_ptr<CCommand> MakeSetController()
{
    return std::make_unique<CSetControllerCommand>();
}

std::unique_ptr<CCommand> MakeAddPlayer()
{
    return std::make_unique<CAddPlayerCommand>();
}

std::unique_ptr<CCommand> MakeStartGame()
{
    return std::make_unique<CStartGameCommand>();
}

std::unique_ptr<CCommand> MakeSetHistoricalDate()
{
    return std::make_unique<CSetHistoricalDateCommand>();
}

std::unique_ptr<CCommand> MakeResetGame()
{
    return std::make_unique<CResetGameCommand>();
}

std::unique_ptr<CCommand> MakeSetDifficulty()
{
    return std::make_unique<CSetDifficultyCommand>();
}
} // namespace

void InstallControlCommandTypes()
{
    SetCommandTypeMaker(KEYWORD_SET_CONTROLLER, &MakeSetController);
    SetCommandTypeMaker(KEYWORD_ADDPLAYER, &MakeAddPlayer);
    SetCommandTypeMaker(KEYWORD_STARTGAME, &MakeStartGame);
    SetCommandTypeMaker(KEYWORD_SETHISTORICALDATE, &MakeSetHistoricalDate);
    SetCommandTypeMaker(KEYWORD_RESETGAME, &MakeResetGame);
    SetCommandTypeMaker(KEYWORD_SETDIFFICULTY, &MakeSetDifficulty);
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
    RegisterAllCommands();
}
