// A character's objectives, plots and defection, the titles that come and go
// by their conditions, his portrait genes, and the popup of a character
// message.
#include "game/character/tests/courtsupport.h"

#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "engine/script/keywordids.h"
#include "game/character/charactermessage.h"
#include "game/character/dna.h"
#include "game/character/job.h"
#include "game/character/objective.h"
#include "game/character/unbornchild.h"
#include "game/definitions/localise.h"
#include "game/definitions/technologydatabase.h"
#include "game/script/scope.h"
#include "game/script/trigger.h"

#include <gmock/gmock.h>

#include <set>

namespace
{
using charactertest::CTextReader;
using courttest::CourtTest;

// Runs on the court fixture with the sample objectives loaded. Messages, popups and the databases
// outlive a single test, so they are emptied or destroyed at both ends.
class PlotsTest : public CourtTest
{
protected:
    void SetUp() override
    {
        CourtTest::SetUp();
        CObjectiveDatabase::GetInstance().Load(*typestest::OpenDataFile("common/objectives.txt"));
        // Popups left by earlier tests and log lines from loading would otherwise be counted by
        // the test that follows.
        TakeCharacterPopups();
        m_log->Clear();
    }
    void TearDown() override
    {
        TakeCharacterPopups();
        CObjectiveDatabase::Destroy();
        // Destroyed after each test, also after those that never called LoadConditions, so that no
        // technology levels or definitions carry over.
        DestroyTechnologyDatabase();
        CourtTest::TearDown();
    }

    // Loyalty is given in thousandths, so 20000 stands for 20.000. The character takes the primary
    // culture of his country.
    CCharacter& Adult(uint32_t number, const char* letters, int32_t loyalty)
    {
        CCharacter& character = Member(number, letters, false, 30);
        character.SetCulture(&Country(letters).GetPrimaryCulture());
        character.SetLoyalty(CFixedPoint::FromThousandths(loyalty));
        return character;
    }

    // Resets the count of draws as well as the seed before starting the global generator, so a
    // test gets the same sequence whatever ran before it.
    void Seed(int32_t seed)
    {
        GetSystem()->SetRandomSeed(seed);
        GetSystem()->SetRandomCount(0);
        SeedGlobalRandom();
    }

    // The sample technologies, so that conditions can name "land_tech"; the
    // countries are made again to hold them.
    void LoadConditions()
    {
        const CWorkingDirectory data(typestest::DATA_DIR);
        GetTechnologyDatabase().Load(*typestest::OpenDataFile("common/technology.txt"));
        GetTechnologyDatabase().LoadTechnologyFiles();
        // References to countries taken before this point are no longer valid, so tests call
        // LoadConditions first and look up countries and make characters afterwards.
        DestroyCountryDatabase();
        GetCountryDatabase().Load(*typestest::OpenDataFile("common/countries.txt"));
        for (const char* letters : {"ALD", "EAS", "NOR", "RED", "WES"})
            Country(letters).GetOwnedProvinces().PushBack(static_cast<int32_t>(Tag(letters).GetIndex()));
    }
    // Every country has reached the level of the land technology.
    static void SetLevel(int32_t level)
    {
        // The pointer is dereferenced unchecked, so LoadConditions must have run. Other
        // technologies, such as naval_tech, keep their level.
        const CTechnology& land = *GetTechnologyDatabase().GetTechnology("land_tech");
        for (const char* letters : {"ALD", "EAS", "NOR", "RED", "WES"})
            Country(letters).GetTechnology().SetLevel(land, level, false);
    }

