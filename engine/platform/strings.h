// The string vocabulary shared by every subsystem. Text is 8-bit Windows-1252
// bytes in std::string; wide text appears only as input of the narrowing
// functions. Positions and lengths are signed 32-bit values, -1 meaning not
// found. Numbers are formatted and parsed in the "C" locale.
//
// The functions keep no state and may be called from any thread.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

// Building and joining.
std::string ConstructString(const char* text);
std::string ConcatStrings(const std::string& left, const std::string& right);
std::string ConcatCString(const char* left, const std::string& right);
// Exactly `count` bytes, NUL bytes included.
std::string StringFromChars(const char* bytes, int count);
// Writes the string's C-string view: output stops at an embedded NUL.
std::ostream& StreamString(std::ostream& stream, const std::string& text);
std::string CharToString(char c);

// Searching, cutting, splitting.
// The byte at `position`; the caller keeps it below the length.
inline char CharAt(const std::string& text, int position)
{
    return text[static_cast<size_t>(position)];
}
// From `start` up to but not including the smaller of `end` and the length
// (the rest of the string when `end` is below `start`), cut at an embedded
// NUL. Throws std::out_of_range when `start` is negative or beyond the length.
std::string SubString(const std::string& text, int start, int end);
// Removes newlines, tabs and blanks from both ends; carriage returns stay.
std::string Trim(const std::string& text);
// The last `c`, within the first `limit` characters when `limit` >= 0.
int ReverseFindBefore(const std::string& text, char c, int limit);
// Cuts at every separator; empty segments are kept, so the result always has
// one segment more than there are separators.
std::vector<std::string> SplitString(const std::string& text, char separator);
// The first position at or after `start` where `separator` stands at nesting
// depth 0. A character in both sets opens at even depth and closes at odd
// depth, like a quote; a closer at depth 0 ends all further matches.
int FindOutsideNesting(const std::string& text, char separator, int start, const std::string& openers,
                       const std::string& closers);
std::vector<std::string> SplitOutsideNesting(const std::string& text, char separator, const std::string& openers,
                                             const std::string& closers);
// Replaces the first occurrence of `pattern` (an empty pattern matches at the
// front); false and no change when there is none.
bool ReplaceFirst(std::string& text, const std::string& pattern, const std::string& replacement);
void ReplaceChar(std::string& text, char from, char to);
// Drops every colour code: the byte 0xA7 and the byte after it.
std::string StripFormattingCodes(const std::string& text);

// Case and hashing.
// Windows-1252 aware: accented letters of the code page change too.
void MakeLower(std::string& text);
void MakeUpper(std::string& text);
// The first byte upper-cased, as MakeUpper would.
void CapitalizeFirst(std::string& text);
// The first byte upper-cased when it is a letter a to z; the rest is left
// as it is (a name shown as a name: "claudius" reads "Claudius").
void StringToUpper(std::string& text);
// h = (h + signed byte) * 61 for every byte, in 32-bit wrap-around.
uint32_t HashString(const std::string& text);

// Numbers and text.
// Leading blanks, an optional sign and decimal digits up to the first other
// character; no digits gives 0, a value beyond the int range saturates.
int StringToInt(const std::string& text);
double StringToFloat(const std::string& text);
std::string IntToString(int value);
std::string UIntToString(unsigned int value);
// Six significant digits, the shorter of fixed and exponent notation, no
// trailing zeros (1.5 gives "1.5", 2.0 gives "2").
std::string FloatToString(float value);
// Fixed notation with exactly `decimals` digits after the point.
std::string FloatToStringFixed(float value, int decimals);
// A raw fixed-point value in thousandths, through single precision.
std::string FixedPointToString(int thousandths);
std::string FixedPointToStringFixed(int thousandths, int decimals);

// Narrowing wide text. Characters 0 to 255 become the byte of the same value;
// the text ends before the first NUL or the first character above 255.
std::string NarrowString(const std::wstring& text);
std::string NarrowStringFromChars(const char16_t* characters, int count);
// Keeps the low byte of every character up to the terminating NUL.
std::string NarrowLowBytes(const char16_t* text);
