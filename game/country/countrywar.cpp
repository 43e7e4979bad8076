// The country's war, relation, subject and access tests.
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/diplomacy.h"
#include "game/country/territory.h"
#include "game/definitions/fixedpointmath.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/subunitcategory.h"
#include "game/military/unit.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
// Pirates do not pass this test, although GetCountriesAtWar groups them with these two.
bool IsRebelOrBarbarian(const CCountryTag& tag)
{
    return tag.IsRebel() || tag.IsBarbarian();
}
} // namespace

bool CCountry::HasDiplomatCooldown(int32_t index) const
{
    // The stored date is the end of the wait, not the day of sending, and that last day still
    // counts as waiting.
    return GetRelation(index).GetLastSendDiplomat() >= GetToday();
}

void CCountry::StartDiplomatCooldown(int32_t index, const CDate& date)
{
    CDate until = date;
    until.SetMonth(until.GetMonth() + 1);
    GetRelation(index).SetLastSendDiplomat(until);
}

CCasusBelliRelation* CCountry::AddCasusBelli(const CCountryTag& target)
{
    // A country cannot hold a casus belli against itself; callers must be ready for null.
    if (target == m_tag)
        return nullptr;
    auto relation = std::make_unique<CCasusBelliRelation>();
    relation->SetParties(m_tag, target, GetToday());
    relation->Apply();
    // The pointer is taken before the move, because afterwards relation is empty. The diplomacy
    // owns the object, so the caller must not delete the result.
    CCasusBelliRelation* added = relation.get();
    GetDiplomacy().AddRelation(std::move(relation));
    return added;
}

bool CCountry::CanTradeThrough(const CProvince& province) const
{
    const CCountryTag owner = province.GetOwner();
    if (owner == m_tag)
        return true;
    // War with either the owner or the controller closes the province, even at sea.
    if (GetRelation(owner).IsAtWar() || GetRelation(province.GetController()).IsAtWar())
        return false;
    // In owned land the controller grants the passage, so an occupier's trade access counts and
    // the owner's does not. Sea zones and land without an owner need no access.
    if (province.IsLand() && owner.IsValid())
        return GetRelation(province.GetController()).HasTradeAccess();
    return true;
}

int32_t CCountry::GetOccupiedPercent(bool countSieges) const
{
    if (m_tag.IsNull() || IsRebelOrBarbarian(m_tag) || m_tag.GetIndex() == 0)
        return 0;
    int32_t owned = 0;
    int32_t occupied = 0;
    for (const int32_t id : m_ownedProvinces) {
        const CProvince* province = FindProvince(id);
        if (province == nullptr || !province->IsOwnedBy(m_tag))
            continue;
        ++owned;
        // With countSieges a province under siege counts as occupied although we still control it.
        // A province is counted once even if both conditions hold.
        if (!(province->GetController() == m_tag) || (countSieges && province->HasSiege()))
            ++occupied;
    }
    // A country without provinces has none occupied.
    if (owned == 0)
        return 0;
    // Rounded to the nearest whole percent: 1 of 3 provinces gives 33, 2 of 3 give 67.
    return static_cast<int32_t>(std::nearbyint(100.0 * occupied / owned));
}

