// The diplomatic-action command on the sample countries: its block in text
// and binary, the null action of an unknown keyword, the diplomat's
// cooldown, the host's check of who sends a request or an answer, the
// inbox, and the computer recipient's answers and seizures.
#include "game/country/tests/countrysupport.h"

#include "engine/script/idtables.h"
#include "engine/session/commandauthority.h"
#include "engine/session/commandregistry.h"
#include "engine/session/sessionmessages.h"
#include "engine/session/tests/commandroundtrip.h"
#include "game/ai/airandom.h"
#include "game/character/character.h"
#include "game/character/charactercommands.h"
#include "game/character/family.h"
#include "game/definitions/localise.h"
#include "game/diplomacy/computerrecipient.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/diplomacy/diplomaticactions.h"

#include <gmock/gmock.h>

namespace
{
using countrytest::Date;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Machine 2 plays "NOR", machine 3 plays "EAS".
class CTwoPlayers final : public CPlayerDirectory
{
public:
    std::string GetPlayerName(int32_t machineId) const override { return "player " + std::to_string(machineId); }
    bool PlaysCountry(int32_t machineId, const std::string& tag) const override
    {
        // No machine plays "ALD" or any other tag, so a command sent for those countries has no
        // player behind it in these tests.
        return (machineId == 2 && tag == "NOR") || (machineId == 3 && tag == "EAS");
    }
};

// Keeps what the diplomacy posts; answers for the computer when told to.
class CTestPoster final : public IDiplomacyPoster
{
public:
    bool ChoosesForComputers() const override { return authority; }
    // Commands are kept in the order posted and never run, so a test can check both what was sent
    // and what came first.
    void PostCommand(std::unique_ptr<CCommand> command) override { posted.push_back(std::move(command)); }

    // On by default; a test clears it to stand for a machine that leaves the computer's answers to
    // another.
    bool authority = true;
    std::vector<std::unique_ptr<CCommand>> posted;
};

// An action of the kind that asks for an answer, and is accepted by every
// computer recipient or by none. A country may address it to itself.
class CAskingAction final : public TDiplomaticActionOfKind<KEYWORD_ALLIANCEACTION>
{
public:
    // Once a type other than a request is set, the same action is an answer and waits for nothing
    // more.
    bool NeedsAnswer() const override { return IsRequest(); }
    bool MayAddressActor() const override { return true; }
    int32_t GetAcceptChance() const override { return chance; }
    int32_t GetImprisonChance() const override { return imprison; }
    int32_t GetKillChance() const override { return kill; }
    // The three chances are copied by hand. A clone without them would fall back to 0 and be
    // declined whatever the test had set.
    std::unique_ptr<CDiplomaticAction> Clone() const override
    {
        auto copy = std::make_unique<CAskingAction>();
        copy->CopyForClone(*this);
        copy->chance = chance;
        copy->imprison = imprison;
        copy->kill = kill;
        return copy;
    }

    // With all three at 0 the computer declines and leaves the envoy alone; a test raises only the
    // chance it is about.
    int32_t chance = 0;
    int32_t imprison = 0;
    int32_t kill = 0;
};

// The requests come from Northreach, a kingdom: no senate stands in the way.
class ActionCommandTest : public countrytest::DiplomacyTest
{
protected:
    void SetUp() override
    {
        DiplomacyTest::SetUp();
        // The id tables come before the first envoy, whose id is made below, and TearDown frees
        // them only after the characters are gone.
        InitIdTables(0, 0);
        InstallDiplomacyCommandTypes();
        InstallCharacterCommandTypes();
        // Decode and DecodeCommand build commands by name, so the types have to be registered
        // before any test reads one.
        RegisterAllCommands();
        SetPlayerDirectory(&m_players);
        SetDiplomacyPoster(&m_poster);
        // The date is set before the envoy is made, because Envoy counts the birth date back from
        // today. Many expected dates below follow from this day.
        m_game.date = Date("480.1.15");
        m_envoy = &Envoy("NOR", 50);
    }
    void TearDown() override
    {
        // Both globals point at members of this fixture, so they are reset before those members
        // are destroyed.
        SetDiplomacyPoster(nullptr);
        SetPlayerDirectory(nullptr);
        ClearCommandRegistry();
        // Filed actions name envoys, so the inboxes of the countries used here are emptied before
        // the characters go.
        for (const char* tag : {"ALD", "EAS", "NOR"})
            Country(tag).ClearProposalInbox();
        m_characters.clear();
        FreeIdTables();
        DiplomacyTest::TearDown();
    }

