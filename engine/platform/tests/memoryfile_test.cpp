/*
 * Checks a file object that reads and writes through a byte buffer handed to it by pointer, and
 * the compression functions that turn one buffer into another. The reading tests fill a buffer
 * first and follow the position, the end character and the good flag from call to call; the
 * writing tests start from an empty buffer and look at the bytes that reach it. The compression
 * tests send whole buffers both ways, then feed in damaged or oversized streams, where the
 * destination must keep exactly what it held before.
 */
#include "engine/platform/memoryfile.h"

#include "engine/platform/bytebuffer.h"
#include "engine/platform/compression.h"
#include "engine/platform/exception.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

namespace {

using Bytes = std::vector<uint8_t>;

} // namespace

TEST(MemoryFile, ReadsBytesThenTheEnd)
{
    CByteBuffer buffer(Bytes{'a', 'b', 'c'});
    CMemoryFile file(&buffer, false, FILE_KIND_BINARY);
    EXPECT_TRUE(file.IsBinary());
    EXPECT_EQ(file.ReadChar(), 'a');
    EXPECT_EQ(file.ReadChar(), 'b');
    EXPECT_EQ(file.ReadChar(), 'c');
    EXPECT_TRUE(file.IsGood());
    EXPECT_EQ(file.ReadChar(), FILE_END_CHAR);
    EXPECT_FALSE(file.IsGood());
    // The read that gave the end character still moved the position, from 3 to 4, one past the
    // size. Reaching the end is not enough to turn the file bad; reading beyond it is.
    EXPECT_EQ(file.GetPosition(), 4);
}

TEST(MemoryFile, ShortReadDoesNotMove)
{
    CByteBuffer buffer(Bytes{1, 2, 3, 4});
    CMemoryFile file(&buffer, false, FILE_KIND_BINARY);
    file.ReadChar();
    char out[4] = {};
    // Three bytes are left after the first ReadChar, so a request for 4 fails as a whole and the
    // position stays at 1. A request for exactly 3 then succeeds.
    EXPECT_FALSE(file.Read(out, 4));
    EXPECT_EQ(file.GetPosition(), 1);
    EXPECT_TRUE(file.Read(out, 3));
    EXPECT_EQ(out[2], 4);
    EXPECT_EQ(file.GetPosition(), 4);
}

TEST(MemoryFile, ReadAllCopiesFromTheStart)
{
    CByteBuffer buffer(Bytes{1, 2, 3});
    CMemoryFile file(&buffer, false, FILE_KIND_BINARY);
    file.ReadChar();
    CByteBuffer all;
    // Gives the destination a text beforehand, to show that ReadAll leaves none of its old
    // content.
    all.SetText("old");
    EXPECT_TRUE(file.ReadAll(all));
    EXPECT_EQ(all.GetBytes(), buffer.GetBytes());
    EXPECT_EQ(all.GetText(), "");
    // The copy ignores the position, so the byte already read is in it too, yet the whole size is
    // added to the position: 1 + 3 = 4.
    EXPECT_EQ(file.GetPosition(), 4);
}

TEST(MemoryFile, WritesAppendAndAdvance)
{
    CByteBuffer buffer;
    CMemoryFile file(&buffer, true, FILE_KIND_BINARY);
    file.WriteByte('x');
    file.WriteLong(0x01020304);
    file.WriteData("abc", 3);
    // WriteLong stores the low byte first, so 0x01020304 arrives as 4, 3, 2, 1. The position is 1
    // + 4 + 3 = 8.
    EXPECT_EQ(buffer.GetBytes(), (Bytes{'x', 4, 3, 2, 1, 'a', 'b', 'c'}));
    EXPECT_EQ(file.GetPosition(), 8);
    file.WriteString("hi");
    // Only the two characters are added, with no terminating zero: 8 + 2 = 10.
    EXPECT_EQ(buffer.GetSize(), 10);
    EXPECT_EQ(file.GetSize(), 10);
}

TEST(MemoryFile, WideTextForWriting)
{
    CByteBuffer buffer;
    CMemoryFile file(&buffer, true, FILE_KIND_WIDE_TEXT);
    // The marker is written on opening, before any text, and counts towards the position.
    EXPECT_EQ(buffer.GetBytes(), (Bytes{0xFE, 0xFF}));
    file.WriteString("ab\xE9");
    // Each character takes two bytes, low byte first. 0xE9 is widened with its sign, so its second
    // byte is 0xFF and not 0. With the marker that makes 2 + 3 * 2 = 8 bytes.
    EXPECT_EQ(buffer.GetBytes(), (Bytes{0xFE, 0xFF, 0x61, 0x00, 0x62, 0x00, 0xE9, 0xFF}));
    EXPECT_EQ(file.GetPosition(), 8);
}

