// A country: one per tag of the country database, the null country at index
// 0 included. It holds the country's identity and colours, culture,
// religion, government, technology group and succession law, its money
// (treasury, incomes, maintenance settings, the budget ledger), manpower,
// stability, badboy, tyranny and war exhaustion, its omen, its dated
// markers, its court by character reference, the inventions it holds, its
// record about every other country, and the counters its refresh keeps.
// It reads itself from its country file and from its block of a save game
// and writes that block back, so that the block reads back to the same
// country.
//
//     ROM = {
//         flags = { }
//         variables = { }
//         capital = 12
//         primary_culture = roman
//         ...
//         SAM = { value = 25 }
//     }
//
// Thread use: the main thread only.
#pragma once

#include "engine/graphics/color.h"
#include "engine/script/containers.h"
#include "engine/script/date.h"
#include "engine/platform/fixedpoint.h"
#include "engine/platform/list.h"
#include "engine/script/persistent.h"
#include "game/ai/aistrategy.h"
#include "game/country/countryrelation.h"
#include "game/country/countrytag.h"
#include "game/country/governorrecord.h"
#include "game/country/provincelists.h"
#include "game/country/shiftreasons.h"
#include "game/country/ledger.h"
#include "game/definitions/countrytechnology.h"
#include "game/definitions/idref.h"
#include "game/definitions/lawholder.h"
#include "game/definitions/modifier.h"
#include "game/definitions/party.h"
#include "game/definitions/staticmodifier.h"
#include "game/definitions/technologyowner.h"
#include "game/definitions/timedmodifier.h"
#include "game/definitions/ratedcountry.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/map/economystamp.h"
#include "game/military/unitlist.h"
#include "game/state/messagehandler.h"
#include "game/map/savedmodifiersum.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

class CBuilding;
class CCasusBelliRelation;
class CCharacter;
class CCountryAI;
class CCountryHistoryRoot;
class CCulture;
class CDecision;
class CSubunit;
class CUnit;
class CProvince;
class CRegion;
class CTerritory;
class CTradeRoute;
class CTriggeredModifier;
class CTerritoryGroup;
class CGovernment;
class CHistoryEntry;
class CHorde;
class CMission;
class CIdea;
class CStaticModifier;
class CSubunitType;
class CTechnology;
class CInvention;
class COmen;
class CReligion;
class CTechnologyGroup;
struct SOfficePlotter;

// The computer player of a country, as the country's money rules see it.
class IAIController
{
public:
    virtual ~IAIController() = default;
    // The treasury changed by the amount, in whole units, before clamping.
    virtual void OnMoneyChange(float amount) = 0;
};

enum ESuccessionLaw : int32_t
{
    SUCCESSION_AGNATIC = 0,
    SUCCESSION_COGNATIC = 1,
    SUCCESSION_AGNATIC_SENIORITY = 2,
    SUCCESSION_EGYPTIAN = 3,
    SUCCESSION_OLD_EGYPTIAN = 4,
    SUCCESSION_NONE = 5,
};

// How one country stands towards another, as the diplomatic map text names
// it: the first of these that holds.
enum EMapStanding : int32_t
{
    STANDING_AT_WAR,
    STANDING_WAR_ALLY,
    STANDING_OVERLORD, // the other receives tribute from the country
    STANDING_TRIBUTARY, // the other pays tribute to the country
    STANDING_ALLIED,
    STANDING_NONE,
};

class CCountry : public CPersistent, public CRatedCountry, public CTechnologyOwner, public CLawHolder
{
public:
    static constexpr int32_t COLOR_SLOT_COUNT = 3;
    static constexpr int32_t INVENTION_LIST_COUNT = 3;

    // A country with the tag, every field at its reset value.
    explicit CCountry(const CCountryTag& tag);
    ~CCountry() override;

    // Every field back to its start value, its units deleted; the relation
    // records are reset, not removed.
    void Reset();
    // Empties the lists only the country file fills (ship names, historical
    // ideas and units), which a reading of the file appends to.
    void ClearFileLists();

    const CCountryTag& GetTag() const override { return m_tag; }

    // The technology state: a level and progress per technology.
    CCountryTechnology& GetTechnology() { return m_technology; }
    const CCountryTechnology& GetTechnology() const override { return m_technology; }
    // What the technology rules read of the country: its population and
    // research points (kept by the refresh), today's date, the unit type's
    // name; what they change: the active inventions and the history.
    CFixedPoint GetTotalPopulation() const override { return m_totalPopulation; }
    void SetTotalPopulation(CFixedPoint value)
    {
        m_totalPopulation = value;
        NoteRefreshDue();
    }
    // The research points of the provinces it holds and owns, a twelfth.
    CFixedPoint GetMonthlyResearchPoints() const override;
    std::string GetUnitTypeName(const CSubunitType& type) const override;
    CDate GetGameDate() const override;
    void RemoveInvention(const CInvention& invention) override;
    // Files the new level of the technology in the history.
    void AddHistoryEntry(std::unique_ptr<CTechnologyHistoryEntry> entry, const CDate& date) override;
    // The file the country was read from; empty for a save.
    const std::string& GetFileName() const { return m_fileName; }
    void SetFileName(std::string name) { m_fileName = std::move(name); }
    // The display name: the tag's base name; for a country with a region,
    // the localised name of its primary culture, a blank and the base name.
    std::string GetName() const;

    // Owns at least one province.
    bool Exists() const { return !m_ownedProvinces.IsEmpty(); }

    // Identity and colours.
    const std::string& GetRegion() const { return m_region; }
    const CCountryTag& GetParent() const { return m_parent; }
    const CColor& GetColor() const { return m_color; }
    void SetColor(const CColor& color);
    bool HasColor() const { return m_hasColor; }
    // Slots 0 to 2 of the country colours file.
    const CColor& GetColorSlot(int32_t slot) const { return m_colorSlots.at(static_cast<size_t>(slot)); }
    void SetColorSlot(int32_t slot, const CColor& color) { m_colorSlots.at(static_cast<size_t>(slot)) = color; }
    // The name of the graphical culture type; empty until read, when the
    // read-end fix-up names one (OnReadEnd). A name the type database does
    // not hold is ignored when read.
    const std::string& GetGraphicalCulture() const { return m_graphicalCulture; }
    void SetGraphicalCulture(std::string name) { m_graphicalCulture = std::move(name); }
    // The country's own ship names, or those of the first country up its
    // parent chain that has no valid parent.
    const std::vector<std::string>& GetShipNames() const;

    // The civil war: the tag text of the other side, the side it resolves
    // to once every tag is registered, and whether the text named a
    // registered tag when it was read.
    const std::string& GetCivilWarFactionName() const { return m_civilWarFactionName; }
    const CCountryTag& GetCivilWarOpponent() const { return m_civilWarOpponent; }
    void SetCivilWarOpponent(const CCountryTag& tag) { m_civilWarOpponent = tag; }
    bool IsCivilWarFaction() const { return m_civilWarFaction; }
    void SetCivilWarFaction(bool faction) { m_civilWarFaction = faction; }
    const CDate& GetCivilWarStart() const { return m_civilWarStart; }
    // The tag the civil-war code gives the country beside its own; "---"
    // until then.
    const CCountryTag& GetSecondaryTag() const { return m_secondaryTag; }
    void SetSecondaryTag(const CCountryTag& tag) { m_secondaryTag = tag; }
    // The secondary tag names a country (a non-zero index, not "XXX").
    bool HasSecondaryTag() const { return m_secondaryTag.IsValid(); }

    // Culture, religion, government, technology group: never null (the
    // null objects stand for none).
    const CCulture& GetPrimaryCulture() const { return *m_primaryCulture; }
    const CReligion& GetReligion() const { return *m_religion; }
    const CGovernment& GetGovernment() const { return *m_government; }
    const CTechnologyGroup& GetTechnologyGroup() const override { return *m_technologyGroup; }
    // The setters with a record flag also file the change in the history,
    // dated today. A new religion redraws the in-game screen.
    void SetPrimaryCulture(const CCulture& culture, bool record = false);
    void SetReligion(const CReligion& religion, bool record = false);
    // Installs the government (see countrypolitics.cpp); with record, a
    // dated "government" entry enters the history.
    void SetGovernment(const CGovernment& government, bool record = false);
    void SetTechnologyGroup(const CTechnologyGroup& group, bool record = false);
    int32_t GetSuccessionLaw() const { return m_successionLaw; }
    // Stores the law; while a game runs the heirs are ranked again.
    void SetSuccessionLaw(int32_t law);
    // 0 to 4 for the five laws' keywords, 5 for any other word.
    static int32_t GetSuccessionLawIndex(const std::string& keyword);
    bool IsConverting() const { return m_convert; }

    // The modifiers the country received for a time, in the order received.
    const std::vector<CTimedModifier>& GetTimedModifiers() const { return m_timedModifiers; }

    // The sum of the modifiers that apply to the country.
    CModifier& GetModifier() { return m_modifier; }
    const CModifier& GetModifier() const override { return m_modifier; }
    // A loaded country takes back the sum its save held (savedmodifiersum.h)
    // once the load's own rebuild of the sums is done.
    void RestoreSavedModifierSum()
    {
        m_savedSum.Restore(m_modifier);
        NoteRefreshDue();
    }

    // Provinces.
    CList<int32_t>& GetOwnedProvinces() { return m_ownedProvinces; }
    const CList<int32_t>& GetOwnedProvinces() const override { return m_ownedProvinces; }
    // The provinces that hold the country as a core, each once.
    const CList<int32_t>& GetCoreProvinces() const { return m_coreProvinces; }
    void AddCoreProvince(int32_t provinceId);
    void RemoveCoreProvince(int32_t provinceId)
    {
        m_coreProvinces.RemoveItem(provinceId);
        NoteRefreshDue();
    }
    // Changed only through AddControlledProvince and
    // RemoveControlledProvince, which tell the economy.
    const CList<int32_t>& GetControlledProvinces() const { return m_controlledProvinces; }
    // The three province lists (provincelists.h).
    using EProvinceList = ::EProvinceList;
    using enum ::EProvinceList;
    const CList<int32_t>& GetProvinceList(EProvinceList list) const;
    // A loaded game's list takes back the order the game held: the ids of
    // `order` that the list holds first, each once, in that order, then the
    // others as they stand. Nothing joins or leaves the list.
    void OrderProvinceList(EProvinceList list, std::span<const int32_t> order);
    // The id of the capital province; 0 when there is none.
    int32_t GetCapital() const { return m_capital; }

