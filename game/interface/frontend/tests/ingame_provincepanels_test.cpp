// The province panels on the in-game screen of the sample world: a click on
// a province opens the owned or the unowned panel beside the toolpane, and
// what the player chooses there goes out through the session and changes
// the game on the next frame: a colonist, a trade route opened and
// cancelled or proposed to another country, a governor, a title granted;
// the city view button toggles the town's window beside the panel. The
// capital's panel is compared with its stored picture, and a joined
// machine's governor for the host's country is dropped at the host.

#include "engine/platform/tests/childprocess.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/icon.h"
#include "engine/graphics/font.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/listbox.h"
#include "engine/gui/textbox.h"
#include "engine/gui/windowtype.h"
#include "engine/session/gameversion.h"
#include "engine/session/session.h"
#include "engine/session/tests/joinwaits.h"
#include "engine/session/transport.h"
#include "engine/gui/overlappingbox.h"
#include "game/character/character.h"
#include "game/character/charactercommands.h"
#include "game/character/title.h"
#include "game/character/trait.h"
#include "game/character/job.h"
#include "game/country/country.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/diplomacy/diplomaticactions.h"
#include "game/economy/trademanager.h"
#include "game/economy/traderoute.h"
#include "game/interface/frontend/tests/ingamescreentest.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/device/texture.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/light.h"
#include "engine/graphics/tests/screenshot.h"
#include "engine/graphics/objectgroup.h"
#include "engine/graphics/viewport.h"
#include "game/definitions/building.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/modifierkind.h"
#include "game/interface/diplomacy/diplomaticactionview.h"
#include "game/interface/panels/characterentries.h"
#include "game/interface/panels/characterselectionview.h"
#include "game/interface/domestic/characteractions.h"
#include "engine/script/keywordids.h"
#include "game/interface/panels/cityviewwindow.h"
#include "game/interface/panels/colonizedprovinceview.h"
#include "game/interface/diplomacy/mapwidget.h"
#include "game/interface/panels/traderoutedialog.h"
#include "game/interface/panels/uncolonizedprovinceview.h"
#include "game/map/construction.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/map/region.h"
#include "game/military/unit.h"
#include "game/military/unitcommands.h"
#include "game/render/cityview.h"
#include "game/render/gamegraphics.h"
#include "game/country/countrycommands.h"
#include "game/country/countrydatabase.h"
#include "engine/graphics/font.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/listbox.h"

#include "engine/platform/localisation.h"
#include "engine/platform/strings.h"
#include "engine/script/keywordids.h"
#include "game/definitions/defines.h"
#include "game/military/unit.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>

#include <chrono>
#include <string>
#include <thread>
#include <array>
#include <string>
#include <utility>
#include <vector>

namespace
{
using ingametest::CTestInGameIdler;
using ingametest::InGameScreenTest;
using ingametest::Text;

class InGameProvincePanelsTest : public InGameScreenTest
{
protected:
    // The first province of the player's that lies outside his capital's
    // region; null when all lie in it.
    CProvince* OutsideTheCapitalsRegion() const
    {
        const CProvince* capital = Player().GetCapitalProvince();
        for (const int32_t id : Player().GetOwnedProvinces())
            if (CProvince* province = FindProvince(id);
                province != nullptr && !province->GetRegions().empty() &&
                province->GetRegions().front() != capital->GetRegions().front())
                return province;
        return nullptr;
    }
    // A man of the player's, not the ruler, who holds a post; null for none.
    const CCharacter* HolderOfAPost() const
    {
        for (const CIdRef& member : Player().GetCharacters())
            if (const auto* character = member.Get<CCharacter>();
                character != nullptr && character->IsValid() && character->HasJob() && !character->IsRuler())
                return character;
        return nullptr;
    }
    static std::string TextOf(CFixedWindow* window, const char* name)
    {
        const CTextBox* box = window != nullptr ? window->GetTextBox(name) : nullptr;
        return box != nullptr ? box->GetText() : std::string("<none>");
    }
};

TEST_F(InGameProvincePanelsTest, AClickOnAProvinceOpensItsPanelBesideTheToolpane)
{
    CTestInGameIdler& screen = Enter();
    ASSERT_NE(screen.GetColonizedPanel(), nullptr);
    EXPECT_EQ(screen.GetActiveSidePanel(), nullptr) << "no panel before a click";
    CProvince& capital = *Player().GetCapitalProvince();
    screen.ShowProvincePanel(capital);
    CColonizedProvinceView& owned = *screen.GetColonizedPanel();
    ASSERT_TRUE(owned.IsShown());
    CFixedWindow* window = owned.GetWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetWindowType()->GetName(), "province");
    EXPECT_EQ(screen.GetActiveSidePanel(), window);
    EXPECT_EQ(TextOf(window, "province_name"), capital.GetName());
    EXPECT_EQ(TextOf(window, "country_name"), Player().GetName());
    // Between the top bar and the toolpane, at the left edge.
    const CPoint at = window->GetPosition();
    const CPoint size = window->GetSize();
    const auto [width, height] = screen.GetGui().GetResolution();
    EXPECT_EQ(at.x, 0);
    EXPECT_GE(at.y, 48);
    EXPECT_LE(at.y + size.y, height - 48);
    EXPECT_LE(size.x, width / 3);
    // The capital has a row a building slot and the route slots.
    EXPECT_GT(window->GetListBox("buildings_box1")->GetRowCount(), 0);
    EXPECT_EQ(window->GetListBox("traderoutes_box")->GetRowCount(),
              static_cast<int32_t>(capital.GetTradeRoutes().size()) + capital.GetFreeTradeRoutes());

    // A province no one owns takes the other panel; the first one hides.
    CProvince* free = nullptr;
    for (int32_t id = 1; id < GetGameState()->GetProvinceCount() && free == nullptr; ++id)
        if (CProvince* province = GetGameState()->GetProvince(id); province != nullptr && province->IsLand() &&
                                                                   !province->HasOwner())
            free = province;
    ASSERT_NE(free, nullptr) << "the sample world has a free land province";
    screen.ShowProvincePanel(*free);
    EXPECT_FALSE(owned.IsShown());
    ASSERT_TRUE(screen.GetUncolonizedPanel()->IsShown());
    EXPECT_EQ(screen.GetActiveSidePanel()->GetWindowType()->GetName(), "empty_province");
    EXPECT_EQ(TextOf(screen.GetActiveSidePanel(), "horde_chance"),
              std::to_string(CUncolonizedProvinceView::GetHordeChance(*free)) + "%");
    // "province close" closes it.
    screen.HandleCommand("province", "close", "", 0);
    EXPECT_EQ(screen.GetActiveSidePanel(), nullptr);
}

TEST_F(InGameProvincePanelsTest, ColonizeSendsAColonistThatTheGameAccepts)
{
    CTestInGameIdler& screen = Enter();
    // One of the player's provinces other than his capital loses its owner;
    // his neighbours of it may send settlers, no one else's.
    CProvince* colony = nullptr;
    for (const int32_t id : Player().GetOwnedProvinces())
        if (id != Player().GetCapital() && colony == nullptr)
            colony = FindProvince(id);
    ASSERT_NE(colony, nullptr);
    colony->SetOwner(CCountryTag(), CDate(), false, false);
    colony->SetController(CCountryTag(), CDate(), false);
    // The days recompute the neighbours' figures: they are set again before
    // every frame.
    const auto settlers = [this, colony](int32_t) {
        const CProvinceTemplate& place = *GetMap()->GetProvinceTemplate(colony->GetId());
        for (int32_t i = 0; i < place.GetAdjacencyCount(); ++i)
            if (CProvince* there = FindProvince(place.GetNeighbourId(i)); there != nullptr && there->HasOwner()) {
                const bool ours = there->GetOwner() == PlayerTag();
                there->SetCivilizationValue(CFixedPoint::FromThousandths(ours ? 60000 : 0));
                there->SetPopulation(0, CFixedPoint::FromThousandths(20000));
            }
    };
    settlers(0);
    screen.beforeFrame = settlers;
    colony->SetBarbarianPower(CFixedPoint());
    ASSERT_TRUE(Player().CanColonize(*colony, false));
    screen.ShowProvincePanel(*colony);
    CUncolonizedProvinceView& panel = *screen.GetUncolonizedPanel();
    RunFrames(1);
    EXPECT_FALSE(panel.GetWindow()->GetButton("colonize")->IsDisabled());
    settlers(0);
    panel.OnColonizeClicked();
    ASSERT_EQ(screen.posted.size(), 1u);
    const auto* sent = dynamic_cast<const CSendColonistCommand*>(screen.posted.back().get());
    ASSERT_NE(sent, nullptr) << "send_colonist";
    EXPECT_EQ(sent->GetCountry(), PlayerTag());
    EXPECT_EQ(sent->GetLocation(), colony->GetId());
    // Every machine takes it: it is valid where it runs.
    ASSERT_TRUE(screen.posted.back()->IsValid());
    screen.posted.back()->Execute();
    ASSERT_EQ(colony->GetConstructions().size(), 1u);
    EXPECT_EQ(colony->GetConstructions()[0]->GetCountry(), PlayerTag());
    // Now a colony is on its way: the button turns off.
    panel.Update(0.0f, false);
    EXPECT_TRUE(panel.GetWindow()->GetButton("colonize")->IsDisabled());
}

