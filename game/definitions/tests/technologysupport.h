// Test helpers of the government and technology tests: a fixture that builds
// the kinds table, installs English texts, keeps every log line and can write
// a small game folder; loaders in the application's order; and a country that
// owns a technology state.
#pragma once

#include "engine/platform/log.h"
#include "engine/script/tokensource.h"
#include "game/definitions/building.h"
#include "game/definitions/countrytechnology.h"
#include "game/definitions/directorysettings.h"
#include "game/definitions/governmentdatabase.h"
#include "game/definitions/idea.h"
#include "game/definitions/invention.h"
#include "game/definitions/modifier.h"
#include "game/definitions/modifierkind.h"
#include "game/definitions/technology.h"
#include "game/definitions/technologydatabase.h"
#include "game/definitions/technologygroup.h"
#include "game/definitions/technologyowner.h"
#include "game/history/technologyhistoryentry.h"
#include "game/military/subunittypedatabase.h"
#include "modifiersupport.h"
#include "settingsfixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace techtest
{
using modifiertest::CTextReader;
using modifiertest::Fixed;
using modifiertest::InstallTexts;

// A country as the technology rules see it: every quantity set by the test,
// and a record of what the rules asked it to do.
class CTestCountry final : public CTechnologyOwner
{
public:
    // The technology state is made for the technologies loaded now.
    CTestCountry() : m_technology(*this) {}

    const CCountryTag& GetTag() const override { return m_tag; }
    const CModifier& GetModifier() const override { return m_modifier; }
    const CTechnologyGroup& GetTechnologyGroup() const override { return *m_group; }
    CFixedPoint GetTotalPopulation() const override { return m_population; }
    CFixedPoint GetMonthlyResearchPoints() const override { return m_researchPoints; }
    const CCountryTechnology& GetTechnology() const override { return m_technology; }
    std::string GetUnitTypeName(const CSubunitType& type) const override { return type.GetName() + " unit"; }
    CDate GetGameDate() const override { return m_date; }
    void RemoveInvention(const CInvention& invention) override { m_removedInventions.push_back(&invention); }
    void AddHistoryEntry(std::unique_ptr<CTechnologyHistoryEntry> entry, const CDate& date) override
    {
        m_history.emplace_back(std::move(entry), date);
    }

    // Reads modifier statements ("technology_cost = -0.2") into the
    // country's summed modifier.
    void SetModifier(const std::string& statements)
    {
        CTextReader reader(statements);
        m_modifier.ReadBlock(reader.Get());
    }
    // January 1 of the year.
    void SetYear(int year)
    {
        m_date = CDate();
        m_date.SetYear(year);
    }

    CCountryTag m_tag{"ROM", 1};
    CModifier m_modifier;
    const CTechnologyGroup* m_group = &GetNoTechnologyGroup();
    CFixedPoint m_population;
    CFixedPoint m_researchPoints;
    CDate m_date;
    std::vector<const CInvention*> m_removedInventions;
    std::vector<std::pair<std::unique_ptr<CTechnologyHistoryEntry>, CDate>> m_history;
    CCountryTechnology m_technology;
};

// A temporary game folder that is the working directory, the kinds table,
// texts, a log that keeps every line, and every database made undone at the
// end.
class CDefinitionsTest : public CSystemTest
{
protected:
    void SetUp() override
    {
        CSystemTest::SetUp();
        m_workingDirectory.emplace(m_root);
        m_log.emplace();
        CreateDirectorySettings();
        BuildModifierKinds();
    }
    void TearDown() override
    {
        CSubunitTypeDatabase::DestroyInstance();
        DestroyTechnologyDatabase();
        DestroyGovernmentDatabase();
        DestroyIdeaDatabase();
        DestroyBuildingDatabase();
        ClearModifierKinds();
        DestroyDirectorySettings();
        SetTextDatabase(nullptr);
        m_log.reset();
        m_workingDirectory.reset();
        CSystemTest::TearDown();
    }

    // Writes a file of the game folder; the name uses '/'.
    void WriteFile(const std::string& name, const std::string& text) const
    {
        const std::filesystem::path path = m_root / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // The texts of the log lines of one channel, in order.
    std::vector<std::string> LinesOn(uint32_t channel) const { return m_log->GetTexts(channel); }
    // The lines of a channel that begin with the prefix.
    std::vector<std::string> LinesStartingWith(uint32_t channel, const std::string& prefix) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : LinesOn(channel))
            if (line.starts_with(prefix))
                lines.push_back(line);
        return lines;
    }
    // Data errors of every kind: the loaders' error lines and the readers'.
    std::vector<std::string> ErrorLines() const
    {
        std::vector<std::string> lines = LinesOn(LOG_ERROR);
        for (const std::string& line : LinesOn(LOG_KESTROWIND_ERROR))
            lines.push_back(line);
        return lines;
    }
    // Missing, duplicate and empty text keys.
    std::vector<std::string> TextProblems() const
    {
        std::vector<std::string> lines;
        for (const std::string& line : LinesOn(LOG_TEXT_WARNINGS))
            if (line.find("text-key") != std::string::npos || line.starts_with("Empty key"))
                lines.push_back(line);
        return lines;
    }
    void ClearLog() { m_log.emplace(); }

    // Loaders over script text.
    static void LoadTechnology(const std::string& text)
    {
        CTextReader reader(text);
        GetTechnologyDatabase().Load(reader.Get());
    }
    static void LoadBuildings(const std::string& text)
    {
        CTextReader reader(text);
        GetBuildingDatabase().Load(reader.Get());
    }
    static void LoadIdeas(const std::string& text)
    {
        CTextReader reader(text);
        GetIdeaDatabase().Load(reader.Get());
    }
    static void LoadGovernments(const std::string& text)
    {
        CTextReader reader(text);
        GetGovernmentDatabase().Load(reader.Get());
    }
    static void LoadOfficeTerms(const std::string& text)
    {
        CTextReader reader(text);
        GetGovernmentDatabase().LoadOfficeTerms(reader.Get());
    }
    // A reader over a file of the game folder, as the application opens it.
    static void LoadFile(const std::string& path, void (*load)(CScriptReader&))
    {
        CScriptReader reader(std::make_unique<CTextTokenSource>(path), "UNNAMED_SESSION");
        load(reader);
    }

    std::optional<CWorkingDirectory> m_workingDirectory;
    std::optional<platformtest::CLogCapture> m_log;
};
} // namespace techtest
