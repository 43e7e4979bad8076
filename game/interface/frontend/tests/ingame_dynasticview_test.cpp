// The dynastic view on the sample world: opening it on the ruler and his
// post, the stat rows, the family tree with its lines and the portraits
// that walk it, friends and rivals, the actions on a prisoner and the
// execution posted, the character history window and a character who dies
// while the view and his history window are open.

#include "engine/graphics/graphicalobject.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/icon.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/listbox.h"
#include "engine/gui/overlappingbox.h"
#include "engine/gui/textbox.h"
#include "engine/script/keywordids.h"
#include "game/character/character.h"
#include "game/character/charactercommands.h"
#include "game/character/characterhistory.h"
#include "game/character/characterref.h"
#include "game/character/family.h"
#include "game/country/country.h"
#include "game/definitions/modifierkind.h"
#include "game/definitions/party.h"
#include "game/interface/domestic/dynasticrows.h"
#include "game/interface/domestic/dynasticview.h"
#include "game/interface/frontend/tests/ingamescreentest.h"
#include "game/interface/panels/characterhistorywindow.h"
#include "game/map/province.h"

#include <gtest/gtest.h>

#include <algorithm>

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

class InGameDynasticViewTest : public InGameScreenTest
{
protected:
    static CDynasticView& View(const CTestInGameIdler& screen)
    {
        auto* view = dynamic_cast<CDynasticView*>(screen.GetDomesticView(CDomesticView::DYNASTIC));
        EXPECT_NE(view, nullptr);
        return *view;
    }
    static CFixedWindow* Sub(const CDynasticView& view, const char* name)
    {
        return view.GetWindow()->GetWindow(name);
    }
    static CFixedWindow* Tree(const CDynasticView& view) { return Sub(view, "family_tree"); }
    static COverlappingElementsBox* TreeBox(const CDynasticView& view, const char* name)
    {
        return Tree(view)->GetOverlappingElementsBox(name);
    }
    static CButton* Action(const CDynasticView& view, const char* name)
    {
        return Sub(view, "character_actions")->GetButton(name);
    }
    CCharacter* Ruler() const { return FindObjectById<CCharacter>(Player().GetMonarch().GetId()); }
    // The living characters of the player's country other than the ruler.
    std::vector<CCharacter*> Others() const
    {
        std::vector<CCharacter*> others;
        const CCharacter* ruler = Ruler();
        for (const CIdRef& reference : Player().GetCharacters())
            if (auto* character = FindObjectById<CCharacter>(reference.GetId()))
                if (character->IsLiving(GetGameState()->GetDate()) &&
                    (ruler == nullptr || character->GetId() != ruler->GetId()))
                    others.push_back(character);
        return others;
    }
    static void Open(CTestInGameIdler& screen, const CCharacter& character)
    {
        screen.CInGameIdler::OpenDynasticView(character);
    }
    static std::vector<int32_t> StatKinds(const CDynasticView& view)
    {
        std::vector<int32_t> kinds;
        for (CListEntry* row : Sub(view, "character_info")->GetListBox("stats")->GetRows())
            kinds.push_back(dynamic_cast<CCharacterStatEntry*>(row)->GetKind());
        return kinds;
    }
    // The line segments the row's line window holds now.
    static std::vector<CWidget*> Segments(const CDynasticView& view, const char* lines)
    {
        std::vector<CWidget*> segments;
        CFixedWindow* window = Tree(view)->GetWindow(lines);
        for (int32_t i = 0;; ++i) {
            CWidget* segment = window->FindElement("sibling_line_" + std::to_string(i));
            if (segment == nullptr)
                return segments;
            segments.push_back(segment);
        }
    }
    // The father's new children, in order, living unless told otherwise.
    static void MakeChildren(CCharacter& father, const std::vector<CCharacter*>& children)
    {
        for (CCharacter* child : children) {
            child->SetFatherRef(MakeCharacterRef(father));
            if (!father.IsChild(MakeCharacterRef(*child)))
                father.AddChild(MakeCharacterRef(*child));
        }
    }
};