TEST_F(InGameProvincePanelsTest, ATradeRouteOpensFromAFreeSlotAndTheCancelPopupClosesItOnce)
{
    CTestInGameIdler& screen = Enter();
    CProvince& capital = *Player().GetCapitalProvince();
    screen.ShowProvincePanel(capital);
    CColonizedProvinceView& panel = *screen.GetColonizedPanel();
    CListBox& routes = *panel.GetWindow()->GetListBox("traderoutes_box");
    ASSERT_GT(routes.GetRowCount(), 0);
    auto* slot = dynamic_cast<CProvinceTradeRouteEntry*>(routes.GetRows().back());
    ASSERT_NE(slot, nullptr);
    ASSERT_EQ(slot->FindActiveRoute(), nullptr) << "the last row is a free slot";
    const std::vector<CProvince*> targets = CTradeRouteDialog::FindTargets(capital, PlayerTag());
    ASSERT_FALSE(targets.empty()) << "the capital has a partner among the player's provinces";
    ASSERT_TRUE(slot->IsEnabled());
    // The slot's click opens the dialog with exactly those partners; a
    // second click replaces it.
    slot->OnClick();
    ASSERT_NE(slot->GetDialog(), nullptr);
    slot->OnClick();
    ASSERT_NE(slot->GetDialog(), nullptr);
    EXPECT_TRUE(slot->GetDialog()->IsShown());
    EXPECT_EQ(slot->GetDialog()->GetEntries().size(), targets.size());
    // Sorted by income first, highest first; the same key again reverses.
    CTradeRouteDialog& dialog = *slot->GetDialog();
    EXPECT_EQ(dialog.GetSortKey(), CTradeRouteDialog::SORT_INCOME);
    for (size_t i = 1; i < dialog.GetEntries().size(); ++i)
        EXPECT_GE(dialog.GetEntries()[i - 1]->GetIncome().GetThousandths(),
                  dialog.GetEntries()[i]->GetIncome().GetThousandths());
    CProvince& partner = dialog.GetEntries().front()->GetProvince();
    dialog.GetEntries().front()->OnSelect();
    EXPECT_FALSE(dialog.IsShown());
    const size_t before = capital.GetTradeRoutes().size();
    ASSERT_EQ(screen.posted.size(), 1u);
    const auto* create = dynamic_cast<const CCreateTradeRouteCommand*>(screen.posted.back().get());
    ASSERT_NE(create, nullptr) << "create_traderoute";
    EXPECT_EQ(create->GetSource(), capital.GetId());
    EXPECT_EQ(create->GetDestination(), partner.GetId());
    EXPECT_EQ(create->GetTradeGoods(), &capital.GetTradeGoods());
    ASSERT_TRUE(screen.posted.back()->IsValid());
    screen.posted.back()->Execute();
    ASSERT_EQ(capital.GetTradeRoutes().size(), before + 1);
    const CTradeRoute& route = *capital.GetTradeRoutes().back();
    EXPECT_EQ(route.GetSource(), &capital);
    EXPECT_EQ(route.GetDestination(), &partner);

    // The panel's next refresh shows the route; its row asks before the
    // route closes.
    panel.Update(0.0f, false);
    CProvinceTradeRouteEntry* row = nullptr;
    for (CListEntry* entry : panel.GetWindow()->GetListBox("traderoutes_box")->GetRows())
        if (auto* candidate = dynamic_cast<CProvinceTradeRouteEntry*>(entry);
            candidate != nullptr && candidate->FindRoute() == &route)
            row = candidate;
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->FindActiveRoute(), nullptr);
    const size_t popups = screen.GetPopupCount();
    row->OnClick();
    ASSERT_EQ(screen.GetPopupCount(), popups + 1);
    auto* popup = dynamic_cast<CCancelTradeRoutePopup*>(screen.GetPopups().back().get());
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsStillValid());
    popup->Agree();
    ASSERT_EQ(screen.posted.size(), 2u);
    const auto* remove = dynamic_cast<const CRemoveTradeRouteCommand*>(screen.posted.back().get());
    ASSERT_NE(remove, nullptr) << "remove_traderoute";
    EXPECT_EQ(remove->GetCountry(), PlayerTag());
    ASSERT_TRUE(screen.posted.back()->IsValid());
    screen.posted.back()->Execute();
    EXPECT_EQ(capital.GetTradeRoutes().size(), before);

    // A popup whose route went meanwhile posts nothing and closes.
    screen.ShowProvincePanel(capital);
    const std::vector<CProvince*> again = CTradeRouteDialog::FindTargets(capital, PlayerTag());
    ASSERT_FALSE(again.empty());
    GetTradeManager().CreateRoute(capital, *again.front(), true);
    ASSERT_EQ(capital.GetTradeRoutes().size(), before + 1);
    CTradeRoute& doomed = *capital.GetTradeRoutes().back();
    CCancelTradeRoutePopup late(screen, screen.GetColonizedPanel()->GetScreen(), doomed);
    GetTradeManager().RemoveRoute(doomed);
    EXPECT_FALSE(late.IsStillValid());
    EXPECT_FALSE(late.IsOpen());
    late.Agree();
    EXPECT_EQ(screen.posted.size(), 2u) << "nothing more posted";
}

TEST_F(InGameProvincePanelsTest, TheGovernorWindowListsWhoMayGovernAndHandsOverTheChoice)
{
    CTestInGameIdler& screen = Enter();
    // The capital's region is the ruler's: its button does nothing.
    CProvince& capital = *Player().GetCapitalProvince();
    screen.ShowProvincePanel(capital);
    CColonizedProvinceView& panel = *screen.GetColonizedPanel();
    EXPECT_FALSE(panel.IsGovernorButtonEnabled());
    panel.OnGovernorClicked();
    EXPECT_EQ(panel.GetSelectionWindow(), nullptr);
    EXPECT_TRUE(screen.posted.empty());

    // The window of the governor kind, sorted by finesse, largest first.
    std::vector<const CCharacter*> chosen;
    CSelectCallback<CCharacter> opener;
    opener.onSelect = [&chosen](const CCharacter* character) { chosen.push_back(character); };
    CGovernorSelectionView window(screen, &opener, nullptr, capital.GetId());
    window.UpdateFilterButtons();
    ASSERT_TRUE(window.IsShown());
    EXPECT_EQ(window.GetSortKey(), CGovernorSelectionView::SORT_FINESSE);
    ASSERT_FALSE(window.GetEntries().empty()) << "the player has characters who may govern";
    const std::string region = capital.GetRegions().front()->GetName();
    for (const auto& entry : window.GetEntries())
        EXPECT_TRUE(CanAppointGovernor(*entry->GetCharacter(), PlayerTag(), region)) << entry->GetValues().name;
    for (size_t i = 1; i < window.GetEntries().size(); ++i)
        EXPECT_GE(window.GetEntries()[i - 1]->GetValues().attributes[2], window.GetEntries()[i]->GetValues().attributes[2]);
    // The same sort again reverses; a filter sorts afresh.
    const std::string first = window.GetEntries().front()->GetValues().name;
    window.SetSortKey(CGovernorSelectionView::SORT_FINESSE, false);
    EXPECT_EQ(window.GetEntries().back()->GetValues().name, first);
    window.OnFilter(0);
    EXPECT_EQ(window.GetEntries().front()->GetValues().name, first);
    // Women are never men; the men's filter keeps only men.
    window.OnFilter(7);
    for (const auto& entry : window.GetEntries())
        EXPECT_FALSE(entry->GetCharacter()->IsFemale());
    window.OnFilter(0);
    // A choice goes to the opener and the window hides; the fire button
    // hands over none.
    const CCharacter* picked = window.GetEntries().front()->GetCharacter();
    window.GetEntries().front()->OnSelect();
    EXPECT_FALSE(window.IsShown());
    window.OnFire();
    EXPECT_EQ(chosen, (std::vector<const CCharacter*>{picked, nullptr}));
}

// A row of the selection shows the man's post and his standing with his
// ruler beside the portrait, and its small dynasty button opens his
// dynastic view.
TEST_F(InGameProvincePanelsTest, ASelectionRowShowsPostAndStandingAndOpensTheDynasty)
{
    CTestInGameIdler& screen = Enter();
    CProvince& capital = *Player().GetCapitalProvince();
    CCharacter* ruler = Player().GetMonarch().Get<CCharacter>();
    ASSERT_NE(ruler, nullptr);
    CSelectCallback<CCharacter> opener;
    CGovernorSelectionView window(screen, &opener, nullptr, capital.GetId());
    window.UpdateFilterButtons();
    // Three men without a post and one with, among those who may govern.
    std::vector<CCharacterEntry*> idle;
    CCharacterEntry* holding = nullptr;
    for (const auto& entry : window.GetEntries()) {
        const CCharacter* man = entry->GetCharacter();
        if (man->HasJob() && holding == nullptr)
            holding = entry.get();
        else if (!man->HasJob() && !man->IsRuler() && idle.size() < 3)
            idle.push_back(entry.get());
    }
    ASSERT_EQ(idle.size(), 3u);
    ASSERT_NE(holding, nullptr);
    ruler->AddFriend(*const_cast<CCharacter*>(idle[0]->GetCharacter()), GetToday());
    ruler->AddRival(*const_cast<CCharacter*>(idle[1]->GetCharacter()), GetToday());
    struct SRow
    {
        CCharacterEntry* row;
        bool jobShown;
        bool relationShown;
        int16_t relation;
    };
    const SRow rows[] = {
        {idle[0], false, true, 1},
        {idle[1], false, true, 2},
        {idle[2], false, false, 0},
    };
    for (const SRow& expected : rows) {
        SCOPED_TRACE(expected.row->GetValues().name);
        expected.row->Show();
        CFixedWindow* entry = expected.row->GetWindow();
        EXPECT_EQ(entry->GetIcon("jobicon")->IsShown(), expected.jobShown);
        EXPECT_EQ(entry->GetIcon("friend_and_rival_frame")->IsShown(), expected.relationShown);
        if (expected.relationShown)
            EXPECT_EQ(entry->GetIcon("friend_and_rival_frame")->GetSecondFrame(), expected.relation);
    }
    // A man in a post shows its icon; the ruler would show the ruler's.
    holding->Show();
    const CIcon* post = holding->GetWindow()->GetIcon("jobicon");
    EXPECT_TRUE(post->IsShown());
    EXPECT_EQ(post->GetSecondFrame(), holding->GetCharacter()->GetJob().GetTitleType());
    EXPECT_GE(post->GetSecondFrame(), 1);
    EXPECT_LE(post->GetSecondFrame(), 9);
    EXPECT_EQ(GetCharacterJobFrame(*ruler), 10);
    EXPECT_EQ(GetCharacterRelationFrame(*ruler), 1);
    idle[0]->GetWindow()->GetIcon("portrait_dynastic_button")->GetListeners().NotifyClick();
    EXPECT_EQ(screen.dynasticViews, std::vector<CId>{idle[0]->GetCharacter()->GetId()});
}