    // Taking the messages empties the handler, so each call reports what was posted since the one
    // before.
    std::vector<std::string> PostedTypes()
    {
        std::vector<std::string> types;
        for (const CMessage& message : CMessageHandler::GetInstance().TakePosted())
            types.push_back(message.GetType());
        return types;
    }
};

// --- Plots ---

TEST_F(PlotsTest, ThePlotChanceWeighsDisloyaltyPostsAndStability)
{
    // Stability 0 gives a factor of 1.000, which leaves the chances below undivided. The chance
    // starts from 50.000 less the loyalty.
    CCountry& country = Country("NOR");
    country.SetStability(CFixedPoint::FromThousandths(0));
    ASSERT_EQ(country.GetStabilityFactor().GetThousandths(), 1000);
    CCharacter& ruler = Adult(10, "NOR", 50000);
    country.SetMonarch(ruler);

    // 50.000 - 20.000 leaves 30.000: he holds no post and is no kin of the ruler.
    CCharacter& courtier = Adult(11, "NOR", 20000);
    EXPECT_EQ(courtier.GetPlotChance(), 30000);
    EXPECT_TRUE(courtier.CanPlot());

    // The ruler's son is loyal by blood: 50.000 - (10.000 + 50.000) < 0.
    CCharacter& son = Adult(12, "NOR", 10000);
    Parent(son, &ruler, nullptr);
    EXPECT_EQ(son.GetPlotChance(), 0);

    // A governor at peace of loyalty 30.000: 50.000 - 30.000 - 20.000 = 0.
    CCharacter& governor = Adult(13, "NOR", 30000);
    governor.SetJob(std::make_unique<CProvinceJob>(governor, Tag("NOR"), "north", m_game.date));
    // The country is made the player's, because governors of computer countries get a smaller
    // chance, as checked further down.
    m_game.playerIndex = static_cast<int32_t>(Tag("NOR").GetIndex());
    EXPECT_EQ(governor.GetPlotChance(), 0);
    // Seeking rule adds 15.000 to a sum that stood at exactly 0.
    governor.SetSeeksRule();
    EXPECT_EQ(governor.GetPlotChance(), 15000);
    // A computer's governor plots a sixth as much.
    m_game.playerIndex = -1;
    EXPECT_EQ(governor.GetPlotChance(), 15000 * 1000 / 6000);
    // In a civil war the post counts for nothing.
    country.SetCivilWarOpponent(Tag("EAS"));
    EXPECT_EQ(governor.GetPlotChance(), 20000);
    country.SetCivilWarOpponent(CCountryTag());

    // Unstable countries breed plots: stability -3 gives a factor of 0.500.
    country.SetStability(CFixedPoint::FromThousandths(-3000));
    // Dividing by a factor below one raises the chance: 30000 x 1000 / 500 = 60000.
    EXPECT_EQ(courtier.GetPlotChance(), 30000 * 1000 / country.GetStabilityFactor().GetThousandths());
    country.SetStability(CFixedPoint::FromThousandths(0));

    // Nobody plots who rules, is a child, a prisoner or serves abroad.
    EXPECT_EQ(ruler.GetPlotChance(), 0);
    EXPECT_FALSE(ruler.CanPlot());
    CCharacter& child = Member(14, "NOR", false, 10);
    // At loyalty 0 an adult would reach 50.000, so the 0 expected here comes from his age alone.
    child.SetLoyalty(CFixedPoint::FromThousandths(0));
    EXPECT_EQ(child.GetPlotChance(), 0);
    courtier.Imprison(Tag("EAS"));
    EXPECT_EQ(courtier.GetPlotChance(), 0);
    EXPECT_FALSE(courtier.CanPlot());
}

TEST_F(PlotsTest, ADisloyalCourtierDefectsToTheOtherSideOfACivilWarOnTheDraw)
{
    CCountry& country = Country("NOR");
    country.SetStability(CFixedPoint::FromThousandths(0));
    CCharacter& plotter = Adult(20, "NOR", 0);
    m_game.playerIndex = static_cast<int32_t>(Tag("NOR").GetIndex());
    Seed(11);

    // Outside a civil war nothing is drawn.
    const CRandom before = GetGlobalRandom();
    plotter.CheckDefection();
    EXPECT_TRUE(GetGlobalRandom() == before);

    // A chance of 50.000 defects when the draw modulo 1200 is below 50.
    country.SetCivilWarOpponent(Tag("EAS"));
    ASSERT_EQ(plotter.GetPlotChance(), 50000);
    bool defected = false;
    // Each month has a chance of 50 in 1200, or 1 in 24, so 400 months are ample for one
    // defection. The prediction is checked in every month, both when he stays and when he goes.
    for (int32_t month = 0; month < 400 && !defected; ++month) {
        // The draw is made on a copy, so looking ahead does not move the real generator;
        // CheckDefection then meets the same number.
        CRandom next = GetGlobalRandom();
        const bool fires = next.Next() % 1200 < 50;
        plotter.CheckDefection();
        defected = plotter.GetCountryTag() == Tag("EAS");
        ASSERT_EQ(defected, fires) << "month " << month;
    }
    ASSERT_TRUE(defected);
    // Changing sides resets his loyalty from 0 to 40.000.
    EXPECT_EQ(plotter.GetLoyalty().GetThousandths(), 40000);
    const std::vector<CMessage> posted = CMessageHandler::GetInstance().TakePosted();
    // Calling back() on an empty vector is undefined, so the test must stop here if nothing was
    // posted.
    ASSERT_FALSE(posted.empty());
    const CMessage& message = posted.back();
    EXPECT_EQ(message.GetType(), "CHARDEFECT");
    EXPECT_EQ(message.GetFirstTag(), Tag("NOR"));
    EXPECT_EQ(*message.GetVariables().Find("TO"), Country("EAS").GetName());
    EXPECT_EQ(*message.GetVariables().Find("FROM"), country.GetName());
    // On the other side he serves another country: no further defection.
    EXPECT_FALSE(plotter.GetCountryTag() == Tag("NOR"));
}

// --- Objectives ---

TEST_F(PlotsTest, ACharacterTakesEveryObjectiveTypeOnceAndThePlayerHearsOfIt)
{
    CCharacter& character = Adult(30, "NOR", 50000);
    m_game.playerIndex = static_cast<int32_t>(Tag("NOR").GetIndex());
    Seed(3);
    std::set<std::string> taken;
    // Twenty rounds are just an upper bound. With two types open to him, the first two rounds add
    // one each and the third adds none and leaves the loop.
    for (int32_t round = 0; round < 20; ++round) {
        const size_t held = character.GetObjectives().size();
        // Given no objective, the character has to choose one himself; the growth of his list
        // shows whether he found any.
        character.SetObjective(true, nullptr);
        if (character.GetObjectives().size() == held) {
            // Nothing left to choose: no message either.
            EXPECT_TRUE(PostedTypes().empty());
            EXPECT_TRUE(TakeCharacterPopups().empty());
            break;
        }
        const CObjective& objective = *character.GetObjectives().back();
        EXPECT_TRUE(objective.IsValid());
        // Inserting a key that is already in the set returns false, so a type taken twice fails
        // here.
        EXPECT_TRUE(taken.insert(objective.GetType().GetKey()).second) << objective.GetType().GetKey();
        EXPECT_EQ(objective.GetParentCharacter(), &character);
        EXPECT_EQ(PostedTypes(), std::vector<std::string>{"OBJECTIVEACQUIRED"});
        const auto popups = TakeCharacterPopups();
        ASSERT_EQ(popups.size(), 1U);
        // The owner of the popup is the character's number, which is how an answer finds its way
        // back to him.
        EXPECT_EQ(popups[0]->GetOwner(), 30);
    }
    // The types about himself; he has no relatives, the country no
    // governorships and no neighbours.
    EXPECT_EQ(taken, (std::set<std::string>{"become_wealthy", "become_popular"}));
}

TEST_F(PlotsTest, AGivenObjectiveWaitsUntilTheActiveOneIsDone)
{
    CCharacter& character = Adult(31, "NOR", 50000);
    const CObjectiveDatabase& types = CObjectiveDatabase::GetInstance();
    // The value is read before any objective is taken, so the later checks measure just the 200
    // thousandths that the active objective adds.
    const int32_t wealthBefore = character.GetModifier().GetValue(55).GetThousandths();
    // Taken for him: its scope names him.
    auto wealthy = std::make_unique<CObjective>();
    wealthy->SetByName(character, "become_wealthy");
    character.SetObjective(false, std::move(wealthy));
    ASSERT_EQ(character.GetObjectives().size(), 1U);
    EXPECT_EQ(character.GetModifier().GetValue(55).GetThousandths(), wealthBefore + 200);
    // He already has an active objective, so this one is dropped and the count stays at 1. The
    // caller has given up ownership in either case.
    character.SetObjective(false, std::make_unique<CObjective>(types.GetByName("become_popular"), m_game.date));
    EXPECT_EQ(character.GetObjectives().size(), 1U);

    // He reaches it on the first day his wealth is at 25 (its success
    // condition), and its values no longer apply.
    character.SetWealth(CFixedPoint::FromThousandths(24999));
    character.CheckObjective();
    EXPECT_FALSE(character.GetObjectives().front()->IsFinished(m_game.date));
    character.SetWealth(CFixedPoint::FromThousandths(25000));
    character.CheckObjective();
    EXPECT_TRUE(character.GetObjectives().front()->IsFinished(m_game.date));
    EXPECT_EQ(character.GetModifier().GetValue(55).GetThousandths(), wealthBefore);
    // The finished objective no longer blocks a new one but remains in the list, hence two
    // entries.
    character.SetObjective(false, std::make_unique<CObjective>(types.GetByName("become_popular"), m_game.date));
    EXPECT_EQ(character.GetObjectives().size(), 2U);

    character.RemoveObjectiveByName("become_wealthy");
    ASSERT_EQ(character.GetObjectives().size(), 1U);
    EXPECT_EQ(character.GetObjectives().front()->GetType().GetKey(), "become_popular");
    // Removing a name he no longer holds changes nothing.
    character.RemoveObjectiveByName("become_wealthy");
    EXPECT_EQ(character.GetObjectives().size(), 1U);
}

TEST_F(PlotsTest, AtTheGameStartTheCourtLooksAtItsTitlesAndFreeAdultsTakeObjectives)
{
    LoadConditions();
    CTextReader reader("title_fleeting = { lose_trigger = { land_tech = 1 } }\n");
    // The titles loaded earlier are dropped, so title_fleeting is the one title that the court can
    // take away or grant here.
    CTitleDatabase::Destroy();
    CTitleDatabase::GetInstance().Load(reader.Get());
    const CTitle& fleeting = CTitleDatabase::GetInstance().GetTitle("title_fleeting");
    CCharacter& adult = Adult(50, "NOR", 50000);
    // The title is put straight into his list, without going through a grant.
    adult.GetTitles().PushBack(CHeldTitle(fleeting.GetIndex(), CDate("470.1.1")));
    CCharacter& busy = Adult(51, "NOR", 50000);
    const CObjectiveDatabase& types = CObjectiveDatabase::GetInstance();
    // With an active objective of his own he must come out of StartCourt still holding one.
    busy.SetObjective(false, std::make_unique<CObjective>(types.GetByName("become_wealthy"), m_game.date));
    CCharacter& child = Member(52, "NOR", false, 10);
    CCharacter& prisoner = Adult(53, "NOR", 50000);
    // Even a prisoner of his own country is not free, and so takes no objective.
    prisoner.Imprison(Tag("NOR"));
    // Level 1 meets the lose condition of title_fleeting and has to be set before StartCourt reads
    // it.
    SetLevel(1);
    Seed(5);

    m_court->StartCourt(Country("NOR"));
    EXPECT_FALSE(adult.HoldsTitle(fleeting));
    EXPECT_EQ(adult.GetObjectives().size(), 1U);
    EXPECT_EQ(busy.GetObjectives().size(), 1U);
    EXPECT_TRUE(child.GetObjectives().empty());
    EXPECT_TRUE(prisoner.GetObjectives().empty());
    // Nobody hears of it.
    EXPECT_TRUE(PostedTypes().empty());
}

TEST_F(PlotsTest, ObjectivesSucceedOrAreAbandonedByTheirConditions)
{
    LoadConditions();
    // SetLevel raises land_tech alone, so "lose" can never meet the naval_tech half of its success
    // condition. At level 2 its abort condition of 1 holds, since a condition asks for at least
    // the level named.
    CTextReader reader("win = { success = { land_tech = 2 } }\n"
                       "lose = { success = { land_tech = 2 naval_tech = 2 } abort = { land_tech = 1 } }\n");
    // These types are added to the sample ones that SetUp loaded.
    CObjectiveDatabase::GetInstance().Load(reader.Get());
    CCharacter& character = Adult(32, "NOR", 50000);
    m_game.playerIndex = static_cast<int32_t>(Tag("NOR").GetIndex());
    for (const char* name : {"win", "lose"}) {
        auto objective = std::make_unique<CObjective>();
        objective->SetByName(character, name);
        ASSERT_TRUE(objective->IsValid()) << name;
        // AddObjective does not hold back a second active objective as SetObjective does, so both
        // can be tested side by side.
        character.AddObjective(std::move(objective));
    }
    SetLevel(0);
    character.CheckObjective();
    EXPECT_EQ(character.GetObjectives().size(), 2U);
    EXPECT_FALSE(character.GetObjectives().front()->IsFinished(m_game.date));

    // Level 2: the first succeeds, the second is given up.
    SetLevel(2);
    character.CheckObjective();
    ASSERT_EQ(character.GetObjectives().size(), 1U);
    EXPECT_EQ(character.GetObjectives().front()->GetType().GetKey(), "win");
    EXPECT_TRUE(character.GetObjectives().front()->IsFinished(m_game.date));
    // Just the success is announced; giving up the other objective posts nothing.
    EXPECT_EQ(PostedTypes(), std::vector<std::string>{"OBJECTIVEACHIEVED"});
}

// --- Titles by their conditions ---

TEST_F(PlotsTest, TitlesAreLostAndGainedByTheirConditions)
{
    LoadConditions();
    // The four titles cover a loss, a gain, both at once, and a gain condition that holds from
    // level 0 but is blocked by an allow condition on naval_tech.
    CTextReader reader("title_fleeting = { lose_trigger = { land_tech = 1 } }\n"
                       "title_earned = { gain_trigger = { land_tech = 2 } }\n"
                       "title_restless = { gain_trigger = { land_tech = 2 } lose_trigger = { land_tech = 2 } }\n"
                       "title_forbidden = { allow = { naval_tech = 1 } gain_trigger = { land_tech = 0 } }\n");
    CTitleDatabase::Destroy();
    CTitleDatabase::GetInstance().Load(reader.Get());
    const CTitleDatabase& titles = CTitleDatabase::GetInstance();
    CCharacter& character = Adult(40, "NOR", 50000);
    character.GetTitles().PushBack(CHeldTitle(titles.GetTitle("title_fleeting").GetIndex(), CDate("470.1.1")));
    CScope scope(0);

    // At level 0 neither the loss nor the gains at level 2 are due, and title_forbidden is stopped
    // by its allow condition, so the count stays at 1.
    SetLevel(0);
    character.CheckTitleLoss(scope);
    EXPECT_EQ(character.GetTitles().GetCount(), 1);
    // The check puts the character into the scope it is handed and leaves him there.
    EXPECT_EQ(scope.GetCharacter(), &character);

    // Level 2 also satisfies the lose condition of 1, so title_fleeting goes in the same call that
    // brings the two new titles.
    SetLevel(2);
    character.CheckTitleLoss(scope);
    std::vector<std::string> held;
    // A removed title can remain in the list as a marked node, so a walk must skip those nodes to
    // see what he really holds.
    for (const auto* node = character.GetTitles().GetHead(); node != nullptr; node = node->GetNext())
        if (!node->IsRemoved())
            held.push_back(titles.GetTitleByIndex(node->GetValue().GetIndex()).GetKey());
    EXPECT_EQ(held, (std::vector<std::string>{"title_earned", "title_restless"}));
    // The allow conditions are read in his country: a title they refuse is
    // granted only when they are not read.
    EXPECT_FALSE(character.CanBeGrantedTitle(titles.GetTitle("title_forbidden"), false));
    EXPECT_TRUE(character.CanBeGrantedTitle(titles.GetTitle("title_forbidden"), true));
    EXPECT_EQ(character.GetTitleGrantDate(titles.GetTitle("title_earned")), m_game.date);

    // One whose lose and gain conditions both hold is taken and granted
    // again the same day.
    character.CheckTitleLoss(scope);
    EXPECT_EQ(character.GetTitles().GetCount(), 2);
    EXPECT_TRUE(character.HoldsTitle(titles.GetTitle("title_restless")));
    int32_t given = 0;
    int32_t removed = 0;
    for (const charactertest::CHistoryChange& entry : charactertest::HistoryChanges(character)) {
        given += entry.GetKeyId() == KEYWORD_GIVE_TITLE ? 1 : 0;
        removed += entry.GetKeyId() == KEYWORD_REMOVE_TITLE ? 1 : 0;
    }
    // Given are title_earned once and title_restless twice; removed are title_fleeting and
    // title_restless. The title pushed by hand at the start left no entry.
    EXPECT_EQ(given, 3);
    EXPECT_EQ(removed, 2);

    // The dead keep their titles.
    character.SetDeathDate(CDate("479.1.1"));
    SetLevel(0);
    character.CheckTitleLoss(scope);
    EXPECT_TRUE(character.HoldsTitle(titles.GetTitle("title_restless")));
}

TEST_F(PlotsTest, ATitlesEffectsNameItsCombatEventAndEachLayerUnderItsHeading)
{
    // One title has no effects at all; the other has a combat event, values for the ruler's
    // country and values scaled by a martial skill.
    CTextReader reader("title_bare = { }\n"
                       "title_marshal = { combat = rally country = { land_morale = 0.1 } martial_modifier = { "
                       "land_morale = 0.01 } }\n");
    CTitleDatabase::Destroy();
    CTitleDatabase::GetInstance().Load(reader.Get());
    EXPECT_EQ(CTitleDatabase::GetInstance().GetTitle("title_bare").GetEffectsText(), "");
    const std::string text = CTitleDatabase::GetInstance().GetTitle("title_marshal").GetEffectsText();
    // A search backwards from position 0 can match just at the start, so this asks whether the
    // text begins with the combat line.
    EXPECT_EQ(text.rfind(GetCombatEventLine(COMBAT_RALLY), 0), 0U) << text;
    // Each layer's heading is set off by a blank line, and the two line feeds are part of what is
    // searched for.
    const auto heading = [](const char* key) {
        return "\n\n" + Localise(key);
    };
    const size_t ruler = text.find(heading("AS_RULER"));
    const size_t martial = text.find(heading("PER_MARTIAL"));
    EXPECT_NE(ruler, std::string::npos) << text;
    EXPECT_NE(martial, std::string::npos) << text;
    EXPECT_LT(ruler, martial);
    // The line feeds are cut off before this search, so the heading would be found wherever it
    // stood. A layer without values gets no heading.
    EXPECT_EQ(text.find(heading("AS_GOVERNOR").substr(2)), std::string::npos);
}

TEST_F(PlotsTest, ATitlesAllowTextNamesItForTheCountryAndListsItsConditions)
{
    LoadConditions();
    CTextReader reader("title_bare = { }\n"
                       "title_marshal = { allow = { land_tech = 2 } }\n");
    CTitleDatabase::Destroy();
    CTitleDatabase::GetInstance().Load(reader.Get());
    const CTitle& bare = CTitleDatabase::GetInstance().GetTitle("title_bare");
    const CTitle& marshal = CTitleDatabase::GetInstance().GetTitle("title_marshal");
    CScope scope(0);
    // The country must be in the scope, since both the title's name and its conditions are read
    // for it.
    scope.SetThis(Tag("NOR"));
    const std::string heading = "To be made " + marshal.GetNameForCountry(Tag("NOR")) + " one must:";
    // Without conditions only the heading is left, with no line feed after it.
    EXPECT_EQ(bare.GetAllowText(scope), "To be made " + bare.GetNameForCountry(Tag("NOR")) + " one must:");
    const std::string text = marshal.GetAllowText(scope);
    // The test has to stop here on a mismatch, because the substr below would throw if the text
    // were shorter than heading and line feed.
    ASSERT_EQ(text.rfind(heading + "\n", 0), 0U) << text;
    const std::string condition = text.substr(heading.size() + 1);
    EXPECT_NE(condition.find(GetTechnologyDatabase().GetTechnology("land_tech")->GetLocalisedName()), std::string::npos)
        << text;
    EXPECT_EQ(condition.back(), '2') << "the condition's line, trimmed";
}

// --- Portrait genes ---

int32_t SharedGenes(const std::string& first, const std::string& second)
{
    // Counts equal letters at equal positions, so both strings must have at least DNA_LENGTH
    // characters.
    int32_t shared = 0;
    for (size_t i = 0; i < DNA_LENGTH; ++i)
        shared += first[i] == second[i] ? 1 : 0;
    return shared;
}

TEST_F(PlotsTest, RandomGenesAreLettersAToP)
{
    Seed(5);
    for (int32_t round = 0; round < 50; ++round) {
        const std::string dna = MakeRandomDna();
        ASSERT_EQ(dna.size(), DNA_LENGTH);
        for (const char gene : dna)
            ASSERT_TRUE(gene >= 'a' && gene <= 'p') << dna;
    }
    // Just the first character differs between the three calls. The backquote comes directly
    // before 'a' in ASCII, so the second call tests the nearest value that must still count as
    // unset.
    EXPECT_FALSE(CharFlagIsSet("000000000"));
    EXPECT_FALSE(CharFlagIsSet("`00000000"));
    EXPECT_TRUE(CharFlagIsSet("a00000000"));
}

TEST_F(PlotsTest, TwinsShareMostGenesAndAChildMixesHisParents)
{
    Seed(9);
    CCharacter& father = Adult(50, "NOR", 50000);
    CCharacter& mother = Adult(51, "NOR", 50000);
    father.GenerateDna(-1);
    // The mother has none: she gets hers first.
    CCharacter& first = Make(52, "First", "470.3.3");
    // Parents are linked before GenerateDna is called, because the child's genes are mixed from
    // theirs.
    Parent(first, &father, &mother);
    first.GenerateDna(4);
    EXPECT_TRUE(mother.HasDna());
    EXPECT_TRUE(first.HasDna());
    for (size_t i = 0; i < DNA_LENGTH; ++i)
        EXPECT_TRUE(first.GetDna()[i] >= 'a' && first.GetDna()[i] <= 'p');

    // Each new twin takes after the last one born that day.
    int32_t twinShared = 0;
    int32_t siblingShared = 0;
    // The comparison moves along with each birth. Measured against the first child, the small
    // differences from twin to twin would add up over 20 rounds.
    const CCharacter* lastTwin = &first;
    for (uint32_t round = 0; round < 20; ++round) {
        CCharacter& twin = Make(100 + round, "Twin", "470.3.3");
        Parent(twin, &father, &mother);
        twin.GenerateDna(4);
        twinShared += SharedGenes(twin.GetDna(), lastTwin->GetDna());
        lastTwin = &twin;
        // The siblings are born on one day too and so are twins of one another; what is counted is
        // the likeness between children of different days.
        CCharacter& sibling = Make(200 + round, "Sibling", "472.5.5");
        Parent(sibling, &father, &mother);
        sibling.GenerateDna(4);
        siblingShared += SharedGenes(sibling.GetDna(), twin.GetDna());
    }
    // About 95 of 100 genes of a twin, about half of a sibling's.
    EXPECT_GE(twinShared, 165);
    EXPECT_LT(siblingShared, 130);

    // Born the same day to another father: no twin.
    CCharacter& other = Adult(60, "NOR", 50000);
    // Mother and date match those of the twins and the father alone differs. He had no genes, and
    // has some once the child's are made.
    CCharacter& halfSibling = Make(61, "Half", "470.3.3");
    Parent(halfSibling, &other, &mother);
    halfSibling.GenerateDna(4);
    EXPECT_TRUE(other.HasDna());
}

TEST_F(PlotsTest, AParentWithoutGenesTakesThemFromAChildAndANewbornGetsHis)
{
    Seed(13);
    CCharacter& father = Adult(70, "NOR", 50000);
    CCharacter& mother = Adult(71, "NOR", 50000);
    CCharacter& child = Make(72, "Child", "475.1.1");
    Parent(child, &father, &mother);
    // Neither parent has genes yet, so the child's cannot be mixed from theirs.
    child.GenerateDna(-1);
    father.GenerateDna(4);
    // GenerateDna was never called on the mother, yet she has genes by now.
    EXPECT_TRUE(mother.HasDna());
    EXPECT_TRUE(father.HasDna());

    // A newborn gets genes at birth, and they travel in his block.
    CCharacter& baby = CUnbornChild(MakeCharacterRef(mother), MakeCharacterRef(father), m_game.date, false)
                           .CreateCharacter();
    EXPECT_TRUE(baby.HasDna());
    // The genes must appear in the written text exactly as GetDna returns them.
    const std::string text = scripttest::WriteText(baby);
    EXPECT_NE(text.find(baby.GetDna()), std::string::npos) << text;
}

// --- The popup of a character message ---

int32_t g_answeredOwner = 0;
// The handler below captures nothing, so it reports through these two globals.
std::string g_answeredType;

TEST(CharacterMessageTest, AClonedMessageAnswersTheSameOwner)
{
    const CCallbackMessage message(
        42,
        [](int32_t owner, const CMessage& answered) {
            g_answeredOwner = owner;
            g_answeredType = answered.GetType();
        },
        "OBJECTIVEACQUIRED", CTextVariables(), CCountryTag(), CCountryTag(), 0);
    // The answer goes to a clone, which shows that owner, handler and type are all carried over by
    // the copy.
    message.Clone()->Answer();
    EXPECT_EQ(g_answeredOwner, 42);
    EXPECT_EQ(g_answeredType, "OBJECTIVEACQUIRED");
    EXPECT_EQ(message.Clone()->GetHandler(), message.GetHandler());
}

TEST(CharacterMessageTest, TheAnswerableMessagesNoScreenTakesAreBounded)
{
    // A long game without a screen to take them: the newest stay, the
    // oldest go a quarter of the bound at a time.
    TakeCharacterPopups();
    // More than twice the bound, so the oldest have to be dropped several times over. Each
    // message's owner is its index, which makes any gap or change of order visible.
    const size_t posted = MAX_CHARACTER_POPUPS * 2 + 7;
    for (size_t i = 0; i < posted; ++i)
        PostCharacterMessage(CCallbackMessage(static_cast<int32_t>(i), nullptr, "OBJECTIVEACQUIRED", CTextVariables(),
                                              CCountryTag(), CCountryTag(), 0));
    const auto kept = TakeCharacterPopups();
    ASSERT_FALSE(kept.empty());
    EXPECT_LE(kept.size(), MAX_CHARACTER_POPUPS);
    // Right after a quarter has been dropped, about three quarters of the bound are left; from
    // there the number grows back to the bound.
    EXPECT_GE(kept.size(), MAX_CHARACTER_POPUPS * 3 / 4);
    EXPECT_EQ(kept.back()->GetOwner(), static_cast<int32_t>(posted - 1));
    // Consecutive owners up to the newest prove that messages were dropped from the old end alone.
    for (size_t i = 1; i < kept.size(); ++i)
        ASSERT_EQ(kept[i]->GetOwner(), kept[i - 1]->GetOwner() + 1);
    // The same messages were posted to the general handler too; they are cleared so that a later
    // test does not find them.
    CMessageHandler::GetInstance().TakePosted();
    EXPECT_TRUE(TakeCharacterPopups().empty());
}
} // namespace

