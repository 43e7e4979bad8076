// The rebels, the pirates and the barbarians of a running game on the sample
// world: the orders the rebels and pirates post, the hordes that rise, and
// what a beaten horde pays.
#include "game/state/tests/worldsupport.h"

#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/map/map.h"
#include "game/map/port.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/horde.h"
#include "game/military/hordes.h"
#include "game/military/subunittype.h"
#include "game/military/unit.h"
#include "game/state/headlessgame.h"
#include "game/state/messagehandler.h"

#include <algorithm>

namespace
{
using statetest::Tag;
using statetest::Country;
using statetest::WorldTest;

// The fixture starts its game with the same seed for each test, so random draws repeat from run to
// run.
constexpr int32_t kSeed = 5;

// Walks the adjacency list of the map template and skips ids that have no province, so the result
// can be shorter than the adjacency count. Land and sea neighbours come mixed and callers filter
// them. The order is the template's own, which the pirate ship test relies on to predict whose
// ship type is taken.
std::vector<CProvince*> Neighbours(const CProvince& province)
{
    std::vector<CProvince*> neighbours;
    const CProvinceTemplate& place = *GetMap()->GetProvinceTemplate(province.GetId());
    for (int32_t i = 0; i < place.GetAdjacencyCount(); ++i)
        if (CProvince* neighbour = FindProvince(place.GetNeighbourId(i)))
            neighbours.push_back(neighbour);
    return neighbours;
}

// Records the orders instead of posting commands.
class CRecordedOrders final : public CWorldOrderPoster
{
public:
    struct SMove
    {
        // Kept as a pointer and not as a copy, so a test can check that the order went to that
        // very unit. It holds only as long as the unit lives.
        const CUnit* unit;
        int32_t target;
    };
    struct SBuild
    {
        CCountryTag country;
        const CSubunitType* type;
        int32_t province;
        bool mercenary;
    };
    void PostMoveOrder(const CUnit& unit, const CProvince& target) override
    {
        // Nothing is carried out: the unit stays where it is, so a test can call MoveRebelArmies
        // again on the same position.
        moves.push_back({&unit, target.GetId()});
    }
    void PostBuildUnit(const CCountryTag& country, const CSubunitType& type, const CProvince& province,
                       bool mercenary) override
    {
        builds.push_back({country, &type, province.GetId(), mercenary});
    }
    std::vector<SMove> moves;
    std::vector<SBuild> builds;
};

// Gives each test a freshly loaded world that has run for one day. SetUp leaves the recorder
// uninstalled; a test that wants to see orders has to pass m_orders to SetWorldOrderPoster itself.
class RebelsTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        LoadWorld();
        StartHeadlessGame(GetDefines().GetStartDate(), kSeed);
        m_game = GetGameState();
        // The first day crowns the rulers.
        m_game->AdvanceDay();
    }
    void TearDown() override
    {
        // The game was handed a plain pointer to m_orders, a member of this fixture, so it is
        // taken back before the fixture and the recorder are destroyed.
        m_game->SetWorldOrderPoster(nullptr);
        WorldTest::TearDown();
    }
    // A rebel army in the province, which the rebels then hold.
    CUnit& RebelArmy(CProvince& province)
    {
        province.SetBarbarianPower(CFixedPoint::FromThousandths(5000));
        CUnit* army = CreateHordeArmy(province, "Rebels", CFixedPoint(), false);
        EXPECT_NE(army, nullptr);
        // MoveRebelArmies passes over an army whose province the rebels do not control, so without
        // this line the army would get no order.
        province.SetController(Tag("REB"), m_game->GetDate(), false);
        return *army;
    }

    CGameState* m_game = nullptr;
    CRecordedOrders m_orders;
};

// Needs no world, as the calculation is a static function of the port count.
TEST(PirateNavyTest, ThePiratesWantANavyOf1Per20PortsAndAtLeast1)
{
    struct SCase
    {
        int32_t ports;
        int32_t wanted;
    };
    // The results are in thousandths. 19 ports would give 0.950 and are raised to 1.000, 20 give
    // exactly 1.000, and 21 give 1.050, so the fraction is kept and not rounded to whole navies.
    for (const SCase& test : std::vector<SCase>{{0, 1000}, {19, 1000}, {20, 1000}, {21, 1050}, {60, 3000}})
        EXPECT_EQ(CGameState::PirateNavyWanted(test.ports).GetThousandths(), test.wanted) << test.ports << " ports";
}