// The selection window explains itself: a value's sort button names and
// explains the value, a row's value cell shows what makes it up, the
// portrait who the man is, a trait its own text, and the removal button what
// dismissing the present holder would do.
TEST_F(InGameProvincePanelsTest, TheSelectionExplainsItsSortButtonsRowsAndRemoval)
{
    CTestInGameIdler& screen = Enter();
    CProvince* outside = Player().GetCapitalProvince();
    const CCharacter* governor = HolderOfAPost();
    ASSERT_NE(governor, nullptr) << "someone of the player's holds a post";
    CSelectCallback<CCharacter> opener;
    CGovernorSelectionView window(screen, &opener, governor, outside->GetId());
    window.UpdateFilterButtons();
    ASSERT_TRUE(window.IsShown());
    CFixedWindow* sorts = window.GetWindow()->GetWindow("sort_buttons");
    ASSERT_NE(sorts, nullptr);
    struct SSort
    {
        const char* button;
        std::string header;
        std::string body;
    };
    const SSort sortCases[] = {
        {"sortbutton_corruption", Text("STAT_CORRUPT"), Text("STAT_CORRUPT_DESC")},
        {"sortbutton_military", Text("STAT_MARTIAL"), Text("STAT_MARTIAL_DESC")},
        {"sortbutton_prominence", Text("STAT_PROMINENCE"), Text("STAT_PROMINENCE_DESC")},
        {"sortbutton_name", "", ""},
        {"sortbutton_family", "", ""},
        {"sortbutton_objective", "", ""},
    };
    for (const SSort& expected : sortCases) {
        SCOPED_TRACE(expected.button);
        const CButton* button = sorts->GetButton(expected.button);
        ASSERT_NE(button, nullptr);
        const CTooltipText tooltip = window.GetTooltip(*button);
        EXPECT_EQ(tooltip.GetHeader(), expected.header);
        EXPECT_EQ(tooltip.GetBody(), expected.body);
    }

    // A row of an adult man: his values' cells explain his figures, not the
    // value in general.
    ASSERT_FALSE(window.GetEntries().empty());
    CCharacterEntry& row = *window.GetEntries().front();
    auto& man = const_cast<CCharacter&>(*row.GetCharacter());
    ASSERT_TRUE(IsAdultCharacter(man));
    CFixedWindow* cells = row.GetWindow();
    const auto tooltipOf = [&](const char* name) {
        const CWidget* element = cells->GetInstantTextBox(name);
        if (element == nullptr)
            element = cells->FindElement(name);
        if (element == nullptr)
            element = cells->GetIcon(name);
        EXPECT_NE(element, nullptr) << name;
        return element != nullptr ? window.GetTooltip(*element) : CTooltipText();
    };
    EXPECT_NE(tooltipOf("character_military").GetHeader(), Text("STAT_MARTIAL"));
    EXPECT_EQ(tooltipOf("character_military").GetHeader(), CharacterModifierText(man, KEYWORD_MARTIAL));
    EXPECT_EQ(tooltipOf("character_corruption").GetHeader(), CharacterModifierText(man, KEYWORD_CORRUPTION));
    EXPECT_EQ(tooltipOf("portrait_button").GetHeader(), man.GetInfoText().GetHeader());
    EXPECT_EQ(tooltipOf("portrait_button").GetBody(), man.GetInfoText().GetBody());
    EXPECT_TRUE(tooltipOf("character_name").GetHeader().empty());
    // His loyalty: the stored value, the tyranny of his country, then the
    // monthly changes; no tyranny line without tyranny.
    CCountry& employer = *man.GetEmployerTag().GetCountry();
    man.SetLoyalty(CFixedPoint::FromThousandths(45500));
    employer.SetTyranny(CFixedPoint::FromThousandths(2500));
    const std::string withTyranny = tooltipOf("character_loyalty").GetHeader();
    EXPECT_EQ(withTyranny.rfind(Text("BASE") + ": \xA7G" "45.5\xA7W\n" + Text("TYRANNY") + ": \xA7R-2.5\xA7W\n", 0), 0u)
        << withTyranny;
    employer.SetTyranny(CFixedPoint());
    EXPECT_EQ(tooltipOf("character_loyalty").GetHeader(),
              Text("BASE") + ": \xA7G" "45.5\xA7W\n" + CharacterModifierText(man, KEYWORD_MONTHLY_CHARACTER_LOYALTY));
    // A child explains his martial but not his popularity or loyalty.
    CDate born = GetToday();
    born.SetYear(born.GetYear() - 10);
    man.SetBirthDate(born);
    man.UpdateAge(GetToday());
    EXPECT_FALSE(IsAdultCharacter(man));
    EXPECT_TRUE(tooltipOf("character_loyalty").GetHeader().empty());
    EXPECT_TRUE(tooltipOf("character_popularity").GetHeader().empty());
    EXPECT_EQ(tooltipOf("character_finesse").GetHeader(), CharacterModifierText(man, KEYWORD_FINESSE));

    // The present holder's job icon names his post.
    const CWidget* fire = window.GetWindow()->GetWindow("previous_character")->GetButton("character_fire_button");
    ASSERT_NE(fire, nullptr);
    const std::string titleKey =
        CTitleDatabase::GetInstance().GetTitleByType(governor->GetJob().GetTitleType()).GetKey();
    ASSERT_FALSE(titleKey.empty());
    EXPECT_EQ(window.GetTooltip(*fire).GetHeader(), governor->GetDismissalText(titleKey).GetHeader());
    EXPECT_EQ(window.GetTooltip(*fire).GetBody(), governor->GetDismissalText(titleKey).GetBody());
    // The window that gives a title speaks of that title.
    CTitleSelectionView titles(screen, &opener, governor, "title_consort");
    titles.UpdateFilterButtons();
    const CWidget* titleFire = titles.GetWindow()->GetWindow("previous_character")->GetButton("character_fire_button");
    EXPECT_EQ(titles.GetTooltip(*titleFire).GetHeader(), governor->GetDismissalText("title_consort").GetHeader());
    // Without a present holder the button tells nothing.
    CGovernorSelectionView empty(screen, &opener, nullptr, outside->GetId());
    empty.UpdateFilterButtons();
    const CWidget* emptyFire = empty.GetWindow()->GetWindow("previous_character")->GetButton("character_fire_button");
    EXPECT_TRUE(empty.GetTooltip(*emptyFire).GetHeader().empty());
    EXPECT_TRUE(empty.GetTooltip(*emptyFire).GetBody().empty());
}

// The present holder's row stands in its own sub-window under the list, with
// and without a holder, not a sub-window's offset further down the screen.
TEST_F(InGameProvincePanelsTest, ThePresentHoldersRowStandsInItsSubWindow)
{
    CTestInGameIdler& screen = Enter();
    CProvince* outside = Player().GetCapitalProvince();
    const CCharacter* governor = HolderOfAPost();
    ASSERT_NE(governor, nullptr) << "someone of the player's holds a post";
    CSelectCallback<CCharacter> opener;
    for (const CCharacter* holder : {governor, static_cast<const CCharacter*>(nullptr)}) {
        SCOPED_TRACE(holder != nullptr ? "a holder" : "no holder");
        CGovernorSelectionView window(screen, &opener, holder, outside->GetId());
        window.UpdateFilterButtons();
        CFixedWindow* previous = window.GetWindow()->GetWindow("previous_character");
        ASSERT_NE(previous, nullptr);
        const CButton* fire = previous->GetButton("character_fire_button");
        ASSERT_NE(fire, nullptr);
        const CPoint corner = fire->GetScreenPosition() - fire->GetPosition();
        ASSERT_NE(window.GetPresentHolderRow(), nullptr);
        const CIcon* portrait = window.GetPresentHolderRow()->GetWindow()->GetIcon("portrait_button");
        ASSERT_NE(portrait, nullptr);
        EXPECT_EQ(portrait->GetScreenPosition().x, corner.x);
        EXPECT_EQ(portrait->GetScreenPosition().y, corner.y);
        const CPoint size = window.GetWindow()->GetSize();
        EXPECT_LT(portrait->GetScreenPosition().y, window.GetWindow()->GetPosition().y + size.y);
    }
}

// The share columns of a selection row at their widest value, 100%: each
// value fits its cell and stands apart from its neighbour's.
TEST_F(InGameProvincePanelsTest, TheSelectionRowsShareColumnsStandApartAtTheirWidest)
{
    CTestInGameIdler& screen = Enter();
    CProvince* outside = Player().GetCapitalProvince();
    const CCharacter* governor = HolderOfAPost();
    ASSERT_NE(governor, nullptr) << "someone of the player's holds a post";
    CSelectCallback<CCharacter> opener;
    CGovernorSelectionView window(screen, &opener, governor, outside->GetId());
    window.UpdateFilterButtons();
    ASSERT_FALSE(window.GetEntries().empty());
    CFixedWindow* cells = window.GetEntries().front()->GetWindow();
    const char* columns[] = {"character_popularity", "character_loyalty", "character_corruption",
                             "character_prominence"};
    int32_t previousInkEnd = -1;
    int32_t previousBoxEnd = -1;
    for (const char* column : columns) {
        SCOPED_TRACE(column);
        CInstantTextBox* cell = cells->GetInstantTextBox(column);
        ASSERT_NE(cell, nullptr);
        cell->SetText("100%");
        const CInstantText* text = cell->GetVisual();
        ASSERT_NE(text, nullptr);
        ASSERT_NE(text->GetFont(), nullptr);
        const int32_t width = text->GetFont()->GetTextWidth("100%");
        const int32_t left = cell->GetPosition().x;
        EXPECT_LE(width, text->GetBoxWidth()) << "the value fits its cell";
        EXPECT_GE(left, previousBoxEnd) << "the cells do not overlap";
        EXPECT_GE(left - previousInkEnd, 3) << "a gap between the values";
        previousBoxEnd = left + text->GetBoxWidth();
        previousInkEnd = left + width;
    }
    const CWidget* family = cells->FindElement("character_family");
    ASSERT_NE(family, nullptr);
    EXPECT_GE(family->GetPosition().x, previousBoxEnd);
}

// A row of a man in a post shows the post on the job icon: the post's name, what it
// is about and what its title does; a ruler's his title first.
TEST_F(InGameProvincePanelsTest, TheJobIconOfASelectionRowNamesThePost)
{
    Enter();
    const CCharacter* governor = HolderOfAPost();
    ASSERT_NE(governor, nullptr) << "someone of the player's holds a post";
    const CTooltipText post = GetCharacterPostTooltip(*governor, true);
    const CJob& job = governor->GetJob();
    EXPECT_EQ(post.GetHeader(), job.GetOfficeTitleName());
    // What the post is about where that says more than its name, then what
    // its title does.
    const std::string about = job.GetOfficeName(Player().GetPrimaryCulture().GetName());
    const std::string effects = job.GetTitle().IsValid() ? job.GetTitle().GetEffectsText() : std::string();
    if (about != job.GetOfficeTitleName())
        EXPECT_EQ(post.GetBody(), about + (effects.empty() && !job.GetTitle().IsValid() ? "" : "\n\n") + effects);
    else
        EXPECT_EQ(post.GetBody(), effects);
    const CCharacter& ruler = *Player().GetMonarch().Get<CCharacter>();
    const CTooltipText ruling = GetCharacterPostTooltip(ruler, true);
    EXPECT_EQ(ruling.GetHeader().rfind(Player().GetRulerTitle(), 0), 0u) << ruling.GetHeader();
}

