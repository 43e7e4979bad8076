// The graphics block of the settings file, the choice of resolution and
// refresh rate, and the graphics manager's figures that need no device
// (multisampling level, gamma ramp, frames per second).

#include "engine/graphics/graphicssettings.h"

#include "engine/graphics/device/devicetypes.h"
#include "engine/graphics/framecounter.h"
#include "engine/graphics/graphics.h"
#include "engine/script/tests/scriptroundtrip.h"
#include "engine/platform/tests/logcapture.h"

#include <gtest/gtest.h>

namespace {

using platformtest::CLogCapture;

// The block as the settings file's reader and writer see it.
class CBlock final : public CPersistent
{
public:
    // Passes each key on unchanged, so an unknown key is judged by the settings and not by this
    // wrapper.
    void HandleToken(CScriptReader& reader, int32_t keyId) override { settings.HandleToken(reader, keyId); }
    void Write(CScriptWriter& writer) const override { settings.Write(writer); }

    // Public, so a test can read a text through the wrapper and then look at the values directly.
    CGraphicsSettings settings;
};

TEST(GraphicsSettings, DefaultsAreWrittenInTheFilesOrder)
{
    const CBlock block;
    // Keys such as vsync and adapter are missing here but appear in the round trip below, where
    // they are changed: the writer leaves them out at their defaults.
    EXPECT_EQ(scripttest::WriteText(block), "size={\nx=1024\ny=768\n}\n\n"
                                            "refreshRate=60\n"
                                            "fullScreen=yes\n"
                                            "shadows=no\n"
                                            "shadowSize=2048\n"
                                            "multi_sampling=0\n"
                                            "anisotropic_filtering=0\n"
                                            "gamma=50.000000\n");
}

TEST(GraphicsSettings, EveryKeySurvivesARoundTrip)
{
    CBlock block;
    CLogCapture log;
    // Each value that the defaults test lists is replaced by a different one, so a key that was
    // dropped would show its default below. The keys also come in another order than the writer's,
    // which the reader must accept.
    scripttest::ReadText(block, "size = { x = 1280 y = 1024 } refreshRate = 75 fullScreen = no vsync = no "
                                "adapter = 1 anisotropic_filtering = 4 multi_sampling = 8 shadows = yes "
                                "gamma = 60.5 shadowSize = 1024 debugmonitor = yes");
    // An unexpected key or a corrected value would have logged a line, so silence means that every
    // key was accepted as written.
    EXPECT_TRUE(log.GetLines().empty());
    const CGraphicsSettings& read = block.settings;
    EXPECT_EQ(read.GetSize(), CPoint(1280, 1024));
    EXPECT_EQ(read.GetRefreshRate(), 75);
    EXPECT_FALSE(read.IsFullScreen());
    EXPECT_FALSE(read.IsVsync());
    EXPECT_EQ(read.GetAdapter(), 1);
    EXPECT_EQ(read.GetAnisotropicFiltering(), 4);
    EXPECT_EQ(read.GetMultisampling(), 8);
    EXPECT_TRUE(read.HasShadows());
    EXPECT_FLOAT_EQ(read.GetGamma(), 60.5f);
    EXPECT_EQ(read.GetShadowSize(), 1024);
    EXPECT_TRUE(read.IsDebugMonitor());

    const std::string text = scripttest::WriteText(block);
    EXPECT_NE(text.find("adapter=1\nvsync=no\n"), std::string::npos) << text;
    // The debug monitor is written only for adapter 0.
    EXPECT_EQ(text.find("debugmonitor"), std::string::npos);
    // The second block starts from defaults and sees only the written text. Comparing texts covers
    // what the writer puts out; debugmonitor is outside it, as it was left out for adapter 1.
    CBlock again;
    scripttest::ReadText(again, text);
    EXPECT_EQ(scripttest::WriteText(again), text);
}

TEST(GraphicsSettings, SizesBelowTheSmallestModeAreRaisedWithTheirMessages)
{
    CBlock block;
    CLogCapture log;
    scripttest::ReadText(block, "size = { x = 800 y = 600 }");
    // Each side is raised on its own and has its own message: 800 becomes 1024 and 600 becomes
    // 768.
    EXPECT_EQ(block.settings.GetSize(), CPoint(1024, 768));
    EXPECT_TRUE(log.Contains(LOG_KESTROWIND_ERROR, "Resolution width to low. Setting it to 1024."));
    EXPECT_TRUE(log.Contains(LOG_KESTROWIND_ERROR, "Resolution height to low. Setting it to 768."));
}

TEST(GraphicsSettings, SizesAboveTheLargestSideAreLoweredWithTheirMessages)
{
    CBlock block;
    CLogCapture log;
    // The width is the largest int32_t, the extreme case for the upper bound, and it ends at the
    // same limit as the more modest 100000.
    scripttest::ReadText(block, "size = { x = 2147483647 y = 100000 }");
    EXPECT_EQ(block.settings.GetSize(), CPoint(CGraphicsSettings::MAX_SIDE, CGraphicsSettings::MAX_SIDE));
    EXPECT_TRUE(log.Contains(LOG_KESTROWIND_ERROR, "Resolution width too high. Setting it to 16384."));
    EXPECT_TRUE(log.Contains(LOG_KESTROWIND_ERROR, "Resolution height too high. Setting it to 16384."));
}

TEST(GraphicsSettings, ShadowSizesAreBoundedToPowersOfTwo)
{
    // Values are rounded up to a power of two and held between 256 and 4096. The pair 300 and 512
    // shows the direction, since 256 would be nearer; 5000 stops at 4096 instead of going on to
    // 8192.
    for (const auto& [written, kept] : {std::pair(0, 256), std::pair(-5, 256), std::pair(5000, 4096),
                                        std::pair(1000, 1024), std::pair(2048, 2048), std::pair(300, 512)}) {
        // A new block for each pair, so no value is left over from the one before.
        CBlock block;
        scripttest::ReadText(block, "shadowSize = " + std::to_string(written));
        EXPECT_EQ(block.settings.GetShadowSize(), kept) << written;
    }
}

TEST(GraphicsSettings, LegacyKeysAreReadAndIgnoredOthersAreUnexpected)
{
    CBlock block;
    CLogCapture log;
    // The last two names resemble the live keys multi_sampling and anisotropic_filtering. They are
    // accepted without a message but must not set anything, hence the multisampling of 0 below.
    scripttest::ReadText(block, "firstRun = yes anti_alias_geometry = no dynamic_lights = yes userAnisotropy = 2 "
                                "multisampling = 4 anisotropicFiltering = 8");
    EXPECT_TRUE(log.GetLines().empty());
    EXPECT_EQ(block.settings.GetMultisampling(), 0);
    scripttest::ReadText(block, "colourDepth = 32");
    // The log was empty up to the read just above, so its last line must come from colourDepth;
    // the assertion also keeps back() from an empty list.
    ASSERT_FALSE(log.GetLines().empty());
    EXPECT_NE(log.GetLines().back().text.find("Unexpected"), std::string::npos);
}

// Choosing a resolution does two things: it returns a size and may overwrite the stored refresh
// rate, so the order of the calls below matters.
TEST(GraphicsSettings, ResolutionsAreChosenFromTheUsableModes)
{
    CGraphicsSettings settings;
    settings.AddMode(1280, 768, 60);
    settings.AddMode(1360, 768, 60);
    settings.AddMode(1024, 768, 60);
    settings.AddMode(1024, 768, 72);
    settings.AddMode(1024, 768, 85);
    // Five additions make three entries, because modes of the same width and height share one
    // entry and gather their rates in it.
    ASSERT_EQ(settings.GetModes().size(), 3u);
    // Entries keep the order in which their sizes were first added, so 1024 x 768 is the third.
    EXPECT_EQ(settings.GetModes()[2].refreshRates, (std::vector<int32_t>{60, 72, 85}));

    // No mode is 1366 wide; 1360 is 6 away at the same height and is near enough to be taken.
    EXPECT_EQ(settings.ChooseResolution(1366, 768, CGraphicsSettings::REFRESH_NEAREST), CPoint(1360, 768));
    settings.SetRefreshRate(75);
    EXPECT_EQ(settings.ChooseResolution(1024, 768, CGraphicsSettings::REFRESH_NEAREST), CPoint(1024, 768));
    // Of 60, 72 and 85, 72 is nearest to the 75 set above: 3 away against 15 and 10. The choice
    // has replaced the stored rate.
    EXPECT_EQ(settings.GetRefreshRate(), 72);
    // The same size with the other rule takes the lowest rate, whatever rate was stored before.
    EXPECT_EQ(settings.ChooseResolution(1024, 768, CGraphicsSettings::REFRESH_LOWEST), CPoint(1024, 768));
    EXPECT_EQ(settings.GetRefreshRate(), 60);
    // The same width, the nearest height.
    EXPECT_EQ(settings.ChooseResolution(1360, 1024, CGraphicsSettings::REFRESH_NEAREST), CPoint(1360, 768));

    CLogCapture log;
    // Neither side comes near a listed mode, so the size is returned as asked and an error is
    // logged. A caller can't assume that the result is in the list.
    EXPECT_EQ(settings.ChooseResolution(1000, 1234, CGraphicsSettings::REFRESH_NEAREST), CPoint(1000, 1234));
    EXPECT_TRUE(log.Contains(LOG_KESTROWIND_ERROR, "The resolution \"1000x1234\" (or something similar) isn't "
                                                   "supported by your screen. Please change resolution in "
                                                   "settings.txt."));
}

// What the start makes of the settings file's graphics block and the
// display: the size the game asks for, and the modes it may choose from (a
// virtual display tells no refresh rate; the game would otherwise find no
// mode and draw 1024 x 768 stretched over any screen).
TEST(GraphicsSettings, TheStartTakesTheDesktopsSizeUnlessTheFileNamesOne)
{
    // One start of the game: the text that is read, the desktop's size, the modes the display
    // lists, and the size and window mode that must come out.
    struct SCase
    {
        const char* block;
        CPoint desktop;
        std::vector<SDisplayMode> modes;
        CPoint chosen;
        bool fullScreen;
    };
    // The third figure is the refresh rate, and 0 means that the display tells none.
    const SDisplayMode wide{1920, 1080, 0, D3DFMT_X8R8G8B8};
    const SDisplayMode square{1280, 1024, 0, D3DFMT_X8R8G8B8};
    const SDisplayMode slow{1600, 900, 30, D3DFMT_X8R8G8B8};
    const SDisplayMode small{800, 600, 60, D3DFMT_X8R8G8B8};
    const SCase cases[] = {
        // No size named: the desktop's, full screen.
        {"", {1920, 1080}, {wide}, {1920, 1080}, true},
        {"", {1280, 1024}, {square}, {1280, 1024}, true},
        // A size named is kept, and a listed mode chosen for it.
        {"size = { x = 1280 y = 1024 }", {1920, 1080}, {wide, square}, {1280, 1024}, true},
        // A window keeps the smallest size when none is named.
        {"fullScreen = no", {1920, 1080}, {wide}, {1024, 768}, false},
        // A display that does not say: the smallest size.
        {"", {0, 0}, {}, {1024, 768}, true},
        // A desktop below the smallest size the game draws.
        {"", {800, 600}, {small}, {1024, 768}, true},
        // Modes below 50 Hz or 1024 x 768 are not offered; one of the same
        // height is.
        {"", {1920, 1080}, {slow, small, wide}, {1920, 1080}, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.block) + " on " + std::to_string(c.desktop.x) + "x" + std::to_string(c.desktop.y));
        CBlock block;
        scripttest::ReadText(block, c.block);
        CGraphicsSettings& settings = block.settings;
        // This has to follow the reading of the text, since a size named there or full screen
        // switched off decides whether the desktop's size is taken.
        settings.TakeDesktopSize(c.desktop);
        for (const SDisplayMode& mode : c.modes)
            settings.AddDisplayMode(mode);
        for (const CGraphicsSettings::SModeEntry& entry : settings.GetModes()) {
            EXPECT_GE(entry.width, CGraphicsSettings::MIN_WIDTH);
            EXPECT_GE(entry.height, CGraphicsSettings::MIN_HEIGHT);
            // A rate of 0 is listed as 60, and slow with its 30 Hz and small with its 800 x 600
            // make no entry, so 60 is the one rate that can appear.
            EXPECT_EQ(entry.refreshRates, std::vector<int32_t>{60});
        }
        CLogCapture log;
        // Asks for the size the settings now hold, whether it came from the text, the desktop or
        // the defaults.
        EXPECT_EQ(settings.ChooseResolution(settings.GetSize().x, settings.GetSize().y,
                                            CGraphicsSettings::REFRESH_NEAREST),
                  c.chosen);
        EXPECT_EQ(settings.IsFullScreen(), c.fullScreen);
        // The other cases are left out of this check: where no listed mode fits 1024 x 768, the
        // size is still returned, but together with the error.
        if (!c.modes.empty() && c.chosen == c.desktop)
            EXPECT_FALSE(log.Contains(LOG_KESTROWIND_ERROR, "isn't supported"));
    }
    // Once named, by the player's choice, the size stays through the next
    // start's look at the desktop.
    CGraphicsSettings chosen;
    // Setting the size counts as naming it, just like a size in the text, so the desktop no longer
    // replaces it.
    chosen.SetSize({1280, 1024});
    chosen.TakeDesktopSize({1920, 1080});
    EXPECT_EQ(chosen.GetSize(), CPoint(1280, 1024));
}

