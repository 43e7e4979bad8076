// The save blocks of units and subunits, a unit's place in its province's
// unit list, the armies a navy carries, earmarks, and what a unit sums over
// its subunits.
#include "game/military/unit.h"

#include "engine/platform/localisation.h"
#include "engine/platform/random.h"
#include "engine/script/idtables.h"
#include "engine/script/rangedread.h"
#include "game/ai/aiagent.h"
#include "game/character/character.h"
#include "game/character/job.h"
#include "game/character/title.h"
#include "game/definitions/defines.h"
#include "game/definitions/fixedpointmath.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/localise.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/combatmanager.h"
#include "game/military/unitrules.h"
#include "game/state/gamestate.h"

#include <algorithm>

namespace
{
// a x b / 1000 and a x 1000 / b on thousandths, truncated toward zero.
int64_t Mul(int64_t a, int64_t b)
{
    return a * b / 1000;
}
int64_t Div(int64_t a, int64_t b)
{
    // A zero divisor answers -1 thousandth instead of trapping, so callers that can meet an empty
    // list or a missing maximum check for it first. Otherwise the result is again in thousandths:
    // Div(1500, 2000) is 750.
    return b != 0 ? a * 1000 / b : -1;
}

// The morale modifier kinds by category; "land_morale" for any other.
int32_t MoraleKindOf(int32_t category)
{
    switch (category) {
    case SUBUNIT_MILITIA: return KEYWORD_MILITIA_MORALE;
    case SUBUNIT_HEAVY_INFANTRY: return KEYWORD_HEAVY_INFANTRY_MORALE;
    case SUBUNIT_CAVALRY: return KEYWORD_CAVALRY_MORALE;
    case SUBUNIT_HORSE_ARCHERS: return KEYWORD_HORSE_ARCHERS_MORALE;
    case SUBUNIT_WARELEPHANTS: return KEYWORD_WARELEPHANT_MORALE;
    case SUBUNIT_ARCHERS: return KEYWORD_ARCHERS_MORALE;
    case SUBUNIT_TRIREME: return KEYWORD_TRIREME_MORALE;
    default: return KEYWORD_LAND_MORALE;
    }
}

// The men of a regiment's strength, read as thousandths: "1,000".
std::string FormatMen(int64_t men)
{
    // Below 1000 no separator is needed. Above it the remainder is padded to three digits by hand:
    // 1045 has a remainder of 45, so ",0" goes before it and gives "1,045"; 2007 takes ",00" and
    // gives "2,007".
    if (men < 1000)
        return std::to_string(men);
    const int64_t rest = men % 1000;
    return std::to_string(men / 1000) + (rest < 10 ? ",00" : rest < 100 ? ",0" : ",") + std::to_string(rest);
}
} // namespace

int32_t CountLoyalRegiments(const CCharacter& character)
{
    // Ships that follow the character are in the same list and are left out here.
    const std::vector<CSubunit*>& loyal = character.GetLoyalSubunits();
    return static_cast<int32_t>(
        std::count_if(loyal.begin(), loyal.end(), [](const CSubunit* subunit) { return subunit->IsRegiment(); }));
}

std::string FormatAmount(CFixedPoint amount)
{
    // The raw thousandths are shown as men: 850 stays "850", 45678 becomes "45,678", and from
    // 100000 on only whole thousands remain, so 123456 reads "123K".
    const int32_t men = amount.GetThousandths();
    if (men >= 100000)
        return std::to_string(men / 1000) + "K";
    if (men >= 1000)
        return FormatMen(men);
    return std::to_string(men);
}

// The share of mercenaries in thousandths over all armies in the list, each army weighted by its
// number of subunits. It is 0 when no army holds any.
int32_t GetArmyMercenaryFraction(const std::vector<CUnit*>& units)
{
    int64_t weighted = 0;
    int64_t subunits = 0;
    for (const CUnit* unit : units) {
        if (unit == nullptr || !unit->IsArmy())
            continue;
        const int64_t count = unit->GetSubunitCount();
        // An empty army carries no weight, and its zero count would be the divisor below.
        if (count == 0)
            continue;
        const int64_t mercenaries = std::count_if(unit->GetSubunits().begin(), unit->GetSubunits().end(),
                                                  [](const auto& subunit) { return subunit->IsMercenary(); });
        // The share is cut to whole thousandths per army before it is weighted, so the result can
        // fall just short of the exact one. One mercenary of three gives 333 x 3 = 999, two of two
        // give 2000, and 2999 / 5 is 599 where 3 of 5 would be 600.
        weighted += mercenaries * 1000 / count * count;
        subunits += count;
    }
    return subunits != 0 ? static_cast<int32_t>(weighted / subunits) : 0;
}

std::unique_ptr<CSubunit> MakeSubunit(const CSubunitType& type, const CId& id)
{
    if (type.IsShip())
        return std::make_unique<CShip>(id);
    return std::make_unique<CRegiment>(id);
}

// --- Subunits ---

CSubunit::~CSubunit()
{
    // The unit that earmarked this subunit and the character it follows both list it by plain
    // pointer, so both must drop it before it goes.
    if (m_earmarkedUnit != nullptr)
        m_earmarkedUnit->RemoveEarmarked(*this);
    SetPersonalLoyalty(nullptr);
}

bool CSubunit::IsInfantry() const
{
    // Foot archers count as infantry; horse archers do not.
    const int32_t category = GetCategory();
    return category == SUBUNIT_MILITIA || category == SUBUNIT_HEAVY_INFANTRY || category == SUBUNIT_ARCHERS;
}

const CCountry* CSubunit::GetOwnerCountry() const
{
    return m_ownerTag.IsValid() ? m_ownerTag.GetCountry() : nullptr;
}

void CSubunit::SetOwnerTag(const CCountryTag& tag)
{
    // The soldiers follow their character within one country: a save read
    // back or a transfer between its units keeps the loyalty.
    if (tag.GetIndex() != m_ownerTag.GetIndex() && m_ownerTag.IsValid())
        SetPersonalLoyalty(nullptr);
    m_ownerTag = tag;
}

CSubunit* CSubunit::GetTarget() const
{
    // The target is kept as an id and looked up on each call, so no pointer to another subunit is
    // held here.
    return m_target.IsNull() ? nullptr : FindObjectById<CSubunit>(m_target);
}

