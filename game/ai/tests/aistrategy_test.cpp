// A country's strategy on the sample world: its lists as the recalculation
// builds them (against a recorded list), the scaling of the country lists
// to 400, the save block's order, and the questions of the army and
// economy agents. The recalculation draws nothing.
//
// When a change of the rules changes the strategies on purpose, record the
// list again and review the difference of the file:
//
//     TARN_RECORD_GOLDEN=1 build/test/game/ai/ai_aistrategy_test
#include "game/ai/aistrategy.h"
#include "game/state/tests/worldsupport.h"

#include "engine/script/keywordids.h"
#include "engine/script/tests/scriptroundtrip.h"
#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "engine/platform/tests/logcapture.h"
#include "game/character/character.h"
#include "game/character/family.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/culture.h"
#include "game/definitions/religion.h"
#include "game/definitions/defines.h"
#include "game/definitions/government.h"
#include "game/definitions/governmentdatabase.h"
#include "game/definitions/modifier.h"
#include "game/definitions/modifierkind.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/unitlist.h"
#include "game/state/gamestate.h"
#include "game/state/headlessgame.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

namespace
{
using statetest::WorldTest;

constexpr int32_t kSeed = 4711;
const std::string kGoldenFile = statetest::DATA_DIR + "/../game/ai/tests/aistrategy_golden.txt";

const char* const kListNames[] = {"colonise", "conquer", "build", "threat", "hostile",
                                  "friend",   "protect", "rival", "vassal"};

// One line per list that holds entries: "<list> name=value ...".
std::string Describe(const CAIStrategy& strategy)
{
    std::string text;
    for (int32_t list = 0; list < CAIStrategy::LIST_COUNT; ++list) {
        const auto& entries = strategy.GetEntries(static_cast<CAIStrategy::EList>(list));
        if (entries.empty())
            continue;
        text += std::string("  ") + kListNames[list];
        for (const CAIStrategyEntry& entry : entries) {
            const std::string name = entry.GetCountry().GetIndex() != 0 ? entry.GetCountry().GetLetters()
                                                                        : std::to_string(entry.GetProvince());
            text += " " + name + "=" + std::to_string(entry.GetValue());
        }
        text += "\n";
    }
    return text;
}

// A list's entries as (province or tag index, value) pairs.
std::vector<std::pair<int32_t, int32_t>> Listed(const CAIStrategy& strategy, CAIStrategy::EList list)
{
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (const CAIStrategyEntry& entry : strategy.GetEntries(list))
        pairs.emplace_back(list == CAIStrategy::CONQUEST ? entry.GetProvince() : entry.GetCountry().GetIndex(),
                           entry.GetValue());
    return pairs;
}

// Thousandths to the nearest whole number, a half going to the even one.
int32_t RoundHalfEven(int64_t thousandths)
{
    int64_t whole = thousandths / 1000;
    if (const int64_t rest = thousandths % 1000; rest > 500 || (rest == 500 && whole % 2 != 0))
        ++whole;
    return static_cast<int32_t>(whole);
}

class AIStrategyWorldTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        LoadWorld();
        StartHeadlessGame(GetDefines().GetStartDate(), kSeed);
        GetGameState()->AdvanceDay();
    }
    static CAIStrategy Recalculated(const CCountry& country)
    {
        CAIStrategy strategy;
        strategy.SetOwner(country.GetTag());
        strategy.Recalculate();
        return strategy;
    }
};

// The same on the playable world, whose culture groups hold enough land and
// whose countries enough neighbours for full lists.
class AIStrategyPlayableWorldTest : public AIStrategyWorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        for (const char* folder : {"common", "events", "localisation", "history", "missions", "decisions", "map"}) {
            std::filesystem::remove_all(m_root / folder);
            std::filesystem::copy(std::filesystem::path(TARN_PLAYABLE_WORLD) / folder, m_root / folder,
                                  std::filesystem::copy_options::recursive);
        }
        SetTextDatabase(nullptr);
        CreateTextDatabase(ReadLocalisationTables("localisation", "", 0), LANGUAGE_ENGLISH);
        LoadWorld();
        StartHeadlessGame(GetDefines().GetStartDate(), kSeed);
        GetGameState()->AdvanceDay();
    }
};

