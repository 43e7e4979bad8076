// The event manager in the sample world: which candidates the monthly update
// keeps, which kind the daily pass examines, who chooses an option and how
// the computer chooses.
#include "engine/platform/system.h"
#include "game/character/family.h"
#include "game/events/tests/eventsupport.h"
#include "game/script/tests/effectsupport.h"
#include "game/state/gamestate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using effecttest::EffectWorldTest;
using eventtest::CRecordingPoster;
using eventtest::ReadEvent;

class EventManagerTest : public EffectWorldTest
{
protected:
    void SetUp() override
    {
        EffectWorldTest::SetUp();
        GetEventManager().SetEventPoster(&m_poster);
        GetEventManager().SetChoiceSource([this] { return m_draw; });
        GetEventManager().ClearCandidates();
    }
    void TearDown() override
    {
        GetEventManager().SetEventPoster(nullptr);
        GetEventManager().SetChoiceSource(nullptr);
        EffectWorldTest::TearDown();
    }
    // Appends the events of the text to the manager's lists.
    static void LoadEvents(const std::string& text)
    {
        modifiertest::CTextReader reader(text);
        GetEventManager().LoadFile(reader.Get(), "events\\test.txt");
    }
    static int32_t Treasury(const char* letters) { return Country(letters).GetTreasury().GetThousandths(); }
    // The country's ruler: its monarch, or else its first living character
    // made monarch.
    static CCharacter& Ruler(const char* letters)
    {
        CCountry& country = Country(letters);
        if (CCharacter* monarch = country.GetMonarch().Get<CCharacter>())
            return *monarch;
        for (CCharacter* character : CFamilyDatabase::GetInstance().GetLiving())
            if (character->GetCountryTag() == Tag(letters)) {
                country.SetMonarch(*character);
                return *character;
            }
        throw std::logic_error(std::string("nobody lives in ") + letters);
    }
    static int32_t FirstProvinceOf(const char* letters) { return Country(letters).GetOwnedProvinces().GetHead()->GetValue(); }
    static bool Holds(const std::vector<const CEvent*>& list, uint32_t number)
    {
        return std::any_of(list.begin(), list.end(),
                           [number](const CEvent* event) { return event->GetId().GetNumber() == number; });
    }
    std::vector<uint32_t> PostedNumbers() const
    {
        std::vector<uint32_t> numbers;
        for (const auto& command : m_poster.posted)
            numbers.push_back(command->GetEvent().GetId().GetNumber());
        return numbers;
    }
    void MakePlayer(const char* letters)
    {
        GetGameState()->AddPlayer({"Livia", 1, CCountryTag()});
        ASSERT_TRUE(GetGameState()->SetPlayerCountry(1, Tag(letters), true));
    }

    CRecordingPoster m_poster;
    int32_t m_draw = 0;
};

// Certain events (a mean time of 0 days) of each kind, each the only
// candidate of one country, province and character: the day number modulo 3
// says which fires.
TEST_F(EventManagerTest, TheDayNumberModuloThreePicksCountriesCharactersOrProvinces)
{
    LoadEvents("country_event = { id = 9101 title = T desc = D mean_time_to_happen = { days = 0 } option = { name = A } }\n"
               "province_event = { id = 9102 title = T desc = D mean_time_to_happen = { days = 0 } option = { name = A } }\n"
               "character_event = { id = 9103 title = T desc = D mean_time_to_happen = { days = 0 } option = { name = A } }\n");
    CEventManager& manager = GetEventManager();
    manager.SetCandidates(Country("ALD"), {FindEvent(9101)});
    manager.SetCandidates(Province(FirstProvinceOf("ALD")), {FindEvent(9102)});
    manager.SetCandidates(Ruler("ALD"), {FindEvent(9103)});

    const CDate start = GetToday();
    const int32_t startDay = (start.GetHours() - CDate::kYearZeroHours) / 24;
    for (int32_t offset = 0; offset < 3; ++offset) {
        m_poster.posted.clear();
        GetGameState()->SetDate(CDate::FromHours(start.GetHours() + offset * 24));
        manager.CheckEvents();
        const int32_t kind = (startDay + offset) % 3;
        const uint32_t expected = kind == 1 ? 9101 : kind == 2 ? 9103 : 9102;
        SCOPED_TRACE("day " + std::to_string(startDay + offset));
        EXPECT_EQ(PostedNumbers(), std::vector<uint32_t>{expected});
        const CScope& scope = m_poster.posted.at(0)->GetScope();
        if (expected == 9101)
            EXPECT_EQ(scope.GetThis(), Tag("ALD"));
        if (expected == 9102)
            EXPECT_EQ(scope.GetProvinceId(), FirstProvinceOf("ALD"));
        if (expected == 9103)
            EXPECT_EQ(scope.GetCharacter(), &Ruler("ALD"));
    }
}