// Redmarsh lost its land to Eastfold; its cores there remain. A rebel army
// beside them goes for a province a vanished country claims.
TEST_F(RebelsTest, AnIdleRebelArmyGoesForTheLandOfAVanishedCountry)
{
    CCountry& redmarsh = Country("RED");
    // This refers to the country's own list, which shrinks as ChangeOwner takes provinces away.
    // The loop below therefore runs over a copy of the ids.
    const CList<int32_t>& owned = redmarsh.GetOwnedProvinces();
    for (const int32_t id : std::vector<int32_t>(owned.begin(), owned.end()))
        FindProvince(id)->ChangeOwner(Tag("EAS"), m_game->GetDate(), false, true);
    ASSERT_FALSE(redmarsh.Exists());
    // A land province outside Redmarsh's cores next to one of them.
    CProvince* start = nullptr;
    // The lowest matching id wins, which keeps the choice stable. An owner is required because
    // control is handed back to him near the end of the test.
    for (int32_t id = 1; id < m_game->GetProvinceCount() && start == nullptr; ++id) {
        CProvince* province = m_game->GetProvince(id);
        if (!province->IsLand() || province->IsCore(Tag("RED")) || !province->GetOwner().IsValid())
            continue;
        const auto neighbours = Neighbours(*province);
        if (std::any_of(neighbours.begin(), neighbours.end(),
                        [](const CProvince* n) { return n->IsLand() && n->IsCore(Tag("RED")); }))
            start = province;
    }
    ASSERT_NE(start, nullptr);
    // Cores the army's own province shares would count for more.
    for (const CCountryTag core : std::vector<CCountryTag>(start->GetCores()))
        start->RemoveCore(core);
    CUnit& army = RebelArmy(*start);

    // No poster: the session has not started, and nothing is ordered.
    m_game->MoveRebelArmies();
    EXPECT_TRUE(m_orders.moves.empty());

    m_game->SetWorldOrderPoster(&m_orders);
    m_game->MoveRebelArmies();
    // Exactly one order also shows that no other army was sent, and it guards the index used
    // below.
    ASSERT_EQ(m_orders.moves.size(), 1u);
    EXPECT_EQ(m_orders.moves[0].unit, &army);
    // Several cores may border the start, so the test accepts any of them and does not name one.
    EXPECT_TRUE(FindProvince(m_orders.moves[0].target)->IsCore(Tag("RED")));

    // An army on the move, or in a province the rebels do not hold, stays.
    m_orders.moves.clear();
    {
        // A path of one step, even to the army's own location, is enough to make it count as
        // moving.
        CList<int32_t> step;
        step.PushBack(army.GetLocation());
        army.AddMovement(step);
    }
    m_game->MoveRebelArmies();
    // Each of the two calls tests one reason alone: the first has a path while the rebels still
    // hold the province, the second has no path but control is back with the owner.
    army.ClearMovement();
    start->SetController(start->GetOwner(), m_game->GetDate(), false);
    m_game->MoveRebelArmies();
    EXPECT_TRUE(m_orders.moves.empty());
}

TEST_F(RebelsTest, APirateShipIsOfTheCoastsTypeOrThePiratesOwn)
{
    m_game->SetWorldOrderPoster(&m_orders);
    // The sea zones whose coasts some country owns, and those whose coasts
    // nobody owns.
    CProvince* owned = nullptr;
    CProvince* unowned = nullptr;
    for (int32_t id = 1; id < m_game->GetProvinceCount(); ++id) {
        CProvince* zone = m_game->GetProvince(id);
        if (zone->IsLand())
            continue;
        // All neighbours of the zone count here, adjoining sea zones included; a neighbour without
        // an owner does not matter to either test below.
        const auto coasts = Neighbours(*zone);
        // The owner must also have a type in slot 6, while noneOwned asks only for the absence of
        // owners. A zone whose owners all lack that type is therefore neither kind and is passed
        // over.
        const bool anyOwned = std::any_of(coasts.begin(), coasts.end(), [](const CProvince* coast) {
            return coast->GetOwner().IsValid() &&
                   coast->GetOwner().GetCountry()->GetSubunitType(6) != nullptr;
        });
        const bool noneOwned = std::none_of(coasts.begin(), coasts.end(),
                                            [](const CProvince* coast) { return coast->GetOwner().IsValid(); });
        if (anyOwned && owned == nullptr)
            owned = zone;
        if (noneOwned && unowned == nullptr)
            unowned = zone;
    }
    ASSERT_NE(owned, nullptr);
    ASSERT_NE(unowned, nullptr);
    // Without a type of their own the pirates could build nothing off the unowned coast, and the
    // comparison below would say nothing.
    ASSERT_NE(Country("PIR").GetSubunitType(6), nullptr);

    m_game->SpawnPirateShip(unowned);
    m_game->SpawnPirateShip(owned);
    // No zone, no order: the count of two below covers this call as well.
    m_game->SpawnPirateShip(nullptr);

    ASSERT_EQ(m_orders.builds.size(), 2u);
    EXPECT_EQ(m_orders.builds[0].type, Country("PIR").GetSubunitType(6));
    EXPECT_EQ(m_orders.builds[0].province, unowned->GetId());
    const auto coasts = Neighbours(*owned);
    // Repeats the expected rule: the first neighbour in adjacency order whose owner has the type
    // decides. It finds one for certain, as the zone was picked with the same condition.
    const auto first = std::find_if(coasts.begin(), coasts.end(), [](const CProvince* coast) {
        return coast->GetOwner().IsValid() && coast->GetOwner().GetCountry()->GetSubunitType(6) != nullptr;
    });
    EXPECT_EQ(m_orders.builds[1].type, (*first)->GetOwner().GetCountry()->GetSubunitType(6));
    for (const auto& build : m_orders.builds) {
        // Whichever country lends the type, the ship is built for the pirates and as a mercenary.
        EXPECT_EQ(build.country, Tag("PIR"));
        EXPECT_TRUE(build.mercenary);
    }
}