    // The country's territories and their groups; the territory code makes
    // and destroys both, the country only points to them. A group is listed
    // once; removing what is not listed does nothing.
    const CList<CTerritory*>& GetTerritories() const { return m_territories; }
    void AddTerritory(CTerritory* territory) { m_territories.PushBack(territory); }
    void RemoveTerritory(CTerritory* territory) { m_territories.RemoveItem(territory); }
    void ClearTerritories() { m_territories.Clear(); }
    const CList<CTerritoryGroup*>& GetTerritoryGroups() const { return m_territoryGroups; }
    virtual void AddTerritoryGroup(CTerritoryGroup* group);
    virtual void RemoveTerritoryGroup(CTerritoryGroup* group) { m_territoryGroups.RemoveItem(group); }
    void ClearTerritoryGroups() { m_territoryGroups.Clear(); }
    // An id beyond the map's provinces leaves the country without capital.
    void SetCapital(int32_t provinceId, bool record = false);

    // The state religion, by its index in the religion database.
    int32_t GetReligionIndex() const override;

    // Money and state.
    CFixedPoint GetTreasury() const { return m_treasury; }
    void SetTreasury(CFixedPoint value) { m_treasury = value; }
    CFixedPoint GetCurrentIncome() const { return m_currentIncome; }
    CFixedPoint GetEstimatedMonthlyIncome() const { return m_estimatedMonthlyIncome; }
    void SetEstimatedMonthlyIncome(CFixedPoint value) { m_estimatedMonthlyIncome = value; }
    CFixedPoint GetAveragedIncome() const { return m_averagedIncome; }
    CFixedPoint GetLandMaintenance() const { return m_landMaintenance; }
    CFixedPoint GetNavalMaintenance() const { return m_navalMaintenance; }
    CLedger& GetLedger() { return m_ledger; }
    const CLedger& GetLedger() const { return m_ledger; }
    CFixedPoint GetStability() const { return m_stability; }
    void SetStability(CFixedPoint value) { m_stability = value; }
    CFixedPoint GetManpower() const { return m_manpower; }
    // Never below 0.
    void SetManpower(CFixedPoint value);
    CFixedPoint GetWarExhaustion() const { return m_warExhaustion; }
    void SetWarExhaustion(CFixedPoint value);
    CFixedPoint GetTyranny() const { return m_tyranny; }
    void SetTyranny(CFixedPoint value);
    // Aggressive expansion, never below 0.
    CFixedPoint GetBadboy() const override { return m_badboy; }
    void SetBadboy(CFixedPoint value);

    // The omen and whether it still holds: today lies before its start plus
    // twelve months.
    const COmen& GetOmen() const { return *m_omen; }
    CFixedPoint GetOmenPower() const { return m_omenPower; }
    const CDate& GetOmenStart() const { return m_omenStart; }
    void SetOmen(const COmen& omen, CFixedPoint power, const CDate& start);
    bool HasOmen() const;

    // Dated markers.
    const CDate& GetLastVictory() const { return m_lastVictory; }
    const CDate& GetLastStabilityBoost() const { return m_lastStabilityBoost; }
    void SetLastStabilityBoost(const CDate& date) { m_lastStabilityBoost = date; }
    const CDate& GetAssassinationDate() const { return m_lastAssassination; }
    const CDate& GetLastMissionCancel() const { return m_lastMissionCancel; }
    const std::string& GetLastMission() const { return m_lastMission; }
    // The last mission cancel plus five years of 365 days.
    CDate GetNextMissionDate() const;

    // The court, by character reference.
    const CIdRef& GetMonarch() const { return m_monarch; }
    const std::vector<CIdRef>& GetPreviousMonarchs() const { return m_previousMonarchs; }
    const std::vector<CIdRef>& GetCharacters() const { return m_characters; }
    const std::vector<CIdRef>& GetDiplomats() const { return m_diplomats; }
    const std::vector<CIdRef>& GetClanChiefs() const { return m_clanChiefs; }
    // Appends the character to the previous monarchs unless he is listed.
    void AddPreviousMonarch(const CIdRef& character);
    // The monarch, when there is one, joins the previous monarchs.
    void PushMonarchToPrevious();
    // Takes the last previous monarch off the list (history reverted).
    void RemoveLastPreviousMonarch();
    // Every ruler with the date his reign began, in date order; a date is
    // entered once.
    const std::vector<std::pair<CIdRef, CDate>>& GetRulersByDate() const { return m_rulersByDate; }
    void AddRulerByDate(const CIdRef& character, const CDate& date);
    // Every "monarch" entry of the country's history, in history order,
    // enters the rulers by date (a country read from a save game keeps its
    // rulers in its history only).
    void RebuildRulersByDate();

    // The five parties, by party index 0 to 4.
    CParty& GetParty(int32_t party) { return m_parties.at(static_cast<size_t>(party)); }
    const CParty& GetParty(int32_t party) const { return m_parties.at(static_cast<size_t>(party)); }

    // The inventions held: 0 active, 1 possible, 2 illegal.
    const std::vector<const CInvention*>& GetInventions(int32_t list) const
    {
        return m_inventions.at(static_cast<size_t>(list));
    }

    // Its own history: what a new game hands it up to the start, and what
    // play records.
    const CCountryHistoryRoot& GetHistory() const { return *m_history; }
    // Files the entry in a new block of the date, without running it.
    void AddHistoryEntry(std::shared_ptr<CHistoryEntry> entry, const CDate& date);
    // An entry or a block straight into the history, keeping its date.
    void AppendToHistory(std::shared_ptr<CHistoryEntry> entry);

    // What the country file lists of the country's start: ideas and unit
    // types, in file order.
    const std::vector<const CIdea*>& GetHistoricalIdeas() const { return m_historicalIdeas; }
    const std::vector<const CSubunitType*>& GetHistoricalUnits() const { return m_historicalUnits; }

    CFlags& GetFlags() { return m_flags; }
    CVariables& GetVariables() { return m_variables; }

    // The record about the country of the tag; the index must lie within
    // the database.
    CCountryRelation& GetRelation(const CCountryTag& other) const { return GetRelation(other.GetIndex()); }
    CCountryRelation& GetRelation(int32_t index) const { return m_relations.at(static_cast<size_t>(index)); }
    int32_t GetRelationCount() const { return static_cast<int32_t>(m_relations.size()); }
    // One record per country of the database, at its index.
    void CreateRelations();

    // Wars and relations. Rebels, barbarians and pirates are at war with
    // every other country and every country with them; a country in a civil
    // war is at war with its opponent; the empty tag "---" is at war with
    // none. Inline: the plans ask it millions of
    // times a year.
    bool IsAtWarWith(const CCountryTag& other) const
    {
        // The empty tags are turned away before a record is looked up.
        if (other == m_tag || !other.IsValid() || !m_tag.IsValid())
            return false;
        return IsAtWarWith(other, GetRelation(other));
    }
    // The same with our record about the other country in hand.
    bool IsAtWarWith(const CCountryTag& other, const CCountryRelation& record) const
    {
        // Nobody is at war with the empty tag "---", nor it with anyone.
        if (other == m_tag || !other.IsValid() || !m_tag.IsValid())
            return false;
        if (record.IsAtWar() || other.IsRebel() || other.IsBarbarian())
            return true;
        if (m_tag.IsRebel() || m_tag.IsBarbarian() || m_tag.IsPirate() || other.IsPirate())
            return true;
        return other == m_civilWarOpponent;
    }
    // The diplomat may not go to the country of the index before the day
    // after its "last_send_diplomat" date.
    bool HasDiplomatCooldown(int32_t index) const;
    const CDate& GetDiplomatDate(int32_t index) const { return GetRelation(index).GetLastSendDiplomat(); }
    // The date plus one calendar month.
    void StartDiplomatCooldown(int32_t index, const CDate& date);
    // A casus belli against the target, dated today, applied and listed in
    // the diplomacy; none (null) against the country itself.
    CCasusBelliRelation* AddCasusBelli(const CCountryTag& target);
    // Whether trade may pass through the province: an own province always;
    // never with a war against its owner or controller; an owned land
    // province needs trade access from the controller.
    bool CanTradeThrough(const CProvince& province) const;
    // The share of the owned provinces held by another country (or, when
    // counting sieges, besieged), as a whole per cent; 0 for the null
    // country, rebels, barbarians and a country without provinces.
    int32_t GetOccupiedPercent(bool countSieges) const;
    // At war: the share of the value of its owned cores in or next to the
    // capital's territory that another country holds, plus 0.100 when the
    // capital is held by another; 0 at peace.
    CFixedPoint GetHomelandOccupation() const;

    // The cached war status: rebuilt from the relation records, each record
    // at war stamped with today as its last war. The records count the
    // changes of their wars, so the records are read again only after one;
    // otherwise the records found at war before are stamped.
    void UpdateWarStatus();
    bool IsAtWar() const { return m_atWar; }
    const CList<CCountryTag>& GetEnemies() const { return m_enemies; }
    // The countries this one is at war with now, as IsAtWarWith answers, in
    // the database's order; only the normal ones (IsNormalCountry) when
    // asked. Unlike the day's list above, the records at war are found again
    // after every change of their wars, so that only the enemies are walked:
    // those of the records, the civil war opponent, and the rebels, pirates
    // and barbarians.
    void GetCountriesAtWar(std::vector<const CCountry*>& countries, bool normalOnly) const;
    // The indices of its records at war (GetRelation), ascending, found again
    // after a record's war changed or the number of records moved.
    const std::vector<int32_t>& GetRecordsAtWar() const;
    // The cached subject status: rebuilt from the unions and tributes.
    bool UpdateSubjectStatus();
    bool IsTributary() const { return m_tributary; }
    // A tributary or the junior partner of a union.
    bool IsSubject() const { return m_subject; }
    bool IsUnionJunior() const { return m_unionJunior; }
    // The union senior or the tribute receiver; "---" for none.
    const CCountryTag& GetOverlord() const { return m_overlord; }
    // Whether this country's units may pass the other's land: itself, a
    // union partner, its own subject, while at war an ally or war ally, and
    // when asked for, military access.
    bool HasAccessTo(const CCountryTag& other, bool countMilitaryAccess) const;
    // Whether this country's units may enter the province.
    bool CanEnterProvince(const CProvince& province) const;
    // The civil-war opponent still owns a province.
    bool IsInCivilWar() const;
    // Whether settlers can leave the province for free land next to it: the
    // country owns and holds it and is no civil war faction, and the
    // province has 10.000 people and a civilization value of 50.000.
    bool CanSendSettlersFrom(const CProvince& province) const;
    // Whether the country may send settlers to the unowned province: not a
    // subject, nothing queued there, (unless skipped) no enemy regiments,
    // barbarian power of at most 2.000 and no fighting there, a neighbour
    // it owns and holds with 10.000 people and a civilization value of
    // 50.000, and no other country's province the better colony source.
    bool CanColonize(const CProvince& province, bool skipLocalChecks) const;
    // Fewer than 3 enemy ships, or enemy ships below 0.9 of its own.
    bool HasNavalSuperiority() const;

