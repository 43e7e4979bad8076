// The court rules: heirs and their fallback, the new ruler's message, the
// republic's succession draw, court upkeep, marriages and the senate's vote.
#include "game/character/tests/courtsupport.h"

#include "engine/platform/localisation.h"
#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "engine/script/keywordids.h"
#include "game/definitions/gamesettings.h"
#include "game/character/job.h"
#include "game/definitions/technology.h"
#include "game/definitions/technologydatabase.h"
#include "game/definitions/modifierkind.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <set>

namespace
{
using courttest::CourtTest;
using ::testing::ElementsAre;

// Keeps the order of the list, so a test can check the ranking as well as who is in it.
std::vector<uint32_t> HeirNumbers(const CCountry& country)
{
    std::vector<uint32_t> numbers;
    for (const CIdRef& heir : country.GetHeirs())
        numbers.push_back(heir.GetId().GetNumber());
    return numbers;
}

// Builds the expected text by the same lookup and format as the game, so the tests depend on the
// key and not on the wording in the language files.
std::string Rendered(const std::string& key, const std::string& monarchName = std::string())
{
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, key);
    text.AddVariable("MONARCHNAME", monarchName);
    return text.GetString(GetSettings().GetTextFormat());
}

TEST_F(CourtTest, AMonarchyRanksTheRulersSonsFirst)
{
    CCountry& country = Country("NOR");
    CCharacter& ruler = Member(101, "NOR", false, 50);
    CCharacter& daughter = Member(102, "NOR", true, 22);
    CCharacter& son = Member(103, "NOR", false, 20);
    CCharacter& stranger = Member(104, "NOR", false, 40, "juni");
    Parent(daughter, &ruler, nullptr);
    Parent(son, &ruler, nullptr);
    country.SetMonarch(ruler);
    // The daughter is two years older than the son and still comes last. A score of 0 moves her
    // behind the stranger but does not strike her from the list, and the ruler himself is not in
    // it.
    EXPECT_THAT(HeirNumbers(country), ElementsAre(103, 104, 102));
    // Agnatic succession: the eldest son first, a stranger by his
    // popularity and prominence, a daughter not at all.
    EXPECT_EQ(son.GetLastHeirScore(), 1000000000);
    EXPECT_EQ(daughter.GetLastHeirScore(), 0);
    // Scores are in thousandths, so this is 100.000 against the son's 1000000.000.
    EXPECT_EQ(stranger.GetLastHeirScore(), 100000);
}

TEST_F(CourtTest, ARepublicWithoutCandidatesUnderTheTermRanksWithTheTermIgnored)
{
    CCountry& country = Country("ALD");
    CCharacter& consul = Member(101, "ALD", false, 50);
    CCharacter& former = Member(102, "ALD", false, 45);
    Member(103, "ALD", true, 30);
    country.SetMonarch(consul);
    // Four years into a five-year term: no candidate under the term.
    former.SetLastRulerTerm(CDate::FromHours(m_game.date.GetHours() - 4 * 8760));
    country.RecalculateHeirs();
    EXPECT_FALSE(country.IsRulerCandidate(former, false));
    EXPECT_TRUE(country.IsRulerCandidate(former, true));
    // The strict ranking finds nobody, so the list is made again without regard to the term and
    // the former consul enters it. The woman 103 and the ruling consul stay out even then.
    EXPECT_THAT(HeirNumbers(country), ElementsAre(102));

    former.SetLastRulerTerm(CDate::FromHours(m_game.date.GetHours() - 5 * 8760));
    // Exactly five years are enough: the term counts as served on the day it is full.
    EXPECT_TRUE(country.IsRulerCandidate(former, false));
    EXPECT_FALSE(country.IsRulerCandidate(consul, false));
}

