// The province's bookkeeping of unit figures: places by kind, their
// positions, compaction, full kinds and fleets in port.
#include "game/map/tests/mapsupport.h"

#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/unit.h"

#include <gmock/gmock.h>

#include <deque>
#include <memory>

using namespace maptest;

namespace
{
class CTestFigure final : public IUnitFigure
{
public:
    void SetAnimationState(int32_t value) override { state = value; }
    void SetPosition(const CVector3& value) override { position = value; }
    void Detach() override { detached = true; }

    int32_t state = 0;
    CVector3 position;
    bool detached = false;
};

// The terrain rises by a tenth of x plus a hundredth of y.
class CTestScene final : public IFigureScene
{
public:
    float GetTerrainHeight(float x, float y) const override { return x * 0.1f + y * 0.01f; }
};

class CTestGraphics final : public IFigureGraphics
{
public:
    void DestroyFigure(IUnitFigure& figure, IFigureScene&) override { destroyed.push_back(&figure); }
    std::vector<const IUnitFigure*> destroyed;
};

class FiguresTest : public MapTest
{
protected:
    void SetUp() override
    {
        MapTest::SetUp();
        Load();
        Place().ComputeModelPositions(&m_graphics, &m_scene);
    }
    static CProvinceTemplate& Place() { return *GetMap()->GetProvinceTemplate(kLand); }
    // An army or fleet of no country in the province (no game holds the
    // province, so it joins no unit list).
    CUnit& Add(bool navy, int32_t location)
    {
        std::unique_ptr<CUnit> unit;
        if (navy)
            unit = std::make_unique<CNavy>();
        else
            unit = std::make_unique<CArmy>();
        unit->SetLocation(location);
        return *m_units.emplace_back(std::move(unit));
    }
    // A unit standing in the province with its figure.
    CUnit& Enter(bool withFigure = true, bool navy = false)
    {
        CUnit& unit = Add(navy, kLand);
        Place().OnUnitEntered(unit);
        if (withFigure)
            Place().SetUnitFigure(unit, m_figures.emplace_back());
        return unit;
    }
    static std::vector<const CUnit*> Slots(int32_t kind)
    {
        std::vector<const CUnit*> units;
        for (int32_t i = 0; i < CProvinceTemplate::FIGURE_SLOTS; ++i)
            units.push_back(Place().GetSlotUnit(kind, i));
        return units;
    }

    // Where a figure of the kind stands in a place of that offset, raised.
    static CVector3 Placed(const CProvinceTemplate& place, int32_t kind, float x, float height, float raise)
    {
        CVector3 position = place.GetModelPosition(kind) + CVector3{x, height, 1.0f};
        position.y += raise;
        return position;
    }

