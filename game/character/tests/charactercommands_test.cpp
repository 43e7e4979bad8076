/*
 * Exercises the commands that appoint, honour, imprison, kill, banish, smear and bribe characters,
 * using a small world of Rome with Marcus and Carthage with Hanno. One group of tests treats a
 * command as data: it is written, read back, cloned, checked for validity and put before the
 * host's authority check. The second group adds a government and a court list, then compares the
 * text a command previews with the loyalty and treasury it really changes. Command types, the
 * player directory and the government database are shared by the whole process, so the fixtures
 * install them before a test and take them down after it.
 */
#include "engine/session/commandauthority.h"
#include "engine/session/tests/commandroundtrip.h"
#include "engine/session/commandregistry.h"
#include "game/character/charactercommands.h"
#include "game/character/job.h"
#include "game/character/tests/charactersupport.h"
#include "game/country/country.h"
#include "game/definitions/governmentdatabase.h"
#include "game/definitions/party.h"
#include "game/script/scope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {
using commandtest::RoundTrip;
using commandtest::Text;

using namespace charactertest;

// Answers that machine 2 plays Rome and nobody else plays anything.
class CRomeAtMachineTwo final : public CPlayerDirectory
{
public:
    std::string GetPlayerName(int32_t machineId) const override { return machineId == 2 ? "Livia" : ""; }
    bool PlaysCountry(int32_t machineId, const std::string& tag) const override
    {
        return machineId == 2 && tag == "ROM";
    }
};

class CharacterCommandsTest : public CharacterTest
{
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        LoadSampleTitles();
        InstallCharacterCommandTypes();
        RegisterAllCommands();
        m_rome = GetCountryDatabase().FindTag("ROM");
        m_carthage = GetCountryDatabase().FindTag("CAR");
        m_marcus = &Make(10, "Marcus");
        m_marcus->SetCountryTag(m_rome);
        m_hanno = &Make(11, "Hanno");
        m_hanno->SetCountryTag(m_carthage);
    }
    void TearDown() override
    {
        // Empties the registry that RegisterAllCommands filled, so the next test's SetUp starts
        // from nothing.
        ClearCommandRegistry();
        // The directory a test installs is a local of its body and no longer exists by now, so the
        // stored pointer has to be dropped before anything asks it again.
        SetPlayerDirectory(nullptr);
        CharacterTest::TearDown();
    }

    // The command read from the text of its block.
    template <typename TCommand>
    static TCommand Read(const std::string& block)
    {
        // The block is read over a default-built command, so a key absent from the text keeps its
        // default. The text holds only the keys, without outer braces.
        TCommand command;
        scripttest::ReadText(command, block);
        return command;
    }

    // The commands' date.
    CDateLink m_link{"480.1.1"};
    CCountryTag m_rome;
    CCountryTag m_carthage;
    CCharacter* m_marcus = nullptr;
    CCharacter* m_hanno = nullptr;
};

