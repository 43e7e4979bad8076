/*
 * Keeps the state of one country: clears it for a new game, changes it, works out some weights
 * from it, and writes and reads its block. The constructor ends in Reset, so a new country and a
 * cleared one start from the same values. Setters that take a record flag can also enter the
 * change in the history, while reading a block assigns culture, religion, technology group and
 * capital directly and so records nothing. HandleToken deals with keys known by id and passes the
 * rest to ReadOtherKey, which goes by party, text, idea, technology leader and country tag.
 */
#include "game/country/country.h"

#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/script/idtables.h"
#include "engine/script/keywordids.h"
#include "engine/script/rangedread.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/token.h"
#include "game/character/character.h"
#include "game/character/job.h"
#include "game/character/title.h"
#include "game/country/countrydatabase.h"
#include "game/country/countrylimits.h"
#include "game/definitions/triggeredmodifier.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/valueblock.h"
#include "game/definitions/culture.h"
#include "game/economy/decision.h"
#include "game/economy/mission.h"
#include "game/definitions/defines.h"
#include "game/definitions/fixedpointmath.h"
#include "game/definitions/government.h"
#include "game/definitions/idea.h"
#include "game/definitions/governmentdatabase.h"
#include "game/definitions/invention.h"
#include "game/definitions/localise.h"
#include "game/definitions/omen.h"
#include "game/definitions/religion.h"
#include "game/definitions/technology.h"
#include "game/definitions/technologydatabase.h"
#include "game/definitions/technologygroup.h"
#include "game/history/countryhistory.h"
#include "game/history/eventrecord.h"
#include "game/history/technologyhistoryentry.h"
#include "game/military/subunitcategory.h"
#include "game/military/subunittypedatabase.h"
#include "game/military/unit.h"
#include "game/definitions/graphicalculturetype.h"
#include "game/state/gamestate.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
// Five years of 365 days.
constexpr int32_t kMissionPauseHours = 43800;
// A country file lists at most this many ship names.
constexpr size_t kMaxShipNames = 10000;
// Each party's strength after a reset.
constexpr int32_t kPartyStrength = 20;

// The place of a keyword is the number of its succession law, both in GetSuccessionLawIndex and in
// Write, so a new law must not shift the ones before it.
constexpr std::array<const char*, 5> SUCCESSION_KEYWORDS = {"agnatic", "cognatic", "agnatic_seniority",
                                                            "egyptian_succession", "old_egyptian_succession"};
// The place is the list's number in m_inventions: 0 active, 1 possible, 2 illegal. HandleToken
// passes the same numbers to ReadInventionList, so the two must change together.
constexpr std::array<int32_t, CCountry::INVENTION_LIST_COUNT> INVENTION_KEYS = {
    KEYWORD_ACTIVE_INVENTIONS, KEYWORD_POSSIBLE_INVENTIONS, KEYWORD_ILLEGAL_INVENTIONS};
// The keys of the country's unit types, by category, and the order the save
// block writes them in (cavalry first).
constexpr std::array<int32_t, SUBUNIT_CATEGORY_COUNT> SUBUNIT_TYPE_KEYS = {
    KEYWORD_MILITIA, KEYWORD_HEAVY_INFANTRY, KEYWORD_CAVALRY, KEYWORD_HORSE_ARCHERS,
    KEYWORD_WARELEPHANT, KEYWORD_ARCHERS, KEYWORD_TRIREME};
constexpr std::array<int32_t, SUBUNIT_CATEGORY_COUNT> SUBUNIT_TYPE_WRITE_ORDER = {
    SUBUNIT_CAVALRY, SUBUNIT_MILITIA, SUBUNIT_HEAVY_INFANTRY, SUBUNIT_HORSE_ARCHERS,
    SUBUNIT_WARELEPHANTS, SUBUNIT_ARCHERS, SUBUNIT_TRIREME};

CFixedPoint Thousandths(int32_t value)
{
    return CFixedPoint::FromThousandths(value);
}

// The key of the parties' accumulated shifts, which the month goes on adding
// to: "party_shifts={ 12 -40 0 0 7 }", party by party. Older saves lack it
// and start the accumulators at 0.
constexpr const char* PARTY_SHIFTS_KEY = "party_shifts";
constexpr const char* CENSORS_KEY = "censors";
// The agents exposed and not yet seized, each as its id's type and number:
// "exposed_agents={ 3 17 3 40 }". Older saves lack it and hold none.
constexpr const char* EXPOSED_AGENTS_KEY = "exposed_agents";
// The triggered modifiers in force, in the order they came into force:
// "triggered_modifiers={ name name }". The month's check switches them on
// and off, so a loaded game takes them as saved. Older saves lack it, and the
// entry into the game checks them afresh.
constexpr const char* TRIGGERED_MODIFIERS_KEY = "triggered_modifiers";


// A whole count as a fixed-point number, wrapping like every 32-bit rule.
CFixedPoint Whole(int32_t count)
{
    // The product is made unsigned because a signed overflow is undefined. 3 gives 3000, which is
    // 3.000; 2147484 gives 2147484000, which no longer fits and wraps to -2147483296.
    return Thousandths(static_cast<int32_t>(static_cast<uint32_t>(count) * 1000u));
}

void WriteDate(CScriptWriter& writer, int32_t keyId, const CDate& date)
{
    writer.WriteString(keyId, date.ToString());
}

// Written only when later than the default date.
void WriteLaterDate(CScriptWriter& writer, int32_t keyId, const CDate& date)
{
    if (CDate() < date)
        WriteDate(writer, keyId, date);
}

void WriteCharacters(CScriptWriter& writer, int32_t keyId, const std::vector<CIdRef>& list)
{
    // Repeats the key for each character instead of writing one list; ReadCharacter appends one
    // reference for each such line, so the order is kept.
    for (const CIdRef& reference : list)
        writer.WriteKeyedId(keyId, reference.GetId());
}

bool HoldsId(const std::vector<CId>& ids, const CId& id)
{
    // A null id counts as not held, whatever the list contains.
    return !id.IsNull() && std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Adds the id once, forgetting the oldest beyond the bound.
void AddNewestId(std::vector<CId>& ids, const CId& id, size_t bound)
{
    // An id already held keeps its place and does not become the newest. With a bound of 3, the
    // list a b c stays as it is when b is added, and becomes b c d when d is added.
    if (id.IsNull() || HoldsId(ids, id))
        return;
    if (ids.size() >= bound)
        ids.erase(ids.begin());
    ids.push_back(id);
}
} // namespace

CCountry::CCountry(const CCountryTag& tag)
    : m_tag(tag), m_technology(*this), m_history(std::make_unique<CCountryHistoryRoot>(this))
{
    // The technologies must be loaded before a country is made: the leader lists get one place per
    // technology here, and Reset refills them without changing their size.
    const CTechnologyDatabase& technologies = GetTechnologyDatabase();
    m_techLeaders.resize(static_cast<size_t>(technologies.GetTechnologyCount()));
    m_techLeaderModifiers.resize(m_techLeaders.size());
    m_hardAIStrategy.SetOwner(tag);
    m_aiStrategy.SetOwner(tag);
    // Has to exist before Reset, which calls Clear on it without a test for null.
    m_activeMission = std::make_unique<CMission>();
    Reset();
}

