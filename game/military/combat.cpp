// Combats and their sides: joining and leaving, placement, the dice and the
// day's roll modifiers, validity and the retreat delay, and the battle day
// shared by land and naval battles.
#include "game/military/combat.h"

#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countryrelation.h"
#include "game/country/territory.h"
#include "game/definitions/defines.h"
#include "game/definitions/localise.h"
#include "game/definitions/modifierkind.h"
#include "game/definitions/technologygroup.h"
#include "game/definitions/terrain.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/combatrules.h"
#include "game/military/siegecombat.h"
#include "game/military/unit.h"
#include "game/military/unitrules.h"
#include "game/military/war.h"
#include "game/script/scope.h"
#include "game/state/gamestate.h"

#include <algorithm>

namespace
{
// Damage in thousandths, indexed by GetRollDamage with the roll plus 2. The first two entries
// serve negative rolls and the third a roll of 0. The clamp there is written for 15 entries, so a
// change of length needs both places.
constexpr int32_t kDamageTable[15] = {10, 20, 30, 50, 50, 100, 150, 200, 250, 300, 350, 400, 450, 500, 600};
// The retreat delay before modifiers, in days.
constexpr int32_t kRetreatDays = 5;
// The most placement pixels drawn before the fixed fallback.
constexpr int32_t kMaxPlacementDraws = 1000;
// A side below this strength (0.010) is beaten.
constexpr int64_t kLeastStrength = 10;
// The technology lead a side may lag behind and still overrun (0.400).
constexpr int64_t kOverrunTechnology = -400;
} // namespace

// ---- Shared helpers ----

int32_t GetMartialValue(const CCharacter& character)
{
    return character.GetEffectiveAttribute(ATTRIBUTE_MARTIAL);
}

int32_t GetCharismaValue(const CCharacter& character)
{
    return character.GetEffectiveAttribute(ATTRIBUTE_CHARISMA);
}

// Turns a day's roll, the dice plus the difference in modifiers, into base damage. A roll of 5
// reads index 7 and gives 200 thousandths, or 0.200. Rolls of -2 and below all give 0.010, and
// rolls of 12 and above all give 0.600.
CFixedPoint GetRollDamage(int32_t roll)
{
    const int64_t index = std::clamp<int64_t>(int64_t{roll} + 2, 0, 14);
    return CFixedPoint::FromThousandths(kDamageTable[index]);
}

// An event outside the list, COMBAT_NONE among them, gets the plain click, so the result is not
// null.
const char* GetCombatEventSound(int32_t event)
{
    switch (event) {
    case COMBAT_RALLY: return "event_rally";
    case COMBAT_ENVELOPE: return "event_envelope";
    case COMBAT_WEDGE: return "event_wedge";
    case COMBAT_HOLD_GROUND: return "event_hold_ground";
    case COMBAT_FORCE_ATTACK: return "event_force_attack";
    default: return "click";
    }
}

// An event without a name gives an empty string.
std::string GetCombatEventName(int32_t event)
{
    switch (event) {
    case COMBAT_RALLY: return Localise("RALLY");
    case COMBAT_ENVELOPE: return Localise("ENVELOPE");
    case COMBAT_WEDGE: return Localise("WEDGE");
    case COMBAT_HOLD_GROUND: return Localise("HOLD_GROUND");
    case COMBAT_FORCE_ATTACK: return Localise("FORCE_ATTACK");
    default: return std::string();
    }
}

namespace combatrules
{
// Reads a military define as raw thousandths, the unit in which the combat formulas do their
// integer arithmetic.
int64_t Define(int32_t index)
{
    return GetDefines().GetMilitary(index).GetThousandths();
}

// Brings a 64-bit intermediate result back to fixed point. Values beyond the 32-bit range stick at
// its ends instead of wrapping round.
CFixedPoint ToFixed(int64_t thousandths)
{
    return CFixedPoint::FromThousandths(static_cast<int32_t>(std::clamp<int64_t>(thousandths, INT32_MIN, INT32_MAX)));
}

// Relies on the keyword ids of one category standing in a row from its morale keyword, in the same
// order for each category. Offset 0 is morale; the attack code uses 1 next to discipline, 2 for
// the attacker's bonus and 3 for what the target takes off it. A category not listed is treated as
// militia.
int32_t CategoryKeyword(int32_t category, int32_t offset)
{
    int32_t base = KEYWORD_MILITIA_MORALE;
    switch (category) {
    case SUBUNIT_HEAVY_INFANTRY: base = KEYWORD_HEAVY_INFANTRY_MORALE; break;
    case SUBUNIT_CAVALRY: base = KEYWORD_CAVALRY_MORALE; break;
    case SUBUNIT_HORSE_ARCHERS: base = KEYWORD_HORSE_ARCHERS_MORALE; break;
    case SUBUNIT_WARELEPHANTS: base = KEYWORD_WARELEPHANT_MORALE; break;
    case SUBUNIT_ARCHERS: base = KEYWORD_ARCHERS_MORALE; break;
    case SUBUNIT_TRIREME: base = KEYWORD_TRIREME_MORALE; break;
    default: break;
    }
    return base + offset;
}

// An invalid tag or one without a country gives 0, so the formulas can add the result to 1000
// without a check of their own.
int64_t CountryModifier(const CCountryTag& tag, int32_t keyword)
{
    const CCountry* country = tag.IsValid() ? tag.GetCountry() : nullptr;
    return country != nullptr ? country->GetModifier().GetKeywordValue(keyword).GetThousandths() : 0;
}

// False when either tag is invalid or the first has no country.
bool IsAtWar(const CCountryTag& a, const CCountryTag& b)
{
    const CCountry* country = a.IsValid() ? a.GetCountry() : nullptr;
    return country != nullptr && b.IsValid() && country->IsAtWarWith(b);
}

// An index of 0 or below means no player country and gives an empty tag, which callers test with
// IsValid.
CCountryTag GetLocalPlayer()
{
    const int32_t index = GetPlayerTagIndex();
    if (index <= 0)
        return CCountryTag();
    const CCountry* country = GetCountryDatabase().GetCountry(index);
    return country != nullptr ? country->GetTag() : CCountryTag();
}

bool IsLocalPlayerIn(const CCombat& combat)
{
    const CCountryTag player = GetLocalPlayer();
    return player.IsValid() && (combat.GetAttacker().HasCountry(player) || combat.GetDefender().HasCountry(player));
}

void TriggerCommanderAction(const char* name, CCharacter& commander)
{
    CScope scope(Random(5));
    scope.SetDate(GetToday());
    scope.SetCharacter(&commander);
    if (CGameLink* game = GetGameLink())
        game->TriggerOnAction(name, scope);
}

// Looks the character up again by its id. This yields a pointer that may be changed, and null when
// the lookup finds nobody.
CCharacter* FindCharacter(const CCharacter* character)
{
    return character != nullptr ? FindObjectById<CCharacter>(character->GetId()) : nullptr;
}

// The caller must read the old holder before it changes a siege's units, because the new holder is
// worked out here from the province as it now stands. Nothing is done when the holder is the same
// or no country database exists.
void UpdateProvinceHolder(CProvince& province, const CCountryTag& oldHolder)
{
    const CCountryTag holder = province.GetControllerOrBesieger();
    if (holder == oldHolder || PeekCountryDatabase() == nullptr)
        return;
    OnProvinceHolderChanged(province, holder, oldHolder);
    RebuildTerritories();
}
} // namespace combatrules

using namespace combatrules;

// ---- Sides ----

bool CCombatSide::HasUnit(const CUnit& unit) const
{
    // The cast only lets the list compare pointers; the unit is not changed.
    return m_units.Contains(const_cast<CUnit*>(&unit));
}

bool CCombatSide::HasCountry(const CCountryTag& tag) const
{
    return std::any_of(m_countries.begin(), m_countries.end(),
                       [&](const CCountryTag& held) { return held.GetIndex() == tag.GetIndex(); });
}

// The country of the earliest unit still on the side. Its retreat delay and technology stand for
// the whole side, and both can change when that unit leaves and RebuildCountries runs.
CCountryTag CCombatSide::GetLeadingCountry() const
{
    return m_countries.empty() ? CCountryTag() : m_countries.front();
}

