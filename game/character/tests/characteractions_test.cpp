// The character actions as they run on every machine: execution, banishment,
// bribe, envoy seizure, imprisonment and release, assassination and smear,
// the two appointments; and the same commands run through the session of
// the acting player's machine and of another's.
#include "game/character/tests/courtsupport.h"

#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "engine/platform/tests/seeding.h"
#include "engine/session/commandregistry.h"
#include "engine/session/gameversion.h"
#include "engine/session/session.h"
#include "game/character/charactercommands.h"
#include "game/character/charactermessage.h"
#include "game/character/charactermessages.h"
#include "game/character/job.h"
#include "game/character/title.h"
#include "game/country/countryrelation.h"
#include "game/country/diplomacy.h"
#include "game/country/ledger.h"
#include "game/definitions/localise.h"
#include "game/definitions/technologydatabase.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
using courttest::CourtTest;
using platformtest::SeedRandomSoThat;
using platformtest::SeedRandom;

// Amounts in these tests are thousandths: Fixed(1234000) is 1234.000.
CFixedPoint Fixed(int32_t thousandths)
{
    return CFixedPoint::FromThousandths(thousandths);
}

// NOR is the acting country in most tests, with character 100 as its ruler and 101 as the usual
// target. Tests make further characters under numbers of their own, so that these do not collide
// with the fixture's.
class CharacterActionsTest : public CourtTest
{
protected:
    void SetUp() override
    {
        CourtTest::SetUp();
        // Seizures and releases change relations, so each country needs them. A country that
        // already has some keeps them.
        for (const char* letters : {"ALD", "EAS", "NOR", "RED", "WES"})
            if (Country(letters).GetRelationCount() == 0)
                Country(letters).CreateRelations();
        // A family is added only when the lookup gives the invalid one. The prestige of 100 leaves
        // room for the losses that the tests measure.
        for (const char* name : {"juni", "fabii"}) {
            CFamily* family = &CFamilyDatabase::GetInstance().GetFamily(name);
            if (!family->IsValid())
                family = &CFamilyDatabase::GetInstance().AddFamily(name);
            family->SetPrestige(100);
        }
        m_ruler = &Member(100, "NOR", false, 50);
        Country("NOR").SetMonarch(*m_ruler);
        m_target = &Member(101, "NOR", false, 30, "juni");
        // Every other country has a ruler: nobody who goes abroad takes a
        // throne.
        uint32_t number = 90;
        // The number is raised before use, so these rulers are 91 to 94 and stay clear of 100 and
        // 101.
        for (const char* letters : {"ALD", "EAS", "RED", "WES"})
            Country(letters).SetMonarch(Member(++number, letters, false, 50, "fabii"));
        // Comes last: messages posted during the set-up are thrown away, and draws made by it do
        // not shift the sequence that a test starts from.
        CMessageHandler::GetInstance().TakePosted();
        SeedRandom(1);
    }
    // The revolt handler is global and must not reach the next test. The relations are deleted
    // before the diplomacy that holds them, and the base fixture goes last.
    void TearDown() override
    {
        SetCharacterRevoltHandler(nullptr);
        GetDiplomacy().DeleteRelations();
        g_diplomacy.Destroy();
        CourtTest::TearDown();
    }

    // Taking the messages empties the queue, so a second call returns only what was posted since
    // the first. Loops rely on this to see one row's messages at a time.
    static std::vector<std::string> PostedTypes()
    {
        std::vector<std::string> types;
        for (const CMessage& message : CMessageHandler::GetInstance().TakePosted())
            types.push_back(message.GetType());
        return types;
    }
    static int32_t Prestige(const CCharacter& character) { return character.GetFamily().GetPrestige(); }

    CCharacter* m_ruler = nullptr;
    CCharacter* m_target = nullptr;
};

// --- Execution, banishment and bribe ---

TEST_F(CharacterActionsTest, AnExecutionTakesTheWealthAndTheLifeAndOnlyThePlayerHearsOfIt)
{
    // A player of 0 puts the local player in charge of NOR; -1 means that no country is the
    // player's, and then no message may be posted.
    struct SCase
    {
        int32_t wealth;
        int32_t income;
        int32_t player;
    };
    // One hundredth of the wealth reaches the treasury: 1234000 gives 12340. A debt of 5000 brings
    // nothing and costs nothing. The income also goes into the character's number, so the two rows
    // use 12540 and 200.
    for (const SCase& row : {SCase{1234000, 12340, -1}, SCase{-5000, 0, 0}}) {
        SCOPED_TRACE(row.wealth);
        CCharacter& target = Member(static_cast<uint32_t>(200 + row.income), "NOR", false, 30, "juni");
        target.SetWealth(Fixed(row.wealth));
        target.SetHoldings(7);
        m_game.playerIndex = row.player == 0 ? Tag("NOR").GetIndex() : -1;
        // Taken before the command, since the rows share the family and the country and their
        // losses add up.
        const int32_t prestige = Prestige(target);
        const int32_t tyranny = Country("NOR").GetTyranny().GetThousandths();
        const int32_t treasury = Country("NOR").GetTreasury().GetThousandths();

        CExecuteCharacterCommand(&target, Tag("NOR")).Execute();
        EXPECT_FALSE(target.IsLiving(m_game.date));
        EXPECT_EQ(target.GetWealth().GetThousandths(), 0);
        EXPECT_EQ(target.GetHoldings(), 0);
        EXPECT_EQ(Prestige(target), prestige - 10);
        EXPECT_EQ(Country("NOR").GetTyranny().GetThousandths(), tyranny + 4000);
        EXPECT_EQ(Country("NOR").GetTreasury().GetThousandths(), treasury + row.income);
        // The same figure is right in both rows: the ledger still holds the first row's 12340 and
        // the second adds 0.
        EXPECT_EQ(Country("NOR").GetLedger().GetIncome()[INCOME_TRIBUTE].GetThousandths(), 12340);
        EXPECT_EQ(PostedTypes(), row.player == 0 ? std::vector<std::string>{"WEEXECUTE"} : std::vector<std::string>{});
    }
}