TEST(GraphicsSettings, RefreshRatesFollowTheirRules)
{
    CGraphicsSettings settings;
    // The rates are out of order and include 1200, so a rule that took the first or the last one
    // would be noticed.
    const CGraphicsSettings::SModeEntry entry{1024, 768, {85, 1200, 60, 75}};
    settings.SetRefreshRate(0);
    settings.ChooseNearestRefreshRate(entry);
    // A stored rate of 0 is left alone by the nearest rule, although the entry has rates to offer.
    EXPECT_EQ(settings.GetRefreshRate(), 0);
    settings.ChooseLowestRefreshRate(entry);
    EXPECT_EQ(settings.GetRefreshRate(), 60);
    settings.ChooseLowestRefreshRate({1024, 768, {1200}});
    // An entry with nothing but 1200 changes nothing: the 60 from the call before stays.
    EXPECT_EQ(settings.GetRefreshRate(), 60);

    settings.SetRefreshRate(0);
    settings.AddMode(1024, 768, 70);
    settings.AddMode(1024, 768, 65);
    // With a stored rate of 0 the settings' own modes are searched, and 65 wins over 70 although
    // it was added later.
    settings.ChooseRefreshRate();
    EXPECT_EQ(settings.GetRefreshRate(), 65);
    CGraphicsSettings without;
    without.SetRefreshRate(0);
    without.ChooseRefreshRate();
    // With no modes at all the rate falls back to 60.
    EXPECT_EQ(without.GetRefreshRate(), 60);
}

