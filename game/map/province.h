// A province: the game state of one area of the map. Who owns and controls
// it, who holds cores on it, its culture, religion and trade goods, its three
// population classes, its buildings, its fort garrison, civilization,
// barbarian power and revolt risk, its timed modifiers, winter, looting and
// its dated history. It writes itself into the save game as one block and
// reads that block back.
//
//     owner = "ALD"
//     controller = "ALD"
//     core = "ALD"
//     culture = roman
//     citizens = 4.000
//     mercenary = 0.100
//     temple = yes
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "engine/script/containers.h"
#include "engine/script/date.h"
#include "engine/script/persistent.h"
#include "game/country/countrytag.h"
#include "game/definitions/fixedpointmath.h"
#include "game/definitions/modifier.h"
#include "game/definitions/staticmodifier.h"
#include "game/definitions/ratedprovince.h"
#include "game/definitions/timedmodifier.h"
#include "game/map/savedmodifiersum.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CAIAgent;
class CBuilding;
class CCharacterView;
class CCombat;
class CConstruction;
class CContinent;
class CCountry;
class CCulture;
class CHistoryEntry;
class CHorde;
class CPort;
class CProvinceHistoryRoot;
class CRegion;
class CSiegeCombat;
class CSubunitType;
class CTerritory;
class CReligion;
class CTradeGoods;
class CTradeRoute;
class CProvinceTemplate;
class CUnit;
class CTooltipText;
class IMapScreen;

class CProvince : public CPersistent, public CRatedProvince
{
public:
    static constexpr int32_t POPULATION_CLASSES = 3; // citizens, freedmen, slaves
    static constexpr int32_t MAX_POPULATION = 99999000;
    static constexpr int32_t MAX_CIVILIZATION = 100000;
    // Looting shows for 180 days.
    static constexpr int32_t LOOTED_HOURS = 4320;

    // A province without owner, cores or port, every value at its reset.
    CProvince(int32_t id, std::string name);
    ~CProvince() override;

    // Every value back to the start of a game.
    void Reset();

    int32_t GetId() const { return m_id; }
    // The display name (its template's name).
    const std::string& GetName() const override { return m_name; }

    // Owner and controller by tag; "---" for none. The owning country is
    // the owner tag's country of the country database (null when the
    // province has no owner or no database exists).
    CCountryTag GetOwner() const override { return m_owner; }
    const CCountryTag& GetController() const { return m_controller; }
    const CCountry* GetOwnerCountry() const;
    // The owner tag names a country and is not "XXX". Final, so that the
    // province's own code tests the tag in place.
    bool HasOwner() const final { return m_owner.IsValid(); }
    // The owner is the tag's country; unlike comparing GetOwner(), copies no
    // tag (walks over a country's provinces ask it of every province).
    bool IsOwnedBy(const CCountryTag& tag) const { return m_owner == tag; }
    bool IsOccupied() const { return m_owner.GetIndex() != m_controller.GetIndex(); }
    bool IsOwnerCapital() const override;

    // Cores are compared by country index. A core is added once and removed
    // when held; anything else is logged as an error and changes nothing.
    // With the record flag the change is filed in the history, dated today.
    // The country of the tag lists the province among its cores.
    void AddCore(const CCountryTag& tag, bool record = false);
    void RemoveCore(const CCountryTag& tag, bool record = false);
    // Final and here: the many callers holding a province make no call.
    bool IsCore(const CCountryTag& tag) const final
    {
        for (const CCountryTag& core : m_cores)
            if (core == tag)
                return true;
        return false;
    }
    const std::vector<CCountryTag>& GetCores() const { return m_cores; }

    // Land or sea zone, as the map hands it over from the template; land
    // until then.
    bool IsLand() const { return m_land; }
    void SetLand(bool land) { m_land = land; }
    bool HasOwnedPort() const final { return HasOwner() && m_port != nullptr; }

    // What the map hands over at load: the continent (null for none), the
    // regions in region-file order, the port and the in-game screen.
    const CContinent* GetContinent() const { return m_continent; }
    void SetContinent(const CContinent* continent) { m_continent = continent; }
    const std::vector<const CRegion*>& GetRegions() const { return m_regions; }
    void AddRegion(const CRegion* region)
    {
        m_regions.push_back(region);
        NoteOwnEconomyChanged();
    }
    // Creates the port in front of the province, in the sea zone; null
    // while the province has none.
    void CreatePort(int32_t seaZone);
    CPort* GetPort() const { return m_port.get(); }
    // An owned port where fleets with at least one ship lie.
    bool HasShipsInPort() const;
    IMapScreen* GetScreen() const { return m_screen; }
    void SetScreen(IMapScreen* screen) { m_screen = screen; }

