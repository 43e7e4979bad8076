/*
 * Turns orders about armies, navies and their subunits into command objects that can be written as
 * script, read back, checked and carried out. A command holds ids instead of pointers, so IsValid
 * and Execute both look their objects up again and cope with one that has since gone. Reading
 * starts from a default-constructed prototype, made through the table that InstallUnitCommandTypes
 * fills, and HandleToken then sets one field per keyword. IsValid changes nothing and holds most
 * of the rules; Execute makes the change and often repeats only part of the checks, so IsValid is
 * meant to be asked first. In the larger Execute methods the order of steps matters, because
 * counts, commanders and names have to be read before the unit or job that holds them is changed
 * or deleted.
 */
#include "game/military/unitcommands.h"

#include "engine/platform/audio/sound.h"
#include "engine/platform/random.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/session/commandregistry.h"
#include "game/character/character.h"
#include "game/character/family.h"
#include "game/character/job.h"
#include "game/character/scriptvalues.h"
#include "game/character/title.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/fixedpointmath.h"
#include "game/definitions/localise.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/pathfinder.h"
#include "game/map/province.h"
#include "game/map/region.h"
#include "game/military/combatmanager.h"
#include "game/military/unit.h"
#include "game/military/unitrules.h"
#include "game/state/messagehandler.h"

#include <algorithm>

namespace
{
// Ledger expense category of the army.
constexpr int32_t kLandExpense = 2;

// Instantiated once per command type and handed over as a plain function pointer, so a registered
// command needs a default constructor.
template <typename TCommand>
std::unique_ptr<CCommand> MakePrototype()
{
    return std::make_unique<TCommand>();
}

// Goes through the copy constructor of the concrete type, so a field added to a command that
// clones this way is copied without further work.
template <typename TCommand>
std::unique_ptr<CCommand> CloneOf(const TCommand& command)
{
    return std::make_unique<TCommand>(command);
}

// Units hand out their commander as const; looking the same id up again yields a character that
// can be changed. The result is null for a null argument and also when the id no longer resolves,
// so callers test it once for both.
CCharacter* Editable(const CCharacter* character)
{
    return character != nullptr ? FindObjectById<CCharacter>(character->GetId()) : nullptr;
}

// 2 loyalty per regular subunit of the unit (the mercenary share left out).
int64_t RegularWeight(const CUnit& unit, int64_t count)
{
    // The result is in thousandths of a subunit, and the factor 2 is applied by the callers that
    // want it. With 10 subunits and a mercenary share of 0.250 this gives 10 * 750 = 7500, which a
    // caller turns into a loyalty change of -15.000 by multiplying with -2.
    return count * (1000 - unit.GetMercenaryShare().GetThousandths());
}

// Alive today when the character has a death date.
bool IsLivingOrTimeless(const CCharacter& character)
{
    // A death year below 2 counts as having no death date, and IsAlive is then not asked at all.
    return character.GetDeathDate().GetYear() < 2 || character.IsAlive(GetToday());
}
} // namespace

// The keyword given here has to match the one the command's own constructor passes to its base, or
// a written command would come back as another type. KEYWORD_BASE does double duty: it names the
// army plan command and is also the key of a field inside it.
void InstallUnitCommandTypes()
{
    SetCommandTypeMaker(KEYWORD_MOVE_ORDER, &MakePrototype<CMoveOrderCommand>);
    SetCommandTypeMaker(KEYWORD_CANCEL_MOVEMENT, &MakePrototype<CCancelMovementCommand>);
    SetCommandTypeMaker(KEYWORD_EMBARK_ARMY, &MakePrototype<CEmbarkArmyCommand>);
    SetCommandTypeMaker(KEYWORD_ASSAULT, &MakePrototype<CAssaultCommand>);
    SetCommandTypeMaker(KEYWORD_DISBAND_UNIT, &MakePrototype<CDisbandUnitCommand>);
    SetCommandTypeMaker(KEYWORD_DISBAND_REGIMENT, &MakePrototype<CDisbandRegimentCommand>);
    SetCommandTypeMaker(KEYWORD_MERGE_UNITS, &MakePrototype<CMergeUnitsCommand>);
    SetCommandTypeMaker(KEYWORD_REINFORCE, &MakePrototype<CReinforceCommand>);
    SetCommandTypeMaker(KEYWORD_CONSOLIDATE, &MakePrototype<CConsolidateCommand>);
    SetCommandTypeMaker(KEYWORD_TRANSFER_SUBUNIT, &MakePrototype<CTransferSubunitCommand>);
    SetCommandTypeMaker(KEYWORD_RENAME_UNIT, &MakePrototype<CRenameUnitCommand>);
    SetCommandTypeMaker(KEYWORD_RENAME_SUB_UNIT, &MakePrototype<CRenameSubunitCommand>);
    SetCommandTypeMaker(KEYWORD_ATTACH_TO_REGION, &MakePrototype<CAttachToRegionCommand>);
    SetCommandTypeMaker(KEYWORD_BASE, &MakePrototype<CArmyPlanCommand>);
    SetCommandTypeMaker(KEYWORD_ASSIGN_LEADER, &MakePrototype<CAssignLeaderCommand>);
    SetCommandTypeMaker(KEYWORD_GOVERNOR, &MakePrototype<CGovernorCommand>);
}

// --- Shared ---

CUnit* CUnitCommand::FindUnit(const CIdRef& reference)
{
    // A null id is answered without a lookup. Callers take null to mean that the unit does not
    // exist, whether it was never named or has been deleted since the order was given.
    return reference.GetId().IsNull() ? nullptr : FindObjectById<CUnit>(reference.GetId());
}

CSubunit* CUnitCommand::FindSubunit(const CIdRef& reference)
{
    return reference.GetId().IsNull() ? nullptr : FindObjectById<CSubunit>(reference.GetId());
}

// A missing unit and an invalid owner tag both give an empty string, so callers can pass the
// result of a lookup straight in.
std::string CUnitCommand::OwnerLetters(const CUnit* unit)
{
    return unit != nullptr && unit->GetOwner().IsValid() ? unit->GetOwner().GetLetters() : std::string();
}

// Only the id goes into the script; the name kept in the reference is left out.
void CUnitCommand::WriteRef(CScriptWriter& writer, int32_t keyId, const CIdRef& reference)
{
    writer.WriteKeyedId(keyId, reference.GetId());
}

// The name was not written, so a reference that was read back has an empty one. Lookups go by id
// alone and are not affected.
void CUnitCommand::ReadRef(CScriptReader& reader, CIdRef& reference)
{
    reference = CIdRef(reader.ReadId(), std::string());
}

// --- move_order ---

CMoveOrderCommand::CMoveOrderCommand() : CUnitCommand(KEYWORD_MOVE_ORDER) {}

// The location is the one at the moment the order is given, not the one at which it is carried
// out.
CMoveOrderCommand::CMoveOrderCommand(const CUnit& unit, int32_t province, bool clear)
    : CUnitCommand(KEYWORD_MOVE_ORDER), m_unit(unit.GetId(), unit.GetName()), m_province(province),
      m_location(unit.GetLocation()), m_clear(clear)
{
}

