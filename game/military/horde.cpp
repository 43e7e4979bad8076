// Barbarian hordes: raising their armies, choosing targets, the daily march,
// assaults, dissolution and the save block.
#include "game/military/horde.h"

#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/culture.h"
#include "game/definitions/defines.h"
#include "game/definitions/fixedpointmath.h"
#include "game/definitions/religion.h"
#include "game/definitions/unitcounters.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/pathfinder.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/map/valueblock.h"
#include "game/military/boundedbest.h"
#include "game/military/combatmanager.h"
#include "game/military/hordes.h"
#include "game/military/subunitcategory.h"
#include "game/military/unit.h"
#include "game/military/unitrules.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace
{
// Trace number of the draw of each province rated as a target.
constexpr int32_t TAG_TARGET = 0;

// Military define values: the army per barbarian power, and the shares of
// militia and archers in it.
constexpr int32_t kSizeDefine = 30;
constexpr int32_t kMilitiaDefine = 31;
constexpr int32_t kArchersDefine = 32;
// A way shorter than this is no way.
constexpr int64_t kLeastWay = 10;
// The besiegers' strength over the garrison's that an assault needs.
constexpr int32_t kAssaultRatio = 1100;
// A neighbour's tax and barbarian power to beat at the start.
constexpr int64_t kNoTax = -1000;
constexpr int64_t kNoPower = 999999000;

CId TakeHordeId()
{
    return CId(HORDE_ID_TYPE, static_cast<uint32_t>(TakeHordeNumber()));
}

// A busy army gets no new marching orders in DailyUpdate. A siege counts too, so the horde does
// not walk away from one.
bool IsBusy(const CUnit& army)
{
    return army.IsInCombat() || army.IsMoving() || army.IsInSiege();
}

bool FindWay(const CUnit& army, const CProvince& from, const CProvince& to, CList<int32_t>& path)
{
    CPathFinder finder;
    return finder.FindPath(CUnitPathView(army), from, to, path);
}

// The map distances from the start along the path, summed.
int64_t WayLength(int32_t start, const CList<int32_t>& path)
{
    // Summed from the given start, so an empty path has length 0 and falls below kLeastWay in
    // ChooseTarget.
    const CMap* map = GetMap();
    int64_t length = 0;
    int32_t previous = start;
    for (const int32_t id : path) {
        length += map->GetDistance(previous, id).GetThousandths();
        previous = id;
    }
    return length;
}

void OrderStep(CUnit& army, int32_t provinceId)
{
    CList<int32_t> step;
    step.PushBack(provinceId);
    army.AddMovement(step);
}

bool HasPassableBorder(const CProvinceTemplate& place)
{
    for (int32_t i = 0; i < place.GetAdjacencyCount(); ++i)
        if (place.GetAdjacency(i).kind != ADJACENCY_IMPASSABLE)
            return true;
    return false;
}
} // namespace