    // A real character of the country, of the loyalty.
    CCharacter& Envoy(const char* country, int32_t loyalty)
    {
        // Numbers start at 1 and grow with the list, so the envoy made in SetUp has id 1, which
        // some of the script texts below spell out.
        const auto number = static_cast<uint32_t>(m_characters.size() + 1);
        // Each character sits in its own allocation, so m_envoy and the references handed out stay
        // good when the vector grows.
        m_characters.push_back(std::make_unique<CCharacter>(CId(CCharacter::ID_TYPE, number)));
        scripttest::ReadText(*m_characters.back(), std::string("country = \"") + country + "\"");
        // Of age, as envoys are.
        m_characters.back()->SetBirthDate(CDate::FromHours(GetToday().GetHours() - 30 * 8760 - 24));
        // The birth date lies 30 x 8760 + 24 hours back, that is thirty years of 365 days and one
        // day over. The age is then worked out from it.
        m_characters.back()->UpdateAge(GetToday());
        m_characters.back()->SetLoyalty(CFixedPoint::FromThousandths(loyalty * 1000));
        return *m_characters.back();
    }
    // Needs a living m_envoy: a test that clears the characters must not call this afterwards.
    CIdRef EnvoyRef() const { return CIdRef(m_envoy->GetId(), m_envoy->GetName()); }

    // Builds a request carried by the current m_envoy, with every chance at 0. The command holds
    // its own copy of the action, so the local one may go out of scope.
    std::unique_ptr<CDiplomaticActionCommand> Request(const char* actor, const char* recipient)
    {
        CAskingAction action;
        action.SetCharacter(*m_envoy);
        action.SetActor(Tag(actor));
        action.SetRecipient(Tag(recipient));
        action.SetDate(GetToday());
        return action.CreateCommand();
    }
    // Reads one command from script text through the command factory, the way a test can feed in
    // blocks that no action would write itself.
    static std::unique_ptr<CCommand> Decode(const std::string& text)
    {
        CByteBuffer buffer;
        buffer.AppendData(text.data(), static_cast<int>(text.size()));
        std::unique_ptr<CScriptReader> reader = scripttest::MakeReader(buffer, false);
        CCommandFactory factory;
        std::unique_ptr<CPersistent> object = reader->ReadObject(factory);
        return std::unique_ptr<CCommand>(dynamic_cast<CCommand*>(object.release()));
    }

    CTwoPlayers m_players;
    CTestPoster m_poster;
    std::vector<std::unique_ptr<CCharacter>> m_characters;
    // Not an owner: it points into m_characters, and tests move it on to a new envoy whenever the
    // old one has been sent abroad.
    CCharacter* m_envoy = nullptr;
};

TEST_F(ActionCommandTest, ARequestTravelsInTextAndBinaryKeepingItsLastCommandDate)
{
    m_game.provinces.clear();
    CProvince& province = m_game.AddProvince(std::make_unique<CProvince>(12, "Roma"));
    CPeaceOffer terms;
    terms.SetDemand(true);
    terms.SetTreasury(40);
    // 150 thousandths, which the text below shows as 0.150.
    terms.SetTribute(CFixedPoint::FromThousandths(150));
    terms.AddProvince(province);
    terms.AddReleasedVassal(Tag("NOR"));
    CPeaceAction peace(EnvoyRef(), Tag("ALD"), Tag("EAS"), Date("480.1.2"), terms);
    // Set so that its loss can be seen: the expected text has no target line, and the clone at the
    // end of the test has no target either.
    peace.SetTargetProvince(&province);
    const std::unique_ptr<CDiplomaticActionCommand> command = peace.CreateCommand();
    // The command's copy was made today; the action it came from was made
    // on the second.
    EXPECT_EQ(command->GetAction().GetDate(), Date("480.1.2"));
    EXPECT_EQ(command->GetAction().GetLastCommandDate(), Date("480.1.15"));
    // The whole text is compared, so the order of the keys is fixed too. The two dates differ on
    // purpose: one is the action's own, the other the day its command was made.
    EXPECT_EQ(commandtest::Text(*command),
              "diplomaticactioncommand={\ntickstamp=65535\nistargetasynchronous=no\nidentity=0\n"
              "requestpeace={\n    type=0\n    actor=\"ALD\"\n    recipient=\"EAS\"\n    date=\"480.1.2\"\n"
              "    value=yes\n    last_command_date=\"480.1.15\"\n    character={\n        id=1\n        type=" +
                  std::to_string(CCharacter::ID_TYPE) +
                  "\n    }\n    terms={\n        demand=yes\n        annex=no\n        better=no\n"
                  "        treasury=40\n        tribute=0.150\n        province=12\n        releasevassal=\"NOR\"\n"
                  "    }\n}\n}\n");
    // The same command goes through both forms. Comparing the texts afterwards shows a lost or
    // altered member whichever form it travelled in.
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        const std::unique_ptr<CCommand> read = commandtest::RoundTrip(*command, binary);
        ASSERT_NE(dynamic_cast<CDiplomaticActionCommand*>(read.get()), nullptr);
        EXPECT_EQ(commandtest::Text(*read), commandtest::Text(*command));
        // The session's copy keeps the last command date, not the date.
        const std::unique_ptr<CCommand> clone = read->Clone("ignored");
        const auto& action = static_cast<CDiplomaticActionCommand&>(*clone).GetAction();
        EXPECT_EQ(action.GetLastCommandDate(), Date("480.1.15"));
        EXPECT_EQ(action.GetActor(), Tag("ALD"));
        EXPECT_EQ(static_cast<const CPeaceAction&>(action).GetTerms().GetProvinces(), terms.GetProvinces());
    }
    // A clone of the action itself starts its last command date at its
    // date, and takes no target.
    const std::unique_ptr<CDiplomaticAction> clone = peace.Clone();
    EXPECT_EQ(clone->GetLastCommandDate(), Date("480.1.2"));
    EXPECT_EQ(clone->GetTargetProvince(), nullptr);
}