TEST_F(CharacterCommandsTest, EveryCommandRoundTripsInTextAndBinaryWithItsKeyOrder)
{
    // This command is pinned in full, including the header with its defaults: tickstamp 65535 and
    // identity 0. The checks after it pin only the order of the fields that follow that header.
    CTogglePrisonCommand prison(m_marcus, m_rome);
    EXPECT_EQ(Text(prison), "toggle_prison_command={\ntickstamp=65535\nistargetasynchronous=no\nidentity=0\n"
                            "character={\n    id=10\n    type=44\n}\ncountry=\"ROM\"\n}\n");
    CSiezeEnvoyCommand envoy(m_hanno, false, m_rome);
    EXPECT_NE(Text(envoy).find("character={\n    id=11\n    type=44\n}\ncountry=\"ROM\"\nkill=no\n}"), std::string::npos) << Text(envoy);
    // Here the country comes before the character, the reverse of the prison and envoy commands.
    // The title is written under the key tag, while the grant command reads its own under title.
    CAppointToCourtCommand court(m_rome, m_marcus, "title_senator", 3);
    EXPECT_NE(Text(court).find("identity=0\ncountry=\"ROM\"\ncharacter={"), std::string::npos) << Text(court);
    EXPECT_NE(Text(court).find("}\ntag=\"title_senator\"\nvalue=3\n}"), std::string::npos) << Text(court);

    std::vector<std::unique_ptr<CCommand>> commands;
    commands.push_back(std::make_unique<CAppointToOfficeCommand>(m_rome, m_marcus, "civic_tech"));
    // Seat -2 would be refused by IsValid, yet it must survive the trip unchanged: writing and
    // reading do not judge the value.
    commands.push_back(std::make_unique<CAppointToCourtCommand>(m_rome, m_marcus, "title_senator", -2));
    commands.push_back(std::make_unique<CGrantTitleCommand>(m_rome, m_marcus, "title_friend_of_the_people"));
    // Two envoy commands, because kill has to come back both as yes and as no.
    commands.push_back(std::make_unique<CSiezeEnvoyCommand>(m_hanno, true, m_rome));
    commands.push_back(std::make_unique<CSiezeEnvoyCommand>(m_hanno, false, m_carthage));
    commands.push_back(std::make_unique<CTogglePrisonCommand>(m_marcus, m_rome));
    commands.push_back(std::make_unique<CExecuteCharacterCommand>(m_marcus, m_rome));
    commands.push_back(std::make_unique<CBanishCharacterCommand>(m_marcus, m_rome));
    commands.push_back(std::make_unique<CAssassinateCharacterCommand>(m_hanno, m_carthage));
    commands.push_back(std::make_unique<CSmearCharacterCommand>(m_marcus, m_rome));
    commands.push_back(std::make_unique<CBribeCharacterCommand>(m_marcus, m_rome));
    for (const auto& command : commands) {
        // Values unlike the defaults 65535 and 0, so a header field lost on the way shows up as a
        // difference in the text.
        command->SetTickstamp(12);
        command->SetIdentity(77);
        for (const bool binary : {false, true}) {
            const std::unique_ptr<CCommand> copy = RoundTrip(*command, binary);
            ASSERT_NE(copy, nullptr) << command->GetType();
            EXPECT_EQ(copy->GetType(), command->GetType());
            EXPECT_EQ(Text(*copy), Text(*command)) << "binary " << binary;
            // Clone keeps the whole written state, but its string argument does not become the
            // copy's name, which stays empty.
            EXPECT_EQ(Text(*command->Clone("any")), Text(*command));
            EXPECT_TRUE(command->Clone("any")->GetName().empty());
        }
    }
}

TEST_F(CharacterCommandsTest, ReadingTakesUnknownTagsAsNoCountryAndPassesForeignKeysToTheBase)
{
    // No country has the tag QQQ, so it reads as index 0, the null country. Reading does not fail;
    // the command is turned down later by IsValid.
    const auto unknown = Read<CBribeCharacterCommand>("character = { id = 10 type = 44 } country = \"QQQ\"");
    EXPECT_EQ(unknown.GetCountry().GetIndex(), 0);
    EXPECT_FALSE(unknown.IsValid());
    // The grant command has no field called value. The key is left to the base class and leaves no
    // trace, so the text equals that of a command built without it.
    const auto grant = Read<CGrantTitleCommand>(
        "country = \"ROM\" character = { id = 10 type = 44 } title = \"title_friend_of_the_people\" value = 9");
    EXPECT_EQ(Text(grant), Text(CGrantTitleCommand(m_rome, m_marcus, "title_friend_of_the_people")));
}