// The share of the homeland's value that is out of our control, where the homeland is our owned
// core provinces in the capital's territory and those bordering it. With 6 of 8 value points held
// the result is 0.25, and 0.35 if the capital is lost as well, so it can exceed 1. In peace it is
// zero.
CFixedPoint CCountry::GetHomelandOccupation() const
{
    if (!m_atWar)
        return CFixedPoint();
    const CProvince* capital = FindProvince(m_capital);
    const CTerritory* home = capital != nullptr ? capital->GetTerritory() : nullptr;
    int32_t total = 0;
    int32_t own = 0;
    for (const int32_t id : m_coreProvinces) {
        const CProvince* province = FindProvince(id);
        if (province == nullptr || !(province->GetOwner() == m_tag) || province->GetTerritory() == nullptr)
            continue;
        const CTerritory* territory = province->GetTerritory();
        if (territory != home && territory->GetBorderCount(home) == 0)
            continue;
        total += province->GetValue();
        if (province->GetController() == m_tag)
            own += province->GetValue();
    }
    // Avoids a division by zero. When no province qualifies, held is zero and the result is a full
    // 1.
    total = std::max(total, 1);
    const CFixedPoint held =
        DivideFixed(CFixedPoint::FromThousandths(own * 1000), CFixedPoint::FromThousandths(total * 1000));
    int32_t result = 1000 - held.GetThousandths();
    if (capital != nullptr && !(capital->GetController() == m_tag))
        result += 100;
    return CFixedPoint::FromThousandths(result);
}

const std::vector<int32_t>& CCountry::GetRecordsAtWar() const
{
    // The list is rebuilt only when the number of relations or the war change counter differs from
    // the last time. Code that changes a war record must therefore also change m_warRecordChanges,
    // or this list stays stale. The indices come out in ascending order, which UpdateWarStatus
    // relies on.
    if (m_recordsAtWarCount != GetRelationCount() || m_recordsAtWarChanges != m_warRecordChanges) {
        m_recordsAtWar.clear();
        for (int32_t i = 0; i < GetRelationCount(); ++i)
            if (GetRelation(i).IsAtWar())
                m_recordsAtWar.push_back(i);
        m_recordsAtWarCount = GetRelationCount();
        m_recordsAtWarChanges = m_warRecordChanges;
    }
    return m_recordsAtWar;
}

void CCountry::UpdateWarStatus()
{
    const CDate today = GetToday();
    const CCountryDatabase& database = GetCountryDatabase();
    // Relation index and database index name the same country, so only indices present in both can
    // be used.
    const int32_t records = std::min(database.GetCount(), GetRelationCount());
    const std::vector<int32_t>& atWar = GetRecordsAtWar();
    // The enemy list and m_atWar are rebuilt only after a change, while the last-war dates below
    // are stamped on every call.
    if (m_warStatusRecords != records || m_warStatusChanges != m_warRecordChanges) {
        m_enemies.Clear();
        for (const int32_t i : atWar)
            if (i < records)
                m_enemies.PushBack(database.GetTagAt(i));
        m_atWar = !m_enemies.IsEmpty();
        m_warStatusRecords = records;
        m_warStatusChanges = m_warRecordChanges;
    }
    for (const int32_t i : atWar) {
        // The indices ascend, so the first one past the limit ends the walk.
        if (i >= records)
            break;
        GetRelation(i).SetLastWar(today);
    }
}

void CCountry::GetCountriesAtWar(std::vector<const CCountry*>& countries, bool normalOnly) const
{
    countries.clear();
    if (!m_tag.IsValid())
        return;
    const CCountryDatabase& database = GetCountryDatabase();
    const int32_t count = database.GetCount();
    const auto counts = [&](const CCountry* other) {
        return other != nullptr && (!normalOnly || other->GetTag().IsNormalCountry()) && IsAtWarWith(other->GetTag());
    };
    // Rebels, pirates and barbarians are at war with everyone; records
    // fewer than the countries, or countries exchanged in the database so
    // that an enemy's tag names another place, take the walk of every
    // country.
    const auto walkAll = [&]() {
        // The candidate loop may already have added countries before it falls back to this walk,
        // so the list starts afresh.
        countries.clear();
        for (int32_t index = 0; index < count; ++index)
            if (const CCountry* other = database.GetCountry(index); counts(other))
                countries.push_back(other);
    };
    if (!m_tag.IsNormalCountry() || GetRelationCount() < count) {
        walkAll();
        return;
    }
    const std::vector<int32_t>& atWar = GetRecordsAtWar();
    // A normal country is at war only through its record or the civil war;
    // the letters of the three others name one country each at most.
    std::vector<int32_t> candidates;
    candidates.reserve(atWar.size() + 4);
    for (const int32_t index : atWar)
        if (index < count)
            candidates.push_back(index);
    // Without a civil war this may add an index that is no enemy; counts() still tests each
    // candidate, so a superfluous one does no harm.
    candidates.push_back(m_civilWarOpponent.GetIndex());
    if (!normalOnly)
        for (const char* letters : {"REB", "PIR", "BAR"})
            if (const CCountryTag tag = database.FindTag(letters); tag.IsRebel() || tag.IsPirate() || tag.IsBarbarian())
                candidates.push_back(tag.GetIndex());
    // Sorting gives the same order as the full walk, and removing duplicates keeps a civil war
    // opponent who also has a war record from being listed twice.
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    for (const int32_t index : candidates) {
        const CCountry* other = database.GetCountry(index);
        if (other != nullptr && other->GetTag().GetIndex() != index) {
            walkAll();
            return;
        }
        if (counts(other))
            countries.push_back(other);
    }
}