    // Thousandths of crossing into the neighbour of an adjacency entry: the
    // cost of the pixel path to it.
    int32_t GetMovementCost(int32_t neighbourIndex) const;
    // Thousandths of a step to the province of the id: the movement cost to
    // that neighbour scaled by the province's "movement_cost"; 1.000 for a
    // province that is no neighbour.
    int32_t GetStepCost(int32_t neighbourId) const;

    // Culture, religion and trade goods; never null (the null objects stand
    // for none). A new religion that is a real one moves one province from
    // the old religion's count to its own.
    const CCulture& GetCulture() const { return *m_culture; }
    const CReligion& GetReligion() const { return *m_religion; }
    const CTradeGoods& GetTradeGoods() const { return *m_tradeGoods; }
    void SetCulture(const CCulture& culture, bool record = false);
    void SetReligion(const CReligion& religion, bool record = false);
    void SetTradeGoods(const CTradeGoods& goods, bool record = false);

    // The capital's name; the province's name when none is set.
    const std::string& GetCapital() const { return m_capital; }
    const std::string& GetCapitalName() const { return m_capital.empty() ? m_name : m_capital; }
    void SetCapital(const std::string& name, bool record = false);

    // Population: 0 citizens, 1 freedmen, 2 slaves, each 0 to 99999.000;
    // another index is refused (std::out_of_range).
    CFixedPoint GetPopulation(int32_t index) const;
    void SetPopulation(int32_t index, CFixedPoint value);
    // Sets the value plus the change, then renews the population text.
    void AddPopulation(int32_t index, CFixedPoint change);
    CFixedPoint GetTotalPopulation() const;
    bool HasPopulation() const { return GetTotalPopulation().GetThousandths() > 0; }
    // population[index] / total in thousandths; -0.001 without population.
    CFixedPoint GetPopulationShare(int32_t index) const;
    // The shares as whole per cents joined by "." ("40.40.20" at first).
    const std::string& GetPopulationText() const { return m_populationText; }
    // Renews the text from the shares when they add up to more than 10 %.
    void RefreshPopulationText();

    // The revolt-risk value of the save and the history, before modifiers.
    CFixedPoint GetRevoltRiskValue() const { return m_revoltRisk; }
    // Negative values become 0.
    void SetRevoltRisk(CFixedPoint value, bool record = false);
    CFixedPoint GetCivilizationValue() const { return m_civilizationValue; }
    // Clamped to 0 to 100.000.
    void SetCivilizationValue(CFixedPoint value);
    CFixedPoint GetBarbarianPower() const { return m_barbarianPower; }
    // Negative values become 0.
    void SetBarbarianPower(CFixedPoint value) { m_barbarianPower = NotNegative(value); }
    CFixedPoint GetGarrison() const { return m_garrison; }
    // Negative values become 0; at most the maximum garrison.
    void SetGarrison(CFixedPoint value);
    void FillGarrison() { m_garrison = GetMaxGarrison(); }
    // Fort level x defines military value 0.
    CFixedPoint GetMaxGarrison() const;
    CFixedPoint GetMercenary() const { return m_mercenary; }
    // Negative values become 0.
    void SetMercenary(CFixedPoint value) { m_mercenary = NotNegative(value); }

    // The province's summed modifiers, rebuilt by its modifier set. Handed
    // out for change, they move the economy revision on, and its owner's.
    CModifier& GetModifiers()
    {
        NoteOwnEconomyChanged();
        return m_modifiers;
    }
    const CModifier& GetModifiers() const { return m_modifiers; }
    // A loaded province takes back the sum its save held (savedmodifiersum.h)
    // once the load's own rebuild of the sums is done.
    void RestoreSavedModifierSum() { m_savedSum.Restore(GetModifiers()); }

    // A count that grows whenever any province's owner, controller, summed
    // modifiers, population or port change, or a country's list of owned or
    // controlled provinces does: a figure summed from these over a country's
    // provinces holds while the count stays the same.
    static uint64_t GetEconomyRevision();
    // Moves the economy revision, and every country's below, for a change
    // that names no province.
    static void NoteEconomyChanged();
    // The economy revision of one country (by its tag's index): the count at
    // the last change of a province it owns (owner, controller, summed
    // modifiers, population, goods, port or regions), of its lists of owned or
    // controlled provinces, or of the goods at the far end of one of its
    // provinces' trade routes. A figure read from these over the country's
    // own provinces holds while the count is no later than when the figure
    // was read; other countries' changes leave it.
    static uint64_t GetCountryEconomyRevision(const CCountryTag& country);
    // As GetCountryEconomyRevision, but not moved when the summed modifiers
    // of the country's provinces are rebuilt (every province each month): a
    // figure that reads no province's summed modifiers holds while this
    // count is no later than when it was read.
    static uint64_t GetCountryHoldingsRevision(const CCountryTag& country);
    static void NoteCountryEconomyChanged(const CCountryTag& country);
    // A count that grows whenever any province's people change: a figure
    // read from the provinces' populations holds while the count stays.
    static uint64_t GetPopulationRevision();

