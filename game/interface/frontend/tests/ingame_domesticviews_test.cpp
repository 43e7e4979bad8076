// The domestic views on the sample world: their switching (the top bar's
// button, the toggle, "button_close" and a rebuild); the characters view's
// sorts and filters, a row's values, buttons and tooltips and the execution
// a row posts; the decisions view's order, its posted decision and its
// rebuilds; the government view's senate chart, its laws, its offices and
// its censors.

#include "engine/graphics/font.h"
#include "engine/graphics/graphicalobject.h"
#include "engine/graphics/graphics.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/icon.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/listbox.h"
#include "engine/gui/textbox.h"
#include "engine/platform/localisation.h"
#include "engine/script/keywordids.h"
#include "game/character/character.h"
#include "game/character/charactercommands.h"
#include "game/character/family.h"
#include "game/country/country.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/modifierkind.h"
#include "game/definitions/party.h"
#include "game/definitions/technology.h"
#include "game/definitions/technologydatabase.h"
#include "game/interface/domestic/charactersview.h"
#include "game/interface/domestic/characterviewentry.h"
#include "game/interface/domestic/decisionsview.h"
#include "game/interface/domestic/diplomaticview.h"
#include "game/interface/domestic/governmentrows.h"
#include "game/interface/domestic/governmentview.h"
#include "game/interface/panels/characterselectionview.h"
#include "game/interface/panels/characterentries.h"
#include "game/interface/domestic/viewelements.h"
#include "game/character/title.h"
#include "engine/platform/strings.h"
#include "engine/graphics/tests/screenshot.h"
#include "game/interface/panels/colonizedprovinceview.h"
#include "game/interface/messages/alertmanager.h"
#include "game/definitions/governmentdatabase.h"
#include "game/economy/decision.h"
#include "game/economy/decisioncommands.h"
#include "game/economy/mission.h"
#include "game/interface/ingame/siegeview.h"
#include "game/map/province.h"
#include "game/military/combatmanager.h"
#include "game/military/siegecombat.h"
#include "game/military/war.h"
#include "game/state/gamestate.h"
#include "game/state/messagehandler.h"
#include "game/interface/frontend/tests/ingamescreentest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <tuple>