TEST_F(CharacterCommandsTest, ValidityFollowsTheTargetTheCountryAndTheTitle)
{
    CCharacter& dead = Make(12, "Dead");
    dead.SetCountryTag(m_rome);
    // 470 lies before the fixture's date of 480, so this character is dead for the commands.
    dead.SetDeathDate(CDate("470.1.1"));
    CCharacter& oldEntry = Make(13, "Undated");
    oldEntry.SetCountryTag(m_rome);
    // The date 1.1.1 stands for no death at all. A plain comparison with 480 would wrongly count
    // this character as dead.
    oldEntry.SetDeathDate(CDate("1.1.1"));
    // A pointer that is not null but whose id 99 finds nobody. It differs from nullptr, which the
    // appointment commands accept as a wish to empty the post.
    CCharacter ghost(CId(CCharacter::ID_TYPE, 99)); // never registered under its id
    const CCountryTag none = GetCountryDatabase().FindTag("XXX");
    CCharacter& envoy = Make(14, "Envoy");
    envoy.SetCountryTag(m_rome);
    // The envoy gets both a diplomatic job and a place on Rome's list of seizable envoys. Hanno
    // has neither, and being a foreigner is not enough to make him seizable.
    envoy.SetJob(std::make_unique<CDiploJob>(envoy, m_carthage, m_rome, CDate("480.1.1")));
    m_rome.GetCountry()->AddSeizableEnvoy(envoy.GetId());

    struct SCase
    {
        const char* what;
        // A factory rather than a finished command, so each one is built only when its row is
        // checked. The lambdas capture the characters by reference, so the table must not outlive
        // this test body.
        std::function<std::unique_ptr<CCommand>()> make;
        bool valid;
    };
    // Rows that differ in one respect show which condition decides. Senate seats run from 0 to 98,
    // so 98 passes while 99 and -1 fail; 2147483647 guards against a check that adds to the seat
    // and overflows. The high priest with seat -5 is still valid, because the seat counts only for
    // the senate. Emptying a post is allowed, but not for a seat outside the range.
    const std::vector<SCase> cases = {
        {"own living character", [&] { return std::make_unique<CTogglePrisonCommand>(m_marcus, m_rome); }, true},
        {"death date 1.1.1 counts as none", [&] { return std::make_unique<CTogglePrisonCommand>(&oldEntry, m_rome); }, true},
        {"dead target", [&] { return std::make_unique<CExecuteCharacterCommand>(&dead, m_rome); }, false},
        {"unknown character", [&] { return std::make_unique<CBanishCharacterCommand>(&ghost, m_rome); }, false},
        {"the null country", [&] { return std::make_unique<CBribeCharacterCommand>(m_marcus, none); }, false},
        {"another country's character", [&] { return std::make_unique<CSmearCharacterCommand>(m_hanno, m_rome); }, false},
        {"foreign envoy", [&] { return std::make_unique<CSiezeEnvoyCommand>(&envoy, true, m_rome); }, true},
        {"foreigner at home", [&] { return std::make_unique<CSiezeEnvoyCommand>(m_hanno, true, m_rome); }, false},
        {"envoy for no country", [&] { return std::make_unique<CSiezeEnvoyCommand>(&envoy, true, none); }, false},
        {"office to own character", [&] { return std::make_unique<CAppointToOfficeCommand>(m_rome, m_marcus, "civic_tech"); }, true},
        {"office emptied", [&] { return std::make_unique<CAppointToOfficeCommand>(m_rome, nullptr, "civic_tech"); }, true},
        {"office to unknown id", [&] { return std::make_unique<CAppointToOfficeCommand>(m_rome, &ghost, "civic_tech"); }, false},
        {"office to foreigner", [&] { return std::make_unique<CAppointToOfficeCommand>(m_rome, m_hanno, "civic_tech"); }, false},
        {"court to the dead", [&] { return std::make_unique<CAppointToCourtCommand>(m_rome, &dead, "title_senator", 0); }, false},
        {"court emptied", [&] { return std::make_unique<CAppointToCourtCommand>(m_rome, nullptr, "title_senator", 0); }, true},
        {"last senate seat", [&] { return std::make_unique<CAppointToCourtCommand>(m_rome, m_marcus, "title_senator", 98); }, true},
        {"seat past the senate", [&] { return std::make_unique<CAppointToCourtCommand>(m_rome, m_marcus, "title_senator", 99); }, false},
        {"seat before the senate", [&] { return std::make_unique<CAppointToCourtCommand>(m_rome, m_marcus, "title_senator", -1); }, false},
        {"largest seat", [&] { return std::make_unique<CAppointToCourtCommand>(m_rome, nullptr, "title_senator", 2147483647); }, false},
        {"a courtier's seat is not read", [&] { return std::make_unique<CAppointToCourtCommand>(m_rome, m_marcus, "title_high_priest", -5); }, true},
        {"grantable title", [&] { return std::make_unique<CGrantTitleCommand>(m_rome, m_marcus, "title_friend_of_the_people"); }, true},
        {"title not grantable", [&] { return std::make_unique<CGrantTitleCommand>(m_rome, m_marcus, "title_senator"); }, false},
        {"unknown title", [&] { return std::make_unique<CGrantTitleCommand>(m_rome, m_marcus, "title_nothing"); }, false},
        {"grant to foreigner", [&] { return std::make_unique<CGrantTitleCommand>(m_rome, m_hanno, "title_friend_of_the_people"); }, false},
    };
    for (const SCase& entry : cases)
        EXPECT_EQ(entry.make()->IsValid(), entry.valid) << entry.what;
}

