#include "game/military/constructionrules.h"

#include "engine/platform/audio/sound.h"
#include "engine/script/keywordids.h"
#include "game/character/character.h"
#include "game/character/family.h"
#include "game/country/country.h"
#include "game/definitions/countrytagfinder.h"
#include "game/definitions/fixedpointmath.h"
#include "game/map/construction.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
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
    const int64_t wanted = std::max(total.GetThousandths(), 0);
    int64_t given = 0;
    for (int32_t i = 0; i < CProvince::POPULATION_CLASSES; ++i) {
        int64_t share = old > 0 ? province.GetPopulation(i).GetThousandths() * wanted / old : (i == 1 ? wanted : 0);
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

void PlayForPlayer(const CCountryTag& tag, const char* sound)
{
    if (IsPlayerCountry(tag))
        GetSoundManager().PlaySound(sound);
}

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
    if (CProvince* capital = country->GetCapitalProvince();
        capital != nullptr && capital->GetTotalPopulation().GetThousandths() > kSettlerSourcePopulation) {
        Lower(*capital, kCapitalSettlers);
        amount = kCapitalSettlers;
    }
    const CMap* map = GetMap();
    const CProvinceTemplate* place = map != nullptr ? map->GetProvinceTemplate(province->GetId()) : nullptr;
    if (place == nullptr)
        return;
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

void CConstructionRules::CompleteMilitary(CMilitaryConstruction& item)
{
    CCountry* country = item.GetCountry().GetCountry();
    CProvince* province = item.GetProvince();
    const CSubunitType* type = item.GetUnitType();
    if (country == nullptr || province == nullptr || type == nullptr)
        return;
    if (item.GetCountry().IsNormalCountry() && !country->Exists())
        return;
    const bool navy = type->IsShip();
    std::unique_ptr<CUnit> made;
    if (navy)
        made = std::make_unique<CNavy>(item.GetUnitId());
    else
        made = std::make_unique<CArmy>(item.GetUnitId());
    CUnit& unit = *made;
    country->AddUnit(std::move(made));
    unit.SetLocation(province->GetId());
    unit.SetName(country->GenerateUnitName(navy));

    auto regiment = MakeSubunit(*type, item.GetRegimentId());
    regiment->SetName(country->GenerateRegimentName(*type, *province, item.IsMercenary()));
    regiment->SetType(type);
    regiment->SetHome(province->GetId());
    regiment->SetMercenary(item.IsMercenary());
    const int64_t experience = int64_t{country->GetModifierValue(KEYWORD_GLOBAL_START_EXPERIENCE).GetThousandths()} +
                               province->GetModifiers().GetKeywordValue(KEYWORD_LOCAL_START_EXPERIENCE).GetThousandths();
    regiment->SetExperience(FixedFromThousandths(std::clamp<int64_t>(experience * 100000 / 1000, 0, CSubunit::MAX_EXPERIENCE)));
    if (item.GetCountry().IsPirate())
        regiment->SetMorale(country->GetNavalMorale());
    unit.AddSubunit(std::move(regiment));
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
    const CProvince* capital = owner->GetCapitalProvince();
    if (capital != nullptr && capital->GetFirstRegion() == province->GetFirstRegion())
        if (CCharacter* ruler = owner->GetMonarch().Get<CCharacter>()) {
            ruler->GetFamily().AddPrestige(1);
            ruler->AddPopularity(FixedFromThousandths(5000));
        }
    PlayForPlayer(owner->GetTag(), "building_completed");
}

void CConstructionRules::CompleteColony(CColonyConstruction& item)
{
    CCountry* country = item.GetCountry().GetCountry();
    CProvince* province = item.GetProvince();
    if (country == nullptr || province == nullptr)
        return;
    province->ChangeOwner(country->GetTag(), GetToday(), false, true);
    SetTotalKeepingShares(*province, FixedFromThousandths(kSettlers));
    const CCountryTag faction = FindCountryTag(country->GetCivilWarFactionName());
    province->AddCore(country->IsCivilWarFaction() && faction.IsValid() ? faction : country->GetTag(), true);
    province->SetColony(true);
    PlayForPlayer(country->GetTag(), "action_success");
}
