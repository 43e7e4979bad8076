// Ransom and release, trade access, triumphs and free hands on the sample
// countries. Northreach (a kingdom of the Roman gods) deals with Eastfold (a
// chiefdom of Zoroaster): different governments, religions of different
// groups, relations at 0 and no badboy, so every chance starts from its
// plain terms. Westmere looks on.
#include "game/country/tests/countrysupport.h"
#include "game/diplomacy/tests/diplomacysupport.h"

#include "engine/script/idtables.h"
#include "engine/session/commandregistry.h"
#include "engine/session/sessionmessages.h"
#include "engine/session/tests/commandroundtrip.h"
#include "game/character/character.h"
#include "game/character/charactercommands.h"
#include "game/country/ledger.h"
#include "game/definitions/defines.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/modifier.h"
#include "game/definitions/government.h"
#include "game/definitions/localise.h"
#include "game/definitions/religion.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/diplomacy/diplomaticactions.h"
#include "game/state/messagehandler.h"

#include <gmock/gmock.h>

#include <array>
#include <functional>
#include <ostream>

namespace
{
using countrytest::Date;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Takes thousandths, the unit that GetThousandths gives back, so Fixed(12500) is 12.500. Amounts,
// loyalty, relations, stability and modifiers in the tests are all written this way; ages,
// charisma and chances are plain whole numbers.
CFixedPoint Fixed(int32_t thousandths)
{
    return CFixedPoint::FromThousandths(thousandths);
}

// Character modifier kinds.
constexpr int32_t KIND_DIPLOMATIC_MISSIONS = 64;

// Stands in for whatever would send commands on. It takes ownership of each posted command and
// keeps it in order without running it, so a test can look at the game between the answer and its
// execution.
class CRecordingPoster final : public IDiplomacyPoster
{
public:
    bool ChoosesForComputers() const override { return true; }
    void PostCommand(std::unique_ptr<CCommand> command) override { posted.push_back(std::move(command)); }

    std::vector<std::unique_ptr<CCommand>> posted;
};

// The fixture for all tests here. The using lines make the base's helpers public, because the
// lambdas in EXECUTION_CASES are no members of the fixture and still have to call them.
class CaptiveTest : public countrytest::DiplomacyTest
{
public:
    using DiplomacyTest::Country;
    using DiplomacyTest::Record;
    using DiplomacyTest::Tag;

    // The order matters: the base sets up the countries first, and the date is set before
    // NewCharacter makes the envoy, since UpdateAge works out his age from today.
    void SetUp() override
    {
        DiplomacyTest::SetUp();
        InitIdTables(0, 0);
        // The real defines are loaded, so tests that depend on them (the triumph's wait, its
        // loyalty gain, the corruption of free hands) read the expected number from there and
        // don't write it down.
        GetDefines().Load(std::string(TARN_DATA_DIR) + "/common/defines.txt");
        m_game.date = Date("480.6.15");
        Country("NOR").SetReligion(*GetReligionDatabase().GetReligion("roman_pantheon"));
        Country("EAS").SetReligion(*GetReligionDatabase().GetReligion("zoroastrianism"));
        Country("WES").SetReligion(*GetReligionDatabase().GetReligion("roman_pantheon"));
        Country("NOR").SetGovernment(*GetGovernmentDatabase().GetGovernment("kingdom"));
        Country("EAS").SetGovernment(*GetGovernmentDatabase().GetGovernment("tribal_chiefdom"));
        Country("WES").SetGovernment(*GetGovernmentDatabase().GetGovernment("kingdom"));
        m_envoy = &NewCharacter("NOR", "");
        // Throws away whatever the set-up posted, so that a test counts its own messages only.
        CMessageHandler::GetInstance().TakePosted();
    }
    void TearDown() override
    {
        // The poster is a local object of the test that installed it, so the pointer must not stay
        // behind for the next test.
        SetDiplomacyPoster(nullptr);
        CMessageHandler::GetInstance().TakePosted();
        // A test may leave a proposal in an inbox, with an action in it that names characters; the
        // inboxes are emptied before those characters are destroyed.
        for (const char* tag : {"EAS", "NOR", "WES"})
            Country(tag).ClearProposalInbox();
        m_wars.Clear();
        // Characters go while the id tables still exist, and the base is torn down last, the
        // reverse of SetUp. From here on m_envoy and g_prisoner point at nothing.
        m_characters.clear();
        DestroyDefines();
        FreeIdTables();
        DiplomacyTest::TearDown();
    }

    // A character of the country read from the block's further lines, born
    // on 15 June 450 (30 years old), loyalty 50, popularity 10, charisma 0.
    CCharacter& NewCharacter(const char* country, const std::string& block)
    {
        // Numbers run from 1 in order of making, so the envoy is 1 and no two characters of a test
        // share an id. A number far above the count, such as 999, names nobody.
        const auto number = static_cast<uint32_t>(m_characters.size() + 1);
        m_characters.push_back(std::make_unique<CCharacter>(CId(CCharacter::ID_TYPE, number)));
        CCharacter& character = *m_characters.back();
        // The block is read first and the fixed values are set after it, so a loyalty, popularity,
        // charisma or birth date in the block would be overwritten. Change these on the returned
        // character.
        scripttest::ReadText(character, std::string("country = \"") + country + "\"\n" + block);
        character.SetBirthDate(Date("450.6.15"));
        character.UpdateAge(GetToday());
        character.SetLoyalty(Fixed(50000));
        character.SetPopularity(Fixed(10000));
        character.SetCharisma(0);
        return character;
    }
    // A man of Northreach held in Eastfold: finesse 4, martial 3,
    // charisma 3.
    CCharacter& Prisoner()
    {
        // Finesse 4, martial 3 and charisma 3 add up to skill 10. At age 30 and loyalty 50 that is
        // a worth of 10 x 30 / 30 x 50 / 100 = 5.000, which the chances in the ransom tests start
        // from. The skills are set after NewCharacter because it puts charisma back to 0.
        CCharacter& prisoner = NewCharacter("EAS", "is_prisoner = yes prisoner_home = \"NOR\"");
        prisoner.SetFinesse(4);
        prisoner.SetMartial(3);
        prisoner.SetCharisma(3);
        return prisoner;
    }
    // A reference carries the id and the name but doesn't own or keep alive the character.
    static CIdRef Ref(const CCharacter& character) { return CIdRef(character.GetId(), character.GetName()); }
    CIdRef EnvoyRef() const { return Ref(*m_envoy); }
    // Northreach offers, Eastfold holds the man. The amount is in thousandths. The type is left as
    // the constructor sets it, an offer still under way; a test that wants the answer sets
    // ACTION_ACCEPTED or ACTION_DECLINED itself.
    std::unique_ptr<CRansomAction> Ransom(const CCharacter& prisoner, int32_t amount)
    {
        return std::make_unique<CRansomAction>(EnvoyRef(), Tag("NOR"), Tag("EAS"), GetToday(), Fixed(amount),
                                               Ref(prisoner));
    }
    // Each country keeps its own record of the other, so both directions are set. Tests that write
    // to Record("EAS", "NOR") alone change only what Eastfold thinks of Northreach.
    static void Relation(const char* a, const char* b, int32_t thousandths)
    {
        Record(a, b).SetValue(Fixed(thousandths));
        Record(b, a).SetValue(Fixed(thousandths));
    }
    static int32_t RelationOf(const char* a, const char* b) { return Record(a, b).GetValue().GetThousandths(); }
    static int32_t Treasury(const char* tag) { return Country(tag).GetTreasury().GetThousandths(); }
    // Starting the war is not the whole of it: both countries then bring their own war status up
    // to date, as the actions' checks may look there.
    void War(const char* a, const char* b)
    {
        m_wars.Start({a}, {b});
        for (const char* tag : {a, b})
            Country(tag).UpdateWarStatus();
    }

