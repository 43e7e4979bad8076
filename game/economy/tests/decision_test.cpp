// Decisions and laws: the files of the decisions and missions folders under
// a mod's modes, what taking and revoking does to the law list, and the two
// decision commands with their messages, history entry and checks; the
// mission choice's 64-bit weights and the cancel_mission_command.
#include "game/country/tests/economysupport.h"

#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "engine/session/commandauthority.h"
#include "engine/session/commandregistry.h"
#include "engine/session/tests/commandroundtrip.h"
#include "game/definitions/directorysettings.h"
#include "game/economy/decision.h"
#include "game/economy/decisioncommands.h"
#include "game/economy/economycommands.h"
#include "game/economy/mission.h"
#include "game/state/messagehandler.h"
#include "game/history/countryhistory.h"
#include "game/history/tests/historysupport.h"

#include <gmock/gmock.h>

#include <functional>

namespace
{
using commandtest::RoundTrip;
using commandtest::Text;
using countrytest::Date;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

// Machine 2 plays ALD.
class CAldmoorAtMachineTwo final : public CPlayerDirectory
{
public:
    // An empty name stands for a machine without a player; the pair of answers here has to agree,
    // so machine 2 is the one machine with both a name and a country.
    std::string GetPlayerName(int32_t machineId) const override { return machineId == 2 ? "Livia" : ""; }
    bool PlaysCountry(int32_t machineId, const std::string& tag) const override
    {
        // Machine and tag must both match. A command that machine 2 gives for EAS therefore finds
        // no player entitled to it, and neither does one for ALD from machine 3.
        return machineId == 2 && tag == "ALD";
    }
};

// Each entry drives one branch of the checks. No test sets "never_set" or "ready", so
// "closed_to_all" fails on its potential and "needs_the_flag" on its allow. "lex_duplex" stands in
// both sections with a different flag in each effect, so the flag left on the country tells which
// of the two ran. "lex_nova" can be revoked until the flag "locked" is set.
constexpr const char* kDecisions = R"(
country_decisions = {
    open_the_granaries = {
        effect = { set_country_flag = granaries_open }
    }
    lex_duplex = {
        effect = { set_country_flag = plain_duplex }
    }
    closed_to_all = {
        potential = { has_country_flag = never_set }
    }
    needs_the_flag = {
        allow = { has_country_flag = ready }
    }
}
laws = {
    lex_nova = {
        land_morale = 0.1
        allow = { }
        revoke_allowed = { not = { has_country_flag = locked } }
        effect = { set_country_flag = nova_effect }
        revoke_effect = { set_country_flag = nova_revoked }
    }
    lex_duplex = {
        effect = { set_country_flag = law_duplex }
    }
}
)";

// Runs each test on the economy fixture's countries with an empty message queue and registered
// commands. The decision and mission databases are filled by the tests themselves, as each needs
// its own script text or folders.
class DecisionTest : public economytest::EconomyTest
{
protected:
    // Messages posted while the base fixture is set up are taken and dropped, because the tests
    // compare the exact list of messages their own commands post.
    void SetUp() override
    {
        EconomyTest::SetUp();
        CMessageHandler::GetInstance().TakePosted();
        InstallEconomyCommandTypes();
        RegisterAllCommands();
    }
    // Trace switch, message queue, command registry, player directory and both databases are
    // shared by the whole process. What a test leaves in them would change the results of the next
    // one, so they are reset before the base fixture is taken down.
    void TearDown() override
    {
        SetSyncTraceEnabled(false);
        CMessageHandler::GetInstance().TakePosted();
        ClearCommandRegistry();
        // The directory installed by a test is a local object of that test, so the pointer to it
        // must not be kept for the next one.
        SetPlayerDirectory(nullptr);
        DestroyDecisionDatabase();
        DestroyMissionDatabase();
        EconomyTest::TearDown();
    }

