// The checksum of the game state that the daily ticks compare, the state
// files written beside the logs, and the report of a game that parted.
#include "game/state/statecheck.h"

#include "engine/platform/filesystem.h"
#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/session/commandregistry.h"
#include "engine/session/pausegamecommand.h"
#include "engine/session/session.h"
#include "game/character/character.h"
#include "game/character/family.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/countryrelation.h"
#include "game/definitions/localise.h"
#include "game/map/province.h"
#include "game/military/unit.h"
#include "game/state/gamefile.h"
#include "game/state/gameidler.h"
#include "game/state/gamestate.h"

#include <string>

namespace
{
// The dialog type of the out-of-step warning.
constexpr const char* kOutOfSyncDialog = "DefaultInfoDialog";

// FNV-1a over 64-bit values, their bytes low first, folded to 32 bits.
class CStateFold
{
public:
    // The multiplication after each byte makes the result depend on order: 1 then 2 folds
    // differently from 2 then 1. Shifting the bytes out, instead of reading them from memory,
    // gives the same result whatever the machine's byte order.
    void Add(int64_t value)
    {
        const auto bits = static_cast<uint64_t>(value);
        for (int i = 0; i < 8; ++i) {
            m_value ^= static_cast<uint8_t>(bits >> (8 * i));
            m_value *= 0x100000001B3ull;
        }
    }
    void Add(CFixedPoint value) { Add(value.GetThousandths()); }
    // An invalid tag folds as -1, so that it differs from the country at index 0.
    void Add(const CCountryTag& tag) { Add(tag.IsValid() ? tag.GetIndex() : -1); }
    // Both halves are combined, so the upper 32 bits also count in the result.
    uint32_t Get() const { return static_cast<uint32_t>(m_value ^ (m_value >> 32)); }

private:
    uint64_t m_value = 0xCBF29CE484222325ull;
};

// The number of subunits goes in ahead of them, so that a subunit moved from one unit to the next
// changes the fold even where the strengths and morales run on in the same order.
void AddUnit(CStateFold& fold, const CUnit& unit)
{
    fold.Add(unit.GetId().GetNumber());
    fold.Add(unit.GetLocation());
    fold.Add(static_cast<int64_t>(unit.GetSubunits().size()));
    for (const auto& subunit : unit.GetSubunits()) {
        fold.Add(subunit->GetStrength());
        fold.Add(subunit->GetMorale());
    }
}

void AddCharacter(CStateFold& fold, const CCharacter& character)
{
    fold.Add(character.GetId().GetNumber());
    fold.Add(character.GetCountryTag());
    fold.Add(character.GetEmployerTag());
    fold.Add(character.GetLoyalty());
    fold.Add(character.GetPopularity());
    fold.Add(character.GetWealth());
    fold.Add(character.GetStoredProminence());
    fold.Add(character.GetStoredCorruption());
    fold.Add(character.GetStoredHealth());
}
} // namespace

// Machines can compare results only if they fold the same values in the same order, so adding,
// removing or moving a field here changes the checksum for all of them. State that is not folded
// shows a difference only once it affects something that is.
uint32_t CGameState::ComputeStateChecksum() const
{
    CStateFold fold;
    fold.Add(m_date.GetHours());
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 0; index < countries.GetCount(); ++index) {
        const CCountry& country = *countries.GetCountry(index);
        fold.Add(country.GetTreasury());
        fold.Add(country.GetStability());
        fold.Add(country.GetManpower());
        for (int32_t other = 0; other < country.GetRelationCount(); ++other)
            fold.Add(country.GetRelation(other).GetValue());
        fold.Add(country.GetUnits().GetCount());
        for (const CUnit* unit : country.GetUnits())
            AddUnit(fold, *unit);
    }
    for (const CProvince* province : m_provinces) {
        if (province == nullptr)
            continue;
        fold.Add(province->GetOwner());
        fold.Add(province->GetController());
    }
    const CFamilyDatabase& families = CFamilyDatabase::GetInstance();
    fold.Add(families.GetLiving().GetCount());
    for (const CCharacter* character : families.GetLiving())
        AddCharacter(fold, *character);
    return fold.Get();
}

// The stem "state" gives logs\state_, then the date and .tarn. The same stem and date give the
// same path.
std::string CGameState::GetStateFilePath(const std::string& stem, const CDate& date)
{
    return "logs\\" + stem + "_" + date.ToFileNameText() + ".tarn";
}

void CGameState::RecordStateChecksum()
{
    // The date is kept beside the value because CheckStateChecksum compares only checksums of one
    // date.
    m_stateChecksum = {m_date.GetHours(), ComputeStateChecksum()};
    m_stateChecksumHeld = true;
    if (s_stateFileAtEveryCheck) {
        FileSystem::CreateDirectory("logs\\");
        WriteGameFile(GetStateFilePath("state", m_date), *this);
    }
}

