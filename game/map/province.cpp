/*
 * Holds the state of a province and keeps figures derived from it in step with changes. A province
 * starts from Reset, is filled key by key through HandleToken, is finished by OnReadEnd and is put
 * out again by Write. Changes are announced through revision counters shared by all provinces: a
 * change raises a number, and whoever kept a result compares the number it was taken at with the
 * current one. Code that alters such state without raising the number leaves old results in use.
 */
#include "game/map/province.h"

#include "engine/platform/exception.h"
#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/rangedread.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/token.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/building.h"
#include "game/definitions/countrytagfinder.h"
#include "game/definitions/culture.h"
#include "game/definitions/defines.h"
#include "game/definitions/fixedpointmath.h"
#include "game/definitions/modifierdatabase.h"
#include "game/definitions/modifierkind.h"
#include "game/definitions/religion.h"
#include "game/definitions/tradegoods.h"
#include "game/map/claimrevision.h"
#include "game/map/construction.h"
#include "game/map/economystamp.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/port.h"
#include "game/map/provincetemplate.h"
#include "game/map/savedmodifiersum.h"
#include "game/economy/traderoute.h"
#include "game/history/provincehistory.h"
#include "game/history/eventrecord.h"
#include "game/map/valueblock.h"
#include "game/military/siegecombat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <utility>

namespace
{
bool g_hidingEnabled = false;

// In the order of m_population: index 0 is citizens, 1 freedmen, 2 slaves. Write and HandleToken
// turn index into key and back through this table, so reordering it would load people into the
// wrong class.
constexpr std::array<int32_t, CProvince::POPULATION_CLASSES> POPULATION_KEYS = {KEYWORD_CITIZENS, KEYWORD_FREEDMEN,
                                                                               KEYWORD_SLAVES};
// The mercenary value after a reset: defines country value 21.
constexpr int32_t kMercenaryDefine = 21;

// Fort level x defines military value 0.
CFixedPoint MaxGarrison(int32_t fortLevel)
{
    return MultiplyFixed(CFixedPoint::FromThousandths(fortLevel * 1000), GetDefines().GetMilitary(0));
}

// Fewer than 180 days between the date and today.
bool IsWithinLootedTime(const CDate& date)
{
    // Subtracted in 64 bits, so that dates far apart cannot overflow. A date later than today
    // gives a negative difference and counts as within the time.
    return static_cast<int64_t>(GetToday().GetHours()) - date.GetHours() < CProvince::LOOTED_HOURS;
}

// Both bounds are in thousandths, like the stored number, not in whole units.
CFixedPoint Clamp(CFixedPoint value, int32_t low, int32_t high)
{
    return CFixedPoint::FromThousandths(std::clamp(value.GetThousandths(), low, high));
}

// The per cent of a share in thousandths of a per cent, to the nearest whole
// number and halves to the even one, as the share written with no decimals
// ("%.0f" of share / 1000 in single precision, which is exact for halves
// and off by far less than a thousandth otherwise) gives it.
int32_t WholePercent(int32_t share)
{
    // 12500 has an even whole part and a rest of exactly 500, so it stays 12; 13500 goes up to 14,
    // and 12501 to 13. The caller passes no negative share.
    const int32_t whole = share / 1000;
    const int32_t rest = share % 1000;
    return rest > 500 || (rest == 500 && whole % 2 != 0) ? whole + 1 : whole;
}

// The array's own indexing checks nothing, so every index handed in from outside goes through here
// and a bad one throws before any class is read or written.
size_t PopulationIndex(int32_t index)
{
    if (index < 0 || index >= CProvince::POPULATION_CLASSES)
        throw std::out_of_range("population class " + std::to_string(index));
    return static_cast<size_t>(index);
}

// The tag the value names; a name no country has is logged and refused
// ("---" and "XXX" stand for no country).
bool ReadTag(CScriptReader& reader, int32_t provinceId, CCountryTag& tag)
{
    std::string letters;
    if (!reader.ReadString(letters))
        return false;
    // On a refusal the caller's tag is left as it was and the answer is false, so HandleToken
    // keeps the owner, controller or cores it already has.
    const CCountryTag found = FindCountryTag(letters);
    if (found.GetIndex() == 0 && letters != "---" && !found.IsNull()) {
        std::optional<CLogEntry> entry;
        OpenLogEntry(entry, SourceBaseName(__FILE__), __LINE__, LOG_ERROR)
            << "Province " << provinceId << " names no country " << letters << " as its "
            << reader.GetKey().GetTextView() << "; skipped" << std::endl;
        return false;
    }
    tag = found;
    return true;
}

// Starts above 0, so that a figure never computed is never current.
uint64_t g_economyRevision = 1;
// By the countries' tag index, the economy revision at each one's last
// change; every country's is at least the floor, the revision at the last
// change that named no province (a province made or taken down among them).
std::vector<uint64_t> g_countryEconomyRevisions;
uint64_t g_countryEconomyFloor = 1;
// The same at each country's last change other than its provinces' summed
// modifiers being rebuilt.
std::vector<uint64_t> g_countryHoldingsRevisions;
uint64_t g_claimRevision = 1;
uint64_t g_populationRevision = 1;

// Reset leaves these values at zero, so a key left out of the save reads back as the same zero.
void WriteFixedIfPositive(CScriptWriter& writer, int32_t keyId, CFixedPoint value)
{
    if (value.GetThousandths() > 0)
        writer.WriteFixedPoint(keyId, value);
}
} // namespace

