// The map-object placement editor on the sample world under a display: what
// entering leaves, the kinds a click chooses, the moves of the clicks and of
// the buttons, the save, the console's key, and leaving.
#include "game/tools/nudgeeditor.h"

#include "engine/graphics/tests/screenshot.h"
#include "engine/gui/checkbox.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/textbox.h"
#include "engine/platform/os/messages.h"
#include "engine/script/maprenderingoptions.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/building.h"
#include "game/definitions/localise.h"
#include "game/definitions/terrain.h"
#include "game/interface/frontend/frontend.h"
#include "game/interface/frontend/tests/ingamescreentest.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/unit.h"
#include "game/state/gamestate.h"
#include "game/tools/console.h"
#include "game/tools/nudgeedits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// The editor with a frame limit, as the in-game screen's tests run theirs.
class CTestNudgeEditor final : public CNudgeEditor
{
public:
    using CNudgeEditor::CNudgeEditor;

    // Number of updates after which the quit message is posted. With the default of 1, running the
    // main loop does no more than enter the editor.
    int32_t frameLimit = 1;
    int32_t frames = 0;
    // Must be set before the main loop runs, since Update uses it without a check once the limit
    // is reached.
    CTarnApplication* application = nullptr;
    // Called ahead of each update with the number of updates already done, so the first call gets
    // 0. It may stay empty.
    std::function<void(int32_t frame)> beforeFrame;

    // The hook runs before the editor's own update, so it sees the state the previous frame left.
    // The frame is counted only afterwards: with a limit of 6 the hook sees frames 0 to 5 and the
    // quit message follows the last of them.
    void Update() override
    {
        if (beforeFrame)
            beforeFrame(frames);
        CNudgeEditor::Update();
        if (++frames >= frameLimit)
            application->GetMessageQueue().PostQuitMessage(0);
    }

protected:
    // Returns at once whatever duration is asked for, so the tests' frames follow each other
    // without a pause.
    void WaitFor(std::chrono::steady_clock::duration) override {}
};

class NudgeEditorTest : public ingametest::InGameScreenTest
{
protected:
    // The base class may skip the test, and then nothing further may be set up. Otherwise the exit
    // handler is in place before any editor runs, so that leaving one records its code here and
    // the test can go on to check it.
    void SetUp() override
    {
        InGameScreenTest::SetUp();
        if (IsSkipped())
            return;
        CNudgeEditor::SetExitHandler([this](int code) { m_exitCodes.push_back(code); });
    }

    // The order matters. The application owns the editor, so the plain pointer is dropped first.
    // The application goes next, while the exit handler, which refers to this fixture, is still
    // installed. Only then is the handler removed and the base class torn down. This also runs
    // after a skipped set-up, hence the check for an application.
    void TearDown() override
    {
        m_editor = nullptr;
        if (m_application != nullptr)
            m_application.reset();
        CNudgeEditor::SetExitHandler(nullptr);
        InGameScreenTest::TearDown();
    }

    // The editor installed and entered (its first frame).
    CTestNudgeEditor& EnterEditor()
    {
        auto editor = std::make_unique<CTestNudgeEditor>(*m_application->GetGraphics(),
                                                         *m_application->GetGuiManager(), *m_application);
        editor->application = m_application.get();
        // The pointer is taken before the move, which leaves the local one empty. From then on the
        // application owns the editor, and it stays alive after Run returns, so the tests can call
        // its methods directly without further frames.
        m_editor = editor.get();
        m_application->SetIdler(std::move(editor));
        m_application->Run();
        return *m_editor;
    }

    // A missing text box gives "(none)", so a comparison fails with a readable text instead of a
    // crash. The editor must have been entered, since its window is used unchecked.
    std::string Shown(const char* element) const
    {
        CTextBox* box = m_editor->GetWindow()->GetTextBox(element);
        return box != nullptr ? box->GetText() : std::string("(none)");
    }

