// The country's political texts and numbers: running-text lists, the
// relation change line, badboy and tyranny levels, the text variables of its
// messages, the shift of party popularity and the senate seats.
#include "countrysupport.h"
#include "economysupport.h"

#include "game/country/countrytexts.h"
#include "game/definitions/defines.h"
#include "game/military/war.h"
#include "game/definitions/governmentdatabase.h"
#include "game/definitions/idea.h"
#include "game/definitions/localise.h"
#include "game/economy/decision.h"
#include "game/history/countryhistory.h"
#include "game/history/provincehistory.h"
#include "engine/script/keywordids.h"
#include "game/definitions/culture.h"
#include "game/definitions/triggeredmodifier.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>

namespace
{
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The tests of this document build on this fixture, directly or through a derived one. It works on
// process-wide objects, such as the defines and the triggered modifiers, so whatever a test loads
// into them has to be gone before the next test starts.
class PoliticsTest : public countrytest::DiplomacyTest
{
protected:
    void SetUp() override
    {
        DiplomacyTest::SetUp();
        // Limits such as the badboy limit come from the data file and are not set by the tests.
        // Changing that file can therefore move the level boundaries expected below.
        GetDefines().Load(std::string(TARN_DATA_DIR) + "/common/defines.txt");
    }
    void TearDown() override
    {
        // Torn down before the base fixture, in reverse order of SetUp. The triggered modifiers
        // are loaded by a single test, but destroying them here keeps them from being in force in
        // later ones.
        DestroyTriggeredModifierDatabase();
        DestroyDefines();
        DiplomacyTest::TearDown();
    }
    static CCountryTag Tag(const char* letters) { return GetCountryDatabase().FindTag(letters); }
    // Writes each value straight into its party without balancing the others, so a test can start
    // from a sum other than 100, as the case NobodyCanGive does with 84.
    static void SetPopularities(CCountry& country, const std::array<int32_t, PARTY_COUNT>& values)
    {
        for (int32_t i = 0; i < PARTY_COUNT; ++i)
            country.GetParty(i).SetStrength(values[static_cast<size_t>(i)]);
    }
    static std::array<int32_t, PARTY_COUNT> Popularities(const CCountry& country)
    {
        std::array<int32_t, PARTY_COUNT> values{};
        for (int32_t i = 0; i < PARTY_COUNT; ++i)
            values[static_cast<size_t>(i)] = country.GetParty(i).GetStrength();
        return values;
    }
};

TEST_F(PoliticsTest, ListsSeparateTheirLastElementWithAnd)
{
    CProvince first(1, "Vallis");
    CProvince second(2, "Collis");
    CProvince third(3, "Portus");
    EXPECT_EQ(FormatProvinceList({&first}), "Vallis");
    EXPECT_EQ(FormatProvinceList({&first, &second}), "Vallis and Collis");
    EXPECT_EQ(FormatProvinceList({&first, &second, &third}), "Vallis, Collis and Portus");
    // The repeated province is written once, but still counts when the
    // separator before the last one is chosen.
    EXPECT_EQ(FormatProvinceList({&first, &second, &first, &third}), "Vallis, Collis, Portus");

    EXPECT_EQ(FormatCountryList({Tag("ALD"), Tag("EAS")}, {}), "Aldmoor and Eastfold");
    // The second list holds the tags that get an asterisk. Unlike the province list, a repeated
    // country is written again, and "and" still comes before the last element.
    EXPECT_EQ(FormatCountryList({Tag("ALD"), Tag("EAS"), Tag("ALD")}, {Tag("EAS")}),
              "Aldmoor, Eastfold* and Aldmoor");
    EXPECT_EQ(FormatCountryListWithFlags({Tag("ALD"), Tag("EAS")}), "Aldmoor (@ALD) and Eastfold (@EAS)");
}

TEST_F(PoliticsTest, RelationChangeLinesAreColouredBySign)
{
    // The line shows twelve times the change passed in: 0.5 x 12 = 6.00. The second argument is a
    // text key, which is why "none" comes out as "None".
    EXPECT_EQ(CCountry::FormatRelationChangeLine(CFixedPoint::FromThousandths(500), "none"), "\xA7G+6.00\xA7W: None\n");
    EXPECT_EQ(CCountry::FormatRelationChangeLine(CFixedPoint(), "none"), "\xA7Y" "0.00\xA7W: None\n");
    // The smallest negative step: -0.001 x 12 = -0.012, shown as -0.01. The colour is red, so even
    // a tiny loss isn't presented as the yellow zero.
    EXPECT_EQ(CCountry::FormatRelationChangeLine(CFixedPoint::FromThousandths(-1), "none"),
              "\xA7R-0.01\xA7W: None\n");
}

TEST_F(PoliticsTest, SuccessionLawsHaveNamesOnlyForTheFiveLaws)
{
    EXPECT_EQ(CCountry::GetSuccessionLawName(0), "Agnatic succession");
    EXPECT_EQ(CCountry::GetSuccessionLawName(4), "Old sibling succession");
    // One past the last law and one below the first: both give an empty name, so a caller can pass
    // an index out of range and gets no text.
    EXPECT_EQ(CCountry::GetSuccessionLawName(5), "");
    EXPECT_EQ(CCountry::GetSuccessionLawName(-1), "");
}

struct SLevelCase
{
    // In thousandths, so 30000 is a badboy of 30.
    int32_t value;
    bool player;
    // Text key of the level expected for the player. The text of another country contains its
    // name, so it isn't compared with the localised key as a whole.
    const char* key;
};

class BadboyLevelTest : public PoliticsTest, public ::testing::WithParamInterface<SLevelCase>
{
};

TEST_P(BadboyLevelTest, ReadsTheLevelOfBadboyAgainstTheLimit)
{
    // The sample limit is country define 2, 30.
    CCountry& country = Country("ALD");
    // An index of -1 belongs to no country, which makes Aldmoor a foreign country for the text.
    m_game.playerTagIndex = GetParam().player ? country.GetTag().GetIndex() : -1;
    country.SetBadboy(CFixedPoint::FromThousandths(GetParam().value));
    const std::string text = country.GetBadboyText();
    if (GetParam().player) {
        EXPECT_EQ(text, Localise(GetParam().key));
    } else {
        // Another country's text names it.
        EXPECT_NE(text.find(country.GetName()), std::string::npos) << text;
        EXPECT_EQ(text.find("NO_TEXT_FOR_KEY"), std::string::npos) << text;
    }
}

// The values sit in pairs around the boundaries, measured against the limit of 30. Level 1 starts
// at 0.3, a hundredth of the limit; level 7 at exactly 30, the limit itself; level 9 at 42, which
// is 1.4 times the limit. A value far beyond that, 99, stays at level 9.
INSTANTIATE_TEST_SUITE_P(Levels, BadboyLevelTest,
                         ::testing::Values(SLevelCase{0, true, "BADBOY0"}, SLevelCase{299, true, "BADBOY0"},
                                           SLevelCase{300, true, "BADBOY1"}, SLevelCase{29999, true, "BADBOY6"},
                                           SLevelCase{30000, true, "BADBOY7"}, SLevelCase{41999, true, "BADBOY8"},
                                           SLevelCase{42000, true, "BADBOY9"}, SLevelCase{30000, false, "BADBOYOTHER7"},
                                           SLevelCase{99000, false, "BADBOYOTHER9"}));

class TyrannyLevelTest : public PoliticsTest, public ::testing::WithParamInterface<SLevelCase>
{
};

TEST_P(TyrannyLevelTest, TheLevelTextOpensThePlayersTyrannyText)
{
    CCountry& country = Country("ALD");
    m_game.playerTagIndex = GetParam().player ? country.GetTag().GetIndex() : -1;
    country.SetTyranny(CFixedPoint::FromThousandths(GetParam().value));
    const std::string text = country.GetTyrannyText();
    // The level sentence is for the player. For another country it is left out but the blank line
    // after it remains, so the text then opens with the two line breaks.
    EXPECT_THAT(text, StartsWith(std::string(GetParam().player ? Localise(GetParam().key) : "") + "\n\n"));
    // At zero tyranny there is no loyalty loss to report, so the second part is checked for
    // positive values.
    if (GetParam().value > 0) {
        EXPECT_THAT(text, HasSubstr("Loyalty of every character reduced by: \xA7Y"));
    }
}

// Pairs around two boundaries: 1.999 is still level 0 and 2 is level 1; 31.999 is level 5 and 32
// is level 6.
INSTANTIATE_TEST_SUITE_P(Levels, TyrannyLevelTest,
                         ::testing::Values(SLevelCase{0, true, "TYRANNY0"}, SLevelCase{1999, true, "TYRANNY0"},
                                           SLevelCase{2000, true, "TYRANNY1"}, SLevelCase{31999, true, "TYRANNY5"},
                                           SLevelCase{32000, true, "TYRANNY6"}, SLevelCase{5000, false, ""}));

// No player is set here, so the level sentence is missing and the whole text can be compared:
// 12.345 is written as 12.3.
TEST_F(PoliticsTest, TyrannyIsShownWithOneDecimal)
{
    CCountry& country = Country("ALD");
    country.SetTyranny(CFixedPoint::FromThousandths(12345));
    EXPECT_EQ(country.GetTyrannyText(), "\n\nLoyalty of every character reduced by: \xA7Y" "12.3\xA7W\n");
}

TEST_F(PoliticsTest, TextVariablesAreRefilledOnEveryCall)
{
    CCountry& country = Country("ALD");
    // With Eastfold as the player, the described country and the player differ, which shows whose
    // ruler title each variable takes.
    m_game.playerTagIndex = Tag("EAS").GetIndex();
    // The result of this first call is dropped on purpose. If the second call appended to the
    // variables instead of refilling them, the count below would not be four.
    country.GetTextVariables();
    const CTextVariables& variables = country.GetTextVariables();
    ASSERT_EQ(variables.GetAll().size(), 4u);
    // Aldmoor has no ruler in this set-up, and the name falls back to this word instead of being
    // empty.
    EXPECT_EQ(*variables.Find("MONARCHNAME"), "Nobody");
    EXPECT_EQ(*variables.Find("COUNTRY"), "Aldmoor");
    EXPECT_EQ(*variables.Find("RULERTITLE"), country.GetRulerTitle());
    // This title comes from the player's country, with "My " in front, while RULERTITLE comes from
    // the country itself.
    EXPECT_EQ(*variables.Find("MONARCHTITLE"), "My " + Country("EAS").GetRulerTitle());
}

struct SShiftCase
{
    const char* name;
    std::array<int32_t, PARTY_COUNT> before;
    int32_t party;
    int32_t amount;
    // Index of the party at which the round of the others begins. The value 5, one past the last
    // party, means that the month index is used instead.
    int32_t start;
    std::array<int32_t, PARTY_COUNT> after;
};

class PartyShiftTest : public PoliticsTest, public ::testing::WithParamInterface<SShiftCase>
{
};

// The changed party is kept between 1 and 96. What it really gained or lost is taken from or given
// to the others one point at a time, going round from the start party and skipping the changed one
// and those that can't move.
TEST_P(PartyShiftTest, OtherPartiesPayTheOppositeAndTheSumStaysAHundred)
{
    CCountry& country = Country("ALD");
    m_game.date = countrytest::Date("480.3.1"); // month index 2 for start 5
    SetPopularities(country, GetParam().before);
    country.ChangePartyPopularity(GetParam().party, GetParam().amount, GetParam().start);
    EXPECT_THAT(Popularities(country), ElementsAreArray(GetParam().after));
}

// LoweredFromStartFour: party 0 loses 3, and the points go to 4, then past 0 to 1 and 2.
// RaisedToTheCeiling: 90 + 10 stops at 96, so 6 points are needed; parties 1 to 4 give one each,
// then party 1 gives two more. StartFiveUsesTheMonth: March has index 2, so parties 2 and 3 pay.
INSTANTIATE_TEST_SUITE_P(
    Cases, PartyShiftTest,
    ::testing::Values(SShiftCase{"RaisedToTheCeiling", {90, 4, 2, 2, 2}, 0, 10, 1, {96, 1, 1, 1, 1}},
                      SShiftCase{"LoweredFromStartFour", {20, 20, 20, 20, 20}, 0, -3, 4, {17, 21, 21, 20, 21}},
                      SShiftCase{"StartFiveUsesTheMonth", {20, 20, 20, 20, 20}, 4, 2, 5, {20, 20, 19, 19, 22}},
                      SShiftCase{"NothingToMove", {20, 20, 20, 20, 20}, 1, 0, 0, {20, 20, 20, 20, 20}},
                      SShiftCase{"AtTheFloorAlready", {1, 30, 30, 20, 19}, 0, -5, 0, {1, 30, 30, 20, 19}},
                      SShiftCase{"OnlyOnePartyCanGive", {4, 1, 1, 1, 93}, 0, 3, 0, {7, 1, 1, 1, 90}},
                      // Nobody can give: the rounds end and the sum fix
                      // puts the difference on the last party that takes it.
                      SShiftCase{"NobodyCanGive", {80, 1, 1, 1, 1}, 0, 10, 0, {90, 1, 1, 1, 7}}),
    [](const auto& info) { return std::string(info.param.name); });

struct SSeatCase
{
    std::array<int32_t, PARTY_COUNT> popularities;
    int32_t seats;
    std::array<int32_t, PARTY_COUNT> expected;
};

class SenateSeatTest : public PoliticsTest, public ::testing::WithParamInterface<SSeatCase>
{
};

TEST_P(SenateSeatTest, SeatsAreSharedByLargestRemainder)
{
    CCountry& country = Country("ALD");
    // Popularities are set directly, past the 1 to 96 clamp of the party.
    SetPopularities(country, GetParam().popularities);
    // The country section is read by position. The 23 zeros fill the places before the seat
    // number, so that it becomes the value at index 23.
    std::string section = "country = {";
    for (int32_t i = 0; i < 23; ++i)
        section += " 0";
    countrytest::CTextReader reader(section + " " + std::to_string(GetParam().seats) + " }");
    GetDefines().ReadBlock(reader.Get());
    std::array<int32_t, PARTY_COUNT> seats{};
    for (int32_t i = 0; i < PARTY_COUNT; ++i)
        seats[static_cast<size_t>(i)] = country.GetPartySeats(i);
    EXPECT_THAT(seats, ElementsAreArray(GetParam().expected));
}

// With 10 seats, 34, 33 and 31 percent are worth 3.4, 3.3 and 3.1 seats: three whole seats each,
// and the one left goes to the largest remainder, party 0. Equal remainders are served in party
// order: 25, 25, 25 and 24 give 2 each, and the two seats left go to parties 0 and 1. With 99
// seats, five shares of 19.8 leave four seats, so the last party gets 19.
INSTANTIATE_TEST_SUITE_P(Cases, SenateSeatTest,
                         ::testing::Values(SSeatCase{{34, 33, 31, 1, 1}, 100, {34, 33, 31, 1, 1}},
                                           SSeatCase{{34, 33, 31, 1, 1}, 10, {4, 3, 3, 0, 0}},
                                           SSeatCase{{25, 25, 25, 24, 1}, 10, {3, 3, 2, 2, 0}},
                                           SSeatCase{{20, 20, 20, 20, 20}, 99, {20, 20, 20, 20, 19}},
                                           SSeatCase{{20, 20, 20, 20, 20}, 0, {0, 0, 0, 0, 0}}));

// A party without a reason has no text, even though its shift could be asked for.
TEST_F(PoliticsTest, ShiftTextsNameEachPartyWithAReason)
{
    CCountry& country = Country("ALD");
    EXPECT_EQ(country.GetPoliticalShiftText(0), "");
    country.SetPartyShift(2, 4, "\n   \xA7Y" "4%\xA7W: Invoked omen");
    const std::string one = country.GetPoliticalShiftText(2);
    EXPECT_THAT(one, HasSubstr("\xA7Y" "4%\xA7W"));
    EXPECT_THAT(one, HasSubstr(GetPartyName(2)));
    // An index of 5, one past the last party, asks for the texts of the parties together. Those
    // without a reason add nothing, not even a line break, so the result is the one text and its
    // closing break.
    EXPECT_EQ(country.GetPoliticalShiftText(5), one + "\n");
}
} // namespace