// The clear key appears only when the flag is set; without it the reader keeps the value from the
// default constructor. The prepared route is not written, so a command that was read back has to
// search for its path.
void CMoveOrderCommand::Write(CScriptWriter& writer) const
{
    WriteRef(writer, KEYWORD_UNIT, m_unit);
    writer.WriteInt(KEYWORD_PROVINCE, m_province);
    writer.WriteInt(KEYWORD_LOCATION, m_location);
    if (m_clear)
        writer.WriteKeyword(KEYWORD_CLEAR, KEYWORD_YES);
    CCommand::Write(writer);
}

// Dispatch is by keyword, so the order of the fields in the script does not matter. Keys that are
// not known here belong to the base command and must be passed on.
void CMoveOrderCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_UNIT: ReadRef(reader, m_unit); break;
    case KEYWORD_PROVINCE: reader.ReadInt(m_province); break;
    case KEYWORD_LOCATION: reader.ReadInt(m_location); break;
    case KEYWORD_CLEAR: m_clear = reader.GetValue().Is(KEYWORD_YES); break;
    default: CCommand::HandleToken(reader, keyId); break;
    }
}

std::unique_ptr<CCommand> CMoveOrderCommand::Clone(const std::string&) const
{
    return CloneOf(*this);
}

// The route is shared and constant, so several orders can lean on one route and each use its own
// leading part. With steps 5, 8, 12 and a length of 2, the order is expected to end in province 8.
void CMoveOrderCommand::SetRoute(std::shared_ptr<const SRoute> route, size_t length)
{
    m_route = std::move(route);
    m_routeLength = length;
}

// Answers whether the unit can reach the target from where it stands now. A province of 0 means no
// target and is refused without a lookup.
bool CMoveOrderCommand::IsValid() const
{
    const CUnit* unit = FindUnit(m_unit);
    const CProvince* target = m_province != 0 ? FindProvince(m_province) : nullptr;
    const CProvince* here = unit != nullptr ? unit->GetLocationProvince() : nullptr;
    if (target == nullptr || here == nullptr)
        return false;
    // The prepared route only saves work: if it still holds, the path search is skipped, and if
    // not, a full search decides. The path found here is thrown away, since only its existence
    // counts.
    if (!IsRouteOpen(*unit, *here, *target)) {
        CPathFinder finder;
        CList<int32_t> path;
        if (!finder.FindPath(CUnitPathView(*unit), *here, *target, path))
            return false;
    }
    return unit->CanMove();
}

bool CMoveOrderCommand::IsRouteOpen(const CUnit& unit, const CProvince& here, const CProvince& target) const
{
    // The order of these tests matters. The route must exist before it is read, and a length of 0
    // or one beyond the stored steps has to be ruled out before steps[m_routeLength - 1] is
    // touched. The route must also begin where the unit stands and end at the target.
    if (m_route == nullptr || m_route->start != here.GetId() || m_routeLength == 0 ||
        m_routeLength > m_route->steps.size() || m_route->steps[m_routeLength - 1] != target.GetId())
        return false;
    // Matching ends are not enough, because the map may have changed since the route was prepared,
    // so the used steps are tested again for this unit.
    return CPathFinder().IsOpenRoute(CUnitPathView(unit), here, target,
                                     std::span<const int32_t>(m_route->steps.data(), m_routeLength));
}

// Computes the path afresh and ignores any prepared route.
void CMoveOrderCommand::Execute()
{
    CUnit* unit = FindUnit(m_unit);
    const CProvince* target = FindProvince(m_province);
    if (unit == nullptr || target == nullptr)
        return;
    // Without the clear flag the new leg starts where the present movement ends. A unit in 10 on
    // its way to 14 that is ordered to 20 gets a path from 14 to 20; with the flag, or when it has
    // no destination, the path runs from 10.
    const CProvince* start = m_clear || unit->GetDestination() == nullptr ? unit->GetLocationProvince()
                                                                           : unit->GetDestination();
    // Stays empty when there is no start province or the search fails; whatever a failed search
    // left behind is dropped. AddMovement is called either way, so the clear flag reaches the unit
    // even without a path.
    CList<int32_t> path;
    if (start != nullptr) {
        CPathFinder finder;
        if (!finder.FindPath(CUnitPathView(*unit), *start, *target, path))
            path.Clear();
    }
    unit->AddMovement(path, m_clear);
}

// --- cancel_movement ---

CCancelMovementCommand::CCancelMovementCommand() : CUnitCommand(KEYWORD_CANCEL_MOVEMENT) {}

CCancelMovementCommand::CCancelMovementCommand(const CUnit& unit)
    : CUnitCommand(KEYWORD_CANCEL_MOVEMENT), m_unit(unit.GetId(), unit.GetName())
{
}

void CCancelMovementCommand::Write(CScriptWriter& writer) const
{
    WriteRef(writer, KEYWORD_UNIT, m_unit);
    CCommand::Write(writer);
}

void CCancelMovementCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_UNIT)
        ReadRef(reader, m_unit);
    else
        CCommand::HandleToken(reader, keyId);
}

std::unique_ptr<CCommand> CCancelMovementCommand::Clone(const std::string&) const
{
    return CloneOf(*this);
}

// A retreat cannot be called off by order. Execute does not test this again.
bool CCancelMovementCommand::IsValid() const
{
    const CUnit* unit = FindUnit(m_unit);
    return unit != nullptr && !unit->IsRetreating();
}

void CCancelMovementCommand::Execute()
{
    if (CUnit* unit = FindUnit(m_unit))
        unit->CancelMovement();
}

// --- embark_army ---

CEmbarkArmyCommand::CEmbarkArmyCommand() : CUnitCommand(KEYWORD_EMBARK_ARMY) {}

CEmbarkArmyCommand::CEmbarkArmyCommand(const CArmy& army, const CNavy& navy)
    : CUnitCommand(KEYWORD_EMBARK_ARMY), m_army(army.GetId(), army.GetName()), m_navy(navy.GetId(), navy.GetName())
{
}

void CEmbarkArmyCommand::Write(CScriptWriter& writer) const
{
    WriteRef(writer, KEYWORD_ARMY, m_army);
    WriteRef(writer, KEYWORD_NAVY, m_navy);
    CCommand::Write(writer);
}

void CEmbarkArmyCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_ARMY)
        ReadRef(reader, m_army);
    else if (keyId == KEYWORD_NAVY)
        ReadRef(reader, m_navy);
    else
        CCommand::HandleToken(reader, keyId);
}

std::unique_ptr<CCommand> CEmbarkArmyCommand::Clone(const std::string&) const
{
    return CloneOf(*this);
}