    // The path is no file on disk: it is the name that appears in the log lines, which the tests
    // compare. The text is read into the shared database beside whatever was loaded before.
    static void LoadDecisions(const std::string& text)
    {
        countrytest::CTextReader reader(text);
        GetDecisionDatabase().LoadFile(reader.Get(), "test.txt");
    }
    // The seed 4242 is an arbitrary but recognisable value; the round trip test looks for it again
    // in the command that was read back.
    static CScope ScopeOf(const char* letters)
    {
        CScope scope(4242);
        scope.SetThis(Tag(letters));
        return scope;
    }
    static bool HasFlag(const char* letters, const char* flag)
    {
        return Country(letters).GetFlags().HasFlag(flag);
    }
    // Order and duplicates are kept and the null entry is included, so an expected list starts
    // with "no_decision" and shows a name given twice as two entries.
    static std::vector<std::string> Keys(const std::vector<const CDecision*>& decisions)
    {
        std::vector<std::string> keys;
        for (const CDecision* decision : decisions)
            keys.push_back(decision->GetKey());
        return keys;
    }
    // Taking empties the queue, so each call returns the types posted since the previous take, in
    // the order of posting.
    static std::vector<std::string> TakeMessageTypes()
    {
        std::vector<std::string> types;
        for (const CMessage& message : CMessageHandler::GetInstance().TakePosted())
            types.push_back(message.GetType());
        return types;
    }
    // Counts the statements of the country's history that pair the decision keyword with this key,
    // whatever their date, so repeated executions add up.
    static int32_t CountDecisionEntries(const char* letters, const std::string& key)
    {
        int32_t count = 0;
        for (const historytest::SStatement& entry : historytest::Statements(Country(letters).GetHistory()))
            if (entry == historytest::SStatement{KEYWORD_DECISION, key})
                ++count;
        return count;
    }
};