namespace
{
struct SStabilityCase
{
    int32_t start;
    int32_t amount;
    int32_t end;
    // Null when neither a message nor a sound is expected.
    const char* message;
};

// The two ids only have to differ, so that the recorded id tells which sound was started.
constexpr int32_t kFailureSound = 71;
constexpr int32_t kSuccessSound = 72;

class StabilityChangeTest : public PoliticsTest
{
protected:
    void SetUp() override
    {
        PoliticsTest::SetUp();
        RegisterSoundName("action_failure", kFailureSound);
        RegisterSoundName("action_success", kSuccessSound);
        // The recorder takes the place of the sound manager and notes the ids it is asked to
        // start. The pointer is kept to read them and doesn't own the recorder.
        m_sounds = &economytest::InstallRecordingSounds();
    }
    void TearDown() override
    {
        // The sound manager is global, so it is detached before the rest is torn down.
        SetSoundManager(nullptr);
        PoliticsTest::TearDown();
    }

    economytest::CRecordingSounds* m_sounds = nullptr;
};

class StabilityTest : public StabilityChangeTest, public ::testing::WithParamInterface<SStabilityCase>
{
};

TEST_P(StabilityTest, StabilityStaysWithinThreeAndThePlayerHearsOfChangesWithin)
{
    CCountry& country = Country("ALD");
    m_game.playerTagIndex = country.GetTag().GetIndex();
    country.SetStability(CFixedPoint::FromThousandths(GetParam().start));
    // Empties the queue of whatever was posted before, so that the messages counted below come
    // from the change alone.
    CMessageHandler::GetInstance().TakePosted();
    country.ChangeStability(CFixedPoint::FromThousandths(GetParam().amount));
    EXPECT_EQ(country.GetStability().GetThousandths(), GetParam().end);
    const std::vector<CMessage> messages = CMessageHandler::GetInstance().TakePosted();
    if (GetParam().message == nullptr) {
        EXPECT_TRUE(messages.empty());
        EXPECT_TRUE(m_sounds->started.empty());
    } else {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].GetType(), GetParam().message);
        EXPECT_EQ(messages[0].GetFirstTag(), country.GetTag());
        const int32_t sound = GetParam().amount < 0 ? kFailureSound : kSuccessSound;
        EXPECT_EQ(m_sounds->started, std::vector<int32_t>{sound});
    }
}