// Keeps both ends of the tie in step: the subunit's pointer and the character's list of loyal
// subunits. Other code should change the loyalty through here, or the destructor would leave a
// stale entry in that list.
void CSubunit::SetPersonalLoyalty(CCharacter* character)
{
    if (character != nullptr && !character->IsValid())
        character = nullptr;
    // Setting the same character again must stop here, as the steps below would take the subunit
    // off his list and append it anew, changing its order.
    if (character == m_loyalTo)
        return;
    if (m_loyalTo != nullptr)
        m_loyalTo->RemoveLoyalSubunit(*this);
    m_loyalTo = character;
    if (m_loyalTo != nullptr)
        m_loyalTo->AddLoyalSubunit(*this);
}

void CSubunit::AddDamage(CFixedPoint strength, CFixedPoint morale)
{
    // Damage only gathers here; strength and morale stay as they are until ApplyDamage, so every
    // blow dealt before that is reckoned against the same state. The sums are made in 64 bits and
    // narrowed afterwards.
    m_pendingStrength = FixedFromThousandths(int64_t{m_pendingStrength.GetThousandths()} + strength.GetThousandths());
    m_pendingMorale = FixedFromThousandths(int64_t{m_pendingMorale.GetThousandths()} + morale.GetThousandths());
}

void CSubunit::SetStrength(CFixedPoint strength)
{
    const int32_t kept = std::clamp(strength.GetThousandths(), 0, FULL_STRENGTH);
    // The change is measured from the clamped value, not the requested one, so the province's sum
    // moves by exactly what is stored.
    const int64_t change = int64_t{kept} - m_strength.GetThousandths();
    m_strength = CFixedPoint::FromThousandths(kept);
    if (change != 0 && m_unit != nullptr)
        m_unit->OnSubunitStrengthChanged(change);
}

CFixedPoint CSubunit::ApplyDamage()
{
    // No more can be lost than is left: with 0.300 strength and 0.450 pending, 0.300 is lost and
    // the strength ends at 0. The unit hears of the capped loss only.
    const int32_t lost = std::min(m_pendingStrength.GetThousandths(), m_strength.GetThousandths());
    m_strength = CFixedPoint::FromThousandths(m_strength.GetThousandths() - lost);
    if (lost != 0 && m_unit != nullptr)
        m_unit->OnSubunitStrengthChanged(-int64_t{lost});
    const int32_t shaken = std::min(m_pendingMorale.GetThousandths(), m_morale.GetThousandths());
    m_morale = CFixedPoint::FromThousandths(m_morale.GetThousandths() - shaken);
    // Both pending amounts are cleared, even the part beyond the cap, so a second call takes
    // nothing more.
    m_pendingStrength = CFixedPoint();
    m_pendingMorale = CFixedPoint();
    // The size modifier turns lost strength into casualties: 0.300 lost at a modifier of 500.000
    // returns 150.000.
    return FixedFromThousandths(Mul(lost, GetSizeModifier().GetThousandths()));
}

bool CSubunit::CanFight() const
{
    // Any strength left is enough for a ship. A regiment also needs morale of at least the
    // military define 52.
    if (m_strength.GetThousandths() < 1)
        return false;
    return IsShip() || m_morale.GetThousandths() >= GetDefines().GetMilitary(52).GetThousandths();
}

// The maximum comes from the caller, CUnit::RecoverMorale, which has already added the bonus for
// the subunit's category.
void CSubunit::RecoverMorale(CFixedPoint maximum)
{
    const CCountry* owner = GetOwnerCountry();
    const int32_t kind = IsLand() ? KEYWORD_LAND_ORGANISATION : KEYWORD_NAVAL_ORGANISATION;
    const int64_t organisation = owner != nullptr ? owner->GetModifierValue(kind).GetThousandths() : 0;
    // The gain is a share of the maximum, not of what is missing. With a maximum of 2.000 and an
    // organisation of 0.050 it is 0.100, so 1.500 becomes 1.600, while 1.950 overshoots to 2.050
    // and is cut back below. Without an owner the gain is 0.
    if (m_morale.GetThousandths() < maximum.GetThousandths())
        m_morale = FixedFromThousandths(m_morale.GetThousandths() + Mul(maximum.GetThousandths(), organisation));
    // This also lowers morale when the maximum itself has dropped since the last call.
    if (m_morale.GetThousandths() > maximum.GetThousandths())
        m_morale = maximum;
}

void CSubunit::DiluteExperience(CFixedPoint amount)
{
    // A subunit without strength keeps the factor 0 and loses all its experience.
    int64_t factor = 0;
    if (m_strength.GetThousandths() > 0)
        factor = std::max<int64_t>(1000 - Div(amount.GetThousandths() / 2, m_strength.GetThousandths()), 0);
    // Half the amount is set against the present strength. An amount of 0.200 on a strength of
    // 1.000 gives a factor of 0.900, so experience 10.000 becomes 9.000; an amount of twice the
    // strength or more leaves none. The strength must therefore be the one the caller means when
    // it calls.
    m_experience = FixedFromThousandths(Mul(m_experience.GetThousandths(), factor));
}

// Hands the men back but neither empties nor removes the subunit; taking it out of its unit is a
// separate step. Regular soldiers return to their owner's manpower wherever they stand, while
// mercenaries go to the pools of the province and its neighbours, and to none without a province.
void CSubunit::Disband(CProvince* province)
{
    if (!m_mercenary) {
        if (CCountry* owner = m_ownerTag.IsValid() ? m_ownerTag.GetCountry() : nullptr)
            owner->ChangeManpower(m_strength);
        return;
    }
    if (province == nullptr)
        return;
    const CMap* map = GetMap();
    const CProvinceTemplate* place = map != nullptr ? map->GetProvinceTemplate(province->GetId()) : nullptr;
    // Without a map or a template the count is 0: the loop below never touches the null template,
    // and the province takes the whole amount.
    const int64_t neighbours = place != nullptr ? place->GetAdjacencyCount() : 0;
    int64_t amount = Div(m_strength.GetThousandths(), GetDefines().GetMilitary(4).GetThousandths());
    // The split counts the province itself besides its neighbours. Strength 1.000 with define 4 at
    // 1.000 and four neighbours gives 0.200 each, and define 50 at 0.500 makes that 0.100 for each
    // of the five pools.
    amount = Div(amount, (neighbours + 1) * 1000);
    amount = Mul(amount, GetDefines().GetMilitary(50).GetThousandths());
    const auto feed = [amount](CProvince& pool) {
        pool.SetMercenary(FixedFromThousandths(int64_t{pool.GetMercenary().GetThousandths()} + amount));
    };
    feed(*province);
    // A neighbour that cannot be found is skipped, and its share is not spread over the others.
    for (int32_t i = 0; i < neighbours; ++i)
        if (CProvince* neighbour = FindProvince(place->GetNeighbourId(i)))
            feed(*neighbour);
}