void CCombatSide::RollDice()
{
    // The remainder keeps the roll at 7 or below. DailyUpdate rolls on the first day and again
    // after five days of fighting, so one roll serves several days.
    m_dice = Random(5) % 8;
}

CFixedPoint CCombatSide::GetMen(int32_t category) const
{
    return category >= 0 && category < CATEGORY_COUNT ? m_men[static_cast<size_t>(category)] : CFixedPoint();
}

void CCombatSide::AddLosses(CFixedPoint amount)
{
    m_losses = ToFixed(int64_t{m_losses.GetThousandths()} + amount.GetThousandths());
}

// Adds strength times size modifier to the count of each category. A strength of 0.500 with a size
// modifier of 2.000 adds 500 * 2000 / 1000 = 1000 thousandths, or 1.000. Removing a unit takes
// nothing off again, so the counts cover those who joined, not those still present.
void CCombatSide::CountMen(const CUnit& unit)
{
    for (const auto& subunit : unit.GetSubunits()) {
        const int32_t category = subunit->GetCategory();
        if (category < 0 || category >= CATEGORY_COUNT)
            continue;
        CFixedPoint& men = m_men[static_cast<size_t>(category)];
        const int64_t added =
            int64_t{subunit->GetStrength().GetThousandths()} * subunit->GetSizeModifier().GetThousandths() / 1000;
        men = ToFixed(men.GetThousandths() + added);
    }
}

// Built afresh in unit order, since a country must stay listed while another of its units remains
// on the side.
void CCombatSide::RebuildCountries()
{
    m_countries.clear();
    for (const CUnit* unit : m_units)
        if (!HasCountry(unit->GetOwner()))
            m_countries.push_back(unit->GetOwner());
}

// A unit already present is ignored, so its men are not counted twice. Men are counted here for
// naval battles alone; land sides do their own counting in their override, which leaves sieges
// out.
void CCombatSide::AddUnit(CUnit& unit)
{
    if (HasUnit(unit))
        return;
    m_units.PushBack(&unit);
    if (m_combat.GetKind() == COMBAT_NAVAL)
        CountMen(unit);
    if (!HasCountry(unit.GetOwner()))
        m_countries.push_back(unit.GetOwner());
}

void CCombatSide::RemoveUnit(CUnit& unit, bool /*quiet*/)
{
    if (!m_units.RemoveItem(&unit))
        return;
    // The countries are rebuilt after the purge, so that the loop over the units no longer meets
    // the removed one.
    m_units.PurgeRemoved();
    RebuildCountries();
}

// Drops the side's pointers to a unit without touching the unit itself. The subunits go first and
// without asking whether the unit is listed, so no slot or reserve entry is left pointing at them.
void CCombatSide::Forget(const CUnit& unit)
{
    RemoveSubunitsOf(unit);
    if (m_units.RemoveItem(const_cast<CUnit*>(&unit))) {
        m_units.PurgeRemoved();
        RebuildCountries();
    }
}

void CCombatSide::RemoveSubunitsOf(const CUnit& unit)
{
    for (const auto& subunit : unit.GetSubunits())
        RemoveSubunit(*subunit);
}

// Rebuilds the day's list from nothing, so yesterday's entries do not add up. It must run on both
// sides before either fights, because Fight subtracts the enemy's total from its own.
void CCombatSide::BuildModifiers(const CCombatSide& enemy)
{
    m_modifiers.clear();
    m_modifiers.emplace_back("dice", m_dice);

    if (const CCharacter* commander = GetHighestCommander(); commander != nullptr && commander->IsValid()) {
        const CCharacter* enemyCommander = enemy.GetHighestCommander();
        const int32_t theirs =
            enemyCommander != nullptr && enemyCommander->IsValid() ? GetMartialValue(*enemyCommander) : 0;
        // Only the side with the better commander gains, by the lead in martial and at most 4. A
        // martial of 9 against 3 is a lead of 6 and gives 4. An enemy without a valid commander
        // counts as 0.
        const int64_t fire = int64_t{GetMartialValue(*commander)} - theirs;
        if (fire >= 1)
            m_modifiers.emplace_back("fire", static_cast<int32_t>(std::min<int64_t>(fire, 4)));
    }

    // Terrain and crossing weigh on the attacker of a land battle and on nobody else.
    if (m_combat.GetKind() != COMBAT_LAND || !m_attacker)
        return;
    if (const CTerrain* terrain = m_combat.GetTerrain(); terrain != nullptr && terrain->GetDefender() != 0)
        m_modifiers.emplace_back("terrain", -terrain->GetDefender());

    // The worst crossing made by any one unit applies to the whole side. A river gives -1 and the
    // search goes on, as a later unit may have come by sea; a sea crossing gives -2, the worst
    // case, and ends it.
    int32_t crossing = 0;
    for (const CUnit* unit : m_units) {
        const CProvince* previous = FindProvince(unit->GetPrevious());
        if (previous == nullptr || unit->GetPrevious() == 0)
            continue;
        // A unit of a normal country that comes from a province that is not land has landed from
        // the sea, so its adjacencies need not be searched.
        if (unit->GetOwner().IsNormalCountry() && !previous->IsLand()) {
            crossing = -2;
            break;
        }
        const CMap* map = GetMap();
        const CProvinceTemplate* place = map != nullptr ? map->GetProvinceTemplate(unit->GetLocation()) : nullptr;
        if (place == nullptr)
            continue;
        bool stop = false;
        for (const CAdjacency& adjacency : place->GetAdjacencies()) {
            if (adjacency.neighbour != unit->GetPrevious())
                continue;
            if (adjacency.kind == ADJACENCY_RIVER)
                crossing = -1;
            else if (adjacency.kind == ADJACENCY_SEA) {
                crossing = -2;
                stop = true;
            }
            break;
        }
        if (stop)
            break;
    }
    if (crossing != 0)
        m_modifiers.emplace_back("crossing", crossing);
}

// The dice are in the list but left out here, because the attack code adds GetDice itself and
// would otherwise count the roll twice. The list must have been built for the day.
int32_t CCombatSide::GetModifierTotal() const
{
    int64_t total = 0;
    for (const auto& [name, value] : m_modifiers)
        if (name != "dice")
            total += value;
    return static_cast<int32_t>(std::clamp<int64_t>(total, -1000, 1000));
}

// Makes each unit take the damage stored up in the day's fighting and adds the sum to the side's
// losses. DailyUpdate calls it after both sides have fought.
CFixedPoint CCombatSide::ApplyLosses()
{
    int64_t casualties = 0;
    for (CUnit* unit : m_units)
        casualties += unit->ApplyDamage().GetThousandths();
    const CFixedPoint applied = ToFixed(casualties);
    AddLosses(applied);
    return applied;
}

// Too little strength beats a side at once. Broken morale counts only when the retreat delay of
// the leading country has passed, so a shaken army has to stand for the first days. A side without
// countries has no delay to wait for.
bool CCombatSide::IsDefeated() const
{
    if (m_annihilated || m_units.GetTotalStrength().GetThousandths() < kLeastStrength)
        return true;
    if (!m_countries.empty() && !m_combat.CanRetreat(m_countries.front()))
        return false;
    return IsMoraleBroken();
}

// An empty side is nobody's enemy, so JoinUnit cannot place a unit against it. The defenders of a
// siege answer differently, through the province.
bool CCombatSide::IsEnemyOf(const CUnit& unit) const
{
    return !m_units.IsEmpty() && m_units.AreAllValidOpponents(&unit);
}

bool CCombatSide::IsMoraleBroken() const
{
    return GetAverageMorale().GetThousandths() < Define(52);
}

CFixedPoint CCombatSide::GetAverageMorale() const
{
    return m_units.GetAverageMorale();
}