TEST_F(InGameDynasticViewTest, TheTopBarOpensTheRulerWithHisTitleRowsAndLimits)
{
    CTestInGameIdler& screen = Enter();
    CCharacter* ruler = Ruler();
    ASSERT_NE(ruler, nullptr);
    CDynasticView& view = View(screen);
    ASSERT_NE(view.GetWindow(), nullptr);
    Click(screen.GetHudWindow()->GetButton("icon_topbar_dynastic"));
    ASSERT_TRUE(view.IsShown());
    EXPECT_EQ(screen.GetCurrentViewIndex(), CDomesticView::DYNASTIC);
    EXPECT_EQ(view.GetCharacter().GetId(), ruler->GetId());

    // The ruler's post is his country's ruler title with its own icon.
    CFixedWindow* info = Sub(view, "character_info");
    EXPECT_EQ(info->GetInstantTextBox("job")->GetText(), Player().GetRulerTitle());
    EXPECT_EQ(info->GetIcon("jobicon")->GetSecondFrame(), 10);
    EXPECT_FALSE(info->GetIcon("character_dead")->IsShown());

    // The rows of a republic carry the party; the holdings only a holder.
    std::vector<int32_t> expected = {
        CCharacterStatEntry::FAMILY,     CCharacterStatEntry::AGE,        CCharacterStatEntry::MARTIAL,
        CCharacterStatEntry::CHARISMA,   CCharacterStatEntry::FINESSE,    CCharacterStatEntry::PARTY,
        CCharacterStatEntry::POPULARITY, CCharacterStatEntry::PROMINENCE, CCharacterStatEntry::LOYALTY,
        CCharacterStatEntry::CORRUPTION, CCharacterStatEntry::WEALTH,     CCharacterStatEntry::CULTURE,
        CCharacterStatEntry::RELIGION,   CCharacterStatEntry::LOCATION,   CCharacterStatEntry::HOLDINGS,
        CCharacterStatEntry::BIRTH_PROVINCE,
    };
    if (!ruler->HasHoldings())
        expected.erase(std::find(expected.begin(), expected.end(), CCharacterStatEntry::HOLDINGS));
    EXPECT_EQ(StatKinds(view), expected);
    // The party row names his party as a name.
    for (CListEntry* row : Sub(view, "character_info")->GetListBox("stats")->GetRows()) {
        if (dynamic_cast<CCharacterStatEntry*>(row)->GetKind() != CCharacterStatEntry::PARTY)
            continue;
        const std::string party = row->GetWindow()->GetInstantTextBox("value")->GetText();
        EXPECT_EQ(party, GetPartyShortName(ruler->GetParty()));
        ASSERT_FALSE(party.empty());
        EXPECT_TRUE(party[0] >= 'A' && party[0] <= 'Z') << party;
    }

    // His own country: the actions show; the ruler cannot be imprisoned,
    // and the tooltip says why, with the first reason only.
    ASSERT_TRUE(Sub(view, "character_actions")->IsShown());
    CButton* prison = Action(view, "button_prison");
    EXPECT_TRUE(prison->IsShown());
    EXPECT_EQ(prison->GetState(), CButton::STATE_DISABLED);
    EXPECT_EQ(prison->GetSecondFrame(), 2);
    const CTooltipText tip = screen.GetDomesticViewTooltip(*prison);
    EXPECT_EQ(tip.GetHeader(), Text("CHAR_IMPRISON") + "\n" + Text("CHAR_IMPRISON_RULER"));
    EXPECT_TRUE(tip.GetBody().empty());
    EXPECT_FALSE(Action(view, "button_execute")->IsShown());

    // The same button again closes it.
    Click(screen.GetHudWindow()->GetButton("icon_topbar_dynastic"));
    EXPECT_FALSE(view.IsShown());
}