// A prisoner cannot simply be sent off, so the banishment has to end his imprisonment. The country
// he goes to is not fixed: the test asks only for a normal country other than NOR, and that his
// wife is in the same one.
TEST_F(CharacterActionsTest, ABanishedPrisonerIsFreedFirstAndHisWifeFollowsOnlyFromTheSameService)
{
    CCharacter& wife = Member(102, "NOR", true, 28, "juni");
    m_target->Marry(wife, false);
    m_target->SetWealth(Fixed(100000));
    CCharacter& other = Member(103, "RED", false, 30, "juni");
    CCharacter& otherWife = Member(104, "WES", true, 28, "juni");
    other.Marry(otherWife, false);
    // Set again after the marriage, so that she serves WES whatever the marriage did to her
    // country.
    otherWife.SetCountry(Tag("WES"), false);
    m_target->Imprison(Tag("NOR"));
    ASSERT_TRUE(m_target->IsPrisoner());

    CBanishCharacterCommand(m_target, Tag("NOR")).Execute();
    EXPECT_FALSE(m_target->IsPrisoner());
    const CCountryTag exile = m_target->GetCountryTag();
    EXPECT_TRUE(exile.IsNormalCountry());
    EXPECT_FALSE(exile == Tag("NOR"));
    EXPECT_TRUE(wife.GetCountryTag() == exile);
    // Half of the 100000 is left to him, and 500 is entered as tribute.
    EXPECT_EQ(m_target->GetWealth().GetThousandths(), 50000);
    EXPECT_EQ(Country("NOR").GetTyranny().GetThousandths(), 2000);
    EXPECT_EQ(Country("NOR").GetLedger().GetIncome()[INCOME_TRIBUTE].GetThousandths(), 500);

    // A husband whose wife serves another country leaves without her.
    CBanishCharacterCommand(&other, Tag("RED")).Execute();
    EXPECT_FALSE(other.GetCountryTag() == Tag("RED"));
    EXPECT_TRUE(otherWife.GetCountryTag() == Tag("WES"));
}

TEST_F(CharacterActionsTest, ABribeIsPaidWhateverTheTreasuryAndThePlayerSeesTheWholeGain)
{
    m_game.playerIndex = Tag("NOR").GetIndex();
    // The treasury starts at zero, so paying must take it below: the command does not stop for
    // lack of money.
    Country("NOR").SetTreasury(Fixed(0));
    m_target->SetLoyalty(Fixed(99000));
    // Picks a seed whose first draw gives 29, the top of the thirty possible values. The message
    // then names a gain of 34, five more than the draw.
    SeedRandomSoThat(1, [](const std::vector<int32_t>& draws) { return draws[0] % 30 == 29; });
    CBribeCharacterCommand(m_target, Tag("NOR")).Execute();
    EXPECT_EQ(Country("NOR").GetTreasury().GetThousandths(), -GetDefines().GetCharacter(19).GetThousandths());
    EXPECT_EQ(Country("NOR").GetLedger().GetExpenses()[EXPENSE_ACTION].GetThousandths(),
              GetDefines().GetCharacter(19).GetThousandths());
    // Loyalty stops at 100.000, so he really gains 1.000, while the message still names the whole
    // 34.
    EXPECT_EQ(m_target->GetLoyalty().GetThousandths(), 100000);
    const std::vector<CMessage> posted = CMessageHandler::GetInstance().TakePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].GetType(), "WEBRIBE");
    EXPECT_EQ(*posted[0].GetVariables().Find("VAL"), "34");
    // The message carries the number of the bribed character, here 101.
    EXPECT_EQ(posted[0].GetValue2(), 101);
}

// --- Envoy seizure ---

// Each case seizes an envoy still at home and one sent to the seizing
// court, as a country's envoys go abroad: both messages name the country
// the envoy served (the variables copied from where he stands name the
// seizing country under the same key).
TEST_F(CharacterActionsTest, ASeizedEnvoyIsImprisonedOrExecutedAndEachMachineHearsItsOwnMessage)
{
    // The player's country decides the message: RED seizes and gets WE_EXECUTE, NOR loses its
    // envoy and gets OTHER_EXECUTE_US, and WES only looks on. The types are the same for
    // imprisonment and execution; the difference shows in the badboy, 1000 against 2000.
    struct SCase
    {
        bool imprisonOnly;
        const char* player;
        int32_t badboy;
        const char* message;
    };
    uint32_t number = 300;
    for (const SCase& row : {SCase{true, "RED", 1000, "WE_EXECUTE"}, SCase{false, "NOR", 2000, "OTHER_EXECUTE_US"},
                             SCase{true, "WES", 1000, "OTHER_EXECUTE"}, SCase{false, "RED", 2000, "WE_EXECUTE"},
                             SCase{false, "WES", 2000, "OTHER_EXECUTE"}})
        for (const bool sent : {false, true}) {
            SCOPED_TRACE(std::string(row.message) + (sent ? ", sent to the seizing court" : ", at home"));
            CCharacter& envoy = Member(++number, "NOR", false, 40, "juni");
            if (sent)
                CFamilyDatabase::SendEnvoy(envoy, Tag("RED"));
            Country("RED").SetBadboy(Fixed(0));
            m_game.playerIndex = Tag(row.player).GetIndex();
            // Read anew in each run, because the ten runs share one pair of countries and every
            // seizure lowers the relation further.
            const int32_t relation = Country("RED").GetRelation(Tag("NOR")).GetValue().GetThousandths();

            CSiezeEnvoyCommand(&envoy, row.imprisonOnly, Tag("RED")).Execute();
            EXPECT_EQ(Country("RED").GetBadboy().GetThousandths(), row.badboy);
            // The relation cannot fall below -200.000. The runs come close to that floor one after
            // another, so the expected value has to be held to it as well. Both directions of the
            // relation must agree.
            const int32_t expected = std::max(-200000, relation + GetDefines().GetDiplomacy(2).GetThousandths());
            EXPECT_EQ(Country("RED").GetRelation(Tag("NOR")).GetValue().GetThousandths(), expected);
            EXPECT_EQ(Country("NOR").GetRelation(Tag("RED")).GetValue().GetThousandths(), expected);
            EXPECT_FALSE(Country("NOR").GetRelation(Tag("RED")).GetCasusBelli().IsEmpty());
            if (row.imprisonOnly) {
                EXPECT_TRUE(envoy.IsPrisoner());
                EXPECT_TRUE(envoy.GetCountryTag() == Tag("RED"));
                EXPECT_TRUE(envoy.IsLiving(m_game.date));
            } else {
                EXPECT_FALSE(envoy.IsPrisoner());
                EXPECT_FALSE(envoy.IsLiving(m_game.date));
            }
            const std::vector<CMessage> posted = CMessageHandler::GetInstance().TakePosted();
            // Searched for by type, since the command may post other messages besides this one.
            const auto seized = std::find_if(posted.begin(), posted.end(),
                                             [&](const CMessage& message) { return message.GetType() == row.message; });
            ASSERT_NE(seized, posted.end());
            ASSERT_NE(seized->GetVariables().Find("COUNTRY"), nullptr);
            // COUNTRY must be the envoy's own country even when he stands at RED's court, where
            // his surroundings would give RED under the same key.
            EXPECT_EQ(*seized->GetVariables().Find("COUNTRY"), Tag("NOR").GetName());
            EXPECT_EQ(*seized->GetVariables().Find("OTHER"), Tag("RED").GetName());
        }
}