TEST_F(ActionCommandTest, APacketDecodesAsTheHostReadsIt)
{
    const std::unique_ptr<CDiplomaticActionCommand> request = Request("NOR", "EAS");
    const CByteBuffer packet = EncodeCommand(*request);
    std::unique_ptr<CCommand> decoded = DecodeCommand(packet.GetData(), static_cast<size_t>(packet.GetSize()), "Host");
    ASSERT_NE(dynamic_cast<CDiplomaticActionCommand*>(decoded.get()), nullptr);
    // Encoding the decoded command again has to give the same bytes, so nothing written was
    // dropped or changed on reading.
    EXPECT_EQ(EncodeCommand(*decoded).GetBytes(), packet.GetBytes());
    // Machine 2 plays "NOR", the actor, and so may send the request. The assertion stops the test
    // before a refused command is used.
    ASSERT_TRUE(AuthoriseCommand(decoded, 2));
    EXPECT_TRUE(decoded->IsValid());
}

TEST_F(ActionCommandTest, EveryOfferTravelsAsAPacketWithItsOwnMembers)
{
    std::vector<std::unique_ptr<CDiplomaticAction>> offers;
    offers.push_back(std::make_unique<CMilitaryAccessAction>(EnvoyRef(), Tag("NOR"), Tag("EAS"), GetToday()));
    offers.push_back(std::make_unique<COfferMilitaryAccessAction>(EnvoyRef(), Tag("NOR"), Tag("EAS"), GetToday()));
    // One offer carries a cleared value, so that the comparison of GetValue below does not rest on
    // set values alone.
    offers.back()->SetValue(false);
    offers.push_back(std::make_unique<CInsultAction>(EnvoyRef(), Tag("NOR"), Tag("EAS"), GetToday()));
    offers.push_back(std::make_unique<CSendGiftAction>(EnvoyRef(), Tag("NOR"), Tag("EAS"), GetToday()));
    offers.push_back(std::make_unique<CClaimAction>(EnvoyRef(), Tag("NOR"), Tag("EAS"), GetToday()));
    offers.push_back(std::make_unique<CCallAction>(EnvoyRef(), Tag("NOR"), Tag("EAS"),
                                                   std::vector<CCountryTag>{Tag("ALD"), Tag("RED")}, GetToday()));
    // The price and the province id are plain numbers to the writer and the reader; no province 31
    // has to be held, or even found, for the offer to travel.
    offers.push_back(std::make_unique<CSellProvinceAction>(EnvoyRef(), Tag("NOR"), Tag("EAS"), GetToday(), 120, 31));
    for (const auto& offer : offers) {
        SCOPED_TRACE(offer->GetTextKey());
        const std::unique_ptr<CDiplomaticActionCommand> command = offer->CreateCommand();
        const CByteBuffer packet = EncodeCommand(*command);
        const std::unique_ptr<CCommand> decoded =
            DecodeCommand(packet.GetData(), static_cast<size_t>(packet.GetSize()), "Host");
        ASSERT_NE(dynamic_cast<CDiplomaticActionCommand*>(decoded.get()), nullptr);
        // A price or a province id that Write puts out and HandleToken misses would come back
        // changed and show up here as different bytes.
        EXPECT_EQ(EncodeCommand(*decoded).GetBytes(), packet.GetBytes());
        const CDiplomaticAction& read = static_cast<CDiplomaticActionCommand&>(*decoded).GetAction();
        // The keyword decides which class is built on reading, so an equal keyword means the offer
        // came back as its own kind.
        EXPECT_EQ(read.GetSaveKeyword(), offer->GetSaveKeyword());
        EXPECT_EQ(read.GetValue(), offer->GetValue());
        EXPECT_EQ(commandtest::Text(*decoded), commandtest::Text(*command));
    }
    // The index follows the order of the pushes above: an offer inserted before the call shifts
    // it, and the cast would then be wrong.
    EXPECT_THAT(static_cast<CCallAction&>(*offers[5]).GetVersus(), ElementsAre(Tag("ALD"), Tag("RED")));
}