TEST_F(InGameDynasticViewTest, SiblingLinesEndAtTheLastCentreAndPortraitsWalkTheTree)
{
    CTestInGameIdler& screen = Enter();
    CCharacter* ruler = Ruler();
    std::vector<CCharacter*> others = Others();
    ASSERT_NE(ruler, nullptr);
    ASSERT_GE(others.size(), 4u);
    // The childless first.
    std::stable_partition(others.begin(), others.end(), [](const CCharacter* c) { return !c->HasChildren(); });
    ASSERT_FALSE(others[0]->HasChildren());
    CDynasticView& view = View(screen);
    CIcon* probe = screen.GetGui().CreateIcon("icon_tree_line");
    ASSERT_NE(probe, nullptr);
    probe->Show();
    const int32_t width = probe->GetVisualSize().x;
    probe->Hide();
    probe->Close();
    ASSERT_GT(width, 0);

    // One sibling: one portrait, one stub, no line.
    MakeChildren(*ruler, {others[0], others[1]});
    Open(screen, *others[0]);
    ASSERT_EQ(view.GetCharacter().GetId(), others[0]->GetId());
    EXPECT_EQ(TreeBox(view, "siblings")->GetCount(), 1);
    EXPECT_EQ(TreeBox(view, "sibling_branches")->GetCount(), 1);
    EXPECT_TRUE(Segments(view, "sibling_lines").empty());
    EXPECT_TRUE(Tree(view)->GetIcon("siblings_branch")->IsShown());
    EXPECT_FALSE(Tree(view)->GetIcon("children_branch")->IsShown());
    EXPECT_EQ(TreeBox(view, "children")->GetCount(), 0);

    // Three siblings: N + 1 segments, N the last one's x over the width,
    // the last ending at his centre; a rebuild drops the old ones.
    MakeChildren(*ruler, {others[2], others[3]});
    view.Show();
    view.Show();
    ASSERT_EQ(TreeBox(view, "siblings")->GetCount(), 3);
    const CListEntry* last = TreeBox(view, "siblings")->GetMembers().back();
    const int32_t half = last->GetSize().x / 2;
    const int32_t count = last->GetPosition().x / width;
    ASSERT_GE(count, 1);
    const std::vector<CWidget*> segments = Segments(view, "sibling_lines");
    ASSERT_EQ(static_cast<int32_t>(segments.size()), count + 1);
    EXPECT_EQ(segments.front()->GetPosition().x, half);
    EXPECT_EQ(segments.back()->GetPosition().x + width, last->GetPosition().x + half);

    // The father's view lists the four as children, with their line.
    Open(screen, *ruler);
    EXPECT_EQ(TreeBox(view, "children")->GetCount(), 4);
    EXPECT_TRUE(Tree(view)->GetIcon("children_branch")->IsShown());
    const CListEntry* youngest = TreeBox(view, "children")->GetMembers().back();
    EXPECT_EQ(static_cast<int32_t>(Segments(view, "children_lines").size()), youngest->GetPosition().x / width + 1);

    // A child's portrait shows that child; his father's portrait him again.
    auto* child = dynamic_cast<CCharacterTreeEntry*>(TreeBox(view, "children")->GetMembers()[2]);
    ASSERT_NE(child, nullptr);
    Click(child->GetWindow()->GetIcon("portrait"));
    EXPECT_EQ(view.GetCharacter().GetId(), others[2]->GetId());
    auto* father = dynamic_cast<CCharacterTreeEntry*>(TreeBox(view, "parents")->GetMembers()[0]);
    ASSERT_NE(father, nullptr);
    EXPECT_EQ(view.GetTooltip(*father->GetWindow()->GetIcon("portrait")).GetHeader(), ruler->GetInfoText().GetHeader());
    Click(father->GetWindow()->GetIcon("portrait"));
    EXPECT_EQ(view.GetCharacter().GetId(), ruler->GetId());

    // An unknown mother is the null character: always two parents.
    EXPECT_EQ(TreeBox(view, "parents")->GetCount(), 2);
}

namespace
{
// A drawn element's rectangle on the screen.
struct SArea
{
    int32_t left, top, right, bottom;
};

SArea AreaOf(const CIcon& icon)
{
    const CPoint at = icon.GetScreenPosition();
    const CPoint size = icon.GetVisualSize();
    return {at.x, at.y, at.x + size.x, at.y + size.y};
}

SArea Union(const std::vector<CWidget*>& segments)
{
    SArea area = AreaOf(*dynamic_cast<CIcon*>(segments.front()));
    for (CWidget* segment : segments) {
        const SArea next = AreaOf(*dynamic_cast<CIcon*>(segment));
        area = {std::min(area.left, next.left), std::min(area.top, next.top), std::max(area.right, next.right),
                std::max(area.bottom, next.bottom)};
    }
    return area;
}

// The two share some column of pixels and meet or overlap from above to
// below: a stub that joins them draws no gap.
::testing::AssertionResult Joined(const SArea& a, const SArea& b)
{
    if (a.left < b.right && b.left < a.right && a.top <= b.bottom && b.top <= a.bottom)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.left << "," << a.top << ")-(" << a.right << "," << a.bottom
                                         << ") and (" << b.left << "," << b.top << ")-(" << b.right << ","
                                         << b.bottom << ") do not meet";
}
} // namespace