    // Values derived from the population and the modifiers: manpower from
    // the freedmen, tax from the slaves, research from the citizens (defines
    // country values 14, 15 and 16).
    CFixedPoint GetBaseManpower() const;
    CFixedPoint GetBaseTax() const;
    CFixedPoint GetBaseResearch() const;
    // (base manpower + local_manpower) x (1 + local_manpower_modifier), at
    // least 0.
    CFixedPoint GetManpower() const;
    // 0 without an owner, else fort_level + 1.
    int32_t GetFortLevel() const;
    int32_t GetMaxAttrition() const;
    // 2 without an owner; else from population, civilization and buildings,
    // at least 2.
    int32_t GetValue() const;
    // The value as a per cent of a total, in thousandths; 1.000 for a total
    // below 1.
    CFixedPoint GetValueShare(int32_t total) const;
    // The years until the owner gets a core: 30 less the years since its
    // first owner entry, when the history holds more than one owner entry;
    // else 0.
    int32_t GetYearsToCore() const;
    // The date of the first owner entry naming the tag (any owner entry for
    // an invalid tag); the default date when there is none.
    CDate FindOwnerSince(const CCountryTag& tag) const;

    // ---- History searches and map queries (provincequeries.cpp) ----
    // The date of the first controller or core entry naming the tag's
    // country; the default date when there is none.
    CDate FindControllerSince(const CCountryTag& tag) const;
    CDate FindCoreSince(const CCountryTag& tag) const;
    // The culture or religion of the first such entry of the history; the
    // present one when the history names none.
    const CCulture& GetHistoricalCulture() const;
    const CReligion& GetHistoricalReligion() const;
    // The first region listing the province (its governorship); null for
    // none.
    const CRegion* GetFirstRegion() const { return m_regions.empty() ? nullptr : m_regions.front(); }
    // The map's distance and sea distance to the province of the id; 0
    // while no map is loaded.
    CFixedPoint GetDistanceTo(int32_t provinceId) const;
    CFixedPoint GetNavalDistanceTo(int32_t provinceId) const;
    // The sea crossings of the province's template, in adjacency order:
    // the neighbour and the sea zone passed over. Built anew on each call.
    struct SSeaLink
    {
        int32_t neighbour = 0;
        int32_t through = 0;
        friend bool operator==(const SSeaLink&, const SSeaLink&) = default;
    };
    const std::vector<SSeaLink>& GetSeaLinks();
    // Civilised: 10.0 people or more and a civilisation of 50.0 or more.
    bool IsCivilised() const;
    // The civilised neighbour with an owner other than "XXX" and the highest
    // civilisation, the first of equals in adjacency order; null for none.
    const CProvince* GetBestCivilisedNeighbour() const;

    // Whether the slot of the building's index holds that building.
    bool HasBuilding(const CBuilding& building) const;
    // The number of real buildings.
    int32_t CountBuildings() const;

    // ---- Memory asked for ahead of the month (provinceprefetch.cpp) ----
    // The game state walks the provinces in id order and lets the next ones
    // ask for the memory their month reads while this one works, so that
    // the waits for memory overlap: three turns ahead the object itself,
    // two turns ahead what it points to (its slots, cores, regions, timed
    // modifiers, trade routes, template and adjacency, and the values of its
    // summed and scaled modifiers), which reads the object, and one turn
    // ahead the routes themselves, which reads their list. Hints to
    // the processor only: nothing changes. Asking for the neighbours too
    // costs more than it saves.
    void PrefetchObject() const;
    void PrefetchMonthData() const;
    void PrefetchTradeRoutes() const;

    // ---- The month's building counts (the game state's count) ----
    // HasBuilding for a real building of that index, without asking the
    // building whether it is real: one walk over every province reads only
    // the slots.
    bool HoldsRealBuilding(const CBuilding& building, size_t index) const
    {
        return index < m_buildings.size() && m_buildings[index] == &building;
    }

    // Looted today: shows for 180 days.
    void SetLooted();
    bool IsLooted() const { return m_looted; }
    const CDate& GetLootedDate() const { return m_lootedDate; }