TEST_F(ActionCommandTest, AnUnknownKeywordLeavesTheNullActionWhichIsNeverValid)
{
    const std::unique_ptr<CCommand> command =
        Decode("diplomaticactioncommand = { tickstamp = 3 not_an_action = { type = 0 actor = \"ALD\" } }");
    const auto* read = dynamic_cast<CDiplomaticActionCommand*>(command.get());
    ASSERT_NE(read, nullptr);
    // GetAction returns a reference, so a command with no readable action still has one to give:
    // the null action, known by its keyword 0.
    EXPECT_EQ(read->GetAction().GetSaveKeyword(), 0);
    // The tickstamp stands before the unknown block and is still read; only the action is missing.
    EXPECT_EQ(read->GetTickstamp(), 3);
    EXPECT_FALSE(read->IsValid());
    // The null action is written as nothing, and executes as nothing.
    EXPECT_EQ(commandtest::Text(*read),
              "diplomaticactioncommand={\ntickstamp=3\nistargetasynchronous=no\nidentity=0\n}\n");
    // Cloning has to cope with the null action as well, and the copy is run to show that no
    // country receives anything.
    std::unique_ptr<CCommand> copy = read->Clone("");
    copy->Execute();
    EXPECT_THAT(Country("EAS").GetProposalInbox(), IsEmpty());
    // The action's block is the last statement: a key after it leaves it.
    const std::unique_ptr<CCommand> kept = Decode(
        "diplomaticactioncommand = { insultaction = { type = 0 actor = \"NOR\" } declarewar = { } tickstamp = 4 }");
    EXPECT_EQ(static_cast<CDiplomaticActionCommand&>(*kept).GetAction().GetSaveKeyword(), KEYWORD_INSULTACTION);
    EXPECT_EQ(static_cast<CDiplomaticActionCommand&>(*kept).GetAction().GetActor(), Tag("NOR"));
    // A target outside the province table leaves no target.
    const std::unique_ptr<CCommand> far = Decode(
        "diplomaticactioncommand = { insultaction = { type = 0 actor = \"ALD\" recipient = \"EAS\" target = 99999 } }");
    EXPECT_EQ(static_cast<CDiplomaticActionCommand&>(*far).GetAction().GetTargetProvince(), nullptr);
}

TEST_F(ActionCommandTest, ASecondRequestOnTheSameDayWaitsForTheDiplomat)
{
    const std::unique_ptr<CDiplomaticActionCommand> first = Request("NOR", "EAS");
    // The second goes with another envoy: the first is abroad by then.
    CCharacter* sent = m_envoy;
    // Made before the second request is built, since Request takes whatever envoy m_envoy points
    // to at that moment.
    m_envoy = &Envoy("NOR", 50);
    const std::unique_ptr<CDiplomaticActionCommand> second = Request("NOR", "EAS");
    ASSERT_TRUE(first->IsValid());
    first->Execute();
    // The cooldown of a request made on 15 January runs to 15 February.
    EXPECT_EQ(Country("NOR").GetDiplomatDate(Tag("EAS").GetIndex()), Date("480.2.15"));
    // The second command was built before the first ran, yet is refused now: validity is judged
    // when asked, against the countries as they are, and not when the command is made.
    EXPECT_FALSE(second->IsValid());
    m_game.date = Date("480.2.15");
    // The cooldown's last day still counts, so 15 February is refused and the 16th is the first
    // free day.
    EXPECT_FALSE(second->IsValid());
    m_game.date = Date("480.2.16");
    EXPECT_TRUE(second->IsValid());
    // The envoy went to the recipient; its copy of the request waits there.
    EXPECT_EQ(sent->GetCountryTag(), Tag("EAS"));
    ASSERT_EQ(Country("EAS").GetProposalInbox().size(), 1u);
    EXPECT_EQ(Country("EAS").GetProposalInbox()[0]->GetLastCommandDate(), Date("480.1.15"));
}