// The player is told when the full amount fits within -3 to 3. So -1 - 2 = -3 lands exactly on the
// edge and is reported, while 2.5 + 1 = 3.5 is cut to 3 and stays silent, although the stability
// did rise. A change of zero is silent too.
INSTANTIATE_TEST_SUITE_P(Changes, StabilityTest,
                         ::testing::Values(SStabilityCase{2500, 1000, 3000, nullptr},
                                           SStabilityCase{3000, 1000, 3000, nullptr},
                                           SStabilityCase{-1000, -2000, -3000, "STABDROP"},
                                           SStabilityCase{0, 0, 0, nullptr},
                                           SStabilityCase{1000, 1500, 2500, "STABINCREASE"}));

TEST_F(StabilityChangeTest, OtherCountriesChangeStabilitySilently)
{
    CCountry& country = Country("ALD");
    CMessageHandler::GetInstance().TakePosted();
    // The amount is positive and gets subtracted: 0 - 1 = -1. No player is set in this test, so
    // the country counts as foreign.
    country.DecreaseStability(CFixedPoint::FromThousandths(1000));
    EXPECT_EQ(country.GetStability().GetThousandths(), -1000);
    EXPECT_TRUE(CMessageHandler::GetInstance().TakePosted().empty());
    EXPECT_TRUE(m_sounds->started.empty());
}