    diplomacytest::CTestWars m_wars;
    // Owns every character of the test. The vector holds pointers, so references returned by
    // NewCharacter stay good when it grows.
    std::vector<std::unique_ptr<CCharacter>> m_characters;
    // Borrowed from m_characters. He is the acting character of the actions built with EnvoyRef,
    // and his charisma and missions modifier raise their chance.
    CCharacter* m_envoy = nullptr;
};

// ---- Ransom ----

TEST_F(CaptiveTest, TheRansomsChanceWeighsThePrisonersWorthAgainstThePrice)
{
    // Loyalty, amount and missions are in thousandths; age, charisma and the expected chance are
    // whole numbers.
    struct SCase
    {
        const char* name;
        int32_t age;
        int32_t loyalty;
        int32_t amount;
        int32_t envoyCharisma;
        int32_t missions;
        int32_t chance;
    };
    // Skill 10 x youth 30 / age x loyalty / 100 is the worth; the price term
    // is 100 x amount / worth; different religion groups take 10.
    const SCase cases[] = {
        {"worth 5.000, price 10.000", 30, 50000, 10000, 0, 0, 100 * 10 / 5 - 10},
        {"nothing offered", 30, 50000, 0, 0, 0, 0},
        {"loyalty just below 40", 30, 39999, 10000, 0, 0, 0},
        {"loyalty 40: worth 4.000", 30, 40000, 10000, 0, 0, 100 * 10 / 4 - 10},
        {"one year old: worth 150.000", 1, 50000, 300000, 0, 0, 100 * 300 / 150 - 10},
        // A prisoner born this year counts as one year old.
        {"born this year", 0, 50000, 300000, 0, 0, 100 * 300 / 150 - 10},
        {"an envoy of charisma 6 and missions 0.5", 30, 50000, 10000, 6, 500, 100 * 10 / 5 - 10 + 9},
    };
    // The row of the one-year-old: 10 x 30 / 1 x 50 / 100 = 150.000, so 300.000 gives 200, less 10
    // for faith = 190. Age 0 gives the same, so the divisor never falls below 1. The envoy's 9 is
    // his charisma of 6 raised by half. With no offer or a loyalty under 40 the result is a flat
    // 0, without the faith term.
    for (const SCase& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Every row gets a new prisoner, but the envoy is shared, so his charisma and modifier are
        // written in each pass, zeros included, lest one row leak into the next.
        CCharacter& prisoner = Prisoner();
        // Born on today's day and month, so the full number of years is reached exactly today.
        prisoner.SetBirthDate(Date(std::to_string(480 - entry.age) + ".6.15"));
        prisoner.UpdateAge(GetToday());
        // Checked before the chance, since a wrong age would change the worth and make the chance
        // fail for a reason hard to see.
        ASSERT_EQ(prisoner.GetAge(), entry.age);
        prisoner.SetLoyalty(Fixed(entry.loyalty));
        m_envoy->SetCharisma(entry.envoyCharisma);
        m_envoy->GetModifierPart(CCharacter::MODIFIER_TOTAL).SetValue(KIND_DIPLOMATIC_MISSIONS, Fixed(entry.missions));
        EXPECT_EQ(Ransom(prisoner, entry.amount)->GetAcceptChance(), entry.chance);
    }
}

// Changes one term at a time against the plain chance. Relations and badboy are put back after
// their check; religion, government and alliance stay, so the last two sums build on each other.
TEST_F(CaptiveTest, TheRansomsChanceFollowsRelationsBadboyFaithGovernmentAndTies)
{
    CCharacter& prisoner = Prisoner();
    // Builds a new action for each call, so the chance comes from the countries as they stand at
    // that moment.
    const auto chance = [&] { return Ransom(prisoner, 10000)->GetAcceptChance(); };
    const int32_t plain = chance();
    ASSERT_EQ(plain, 190);
    // It is the recipient's view of the actor that counts. Here 55.000 adds 5 points.
    Record("EAS", "NOR").SetValue(Fixed(55000));
    EXPECT_EQ(chance(), plain + 5);
    Record("EAS", "NOR").SetValue(Fixed(0));
    // The actor's badboy of 3.500 takes 3 points, the fraction being dropped. ChangeBadboy adds to
    // the present value, so the same amount with a minus sign undoes it.
    Country("NOR").ChangeBadboy(Fixed(3500));
    EXPECT_EQ(chance(), plain - 3);
    Country("NOR").ChangeBadboy(Fixed(-3500));
    // The same religion: +5 instead of -10; the same government: +2.
    Country("EAS").SetReligion(Country("NOR").GetReligion());
    Country("EAS").SetGovernment(Country("NOR").GetGovernment());
    EXPECT_EQ(chance(), plain + 15 + 2);
    // The alliance adds 10, which makes 190 + 17 + 10 = 217. Chances are therefore not cut off at
    // 100 by GetAcceptChance.
    Make<CAllianceRelation>("NOR", "EAS", Date("470.1.1"));
    EXPECT_EQ(chance(), plain + 17 + 10);
}

// The negative amount becomes 0 as the block is read. Carried through, a price of -50.000 would
// take money from Eastfold and give it to Northreach, who should be paying.
TEST_F(CaptiveTest, ARansomReadFromAForgedBlockNeverPaysTheBuyer)
{
    CCharacter& prisoner = Prisoner();
    CRansomAction forged;
    scripttest::ReadText(forged, "type = 2 actor = \"NOR\" recipient = \"EAS\" amount = -50.000 "
                                 "is_prisoner = { id = " +
                                     std::to_string(prisoner.GetId().GetNumber()) +
                                     " type = " + std::to_string(CCharacter::ID_TYPE) + " }");
    // The block names no acting character, so the envoy is put in by hand before anything that
    // needs him.
    forged.SetCharacter(*m_envoy);
    EXPECT_EQ(forged.GetAmount().GetThousandths(), 0);
    // The block gives only the prisoner's id, no name; that is enough to find him.
    EXPECT_EQ(forged.GetPrisoner(), &prisoner);
    EXPECT_EQ(forged.GetAcceptChance(), 0);
    ASSERT_TRUE(forged.IsPossible());
    // Execute doesn't ask for the chance: it is 0 here, and the prisoner goes free all the same,
    // with no money moved on either side.
    forged.Execute();
    EXPECT_EQ(Treasury("NOR"), 0);
    EXPECT_EQ(Treasury("EAS"), 0);
    EXPECT_FALSE(prisoner.IsPrisoner());
}

TEST_F(CaptiveTest, ARansomNeedsPeaceAndAPrisonerStillHeldForTheActor)
{
    CCharacter& prisoner = Prisoner();
    // The treasury is set to exactly the price, so 1.000 passes and 1.001 fails: an offer may use
    // up the whole treasury but not exceed it.
    Country("NOR").SetTreasury(Fixed(1000));
    EXPECT_TRUE(Ransom(prisoner, 1000)->IsPossible());
    EXPECT_TRUE(Ransom(prisoner, 1000)->CanSend());
    // An offer beyond the treasury as it runs is no longer possible; its
    // acceptance is, the price paid whatever the treasury holds.
    EXPECT_FALSE(Ransom(prisoner, 1001)->IsPossible());
    std::unique_ptr<CRansomAction> accepted = Ransom(prisoner, 1001);
    accepted->SetType(ACTION_ACCEPTED);
    EXPECT_TRUE(accepted->IsPossible());
    // Someone else's man, a free man, a character id naming nobody.
    prisoner.SetPrisonerHome(Tag("WES"));
    EXPECT_FALSE(Ransom(prisoner, 1000)->IsPossible());
    prisoner.SetPrisonerHome(Tag("NOR"));
    // His home is Northreach, but the block lacks is_prisoner; a home alone doesn't make a man a
    // prisoner who can be ransomed.
    CCharacter& free = NewCharacter("EAS", "prisoner_home = \"NOR\"");
    EXPECT_FALSE(Ransom(free, 1000)->IsPossible());
    // An id without a character must be borne by every query: not possible, chance 0, and the
    // request text puts the DIP_NONE words where the name would go.
    CRansomAction nobody(EnvoyRef(), Tag("NOR"), Tag("EAS"), GetToday(), Fixed(1000),
                         CIdRef(CId(CCharacter::ID_TYPE, 999), "gone"));
    EXPECT_FALSE(nobody.IsPossible());
    EXPECT_EQ(nobody.GetAcceptChance(), 0);
    EXPECT_THAT(nobody.GetRequestText(), HasSubstr(Localise("DIP_NONE")));
    // The envoy's id names no character: an id of another kind is none.
    CRansomAction misnamed(EnvoyRef(), Tag("NOR"), Tag("EAS"), GetToday(), Fixed(1000), CIdRef(CId(45, 1), "x"));
    EXPECT_FALSE(misnamed.IsPossible());
    // The war comes last, because from here on every ransom between the two is refused and the
    // checks above would prove nothing.
    War("NOR", "EAS");
    EXPECT_FALSE(Ransom(prisoner, 1000)->IsPossible());
    EXPECT_FALSE(Ransom(prisoner, 1000)->CanSend());
}

TEST_F(CaptiveTest, ARansomShowsItsPriceWithTwoDecimalsAndKeepsItsDatesThroughAClone)
{
    CCharacter& prisoner = Prisoner();
    auto ransom = Ransom(prisoner, 12500);
    EXPECT_THAT(ransom->GetRequestText(), HasSubstr("12.50"));
    EXPECT_THAT(ransom->GetRequestText(), HasSubstr(prisoner.GetName()));
    // This date differs from the one the action was made with, so the check on the clone fails if
    // Clone leaves it out and falls back on the creation date.
    ransom->SetLastCommandDate(Date("480.7.1"));
    CProvince& province = m_game.AddProvince(std::make_unique<CProvince>(4, "Four"));
    ransom->SetTargetProvince(&province);
    const std::unique_ptr<CDiplomaticAction> clone = ransom->Clone();
    EXPECT_EQ(clone->GetLastCommandDate(), Date("480.7.1"));
    EXPECT_EQ(clone->GetTargetProvince(), &province);
    // Clone returns the base type. The cast down holds because the clone of a ransom is a ransom,
    // with its amount and prisoner copied too.
    EXPECT_EQ(static_cast<CRansomAction&>(*clone).GetAmount().GetThousandths(), 12500);
    EXPECT_EQ(static_cast<CRansomAction&>(*clone).GetPrisoner(), &prisoner);
    // The release takes its date as last command date, and no target.
    CReleaseAction release(EnvoyRef(), Tag("NOR"), Tag("EAS"), Date("480.6.1"), Ref(prisoner));
    release.SetLastCommandDate(Date("480.7.1"));
    release.SetTargetProvince(&province);
    const std::unique_ptr<CDiplomaticAction> released = release.Clone();
    EXPECT_EQ(released->GetLastCommandDate(), Date("480.6.1"));
    EXPECT_EQ(released->GetTargetProvince(), nullptr);
    EXPECT_EQ(static_cast<CReleaseAction&>(*released).GetPrisoner(), &prisoner);
}

// Two things decide it: the man stands among the country's previous monarchs, and the government
// is a monarchy. Under the republic he still comes home, but the regent installed before stays in
// office.
TEST_F(CaptiveTest, ARansomedFormerKingTakesHisThroneAgainOnlyInAMonarchy)
{
    for (const char* government : {"kingdom", "oligarchic_republic"}) {
        SCOPED_TRACE(government);
        CCharacter& king = Prisoner();
        CCharacter& regent = NewCharacter("NOR", "");
        Country("NOR").SetGovernment(*GetGovernmentDatabase().GetGovernment(government));
        Country("NOR").AddPreviousMonarch(Ref(king));
        // The regent must be on the throne first; otherwise the check couldn't tell a king who
        // took it back from one who had never lost it.
        Country("NOR").InstallMonarch(Ref(regent), false);
        // The treasury is empty in the first pass. An accepted ransom is carried out regardless,
        // so no money has to be provided.
        auto ransom = Ransom(king, 5000);
        ransom->SetType(ACTION_ACCEPTED);
        ransom->Execute();
        EXPECT_FALSE(king.IsPrisoner());
        EXPECT_EQ(king.GetCountryTag(), Tag("NOR"));
        const bool restored = std::string(government) == "kingdom";
        EXPECT_EQ(Country("NOR").GetMonarch().GetId() == king.GetId(), restored);
    }
}

// ---- Trade access ----

TEST_F(CaptiveTest, TradeAccessAsksForAnAnswerOnlyAsAnOfferOrRequestUnderWay)
{
    // value tells a grant (true) from a cancellation (false), request an asking from an offer. The
    // key follows these two alone and not the type: a cancellation has one key either way, and a
    // declined request still reads ASKTRADEACC.
    struct SCase
    {
        bool value;
        bool request;
        int32_t type;
        const char* key;
        bool answered;
        bool dialog;
    };
    const SCase cases[] = {
        {true, true, ACTION_REQUEST, "ASKTRADEACC", true, true},
        {true, false, ACTION_REQUEST, "OFFERTRADEACC", true, false},
        {false, true, ACTION_REQUEST, "CANCELTRADEACC", false, false},
        {false, false, ACTION_REQUEST, "CANCELTRADEACC", false, false},
        {true, true, ACTION_DECLINED, "ASKTRADEACC", false, false},
        {true, false, ACTION_ACCEPTED, "OFFERTRADEACC", false, false},
    };
    // Notes the kind of every proposal shown in place of opening a window, so that "none" and
    // "exactly one" can both be checked.
    struct CScreen final : IProposalScreen
    {
        void OpenProposal(int32_t kind, const CDiplomaticAction&, const CCountryTag&) override { kinds.push_back(kind); }
        void PostCommand(std::unique_ptr<CCommand>) override {}
        std::vector<int32_t> kinds;
    };
    for (const SCase& entry : cases) {
        SCOPED_TRACE(entry.key);
        CTradeAccessAction access(EnvoyRef(), Tag("NOR"), Tag("EAS"), GetToday());
        access.SetValue(entry.value);
        access.SetAsking(entry.request);
        access.SetType(entry.type);
        EXPECT_EQ(access.GetTextKey(), entry.key);
        EXPECT_EQ(access.NeedsAnswer(), entry.answered);
        CScreen screen;
        access.ShowProposal(screen);
        // An offer needs an answer but opens no dialog here; only the request under way does.
        // NeedsAnswer and ShowProposal must therefore not be taken for the same condition.
        EXPECT_EQ(screen.kinds, entry.dialog ? std::vector<int32_t>{4} : std::vector<int32_t>{});
        // Only a plain offer has no request text; requests and cancellations have one.
        EXPECT_EQ(access.GetRequestText().empty(), entry.value && !entry.request);
        // The key is worked out from value and asking, so an equal key shows that Clone copied
        // both.
        const std::unique_ptr<CDiplomaticAction> clone = access.Clone();
        EXPECT_EQ(clone->GetTextKey(), entry.key);
    }
}

TEST_F(CaptiveTest, TradeAccessIsLikelierBetweenFriendsOfOneFaith)
{
    CTradeAccessAction access(EnvoyRef(), Tag("NOR"), Tag("EAS"), GetToday());
    // (0 + 200) / 8 - 20 for different religion groups.
    EXPECT_EQ(access.GetAcceptChance(), 5);
    // At the lowest relation the first term is (-200 + 200) / 8 = 0, and the 20 for faith leaves
    // -20. A chance below zero is passed on as it is.
    Record("EAS", "NOR").SetValue(Fixed(-200000));
    EXPECT_EQ(access.GetAcceptChance(), -20);
    Record("EAS", "NOR").SetValue(Fixed(0));
    Country("EAS").SetReligion(Country("NOR").GetReligion());
    Country("EAS").SetGovernment(Country("NOR").GetGovernment());
    Country("NOR").ChangeBadboy(Fixed(2900));
    // 25 is (0 + 200) / 8, 20 the shared religion and 5 the shared government. Badboy counts
    // double here, after its fraction is dropped: 2.900 becomes 2 and takes 4. Doubling first
    // would give 5.8 and take 5. The sum is 46.
    EXPECT_EQ(access.GetAcceptChance(), 25 + 20 - 4 + 5);
    m_envoy->SetCharisma(6);
    m_envoy->GetModifierPart(CCharacter::MODIFIER_TOTAL).SetValue(KIND_DIPLOMATIC_MISSIONS, Fixed(500));
    EXPECT_EQ(access.GetAcceptChance(), 25 + 20 - 4 + 5 + 9);
    War("NOR", "EAS");
    EXPECT_FALSE(access.CanSend());
    EXPECT_FALSE(access.IsPossible());
    EXPECT_EQ(access.GetStatusText(), Localise("AT_WAR"));
}

// ---- The executions, on each of three machines ----

enum ERole
{
    // The order is part of the meaning: a role is used as the index into SExecutionCase::keys and
    // into the names in CaseName, so all three must be changed together.
    ROLE_ACTOR,
    ROLE_RECIPIENT,
    ROLE_OTHER,
};

// One action with its scene, the messages it should post and its effects. The functions take the
// fixture as an argument because the table is built before any fixture exists.
struct SExecutionCase
{
    // Becomes part of the test's name, so it may hold only letters and digits and must differ from
    // the other cases.
    const char* name;
    // Sets the scene and makes the action carried out; Northreach acts
    // towards Eastfold.
    std::function<std::unique_ptr<CDiplomaticAction>(CaptiveTest&)> make;
    // The message each machine posts, by role; null for none.
    std::array<const char*, 3> keys;
    // What changed, the same on every machine.
    std::function<void(CaptiveTest&)> expect;
};

// googletest finds this by the argument's type and uses it to show a parameter; without it the raw
// bytes of the struct would be printed.
void PrintTo(const SExecutionCase& entry, std::ostream* out)
{
    *out << entry.name;
}

class CaptiveExecutionTest : public CaptiveTest,
                             public ::testing::WithParamInterface<std::tuple<SExecutionCase, ERole>>
{
};

// Runs the same action as seen by the actor's, the recipient's and a third player. The expected
// state is the same function for all three, so any effect that hung on the local player would fail
// here; only the message may differ.
TEST_P(CaptiveExecutionTest, ChangesTheGameAlikeAndPostsItsMessagesByRole)
{
    const auto& [entry, role] = GetParam();
    const char* local = role == ROLE_ACTOR ? "NOR" : role == ROLE_RECIPIENT ? "EAS" : "WES";
    // Set before the action is made and carried out, since the choice of message depends on who
    // the local player is.
    m_game.playerTagIndex = Tag(local).GetIndex();
    std::unique_ptr<CDiplomaticAction> action = entry.make(*this);
    // Drops what the making of the scene posted, so that the count below covers Execute alone.
    CMessageHandler::GetInstance().TakePosted();
    action->Execute();
    entry.expect(*this);
    const std::vector<CMessage> posted = CMessageHandler::GetInstance().TakePosted();
    const char* key = entry.keys[static_cast<size_t>(role)];
    if (key == nullptr) {
        EXPECT_THAT(posted, IsEmpty());
        return;
    }
    // Has to stop the test on failure, because front() on an empty vector is undefined.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted.front().GetType(), key);
    // The tags name actor and recipient in that order on every machine, whoever is the local
    // player.
    EXPECT_EQ(posted.front().GetFirstTag(), Tag("NOR"));
    EXPECT_EQ(posted.front().GetSecondTag(), Tag("EAS"));
}

// Hands the prisoner from a case's make to its expect, as these lambdas capture nothing. Every
// case that reads it sets it first; the trade access cases do neither.
CCharacter* g_prisoner = nullptr;

const std::vector<SExecutionCase> EXECUTION_CASES = {
    {"RansomAccepted",
     [](CaptiveTest& t) {
         g_prisoner = &t.Prisoner();
         auto ransom = t.Ransom(*g_prisoner, 10000);
         ransom->SetType(ACTION_ACCEPTED);
         return std::unique_ptr<CDiplomaticAction>(std::move(ransom));
     },
     {"RANSOMWE", nullptr, "RANSOMOTHER"},
     [](CaptiveTest& t) {
         // Paid even beyond the treasury.
         EXPECT_EQ(CaptiveTest::Treasury("NOR"), -10000);
         EXPECT_EQ(CaptiveTest::Treasury("EAS"), 10000);
         // The payment must also show in the books, as an event expense of the payer and an event
         // income of the receiver, or treasury and ledger would drift apart.
         EXPECT_EQ(CaptiveTest::Country("NOR").GetLedger().GetExpenses()[EXPENSE_EVENTS].GetThousandths(), 10000);
         EXPECT_EQ(CaptiveTest::Country("EAS").GetLedger().GetIncome()[INCOME_EVENT].GetThousandths(), 10000);
         EXPECT_FALSE(g_prisoner->IsPrisoner());
         EXPECT_EQ(g_prisoner->GetCountryTag(), CaptiveTest::Tag("NOR"));
         // An accepted ransom brings the envoy 5.000 popularity on top of his starting 10.000.
         EXPECT_EQ(t.m_envoy->GetPopularity().GetThousandths(), 15000);
     }},
    {"RansomDeclined",
     [](CaptiveTest& t) {
         g_prisoner = &t.Prisoner();
         auto ransom = t.Ransom(*g_prisoner, 10000);
         // A refusal moves neither money nor man, yet posts the same message keys as an
         // acceptance, and again none for the recipient.
         ransom->SetType(ACTION_DECLINED);
         return std::unique_ptr<CDiplomaticAction>(std::move(ransom));
     },
     {"RANSOMWE", nullptr, "RANSOMOTHER"},
     [](CaptiveTest&) {
         EXPECT_EQ(CaptiveTest::Treasury("NOR"), 0);
         EXPECT_TRUE(g_prisoner->IsPrisoner());
     }},
    {"RansomUnderWay",
     [](CaptiveTest& t) {
         g_prisoner = &t.Prisoner();
         // The type is not set, so this is the offer before any answer. Executing it changes
         // nothing and tells nobody.
         return std::unique_ptr<CDiplomaticAction>(t.Ransom(*g_prisoner, 10000));
     },
     {nullptr, nullptr, nullptr},
     [](CaptiveTest&) {
         EXPECT_EQ(CaptiveTest::Treasury("EAS"), 0);
         EXPECT_TRUE(g_prisoner->IsPrisoner());
     }},
    {"ReleaseHome",
     [](CaptiveTest& t) {
         // A man of Eastfold held in Northreach goes home.
         g_prisoner = &t.NewCharacter("NOR", "is_prisoner = yes prisoner_home = \"EAS\"");
         // Starts 10.000 below the top, so that the gain runs into the limit: both directions end
         // at 200.000 and not above.
         CaptiveTest::Relation("NOR", "EAS", 190000);
         // A release needs no answer: it takes effect without a type being set, unlike the ransom.
         // Of the three players only the recipient gets a message of his own; the actor sees the
         // bystander's.
         return std::unique_ptr<CDiplomaticAction>(std::make_unique<CReleaseAction>(
             t.EnvoyRef(), CaptiveTest::Tag("NOR"), CaptiveTest::Tag("EAS"), GetToday(), CaptiveTest::Ref(*g_prisoner)));
     },
     {"RELEASEOTHER", "RELEASEUS", "RELEASEOTHER"},
     [](CaptiveTest&) {
         EXPECT_FALSE(g_prisoner->IsPrisoner());
         EXPECT_EQ(g_prisoner->GetCountryTag(), CaptiveTest::Tag("EAS"));
         EXPECT_EQ(CaptiveTest::RelationOf("NOR", "EAS"), 200000);
         EXPECT_EQ(CaptiveTest::RelationOf("EAS", "NOR"), 200000);
     }},
    {"TradeAccessAccepted",
     [](CaptiveTest& t) {
         auto access = std::make_unique<CTradeAccessAction>(t.EnvoyRef(), CaptiveTest::Tag("NOR"),
                                                            CaptiveTest::Tag("EAS"), GetToday());
         // Value and asking are left alone: the constructor's settings already stand for a grant.
         access->SetType(ACTION_ACCEPTED);
         return std::unique_ptr<CDiplomaticAction>(std::move(access));
     },
     {"TRADEACCFORUS", "TRADEACCWE", "TRADEACCOTHER"},
     [](CaptiveTest&) {
         // Access is one-sided. It is entered in the actor's record of the recipient, and the
         // opposite record must stay without it.
         EXPECT_TRUE(CaptiveTest::Record("NOR", "EAS").HasTradeAccess());
         EXPECT_FALSE(CaptiveTest::Record("EAS", "NOR").HasTradeAccess());
         EXPECT_EQ(CaptiveTest::RelationOf("NOR", "EAS"), 25000);
     }},
    {"TradeAccessOfferedAndAccepted",
     [](CaptiveTest& t) {
         auto access = std::make_unique<CTradeAccessAction>(t.EnvoyRef(), CaptiveTest::Tag("NOR"),
                                                            CaptiveTest::Tag("EAS"), GetToday());
         // Asked for or offered, the result is the same: the access goes to the actor's record,
         // with the same three messages.
         access->SetAsking(false);
         access->SetType(ACTION_ACCEPTED);
         return std::unique_ptr<CDiplomaticAction>(std::move(access));
     },
     {"TRADEACCFORUS", "TRADEACCWE", "TRADEACCOTHER"},
     [](CaptiveTest&) {
         EXPECT_TRUE(CaptiveTest::Record("NOR", "EAS").HasTradeAccess());
         EXPECT_FALSE(CaptiveTest::Record("EAS", "NOR").HasTradeAccess());
     }},
    {"TradeAccessDeclinedNearTheBottom",
     [](CaptiveTest& t) {
         // Starts 5.000 above the bottom, so that the loss for a refusal is cut off at -200.000.
         CaptiveTest::Relation("NOR", "EAS", -195000);
         auto access = std::make_unique<CTradeAccessAction>(t.EnvoyRef(), CaptiveTest::Tag("NOR"),
                                                            CaptiveTest::Tag("EAS"), GetToday());
         access->SetType(ACTION_DECLINED);
         return std::unique_ptr<CDiplomaticAction>(std::move(access));
     },
     {"TRADEACCFORUS", "TRADEACCWE", "TRADEACCOTHER"},
     [](CaptiveTest&) {
         EXPECT_FALSE(CaptiveTest::Record("NOR", "EAS").HasTradeAccess());
         EXPECT_EQ(CaptiveTest::RelationOf("NOR", "EAS"), -200000);
     }},
    {"TradeAccessCancelledThatNeverWas",
     [](CaptiveTest& t) {
         auto access = std::make_unique<CTradeAccessAction>(t.EnvoyRef(), CaptiveTest::Tag("NOR"),
                                                            CaptiveTest::Tag("EAS"), GetToday());
         // With value false the action is a cancellation, which takes effect at once without an
         // answer. It costs 50.000 of relations even though there was no access to end.
         access->SetValue(false);
         return std::unique_ptr<CDiplomaticAction>(std::move(access));
     },
     {"CANCELTRADEACCFORUS", "CANCELTRADEACCWE", "CANCELTRADEACCOTHER"},
     [](CaptiveTest&) {
         EXPECT_FALSE(CaptiveTest::Record("NOR", "EAS").HasTradeAccess());
         EXPECT_EQ(CaptiveTest::RelationOf("NOR", "EAS"), -50000);
     }},
};

// Joins case and role, as in RansomAcceptedOnActor. The names must be unique and free of spaces,
// or googletest refuses them.
std::string CaseName(const ::testing::TestParamInfo<std::tuple<SExecutionCase, ERole>>& info)
{
    static const char* const ROLES[] = {"Actor", "Recipient", "Other"};
    return std::string(std::get<0>(info.param).name) + "On" + ROLES[std::get<1>(info.param)];
}

// Eight cases times three roles make 24 tests, each with its own fixture.
INSTANTIATE_TEST_SUITE_P(Captives, CaptiveExecutionTest,
                         ::testing::Combine(::testing::ValuesIn(EXECUTION_CASES),
                                            ::testing::Values(ROLE_ACTOR, ROLE_RECIPIENT, ROLE_OTHER)),
                         CaseName);

// ---- Through the command ----

TEST_F(CaptiveTest, ARansomTravelsAsTheCommandIsAnsweredAndBringsThePrisonerHome)
{
    // The command types are installed before RegisterAllCommands, which fills a registry shared by
    // the whole program; the test empties it again at its end.
    InstallDiplomacyCommandTypes();
    InstallCharacterCommandTypes();
    RegisterAllCommands();
    CRecordingPoster poster;
    SetDiplomacyPoster(&poster);
    CCharacter& prisoner = Prisoner();
    // 20.000 covers the offer of 15.000, so the offer is valid and 5.000 must be left when all is
    // done.
    Country("NOR").ChangeTreasury(Fixed(20000));

    // The offer goes out: the envoy leaves and Eastfold holds the proposal.
    const std::unique_ptr<CDiplomaticActionCommand> offer = Ransom(prisoner, 15000)->CreateCommand();
    EXPECT_EQ(offer->GetType(), 725);
    ASSERT_TRUE(offer->IsValid());
    offer->Execute();
    EXPECT_EQ(m_envoy->GetCountryTag(), Tag("EAS"));
    // Stops the test if the inbox is empty, since the first proposal is taken from it below.
    ASSERT_EQ(Country("EAS").GetProposalInbox().size(), 1u);
    EXPECT_TRUE(prisoner.IsPrisoner());

    // Eastfold accepts; the answer travels back as a command of its own.
    Country("EAS").GetProposalInbox()[0]->Answer(ANSWER_ACCEPT);
    ASSERT_EQ(poster.posted.size(), 1u);
    auto* answer = dynamic_cast<CDiplomaticActionCommand*>(poster.posted[0].get());
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->GetAction().GetType(), ACTION_ACCEPTED);
    ASSERT_TRUE(answer->IsValid());
    answer->Execute();
    EXPECT_FALSE(prisoner.IsPrisoner());
    EXPECT_EQ(prisoner.GetCountryTag(), Tag("NOR"));
    EXPECT_EQ(Treasury("NOR"), 5000);
    EXPECT_EQ(Treasury("EAS"), 15000);
    ClearCommandRegistry();
}