CCharacter* CCombatSide::GetHighestCommander() const
{
    const CCharacter* best = nullptr;
    // Starting at -1 lets a commander with a martial of 0 be chosen. Among equals the commander of
    // the earlier unit stays.
    int32_t bestValue = -1;
    for (const CUnit* unit : m_units) {
        const CCharacter* commander = unit->GetCommander();
        if (commander == nullptr)
            continue;
        const int32_t value = GetMartialValue(*commander);
        if (value > bestValue) {
            best = commander;
            bestValue = value;
        }
    }
    return FindCharacter(best);
}

// Sends each unit to its retreat province, or deletes it when it has none. DailyUpdate ends the
// battle first, while the side still has its units.
void CCombatSide::RetreatAll()
{
    // A copy, because RemoveUnit and DeleteUnit change the side's list during the loop.
    const std::vector<CUnit*> units(m_units.begin(), m_units.end());
    for (CUnit* unit : units) {
        // The unit lets go of the combat before it is given its move. A pointer to some other
        // combat is left alone.
        if (unit->GetCombat() == &m_combat)
            unit->ClearCombat();
        if (unit->GetSiege() == &m_combat)
            unit->ClearSiege();
        RemoveUnit(*unit, true);
        if (CProvince* retreat = unit->FindRetreatProvince()) {
            // Decided from the game's own state on every machine alike: the
            // retreat is a move in step.
            const CSyncSection section;
            CList<int32_t> path;
            path.PushBack(retreat->GetId());
            unit->AddMovement(path, true);
            unit->SetRetreating(true);
        } else {
            CGameState::DeleteUnit(unit);
        }
    }
}

void CCombatSide::DestroyAllUnits()
{
    while (!m_units.IsEmpty()) {
        CUnit* first = m_units.GetHead()->GetValue();
        CGameState::DeleteUnit(first);
        // A unit the deletion did not take out of the side leaves it here,
        // so that the loop always ends.
        if (!m_units.IsEmpty() && m_units.GetHead()->GetValue() == first)
            Forget(*first);
    }
}

void CCombatSide::AddExperience(CFixedPoint amount)
{
    for (CUnit* unit : m_units)
        for (const auto& subunit : unit->GetSubunits())
            subunit->SetExperience(ToFixed(int64_t{subunit->GetExperience().GetThousandths()} + amount.GetThousandths()));
}

// Frees the units from this combat but leaves alone those that already point to another one. The
// list of countries is not cleared.
void CCombatSide::Detach()
{
    for (CUnit* unit : m_units) {
        if (unit->GetCombat() == &m_combat) {
            unit->ClearCombat();
            unit->SetAttacking(false);
        }
        if (unit->GetSiege() == &m_combat)
            unit->ClearSiege();
    }
    m_units.Clear();
}

// ---- Land sides ----

CSubunit* CLandCombatSide::GetFront(int32_t slot) const
{
    // A slot outside the line gives null, so callers may ask for a neighbour beyond either end.
    return slot >= 0 && slot <= LINE_LENGTH ? m_front[static_cast<size_t>(slot)] : nullptr;
}

CSubunit* CLandCombatSide::GetBack(int32_t slot) const
{
    return slot >= 0 && slot <= LINE_LENGTH ? m_back[static_cast<size_t>(slot)] : nullptr;
}

bool CLandCombatSide::IsInReserves(const CSubunit& subunit) const
{
    return std::find(m_reserves.begin(), m_reserves.end(), &subunit) != m_reserves.end();
}

// The regiment straight ahead comes first. Failing that, the slots within reach are searched from
// the lowest up, so the lowest wins and not the nearest. For slot 15 and a reach of 2 the order is
// 15, then 13, 14, 15, 16, 17. Those unable to fight are passed over.
CSubunit* CLandCombatSide::FindTarget(int32_t slot, int32_t reach) const
{
    if (CSubunit* facing = GetFront(slot); facing != nullptr && facing->CanFight())
        return facing;
    for (int64_t s = int64_t{slot} - reach; s <= int64_t{slot} + reach; ++s) {
        if (s < 0 || s > LINE_LENGTH)
            continue;
        if (CSubunit* candidate = GetFront(static_cast<int32_t>(s)); candidate != nullptr && candidate->CanFight())
            return candidate;
    }
    return nullptr;
}

// Searches the front row alone; a regiment in the back row or the reserves gives -1.
int32_t CLandCombatSide::GetSlotOf(const CSubunit& subunit) const
{
    for (int32_t slot = 0; slot < SLOT_COUNT; ++slot)
        if (m_front[static_cast<size_t>(slot)] == &subunit)
            return slot;
    return -1;
}

bool CLandCombatSide::IsOnFlank(const CLandCombatSide& enemy, int32_t slot) const
{
    // The flank begins at one and a half times the enemy's front strength, measured from slot 15.
    // Against 6 enemy regiments the limit is 9, so slots up to 6 and from 24 on are flanks. With
    // no enemy in front, each slot is a flank.
    const auto occupied =
        static_cast<int32_t>(std::count_if(enemy.m_front.begin(), enemy.m_front.end(), [](const CSubunit* s) { return s != nullptr; }));
    return occupied == 0 || std::abs(slot - 15) >= (3 * occupied) / 2;
}

void CLandCombatSide::AddUnit(CUnit& unit)
{
    const bool siege = GetCombat().GetKind() == COMBAT_SIEGE;
    CProvince* province = GetCombat().GetLocationProvince();
    // Read before the unit joins, because a new besieger can change who holds the province. The
    // comparison further down depends on this earlier value.
    const CCountryTag holder = province != nullptr ? province->GetControllerOrBesieger() : CCountryTag();
    const bool had = HasUnit(unit);
    CCombatSide::AddUnit(unit);
    if (had)
        return;
    if (!siege) {
        CountMen(unit);
        // A unit that comes after deployment goes to the reserves, from which Reorganise brings it
        // into the line. Before deployment nothing is needed, as Deploy goes through all units.
        if (m_deployed && !m_reading && IsInGame())
            for (const auto& subunit : unit.GetSubunits())
                if (!IsInReserves(*subunit))
                    m_reserves.push_back(subunit.get());
    } else if (province != nullptr && !(province->GetControllerOrBesieger() == holder)) {
        UpdateProvinceHolder(*province, holder);
    }
}

void CLandCombatSide::RemoveUnit(CUnit& unit, bool quiet)
{
    const bool siege = GetCombat().GetKind() == COMBAT_SIEGE;
    CProvince* province = GetCombat().GetLocationProvince();
    const CCountryTag holder = province != nullptr ? province->GetControllerOrBesieger() : CCountryTag();
    // The slots and reserves hold plain pointers to the unit's subunits, so they are emptied
    // together with the unit's own entry.
    RemoveSubunitsOf(unit);
    CCombatSide::RemoveUnit(unit, quiet);
    // The last besieger's departure can give the province back to its controller, and then the
    // holder and the territories must follow.
    if (siege && province != nullptr && !(province->GetControllerOrBesieger() == holder))
        UpdateProvinceHolder(*province, holder);
}

void CLandCombatSide::RemoveSubunit(const CSubunit& subunit)
{
    std::erase(m_reserves, &subunit);
    for (CSubunit*& slot : m_front)
        if (slot == &subunit)
            slot = nullptr;
    for (CSubunit*& slot : m_back)
        if (slot == &subunit)
            slot = nullptr;
}