CCountry::~CCountry()
{
    // Figures kept for a country by its address and index are not another's
    // that takes its place.
    CProvince::NoteEconomyChanged();
    // What the country owns goes in a fixed order; its characters and its
    // territories belong to others and stay.
    m_shipNames.clear();
    m_relations.clear();
    m_governorsByRegion.clear();
    m_governors.clear();
    m_titledPosts.clear();
    m_senators.clear();
    m_censors.clear();
    // RemoveUnit has to take the unit out of m_units, as the loop asks for the head again until
    // the list is empty. A change that leaves the unit listed would make it run without end.
    while (!m_units.IsEmpty())
        RemoveUnit(*m_units.GetHead()->GetValue());
    ClearProposalInbox();
    m_openRequests.clear();
    m_timedModifiers.clear();
    m_history->Reset();
    m_rulersByDate.clear();
    m_baseForceLimitStamp = CCountryEconomyStamp();
    m_ownedPorts.clear();
    m_ownedPortsStamp = CCountryEconomyStamp();
    m_ownedRegions.clear();
    m_ownedRegionsStamp = CCountryEconomyStamp();
    m_hardAIStrategy.Clear();
    m_aiStrategy.Clear();
    m_territoryGroups.Clear();
    m_territories.Clear();
}

// Puts the country back to the start of a game. What the country file gave as ship names,
// historical ideas and historical units stays, as do the colours; the first three have
// ClearFileLists. The members set in the constructor, such as the mission and the history, are
// cleared in place and not made anew.
void CCountry::Reset()
{
    // The list holds plain pointers to units the country owns, so they are deleted before it is
    // cleared.
    for (CUnit* unit : m_units)
        delete unit;
    m_units.Clear();
    // Null means that no type is chosen for the category, and Write then leaves out its key.
    m_subunitTypes.fill(nullptr);
    m_regimentNames.clear();
    m_ideas.clear();
    m_laws.clear();
    m_historicalDecisions.clear();
    m_tradeRoutes.clear();
    m_blockadeShare = CFixedPoint();
    m_civilWarStart = CDate();
    m_region.clear();
    m_parent = CCountryTag();
    m_graphicalCulture.clear();
    // These point to null objects instead of being null, because Write and others call IsValid,
    // GetName or GetIndex on them without a test for null.
    m_primaryCulture = &GetNoCulture();
    m_religion = &GetNoReligion();
    m_government = &GetNoGovernment();
    m_technologyGroup = &GetNoTechnologyGroup();
    m_successionLaw = SUCCESSION_NONE;
    m_convert = false;
    m_modifier = CModifier();
    m_timedModifiers.clear();
    m_capital = 0;
    m_treasury = CFixedPoint();
    m_currentIncome = CFixedPoint();
    m_estimatedMonthlyIncome = CFixedPoint();
    m_averagedIncome = CFixedPoint();
    // 1000 thousandths is 1.000, the upper end of the range that HandleToken accepts for
    // maintenance.
    m_landMaintenance = Thousandths(1000);
    m_navalMaintenance = Thousandths(1000);
    m_ledger.Reset();
    m_stability = CFixedPoint();
    m_manpower = CFixedPoint();
    m_warExhaustion = CFixedPoint();
    m_tyranny = CFixedPoint();
    m_badboy = CFixedPoint();
    m_omen = &GetNoOmen();
    m_omenPower = Thousandths(1000);
    m_omenStart = CDate();
    m_lastVictory = CDate();
    m_lastStabilityBoost = CDate();
    m_lastAssassination = CDate();
    m_lastMissionCancel = CDate();
    m_lastMission.clear();
    m_failedMission.clear();
    m_activeMission->Clear();
    m_monarch = CIdRef();
    m_previousMonarchs.clear();
    m_characters.clear();
    m_diplomats.clear();
    m_clanChiefs.clear();
    m_rulersByDate.clear();
    // The provinces it held and claimed in the game that ends: a reset
    // province forgets its owner, controller and cores without telling.
    m_ownedProvinces.Clear();
    m_controlledProvinces.Clear();
    m_coreProvinces.Clear();
    m_baseForceLimitStamp = CCountryEconomyStamp();
    m_ownedPorts.clear();
    m_ownedPortsStamp = CCountryEconomyStamp();
    m_ownedRegions.clear();
    m_ownedRegionsStamp = CCountryEconomyStamp();
    std::fill(m_techLeaders.begin(), m_techLeaders.end(), CIdRef());
    std::fill(m_techLeaderModifiers.begin(), m_techLeaderModifiers.end(), CNamedModifier());
    // The plans of a new game are made afresh as it is entered: the flags
    // and the date of a new strategy, not only its lists emptied.
    m_hardAIStrategy = CAIStrategy();
    m_hardAIStrategy.SetOwner(m_tag);
    m_aiStrategy = CAIStrategy();
    m_aiStrategy.SetOwner(m_tag);
    m_governorsByRegion.clear();
    m_governors.clear();
    m_pendingActions.clear();
    m_openRequests.clear();
    m_lastRequestNumber = 0;
    m_reignStart = CDate();
    m_heirs.clear();
    m_senators.clear();
    m_censors.clear();
    m_titledPosts.clear();
    m_shiftAccumulators = {};
    m_exposedAgents.clear();
    m_seizableEnvoys.clear();
    m_activeTriggeredModifiers.clear();
    // Becomes true when a save holds the list of triggered modifiers, so it must go back to false
    // here, or the next game would pass for one that had brought its own list.
    m_triggeredModifiersRead = false;
    m_savedSum.Clear();
    for (int32_t party = 0; party < PARTY_COUNT; ++party)
        SetPartyShift(party, 0, std::string());
    // A party's place in m_parties is its number, which ReadOtherKey and Write rely on. The
    // parties are made anew after the shifts are cleared, and each starts at a strength of 20.
    for (int32_t party = 0; party < PARTY_COUNT; ++party) {
        m_parties[static_cast<size_t>(party)] = CParty(party, m_tag);
        m_parties[static_cast<size_t>(party)].SetStrength(kPartyStrength);
    }
    for (auto& list : m_inventions)
        list.clear();
    m_history->Reset();
    m_technology.Reset();
    m_flags.Clear();
    m_variables.Clear();
    // The records themselves stay, since their places follow the country database; CreateRelations
    // is what makes them.
    for (CCountryRelation& relation : m_relations)
        relation.Reset();
    m_numOfCities = 0;
    m_numOfPorts = 0;
    m_numOfOverseasProvinces = 0;
    m_provincesOfReligion.clear();
    m_maxManpower = CFixedPoint();
    m_monthlyTaxIncome = CFixedPoint();
    m_status = SStatus();
    NoteRefreshDue();
}

void CCountry::ClearFileLists()
{
    // The readers of these three lists append, so reading a country file again without this call
    // would add its entries a second time.
    m_shipNames.clear();
    m_historicalIdeas.clear();
    m_historicalUnits.clear();
}

void CCountry::SetColor(const CColor& color)
{
    // m_colorSlots is not touched: HandleToken fills slot 0 itself beside this call, so a colour
    // set from elsewhere leaves the slots as the file gave them.
    m_color = color;
    m_hasColor = true;
}

