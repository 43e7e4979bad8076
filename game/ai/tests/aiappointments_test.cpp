// The King's appointments on the sample world: a country whose court is
// emptied and filled with characters made for each case, and the commands
// the King posts for its offices, technologies, governorships and armies.
#include "game/ai/tests/aitestsupport.h"
#include "game/ai/aiking.h"
#include "game/ai/aistrategy.h"
#include "game/ai/countryai.h"
#include "game/character/character.h"
#include "game/character/charactercommands.h"
#include "game/character/characterref.h"
#include "game/character/job.h"
#include "game/character/title.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/definitions/technology.h"
#include "game/definitions/technologydatabase.h"
#include "game/diplomacy/offeractions.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/state/gamestate.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/map/region.h"
#include "game/military/unit.h"
#include "game/military/unitcommands.h"
#include "game/state/headlessgame.h"
#include "game/state/tests/worldsupport.h"

#include "engine/script/tests/scriptroundtrip.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using statetest::WorldTest;
using aitest::Tag;
using aitest::Country;

// Keeps what the computer player posts, and finds the appointments in it.
class CKeptPoster final : public aitest::CKeptPoster
{
public:
    // The commands of the type naming the character.
    template <typename T>
    std::vector<const T*> For(const CCharacter& character) const
    {
        std::vector<const T*> found;
        for (const auto& command : posted)
            if (const auto* kept = dynamic_cast<const T*>(command.get()))
                if (Names(*kept, character))
                    found.push_back(kept);
        return found;
    }
    // Every appointment of any kind naming the character.
    int32_t Appointments(const CCharacter& character) const
    {
        return static_cast<int32_t>(For<CAppointToCourtCommand>(character).size() +
                                    For<CAppointToOfficeCommand>(character).size() +
                                    For<CGovernorCommand>(character).size() +
                                    For<CAssignLeaderCommand>(character).size());
    }

private:
    static bool Names(const CCountryCharacterCommand& command, const CCharacter& character)
    {
        return command.GetCharacterRef().GetId() == character.GetId();
    }
    // The unit commands keep the character inside their written block.
    static bool Names(const CCommand& command, const CCharacter& character)
    {
        return Mentions(scripttest::WriteText(command), character.GetId().GetNumber());
    }

public:
    // The text holds the number as a whole number of its own.
    static bool Mentions(const std::string& text, uint32_t number)
    {
        const std::string digits = std::to_string(number);
        for (size_t at = text.find(digits); at != std::string::npos; at = text.find(digits, at + 1)) {
            const bool before = at == 0 || std::isdigit(static_cast<unsigned char>(text[at - 1])) == 0;
            const size_t end = at + digits.size();
            const bool after = end == text.size() || std::isdigit(static_cast<unsigned char>(text[end])) == 0;
            if (before && after)
                return true;
        }
        return false;
    }
};

class AppointmentsTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        LoadWorld();
        StartHeadlessGame(GetDefines().GetStartDate(), 7);
        SetDiplomacyPoster(&m_poster);
        for (const char* letters : {"ALD", "NOR"})
            EmptyCourt(Country(letters));
    }
    void TearDown() override
    {
        m_ai.reset();
        SetDiplomacyPoster(nullptr);
        CAIAgentClearSubscriptions();
        m_characters.clear();
        WorldTest::TearDown();
    }

    // Nobody serves the country: no characters, heirs, posts, leaders,
    // governors, senators or units.
    static void EmptyCourt(CCountry& country)
    {
        country.GetCharacterList().clear();
        country.GetHeirList().clear();
        country.GetTitledPosts().clear();
        country.GetSenators().clear();
        const CTechnologyDatabase& technologies = GetTechnologyDatabase();
        for (int32_t index = 0; index < technologies.GetTechnologyCount(); ++index)
            if (const CTechnology* technology = technologies.GetTechnologyByIndex(index))
                country.SetTechLeader(*technology, CIdRef());
        std::vector<std::string> regions;
        for (const auto& record : country.GetGovernorRecords())
            regions.push_back(record->GetKey());
        for (const std::string& region : regions)
            country.SetGovernor(CId(), region, false);
        while (!country.GetUnits().IsEmpty())
            country.RemoveUnit(*country.GetUnits().GetHead()->GetValue());
    }

    // A man (or a woman) of the country, thirty years old, with the
    // attributes and the loyalty; listed in its court unless `listed` is
    // false.
    CCharacter& Make(const char* letters, int32_t finesse, int32_t charisma, int32_t martial, int32_t loyalty,
                     bool female = false, bool listed = true)
    {
        const auto number = static_cast<uint32_t>(900000 + m_characters.size());
        m_characters.push_back(std::make_unique<CCharacter>(CId(CCharacter::ID_TYPE, number)));
        CCharacter& character = *m_characters.back();
        scripttest::ReadText(character, std::string("country = \"") + letters + "\"");
        CDate birth = GetToday();
        birth.SetYear(birth.GetYear() - 30);
        character.SetBirthDate(birth);
        character.UpdateAge(GetToday());
        character.SetFemale(female);
        character.SetFinesse(finesse);
        character.SetCharisma(charisma);
        character.SetMartial(martial);
        character.SetParty(0);
        character.SetLoyalty(CFixedPoint::FromThousandths(loyalty));
        if (listed)
            Country(letters).AddCharacter(character);
        return character;
    }
    // Every technology of the country gets a leader no candidate of the
    // cases can beat.
    void FillTechnologies(const char* letters)
    {
        const CTechnologyDatabase& technologies = GetTechnologyDatabase();
        for (int32_t index = 0; index < technologies.GetTechnologyCount(); ++index)
            if (const CTechnology* technology = technologies.GetTechnologyByIndex(index)) {
                CCharacter& leader = Make(letters, 50, 50, 0, 100000, false, false);
                Country(letters).SetTechLeader(*technology, MakeCharacterRef(leader));
            }
    }
    CAIKing& King(const char* letters)
    {
        m_ai = std::make_unique<CCountryAI>(Tag(letters));
        return *m_ai->GetKing();
    }
    CUnit& Raise(const char* letters, int32_t regiments)
    {
        auto army = std::make_unique<CArmy>(CId(45, m_nextUnit++));
        for (int32_t i = 0; i < regiments; ++i)
            army->AddSubunit(std::make_unique<CRegiment>(CId()));
        army->SetOwner(Tag(letters));
        CUnit& raised = *army;
        Country(letters).AddUnit(std::move(army));
        raised.SetLocation(Country(letters).GetCapital());
        return raised;
    }

    CKeptPoster m_poster;
    std::unique_ptr<CCountryAI> m_ai;
    std::vector<std::unique_ptr<CCharacter>> m_characters;
    uint32_t m_nextUnit = 97001;
};

TEST_F(AppointmentsTest, ARepublicKeepsItsOfficeHolderAgainstAnEqualCandidateAndFillsTheEmptySeat)
{
    CCountry& country = Country("ALD");
    FillTechnologies("ALD");
    CCharacter& holder = Make("ALD", 0, 6, 0, 50000);
    const CTitle& senator = CTitleDatabase::GetInstance().GetTitle("title_senator");
    ASSERT_TRUE(senator.IsSenatorial());
    holder.AddTitle(senator, false);
    ASSERT_EQ(country.GetSenators().size(), 1u);
    ASSERT_EQ(country.GetSenators().front(), holder.GetId());
    CCharacter& equal = Make("ALD", 0, 6, 0, 50000, true);
    // The people's party never takes the office, however charming.
    CCharacter& populist = Make("ALD", 0, 9, 0, 50000, true);
    populist.SetParty(4);
    CAIKing& king = King("ALD");
    m_poster.posted.clear();
    king.AppointOfficials(10);

    const auto appointed = m_poster.For<CAppointToCourtCommand>(equal);
    ASSERT_EQ(appointed.size(), 1u);
    // Not the holder's seat: the second one, which stood empty.
    EXPECT_EQ(appointed.front()->GetValue(), 1);
    EXPECT_TRUE(CTitleDatabase::GetInstance().GetTitle(appointed.front()->GetTag()).IsSenatorial());
    EXPECT_EQ(m_poster.Appointments(populist), 0);
    EXPECT_EQ(m_poster.Appointments(holder), 0);
}