TEST_F(InGameProvincePanelsTest, TheGovernorSelectionAsThePlayerSeesIt)
{
    CTestInGameIdler& screen = Enter();
    CSelectCallback<CCharacter> opener;
    CGovernorSelectionView window(screen, &opener, nullptr, Player().GetCapitalProvince()->GetId());
    window.UpdateFilterButtons();
    RunFrames(1);
    ASSERT_NE(window.GetWindow(), nullptr);
    const CPoint at = window.GetWindow()->GetPosition();
    const CPoint size = window.GetWindow()->GetSize();
    const auto [width, height] = screen.GetGui().GetResolution();
    ASSERT_GE(at.x, 0);
    ASSERT_GE(at.y, 0);
    ASSERT_LE(at.x + size.x, width);
    ASSERT_LE(at.y + size.y, height);
    const std::vector<uint32_t> pixels = ReadInterfaceOverBlack(false);
    ExpectScreenshot(pixels, static_cast<uint32_t>(width),
                     {static_cast<uint32_t>(at.x), static_cast<uint32_t>(at.y), static_cast<uint32_t>(size.x),
                      static_cast<uint32_t>(size.y)},
                     "ingame_governor_selection", 8, 60);
}

TEST_F(InGameProvincePanelsTest, AGovernorOfAnotherCountrysRegionIsNotValid)
{
    Enter();
    // The player owns nothing in a region of another country's alone.
    for (const int32_t id : GetCountryDatabase().FindTag("EAS").GetCountry()->GetOwnedProvinces()) {
        const CProvince* province = FindProvince(id);
        if (province == nullptr || province->GetRegions().empty())
            continue;
        const std::string region = province->GetRegions().front()->GetName();
        bool shared = false;
        for (const int32_t mine : Player().GetOwnedProvinces())
            for (const CRegion* other : FindProvince(mine)->GetRegions())
                shared = shared || other->GetName() == region;
        if (shared)
            continue;
        EXPECT_FALSE(CGovernorCommand(region, PlayerTag(), nullptr).IsValid()) << region;
        // Its owner may name one, unless it is the region of his capital,
        // which the ruler governs.
        const CCountry& owner = *GetCountryDatabase().FindTag("EAS").GetCountry();
        bool capital = false;
        if (const CProvince* seat = owner.GetCapitalProvince())
            for (const CRegion* other : seat->GetRegions())
                capital = capital || other->GetName() == region;
        EXPECT_EQ(CGovernorCommand(region, owner.GetTag(), nullptr).IsValid(), !capital) << region;
        return;
    }
    GTEST_SKIP() << "no region of EAS alone";
}

TEST_F(InGameProvincePanelsTest, ViewCityTwiceOpensAndClosesTheCityView)
{
    CTestInGameIdler& screen = Enter();
    screen.ShowProvincePanel(*Player().GetCapitalProvince());
    CColonizedProvinceView& panel = *screen.GetColonizedPanel();
    CButton* city = panel.GetWindow()->GetButton("view_city");
    ASSERT_NE(city, nullptr);
    EXPECT_FALSE(city->IsDisabled()) << "the player's own province";
    panel.ViewCity();
    EXPECT_TRUE(screen.IsCityViewShown());
    EXPECT_EQ(city->GetIndex(), 2);
    panel.ViewCity();
    EXPECT_FALSE(screen.IsCityViewShown());
    EXPECT_EQ(city->GetIndex(), 1);
    // Closing the panel closes the city view.
    panel.ViewCity();
    panel.Close();
    EXPECT_FALSE(screen.IsCityViewShown());
    EXPECT_FALSE(panel.IsShown());
}

TEST_F(InGameProvincePanelsTest, TheCityViewStandsRightOfThePanelAndTakesTheMouseOnlyInside)
{
    CTestInGameIdler& screen = Enter();
    CCityViewWindow* city = screen.GetCityViewWindow();
    ASSERT_NE(city, nullptr);
    ASSERT_NE(city->GetWindow(), nullptr);
    EXPECT_EQ(city->GetWindow()->GetWindowType()->GetName(), "cityview");
    EXPECT_FALSE(city->IsShown()) << "built hidden";
    CCityView* view = dynamic_cast<CGameGraphics&>(screen.GetGraphics()).GetCityView();
    ASSERT_NE(view, nullptr) << "set up on Enter";
    screen.ShowProvincePanel(*Player().GetCapitalProvince());
    CColonizedProvinceView& panel = *screen.GetColonizedPanel();
    panel.ViewCity();
    ASSERT_TRUE(city->IsShown());
    EXPECT_TRUE(view->IsShown());
    // The player's roman town has its scene: the frame's middle is clear.
    EXPECT_FALSE(city->IsEmpty());
    EXPECT_FALSE(city->GetWindow()->GetIcon(CCityViewWindow::EMPTY_BACKGROUND)->IsShown());
    // Level with the panel's top, right of it, and inside the screen.
    const CPoint at = city->GetPosition();
    const CPoint size = city->GetWindow()->GetSize();
    EXPECT_EQ(at.x, panel.GetBackgroundPosition().x + panel.GetBackgroundSize().x);
    EXPECT_EQ(at.y, panel.GetBackgroundPosition().y);
    const auto [width, height] = screen.GetGui().GetResolution();
    EXPECT_LE(at.x + size.x, width);
    EXPECT_LE(at.y + size.y, height);
    // The town is drawn at the frame's corner plus "city_offset".
    EXPECT_EQ(static_cast<int32_t>(view->GetViewport().GetViewport().x), at.x + 10);
    EXPECT_EQ(static_cast<int32_t>(view->GetViewport().GetViewport().y), at.y + 10);
    // Strictly inside: the edges are outside.
    struct SCase
    {
        CPoint cursor;
        bool inside;
    };
    const SCase cases[] = {
        {{at.x, at.y + 5}, false},
        {{at.x + 5, at.y}, false},
        {{at.x + 1, at.y + 1}, true},
        {{at.x + size.x - 1, at.y + size.y - 1}, true},
        {{at.x + size.x, at.y + 5}, false},
        {{at.x + 5, at.y + size.y}, false},
    };
    for (const SCase& entry : cases)
        EXPECT_EQ(city->Contains(entry.cursor), entry.inside) << entry.cursor.x << "," << entry.cursor.y;
    // No province: the plain middle, which says so.
    city->SetProvince(nullptr);
    EXPECT_TRUE(city->IsEmpty());
    EXPECT_TRUE(city->GetWindow()->GetIcon(CCityViewWindow::EMPTY_BACKGROUND)->IsShown());
    EXPECT_TRUE(city->GetWindow()->GetTextBox(CCityViewWindow::EMPTY_TEXT)->IsShown());
    city->SetProvince(Player().GetCapitalProvince());
    // Empty ground: the default tooltip.
    EXPECT_TRUE(city->GetTooltip().GetHeader().empty());
    panel.ViewCity();
    EXPECT_FALSE(view->IsShown()) << "hiding leaves the city view";
}

TEST_F(InGameProvincePanelsTest, TheTownShowsTheProvincesBuildingsAndHousesUnderTheBlendedLight)
{
    CTestInGameIdler& screen = Enter();
    CCityViewWindow& city = *screen.GetCityViewWindow();
    CCityView& view = *dynamic_cast<CGameGraphics&>(screen.GetGraphics()).GetCityView();
    CProvince& capital = *Player().GetCapitalProvince();
    const CBuilding* temple = GetBuildingDatabase().GetBuilding("temple");
    ASSERT_NE(temple, nullptr);
    const auto shown = [&view](const char* name) {
        const CMeshObject* model = view.FindModel(name);
        EXPECT_NE(model, nullptr) << name;
        return model != nullptr && model->IsShown();
    };
    // A building the province lacks shows its "replace_" model; building it
    // swaps the two at the next hand-in.
    capital.RemoveBuilding(*temple, false);
    city.SetProvince(&capital);
    EXPECT_FALSE(shown("temple_0"));
    EXPECT_TRUE(shown("replace_temple_0"));
    capital.SetBuilding(*temple, false);
    EXPECT_FALSE(shown("temple_0")) << "not before the next hand-in";
    city.SetProvince(&capital);
    EXPECT_TRUE(shown("temple_0"));
    EXPECT_FALSE(shown("replace_temple_0"));
    // The house groups by the population in whole units.
    struct SCase
    {
        int32_t thousandths;
        bool second;
        bool third;
    };
    const SCase cases[] = {{150000, false, false}, {151000, true, false}, {250000, true, false}, {251000, true, true}};
    for (const SCase& entry : cases) {
        capital.SetPopulation(0, CFixedPoint::FromThousandths(entry.thousandths));
        capital.SetPopulation(1, CFixedPoint());
        capital.SetPopulation(2, CFixedPoint());
        city.SetProvince(&capital);
        EXPECT_TRUE(shown("houses0_0")) << entry.thousandths;
        EXPECT_EQ(shown("houses1_0"), entry.second) << entry.thousandths;
        EXPECT_EQ(shown("houses2_0"), entry.third) << entry.thousandths;
    }
    // The owned capital without a fort modifier: fort level 1, no walls.
    ASSERT_EQ(capital.GetFortLevel(), 1);
    EXPECT_FALSE(shown("fort1_0"));
    EXPECT_FALSE(shown("fort2_0"));

    // The scene's light: a second "CityLight_0" with the blend of the three.
    ASSERT_NE(city.GetLight(3), nullptr);
    ASSERT_NE(view.GetSceneGroup(view.GetScene()), nullptr);
    EXPECT_EQ(view.GetSceneGroup(view.GetScene())->GetLights(), std::vector<CLight*>{city.GetLight(3)});
    const auto parts = [&city](int32_t slot) {
        const SLight record = city.GetLight(slot)->GetD3DLight();
        SCityLightParts result;
        result.direction = {record.direction[0], record.direction[1], record.direction[2]};
        result.diffuse = record.diffuse;
        result.ambient = record.ambient;
        return result;
    };
    const SCityLightParts expected = CCityViewWindow::Blend(parts(0), parts(1), parts(2));
    const SLight scene = city.GetLight(3)->GetD3DLight();
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(scene.direction[i], expected.direction[i]) << i;
    EXPECT_FLOAT_EQ(scene.diffuse.r, expected.diffuse.r);
    EXPECT_FLOAT_EQ(scene.diffuse.b, expected.diffuse.b);
    EXPECT_FLOAT_EQ(scene.ambient.g, expected.ambient.g);
    EXPECT_FLOAT_EQ(scene.specular.r, city.GetLight(0)->GetD3DLight().specular.r) << "the rest stays CityLight_0's";
    EXPECT_NE(scene.diffuse.g, city.GetLight(0)->GetD3DLight().diffuse.g) << "the three lights differ";
}