namespace
{
using ingametest::CTestInGameIdler;
using ingametest::InGameScreenTest;
using ingametest::Text;

void Click(CButton* button)
{
    ASSERT_NE(button, nullptr);
    button->GetListeners().NotifyClick();
}

std::string RowText(const CCharacterViewEntry& row, const char* name)
{
    if (const CInstantTextBox* box = row.GetWindow()->GetInstantTextBox(name))
        return box->GetText();
    const CTextBox* box = row.GetWindow()->GetTextBox(name);
    return box != nullptr ? box->GetText() : std::string("(none)");
}

class InGameCharactersViewTest : public InGameScreenTest
{
protected:
    static CCharactersView& View(const CTestInGameIdler& screen)
    {
        auto* view = dynamic_cast<CCharactersView*>(screen.GetDomesticView(CDomesticView::CHARACTERS));
        EXPECT_NE(view, nullptr);
        return *view;
    }
    static CButton* Filter(const CCharactersView& view, const char* window, const char* name)
    {
        CFixedWindow* buttons = view.GetWindow()->GetWindow(window);
        return buttons != nullptr ? buttons->GetButton(name) : nullptr;
    }
    static CButton* Sort(const CCharactersView& view, const char* name)
    {
        return view.GetWindow()->GetWindow("sort_buttons")->GetButton(name);
    }
    // The living characters of the player's country, in its order.
    std::vector<CCharacter*> Living() const
    {
        std::vector<CCharacter*> living;
        for (const CIdRef& reference : PlayerTag().GetCountry()->GetCharacters())
            if (auto* character = FindObjectById<CCharacter>(reference.GetId()))
                if (character->IsLiving(GetGameState()->GetDate()))
                    living.push_back(character);
        return living;
    }
    static CCharacterViewEntry* RowOf(const CCharactersView& view, const CCharacter& character)
    {
        for (const auto& row : view.GetRows())
            if (row->GetCharacter().GetId() == character.GetId())
                return row.get();
        return nullptr;
    }
    static std::vector<int32_t> Loyalties(const CCharactersView& view)
    {
        std::vector<int32_t> values;
        for (CListEntry* row : view.GetList()->GetRows())
            values.push_back(dynamic_cast<CCharacterViewEntry*>(row)->GetValues().loyalty);
        return values;
    }
};

// A long name reads whole on its row, and the marked family of the ruler's
// house (the longest the worlds give) stands on one line.
TEST_F(InGameCharactersViewTest, LongNamesAndTheMarkedFamilyReadWholeOnTheirRows)
{
    CTestInGameIdler& screen = Enter();
    CCharacter* ruler = FindObjectById<CCharacter>(PlayerTag().GetCountry()->GetRulerId());
    ASSERT_NE(ruler, nullptr);
    CFamilyDatabase::GetInstance().AddFamily("eteoboutadai");
    ruler->SetFamilyName("eteoboutadai");
    Click(screen.GetHudWindow()->GetButton("icon_topbar_characters"));
    CCharacterViewEntry* row = nullptr;
    for (const auto& each : View(screen).GetRows())
        if (each->GetCharacter().IsValid() && each->GetCharacter().GetId() != ruler->GetId())
            row = each.get();
    ASSERT_NE(row, nullptr);
    CCharacter* other = &row->GetCharacter();
    // The rows take their texts when the view opens.
    Click(screen.GetHudWindow()->GetButton("icon_topbar_characters"));
    other->SetName("Publius Cornelius Agricola Maximus");
    other->SetFamilyName("eteoboutadai");
    Click(screen.GetHudWindow()->GetButton("icon_topbar_characters"));
    row = RowOf(View(screen), *other);
    ASSERT_NE(row, nullptr);
    auto* font = dynamic_cast<CFont*>(m_application->GetGraphics()->FindObjectType("sans_14"));
    ASSERT_NE(font, nullptr);
    CTextBox* name = row->GetWindow()->GetTextBox("character_name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetText(), other->GetName());
    std::string shown;
    font->TruncateToFit(name->GetText(), shown, name->GetMaxWidth(), 16, 0, 0);
    EXPECT_EQ(shown, other->GetName()) << "the name is cut";
    CInstantTextBox* family = row->GetWindow()->GetInstantTextBox("character_family");
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(family->GetText(), "(*) Eteoboutadai");
    EXPECT_EQ(family->GetSize().y, 16) << "the mark stands on a line of its own";
}

TEST_F(InGameCharactersViewTest, TheTopBarButtonTogglesTheViewAndAnotherIndexTakesItsPlace)
{
    CTestInGameIdler& screen = Enter();
    CButton* open = screen.GetHudWindow()->GetButton("icon_topbar_characters");
    ASSERT_NE(open, nullptr);
    CListBox* chat = screen.GetHudWindow()->GetListBox("chat_list");
    ASSERT_NE(chat, nullptr);
    const CPoint home = chat->GetPosition();
    CCharactersView* view = &View(screen);
    ASSERT_NE(view->GetWindow(), nullptr);
    EXPECT_FALSE(view->IsShown());

    // The same index opens the view beside the chat list, then closes it.
    Click(open);
    EXPECT_TRUE(view->IsShown());
    EXPECT_TRUE(view->GetWindow()->IsShown());
    EXPECT_EQ(screen.GetCurrentViewIndex(), CDomesticView::CHARACTERS);
    EXPECT_EQ(chat->GetPosition().x, home.x + view->GetWindow()->GetPosition().x + view->GetWindow()->GetSize().x);
    Click(open);
    EXPECT_FALSE(view->IsShown());
    EXPECT_FALSE(screen.IsDomesticViewShown());
    EXPECT_EQ(chat->GetPosition().x, home.x);

    // Another index hides the open view first and shows its own beside
    // the chat list.
    Click(open);
    m_log->Clear();
    screen.HandleCommand("technology", "", "", 0);
    EXPECT_FALSE(view->IsShown());
    EXPECT_TRUE(screen.IsDomesticViewShown());
    EXPECT_EQ(screen.GetCurrentViewIndex(), CDomesticView::TECHNOLOGY);
    const CDomesticView* technology = screen.GetDomesticView(CDomesticView::TECHNOLOGY);
    ASSERT_NE(technology, nullptr);
    EXPECT_TRUE(technology->IsShown());
    screen.HandleCommand("technology", "", "", 0);
    EXPECT_FALSE(technology->IsShown());
    EXPECT_EQ(chat->GetPosition().x, home.x);

    // "button_close" hides the view and leaves the index; a Hide of the
    // hidden view does no harm; the next toggle opens it again.
    screen.ShowDomesticView(CDomesticView::CHARACTERS);
    Click(view->GetWindow()->GetButton("button_close"));
    EXPECT_FALSE(view->IsShown());
    EXPECT_EQ(screen.GetCurrentViewIndex(), CDomesticView::CHARACTERS);
    view->Hide();
    EXPECT_FALSE(view->IsShown());
    EXPECT_EQ(chat->GetPosition().x, home.x);
    screen.ToggleDomesticViews();
    EXPECT_TRUE(view->IsShown());

    // A rebuild makes the views anew, none shown; the index stays.
    screen.BuildDomesticViews();
    EXPECT_FALSE(screen.IsDomesticViewShown());
    EXPECT_EQ(screen.GetCurrentViewIndex(), CDomesticView::CHARACTERS);
    view = &View(screen);
    EXPECT_FALSE(view->IsShown());
    Click(open);
    EXPECT_TRUE(view->IsShown());
    RunFrames(2);
    EXPECT_TRUE(view->IsShown());
}

TEST_F(InGameCharactersViewTest, SortsReverseOnASecondClickAndFiltersSortAfresh)
{
    CTestInGameIdler& screen = Enter();
    std::vector<CCharacter*> living = Living();
    ASSERT_GE(living.size(), 3u);
    // Distinct loyalties, none of the ruler's 100.
    for (size_t i = 0; i < living.size(); ++i)
        living[i]->SetLoyalty(CFixedPoint::FromThousandths(static_cast<int32_t>(10000 + 7000 * i)));
    screen.ShowDomesticView(CDomesticView::CHARACTERS);
    CCharactersView& view = View(screen);
    // First opening: employed, by name.
    EXPECT_EQ(view.GetFilter(), CCharactersView::FILTER_EMPLOYED);
    EXPECT_EQ(view.GetSortKey(), CCharactersView::SORT_NAME);
    Click(Filter(view, "filter_buttons", "filterbutton_free"));
    ASSERT_EQ(view.GetRows().size(), living.size());
    ASSERT_EQ(view.GetList()->GetRowCount(), static_cast<int32_t>(living.size()));
    for (size_t i = 1; i < view.GetRows().size(); ++i)
        EXPECT_LE(view.GetRows()[i - 1]->GetValues().name, view.GetRows()[i]->GetValues().name);

    const auto descending = [](std::vector<int32_t> values) {
        return std::is_sorted(values.rbegin(), values.rend());
    };
    const auto ascending = [](std::vector<int32_t> values) { return std::is_sorted(values.begin(), values.end()); };
    CButton* loyalty = Sort(view, "sortbutton_loyalty");
    Click(loyalty);
    EXPECT_TRUE(descending(Loyalties(view)));
    Click(loyalty);
    EXPECT_TRUE(ascending(Loyalties(view))) << "the second click shows the least loyal first";
    Click(loyalty);
    EXPECT_TRUE(descending(Loyalties(view))) << "the third click the most loyal first again";
    Click(loyalty);
    // A filter click and a reopening sort afresh in the key's own direction.
    Click(Filter(view, "filter_buttons", "filterbutton_free"));
    EXPECT_TRUE(descending(Loyalties(view)));
    Click(loyalty);
    screen.ShowDomesticView(CDomesticView::CHARACTERS);
    screen.ShowDomesticView(CDomesticView::CHARACTERS);
    EXPECT_TRUE(descending(Loyalties(view)));
    // The name after the loyalty: by name at once.
    Click(Sort(view, "sortbutton_name"));
    for (size_t i = 1; i < view.GetRows().size(); ++i)
        EXPECT_LE(view.GetRows()[i - 1]->GetValues().name, view.GetRows()[i]->GetValues().name);

    // The dead are left out once their death date (year 2 or later) has
    // passed; a death date never set keeps a character in.
    CCharacter& dead = *living[1];
    dead.SetDeathDate(CDate::FromHours(GetGameState()->GetDate().GetHours() - 24));
    CCharacter& unset = *living[2];
    unset.SetDeathDate(CDate());
    Click(Filter(view, "filter_buttons", "filterbutton_free"));
    EXPECT_EQ(RowOf(view, dead), nullptr);
    EXPECT_NE(RowOf(view, unset), nullptr);
    EXPECT_EQ(view.GetRows().size(), living.size() - 1);

    // The unemployed: grown men without a post, title or prison, not the
    // ruler.
    Click(Filter(view, "filter_buttons", "filterbutton_unemployed"));
    for (const auto& row : view.GetRows()) {
        const CCharacter& character = row->GetCharacter();
        EXPECT_FALSE(character.IsFemale() || character.IsPrisoner() || character.HasJob() || character.IsRuler() ||
                     character.HasCourtierOrSenatorialTitle() || character.GetAge() < CCharacter::GetAdultAge())
            << character.GetName();
    }
}

TEST_F(InGameCharactersViewTest, ARowShowsRoundedValuesAndTheRulersRowItsLimits)
{
    CTestInGameIdler& screen = Enter();
    std::vector<CCharacter*> living = Living();
    ASSERT_GE(living.size(), 3u);
    const CCharacter* ruler = FindObjectById<CCharacter>(PlayerTag().GetCountry()->GetMonarch().GetId());
    ASSERT_NE(ruler, nullptr);
    std::vector<CCharacter*> others;
    for (CCharacter* character : living)
        if (character->GetId() != ruler->GetId() && !character->IsPrisoner())
            others.push_back(character);
    ASSERT_GE(others.size(), 2u);
    // Popularity rounds to the whole per cent; martial 2 with -3.5 shows 0.
    others[0]->SetPopularity(CFixedPoint::FromThousandths(50600));
    others[1]->SetPopularity(CFixedPoint::FromThousandths(50400));
    others[0]->SetMartial(2);
    const int32_t martial = FindModifierKindIndex(KEYWORD_MARTIAL);
    others[0]->GetModifierPart(CCharacter::MODIFIER_TOTAL).SetValue(martial, CFixedPoint::FromThousandths(-3500));
    screen.ShowDomesticView(CDomesticView::CHARACTERS);
    CCharactersView& view = View(screen);
    Click(Filter(view, "filter_buttons", "filterbutton_free"));
    CCharacterViewEntry* first = RowOf(view, *others[0]);
    CCharacterViewEntry* second = RowOf(view, *others[1]);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(RowText(*first, "character_popularity"), "51%");
    EXPECT_EQ(RowText(*second, "character_popularity"), "50%");
    EXPECT_EQ(RowText(*first, "character_military"), "\xA7K0");

    // The ruler: the ruler's job frame, his prison button disabled, neither
    // execution nor banishment; his prison tooltip gives the reason and
    // what an imprisonment would do.
    CCharacterViewEntry* rulerRow = RowOf(view, *ruler);
    ASSERT_NE(rulerRow, nullptr);
    rulerRow->Show();
    CFixedWindow* window = rulerRow->GetWindow();
    EXPECT_TRUE(window->GetIcon("jobicon")->IsShown());
    EXPECT_EQ(window->GetIcon("jobicon")->GetSecondFrame(), 10);
    EXPECT_EQ(window->GetButton("button_prison")->GetState(), CButton::STATE_DISABLED);
    EXPECT_FALSE(window->GetButton("button_execute")->IsShown());
    EXPECT_FALSE(window->GetButton("button_banish")->IsShown());
    const CTooltipText prison = screen.GetDomesticViewTooltip(*window->GetButton("button_prison"));
    EXPECT_NE(prison.GetHeader().find(Text("CHAR_IMPRISON")), std::string::npos);
    EXPECT_NE(prison.GetHeader().find("\n" + Text("CHAR_IMPRISON_RULER")), std::string::npos) << prison.GetHeader();
    EXPECT_FALSE(prison.GetBody().empty());

    // The sort buttons of the values explain them; the name's has nothing.
    const CTooltipText loyalty = screen.GetDomesticViewTooltip(*Sort(view, "sortbutton_loyalty"));
    EXPECT_EQ(loyalty.GetHeader(), Text("STAT_LOYALTY"));
    EXPECT_EQ(loyalty.GetBody(), Text("STAT_LOYALTY_DESC"));
    const CTooltipText name = screen.GetDomesticViewTooltip(*Sort(view, "sortbutton_name"));
    EXPECT_TRUE(name.GetHeader().empty() && name.GetBody().empty());
    // A child's popularity and loyalty tell nothing.
    others[1]->SetBirthDate(CDate::FromHours(GetGameState()->GetDate().GetHours() - 24 * 365 * 3));
    others[1]->UpdateAge(GetGameState()->GetDate());
    for (const char* element : {"character_popularity", "character_loyalty"}) {
        const CTooltipText child = second->GetTooltip(*second->GetWindow()->GetInstantTextBox(element));
        EXPECT_TRUE(child.GetHeader().empty() && child.GetBody().empty()) << element;
    }
}

TEST_F(InGameCharactersViewTest, ExecutePostsOneCommandAndTheRowLeavesAtOnce)
{
    CTestInGameIdler& screen = Enter();
    screen.ShowDomesticView(CDomesticView::CHARACTERS);
    CCharactersView& view = View(screen);
    Click(Filter(view, "filter_buttons", "filterbutton_free"));
    const CCharacter* ruler = FindObjectById<CCharacter>(PlayerTag().GetCountry()->GetMonarch().GetId());
    CCharacterViewEntry* row = nullptr;
    for (const auto& candidate : view.GetRows())
        if (ruler == nullptr || candidate->GetCharacter().GetId() != ruler->GetId())
            row = candidate.get();
    ASSERT_NE(row, nullptr);
    const CId target = row->GetCharacter().GetId();
    const int32_t before = view.GetList()->GetRowCount();
    screen.posted.clear();
    Click(row->GetWindow()->GetButton("button_execute"));
    ASSERT_EQ(screen.posted.size(), 1u);
    const auto* command = dynamic_cast<const CExecuteCharacterCommand*>(screen.posted.front().get());
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetCharacterRef().GetId(), target);
    EXPECT_EQ(command->GetCountry(), PlayerTag());
    EXPECT_EQ(view.GetList()->GetRowCount(), before - 1);
    EXPECT_EQ(std::count(view.GetList()->GetRows().begin(), view.GetList()->GetRows().end(), row), 0);

    // The command runs (the test's screen has no session: as a session
    // would); the row kept by the view until the next rebuild still
    // answers, for the character as he now is.
    ASSERT_TRUE(screen.posted.front()->IsValid());
    screen.posted.front()->Execute();
    screen.UpdateDomesticViews();
    EXPECT_FALSE(FindObjectById<CCharacter>(target) != nullptr &&
                 FindObjectById<CCharacter>(target)->IsLiving(GetGameState()->GetDate()));
    row->Show();
    (void)row->GetTooltip(*row->GetWindow()->GetButton("button_prison"));
    row->Hide();
    // The next Show leaves him out.
    screen.ShowDomesticView(CDomesticView::CHARACTERS);
    screen.ShowDomesticView(CDomesticView::CHARACTERS);
    for (const auto& listed : view.GetRows())
        EXPECT_NE(listed->GetCharacter().GetId(), target);
}
// Three decisions of the player's country, A and C allowed and B not, and a
// mission title with a colour code, written into the scratch data before
// the start.
class InGameDecisionsViewTest : public InGameScreenTest
{
protected:
    InGameDecisionsViewTest() { m_delayStart = true; }

