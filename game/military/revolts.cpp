// Revolts, rebel armies, defection and independence.
#include "game/military/revolts.h"

#include "engine/platform/audio/sound.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/countryrelation.h"
#include "game/definitions/localise.h"
#include "game/definitions/religion.h"
#include "game/definitions/technology.h"
#include "game/definitions/technologydatabase.h"
#include "game/definitions/unitcounters.h"
#include "game/state/messagehandler.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/combatmanager.h"
#include "game/military/playermessages.h"
#include "game/military/subunitcategory.h"
#include "game/military/unit.h"
#include "game/military/unitrules.h"

#include <algorithm>

namespace
{
// Trace numbers of the synchronised draws.
constexpr int32_t TAG_REVOLT = 27;
constexpr int32_t TAG_REBEL_TYPE = 38;

// Out of how many a revolt risk point counts, for a computer and a human.
constexpr int32_t kComputerOdds = 4000;
// The smaller divisor makes a human's provinces rise more often: at a risk of 6 whole points and
// no bonus, rolls 0 to 5 succeed, which is 0.15 percent out of 4000 and 0.4 percent out of 1500.
constexpr int32_t kHumanOdds = 1500;
// Three years of 365 days under the rebels make a province defect.
constexpr int32_t kDefectionHours = 26280;
// A country risen again starts with this treasury at least.
constexpr int32_t kIndependenceTreasury = 100000;
constexpr int32_t kIndependenceStability = 6000;
// Its invention chance, per mille: certain.
constexpr int32_t kIndependenceInventionChance = 10000;
constexpr int32_t kIncomeOfIndependence = 3;

// Called once for the army and then once for each regiment, so the order of creation fixes their
// numbers.
CId TakeRebelId()
{
    return CId(REBEL_ID_TYPE, static_cast<uint32_t>(TakeRebelNumber()));
}

// Every rebel unit in the province passes to the country.
void HandOverRebels(const CProvince& province, CCountry& country)
{
    CCountry* rebels = GetCountryDatabase().FindTag("REB").GetCountry();
    if (rebels == nullptr)
        return;
    // A unit joins the country only if the rebels really gave it up; one for which RemoveUnit
    // yields nothing stays as it is. Units of other owners in the province are passed over.
    for (CUnit* unit : FindUnitsIn(province.GetId()))
        if (unit->GetOwner().IsRebel())
            if (std::unique_ptr<CUnit> held = rebels->RemoveUnit(*unit))
                country.AddUnit(std::move(held));
}

// The first match in list order wins. Null when no type is of the category, which SpawnRebels
// relies on for its fallbacks.
const CSubunitType* FirstOfCategory(const std::vector<const CSubunitType*>& types, int32_t category)
{
    const auto found = std::find_if(types.begin(), types.end(),
                                    [&](const CSubunitType* type) { return type->GetCategory() == category; });
    return found != types.end() ? *found : nullptr;
}
} // namespace

CRevolts& GetRevolts()
{
    static CRevolts revolts;
    return revolts;
}

void CRevolts::MonthlyUpdate(CCountry& country)
{
    if (!country.GetTag().IsNormalCountry())
        return;
    CheckRevolts(country, 0);
    // Without the city test a country that has no city, and so holds none, would break up at the
    // first revolt counted. With 5 revolts, 4 own cities held break the country and 5 do not.
    if (country.GetNumOfCities() > 0 && country.GetNumOfOwnHeldCities() < country.GetNumOfRevolts()) {
        country.OnCountryBroken();
        country.Refresh();
    }
}