TEST_F(CourtTest, ARepublicKeepsItsValidPartyLeadersAndReplacesTheOthers)
{
    CCountry& country = Country("ALD");
    CCharacter& kept = Member(101, "ALD", false, 50);
    CCharacter& dead = Member(102, "ALD", false, 45);
    Member(103, "ALD", false, 40);
    Member(104, "ALD", false, 35);
    country.GetParty(0).SetLeader(kept);
    country.GetParty(1).SetLeader(dead);
    // He has to be made leader before he dies, so that the check finds a party whose leader is no
    // longer valid.
    dead.Die(m_game.date);

    m_court->ValidatePartyLeaders(country);
    EXPECT_EQ(country.GetParty(0).GetLeader().GetId(), kept.GetId());
    std::set<uint32_t> leaders;
    for (int32_t party = 1; party < PARTY_COUNT; ++party) {
        const uint32_t leader = country.GetParty(party).GetLeader().GetId().GetNumber();
        EXPECT_NE(leader, dead.GetId().GetNumber()) << party;
        // An id of 0 means a party without a leader. That is allowed, since only two men are free
        // and neither may lead twice.
        if (leader != 0) {
            EXPECT_TRUE(leaders.insert(leader).second) << "a man leads two parties";
        }
    }
    // Both free men must have been given a party, and the leader who was kept must not appear here
    // a second time.
    EXPECT_EQ(leaders, (std::set<uint32_t>{103, 104}));
}

TEST_F(CourtTest, HeirScoresBelowOneAreRankedAgainWithTheTermIgnored)
{
    CCountry& country = Country("ALD");
    CCharacter& weak = Member(101, "ALD", false, 50);
    // At 0.999 his score stays below 1.000, which is not enough for the first ranking. As he is
    // the only candidate added, the list would be empty without the second one.
    weak.SetPopularity(CFixedPoint::FromThousandths(999));
    country.RecalculateHeirs();
    EXPECT_LT(weak.GetLastHeirScore(), 1000);
    EXPECT_THAT(HeirNumbers(country), ElementsAre(101));
}

struct SStatCase
{
    int32_t martial;
    int32_t finesse;
    int32_t charisma;
    const char* key;
};

class NewRulerMessageTest : public CourtTest, public ::testing::WithParamInterface<SStatCase>
{
};

TEST_P(NewRulerMessageTest, ThePlayerHearsOfTheNewRulersStrength)
{
    // The player has to be in the new ruler's country, because only then is the message NEWMON
    // with its STAT text posted; other countries get NEWMONOTHER.
    m_game.playerIndex = Tag("NOR").GetIndex();
    CCharacter& ruler = Member(101, "NOR", false, 40);
    ruler.SetMartial(GetParam().martial);
    ruler.SetFinesse(GetParam().finesse);
    ruler.SetCharisma(GetParam().charisma);
    // The attributes are set first and the sums rebuilt after them, both before the crowning that
    // posts the message.
    ruler.RecalculateModifiers();
    // The sample traits add nothing to the attributes of this ruler.
    ASSERT_EQ(ruler.GetModifier().GetValue(110).GetThousandths(), 0);
    Country("NOR").SetMonarch(ruler);
    const std::vector<CMessage> messages = CMessageHandler::GetInstance().TakePosted();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].GetType(), "NEWMON");
    EXPECT_EQ(*messages[0].GetVariables().Find("STAT"), Rendered(GetParam().key, ruler.GetName()));
    EXPECT_EQ(*messages[0].GetVariables().Find("RISE"), Rendered("MONARCH_HOW_KING"));
}

// Three equal attributes give a level: 3 is inferior, 4 and 5 are average, 6 is superior. Uneven
// ones name the strongest side instead, even when the others are poor, as finesse does with 2, 7,
// 2. In 7, 7, 2 martial and finesse are level, and martial takes the tie.
INSTANTIATE_TEST_SUITE_P(Stats, NewRulerMessageTest,
                         ::testing::Values(SStatCase{3, 3, 3, "NEWMON_INFERIOR"}, SStatCase{4, 4, 4, "NEWMON_AVARAGE"},
                                           SStatCase{5, 5, 5, "NEWMON_AVARAGE"}, SStatCase{6, 6, 6, "NEWMON_SUPERIOR"},
                                           SStatCase{7, 7, 2, "NEWMON_GOODMIL"}, SStatCase{2, 7, 2, "NEWMON_GOODADM"},
                                           SStatCase{2, 3, 6, "NEWMON_GOODDIP"}));

