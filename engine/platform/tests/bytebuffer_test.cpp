/*
 * Pins down the byte layout of CByteBuffer, its copying and clamping rules, and the Base64 coding
 * it offers. Most tests build a buffer from literal bytes, apply one operation and compare the
 * whole content, so a stray or missing byte shows up too. The Base64 cases run through a
 * parameterised test in both directions, and the free functions are called directly where null
 * pointers and lengths matter.
 */
#include "engine/platform/bytebuffer.h"

#include "engine/platform/base64.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

namespace {

using Bytes = std::vector<uint8_t>;

CByteBuffer Buffer(Bytes bytes)
{
    return CByteBuffer(std::move(bytes));
}

} // namespace

TEST(ByteBuffer, AppendsInLittleEndianAndWithTerminator)
{
    CByteBuffer buffer;
    buffer.AppendLong(1);
    buffer.AppendLong(-1);
    // An empty string still writes its terminator, the lone 0 in the expected bytes. AppendData
    // below writes just the two bytes asked for and no terminator.
    buffer.AppendString("");
    buffer.AppendString("ab");
    buffer.AppendByte('\x80');
    buffer.AppendData("xyz", 2);
    EXPECT_EQ(buffer.GetBytes(), (Bytes{1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 'a', 'b', 0, 0x80, 'x', 'y'}));
}

TEST(ByteBuffer, AppendOfItselfDoublesTheBytes)
{
    CByteBuffer buffer = Buffer({1, 2});
    buffer.Append(CByteBuffer());
    // Source and target are the same object, so an append that grows the storage must not go on
    // reading from the old one.
    buffer.Append(buffer);
    EXPECT_EQ(buffer.GetBytes(), (Bytes{1, 2, 1, 2}));
}

TEST(ByteBuffer, EmptyBufferHasNoData)
{
    CByteBuffer empty(64);
    EXPECT_EQ(empty.GetSize(), 0);
    // The argument 64 adds nothing to the size, and the data pointer is null, so callers must
    // check the size before they use it.
    EXPECT_EQ(empty.GetData(), nullptr);
    EXPECT_EQ(std::as_const(empty).GetData(), nullptr);
}

TEST(ByteBuffer, GetRangeClampsToTheEnd)
{
    const CByteBuffer buffer = Buffer({1, 2, 3, 4, 5});
    EXPECT_EQ(buffer.GetRange(2, 10).GetBytes(), (Bytes{3, 4, 5}));
    EXPECT_EQ(buffer.GetRange(5, 6).GetSize(), 0);
    // The second argument is an end position that is itself left out, not a length: 1 to 3 gives
    // the bytes at 1 and 2. A reversed range or one past the end gives an empty buffer.
    EXPECT_EQ(buffer.GetRange(1, 3).GetBytes(), (Bytes{2, 3}));
    EXPECT_EQ(buffer.GetRange(3, 1).GetSize(), 0);
    EXPECT_EQ(buffer.GetRange(9, 12).GetSize(), 0);
}

TEST(ByteBuffer, CopyConstructionDropsTextAssignmentKeepsIt)
{
    CByteBuffer original = Buffer({7});
    original.SetText("text");
    const CByteBuffer copied(original);
    EXPECT_EQ(copied.GetBytes(), original.GetBytes());
    EXPECT_EQ(copied.GetText(), "");
    CByteBuffer assigned;
    // The object already exists here, so this runs the assignment operator. Written as one
    // declaration with `=`, it would run the copy constructor and lose the text.
    assigned = original;
    EXPECT_EQ(assigned.GetBytes(), original.GetBytes());
    EXPECT_EQ(assigned.GetText(), "text");
}

TEST(ByteBuffer, ResizeZeroFills)
{
    CByteBuffer buffer = Buffer({9});
    buffer.Resize(3);
    EXPECT_EQ(buffer.GetBytes(), (Bytes{9, 0, 0}));
    buffer.Resize(0);
    EXPECT_EQ(buffer.GetSize(), 0);
}

struct SBase64Case
{
    Bytes bytes;
    const char* text;
};

