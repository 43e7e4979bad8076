// A unit in the player's selection and the player's move orders on the map:
// what is posted (cancel or move, with the path flag), the marks shown, the
// sounds, and the screen's unit panel told of the selection.
#include "game/country/tests/economysupport.h"

#include "engine/platform/audio/sound.h"
#include "engine/platform/system.h"
#include "engine/script/idtables.h"
#include "game/map/mapitem.h"
#include "game/map/provincetemplate.h"
#include "game/military/combatmanager.h"
#include "game/military/unitrules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using economytest::CRecordingSounds;

// The journal of what the unit asked of its map view.
class CRecordingView final : public IUnitMapView
{
public:
    // The journal is borrowed, not copied: it must outlive the view, which the unit owns.
    explicit CRecordingView(std::vector<std::string>& journal) : m_journal(journal) {}

    bool IsAvatarVisible() const override { return true; }
    int32_t GetSpot() const override { return 0; }
    float HitModels(const CMapPickRay&) const override { return -1.0f; }
    bool HitsPort(int32_t, const CMapPickRay&) const override { return false; }
    void OnSelected() override { m_journal.push_back("selected"); }
    // The unit takes its arrow state from this return value, so a test sets arrowState before it
    // deselects the unit.
    int32_t OnDeselected() override
    {
        m_journal.push_back("deselected");
        return arrowState;
    }
    // Writes entries such as "legal 12" or "illegal 12", which the tests compare as whole strings.
    void ShowOrderMarker(int32_t provinceId, bool legal) override
    {
        m_journal.push_back((legal ? "legal " : "illegal ") + std::to_string(provinceId));
    }

    int32_t arrowState = 0;

private:
    std::vector<std::string>& m_journal;
};

// Writes orders down as text and carries none of them out, so an ordered unit stays where it is.
// Automatic moves get the prefix "auto" and the player's get "move", so an order posted through
// the wrong method fails the comparison.
class CRecordingOrders final : public IUnitOrders
{
public:
    bool IsMaster() const override { return true; }
    void PostMoveOrder(const CUnit&, const CProvince& target) override
    {
        posted.push_back("auto " + std::to_string(target.GetId()));
    }
    void PostDisbandUnit(const CUnit&) override {}
    void PostDisbandRegiment(const CSubunit&) override {}
    // The flag is the reverse of the one OrderMove takes: an order given with append false must
    // arrive here with replacePath true and be written as "replace".
    void PostPlayerMoveOrder(const CUnit&, const CProvince& target, bool replacePath) override
    {
        posted.push_back("move " + std::to_string(target.GetId()) + (replacePath ? " replace" : " append"));
    }
    void PostCancelMovement(const CUnit&) override { posted.push_back("cancel"); }

    std::vector<std::string> posted;
};

// Additions and removals go into one list, so a test can check their order across several units.
class CRecordingScreen final : public IGameScreen
{
public:
    void RequestUpdate(int32_t) override {}
    void RequestProvinceUpdate(int32_t, int32_t) override {}
    void OnUnitLeavesOwner(const CUnit&) override {}
    void AddUnitToPanel(CUnit& unit) override { panel.push_back("add " + unit.GetName()); }
    void RemoveUnitFromPanel(const CUnit& unit) override { panel.push_back("remove " + unit.GetName()); }

    std::vector<std::string> panel;
};

class UnitSelectionTest : public economytest::EconomyTest
{
protected:
    // The system must be set before its random seed can be. ALD becomes the local player here, and
    // the tests rely on that to tell the player's own units from foreign ones when they listen for
    // sounds.
    void SetUp() override
    {
        EconomyTest::SetUp();
        InitIdTables(0, 0);
        SetSystem(std::make_unique<CWinSystem>());
        GetSystem()->SetRandomSeed(4512);
        SeedGlobalRandom();
        m_game.playerTagIndex = Tag("ALD").GetIndex();
        m_sounds = &economytest::InstallRecordingSounds();
        // The names get consecutive ids in the order of the list: "army_selected" is 9100 and
        // "illegal_move" is 9104. The same pairs go into m_soundIds, so that Sounds() can turn ids
        // back into names.
        int32_t id = 9100;
        for (const char* name : {"army_selected", "navy_selected", "army_move", "navy_move", "illegal_move"}) {
            RegisterSoundName(name, id);
            m_soundIds[name] = id++;
        }
        SetUnitOrders(&m_orders);
        SetGameScreen(&m_screen);
    }
    // The orders and the screen are members of this fixture and die with it, so the global
    // pointers to them are cleared before anything else is torn down. Left in place, they would
    // dangle when the next test sets up its game.
    void TearDown() override
    {
        SetGameScreen(nullptr);
        SetUnitOrders(nullptr);
        SetSoundManager(nullptr);
        CCombatManager::Destroy();
        DeleteSystem();
        EconomyTest::TearDown();
        FreeIdTables();
    }