    // Counters that the country's refresh keeps: owned provinces with
    // population, ports, owned provinces on another continent than the
    // capital's, and owned provinces per religion index (0 for an index the
    // refresh has not counted).
    int32_t GetNumOfCities() const override { return m_numOfCities; }
    void SetNumOfCities(int32_t count)
    {
        m_numOfCities = count;
        NoteRefreshDue();
    }
    int32_t GetNumOfPorts() const { return m_numOfPorts; }
    void SetNumOfPorts(int32_t count)
    {
        m_numOfPorts = count;
        NoteRefreshDue();
    }
    int32_t GetNumOfOverseasProvinces() const { return m_numOfOverseasProvinces; }
    void SetNumOfOverseasProvinces(int32_t count)
    {
        m_numOfOverseasProvinces = count;
        NoteRefreshDue();
    }
    int32_t GetProvinceCountOfReligion(int32_t religionIndex) const override;
    void SetProvinceCountOfReligion(int32_t religionIndex, int32_t count);

    CFixedPoint GetMaxManpower() const { return m_maxManpower; }
    void SetMaxManpower(CFixedPoint value) { m_maxManpower = value; }
    // The tax income of the owned and controlled provinces for one month
    // (kept by the refresh).
    CFixedPoint GetMonthlyTaxIncome() const { return m_monthlyTaxIncome; }
    void SetMonthlyTaxIncome(CFixedPoint value)
    {
        m_monthlyTaxIncome = value;
        NoteRefreshDue();
    }
    // Whether the country's technology lets its fleets blockade; true until
    // its technology says otherwise.
    bool CanBlockade() const override { return m_canBlockade; }
    void SetCanBlockade(bool value) { m_canBlockade = value; }

    // min(1.5 x (1.1 x maximum manpower) / (cities x military define 5),
    // 1.0); -0.001 when there are no cities.
    CFixedPoint GetMilitaryWeight() const override;
    // min(ports x 0.1, 0.66).
    CFixedPoint GetNavalWeight() const override;
    // Monthly tax income / estimated monthly income; -0.001 when the
    // estimate is 0.
    CFixedPoint GetTaxWeight() const override;
    // Overseas provinces / owned provinces as a fixed-point share; 0 when
    // it owns none.
    CFixedPoint GetOverseasWeight() const override;
    // Country define 2 plus the country's badboy_limit value.
    CFixedPoint GetBadboyLimit() const override;

    // Dated markers and the ledger's year (countryaccessors.cpp).
    void SetCivilWarStart(const CDate& date) { m_civilWarStart = date; }
    void SetLastVictory(const CDate& date) { m_lastVictory = date; }
    void SetAssassinationDate(const CDate& date) { m_lastAssassination = date; }
    // The ledger starts a new year.
    void NewLedgerYear() { m_ledger.NewYear(); }
    // One of the timed modifiers is of the static modifier.
    bool HasTimedModifier(const CStaticModifier& modifier) const;
    bool HasActiveInvention(const CInvention& invention) const;
    // The capital's province in the game, and the territory holding it;
    // null for none.
    CProvince* GetCapitalProvince() const;
    CTerritory* GetCapitalTerritory() const;

    // The proposal inbox: the diplomatic actions the country received (the
    // requests addressed to it, the answers to its own), newest first; the
    // country owns them. An action filed has its last command date stamped
    // with today.
    const std::vector<std::unique_ptr<CDiplomaticAction>>& GetProposalInbox() const { return m_pendingActions; }
    void AddToProposalInbox(std::unique_ptr<CDiplomaticAction> action);
    // Destroys every action of the inbox.
    void ClearProposalInbox() { m_pendingActions.clear(); }
    // The requests made to the country that wait for its answer, each
    // under the number it was filed with (counted alike on every machine)
    // and with its terms as they were filed; the oldest are forgotten past
    // a bound. An answer is taken only for an open request of its number,
    // actor and keyword, and is carried out on that request's terms.
    // Files the request (its actor and keyword are the request's), numbers
    // it and answers the number.
    uint32_t OpenRequest(std::unique_ptr<CDiplomaticAction> terms);
    // The terms of the open request; null when none is open under the
    // number from that actor, of that keyword.
    const CDiplomaticAction* FindOpenRequest(uint32_t number, int32_t actorIndex, int32_t keywordId) const;
    bool HasOpenRequest(uint32_t number, int32_t actorIndex, int32_t keywordId) const
    {
        return FindOpenRequest(number, actorIndex, keywordId) != nullptr;
    }
    // A request of the kind from the actor still waits for this country's
    // answer, whatever its number.
    bool HasOpenRequestFrom(int32_t actorIndex, int32_t keywordId) const;
    void CloseRequest(uint32_t number);
    // The number the last request was filed under; 0 before the first.
    uint32_t GetLastRequestNumber() const { return m_lastRequestNumber; }

    // The character leading each technology; the null reference for none.
    const CIdRef& GetTechLeader(const CTechnology& technology) const;
    // The technology's leader names a character that exists.
    bool HasTechLeader(const CTechnology& technology) const;
    void SetTechLeader(const CTechnology& technology, const CIdRef& character);

    // The computer player's strategies: the base one, which the working one
    // is rebuilt from.
    const CAIStrategy& GetHardAIStrategy() const { return m_hardAIStrategy; }
    const CAIStrategy& GetAIStrategy() const { return m_aiStrategy; }
    CAIStrategy& GetAIStrategy() { return m_aiStrategy; }
    // The computer player that runs the country, owned by the game state;
    // null while a human plays it or no game runs.
    CCountryAI* GetAI() const { return m_ai; }
    bool HasAI() const { return m_ai != nullptr; }
    void SetAI(CCountryAI* ai) { m_ai = ai; }

    // The governors of the regions, in the order their records were made,
    // and the record of a region by its exact name (null for none).
    const std::vector<std::unique_ptr<CGovernorRecord>>& GetGovernorRecords() const { return m_governors; }
    const CGovernorRecord* FindGovernorRecord(const std::string& region) const;
    // The governor's id of the region of that name, and the ruler's; the
    // null id for none.
    CId GetGovernorId(const std::string& region) const;
    CId GetRulerId() const;
    // The region's governor is the character of the id; a character who is
    // none (the null id included) ends the governorship. A name the map
    // holds no region of changes nothing. With record, every province of
    // the region the country owns rebuilds its modifiers.
    void SetGovernor(const CId& character, const std::string& region, bool record);
    // ---- Trade routes (countrytrade.cpp) ----
    // The routes with an end the country owns, each once, in the order they
    // came; the trade manager owns them and keeps the list.
    const std::vector<CTradeRoute*>& GetTradeRoutes() const { return m_tradeRoutes; }
    void AddTradeRoute(CTradeRoute& route);
    void RemoveTradeRoute(const CTradeRoute& route);
    // Closes every route of the country through the trade manager.
    void RemoveAllTradeRoutes();
    // The month's income of the routes that are set up and not blockaded.
    CFixedPoint GetTradeIncome() const;

    // ---- Provinces and capital (countryprovinces.cpp) ----
    // Each id is listed once; removing an id not listed does nothing.
    void AddOwnedProvince(int32_t provinceId);
    void AddControlledProvince(int32_t provinceId);
    void RemoveOwnedProvince(int32_t provinceId);
    void RemoveControlledProvince(int32_t provinceId);
    // The first capital the history names; the present one when none.
    int32_t GetHistoricalCapital() const;
    // The owned province of the highest (base tax + 1), times 100 for a
    // core, times 200 for the historical capital, divided by 200 while
    // another holds it; 0 when there is none.
    int32_t PickNewCapital() const;
    // Of the listed provinces it owns, the first of the highest civilization
    // value above 0; else the capital (null when there is none).
    const CProvince* PickMostCivilizedProvince(const CList<int32_t>* provinceIds) const;
    // 30 % of the amount to the capital, 70 % spread over every owned
    // province.
    void AddPopulation(int32_t populationClass, CFixedPoint amount);
    // The freedmen manpower of the provinces it holds times the technology
    // group's value, as a whole number.
    int32_t GetManpowerStrength() const;
    // The share of the population of its provinces that is of the culture;
    // 0 when they have no population.
    CFixedPoint GetCultureShare(const CCulture& culture) const;
    // Whether some owned province may raise the type.
    bool CanRecruitAnywhere(const CSubunitType& type) const;
    // Whether some owned province has a port of its own.
    bool HasAnyPort() const;
    // An owned province and the first of its regions (null for none or for
    // a province not on the map).
    struct SOwnedRegion
    {
        int32_t province = 0;
        const CRegion* region = nullptr;
    };
    // The owned provinces with a port, in the owned list's order; kept while
    // the country's economy revision stays (every change of the owned list,
    // or of a province's port, moves it).
    const std::vector<int32_t>& GetOwnedPorts() const;
    // Every owned province with its first region, in the owned list's order;
    // kept while the country's economy revision stays (every change of the
    // owned list, or of a province's regions, moves it).
    const std::vector<SOwnedRegion>& GetOwnedRegions() const;
    // Whether some owned and held province, free of sieges, with a port may
    // build ships.
    bool CanBuildShips() const;
    // The provinces the other country owns and this one controls go back to
    // it.
    void ReturnControlTo(const CCountryTag& tag);
    // Of the owned provinces with a port in the capital's territory or on
    // its continent, the share blockaded; 0 when there is none. Stored and
    // returned.
    CFixedPoint UpdateBlockadeShare();
    CFixedPoint GetBlockadeShare() const { return m_blockadeShare; }
    // By land within the capital's territory or continent, else by sea
    // between ports; 2000.000 when a port is missing.
    CFixedPoint GetDistanceFromCapital(const CProvince& province) const;
    // The map distance between the capitals when their territories border;
    // else the distance from the capital to the other's capital (2000.000
    // when the other has none in the game).
    CFixedPoint GetCapitalDistanceTo(const CCountryTag& other) const;
    // ---- Money (countrytreasury.cpp) ----
    // The treasury moves by the amount, held to -99999.000 to 99999.000; the
    // computer player hears of the whole amount.
    void ChangeTreasury(CFixedPoint amount);
    // Books income or expense of a ledger category and moves the treasury;
    // income of categories 0 to 2 counts as this month's income. The
    // player's country hears "money_in" or "money_out", never twice at once.
    // Neither checks that the country can afford the amount.
    void AddIncome(int32_t category, CFixedPoint amount);
    void AddExpense(int32_t category, CFixedPoint amount);
    void ChangeManpower(CFixedPoint amount);
    // Never below 0.
    void ChangeBadboy(CFixedPoint amount);
    // Never below 0; return the amount.
    CFixedPoint ChangeTyranny(CFixedPoint amount);
    CFixedPoint ChangeWarExhaustion(CFixedPoint amount);
    void SetMaintenance(CFixedPoint land, CFixedPoint naval);
    // The averaged income / 5: the unit of diplomatic money offers.
    CFixedPoint GetCashUnit() const;
    // The computer player told of money changes; null for none.
    void SetAIController(IAIController* controller) { m_aiController = controller; }