// Places the regiments once, at the start of the battle; later calls do nothing. It uses the
// enemy's regiment count but not its slots, so either side can deploy first.
void CLandCombatSide::Deploy(const CLandCombatSide& enemy)
{
    if (m_deployed)
        return;
    m_deployed = true;
    struct SPowered
    {
        CSubunit* subunit;
        int64_t power;
    };
    std::vector<SPowered> archers;
    std::vector<SPowered> cavalry;
    std::vector<SPowered> infantry;
    const auto insert = [](std::vector<SPowered>& list, CSubunit* subunit) {
        // Power is morale times strength, and each list runs from strongest to weakest. A morale
        // of 3.000 at a strength of 0.800 gives 3000 * 800 / 1000 = 2400. A newcomer goes in front
        // of the first weaker one, so equals keep the order of their units.
        const int64_t power = int64_t{subunit->GetMorale().GetThousandths()} * subunit->GetStrength().GetThousandths() / 1000;
        const auto at = std::find_if(list.begin(), list.end(), [&](const SPowered& held) { return held.power < power; });
        list.insert(at, SPowered{subunit, power});
    };
    for (CUnit* unit : m_units)
        for (const auto& held : unit->GetSubunits()) {
            CSubunit* subunit = held.get();
            // A regiment that already has a place is not placed a second time.
            if (IsInReserves(*subunit) || GetSlotOf(*subunit) >= 0)
                continue;
            if (!subunit->CanFight()) {
                m_reserves.push_back(subunit);
                continue;
            }
            const int32_t category = subunit->GetCategory();
            if (category == SUBUNIT_HORSE_ARCHERS || category == SUBUNIT_ARCHERS)
                insert(archers, subunit);
            else if (category == SUBUNIT_CAVALRY)
                insert(cavalry, subunit);
            else
                insert(infantry, subunit);
        }

    const auto infantryCount = static_cast<int32_t>(infantry.size());
    const auto cavalryCount = static_cast<int32_t>(cavalry.size());
    int32_t width = infantryCount;
    int32_t wing = cavalryCount / 2;
    // When infantry and cavalry together do not fit in the line, places are set aside for the
    // flanks. From 16 infantry up each flank is 7; with 10 infantry it is 7 + (16 - 10 + 1) / 2 =
    // 10. Infantry gives up width only where both flanks would not fit beside it.
    if (infantryCount + cavalryCount > LINE_LENGTH) {
        const int32_t flank = infantryCount >= 16 ? 7 : 7 + (16 - infantryCount + 1) / 2;
        wing = std::min(wing, flank);
        if (infantryCount + 2 * flank > LINE_LENGTH)
            width = LINE_LENGTH - 2 * flank;
    }
    // Infantry does not spread wider than the enemy has regiments; the surplus stands behind or in
    // reserve.
    width = std::min(width, enemy.GetUnits().CountRegimentsOfArmies());
    if (wing < 1 && cavalryCount > 0)
        wing = 1;
    width = std::max(width, 0);

    // Archers take the back row first, since the infantry and cavalry below fill only back places
    // still empty. The wing width serves here alone, as the limit for archers behind the cavalry;
    // k is a place in filling order, which GetLineSlot turns into a slot.
    for (size_t i = 0; i < archers.size(); ++i) {
        const auto k = static_cast<int32_t>(i);
        if (k < width + wing && k < LINE_LENGTH)
            m_back[static_cast<size_t>(GetLineSlot(k))] = archers[i].subunit;
        else
            m_reserves.push_back(archers[i].subunit);
    }
    for (size_t i = 0; i < infantry.size(); ++i) {
        const auto k = static_cast<int32_t>(i);
        // The first regiments, the strongest, form the front. The next ones stand behind them in
        // the same order where no archer does, and what is left goes to the reserves.
        if (k < width) {
            m_front[static_cast<size_t>(GetLineSlot(k))] = infantry[i].subunit;
        } else if (k < 2 * width && m_back[static_cast<size_t>(GetLineSlot(k - width))] == nullptr) {
            m_back[static_cast<size_t>(GetLineSlot(k - width))] = infantry[i].subunit;
        } else {
            m_reserves.push_back(infantry[i].subunit);
        }
    }
    for (size_t i = 0; i < cavalry.size(); ++i) {
        const auto c = static_cast<int32_t>(i);
        if (width + c < LINE_LENGTH) {
            m_front[static_cast<size_t>(GetLineSlot(width + c))] = cavalry[i].subunit;
            continue;
        }
        // Cavalry that runs past the end of the line starts again behind the first cavalry. The
        // first one too many has width + c equal to LINE_LENGTH, which makes its place here
        // exactly width.
        const int32_t behind = 2 * width + c - LINE_LENGTH;
        if (behind >= 0 && behind < LINE_LENGTH && m_back[static_cast<size_t>(GetLineSlot(behind))] == nullptr)
            m_back[static_cast<size_t>(GetLineSlot(behind))] = cavalry[i].subunit;
        else
            m_reserves.push_back(cavalry[i].subunit);
    }
}

// Hands out the first reserve able to fight and takes it off the list. The unfit stay where they
// are, so null means none fit, not that the list is empty.
CSubunit* CLandCombatSide::TakeFitReserve()
{
    const auto fit = std::find_if(m_reserves.begin(), m_reserves.end(), [](const CSubunit* s) { return s->CanFight(); });
    if (fit == m_reserves.end())
        return nullptr;
    CSubunit* taken = *fit;
    m_reserves.erase(fit);
    return taken;
}

// Prepares the line for a day's fighting: worn-out regiments leave the front, the back row moves
// up, reserves refill the back row, and gaps are moved outwards. Start runs it once both sides are
// deployed, and Fight at the start of each side's attack.
void CLandCombatSide::Reorganise(const CLandCombatSide& enemy)
{
    for (int32_t k = 0; k < LINE_LENGTH; ++k) {
        const auto s = static_cast<size_t>(GetLineSlot(k));
        // A regiment that can no longer fight goes to the end of the reserves, which frees its
        // slot for the one behind it.
        if (m_front[s] != nullptr && !m_front[s]->CanFight()) {
            m_reserves.push_back(m_front[s]);
            m_front[s] = nullptr;
        }
        if (m_back[s] == nullptr)
            continue;
        // The regiment behind steps straight forward, or else into an empty slot beside it, the
        // higher one first. If all three are taken it stays in the back row.
        if (m_front[s] == nullptr)
            m_front[s] = m_back[s];
        else if (s + 1 < LINE_LENGTH && m_front[s + 1] == nullptr)
            m_front[s + 1] = m_back[s];
        else if (s >= 1 && m_front[s - 1] == nullptr)
            m_front[s - 1] = m_back[s];
        else
            continue;
        m_back[s] = nullptr;
    }
    // Gives fit reserves to the slots that meet the condition and stops when none are left. They
    // enter the back row after the move forward above, so they reach the front on a later call at
    // the earliest.
    const auto fill = [&](auto condition) {
        for (int32_t k = 0; k < LINE_LENGTH; ++k) {
            const auto s = static_cast<size_t>(GetLineSlot(k));
            if (!condition(s))
                continue;
            CSubunit* reserve = TakeFitReserve();
            if (reserve == nullptr)
                return;
            m_back[s] = reserve;
        }
    };
    // The order of the three passes is the order of need: empty columns that face an enemy, then
    // any empty columns, then any free place in the back row.
    fill([&](size_t s) { return m_front[s] == nullptr && m_back[s] == nullptr && enemy.m_front[s] != nullptr; });
    fill([&](size_t s) { return m_front[s] == nullptr && m_back[s] == nullptr; });
    fill([&](size_t s) { return m_back[s] == nullptr; });
    // Closes gaps towards the middle by pulling in the neighbour on the outer side. As the loop
    // runs upwards, a gap from slot 15 on travels to the end in one pass, while a gap below 15
    // moves by one slot in each call. Slots 0 and 29 serve only as sources.
    for (size_t i = 1; i <= 28; ++i) {
        if (m_front[i] != nullptr)
            continue;
        const size_t from = i < 15 ? i - 1 : i + 1;
        m_front[i] = m_front[from];
        m_front[from] = nullptr;
    }
}

