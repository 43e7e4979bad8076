/*
 * Cuts, searches, recases and hashes byte strings and converts them to and from numbers and wide
 * text. Trim, ReverseFindBefore with a limit and both split functions cut through SubString, so
 * its clamping and its stop at a NUL shape their results too. The split functions share one loop
 * and differ only in the search they hand it. Case changes by code page read two tables worked out
 * at compile time; float formatting tries a stack buffer first and falls back to a stream.
 */
#include "engine/platform/strings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <iomanip>
#include <locale>
#include <ostream>
#include <sstream>
#include <stdexcept>

namespace {

constexpr char COLOUR_CODE = static_cast<char>(0xA7);

// Windows-1252 case pairs beyond ASCII: S, OE and Z with caron, Y with
// diaeresis, and the Latin-1 letters 0xC0-0xDE (0xD7 is the multiplication
// sign). The lower-case sharp s, mu and f-hook have no upper-case byte.
struct SCaseTables
{
    std::array<unsigned char, 256> lower;
    std::array<unsigned char, 256> upper;
};

// Both tables start as the identity, so a byte without a case partner maps to itself; the pairs
// then overwrite single entries, such as lower[0x41] = 0x61 and upper[0x61] = 0x41.
constexpr SCaseTables MakeCaseTables()
{
    SCaseTables tables{};
    for (int c = 0; c < 256; ++c) {
        tables.lower[c] = static_cast<unsigned char>(c);
        tables.upper[c] = static_cast<unsigned char>(c);
    }
    auto pair = [&tables](int upperCase, int lowerCase) {
        tables.lower[upperCase] = static_cast<unsigned char>(lowerCase);
        tables.upper[lowerCase] = static_cast<unsigned char>(upperCase);
    };
    for (int c = 'A'; c <= 'Z'; ++c)
        pair(c, c + 32);
    pair(0x8A, 0x9A);
    pair(0x8C, 0x9C);
    pair(0x8E, 0x9E);
    // This pair lies outside the 32-byte distance: 0xFF - 32 is 0xDF, the sharp s, which must stay
    // unchanged. The loop below therefore ends at 0xDE.
    pair(0x9F, 0xFF);
    for (int c = 0xC0; c <= 0xDE; ++c)
        if (c != 0xD7)
            pair(c, c + 32);
    return tables;
}

constexpr SCaseTables CASE_TABLES = MakeCaseTables();

bool IsBlank(char c)
{
    return c == '\n' || c == '\t' || c == ' ';
}

// A stream that formats numbers in the "C" locale, whatever the global one.
std::ostringstream NumberStream()
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    return stream;
}

// `find` takes a start position and answers the next separator at or after it, or a negative value
// when there is none. Cutting "a,b," gives "a", "b" and "": after the last hit `position` equals
// the length, which SubString accepts as a start.
template <typename Find>
std::vector<std::string> Split(const std::string& text, Find find)
{
    std::vector<std::string> segments;
    int position = 0;
    for (;;) {
        const int hit = find(position);
        if (hit < 0) {
            segments.push_back(SubString(text, position, static_cast<int>(text.size())));
            return segments;
        }
        segments.push_back(SubString(text, position, hit));
        position = hit + 1;
    }
}

} // namespace

std::string ConstructString(const char* text)
{
    return std::string(text);
}

std::string ConcatStrings(const std::string& left, const std::string& right)
{
    return left + right;
}

std::string ConcatCString(const char* left, const std::string& right)
{
    return ConstructString(left) + right;
}

// A count of 0 or less gives the empty string without reading `bytes`.
std::string StringFromChars(const char* bytes, int count)
{
    return count > 0 ? std::string(bytes, static_cast<size_t>(count)) : std::string();
}

std::ostream& StreamString(std::ostream& stream, const std::string& text)
{
    return stream << text.c_str();
}

std::string CharToString(char c)
{
    return std::string(1, c);
}

