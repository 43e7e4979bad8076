// The intrigues on the sample world: Northreach's agent plots against a
// courtier or a province of Eastfold. Draws are set by choosing the seed
// whose first two draws fall where a case needs them; each outcome is
// carried out once for each of three players (the actor, the recipient and
// Westmere), whose game must change alike while each posts its own message.
#include "game/country/tests/economysupport.h"

#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "engine/script/idtables.h"
#include "engine/session/commandregistry.h"
#include "engine/session/sessionmessages.h"
#include "game/character/character.h"
#include "game/character/charactercommands.h"
#include "game/character/job.h"
#include "game/country/countryrelation.h"
#include "game/definitions/localise.h"
#include "game/definitions/modifierdatabase.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/diplomacy/diplomaticactions.h"
#include "game/map/region.h"
#include "game/state/messagehandler.h"

#include <gmock/gmock.h>

#include <array>
#include <functional>
#include <ostream>

namespace
{
using countrytest::Date;
using economytest::Fixed;
using ::testing::ElementsAre;

// Keeps what the diplomacy posts.
class CTestPoster final : public IDiplomacyPoster
{
public:
    bool ChoosesForComputers() const override { return true; }
    // Takes ownership and only stores the command, so nothing a plot posts here is carried out.
    // The stored order is the order of posting, which the test of the answers relies on when it
    // tells the first seizure from the second.
    void PostCommand(std::unique_ptr<CCommand> command) override { posted.push_back(std::move(command)); }

    std::vector<std::unique_ptr<CCommand>> posted;
};

// Remembers the dialog a plot opens.
class CTestScreen final : public IProposalScreen
{
public:
    // Notes the dialog's kind and the actor's letters and leaves the action alone. The letters go
    // into a string of the record's own, so the record stays readable when the plot has changed or
    // gone.
    void OpenProposal(int32_t kind, const CDiplomaticAction&, const CCountryTag& actor) override
    {
        opened.emplace_back(kind, actor.GetLetters());
    }
    void PostCommand(std::unique_ptr<CCommand>) override {}

    std::vector<std::pair<int32_t, std::string>> opened;
};

// The common ground of all intrigue tests. The agent serves Northreach, the target Eastfold, and
// the province is one that Eastfold owns. The chances that tests spell out in thousandths start
// from the skills set here, so a change to the agent's finesse or the target's charisma moves
// nearly all of them.
class IntrigueTest : public economytest::EconomyTest
{
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        InitIdTables(0, 0);
        // The date comes before the characters, because NewCharacter counts the birth date back
        // from today.
        m_game.date = Date("480.6.15");
        Reseed(11);
        // The agent's intrigue skill is 0.200; the courtier's guard 0.030.
        m_agent = &NewCharacter("NOR");
        m_agent->SetFinesse(2);
        m_target = &NewCharacter("EAS");
        m_target->SetCharisma(3);
        for (const int32_t id : Country("EAS").GetOwnedProvinces())
            if (!Province(id).GetRegions().empty()) {
                // The first owned province that lies in a region is taken, since Appoint names the
                // governor's office after the front of the province's region list and so needs
                // that list filled.
                m_province = &Province(id);
                break;
            }
        // A fatal failure in SetUp makes the framework skip the test's body, so no test runs with
        // a null province. TearDown still runs.
        ASSERT_NE(m_province, nullptr);
        // Throws away whatever building the world has posted. The handler is shared by the whole
        // process, and the outcome test takes the first message it finds for the plot's own.
        CMessageHandler::GetInstance().TakePosted();
    }
    void TearDown() override
    {
        CMessageHandler::GetInstance().TakePosted();
        // The regiments were handed raw pointers to their commanders, so they go before the
        // characters. The characters in turn go before the id tables are freed.
        m_troops.clear();
        m_characters.clear();
        FreeIdTables();
        EconomyTest::TearDown();
    }

    static void Reseed(int32_t seed)
    {
        // Setting the count back to 0 also lets a test read the number of draws made since then
        // from GetRandomCount, as the outcome test does right after Execute.
        GetSystem()->SetRandomSeed(seed);
        GetSystem()->SetRandomCount(0);
        SeedGlobalRandom();
    }
    // Seeds the generator so that its next draws of thousandths pass the
    // tests, the first before the second.
    static void SeedFor(const std::function<bool(int32_t)>& first, const std::function<bool(int32_t)>& second)
    {
        // Tries the seeds in rising order on a generator of its own, so the same tests on the
        // draws find the same seed on each run. This rests on the global generator, seeded alike
        // and at count 0, giving the same draws as the local one.
        for (int32_t seed = 1; seed < 200000; ++seed) {
            CRandom random;
            random.Seed(seed);
            // The remainder runs from 0 to 999, the scale of the chances. Against a chance of 442,
            // the draws 0 to 441 succeed and 442 to 999 fail.
            const int32_t a = random.Next() % 1000;
            const int32_t b = random.Next() % 1000;
            if (first(a) && second(b)) {
                Reseed(seed);
                return;
            }
        }
        // FAIL returns from this helper alone. The test is marked as failed, but the caller's body
        // goes on with the seed that was set before.
        FAIL() << "no seed gives the draws";
    }

    // A character of the country's court, thirty years old, loyalty 50.000,
    // popularity 50.000, every attribute 0.
    CCharacter& NewCharacter(const char* country)
    {
        // Ids count up from 1 in the order of creation: the agent is 1, the target 2, and a test's
        // own characters start at 3. They stay unique as long as m_characters only grows during a
        // test.
        const auto number = static_cast<uint32_t>(m_characters.size() + 1);
        // Each character lives on the heap, so the references and raw pointers handed out stay
        // valid when the vector grows and moves its elements.
        m_characters.push_back(std::make_unique<CCharacter>(CId(CCharacter::ID_TYPE, number)));
        CCharacter& character = *m_characters.back();
        scripttest::ReadText(character, std::string("country = \"") + country + "\" name = \"Person " +
                                            std::to_string(number) + "\"");
        // The court's list gets a reference by id and name, while the character itself stays owned
        // by m_characters.
        Country(country).GetCharacterList().push_back(CIdRef(character.GetId(), character.GetName()));
        // The skills start from 0 so that a chance holds only what a test has set. A fresh ruler,
        // for example, adds no guard of his own.
        character.SetMartial(0);
        character.SetCharisma(0);
        character.SetFinesse(0);
        character.SetLoyalty(Fixed(50000));
        character.SetPopularity(Fixed(50000));
        // Of age, as agents are.
        character.SetBirthDate(CDate::FromHours(GetToday().GetHours() - 30 * 8760 - 24));
        // Must follow the birth date, from which the age is worked out. 30 x 8760 hours are thirty
        // years of 365 days, and the further 24 hours put the birthday a day in the past, so that
        // the thirtieth year is surely complete.
        character.UpdateAge(GetToday());
        return character;
    }
    void Ruler(const char* country)
    {
        CCharacter& ruler = NewCharacter(country);
        // The country is told of its monarch and the character, in the next line, of his rank. The
        // assassination chance depends on the target being a ruler, so both sides are set
        // together.
        Country(country).InstallMonarch(CIdRef(ruler.GetId(), ruler.GetName()), false);
        ruler.SetRuler(true);
        // Kept in the order of creation: the outcome test reads the front for Northreach's ruler,
        // the chance test the back for Eastfold's.
        m_rulers.push_back(&ruler);
    }
    // The character governs the region of the test's province for its owner.
    void Appoint(const CCharacter& governor) const
    {
        // Goes through the country's own reader, as a block in a script would. The office is
        // always one of Eastfold's, whatever country the character serves, and its key is the
        // first region of the test's province.
        scripttest::ReadText(Country("EAS"), "governor = { key = \"" + m_province->GetRegions().front()->GetName() +
                                                 "\" id = { id = " + std::to_string(governor.GetId().GetNumber()) +
                                                 " type = 44 } }\n");
    }
    // The target commands a unit that `count` regiments follow him in.
    void Command(CCharacter& character, int32_t count)
    {
        // The job alone makes him a commander; the reference to his unit stays empty. With a count
        // of 0 only the job is given, which lets a test add the loyal regiments by itself.
        character.SetJob(std::make_unique<CUnitJob>(character, character.GetCountryTag(), CIdRef(), false, GetToday()));
        for (int32_t i = 0; i < count; ++i) {
            m_troops.push_back(std::make_unique<CRegiment>());
            m_troops.back()->SetPersonalLoyalty(&character);
        }
    }
    CIdRef AgentRef() const { return CIdRef(m_agent->GetId(), m_agent->GetName()); }
    CIdRef TargetRef() const { return CIdRef(m_target->GetId(), m_target->GetName()); }