    // The name is looked for among the text boxes first and then among the buttons. A name that is
    // neither counts as not shown.
    bool IsShown(const char* element) const
    {
        CFixedWindow& window = *m_editor->GetWindow();
        if (CTextBox* box = window.GetTextBox(element))
            return box->IsShown();
        CButton* button = window.GetButton(element);
        return button != nullptr && button->IsShown();
    }

    // The first province of the kind, and a pixel of it (its own default
    // place, which lies inside it).
    static CProvinceTemplate& FirstProvince(bool land)
    {
        CMap& map = *GetMap();
        // Ids start at 1 here because 0 stands for no province in the editor's clicks and
        // selection.
        for (int32_t id = 1; id < map.GetProvinceCount(); ++id)
            if (map.GetProvinceTemplate(id)->IsLand() == land)
                return *map.GetProvinceTemplate(id);
        // A reference has to be returned even when nothing was found, so the failure is recorded
        // and template 0 handed back. The test goes on but is already marked as failed.
        ADD_FAILURE() << "no province of the kind";
        return *map.GetProvinceTemplate(0);
    }

    // A pixel of the map on land (water when asked), away from the edges.
    static CPoint PixelOf(bool water)
    {
        CMap& map = *GetMap();
        // Rows are searched from the top and each from the left, so the same map always gives the
        // same pixel. The pixel must also belong to a province, because the port test asks for the
        // province under it.
        for (int32_t y = 2; y < map.GetHeight() - 2; ++y)
            for (int32_t x = 2; x < map.GetWidth() - 2; ++x)
                if (const CTerrain* terrain = map.GetTerrainAt(CPoint(x, y));
                    terrain != nullptr && terrain->IsWater() == water && map.GetProvinceTemplateAt(CPoint(x, y)) != nullptr)
                    return CPoint(x, y);
        ADD_FAILURE() << "no such pixel";
        return CPoint();
    }

    // Filled by the exit handler, one entry for each time it is called, so a test can check the
    // code as well as that there was just one exit.
    std::vector<int> m_exitCodes;
    // Not owned: it points into the application's idler and is null until a test installs an
    // editor.
    CTestNudgeEditor* m_editor = nullptr;
};

// Entering takes a single frame and no click, so all that is checked here is the state before
// anything is chosen.
TEST_F(NudgeEditorTest, EnteringMakesTheEditorTheGamesScreenWithItsWindowHidden)
{
    CNudgeEditor& editor = EnterEditor();
    // The game state and the map each know the editor by a different interface, and both must lead
    // to this one object.
    EXPECT_EQ(GetGameState()->GetIdler(), static_cast<IGameIdler*>(&editor));
    EXPECT_EQ(GetMap()->GetScreen(), static_cast<IMapScreen*>(&editor));
    ASSERT_NE(editor.GetWindow(), nullptr);
    EXPECT_FALSE(editor.GetWindow()->IsShown());
    // In its place the hint says that a click on a province chooses it.
    ASSERT_NE(editor.GetHintWindow(), nullptr);
    EXPECT_TRUE(editor.GetHintWindow()->IsShown());
    CTextBox* hint = editor.GetHintWindow()->GetTextBox("nudge_hint_text");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->GetText(), Localise("NUDGE_HINT"));
    // The text must differ from its key, otherwise the check above could pass on a look-up that
    // merely hands the key back.
    EXPECT_NE(hint->GetText(), "NUDGE_HINT");
    EXPECT_EQ(editor.GetKind(), NudgeEdits::KIND_NONE);
    ASSERT_NE(editor.GetConsole(), nullptr);
    EXPECT_FALSE(editor.GetConsole()->IsShown());
    EXPECT_EQ(GetSettings().GetMapRenderingOptions().GetMask(), 0xFFFF);
    // A command that needs a running game refuses instead of reaching a
    // screen that is gone.
    editor.GetConsole()->ExecuteLine("reloadtreelight");
    EXPECT_EQ(editor.GetConsole()->GetLines().back(), "This command needs a running game.");
}