const std::vector<std::string>& CCountry::GetShipNames() const
{
    // Up the parent chain, at most once round the database.
    const CCountry* country = this;
    const CCountryDatabase& database = GetCountryDatabase();
    // The names come from the topmost ancestor that is found, even when this country has its own
    // or that list is empty. The step count ends a ring of parents: with two countries that name
    // each other, A goes to B, then back to A, and stops.
    for (int32_t steps = 0; steps < database.GetCount() && country->m_parent.IsValid(); ++steps) {
        const CCountry* parent = database.GetCountry(country->m_parent);
        if (parent == nullptr)
            break;
        country = parent;
    }
    return country->m_shipNames;
}

void CCountry::AddHistoryEntry(std::shared_ptr<CHistoryEntry> entry, const CDate& date)
{
    // Asked before the entry is moved into the call below, after which the pointer is empty.
    const bool event = entry != nullptr && entry->GetToken() == KEYWORD_EVENT;
    m_history->RecordInBlock(std::make_shared<CCountryHistory>(this), std::move(entry), date);
    // Runs after the new record is in, so the bound of MAX_EVENT_RECORDS takes the newest event
    // into account. Other kinds of entry skip this step.
    if (event)
        m_history->DropOldestBlocksOf(KEYWORD_EVENT, MAX_EVENT_RECORDS);
}

void CCountry::AppendToHistory(std::shared_ptr<CHistoryEntry> entry)
{
    m_history->AppendKeepingDate(std::move(entry));
}

void CCountry::SetPrimaryCulture(const CCulture& culture, bool record)
{
    // The address is kept, so the culture must live as long as the country refers to it. The same
    // goes for the religion, the technology group and the omen in the setters below.
    m_primaryCulture = &culture;
    if (record)
        AddHistoryEntry(std::make_shared<CCountryHistoryPrimaryCulture>(this, KEYWORD_PRIMARY_CULTURE, &culture), GetToday());
}

void CCountry::SetReligion(const CReligion& religion, bool record)
{
    m_religion = &religion;
    if (record)
        AddHistoryEntry(std::make_shared<CCountryHistoryReligion>(this, KEYWORD_RELIGION, &religion), GetToday());
    // Asked for whether or not the change is recorded, since the map's colours can depend on the
    // religion either way.
    RequestInGameUpdate(UPDATE_MAP_COLORS);
}

void CCountry::SetTechnologyGroup(const CTechnologyGroup& group, bool record)
{
    m_technologyGroup = &group;
    if (record)
        AddHistoryEntry(std::make_shared<CCountryHistoryTechnologyGroup>(this, KEYWORD_TECHNOLOGY_GROUP, &group), GetToday());
}

void CCountry::SetCapital(int32_t provinceId, bool record)
{
    // The history takes the province as the caller gave it, before the check against the map
    // further down.
    if (record)
        AddHistoryEntry(std::make_shared<CCountryHistoryCapital>(this, provinceId), GetToday());
    // A capital has no governor: the one of the new capital's region leaves
    // his post quietly, and the post is free.
    if (const CProvince* province = FindProvince(provinceId); province != nullptr && province->HasGovernor())
        if (CCharacter* governor = FindObjectById<CCharacter>(province->GetGovernor()->GetId());
            governor != nullptr && governor->HasJob()) {
            // The job is a reference into the governor's state, so the employer and the region are
            // copied out and the title is dismissed before SetJob(nullptr) ends the job.
            const CJob& job = governor->GetJob();
            const CCountryTag employer = job.GetCountry();
            const std::string region = job.IsProvinceJob() ? static_cast<const CProvinceJob&>(job).GetRegion() : "";
            // With false the title runs its lose effect, and no revolt is drawn for.
            job.GetTitle().Dismiss(m_tag, *governor, false);
            governor->SetJob(nullptr);
            // The post is cleared with the employer, who need not be this country. A job that is
            // no province job left the region empty, and then there is no post to clear.
            if (CCountry* country = employer.IsValid() ? employer.GetCountry() : nullptr; country != nullptr && !region.empty())
                country->SetGovernor(CId(), region, false);
        }
    const CMap* map = GetMap();
    // The first province id is 0, so on a map of 500 provinces 499 is the last that is kept, and
    // 500 becomes 0. Without a map the number is taken as it is.
    m_capital = map != nullptr && provinceId >= map->GetProvinceCount() ? 0 : provinceId;
    NoteRefreshDue();
}

int32_t CCountry::GetSuccessionLawIndex(const std::string& keyword)
{
    const auto found = std::find(SUCCESSION_KEYWORDS.begin(), SUCCESSION_KEYWORDS.end(), keyword);
    // A keyword that is not in the table gives 5, one past the last law, because find then returns
    // the end.
    return static_cast<int32_t>(found - SUCCESSION_KEYWORDS.begin());
}

int32_t CCountry::GetReligionIndex() const
{
    return m_religion->GetIndex();
}

void CCountry::SetManpower(CFixedPoint value)
{
    // The setters for manpower, war exhaustion, tyranny and badboy share this step. HandleToken
    // reads through them as well, so a value from a save is held to the same bound as one set
    // during the game.
    m_manpower = NotNegative(value);
}

void CCountry::SetWarExhaustion(CFixedPoint value)
{
    m_warExhaustion = NotNegative(value);
}

void CCountry::SetTyranny(CFixedPoint value)
{
    m_tyranny = NotNegative(value);
}

void CCountry::SetBadboy(CFixedPoint value)
{
    m_badboy = NotNegative(value);
}

void CCountry::SetOmen(const COmen& omen, CFixedPoint power, const CDate& start)
{
    // The modifier is rebuilt last, when the omen, its power and its start are in place. Reading a
    // save sets the same three members one by one without a rebuild.
    m_omen = &omen;
    m_omenPower = power;
    m_omenStart = start;
    RecalculateModifier();
}

bool CCountry::HasOmen() const
{
    // An omen lasts one year, and the end is excluded: one that starts on 12 March 450 is over on
    // 12 March 451.
    CDate end = m_omenStart;
    end.SetYear(end.GetYear() + 1);
    return GetToday() < end;
}

CDate CCountry::GetNextMissionDate() const
{
    // The pause is 5 x 365 x 24 = 43800 hours after the last cancelled mission. The sum is made
    // unsigned so that a very late date wraps instead of overflowing a signed number.
    return CDate::FromHours(static_cast<int32_t>(static_cast<uint32_t>(m_lastMissionCancel.GetHours()) +
                                                 static_cast<uint32_t>(kMissionPauseHours)));
}

std::string CCountry::GetUnitTypeName(const CSubunitType& type) const
{
    // The type's text for the country's culture where the tables give one.
    const std::string& name = type.GetName();
    // For a type "archers" and a culture "greek" the key tried first is "archers_greek"; without a
    // text for it the plain "archers" is used.
    const std::string own = m_primaryCulture != nullptr ? name + "_" + m_primaryCulture->GetName() : name;
    return Localise(HasText(own) ? own : name);
}

CDate CCountry::GetGameDate() const
{
    return GetToday();
}

void CCountry::RemoveInvention(const CInvention& invention)
{
    // Takes it from the active inventions alone; the possible and the illegal ones are separate
    // lists.
    std::erase(m_inventions[0], &invention);
}