TEST_F(CourtTest, ARepublicReelectingItsConsulSaysSoAndOtherCountriesGetTheOtherMessage)
{
    CCharacter& consul = Member(101, "ALD", false, 50);
    Country("ALD").SetMonarch(consul);
    // Throws away the message of the first crowning, so that the single message counted below is
    // that of the re-election.
    CMessageHandler::GetInstance().TakePosted();
    Country("ALD").SetMonarch(consul);
    const std::vector<CMessage> messages = CMessageHandler::GetInstance().TakePosted();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].GetType(), "NEWMONOTHER");
    EXPECT_EQ(*messages[0].GetVariables().Find("RISE"), Rendered("MONARCH_HOW_PRES2"));
    // MOURN is present but empty, while STAT is missing altogether, for which Find returns null.
    // The two must not be confused, as the value of a missing variable cannot be read.
    EXPECT_EQ(*messages[0].GetVariables().Find("MOURN"), "");
    EXPECT_EQ(messages[0].GetVariables().Find("STAT"), nullptr);
}

TEST_F(CourtTest, TheRepublicDrawWeighsTheLeadingHeirsFiveTwoAndOne)
{
    CCountry& country = Country("ALD");
    std::vector<CCharacter*> heirs;
    // Popular enough for 5, 4 and 3 votes of their party's senators.
    const int32_t popularity[3] = {55000, 45000, 35000};
    for (uint32_t i = 0; i < 3; ++i) {
        CCharacter& heir = Member(101 + i, "ALD", false, 40 - static_cast<int32_t>(i));
        // With the country's own religion and culture for all three, the heirs differ only in age
        // and popularity.
        heir.SetReligion(&country.GetReligion());
        heir.SetCulture(&country.GetPrimaryCulture());
        heir.SetPopularity(CFixedPoint::FromThousandths(popularity[i]));
        heirs.push_back(&heir);
    }
    country.RecalculateHeirs();
    // The division drops the thousandths, so only whole votes are compared: 5, 4 and 3.
    for (uint32_t i = 0; i < 3; ++i)
        ASSERT_EQ(heirs[i]->GetLastHeirScore() / 1000, 5 - static_cast<int64_t>(i)) << i;
    // A fixed seed makes the forty draws the same in each run, which the checks on the second and
    // third heir at the end rely on.
    GetSystem()->SetRandomSeed(4711);
    SeedGlobalRandom();
    std::array<int32_t, 3> chosen{};
    for (int32_t round = 0; round < 40; ++round) {
        for (CCharacter* heir : heirs) {
            // The winner of the last round is still marked as ruler with a term just begun, which
            // would keep him out of the next ranking. Both marks are wiped, and the throne
            // emptied, before the heirs are ranked again.
            heir->SetRuler(false);
            heir->SetLastRulerTerm(CDate());
        }
        country.InstallMonarch(CIdRef(), false);
        country.RecalculateHeirs();
        ASSERT_THAT(HeirNumbers(country), ElementsAre(101, 102, 103));
        // A copy of the generator is asked for its next number, so the global one does not move
        // on. ChooseNewRuler then draws that same number, provided nothing else draws in between.
        CRandom next = GetGlobalRandom();
        const int32_t remainder = next.Next() % 9;
        // Of the nine remainders, 0 to 5 choose the first heir, 6 and 7 the second and 8 the
        // third. A draw of 25 leaves 7 and so crowns the second.
        const size_t expected = remainder <= 5 ? 0 : remainder <= 7 ? 1 : 2;
        country.ChooseNewRuler();
        ASSERT_EQ(country.GetMonarch().GetId(), heirs[expected]->GetId()) << "remainder " << remainder;
        ++chosen[expected];
    }
    // Makes sure the rounds did reach the lesser heirs; otherwise a rule that simply takes the
    // first could pass.
    EXPECT_GT(chosen[1], 0);
    EXPECT_GT(chosen[2], 0);
}