// The history root is given this province before its other fields are set; Reset then points
// culture, religion and trade goods at their "none" objects, which is why the code below uses them
// without a null check.
CProvince::CProvince(int32_t id, std::string name)
    : m_id(id), m_name(std::move(name)), m_history(std::make_unique<CProvinceHistoryRoot>(this))
{
    Reset();
}

CProvince::~CProvince()
{
    NoteClaimsChanged();
    NoteEconomyChanged();
}

uint64_t CProvince::GetEconomyRevision()
{
    return g_economyRevision;
}

// Raising the floor along with the revision puts every country out of date in one step, without
// going through the per-country tables.
void CProvince::NoteEconomyChanged()
{
    g_countryEconomyFloor = ++g_economyRevision;
}

namespace
{
// An entry of 12 under a floor of 15 gives 15, as the general change came later; an entry of 18
// gives 18. An index past the table's end belongs to a country never noted by itself, and the
// floor alone answers for it.
uint64_t CountryRevision(const std::vector<uint64_t>& revisions, const CCountryTag& country)
{
    const auto index = static_cast<size_t>(country.GetIndex());
    return index < revisions.size() ? std::max(revisions[index], g_countryEconomyFloor) : g_countryEconomyFloor;
}

void NoteCountryRevision(std::vector<uint64_t>& revisions, const CCountryTag& country)
{
    const auto index = static_cast<size_t>(country.GetIndex());
    // The entries added in between are 0, which lies below any floor, so countries that were not
    // noted still get the floor.
    if (index >= revisions.size())
        revisions.resize(index + 1, 0);
    revisions[index] = g_economyRevision;
}
} // namespace

uint64_t CProvince::GetCountryEconomyRevision(const CCountryTag& country)
{
    return CountryRevision(g_countryEconomyRevisions, country);
}

uint64_t CProvince::GetCountryHoldingsRevision(const CCountryTag& country)
{
    return CountryRevision(g_countryHoldingsRevisions, country);
}

// The shared revision must go up before the tables take it; otherwise a stamp taken just before
// the change would carry the same number and still hold.
void CProvince::NoteCountryEconomyChanged(const CCountryTag& country)
{
    ++g_economyRevision;
    NoteCountryRevision(g_countryEconomyRevisions, country);
    NoteCountryRevision(g_countryHoldingsRevisions, country);
}

// Only the economy table is written. After this Holds fails for the owner while HoldsBeyondSums
// can stay true, so results that do not depend on the summed modifiers need not be worked out
// again.
void CProvince::NoteOwnSumsChanged()
{
    ++g_economyRevision;
    NoteCountryRevision(g_countryEconomyRevisions, m_owner);
}

// A stamp taken at revision 40 holds as long as the country's own last change is at 40 or below. A
// change at 41 that concerns another country leaves it holding.
bool CCountryEconomyStamp::Holds(const CCountryTag& country) const
{
    return m_tagIndex == country.GetIndex() && m_revision >= CProvince::GetCountryEconomyRevision(country);
}

bool CCountryEconomyStamp::HoldsBeyondSums(const CCountryTag& country) const
{
    return m_tagIndex == country.GetIndex() && m_revision >= CProvince::GetCountryHoldingsRevision(country);
}

void CCountryEconomyStamp::Take(const CCountryTag& country, bool stray)
{
    m_tagIndex = country.GetIndex();
    // The floor starts at 1 and only goes up, so a stray stamp's 0 is below every country's
    // revision and the stamp never holds.
    m_revision = stray ? 0 : CProvince::GetEconomyRevision();
}

void CProvince::NoteOwnEconomyChanged()
{
    NoteCountryEconomyChanged(m_owner);
}

// A trade route ties this province's goods to the figures of the country at its other end, so that
// owner is told too. A route without another end is passed over.
void CProvince::NoteGoodsChanged()
{
    NoteOwnEconomyChanged();
    for (const CTradeRoute* route : m_tradeRoutes)
        if (const CProvince* end = route->GetOtherEnd(*this))
            NoteCountryEconomyChanged(end->GetOwner());
}

