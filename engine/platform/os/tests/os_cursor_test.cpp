/*
 * Builds still and animated cursor files in memory, decodes them, and checks the images, step
 * tables and refusals that come back. The cursorfile builders write the bytes, the decoders turn
 * them into an optional image or animation, and COsCursor makes a cursor from either. Several
 * damaged files are copies of a file that has just decoded with a few bytes changed, so a refusal
 * can be laid to that change. The sample cursors take the same path from disk. No test here starts
 * SDL's video system itself.
 */
#include "engine/platform/os/cursor.h"
#include "engine/platform/os/tests/cursorfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

namespace {

// 2 x 2: top row red (opaque), green (half transparent); bottom row blue
// (opaque), fully transparent.
const std::vector<uint32_t> RGBA_PIXELS = {0xFFFF0000, 0x8000FF00, 0xFF0000FF, 0x00000000};

// The hot spot (1, 0) has unequal parts, so a swap of x and y would show. Cursor bitmaps store
// their bottom row first, while the decoded pixels must come back top row first, with the half
// alpha 0x80 unchanged.
TEST(CursorFileTest, Decodes32BitImageTopRowFirstWithHotSpot)
{
    const auto image = DecodeCursorFile(cursorfile::Make(2, 2, 1, 0, RGBA_PIXELS));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->hotX, 1);
    EXPECT_EQ(image->hotY, 0);
    EXPECT_EQ(image->pixels, RGBA_PIXELS);
}

TEST(CursorFileTest, DecodesPalettedImageWithMask)
{
    const std::vector<uint32_t> palette = {0x000000, 0xFFFFFF, 0x123456};
    // Indexes 1, 2 and 0 give white, 0x123456 and black, each with alpha 0xFF, since the palette
    // holds none. The last pixel is index 1 too, but its mask bit is set, so it decodes to 0 and
    // not to a transparent white.
    const std::vector<uint32_t> indexes = {1, 2, 0, 1};
    const std::vector<bool> mask = {false, false, false, true};
    const auto image = DecodeCursorFile(cursorfile::Make(2, 2, 0, 0, indexes, 8, palette, mask));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->pixels, (std::vector<uint32_t>{0xFFFFFFFF, 0xFF123456, 0xFF000000, 0x00000000}));
}

TEST(CursorFileTest, RefusesDamagedFiles)
{
    const std::vector<uint8_t> good = cursorfile::Make(2, 2, 0, 0, RGBA_PIXELS);
    // Must hold first: the refusals below mean something only if the unchanged bytes decode.
    ASSERT_TRUE(DecodeCursorFile(good).has_value());

    auto truncated = good;
    truncated.resize(good.size() - 1);
    EXPECT_FALSE(DecodeCursorFile(truncated).has_value());

    auto offsetOutside = good;
    // Byte 18 is the low byte of the offset: 6 bytes of file header, then 12 into the first entry.
    offsetOutside[18] = 0xFF; // image offset far beyond the file
    EXPECT_FALSE(DecodeCursorFile(offsetOutside).has_value());

    auto hugeWidth = good;
    // The bitmap header starts at 22, after the 6-byte file header and one 16-byte entry; its
    // width is the little-endian number at +4. Bytes 00 00 01 00 make 65536.
    hugeWidth[22 + 4] = 0x00;
    hugeWidth[22 + 6] = 0x01; // 65536 pixels wide
    EXPECT_FALSE(DecodeCursorFile(hugeWidth).has_value());

    auto compressed = good;
    // The compression field of the bitmap header is at +16; a value other than 0 there means the
    // pixels are not stored plainly.
    compressed[22 + 16] = 1;
    EXPECT_FALSE(DecodeCursorFile(compressed).has_value());

    auto notACursor = good;
    // Bytes 2 and 3 hold the file type, which is 2 for a cursor.
    notACursor[2] = 7;
    EXPECT_FALSE(DecodeCursorFile(notACursor).has_value());

    auto manyEntries = good;
    // The entry count becomes 65535. The file must still decode: the one real entry is whole, and
    // a count too high is no reason to refuse it.
    manyEntries[4] = 0xFF;
    manyEntries[5] = 0xFF; // entries listed beyond the end of the file
    EXPECT_TRUE(DecodeCursorFile(manyEntries).has_value());

    EXPECT_FALSE(DecodeCursorFile({}).has_value());
}

