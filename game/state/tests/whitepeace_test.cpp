// Wars that no longer move end in a white peace: three years old, or a side
// gone, and neither side holding land of the other. The ended war moves to
// the previous wars and the player is told which side he stood on.
#include "game/state/tests/worldsupport.h"

#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/definitions/localise.h"
#include "game/map/province.h"
#include "game/military/war.h"
#include "game/state/headlessgame.h"
#include "game/state/messagehandler.h"

namespace
{
using statetest::Tag;
using statetest::WorldTest;
using Tags = std::vector<CCountryTag>;

// The letters are looked up in the loaded country database, so the world must be loaded first. The
// order given is kept, and the message tests rely on it for the leading tags and the lists of
// names.
Tags TagsOf(std::initializer_list<const char*> letters)
{
    Tags tags;
    for (const char* each : letters)
        tags.push_back(Tag(each));
    return tags;
}

constexpr int32_t kDay = CDate::kHoursPerDay;
// Ages are counted in hours, as the dates are built from hours. Three years are 3 * 365 = 1095
// days, with no leap days added.
constexpr int32_t kThreeYears = 3 * 365 * kDay;

// Starts each test from a running game with no wars and no waiting messages, so that the tests can
// expect exact counts.
class WhitePeaceTest : public WorldTest
{
protected:
    void SetUp() override
    {
        // The order matters: the base makes the scratch folder and id tables that loading works
        // with, and the game starts on the loaded world.
        WorldTest::SetUp();
        LoadWorld();
        StartHeadlessGame(GetDefines().GetStartDate(), 7);
        GetActiveWars().Clear();
        GetPreviousWars().Clear();
        // Takes away what was posted up to here, since later checks expect exactly one message or
        // none.
        CMessageHandler::GetInstance().TakePosted();
        m_today = GetGameState()->GetDate();
    }

    // A war of the sides, begun the hours before today.
    CWar& War(const Tags& attackers, const Tags& defenders, int32_t age)
    {
        // The list of active wars owns the new war. The reference outlives the war's end, because
        // the same object then moves to the previous wars.
        CWar& war = GetActiveWars().Add(std::make_unique<CWar>());
        // An age of kDay gives a war begun yesterday at this hour. The sides are filled in the
        // order given, and the message tests expect the first of each side to stand for it.
        war.SetStartDate(CDate::FromHours(m_today.GetHours() - age));
        for (const CCountryTag& tag : attackers)
            war.AddAttacker(tag);
        for (const CCountryTag& tag : defenders)
            war.AddDefender(tag);
        return war;
    }
    // Compares addresses, so a war that has moved to the previous wars gives false.
    static bool IsActive(const CWar& war)
    {
        for (const auto& held : GetActiveWars().GetWars())
            if (held.get() == &war)
                return true;
        return false;
    }
    // The first province the owner owns besides its capital.
    static CProvince& Province(const char* owner)
    {
        const CCountry& country = *Tag(owner).GetCountry();
        for (const int32_t id : country.GetOwnedProvinces())
            if (id != country.GetCapital())
                return *FindProvince(id);
        // A country with no province but its capital gives the capital.
        return *FindProvince(country.GetCapital());
    }