TEST_F(AppointmentsTest, WithFewerThanFourEnvoysAvailableAnEnvoyTakesNoPost)
{
    // Northreach's court post and a governorship outside its capital's
    // region; every man without a post could go as its envoy, no woman.
    CCountry& country = Country("NOR");
    country.GetTitledPosts().push_back({"title_high_priest", CId()});
    CProvince* outside = FindProvince(2);
    ASSERT_NE(outside, nullptr);
    ASSERT_NE(outside->GetFirstRegion(), nullptr);
    outside->ChangeOwner(Tag("NOR"), GetToday(), false, true);
    ASSERT_EQ(outside->GetController(), Tag("NOR"));
    CCharacter& envoy = Make("NOR", 9, 9, 0, 90000);
    ASSERT_TRUE(CanActAsEnvoy(envoy, Tag("NOR")));

    struct SCase
    {
        int32_t envoys;
        int32_t envoyPosts;
    };
    for (const SCase& entry : {SCase{3, 0}, SCase{4, 1}}) {
        SCOPED_TRACE(entry.envoys);
        CAIKing& king = King("NOR");
        m_poster.posted.clear();
        king.AppointOfficials(entry.envoys);
        // One post at most in a run, the first he scores best for.
        EXPECT_EQ(m_poster.Appointments(envoy), entry.envoyPosts);
    }
    // A woman is no envoy: three envoys do not keep her.
    CCharacter& woman = Make("NOR", 9, 9, 0, 90000, true);
    CAIKing& king = King("NOR");
    m_poster.posted.clear();
    king.AppointOfficials(3);
    EXPECT_EQ(m_poster.Appointments(envoy), 0);
    EXPECT_GE(m_poster.Appointments(woman), 1);
}

TEST_F(AppointmentsTest, WithoutACountGivenTheDiplomacyCountsTheEnvoysAvailable)
{
    // The man is Northreach's only character free to go as its envoy: the
    // diplomacy counts one, too few to let him take the court post.
    CCountry& country = Country("NOR");
    country.GetTitledPosts().push_back({"title_high_priest", CId()});
    CCharacter& envoy = Make("NOR", 9, 9, 0, 90000);
    ASSERT_TRUE(CanActAsEnvoy(envoy, Tag("NOR")));
    {
        CAIKing& king = King("NOR");
        ASSERT_NE(king.GetDiplomacyAgent(), nullptr);
        ASSERT_EQ(king.GetDiplomacyAgent()->CountAvailableEnvoys(), 1);
        m_poster.posted.clear();
        king.AppointOfficials();
        EXPECT_EQ(m_poster.Appointments(envoy), 0);
    }
    // With three more men who could go, four are counted: the best of them
    // takes the post.
    for (int32_t i = 0; i < 3; ++i)
        Make("NOR", 1, 1, 0, 90000);
    CAIKing& king = King("NOR");
    ASSERT_EQ(king.GetDiplomacyAgent()->CountAvailableEnvoys(), 4);
    m_poster.posted.clear();
    king.AppointOfficials();
    EXPECT_EQ(m_poster.Appointments(envoy), 1);
}

// The day's commands are carried out after the day: until then the man a
// run appointed, or a request sent abroad, still looks free, and a request
// the diplomacy sent with him would find him in his post or on his way and
// be refused.
TEST_F(AppointmentsTest, AManAppointedOrSentTodayIsSentAsEnvoyOnlyFromTheNextDay)
{
    CCountry& country = Country("NOR");
    country.GetTitledPosts().push_back({"title_high_priest", CId()});
    CCharacter& appointee = Make("NOR", 9, 9, 0, 90000);
    for (int32_t i = 0; i < 3; ++i)
        Make("NOR", 1, 1, 0, 90000);
    CAIKing& king = King("NOR");
    CAIDiplomacyAgent& diplomacy = *king.GetDiplomacyAgent();
    diplomacy.ChooseCharacters();
    ASSERT_EQ(diplomacy.GetDiplomat().GetId(), appointee.GetId()) << "the most charming man goes, free";
    m_poster.posted.clear();
    king.AppointOfficials();
    ASSERT_EQ(m_poster.Appointments(appointee), 1);
    ASSERT_FALSE(appointee.HasJob()) << "the appointment is not carried out yet";
    EXPECT_TRUE(king.IsEngagedToday(appointee));
    diplomacy.ChooseCharacters();
    for (const CCharacter* chosen : {&diplomacy.GetDiplomat(), &diplomacy.GetHerald(), &diplomacy.GetIntriguer()}) {
        EXPECT_TRUE(chosen->IsValid());
        EXPECT_NE(chosen->GetId(), appointee.GetId());
    }
    // The call to arms chooses among the same men.
    CCallAction call(CIdRef(), Tag("NOR"), Tag("ALD"), {}, GetToday());
    diplomacy.ChooseEnvoy(call, nullptr, false);
    ASSERT_NE(call.GetCharacter(), nullptr);
    EXPECT_NE(call.GetCharacter()->GetId(), appointee.GetId());

    // The envoy of a request posted today goes when it runs: the day's
    // other choices pass him over too.
    Country("NOR").GetAIStrategy().AddProtege(Tag("ALD"), 5000);
    m_poster.posted.clear();
    diplomacy.Update();
    ASSERT_EQ(m_poster.posted.size(), 1u);
    const auto* request = dynamic_cast<const CDiplomaticActionCommand*>(m_poster.posted.front().get());
    ASSERT_NE(request, nullptr);
    const CCharacter* sent = request->GetAction().GetCharacter();
    ASSERT_NE(sent, nullptr);
    EXPECT_TRUE(king.IsEngagedToday(*sent));
    diplomacy.ChooseCharacters();
    EXPECT_TRUE(diplomacy.GetDiplomat().IsValid());
    EXPECT_NE(diplomacy.GetDiplomat().GetId(), sent->GetId());

    // A day on, the post he was appointed to holds him, or he is free
    // again: the day's record is over.
    GetGameState()->AdvanceDay();
    EXPECT_FALSE(king.IsEngagedToday(appointee));
    EXPECT_FALSE(king.IsEngagedToday(*sent));
}

