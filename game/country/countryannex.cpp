// A country swallows another whole, and the end of every relation with a
// country that vanishes.
#include "game/country/country.h"

#include "game/character/court.h"
#include "game/country/countrydatabase.h"
#include "game/country/diplomacy.h"
#include "game/definitions/defines.h"
#include "game/definitions/religion.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/unit.h"
#include "game/military/war.h"

#include <array>
#include <vector>

namespace
{
// The relations kept in one slot of both records, in the order they end.
constexpr std::array<CDiplomaticRelation* (CCountryRelation::*)() const, 5> SLOT_RELATIONS = {
    &CCountryRelation::GetAlliance, &CCountryRelation::GetUnionOrTribute, &CCountryRelation::GetRoyalMarriage,
    &CCountryRelation::GetGuarantee, &CCountryRelation::GetWarning};

// Every casus belli the record lists ends.
void EndCasusBelli(CCountryRelation& record)
{
    std::vector<CCasusBelliRelation*> held(record.GetCasusBelli().begin(), record.GetCasusBelli().end());
    for (CCasusBelliRelation* relation : held)
        GetDiplomacy().EndRelation(relation);
}

void LeaveWar(CWar& war, const CCountryTag& tag)
{
    if (war.IsAttacker(tag))
        war.RemoveAttacker(tag, true);
    else
        war.RemoveDefender(tag, true);
}
} // namespace

bool CCountry::CanAnnex(const CCountryTag& other) const
{
    const CCountry* country = other.GetCountry();
    if (country == nullptr || country == this || !IsAtWarWith(other))
        return false;
    if (country->GetControlledProvinces().GetCount() != 0)
        return false;
    const CProvince* capital = FindProvince(country->GetCapital());
    if (capital == nullptr || !(capital->GetController() == m_tag))
        return false;
    const int64_t owned = int64_t{country->GetOwnedProvinces().GetCount()} * 1000;
    return owned <= GetDefines().GetDiplomacy(4).GetThousandths() || country->GetParent() == m_tag;
}

void CCountry::Annex(const CCountryTag& other)
{
    CCountry* country = other.GetCountry();
    if (country == nullptr || country == this)
        return;
    const CDate today = GetToday();
    for (const int32_t id : std::vector<int32_t>(country->GetOwnedProvinces().begin(), country->GetOwnedProvinces().end()))
        if (CProvince* province = FindProvince(id))
            province->ChangeOwner(m_tag, today, true, true);

    if (other == m_civilWarOpponent) {
        CivilWarFactionWins();
        return;
    }

    while (!country->GetUnits().IsEmpty())
        country->RemoveUnit(*country->GetUnits().GetHead()->GetValue());
    for (const int32_t id :
         std::vector<int32_t>(country->GetControlledProvinces().begin(), country->GetControlledProvinces().end()))
        if (CProvince* province = FindProvince(id))
            province->SetController(province->GetOwner(), today, true);
    if (!country->GetReligion().GetAnnex())
        ChangeBadboy(CFixedPoint::FromThousandths(
            static_cast<int32_t>(static_cast<uint32_t>(country->GetNumOfCities()) * 1000u)));
    BreakAllRelationsWith(other);
    CCourt::AnnexCourt(*this, *country);
}

void BreakAllRelationsWith(const CCountryTag& tag)
{
    const CCountryDatabase& database = GetCountryDatabase();
    CCountry* vanished = tag.GetCountry();
    for (int32_t index = 0; index < database.GetCount(); ++index) {
        CCountry* country = database.GetCountry(index);
        if (country == nullptr || country == vanished || tag.GetIndex() >= country->GetRelationCount())
            continue;
        CCountryRelation& record = country->GetRelation(tag);
        if (CWar* war = record.GetWar())
            LeaveWar(*war, tag);
        for (const auto slot : SLOT_RELATIONS)
            if (CDiplomaticRelation* relation = (record.*slot)())
                GetDiplomacy().EndRelation(relation);
        // The casus belli either side holds against the other would stay in
        // the diplomacy list after the records forget them.
        EndCasusBelli(record);
        if (vanished != nullptr && index < vanished->GetRelationCount())
            EndCasusBelli(vanished->GetRelation(index));
        record.Reset();
    }
    // A war the country fights alone on its side, with no enemy left to
    // point to it, still lists it.
    for (const auto& war : GetActiveWars().GetWars())
        if (war->HasTakenPart(tag))
            LeaveWar(*war, tag);
}