namespace
{
TEST_F(PlotsTest, AfterHistoryTheFamilyDatabaseCompletesSpousesAndGenes)
{
    CFamilyDatabase& families = CFamilyDatabase::GetInstance();
    // Builds characters by hand and adds them to the family database, so that their marriages,
    // genes and place at court are still unfinished when the checks begin.
    auto make = [&](uint32_t number, const char* letters, bool female) -> CCharacter& {
        auto* character = new CCharacter(CId(CCharacter::ID_TYPE, number));
        character->SetBirthDate(CDate("450.1.1"));
        character->SetFemale(female);
        character->SetCountry(Tag(letters), false);
        families.AddCharacter(*character);
        return *character;
    };
    CCharacter& father = make(900, "NOR", false);
    CCharacter& mother = make(901, "NOR", true);
    CCharacter& son = make(902, "NOR", false);
    Parent(son, &father, &mother);
    // The marriage is entered on the father's side alone; FinishHistory has to add him as the
    // mother's spouse.
    father.AddSpouse(MakeCharacterRef(mother));
    CCharacter& ghost = make(903, "NOR", false);
    ghost.SetDeathDate(CDate("470.1.1"));
    // Marking him dead does not yet take him out of his country's court; that is left to
    // FinishHistory.
    families.MarkDead(ghost);
    auto inCourt = [&](const CCharacter& character) {
        const std::vector<CIdRef>& court = Country("NOR").GetCharacters();
        // The court holds references, so members are matched by id and not by address.
        return std::any_of(court.begin(), court.end(), [&](const CIdRef& member) { return member.GetId() == character.GetId(); });
    };
    // Without this the later check that he has left the court could pass although he had never
    // been in it.
    ASSERT_TRUE(inCourt(ghost));
    auto* waiting = new CCharacter(CId(CCharacter::ID_TYPE, 904));
    families.AddPendingCharacter(*waiting);
    // He is given a country while still pending, and FinishHistory must clear it again.
    waiting->SetCountryTag(Tag("EAS"));

    Seed(17);
    // The father alone has genes beforehand; ApplyDna has to supply the mother, the son and even
    // the dead man.
    father.GenerateDna(-1);
    families.FinishHistory(m_game.date);
    families.ApplyDna();

    EXPECT_TRUE(mother.IsSpouse(MakeCharacterRef(father)));
    EXPECT_FALSE(inCourt(ghost));
    EXPECT_FALSE(waiting->GetCountryTag().IsValid());
    for (const CCharacter* character : {&father, &mother, &son, &ghost})
        EXPECT_TRUE(character->HasDna()) << character->GetId().GetNumber();
}
} // namespace