void CCountry::AddHistoryEntry(std::unique_ptr<CTechnologyHistoryEntry> entry, const CDate& date)
{
    // The entry passed in serves as a carrier for the technology and the level. It must not be
    // null, and it is freed on return, while a new history entry of the country takes its place.
    AddHistoryEntry(std::make_shared<CCountryHistoryTechnology>(this, entry->GetTechnology(), entry->GetLevel()), date);
}

void CCountry::AddPreviousMonarch(const CIdRef& character)
{
    // Compared by id, so two references to the same character count as one. A ruler who reigns a
    // second time keeps his first place in the list.
    const auto listed = std::find_if(m_previousMonarchs.begin(), m_previousMonarchs.end(),
                                     [&](const CIdRef& held) { return held.GetId() == character.GetId(); });
    if (listed == m_previousMonarchs.end())
        m_previousMonarchs.push_back(character);
}

void CCountry::PushMonarchToPrevious()
{
    // A monarch whose id no longer finds a character is not listed. m_monarch itself is left for
    // the caller to change.
    if (m_monarch.Get() != nullptr)
        AddPreviousMonarch(m_monarch);
}

void CCountry::RemoveLastPreviousMonarch()
{
    // Takes off whichever entry stands last, and leaves an empty list alone.
    if (!m_previousMonarchs.empty())
        m_previousMonarchs.pop_back();
}

void CCountry::AddRulerByDate(const CIdRef& character, const CDate& date)
{
    // Keeps the list in order of date, with one ruler for a date. With entries at 450 and 460, one
    // at 455 goes between them, one at 470 goes to the end, and a second one at 460 is dropped in
    // favour of the first.
    const auto later = std::find_if(m_rulersByDate.begin(), m_rulersByDate.end(),
                                    [&](const auto& entry) { return date <= entry.second; });
    if (later != m_rulersByDate.end() && later->second == date)
        return;
    m_rulersByDate.insert(later, {character, date});
}

void CCountry::CreateRelations()
{
    const CCountryDatabase& database = GetCountryDatabase();
    const auto count = static_cast<size_t>(database.GetCount());
    // Makes one record per registered country, this one included, in database order, so that a
    // country's index is also the index of its record. Earlier records are lost, so this belongs
    // before the relations of a save are read.
    m_relations.clear();
    m_relations.shrink_to_fit();
    m_relations.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        m_relations.emplace_back(database.GetTagAt(static_cast<int32_t>(i)));
        // The record keeps the address of this country's counter, and the next line does the same
        // for ties. The country must therefore stay where it is in memory while the records live.
        m_relations.back().SetOwnerWarChanges(&m_warRecordChanges);
        m_relations.back().SetOwnerTieChanges(&m_tieRecordChanges);
    }
    // The war status and the ties are built from these records alone.
    ++m_warRecordChanges;
    ++m_tieRecordChanges;
    // Both lists are sized to the same count, so they can be indexed like the records.
    m_status.neighbourFlags.assign(count, 0);
    m_status.borderShares.assign(count, CFixedPoint());
}

int32_t CCountry::GetProvinceCountOfReligion(int32_t religionIndex) const
{
    // A religion past the end of the list has had no count set yet, which means 0.
    if (religionIndex < 0 || static_cast<size_t>(religionIndex) >= m_provincesOfReligion.size())
        return 0;
    return m_provincesOfReligion[static_cast<size_t>(religionIndex)];
}

void CCountry::SetProvinceCountOfReligion(int32_t religionIndex, int32_t count)
{
    if (religionIndex < 0)
        return;
    // The list grows on demand and fills the gap with zeros: setting religion 4 in a list of two
    // makes it five long, with 0 for religions 2 and 3.
    if (static_cast<size_t>(religionIndex) >= m_provincesOfReligion.size())
        m_provincesOfReligion.resize(static_cast<size_t>(religionIndex) + 1);
    m_provincesOfReligion[static_cast<size_t>(religionIndex)] = count;
    NoteRefreshDue();
}

CFixedPoint CCountry::GetMilitaryWeight() const
{
    // The maximum manpower is raised by 1.100 and then 1.500, divided by the cities times a
    // define, and capped at 1.000. With a maximum of 10.000, 20 cities and a define of 1.000, that
    // is 16.500 / 20.000 = 0.825.
    const CFixedPoint manpower = MultiplyFixed(Thousandths(1500), MultiplyFixed(Thousandths(1100), m_maxManpower));
    const CFixedPoint divisor = MultiplyFixed(Whole(m_numOfCities), GetDefines().GetMilitary(5));
    return MinFixed(DivideFixed(manpower, divisor), Thousandths(1000));
}

CFixedPoint CCountry::GetNavalWeight() const
{
    // The product goes through single precision, as a decimal constant does.
    // Converted only below the cap, so that no count of ports overflows.
    const float need = std::floor((static_cast<float>(m_numOfPorts) * 0.1f + 0.0005f) * 1000.0f);
    if (need >= 660.0f)
        return Thousandths(660);
    return Thousandths(static_cast<int32_t>(need));
}

CFixedPoint CCountry::GetTaxWeight() const
{
    return DivideFixed(m_monthlyTaxIncome, m_estimatedMonthlyIncome);
}

CFixedPoint CCountry::GetOverseasWeight() const
{
    const int32_t owned = m_ownedProvinces.GetCount();
    // A country without provinces has a weight of 0, and the division is not reached. Otherwise 3
    // overseas provinces out of 12 give 0.250.
    if (owned == 0)
        return CFixedPoint();
    return DivideFixed(Whole(m_numOfOverseasProvinces), Whole(owned));
}

CFixedPoint CCountry::GetBadboyLimit() const
{
    // The define and the modifier are added as unsigned numbers, so that a sum beyond 32 bits
    // wraps and is not undefined. A negative modifier still lowers the limit.
    const uint32_t base = static_cast<uint32_t>(GetDefines().GetCountry(2).GetThousandths());
    const uint32_t modifier = static_cast<uint32_t>(GetModifierValue(KEYWORD_BADBOY_LIMIT).GetThousandths());
    return Thousandths(static_cast<int32_t>(base + modifier));
}

