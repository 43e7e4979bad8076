// The sample events file: what loading it reports, what each event holds,
// and that every immediate block and option runs and describes itself in the
// start world. Also the reports of a file with faults.
#include "game/definitions/tests/typessupport.h"
#include "game/definitions/unitcounters.h"
#include "game/events/eventmanager.h"
#include "game/script/tests/effectsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using effecttest::EffectWorldTest;

const std::string SAMPLE_PATH = "events\\sample_events.txt";

class SampleEventsTest : public EffectWorldTest
{
protected:
    void SetUp() override
    {
        EffectWorldTest::SetUp();
        m_log->lines.clear();
        m_events.LoadFile(*typestest::OpenDataFile("events/sample_events.txt"), SAMPLE_PATH);
    }
    std::vector<std::string> Lines(uint32_t channel) const
    {
        std::vector<std::string> texts;
        for (const auto& line : m_log->lines)
            if (line.first == channel)
                texts.push_back(line.second);
        return texts;
    }
    static int32_t Treasury(const char* letters) { return Country(letters).GetTreasury().GetThousandths(); }

    CEventManager m_events;
};

TEST_F(SampleEventsTest, TheFileLoadsWithTheReportsOfTheEventWithoutTexts)
{
    // Only the event fired by scripts lacks title, desc and options; no
    // effect or condition is unknown.
    EXPECT_EQ(Lines(LOG_ERROR), (std::vector<std::string>{
                                    "Event #6004 is missing a title in events\\sample_events.txt\n",
                                    "Event #6004 is missing a desc in events\\sample_events.txt\n",
                                    "Event #6004 has no options in events\\sample_events.txt\n",
                                }));
    const std::vector<std::string> setup = Lines(LOG_SETUP);
    ASSERT_FALSE(setup.empty());
    EXPECT_EQ(setup.back(), "Events loaded events\\sample_events.txt' #9\n");

    ASSERT_EQ(m_events.GetCountryEvents().size(), 4u);
    ASSERT_EQ(m_events.GetProvinceEvents().size(), 2u);
    ASSERT_EQ(m_events.GetCharacterEvents().size(), 3u);
    const CEvent& harvest = *FindEvent(6001);
    EXPECT_EQ(harvest.GetOptions().size(), 2u);
    EXPECT_TRUE(m_events.IsProvinceEvent(*FindEvent(6002)));
    EXPECT_TRUE(m_events.IsCharacterEvent(*FindEvent(6003)));
    EXPECT_TRUE(FindEvent(6003)->IsMajorCharacter());
    EXPECT_TRUE(FindEvent(6004)->IsTriggeredOnly());
    EXPECT_TRUE(FindEvent(6004)->GetImmediate().GetEffects().HasChildren());
    EXPECT_TRUE(FindEvent(6005)->IsMajor());
    EXPECT_EQ(FindEvent(6005)->GetOptions().size(), 2u);
    // The events of the court and the camp wait for a script to call them.
    for (const int32_t id : {6201, 6202, 6203, 6204})
        EXPECT_TRUE(FindEvent(id)->IsTriggeredOnly()) << id;
}

TEST_F(SampleEventsTest, TheBlocksChangeTheWorldOfTheirScope)
{
    const int32_t before = Treasury("ALD");
    CScope country = ScopeOf("ALD");
    FindEvent(6001)->ExecuteImmediate(country);
    EXPECT_EQ(Treasury("ALD") - before, 10000);
    FindEvent(6001)->ExecuteOption(country, 0);
    EXPECT_EQ(Treasury("ALD") - before, 30000);

    // The province's owner profits from the fair.
    const CCountryTag owner = Province(6).GetOwner();
    ASSERT_TRUE(owner.IsValid());
    const int32_t ownerBefore = owner.GetCountry()->GetTreasury().GetThousandths();
    CScope province = ScopeOf(nullptr, 6);
    FindEvent(6002)->ExecuteImmediate(province);
    EXPECT_TRUE(Province(6).GetFlags().HasFlag("fair_held"));
    FindEvent(6002)->ExecuteOption(province, 0);
    EXPECT_EQ(owner.GetCountry()->GetTreasury().GetThousandths() - ownerBefore, 5000);
    FindEvent(6002)->ExecuteOption(province, 1);
    EXPECT_FALSE(Province(6).GetFlags().HasFlag("fair_held"));

    CCharacter& character = MakeCharacter("EAS");
    CScope about = ScopeOf("EAS", 0, &character);
    FindEvent(6003)->ExecuteOption(about, 0);
    EXPECT_TRUE(character.GetFlags().HasFlag("renowned"));
}