// Sends every kind of action through encoding and decoding and compares what comes out with what
// went in. A new kind of action with members of its own belongs in this list.
TEST_F(CaptiveTest, EveryActionOfTheseKindsTravelsAsAPacketWithItsOwnMembers)
{
    InstallDiplomacyCommandTypes();
    InstallCharacterCommandTypes();
    RegisterAllCommands();
    CCharacter& prisoner = Prisoner();
    // Only the id is compared later; it must match the one in the unit block read into the
    // barbarian actions.
    const CIdRef army(CId(45, 7), "Horde");
    std::vector<std::unique_ptr<CDiplomaticAction>> actions;
    actions.push_back(Ransom(prisoner, 12500));
    actions.push_back(std::make_unique<CReleaseAction>(EnvoyRef(), Tag("NOR"), Tag("EAS"), GetToday(), Ref(prisoner)));
    auto offer = std::make_unique<CTradeAccessAction>(EnvoyRef(), Tag("NOR"), Tag("EAS"), GetToday());
    offer->SetAsking(false);
    actions.push_back(std::move(offer));
    actions.push_back(std::make_unique<CHoldTriumphAction>(EnvoyRef(), Tag("NOR"), Tag("NOR"), GetToday()));
    auto hands = std::make_unique<CGiveFreeHandsAction>(EnvoyRef(), Tag("NOR"), Tag("NOR"), GetToday());
    hands->SetTargetCharacter(prisoner);
    actions.push_back(std::move(hands));
    actions.push_back(std::make_unique<CBarbarianSurrenderAction>(EnvoyRef(), Tag("NOR"), Tag("BAR"), GetToday()));
    actions.push_back(std::make_unique<CBarbarianClientAction>(EnvoyRef(), Tag("NOR"), Tag("BAR"), GetToday()));
    actions.push_back(
        std::make_unique<CBarbarianPayoffAction>(EnvoyRef(), Tag("NOR"), Tag("BAR"), GetToday(), Fixed(25000)));
    actions.push_back(std::make_unique<CBarbarianSettleAction>(EnvoyRef(), Tag("NOR"), Tag("BAR"), GetToday()));
    for (const auto& action : actions) {
        SCOPED_TRACE(action->GetTextKey());
        // The barbarian actions' army, as a save or the network gives it.
        if (auto* barbarian = dynamic_cast<CBarbarianAction*>(action.get()))
            scripttest::ReadText(*barbarian, "unit = { id = 7 type = 45 }");
        // Made after the army is read in, so that the packet carries it.
        const std::unique_ptr<CDiplomaticActionCommand> command = action->CreateCommand();
        const CByteBuffer packet = EncodeCommand(*command);
        const std::unique_ptr<CCommand> decoded =
            DecodeCommand(packet.GetData(), static_cast<size_t>(packet.GetSize()), "Host");
        ASSERT_NE(dynamic_cast<CDiplomaticActionCommand*>(decoded.get()), nullptr);
        // Equal bytes alone would miss a member that is never written to the packet, as both
        // packets would lack it. Comparing the text with that of the original command brings such
        // a loss to light.
        EXPECT_EQ(EncodeCommand(*decoded).GetBytes(), packet.GetBytes());
        EXPECT_EQ(commandtest::Text(*decoded), commandtest::Text(*command));
        const CDiplomaticAction& read = static_cast<CDiplomaticActionCommand&>(*decoded).GetAction();
        // The keyword shows that decoding chose the same kind of action and not just any that fits
        // the bytes.
        EXPECT_EQ(read.GetSaveKeyword(), action->GetSaveKeyword());
        if (const auto* barbarian = dynamic_cast<const CBarbarianAction*>(&read))
            EXPECT_EQ(barbarian->GetHordeArmy().GetId(), army.GetId());
    }
    EXPECT_EQ(static_cast<const CRansomAction&>(*actions[0]).GetAmount().GetThousandths(), 12500);
    ClearCommandRegistry();
}