    template <typename T>
    std::unique_ptr<CIntrigueAction> Plot(const char* recipient = "EAS")
    {
        // A character intrigue takes a reference to the target as its last argument, a province
        // intrigue a pointer to the province. The choice has to be made at compile time, since
        // neither kind of constructor would accept the other's argument. A different recipient
        // changes only the country: the target remains Eastfold's courtier or province until a
        // test replaces it.
        if constexpr (std::is_base_of_v<CCharacterIntrigueAction, T>)
            return std::make_unique<T>(AgentRef(), Tag("NOR"), Tag(recipient), GetToday(), TargetRef());
        else
            return std::make_unique<T>(AgentRef(), Tag("NOR"), Tag(recipient), GetToday(), m_province);
    }
    // Reads the record that Eastfold holds about Northreach. The record of the other direction is
    // a separate one and would tell of the actor's reasons for war.
    bool RecipientHasCasusBelli() { return Record("EAS", "NOR").HasCasusBelli(); }
    bool HasModifier(const char* name) const
    {
        // A name the database does not know counts as a modifier the province lacks. A mistyped
        // name would thus pass where the modifier is expected to be absent, and show up only in
        // the cases where the plot succeeds.
        const CStaticModifier* modifier = GetModifierDatabase().GetModifier(name);
        return modifier != nullptr && m_province->HasTimedModifier(*modifier);
    }

    // This pointer, the next one and those in m_rulers only look into m_characters, which owns the
    // objects. They dangle once TearDown has cleared it.
    CCharacter* m_agent = nullptr;
    CCharacter* m_target = nullptr;
    CProvince* m_province = nullptr;
    std::vector<CCharacter*> m_rulers;
    std::vector<std::unique_ptr<CCharacter>> m_characters;
    // Declared after the characters, so that the regiments are destroyed first even without
    // TearDown's explicit clearing.
    std::vector<std::unique_ptr<CSubunit>> m_troops;
};

// ---- The outcome of each intrigue ----

enum EKind
{
    // The order carries meaning: the kinds before KIND_REBELS aim at a character, those from it
    // onward at a province. The message checks compare with `<`, so a new character intrigue has
    // to go above KIND_REBELS.
    KIND_ASSASSINATE,
    KIND_POPULARITY,
    KIND_LOYALTY,
    KIND_REBELS,
    KIND_DESECRATE,
    KIND_SEDUCE,
};

// Indexed by ERole and used only to build the names of the test cases.
constexpr const char* ROLES[] = {"Actor", "Recipient", "Other"};

enum ERole
{
    // The values 0, 1 and 2 also index ROLES, the list of players and the keys of a case, and they
    // are the numbers the suite is instantiated with. All of these must keep the same order.
    ROLE_ACTOR,
    ROLE_RECIPIENT,
    ROLE_OTHER,
};

struct SOutcomeCase
{
    // Becomes part of the test's name, so it has to be unique in the table and made of letters and
    // digits.
    const char* name;
    EKind kind;
    // These two are demands before they are expectations: the seed is chosen so that the draws
    // give just this result, and then the plot is checked to have read the draws that way.
    bool succeed;
    bool expose;
    // The actor's badboy afterwards, in thousandths.
    int32_t badboy;
    // The recipient gains a reason for war; the waiting time starts.
    bool casusBelli;
    bool cooldown;
    // How many numbers Execute may take from the global generator. It is checked exactly, since
    // one draw more or less would shift every later draw.
    int32_t draws;
    std::array<const char*, 3> keys;
};

// The framework finds this by the argument's type, which is why it stands in the same namespace as
// the struct. A failing case is then shown by its name and not as raw bytes.
void PrintTo(const SOutcomeCase& entry, std::ostream* out)
{
    *out << entry.name;
}

// One key for each player, in the order of ERole. The key does not depend on success or discovery:
// those are told by the message's variables.
constexpr std::array<const char*, 3> ASSASSIN = {"ASSASSINWE", "ASSASSINONUS", "ASSASSINOTHER"};
constexpr std::array<const char*, 3> POPULARITY = {"REDUCEPOPULARITYWE", "REDUCEPOPULARITYUS",
                                                   "REDUCEPOPULARITYOTHER"};
constexpr std::array<const char*, 3> LOYALTY = {"REDUCELOYALTYWE", "REDUCELOYALTYUS", "REDUCELOYALTYOTHER"};
constexpr std::array<const char*, 3> REBELS = {"SUPPORTREBWE", "SUPPORTREBONUS", "SUPPORTREBOTHER"};
constexpr std::array<const char*, 3> DESECRATE = {"DESECRATEWE", "DESECRATEONUS", "DESECRATEOTHER"};
constexpr std::array<const char*, 3> SEDUCE = {"SEDUCEWE", "SEDUCEONUS", "SEDUCEOTHER"};

