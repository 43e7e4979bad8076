// The password digest against the test values of RFC 1321, fed whole and in
// pieces, and its misuse (reading before finishing, feeding after).
#include "game/lobby/protocol/md5.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>

namespace
{
struct SVector
{
    const char* input;
    const char* digest;
};

// The lengths reach different padding paths: the empty text is padding alone, 62 characters leave
// no room for the length and need a second block, and 80 fill one block and start another.
constexpr SVector kVectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(MD5Test, TheDigestsOfTheStandardVectors)
{
    for (const SVector& vector : kVectors)
        EXPECT_EQ(MD5HexDigest(vector.input), vector.digest) << '"' << vector.input << '"';
}

TEST(MD5Test, PiecesOfAnySizeGiveTheSameDigest)
{
    // Lengths around the 56-byte padding edge and the 64-byte block.
    for (size_t length : {55u, 56u, 63u, 64u, 65u, 200u}) {
        const std::string text(length, 'x');
        // Pieces of 1 and 3 build a block from many calls, 63 makes later calls straddle a block
        // edge, and 100 spans blocks within one call: for 200 bytes the second call adds 28 to the
        // waiting 36, then a whole block, then leaves 8.
        for (size_t piece : {1u, 3u, 63u, 64u, 100u}) {
            MD5 digest;
            for (size_t at = 0; at < text.size(); at += piece)
                digest.update(reinterpret_cast<const uint8_t*>(text.data()) + at, std::min(piece, text.size() - at));
            digest.finalize();
            EXPECT_EQ(digest.hex_digest(), MD5HexDigest(text)) << length << " in pieces of " << piece;
        }
    }
}

TEST(MD5Test, MisuseComplainsAndChangesNothing)
{
    MD5 digest;
    digest.update(std::string("abc"));
    // Capturing must start before the first misuse, as the complaints are compared as one text in
    // the order of the calls.
    testing::internal::CaptureStderr();
    EXPECT_EQ(digest.hex_digest(), "");
    digest.finalize();
    digest.update(std::string("more"));
    digest.finalize();
    const std::string complaints = testing::internal::GetCapturedStderr();
    // Still the digest of "abc" alone: neither the refused "more" nor the second finalize changed
    // the stored bytes.
    EXPECT_EQ(digest.hex_digest(), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(complaints, "MD5::hex_digest:  Can't get digest if you haven't finalized the digest!\n"
                          "MD5::update:  Can't update a finalized digest!\n"
                          "MD5::finalize:  Already finalized this digest!\n");
}
} // namespace