// The steps build on each other: the same country goes through kingdom, republic, kingdom,
// republic and kingdom again, first outside a running game and then inside one. Their order can't
// be changed.
TEST_F(PoliticsTest, ANewKindOfGovernmentResetsWhatBelongedToTheOld)
{
    CCountry& country = Country("NOR");
    const CGovernment& kingdom = country.GetGovernment();
    const CGovernment& republic = *GetGovernmentDatabase().GetGovernment("oligarchic_republic");
    const CDecision& law = GetDecisionDatabase().AddLaw(std::make_unique<CDecision>("levy_law", true));
    country.AddIdea(*GetIdeaDatabase().GetIdea("levy_discipline"), false);
    country.AddLaw(law);
    country.GetParty(0).SetStrength(40);
    country.GetClanChiefList().emplace_back(CId(44, 1), "chief");

    // Another monarchy keeps the laws but not the ideas.
    country.SetGovernment(kingdom, false);
    EXPECT_EQ(country.GetNumOfIdeas(), 0);
    // The list keeps one entry for each slot of the government, filled or not. Its size therefore
    // says nothing about how many ideas the country has, which is counted separately.
    EXPECT_EQ(country.GetIdeas().size(), static_cast<size_t>(kingdom.GetIdeaSlotTotal()));
    EXPECT_TRUE(country.HasLaw(law));

    country.SetGovernment(republic, true);
    EXPECT_EQ(&country.GetGovernment(), &republic);
    EXPECT_TRUE(country.GetClanChiefs().empty());
    EXPECT_TRUE(country.GetLaws().empty());
    // Outside a running game the parties keep their popularity.
    EXPECT_EQ(country.GetParty(0).GetStrength(), 40);
    // The second argument of SetGovernment asks for a history entry. The earlier change passed
    // false, so this one stands alone, under the current date.
    EXPECT_EQ(scripttest::WriteText(country.GetHistory()), "480.1.1={\ngovernment=oligarchic_republic\n}\n");

    // In a running game a new monarchy takes the agnatic law, when there
    // is one.
    m_game.inGame = true;
    country.SetGovernment(kingdom, false);
    EXPECT_TRUE(country.GetLaws().empty());
    // Back to the republic first: the law is taken on a change of kind, and setting the kingdom
    // again from the kingdom would not be one.
    country.SetGovernment(republic, false);
    const CDecision& agnatic = GetDecisionDatabase().AddLaw(std::make_unique<CDecision>("agnatic_succession_law", true));
    country.SetGovernment(kingdom, false);
    EXPECT_THAT(country.GetLaws(), testing::ElementsAre(&agnatic));
    // Removes the two laws added here, so that no later test finds an agnatic law it didn't add.
    DestroyDecisionDatabase();
}
} // namespace