// Morale as a percentage of the maximum, times strength, times the commander's factor. It changes
// nothing, so it can be asked for at any time; pending damage does not count yet.
CFixedPoint CSubunit::GetCombatValue(bool moralePenalty, bool reduced) const
{
    const int64_t maximum = GetMaxMorale().GetThousandths();
    // The share is a percentage in thousandths, so 100000 is full morale: 1.500 of a maximum of
    // 3.000 gives 50000.
    int64_t share = maximum != 0 ? Div(Mul(m_morale.GetThousandths(), 100000), maximum) : -1;
    if (moralePenalty && share < 35000) {
        // Pairs of an upper bound on the share and the divisor for it. They must stay in rising
        // order, since the first bound above the share decides. A share of 12% is below 15% and
        // divided by 12.5, leaving 0.96%; 34% is divided by 1.5, and 35% is untouched.
        static constexpr std::array<std::pair<int64_t, int64_t>, 7> steps = {
            {{5000, 50000}, {10000, 25000}, {15000, 12500}, {20000, 7000}, {25000, 4500}, {30000, 2000}, {35000, 1500}}};
        for (const auto& [below, divisor] : steps)
            if (share < below) {
                share = Div(share, divisor);
                break;
            }
    }
    // Continuing with a share of 50%, a strength of 0.800 makes the value 40.000.
    const int64_t value = Mul(share, m_strength.GetThousandths());
    int64_t factor = 1000;
    if (m_unit != nullptr)
        if (const CCharacter* commander = m_unit->GetCommander())
            factor = 1000 + Mul(50, int64_t{commander->GetEffectiveAttribute(ATTRIBUTE_MARTIAL)} * 1000);
    if (reduced)
        factor = Mul(factor, 900);
    return FixedFromThousandths(Mul(value, factor));
}

CFixedPoint CRegiment::GetMaxMorale() const
{
    // A regiment without an owner has a maximum of 0, which is why GetCombatValue and
    // GetNeediestEarmarked test the maximum before dividing by it.
    const CCountry* owner = GetOwnerCountry();
    return owner != nullptr ? owner->GetLandMorale() : CFixedPoint();
}

CFixedPoint CShip::GetMaxMorale() const
{
    const CCountry* owner = GetOwnerCountry();
    return owner != nullptr ? owner->GetNavalMorale() : CFixedPoint();
}

// The owner and the pending damage are not written. CUnit::AddSubunit gives the subunit its owner
// again when the unit is read back.
void CSubunit::Write(CScriptWriter& writer) const
{
    CIdHolder::Write(writer);
    writer.WriteString(KEYWORD_NAME, m_name);
    writer.WriteInt(KEYWORD_HOME, m_home);
    if (m_type != nullptr)
        writer.WriteString(KEYWORD_TYPE, m_type->GetName());
    writer.WriteFixedPoint(KEYWORD_MORALE, m_morale);
    writer.WriteFixedPoint(KEYWORD_EXPERIENCE, m_experience);
    writer.WriteFixedPoint(KEYWORD_STRENGTH, m_strength);
    if (m_mercenary)
        writer.WriteKeyword(KEYWORD_MERCENARY, KEYWORD_YES);
    if (m_loyalTo != nullptr)
        writer.WriteKeyedId(KEYWORD_LOYALTY, m_loyalTo->GetId());
}

void CSubunit::HandleToken(CScriptReader& reader, int32_t keyId)
{
    std::string text;
    switch (keyId) {
    case KEYWORD_NAME: reader.ReadString(m_name); break;
    case KEYWORD_HOME: reader.ReadInt(m_home); break;
    case KEYWORD_TYPE:
        if (reader.ReadString(text)) {
            m_type = CSubunitTypeDatabase::GetInstance().Find(text);
            // A name the database does not know falls back to the null type, so the pointer is
            // never null after this key.
            if (m_type == nullptr)
                m_type = &GetNullSubunitType();
        }
        break;
    // The read sets no real upper limit on morale; the next RecoverMorale cuts it to what the
    // owner allows.
    case KEYWORD_MORALE: ReadFixedPointInRange(reader, "morale", m_morale, 0, INT32_MAX); break;
    case KEYWORD_EXPERIENCE: ReadFixedPointInRange(reader, "experience", m_experience, 0, MAX_EXPERIENCE); break;
    case KEYWORD_STRENGTH: ReadFixedPointInRange(reader, "strength", m_strength, 0, FULL_STRENGTH); break;
    case KEYWORD_MERCENARY: m_mercenary = reader.GetValue().Is(KEYWORD_YES); break;
    // Only the id is kept here; OnReadEnd looks the character up and makes the tie on both sides.
    case KEYWORD_LOYALTY: m_loyaltyRead = reader.ReadId(); break;
    default: CIdHolder::HandleToken(reader, keyId); break;
    }
}

void CSubunit::OnReadEnd()
{
    if (!GetId().IsNull())
        Register(GetId());
    // The character has to be registered by now. The tie survives the later AddSubunit, because a
    // first owner given to a subunit without a valid one does not end loyalty.
    if (!m_loyaltyRead.IsNull())
        SetPersonalLoyalty(FindObjectById<CCharacter>(m_loyaltyRead));
    m_loyaltyRead = CId();
}

// --- Units ---

int32_t CUnit::GetMaxPathLength()
{
    // A step at least, while no world holds provinces.
    return std::max<int32_t>(static_cast<int32_t>(gamelink_detail::g_provinceTable.size()), 1);
}

CUnit::~CUnit()
{
    if (IsSyncTraceEnabled())
        TARN_LOG(LOG_RANDOM) << "Deleting unit " << GetId().GetNumber() << " " << GetId().GetType() << "\n";
    // The leader's post ends with the game's deletion of the unit
    // (CGameState::DeleteUnit); a post left behind names an id that finds
    // nothing.
    // No combat may keep pointing at the unit or its subunits.
    if (const std::shared_ptr<CCombat> battle = m_battle.lock())
        battle->ForgetUnit(*this);
    // The unit holds its combats by weak pointer, so one that has already ended locks to null and
    // needs no call.
    if (const std::shared_ptr<CSiegeCombat> siege = m_siege.lock())
        siege->ForgetUnit(*this);
    // The marks are cleared directly, since RemoveEarmarked would erase from the list being
    // walked. It must happen before the subunits go, as their destructors call back into whichever
    // unit has them earmarked.
    for (CSubunit* subunit : m_earmarked)
        subunit->SetEarmarkedUnit(nullptr);
    m_earmarked.clear();
    // The province's summed strength lets go of the subunits with the unit.
    LeaveLocation();
    m_subunits.clear();
    // Whatever path destroys the unit, no agent keeps holding or watching
    // it.
    ForgetAgents(*this);
}