    int32_t GetWinter() const { return m_winter; }
    // The winter's static modifier in force; null for none.
    const CModifier* GetWinterModifier() const { return m_winterModifier; }
    bool IsColony() const { return m_colony; }
    void SetColony(bool colony) { m_colony = colony; }
    // The siege running in the province; none once the combat code has
    // ended it.
    bool HasSiege() const { return m_siege != nullptr; }
    const std::shared_ptr<CSiegeCombat>& GetSiege() const { return m_siege; }
    // The battle fought in the province, while it lasts. A new battle is
    // taken only when the one held has ended.
    bool HasCombat() const { return !m_battle.expired(); }
    std::shared_ptr<CCombat> GetBattle() const { return m_battle.lock(); }
    void SetBattle(const std::shared_ptr<CCombat>& battle);
    void ClearBattle() { m_battle.reset(); }
    // The leading besieger while a siege with besiegers runs, else the
    // controller. The common case, no siege, makes no call.
    CCountryTag GetControllerOrBesieger() const { return m_siege != nullptr ? GetLeadingBesieger() : m_controller; }

    // The connected block of provinces of one holder the province belongs
    // to; null for none.
    CTerritory* GetTerritory() const { return m_territory; }
    // A changed territory makes its owner's refresh due (its ports).
    void SetTerritory(CTerritory* territory);
    // The computer player's agent that holds the province; null for none.
    CAIAgent* GetAIHolder() const { return m_aiHolder; }
    void SetAIHolder(CAIAgent* agent) { m_aiHolder = agent; }
    bool IsBlockaded() const { return m_blockaded; }
    void SetBlockaded(bool blockaded) { m_blockaded = blockaded; }
    // A hidden province is neither picked on the map nor shows the ships in
    // its harbour; its flag counts only while hiding is switched on (for
    // every province at once).
    bool IsHidden() const { return m_hidden && IsHidingEnabled(); }
    void SetHidden(bool hidden) { m_hidden = hidden; }
    // The flag itself, whether or not hiding is switched on.
    bool HasHiddenFlag() const { return m_hidden; }
    static bool IsHidingEnabled();
    static void SetHidingEnabled(bool enabled);

    const std::vector<CTimedModifier>& GetTimedModifiers() const { return m_timedModifiers; }
    bool HasTimedModifier(const CStaticModifier& modifier) const;
    // Removes every entry of the modifier.
    void RemoveTimedModifier(const CStaticModifier& modifier);

    CFlags& GetFlags() { return m_flags; }
    CVariables& GetVariables() { return m_variables; }
    // Its own history: what a new game hands it up to the start, and what
    // play records.
    const CProvinceHistoryRoot& GetHistory() const { return *m_history; }
    CProvinceHistoryRoot& GetHistory() { return *m_history; }
    // Files the entry in a new block of the date, without running it.
    void AddHistoryEntry(std::shared_ptr<CHistoryEntry> entry, const CDate& date);
    // An entry or a block straight into the history, keeping its date.
    void AppendToHistory(std::shared_ptr<CHistoryEntry> entry);

    // Ownership and control. Each keeps the countries' province lists in
    // step (unless the caller moves whole lists itself) and, with the record
    // flag, files the change in the history under the date. A province gets
    // an owner and a controller together or neither.
    //
    // SetOwner: a new owner's screen colours are redrawn.
    void SetOwner(const CCountryTag& owner, const CDate& date, bool record, bool keepCountryLists);
    // SetController: the blockade, the territories and the screen follow.
    void SetController(const CCountryTag& controller, const CDate& date, bool record, bool keepCountryLists = false);
    // The whole transfer: control too when asked, the units that may no
    // longer stay, the constructions (regiments and ships in training are
    // lost, the rest goes to the new owner), the people by the new owner's
    // culture, the modifiers.
    void ChangeOwner(const CCountryTag& owner, const CDate& date, bool record, bool alsoController);
    // Who takes the province when the capturer wins it: the capturer, its
    // overlord, or the owner or controller back, by the wars between them.
    // Rebels that free a province from an occupier go; the leaders of the
    // capturer's armies there are rewarded when it keeps the province (both
    // by the combat manager, and not while none has been made); a new
    // controller ends every construction under way, and a province taken
    // from its owner is plundered.
    void ResolveCapture(const CCountryTag& capturer);
    // Some neighbour across a passable border is controlled by the tag.
    bool BordersController(const CCountryTag& tag) const;
    // A neighbour not across an impassable border is owned by the country.
    bool BordersCountry(const CCountryTag& tag) const;