void CLandCombatSide::Fight(CCombatSide& enemySide)
{
    // The cast holds because CLandCombat creates both of its sides as land sides.
    auto& enemy = static_cast<CLandCombatSide&>(enemySide);
    Reorganise(enemy);
    // Both totals must have been built for the day. The difference is added to the dice, so a side
    // with 2 against an enemy with -1 attacks with its roll plus 3.
    const int32_t modifier = GetModifierTotal() - enemy.GetModifierTotal();
    if (CCharacter* commander = GetHighestCommander(); commander != nullptr && commander->IsValid())
        TriggerCommanderAction("in_land_battle", *commander);
    const CFixedPoint frontFactor = GetDefines().GetMilitary(40);
    const CFixedPoint backFactor = GetDefines().GetMilitary(41);
    for (int32_t k = 0; k < LINE_LENGTH; ++k) {
        const auto s = static_cast<size_t>(GetLineSlot(k));
        if (const CSubunit* front = m_front[s])
            Attack(enemy, *front, static_cast<int32_t>(s), modifier, frontFactor);
        // From the back row only archers and horse archers attack, at the back row's own factor.
        // Others standing there wait to move up.
        if (const CSubunit* back = m_back[s];
            back != nullptr && (back->GetCategory() == SUBUNIT_HORSE_ARCHERS || back->GetCategory() == SUBUNIT_ARCHERS))
            Attack(enemy, *back, static_cast<int32_t>(s), modifier, backFactor);
    }
    // A rally raises the morale of each subunit after the attacks, so the gain does not count
    // against the damage dealt today.
    if (GetEvent() != COMBAT_RALLY)
        return;
    const int64_t rally = Define(42);
    for (CUnit* unit : m_units)
        for (const auto& subunit : unit->GetSubunits()) {
            const CCountryTag& owner = subunit->GetOwnerTag();
            const CCountry* country = owner.IsValid() ? owner.GetCountry() : nullptr;
            const int64_t land = country != nullptr ? country->GetLandMorale().GetThousandths() : 0;
            // The highest morale is the country's land morale raised by the bonus for the
            // category. With 3.000 and a bonus of 0.100 it is 3000 * 1100 / 1000 = 3300. A subunit
            // without a country has a limit of 0.
            const int64_t most = land * (1000 + CountryModifier(owner, CategoryKeyword(subunit->GetCategory(), 0))) / 1000;
            subunit->SetMorale(ToFixed(std::min<int64_t>(most, subunit->GetMorale().GetThousandths() + rally)));
        }
}

// Works out one regiment's blow as a chain of factors in thousandths, each product divided before
// the next, so reordering the steps changes the rounding. The result is stored on the target and
// takes effect in ApplyLosses. Without a target in reach nothing happens.
void CLandCombatSide::Attack(CLandCombatSide& enemy, const CSubunit& attacker, int32_t slot, int32_t modifier,
                             CFixedPoint rowFactor) const
{
    const int32_t reach = attacker.GetType() != nullptr ? attacker.GetType()->GetManeuver() : 0;
    CSubunit* target = enemy.FindTarget(slot, reach);
    if (target == nullptr)
        return;
    const CCountryTag& owner = attacker.GetOwnerTag();
    const int32_t category = attacker.GetCategory();
    // A dice of 4 with a modifier of 1 is a roll of 5, or 200. A row factor of 0.500 makes that
    // 100, and a discipline of 0.100 raises it to 100 * 1100 / 1000 = 110.
    int64_t damage = GetRollDamage(GetDice() + modifier).GetThousandths();
    damage = damage * rowFactor.GetThousandths() / 1000;
    damage = damage *
             (1000 + CountryModifier(owner, KEYWORD_DISCIPLINE) + CountryModifier(owner, CategoryKeyword(category, 1))) /
             1000;
    // The bonus for loyalty applies only while the character the regiment is loyal to commands its
    // own unit.
    if (const CCharacter* loyal = attacker.GetLoyalCharacter(); loyal != nullptr && loyal->IsValid() &&
                                                                attacker.GetUnit() != nullptr &&
                                                                attacker.GetUnit()->GetCommander() == loyal)
        damage = damage * (1000 + Define(48)) / 1000;
    // A regiment without a type keeps its damage unchanged, as 1000 stands for a factor of one.
    const int64_t efficiency =
        attacker.GetType() != nullptr ? attacker.GetType()->GetEfficiency(target->GetCategory()).GetThousandths() : 1000;
    damage = damage * efficiency / 1000;
    const CCountryTag& targetOwner = target->GetOwnerTag();
    int64_t bonus = 1000 + CountryModifier(owner, CategoryKeyword(category, 2)) -
                    CountryModifier(targetOwner, CategoryKeyword(target->GetCategory(), 3));
    // Archers behind the target shield it: a share of their own defensive value, set by the back
    // row factor, is taken off the bonus.
    if (const int32_t t = enemy.GetSlotOf(*target); t >= 0) {
        const CSubunit* archer = enemy.GetBack(t);
        if (archer != nullptr &&
            (archer->GetCategory() == SUBUNIT_HORSE_ARCHERS || archer->GetCategory() == SUBUNIT_ARCHERS))
            bonus -= Define(41) *
                     CountryModifier(archer->GetOwnerTag(), CategoryKeyword(archer->GetCategory(), 3)) / 1000;
    }
    // Experience lowers the hit. If the define were 0.500, an experience of 50.000 would give
    // 50000 * 500 / 1000 / 100 = 250, so a quarter of the hit would be lost.
    const int64_t experience = int64_t{target->GetExperience().GetThousandths()} * Define(38) / 1000 / 100;
    int64_t hit = damage * bonus / 1000 * (1000 - experience) / 1000;
    // Tells the front row from the back by its factor: the back row is passed exactly this define,
    // so it fails the test. Envelopment and wedge thus help the front row, the one on the flanks
    // and the other away from them.
    if (rowFactor.GetThousandths() > Define(41)) {
        const bool flank = IsOnFlank(enemy, slot);
        if (GetEvent() == COMBAT_ENVELOPE && flank)
            hit = hit * (1000 + Define(43)) / 1000;
        if (GetEvent() == COMBAT_WEDGE && !flank)
            hit = hit * (1000 + Define(44)) / 1000;
    }
    if (GetEvent() == COMBAT_FORCE_ATTACK)
        hit = hit * (1000 + Define(45)) / 1000;
    // Holding ground is the enemy's event and reduces what it suffers. Both sides must therefore
    // have chosen their events before either fights.
    if (enemy.GetEvent() == COMBAT_HOLD_GROUND)
        hit = hit * (1000 - Define(46)) / 1000;
    // The first amount shrinks with the attacker's own strength, so a worn regiment does less of
    // it. The second is the hit without that scaling.
    const int64_t strength = hit * attacker.GetStrength().GetThousandths() / 1000 * Define(47) / 1000;
    target->AddDamage(ToFixed(strength), ToFixed(hit));
}

// In a battle the front row alone decides, whatever the morale of the back row and the reserves,
// and an empty front counts as broken. A siege uses the average over its infantry. Morale exactly
// at the limit is broken in a battle but not in a siege.
bool CLandCombatSide::IsMoraleBroken() const
{
    if (GetCombat().GetKind() == COMBAT_SIEGE)
        return GetAverageMorale().GetThousandths() < Define(52);
    int64_t sum = 0;
    int64_t count = 0;
    for (const CSubunit* subunit : m_front)
        if (subunit != nullptr) {
            sum += subunit->GetMorale().GetThousandths();
            ++count;
        }
    return count == 0 || sum / count <= Define(52);
}

// In a siege the average covers all infantry. In a battle it covers the front regiments that have
// a target in reach, so idle ones do not distort it. With nobody to count the result is zero.
CFixedPoint CLandCombatSide::GetAverageMorale() const
{
    int64_t sum = 0;
    int64_t count = 0;
    if (GetCombat().GetKind() == COMBAT_SIEGE) {
        for (const CUnit* unit : m_units)
            for (const auto& subunit : unit->GetSubunits())
                if (subunit->IsInfantry()) {
                    sum += subunit->GetMorale().GetThousandths();
                    ++count;
                }
    } else {
        const CCombatSide& other = IsAttacker() ? GetCombat().GetDefender() : GetCombat().GetAttacker();
        const auto* enemy = dynamic_cast<const CLandCombatSide*>(&other);
        for (int32_t k = 0; k < LINE_LENGTH && enemy != nullptr; ++k) {
            const CSubunit* subunit = m_front[static_cast<size_t>(GetLineSlot(k))];
            if (subunit == nullptr)
                continue;
            const int32_t reach = subunit->GetType() != nullptr ? subunit->GetType()->GetManeuver() : 0;
            if (enemy->FindTarget(GetLineSlot(k), reach) == nullptr)
                continue;
            sum += subunit->GetMorale().GetThousandths();
            ++count;
        }
    }
    return count > 0 ? ToFixed(sum / count) : CFixedPoint();
}