TEST_F(RebelsTest, ThePiratesSailBeforeAnOwnedPortWhoseSeaIsEmpty)
{
    CProvince* zone = m_game->ChoosePirateSeaZone();
    ASSERT_NE(zone, nullptr);
    EXPECT_FALSE(zone->IsLand());
    EXPECT_TRUE(zone->GetUnits().empty());
    bool fronted = false;
    for (int32_t id = 1; id < m_game->GetProvinceCount(); ++id) {
        const CProvince* province = m_game->GetProvince(id);
        // HasOwnedPort is asked first, so GetPort is followed only for a province that has a port.
        fronted = fronted || (province->HasOwnedPort() && province->GetPort()->GetSeaZone() == zone->GetId());
    }
    EXPECT_TRUE(fronted);
}

TEST_F(RebelsTest, AHordeRisesUnderTheFreeTagAndThenARebelArmyInstead)
{
    CProvince& steppe = *m_game->GetProvince(13);
    const CProvince& other = *m_game->GetProvince(12);
    // Counted beforehand, since the sample world may already hold hordes; the checks below compare
    // with this number plus one.
    const size_t hordes = m_game->GetHordes()->GetHordes().size();
    ASSERT_EQ(m_game->GetHordes()->GetFreeBarbarianTag(), Tag("BAR"));
    steppe.SetBarbarianPower(CFixedPoint::FromThousandths(7000));
    // The player owns a neighbour of the steppe, and hears of the horde.
    const CCountryTag neighbour = Tag("ALD");
    const auto around = Neighbours(steppe);
    const auto land = std::find_if(around.begin(), around.end(), [](const CProvince* p) { return p->IsLand(); });
    ASSERT_NE(land, around.end());
    (*land)->ChangeOwner(neighbour, m_game->GetDate(), false, true);
    m_game->SetController(neighbour, CGameState::CONTROLLER_LOCAL_HUMAN);
    // Empties the queue of what the start and the changes above posted, so that the single message
    // below can only come from the horde.
    CMessageHandler::GetInstance().TakePosted();

    m_game->SpawnHordeOrArmy(&steppe, CFixedPoint());

    const std::vector<CMessage> posted = CMessageHandler::GetInstance().TakePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].GetType(), "BARBARIAN");
    EXPECT_EQ(posted[0].GetFirstTag(), neighbour);
    EXPECT_EQ(posted[0].GetProvince(), steppe.GetId());
    ASSERT_NE(posted[0].GetVariables().Find("PROV"), nullptr);
    EXPECT_EQ(*posted[0].GetVariables().Find("PROV"), steppe.GetName());
    ASSERT_EQ(m_game->GetHordes()->GetHordes().size(), hordes + 1);
    EXPECT_EQ(m_game->GetHordes()->GetHordes().back()->GetCountryTag(), Tag("BAR"));
    // Raising the horde uses up 6.000 of the 7.000 set above and leaves 1.000 behind.
    EXPECT_EQ(steppe.GetBarbarianPower().GetThousandths(), 1000);
    EXPECT_EQ(steppe.GetMercenary().GetThousandths(), GetDefines().GetCountry(21).GetThousandths() / 10);

    // No free tag: a rebel army named after the province.
    const int32_t rebelUnits = Country("REB").GetUnits().GetCount();
    m_game->SpawnHordeOrArmy(m_game->GetProvince(other.GetId()), CFixedPoint());
    EXPECT_EQ(m_game->GetHordes()->GetHordes().size(), hordes + 1);
    ASSERT_EQ(Country("REB").GetUnits().GetCount(), rebelUnits + 1);
    // The newest unit is expected at the end of the country's list.
    const CUnit& army = *Country("REB").GetUnits().GetTail()->GetValue();
    EXPECT_EQ(army.GetLocation(), other.GetId());
    EXPECT_NE(army.GetName().find(other.GetName()), std::string::npos) << army.GetName();
}