uint64_t CProvince::GetPopulationRevision()
{
    return g_populationRevision;
}

// Raises two numbers: one for results that depend on population alone, and the owner's for
// everything drawn from its economy.
void CProvince::NotePopulationChanged()
{
    ++g_populationRevision;
    NoteOwnEconomyChanged();
}

uint64_t GetClaimRevision()
{
    return g_claimRevision;
}

void NoteClaimsChanged()
{
    ++g_claimRevision;
}

void CProvince::Reset()
{
    // What it clears names no owner to tell.
    NotePopulationChanged();
    // The routes dropped below also count for the owners at their far ends, who are not told one
    // by one; the raised floor covers them.
    NoteEconomyChanged();
    NoteClaimsChanged();
    m_constructions.clear();
    m_tradeRoutes.clear();
    m_savedSum.Clear();
    m_populationText = "40.40.20";
    m_winter = 0;
    m_flags.Clear();
    m_variables.Clear();
    m_history->Reset();
    m_population.fill(CFixedPoint());
    m_garrison = CFixedPoint();
    m_civilizationValue = CFixedPoint();
    m_barbarianPower = CFixedPoint();
    m_owner = CCountryTag();
    m_controller = CCountryTag();
    m_culture = &GetNoCulture();
    m_religion = &GetNoReligion();
    m_tradeGoods = &GetNoTradeGoods();
    m_capital.clear();
    m_revoltRisk = CFixedPoint();
    m_blockaded = false;
    m_siege.reset();
    m_battle.reset();
    m_timedModifiers.clear();
    // One slot for each building in the database, found by the building's index. A slot not built
    // on holds the "no building" object rather than null, so loops can ask each one IsValid.
    m_buildings.assign(GetBuildingDatabase().GetElements().size(), &GetNoBuilding());
    m_cores.clear();
    m_lootedDate = CDate();
    m_looted = false;
    m_colony = false;
    m_mercenary = GetDefines().GetCountry(kMercenaryDefine);
    m_modifiers.Reset();
    // Made here once, rather than grown by the first month's rebuild of
    // every province at once.
    m_modifiers.ReserveChildren(kUsualModifierSources);
    m_scaledSources.fill(SScaledSource());
    // The figures of the last game's units go with them.
    if (const CMap* map = GetMap())
        if (CProvinceTemplate* place = map->GetProvinceTemplate(m_id))
            place->ClearFigures();
}

// Null both without an owner and when the tag has no country made for it, so callers have to
// check.
const CCountry* CProvince::GetOwnerCountry() const
{
    return HasOwner() ? PeekCountry(m_owner) : nullptr;
}

bool CProvince::IsOwnerCapital() const
{
    const CCountry* owner = GetOwnerCountry();
    return owner != nullptr && owner->GetCapital() == m_id;
}

void CProvince::AddHistoryEntry(std::shared_ptr<CHistoryEntry> entry, const CDate& date)
{
    // The token is read first because the entry is moved away on the next line and the pointer is
    // null after that.
    const bool event = entry != nullptr && entry->GetToken() == KEYWORD_EVENT;
    m_history->RecordInBlock(std::make_shared<CProvinceHistory>(this), std::move(entry), date);
    // Only event records are held to a limit: the oldest go once there are more than
    // MAX_EVENT_RECORDS. Entries of other kinds are not counted here.
    if (event)
        m_history->DropOldestBlocksOf(KEYWORD_EVENT, MAX_EVENT_RECORDS);
}

void CProvince::AppendToHistory(std::shared_ptr<CHistoryEntry> entry)
{
    m_history->AppendKeepingDate(std::move(entry));
}

// A core is kept in two places, the province's list and the country's own, and both change here. A
// second core for the same tag is logged and refused before anything is recorded, so neither list
// gets a duplicate. A tag whose country does not exist yet is still listed in the province.
void CProvince::AddCore(const CCountryTag& tag, bool record)
{
    if (IsCore(tag)) {
        TARN_LOG(LOG_ERROR) << "Failed to set prov " << m_id << " as core for " << tag.GetLetters()
                            << ", it is allready core!\n";
        return;
    }
    if (record)
        AddHistoryEntry(std::make_shared<CProvinceHistoryOwner>(this, KEYWORD_ADD_CORE, tag), GetToday());
    m_cores.push_back(tag);
    NoteClaimsChanged();
    if (CCountry* country = PeekCountry(tag))
        country->AddCoreProvince(m_id);
}

