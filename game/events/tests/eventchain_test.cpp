// Chains of events fired from effects on the sample world, through the
// options the computer chooses: an event that fires itself from its
// immediate block and from its option fires at most the chain's 1,000
// events in all, however many choices it makes on the way, and then the
// game goes on without it. What the chain leaves (the commands waiting,
// the country's history, the screen's messages) stops growing with it, and
// so does what an event that fires by its mean time and again from its
// option leaves over the years.
#include "game/state/tests/worldsupport.h"

#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/tokensource.h"
#include "engine/session/commandregistry.h"
#include "engine/session/sessionmessages.h"
#include "engine/platform/memoryfile.h"
#include "game/country/country.h"
#include "game/definitions/defines.h"
#include "game/events/event.h"
#include "game/events/eventmanager.h"
#include "game/events/selecteventoptioncommand.h"
#include "game/events/tests/eventsupport.h"
#include "game/history/countryhistory.h"
#include "game/history/eventrecord.h"
#include "game/state/gamestate.h"
#include "game/state/headlessgame.h"
#include "game/state/messagehandler.h"

#include <algorithm>
#include <fstream>

namespace
{
using eventtest::CRecordingPoster;
using statetest::Country;
using statetest::Tag;
using statetest::WorldTest;

constexpr uint32_t kItself = 9701;
constexpr uint32_t kOptionOnly = 9702;

// The first fires itself in its immediate block and in its option; the
// second only in its option, once per choice. Each counts its firings in
// a variable of the country.
constexpr const char* kEventFile = R"(
country_event = {
	id = 9701
	title = "EVT6001T"
	desc = "EVT6001D"
	is_triggered_only = yes
	immediate = { change_variable = { which = fired value = 1 } country_event = 9701 }
	option = { name = "EVT6001A" country_event = 9701 }
}
country_event = {
	id = 9702
	title = "EVT6001T"
	desc = "EVT6001D"
	is_triggered_only = yes
	immediate = { change_variable = { which = fired value = 1 } }
	option = { name = "EVT6001A" country_event = 9702 }
}
)";

size_t CountEntries(const CHistoryEntry& entry)
{
    size_t count = entry.GetChildCount();
    for (const auto& child : entry.GetChildren())
        count += CountEntries(*child);
    return count;
}

class EventChainTest : public WorldTest
{
protected:
    // The events file the world loads beside its own.
    virtual const char* GetEventFile() const { return kEventFile; }
    void SetUp() override
    {
        WorldTest::SetUp();
        std::ofstream(m_root / "events" / "chains.txt") << GetEventFile();
        LoadWorld();
        GetEventManager().SetEventPoster(&m_poster);
        GetEventManager().SetChoiceSource([] { return 0; });
        StartHeadlessGame(GetDefines().GetStartDate(), 11);
    }
    void TearDown() override
    {
        GetEventManager().SetEventPoster(nullptr);
        GetEventManager().SetChoiceSource(nullptr);
        WorldTest::TearDown();
    }

    // Fires the event once in ALD, then runs the days, each followed by the
    // choices posted during it, as the session runs them after the day. At
    // most `guard` commands run: a chain without end stops there.
    void FireAndRun(uint32_t number, int32_t days, int64_t guard)
    {
        CScope scope(5);
        scope.SetThis(Tag("ALD"));
        scope.SetDate(GetToday());
        ReadEffect("country_event = " + std::to_string(number), scope);
        for (int32_t day = 0; day < days && executed < guard; ++day) {
            GetGameState()->AdvanceDay();
            std::vector<std::unique_ptr<CSelectEventOptionCommand>> due = std::move(m_poster.posted);
            m_poster.posted.clear();
            for (const auto& command : due) {
                if (executed >= guard)
                    break;
                // The sample world's own events come and go beside the chain.
                const bool ours = command->GetEvent().GetId().GetNumber() == number;
                if (ours)
                    allowances.push_back(command->GetChainAllowance());
                if (command->IsValid())
                    command->Execute();
                executed += ours ? 1 : 0;
            }
            pendingAtDayEnd.push_back(static_cast<size_t>(std::count_if(
                m_poster.posted.begin(), m_poster.posted.end(),
                [&](const auto& command) { return command->GetEvent().GetId().GetNumber() == number; })));
        }
    }
    // Runs one effect statement in the scope, as an option would.
    static void ReadEffect(const std::string& text, CScope& scope)
    {
        const std::string event = "option = { name = X " + text + " }";
        auto holder = eventtest::ReadEvent(event);
        holder->ExecuteOption(scope, 0);
    }
    static int32_t Fired() { return Country("ALD").GetVariables().GetValue("fired").GetThousandths() / 1000; }

    CRecordingPoster m_poster;
    int64_t executed = 0;
    std::vector<int32_t> allowances;
    std::vector<size_t> pendingAtDayEnd;
};

