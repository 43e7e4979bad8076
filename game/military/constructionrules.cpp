/*
 * Turns the events of a province's construction items into game changes: a colony being placed, a
 * unit being checked, any kind of item being finished. Placing a colony draws settlers from the
 * founding country and finishing it fixes the province's population; both go through one helper
 * that rescales the population classes. Finished units are assembled completely before the combat
 * manager hears of them. No state about items is kept between calls: each reads the item and its
 * province afresh and returns early when something it needs is missing.
 */
#include "game/military/constructionrules.h"

#include "engine/platform/audio/sound.h"
#include "engine/script/idtables.h"
#include "engine/script/keywordids.h"
#include "game/ai/aiagent.h"
#include "game/character/character.h"
#include "game/character/family.h"
#include "game/country/country.h"
#include "game/country/countrycommands.h"
#include "game/definitions/building.h"
#include "game/definitions/characterview.h"
#include "game/definitions/countrytagfinder.h"
#include "game/definitions/fixedpointmath.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/map/construction.h"
#include "game/state/messagehandler.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/combatmanager.h"
#include "game/military/playermessages.h"
#include "game/military/unit.h"

#include <algorithm>

namespace
{
constexpr int32_t kSettlers = 4000;
constexpr int32_t kCapitalSettlers = 2000;
constexpr int32_t kSettlerSourcePopulation = 10000;
constexpr int32_t kSettlerSourceCivilization = 50000;

// A new total population, each class keeping its share of the old total
// (all of it in the freedmen when there was none).
void SetTotalKeepingShares(CProvince& province, CFixedPoint total)
{
    const int64_t old = province.GetTotalPopulation().GetThousandths();
    // A negative total counts as zero, which covers Lower when the amount exceeds the population.
    const int64_t wanted = std::max(total.GetThousandths(), 0);
    int64_t given = 0;
    for (int32_t i = 0; i < CProvince::POPULATION_CLASSES; ++i) {
        // Multiplied before dividing, in 64 bits, so only the last thousandth is lost: 5000 of an
        // old 12000 scaled to 10000 gives 5000 * 10000 / 12000 = 4166.
        int64_t share = old > 0 ? province.GetPopulation(i).GetThousandths() * wanted / old : (i == 1 ? wanted : 0);
        // The last class takes the remainder instead of its own quotient, so the thousandths lost
        // by rounding down stay in the province and the classes add up to the wanted total.
        if (i == CProvince::POPULATION_CLASSES - 1)
            share = wanted - given;
        given += share;
        province.SetPopulation(i, FixedFromThousandths(share));
    }
    province.RefreshPopulationText();
}

void Lower(CProvince& province, int32_t amount)
{
    SetTotalKeepingShares(province, FixedFromThousandths(int64_t{province.GetTotalPopulation().GetThousandths()} - amount));
}

// The first neighbour of the sea zone with its port there that the player
// owns hears of the pirates' new ship.
void WarnOfPirates(const CProvince& seaZone)
{
    const CMap* map = GetMap();
    const CProvinceTemplate* place = map != nullptr ? map->GetProvinceTemplate(seaZone.GetId()) : nullptr;
    if (place == nullptr)
        return;
    for (int32_t i = 0; i < place->GetAdjacencyCount(); ++i) {
        const int32_t id = place->GetNeighbourId(i);
        const CProvince* neighbour = FindProvince(id);
        const CProvinceTemplate* coast = map->GetProvinceTemplate(id);
        // Bordering the sea zone is not enough: a coast whose port opens on another zone is passed
        // over.
        if (neighbour == nullptr || coast == nullptr || !IsPlayerCountry(neighbour->GetOwner()) ||
            coast->GetPortSeaZone() != seaZone.GetId())
            continue;
        PostToPlayer("PIRATES", "MESSAGE_HEAD_MARS", {{"PROV", seaZone.GetName()}}, neighbour->GetOwner(),
                     CCountryTag(), seaZone.GetId());
        return;
    }
}

// Not an owner. The constructor sets it and the destructor clears it whatever it held, so only one
// rules object may exist at a time.
CConstructionRules* g_rules = nullptr;

} // namespace

CConstructionRules::CConstructionRules()
{
    g_rules = this;
}

CConstructionRules::~CConstructionRules()
{
    g_rules = nullptr;
}