    // ---- Costs and limits (countrycosts.cpp) ----
    // The value of the modifier kind of the keyword in the summed modifier.
    CFixedPoint GetModifierValue(int32_t keywordId) const;
    // The cost of a regiment or ship of the category 0 to 6, at least 1.000;
    // a mercenary costs 1.5 plus 0.1 per mercenary regiment held times more.
    CFixedPoint GetRegimentCost(int32_t category, bool mercenary) const;
    // Days to recruit one of the category in the province, at least 1.
    int32_t GetRecruitTime(int32_t category, const CProvince& province) const;
    // A building shown on the map costs 20 % more for every one the country
    // has or builds already.
    CFixedPoint GetBuildingCost(const CBuilding& building) const;
    int32_t GetBuildTime(const CBuilding& building) const;
    // The building's own rules: not built yet, allowed by technology, goods,
    // capital, port, exclusions and prerequisites.
    bool CanBuild(const CBuilding& building, const CProvince& province) const;
    // CanBuild in a province not occupied and not building anything else.
    bool CanBuildInProvince(const CBuilding& building, const CProvince& province) const;
    // One step of stability: twice as dear from 1, thrice from 2; the
    // computer pays it divided by the difficulty.
    CFixedPoint GetStabilityCost() const;
    // 1 + s/3 above 0, 1/(1 - s/3) below.
    CFixedPoint GetStabilityFactor() const;
    // Never for a country the computer plays.
    bool IsOverBadboyLimit() const;
    // At least 0.100.
    CFixedPoint GetLandMorale() const;
    CFixedPoint GetNavalMorale() const;
    // Half the tax income and slaves of the provinces it owns and controls;
    // land and naval limits both start from it.
    CFixedPoint GetBaseNavalForceLimit() const;
    // At least 1.000.
    CFixedPoint GetNavalForceLimit() const;
    CFixedPoint GetNavalMaintenanceBase() const;
    CFixedPoint GetNavalOverLimitShare() const;
    // The monthly cost of the fleets at the maintenance setting.
    CFixedPoint GetNavalMaintenanceCost(CFixedPoint setting) const;
    // min(manpower / maximum manpower, 1) x country define 21.
    CFixedPoint GetManpowerShareFactor() const;
    // What the country charges each of its characters a month for his
    // keep: character define 3.
    CFixedPoint GetCharacterMaintenanceCost() const;

    // ---- Ideas (countryideas.cpp) ----
    // One slot per idea slot of the government; an empty slot holds the
    // null idea.
    const std::vector<const CIdea*>& GetIdeas() const { return m_ideas; }
    // The slots holding a real idea.
    int32_t GetNumOfIdeas() const;
    int32_t GetFreeIdeaSlots() const;
    // Puts the idea into the slot unless the country holds it already;
    // with the record flag the history files the idea replaced and the new
    // one, dated today. A slot beyond the government's does nothing.
    void SetIdea(const CIdea& idea, int32_t slot, bool record);
    // Into the first empty slot; nothing when every slot is taken.
    void AddIdea(const CIdea& idea, bool record);
    // Empties the first slot holding the idea; nothing is recorded.
    void RemoveIdea(const CIdea& idea);
    // The ideas of every idea group fill exactly the government's slots of
    // that group.
    bool HasIdeaSlotsFilled() const;

    // ---- Land forces (countryforces.cpp) ----
    // The base limit, the civil-war opponent's while it holds land, plus
    // land_forcelimit, times 1 + land_forcelimit_modifier; at least 1.000.
    CFixedPoint GetLandForceLimit() const;
    // The limit and where it comes from.
    std::string GetLandForceLimitText() const;
    // (regiments - limit) / regiments, at least 0.
    CFixedPoint GetLandOverLimitShare() const;
    // Stores the maximum manpower of the provinces' manpower.
    void RecalculateMaxManpower();
    // What RecalculateMaxManpower would store now; the stored one follows
    // the provinces only at its moments (a save keeps it where it differs).
    CFixedPoint ComputeMaxManpower() const;
    // The month's gain of the manpower pool: the provinces' manpower with
    // the global_manpower value, over 12. Reads only.
    CFixedPoint GetManpowerGain() const;
    // Monthly manpower plus one per regiment.
    CFixedPoint GetMilitaryStrength() const;
    // The monthly upkeep of the army at the land maintenance setting.
    CFixedPoint GetArmyMaintenance(const CUnit& army) const;
    // The monthly upkeep of every regiment before the maintenance setting:
    // each at its regular cost, a mercenary weighed by military define 6,
    // times economy define 0 / 12 and 1 + maintenance_cost.
    CFixedPoint GetLandMaintenanceBase() const;
    // The base with its part above the force limit, at the setting.
    CFixedPoint GetLandMaintenanceCost(CFixedPoint setting) const;
    // The monthly upkeep of the regiments loyal to the character, as the
    // land maintenance cost counts them; 0 when he has none.
    CFixedPoint GetLoyalCohortsCost(const CCharacter& character) const;
    // What the land maintenance setting does, scaled by the factor.
    std::string GetLandMaintenanceText(CFixedPoint factor) const;

    // ---- Units (countryunits.cpp) ----
    // The country takes the unit and becomes its owner; the result of the
    // unit's change of owner.
    bool AddUnit(std::unique_ptr<CUnit> unit);
    // Hands the unit back to the caller; null when the country does not hold it.
    std::unique_ptr<CUnit> RemoveUnit(const CUnit& unit);
    // The unit changes sides to the other country: it leaves the player's
    // selection and its computer agent, changes owner, and the other
    // country's computer player, when it has one, adopts it. False, with
    // nothing changed, when the country does not hold it.
    bool GiveUnitTo(CUnit& unit, CCountry& other);
    // Armies and navies in the order they joined.
    const CUnitList& GetUnits() const { return m_units; }
    // Subunits of the category over every unit.
    CFixedPoint CountUnitsOfCategory(int32_t category) const;
    CFixedPoint GetNavySize() const;
    CFixedPoint GetNumOfRegiments() const;
    // Regiments or ships, with those queued in provinces free of sieges.
    int32_t GetRegimentsIncludingQueued() const;
    int32_t GetShipsIncludingQueued() const;
    // The mercenary regiments of its armies.
    int32_t GetMercenaryRegiments() const;
    // The provinces its armies should be based on for so many regiments:
    // one base per ten regiments (at least one), the capital first, then the
    // main province of each further territory in the country's order.
    void GetDefenceBases(int32_t regiments, std::vector<int32_t>& bases) const;
    // How much the country wants regiments of the land category 0 to 5
    // beside the others: a standing mix led by heavy infantry, 0 for a
    // category it has no type for.
    CFixedPoint GetUnitCategoryWeight(int32_t category) const;
    // The type the country raises for the category; null for none.
    const CSubunitType* GetSubunitType(int32_t category) const;
    // A new land type upgrades the regular regiments of the old one (their
    // morale starts again from 0) and the queued ones.
    void SetSubunitType(int32_t category, const CSubunitType* type);
    bool CanRecruit(const CProvince& province, const CSubunitType& type, bool mercenary) const;
    bool IsUnitNameUsed(const std::string& name) const;
    bool IsLandRegimentNameUsed(const std::string& name) const;
    bool IsNavalRegimentNameUsed(const std::string& name) const;
    // The names of the regiments the country raised (CreateSubunit).
    const std::vector<std::string>& GetRegimentNames() const { return m_regimentNames; }
    bool IsUnitFree(const CUnit& unit) const;
    bool AreUnitsFree(const std::vector<const CUnit*>& units) const;
    bool CanMergeUnits(const std::vector<const CUnit*>& units) const;
    bool CanTransferSubunit(const CSubunit& subunit, const CUnit& target) const;

    // ---- Unit names (countryunitnames.cpp) ----
    // "ST", "ND", "RD" or "TH" for the number.
    static const char* GetOrdinalSuffixKey(int32_t number);
    // The first numbered name for a new army or navy that no unit of the
    // country bears.
    std::string GenerateUnitName(bool navy) const;
    // A numbered name for a regiment (mercenary style or by the home
    // province), or a ship name from the country's list.
    std::string GenerateRegimentName(const CSubunitType& type, const CProvince& home, bool mercenaryStyle) const;
    // A new regiment of the type, named and numbered, with the country's
    // land morale; its name is recorded.
    std::unique_ptr<CSubunit> CreateSubunit(const CProvince& home, const CSubunitType& type, bool mercenary);