TEST_F(AIStrategyWorldTest, EveryCountrysStrategyFollowsTheRecordedListAndDrawsNothing)
{
    const CCountryDatabase& countries = GetCountryDatabase();
    const int32_t draws = GetSystem()->GetRandomCount();
    std::string trace;
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        const CCountry& country = *countries.GetCountry(index);
        const CAIStrategy strategy = Recalculated(country);
        trace += country.GetTag().GetLetters() + (strategy.IsInitialized() ? "\n" : " untouched\n") +
                 Describe(strategy);
        // A normal living country is recalculated, the others are left.
        EXPECT_EQ(strategy.IsInitialized(), country.GetTag().IsNormalCountry() && country.Exists())
            << country.GetTag().GetLetters();
        if (!strategy.IsInitialized())
            continue;
        EXPECT_EQ(strategy.GetDate(), GetToday());
        for (const CAIStrategy::EList list : {CAIStrategy::THREATS, CAIStrategy::HOSTILITY, CAIStrategy::RIVALS,
                                              CAIStrategy::FRIENDS, CAIStrategy::PROTEGES, CAIStrategy::VASSALS}) {
            const auto& entries = strategy.GetEntries(list);
            if (!entries.empty())
                EXPECT_LE(entries.front().GetValue(), 400) << country.GetTag().GetLetters() << " " << list;
            EXPECT_LE(entries.size(), list == CAIStrategy::THREATS ? 99u : 10u);
            for (const CAIStrategyEntry& entry : entries)
                EXPECT_FALSE(entry.GetCountry() == country.GetTag());
            EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
                return a.GetValue() > b.GetValue();
            }));
        }
        EXPECT_LE(strategy.GetEntries(CAIStrategy::CONQUEST).size(), 20u);
        for (const CAIStrategyEntry& entry : strategy.GetEntries(CAIStrategy::CONQUEST)) {
            const CProvince* province = FindProvince(entry.GetProvince());
            ASSERT_NE(province, nullptr);
            EXPECT_FALSE(province->GetOwner() == country.GetTag());
        }
    }
    EXPECT_EQ(GetSystem()->GetRandomCount(), draws);

    if (std::getenv("TARN_RECORD_GOLDEN") != nullptr) {
        std::ofstream(kGoldenFile, std::ios::binary) << trace;
        GTEST_SKIP() << "recorded " << kGoldenFile;
    }
    std::ifstream in(kGoldenFile, std::ios::binary);
    const std::string golden{std::istreambuf_iterator<char>(in), {}};
    ASSERT_FALSE(golden.empty()) << "no recorded list in " << kGoldenFile;
    EXPECT_EQ(trace, golden);
}

TEST_F(AIStrategyWorldTest, AProvinceOfTheBaseStrategyAddsUpWithTheConquestPass)
{
    const CCountryDatabase& countries = GetCountryDatabase();
    CCountry* wanting = nullptr;
    int32_t province = 0;
    int32_t passValue = 0;
    for (int32_t index = 1; index < countries.GetCount() && wanting == nullptr; ++index) {
        CCountry& country = *countries.GetCountry(index);
        const CAIStrategy strategy = Recalculated(country);
        if (strategy.IsInitialized() && !strategy.GetEntries(CAIStrategy::CONQUEST).empty()) {
            wanting = &country;
            province = strategy.GetEntries(CAIStrategy::CONQUEST).front().GetProvince();
            passValue = strategy.GetEntries(CAIStrategy::CONQUEST).front().GetValue();
        }
    }
    ASSERT_NE(wanting, nullptr);
    scripttest::ReadText(*wanting, "ai_hard_strategy = { conquer_prov = { id = " + std::to_string(province) +
                                       " value = 7 } }\n");
    ASSERT_EQ(wanting->GetHardAIStrategy().GetConquestValue(province), 7);
    // The pass finds the base strategy's entry and adds to it.
    const CAIStrategy strategy = Recalculated(*wanting);
    const auto& wanted = strategy.GetEntries(CAIStrategy::CONQUEST);
    EXPECT_EQ(std::count_if(wanted.begin(), wanted.end(),
                            [&](const CAIStrategyEntry& entry) { return entry.GetProvince() == province; }),
              1);
    EXPECT_EQ(strategy.GetConquestValue(province), passValue + 7);
}

TEST_F(AIStrategyWorldTest, ARecalculatedStrategyReadsBackInItsOwnOrder)
{
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        const CCountry& country = *countries.GetCountry(index);
        const CAIStrategy strategy = Recalculated(country);
        for (const bool binary : {false, true}) {
            CAIStrategy read;
            read.SetOwner(country.GetTag());
            CByteBuffer buffer = scripttest::WriteStatements(strategy, binary);
            scripttest::ReadStatements(read, buffer, binary);
            EXPECT_EQ(Describe(read), Describe(strategy)) << country.GetTag().GetLetters() << " " << binary;
            EXPECT_EQ(read.IsInitialized(), strategy.IsInitialized());
            EXPECT_EQ(read.GetDate(), strategy.GetDate());
        }
    }
}