// One file content, whether opening it must report wide text, and the first character read, which
// shows whether the marker was skipped.
struct SWideReadCase
{
    Bytes bytes;
    bool wide;
    char first;
};

class WideReadTest : public ::testing::TestWithParam<SWideReadCase>
{
};

TEST_P(WideReadTest, SkipsAMarkerOnly)
{
    CByteBuffer buffer(GetParam().bytes);
    CMemoryFile file(&buffer, false, FILE_KIND_WIDE_TEXT);
    EXPECT_EQ(file.IsWide(), GetParam().wide);
    EXPECT_EQ(file.ReadChar(), GetParam().first);
}

// Both byte orders of the marker are accepted, and reading starts right after it. Without a marker
// nothing is skipped, and one byte or none is too short to hold one.
INSTANTIATE_TEST_SUITE_P(Markers, WideReadTest,
                         ::testing::Values(SWideReadCase{{0xFF, 0xFE, 'a', 0}, true, 'a'},
                                           SWideReadCase{{0xFE, 0xFF, 'b', 0}, true, 'b'},
                                           SWideReadCase{{'c', 0, 'd', 0}, false, 'c'},
                                           SWideReadCase{{0xFF}, false, FILE_END_CHAR},
                                           SWideReadCase{{}, false, FILE_END_CHAR}));

TEST(MemoryFile, WideWithoutBufferThrows)
{
    try {
        CMemoryFile file(nullptr, true, FILE_KIND_WIDE_TEXT);
        // Reached only if the constructor returns, which it must not: wide writing needs a buffer
        // to put the marker in.
        FAIL();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.GetDescription(), "Could not open file Memfile");
        EXPECT_EQ(e.GetSourceFile(), "memoryfile.cpp");
    }
}

TEST(MemoryFile, WithoutBufferReportsNoData)
{
    // Text and binary kinds can be opened without a buffer. Each call then reports the lack in its
    // own way: false, the end character or a count of 0.
    CMemoryFile file(nullptr, false, FILE_KIND_TEXT);
    CByteBuffer all;
    char byte;
    EXPECT_FALSE(file.ReadAll(all));
    EXPECT_FALSE(file.Read(&byte, 1));
    EXPECT_FALSE(file.IsGood());
    EXPECT_EQ(file.GetSize(), 0);
    EXPECT_EQ(file.ReadChar(), FILE_END_CHAR);
    EXPECT_EQ(file.ReadBytes(&byte, 1), 0);
}

TEST(MemoryFile, LineCountingAndBlockReads)
{
    CByteBuffer buffer(Bytes{'a', '\n', 'b', 'c', 'd'});
    CMemoryFile file(&buffer, false, FILE_KIND_TEXT);
    EXPECT_EQ(file.ReadChar(), 'a');
    EXPECT_EQ(file.ReadChar(), '\n');
    file.UngetChar();
    EXPECT_EQ(file.GetLine(), 0);
    EXPECT_EQ(file.ReadChar(), '\n');
    EXPECT_EQ(file.ReadChar(), 'b');
    EXPECT_EQ(file.GetLine(), 2);
    // The pushed-back 'b' has to come first in the block read that follows, ahead of the bytes
    // still in the buffer.
    file.UngetChar();
    char block[8];
    ASSERT_EQ(file.ReadBytes(block, 2), 2);
    EXPECT_EQ(std::string(block, 2), "bc");
    // Unlike Read, ReadBytes hands over what is left and returns the count, here 1 of 8.
    ASSERT_EQ(file.ReadBytes(block, 8), 1);
    EXPECT_EQ(block[0], 'd');
    EXPECT_EQ(file.ReadBytes(block, 8), 0);
    EXPECT_TRUE(file.Rewind());
    EXPECT_EQ(file.ReadBytes(block, 8), 5);
}

// The unread bytes handed over where they lie, consumed as a block read
// consumes them; a character pushed back keeps them to block reads.
TEST(MemoryFile, TakesTheUnreadBytesInPlace)
{
    CByteBuffer buffer(Bytes{'a', 'b', 'c', 'd'});
    CMemoryFile file(&buffer, false, FILE_KIND_TEXT);
    EXPECT_EQ(file.ReadChar(), 'a');
    file.UngetChar();
    EXPECT_TRUE(file.TakeBytesInPlace().empty());
    char block[8];
    // Takes the pushed-back 'a' and then 'b', so nothing is pushed back any more and the rest can
    // be taken in place.
    ASSERT_EQ(file.ReadBytes(block, 2), 2);
    const std::string_view rest = file.TakeBytesInPlace();
    EXPECT_EQ(rest, "cd");
    // Compares addresses, not contents: the view points into the buffer's own storage at offset 2,
    // so it is valid only while that storage is.
    EXPECT_EQ(static_cast<const void*>(rest.data()), static_cast<const void*>(buffer.GetData() + 2));
    EXPECT_TRUE(file.TakeBytesInPlace().empty());
    EXPECT_EQ(file.ReadBytes(block, 8), 0);

    CMemoryFile empty(nullptr, false, FILE_KIND_BINARY);
    EXPECT_TRUE(empty.TakeBytesInPlace().empty());
}

