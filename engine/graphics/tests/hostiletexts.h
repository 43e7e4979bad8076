// Texts of about 100 KB for the layout tests: random bytes, and words with
// every formatting code, line ends and runs of 300 letters without a blank.
#pragma once

#include <cstdint>
#include <string>

inline std::string MakeNoiseText(uint32_t seed)
{
    std::string noise(100 * 1024, '\0');
    uint32_t state = seed;
    for (char& c : noise) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    return noise;
}

inline std::string MakeLongWordsText()
{
    std::string words;
    while (words.size() < 100 * 1024)
        words += "Alpha beta\xA7R {12 @ABC \xA3name\r\n" + std::string(300, 'W');
    return words;
}