TEST_F(AIStrategyWorldTest, AStaticStrategyKeepsToTheBaseAndALineIsTracedOnlyWhileTheTraceIsOn)
{
    const CCountry& country = *GetCountryDatabase().GetCountry(GetCountryDatabase().FindTag("ALD"));
    CAIStrategy strategy;
    strategy.SetOwner(country.GetTag());
    strategy.SetStatic(true);
    strategy.AddThreat(GetCountryDatabase().FindTag("EAS"), 77);
    strategy.Recalculate();
    ASSERT_TRUE(strategy.IsInitialized());
    // Emptied and rebuilt from the base strategy (and the mission's goals).
    EXPECT_EQ(strategy.GetThreat(GetCountryDatabase().FindTag("EAS")),
              country.GetHardAIStrategy().GetThreat(GetCountryDatabase().FindTag("EAS")));

    platformtest::CLogCapture capture;
    strategy.Recalculate();
    EXPECT_TRUE(capture.GetTexts(LOG_RANDOM).empty());
    SetSyncTraceEnabled(true);
    strategy.Recalculate();
    CAIStrategy rebels;
    rebels.SetOwner(GetCountryDatabase().FindTag("REB"));
    rebels.Recalculate();
    SetSyncTraceEnabled(false);
    EXPECT_THAT(capture.GetTexts(LOG_RANDOM),
                testing::ElementsAre("CAIStrategy::Recalculate() by " + country.GetName() + "\n",
                                     testing::StartsWith("CAIStrategy::Recalculate() by ")));
    EXPECT_FALSE(rebels.IsInitialized());
}

TEST_F(AIStrategyWorldTest, TheAgentsQuestionsFollowStabilityWarAndIncome)
{
    CCountry& country = *GetCountryDatabase().GetCountry(GetCountryDatabase().FindTag("ALD"));
    CAIStrategy strategy;
    strategy.SetOwner(country.GetTag());
    // Even without income a country wants a regiment and a ship.
    country.SetEstimatedMonthlyIncome(CFixedPoint());
    EXPECT_GE(strategy.GetWantedRegiments(), 1);
    EXPECT_GE(strategy.GetWantedShips(), 1);

    struct SCase
    {
        int32_t stability;
        CDate lastBoost; // the default date: never
        bool due;
    };
    const CDate today = GetToday();
    CDate recent = today;
    recent.SetMonth(recent.GetMonth() - 1);
    CDate old = today;
    old.SetYear(old.GetYear() - 2);
    const SCase cases[] = {
        {-1000, CDate(), true}, {0, CDate(), false}, {-1000, recent, false}, {-1000, old, true}, {2000, old, false},
    };
    for (const SCase& entry : cases) {
        country.SetStability(CFixedPoint::FromThousandths(entry.stability));
        country.SetLastStabilityBoost(entry.lastBoost);
        EXPECT_EQ(strategy.IsStabilityBoostDue(), entry.due) << entry.stability << " " << entry.lastBoost.ToString();
        EXPECT_EQ(strategy.HoldsBackFleet(), entry.due && !country.IsAtWar());
        EXPECT_EQ(strategy.HoldsBackBuilding(), entry.due || country.IsAtWar());
        EXPECT_EQ(strategy.HoldsBackArmy(), entry.due && !country.IsAtWar() && !strategy.IsUpkeepLow());
    }
}

// The conquest pass reads the provinces by owner, culture group and cores
// from an index kept between passes: each of the three, changed, shows in
// the next pass at once, for a province far from the country's land.
TEST_F(AIStrategyWorldTest, TheConquestPassFollowsOwnersCulturesAndCoresAtOnce)
{
    CCountryDatabase& countries = GetCountryDatabase();
    CCountry& country = *countries.GetCountry(countries.FindTag("ALD"));
    const CCountryTag tag = country.GetTag();
    const CCulture& primary = country.GetPrimaryCulture();
    const auto value = [&](int32_t id) { return Recalculated(country).GetConquestValue(id); };
    // A land province of another country's, not next to ours, of another
    // culture group and no core of ours.
    CProvince* far = nullptr;
    for (int32_t id = 1; id < GetMap()->GetProvinceCount() && far == nullptr; ++id) {
        CProvince* province = FindProvince(id);
        if (province != nullptr && province->IsLand() && province->HasOwner() && !province->IsOwnedBy(tag) &&
            !province->BordersCountry(tag) && !province->IsCore(tag) &&
            &province->GetCulture().GetCultureGroup() != &primary.GetCultureGroup())
            far = province;
    }
    ASSERT_NE(far, nullptr);
    const int32_t id = far->GetId();
    const CCulture& culture = far->GetCulture();
    ASSERT_EQ(value(id), 0);

    far->SetCulture(primary);
    EXPECT_GT(value(id), 0) << "culture";
    far->SetCulture(culture);
    EXPECT_EQ(value(id), 0) << "culture back";

    far->AddCore(tag);
    EXPECT_GT(value(id), 0) << "core";
    far->RemoveCore(tag);
    EXPECT_EQ(value(id), 0) << "core removed";

    // One of our own provinces given away is wanted back (it borders us and
    // holds our core); taken back, it is ours and no longer listed.
    const auto owned = std::find_if(country.GetOwnedProvinces().begin(), country.GetOwnedProvinces().end(),
                                    [&](int32_t province) { return province != country.GetCapital(); });
    ASSERT_NE(owned, country.GetOwnedProvinces().end());
    const int32_t ours = *owned;
    CProvince& given = *FindProvince(ours);
    ASSERT_EQ(value(ours), 0);
    given.SetOwner(far->GetOwner(), GetToday(), false, false);
    EXPECT_GT(value(ours), 0) << "owner";
    given.SetOwner(tag, GetToday(), false, false);
    EXPECT_EQ(value(ours), 0) << "owner back";
}