TEST_F(InGameProvincePanelsTest, TheGrantTitleViewListsWhatMayBeGrantedUpToItsLimit)
{
    CTestInGameIdler& screen = Enter();
    const CTitle& honour = CTitleDatabase::GetInstance().GetTitle("title_friend_of_the_people");
    ASSERT_TRUE(honour.IsValid());
    ASSERT_EQ(honour.GetGrantLimit(), 2);
    // The honour asks a treasury that pays for it: enough for both holders.
    Player().SetTreasury(CFixedPoint::FromThousandths(100000));
    std::vector<CCharacter*> candidates;
    for (const CIdRef& member : Player().GetCharacters())
        if (auto* character = member.Get<CCharacter>(); character != nullptr && CGrantTitleView::CanGrant(honour, *character))
            candidates.push_back(character);
    ASSERT_GE(candidates.size(), 3u) << "the sample country has three who may be honoured";
    const auto post = [&screen](std::unique_ptr<CCommand> command) { screen.PostCommand(std::move(command)); };
    const auto listed = [](const CGrantTitleView& view) {
        std::vector<std::string> keys;
        for (const CListEntry* row : view.GetWindow()->GetListBox("title_listbox")->GetRows())
            keys.push_back(dynamic_cast<const CTitleEntry&>(*row).GetTitle().GetKey());
        return keys;
    };

    // Only the grantable honour: no office, court or senate title.
    CGrantTitleView first(screen, *candidates[0], post);
    ASSERT_NE(first.GetWindow(), nullptr);
    EXPECT_TRUE(first.IsShown());
    ASSERT_EQ(listed(first), std::vector<std::string>{"title_friend_of_the_people"});
    auto& row = dynamic_cast<CTitleEntry&>(*first.GetWindow()->GetListBox("title_listbox")->GetRows().front());
    // The grant button tells what granting does, without a trailing line feed.
    const CWidget* button = row.GetWindow()->GetButton("title_entry_select_button");
    ASSERT_NE(button, nullptr);
    const std::string effect = row.GetTooltip(*button).GetHeader();
    ASSERT_FALSE(effect.empty());
    EXPECT_NE(effect.back(), '\n');
    EXPECT_EQ(first.GetTooltip(*button).GetHeader(), effect) << "the view asks its rows";

    // The grant goes out; once it has run the title leaves the list.
    row.Select();
    ASSERT_EQ(screen.posted.size(), 1u);
    const auto* grant = dynamic_cast<const CGrantTitleCommand*>(screen.posted.back().get());
    ASSERT_NE(grant, nullptr) << "grant_title_command";
    EXPECT_EQ(grant->GetTitle(), "title_friend_of_the_people");
    EXPECT_EQ(grant->GetCountry(), PlayerTag());
    ASSERT_TRUE(grant->IsValid());
    screen.posted.back()->Execute();
    EXPECT_TRUE(candidates[0]->HoldsTitle(honour));
    first.Validate();
    EXPECT_TRUE(listed(first).empty());

    // A second holder fills the limit of two: a third may not have it.
    CGrantTitleView second(screen, *candidates[1], post);
    ASSERT_EQ(listed(second).size(), 1u);
    dynamic_cast<CTitleEntry&>(*second.GetWindow()->GetListBox("title_listbox")->GetRows().front()).Select();
    screen.posted.back()->Execute();
    CGrantTitleView third(screen, *candidates[2], post);
    EXPECT_TRUE(listed(third).empty());
    // "button_close" only hides.
    third.Hide();
    EXPECT_FALSE(third.IsShown());
    third.Show();
    EXPECT_TRUE(third.IsShown());
}

TEST_F(InGameProvincePanelsTest, TraitAndTitleRowsShowTheirOwnIconsAndExplainThemselves)
{
    CTestInGameIdler& screen = Enter();
    CGraphicalObject* parent = nullptr;
    const CTrait& brave = CTraitDatabase::GetInstance().GetTrait("brave");
    ASSERT_TRUE(brave.IsValid());
    CTraitEntry trait(brave, screen, parent);
    ASSERT_NE(trait.GetWindow(), nullptr);
    const CIcon* icon = trait.GetWindow()->GetIcon("trait_icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetVisual()->GetType()->GetName(), "GFX_trait_brave");
    EXPECT_EQ(trait.GetTooltip().GetHeader(), brave.GetName());
    EXPECT_EQ(trait.GetTooltip().GetBody(), brave.GetDescription());

    const CTitle& ruler = CTitleDatabase::GetInstance().GetTitle("title_ruler");
    CCharacterTitleEntry title(ruler, screen, parent, PlayerTag(), CId());
    EXPECT_EQ(title.GetWindow()->GetIcon("title_icon")->GetVisual()->GetType()->GetName(), "GFX_title_ruler");
    EXPECT_EQ(title.GetTooltip().GetHeader(), ruler.GetNameForCountry(PlayerTag()));
    EXPECT_NE(title.GetTooltip().GetBody().find(ruler.GetEffectsText()), std::string::npos);

    // A character's row in the selection window shows his traits and titles.
    const CCharacter* ruled = nullptr;
    for (const CIdRef& member : Player().GetCharacters())
        if (const auto* character = member.Get<CCharacter>();
            character != nullptr && !character->GetTraits().IsEmpty() && (ruled == nullptr || !character->GetTitles().IsEmpty()))
            ruled = character;
    ASSERT_NE(ruled, nullptr) << "someone of the player's has a trait";
    CCharacterSelectionView window(screen, nullptr, nullptr, PlayerTag(), "", 2);
    window.UpdateFilterButtons();
    for (const auto& entry : window.GetEntries()) {
        if (entry->GetCharacter() != ruled)
            continue;
        const COverlappingElementsBox* traits = entry->GetWindow()->GetOverlappingElementsBox("traits");
        const COverlappingElementsBox* titles = entry->GetWindow()->GetOverlappingElementsBox("titles");
        ASSERT_NE(traits, nullptr);
        ASSERT_NE(titles, nullptr);
        EXPECT_EQ(traits->GetCount(), ruled->GetTraits().GetCount());
        EXPECT_EQ(titles->GetCount(), ruled->GetTitles().GetCount());
        // Hovering a trait's icon explains the trait.
        const auto& first = dynamic_cast<const CTraitEntry&>(*traits->GetMembers().front());
        const CWidget& hovered = *first.GetWindow()->GetIcon("trait_icon");
        EXPECT_TRUE(window.OwnsElement(hovered));
        EXPECT_EQ(window.GetTooltip(hovered).GetHeader(), first.GetTrait().GetName());
        return;
    }
    ADD_FAILURE() << "the character has no row";
}

TEST_F(InGameProvincePanelsTest, ShieldsShowTheirCountriesAndRowIconsTheirTooltips)
{
    CTestInGameIdler& screen = Enter();
    CProvince& capital = *Player().GetCapitalProvince();
    screen.ShowProvincePanel(capital);
    CColonizedProvinceView& panel = *screen.GetColonizedPanel();
    CFixedWindow* window = panel.GetWindow();
    EXPECT_EQ(window->GetIcon("pv_shield")->GetIndex(), PlayerTag().GetIndex());
    CListBox* cores = window->GetListBox("core_box");
    ASSERT_GT(cores->GetRowCount(), 0);
    const auto& core = dynamic_cast<const CProvinceCoreEntry&>(*cores->GetRows().front());
    const CIcon& flag = *core.GetWindow()->GetIcon("core_flag");
    EXPECT_EQ(flag.GetIndex(), core.GetCountry().GetIndex());
    // The icon inside the row explains the core, as the row does.
    EXPECT_TRUE(panel.OwnsElement(flag));
    EXPECT_NE(panel.GetTooltip(flag).GetHeader().find(core.GetCountry().GetName()), std::string::npos);
    // A building slot's picture names its building.
    const CListBox* buildings = window->GetListBox("buildings_box1");
    for (const CListEntry* row : buildings->GetRows()) {
        const auto& slot = dynamic_cast<const CProvinceBuildingEntry&>(*row);
        const CIcon& picture = *slot.GetWindow()->GetIcon("strip_buildings");
        EXPECT_EQ(panel.GetTooltip(picture).GetHeader(), slot.GetTooltip().GetHeader());
    }
    // Another country holding the province: its shield, named.
    const CCountryTag other = GetCountryDatabase().FindTag("EAS");
    capital.SetController(other, CDate(), false);
    panel.SetProvince(&capital);
    const CIcon& occupier = *window->GetIcon("pv_occupier_shield");
    EXPECT_TRUE(occupier.IsShown());
    EXPECT_EQ(occupier.GetIndex(), other.GetIndex());
    EXPECT_EQ(panel.GetTooltip(occupier).GetHeader(), other.GetName());
}

// The manpower figure's tooltip holds its base and every modifier between
// the base and the figure: a plague's quarter less shows as a line of its
// own.
TEST_F(InGameProvincePanelsTest, TheManpowerTooltipExplainsTheFigureFromItsBase)
{
    CTestInGameIdler& screen = Enter();
    CProvince& capital = *Player().GetCapitalProvince();
    capital.AddTimedModifier("plague", 30);
    screen.ShowProvincePanel(capital);
    CColonizedProvinceView& panel = *screen.GetColonizedPanel();
    const CWidget* figure = panel.GetWindow()->GetTextBox("manpower");
    ASSERT_NE(figure, nullptr);
    const int64_t base = capital.GetBaseManpower().GetThousandths();
    ASSERT_GT(base, 0);
    const CModifier& modifiers = capital.GetModifiers();
    const int64_t added = modifiers.GetKeywordValue(KEYWORD_LOCAL_MANPOWER).GetThousandths();
    const int64_t share = modifiers.GetKeywordValue(KEYWORD_LOCAL_MANPOWER_MODIFIER).GetThousandths();
    ASSERT_EQ(share, -250) << "the plague takes a quarter";
    EXPECT_EQ(capital.GetManpower().GetThousandths(), (base + added) * (1000 + share) / 1000);
    // Base, the men added, the shares: each line of the figure's making.
    const std::string body = panel.GetTooltip(*figure).GetBody();
    const std::string lines = Text("BASE") + ": \xA7Y" + FormatAmount(capital.GetBaseManpower()) + "\xA7W\n" +
                              modifiers.GetBreakdownText(FindModifierKindIndex(KEYWORD_LOCAL_MANPOWER),
                                                         CFixedPoint::FromThousandths(1000000)) +
                              modifiers.GetBreakdownText(FindModifierKindIndex(KEYWORD_LOCAL_MANPOWER_MODIFIER),
                                                         CFixedPoint::FromThousandths(1000));
    EXPECT_EQ(body.rfind(lines, 0), 0u) << body;
    const std::string plague = GetText(TARN_SOURCE_LOCATION, "plague").GetString(GetSettings().GetTextFormat());
    EXPECT_NE(body.find(plague), std::string::npos) << body;
}

// The strait icon stands on the panel of a province with a sea crossing and
// names each crossing; a province without one shows none.
TEST_F(InGameProvincePanelsTest, TheStraitIconShowsOnlyWhereArmiesCrossTheSea)
{
    CTestInGameIdler& screen = Enter();
    CProvince* crossing = nullptr;
    CProvince* inland = nullptr;
    for (int32_t id = 1; id < GetGameState()->GetProvinceCount(); ++id) {
        CProvince* province = GetGameState()->GetProvince(id);
        if (province == nullptr || !province->IsLand())
            continue;
        CProvince*& slot = province->GetSeaLinks().empty() ? inland : crossing;
        if (slot == nullptr)
            slot = province;
    }
    ASSERT_NE(crossing, nullptr) << "the sample world has a strait";
    ASSERT_NE(inland, nullptr);
    for (CProvince* province : {crossing, inland}) {
        SCOPED_TRACE(province->GetName());
        screen.ShowProvincePanel(*province);
        CProvinceView* panel = province->HasOwner() ? static_cast<CProvinceView*>(screen.GetColonizedPanel())
                                                    : static_cast<CProvinceView*>(screen.GetUncolonizedPanel());
        const CIcon* strait = panel->GetWindow()->GetIcon("icon_strait");
        ASSERT_NE(strait, nullptr);
        const std::vector<CProvince::SSeaLink> links = province->GetSeaLinks();
        EXPECT_EQ(strait->IsShown(), !links.empty());
        const CTooltipText tooltip = panel->GetTooltip(*strait);
        std::string expected;
        for (const CProvince::SSeaLink& link : links)
            expected += "Crossing to " + GetGameState()->GetProvince(link.neighbour)->GetName() + " over " +
                        GetGameState()->GetProvince(link.through)->GetName() + "\n";
        EXPECT_EQ(tooltip.GetHeader(), expected);
        EXPECT_EQ(tooltip.GetBody(), "Armies can cross the strait without ships.");
    }
}

TEST_F(InGameProvincePanelsTest, ThePanelOfTheCapitalAsThePlayerSeesIt)
{
    CTestInGameIdler& screen = Enter();
    screen.ShowProvincePanel(*Player().GetCapitalProvince());
    RunFrames(1);
    CFixedWindow* window = screen.GetColonizedPanel()->GetWindow();
    ASSERT_TRUE(window->IsShown());
    const auto [width, height] = screen.GetGui().GetResolution();
    ASSERT_EQ(width, 1024);
    ASSERT_EQ(height, 768);
    const CPoint at = window->GetPosition();
    const CPoint size = window->GetSize();
    ASSERT_GE(at.y, 0);
    ASSERT_LE(at.y + size.y, height);
    // The lower half's lines and boxes stand apart: the cores' shields beside
    // the timed modifiers, above the ties, and all inside the frame.
    const char* const lower[] = {"label_research", "label_buildings", "buildings_box1", "buildings_box2",
                                 "traderoutes_box", "temp_mods_box",  "core_box",       "info_list"};
    std::vector<std::pair<std::string, std::array<int32_t, 4>>> boxes;
    for (const char* name : lower) {
        const CTextBox* text = window->GetTextBox(name);
        const CListBox* list = window->GetListBox(name);
        const CWidget* element = text != nullptr ? static_cast<const CWidget*>(text) : list;
        ASSERT_NE(element, nullptr) << name;
        // Within the panel, from its corner.
        const CPoint place = element->GetPosition();
        const CPoint extent = text != nullptr ? text->GetSize() : list->GetSize();
        EXPECT_GE(place.x, 0) << name;
        EXPECT_LE(place.y + extent.y, size.y - 2) << name;
        boxes.push_back({name, {place.x, place.y, place.x + extent.x, place.y + extent.y}});
    }
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const auto& [a, ra] = boxes[i];
            const auto& [b, rb] = boxes[j];
            const bool apart = ra[2] <= rb[0] || rb[2] <= ra[0] || ra[3] <= rb[1] || rb[3] <= ra[1];
            EXPECT_TRUE(apart) << a << " and " << b << " overlap";
        }
    const std::vector<uint32_t> pixels = ReadInterfaceOverBlack(false);
    ExpectScreenshot(pixels, static_cast<uint32_t>(width),
                     {static_cast<uint32_t>(at.x), static_cast<uint32_t>(at.y), static_cast<uint32_t>(size.x),
                      static_cast<uint32_t>(size.y)},
                     "ingame_province_panel", 8, 60);
}