// The columns follow the fields of SOutcomeCase. For assassination, rebels and desecration,
// discovery alone brings the badboy listed, but the reason for war and the waiting time come only
// when the plot has both succeeded and been found out. Smears and disloyalty bring none of these.
// A successful seduction gives a reason for war though it stays hidden, and starts no waiting
// time. The 18 rows for three players each make 54 tests.
const SOutcomeCase OUTCOMES[] = {
    {"AssassinationFoundOut", KIND_ASSASSINATE, true, true, 2000, true, true, 2, ASSASSIN},
    {"AssassinationHidden", KIND_ASSASSINATE, true, false, 0, false, false, 2, ASSASSIN},
    {"AssassinationFailedFoundOut", KIND_ASSASSINATE, false, true, 2000, false, false, 2, ASSASSIN},
    {"AssassinationFailedHidden", KIND_ASSASSINATE, false, false, 0, false, false, 2, ASSASSIN},
    {"SmearFoundOut", KIND_POPULARITY, true, true, 0, false, false, 2, POPULARITY},
    {"SmearFailedFoundOut", KIND_POPULARITY, false, true, 0, false, false, 2, POPULARITY},
    {"SmearFailedHidden", KIND_POPULARITY, false, false, 0, false, false, 2, POPULARITY},
    {"DisloyaltyHidden", KIND_LOYALTY, true, false, 0, false, false, 2, LOYALTY},
    {"DisloyaltyFailedFoundOut", KIND_LOYALTY, false, true, 0, false, false, 2, LOYALTY},
    {"RebelsFoundOut", KIND_REBELS, true, true, 1000, true, true, 2, REBELS},
    {"RebelsHidden", KIND_REBELS, true, false, 0, false, false, 2, REBELS},
    {"RebelsFailedFoundOut", KIND_REBELS, false, true, 1000, false, false, 2, REBELS},
    {"RebelsFailedHidden", KIND_REBELS, false, false, 0, false, false, 2, REBELS},
    {"DesecrationFoundOut", KIND_DESECRATE, true, true, 2000, true, true, 2, DESECRATE},
    {"DesecrationFailedHidden", KIND_DESECRATE, false, false, 0, false, false, 2, DESECRATE},
    // A seduction that succeeds draws once and stays hidden.
    {"Seduction", KIND_SEDUCE, true, false, 0, true, false, 1, SEDUCE},
    {"SeductionFailedFoundOut", KIND_SEDUCE, false, true, 0, false, false, 2, SEDUCE},
    {"SeductionFailedHidden", KIND_SEDUCE, false, false, 0, false, false, 2, SEDUCE},
};

class IntrigueOutcomeTest : public IntrigueTest,
                            public ::testing::WithParamInterface<std::tuple<SOutcomeCase, int32_t>>
{
protected:
    std::unique_ptr<CIntrigueAction> Make(EKind kind)
    {
        switch (kind) {
        case KIND_ASSASSINATE:
            return Plot<CAssassinateAction>();
        case KIND_POPULARITY:
            return Plot<CReducePopularityAction>();
        case KIND_LOYALTY:
            return Plot<CReduceLoyaltyAction>();
        case KIND_REBELS:
            return Plot<CSupportRebelsAction>();
        case KIND_DESECRATE:
            return Plot<CDesecrateAction>();
        case KIND_SEDUCE:
            return Plot<CSeduceAction>();
        }
        // Reached only by a value outside the enumeration. The switch has no default, so a
        // compiler can warn when a new kind lacks its case.
        return nullptr;
    }
};