// Every stub of the tree joins what it stands between: the character to his
// siblings' line above him and his children's line below him, each sibling
// and child to its row's line, and with one sibling or child the two stubs
// to each other. No stub hangs from nothing.
TEST_F(InGameDynasticViewTest, EveryStubOfTheTreeJoinsTheCharacterToHisRows)
{
    CTestInGameIdler& screen = Enter();
    CCharacter* ruler = Ruler();
    std::vector<CCharacter*> others = Others();
    ASSERT_NE(ruler, nullptr);
    ASSERT_GE(others.size(), 6u);
    std::stable_partition(others.begin(), others.end(), [](const CCharacter* c) { return !c->HasChildren(); });
    ASSERT_FALSE(others[0]->HasChildren());
    CDynasticView& view = View(screen);
    const auto stub = [&](const char* box, size_t index) {
        return AreaOf(*TreeBox(view, box)->GetMembers()[index]->GetWindow()->GetIcon("branch"));
    };
    const auto portrait = [&](const char* box, size_t index) {
        return AreaOf(*TreeBox(view, box)->GetMembers()[index]->GetWindow()->GetIcon("portrait"));
    };
    const auto own = [&] { return AreaOf(*Tree(view)->GetWindow("character_and_spouse")->GetIcon("character_portrait")); };
    const auto upper = [&] { return AreaOf(*Tree(view)->GetIcon("siblings_branch")); };
    const auto lower = [&] { return AreaOf(*Tree(view)->GetIcon("children_branch")); };

    // One sibling and one child: the stubs run straight from portrait to
    // portrait.
    MakeChildren(*ruler, {others[0], others[1]});
    MakeChildren(*others[0], {others[2]});
    Open(screen, *others[0]);
    ASSERT_EQ(TreeBox(view, "siblings")->GetCount(), 1);
    ASSERT_EQ(TreeBox(view, "children")->GetCount(), 1);
    ASSERT_TRUE(Tree(view)->GetIcon("siblings_branch")->IsShown());
    ASSERT_TRUE(Tree(view)->GetIcon("children_branch")->IsShown());
    EXPECT_TRUE(Joined(portrait("siblings", 0), stub("sibling_branches", 0)));
    EXPECT_TRUE(Joined(stub("sibling_branches", 0), upper()));
    EXPECT_TRUE(Joined(upper(), own()));
    EXPECT_TRUE(Joined(own(), lower()));
    EXPECT_TRUE(Joined(lower(), stub("children_branches", 0)));
    EXPECT_TRUE(Joined(stub("children_branches", 0), portrait("children", 0)));

    // Two siblings and three children: every stub meets its row's line, and the character's
    // stubs meet both lines.
    MakeChildren(*ruler, {others[3]});
    MakeChildren(*others[0], {others[4], others[5]});
    Open(screen, *others[0]);
    ASSERT_EQ(TreeBox(view, "siblings")->GetCount(), 2);
    ASSERT_EQ(TreeBox(view, "children")->GetCount(), 3);
    const SArea siblingLine = Union(Segments(view, "sibling_lines"));
    const SArea childLine = Union(Segments(view, "children_lines"));
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(Joined(portrait("siblings", i), stub("sibling_branches", i))) << i;
        EXPECT_TRUE(Joined(stub("sibling_branches", i), siblingLine)) << i;
    }
    EXPECT_TRUE(Joined(siblingLine, upper()));
    EXPECT_TRUE(Joined(upper(), own()));
    EXPECT_TRUE(Joined(own(), lower()));
    EXPECT_TRUE(Joined(lower(), childLine));
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(Joined(childLine, stub("children_branches", i))) << i;
        EXPECT_TRUE(Joined(stub("children_branches", i), portrait("children", i))) << i;
    }
}

