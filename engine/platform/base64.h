// Standard base64 (RFC 4648 alphabet, "=" padding, no line breaks), used by
// the byte buffer to carry opaque values inside script files. Decoding is
// strict: the text comes from files and peers, so a character outside the
// alphabet or a misplaced "=" is refused rather than decoded to garbage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace base64_detail {

inline constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of a character, -1 outside the alphabet. Takes the byte as
// unsigned so that no text byte can index outside the alphabet's range.
constexpr int DecodeChar(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace base64_detail

// 4 characters for every 3 bytes or part of them.
inline size_t Base64EncodedLength(size_t length)
{
    return (length + 2) / 3 * 4;
}

// Writes Base64EncodedLength(length) characters (no terminator) and answers
// their number.
inline size_t Base64Encode(char* output, const uint8_t* input, size_t length)
{
    if (output == nullptr || (input == nullptr && length != 0))
        throw std::runtime_error("Invalid parameter");
    using base64_detail::ALPHABET;
    char* out = output;
    size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        const uint32_t group = (uint32_t(input[i]) << 16) | (uint32_t(input[i + 1]) << 8) | input[i + 2];
        *out++ = ALPHABET[(group >> 18) & 63];
        *out++ = ALPHABET[(group >> 12) & 63];
        *out++ = ALPHABET[(group >> 6) & 63];
        *out++ = ALPHABET[group & 63];
    }
    if (const size_t rest = length - i; rest != 0) {
        const uint32_t group = (uint32_t(input[i]) << 16) | (rest == 2 ? uint32_t(input[i + 1]) << 8 : 0);
        *out++ = ALPHABET[(group >> 18) & 63];
        *out++ = ALPHABET[(group >> 12) & 63];
        *out++ = rest == 2 ? ALPHABET[(group >> 6) & 63] : '=';
        *out++ = '=';
    }
    return static_cast<size_t>(out - output);
}

// Decodes `length` characters into `output`, which has room for length / 4 * 3
// bytes, and answers the number of bytes written. Throws std::runtime_error:
// "Invalid source, size is not a multiple of 4", "Invalid parameter" for null
// pointers, and "Invalid source, not base64 text" for a character
// outside the alphabet or "=" anywhere but at the end of the last group.
inline size_t Base64Decode(uint8_t* output, const char* text, size_t length)
{
    if (length % 4 != 0)
        throw std::runtime_error("Invalid source, size is not a multiple of 4");
    if ((output == nullptr || text == nullptr) && length != 0)
        throw std::runtime_error("Invalid parameter");
    uint8_t* out = output;
    for (size_t i = 0; i < length; i += 4) {
        const bool last = i + 4 == length;
        const bool pad4 = last && text[i + 3] == '=';
        const bool pad3 = pad4 && text[i + 2] == '=';
        int values[4] = {};
        for (size_t k = 0; k < 4; ++k) {
            if ((k == 3 && pad4) || (k == 2 && pad3))
                continue;
            values[k] = base64_detail::DecodeChar(static_cast<unsigned char>(text[i + k]));
            if (values[k] < 0)
                throw std::runtime_error("Invalid source, not base64 text");
        }
        const uint32_t group = (uint32_t(values[0]) << 18) | (uint32_t(values[1]) << 12) |
                               (uint32_t(values[2]) << 6) | uint32_t(values[3]);
        *out++ = static_cast<uint8_t>(group >> 16);
        if (!pad3)
            *out++ = static_cast<uint8_t>(group >> 8);
        if (!pad4)
            *out++ = static_cast<uint8_t>(group);
    }
    return static_cast<size_t>(out - output);
}