// Judges both units together, because boarding depends on their places and on the room the navy
// has left for this army.
bool CEmbarkArmyCommand::IsValid() const
{
    CUnit* army = FindUnit(m_army);
    CUnit* navy = FindUnit(m_navy);
    // An id may resolve to a unit of the other kind, so both conversions are tested here before
    // the return expression dereferences them.
    if (army == nullptr || navy == nullptr || army->AsArmy() == nullptr || navy->AsNavy() == nullptr)
        return false;
    // The army boards where the navy lies, and only once.
    return army->GetLocation() == navy->GetLocation() && !army->AsArmy()->IsEmbarked() &&
           navy->AsNavy()->CanCarry(*army->AsArmy());
}

void CEmbarkArmyCommand::Execute()
{
    // The full check runs again because an earlier command may have moved a unit or used up the
    // navy's room. The unguarded dereferences below rely on it.
    if (IsValid())
        FindUnit(m_navy)->AsNavy()->AddCarriedArmy(*FindUnit(m_army)->AsArmy());
}

// --- assault ---

CAssaultCommand::CAssaultCommand() : CUnitCommand(KEYWORD_ASSAULT) {}

CAssaultCommand::CAssaultCommand(const CUnit& unit) : CUnitCommand(KEYWORD_ASSAULT), m_unit(unit.GetId(), unit.GetName())
{
}

void CAssaultCommand::Write(CScriptWriter& writer) const
{
    WriteRef(writer, KEYWORD_UNIT, m_unit);
    CCommand::Write(writer);
}

void CAssaultCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_UNIT)
        ReadRef(reader, m_unit);
    else
        CCommand::HandleToken(reader, keyId);
}

std::unique_ptr<CCommand> CAssaultCommand::Clone(const std::string&) const
{
    return CloneOf(*this);
}

// Needs a siege that is not yet being assaulted, so a second order for the same siege is refused.
bool CAssaultCommand::IsValid() const
{
    const CUnit* unit = FindUnit(m_unit);
    const CSiegeCombat* siege = unit != nullptr ? unit->GetSiege() : nullptr;
    return siege != nullptr && !siege->IsAssault();
}

void CAssaultCommand::Execute()
{
    if (CUnit* unit = FindUnit(m_unit))
        if (CSiegeCombat* siege = unit->GetSiege())
            siege->SetAssault(true);
}

// --- disband_unit ---

CDisbandUnitCommand::CDisbandUnitCommand() : CUnitCommand(KEYWORD_DISBAND_UNIT) {}

CDisbandUnitCommand::CDisbandUnitCommand(const CUnit& unit)
    : CUnitCommand(KEYWORD_DISBAND_UNIT), m_unit(unit.GetId(), unit.GetName())
{
}

void CDisbandUnitCommand::Write(CScriptWriter& writer) const
{
    WriteRef(writer, KEYWORD_UNIT, m_unit);
    CCommand::Write(writer);
}

void CDisbandUnitCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_UNIT)
        ReadRef(reader, m_unit);
    else
        CCommand::HandleToken(reader, keyId);
}

std::unique_ptr<CCommand> CDisbandUnitCommand::Clone(const std::string&) const
{
    return CloneOf(*this);
}

// A unit in combat cannot be disbanded. A siege does not stop it, unlike the disbanding of a
// single regiment.
bool CDisbandUnitCommand::IsValid() const
{
    const CUnit* unit = FindUnit(m_unit);
    return unit != nullptr && !unit->IsInCombat();
}

// Everything that needs the unit's name, place, commander or cost comes first, and the deletion
// comes last.
void CDisbandUnitCommand::Execute()
{
    CUnit* unit = FindUnit(m_unit);
    if (unit == nullptr)
        return;
    // Stays null for an invalid owner tag. The message, the expense and the disbanding of the
    // subunits are then skipped, but the unit is deleted all the same.
    CCountry* owner = unit->GetOwner().IsValid() ? unit->GetOwner().GetCountry() : nullptr;
    if (owner != nullptr && IsPlayerCountry(unit->GetOwner())) {
        // The heads as the game has them: the admiral tells of an army, the
        // marshal of a navy.
        CTextVariables variables = owner->GetTextVariables();
        variables.Add("UNIT", unit->GetName());
        variables.Add("MESSENGER", Localise(unit->IsArmy() ? "MESSAGE_HEAD_ADM" : "MESSAGE_HEAD_MARS"));
        CMessageHandler::GetInstance().PostMessage(
            CMessage("DISBAND", std::move(variables), unit->GetOwner(), CCountryTag(), unit->GetLocation(), std::string()));
        GetSoundManager().PlaySound("disband_unit");
    }
    const int64_t count = unit->GetSubunitCount();
    // Only commanders of countries not run by the AI are charged. For 10 subunits with a mercenary
    // share of 0.200 the loyalty change is -2 * 10 * 800 = -16000 thousandths, so -16, while the
    // family loses 10 prestige because mercenaries count there too.
    if (CCharacter* commander = Editable(unit->GetCommander()); commander != nullptr && !IsAIControlled(unit->GetOwner())) {
        commander->AddLoyalty(FixedFromThousandths(-2 * RegularWeight(*unit, count)));
        commander->GetFamily().AddPrestige(static_cast<int32_t>(-count));
    }
    if (owner != nullptr) {
        // The cost is asked for while the unit still holds its subunits.
        owner->AddExpense(kLandExpense, unit->GetDisbandCost());
        // The list is walked directly here, so Disband must not take entries out of it; they go
        // with the unit below.
        if (unit->IsArmy())
            for (const auto& held : unit->GetSubunits())
                held->Disband(unit->GetLocationProvince());
    }
    DeleteUnit(*unit);
}

// --- disband_regiment ---

CDisbandRegimentCommand::CDisbandRegimentCommand() : CUnitCommand(KEYWORD_DISBAND_REGIMENT) {}

CDisbandRegimentCommand::CDisbandRegimentCommand(const CSubunit& subunit)
    : CUnitCommand(KEYWORD_DISBAND_REGIMENT), m_subunit(subunit.GetId(), subunit.GetName())
{
}

// The command stores no unit, so the country is found through the unit that holds the subunit now.
// It is empty when the subunit is gone or belongs to no unit.
std::string CDisbandRegimentCommand::GetActingCountry() const
{
    const CSubunit* subunit = FindSubunit(m_subunit);
    return OwnerLetters(subunit != nullptr ? subunit->GetUnit() : nullptr);
}

void CDisbandRegimentCommand::Write(CScriptWriter& writer) const
{
    WriteRef(writer, KEYWORD_SUB_UNIT, m_subunit);
    CCommand::Write(writer);
}

void CDisbandRegimentCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_SUB_UNIT)
        ReadRef(reader, m_subunit);
    else
        CCommand::HandleToken(reader, keyId);
}

std::unique_ptr<CCommand> CDisbandRegimentCommand::Clone(const std::string&) const
{
    return CloneOf(*this);
}

// Both combat and siege block this, and a subunit outside any unit has nothing to be removed from.
bool CDisbandRegimentCommand::IsValid() const
{
    const CSubunit* subunit = FindSubunit(m_subunit);
    const CUnit* unit = subunit != nullptr ? subunit->GetUnit() : nullptr;
    return unit != nullptr && !unit->IsInCombat() && !unit->IsInSiege();
}