TEST_F(InGameDynasticViewTest, DeadSiblingsStayListedAndDeadFriendsLeave)
{
    CTestInGameIdler& screen = Enter();
    CCharacter* ruler = Ruler();
    std::vector<CCharacter*> others = Others();
    ASSERT_NE(ruler, nullptr);
    ASSERT_GE(others.size(), 3u);
    const CDate today = GetGameState()->GetDate();
    MakeChildren(*ruler, {others[0], others[1]});
    others[0]->AddFriend(*others[1], today);
    others[0]->AddFriend(*others[2], today);
    // Dead since yesterday.
    others[1]->SetDeathDate(CDate::FromHours(today.GetHours() - 24));
    CDynasticView& view = View(screen);
    Open(screen, *others[0]);
    ASSERT_EQ(TreeBox(view, "siblings")->GetCount(), 1);
    const CListEntry* sibling = TreeBox(view, "siblings")->GetMembers().front();
    EXPECT_TRUE(sibling->GetWindow()->GetIcon("character_dead")->IsShown());
    COverlappingElementsBox* friends = Sub(view, "friends")->GetOverlappingElementsBox("portraits");
    ASSERT_EQ(friends->GetCount(), 1);
    EXPECT_EQ(dynamic_cast<CCharacterTreeEntry*>(friends->GetMembers().front())->GetPerson().GetId(),
              others[2]->GetId());
    // A heading stands only over portraits: he has a friend and no rival.
    EXPECT_TRUE(Sub(view, "friends")->GetTextBox("label")->IsShown());
    EXPECT_FALSE(Sub(view, "rivals")->GetTextBox("label")->IsShown());
    // His only friend gone too, the friends' heading goes as well.
    others[2]->SetDeathDate(CDate::FromHours(today.GetHours() - 24));
    Open(screen, *others[0]);
    EXPECT_EQ(friends->GetCount(), 0);
    EXPECT_FALSE(Sub(view, "friends")->GetTextBox("label")->IsShown());
}

TEST_F(InGameDynasticViewTest, StatRowTooltipsGivePrestigeAndNothingOfAChildsPopularityOrLoyalty)
{
    CTestInGameIdler& screen = Enter();
    std::vector<CCharacter*> others = Others();
    ASSERT_FALSE(others.empty());
    CCharacter& character = *others.front();
    CDynasticView& view = View(screen);
    const auto row = [&view](int32_t kind) -> CCharacterStatEntry* {
        for (CListEntry* entry : Sub(view, "character_info")->GetListBox("stats")->GetRows())
            if (auto* stat = dynamic_cast<CCharacterStatEntry*>(entry); stat != nullptr && stat->GetKind() == kind)
                return stat;
        return nullptr;
    };
    const auto tip = [&view](CCharacterStatEntry* stat, const char* element) {
        const CWidget* widget = stat->GetWindow()->GetInstantTextBox(element);
        if (widget == nullptr)
            widget = stat->GetWindow()->GetIcon(element);
        EXPECT_NE(widget, nullptr) << element;
        return widget != nullptr ? view.GetTooltip(*widget) : CTooltipText();
    };
    Open(screen, character);
    CCharacterStatEntry* family = row(CCharacterStatEntry::FAMILY);
    ASSERT_NE(family, nullptr);
    // The family's name as a name reads: its first letter upper-cased, the
    // rest as the family keeps it.
    const std::string name = character.GetFamilyDisplayName();
    ASSERT_GT(name.size(), 1u);
    EXPECT_EQ(family->GetWindow()->GetInstantTextBox("value")->GetText(), name);
    const std::string prestige =
        Text("FAMILY_PRESTIGE") + ": \xA7Y" + std::to_string(character.GetFamily().GetPrestige()) + "\xA7W";
    for (const char* element : {"name", "value"}) {
        EXPECT_EQ(tip(family, element).GetHeader(), prestige) << element;
        EXPECT_EQ(tip(family, element).GetBody(), Text("FAMILY_PRESTIGE_DESC")) << element;
    }
    CCharacterStatEntry* loyalty = row(CCharacterStatEntry::LOYALTY);
    ASSERT_NE(loyalty, nullptr);
    EXPECT_EQ(tip(loyalty, "value").GetHeader().rfind(Text("BASE") + ": ", 0), 0u);

    // Five years old: his popularity and his loyalty say nothing.
    const CDate today = GetGameState()->GetDate();
    character.SetBirthDate(CDate::FromHours(today.GetHours() - 5 * 365 * 24));
    character.UpdateAge(today);
    ASSERT_LT(character.GetAge(), CCharacter::GetAdultAge());
    view.Show();
    for (int32_t kind : {CCharacterStatEntry::POPULARITY, CCharacterStatEntry::LOYALTY}) {
        CCharacterStatEntry* stat = row(kind);
        ASSERT_NE(stat, nullptr) << kind;
        const CTooltipText value = tip(stat, "value");
        EXPECT_TRUE(value.GetHeader().empty() && value.GetBody().empty()) << kind;
        EXPECT_FALSE(tip(stat, "name").GetHeader().empty()) << kind;
    }
}