void CGameState::CheckStateChecksum(const SStateChecksum* checksum)
{
    if (checksum == nullptr)
        return;
    // Only a checksum of the same date compares: a machine that joined or
    // loaded since holds none, or one of another date.
    const bool compared = m_stateChecksumHeld && checksum->date == m_stateChecksum.date;
    const uint32_t mine = m_stateChecksum.value;
    // Cleared whatever the outcome, so a recorded checksum serves one check, and
    // RecordStateChecksum must run again before the next comparison.
    m_stateChecksumHeld = false;
    if (!compared || checksum->value == mine)
        return;
    // The local checksum first, then the poster's.
    const std::string line = "Games out of synch: Checksum is " + std::to_string(mine) + ", should be " +
                             std::to_string(checksum->value) + " on " +
                             CDate::FromHours(checksum->date).ToString();
    TARN_LOG(LOG_ERROR) << line << std::endl;
    TARN_LOG(LOG_RANDOM) << line << std::endl;
    OnOutOfSynch(line);
}

void CGameState::OnOutOfSynch(const std::string& line)
{
    // The player is warned and the game paused once per game; later
    // differences are only logged.
    if (m_outOfSyncShown)
        return;
    m_outOfSyncShown = true;
    CSession* session = m_idler != nullptr ? m_idler->GetSession() : nullptr;
    if (m_idler != nullptr)
        m_idler->AddInfoPopup(kOutOfSyncDialog, Localise("OOS_TITLE"), Localise("OOS_DESC") + "\n\n" + line);
    // Without a session there is nobody to post to, so the report is made directly. The machine
    // number 0 has no effect here, as ReportOutOfSynch treats any report as its own when there is
    // no session.
    if (session == nullptr) {
        ReportOutOfSynch(0, line);
        return;
    }
    session->PostCommand(
        std::make_unique<CPauseGameCommand>(FindPlayerEntry(session->GetLocalPlayer()).name, false, false));
    // No state file is written at this point when there is a session. That happens as the command
    // executes and calls ReportOutOfSynch, so a machine that runs it saves its own state for
    // comparison.
    session->PostCommand(std::make_unique<CStateReportCommand>(session->GetLocalPlayer(), line));
}

// The first report, whichever machine it names, writes the local state file, and later ones do not
// write it again. The log line and popup below are for reports from other machines.
void CGameState::ReportOutOfSynch(int32_t machine, const std::string& line)
{
    CSession* session = m_idler != nullptr ? m_idler->GetSession() : nullptr;
    const bool own = session == nullptr || machine == session->GetLocalPlayer();
    if (!m_outOfSynchReported) {
        m_outOfSynchReported = true;
        const std::string path = GetStateFilePath("out_of_synch", m_date);
        FileSystem::CreateDirectory("logs\\");
        // The path is remembered only if the write succeeded, so the popup does not name a file
        // that was not written.
        if (WriteGameFile(path, *this))
            m_outOfSynchFile = path;
        TARN_LOG(LOG_ERROR) << "The game state of " << m_date.ToString() << " is in " << path << std::endl;
    }
    // For its own report this machine has already logged the line in CheckStateChecksum and shown
    // the popup in OnOutOfSynch.
    if (own)
        return;
    TARN_LOG(LOG_ERROR) << "Machine " << machine << ": " << line << std::endl;
    // The flag is shared with OnOutOfSynch, so whichever comes first shows the one popup. Once it
    // is set here, OnOutOfSynch returns early.
    if (m_outOfSyncShown || m_idler == nullptr)
        return;
    m_outOfSyncShown = true;
    m_idler->AddInfoPopup(kOutOfSyncDialog, Localise("OOS_TITLE"),
                          line + (m_outOfSynchFile.empty() ? std::string() : "\n\n" + m_outOfSynchFile));
}

// --- warning ---

CStateReportCommand::CStateReportCommand() : CCommand(KEYWORD_WARNING, false) {}

CStateReportCommand::CStateReportCommand(int32_t machine, std::string line)
    : CCommand(KEYWORD_WARNING, false), m_machine(machine), m_line(std::move(line))
{
}

void CStateReportCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    writer.WriteInt(KEYWORD_MACHINEID, m_machine);
    writer.WriteString(KEYWORD_TEXT, m_line);
}

// Reads back the two keys that Write adds. The rest belong to the base class, which wrote its own
// part first.
void CStateReportCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_MACHINEID: reader.ReadInt(m_machine); break;
    case KEYWORD_TEXT: reader.ReadString(m_line); break;
    default: CCommand::HandleToken(reader, keyId); break;
    }
}

// The copy carries the base class part along with the machine and the line. The string argument is
// not used.
std::unique_ptr<CCommand> CStateReportCommand::Clone(const std::string&) const
{
    return std::make_unique<CStateReportCommand>(*this);
}

// An empty line marks a command whose text was not read. The upper limit counts bytes, not
// characters.
bool CStateReportCommand::IsValid() const
{
    return !m_line.empty() && m_line.size() <= kMaxReportBytes;
}

void CStateReportCommand::Execute()
{
    // With no game there is nothing to report on, and the command does nothing.
    if (CGameState* game = PeekGameState())
        game->ReportOutOfSynch(m_machine, m_line);
}

// Must run before a command can be made from this keyword. The maker builds an empty command,
// whose fields HandleToken then fills.
void InstallStateReportCommandType()
{
    SetCommandTypeMaker(KEYWORD_WARNING, []() -> std::unique_ptr<CCommand> { return std::make_unique<CStateReportCommand>(); });
}