TEST_F(CharacterActionsTest, OnlyAForeignEnvoyAtTheSeizingCourtCanBeSeized)
{
    // The types must be known before the session part below, where the commands travel as blocks
    // and are built again from them.
    InstallCharacterCommandTypes();
    RegisterAllCommands();
    // Each envoy brought the seizing country an errand it did not accept,
    // but the guest, whose errand it accepted.
    CCharacter& envoy = Member(310, "NOR", false, 40, "juni");
    CFamilyDatabase::SendEnvoy(envoy, Tag("RED"));
    CCharacter& elsewhere = Member(311, "NOR", false, 40, "juni");
    CFamilyDatabase::SendEnvoy(elsewhere, Tag("WES"));
    CCharacter& own = Member(312, "RED", false, 40, "juni");
    CCharacter& freed = Member(313, "NOR", false, 40, "juni");
    CFamilyDatabase::SendEnvoy(freed, Tag("RED"));
    // He was sent to RED and called back. His errand stays on RED's record, so only his absence
    // from the court can make the seizure invalid.
    CFamilyDatabase::RecallDiplomat(freed);
    CCharacter& guest = Member(317, "NOR", false, 40, "juni");
    CFamilyDatabase::SendEnvoy(guest, Tag("RED"));
    // The guest is left out on purpose: he stands at RED's court like the first envoy, and only
    // the missing entry separates the two.
    for (const CCharacter* brought : {&envoy, &elsewhere, &own, &freed})
        Country("RED").AddSeizableEnvoy(brought->GetId());
    // Agents caught at an intrigue: against the seizing country, against
    // another, and one who has since come to serve the seizing country.
    CCharacter& agent = Member(314, "NOR", false, 40, "juni");
    CCharacter& caughtElsewhere = Member(315, "NOR", false, 40, "juni");
    CCharacter& turned = Member(316, "RED", false, 40, "juni");
    Country("RED").AddExposedAgent(agent.GetId());
    Country("WES").AddExposedAgent(caughtElsewhere.GetId());
    Country("RED").AddExposedAgent(turned.GetId());

    struct SCase
    {
        const char* what;
        CCharacter* target;
        bool valid;
    };
    // Every invalid row differs from a valid one in a single condition where it can: the place,
    // the country served, or whose record names him.
    const SCase cases[] = {
        {"a foreign envoy at the seizing court", &envoy, true},
        {"a foreign ruler at home", m_ruler, false},
        {"an envoy at another country's court", &elsewhere, false},
        {"the seizing country's own character", &own, false},
        {"an envoy called home", &freed, false},
        {"an agent caught by the seizing country", &agent, true},
        {"an agent caught by another country", &caughtElsewhere, false},
        {"a caught agent now serving the seizing country", &turned, false},
        {"a foreign envoy whose errand the seizing country accepted", &guest, false},
    };
    for (const SCase& row : cases) {
        SCOPED_TRACE(row.what);
        // Whether he would be imprisoned or executed makes no difference to the validity.
        for (const bool imprisonOnly : {true, false}) {
            const CSiezeEnvoyCommand command(row.target, imprisonOnly, Tag("RED"));
            EXPECT_EQ(command.IsValid(), row.valid);
        }
    }

    // Through the session, a refused seizure changes nothing; the envoy's
    // own is carried out.
    Country("RED").SetBadboy(Fixed(0));
    const int32_t relation = Country("RED").GetRelation(Tag("NOR")).GetValue().GetThousandths();
    // Puts life, imprisonment, country and employer into one text, so that a single comparison
    // shows any change to a character.
    const auto state = [&](const CCharacter& character) {
        return std::to_string(character.IsLiving(m_game.date)) + std::to_string(character.IsPrisoner()) +
               character.GetCountryTag().GetLetters() + character.GetEmployerTag().GetLetters();
    };
    std::vector<std::string> before;
    for (const SCase& row : cases)
        before.push_back(state(*row.target));
    CSession session("CharacterActions", "NoAdress", SESSION_MODE_LOCAL, 666, 32, 0, 0, CGameVersion());
    // The refused commands ask for execution, the harsher outcome, so one that slipped through
    // would show in the state, the badboy and the relation.
    for (const SCase& row : cases)
        if (!row.valid)
            session.PostCommand(std::make_unique<CSiezeEnvoyCommand>(row.target, false, Tag("RED")));
    // Run more than once, so that a command not carried out in the first pass still has the later
    // ones.
    for (int32_t pass = 0; pass < 3; ++pass)
        session.ExecuteCommands();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(state(*cases[i].target), before[i]) << cases[i].what;
    EXPECT_EQ(Country("RED").GetBadboy().GetThousandths(), 0);
    EXPECT_EQ(Country("RED").GetRelation(Tag("NOR")).GetValue().GetThousandths(), relation);
    EXPECT_TRUE(Country("NOR").GetRelation(Tag("RED")).GetCasusBelli().IsEmpty());

    session.PostCommand(std::make_unique<CSiezeEnvoyCommand>(&envoy, true, Tag("RED")));
    for (int32_t pass = 0; pass < 3; ++pass)
        session.ExecuteCommands();
    EXPECT_TRUE(envoy.IsPrisoner());
    EXPECT_EQ(envoy.GetPrisonerHome().GetLetters(), "NOR");
    EXPECT_EQ(Country("RED").GetBadboy().GetThousandths(), 1000);
    // The seizure uses up the entry that allowed it.
    EXPECT_FALSE(Country("RED").HasSeizableEnvoy(envoy.GetId()));

    // The caught agent is seized at his home, once: released again, he is
    // no longer on the record.
    session.PostCommand(std::make_unique<CSiezeEnvoyCommand>(&agent, true, Tag("RED")));
    for (int32_t pass = 0; pass < 3; ++pass)
        session.ExecuteCommands();
    EXPECT_TRUE(agent.IsPrisoner());
    EXPECT_EQ(agent.GetPrisonerHome().GetLetters(), "NOR");
    EXPECT_EQ(agent.GetCountryTag().GetLetters(), "RED");
    EXPECT_FALSE(Country("RED").HasExposedAgent(agent.GetId()));
    // The earlier refusals left NOR without a casus belli; after the seizures it has one against
    // RED.
    EXPECT_FALSE(Country("NOR").GetRelation(Tag("RED")).GetCasusBelli().IsEmpty());
    agent.Release();
    EXPECT_FALSE(CSiezeEnvoyCommand(&agent, true, Tag("RED")).IsValid());
    // The registry is shared by the whole process, so the types are removed again for the tests
    // that follow.
    ClearCommandRegistry();
}