    void SetUp() override
    {
        InGameScreenTest::SetUp();
        if (IsSkipped())
            return;
        std::ofstream("decisions/zz_view.txt") << "country_decisions = {\n"
                                                  "  view_a = { potential = { tag = ALD } allow = { tag = ALD } }\n"
                                                  "  view_b = { potential = { tag = ALD } allow = { tag = RED } }\n"
                                                  "  view_c = {\n"
                                                  "    potential = { tag = ALD not = { has_country_flag = view_c } }\n"
                                                  "    allow = { tag = ALD }\n"
                                                  "    effect = { set_country_flag = view_c }\n"
                                                  "  }\n"
                                                  "}\n";
        std::string row = "no_mission_title";
        for (int i = 0; i < 13; ++i)
            row += ";\xA7YNo mission\xA7W";
        std::ofstream("localisation/00_view.csv") << "#CODE;ENGLISH;\n" << row << ";\n";
        CreateTextDatabase(ReadLocalisationTables("localisation", "", 0), LANGUAGE_ENGLISH);
        StartApplication();
    }

    CTestInGameIdler& Enter()
    {
        PrepareGame();
        CTestInGameIdler& screen = InstallScreen();
        RunFrames(1);
        PlayerTag().GetCountry()->GetActiveMission() = CMission();
        return screen;
    }
    static CDecisionsView& View(const CTestInGameIdler& screen)
    {
        auto* view = dynamic_cast<CDecisionsView*>(screen.GetDomesticView(CDomesticView::DECISIONS));
        EXPECT_NE(view, nullptr);
        return *view;
    }
    // The rows of the test's decisions, in the list's order.
    static std::vector<CDecisionEntry*> Rows(const CDecisionsView& view)
    {
        std::vector<CDecisionEntry*> rows;
        for (CListEntry* row : view.GetWindow()->GetListBox("decisions_listbox")->GetRows())
            if (auto* entry = dynamic_cast<CDecisionEntry*>(row); entry->GetDecision().GetKey().rfind("view_", 0) == 0)
                rows.push_back(entry);
        return rows;
    }
    static std::string Keys(const std::vector<CDecisionEntry*>& rows)
    {
        std::string keys;
        for (const CDecisionEntry* row : rows)
            keys += row->GetDecision().GetKey() + " ";
        return keys;
    }
};

TEST_F(InGameDecisionsViewTest, TheAllowedComeFirstAndASelectedDecisionLeavesOnceTaken)
{
    CTestInGameIdler& screen = Enter();
    Click(screen.GetHudWindow()->GetButton("icon_topbar_decisions"));
    CDecisionsView& view = View(screen);
    ASSERT_TRUE(view.IsShown());
    std::vector<CDecisionEntry*> rows = Rows(view);
    EXPECT_EQ(Keys(rows), "view_c view_a view_b ");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FALSE(rows[0]->IsSelectDisabled());
    EXPECT_TRUE(rows[2]->IsSelectDisabled());
    // Without a mission the expiry is today.
    EXPECT_EQ(view.GetWindow()->GetTextBox("mission_expiry_date")->GetText(), GetGameState()->GetDate().ToString());

    // The same draws twice.
    CWidget& name = *rows[0]->GetWindow()->GetInstantTextBox("name");
    EXPECT_EQ(rows[0]->GetTooltip(name).GetHeader(), rows[0]->GetTooltip(name).GetHeader());

    // A coloured mission title is no change: the view stays as built.
    ASSERT_NE(PlayerTag().GetCountry()->GetActiveMission().GetTitle().find('\xA7'), std::string::npos);
    const int32_t shown = view.GetShowCount();
    for (int32_t frame = 0; frame < 3; ++frame)
        screen.UpdateDomesticViews();
    EXPECT_EQ(view.GetShowCount(), shown);

    // C is posted once; B posts nothing.
    screen.posted.clear();
    Click(rows[2]->GetWindow()->GetButton("select_button"));
    EXPECT_TRUE(screen.posted.empty());
    Click(rows[0]->GetWindow()->GetButton("select_button"));
    ASSERT_EQ(screen.posted.size(), 1u);
    const auto* command = dynamic_cast<const CExecuteDecisionCommand*>(screen.posted.front().get());
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetDecisionName(), "view_c");
    EXPECT_EQ(command->GetScope().GetThis(), PlayerTag());
    // Once it has run (as a session would), C is no longer potential and
    // leaves within a frame.
    ASSERT_TRUE(screen.posted.front()->IsValid());
    screen.posted.front()->Execute();
    screen.UpdateDomesticViews();
    EXPECT_GT(view.GetShowCount(), shown);
    EXPECT_EQ(Keys(Rows(view)), "view_a view_b ");
}
// The senate chart: the parties' seats in party order from the left
// block's top left, the consul's seat the ruler's party.
TEST(GovernmentSenateChart, SeatsColourPartyByPartyAndTheConsulSitsApart)
{
    struct SCase
    {
        const char* name;
        std::array<int32_t, CGovernmentView::PARTY_COUNT> seats;
        int32_t rulerParty;
        std::array<int32_t, CGovernmentView::PARTY_COUNT> coloured;
        int32_t hidden;
    };
    const SCase cases[] = {
        // 40/30/20/10/0 per cent of 99 seats are 39/30/20/10/0; the consul
        // takes one of his party's.
        {"a full senate", {39, 30, 20, 10, 0}, 0, {38, 30, 20, 10, 0}, 0},
        {"a ruler's party without a seat", {49, 49, 0, 0, 0}, 4, {49, 49, 0, 0, 0}, 0},
        {"a small senate", {10, 5, 0, 0, 0}, 1, {10, 4, 0, 0, 0}, 84},
        {"no ruler", {50, 48, 0, 0, 1}, -1, {50, 48, 0, 0, 0}, 0},
    };
    for (const SCase& c : cases) {
        const auto parties = CGovernmentView::ColourSeats(c.seats, c.rulerParty);
        std::array<int32_t, CGovernmentView::PARTY_COUNT> coloured{};
        int32_t hidden = 0;
        int32_t last = 0;
        for (int32_t seat = 0; seat < CGovernmentView::CONSUL_SEAT; ++seat) {
            const int32_t party = parties[static_cast<size_t>(seat)];
            if (party < 0) {
                ++hidden;
                continue;
            }
            EXPECT_GE(party, last) << c.name << ": party by party";
            last = party;
            ++coloured[static_cast<size_t>(party)];
        }
        EXPECT_EQ(coloured, c.coloured) << c.name;
        EXPECT_EQ(hidden, c.hidden) << c.name;
        EXPECT_EQ(parties[CGovernmentView::CONSUL_SEAT], c.rulerParty) << c.name;
    }

    // Four seats in each block's first row: the left block's top right and
    // the right block's top left stay empty.
    const auto places = CGovernmentView::PlaceSeats({0, 0}, {100, 0}, {50, 200});
    const int32_t pitch = CGovernmentView::SEAT_PITCH;
    EXPECT_EQ(places[3].x, 3 * pitch);
    EXPECT_EQ(places[3].y, 0);
    EXPECT_EQ(places[4].x, 0);
    EXPECT_EQ(places[4].y, pitch);
    EXPECT_EQ(places[48].x, 4 * pitch);
    EXPECT_EQ(places[48].y, 9 * pitch);
    EXPECT_EQ(places[49].x, 100 + pitch);
    EXPECT_EQ(places[49].y, 0);
    EXPECT_EQ(places[53].x, 100);
    EXPECT_EQ(places[53].y, pitch);
    EXPECT_EQ(places[CGovernmentView::CONSUL_SEAT].x, 50);
    EXPECT_EQ(places[CGovernmentView::CONSUL_SEAT].y, 200);
}

class InGameGovernmentViewTest : public InGameCharactersViewTest
{
protected:
    static CGovernmentView& View(const CTestInGameIdler& screen)
    {
        auto* view = dynamic_cast<CGovernmentView*>(screen.GetDomesticView(CDomesticView::GOVERNMENT));
        EXPECT_NE(view, nullptr);
        return *view;
    }
    // The player's country made a kingdom, its government view open on the
    // court.
    CGovernmentView& OpenTheCourt(CTestInGameIdler& screen) const
    {
        PlayerTag().GetCountry()->SetGovernment(*GetGovernmentDatabase().GetGovernment("kingdom"));
        screen.ShowDomesticView(CDomesticView::GOVERNMENT);
        CGovernmentView& view = View(screen);
        EXPECT_TRUE(view.GetWindow()->GetWindow("court_window")->IsShown());
        return view;
    }
    template <typename T>
    static std::vector<T*> Rows(const CGovernmentView& view, const char* panel, const char* box)
    {
        std::vector<T*> rows;
        for (CListEntry* row : view.GetWindow()->GetWindow(panel)->GetListBox(box)->GetRows())
            if (auto* entry = dynamic_cast<T*>(row))
                rows.push_back(entry);
        return rows;
    }
};