void CLandCombatSide::CheckCombatEvents()
{
    // Cleared first, so an event lasts one day and a side that loses its commander has none.
    SetEvent(COMBAT_NONE);
    CCharacter* commander = GetHighestCommander();
    if (IsSyncTraceEnabled())
        TARN_LOG(LOG_RANDOM) << "CreateCombatEvent\nhighest cmdr "
                             << (commander != nullptr ? commander->GetId().GetNumber() : 0) << "\nnum units "
                             << m_units.GetCount() << "\n";
    if (commander == nullptr || !commander->IsValid())
        return;
    const int64_t charisma = GetCharismaValue(*commander);
    const int64_t countryChance = CountryModifier(commander->GetEmployerTag(), KEYWORD_BATTLE_EVENT_CHANCE);
    const int64_t ownChance = commander->GetModifier().GetKeywordValue(KEYWORD_BATTLE_EVENT_CHANCE).GetThousandths();
    // A charisma of 8 without modifiers gives 8 * 10000 = 80000, and after the division by 1000
    // below a roll under 80 out of 1000 succeeds. Modifiers that add up to 0.250 raise that limit
    // to 100.
    const int64_t chance = charisma * 10000 * (1000 + countryChance + ownChance) / 1000;
    const int32_t roll = Random(41) % 1000;
    if (IsSyncTraceEnabled())
        TARN_LOG(LOG_RANDOM) << "chance " << chance << "\ncheck combat events... " << roll << "\n";
    if (roll >= chance / 1000)
        return;
    // The choice falls among the tactics this commander knows, each with the same share. A
    // successful roll by a commander who knows none brings no event.
    std::vector<int32_t> candidates;
    for (int32_t event = 0; event < COMBAT_EVENT_COUNT; ++event)
        if (commander->HasCombatTactic(event))
            candidates.push_back(event);
    if (candidates.empty())
        return;
    SetEvent(candidates[static_cast<size_t>(Random(42) % static_cast<int32_t>(candidates.size()))]);
}

// ---- Naval sides ----

void CNavalCombatSide::AddUnit(CUnit& unit)
{
    CCombatSide::AddUnit(unit);
}

// Sets the starting position from the commander's martial and one random draw. A martial of 6
// gives a base of 700; a draw of 0.5 makes r 500, so the result is 350 + 233 = 583 thousandths. A
// third of the base is certain whatever the draw.
void CNavalCombatSide::Position()
{
    int64_t base = 100;
    if (const CCharacter* commander = GetHighestCommander(); commander != nullptr && commander->IsValid())
        base += 100 * int64_t{GetMartialValue(*commander)};
    const float draw = RandomFloat(31);
    const auto r = static_cast<int64_t>((draw + 0.0005f) * 1000.0f);
    m_positioning = ToFixed(base * r / 1000 + base * 1000 / 3000);
}

void CNavalCombatSide::Fight(CCombatSide& enemy)
{
    const int32_t modifier = GetModifierTotal() - enemy.GetModifierTotal();
    // A badly placed side improves by 0.020 a day until it reaches 0.400. A better start is left
    // as it is.
    if (m_positioning.GetThousandths() < 400)
        m_positioning = ToFixed(int64_t{m_positioning.GetThousandths()} + 20);
    if (IsSyncTraceEnabled())
        TARN_LOG(LOG_RANDOM) << "Positioning " << m_positioning.GetThousandths() << " vMin = 400\n";
    if (CCharacter* commander = GetHighestCommander(); commander != nullptr && commander->IsValid())
        TriggerCommanderAction("in_naval_battle", *commander);

    // Gathers enemy ships in unit order up to MAX_TARGETS. Ships beyond that cannot be picked as
    // new targets, though they still fight.
    std::vector<CSubunit*> targets;
    for (CUnit* unit : enemy.GetUnits())
        for (const auto& ship : unit->GetSubunits())
            if (static_cast<int32_t>(targets.size()) < MAX_TARGETS)
                targets.push_back(ship.get());
    if (targets.empty())
        return;
    const auto count = static_cast<int32_t>(targets.size());
    const int32_t percent = m_positioning.GetThousandths() / 10;
    std::vector<CSubunit*> own;
    for (CUnit* unit : m_units)
        for (const auto& ship : unit->GetSubunits())
            own.push_back(ship.get());
    for (CSubunit* ship : own) {
        CSubunit* target = ship->GetTarget();
        if (target != nullptr) {
            // A ship keeps its target from day to day unless one of these cases drops it. Below
            // 0.200 the position itself can lose it: at 0.150 percent is 15, so draws of 16 to 19
            // out of 20 do.
            if (m_positioning.GetThousandths() < 200 && Random(6) % 20 > percent) {
                target = nullptr;
            } else if (target->GetOwnerTag().GetIndex() == ship->GetOwnerTag().GetIndex()) {
                // The target is a ship of the same country, picked by mistake earlier; on an even
                // chance the error is noticed and the target dropped.
                if (Random(6) % 100 < 50)
                    target = nullptr;
            } else if (target->GetUnit() == nullptr || !enemy.HasUnit(*target->GetUnit())) {
                target = nullptr;
            }
        }
        if (target == nullptr) {
            // Both numbers are drawn before either is used. The first decides whether the ship
            // finds an enemy, which a better position makes likelier; the second picks the enemy
            // or, failing that, decides on a mistake.
            const int32_t c = Random(6) % 100;
            const int32_t d = Random(6);
            if (c <= percent) {
                target = targets[static_cast<size_t>(d % count)];
            } else if (d % 100 < 10) {
                const int32_t k = Random(6) % static_cast<int32_t>(own.size());
                int32_t index = 0;
                for (CSubunit* other : own) {
                    if (other == ship)
                        continue;
                    // The count skips the ship itself, so with 4 ships k runs from 0 to 3 but only
                    // 0 to 2 match. The highest draw leaves the ship without a target, and so does
                    // a side of one ship.
                    if (index++ == k) {
                        target = other;
                        break;
                    }
                }
            }
        }
        ship->SetTarget(target);
        if (target != nullptr)
            AttackShip(*ship, *target, modifier);
    }
}

// The same chain as the land attack but without rows, events or shielding archers, and with
// defines of its own for experience and strength. Mercenary ships get no discipline or category
// bonus in the first step, though the later bonus still applies to them.
void CNavalCombatSide::AttackShip(CSubunit& ship, CSubunit& target, int32_t modifier) const
{
    const CCountryTag& owner = ship.GetOwnerTag();
    int64_t damage = GetRollDamage(GetDice() + modifier).GetThousandths();
    if (!ship.IsMercenary())
        damage = damage *
                 (1000 + CountryModifier(owner, KEYWORD_DISCIPLINE) +
                  CountryModifier(owner, CategoryKeyword(ship.GetCategory(), 1))) /
                 1000;
    if (const CCharacter* loyal = ship.GetLoyalCharacter(); loyal != nullptr && loyal->IsValid() &&
                                                            ship.GetUnit() != nullptr &&
                                                            ship.GetUnit()->GetCommander() == loyal)
        damage = damage * (1000 + Define(48)) / 1000;
    const int64_t efficiency =
        ship.GetType() != nullptr ? ship.GetType()->GetEfficiency(target.GetCategory()).GetThousandths() : 1000;
    damage = damage * efficiency / 1000;
    const int64_t bonus = 1000 + CountryModifier(owner, CategoryKeyword(ship.GetCategory(), 2)) -
                          CountryModifier(target.GetOwnerTag(), CategoryKeyword(target.GetCategory(), 3));
    const int64_t experience = int64_t{target.GetExperience().GetThousandths()} * Define(37) / 1000 / 100;
    const int64_t hit = damage * bonus / 1000 * (1000 - experience) / 1000;
    const int64_t strength = hit * ship.GetStrength().GetThousandths() / 1000 * Define(39) / 1000;
    target.AddDamage(ToFixed(strength), ToFixed(hit));
}

