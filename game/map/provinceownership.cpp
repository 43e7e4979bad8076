// A province's owner and controller: the changes, the full transfer, and who
// takes a captured province.
#include "engine/script/keywordids.h"
#include "game/ai/aiagent.h"
#include "game/character/character.h"
#include "game/character/family.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/territory.h"
#include "game/definitions/culture.h"
#include "game/definitions/defines.h"
#include "game/history/provincehistory.h"
#include "game/map/claimrevision.h"
#include "game/map/construction.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provinceneighbours.h"
#include "game/map/provincetemplate.h"
#include "game/military/combatmanager.h"
#include "game/military/unit.h"

#include <algorithm>
#include <vector>

namespace
{
// The redraw of one province's map colours.
constexpr int32_t UPDATE_PROVINCE = 1;
// Military define values: the share of every population class a plunder
// takes, and the share of those taken that are led away as slaves.
constexpr int32_t kPlunderLossDefine = 34;
constexpr int32_t kPlunderSlavesDefine = 35;
constexpr int32_t kSlaves = 2;

bool SameCountry(const CCountryTag& a, const CCountryTag& b)
{
    return a.GetIndex() == b.GetIndex();
}

// The country's civil-war opponent; "---" for none or no country.
CCountryTag CivilWarOpponentOf(const CCountryTag& tag)
{
    const CCountry* country = PeekCountry(tag);
    return country != nullptr ? country->GetCivilWarOpponent() : CCountryTag();
}

// The tag names a civil-war opponent that is a country.
bool IsOpponent(const CCountryTag& opponent, const CCountryTag& tag)
{
    return opponent.GetIndex() != 0 && SameCountry(opponent, tag);
}

bool AtWar(const CCountryTag& country, const CCountryTag& other)
{
    const CCountry* found = PeekCountry(country);
    return found != nullptr && found->IsAtWarWith(other);
}

// The territories follow the province's new holder. While no country
// database exists there are no countries, nor territories to follow them.
void TellHolderChanged(CProvince& province, const CCountryTag& newHolder, const CCountryTag& oldHolder)
{
    if (PeekCountryDatabase() != nullptr)
        OnProvinceHolderChanged(province, newHolder, oldHolder);
}

// Deletes the queue's items that the test picks, from the last to the first.
template <typename Test>
void DropConstructions(CProvince& province, Test test)
{
    const auto& queue = province.GetConstructions();
    for (auto position = static_cast<int32_t>(queue.size()) - 1; position >= 0; --position)
        if (test(*queue[static_cast<size_t>(position)]))
            province.RemoveConstruction(position);
}

// The territory groups are rebuilt; none without a country database.
void RegroupTerritories()
{
    if (PeekCountryDatabase() != nullptr)
        RebuildTerritories();
}

void RefreshCountry(const CCountryTag& tag)
{
    if (CCountry* country = PeekCountry(tag))
        country->Refresh();
}
} // namespace

void CProvince::NoteNeighboursRefreshDue() const
{
    // The owners next to the province count it among their neighbours, and
    // its cores' holders claim their cores from its owner.
    const CMap* map = GetMap();
    if (const CProvinceTemplate* shape = map != nullptr ? map->GetProvinceTemplate(m_id) : nullptr)
        for (const CAdjacency& adjacency : shape->GetAdjacencies())
            if (const CProvince* neighbour = FindProvince(adjacency.neighbour))
                CCountry::NoteRefreshDue(neighbour->GetOwner());
    for (const CCountryTag& core : m_cores)
        CCountry::NoteRefreshDue(core);
}

namespace
{

// value x share / 1000 in 64 bits.
int64_t ShareOf(int64_t value, int64_t share)
{
    return value * share / 1000;
}
} // namespace

void CProvince::TakeHoldingsFromLords()
{
    const CCountry* country = m_owner.IsValid() ? PeekCountry(m_owner) : nullptr;
    if (country == nullptr)
        return;
    std::vector<CCharacter*> lords;
    for (const CIdRef& member : country->GetCharacters())
        if (CCharacter* character = member.GetId().IsNull() ? nullptr : FindObjectById<CCharacter>(member.GetId());
            character != nullptr && character->GetHoldings() == m_id)
            lords.push_back(character);
    for (CCharacter* lord : lords) {
        lord->SetHoldings(0);
        lord->OnHoldingsLost();
    }
}