CArmy* CUnit::AsArmy()
{
    // The casts here and in the three methods below are unchecked and rest on IsArmy and IsNavy
    // matching the object's real class.
    return IsArmy() ? static_cast<CArmy*>(this) : nullptr;
}

CNavy* CUnit::AsNavy()
{
    return IsNavy() ? static_cast<CNavy*>(this) : nullptr;
}

const CArmy* CUnit::AsArmy() const
{
    return IsArmy() ? static_cast<const CArmy*>(this) : nullptr;
}

const CNavy* CUnit::AsNavy() const
{
    return IsNavy() ? static_cast<const CNavy*>(this) : nullptr;
}

bool CUnit::SetOwner(const CCountryTag& owner)
{
    const bool changed = !(m_owner == owner);
    // Every subunit gets the tag even when the unit's own owner is unchanged. For a new country
    // this also ends their personal loyalties.
    for (const auto& subunit : m_subunits)
        subunit->SetOwnerTag(owner);
    const int32_t previous = m_owner.GetIndex();
    m_owner = owner;
    // The province is told last, when the unit already answers with its new owner, and gets the
    // former owner's index separately.
    if (changed)
        if (CProvince* here = GetLocationProvince())
            here->OnUnitOwnerChanged(*this, previous);
    return changed;
}

const CCharacter* CUnit::GetCommander() const
{
    CId id = m_leader.GetId();
    // An army assigned to a region is commanded by that region's governor, whatever leader it has
    // itself. Without a country there is no commander. Navies and other armies use their own
    // leader.
    if (IsArmy() && HasRegion()) {
        const CCountry* country = m_owner.GetCountry();
        id = country != nullptr ? country->GetGovernorId(m_region) : CId();
    }
    const CCharacter* character = id.IsNull() ? nullptr : FindObjectById<CCharacter>(id);
    return character != nullptr && character->IsValid() ? character : nullptr;
}

// Appoints a leader, or with null leaves the unit without one. An invalid character counts as
// null, so passing one removes the present leader.
void CUnit::SetLeader(CCharacter* character)
{
    if (character != nullptr && character->IsValid()) {
        // One leader to a unit, one unit to a leader: the one he led and the
        // one who led this unit are left without.
        if (character->GetJob().IsUnitJob())
            if (CUnit* old = static_cast<CUnitJob&>(character->GetJob()).ResolveTarget(); old != nullptr && old != this)
                old->BindLeader(CIdRef());
        // The comparison with the new character matters when a leader is appointed again to his
        // own unit: he must not lose his job as his own predecessor.
        CCharacter* previous = m_leader.GetId().IsNull() ? nullptr : FindObjectById<CCharacter>(m_leader.GetId());
        if (previous != nullptr && previous != character && previous->GetJob().IsUnitJob())
            previous->SetJob(nullptr);
        // The post binds him to the unit (CUnitJob::Bind).
        character->SetJob(std::make_unique<CUnitJob>(*character, m_owner, CIdRef(GetId(), m_name), IsNavy(),
                                                     GetToday()));
        return;
    }
    CCharacter* leader = m_leader.GetId().IsNull() ? nullptr : FindObjectById<CCharacter>(m_leader.GetId());
    if (leader != nullptr && leader->IsValid()) {
        if (leader->GetJob().IsUnitJob()) {
            // The title is dismissed while the job still exists, because it is reached through the
            // job, which the next line drops.
            leader->GetJob().GetTitle().Dismiss(leader->GetEmployerTag(), *leader, true);
            leader->SetJob(nullptr);
        }
    }
    // The reference is cleared even when its id finds nobody or the character is no longer valid.
    m_leader = CIdRef();
}

void CUnit::SetLocation(int32_t provinceId)
{
    // The old province is found through m_location, so the unit has to leave its list before the
    // new id is stored.
    LeaveLocation();
    m_location = provinceId;
    if (CProvince* province = GetLocationProvince()) {
        province->AddUnit(*this);
        if (IsSelected())
            province->SetSelectedUnit(this);
    }
    CNavy* navy = AsNavy();
    if (navy == nullptr)
        return;
    const CProvince* here = GetLocationProvince();
    // Armies go ashore only where the fleet's path ends on land. A fleet calling at a port with
    // more path ahead keeps them aboard.
    const bool lands = here != nullptr && here->IsLand() && m_path.empty();
    // A copy is walked because RemoveCarriedArmy erases from the navy's own list.
    for (CArmy* army : std::vector<CArmy*>(navy->GetCarriedArmies())) {
        if (lands)
            navy->RemoveCarriedArmy(*army);
        // Armies that stay aboard move too, so a carried army always shares the location last
        // given to its fleet. The call goes no deeper, since an army carries nothing.
        army->SetLocation(provinceId);
        // Only a landed army is reported as arrived, and only once it stands in the province's
        // list.
        if (lands)
            if (CProvince* port = GetLocationProvince())
                CCombatManager::GetInstance().UnitArrived(*army, *port);
    }
}

bool CUnit::IsBlockading(const CProvince& province) const
{
    if (m_inCombat || m_expelled || m_retreating)
        return false;
    const CCountry* country = GetCountryDatabase().GetCountry(m_owner);
    // The controller decides, not the owner, so an occupied province is blockaded by the enemies
    // of its occupier.
    return country != nullptr && country->IsAtWarWith(province.GetController()) && country->CanBlockade();
}

bool CUnit::HasSubunit(const CSubunit& subunit) const
{
    return std::any_of(m_subunits.begin(), m_subunits.end(), [&](const auto& held) { return held.get() == &subunit; });
}

// The unit takes ownership. The returned reference stays good as the list grows, since the vector
// moves pointers and not the subunits themselves.
CSubunit& CUnit::AddSubunit(std::unique_ptr<CSubunit> subunit)
{
    subunit->SetOwnerTag(m_owner);
    subunit->SetUnit(this);
    m_subunits.push_back(std::move(subunit));
    // The whole strength counts as a change, which brings a newly added regiment into the
    // province's sum if the army is already listed there.
    OnSubunitStrengthChanged(m_subunits.back()->GetStrength().GetThousandths());
    return *m_subunits.back();
}