TEST(GraphicsSettings, UsableMultisamplingNeedsSupportForTheSetting)
{
    CBlock block;
    scripttest::ReadText(block, "multi_sampling = 4");
    CGraphicsSettings& settings = block.settings;
    // The configured 4 can't be used until support for 4 samples has been recorded.
    EXPECT_EQ(settings.GetUsableMultisampling(), 0);
    settings.SetMultisampleSupport(4, true, 0);
    EXPECT_EQ(settings.GetUsableMultisampling(), 4);
    // An index outside the table is held to its ends: -1 gives the first entry, with 2 samples,
    // and 99 the last, with 16.
    EXPECT_EQ(settings.GetMultisampleEntry(-1).samples, 2);
    EXPECT_EQ(settings.GetMultisampleEntry(99).samples, 16);
}

// The multisampling level chosen for 1920 x 1080 and its log lines.
struct SMultisampleCase
{
    int32_t configured;
    std::vector<int32_t> supported;
    int32_t videoMemory;
    // 0 means no multisampling.
    int32_t chosen;
    // The complete log in order, each message without its line end, which the loop adds.
    std::vector<std::string> messages;
};

TEST(GraphicsManager, MultisamplingIsLoweredToFitTheVideoMemory)
{
    const std::string disabled = "Multisampling disabled because your graphics card doesn't have enough memory.";
    const std::string lowered = "Multisampling level was lowered because your graphics card doesn't have enough "
                                "memory.";
    // The figures come from 1920 x 1080 x 4 bytes x samples: 8 samples take 66355200 bytes, cut to
    // 63 MB, and twice that from 128 leaves 2. With 60 MB even 2 samples, at 15 MB, leave just 30
    // and are refused. A configured level without support is not replaced by a lower supported
    // one, so 4 with support for 2 gives 0.
    const SMultisampleCase cases[] = {
        // B(8) = 63 MB leaves 2 of 128; B(4) = 31 MB leaves 66.
        {8, {2, 4, 8}, 128, 4, {lowered, "Using multisampling: 4"}},
        {8, {2, 8}, 128, 2, {lowered, "Using multisampling: 2"}},
        {4, {4}, 1024, 4, {"Using multisampling: 4"}},
        {8, {2, 4, 8}, 60, 0, {disabled}},
        {4, {2}, 1024, 0, {"Not using multisampling."}},
        {1, {2, 4}, 1024, 0, {"Not using multisampling."}},
    };
    for (const SMultisampleCase& sample : cases) {
        SCOPED_TRACE(sample.configured);
        CBlock block;
        scripttest::ReadText(block, "multi_sampling = " + std::to_string(sample.configured));
        // Support and video memory are filled in by hand, so the choice can be tested without a
        // device.
        for (const int32_t samples : sample.supported)
            block.settings.SetMultisampleSupport(samples, true, 0);
        block.settings.SetVideoMemory(sample.videoMemory);
        CLogCapture log;
        EXPECT_EQ(CGraphics::ChooseMultisampling(block.settings, 1920, 1080), sample.chosen);
        // The number of lines must match before the loop indexes them; it also catches a message
        // too many.
        ASSERT_EQ(log.GetLines().size(), sample.messages.size());
        for (size_t i = 0; i < sample.messages.size(); ++i)
            EXPECT_EQ(log.GetLines()[i].text, sample.messages[i] + "\n");
    }
}