TEST_F(InGameGovernmentViewTest, APassedLawMovesToTheLawsInForce)
{
    CTestInGameIdler& screen = Enter();
    // The alert of a censor to appoint opens the view.
    screen.OnAlertClicked(CAlertManager::NAMES[CAlertManager::UNASSIGNED_CENSOR]);
    CGovernmentView& view = View(screen);
    ASSERT_TRUE(view.IsShown());
    EXPECT_EQ(screen.GetCurrentViewIndex(), CDomesticView::GOVERNMENT);
    // The sample republic shows its senate, its 99 seats made once.
    EXPECT_TRUE(view.GetWindow()->GetWindow("senate_window")->IsShown());
    EXPECT_FALSE(view.GetWindow()->GetWindow("court_window")->IsShown());
    EXPECT_NE(view.GetWindow()->GetWindow("senate_window")->FindElement("senator_icon_98"), nullptr);

    CLawEntry* mercatoria = nullptr;
    for (CLawEntry* row : Rows<CLawEntry>(view, "laws_window", "laws_listbox"))
        if (row->GetLaw().GetKey() == "lex_mercatoria")
            mercatoria = row;
    ASSERT_NE(mercatoria, nullptr);
    ASSERT_FALSE(mercatoria->IsSelectDisabled());
    screen.posted.clear();
    Click(mercatoria->GetWindow()->GetButton("select_button"));
    ASSERT_EQ(screen.posted.size(), 1u);
    const auto* command = dynamic_cast<const CExecuteDecisionCommand*>(screen.posted.front().get());
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetDecisionName(), "lex_mercatoria");
    // Executed (as a session would), the law stands in force at the next
    // frame, with a button that revokes it.
    ASSERT_TRUE(command->IsValid());
    screen.posted.front()->Execute();
    screen.UpdateDomesticViews();
    std::vector<CLawEntry*> passed = Rows<CLawEntry>(view, "laws_window", "passed_laws_listbox");
    ASSERT_EQ(passed.size(), 1u);
    EXPECT_EQ(passed.front()->GetLaw().GetKey(), "lex_mercatoria");
    for (CLawEntry* row : Rows<CLawEntry>(view, "laws_window", "laws_listbox"))
        EXPECT_NE(row->GetLaw().GetKey(), "lex_mercatoria");
    screen.posted.clear();
    Click(passed.front()->GetWindow()->GetButton("select_button"));
    ASSERT_EQ(screen.posted.size(), 1u);
    EXPECT_NE(dynamic_cast<const CRevokeDecisionCommand*>(screen.posted.front().get()), nullptr);
    // The same draws twice in a row's tooltip.
    CWidget& info = *passed.front()->GetWindow()->GetIcon("info_icon");
    EXPECT_EQ(screen.GetDomesticViewTooltip(info).GetHeader(), screen.GetDomesticViewTooltip(info).GetHeader());
}

// A law the country may not pass yet is greyed, and its button tells why
// (what its info mark tells) before what it would do; an allowed law's
// button tells what it does.
TEST_F(InGameGovernmentViewTest, AGreyedLawsButtonTellsWhyItMayNotBePassed)
{
    CTestInGameIdler& screen = Enter();
    const CTechnology& land = *GetTechnologyDatabase().GetTechnology("land_tech");
    PlayerTag().GetCountry()->GetTechnology().SetLevel(land, 0, false);
    screen.ShowDomesticView(CDomesticView::GOVERNMENT);
    CGovernmentView& view = View(screen);
    ASSERT_TRUE(view.IsShown());
    CLawEntry* militaris = nullptr;
    CLawEntry* mercatoria = nullptr;
    for (CLawEntry* row : Rows<CLawEntry>(view, "laws_window", "laws_listbox")) {
        if (row->GetLaw().GetKey() == "lex_militaris")
            militaris = row;
        if (row->GetLaw().GetKey() == "lex_mercatoria")
            mercatoria = row;
    }
    ASSERT_NE(militaris, nullptr);
    ASSERT_NE(mercatoria, nullptr);
    ASSERT_TRUE(militaris->IsSelectDisabled());
    ASSERT_FALSE(mercatoria->IsSelectDisabled());
    const auto tip = [&](CLawEntry& row, const char* element) {
        CWidget* widget = std::string(element) == "info_icon"
                              ? static_cast<CWidget*>(row.GetWindow()->GetIcon(element))
                              : static_cast<CWidget*>(row.GetWindow()->GetButton(element));
        EXPECT_NE(widget, nullptr) << element;
        return widget != nullptr ? screen.GetDomesticViewTooltip(*widget).GetHeader() : std::string();
    };
    const std::string why = tip(*militaris, "info_icon");
    ASSERT_FALSE(why.empty());
    const std::string button = tip(*militaris, "select_button");
    EXPECT_EQ(button.rfind(why, 0), 0u) << button;
    EXPECT_GT(button.size(), why.size()) << "and what it would do";
    // Allowed, the button tells what it does, from its first line.
    const std::string allowed = tip(*mercatoria, "select_button");
    EXPECT_FALSE(allowed.empty());
    EXPECT_NE(allowed.front(), '\n');
    EXPECT_EQ(allowed.find(why), std::string::npos);
}

TEST_F(InGameGovernmentViewTest, TheCensorAlertOpensTheSenateWhoseCensorPlacesFillInOrder)
{
    CTestInGameIdler& screen = Enter();
    CCountry& country = *PlayerTag().GetCountry();
    ASSERT_TRUE(country.GetCensors().empty());
    CAlertManager& alerts = *screen.GetAlertManager();
    alerts.Evaluate();
    ASSERT_TRUE(alerts.IsShown(CAlertManager::UNASSIGNED_CENSOR));
    CButton* icon = alerts.GetWindow(CAlertManager::UNASSIGNED_CENSOR)->GetButton(CAlertManager::ICON);
    ASSERT_NE(icon, nullptr);
    icon->GetListeners().NotifyClicked(icon);
    CGovernmentView& view = View(screen);
    ASSERT_TRUE(view.IsShown());
    EXPECT_EQ(screen.GetCurrentViewIndex(), CDomesticView::GOVERNMENT);
    EXPECT_EQ(view.GetWindow()->GetWindow("senate_window")->GetTextBox("censors_label")->GetText(), "Censors");

    // Two empty places: the second one's pick goes to the first free place.
    std::vector<CCensorEntry*> rows = Rows<CCensorEntry>(view, "senate_window", "censor_box");
    ASSERT_EQ(rows.size(), 2u);
    for (CCensorEntry* row : rows) {
        EXPECT_FALSE(row->GetHolder().IsValid());
        EXPECT_FALSE(row->GetWindow()->GetIcon("portrait_dynastic_button")->IsShown());
    }
    Click(rows[1]->GetWindow()->GetIcon("portrait"));
    CCharacterSelectionView* selection = rows[1]->GetSelectionView();
    ASSERT_NE(selection, nullptr);
    ASSERT_GE(selection->GetEntries().size(), 2u);
    const CCharacter* first = selection->GetEntries()[0]->GetCharacter();
    const CCharacter* second = selection->GetEntries()[1]->GetCharacter();
    screen.posted.clear();
    selection->Choose(first);
    ASSERT_EQ(screen.posted.size(), 1u);
    const auto* command = dynamic_cast<const CAppointToCourtCommand*>(screen.posted.front().get());
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetTag(), "title_censor");
    EXPECT_EQ(command->GetValue(), 1);
    EXPECT_EQ(command->GetCountry(), PlayerTag());
    ASSERT_TRUE(command->IsValid());
    screen.posted.front()->Execute();
    screen.UpdateDomesticViews();
    EXPECT_EQ(rows[0]->GetHolder().GetId(), first->GetId());
    EXPECT_EQ(rows[0]->GetWindow()->GetInstantTextBox("name")->GetText(), first->GetName());
    EXPECT_TRUE(rows[0]->GetWindow()->GetIcon("portrait_dynastic_button")->IsShown());
    EXPECT_FALSE(rows[1]->GetHolder().IsValid());
    // His term has begun: his place cannot change hands, and says until when
    // once the selection window is closed (while open, it answers).
    selection->Hide();
    CButton* portrait = rows[0]->GetWindow()->GetIcon("portrait");
    EXPECT_EQ(portrait->GetState(), CButton::STATE_DISABLED);
    EXPECT_EQ(screen.GetDomesticViewTooltip(*portrait).GetHeader().rfind("Cannot be replaced before ", 0), 0u)
        << screen.GetDomesticViewTooltip(*portrait).GetHeader();
    alerts.Evaluate();
    EXPECT_TRUE(alerts.IsShown(CAlertManager::UNASSIGNED_CENSOR));

    CAppointToCourtCommand(PlayerTag(), second, "title_censor", 1).Execute();
    screen.UpdateDomesticViews();
    EXPECT_EQ(rows[1]->GetHolder().GetId(), second->GetId());
    alerts.Evaluate();
    EXPECT_FALSE(alerts.IsShown(CAlertManager::UNASSIGNED_CENSOR));

    // A censor who leaves empties his row at the next frame; in a later one
    // the other censor moves up to the first place.
    CCharacter& gone = *FindObjectById<CCharacter>(first->GetId());
    gone.RemoveCourtTitles();
    screen.UpdateDomesticViews();
    screen.UpdateDomesticViews();
    EXPECT_EQ(rows[0]->GetHolder().GetId(), second->GetId());
    EXPECT_FALSE(rows[1]->GetHolder().IsValid());
}

TEST_F(InGameGovernmentViewTest, PartyLabelsTellWhomTheRulerFavoursAndTheConsortLabelOnlyInAMonarchy)
{
    CTestInGameIdler& screen = Enter();
    screen.ShowDomesticView(CDomesticView::GOVERNMENT);
    CGovernmentView& view = View(screen);
    CFixedWindow& senate = *view.GetWindow()->GetWindow("senate_window");
    const std::string military = screen.GetDomesticViewTooltip(*senate.FindElement("label_military")).GetHeader();
    EXPECT_EQ(military.rfind("The " + PlayerTag().GetCountry()->GetRulerTitle() + " favours the ", 0), 0u) << military;
    EXPECT_NE(military.find(GetPartyName(0)), std::string::npos) << military;
    // The censors' label names the title and tells what it gives.
    const CTooltipText censors = screen.GetDomesticViewTooltip(*senate.FindElement("censors_label"));
    EXPECT_EQ(censors.GetHeader(), "Censor");
    EXPECT_FALSE(censors.GetBody().empty());

    // The successors' label tells how a republic finds its next consul.
    EXPECT_EQ(screen.GetDomesticViewTooltip(*senate.FindElement("label_successor")).GetHeader().rfind("The senate elects", 0),
              0u);

    CCountry& country = *PlayerTag().GetCountry();
    CFixedWindow& court = *view.GetWindow()->GetWindow("court_window");
    EXPECT_TRUE(screen.GetDomesticViewTooltip(*court.FindElement("label_spouse")).GetHeader().empty());
    country.SetGovernment(*GetGovernmentDatabase().GetGovernment("kingdom"));
    screen.ShowDomesticView(CDomesticView::GOVERNMENT);
    screen.ShowDomesticView(CDomesticView::GOVERNMENT);
    ASSERT_TRUE(court.IsShown());
    EXPECT_EQ(screen.GetDomesticViewTooltip(*court.FindElement("label_spouse")).GetHeader(), "Consort");
    EXPECT_EQ(screen.GetDomesticViewTooltip(*court.FindElement("label_successor")).GetHeader().rfind("The throne passes", 0),
              0u);
}

