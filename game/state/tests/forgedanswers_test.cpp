// Answers to diplomatic requests on the sample world as a hostile machine
// might forge them: the recipient's honest acceptance, its text edited to
// other terms (another province and price for a sale, another tribute,
// other peace terms, another ransom, no enemy for a call to arms, other
// ends for a trade route, the other direction of an alliance) and read back
// as the host reads a command. Each kind is carried out on the terms its
// request was filed with, with an error line naming the answer; the honest
// answer is carried out alike without one.
#include "game/state/tests/worldsupport.h"

#include "engine/session/commandfactory.h"
#include "engine/session/commandregistry.h"
#include "engine/session/tests/commandroundtrip.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/diplomacy.h"
#include "game/definitions/defines.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/diplomacy/diplomaticactions.h"
#include "game/economy/trademanager.h"
#include "game/economy/traderoute.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/war.h"
#include "game/state/headlessgame.h"
#include "game/state/messagehandler.h"

#include <functional>
#include <ostream>
#include <utility>

namespace
{
using statetest::Country;
using statetest::Tag;
using statetest::WorldTest;

// Amounts are counted in thousandths of a unit, so Fixed(300) is the 0.300 that an answer's text
// shows as "tribute=0.300", and Fixed(2000000) is a treasury of 2000.
CFixedPoint Fixed(int32_t thousandths)
{
    return CFixedPoint::FromThousandths(thousandths);
}

// Keeps the answers the recipients give.
class CAnswers final : public IDiplomacyPoster
{
public:
    bool ChoosesForComputers() const override { return true; }
    // Takes ownership and carries nothing out. Answer can therefore write the command as text,
    // edit it and read it back before it has any effect on the world.
    void PostCommand(std::unique_ptr<CCommand> command) override { posted.push_back(std::move(command)); }

    std::vector<std::unique_ptr<CCommand>> posted;
};

// Declared ahead because the two types need each other: the functions in SForgedAnswer take the
// fixture, and the fixture derives from WithParamInterface<SForgedAnswer>.
class ForgedAnswerTest;

using Forgeries = std::vector<std::pair<std::string, std::string>>;

// One row of the table, used by both tests. The request function runs first, the forged one only
// in the forging test and after the request has been carried out, and expect last. Both tests
// share expect, so the forged and the honest answer are held to the same outcome.
struct SForgedAnswer
{
    const char* kind;
    // Sets the scene and makes the request.
    std::function<std::unique_ptr<CDiplomaticAction>(ForgedAnswerTest&)> request;
    // What the answering machine writes in place of the request's terms:
    // each text of the answer's block and its replacement.
    std::function<Forgeries()> forged;
    // The request's own terms carried out.
    std::function<void(ForgedAnswerTest&)> expect;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SForgedAnswer. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const SForgedAnswer& entry, std::ostream* out)
{
    *out << entry.kind;
}

class ForgedAnswerTest : public WorldTest, public ::testing::WithParamInterface<SForgedAnswer>
{
public:
    void SetUp() override
    {
        WorldTest::SetUp();
        LoadWorld();
        InstallDiplomacyCommandTypes();
        RegisterAllCommands();
        StartHeadlessGame(GetDefines().GetStartDate(), 7);
        // Cleared after the game has started, so that the wars a case meets are those it declares
        // itself through StartWar.
        GetActiveWars().Clear();
        GetPreviousWars().Clear();
        CMessageHandler::GetInstance().TakePosted();
        // Set last, so that m_answers starts empty and the single answer Answer counts is the one
        // its own request brought.
        SetDiplomacyPoster(&m_answers);
    }
    void TearDown() override
    {
        // The poster is a member of this fixture, so the global pointer must be dropped before the
        // fixture is destroyed.
        SetDiplomacyPoster(nullptr);
        GetActiveWars().Clear();
        ClearCommandRegistry();
        m_men.Clear();
        WorldTest::TearDown();
    }

