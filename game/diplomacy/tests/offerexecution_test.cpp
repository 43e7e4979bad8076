// The offers carried out on the sample countries, as every machine carries
// them out: each case runs once for each of three players, who play the
// actor (Northreach), the recipient (Eastfold, or Redmarsh) and a third
// country (Westmere). What changes in the game must be the same for all
// three; each machine posts its one message (or none), located at the
// other party's capital for the actor and at the actor's for everyone
// else.
#include "game/country/tests/countrysupport.h"
#include "game/diplomacy/tests/diplomacysupport.h"

#include "engine/platform/random.h"
#include "engine/platform/strings.h"
#include "engine/platform/system.h"
#include "engine/script/idtables.h"
#include "game/character/character.h"
#include "game/country/ledger.h"
#include "game/definitions/localise.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/diplomacy/diplomaticactions.h"
#include "game/state/messagehandler.h"

#include <gmock/gmock.h>

#include <array>
#include <deque>
#include <functional>
#include <ostream>

namespace
{
using countrytest::Date;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Carries out diplomatic actions directly on the sample countries and checks both the changed game
// state and the messages that land in the global message handler. Most of the work is driven by a
// table: a row's function builds the scene and the action, the test empties the handler, executes
// the action, lets the row check the state and then compares the messages with the local player's
// role. The later tests use the same fixture for gift draws, outdated withdrawals and the costs
// and leadership of calls to arms. Game, message handler, id tables and random generator are
// shared, so the fixture resets them around each test, and the local player has to be chosen
// before an action executes.
CFixedPoint Fixed(int32_t thousandths)
{
    return CFixedPoint::FromThousandths(thousandths);
}

// Declared ahead because the case functions below take the fixture by reference before it is
// defined.
class ExecutionTest;

// The values serve as indexes into a case's message keys and into ROLES, so the order here must
// match both.
enum ERole
{
    ROLE_ACTOR,
    ROLE_RECIPIENT,
    ROLE_OTHER,
};

// One row of the table. Both functions get the same fixture object, so whatever the first stores
// in it, such as m_war or m_alliance, is there for the second to check after execution.
struct SExecutionCase
{
    const char* name;
    const char* recipient;
    // Sets the scene and makes the action carried out.
    std::function<std::unique_ptr<CDiplomaticAction>(ExecutionTest&)> make;
    // The message each machine posts, by role; null for none.
    std::array<const char*, 3> keys;
    // What changed, the same on every machine.
    std::function<void(ExecutionTest&)> expect;
    // Sales name no province in their messages.
    bool located = true;
};

// GoogleTest finds this by argument lookup and prints the case name in failure reports; without it
// a parameter would show up as raw bytes.
void PrintTo(const SExecutionCase& entry, std::ostream* out)
{
    *out << entry.name;
}

// Sets up the game for one test and offers short helpers for building scenes. The base class
// helpers are named again in the public part because the table's lambdas are not members and could
// not reach them otherwise if the base keeps them protected.
class ExecutionTest : public countrytest::DiplomacyTest
{
public:
    using DiplomacyTest::Country;
    using DiplomacyTest::Make;
    using DiplomacyTest::Record;
    using DiplomacyTest::Tag;

    // Has Northreach call Redmarsh into its war on Eastfold and leaves the resulting war in m_wars
    // for the test to inspect. With callerIsSubject, Northreach is first made a tributary of
    // Westmere. An ASSERT that fails inside ends this helper, not the calling test.
    void CallStrongerAlly(bool callerIsSubject);
    void SetUp() override
    {
        DiplomacyTest::SetUp();
        InitIdTables(0, 0);
        // The date comes before the envoy is made, since NewCharacter counts the birth date back
        // from today.
        m_game.date = Date("480.6.15");
        // A fixed seed and a draw count of zero give each test the same sequence of random
        // numbers. The gift tests set the count back to zero and seed again to replay the draws
        // from the start.
        GetSystem()->SetRandomSeed(11);
        GetSystem()->SetRandomCount(0);
        SeedGlobalRandom();
        m_envoy = &NewCharacter("NOR", 3);
        // The handler is a singleton, so messages from setting up or from an earlier test would
        // otherwise be counted as this one's.
        CMessageHandler::GetInstance().TakePosted();
    }
    void TearDown() override
    {
        CMessageHandler::GetInstance().TakePosted();
        // Wars and characters go while the id tables and the base fixture still stand; the rest is
        // then taken down in the reverse order of SetUp.
        m_wars.Clear();
        m_characters.clear();
        FreeIdTables();
        DiplomacyTest::TearDown();
    }

