// A trade route on the sample world, through the game's own days: opened by
// its command or by the trade-route proposal its recipient accepts, set up
// after thirty days, paying both owners at the month, kept in the save, and
// closed when its end changes hands.
#include "game/state/tests/worldsupport.h"

#include "engine/platform/bytebuffer.h"
#include "engine/platform/memoryfile.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/tokensource.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/countryrelation.h"
#include "game/country/ledger.h"
#include "game/definitions/defines.h"
#include "game/definitions/localise.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/diplomacy/diplomaticactions.h"
#include "game/economy/trademanager.h"
#include "game/economy/traderoute.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/state/headlessgame.h"
#include "game/state/messagehandler.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace
{
using statetest::WorldTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

CCountry& Country(const char* letters)
{
    return *GetCountryDatabase().FindTag(letters).GetCountry();
}

std::vector<std::string> TakeMessageTypes()
{
    std::vector<std::string> types;
    for (const CMessage& message : CMessageHandler::GetInstance().TakePosted())
        types.push_back(message.GetType());
    return types;
}

// Keeps what is posted for the test to run.
class CKeptCommands final : public IDiplomacyPoster
{
public:
    bool ChoosesForComputers() const override { return true; }
    void PostCommand(std::unique_ptr<CCommand> command) override { posted.push_back(std::move(command)); }

    std::vector<std::unique_ptr<CCommand>> posted;
};

// The poster installed while it lives; the one before it afterwards.
class CPosterScope final
{
public:
    explicit CPosterScope(IDiplomacyPoster& poster) : m_previous(GetDiplomacyPoster()) { SetDiplomacyPoster(&poster); }
    ~CPosterScope() { SetDiplomacyPoster(m_previous); }
    CPosterScope(const CPosterScope&) = delete;
    CPosterScope& operator=(const CPosterScope&) = delete;

private:
    IDiplomacyPoster* m_previous;
};

class TradeRoutesTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        LoadWorld();
        StartHeadlessGame(GetDefines().GetStartDate(), 11);
        CMessageHandler::GetInstance().TakePosted();
    }

    // An ALD province with a neighbour of EAS's of other goods.
    static std::pair<CProvince*, CProvince*> Border()
    {
        const CCountry& ald = Country("ALD");
        for (const int32_t id : ald.GetOwnedProvinces()) {
            const CProvinceTemplate& place = *GetMap()->GetProvinceTemplate(id);
            for (int32_t i = 0; i < place.GetAdjacencyCount(); ++i) {
                CProvince* next = FindProvince(place.GetNeighbourId(i));
                if (next != nullptr && next->GetOwner() == Country("EAS").GetTag() &&
                    &next->GetTradeGoods() != &FindProvince(id)->GetTradeGoods())
                    return {FindProvince(id), next};
            }
        }
        ADD_FAILURE() << "ALD and EAS share no border";
        return {nullptr, nullptr};
    }
    static CTradeManager& Manager() { return GetTradeManager(); }
    static void AdvanceTo(const CDate& date)
    {
        while (GetGameState()->GetDate() < date)
            GetGameState()->AdvanceDay();
    }
    // The route is set up on its set-up day, not the day before, and the
    // month after pays each owner its share.
    static void ExpectSetUpAndPaid(const CTradeRoute& route)
    {
        AdvanceTo(CDate::FromHours(route.GetSetUpDate().GetHours() - CDate::kHoursPerDay));
        EXPECT_FALSE(route.IsSetUp());
        GetGameState()->AdvanceDay();
        EXPECT_TRUE(route.IsSetUp());
        CDate month = route.GetSetUpDate();
        month.SetDay(1);
        month.SetMonth(month.GetMonth() + 1);
        AdvanceTo(month);
        for (const char* owner : {"ALD", "EAS"}) {
            const CCountry& country = Country(owner);
            EXPECT_EQ(country.GetLedger().GetLastMonthIncome()[INCOME_TRADE], route.CalculateIncome(country.GetTag()))
                << owner;
            EXPECT_GE(route.CalculateIncome(country.GetTag()).GetThousandths(), 10) << owner;
        }
    }
    static CByteBuffer WriteGame()
    {
        CByteBuffer buffer;
        CScriptWriter writer(std::make_unique<CMemoryFile>(&buffer, true, FILE_KIND_TEXT));
        writer.WriteTopLevel(*GetGameState());
        return buffer;
    }
    static bool ReadGame(CByteBuffer& buffer)
    {
        CScriptReader reader(std::make_unique<CTextTokenSource>(
                                 std::make_unique<CMemoryFile>(&buffer, false, FILE_KIND_TEXT)),
                             "UNNAMED_SESSION");
        return GetGameState()->LoadGame(reader);
    }
};