TEST_F(CharacterCommandsTest, GrantGivesTheTitleOnceAndThenIsNoLongerValid)
{
    CGrantTitleCommand grant(m_rome, m_marcus, "title_friend_of_the_people");
    ASSERT_TRUE(grant.IsValid());
    grant.Execute();
    const CTitle& title = CTitleDatabase::GetInstance().GetTitle("title_friend_of_the_people");
    EXPECT_TRUE(m_marcus->HoldsTitle(title));
    // The same object changes its answer: validity is worked out from the present state at each
    // call, not fixed at construction, and a title already held cannot be granted again.
    EXPECT_FALSE(grant.IsValid());
}

// The sample's honour costs 25 when granted: a treasury short of that
// cannot grant it, by the command or by the title's own test.
TEST_F(CharacterCommandsTest, TheHonourIsGrantedOnlyFromATreasuryThatPaysForIt)
{
    const CTitle& honour = CTitleDatabase::GetInstance().GetTitle("title_friend_of_the_people");
    CCountry& rome = *GetCountryDatabase().GetCountry(m_rome);
    // Treasuries in thousandths around the cost of 25: 24.999 is too little, exactly 25.000 is
    // enough, and a debt of 5 is refused too.
    for (const auto& [treasury, valid] : {std::pair{24999, false}, std::pair{25000, true}, std::pair{-5000, false}}) {
        SCOPED_TRACE(treasury);
        rome.SetTreasury(CFixedPoint::FromThousandths(treasury));
        EXPECT_EQ(CGrantTitleCommand(m_rome, m_marcus, "title_friend_of_the_people").IsValid(), valid);
        EXPECT_EQ(m_marcus->CanBeGrantedTitle(honour, false), valid);
        // With true as the second argument the treasury plays no part, so the title can be granted
        // even from a debt.
        EXPECT_TRUE(m_marcus->CanBeGrantedTitle(honour, true));
    }
    // A treasury of just the cost pays it and the honour is given, though
    // what is left would no longer grant it.
    rome.SetTreasury(CFixedPoint::FromThousandths(25000));
    // Execute must take the payment without then refusing the title over the empty treasury:
    // 25.000 - 25.000 leaves 0, and Marcus holds the honour all the same.
    CGrantTitleCommand(m_rome, m_marcus, "title_friend_of_the_people").Execute();
    EXPECT_TRUE(m_marcus->HoldsTitle(honour));
    EXPECT_EQ(rome.GetTreasury().GetThousandths(), 0);
}

TEST_F(CharacterCommandsTest, TheHostTakesACharacterCommandOnlyFromTheMachinePlayingItsCountry)
{
    const CRomeAtMachineTwo directory;
    SetPlayerDirectory(&directory);
    std::unique_ptr<CCommand> own = std::make_unique<CExecuteCharacterCommand>(m_marcus, m_rome);
    EXPECT_TRUE(AuthoriseCommand(own, 2));
    std::unique_ptr<CCommand> forged = std::make_unique<CExecuteCharacterCommand>(m_hanno, m_carthage);
    EXPECT_FALSE(AuthoriseCommand(forged, 2));
    // With no character given, the sender can be judged only by the command's country. Machine 2
    // plays Rome, so an appointment for Carthage is refused.
    std::unique_ptr<CCommand> appointment = std::make_unique<CAppointToOfficeCommand>(m_carthage, nullptr, "civic_tech");
    EXPECT_FALSE(AuthoriseCommand(appointment, 2));
    // The command itself fits Rome, but machine 3 plays no country, so the sender alone is the
    // ground for refusal.
    std::unique_ptr<CCommand> stranger = std::make_unique<CBribeCharacterCommand>(m_marcus, m_rome);
    EXPECT_FALSE(AuthoriseCommand(stranger, 3));
}