    CCharacter& NewCharacter(const char* country, int32_t charisma)
    {
        // Numbers run from 1 with the size of the list, so they stay unique as long as no
        // character is removed during a test.
        const auto number = static_cast<uint32_t>(m_characters.size() + 1);
        // The list holds pointers, so the returned reference and m_envoy stay valid when more
        // characters are added and the vector grows.
        m_characters.push_back(std::make_unique<CCharacter>(CId(CCharacter::ID_TYPE, number)));
        scripttest::ReadText(*m_characters.back(), std::string("country = \"") + country + "\"");
        // Of age, as envoys are.
        m_characters.back()->SetBirthDate(CDate::FromHours(GetToday().GetHours() - 30 * 8760 - 24));
        // The birth date lies 30 x 8760 + 24 = 262824 hours back, a day more than thirty years of
        // 365 days. The age is updated after that date is set, not before.
        m_characters.back()->UpdateAge(GetToday());
        m_characters.back()->SetCharisma(charisma);
        m_characters.back()->SetLoyalty(Fixed(50000));
        // The starting popularity of 10.000 is the base from which the table measures the envoy's
        // reward.
        m_characters.back()->SetPopularity(Fixed(10000));
        return *m_characters.back();
    }
    CIdRef EnvoyRef() const { return CIdRef(m_envoy->GetId(), m_envoy->GetName()); }
    // Relations are kept in one record per direction, so both are set; a case can then check that
    // an action moved one side or both.
    void Relation(const char* a, const char* b, int32_t thousandths)
    {
        Record(a, b).SetValue(Fixed(thousandths));
        Record(b, a).SetValue(Fixed(thousandths));
    }
    static int32_t RelationOf(const char* a, const char* b) { return Record(a, b).GetValue().GetThousandths(); }
    CWar& War(const std::vector<const char*>& attackers, const std::vector<const char*>& defenders)
    {
        CWar& war = m_wars.Start(attackers, defenders);
        // Refreshes the war status of these five countries, not just of the belligerents, so that
        // the ones outside the war are up to date as well.
        for (const char* tag : {"ALD", "EAS", "NOR", "RED", "WES"})
            Country(tag).UpdateWarStatus();
        return war;
    }
    void Ruler(const char* country, int32_t charisma)
    {
        CCharacter& ruler = NewCharacter(country, charisma);
        Country(country).InstallMonarch(CIdRef(ruler.GetId(), "ruler"), false);
    }
    // Creates a province that its owner also controls and enters its id in the owner's list by
    // hand. CallStrongerAlly passes false as the last flag instead, adds nothing to the list and
    // asserts afterwards that it is not empty.
    CProvince& Province(int32_t id, const char* owner)
    {
        CProvince& province = m_game.AddProvince(std::make_unique<CProvince>(id, "Province " + std::to_string(id)));
        province.SetOwner(Tag(owner), GetToday(), false, true);
        province.SetController(Tag(owner), GetToday(), false, true);
        Country(owner).GetOwnedProvinces().PushBack(id);
        return province;
    }
    // The actor is Northreach in each action built here, with the fixture's envoy. Extra arguments
    // follow the recipient in the constructor, so their order must fit the action class. A false
    // value turns a request into a withdrawal, as in the cases that give up or revoke access.
    template <typename T, typename... Args>
    std::unique_ptr<CDiplomaticAction> Action(const char* recipient, int32_t type, bool value, Args&&... args)
    {
        auto action = std::make_unique<T>(EnvoyRef(), Tag("NOR"), Tag(recipient), std::forward<Args>(args)...);
        action->SetType(type);
        action->SetValue(value);
        return action;
    }
    // The reason for war is one-sided: it is looked up in the holder's record about the target, so
    // swapping the arguments asks a different question.
    static bool AnyCasusBelli(const char* holder, const char* target)
    {
        return !Record(holder, target).GetCasusBelli().IsEmpty();
    }
    // Compares addresses and never reads through the pointer passed in, so it can be asked about a
    // relation that has already been destroyed, as the refused call does.
    static bool Listed(const CDiplomaticRelation* relation)
    {
        const auto& relations = GetDiplomacy().GetRelations();
        return std::any_of(relations.begin(), relations.end(), [&](const auto& held) { return held.get() == relation; });
    }