TEST_F(TradeRoutesTest, ARouteOpensIsSetUpPaysAndClosesWhenItsEndChangesHands)
{
    const auto [from, to] = Border();
    ASSERT_NE(from, nullptr);
    // A route between two countries, as their accepted trade-route action
    // opens it.
    Manager().CreateRoute(*from, *to, true);
    ASSERT_EQ(Manager().GetRoutes().size(), 1u);
    const CTradeRoute& route = *Manager().GetRoutes().front();
    const CDate opened = GetGameState()->GetDate();
    EXPECT_EQ(route.GetSetUpDate(), CDate::FromHours(opened.GetHours() + 30 * CDate::kHoursPerDay));
    EXPECT_TRUE(Country("ALD").GetRelation(Country("EAS").GetTag()).IsTrading());
    EXPECT_THAT(TakeMessageTypes(), ElementsAre("TR_CREATE_OTHER"));

    // Not set up on the 29th day, set up on the 30th; paid the month after.
    ExpectSetUpAndPaid(route);

    // The save keeps the route and its set-up date.
    const CDate setUp = route.GetSetUpDate();
    CByteBuffer saved = WriteGame();
    m_log->lines.clear();
    ASSERT_TRUE(ReadGame(saved));
    ASSERT_EQ(Manager().GetRoutes().size(), 1u);
    const CTradeRoute& read = *Manager().GetRoutes().front();
    EXPECT_EQ(read.GetSource(), from);
    EXPECT_EQ(read.GetDestination(), to);
    EXPECT_EQ(read.GetSetUpDate(), setUp);
    EXPECT_THAT(Country("EAS").GetTradeRoutes(), ElementsAre(&read));
    EXPECT_THAT(m_log->ErrorLines(), IsEmpty());

    // EAS's end goes to ALD: the route closes with its messages.
    CMessageHandler::GetInstance().TakePosted();
    to->SetOwner(Country("ALD").GetTag(), GetGameState()->GetDate(), true, false);
    EXPECT_THAT(Manager().GetRoutes(), IsEmpty());
    EXPECT_THAT(from->GetTradeRoutes(), IsEmpty());
    EXPECT_THAT(Country("EAS").GetTradeRoutes(), IsEmpty());
    EXPECT_FALSE(Country("ALD").GetRelation(Country("EAS").GetTag()).IsTrading());
    EXPECT_THAT(TakeMessageTypes(), ::testing::Contains("TR_REMOVE_OTHER"));
}