bool CCountry::UpdateSubjectStatus()
{
    // Everything is cleared first, so a tie that has ended leaves no trace. If several records
    // name a superior, the one with the highest index becomes the overlord, while the flags of all
    // of them remain set.
    m_tributary = false;
    m_subject = false;
    m_unionJunior = false;
    m_overlord = CCountryTag();
    const CCountryDatabase& database = GetCountryDatabase();
    for (int32_t i = 0; i < GetRelationCount(); ++i) {
        const CCountryRelation& relation = GetRelation(i);
        if (relation.OtherIsSeniorPartner()) {
            m_subject = true;
            m_unionJunior = true;
            m_overlord = database.GetTagAt(i);
        }
        if (relation.OtherReceivesTribute()) {
            m_subject = true;
            m_tributary = true;
            m_overlord = database.GetTagAt(i);
        }
    }
    return true;
}

bool CCountry::HasAccessTo(const CCountryTag& other, bool countMilitaryAccess) const
{
    if (other == m_tag)
        return true;
    const CCountry* country = other.GetCountry();
    if (country != nullptr) {
        // Unions, tribute and alliances are read from the other country's record about us, but
        // military access below is read from our own record about them.
        const CCountryRelation& theirs = country->GetRelation(m_tag);
        if (theirs.HasUnionOrTribute() && (theirs.OtherIsJuniorPartner() || theirs.OtherIsSeniorPartner()))
            return true;
        if (country->GetOverlord() == m_tag)
            return true;
        // An alliance opens the borders only while we are at war ourselves.
        if (m_atWar && (theirs.HasAlliance() || theirs.IsWarAlly()))
            return true;
    }
    return countMilitaryAccess && GetRelation(other).HasMilitaryAccess();
}

bool CCountry::CanEnterProvince(const CProvince& province) const
{
    // Every test but the last admits, so the cheap ones come first: a sea
    // zone, a province we control (we have access to ourselves) and one our
    // civil war opponent controls.
    const CCountryTag& controller = province.GetController();
    if (!province.IsLand() || controller == m_tag || m_civilWarOpponent.GetIndex() == controller.GetIndex())
        return true;
    const CCountryTag owner = province.GetOwner();
    // An owner without a country, and rebels and barbarians, enter anywhere.
    if (!owner.IsValid() || IsRebelOrBarbarian(m_tag))
        return true;
    // War and access depend on the other country alone: an owner that
    // controls the province is asked once.
    const bool ownerControls = owner == controller;
    if (GetRelation(owner).IsAtWar() || (!ownerControls && GetRelation(controller).IsAtWar()))
        return true;
    // Access to either the controller or the owner is enough.
    return HasAccessTo(controller, true) || (!ownerControls && HasAccessTo(owner, true));
}

bool CCountry::IsInCivilWar() const
{
    if (m_civilWarOpponent.GetIndex() == 0 || m_civilWarOpponent.IsNull())
        return false;
    const CCountry* opponent = m_civilWarOpponent.GetCountry();
    // A remembered opponent that no longer exists does not count as a civil war.
    return opponent != nullptr && opponent->Exists();
}