    // --- Diplomacy: the actions offered, the monthly drift of relations
    // and the standing towards the world (countrydiplomacy.cpp,
    // countryrelationchange.cpp, countrydiplomaticstatus.cpp) ---
    // A new action of the keyword's kind from this country to the recipient,
    // with the value (true offers, false cancels) and the province it
    // concerns; an unknown keyword makes a CNullDiplomaticAction
    // (CreateDiplomaticActionOfKind).
    std::unique_ptr<CDiplomaticAction> CreateDiplomaticAction(int32_t keywordId, const CCountryTag& recipient,
                                                              bool offer, CProvince* subject) const;
    // Empties the list and fills it with the actions the country may take
    // towards the recipient, in the order the diplomacy view shows them,
    // each valued by their relations; the caller owns them. Towards the
    // barbarians the subject must lie in a horde.
    void GetDiplomaticActions(std::vector<std::unique_ptr<CDiplomaticAction>>& list, const CCountryTag& recipient,
                              CProvince* subject) const;
    // How much the relation value towards the other country drifts in a
    // month, and the same explained one line per factor.
    CFixedPoint GetMonthlyRelationChange(const CCountryTag& other) const;
    std::string GetRelationChangeText(const CCountryTag& other) const;
    // The month's drift: towards every country in index order, the relation
    // value moves by half its monthly change and the ties that ran out end.
    void DriftRelations();
    // The country's wars, truces, alliances and other ties, its rivals and
    // threats and its mission, one localised line each; and the lines
    // joined, alternately white and yellow.
    std::vector<std::string> GetDiplomaticStatusLines() const;
    std::string GetDiplomaticStatusText() const;

    // --- Names, titles and texts (countrytexts.cpp) ---
    // The ruler's title key, chosen by the government from the ruler's sex,
    // the religion, the primary culture and whether the country is a
    // subject.
    std::string GetRulerTitle() const;
    // The country is the one this machine's player plays.
    bool IsPlayerCountry() const;
    // Refills and returns the variables every message about the country
    // starts from: "MONARCHNAME", "COUNTRY", "MONARCHTITLE" (the player's
    // ruler title after the localised "MY") and "RULERTITLE".
    const CTextVariables& GetTextVariables();
    // The answer to a message about a country (a peace offer's answer, a
    // granted independence, a character's death): the in-game screen looks
    // at the capital of the message's first country, unless that tag names
    // no country (index 0 or "XXX").
    void OnMessageShowCapital(const CMessage& message) const;
    // The answer to a battle's message: the in-game screen goes to the first
    // unit of this country in the message's province that it accepts (an
    // army for "LANDBATTLEOVER", any unit otherwise); one unit at most.
    void GoToUnitInMessageProvince(const CMessage& message) const;
    // The message is answered by this country's OnMessageShowCapital or
    // GoToUnitInMessageProvince.
    void AnswerByShowingCapital(CMessage& message) const;
    void AnswerByGoingToUnit(CMessage& message) const;
    // One line explaining a monthly relation change: the yearly amount
    // coloured by its sign, then the localised key.
    static std::string FormatRelationChangeLine(CFixedPoint monthly, const std::string& key);
    // The localised name of a succession law 0 to 4; empty for any other.
    static std::string GetSuccessionLawName(int32_t law);
    // The localised badboy level: badboy against the limit in ten levels,
    // worded for the player ("BADBOY0") or about another country
    // ("BADBOYOTHER0").
    std::string GetBadboyText() const;
    // The player's tyranny level, the loyalty it costs and the tyranny
    // modifier's description.
    std::string GetTyrannyText() const;
    // The tyranny modifier that the modifier recalculation keeps.
    const CStaticModifier& GetTyrannyModifier() const { return m_tyrannyModifier; }
    CStaticModifier& GetTyrannyModifier() { return m_tyrannyModifier; }
    // The description of the "naval_maintenance" modifier scaled by the
    // factor.
    static std::string GetNavalMaintenanceText(CFixedPoint factor);
    // The tooltips of what a building, a regiment and the morale and
    // force limit of the country come to: the base value, then how the
    // summed modifier's sources change it.
    std::string GetBuildingCostText(const CBuilding& building) const;
    std::string GetBuildingTimeText(const CBuilding& building) const;
    // The localised "COST" with the regiment's "AMOUNT" and "TIME".
    std::string GetRegimentCostText(const CSubunitType& type, const CProvince& province, bool mercenary) const;
    // The technology's morale on the first line, whatever the sources add.
    std::string GetLandMoraleText() const;
    std::string GetNavalMoraleText() const;
    std::string GetNavalForceLimitText() const;

    // --- Parties, laws and stability (countrypolitics.cpp) ---
    // Moves a party's popularity by the amount, kept within 1 to 96; the
    // other parties give or take the opposite a point at a time, visiting
    // from the start party (5: from this month's number), and a sum off 100
    // is repaired on the last party that can take the difference.
    void ChangePartyPopularity(int32_t party, int32_t amount, int32_t start);
    // The last political shift of a party (0 to 4) with its reasons, or of
    // every party that has one (5), one per line.
    std::string GetPoliticalShiftText(int32_t party) const;
    // The last shift of a party in per cent and its reason lines.
    int32_t GetPartyShift(int32_t party) const { return m_partyShifts.at(static_cast<size_t>(party)); }
    std::string GetPartyShiftReason(int32_t party) const
    {
        return m_partyShiftReasons.at(static_cast<size_t>(party)).GetText();
    }
    void SetPartyShift(int32_t party, int32_t shift, std::string reason);
    // The party's senate seats out of country define 23, shared by largest
    // remainder; equal remainders favour the lower party.
    int32_t GetPartySeats(int32_t party) const;
    // A republic's monthly drift of its parties: each party's shift is the
    // sum of its reasons, kept with their lines (GetPoliticalShiftText);
    // unless only previewed, the shifts accumulate and the largest
    // accumulator's whole hundreds become popularity points of its party.
    // Other governments are left untouched.
    void UpdatePoliticalShift(bool previewOnly);
    // Stability moves by the amount and is kept within -3.000 to +3.000;
    // the player hears of a change that stays within the range; the summed
    // modifier is rebuilt.
    void ChangeStability(CFixedPoint amount);
    void DecreaseStability(CFixedPoint amount);
    // --- Changes over time (countrytime.cpp) ---
    // Switches on the triggered modifiers whose condition now holds and off
    // those whose condition fails, telling the player of each.
    void UpdateTriggeredModifiers();
    // The triggered modifiers in force, in the order they came into force.
    const std::vector<const CTriggeredModifier*>& GetActiveTriggeredModifiers() const
    {
        return m_activeTriggeredModifiers;
    }
    // Its block read from a save named the triggered modifiers in force.
    bool HasReadTriggeredModifiers() const { return m_triggeredModifiersRead; }
    // Populated provinces owned for country define 4 years become cores;
    // cores neither owned nor fought over for country define 3 years are
    // lost, except from a union or tribute partner, an enemy, the civil-war
    // opponent and a holder of the same culture group. With logOnly each
    // change is logged instead of told. Always true.
    bool UpdateCores(bool logOnly);

    // --- Court, heirs and rulers (countrycourt.cpp) ---
    // The court's lists that the court rules (game/character/court.h) keep;
    // the operations below call those rules.
    std::vector<CIdRef>& GetCharacterList() { return m_characters; }
    std::vector<CIdRef>& GetDiplomatList() { return m_diplomats; }
    std::vector<CIdRef>& GetClanChiefList() { return m_clanChiefs; }
    // The heirs, best first; the first is the primary heir.
    const std::vector<CIdRef>& GetHeirs() const { return m_heirs; }
    std::vector<CIdRef>& GetHeirList() { return m_heirs; }
    // The primary heir's id; the null id when there is none.
    CId GetPrimaryHeirId() const;
    // The senators' ids, in the order their titles were found.
    std::vector<CId>& GetSenators() { return m_senators; }
    // The censors' ids, in the order of their appointment (saved as
    // "censor" entries, so a load keeps the order).
    std::vector<CId>& GetCensors() { return m_censors; }
    const std::vector<CId>& GetCensors() const { return m_censors; }
    // The court posts: the courtier title's name and its holder's id (the
    // null id while vacant), one per courtier title.
    std::vector<std::pair<std::string, CId>>& GetTitledPosts() { return m_titledPosts; }
    // The holder's id of the post of that exact name; the null id when no
    // post has the name.
    CId GetTitleHolderId(const std::string& post) const;
    // The first post of that name takes the holder; no post, no change.
    void SetTitleHolder(const std::string& post, const CId& holder);
    // Makes the character the monarch; the reign starts today and, with
    // record, a dated "monarch" entry enters the history.
    void InstallMonarch(const CIdRef& character, bool record);
    const CDate& GetReignStart() const { return m_reignStart; }
    // The accumulated political shift of a party (0 to 4).
    int32_t GetShiftAccumulator(int32_t party) const { return m_shiftAccumulators.at(static_cast<size_t>(party)); }
    void SetShiftAccumulator(int32_t party, int32_t value) { m_shiftAccumulators.at(static_cast<size_t>(party)) = value; }
    // The agents of other countries caught at an intrigue against this
    // country and not yet seized: it may seize each of them once. The
    // newest MAX_EXPOSED_AGENTS are kept.
    static constexpr size_t MAX_EXPOSED_AGENTS = 16;
    void AddExposedAgent(const CId& agent);
    bool HasExposedAgent(const CId& agent) const;
    void RemoveExposedAgent(const CId& agent);
    const std::vector<CId>& GetExposedAgents() const { return m_exposedAgents; }
    // The envoys of other countries who brought this country an action it
    // may answer by seizing them: it may seize each of them once while he
    // stays, unless it accepted what he brought. The newest
    // MAX_SEIZABLE_ENVOYS are kept. Like the open requests they are not
    // saved: the answers a loaded game would send are gone with its windows.
    static constexpr size_t MAX_SEIZABLE_ENVOYS = 64;
    void AddSeizableEnvoy(const CId& envoy);
    bool HasSeizableEnvoy(const CId& envoy) const;
    void RemoveSeizableEnvoy(const CId& envoy);

    void AddCharacter(CCharacter& character);
    void AddDiplomat(const CIdRef& character) { m_diplomats.push_back(character); }
    // Removes the first entry of the character, when there is one.
    void RemoveDiplomat(const CId& character);
    bool IsRulerCandidate(CCharacter& character, bool ignoreTerm) const;
    bool CanBribe(CCharacter& character) const;
    void DissolveCourt();
    static CFixedPoint GetIntrigueChance(CCharacter& target, CCharacter& intriguer);
    static CFixedPoint GetAssassinationChance(CCharacter& target, CCharacter& actor);
    void UpdateCourt(bool fillRepublicList);
    void FillVacantPosts();
    void RebuildPostHolders();
    void UpdateClanChiefs();
    void ValidatePartyLeaders();
    void RecalculateHeirs();
    bool CanImprison(CCharacter* character) const;
    bool CanSmear(CCharacter* character) const;
    bool CanAssassinate(CCharacter* character) const;
    void SetMonarch(CCharacter& ruler);
    void ChooseNewRuler();
    void RemoveCharacter(CCharacter& character, bool full);
    void OnCharacterDeath(CCharacter& character);
    void ArrangeMarriages();
    void GatherCivilWarFollowers(CCharacter* leaderA, CCharacter* leaderB, std::vector<CCharacter*>& followers,
                                 bool includeGovernors);
    // The seats in favour of an action that the parties judge with these
    // opinions, and the text that explains the vote party by party.
    int32_t GetSenateApproval(const std::array<int32_t, PARTY_COUNT>& opinions, std::string& text);
    // The same seats without the text.
    int32_t GetSenateApproval(const std::array<int32_t, PARTY_COUNT>& opinions);