// The sample world with the editor's country, as the playable world holds
// it: the surveyors of common/countries/Surveyors.txt, last of the list.
class NudgeEditorWithItsCountryTest : public NudgeEditorTest
{
protected:
    // The start is put off before the base class sets up, because the country list has to be
    // extended before the application is started on it. The steps after the skip check need the
    // world's folder as the working folder.
    void SetUp() override
    {
        m_delayStart = true;
        NudgeEditorTest::SetUp();
        if (IsSkipped())
            return;
        // The stream is a temporary and closes at the end of this statement, so the added line is
        // in the file before the application starts.
        std::ofstream("common/countries.txt", std::ios::app) << CNudgeEditor::OWNER << " = \"countries/Surveyors.txt\"\n";
        StartApplication();
    }
};

TEST_F(NudgeEditorWithItsCountryTest, TheSurveyorsHoldTheUnownedLandAndTheirArmyShowsTheUnitPlace)
{
    CMap& map = *GetMap();
    const CCountryTag surveyors = GetCountryDatabase().FindTag(CNudgeEditor::OWNER);
    ASSERT_TRUE(surveyors.IsValid()) << "the world holds the editor's country";
    // One land province held by a country, the rest of the land by none.
    map.GetProvince(FirstProvince(true).GetId())
        ->ChangeOwner(GetCountryDatabase().FindTag("ALD"), CDate(), false, true);
    // Both lists are made before the editor is entered, since entering changes the owners and
    // would leave nothing to compare with.
    std::vector<int32_t> unowned;
    std::vector<std::pair<int32_t, std::string>> owned;
    for (int32_t id = 1; id < map.GetProvinceCount(); ++id) {
        const CProvince& province = *map.GetProvince(id);
        if (!map.GetProvinceTemplate(id)->IsLand())
            continue;
        if (!province.HasOwner())
            unowned.push_back(id);
        else
            owned.emplace_back(id, province.GetOwner().GetLetters());
    }
    // With either list empty, its loop further down would check nothing and the test would pass
    // without proof.
    ASSERT_FALSE(unowned.empty());
    ASSERT_FALSE(owned.empty());

    CNudgeEditor& editor = EnterEditor();
    for (const int32_t id : unowned) {
        EXPECT_EQ(map.GetProvince(id)->GetOwner(), surveyors) << id;
        EXPECT_EQ(map.GetProvince(id)->GetController(), surveyors) << id;
    }
    for (const auto& [id, letters] : owned)
        EXPECT_EQ(map.GetProvince(id)->GetOwner().GetLetters(), letters) << "an owner keeps " << id;
    // Entering also makes the editor's country the player's.
    EXPECT_EQ(GetPlayerTagIndex(), surveyors.GetIndex());

    // The army: the surveyors', without regiments, nowhere until a province
    // is chosen; then in the chosen province, land or sea.
    const CArmy* army = editor.GetDummyArmy();
    ASSERT_NE(army, nullptr);
    EXPECT_EQ(army->GetOwner(), surveyors);
    EXPECT_EQ(army->GetSubunitCount(), 0);
    EXPECT_EQ(army->GetLocation(), 0);
    CProvinceTemplate& land = FirstProvince(true);
    CProvinceTemplate& sea = FirstProvince(false);
    editor.HandleClick(land.GetId(), land.GetDefaultPosition());
    EXPECT_EQ(army->GetLocation(), land.GetId());
    editor.ChooseKind("nudge_selection_unit");
    editor.PressButton("nudge_x_plus");
    EXPECT_EQ(army->GetLocation(), land.GetId()) << "it stands where the unit place moved";
    // The kind is still the unit here. Choosing another province is enough to bring the army
    // there, without any button.
    editor.HandleClick(sea.GetId(), sea.GetDefaultPosition());
    EXPECT_EQ(army->GetLocation(), sea.GetId());
}