TEST_F(ActionCommandTest, TheHostDropsAnAnswerNoRequestWaitsFor)
{
    // EAS's player answers a request ALD never made.
    CAskingAction forged;
    forged.SetCharacter(*m_envoy);
    forged.SetActor(Tag("NOR"));
    forged.SetRecipient(Tag("EAS"));
    forged.SetType(ACTION_ACCEPTED);
    // A number is needed for the answer to look like one to a real request, but nothing is filed
    // under it in the recipient's inbox.
    forged.SetRequestNumber(1);
    std::unique_ptr<CCommand> answer = forged.CreateCommand();
    // Authority and validity are separate questions. Machine 3 may answer for "EAS", so the sender
    // passes; the answer fails only because no request waits for it.
    EXPECT_TRUE(AuthoriseCommand(answer, 3));
    EXPECT_FALSE(answer->IsValid());
    // A request sent from the recipient's machine is refused: it acts for
    // the actor.
    std::unique_ptr<CCommand> stolen = Request("NOR", "EAS");
    // The same machine that may answer for "EAS" may not ask in the name of "NOR".
    EXPECT_FALSE(AuthoriseCommand(stolen, 3));
    std::unique_ptr<CCommand> request = Request("NOR", "EAS");
    ASSERT_TRUE(AuthoriseCommand(request, 2));
    ASSERT_TRUE(request->IsValid());
    request->Execute();

    // The answer to the filed request is taken once, from the recipient's
    // machine only.
    ASSERT_EQ(Country("EAS").GetProposalInbox().size(), 1u);
    CDiplomaticAction& filed = *Country("EAS").GetProposalInbox()[0];
    // Filing the request gives it a number other than 0, by which its answer is matched.
    EXPECT_NE(filed.GetRequestNumber(), 0u);
    filed.SetType(ACTION_ACCEPTED);
    std::unique_ptr<CCommand> reply = filed.CreateCommand();
    // The roles are now reversed: the actor's machine may not answer its own request, while the
    // recipient's may.
    EXPECT_FALSE(AuthoriseCommand(reply, 2));
    ASSERT_TRUE(AuthoriseCommand(reply, 3));
    ASSERT_TRUE(reply->IsValid());
    // Copied while the request still waits. After the first answer has run, the same answer is no
    // longer valid, so a repeated one changes nothing.
    const std::unique_ptr<CCommand> again = reply->Clone("");
    reply->Execute();
    EXPECT_FALSE(again->IsValid());
    // The answer went back to the actor.
    ASSERT_EQ(Country("NOR").GetProposalInbox().size(), 1u);
    EXPECT_EQ(Country("NOR").GetProposalInbox()[0]->GetType(), ACTION_ACCEPTED);
}

TEST_F(ActionCommandTest, AnEnvoyIsSeizedOnlyAsTheAnswerToWhatHeBrought)
{
    // Captures the fixture and not the envoy, so each call seizes whoever m_envoy points to by
    // then. The flag true asks for imprisonment.
    const auto seizure = [this] { return std::make_unique<CSiezeEnvoyCommand>(m_envoy, true, Tag("EAS")); };
    for (const int32_t answer : {ACTION_ACCEPTED, ACTION_DECLINED}) {
        SCOPED_TRACE(answer);
        // The two rounds lie three months apart, so the cooldown left by the first request has run
        // out before the second.
        m_game.date = Date(answer == ACTION_ACCEPTED ? "480.3.1" : "480.6.1");
        // A new envoy for each round, as the one before was sent to "EAS" and is no longer at
        // home.
        m_envoy = &Envoy("NOR", 50);
        // At home he brought nothing.
        EXPECT_FALSE(seizure()->IsValid());
        std::unique_ptr<CCommand> request = Request("NOR", "EAS");
        ASSERT_TRUE(request->IsValid());
        request->Execute();
        // The recipient's player may seize him at once, his own may not.
        std::unique_ptr<CCommand> fromActor = seizure();
        // Only the recipient's machine may order the seizure, just as only it may answer the
        // request.
        EXPECT_FALSE(AuthoriseCommand(fromActor, 2));
        std::unique_ptr<CCommand> fromRecipient = seizure();
        ASSERT_TRUE(AuthoriseCommand(fromRecipient, 3));
        EXPECT_TRUE(fromRecipient->IsValid());

        ASSERT_FALSE(Country("EAS").GetProposalInbox().empty());
        CDiplomaticAction& filed = *Country("EAS").GetProposalInbox()[0];
        filed.SetType(answer);
        const std::unique_ptr<CCommand> reply = filed.CreateCommand();
        ASSERT_TRUE(reply->IsValid());
        reply->Execute();
        // With the inbox empty no request waits any more, so the seizure checked next can rest
        // only on the answer already given.
        Country("EAS").ClearProposalInbox();
        // A guest whose errand was accepted stays free; a declined one is
        // seized once.
        EXPECT_EQ(m_envoy->GetCountryTag(), Tag("EAS"));
        const std::unique_ptr<CCommand> after = seizure();
        // The two rounds part here: after a refusal the envoy may still be seized, after an
        // acceptance he may not.
        EXPECT_EQ(after->IsValid(), answer == ACTION_DECLINED);
        if (answer != ACTION_DECLINED)
            continue;
        after->Execute();
        EXPECT_TRUE(m_envoy->IsPrisoner());
        m_envoy->Release();
        // He is set free and sent back without a new request. The seizure is refused now, because
        // the one refusal has already been used up.
        CFamilyDatabase::SendEnvoy(*m_envoy, Tag("EAS"));
        EXPECT_FALSE(seizure()->IsValid());
    }
}