namespace
{
// Cores over time: a province owned long enough becomes a core; a core
// neither owned nor fought over for long is lost.
class CoresOverTimeTest : public PoliticsTest
{
protected:
    void SetUp() override
    {
        PoliticsTest::SetUp();
        m_game.playerTagIndex = Tag("ALD").GetIndex();
        m_province = &m_game.AddProvince(std::make_unique<CProvince>(4, "Vallis"));
        m_province->AddPopulation(0, CFixedPoint::FromThousandths(5000));
        // Aldmoor is the player, so its core changes can post messages; the queue has to be empty
        // before a test counts them.
        CMessageHandler::GetInstance().TakePosted();
    }
    // Ownership is kept in three places that must agree: the owner on the province, the dated
    // entry in its history and the country's list of provinces. The owner is set with an empty
    // date, so it is the history entry that tells how long the province has been held.
    void Own(const char* letters, const char* since)
    {
        m_province->SetOwner(Tag(letters), CDate(), false, true);
        m_province->AddHistoryEntry(std::make_shared<CProvinceHistoryOwner>(m_province, KEYWORD_OWNER, Tag(letters)),
                                    countrytest::Date(since));
        Country(letters).GetOwnedProvinces().PushBack(4);
    }
    CProvince* m_province = nullptr;
};

TEST_F(CoresOverTimeTest, AProvinceOwnedForTheGainYearsBecomesACore)
{
    Own("ALD", "455.1.1");
    // Exactly 25 years after 455.1.1, which is not yet enough. The core comes one day later, when
    // the time held is more than 25 years.
    m_game.date = countrytest::Date("480.1.1");
    EXPECT_TRUE(Country("ALD").UpdateCores(false));
    EXPECT_FALSE(m_province->IsCore(Tag("ALD")));
    m_game.date = countrytest::Date("480.1.2");
    Country("ALD").UpdateCores(false);
    EXPECT_TRUE(m_province->IsCore(Tag("ALD")));
    const std::vector<CMessage> messages = CMessageHandler::GetInstance().TakePosted();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].GetType(), "COREGAIN");
    EXPECT_EQ(*messages[0].GetVariables().Find("PROV"), "Vallis");
}