void CCountry::Write(CScriptWriter& writer) const
{
    // Writes what HandleToken and ReadOtherKey read back. Values that a reset country has anyway
    // are partly left out, so a missing key stands for the reset value.
    if (m_history->GetChildCount() > 0)
        writer.WriteObject(KEYWORD_HISTORY, *m_history);
    writer.WriteObject(KEYWORD_FLAGS, m_flags);
    writer.WriteObject(KEYWORD_VARIABLES, m_variables);
    if (!m_region.empty())
        writer.WriteString(KEYWORD_REGION, m_region);
    if (m_parent.IsValid())
        writer.WriteString(KEYWORD_PARENT, m_parent.GetLetters());
    writer.WriteInt(KEYWORD_CAPITAL, m_capital);
    if (m_primaryCulture->IsValid())
        writer.WriteWord(KEYWORD_PRIMARY_CULTURE, m_primaryCulture->GetName());
    if (m_religion->IsValid())
        writer.WriteWord(KEYWORD_RELIGION, m_religion->GetName());
    if (m_technologyGroup->IsValid())
        writer.WriteWord(KEYWORD_TECHNOLOGY_GROUP, m_technologyGroup->GetKey());
    writer.WriteObject(KEYWORD_TECHNOLOGY, m_technology);
    writer.WriteString(KEYWORD_GRAPHICAL_CULTURE, m_graphicalCulture);
    if (m_convert)
        writer.WriteKeyword(KEYWORD_CONVERT, KEYWORD_YES);
    writer.WriteFixedPoint(KEYWORD_STABILITY, m_stability);
    writer.WriteFixedPoint(KEYWORD_TREASURY, m_treasury);
    writer.WriteFixedPoint(KEYWORD_CURRENT_INCOME, m_currentIncome);
    writer.WriteFixedPoint(KEYWORD_ESTIMATED_MONTHLY_INCOME, m_estimatedMonthlyIncome);
    writer.WriteFixedPoint(KEYWORD_AVERAGED_INCOME, m_averagedIncome);
    writer.WriteFixedPoint(KEYWORD_WAR_EXHAUSTION, m_warExhaustion);
    writer.WriteFixedPoint(KEYWORD_LAND_MAINTENANCE, m_landMaintenance);
    writer.WriteFixedPoint(KEYWORD_NAVAL_MAINTENANCE, m_navalMaintenance);
    writer.WriteObject(KEYWORD_LEDGER, m_ledger);
    writer.WriteFixedPoint(KEYWORD_BADBOY, m_badboy);
    writer.WriteFixedPoint(KEYWORD_TYRANNY, m_tyranny);
    // The range test also guards the table: a law outside it is written as KEYWORD_NONE and does
    // not index past the end.
    writer.WriteKeyword(KEYWORD_SUCCESSION,
                        m_successionLaw >= 0 && m_successionLaw < SUCCESSION_NONE
                            ? GetKeywordId(SUCCESSION_KEYWORDS[static_cast<size_t>(m_successionLaw)])
                            : KEYWORD_NONE);
    // An omen whose year is over is not written, so the loaded country has the null omen that
    // Reset set.
    if (HasOmen()) {
        writer.WriteString(KEYWORD_OMEN, m_omen->GetOmenName());
        writer.WriteFixedPoint(KEYWORD_OMEN_POWER, m_omenPower);
        WriteDate(writer, KEYWORD_OMEN_START, m_omenStart);
    }
    WriteTechLeaders(writer);
    if (m_government->IsValid())
        writer.WriteWord(KEYWORD_GOVERNMENT, m_government->GetKey());
    // An idea is written as its own keyword with yes, without a key of its own. ReadOtherKey
    // recognises it by looking the word up among the ideas.
    for (const CIdea* idea : m_ideas)
        if (idea->IsValid())
            writer.WriteKeyword(idea->GetKeywordId(), KEYWORD_YES);
    for (const CTimedModifier& modifier : m_timedModifiers)
        writer.WriteObject(KEYWORD_MODIFIER, modifier);
    writer.WriteFixedPoint(KEYWORD_MANPOWER, m_manpower);
    for (const int32_t category : SUBUNIT_TYPE_WRITE_ORDER)
        if (const CSubunitType* type = m_subunitTypes[static_cast<size_t>(category)])
            writer.WriteString(SUBUNIT_TYPE_KEYS[static_cast<size_t>(category)], type->GetName());
    // An army aboard a navy is written inside the navy's block.
    for (const CUnit* unit : m_units)
        if (const CArmy* army = unit->AsArmy(); army == nullptr || !army->IsEmbarked())
            writer.WriteObject(unit->IsNavy() ? KEYWORD_NAVY : KEYWORD_ARMY, *unit);
    const CCountryDatabase& database = GetCountryDatabase();
    for (const CCountryRelation& relation : m_relations) {
        // Records about countries that do not exist at the moment are left out, which keeps the
        // save from holding one for every registered tag.
        const CCountry* other = database.GetCountry(relation.GetOther());
        if (other != nullptr && other->Exists())
            writer.WriteNamedObject(relation.GetOther().GetLetters(), relation);
    }
    for (int32_t list = 0; list < INVENTION_LIST_COUNT; ++list) {
        // Inventions are saved as numbers, not names, so the order of the invention database fixes
        // what an older save means.
        std::vector<int32_t> indices;
        for (const CInvention* invention : m_inventions[static_cast<size_t>(list)])
            indices.push_back(invention->GetIndex());
        WriteIntegerList(writer, INVENTION_KEYS[static_cast<size_t>(list)], indices);
    }
    for (const CDecision* law : m_laws)
        writer.WriteString(KEYWORD_LAW, law->GetKey());
    if (!m_monarch.GetId().IsNull())
        writer.WriteKeyedId(KEYWORD_MONARCH, m_monarch.GetId());
    WriteCharacters(writer, KEYWORD_PREVIOUS_MONARCH, m_previousMonarchs);
    WriteCharacters(writer, KEYWORD_CHARACTER, m_characters);
    WriteCharacters(writer, KEYWORD_DIPLOMAT, m_diplomats);
    WriteLaterDate(writer, KEYWORD_LAST_VICTORY, m_lastVictory);
    WriteLaterDate(writer, KEYWORD_CIVIL_WAR_START, m_civilWarStart);
    WriteLaterDate(writer, KEYWORD_ASSASSINATE, m_lastAssassination);
    WriteLaterDate(writer, KEYWORD_LAST_STABILITY_BOOST, m_lastStabilityBoost);
    if (m_activeMission->IsActive())
        writer.WriteObject(KEYWORD_ACTIVE_MISSION, *m_activeMission);
    WriteDate(writer, KEYWORD_LAST_MISSION_CANCEL, m_lastMissionCancel);
    // The word "no_mission" stands for none, like an empty name, and neither is written.
    if (!m_lastMission.empty() && m_lastMission != "no_mission")
        writer.WriteString(KEYWORD_LAST_MISSION, m_lastMission);
    writer.WriteObject(KEYWORD_AI_HARD_STRATEGY, m_hardAIStrategy);
    writer.WriteObject(KEYWORD_AI, m_aiStrategy);
    for (int32_t party = 0; party < PARTY_COUNT; ++party)
        writer.WriteObject(GetPartyKeyword(party), m_parties[static_cast<size_t>(party)]);
    // Left out when all are 0, because reading a save without the key gives the same result.
    if (std::any_of(m_shiftAccumulators.begin(), m_shiftAccumulators.end(), [](int32_t value) { return value != 0; }))
        WriteNamedIntegerList(writer, PARTY_SHIFTS_KEY,
                              std::vector<int32_t>(m_shiftAccumulators.begin(), m_shiftAccumulators.end()));
    std::vector<int32_t> exposed;
    for (const CId& agent : m_exposedAgents) {
        exposed.push_back(static_cast<int32_t>(agent.GetType()));
        exposed.push_back(static_cast<int32_t>(agent.GetNumber()));
    }
    WriteNamedIntegerList(writer, EXPOSED_AGENTS_KEY, exposed);
    for (const auto& governor : m_governors)
        writer.WriteObject(KEYWORD_GOVERNOR, *governor);
    // Clan chiefs are saved for a tribal government alone; for another kind the list does not
    // survive saving and loading.
    if (m_government->GetKind() == GOVERNMENT_TRIBAL)
        WriteCharacters(writer, KEYWORD_CLAN_CHIEF, m_clanChiefs);
    std::vector<int32_t> censors;
    // The number is enough here, since a censor is a character and the reader puts the character
    // type back. The agents above need their type as well.
    for (const CId& censor : m_censors)
        censors.push_back(static_cast<int32_t>(censor.GetNumber()));
    WriteNamedIntegerList(writer, CENSORS_KEY, censors);
    std::vector<std::string> triggered;
    for (const CTriggeredModifier* modifier : m_activeTriggeredModifiers)
        triggered.push_back(modifier->GetKey());
    WriteNamedWordList(writer, TRIGGERED_MODIFIERS_KEY, triggered);
    // The sum of the modifiers is saved as it stands. Reading keeps it in m_savedSum and does not
    // put it into m_modifier directly.
    CSavedModifierSum::Write(writer, m_modifier);
}