TEST_F(DecisionTest, TheFoldersAreReadByTheModsModeInLowerCasedOrder)
{
    // A base folder and a mod folder for each kind; the mod's "A.TXT" stands
    // for the base's "a.txt" when it extends.
    WriteFile("decisions/a.txt", "country_decisions = { base_one = { } base_two = { } }\n");
    // The same law name is used here and in the mod's file. Under "extend" both files are read,
    // and the list then holds two entries of that name.
    WriteFile("decisions/B_Laws.txt", "laws = { lex_twice = { } }\n");
    // The unknown section comes first, so reading stops before "unread" is reached. The file still
    // gets its loaded line, with a count of 0.
    WriteFile("decisions/Corrupt.txt", "bogus = { }\ncountry_decisions = { unread = { } }\n");
    // Upper case in the name checks that files are matched by lower-cased name: under "extend"
    // this one takes the place of "a.txt", and "base_one" and "base_two" disappear from the
    // expected list.
    WriteFile("mod/m/decisions/A.TXT", "country_decisions = { mod_one = { } }\nlaws = { lex_twice = { } }\n");
    WriteFile("missions/b.txt", "base_b = { }\n");
    // With the upper-case "A" against the lower-case "b", the expected order "base_a", "twice",
    // "base_b" and the lower-cased paths in the log show that names are compared after lowering.
    WriteFile("missions/A.txt", "base_a = { }\ntwice = { }\n");
    WriteFile("mod/m/missions/a.txt", "mod_a = { }\ntwice = { }\n");
    struct SCase
    {
        const char* mode; // none for no mod
        std::vector<std::string> decisions;
        std::vector<std::string> laws;
        std::vector<std::string> missions;
        std::vector<std::string> setup;
    };
    // "replace" reads the mod's folder alone. "extend" reads the base files whose names the mod
    // does not repeat, then the mod's: for missions that is "b.txt" followed by the mod's "a.txt",
    // giving "base_b", "mod_a", "twice". The number after # counts the entries read from that
    // file, without the null one.
    const SCase cases[] = {
        {nullptr,
         {"no_decision", "base_one", "base_two"},
         {"no_decision", "lex_twice"},
         {"no_mission", "base_a", "twice", "base_b"},
         {"Missions loaded missions\\a.txt' #2\n", "Missions loaded missions\\b.txt' #1\n",
          "Decisions loaded decisions\\a.txt' #2\n", "Decisions loaded decisions\\b_laws.txt' #1\n",
          "Decisions loaded decisions\\corrupt.txt' #0\n"}},
        {"replace",
         {"no_decision", "mod_one"},
         {"no_decision", "lex_twice"},
         {"no_mission", "mod_a", "twice"},
         {"Missions loaded mod\\m\\missions\\a.txt' #2\n", "Decisions loaded mod\\m\\decisions\\a.txt' #2\n"}},
        {"extend",
         {"no_decision", "mod_one"},
         {"no_decision", "lex_twice", "lex_twice"},
         {"no_mission", "base_b", "mod_a", "twice"},
         {"Missions loaded missions\\b.txt' #1\n", "Missions loaded mod\\m\\missions\\a.txt' #2\n",
          "Decisions loaded decisions\\b_laws.txt' #1\n", "Decisions loaded decisions\\corrupt.txt' #0\n",
          "Decisions loaded mod\\m\\decisions\\a.txt' #2\n"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.mode != nullptr ? c.mode : "no mod");
        // Each case starts from new directory settings, so the mod loaded by the previous case has
        // no part in the next.
        CreateDirectorySettings();
        if (c.mode != nullptr) {
            // The mode is the keyword itself, once for each folder. For "extend" the file reads:
            // name = "m", extend = decisions, extend = missions.
            WriteFile("mod/m.mod", std::string("name = \"m\"\n") + c.mode + " = decisions\n" + c.mode +
                                       " = missions\n");
            ASSERT_TRUE(GetDirectorySettings().LoadMod("m"));
        }
        // Lines logged while the mod was loaded are dropped, as the setup lines are compared as a
        // complete list.
        ClearLog();
        // Missions are loaded before decisions because the expected setup lines list them in that
        // order. Load empties its database first, so nothing of the previous case remains.
        GetMissionDatabase().Load();
        GetDecisionDatabase().Load();
        EXPECT_THAT(Keys(GetDecisionDatabase().GetDecisions()), ElementsAreArray(c.decisions));
        EXPECT_THAT(Keys(GetDecisionDatabase().GetLaws()), ElementsAreArray(c.laws));
        std::vector<std::string> missions;
        for (const CMissionType* type : GetMissionDatabase().GetTypes())
            missions.push_back(type->GetName());
        EXPECT_THAT(missions, ElementsAreArray(c.missions));
        EXPECT_THAT(LinesOn(LOG_SETUP), ElementsAreArray(c.setup));
        // A name given twice: the later one is found.
        const std::vector<const CDecision*>& laws = GetDecisionDatabase().GetLaws();
        // The comparison is by address, since under "extend" two laws carry this key and a
        // comparison of keys could not tell them apart.
        EXPECT_EQ(GetDecisionDatabase().GetDecision("lex_twice"), laws.back());
    }
    // Leaves settings without a mod behind, because the last case had loaded one.
    CreateDirectorySettings();
}

TEST_F(DecisionTest, AnUnknownSectionEndsItsFileWithAnErrorLine)
{
    // "kept" comes before the unknown section and "unread" after it, so the two lists show both
    // that earlier entries stay and that later ones are not reached.
    LoadDecisions("country_decisions = { kept = { } }\nbogus = { }\nlaws = { unread = { } }\n");
    EXPECT_THAT(Keys(GetDecisionDatabase().GetDecisions()), ElementsAre("no_decision", "kept"));
    EXPECT_THAT(Keys(GetDecisionDatabase().GetLaws()), ElementsAre("no_decision"));
    EXPECT_THAT(ErrorLines(), ElementsAre("Corrupt Decision Table Entry - bogus in test.txt\n"));
    // The file is reported as loaded in spite of the error, and its count of 1 leaves out the null
    // entry.
    EXPECT_THAT(LinesOn(LOG_SETUP), ElementsAre("Decisions loaded test.txt' #1\n"));
    EXPECT_FALSE(GetDecisionDatabase().GetDecisions()[0]->IsValid());
}

TEST_F(DecisionTest, ALawIsHeldOnceAndRevokingOneNotHeldChangesNoList)
{
    LoadDecisions(kDecisions);
    const CDecisionDatabase& database = GetDecisionDatabase();
    const CDecision& nova = *database.GetDecision("lex_nova");
    // Values are held in thousandths: the 0.1 of the script becomes 100.
    EXPECT_EQ(nova.GetKeywordValue(KEYWORD_LAND_MORALE).GetThousandths(), 100);
    CScope scope = ScopeOf("ALD");
    EXPECT_TRUE(nova.IsPotential(scope));
    EXPECT_TRUE(nova.IsAllowed(scope));
    nova.Execute(scope);
    // The second execution must leave the list at one entry. The list is compared by pointer, so
    // it has to hold the database's own object.
    nova.Execute(scope);
    EXPECT_THAT(Country("ALD").GetLaws(), ElementsAre(&nova));
    EXPECT_TRUE(HasFlag("ALD", "nova_effect"));
    // A plain decision never enters the law list, nor is it found as a law.
    const CDecision& granaries = *database.FindCountryDecision("open_the_granaries");
    granaries.Execute(scope);
    EXPECT_THAT(Country("ALD").GetLaws(), ElementsAre(&nova));
    // This lookup covers laws alone and gives null for a plain decision, which has to be asked for
    // with FindCountryDecision.
    EXPECT_EQ(database.GetDecision("open_the_granaries"), nullptr);

    CScope other = ScopeOf("EAS");
    // EAS never took the law. Its revoke effect still runs and sets the flag, while the empty list
    // stays empty; whether the law is in force is checked by the command, not by Revoke.
    nova.Revoke(other);
    EXPECT_TRUE(HasFlag("EAS", "nova_revoked"));
    EXPECT_THAT(Country("EAS").GetLaws(), IsEmpty());
    nova.Revoke(scope);
    EXPECT_THAT(Country("ALD").GetLaws(), IsEmpty());
}

TEST_F(DecisionTest, TheCommandsTravelInTextAndBinary)
{
    LoadDecisions(kDecisions);
    const CExecuteDecisionCommand execute("lex_nova", ScopeOf("ALD"));
    // The fields common to all commands come first, then the command's own. Only the start is
    // compared, up to the opening of the scope's block.
    EXPECT_THAT(Text(execute), testing::StartsWith("execute_decision_command={\ntickstamp=65535\n"
                                                   "istargetasynchronous=no\nidentity=0\ndecision=\"lex_nova\"\n"
                                                   "scope={"));
    // A different country from that of the first command, so a scope mixed up between the two
    // would be noticed.
    const CRevokeDecisionCommand revoke("lex_nova", ScopeOf("EAS"));
    for (const bool binary : {false, true}) {
        const auto copy = RoundTrip(execute, binary);
        // The cast succeeds only if the reader built the same command class from the written name;
        // a plain non-null check would accept another class.
        const auto* read = dynamic_cast<const CExecuteDecisionCommand*>(copy.get());
        ASSERT_NE(read, nullptr) << binary;
        EXPECT_EQ(read->GetDecisionName(), "lex_nova");
        EXPECT_EQ(read->GetScope().GetThis(), Tag("ALD"));
        EXPECT_EQ(read->GetScope().GetSeed(), 4242);
        const auto revokeCopy = RoundTrip(revoke, binary);
        const auto* readRevoke = dynamic_cast<const CRevokeDecisionCommand*>(revokeCopy.get());
        ASSERT_NE(readRevoke, nullptr) << binary;
        EXPECT_EQ(readRevoke->GetScope().GetThis(), Tag("EAS"));
        const CCancelMissionCommand cancel(Tag("NOR"));
        const auto cancelCopy = RoundTrip(cancel, binary);
        const auto* readCancel = dynamic_cast<const CCancelMissionCommand*>(cancelCopy.get());
        ASSERT_NE(readCancel, nullptr) << binary;
        EXPECT_EQ(readCancel->GetCountry(), Tag("NOR"));
        EXPECT_TRUE(readCancel->IsValid());
    }
}

TEST_F(DecisionTest, ALawTakenByCommandIsListedWrittenInTheHistoryAndTold)
{
    LoadDecisions(kDecisions);
    m_game.date = Date("480.5.6");
    const CDecision& nova = *GetDecisionDatabase().GetDecision("lex_nova");
    // The same command on two machines: ALD's own, and another's.
    for (const char* player : {"ALD", "EAS"}) {
        // Whether the message is the "US" or the "OTHER" kind depends on the player's country on
        // this machine. The command and its scope name ALD both times.
        m_game.playerTagIndex = Tag(player).GetIndex();
        CExecuteDecisionCommand command("lex_nova", ScopeOf("ALD"));
        // Valid on the second pass too, although ALD already holds the law by then: holding it is
        // no ground for refusal.
        ASSERT_TRUE(command.IsValid());
        command.Execute();
        const std::vector<CMessage> posted = CMessageHandler::GetInstance().TakePosted();
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].GetType(), std::string(player) == "ALD" ? "LAWUS" : "LAWOTHER");
        EXPECT_EQ(posted[0].GetFirstTag(), Tag("ALD"));
        EXPECT_EQ(*posted[0].GetVariables().Find("EVENT"), nova.GetName());
    }
    // Taken twice: one entry in the list, two in the history.
    EXPECT_THAT(Country("ALD").GetLaws(), ElementsAre(&nova));
    // The law list drops a repeat but the history does not: each of the two executions wrote its
    // own entry.
    EXPECT_EQ(CountDecisionEntries("ALD", "lex_nova"), 2);

    m_game.playerTagIndex = Tag("EAS").GetIndex();
    CExecuteDecisionCommand granaries("open_the_granaries", ScopeOf("ALD"));
    ASSERT_TRUE(granaries.IsValid());
    granaries.Execute();
    EXPECT_THAT(TakeMessageTypes(), ElementsAre("DECISIONOTHER"));
    EXPECT_EQ(CountDecisionEntries("ALD", "open_the_granaries"), 1);

    CRevokeDecisionCommand revoke("lex_nova", ScopeOf("ALD"));
    ASSERT_TRUE(revoke.IsValid());
    revoke.Execute();
    EXPECT_THAT(Country("ALD").GetLaws(), IsEmpty());
    EXPECT_THAT(TakeMessageTypes(), ElementsAre("LAWREVOKEOTHER"));
    // Still the two entries from taking the law: revoking writes no further decision entry under
    // its key.
    EXPECT_EQ(CountDecisionEntries("ALD", "lex_nova"), 2);
}

