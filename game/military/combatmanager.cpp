// The combats of the running game: their beginning as units arrive, their
// days, their removal and the recheck after a country's wars changed.
#include "game/military/combatmanager.h"

#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/script/globals.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/definitions/localise.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/combatrules.h"
#include "game/military/unit.h"
#include "game/military/unitrules.h"
#include "game/state/messagehandler.h"

#include <algorithm>

using namespace combatrules;

namespace
{
constinit CSingletonOwner<CCombatManager> g_combatManager;

// The test of CUnit::IsValidOpponent on the other unit's owner.
bool IsEnemy(const CCountry* country, const CCountryTag& other)
{
    // A null country, which FindOpponent passes when the unit's owner tag is invalid, has no
    // enemies. The other tag is tested for validity before the war query.
    return country != nullptr && other.IsValid() && country->IsAtWarWith(other);
}

void TraceUnit(const CUnit& unit, const char* what)
{
    TARN_LOG(LOG_RANDOM) << "Unit " << unit.GetId().GetNumber() << " " << unit.GetId().GetType() << " " << what
                         << "\n";
}
} // namespace

CCombatManager& CCombatManager::GetInstance()
{
    return g_combatManager.Get();
}

CCombatManager* CCombatManager::Find()
{
    // IsCreated is asked first, because Get alone would make the manager on the spot.
    return g_combatManager.IsCreated() ? &g_combatManager.Get() : nullptr;
}

void CCombatManager::Destroy()
{
    g_combatManager.Destroy();
}

CCombatManager::~CCombatManager()
{
    // Detaches every combat while the manager still stands, so that no unit or province keeps a
    // pointer to a combat that goes with the list.
    Clear();
}

// The steps run in a fixed order: leave the old battle, join a combat here, start one, and take
// control of the province only when no battle came of it. RemoveCombat and RecheckCountryCombats
// call it too, for units that have not moved.
void CCombatManager::UnitArrived(CUnit& unit, CProvince& province)
{
    if (province.GetId() == 0)
        return;
    // FindCombat turns the unit's plain pointer into an owning reference, which keeps the combat
    // alive while the unit is taken out. A combat that is not in the list is left alone.
    if (unit.IsInCombat())
        if (const std::shared_ptr<CCombat> battle = FindCombat(unit.GetCombat()))
            LeaveCombat(battle, unit);
    // Joining has to be tried first: CreateCombat adds no unit to a combat already running in the
    // province, it only reports the kind.
    JoinExistingCombat(province, unit);
    if (!unit.IsInCombat())
        CreateCombat(province, unit);
    if (unit.IsInCombat() || unit.IsExpelled() || !province.IsLand() || unit.IsRetreating())
        return;

    const CCountryTag owner = unit.GetOwner();
    // The unit's country owns the province but another controls it; then a fort does not stop the
    // capture. With fort level 2, owner A and controller B, an army of A goes on below, while an
    // army of C returns at the fort test and has to besiege.
    const bool liberation = province.GetOwner() == owner && !(province.GetController() == owner);
    if (province.GetFortLevel() != 0 && !liberation)
        return;
    if (!unit.IsArmy())
        return;
    // A copy, not a reference, because ResolveCapture may change the controller and the test below
    // needs the old one.
    const CCountryTag before = province.GetController();
    province.ResolveCapture(owner);
    const CCountryTag after = province.GetController();
    const CCountryTag player = GetLocalPlayer();
    // Tells the local player only of a fresh loss of an owned province. For player P, control
    // passing from P to B posts the message; B giving way to P, or B staying in control, posts
    // nothing.
    if (player.IsValid() && province.GetOwner() == player && !(after == player) && !(after == before)) {
        CTextVariables variables = GetPlayerVariables();
        variables.Add("MESSENGER", Localise("MESSAGE_HEAD_MARS"));
        variables.Add("PROV", province.GetName());
        variables.Add("COUNTRY", after.GetName());
        PostCombatMessage("PROVINCELOST", std::move(variables), after, after, province.GetId(), nullptr);
    }
}