// Raises an army for the barbarians or the rebels and hands it to their country, which owns it.
// Null means that country is missing; an army without regiments is possible when the size is below
// 1.000. Telling the combat manager of the arrival is left to the caller, as in the CHorde
// constructor.
CUnit* CreateHordeArmy(CProvince& province, const std::string& name, CFixedPoint sizeFactor, bool barbarian)
{
    CCountry* country = GetCountryDatabase().FindTag(barbarian ? "BAR" : "REB").GetCountry();
    if (country == nullptr)
        return nullptr;
    const CDefines& defines = GetDefines();
    CFixedPoint size = MultiplyFixed(province.GetBarbarianPower(), defines.GetMilitary(kSizeDefine));
    // A factor of zero means no scaling, not an army of size zero.
    if (sizeFactor.GetThousandths() != 0)
        size = MultiplyFixed(size, sizeFactor);
    // Whole regiments, rounded down; what the two shares leave becomes cavalry. With a size of
    // 10.000 and shares of 0.250 each, 2500 / 1000 gives 2 militia and 2 archers, and the other 6
    // of 10 regiments are cavalry.
    int32_t militia = MultiplyFixed(defines.GetMilitary(kMilitiaDefine), size).GetThousandths() / 1000;
    int32_t archers = MultiplyFixed(defines.GetMilitary(kArchersDefine), size).GetThousandths() / 1000;

    auto made = std::make_unique<CArmy>(TakeHordeId());
    CUnit& army = *made;
    army.SetName(name);
    country->AddUnit(std::move(made));
    army.SetLocation(province.GetId());
    const int32_t regiments = BoundRaisedCount(size.GetThousandths() / 1000, "regiments of a horde army",
                                              "in " + province.GetName());
    for (int32_t i = 0; i < regiments; ++i) {
        int32_t category = SUBUNIT_CAVALRY;
        if (militia > 0) {
            category = SUBUNIT_MILITIA;
            --militia;
        } else if (archers > 0) {
            category = SUBUNIT_ARCHERS;
            --archers;
        }
        const CSubunitType* type = country->GetSubunitType(category);
        if (type == nullptr) {
            TARN_LOG(LOG_ERROR) << country->GetTag().GetLetters() << " has no regiment type of category " << category
                                << " for its army in " << province.GetName() << std::endl;
            continue;
        }
        auto regiment = std::make_unique<CRegiment>(TakeHordeId());
        regiment->SetName(country->GenerateRegimentName(*type, province, true));
        regiment->SetType(type);
        regiment->SetHome(province.GetId());
        regiment->SetMorale(country->GetLandMorale());
        army.AddSubunit(std::move(regiment));
    }
    return &army;
}

CHorde::CHorde() = default;

// The order matters: the barbarian name is assigned before tag.GetName() names the army, the
// general exists before he is bound as leader, and the target comes last because ChooseTarget
// starts from the army's location. If no army could be raised, the horde is left without a target.
CHorde::CHorde(CProvince& province, const CCountryTag& tag, CFixedPoint sizeFactor)
    : m_country(tag), m_culture(&province.GetHistoricalCulture()), m_religion(&province.GetHistoricalReligion()),
      m_province(province.GetId()), m_civilizationValue(province.GetCivilizationValue()),
      m_location(province.GetId())
{
    if (CHordes* hordes = GetHordes())
        hordes->AssignBarbarianName(tag, *m_culture);
    CreateGeneral();
    if (CUnit* army = CreateHordeArmy(province, tag.GetName(), sizeFactor, true)) {
        m_army = CIdRef(army->GetId(), army->GetName());
        army->BindLeader(m_general);
        m_strength = army->GetTotalStrength();
        CCombatManager::GetInstance().UnitArrived(*army, province);
    }
    ChooseTarget();
}

CHorde::~CHorde() = default;

// Deletes the army and returns the provinces the horde took to their owners. A listed province no
// longer under barbarian control keeps its controller.
void CHorde::Dissolve()
{
    if (CUnit* army = GetArmy())
        DeleteUnit(*army);
    const CDate today = GetToday();
    for (const int32_t id : m_provinces)
        if (CProvince* province = FindProvince(id); province != nullptr && province->GetController().IsBarbarian())
            province->SetController(province->GetOwner(), today, true);
}

// The home province's culture replaces the horde's own, which stands only when no such province is
// found. The constructor calls this before there is an army and binds the leader itself.
void CHorde::CreateGeneral()
{
    CCharacter& general = CreateRandomCharacter(GetCountryDatabase().FindTag("BAR"), false);
    general.SetCulture(&GetCulture());
    general.SetReligion(&GetReligion());
    if (const CProvince* province = GetProvince())
        general.SetCulture(&province->GetCulture());
    m_general = CIdRef(general.GetId(), general.GetName());
    if (CUnit* army = GetArmy())
        army->BindLeader(m_general);
}

CUnit* CHorde::GetArmy()
{
    return m_army.Resolve<CUnit>();
}

CCharacter* CHorde::GetGeneral()
{
    return m_general.Resolve<CCharacter>();
}