TEST_F(ActionCommandTest, ACountryDealingWithItselfSendsNoEnvoyAndKeepsNoCooldown)
{
    // CAskingAction allows the actor as its own recipient; that is what lets this request be valid
    // at all.
    const std::unique_ptr<CDiplomaticActionCommand> command = Request("NOR", "NOR");
    ASSERT_TRUE(command->IsValid());
    command->Execute();
    EXPECT_EQ(m_envoy->GetCountryTag(), Tag("NOR"));
    EXPECT_FALSE(Country("NOR").HasDiplomatCooldown(Tag("NOR").GetIndex()));
    // The request is filed like any other. Only the journey and the cooldown are left out.
    EXPECT_EQ(Country("NOR").GetProposalInbox().size(), 1u);
    // An envoy who is gone makes the action impossible: nothing happens.
    const std::unique_ptr<CDiplomaticActionCommand> late = Request("NOR", "EAS");
    // The command names its envoy by id, so destroying the character leaves it whole but with
    // nobody to find. The pointer is cleared at once, as its target is gone.
    m_characters.clear();
    m_envoy = nullptr;
    EXPECT_FALSE(late->IsValid());
    // Run in spite of being invalid, to show that Execute checks for itself and files nothing.
    late->Execute();
    EXPECT_THAT(Country("EAS").GetProposalInbox(), IsEmpty());
}

TEST_F(ActionCommandTest, ARepublicsSenateMayStopARequest)
{
    // Aldmoor's senate, with nobody in it, supports nothing.
    CAskingAction action;
    action.SetCharacter(*m_envoy);
    action.SetActor(Tag("ALD"));
    action.SetRecipient(Tag("EAS"));
    // The refusal is the action's own, before any command exists; the description then gives the
    // reason in place of the usual status text.
    EXPECT_FALSE(action.CanSend());
    EXPECT_EQ(action.GetDescription(), Localise("SENATE_OPPOSITION"));
    // Making the command is still allowed. It is the command's own validity that carries the
    // senate's refusal on.
    EXPECT_FALSE(action.CreateCommand()->IsValid());
    // A kingdom has no senate to ask.
    action.SetActor(Tag("NOR"));
    EXPECT_TRUE(action.CanSend());
    EXPECT_EQ(action.GetDescription(), action.GetStatusText());
}

TEST_F(ActionCommandTest, TheInboxHoldsTheNewestFirst)
{
    // The second date lies past 15 February, where the cooldown of the first request ends, so both
    // requests are valid.
    for (const char* date : {"480.1.15", "480.3.1"}) {
        m_game.date = Date(date);
        // The envoy of the first request is in "EAS" by the second round, so each request takes a
        // fresh one.
        m_envoy = &Envoy("NOR", 50);
        const std::unique_ptr<CDiplomaticActionCommand> command = Request("NOR", "EAS");
        ASSERT_TRUE(command->IsValid());
        command->Execute();
    }
    std::vector<CDate> dates;
    for (const auto& action : Country("EAS").GetProposalInbox())
        dates.push_back(action->GetLastCommandDate());
    // The March request was filed last and stands first, so index 0 of an inbox is the latest
    // arrival, as other tests here rely on.
    EXPECT_THAT(dates, ElementsAre(Date("480.3.1"), Date("480.1.15")));
}

TEST_F(ActionCommandTest, AnAnswerPostsTheReplyBeforeTheSeizure)
{
    struct SCase
    {
        // The number of the choice given to Answer, then what should follow: the action's type,
        // how many commands are posted, and the flag the seizure carries.
        int32_t option;
        int32_t type;
        size_t commands;
        bool imprisoned;
    };
    // Option 0 accepts and 1 declines. Options 2 and 3 decline and also seize the envoy, with the
    // flag set and clear. Option 4 leaves the request as it was and posts nothing.
    for (const SCase& entry : {SCase{0, ACTION_ACCEPTED, 1, false}, SCase{1, ACTION_DECLINED, 1, false},
                               SCase{2, ACTION_DECLINED, 2, true}, SCase{3, ACTION_DECLINED, 2, false},
                               SCase{4, ACTION_REQUEST, 0, false}}) {
        SCOPED_TRACE(entry.option);
        m_poster.posted.clear();
        CAskingAction action;
        action.SetCharacter(*m_envoy);
        action.SetActor(Tag("ALD"));
        action.SetRecipient(Tag("EAS"));
        action.Answer(entry.option);
        EXPECT_EQ(action.GetType(), entry.type);
        ASSERT_EQ(m_poster.posted.size(), entry.commands);
        if (entry.commands == 0)
            continue;
        // The reply has to come first: a seizure is valid only as the follow-up to what the envoy
        // brought, and a receiver runs the commands in order.
        const auto& reply = static_cast<const CDiplomaticActionCommand&>(*m_poster.posted[0]);
        EXPECT_EQ(reply.GetAction().GetType(), entry.type);
        if (entry.commands == 2) {
            const auto& seizure = static_cast<const CSiezeEnvoyCommand&>(*m_poster.posted[1]);
            // The flag reads against its name: set for imprisonment, clear for execution.
            EXPECT_EQ(seizure.GetKill(), entry.imprisoned);
        }
    }
}