TEST_F(AppointmentsTest, TheRunCountsTheEnvoysTheDiplomacyCountsAmongEveryKindOfCharacter)
{
    // The envoy and two men could go; a fourth who could too lets the envoy
    // take the court post, one who could not keeps him for the diplomacy.
    struct SCase
    {
        const char* what;
        std::function<void()> add;
        bool counts;
    };
    const CTitle& senator = CTitleDatabase::GetInstance().GetTitle("title_senator");
    const SCase cases[] = {
        {"a man", [&] { Make("NOR", 1, 1, 0, 90000); }, true},
        {"a woman", [&] { Make("NOR", 1, 1, 0, 90000, true); }, false},
        {"a boy",
         [&] {
             CCharacter& boy = Make("NOR", 1, 1, 0, 90000);
             CDate birth = GetToday();
             birth.SetYear(birth.GetYear() - 10);
             boy.SetBirthDate(birth);
             boy.UpdateAge(GetToday());
         },
         false},
        {"a man with a title", [&] { Make("NOR", 1, 1, 0, 90000).AddTitle(senator, false); }, false},
        {"a man of another country", [&] { Make("ALD", 1, 1, 0, 90000, false, false); }, false},
    };
    for (const SCase& entry : cases) {
        SCOPED_TRACE(entry.what);
        CCountry& country = Country("NOR");
        EmptyCourt(country);
        country.GetTitledPosts().push_back({"title_high_priest", CId()});
        CCharacter& envoy = Make("NOR", 9, 9, 0, 90000);
        for (int32_t i = 0; i < 2; ++i)
            Make("NOR", 1, 1, 0, 90000);
        entry.add();
        CAIKing& king = King("NOR");
        ASSERT_EQ(king.GetDiplomacyAgent()->CountAvailableEnvoys(), entry.counts ? 4 : 3);
        m_poster.posted.clear();
        king.AppointOfficials();
        EXPECT_EQ(m_poster.Appointments(envoy), entry.counts ? 1 : 0);
    }
}