// Picks the best-rated province that a way leads to; a target of 0 means none. In thousandths, the
// score adds the horde's civilization, a draw of up to 49 points, a fifth of the population, five
// times the base tax and the owner's badboy, less a fortieth of the way. For example 20000 + 30000
// + 10000 / 5 + 4000 * 5 + 2000 = 74000, and a way of 400000 leaves 64000.
void CHorde::ChooseTarget()
{
    m_target = 0;
    const CUnit* army = GetArmy();
    const CMap* map = GetMap();
    const CProvince* from = army != nullptr ? FindProvince(army->GetLocation()) : nullptr;
    if (from == nullptr || map == nullptr)
        return;
    // Nothing the searches read changes over the walk, so where they can
    // lead is mapped once and no search is made for land out of reach.
    CPathFinder finder;
    SPathReach reach;
    finder.MapReach(CUnitPathView(*army), *from, reach);
    // A way is never shorter than the straight line between its ends, but
    // for the rounding of each step's distance (at most a few thousandths,
    // and a way enters each province once): so the score without the way
    // and less the line's length / 40 bounds a province's score, and only
    // the provinces whose bound can still beat the best are searched.
    const int64_t slack = 2 * int64_t{map->GetProvinceCount()} + 16;
    std::vector<int32_t> ids;
    std::vector<int64_t> scores;
    std::vector<int64_t> bounds;
    for (int32_t id = 1; id < map->GetProvinceCount(); ++id) {
        const CProvince* province = FindProvince(id);
        if (province == nullptr || !province->HasOwner() || province->GetController().IsBarbarian() ||
            !HasPassableBorder(*map->GetProvinceTemplate(id)))
            continue;
        const CCountry* owner = province->GetOwner().GetCountry();
        // Drawn for each province that passes the filters, so the number of draws does not depend
        // on the path searches. The horde's civilization is the same for all and does not affect
        // the ranking.
        const int64_t score = int64_t{m_civilizationValue.GetThousandths()} + int64_t{Random(TAG_TARGET) % 50} * 1000 +
                              province->GetTotalPopulation().GetThousandths() / 5 +
                              int64_t{province->GetBaseTax().GetThousandths()} * 5 +
                              (owner != nullptr ? owner->GetBadboy().GetThousandths() : 0);
        // With 3000 provinces the slack is 6016: a straight line of 400000 counts as 393984 and
        // lowers the bound by 9849, less than the 10000 that a way of that length costs.
        const int64_t shortest =
            std::max(int64_t{0}, int64_t{map->GetDistance(from->GetId(), id).GetThousandths()} - slack);
        ids.push_back(id);
        scores.push_back(score);
        bounds.push_back(score - shortest / 40);
    }
    const std::optional<size_t> chosen =
        ChooseBestBounded(bounds, [&](size_t at) -> std::optional<int64_t> {
            const CProvince& province = *FindProvince(ids[at]);
            CList<int32_t> path;
            if (!finder.MayReach(CUnitPathView(*army), reach, province) || !FindWay(*army, *from, province, path))
                return std::nullopt;
            const int64_t length = WayLength(from->GetId(), path);
            if (length < kLeastWay)
                return std::nullopt;
            return scores[at] - length / 40;
        });
    if (chosen.has_value())
        m_target = ids[*chosen];
}

// Settles first whether the horde still has an army, then renews a useless target, orders an idle
// army on and tries an assault. While there is no target the army wanders; none is sought here.
void CHorde::DailyUpdate()
{
    CUnit* army = GetArmy();
    if (army != nullptr && !army->GetOwner().IsBarbarian()) {
        // Clearing the pointer sends a horde whose army changed sides through the branch below.
        // The flag is set here already because that branch can return before setting it.
        ReleaseArmy();
        m_dissolved = true;
        army = nullptr;
    }
    if (army == nullptr) {
        if (m_location == 0 || m_ruler)
            return;
        m_dissolved = true;
        CreditDefeat();
        return;
    }
    // Kept up to date while the army lives, because CreditDefeat looks for the victor in this
    // province once the army is gone.
    m_location = army->GetLocation();
    if (const CProvince* target = GetTarget();
        target != nullptr && (target->GetController().IsBarbarian() || !target->HasOwner()))
        ChooseTarget();
    if (!IsBusy(*army)) {
        if (m_target != 0)
            MarchOn(*army);
        else
            Wander(*army);
    }
    // Called for a busy army too, since an army in a siege is busy and can assault only then.
    TryAssault();
}