TEST_F(CourtTest, ACountryWithoutHeirsGetsANewRulerOnlyWhileAGameRuns)
{
    CCountry& country = Country("RED");
    // Outside a running game the call leaves the throne empty and creates nobody.
    m_game.inGame = false;
    country.ChooseNewRuler();
    EXPECT_EQ(country.GetMonarch().Get<CCharacter>(), nullptr);
    m_game.inGame = true;
    country.ChooseNewRuler();
    const CCharacter* ruler = country.GetMonarch().Get<CCharacter>();
    ASSERT_NE(ruler, nullptr);
    EXPECT_TRUE(ruler->IsRuler());
    EXPECT_EQ(ruler->GetCountryTag(), Tag("RED"));
    // The man created for the throne takes the country's primary culture.
    EXPECT_EQ(ruler->GetCulture(), &country.GetPrimaryCulture());
}

TEST_F(CourtTest, TheDeadRulersHeirSucceedsHim)
{
    CCountry& country = Country("NOR");
    CCharacter& ruler = Member(101, "NOR", false, 60);
    CCharacter& son = Member(102, "NOR", false, 30);
    Parent(son, &ruler, nullptr);
    country.SetMonarch(ruler);
    // Die settles the succession by itself, without a daily update. The son must therefore be
    // linked and the heirs ranked before this call.
    ruler.Die(m_game.date);
    EXPECT_EQ(country.GetMonarch().GetId(), son.GetId());
    EXPECT_FALSE(ruler.IsRuler());
    EXPECT_TRUE(son.IsRuler());
    // Only the son is left: the dead ruler leaves the court's list and is kept among the previous
    // monarchs.
    EXPECT_EQ(country.GetCharacters().size(), 1u);
    ASSERT_FALSE(country.GetPreviousMonarchs().empty());
    EXPECT_EQ(country.GetPreviousMonarchs().back().GetId(), ruler.GetId());
}

TEST_F(CourtTest, TheRulerAndTheHoldersOfOfficeAddTheirPartsToTheCountrysSum)
{
    CCountry& country = Country("NOR");
    CCharacter& ruler = Member(101, "NOR", false, 60);
    CCharacter& idler = Member(102, "NOR", false, 30);
    country.SetMonarch(ruler);
    const int32_t kind = FindModifierKind(KEYWORD_LAND_MORALE)->GetIndex();
    // Both men get the same 0.100, so only the ruler's office can explain why one part is counted
    // and the other is not.
    for (CCharacter* member : {&ruler, &idler})
        member->GetModifierPart(CCharacter::MODIFIER_COUNTRY).SetValue(kind, CFixedPoint::FromThousandths(100));
    country.RecalculateModifier();
    std::vector<const CModifier*> sources;
    for (const CModifier* source : country.GetModifier().GetChildren())
        sources.push_back(source);
    // The sources are compared by address. The sum has to refer to the ruler's own part, and an
    // equal value held elsewhere would not do.
    EXPECT_THAT(sources, testing::Contains(&ruler.GetModifierPart(CCharacter::MODIFIER_COUNTRY)));
    EXPECT_THAT(sources, testing::Not(testing::Contains(&idler.GetModifierPart(CCharacter::MODIFIER_COUNTRY))));
    // Then every member rebuilt his own sums from the country's new one.
    for (CCharacter* member : {&ruler, &idler})
        EXPECT_GT(std::ranges::count(member->GetModifier().GetChildren(), &country.GetModifier()), 0);
}

// The court of countries that know the sample technologies.
class CourtOfficesTest : public CourtTest
{
protected:
    void SetUp() override
    {
        CourtTest::SetUp();
        // The technologies are loaded before the countries are read again, so that the countries
        // can know them.
        GetTechnologyDatabase().Load(*typestest::OpenDataFile("common/technology.txt"));
        {
            // The working directory is changed for this block alone and is restored when the
            // object goes out of scope.
            const CWorkingDirectory data(typestest::DATA_DIR);
            GetCountryDatabase().Load(*typestest::OpenDataFile("common/countries.txt"));
        }
        // Each of the five gets one province, numbered by the index of its tag, so that none of
        // them counts as landless.
        for (const char* letters : {"ALD", "EAS", "NOR", "RED", "WES"})
            Country(letters).GetOwnedProvinces().PushBack(static_cast<int32_t>(Tag(letters).GetIndex()));
    }
    void TearDown() override
    {
        // The reverse of the set-up: the court goes first, while the technologies its countries
        // refer to still exist.
        CourtTest::TearDown();
        DestroyTechnologyDatabase();
    }
};

