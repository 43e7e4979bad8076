/*
 * Answers what ties one country to another, from its own side, and saves and loads the part of the
 * record that no other object restores. The diplomatic relations are shared objects with a first
 * and a second party, so each directional question compares one party with m_other and reads the
 * role from the match. Reset writes the fields directly and raises the change counts itself.
 * Expiry works through the diplomacy list, which owns the relations pointed at here.
 */
#include "game/country/countryrelation.h"

#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "game/country/diplomacy.h"
#include "game/map/gamelink.h"
#include "game/map/valueblock.h"

#include <algorithm>
#include <string>

namespace
{
// A date is written only after year 1.
void WriteDateAfterYearOne(CScriptWriter& writer, int32_t keyId, const CDate& date)
{
    if (date.GetYear() > 1)
        writer.WriteString(keyId, date.ToString());
}
} // namespace

CCountryRelation::CCountryRelation(const CCountryTag& other) : m_other(other)
{
}

void CCountryRelation::Reset()
{
    m_alliance = nullptr;
    m_unionOrTribute = nullptr;
    m_royalMarriage = nullptr;
    m_guarantee = nullptr;
    m_warning = nullptr;
    m_war = nullptr;
    ++s_warChanges;
    m_ownerWarChanges.Count();
    // One count stands for the three ties above and the core claim below: a reader compares it
    // with the number it last saw, so it only has to differ.
    m_ownerTieChanges.Count();
    m_value = CFixedPoint();
    m_casusBelli.Clear();
    m_coreClaim = false;
    m_militaryAccess = false;
    m_warAlly = false;
    m_trading = false;
    m_tradeAccess = false;
    m_lastSendDiplomat = CDate();
    m_lastWar = CDate();
}

bool CCountryRelation::IsKind(const CDiplomaticRelation* relation, int32_t kind) const
{
    return relation != nullptr && relation->GetType() == kind;
}

// Null gives false, so a caller that negates the answer must test for null itself, as
// GuaranteesOther and WarnedOther do.
bool CCountryRelation::FirstIsOther(const CDiplomaticRelation* relation) const
{
    return relation != nullptr && relation->GetFirst() == m_other;
}

bool CCountryRelation::SecondIsOther(const CDiplomaticRelation* relation) const
{
    return relation != nullptr && relation->GetSecond() == m_other;
}

bool CCountryRelation::HasUnion() const
{
    return IsKind(m_unionOrTribute, KEYWORD_UNION);
}

// In a union the first party is the senior partner and the second the junior; in a tribute the
// second pays the first.
bool CCountryRelation::OtherIsJuniorPartner() const
{
    return HasUnion() && SecondIsOther(m_unionOrTribute);
}

bool CCountryRelation::OtherIsSeniorPartner() const
{
    return HasUnion() && FirstIsOther(m_unionOrTribute);
}

bool CCountryRelation::OtherPaysTribute() const
{
    return IsKind(m_unionOrTribute, KEYWORD_TRIBUTE) && SecondIsOther(m_unionOrTribute);
}

bool CCountryRelation::OtherReceivesTribute() const
{
    return IsKind(m_unionOrTribute, KEYWORD_TRIBUTE) && FirstIsOther(m_unionOrTribute);
}

bool CCountryRelation::GuaranteesOther() const
{
    return m_guarantee != nullptr && !FirstIsOther(m_guarantee);
}

bool CCountryRelation::OtherGuarantees() const
{
    return FirstIsOther(m_guarantee);
}

bool CCountryRelation::WarnedOther() const
{
    return m_warning != nullptr && !FirstIsOther(m_warning);
}

bool CCountryRelation::OtherWarned() const
{
    return FirstIsOther(m_warning);
}

bool CCountryRelation::HasTruce() const
{
    const CDate today = GetToday();
    // The start counts and the end does not: 43800 hours are 1825 days, and the truce is over once
    // that moment is reached.
    return !IsAtWar() && m_lastWar <= today && today < GetTruceEnd();
}