TEST_F(ActionCommandTest, TheComputerAcceptsByItsChanceOnTheAuthorityMachineOnly)
{
    struct SCase
    {
        int32_t chance;
        bool authority;
        // The type expected in each reply, or -1 where this machine should post none.
        int32_t answered;
    };
    // The chances 0 and 100 settle the outcome whatever number is drawn, so all twenty answers
    // must agree and the seed does not matter.
    for (const SCase& entry : {SCase{0, true, ACTION_DECLINED}, SCase{100, true, ACTION_ACCEPTED},
                               SCase{100, false, -1}}) {
        SCOPED_TRACE(entry.chance);
        m_poster.posted.clear();
        m_poster.authority = entry.authority;
        // An envoy no more loyal than 66 is never seized.
        m_envoy = &Envoy("ALD", 66);
        for (int32_t i = 0; i < 20; ++i) {
            auto action = std::make_unique<CAskingAction>();
            action->SetCharacter(*m_envoy);
            action->SetActor(Tag("ALD"));
            action->SetRecipient(Tag("EAS"));
            action->chance = entry.chance;
            // Filed straight into the inbox and not through a command, so neither a cooldown nor
            // the envoy's journey limits how many requests there can be.
            Country("EAS").AddToProposalInbox(std::move(action));
        }
        GetComputerRecipient().Seed(7);
        GetComputerRecipient().AnswerProposals(Country("EAS"), m_poster);
        // The inbox is emptied on a machine without authority too; only the posting is left out
        // there.
        EXPECT_THAT(Country("EAS").GetProposalInbox(), IsEmpty());
        if (entry.answered < 0) {
            EXPECT_THAT(m_poster.posted, IsEmpty());
            continue;
        }
        // Exactly one command for each request, so no seizure was posted beside the replies.
        ASSERT_EQ(m_poster.posted.size(), 20u);
        for (const auto& command : m_poster.posted)
            EXPECT_EQ(static_cast<const CDiplomaticActionCommand&>(*command).GetAction().GetType(), entry.answered);
    }
}

TEST_F(ActionCommandTest, TheEnvoysSkillIsATenthOfHisCharisma)
{
    // In thousandths: a charisma of 7 gives 0.700 and one of 15 gives 1.500, so the skill is not
    // held to 1.
    for (const auto& [charisma, skill] : {std::pair{0, 0}, std::pair{7, 700}, std::pair{15, 1500}}) {
        m_envoy->SetCharisma(charisma);
        EXPECT_EQ(CAskingAction().GetEnvoySkill(*m_envoy).GetThousandths(), skill);
    }
}
} // namespace