void CProvince::SetOwner(const CCountryTag& owner, const CDate& date, bool record, bool keepCountryLists)
{
    const bool changed = !SameCountry(owner, m_owner);
    if (record && changed)
        AddHistoryEntry(std::make_shared<CProvinceHistoryOwner>(this, KEYWORD_OWNER, owner), date);
    // A new owner takes the province without its trade routes.
    if (changed && !m_tradeRoutes.empty())
        CloseTradeRoutes();
    // Its lords among the old owner's characters lose their holdings; a
    // country that changes its tag keeps its lists and its lords with them.
    if (changed && !keepCountryLists)
        TakeHoldingsFromLords();
    const CCountryTag oldOwner = m_owner;
    if (oldOwner.IsValid() && !keepCountryLists)
        if (CCountry* country = PeekCountry(oldOwner))
            country->RemoveOwnedProvince(m_id);
    m_owner = owner;
    NoteCountryEconomyChanged(oldOwner);
    NoteOwnEconomyChanged();
    if (changed)
        NoteNeighboursRefreshDue();
    NoteClaimsChanged();
    if (owner.IsValid() && !keepCountryLists)
        if (CCountry* country = PeekCountry(owner))
            country->AddOwnedProvince(m_id);
    // The controller that comes with the first owner goes unrecorded: the
    // owner's entry brings it back.
    if (!m_controller.IsValid() && owner.IsValid())
        SetController(owner, date, false, keepCountryLists);
    if (changed && IsInGame()) {
        if (SameCountry(owner, m_controller) || SameCountry(oldOwner, m_controller))
            RequestInGameUpdate(UPDATE_PROVINCE, m_id);
        RequestInGameUpdate(UPDATE_MAP_COLORS);
    }
}

void CProvince::SetController(const CCountryTag& controller, const CDate& date, bool record, bool keepCountryLists)
{
    const CCountryTag oldHolder = GetControllerOrBesieger();
    const bool changed = !SameCountry(controller, m_controller);
    if (record && changed) {
        if (!m_tradeRoutes.empty())
            CloseTradeRoutes();
        AddHistoryEntry(std::make_shared<CProvinceHistoryOwner>(this, KEYWORD_CONTROLLER, controller), date);
    }
    if (m_controller.IsValid() && !keepCountryLists)
        if (CCountry* country = PeekCountry(m_controller))
            country->RemoveControlledProvince(m_id);
    m_controller = controller;
    // Also when the countries' lists are kept: sums over the provinces a
    // country owns and controls follow the revision.
    if (changed)
        NoteOwnEconomyChanged();
    if (controller.IsValid() && !keepCountryLists)
        if (CCountry* country = PeekCountry(controller))
            country->AddControlledProvince(m_id);
    // The owner that comes with the first controller is filed, as no other
    // entry would bring it back (a transfer that sets the controller first
    // finds the owner already in place and files nothing more).
    if (!m_owner.IsValid() && controller.IsValid())
        SetOwner(controller, date, record, keepCountryLists);
    if (m_applyingSave)
        return;
    UpdateBlockade();
    TellHolderChanged(*this, GetControllerOrBesieger(), oldHolder);
    if (record)
        RegroupTerritories();
    if (changed && IsInGame()) {
        RequestInGameUpdate(UPDATE_PROVINCE, m_id);
        RequestInGameUpdate(UPDATE_MAP_COLORS);
    }
}