void CRevolts::CheckRevolts(CCountry& country, int32_t bonus)
{
    if (!country.Exists())
        return;
    const bool computer = IsAIControlled(country.GetTag());
    // The ids are copied first, so that a change of control while rebels arrive cannot disturb the
    // walk.
    const std::vector<int32_t> controlled(country.GetControlledProvinces().begin(),
                                          country.GetControlledProvinces().end());
    for (const int32_t id : controlled) {
        CProvince* province = FindProvince(id);
        if (province == nullptr)
            continue;
        // Each province found takes its draw here even at no risk: the draws are synchronised, and
        // a skipped one would shift those that follow.
        const int32_t roll = Random(TAG_REVOLT) % (computer ? kComputerOdds : kHumanOdds);
        // Fractions of a risk point are dropped before the bonus is added: a risk of 7.900 and a
        // bonus of 2 let rolls 0 to 8 through. At a sum of 0 even a roll of 0 fails.
        if (int64_t{roll} >= int64_t{province->GetRevoltRisk().GetThousandths() / 1000} + bonus)
            continue;
        // Integer division throughout: a population of 9.000 gives a size of 4, or 2 for a
        // computer player. One of 1.500 gives 0, which is lifted to 1 below.
        int32_t size = province->GetTotalPopulation().GetThousandths() / 1000 / 2;
        if (computer)
            size /= 2;
        SpawnRebels(*province, std::max(size, 1));
    }
}

void CRevolts::SpawnRebels(CProvince& province, int32_t size)
{
    std::vector<const CSubunitType*> types;
    province.GetMercenaryTypes(types);
    if (types.empty())
        return;

    CCountryTag tag = GetCountryDatabase().FindTag("REB");
    const CCountry* owner = province.GetOwner().GetCountry();
    // The owner must hold the province himself: one occupied by somebody else raises plain rebels
    // even during a civil war.
    if (owner != nullptr && province.GetController() == province.GetOwner() && owner->IsInCivilWar())
        tag = owner->GetCivilWarOpponent();
    CCountry* rebels = tag.GetCountry();
    if (rebels == nullptr)
        return;

    // Rebels stand where they rose until they march off or are beaten. A
    // province that rises month after month brings its rebels up to the
    // bound instead of raising a full army on top of those already there.
    int64_t standing = 0;
    for (const CUnit* unit : province.GetUnits())
        if (unit->GetOwner() == tag)
            standing += unit->GetSubunitCount();
    if (standing >= MAX_RAISED_REGIMENTS) {
        TARN_LOG(LOG_ERROR) << "No rebels rise in " << province.GetName() << ": " << standing
                            << " regiments of rebels stand there already" << std::endl;
        return;
    }
    // The room left is at least 1, since a full province has returned above. With 3 regiments
    // missing to the bound, a size of 10 becomes 3.
    size = std::min(BoundRaisedCount(std::max(size, 1), "regiments of rebels", "in " + province.GetName()),
                    static_cast<int32_t>(MAX_RAISED_REGIMENTS - standing));

    const CSubunitType* cavalry = FirstOfCategory(types, SUBUNIT_CAVALRY);
    const CSubunitType* archers = FirstOfCategory(types, SUBUNIT_ARCHERS);
    const CSubunitType* base = FirstOfCategory(types, SUBUNIT_MILITIA);
    if (base == nullptr)
        base = cavalry;
    // Cavalry stands in for missing militia, but archers never do, so a province offering only
    // archers raises nothing. The return comes before an id is taken or an army added and leaves
    // nothing behind.
    if (base == nullptr)
        return;

    auto made = std::make_unique<CArmy>(TakeRebelId());
    CUnit& army = *made;
    army.SetName(rebels->GenerateRegimentName(*base, province, true));
    // The rebels own the army from here on. The reference stays good, because the move passes on
    // the pointer and not the object.
    rebels->AddUnit(std::move(made));
    army.SetLocation(province.GetId());
    for (int32_t i = 0; i < size; ++i) {
        const CSubunitType* type = base;
        // A missing type takes no draw, and archers are tried only once cavalry has failed: with
        // both on offer the shares are 20 percent cavalry, 16 archers and 64 the base type.
        // Reordering these tests would change the number of synchronised draws.
        if (cavalry != nullptr && Random(TAG_REBEL_TYPE) % 10 < 2)
            type = cavalry;
        else if (archers != nullptr && Random(TAG_REBEL_TYPE) % 10 < 2)
            type = archers;
        auto regiment = std::make_unique<CRegiment>(TakeRebelId());
        regiment->SetName(rebels->GenerateRegimentName(*type, province, true));
        regiment->SetType(type);
        regiment->SetHome(province.GetId());
        regiment->SetMorale(rebels->GetLandMorale());
        army.AddSubunit(std::move(regiment));
    }
    TARN_LOG(LOG_RANDOM) << "Revolt in " << province.GetName() << ", "
                         << (owner != nullptr ? owner->GetName() : std::string()) << " " << army.GetId().GetNumber()
                         << " size: " << army.GetSubunitCount() << std::endl;
    // The combat manager hears of the army only when it has its place and its regiments, so that
    // the arrival is handled with the whole force.
    CCombatManager::GetInstance().UnitArrived(army, province);

    // The message goes by control, not ownership: a player occupying foreign land is told, an
    // owner who has lost control is not.
    if (IsPlayerCountry(province.GetController())) {
        PostToPlayer("REVOLT", "MESSAGE_HEAD_MARS", {{"PROV", province.GetName()}}, province.GetController(),
                     CCountryTag(), province.GetId());
        GetSoundManager().PlaySound("revolt");
    }
}

