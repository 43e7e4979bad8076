// Where a combat stands in its province when the province's box holds too
// few of its own pixels: a copy of the sample map whose province 6 keeps
// none, or only two far-apart pixels, of its colour. The random placement
// gives up after its 1,000 draws, whatever the seed, and the combat stands
// on the first pixel of the province in its box, else at the box's centre.
#include "game/map/tests/mapsupport.h"

#include "engine/platform/random.h"
#include "game/map/provincetemplate.h"
#include "game/military/combat.h"

#include <gmock/gmock.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace
{
constexpr int32_t kProvince = 6;
// Two draws (x and y) for each of the 1,000 tries.
constexpr int32_t kGivenUpDraws = 2000;

class CombatPlacementTest : public maptest::MapTest
{
protected:
    // Repaints the province's pixels of the scratch map's province picture
    // with another province's colour, but for the kept pixels, which take
    // the province's colour. The map counts rows from the bottom, as the
    // file stores them.
    void Repaint(int32_t id, const std::vector<CPoint>& kept)
    {
        CMap& map = Load();
        const int32_t colour = map.GetProvinceTemplate(id)->GetColor();
        const int32_t other = map.GetProvinceTemplate(1)->GetColor();
        DestroyMap();

        std::string bytes = ReadMapFile("provinces.bmp");
        int32_t offset = 0;
        int32_t width = 0;
        int32_t height = 0;
        int16_t depth = 0;
        std::memcpy(&offset, bytes.data() + 10, 4);
        std::memcpy(&width, bytes.data() + 18, 4);
        std::memcpy(&height, bytes.data() + 22, 4);
        std::memcpy(&depth, bytes.data() + 28, 2);
        ASSERT_EQ(depth, 24);
        ASSERT_GT(height, 0); // rows stored bottom-up
        const int32_t stride = (width * 3 + 3) / 4 * 4;
        const auto at = [&](int32_t x, int32_t y) {
            return static_cast<size_t>(offset + y * stride + x * 3);
        };
        const auto paint = [&bytes](size_t where, int32_t packed) {
            bytes[where] = static_cast<char>(packed & 0xFF);
            bytes[where + 1] = static_cast<char>((packed >> 8) & 0xFF);
            bytes[where + 2] = static_cast<char>((packed >> 16) & 0xFF);
        };
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const auto* pixel = reinterpret_cast<const uint8_t*>(bytes.data() + at(x, y));
                if ((pixel[2] << 16 | pixel[1] << 8 | pixel[0]) == colour)
                    paint(at(x, y), other);
            }
        for (const CPoint& pixel : kept)
            paint(at(pixel.x, pixel.y), colour);
        WriteMapFile("provinces.bmp", bytes);
    }
};

TEST_F(CombatPlacementTest, APlacementThatFindsNoPixelGivesUpAfterItsDraws)
{
    struct Case
    {
        const char* name;
        std::vector<CPoint> kept;
        // Where the combat stands.
        CPoint expected;
        bool logged;
    };
    // Without pixels the box is empty at 0,0. With two pixels at opposite
    // corners the box is nearly the whole map and 1,000 draws miss both:
    // the lower one is the first in the box.
    const std::vector<Case> cases = {
        {"no pixel", {}, CPoint(0, 0), true},
        {"two pixels", {CPoint(95, 59), CPoint(0, 6)}, CPoint(0, 6), false},
    };
    for (const Case& c : cases) {
        Repaint(kProvince, c.kept);
        CMap& map = Load();
        const CProvinceTemplate& place = *map.GetProvinceTemplate(kProvince);
        ASSERT_EQ(place.GetPixels().size(), c.kept.size()) << c.name;
        for (const CPoint& pixel : c.kept) {
            ASSERT_EQ(map.GetProvinceTemplateAt(pixel), &place) << c.name;
        }
        // Each place tells by its terrain.
        if (c.kept.size() == 2) {
            ASSERT_NE(map.GetTerrainAt(c.kept[0]), map.GetTerrainAt(c.kept[1]));
        }
        // The draws are spent alike whatever the seed.
        for (const uint32_t seed : {4512u, 31337u}) {
            GetSystem()->SetRandomSeed(seed);
            GetSystem()->SetRandomCount(0);
            SeedGlobalRandom();
            m_log->Clear();
            CLandCombat combat;
            combat.SetLocation(*map.GetProvince(kProvince));
            EXPECT_EQ(GetSystem()->GetRandomCount(), kGivenUpDraws) << c.name << " " << seed;
            EXPECT_EQ(combat.GetLocation(), kProvince);
            ASSERT_NE(combat.GetTerrain(), nullptr) << c.name;
            EXPECT_EQ(combat.GetTerrain(), map.GetTerrainAt(c.expected)) << c.name << " " << seed;
            EXPECT_EQ(Logged(LOG_ERROR, "holds no pixel of its own in its box"), c.logged) << c.name;
        }
        DestroyMap();
    }
}

TEST_F(CombatPlacementTest, AnOrdinaryProvinceIsHitByADraw)
{
    CMap& map = Load();
    GetSystem()->SetRandomSeed(4512);
    GetSystem()->SetRandomCount(0);
    SeedGlobalRandom();
    CLandCombat combat;
    combat.SetLocation(*map.GetProvince(kProvince));
    const int32_t draws = GetSystem()->GetRandomCount();
    EXPECT_GE(draws, 2);
    EXPECT_LT(draws, kGivenUpDraws);
    EXPECT_EQ(draws % 2, 0);
    EXPECT_FALSE(Logged(LOG_ERROR, "holds no pixel of its own in its box"));
}
} // namespace