std::string SubString(const std::string& text, int start, int end)
{
    const int length = static_cast<int>(text.size());
    if (start < 0 || start > length)
        throw std::out_of_range("SubString: start beyond the string");
    const int stop = std::min(end, length);
    // With "hello", start 1 and end 3 give "el"; start 2 and end 0 give "llo", since a stop below
    // the start selects the rest. An end equal to the start gives an empty string.
    const size_t count = stop < start ? std::string::npos : static_cast<size_t>(stop - start);
    return std::string(text.substr(static_cast<size_t>(start), count).c_str());
}

std::string Trim(const std::string& text)
{
    const auto first = std::find_if_not(text.begin(), text.end(), IsBlank);
    if (first == text.end())
        return std::string();
    // base() turns the reverse iterator into the position just past the last kept character: "  ab
    // " has first 2 and last 4, which fits SubString's exclusive end.
    const auto last = std::find_if_not(text.rbegin(), text.rend(), IsBlank).base();
    return SubString(text, static_cast<int>(first - text.begin()), static_cast<int>(last - text.begin()));
}

int ReverseFindBefore(const std::string& text, char c, int limit)
{
    // The cut starts at 0, so a position found in it is also valid in `text`. For '/' in "a/b/c",
    // limit 3 searches "a/b" and gives 1, while limit -1 gives 3.
    const size_t found = limit < 0 ? text.rfind(c) : SubString(text, 0, limit).rfind(c);
    return found == std::string::npos ? -1 : static_cast<int>(found);
}

std::vector<std::string> SplitString(const std::string& text, char separator)
{
    return Split(text, [&](int from) {
        const size_t hit = text.find(separator, static_cast<size_t>(from));
        return hit == std::string::npos ? -1 : static_cast<int>(hit);
    });
}

int FindOutsideNesting(const std::string& text, char separator, int start, const std::string& openers,
                       const std::string& closers)
{
    int depth = 0;
    for (int i = std::max(start, 0); i < static_cast<int>(text.size()); ++i) {
        const char c = text[static_cast<size_t>(i)];
        // The separator is tested before the nesting sets. In "a(b,c),d" with parentheses as the
        // sets, the comma at 3 is passed at depth 1 and the one at 6 is answered.
        if (depth == 0 && c == separator)
            return i;
        const bool opens = openers.find(c) != std::string::npos;
        const bool closes = closers.find(c) != std::string::npos;
        // The parity lets one character both open (at even depth) and close (at
        // odd depth); below 0 the depth is stuck.
        switch (depth % 2) {
        case 0:
            depth += opens ? 1 : (closes ? -1 : 0);
            break;
        case 1:
            depth += closes ? -1 : (opens ? 1 : 0);
            break;
        default:
            break;
        }
    }
    return -1;
}

std::vector<std::string> SplitOutsideNesting(const std::string& text, char separator, const std::string& openers,
                                             const std::string& closers)
{
    // Each search begins at depth 0 again, which agrees with the text before it because the
    // previous separator was itself found at depth 0.
    return Split(text, [&](int from) { return FindOutsideNesting(text, separator, from, openers, closers); });
}

bool ReplaceFirst(std::string& text, const std::string& pattern, const std::string& replacement)
{
    const size_t found = text.find(pattern);
    if (found == std::string::npos)
        return false;
    text.replace(found, pattern.size(), replacement);
    return true;
}

void ReplaceChar(std::string& text, char from, char to)
{
    std::replace(text.begin(), text.end(), from, to);
}

std::string StripFormattingCodes(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // This step and the loop's own skip the code and its argument together. A code in the last
        // byte has no argument and simply ends the loop.
        if (text[i] == COLOUR_CODE)
            ++i;
        else
            result += text[i];
    }
    return result;
}

void MakeLower(std::string& text)
{
    // The cast to unsigned char keeps the index within 0 to 255; where char is signed, an accented
    // letter would otherwise index below the table.
    for (char& c : text)
        c = static_cast<char>(CASE_TABLES.lower[static_cast<unsigned char>(c)]);
}