TEST_P(IntrigueOutcomeTest, TheDrawsDecideTheOutcomeAlikeOnEveryMachine)
{
    const SOutcomeCase& entry = std::get<0>(GetParam());
    const auto role = static_cast<ERole>(std::get<1>(GetParam()));
    // The actor needs a ruler because a smear or a disloyalty plot that fails and is found out
    // costs him popularity.
    Ruler("NOR");
    CCharacter& governor = NewCharacter("EAS");
    // With no loyalty at all the governor can be seduced with a chance of 165 in 1000. At the
    // usual 50.000 the chance would be 0 and the successful case could not be drawn.
    governor.SetLoyalty(Fixed(0));
    Appoint(governor);
    Country("NOR").SetTreasury(Fixed(1000000));
    const char* players[] = {"NOR", "EAS", "WES"};
    // Decides on whose machine the plot runs. It has to be set before Execute, which picks the
    // message by it. The checks of the world further down do not look at the role, so they must
    // hold alike for all three.
    m_game.playerTagIndex = Tag(players[role]).GetIndex();

    std::unique_ptr<CIntrigueAction> plot = Make(entry.kind);
    // For an intrigue GetCost returns the chance of success, not a price. Both chances are read
    // before Execute, because the badboy it may add lowers the chance of staying hidden.
    const int32_t chance = plot->GetCost().GetThousandths();
    const int32_t hidden = plot->GetHiddenChance(entry.succeed);
    // Both chances must lie strictly between 0 and 1000. At either end one of the two results
    // could not be drawn at all, and the search for a seed would run through to its end in vain.
    ASSERT_GT(chance, 0);
    ASSERT_LT(chance, 1000);
    ASSERT_GT(hidden, 0);
    ASSERT_LT(hidden, 1000);
    // A first draw below the chance succeeds, and a second at or above the hidden chance exposes.
    // With 442 and 500, draws of 441 and 500 give a plot that succeeds and is found out, while 442
    // and 499 give one that fails and stays hidden. A case of one draw leaves the second free.
    SeedFor([&](int32_t a) { return (a < chance) == entry.succeed; },
            [&](int32_t b) { return entry.draws == 1 || (b >= hidden) == entry.expose; });
    const int32_t relation = Record("NOR", "EAS").GetValue().GetThousandths();
    const int32_t treasury = Country("NOR").GetTreasury().GetThousandths();

    plot->Execute();

    EXPECT_EQ(plot->HasSucceeded(), entry.succeed);
    EXPECT_EQ(plot->IsExposed(), entry.expose);
    // The recipient may seize the agent it caught, and only then.
    EXPECT_EQ(Country("EAS").HasExposedAgent(m_agent->GetId()), entry.expose);
    // Westmere is a bystander: the exposed agent is known to the recipient alone, even when the
    // game runs on Westmere's machine.
    EXPECT_FALSE(Country("WES").HasExposedAgent(m_agent->GetId()));
    // The command is only asked whether it is valid and is not carried out, so the agent is
    // unharmed in the checks that follow.
    EXPECT_EQ(CSiezeEnvoyCommand(m_agent, true, Tag("EAS")).IsValid(), entry.expose);
    EXPECT_EQ(GetSystem()->GetRandomCount(), entry.draws);
    EXPECT_EQ(Country("NOR").GetBadboy().GetThousandths(), entry.badboy);
    EXPECT_EQ(RecipientHasCasusBelli(), entry.casusBelli);
    // A default date stands for no waiting time at all.
    EXPECT_EQ(Country("NOR").GetAssassinationDate(), entry.cooldown ? GetToday() : CDate());
    // Success makes the agent more popular by 5.000, from 50.000 to 55.000, whether or not he is
    // found out. Failure leaves him as he was.
    EXPECT_EQ(m_agent->GetPopularity().GetThousandths(), entry.succeed ? 55000 : 50000);

    const CCharacter& ruler = *m_rulers.front();
    // The case in which a plot turns against its maker. The target of a smear then gains 10.000
    // and the actor's ruler loses 5.000, whereas a failure that stays hidden changes neither.
    const bool backfired = !entry.succeed && entry.expose;
    switch (entry.kind) {
    case KIND_ASSASSINATE:
        EXPECT_EQ(m_target->GetDeathDate() == GetToday(), entry.succeed);
        break;
    case KIND_POPULARITY:
        // From 50.000, a success takes 30.000 away and leaves 20000 thousandths, a plot that
        // backfires adds 10.000 and gives 60000, and a hidden failure leaves 50000.
        EXPECT_EQ(m_target->GetPopularity().GetThousandths(), entry.succeed ? 20000 : backfired ? 60000 : 50000);
        EXPECT_EQ(ruler.GetPopularity().GetThousandths(), backfired ? 45000 : 50000);
        break;
    case KIND_LOYALTY:
        EXPECT_EQ(m_target->GetLoyalty().GetThousandths(), entry.succeed ? 20000 : backfired ? 60000 : 50000);
        EXPECT_EQ(ruler.GetPopularity().GetThousandths(), backfired ? 45000 : 50000);
        break;
    case KIND_REBELS:
    case KIND_DESECRATE:
        EXPECT_EQ(HasModifier(entry.kind == KIND_REBELS ? "foreign_rebels" : "desecrated"), entry.succeed);
        // Hidden or not, the relation suffers.
        EXPECT_EQ(Record("NOR", "EAS").GetValue().GetThousandths(), relation + (entry.succeed ? -50000 : -25000));
        // The starting value was read from Northreach's record only, so this also shows that the
        // two records began equal and fall together.
        EXPECT_EQ(Record("EAS", "NOR").GetValue().GetThousandths(), relation + (entry.succeed ? -50000 : -25000));
        break;
    case KIND_SEDUCE:
        // Owner, controller and governor change sides together or not at all. The governor's
        // loyalty to his new country is 60.000, though he came with 0.
        EXPECT_EQ(m_province->GetOwner(), Tag(entry.succeed ? "NOR" : "EAS"));
        EXPECT_EQ(m_province->GetController(), Tag(entry.succeed ? "NOR" : "EAS"));
        EXPECT_EQ(governor.GetCountryTag(), Tag(entry.succeed ? "NOR" : "EAS"));
        EXPECT_EQ(governor.GetLoyalty().GetThousandths(), entry.succeed ? 60000 : 0);
        EXPECT_EQ(Record("NOR", "EAS").GetValue().GetThousandths(), relation + (entry.succeed ? -100000 : -50000));
        // The price is paid whatever the outcome.
        EXPECT_EQ(Country("NOR").GetTreasury().GetThousandths(), treasury - 250000);
        break;
    }

    // The plot's message comes first: a death may tell of itself after it.
    const std::vector<CMessage> posted = CMessageHandler::GetInstance().TakePosted();
    // Fatal on purpose, since the next line takes the first element.
    ASSERT_GE(posted.size(), 1u);
    const CMessage& message = posted[0];
    EXPECT_EQ(message.GetType(), entry.keys[role]);
    // Only the recipient's message of a hidden plot keeps the actor unnamed.
    EXPECT_EQ(message.GetFirstTag().GetLetters(), role == ROLE_RECIPIENT && !entry.expose ? "---" : "NOR");
    EXPECT_EQ(message.GetSecondTag(), Tag("EAS"));
    // The variable that tells who was caught has another name for plots against a character than
    // for those against a province. Its text is the one for an unknown agent exactly when the plot
    // stayed hidden.
    const std::string* discovery = message.GetVariables().Find(entry.kind < KIND_REBELS ? "ASSASSIN" : "REBEL");
    ASSERT_NE(discovery, nullptr);
    EXPECT_EQ(*discovery != Localise("ASSASSIN_UNKNOWN"), entry.expose);
    EXPECT_EQ(*message.GetVariables().Find("NOT"), entry.expose ? "" : Localise("ASSASSIN_NOT"));
    if (entry.kind < KIND_REBELS) {
        EXPECT_EQ(*message.GetVariables().Find("TARGET"), m_target->GetName());
        EXPECT_EQ(message.GetValue2(), static_cast<int32_t>(m_target->GetId().GetNumber()));
        // A courtier has no place of his own on the map, so the message points to the recipient's
        // capital. A province plot points to the province itself.
        EXPECT_EQ(message.GetProvince(), Country("EAS").GetCapital());
        // Only the recipient is told whether the plot almost came off. For the other two players
        // the variable must be missing altogether, not merely empty, so it is searched for before
        // it is read.
        const std::string* almost = message.GetVariables().Find("ALMOST");
        if (role == ROLE_RECIPIENT) {
            ASSERT_NE(almost, nullptr);
            EXPECT_EQ(*almost, entry.succeed ? "" : Localise("ASSASSIN_ALMOST"));
        } else {
            EXPECT_EQ(almost, nullptr);
        }
    } else {
        EXPECT_EQ(message.GetProvince(), m_province->GetId());
        EXPECT_EQ(*message.GetVariables().Find("TARGET"), m_province->GetName());
    }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, IntrigueOutcomeTest,
                         ::testing::Combine(::testing::ValuesIn(OUTCOMES), ::testing::Values(0, 1, 2)),
                         [](const auto& info) {
                             // Joins the row and the role, as in "SeductionOnActorMachine". Two
                             // cases with the same name would be rejected by the framework.
                             return std::string(std::get<0>(info.param).name) + "On" +
                                    ROLES[std::get<1>(info.param)] + "Machine";
                         });

// ---- Chances ----

TEST_F(IntrigueTest, OnlyADiscoveredAgentRisksPrisonOrDeath)
{
    struct SCase
    {
        // A function and not a finished plot, so that each row gets a fresh action without an
        // outcome left from the row before.
        std::function<std::unique_ptr<CIntrigueAction>()> make;
        bool succeeded;
        bool exposed;
        int32_t imprison;
        int32_t kill;
    };
    // A hidden plot carries no risk, whatever became of it. Among the discovered ones a successful
    // assassination is dearer than a failed one, 90 and 60 against 80 and 30, while support of
    // rebels and seduction risk nothing.
    const SCase cases[] = {
        {[this] { return Plot<CAssassinateAction>(); }, false, true, 80, 30},
        {[this] { return Plot<CAssassinateAction>(); }, true, true, 90, 60},
        {[this] { return Plot<CAssassinateAction>(); }, false, false, 0, 0},
        {[this] { return Plot<CAssassinateAction>(); }, true, false, 0, 0},
        {[this] { return Plot<CReducePopularityAction>(); }, true, true, 20, 5},
        {[this] { return Plot<CReduceLoyaltyAction>(); }, false, true, 5, 0},
        {[this] { return Plot<CSupportRebelsAction>(); }, true, true, 0, 0},
        {[this] { return Plot<CSeduceAction>(); }, false, true, 0, 0},
    };
    for (const SCase& entry : cases) {
        std::unique_ptr<CIntrigueAction> plot = entry.make();
        // Sets the outcome directly, without Execute, so no seed is needed and the world stays
        // unchanged from row to row.
        plot->SetOutcome(entry.succeeded, entry.exposed);
        SCOPED_TRACE(plot->GetTextKey() + (entry.succeeded ? " succeeded" : " failed") +
                     (entry.exposed ? " exposed" : " hidden"));
        EXPECT_EQ(plot->GetImprisonChance(), entry.imprison);
        EXPECT_EQ(plot->GetKillChance(), entry.kill);
        EXPECT_EQ(plot->GetAcceptChance(), 100);
        // The filed copy carries the outcome.
        const std::unique_ptr<CDiplomaticAction> copy = plot->Clone();
        EXPECT_EQ(copy->GetImprisonChance(), entry.imprison);
        EXPECT_EQ(copy->GetKillChance(), entry.kill);
    }
}