CConstructionRules* GetConstructionRules()
{
    return g_rules;
}

void CConstructionRules::AttachColony(CColonyConstruction& item)
{
    CCountry* country = item.GetCountry().GetCountry();
    CProvince* province = item.GetProvince();
    if (country == nullptr || province == nullptr)
        return;
    item.SetCulture(country->GetPrimaryCulture());
    item.SetReligion(country->GetReligion());
    int32_t amount = kSettlers;
    // The capital gives its share before the neighbours are judged. If it also borders the colony,
    // its lowered population counts: 11.500 falls to 9.500 and is ruled out, while 15.000 falls to
    // 13.000 and may give another 2.000.
    if (CProvince* capital = country->GetCapitalProvince();
        capital != nullptr && capital->GetTotalPopulation().GetThousandths() > kSettlerSourcePopulation) {
        Lower(*capital, kCapitalSettlers);
        amount = kCapitalSettlers;
    }
    const CMap* map = GetMap();
    const CProvinceTemplate* place = map != nullptr ? map->GetProvinceTemplate(province->GetId()) : nullptr;
    if (place == nullptr)
        return;
    // If no neighbour qualifies, nobody else leaves home, yet CompleteColony still settles the
    // full 4.000.
    CProvince* source = nullptr;
    for (int32_t i = 0; i < place->GetAdjacencyCount(); ++i) {
        CProvince* neighbour = FindProvince(place->GetNeighbourId(i));
        if (neighbour == nullptr || !(neighbour->GetOwner() == country->GetTag()) ||
            neighbour->GetTotalPopulation().GetThousandths() <= kSettlerSourcePopulation ||
            neighbour->GetCivilizationValue().GetThousandths() < kSettlerSourceCivilization)
            continue;
        // On a tie the later neighbour sends them.
        if (source == nullptr ||
            neighbour->GetCivilizationValue().GetThousandths() >= source->GetCivilizationValue().GetThousandths())
            source = neighbour;
    }
    if (source != nullptr)
        Lower(*source, amount);
}

void CConstructionRules::CheckRecruitment(CMilitaryConstruction& item)
{
    CProvince* province = item.GetProvince();
    const CSubunitType* type = item.GetUnitType();
    if (province == nullptr || type == nullptr)
        return;
    const int32_t category = type->GetCategory();
    const bool recruitable =
        item.IsMercenary() ? province->CanNeighbourRecruit(category) : province->CanRecruitUnitType(category, true);
    if (recruitable && !province->HasSiege())
        return;
    IDiplomacyPoster* poster = GetDiplomacyPoster();
    if (poster == nullptr || !poster->ChoosesForComputers())
        return;
    // The command counts the military items of the queue only.
    int32_t position = 0;
    // The item is found by address, and its position is the number of military items before it: in
    // a queue of building, regiment, building, item it is 1.
    for (const auto& queued : province->GetConstructions()) {
        if (queued.get() == &item)
            break;
        if (queued->IsMilitary())
            ++position;
    }
    poster->PostCommand(std::make_unique<CCancelUnitCommand>(item.GetCountry(), province->GetId(), type, position));
}