TEST_F(CoresOverTimeTest, OwnershipSinceTheEmptyDateNeverMakesACore)
{
    // As in Own, but without the history entry. With no starting date there are no years to count,
    // however late the date below.
    m_province->SetOwner(Tag("ALD"), CDate(), false, true);
    Country("ALD").GetOwnedProvinces().PushBack(4);
    m_game.date = countrytest::Date("600.1.1");
    Country("ALD").UpdateCores(false);
    EXPECT_FALSE(m_province->IsCore(Tag("ALD")));
}

TEST_F(CoresOverTimeTest, ALongLostCoreOfAnotherCultureGroupIsDroppedAndLoggedOnRequest)
{
    Own("EAS", "400.1.1");
    GiveProvinces({"ALD"});
    m_province->SetCulture(GetCultureDatabase().GetCulture("greek"));
    // The core is dated 430, thirty years after Eastfold took the province. It still stands on
    // 480.1.1 and falls the day after, so the fifty years run from the core's date and not from
    // the loss of the province.
    m_game.date = countrytest::Date("430.1.1");
    m_province->AddCore(Tag("ALD"), true);
    m_game.date = countrytest::Date("480.1.1");
    Country("ALD").UpdateCores(true);
    EXPECT_TRUE(m_province->IsCore(Tag("ALD")));
    m_game.date = countrytest::Date("480.1.2");
    Country("ALD").UpdateCores(true);
    EXPECT_FALSE(m_province->IsCore(Tag("ALD")));
    // Losing a core posts no message, even to the player. Passing true to UpdateCores writes the
    // loss to the error log instead.
    EXPECT_TRUE(CMessageHandler::GetInstance().TakePosted().empty());
    ASSERT_FALSE(ErrorLines().empty());
    EXPECT_THAT(ErrorLines().back(), HasSubstr("ALD has #4 specified as core but has not been in a war"));
}

