/*
 * Converts text between UTF-8 and Windows-1252 through Unicode code points. Both directions share
 * one table for bytes 0x80 to 0x9F, read by index one way and searched the other; elsewhere byte
 * and code point are equal. Whatever has no counterpart is left out rather than replaced, so the
 * output can hold fewer characters than the input and neither direction reports an error.
 */
#include "engine/platform/os/text.h"

#include <array>
#include <cstdint>
#include <optional>

namespace {

// The characters of bytes 0x80 to 0x9F; 0 where the code page has none.
constexpr std::array<char32_t, 32> HIGH_CONTROL_RANGE = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

std::optional<unsigned char> ByteOfCharacter(char32_t character)
{
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return static_cast<unsigned char>(character);
    // The index gives the byte: U+20AC sits at 0, so it becomes 0x80. U+0081 matches no entry and
    // is dropped.
    for (size_t i = 0; i < HIGH_CONTROL_RANGE.size(); ++i)
        if (HIGH_CONTROL_RANGE[i] != 0 && HIGH_CONTROL_RANGE[i] == character)
            return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

// Decodes one UTF-8 sequence at `pos` and advances past it. Answers nothing
// for a malformed sequence (it then skips one byte): a stray continuation
// byte, a truncated sequence, an overlong form, a surrogate or a value above
// U+10FFFF.
std::optional<char32_t> DecodeUtf8(std::string_view text, size_t& pos)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        ++pos;
        return std::nullopt;
    }
    // Needs `pos` below the size, which also keeps this subtraction from wrapping.
    if (text.size() - pos < length) {
        ++pos;
        return std::nullopt;
    }
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        // Only the lead is skipped, so the byte that broke the sequence is read afresh: C3 41
        // still yields the A.
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return std::nullopt;
        }
        value = (value << 6) | (next & 0x3F);
    }
    // Moves past the whole sequence before its value is judged. C0 80 decodes to 0, below the
    // minimum 0x80, and both bytes are consumed.
    pos += length;
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    return value;
}

// U+20AC takes the last branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // Every character of the code page lies below U+10000.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::string Utf8ToWindows1252(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    // No increment here: DecodeUtf8 advances `pos` on every path, which ends the loop.
    for (size_t pos = 0; pos < utf8.size();) {
        if (const auto character = DecodeUtf8(utf8, pos))
            if (const auto byte = ByteOfCharacter(*character))
                out += static_cast<char>(*byte);
    }
    return out;
}

std::string Windows1252ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and miss the range test.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 && byte < 0xA0) {
            if (const char32_t character = HIGH_CONTROL_RANGE[byte - 0x80]; character != 0)
                AppendUtf8(out, character);
        } else {
            AppendUtf8(out, byte);
        }
    }
    return out;
}