TEST(CursorFileTest, HotSpotIsKeptInsideTheImage)
{
    // The hot spot is clamped to the last pixel, not refused: 40 in a width of 2 becomes 1.
    const auto image = DecodeCursorFile(cursorfile::Make(2, 2, 40, 40, RGBA_PIXELS));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->hotX, 1);
    EXPECT_EQ(image->hotY, 1);
}

// --- Animated cursor files ---------------------------------------------------

using cursorfile::AnimationHeader;
using cursorfile::Chunk;
using cursorfile::Frames;
using cursorfile::Riff;
using cursorfile::Values;

// Three 1 x 1 frames, red, green and blue, each with its own hot spot.
std::vector<std::vector<uint8_t>> ThreeFrames()
{
    return {cursorfile::Make(1, 1, 0, 0, {0xFFFF0000}), cursorfile::Make(1, 1, 0, 0, {0xFF00FF00}),
            cursorfile::Make(2, 2, 1, 1, {0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF})};
}

TEST(AnimatedCursorFileTest, DecodesFramesWithTheirRatesAndSequence)
{
    // The header's numbers are frames, steps, default rate and flags; flags 3 are 1 (frames are
    // cursor files) plus 2 (a sequence is present). The default rate 99 is absent from the
    // expected rates, so a rate table that was ignored would show.
    const auto file = Riff({AnimationHeader(3, 4, 99, 3), Values("rate", {5, 10, 15, 20}),
                            Values("seq ", {0, 1, 2, 1}), Frames(ThreeFrames())});
    ASSERT_TRUE(IsAnimatedCursorFile(file));
    const auto animation = DecodeAnimatedCursorFile(file);
    ASSERT_TRUE(animation.has_value());
    ASSERT_EQ(animation->frames.size(), 3u);
    EXPECT_EQ(animation->frames[0].pixels, std::vector<uint32_t>{0xFFFF0000});
    EXPECT_EQ(animation->frames[1].pixels, std::vector<uint32_t>{0xFF00FF00});
    // The third frame is larger than the others and has another hot spot, so both must be kept for
    // each frame.
    EXPECT_EQ(animation->frames[2].width, 2);
    EXPECT_EQ(animation->frames[2].hotX, 1);
    EXPECT_EQ(animation->frames[2].hotY, 1);
    EXPECT_EQ(animation->sequence, (std::vector<uint32_t>{0, 1, 2, 1}));
    EXPECT_EQ(animation->rates, (std::vector<uint32_t>{5, 10, 15, 20}));
    // One frame alone is a plain cursor file and must not pass for an animated one.
    EXPECT_FALSE(IsAnimatedCursorFile(ThreeFrames()[0]));
}