// The parties' short names are names: capitalised in the senate as in the
// texts that name a party in a sentence.
TEST_F(InGameGovernmentViewTest, ThePartiesReadAsNamesInTheSenate)
{
    CTestInGameIdler& screen = Enter();
    screen.ShowDomesticView(CDomesticView::GOVERNMENT);
    CFixedWindow& senate = *View(screen).GetWindow()->GetWindow("senate_window");
    const std::pair<const char*, const char*> labels[] = {
        {"label_military", "Military"}, {"label_mercantile", "Mercantile"}, {"label_religious", "Religious"},
        {"label_civic", "Civic"},       {"label_populist", "Populist"},
    };
    for (const auto& [name, text] : labels) {
        const CTextBox* label = senate.GetTextBox(name);
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->GetText(), text) << name;
    }
}

// A court post's row shows the heir its holder backs, marked lawful when he
// is the country's first heir; a click on him opens his dynasty, and his
// tooltip names him in the mark's colour.
TEST_F(InGameGovernmentViewTest, ACourtRowShowsTheHeirItsHolderBacks)
{
    CTestInGameIdler& screen = Enter();
    CCountry& country = *PlayerTag().GetCountry();
    CGovernmentView& view = OpenTheCourt(screen);
    ASSERT_GE(country.GetHeirs().size(), 2u) << "the sample country has more than one heir";
    std::vector<CCourtierEntry*> rows = Rows<CCourtierEntry>(view, "court_window", "magistrate_box");
    for (CCourtierEntry* row : Rows<CCourtierEntry>(view, "court_window", "courtier_box"))
        rows.push_back(row);
    CCourtierEntry* backing = nullptr;
    for (CCourtierEntry* row : rows) {
        const CIcon* border = row->GetWindow()->GetIcon("heir_border");
        ASSERT_NE(border, nullptr);
        ASSERT_NE(row->GetWindow()->GetIcon("heir_portrait"), nullptr);
        const CCharacter& heir = row->GetHolderHeir();
        EXPECT_EQ(border->IsShown(), heir.IsValid());
        if (!heir.IsValid())
            continue;
        backing = backing != nullptr ? backing : row;
        EXPECT_EQ(border->GetSecondFrame(), country.GetPrimaryHeirId() == heir.GetId() ? 1 : 2);
    }
    ASSERT_NE(backing, nullptr) << "someone at court backs an heir";
    CCharacter& heir = backing->GetHolderHeir();
    const CWidget& portrait = *backing->GetWindow()->GetIcon("heir_portrait");

    // Lawful and not: the heirs' order decides who is the first.
    auto& heirs = country.GetHeirList();
    for (const bool lawful : {true, false}) {
        SCOPED_TRACE(lawful ? "lawful" : "another");
        const auto at = std::find_if(heirs.begin(), heirs.end(), [&](const CIdRef& h) { return h.GetId() == heir.GetId(); });
        ASSERT_NE(at, heirs.end());
        if (lawful)
            std::iter_swap(heirs.begin(), at);
        else if (at == heirs.begin())
            std::iter_swap(heirs.begin(), heirs.begin() + 1);
        ASSERT_EQ(country.GetPrimaryHeirId() == heir.GetId(), lawful);
        backing->Refresh();
        if (!(backing->GetHolderHeir().GetId() == heir.GetId()))
            continue; // the new order changed whom he backs: the table above covers it
        EXPECT_EQ(backing->GetWindow()->GetIcon("heir_border")->GetSecondFrame(), lawful ? 1 : 2);
        const CTooltipText tooltip = screen.GetDomesticViewTooltip(portrait);
        std::string heading = std::string(lawful ? "\xA7G" : "\xA7R") + Text("PREFERRED_HEIR") + "\xA7W";
        MakeUpper(heading);
        EXPECT_EQ(tooltip.GetHeader(), heading + " " + heir.GetDisplayName());
        EXPECT_NE(tooltip.GetBody().find(std::string(lawful ? "\xA7G" : "\xA7R") + heir.GetName() + "\xA7W"),
                  std::string::npos)
            << tooltip.GetBody();
        EXPECT_NE(tooltip.GetBody().find(backing->GetHolder().GetName()), std::string::npos) << tooltip.GetBody();
    }
    screen.dynasticViews.clear();
    Click(backing->GetWindow()->GetIcon("heir_portrait"));
    EXPECT_EQ(screen.dynasticViews, std::vector<CId>{backing->GetHolderHeir().GetId()});
}

// The ruler's mark and the consul's party explain themselves; a republic's
// successor tells how many senators would back him, and a monarchy's
// consort label names the spouse as the title describes her.
TEST_F(InGameGovernmentViewTest, TheRulersMarksTheSuccessorsSupportAndTheConsort)
{
    CTestInGameIdler& screen = Enter();
    CCountry& country = *PlayerTag().GetCountry();
    screen.ShowDomesticView(CDomesticView::GOVERNMENT);
    CGovernmentView& view = View(screen);
    CFixedWindow& senate = *view.GetWindow()->GetWindow("senate_window");
    ASSERT_TRUE(senate.IsShown());
    CCharacter& ruler = *country.GetMonarch().Get<CCharacter>();
    const CTitle& rulerTitle = CTitleDatabase::GetInstance().GetTitleByType(10);
    const CTooltipText mark = screen.GetDomesticViewTooltip(*senate.GetIcon("ruler_icon"));
    EXPECT_EQ(mark.GetHeader(), country.GetRulerTitle());
    EXPECT_EQ(mark.GetBody(), rulerTitle.IsValid() ? rulerTitle.GetEffectsText() : std::string());
    EXPECT_TRUE(senate.GetIcon("ruler_icon")->IsShown());
    EXPECT_EQ(senate.GetIcon("ruler_icon")->GetSecondFrame(), 10);
    const CIcon* party = senate.GetIcon("icon_consul");
    ASSERT_NE(party, nullptr);
    ASSERT_GE(ruler.GetParty(), 0);
    EXPECT_EQ(party->GetSecondFrame(), ruler.GetParty() + 1);
    EXPECT_EQ(screen.GetDomesticViewTooltip(*party).GetHeader(), PartyTooltipText(&country, ruler.GetParty()));

    // The first successor: his name, the senators who would back him, why.
    ASSERT_FALSE(country.GetHeirs().empty());
    CCharacter& successor = *FindObjectById<CCharacter>(country.GetHeirs().front().GetId());
    const CTooltipText support = screen.GetDomesticViewTooltip(*senate.GetIcon("successor"));
    const CFixedPoint friendly = successor.CountFriendlySenators();
    EXPECT_GT(friendly.GetThousandths(), 0);
    EXPECT_LE(friendly.GetThousandths(), 99000);
    EXPECT_EQ(support.GetHeader(), successor.GetDisplayName() + "\n" + Text("FRIENDLY_SENATORS") + ": \xA7G" +
                                       FixedPointToStringFixed(friendly.GetThousandths(), 0) + "\xA7W");
    EXPECT_EQ(support.GetBody(), successor.GetHeirScore(true));
    // The same count the ranking gives him.
    successor.GetHeirScore(false);
    EXPECT_EQ(int64_t{friendly.GetThousandths()}, successor.GetLastHeirScore());

    // A kingdom: the successor is who he is, the consort as her title says.
    country.SetGovernment(*GetGovernmentDatabase().GetGovernment("kingdom"));
    EXPECT_EQ(successor.CountFriendlySenators().GetThousandths(), 0);
    CCharacter* spouse = nullptr;
    for (const CIdRef& member : country.GetCharacters())
        if (auto* woman = member.Get<CCharacter>(); spouse == nullptr && woman != nullptr && woman->IsFemale() &&
                                                     ruler.CanMarry(*woman, GetToday()))
            spouse = woman;
    ASSERT_NE(spouse, nullptr) << "a woman of the sample country may marry the ruler";
    ruler.Marry(*spouse, false);
    ASSERT_EQ(ruler.GetLivingSpouse(GetToday()), spouse);
    screen.HideDomesticViews();
    screen.ShowDomesticView(CDomesticView::GOVERNMENT);
    CFixedWindow& court = *view.GetWindow()->GetWindow("court_window");
    ASSERT_TRUE(court.IsShown());
    CCharacter& first = *FindObjectById<CCharacter>(country.GetHeirs().front().GetId());
    EXPECT_EQ(screen.GetDomesticViewTooltip(*court.GetIcon("successor")).GetHeader(), first.GetInfoText().GetHeader());
    EXPECT_EQ(screen.GetDomesticViewTooltip(*court.GetIcon("ruler_icon")).GetHeader(), country.GetRulerTitle());
    const CTooltipText consort = screen.GetDomesticViewTooltip(*court.FindElement("label_spouse"));
    const CTitle& consortTitle = CTitleDatabase::GetInstance().GetTitle("title_consort");
    EXPECT_EQ(consort.GetBody(), GetTitleHolderText(consortTitle, spouse) + "\n" + consortTitle.GetEffectsText());
    EXPECT_NE(consort.GetBody().find(spouse->GetDisplayName()), std::string::npos) << consort.GetBody();
}