void CProvince::RemoveCore(const CCountryTag& tag, bool record)
{
    if (!IsCore(tag)) {
        TARN_LOG(LOG_ERROR) << "Failed to remove prov " << m_id << " as core for " << tag.GetLetters()
                            << ", it hasnt got it!\n";
        return;
    }
    if (record)
        AddHistoryEntry(std::make_shared<CProvinceHistoryOwner>(this, KEYWORD_REMOVE_CORE, tag), GetToday());
    std::erase(m_cores, tag);
    NoteClaimsChanged();
    if (CCountry* country = PeekCountry(tag))
        country->RemoveCoreProvince(m_id);
}

// Call only while the province has a siege, since m_siege is used without a check. A besieger with
// tag index 0 is no country, and the controller then stands in.
CCountryTag CProvince::GetLeadingBesieger() const
{
    const CCountryTag besieger = m_siege->GetBesieger();
    return besieger.GetIndex() != 0 ? besieger : m_controller;
}

// A port already there is replaced and its list of fleets goes with it; the fleets themselves live
// on, but are not carried over to the new port.
void CProvince::CreatePort(int32_t seaZone)
{
    m_port = std::make_unique<CPort>(seaZone);
    NoteOwnEconomyChanged();
}

void CProvince::SetBattle(const std::shared_ptr<CCombat>& battle)
{
    // The province only watches the battle and does not keep it alive. While one still exists a
    // second is ignored; the place is free again once the first is gone.
    if (m_battle.expired())
        m_battle = battle;
}

bool CProvince::HasShipsInPort() const
{
    return HasOwner() && m_port != nullptr && m_port->CountShips() > 0;
}

int32_t CProvince::GetMovementCost(int32_t neighbourIndex) const
{
    const CMap* map = GetMap();
    return map != nullptr ? map->GetProvinceTemplate(m_id)->GetPathCost(neighbourIndex) : 0;
}

void CProvince::SetCulture(const CCulture& culture, bool record)
{
    if (record)
        AddHistoryEntry(std::make_shared<CProvinceHistoryCulture>(this, KEYWORD_CULTURE, &culture), GetToday());
    m_culture = &culture;
    NoteClaimsChanged();
}

void CProvince::SetReligion(const CReligion& religion, bool record)
{
    if (record)
        AddHistoryEntry(std::make_shared<CProvinceHistoryReligion>(this, KEYWORD_RELIGION, &religion), GetToday());
    if (religion.IsValid()) {
        // The count of provinces lives in the religion itself. Setting the religion already held
        // adds one and takes one off the same object, so its count stays right.
        auto& held = const_cast<CReligion&>(religion);
        held.SetProvinceCount(held.GetProvinceCount() + 1);
        auto& previous = const_cast<CReligion&>(*m_religion);
        previous.SetProvinceCount(previous.GetProvinceCount() - 1);
    }
    m_religion = &religion;
    CCountry::NoteRefreshDue(m_owner);
}

void CProvince::SetTradeGoods(const CTradeGoods& goods, bool record)
{
    if (record)
        AddHistoryEntry(std::make_shared<CProvinceHistoryTradeGoods>(this, KEYWORD_TRADE_GOODS, &goods), GetToday());
    m_tradeGoods = &goods;
    // What is read of the goods is kept while the economy revisions of its
    // owner and of its routes' far ends stay (CAITradeFacts).
    NoteGoodsChanged();
}

void CProvince::SetCapital(const std::string& name, bool record)
{
    if (record)
        AddHistoryEntry(std::make_shared<CProvinceHistoryText>(this, KEYWORD_CAPITAL, name), GetToday());
    m_capital = name;
}

CFixedPoint CProvince::GetPopulation(int32_t index) const
{
    return m_population[PopulationIndex(index)];
}

// The text of the shares is not renewed here. AddPopulation does that after the change, and a load
// does it once in OnReadEnd; other callers have to reckon with the old text.
void CProvince::SetPopulation(int32_t index, CFixedPoint value)
{
    NotePopulationChanged();
    m_population[PopulationIndex(index)] = Clamp(value, 0, MAX_POPULATION);
}

void CProvince::AddPopulation(int32_t index, CFixedPoint change)
{
    // Added in 64 bits and held to the range before narrowing: 5.000 with a change of -8.000 ends
    // at 0, and a huge gain stops at MAX_POPULATION instead of wrapping round to a negative
    // number.
    const int64_t sum = static_cast<int64_t>(GetPopulation(index).GetThousandths()) + change.GetThousandths();
    SetPopulation(index, CFixedPoint::FromThousandths(static_cast<int32_t>(
                             std::clamp<int64_t>(sum, 0, MAX_POPULATION))));
    RefreshPopulationText();
}

CFixedPoint CProvince::GetTotalPopulation() const
{
    // Each class is at most 99999.000, so the sum fits.
    int32_t total = 0;
    for (const CFixedPoint value : m_population)
        total += value.GetThousandths();
    return CFixedPoint::FromThousandths(total);
}