    // People of a population class join the province.
    void AddPopulation(int32_t populationClass, CFixedPoint amount, int32_t provinceId);

    // After a war began or ended: the blockades of the provinces it
    // controls are recomputed, and its units that may no longer stand where
    // they are must leave.
    void OnWarStatusChanged();
    // After it left or joined wars: the game examines its combats again,
    // then the war status changed (OnWarStatusChanged).
    void OnWarsChanged();

    // The derived status, rebuilt whole by Refresh from the provinces and
    // the relation records; stale between a change and the next refresh.
    void Refresh();
    // Whether something Refresh reads changed since the last refresh: the
    // country's own provinces (their economy revision), the ties of its
    // records, the number and places of countries, its capital's territory, the
    // strategy's age, or a change noted as due below (a neighbouring
    // province's or a core's owner, its cores, its provinces' religion,
    // buildings and civilization, its summed modifier, its capital).
    bool IsRefreshDue() const;
    // Refreshes when due; true when it did. A refresh that is not due would
    // find again what the last one found; where only the provinces' summed
    // modifiers or values changed, only the figures read from them are read
    // again.
    bool RefreshIfDue();
    // Something the country's refresh reads changed.
    void NoteRefreshDue() { m_refreshDue = true; }
    // The same for the country of the tag; nothing for a tag of none.
    static void NoteRefreshDue(const CCountryTag& tag);
    // Only what the refresh sums from the provinces' summed modifiers and
    // values may have changed (a province's civilization, the country's tax
    // modifiers), for the country of the tag.
    static void NoteSumsRefreshDue(const CCountryTag& tag);
    void NoteSumsRefreshDue() { m_refreshSumsDue = true; }
    int32_t GetTotalProvinceValue() const { return m_status.totalProvinceValue; }
    bool HasAllianceWith(const CCountryTag& other) const { return GetRelation(other).HasAlliance(); }
    bool HasUnionOrTributeWith(const CCountryTag& other) const
    {
        return GetRelation(other).HasUnionOrTribute();
    }
    bool HasMilitaryAccessTo(const CCountryTag& other) const
    {
        return GetRelation(other).HasMilitaryAccess();
    }
    int32_t GetNumOfRevolts() const { return m_status.revolts; }
    int32_t GetNumOfBarbarianProvinces() const { return m_status.barbarianProvinces; }
    int32_t GetNumOfOwnHeldCities() const { return m_status.ownHeldCities; }
    int32_t GetNumOfGovernedRegions() const { return m_status.governedRegions; }
    int32_t GetNumOfCoastalProvinces() const { return m_status.coastalProvinces; }
    int32_t GetNumOfAlliances() const { return m_status.alliances; }
    int32_t GetNumOfRoyalMarriages() const { return m_status.royalMarriages; }
    int32_t GetNumOfVassals() const { return m_status.vassals; }
    // Every country owning a province next to an owned one, once, in the
    // order found (the country itself when two of its provinces touch).
    const CList<CCountryTag>& GetNeighbours() const { return m_status.neighbours; }
    bool IsNeighbour(const CCountryTag& other) const
    {
        const auto index = static_cast<size_t>(other.GetIndex());
        return index < m_status.neighbourFlags.size() && m_status.neighbourFlags[index] != 0;
    }
    // The allied and the tribute-paying countries, in database order.
    const CList<CCountryTag>& GetAllies() const { return m_status.allies; }
    const CList<CCountryTag>& GetTributaries() const { return m_status.tributaries; }
    // The country's share of the borders of the owned provinces.
    CFixedPoint GetBorderShare(const CCountryTag& other) const;
    // Owned provinces with the building type, producing the goods type.
    int32_t GetBuildingCount(int32_t buildingIndex) const;
    int32_t GetTradeGoodsCount(int32_t goodsIndex) const;

    // The summed modifier, rebuilt from scratch in a fixed order out of
    // everything that applies to the country now; the changes below
    // rebuild it.
    void RecalculateModifier();
    // The modifier of the name for the days from today; a negative
    // duration never ends, an unknown name adds nothing until it ends.
    void AddTimedModifier(const std::string& name, int32_t days);
    // Takes every entry of the modifier off the list; rebuilds nothing.
    void RemoveTimedModifier(const CStaticModifier& modifier);
    // The laws in force, in the order enacted. A law joins once and leaves
    // when held; either change rebuilds the summed modifier and the
    // maximum manpower.
    const std::vector<const CDecision*>& GetLaws() const { return m_laws; }
    bool HasLaw(const CDecision& law) const;
    void AddLaw(const CDecision& law) override;
    void RemoveLaw(const CDecision& law);

    // --- Relations, collapse and inherited wars (countrycollapse.cpp) ---
    // Both records of the pair (this country's about the other and the
    // other's about this one) become this country's value plus the amount,
    // wrapping past the 32-bit range; the other side's old value is lost.
    void ChangeRelation(const CCountryTag& other, CFixedPoint amount);
    // The country breaks up under its rebels. At peace: the on-action
    // "on_country_broken" runs, the country leaves every war, its rebel-held
    // provinces are checked for independence and defection, it takes back
    // the provinces the rebels hold and keeps its capital and the provinces
    // it holds itself, loses every other occupied province to its occupier
    // and hands back the foreign provinces it occupies; then every country's
    // combats, blockades and trespassers are checked again. Always: the
    // active mission is forgotten (its name kept as the last mission) and
    // tyranny becomes 0. The caller refreshes the country.
    void OnCountryBroken();
    // The country of the tag, born of this one's civil war, gets one new war
    // (dated yesterday) on this country's side against the enemies of each
    // war this country fights.
    void ExtendWarsTo(const CCountryTag& tag);

    // --- Annexation (countryannex.cpp) ---
    // At war with the other, which controls no province, while this country
    // holds its capital, and the other owns at most diplomacy define 4
    // provinces or has this country as its parent.
    bool CanAnnex(const CCountryTag& other) const;
    // Takes every province the other owns. Annexing the civil-war opponent
    // ends the civil war and nothing more; otherwise the other loses its
    // units, its occupations and its mission, this country's badboy grows
    // by the other's cities (unless its religion allows annexing), every
    // relation with the other ends, and the court rules deal with its
    // characters.
    void Annex(const CCountryTag& other);

    // --- Army locations and navy ports (countryarmy.cpp) ---
    // Appends populated owned provinces for armies of the regiments until
    // the list holds max(regiments / 20, owned / 7, 1): the first near the
    // capital, the others on borders about 500 units from the rest.
    void ChooseArmyLocations(std::vector<int32_t>& list, int32_t regiments) const;
    // Appends held, populated owned provinces with a port of their own until
    // the list holds ships / 20 (1 to 10): the capital first when it can,
    // the others on well-held coasts 500 units or more from the rest.
    void ChooseNavyPorts(std::vector<int32_t>& list, int32_t ships) const;

    // --- The starting army and fleet (countryarmy.cpp) ---
    // Raises a land army in one step: a quarter of the manpower (all of it
    // at war, unless a levy) plus one regiment, within the land force limit
    // and the cap, spread over the land categories by preference and over
    // the recruit provinces, grouped into armies at the chosen locations.
    // With levy every regiment is mercenary militia. 0.400 per regiment
    // raised for the categories; 0 when it controls no province.
    CFixedPoint RaiseStartingArmy(bool levy, int32_t cap);

    // --- Weights of the computer players (countryweights.cpp) ---
    // 0.010, the least weight of an idea.
    static CFixedPoint GetMinimumWeight();
    // 0.010 + local_revolt_risk x 0.100 / controlled provinces; 0.010 while
    // it controls none.
    CFixedPoint GetRevoltRiskWeight() const;
    // The base of the primary culture's group for the category 0 to 6, plus
    // the country's discipline, morale, offensive and defensive values of
    // its subunit type of the category.
    CFixedPoint GetUnitCategoryScore(int32_t category) const;
    // The government has more slots of the idea's category than the country
    // holds ideas of it.
    bool HasFreeSlotForIdea(const CIdea& idea) const;
    // ---- Read-end fix-up, set-up rating, assessments, standing, technology
    // advance and missions (countrysetup.cpp, countryassessments.cpp,
    // countrystanding.cpp, countrytechnologyadvance.cpp,
    // countrymission.cpp) ----
    // After a country file or save block was read without error: a country
    // without graphical culture gets "greekgfx" (the first type when there
    // is none of that name), and the technology's allowances are rebuilt
    // with the active inventions.
    void OnReadEnd() override;
    // A country with provinces gets a capital it owns; a country given none
    // is logged.
    void ValidateCapital();
    // 1 (strong) to 6 (weak), by how many countries with provinces score
    // higher on (3 x economy + 2 x military + diplomacy) / 6.
    int32_t GetDifficultyRating() const;
    // 6 (strongest) to 1, by how many countries with provinces measure
    // strictly more: tax income times the technology group's value, owned
    // provinces / 10 + vassals + royal marriages (a third with an annexing
    // religion), manpower strength.
    int32_t GetEconomyRating() const;
    int32_t GetDiplomaticRating() const;
    int32_t GetMilitaryRating() const;
    // The tax income of the provinces it controls and owns.
    CFixedPoint GetTotalTaxIncome() const;
    // How well the country stands in its civil war and wars, 0 to 100.
    int32_t GetWarSituation() const;
    // Whether a monarchy with a civil-war opponent waiting, not at civil war
    // and holding more than one province, has a court divided enough over
    // the heir (the court rules judge).
    bool IsSuccessionContested() const;
    // The court posts, as GetTitledPosts gives them to change.
    const std::vector<std::pair<std::string, CId>>& GetPostHolders() const { return m_titledPosts; }
    // Whether its forces (with a reserve of regiments, -1 for all its other
    // armies) can face the holder of the territory and his friends there and
    // next to it; never for a territory without an owned port.
    bool IsStrongerAtTerritory(const CTerritory* territory, int32_t reserve) const;
    // Invests a month's points in the technology; a new level upgrades the
    // unit types (a newer ship type always, a group-less type into an empty
    // category) and the player hears and reads of it.
    void AdvanceTechnology(const CTechnology& technology, CFixedPoint points);
    // The day's mission step: an active mission is rewarded when it
    // succeeded, punished when it failed; without one a new one is picked,
    // never the type last failed within five years of the failure.
    void UpdateMission();
    // The mission record, made with the country; inactive while it has no
    // mission.
    CMission& GetActiveMission() { return *m_activeMission; }
    const CMission& GetActiveMission() const { return *m_activeMission; }
    // The type of the last aborted mission; not saved.
    const std::string& GetFailedMission() const { return m_failedMission; }
    // The record's value about the other, within -200.000 to 200.000, and
    // the first standing that holds: war, war allies, tribute either way,
    // alliance.
    CFixedPoint GetRelationValue(const CCountryTag& other) const;
    EMapStanding GetStanding(const CCountryTag& other) const;