TEST_F(InGameDynasticViewTest, StarsAndHoldingsIncomeFollowTheAttributeAndItsModifier)
{
    Enter();
    std::vector<CCharacter*> others = Others();
    ASSERT_FALSE(others.empty());
    CCharacter& character = *others.front();
    const int32_t martial = FindModifierKindIndex(KEYWORD_MARTIAL);
    struct SCase
    {
        int32_t value;
        int32_t modifier;
        int16_t frame;
    };
    for (const SCase& row : {SCase{9, -3000, 5}, SCase{9, 0, 7}, SCase{2, 0, 1}, SCase{1, -3000, 1}, SCase{5, 0, 4}}) {
        character.SetMartial(row.value);
        character.GetModifierPart(CCharacter::MODIFIER_TOTAL)
            .SetValue(martial, CFixedPoint::FromThousandths(row.modifier));
        EXPECT_EQ(CCharacterStatEntry::StarFrame(character, 0), row.frame) << row.value << " " << row.modifier;
    }

    // Finesse 0 gives half the holdings' base tax, finesse 9 all of it.
    const CProvince* province = GetGameState()->GetProvince(1);
    ASSERT_NE(province, nullptr);
    character.SetHoldings(1);
    const int64_t tax = province->GetBaseTax().GetThousandths();
    character.SetFinesse(0);
    EXPECT_EQ(CCharacterStatEntry::HoldingsIncome(character), tax / 2);
    character.SetFinesse(9);
    EXPECT_EQ(CCharacterStatEntry::HoldingsIncome(character), tax);
    character.SetHoldings(0);
    EXPECT_EQ(CCharacterStatEntry::HoldingsIncome(character), 0);
}

TEST_F(InGameDynasticViewTest, HistoryListsDatedLeavesDepthFirstFromYearTwo)
{
    CTestInGameIdler& screen = Enter();
    std::vector<CCharacter*> others = Others();
    ASSERT_FALSE(others.empty());
    CCharacter& character = *others.front();
    const CDate today = GetGameState()->GetDate();
    // Two rulers' terms and a governorship, dated; one of year 1 and a
    // statement without a title are passed over.
    const CCountryTag tag = PlayerTag();
    character.AddHistoryEntry(std::make_shared<CCharacterHistoryRuler>(&character, tag), today);
    character.AddHistoryEntry(std::make_shared<CCharacterHistoryGovernor>(&character, "aldmoor_region"), today);
    character.AddHistoryEntry(std::make_shared<CCharacterHistoryRuler>(&character, tag), CDate());
    std::vector<std::string> expected;
    std::function<void(const CHistoryEntry&)> walk = [&](const CHistoryEntry& entry) {
        for (const auto& child : entry.GetChildren()) {
            if (child->GetChildCount() > 0)
                walk(*child);
            else if (child->GetDate().GetYear() >= 2 && !child->GetTitle().empty())
                expected.push_back(child->GetDate().ToString() + " " + child->GetTitle());
        }
    };
    walk(character.GetHistory());
    ASSERT_GE(expected.size(), 2u);

    CDynasticView& view = View(screen);
    Open(screen, character);
    Click(Sub(view, "character_info")->GetButton("history_button"));
    CCharacterHistoryWindow* history = view.GetHistoryWindow();
    ASSERT_NE(history, nullptr);
    ASSERT_TRUE(history->IsShown());
    std::vector<std::string> rows;
    for (CListEntry* row : history->GetList()->GetRows())
        rows.push_back(row->GetWindow()->GetInstantTextBox("name")->GetText() + " " +
                       row->GetWindow()->GetInstantTextBox("option")->GetText());
    EXPECT_EQ(rows, expected);
    EXPECT_TRUE(history->GetList()->IsBounded());

    // "button_cancel" only hides it; closing the view deletes it.
    Click(history->GetWindow()->GetButton("button_cancel"));
    EXPECT_FALSE(history->IsShown());
    EXPECT_EQ(view.GetHistoryWindow(), history);
    view.Hide();
    EXPECT_EQ(view.GetHistoryWindow(), nullptr);
}