TEST_F(CourtOfficesTest, AnEmptyTechnologyOfficeGoesToTheFinestAdultAtCourtButNotTheRuler)
{
    const CTechnologyDatabase& technologies = GetTechnologyDatabase();
    ASSERT_GT(technologies.GetTechnologyCount(), 0);
    CCountry& country = Country("NOR");
    CCharacter& ruler = Member(101, "NOR", false, 60);
    CCharacter& dull = Member(102, "NOR", false, 30);
    CCharacter& clever = Member(103, "NOR", false, 30);
    CCharacter& child = Member(104, "NOR", false, 5);
    // The ruler and the child are given the highest finesse on purpose. With 9 against 5 they
    // would win the office if they were not excluded.
    ruler.SetFinesse(9);
    dull.SetFinesse(1);
    clever.SetFinesse(5);
    child.SetFinesse(9);
    country.SetMonarch(ruler);
    ASSERT_GE(technologies.GetTechnologyCount(), 2);
    const CTechnology& first = *technologies.GetTechnologyByIndex(0);
    const CTechnology& second = *technologies.GetTechnologyByIndex(1);
    // The offices are filled in the order of their index. The clever man takes the first and is
    // then no longer free, so the second falls to the dull one despite his finesse of 1.
    country.FillVacantPosts();
    EXPECT_EQ(country.GetTechLeader(first).GetId(), clever.GetId());
    ASSERT_TRUE(clever.HasJob());
    EXPECT_TRUE(clever.GetJob().IsCountryJob());
    // A man with a post is not moved to the next one.
    EXPECT_EQ(country.GetTechLeader(second).GetId(), dull.GetId());
    // A held office stays with its holder.
    clever.SetFinesse(0);
    country.FillVacantPosts();
    EXPECT_EQ(country.GetTechLeader(first).GetId(), clever.GetId());
}