// Another country's province: the panel names the owner's standing, lists
// the actions the player may take toward the owner beside it (the town's
// window takes their place while it is open), and the governor's dynasty
// button opens his dynastic view.
TEST_F(InGameProvincePanelsTest, AnotherCountrysProvinceListsTheActionsTowardItsOwner)
{
    CTestInGameIdler& screen = Enter();
    CCountry& owner = *GetCountryDatabase().FindTag("EAS").GetCountry();
    CProvince* province = owner.GetCapitalProvince();
    ASSERT_NE(province, nullptr);
    screen.ShowProvincePanel(*province);
    CColonizedProvinceView& panel = *screen.GetColonizedPanel();
    CFixedWindow* window = panel.GetWindow();
    ASSERT_TRUE(panel.IsShown());
    EXPECT_EQ(TextOf(window, "country_reputation"), owner.GetBadboyText());
    EXPECT_FALSE(TextOf(window, "country_reputation").empty());

    std::vector<std::unique_ptr<CDiplomaticAction>> actions;
    Player().GetDiplomaticActions(actions, owner.GetTag(), province);
    ASSERT_FALSE(actions.empty()) << "the player may do something toward another country";
    CListBox* list = window->GetListBox("action_list");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetRowCount(), static_cast<int32_t>(actions.size()));
    EXPECT_TRUE(list->IsShown());
    for (size_t i = 0; i < actions.size(); ++i) {
        const auto* row = dynamic_cast<const CDiplomaticActionEntry*>(list->GetRows()[i]);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->Matches(*actions[i])) << i;
        EXPECT_EQ(row->GetAction().GetRecipient().GetIndex(), owner.GetTag().GetIndex());
        const CButton* button = row->GetWindow()->GetButton("action_button");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetText(), actions[i]->GetTitle());
        EXPECT_EQ(row->GetWindow()->GetSize(), (CPoint{264, 30}));
    }
    // Beside the panel, on the screen.
    const auto [width, height] = screen.GetGui().GetResolution();
    const CPoint first = list->GetRows().front()->GetWindow()->GetButton("action_button")->GetScreenPosition();
    EXPECT_GE(first.x, window->GetPosition().x + panel.GetBackgroundSize().x);
    EXPECT_LE(first.x + 264 + 12, width);
    EXPECT_GE(first.y, window->GetPosition().y);
    EXPECT_LE(first.y + 318, height);
    // As tall as its rows, up to its most: then it scrolls.
    EXPECT_EQ(list->GetSize().y, std::min(318, list->GetContentSize().y));

    // The governor, or the ruler in the capital's region: his dynasty.
    const CCharacter* governor = panel.GetGovernor();
    ASSERT_NE(governor, nullptr);
    CIcon* dynasty = window->GetIcon("portrait_dynastic_button");
    ASSERT_NE(dynasty, nullptr);
    EXPECT_TRUE(dynasty->IsShown());
    EXPECT_FALSE(dynasty->IsDisabled());
    dynasty->GetListeners().NotifyClick();
    EXPECT_EQ(screen.dynasticViews, std::vector<CId>{governor->GetId()});
    // His title has no rule that withdraws it: no mark.
    EXPECT_FALSE(panel.IsGovernorTitleDue());
    EXPECT_FALSE(window->GetIcon("timeleft_icon")->IsShown());

    // The town's window stands where the actions do.
    panel.ViewCity();
    RunFrames(1);
    ASSERT_TRUE(screen.IsCityViewShown());
    EXPECT_FALSE(list->IsShown());
    panel.ViewCity();
    RunFrames(1);
    EXPECT_TRUE(list->IsShown());

    // The player's own province: what he may do at home (a triumph, free
    // hands, an assassination ...).
    CProvince& capital = *Player().GetCapitalProvince();
    screen.ShowProvincePanel(capital);
    Player().GetDiplomaticActions(actions, PlayerTag(), &capital);
    EXPECT_EQ(list->GetRowCount(), static_cast<int32_t>(actions.size()));
    for (size_t i = 0; i < actions.size() && i < list->GetRows().size(); ++i)
        EXPECT_TRUE(dynamic_cast<const CDiplomaticActionEntry&>(*list->GetRows()[i]).Matches(*actions[i])) << i;
    EXPECT_EQ(TextOf(window, "country_reputation"), Player().GetBadboyText());
    EXPECT_EQ(list->GetSize().y, list->GetContentSize().y) << "a few rows take no more room than they need";
}

TEST_F(InGameProvincePanelsTest, AnotherCountrysProvinceAsThePlayerSeesIt)
{
    CTestInGameIdler& screen = Enter();
    screen.ShowProvincePanel(*GetCountryDatabase().FindTag("EAS").GetCountry()->GetCapitalProvince());
    RunFrames(1);
    CFixedWindow* window = screen.GetColonizedPanel()->GetWindow();
    ASSERT_TRUE(window->IsShown());
    const auto [width, height] = screen.GetGui().GetResolution();
    const CPoint at = window->GetPosition();
    const CPoint size = window->GetSize();
    // The panel and the actions beside it.
    const CListBox* list = window->GetListBox("action_list");
    ASSERT_GT(list->GetRowCount(), 0);
    const int32_t right =
        list->GetRows().front()->GetWindow()->GetButton("action_button")->GetScreenPosition().x + 264 + 12;
    ASSERT_LE(right, width);
    ASSERT_LE(at.y + size.y, height);
    const std::vector<uint32_t> pixels = ReadInterfaceOverBlack(false);
    ExpectScreenshot(pixels, static_cast<uint32_t>(width),
                     {static_cast<uint32_t>(at.x), static_cast<uint32_t>(at.y), static_cast<uint32_t>(right - at.x),
                      static_cast<uint32_t>(size.y)},
                     "ingame_foreign_province_panel", 8, 60);
}

