/*
 * Folds a byte stream into a 16-byte digest. update gathers bytes in a 64-byte buffer and hands
 * each full block to Transform, which mixes it into the four state words; finalize pads by calling
 * update itself and then copies the state out for hex_digest to print. One object serves one
 * digest, in that order of calls, which m_finalized enforces.
 */
#include "game/lobby/protocol/md5.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <iostream>

namespace
{
constexpr std::array<uint32_t, 64> kSines = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
// Four rotations per round, used in turn: step 18 lies in round 1 and 18 % 4 is 2, so it takes
// entry 6, which is 14.
constexpr std::array<uint32_t, 16> kShifts = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};

uint32_t RotateLeft(uint32_t value, uint32_t bits)
{
    // Needs bits from 1 to 31, since shifting a 32-bit value by 32 is undefined; kShifts stays
    // within 4 to 23.
    return (value << bits) | (value >> (32 - bits));
}
} // namespace

MD5::MD5() : m_state{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476}
{
}

void MD5::Transform(const uint8_t* block)
{
    uint32_t words[16];
    // Words are built low byte first by shifts, so the result does not depend on the machine's
    // byte order or the block's alignment.
    for (int i = 0; i < 16; ++i)
        words[i] = static_cast<uint32_t>(block[i * 4]) | static_cast<uint32_t>(block[i * 4 + 1]) << 8 |
                   static_cast<uint32_t>(block[i * 4 + 2]) << 16 | static_cast<uint32_t>(block[i * 4 + 3]) << 24;
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (uint32_t i = 0; i < 64; ++i) {
        uint32_t f = 0;
        uint32_t g = 0;
        const uint32_t round = i / 16;
        if (round == 0) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (round == 1) {
            f = (d & b) | (~d & c);
            // The factors 5, 3 and 7 are odd, so each round visits all 16 words once in its own
            // order, here 1, 6, 11, 0 and so on.
            g = (5 * i + 1) % 16;
        } else if (round == 2) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        const uint32_t next = b + RotateLeft(a + f + kSines[i] + words[g], kShifts[round * 4 + i % 4]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

void MD5::update(const uint8_t* bytes, size_t count)
{
    if (m_finalized) {
        std::cerr << "MD5::update:  Can't update a finalized digest!" << std::endl;
        return;
    }
    size_t used = static_cast<size_t>(m_count % 64);
    m_count += count;
    // A rest shorter than a block waits in m_buffer: 100 bytes fed to a new object run Transform
    // once and leave 36.
    while (count > 0) {
        const size_t take = std::min(count, 64 - used);
        std::memcpy(m_buffer.data() + used, bytes, take);
        used += take;
        bytes += take;
        count -= take;
        if (used == 64) {
            Transform(m_buffer.data());
            used = 0;
        }
    }
}

void MD5::finalize()
{
    if (m_finalized) {
        std::cerr << "MD5::finalize:  Already finalized this digest!" << std::endl;
        return;
    }
    // Taken before the padding, because update adds the padding bytes to m_count too.
    const uint64_t bits = m_count * 8;
    const uint8_t pad = 0x80;
    update(&pad, 1);
    const uint8_t zero = 0;
    // Leaves room for the 8 length bytes at the end of a block: 3 input bytes get 52 zeros, while
    // 56 get 63 and spill into a second block.
    while (m_count % 64 != 56)
        update(&zero, 1);
    uint8_t length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = static_cast<uint8_t>(bits >> (8 * i));
    update(length, 8);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m_digest[i * 4 + j] = static_cast<uint8_t>(m_state[i] >> (8 * j));
    m_buffer.fill(0);
    // Set only now, because update would refuse the padding and the length once it is true.
    m_finalized = true;
}

std::string MD5::hex_digest() const
{
    if (!m_finalized) {
        std::cerr << "MD5::hex_digest:  Can't get digest if you haven't finalized the digest!" << std::endl;
        return std::string();
    }
    std::string text;
    char digits[3];
    for (uint8_t byte : m_digest) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        text += digits;
    }
    return text;
}

std::string MD5HexDigest(const std::string& text)
{
    MD5 digest;
    digest.update(text);
    digest.finalize();
    return digest.hex_digest();
}