// Ownership passes to the caller, and ignoring the result destroys the subunit. Its earmark and
// loyalty are left alone, so it can be moved to another unit of the same country with both intact.
// A subunit that is not in this unit gives null and changes nothing.
std::unique_ptr<CSubunit> CUnit::RemoveSubunit(const CSubunit& subunit)
{
    const auto found = std::find_if(m_subunits.begin(), m_subunits.end(),
                                    [&](const auto& held) { return held.get() == &subunit; });
    if (found == m_subunits.end())
        return nullptr;
    // The battle line lets go of it first.
    if (const std::shared_ptr<CCombat> battle = m_battle.lock())
        battle->RemoveSubunit(subunit);
    if (const std::shared_ptr<CSiegeCombat> siege = m_siege.lock())
        siege->RemoveSubunit(subunit);
    std::unique_ptr<CSubunit> removed = std::move(*found);
    m_subunits.erase(found);
    removed->SetUnit(nullptr);
    // This takes away the strength it leaves with. Its unit pointer is already null, so later
    // changes of its strength no longer reach this province.
    OnSubunitStrengthChanged(-int64_t{removed->GetStrength().GetThousandths()});
    return removed;
}

int32_t CUnit::CountSubunitsOfCategory(int32_t category) const
{
    return static_cast<int32_t>(std::count_if(m_subunits.begin(), m_subunits.end(),
                                              [&](const auto& held) { return held->GetCategory() == category; }));
}

CFixedPoint CUnit::GetStrengthOfCategory(int32_t category) const
{
    int64_t sum = 0;
    for (const auto& held : m_subunits)
        if (held->GetCategory() == category)
            sum += held->GetStrength().GetThousandths();
    return FixedFromThousandths(sum);
}

CFixedPoint CUnit::GetInfantryStrength() const
{
    int64_t sum = 0;
    for (const auto& held : m_subunits)
        if (held->IsInfantry())
            sum += held->GetStrength().GetThousandths();
    return FixedFromThousandths(sum);
}

int32_t CUnit::CountLoyalMercenaries() const
{
    return static_cast<int32_t>(std::count_if(m_subunits.begin(), m_subunits.end(), [](const auto& held) {
        const CCharacter* follows = held->GetLoyalCharacter();
        return held->IsMercenary() && follows != nullptr && follows->IsValid();
    }));
}

CFixedPoint CUnit::GetMercenaryShare() const
{
    if (m_subunits.empty())
        return CFixedPoint();
    const int64_t mercenaries = std::count_if(m_subunits.begin(), m_subunits.end(),
                                              [](const auto& held) { return held->IsMercenary(); });
    // Three mercenaries of eight subunits give 3000 x 1000 / 8000 = 375, a share of 0.375.
    return FixedFromThousandths(Div(mercenaries * 1000, static_cast<int64_t>(m_subunits.size()) * 1000));
}

CFixedPoint CUnit::GetTotalStrength() const
{
    int32_t sum = 0;
    // Adding as unsigned makes a sum beyond 32 bits wrap around instead of overflowing a signed
    // value. SumSubunitStrengths gives the full 64-bit sum.
    for (const auto& held : m_subunits)
        sum = static_cast<int32_t>(static_cast<uint32_t>(sum) + static_cast<uint32_t>(held->GetStrength().GetThousandths()));
    return CFixedPoint::FromThousandths(sum);
}

int64_t CUnit::SumSubunitStrengths() const
{
    int64_t sum = 0;
    for (const auto& held : m_subunits)
        sum += held->GetStrength().GetThousandths();
    return sum;
}

// Passes a change on to the province that lists the army. It goes by the listing and not by
// m_location, so an army with a location but no place in the list alters no sum; navies never
// count.
void CUnit::OnSubunitStrengthChanged(int64_t change) const
{
    if (IsArmy() && m_listing.province != nullptr)
        m_listing.province->OnArmyStrengthChanged(change);
}

CFixedPoint CUnit::GetAverageMorale() const
{
    if (m_subunits.empty())
        return CFixedPoint();
    int64_t sum = 0;
    for (const auto& held : m_subunits)
        sum += held->GetMorale().GetThousandths();
    // The count is scaled by 1000 to match the thousandths: 2.000 and 3.001 add up to 5001, and
    // 5001 x 1000 / 2000 is 2500, or 2.500.
    return FixedFromThousandths(Div(sum, static_cast<int64_t>(m_subunits.size()) * 1000));
}

CFixedPoint CUnit::GetMissingStrength() const
{
    if (IsNavy())
        return CFixedPoint();
    int64_t missing = 0;
    // Full strength is taken as 1.000 per regiment, so regiments at 0.700 and 0.950 miss 0.350
    // together.
    for (const auto& held : m_subunits)
        missing += 1000 - held->GetStrength().GetThousandths();
    return FixedFromThousandths(missing);
}

CFixedPoint CUnit::ApplyDamage()
{
    int64_t casualties = 0;
    for (const auto& held : m_subunits)
        casualties += held->ApplyDamage().GetThousandths();
    // The sum is in casualties after each subunit's size modifier, not in strength. The call also
    // uses up the pending damage of all subunits.
    return FixedFromThousandths(casualties);
}

CFixedPoint CUnit::GetCombatValue(const std::vector<const CSubunit*>& excluded, bool moralePenalty, bool reduced) const
{
    int64_t sum = 0;
    // Excluded subunits are matched by address, so the list must name the very subunits this unit
    // holds.
    for (const auto& held : m_subunits)
        if (std::find(excluded.begin(), excluded.end(), held.get()) == excluded.end())
            sum += held->GetCombatValue(moralePenalty, reduced).GetThousandths();
    return FixedFromThousandths(sum);
}

CFixedPoint CUnit::GetMaintenance() const
{
    const CCountry* country = GetOwnerCountry();
    if (country == nullptr)
        return CFixedPoint();
    int64_t sum = 0;
    for (const auto& held : m_subunits) {
        const int64_t cost = country->GetRegimentCost(held->GetCategory(), held->IsMercenary()).GetThousandths();
        // A subunit that follows nobody costs a quarter of its regiment cost.
        int64_t factor = 250;
        // For a follower the cost falls as his character's loyalty rises: (125 - loyalty) percent.
        // Loyalty 80.000 gives 0.450 and 100.000 gives 0.250, the ordinary quarter, while loyalty
        // 0 gives 1.250.
        if (const CCharacter* follows = held->GetLoyalCharacter(); follows != nullptr && follows->IsValid())
            factor = Div(125000 - follows->GetEffectiveLoyalty().GetThousandths(), 100000);
        sum += Mul(cost, factor);
    }
    return FixedFromThousandths(sum);
}