TEST_F(IntrigueTest, AGovernorMoreLoyalThanAThirdCannotBeSeduced)
{
    CCharacter& governor = NewCharacter("EAS");
    Appoint(governor);
    // Well above the price of 250.000, so that in the rows below only the governor's loyalty can
    // bar the plot.
    Country("NOR").SetTreasury(Fixed(1000000));
    const auto seduction = Plot<CSeduceAction>();
    struct SCase
    {
        int32_t loyalty;
        int32_t chance;
        bool sendable;
        const char* status;
    };
    // Character define 12 is 0.5: a third of it for a governor of no
    // loyalty at all.
    for (const SCase& entry : {SCase{0, 165, true, "SEDUCE_DESC"}, SCase{13000, 100, true, "SEDUCE_DESC"},
                               SCase{33000, 0, true, "SEDUCE_DESC"}, SCase{33001, 0, false, "SEDUCE_TOO_LOYAL"}}) {
        SCOPED_TRACE(entry.loyalty);
        governor.SetLoyalty(Fixed(entry.loyalty));
        // The chances fit half of what is left to 0.330: loyalty 13.000 gives (0.330 - 0.130) x
        // 0.5 = 0.100, and 33.000 gives 0. At exactly 33.000 the plot may still be sent although
        // it cannot succeed; one thousandth more and it is refused. The same action serves all
        // rows, so the governor's loyalty must be read anew at each call.
        EXPECT_EQ(seduction->GetCost().GetThousandths(), entry.chance);
        EXPECT_EQ(seduction->CanSend(), entry.sendable);
        EXPECT_EQ(seduction->GetStatusText(), Localise(entry.status));
    }
    // Short of the price: the description, and the price wanted.
    governor.SetLoyalty(Fixed(0));
    // One thousandth short of the price, the nearest amount that must be refused.
    Country("NOR").SetTreasury(Fixed(249999));
    EXPECT_FALSE(seduction->CanSend());
    EXPECT_EQ(seduction->GetStatusText(), Localise("SEDUCE_DESC") + "\n" + "We need 250.00 in the treasury.");
    EXPECT_THAT(seduction->GetRequestText(), ::testing::HasSubstr(governor.GetName()));
}

TEST_F(IntrigueTest, LoyalRegimentsGuardTheirCommanderUpToFifteen)
{
    // 0.500 + 0.200 - 0.075 (charisma 3 halved twice, a tenth of it).
    const auto plot = Plot<CReduceLoyaltyAction>();
    EXPECT_EQ(plot->GetCost().GetThousandths(), 625);
    // Loyal regiments count only for a commander.
    for (int32_t i = 0; i < 20; ++i) {
        m_troops.push_back(std::make_unique<CRegiment>());
        m_troops.back()->SetPersonalLoyalty(m_target);
    }
    EXPECT_EQ(plot->GetCost().GetThousandths(), 625);
    // Only the job is new here. The twenty regiments were already loyal to him a line earlier and
    // did not count.
    Command(*m_target, 0);
    // Fifteen regiments of the twenty count, and together they take 0.350. Without the limit
    // twenty would take about 0.466.
    EXPECT_EQ(plot->GetCost().GetThousandths(), 625 - 350);
    // Destroys nineteen of the regiments, which must stop counting at once. The one left takes a
    // fifteenth of 0.350, which is 0.0233 and is cut to 23 thousandths.
    m_troops.resize(1);
    EXPECT_EQ(plot->GetCost().GetThousandths(), 625 - 23);
    // The finesse guards in whole points: 2 points cost 0.200.
    m_target->SetFinesse(2);
    // The charisma's 0.075 is no longer part of the sum once the finesse guards: 500 + 200 - 200 -
    // 23 leaves 477.
    EXPECT_EQ(plot->GetCost().GetThousandths(), 500 + 200 - 200 - 23);
    m_troops.clear();
}

TEST_F(IntrigueTest, AReducedLoyaltyChanceAboveOneAlwaysSucceeds)
{
    // A master of intrigue: the chance is not clamped.
    m_agent->SetFinesse(9);
    const auto plot = Plot<CReduceLoyaltyAction>();
    // 500 + 900 - 75 makes 1325, above the highest draw of 999. The assassination and the smear
    // stop at 1000 instead.
    ASSERT_EQ(plot->GetCost().GetThousandths(), 500 + 900 - 75);
    // Asks for a first draw from 991 to 999, one that would defeat nearly any chance below 1.000.
    // Success with it shows that the surplus is kept and not wrapped or lost.
    SeedFor([](int32_t a) { return a == 999 || a > 990; }, [](int32_t) { return true; });
    plot->Execute();
    EXPECT_TRUE(plot->HasSucceeded());
    EXPECT_EQ(m_target->GetLoyalty().GetThousandths(), 20000);
}

TEST_F(IntrigueTest, NotorietyAndFailureChangeTheChanceOfStayingHidden)
{
    const auto assassination = Plot<CAssassinateAction>();
    const auto seduction = Plot<CSeduceAction>();
    const CFixedPoint limit = Country("NOR").GetBadboyLimit();
    ASSERT_GT(limit.GetThousandths(), 0);
    // The base is 0.500 after a success. A failure adds 0.300, which gives the 800 below, while
    // for a seduction the base stays as it is.
    EXPECT_EQ(assassination->GetHiddenChance(true), 500);
    // Character define 11 (0.3) after a failure; not for a seduction.
    EXPECT_EQ(assassination->GetHiddenChance(false), 800);
    EXPECT_EQ(seduction->GetHiddenChance(false), 500);
    // At the badboy limit, or beyond it, 1.200 less.
    Country("NOR").ChangeBadboy(limit);
    // 500 - 1200 gives -700, and it is not raised to 0. Since no draw is below 0, a plot with this
    // chance is found out whenever the second draw is made. The plots were formed before the
    // badboy rose, so the chance follows the country's present state.
    EXPECT_EQ(assassination->GetHiddenChance(true), -700);
    Country("NOR").ChangeBadboy(limit);
    // The badboy is now twice the limit, yet the deduction is the same: it is full at the limit
    // and grows no further.
    EXPECT_EQ(assassination->GetHiddenChance(true), -700);
}

TEST_F(IntrigueTest, ATargetsGuardAndRankLowerTheAssassinationChance)
{
    const auto assassination = Plot<CAssassinateAction>();
    const auto smear = Plot<CReducePopularityAction>();
    // (0.500 + 0.200 - 0.030) x 0.66.
    EXPECT_EQ(assassination->GetCost().GetThousandths(), 442);
    EXPECT_EQ(smear->GetCost().GetThousandths(), 670);
    // A ruler is harder to reach by 0.400, and the chance never falls
    // below 0.010.
    Ruler("EAS");
    // Plot returns the base type, so the cast is needed to reach the setter. It holds because both
    // plots were made as character intrigues.
    static_cast<CCharacterIntrigueAction&>(*assassination).SetTargetCharacter(*m_rulers.back());
    // The factor comes before the deduction for rank: 0.700 x 0.66 = 0.462, less 0.400, leaves 62
    // thousandths. The other way round it would be 198. This ruler has no charisma, so the 0.030
    // of the courtier's guard is gone.
    EXPECT_EQ(assassination->GetCost().GetThousandths(), 700 * 660 / 1000 - 400);
    m_agent->SetFinesse(0);
    // 0.500 x 0.66 - 0.400 would be -0.070, so the lower bound applies.
    EXPECT_EQ(assassination->GetCost().GetThousandths(), 10);
    // And never above 1.000.
    m_agent->SetFinesse(40);
    static_cast<CCharacterIntrigueAction&>(*assassination).SetTargetCharacter(*m_target);
    static_cast<CCharacterIntrigueAction&>(*smear).SetTargetCharacter(*m_target);
    EXPECT_EQ(assassination->GetCost().GetThousandths(), 1000);
    EXPECT_EQ(smear->GetCost().GetThousandths(), 1000);
}