// The conquest list equals that of the plain walk of every province in
// rising id through AddConquestProvince, while the pass reads the culture
// group's land from a kept index with a tree of its people: after a change
// of people, of culture, of owner and of the base strategy's list, for a
// country whose full list passes over most of the group's land.
TEST_F(AIStrategyPlayableWorldTest, TheConquestListIsThatOfThePlainWalkAfterEachChange)
{
    CCountryDatabase& countries = GetCountryDatabase();
    ASSERT_TRUE(GetMap()->HasSymmetricAdjacencies());
    // Far land of another country's: of the primary culture's group, and
    // of another group.
    std::vector<CProvince*> ours;
    std::vector<CProvince*> theirs;
    const auto farLand = [&](const CCountry& country) {
        ours.clear();
        theirs.clear();
        const CCountryTag& tag = country.GetTag();
        const CCultureGroup& group = country.GetPrimaryCulture().GetCultureGroup();
        for (int32_t id = 1; id < GetMap()->GetProvinceCount(); ++id) {
            CProvince* province = FindProvince(id);
            if (province != nullptr && province->IsLand() && province->HasOwner() && !province->IsOwnedBy(tag) &&
                !province->BordersCountry(tag) && !province->IsCore(tag))
                (&province->GetCulture().GetCultureGroup() == &group ? ours : theirs).push_back(province);
        }
    };
    // The first country with a full list and enough far land of its group.
    CCountry* found = nullptr;
    for (int32_t index = 1; index < countries.GetCount() && found == nullptr; ++index) {
        CCountry& candidate = *countries.GetCountry(index);
        if (!candidate.GetTag().IsNormalCountry() || !candidate.Exists())
            continue;
        farLand(candidate);
        if (ours.size() >= 3 && !theirs.empty() &&
            Recalculated(candidate).GetEntries(CAIStrategy::CONQUEST).size() == 20u)
            found = &candidate;
    }
    ASSERT_NE(found, nullptr);
    CCountry& country = *found;
    const CCountryTag tag = country.GetTag();
    // A human country's strategy holds only its base before the pass.
    GetGameState()->AddPlayer({"Livia", 1, CCountryTag()});
    ASSERT_TRUE(GetGameState()->SetPlayerCountry(1, tag, true));
    farLand(country);
    const CCulture& primary = country.GetPrimaryCulture();
    const auto plain = [&] {
        CAIStrategy strategy;
        strategy.SetOwner(tag);
        strategy.AddStrategy(country.GetHardAIStrategy());
        const CProvince* capital = country.GetCapitalProvince();
        const bool primaryCapital = capital != nullptr && &capital->GetCulture() == &primary;
        for (int32_t id = 1; id < GetMap()->GetProvinceCount(); ++id) {
            const CProvince* province = FindProvince(id);
            const CProvinceTemplate* place = GetMap()->GetProvinceTemplate(id);
            if (province == nullptr || place == nullptr || !place->IsLand() || !province->HasOwner() ||
                province->IsOwnedBy(tag))
                continue;
            const bool sameGroup = &province->GetCulture().GetCultureGroup() == &primary.GetCultureGroup();
            int64_t score = 0;
            if (province->BordersCountry(tag)) {
                score += 5000;
                if (&province->GetReligion() == &country.GetReligion())
                    score += 4000;
                if (primaryCapital && sameGroup)
                    score += &province->GetCulture() == &primary ? 35000 : 5000;
                for (const CAdjacency& adjacency : place->GetAdjacencies())
                    if (adjacency.kind == ADJACENCY_SEA)
                        score += 10000;
            } else if (&province->GetCulture() == &primary) {
                score += 30000;
            } else if (sameGroup) {
                score += 25000;
            }
            if (province->IsCore(tag))
                score += 50000;
            if (score > 0)
                strategy.AddConquestProvince(id,
                                             RoundHalfEven(score + province->GetTotalPopulation().GetThousandths()));
        }
        return Listed(strategy, CAIStrategy::CONQUEST);
    };
    const auto expectPlain = [&](const char* step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(Listed(Recalculated(country), CAIStrategy::CONQUEST), plain());
    };
    ASSERT_GE(ours.size(), 3u);
    ASSERT_FALSE(theirs.empty());
    ASSERT_EQ(Recalculated(country).GetEntries(CAIStrategy::CONQUEST).size(), 20u);
    expectPlain("at the start");

    const auto setPeople = [](CProvince& province, int32_t thousandths) {
        for (int32_t i = 0; i < CProvince::POPULATION_CLASSES; ++i)
            province.SetPopulation(i, CFixedPoint::FromThousandths(i == 1 ? thousandths : 0));
    };
    // The last of the group's far land, grown, is wanted; shrunk, not.
    CProvince& last = *ours.back();
    const int32_t people = last.GetTotalPopulation().GetThousandths();
    setPeople(last, 90000000);
    EXPECT_GT(Recalculated(country).GetConquestValue(last.GetId()), 0);
    expectPlain("people grown");
    setPeople(last, 0);
    EXPECT_EQ(Recalculated(country).GetConquestValue(last.GetId()), 0);
    expectPlain("people shrunk");
    setPeople(last, people);
    expectPlain("people back");

    // A far province of another group joins ours by its culture.
    CProvince& joining = *theirs.front();
    const CCulture& culture = joining.GetCulture();
    setPeople(joining, 90000000);
    expectPlain("another group grown");
    joining.SetCulture(primary);
    EXPECT_GT(Recalculated(country).GetConquestValue(joining.GetId()), 0);
    expectPlain("culture");
    joining.SetCulture(culture);
    expectPlain("culture back");

    // The largest of the group's far land, taken by the owner, goes from
    // the list; given back, it returns.
    CProvince& taken = *ours.front();
    setPeople(taken, 95000000);
    const CCountryTag held = taken.GetOwner();
    taken.SetOwner(tag, GetToday(), false, false);
    EXPECT_EQ(Recalculated(country).GetConquestValue(taken.GetId()), 0);
    expectPlain("owner");
    taken.SetOwner(held, GetToday(), false, false);
    expectPlain("owner back");

    // A far province of the group the base strategy lists adds up with the
    // pass however small its people.
    CProvince& based = *ours[1];
    setPeople(based, 0);
    scripttest::ReadText(country, "ai_hard_strategy = { conquer_prov = { id = " + std::to_string(based.GetId()) +
                                      " value = 900000 } }\n");
    ASSERT_EQ(country.GetHardAIStrategy().GetConquestValue(based.GetId()), 900000);
    EXPECT_GT(Recalculated(country).GetConquestValue(based.GetId()), 900000);
    expectPlain("base strategy");
}