namespace
{
TEST_F(ActionCommandTest, ATradeRouteAsksOnlyBetweenTwoCountriesWhileBothEndsAreHeld)
{
    CProvince& from = m_game.AddProvince(std::make_unique<CProvince>(12, "Harbour"));
    CProvince& to = m_game.AddProvince(std::make_unique<CProvince>(13, "Market"));
    // Both the owner and the controller are set, because the route needs each end held by its own
    // country and not merely owned.
    for (const auto& [province, owner] : {std::pair{&from, "NOR"}, std::pair{&to, "EAS"}}) {
        province->SetOwner(Tag(owner), CDate(), false, false);
        province->SetController(Tag(owner), CDate(), false);
    }
    CTradeRouteAction route(EnvoyRef(), Tag("NOR"), Tag("EAS"), GetToday(), &from, &to);
    EXPECT_TRUE(route.NeedsAnswer());
    EXPECT_TRUE(route.IsPossible());
    EXPECT_TRUE(route.CanSend());
    EXPECT_EQ(route.GetTextKey(), "TRADEROUTE");
    // Closing a route, or a route inside one country, asks nobody.
    route.SetValue(false);
    EXPECT_FALSE(route.NeedsAnswer());
    // The value turns the same action from opening into closing a route, and the text key follows
    // it.
    EXPECT_EQ(route.GetTextKey(), "CANCELTRADEROUTE");
    route.SetValue(true);
    CTradeRouteAction inland(EnvoyRef(), Tag("NOR"), Tag("NOR"), GetToday(), &from, &from);
    EXPECT_FALSE(inland.NeedsAnswer());

    // The ends travel by id, and a clone keeps them.
    const std::unique_ptr<CCommand> read = commandtest::RoundTrip(*route.CreateCommand(), true);
    const auto& travelled = static_cast<const CTradeRouteAction&>(
        static_cast<const CDiplomaticActionCommand&>(*read).GetAction());
    // Compared by address: the id read from the packet has to lead back to the very province in
    // the game and not to a copy.
    EXPECT_EQ(travelled.GetFrom(), &from);
    EXPECT_EQ(travelled.GetTo(), &to);
    const std::unique_ptr<CDiplomaticAction> clone = travelled.Clone();
    EXPECT_EQ(static_cast<const CTradeRouteAction&>(*clone).GetTo(), &to);
    // An end that names no province makes the route impossible.
    const std::unique_ptr<CCommand> far = Decode(
        "diplomaticactioncommand = { trade_route_action = { type = 0 actor = \"NOR\" recipient = \"EAS\" "
        "from = 12 to = 99999 character = { id = 1 type = " +
        std::to_string(CCharacter::ID_TYPE) + " } } }");
    EXPECT_FALSE(static_cast<CDiplomaticActionCommand&>(*far).GetAction().IsPossible());

    // An occupied end stops the route; rebels are never offered one.
    to.SetController(Tag("NOR"), GetToday(), false);
    // "EAS" still owns the end, but "NOR" now controls it, and that alone is enough to stop the
    // route.
    EXPECT_FALSE(route.IsPossible());
    EXPECT_FALSE(route.CanSend());
    // The end is given back first, so that the refusal after it can come only from the changed
    // recipient.
    to.SetController(Tag("EAS"), GetToday(), false);
    route.SetRecipient(Tag("REB"));
    EXPECT_FALSE(route.CanSend());
}
TEST_F(ActionCommandTest, TheComputerAnswersWithItsOwnSeededDraws)
{
    // The answers of twenty requests at an even chance follow the computer
    // players' generator from its seed.
    const auto answer = [this](uint32_t seed) {
        m_poster.posted.clear();
        for (int32_t i = 0; i < 20; ++i) {
            auto action = std::make_unique<CAskingAction>();
            // This envoy has a loyalty of 50 and the action a kill and imprison chance of 0, so he
            // is left alone and only replies are posted.
            action->SetCharacter(*m_envoy);
            action->SetActor(Tag("NOR"));
            action->SetRecipient(Tag("EAS"));
            action->chance = 50;
            Country("EAS").AddToProposalInbox(std::move(action));
        }
        // Seeded again on every call, so that an answer depends on the seed alone and not on draws
        // made by an earlier call.
        GetComputerRecipient().Seed(seed);
        GetComputerRecipient().AnswerProposals(Country("EAS"), m_poster);
        std::vector<int32_t> types;
        for (const auto& command : m_poster.posted)
            if (const auto* reply = dynamic_cast<const CDiplomaticActionCommand*>(command.get()))
                types.push_back(reply->GetAction().GetType());
        return types;
    };
    // The expected answers are drawn here by the test itself from the same generator and seed.
    // They match only while the computer makes one draw for each request, in order; an extra draw
    // anywhere would shift all that follow.
    SeedAIRandom(11);
    std::vector<int32_t> expected;
    for (int32_t i = 0; i < 20; ++i)
        expected.push_back(AIRand() % 100 < 50 ? ACTION_ACCEPTED : ACTION_DECLINED);
    EXPECT_EQ(answer(11), expected);
    // A second run with seed 11 repeats the first answer for answer, while seed 12 leads to
    // another series.
    EXPECT_EQ(answer(11), expected);
    EXPECT_NE(answer(12), expected);
}

TEST_F(ActionCommandTest, TheComputerSeizesADeclinedEnvoyByTheKillChanceFirst)
{
    // The kill flag set means imprisonment, clear execution.
    struct SCase
    {
        int32_t kill;
        int32_t imprison;
        int32_t seizures;
        bool imprisoned;
    };
    // With both chances at 100 the envoy is executed, which shows that the kill chance is asked
    // first and imprisonment only after it fails. With both at 0 he goes free.
    for (const SCase& entry : {SCase{0, 100, 1, true}, SCase{100, 0, 1, false}, SCase{100, 100, 1, false},
                               SCase{0, 0, 0, false}}) {
        SCOPED_TRACE(std::to_string(entry.kill) + "/" + std::to_string(entry.imprison));
        m_poster.posted.clear();
        auto action = std::make_unique<CAskingAction>();
        // A loyalty of 80 is above the 66 up to which no envoy is seized. The chance of acceptance
        // stays 0, so each request is declined and a seizure can follow.
        action->SetCharacter(Envoy("NOR", 80));
        action->SetActor(Tag("NOR"));
        action->SetRecipient(Tag("EAS"));
        action->kill = entry.kill;
        action->imprison = entry.imprison;
        Country("EAS").AddToProposalInbox(std::move(action));
        // No seed is needed, since chances of 0 and 100 come out the same for every draw.
        GetComputerRecipient().AnswerProposals(Country("EAS"), m_poster);
        // One reply in every case, and one seizure after it where the table asks for it. An envoy
        // is never seized twice, even with both chances at 100.
        ASSERT_EQ(m_poster.posted.size(), static_cast<size_t>(1 + entry.seizures));
        if (entry.seizures == 0)
            continue;
        // The second command, because the reply is posted before the seizure. The checked cast
        // makes sure of its kind before the flag is read.
        const auto* seizure = dynamic_cast<const CSiezeEnvoyCommand*>(m_poster.posted[1].get());
        ASSERT_NE(seizure, nullptr);
        EXPECT_EQ(seizure->GetKill(), entry.imprisoned);
    }
}
} // namespace