TEST_F(NudgeEditorTest, WithoutItsCountryTheUnownedLandStaysSoAndNoArmyStands)
{
    // The sample world holds no "TRN": entering says so, leaves every
    // owner as it was and makes no army.
    ASSERT_FALSE(GetCountryDatabase().FindTag(CNudgeEditor::OWNER).IsValid());
    // One province gets an owner first, so that the comparison covers owned land as well as
    // unowned.
    CMap& map = *GetMap();
    map.GetProvince(FirstProvince(true).GetId())
        ->ChangeOwner(GetCountryDatabase().FindTag("ALD"), CDate(), false, true);
    // One entry for each province, with province 1 at index 0. Comparing the whole lists shows
    // that no owner anywhere has changed.
    std::vector<std::string> before;
    for (int32_t id = 1; id < map.GetProvinceCount(); ++id)
        before.push_back(map.GetProvince(id)->GetOwner().GetLetters());
    const int32_t player = GetPlayerTagIndex();

    CNudgeEditor& editor = EnterEditor();
    std::vector<std::string> after;
    for (int32_t id = 1; id < map.GetProvinceCount(); ++id)
        after.push_back(map.GetProvince(id)->GetOwner().GetLetters());
    EXPECT_EQ(after, before);
    EXPECT_EQ(GetPlayerTagIndex(), player);
    EXPECT_EQ(editor.GetDummyArmy(), nullptr);
    EXPECT_TRUE(m_log->Contains(LOG_ERROR, "Placement editor: no country TRN; the unowned land stays so\n"));
    // Choosing and moving the unit place work all the same.
    CProvinceTemplate& land = FirstProvince(true);
    editor.HandleClick(land.GetId(), land.GetDefaultPosition());
    editor.ChooseKind("nudge_selection_unit");
    // Kept as a number because the reference to the template shows the new position after the
    // button is pressed.
    const int32_t x = land.GetUnitPosition().x;
    editor.PressButton("nudge_x_plus");
    EXPECT_EQ(land.GetUnitPosition().x, x + 1);
}

TEST_F(NudgeEditorTest, OnlyTheChosenProvinceHoldsTheAqueductSoThatItsManufactoryShows)
{
    const CBuilding* aqueduct = GetBuildingDatabase().GetBuilding(CNudgeEditor::BUILDING);
    ASSERT_NE(aqueduct, nullptr) << "the sample world holds the editor's building";
    EXPECT_TRUE(aqueduct->IsOnMap());
    CNudgeEditor& editor = EnterEditor();
    CMap& map = *GetMap();
    // Two provinces are needed, so that the second click can show the building leaving the first
    // one. The search stops as soon as both are found.
    std::vector<int32_t> land;
    for (int32_t id = 1; id < map.GetProvinceCount() && land.size() < 2; ++id)
        if (map.GetProvinceTemplate(id)->IsLand())
            land.push_back(id);
    ASSERT_EQ(land.size(), 2u);
    // Goes through every province and returns all holders in rising order. Comparing with a list
    // of one id therefore proves two things at once: the chosen province has the building and no
    // other does.
    const auto holders = [&] {
        std::vector<int32_t> found;
        for (int32_t id = 1; id < map.GetProvinceCount(); ++id)
            if (map.GetProvince(id)->HasBuilding(*aqueduct))
                found.push_back(id);
        return found;
    };
    ASSERT_EQ(holders(), std::vector<int32_t>{});
    for (const int32_t id : land) {
        editor.HandleClick(id, map.GetProvinceTemplate(id)->GetDefaultPosition());
        EXPECT_EQ(holders(), std::vector<int32_t>{id});
    }
    editor.HandleClick(0, CPoint(5, 5));
    EXPECT_EQ(holders(), std::vector<int32_t>{}) << "letting go takes it back";
}

// Whether the first click falls on land, and the kind it chooses.
struct SFirstClick
{
    bool land;
    int32_t kind;
};