void CCountry::AddExposedAgent(const CId& agent)
{
    // At the bound the agent exposed longest ago is forgotten, and he can then no longer be found
    // by HasExposedAgent.
    AddNewestId(m_exposedAgents, agent, MAX_EXPOSED_AGENTS);
}

bool CCountry::HasExposedAgent(const CId& agent) const
{
    return HoldsId(m_exposedAgents, agent);
}

void CCountry::RemoveExposedAgent(const CId& agent)
{
    std::erase(m_exposedAgents, agent);
}

void CCountry::AddSeizableEnvoy(const CId& envoy)
{
    // Bounded like the exposed agents, but kept for the running game: Write does not save these
    // envoys.
    AddNewestId(m_seizableEnvoys, envoy, MAX_SEIZABLE_ENVOYS);
}

bool CCountry::HasSeizableEnvoy(const CId& envoy) const
{
    return HoldsId(m_seizableEnvoys, envoy);
}

void CCountry::RemoveSeizableEnvoy(const CId& envoy)
{
    std::erase(m_seizableEnvoys, envoy);
}

void CCountry::LogDataError(int32_t line, const std::string& text) const
{
    // OpenLogEntry fills the optional, which has to outlive the output statement. Callers pass
    // their own __LINE__, so that the log points to the place that found the error and not to this
    // helper.
    std::optional<CLogEntry> entry;
    OpenLogEntry(entry, "country", line, LOG_ERROR) << text << std::endl;
}

void CCountry::ReadCharacter(CScriptReader& reader, std::vector<CIdRef>& list, const char* what)
{
    const CId id = reader.ReadId();
    CIdRef reference(id, std::string());
    // The character must already be known by its id when the country is read. A reference that
    // finds nobody is logged and left out, so the lists hold no dead entries from a save.
    if (reference.Get() == nullptr) {
        LogDataError(__LINE__,
                     "Country " + GetName() + " atempted to read invalid " + what + "with ID: " +
                         std::to_string(id.GetNumber()));
        return;
    }
    list.push_back(reference);
}

void CCountry::ReadInventionList(CScriptReader& reader, int32_t list)
{
    const CTechnologyDatabase& database = GetTechnologyDatabase();
    auto& inventions = m_inventions[static_cast<size_t>(list)];
    // Valid numbers run from 1 to one less than the count. A bad one is logged and passed over,
    // and the rest of the block is still read.
    ReadValueBlock(reader, [&](const CToken& token) {
        int index = 0;
        // The null invention at index 0 is not held.
        if (!token.ToIntAnyBase(index) || index <= 0 || index >= database.GetInventionCount()) {
            LogDataError(__LINE__,
                         "Country " + m_tag.GetLetters() + " names no invention " + std::string(token.GetTextView()) +
                             " in " + reader.GetFileName());
            return;
        }
        inventions.push_back(&database.GetInventionByIndex(index));
    });
}

void CCountry::ReadShipNames(CScriptReader& reader)
{
    ReadValueBlock(reader, [&](const CToken& token) {
        // Names past the limit are ignored one by one while the reading goes on, so the block is
        // used up to its end.
        if (m_shipNames.size() < kMaxShipNames)
            m_shipNames.emplace_back(token.GetTextView());
    });
}

void CCountry::ReadHistoricalIdeas(CScriptReader& reader)
{
    ReadValueBlock(reader, [&](const CToken& token) {
        const std::string name(token.GetTextView());
        const CIdea* idea = GetIdeaDatabase().GetIdea(name);
        // The database may answer an unknown name with a null object instead of a null pointer, so
        // both are tested. The list keeps the order of the file.
        if (idea == nullptr || !idea->IsValid()) {
            LogDataError(__LINE__, "Unknown idea-type ==>'" + name + "'<== for historical ideas in country file " +
                                       reader.GetFileName());
            return;
        }
        m_historicalIdeas.push_back(idea);
    });
}

void CCountry::ReadHistoricalUnits(CScriptReader& reader)
{
    ReadValueBlock(reader, [&](const CToken& token) {
        const std::string name(token.GetTextView());
        const CSubunitType* type = CSubunitTypeDatabase::GetInstance().Find(name);
        // An unknown type is reported and skipped, and the others in the block still count.
        if (type == nullptr) {
            LogDataError(__LINE__, "Unknown unit-type ==>'" + name + "'<== for historical units in country file " +
                                       reader.GetFileName());
            return;
        }
        m_historicalUnits.push_back(type);
    });
}

void CCountry::ReadUnit(CScriptReader& reader, bool navy)
{
    // A save places a bounded number of units.
    if (CGameState* game = PeekGameState(); game != nullptr && !game->AdmitReadUnit(reader))
        return;
    std::unique_ptr<CUnit> unit = navy ? std::unique_ptr<CUnit>(std::make_unique<CNavy>())
                                       : std::unique_ptr<CUnit>(std::make_unique<CArmy>());
    unit->SetOwner(m_tag);
    // When the block cannot be read, the unit is freed with its unique_ptr and the country's list
    // is unchanged.
    if (!ReadObjectBlock(reader, *unit))
        return;
    // The armies aboard a navy are the country's units too.
    std::vector<std::unique_ptr<CArmy>> aboard;
    // Write puts an embarked army inside its navy's block, so it comes back here with the fleet.
    // The armies are taken before AddUnit receives the navy, as `unit` is empty after that move.
    if (CNavy* fleet = unit->AsNavy())
        aboard = fleet->TakeReadArmies();
    AddUnit(std::move(unit));
    for (std::unique_ptr<CArmy>& army : aboard)
        AddUnit(std::move(army));
}

void CCountry::ReadSubunitType(CScriptReader& reader, int32_t category)
{
    std::string name;
    if (!reader.ReadString(name))
        return;
    const CSubunitType* type = CSubunitTypeDatabase::GetInstance().Find(name);
    if (type == nullptr)
        LogDataError(__LINE__, "Country " + m_tag.GetLetters() + " names no unit type " + name + " in " +
                                   reader.GetFileName());
    // An unknown name sets the category to null and thus also removes a type read earlier, whereas
    // a value that cannot be read leaves the old one.
    m_subunitTypes[static_cast<size_t>(category)] = type;
}