// Losses at sea are whole ships, 1.000 for each one the stored damage will destroy. They are
// counted before ApplyDamage deals with that damage. The strength lost is added up separately, and
// the return value is zero.
CFixedPoint CNavalCombatSide::ApplyLosses()
{
    for (CUnit* unit : m_units)
        for (const auto& ship : unit->GetSubunits())
            if (ship->IsDestroyedByDamage())
                AddLosses(CFixedPoint::FromThousandths(1000));
    int64_t lost = 0;
    for (CUnit* unit : m_units)
        lost += unit->ApplyDamage().GetThousandths();
    m_navalDamage = ToFixed(int64_t{m_navalDamage.GetThousandths()} + lost);
    return CFixedPoint();
}

// A besieged province can be defended without any unit, and the general rule would then find no
// enemy. So the war between the province's controller and the unit's owner decides.
bool CSiegeDefenderSide::IsEnemyOf(const CUnit& unit) const
{
    const CProvince* province = GetCombat().GetLocationProvince();
    return province != nullptr && IsAtWar(province->GetController(), unit.GetOwner());
}

// ---- Combats ----

CCombat::~CCombat()
{
    // Either side can be null here, as the sides are made by CreateSides and not with the combat
    // itself.
    for (CCombatSide* side : {m_attacker.get(), m_defender.get()}) {
        if (side == nullptr)
            continue;
        // The units' pointers to this combat have already expired.
        for (CUnit* unit : side->GetUnits())
            if (unit->GetCombat() == nullptr && unit->IsInCombat()) {
                unit->ClearCombat();
                unit->SetAttacking(false);
            }
    }
}

CProvince* CCombat::GetLocationProvince() const
{
    return m_location != 0 ? FindProvince(m_location) : nullptr;
}

// Also draws a pixel inside the province and takes the combat's terrain from it, so battles in one
// province can meet different ground. Without a map or a template the terrain is left unchanged.
void CCombat::SetLocation(CProvince& province)
{
    m_location = province.GetId();
    const CMap* map = GetMap();
    const CProvinceTemplate* place = map != nullptr ? map->GetProvinceTemplate(m_location) : nullptr;
    if (place == nullptr)
        return;
    const int32_t x = place->GetBoxX();
    const int32_t y = place->GetBoxY();
    // At least 1, because the size is a divisor in the draws below.
    const int32_t width = std::max(place->GetBoxWidth(), 1);
    const int32_t height = std::max(place->GetBoxHeight(), 1);
    bool found = false;
    CPoint pixel{};
    for (int32_t draw = 0; draw < kMaxPlacementDraws && !found; ++draw) {
        pixel.x = x + Random(7) % width;
        pixel.y = y + Random(7) % height;
        // The box can reach over neighbouring provinces, so a pixel counts only if it belongs to
        // this one.
        found = map->GetProvinceTemplateAt(pixel) == place;
    }
    // A template whose box holds none of its pixels (or too few to hit):
    // the first pixel of the template in its box, else the box's centre.
    for (int32_t py = y; py < y + height && !found; ++py)
        for (int32_t px = x; px < x + width && !found; ++px) {
            pixel = CPoint{px, py};
            found = map->GetProvinceTemplateAt(pixel) == place;
        }
    if (!found) {
        pixel = CPoint{x + width / 2, y + height / 2};
        TARN_LOG(LOG_ERROR) << "Province " << m_location << " holds no pixel of its own in its box; the combat stands at "
                            << pixel.x << "," << pixel.y << "\n";
    }
    m_terrain = map->GetTerrainAt(pixel);
}

// A unit joins against the one side it is hostile to. When it is hostile to both or to neither
// there is no clear place for it, and the answer is false, as it is for a unit already taking
// part.
bool CCombat::JoinUnit(CUnit& unit)
{
    if (m_attacker->HasUnit(unit) || m_defender->HasUnit(unit))
        return false;
    const bool attackerHostile = m_attacker->IsEnemyOf(unit);
    const bool defenderHostile = m_defender->IsEnemyOf(unit);
    if (defenderHostile && !attackerHostile) {
        AddAttacker(unit);
        return true;
    }
    if (attackerHostile && !defenderHostile) {
        AddDefender(&unit);
        return true;
    }
    return false;
}

void CCombat::Attach(CUnit& unit)
{
    // The lock fails when no shared pointer owns the combat, and the unit would then stand in the
    // side's list without pointing back. A combat must be owned that way before units are added.
    const std::shared_ptr<CCombat> self = weak_from_this().lock();
    if (self == nullptr)
        return;
    if (GetKind() == COMBAT_SIEGE)
        unit.SetSiege(std::static_pointer_cast<CSiegeCombat>(self));
    else
        unit.SetCombat(self);
}

void CCombat::AddAttacker(CUnit& unit)
{
    m_attacker->AddUnit(unit);
    Attach(unit);
    // The attacking flag belongs to battles; a siege leaves it as it was.
    if (IsBattle())
        unit.SetAttacking(true);
}

void CCombat::AddDefender(CUnit* unit)
{
    if (unit == nullptr)
        return;
    m_defender->AddUnit(*unit);
    Attach(*unit);
    if (IsBattle())
        unit->SetAttacking(false);
}

void CCombat::Start()
{
    SendStartMessages();
}

// Breaks the links from units and province to this combat. The province is cleared only if it
// still points here, so a battle or siege that has taken this one's place stays.
void CCombat::Detach()
{
    m_attacker->Detach();
    m_defender->Detach();
    if (CProvince* province = GetLocationProvince()) {
        if (GetKind() == COMBAT_SIEGE) {
            if (province->GetSiege().get() == this)
                province->SetSiege(nullptr);
        } else if (province->GetBattle().get() == this) {
            province->ClearBattle();
        }
    }
}

void CCombat::RemoveUnit(CUnit& unit, bool quiet)
{
    if (GetKind() == COMBAT_SIEGE) {
        if (unit.GetSiege() == this)
            unit.ClearSiege();
    } else {
        const CUnitList& attackers = m_attacker->GetUnits();
        const CUnitList& defenders = m_defender->GetUnits();
        // The battle ends while its last unit is still listed, so EndBattle finds the side
        // complete. Its argument is true when the attacker is the loser, here and in the other
        // calls.
        if (attackers.GetCount() == 1 && m_attacker->HasUnit(unit))
            EndBattle(true);
        else if (defenders.GetCount() == 1 && m_defender->HasUnit(unit))
            EndBattle(false);
        if (unit.GetCombat() == this)
            unit.ClearCombat();
    }
    // A quiet removal leaves the unit's attacking flag as it is.
    if (!quiet)
        unit.SetAttacking(false);
    m_attacker->RemoveUnit(unit, quiet);
    m_defender->RemoveUnit(unit, quiet);
}

void CCombat::RemoveSubunit(const CSubunit& subunit)
{
    m_attacker->RemoveSubunit(subunit);
    m_defender->RemoveSubunit(subunit);
}

// Asks both sides, as the unit can be on either, and a side that does not hold it is unaffected.
void CCombat::ForgetUnit(const CUnit& unit)
{
    m_attacker->Forget(unit);
    m_defender->Forget(unit);
}

std::string CCombat::GetName() const
{
    const CProvince* province = GetLocationProvince();
    return Localise(IsBattle() ? "BATTLE_OF" : "SIEGE_OF") + " " + (province != nullptr ? province->GetName() : std::string());
}