// Over a black screen: a kingdom's court, each post's holder with the heir
// he backs.
TEST_F(InGameGovernmentViewTest, TheCourtWithItsHeirsAsThePlayerSeesIt)
{
    CTestInGameIdler& screen = Enter();
    OpenTheCourt(screen);
    RunFrames(1);
    ExpectScreenshot(ReadInterfaceOverBlack(true), 1024, {0, 48, 860, 560}, "ingame_government_court", 8, 40);
}

// Every office's choice: the sample republic's censor places, then a
// kingdom's magistrates and court. The list opens with the ablest in
// finesse first, and a prisoner is no candidate.
TEST_F(InGameGovernmentViewTest, AnOfficesChoiceListsTheAblestFirstAndNoPrisoner)
{
    CTestInGameIdler& screen = Enter();
    CCountry& country = *PlayerTag().GetCountry();
    const struct
    {
        const char* government;
        const char* panel;
        const char* box;
        const char* portrait;
    } cases[] = {
        {nullptr, "senate_window", "censor_box", "portrait"},
        {"kingdom", "court_window", "magistrate_box", "courtier_portrait"},
        {"kingdom", "court_window", "courtier_box", "courtier_portrait"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        if (c.government != nullptr)
            country.SetGovernment(*GetGovernmentDatabase().GetGovernment(c.government));
        screen.HideDomesticViews();
        screen.ShowDomesticView(CDomesticView::GOVERNMENT);
        CGovernmentView& view = View(screen);
        std::vector<CCourtierEntry*> rows = Rows<CCourtierEntry>(view, c.panel, c.box);
        ASSERT_FALSE(rows.empty());
        CCourtierEntry& row = *rows.front();
        CButton* portrait = row.GetWindow()->GetIcon(c.portrait);
        ASSERT_NE(portrait, nullptr);
        portrait->Enable();
        Click(portrait);
        CCharacterSelectionView* selection = row.GetSelectionView();
        ASSERT_NE(selection, nullptr);
        ASSERT_TRUE(selection->GetWindow()->IsShown());
        EXPECT_EQ(selection->GetSortKey(), CCharacterSelectionView::SORT_FINESSE);
        std::vector<int32_t> finesse;
        for (const auto& entry : selection->GetEntries())
            finesse.push_back(GetEffectiveAttribute(*entry->GetCharacter(), ATTRIBUTE_FINESSE));
        ASSERT_GE(finesse.size(), 2u);
        EXPECT_TRUE(std::is_sorted(finesse.rbegin(), finesse.rend()));

        // The ablest, imprisoned at home, is offered no more.
        const CId ablest = selection->GetEntries().front()->GetCharacter()->GetId();
        CCharacter& prisoner = *FindObjectById<CCharacter>(ablest);
        prisoner.Imprison(PlayerTag());
        selection->Hide();
        Click(portrait);
        selection = row.GetSelectionView();
        ASSERT_NE(selection, nullptr);
        for (const auto& entry : selection->GetEntries())
            EXPECT_FALSE(entry->GetCharacter()->GetId() == ablest);
        selection->Hide();
        prisoner.Release();
    }
}

TEST_F(InGameGovernmentViewTest, AMagistratesPortraitAppointsThePick)
{
    CTestInGameIdler& screen = Enter();
    CGovernmentView& view = OpenTheCourt(screen);
    std::vector<CCourtierEntry*> magistrates = Rows<CCourtierEntry>(view, "court_window", "magistrate_box");
    ASSERT_FALSE(magistrates.empty());
    CCourtierEntry& row = *magistrates.front();
    CButton* portrait = row.GetWindow()->GetIcon("courtier_portrait");
    ASSERT_NE(portrait, nullptr);
    portrait->Enable();
    Click(portrait);
    ASSERT_NE(row.GetSelectionView(), nullptr);
    EXPECT_TRUE(row.IsSelectionShown());
    // A second click while it is open keeps it.
    CCharacterSelectionView* selection = row.GetSelectionView();
    Click(portrait);
    EXPECT_EQ(row.GetSelectionView(), selection);
    ASSERT_FALSE(selection->GetEntries().empty());
    const CCharacter* pick = selection->GetEntries().front()->GetCharacter();
    ASSERT_NE(pick, nullptr);
    screen.posted.clear();
    selection->Choose(pick);
    ASSERT_EQ(screen.posted.size(), 1u);
    const auto* command = dynamic_cast<const CAppointToOfficeCommand*>(screen.posted.front().get());
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetCharacterRef().GetId(), pick->GetId());
    EXPECT_EQ(command->GetCountry(), PlayerTag());
    // Choosing nobody empties the post.
    screen.posted.clear();
    selection->Choose(nullptr);
    ASSERT_EQ(screen.posted.size(), 1u);
    EXPECT_TRUE(dynamic_cast<const CAppointToOfficeCommand*>(screen.posted.front().get())->GetCharacterRef().GetId().IsNull());
}

// The sample's rules with a high priest and a censor who lose their titles
// once marked: the court's and the senate's rows show the mark of a title
// about to be withdrawn.
class InGameCourtTimeLeftTest : public InGameGovernmentViewTest
{
protected:
    static constexpr const char* DUE = "probe_title_due";

    InGameCourtTimeLeftTest() { m_delayStart = true; }

    void SetUp() override
    {
        InGameGovernmentViewTest::SetUp();
        if (IsSkipped())
            return;
        std::ifstream in("common/titles.txt", std::ios::binary);
        std::string titles((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        for (const char* title : {"title_high_priest = {\n", "title_censor = {\n"}) {
            const size_t at = titles.find(title);
            ASSERT_NE(at, std::string::npos) << title;
            titles.insert(at + std::string(title).size(),
                          std::string("\tdismissal_trigger = { has_character_flag = ") + DUE + " }\n");
        }
        std::ofstream("common/titles.txt", std::ios::binary) << titles;
        StartApplication();
    }

    // Two characters the post's choice offers, the first first.
    static std::array<CCharacter*, 2> Candidates(CCourtierEntry& row, CButton* portrait)
    {
        Click(portrait);
        CCharacterSelectionView* selection = row.GetSelectionView();
        EXPECT_NE(selection, nullptr);
        if (selection == nullptr || selection->GetEntries().size() < 2)
            return {nullptr, nullptr};
        std::array<CCharacter*, 2> two = {FindObjectById<CCharacter>(selection->GetEntries()[0]->GetCharacter()->GetId()),
                                          FindObjectById<CCharacter>(selection->GetEntries()[1]->GetCharacter()->GetId())};
        selection->Hide();
        return two;
    }

    // The row's mark: shown exactly when its holder's title is due, and
    // then telling when he leaves it.
    static void ExpectMark(CTestInGameIdler& screen, const CCourtierEntry& row, const std::string& title, bool due)
    {
        const CIcon* mark = row.GetWindow()->GetIcon("timeleft_icon");
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(row.IsTitleDue(), due);
        EXPECT_EQ(mark->IsShown(), due);
        const CCharacter& holder = row.GetHolder();
        const CTooltipText tooltip = screen.GetDomesticViewTooltip(*mark);
        EXPECT_EQ(tooltip.GetHeader(), holder.IsValid() ? holder.GetDismissalText(title).GetHeader() : std::string());
        EXPECT_EQ(tooltip.GetBody(), holder.IsValid() ? holder.GetDismissalText(title).GetBody() : std::string());
    }
};

// A holder whose title is due carries the mark; the one who takes the post
// after him does not, until his own title comes due while he holds it.
TEST_F(InGameCourtTimeLeftTest, TheMarkGoesWithTheHolderWhoseTitleIsDue)
{
    CTestInGameIdler& screen = Enter();
    struct SPost
    {
        const char* what;
        const char* title;
    };
    for (const SPost& post : {SPost{"censor", "title_censor"}, SPost{"court", "title_high_priest"}}) {
        SCOPED_TRACE(post.what);
        CCourtierEntry* row = nullptr;
        CButton* portrait = nullptr;
        if (std::string(post.what) == "censor") {
            screen.ShowDomesticView(CDomesticView::GOVERNMENT);
            ASSERT_TRUE(View(screen).GetWindow()->GetWindow("senate_window")->IsShown());
            row = Rows<CCensorEntry>(View(screen), "senate_window", "censor_box").at(0);
            portrait = row->GetWindow()->GetIcon("portrait");
        } else {
            screen.HideDomesticViews();
            OpenTheCourt(screen);
            for (CCourtierEntry* entry : Rows<CCourtierEntry>(View(screen), "court_window", "courtier_box"))
                if (entry->GetTitleKey() == post.title)
                    row = entry;
            ASSERT_NE(row, nullptr);
            portrait = row->GetWindow()->GetIcon("courtier_portrait");
        }
        ExpectMark(screen, *row, post.title, false);
        const auto [first, second] = Candidates(*row, portrait);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);

        first->GetFlags().SetFlag(DUE);
        CAppointToCourtCommand(PlayerTag(), first, post.title, 0).Execute();
        screen.UpdateDomesticViews();
        ASSERT_EQ(row->GetHolder().GetId(), first->GetId());
        ExpectMark(screen, *row, post.title, true);
        EXPECT_FALSE(screen.GetDomesticViewTooltip(*row->GetWindow()->GetIcon("timeleft_icon")).GetHeader().empty());
        if (std::string(post.what) == "court") {
            // Under his dynasty's button, beside his heir.
            RunFrames(1);
            ExpectMark(screen, *row, post.title, true);
            ExpectScreenshot(ReadInterfaceOverBlack(true), 1024, {270, 340, 270, 110}, "ingame_court_timeleft", 8, 40);
        }

        // He leaves; the next holder's title is not due.
        first->RemoveCourtTitles();
        screen.UpdateDomesticViews();
        CAppointToCourtCommand(PlayerTag(), second, post.title, 0).Execute();
        screen.UpdateDomesticViews();
        screen.UpdateDomesticViews();
        ASSERT_EQ(row->GetHolder().GetId(), second->GetId());
        ExpectMark(screen, *row, post.title, false);

        // His own comes due, and goes again.
        second->GetFlags().SetFlag(DUE);
        screen.UpdateDomesticViews();
        ExpectMark(screen, *row, post.title, true);
        second->GetFlags().ClearFlag(DUE);
        screen.UpdateDomesticViews();
        ExpectMark(screen, *row, post.title, false);
        second->RemoveCourtTitles();
        first->GetFlags().ClearFlag(DUE);
    }
}
} // namespace