    // A new man of the country's court, thirty years old.
    CCharacter& Man(const char* country) { return m_men.Make(country); }
    // Makes a new man at every call, so a case that sends two envoys, such as a declaration of war
    // and then a peace, never uses the same man twice.
    CIdRef Envoy(const char* country)
    {
        const CCharacter& man = Man(country);
        return CIdRef(man.GetId(), man.GetName());
    }
    // The country's provinces it owns and holds, the capital last.
    static std::vector<CProvince*> Holdings(const char* country)
    {
        const CCountry& owner = Country(country);
        std::vector<CProvince*> held;
        for (const int32_t id : owner.GetOwnedProvinces())
            if (CProvince* province = FindProvince(id);
                province != nullptr && province->GetController() == Tag(country) && id != owner.GetCapital())
                held.push_back(province);
        held.push_back(FindProvince(owner.GetCapital()));
        return held;
    }
    // A province of the first country next to one of the second's.
    static std::pair<CProvince*, CProvince*> Border(const char* first, const char* second)
    {
        // Takes the first match in the order of the owned provinces and their neighbours. The
        // result hangs on ownership and goods alone, so the trade route case can call this again
        // for its forgery and its expectations and get the same pair, as long as no province
        // changes hands. Goods are compared by address: two provinces that share one goods
        // definition do not match.
        for (const int32_t id : Country(first).GetOwnedProvinces()) {
            const CProvinceTemplate& place = *GetMap()->GetProvinceTemplate(id);
            for (int32_t i = 0; i < place.GetAdjacencyCount(); ++i)
                if (CProvince* next = FindProvince(place.GetNeighbourId(i));
                    next != nullptr && next->GetOwner() == Tag(second) &&
                    &next->GetTradeGoods() != &FindProvince(id)->GetTradeGoods())
                    return {FindProvince(id), next};
        }
        // A fatal ASSERT cannot be used in a function that returns a value, so the failure is
        // recorded and a pair of nulls returned.
        ADD_FAILURE() << first << " and " << second << " share no border";
        return {nullptr, nullptr};
    }
    static void Ally(const char* first, const char* second)
    {
        auto alliance = std::make_unique<CAllianceRelation>();
        alliance->SetParties(Tag(first), Tag(second), GetToday());
        // Applied while the local pointer still owns the relation, as the next step moves it into
        // the diplomacy's list. The relation is made directly, without a request, so it leaves no
        // proposal in an inbox and no answer in m_answers.
        alliance->Apply();
        GetDiplomacy().AddRelation(std::move(alliance));
        Country(first).Refresh();
        Country(second).Refresh();
    }
    void StartWar(const char* attacker, const char* defender)
    {
        CWarAction declaration(Envoy(attacker), Tag(attacker), Tag(defender), false, GetToday());
        std::unique_ptr<CDiplomaticActionCommand> command = declaration.CreateCommand();
        ASSERT_TRUE(command->IsValid());
        command->Execute();
        ASSERT_TRUE(Country(attacker).IsAtWarWith(Tag(defender)));
        // The declaring envoy is home again: the next request may go.
        Country(attacker).GetRelation(Tag(defender)).SetLastSendDiplomat(CDate());
    }
    static int32_t Treasury(const char* country) { return Country(country).GetTreasury().GetThousandths(); }
    // The tribute the payer pays the receiver; -1 for none.
    static int32_t Tribute(const char* receiver, const char* payer)
    {
        // The first party of the relation receives and the second pays. A missing tribute has to
        // differ from one of zero, because zero is just what the forged answer to a demanded
        // tribute names.
        for (const auto& relation : GetDiplomacy().GetRelations())
            if (const auto* tribute = dynamic_cast<const CTributeRelation*>(relation.get());
                tribute != nullptr && tribute->GetFirst() == Tag(receiver) && tribute->GetSecond() == Tag(payer))
                return tribute->GetValue().GetThousandths();
        return -1;
    }
    // The command belongs to owner, and the returned pointer is good only as long as owner keeps
    // it. The result is null when the object read is not a command, and Answer stops there.
    static CCommand* Decode(const std::string& text, std::unique_ptr<CCommand>& owner)
    {
        CByteBuffer buffer;
        buffer.AppendData(text.data(), static_cast<int>(text.size()));
        std::unique_ptr<CScriptReader> reader = scripttest::MakeReader(buffer, false);
        CCommandFactory factory;
        std::unique_ptr<CPersistent> object = reader->ReadObject(factory);
        owner.reset(dynamic_cast<CCommand*>(object.release()));
        return owner.get();
    }
    // The complaints about answers that name other terms.
    size_t Complaints() const
    {
        // Counts only the lines about changed terms, so an unrelated error line does not alter the
        // count.
        size_t count = 0;
        for (const std::string& line : m_log->ErrorLines())
            if (line.find("names other terms than the request") != std::string::npos)
                ++count;
        return count;
    }