    diplomacytest::CTestWars m_wars;
    std::vector<std::unique_ptr<CCharacter>> m_characters;
    // Points into m_characters, which owns the envoy.
    CCharacter* m_envoy = nullptr;
    // This and m_alliance are filled in by a case's scene and read by its check; they stay null in
    // cases that need neither.
    CWar* m_war = nullptr;
    CDiplomaticRelation* m_alliance = nullptr;
};

// Each parameter pairs a case with a role, so one row of the table becomes three separate tests,
// each with a fresh fixture.
class OfferExecutionTest : public ExecutionTest,
                           public ::testing::WithParamInterface<std::tuple<SExecutionCase, ERole>>
{
};

TEST_P(OfferExecutionTest, ChangesTheGameAlikeAndPostsOneMessagePerMachine)
{
    const auto& [entry, role] = GetParam();
    // Westmere stands for the uninvolved player, so a case must not use it as the recipient or two
    // roles would fall together.
    const char* local = role == ROLE_ACTOR ? "NOR" : role == ROLE_RECIPIENT ? entry.recipient : "WES";
    m_game.playerTagIndex = Tag(local).GetIndex();
    std::unique_ptr<CDiplomaticAction> action = entry.make(*this);
    // Anything posted while the scene was built is thrown away, so the count below covers the
    // execution alone.
    CMessageHandler::GetInstance().TakePosted();
    action->Execute();
    // The state is checked before the messages, because the branch for a silent machine returns
    // early and would skip it.
    entry.expect(*this);
    const std::vector<CMessage> posted = CMessageHandler::GetInstance().TakePosted();
    const char* key = entry.keys[static_cast<size_t>(role)];
    if (key == nullptr) {
        EXPECT_THAT(posted, IsEmpty());
        return;
    }
    // Stops here on a wrong count, since taking the front of an empty list would be undefined.
    ASSERT_EQ(posted.size(), 1u);
    const CMessage& message = posted.front();
    EXPECT_EQ(message.GetType(), key);
    EXPECT_EQ(message.GetFirstTag(), Tag("NOR"));
    EXPECT_EQ(message.GetSecondTag(), Tag(entry.recipient));
    const int32_t located = role == ROLE_ACTOR ? Country(entry.recipient).GetCapital() : Country("NOR").GetCapital();
    EXPECT_EQ(message.GetProvince(), entry.located ? located : 0);
    // The lookup yields null for a missing variable, so that is ruled out before the pointer is
    // read.
    ASSERT_NE(message.GetVariables().Find("ACTOR"), nullptr);
    EXPECT_EQ(*message.GetVariables().Find("ACTOR"), Tag("NOR").GetName());
    ASSERT_NE(message.GetVariables().Find("RECIPIENT"), nullptr);
    EXPECT_EQ(*message.GetVariables().Find("RECIPIENT"), Tag(entry.recipient).GetName());
}

const std::vector<SExecutionCase> EXECUTION_CASES = {
    {"AccessGranted", "EAS",
     [](ExecutionTest& t) {
         // Starts 5 below 200, the value expected afterwards, so a gain larger than 5 has to be
         // cut off at the top of the scale.
         t.Relation("NOR", "EAS", 195000);
         return t.Action<CMilitaryAccessAction>("EAS", ACTION_ACCEPTED, true, GetToday());
     },
     {"ACCMILUS", "WEACCMIL", "ACCMILOTHER"},
     [](ExecutionTest& t) {
         // Access is one-way: the actor's record about the recipient carries the actor's right of
         // passage, and the reverse record must stay untouched.
         EXPECT_TRUE(t.Record("NOR", "EAS").HasMilitaryAccess());
         EXPECT_FALSE(t.Record("EAS", "NOR").HasMilitaryAccess());
         EXPECT_EQ(t.RelationOf("EAS", "NOR"), 200000);
         EXPECT_EQ(t.m_envoy->GetPopularity().GetThousandths(), 10000 + 5000);
     }},
    {"AccessRefused", "EAS", [](ExecutionTest& t) { return t.Action<CMilitaryAccessAction>("EAS", ACTION_DECLINED, true, GetToday()); },
     {"DECMILUS", "WEDECMIL", "DECMILOTHER"},
     [](ExecutionTest& t) {
         EXPECT_FALSE(t.Record("NOR", "EAS").HasMilitaryAccess());
         EXPECT_EQ(t.RelationOf("EAS", "NOR"), -10000);
     }},
    {"AccessStillAsked", "EAS", [](ExecutionTest& t) { return t.Action<CMilitaryAccessAction>("EAS", ACTION_REQUEST, true, GetToday()); },
     {nullptr, nullptr, nullptr},
     [](ExecutionTest& t) { EXPECT_EQ(t.RelationOf("EAS", "NOR"), 0); }},
    {"AccessGivenUp", "EAS",
     [](ExecutionTest& t) {
         // Both rights are granted so the check can tell them apart: giving up access ends the
         // actor's own right and leaves the recipient's standing.
         t.Record("NOR", "EAS").SetMilitaryAccess(true);
         t.Record("EAS", "NOR").SetMilitaryAccess(true);
         return t.Action<CMilitaryAccessAction>("EAS", ACTION_REQUEST, false, GetToday());
     },
     {"WECANMIL", "CANCMILUS", "CANMILOTHE"},
     [](ExecutionTest& t) {
         EXPECT_FALSE(t.Record("NOR", "EAS").HasMilitaryAccess());
         EXPECT_TRUE(t.Record("EAS", "NOR").HasMilitaryAccess());
         EXPECT_EQ(t.RelationOf("EAS", "NOR"), -20000);
     }},
    {"AccessOffered", "EAS", [](ExecutionTest& t) { return t.Action<COfferMilitaryAccessAction>("EAS", ACTION_ACCEPTED, true, GetToday()); },
     {"OFFACCMILUS", "WEOFFACCMIL", "OFFACCMILOTHER"},
     [](ExecutionTest& t) {
         // An offer works the other way round from a request: the recipient gains the right of
         // passage, and it is the actor's relation towards the recipient that rises.
         EXPECT_TRUE(t.Record("EAS", "NOR").HasMilitaryAccess());
         EXPECT_FALSE(t.Record("NOR", "EAS").HasMilitaryAccess());
         EXPECT_EQ(t.RelationOf("NOR", "EAS"), 10000);
     }},
    {"AccessOfferRefused", "EAS", [](ExecutionTest& t) { return t.Action<COfferMilitaryAccessAction>("EAS", ACTION_DECLINED, true, GetToday()); },
     {"OFFDECMILUS", "WEDECOFFMIL", "DECOFFMILOTHER"},
     [](ExecutionTest& t) {
         EXPECT_FALSE(t.Record("EAS", "NOR").HasMilitaryAccess());
         EXPECT_EQ(t.RelationOf("NOR", "EAS"), -10000);
     }},
    {"AccessRevokedBothWays", "EAS",
     [](ExecutionTest& t) {
         t.Record("NOR", "EAS").SetMilitaryAccess(true);
         t.Record("EAS", "NOR").SetMilitaryAccess(true);
         return t.Action<COfferMilitaryAccessAction>("EAS", ACTION_REQUEST, false, GetToday());
     },
     {"WECANMIL", "CANCMILUS", "CANMILOTHE"},
     [](ExecutionTest& t) {
         // Unlike giving up one's own access, revoking an offered one ends the right in both
         // directions, though the message keys are the same.
         EXPECT_FALSE(t.Record("NOR", "EAS").HasMilitaryAccess());
         EXPECT_FALSE(t.Record("EAS", "NOR").HasMilitaryAccess());
         EXPECT_EQ(t.RelationOf("EAS", "NOR"), -20000);
     }},
    {"Insult", "EAS",
     [](ExecutionTest& t) {
         // From -170 the result of -200 is the bottom of the scale, which holds for both
         // directions. The insulted country alone gains a reason for war.
         t.Relation("NOR", "EAS", -170000);
         return t.Action<CInsultAction>("EAS", ACTION_REQUEST, true, GetToday());
     },
     {"WEINSU", "INSUTOUS", "INSUOTHER"},
     [](ExecutionTest& t) {
         EXPECT_EQ(t.RelationOf("EAS", "NOR"), -200000);
         EXPECT_EQ(t.RelationOf("NOR", "EAS"), -200000);
         EXPECT_TRUE(t.AnyCasusBelli("EAS", "NOR"));
         EXPECT_FALSE(t.AnyCasusBelli("NOR", "EAS"));
         EXPECT_EQ(t.m_envoy->GetPopularity().GetThousandths(), 10000 + 5000);
     }},
    {"Gift", "EAS",
     [](ExecutionTest& t) {
         t.Country("NOR").SetNumOfCities(1);
         t.Country("NOR").SetTreasury(Fixed(50000));
         t.Country("EAS").SetTreasury(Fixed(10000));
         return t.Action<CSendGiftAction>("EAS", ACTION_REQUEST, true, GetToday());
     },
     {"WEGIFT", "GIFTTOUS", "GIFTTOOTHER"},
     [](ExecutionTest& t) {
         // With one city and a treasury of 50.000 the gift comes to 6.600: the giver keeps 43.400,
         // the receiver rises from 10.000 to 16.600, and the ledger books the same sum as an
         // expense.
         EXPECT_EQ(t.Country("NOR").GetTreasury().GetThousandths(), 50000 - 6600);
         EXPECT_EQ(t.Country("EAS").GetTreasury().GetThousandths(), 10000 + 6600);
         EXPECT_EQ(t.Country("NOR").GetLedger().GetExpenses().at(EXPENSE_EVENTS).GetThousandths(), 6600);
         // The rise depends on random draws and may be zero, so the case rules out a fall and
         // leaves the exact amount to the gift tests below.
         EXPECT_GE(t.RelationOf("EAS", "NOR"), 0);
     }},
    {"ClaimOnAMarriedHouse", "EAS",
     [](ExecutionTest& t) {
         for (const char* other : {"EAS", "RED", "ALD"})
             t.Make<CRoyalMarriageRelation>("NOR", other, Date("475.1.1"));
         t.Relation("NOR", "RED", 30000);
         return t.Action<CClaimAction>("EAS", ACTION_REQUEST, true, GetToday());
     },
     {"WECLAIM", "CLAIMTOUS", "CLAIMTOOTH"},
     [](ExecutionTest& t) {
         // Each house married to the actor takes 25 off the actor's relation: Redmarsh goes from
         // 30 to 5, Aldmoor from 0 to -25, and the target, itself married, loses the 25 once.
         // Westmere has no marriage and stays at 0.
         EXPECT_EQ(t.RelationOf("NOR", "EAS"), -25000);
         EXPECT_EQ(t.RelationOf("NOR", "RED"), 5000);
         EXPECT_EQ(t.RelationOf("NOR", "ALD"), -25000);
         EXPECT_EQ(t.RelationOf("NOR", "WES"), 0);
         EXPECT_EQ(t.Country("NOR").GetBadboy().GetThousandths(), 1000);
         EXPECT_TRUE(t.AnyCasusBelli("NOR", "EAS"));
     }},
    // Northreach attacks Redmarsh and calls its ally Eastfold.
    {"CallAnswered", "EAS",
     [](ExecutionTest& t) {
         t.m_war = &t.War({"NOR"}, {"RED"});
         t.m_alliance = &t.Make<CAllianceRelation>("NOR", "EAS", Date("476.1.1"));
         t.Make<CAllianceRelation>("EAS", "RED", Date("476.1.1"));
         // Eastfold is tied to the enemy by an alliance and by access both ways, so the check can
         // show that joining the war breaks all of these.
         t.Record("EAS", "RED").SetMilitaryAccess(true);
         t.Record("RED", "EAS").SetMilitaryAccess(true);
         auto call = t.Action<CCallAction>("EAS", ACTION_ACCEPTED, true, std::vector<CCountryTag>{t.Tag("RED")},
                                           GetToday());
         return call;
     },
     {"MILALLHONOUR", "WEMILALLHONOUR", "OTHERMILALLHONOUR"},
     [](ExecutionTest& t) {
         // The leader stands first in the list; the newcomer is added behind the caller.
         EXPECT_THAT(t.m_war->GetAttackers(), ElementsAre(t.Tag("NOR"), t.Tag("EAS")));
         EXPECT_EQ(t.Record("EAS", "RED").GetWar(), t.m_war);
         EXPECT_EQ(t.Record("RED", "EAS").GetWar(), t.m_war);
         EXPECT_FALSE(t.Record("EAS", "RED").HasAlliance());
         EXPECT_FALSE(t.Record("EAS", "RED").HasMilitaryAccess());
         EXPECT_FALSE(t.Record("RED", "EAS").HasMilitaryAccess());
         EXPECT_EQ(t.RelationOf("RED", "EAS"), -100000);
         // The alliance with the caller holds; the reason for war is used up.
         EXPECT_TRUE(t.Listed(t.m_alliance));
         EXPECT_FALSE(t.AnyCasusBelli("EAS", "RED"));
         EXPECT_TRUE(t.Country("EAS").IsAtWarWith(t.Tag("RED")));
     }},
    {"CallRefused", "EAS",
     [](ExecutionTest& t) {
         t.m_war = &t.War({"NOR"}, {"RED", "WES"});
         t.m_alliance = &t.Make<CAllianceRelation>("NOR", "EAS", Date("476.1.1"));
         return t.Action<CCallAction>("EAS", ACTION_DECLINED, true, std::vector<CCountryTag>{t.Tag("RED")},
                                      GetToday());
     },
     {"MILALLDISHONOUR", "WEMILALLDISHONOUR", "OTHERMILALLDISHONOUR"},
     [](ExecutionTest& t) {
         EXPECT_FALSE(t.Record("NOR", "EAS").HasAlliance());
         EXPECT_FALSE(t.Record("EAS", "NOR").HasAlliance());
         // The alliance must be gone from the list of relations, not just from the two countries'
         // records; the stored pointer is compared by address alone.
         EXPECT_FALSE(t.Listed(t.m_alliance));
         EXPECT_EQ(t.RelationOf("EAS", "NOR"), -50000);
         EXPECT_EQ(t.Country("EAS").GetBadboy().GetThousandths(), 5000);
         // Redmarsh, the enemy named in the call, warms by 10 to the caller that was let down.
         EXPECT_EQ(t.RelationOf("RED", "NOR"), 10000);
         EXPECT_THAT(t.m_war->GetAttackers(), ElementsAre(t.Tag("NOR")));
     }},
    {"ProvinceSold", "EAS",
     [](ExecutionTest& t) {
         t.Province(31, "NOR");
         t.Country("EAS").SetTreasury(Fixed(500000));
         return t.Action<CSellProvinceAction>("EAS", ACTION_ACCEPTED, true, GetToday(), 120, 31);
     },
     // The buyer's machine is asked first.
     {"WESELLPROV", "SELLPROV", "OTHERSELLPROV"},
     [](ExecutionTest& t) {
         EXPECT_EQ(FindProvince(31)->GetOwner(), t.Tag("EAS"));
         EXPECT_EQ(FindProvince(31)->GetController(), t.Tag("EAS"));
         // The price is given in whole units, so 120 moves 120000 thousandths: the seller goes
         // from 0 to 120.000 and the buyer from 500.000 to 380.000.
         EXPECT_EQ(t.Country("NOR").GetTreasury().GetThousandths(), 120000);
         EXPECT_EQ(t.Country("EAS").GetTreasury().GetThousandths(), 500000 - 120000);
         EXPECT_EQ(t.Country("NOR").GetLedger().GetIncome().at(INCOME_EVENT).GetThousandths(), 120000);
     },
     false},
    {"ProvinceNotSold", "EAS",
     [](ExecutionTest& t) {
         t.Province(31, "NOR");
         return t.Action<CSellProvinceAction>("EAS", ACTION_DECLINED, true, GetToday(), 120, 31);
     },
     {"THEYDECLINESELLPROV", nullptr, nullptr},
     [](ExecutionTest& t) {
         // A refused sale leaves land and money as they were, and the seller's machine alone is
         // told.
         EXPECT_EQ(FindProvince(31)->GetOwner(), t.Tag("NOR"));
         EXPECT_EQ(t.Country("NOR").GetTreasury().GetThousandths(), 0);
     },
     false},
    {"SaleStillOffered", "EAS",
     [](ExecutionTest& t) {
         t.Province(31, "NOR");
         return t.Action<CSellProvinceAction>("EAS", ACTION_REQUEST, true, GetToday(), 120, 31);
     },
     {nullptr, nullptr, nullptr},
     [](ExecutionTest&) { EXPECT_EQ(FindProvince(31)->GetOwner(), GetCountryDatabase().FindTag("NOR")); }, false},
};

// Indexed by ERole, so the names must keep its order.
const char* const ROLES[] = {"Actor", "Recipient", "Other"};

INSTANTIATE_TEST_SUITE_P(Cases, OfferExecutionTest,
                         ::testing::Combine(::testing::ValuesIn(EXECUTION_CASES),
                                            ::testing::Values(ROLE_ACTOR, ROLE_RECIPIENT, ROLE_OTHER)),
                         [](const auto& info) {
                             // Builds names such as AccessGrantedOnActorMachine. GoogleTest needs
                             // them unique and made of letters, digits and underscores, which
                             // binds the case names in the table too.
                             return std::string(std::get<0>(info.param).name) + "On" +
                                    ROLES[std::get<1>(info.param)] + "Machine";
                         });

// ---- The gift's draws ----

TEST_F(ExecutionTest, AGiftDrawsTwiceAndRaisesRelationsByTheActorsMonarchsCharm)
{
    // The two rulers differ in charisma so that using the recipient's instead of the actor's would
    // give a different change.
    Ruler("NOR", 5);
    Ruler("EAS", 0);
    Country("NOR").SetNumOfCities(1);
    Country("NOR").SetTreasury(Fixed(50000));
    // The draws the gift will take.
    const int32_t first = Random(0);
    const int32_t second = Random(0);
    // Rewinds the generator after peeking at two numbers, so the gift draws the same two. Nothing
    // between here and its execution may take a draw.
    GetSystem()->SetRandomCount(0);
    SeedGlobalRandom();
    // In thousandths: a first draw with remainder 10 and a second with remainder 1 give 200 x 10 x
    // (5 + 1) = 12000, a rise of 12.00. The most possible with this ruler is 200 x 24 x 7 = 33600.
    const int32_t change = 200 * (first % 25) * (5 + second % 3);
    m_game.playerTagIndex = Tag("NOR").GetIndex();
    CSendGiftAction gift(EnvoyRef(), Tag("NOR"), Tag("EAS"), GetToday());
    gift.Execute();
    EXPECT_EQ(RelationOf("EAS", "NOR"), change);
    const std::vector<CMessage> posted = CMessageHandler::GetInstance().TakePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(*posted[0].GetVariables().Find("VALUE"), "6.60");
    EXPECT_EQ(*posted[0].GetVariables().Find("CHANGE"), FixedPointToStringFixed(change, 2));
    EXPECT_EQ(*posted[0].GetVariables().Find("INCDEC"), Localise("INCREASED"));
}

TEST_F(ExecutionTest, AGiftOfAZeroDrawIsPaidWithoutChangingRelations)
{
    // The first seed whose first draw is a multiple of 25.
    uint32_t seed = 1;
    // A remainder of 0 makes the whole product 0, whatever the other factors. The loop leaves the
    // seed it found in place, so resetting the count and seeding again is enough to replay that
    // draw.
    for (;; ++seed) {
        GetSystem()->SetRandomSeed(static_cast<int32_t>(seed));
        GetSystem()->SetRandomCount(0);
        SeedGlobalRandom();
        if (Random(0) % 25 == 0)
            break;
    }
    GetSystem()->SetRandomCount(0);
    SeedGlobalRandom();
    // A high charisma makes sure that the unchanged relation comes from the draw and not from a
    // ruler without charm.
    Ruler("NOR", 9);
    Country("NOR").SetNumOfCities(1);
    Country("NOR").SetTreasury(Fixed(50000));
    CSendGiftAction gift(EnvoyRef(), Tag("NOR"), Tag("EAS"), GetToday());
    gift.Execute();
    EXPECT_EQ(RelationOf("EAS", "NOR"), 0);
    EXPECT_EQ(Country("NOR").GetTreasury().GetThousandths(), 50000 - 6600);
    const std::vector<CMessage> posted = CMessageHandler::GetInstance().TakePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(*posted[0].GetVariables().Find("CHANGE"), "0.00");
}

TEST_F(ExecutionTest, AGiftTheTreasuryNoLongerHoldsIsRefusedWhenItArrives)
{
    Country("NOR").SetNumOfCities(1);
    Country("NOR").SetTreasury(Fixed(50000));
    CSendGiftAction gift(EnvoyRef(), Tag("NOR"), Tag("EAS"), GetToday());
    // The command is made while the gift can be paid and tested again later, as when the treasury
    // shrinks between sending and carrying out.
    const std::unique_ptr<CDiplomaticActionCommand> command = gift.CreateCommand();
    ASSERT_TRUE(command->IsValid());
    // One thousandth less than the price of 6.600, so the test sits right at the limit.
    Country("NOR").SetTreasury(Fixed(6599));
    EXPECT_FALSE(command->IsValid());
    // Executing an invalid command must do nothing by itself; the caller is not relied on to ask
    // IsValid first.
    command->Execute();
    EXPECT_EQ(Country("NOR").GetTreasury().GetThousandths(), 6599);
    EXPECT_EQ(Country("EAS").GetTreasury().GetThousandths(), 0);
    EXPECT_THAT(CMessageHandler::GetInstance().TakePosted(), IsEmpty());
}

// ---- Withdrawals of access no longer held ----

TEST_F(ExecutionTest, AWithdrawalOfAccessNoLongerHeldChangesNothingAndTellsNoOne)
{
    Relation("NOR", "EAS", 40000);
    Record("NOR", "EAS").SetMilitaryAccess(true);
    CMilitaryAccessAction giveUp(EnvoyRef(), Tag("NOR"), Tag("EAS"), GetToday());
    giveUp.SetValue(false);
    const std::unique_ptr<CDiplomaticActionCommand> command = giveUp.CreateCommand();
    // The access ends in between (a war, say) ...
    Record("NOR", "EAS").SetMilitaryAccess(false);
    EXPECT_FALSE(command->IsValid());
    // ... and the withdrawal, carried out all the same, touches nothing.
    for (const bool offer : {false, true}) {
        SCOPED_TRACE(offer ? "revoked" : "given up");
        // Executed directly rather than through a command, so the check for access still held has
        // to be made by the action itself.
        std::unique_ptr<CDiplomaticAction> stale;
        if (offer)
            stale = std::make_unique<COfferMilitaryAccessAction>(EnvoyRef(), Tag("NOR"), Tag("EAS"), GetToday());
        else
            stale = std::make_unique<CMilitaryAccessAction>(EnvoyRef(), Tag("NOR"), Tag("EAS"), GetToday());
        stale->SetValue(false);
        // Northreach's own access stays when Eastfold's, to be revoked, is gone.
        Record("NOR", "EAS").SetMilitaryAccess(offer);
        stale->Execute();
        EXPECT_EQ(RelationOf("EAS", "NOR"), 40000);
        // For the revocation this matters most: a valid one clears both directions, but with
        // Eastfold's access already gone it must leave Northreach's alone.
        EXPECT_EQ(Record("NOR", "EAS").HasMilitaryAccess(), offer);
        EXPECT_THAT(CMessageHandler::GetInstance().TakePosted(), IsEmpty());
    }
}

// ---- The call to arms' war exhaustion ----

// A call whose wars cost what the test says, one after the other.
class CPricedCall final : public CCallAction
{
public:
    using CCallAction::CCallAction;

