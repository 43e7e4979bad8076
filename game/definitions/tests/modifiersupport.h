// Test helpers of the modifier tests: a fixture that builds the kinds table,
// installs English texts and keeps every log line, and readers over script
// text held in memory.
#pragma once

#include "engine/platform/bytebuffer.h"
#include "engine/platform/localisation.h"
#include "engine/platform/tests/logcapture.h"
#include "engine/script/tests/scriptroundtrip.h"
#include "game/definitions/modifierdatabase.h"
#include "game/definitions/modifierkind.h"
#include "game/definitions/triggeredmodifier.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace modifiertest
{
// A reader over script text; the text lives as long as the reader.
class CTextReader
{
public:
    explicit CTextReader(const std::string& text)
    {
        m_buffer.AppendData(text.data(), static_cast<int>(text.size()));
        m_reader = scripttest::MakeReader(m_buffer, false);
    }
    CScriptReader& Get() { return *m_reader; }

private:
    CByteBuffer m_buffer;
    std::unique_ptr<CScriptReader> m_reader;
};

// Installs a text table of "key;text;" rows in English.
inline void InstallTexts(const std::string& rows)
{
    CByteBuffer buffer;
    buffer.AppendData(rows.data(), static_cast<int>(rows.size()));
    CreateTextDatabase(buffer, LANGUAGE_ENGLISH);
}

// The kinds table with the built-in kinds, English names for the kinds the
// tests show, and a log that keeps every line. Everything made is undone.
class ModifierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_log.emplace();
        InstallTexts("LOCAL_REVOLT_RISK;Local revolt risk;\n"
                     "MONTHLY_CHARACTER_LOYALTY;Loyalty;\n"
                     "POPULATION_GROWTH;Population growth;\n"
                     "BUILD_COST;Build cost;\n"
                     "MOD_MONTHLY;monthly;\n");
        BuildModifierKinds();
    }
    void TearDown() override
    {
        DestroyTriggeredModifierDatabase();
        DestroyModifierDatabase();
        ClearModifierKinds();
        SetTextDatabase(nullptr);
        m_log.reset();
    }

    // The texts of the log lines of one channel, in order.
    std::vector<std::string> LinesOn(uint32_t channel) const { return m_log->GetTexts(channel); }

    // The text log's complaints: missing, duplicate and empty keys.
    std::vector<std::string> TextProblems() const
    {
        std::vector<std::string> problems;
        for (const std::string& line : LinesOn(LOG_TEXT_WARNINGS))
            if (line.rfind("Missing", 0) == 0 || line.rfind("Duplicate", 0) == 0 || line.rfind("Empty", 0) == 0)
                problems.push_back(line);
        return problems;
    }

    std::optional<platformtest::CLogCapture> m_log;
};

// Thousandths as a fixed-point value.
inline CFixedPoint Fixed(int32_t thousandths)
{
    return CFixedPoint::FromThousandths(thousandths);
}
} // namespace modifiertest