    // The request is carried out; its recipient accepts it as a player
    // does, and the answer travels as the answering machine writes it.
    void Answer(const SForgedAnswer& c, bool forge)
    {
        const std::unique_ptr<CDiplomaticAction> request = c.request(*this);
        ASSERT_NE(request, nullptr);
        const std::unique_ptr<CDiplomaticActionCommand> sent = request->CreateCommand();
        ASSERT_TRUE(sent->IsValid()) << commandtest::Text(*sent);
        sent->Execute();
        // The recipient is taken from the request, so one routine serves cases that are sent by
        // and to different countries.
        CCountry& recipient = Country(request->GetRecipient().GetLetters().c_str());
        ASSERT_FALSE(recipient.GetProposalInbox().empty());
        // Accepting only posts a command, which m_answers holds; the request's terms are not yet
        // carried out.
        recipient.GetProposalInbox().front()->Answer(ANSWER_ACCEPT);
        ASSERT_EQ(m_answers.posted.size(), 1u);
        std::string text = commandtest::Text(*m_answers.posted.front());
        m_answers.posted.clear();
        if (forge)
            for (const auto& [honest, forged] : c.forged()) {
                // Replacements are made one after another on the text as edited so far, each at
                // its first occurrence. For the sale, "province=9" becomes "province=5" and then
                // "amount=500" becomes "amount=0". A text that is not found fails the test, since
                // otherwise an unedited answer would pass for a forged one.
                const size_t at = text.find(honest);
                ASSERT_NE(at, std::string::npos) << honest << " in " << text;
                text.replace(at, honest.size(), forged);
            }
        std::unique_ptr<CCommand> owner;
        CCommand* answer = Decode(text, owner);
        ASSERT_NE(answer, nullptr) << text;
        // A forged answer must be valid too: the case is about which terms Execute follows, not
        // about an answer turned away beforehand.
        ASSERT_TRUE(answer->IsValid()) << text;
        // Copied before the answer is carried out, so it stands for the same answer arriving a
        // second time.
        const std::unique_ptr<CCommand> again = answer->Clone(std::string());
        answer->Execute();
        // The request is answered once.
        EXPECT_FALSE(again->IsValid());
    }