// ---- Sending ----

TEST_F(IntrigueTest, ADiscoveredPlotHoldsTheActorBackForCharacterDefineTenMonths)
{
    Country("NOR").SetTreasury(Fixed(1000000));
    CCharacter& governor = NewCharacter("EAS");
    governor.SetLoyalty(Fixed(0));
    Appoint(governor);
    m_game.date = Date("1200.3.10");
    Country("NOR").SetAssassinationDate(GetToday());
    // Character define 10 is 24 here: two years.
    const std::vector<std::unique_ptr<CIntrigueAction>> held = [this] {
        // The plots are pushed one by one because an initializer list would have to copy them, and
        // unique pointers cannot be copied.
        std::vector<std::unique_ptr<CIntrigueAction>> plots;
        plots.push_back(Plot<CAssassinateAction>());
        plots.push_back(Plot<CReducePopularityAction>());
        plots.push_back(Plot<CReduceLoyaltyAction>());
        plots.push_back(Plot<CSupportRebelsAction>());
        plots.push_back(Plot<CDesecrateAction>());
        return plots;
    }();
    const auto seduction = Plot<CSeduceAction>();
    // The first day and the last day of the wait. The wait ends on the day the text names, so
    // 1202.3.9 is still refused and 1202.3.10 is free.
    for (const char* day : {"1200.3.10", "1202.3.9"}) {
        m_game.date = Date(day);
        for (const auto& plot : held) {
            SCOPED_TRACE(plot->GetTextKey() + " on " + day);
            EXPECT_FALSE(plot->CanSend());
            EXPECT_EQ(plot->GetStatusText(), "Our last plot is still remembered: we cannot plot again before 1202.3.10.");
        }
        // Seduction is not held back by the memory of an earlier plot, only by the diplomat at the
        // end of this test.
        EXPECT_TRUE(seduction->CanSend());
    }
    m_game.date = Date("1202.3.10");
    for (const auto& plot : held) {
        SCOPED_TRACE(plot->GetTextKey());
        EXPECT_TRUE(plot->CanSend());
        // A sentence has a space in it and a bare text key has none, so this shows that the plots
        // have a proper text again.
        EXPECT_NE(plot->GetStatusText().find(' '), std::string::npos);
        EXPECT_EQ(plot->GetStatusText().find("cannot plot"), std::string::npos);
    }
    // A diplomat on his way holds back every plot against another country.
    Country("NOR").StartDiplomatCooldown(Tag("EAS").GetIndex(), GetToday());
    for (const auto& plot : held)
        EXPECT_FALSE(plot->CanSend()) << plot->GetTextKey();
    EXPECT_FALSE(seduction->CanSend());
}

TEST_F(IntrigueTest, NoPlotReachesTheRebels)
{
    CCharacter& rebel = NewCharacter("REB");
    const auto assassination = Plot<CAssassinateAction>("REB");
    // The plot was made with Eastfold's courtier as its target, who does not serve the rebels and
    // would bar it for that reason. With a rebel as the target the refusal has to come from the
    // recipient.
    static_cast<CCharacterIntrigueAction&>(*assassination).SetTargetCharacter(rebel);
    const auto smear = Plot<CReducePopularityAction>("REB");
    static_cast<CCharacterIntrigueAction&>(*smear).SetTargetCharacter(rebel);
    EXPECT_FALSE(assassination->CanSend());
    EXPECT_FALSE(smear->CanSend());
    EXPECT_FALSE(Plot<CReduceLoyaltyAction>("REB")->CanSend());
    EXPECT_FALSE(Plot<CSupportRebelsAction>("REB")->CanSend());
    EXPECT_FALSE(Plot<CDesecrateAction>("REB")->CanSend());
    // Against Eastfold the same plots may go.
    EXPECT_TRUE(Plot<CAssassinateAction>()->CanSend());
    EXPECT_TRUE(Plot<CReduceLoyaltyAction>()->CanSend());
    EXPECT_TRUE(Plot<CSupportRebelsAction>()->CanSend());
}

TEST_F(IntrigueTest, ATargetMustServeTheRecipientAndBeACharacter)
{
    const auto plot = Plot<CAssassinateAction>();
    EXPECT_TRUE(plot->IsPossible());
    // Moved to the actor's court.
    m_target->SetCountryTag(Tag("NOR"));
    EXPECT_FALSE(plot->IsPossible());
    m_target->SetCountryTag(Tag("WES"));
    EXPECT_FALSE(plot->IsPossible());
    m_target->SetCountryTag(Tag("EAS"));
    EXPECT_TRUE(plot->IsPossible());

    // From a block: an id that names nobody, or an army, is no target.
    CUnit& army = MakeUnit("EAS", false, m_province->GetId(), {});
    for (const CId& id : {CId(CCharacter::ID_TYPE, 9999), army.GetId()}) {
        // Built by keyword and filled from text, the way a block is read, so the target is a mere
        // id that nothing has checked yet.
        auto read = CreateDiplomaticActionOfKind(KEYWORD_ASSASSINATE);
        scripttest::ReadText(*read, "type = 0 actor = \"NOR\" recipient = \"EAS\" character = { id = " +
                                        std::to_string(m_agent->GetId().GetNumber()) + " type = 44 } target = { id = " +
                                        std::to_string(id.GetNumber()) + " type = " + std::to_string(id.GetType()) +
                                        " }");
        EXPECT_FALSE(read->IsPossible()) << id.GetType();
        // A target that cannot be resolved must still leave the chance and the text usable: the
        // chance is 0 and the text says that there is none.
        EXPECT_EQ(read->GetCost().GetThousandths(), 0);
        EXPECT_THAT(read->GetRequestText(), ::testing::HasSubstr(Localise("DIP_NONE")));
    }
    // A province without an owner is no target either.
    const auto rebels = Plot<CSupportRebelsAction>();
    EXPECT_TRUE(rebels->IsPossible());
    m_province->SetOwner(CCountryTag(), GetToday(), false, false);
    EXPECT_FALSE(rebels->IsPossible());
}