int32_t CCombatManager::CreateCombat(CProvince& province, CUnit& unit)
{
    const bool trace = IsSyncTraceEnabled();
    if (trace) {
        TraceUnit(unit, "pick fight");
        TARN_LOG(LOG_RANDOM) << "Has subunits " << unit.GetSubunitCount() << "\nStr "
                             << unit.GetTotalStrength().GetThousandths() << "\n";
    }
    // A unit already in battle gets 0 here, so 0 does not mean that the unit is idle.
    if (unit.IsInCombat())
        return 0;
    CUnit* opponent = FindOpponent(province, unit);
    int32_t kind = 0;
    if (opponent != nullptr) {
        if (trace)
            TARN_LOG(LOG_RANDOM) << "Valid opponent " << opponent->GetId().GetNumber() << " "
                                 << opponent->GetId().GetType() << "\nHas subunits " << unit.GetSubunitCount() << "\n"
                                 << (province.IsLand() ? "Land Intercept" : "Naval Intercept") << "\n";
        kind = province.IsLand() ? COMBAT_LAND : COMBAT_NAVAL;
    } else {
        // Tested only after the search for an opponent, so a besieging unit can still find an
        // enemy to fight but does not begin a second siege.
        if (unit.IsInSiege())
            return 0;
        kind = CreateSiege(province, unit);
        if (kind == 0)
            return 0;
    }
    if (trace)
        TARN_LOG(LOG_RANDOM) << "COMBAT\n";
    // The unit is not added to the running combat here; UnitArrived has already tried that through
    // JoinExistingCombat.
    if (province.HasCombat())
        return kind;
    if (trace)
        TARN_LOG(LOG_RANDOM) << "Create COMBAT\n";
    // The opponent is null only for a siege, since both battle kinds come from the branch that
    // found one.
    StartCombat(province, kind, unit, opponent);
    return kind;
}

CUnit* CCombatManager::FindOpponent(const CProvince& province, const CUnit& unit)
{
    // The first valid opponent in the province's unit order, found group by
    // group: a unit of the same owner, or of one the unit's country is not
    // at war with, is never an opponent, so such a group is passed over
    // whole. Of the other groups each gives its first valid unit; the one
    // that came first wins.
    const CCountryTag& own = unit.GetOwner();
    const CCountry* country = own.IsValid() ? own.GetCountry() : nullptr;
    CUnit* opponent = nullptr;
    uint64_t opponentPlace = 0;
    for (const CProvince::SOwnerUnits& group : province.GetUnitsByOwner()) {
        // Counts the group even when it is then passed over, so the measure covers the walk over
        // the owners as well as the units tested.
        ++m_opponentChecks;
        // The first unit speaks for the whole group, as its units share one owner. The test for an
        // empty group must stay ahead of the call to front.
        if (group.owner == own.GetIndex() || group.units.empty() ||
            !IsEnemy(country, group.units.front().second->GetOwner()))
            continue;
        for (const auto& [place, other] : group.units) {
            // Relies on the units of a group standing in rising order of place. With an opponent
            // already found at place 5, a group with units at 2 and 7 is tested at 2 and, if that
            // one is not valid, left at 7.
            if (opponent != nullptr && place > opponentPlace)
                break;
            ++m_opponentChecks;
            if (unit.IsValidOpponent(*other)) {
                opponent = other;
                opponentPlace = place;
                break;
            }
        }
    }
    return opponent;
}