// --- Imprisonment and release ---

TEST_F(CharacterActionsTest, AReleasePleasesTheForeignCountryOrTheOwnPrisoner)
{
    // The one command works both ways: it frees a prisoner and imprisons a free character. Freeing
    // a foreigner raises the relation with his country by 50.000 and leaves his loyalty at 75.000.
    // Freeing one's own raises his loyalty by 10.000 and leaves the relation alone.
    CCharacter& foreigner = Member(102, "RED", false, 30, "juni");
    foreigner.Imprison(Tag("NOR"));
    const int32_t relation = Country("NOR").GetRelation(Tag("RED")).GetValue().GetThousandths();
    CTogglePrisonCommand(&foreigner, Tag("NOR")).Execute();
    EXPECT_FALSE(foreigner.IsPrisoner());
    EXPECT_TRUE(foreigner.GetCountryTag() == Tag("RED"));
    EXPECT_EQ(foreigner.GetLoyalty().GetThousandths(), 75000);
    EXPECT_EQ(Country("NOR").GetRelation(Tag("RED")).GetValue().GetThousandths(), relation + 50000);

    m_target->Imprison(Tag("NOR"));
    CTogglePrisonCommand(m_target, Tag("NOR")).Execute();
    EXPECT_FALSE(m_target->IsPrisoner());
    EXPECT_EQ(m_target->GetLoyalty().GetThousandths(), 85000);
    EXPECT_EQ(Country("NOR").GetRelation(Tag("RED")).GetValue().GetThousandths(), relation + 50000);
    // A release makes no draw. Machines that run the same commands must use up the same number of
    // draws, so a new draw here would be a change in behaviour.
    EXPECT_EQ(GetSystem()->GetRandomCount(), 0);
}

TEST_F(CharacterActionsTest, TheRevoltRiskFollowsTheTargetsStandingAndTheDivisorTheStability)
{
    CCharacter& brother = Member(110, "NOR", false, 45);
    CCharacter& father = Member(111, "NOR", false, 80);
    // The common father is what makes this character the ruler's brother.
    Parent(*m_ruler, &father, nullptr);
    Parent(brother, &father, nullptr);
    CCharacter& senator = Member(113, "NOR", false, 30, "juni");
    senator.AddTitle(CTitleDatabase::GetInstance().GetTitle("title_high_priest"), false);
    CCharacter& third = Member(114, "NOR", true, 30, "juni");
    CCharacter& fourth = Member(115, "NOR", true, 30, "juni");
    CCharacter& nobody = Member(116, "NOR", false, 30, "juni");
    CCharacter& chief = Member(117, "EAS", false, 30, "juni");
    Country("EAS").GetClanChiefList().push_back(MakeCharacterRef(chief));
    // One character fills the first two places, so that the others stand third and fourth. The
    // third still carries a risk of 50, the fourth none.
    Country("NOR").GetHeirList() = {MakeCharacterRef(nobody), MakeCharacterRef(nobody), MakeCharacterRef(third),
                                    MakeCharacterRef(fourth)};
    struct SCase
    {
        const CCharacter* target;
        const char* country;
        int32_t risk;
    };
    // The clan chief counts only where he is chief: 20 for EAS and 0 for NOR. The risk is asked
    // for the target of the row; the character given to the command plays no part in it.
    for (const SCase& row : {SCase{&third, "NOR", 50}, SCase{&fourth, "NOR", 0}, SCase{&brother, "NOR", 30},
                             SCase{&senator, "NOR", 20}, SCase{&chief, "EAS", 20}, SCase{&chief, "NOR", 0}}) {
        SCOPED_TRACE(row.target->GetName());
        EXPECT_EQ(CTogglePrisonCommand(&nobody, Tag(row.country)).GetRevoltRisk(*row.target), row.risk);
    }
    Country("NOR").GetHeirList().clear();
    // With the heirs gone he has no standing left, so his risk is 0.
    EXPECT_EQ(CTogglePrisonCommand(&nobody, Tag("NOR")).GetRevoltRisk(nobody), 0);

    // In the values tried, the divisor is a tenth of the stability in thousandths, and the flag
    // doubles it: 1000 gives 100, or 200 with the flag.
    EXPECT_EQ(CTogglePrisonCommand::GetRevoltDivisor(Fixed(1000), false), 100);
    EXPECT_EQ(CTogglePrisonCommand::GetRevoltDivisor(Fixed(500), false), 50);
    EXPECT_EQ(CTogglePrisonCommand::GetRevoltDivisor(Fixed(2000), false), 200);
    EXPECT_EQ(CTogglePrisonCommand::GetRevoltDivisor(Fixed(1000), true), 200);
}

// One draw from 0 to 99 decides: up to 74 he goes to prison, from 75 to 94 he escapes, and from 95
// he takes his own life. The rows stand on both sides of each limit, so a limit moved by one fails
// the test.
TEST_F(CharacterActionsTest, AnImprisonmentDrawsItsOutcomeAtTheThresholds)
{
    enum EOutcome
    {
        PRISON,
        ESCAPE,
        SUICIDE
    };
    struct SCase
    {
        int32_t draw;
        EOutcome outcome;
    };
    m_game.playerIndex = Tag("NOR").GetIndex();
    uint32_t number = 400;
    for (const SCase& row :
         {SCase{74, PRISON}, SCase{75, ESCAPE}, SCase{94, ESCAPE}, SCase{95, SUICIDE}, SCase{0, PRISON}}) {
        SCOPED_TRACE(row.draw);
        // A woman outside the heirs risks no revolt: one draw only.
        CCharacter& target = Member(++number, "NOR", true, 30, "juni");
        const int32_t prestige = Prestige(target);
        // A seed is looked for instead of being written down, so the test names the draw it needs
        // and not a number that happens to produce it.
        SeedRandomSoThat(1, [&row](const std::vector<int32_t>& draws) { return draws[0] % 100 == row.draw; });
        CTogglePrisonCommand(&target, Tag("NOR")).Execute();
        EXPECT_EQ(GetSystem()->GetRandomCount(), 1);
        // The family loses 5 prestige whatever the outcome, and the country gains tyranny each
        // time as well.
        EXPECT_EQ(Prestige(target), prestige - 5);
        const std::vector<std::string> types = PostedTypes();
        switch (row.outcome) {
        case PRISON:
            EXPECT_TRUE(target.IsPrisoner());
            // Prison takes 50.000 from the loyalty of 75.000 and brings the popularity down to
            // zero.
            EXPECT_EQ(target.GetLoyalty().GetThousandths(), 25000);
            EXPECT_EQ(target.GetPopularity().GetThousandths(), 0);
            EXPECT_THAT(types, ::testing::ElementsAre("WEIMPRISON"));
            break;
        case ESCAPE:
            EXPECT_FALSE(target.IsPrisoner());
            EXPECT_FALSE(target.GetCountryTag() == Tag("NOR"));
            EXPECT_THAT(types, ::testing::ElementsAre("CHARESCAPE"));
            break;
        case SUICIDE:
            EXPECT_FALSE(target.IsLiving(m_game.date));
            EXPECT_THAT(types, ::testing::ElementsAre("CHARSUICIDE"));
            break;
        }
    }
    // Not reset between the rows, so the five attempts add up to 10000.
    EXPECT_EQ(Country("NOR").GetTyranny().GetThousandths(), 5 * 2000);
}