TEST_F(IntrigueTest, AProvinceWithoutAGovernorCannotBeSeducedAndTheNullCharacterIsLeftAlone)
{
    Country("NOR").SetTreasury(Fixed(1000000));
    const auto seduction = Plot<CSeduceAction>();
    ASSERT_FALSE(m_province->HasGovernor());
    EXPECT_FALSE(seduction->IsPossible());
    EXPECT_FALSE(seduction->CanSend());
    EXPECT_EQ(seduction->GetCost().GetThousandths(), 0);
    EXPECT_EQ(seduction->GetStatusText(), Localise("SEDUCE_NO_GOV"));
    // Support of rebels needs none.
    EXPECT_TRUE(Plot<CSupportRebelsAction>()->IsPossible());
    // 0.500 plus the agent's 0.200. No guard is taken off, since the plot against the province
    // needs no governor.
    EXPECT_EQ(Plot<CSupportRebelsAction>()->GetCost().GetThousandths(), 700);

    // Carried out regardless, it fails on its one draw against 0 and moves
    // nobody.
    const CCharacter& nobody = CCharacter::GetNullCharacter();
    const CCountryTag nobodysCountry = nobody.GetCountryTag();
    const CFixedPoint nobodysLoyalty = nobody.GetLoyalty();
    // No seed is chosen here, as the result cannot depend on the draw: nothing is below a chance
    // of 0.
    seduction->Execute();
    EXPECT_FALSE(seduction->HasSucceeded());
    EXPECT_EQ(m_province->GetOwner(), Tag("EAS"));
    EXPECT_EQ(nobody.GetCountryTag(), nobodysCountry);
    EXPECT_EQ(nobody.GetLoyalty(), nobodysLoyalty);
    EXPECT_EQ(Country("NOR").GetTreasury().GetThousandths(), 1000000 - 250000);
}

TEST_F(IntrigueTest, AGovernorLostBeforeTheDrawLeavesTheProvinceWhereItIs)
{
    CCharacter& governor = NewCharacter("EAS");
    governor.SetLoyalty(Fixed(0));
    Appoint(governor);
    const auto seduction = Plot<CSeduceAction>();
    ASSERT_TRUE(seduction->IsPossible());
    // He dies between the command's check and the draw: the chance is 0.
    governor.SetCountryTag(Tag("WES"));
    // Clears the office itself with an empty id. The plot was possible when it was formed and must
    // find out at the draw that the governor has gone.
    Country("EAS").SetGovernor(CId(), m_province->GetRegions().front()->GetName(), false);
    // Asks for a first draw of 0, the luckiest there is. It would succeed with a chance of even
    // one thousandth, so a failure proves that the chance was 0.
    SeedFor([](int32_t a) { return a == 0; }, [](int32_t) { return true; });
    seduction->Execute();
    EXPECT_FALSE(seduction->HasSucceeded());
    EXPECT_EQ(m_province->GetOwner(), Tag("EAS"));
    EXPECT_EQ(governor.GetCountryTag(), Tag("WES"));
}

// ---- Answers, texts and opinions ----

TEST_F(IntrigueTest, TheRecipientReleasesImprisonsOrKillsADiscoveredAgent)
{
    CTestPoster poster;
    // The diplomacy keeps a plain pointer to this local object, so it has to be set back to null
    // before the test ends.
    SetDiplomacyPoster(&poster);
    const auto plot = Plot<CAssassinateAction>();
    EXPECT_FALSE(plot->IsAnswerOffered(ANSWER_ACCEPT));
    for (const int32_t option : {ANSWER_DECLINE, ANSWER_DECLINE_IMPRISON, ANSWER_DECLINE_KILL})
        EXPECT_TRUE(plot->IsAnswerOffered(option));
    EXPECT_EQ(plot->GetAnswerText(ANSWER_DECLINE), Localise("DIP_RELEASE"));
    EXPECT_EQ(plot->GetAnswerText(ANSWER_DECLINE_KILL), Localise("DIP_DECLINE_KILL"));
    EXPECT_EQ(plot->GetAnswerText(7), "");

    plot->Answer(ANSWER_ACCEPT);
    // Acceptance is not among the answers offered, but given all the same it is recorded and posts
    // nothing. A release is likewise just recorded: only prison and death need a command.
    EXPECT_EQ(plot->GetType(), ACTION_ACCEPTED);
    plot->Answer(ANSWER_DECLINE);
    EXPECT_EQ(plot->GetType(), ACTION_DECLINED);
    EXPECT_TRUE(poster.posted.empty());
    plot->Answer(ANSWER_DECLINE_IMPRISON);
    plot->Answer(ANSWER_DECLINE_KILL);
    ASSERT_EQ(poster.posted.size(), 2u);
    // The seizure's flag set imprisons, clear kills.
    EXPECT_TRUE(dynamic_cast<CSiezeEnvoyCommand&>(*poster.posted[0]).GetKill());
    EXPECT_FALSE(dynamic_cast<CSiezeEnvoyCommand&>(*poster.posted[1]).GetKill());
    SetDiplomacyPoster(nullptr);

    // Only a discovered plot opens the dialog, and a plot on oneself not
    // for the character intrigues.
    CTestScreen screen;
    // The answers above have changed the type, so the plot is made a request again before it is
    // shown.
    plot->SetType(ACTION_REQUEST);
    plot->ShowProposal(screen);
    plot->SetOutcome(false, true);
    plot->ShowProposal(screen);
    // Actor and recipient are now both Eastfold. For a character intrigue that opens nothing,
    // while the desecration below, with Northreach on both sides, does open the dialog.
    plot->SetActor(Tag("EAS"));
    plot->ShowProposal(screen);
    const auto desecration = Plot<CDesecrateAction>("NOR");
    desecration->SetOutcome(true, true);
    desecration->ShowProposal(screen);
    // Five attempts were not needed to tell the cases apart: of the four calls, the second and the
    // fourth open the dialog.
    EXPECT_THAT(screen.opened, ElementsAre(std::make_pair(13, std::string("NOR")), std::make_pair(13, std::string("NOR"))));
}

TEST_F(IntrigueTest, TheSenatesPartiesWeighReligionAndCulture)
{
    // Northreach against itself: one culture and one religion.
    const auto opinions = [](const CDiplomaticAction& action, const char* other) {
        std::vector<int32_t> values;
        // The two countries to compare come as arguments. The plots themselves are aimed at
        // Eastfold in the first four checks, though Northreach is weighed against itself.
        action.GetPartyOpinions(values, Tag("NOR"), Tag(other));
        return values;
    };
    EXPECT_THAT(opinions(*Plot<CAssassinateAction>(), "NOR"), ElementsAre(-50, 50, -50, -50, -100));
    EXPECT_THAT(opinions(*Plot<CDesecrateAction>(), "NOR"), ElementsAre(-50, 50, -100, 0, -100));
    EXPECT_THAT(opinions(*Plot<CSupportRebelsAction>(), "NOR"), ElementsAre(0, 50, -50, -50, -100));
    EXPECT_THAT(opinions(*Plot<CSeduceAction>(), "NOR"), ElementsAre(-100, 100, -50, -50, -100));
    EXPECT_THAT(opinions(*Plot<CReduceLoyaltyAction>(), "EAS"), ElementsAre(0, 0, 0, 0, 0));
    EXPECT_THAT(opinions(*Plot<CReducePopularityAction>(), "EAS"), ElementsAre(0, 0, 0, 0, 0));
}