    CDate m_today;
};

struct SAgeCase
{
    // Becomes the last part of the test's name, so it must be unique and hold just letters, digits
    // or underscores.
    const char* name;
    int32_t age;
    bool ends;
};

class WhitePeaceAgeTest : public WhitePeaceTest, public ::testing::WithParamInterface<SAgeCase>
{
};

TEST_P(WhitePeaceAgeTest, AWarWithBothSidesEndsOnlyOnceItIsThreeYearsOld)
{
    // Each side has a member and no land is occupied, which leaves the age as the one thing that
    // decides.
    CWar& war = War(TagsOf({"ALD"}), TagsOf({"EAS"}), GetParam().age);
    GetGameState()->CheckWhitePeace();
    EXPECT_EQ(IsActive(war), !GetParam().ends);
    EXPECT_EQ(GetPreviousWars().GetCount(), GetParam().ends ? 1 : 0);
    EXPECT_EQ(Tag("ALD").GetCountry()->IsAtWar(), !GetParam().ends);
}

// The limit is inclusive: at exactly 1095 days the war ends, while one hour less keeps it going.
INSTANTIATE_TEST_SUITE_P(Ages, WhitePeaceAgeTest,
                         ::testing::Values(SAgeCase{"TwoYears364Days", kThreeYears - kDay, false},
                                           SAgeCase{"OneHourShort", kThreeYears - 1, false},
                                           SAgeCase{"ThreeYears", kThreeYears, true},
                                           SAgeCase{"TenYears", 10 * 365 * kDay, true}),
                         [](const auto& info) { return info.param.name; });

TEST_F(WhitePeaceTest, AnOccupationEitherWayKeepsAnOldWarGoing)
{
    for (const bool attackerHolds : {true, false}) {
        SCOPED_TRACE(attackerHolds);
        // The occupied land belongs to the side that does not hold it: when the attacker ALD
        // holds, the province is one of EAS.
        CProvince& occupied = Province(attackerHolds ? "EAS" : "ALD");
        const CCountryTag owner = occupied.GetOwner();
        occupied.SetController(attackerHolds ? Tag("ALD") : Tag("EAS"), m_today, false);
        // Thirty years old, so the occupation alone can be what keeps it going.
        CWar& war = War(TagsOf({"ALD"}), TagsOf({"EAS"}), 10 * kThreeYears);
        GetGameState()->CheckWhitePeace();
        EXPECT_TRUE(IsActive(war));
        // The owners come first and the holders second.
        EXPECT_TRUE(CGameState::IsOccupiedBy(attackerHolds ? TagsOf({"EAS"}) : TagsOf({"ALD"}),
                                             attackerHolds ? TagsOf({"ALD"}) : TagsOf({"EAS"})));
        // Given back, the war ends at the next check.
        occupied.SetController(owner, m_today, false);
        // The return of the province also matters to the second pass, whose war must be kept going
        // by its own occupation and not by this one.
        GetGameState()->CheckWhitePeace();
        EXPECT_FALSE(IsActive(war));
    }
}

TEST_F(WhitePeaceTest, AYoungWarThatLostASideEndsWithoutAMessage)
{
    // One day old, far from three years, so the missing side is the reason it ends.
    CWar& war = War(TagsOf({"ALD"}), TagsOf({"EAS"}), kDay);
    war.RemoveDefender(Tag("EAS"), true);
    GetGameState()->CheckWhitePeace();
    EXPECT_FALSE(IsActive(war));
    EXPECT_TRUE(CMessageHandler::GetInstance().GetPosted().empty());
}

TEST_F(WhitePeaceTest, TheEndedWarIsAPreviousWarWithEmptySidesThatItsMembersLeftToday)
{
    CWar& war = War(TagsOf({"ALD", "NOR"}), TagsOf({"EAS"}), kThreeYears);
    GetGameState()->CheckWhitePeace();
    ASSERT_EQ(GetPreviousWars().GetCount(), 1);
    // The very same object is kept, not a copy, which is why the reference is still good for the
    // checks below.
    EXPECT_EQ(GetPreviousWars().GetWars()[0].get(), &war);
    EXPECT_TRUE(war.GetAttackers().empty());
    EXPECT_TRUE(war.GetDefenders().empty());
    EXPECT_EQ(war.GetEndDate(), m_today);
    for (const char* member : {"ALD", "NOR", "EAS"}) {
        // The sides are empty by now, so membership shows in the leave dates.
        EXPECT_TRUE(war.HasLeft(Tag(member))) << member;
        EXPECT_EQ(war.GetLeaveDate(Tag(member)), m_today) << member;
        EXPECT_FALSE(Tag(member).GetCountry()->IsAtWar()) << member;
    }
    // RED took no part, and a country that was not a member does not count as having left.
    EXPECT_FALSE(war.HasLeft(Tag("RED")));
}

struct SMessageCase
{
    const char* name;
    const char* player; // null: the player plays no country
    // The expected message: its type and its two tags. For a player in the war these are the first
    // country of the enemy side and his own; for others, the first attacker and the first
    // defender.
    const char* type;
    const char* first;
    const char* second;
    // The names of COUNTRYSIDE, and of OTHER (empty when not set).
    std::vector<const char*> countryside;
    std::vector<const char*> other;
};

class WhitePeaceMessageTest : public WhitePeaceTest, public ::testing::WithParamInterface<SMessageCase>
{
};

TEST_P(WhitePeaceMessageTest, ThePlayerHearsWhichSideHeStoodOn)
{
    const SMessageCase& test = GetParam();
    // The player is set before the check, because the check itself chooses the message by his
    // side.
    if (test.player != nullptr)
        GetGameState()->SetController(Tag(test.player), CGameState::CONTROLLER_LOCAL_HUMAN);
    War(TagsOf({"ALD", "NOR", "WES"}), TagsOf({"EAS", "RED"}), kThreeYears);
    GetGameState()->CheckWhitePeace();

    const std::vector<CMessage> posted = CMessageHandler::GetInstance().TakePosted();
    // Five countries leave the war but one message is posted. The assertion stops the test before
    // an empty list is indexed.
    ASSERT_EQ(posted.size(), 1u);
    const CMessage& message = posted[0];
    EXPECT_EQ(message.GetType(), test.type);
    EXPECT_EQ(message.GetFirstTag(), Tag(test.first));
    EXPECT_EQ(message.GetSecondTag(), Tag(test.second));
    EXPECT_EQ(message.GetProvince(), 0);
    EXPECT_EQ(message.GetText(), "");
    const auto names = [](const std::vector<const char*>& letters) {
        Tags tags;
        for (const char* each : letters)
            tags.push_back(Tag(each));
        return FormatCountryNames(tags);
    };
    // The message's own variables follow the player country's, so that they
    // win where a key is the same ("COUNTRY").
    const auto last = [&message](const std::string& key) -> std::string {
        // The marker tells a variable that was not set from one set to an empty text.
        std::string found = "(none)";
        for (const auto& [name, value] : message.GetVariables().GetAll())
            if (name == key)
                found = value;
        return found;
    };
    EXPECT_EQ(last("COUNTRYSIDE"), names(test.countryside));
    EXPECT_EQ(last("MESSENGER"), Localise("MESSAGE_HEAD_MARS"));
    if (test.other.empty()) {
        EXPECT_EQ(last("OTHER"), "(none)");
    } else {
        EXPECT_EQ(last("OTHER"), names(test.other));
        // With the player as BAR, his own country's name would stand here if the message's COUNTRY
        // did not come later; ALD is expected.
        EXPECT_EQ(last("COUNTRY"), Tag(test.first).GetName());
    }
}

// NOR is the second attacker, so he hears of EAS and RED as the other side, with EAS as first tag
// and himself as second. BAR stands outside and gets both sides listed, as does a game without a
// player country.
INSTANTIATE_TEST_SUITE_P(
    Sides, WhitePeaceMessageTest,
    ::testing::Values(SMessageCase{"AnAttacker", "NOR", "WHITEPEACEWE", "EAS", "NOR", {"EAS", "RED"}, {}},
                      SMessageCase{"ADefender", "RED", "WHITEPEACEWE", "ALD", "RED", {"ALD", "NOR", "WES"}, {}},
                      SMessageCase{"NotAtWar", "BAR", "WHITEPEACEOTHER", "ALD", "EAS", {"ALD", "NOR", "WES"},
                                   {"EAS", "RED"}},
                      SMessageCase{"NoCountry", nullptr, "WHITEPEACEOTHER", "ALD", "EAS", {"ALD", "NOR", "WES"},
                                   {"EAS", "RED"}}),
    [](const auto& info) { return info.param.name; });

// A single name stands alone, and the localised AND joins just the last two names of a longer
// list.
TEST_F(WhitePeaceTest, CountryNamesReadAsAList)
{
    const std::string also = " " + Localise("AND") + " ";
    EXPECT_EQ(FormatCountryNames(TagsOf({"ALD"})), Tag("ALD").GetName());
    EXPECT_EQ(FormatCountryNames(TagsOf({"ALD", "EAS"})), Tag("ALD").GetName() + also + Tag("EAS").GetName());
    EXPECT_EQ(FormatCountryNames(TagsOf({"ALD", "EAS", "NOR"})),
              Tag("ALD").GetName() + " ," + Tag("EAS").GetName() + also + Tag("NOR").GetName());
}

TEST_F(WhitePeaceTest, TheDayRunsTheCheckFirst)
{
    // One day short of the limit, an age at which the check alone leaves a war going. It ends here
    // because the date has moved on before the check runs.
    CWar& war = War(TagsOf({"ALD"}), TagsOf({"EAS"}), kThreeYears - kDay);
    GetGameState()->AdvanceDay();
    EXPECT_FALSE(IsActive(war));
    // The check must stay at the head of the day's steps, so that later steps of the day find the
    // war already ended.
    EXPECT_STREQ(CGameState::GetDaySteps().front().name, "white peace");
}
} // namespace