void CDisbandRegimentCommand::Execute()
{
    CSubunit* subunit = FindSubunit(m_subunit);
    CUnit* unit = subunit != nullptr ? subunit->GetUnit() : nullptr;
    if (unit == nullptr)
        return;
    // Only regular land subunits give men back, and the strength has to be read before the subunit
    // is removed. Ships and mercenaries return nothing.
    if (subunit->IsLand() && !subunit->IsMercenary())
        if (CCountry* owner = unit->GetOwner().IsValid() ? unit->GetOwner().GetCountry() : nullptr)
            owner->ChangeManpower(subunit->GetStrength());
    unit->RemoveSubunit(*subunit);
}

// --- Lists of units ---

CUnitListCommand::CUnitListCommand(int32_t typeId, const std::vector<const CUnit*>& units) : CUnitCommand(typeId)
{
    // The pointers must not be null. The order is kept and has a meaning: a merge gathers
    // everything in the first unit of the list that still exists.
    for (const CUnit* unit : units)
        m_units.emplace_back(unit->GetId(), unit->GetName());
}

// The last unit can speak for the whole list because ResolveAll refuses lists with more than one
// owner.
std::string CUnitListCommand::GetActingCountry() const
{
    return m_units.empty() ? std::string() : OwnerLetters(FindUnit(m_units.back()));
}

// Writes the same key once per unit, and HandleToken appends each one as it comes, so the order
// survives writing and reading.
void CUnitListCommand::Write(CScriptWriter& writer) const
{
    for (const CIdRef& unit : m_units)
        WriteRef(writer, KEYWORD_UNIT, unit);
    CCommand::Write(writer);
}

void CUnitListCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId != KEYWORD_UNIT) {
        CCommand::HandleToken(reader, keyId);
        return;
    }
    CIdRef unit;
    // The reference is read even when the list is already full, so that the reader moves past it;
    // the surplus entry is then dropped.
    ReadRef(reader, unit);
    // No list longer than a country could hold in one province.
    if (static_cast<int32_t>(m_units.size()) < CUnit::MAX_SUBUNITS)
        m_units.push_back(unit);
}

// Turns the references into units, all of one owner and without repeats. On failure the vector may
// hold the units resolved so far, so it should be used only after true. An empty list succeeds,
// which is why callers test the size themselves.
bool CUnitListCommand::ResolveAll(std::vector<const CUnit*>& units) const
{
    units.clear();
    for (const CIdRef& reference : m_units) {
        const CUnit* unit = FindUnit(reference);
        // The null test must come first, as the owner is read next. The first unit has nothing to
        // be compared with, so its owner sets the measure for the rest.
        if (unit == nullptr || (!units.empty() && !(unit->GetOwner() == units.front()->GetOwner())) ||
            std::find(units.begin(), units.end(), unit) != units.end())
            return false;
        units.push_back(unit);
    }
    return true;
}

// The copy starts from the default constructor and is given the list by hand, so a field added to
// this class has to be copied here as well.
std::unique_ptr<CCommand> CMergeUnitsCommand::Clone(const std::string&) const
{
    std::vector<const CUnit*> none;
    auto copy = std::make_unique<CMergeUnitsCommand>();
    copy->m_units = m_units;
    return copy;
}

bool CMergeUnitsCommand::IsValid() const
{
    std::vector<const CUnit*> units;
    if (!ResolveAll(units) || units.size() < 2)
        return false;
    // Any unit would do for finding the country, since ResolveAll has made sure that they share
    // one owner.
    const CCountry* country = units.back()->GetOwner().IsValid() ? units.back()->GetOwner().GetCountry() : nullptr;
    if (country == nullptr || !country->CanMergeUnits(units))
        return false;
    // One disloyal commander in the list blocks the merge, but a country run by the AI is not held
    // to this.
    if (!IsAIControlled(country->GetTag()))
        for (const CUnit* unit : units)
            if (const CCharacter* commander = unit->GetCommander(); commander != nullptr && commander->IsDisloyal())
                return false;
    return true;
}

// Folds the units one after another into the first that still resolves. If the list names A, B and
// C and A is gone, B becomes the target and takes in C. Units that no longer exist are passed over
// instead of stopping the merge.
void CMergeUnitsCommand::Execute()
{
    CUnit* target = nullptr;
    for (const CIdRef& reference : m_units) {
        CUnit* unit = FindUnit(reference);
        // A repeated reference to the target must be skipped, or the unit would be emptied into
        // itself and then deleted.
        if (unit == nullptr || unit == target)
            continue;
        if (target == nullptr) {
            target = unit;
            continue;
        }
        const bool human = !IsAIControlled(unit->GetOwner());
        // Counted before the subunits leave, because the unit is empty afterwards. The number is
        // in thousandths and capped at 20 subunits: 25 subunits give 25000, cut to 20000.
        const int64_t moved = std::min<int64_t>(int64_t{unit->GetSubunitCount()} * 1000, 20000);
        // A separate list of pointers is needed because RemoveSubunit changes the unit's own list
        // while this one is walked.
        std::vector<const CSubunit*> subunits;
        for (const auto& held : unit->GetSubunits())
            subunits.push_back(held.get());
        for (const CSubunit* subunit : subunits)
            target->AddSubunit(unit->RemoveSubunit(*subunit));
        // Carried armies have to change ships before the old navy is deleted. The loop runs over a
        // copy, since each removal changes the navy's own list, and an army is taken off one navy
        // before it joins the other.
        if (CNavy* from = unit->AsNavy(); from != nullptr && target->AsNavy() != nullptr)
            for (CArmy* army : std::vector<CArmy*>(from->GetCarriedArmies())) {
                from->RemoveCarriedArmy(*army);
                target->AsNavy()->AddCarriedArmy(*army);
            }
        // Both commanders are looked up after the subunits have moved but before any leader is
        // changed, as the cases below compare the two.
        CCharacter* theirs = Editable(unit->GetCommander());
        CCharacter* ours = Editable(target->GetCommander());
        if (ours == nullptr && theirs != nullptr) {
            // The old unit lets go of its leader before the target takes him, so he is not bound
            // to both when the old unit is deleted.
            unit->BindLeader(CIdRef());
            target->SetLeader(theirs);
        } else if (ours != nullptr && theirs != nullptr) {
            // Read after the move, so the share is that of the merged unit and not of the target
            // as it was before.
            const int64_t share = 1000 - target->GetMercenaryShare().GetThousandths();
            // The higher martial value takes command; with equal values the target keeps its own
            // leader.
            if (theirs->GetEffectiveAttribute(ATTRIBUTE_MARTIAL) > ours->GetEffectiveAttribute(ATTRIBUTE_MARTIAL)) {
                // The leader who is replaced pays 2 loyalty per subunit of the merged unit, less
                // the mercenary share. With 12 subunits and a share of 0.250 that is -2 * 12 * 750
                // = -18000 thousandths, so -18.
                if (human)
                    ours->AddLoyalty(FixedFromThousandths(-2 * int64_t{target->GetSubunitCount()} * share));
                unit->BindLeader(CIdRef());
                target->SetLeader(theirs);
            } else if (human) {
                ours->AddLoyalty(FixedFromThousandths(-2 * (moved / 1000) * share));
            }
        }
        DeleteUnit(*unit);
    }
}

