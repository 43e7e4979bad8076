#include "game/state/controlcommands.h"

#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/session/commandregistry.h"
#include "engine/session/session.h"
#include "game/character/charactercommands.h"
#include "game/country/countrycommands.h"
#include "game/country/countrydatabase.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/economy/economycommands.h"
#include "game/events/selecteventoptioncommand.h"
#include "game/military/unitcommands.h"
#include "game/state/gameidler.h"
#include "game/state/gamestate.h"

#include <algorithm>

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

namespace
{
std::unique_ptr<CCommand> MakeSetController()
{
    return std::make_unique<CSetControllerCommand>();
}
} // namespace

void InstallControlCommandTypes()
{
    SetCommandTypeMaker(KEYWORD_SET_CONTROLLER, &MakeSetController);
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
    RegisterAllCommands();
}