// A court of Rome: Marcus is the target, the others serve Rome.
class CourtReactionsTest : public CharacterCommandsTest
{
protected:
    void SetUp() override
    {
        CharacterCommandsTest::SetUp();
        GetGovernmentDatabase().Load(*typestest::OpenDataFile("common/governments.txt"));
        // Marcus is civic while MakeCourt makes the courtiers military, so party ties stay out of
        // a test unless it moves someone into his party.
        m_marcus->SetParty(PARTY_CIVIC);
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the government data goes first, then the world
        // of the base fixture.
        DestroyGovernmentDatabase();
        CharacterCommandsTest::TearDown();
    }
    CCountry& Rome() { return *m_rome.GetCountry(); }
    // Courtiers numbered from 100, in the court list after Marcus.
    std::vector<CCharacter*> MakeCourt(int32_t count, const std::string& government)
    {
        std::vector<CCharacter*> court;
        // Marcus, id 10, heads the list and the courtiers follow in the order of their ids. The
        // tests rely on that order when they expect Courtier0 on the first line. A count of 0
        // leaves Marcus alone under the given government.
        std::string block = "government = \"" + government + "\" character = { id = 10 type = 44 }\n";
        for (int32_t i = 0; i < count; ++i) {
            CCharacter& member = Make(static_cast<uint32_t>(100 + i), "Courtier" + std::to_string(i));
            member.SetCountryTag(m_rome);
            member.SetParty(PARTY_MILITARY);
            court.push_back(&member);
            block += "character = { id = " + std::to_string(100 + i) + " type = 44 }\n";
        }
        scripttest::ReadText(Rome(), block);
        return court;
    }
    // Counts line breaks and adds one for the last line, which has no break after it. An empty
    // text therefore counts as 1.
    static int32_t Lines(const std::string& text) { return static_cast<int32_t>(std::count(text.begin(), text.end(), '\n')) + 1; }
};

TEST_F(CourtReactionsTest, TenNamedLinesThenTheEllipsisWhileEveryLoyaltyMoves)
{
    const std::vector<CCharacter*> court = MakeCourt(12, "kingdom");
    for (CCharacter* member : court)
        member->AddFriend(*m_marcus, m_link.date);
    const CExecuteCharacterCommand execute(m_marcus, m_rome);
    const std::string preview = execute.ApplyCourtReactions(true, "   ");
    // Asking twice must give the same text. Had the first preview moved any loyalty or left
    // something behind, the second could differ.
    EXPECT_EQ(preview, execute.ApplyCourtReactions(true, "   "));
    // Twelve courtiers react, but the text stops after ten names and an ellipsis line: 10 + 1 =
    // 11.
    EXPECT_EQ(Lines(preview), 11) << preview;
    // The first line carries no indent, since the caller puts its own text before it; the indent
    // passed in begins the later lines. The byte \xA7 and a letter switch the colour, R for a fall
    // and G for a rise, and W ends it. The literal is split there because a hex escape swallows
    // any hex digits that follow.
    EXPECT_EQ(preview.substr(0, preview.find('\n')), "Courtier0 (\xA7" "R-40\xA7" "W)");
    EXPECT_EQ(preview.substr(preview.rfind('\n') + 1), "   \xA7" "Y...\xA7" "W");
    for (const CCharacter* member : court)
        EXPECT_EQ(member->GetLoyalty().GetThousandths(), 75000);

    // With false the same text comes back, but now the changes are made. All twelve friends drop
    // from 75 to 35, including the two who were not named.
    EXPECT_EQ(execute.ApplyCourtReactions(false, "   "), preview);
    for (const CCharacter* member : court)
        EXPECT_EQ(member->GetLoyalty().GetThousandths(), 35000);
}