// The friends list of every country equals that of the plain pass: every
// candidate weighed against every threat in the list's order, with the
// sizes ranked over every existing country, from the recalculated threats,
// hostility targets and conquests. Each owner is the human country in turn,
// so that only its base strategy comes before the passes.
TEST_F(AIStrategyPlayableWorldTest, TheFriendsAreThoseOfThePlainPass)
{
    const CCountryDatabase& countries = GetCountryDatabase();
    const auto div = [](int64_t a, int64_t b) { return b != 0 ? a * 1000 / b : 0; };
    const auto regiments = [](const CCountry& c) { return int64_t{CountRegimentsOfArmies(c.GetUnits())}; };
    const auto provinces = [](const CCountry& c) { return int64_t{c.GetOwnedProvinces().GetCount()}; };
    const auto small = [&](const CCountry& c) {
        return GetDefines().GetDiplomacy(4).GetThousandths() >= provinces(c) * 1000;
    };
    const auto people = [](const CCountry& c) { return c.GetAIStrategy().GetWholePeople(c); };
    const auto larger = [&](const CCountry& c) {
        int32_t count = 0;
        for (int32_t index = 1; index < countries.GetCount(); ++index)
            if (const CCountry* other = countries.GetCountry(index);
                other != nullptr && other->Exists() && people(*other) > people(c))
                ++count;
        return count;
    };
    int32_t befriending = 0;
    GetGameState()->AddPlayer({"Livia", 1, CCountryTag()});
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        const CCountry& owner = *countries.GetCountry(index);
        if (!owner.GetTag().IsNormalCountry() || !owner.Exists())
            continue;
        ASSERT_TRUE(GetGameState()->SetPlayerCountry(1, owner.GetTag(), true));
        const CAIStrategy recalculated = Recalculated(owner);
        CAIStrategy plain;
        plain.SetOwner(owner.GetTag());
        for (const CAIStrategyEntry& entry : owner.GetHardAIStrategy().GetEntries(CAIStrategy::FRIENDS))
            plain.AddFriend(entry.GetCountry(), entry.GetValue());
        const int32_t ownerLarger = larger(owner);
        for (int32_t other = 1; other < countries.GetCount(); ++other) {
            const CCountry& c = *countries.GetCountry(other);
            const CCountryTag& tag = c.GetTag();
            if (!tag.IsNormalCountry() || tag == owner.GetTag() || !c.Exists())
                continue;
            const bool ourSubject = c.IsSubject() && c.GetOverlord() == owner.GetTag();
            if (c.IsSubject() && !ourSubject)
                continue;
            const auto& wanted = recalculated.GetEntries(CAIStrategy::CONQUEST);
            if (owner.IsNeighbour(tag) &&
                (recalculated.GetHostilityTarget(tag) > 0 || owner.GetRelation(tag).HasCoreClaim()) && !ourSubject &&
                std::any_of(wanted.begin(), wanted.end(), [&](const CAIStrategyEntry& entry) {
                    const CProvince* province = FindProvince(entry.GetProvince());
                    return province != nullptr && province->IsOwnedBy(tag);
                }))
                continue;
            if ((ownerLarger < 10 && people(c) >= people(owner)) || larger(c) < 5)
                continue;
            int64_t f = 0;
            for (const CAIStrategyEntry& entry : recalculated.GetEntries(CAIStrategy::THREATS)) {
                const CCountry* e = countries.GetCountry(entry.GetCountry());
                if (e == nullptr || !e->Exists() || e == &c || entry.GetValue() < recalculated.GetThreat(tag) ||
                    !c.IsNeighbour(e->GetTag()))
                    continue;
                const int64_t q = std::min<int64_t>(
                    (div((regiments(c) + 1) * 1000, (regiments(*e) + 1) * 1000) +
                     div(provinces(c) * 1000, provinces(*e) * 1000)) /
                        2,
                    4000);
                f += int64_t{entry.GetValue()} * q;
            }
            if (small(c) || f <= 0)
                continue;
            if (&c.GetReligion().GetGroup() == &owner.GetReligion().GetGroup())
                f += 10000;
            if (&c.GetReligion() == &owner.GetReligion())
                f += 20000;
            if (f >= 1000)
                plain.AddFriend(tag, RoundHalfEven(f));
        }
        plain.Normalize(CAIStrategy::FRIENDS, 400);
        EXPECT_EQ(Listed(recalculated, CAIStrategy::FRIENDS), Listed(plain, CAIStrategy::FRIENDS))
            << owner.GetTag().GetLetters();
        befriending += recalculated.GetEntries(CAIStrategy::FRIENDS).empty() ? 0 : 1;
    }
    EXPECT_GT(befriending, 0);
}

