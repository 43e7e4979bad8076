/*
 * Carries out the script effects that raise regiments, revolts, pirates and hordes, and writes the
 * text that describes each of them. Every effect first resolves its place from the scope; if there
 * is none, Execute changes nothing on the map and the description is empty. CUnitEffect does the
 * most work: it finds a province and a unit type, builds a regiment, puts it into a new army or
 * navy of the country and then reports the arrival to the combat manager. Script amounts are held
 * in thousandths, so the code divides by 1000 to get whole numbers.
 */
#include "game/script/unitraisingeffects.h"

#include "engine/platform/list.h"
#include "engine/platform/localisation.h"
#include "engine/platform/strings.h"
#include "engine/script/keywordids.h"
#include "game/character/character.h"
#include "game/character/job.h"
#include "game/country/country.h"
#include "game/definitions/defines.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/unitcounters.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/map/region.h"
#include "game/military/combatmanager.h"
#include "game/military/revolts.h"
#include "game/military/subunittype.h"
#include "game/military/unit.h"
#include "game/state/gamestate.h"

#include <algorithm>
#include <initializer_list>

namespace
{
// The keywords' categories.
constexpr int32_t CATEGORY_MILITIA = 0;
constexpr int32_t CATEGORY_HEAVY_INFANTRY = 1;
constexpr int32_t CATEGORY_CAVALRY = 2;
constexpr int32_t CATEGORY_HORSE_ARCHERS = 3;
constexpr int32_t CATEGORY_WARELEPHANT = 4;
constexpr int32_t CATEGORY_ARCHERS = 5;
constexpr int32_t CATEGORY_TRIREME = 6;

// The freedmen's population class, and the defines the sizes read.
constexpr int32_t FREEDMEN = 1;
// This and the next constant are positions in the tables of defines, so they must follow any
// change in the order of those tables. Only the descriptions use them.
constexpr int32_t COUNTRY_DEFINE_FREEDMEN_MANPOWER = 14;
constexpr int32_t MILITARY_DEFINE_HORDE_SIZE = 30;

// The null test has to come first, because IsValid is called through the pointer.
bool IsRealCharacter(const CCharacter* character)
{
    return character != nullptr && character->IsValid();
}

// The default argument is evaluated where the function is called, so each text records the line of
// its own caller and not this one. Passing the line by hand would defeat that.
CInternationalizedText EffectText(const char* key, int32_t line = __builtin_LINE())
{
    return GetText(CSourceLocation{"effect", line}, key);
}

std::string Render(const CInternationalizedText& text)
{
    return text.GetString(GetSettings().GetTextFormat());
}

// Regiments, armies and navies all draw their numbers here and share one id type, so a new unit
// and its regiment get separate draws from the same source.
CId NextUnitId()
{
    return CId(CSubunit::ID_TYPE, static_cast<uint32_t>(TakeSubunitNumber()));
}

// Where a character's regiment goes, for his country.
CProvince* CharacterLocation(const CCharacter& character, const CCountry* country)
{
    CJob& job = character.GetJob();
    // A province job leads to the governed region, and without a country there is nobody to choose
    // a province in it. If the region is not found, the capital serves instead.
    if (job.IsProvinceJob()) {
        const CMap* map = GetMap();
        const CRegion* region =
            map != nullptr ? map->FindRegion(static_cast<const CProvinceJob&>(job).GetRegion()) : nullptr;
        if (country == nullptr)
            return nullptr;
        if (region == nullptr)
            return country->GetCapitalProvince();
        CList<int32_t> provinces;
        for (const int32_t id : region->GetProvinces())
            provinces.PushBack(id);
        // The choice comes back as a const province, so it is looked up again by id to get one
        // that may be changed. If nothing is chosen the result is null; the capital is not used
        // here.
        const CProvince* best = country->PickMostCivilizedProvince(&provinces);
        return best != nullptr ? FindProvince(best->GetId()) : nullptr;
    }
    if (job.IsUnitJob()) {
        // The regiment goes to where the commanded unit stands. The country plays no part, so this
        // works for a character without one.
        const CUnit* unit = static_cast<CUnitJob&>(job).ResolveTarget();
        return unit != nullptr ? FindProvince(unit->GetLocation()) : nullptr;
    }
    return country != nullptr ? country->GetCapitalProvince() : nullptr;
}

// The order of the arguments is the order of preference; null and invalid characters are passed
// over.
CCharacter* FirstReal(std::initializer_list<CCharacter*> characters)
{
    for (CCharacter* character : characters)
        if (IsRealCharacter(character))
            return character;
    return nullptr;
}
} // namespace