int32_t CCombatManager::CreateSiege(CProvince& province, CUnit& unit) const
{
    if (province.HasCombat() || !province.IsLand())
        return 0;
    if (!unit.IsArmy() || unit.IsExpelled() || unit.IsMoving() || !unit.CanSiege())
        return 0;
    // An unfortified province is not besieged: with fort level 0 this gives 0, and UnitArrived may
    // then go on to take control directly.
    if (province.GetFortLevel() < 1)
        return 0;
    const CCountryTag& controller = province.GetController();
    // The controller counts here, not the owner, so a third country's province can be besieged
    // while an enemy occupies it.
    if (controller == unit.GetOwner() || !IsAtWar(controller, unit.GetOwner()))
        return 0;
    if (IsSyncTraceEnabled())
        TARN_LOG(LOG_RANDOM) << "Siege it is\n";
    return COMBAT_SIEGE;
}

void CCombatManager::StartCombat(CProvince& province, int32_t kind, CUnit& attacker, CUnit* defender)
{
    std::shared_ptr<CCombat> combat;
    // An unknown kind returns before anything is listed or attached.
    if (kind == COMBAT_LAND)
        combat = std::make_shared<CLandCombat>();
    else if (kind == COMBAT_NAVAL)
        combat = std::make_shared<CNavalCombat>();
    else if (kind == COMBAT_SIEGE)
        combat = std::make_shared<CSiegeCombat>();
    else
        return;
    // Listed before it has a location or units, so that FindCombat already knows the combat during
    // the steps below.
    AddCombat(combat);
    combat->SetLocation(province);
    combat->AddAttacker(attacker);
    combat->AddDefender(defender);
    // Walks a copy, so that a joining unit that changes the province's list cannot upset the loop.
    // The two units already placed are left out; each of the others is offered to the combat,
    // which may refuse it. Start comes last, once the sides are filled.
    for (CUnit* other : std::vector<CUnit*>(province.GetUnits().begin(), province.GetUnits().end()))
        if (other != &attacker && other != defender)
            combat->JoinUnit(*other);
    combat->Start();
}

int32_t CCombatManager::JoinExistingCombat(CProvince& province, CUnit& unit)
{
    // A unit the battle refuses may still join the siege. The local shared pointer keeps the
    // combat alive during the call.
    if (const std::shared_ptr<CCombat> battle = province.GetBattle(); battle != nullptr && battle->JoinUnit(unit))
        return battle->GetKind();
    if (const std::shared_ptr<CSiegeCombat> siege = province.GetSiege(); siege != nullptr && siege->JoinUnit(unit))
        return COMBAT_SIEGE;
    return 0;
}

// Takes out the unit alone; the combat stays listed until DailyUpdate or another caller removes
// it.
void CCombatManager::LeaveCombat(const std::shared_ptr<CCombat>& combat, CUnit& unit)
{
    if (combat != nullptr)
        combat->RemoveUnit(unit, false);
}

void CCombatManager::DailyUpdate()
{
    // A combat started during the pass is not in the copy and so has its first day in the next
    // pass. The copy also keeps a combat alive when it is removed in the middle of its own day.
    const std::vector<std::shared_ptr<CCombat>> combats = m_combats;
    for (const std::shared_ptr<CCombat>& combat : combats) {
        // A combat dropped earlier in the pass is over.
        if (std::find(m_combats.begin(), m_combats.end(), combat) == m_combats.end())
            continue;
        if (combat->DailyUpdate())
            RemoveCombat(combat);
    }
}

void CCombatManager::RemoveCombat(const std::shared_ptr<CCombat>& combat)
{
    if (combat == nullptr)
        return;
    // Must be read before DropCombat, which makes the combat let go of its province.
    CProvince* province = combat->GetLocationProvince();
    DropCombat(combat);
    if (province == nullptr)
        return;
    // Each unit once, by id: a re-examination may start a battle, move or
    // delete units, so the province's list is read afresh every time.
    std::vector<CId> examined;
    // Ends when a scan finds no unit with a new id. If the province holds units 11 and 12 and
    // examining 11 deletes 12, the next scan finds nothing and stops; a unit that comes in
    // meanwhile is examined too.
    for (;;) {
        CUnit* next = nullptr;
        for (CUnit* unit : province->GetUnits())
            if (std::find(examined.begin(), examined.end(), unit->GetId()) == examined.end()) {
                next = unit;
                break;
            }
        if (next == nullptr)
            break;
        // Noted before the call, because UnitArrived may delete the unit and its id could not be
        // read afterwards.
        examined.push_back(next->GetId());
        UnitArrived(*next, *province);
    }
}