TEST_F(DecisionTest, TheChecksOfBothCommands)
{
    LoadDecisions(kDecisions);
    const CDecision& nova = *GetDecisionDatabase().GetDecision("lex_nova");
    struct SCase
    {
        const char* name;
        bool valid;
    };
    // In turn: a plain decision and a law that pass, a name the database does not know, a
    // potential that fails and an allow that fails.
    for (const SCase& c : {SCase{"open_the_granaries", true}, SCase{"lex_nova", true}, SCase{"no_such", false},
                           SCase{"closed_to_all", false}, SCase{"needs_the_flag", false}})
        EXPECT_EQ(CExecuteDecisionCommand(c.name, ScopeOf("ALD")).IsValid(), c.valid) << c.name;
    // This scope has a seed but no country, so there is nobody to take the law.
    EXPECT_FALSE(CExecuteDecisionCommand("lex_nova", CScope(1)).IsValid());

    // Revoking: a law in force whose revoke_allowed holds.
    EXPECT_FALSE(CRevokeDecisionCommand("lex_nova", ScopeOf("ALD")).IsValid());
    CScope scope = ScopeOf("ALD");
    nova.Execute(scope);
    EXPECT_TRUE(CRevokeDecisionCommand("lex_nova", ScopeOf("ALD")).IsValid());
    // A plain decision cannot be revoked, as it is no law.
    EXPECT_FALSE(CRevokeDecisionCommand("open_the_granaries", ScopeOf("ALD")).IsValid());
    // The flag makes the "not" of revoke_allowed false, so the revocation accepted two checks
    // earlier is now refused.
    Country("ALD").GetFlags().SetFlag("locked");
    EXPECT_FALSE(CRevokeDecisionCommand("lex_nova", ScopeOf("ALD")).IsValid());
    Country("ALD").GetFlags().ClearFlag("locked");
}