namespace
{
// The shown elements under the widget, each by its path: a window's
// elements, its windows and what was added to it, a list's rows.
void CollectShown(const CWidget& widget, const std::string& path, std::vector<std::string>& shown)
{
    const std::string at = path + "/" + (widget.GetName().empty() ? widget.GetTypeName() : widget.GetName());
    if (widget.IsShown())
        shown.push_back(at);
    if (const auto* window = dynamic_cast<const CFixedWindow*>(&widget)) {
        for (const CWidget* child : window->GetOrderedChildren())
            if (child != nullptr)
                CollectShown(*child, at, shown);
        for (const CWidget* added : window->GetAddedWidgets())
            if (added != nullptr)
                CollectShown(*added, at, shown);
    }
    if (const auto* list = dynamic_cast<const CListBox*>(&widget))
        for (const CListEntry* row : list->GetRows())
            if (row->GetWindow() != nullptr)
                CollectShown(*row->GetWindow(), at, shown);
}

std::vector<std::string> ShownElements(const CDomesticView& view)
{
    std::vector<std::string> shown;
    if (view.GetWindow() != nullptr)
        CollectShown(*view.GetWindow(), "", shown);
    return shown;
}

std::string Listed(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += "\n  " + name;
    return text;
}

size_t DifferingPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    size_t differing = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        differing += (a[i] & 0xFFFFFFu) != (b[i] & 0xFFFFFFu) ? 1 : 0;
    return differing;
}
} // namespace

// A view that is closed draws nothing over the map: none of its elements
// (its rows' marks and buttons too) is shown as the screen is entered, and
// none is left shown once it was opened and closed again, also after the
// game ran on with it closed. A test mouse rests on the bottom bar, away
// from its buttons, so that no tooltip of the display's pointer comes into
// one picture and not another.
// On the smallest screen the game offers every view stands beside the
// minimap's tools: none covers a zoom, capital, ledger, menu or map-mode
// button.
TEST_F(InGameScreenTest, EveryViewLeavesTheMinimapsButtonsFreeAt1024x768)
{
    CTestInGameIdler& screen = Enter();
    ASSERT_EQ(screen.GetGui().GetResolution(), (std::pair<int32_t, int32_t>{1024, 768}));
    CFixedWindow* minimap = screen.GetHudWindow()->GetWindow("minimap");
    ASSERT_NE(minimap, nullptr);
    // Each button's corner and far corner.
    std::vector<std::tuple<std::string, CPoint, CPoint>> buttons;
    for (const char* name : {"zoom_in", "zoom_out", "button_home", "button_goto", "ledger_button", "menu_button",
                             "mapmode_1", "mapmode_2", "mapmode_3", "mapmode_5", "mapmode_6", "mapmode_7"}) {
        CButton* button = minimap->GetButton(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_NE(button->GetVisual(), nullptr) << name;
        const CPoint at = button->GetScreenPosition();
        const SObjectSize size = button->GetVisual()->GetSize();
        ASSERT_GT(size.width, 0) << name;
        buttons.emplace_back(name, at, CPoint{at.x + size.width, at.y + size.height});
    }
    for (int32_t index = 0; index < 10; ++index) {
        screen.ShowDomesticView(index);
        const CDomesticView* view = screen.GetDomesticView(index);
        ASSERT_NE(view, nullptr) << index;
        ASSERT_TRUE(view->IsShown()) << index;
        const CFixedWindow& window = *view->GetWindow();
        const CPoint at = window.GetScreenPosition();
        const CPoint size = window.GetSize();
        EXPECT_LE(at.y + size.y, 768) << window.GetName();
        for (const auto& [name, corner, far] : buttons)
            EXPECT_FALSE(at.x < far.x && corner.x < at.x + size.x && at.y < far.y && corner.y < at.y + size.y)
                << window.GetName() << " covers " << name;
    }
}

// The menu and a view never stand one over the other: the menu closes
// the view, a view opened from the top bar or a message closes the menu,
// whichever page it showed, and the menu leaves no ledger behind it.
TEST_F(InGameScreenTest, TheMenuAndAViewNeverStandOneOverTheOther)
{
    CTestInGameIdler& screen = Enter();
    CFixedWindow& menu = *screen.GetMenuWindow();
    const CDomesticView& economy = *screen.GetDomesticView(CDomesticView::ECONOMY);

    screen.ShowDomesticView(CDomesticView::ECONOMY);
    ASSERT_TRUE(economy.IsShown());
    screen.OpenMenu();
    EXPECT_TRUE(menu.IsShown());
    EXPECT_FALSE(screen.IsDomesticViewShown());

    // Each way a view opens, from each of the menu's pages.
    const std::pair<const char*, std::function<void()>> pages[] = {
        {"menu_panel", [] {}},
        {"menu_save", [&] { screen.OpenSaveDialog(); }},
        {"menu_message_settings", [&] { screen.OpenMessageSettingsMenu(); }},
        {"settings menu", [&] { screen.OpenSettingsMenu(); }},
    };
    const std::pair<const char*, std::function<void()>> views[] = {
        {"top bar", [&] { screen.ShowDomesticView(CDomesticView::ECONOMY); }},
        {"toggle", [&] { screen.ToggleDomesticViews(); }},
        {"diplomacy", [&] { screen.OpenDiplomacyViewOn(GetCountryDatabase().FindTag("RED")); }},
        {"ruler", [&] { screen.OpenRulerView(); }},
    };
    for (const auto& [page, open] : pages)
        for (const auto& [way, show] : views) {
            screen.HideDomesticViews();
            if (menu.IsShown())
                screen.CloseMenu();
            if (menu.IsShown())
                screen.CloseMenu();
            ASSERT_FALSE(menu.IsShown()) << page << ", " << way;
            screen.OpenMenu();
            open();
            show();
            EXPECT_TRUE(screen.IsDomesticViewShown()) << page << ", " << way;
            EXPECT_FALSE(menu.IsShown()) << page << ", " << way;
            if (const IGameSettingsMenu* settings = screen.GetSettingsMenu())
                EXPECT_FALSE(settings->IsShown()) << page << ", " << way;
        }

    // The ledger goes at the next frame, and the game stays paused behind
    // the menu.
    screen.HideDomesticViews();
    if (screen.IsPaused())
        screen.RequestPauseToggle();
    ASSERT_FALSE(screen.IsPaused());
    screen.ToggleLedger();
    ASSERT_NE(screen.GetLedger(), nullptr);
    EXPECT_FALSE(menu.IsShown());
    screen.OpenMenu();
    screen.CInGameIdler::Update();
    EXPECT_EQ(screen.GetLedger(), nullptr);
    EXPECT_TRUE(menu.IsShown());
    EXPECT_TRUE(screen.IsPaused());
    // A ledger opened from the menu's minimap button closes the menu.
    screen.ToggleLedger();
    EXPECT_FALSE(menu.IsShown());
}

TEST_F(InGameScreenTest, AClosedViewShowsNoneOfItsElementsOverTheMap)
{
    m_application->SetSession(std::make_unique<CSession>("InitialSession", "NoAdress", SESSION_MODE_LOCAL, 666, 32, 0,
                                                         0, CGameVersion()));
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    guitest::CFakeMouse mouse;
    RestMouse(screen, mouse, {180, 745});
    RunFrames(1);
    struct SView
    {
        CDomesticView::EIndex index;
        const char* name;
    };
    const SView views[] = {
        {CDomesticView::OVERVIEW, "overview"},     {CDomesticView::ECONOMY, "economy"},
        {CDomesticView::MILITARY, "military"},     {CDomesticView::RELIGION, "religion"},
        {CDomesticView::DIPLOMACY, "diplomacy"},   {CDomesticView::TECHNOLOGY, "technology"},
        {CDomesticView::DYNASTIC, "dynastic"},     {CDomesticView::GOVERNMENT, "government"},
        {CDomesticView::DECISIONS, "decisions"},   {CDomesticView::CHARACTERS, "characters"},
    };
    const auto expectNoneShown = [&](const char* when) {
        for (const SView& entry : views) {
            const CDomesticView* view = screen.GetDomesticView(entry.index);
            ASSERT_NE(view, nullptr) << entry.name;
            ASSERT_NE(view->GetWindow(), nullptr) << entry.name;
            EXPECT_FALSE(view->IsShown()) << entry.name << " " << when;
            const std::vector<std::string> shown = ShownElements(*view);
            EXPECT_TRUE(shown.empty()) << entry.name << " " << when << ":" << Listed(shown);
        }
    };
    expectNoneShown("on entering");
    const std::vector<uint32_t> closed = ReadInterfaceOverBlack(true);

    for (const SView& entry : views) {
        screen.ShowDomesticView(entry.index);
        screen.Update();
        CDomesticView* view = screen.GetDomesticView(entry.index);
        ASSERT_TRUE(view->IsShown()) << entry.name;
        EXPECT_FALSE(ShownElements(*view).empty()) << entry.name << " shows its window when open";
        screen.ToggleDomesticViews();
        screen.Update();
        EXPECT_FALSE(screen.IsDomesticViewShown()) << entry.name;
        const std::vector<std::string> shown = ShownElements(*view);
        EXPECT_TRUE(shown.empty()) << entry.name << " after closing:" << Listed(shown);
        EXPECT_EQ(DifferingPixels(ReadInterfaceOverBlack(true), closed), 0u) << entry.name << " after closing";
    }

    // The game runs on for some weeks with every view closed: what their
    // rows and marks learn of it stays hidden.
    screen.beforeFrame = [&](int32_t) { m_now += 0.1; };
    GetGameState()->SetSpeed(4);
    if (screen.IsPaused())
        screen.RequestPauseToggle();
    for (int32_t frame = 0; frame < 60; ++frame)
        screen.Update();
    EXPECT_GT(GetGameState()->GetDate(), GetDefines().GetStartDate());
    expectNoneShown("after the game ran on");
}

namespace
{
// The first province whose owner is a country other than the player's.
CProvince* ForeignProvince(const CCountryTag& player)
{
    const CGameState& game = *GetGameState();
    for (int32_t id = 1; id < game.GetProvinceCount(); ++id)
        if (CProvince* province = game.GetProvince(id)) {
            const CCountryTag& owner = province->GetOwner();
            if (owner.IsValid() && owner.GetIndex() != 0 && owner.GetLetters() != "XXX" &&
                owner.GetIndex() != player.GetIndex())
                return province;
        }
    return nullptr;
}

const CCountryTag& DiplomacyNation(CTestInGameIdler& screen)
{
    return dynamic_cast<const CDiplomaticView&>(*screen.GetDomesticView(CDomesticView::DIPLOMACY))
        .GetSelectedNation();
}
} // namespace

TEST_F(InGameScreenTest, TheTechnologiesItemsAndTheMessagesOpenTheViewsTheyName)
{
    CTestInGameIdler& screen = Enter();
    const CDomesticView& technology = *screen.GetDomesticView(CDomesticView::TECHNOLOGY);
    // Only a technology's item opens its view, and a second one leaves it
    // open.
    struct SItem
    {
        const char* category;
        bool opens;
    };
    const SItem items[] = {{"invention", true},  {"land_tech", true},     {"naval_tech", true},
                           {"construction_tech", true}, {"civic_tech", true}, {"religious_tech", true},
                           {"trade_tech", false}, {"Land_tech", false},  {"", false}};
    for (const SItem& item : items) {
        screen.HideDomesticViews();
        screen.OpenTechnologyView(item.category);
        EXPECT_EQ(technology.IsShown(), item.opens) << item.category;
        screen.OpenTechnologyView(item.category);
        EXPECT_EQ(technology.IsShown(), item.opens) << item.category << ", again";
    }
    screen.HideDomesticViews();

    // An appointment's message opens the technology view, an action's the
    // dynastic view on its target, however often it is answered.
    CCharacter& ruler = *Player().GetMonarch().Get<CCharacter>();
    CMessageHandler::GetInstance().TakePosted();
    CAppointToOfficeCommand(PlayerTag(), &ruler, "land_tech").Execute();
    std::vector<CMessage> posted = CMessageHandler::GetInstance().TakePosted();
    ASSERT_EQ(posted.size(), 1u);
    posted[0].Answer();
    EXPECT_TRUE(technology.IsShown());
    posted[0].Answer();
    EXPECT_TRUE(technology.IsShown());
    CAppointToOfficeCommand(PlayerTag(), nullptr, "land_tech").Execute();
    CMessageHandler::GetInstance().TakePosted();

    CCharacter* bribed = nullptr;
    for (CCharacter* character : CFamilyDatabase::GetInstance().GetLiving())
        if (character != &ruler && character->GetCountryTag() == PlayerTag() && character->IsValid())
            bribed = character;
    ASSERT_NE(bribed, nullptr);
    CBribeCharacterCommand(bribed, PlayerTag()).Execute();
    posted = CMessageHandler::GetInstance().TakePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].GetType(), "WEBRIBE");
    screen.dynasticViews.clear();
    posted[0].Answer();
    EXPECT_EQ(screen.dynasticViews, std::vector<CId>{bribed->GetId()});
}