TEST_F(TradeRoutesTest, AnAcceptedProposalOpensTheRouteWhichIsSetUpPaysAndClosesWhenItsEndChangesHands)
{
    CKeptCommands answers;
    const CPosterScope scope(answers);
    const auto [from, to] = Border();
    ASSERT_NE(from, nullptr);
    // Eastfold proposes the route from its province to Aldmoor's.
    const CCountry& ald = Country("ALD");
    const CCountry& eas = Country("EAS");
    ASSERT_FALSE(eas.GetCharacters().empty());
    CTradeRouteAction proposal(statetest::FirstEnvoy(eas), eas.GetTag(), ald.GetTag(), GetToday(), to, from);
    ASSERT_TRUE(proposal.CanSend()) << proposal.GetStatusText();
    std::unique_ptr<CDiplomaticActionCommand> request = proposal.CreateCommand();
    ASSERT_TRUE(request->IsValid());
    request->Execute();
    // The request alone opens nothing; Aldmoor holds it.
    EXPECT_THAT(Manager().GetRoutes(), IsEmpty());
    ASSERT_EQ(Country("ALD").GetProposalInbox().size(), 1u);

    // A day later Aldmoor accepts: the answer's command opens the route,
    // set up the set-up days of the trade values after the answer.
    GetGameState()->AdvanceDay();
    std::unique_ptr<CDiplomaticAction> copy = Country("ALD").GetProposalInbox().front()->Clone();
    Country("ALD").ClearProposalInbox();
    copy->Answer(ANSWER_ACCEPT);
    ASSERT_EQ(answers.posted.size(), 1u);
    ASSERT_TRUE(answers.posted.front()->IsValid());
    CMessageHandler::GetInstance().TakePosted();
    const CDate answered = GetToday();
    answers.posted.front()->Execute();
    ASSERT_EQ(Manager().GetRoutes().size(), 1u);
    const CTradeRoute& route = *Manager().GetRoutes().front();
    EXPECT_EQ(route.GetSource(), to);
    EXPECT_EQ(route.GetDestination(), from);
    const int32_t setUpDays = GetDefines().GetTrade(4).GetThousandths() / 1000;
    EXPECT_EQ(route.GetSetUpDate(), CDate::FromHours(answered.GetHours() + setUpDays * CDate::kHoursPerDay));
    EXPECT_TRUE(ald.GetRelation(eas.GetTag()).IsTrading());
    // The accepted answer goes back to the proposer.
    ASSERT_EQ(eas.GetProposalInbox().size(), 1u);
    EXPECT_EQ(eas.GetProposalInbox().front()->GetType(), ACTION_ACCEPTED);

    ExpectSetUpAndPaid(route);

    to->SetOwner(ald.GetTag(), GetGameState()->GetDate(), true, false);
    EXPECT_THAT(Manager().GetRoutes(), IsEmpty());
    EXPECT_THAT(eas.GetTradeRoutes(), IsEmpty());
    EXPECT_THAT(ald.GetTradeRoutes(), IsEmpty());
    EXPECT_FALSE(ald.GetRelation(eas.GetTag()).IsTrading());
}
TEST_F(TradeRoutesTest, AnAcceptedRouteThatCanNoLongerOpenIsNoOnesRefusal)
{
    CKeptCommands answers;
    const CPosterScope scope(answers);
    const auto [own, theirs] = Border();
    ASSERT_NE(own, nullptr);
    // Eastfold proposes, as the computer players do, the route from the
    // player's province to its own: its destination's owner is the proposer.
    CCountry& ald = Country("ALD");
    const CCountry& eas = Country("EAS");
    GetGameState()->SetController(ald.GetTag(), CGameState::CONTROLLER_LOCAL_HUMAN);
    CTradeRouteAction proposal(statetest::FirstEnvoy(eas), eas.GetTag(), ald.GetTag(), GetToday(), own, theirs);
    ASSERT_TRUE(proposal.CanSend()) << proposal.GetStatusText();
    proposal.CreateCommand()->Execute();
    ASSERT_EQ(ald.GetProposalInbox().size(), 1u);
    std::unique_ptr<CDiplomaticAction> copy = ald.GetProposalInbox().front()->Clone();
    ald.ClearProposalInbox();
    copy->Answer(ANSWER_ACCEPT);
    ASSERT_EQ(answers.posted.size(), 1u);
    // Before the answer runs, Eastfold's province comes to make the goods
    // of the player's: the route can no longer be opened.
    theirs->SetTradeGoods(own->GetTradeGoods());
    ASSERT_FALSE(theirs->CanTradeWith(*own));
    CMessageHandler::GetInstance().TakePosted();
    ASSERT_TRUE(answers.posted.front()->IsValid());
    answers.posted.front()->Execute();
    EXPECT_THAT(Manager().GetRoutes(), IsEmpty());
    const std::vector<CMessage> posted = CMessageHandler::GetInstance().TakePosted();
    const auto failure = std::find_if(posted.begin(), posted.end(),
                                      [](const CMessage& message) { return message.GetType() == "TR_WE_FAIL_OTHER"; });
    ASSERT_NE(failure, posted.end());
    const std::string text = Localise("TR_WE_FAIL_OTHER_LOG");
    EXPECT_EQ(text.find("$OWNER$"), std::string::npos) << "the proposer named as refusing: " << text;
    const std::string* reason = failure->GetVariables().Find("REASON");
    ASSERT_NE(reason, nullptr);
    EXPECT_EQ(reason->find("refused"), std::string::npos) << *reason;
    EXPECT_NE(reason->find(ald.GetName()), std::string::npos) << *reason;
    EXPECT_NE(reason->find(own->GetName()), std::string::npos) << *reason;
}
} // namespace