// The handler below captures nothing, so it leaves what it was given in these two variables for
// the test to read.
CCharacter* g_rebel = nullptr;
std::string g_region;

// Only a draw strictly below the risk starts a revolt. The test stands on both sides: a draw equal
// to the risk leads on to the second draw, and one below it ends the attempt at once.
TEST_F(CharacterActionsTest, ARevoltAgainstTheImprisonmentIsTheLastStepAndNeedsTheDrawBelowTheRisk)
{
    SetCharacterRevoltHandler([](CCountry&, CCharacter& rebel, const std::string& region) {
        g_rebel = &rebel;
        g_region = region;
    });
    CCharacter& governor = Member(120, "NOR", false, 35, "juni");
    // The province job gives him a risk at all, and it names the region that is later handed to
    // the revolt handler.
    governor.SetJob(std::make_unique<CProvinceJob>(governor, Tag("NOR"), "north_coast", m_game.date));
    const CTogglePrisonCommand command(&governor, Tag("NOR"));
    const int32_t risk = command.GetRevoltRisk(governor);
    ASSERT_GT(risk, 0);

    // A draw one above the risk: no revolt, and the outcome is drawn.
    SeedRandomSoThat(2, [risk](const std::vector<int32_t>& draws) {
        // The second draw is held below 75 so that he ends in prison and neither escapes nor dies.
        return draws[0] % 200 == risk && draws[1] % 100 < 75;
    });
    g_rebel = nullptr;
    CTogglePrisonCommand(&governor, Tag("NOR")).Execute();
    EXPECT_EQ(g_rebel, nullptr);
    EXPECT_EQ(GetSystem()->GetRandomCount(), 2);
    EXPECT_TRUE(governor.IsPrisoner());
    // He is a prisoner now, so the same command sets him free again for the second attempt.
    CTogglePrisonCommand(&governor, Tag("NOR")).Execute();

    // One below: he rises, keeps his freedom, and his family its prestige.
    governor.SetJob(std::make_unique<CProvinceJob>(governor, Tag("NOR"), "north_coast", m_game.date));
    const int32_t prestigeBefore = Prestige(governor);
    // The job was given again first, since the risk depends on it. The seed makes the draw risk -
    // 1, the highest that still starts a revolt.
    SeedRandomSoThat(1, [risk](const std::vector<int32_t>& draws) { return draws[0] % 200 == risk - 1; });
    CTogglePrisonCommand(&governor, Tag("NOR")).Execute();
    EXPECT_EQ(g_rebel, &governor);
    EXPECT_EQ(g_region, "north_coast");
    // The revolt takes the place of the usual outcome: no second draw, no prison and no loss of
    // prestige.
    EXPECT_EQ(GetSystem()->GetRandomCount(), 1);
    EXPECT_FALSE(governor.IsPrisoner());
    EXPECT_EQ(Prestige(governor), prestigeBefore);
}

// --- Assassination and smear ---

TEST_F(CharacterActionsTest, AnAssassinationPaysThenDrawsSuccessAndDiscovery)
{
    // Success and discovery are independent, so all four pairs are tried. The cost is paid in
    // each. Tyranny and the loss of loyalty follow from discovery alone, and the death from
    // success alone.
    struct SCase
    {
        bool succeeds;
        bool discovered;
    };
    uint32_t number = 500;
    for (const SCase& row : {SCase{true, false}, SCase{true, true}, SCase{false, true}, SCase{false, false}}) {
        SCOPED_TRACE(std::to_string(row.succeeds) + std::to_string(row.discovered));
        CCharacter& target = Member(++number, "NOR", false, 30, "juni");
        Country("NOR").SetTyranny(Fixed(0));
        Country("NOR").SetTreasury(Fixed(0));
        // Worked out before the command runs, from the state that the command itself will see;
        // afterwards the target's loyalty or life may have changed.
        const int32_t chance = CCountry::GetAssassinationChance(target, *m_ruler).GetThousandths();
        // The second draw must reach this value for the deed to be discovered. It is 500 after a
        // success; a failure adds the define.
        const int32_t hidden = 500 + (row.succeeds ? 0 : GetDefines().GetCharacter(11).GetThousandths());
        SeedRandomSoThat(2, [&](const std::vector<int32_t>& draws) {
            return (draws[0] % 1000 < chance) == row.succeeds && (draws[1] % 1000 >= hidden) == row.discovered;
        });
        // Emptied for each row, so that the single entry expected after a failure belongs to this
        // row.
        m_game.onActions.clear();
        CAssassinateCharacterCommand(&target, Tag("NOR")).Execute();
        EXPECT_EQ(GetSystem()->GetRandomCount(), 2);
        // A failure's story goes on in the events of its on-action list,
        // about the acting country and the target.
        if (row.succeeds) {
            EXPECT_TRUE(m_game.onActions.empty());
        } else {
            ASSERT_EQ(m_game.onActions.size(), 1u);
            EXPECT_EQ(m_game.onActions[0].first, "on_failed_assassination");
            EXPECT_EQ(m_game.onActions[0].second.GetThis(), Tag("NOR"));
            EXPECT_EQ(m_game.onActions[0].second.GetCharacter(), &target);
            EXPECT_EQ(m_game.onActions[0].second.GetSeed(), 1324);
        }
        EXPECT_EQ(Country("NOR").GetTreasury().GetThousandths(), -GetDefines().GetCharacter(20).GetThousandths());
        EXPECT_EQ(target.IsLiving(m_game.date), !row.succeeds);
        EXPECT_EQ(Country("NOR").GetTyranny().GetThousandths(), row.discovered ? 4000 : 0);
        // Discovery takes 50.000 from the loyalty of 75.000, also when the target dies.
        EXPECT_EQ(target.GetLoyalty().GetThousandths(), row.discovered ? 25000 : 75000);
    }
}