TEST_F(AppointmentsTest, AMonarchyAppointsOnlyMenOfTheHeirAndKeepsAHolderWhoIsNotAtATenthOfHisScore)
{
    CCountry& country = Country("NOR");
    FillTechnologies("NOR");
    CCharacter& heir = Make("NOR", 0, 0, 0, 80000, false, false);
    CCharacter& second = Make("NOR", 0, 0, 0, 80000, false, false);
    heir.SetPopularity(CFixedPoint::FromThousandths(100000));
    second.SetPopularity(CFixedPoint::FromThousandths(100000));
    country.GetHeirList() = {MakeCharacterRef(heir), MakeCharacterRef(second)};

    // The holder scores 80 × (10 + 10) / 100 = 16, a tenth of it as the
    // heir's rival; the rival candidate would score far more.
    CCharacter& holder = Make("NOR", 10, 10, 0, 80000, true);
    holder.AddRival(heir, GetToday());
    CCharacter& rival = Make("NOR", 30, 30, 0, 100000, true);
    rival.AddRival(heir, GetToday());
    int64_t score = 0;
    ASSERT_NE(holder.GetPreferredHeir(score).GetId(), heir.GetId());
    score = 0;
    ASSERT_NE(rival.GetPreferredHeir(score).GetId(), heir.GetId());

    struct SCase
    {
        const char* name;
        int32_t loyalty;
        bool replaced;
    };
    // The candidate: 2 × (1 + 0) × loyalty / 100 against the holder's 1.6.
    for (const SCase& entry : {SCase{"above a tenth", 81000, true}, SCase{"below a tenth", 79000, false}}) {
        SCOPED_TRACE(entry.name);
        country.GetTitledPosts() = {{"title_high_priest", holder.GetId()}};
        CCharacter& loyal = Make("NOR", 1, 1, 0, entry.loyalty, true);
        score = 0;
        ASSERT_EQ(loyal.GetPreferredHeir(score).GetId(), heir.GetId());
        CAIKing& king = King("NOR");
        m_poster.posted.clear();
        king.AppointOfficials(10);
        EXPECT_EQ(m_poster.For<CAppointToCourtCommand>(loyal).size(), entry.replaced ? 1u : 0u);
        EXPECT_EQ(m_poster.Appointments(rival), 0);
        country.GetCharacterList().pop_back();
    }
}

TEST_F(AppointmentsTest, AGovernorMustScoreAboveNothingAndTheCapitalsRegionIsNeverGiven)
{
    CCountry& country = Country("NOR");
    FillTechnologies("NOR");
    CProvince* outside = FindProvince(2);
    ASSERT_NE(outside, nullptr);
    outside->ChangeOwner(Tag("NOR"), GetToday(), false, true);
    const std::string region = outside->GetFirstRegion()->GetName();
    const std::string home = country.GetCapitalProvince()->GetFirstRegion()->GetName();
    ASSERT_NE(region, home);

    // Charisma 13 takes all of a governor's worth.
    CCharacter& charmer = Make("NOR", 20, 13, 0, 100000, true);
    CAIKing& king = King("NOR");
    m_poster.posted.clear();
    king.AppointOfficials(10);
    EXPECT_EQ(m_poster.Count<CGovernorCommand>(), 0);
    EXPECT_EQ(m_poster.Appointments(charmer), 0);

    CCharacter& clerk = Make("NOR", 2, 0, 0, 50000, true);
    m_poster.posted.clear();
    king.AppointOfficials(10);
    const auto appointed = m_poster.For<CGovernorCommand>(clerk);
    ASSERT_EQ(appointed.size(), 1u);
    EXPECT_NE(scripttest::WriteText(*appointed.front()).find(region), std::string::npos);
    EXPECT_EQ(m_poster.Count<CGovernorCommand>(), 1);
}