// ---- Triumph ----

class TriumphTest : public CaptiveTest
{
protected:
    // Sets every condition of a triumph to fulfilled, so that each test needs to spoil only one: a
    // living general with a victory, and a country whose own last one lies ten years back. An
    // income of 25.000 gives a plain price of 50.000.
    void SetUp() override
    {
        CaptiveTest::SetUp();
        m_general = &NewCharacter("NOR", "");
        m_general->SetLastVictory(Date("480.5.1"));
        m_general->SetWealth(Fixed(1000000));
        m_general->SetPopularity(Fixed(10000));
        Country("NOR").SetEstimatedMonthlyIncome(Fixed(25000));
        Country("NOR").SetLastVictory(Date("470.1.1"));
    }
    // The general himself is the acting character, not the envoy, and the country is both actor
    // and recipient. Each call makes a new action, so later changes to the country are seen.
    CHoldTriumphAction Triumph() const { return CHoldTriumphAction(Ref(*m_general), Tag("NOR"), Tag("NOR"), GetToday()); }

    CCharacter* m_general = nullptr;
};

TEST_F(TriumphTest, ItsPriceIsTwiceTheIncomeHalvedInStabilityAndDoubledInDisorder)
{
    // With an income of 25.000, twice that is 50.000. Stability 2 halves it to 25.000, -1 doubles
    // it to 100.000, and 1 and 0 leave it alone, so a stability of 1 earns no discount yet.
    for (const auto& [stability, price] : {std::pair{2000, 25000}, std::pair{1000, 50000}, std::pair{0, 50000},
                                           std::pair{-1000, 100000}}) {
        SCOPED_TRACE(stability);
        Country("NOR").SetStability(Fixed(stability));
        EXPECT_EQ(Triumph().GetPrice().GetThousandths(), price);
    }
}

