// The province's summed modifiers and the changes of state that rebuild
// them.
#include "engine/script/keywordids.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/territory.h"
#include "game/definitions/building.h"
#include "game/definitions/characterview.h"
#include "game/definitions/culture.h"
#include "game/definitions/modifierdatabase.h"
#include "game/definitions/religion.h"
#include "game/definitions/tradegoods.h"
#include "game/economy/traderoute.h"
#include "game/history/provincehistory.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/map/region.h"
#include "game/military/siegecombat.h"
#include "game/military/unit.h"

#include <algorithm>
#include <charconv>

namespace
{
// The scaled copies a province keeps, by their place in its array.
enum EScaledCopy
{
    // These values index both m_scaledModifiers and m_scaledSources. Each scaled value needs a
    // place of its own: two sharing one would overwrite each other's copy.
    SCALED_CORRUPTION,
    SCALED_REVOLT_RISK,
    SCALED_CIVILIZATION,
    SCALED_BARBARIAN_POWER,
    SCALED_CITY_POPULATION,
    SCALED_NATIONALISM,
    SCALED_REGIONAL_TROOPS,
};
// Regional troops count up to this strength.
constexpr int32_t kMaxRegionalTroops = 20000;

// The result can be null, so users go through AddNamed or test it, as AddScaled does before it
// notes a source.
const CStaticModifier* Named(int32_t slot)
{
    return GetModifierDatabase().GetNamedModifier(slot);
}

void AddNamed(CModifier& sum, int32_t slot)
{
    if (const CStaticModifier* modifier = Named(slot))
        sum.Add(*modifier);
}

// Only the first region in a province's list counts here. A missing province and one without
// regions both give null.
const CRegion* FirstRegion(const CProvince* province)
{
    return province != nullptr && !province->GetRegions().empty() ? province->GetRegions().front() : nullptr;
}

// Each class gets its per cent of the population text of the total.
void SpreadPopulation(CProvince& province, CFixedPoint total)
{
    // The text holds whole per cents parted by dots. With "70.20.10" and a total of 5000.000 the
    // first class gets 5000000 x 700 / 1000 = 3500000 thousandths, that is 3500.000. The text is
    // copied, so SetPopulation cannot change it under the loop. Classes beyond the last part keep
    // the number they had.
    const std::string text = province.GetPopulationText();
    size_t start = 0;
    for (int32_t i = 0; i < CProvince::POPULATION_CLASSES && start <= text.size(); ++i) {
        // After the last dot find returns npos, which min turns into the end of the text.
        const size_t end = std::min(text.find('.', start), text.size());
        int32_t percent = 0;
        // A part without digits leaves the per cent at 0.
        std::from_chars(text.data() + start, text.data() + end, percent);
        // The product is made in 64 bits and clamped before it is narrowed, as a large total times
        // the share would not fit in 32.
        const int64_t value = int64_t{total.GetThousandths()} * (int64_t{percent} * 1000 / 100) / 1000;
        province.SetPopulation(i, CFixedPoint::FromThousandths(
                                      static_cast<int32_t>(std::clamp<int64_t>(value, 0, CProvince::MAX_POPULATION))));
        start = end + 1;
    }
}

CFixedPoint Whole(int64_t count)
{
    // The clamp comes before the cast, so a huge count stops at the largest value instead of
    // wrapping. A count of 3 becomes 3.000.
    return CFixedPoint::FromThousandths(static_cast<int32_t>(std::clamp<int64_t>(count * 1000, INT32_MIN, INT32_MAX)));
}
} // namespace