TEST(MemoryFile, SeekAndFlushAreNotSupported)
{
    CByteBuffer buffer(Bytes{1});
    CMemoryFile file(&buffer, false, FILE_KIND_BINARY);
    // Even offset 0 is refused; Rewind is the way back to the start.
    EXPECT_FALSE(file.Seek(0));
    EXPECT_FALSE(file.Flush());
    EXPECT_EQ(file.GetHandle(), nullptr);
    EXPECT_EQ(file.GetName(), "");
}

TEST(Compression, MegabyteRoundTripAppendsToTheDestination)
{
    // Compressible but not trivial: a slowly varying pattern.
    Bytes bytes(1 << 20);
    uint32_t state = 12345;
    for (size_t i = 0; i < bytes.size(); ++i) {
        state = state * 1103515245u + 12345u;
        // The pattern moves on by one every 64 bytes and two pseudo-random bits are added, at most
        // 250 + 3 = 253, so the sum fits a byte. The fixed start state makes each run use the same
        // data.
        bytes[i] = static_cast<uint8_t>((i / 64) % 251 + ((state >> 16) & 3));
    }
    const CByteBuffer source(bytes);
    CByteBuffer compressed;
    ASSERT_TRUE(CompressBuffer(source, compressed));
    EXPECT_LT(compressed.GetSize(), source.GetSize());
    EXPECT_EQ(compressed.GetRange(0, 4).GetBytes(), (Bytes{'B', 'Z', 'h', '9'}));

    // Two bytes already present must stay in front of the output, hence the size plus 2 and the
    // comparison from offset 2.
    CByteBuffer restored(Bytes{7, 7});
    ASSERT_TRUE(DecompressBuffer(compressed, restored));
    ASSERT_EQ(restored.GetSize(), source.GetSize() + 2);
    EXPECT_EQ(restored.GetRange(2, restored.GetSize()).GetBytes(), bytes);
}

TEST(Compression, EmptySourceRoundTrips)
{
    CByteBuffer compressed;
    ASSERT_TRUE(CompressBuffer(CByteBuffer(), compressed));
    CByteBuffer restored;
    EXPECT_TRUE(DecompressBuffer(compressed, restored));
    EXPECT_EQ(restored.GetSize(), 0);
}

TEST(Compression, DamagedStreamsAreRefusedWithoutPartialOutput)
{
    CByteBuffer source;
    for (int i = 0; i < 100000; ++i)
        source.AppendLong(i);
    CByteBuffer compressed;
    ASSERT_TRUE(CompressBuffer(source, compressed));

    CByteBuffer corrupt = compressed;
    // Flips four bits of the middle byte. With the cut end and the bytes that are no stream at
    // all, this covers damage found at once and damage found only after output may have been
    // produced.
    corrupt.GetData()[corrupt.GetSize() / 2] ^= 0x55;
    CByteBuffer truncated = compressed.GetRange(0, compressed.GetSize() - 10);
    const CByteBuffer garbage(Bytes{'n', 'o', 't', ' ', 'b', 'z', 'i', 'p'});
    for (const CByteBuffer* damaged : std::initializer_list<const CByteBuffer*>{&corrupt, &truncated, &garbage}) {
        CByteBuffer destination(Bytes{1, 2, 3});
        EXPECT_FALSE(DecompressBuffer(*damaged, destination));
        EXPECT_EQ(destination.GetBytes(), (Bytes{1, 2, 3}));
    }
}

TEST(Compression, OutputBeyondTheLimitIsRefused)
{
    // A small stream of zeros that expands past the limit.
    const CByteBuffer zeros(Bytes(COMPRESSION_OUTPUT_LIMIT + 1, 0));
    CByteBuffer compressed;
    // The limit applies to decompressing only: the same bytes, one over it, are compressed without
    // complaint.
    ASSERT_TRUE(CompressBuffer(zeros, compressed));
    CByteBuffer destination;
    EXPECT_FALSE(DecompressBuffer(compressed, destination));
    EXPECT_EQ(destination.GetSize(), 0);
}
