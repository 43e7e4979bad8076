// Test helpers of the type database tests: a fixture that installs the
// sample texts, builds the modifier kinds and keeps every log line, loads the
// sample data folder in the application's order, reads script text held in
// memory, and tears every database down again.
#pragma once

#include "engine/platform/bytebuffer.h"
#include "engine/platform/localisation.h"
#include "engine/platform/tests/logcapture.h"
#include "engine/script/scriptreader.h"
#include "engine/script/tokensource.h"
#include "game/definitions/building.h"
#include "game/definitions/culture.h"
#include "game/definitions/idea.h"
#include "game/definitions/modifierdatabase.h"
#include "game/definitions/modifierkind.h"
#include "game/definitions/omen.h"
#include "game/definitions/religion.h"
#include "game/definitions/tests/modifiersupport.h"
#include "game/definitions/tradegoods.h"
#include "game/definitions/graphicalculturetype.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace typestest
{
using modifiertest::CTextReader;

inline const std::string DATA_DIR = TARN_DATA_DIR;

// A reader over a file of the sample data folder ("common/cultures.txt").
inline std::unique_ptr<CScriptReader> OpenDataFile(const std::string& name)
{
    return std::make_unique<CScriptReader>(std::make_unique<CTextTokenSource>(DATA_DIR + "/" + name),
                                           "UNNAMED_SESSION");
}

// Every table of the sample localisation folder, in name order, in English.
inline void InstallSampleTexts()
{
    std::vector<std::filesystem::path> tables;
    for (const auto& entry : std::filesystem::directory_iterator(DATA_DIR + "/localisation"))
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

class TypeDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_log.emplace();
        InstallSampleTexts();
        BuildModifierKinds();
    }
    void TearDown() override
    {
        DestroyOmenDatabase();
        DestroyIdeaDatabase();
        DestroyTradeGoodsDatabase();
        DestroyBuildingDatabase();
        DestroyReligionDatabase();
        DestroyCultureDatabase();
        DestroyModifierDatabase();
        FreeGraphicalCultureTypeDatabase();
        ClearModifierKinds();
        SetTextDatabase(nullptr);
        m_log.reset();
    }

    // The databases of the sample folder in the order the application loads
    // them (the governments and the technology, which load between the
    // ideas and the omens, aside).
    static void LoadSampleFolder()
    {
        GetGraphicalCultureTypeDatabase().Load(*OpenDataFile("common/graphicalculturetype.txt"));
        GetModifierDatabase().LoadStaticModifiers(*OpenDataFile("common/static_modifiers.txt"), {});
        GetModifierDatabase().LoadStaticModifiers(*OpenDataFile("common/event_modifiers.txt"), {});
        GetCultureDatabase().Load(*OpenDataFile("common/cultures.txt"));
        GetReligionDatabase().Load(*OpenDataFile("common/religion.txt"));
        GetBuildingDatabase().Load(*OpenDataFile("common/buildings.txt"));
        GetTradeGoodsDatabase().Load(*OpenDataFile("common/tradegoods.txt"));
        GetIdeaDatabase().Load(*OpenDataFile("common/ideas.txt"));
        GetOmenDatabase().Load(*OpenDataFile("common/omens.txt"));
    }

    // The texts of the log lines of one channel, in order.
    std::vector<std::string> LinesOn(uint32_t channel) const { return m_log->GetTexts(channel); }
    // The setup lines that start with `word`.
    std::vector<std::string> SetupLines(const std::string& word) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : LinesOn(LOG_SETUP))
            if (line.rfind(word, 0) == 0)
                lines.push_back(line);
        return lines;
    }
    // The lines of both error channels: the loaders' own and the data errors
    // the read loop reports at the end of each block.
    std::vector<std::string> ErrorLines() const
    {
        std::vector<std::string> lines;
        for (const platformtest::SLogLine& line : m_log->GetLines())
            if (line.channel == LOG_ERROR || line.channel == LOG_KESTROWIND_ERROR)
                lines.push_back(line.text);
        return lines;
    }
    // True when some error line holds the text.
    bool ErrorsMention(const std::string& text) const
    {
        const std::vector<std::string> lines = ErrorLines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    // Missing, duplicate and empty text keys.
    std::vector<std::string> TextProblems() const
    {
        std::vector<std::string> lines;
        for (const std::string& line : LinesOn(LOG_TEXT_WARNINGS))
            if (line.find("text-key") != std::string::npos || line.rfind("Empty key", 0) == 0)
                lines.push_back(line);
        return lines;
    }
    void ClearLog() { m_log.emplace(); }

    std::optional<platformtest::CLogCapture> m_log;
};

// Thousandths as a fixed-point value.
inline CFixedPoint Fixed(int32_t thousandths)
{
    return CFixedPoint::FromThousandths(thousandths);
}
} // namespace typestest