TEST_F(CourtReactionsTest, AFriendWhoIsAlsoAChildTakesBothChangesAndAReleaseWithoutTiesSaysNothing)
{
    const std::vector<CCharacter*> court = MakeCourt(2, "kingdom");
    court[0]->AddFriend(*m_marcus, m_link.date);
    Parent(*court[0], m_marcus, nullptr);
    court[1]->AddRival(*m_marcus, m_link.date);
    const CExecuteCharacterCommand execute(m_marcus, m_rome);
    // The friend's 40 and the child's 60 add up to one line of -100. A rival gains 40 from the
    // same death.
    EXPECT_EQ(execute.ApplyCourtReactions(true, ""), "Courtier0 (\xA7" "R-100\xA7" "W)\nCourtier1 (\xA7" "G40\xA7" "W)");

    CCharacter& loner = Make(20, "Loner");
    loner.SetCountryTag(m_rome);
    // He has to be in prison already, so that the toggle means a release. With nobody tied to him
    // the result is empty, without even the indent.
    loner.Imprison(m_rome);
    EXPECT_EQ(CTogglePrisonCommand(&loner, m_rome).ApplyCourtReactions(true, "   "), "");
}

TEST_F(CourtReactionsTest, InARepublicThePartyLeadersFallChangesTheCommonShareFromHisFirstMemberOn)
{
    const std::vector<CCharacter*> court = MakeCourt(3, "oligarchic_republic");
    court[1]->SetParty(PARTY_CIVIC);
    court[2]->SetParty(PARTY_CIVIC);
    // Being the leader is what makes the party react this strongly: his members lose 30, while the
    // smear of an ordinary member further down costs them 1.
    Rome().GetParty(PARTY_CIVIC).SetLeader(*m_marcus);
    m_marcus->Imprison(m_rome);
    const CExecuteCharacterCommand execute(m_marcus, m_rome);
    const std::string text = execute.ApplyCourtReactions(false, "");
    // Starting from 75, the military courtier, listed ahead of the civic members, loses 4 and ends
    // at 71. The two civic members lose 30 and end at 45. Only the party's change is reported in
    // the text.
    EXPECT_EQ(court[0]->GetLoyalty().GetThousandths(), 71000);
    EXPECT_EQ(court[1]->GetLoyalty().GetThousandths(), 45000);
    EXPECT_EQ(court[2]->GetLoyalty().GetThousandths(), 45000);
    // Those who take only the common change have no line of their own.
    EXPECT_EQ(text, GetPartyName(PARTY_CIVIC) + " members (\xA7" "R-30\xA7" "W)");

    CCharacter& free = Make(21, "Free");
    free.SetCountryTag(m_rome);
    free.SetParty(PARTY_CIVIC);
    EXPECT_EQ(CSmearCharacterCommand(&free, m_rome).ApplyCourtReactions(true, ""),
              GetPartyName(PARTY_CIVIC) + " members (\xA7" "R-1\xA7" "W)");
}