// Orders only the first province of the way, so the way is searched again on the next idle day.
// Without a target or a way a new target is chosen, and the army does not march today.
void CHorde::MarchOn(CUnit& army)
{
    const CProvince* from = GetLocation();
    const CProvince* target = GetTarget();
    CList<int32_t> path;
    if (from != nullptr && target != nullptr && FindWay(army, *from, *target, path) && path.GetCount() > 0)
        OrderStep(army, path.GetHead()->GetValue());
    else
        ChooseTarget();
}

// Moves a horde without a target to a neighbour it has not lately visited. The first one it can
// enter is taken as it comes; a later one replaces it by winning on a single count, so the
// adjacency order matters.
void CHorde::Wander(CUnit& army)
{
    const CMap* map = GetMap();
    CProvince* location = GetLocation();
    if (map == nullptr || location == nullptr)
        return;
    const CProvinceTemplate& place = *map->GetProvinceTemplate(m_location);
    int64_t bestTax = kNoTax;
    int64_t bestPower = kNoPower;
    const CProvince* chosen = nullptr;
    for (int32_t i = 0; i < place.GetAdjacencyCount(); ++i) {
        const int32_t id = place.GetNeighbourId(i);
        const CProvince* neighbour = FindProvince(id);
        if (neighbour == nullptr || std::find(m_visited.begin(), m_visited.end(), id) != m_visited.end() ||
            !army.CanEnter(*neighbour))
            continue;
        const int32_t fort = neighbour->GetFortLevel();
        const int64_t tax = neighbour->GetTaxIncome().GetThousandths();
        const int64_t power = neighbour->GetBarbarianPower().GetThousandths();
        bool take = chosen == nullptr;
        // Without a fort, lower barbarian power or higher tax is enough. With one, the tax is
        // first divided by the fort level: 3000 behind a level 2 fort counts as 1500 and must beat
        // bestTax.
        if (fort == 0 && power < bestPower)
            take = true;
        else if (fort == 0 && tax > bestTax)
            take = true;
        else if (fort > 0 && tax * 1000 / (int64_t{fort} * 1000) > bestTax)
            take = true;
        if (take) {
            chosen = neighbour;
            bestTax = tax;
            bestPower = power;
        }
    }
    if (chosen == nullptr)
        return;
    // The province being left is recorded, not the one chosen. If barbarians control it, it also
    // joins the held provinces that Dissolve goes through.
    m_visited.push_back(m_location);
    if (location->GetController().IsBarbarian() && !ListsProvince(m_location))
        AddProvince(m_location);
    // The oldest entry goes first, so a province can be visited again once enough others have
    // followed.
    if (m_visited.size() > MAX_VISITED)
        m_visited.pop_front();
    CList<int32_t> path;
    if (FindWay(army, *location, *chosen, path))
        army.AddMovement(path);
    else
        OrderStep(army, chosen->GetId());
}

// Returns true only if this call posted or set the assault. The first besieger's tag decides
// whether the siege is the barbarians' to press.
bool CHorde::TryAssault()
{
    CUnit* army = GetArmy();
    CSiegeCombat* siege = army != nullptr ? army->GetSiege() : nullptr;
    if (siege == nullptr || siege->IsAssault())
        return false;
    const std::vector<CCountryTag>& besiegers = siege->GetBesiegers();
    if (besiegers.empty() || !besiegers.front().IsBarbarian())
        return false;
    if (siege->GetAssaultRatio().GetThousandths() < kAssaultRatio)
        return false;
    // The besiegers need at least half the barbarians' land morale: for 2.400 that is 2400 * 500 /
    // 1000 = 1200, so an average of 1.200 is enough and 1.199 is not. Without a country the limit
    // is 0.
    const CCountry* barbarians = besiegers.front().GetCountry();
    const int64_t leastMorale =
        barbarians != nullptr ? int64_t{barbarians->GetLandMorale().GetThousandths()} * 500 / 1000 : 0;
    if (siege->GetAverageMorale().GetThousandths() < leastMorale)
        return false;
    if (CHordes* hordes = GetHordes())
        hordes->PostAssault(*army);
    else
        siege->SetAssault(true);
    return true;
}

