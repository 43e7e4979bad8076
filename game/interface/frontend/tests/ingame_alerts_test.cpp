// The in-game screen's alert row on the sample world: the evaluation's
// clock, the deficit's thresholds and body, the truce window, the row's
// packing, the icons' tooltips and clicks, the windows released with the
// manager, and the row against a stored picture.
#include "ingamescreentest.h"

#include "engine/graphics/tests/screenshot.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/icon.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/widget.h"
#include "engine/graphics/graphics.h"
#include "game/country/country.h"
#include "game/country/countryrelation.h"
#include "game/country/ledger.h"
#include "game/interface/diplomacy/diplomessagehandler.h"
#include "game/interface/domestic/domesticview.h"
#include "game/interface/ingame/gameenddialogs.h"
#include "game/interface/messages/alertmanager.h"

using namespace ingametest;

class InGameAlertsTest : public InGameScreenTest
{
protected:
    void SetUp() override
    {
        InGameScreenTest::SetUp();
        if (IsSkipped())
            return;
        PrepareGame();
        InstallScreen();
        RunFrames(1);
        ASSERT_NE(Alerts(), nullptr);
    }

    CAlertManager* Alerts() const { return m_screen->GetAlertManager(); }
    CCountry& Player() const { return *PlayerTag().GetCountry(); }

    // Last month's ledger: one unit of tax against the army's upkeep.
    void SetBalance(float balance)
    {
        CLedger& ledger = Player().GetLedger();
        ledger.Reset();
        ledger.AddIncome(INCOME_TAX, CFixedPoint::FromThousandths(1000));
        ledger.AddExpense(EXPENSE_ARMY_MAINTENANCE,
                          CFixedPoint::FromThousandths(static_cast<int32_t>(std::lround((1.0f - balance) * 1000.0f))));
        ledger.NewMonth();
    }

    CButton* Icon(int32_t kind) const
    {
        CFixedWindow* window = Alerts()->GetWindow(kind);
        return window != nullptr ? window->GetButton(CAlertManager::ICON) : nullptr;
    }
};

TEST_F(InGameAlertsTest, TheFirstUpdateEvaluatesAndLaterOnesWaitThreeSeconds)
{
    // The screen's first frame evaluated; a deficit now waits for the next
    // evaluation, which comes once 3 seconds have passed, also while paused.
    EXPECT_EQ(Alerts()->GetEvaluationCount(), 1);
    ASSERT_TRUE(m_screen->IsPaused());
    Player().SetTreasury(CFixedPoint::FromThousandths(100000));
    SetBalance(-2.0f);
    m_now = 2.9;
    m_screen->Update();
    EXPECT_EQ(Alerts()->GetEvaluationCount(), 1);
    EXPECT_FALSE(Alerts()->IsShown(CAlertManager::DEFICITS));
    m_now = 3.0;
    m_screen->Update();
    m_screen->Update();
    EXPECT_EQ(Alerts()->GetEvaluationCount(), 2);
    EXPECT_TRUE(Alerts()->IsShown(CAlertManager::DEFICITS));
}

// Past a day of real time the next evaluation's time is rounded to a step
// of 1/128 s, up or down: a frame 3 s after the last evaluation may come a
// little before or after it.
TEST_F(InGameAlertsTest, TheNextEvaluationKeepsToSinglePrecisionLateInASession)
{
    struct SCase
    {
        double evaluated;
        double later;
        bool evaluates;
    };
    // Each case starts well after the one before, so its first frame evaluates.
    const SCase cases[] = {
        {100000.003, 100003.002, true},  // 100003.003 rounds down to 100003.0
        {100010.005, 100013.006, false}, // 100013.005 rounds up to 100013.0078125
        {100020.0, 100022.999, false},
        {100030.0, 100033.0, true},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(testing::Message() << test.evaluated << " then " << test.later);
        const int32_t before = Alerts()->GetEvaluationCount();
        m_now = test.evaluated;
        m_screen->Update();
        const int32_t count = Alerts()->GetEvaluationCount();
        ASSERT_EQ(count, before + 1);
        m_now = test.later;
        m_screen->Update();
        EXPECT_EQ(Alerts()->GetEvaluationCount(), count + (test.evaluates ? 1 : 0));
    }
}