// A share of the whole in thousandths, rounded down: 10.000 out of 40.000 gives 10000 * 1000 /
// 40000 = 250, or 0.250. An empty province has no shares and answers -0.001, which callers can
// tell from a true share of 0.
CFixedPoint CProvince::GetPopulationShare(int32_t index) const
{
    const int64_t total = GetTotalPopulation().GetThousandths();
    if (total == 0)
        return CFixedPoint::FromThousandths(-1);
    return CFixedPoint::FromThousandths(
        static_cast<int32_t>(static_cast<int64_t>(GetPopulation(index).GetThousandths()) * 1000 / total));
}

void CProvince::RefreshPopulationText()
{
    // At most "100.100.100", short enough to need no memory of its own.
    std::string text;
    float sum = 0.0f;
    for (int32_t i = 0; i < POPULATION_CLASSES; ++i) {
        // Turns a share into thousandths of a per cent: 333 becomes 33300, written as "33", so
        // three equal classes read "33.33.33". The -1 of an empty province becomes -100 and is
        // raised to 0, which keeps a minus sign out of the text and the digits within their four
        // places.
        const int32_t share = std::max(GetPopulationShare(i).GetThousandths() * 100000 / 1000, 0);
        sum += static_cast<float>(share) / 1000.0f;
        char digits[4];
        char* end = std::to_chars(digits, digits + sizeof(digits), WholePercent(share)).ptr;
        if (i > 0)
            text += '.';
        text.append(digits, static_cast<size_t>(end - digits));
    }
    // With people in the province the shares come to nearly 100. In an empty one the sum is 0 and
    // the earlier text stays, at first the "40.40.20" given by Reset.
    if (sum > 10.0f)
        m_populationText = text;
}

void CProvince::SetRevoltRisk(CFixedPoint value, bool record)
{
    // Stored before it is recorded, so the history shows the value the province really holds and
    // never a negative one.
    m_revoltRisk = NotNegative(value);
    if (record)
        AddHistoryEntry(std::make_shared<CProvinceHistoryValue>(this, KEYWORD_REVOLT_RISK, m_revoltRisk), GetToday());
}

void CProvince::SetCivilizationValue(CFixedPoint value)
{
    // Clamped before the comparison: a value above the top, given to a province already at the
    // top, is no change and calls for no new sums.
    const CFixedPoint clamped = Clamp(value, 0, MAX_CIVILIZATION);
    // The owner's refresh sums the provinces' values.
    if (clamped != m_civilizationValue)
        CCountry::NoteSumsRefreshDue(m_owner);
    m_civilizationValue = clamped;
}

void CProvince::SetTerritory(CTerritory* territory)
{
    if (territory != m_territory)
        CCountry::NoteRefreshDue(m_owner);
    m_territory = territory;
}

bool CProvince::HasBuilding(const CBuilding& building) const
{
    // A negative index becomes a huge unsigned one and fails the size check. The pointer
    // comparison then tells a building that stands from a slot holding "no building".
    const auto index = static_cast<size_t>(building.GetIndex());
    return building.IsValid() && index < m_buildings.size() && m_buildings[index] == &building;
}

int32_t CProvince::CountBuildings() const
{
    return static_cast<int32_t>(
        std::count_if(m_buildings.begin(), m_buildings.end(), [](const CBuilding* held) { return held->IsValid(); }));
}

void CProvince::SetLooted()
{
    // Date and flag are set together, because Write saves the date only while the flag is set.
    m_lootedDate = GetToday();
    m_looted = IsWithinLootedTime(m_lootedDate);
}

// Held to what the fort keeps at this moment. A province without an owner has fort level 0 and so
// a greatest garrison of 0, whatever value is passed; set the owner before the garrison.
void CProvince::SetGarrison(CFixedPoint value)
{
    StoreGarrison(value, GetFortLevel());
}

// Takes the level from the caller instead of asking GetFortLevel, so a caller that already has it
// need not look it up again.
void CProvince::StoreGarrison(CFixedPoint value, int32_t fortLevel)
{
    m_garrison = CFixedPoint::FromThousandths(
        std::min(NotNegative(value).GetThousandths(), MaxGarrison(fortLevel).GetThousandths()));
}

CFixedPoint CProvince::GetMaxGarrison() const
{
    return MaxGarrison(GetFortLevel());
}

// Each class feeds one base figure: freedmen manpower, slaves tax, citizens research. Local
// modifiers are not in it; GetManpower adds those.
CFixedPoint CProvince::GetBaseManpower() const
{
    return MultiplyFixed(m_population[1], GetDefines().GetCountry(14));
}

CFixedPoint CProvince::GetBaseTax() const
{
    return MultiplyFixed(m_population[2], GetDefines().GetCountry(15));
}

