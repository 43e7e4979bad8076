/*
 * Runs an item from its dates: they give a duration, the duration gives the progress in per cent,
 * and the progress goes to the map view when there is one. Completing an item is handed to the
 * running game's construction rules. For saves, each kind writes the shared keys first and then
 * its own; on reading, a kind takes its own keys and passes the rest to the base class. Only the
 * dates are saved, so the duration and progress are worked out again once the block has been read.
 */
#include "game/map/construction.h"

#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/token.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/building.h"
#include "game/definitions/countrytagfinder.h"
#include "game/definitions/culture.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/religion.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/map/valueblock.h"
#include "game/military/constructionrules.h"
#include "game/military/subunittypedatabase.h"

#include <algorithm>

namespace
{
std::string Localised(CInternationalizedText text)
{
    return text.GetString(GetSettings().GetTextFormat());
}

// The date's whole days since the calendar start.
int32_t Days(const CDate& date)
{
    return date.GetHours() / CDate::kHoursPerDay;
}

// The running game's construction rules. While no game runs there are none
// and items complete without consequence; a running game without them is
// logged.
CConstructionRules* FindRules(const char* what)
{
    // Null comes back both with no game and with a game that lacks rules, so callers must test the
    // result; only the second case is logged.
    CConstructionRules* rules = GetConstructionRules();
    if (rules == nullptr && IsInGame())
        TARN_LOG(LOG_ERROR) << "No construction rules in the running game: " << what << " has no consequence\n";
    return rules;
}
} // namespace

void CConstruction::Start(const CDate& start, const CDate& completion)
{
    m_startDate = start;
    m_completionDate = completion;
    // The duration must be renewed before the progress, which divides by it.
    RecomputeDuration();
    UpdateProgress(GetToday());
}

void CConstruction::RecomputeDuration()
{
    // Progress divides by the duration: an item shorter than a day (a
    // malformed save, equal dates) counts as taking one day.
    m_duration = std::max(Days(m_completionDate) - Days(m_startDate), 1);
}

void CConstruction::UpdateProgress(const CDate& date)
{
    // An item of 30 days that started 10 days ago gives 10 / 30 * 100 = 33.3, kept as 33. The
    // share is not held to 0..100: a date before the start gives a negative value and one past
    // completion gives more than 100. The clamp only keeps the conversion to int32_t in range,
    // since with a duration of 1 and dates far apart the share could exceed it.
    const double share = static_cast<double>(Days(date) - Days(m_startDate)) / m_duration * 100.0;
    m_progress = static_cast<int32_t>(std::clamp(share, -1.0e9, 1.0e9));
    if (m_mapView != nullptr)
        m_mapView->SetProgress(m_progress);
}

void CConstruction::SetMapView(std::unique_ptr<IConstructionMapView> view)
{
    // The item owns the view, so the one it held before is destroyed here; null takes the item off
    // the map. A new view gets the stored progress at once and need not wait for the next
    // UpdateProgress.
    m_mapView = std::move(view);
    if (m_mapView != nullptr)
        m_mapView->SetProgress(m_progress);
}

void CConstruction::Select(CMapSelection& selection)
{
    selection.Remove(*this);
    SetSelected(false);
}

// Moving both dates by the same 24-hour step leaves the duration valid, so it is not recomputed.
// The stored progress stays as it was until the next UpdateProgress: an item 15 days into 30 then
// drops from 50 to 14 / 30, which is 46.
void CConstruction::DelayOneDay()
{
    m_startDate = CDate::FromHours(m_startDate.GetHours() + CDate::kHoursPerDay);
    m_completionDate = CDate::FromHours(m_completionDate.GetHours() + CDate::kHoursPerDay);
}

std::string CConstruction::GetDateText() const
{
    return m_completionDate.ToLongText(false, GetSettings().GetTextFormat());
}

std::string CConstruction::GetTooltipText() const
{
    return m_completionDate.ToString();
}

void CConstruction::Write(CScriptWriter& writer) const
{
    // Dates are saved as plain date text, not in the localised form of GetDateText, so a save does
    // not depend on the player's language.
    writer.WriteString(KEYWORD_START_DATE, m_startDate.ToString());
    writer.WriteString(KEYWORD_DATE, m_completionDate.ToString());
    // An item without a valid country writes no key, and reading it back leaves the default tag.
    if (m_country.IsValid())
        writer.WriteString(KEYWORD_COUNTRY, m_country.GetLetters());
}