void MakeUpper(std::string& text)
{
    for (char& c : text)
        c = static_cast<char>(CASE_TABLES.upper[static_cast<unsigned char>(c)]);
}

void CapitalizeFirst(std::string& text)
{
    if (!text.empty())
        text[0] = static_cast<char>(CASE_TABLES.upper[static_cast<unsigned char>(text[0])]);
}

void StringToUpper(std::string& text)
{
    // Only ASCII letters change here, so 0xE9 stays as it is, whereas CapitalizeFirst turns it
    // into 0xC9.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
}

uint32_t HashString(const std::string& text)
{
    uint32_t hash = 0;
    // Going through signed char gives the same hash whether the platform's char is signed or not.
    // "a" gives 97 * 61 = 5917, and "ab" gives (5917 + 98) * 61 = 366915.
    for (const char c : text)
        hash = (hash + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)))) * 61u;
    return hash;
}

int StringToInt(const std::string& text)
{
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    // The value is parsed in a wider type and clamped before narrowing, so "99999999999" gives
    // 2147483647 instead of a wrapped number.
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

double StringToFloat(const std::string& text)
{
    return std::strtod(text.c_str(), nullptr);
}

std::string IntToString(int value)
{
    return std::to_string(value);
}

std::string UIntToString(unsigned int value)
{
    return std::to_string(value);
}

// The value written by std::to_chars in the format, as a stream in the
// classic locale writes it, without the stream's cost; a text too long for
// the buffer (a fixed form with very many decimals) goes through the stream.
template <typename TStream>
std::string FloatToChars(float value, std::chars_format format, int precision, TStream stream)
{
    // The largest float has 39 digits before the point; with sign and point that leaves room for
    // 87 decimals, so the stream is needed only beyond that.
    std::array<char, 128> buffer;
    const std::to_chars_result written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
    // to_chars writes no terminating NUL, so the end of the text comes from written.ptr.
    if (written.ec == std::errc())
        return std::string(buffer.data(), written.ptr);
    return stream();
}

std::string FloatToString(float value)
{
    return FloatToChars(value, std::chars_format::general, 6, [value] {
        std::ostringstream stream = NumberStream();
        stream << value;
        return stream.str();
    });
}

std::string FloatToStringFixed(float value, int decimals)
{
    // A negative count is treated as 0, so 2.7 with -1 decimals gives "3".
    const int precision = std::max(decimals, 0);
    return FloatToChars(value, std::chars_format::fixed, precision, [value, precision] {
        std::ostringstream stream = NumberStream();
        stream << std::fixed << std::setprecision(precision) << value;
        return stream.str();
    });
}

std::string FixedPointToString(int thousandths)
{
    // 1500 gives "1.5"; 1234567 gives "1234.57", because FloatToString keeps six significant
    // digits.
    return FloatToString(static_cast<float>(thousandths / 1000.0));
}

std::string FixedPointToStringFixed(int thousandths, int decimals)
{
    return FloatToStringFixed(static_cast<float>(thousandths / 1000.0), decimals);
}

std::string NarrowString(const std::wstring& text)
{
    std::string result;
    result.reserve(text.size());
    for (const wchar_t c : text) {
        // The unsigned cast makes a negative value, possible where wchar_t is signed, count as
        // above 255 and end the text.
        if (c == 0 || static_cast<unsigned long>(c) > 255)
            break;
        result += static_cast<char>(c);
    }
    return result;
}

std::string NarrowStringFromChars(const char16_t* characters, int count)
{
    std::wstring text;
    for (int i = 0; i < count; ++i)
        text += static_cast<wchar_t>(characters[i]);
    return NarrowString(text);
}

std::string NarrowLowBytes(const char16_t* text)
{
    std::string result;
    // Nothing above 255 stops this loop: 0x0141 becomes the byte 0x41. The text must therefore end
    // in a NUL.
    for (; *text != 0; ++text)
        result += static_cast<char>(*text & 0xFF);
    return result;
}