CFixedPoint CProvince::GetBaseResearch() const
{
    return MultiplyFixed(m_population[0], GetDefines().GetCountry(16));
}

CFixedPoint CProvince::GetManpower() const
{
    const CFixedPoint define = GetDefines().GetCountry(14);
    // The kept result counts only while the shared economy revision and the define are both
    // unchanged. A change in any country therefore renews it, but a change of population or
    // modifiers made without raising the revision would go unseen.
    if (m_manpowerRevision == g_economyRevision && m_manpowerDefine == define)
        return m_manpower;
    const int64_t base = static_cast<int64_t>(MultiplyFixed(m_population[1], define).GetThousandths()) +
                         ModifierValue(KEYWORD_LOCAL_MANPOWER).GetThousandths();
    // The factor stops at 0, so a modifier below -1.000 cannot turn the result negative, nor make
    // a negative base positive. For example, a base of 12.000 with a modifier of 0.250 gives 12000
    // * 1250 / 1000 = 15000, or 15.000.
    const int64_t factor = std::max<int64_t>(0, 1000 + ModifierValue(KEYWORD_LOCAL_MANPOWER_MODIFIER).GetThousandths());
    m_manpower = CFixedPoint::FromThousandths(static_cast<int32_t>(std::max<int64_t>(0, base * factor / 1000)));
    m_manpowerDefine = define;
    m_manpowerRevision = g_economyRevision;
    return m_manpower;
}

int32_t CProvince::GetFortLevel() const
{
    // An owned province has level 1 without any fort; a modifier of 2.000 makes it 3. Fractions
    // are cut off.
    return HasOwner() ? ModifierValue(KEYWORD_FORT_LEVEL).GetThousandths() / 1000 + 1 : 0;
}

int32_t CProvince::GetMaxAttrition() const
{
    return ModifierValue(KEYWORD_MAX_ATTRITION).GetThousandths() / 1000;
}

int32_t CProvince::GetValue() const
{
    if (!HasOwner())
        return 2;
    // One point for every 8 people, at most 20, and one more. With 100.000 people that is 12 + 1 =
    // 13; a civilization of 55.000 adds 5 and five buildings add 2, making 20.
    const int32_t population = std::min(GetTotalPopulation().GetThousandths() / 1000 / 8, 20) + 1;
    const int32_t civilization = m_civilizationValue.GetThousandths() * 1000 / 10000 / 1000;
    return std::max(population + civilization + CountBuildings() / 2, 2);
}

CFixedPoint CProvince::GetValueShare(int32_t total) const
{
    if (total < 1)
        return CFixedPoint::FromThousandths(1000);
    // First the share in thousandths, then per cent: a value of 20 in a total of 400 gives 50,
    // then 5000, or 5.000 per cent. The steps are a tenth of a per cent wide, as the finer part is
    // cut off by the first division.
    const int64_t share = static_cast<int64_t>(GetValue()) * 1000 * 1000 / (static_cast<int64_t>(total) * 1000);
    return CFixedPoint::FromThousandths(static_cast<int32_t>(share * 100000 / 1000));
}

CDate CProvince::FindOwnerSince(const CCountryTag& tag) const
{
    return FindTagEntrySince(KEYWORD_OWNER, tag, true);
}

int32_t CProvince::GetYearsToCore() const
{
    if (!HasOwner() || IsCore(m_owner))
        return 0;
    int32_t ownerEntries = 0;
    m_history->ForEachStatement([&](const CHistoryEntry& entry) {
        // Cores in the history use the same entry class as owners, so the class alone is not
        // enough; the token tells them apart. Entries that set no valid owner are not counted.
        if (const auto* owner = dynamic_cast<const CProvinceHistoryOwner*>(&entry);
            owner != nullptr && entry.GetToken() == KEYWORD_OWNER && owner->GetTag().IsValid())
            ++ownerEntries;
    });
    // Only calendar years count, not months. An owner since 12 years ago has 18 to go; one who is
    // the only owner ever recorded has none.
    const int32_t years = GetToday().GetYear() - FindOwnerSince(m_owner).GetYear();
    return years < 30 && ownerEntries > 1 ? 30 - years : 0;
}

bool CProvince::HasTimedModifier(const CStaticModifier& modifier) const
{
    return std::any_of(m_timedModifiers.begin(), m_timedModifiers.end(),
                       [&](const CTimedModifier& held) { return held.GetModifier() == &modifier; });
}

// Modifiers are matched by address, as in HasTimedModifier, and every entry of that kind goes, not
// just the first.
void CProvince::RemoveTimedModifier(const CStaticModifier& modifier)
{
    std::erase_if(m_timedModifiers, [&](const CTimedModifier& held) { return held.GetModifier() == &modifier; });
}