// One class serves thirteen keywords: seven regular categories and six mercenary ones, as the
// trireme has no mercenary form. Any other key gives null.
std::unique_ptr<CEffect> CreateUnitRaisingEffect(int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_MILITIA:
        return std::make_unique<CUnitEffect>(CATEGORY_MILITIA, false);
    case KEYWORD_HEAVY_INFANTRY:
        return std::make_unique<CUnitEffect>(CATEGORY_HEAVY_INFANTRY, false);
    case KEYWORD_CAVALRY:
        return std::make_unique<CUnitEffect>(CATEGORY_CAVALRY, false);
    case KEYWORD_HORSE_ARCHERS:
        return std::make_unique<CUnitEffect>(CATEGORY_HORSE_ARCHERS, false);
    case KEYWORD_WARELEPHANT:
        return std::make_unique<CUnitEffect>(CATEGORY_WARELEPHANT, false);
    case KEYWORD_ARCHERS:
        return std::make_unique<CUnitEffect>(CATEGORY_ARCHERS, false);
    case KEYWORD_TRIREME:
        return std::make_unique<CUnitEffect>(CATEGORY_TRIREME, false);
    case KEYWORD_MERC_MILITIA:
        return std::make_unique<CUnitEffect>(CATEGORY_MILITIA, true);
    case KEYWORD_MERC_HEAVY_INFANTRY:
        return std::make_unique<CUnitEffect>(CATEGORY_HEAVY_INFANTRY, true);
    case KEYWORD_MERC_CAVALRY:
        return std::make_unique<CUnitEffect>(CATEGORY_CAVALRY, true);
    case KEYWORD_MERC_HORSE_ARCHERS:
        return std::make_unique<CUnitEffect>(CATEGORY_HORSE_ARCHERS, true);
    case KEYWORD_MERC_WARELEPHANT:
        return std::make_unique<CUnitEffect>(CATEGORY_WARELEPHANT, true);
    case KEYWORD_MERC_ARCHERS:
        return std::make_unique<CUnitEffect>(CATEGORY_ARCHERS, true);
    case KEYWORD_CREATE_REVOLT:
        return std::make_unique<CCreateRevoltEffect>();
    case KEYWORD_CREATE_PIRATE:
        return std::make_unique<CCreatePirateEffect>();
    case KEYWORD_SPAWN_HORDE:
        return std::make_unique<CSpawnHordeEffect>();
    default:
        return nullptr;
    }
}

// --- Regiments ---

const CSubunitType* CUnitEffect::GetUnitType(const CScope& scope) const
{
    const CCountry* country = scope.GetThis().IsValid() ? scope.GetThisCountry() : nullptr;
    const CSubunitType* type = country != nullptr ? country->GetSubunitType(m_category) : nullptr;
    // A type that exists but is not valid is turned into null, so callers need only one test.
    return type != nullptr && type->IsValid() ? type : nullptr;
}

CProvince* CUnitEffect::FindLocation(const CScope& scope) const
{
    // A real character outranks the other sources. His result is final even when it is null, so
    // the flags and the province id are then not looked at.
    if (const CCharacter* character = scope.GetRealCharacter()) {
        const CCountryTag& tag = character->GetCountryTag();
        return CharacterLocation(*character, tag.IsValid() ? tag.GetCountry() : nullptr);
    }
    if (m_this)
        return scope.GetRoot().GetProvince();
    if (m_from)
        return scope.GetRoot().GetFromProvince();
    // Province 0 is the map's stand-in for none: no place for a regiment.
    const int32_t id = m_amount / 1000;
    // An amount of 12000 means province 12. Anything below 1000, such as 500, gives 0 or less and
    // so no province.
    return id > 0 ? FindProvince(id) : nullptr;
}

void CUnitEffect::Execute(CScope& scope) const
{
    // This must happen before the type and the country are read, since both come from the scope's
    // THIS. The scope is the caller's own, so the change remains after the call.
    if (const CCharacter* character = scope.GetRealCharacter())
        scope.SetThis(character->GetCountryTag());
    CProvince* location = FindLocation(scope);
    const CSubunitType* type = GetUnitType(scope);
    CCountry* country = scope.GetThisCountry();
    // The check stands before the first id is drawn, so an effect that cannot run uses up no
    // numbers.
    if (location == nullptr || type == nullptr || country == nullptr)
        return;
    const bool land = type->IsLandType();

    auto regiment = MakeSubunit(*type, NextUnitId());
    regiment->SetName(country->GenerateRegimentName(*type, *location, false));
    regiment->SetType(type);
    regiment->SetHome(location->GetId());
    if (land) {
        regiment->SetMorale(country->GetLandMorale());
        regiment->SetMercenary(m_mercenary);
    } else {
        regiment->SetMorale(country->GetNavalMorale());
    }
    // One mercenary is drawn, written as -1000 thousandths. An empty pool does not stop the
    // regiment; it is raised without drawing.
    if (m_mercenary && location->GetAvailableMercenaries().GetThousandths() > 0)
        location->DrawMercenaries(CFixedPoint::FromThousandths(-1000));

    const CId unitId = NextUnitId();
    // The first branch is converted to the base pointer by hand, because pointers to CArmy and
    // CNavy have no common type for the conditional operator.
    std::unique_ptr<CUnit> made =
        land ? std::unique_ptr<CUnit>(std::make_unique<CArmy>(unitId)) : std::make_unique<CNavy>(unitId);
    // Taken before the move below, which leaves the pointer empty; the later steps reach the unit
    // through this reference.
    CUnit& unit = *made;
    unit.SetName(country->GenerateUnitName(!land));
    country->AddUnit(std::move(made));
    unit.SetLocation(location->GetId());
    CSubunit& held = unit.AddSubunit(std::move(regiment));
    // Mercenaries get no personal loyalty. Other regiments go to the scope's own character, then
    // to the root's, then to FROM's, whichever is real first.
    if (!m_mercenary)
        if (CCharacter* loyal =
                FirstReal({scope.GetCharacter(), scope.GetRoot().GetCharacter(), scope.GetFromCharacter()}))
            held.SetPersonalLoyalty(loyal);
    // Comes last, when the unit has its country, its province and its regiment.
    CCombatManager::GetInstance().UnitArrived(unit, *location);
}