// An owner with many ties: the info list's rows stand inside the panel, the
// lowest whole above its lower edge, and the list scrolls to the others.
TEST_F(InGameProvincePanelsTest, TheInfoListsLowestLineStandsWholeInsideThePanel)
{
    PrepareGame();
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 0; index < countries.GetCount(); ++index) {
        const CCountry* other = countries.GetCountry(index);
        if (other == nullptr || !other->Exists() || other->GetTag() == PlayerTag())
            continue;
        Player().GetRelation(index).SetMilitaryAccess(true);
        other->GetRelation(PlayerTag()).SetMilitaryAccess(true);
    }
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(1);
    screen.ShowProvincePanel(*Player().GetCapitalProvince());
    RunFrames(1);
    CFixedWindow* window = screen.GetColonizedPanel()->GetWindow();
    ASSERT_TRUE(window->IsShown());
    CListBox* list = window->GetListBox("info_list");
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->GetRows().size(), 3u) << "the access lines wrap";
    const CPoint at = window->GetPosition();
    const CPoint size = window->GetSize();
    int32_t shown = 0;
    for (CListEntry* row : list->GetRows()) {
        CFixedWindow* entry = row->GetWindow();
        if (entry == nullptr || !entry->IsShown())
            continue;
        ++shown;
        const CPoint place = entry->GetScreenPosition();
        EXPECT_LE(place.y + entry->GetSize().y, at.y + size.y - 2) << entry->GetInstantTextBox("text")->GetText();
    }
    EXPECT_GE(shown, 2);
    ASSERT_NE(list->GetScrollbar(), nullptr);
    EXPECT_TRUE(list->GetScrollbar()->IsShown()) << "more rows than fit";
    const auto [width, height] = screen.GetGui().GetResolution();
    ExpectScreenshot(ReadInterfaceOverBlack(false), static_cast<uint32_t>(width),
                     {static_cast<uint32_t>(at.x), static_cast<uint32_t>(at.y + size.y - 100),
                      static_cast<uint32_t>(size.x), 100u},
                     "ingame_province_panel_info_list", 8, 30);
}

TEST_F(InGameProvincePanelsTest, AFreeSlotOfAnotherCountrysProvinceProposesTheRouteThroughAnEnvoy)
{
    CTestInGameIdler& screen = Enter();
    // A province of another country with a free slot and a partner among
    // the player's provinces.
    CProvince* foreign = nullptr;
    for (int32_t id = 1; id < GetGameState()->GetProvinceCount() && foreign == nullptr; ++id)
        if (CProvince* province = GetGameState()->GetProvince(id);
            province != nullptr && province->HasOwner() && !(province->GetOwner() == PlayerTag()) &&
            province->GetOwner().GetLetters() != "XXX" && province->GetFreeTradeRoutes() > 0 &&
            !CTradeRouteDialog::FindTargets(*province, PlayerTag()).empty())
            foreign = province;
    ASSERT_NE(foreign, nullptr) << "the sample world has a foreign province to trade with";
    screen.ShowProvincePanel(*foreign);
    CColonizedProvinceView& panel = *screen.GetColonizedPanel();
    EXPECT_EQ(panel.GetActionView().GetTarget(), foreign->GetOwner());
    FreePlayersMenOfTheirParties();
    const CCharacter* envoy = panel.CheckEnvoy();
    ASSERT_NE(envoy, nullptr) << "the player has a man who may go";
    EXPECT_TRUE(CanActAsEnvoy(*envoy, PlayerTag()));
    CListBox& routes = *panel.GetWindow()->GetListBox("traderoutes_box");
    auto* slot = dynamic_cast<CProvinceTradeRouteEntry*>(routes.GetRows().back());
    ASSERT_NE(slot, nullptr);
    ASSERT_EQ(slot->FindActiveRoute(), nullptr);
    CTradeRouteAction probe(CIdRef(envoy->GetId(), envoy->GetName()), PlayerTag(), foreign->GetOwner(),
                            GetGameState()->GetDate(), foreign, nullptr);
    EXPECT_EQ(slot->IsEnabled(), probe.IsPossible());
    // The choice of a partner goes out as the proposal, not as a route.
    CProvince& partner = *CTradeRouteDialog::FindTargets(*foreign, PlayerTag()).front();
    slot->OnTargetSelected(partner);
    ASSERT_EQ(screen.posted.size(), 1u);
    const auto* command = dynamic_cast<const CDiplomaticActionCommand*>(screen.posted.back().get());
    ASSERT_NE(command, nullptr) << "a diplomatic action, not create_traderoute";
    const auto* action = dynamic_cast<const CTradeRouteAction*>(&command->GetAction());
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetActor(), PlayerTag());
    EXPECT_EQ(action->GetRecipient(), foreign->GetOwner());
    EXPECT_EQ(action->GetFrom(), foreign);
    EXPECT_EQ(action->GetTo(), &partner);

    // The barbarians holding a province of the player's are its target.
    CProvince& capital = *Player().GetCapitalProvince();
    const CCountryTag barbarians = GetCountryDatabase().FindTag("BAR");
    ASSERT_NE(barbarians.GetIndex(), 0);
    EXPECT_EQ(CDiplomaticActionTarget::TargetFor(capital, PlayerTag()), PlayerTag());
    capital.SetController(barbarians, CDate(), false);
    EXPECT_EQ(CDiplomaticActionTarget::TargetFor(capital, PlayerTag()), barbarians);
    EXPECT_EQ(CDiplomaticActionTarget::TargetFor(*foreign, PlayerTag()), foreign->GetOwner());
}

TEST_F(InGameProvincePanelsTest, TheHostDropsAJoinedMachinesGovernorForAnotherCountry)
{
    const CCountryTag eastfold = GetCountryDatabase().FindTag("EAS");
    GetGameState()->AddPlayer({"Livia", 2, eastfold});
    GetGameState()->SetController(eastfold, CGameState::CONTROLLER_REMOTE_HUMAN);
    PrepareGame();
    // The sample country holds only its capital's region: a province of
    // another region becomes its own.
    CProvince* redmarsh = FindProvince(18);
    ASSERT_NE(redmarsh, nullptr);
    redmarsh->ChangeOwner(PlayerTag(), GetToday(), false, true);
    const CGameVersion version("Tarn 1.0");
    int32_t port = 0;
    CTestInGameIdler& screen = HostGame(version, port);
    ASSERT_NE(port, 0);
    ASSERT_NE(screen.GetSession(), nullptr);

    // A region of the host's country outside its capital's, and a man of
    // the host's who may govern it.
    CProvince* province = OutsideTheCapitalsRegion();
    ASSERT_NE(province, nullptr);
    const std::string region = province->GetRegions().front()->GetName();
    const CCharacter* candidate = nullptr;
    for (const CIdRef& member : Player().GetCharacters())
        if (const auto* character = member.Get<CCharacter>();
            candidate == nullptr && character != nullptr && CanAppointGovernor(*character, PlayerTag(), region))
            candidate = character;
    ASSERT_NE(candidate, nullptr);
    const CId before = Player().GetGovernorId(region);
    ASSERT_FALSE(before == candidate->GetId());
    ASSERT_TRUE(CGovernorCommand(region, PlayerTag(), candidate).IsValid()) << "valid where it runs";

    // The joined machine plays Eastfold and names a governor for Aldmoor.
    const CCountryTag aldmoor = PlayerTag();
    const auto joinedMachine = [&]() -> std::string {
        GetGameState()->SetIdler(nullptr);
        CSession client("Client", "127.0.0.1", SESSION_MODE_CLIENT, port, 1, 0, 0, version);
        client.GetTransport().SetServiceTimeout(1);
        jointest::SetJoinWaits(client);
        if (!client.Connect(0) || client.GetState() != SESSION_STATE_GAME_STATE_RECEIVED)
            return "not admitted";
        client.Synchronise();
        client.PostCommand(std::make_unique<CGovernorCommand>(region, aldmoor, candidate));
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < end) {
            client.ExecuteCommands();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return "sent";
    };
    const auto hostTurn = [&] { screen.CInGameIdler::Update(); };
    const SChildProcessRun run = RunChildProcess(joinedMachine, hostTurn, jointest::CHILD_LIMIT);
    ASSERT_TRUE(run.ended);
    ASSERT_TRUE(run.succeeded);
    EXPECT_EQ(run.report, "sent");
    // The command left before the child ended; the host's frames take it in.
    const auto refused = [this] {
        for (const platformtest::SLogLine& line : m_log->GetLines())
            if (line.text.find("the sender does not play that country") != std::string::npos)
                return true;
        return false;
    };
    const auto end = std::chrono::steady_clock::now() + jointest::JOIN_LIMIT;
    while (!refused() && std::chrono::steady_clock::now() < end)
        hostTurn();
    EXPECT_TRUE(refused());
    EXPECT_TRUE(Player().GetGovernorId(region) == before) << "the governor stays";
}