bool CRevolts::CheckRebelProvinces(CCountry& country, bool enabled)
{
    if (!enabled)
        return false;
    const CMap* map = GetMap();
    // Provinces leave the list as they pass on: walk a copy.
    const std::vector<int32_t> owned(country.GetOwnedProvinces().begin(), country.GetOwnedProvinces().end());
    for (const int32_t id : owned) {
        CProvince* province = FindProvince(id);
        if (province == nullptr || !province->GetController().IsRebel() || !province->HasPopulation() ||
            country.GetCapital() == id)
            continue;
        // The cores are copied because the province can change hands inside the loop.
        for (const CCountryTag& core : std::vector<CCountryTag>(province->GetCores())) {
            CCountry* risen = core.GetCountry();
            if (risen == nullptr || risen->Exists() || !core.IsNormalCountry() || map == nullptr)
                continue;
            std::vector<int32_t> held;
            // The whole map is searched, not only this country's land, so the risen country may
            // take provinces from several owners. They are gathered before the first one passes
            // on, since the test reads the very control that the transfer can change.
            for (int32_t other = 1; other < map->GetProvinceCount(); ++other)
                if (const CProvince* candidate = FindProvince(other);
                    candidate != nullptr && candidate->GetController().IsRebel() && candidate->IsCore(core))
                    held.push_back(other);
            // An earlier core in this loop may have taken the rebel provinces already, so the
            // search can come up empty.
            if (held.empty())
                continue;
            GrantIndependence(core, held);
            for (const int32_t heldId : held)
                HandOverRebels(*FindProvince(heldId), *risen);
        }
        // The controller is read again in there, so a province the rebels lost in the loop above
        // is left alone.
        CheckDefection(*province);
    }
    return false;
}

void CRevolts::CheckDefection(CProvince& province)
{
    if (!province.GetController().IsRebel())
        return;
    // The span runs in hours from the start of the present rebel control: exactly 26280 hours are
    // enough, one less is not.
    const CDate since = province.FindControllerSince(province.GetController());
    const CDate today = GetToday();
    // Rebel control the history does not date has not lasted.
    if (since.GetYear() < 2 || int64_t{today.GetHours()} - since.GetHours() < kDefectionHours)
        return;
    const CCountry* owner = province.GetOwner().GetCountry();
    if (owner == nullptr || province.HasSiege() || owner->GetCapital() == province.GetId())
        return;
    const CMap* map = GetMap();
    const CProvinceTemplate* place = map != nullptr ? map->GetProvinceTemplate(province.GetId()) : nullptr;
    if (place == nullptr)
        return;
    const CReligion& religion = province.GetReligion();
    CCountry* winner = nullptr;
    int32_t best = 0;
    // Each bordering province is scored by itself and nothing is summed, so a long border gives a
    // country no lead. On equal scores the neighbour met first stays the winner.
    for (int32_t i = 0; i < place->GetAdjacencyCount(); ++i) {
        const CProvince* neighbour = FindProvince(place->GetNeighbourId(i));
        if (neighbour == nullptr || neighbour->GetOwner() == province.GetOwner() || !neighbour->GetOwner().IsValid())
            continue;
        CCountry* candidate = neighbour->GetOwner().GetCountry();
        if (candidate == nullptr || candidate->GetRelation(province.GetOwner()).IsAtWar())
            continue;
        // The same religion also shares the group and so comes to 40; another religion of the
        // group gets 20, any other 10. With the 20 for a core, a country of another religion in
        // the group reaches 40 as well.
        int32_t score = &candidate->GetReligion() == &religion ? 30 : 10;
        if (&candidate->GetReligion().GetGroup() == &religion.GetGroup())
            score += 10;
        if (province.IsCore(candidate->GetTag()))
            score += 20;
        // This cut and the next only separate candidates that are otherwise level, as the other
        // steps are tens. Even the lowest score, 10 less 2, beats the starting 0, so any neighbour
        // that passes the checks can win.
        if (neighbour->GetController().IsRebel())
            score -= 1;
        const CCountry* controller = neighbour->GetController().GetCountry();
        if (!religion.GetAnnex() && controller != nullptr && controller->GetReligion().GetAnnex())
            score -= 1;
        if (score > best) {
            best = score;
            winner = candidate;
        }
    }
    if (winner != nullptr)
        DefectTo(*winner, province);
}