// The country lookups answer by tag index from a kept index: after every
// kind of change of a country list (a new entry, a sum, an entry falling
// below 1, a full list cutting its last, the scaling, a read block naming a
// country twice, the emptying) each answers what a search of its list
// finds first, for every tag.
TEST_F(AIStrategyWorldTest, TheCountryLookupsFollowEveryChangeOfTheirLists)
{
    const CCountryDatabase& countries = GetCountryDatabase();
    const CCountryTag owner = countries.FindTag("ALD");
    const CCountryTag eas = countries.FindTag("EAS");
    std::vector<CCountryTag> others;
    for (int32_t index = 1; index < countries.GetCount() && others.size() < 6; ++index)
        if (const CCountryTag tag = countries.GetCountry(index)->GetTag(); !(tag == owner) && !(tag == eas))
            others.push_back(tag);
    ASSERT_EQ(others.size(), 6u);
    CAIStrategy strategy;
    strategy.SetOwner(owner);
    using EList = CAIStrategy::EList;
    const std::vector<std::pair<EList, int32_t (CAIStrategy::*)(const CCountryTag&) const>> lookups = {
        {CAIStrategy::THREATS, &CAIStrategy::GetThreat},   {CAIStrategy::RIVALS, &CAIStrategy::GetRival},
        {CAIStrategy::HOSTILITY, &CAIStrategy::GetHostilityTarget}, {CAIStrategy::FRIENDS, &CAIStrategy::GetFriend},
        {CAIStrategy::VASSALS, &CAIStrategy::GetVassalTarget}, {CAIStrategy::PROTEGES, &CAIStrategy::GetProtege}};
    const auto expectLookups = [&](const std::string& step) {
        SCOPED_TRACE(step);
        for (const auto& [list, lookup] : lookups)
            for (int32_t index = 0; index < countries.GetCount(); ++index) {
                const CCountryTag tag = countries.GetCountry(index) != nullptr ? countries.GetCountry(index)->GetTag()
                                                                               : CCountryTag();
                const auto& entries = strategy.GetEntries(list);
                const auto found = std::find_if(entries.begin(), entries.end(),
                                                [&](const CAIStrategyEntry& e) { return e.GetCountry() == tag; });
                EXPECT_EQ((strategy.*lookup)(tag), found != entries.end() ? found->GetValue() : 0)
                    << list << " " << tag.GetLetters();
            }
    };
    struct SStep
    {
        const char* name;
        std::function<void()> change;
        EList list;
        CCountryTag tag;
        int32_t expected;
    };
    const std::vector<SStep> steps = {
        {"new entry", [&] { strategy.AddThreat(eas, 300); }, CAIStrategy::THREATS, eas, 300},
        {"sum", [&] { strategy.AddThreat(eas, 200); }, CAIStrategy::THREATS, eas, 500},
        {"second entry", [&] { strategy.AddThreat(others[0], 100); }, CAIStrategy::THREATS, others[0], 100},
        {"scaled", [&] { strategy.Normalize(CAIStrategy::THREATS, 400); }, CAIStrategy::THREATS, others[0], 80},
        {"below 1", [&] { strategy.AddThreat(eas, -400); }, CAIStrategy::THREATS, eas, 0},
        {"the owner", [&] { strategy.AddRival(owner, 50); }, CAIStrategy::RIVALS, owner, 0},
        {"rivals",
         [&] {
             for (int32_t i = 0; i < 4; ++i)
                 strategy.AddRival(others[static_cast<size_t>(i)], 10 * (i + 1));
         },
         CAIStrategy::RIVALS, others[0], 10},
        {"cut from the full list", [&] { strategy.AddRival(others[4], 25); }, CAIStrategy::RIVALS, others[0], 0},
        {"not placed in the full list", [&] { strategy.AddRival(others[5], 5); }, CAIStrategy::RIVALS, others[5], 0},
        {"other lists",
         [&] {
             strategy.AddHostilityTarget(eas, 7);
             strategy.AddFriend(eas, 8);
             strategy.AddVassalTarget(others[1], 9);
             strategy.AddProtege(others[2], 11);
         },
         CAIStrategy::PROTEGES, others[2], 11},
        {"read twice",
         [&] {
             scripttest::ReadText(strategy, "befriend={ id=\"" + others[3].GetLetters() + "\" value=5 }\n" +
                                                "befriend={ id=\"" + others[3].GetLetters() + "\" value=9 }\n");
         },
         CAIStrategy::FRIENDS, others[3], 9},
        {"emptied", [&] { strategy.Clear(); }, CAIStrategy::FRIENDS, eas, 0},
        {"filled again", [&] { strategy.AddFriend(others[3], 3); }, CAIStrategy::FRIENDS, others[3], 3},
    };
    expectLookups("at the start");
    for (const SStep& step : steps) {
        step.change();
        expectLookups(step.name);
        for (const auto& [list, lookup] : lookups)
            if (list == step.list)
                EXPECT_EQ((strategy.*lookup)(step.tag), step.expected) << step.name;
    }
    // A recalculated strategy answers from its lists too.
    strategy.Recalculate();
    ASSERT_TRUE(strategy.IsInitialized());
    expectLookups("recalculated");
}