// The windows and the computer players give a decision's scope its country
// alone; one that names a province, a character or a second country for
// the effects to work on is forged, and refused with a line.
TEST_F(DecisionTest, ADecisionsScopeNamesOnlyItsCountry)
{
    LoadDecisions(kDecisions);
    CScope held = ScopeOf("ALD");
    // Puts the law in force first. Otherwise the revocations in the loop would be refused for a
    // law not held, and would say nothing about their scopes.
    GetDecisionDatabase().GetDecision("lex_nova")->Execute(held);
    ClearLog();
    const std::function<void(CScope&)> forgeries[] = {
        [](CScope& scope) { scope.SetProvince(FindProvince(7)); },
        [](CScope& scope) { scope.SetFrom(Tag("EAS")); },
        [](CScope& scope) { scope.SetFromProvince(FindProvince(7)); },
    };
    for (size_t i = 0; i < std::size(forgeries); ++i) {
        CScope scope = ScopeOf("ALD");
        forgeries[i](scope);
        EXPECT_FALSE(CExecuteDecisionCommand("open_the_granaries", scope).IsValid()) << i;
        EXPECT_FALSE(CRevokeDecisionCommand("lex_nova", scope).IsValid()) << i;
    }
    // One line for each refusal: three scopes with two commands each make 6.
    EXPECT_EQ(ErrorLines().size(), 2 * std::size(forgeries));
    // The same two commands with a scope that names the country alone pass, so the refusals above
    // were caused by what was added to the scope.
    EXPECT_TRUE(CExecuteDecisionCommand("open_the_granaries", ScopeOf("ALD")).IsValid());
    EXPECT_TRUE(CRevokeDecisionCommand("lex_nova", ScopeOf("ALD")).IsValid());
}