// Builds the whole sum from nothing, so a caller changes the state first and calls this after. It
// does more than add: it sets m_navalTrade and m_winterModifier afresh, takes down capital-only
// buildings that are out of place and drops timed modifiers that have ended.
void CProvince::RecalculateModifiers()
{
    NoteOwnSumsChanged();
    // Cleared here and set again only by a standing building that allows naval trade, so the flag
    // goes when the last such building does.
    m_navalTrade = false;
    m_modifiers.Reset();
    AddNamed(m_modifiers, NAMED_PROVINCE_BASE_VALUES);

    // Without a governor of its own, a province in its controller's home
    // region is governed by the ruler; any other lacks a governor.
    const CCountry* controller = PeekCountry(m_controller);
    if (const CCharacterView* governor = GetGovernorOrRuler(controller)) {
        m_modifiers.Add(governor->GetGoverningModifier());
        // Corruption is added whatever its value, while revolt risk, civilization and barbarian
        // power below are added only above 0.
        AddScaled(SCALED_CORRUPTION, Named(NAMED_CORRUPTION), governor->GetCorruption());
    } else if (controller == nullptr || FirstRegion(FindProvince(controller->GetCapital())) != FirstRegion(this)) {
        // Regions are compared by address. If neither the capital nor this province has a region,
        // both are null and count as the same, and this modifier is not added.
        AddNamed(m_modifiers, NAMED_NO_GOVERNOR);
    }

    // Religion and trade goods are asked whether they are valid, not whether they are null: the
    // pointers must always point to an object.
    if (m_religion->IsValid())
        m_modifiers.Add(m_religion->GetProvinceModifier());
    if (m_tradeGoods->IsValid())
        m_modifiers.Add(*m_tradeGoods);
    // The goods at the far end of each route that is set up and open.
    for (const CTradeRoute* route : m_tradeRoutes)
        if (const CProvince* end = route->GetOtherEnd(*this);
            end != nullptr && route->IsSetUp() && !route->IsBlockaded())
            m_modifiers.Add(end->GetTradeGoods());

    // A capital-only building outside its owner's capital comes down, with
    // its history entry, and this rebuild goes on without it; while the
    // owner or its capital is unknown (a save still being read) it stays.
    const CCountry* owner = GetOwnerCountry();
    const int32_t ownerCapitalId = owner != nullptr ? owner->GetCapital() : 0;
    // The loop takes each slot by reference, so that a building can be replaced in place. Empty
    // slots hold GetNoBuilding() and not null.
    for (const CBuilding*& building : m_buildings) {
        if (!building->IsValid())
            continue;
        if (building->IsCapitalOnly() && ownerCapitalId != 0 && ownerCapitalId != m_id) {
            // The history entry must be made before the slot is emptied, since it reads the
            // building through that slot.
            AddHistoryEntry(std::make_shared<CProvinceHistoryBuilding>(this, *building, false), GetToday());
            building = &GetNoBuilding();
            continue;
        }
        m_modifiers.Add(*building);
        if (building->AllowsNavalTrade())
            m_navalTrade = true;
    }

    if (controller != nullptr) {
        // The people are measured against the controller, not the owner, so a change of controller
        // changes these two modifiers. An equal culture adds nothing, one of the same group the
        // milder-named slot, any other the non-accepted one; religion below works the same way.
        const CCulture& culture = controller->GetPrimaryCulture();
        if (&culture != m_culture)
            AddNamed(m_modifiers, &culture.GetCultureGroup() == &m_culture->GetCultureGroup()
                                      ? NAMED_SAME_CULTURE_GROUP
                                      : NAMED_NON_ACCEPTED_CULTURE);
        const CReligion& religion = controller->GetReligion();
        if (&religion != m_religion)
            AddNamed(m_modifiers, &religion.GetGroup() == &m_religion->GetGroup() ? NAMED_SAME_RELIGION_GROUP
                                                                                 : NAMED_DIFFERENT_RELIGION);
    }

    const CProvince* ownerCapital = owner != nullptr ? FindProvince(ownerCapitalId) : nullptr;
    // Overseas means another territory than that of the owner's capital. Without a known owner or
    // capital nothing is added.
    if (ownerCapital != nullptr && m_territory != ownerCapital->GetTerritory())
        AddNamed(m_modifiers, NAMED_OVERSEAS);
    const CMap* map = GetMap();
    const CProvinceTemplate* provinceTemplate = map != nullptr ? map->GetProvinceTemplate(m_id) : nullptr;
    if (provinceTemplate != nullptr && provinceTemplate->IsTropical()) {
        const CProvinceTemplate* capitalTemplate =
            ownerCapital != nullptr ? map->GetProvinceTemplate(ownerCapital->GetId()) : nullptr;
        // The tropical modifier is spared only where the owner's capital is known and tropical
        // too; unowned land gets it.
        if (!HasOwner() || capitalTemplate == nullptr || !capitalTemplate->IsTropical())
            AddNamed(m_modifiers, NAMED_TROPICAL);
    }
    if (HasOwner() && IsCore(m_owner))
        AddNamed(m_modifiers, NAMED_CORE);
    // Land gets one of two modifiers, coastal or not. A sea province gets one only if it touches
    // land; open sea gets none.
    if (provinceTemplate != nullptr) {
        if (m_land)
            AddNamed(m_modifiers, provinceTemplate->IsCoastal() ? NAMED_COASTAL : NAMED_NON_COASTAL);
        else if (provinceTemplate->TouchesLand())
            AddNamed(m_modifiers, NAMED_COASTAL_SEA);
    }
    // Stays false without a valid controller or a template, so such a province counts as cut off.
    // One neighbour under the same controller is enough to end the search.
    bool adjacentControlled = false;
    if (m_controller.IsValid() && provinceTemplate != nullptr)
        for (const CAdjacency& adjacency : provinceTemplate->GetAdjacencies()) {
            const CProvince* neighbour = FindProvince(adjacency.neighbour);
            adjacentControlled = neighbour != nullptr && neighbour->GetController() == m_controller;
            if (adjacentControlled)
                break;
        }
    if (!adjacentControlled)
        AddNamed(m_modifiers, NAMED_NO_ADJACENT_CONTROLLED);
    if (m_looted)
        AddNamed(m_modifiers, NAMED_LOOTED);
    if (HasSiege())
        AddNamed(m_modifiers, NAMED_UNDER_SIEGE);
    if (IsOccupied())
        AddNamed(m_modifiers, NAMED_OCCUPIED);

    // Cleared first, so that the modifier of a past winter does not linger once m_winter leaves
    // the range 1 to 3.
    m_winterModifier = nullptr;
    if (m_winter >= 1 && m_winter <= 3) {
        // The three winter slots must follow one another from NAMED_MILD_WINTER: winter 3 reads
        // the slot two after it.
        m_winterModifier = Named(NAMED_MILD_WINTER + m_winter - 1);
        if (m_winterModifier != nullptr)
            m_modifiers.Add(*m_winterModifier);
    }
    if (m_blockaded)
        AddNamed(m_modifiers, NAMED_BLOCKADED);
    // Every province gets exactly one of these two.
    AddNamed(m_modifiers, m_land ? NAMED_LAND_PROVINCE : NAMED_SEA_ZONE);

    auto addScaled = [this](EScaledCopy copy, int32_t slot, CFixedPoint factor) {
        AddScaled(copy, Named(slot), factor);
    };
    const CFixedPoint revoltRisk = GetRevoltRisk();
    if (revoltRisk.GetThousandths() > 0)
        addScaled(SCALED_REVOLT_RISK, NAMED_REVOLT_RISK, revoltRisk);
    if (m_civilizationValue.GetThousandths() > 0)
        addScaled(SCALED_CIVILIZATION, NAMED_CIVILIZATION_VALUE, m_civilizationValue);
    if (m_barbarianPower.GetThousandths() > 0)
        addScaled(SCALED_BARBARIAN_POWER, NAMED_BARBARIAN_POWER, m_barbarianPower);
    // A province with people counts as at least 1.000, so a total of 0.400 is scaled as 1.000.
    if (HasPopulation())
        addScaled(SCALED_CITY_POPULATION, NAMED_CITY_POPULATION,
                  CFixedPoint::FromThousandths(std::max(GetTotalPopulation().GetThousandths(), 1000)));
    if (const int32_t years = GetYearsToCore(); years > 0)
        addScaled(SCALED_NATIONALISM, NAMED_NATIONALISM, Whole(years));

    // The owner's armies raised for the region stand in its own provinces
    // of the region.
    if (const CRegion* region = FirstRegion(this); region != nullptr && HasOwner()) {
        // Strength is summed in thousandths and in 64 bits, then capped at 20000, that is 20.000:
        // armies of 15.000 and 12.000 together count as 20.000.
        int64_t strength = 0;
        for (const int32_t id : region->GetProvinces()) {
            const CProvince* province = FindProvince(id);
            if (province == nullptr || !(province->GetOwner() == m_owner))
                continue;
            // Other countries' units, navies and armies without a region are passed over, even
            // when they stand in the owner's province.
            for (const CUnit* unit : province->GetUnits())
                if (!unit->IsNavy() && unit->GetCountryTag() == m_owner && unit->HasRegion())
                    strength += unit->GetStrength().GetThousandths();
        }
        addScaled(SCALED_REGIONAL_TROOPS, NAMED_REGIONAL_TROOPS,
                  CFixedPoint::FromThousandths(static_cast<int32_t>(std::min<int64_t>(strength, kMaxRegionalTroops))));
    }

    const CDate today = GetToday();
    // Ended modifiers are removed only here, so one that has run out goes on counting until the
    // next rebuild.
    std::erase_if(m_timedModifiers, [&](const CTimedModifier& timed) { return timed.HasEnded(today); });
    for (const CTimedModifier& timed : m_timedModifiers)
        if (timed.GetModifier() != nullptr)
            m_modifiers.Add(*timed.GetModifier());
}