TEST_F(CourtOfficesTest, APostIsFilledAlikeOnTheMachineOfItsPlayerAndOnEveryOther)
{
    const CTechnology& office = *GetTechnologyDatabase().GetTechnologyByIndex(0);
    // NOR's player sits at this machine, EAS's at another; WES is the
    // computer's. Only the computer's new office holder is made loyal.
    m_game.playerIndex = Tag("NOR").GetIndex();
    // EAS must come out like NOR although its player is elsewhere. If only the local player were
    // asked, EAS's courtier would have a loyalty of 100.000 here and 40.000 on his player's
    // machine, and the two games would drift apart.
    m_game.otherPlayers = {Tag("EAS").GetIndex()};
    const struct
    {
        const char* letters;
        uint32_t firstId;
        int32_t loyalty;
    } cases[] = {{"NOR", 201, 40'000}, {"EAS", 211, 40'000}, {"WES", 221, 100'000}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.letters);
        CCountry& country = Country(test.letters);
        CCharacter& ruler = Member(test.firstId, test.letters, false, 60);
        CCharacter& courtier = Member(test.firstId + 1, test.letters, false, 30);
        courtier.SetFinesse(5);
        courtier.SetLoyalty(CFixedPoint::FromThousandths(40'000));
        country.SetMonarch(ruler);
        country.FillVacantPosts();
        ASSERT_EQ(country.GetTechLeader(office).GetId(), courtier.GetId());
        EXPECT_EQ(courtier.GetLoyalty().GetThousandths(), test.loyalty);
    }
}

TEST_F(CourtTest, UpkeepFillsTheCourtToEightThenMenForThePosts)
{
    CCountry& country = Country("WES");
    // Even steps give women, so the court starts with three women and two men.
    for (uint32_t i = 0; i < 5; ++i)
        Member(101 + i, "WES", i % 2 == 0, 30);
    country.UpdateCourt(false);
    const std::vector<CIdRef>& court = country.GetCharacters();
    ASSERT_GE(court.size(), 8u);
    std::vector<bool> female;
    // The places 5 to 7 hold the three who fill the court to eight. They bring it to five women
    // and three men, so at least one more man has to be created for the four posts.
    for (size_t i = 5; i < 8; ++i)
        female.push_back(FindCharacter(court[i])->IsFemale());
    EXPECT_THAT(female, ElementsAre(true, false, true));
    // Four posts at least: every man of the court but the ruler counts.
    int32_t men = 0;
    for (const CIdRef& member : court)
        men += FindCharacter(member)->IsFemale() ? 0 : 1;
    EXPECT_GE(men, 4);
    // The court is a reference to the live list and grows with it, so the size has to be copied
    // before the second call. That call must add nobody.
    const size_t size = court.size();
    country.UpdateCourt(false);
    EXPECT_EQ(country.GetCharacters().size(), size);
}

TEST_F(CourtTest, AnEqualMatchGoesToTheLaterCandidateAndFertilityWeighs)
{
    CCountry& country = Country("NOR");
    CCharacter& groom = Member(101, "NOR", false, 30);
    groom.SetProminence(CFixedPoint::FromThousandths(90000));
    // 4.000 x 0.500 and 2.000 x 1.000: equal, the later one is chosen.
    CCharacter& first = Member(102, "NOR", true, 31, "juni");
    first.SetProminence(CFixedPoint::FromThousandths(80000));
    first.SetFertility(CFixedPoint::FromThousandths(500));
    CCharacter& second = Member(103, "NOR", true, 33, "juni");
    second.SetProminence(CFixedPoint::FromThousandths(70000));
    second.SetFertility(CFixedPoint::FromThousandths(1000));
    // An unmarried woman who is neither ruler nor heir does not seek.
    CCharacter& single = Member(104, "NOR", true, 34, "juni");
    // The groom is the only man added here, so one marriage at most can come of it and both other
    // women must still be single.
    country.ArrangeMarriages();
    EXPECT_TRUE(groom.IsSpouse(MakeCharacterRef(second)));
    EXPECT_TRUE(second.IsSpouse(MakeCharacterRef(groom)));
    EXPECT_FALSE(first.IsMarried(m_game.date));
    EXPECT_FALSE(single.IsMarried(m_game.date));
}

TEST_F(CourtTest, AFriendOutweighsAYoungerWoman)
{
    CCountry& country = Country("NOR");
    CCharacter& groom = Member(101, "NOR", false, 30);
    CCharacter& friendly = Member(102, "NOR", true, 34, "juni");
    Member(103, "NOR", true, 31, "juni");
    // The women are 34 and 31 and the groom is 30, so age alone would favour the other one. The
    // friendship has to outweigh three years.
    friendly.AddFriend(groom, m_game.date);
    country.ArrangeMarriages();
    EXPECT_TRUE(groom.IsSpouse(MakeCharacterRef(friendly)));
}

TEST_F(CourtTest, TheSenateVotesBySeatsAndTies)
{
    CCountry& country = Country("ALD");
    CCharacter& consul = Member(101, "ALD", false, 50);
    // Without popularity the consul adds nothing of his own, and the result depends on opinions
    // and seats alone.
    consul.SetPopularity(CFixedPoint());
    consul.SetParty(PARTY_MILITARY);
    country.SetMonarch(consul);
    country.GetParty(PARTY_MILITARY).SetLeader(consul);
    std::string text;
    // The consul's own party backs him against its opinion; the others
    // give nothing at opinion 0 and popularity 0.
    const int32_t seats = country.GetPartySeats(PARTY_MILITARY);
    // Against an opinion of -100 the ruler's own party still gives half its seats, rounded down: 7
    // of 15, for example.
    EXPECT_EQ(country.GetSenateApproval({-100, 0, 0, 0, 0}, text), seats / 2);
    EXPECT_THAT(text, ::testing::HasSubstr("(50.0%)"));
    EXPECT_THAT(text, ::testing::HasSubstr("(0.0%)"));
    // The text must neither begin nor end with white space.
    EXPECT_EQ(text, Trim(text));
    // An opinion of 250 gives all the seats of the party and no more, so the share stops at the
    // whole.
    EXPECT_EQ(country.GetSenateApproval({250, 0, 0, 0, 0}, text), seats);
    // The vote without its text counts the same seats.
    for (const std::array<int32_t, PARTY_COUNT>& opinions :
         {std::array<int32_t, PARTY_COUNT>{-100, 0, 0, 0, 0}, {250, 0, 0, 0, 0}, {0, 60, -30, 100, -100},
          {99, 101, 5, -5, 45}})
        EXPECT_EQ(country.GetSenateApproval(opinions), country.GetSenateApproval(opinions, text));
}
} // namespace

namespace
{
TEST_F(CourtTest, TheCourtActionTestsProtectTheRulersFamily)
{
    CCountry& country = Country("NOR");
    CCharacter& king = Member(101, "NOR", false, 50);
    CCharacter& queen = Member(102, "NOR", true, 45, "juni");
    CCharacter& prince = Member(103, "NOR", false, 12);
    CCharacter& courtier = Member(104, "NOR", false, 30, "juni");
    CCharacter& foreigner = Member(105, "RED", false, 30, "juni");
    Parent(prince, &king, &queen);
    country.SetMonarch(king);
    king.Marry(queen, false);
    // Plenty of money, so that each refusal up to the next change of the treasury comes from who
    // the target is and not from the cost.
    country.SetTreasury(CFixedPoint::FromThousandths(1000000));

    EXPECT_FALSE(country.CanImprison(&king));
    EXPECT_FALSE(country.CanImprison(&queen));
    EXPECT_FALSE(country.CanImprison(&prince));
    EXPECT_TRUE(country.CanImprison(&courtier));
    EXPECT_FALSE(country.CanImprison(&foreigner));
    // Null is refused here, while CanAssassinate accepts it below; the two tests do not treat a
    // missing target alike.
    EXPECT_FALSE(country.CanImprison(nullptr));
    for (CCharacter* protectedOne : {&king, &queen, &prince}) {
        EXPECT_FALSE(country.CanSmear(protectedOne));
        EXPECT_FALSE(country.CanAssassinate(protectedOne));
    }
    // A foreigner can be smeared or assassinated but not imprisoned.
    EXPECT_TRUE(country.CanSmear(&foreigner));
    EXPECT_TRUE(country.CanAssassinate(nullptr));
    EXPECT_TRUE(country.CanAssassinate(&courtier));
    // One thousandth short of the define: refused at home, not abroad.
    country.SetTreasury(CFixedPoint::FromThousandths(GetDefines().GetCharacter(20).GetThousandths() - 1));
    EXPECT_FALSE(country.CanAssassinate(&courtier));
    EXPECT_TRUE(country.CanAssassinate(&foreigner));
}

TEST_F(CourtTest, IntrigueAndAssassinationChancesKeepTheirBounds)
{
    CCharacter& target = Member(101, "NOR", false, 40);
    CCharacter& plotter = Member(102, "RED", false, 40, "juni");
    target.SetMartial(0);
    target.SetCharisma(0);
    target.SetFinesse(0);
    plotter.SetFinesse(0);
    // The sums are rebuilt after the attributes change, because the expected chance is computed
    // from them.
    target.RecalculateModifiers();
    plotter.RecalculateModifiers();
    const int32_t base = GetDefines().GetCharacter(9).GetThousandths() + plotter.GetIntrigueSkill().GetThousandths() -
                         target.GetModifier().GetValue(65).GetThousandths();
    EXPECT_EQ(CCountry::GetIntrigueChance(target, plotter).GetThousandths(), std::clamp(base, 0, 1000));
    // The factor is applied to the chance before it is limited. A base of 500 gives 330, while 15
    // gives 9, which is raised to 10, and a negative base ends at 10 too.
    EXPECT_EQ(CCountry::GetAssassinationChance(target, plotter).GetThousandths(), std::clamp(base * 660 / 1000, 10, 1000));
    // A guarded ruler: the chance never falls below 0.010.
    target.SetCharisma(100);
    Country("NOR").SetMonarch(target);
    EXPECT_EQ(CCountry::GetIntrigueChance(target, plotter).GetThousandths(), 0);
    EXPECT_EQ(CCountry::GetAssassinationChance(target, plotter).GetThousandths(), 10);
}

TEST_F(CourtTest, CivilWarFollowersComeByLoyaltyAndBringTheirFamilies)
{
    CCountry& country = Country("NOR");
    CCharacter& king = Member(101, "NOR", false, 60);
    CCharacter& rebel = Member(102, "NOR", false, 40, "juni");
    CCharacter& rebelWife = Member(103, "NOR", true, 35, "juni");
    CCharacter& rebelSon = Member(104, "NOR", false, 10, "juni");
    rebel.Marry(rebelWife, false);
    Parent(rebelSon, &rebel, &rebelWife);
    CCharacter& loyal = Member(105, "NOR", false, 40, "vali");
    CCharacter& traitor = Member(106, "NOR", false, 40, "vali");
    CCharacter& unmarried = Member(107, "NOR", true, 30, "vali");
    country.SetMonarch(king);
    loyal.SetLoyalty(CFixedPoint::FromThousandths(100000));
    // No loyalty at all and a rivalry with the king push his score below 0, so that his choice
    // does not depend on luck.
    traitor.SetLoyalty(CFixedPoint());
    traitor.AddRival(king, m_game.date);

    // The counter is reset after the court is set up, so that it counts the draws of the gathering
    // alone.
    GetSystem()->SetRandomCount(0);
    std::vector<CCharacter*> followers;
    country.GatherCivilWarFollowers(&rebel, nullptr, followers, true);
    // The leader's family first; the loyal man makes no draw, the traitor
    // (score below 0) always follows.
    EXPECT_EQ(GetSystem()->GetRandomCount(), 1);
    // The order matters as well: wife, son, then the traitor. The leader is not listed among his
    // own followers.
    EXPECT_THAT(followers, ElementsAre(&rebelWife, &rebelSon, &traitor));
    EXPECT_FALSE(std::find(followers.begin(), followers.end(), &unmarried) != followers.end());
}

TEST_F(CourtTest, OnlyATribeKeepsClanChiefs)
{
    CCountry& tribe = Country("EAS");
    CCharacter& elder = Member(101, "EAS", false, 60, "vali");
    Member(102, "EAS", false, 20, "vali");
    CCharacter& other = Member(103, "EAS", false, 30, "juni");
    tribe.UpdateClanChiefs();
    // Two families are at court, so there are two chiefs. In the family with two men it is the one
    // of 60 and not the one of 20.
    ASSERT_EQ(tribe.GetClanChiefs().size(), 2u);
    EXPECT_TRUE(elder.IsClanChief());
    EXPECT_TRUE(other.IsClanChief());

    CCountry& kingdom = Country("NOR");
    // A chief is put into the list by hand, so that the update has something to remove; an empty
    // list would prove nothing.
    kingdom.GetClanChiefList().push_back(MakeCharacterRef(elder));
    kingdom.UpdateClanChiefs();
    EXPECT_TRUE(kingdom.GetClanChiefs().empty());
}
} // namespace

namespace
{
TEST_F(CourtTest, ALandlessCourtScatters)
{
    CCountry& country = Country("NOR");
    CCharacter& man = Member(101, "NOR", false, 40);
    man.SetProminence(CFixedPoint::FromThousandths(999)); // below 1: always dies
    CCharacter& wife = Member(102, "NOR", true, 35, "juni");
    CCharacter& husband = Member(103, "RED", false, 40, "juni");
    // Her husband belongs to another country, which gives the wife somewhere to go. The widow has
    // no such tie and dies.
    wife.Marry(husband, false);
    CCharacter& widow = Member(104, "NOR", true, 50, "juni");
    CCharacter& child = Member(105, "NOR", false, 5);
    Parent(child, &man, nullptr);
    country.GetOwnedProvinces().Clear();
    country.DissolveCourt();
    EXPECT_FALSE(man.IsLiving(m_game.date));
    EXPECT_FALSE(widow.IsLiving(m_game.date));
    // The child joined the court after his father, who is already dead when his own turn comes.
    EXPECT_FALSE(child.IsLiving(m_game.date)); // his father died first
    EXPECT_TRUE(wife.IsLiving(m_game.date));
    // She lives on but no longer belongs to NOR, so nobody is left in the list of its court.
    EXPECT_FALSE(wife.GetCountryTag() == Tag("NOR"));
    EXPECT_TRUE(country.GetCharacters().empty());
}
} // namespace