void CCountry::HandleToken(CScriptReader& reader, int32_t keyId)
{
    std::string text;
    CColor color;
    CFixedPoint value;
    switch (keyId) {
    case KEYWORD_PARENT:
        if (reader.ReadString(text)) {
            // The parent is set even when the tag is not found, so an unknown name replaces an
            // earlier parent with an invalid tag, which ends the chain in GetShipNames.
            m_parent = GetCountryDatabase().FindTag(text);
            if (!m_parent.IsValid())
                LogDataError(__LINE__, "Country " + m_tag.GetLetters() + " names no parent country " + text);
        }
        break;
    case KEYWORD_COLOR:
        if (ReadObjectBlock(reader, color)) {
            SetColor(color);
            m_colorSlots[0] = color;
        }
        break;
    case KEYWORD_COLOR2:
        if (ReadObjectBlock(reader, color))
            m_colorSlots[1] = color;
        break;
    case KEYWORD_CHARACTER: ReadCharacter(reader, m_characters, "character "); break;
    case KEYWORD_DIPLOMAT: ReadCharacter(reader, m_diplomats, "diplomat character "); break;
    case KEYWORD_PREVIOUS_MONARCH: ReadCharacter(reader, m_previousMonarchs, "previous monarch "); break;
    case KEYWORD_CLAN_CHIEF: ReadCharacter(reader, m_clanChiefs, "clan chief "); break;
    case KEYWORD_MONARCH: {
        // Read through a list of its own, so that an id that finds no character leaves the monarch
        // as he was.
        std::vector<CIdRef> monarch;
        ReadCharacter(reader, monarch, "monarch ");
        if (!monarch.empty())
            m_monarch = monarch.front();
        break;
    }
    case KEYWORD_PRIMARY_CULTURE:
        if (reader.ReadString(text)) {
            const CCulture& culture = GetCultureDatabase().GetCulture(text);
            if (culture.IsValid())
                m_primaryCulture = &culture;
        }
        break;
    // A known key whose value is not kept. The case is needed, as the key would otherwise reach
    // ReadOtherKey and be reported as unknown.
    case KEYWORD_ACCEPTED_CULTURE: break;
    case KEYWORD_RELIGION:
        if (reader.ReadString(text))
            if (const CReligion* religion = GetReligionDatabase().GetReligion(text))
                m_religion = religion;
        break;
    case KEYWORD_STABILITY:
        ReadFixedPointInRange(reader, "stability", m_stability, -countrylimits::STABILITY_LIMIT,
                              countrylimits::STABILITY_LIMIT);
        break;
    case KEYWORD_TREASURY:
        ReadFixedPointInRange(reader, "treasury", m_treasury, -countrylimits::TREASURY_LIMIT,
                              countrylimits::TREASURY_LIMIT);
        break;
    case KEYWORD_CURRENT_INCOME: reader.ReadFixedPoint(m_currentIncome); break;
    case KEYWORD_MANPOWER:
        if (reader.ReadFixedPoint(value))
            SetManpower(value);
        break;
    // Maintenance levels run from 0 to 1.
    case KEYWORD_LAND_MAINTENANCE: ReadFixedPointInRange(reader, "land maintenance", m_landMaintenance, 0, 1000); break;
    case KEYWORD_NAVAL_MAINTENANCE:
        ReadFixedPointInRange(reader, "naval maintenance", m_navalMaintenance, 0, 1000);
        break;
    case KEYWORD_BADBOY:
        if (reader.ReadFixedPoint(value))
            SetBadboy(value);
        break;
    case KEYWORD_WAR_EXHAUSTION:
        if (reader.ReadFixedPoint(value))
            SetWarExhaustion(value);
        break;
    case KEYWORD_ESTIMATED_MONTHLY_INCOME: reader.ReadFixedPoint(m_estimatedMonthlyIncome); break;
    case KEYWORD_AVERAGED_INCOME: reader.ReadFixedPoint(m_averagedIncome); break;
    case KEYWORD_TYRANNY:
        if (reader.ReadFixedPoint(value))
            SetTyranny(value);
        break;
    case KEYWORD_LEDGER: ReadObjectBlock(reader, m_ledger); break;
    // Read without SetCapital, so loading records no history entry and sends no governor from his
    // post.
    case KEYWORD_CAPITAL: reader.ReadInt(m_capital); break;
    case KEYWORD_TECHNOLOGY_GROUP:
        if (reader.ReadString(text))
            if (const CTechnologyGroup* group = GetTechnologyDatabase().GetTechnologyGroup(text))
                m_technologyGroup = group;
        break;
    case KEYWORD_GOVERNMENT:
        if (reader.ReadString(text))
            if (const CGovernment* government = GetGovernmentDatabase().GetGovernment(text))
                m_government = government;
        break;
    case KEYWORD_GRAPHICAL_CULTURE:
        // An unknown name leaves the graphical culture as it was, so the member names an existing
        // type or is empty.
        if (reader.ReadString(text) && GetGraphicalCultureTypeDatabase().GetType(text) != nullptr)
            m_graphicalCulture = text;
        break;
    case KEYWORD_SHIP_NAMES: ReadShipNames(reader); break;
    case KEYWORD_HISTORICAL_IDEAS: ReadHistoricalIdeas(reader); break;
    case KEYWORD_HISTORICAL_UNITS: ReadHistoricalUnits(reader); break;
    case KEYWORD_HISTORY: ReadObjectBlock(reader, *m_history); break;
    case KEYWORD_TECHNOLOGY: ReadObjectBlock(reader, m_technology); break;
    case KEYWORD_MODIFIER: {
        // Kept only when it names a modifier.
        CTimedModifier modifier;
        if (ReadObjectBlock(reader, modifier) && modifier.GetModifier() != nullptr)
            m_timedModifiers.push_back(modifier);
        break;
    }
    case KEYWORD_FLAGS: ReadObjectBlock(reader, m_flags); break;
    case KEYWORD_VARIABLES: ReadObjectBlock(reader, m_variables); break;
    case KEYWORD_SUCCESSION:
        if (reader.ReadString(text))
            m_successionLaw = GetSuccessionLawIndex(text);
        break;
    case KEYWORD_CONVERT:
        if (reader.GetValue().Is(KEYWORD_YES))
            m_convert = true;
        break;
    case KEYWORD_CIVIL_WAR_FACTION:
        if (reader.ReadString(m_civilWarFactionName))
            m_civilWarFaction = GetCountryDatabase().FindTag(m_civilWarFactionName).IsValid();
        break;
    case KEYWORD_REGION: reader.ReadString(m_region); break;
    case KEYWORD_ACTIVE_INVENTIONS: ReadInventionList(reader, 0); break;
    case KEYWORD_POSSIBLE_INVENTIONS: ReadInventionList(reader, 1); break;
    case KEYWORD_ILLEGAL_INVENTIONS: ReadInventionList(reader, 2); break;
    case KEYWORD_OMEN:
        if (reader.ReadString(text))
            if (const COmen* omen = GetOmenDatabase().GetOmen(text))
                m_omen = omen;
        break;
    case KEYWORD_OMEN_POWER: reader.ReadFixedPoint(m_omenPower); break;
    case KEYWORD_OMEN_START: ReadDate(reader, m_omenStart); break;
    case KEYWORD_LAST_VICTORY: ReadDate(reader, m_lastVictory); break;
    case KEYWORD_ASSASSINATE: ReadDate(reader, m_lastAssassination); break;
    case KEYWORD_LAST_STABILITY_BOOST: ReadDate(reader, m_lastStabilityBoost); break;
    case KEYWORD_CIVIL_WAR_START: ReadDate(reader, m_civilWarStart); break;
    case KEYWORD_LAST_MISSION_CANCEL: ReadDate(reader, m_lastMissionCancel); break;
    case KEYWORD_LAST_MISSION: reader.ReadString(m_lastMission); break;
    case KEYWORD_ACTIVE_MISSION: ReadObjectBlock(reader, *m_activeMission); break;
    case KEYWORD_AI_HARD_STRATEGY: ReadObjectBlock(reader, m_hardAIStrategy); break;
    case KEYWORD_AI: ReadObjectBlock(reader, m_aiStrategy); break;
    case KEYWORD_GOVERNOR: ReadGovernor(reader); break;
    case KEYWORD_LAW:
        // Laws read from a save are in force already: no rebuild here.
        if (reader.ReadString(text)) {
            const CDecision* law = GetDecisionDatabase().GetDecision(text);
            // A law named twice is kept once and passes without a message; a name that finds no
            // law is logged.
            if (law != nullptr && std::find(m_laws.begin(), m_laws.end(), law) == m_laws.end())
                m_laws.push_back(law);
            else if (law == nullptr)
                LogDataError(__LINE__, "Country " + m_tag.GetLetters() + " names no law " + text);
        }
        break;
    case KEYWORD_ARMY:
    case KEYWORD_NAVY: ReadUnit(reader, keyId == KEYWORD_NAVY); break;
    default:
        // The place in the table is the category, so one test serves the keys of all unit types.
        if (const auto key = std::find(SUBUNIT_TYPE_KEYS.begin(), SUBUNIT_TYPE_KEYS.end(), keyId);
            key != SUBUNIT_TYPE_KEYS.end())
            ReadSubunitType(reader, static_cast<int32_t>(key - SUBUNIT_TYPE_KEYS.begin()));
        else
            ReadOtherKey(reader, keyId);
        break;
    }
}