// CanEnterProvince reads m_atWar through HasAccessTo, so the war status should be up to date
// before this runs.
void CCountry::OnWarStatusChanged()
{
    for (const int32_t id : m_controlledProvinces)
        if (CProvince* province = FindProvince(id))
            province->UpdateBlockade();
    const CMap* map = GetMap();
    // Our units can stand in any province, so the whole map is searched. The mark is only ever set
    // here, never taken away.
    for (int32_t id = 0; map != nullptr && id < map->GetProvinceCount(); ++id)
        if (const CProvince* province = FindProvince(id))
            for (CUnit* unit : province->GetUnits())
                if (unit->GetCountryTag() == m_tag && !CanEnterProvince(*province))
                    unit->SetExpelled(true);
}

bool CCountry::CanColonize(const CProvince& province, bool skipLocalChecks) const
{
    if (m_subject || province.GetOwner().IsValid() || province.HasConstruction())
        return false;
    if (!skipLocalChecks) {
        int32_t enemyRegiments = 0;
        for (const CUnit* unit : province.GetUnits())
            if (!unit->IsNavy() && IsAtWarWith(unit->GetCountryTag()))
                enemyRegiments += unit->GetSubunitCount();
        // Any enemy land regiment blocks the colony, but barbarians do so only above a power of 2;
        // exactly 2 still passes. Enemy ships are ignored.
        if (enemyRegiments > 0 || province.GetBarbarianPower().GetThousandths() > 2000 || province.HasCombat() ||
            province.HasSiege())
            return false;
    }
    const CMap* map = GetMap();
    const CProvinceTemplate* place = map != nullptr ? map->GetProvinceTemplate(province.GetId()) : nullptr;
    bool settlers = false;
    // One neighbouring province able to send settlers is enough, and the loop stops at the first.
    // Without a map or template there is none, and the answer is false.
    for (int32_t i = 0; place != nullptr && i < place->GetAdjacencyCount() && !settlers; ++i) {
        const CProvince* neighbour = FindProvince(place->GetNeighbourId(i));
        settlers = neighbour != nullptr && CanSendSettlersFrom(*neighbour);
    }
    if (!settlers)
        return false;
    const CProvince* source = province.FindColonySource(CCountryTag());
    // A colony source belonging to another country rules us out; having no source does not.
    return source == nullptr || source->GetOwner() == m_tag;
}

// The province must be owned and controlled by us, with a civilization value of at least 50 and a
// population of at least 10. A civil war faction can never send settlers.
bool CCountry::CanSendSettlersFrom(const CProvince& province) const
{
    // The stored civilization value is asked before the population, which is
    // summed over its classes.
    return province.IsOwnedBy(m_tag) && province.GetController() == m_tag && !IsCivilWarFaction() &&
           province.GetCivilizationValue().GetThousandths() >= 50000 &&
           province.GetTotalPopulation().GetThousandths() >= 10000;
}

bool CCountry::HasNavalSuperiority() const
{
    const int64_t own = CountUnitsOfCategory(SUBUNIT_TRIREME).GetThousandths() / 1000;
    int64_t enemy = 0;
    for (const CCountryTag& tag : m_enemies)
        if (const CCountry* country = GetCountryDatabase().GetCountry(tag))
            enemy += country->CountUnitsOfCategory(SUBUNIT_TRIREME).GetThousandths() / 1000;
    // Fewer than three enemy triremes count as no threat, even when we have none. This test must
    // precede the next, which also keeps the division below from a zero divisor.
    if (enemy < 3)
        return true;
    if (own == 0)
        return false;
    // The enemy fleets together must stay below nine tenths of ours: 9 against our 11 is about
    // 0.82 and passes, 9 against 9 fails.
    return static_cast<float>(enemy) / static_cast<float>(own) < 0.9f;
}