// Leaves out what Reset would give anyway, so a key not found on loading keeps its reset value. A
// new field with a reset value other than zero or empty needs care here.
void CProvince::Write(CScriptWriter& writer) const
{
    writer.WriteObject(KEYWORD_FLAGS, m_flags);
    writer.WriteObject(KEYWORD_VARIABLES, m_variables);
    if (m_owner.IsValid())
        writer.WriteString(KEYWORD_OWNER, m_owner.GetLetters());
    if (m_controller.IsValid())
        writer.WriteString(KEYWORD_CONTROLLER, m_controller.GetLetters());
    for (const CCountryTag& core : m_cores)
        writer.WriteString(KEYWORD_CORE, core.GetLetters());
    if (m_culture->IsValid())
        writer.WriteWord(KEYWORD_CULTURE, m_culture->GetName());
    if (m_religion->IsValid())
        writer.WriteWord(KEYWORD_RELIGION, m_religion->GetName());
    if (!m_capital.empty())
        writer.WriteString(KEYWORD_CAPITAL, m_capital);
    for (int32_t i = POPULATION_CLASSES - 1; i >= 0; --i)
        WriteFixedIfPositive(writer, POPULATION_KEYS[static_cast<size_t>(i)], m_population[static_cast<size_t>(i)]);
    WriteFixedIfPositive(writer, KEYWORD_GARRISON, m_garrison);
    WriteFixedIfPositive(writer, KEYWORD_CIVILIZATION_VALUE, m_civilizationValue);
    WriteFixedIfPositive(writer, KEYWORD_BARBARIAN_POWER, m_barbarianPower);
    WriteFixedIfPositive(writer, KEYWORD_REVOLT_RISK, m_revoltRisk);
    if (m_tradeGoods->IsValid())
        writer.WriteKeyword(KEYWORD_TRADE_GOODS, m_tradeGoods->GetKeywordId());
    // Written even at zero, unlike the values above: Reset takes this one from the defines, so a
    // left-out zero would come back as that number.
    writer.WriteFixedPoint(KEYWORD_MERCENARY, m_mercenary);
    // Each building is saved under its own name with "yes"; the default case of HandleToken reads
    // that form back.
    for (const CBuilding* building : m_buildings)
        if (building->IsValid())
            writer.WriteKeyword(building->GetKeywordId(), KEYWORD_YES);
    if (m_history->GetChildCount() > 0)
        writer.WriteObject(KEYWORD_HISTORY, *m_history);
    if (m_looted)
        writer.WriteString(KEYWORD_LOOTED, m_lootedDate.ToString());
    if (m_colony)
        writer.WriteKeyword(KEYWORD_COLONY, KEYWORD_YES);
    if (m_winter > 0)
        writer.WriteInt(KEYWORD_WINTER, m_winter);
    for (const CTimedModifier& modifier : m_timedModifiers)
        writer.WriteObject(KEYWORD_MODIFIER, modifier);
    for (const auto& item : m_constructions)
        writer.WriteObject(item->GetType(), *item);
    // Its key is matched by text, not by keyword id, in the default case of HandleToken.
    CSavedModifierSum::Write(writer, m_modifiers);
}

