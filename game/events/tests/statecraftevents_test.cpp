// The statecraft events file: it loads without a report, its events are
// fired only by other scripts, and every block describes itself alike twice
// and runs in the start world.
#include "game/definitions/tests/typessupport.h"
#include "game/events/eventmanager.h"
#include "game/script/tests/effectsupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using effecttest::EffectWorldTest;

// Each test gets a freshly loaded copy of the events, held in a manager of the fixture's own, on
// top of the world the base fixture sets up.
class StatecraftEventsTest : public EffectWorldTest
{
protected:
    void SetUp() override
    {
        EffectWorldTest::SetUp();
        // Drops what the base set-up logged, so that the log holds only the reports of the load
        // below.
        m_log->lines.clear();
        m_events.LoadFile(*typestest::OpenDataFile("events/statecraft_events.txt"), "events\\statecraft_events.txt");
    }

    CEventManager m_events;
};

TEST_F(StatecraftEventsTest, TheFileLoadsWithoutAReport)
{
    for (const auto& line : m_log->lines)
        EXPECT_NE(line.first, static_cast<uint32_t>(LOG_ERROR)) << line.second;
    // Four country, one province and one character event make up the six ids checked below.
    EXPECT_EQ(m_events.GetCountryEvents().size(), 4u);
    EXPECT_EQ(m_events.GetProvinceEvents().size(), 1u);
    EXPECT_EQ(m_events.GetCharacterEvents().size(), 1u);
    for (const int32_t id : {6301, 6302, 6303, 6304, 6305, 6306}) {
        // Stops the test here on a missing id, as the next lines go through the pointer.
        ASSERT_NE(FindEvent(id), nullptr) << id;
        EXPECT_TRUE(FindEvent(id)->IsTriggeredOnly()) << id;
        EXPECT_FALSE(FindEvent(id)->GetOptions().empty()) << id;
    }
}

// The options run one after another in the same world, so later ones see what earlier ones
// changed, and the closing checks read the sum.
TEST_F(StatecraftEventsTest, EveryOptionDescribesAndRunsInTheStartWorld)
{
    CCharacter& character = MakeCharacter("ALD");
    const CEventManager::TEventList* lists[] = {&m_events.GetCountryEvents(), &m_events.GetProvinceEvents(),
                                                &m_events.GetCharacterEvents()};
    for (const CEventManager::TEventList* list : lists)
        for (const auto& event : *list)
            for (int32_t index = 0; index < static_cast<int32_t>(event->GetOptions().size()); ++index) {
                // Each call gets a scope of its own, so nothing the first description leaves in
                // its scope can reach the second.
                CScope first = ScopeOf("ALD", 2, &character);
                CScope second = ScopeOf("ALD", 2, &character);
                // Both descriptions are taken before the option runs, since its effects could
                // change the text.
                const std::string line = event->GetOptionDescription(first, index);
                EXPECT_EQ(line, event->GetOptionDescription(second, index)) << event->GetId().GetNumber();
                CScope scope = ScopeOf("ALD", 2, &character);
                event->ExecuteOption(scope, index);
            }
    // The council's reform leaves cognatic succession; the borders' claim a
    // granary in Brackwood.
    EXPECT_EQ(Country("ALD").GetSuccessionLaw(), 1);
    EXPECT_EQ(Province(2).GetTradeGoods().GetKey(), "grain");
}
} // namespace