    // Makes a unit that has a map view. The unit takes ownership of the view, while m_view keeps a
    // plain pointer to the latest one. A test that needs the view of an earlier unit must save it
    // before calling this again.
    CUnit& Shown(const char* country, bool navy, int32_t location)
    {
        CUnit& unit = MakeUnit(country, navy, location, {navy ? "triremes" : "hoplites"});
        auto view = std::make_unique<CRecordingView>(m_journal);
        m_view = view.get();
        unit.SetMapView(std::move(view));
        return unit;
    }
    // The names of the sounds started since the last call.
    std::vector<std::string> Sounds()
    {
        std::vector<std::string> names;
        for (const int32_t id : m_sounds->started)
            for (const auto& [name, known] : m_soundIds)
                if (known == id)
                    names.push_back(name);
        m_sounds->started.clear();
        m_sounds->playing = false;
        return names;
    }
    // A land neighbour and a sea neighbour of the province.
    static int32_t Neighbour(int32_t province, bool sea)
    {
        const CProvinceTemplate& place = *GetMap()->GetProvinceTemplate(province);
        for (int32_t i = 0; i < place.GetAdjacencyCount(); ++i)
            if ((place.GetNeighbourId(i) >= GetMap()->GetSeaStart()) == sea &&
                place.GetAdjacency(i).kind != ADJACENCY_IMPASSABLE)
                return place.GetNeighbourId(i);
        return 0;
    }

    CRecordingSounds* m_sounds = nullptr;
    std::map<std::string, int32_t> m_soundIds;
    CRecordingOrders m_orders;
    CRecordingScreen m_screen;
    // Shared by every view that Shown makes, so entries of different units stand in the order in
    // which they happened.
    std::vector<std::string> m_journal;
    CRecordingView* m_view = nullptr;
};