std::string CUnitEffect::GetOwnDescription(CScope& scope) const
{
    const CProvince* location = FindLocation(scope);
    const CSubunitType* type = GetUnitType(scope);
    if (location == nullptr || type == nullptr)
        return std::string();
    const CCountry* owner = location->GetOwner().IsValid() ? location->GetOwner().GetCountry() : nullptr;
    CInternationalizedText text = EffectText("ADD_SUB_UNIT_EFFECT");
    text.AddVariable("WHERE", location->GetName());
    // The province's owner supplies the name of the type; in a province without an owner the
    // type's own name is used.
    text.AddVariable("UNIT", owner != nullptr ? owner->GetUnitTypeName(*type) : type->GetName());
    return Render(text) + "\n";
}

// --- Revolts, pirates and hordes ---

void CCreateRevoltEffect::Execute(CScope& scope) const
{
    // 3000 gives 3, while 500 would give 0 and is raised to 1.
    if (CProvince* province = scope.GetProvince())
        GetRevolts().SpawnRebels(*province, std::max(m_amount / 1000, 1));
}

std::string CCreateRevoltEffect::GetOwnDescription(CScope& scope) const
{
    const CProvince* province = scope.GetProvince();
    if (province == nullptr)
        return std::string();
    // Both factors are in thousandths, so one division brings the product back to thousandths.
    // With a population of 12000 and a define of 500 this is 6000, and an amount of 2000 then
    // gives a size of 12. The 64-bit type keeps the products from overflowing.
    const int64_t manpower = int64_t{province->GetPopulation(FREEDMEN).GetThousandths()} *
                             GetDefines().GetCountry(COUNTRY_DEFINE_FREEDMEN_MANPOWER).GetThousandths() / 1000;
    const int64_t size = int64_t{m_amount} * manpower / 1000 / 1000;
    CInternationalizedText text = EffectText("CREATE_REVOLT");
    text.AddVariable("WHERE", province->GetName());
    text.AddVariable("SIZE", std::to_string(size));
    return Render(text);
}

CProvince* CCreatePirateEffect::FindSeaZone(const CScope& scope)
{
    CProvince* province = scope.GetProvince();
    // Returns null for a missing province and a sea province as it is; only land goes on to the
    // port lookup.
    if (province == nullptr || !province->IsLand())
        return province;
    const CMap* map = GetMap();
    const CProvinceTemplate* place = map != nullptr ? map->GetProvinceTemplate(province->GetId()) : nullptr;
    return place != nullptr && place->HasPort() ? FindProvince(place->GetPortSeaZone()) : nullptr;
}

void CCreatePirateEffect::Execute(CScope& scope) const
{
    if (CProvince* seaZone = FindSeaZone(scope))
        if (CGameState* state = GetGameState())
            state->SpawnPirateShip(seaZone);
}

std::string CCreatePirateEffect::GetOwnDescription(CScope& scope) const
{
    const CProvince* province = scope.GetProvince();
    // The sea zone is only tested here, so that land without a port gets no text; the name shown
    // is that of the scope's province.
    if (province == nullptr || FindSeaZone(scope) == nullptr)
        return std::string();
    CInternationalizedText text = EffectText("CREATE_PIRATE");
    text.AddVariable("WHERE", province->GetName());
    text.AddVariable("SIZE", IntToString(m_amount / 1000));
    return Render(text);
}

void CSpawnHordeEffect::Execute(CScope& scope) const
{
    if (CProvince* province = scope.GetProvince())
        if (CGameState* state = GetGameState())
            state->SpawnHordeOrArmy(province, CFixedPoint::FromThousandths(m_amount / 1000 * 1000));
}

std::string CSpawnHordeEffect::GetOwnDescription(CScope& scope) const
{
    const CProvince* province = scope.GetProvince();
    if (province == nullptr)
        return std::string();
    // A barbarian power of 4000 and a define of 2500 give 10000 thousandths, and an amount of 2000
    // then gives a size of 20. Multiplying before the last divisions keeps the fractions until the
    // end.
    const int64_t power = int64_t{province->GetBarbarianPower().GetThousandths()} *
                          GetDefines().GetMilitary(MILITARY_DEFINE_HORDE_SIZE).GetThousandths() / 1000;
    const int64_t size = power * m_amount / 1000 / 1000;
    CInternationalizedText text = EffectText("SPAWN_HORDE");
    text.AddVariable("WHERE", province->GetName());
    text.AddVariable("SIZE", std::to_string(size));
    return Render(text);
}