    CAnswers m_answers;
    statetest::CNewMen m_men{992000, "Envoy"};
};

const SForgedAnswer FORGED_ANSWERS[] = {
    {"a sale: the capital for nothing",
     [](ForgedAnswerTest& t) {
         // Eastfold, whose capital is province 5, offers province 9 for 500.
         EXPECT_EQ(Country("EAS").GetCapital(), 5);
         EXPECT_EQ(FindProvince(9)->GetOwner(), Tag("EAS"));
         Country("ALD").SetTreasury(Fixed(2000000));
         // The price is in whole units while treasuries are read in thousandths, so 500 here is
         // the 500000 taken off below. The buyer is left with 1500000; the forged price of nothing
         // would leave 2000000.
         return std::make_unique<CSellProvinceAction>(t.Envoy("EAS"), Tag("EAS"), Tag("ALD"), GetToday(), 500, 9);
     },
     [] { return Forgeries{{"province=9", "province=5"}, {"amount=500", "amount=0"}}; },
     [](ForgedAnswerTest&) {
         EXPECT_EQ(FindProvince(9)->GetOwner(), Tag("ALD"));
         EXPECT_EQ(FindProvince(5)->GetOwner(), Tag("EAS"));
         EXPECT_EQ(Country("ALD").GetTreasury().GetThousandths(), 2000000 - 500000);
     }},
    {"a demanded tribute: the payer pays less",
     [](ForgedAnswerTest& t) {
         // The sender demands and the recipient pays, so NOR is the receiver when the tribute is
         // looked up.
         return std::make_unique<CVassalAction>(t.Envoy("NOR"), Tag("NOR"), Tag("WES"), GetToday(), Fixed(300));
     },
     [] { return Forgeries{{"tribute=0.300", "tribute=0.000"}}; },
     [](ForgedAnswerTest&) { EXPECT_EQ(ForgedAnswerTest::Tribute("NOR", "WES"), 300); }},
    {"an offered tribute: the receiver takes more",
     [](ForgedAnswerTest& t) {
         // Here the sender is the payer, so the parties are looked up the other way round. The
         // forged text asks for 9.000, which would read as 9000 in place of 100.
         return std::make_unique<COfferTributeAction>(t.Envoy("NOR"), Tag("NOR"), Tag("WES"), GetToday(), Fixed(100));
     },
     [] { return Forgeries{{"tribute=0.100", "tribute=9.000"}}; },
     [](ForgedAnswerTest&) { EXPECT_EQ(ForgedAnswerTest::Tribute("WES", "NOR"), 100); }},
    {"a peace demand: the loser gives nothing and takes money",
     [](ForgedAnswerTest& t) {
         t.StartWar("NOR", "EAS");
         CProvince& occupied = *FindProvince(9);
         // NOR now controls the province while EAS still owns it; only the peace should change the
         // owner.
         occupied.SetController(Tag("NOR"), GetToday(), true);
         CPeaceOffer terms;
         terms.SetDemand(true);
         terms.AddProvince(occupied);
         Country("NOR").SetTreasury(Fixed(300000));
         return std::make_unique<CPeaceAction>(t.Envoy("NOR"), Tag("NOR"), Tag("EAS"), GetToday(), terms);
     },
     [] { return Forgeries{{"demand=yes", "demand=no"}, {"province=9", "treasury=250"}}; },
     [](ForgedAnswerTest&) {
         EXPECT_EQ(FindProvince(9)->GetOwner(), Tag("NOR"));
         EXPECT_FALSE(Country("NOR").IsAtWarWith(Tag("EAS")));
         // Followed as forged, the peace would have NOR pay 250 of its 300 and fall below this
         // bound.
         EXPECT_GE(ForgedAnswerTest::Treasury("NOR"), 300000);
     }},
    {"a ransom: the captor asks more",
     [](ForgedAnswerTest& t) {
         // Made before the envoy, so the captive is the first man of the list and expect finds him
         // as m_men[0].
         CCharacter& captive = t.Man("NOR");
         captive.Imprison(Tag("WES"));
         // Just enough for the forged ransom of 80.000, so lack of money cannot hide a wrong
         // price: the honest 50.000 leaves 30000, the forged one would leave nothing.
         Country("NOR").SetTreasury(Fixed(80000));
         return std::make_unique<CRansomAction>(t.Envoy("NOR"), Tag("NOR"), Tag("WES"), GetToday(), Fixed(50000),
                                                CIdRef(captive.GetId(), captive.GetName()));
     },
     [] { return Forgeries{{"amount=50.000", "amount=80.000"}}; },
     [](ForgedAnswerTest& t) {
         EXPECT_EQ(ForgedAnswerTest::Treasury("NOR"), 30000);
         EXPECT_FALSE(t.m_men[0].IsPrisoner());
     }},
    {"a call to arms: accepted against nobody",
     [](ForgedAnswerTest& t) {
         ForgedAnswerTest::Ally("NOR", "RED");
         t.StartWar("NOR", "EAS");
         // The list of enemies is passed empty, yet the answer's text names EAS, against whom NOR
         // has just gone to war. The forgery strikes out that entry.
         auto call = std::make_unique<CCallAction>(t.Envoy("NOR"), Tag("NOR"), Tag("RED"),
                                                   std::vector<CCountryTag>{}, GetToday());
         call->SetRecipient(Tag("RED"));
         return call;
     },
     [] { return Forgeries{{"versus=\"EAS\"", ""}}; },
     [](ForgedAnswerTest&) {
         EXPECT_TRUE(Country("RED").IsAtWarWith(Tag("EAS")));
         EXPECT_TRUE(Country("NOR").GetRelation(Tag("RED")).HasAlliance());
     }},
    {"a trade route: other ends",
     [](ForgedAnswerTest& t) {
         const auto [ald, eas] = ForgedAnswerTest::Border("ALD", "EAS");
         return std::make_unique<CTradeRouteAction>(t.Envoy("EAS"), Tag("EAS"), Tag("ALD"), GetToday(), eas, ald);
     },
     [] {
         const auto [ald, eas] = ForgedAnswerTest::Border("ALD", "EAS");
         const int32_t capital = Country("EAS").GetCapital();
         // The replacement must differ from the honest source, or the answer would not be forged
         // at all. It is the capital, or province 6 when the border province is itself the
         // capital.
         return Forgeries{{"from=" + std::to_string(eas->GetId()),
                           "from=" + std::to_string(capital != eas->GetId() ? capital : 6)}};
     },
     [](ForgedAnswerTest&) {
         const auto [ald, eas] = ForgedAnswerTest::Border("ALD", "EAS");
         // Exactly one route: a second one opened from the forged source would fail here.
         ASSERT_EQ(GetTradeManager().GetRoutes().size(), 1u);
         EXPECT_EQ(GetTradeManager().GetRoutes().front()->GetSource(), eas);
         EXPECT_EQ(GetTradeManager().GetRoutes().front()->GetDestination(), ald);
     }},
    {"an alliance: accepted as its breaking",
     [](ForgedAnswerTest& t) {
         return std::make_unique<CAllianceAction>(t.Envoy("NOR"), Tag("NOR"), Tag("WES"), GetToday());
     },
     [] { return Forgeries{{"value=yes", "value=no"}}; },
     [](ForgedAnswerTest&) { EXPECT_TRUE(Country("NOR").GetRelation(Tag("WES")).HasAlliance()); }},
};

TEST_P(ForgedAnswerTest, IsCarriedOutOnTheRequestsTerms)
{
    Answer(GetParam(), true);
    GetParam().expect(*this);
    // One complaint for each answer, not for each changed term: the sale and the peace change two
    // terms and still log a single line.
    EXPECT_EQ(Complaints(), 1u);
}

TEST_P(ForgedAnswerTest, TheHonestAnswerIsCarriedOutAlikeWithoutComplaint)
{
    Answer(GetParam(), false);
    GetParam().expect(*this);
    // Shows that writing the terms as text and reading them back does not by itself make them
    // count as different.
    EXPECT_EQ(Complaints(), 0u);
}

// The eight rows run under both tests, sixteen cases in all. GoogleTest numbers them by their
// place in the table, so moving a row changes the number its case is run by.
INSTANTIATE_TEST_SUITE_P(Kinds, ForgedAnswerTest, ::testing::ValuesIn(FORGED_ANSWERS));
} // namespace