TEST_F(DecisionTest, AFailedConditionIsTracedWhileTheTraceIsOn)
{
    LoadDecisions(kDecisions);
    SetSyncTraceEnabled(true);
    // Cleared after the trace is switched on, so the two lines expected belong to the single check
    // that follows.
    ClearLog();
    EXPECT_FALSE(CExecuteDecisionCommand("needs_the_flag", ScopeOf("ALD")).IsValid());
    const std::vector<std::string> lines = LinesOn(LOG_RANDOM);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], " Checking decision - #needs_the_flag for ALD\n");
    // Only the start is fixed here; the text that follows on this line is left open.
    EXPECT_THAT(lines[1], testing::StartsWith(" Failed Allowed \n"));
}

TEST_F(DecisionTest, APlainDecisionAndALawOfOneNameAreFoundByTheirCommands)
{
    LoadDecisions(kDecisions);
    CExecuteDecisionCommand execute("lex_duplex", ScopeOf("ALD"));
    // The command looks among plain decisions before laws, so the plain one runs and the law list
    // stays empty. The lookup at the end, which knows laws alone, finds the other entry of this
    // name.
    execute.Execute();
    EXPECT_TRUE(HasFlag("ALD", "plain_duplex"));
    EXPECT_FALSE(HasFlag("ALD", "law_duplex"));
    EXPECT_THAT(Country("ALD").GetLaws(), IsEmpty());
    EXPECT_EQ(GetDecisionDatabase().GetDecision("lex_duplex")->GetKey(), "lex_duplex");
    EXPECT_TRUE(GetDecisionDatabase().GetDecision("lex_duplex")->IsLaw());
}