    // The armies and fleets in the province, in arrival order, and in the
    // order the screen lists them (the player's first). A unit that enters
    // or leaves land, or a fleet at sea, updates the blockades of the
    // neighbours; the map's template places or takes away its figure.
    void AddUnit(CUnit& unit);
    void RemoveUnit(CUnit& unit);
    const std::vector<CUnit*>& GetUnits() const { return m_units; }
    // The same units grouped by owner: within a group in arrival order,
    // each with its place in the arrival order (increasing, not dense), so
    // that the first unit of several groups can be found without walking
    // the units of the others. Groups come in no particular order.
    struct SOwnerUnits
    {
        int32_t owner = 0;
        std::vector<std::pair<uint64_t, CUnit*>> units;
    };
    const std::vector<SOwnerUnits>& GetUnitsByOwner() const;
    // A unit here changed hands (CUnit::SetOwner): it moves to its new
    // owner's group, keeping its place in the arrival order.
    void OnUnitOwnerChanged(CUnit& unit, int32_t previousOwner);
    // The units in the screen's order: those that arrived as the player's
    // (and not as a fleet in a harbour or an army at sea), the latest first,
    // then the others in arrival order. Made when asked.
    std::vector<CUnit*> GetDisplayUnits() const;
    // The summed strength of the armies here, every owner's, in thousandths:
    // what SumArmyStrength gives for the unit list, kept as armies come and
    // go and as their regiments change (CUnit::OnSubunitStrengthChanged), so
    // that the month's attrition of a crowded province costs one pass.
    int64_t GetArmyStrength() const { return m_armyStrength; }
    // A regiment of an army listed here changed strength by `change`.
    void OnArmyStrengthChanged(int64_t change) { m_armyStrength += change; }
    // The unit of the player's selection last selected here, which the map
    // shows for the units standing with it; null for none. Only the screen
    // sets it: it is no part of the game's state and never saved. A unit
    // leaving the province leaves it too.
    const CUnit* GetSelectedUnit() const { return m_selectedUnit; }
    void SetSelectedUnit(const CUnit* unit) { m_selectedUnit = unit; }
    // The blockade flag: set while fleets blockade the owned port. Inline:
    // every province asks it every day, and most have no port.
    void UpdateBlockade() { m_blockaded = m_port != nullptr && HasOwner() && CountBlockadingShips() > 0; }
    // For a sea zone: the blockade of every neighbour.
    void UpdateNeighbourBlockades();

    // The summed modifiers, rebuilt from scratch out of everything that
    // applies to the province now; the changes below rebuild them.
    void RecalculateModifiers();
    // The modifier of the name (an unknown name adds nothing) for the days
    // from today.
    void AddTimedModifier(const std::string& name, int32_t days);
    // Puts the building into its slot, or the null building into the
    // building's slot. With the record flag the change is filed in the
    // history and the modifiers rebuilt.
    void SetBuilding(const CBuilding& building, bool record);
    void RemoveBuilding(const CBuilding& building, bool record);
    // The siege running in the province, or none; a new besieger takes the
    // territory.
    void SetSiege(std::shared_ptr<CSiegeCombat> siege);
    // Spreads the total over the classes by the population text's per
    // cents; a new text first stores its per cents.
    void SetTotalPopulation(CFixedPoint total);
    void SetPopulationText(const std::string& text);
    // A building of the province lets trade go by sea.
    bool HasNavalTrade() const { return m_navalTrade; }

    // The province's life in time: the daily update runs every day for
    // every province, the monthly and yearly ones on the first day of a
    // month or year from province 1 (RunProvinceUpdates). Their random
    // draws, also those whose value goes unused, keep every machine in step.
    // The day's update is given today's date, the same for every province.
    void DailyUpdate(const CDate& today);
    void MonthlyUpdate();
    void YearlyUpdate();
    // The month's roll of the winter level, within the climate's.
    void UpdateWinter();
    // One step deeper into winter, never beyond the climate's severity.
    void AdvanceWinter();
    // The winter severity of the province's climate: 0 none, 1 mild, 2
    // normal, 3 severe.
    int32_t GetWinterSeverity() const;
    // What the civilization grows by in a month: the spread of the
    // neighbours, and into a capital of its overlord's and tributaries'.
    CFixedPoint GetCivilizationGain() const;
    // What this province spreads into the target a month.
    CFixedPoint GetCivilizationSpread(const CProvince& target) const;