void CProvince::HandleToken(CScriptReader& reader, int32_t keyId)
{
    std::string text;
    CFixedPoint value;
    CCountryTag tag;
    switch (keyId) {
    case KEYWORD_HISTORY: ReadObjectBlock(reader, *m_history); break;
    case KEYWORD_FLAGS: ReadObjectBlock(reader, m_flags); break;
    case KEYWORD_VARIABLES: ReadObjectBlock(reader, m_variables); break;
    case KEYWORD_CULTURE:
        // A name that is not found leaves the culture as it was, and the claims are then not
        // marked as changed.
        if (const CCulture* culture = ReadCulture(reader)) {
            m_culture = culture;
            NoteClaimsChanged();
        }
        break;
    case KEYWORD_RELIGION:
        if (const CReligion* religion = ReadReligion(reader))
            SetReligion(*religion);
        break;
    case KEYWORD_TRADE_GOODS:
        if (reader.ReadString(text))
            if (const CTradeGoods* goods = GetTradeGoodsDatabase().GetTradeGoods(text)) {
                // Set directly, so loading adds no history entry; the change still has to be
                // announced to the owner and the far ends of the routes.
                m_tradeGoods = goods;
                NoteGoodsChanged();
            }
        break;
    case KEYWORD_OWNER:
    case KEYWORD_CONTROLLER:
        // The countries list the province at once; blockade, territories
        // and screen follow once the game is loaded.
        if (ReadTag(reader, m_id, tag)) {
            // Set just around the two calls, so that SetOwner and SetController can tell a load
            // from a change during play, and cleared again before the next key.
            m_applyingSave = true;
            if (keyId == KEYWORD_OWNER)
                SetOwner(tag, GetToday(), false, false);
            else
                SetController(tag, GetToday(), false);
            m_applyingSave = false;
        }
        break;
    case KEYWORD_CORE:
        if (ReadTag(reader, m_id, tag))
            AddCore(tag);
        break;
    case KEYWORD_CAPITAL: reader.ReadString(m_capital); break;
    // None of these is negative; the month holds the garrison to what its
    // fort keeps.
    case KEYWORD_REVOLT_RISK: ReadFixedPointInRange(reader, "revolt risk", m_revoltRisk, 0, INT32_MAX); break;
    case KEYWORD_GARRISON: ReadFixedPointInRange(reader, "garrison", m_garrison, 0, INT32_MAX); break;
    case KEYWORD_MERCENARY: ReadFixedPointInRange(reader, "mercenaries", m_mercenary, 0, INT32_MAX); break;
    case KEYWORD_BARBARIAN_POWER:
        ReadFixedPointInRange(reader, "barbarian power", m_barbarianPower, 0, INT32_MAX);
        break;
    case KEYWORD_CIVILIZATION_VALUE:
        // Read into a local first and passed through the setter, so that the owner's sums are
        // marked for a refresh; reading straight into the field would skip that.
        if (ReadFixedPointInRange(reader, "civilization value", value, 0, MAX_CIVILIZATION))
            SetCivilizationValue(value);
        break;
    case KEYWORD_CITIZENS:
    case KEYWORD_FREEDMEN:
    case KEYWORD_SLAVES:
        if (ReadFixedPointInRange(reader, reader.GetKey().GetTextView(), value, 0, MAX_POPULATION)) {
            // The case labels above are the three keys in the table, so the search always finds
            // one and the index is 0 to 2. A new class needs both a label and an entry.
            const auto index = std::find(POPULATION_KEYS.begin(), POPULATION_KEYS.end(), keyId) - POPULATION_KEYS.begin();
            SetPopulation(static_cast<int32_t>(index), value);
        }
        break;
    case KEYWORD_WINTER:
        // Winter levels run from 0 to 3.
        ReadIntInRange(reader, "winter", m_winter, 0, 3);
        break;
    case KEYWORD_COLONY: reader.ReadBool(m_colony); break;
    case KEYWORD_LOOTED:
        // The flag follows from the date at once, so that a saved looting
        // is kept by the next save.
        ReadDateHeld(reader, "looted date", m_lootedDate);
        m_looted = IsWithinLootedTime(m_lootedDate);
        break;
    case KEYWORD_LAST_CONTROL_CHANGE: {
        // The date is read so that the reader moves past it, then let go; the province keeps
        // nothing of it.
        CDate dropped;
        ReadDate(reader, dropped);
        break;
    }
    case KEYWORD_MODIFIER: {
        // Kept only when it names a modifier.
        CTimedModifier modifier;
        if (ReadObjectBlock(reader, modifier) && modifier.GetModifier() != nullptr)
            m_timedModifiers.push_back(modifier);
        break;
    }
    case KEYWORD_MILITARY_CONSTRUCTION:
    case KEYWORD_BUILDING_CONSTRUCTION:
    case KEYWORD_COLONY_CONSTRUCTION: {
        // An item naming no building or unit type cannot be completed.
        std::unique_ptr<CConstruction> item = CreateConstruction(keyId);
        if (ReadObjectBlock(reader, *item) && item->IsComplete())
            AppendConstruction(std::move(item));
        break;
    }
    default:
        if (reader.GetKey().GetTextView() == CSavedModifierSum::KEY) {
            m_savedSum.Read(reader);
            break;
        }
        // The last else belongs to this test: a key that names no valid building is skipped with
        // its whole block. For a known building "yes" puts it up and any other value takes it
        // away.
        if (const CBuilding* building = GetBuildingDatabase().GetBuilding(std::string(reader.GetKey().GetTextView()));
            building != nullptr && building->IsValid())
            if (reader.GetValue().Is(KEYWORD_YES))
                SetBuilding(*building, false);
            else
                RemoveBuilding(*building, false);
        else
            reader.SkipBlock();
        break;
    }
}

void CProvince::OnReadEnd()
{
    // The shares need all three classes, whose keys come one at a time, so the text is made once
    // after the last key rather than at each.
    RefreshPopulationText();
    RecalculateModifiers();
}

bool CProvince::IsHidingEnabled()
{
    return g_hidingEnabled;
}

// One switch for all provinces, off at the start. It is not part of a province's state: Reset
// leaves it alone and Write does not save it.
void CProvince::SetHidingEnabled(bool enabled)
{
    g_hidingEnabled = enabled;
}