TEST_F(InGameScreenTest, AProvinceClickWithTheDiplomacyViewCurrentOpensTheActionsTowardItsOwner)
{
    CTestInGameIdler& screen = Enter();
    CProvince* foreign = ForeignProvince(PlayerTag());
    ASSERT_NE(foreign, nullptr);
    CProvince& home = *Player().GetCapitalProvince();

    // The toolpane's button opens the view toward the owner of the selected
    // province; with none selected it does nothing.
    CFixedWindow* toolpane = screen.GetHudWindow()->GetWindow("toolpane_right");
    ASSERT_NE(toolpane, nullptr);
    CButton* actions = toolpane->GetButton("icon_toolpane_diplomaticaction");
    ASSERT_NE(actions, nullptr);
    screen.ClearSelection();
    Click(actions);
    EXPECT_FALSE(screen.IsDomesticViewShown());
    screen.SelectProvince(*foreign);
    Click(actions);
    EXPECT_EQ(screen.GetCurrentViewIndex(), CDomesticView::DIPLOMACY);
    EXPECT_EQ(DiplomacyNation(screen), foreign->GetOwner());

    // With the diplomacy view current a foreign province opens the actions
    // toward its owner and no panel; the player's own opens its panel, and
    // the view index moves on to the dynastic view.
    screen.OpenDiplomacyViewOn(PlayerTag());
    screen.SelectProvince(*foreign);
    screen.OnProvinceClicked(*foreign);
    EXPECT_EQ(DiplomacyNation(screen), foreign->GetOwner());
    EXPECT_EQ(screen.GetActiveSidePanel(), nullptr);
    EXPECT_EQ(screen.GetCurrentViewIndex(), CDomesticView::DIPLOMACY);
    screen.OnProvinceClicked(home);
    EXPECT_NE(screen.GetActiveSidePanel(), nullptr);
    EXPECT_EQ(screen.GetCurrentViewIndex(), CDomesticView::DYNASTIC);
    // Another view current: a foreign province opens its own panel.
    screen.OnProvinceClicked(*foreign);
    EXPECT_EQ(screen.GetColonizedPanel()->GetProvince(), foreign);
    EXPECT_EQ(screen.GetSiegePanel(), nullptr);
}

// The diplomacy view closed, by its own button or by the toolpane's toggle,
// takes no more clicks on the map: a foreign province opens its panel.
TEST_F(InGameScreenTest, AProvinceClickAfterTheDiplomacyViewClosedOpensTheProvincesPanel)
{
    CTestInGameIdler& screen = Enter();
    CProvince* foreign = ForeignProvince(PlayerTag());
    ASSERT_NE(foreign, nullptr);
    for (const bool byItsButton : {true, false}) {
        SCOPED_TRACE(byItsButton ? "its close button" : "the toggle");
        screen.CloseProvincePanels();
        screen.OpenDiplomacyViewOn(PlayerTag());
        CDomesticView* view = screen.GetDomesticView(CDomesticView::DIPLOMACY);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->IsShown());
        if (byItsButton)
            Click(view->GetWindow()->GetButton("button_close"));
        else
            screen.ToggleDomesticViews();
        ASSERT_FALSE(screen.IsDomesticViewShown());
        screen.OnProvinceClicked(*foreign);
        ASSERT_NE(screen.GetColonizedPanel(), nullptr);
        EXPECT_EQ(screen.GetColonizedPanel()->GetProvince(), foreign);
        EXPECT_NE(screen.GetActiveSidePanel(), nullptr);
        EXPECT_FALSE(screen.IsDomesticViewShown());
    }
}

TEST_F(InGameScreenTest, AClickOnThePlayersBesiegedProvinceOpensItsSiegePanel)
{
    CTestInGameIdler& screen = Enter();
    CProvince& capital = *Player().GetCapitalProvince();
    CProvince* foreign = ForeignProvince(PlayerTag());
    ASSERT_NE(foreign, nullptr);
    const CCountryTag enemy = foreign->GetOwner();
    CUnit& besieger = AddUnit(enemy.GetLetters().c_str(), false, capital.GetId(), "Besieger", 2);
    CCombatManager::GetInstance().StartCombat(capital, COMBAT_SIEGE, besieger, nullptr);
    ASSERT_NE(capital.GetSiege(), nullptr);

    // At peace the enemy's camp besieges nothing: the province's panel opens.
    screen.OnProvinceClicked(capital);
    EXPECT_EQ(screen.GetSiegePanel(), nullptr);
    EXPECT_NE(screen.GetActiveSidePanel(), nullptr);

    // At war the click opens the siege panel in place of the province
    // panel and of a shown view; the next click elsewhere closes it.
    auto war = std::make_unique<CWar>();
    CWar& fought = *war;
    GetActiveWars().Add(std::move(war));
    fought.AddAttacker(enemy);
    fought.AddDefender(PlayerTag());
    fought.SetStartDate(GetToday());
    screen.ShowDomesticView(CDomesticView::ECONOMY);
    screen.OnProvinceClicked(capital);
    ASSERT_NE(screen.GetSiegePanel(), nullptr);
    EXPECT_TRUE(screen.GetSiegePanel()->GetWindow()->IsShown());
    EXPECT_EQ(screen.GetActiveSidePanel(), nullptr);
    EXPECT_FALSE(screen.IsDomesticViewShown());
    screen.OnProvinceClicked(*foreign);
    EXPECT_EQ(screen.GetSiegePanel(), nullptr);
    EXPECT_NE(screen.GetActiveSidePanel(), nullptr);
    // Another country's besieged province opens no siege panel of the
    // player's.
    screen.OnProvinceClicked(capital);
    ASSERT_NE(screen.GetSiegePanel(), nullptr);
    capital.SetController(enemy, GetToday(), false);
    screen.OnProvinceClicked(capital);
    EXPECT_EQ(screen.GetSiegePanel(), nullptr);
    capital.SetController(PlayerTag(), GetToday(), false);
}