// The monthly update keeps the events that have an option, are not triggered
// only and whose trigger holds; a country needs a province, a province an
// owner.
TEST_F(EventManagerTest, TheMonthlyUpdateKeepsThePossibleEventsWithOptions)
{
    LoadEvents("country_event = { id = 9201 title = T desc = D }\n"
               "country_event = { id = 9202 title = T desc = D is_triggered_only = yes option = { name = A } }\n"
               "country_event = { id = 9203 title = T desc = D option = { name = A } }\n"
               "country_event = { id = 9204 title = T desc = D trigger = { stability = 4 } option = { name = A } }\n"
               "character_event = { id = 9205 title = T desc = D option = { name = A } }\n"
               "province_event = { id = 9206 title = T desc = D option = { name = A } }\n");
    CEventManager& manager = GetEventManager();
    manager.UpdateCandidates();

    int32_t existing = 0;
    for (int32_t i = 0; i < GetCountryDatabase().GetCount(); ++i) {
        const CCountry& country = *GetCountryDatabase().GetCountry(i);
        const auto& candidates = manager.GetCandidates(country);
        const bool exists = country.GetOwnedProvinces().GetCount() > 0;
        existing += exists ? 1 : 0;
        SCOPED_TRACE(country.GetTag().GetLetters());
        EXPECT_EQ(Holds(candidates, 9203), exists);
        EXPECT_FALSE(Holds(candidates, 9201));
        EXPECT_FALSE(Holds(candidates, 9202));
        EXPECT_FALSE(Holds(candidates, 9204));
        EXPECT_FALSE(Holds(candidates, 6004));
    }
    EXPECT_GT(existing, 0);
    EXPECT_TRUE(Holds(manager.GetCandidates(Ruler("ALD")), 9205));
    for (int32_t id = 0; id < GetGameState()->GetProvinceCount(); ++id) {
        const CProvince& province = *GetGameState()->GetProvince(id);
        EXPECT_EQ(Holds(manager.GetCandidates(province), 9206), province.GetOwner().IsValid()) << id;
    }
    // A later update replaces the lists.
    manager.ClearCandidates();
    EXPECT_TRUE(manager.GetCandidates(Country("ALD")).empty());
}

// The computer's choice: 6001's options weigh 60 and 40 (factors 60 and 40
// at half a chance each), so draws 0 to 60 take the first and 61 to 99 the
// second; weights of 0 and an event without options give option 0.
TEST_F(EventManagerTest, TheComputerChoosesByTheScaledWeights)
{
    const CEvent& harvest = *FindEvent(6001);
    const CScope scope = ScopeOf("ALD");
    struct SCase
    {
        int32_t draw;
        int32_t option;
    };
    for (const SCase& c : {SCase{0, 0}, SCase{59, 0}, SCase{60, 0}, SCase{61, 1}, SCase{99, 1}})
        EXPECT_EQ(CEventManager::ChooseOption(harvest, scope, c.draw), c.option) << c.draw;

    const auto zero = ReadEvent("option = { name = A ai_chance = { factor = 0 } } "
                                "option = { name = B ai_chance = { factor = 0 } }");
    const auto none = ReadEvent("title = T");
    for (const int32_t draw : {0, 50, 99}) {
        EXPECT_EQ(CEventManager::ChooseOption(*zero, scope, draw), 0);
        EXPECT_EQ(CEventManager::ChooseOption(*none, scope, draw), 0);
    }
}

// Every machine runs the immediate block; only the host chooses for a
// computer country, so its option runs once.
// Without a source of draws the computer's choices vary, even when many
// fall within one second.
TEST_F(EventManagerTest, TheComputersOwnDrawsVaryFromChoiceToChoice)
{
    GetEventManager().SetChoiceSource(nullptr);
    const auto even = ReadEvent("id = 9310 title = T desc = D option = { name = A ai_chance = { factor = 50 } }"
                                " option = { name = B ai_chance = { factor = 50 } }");
    CScope scope = ScopeOf("ALD");
    for (int32_t i = 0; i < 40; ++i)
        GetEventManager().FireEvent(*even, scope);
    ASSERT_EQ(m_poster.posted.size(), 40u);
    int32_t second = 0;
    for (const auto& command : m_poster.posted)
        second += command->GetOption() == 1 ? 1 : 0;
    EXPECT_GT(second, 0);
    EXPECT_LT(second, 40);
}

