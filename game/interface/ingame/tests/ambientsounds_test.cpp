#include "game/interface/ingame/ambientsounds.h"

#include "engine/platform/audio/sound.h"
#include "engine/platform/log.h"
#include "engine/platform/tests/logcapture.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// The terrain of a map of `width` x `height` pixels: water left of `coast`,
// land from it on; one pixel of desert where asked.
TTerrainAt Map(int32_t width, int32_t height, int32_t coast, int32_t desertX = -1000, int32_t desertY = -1000)
{
    return [=](int32_t x, int32_t y) {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return EAmbientTerrain::NONE;
        if (x == desertX && y == desertY)
            return EAmbientTerrain::DESERT;
        return x < coast ? EAmbientTerrain::WATER : EAmbientTerrain::LAND;
    };
}

// Names the loops and event sounds it knows, records the volumes it is given.
class CRecordingSounds final : public CSilentSoundManager
{
public:
    std::map<int32_t, int32_t> volumes;
    std::vector<int32_t> played;

    void PlayWithVolume(int32_t id, int32_t, int32_t volume, int32_t) override
    {
        played.push_back(id);
        volumes[id] = volume;
    }
    void SetSoundVolume(int32_t id, int32_t volume) override { volumes[id] = volume; }
};
} // namespace

TEST(AmbientTargetsTest, OpenSeaCoastAndDesertShares)
{
    // All 13 samples water: the open sea is loudest.
    std::array<float, AMBIENT_LOOPS> targets = ComputeAmbientTargets(CountAmbientSamples(Map(1000, 1000, 1000), 500, 500));
    EXPECT_FLOAT_EQ(targets[AMBIENT_OPEN_SEA], 10500.0f);
    EXPECT_FLOAT_EQ(targets[AMBIENT_COASTAL], 7000.0f);

    // A coast: three of the samples at x - 50 are water.
    const TTerrainAt bay = [](int32_t x, int32_t y) {
        return x < 460 && y < 540 ? EAmbientTerrain::WATER : EAmbientTerrain::LAND;
    };
    const SAmbientCounts coast = CountAmbientSamples(bay, 500, 500);
    EXPECT_EQ(coast.water, 3);
    EXPECT_EQ(coast.land, 10);
    targets = ComputeAmbientTargets(coast);
    EXPECT_FLOAT_EQ(targets[AMBIENT_COASTAL], 7000.0f + 3500.0f * 3.0f / 13.0f);
    EXPECT_FLOAT_EQ(targets[AMBIENT_OPEN_SEA], 7000.0f);
    EXPECT_EQ(ChooseAmbientSurrounding(coast), "coastal");

    // One desert sample among twelve of land weighs 4 of 16.
    const SAmbientCounts desert = CountAmbientSamples(Map(1000, 1000, 0, 500, 500), 500, 500);
    EXPECT_EQ(desert.Total(), 16);
    EXPECT_FLOAT_EQ(ComputeAmbientTargets(desert)[AMBIENT_DESERT], 7000.0f + 3500.0f * 4.0f / 16.0f);

    // Off the map nothing counts; without samples every target is 0.
    const SAmbientCounts corner = CountAmbientSamples(Map(1000, 1000, 0), 0.5f, 0.5f);
    EXPECT_EQ(corner.Total(), 4);
    const SAmbientCounts outside = CountAmbientSamples(Map(10, 10, 0), -500, -500);
    EXPECT_EQ(outside.Total(), 0);
    EXPECT_EQ(ComputeAmbientTargets(outside), (std::array<float, AMBIENT_LOOPS>{}));
}

TEST(AmbientTargetsTest, VolumesStepAndTheHeightScales)
{
    EXPECT_FLOAT_EQ(StepAmbientVolume(0.0f, 7000.0f), 50.0f);
    EXPECT_FLOAT_EQ(StepAmbientVolume(7000.0f, 6990.0f), 6990.0f);
    EXPECT_FLOAT_EQ(StepAmbientVolume(7000.0f, 0.0f), 6950.0f);
    EXPECT_FLOAT_EQ(StepAmbientVolume(30.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(AmbientVolumeFactor(100.0f, 50.0f, 100.0f, 100.0f, 400.0f), 0.5f);
    EXPECT_FLOAT_EQ(AmbientVolumeFactor(100.0f, 100.0f, 500.0f, 100.0f, 400.0f), 0.0f);
}

TEST(AmbientSoundsTest, EveryLoopStartsSilentAndFollowsOnEverySeventhCall)
{
    auto recording = std::make_unique<CRecordingSounds>();
    CRecordingSounds& sounds = *recording;
    SetSoundManager(std::move(recording));
    int32_t id = 100;
    for (const char* name : CAmbientSounds::LOOP_NAMES)
        RegisterSoundName(name, id++);
    {
        platformtest::CLogCapture log;
        CAmbientSounds ambient;
        ambient.Start();
        // The open sea is started with the others.
        EXPECT_EQ(sounds.played.size(), 5u);
        const TTerrainAt sea = Map(1000, 1000, 1000);
        for (int call = 0; call < 6; ++call)
            ambient.Update(sea, 500, 500, 1.0f);
        EXPECT_EQ(ambient.GetVolumes()[AMBIENT_OPEN_SEA], 0.0f);
        ambient.Update(sea, 500, 500, 1.0f);
        EXPECT_EQ(ambient.GetVolumes()[AMBIENT_OPEN_SEA], 50.0f);
        EXPECT_FLOAT_EQ(ambient.GetTargets()[AMBIENT_OPEN_SEA], 10500.0f);
        for (int call = 0; call < 7; ++call)
            ambient.Update(sea, 500, 500, 0.5f);
        EXPECT_EQ(ambient.GetVolumes()[AMBIENT_OPEN_SEA], 100.0f);
        EXPECT_EQ(sounds.volumes[sounds.FindSound("opensea", false)], 50);

        // The coast's event sounds are not defined: skipped without a word.
        const TTerrainAt coast = Map(1000, 1000, 460);
        for (int call = 0; call < 7 * 200; ++call)
            ambient.Update(coast, 500, 500, 1.0f);
        EXPECT_FALSE(log.Contains(LOG_KESTROWIND_ERROR, "_event_"));
        EXPECT_EQ(sounds.played.size(), 5u);
    }
    SetSoundManager(nullptr);
}