// Like the merge command, this copies the list by hand, so new fields need a line here.
std::unique_ptr<CCommand> CReinforceCommand::Clone(const std::string&) const
{
    auto copy = std::make_unique<CReinforceCommand>();
    copy->m_units = m_units;
    return copy;
}

// A single unit is enough, unlike for a merge. The test for an empty list is needed because
// ResolveAll accepts one, and one unit in combat spoils the order for the whole list.
bool CReinforceCommand::IsValid() const
{
    std::vector<const CUnit*> units;
    return ResolveAll(units) && !units.empty() &&
           std::none_of(units.begin(), units.end(), [](const CUnit* unit) { return unit->IsInCombat(); });
}

// --- consolidate ---

CConsolidateCommand::CConsolidateCommand() : CUnitCommand(KEYWORD_CONSOLIDATE) {}

CConsolidateCommand::CConsolidateCommand(const CUnit& unit)
    : CUnitCommand(KEYWORD_CONSOLIDATE), m_unit(unit.GetId(), unit.GetName())
{
}

void CConsolidateCommand::Write(CScriptWriter& writer) const
{
    WriteRef(writer, KEYWORD_UNIT, m_unit);
    CCommand::Write(writer);
}

void CConsolidateCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_UNIT)
        ReadRef(reader, m_unit);
    else
        CCommand::HandleToken(reader, keyId);
}

std::unique_ptr<CCommand> CConsolidateCommand::Clone(const std::string&) const
{
    return CloneOf(*this);
}

bool CConsolidateCommand::IsValid() const
{
    return FindUnit(m_unit) != nullptr;
}

// Lets understrength subunits draw men from other understrength ones of the same kind, so that
// fewer but fuller ones remain. Strength is counted in thousandths, with 1000 as full.
void CConsolidateCommand::Execute()
{
    CUnit* unit = FindUnit(m_unit);
    if (unit == nullptr)
        return;
    // Emptied subunits are only marked while the list is walked, and leave
    // it at the end.
    std::vector<CSubunit*> walk;
    for (const auto& held : unit->GetSubunits())
        walk.push_back(held.get());
    // Runs parallel to the walk list by index, so no entry of that list may move before the
    // removals at the end.
    std::vector<bool> gone(walk.size(), false);
    for (size_t r = 0; r < walk.size(); ++r) {
        CSubunit& receiver = *walk[r];
        // Emptied and full subunits take nothing in.
        if (gone[r] || receiver.GetStrength().GetThousandths() >= 1000)
            continue;
        int64_t room = 1000 - receiver.GetStrength().GetThousandths();
        for (size_t p = 0; p < walk.size(); ++p) {
            CSubunit& giver = *walk[p];
            // Givers must themselves be below full strength and match in type and in being
            // mercenary or not. Personal loyalty is tested on the giver alone, so such a subunit
            // may receive men but never gives its own away.
            if (gone[p] || giver.GetStrength().GetThousandths() >= 1000 || giver.GetType() != receiver.GetType() ||
                giver.IsMercenary() != receiver.IsMercenary() || giver.HasPersonalLoyalty())
                continue;
            const int64_t b = std::min<int64_t>(room, giver.GetStrength().GetThousandths());
            // Both experience shares must be worked out before the strengths change below. A
            // receiver with strength 600 and experience 500 that takes 300 from a giver with
            // experience 200 gets 500 * 600 / 1000 = 300 plus 300 * 200 / 1000 = 60, so 360, at a
            // new strength of 900.
            const int64_t e = b * giver.GetExperience().GetThousandths() / 1000;
            const int64_t h = int64_t{receiver.GetExperience().GetThousandths()} * receiver.GetStrength().GetThousandths() / 1000;
            giver.SetStrength(FixedFromThousandths(giver.GetStrength().GetThousandths() - b));
            receiver.SetStrength(FixedFromThousandths(receiver.GetStrength().GetThousandths() + b));
            receiver.SetExperience(ClampedFixedFromThousandths(h + e));
            if (giver.GetStrength().GetThousandths() <= 0)
                gone[p] = true;
            room -= b;
            if (receiver.GetStrength().GetThousandths() >= 1000)
                break;
        }
    }
    for (size_t i = 0; i < walk.size(); ++i)
        if (gone[i])
            unit->RemoveSubunit(*walk[i]);
}

// --- transfer_subunit ---

CTransferSubunitCommand::CTransferSubunitCommand() : CUnitCommand(KEYWORD_TRANSFER_SUBUNIT) {}

CTransferSubunitCommand::CTransferSubunitCommand(const CUnit& target, const CSubunit& subunit, bool clientOnly)
    : CUnitCommand(KEYWORD_TRANSFER_SUBUNIT), m_target(target.GetId(), target.GetName()),
      m_subunit(subunit.GetId(), subunit.GetName()), m_clientOnly(clientOnly)
{
}

// Takes a bare id, so the target need not be at hand as an object when the command is built; the
// reference then has no name.
CTransferSubunitCommand::CTransferSubunitCommand(const CId& target, const CSubunit& subunit, bool clientOnly)
    : CUnitCommand(KEYWORD_TRANSFER_SUBUNIT), m_target(target, std::string()),
      m_subunit(subunit.GetId(), subunit.GetName()), m_clientOnly(clientOnly)
{
}

void CTransferSubunitCommand::Write(CScriptWriter& writer) const
{
    WriteRef(writer, KEYWORD_UNIT, m_target);
    WriteRef(writer, KEYWORD_SUB_UNIT, m_subunit);
    // Written only when set, so its absence leaves the default in the reader.
    if (m_clientOnly)
        writer.WriteKeyword(KEYWORD_CLIENT_ONLY, KEYWORD_YES);
    CCommand::Write(writer);
}

void CTransferSubunitCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_UNIT: ReadRef(reader, m_target); break;
    case KEYWORD_SUB_UNIT: ReadRef(reader, m_subunit); break;
    case KEYWORD_CLIENT_ONLY: m_clientOnly = reader.GetValue().Is(KEYWORD_YES); break;
    default: CCommand::HandleToken(reader, keyId); break;
    }
}

std::unique_ptr<CCommand> CTransferSubunitCommand::Clone(const std::string&) const
{
    return CloneOf(*this);
}

bool CTransferSubunitCommand::IsValid() const
{
    const CUnit* target = FindUnit(m_target);
    const CSubunit* subunit = FindSubunit(m_subunit);
    // A subunit of another country is never handed over by its rival.
    return target != nullptr && subunit != nullptr &&
           (subunit->GetUnit() == nullptr || subunit->GetUnit()->GetOwner() == target->GetOwner());
}

