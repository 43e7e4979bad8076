// The units of a game tell their province's template where their figures
// stand: arriving, leaving, moving, fighting and being deleted.
#include "game/country/tests/economysupport.h"

#include "engine/platform/system.h"
#include "engine/script/idtables.h"
#include "game/map/provincetemplate.h"
#include "game/military/combatmanager.h"

#include <gtest/gtest.h>

namespace
{
// Remembers the last animation state it was given and whether it was taken off the map, which is
// how the test sees what a template does with a unit's figure. Positions are dropped, since no
// check depends on them.
class CPlacedFigure final : public IUnitFigure
{
public:
    void SetAnimationState(int32_t value) override { state = value; }
    void SetPosition(const CVector3&) override {}
    void Detach() override { detached = true; }

    int32_t state = 0;
    bool detached = false;
};

class UnitFiguresTest : public economytest::EconomyTest
{
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        InitIdTables(0, 0);
        SetSystem(std::make_unique<CWinSystem>());
    }
    // The id tables go last, after the base class has torn the game down, although they were made
    // after the game.
    void TearDown() override
    {
        CCombatManager::Destroy();
        DeleteSystem();
        EconomyTest::TearDown();
        FreeIdTables();
    }
    static CProvinceTemplate& Place(int32_t id) { return *GetMap()->GetProvinceTemplate(id); }
    // A land neighbour of the province.
    static int32_t LandNeighbour(int32_t id)
    {
        const CProvinceTemplate& place = Place(id);
        for (int32_t i = 0; i < place.GetAdjacencyCount(); ++i)
            if (place.GetNeighbourId(i) < GetMap()->GetSeaStart() && place.GetNeighbourId(i) != 0)
                return place.GetNeighbourId(i);
        return 0;
    }
};

TEST_F(UnitFiguresTest, TheTemplateFollowsTheUnitsOfTheGame)
{
    const int32_t home = Country("ALD").GetCapital();
    const int32_t next = LandNeighbour(home);
    ASSERT_NE(next, 0);
    CUnit& army = MakeUnit("ALD", false, home, {"hoplites"});
    EXPECT_EQ(Place(home).GetUnitKind(army), 0) << "an army that arrives stands";
    CPlacedFigure figure;
    Place(home).SetUnitFigure(army, figure);

    CList<int32_t> step;
    step.PushBack(next);
    army.AddMovement(step);
    EXPECT_EQ(Place(home).GetUnitKind(army), 1) << "a move order sets it moving";
    // The first argument of GetSlotUnit is the unit's kind, so a unit that changes from 0 to 1
    // must also leave its slot under 0.
    EXPECT_EQ(Place(home).GetSlotUnit(1, 0), &army);
    EXPECT_EQ(Place(home).GetSlotUnit(0, 0), nullptr);
    army.ClearMovement();
    EXPECT_EQ(Place(home).GetUnitKind(army), 0) << "without a path it stands again";

    army.SetInCombat(true);
    EXPECT_EQ(Place(home).GetUnitKind(army), 3) << "a defender";
    army.SetAttacking(true);
    EXPECT_EQ(Place(home).GetUnitKind(army), 2) << "an attacker";
    // This 2 is an animation state of the figure, not the kind 2 expected of an attacker just
    // above.
    army.SetRetreating(true);
    EXPECT_EQ(figure.state, 2) << "a retreat shows in the figure's animation";
    // The attacking flag is not taken back here, yet after the move the army is expected to be of
    // kind 0.
    army.SetInCombat(false);
    army.SetRetreating(false);
    EXPECT_EQ(figure.state, 1);

    // Leaving takes the figure away; the new province records the unit.
    army.SetLocation(next);
    EXPECT_EQ(Place(home).GetUnitKind(army), -1);
    EXPECT_TRUE(figure.detached);
    EXPECT_EQ(Place(next).GetUnitKind(army), 0);

    // A deleted unit takes its figure along: no place keeps pointing at it.
    CPlacedFigure second;
    Place(next).SetUnitFigure(army, second);
    EXPECT_EQ(Place(next).GetSlotUnit(0, 0), &army);
    // RemoveUnit hands the unit over and reset() destroys it at once, so army must not be used
    // from here on. The last check therefore compares the slot with nullptr and not with the unit.
    Country("ALD").RemoveUnit(army).reset();
    EXPECT_TRUE(second.detached);
    EXPECT_EQ(Place(next).GetSlotUnit(0, 0), nullptr);
}
} // namespace
