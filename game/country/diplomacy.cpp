/*
 * Keeps the agreements between countries and moves them to and from the save. A relation is known
 * in two places: the list in CDiplomacy, which shares its ownership, and the countries' relation
 * records, which get a plain pointer through Apply and lose it through Remove. AddRelation and
 * RemoveRelation touch just the list, so whoever starts a relation has to call Apply as well,
 * while EndRelation does both halves. On load the key picks the class, the block fills it, and the
 * parties are checked before Apply reaches into the records.
 */
#include "game/country/diplomacy.h"

#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/token.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/countryrelation.h"
#include "game/history/diplomatichistory.h"
#include "game/map/gamelink.h"
#include "game/map/valueblock.h"

#include <algorithm>
#include <optional>
#include <string>

namespace
{
void ReadTag(CScriptReader& reader, CCountryTag& tag)
{
    std::string letters;
    if (reader.ReadString(letters))
        tag = GetCountryDatabase().FindTag(letters);
}
} // namespace

// The order counts, and the parties must stay the same between Apply and Remove: the records are
// looked up by these tags each time, so Remove would otherwise clear the slots of other countries.
void CDiplomaticRelation::SetParties(const CCountryTag& first, const CCountryTag& second, const CDate& start)
{
    m_first = first;
    m_second = second;
    m_startDate = start;
}

bool CDiplomaticRelation::HasKnownParties() const
{
    const CCountryDatabase& database = GetCountryDatabase();
    // The index test refuses a tag that is valid in itself but lies past the end of the database:
    // with 50 countries, index 49 passes and 50 fails.
    return m_first.IsValid() && m_second.IsValid() && m_first.GetIndex() < database.GetCount() &&
           m_second.GetIndex() < database.GetCount();
}

CCountryRelation& CDiplomaticRelation::FirstRecord() const
{
    // The result of GetCountry is used without a test, so both parties must be countries of the
    // database by now.
    return GetCountryDatabase().GetCountry(m_first)->GetRelation(m_second);
}

CCountryRelation& CDiplomaticRelation::SecondRecord() const
{
    return GetCountryDatabase().GetCountry(m_second)->GetRelation(m_first);
}

bool CDiplomaticRelation::ExpiredAfter(int32_t hours) const
{
    // Strictly before: with 8760 hours, a claim is still in force exactly 365 days after its start
    // and has expired on any later date.
    return AddHours(m_startDate, hours) < GetToday();
}

void CDiplomaticRelation::Write(CScriptWriter& writer) const
{
    writer.WriteString(KEYWORD_FIRST, m_first.GetLetters());
    writer.WriteString(KEYWORD_SECOND, m_second.GetLetters());
    if (m_cancelled)
        writer.WriteKeyword(KEYWORD_CANCEL, KEYWORD_YES);
    else
        writer.WriteString(KEYWORD_START_DATE, m_startDate.ToString());
}

void CDiplomaticRelation::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_FIRST: ReadTag(reader, m_first); break;
    case KEYWORD_SECOND: ReadTag(reader, m_second); break;
    case KEYWORD_START_DATE: ReadDate(reader, m_startDate); break;
    case KEYWORD_END_DATE: ReadDate(reader, m_endDate); break;
    case KEYWORD_CANCEL: m_cancelled = reader.GetValue().Is(KEYWORD_YES); break;
    default: reader.SkipBlock(); break;
    }
}

// m_slot is the record's setter for this kind, chosen by the subclass constructor; both records
// get the same pointer, so either country can find the relation.
void CSlotRelation::Apply()
{
    (FirstRecord().*m_slot)(this);
    (SecondRecord().*m_slot)(this);
    AfterChange();
}

void CSlotRelation::Remove()
{
    (FirstRecord().*m_slot)(nullptr);
    (SecondRecord().*m_slot)(nullptr);
    AfterChange();
}

void CSlotRelation::AfterChange() const
{
}

CAllianceRelation::CAllianceRelation() : CSlotRelation(&CCountryRelation::SetAlliance)
{
}

int32_t CAllianceRelation::GetType() const
{
    return KEYWORD_ALLIANCE;
}

void CAllianceRelation::AfterChange() const
{
    RequestInGameUpdate(UPDATE_MAP_COLORS);
}

CGuaranteeRelation::CGuaranteeRelation() : CSlotRelation(&CCountryRelation::SetGuarantee)
{
}

int32_t CGuaranteeRelation::GetType() const
{
    return KEYWORD_GUARANTEE;
}

CRoyalMarriageRelation::CRoyalMarriageRelation() : CSlotRelation(&CCountryRelation::SetRoyalMarriage)
{
}

int32_t CRoyalMarriageRelation::GetType() const
{
    return KEYWORD_ROYAL_MARRIAGE;
}

CUnionRelation::CUnionRelation() : CSlotRelation(&CCountryRelation::SetUnionOrTribute)
{
}

int32_t CUnionRelation::GetType() const
{
    return KEYWORD_UNION;
}

CWarningRelation::CWarningRelation() : CSlotRelation(&CCountryRelation::SetWarning)
{
}

int32_t CWarningRelation::GetType() const
{
    return KEYWORD_WARNING;
}

CTributeRelation::CTributeRelation() : CSlotRelation(&CCountryRelation::SetUnionOrTribute)
{
}

int32_t CTributeRelation::GetType() const
{
    return KEYWORD_TRIBUTE;
}

void CTributeRelation::Write(CScriptWriter& writer) const
{
    CDiplomaticRelation::Write(writer);
    writer.WriteFixedPoint(KEYWORD_VALUE, m_value);
}