// The kept sums over a country's provinces follow each of their inputs at
// once: a controller changed while the countries' lists are kept, the
// people, the modifiers, a province owned by another while the lists stay,
// and the owner; another country's changes leave them right.
TEST_F(AIStrategyWorldTest, TheKeptProvinceSumsFollowControllerPeopleAndOwner)
{
    CCountryDatabase& countries = GetCountryDatabase();
    CCountry& country = *countries.GetCountry(countries.FindTag("ALD"));
    const CCountryTag other = countries.FindTag("EAS");
    const CAIStrategy& strategy = country.GetAIStrategy();
    const auto summed = [&] {
        int64_t manpower = 0;
        int64_t people = 0;
        for (const int32_t id : country.GetOwnedProvinces()) {
            const CProvince& province = *FindProvince(id);
            if (province.GetController() == country.GetTag())
                manpower += province.GetManpower().GetThousandths();
            people += province.GetTotalPopulation().GetThousandths() / 1000;
        }
        return std::pair{manpower, people};
    };
    const auto expectSums = [&](const char* step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(strategy.GetHeldManpower(country), summed().first);
        EXPECT_EQ(strategy.GetWholePeople(country), summed().second);
    };
    const std::vector<int32_t> owned(country.GetOwnedProvinces().begin(), country.GetOwnedProvinces().end());
    ASSERT_GE(owned.size(), 2u);
    CProvince& first = *FindProvince(owned[0]);
    CProvince& second = *FindProvince(owned[1]);
    ASSERT_GT(first.GetManpower().GetThousandths(), 0);
    expectSums("at the start");
    const int64_t manpower = strategy.GetHeldManpower(country);

    first.SetController(other, GetToday(), false, true);
    EXPECT_EQ(strategy.GetHeldManpower(country), manpower - first.GetManpower().GetThousandths());
    expectSums("controller");
    first.SetController(country.GetTag(), GetToday(), false, true);
    expectSums("controller back");

    const auto addPeople = [](CProvince& province, int32_t thousandths) {
        province.SetPopulation(1, CFixedPoint::FromThousandths(province.GetPopulation(1).GetThousandths() + thousandths));
    };
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"people", [&] { addPeople(second, 5000); }},
        {"manpower's modifier",
         [&] {
             first.GetModifiers().SetValue(FindModifierKindIndex(KEYWORD_LOCAL_MANPOWER),
                                           CFixedPoint::FromThousandths(3000));
         }},
        {"another country's people", [&] { addPeople(*FindProvince(*countries.GetCountry(other)->GetOwnedProvinces().begin()), 7000); }},
        // Owned by another while the lists stay; its changes then reach its
        // owner alone.
        {"an owner outside the lists", [&] { first.SetOwner(other, GetToday(), false, true); }},
        {"the people of a province another owns", [&] { addPeople(first, 4000); }},
        {"the owner's return", [&] { first.SetOwner(country.GetTag(), GetToday(), false, true); }},
        {"owner", [&] { second.SetOwner(other, GetToday(), false, false); }},
    };
    for (const auto& [name, change] : changes) {
        change();
        expectSums(name);
    }
    // Another country's sums are its own.
    const CCountry& eas = *countries.GetCountry(other);
    EXPECT_EQ(strategy.GetWholePeople(eas), eas.GetAIStrategy().GetWholePeople(eas));
    EXPECT_EQ(strategy.GetWholePeople(country), summed().second);
}
} // namespace