// All refusals come before the first change, so a rejected transfer leaves both units and the
// commander as they were.
void CTransferSubunitCommand::Execute()
{
    CUnit* target = FindUnit(m_target);
    CSubunit* subunit = FindSubunit(m_subunit);
    if (target == nullptr || subunit == nullptr)
        return;
    const CCountry* country = target->GetOwner().IsValid() ? target->GetOwner().GetCountry() : nullptr;
    // The country's own transfer rules are asked here and not in IsValid, so a valid command can
    // still end without effect.
    if (country == nullptr || !country->CanTransferSubunit(*subunit, *target))
        return;
    CUnit* from = subunit->GetUnit();
    const bool human = !IsAIControlled(target->GetOwner());
    if (from != nullptr) {
        CCharacter* commander = Editable(from->GetCommander());
        // For a country not run by the AI, a disloyal commander keeps his subunits. This has to
        // come before the loyalty loss below, which could otherwise alter the answer.
        if (human && commander != nullptr && commander->IsDisloyal())
            return;
        // Giving up a regular subunit costs the commander of the old unit 1 loyalty (1000
        // thousandths); mercenaries cost nothing.
        if (human && commander != nullptr && !subunit->IsMercenary())
            commander->AddLoyalty(FixedFromThousandths(-1000));
        // The target takes the larger of the two values, so a ship joining a navy never lowers it:
        // 2 and 5 give 5.
        if (subunit->IsShip() && from->AsNavy() != nullptr && target->AsNavy() != nullptr)
            target->AsNavy()->SetAtSea(std::max(target->AsNavy()->GetAtSea(), from->AsNavy()->GetAtSea()));
        target->AddSubunit(from->RemoveSubunit(*subunit));
    }
    // A count of 1 right after the hand-over means that the target has just received its first
    // subunit, and only then is its arrival reported to the combat manager. Later transfers find a
    // higher count and do not report again. A client-only transfer never does.
    if (!m_clientOnly && !target->IsInSiege() && target->GetSubunitCount() == 1)
        if (CProvince* here = target->GetLocationProvince())
            CCombatManager::GetInstance().UnitArrived(*target, *here);
}

// --- rename_unit, rename_sub_unit ---

CRenameUnitCommand::CRenameUnitCommand() : CUnitCommand(KEYWORD_RENAME_UNIT) {}

CRenameUnitCommand::CRenameUnitCommand(const CUnit& unit, std::string name)
    : CUnitCommand(KEYWORD_RENAME_UNIT), m_unit(unit.GetId(), unit.GetName()), m_name(std::move(name))
{
}

void CRenameUnitCommand::Write(CScriptWriter& writer) const
{
    WriteRef(writer, KEYWORD_UNIT, m_unit);
    writer.WriteString(KEYWORD_NAME, m_name);
    CCommand::Write(writer);
}

void CRenameUnitCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_UNIT)
        ReadRef(reader, m_unit);
    else if (keyId == KEYWORD_NAME)
        reader.ReadString(m_name);
    else
        CCommand::HandleToken(reader, keyId);
}

std::unique_ptr<CCommand> CRenameUnitCommand::Clone(const std::string&) const
{
    return CloneOf(*this);
}

// Shared by both rename commands. The limit is in bytes, not letters, so a name with multi-byte
// characters reaches it sooner; a name of exactly MAX_NAME_BYTES passes, and so does an empty one.
bool CRenameUnitCommand::IsAcceptableName(const std::string& name)
{
    if (name.size() > MAX_NAME_BYTES)
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up would be negative and fall under the test for
        // control characters. The cast lets them through, so UTF-8 letters are accepted while
        // quotes, control characters and 0x7F are not.
        const auto byte = static_cast<unsigned char>(c);
        return byte == '"' || byte < 0x20 || byte == 0x7F;
    });
}

bool CRenameUnitCommand::IsValid() const
{
    // Every machine refuses a name its save could not read back.
    return FindUnit(m_unit) != nullptr && IsAcceptableName(m_name);
}

// The name is not tested again here, so IsValid has to be asked before.
void CRenameUnitCommand::Execute()
{
    if (CUnit* unit = FindUnit(m_unit))
        unit->SetName(m_name);
}

CRenameSubunitCommand::CRenameSubunitCommand() : CUnitCommand(KEYWORD_RENAME_SUB_UNIT) {}

// Found through the holding unit, as the command names only the subunit.
std::string CRenameSubunitCommand::GetActingCountry() const
{
    const CSubunit* subunit = FindSubunit(m_subunit);
    return OwnerLetters(subunit != nullptr ? subunit->GetUnit() : nullptr);
}

void CRenameSubunitCommand::Write(CScriptWriter& writer) const
{
    WriteRef(writer, KEYWORD_SUB_UNIT, m_subunit);
    writer.WriteString(KEYWORD_NAME, m_name);
    CCommand::Write(writer);
}

void CRenameSubunitCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_SUB_UNIT)
        ReadRef(reader, m_subunit);
    else if (keyId == KEYWORD_NAME)
        reader.ReadString(m_name);
    else
        CCommand::HandleToken(reader, keyId);
}

std::unique_ptr<CCommand> CRenameSubunitCommand::Clone(const std::string&) const
{
    return CloneOf(*this);
}

bool CRenameSubunitCommand::IsValid() const
{
    return FindSubunit(m_subunit) != nullptr && CRenameUnitCommand::IsAcceptableName(m_name);
}

void CRenameSubunitCommand::Execute()
{
    if (CSubunit* subunit = FindSubunit(m_subunit))
        subunit->SetName(m_name);
}

// --- base ---

CArmyPlanCommand::CArmyPlanCommand() : CUnitCommand(KEYWORD_BASE) {}

// Passing KEEP for the base or the target leaves that mark of the army as it is, so one command
// can change either or both.
CArmyPlanCommand::CArmyPlanCommand(const CArmy& army, int32_t base, int32_t target)
    : CUnitCommand(KEYWORD_BASE), m_army(army.GetId(), army.GetName()), m_base(base), m_target(target)
{
}

void CArmyPlanCommand::Write(CScriptWriter& writer) const
{
    WriteRef(writer, KEYWORD_ARMY, m_army);
    // KEEP is never written. The reader then leaves the field as the default constructor set it,
    // and the same goes for the target.
    if (m_base != KEEP)
        writer.WriteInt(KEYWORD_BASE, m_base);
    if (m_target != KEEP)
        writer.WriteInt(KEYWORD_TARGET, m_target);
    CCommand::Write(writer);
}

void CArmyPlanCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_ARMY: ReadRef(reader, m_army); break;
    case KEYWORD_BASE: reader.ReadInt(m_base); break;
    case KEYWORD_TARGET: reader.ReadInt(m_target); break;
    default: CCommand::HandleToken(reader, keyId); break;
    }
}

std::unique_ptr<CCommand> CArmyPlanCommand::Clone(const std::string&) const
{
    return CloneOf(*this);
}

bool CArmyPlanCommand::IsValid() const
{
    const CUnit* army = FindUnit(m_army);
    // Besides KEEP, a mark may be 0, which needs no lookup, or a positive id that resolves to a
    // province. Any other negative number is refused. A base of 0 with a target of 25 only needs
    // province 25 to exist.
    const auto markable = [](int32_t province) {
        return province == KEEP || province == 0 || (province > 0 && FindProvince(province) != nullptr);
    };
    return army != nullptr && army->AsArmy() != nullptr && markable(m_base) && markable(m_target);
}