CDate CCountryRelation::GetTruceEnd() const
{
    return AddHours(m_lastWar, TRUCE_HOURS);
}

CDate CCountryRelation::GetCasusBelliEnd() const
{
    CDate latest;
    bool any = false;
    for (const CCasusBelliRelation* relation : m_casusBelli) {
        const CDate end = relation->GetEnd();
        // The first end is taken whatever it is, so the default date in latest never competes with
        // a real one.
        if (!any || latest < end)
            latest = end;
        any = true;
    }
    return latest;
}

bool CCountryRelation::HasAgreement() const
{
    // A union, a royal marriage, a guarantee or a warning alone is no agreement.
    return HasAlliance() || m_militaryAccess || m_tradeAccess || m_trading ||
           IsKind(m_unionOrTribute, KEYWORD_TRIBUTE);
}

void CCountryRelation::SetMilitaryAccess(bool value)
{
    m_militaryAccess = value;
    RequestInGameUpdate(UPDATE_MAP_COLORS);
}

void CCountryRelation::RemoveExpiredHeld()
{
    CDiplomacy& diplomacy = GetDiplomacy();
    // Gathered first, because removing items while walking m_casusBelli would change the list
    // under the loop.
    std::vector<CCasusBelliRelation*> expired;
    for (CCasusBelliRelation* relation : m_casusBelli)
        if (relation->IsExpired())
            expired.push_back(relation);
    for (CCasusBelliRelation* relation : expired) {
        // Taken from this list before the diplomacy list destroys it, so no dangling pointer stays
        // here.
        m_casusBelli.RemoveItem(relation);
        diplomacy.RemoveRelation(relation);
    }
    // OtherWarned is also the null test. A warning this country gave is left in place.
    if (OtherWarned() && m_warning->IsExpired())
        diplomacy.EndRelation(m_warning);
    if (OtherGuarantees() && m_guarantee->IsExpired())
        diplomacy.EndRelation(m_guarantee);
}

void CCountryRelation::Write(CScriptWriter& writer) const
{
    // The value to the thousandth, as the days read it: whole units would
    // lose the fractions that the monthly drift adds up. Older saves wrote
    // whole units, which read as the same value.
    writer.WriteFixedPoint(KEYWORD_VALUE, m_value);
    // Flags are written only when set, and loading leaves a field without a key as it was, so a
    // record should be fresh or reset before it is read.
    if (m_militaryAccess)
        writer.WriteKeyword(KEYWORD_MILITARY_ACCESS, KEYWORD_YES);
    WriteDateAfterYearOne(writer, KEYWORD_LAST_SEND_DIPLOMAT, m_lastSendDiplomat);
    WriteDateAfterYearOne(writer, KEYWORD_LAST_WAR, m_lastWar);
    if (m_tradeAccess)
        writer.WriteBool(KEYWORD_TRADE_ACCESS, true);
    if (m_trading)
        writer.WriteBool(KEYWORD_TRADE, true);
}

void CCountryRelation::HandleToken(CScriptReader& reader, int32_t keyId)
{
    CFixedPoint value;
    switch (keyId) {
    case KEYWORD_VALUE:
        // A value that fails to read keeps the old one; SetValue clamps the rest, so 250 becomes
        // 200.
        if (reader.ReadFixedPoint(value))
            SetValue(value);
        break;
    case KEYWORD_MILITARY_ACCESS: m_militaryAccess = reader.GetValue().Is(KEYWORD_YES); break;
    case KEYWORD_LAST_SEND_DIPLOMAT: ReadDate(reader, m_lastSendDiplomat); break;
    case KEYWORD_LAST_WAR: ReadDate(reader, m_lastWar); break;
    case KEYWORD_TRADE: reader.ReadBool(m_trading); break;
    case KEYWORD_TRADE_ACCESS: reader.ReadBool(m_tradeAccess); break;
    default: reader.SkipBlock(); break;
    }
}