    // Values read off the summed modifiers (and the controller's), in
    // thousandths. The supply limit and attrition are for the units of the
    // tag's country; the three texts explain their values.
    CFixedPoint GetSupplyLimit(const CCountryTag& tag) const;
    std::string GetSupplyText(const CCountryTag& tag) const;
    CFixedPoint GetAttrition(const CCountryTag& tag) const;
    // The revolt risk before and after the minimum.
    CFixedPoint GetBaseRevoltRisk() const;
    CFixedPoint GetRevoltRisk() const;
    std::string GetRevoltRiskText() const;
    // The monthly tax; more outside the owner's capital territory by the
    // controller's overseas income.
    CFixedPoint GetTaxIncome() const;
    std::string GetTaxText() const;
    CFixedPoint GetResearchPoints() const;
    // What the province costs in a peace treaty, a whole number.
    int32_t GetWarScoreCost() const;
    // Some neighbour across a passable border has an owner and its
    // controller lets the tag's units pass.
    bool HasNeighbourGrantingAccess(const CCountryTag& tag) const;
    // The trade routes the province may hold.
    int32_t GetMaxTradeRoutes() const;

    // ---- Map text (provincemaptext.cpp) ----
    // The lines the map shows for the province in the screen's map mode:
    // its name and owner, then by mode its flags, winter and fort, its
    // religion, its trade slots, the viewing country's standing towards its
    // owner, or its regions and continent; all in the header.
    CTooltipText GetMapText() const;
    // The trade-route slots not yet used: the maximum less the routes the
    // province holds; below 0 after the slots fell.
    int32_t GetFreeTradeRoutes() const;

    // ---- Trade routes (provincetrade.cpp) ----
    // The routes of which the province is an end, in the order they came;
    // the trade manager owns them.
    const std::vector<CTradeRoute*>& GetTradeRoutes() const { return m_tradeRoutes; }
    // Lists the route, or takes it off the list; the modifiers are rebuilt.
    void AddTradeRoute(CTradeRoute& route);
    void RemoveTradeRoute(const CTradeRoute& route);
    // Whether the province may open a route to the other: it is land, the
    // goods differ, neither is besieged, and none of its routes already
    // leads to the other's goods.
    bool CanTradeWith(const CProvince& other) const;
    // Closes every route of the province through the trade manager.
    void CloseTradeRoutes();

    // ---- Construction queue (provinceconstruction.cpp) ----
    // The items under way, in queue order; the province owns them.
    const std::vector<std::unique_ptr<CConstruction>>& GetConstructions() const { return m_constructions; }
    // Appends the item, gives it the province and places it (a colony's
    // settlers leave their homes). Items read from a save are only appended:
    // they were placed when the game was played.
    CConstruction& AddConstruction(std::unique_ptr<CConstruction> item);
    // Deletes the item of the queue position; false for a position outside
    // the queue.
    bool RemoveConstruction(int32_t position);
    bool HasConstruction() const { return !m_constructions.empty(); }
    bool HasNonMilitaryConstruction() const;
    int32_t CountMilitaryConstructions() const;
    // The day's work: items whose date has come are completed and deleted;
    // buildings and colonies advance; only the first unfinished military
    // item trains, every later one starts a day later.
    void UpdateConstructions(const CDate& today);
    // Whether the province may raise the category 0 to 6: militia always,
    // ships with an owner and a port, the others when its trade goods allow
    // them or the goods at the other end of one of its trade routes do (with
    // the flag, of a route already set up).
    bool CanRecruitUnitType(int32_t category, bool activeRoutesOnly = true) const;
    // The categories CanRecruitUnitType allows, a bit each (category 0 the
    // lowest), from one walk of the routes.
    uint32_t GetRecruitableCategories(bool activeRoutesOnly = true) const;
    // A land neighbour of another owner may recruit the category (active
    // routes only).
    bool CanNeighbourRecruit(int32_t category) const;

    // ---- Governors (provincegovernors.cpp) ----
    // The controller's governor of the province's first region; null when
    // there is none.
    const CCharacterView* GetGovernor() const;
    bool HasGovernor() const { return GetGovernor() != nullptr; }
    // The governor; else the country's ruler when the province lies in the
    // first region of the country's capital (no region on both sides
    // counts as the same); null for neither.
    const CCharacterView* GetGovernorOrRuler(const CCountry* country) const;
    // 0 for a subject's province; else the civilization value plus 1.000
    // per point of finesse of the owner's governor or ruler.
    CFixedPoint GetColonySourceValue() const;
    // Of the land neighbours the country owns (any owner for none) with
    // more than 9.999 people and a civilization value above 49.999, the
    // first of the highest colony-source value; null for none.
    const CProvince* FindColonySource(const CCountryTag& country) const;
    // The target's share of this province's pool: the target's martial
    // weight over the summed weights of this province's foreign land
    // neighbours; -0.001 when they weigh nothing.
    CFixedPoint GetMercenaryShare(const CProvince& target) const;
    // Spreads the change (negative to take) over the pools of the foreign
    // land neighbours, by what each offers this province.
    void DrawMercenaries(CFixedPoint amount);