// The victor is the non-barbarian leader with the highest martial at the horde's last location,
// the first found on a tie. Only if no such unit has a leader does the monarch of the first one's
// owner stand in. The defeat is reported even when the victor stays null.
void CHorde::CreditDefeat()
{
    CCharacter* best = nullptr;
    int32_t bestMartial = 0;
    CCountryTag fallback;
    for (const CUnit* unit : FindUnitsIn(m_location)) {
        if (unit->GetOwner().IsBarbarian())
            continue;
        if (CCharacter* leader = unit->GetLeader().Get<CCharacter>()) {
            const int32_t martial = leader->GetEffectiveAttribute(ATTRIBUTE_MARTIAL);
            if (best == nullptr || martial > bestMartial) {
                best = leader;
                bestMartial = martial;
            }
        } else if (fallback.GetIndex() == 0) {
            fallback = unit->GetOwner();
        }
    }
    CCharacter* victor = best;
    if (victor == nullptr && fallback.IsValid())
        if (const CCountry* country = fallback.GetCountry())
            victor = country->GetMonarch().Get<CCharacter>();
    if (CHordes* hordes = GetHordes())
        hordes->CreditDefeat(*this, victor);
}

// Without a valid religion of its own the horde follows its home province's present one, and none
// if there is no home province.
const CReligion& CHorde::GetReligion() const
{
    if (m_religion != nullptr && m_religion->IsValid())
        return *m_religion;
    const CProvince* province = GetProvince();
    return province != nullptr ? province->GetReligion() : GetNoReligion();
}

// An id of 0 means no province, for the home, the location and the target alike.
CProvince* CHorde::GetProvince() const
{
    return m_province != 0 ? FindProvince(m_province) : nullptr;
}

CProvince* CHorde::GetLocation() const
{
    return m_location != 0 ? FindProvince(m_location) : nullptr;
}

CProvince* CHorde::GetTarget() const
{
    return m_target != 0 ? FindProvince(m_target) : nullptr;
}

// The army's present province counts as held before it is listed, since Wander lists a province
// only on leaving it.
bool CHorde::HoldsProvince(const CProvince& province)
{
    const CUnit* army = GetArmy();
    return ListsProvince(province.GetId()) || (army != nullptr && army->GetLocation() == province.GetId());
}

void CHorde::CollectProvincesOwnedBy(const CCountryTag& country, std::vector<int32_t>& provinces) const
{
    for (const int32_t id : m_provinces)
        if (const CProvince* province = FindProvince(id); province != nullptr && province->GetOwner() == country)
            provinces.push_back(id);
}

std::string CHorde::GetCountryName() const
{
    return m_country.GetName();
}

const CCulture& CHorde::GetCulture() const
{
    return m_culture != nullptr ? *m_culture : GetNoCulture();
}

int32_t CHorde::GetRegimentCount() const
{
    const CUnit* army = m_army.Get<CUnit>();
    return army != nullptr ? army->GetSubunitCount() : 0;
}

// The reverse of CreateHordeArmy without a factor, giving the barbarian power that would raise
// this many regiments: 12 with a define of 2.000 give 12 * 1000 * 1000 / 2000 = 6000, or 6.000. A
// define of 0 gives -0.001 instead of a division by zero.
CFixedPoint CHorde::GetArmySize() const
{
    const int64_t size = GetDefines().GetMilitary(kSizeDefine).GetThousandths();
    if (size == 0)
        return CFixedPoint::FromThousandths(-1);
    return ClampedFixedFromThousandths(int64_t{GetRegimentCount()} * 1000 * 1000 / size);
}

void CHorde::AddTreasury(CFixedPoint amount)
{
    m_treasury = ClampedFixedFromThousandths(int64_t{m_treasury.GetThousandths()} + amount.GetThousandths());
}

bool CHorde::ListsProvince(int32_t provinceId) const
{
    return std::find(m_provinces.begin(), m_provinces.end(), provinceId) != m_provinces.end();
}

// Raises a separate army, moves its regiments one by one into the horde's and deletes the empty
// shell last, when no regiment is left in it. Without an army to join, none is raised.
void CHorde::RecruitWarriors(CProvince& province)
{
    CUnit* army = GetArmy();
    CUnit* raised = army != nullptr ? CreateHordeArmy(province, province.GetName(), CFixedPoint(), true) : nullptr;
    if (raised == nullptr)
        return;
    while (!raised->GetSubunits().empty())
        army->AddSubunit(raised->RemoveSubunit(*raised->GetSubunits().front()));
    DeleteUnitNext(*raised);
}