TEST_F(IntrigueTest, RequestTextsNameTheTargetAndTheAgent)
{
    const auto assassination = Plot<CAssassinateAction>();
    EXPECT_EQ(assassination->GetRequestText(), m_agent->GetName() + " will try to assassinate " + m_target->GetName() + ".");
    EXPECT_EQ(Plot<CSupportRebelsAction>()->GetRequestText(), "");
    const std::string desecration = Plot<CDesecrateAction>()->GetRequestText();
    EXPECT_THAT(desecration, ::testing::HasSubstr(m_province->GetName()));
    EXPECT_THAT(desecration, ::testing::HasSubstr(m_province->GetReligion().GetName()));
    // Diplomacy define 0 is 360: the days the modifier lasts.
    EXPECT_THAT(desecration, ::testing::HasSubstr("360 days"));
    EXPECT_EQ(Plot<CAssassinateAction>()->GetStatusText(), Localise("ASSASINATE_DESC"));
    EXPECT_EQ(assassination->GetTitle(), Localise("ASSASSINATETITLE"));
}

// ---- Blocks and the command ----

TEST_F(IntrigueTest, ACharacterPlotWritesItsTargetAndACloneKeepsTheOutcome)
{
    const auto plot = Plot<CReducePopularityAction>();
    plot->SetOutcome(true, true);
    const std::string text = countrytest::Written(*plot, false);
    EXPECT_THAT(text, ::testing::HasSubstr("target={\nid=" + std::to_string(m_target->GetId().GetNumber())));
    auto read = CreateDiplomaticActionOfKind(KEYWORD_REDUCE_CHARACTER_POPULARITY);
    scripttest::RoundTrip(*plot, *read, true);
    auto& character = dynamic_cast<CCharacterIntrigueAction&>(*read);
    // The block holds just the id, so getting the very same object back shows that the reference
    // was resolved through the id tables.
    EXPECT_EQ(character.GetTarget(), m_target);
    EXPECT_EQ(character.GetTargetProvince(), nullptr);
    // The outcome is not saved.
    EXPECT_FALSE(character.IsExposed());
    EXPECT_EQ(countrytest::Written(*read, false), text);

    // In contrast to the block, a clone keeps success and discovery. The copy filed with the
    // recipient depends on this.
    const auto clone = plot->Clone();
    auto& copy = dynamic_cast<CCharacterIntrigueAction&>(*clone);
    EXPECT_EQ(copy.GetTarget(), m_target);
    EXPECT_TRUE(copy.HasSucceeded());
    EXPECT_TRUE(copy.IsExposed());
    // A province plot carries its province as the base's target.
    const auto desecration = Plot<CDesecrateAction>();
    EXPECT_EQ(desecration->Clone()->GetTargetProvince(), m_province);
    EXPECT_THAT(countrytest::Written(*desecration, false),
                ::testing::HasSubstr("target=" + std::to_string(m_province->GetId()) + "\n"));
}

class IntrigueCommandTest : public IntrigueTest
{
protected:
    void SetUp() override
    {
        IntrigueTest::SetUp();
        // The command types are installed before they are registered, and encoding and decoding in
        // these tests need the registry filled.
        InstallDiplomacyCommandTypes();
        InstallCharacterCommandTypes();
        RegisterAllCommands();
    }
    void TearDown() override
    {
        ClearCommandRegistry();
        // The inboxes hold copies of plots that refer to the characters, so they are emptied
        // before the base destroys the characters and frees the id tables.
        for (const char* tag : {"EAS", "NOR"})
            Country(tag).ClearProposalInbox();
        IntrigueTest::TearDown();
    }
};

TEST_F(IntrigueCommandTest, AnAssassinationSentByCommandKillsTheTarget)
{
    const auto plot = Plot<CAssassinateAction>();
    const int32_t chance = plot->GetCost().GetThousandths();
    // The first draw succeeds. The second is at least 500, the hidden chance after a success, so
    // the plot is found out as well.
    SeedFor([chance](int32_t a) { return a < chance; }, [](int32_t b) { return b >= 500; });
    const std::unique_ptr<CDiplomaticActionCommand> command = plot->CreateCommand();
    // Over the wire and back, as every machine reads it.
    const CByteBuffer packet = EncodeCommand(*command);
    std::unique_ptr<CCommand> decoded = DecodeCommand(packet.GetData(), static_cast<size_t>(packet.GetSize()), "Host");
    auto* received = dynamic_cast<CDiplomaticActionCommand*>(decoded.get());
    ASSERT_NE(received, nullptr);
    // Encoding the decoded command again must give the same bytes, which shows that nothing
    // written was lost or changed in reading.
    EXPECT_EQ(EncodeCommand(*decoded).GetBytes(), packet.GetBytes());
    ASSERT_TRUE(received->IsValid());
    // The decoded command is carried out, not the plot made above, so the outcome has to be read
    // from the copy in the recipient's inbox.
    received->Execute();
    EXPECT_EQ(m_target->GetDeathDate(), GetToday());
    // The agent stays at home; the diplomat's month starts all the same.
    EXPECT_EQ(m_agent->GetCountryTag(), Tag("NOR"));
    EXPECT_TRUE(Country("NOR").HasDiplomatCooldown(Tag("EAS").GetIndex()));
    ASSERT_EQ(Country("EAS").GetProposalInbox().size(), 1u);
    const auto& filed = dynamic_cast<const CIntrigueAction&>(*Country("EAS").GetProposalInbox().front());
    EXPECT_TRUE(filed.HasSucceeded());
    EXPECT_TRUE(filed.IsExposed());
    // 90 is the value for an assassination that both succeeded and was discovered, so the filed
    // copy must have been made with the outcome in it.
    EXPECT_EQ(filed.GetImprisonChance(), 90);
    // The dead can be plotted against no more.
    const auto again = Plot<CAssassinateAction>();
    EXPECT_FALSE(again->CreateCommand()->IsValid());
}

TEST_F(IntrigueCommandTest, EveryIntrigueTravelsAsAPacket)
{
    CCharacter& governor = NewCharacter("EAS");
    // The seduction needs a governor to be possible. His loyalty of 50.000 would bar it from being
    // sent, but here only IsPossible is asked.
    Appoint(governor);
    std::vector<std::unique_ptr<CIntrigueAction>> plots;
    plots.push_back(Plot<CAssassinateAction>());
    plots.push_back(Plot<CReducePopularityAction>());
    plots.push_back(Plot<CReduceLoyaltyAction>());
    plots.push_back(Plot<CSupportRebelsAction>());
    plots.push_back(Plot<CDesecrateAction>());
    plots.push_back(Plot<CSeduceAction>());
    for (const auto& plot : plots) {
        SCOPED_TRACE(plot->GetTextKey());
        const std::unique_ptr<CDiplomaticActionCommand> command = plot->CreateCommand();
        const CByteBuffer packet = EncodeCommand(*command);
        const std::unique_ptr<CCommand> decoded =
            DecodeCommand(packet.GetData(), static_cast<size_t>(packet.GetSize()), "Host");
        // Has to be fatal: the static cast two lines further on relies on the type proved here.
        ASSERT_NE(dynamic_cast<CDiplomaticActionCommand*>(decoded.get()), nullptr);
        EXPECT_EQ(EncodeCommand(*decoded).GetBytes(), packet.GetBytes());
        const CDiplomaticAction& read = static_cast<CDiplomaticActionCommand&>(*decoded).GetAction();
        EXPECT_EQ(read.GetSaveKeyword(), plot->GetSaveKeyword());
        EXPECT_TRUE(read.IsIntrigue());
        EXPECT_TRUE(read.IsPossible());
    }
}
} // namespace