TEST_F(InGameAlertsTest, TheDeficitShowsBelowATenthAndHidesFromZero)
{
    Player().SetTreasury(CFixedPoint::FromThousandths(100000));
    struct SCase
    {
        bool shownBefore;
        float balance;
        bool shownAfter;
    };
    const SCase cases[] = {
        {false, -0.05f, false}, {true, -0.05f, true}, {false, -0.2f, true},
        {true, 0.0f, false},    {true, 0.5f, false},  {true, -0.2f, true},
    };
    for (const SCase& c : cases) {
        SetBalance(c.shownBefore ? -1.0f : 1.0f);
        Alerts()->Evaluate();
        ASSERT_EQ(Alerts()->IsShown(CAlertManager::DEFICITS), c.shownBefore);
        SetBalance(c.balance);
        Alerts()->Evaluate();
        EXPECT_EQ(Alerts()->IsShown(CAlertManager::DEFICITS), c.shownAfter)
            << c.balance << (c.shownBefore ? " shown" : " hidden");
    }
}

TEST_F(InGameAlertsTest, TheDeficitSaysWhenTheTreasuryRunsOutThisYear)
{
    const std::string today = GetGameState()->GetDate().ToLongText(false, GetSettings().GetTextFormat());
    // An empty treasury runs out today; a full one not within the year.
    Player().SetTreasury(CFixedPoint());
    SetBalance(-2.5f);
    Alerts()->Evaluate();
    const std::string empty = Alerts()->GetAlertTooltip(CAlertManager::DEFICITS).GetBody();
    EXPECT_EQ(empty, "Your treasury loses 2.5 gold every month. At this rate it runs out on " + today + ".");
    Player().SetTreasury(CFixedPoint::FromThousandths(1000000));
    SetBalance(-3.0f);
    Alerts()->Evaluate();
    EXPECT_EQ(Alerts()->GetAlertTooltip(CAlertManager::DEFICITS).GetBody(),
              "Your treasury loses 3.0 gold every month.");
    EXPECT_EQ(Alerts()->GetAlertTooltip(CAlertManager::DEFICITS).GetHeader(), "Deficit");
}

TEST_F(InGameAlertsTest, ATruceEndingWithinThreeMonthsIsListed)
{
    // Another country of the sample world at peace with the player.
    CCountry& player = Player();
    CCountryRelation* relation = nullptr;
    for (int32_t i = 0; i < player.GetRelationCount() && relation == nullptr; ++i) {
        CCountryRelation& candidate = player.GetRelation(i);
        const CCountryTag& other = candidate.GetOther();
        if (other.IsValid() && other.GetIndex() != player.GetTag().GetIndex() && other.GetCountry() != nullptr &&
            other.GetCountry()->Exists() && !candidate.IsAtWar())
            relation = &candidate;
    }
    ASSERT_NE(relation, nullptr);
    const CDate today = GetGameState()->GetDate();
    auto monthsAgo = [&today](int32_t months) {
        CDate date = today;
        date.SetYear(date.GetYear() - months / 12);
        date.SetMonth(date.GetMonth() - months % 12);
        return date;
    };
    const std::pair<int32_t, bool> cases[] = {{4 * 12 + 8, false}, {4 * 12 + 10, true}, {5 * 12 + 1, false}};
    for (const auto& [months, listed] : cases) {
        relation->SetLastWar(monthsAgo(months));
        Alerts()->Evaluate();
        EXPECT_EQ(Alerts()->IsShown(CAlertManager::TRUCE_WILL_EXPIRE), listed) << months << " months";
    }
    relation->SetLastWar(monthsAgo(4 * 12 + 10));
    Alerts()->Evaluate();
    const std::string& body = Alerts()->GetAlertTooltip(CAlertManager::TRUCE_WILL_EXPIRE).GetBody();
    EXPECT_NE(body.find(" (@" + relation->GetOther().GetLetters() + ")"), std::string::npos) << body;
}

TEST_F(InGameAlertsTest, HidingTheLeftmostIconPacksTheRow)
{
    for (int32_t kind = 0; kind < CAlertManager::KIND_COUNT; ++kind)
        Alerts()->Hide(kind);
    const int32_t start = Alerts()->GetStartX();
    const int32_t step = Alerts()->GetStep();
    ASSERT_GT(step, 0);
    EXPECT_EQ(Alerts()->GetNextX(), start);
    const int32_t kinds[] = {CAlertManager::IDEA_SLOT, CAlertManager::DEFICITS, CAlertManager::NO_ACTIVE_OMEN};
    for (int32_t kind : kinds)
        Alerts()->Show(kind);
    EXPECT_EQ(Alerts()->GetX(CAlertManager::IDEA_SLOT), start);
    EXPECT_EQ(Alerts()->GetX(CAlertManager::DEFICITS), start + step);
    Alerts()->Hide(CAlertManager::IDEA_SLOT);
    EXPECT_EQ(Alerts()->GetX(CAlertManager::DEFICITS), start);
    EXPECT_EQ(Alerts()->GetX(CAlertManager::NO_ACTIVE_OMEN), start + step);
    EXPECT_EQ(Alerts()->GetWindow(CAlertManager::NO_ACTIVE_OMEN)->GetPosition().x, start + step);
    EXPECT_EQ(Alerts()->GetNextX(), start + 2 * step);
    // A new icon goes to the right end.
    Alerts()->Show(CAlertManager::IDEA_SLOT);
    EXPECT_EQ(Alerts()->GetX(CAlertManager::IDEA_SLOT), start + 2 * step);
}