void CConstructionRules::CompleteMilitary(CMilitaryConstruction& item)
{
    CCountry* country = item.GetCountry().GetCountry();
    CProvince* province = item.GetProvince();
    const CSubunitType* type = item.GetUnitType();
    if (country == nullptr || province == nullptr || type == nullptr)
        return;
    // Tags that are not normal countries skip the test of existence, so their items are finished
    // whatever Exists says.
    if (item.GetCountry().IsNormalCountry() && !country->Exists())
        return;
    const bool navy = type->IsShip();
    std::unique_ptr<CUnit> made;
    if (navy)
        made = std::make_unique<CNavy>(item.GetUnitId());
    else
        made = std::make_unique<CArmy>(item.GetUnitId());
    // Taken before the country receives ownership in the next line; the reference stays valid
    // because moving the pointer does not move the unit.
    CUnit& unit = *made;
    country->AddUnit(std::move(made));
    unit.SetLocation(province->GetId());
    unit.SetName(country->GenerateUnitName(navy));

    auto regiment = MakeSubunit(*type, item.GetRegimentId());
    regiment->SetName(country->GenerateRegimentName(*type, *province, item.IsMercenary()));
    regiment->SetType(type);
    regiment->SetHome(province->GetId());
    regiment->SetMercenary(item.IsMercenary());
    // Both modifiers are summed in thousandths, scaled by 100 and clamped: 0.100 from the country
    // and 0.050 from the province make 150, and 150 * 100000 / 1000 = 15000, an experience of
    // 15.000 if the maximum allows it.
    const int64_t experience = int64_t{country->GetModifierValue(KEYWORD_GLOBAL_START_EXPERIENCE).GetThousandths()} +
                               province->GetModifiers().GetKeywordValue(KEYWORD_LOCAL_START_EXPERIENCE).GetThousandths();
    regiment->SetExperience(FixedFromThousandths(std::clamp<int64_t>(experience * 100000 / 1000, 0, CSubunit::MAX_EXPERIENCE)));
    const bool pirates = item.GetCountry().IsPirate();
    if (pirates)
        regiment->SetMorale(country->GetNavalMorale());
    unit.AddSubunit(std::move(regiment));
    if (pirates)
        WarnOfPirates(*province);
    CCombatManager::GetInstance().UnitArrived(unit, *province);
    // Looked up again by id and compared by address, so nothing is announced if the unit did not
    // outlast its arrival.
    if (FindObjectById<CUnit>(item.GetUnitId()) == &unit) {
        if (navy)
            AnnounceNewNavy(unit);
        else
            AnnounceNewArmy(unit);
    }
}

void CConstructionRules::CompleteBuilding(CBuildingConstruction& item)
{
    CProvince* province = item.GetProvince();
    if (province == nullptr || item.GetBuilding() == nullptr)
        return;
    province->SetBuilding(*item.GetBuilding(), true);
    CCountry* owner = province->GetOwner().GetCountry();
    if (owner == nullptr)
        return;
    // The ruler is honoured for what is built in his capital's region, the
    // governor for what is built in his.
    const auto honour = [](CCharacter& builder) {
        builder.GetFamily().AddPrestige(1);
        builder.AddPopularity(FixedFromThousandths(5000));
    };
    const CProvince* capital = owner->GetCapitalProvince();
    // The region alone decides between the two: if it is the capital's and there is no monarch,
    // nobody is honoured, and the governor is not tried instead.
    if (capital != nullptr && capital->GetFirstRegion() == province->GetFirstRegion()) {
        if (CCharacter* ruler = owner->GetMonarch().Get<CCharacter>())
            honour(*ruler);
    } else if (const CCharacterView* governor = province->GetGovernor(); governor != nullptr && governor->IsValid()) {
        if (CCharacter* character = FindObjectById<CCharacter>(governor->GetId()))
            honour(*character);
    }
    if (IsPlayerCountry(owner->GetTag())) {
        CTextVariables variables;
        variables.Add("NAME", item.GetBuilding()->GetName());
        variables.Add("PROV", province->GetName());
        CMessageHandler::GetInstance().PostMessage(
            CMessage("BUILDING_DONE", std::move(variables), owner->GetTag(), CCountryTag(), province->GetId(), std::string()));
        GetSoundManager().PlaySound("building_completed");
    }
}

void CConstructionRules::CompleteColony(CColonyConstruction& item)
{
    CCountry* country = item.GetCountry().GetCountry();
    CProvince* province = item.GetProvince();
    if (country == nullptr || province == nullptr)
        return;
    province->ChangeOwner(country->GetTag(), GetToday(), false, true);
    // The total is replaced, not added to: whoever lived here before, the colony starts with 4.000
    // people in the province's earlier proportions.
    SetTotalKeepingShares(*province, FixedFromThousandths(kSettlers));
    // A civil war faction's core goes to the tag its faction name leads to, and to its own tag
    // only if that name finds no valid one.
    const CCountryTag faction = FindCountryTag(country->GetCivilWarFactionName());
    province->AddCore(country->IsCivilWarFaction() && faction.IsValid() ? faction : country->GetTag(), true);
    province->SetColony(true);
    if (IsPlayerCountry(country->GetTag())) {
        GetSoundManager().PlaySound("action_success");
        PostToPlayer("COLSUCCESS", nullptr, {{"PROV", province->GetName()}}, country->GetTag(), CCountryTag(),
                     province->GetId());
    }
}