TEST_F(AppointmentsTest, EachPostGoesToTheFirstListedOfTheBestWhoMayTakeIt)
{
    // For each kind of post one stands open, every other is held by a man
    // nobody beats. The man made first scores best for it, and takes it
    // when ten envoys are available; with three he is kept as an envoy and
    // the post goes past him to the two women who score next, equally: the
    // first listed of them, not the one listed before them who scores less.
    struct SCase
    {
        const char* what;
        const char* letters;
        std::function<void(CCountry&)> open;
    };
    const SCase cases[] = {
        {"a monarchy's court post", "NOR",
         [](CCountry& country) { country.GetTitledPosts().push_back({"title_high_priest", CId()}); }},
        {"a monarchy's technology", "NOR",
         [](CCountry& country) { country.SetTechLeader(*GetTechnologyDatabase().GetTechnologyByIndex(0), CIdRef()); }},
        {"a republic's technology", "ALD",
         [](CCountry& country) { country.SetTechLeader(*GetTechnologyDatabase().GetTechnologyByIndex(0), CIdRef()); }},
        // Last: the province stays Northreach's.
        {"a governorship", "NOR",
         [](CCountry& country) {
             CProvince* outside = FindProvince(2);
             ASSERT_NE(outside, nullptr);
             outside->ChangeOwner(Tag("NOR"), GetToday(), false, true);
             ASSERT_NE(outside->GetFirstRegion(), country.GetCapitalProvince()->GetFirstRegion());
         }},
    };
    for (const SCase& entry : cases) {
        SCOPED_TRACE(entry.what);
        CCountry& country = Country(entry.letters);
        EmptyCourt(country);
        FillTechnologies(entry.letters);
        entry.open(country);
        // No charisma: a republic's office seats stay empty.
        CCharacter& envoy = Make(entry.letters, 9, 0, 0, 90000);
        CCharacter& lesser = Make(entry.letters, 1, 0, 0, 90000, true);
        CCharacter& first = Make(entry.letters, 2, 0, 0, 90000, true);
        CCharacter& equal = Make(entry.letters, 2, 0, 0, 90000, true);
        ASSERT_TRUE(CanActAsEnvoy(envoy, Tag(entry.letters)));
        {
            CAIKing& king = King(entry.letters);
            m_poster.posted.clear();
            king.AppointOfficials(10);
            EXPECT_EQ(m_poster.Appointments(envoy), 1);
            EXPECT_EQ(m_poster.posted.size(), 1u);
        }
        CAIKing& king = King(entry.letters);
        m_poster.posted.clear();
        king.AppointOfficials(3);
        EXPECT_EQ(m_poster.Appointments(first), 1);
        EXPECT_EQ(m_poster.posted.size(), 1u);
        EXPECT_EQ(m_poster.Appointments(equal), 0);
        EXPECT_EQ(m_poster.Appointments(lesser), 0);
        EXPECT_EQ(m_poster.Appointments(envoy), 0);
    }
}

TEST_F(AppointmentsTest, AnEmptyTechnologyGoesToTheBestWhoMayHoldItWhateverHisScore)
{
    // A monarchy's leader scores by his loyalty: without any, nothing. The
    // empty office still takes the best of them, the first listed of equals.
    CCountry& country = Country("NOR");
    FillTechnologies("NOR");
    const CTechnology& technology = *GetTechnologyDatabase().GetTechnologyByIndex(0);
    country.SetTechLeader(technology, CIdRef());
    CCharacter& first = Make("NOR", 5, 0, 0, 0, true);
    CCharacter& second = Make("NOR", 9, 0, 0, 0, true);
    CAIKing& king = King("NOR");
    m_poster.posted.clear();
    king.AppointOfficials(10);
    ASSERT_EQ(m_poster.posted.size(), 1u);
    EXPECT_EQ(m_poster.For<CAppointToOfficeCommand>(first).size(), 1u);
    EXPECT_EQ(m_poster.Appointments(second), 0);
}

TEST_F(AppointmentsTest, LeadersGoToArmiesByTheBestPairFirstAndEqualPairsInListOrder)
{
    FillTechnologies("NOR");
    // Listed first, the weaker general: 4 × 2 = 8 for the larger army.
    CCharacter& weaker = Make("NOR", 0, 0, 4, 50000, true);
    CCharacter& stronger = Make("NOR", 0, 0, 5, 50000, true);
    CUnit& large = Raise("NOR", 2);
    CUnit& small = Raise("NOR", 1);
    CAIKing& king = King("NOR");
    m_poster.posted.clear();
    king.AppointOfficials(10);
    ASSERT_EQ(m_poster.Count<CAssignLeaderCommand>(), 2);
    const std::string first = scripttest::WriteText(*m_poster.For<CAssignLeaderCommand>(stronger).at(0));
    const std::string second = scripttest::WriteText(*m_poster.For<CAssignLeaderCommand>(weaker).at(0));
    EXPECT_TRUE(CKeptPoster::Mentions(first, large.GetId().GetNumber())) << first;
    EXPECT_TRUE(CKeptPoster::Mentions(second, small.GetId().GetNumber())) << second;

    // Two equal generals for one army: the first listed leads it.
    Country("NOR").RemoveUnit(small);
    CCharacter& twin = Make("NOR", 0, 0, 5, 50000, true);
    CAIKing& again = King("NOR");
    m_poster.posted.clear();
    again.AppointOfficials(10);
    ASSERT_EQ(m_poster.Count<CAssignLeaderCommand>(), 1);
    EXPECT_EQ(m_poster.For<CAssignLeaderCommand>(stronger).size(), 1u);
    EXPECT_EQ(m_poster.For<CAssignLeaderCommand>(twin).size(), 0u);
}
} // namespace