TEST(GraphicsManager, GammaRampsAreClampedAndLinear)
{
    // With a factor of 1 the last entry is 255 * 257 = 65535, the full 16-bit range.
    const SGammaRamp identity = CGraphics::MakeGammaRamp(1.0f);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(identity.red[i], i * 257) << i;
    // 0 is raised to 0.1, 4.0 lowered to 1.9.
    const SGammaRamp dark = CGraphics::MakeGammaRamp(0.0f);
    // 0.1 times 65535 is 6553.5, cut to 6553, and the last entry holds that peak unscaled.
    EXPECT_EQ(dark.green[255], static_cast<uint16_t>(static_cast<int32_t>(0.1f * 65535.0f)));
    const SGammaRamp bright = CGraphics::MakeGammaRamp(4.0f);
    // The peak is 124516, so entry 100 is 12451600 / 255 = 48829 after integer division, still
    // within 16 bits.
    EXPECT_EQ(bright.blue[100], static_cast<int32_t>(1.9f * 65535.0f) * 100 / 255);
    // Here the line would reach 124516, so the value is held at 65535 instead of wrapping in 16
    // bits.
    EXPECT_EQ(bright.blue[255], 65535);
}

TEST(GraphicsManager, FramesPerSecondAreCountedOverMoreThanASecond)
{
    CFrameCounter counter;
    // The last of these frames falls at 59 * 16 = 944 ms, so no second has passed and no figure is
    // ready.
    for (uint32_t frame = 0; frame < 60; ++frame)
        EXPECT_FALSE(counter.Count(frame * 16));
    // This is the 61st call, and 1001 ms is past the second; the rate is 61 frames in 1.001 s,
    // about 60.94.
    EXPECT_TRUE(counter.Count(1001));
    EXPECT_FLOAT_EQ(counter.GetFramesPerSecond(), 61000.0f / 1001.0f);
    // The milliseconds wrap in 32 bits.
    CFrameCounter wrapping;
    wrapping.Count(0xFFFFFF00u);
    // From 0xFFFFFF00 to 0x400 is 0x500, or 1280 ms, in unsigned 32-bit subtraction, although the
    // later reading is the smaller number.
    EXPECT_TRUE(wrapping.Count(0x400u));
}

} // namespace

// The graphics check on the test machine's driver (Mesa), which reports no
// video memory: the amount assumed is 128 MiB, reported in millions of bytes.
TEST(GraphicsSettings, CheckWithoutAVideoMemoryFigureAssumes128MiB)
{
    CLogCapture log;
    CGraphicsSettings settings;
    settings.DetectCapabilities();
    // 128 * 1048576 is 134217728 bytes, which divided by a million and cut gives 134.
    EXPECT_EQ(settings.GetVideoMemory(), 134);
    EXPECT_TRUE(log.Contains(LOG_KERNEL_RELEASE, "Video memory amount: 134MB\n"));
    EXPECT_GE(settings.GetPixelShaderVersion(), 0x200);
}