// One step of recovery for every subunit, which also wears its experience down. A unit without an
// owner is left unchanged.
void CUnit::RecoverMorale()
{
    const CCountry* country = GetOwnerCountry();
    if (country == nullptr)
        return;
    const int64_t base = (IsArmy() ? country->GetLandMorale() : country->GetNavalMorale()).GetThousandths();
    const int64_t decay = country->GetModifierValue(KEYWORD_EXPERIENCE_DECAY).GetThousandths();
    for (const auto& held : m_subunits) {
        const int64_t bonus = country->GetModifierValue(MoraleKindOf(held->GetCategory())).GetThousandths();
        // The bonus raises the maximum, and through it the gain: a base of 3.000 with a bonus of
        // 0.100 recovers toward 3.300.
        held->RecoverMorale(FixedFromThousandths(Mul(base, 1000 + bonus)));
        // Experience shrinks by a share of itself: 20.000 at a decay of 0.010 becomes 19.800.
        held->SetExperience(ClampedFixedFromThousandths(Mul(held->GetExperience().GetThousandths(), 1000 - decay)));
    }
}

std::string CUnit::GetSizeText() const
{
    if (IsNavy())
        return std::to_string(m_subunits.size());
    int64_t men = 0;
    // Whole men are counted per subunit, dropping fractions before the sum. Strength 0.800 at a
    // size modifier of 500.000 is 400 men.
    for (const auto& held : m_subunits)
        men += Mul(held->GetStrength().GetThousandths(), held->GetSizeModifier().GetThousandths()) / 1000;
    return FormatMen(men);
}

std::string CUnit::GetSubunitListText() const
{
    std::string text;
    const CCountry* country = GetOwnerCountry();
    // The list stops after 50 subunits without saying that more follow.
    for (size_t i = 0; i < m_subunits.size() && i < 50; ++i) {
        const CSubunit& held = *m_subunits[i];
        const CSubunitType& type = held.GetType() != nullptr ? *held.GetType() : GetNullSubunitType();
        text += " - " + held.GetName() + " " + held.GetStrengthText() + "(" +
                (country != nullptr ? country->GetUnitTypeName(type) : type.GetName()) + ")\n";
    }
    return text;
}

// Describes every matching unit in the province, not just this one, which only supplies the
// province and, on land, the kind to show. The text is empty when the unit stands nowhere.
std::string CUnit::GetTooltip() const
{
    const CProvince* here = GetLocationProvince();
    if (here == nullptr)
        return std::string();
    const CTextAttributes& format = GetSettings().GetTextFormat();
    std::string text;
    for (const CUnit* held : here->GetUnits()) {
        // On land only units of this unit's kind are listed, so a fleet in port and an army there
        // have separate tooltips. At sea only navies are listed, which leaves out the armies they
        // carry.
        if (held == nullptr || (here->IsLand() && IsNavy() != held->IsNavy()) || (!here->IsLand() && !held->IsNavy()))
            continue;
        if (!IsPlayerCountry(held->GetOwner()))
            text += "@" + held->GetOwner().GetLetters() + "(" + held->GetOwner().GetName() + ") - ";
        text += held->GetName();
        if (const CCharacter* commander = held->GetCommander())
            text += " (" + commander->GetName() + ")";
        text += "\n";
        if (held->IsNavy())
            text += std::to_string(held->GetSubunitCount()) + Localise("IRO_SHIPS") + "\n";
        else
            text += std::to_string(held->GetSubunitCount()) + " " + Localise("IRO_COHORTS") + "\n";
        // The arrival named is that at the next province of the path, not at the destination, and
        // a unit in combat shows none.
        if (!held->GetPath().empty() && !held->IsInCombat()) {
            const CProvince* next = FindProvince(held->GetPath().front());
            CInternationalizedText arrival = GetText(TARN_SOURCE_LOCATION, "ESTIMATE_ARIVAL");
            arrival.AddVariable("DATE", held->GetArrivalDate().ToLongText(false, format));
            arrival.AddVariable("PROV", next != nullptr ? next->GetName() : std::string());
            text += arrival.GetString(format) + "\n";
        }
    }
    return text;
}

void CUnit::AddEarmarked(CSubunit& subunit)
{
    m_earmarked.push_back(&subunit);
    subunit.SetEarmarkedUnit(this);
}

void CUnit::RemoveEarmarked(CSubunit& subunit)
{
    subunit.SetEarmarkedUnit(nullptr);
    std::erase(m_earmarked, &subunit);
}

void CUnit::ClearEarmarked()
{
    // A subunit that has since been earmarked for another unit keeps that newer mark.
    for (CSubunit* subunit : m_earmarked)
        if (subunit->GetEarmarkedUnit() == this)
            subunit->SetEarmarkedUnit(nullptr);
    m_earmarked.clear();
}

// Puts the unit's own subunits on the list, so the GetEarmarked sums below can be used on it as on
// subunits of other units.
void CUnit::EarmarkOwnSubunits()
{
    for (const auto& held : m_subunits)
        AddEarmarked(*held);
}

CFixedPoint CUnit::GetEarmarkedStrength() const
{
    int64_t sum = 0;
    for (const CSubunit* subunit : m_earmarked)
        sum += subunit->GetStrength().GetThousandths();
    return FixedFromThousandths(sum);
}

CFixedPoint CUnit::GetEarmarkedAverageMorale() const
{
    if (m_earmarked.empty())
        return CFixedPoint();
    int64_t sum = 0;
    for (const CSubunit* subunit : m_earmarked)
        sum += subunit->GetMorale().GetThousandths();
    return FixedFromThousandths(Div(sum, static_cast<int64_t>(m_earmarked.size()) * 1000));
}

CFixedPoint CUnit::GetEarmarkedAverageStrength(bool mercenariesToo) const
{
    int64_t sum = 0;
    int64_t counted = 0;
    // Mercenaries that are left out also stay out of the count, so they do not pull the average
    // down. If nobody is counted the answer is 0.
    for (const CSubunit* subunit : m_earmarked)
        if (mercenariesToo || !subunit->IsMercenary()) {
            sum += subunit->GetStrength().GetThousandths();
            ++counted;
        }
    return counted > 0 ? FixedFromThousandths(Div(sum, counted * 1000)) : CFixedPoint();
}