    // ---- Mercenaries (provincemercenaries.cpp) ----
    // What this province's pool offers the target: the whole pool when it
    // has no owner; nothing to the owner's civil-war enemy; else the owner's
    // share factor plus what the pool holds above country define 21, at
    // most the pool.
    CFixedPoint GetMercenariesOffered(const CProvince& target) const;
    // What the land neighbours of other owners offer; 0 without an owner.
    CFixedPoint GetAvailableMercenaries() const;
    // One line per offering neighbour: its name and what it offers.
    std::string GetMercenaryText() const;
    // The pool becomes the owner's share factor; unowned, the barbarian
    // power / 10 (at most 1) times country define 21.
    void ResetMercenaryPool();
    // The barbarians' types of the land categories the province may raise,
    // in category order.
    void GetMercenaryTypes(std::vector<const CSubunitType*>& types) const;
    // The types offered by the land neighbours other countries own, in the
    // order first met.
    void GetNeighbourMercenaryTypes(std::vector<const CSubunitType*>& types) const;
    // The owner's ship type when the province has a port and its goods
    // allow ships.
    void GetShipTypes(std::vector<const CSubunitType*>& types) const;
    // The owner's own types of the land categories the province may raise
    // that a country holding a core here raises, in category order.
    void GetRecruitableTypes(std::vector<const CSubunitType*>& types) const;
    // The type is the own type of its category of a country holding a core.
    bool IsCoreCountryType(const CSubunitType& type) const;

    // ---- Pillage by barbarian hordes (provincepillage.cpp) ----
    // Every horde whose army stands in the province pillages it.
    void ProcessHordes();
    // The horde pillages the province. An owned one yields loot; a small
    // colony is burned down and left unowned, else the province is
    // plundered: it loses civilization and may lose a building (one draw
    // per building, in building order, until one burns: a tenth each). An
    // unowned one of the horde's culture may raise warriors for it; of
    // another culture it may take the horde's culture, or wears the horde
    // down.
    void Pillage(CHorde& horde);

    void Write(CScriptWriter& writer) const override;
    // The keys of the save block; names the databases do not hold leave the
    // value as it was, and tags name what the country database finds.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // Renews the population text from what was read.
    void OnReadEnd() override;

private:
    // Moves the population revision on; with it the economy revision.
    void NotePopulationChanged();
    // Moves the economy revision on, the owner's with it.
    void NoteOwnEconomyChanged();
    // The same for a rebuild of the summed modifiers alone: the owner's
    // holdings revision stays.
    void NoteOwnSumsChanged();
    // After the owner changed: the refresh of the countries next to the
    // province and of its cores' holders is due (CCountry::IsRefreshDue).
    void NoteNeighboursRefreshDue() const;
    // As NoteOwnEconomyChanged, and for the owners of the provinces at the
    // far ends of the province's trade routes, which read its goods.
    void NoteGoodsChanged();
    // The map's template of the province, which places the unit figures;
    // null without a map.
    CProvinceTemplate* GetFigureTemplate() const;
    // Takes the empty entries out of the owner groups, and the groups left
    // empty.
    void DropEmptyEntries() const;
    // Every character of the owner's court whose holdings are this
    // province loses them (CCharacter::OnHoldingsLost).
    void TakeHoldingsFromLords();
    // The month's blockade income (provinceupdates.cpp): the ships that
    // blockade the port share two thirds of the blockaded routes' income,
    // each country by its ships and its blockade efficiency.
    void PayBlockadeIncome();
    // GetControllerOrBesieger while a siege runs.
    CCountryTag GetLeadingBesieger() const;
    // The date of the first entry of the kind naming the tag's country; with
    // the flag, an invalid tag finds the first entry of the kind.
    CDate FindTagEntrySince(int32_t keyId, const CCountryTag& tag, bool anyForInvalidTag) const;

    // Whether the test holds for a neighbour across a border other than an
    // impassable one.
    // (game/map/provinceneighbours.h)
    template <typename Test>
    bool AnyPassableNeighbour(const Test& test) const;
    CConstruction& AppendConstruction(std::unique_ptr<CConstruction> item);
    // The summed value of the modifier kind of the keyword; 0 for none.
    // Here, so that its many readers make no call.
    CFixedPoint ModifierValue(int32_t keywordId) const { return m_modifiers.GetKeywordValue(keywordId); }

    // --- The civilization spread's parts (GetCivilizationSpread), so that
    // a province's gain looks up its own once ---
    // 1000 + the controller's civilization spread, in thousandths.
    int64_t GetCivilizationSpreadFactor() const;
    // The spread from a province of the source value into one of the target
    // value, with the target's factor and the rate of country define 8.
    static CFixedPoint CivilizationSpread(CFixedPoint source, CFixedPoint target, int64_t targetFactor, int32_t rate,
                                          bool neighbours);