void CProvince::ChangeOwner(const CCountryTag& owner, const CDate& date, bool record, bool alsoController)
{
    const CCountry* previous = PeekCountry(m_owner);
    const CCountryTag previousTag = previous != nullptr ? previous->GetTag() : CCountryTag();
    if (alsoController)
        SetController(owner, date, record);
    SetOwner(owner, date, record, false);
    for (CUnit* unit : m_units) {
        const CCountry* country = PeekCountry(unit->GetCountryTag());
        if (country != nullptr && !country->CanEnterProvince(*this))
            unit->SetExpelled(true);
    }
    // Regiments and ships in training are lost; the rest is built on for
    // the new owner.
    DropConstructions(*this, [](const CConstruction& item) { return item.IsMilitary(); });
    for (const auto& item : m_constructions)
        item->SetCountry(owner);

    // The people follow the new owner's culture: of its own culture the
    // freedmen rise, of another the citizens fall.
    const CCountry* country = PeekCountry(owner);
    if (record && country != nullptr && owner.IsValid() && !SameCountry(owner, previousTag) &&
        !(previous != nullptr && IsOpponent(previous->GetCivilWarOpponent(), owner))) {
        int64_t citizens = m_population[0].GetThousandths();
        int64_t freedmen = m_population[1].GetThousandths();
        int64_t slaves = m_population[2].GetThousandths();
        if (&country->GetPrimaryCulture() == m_culture) {
            if (previous == nullptr || &previous->GetPrimaryCulture() != m_culture) {
                const int64_t risen = freedmen * 1000 / 2000;
                citizens += risen;
                freedmen -= risen;
            }
        } else {
            const bool sameGroup = &country->GetPrimaryCulture().GetCultureGroup() == &m_culture->GetCultureGroup();
            const int64_t fallen = ShareOf(citizens, sameGroup ? 800 : 900);
            citizens -= fallen;
            freedmen += fallen;
            const int64_t enslaved = freedmen * 1000 / 4000;
            freedmen -= enslaved;
            slaves += enslaved;
        }
        for (const auto& [index, value] : {std::pair{0, citizens}, std::pair{1, freedmen}, std::pair{2, slaves}})
            SetPopulation(index, CFixedPoint::FromThousandths(
                                     static_cast<int32_t>(std::clamp<int64_t>(value, 0, MAX_POPULATION))));
    }
    RecalculateModifiers();

    // The computer players hear of the change with the country that lost
    // the province (the new owner for one that had none): the new owner is
    // the province's own.
    CCountry* gainer = PeekCountry(owner);
    if (gainer != nullptr && !owner.IsNull()) {
        CCountry* loser = previous != nullptr ? PeekCountry(previousTag) : gainer;
        CAIAgentDispatch(AI_EVENT_OWNER_CHANGED, &CAIAgent::OnProvinceOwnerChanged, *loser, *this);
    }
}

bool CProvince::BordersController(const CCountryTag& tag) const
{
    return AnyPassableNeighbour(
        [&](const CProvince& neighbour) { return SameCountry(neighbour.GetController(), tag); });
}

bool CProvince::BordersCountry(const CCountryTag& tag) const
{
    return AnyPassableNeighbour([&](const CProvince& neighbour) { return SameCountry(neighbour.GetOwner(), tag); });
}