TEST_F(TriumphTest, TheGeneralSpendsAFifthOfHisWealthAndGainsPopularityByTheRatio)
{
    // Price 50.000; a fifth of 1000.000 is 200.000: 4.000 popularity.
    Country("NOR").ChangeTreasury(Fixed(80000));
    // The general gives 200.000 of his 1000.000; 200 / 50 = 4.000 is added to his popularity of
    // 10.000. The state pays the price separately, 80.000 - 50.000 = 30.000.
    Triumph().Execute();
    EXPECT_EQ(m_general->GetWealth().GetThousandths(), 800000);
    EXPECT_EQ(m_general->GetPopularity().GetThousandths(), 14000);
    EXPECT_EQ(Treasury("NOR"), 30000);
    EXPECT_EQ(m_general->GetLoyalty().GetThousandths(),
              50000 + GetDefines().GetCharacter(16).GetThousandths());
    // The triumph writes today into the country's date, and that is what starts the wait for the
    // next.
    EXPECT_EQ(Country("NOR").GetLastVictory(), GetToday());
    // The next one waits: today is before the new date.
    EXPECT_FALSE(Triumph().CanSend());
}

TEST_F(TriumphTest, AFreeTriumphCostsTheGeneralAThousandthOfPopularity)
{
    // No income means a price of 0 and so no ratio to divide by. The popularity then falls by
    // 0.001, while the general still spends his fifth.
    Country("NOR").SetEstimatedMonthlyIncome(Fixed(0));
    Triumph().Execute();
    EXPECT_EQ(m_general->GetPopularity().GetThousandths(), 10000 - 1);
    EXPECT_EQ(m_general->GetWealth().GetThousandths(), 800000);
}