void CArmyPlanCommand::Execute()
{
    CUnit* unit = FindUnit(m_army);
    CArmy* army = unit != nullptr ? unit->AsArmy() : nullptr;
    if (army == nullptr)
        return;
    if (m_base != KEEP)
        army->SetBase(m_base);
    if (m_target != KEEP)
        army->SetTarget(m_target);
}

// --- attach_to_region ---

CAttachToRegionCommand::CAttachToRegionCommand() : CUnitCommand(KEYWORD_ATTACH_TO_REGION) {}

// An empty region name is the order to leave the present region; any other name is the order to
// join that region.
CAttachToRegionCommand::CAttachToRegionCommand(const CArmy& army, std::string region)
    : CUnitCommand(KEYWORD_ATTACH_TO_REGION), m_army(army.GetId(), army.GetName()), m_region(std::move(region))
{
}

void CAttachToRegionCommand::Write(CScriptWriter& writer) const
{
    WriteRef(writer, KEYWORD_ARMY, m_army);
    writer.WriteString(KEYWORD_REGION, m_region);
    CCommand::Write(writer);
}

void CAttachToRegionCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_ARMY)
        ReadRef(reader, m_army);
    else if (keyId == KEYWORD_REGION)
        reader.ReadString(m_region);
    else
        CCommand::HandleToken(reader, keyId);
}

std::unique_ptr<CCommand> CAttachToRegionCommand::Clone(const std::string&) const
{
    return CloneOf(*this);
}

// Leaving and joining follow different rules, so the empty name is settled first and the map is
// consulted only for joining.
bool CAttachToRegionCommand::IsValid() const
{
    const CUnit* army = FindUnit(m_army);
    // A navy is never bound to a region.
    if (army == nullptr || army->AsArmy() == nullptr)
        return false;
    // Only an army that has a region can leave it, and a disloyal commander does not let it go. An
    // army without a commander may leave freely.
    if (m_region.empty()) {
        const CCharacter* commander = army->GetCommander();
        return army->HasRegion() && (commander == nullptr || !commander->IsDisloyal());
    }
    const CMap* map = GetMap();
    const CProvince* here = army->GetLocationProvince();
    // The region must exist, the army must stand in a province that belongs to some region, and it
    // must have no commander of its own. The test for an empty list also guards the front() calls
    // below.
    if (map == nullptr || map->FindRegion(m_region) == nullptr || here == nullptr || here->GetRegions().empty() ||
        army->HasCommander())
        return false;
    const CCountry* owner = army->GetOwner().IsValid() ? army->GetOwner().GetCountry() : nullptr;
    const CProvince* capital = owner != nullptr ? owner->GetCapitalProvince() : nullptr;
    // Only the first region of each province is compared. An owner without a capital, or with a
    // capital outside any region, skips this test.
    if (capital != nullptr && !capital->GetRegions().empty() && capital->GetRegions().front() == here->GetRegions().front())
        return false;
    return here->IsOwnedBy(army->GetOwner());
}

void CAttachToRegionCommand::Execute()
{
    CUnit* army = FindUnit(m_army);
    if (army == nullptr || army->AsArmy() == nullptr)
        return;
    // Copied before SetRegion, because the name of the region being left is needed at the end to
    // find its provinces.
    const std::string previous = army->GetRegion();
    const int64_t weight = RegularWeight(*army, army->GetSubunitCount());
    // On leaving, the commander is asked for before SetRegion, on joining after it, so the change
    // falls on the one who commands under the region concerned. With 6 regular subunits the weight
    // is 6000: leaving costs 12 loyalty and 6 prestige, joining brings 6 of each. Prestige is cut
    // to whole numbers, so 4500 gives 4.
    if (m_region.empty())
        if (CCharacter* governor = Editable(army->GetCommander())) {
            governor->AddLoyalty(FixedFromThousandths(-2 * weight));
            governor->GetFamily().AddPrestige(static_cast<int32_t>(-(weight / 1000)));
        }
    army->SetRegion(m_region);
    if (!m_region.empty())
        if (CCharacter* governor = Editable(army->GetCommander())) {
            governor->AddLoyalty(FixedFromThousandths(weight));
            governor->GetFamily().AddPrestige(static_cast<int32_t>(weight / 1000));
        }
    const std::string& concerned = m_region.empty() ? previous : m_region;
    const CMap* map = GetMap();
    const CRegion* region = map != nullptr ? map->FindRegion(concerned) : nullptr;
    if (region == nullptr)
        return;
    // Only provinces of the army's owner are refreshed; those of other countries in the region are
    // left alone.
    for (const int32_t id : region->GetProvinces())
        if (CProvince* province = FindProvince(id); province != nullptr && province->IsOwnedBy(army->GetOwner()))
            province->RecalculateModifiers();
}

// --- assign_leader ---

CAssignLeaderCommand::CAssignLeaderCommand() : CUnitCommand(KEYWORD_ASSIGN_LEADER) {}

// A null character leaves the reference empty, which makes this the order to remove the present
// leader.
CAssignLeaderCommand::CAssignLeaderCommand(const CUnit& unit, const CCharacter* character)
    : CUnitCommand(KEYWORD_ASSIGN_LEADER), m_unit(unit.GetId(), unit.GetName())
{
    if (character != nullptr)
        m_leader = CIdRef(character->GetId(), character->GetName());
}

void CAssignLeaderCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    // A leader who no longer resolves is left out, and the command then reads back as one without
    // a leader.
    if (!m_leader.GetId().IsNull() && FindObjectById<CCharacter>(m_leader.GetId()) != nullptr)
        writer.WriteKeyedId(KEYWORD_LEADER, m_leader.GetId());
    WriteRef(writer, KEYWORD_UNIT, m_unit);
}

void CAssignLeaderCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_UNIT)
        ReadRef(reader, m_unit);
    else if (keyId == KEYWORD_LEADER)
        ReadRef(reader, m_leader);
    else
        CCommand::HandleToken(reader, keyId);
}

std::unique_ptr<CCommand> CAssignLeaderCommand::Clone(const std::string&) const
{
    return CloneOf(*this);
}

// An army bound to a region takes no leader by this order; navies are not tested for it. A null or
// invalid character passes, because Execute treats it as no leader, while a real one must be alive
// or have no death date.
bool CAssignLeaderCommand::IsValid() const
{
    const CUnit* unit = FindUnit(m_unit);
    if (unit == nullptr || (unit->IsArmy() && unit->HasRegion()))
        return false;
    const CCharacter* character = m_leader.GetId().IsNull() ? nullptr : FindObjectById<CCharacter>(m_leader.GetId());
    return character == nullptr || !character->IsValid() || IsLivingOrTimeless(*character);
}