void CRevolts::DefectTo(CCountry& country, CProvince& province)
{
    if (!country.GetTag().IsValid() || !country.Exists())
        return;
    // Read before SetOwner replaces it: the casus belli, the choice of message and its second
    // country all need the old owner.
    const CCountryTag previous = province.GetOwner();
    if (CCountry* old = previous.GetCountry())
        old->AddCasusBelli(country.GetTag());
    const CDate today = GetToday();
    province.SetOwner(country.GetTag(), today, true, false);
    province.SetController(country.GetTag(), today, true);
    HandOverRebels(province, country);

    // The general message is the default, so a player who neither gains nor loses the province
    // hears of it too.
    const char* type = "OTHERDEFECT";
    if (IsPlayerCountry(country.GetTag()))
        type = "THEYDEFECT";
    else if (IsPlayerCountry(previous))
        type = "WEDEFECT";
    PostToPlayer(type, "MESSAGE_HEAD_CHAN", {{"COUNTRY", country.GetName()}, {"PROV", province.GetName()}},
                 country.GetTag(), previous, province.GetId());
}

void CRevolts::GrantIndependence(const CCountryTag& tag, const std::vector<int32_t>& provinces)
{
    CCountry* country = tag.GetCountry();
    if (country == nullptr)
        return;
    const CDate today = GetToday();
    CCountryTag oppressor;
    for (const int32_t id : provinces)
        if (CProvince* province = FindProvince(id)) {
            // The owner has to be read before ChangeOwner replaces it. With provinces from several
            // owners, the last one found in the list supplies the technology and the name in the
            // message.
            oppressor = province->GetOwner();
            province->ChangeOwner(tag, today, true, true);
        }
    const CCountry* old = oppressor.GetCountry();
    // The new state takes over the old owner's level in each technology, ahead of the invention
    // update below. A civil-war faction keeps its own levels.
    if (!country->IsCivilWarFaction() && oppressor.IsValid() && old != nullptr) {
        const CTechnologyDatabase& technologies = GetTechnologyDatabase();
        for (int32_t i = 0; i < technologies.GetTechnologyCount(); ++i) {
            const CTechnology& technology = *technologies.GetTechnologyByIndex(i);
            country->GetTechnology().SetLevel(technology, old->GetTechnology().GetLevel(technology), false);
        }
    }
    // Follows the transfer, so that the capital is validated with the new provinces in hand, and
    // precedes the message, which carries the capital's id.
    country->ValidateCapital();
    country->ChangeStability(CFixedPoint::FromThousandths(kIndependenceStability));
    // Every invention whose conditions it meets, at once.
    country->UpdateInventions(kIndependenceInventionChance);
    // Tops up and never cuts: a treasury of 30.000 receives 70.000, a debt of 20.000 receives
    // 120.000, and 100.000 or more receives nothing.
    if (country->GetTreasury().GetThousandths() < kIndependenceTreasury)
        country->AddIncome(kIncomeOfIndependence, CFixedPoint::FromThousandths(kIndependenceTreasury -
                                                                              country->GetTreasury().GetThousandths()));
    PostToPlayer("INDEPENDANCE", "MESSAGE_HEAD_CHAN",
                 {{"ACTOR", country->GetName()}, {"OPRESSOR", old != nullptr ? old->GetName() : std::string()}}, tag,
                 oppressor, country->GetCapital(), true);
    country->Refresh();
    country->RecalculateModifier();
}