TEST_F(InGameDynasticViewTest, APrisonersActionsAndHisExecutionWhileHisWindowsAreOpen)
{
    CTestInGameIdler& screen = Enter();
    CCharacter* ruler = Ruler();
    CCharacter* prisoner = nullptr;
    for (CCharacter* candidate : Others())
        if (candidate->GetAge() >= CCharacter::GetAdultAge() && (ruler == nullptr || !ruler->IsChild(MakeCharacterRef(*candidate))))
            prisoner = candidate;
    ASSERT_NE(prisoner, nullptr);
    prisoner->Imprison(PlayerTag());
    ASSERT_TRUE(prisoner->IsPrisoner());
    CDynasticView& view = View(screen);
    Open(screen, *prisoner);

    // Execute, banish and release; no bribe, triumph or free hand.
    for (const char* shown : {"button_execute", "button_banish", "button_prison"})
        EXPECT_TRUE(Action(view, shown)->IsShown()) << shown;
    for (const char* hidden : {"button_bribe", "button_hold_triumph", "button_give_free_hand"})
        EXPECT_FALSE(Action(view, hidden)->IsShown()) << hidden;
    CButton* prison = Action(view, "button_prison");
    EXPECT_EQ(prison->GetSecondFrame(), 1);
    EXPECT_NE(prison->GetState(), CButton::STATE_DISABLED);
    EXPECT_EQ(view.GetTooltip(*prison).GetHeader(), Text("CHAR_RELEASE"));
    // A prisoner is granted nothing.
    CButton* grant = Sub(view, "character_info")->GetButton("grant_title_button");
    EXPECT_TRUE(grant->IsShown());
    EXPECT_EQ(grant->GetState(), CButton::STATE_DISABLED);

    // His history open, the execution posted once for the player.
    Click(Sub(view, "character_info")->GetButton("history_button"));
    ASSERT_NE(view.GetHistoryWindow(), nullptr);
    screen.posted.clear();
    Click(Action(view, "button_execute"));
    ASSERT_EQ(screen.posted.size(), 1u);
    const auto* command = dynamic_cast<const CExecuteCharacterCommand*>(screen.posted.front().get());
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetCharacterRef().GetId(), prisoner->GetId());
    EXPECT_EQ(command->GetCountry(), PlayerTag());

    // The command runs; the next frame sees him dead and refreshes, and
    // everything open still answers.
    const CId target = prisoner->GetId();
    ASSERT_TRUE(screen.posted.front()->IsValid());
    screen.posted.front()->Execute();
    screen.UpdateDomesticViews();
    const CCharacter* after = FindObjectById<CCharacter>(target);
    if (after != nullptr) {
        EXPECT_TRUE(IsDeadCharacter(*after));
        EXPECT_TRUE(Sub(view, "character_info")->GetIcon("character_dead")->IsShown());
    }
    CListBox* rows = view.GetHistoryWindow() != nullptr ? view.GetHistoryWindow()->GetList() : nullptr;
    if (rows != nullptr)
        for (CListEntry* row : rows->GetRows())
            (void)view.GetTooltip(*row->GetWindow()->GetInstantTextBox("name"));
    (void)view.GetTooltip(*Action(view, "button_prison"));
    view.Show();
    RunFrames(2);
    view.Hide();
}
} // namespace

namespace
{
TEST_F(InGameDynasticViewTest, TheClosedViewDrawsNoGrantButtonOverTheMap)
{
    // The view is built closed when the screen is entered, on the ruler; his
    // grant button stood alone on the screen over the map.
    CTestInGameIdler& screen = Enter();
    CDynasticView& view = View(screen);
    ASSERT_FALSE(view.IsShown());
    CButton* grant = Sub(view, "character_info")->GetButton("grant_title_button");
    ASSERT_NE(grant, nullptr);
    ASSERT_NE(grant->GetVisual(), nullptr);
    EXPECT_FALSE(grant->GetVisual()->IsShown());

    // Open, it stands in the view; closed again, it goes with it.
    Click(screen.GetHudWindow()->GetButton("icon_topbar_dynastic"));
    ASSERT_TRUE(view.IsShown());
    EXPECT_TRUE(grant->GetVisual()->IsShown());
    Click(screen.GetHudWindow()->GetButton("icon_topbar_dynastic"));
    EXPECT_FALSE(view.IsShown());
    EXPECT_FALSE(grant->GetVisual()->IsShown());
}
} // namespace
