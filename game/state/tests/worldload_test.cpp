// The whole sample world in the application's order of loading: every
// database of the definitions, the countries, the characters' types, the map
// in its place and the missions. Nothing may log an error but the one the
// sample cultures are known for.
#include "game/state/tests/worldsupport.h"

#include "game/country/countrydatabase.h"
#include "game/economy/mission.h"
#include "game/map/map.h"

namespace
{
using statetest::WorldTest;

TEST_F(WorldTest, TheSampleWorldLoadsInTheApplicationsOrderWithoutErrors)
{
    const CMap& map = LoadWorld();
    // The culture loader reports the null group, which has no barbarian
    // names, on every load.
    EXPECT_EQ(m_log->ErrorLines(), std::vector<std::string>{
                                       "Not enough barbarian tags for 'noculturegroup'. Add more to cultures.txt\n"});
    EXPECT_EQ(map.GetProvinceCount(), 43);
    // The null country, the rebels, pirates and barbarians and the five
    // countries of the sample world.
    EXPECT_EQ(GetCountryDatabase().GetCount(), 9);
    EXPECT_EQ(m_screen.drawn, std::vector<std::string>{"Calculating paths..."});
    // The null type and the sample's four.
    EXPECT_EQ(GetMissionDatabase().GetTypes().size(), 5u);
}
} // namespace
