// Deleting armies and navies: at once, or at the end of the day's tick for
// the units the day's steps queued.
#include "game/state/gamestate.h"
#include "game/state/unitdeletion.h"

#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/script/idtables.h"
#include "game/ai/aiagent.h"
#include "game/character/character.h"
#include "game/character/job.h"
#include "game/character/title.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/siegecombat.h"
#include "game/military/unit.h"

#include <deque>
#include <vector>

namespace
{
// The units queued for deletion, the first queued first.
std::deque<CId>& PendingDeletions()
{
    static std::deque<CId> pending;
    return pending;
}

// The unit leaves the player's selection when it is in it.
void Deselect(CUnit& unit)
{
    if (!unit.IsSelected())
        return;
    if (IGameScreen* screen = GetGameScreen())
        screen->OnUnitLeavesOwner(unit);
    unit.SetSelected(false);
}

// Logs a unit that its owner does not list, and the countries that list it.
void LogMisplacedUnit(const CUnit& unit)
{
    const CCountryTag& owner = unit.GetOwner();
    const CProvince* location = FindProvince(unit.GetLocation());
    TARN_LOG(LOG_KESTROWIND_ERROR) << "pUnit->GetCountry().GetCountry().GetUnits().Contains(pUnit) != true\n";
    TARN_LOG(LOG_KESTROWIND_ERROR) << "pUnit->GetCountry(): " << owner.GetName() << " (" << owner.GetIndex() << ") \n";
    TARN_LOG(LOG_KESTROWIND_ERROR) << "pUnit->IsArmy(): " << (unit.IsArmy() ? 1 : 0)
                                   << "   pUnit->GetLocation(): " << (location != nullptr ? location->GetName() : "")
                                   << "\n";
    TARN_LOG(LOG_KESTROWIND_ERROR) << "pUnit->GetNumSubUnits(): " << unit.GetSubunitCount() << "\n";
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        const CCountry& country = *countries.GetCountry(index);
        if (country.GetUnits().Contains(const_cast<CUnit*>(&unit)))
            TARN_LOG(LOG_KESTROWIND_ERROR) << "Unit is actually in " << country.GetTag().GetName() << " instead of "
                                           << owner.GetName() << "\n";
    }
}

// The country that lists the unit, its owner first; null when none does.
CCountry* FindHolder(const CUnit& unit)
{
    CUnit* key = const_cast<CUnit*>(&unit);
    CCountry* owner = unit.GetOwner().GetCountry();
    if (owner != nullptr && owner->GetUnits().Contains(key))
        return owner;
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 0; index < countries.GetCount(); ++index)
        if (CCountry* country = countries.GetCountry(index); country->GetUnits().Contains(key))
            return country;
    return nullptr;
}
} // namespace

void CGameState::DeleteUnit(CUnit* unit)
{
    if (unit == nullptr)
        return;
    const CId id = unit->GetId();
    if (IsSyncTraceEnabled())
        TARN_LOG(LOG_RANDOM) << "Deleting unit " << id.GetNumber() << " " << id.GetType() << "\n";

    // Its holder among the computer players lets go of it, and they hear
    // of its end.
    AnnounceDeletedUnit(*unit);

    // The selection first: the armies aboard, then the unit.
    CNavy* navy = unit->AsNavy();
    if (navy != nullptr)
        for (CArmy* army : navy->GetCarriedArmies())
            Deselect(*army);
    Deselect(*unit);

    // Its battle and its siege let it go.
    if (CCombat* battle = unit->GetCombat())
        battle->RemoveUnit(*unit, true);
    if (CSiegeCombat* siege = unit->GetSiege())
        siege->RemoveUnit(*unit, true);

    CCountry* owner = unit->GetOwner().GetCountry();
    if (owner == nullptr || !owner->GetUnits().Contains(unit))
        LogMisplacedUnit(*unit);
    // A unit listed by another country leaves that list too, so that
    // nothing points at it once it is gone.
    std::unique_ptr<CUnit> held;
    if (CCountry* holder = FindHolder(*unit))
        held = holder->RemoveUnit(*unit);
    unit->SetLocation(0);

    // Its commander loses his post and its title.
    if (const CCharacter* commander = unit->GetCommander(); commander != nullptr && commander->GetJob().IsUnitJob())
        if (CCharacter* character = FindObjectById<CCharacter>(commander->GetId())) {
            character->GetJob().GetTitle().Dismiss(character->GetEmployerTag(), *character, false);
            character->SetJob(nullptr);
        }

    // Off its navy; a navy's armies go down with it, one at a time from the
    // first, as each deletion takes its army off the list.
    if (CArmy* army = unit->AsArmy(); army != nullptr && army->GetTransport() != nullptr)
        army->GetTransport()->RemoveCarriedArmy(*army);
    while (navy != nullptr && navy->HasCarriedArmies())
        DeleteUnit(navy->GetCarriedArmies().front());

    // The battles of the map keep no sides of units yet: nothing else
    // points at the unit.
    if (held == nullptr) {
        TARN_LOG(LOG_ERROR) << "No country or navy holds the unit " << unit->GetName() << " to delete\n";
        return;
    }
    held.reset();
}

void CGameState::DeleteUnitNext(CUnit& unit)
{
    const CId id = unit.GetId();
    if (IsSyncTraceEnabled())
        TARN_LOG(LOG_RANDOM) << "Delete unit next " << id.GetNumber() << " " << id.GetType() << "\n";
    PendingDeletions().push_back(id);
}

void CGameState::DeletePendingUnits()
{
    std::deque<CId>& pending = PendingDeletions();
    while (!pending.empty()) {
        const CId id = pending.front();
        pending.pop_front();
        if (CUnit* unit = FindObjectById<CUnit>(id))
            DeleteUnit(unit);
    }
}

size_t CGameState::GetPendingDeletionCount()
{
    return PendingDeletions().size();
}

void CGameState::DropPendingUnits()
{
    PendingDeletions().clear();
}

void DeleteAllUnits()
{
    CGameState::DropPendingUnits();
    const CCountryDatabase* countries = PeekCountryDatabase();
    if (countries == nullptr)
        return;
    // The armies leave their ships first, so that no navy still names an
    // army gone.
    for (int32_t index = 0; index < countries->GetCount(); ++index)
        for (CUnit* unit : countries->GetCountry(index)->GetUnits())
            if (CArmy* army = unit->AsArmy(); army != nullptr && army->GetTransport() != nullptr)
                army->GetTransport()->RemoveCarriedArmy(*army);
    for (int32_t index = 0; index < countries->GetCount(); ++index) {
        CCountry& country = *countries->GetCountry(index);
        std::vector<CUnit*> units;
        for (CUnit* unit : country.GetUnits())
            units.push_back(unit);
        for (CUnit* unit : units) {
            Deselect(*unit);
            country.RemoveUnit(*unit).reset();
        }
    }
}