class Base64Test : public ::testing::TestWithParam<SBase64Case>
{
};

TEST_P(Base64Test, EncodesAndDecodes)
{
    EXPECT_EQ(Buffer(GetParam().bytes).ToBase64(), GetParam().text);
    // The byte already in place shows that decoding appends and does not overwrite.
    CByteBuffer decoded = Buffer({0xAA});
    decoded.AppendBase64(GetParam().text);
    Bytes expected{0xAA};
    expected.insert(expected.end(), GetParam().bytes.begin(), GetParam().bytes.end());
    EXPECT_EQ(decoded.GetBytes(), expected);
}

// The bytes FB FF BF split into the six-bit values 62, 63, 62, 63, so that case covers both
// characters of the alphabet that are neither letters nor digits.
INSTANTIATE_TEST_SUITE_P(Rfc4648, Base64Test,
                         ::testing::Values(SBase64Case{{}, ""}, SBase64Case{{'f'}, "Zg=="},
                                           SBase64Case{{'f', 'o'}, "Zm8="}, SBase64Case{{'f', 'o', 'o'}, "Zm9v"},
                                           SBase64Case{{'f', 'o', 'o', 'b'}, "Zm9vYg=="},
                                           SBase64Case{{0xFB, 0xFF, 0xBF}, "+/+/"},
                                           SBase64Case{{0, 0, 0, 0xFF}, "AAAA/w=="}));

TEST(ByteBuffer, Base64RoundTripsEveryByteValue)
{
    CByteBuffer all;
    for (int i = 0; i < 256; ++i)
        all.AppendByte(static_cast<char>(i));
    const std::string text = all.ToBase64();
    // 256 bytes are 85 full groups and one byte over, so 86 groups of four, 344 characters.
    EXPECT_EQ(text.size(), Base64EncodedLength(256));
    CByteBuffer decoded;
    decoded.AppendBase64(text);
    EXPECT_EQ(decoded.GetBytes(), all.GetBytes());
}

TEST(ByteBuffer, MalformedBase64IsRefusedAndChangesNothing)
{
    // The literal with \xE9 is split in two because the A's after it are hex digits and would be
    // read as part of the escape.
    const char* malformed[] = {
        "Zg=",      // not a multiple of 4
        ("Zm9v\xE9" "AAA"), // a byte above 127, which is negative as a char
        "Zm9v Zg=", // a blank
        "Zm=v",     // padding before the last character
        "Z===",     // three padding characters
        "Zg==Zm9v", // padding before the last group
        "Zm9-",     // URL-safe alphabet
    };
    for (const char* text : malformed) {
        CByteBuffer buffer = Buffer({1});
        EXPECT_THROW(buffer.AppendBase64(text), std::runtime_error) << text;
        // Some of these texts begin with a valid group, so this also shows that no bytes decoded
        // before the error are left in the buffer.
        EXPECT_EQ(buffer.GetBytes(), (Bytes{1})) << text;
    }
    CByteBuffer buffer;
    try {
        buffer.AppendBase64("abc");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Invalid source, size is not a multiple of 4");
    }
}

TEST(Base64, EncodedLengthIsFourPerStartedGroup)
{
    EXPECT_EQ(Base64EncodedLength(0), 0u);
    EXPECT_EQ(Base64EncodedLength(1), 4u);
    EXPECT_EQ(Base64EncodedLength(3), 4u);
    EXPECT_EQ(Base64EncodedLength(4), 8u);
}

TEST(Base64, NullPointersAreInvalidParameters)
{
    char out[8];
    const uint8_t in[1] = {0};
    EXPECT_THROW(Base64Encode(nullptr, in, 1), std::runtime_error);
    EXPECT_THROW(Base64Encode(out, nullptr, 1), std::runtime_error);
    EXPECT_THROW(Base64Decode(nullptr, "Zg==", 4), std::runtime_error);
    EXPECT_EQ(Base64Encode(out, in, 1), 4u);
    // The length is given because only the four characters reported as written may be relied on,
    // not a terminator.
    EXPECT_EQ(std::string(out, 4), "AA==");
}