// The time is long past here, 200 years under Eastfold, but the province's culture belongs to
// Aldmoor's own group, and that protects the core.
TEST_F(CoresOverTimeTest, ACoreHeldByTheSameCultureGroupStays)
{
    Own("EAS", "400.1.1");
    GiveProvinces({"ALD"});
    m_province->SetCulture(GetCultureDatabase().GetCulture("etruscan"));
    m_province->AddCore(Tag("ALD"));
    m_game.date = countrytest::Date("600.1.1");
    Country("ALD").UpdateCores(false);
    EXPECT_TRUE(m_province->IsCore(Tag("ALD")));
}
} // namespace

namespace
{
TEST_F(PoliticsTest, ATriggeredModifierComingIntoForceIsToldOnce)
{
    // An empty trigger block has no condition that could fail, so the modifier is in force at the
    // first update.
    countrytest::CTextReader reader("golden_age = { trigger = { } land_morale = 0.1 }\n");
    GetTriggeredModifierDatabase().Load(reader.Get());
    CCountry& country = Country("ALD");
    m_game.playerTagIndex = country.GetTag().GetIndex();
    CMessageHandler::GetInstance().TakePosted();
    country.UpdateTriggeredModifiers();
    // The second update finds the modifier already active, so it neither posts another message nor
    // adds it to the active list again.
    country.UpdateTriggeredModifiers();
    const std::vector<CMessage> messages = CMessageHandler::GetInstance().TakePosted();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].GetType(), "TRIGMOD");
    ASSERT_EQ(country.GetActiveTriggeredModifiers().size(), 1u);
    EXPECT_EQ(country.GetActiveTriggeredModifiers()[0], GetTriggeredModifierDatabase().GetModifier("golden_age"));
    // A modifier in force adds to the country's sum.
    country.RecalculateModifier();
    // Compares the children by address, so it asks whether this very modifier is part of the sum
    // and not whether its effects happen to match.
    EXPECT_GT(std::ranges::count(country.GetModifier().GetChildren(),
                                  GetTriggeredModifierDatabase().GetModifier("golden_age")),
              0);
}
} // namespace