TEST_F(CharacterActionsTest, ASmearCostsPopularityOrBackfiresWhenDiscovered)
{
    // Popularity starts at 50.000. A success takes 30.000 from it. A failure that is discovered
    // gives the target 10.000 and costs the ruler 5.000; one that stays hidden changes nothing.
    // Discovery costs 10.000 loyalty and adds 1.000 tyranny whether the smear worked or not.
    struct SCase
    {
        bool succeeds;
        bool discovered;
        int32_t popularity;
        int32_t loyalty;
        int32_t rulerPopularity;
        int32_t tyranny;
    };
    uint32_t number = 600;
    m_game.playerIndex = Tag("NOR").GetIndex();
    for (const SCase& row : {SCase{true, true, 20000, 65000, 50000, 1000}, SCase{true, false, 20000, 75000, 50000, 0},
                             SCase{false, true, 60000, 65000, 45000, 1000}, SCase{false, false, 50000, 75000, 50000, 0}}) {
        SCOPED_TRACE(std::to_string(row.succeeds) + std::to_string(row.discovered));
        CCharacter& target = Member(++number, "NOR", false, 30, "juni");
        Country("NOR").SetTyranny(Fixed(0));
        // The row of the discovered failure lowers the ruler's popularity, so it is set back
        // before each row. This must come before the chance is worked out, as the ruler is passed
        // to that function.
        m_ruler->SetPopularity(Fixed(50000));
        const int32_t chance = CCountry::GetIntrigueChance(target, *m_ruler).GetThousandths();
        // Unlike in the assassination, the define is added here for a success too.
        const int32_t hidden = 500 + GetDefines().GetCharacter(11).GetThousandths();
        SeedRandomSoThat(2, [&](const std::vector<int32_t>& draws) {
            return (draws[0] % 1000 < chance) == row.succeeds && (draws[1] % 1000 >= hidden) == row.discovered;
        });
        CSmearCharacterCommand(&target, Tag("NOR")).Execute();
        EXPECT_EQ(target.GetPopularity().GetThousandths(), row.popularity);
        EXPECT_EQ(target.GetLoyalty().GetThousandths(), row.loyalty);
        EXPECT_EQ(m_ruler->GetPopularity().GetThousandths(), row.rulerPopularity);
        EXPECT_EQ(Country("NOR").GetTyranny().GetThousandths(), row.tyranny);
        const std::vector<CMessage> posted = CMessageHandler::GetInstance().TakePosted();
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].GetType(), "REDUCEPOPULARITYWE");
        // The message is the same in all four rows. Only this variable tells them apart: it is
        // empty after a discovery and holds the localised word otherwise.
        EXPECT_EQ(*posted[0].GetVariables().Find("NOT"), row.discovered ? "" : Localise("ASSASSIN_NOT"));
    }
}

TEST_F(CharacterActionsTest, IntriguePreviewsRefuseTheRulersFamilyAndShowCostAndChance)
{
    CCharacter& son = Member(130, "NOR", false, 20);
    Parent(son, m_ruler, nullptr);
    // The heirs have to be worked out again after the son gets his father, or the refusal for the
    // ruler's heir would not apply to him.
    Country("NOR").RecalculateHeirs();
    Country("NOR").SetTreasury(Fixed(100000));
    EXPECT_EQ(CAssassinateCharacterCommand(m_ruler, Tag("NOR")).GetPreviewText(), "Not against our own ruler.");
    EXPECT_EQ(CSmearCharacterCommand(&son, Tag("NOR")).GetPreviewText(), "Not against our own heir.");
    CCharacter& foreigner = Member(131, "RED", false, 30);
    EXPECT_EQ(CSmearCharacterCommand(&foreigner, Tag("NOR")).GetPreviewText(), "Use the diplomatic action against a foreign ruler.");
    const std::string smear = CSmearCharacterCommand(m_target, Tag("NOR")).GetPreviewText();
    // The first line break is at position 14, so a search from 30 finds the second, and the
    // comparison covers the lines for cost and chance only. If there is no second break, the whole
    // text is compared.
    EXPECT_EQ(smear.substr(0, smear.find('\n', 30)), "Cost: \xA7" "Y5.0\xA4\xA7" "W\nChance of success: \xA7" "Y50.0%\xA7" "W")
        << smear;
    // With an empty treasury the preview gives the refusal and the cost, without any chance.
    Country("NOR").SetTreasury(Fixed(0));
    EXPECT_EQ(CAssassinateCharacterCommand(m_target, Tag("NOR")).GetPreviewText(),
              "We cannot afford this intrigue. Cost: \xA7" "Y50.0\xA4\xA7" "W");
}

// --- Appointments ---

class AppointmentsTest : public CharacterActionsTest
{
protected:
    // The countries size their technology offices by the technologies.
    void SetUp() override
    {
        GetTechnologyDatabase().Load(*typestest::OpenDataFile("common/technology.txt"));
        CharacterActionsTest::SetUp();
    }
    void TearDown() override
    {
        // The technologies go while the countries still stand, so a test must empty each
        // technology office it has filled before it ends.
        DestroyTechnologyDatabase();
        CharacterActionsTest::TearDown();
    }
};

// An office has one holder: the second appointment takes the job from the first man, and an
// appointment of nobody leaves the office with a null id.
TEST_F(AppointmentsTest, AnOfficeChangesHandsAndNobodyEmptiesIt)
{
    m_game.playerIndex = Tag("NOR").GetIndex();
    const CTechnology& land = *GetTechnologyDatabase().GetTechnology("land_tech");
    CCharacter& first = Member(140, "NOR", false, 40, "juni");
    CCharacter& second = Member(141, "NOR", false, 40, "juni");
    CAppointToOfficeCommand(Tag("NOR"), &first, "land_tech").Execute();
    EXPECT_TRUE(first.GetJob().IsCountryJob());
    EXPECT_EQ(Country("NOR").GetTechLeader(land).GetId(), first.GetId());
    // This also empties the queue, so the two messages counted further down are those of the
    // replacement and of the dismissal.
    EXPECT_THAT(PostedTypes(), ::testing::ElementsAre("APPOINT"));

    CAppointToOfficeCommand(Tag("NOR"), &second, "land_tech").Execute();
    EXPECT_FALSE(first.HasJob());
    EXPECT_TRUE(second.GetJob().IsCountryJob());
    EXPECT_EQ(Country("NOR").GetTechLeader(land).GetId(), second.GetId());

    CAppointToOfficeCommand(Tag("NOR"), nullptr, "land_tech").Execute();
    EXPECT_FALSE(second.HasJob());
    EXPECT_TRUE(Country("NOR").GetTechLeader(land).GetId().IsNull());
    const std::vector<CMessage> posted = CMessageHandler::GetInstance().TakePosted();
    ASSERT_EQ(posted.size(), 2u);
    // The second message is the dismissal, and it names no office.
    EXPECT_EQ(*posted[1].GetVariables().Find("OFFICE"), "");

    // Cleared so that the line about the unknown technology must be the only error. The character
    // keeps his state, and the line names him and the country.
    m_log->Clear();
    CAppointToOfficeCommand(Tag("NOR"), &first, "no_such_tech").Execute();
    EXPECT_FALSE(first.HasJob());
    EXPECT_THAT(LinesOn(LOG_ERROR), ::testing::ElementsAre(
                                        "Attempt to appoint invalid character to office, Char ID: 140 in country: NOR\n"));
}