void CCombatManager::DropCombat(const std::shared_ptr<CCombat>& combat)
{
    if (combat == nullptr)
        return;
    // Held here until the end, so that the combat outlives its detaching.
    const std::shared_ptr<CCombat> keep = combat;
    keep->Detach();
    // Compares with the local copy, because the parameter may refer to an element of this very
    // list, which changes while the erase moves the others down.
    std::erase(m_combats, keep);
}

std::vector<std::shared_ptr<CCombat>> CCombatManager::CollectCountryCombats(const CCountry& country) const
{
    std::vector<std::shared_ptr<CCombat>> combats;
    // Drops null pointers, combats that are not listed and repeats: two armies in one battle give
    // one entry.
    const auto add = [&](const CCombat* combat) {
        if (std::shared_ptr<CCombat> listed = FindCombat(combat);
            listed != nullptr && std::find(combats.begin(), combats.end(), listed) == combats.end())
            combats.push_back(std::move(listed));
    };
    for (const CUnit* unit : country.GetUnits()) {
        add(unit->GetCombat());
        add(unit->GetSiege());
    }
    // A province the country both owns and controls is in both lists; its siege is still added
    // once.
    for (const CList<int32_t>* provinces : {&country.GetControlledProvinces(), &country.GetOwnedProvinces()})
        for (const int32_t id : *provinces)
            if (const CProvince* province = FindProvince(id))
                add(province->GetSiege().get());
    return combats;
}

void CCombatManager::RecheckCountryCombats(CCountry& country)
{
    // The collected list owns its combats, so RemoveCombat can change m_combats during the loop.
    for (const std::shared_ptr<CCombat>& combat : CollectCountryCombats(country))
        if (!combat->IsValid())
            RemoveCombat(combat);
    // The ids first: a re-examination may delete units of the country.
    std::vector<CId> ids;
    for (const CUnit* unit : country.GetUnits())
        ids.push_back(unit->GetId());
    for (const CId& id : ids) {
        // Looked up afresh by id, since an earlier unit's turn may have deleted this one; the
        // result is then null.
        CUnit* unit = FindObjectById<CUnit>(id);
        if (unit == nullptr || unit->IsInCombat() || unit->IsRetreating())
            continue;
        if (CProvince* here = unit->GetLocationProvince())
            UnitArrived(*unit, *here);
    }
}

std::shared_ptr<CCombat> CCombatManager::FindCombat(const CCombat* combat) const
{
    if (combat == nullptr)
        return nullptr;
    // The pointer is compared, not followed, so the caller need not know whether the combat still
    // exists.
    const auto found = std::find_if(m_combats.begin(), m_combats.end(),
                                    [&](const std::shared_ptr<CCombat>& held) { return held.get() == combat; });
    return found != m_combats.end() ? *found : nullptr;
}

// Does not look for duplicates; StartCombat and HandleToken each pass a combat they have just
// made.
void CCombatManager::AddCombat(std::shared_ptr<CCombat> combat)
{
    if (combat != nullptr)
        m_combats.push_back(std::move(combat));
}

void CCombatManager::Clear()
{
    // The list is emptied before any combat detaches, so code reached from Detach finds no combats
    // in the manager.
    const std::vector<std::shared_ptr<CCombat>> combats = std::exchange(m_combats, {});
    for (const std::shared_ptr<CCombat>& combat : combats)
        combat->Detach();
}