// The computer's own draws follow the game's seed, not the clock nor the
// games run before: a new game with the same seed makes the same choices,
// one with another seed others.
TEST_F(EventManagerTest, ANewGameRepeatsTheComputersChoicesOfItsSeed)
{
    GetEventManager().SetChoiceSource(nullptr);
    const auto even = ReadEvent("id = 9311 title = T desc = D option = { name = A ai_chance = { factor = 50 } }"
                                " option = { name = B ai_chance = { factor = 50 } }");
    CScope scope = ScopeOf("ALD");
    const int32_t seed = GetSystem()->GetRandomSeed();
    const auto play = [&](int32_t gameSeed, int32_t choices) {
        GetSystem()->SetRandomSeed(gameSeed);
        GetEventManager().RestartChoices();
        m_poster.posted.clear();
        for (int32_t i = 0; i < choices; ++i)
            GetEventManager().FireEvent(*even, scope);
        std::vector<int32_t> options;
        for (const auto& command : m_poster.posted)
            options.push_back(command->GetOption());
        return options;
    };
    const std::vector<int32_t> first = play(4711, 40);
    ASSERT_EQ(first.size(), 40u);
    play(4711, 7); // a game that ends early
    EXPECT_EQ(play(4711, 40), first);
    EXPECT_NE(play(815, 40), first);
    GetSystem()->SetRandomSeed(seed);
}

TEST_F(EventManagerTest, OnlyTheHostChoosesForTheComputer)
{
    const CEvent& harvest = *FindEvent(6001);
    for (const bool host : {false, true}) {
        m_poster.host = host;
        m_poster.posted.clear();
        m_draw = 80;
        CScope scope = ScopeOf("ALD");
        const int32_t before = Treasury("ALD");
        GetEventManager().FireEvent(harvest, scope);
        EXPECT_EQ(Treasury("ALD") - before, 10000) << host;
        ASSERT_EQ(m_poster.posted.size(), host ? 1u : 0u);
        if (host) {
            EXPECT_EQ(m_poster.posted[0]->GetOption(), 1);
            EXPECT_EQ(m_poster.posted[0]->GetActingCountry(), "ALD");
        }
        EXPECT_TRUE(m_poster.shown.empty());
    }
}

// The player's events: shown to him when placed or about the ruler, once
// while the window is open; a courtier's unplaced event is chosen by the
// computer on his machine; another human's country is left to that
// player's machine.
TEST_F(EventManagerTest, ThePlayerSeesHisEventsOnceAndTheComputerChoosesTheRest)
{
    MakePlayer("ALD");
    m_poster.host = false;
    const CEvent& harvest = *FindEvent(6001);
    CScope placed = ScopeOf("ALD");
    GetEventManager().FireEvent(harvest, placed);
    const int32_t afterFirst = Treasury("ALD");
    GetEventManager().FireEvent(harvest, placed);
    EXPECT_EQ(Treasury("ALD") - afterFirst, 10000); // the immediate block again
    EXPECT_EQ(m_poster.shown.size(), 1u);
    EXPECT_TRUE(m_poster.posted.empty());

    const auto courtEvent = ReadEvent("id = 9301 title = T desc = D option = { name = A } option = { name = B }");
    CScope courtier = ScopeOf(nullptr, 0, &MakeCharacter("ALD"));
    m_draw = 99;
    GetEventManager().FireEvent(*courtEvent, courtier);
    ASSERT_EQ(m_poster.posted.size(), 1u);
    EXPECT_EQ(m_poster.posted[0]->GetOption(), 1);
    EXPECT_EQ(m_poster.shown.size(), 1u);

    m_poster.keepOpen = false;
    CScope ruler = ScopeOf(nullptr, 0, &Ruler("ALD"));
    GetEventManager().FireEvent(*courtEvent, ruler);
    EXPECT_EQ(m_poster.shown.size(), 2u);
    EXPECT_EQ(m_poster.shown.back(), courtEvent.get());

    // A country some other machine's player holds.
    GetGameState()->AddPlayer({"Marcus", 2, CCountryTag()});
    ASSERT_TRUE(GetGameState()->SetPlayerCountry(2, Tag("EAS"), false));
    m_poster.host = true;
    CScope other = ScopeOf("EAS");
    GetEventManager().FireEvent(harvest, other);
    EXPECT_EQ(m_poster.posted.size(), 1u);
    EXPECT_EQ(m_poster.shown.size(), 2u);
}