void CAssignLeaderCommand::Execute()
{
    CUnit* unit = FindUnit(m_unit);
    if (unit == nullptr)
        return;
    CCharacter* character = m_leader.GetId().IsNull() ? nullptr : FindObjectById<CCharacter>(m_leader.GetId());
    if (character != nullptr && !character->IsValid())
        character = nullptr;
    // Fitness for command is judged only here. A refusal is logged and returns before anything has
    // changed, so the old commander stays.
    if (character != nullptr && !CanCommandUnit(*character, unit->GetOwner(), unit->IsNavy())) {
        TARN_LOG(LOG_ERROR) << "Attempt to appoint invalid character to unit, Char ID: " << character->GetId().GetNumber()
                            << " in country: " << unit->GetOwner().GetName() << "(" << unit->GetName() << ")\n";
        return;
    }
    // Fetched before SetLeader, after which the unit no longer names him.
    CCharacter* old = Editable(unit->GetCommander());
    // Only a commander whose job is not a unit job is charged. With 4 regular subunits he loses 2
    // * 4 = 8 loyalty, while the family loses 1 prestige whatever the size.
    if (old != nullptr && !old->GetJob().IsUnitJob()) {
        old->AddLoyalty(FixedFromThousandths(-2 * RegularWeight(*unit, unit->GetSubunitCount())));
        old->GetFamily().AddPrestige(-1);
    }
    unit->SetLeader(character);
    // Modifiers are worked out again only after the change of leader, so that they reflect what he
    // holds now.
    if (old != nullptr)
        old->RecalculateModifiers();
    if (character != nullptr) {
        // The title is taken from the job the character has after SetLeader, so this must not move
        // above that call.
        character->GetJob().GetTitle().ApplyGainEffect(unit->GetOwner(), *character);
        character->RecalculateModifiers();
    }
    if (IsPlayerCountry(unit->GetOwner()))
        GetSoundManager().PlaySound("take_command");
}

// --- governor ---

CGovernorCommand::CGovernorCommand() : CUnitCommand(KEYWORD_GOVERNOR) {}

// A null character stands for dismissing the governor without naming another.
CGovernorCommand::CGovernorCommand(std::string region, const CCountryTag& country, const CCharacter* character)
    : CUnitCommand(KEYWORD_GOVERNOR), m_region(std::move(region)), m_country(country)
{
    if (character != nullptr)
        m_leader = CIdRef(character->GetId(), character->GetName());
}

void CGovernorCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    writer.WriteString(KEYWORD_COUNTRY, m_country.GetLetters());
    // Omitted when there is no leader or he no longer resolves, which reads back as an order
    // without a new governor.
    if (!m_leader.GetId().IsNull() && FindObjectById<CCharacter>(m_leader.GetId()) != nullptr)
        writer.WriteKeyedId(KEYWORD_LEADER, m_leader.GetId());
    if (!m_region.empty())
        writer.WriteString(KEYWORD_REGION, m_region);
}

void CGovernorCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    // Declared ahead of the switch because C++ does not allow a jump to a later case label past an
    // initialised variable.
    std::string letters;
    switch (keyId) {
    case KEYWORD_COUNTRY:
        reader.ReadString(letters);
        // The letters become a tag while reading, and IsValid then tests whether that tag leads to
        // a country.
        m_country = GetCountryDatabase().FindTag(letters);
        break;
    case KEYWORD_LEADER: ReadRef(reader, m_leader); break;
    case KEYWORD_REGION: reader.ReadString(m_region); break;
    default: CCommand::HandleToken(reader, keyId); break;
    }
}

std::unique_ptr<CCommand> CGovernorCommand::Clone(const std::string&) const
{
    return CloneOf(*this);
}

// A null or invalid character skips only the personal tests, since Execute then just dismisses the
// present governor. The tests on the region and the country apply in both cases.
bool CGovernorCommand::IsValid() const
{
    if (!m_country.IsValid() || m_country.GetCountry() == nullptr)
        return false;
    const CCharacter* character = m_leader.GetId().IsNull() ? nullptr : FindObjectById<CCharacter>(m_leader.GetId());
    if (character != nullptr && character->IsValid() && !IsLivingOrTimeless(*character))
        return false;
    // A governor serves the country that appoints him.
    if (character != nullptr && character->IsValid() && character->GetEmployerTag().GetIndex() != m_country.GetIndex())
        return false;
    const CMap* map = GetMap();
    if (map == nullptr || map->FindRegion(m_region) == nullptr)
        return false;
    const CCountry& country = *m_country.GetCountry();
    // A province can lie in several regions, and one match by name is enough. Null entries in the
    // list are skipped.
    const auto inRegion = [this](const CProvince& province) {
        for (const CRegion* region : province.GetRegions())
            if (region != nullptr && region->GetName() == m_region)
                return true;
        return false;
    };
    // The capital's region takes no governor.
    if (const CProvince* capital = country.GetCapitalProvince(); capital != nullptr && inRegion(*capital))
        return false;
    // Only a country that holds a province of the region in peace governs
    // it: owned, not occupied by another and not under siege.
    for (const int32_t id : country.GetOwnedProvinces())
        if (const CProvince* province = FindProvince(id);
            province != nullptr && inRegion(*province) &&
            province->GetController().GetIndex() == m_country.GetIndex() && !province->HasSiege())
            return true;
    return false;
}

void CGovernorCommand::Execute()
{
    CCountry* country = m_country.IsValid() ? m_country.GetCountry() : nullptr;
    if (country == nullptr)
        return;
    CCharacter* character = m_leader.GetId().IsNull() ? nullptr : FindObjectById<CCharacter>(m_leader.GetId());
    if (character != nullptr && !character->IsValid())
        character = nullptr;
    // Whether the character may take the post is asked before the old governor is touched, so a
    // refusal leaves him in office.
    if (character != nullptr && !CanAppointGovernor(*character, m_country, m_region))
        return;
    // The rule about the capital's region is tested again here, so it holds even if the capital
    // has moved since the command was checked.
    if (const CProvince* capital = country->GetCapitalProvince())
        for (const CRegion* region : capital->GetRegions())
            if (region != nullptr && region->GetName() == m_region)
                return;
    // Read before SetGovernor at the end overwrites the entry for this region.
    const CId oldId = country->GetGovernorId(m_region);
    if (CCharacter* old = oldId.IsNull() ? nullptr : FindObjectById<CCharacter>(oldId); old != nullptr && old->IsValid()) {
        if (old->HasJob()) {
            // The title is reached through the job, so it must be dismissed before the job is
            // cleared. The modifiers follow after both.
            old->GetJob().GetTitle().Dismiss(m_country, *old, true);
            old->SetJob(nullptr);
        }
        old->RecalculateModifiers();
    }
    if (character != nullptr) {
        // The job must be set first, because the title applied next is read from it, and the
        // modifiers are worked out last to take in both.
        character->SetJob(std::make_unique<CProvinceJob>(*character, m_country, m_region, GetToday()));
        character->GetJob().GetTitle().ApplyGainEffect(m_country, *character);
        character->RecalculateModifiers();
    }
    // Stores a null id when nobody was named, which leaves the region without a governor.
    country->SetGovernor(character != nullptr ? character->GetId() : CId(), m_region, true);
}