std::vector<std::shared_ptr<CSiegeCombat>> CCombatManager::GetSieges() const
{
    std::vector<std::shared_ptr<CSiegeCombat>> sieges;
    // The unchecked cast rests on GetKind: only a CSiegeCombat may answer COMBAT_SIEGE.
    for (const std::shared_ptr<CCombat>& combat : m_combats)
        if (combat->GetKind() == COMBAT_SIEGE)
            sieges.push_back(std::static_pointer_cast<CSiegeCombat>(combat));
    return sieges;
}

void CCombatManager::EndSiege(CProvince& province, bool won)
{
    const std::shared_ptr<CSiegeCombat> siege = province.GetSiege();
    if (siege == nullptr)
        return;
    // Copied before the siege is detached, as the capture below still needs it.
    const CCountryTag besieger = siege->GetBesieger();
    // A siege the province holds but the list does not is detached directly. Neither way
    // re-examines the units, unlike RemoveCombat.
    if (FindCombat(siege.get()) != nullptr)
        DropCombat(siege);
    else
        siege->Detach();
    if (won)
        province.ResolveCapture(besieger);
}

void CCombatManager::DeleteUnitsLater(const CProvince& province, const CCountryTag& country)
{
    for (CUnit* unit : FindUnitsIn(province.GetId()))
        if (unit->GetOwner() == country)
            DeleteUnitNext(*unit);
}

void CCombatManager::RewardConquerors(const CProvince& province, const CCountryTag& country)
{
    // Base tax 5.000 is 5000 thousandths and gives 50000, a wealth of 50.000. The product is taken
    // in 64 bits and then held between 0 and INT32_MAX, so a huge tax cannot overflow and a
    // negative one takes nothing away.
    const int64_t spoils = int64_t{province.GetBaseTax().GetThousandths()} * 10;
    for (CUnit* unit : FindUnitsIn(province.GetId())) {
        if (unit->IsNavy() || !(unit->GetOwner() == country))
            continue;
        CCharacter* leader = FindObjectById<CCharacter>(unit->GetLeader().GetId());
        if (leader == nullptr || !leader->IsValid())
            continue;
        leader->AddConqueredProvince(province.GetId());
        leader->AddWealth(CFixedPoint::FromThousandths(static_cast<int32_t>(std::clamp<int64_t>(spoils, 0, INT32_MAX))));
        leader->AddProminence(CFixedPoint::FromThousandths(1000));
    }
}

void CCombatManager::Write(CScriptWriter& writer) const
{
    // HandleToken appends in reading order, so a loaded game runs its combats in the same daily
    // order as the saved one.
    for (const std::shared_ptr<CCombat>& combat : m_combats)
        writer.WriteObject(combat->GetKeyword(), *combat);
}

void CCombatManager::HandleToken(CScriptReader& reader, int32_t keyId)
{
    std::shared_ptr<CCombat> combat;
    switch (keyId) {
    case KEYWORD_LAND_COMBAT: combat = std::make_shared<CLandCombat>(); break;
    case KEYWORD_NAVAL_COMBAT: combat = std::make_shared<CNavalCombat>(); break;
    case KEYWORD_SIEGE_COMBAT: combat = std::make_shared<CSiegeCombat>(); break;
    default: reader.SkipBlock(); return;
    }
    // Checked before AddCombat, so a malformed entry leaves no empty combat in the list.
    if (!reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        return;
    }
    AddCombat(combat);
    combat->ReadBlock(reader);
    // The units and the province point at it whatever else the block held,
    // so that none of them can go without the combat hearing of it.
    combat->OnReadEnd();
    // CCombat::HandleToken stores 0 for a province id the map does not have. The drop follows
    // OnReadEnd, so units attached there are let go again.
    if (combat->GetLocation() == 0) {
        TARN_LOG(LOG_ERROR) << "A saved combat names no province of the map; it is dropped\n";
        DropCombat(combat);
    }
}