TEST_F(InGameProvincePanelsTest, TheMapWidgetKeepsItsColoursOverADeviceReset)
{
    CTestInGameIdler& screen = Enter();
    CGraphics& graphics = screen.GetGraphics();
    const CMap& map = *GetMap();
    // One colour a province id, alpha 0: every one draws opaque.
    std::vector<uint32_t> colours(static_cast<size_t>(GetGameState()->GetProvinceCount()) + 1);
    for (size_t id = 0; id < colours.size(); ++id)
        colours[id] = static_cast<uint32_t>((id * 37) % 256) << 16 | static_cast<uint32_t>((id * 91) % 256) << 8 | 0x40u;
    CMapWidget widget(graphics, 100, 100, 375, 301, map.GetWidth(), map.GetHeight(), colours);
    EXPECT_EQ(widget.GetGridWidth(), map.GetWidth() / 10);
    EXPECT_EQ(widget.GetGridHeight(), map.GetHeight() / 10);
    ASSERT_NE(widget.GetTexture(), nullptr);
    const auto read = [&graphics, &widget] {
        std::vector<uint32_t> pixels;
        EXPECT_EQ(graphics.GetDevice().GetRenderTargetData(*widget.GetTexture()->GetSurfaceLevel(0), pixels), D3D_OK);
        return pixels;
    };
    const std::vector<uint32_t> before = read();
    ASSERT_EQ(before.size(), static_cast<size_t>(CMapWidget::TEXTURE_SIZE * CMapWidget::TEXTURE_SIZE));
    // Some province colour reached the texture, opaque.
    size_t coloured = 0;
    for (const uint32_t pixel : before)
        coloured += (pixel & 0xFF) == 0x40u && (pixel >> 24) == 0xFFu ? 1 : 0;
    EXPECT_GT(coloured, 0u);
    // A new zoom renders nothing again.
    const int32_t renders = widget.GetRenderCount();
    widget.SetZoom(3.0f);
    EXPECT_EQ(widget.GetRenderCount(), renders);
    // Lost, the texture goes; reset, it comes back the same.
    widget.OnLostDevice();
    EXPECT_EQ(widget.GetTexture(), nullptr);
    widget.OnResetDevice();
    ASSERT_NE(widget.GetTexture(), nullptr);
    EXPECT_EQ(read(), before);
    graphics.BeginScene(false);
    widget.Draw();
    graphics.EndScene();
}
} // namespace

namespace
{
// The numbers written after "+" or "-" in a text, "%" or not, as
// thousandths of what they show.
std::vector<int64_t> SignedFigures(const std::string& text)
{
    std::vector<int64_t> figures;
    for (size_t at = 0; (at = text.find_first_of("+-", at)) != std::string::npos; ++at) {
        size_t end = at + 1;
        while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) != 0 || text[end] == '.'))
            ++end;
        if (end == at + 1)
            continue;
        const double value = std::stod(text.substr(at + 1, end - at - 1));
        figures.push_back(static_cast<int64_t>(std::llround(value * 1000.0)) * (text[at] == '-' ? -1 : 1));
    }
    return figures;
}
} // namespace

// The header's figures explained as a player reads them: the supply limit's
// rule, the fort's garrison only for the province's holder, the population
// growth's base and every modifier that adds to it (together the figure the
// panel shows), research and manpower from their base.
TEST_F(InGameProvincePanelsTest, TheFiguresTooltipsExplainWhereEachComesFrom)
{
    CTestInGameIdler& screen = Enter();
    CProvince& capital = *Player().GetCapitalProvince();
    screen.ShowProvincePanel(capital);
    CColonizedProvinceView& panel = *screen.GetColonizedPanel();
    CFixedWindow* window = panel.GetWindow();
    const auto tooltipOf = [&](const char* name) {
        CWidget* element = window->FindElement(name);
        EXPECT_NE(element, nullptr) << name;
        return element != nullptr ? panel.GetTooltip(*element) : CTooltipText();
    };
    struct SCase
    {
        const char* element;
        std::string header;
        std::string bodyStart;
    };
    const std::string growthBase = "Base: \xA7G+3.0%\xA7W\n";
    const SCase cases[] = {
        {"supply_limit", "Supply limit", capital.GetSupplyText(PlayerTag())},
        {"label_supply_limit", "Supply limit", capital.GetSupplyText(PlayerTag())},
        {"maxattrition", "Maximum attrition", ""},
        {"fort_level", "Fort level: \xA7G1\xA7W/4\nGarrison: \xA7G" + FixedPointToString(capital.GetGarrison().GetThousandths()) +
                           "\xA7W/" + FixedPointToString(capital.GetMaxGarrison().GetThousandths()),
         "How well the province holds out in a siege\n"},
        {"research", "Research points", "Base: " + FixedPointToStringFixed(capital.GetBaseResearch().GetThousandths(), 1) + "\n"},
        {"manpower", "Manpower", "Base: \xA7Y" + FormatAmount(capital.GetBaseManpower()) + "\xA7W\n"},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.element);
        const CTooltipText tooltip = tooltipOf(test.element);
        EXPECT_EQ(tooltip.GetHeader(), test.header);
        EXPECT_EQ(tooltip.GetBody().substr(0, test.bodyStart.size()), test.bodyStart);
    }
    // The capital's manpower and research come from more than their base.
    EXPECT_GT(tooltipOf("manpower").GetBody().size(), cases[5].bodyStart.size());
    EXPECT_GT(tooltipOf("research").GetBody().size(), cases[4].bodyStart.size());

    // Population growth: the lines add up to the growth the panel shows.
    const CTooltipText growth = tooltipOf("popgrowth");
    EXPECT_EQ(growth.GetHeader().substr(0, growthBase.size()), growthBase);
    EXPECT_TRUE(growth.GetBody().empty());
    int64_t sum = 0;
    for (const int64_t figure : SignedFigures(growth.GetHeader()))
        sum += figure;
    const int64_t expected = int64_t{GetDefines().GetCountry(5).GetThousandths()} +
                             capital.GetModifiers().GetKeywordValue(KEYWORD_LOCAL_POPULATION_GROWTH).GetThousandths() +
                             Player().GetModifier().GetKeywordValue(KEYWORD_GLOBAL_POPULATION_GROWTH).GetThousandths();
    EXPECT_GT(SignedFigures(growth.GetHeader()).size(), 1u) << "the capital's growth has modifiers";
    EXPECT_EQ(sum, expected * 100);

    // Another country holding the fort: the level only.
    capital.SetController(GetCountryDatabase().FindTag("EAS"), CDate(), false);
    EXPECT_EQ(tooltipOf("fort_level").GetHeader(), "Fort level: \xA7G1\xA7W/4");
}

// Where a province's civilization comes from: the lines the tooltip lists
// make up what the province gains each month, in every province of the
// world, and the tooltip writes each that adds something.
TEST_F(InGameProvincePanelsTest, TheCivilizationLinesAddUpToTheMonthlyGain)
{
    CTestInGameIdler& screen = Enter();
    int32_t explained = 0;
    for (int32_t id = 1; id < GetGameState()->GetProvinceCount(); ++id) {
        const CProvince* province = GetGameState()->GetProvince(id);
        if (province == nullptr || !province->IsLand())
            continue;
        int64_t sum = 0;
        for (const CProvinceView::SCivilizationSource& source : CProvinceView::GetCivilizationSources(*province))
            sum += source.thousandths;
        EXPECT_EQ(sum, province->GetCivilizationGain().GetThousandths()) << province->GetName();
        explained += sum > 0 ? 1 : 0;
    }
    EXPECT_GT(explained, 0);

    CProvince& capital = *Player().GetCapitalProvince();
    screen.ShowProvincePanel(capital);
    CColonizedProvinceView& panel = *screen.GetColonizedPanel();
    const CTooltipText tooltip = panel.GetTooltip(*panel.GetWindow()->FindElement("civilization"));
    EXPECT_EQ(tooltip.GetHeader().substr(0, 19), "Civilization value\n");
    std::string lines;
    for (const CProvinceView::SCivilizationSource& source : CProvinceView::GetCivilizationSources(capital))
        if (source.thousandths > 0)
            lines += "+\xA7G" + FixedPointToStringFixed(static_cast<int32_t>(source.thousandths), 2) + " \xA7W" +
                     Localise(source.key) + "\n";
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(tooltip.GetBody(), "Civilization grows each month by:\n" + lines);
}

// The governor's portrait: who he is where another country holds the
// province, and the governor title's conditions where the player does; the
// rows of the diplomatic actions explain themselves through the panel.
TEST_F(InGameProvincePanelsTest, TheGovernorAndTheActionRowsExplainThemselves)
{
    CTestInGameIdler& screen = Enter();
    CProvince& capital = *Player().GetCapitalProvince();
    screen.ShowProvincePanel(capital);
    CColonizedProvinceView& panel = *screen.GetColonizedPanel();
    CFixedWindow* window = panel.GetWindow();
    const CIcon& portrait = *window->GetIcon("governor");
    const CCharacter* governor = panel.GetGovernor();
    ASSERT_NE(governor, nullptr) << "the ruler governs the capital's region";
    const CTooltipText own = panel.GetTooltip(portrait);
    EXPECT_FALSE(own.GetHeader().empty());
    EXPECT_NE(own.GetHeader(), governor->GetName());

    // Rows of the diplomacy view's own template, which carries the buttons.
    CListBox* actions = window->GetListBox("action_list");
    actions->DestroyAllRows();
    panel.GetActionView().FillActionList(actions, CDiplomaticActionView::ENTRY_TEMPLATE);
    ASSERT_GT(actions->GetRowCount(), 0);
    for (const CListEntry* row : actions->GetRows()) {
        const auto& entry = dynamic_cast<const CDiplomaticActionEntry&>(*row);
        const CWidget& button = *entry.GetWindow()->GetButton("action_button");
        const CTooltipText tooltip = panel.GetTooltip(button);
        EXPECT_FALSE(tooltip.GetHeader().empty());
        EXPECT_EQ(tooltip.GetHeader(), entry.GetTooltip(button).GetHeader());
    }

    capital.SetController(GetCountryDatabase().FindTag("EAS"), CDate(), false);
    const CTooltipText held = panel.GetTooltip(portrait);
    EXPECT_EQ(held.GetHeader(), governor->GetInfoText().GetHeader());
    EXPECT_EQ(held.GetBody(), governor->GetInfoText().GetBody());
}

// The panel's lines tell the screen where they stand (the tooltips and the
// tests place themselves by them) in the frames after it opened at the
// screen's foot and moved up, drawn or not.
TEST_F(InGameProvincePanelsTest, ThePanelsLinesTellWhereTheyAreDrawn)
{
    CTestInGameIdler& screen = Enter();
    screen.ShowProvincePanel(*Player().GetCapitalProvince());
    RunFrames(2);
    CFixedWindow* window = screen.GetColonizedPanel()->GetWindow();
    ASSERT_TRUE(window->IsShown());
    const CPoint at = window->GetPosition();
    const auto expectInPlace = [&](const char* when) {
        for (const char* name : {"province_name", "label_culture", "culture", "civilization"}) {
            const CWidget* line = window->FindElement(name);
            ASSERT_NE(line, nullptr) << name;
            EXPECT_EQ(line->GetScreenPosition(), at + line->GetPosition()) << name << " " << when;
        }
    };
    expectInPlace("before a drawn frame");
    ReadInterfaceOverBlack(false);
    expectInPlace("after a drawn frame");
}