class NudgeEditorFirstClickTest : public NudgeEditorTest, public ::testing::WithParamInterface<SFirstClick>
{
};

// The second province is always of the other sort. After a first click on land, which chooses the
// city, a click on the sea must keep the city, although a first click there would have chosen the
// text.
TEST_P(NudgeEditorFirstClickTest, ChoosesTheKindByLandOrSeaAndLaterClicksKeepIt)
{
    CNudgeEditor& editor = EnterEditor();
    CProvinceTemplate& first = FirstProvince(GetParam().land);
    CProvinceTemplate& second = FirstProvince(!GetParam().land);
    editor.HandleClick(first.GetId(), first.GetDefaultPosition());
    EXPECT_EQ(editor.GetSelected(), first.GetId());
    EXPECT_EQ(editor.GetKind(), GetParam().kind);
    EXPECT_TRUE(editor.GetWindow()->IsShown());
    EXPECT_FALSE(editor.GetHintWindow()->IsShown());
    EXPECT_EQ(Shown("nudge_name"), first.GetName());
    // Choosing a province marks it as changed already, before any button has moved something.
    EXPECT_TRUE(first.IsChanged());
    editor.HandleClick(second.GetId(), second.GetDefaultPosition());
    EXPECT_EQ(editor.GetSelected(), second.GetId());
    EXPECT_EQ(editor.GetKind(), GetParam().kind) << "a later selection keeps the kind";
    // A click on nothing (or on an object that is no province) lets go.
    editor.HandleClick(0, CPoint(5, 5));
    EXPECT_EQ(editor.GetSelected(), 0);
    EXPECT_FALSE(editor.GetWindow()->IsShown());
    EXPECT_TRUE(editor.GetHintWindow()->IsShown());
}

INSTANTIATE_TEST_SUITE_P(LandOrSea, NudgeEditorFirstClickTest,
                         ::testing::Values(SFirstClick{true, NudgeEdits::KIND_CITY},
                                           SFirstClick{false, NudgeEdits::KIND_TEXT}),
                         [](const ::testing::TestParamInfo<SFirstClick>& info) {
                             // GoogleTest takes the name as part of the test's name, so it must be
                             // unique in the suite and hold only letters, digits and underscores.
                             return std::string(info.param.land ? "Land" : "Sea");
                         });