// Keeps the scaled copy from one rebuild to the next. With the same source and factor the copy is
// added as it stands; with a new factor only its values are scaled again; a new source makes the
// copy anew. This relies on a source keeping its values while it stays at the same address.
void CProvince::AddScaled(size_t copy, const CStaticModifier* source, CFixedPoint factor)
{
    SScaledSource& made = m_scaledSources[copy];
    if (source != nullptr && made.source == source) {
        // Made from this source before, so it carries the source's key:
        // only the values follow the new factor.
        if (made.factor != factor.GetThousandths()) {
            m_scaledModifiers[copy].CopyScaled(*source, factor);
            made.factor = factor.GetThousandths();
        }
        m_modifiers.Add(m_scaledModifiers[copy]);
        return;
    }
    // This call both fills the copy and adds it to the sum, so nothing more is added after it.
    AddScaledCopy(m_modifiers, m_scaledModifiers[copy], source, factor);
    if (source != nullptr)
        made = {source, factor.GetThousandths()};
}

// The end is counted from today. No search is made for the name, so adding the same one twice
// gives two entries that both count until each ends.
void CProvince::AddTimedModifier(const std::string& name, int32_t days)
{
    m_timedModifiers.emplace_back(GetModifierDatabase().GetModifier(name), DaysFromToday(days));
    RecalculateModifiers();
}

