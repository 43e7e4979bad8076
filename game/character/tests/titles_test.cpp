/*
 * Checks how titles are loaded, looked up, held and lost, and how a post makes its holder count as
 * holding a title that is not on his own list. The tests on the fixture first load titles into the
 * one shared database, from a few lines of script or from the sample set, and then look them up by
 * tag or by type. That order matters, because a character's title entries and a job's title are
 * both resolved through the database. The revolt chance of a dismissal is pure arithmetic, so its
 * test needs neither the fixture nor any titles. The job tests reuse the fixture, since a job
 * names its title through the same database.
 */
#include "game/character/tests/charactersupport.h"

#include "game/character/job.h"
#include "game/character/title.h"
#include "game/definitions/technologydatabase.h"

#include <gtest/gtest.h>

namespace
{
using charactertest::CharacterTest;
using charactertest::CTextReader;
using scripttest::ReadText;
using scripttest::WriteText;

class TitlesTest : public CharacterTest
{
protected:
    // A second call within a test replaces what the first one loaded, so a title or a type must be
    // looked up again afterwards.
    static void LoadTitles(const std::string& text)
    {
        CTextReader reader(text);
        CTitleDatabase::GetInstance().Load(reader.Get());
    }
    // An unknown tag gives the null title, so a mistyped tag shows up as an invalid title and not
    // as a failed lookup.
    static CTitle& Title(const std::string& tag) { return CTitleDatabase::GetInstance().GetTitle(tag); }
};

TEST_F(TitlesTest, LoadingLogsEveryTitleAndCountsTheCourt)
{
    // Two entries hold edge cases: title_priest has a gain_trigger with nothing in it, and
    // title_friend gives its courtier flag a value that is neither yes nor no.
    LoadTitles("title_ruler = { prominence = 20 }\n"
               "title_senator = { senatorial = yes }\n"
               "title_priest = { courtier = yes combat = rally gain_trigger = { } }\n"
               "title_friend = { grantable = yes grant_limit = 2 courtier = maybe }\n");
    // The null title takes index 0 with an empty tag and name, so the first title of the text is
    // number 1. Titles are numbered in the order of the text, and a tag without a text of its own,
    // such as title_priest, is logged under the tag itself.
    EXPECT_EQ(SetupLines("Title #"),
              (std::vector<std::string>{"Title #0 tag =  name = \n", "Title #1 tag = title_ruler name = Ruler\n",
                                        "Title #2 tag = title_senator name = Senator\n",
                                        "Title #3 tag = title_priest name = title_priest\n",
                                        "Title #4 tag = title_friend name = title_friend\n"}));
    const CTitleDatabase& titles = CTitleDatabase::GetInstance();
    // Four titles from the text and the null title make five.
    EXPECT_EQ(titles.GetCount(), 5);
    // Only title_priest counts: a flag is set by the value yes alone, so "courtier = maybe" leaves
    // title_friend out.
    EXPECT_EQ(titles.GetCourtierCount(), 1);
    EXPECT_EQ(titles.GetSenatorialCount(), 1);
    // An empty gain condition never gains the title by itself.
    EXPECT_TRUE(titles.GetGainedTitles().empty());
    EXPECT_EQ(Title("title_priest").GetCombatEvent(), COMBAT_RALLY);
    EXPECT_EQ(Title("title_friend").GetGrantLimit(), 2);
    EXPECT_TRUE(Title("title_friend").IsGrantable());
    EXPECT_FALSE(Title("title_friend").IsCourtier());
    // A title that gives no grant_limit may be granted once.
    EXPECT_EQ(Title("title_senator").GetGrantLimit(), 1);
    // The script's 20 is a fixed-point 20.000, which is 20000 thousandths. The key is not one of
    // the title's own keywords, so it ends up among the title's own modifier values.
    EXPECT_EQ(Title("title_ruler").GetValue(120).GetThousandths(), 20000);
}

TEST_F(TitlesTest, TypesNameThePostsTitles)
{
    LoadSampleTitles();
    EXPECT_TRUE(ErrorLines().empty()) << ErrorLines().front();
    const CTitleDatabase& titles = CTitleDatabase::GetInstance();
    // Type 9 is left out here because it has no tag; the loop further down checks it together with
    // the numbers outside the range.
    const std::pair<int32_t, const char*> types[] = {
        {1, "title_land_tech"}, {2, "title_naval_tech"}, {3, "title_construction_tech"}, {4, "title_civic_tech"},
        {5, "title_religious_tech"}, {6, "title_governor"}, {7, "title_general"}, {8, "title_admiral"},
        {10, "title_ruler"},
    };
    for (const auto& [type, tag] : types) {
        EXPECT_EQ(titles.GetTitleByType(type).GetKey(), tag);
        EXPECT_TRUE(titles.GetTitleByType(type).IsOfficeTitle());
    }
    for (const int32_t type : {0, 9, 11, -1})
        EXPECT_FALSE(titles.GetTitleByType(type).IsValid()) << type;
    // Type 9 gives the null title, so the null title counts as an office.
    EXPECT_TRUE(CNullTitle::GetInstance().IsOfficeTitle());
    EXPECT_FALSE(Title("title_senator").IsOfficeTitle());
    // Indexes run from 0 to the count less one, so the count itself is the first index past the
    // end and gives the null title.
    EXPECT_FALSE(titles.GetTitleByIndex(titles.GetCount()).IsValid());
}

TEST_F(TitlesTest, ThePostsTitlesFollowTheLastLoad)
{
    LoadSampleTitles();
    const CTitleDatabase& titles = CTitleDatabase::GetInstance();
    // After the second load this pointer serves only for comparing addresses; it is not followed
    // again.
    const CTitle* sampleGovernor = &titles.GetTitleByType(6);
    ASSERT_TRUE(sampleGovernor->IsValid());
    // A type whose title the new file lacks has none; the others name the
    // new file's titles.
    LoadTitles("title_governor = { }\n");
    EXPECT_EQ(&titles.GetTitleByType(6), &Title("title_governor"));
    EXPECT_NE(&titles.GetTitleByType(6), sampleGovernor);
    EXPECT_FALSE(titles.GetTitleByType(1).IsValid());
    EXPECT_FALSE(titles.GetTitleByType(10).IsValid());
}

// The revolt chance of a dismissed holder: with loyalty L below 50.000 at
// stability 0 (factor 1.000), a human player's holder revolts for
// floor((50000 - L) / 1000) + 1 of the 100 draws; a computer's shortfall is
// divided by 20 first.
TEST(DismissalRevoltTest, ChanceByLoyaltyEmployerAndStability)
{
    // Loyalty and the stability factor are in thousandths, so 30000 is a loyalty of 30.000 and
    // 1000 a factor of 1.000.
    struct SCase
    {
        int32_t loyalty;
        bool computer;
        int32_t stabilityFactor;
        int32_t revolts; // draws out of every `stabilityFactor / 10` that revolt
    };
    // The shortfall is 50000 less the loyalty. At loyalty 30.000 it is 20000, which the remainders
    // 0 to 20 do not exceed: 21 revolts. For a computer it shrinks to 1000, leaving the remainders
    // 0 and 1. A factor of 2.000 keeps the 21 but spreads them over 200 draws, and a factor of
    // 0.500 leaves only 50 draws, so at loyalty 0 every one of them revolts.
    const SCase cases[] = {
        {30000, false, 1000, 21}, {30000, true, 1000, 2},  {49999, false, 1000, 1}, {50000, false, 1000, 0},
        {80000, false, 1000, 0},  {0, false, 1000, 51},   {0, true, 1000, 3},      {30000, false, 2000, 21},
        {30000, false, 500, 21},  {0, false, 500, 50},
    };
    for (const SCase& c : cases) {
        // This is the same span the function divides by, 100 at a factor of 1.000. Trying each
        // remainder exactly once makes the count exact, with no random numbers involved.
        const int32_t span = c.stabilityFactor / 10;
        int32_t revolts = 0;
        for (int32_t draw = 0; draw < span; ++draw)
            revolts += DoesDismissalProvokeRevolt(50000 - c.loyalty, c.computer,
                                                  CFixedPoint::FromThousandths(c.stabilityFactor), draw)
                           ? 1
                           : 0;
        EXPECT_EQ(revolts, c.revolts) << c.loyalty << (c.computer ? " computer" : " human") << " factor "
                                      << c.stabilityFactor;
    }
    // The draw counts only modulo the span.
    EXPECT_TRUE(DoesDismissalProvokeRevolt(20000, false, CFixedPoint::FromThousandths(1000), 100));
    // 121 leaves a remainder of 21, and 21000 exceeds the shortfall of 20000; a remainder of 20
    // would still have provoked a revolt.
    EXPECT_FALSE(DoesDismissalProvokeRevolt(20000, false, CFixedPoint::FromThousandths(1000), 121));
}

// A breakdown names a title's share by the title's text, as a player reads
// it, never by its key.
TEST_F(TitlesTest, TheLayersOfATitleCarryItsText)
{
    // The layers get their name when the title is constructed, so even an entry with an empty
    // block has all five named.
    LoadTitles("title_land_tech = { }\n");
    const CTitle& title = Title("title_land_tech");
    ASSERT_EQ(title.GetLocalisedName(), "Master of Arms");
    for (const CNamedModifier* layer : {&title.GetCharismaModifier(), &title.GetFinesseModifier(),
                                        &title.GetMartialModifier(), &title.GetCountryModifier(),
                                        &title.GetProvinceModifier()})
        EXPECT_EQ(layer->GetName(), "Master of Arms");
}

TEST_F(TitlesTest, HeldTitlesAndPosts)
{
    LoadSampleTitles();
    CCharacter& character = Make(1, "Holder");
    // The second entry names an index that no title has. It is logged as an error and dropped, and
    // the valid entry before it is kept.
    ReadText(character, "title = { id = " + std::to_string(Title("title_senator").GetIndex()) +
                            " date = \"450.3.1\" }\ntitle = { id = 999 date = \"450.3.1\" }\n");
    EXPECT_EQ(character.GetTitles().GetCount(), 1);
    EXPECT_FALSE(ErrorLines().empty());
    EXPECT_TRUE(character.HoldsTitle(Title("title_senator")));
    EXPECT_EQ(character.GetTitleGrantDate(Title("title_senator")), CDate("450.3.1"));
    // A title that is not held answers with a default date, so the date alone does not fail or
    // raise an error for a missing title.
    EXPECT_EQ(character.GetTitleGrantDate(Title("title_consort")), CDate());
    EXPECT_EQ(character.GetCourtierOrSenatorialTitle(), &Title("title_senator"));
    EXPECT_FALSE(character.HasGrantableTitle());

    // The governorship is never added to the title list here. HoldsTitle says yes only once the
    // character has the province job, and it does the same for title_ruler once he is made ruler.
    EXPECT_FALSE(character.HoldsTitle(Title("title_governor")));
    character.SetJob(std::make_unique<CProvinceJob>(character, GetCountryDatabase().FindTag("ROM"), "latium",
                                                    CDate("451.1.1")));
    EXPECT_TRUE(character.HoldsTitle(Title("title_governor")));
    EXPECT_EQ(character.GetEmployerTag().GetLetters(), "ROM");

    EXPECT_FALSE(character.HoldsTitle(Title("title_ruler")));
    character.SetRuler(true);
    EXPECT_TRUE(character.HoldsTitle(Title("title_ruler")));
}

TEST_F(TitlesTest, RemovingTheFirstAMiddleOrTheLastTitleKeepsTheOthersInOrder)
{
    // Each round uses a new character holding the same three titles, so removing one cannot affect
    // the next round. Comparing the indexes in sequence, and not just the count, catches a removal
    // that fills the gap with the last title.
    LoadSampleTitles();
    const std::vector<std::string> held{"title_friend_of_the_people", "title_high_priest", "title_senator"};
    uint32_t number = 1;
    for (size_t removed = 0; removed < held.size(); ++removed) {
        SCOPED_TRACE(held[removed]);
        CCharacter& character = Make(number++, "Holder");
        for (const std::string& tag : held)
            character.AddTitle(Title(tag), false);
        character.RemoveTitle(Title(held[removed]), false);
        std::vector<int32_t> left;
        for (const CHeldTitle& title : character.GetTitles())
            left.push_back(title.GetIndex());
        std::vector<int32_t> expected;
        for (size_t i = 0; i < held.size(); ++i)
            if (i != removed)
                expected.push_back(Title(held[i]).GetIndex());
        EXPECT_EQ(left, expected);
        EXPECT_EQ(character.GetTitles().GetCount(), 2);
        EXPECT_FALSE(character.HoldsTitle(Title(held[removed])));
        // Removing it again finds nothing.
        character.RemoveTitle(Title(held[removed]), false);
        EXPECT_EQ(character.GetTitles().GetCount(), 2);
    }
}

using JobsTest = TitlesTest;

TEST_F(JobsTest, EveryKindWritesAndReadsItsBlock)
{
    LoadSampleTitles();
    CCharacter& holder = Make(7, "Holder");
    const CCountryTag rome = GetCountryDatabase().FindTag("ROM");
    const CCountryTag carthage = GetCountryDatabase().FindTag("CAR");
    const CDate today("450.1.1");
    // The list is built in a lambda because a unique_ptr cannot be copied out of a braced
    // initialiser list; this way the vector can still be const.
    const std::vector<std::pair<std::unique_ptr<CJob>, std::string>> jobs = [&] {
        std::vector<std::pair<std::unique_ptr<CJob>, std::string>> made;
        made.emplace_back(std::make_unique<CProvinceJob>(holder, rome, "latium", today),
                          "province_job={\nwho=\"ROM\"\ncharacter={\n    id=7\n    type=44\n}\n"
                          "start_date=\"450.1.1\"\nregion=\"latium\"\n}\n");
        // CId takes the type first and the number second, while the block writes the id first:
        // CId(4713, 3) corresponds to id=3 and type=4713.
        made.emplace_back(std::make_unique<CUnitJob>(holder, rome, CIdRef(CId(4713, 3), "Legio I"), false, today),
                          "unit_job={\nwho=\"ROM\"\ncharacter={\n    id=7\n    type=44\n}\n"
                          "start_date=\"450.1.1\"\nunit={\n    id=3\n    type=4713\n}\n}\n");
        made.emplace_back(std::make_unique<CDiploJob>(holder, rome, carthage, today),
                          "diplo_job={\nwho=\"ROM\"\ncharacter={\n    id=7\n    type=44\n}\n"
                          "start_date=\"450.1.1\"\ncountry=\"CAR\"\ndate=\"450.1.13\"\n}\n");
        return made;
    }();
    // The prepared job supplies only its keyword. The block under test is read from the text into
    // a new job from CreateJob and then written out again, so the comparison covers reading and
    // writing together.
    for (const auto& [job, text] : jobs) {
        CCharacter written;
        written.SetJob(CreateJob(job->GetKeyword()));
        ReadText(written, text);
        ASSERT_TRUE(written.HasJob()) << text;
        const std::string again = WriteText(written);
        // The job block is only one part of what a character writes, so it is searched for within
        // the whole text.
        EXPECT_NE(again.find(text), std::string::npos) << again;
    }
    EXPECT_TRUE(ErrorLines().empty()) << ErrorLines().front();
}

TEST_F(JobsTest, KindsAnswerTheirTitlesAndKeys)
{
    LoadSampleTitles();
    CCharacter& holder = Make(7, "Holder");
    const CCountryTag rome = GetCountryDatabase().FindTag("ROM");
    const CDate today("450.1.1");

    const CProvinceJob governor(holder, rome, "latium", today);
    EXPECT_EQ(governor.GetTitle().GetKey(), "title_governor");
    EXPECT_EQ(governor.GetKindKey(), "job_province");
    // The flag alone makes this an admiral: the unit reference is empty, and the title and the
    // kind key still come out as the naval ones.
    const CUnitJob admiral(holder, rome, CIdRef(), true, today);
    EXPECT_EQ(admiral.GetTitle().GetKey(), "title_admiral");
    EXPECT_EQ(admiral.GetKindKey(), "job_navy");
    const CDiploJob envoy(holder, rome, GetCountryDatabase().FindTag("CAR"), today);
    // An envoy's job has no title of its own, so code that asks a job for its title must be ready
    // for the null title.
    EXPECT_FALSE(envoy.GetTitle().IsValid());
    EXPECT_EQ(envoy.GetKindKey(), "job_diplomat");

    const CNullJob& none = CNullJob::GetInstance();
    EXPECT_FALSE(none.IsValid());
    EXPECT_FALSE(none.IsCountryJob() || none.IsProvinceJob() || none.IsUnitJob() || none.IsDiploJob());
    EXPECT_FALSE(none.GetTitle().IsValid());
    EXPECT_EQ(none.GetKeyword(), 1159);
    // The null job has a keyword, but CreateJob makes no object for it and returns a null pointer,
    // so a caller must check the result.
    EXPECT_EQ(CreateJob(1159), nullptr);

    // A post held by someone else is given all the same, and logged.
    CCharacter& other = Make(8, "Other");
    // The job is built for character 7 but given to character 8; the logged line names the
    // receiver first.
    other.SetJob(std::make_unique<CProvinceJob>(holder, rome, "latium", today));
    EXPECT_TRUE(other.HasJob());
    EXPECT_EQ(LinesOn(LOG_ERROR).back(), "Character mismatch in job assignment, Char ID: 8 and Char ID: 7 )\n");

    // A character without a post writes no job block; "null_job" is no key.
    CCharacter plain;
    EXPECT_EQ(WriteText(plain).find("_job"), std::string::npos);
    ReadText(plain, "null_job = { }\n");
    EXPECT_FALSE(ErrorLines().empty());
}
} // namespace