// The country rebuilds its working strategy at its fixed moments: the first
// day it can, a refresh twenty year numbers after the last, a new ruler and
// a new form of government.
TEST_F(AIStrategyWorldTest, TheCountryRebuildsItsStrategyAtItsMoments)
{
    CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        const CCountry& country = *countries.GetCountry(index);
        EXPECT_EQ(country.GetAIStrategy().IsInitialized(), country.GetTag().IsNormalCountry() && country.Exists())
            << country.GetTag().GetLetters();
    }

    CCountry& country = *countries.GetCountry(countries.FindTag("ALD"));
    CAIStrategy& strategy = country.GetAIStrategy();
    const CDate today = GetToday();
    // An old recalculation date, read as a save would give it.
    const auto dateYearsAgo = [&](int32_t years) {
        scripttest::ReadText(strategy, "date=\"" + std::to_string(today.GetYear() - years) + ".1.1\"\n");
        ASSERT_EQ(strategy.GetDate().GetYear(), today.GetYear() - years);
    };

    dateYearsAgo(19);
    country.Refresh();
    EXPECT_EQ(strategy.GetDate().GetYear(), today.GetYear() - 19);
    dateYearsAgo(20);
    country.Refresh();
    EXPECT_EQ(strategy.GetDate(), today);

    dateYearsAgo(5);
    CCharacter* successor = nullptr;
    for (CCharacter* character : CFamilyDatabase::GetInstance().GetLiving())
        if (character->GetEmployerTag() == country.GetTag() && !character->IsRuler() && !character->IsPrisoner())
            successor = character;
    ASSERT_NE(successor, nullptr);
    country.SetMonarch(*successor);
    EXPECT_EQ(strategy.GetDate(), today);

    dateYearsAgo(5);
    const CGovernment* other = GetGovernmentDatabase().GetGovernment(
        country.GetGovernment().GetName() == "kingdom" ? "oligarchic_republic" : "kingdom");
    ASSERT_NE(other, nullptr);
    country.SetGovernment(*other);
    EXPECT_EQ(strategy.GetDate(), today);
}