    // The ships of the fleets in the port's sea zone that blockade the
    // province; the province has a port.
    int32_t CountBlockadingShips() const;

    // ---- The month's garrison growth, with the fort level found once ----
    // SetGarrison for a province of that fort level.
    void StoreGarrison(CFixedPoint value, int32_t fortLevel);

    // The number of modifiers a province's sum holds at most in the common
    // case (base values, government, goods, a few buildings, the situation
    // and the scaled copies); a sum of more grows its list.
    static constexpr size_t kUsualModifierSources = 16;

    int32_t m_id;
    std::string m_name;
    std::unique_ptr<CProvinceHistoryRoot> m_history;
    COwnedModifier m_modifiers{*this};
    // The sum a save held, until the loaded game takes it back.
    CSavedModifierSum m_savedSum;
    CFlags m_flags;
    CVariables m_variables;
    std::vector<CTimedModifier> m_timedModifiers;
    CDate m_lootedDate;
    bool m_looted = false;
    std::string m_capital;
    std::vector<const CBuilding*> m_buildings;
    std::string m_populationText;
    std::array<CFixedPoint, POPULATION_CLASSES> m_population{};
    // GetManpower's last answer, from the freedmen, the summed modifiers and
    // the manpower define; it holds while the economy revision (which moves
    // on whenever the population or the modifiers change) and the define
    // stay as they were. Revision 0 is never current.
    mutable uint64_t m_manpowerRevision = 0;
    mutable CFixedPoint m_manpowerDefine;
    mutable CFixedPoint m_manpower;
    CFixedPoint m_barbarianPower;
    CFixedPoint m_civilizationValue;
    CFixedPoint m_garrison;
    CFixedPoint m_revoltRisk;
    const CCulture* m_culture;
    const CReligion* m_religion;
    const CTradeGoods* m_tradeGoods;
    CCountryTag m_owner;
    CCountryTag m_controller;
    std::vector<CCountryTag> m_cores;
    std::unique_ptr<CPort> m_port;
    bool m_land = true;
    const CContinent* m_continent = nullptr;
    std::vector<const CRegion*> m_regions;
    IMapScreen* m_screen = nullptr;
    int32_t m_winter = 0;
    bool m_colony = false;
    bool m_blockaded = false;
    bool m_hidden = false;
    std::shared_ptr<CSiegeCombat> m_siege;
    std::weak_ptr<CCombat> m_battle;
    std::vector<SSeaLink> m_seaLinks;
    CTerritory* m_territory = nullptr;
    CAIAgent* m_aiHolder = nullptr;
    CFixedPoint m_mercenary;
    // The winter static modifier added by the last rebuild; null for none.
    const CModifier* m_winterModifier = nullptr;
    bool m_navalTrade = false;
    std::vector<CTradeRoute*> m_tradeRoutes;
    // Set while a save's owner or controller is applied.
    bool m_applyingSave = false;
    // The scaled copies of static modifiers that the summed modifiers link:
    // members, so that they never move.
    static constexpr size_t kScaledCopies = 7;
    std::array<CStaticModifier, kScaledCopies> m_scaledModifiers;
    std::vector<CUnit*> m_units;
    // A unit that leaves leaves an empty entry (a null unit) in its group,
    // taken out when the groups are next asked for or when such entries
    // outnumber the units: one unit after another may leave a crowded
    // province without shifting its owner's whole group each time.
    mutable std::vector<SOwnerUnits> m_unitsByOwner;
    mutable size_t m_groupHoles = 0;
    uint64_t m_nextUnitPlace = 0;
    const CUnit* m_selectedUnit = nullptr;
    int64_t m_armyStrength = 0;
    std::vector<std::unique_ptr<CConstruction>> m_constructions;

    // ---- The scaled copies made again only on a change ----
    // A copy's values follow from its source and factor alone, so a rebuild
    // that finds both as they were when the copy was last made adds the copy
    // as it is (AddScaled), and one that finds the same source with another
    // factor makes only the values again, the key being the source's since
    // the copy was made from it; Reset forgets them.
    struct SScaledSource
    {
        const CStaticModifier* source = nullptr;
        int32_t factor = 0;
    };
    std::array<SScaledSource, kScaledCopies> m_scaledSources{};
    // AddScaledCopy of the copy of the index, unless it is already made so.
    void AddScaled(size_t copy, const CStaticModifier* source, CFixedPoint factor);
};

// The day's update of every game province, then, when today begins a month
// or a year that the previous day did not, the monthly and yearly updates.
void RunProvinceUpdates(const CDate& previousDay);