// The last stop for keys that a kind does not know itself, so an unknown key is reported here for
// all kinds.
void CConstruction::HandleToken(CScriptReader& reader, int32_t keyId)
{
    std::string text;
    switch (keyId) {
    case KEYWORD_DATE: ReadDateHeld(reader, "completion date", m_completionDate); break;
    case KEYWORD_START_DATE: ReadDateHeld(reader, "start date", m_startDate); break;
    case KEYWORD_COUNTRY:
        if (reader.ReadString(text))
            m_country = FindCountryTag(text);
        break;
    default: reader.ReportUnexpected(); break;
    }
}

// The two dates may come in either order within the block, so the duration can only be worked out
// after the last key.
void CConstruction::OnReadEnd()
{
    RecomputeDuration();
    UpdateProgress(GetToday());
}

// Keeps the address of the type, which must outlive the item.
CMilitaryConstruction::CMilitaryConstruction(const CSubunitType& type, const CId& unit, const CId& regiment,
                                             bool mercenary)
    : m_unitType(&type), m_unitId(unit), m_regimentId(regiment), m_mercenary(mercenary)
{
}

void CMilitaryConstruction::CheckRecruitment()
{
    if (m_recruitTested)
        return;
    // Set before the call, because the rules may cancel the item; no member is touched after the
    // call. The one check also counts as done when there are no rules.
    m_recruitTested = true;
    if (CConstructionRules* rules = GetConstructionRules())
        rules->CheckRecruitment(*this);
}

int32_t CMilitaryConstruction::GetType() const
{
    return KEYWORD_MILITARY_CONSTRUCTION;
}

bool CMilitaryConstruction::Complete()
{
    if (CConstructionRules* rules = FindRules("a regiment or ship completed"))
        rules->CompleteMilitary(*this);
    // True with or without rules, so that the province can remove the item either way.
    return true;
}

std::string CMilitaryConstruction::GetMapModelName() const
{
    // Pirates are tested first, so their items show no model whatever the unit type.
    if (GetCountry().IsPirate())
        return {};
    return m_unitType != nullptr && m_unitType->IsLandType() ? "army" : "build_navy";
}

std::string CMilitaryConstruction::GetTooltipText() const
{
    // Needs a unit type, so only items that pass IsComplete may come here. A land unit not yet in
    // a province gets the same text as a ship.
    const bool land = m_unitType->IsLandType() && GetProvince() != nullptr;
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, land ? "MIL_CONST_TIP" : "SMIL_CONST_TIP");
    text.AddVariable("TYPE", m_unitType->GetName());
    text.AddVariable("DATE", GetDateText());
    return Localised(text);
}

void CMilitaryConstruction::Write(CScriptWriter& writer) const
{
    CConstruction::Write(writer);
    // The type is saved by name and needs to be set, as for the tooltip.
    writer.WriteWord(KEYWORD_TYPE, m_unitType->GetName());
    writer.WriteKeyedId(KEYWORD_UNIT, m_unitId);
    writer.WriteKeyedId(KEYWORD_REGIMENT, m_regimentId);
    // Written only when true; a missing key reads back as false.
    if (m_mercenary)
        writer.WriteKeyword(KEYWORD_MERCENARY, KEYWORD_YES);
}

void CMilitaryConstruction::HandleToken(CScriptReader& reader, int32_t keyId)
{
    std::string text;
    switch (keyId) {
    case KEYWORD_TYPE:
        if (reader.ReadString(text)) {
            // An unknown name stores null, which makes IsComplete false, and by that the province
            // knows to drop the item.
            m_unitType = CSubunitTypeDatabase::GetInstance().Find(text);
            if (m_unitType == nullptr)
                TARN_LOG(LOG_ERROR) << "A military construction names no unit type '" << text << "' in "
                                    << reader.GetFileName() << "; the item is dropped\n";
        }
        break;
    case KEYWORD_UNIT: m_unitId = reader.ReadId(); break;
    case KEYWORD_REGIMENT: m_regimentId = reader.ReadId(); break;
    case KEYWORD_MERCENARY: reader.ReadBool(m_mercenary); break;
    default: CConstruction::HandleToken(reader, keyId); break;
    }
}

int32_t CBuildingConstruction::GetType() const
{
    return KEYWORD_BUILDING_CONSTRUCTION;
}