TEST_F(InGameAlertsTest, IconAndBannerShareTheTooltipAndAClickClearsTheSelection)
{
    Alerts()->Show(CAlertManager::DEFICITS);
    Alerts()->Show(CAlertManager::ALLIES_NOT_CALLED_IN);
    CFixedWindow* window = Alerts()->GetWindow(CAlertManager::DEFICITS);
    ASSERT_NE(window, nullptr);
    CButton* icon = window->GetButton(CAlertManager::ICON);
    CIcon* banner = window->GetIcon(CAlertManager::BANNER);
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(Alerts()->GetTooltip(*icon).GetHeader(), "Deficit");
    EXPECT_EQ(Alerts()->GetTooltip(*banner).GetBody(), Alerts()->GetTooltip(*icon).GetBody());
    // The screen's tooltip of the icon is the alert's, at the icon.
    EXPECT_EQ(m_screen->GetTooltip(*icon).GetHeader(), "Deficit");
    CButton* pause = m_screen->GetHudWindow()->GetButton("icon_topbar_pause");
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(Alerts()->GetTooltip(*pause).GetHeader().empty());

    // A click empties the selection and opens the economy view.
    m_screen->selected.push_back(nullptr);
    icon->GetListeners().NotifyClicked(icon);
    EXPECT_TRUE(m_screen->selected.empty());
    EXPECT_TRUE(m_screen->IsDomesticViewShown());
    EXPECT_EQ(m_screen->GetCurrentViewIndex(), CDomesticView::ECONOMY);
    m_screen->HideDomesticViews();
    // The allies' icon with no ally listed only empties the selection.
    ASSERT_TRUE(Alerts()->GetAlliesNotCalledIn().empty());
    m_screen->selected.push_back(nullptr);
    CButton* allies = Icon(CAlertManager::ALLIES_NOT_CALLED_IN);
    ASSERT_NE(allies, nullptr);
    allies->GetListeners().NotifyClicked(allies);
    EXPECT_TRUE(m_screen->selected.empty());
    EXPECT_FALSE(m_screen->IsDomesticViewShown());
    // A click on another element is no alert's.
    m_screen->selected.push_back(nullptr);
    Alerts()->OnIconClicked(pause);
    EXPECT_EQ(m_screen->selected.size(), 1u);
}