// Each case orders a new army standing in province 1. The armies of earlier cases stay there, but
// deselected, and the recordings are emptied before each order, so the cases do not affect one
// another.
TEST_F(UnitSelectionTest, AnOrderPostsACancelOrAMoveWithThePathFlagAndMarksAndSoundsIt)
{
    const int32_t home = 1;
    const int32_t land = Neighbour(home, false);
    const int32_t sea = Neighbour(home, true);
    ASSERT_NE(land, 0);
    ASSERT_NE(sea, 0);
    struct Case
    {
        const char* name;
        int32_t target;
        // Gives the army a path to the land neighbour before the order comes.
        bool moving;
        bool append;
        // Decides only whether a mark is expected. The cases with a neighbour and with the sea
        // appear both ways, and their posted orders and sounds are the same.
        bool selected;
        std::vector<std::string> posted;
        std::vector<std::string> marks;
        std::vector<std::string> sounds;
    };
    const std::string landText = std::to_string(land);
    const std::string seaText = std::to_string(sea);
    // Ordering an army to the province it stands in cancels its movement, with no mark or sound.
    // The exception is appending while it marches: the path then ends elsewhere, so home is a real
    // further step and "move 1 append" is posted. A target that can't be reached posts nothing but
    // still gives the illegal sound, and a mark if the army is selected.
    const std::vector<Case> cases = {
        {"own province at rest", home, false, false, true, {"cancel"}, {}, {}},
        {"own province at rest, appended", home, false, true, true, {"cancel"}, {}, {}},
        {"own province while marching", home, true, false, true, {"cancel"}, {}, {}},
        {"own province appended while marching", home, true, true, true, {"move 1 append"}, {"legal 1"}, {"army_move"}},
        {"a neighbour", land, false, false, true, {"move " + landText + " replace"}, {"legal " + landText}, {"army_move"}},
        {"a neighbour appended", land, true, true, true, {"move " + landText + " append"}, {"legal " + landText},
         {"army_move"}},
        {"a neighbour, not selected", land, false, false, false, {"move " + landText + " replace"}, {}, {"army_move"}},
        {"the sea without ships", sea, false, false, true, {}, {"illegal " + seaText}, {"illegal_move"}},
        {"the sea, not selected", sea, false, false, false, {}, {}, {"illegal_move"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUnit& army = Shown("ALD", false, home);
        if (c.moving) {
            CList<int32_t> path;
            path.PushBack(land);
            army.AddMovement(path, true);
        }
        army.SetSelected(c.selected);
        // Selecting the army can leave entries of its own, so the recordings are emptied after
        // SetSelected and just before the order under test.
        m_orders.posted.clear();
        m_journal.clear();
        Sounds();
        army.OrderMove(*FindProvince(c.target), c.append);
        EXPECT_EQ(m_orders.posted, c.posted);
        EXPECT_EQ(m_journal, c.marks);
        EXPECT_EQ(Sounds(), c.sounds);
        army.SetSelected(false);
    }
}

TEST_F(UnitSelectionTest, OrdersGoNowhereWithoutAViewOrWhileRetreatingAndOthersUnitsMakeNoSound)
{
    const int32_t land = Neighbour(1, false);
    ASSERT_NE(land, 0);
    // Made with MakeUnit and not with Shown, so it has no map view and its order must post
    // nothing.
    CUnit& unseen = MakeUnit("ALD", false, 1, {"hoplites"});
    unseen.OrderMove(*FindProvince(land), false);
    CUnit& fleeing = Shown("ALD", false, 1);
    fleeing.SetRetreating(true);
    fleeing.OrderMove(*FindProvince(land), false);
    EXPECT_TRUE(m_orders.posted.empty());

    // Another country's army at home still posts (the host decides), but
    // the local player hears nothing of it.
    const int32_t capital = Country("EAS").GetCapital();
    CUnit& foreign = Shown("EAS", false, capital);
    int32_t next = 0;
    const CProvinceTemplate& place = *GetMap()->GetProvinceTemplate(capital);
    // Asks CanMoveTo itself, because the helper Neighbour knows nothing of rights of entry. The
    // loop ends at the first province the foreign army may enter.
    for (int32_t i = 0; i < place.GetAdjacencyCount() && next == 0; ++i)
        if (const CProvince* there = FindProvince(place.GetNeighbourId(i)); there != nullptr && foreign.CanMoveTo(*there))
            next = there->GetId();
    ASSERT_NE(next, 0);
    // An army of EAS in province 1 that can't go to sea: its order is refused, and the refusal
    // must be silent too because the unit is not the player's.
    CUnit& stranded = Shown("EAS", false, 1);
    ASSERT_FALSE(stranded.CanMoveTo(*FindProvince(Neighbour(1, true))));
    foreign.OrderMove(*FindProvince(next), false);
    stranded.OrderMove(*FindProvince(Neighbour(1, true)), false);
    // The single entry belongs to the foreign army, which also proves that the stranded one posted
    // nothing.
    EXPECT_EQ(m_orders.posted, (std::vector<std::string>{"move " + std::to_string(next) + " replace"}));
    EXPECT_TRUE(Sounds().empty());
}

TEST_F(UnitSelectionTest, TheSelectionTellsTheViewAndThePanelAndKeepsTheArrowState)
{
    CUnit& army = Shown("ALD", false, 1);
    army.SetName("First Legion");
    // Saved now because the next call of Shown points m_view at the navy's view.
    CRecordingView& armyView = *m_view;
    CUnit& navy = Shown("ALD", true, 1);
    navy.SetName("First Fleet");
    CMapSelection selection;
    ASSERT_TRUE(selection.CanAdd(army));
    selection.Add(army);
    EXPECT_FALSE(selection.CanAdd(navy)) << "armies and navies are never selected together";
    // Besides checking the name, this call clears the playing flag, without which the navy's
    // selection sound further down could be held back.
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"army_selected"}));
    // Set while the army is selected, so that Clear() brings the number back through OnDeselected.
    // GetArrowState then shows the full 237, while TakeArrowState returns 37 and leaves 0 behind.
    armyView.arrowState = 237;
    selection.Clear();
    EXPECT_EQ(army.GetArrowState(), 237);
    EXPECT_EQ(army.TakeArrowState(), 37);
    EXPECT_EQ(army.GetArrowState(), 0);
    selection.Add(navy);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"navy_selected"}));
    selection.Remove(navy);
    EXPECT_EQ(m_journal, (std::vector<std::string>{"selected", "deselected", "selected", "deselected"}));
    EXPECT_EQ(m_screen.panel, (std::vector<std::string>{"add First Legion", "remove First Legion", "add First Fleet",
                                                        "remove First Fleet"}));
}

TEST_F(UnitSelectionTest, TheSelectionSoundIsNotRestartedWhileItSounds)
{
    CUnit& first = Shown("ALD", false, 1);
    CUnit& second = Shown("ALD", false, 1);
    CMapSelection selection;
    selection.Add(first);
    // Sounds() must not be called between the two additions: it would clear the playing flag, and
    // a second start would then be allowed.
    selection.Add(second);
    EXPECT_EQ(m_sounds->started.size(), 1u);
}
} // namespace