TEST_F(SampleEventsTest, TheOptionsOfTheCourtAndTheCampRunInTheStartWorld)
{
    CCharacter& character = MakeCharacter("ALD");
    character.SetBirthDate(CDate("444.1.1"));
    character.UpdateAge(GetToday());
    m_log->lines.clear();
    // The levies: a character of the court raises regiments where he serves,
    // each taking two numbers of the unit counter.
    const int32_t counter = GetSubunitCounter();
    CScope country = ScopeOf("ALD");
    FindEvent(6201)->ExecuteOption(country, 0);
    EXPECT_GT(GetSubunitCounter(), counter);
    EXPECT_EQ((GetSubunitCounter() - counter) % 2, 0);
    struct SRun
    {
        int32_t id;
        CScope scope;
    };
    const SRun runs[] = {{6201, ScopeOf("ALD")}, {6202, ScopeOf(nullptr, 3)}, {6203, ScopeOf("ALD", 0, &character)},
                         {6204, ScopeOf("ALD", 0, &character)}};
    for (const SRun& run : runs) {
        const CEvent& event = *FindEvent(run.id);
        for (int32_t index = 0; index < static_cast<int32_t>(event.GetOptions().size()); ++index) {
            CScope scope = run.scope;
            (void)event.GetOptionDescription(scope, index);
            event.ExecuteOption(scope, index);
        }
    }
    // Nothing is unknown to the readers or refused for its form. (So many
    // new regiments may run out of the sample world's regiment names: that
    // is reported, and allowed here.)
    for (const std::string& line : Lines(LOG_ERROR))
        EXPECT_EQ(line.find("No free name after"), 0u) << line;
}

TEST_F(SampleEventsTest, EveryBlockDescribesTheSameInTheSameScope)
{
    const CEventManager::TEventList* lists[] = {&m_events.GetCountryEvents(), &m_events.GetProvinceEvents(),
                                                &m_events.GetCharacterEvents()};
    CCharacter& character = MakeCharacter("ALD");
    for (const CEventManager::TEventList* list : lists)
        for (const auto& event : *list)
            for (int32_t index = -1; index <= static_cast<int32_t>(event->GetOptions().size()); ++index) {
                CScope first = ScopeOf("ALD", 2, &character);
                CScope second = ScopeOf("ALD", 2, &character);
                EXPECT_EQ(event->GetOptionDescription(first, index), event->GetOptionDescription(second, index))
                    << event->GetId().GetNumber() << " " << index;
            }
    // The gamble names its chances.
    CScope scope = ScopeOf("ALD");
    EXPECT_NE(FindEvent(6005)->GetOptionDescription(scope, 0).find("30"), std::string::npos);
    EXPECT_NE(FindEvent(6005)->GetOptionDescription(scope, 1).find("2"), std::string::npos);
}

TEST_F(SampleEventsTest, AFileWithFaultsIsReportedAndReadOn)
{
    m_log->lines.clear();
    CEventManager events;
    modifiertest::CTextReader reader("country_event = { id = 6101 title = T desc = D option = { name = A } }\n"
                                     "contry_event = { id = 6102 title = LOST }\n"
                                     "stray = word\n"
                                     "province_event = { title = P desc = Q option = { } }\n");
    events.LoadFile(reader.Get(), "events\\faulty.txt");
    EXPECT_EQ(Lines(LOG_ERROR), (std::vector<std::string>{
                                    "Corrupt Event Table Entry - contry_event in events\\faulty.txt\n",
                                    "Corrupt Event Table Entry - stray in events\\faulty.txt\n",
                                }));
    EXPECT_EQ(Lines(LOG_SETUP).back(), "Events loaded events\\faulty.txt' #2\n");
    EXPECT_EQ(events.GetCountryEvents().size(), 1u);
    ASSERT_EQ(events.GetProvinceEvents().size(), 1u);
    // The skipped block registered nothing; the event without id is not
    // registered.
    EXPECT_EQ(FindEvent(6102), nullptr);
    EXPECT_FALSE(events.GetProvinceEvents()[0]->IsRegistered());
}
} // namespace