    // Mutable because the pricing method is const yet uses up an entry with each question.
    mutable std::deque<int32_t> costs;

protected:
    // Hands out the prices in the order they are asked for, whatever the enemy. The test must
    // supply one for each question, since taking from an empty queue is undefined.
    CFixedPoint GetJoinCost(const CCountryTag& /*joining*/, const CCountryTag& /*enemy*/) const override
    {
        const int32_t cost = costs.front();
        costs.pop_front();
        return Fixed(cost);
    }
};

TEST_F(ExecutionTest, ACallIntoThreeWarsChargesOnlyWhatEachAddsToTheDearestSoFar)
{
    // Three separate wars, so each named enemy leads to a war of its own and to a price of its
    // own.
    War({"NOR"}, {"EAS"});
    War({"NOR"}, {"RED"});
    War({"NOR"}, {"WES"});
    Make<CAllianceRelation>("NOR", "ALD", Date("476.1.1"));
    Country("ALD").SetStability(Fixed(3000));
    CPricedCall call(EnvoyRef(), Tag("NOR"), Tag("ALD"), {Tag("EAS"), Tag("RED"), Tag("WES")}, GetToday());
    call.SetType(ACTION_ACCEPTED);
    call.costs = {5000, 8000, 4000};
    call.Execute();
    // An empty queue shows that each of the three wars was priced exactly once, including the one
    // that added nothing.
    EXPECT_TRUE(call.costs.empty());
    // 5, then 8 - 5 = 3, then nothing: 4 is below the dearest, 8.
    EXPECT_EQ(Country("ALD").GetWarExhaustion().GetThousandths(), 5000 + 3000 + 0);
    for (const char* enemy : {"EAS", "RED", "WES"})
        EXPECT_TRUE(Country("ALD").IsAtWarWith(Tag(enemy))) << enemy;
}

TEST_F(ExecutionTest, ACallChargesTheStabilityOfTheWarsItCharges)
{
    War({"NOR"}, {"EAS"});
    War({"NOR"}, {"RED"});
    Make<CAllianceRelation>("NOR", "ALD", Date("476.1.1"));
    Country("ALD").SetStability(Fixed(3000));
    CPricedCall call(EnvoyRef(), Tag("NOR"), Tag("ALD"), {Tag("EAS"), Tag("RED")}, GetToday());
    call.SetType(ACTION_ACCEPTED);
    // A cost of 0.900 costs exhaustion but no stability; 2 is charged 2 - 0.
    call.costs = {900, 2000};
    call.Execute();
    // Exhaustion takes 0.900 and then the missing 1.100, together 2.000. Stability is charged in
    // whole points: nothing for the first war, then 2.000, which leaves 1.000 of the 3.000.
    EXPECT_EQ(Country("ALD").GetWarExhaustion().GetThousandths(), 2000);
    EXPECT_EQ(Country("ALD").GetStability().GetThousandths(), 1000);
}

// The cost is that of a declaration by the joining country after it
// joined: its own tributary costs 3, a relation above 150 another 2.
TEST_F(ExecutionTest, ACallPricesEachWarAsADeclarationByTheJoiningCountry)
{
    War({"NOR"}, {"EAS"});
    War({"NOR"}, {"RED"});
    War({"NOR"}, {"WES"});
    Make<CAllianceRelation>("NOR", "ALD", Date("476.1.1"));
    for (const char* tributary : {"EAS", "RED", "WES"})
        Make<CTributeRelation>("ALD", tributary, Date("470.1.1"));
    // Redmarsh at 160 is over the limit of 150 and becomes the dearest at 5. It is named second,
    // so the call meets both a later war that costs more and one that costs less.
    Relation("ALD", "RED", 160000);
    Relation("ALD", "WES", 120000);
    CCallAction call(EnvoyRef(), Tag("NOR"), Tag("ALD"), {Tag("EAS"), Tag("RED"), Tag("WES")}, GetToday());
    call.SetType(ACTION_ACCEPTED);
    call.Execute();
    // 3, then 5 - 3 = 2, then 4 is below 5.
    EXPECT_EQ(Country("ALD").GetWarExhaustion().GetThousandths(), 3000 + 2000 + 0);
}

TEST_F(ExecutionTest, ACallJoinsAWarOnceThoughTwoOfItsEnemiesAreNamed)
{
    CWar& war = War({"NOR"}, {"EAS", "RED"});
    Make<CAllianceRelation>("NOR", "WES", Date("476.1.1"));
    m_game.playerTagIndex = Tag("WES").GetIndex();
    CCallAction call(EnvoyRef(), Tag("NOR"), Tag("WES"), {Tag("EAS"), Tag("RED")}, GetToday());
    call.SetType(ACTION_ACCEPTED);
    call.Execute();
    // The newcomer must appear once, although two of the named enemies lead to the same war.
    EXPECT_THAT(war.GetAttackers(), ElementsAre(Tag("NOR"), Tag("WES")));
    // Only the first enemy's relation with the newcomer falls.
    EXPECT_EQ(RelationOf("EAS", "WES"), -100000);
    // By the time Redmarsh is reached the war has already been joined, so the fall of 100 is not
    // applied again; the message still lists both enemies.
    EXPECT_EQ(RelationOf("RED", "WES"), 0);
    const std::vector<CMessage> posted = CMessageHandler::GetInstance().TakePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].GetType(), "WEMILALLHONOUR");
    EXPECT_EQ(*posted[0].GetVariables().Find("TARGETLIST"), Tag("EAS").GetName() + ", " + Tag("RED").GetName());
}