TEST_F(TriumphTest, ItWaitsItsMonthsAndNamesTheDayInYellow)
{
    const int32_t months = GetDefines().GetCountry(19).GetThousandths() / 1000;
    // Works backwards from the first allowed day: the wait is taken off 16 June to get the last
    // date. Today is 15 June, one day short.
    CDate next = Date("480.6.16");
    next.SetMonth(next.GetMonth() - months);
    Country("NOR").SetLastVictory(next);
    // One day before the first allowed day.
    EXPECT_FALSE(Triumph().CanSend());
    // The expected day goes through the same formatting call with the game's text format, so the
    // check doesn't depend on how dates are written.
    EXPECT_THAT(Triumph().GetStatusText(), HasSubstr(" \xA7Y" + Date("480.6.16").ToLongText(false, GetSettings().GetTextFormat()) + "\xA7W."));
    // The wait ends on the named day itself, not on the day after.
    m_game.date = Date("480.6.16");
    EXPECT_TRUE(Triumph().CanSend());
}

TEST_F(TriumphTest, ItNeedsALivingGeneralWithAVictoryActingForTheActor)
{
    EXPECT_TRUE(Triumph().IsPossible());
    // An empty date means that he has no victory.
    m_general->SetLastVictory(CDate());
    EXPECT_FALSE(Triumph().IsPossible());
    m_general->SetLastVictory(Date("480.5.1"));
    // Held abroad he still acts for Northreach.
    CCharacter& captive = NewCharacter("EAS", "is_prisoner = yes prisoner_home = \"NOR\"");
    captive.SetLastVictory(Date("480.5.1"));
    EXPECT_TRUE(CHoldTriumphAction(Ref(captive), Tag("NOR"), Tag("NOR"), GetToday()).IsPossible());
    EXPECT_FALSE(CHoldTriumphAction(Ref(captive), Tag("EAS"), Tag("EAS"), GetToday()).IsPossible());
    m_general->SetDeathDate(Date("480.1.1"));
    EXPECT_FALSE(Triumph().IsPossible());
}