// Who the installed answers heard of, in order: the handler's name and the
// owner it was given.
std::vector<std::pair<std::string, int32_t>> g_answers;

// A message is answered through the handler installed for its kind, which gets an owner: the
// country's index for appointments, the character's number for an execution. The two handlers
// write different names, so a message sent to the wrong one is noticed.
TEST_F(AppointmentsTest, TheMessagesOfActionsAndAppointmentsAnswerWithTheirViews)
{
    m_game.playerIndex = Tag("NOR").GetIndex();
    CCharacter& official = Member(160, "NOR", false, 40, "juni");
    CCharacter& courtier = Member(161, "NOR", false, 40, "juni");
    CCharacter& condemned = Member(162, "NOR", false, 40, "juni");
    // The post must be on the country's list before the title can be filled; the empty id marks it
    // as vacant.
    Country("NOR").GetTitledPosts().emplace_back("title_high_priest", CId());
    // Each row carries its own action, so that the loop can check the message right after the
    // action that posted it.
    struct SCase
    {
        const char* type;
        std::function<void()> run;
        const char* handler;
        int32_t owner;
    };
    const SCase cases[] = {
        {"APPOINT", [&] { CAppointToOfficeCommand(Tag("NOR"), &official, "land_tech").Execute(); }, "appointment",
         Tag("NOR").GetIndex()},
        {"APPOINTCOURTIER",
         [&] { CAppointToCourtCommand(Tag("NOR"), &courtier, "title_high_priest", 0).Execute(); }, "appointment",
         Tag("NOR").GetIndex()},
        {"WEEXECUTE", [&] { CExecuteCharacterCommand(&condemned, Tag("NOR")).Execute(); }, "character",
         static_cast<int32_t>(condemned.GetId().GetNumber())},
    };
    SetCharacterMessageHandler([](int32_t owner, const CMessage&) { g_answers.emplace_back("character", owner); });
    SetAppointmentMessageHandler([](int32_t owner, const CMessage&) { g_answers.emplace_back("appointment", owner); });
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.type);
        g_answers.clear();
        test.run();
        const std::vector<CMessage> posted = CMessageHandler::GetInstance().TakePosted();
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].GetType(), test.type);
        // The log keeps a copy: the copy answers too.
        const CMessage kept = posted[0];
        kept.Answer();
        EXPECT_EQ(g_answers, (std::vector<std::pair<std::string, int32_t>>{{test.handler, test.owner}}));
    }
    // Without a screen to answer, a message posted then answers nothing.
    SetCharacterMessageHandler(nullptr);
    SetAppointmentMessageHandler(nullptr);
    g_answers.clear();
    CAppointToOfficeCommand(Tag("NOR"), &courtier, "land_tech").Execute();
    for (const CMessage& message : CMessageHandler::GetInstance().TakePosted())
        message.Answer();
    EXPECT_TRUE(g_answers.empty());
    // The office empty again before the technologies go.
    CAppointToOfficeCommand(Tag("NOR"), nullptr, "land_tech").Execute();
    // Takes away the message of this last dismissal, so that none is left for the next test.
    CMessageHandler::GetInstance().TakePosted();
}

// The high priest's post has one holder, so a new appointment takes the title from the old one.
// Senators stand in a list: with one senator, place 1 lies past its end, so nobody is dismissed
// and the list grows to two.
TEST_F(AppointmentsTest, ACourtTitleMovesFromItsHolderAndASeatOutsideTheSenateDismissesNobody)
{
    const CTitle& priest = CTitleDatabase::GetInstance().GetTitle("title_high_priest");
    Country("NOR").GetTitledPosts().emplace_back("title_high_priest", CId());
    CCharacter& first = Member(150, "NOR", false, 40, "juni");
    CCharacter& second = Member(151, "NOR", false, 40, "juni");
    CAppointToCourtCommand(Tag("NOR"), &first, "title_high_priest", 0).Execute();
    EXPECT_TRUE(first.HoldsTitle(priest));
    EXPECT_EQ(Country("NOR").GetTitleHolderId("title_high_priest"), first.GetId());
    CAppointToCourtCommand(Tag("NOR"), &second, "title_high_priest", 0).Execute();
    EXPECT_FALSE(first.HoldsTitle(priest));
    EXPECT_TRUE(second.HoldsTitle(priest));
    EXPECT_EQ(Country("NOR").GetTitleHolderId("title_high_priest"), second.GetId());

    const CTitle& senator = CTitleDatabase::GetInstance().GetTitle("title_senator");
    CAppointToCourtCommand(Tag("NOR"), &first, "title_senator", 0).Execute();
    ASSERT_EQ(Country("NOR").GetSenators().size(), 1u);
    CAppointToCourtCommand(Tag("NOR"), m_target, "title_senator", 1).Execute();
    EXPECT_TRUE(first.HoldsTitle(senator));
    EXPECT_TRUE(m_target->HoldsTitle(senator));
    EXPECT_EQ(Country("NOR").GetSenators().size(), 2u);
}

TEST_F(AppointmentsTest, CensorsFillTwoPlacesAndAnAppointmentReplacesTheCensorOfItsPlace)
{
    const CTitle& censor = CTitleDatabase::GetInstance().GetTitle("title_censor");
    ASSERT_TRUE(censor.IsValid());
    ASSERT_EQ(censor.GetGrantLimit(), 2);
    CCharacter& first = Member(160, "NOR", false, 40, "juni");
    CCharacter& second = Member(161, "NOR", false, 40, "juni");
    CCharacter& third = Member(162, "NOR", false, 40, "juni");
    // A reference to the country's own list, so each check below sees it as the latest command
    // left it.
    std::vector<CId>& censors = Country("NOR").GetCensors();
    CAppointToCourtCommand(Tag("NOR"), &first, "title_censor", 0).Execute();
    CAppointToCourtCommand(Tag("NOR"), &second, "title_censor", 1).Execute();
    EXPECT_THAT(censors, ::testing::ElementsAre(first.GetId(), second.GetId()));

    // Both places taken: a place past them dismisses nobody and admits nobody.
    CAppointToCourtCommand(Tag("NOR"), &third, "title_censor", 2).Execute();
    EXPECT_FALSE(third.HoldsTitle(censor));
    EXPECT_THAT(censors, ::testing::ElementsAre(first.GetId(), second.GetId()));

    // The first place changes hands; the newcomer stands last.
    CAppointToCourtCommand(Tag("NOR"), &third, "title_censor", 0).Execute();
    EXPECT_FALSE(first.HoldsTitle(censor));
    EXPECT_TRUE(third.HoldsTitle(censor));
    // Dismissing the censor of place 0 moves the second one up, and the new one is added behind
    // him. Place 1 therefore belongs to the third character, and it is he who loses the title in
    // the next step.
    EXPECT_THAT(censors, ::testing::ElementsAre(second.GetId(), third.GetId()));

    // Nobody empties a place; a censor who leaves the court leaves it too.
    CAppointToCourtCommand(Tag("NOR"), nullptr, "title_censor", 1).Execute();
    EXPECT_FALSE(third.HoldsTitle(censor));
    second.RemoveCourtTitles();
    EXPECT_TRUE(censors.empty());
    EXPECT_FALSE(second.HoldsTitle(censor));
}