void CProvince::ResolveCapture(const CCountryTag& capturer)
{
    const CCountryTag oldController = m_controller;
    const CDate now = GetToday();
    if (m_controller.IsValid()) {
        const CCountryTag ownerOpponent = CivilWarOpponentOf(m_owner);
        CCountryTag beneficiary = capturer;
        if (capturer.IsRebel() && !SameCountry(m_owner, m_controller) && !m_controller.IsRebel()) {
            // Rebels that drive an occupier out go home, and the owner
            // takes the province back.
            if (CCombatManager* combats = CCombatManager::Find())
                combats->DeleteUnitsLater(*this, capturer);
            beneficiary = m_owner;
        }

        // Up the overlords at war with the controller that border the
        // province; each country is passed once, so that a ring of
        // overlords ends.
        std::vector<int32_t> passed{beneficiary.GetIndex()};
        for (const CCountry* country = PeekCountry(beneficiary);
             country != nullptr && country->IsSubject(); country = PeekCountry(beneficiary)) {
            const CCountryTag overlord = country->GetOverlord();
            if (!overlord.IsValid() || IsOpponent(country->GetCivilWarOpponent(), m_owner) ||
                !AtWar(overlord, m_controller))
                break;
            if (!BordersController(overlord) && !IsOpponent(ownerOpponent, overlord))
                break;
            if (std::find(passed.begin(), passed.end(), overlord.GetIndex()) != passed.end())
                break;
            passed.push_back(overlord.GetIndex());
            beneficiary = overlord;
        }

        if (!AtWar(m_owner, capturer))
            beneficiary = m_owner;
        else if (!IsOpponent(ownerOpponent, beneficiary) && !AtWar(m_controller, capturer))
            beneficiary = m_controller;

        CCombatManager* combats = CCombatManager::Find();
        if (combats != nullptr && SameCountry(beneficiary, capturer) && !SameCountry(beneficiary, m_owner))
            combats->RewardConquerors(*this, beneficiary);

        const CCountry* owner = PeekCountry(m_owner);
        if (IsOpponent(CivilWarOpponentOf(m_controller), beneficiary) && !IsOpponent(ownerOpponent, beneficiary)) {
            SetController(m_owner, now, true);
        } else if (owner != nullptr && owner->IsInCivilWar() && AtWar(beneficiary, m_owner)) {
            if (IsOpponent(ownerOpponent, beneficiary))
                ChangeOwner(beneficiary, now, true, true);
            else
                SetController(beneficiary, now, true);
            const CCountry* opponent = PeekCountry(ownerOpponent);
            CCountry* holder = PeekCountry(m_owner);
            if (opponent != nullptr && !opponent->IsInCivilWar() && holder != nullptr) {
                // The civil war is decided: the rest of the country goes to
                // whoever holds it, and the side that holds this province
                // now has won.
                const std::vector<int32_t> owned(holder->GetOwnedProvinces().begin(),
                                                 holder->GetOwnedProvinces().end());
                for (const int32_t id : owned) {
                    CProvince* province = FindProvince(id);
                    if (province == nullptr)
                        continue;
                    const CCountryTag controller = province->GetController();
                    if (!controller.IsNormalCountry())
                        province->ChangeOwner(ownerOpponent, now, false, true);
                    else if (!SameCountry(controller, ownerOpponent))
                        province->ChangeOwner(controller, now, true, true);
                }
                holder->CivilWarFactionWins();
            }
        } else if (!SameCountry(beneficiary, m_controller)) {
            SetController(beneficiary, now, true);
        }
    }

    if (SameCountry(m_controller, oldController)) {
        // Barbarians standing in a province they did not take still pillage it.
        if (!m_controller.IsBarbarian() && capturer.IsBarbarian())
            ProcessHordes();
        return;
    }
    // Whatever was under way is lost to the new controller.
    DropConstructions(*this, [](const CConstruction&) { return true; });
    RefreshCountry(oldController);
    RefreshCountry(m_controller);
    RegroupTerritories();
    if (m_controller.IsBarbarian())
        ProcessHordes();
    if (SameCountry(m_controller, m_owner) || IsOpponent(CivilWarOpponentOf(m_owner), m_controller))
        return;
    // Plunder: each class loses a share, and some of those taken are led
    // away as slaves to the new controller's capital.
    const int64_t lossShare = GetDefines().GetMilitary(kPlunderLossDefine).GetThousandths();
    const int64_t slaveShare = GetDefines().GetMilitary(kPlunderSlavesDefine).GetThousandths();
    int64_t captured = 0;
    for (int32_t i = 0; i < POPULATION_CLASSES; ++i) {
        const int64_t loss = ShareOf(m_population[static_cast<size_t>(i)].GetThousandths(), lossShare);
        SetPopulation(i, CFixedPoint::FromThousandths(
                             static_cast<int32_t>(m_population[static_cast<size_t>(i)].GetThousandths() - loss)));
        captured += ShareOf(loss, slaveShare);
    }
    if (CCountry* country = PeekCountry(m_controller))
        country->AddPopulation(kSlaves, CFixedPoint::FromThousandths(static_cast<int32_t>(captured)),
                               country->GetCapital());
}
