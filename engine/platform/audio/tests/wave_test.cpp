/*
 * Checks how ParseWave finds the format and data chunks in a WAV file held in memory. A table of
 * small files, built from chunks, drives one parameterised test that compares the result, the data
 * size and the place of the data within the input. Two separate tests cover a short format record
 * and empty input.
 */
#include "engine/platform/audio/wave.h"

#include "engine/platform/audio/tests/wavebytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace wavetest;

namespace {

// One file and what parsing it should give. The data size is left at 0 for files that are refused,
// where it is not checked.
struct SWaveCase
{
    const char* name;
    std::string bytes;
    bool parses;
    uint32_t dataSize = 0;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SWaveCase. It keeps raw file bytes out of failure messages.
void PrintTo(const SWaveCase& c, std::ostream* out)
{
    *out << c.name;
}

const std::string kFormat = Chunk("fmt ", FormatBody(1, 22050, 16));
const std::string kData = Chunk("data", "abcd");

class CParseWaveTest : public ::testing::TestWithParam<SWaveCase>
{
};

} // namespace

// Every case is parsed from a buffer of exactly its size, so that the address
// sanitizer catches any read past the end.
TEST_P(CParseWaveTest, FindsTheChunksWithinTheBytes)
{
    const SWaveCase& c = GetParam();
    const std::vector<uint8_t> bytes = Bytes(c.bytes);
    SWaveContents contents;
    ASSERT_EQ(ParseWave(bytes.data(), bytes.size(), contents), c.parses);
    // A refused file promises nothing about the contents, so only the return value counts.
    if (!c.parses)
        return;
    EXPECT_EQ(contents.dataSize, c.dataSize);
    EXPECT_EQ(contents.format.samplesPerSecond, 22050u);
    EXPECT_EQ(contents.format.bitsPerSample, 16);
    // Empty data has no bytes to compare. Otherwise the data must be a view into the input, not a
    // copy, and hold the same four bytes in every case.
    if (c.dataSize > 0) {
        ASSERT_GE(contents.data, bytes.data());
        ASSERT_LE(contents.data + contents.dataSize, bytes.data() + bytes.size());
        EXPECT_EQ(std::string(contents.data, contents.data + 4), "abcd");
    }
}

// Chunks may come in either order, and unknown ones are skipped; a 3-byte chunk also tests the pad
// byte that keeps RIFF chunks at even offsets. Empty data counts only after a format: before one,
// the search goes on to later data. A 14-byte format record is too short, while 16 and 18 bytes
// are accepted. Any chunk that claims more bytes than remain makes the whole file fail.
INSTANTIATE_TEST_SUITE_P(
    Files, CParseWaveTest,
    ::testing::Values(
        SWaveCase{"PlainFile", Riff(kFormat + kData), true, 4},
        SWaveCase{"ChunkBetweenFormatAndData", Riff(kFormat + Chunk("LIST", "info") + kData), true, 4},
        SWaveCase{"OddChunkBeforeData", Riff(kFormat + Chunk("junk", "odd") + kData), true, 4},
        SWaveCase{"DataBeforeFormat", Riff(kData + kFormat), true, 4},
        SWaveCase{"EmptyDataThenFormatThenData", Riff(Chunk("data", "") + kFormat + kData), true, 4},
        SWaveCase{"EmptyDataAfterFormat", Riff(kFormat + Chunk("data", "")), true, 0},
        SWaveCase{"EmptyDataBeforeFormatOnly", Riff(Chunk("data", "") + kFormat), false},
        SWaveCase{"PlainRecordAtTheEnd", Riff(kData + Chunk("fmt ", FormatBody(1, 22050, 16, 16))), true, 4},
        SWaveCase{"FullRecord", Riff(Chunk("fmt ", FormatBody(1, 22050, 16, 18)) + kData), true, 4},
        SWaveCase{"FormatOf14Bytes", Riff(Chunk("fmt ", FormatBody(1, 22050, 16, 14)) + kData), false},
        SWaveCase{"DataPastTheEnd", Riff(kFormat + "data" + Little32(100) + "abcd"), false},
        SWaveCase{"FormatPastTheEnd", Riff(kData + "fmt " + Little32(18) + FormatBody(1, 22050, 16, 12)), false},
        SWaveCase{"HeaderCutShort", Riff(kFormat + "dat"), false},
        SWaveCase{"NoData", Riff(kFormat + Chunk("LIST", "info")), false},
        SWaveCase{"NoFormat", Riff(kData), false},
        SWaveCase{"NotRiff", "RIFX" + Riff(kFormat + kData).substr(4), false},
        SWaveCase{"NotWave", Riff(kFormat + kData).replace(8, 4, "AVI "), false},
        SWaveCase{"TooShort", "RIFF", false},
        // The RIFF size ends the walk before the data chunk.
        SWaveCase{"DataOutsideTheRiffSize", "RIFF" + Little32(4 + static_cast<uint32_t>(kFormat.size())) + "WAVE" +
                                                kFormat + kData,
                  false}),
    [](const ::testing::TestParamInfo<SWaveCase>& info) { return std::string(info.param.name); });

TEST(ParseWaveTest, ShortFormatChunkLeavesTheRestOfTheRecordZero)
{
    // A plain 16-byte record whose next bytes in the file are not its own.
    const std::vector<uint8_t> bytes = Bytes(Riff(Chunk("fmt ", FormatBody(2, 44100, 8)) + Chunk("data", "\x7f\x7f")));
    SWaveContents contents;
    ASSERT_TRUE(ParseWave(bytes.data(), bytes.size(), contents));
    EXPECT_EQ(contents.format.formatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(contents.format.channels, 2);
    EXPECT_EQ(contents.format.samplesPerSecond, 44100u);
    // 44100 frames a second of two one-byte samples make 88200 bytes a second, and 2 bytes a
    // frame.
    EXPECT_EQ(contents.format.averageBytesPerSecond, 88200u);
    EXPECT_EQ(contents.format.blockAlign, 2);
    // The record's last field lies beyond the 16 bytes given. Reading it regardless would pick up
    // the start of the following data chunk's header instead of 0.
    EXPECT_EQ(contents.format.extraSize, 0);
}

// The size has to be checked before the pointer is read, since the pointer is null here.
TEST(ParseWaveTest, NoBytesAreRefused)
{
    SWaveContents contents;
    EXPECT_FALSE(ParseWave(nullptr, 0, contents));
}