    // ---- Life cycle: the day, the month and civil wars (countrydaily.cpp,
    // countrymonthly.cpp, countrycivilwar.cpp) ----
    // The day's processing, run by the game state for every country after
    // the date moved on.
    void DailyUpdate();
    // The month's processing, run on the first day of a month after the
    // day's.
    void MonthlyUpdate();
    // Rebuilds what the technology state allows, applies the active
    // inventions again and recalculates the modifier.
    void ReapplyTechnology();
    // The civil-war checks; each does nothing unless its preconditions
    // hold. The succession crisis answers whether a civil war began; force
    // starts the revolt or populist war whatever the chance.
    bool CheckSuccessionCrisis();
    void CheckCouncillorRevolt(bool force);
    void CheckPopulistWar(bool force);
    void StartCharacterCivilWar(CCharacter& character);
    void StartGovernorIndependence(CCharacter& governor, const std::string& regionName);
    // The split shared by the civil wars: the civil-war opponent takes the
    // claimant, the leader (may be null), the supporters, a third of the
    // provinces, the technology and money, and the government.
    void SplitForCivilWar(CCharacter* claimant, CCharacter* leader, const std::vector<CCharacter*>& supporters,
                          const CGovernment* government);

    // ---- The month's own steps (countrymonthly.cpp, countryinventions.cpp) ----
    // The month's inventions. The chance, per mille, grows by twice the
    // research_points_modifier in whole units and by 5 for each possible
    // invention whose "trigger" holds. Illegal inventions whose "limit" now
    // holds become possible; possible ones whose limit fails become illegal
    // again; each other possible one whose trigger holds is made when a draw
    // out of 1000 falls below the chance, which then drops by 5. The player
    // hears of each invention made.
    void UpdateInventions(int32_t chance);
    // The office holder who rises against the ruler this month: of the
    // court members who may plot (the court rules name them, in court
    // order), each with a plot chance above 0 draws out of 2400 (7200 for a
    // computer player) against his chance in whole units, until one rises.
    // A null character when nobody does.
    SOfficePlotter FindRisingOfficeHolder();
    // ---- The day's rulers and barbarians (countrydaily.cpp) and the land
    // taken back from occupiers (countryoccupation.cpp) ----
    // The date of the first "monarch" entry of the history that names the
    // character and lies after the date; the default date when none does.
    CDate FindRulerDate(const CId& character, const CDate& after) const;
    // The barbarians hold as many of its provinces as it has cities: it
    // leaves its wars, its rebel provinces are dealt with, it cedes what
    // other countries occupy, takes back what the barbarians hold with their
    // armies there, and hands back what it occupies. With the horde that
    // holds its capital (may be null), the horde's culture, religion,
    // leader, army and the barbarians' government take the country over,
    // and the capital loses civilization.
    void BarbarianTakeover(CHorde* horde);
    // The country leaves every active war it fights.
    void LeaveAllWars();
    // Of the provinces it owns, the capital and those the occupier (may be
    // "---") controls come back under its control, and those another country
    // controls go to that country; then `visit` runs with the province.
    void ReclaimFromOccupier(const CCountryTag& occupier, const std::function<void(CProvince&)>& visit);
    // The provinces it controls but does not own go back to their owners'
    // control.
    void ReturnForeignControl();
    // Every country's combats, blockades and trespassers are checked again.
    static void RecheckAllCountries();

    // ---- The game start (countrystart.cpp) ----
    // Once per country when a new game begins, after the history of the
    // start date was applied: cores of the provinces owned since the start,
    // the historical decisions and laws, stability, war exhaustion and
    // treasury, technology levels by the years since the defines' start
    // date, inventions, the starting relations towards every country, the
    // historical ideas, the unit types, the starting army and fleet, and
    // the court's titles and objectives.
    void InitGameStart();
    // The names of the decisions and laws the country history gives the
    // country, in the order given; enacted by InitGameStart.
    const std::vector<std::string>& GetHistoricalDecisions() const { return m_historicalDecisions; }
    void AddHistoricalDecision(std::string name) { m_historicalDecisions.push_back(std::move(name)); }
    // Takes the first of that name off the list (history undone).
    void RemoveHistoricalDecision(const std::string& name)
    {
        if (const auto found = std::find(m_historicalDecisions.begin(), m_historicalDecisions.end(), name);
            found != m_historicalDecisions.end())
            m_historicalDecisions.erase(found);
    }
    // The years from the defines' start date to today, in thousandths:
    // whole years, plus (month index - 1) twelfths.
    static CFixedPoint GetYearsSinceStart();
    // The game start's war exhaustion: at war, 0.050 per month since the
    // earliest of its active wars began, at most 4.000; at peace, 3.000 less
    // 0.050 per month since its last war ended, at least 0. The present
    // value when no month has passed.
    CFixedPoint GetStartWarExhaustion() const;
    // The level a country starts with in the technology at the year (in
    // thousandths): the first level below the last that the year is past
    // while it is not past the next one (or the next is the last); false
    // when no level is. The fraction of the way to the next level, in
    // thousandths; -1 when both levels have the same year.
    static bool FindStartLevel(const CTechnology& technology, int64_t year, int32_t& level, int32_t& fraction);
    // The game start's opinion of the other country, before clamping: 0
    // when the other owns no province; else the sum of what their sizes,
    // ties, wars, truce, faiths, cultures and governments give.
    CFixedPoint GetStartRelationValue(const CCountry& other) const;

    // ---- The end of a civil war (countrycivilwarend.cpp) ----
    // The day's look at the country's civil war, run by the game for every
    // country in index order: a faction whose opponent lost its last
    // province wins; a war that has lasted country define 26 years (from the
    // later of its start and the parent's historical capital's first owner
    // entry) ends for the side that owns that capital once none of the
    // other side's provinces is held by another.
    void CheckCivilWarEnd();
    // This country won against the loser: it takes the loser's provinces,
    // and when the loser is its civil-war opponent the victory follows.
    void EndCivilWar(const CCountryTag& loser);
    // The victory over the civil-war opponent: the loser's court is purged,
    // its navies join this country and its armies are disbanded, the
    // capital goes back to the historical one, a winning faction takes
    // over the loser's tag (the game exchanges them), the on-action
    // "on_civil_war_lost" runs, and the loser leaves every war and relation
    // with its mission forgotten; neither side keeps a civil-war start.
    void CivilWarFactionWins();
    // Hands everything the country has over to the new tag: its units,
    // parties, owned, controlled and core provinces, the constructions in
    // them, and finally its own tag.
    void ChangeTag(const CCountryTag& tag);

    void Write(CScriptWriter& writer) const override;
    // The keys of the country file and the save block; bad values are
    // logged and skipped, and reading goes on.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    // The part of the refresh that reads the provinces' summed modifiers and
    // values, when nothing else the refresh reads has changed since the last.
    void RefreshSums();
    // What the next refresh must read again: nothing, only what comes of
    // the summed modifiers and values (RefreshSums), or everything.
    enum class ERefreshDue
    {
        NONE,
        SUMS,
        WHOLE,
    };
    ERefreshDue GetRefreshDue() const;
    // The list of the kind, for a change.
    CList<int32_t>& ProvinceList(EProvinceList list);
    // Both records of the pair, ours (mine) and the partner's about us
    // (theirs), become ours plus the amount, wrapping past the 32-bit range.
    static void ShiftRelation(CCountryRelation& mine, CCountryRelation& theirs, CFixedPoint amount)
    {
        const CFixedPoint value = CFixedPoint::FromThousandths(static_cast<int32_t>(
            static_cast<uint32_t>(mine.GetValue().GetThousandths()) + static_cast<uint32_t>(amount.GetThousandths())));
        mine.SetValue(value);
        theirs.SetValue(value);
    }
    void ReadCharacter(CScriptReader& reader, std::vector<CIdRef>& list, const char* what);
    void ReadInventionList(CScriptReader& reader, int32_t list);
    void ReadShipNames(CScriptReader& reader);
    void ReadHistoricalIdeas(CScriptReader& reader);
    void ReadHistoricalUnits(CScriptReader& reader);
    // An "army" or "navy" block: the unit joins the country.
    void ReadUnit(CScriptReader& reader, bool navy);
    // The unit type of the category; an unknown name leaves none.
    void ReadSubunitType(CScriptReader& reader, int32_t category);
    void ReadOtherKey(CScriptReader& reader, int32_t keyId);
    void LogDataError(int32_t line, const std::string& text) const;
    void ReadGovernor(CScriptReader& reader);
    // A technology's key names its leader; false for another key.
    bool ReadTechLeader(CScriptReader& reader, const std::string& key);
    void WriteTechLeaders(CScriptWriter& writer) const;
    // The provinces it controls and owns, in the order of its controlled list.
    std::vector<const CProvince*> GetHeldProvinces() const;
    // The regiments of its armies or the ships of its navies, with or
    // without those queued in owned provinces free of sieges.
    int32_t CountSubunitsOfKind(bool ships, bool queued) const;
    // Owned provinces holding the building, and those building it.
    int32_t CountBuildingCopies(const CBuilding& building) const;
    bool OpponentHoldsLand() const;
    // The idea slots, as many as the government has.
    void FitIdeaSlots();
    // The manpower of the provinces, before the global modifier.
    int64_t SumProvinceManpower() const;
    // RecalculateMaxManpower and GetManpowerGain from a sum already made:
    // the month needs both while the sum stays the same.
    void RecalculateMaxManpower(int64_t provinceManpower);
    static CFixedPoint MaxManpowerOf(int64_t provinceManpower);
    CFixedPoint GetManpowerGain(int64_t provinceManpower) const;
    // ---- The month (countrymonthly.cpp) ----
    // Applies the effects of every active invention again, in list order;
    // one that an earlier invention took away is not applied.
    void ApplyActiveInventions();