void CHorde::SufferAttrition(int32_t rounds)
{
    CUnit* army = GetArmy();
    if (army == nullptr)
        return;
    rounds = BoundRaisedCount(rounds, "rounds of attrition", "for " + army->GetName());
    for (int32_t i = 0; i < rounds; ++i)
        army->ApplyAttrition();
}

// General and army are saved by id alone. The religion and the visited provinces are not part of
// the block.
void CHorde::Write(CScriptWriter& writer) const
{
    writer.WriteString(KEYWORD_COUNTRY, m_country.GetLetters());
    if (m_culture != nullptr)
        writer.WriteString(KEYWORD_CULTURE, m_culture->GetName());
    writer.WriteKeyedId(KEYWORD_GENERAL, m_general.GetId());
    writer.WriteFixedPoint(KEYWORD_TREASURY, m_treasury);
    writer.WriteFixedPoint(KEYWORD_CIVILIZATION_VALUE, m_civilizationValue);
    writer.WriteFixedPoint(KEYWORD_STRENGTH, m_strength);
    writer.WriteInt(KEYWORD_PROVINCE, m_province);
    writer.WriteInt(KEYWORD_LOCATION, m_location);
    if (m_target != 0)
        writer.WriteInt(KEYWORD_TARGET, m_target);
    writer.WriteKeyedId(KEYWORD_ARMY, m_army.GetId());
    writer.WriteBool(KEYWORD_IS_RULER, m_ruler);
    WriteIntegerList(writer, KEYWORD_PROVINCES, m_provinces);
}

// Takes one key of the saved block. Army and general are stored as ids without being looked up
// here, whereas a province id is checked at once, so the provinces must exist before a horde is
// read.
void CHorde::HandleToken(CScriptReader& reader, int32_t keyId)
{
    // A province id the game holds; else the value stays and the reader
    // records the value as malformed.
    const auto readProvince = [&reader](int32_t& target) {
        int32_t id = 0;
        if (!reader.ReadInt(id))
            return;
        if (id != 0 && FindProvince(id) == nullptr)
            reader.ReportMalformed();
        else
            target = id;
    };
    switch (keyId) {
    case KEYWORD_COUNTRY: {
        std::string letters;
        if (reader.ReadString(letters)) {
            m_country = GetCountryDatabase().FindTag(letters);
            // An unknown tag keeps its letters with index 0 instead of being dropped.
            if (m_country.GetIndex() == 0)
                m_country = CCountryTag(letters, 0);
        }
        break;
    }
    case KEYWORD_CULTURE:
        m_culture = ReadCulture(reader);
        break;
    case KEYWORD_GENERAL:
        m_general = CIdRef(reader.ReadId(), std::string());
        break;
    case KEYWORD_TREASURY:
        reader.ReadFixedPoint(m_treasury);
        break;
    case KEYWORD_CIVILIZATION_VALUE:
        reader.ReadFixedPoint(m_civilizationValue);
        break;
    case KEYWORD_STRENGTH:
        reader.ReadFixedPoint(m_strength);
        break;
    case KEYWORD_PROVINCE:
        readProvince(m_province);
        break;
    case KEYWORD_LOCATION:
        readProvince(m_location);
        break;
    case KEYWORD_TARGET:
        readProvince(m_target);
        break;
    case KEYWORD_ARMY:
        m_army = CIdRef(reader.ReadId(), std::string());
        break;
    case KEYWORD_IS_RULER:
        reader.ReadBool(m_ruler);
        break;
    case KEYWORD_PROVINCES:
        ReadValueBlock(reader, [&](const CToken& token) {
            int id = 0;
            // Unknown ids and those not above zero are reported, while a repeated id is dropped
            // silently, so this block lists no province twice.
            if (!token.ToIntAnyBase(id) || id <= 0 || FindProvince(id) == nullptr)
                reader.ReportMalformed();
            else if (!ListsProvince(id))
                m_provinces.push_back(id);
        });
        break;
    default:
        reader.ReportUnexpected();
        break;
    }
}