// The victor's cut is 0.200 of the treasury plus his corruption, at most all
// of it; his country books the rest.
TEST_F(RebelsTest, ABeatenHordesTreasuryIsSharedByItsVictorAndHisCountry)
{
    CProvince& steppe = *m_game->GetProvince(13);
    steppe.SetBarbarianPower(CFixedPoint::FromThousandths(7000));
    m_game->SpawnHordeOrArmy(&steppe, CFixedPoint());
    CHorde& horde = *m_game->GetHordes()->GetHordes().back();
    CCountry& aldmoor = Country("ALD");
    // A commander of the country whose corruption is his own alone: no
    // trait or objective of his adds to it.
    CCharacter* commander = nullptr;
    for (const CIdRef& member : aldmoor.GetCharacters())
        if (CCharacter* character = member.Get<CCharacter>();
            character != nullptr && character->GetCorruption() == character->GetStoredCorruption()) {
            commander = character;
            break;
        }
    ASSERT_NE(commander, nullptr);
    CCharacter& victor = *commander;

    struct SCase
    {
        int32_t corruption;
        int32_t victorsShare;
    };
    // Drops earlier messages, so the check after the loop sees just those of the four defeats.
    CMessageHandler::GetInstance().TakePosted();
    // The share is 200 plus the corruption, capped at 1000: 500 gives 700, while 900 would give
    // 1100 and is cut to 1000, leaving the country nothing.
    for (const SCase& test : std::vector<SCase>{{0, 200}, {500, 700}, {900, 1000}, {950, 1000}}) {
        SCOPED_TRACE(test.corruption);
        const int32_t stored = victor.GetStoredCorruption().GetThousandths();
        // Corruption is set by adding the difference: going from 500 to 900 adds 400. The treasury
        // below is brought back to 100.000 the same way, because the same horde is beaten in each
        // case.
        victor.AddCorruption(CFixedPoint::FromThousandths(test.corruption - stored));
        ASSERT_EQ(victor.GetCorruption().GetThousandths(), test.corruption);
        horde.AddTreasury(CFixedPoint::FromThousandths(100000 - horde.GetTreasury().GetThousandths()));
        ASSERT_EQ(horde.GetTreasury().GetThousandths(), 100000);
        // Both balances carry over from case to case, so only the change is compared.
        const int32_t wealth = victor.GetWealth().GetThousandths();
        const int32_t treasury = aldmoor.GetTreasury().GetThousandths();

        m_game->DefeatHorde(&victor, &horde);

        // Of 100.000 a share of 700 is 100 * 700 = 70000 thousandths, or 70.000, and the country
        // books the other 30.000.
        EXPECT_EQ(victor.GetWealth().GetThousandths() - wealth, 100 * test.victorsShare);
        EXPECT_EQ(aldmoor.GetTreasury().GetThousandths() - treasury, 100 * (1000 - test.victorsShare));
    }
    // Only the player whose country won hears of it.
    for (const CMessage& message : CMessageHandler::GetInstance().TakePosted())
        EXPECT_NE(message.GetType(), "BARBDEFEAT");
    m_game->SetController(aldmoor.GetTag(), CGameState::CONTROLLER_LOCAL_HUMAN);
    horde.AddTreasury(CFixedPoint::FromThousandths(12340 - horde.GetTreasury().GetThousandths()));
    // Back to no corruption, so the victor's share is the plain 0.200 again.
    victor.AddCorruption(CFixedPoint::FromThousandths(-victor.GetStoredCorruption().GetThousandths()));
    m_game->DefeatHorde(&victor, &horde);
    const std::vector<CMessage> posted = CMessageHandler::GetInstance().TakePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].GetType(), "BARBDEFEAT");
    EXPECT_EQ(posted[0].GetSecondTag(), Tag("BAR"));
    ASSERT_NE(posted[0].GetVariables().Find("CASH"), nullptr);
    // The country's 0.800 of 12.340, in units with two decimals.
    EXPECT_EQ(*posted[0].GetVariables().Find("CASH"), "9.87");

    // Nobody to credit: nothing is paid.
    m_game->DefeatHorde(nullptr, &horde);
}
} // namespace