// Fired once, the event that fires itself everywhere fires 1,000 times in
// all across the computer's choices, then no more for months: each choice
// made during the chain carries its share of what the chain may still fire.
TEST_F(EventChainTest, AnEventFiringItselfThroughItsChoicesStopsAtTheChainsCap)
{
    const size_t historyBefore = CountEntries(Country("ALD").GetHistory());
    FireAndRun(kItself, 90, 1500);
    EXPECT_EQ(Fired(), CEventManager::kMaxChainEvents);
    // One choice per firing, each run once; the last days had none left.
    EXPECT_EQ(executed, CEventManager::kMaxChainEvents);
    ASSERT_GE(pendingAtDayEnd.size(), 10u);
    EXPECT_EQ(pendingAtDayEnd.back(), 0u);
    EXPECT_EQ(pendingAtDayEnd[pendingAtDayEnd.size() - 10], 0u);
    // The first 64 choices (as deep as a chain goes) shared the 936 events
    // left; their options' chains left nothing to the next choices.
    ASSERT_EQ(allowances.size(), 1000u);
    int64_t shared = 0;
    for (size_t i = 0; i < 64; ++i)
        shared += allowances[i];
    EXPECT_EQ(shared, 936);
    EXPECT_EQ(allowances[0], 15);
    EXPECT_EQ(allowances[63], 14);
    EXPECT_EQ(allowances.back(), 0);
    // Every choice was an entry of the country's history (the event and its
    // option beneath it), of which the newest are kept: as bounded as the
    // choices, beside the few the game's own months add. The messages wait
    // for a screen within their bound.
    const size_t added = CountEntries(Country("ALD").GetHistory()) - historyBefore;
    EXPECT_GE(added, 2 * MAX_EVENT_RECORDS);
    EXPECT_LE(added, 2 * MAX_EVENT_RECORDS + 50u);
    EXPECT_LE(CMessageHandler::GetInstance().GetPosted().size(), CMessageHandler::MAX_POSTED);
    EXPECT_FALSE(GetEventManager().IsChainOpen());
}

// An event that fires itself only from its option makes one choice per
// firing: the one chain goes on choice after choice until its 1,000 events
// are spent. (The choices run one after another here, without days.)
TEST_F(EventChainTest, AChainThroughOneChoiceAtATimeEndsAtTheCap)
{
    FireAndRun(kOptionOnly, 0, 5'000);
    for (int32_t round = 0; round < 5'000 && !m_poster.posted.empty(); ++round) {
        const std::unique_ptr<CSelectEventOptionCommand> command = std::move(m_poster.posted.front());
        m_poster.posted.erase(m_poster.posted.begin());
        allowances.push_back(command->GetChainAllowance());
        ASSERT_TRUE(command->IsValid());
        command->Execute();
        ++executed;
    }
    EXPECT_TRUE(m_poster.posted.empty());
    EXPECT_EQ(Fired(), CEventManager::kMaxChainEvents);
    EXPECT_EQ(executed, CEventManager::kMaxChainEvents);
    ASSERT_FALSE(allowances.empty());
    EXPECT_EQ(allowances.front(), 999);
    EXPECT_EQ(allowances.back(), 0);
}

// An event of Aldmoor's that comes up every two months or so and fires
// itself again from its option, drawing from its scope's generator each
// time.
constexpr uint32_t kLoop = 9703;
constexpr const char* kLoopFile = R"(
country_event = {
	id = 9703
	title = "EVT6001T"
	desc = "EVT6001D"
	trigger = { tag = ALD }
	mean_time_to_happen = { months = 2 }
	immediate = { random = { chance = 50 change_variable = { which = heads value = 1 } } }
	option = { name = "EVT6001A" country_event = 9703 }
}
)";

class SelfFiringEventTest : public EventChainTest
{
protected:
    const char* GetEventFile() const override { return kLoopFile; }
};