// --- Every machine ---

// The state a machine's game holds after the actions, as text.
std::string Snapshot(const std::vector<CCharacter*>& characters, const CCountry& country)
{
    // One line for each character and one for the country. Values are written as whole
    // thousandths, so that two machines which differ in the last digit give different texts. The
    // count of draws is included because machines that drew unequally often would drift apart
    // later, even if they still agree now.
    std::string text;
    for (const CCharacter* character : characters)
        text += character->GetCountryTag().GetLetters() + " " + std::to_string(character->IsPrisoner()) + " " +
                std::to_string(character->GetDeathDate().GetHours()) + " " +
                std::to_string(character->GetLoyalty().GetThousandths()) + " " +
                std::to_string(character->GetPopularity().GetThousandths()) + " " +
                std::to_string(character->GetWealth().GetThousandths()) + "\n";
    text += std::to_string(country.GetTreasury().GetThousandths()) + " " +
            std::to_string(country.GetTyranny().GetThousandths()) + " " +
            std::to_string(GetSystem()->GetRandomCount());
    return text;
}

// Two runs start from the same state and seed with different local players. The game state must
// come out the same, and only the number of messages may differ.
TEST_F(CharacterActionsTest, TwoMachinesRunningTheSameBlocksAgreeAndOnlyTheActorHearsOfIt)
{
    InstallCharacterCommandTypes();
    RegisterAllCommands();
    // Positions 0 and 1 are the ruler and the usual target, so characters 160 to 165 stand at 2 to
    // 7. Each of the six commands gets a character of its own. The wealth differs for each, so a
    // command applied to the wrong one shows in the snapshot.
    std::vector<CCharacter*> court{m_ruler, m_target};
    for (uint32_t number = 160; number < 166; ++number) {
        court.push_back(&Member(number, "NOR", number % 2 == 0, 30, "juni"));
        court.back()->AddFriend(*m_target, m_game.date);
        court.back()->SetWealth(Fixed(static_cast<int32_t>(number) * 1000));
    }
    Country("NOR").SetTreasury(Fixed(500000));
    std::vector<std::unique_ptr<CCommand>> commands;
    commands.push_back(std::make_unique<CBribeCharacterCommand>(court[2], Tag("NOR")));
    commands.push_back(std::make_unique<CSmearCharacterCommand>(court[3], Tag("NOR")));
    commands.push_back(std::make_unique<CTogglePrisonCommand>(court[4], Tag("NOR")));
    commands.push_back(std::make_unique<CAssassinateCharacterCommand>(court[5], Tag("NOR")));
    commands.push_back(std::make_unique<CBanishCharacterCommand>(court[6], Tag("NOR")));
    commands.push_back(std::make_unique<CExecuteCharacterCommand>(court[7], Tag("NOR")));
    // Each machine runs the commands through a session of its own: posted,
    // they travel in their binary blocks and are executed when valid. The
    // acting player's machine runs in a process of its own, since one
    // process holds one game; the other machine runs here, from the same
    // state and seed. Only the first hears of the actions.
    const auto runMachine = [&](const char* player) {
        m_game.playerIndex = Tag(player).GetIndex();
        SeedRandom(77);
        CSession session("CharacterActions", "NoAdress", SESSION_MODE_LOCAL, 666, 32, 0, 0, CGameVersion());
        // The session takes ownership of what is posted, and the commands are needed for both
        // runs, so each run posts copies.
        for (const auto& command : commands)
            session.PostCommand(command->Clone(std::string()));
        for (int32_t pass = 0; pass < 3; ++pass)
            session.ExecuteCommands();
        // The number of messages is put behind the snapshot with a word between them, so that it
        // can be cut off again before the comparison.
        return Snapshot(court, Country("NOR")) + " messages " +
               std::to_string(CMessageHandler::GetInstance().TakePosted().size());
    };
    const std::string before = Snapshot(court, Country("NOR"));
    // The only way back for the child's result: what it changes in memory after the fork does not
    // reach this process.
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    // The split has to come before either run. The child works on a copy of the state, which
    // leaves the state here untouched for the second run.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string snapshot = runMachine("NOR");
        const ssize_t written = write(pipeEnds[1], snapshot.data(), snapshot.size());
        // Leaves at once, without the test framework's own ending or the fixture's clean-up, which
        // belong to the parent. An incomplete write becomes exit code 1, which the parent checks.
        _exit(written == static_cast<ssize_t>(snapshot.size()) ? 0 : 1);
    }
    // The end of the data is reported only when no writing end is open any more, so without this
    // the loop below would wait forever.
    close(pipeEnds[1]);
    std::string actor;
    char buffer[512];
    // The text can arrive in pieces; a read of 0 bytes marks its end. Reading comes before waiting
    // for the child, which could otherwise be stuck on a full pipe.
    for (ssize_t got = 0; (got = read(pipeEnds[0], buffer, sizeof(buffer))) > 0;)
        actor.append(buffer, static_cast<size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Runs only now, in this process, on the state that the child has not touched.
    const std::string other = runMachine("RED");
    const std::vector<std::string> snapshots{actor.substr(0, actor.rfind(" messages ")),
                                             other.substr(0, other.rfind(" messages "))};
    // The text behind the last space is the number of messages: some for the acting player, none
    // for the other.
    EXPECT_NE(actor.substr(actor.rfind(' ') + 1), "0") << actor;
    EXPECT_EQ(other.substr(other.rfind(' ') + 1), "0") << other;
    // Makes sure that the commands did something at all, since two runs in which nothing happened
    // would agree as well.
    EXPECT_NE(snapshots[1], before);
    EXPECT_EQ(snapshots[0], snapshots[1]);
    ClearCommandRegistry();
}
} // namespace