void CProvince::SetBuilding(const CBuilding& building, bool record)
{
    // A negative index turns into a huge unsigned number, so the one test below refuses it along
    // with those past the end.
    const auto index = static_cast<size_t>(building.GetIndex());
    if (index >= m_buildings.size())
        return;
    m_buildings[index] = &building;
    CCountry::NoteRefreshDue(m_owner);
    // Without record there is neither a history entry nor a rebuild, so the sum lacks the building
    // until something else calls RecalculateModifiers. With record, a capital-only building
    // outside the owner's capital is entered as built and then taken down again by the rebuild.
    if (record) {
        AddHistoryEntry(std::make_shared<CProvinceHistoryBuilding>(this, building, true), GetToday());
        RecalculateModifiers();
    }
}

void CProvince::RemoveBuilding(const CBuilding& building, bool record)
{
    const auto index = static_cast<size_t>(building.GetIndex());
    if (index >= m_buildings.size())
        return;
    // The slot is emptied by the building's index, without a look at what stands in it. The
    // owner's refresh is noted with or without record.
    m_buildings[index] = &GetNoBuilding();
    CCountry::NoteRefreshDue(m_owner);
    if (record) {
        AddHistoryEntry(std::make_shared<CProvinceHistoryBuilding>(this, building, false), GetToday());
        RecalculateModifiers();
    }
}

void CProvince::SetSiege(std::shared_ptr<CSiegeCombat> siege)
{
    // The holder depends on the siege, so the old one must be read before m_siege is replaced.
    const CCountryTag oldHolder = GetControllerOrBesieger();
    m_siege = std::move(siege);
    // The rebuild comes after the new siege is in place, because it asks HasSiege for the modifier
    // of a province under siege.
    RecalculateModifiers();
    if (CMap* map = GetMap())
        map->GetProvinceTemplate(m_id)->SetChanged(true);
    const CCountryTag holder = GetControllerOrBesieger();
    // The territories follow the new holder; there are none without a
    // country database.
    if (!(holder == oldHolder) && PeekCountryDatabase() != nullptr) {
        OnProvinceHolderChanged(*this, holder, oldHolder);
        RebuildTerritories();
    }
}

void CProvince::SetTotalPopulation(CFixedPoint total)
{
    // The shares must be taken from the classes before the spread overwrites them. They are whole
    // per cents, so the classes may add up to a little less than the total: 33.33.33 of 100.000
    // gives 99.000.
    RefreshPopulationText();
    SpreadPopulation(*this, total);
}

void CProvince::SetPopulationText(const std::string& text)
{
    // The other way round from SetTotalPopulation: the shares are new and the total stays. The
    // total is read before the spread starts, so classes already changed do not alter it.
    m_populationText = text;
    SpreadPopulation(*this, GetTotalPopulation());
}