TEST_F(NudgeEditorTest, ClicksAndButtonsMoveTheChosenKindsObject)
{
    CNudgeEditor& editor = EnterEditor();
    CProvinceTemplate& land = FirstProvince(true);
    const CPoint inside = land.GetDefaultPosition();
    editor.HandleClick(land.GetId(), inside);
    ASSERT_EQ(editor.GetKind(), NudgeEdits::KIND_CITY);
    // The buttons follow the kind: a city can be raised but not turned, so the rotation buttons
    // stay hidden.
    EXPECT_TRUE(IsShown("nudge_up"));
    EXPECT_FALSE(IsShown("nudge_rotation_plus"));

    // Each kind by its selector button: a click on the province moves that
    // object alone, the buttons step it.
    struct Case
    {
        const char* selector;
        int32_t kind;
        // A function rather than a value, so that every check reads the template's position as it
        // is at that moment.
        std::function<CFloatPoint()> place;
        bool rotation;
    };
    // The port is missing here because it takes only sea pixels, while these cases all click
    // inside the land province. Of the kinds listed, only the text can be turned.
    const std::vector<Case> cases = {
        {"nudge_selection_city", NudgeEdits::KIND_CITY, [&] { return land.GetCityPosition(); }, false},
        {"nudge_selection_unit", NudgeEdits::KIND_UNIT, [&] { return CFloatPoint(land.GetUnitPosition()); }, false},
        {"nudge_selection_siege", NudgeEdits::KIND_SIEGE, [&] { return land.GetSiegePosition(); }, false},
        {"nudge_selection_manufactory", NudgeEdits::KIND_MANUFACTORY,
         [&] { return land.GetManufactoryPosition(); }, false},
        {"nudge_selection_text", NudgeEdits::KIND_TEXT, [&] { return land.GetTextPosition(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selector);
        editor.ChooseKind(c.selector);
        ASSERT_EQ(editor.GetKind(), c.kind);
        EXPECT_EQ(IsShown("nudge_rotation_plus"), c.rotation);
        // The click sets the place to the pixel itself and each button moves it by one. With a
        // pixel of (120, 80) the place goes to (121, 80) by the x button and to (121, 79) by the z
        // button, which changes the map's y.
        editor.HandleClick(land.GetId(), inside);
        EXPECT_EQ(c.place(), CFloatPoint(inside));
        EXPECT_EQ(Shown("nudge_x"), std::to_string(inside.x));
        editor.PressButton("nudge_x_plus");
        EXPECT_EQ(c.place(), CFloatPoint(static_cast<float>(inside.x + 1), static_cast<float>(inside.y)));
        // After a step the box shows one decimal, after a click none: for x = 120 it reads "120"
        // and then "121.0".
        EXPECT_EQ(Shown("nudge_x"), std::to_string(inside.x + 1) + ".0");
        editor.PressButton("nudge_z_minus");
        EXPECT_EQ(c.place(), CFloatPoint(static_cast<float>(inside.x + 1), static_cast<float>(inside.y - 1)));
        // A click with no pixel under it moves nothing.
        editor.HandleClick(land.GetId(), CPoint(0, 0));
        EXPECT_EQ(c.place(), CFloatPoint(static_cast<float>(inside.x + 1), static_cast<float>(inside.y - 1)));
    }

    // The heights of the city and the name's size.
    editor.ChooseKind("nudge_selection_city");
    editor.PressButton("nudge_up");
    editor.PressButton("nudge_up");
    // The steps add up as floats, so the comparison allows for rounding. The zero button sets the
    // height outright, and that is compared exactly.
    EXPECT_FLOAT_EQ(land.GetCityNudge(), 2.0f * NudgeEdits::HEIGHT_STEP);
    editor.PressButton("nudge_zero");
    EXPECT_EQ(land.GetCityNudge(), 0.0f);
    editor.ChooseKind("nudge_selection_text");
    // With the text chosen the height buttons change the name's size instead: one press down
    // leaves 0.9.
    editor.PressButton("nudge_down");
    EXPECT_FLOAT_EQ(land.GetTextScale(), 0.9f);
    editor.PressButton("nudge_rotation_minus");
    // Degrees are shown from 0 up to 359, so turning back past zero reads 355 and not -5.
    EXPECT_EQ(NudgeEdits::ShownDegrees(land.GetTextRotation()), 355);
    EXPECT_EQ(Shown("nudge_rotation"), "355");
}

TEST_F(NudgeEditorTest, APortGoesOnlyToTheSea)
{
    CNudgeEditor& editor = EnterEditor();
    CProvinceTemplate* coast = nullptr;
    // The search ends at the first land province with a port. The check after the loop has to stop
    // the test when there is none, because the pointer is used right after it.
    for (int32_t id = 1; id < GetMap()->GetProvinceCount() && coast == nullptr; ++id)
        if (GetMap()->GetProvinceTemplate(id)->IsLand() && GetMap()->GetProvinceTemplate(id)->HasPort())
            coast = GetMap()->GetProvinceTemplate(id);
    ASSERT_NE(coast, nullptr);
    CProvinceTemplate& land = *coast;
    editor.HandleClick(land.GetId(), land.GetDefaultPosition());
    editor.ChooseKind("nudge_selection_port");
    ASSERT_EQ(editor.GetKind(), NudgeEdits::KIND_PORT);
    EXPECT_TRUE(IsShown("nudge_rotation_plus"));

    // The first sea pixel of the map, which need not lie near the coast chosen above. The port
    // takes that pixel as its place and the province under it as its sea zone.
    const CPoint sea = PixelOf(true);
    editor.HandleClick(land.GetId(), sea);
    EXPECT_EQ(land.GetPortPosition(), CFloatPoint(sea));
    EXPECT_EQ(land.GetPortSeaZone(), GetMap()->GetProvinceTemplateAt(sea)->GetId());
    EXPECT_FALSE(IsShown("nudge_warning"));
    // Read before the button is pressed, since the port may already be turned. The remainder keeps
    // the sum within a circle: 330 + 45 = 375 shows as 15.
    const int32_t turned = NudgeEdits::ShownDegrees(land.GetPortRotation());
    editor.PressButton("nudge_rotation_plus_plus");
    EXPECT_EQ(NudgeEdits::ShownDegrees(land.GetPortRotation()), (turned + 45) % 360);
    EXPECT_EQ(Shown("nudge_rotation"), std::to_string((turned + 45) % 360));

    // A click on land lets the province go.
    editor.HandleClick(land.GetId(), PixelOf(false));
    // The port must still be where the sea click put it: the refused click changes the selection
    // and not the place.
    EXPECT_EQ(land.GetPortPosition(), CFloatPoint(sea));
    EXPECT_EQ(editor.GetSelected(), 0);
    EXPECT_FALSE(editor.GetWindow()->IsShown());
    // Without a province the buttons do nothing.
    editor.PressButton("nudge_x_plus");
    EXPECT_EQ(land.GetPortPosition(), CFloatPoint(sea));
}

TEST_F(NudgeEditorTest, SavingWritesThePositionsFileAndSaysSo)
{
    CNudgeEditor& editor = EnterEditor();
    CProvinceTemplate& land = FirstProvince(true);
    editor.HandleClick(land.GetId(), land.GetDefaultPosition());
    // The step comes before the save, so that the file has to hold the position as edited.
    editor.PressButton("nudge_x_plus");
    editor.PressButton("nudge_save");
    // The text's line break leaves an empty line under it.
    const std::vector<std::string> lines = editor.GetConsole()->GetLines();
    // Stops the test when there are fewer than two lines, as going back two from the end would
    // then leave the list.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
              (std::vector<std::string>{"Positions saved!.", ""}));
    // Opened as binary so that the line breaks are compared just as they were written.
    std::ifstream in("map/positions.txt", std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const CFloatPoint city = land.GetCityPosition();
    EXPECT_NE(written.find("#" + land.GetName() + "\n" + std::to_string(land.GetId()) + " = "), std::string::npos);
    char expected[64];
    // The format gives six decimals, so a city at x = 121 is looked for as "x=121.000000".
    std::snprintf(expected, sizeof expected, "x=%f", static_cast<double>(city.x));
    EXPECT_NE(written.find(expected), std::string::npos) << written;
}

TEST_F(NudgeEditorTest, TheSectionSignShowsAndHidesTheConsoleAndLeavingEndsWithZero)
{
    // The main loop runs once: the keys go in during its frames. What a
    // frame posts reaches the editor in the next one.
    auto editor = std::make_unique<CTestNudgeEditor>(*m_application->GetGraphics(), *m_application->GetGuiManager(),
                                                     *m_application);
    // The reference is taken before the pointer is moved into the application. The hook has to use
    // it, because the local pointer is empty by the time the frames run.
    CTestNudgeEditor& shown = *editor;
    editor->application = m_application.get();
    // The last look at the console is taken before frame 5, so six frames are needed.
    editor->frameLimit = 6;
    std::vector<bool> consoleShown;
    // The key posted before frame 1 shows the console by frame 3. There the second key is posted
    // before the look, but it has not been handled yet, so the look still finds the console shown.
    // By frame 5 it is hidden again. The hook refers to local variables, which is fine as long as
    // it runs only within Run below.
    editor->beforeFrame = [&](int32_t frame) {
        if (frame == 1 || frame == 3)
            PostCharacter('\xA7');
        if (frame == 3 || frame == 5)
            consoleShown.push_back(shown.GetConsole()->IsShown());
    };
    m_editor = editor.get();
    m_application->SetIdler(std::move(editor));
    m_application->Run();
    EXPECT_EQ(consoleShown, (std::vector<bool>{true, false}));
    // The main loop's end leaves the editor: the process ends with 0.
    EXPECT_EQ(m_exitCodes, std::vector<int>{0});
}

// The wheel message has to pass through the main loop, so the camera is measured once during the
// frames and once after they have ended.
TEST_F(NudgeEditorTest, AWheelNotchBringsTheCameraNearer)
{
    auto editor = std::make_unique<CTestNudgeEditor>(*m_application->GetGraphics(), *m_application->GetGuiManager(),
                                                     *m_application);
    CTestNudgeEditor& shown = *editor;
    editor->application = m_application.get();
    editor->frameLimit = 4;
    // Measures from the eye to the point looked at. A camera that merely slides along, moving both
    // alike, keeps the same distance, so only a real approach makes it smaller.
    const auto distance = [&] {
        const CVector3 eye = shown.GetMapCamera().GetEyePoint();
        const CVector3 target = shown.GetMapCamera().GetTargetPoint();
        return std::hypot(eye.x - target.x, eye.y - target.y, eye.z - target.z);
    };
    float before = 0.0f;
    editor->beforeFrame = [&](int32_t frame) {
        // The distance is taken just before the message is posted, in the same hook call. The
        // frames left after this one give the editor time to handle it.
        if (frame == 1) {
            before = distance();
            // Windows keeps the wheel's movement in the upper 16 bits of this parameter, and 120
            // is one notch. A positive value means the wheel was turned forward, away from the
            // user.
            m_application->GetMessageQueue().PostMessage({WM_MOUSEWHEEL, 120u << 16, 0});
        }
    };
    m_editor = editor.get();
    m_application->SetIdler(std::move(editor));
    m_application->Run();
    EXPECT_LT(distance(), before);
}

TEST_F(NudgeEditorTest, TheHintBeforeAProvinceIsChosen)
{
    EnterEditor();
    const auto [width, height] = m_application->GetGraphics()->GetResolution();
    // The region compared below is given in fixed pixels, so another resolution has to stop the
    // test here instead of failing as a wrong picture.
    ASSERT_EQ(width, 1024);
    const std::vector<uint32_t> pixels = ReadInterfaceOverBlack(false);
    ExpectScreenshot(pixels, static_cast<uint32_t>(width), {0, 52, 384, 128}, "nudge_hint", 8, 20);
}

TEST_F(NudgeEditorTest, TheWindowOfAChosenLandProvince)
{
    CNudgeEditor& editor = EnterEditor();
    CProvinceTemplate& land = FirstProvince(true);
    // This click comes after the main loop has ended, so no frame follows it and whatever a frame
    // would refresh has to be updated by hand.
    editor.HandleClick(land.GetId(), land.GetDefaultPosition());
    // The rows' frame update: the chosen kind's row shows it is chosen.
    for (const char* kind : {"nudge_selection_city", "nudge_selection_unit", "nudge_selection_port",
                             "nudge_selection_siege", "nudge_selection_manufactory", "nudge_selection_text"})
        if (CCheckbox* box = editor.GetWindow()->GetCheckbox(kind))
            box->Update(nullptr);
    const auto [width, height] = m_application->GetGraphics()->GetResolution();
    ASSERT_EQ(width, 1024);
    ASSERT_EQ(height, 768);
    const std::vector<uint32_t> pixels = ReadInterfaceOverBlack(false);
    ExpectScreenshot(pixels, static_cast<uint32_t>(width), {0, 52, 384, 456}, "nudge_window", 8, 40);
}
} // namespace