// ---- Free hands ----

TEST_F(TriumphTest, FreeHandsPayHalfAStepOfStabilityAndGiveAHundredTimesThatInWealth)
{
    CModifier stabilityCost;
    // Gives the country a stability cost above zero; the price is half of it, and with a price of
    // 0 the treasury checks below would show nothing.
    countrytest::CTextReader reader("stability_cost = 100");
    reader.Get().Read(stabilityCost);
    Country("NOR").GetModifier().Add(stabilityCost);
    CGiveFreeHandsAction hands(EnvoyRef(), Tag("NOR"), Tag("NOR"), GetToday());
    // Without a target character there is nobody to give free hands to, so the action isn't
    // possible until one is set.
    EXPECT_FALSE(hands.IsPossible());
    hands.SetTargetCharacter(*m_general);
    EXPECT_TRUE(hands.IsPossible());
    const int32_t price = hands.GetPrice().GetThousandths();
    ASSERT_GT(price, 0);
    EXPECT_EQ(price, Country("NOR").GetStabilityCost().GetThousandths() / 2);
    // The treasury must exceed the price.
    Country("NOR").ChangeTreasury(Fixed(price));
    EXPECT_FALSE(hands.CanSend());
    EXPECT_FALSE(hands.IsAffordable());
    // One thousandth more than the price is enough, which puts the limit exactly at "more than".
    Country("NOR").ChangeTreasury(Fixed(1));
    EXPECT_TRUE(hands.CanSend());
    EXPECT_TRUE(hands.IsAffordable());
    // The clone answers false though the treasury hasn't changed, so the answer is kept in the
    // action and not worked out when asked. The clone starts without it, but does keep the target.
    EXPECT_FALSE(static_cast<CGiveFreeHandsAction&>(*hands.Clone()).IsAffordable());
    EXPECT_EQ(static_cast<CGiveFreeHandsAction&>(*hands.Clone()).GetGivenCharacter(), m_general);

    m_game.playerTagIndex = Tag("EAS").GetIndex();
    hands.Execute();
    EXPECT_EQ(Treasury("NOR"), 1);
    // The man receives a hundred times what the state pays: each 0.001 of the price gives him
    // 0.100 of wealth.
    EXPECT_EQ(m_general->GetWealth().GetThousandths(), 1000000 + 100 * price);
    // The gain in corruption comes from the defines and stops at 1.000.
    EXPECT_EQ(m_general->GetStoredCorruption().GetThousandths(),
              std::min(1000, GetDefines().GetCharacter(18).GetThousandths()));
    // Other players hear nothing.
    EXPECT_THAT(CMessageHandler::GetInstance().TakePosted(), IsEmpty());
    m_game.playerTagIndex = Tag("NOR").GetIndex();
    // Carried out again only for its message, now with the actor as the local player. Execute
    // doesn't look at the treasury again, which holds just 0.001 by now.
    hands.Execute();
    const std::vector<CMessage> posted = CMessageHandler::GetInstance().TakePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].GetType(), "FREE_HANDS");
}
TEST_F(TriumphTest, FreeHandsThatWouldPayTheActorCostNothing)
{
    // A stability cost below nothing (a modifier of the country's) is no
    // reason for the state to gain money, nor for the man to lose wealth.
    CModifier cheap;
    countrytest::CTextReader reader("stability_cost = -100");
    reader.Get().Read(cheap);
    Country("NOR").GetModifier().Add(cheap);
    CGiveFreeHandsAction hands(EnvoyRef(), Tag("NOR"), Tag("NOR"), GetToday());
    hands.SetTargetCharacter(*m_general);
    // The price stops at 0 and doesn't turn negative.
    EXPECT_EQ(hands.GetPrice().GetThousandths(), 0);
    // The same limit must hold when the action is carried out: with a negative price the treasury
    // would grow and the man would lose a hundred times as much.
    hands.Execute();
    EXPECT_EQ(Treasury("NOR"), 0);
    EXPECT_EQ(m_general->GetWealth().GetThousandths(), 1000000);
}
} // namespace