    static constexpr int32_t kLand = 3;
    CTestScene m_scene;
    CTestGraphics m_graphics;
    std::deque<std::unique_ptr<CUnit>> m_units;
    std::deque<CTestFigure> m_figures;
};

TEST_F(FiguresTest, EachKindHasItsBaseAtTheTerrainsHeight)
{
    const CProvinceTemplate& place = Place();
    const CPoint unit = place.GetUnitPosition();
    const CPoint centre = place.GetCentre();
    const float bx = static_cast<float>(unit.x - centre.x);
    const float bz = static_cast<float>(unit.y - centre.y);
    const std::vector<std::pair<float, float>> offsets = {{8.4f, -8.4f}, {0.0f, 0.0f}, {5.6f, 5.6f}, {-5.6f, -5.6f}};
    for (int32_t kind = 0; kind < 4; ++kind) {
        const auto [dx, dz] = offsets[static_cast<size_t>(kind)];
        const CVector3 expected = {bx + dx, m_scene.GetTerrainHeight(static_cast<float>(unit.x) + dx,
                                                                     static_cast<float>(unit.y) + dz),
                                   bz + dz};
        EXPECT_EQ(place.GetModelPosition(kind), expected) << kind;
    }
    // A sea zone stays at the water's level.
    CProvinceTemplate& sea = *GetMap()->GetProvinceTemplate(33);
    sea.ComputeModelPositions(&m_graphics, &m_scene);
    for (int32_t kind = 0; kind < 4; ++kind)
        EXPECT_EQ(sea.GetModelPosition(kind).y, 0.0f);
}

TEST_F(FiguresTest, FiguresTakeThePlacesInOrderRaisedByTheirKind)
{
    CUnit& first = Enter();
    CUnit& second = Enter();
    CUnit& third = Enter();
    EXPECT_THAT(Slots(0), testing::ElementsAre(&first, &second, &third, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(m_figures[0].position, Placed(Place(), 0, 0.0f, 0.0f, 4.5f));
    EXPECT_EQ(m_figures[1].position, Placed(Place(), 0, 0.3f, -0.1f, 4.5f));
    EXPECT_EQ(m_figures[2].position, Placed(Place(), 0, -0.3f, -0.2f, 4.5f));
}

TEST_F(FiguresTest, AChangeOfKindMovesTheFigureAndSetsItsAnimation)
{
    CUnit& first = Enter();
    CUnit& second = Enter();
    second.SetInCombat(true);
    second.SetAttacking(true);
    second.SetRetreating(true);
    Place().UpdateUnitFigure(second);
    EXPECT_EQ(Place().GetUnitKind(second), 2);
    EXPECT_EQ(m_figures[1].state, 2);
    EXPECT_THAT(Slots(2), testing::ElementsAre(&second, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(m_figures[1].position, Placed(Place(), 2, 0.0f, 0.0f, 4.5f));
    // The standing figures close up.
    EXPECT_THAT(Slots(0), testing::ElementsAre(&first, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));

    {
        CList<int32_t> step;
        step.PushBack(first.GetLocation());
        first.AddMovement(step);
    }
    Place().UpdateUnitFigure(first);
    EXPECT_EQ(Place().GetUnitKind(first), 1);
    EXPECT_EQ(m_figures[0].state, 1);
}

TEST_F(FiguresTest, AnEighthUnitOfAKindGetsNoPlace)
{
    for (int32_t i = 0; i < 7; ++i)
        Enter();
    // A standing eighth unit: its new figure finds no place.
    Enter();
    EXPECT_THAT(m_graphics.destroyed, testing::ElementsAre(&m_figures[7]));
    // A moving unit with a figure that stops in the full kind loses it.
    CUnit& mover = Add(false, kLand);
    {
        CList<int32_t> step;
        step.PushBack(mover.GetLocation());
        mover.AddMovement(step);
    }
    Place().OnUnitEntered(mover);
    Place().SetUnitFigure(mover, m_figures.emplace_back());
    mover.ClearMovement();
    Place().UpdateUnitFigure(mover);
    EXPECT_EQ(Place().GetUnitKind(mover), 0);
    EXPECT_THAT(m_graphics.destroyed, testing::ElementsAre(&m_figures[7], &m_figures[8]));
    EXPECT_THAT(Slots(1), testing::Each(nullptr));
}

TEST_F(FiguresTest, CompactionFillsTheFirstPlacesButLeavesTheLast)
{
    for (int32_t i = 0; i < 7; ++i)
        Enter();
    for (const size_t gone : {0u, 1u, 3u, 4u, 5u})
        Place().OnUnitLeft(*m_units[gone]);
    EXPECT_THAT(Slots(0),
                testing::ElementsAre(nullptr, nullptr, m_units[2].get(), nullptr, nullptr, nullptr, m_units[6].get()));
    EXPECT_TRUE(m_figures[0].detached);
    EXPECT_EQ(m_graphics.destroyed.size(), 5u);
    Place().LayoutFigures(0);
    EXPECT_THAT(Slots(0),
                testing::ElementsAre(m_units[2].get(), nullptr, nullptr, nullptr, nullptr, nullptr, m_units[6].get()));
    EXPECT_EQ(m_figures[2].position, Placed(Place(), 0, 0.0f, 0.0f, 4.5f));
}

TEST_F(FiguresTest, AFleetInPortHasNoFigureAndAFleetAtSeaIsRaisedLess)
{
    CUnit& fleet = Enter(false, true);
    EXPECT_EQ(Place().GetUnitKind(fleet), -1);
    Place().UpdateUnitFigure(fleet);
    Place().OnUnitLeft(fleet);
    EXPECT_EQ(Place().GetUnitKind(fleet), -1);

    CProvinceTemplate& sea = *GetMap()->GetProvinceTemplate(33);
    sea.ComputeModelPositions(&m_graphics, &m_scene);
    CUnit& atSea = Add(true, 33);
    sea.OnUnitEntered(atSea);
    sea.SetUnitFigure(atSea, m_figures.emplace_back());
    EXPECT_EQ(m_figures.back().position, Placed(sea, 0, 0.0f, 0.0f, 2.5f));
    sea.ClearFigures();
    EXPECT_THAT(m_graphics.destroyed, testing::ElementsAre(&m_figures.back()));
}

TEST_F(FiguresTest, AUnitWithoutAFigureOnlyLosesItsKind)
{
    CUnit& unit = Enter(false);
    EXPECT_EQ(Place().GetUnitKind(unit), 0);
    Place().OnUnitLeft(unit);
    EXPECT_EQ(Place().GetUnitKind(unit), -1);
    EXPECT_TRUE(m_graphics.destroyed.empty());
    // A new game's reset of the province destroys every figure and forgets
    // every unit.
    CUnit& other = Enter();
    GetMap()->GetProvince(kLand)->Reset();
    EXPECT_EQ(Place().GetUnitKind(other), -1);
    EXPECT_THAT(m_graphics.destroyed, testing::ElementsAre(&m_figures[0]));
    EXPECT_THAT(Slots(0), testing::Each(nullptr));
}
} // namespace