// Redmarsh, with a populous province, is stronger than Northreach, which
// owns none.
void ExecutionTest::CallStrongerAlly(bool callerIsSubject)
{
    War({"NOR"}, {"EAS"});
    Make<CAllianceRelation>("NOR", "RED", Date("476.1.1"));
    CProvince& province = m_game.AddProvince(std::make_unique<CProvince>(950, "Redhold"));
    province.SetPopulation(1, Fixed(90000));
    province.SetOwner(Tag("RED"), GetToday(), false, false);
    province.SetController(Tag("RED"), GetToday(), false, false);
    if (callerIsSubject) {
        Make<CTributeRelation>("WES", "NOR", Date("470.1.1"));
        // Brings Northreach's subject status up to date with the new tribute before the call is
        // carried out.
        Country("NOR").UpdateSubjectStatus();
    }
    ASSERT_GT(Country("RED").GetOwnedProvinces().GetCount(), 0);
    // Preconditions for both tests: without a stronger recipient that owns land, an unchanged
    // leader would prove nothing.
    ASSERT_LT(Country("NOR").GetMilitaryStrength().GetThousandths(),
              Country("RED").GetMilitaryStrength().GetThousandths());
    CCallAction call(EnvoyRef(), Tag("NOR"), Tag("RED"), {Tag("EAS")}, GetToday());
    call.SetType(ACTION_ACCEPTED);
    call.Execute();
}

TEST_F(ExecutionTest, ACallHandsTheLeadToAStrongerLargerRecipient)
{
    CallStrongerAlly(false);
    // The recipient has moved ahead of the caller, to the leader's place at the front.
    EXPECT_THAT(m_wars.Last().GetAttackers(), ElementsAre(Tag("RED"), Tag("NOR")));
}

TEST_F(ExecutionTest, ACallerThatIsASubjectKeepsTheLead)
{
    CallStrongerAlly(true);
    // Strength and land are the same as in the test above; the tribute to Westmere is the one
    // difference, and it keeps the caller in front.
    EXPECT_THAT(m_wars.Last().GetAttackers(), ElementsAre(Tag("NOR"), Tag("RED")));
}
} // namespace