void CCountry::ReadOtherKey(CScriptReader& reader, int32_t keyId)
{
    // The tests run in a fixed order and the first that fits wins, so a country tag spelt like an
    // idea or a technology leader's key would not be taken for a country.
    if (const int32_t party = GetPartyFromKeyword(keyId); party < PARTY_COUNT) {
        // Read into a separate party first, so that a block that fails leaves the present one
        // untouched.
        CParty read(party, m_tag);
        if (ReadObjectBlock(reader, read))
            m_parties[static_cast<size_t>(party)] = read;
        return;
    }
    const std::string key(reader.GetKey().GetTextView());
    if (key == CSavedModifierSum::KEY) {
        m_savedSum.Read(reader);
        return;
    }
    if (key == TRIGGERED_MODIFIERS_KEY) {
        // Set by the key itself, even when the block is empty, so a save with no modifier in force
        // differs from one that lacks the list.
        m_triggeredModifiersRead = true;
        ReadValueBlock(reader, [this](const CToken& token) {
            const CTriggeredModifier* modifier =
                GetTriggeredModifierDatabase().GetModifier(std::string(token.GetTextView()));
            if (modifier == nullptr)
                LogDataError(__LINE__, "Country " + m_tag.GetLetters() + " names no triggered modifier " +
                                           std::string(token.GetTextView()));
            else if (std::find(m_activeTriggeredModifiers.begin(), m_activeTriggeredModifiers.end(), modifier) ==
                     m_activeTriggeredModifiers.end())
                m_activeTriggeredModifiers.push_back(modifier);
        });
        return;
    }
    if (key == PARTY_SHIFTS_KEY) {
        ReadIntegerBlock(reader, m_shiftAccumulators);
        return;
    }
    if (key == CENSORS_KEY) {
        // Only characters the file holds, each once, at most the places of
        // the title; the titles read with the characters settle the rest
        // (CCourt::RebuildPostHolders).
        const int32_t places = CTitleDatabase::GetInstance().GetTitle(CTitle::CENSOR_TITLE).GetGrantLimit();
        ReadValueBlock(reader, [&](const CToken& token) {
            int number = 0;
            // Once the places are filled, the remaining numbers are passed over, so the first in
            // the file win. Without a "title_censor" in the database the null title answers, whose
            // limit is the default of 1.
            if (!token.ToIntAnyBase(number) || number <= 0 || static_cast<int32_t>(m_censors.size()) >= places)
                return;
            const CId id(CCharacter::ID_TYPE, static_cast<uint32_t>(number));
            // Looking the id up needs the characters to be loaded already. The second test keeps a
            // number that is repeated from using up another place.
            if (CIdRef(id, std::string()).Get() != nullptr &&
                std::find(m_censors.begin(), m_censors.end(), id) == m_censors.end())
                m_censors.push_back(id);
        });
        return;
    }
    if (key == EXPOSED_AGENTS_KEY) {
        // A block replaces what was held before; it does not add to it.
        m_exposedAgents.clear();
        std::vector<int32_t> words;
        ReadValueBlock(reader, [&words](const CToken& token) {
            // A word that is no number is passed over.
            if (int value = 0; token.ToIntAnyBase(value))
                words.push_back(value);
        });
        // Two words make one agent, type first. "3 17 3 40" gives two agents, while "3 17 3" gives
        // one, as the last word has no partner. AddExposedAgent also drops null ids and repeats
        // and keeps to the bound.
        for (size_t i = 0; i + 1 < words.size(); i += 2)
            AddExposedAgent(CId(static_cast<uint32_t>(words[i]), static_cast<uint32_t>(words[i + 1])));
        return;
    }
    if (const CIdea* idea = GetIdeaDatabase().GetIdea(key); idea != nullptr && idea->IsValid()) {
        AddIdea(*idea, false);
        return;
    }
    // True means that the key named a technology leader and its value has been dealt with.
    if (ReadTechLeader(reader, key))
        return;
    // A registered tag holds this country's record about that country.
    const CCountryTag other = GetCountryDatabase().FindTag(key);
    // CreateRelations must have run before this. A tag without a record falls through to the error
    // below and does not index past the end of the list.
    if (other.IsValid() && other.GetIndex() < GetRelationCount()) {
        ReadObjectBlock(reader, GetRelation(other));
        return;
    }
    LogDataError(__LINE__, "Unknown tag ==>'" + key + "'<==  in country file " + reader.GetFileName() + " # " +
                               std::to_string(reader.GetLine()));
    // The value of the unknown key is passed over as well, so that its contents are not taken for
    // keys of the country.
    reader.SkipBlock();
}

void CCountry::AddCoreProvince(int32_t provinceId)
{
    // A province is listed once, however often it is added, but the refresh is asked for each
    // time.
    if (!m_coreProvinces.Contains(provinceId))
        m_coreProvinces.PushBack(provinceId);
    NoteRefreshDue();
}

void CCountry::AddTerritoryGroup(CTerritoryGroup* group)
{
    // The pointer is borrowed: the destructor clears this list without deleting the groups, so
    // whoever owns a group must keep it alive while it is listed.
    if (!m_territoryGroups.Contains(group))
        m_territoryGroups.PushBack(group);
}