TEST_F(DecisionTest, TheHostTakesADecisionOnlyFromThePlayerOfItsCountry)
{
    LoadDecisions(kDecisions);
    const CAldmoorAtMachineTwo directory;
    SetPlayerDirectory(&directory);
    std::unique_ptr<CCommand> own = std::make_unique<CExecuteDecisionCommand>("lex_nova", ScopeOf("ALD"));
    EXPECT_TRUE(AuthoriseCommand(own, 2));
    // Same machine, other country: the directory does not let machine 2 play EAS.
    std::unique_ptr<CCommand> forged = std::make_unique<CRevokeDecisionCommand>("lex_nova", ScopeOf("EAS"));
    EXPECT_FALSE(AuthoriseCommand(forged, 2));
    // IsValid of this command is true in every case, so its refusal cannot come from there; it
    // rests on the acting country the command names.
    std::unique_ptr<CCommand> cancel = std::make_unique<CCancelMissionCommand>(Tag("EAS"));
    EXPECT_FALSE(AuthoriseCommand(cancel, 2));
}

TEST_F(DecisionTest, HeavyMissionWeightsAreSummedInSixtyFourBits)
{
    // Each of ALD's provinces weighs 1000 years: ten times the weight is
    // beyond 32 bits for a single target.
    countrytest::CTextReader reader("heavy = { type = our_provinces chance = { years = 1000 } }\n");
    GetMissionDatabase().LoadFile(reader.Get(), "test.txt");
    std::vector<int32_t> provinces;
    for (const int32_t id : Country("ALD").GetOwnedProvinces())
        provinces.push_back(id);
    // With a single province every draw would pick it, and the comparison of slices would prove
    // nothing.
    ASSERT_GE(provinces.size(), 2u);
    // 1000 years are 365000 days, or 365000000 in thousandths. Ten times that is 3650000000, above
    // the 2147483647 that 32 bits can hold.
    const int64_t weight = int64_t{365000} * 1000;
    const int64_t total = weight * static_cast<int64_t>(provinces.size());
    ASSERT_GT(total * 10, int64_t{INT32_MAX});

    for (const int32_t seed : {3, 17, 2024}) {
        GetSystem()->SetRandomSeed(seed);
        GetSystem()->SetRandomCount(0);
        // Seed and count are set before seeding, so the generator starts at the same place. The
        // test takes the first number itself, then seeds again so that ChooseMission draws that
        // same number.
        SeedGlobalRandom();
        const int64_t draw = Random(0);
        SeedGlobalRandom();
        CScope scope = ScopeOf("ALD");
        const CMissionType& chosen = GetMissionDatabase().ChooseMission(scope, std::string());
        ASSERT_EQ(chosen.GetName(), "heavy");
        // The plain sum: the pick falls in the slice of the candidate.
        const int64_t pick = draw % (total * 10 / 1000) * 1000;
        const auto expected = static_cast<size_t>(pick / (weight * 10));
        ASSERT_NE(scope.GetProvince(), nullptr);
        EXPECT_EQ(scope.GetProvince()->GetId(), provinces[expected]) << seed;
    }
    // The mission of the choice names its province in its goal.
    GetSystem()->SetRandomCount(0);
    SeedGlobalRandom();
    CMission mission;
    mission.Assign(Tag("ALD"), std::string());
    ASSERT_TRUE(mission.IsActive());
    // The trailing space makes sure the whole name was written, not just a longer name that begins
    // the same way.
    EXPECT_THAT(mission.GetGoalText(), testing::StartsWith(mission.GetScope().GetProvince()->GetName() + " "));
}
} // namespace
