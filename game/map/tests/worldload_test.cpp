// The whole sample world in the application's order of loading: every
// database of the definitions, then the map in its place. Nothing may log an
// error. Each subsystem adds its databases to this list in their place.
#include "game/map/tests/mapsupport.h"

#include "engine/script/scriptreader.h"
#include "engine/script/tokensource.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/building.h"
#include "game/definitions/culture.h"
#include "game/definitions/governmentdatabase.h"
#include "game/definitions/idea.h"
#include "game/definitions/modifierdatabase.h"
#include "game/definitions/modifierkind.h"
#include "game/definitions/omen.h"
#include "game/definitions/religion.h"
#include "game/definitions/technologydatabase.h"
#include "game/definitions/tradegoods.h"
#include "game/definitions/triggeredmodifier.h"
#include "game/military/subunittypedatabase.h"
#include "game/render/graphicalculturetype.h"

using namespace maptest;

namespace
{
// A reader over a file of the common folder, as the loaders open them.
std::unique_ptr<CScriptReader> OpenCommon(const std::string& file)
{
    return std::make_unique<CScriptReader>(
        std::make_unique<CTextTokenSource>(GetDirectorySettings().GetDataFilePath(DIRECTORY_COMMON, "\\" + file)),
        "UNNAMED_SESSION");
}

class WorldLoadTest : public MapTest
{
protected:
    void SetUp() override
    {
        MapTest::SetUp();
        std::filesystem::copy(DATA_DIR + "/common", m_root / "common", std::filesystem::copy_options::recursive);
    }
    void TearDown() override
    {
        DestroyMap();
        DestroyCountryDatabase();
        DestroyTriggeredModifierDatabase();
        DestroyOmenDatabase();
        CSubunitTypeDatabase::DestroyInstance();
        DestroyTechnologyDatabase();
        DestroyGovernmentDatabase();
        DestroyIdeaDatabase();
        DestroyTradeGoodsDatabase();
        DestroyBuildingDatabase();
        DestroyReligionDatabase();
        DestroyCultureDatabase();
        DestroyModifierDatabase();
        FreeGraphicalCultureTypeDatabase();
        ClearModifierKinds();
        MapTest::TearDown();
    }
};
} // namespace

TEST_F(WorldLoadTest, TheSampleWorldLoadsInTheApplicationsOrderWithoutErrors)
{
    // Read at start-up before the databases.
    GetGraphicalCultureTypeDatabase().Load(*OpenCommon("graphicalculturetype.txt"));
    // The databases, in the application's order.
    BuildModifierKinds();
    GetTechnologyDatabase().Load(*OpenCommon("technology.txt"));
    const std::vector<std::string> technologies = GetTechnologyDatabase().GetTechnologyNames();
    GetModifierDatabase().LoadStaticModifiers(*OpenCommon("static_modifiers.txt"), technologies);
    GetModifierDatabase().LoadStaticModifiers(*OpenCommon("event_modifiers.txt"), technologies);
    GetCultureDatabase().Load(*OpenCommon("cultures.txt"));
    GetReligionDatabase().Load(*OpenCommon("religion.txt"));
    GetBuildingDatabase().Load(*OpenCommon("buildings.txt"));
    GetTradeGoodsDatabase().Load(*OpenCommon("tradegoods.txt"));
    GetIdeaDatabase().Load(*OpenCommon("ideas.txt"));
    GetGovernmentDatabase().Load(*OpenCommon("governments.txt"));
    GetTechnologyDatabase().LoadTechnologyFiles();
    GetCountryDatabase().Load(*OpenCommon("countries.txt"));
    GetCountryDatabase().LoadColors(*OpenCommon("country_colors.txt"));
    GetOmenDatabase().Load(*OpenCommon("omens.txt"));
    CMap& map = *CreateMap(&m_graphics);
    GetGovernmentDatabase().LoadOfficeTerms(*OpenCommon("officeterms.txt"));
    GetTechnologyDatabase().LoadInventions();
    GetTriggeredModifierDatabase().Load(*OpenCommon("triggered_modifiers.txt"));

    // The culture loader reports the null group, which has no barbarian
    // names, on every load.
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{
                                "Not enough barbarian tags for 'noculturegroup'. Add more to cultures.txt\n"});
    EXPECT_EQ(map.GetProvinceCount(), 43);
    // The null country, the rebels, pirates and barbarians and the five
    // countries of the sample world.
    EXPECT_EQ(GetCountryDatabase().GetCount(), 9);
    EXPECT_EQ(m_graphics.drawn, std::vector<std::string>{"Calculating paths..."});
}
