// The outliner as the player sees it on the sample world: four groups (the
// provinces, a regiment in training, the armies and the navies) at the
// right edge under the top bar, against the stored picture.

#include "engine/graphics/graphics.h"
#include "engine/graphics/tests/screenshot.h"
#include "engine/gui/instanttextbox.h"
#include "game/country/country.h"
#include "game/interface/frontend/tests/ingamescreentest.h"
#include "game/interface/outliner/outliner.h"
#include "game/map/construction.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/military/subunittypedatabase.h"

#include <gtest/gtest.h>

namespace
{
using ingametest::CTestInGameIdler;
using ingametest::InGameScreenTest;

TEST_F(InGameScreenTest, TheOutlinerWithFourGroups)
{
    CList<int32_t>& list = GetSettings().GetOutliner();
    list.Clear();
    for (const int32_t value : {11, 1, 5, 9, 10})
        list.PushBack(value);
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    // A regiment due in twelve days in the capital.
    CProvince& capital = *GetMap()->GetProvince(PlayerTag().GetCountry()->GetCapital());
    const CDate today = GetGameState()->GetDate();
    auto item = std::make_unique<CMilitaryConstruction>(*CSubunitTypeDatabase::GetInstance().Find("hoplites"), CId(),
                                                        CId(), false);
    item->Start(today, CDate::FromHours(today.GetHours() + 12 * CDate::kHoursPerDay));
    capital.AddConstruction(std::move(item));
    RunFrames(3);

    COutliner& outliner = *screen.GetOutliner();
    ASSERT_TRUE(outliner.IsOpen());
    const COutlinerEntry* recruitment = nullptr;
    for (const COutlinerEntry* row : outliner.GetListedRows())
        if (row->GetGroup() == OUTLINER_ARMY_RECRUITMENTS)
            recruitment = row;
    ASSERT_NE(recruitment, nullptr);
    EXPECT_EQ(recruitment->GetInstantText("info_text")->GetText(), "12d");
    EXPECT_EQ(recruitment->GetInstantText("entry_text")->GetText(), capital.GetName());

    // The interface alone over black: the map's water moves with the clock.
    const std::vector<uint32_t> pixels = ReadInterfaceOverBlack(true);
    ASSERT_EQ(m_application->GetGraphics()->GetResolution().first, 1024);
    ExpectScreenshot(pixels, 1024, {820, 48, 204, 240}, "outliner_four_groups", 8, 40);
}
} // namespace