// An event that kills its character during the character pass: the rest of
// his candidates are passed over, and the walk goes on with the others.
TEST_F(EventManagerTest, ACharacterKilledByAnEventHasNoFurtherEventsAndTheWalkGoesOn)
{
    LoadEvents("character_event = { id = 9401 title = T desc = D mean_time_to_happen = { days = 0 } option = { name = A } }\n"
               "character_event = { id = 9402 title = T desc = D mean_time_to_happen = { days = 0 } option = { name = A } }\n");
    CEventManager& manager = GetEventManager();
    CCharacter& first = Ruler("ALD");
    CCharacter& second = Ruler("EAS");
    manager.SetCandidates(first, {FindEvent(9401), FindEvent(9402)});
    manager.SetCandidates(second, {FindEvent(9401), FindEvent(9402)});
    // The poster stands for the immediate block: the first event kills.
    class CKillingPoster final : public CEventPoster
    {
    public:
        bool ChoosesForComputers() const override { return true; }
        void PostCommand(std::unique_ptr<CCommand> command) override
        {
            auto* choice = dynamic_cast<CSelectEventOptionCommand*>(command.get());
            CCharacter* who = choice->GetScope().GetCharacter();
            fired.emplace_back(who, choice->GetEvent().GetId().GetNumber());
            if (choice->GetEvent().GetId().GetNumber() == 9401)
                who->Die(GetToday());
        }
        bool IsEventShown(const CEvent&) const override { return false; }
        void ShowEvent(const CEvent&, const CScope&) override {}
        std::vector<std::pair<const CCharacter*, uint32_t>> fired;
    } killer;
    manager.SetEventPoster(&killer);
    CDate day = GetToday();
    while (((day.GetHours() - CDate::kYearZeroHours) / 24) % 3 != 2)
        day = CDate::FromHours(day.GetHours() + 24);
    GetGameState()->SetDate(day);
    manager.CheckEvents();
    const auto firedFor = [&](const CCharacter& who) {
        std::vector<uint32_t> numbers;
        for (const auto& [character, number] : killer.fired)
            if (character == &who)
                numbers.push_back(number);
        return numbers;
    };
    EXPECT_EQ(firedFor(first), std::vector<uint32_t>{9401});
    EXPECT_EQ(firedFor(second), std::vector<uint32_t>{9401});
    manager.SetEventPoster(&m_poster);
}

// What the pass fires cannot rebuild, clear or replace the lists the pass
// walks: each attempt is refused with an error, and the pass goes on over
// the lists as they were; after the pass the lists change again.
TEST_F(EventManagerTest, TheListsStayAsTheyAreWhileTheDailyPassWalksThem)
{
    LoadEvents("province_event = { id = 9501 title = T desc = D mean_time_to_happen = { days = 0 } option = { name = A } }\n"
               "province_event = { id = 9502 title = T desc = D mean_time_to_happen = { days = 0 } option = { name = A } }\n");
    CEventManager& manager = GetEventManager();
    CProvince& province = Province(FirstProvinceOf("ALD"));
    manager.SetCandidates(province, {FindEvent(9501), FindEvent(9502)});
    class CMeddlingPoster final : public CEventPoster
    {
    public:
        explicit CMeddlingPoster(CProvince& province) : m_province(province) {}
        bool ChoosesForComputers() const override { return true; }
        void PostCommand(std::unique_ptr<CCommand> command) override
        {
            auto* choice = dynamic_cast<CSelectEventOptionCommand*>(command.get());
            fired.push_back(choice->GetEvent().GetId().GetNumber());
            CEventManager& events = GetEventManager();
            events.SetCandidates(m_province, {});
            events.UpdateCandidates();
            events.ClearCandidates();
        }
        bool IsEventShown(const CEvent&) const override { return false; }
        void ShowEvent(const CEvent&, const CScope&) override {}
        std::vector<uint32_t> fired;

    private:
        CProvince& m_province;
    } meddler(province);
    manager.SetEventPoster(&meddler);
    CDate day = GetToday();
    while (((day.GetHours() - CDate::kYearZeroHours) / 24) % 3 != 0)
        day = CDate::FromHours(day.GetHours() + 24);
    GetGameState()->SetDate(day);
    manager.CheckEvents();
    manager.SetEventPoster(&m_poster);

    EXPECT_EQ(meddler.fired, (std::vector<uint32_t>{9501, 9502}));
    EXPECT_EQ(manager.GetCandidates(province).size(), 2u);
    int32_t refusals = 0;
    for (const auto& line : m_log->lines)
        refusals += line.second.find("Event candidates cannot change during the daily pass") != std::string::npos;
    EXPECT_EQ(refusals, 6);
    manager.SetCandidates(province, {});
    EXPECT_TRUE(manager.GetCandidates(province).empty());
}

} // namespace
