// The texts of a localisation folder for the benchmarks that draw.
#pragma once

#include "engine/platform/bytebuffer.h"
#include "engine/platform/localisation.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace benchtexts
{
// Every table of the folder, in name order, as the English texts.
inline void InstallTexts(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> tables;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".csv")
            tables.push_back(entry.path());
    std::sort(tables.begin(), tables.end());
    CByteBuffer buffer;
    for (const std::filesystem::path& table : tables) {
        std::ifstream in(table, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        buffer.AppendData(bytes.data(), static_cast<int>(bytes.size()));
    }
    CreateTextDatabase(buffer, LANGUAGE_ENGLISH);
}
} // namespace benchtexts