// Finds the earmarked subunit most in need of recovery, or null if none is earmarked.
CSubunit* CUnit::GetNeediestEarmarked() const
{
    CSubunit* best = nullptr;
    int64_t bestScore = 0;
    for (CSubunit* subunit : m_earmarked) {
        const int64_t maximum = subunit->GetMaxMorale().GetThousandths();
        const int64_t morale = maximum != 0 ? Div(50 * (maximum - subunit->GetMorale().GetThousandths()), maximum) : -1;
        // Missing strength weighs up to 100000 and missing morale up to 50000. Strength 0.800 with
        // half its morale scores 20000 + 25000 = 45000 and comes before one at 0.600 with full
        // morale, which scores 40000.
        const int64_t score = 100 * (1000 - subunit->GetStrength().GetThousandths()) + morale;
        // The first subunit is taken whatever its score, since a score can be 0 or below. Among
        // equals the earlier one stays.
        if (best == nullptr || score > bestScore) {
            best = subunit;
            bestScore = score;
        }
    }
    return best;
}

CProvince* CUnit::GetNextProvince() const
{
    // The path runs from the next step at the front to the destination at the back.
    return m_path.empty() ? nullptr : FindProvince(m_path.front());
}

CProvince* CUnit::GetDestination() const
{
    return m_path.empty() ? nullptr : FindProvince(m_path.back());
}

// Neither the owner nor the leader is written. Whoever reads the block supplies the owner, as
// CNavy::HandleToken does for the armies aboard.
void CUnit::Write(CScriptWriter& writer) const
{
    CIdHolder::Write(writer);
    writer.WriteString(KEYWORD_NAME, m_name);
    if (m_previous != 0)
        writer.WriteInt(KEYWORD_PREVIOUS, m_previous);
    writer.WriteFixedPoint(KEYWORD_MOVEMENT_PROGRESS, m_progress);
    if (m_arrowState != 0)
        writer.WriteInt(KEYWORD_ARROW_STATE, m_arrowState);
    WriteIntegerList(writer, KEYWORD_PATH, m_path);
    writer.WriteInt(KEYWORD_LOCATION, m_location);
    if (m_retreating)
        writer.WriteKeyword(KEYWORD_RETREAT, KEYWORD_YES);
    for (const auto& subunit : m_subunits)
        writer.WriteObject(subunit->IsShip() ? KEYWORD_SHIP : KEYWORD_REGIMENT, *subunit);
}

void CUnit::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_NAME: reader.ReadString(m_name); break;
    // The id is only stored; OnReadEnd checks it and puts the unit in the province.
    case KEYWORD_LOCATION: reader.ReadInt(m_location); break;
    case KEYWORD_PREVIOUS: reader.ReadInt(m_previous); break;
    case KEYWORD_MOVEMENT_PROGRESS: reader.ReadFixedPoint(m_progress); break;
    case KEYWORD_ARROW_STATE: reader.ReadInt(m_arrowState); break;
    case KEYWORD_RETREAT: m_retreating = reader.GetValue().Is(KEYWORD_YES); break;
    case KEYWORD_LEADER: reader.SkipBlock(); break;
    case KEYWORD_PATH: {
        // A second path block replaces the first instead of extending it.
        m_path.clear();
        bool cut = false;
        ReadValueBlock(reader, [&](const CToken& token) {
            int id = 0;
            // Tokens that are not numbers are skipped. Steps beyond the limit are dropped, and the
            // flag makes that one log line however many there are.
            if (!token.ToIntAnyBase(id))
                return;
            if (static_cast<int32_t>(m_path.size()) < GetMaxPathLength())
                m_path.push_back(id);
            else
                cut = true;
        });
        if (cut)
            LogSaveError("a path longer than the " + std::to_string(GetMaxPathLength()) + " provinces");
        break;
    }
    case KEYWORD_REGIMENT:
    case KEYWORD_SHIP: {
        std::unique_ptr<CSubunit> subunit;
        if (keyId == KEYWORD_SHIP)
            subunit = std::make_unique<CShip>();
        else
            subunit = std::make_unique<CRegiment>();
        if (!ReadObjectBlock(reader, *subunit))
            break;
        // The check comes after the block has been read, so the reader already stands behind it
        // when the subunit is dropped and the next key is read properly.
        if (GetSubunitCount() >= MAX_SUBUNITS) {
            LogSaveError("more than " + std::to_string(MAX_SUBUNITS) + " subunits");
            break;
        }
        AddSubunit(std::move(subunit));
        break;
    }
    default: CIdHolder::HandleToken(reader, keyId); break;
    }
}

void CUnit::OnReadEnd()
{
    if (!GetId().IsNull())
        Register(GetId());
    const int32_t location = m_location;
    // The unit is in no province's list yet. Clearing the location keeps the LeaveLocation inside
    // SetLocation from taking it out of the province it is about to join.
    m_location = 0;
    if (m_previous != 0 && FindProvince(m_previous) == nullptr)
        m_previous = 0;
    // SetLocation needs the rest of the unit read by now, since for a navy it looks at the path
    // and the armies aboard. A location of 0 leaves the unit unplaced without an error.
    if (FindProvince(location) != nullptr)
        SetLocation(location);
    else if (location != 0)
        LogSaveError("a location " + std::to_string(location) + " that names no province");
}

bool CUnit::Test() const
{
    return IsPlayerCountry(m_owner);
}

// When this unit's figure is hidden, picks a unit of the same owner and kind at the same spot
// whose figure is shown, so a click on that figure also counts for this one. Without such a unit
// it returns itself.
const CUnit& CUnit::GetPickStandIn() const
{
    if (m_mapView == nullptr || m_mapView->IsAvatarVisible())
        return *this;
    const CProvince* province = GetLocationProvince();
    if (province == nullptr)
        return *this;
    for (const CUnit* other : province->GetUnits())
        if (other != nullptr && other->m_mapView != nullptr && other->m_mapView->IsAvatarVisible() &&
            other->m_mapView->GetSpot() == m_mapView->GetSpot() && other->m_owner.GetIndex() == m_owner.GetIndex() &&
            other->m_navy == m_navy)
            return *other;
    return *this;
}