// Year after year the loop goes on (more of it each year, as the chains it
// starts overlap), and what the game keeps of it stays flat: Aldmoor's
// history holds the newest event records only, and neither a record nor a
// choice waiting to run holds a generator's state, only its seed. (The days
// run the events alone: the monthly candidates and the daily pass.)
TEST_F(SelfFiringEventTest, WhatTheLoopKeepsStaysFlatOverTheYears)
{
    constexpr int32_t kYears = 3;
    CGameState& game = *GetGameState();
    CEventManager& events = GetEventManager();
    const CCountryHistoryRoot& history = Country("ALD").GetHistory();
    std::vector<size_t> entries;
    std::vector<int64_t> choices;
    int64_t executed = 0;
    int64_t carried = 0;
    for (int32_t year = 0; year < kYears; ++year) {
        for (int32_t day = 0; day < 365; ++day) {
            const CDate yesterday = game.GetDate();
            game.SetDate(CDate::FromHours(yesterday.GetHours() + CDate::kHoursPerDay));
            if (game.GetDate().GetMonth() != yesterday.GetMonth())
                events.UpdateCandidates();
            events.CheckEvents();
            std::vector<std::unique_ptr<CSelectEventOptionCommand>> due = std::move(m_poster.posted);
            m_poster.posted.clear();
            for (const auto& command : due) {
                carried += command->GetScope().HoldsGeneratorState() ? 1 : 0;
                if (command->IsValid())
                    command->Execute();
                executed += command->GetEvent().GetId().GetNumber() == kLoop ? 1 : 0;
            }
        }
        size_t records = 0;
        size_t drawn = 0;
        history.ForEachStatement([&](const CHistoryEntry& entry) {
            if (const auto* event = dynamic_cast<const CCountryHistoryEvent*>(&entry)) {
                ++records;
                drawn += event->GetRecord().GetScope().HoldsGeneratorState() ? 1 : 0;
            }
        });
        // From the second year on the history is full.
        if (year > 0)
            EXPECT_EQ(records, MAX_EVENT_RECORDS) << "year " << year + 1;
        EXPECT_EQ(drawn, 0u) << "year " << year + 1;
        EXPECT_EQ(carried, 0) << "year " << year + 1;
        entries.push_back(CountEntries(history));
        choices.push_back(executed);
    }
    // The loop ran more in each year than in the one before, more than the
    // history keeps.
    EXPECT_GT(choices[0], 0);
    EXPECT_GT(choices[1] - choices[0], choices[0]);
    EXPECT_GT(choices[2] - choices[1], static_cast<int64_t>(2 * MAX_EVENT_RECORDS));
    EXPECT_GT(Country("ALD").GetVariables().GetValue("heads").GetThousandths(), 0);
    // The history in its third year as in its second: the event records
    // and their blocks, and nothing else came.
    EXPECT_EQ(entries[2], entries[1]);
}

// Without a screen to take them the messages of the events stay within
// their bound, the newest kept.
TEST_F(EventChainTest, MessagesWithoutAScreenStayWithinTheirBound)
{
    CMessageHandler& messages = CMessageHandler::GetInstance();
    (void)messages.TakePosted();
    for (int32_t i = 0; i < 25'000; ++i)
        messages.PostMessage(CMessage("EVENTHAPPENOTHER", CTextVariables(), Tag("ALD"), CCountryTag(), i, std::string()));
    ASSERT_LE(messages.GetPosted().size(), CMessageHandler::MAX_POSTED);
    EXPECT_GE(messages.GetPosted().size(), CMessageHandler::MAX_POSTED / 2);
    EXPECT_EQ(messages.GetPosted().back().GetProvince(), 24'999);
    (void)messages.TakePosted();
}

// The allowance travels in the command's block, and only when a chain gave
// it; a value out of range from a peer is brought within it.
TEST_F(EventChainTest, TheAllowanceTravelsInTheCommandsBlock)
{
    InstallEventCommandTypes();
    RegisterAllCommands();
    const CEvent& event = *FindEvent(kItself);
    CScope scope(5);
    scope.SetThis(Tag("ALD"));
    const auto written = [](const CSelectEventOptionCommand& command) {
        CByteBuffer buffer;
        {
            CScriptWriter writer(std::make_unique<CMemoryFile>(&buffer, true, FILE_KIND_TEXT));
            command.WriteBlock(writer);
        }
        return std::string(buffer.GetBytes().begin(), buffer.GetBytes().end());
    };
    // As the session carries it to the other machines.
    const auto carried = [](const CSelectEventOptionCommand& command) {
        const CByteBuffer packet = EncodeCommand(command);
        const std::unique_ptr<CCommand> received =
            DecodeCommand(packet.GetData(), static_cast<size_t>(packet.GetSize()), "UNNAMED_SESSION");
        const auto* choice = dynamic_cast<const CSelectEventOptionCommand*>(received.get());
        return choice != nullptr ? choice->GetChainAllowance() : -1;
    };
    CSelectEventOptionCommand fresh(event, scope, 0);
    EXPECT_EQ(written(fresh).find("limit"), std::string::npos);
    EXPECT_EQ(carried(fresh), CSelectEventOptionCommand::kFreshChainAllowance);
    CSelectEventOptionCommand shared(event, scope, 0);
    shared.SetChainAllowance(14);
    EXPECT_NE(written(shared).find("limit"), std::string::npos);
    EXPECT_EQ(carried(shared), 14);
    EXPECT_EQ(static_cast<CSelectEventOptionCommand&>(*shared.Clone("x")).GetChainAllowance(), 14);
    shared.SetChainAllowance(-7);
    EXPECT_EQ(shared.GetChainAllowance(), 0);
    EXPECT_EQ(carried(shared), 0);
    shared.SetChainAllowance(99'999);
    EXPECT_EQ(shared.GetChainAllowance(), CSelectEventOptionCommand::kFreshChainAllowance);
    ClearCommandRegistry();
}
} // namespace