void CTributeRelation::HandleToken(CScriptReader& reader, int32_t keyId)
{
    // Tested before the base class gets the key, because the base skips keys it does not know and
    // the value would be lost.
    if (keyId == KEYWORD_VALUE)
        reader.ReadFixedPoint(m_value);
    else
        CDiplomaticRelation::HandleToken(reader, keyId);
}

int32_t CCasusBelliRelation::GetType() const
{
    return KEYWORD_CASUS_BELLI;
}

void CCasusBelliRelation::Apply()
{
    FirstRecord().AddCasusBelli(this);
}

void CCasusBelliRelation::Remove()
{
    FirstRecord().RemoveCasusBelli(this);
}

CDate CCasusBelliRelation::GetEnd() const
{
    // The same span as IsExpired uses, so the claim still holds on the date returned.
    return AddHours(GetStartDate(), ONE_YEAR_HOURS);
}

// Has to mirror each GetType: CDiplomacy::Write saves a relation under that id, and HandleToken
// comes back here with it. A kind without a case would be saved, then logged and skipped on load.
std::unique_ptr<CDiplomaticRelation> CreateDiplomaticRelation(int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_ALLIANCE: return std::make_unique<CAllianceRelation>();
    case KEYWORD_GUARANTEE: return std::make_unique<CGuaranteeRelation>();
    case KEYWORD_ROYAL_MARRIAGE: return std::make_unique<CRoyalMarriageRelation>();
    case KEYWORD_UNION: return std::make_unique<CUnionRelation>();
    case KEYWORD_CASUS_BELLI: return std::make_unique<CCasusBelliRelation>();
    case KEYWORD_WARNING: return std::make_unique<CWarningRelation>();
    case KEYWORD_TRIBUTE: return std::make_unique<CTributeRelation>();
    default: return nullptr;
    }
}

CDiplomacy::CDiplomacy() : m_history(std::make_unique<CDiplomaticHistoryRoot>()) {}

// Defined here, where CDiplomaticHistoryRoot is complete; the header only declares it, and
// unique_ptr needs the full type to delete it.
CDiplomacy::~CDiplomacy() = default;

void CDiplomacy::AddRelation(std::shared_ptr<CDiplomaticRelation> relation)
{
    // Relations are told apart by address, so two alliances between the same countries would both
    // be listed.
    if (relation != nullptr && !HasRelation(relation.get()))
        m_relations.push_back(std::move(relation));
}

std::shared_ptr<CDiplomaticRelation> CDiplomacy::RemoveRelation(const CDiplomaticRelation* relation)
{
    const auto found = std::find_if(m_relations.begin(), m_relations.end(),
                                    [relation](const auto& held) { return held.get() == relation; });
    if (found == m_relations.end())
        return nullptr;
    // Moved out before the erase, which would otherwise drop the list's hold and could destroy the
    // relation about to be returned.
    std::shared_ptr<CDiplomaticRelation> removed = std::move(*found);
    m_relations.erase(found);
    return removed;
}

void CDiplomacy::EndRelation(CDiplomaticRelation* relation)
{
    if (relation == nullptr)
        return;
    // The records go first: dropping the list's hold may destroy the relation, and Remove needs it
    // alive to find its parties. The caller's pointer may be dead afterwards.
    relation->Remove();
    RemoveRelation(relation);
}

void CDiplomacy::DeleteRelations()
{
    m_relations.clear();
}

bool CDiplomacy::HasRelation(const CDiplomaticRelation* relation) const
{
    return std::any_of(m_relations.begin(), m_relations.end(),
                       [relation](const auto& held) { return held.get() == relation; });
}

void CDiplomacy::AppendToHistory(std::shared_ptr<CHistoryEntry> entry)
{
    m_history->AppendKeepingDate(std::move(entry));
}

void CDiplomacy::ResetHistory()
{
    m_history->Reset();
}

void CDiplomacy::Write(CScriptWriter& writer) const
{
    for (const auto& relation : m_relations)
        if (!relation->IsCancelled())
            writer.WriteObject(relation->GetType(), *relation);
    if (m_history->GetChildCount() > 0)
        writer.WriteObject(KEYWORD_HISTORY, *m_history);
}

void CDiplomacy::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_HISTORY && reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
        ReadObjectBlock(reader, *m_history);
        return;
    }
    std::unique_ptr<CDiplomaticRelation> relation = CreateDiplomaticRelation(keyId);
    if (relation == nullptr) {
        std::optional<CLogEntry> entry;
        OpenLogEntry(entry, "Diplomacy", __LINE__, LOG_ERROR)
            << "Unknown tag in diplomacy field in savegame <" << reader.GetKey().GetTextView() << ">" << std::endl;
        reader.SkipBlock();
        return;
    }
    // Copied now, because the reader moves past this key while it reads the block and the message
    // below still needs it.
    const std::string kind(reader.GetKey().GetTextView());
    if (!ReadObjectBlock(reader, *relation))
        return;
    if (!relation->HasKnownParties()) {
        std::optional<CLogEntry> entry;
        OpenLogEntry(entry, "Diplomacy", __LINE__, LOG_ERROR)
            << "Diplomatic relation " << kind << " between " << relation->GetFirst().GetLetters()
            << " and " << relation->GetSecond().GetLetters() << " names no country; dropped" << std::endl;
        return;
    }
    // A claim that has run out stays until the month's pass drops it, as
    // it would have in the game that was saved.
    relation->Apply();
    // Comes after Apply, because the move empties the local pointer. The object itself stays at
    // its address, so the pointers in the records stay good.
    AddRelation(std::move(relation));
}