namespace
{
TEST_F(PoliticsTest, ARepublicsPartiesDriftByTheirReasons)
{
    // Aldmoor, a republic without provinces: no people at all, so slaves
    // and freemen lack as much as they can (each at its cap of 20).
    CCountry& country = Country("ALD");
    SetPopularities(country, {10, 30, 20, 20, 20});
    // With true the shifts and their reasons are worked out but not added up, so the accumulator
    // checked below is still 0.
    country.UpdatePoliticalShift(true);
    EXPECT_EQ(country.GetPartyShift(PARTY_MILITARY), 5); // (11 - 10) x 5
    EXPECT_EQ(country.GetPartyShift(PARTY_MERCANTILE), 0);
    EXPECT_EQ(country.GetPartyShiftReason(PARTY_MERCANTILE), "");
    EXPECT_EQ(country.GetPartyShift(PARTY_CIVIC), 20);
    // It never fought a war: the peace has lasted since the first day of the
    // calendar, more than the 40 years that count (at 0.5 each).
    EXPECT_EQ(country.GetPartyShift(PARTY_POPULIST), 20 + 40 + 15 + 20);
    EXPECT_EQ(country.GetPartyShiftReason(PARTY_POPULIST),
              "\n   \xA7Y" "20%\xA7W: Lack of freemen\n   \xA7Y" "40%\xA7W: Trade routes not in use"
              "\n   \xA7Y" "15%\xA7W: No omen invoked\n   \xA7Y" "20%\xA7W: Long peace");
    EXPECT_EQ(country.GetShiftAccumulator(PARTY_POPULIST), 0);

    // With false each update also adds the shift to the party's accumulator. A full 100 there is
    // turned into one point of popularity and the rest is carried on. Populists: 95 + 95 = 190,
    // one point and 90 left; civic: 20 + 20 = 40, no point yet.
    country.UpdatePoliticalShift(false);
    country.UpdatePoliticalShift(false);
    // 190 for the populists: one point of popularity, 90 kept.
    EXPECT_EQ(country.GetShiftAccumulator(PARTY_POPULIST), 90);
    EXPECT_EQ(country.GetShiftAccumulator(PARTY_CIVIC), 40);
    EXPECT_EQ(country.GetParty(PARTY_POPULIST).GetStrength(), 21);
    // The point the populists gained was paid by another party, whichever it was, so the sum is
    // checked and not the single values.
    EXPECT_THAT(Popularities(country), ::testing::ResultOf([](const auto& values) {
                    int32_t sum = 0;
                    for (const int32_t value : values)
                        sum += value;
                    return sum;
                }, 100));
}

// The long peace counts the years since the country last left a war that
// ended, or since its civil war began, at 0.5 a year up to 40 years.
struct SLongPeaceCase
{
    const char* name;
    const char* leftWar;       // when it left an ended war; null for none
    const char* civilWarStart; // null for none
    bool atWar;
    // The part of the populists' shift that comes from the long peace alone. The other reasons add
    // 20 + 40 + 15 = 75 to it.
    int32_t shift;
};

class LongPeaceTest : public PoliticsTest, public ::testing::WithParamInterface<SLongPeaceCase>
{
};

TEST_P(LongPeaceTest, TheYearsSinceTheLastWarMoveThePopulists)
{
    const SLongPeaceCase& test = GetParam();
    CCountry& country = Country("ALD");
    if (test.leftWar != nullptr) {
        // A war that ended in a white peace: its members left it, the lists
        // are empty.
        CWar& war = GetPreviousWars().Add(std::make_unique<CWar>());
        war.AddAttacker(Tag("ALD"));
        war.AddDefender(Tag("EAS"));
        // Leaving a war is recorded under the current date, so the clock is set back for the two
        // removals and then returned to 480.
        m_game.date = countrytest::Date(test.leftWar);
        war.RemoveAttacker(Tag("ALD"), true);
        war.RemoveDefender(Tag("EAS"), true);
        m_game.date = countrytest::Date("480.1.1");
        // Makes sure that the war is of the kind meant here: with its member lists empty, the
        // country can be found only among those who left.
        ASSERT_FALSE(war.HasTakenPart(Tag("ALD")));
        ASSERT_TRUE(war.HasLeft(Tag("ALD")));
    }
    if (test.civilWarStart != nullptr)
        country.SetCivilWarStart(countrytest::Date(test.civilWarStart));
    CWar* fought = nullptr;
    if (test.atWar) {
        fought = &GetActiveWars().Add(std::make_unique<CWar>());
        fought->AddAttacker(Tag("ALD"));
        fought->AddDefender(Tag("NOR"));
    }
    country.UpdatePoliticalShift(true);
    EXPECT_EQ(country.GetPartyShift(PARTY_POPULIST), 20 + 40 + 15 + test.shift);
    EXPECT_EQ(country.GetPartyShiftReason(PARTY_POPULIST).find("Long peace") != std::string::npos, test.shift > 0);
    // Both war lists are global. A war left in them would change the peace counted by the next
    // case.
    GetActiveWars().Clear();
    GetPreviousWars().Clear();
}

INSTANTIATE_TEST_SUITE_P(
    Wars, LongPeaceTest,
    ::testing::Values(SLongPeaceCase{"LeftAWarFourYearsAgo", "476.3.1", nullptr, false, 2},
                      SLongPeaceCase{"LeftAWarThisYear", "480.1.1", nullptr, false, 0},
                      SLongPeaceCase{"LeftAWarLongAgo", "400.1.1", nullptr, false, 20},
                      SLongPeaceCase{"ALaterCivilWarCounts", "460.1.1", "470.6.1", false, 5},
                      SLongPeaceCase{"AnEarlierCivilWarDoesNot", "470.6.1", "460.1.1", false, 5},
                      SLongPeaceCase{"AtWarNoPeaceCounts", "400.1.1", nullptr, true, 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(PoliticsTest, AMonarchysPartiesDoNotDrift)
{
    CCountry& country = Country("NOR");
    // These values serve as a mark. An update that worked out the shifts, as it does for a
    // republic, would overwrite both of them.
    country.SetPartyShift(PARTY_CIVIC, 3, "kept");
    country.UpdatePoliticalShift(false);
    EXPECT_EQ(country.GetPartyShift(PARTY_CIVIC), 3);
    EXPECT_EQ(country.GetPartyShiftReason(PARTY_CIVIC), "kept");
}
} // namespace