bool CBuildingConstruction::Complete()
{
    if (CConstructionRules* rules = FindRules("a building completed"))
        rules->CompleteBuilding(*this);
    return true;
}

std::string CBuildingConstruction::GetTooltipText() const
{
    // Needs a building: an item that fails IsComplete must not be asked for its tooltip or
    // written.
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "BUILD_CONST_TIP");
    text.AddVariable("BUILDING", m_building->GetName());
    text.AddVariable("DATE", GetDateText());
    return Localised(text) + "\n" + m_building->GetDescription();
}

void CBuildingConstruction::Write(CScriptWriter& writer) const
{
    CConstruction::Write(writer);
    // The index is a position in the building database, so a saved item finds its building again
    // only while the order of the database stays the same.
    writer.WriteInt(KEYWORD_BUILDING, m_building->GetIndex());
}

void CBuildingConstruction::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId != KEYWORD_BUILDING) {
        CConstruction::HandleToken(reader, keyId);
        return;
    }
    int32_t index = 0;
    if (!reader.ReadInt(index))
        return;
    // With 10 elements the indices 1 to 9 are accepted, while -1, 0 and 10 are logged and leave
    // the building unset. The sign is tested before the cast, which would turn a negative index
    // into a huge one.
    const std::vector<CBuilding*>& buildings = GetBuildingDatabase().GetElements();
    // Index 0 is the null building: nothing to build.
    if (index > 0 && static_cast<size_t>(index) < buildings.size()) {
        m_building = buildings[static_cast<size_t>(index)];
        return;
    }
    TARN_LOG(LOG_ERROR) << "A building construction names building " << index << " of " << buildings.size()
                        << " in " << reader.GetFileName() << "; the item is dropped\n";
}

// The "no culture" and "no religion" objects stand in for null, so both pointers can be followed
// without a test; the setters take references and HandleToken skips null results to keep it so.
CColonyConstruction::CColonyConstruction() : m_culture(&GetNoCulture()), m_religion(&GetNoReligion()) {}

int32_t CColonyConstruction::GetType() const
{
    return KEYWORD_COLONY_CONSTRUCTION;
}

// Unlike the other kinds, a colony involves the rules twice: when it gets its province and again
// on completion.
void CColonyConstruction::OnAttach()
{
    if (CConstructionRules* rules = FindRules("a colony placed"))
        rules->AttachColony(*this);
}

bool CColonyConstruction::Complete()
{
    if (CConstructionRules* rules = FindRules("a colony completed"))
        rules->CompleteColony(*this);
    return true;
}

std::string CColonyConstruction::GetTooltipText() const
{
    CInternationalizedText date = GetText(TARN_SOURCE_LOCATION, "COL_CONST_TIP");
    date.AddVariable("DATE", GetDateText());
    CInternationalizedText origin = GetText(TARN_SOURCE_LOCATION, "COL_ORIG");
    // A country that is not found is shown by its tag's letters.
    const CCountry* country = PeekCountry(GetCountry());
    origin.AddVariable("COUNTRY", country != nullptr ? country->GetName() : GetCountry().GetLetters());
    return Localised(date) + "\n" + Localised(origin);
}

void CColonyConstruction::Write(CScriptWriter& writer) const
{
    CConstruction::Write(writer);
    if (m_culture->IsValid())
        writer.WriteWord(KEYWORD_PRIMARY_CULTURE, m_culture->GetName());
    if (m_religion->IsValid())
        writer.WriteWord(KEYWORD_RELIGION, m_religion->GetName());
}

void CColonyConstruction::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_PRIMARY_CULTURE:
        // A culture that cannot be read leaves the earlier one in place.
        if (const CCulture* culture = ReadCulture(reader))
            m_culture = culture;
        break;
    case KEYWORD_RELIGION:
        if (const CReligion* religion = ReadReligion(reader))
            m_religion = religion;
        break;
    default: CConstruction::HandleToken(reader, keyId); break;
    }
}

// The keywords are the ones GetType returns, so a saved block's key leads back to its kind. The
// new item is empty and still has to read its block.
std::unique_ptr<CConstruction> CreateConstruction(int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_MILITARY_CONSTRUCTION: return std::make_unique<CMilitaryConstruction>();
    case KEYWORD_BUILDING_CONSTRUCTION: return std::make_unique<CBuildingConstruction>();
    case KEYWORD_COLONY_CONSTRUCTION: return std::make_unique<CColonyConstruction>();
    default: return nullptr;
    }
}