// Tells whether the wars behind the combat still stand, for example after a peace.
bool CCombat::IsValid() const
{
    const std::vector<CCountryTag>& attackers = m_attacker->GetCountries();
    const std::vector<CCountryTag>& defenders = m_defender->GetCountries();
    if (GetKind() == COMBAT_SIEGE) {
        const CProvince* province = GetLocationProvince();
        if (attackers.empty() || province == nullptr)
            return false;
        const CCountryTag& controller = province->GetController();
        // One besieging unit is enough: it must not be expelled, and its owner must be at war with
        // the province's controller.
        for (const CUnit* unit : m_attacker->GetUnits())
            if (!unit->IsExpelled() && !(unit->GetOwner() == controller) && IsAtWar(unit->GetOwner(), controller))
                return true;
        return false;
    }
    if (attackers.empty() || defenders.empty())
        return false;
    // Each country needs at least one enemy on the other side and must not be at war with anyone
    // on its own. A single country that made peace with all its opponents makes the whole battle
    // invalid.
    const auto sideValid = [](const std::vector<CCountryTag>& own, const std::vector<CCountryTag>& enemies) {
        for (const CCountryTag& tag : own) {
            if (std::none_of(enemies.begin(), enemies.end(), [&](const CCountryTag& e) { return IsAtWar(tag, e); }))
                return false;
            if (std::any_of(own.begin(), own.end(), [&](const CCountryTag& o) { return IsAtWar(tag, o); }))
                return false;
        }
        return true;
    };
    return sideValid(attackers, defenders) && sideValid(defenders, attackers);
}

bool CCombat::CanRetreat(const CCountryTag& tag) const
{
    int64_t least = kRetreatDays;
    if (tag.GetIndex() != 0 && tag.GetLetters() != "XXX" && tag.GetCountry() != nullptr) {
        least = kRetreatDays + CountryModifier(tag, KEYWORD_RETREAT_DELAY) / 1000;
        least = std::max<int64_t>(least, 1);
    }
    return m_duration >= least;
}

// Each war between a pair of opposing countries gets today as its date of action. Pairs without a
// war are passed over.
void CCombat::MarkWarsActive() const
{
    const CDate today = GetToday();
    for (const CCountryTag& attacker : m_attacker->GetCountries()) {
        const CCountry* country = attacker.IsValid() ? attacker.GetCountry() : nullptr;
        if (country == nullptr)
            continue;
        for (const CCountryTag& defender : m_defender->GetCountries()) {
            if (!defender.IsValid())
                continue;
            if (CWar* war = country->GetRelation(defender).GetWar())
                war->SetActionDate(today);
        }
    }
}

// Wipes out a side that is hopelessly outnumbered and returns true if the battle ended. With a
// ratio of 10 and an attack of 12.000, a defence below 1.200 is overrun. With needBrokenMorale the
// victim's morale must be broken as well. The defender is tested first.
bool CCombat::CheckOverrun(int32_t ratio, bool needBrokenMorale)
{
    const int64_t attack = m_attacker->GetUnits().GetTotalStrength().GetThousandths();
    const int64_t defence = m_defender->GetUnits().GetTotalStrength().GetThousandths();
    bool attackerMay = false;
    bool defenderMay = false;
    const CCountry* attackerCountry = m_attacker->GetLeadingCountry().GetCountry();
    const CCountry* defenderCountry = m_defender->GetLeadingCountry().GetCountry();
    if (!m_attacker->GetCountries().empty() && !m_defender->GetCountries().empty() && attackerCountry != nullptr &&
        defenderCountry != nullptr) {
        const int64_t tA = attackerCountry->GetTechnologyGroup().GetModifier().GetThousandths();
        const int64_t tD = defenderCountry->GetTechnologyGroup().GetModifier().GetThousandths();
        // A side may overrun while its technology is at most 0.400 behind. At 0.500 against 0.800
        // the difference is -300 and it may; at 0.300 it is -500 and it may not.
        attackerMay = tA - tD >= kOverrunTechnology;
        defenderMay = tD - tA >= kOverrunTechnology;
    }
    if (!needBrokenMorale || m_defender->IsMoraleBroken()) {
        if (defence < attack / ratio && attackerMay) {
            // The mark is set and the battle ended before the units are destroyed, so EndBattle
            // still sees them and knows how they were lost.
            m_defender->SetAnnihilated(true);
            EndBattle(false);
            m_defender->DestroyAllUnits();
            return true;
        }
    }
    if (needBrokenMorale && !m_attacker->IsMoraleBroken())
        return false;
    if (attack < defence / ratio && defenderMay) {
        m_attacker->SetAnnihilated(true);
        EndBattle(true);
        m_attacker->DestroyAllUnits();
        return true;
    }
    return false;
}

// Runs one day of battle and returns true once it is over. The order matters: events and modifiers
// for both sides, then both attacks, then the losses, and last the question of who is beaten.
bool CCombat::DailyUpdate()
{
    MarkWarsActive();
    ++m_duration;
    // The value -1 marks a battle that has not fought yet. It rolls its first dice and is checked
    // once for an overrun at ten to one, whatever the morale.
    if (m_day == -1) {
        m_attacker->RollDice();
        m_defender->RollDice();
        m_day = 0;
        if (CheckOverrun(10, false))
            return true;
    }
    if (m_day >= 5) {
        m_attacker->RollDice();
        m_defender->RollDice();
        m_day = 0;
    }
    m_attacker->CheckCombatEvents();
    m_defender->CheckCombatEvents();
    m_attacker->BuildModifiers(*m_defender);
    m_defender->BuildModifiers(*m_attacker);
    // Both sides strike before either takes its losses, so the attacker gains nothing in strength
    // by going first.
    m_attacker->Fight(*m_defender);
    m_defender->Fight(*m_attacker);
    m_attacker->ApplyLosses();
    m_defender->ApplyLosses();
    m_attacker->GetUnits().RemoveBrokenSubunits(true);
    m_defender->GetUnits().RemoveBrokenSubunits(true);

    // Measured after the losses and after broken subunits are gone, as these strengths decide
    // between retreat and destruction.
    const int64_t attack = m_attacker->GetUnits().GetTotalStrength().GetThousandths();
    const int64_t defence = m_defender->GetUnits().GetTotalStrength().GetThousandths();
    // The attacker is tested first, so when both sides are beaten on one day the defender wins.
    if (m_attacker->IsDefeated()) {
        // A beaten side retreats if it has at least a tenth of the enemy's strength. Against 8.000
        // that is 0.800; anything less is destroyed.
        if (attack >= defence / 10) {
            EndBattle(true);
            m_attacker->RetreatAll();
        } else {
            m_attacker->SetAnnihilated(true);
            EndBattle(true);
            m_attacker->DestroyAllUnits();
        }
        return true;
    }
    if (m_defender->IsDefeated()) {
        if (defence >= attack / 10) {
            EndBattle(false);
            m_defender->RetreatAll();
        } else {
            m_defender->SetAnnihilated(true);
            EndBattle(false);
            m_defender->DestroyAllUnits();
        }
        return true;
    }
    // In the days before the basic retreat delay has passed, a side with broken morale cannot
    // withdraw and may be overrun at two to one.
    if (GetKind() == COMBAT_LAND && !CanRetreat(CCountryTag()) && CheckOverrun(2, true))
        return true;
    ++m_day;
    return false;
}

// ---- The kinds ----

int32_t CLandCombat::GetKeyword() const
{
    return KEYWORD_LAND_COMBAT;
}

void CLandCombat::CreateSides()
{
    // The land code casts its sides to this type without a check, so both must be made here as
    // land sides.
    m_attacker = std::make_unique<CLandCombatSide>(*this, true);
    m_defender = std::make_unique<CLandCombatSide>(*this, false);
}

void CLandCombat::Start()
{
    auto& attacker = static_cast<CLandCombatSide&>(*m_attacker);
    auto& defender = static_cast<CLandCombatSide&>(*m_defender);
    // Both sides deploy before either reorganises, because Reorganise sends reserves to the slots
    // that face an enemy and needs the other front in place.
    attacker.Deploy(defender);
    defender.Deploy(attacker);
    attacker.Reorganise(defender);
    defender.Reorganise(attacker);
    SendStartMessages();
}

int32_t CNavalCombat::GetKeyword() const
{
    return KEYWORD_NAVAL_COMBAT;
}

void CNavalCombat::CreateSides()
{
    m_attacker = std::make_unique<CNavalCombatSide>(*this, true);
    m_defender = std::make_unique<CNavalCombatSide>(*this, false);
}

void CNavalCombat::Start()
{
    // The positions are drawn once, before the start is announced; Fight only improves them from
    // there.
    static_cast<CNavalCombatSide&>(*m_attacker).Position();
    static_cast<CNavalCombatSide&>(*m_defender).Position();
    SendStartMessages();
}