    // Steps of the game start (countrystart.cpp; the fleet in
    // countryarmy.cpp).
    void AddStartCores();
    void EnactHistoricalDecisions();
    void SetStartTechnologyLevels(CFixedPoint yearsSinceStart);
    void SetStartInventions();
    void SetStartRelations();
    void SetStartIdeas();
    void SetStartSubunitTypes();
    void RaiseStartingFleet();
    // The technology state's effects rebuilt from the levels, then the
    // active inventions' effects applied again.
    void RebuildTechnologyEffects();

    CCountryTag m_tag;
    CCountryTechnology m_technology;
    CFixedPoint m_totalPopulation;
    std::string m_fileName;
    std::string m_civilWarFactionName;
    CCountryTag m_civilWarOpponent;
    bool m_civilWarFaction = false;
    CDate m_civilWarStart;
    CCountryTag m_secondaryTag;
    std::string m_region;
    CCountryTag m_parent;
    CColor m_color;
    bool m_hasColor = false;
    std::array<CColor, COLOR_SLOT_COUNT> m_colorSlots;
    std::string m_graphicalCulture;
    std::vector<std::string> m_shipNames;
    std::vector<const CIdea*> m_historicalIdeas;
    std::vector<const CSubunitType*> m_historicalUnits;
    const CCulture* m_primaryCulture;
    const CReligion* m_religion;
    const CGovernment* m_government;
    const CTechnologyGroup* m_technologyGroup;
    int32_t m_successionLaw = SUCCESSION_NONE;
    bool m_convert = false;
    CModifier m_modifier;
    // The sum a save held, until the loaded game takes it back.
    CSavedModifierSum m_savedSum;
    std::vector<CTimedModifier> m_timedModifiers;
    CList<int32_t> m_ownedProvinces;
    CList<int32_t> m_controlledProvinces;
    // GetBaseNavalForceLimit's sum, kept while the country's economy
    // revision stays.
    mutable CFixedPoint m_baseForceLimit;
    mutable CCountryEconomyStamp m_baseForceLimitStamp;
    // GetOwnedPorts' and GetOwnedRegions' lists, with when they were listed.
    mutable std::vector<int32_t> m_ownedPorts;
    mutable CCountryEconomyStamp m_ownedPortsStamp;
    mutable std::vector<SOwnedRegion> m_ownedRegions;
    mutable CCountryEconomyStamp m_ownedRegionsStamp;
    CList<int32_t> m_coreProvinces;
    CList<CTerritory*> m_territories;
    CList<CTerritoryGroup*> m_territoryGroups;
    int32_t m_capital = 0;
    CFixedPoint m_treasury;
    CFixedPoint m_currentIncome;
    CFixedPoint m_estimatedMonthlyIncome;
    CFixedPoint m_averagedIncome;
    CFixedPoint m_landMaintenance;
    CFixedPoint m_navalMaintenance;
    CLedger m_ledger;
    CFixedPoint m_stability;
    CFixedPoint m_manpower;
    CFixedPoint m_warExhaustion;
    CFixedPoint m_tyranny;
    CFixedPoint m_badboy;
    const COmen* m_omen;
    CFixedPoint m_omenPower;
    CDate m_omenStart;
    CDate m_lastVictory;
    CDate m_lastStabilityBoost;
    CDate m_lastAssassination;
    CDate m_lastMissionCancel;
    std::string m_lastMission;
    CIdRef m_monarch;
    std::vector<CIdRef> m_previousMonarchs;
    std::vector<CIdRef> m_characters;
    std::vector<CIdRef> m_diplomats;
    std::vector<CIdRef> m_clanChiefs;
    std::vector<std::pair<CIdRef, CDate>> m_rulersByDate;
    std::array<CParty, PARTY_COUNT> m_parties;
    std::array<std::vector<const CInvention*>, INVENTION_LIST_COUNT> m_inventions;
    std::unique_ptr<CCountryHistoryRoot> m_history;
    CFlags m_flags;
    CVariables m_variables;
    // The records lie side by side, made once per database load: every
    // country holds one for every country, so a heap block of its own per
    // record would cost more than many records are worth. A country hands
    // its records out for change even where it is const.
    mutable std::vector<CCountryRelation> m_relations;
    int32_t m_numOfCities = 0;
    int32_t m_numOfPorts = 0;
    int32_t m_numOfOverseasProvinces = 0;
    std::vector<int32_t> m_provincesOfReligion;
    CFixedPoint m_maxManpower;
    CFixedPoint m_monthlyTaxIncome;
    bool m_canBlockade = true;
    bool m_atWar = false;
    CList<CCountryTag> m_enemies;
    // The changes of the records' wars, counted by the records; the count
    // and the number of records the war status was built from.
    uint64_t m_warRecordChanges = 0;
    uint64_t m_warStatusChanges = 0;
    int32_t m_warStatusRecords = -1;
    // The indices of the records at war, found again by GetRecordsAtWar
    // when the count of the records' war changes or the number of records
    // moved.
    mutable uint64_t m_recordsAtWarChanges = 0;
    mutable int32_t m_recordsAtWarCount = -1;
    mutable std::vector<int32_t> m_recordsAtWar;
    // The changes of the records' ties (alliance, union or tribute,
    // marriage, core claim), counted by the records. Refresh walks every
    // record when the count, the number of records or the countries'
    // places moved since its last walk, and else only the records it found
    // tied or claimed then, in rising order of index.
    uint64_t m_tieRecordChanges = 0;
    uint64_t m_tieWalkChanges = 0;
    int32_t m_tieWalkRecords = -1;
    std::vector<int32_t> m_tiedRecords;
    std::vector<int32_t> m_claimedRecords;
    // What the last refresh was read at (IsRefreshDue).
    bool m_refreshDue = true;
    // Only the sums were noted due since the last refresh (NoteSumsRefreshDue).
    bool m_refreshSumsDue = false;
    CCountryEconomyStamp m_refreshEconomy;
    int32_t m_refreshCountries = -1;
    uint64_t m_refreshCountryMoves = 0;
    const CTerritory* m_refreshCapitalTerritory = nullptr;
    bool m_tributary = false;
    bool m_subject = false;
    bool m_unionJunior = false;
    CCountryTag m_overlord;
    // By technology index.
    std::vector<CIdRef> m_techLeaders;
    std::vector<std::unique_ptr<CDiplomaticAction>> m_pendingActions;
    struct SOpenRequest
    {
        uint32_t number;
        int32_t actor;
        int32_t keyword;
        // The request as it was filed: what an answer carries out.
        std::unique_ptr<CDiplomaticAction> terms;
    };
    std::vector<SOpenRequest> m_openRequests;
    uint32_t m_lastRequestNumber = 0;
    CAIStrategy m_hardAIStrategy;
    CAIStrategy m_aiStrategy;
    CCountryAI* m_ai = nullptr;
    std::vector<std::unique_ptr<CGovernorRecord>> m_governors;
    std::map<std::string, CGovernorRecord*> m_governorsByRegion;
    IAIController* m_aiController = nullptr;
    CFixedPoint m_blockadeShare;
    std::vector<const CIdea*> m_ideas;
    std::vector<const CDecision*> m_laws;
    CUnitList m_units;
    std::array<const CSubunitType*, 7> m_subunitTypes{};
    std::vector<std::string> m_regimentNames;
    CTextVariables m_textVariables;
    CDate m_reignStart;
    std::vector<CIdRef> m_heirs;
    std::vector<CId> m_senators;
    std::vector<CId> m_censors;
    std::vector<std::pair<std::string, CId>> m_titledPosts;
    std::array<int32_t, PARTY_COUNT> m_shiftAccumulators{};
    std::vector<CId> m_exposedAgents;
    std::vector<CId> m_seizableEnvoys;
    std::vector<const CTriggeredModifier*> m_activeTriggeredModifiers;
    bool m_triggeredModifiersRead = false;
    CStaticModifier m_tyrannyModifier;
    std::array<int32_t, PARTY_COUNT> m_partyShifts{};
    std::array<CShiftReasons, PARTY_COUNT> m_partyShiftReasons;

    // What Refresh rebuilds beside the counters above.
    struct SStatus
    {
        int32_t totalProvinceValue = 0;
        int32_t revolts = 0;
        int32_t barbarianProvinces = 0;
        int32_t ownHeldCities = 0;
        int32_t governedRegions = 0;
        int32_t coastalProvinces = 0;
        int32_t alliances = 0;
        int32_t royalMarriages = 0;
        int32_t vassals = 0;
        CList<CCountryTag> neighbours;
        CList<CCountryTag> allies;
        CList<CCountryTag> tributaries;
        // By country index.
        std::vector<uint8_t> neighbourFlags;
        std::vector<CFixedPoint> borderShares;
        // By building and trade goods index.
        std::vector<int32_t> buildings;
        std::vector<int32_t> tradeGoods;
    };
    SStatus m_status;

    // The scaled copies (beside the tyranny copy above) and the omen copy
    // that the summed modifier links: members, so that they never move; the
    // technology-level copies are refilled only after the sum forgot them.
    std::array<CStaticModifier, 7> m_scaledModifiers;
    CStaticModifier m_omenModifier;
    std::vector<CStaticModifier> m_technologyLevelModifiers;
    // The technology leaders' shares, one per technology index, sized once
    // so that they never move.
    std::vector<CNamedModifier> m_techLeaderModifiers;

    std::vector<CTradeRoute*> m_tradeRoutes;

    // The mission and the type of the last aborted one.
    std::unique_ptr<CMission> m_activeMission;
    std::string m_failedMission;

    // The decisions and laws the country history gives (GetHistoricalDecisions).
    std::vector<std::string> m_historicalDecisions;
};

// The country of the tag vanishes from every other country's relations:
// it leaves each war it fights against them, and every alliance, union or
// tribute, royal marriage, guarantee, warning and casus belli between them
// ends (out of the diplomacy list and both records, destroyed); each
// other country's record about it is reset.
void BreakAllRelationsWith(const CCountryTag& tag);