bool CUnit::HitTest(const CMapPickRay& ray) const
{
    if (m_mapView == nullptr)
        return false;
    // A fleet in port lies at the harbour.
    if (m_navy) {
        const CProvince* province = GetLocationProvince();
        if (province != nullptr && province->IsLand())
            return m_mapView->HitsPort(m_location, ray);
    }
    // The result always has a map view: it is either this unit, tested above, or one chosen for
    // having a visible figure.
    return GetPickStandIn().m_mapView->HitModels(ray) > 0.0f;
}

void CUnit::LeaveLocation()
{
    // m_location keeps its value; SetLocation overwrites it afterwards.
    if (CProvince* province = GetLocationProvince())
        province->RemoveUnit(*this);
}

void CUnit::UpdateFigure() const
{
    const CMap* map = GetMap();
    // The location may be stale or never set, so it is checked against the map's range before it
    // serves as an index.
    if (map != nullptr && m_location >= 0 && m_location < map->GetProvinceCount())
        if (CProvinceTemplate* place = map->GetProvinceTemplate(m_location))
            place->UpdateUnitFigure(*this);
}

void CUnit::LogSaveError(const std::string& what) const
{
    std::optional<CLogEntry> entry;
    OpenLogEntry(entry, "unit", __LINE__, LOG_ERROR)
        << "Unit " << GetId().GetNumber() << " of " << m_owner.GetLetters() << " has " << what << std::endl;
}

// --- Armies ---

CArmy::~CArmy()
{
    // The fleet lists its armies by plain pointer and must drop this one before it is gone.
    if (m_transport != nullptr)
        m_transport->RemoveCarriedArmy(*this);
}

void CArmy::Write(CScriptWriter& writer) const
{
    CUnit::Write(writer);
    if (m_invasion)
        writer.WriteKeyword(KEYWORD_INVASION, KEYWORD_YES);
    // Targets, bases and staging provinces of 0 or below mean none and are left out. The transport
    // is not written either: a carried army stands inside its navy's block, and that ties the two
    // again.
    if (m_target > 0)
        writer.WriteInt(KEYWORD_TARGET, m_target);
    if (m_base > 0)
        writer.WriteInt(KEYWORD_BASE, m_base);
    if (m_staging > 0)
        writer.WriteInt(KEYWORD_STAGING_PROVINCE, m_staging);
    if (HasRegion())
        writer.WriteString(KEYWORD_REGION, GetRegion());
}

void CArmy::HandleToken(CScriptReader& reader, int32_t keyId)
{
    std::string region;
    switch (keyId) {
    case KEYWORD_TARGET: reader.ReadInt(m_target); break;
    case KEYWORD_STAGING_PROVINCE: reader.ReadInt(m_staging); break;
    case KEYWORD_BASE: reader.ReadInt(m_base); break;
    case KEYWORD_INVASION: m_invasion = reader.GetValue().Is(KEYWORD_YES); break;
    case KEYWORD_REGION:
        if (reader.ReadString(region))
            SetRegion(std::move(region));
        break;
    default: CUnit::HandleToken(reader, keyId); break;
    }
}

// --- Navies ---

CNavy::~CNavy()
{
    // The armies are set free, not destroyed. Doing it here, before the members go, means the
    // armies still held in m_readArmies find no transport to call back when they are destroyed.
    // The copy is needed because each call erases from the list.
    for (CArmy* army : std::vector<CArmy*>(m_carried))
        RemoveCarriedArmy(*army);
}

int32_t CNavy::CountCarriedRegiments() const
{
    int32_t count = 0;
    for (const CArmy* army : m_carried)
        count += army->GetSubunitCount();
    return count;
}

void CNavy::AddCarriedArmy(CArmy& army)
{
    // An army already aboard is not listed twice, which would count its regiments double.
    if (std::find(m_carried.begin(), m_carried.end(), &army) != m_carried.end())
        return;
    army.SetTransport(this);
    m_carried.push_back(&army);
}

void CNavy::RemoveCarriedArmy(CArmy& army)
{
    // An army that has since been given another transport keeps it; only the entry in this list
    // goes.
    if (army.GetTransport() == this)
        army.SetTransport(nullptr);
    std::erase(m_carried, &army);
}

bool CNavy::CanCarry(const CArmy& army) const
{
    if (army.GetOwner().GetIndex() != GetOwner().GetIndex() || IsInCombat() || IsMoving() || IsRetreating())
        return false;
    // Each ship carries one regiment. Ten ships with six regiments aboard can take an army of
    // four, but not one of five.
    return GetSubunitCount() >= army.GetSubunitCount() + CountCarriedRegiments();
}

void CNavy::DrownExcessRegiments()
{
    // Each pass drowns one regiment from the first army that still has any. With five ships and
    // armies of three and four aboard, two drown from the first, leaving one and four.
    while (CountCarriedRegiments() > GetSubunitCount()) {
        const auto army = std::find_if(m_carried.begin(), m_carried.end(),
                                       [](const CArmy* carried) { return carried->GetSubunitCount() > 0; });
        if (army == m_carried.end())
            return;
        CArmy& drowning = **army;
        // The returned pointer is dropped, which destroys the regiment after its unit and combats
        // have let go of it.
        drowning.RemoveSubunit(*drowning.GetSubunits().front());
        if (drowning.GetSubunitCount() == 0)
            DeleteUnitNext(drowning);
    }
}

void CNavy::Write(CScriptWriter& writer) const
{
    CUnit::Write(writer);
    for (const CArmy* army : m_carried)
        writer.WriteObject(KEYWORD_ARMY, *army);
    writer.WriteInt(KEYWORD_AT_SEA, m_atSea);
}

void CNavy::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_AT_SEA) {
        reader.ReadInt(m_atSea);
        return;
    }
    if (keyId != KEYWORD_ARMY) {
        CUnit::HandleToken(reader, keyId);
        return;
    }
    // The game may refuse a further unit, and then nothing is read into an army here. Without a
    // game state there is no such check.
    if (CGameState* game = PeekGameState(); game != nullptr && !game->AdmitReadUnit(reader))
        return;
    auto army = std::make_unique<CArmy>();
    // The owner is set before the block is read, so each regiment receives it as it is added.
    army->SetOwner(GetOwner());
    if (!ReadObjectBlock(reader, *army))
        return;
    AddCarriedArmy(*army);
    // The navy keeps ownership of armies it has read here, while m_carried only points to them.
    m_readArmies.push_back(std::move(army));
}