TEST_F(CourtReactionsTest, ABribeCostsItsPriceAndGivesFiveToThirtyFourPoints)
{
    MakeCourt(0, "kingdom");
    // The gain repeats every 30 rolls and starts at 5 points: roll 0 gives 5, roll 29 gives 34,
    // and roll 30 is back at 5.
    EXPECT_EQ(CBribeCharacterCommand::GetGain(0).GetThousandths(), 5000);
    EXPECT_EQ(CBribeCharacterCommand::GetGain(29).GetThousandths(), 34000);
    EXPECT_EQ(CBribeCharacterCommand::GetGain(30).GetThousandths(), 5000);

    const CBribeCharacterCommand bribe(m_marcus, m_rome);
    const CFixedPoint cost = GetDefines().GetCharacter(19);
    // One thousandth below the price is already too little.
    Rome().SetTreasury(CFixedPoint::FromThousandths(cost.GetThousandths() - 1));
    EXPECT_EQ(bribe.GetPreviewText(), "We cannot afford the bribe.");
    Rome().SetTreasury(CFixedPoint::FromThousandths(cost.GetThousandths() + 1000));
    // The limit is strict: 95.001 counts as loyal already, while exactly 95.000 can still be
    // bribed.
    m_marcus->SetLoyalty(CFixedPoint::FromThousandths(95001));
    EXPECT_EQ(bribe.GetPreviewText(), "This character is loyal already.");
    m_marcus->SetLoyalty(CFixedPoint::FromThousandths(95000));
    EXPECT_NE(bribe.GetPreviewText().find("Loyalty: \xA7" "Y5\xA7" "W - \xA7" "Y35\xA7" "W"), std::string::npos) << bribe.GetPreviewText();

    m_marcus->SetLoyalty(CFixedPoint::FromThousandths(10000));
    // Execute draws its own roll, so only the range can be checked: 10 plus 5 to 34 gives 15 to
    // 44. The treasury is exact, as it held the price plus 1.
    CBribeCharacterCommand(m_marcus, m_rome).Execute();
    EXPECT_EQ(Rome().GetTreasury().GetThousandths(), 1000);
    EXPECT_GE(m_marcus->GetLoyalty().GetThousandths(), 15000);
    EXPECT_LE(m_marcus->GetLoyalty().GetThousandths(), 44000);
}

TEST_F(CourtReactionsTest, PreviewsOfExecutionBanishmentAndPrisonListWhatChanges)
{
    const std::vector<CCharacter*> court = MakeCourt(1, "kingdom");
    court[0]->AddRival(*m_marcus, m_link.date);
    // A wealth of 1234.5 makes the shares visible: execution takes a hundredth, 12.345, shown as
    // 12.3, and banishment half of that, 6.1725, shown as 6.2.
    m_marcus->SetWealth(CFixedPoint::FromThousandths(1234500));
    m_marcus->SetHoldings(7);
    const std::string execution = CExecuteCharacterCommand(m_marcus, m_rome).GetPreviewText();
    EXPECT_EQ(execution, "Country:\n   Tyranny: \xA7" "Y4\xA7" "W\nMarcus:\n   The character loses every holding.\n"
                         "   Gold confiscated: \xA7" "Y12.3\xA7" "W\n   Family prestige: \xA7" "Y-10\xA7" "W\n"
                         "The court reacts:   Courtier0 (\xA7" "G40\xA7" "W)");
    EXPECT_NE(CBanishCharacterCommand(m_marcus, m_rome).GetPreviewText().find("Y6.2\xA7"), std::string::npos);

    const CTogglePrisonCommand prison(m_marcus, m_rome);
    EXPECT_EQ(prison.GetPreviewText().substr(0, 8), "Country:");
    // Marcus stands third among the heirs, which still brings the warning. The repeated courtier
    // merely fills the places before him; in the next list he is fourth and the warning is gone.
    Rome().GetHeirList() = {MakeCharacterRef(*court[0]), MakeCharacterRef(*court[0]), MakeCharacterRef(*m_marcus)};
    EXPECT_EQ(prison.GetPreviewText().substr(0, 26), "CHAR_IMPRISON_HEIR_WARNING");
    Rome().GetHeirList() = {MakeCharacterRef(*court[0]), MakeCharacterRef(*court[0]), MakeCharacterRef(*court[0]),
                            MakeCharacterRef(*m_marcus)};
    EXPECT_EQ(prison.GetPreviewText().substr(0, 8), "Country:");

    m_marcus->Imprison(m_rome);
    // The command built before the arrest now describes a release, because the preview looks at
    // the prisoner's state when asked. The signs turn as well: Marcus gains 10 and his rival loses
    // 10.
    EXPECT_EQ(prison.GetPreviewText(), "Country:\nMarcus:\n   Loyalty: \xA7" "Y10\xA7" "W\n"
                                       "The court reacts:   Courtier0 (\xA7" "R-10\xA7" "W)");
    // Hanno belongs to Carthage but sits in Rome's prison, so the preview of his release opens
    // with the relations between countries.
    m_hanno->Imprison(m_rome);
    EXPECT_EQ(CTogglePrisonCommand(m_hanno, m_rome).GetPreviewText().substr(0, 18), "Relations between ");
}

} // namespace