// An alert or a diplomatic message that arrives while a view is open stands
// under the view, as the icons that were there before it: the view's window
// is what the mouse finds over the icon. With no view open, the mouse finds
// the icon.
TEST_F(InGameAlertsTest, AnIconArrivingWhileAViewIsOpenStandsUnderIt)
{
    for (int32_t kind = 0; kind < CAlertManager::KIND_COUNT; ++kind)
        Alerts()->Hide(kind);
    // The topmost widget near the middle of the button (each pick at a point
    // of its own: the scene keeps the last point's hits).
    float shift = 0.0f;
    const auto pickedAt = [this, &shift](const CButton& button) -> CWidget* {
        shift += 1.0f;
        if (button.GetVisual() == nullptr)
            return nullptr;
        const CPoint corner = button.GetScreenPosition();
        const SObjectSize size = button.GetVisual()->GetSize();
        for (const auto& [listener, object] : m_application->GetGraphics()->PickAtMouse(
                 static_cast<float>(corner.x + size.width / 4) + shift, static_cast<float>(corner.y + size.height / 2)))
            if (auto* widget = dynamic_cast<CWidget*>(listener))
                return widget;
        return nullptr;
    };
    // A diplomatic message's icon in the bar: the last one's button.
    const auto addMessage = [this]() -> CButton* {
        m_screen->AddDiplomaticMessage(std::make_unique<CLeaveGameDialog>(*m_screen, *m_screen, "RESIGN"), 0,
                                       PlayerTag());
        const CDiploMessageHandler* bar = m_screen->GetDiploMessageHandler();
        if (bar == nullptr || bar->GetIcons().empty() || bar->GetIcons().back()->GetWindow() == nullptr)
            return nullptr;
        return bar->GetIcons().back()->GetWindow()->GetButton("diplomessageicon_button");
    };
    Alerts()->Show(CAlertManager::DEFICITS);
    CButton* firstMessage = addMessage();
    RunFrames(1);
    ASSERT_NE(Icon(CAlertManager::DEFICITS), nullptr);
    ASSERT_NE(firstMessage, nullptr);
    EXPECT_EQ(pickedAt(*Icon(CAlertManager::DEFICITS)), Icon(CAlertManager::DEFICITS))
        << "with no view open the alert is what the mouse finds";
    EXPECT_EQ(pickedAt(*firstMessage), firstMessage) << "with no view open the message is what the mouse finds";

    m_screen->ShowDomesticView(CDomesticView::OVERVIEW);
    RunFrames(1);
    ASSERT_TRUE(m_screen->IsDomesticViewShown());
    Alerts()->Show(CAlertManager::IDEA_SLOT);
    CButton* secondMessage = addMessage();
    RunFrames(1);
    const CFixedWindow* view = m_screen->GetDomesticView(CDomesticView::OVERVIEW)->GetWindow();
    const std::pair<CButton*, const char*> icons[] = {{Icon(CAlertManager::DEFICITS), "the older alert"},
                                                      {Icon(CAlertManager::IDEA_SLOT), "the new alert"},
                                                      {firstMessage, "the older message"},
                                                      {secondMessage, "the new message"}};
    for (const auto& [icon, what] : icons) {
        SCOPED_TRACE(what);
        ASSERT_NE(icon, nullptr);
        ASSERT_GE(icon->GetScreenPosition().y, view->GetScreenPosition().y) << "the icon lies under the view";
        EXPECT_NE(pickedAt(*icon), icon) << "it stands over the open view";
    }
}

TEST_F(InGameAlertsTest, TheManagerReleasesItsIconsWhenDestroyed)
{
    CGuiManager& gui = *m_application->GetGuiManager();
    CFixedWindow* window = nullptr;
    {
        CAlertManager alerts(*m_screen);
        alerts.Show(CAlertManager::IDEA_SLOT);
        window = alerts.GetWindow(CAlertManager::IDEA_SLOT);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(gui.Contains(window));
    }
    m_screen->Update();
    EXPECT_FALSE(gui.Contains(window));
}

TEST(AlertRulesTest, RevoltColoursCivilWarWindowAndStrongestParty)
{
    const std::pair<float, std::string> colours[] = {
        {0.1f, "\xA7g"}, {0.99f, "\xA7g"}, {1.0f, "\xA7Y"}, {3.99f, "\xA7Y"}, {4.0f, "\xA7R"}, {12.0f, "\xA7R"}};
    for (const auto& [risk, colour] : colours)
        EXPECT_EQ(CAlertManager::RevoltRiskColour(risk), colour) << risk;
    const std::pair<int32_t, int32_t> windows[] = {{0, 1}, {1, 6}, {5, 30}};
    for (const auto& [years, months] : windows)
        EXPECT_EQ(CAlertManager::CivilWarWindowMonths(years), months) << years;
    // On equal strength the lower index is the strongest.
    EXPECT_EQ(CAlertManager::StrongestParty({10, 50, 20, 30, 50}), 1);
    EXPECT_EQ(CAlertManager::StrongestParty({10, 49, 20, 30, 50}), 4);
    EXPECT_EQ(CAlertManager::StrongestParty({}), -1);
}

TEST_F(InGameAlertsTest, TheRowUnderTheTopBar)
{
    // The sample country at the start: the evaluation's icons in their order.
    for (int32_t kind = 0; kind < CAlertManager::KIND_COUNT; ++kind)
        Alerts()->Hide(kind);
    Player().SetTreasury(CFixedPoint::FromThousandths(100000));
    SetBalance(-2.0f);
    Alerts()->Evaluate();
    ASSERT_TRUE(Alerts()->IsShown(CAlertManager::DEFICITS));
    EXPECT_EQ(Alerts()->GetX(CAlertManager::DEFICITS), Alerts()->GetStartX());
    const std::vector<uint32_t> pixels = ReadInterfaceOverBlack(false);
    const auto [width, height] = m_application->GetGraphics()->GetResolution();
    ExpectScreenshot(pixels, static_cast<uint32_t>(width), {0, 0, 420, 110}, "ingame_alert_row", 8, 40);
}