TEST(AnimatedCursorFileTest, WithoutTablesEachFrameIsOneStepAtTheHeaderRate)
{
    // Chunks of no interest, one of odd size with its pad byte, are passed over.
    const auto info = Chunk("LIST", {'I', 'N', 'F', 'O', 'x'});
    // The header may follow other chunks. The 3 bytes of "junk" need a pad byte to reach an even
    // offset; a reader that forgot it would look for the next tag one byte early. The INFO list
    // shares the LIST tag with the frame list and must be told apart by its type.
    const auto file = Riff({Chunk("junk", {1, 2, 3}), AnimationHeader(3, 3, 7, 1), info, Frames(ThreeFrames())});
    const auto animation = DecodeAnimatedCursorFile(file);
    ASSERT_TRUE(animation.has_value());
    EXPECT_EQ(animation->sequence, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(animation->rates, (std::vector<uint32_t>{7, 7, 7}));
    EXPECT_EQ(animation->frames.size(), 3u);

    // A sequence without its flag is not read.
    const auto unflagged = Riff({AnimationHeader(3, 3, 7, 1), Values("seq ", {2, 2, 2}), Frames(ThreeFrames())});
    // Flags of 1 lack the sequence bit, so the table of 2s is passed over and the frames play in
    // file order.
    ASSERT_TRUE(DecodeAnimatedCursorFile(unflagged).has_value());
    EXPECT_EQ(DecodeAnimatedCursorFile(unflagged)->sequence, (std::vector<uint32_t>{0, 1, 2}));
}

TEST(AnimatedCursorFileTest, RefusesTruncatedOversizedAndLyingFiles)
{
    const auto frames = ThreeFrames();
    const auto good = Riff({AnimationHeader(3, 4, 6, 3), Values("rate", {5, 10, 15, 20}),
                            Values("seq ", {0, 1, 2, 1}), Frames(frames)});
    ASSERT_TRUE(DecodeAnimatedCursorFile(good).has_value());

    auto truncated = good;
    truncated.resize(good.size() - 1);
    auto shortByAChunk = good;
    // Cuts into the frame list, the last chunk. The RIFF size is then made to fit, so that the
    // check on the whole file passes and the list's own size has to be checked.
    shortByAChunk.resize(good.size() - 30);
    // The RIFF size leaves out the 8 bytes of tag and size. Setting its two low bytes is enough
    // for a file this small.
    shortByAChunk[4] = static_cast<uint8_t>(shortByAChunk.size() - 8); // the RIFF size agrees, the list does not
    shortByAChunk[5] = static_cast<uint8_t>((shortByAChunk.size() - 8) >> 8);
    auto riffTooLong = good;
    riffTooLong[4] += 2;
    auto notACursor = good;
    // Byte 8 starts the form type, so ACON becomes WCON.
    notACursor[8] = 'W';
    auto hugeChunk = Riff({AnimationHeader(3, 4, 6, 3), Frames(frames)});
    // The first chunk starts at 12 and its size at 12 + 4. A size this near the 32-bit limit
    // catches sums that wrap: 0xFFFFFFF0 plus the data's start at 20 would give 4, which looks to
    // be inside the file.
    hugeChunk[12 + 4] = 0xF0; // the header claims 0xFFFFFFF0 bytes
    hugeChunk[12 + 5] = hugeChunk[12 + 6] = hugeChunk[12 + 7] = 0xFF;
    auto broken = frames;
    // One bad frame refuses the whole animation, though the other two decode.
    broken[1][2] = 7; // the second frame is no cursor file
    std::vector<std::vector<uint8_t>> manyFrames(MAX_CURSOR_FRAMES + 1, frames[0]);
    // Each step names frame 0, which exists, so only the number of steps is out of range.
    std::vector<uint32_t> manySteps(MAX_CURSOR_STEPS + 1, 0);

    struct SCase
    {
        const char* what;
        std::vector<uint8_t> file;
    };
    // Rules the cases pin down: one header and one frame list, a frame count that matches the
    // frames held, and tables with one entry for each step. Sequence entries must be below the
    // frame count, so 3 is refused with three frames. Without a sequence the steps must equal the
    // frames.
    const SCase cases[] = {
        {"empty", {}},
        {"only the RIFF tag", {'R', 'I', 'F', 'F'}},
        {"last byte missing", truncated},
        {"frame list cut short", shortByAChunk},
        {"RIFF size beyond the file", riffTooLong},
        {"not an ACON form", notACursor},
        {"chunk size beyond the file", hugeChunk},
        {"no header", Riff({Values("seq ", {0, 1, 2, 1}), Frames(frames)})},
        {"short header", Riff({Chunk("anih", std::vector<uint8_t>(20, 1)), Frames(frames)})},
        {"two headers", Riff({AnimationHeader(3, 3, 6, 1), AnimationHeader(3, 3, 6, 1), Frames(frames)})},
        {"no frame list", Riff({AnimationHeader(3, 3, 6, 1)})},
        {"two frame lists", Riff({AnimationHeader(3, 3, 6, 1), Frames(frames), Frames(frames)})},
        {"more frames announced than held", Riff({AnimationHeader(4, 4, 6, 1), Frames(frames)})},
        {"fewer frames announced than held", Riff({AnimationHeader(2, 2, 6, 1), Frames(frames)})},
        {"no frames", Riff({AnimationHeader(0, 0, 6, 1), Frames({})})},
        {"frames beyond the limit",
         Riff({AnimationHeader(MAX_CURSOR_FRAMES + 1, MAX_CURSOR_FRAMES + 1, 6, 1), Frames(manyFrames)})},
        {"steps beyond the limit",
         Riff({AnimationHeader(3, MAX_CURSOR_STEPS + 1, 6, 3), Values("seq ", manySteps), Frames(frames)})},
        {"sequence shorter than the steps",
         Riff({AnimationHeader(3, 5, 6, 3), Values("seq ", {0, 1, 2, 1}), Frames(frames)})},
        {"sequence longer than the steps",
         Riff({AnimationHeader(3, 3, 6, 3), Values("seq ", {0, 1, 2, 1}), Frames(frames)})},
        {"rates fewer than the steps",
         Riff({AnimationHeader(3, 4, 6, 3), Values("rate", {5, 10, 15}), Values("seq ", {0, 1, 2, 1}),
               Frames(frames)})},
        {"sequence names a missing frame",
         Riff({AnimationHeader(3, 4, 6, 3), Values("seq ", {0, 1, 3, 1}), Frames(frames)})},
        {"sequence flag without a sequence", Riff({AnimationHeader(3, 3, 6, 3), Frames(frames)})},
        {"steps other than frames without a sequence", Riff({AnimationHeader(3, 4, 6, 1), Frames(frames)})},
        {"raw frames", Riff({AnimationHeader(3, 3, 6, 0), Frames(frames)})},
        {"a frame that does not decode", Riff({AnimationHeader(3, 3, 6, 1), Frames(broken)})},
    };
    // EXPECT lets the remaining cases run after one fails, and the text names the failed one.
    for (const SCase& test : cases)
        EXPECT_FALSE(DecodeAnimatedCursorFile(test.file).has_value()) << test.what;
}

TEST(AnimatedCursorTest, StepsFollowTheirDisplayTimesAndStartAgain)
{
    // Rates of 6, 12 and 6 jiffies: 0.1 s, 0.2 s and 0.1 s.
    SAnimatedCursor animation;
    animation.frames = {SCursorImage{1, 1, 0, 0, {0xFF000000}}, SCursorImage{1, 1, 0, 0, {0xFFFFFFFF}}};
    // Frame 0 is shown at steps 0 and 2. StepAt gives the step and not the frame, so the two can
    // be told apart, and the step count is 3 with only two frames.
    animation.sequence = {0, 1, 0};
    animation.rates = {6, 12, 6};
    const auto cursor = COsCursor::FromAnimation(animation);
    ASSERT_NE(cursor, nullptr);
    ASSERT_EQ(cursor->GetStepCount(), 3u);
    struct SCase
    {
        double seconds;
        size_t step;
    };
    // Step 0 lasts to 0.1 s, step 1 to 0.3 s and step 2 to 0.4 s, where the round starts again:
    // 0.45 is 0.05 into the second round, so step 0. Negative, endless, undefined and hugely large
    // times give step 0 too.
    const SCase cases[] = {
        {0.0, 0},   {0.05, 0},  {0.15, 1}, {0.25, 1},     {0.32, 2},
        {0.45, 0},  {0.55, 1},  {400.15, 1}, // 1000 rounds of 0.4 s later
        {-1.0, 0},  {std::numeric_limits<double>::quiet_NaN(), 0},
        {1e308, 0}, {std::numeric_limits<double>::infinity(), 0},
    };
    for (const SCase& test : cases)
        EXPECT_EQ(cursor->StepAt(test.seconds), test.step) << test.seconds;
    for (size_t step = 0; step < 4; ++step)
        cursor->Activate(step); // without a display, and past the last step

    // Times of 0 hold the first step; a still cursor has one step.
    animation.rates = {0, 0, 0};
    // The round is 0 s long here, so a time cannot be reduced to a place within it.
    EXPECT_EQ(COsCursor::FromAnimation(animation)->StepAt(5.0), 0u);
    const auto still = COsCursor::FromImage(animation.frames[0]);
    EXPECT_EQ(still->GetStepCount(), 1u);
    EXPECT_EQ(still->StepAt(5.0), 0u);

    // A sequence naming a frame that is not there makes no cursor.
    animation.sequence = {0, 2, 0};
    EXPECT_EQ(COsCursor::FromAnimation(animation), nullptr);
}

// The ten cursors of the sample data: still ones are cursor files, animated
// ones RIFF files, every frame 32 x 32 with alpha (clear ground, opaque
// drawing).
TEST(SampleCursorsTest, TheTenCursorFilesDecode)
{
    struct SCase
    {
        const char* name;
        size_t steps;
    };
    // The step count is compared for the animated files only; a still file decodes to a single
    // image.
    const SCase cases[] = {
        {"normal.cur", 1},        {"busy.ani", 8},          {"cant_move.cur", 1},
        {"dragselect.ani", 4},    {"selected.cur", 1},      {"no_move.ani", 4},
        {"friendly_move.ani", 4}, {"attack_move.ani", 3},   {"embark.cur", 1},
        {"move_to_enemy_province.cur", 1},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string path = std::string(TARN_DATA_DIR) + "/gfx/cursors/" + test.name;
        std::ifstream in(path, std::ios::binary);
        // An ASSERT ends the whole test, so the files after a missing one are not tried.
        ASSERT_TRUE(in.good());
        // The stream buffer iterators take each byte as it is, white space included. The extra
        // parentheses keep the line from being read as a function declaration.
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const bool animated = std::string(test.name).ends_with(".ani");
        ASSERT_EQ(IsAnimatedCursorFile(bytes), animated);
        std::vector<SCursorImage> frames;
        if (animated) {
            const auto animation = DecodeAnimatedCursorFile(bytes);
            ASSERT_TRUE(animation.has_value());
            EXPECT_EQ(animation->sequence.size(), test.steps);
            // A rate of 0 would give its step no time on screen.
            for (const uint32_t rate : animation->rates)
                EXPECT_GT(rate, 0u);
            frames = animation->frames;
            ASSERT_NE(COsCursor::FromAnimation(*animation), nullptr);
        } else {
            const auto image = DecodeCursorFile(bytes);
            ASSERT_TRUE(image.has_value());
            frames = {*image};
        }
        for (const SCursorImage& frame : frames) {
            EXPECT_EQ(frame.width, 32);
            EXPECT_EQ(frame.height, 32);
            EXPECT_LT(frame.hotX, 32);
            EXPECT_LT(frame.hotY, 32);
            // The top byte of a pixel is its alpha. Of 1024 pixels more than 100 must be clear and
            // more than 20 opaque, so a decoder that lost the alpha either way fails.
            const auto clear = std::count_if(frame.pixels.begin(), frame.pixels.end(),
                                             [](uint32_t argb) { return (argb >> 24) == 0; });
            const auto opaque = std::count_if(frame.pixels.begin(), frame.pixels.end(),
                                              [](uint32_t argb) { return (argb >> 24) == 0xFF; });
            EXPECT_GT(clear, 100);
            EXPECT_GT(opaque, 20);
        }
    }
}

// Activate must do no harm without a display, both for a decoded image and for the arrow, which is
// a cursor object of its own and not a null pointer.
TEST(CursorTest, CursorsAreMadeWithoutADisplay)
{
    const auto image = DecodeCursorFile(cursorfile::Make(2, 2, 0, 0, RGBA_PIXELS));
    ASSERT_TRUE(image.has_value());
    const auto cursor = COsCursor::FromImage(*image);
    ASSERT_NE(cursor, nullptr);
    EXPECT_FALSE(cursor->IsArrow());
    cursor->Activate();
    const auto arrow = COsCursor::Arrow();
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(arrow->IsArrow());
    arrow->Activate();
}

// The result is the counter after the change: hiding takes one off, showing adds one. The test
// needs the counter at 0 when it starts and leaves it there, with as many shows as hides.
TEST(CursorTest, ShowCountsLikeADisplayCounter)
{
    EXPECT_EQ(ShowOsCursor(false), -1);
    EXPECT_EQ(ShowOsCursor(false), -2);
    EXPECT_EQ(ShowOsCursor(true), -1);
    EXPECT_EQ(ShowOsCursor(true), 0);
}

} // namespace
