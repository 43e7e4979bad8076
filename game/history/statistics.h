// The series the ledger draws as graphs: for every country one series of
// (value, year) points, named after the country's tag letters. The game
// state keeps two sets, the countries' yearly income and the number of
// provinces each owns, adds the first point of every country when a new
// game is entered and one more per country at every change of year, and
// writes both into the save game:
//
//     income_statistics={
//         ledger_data={
//             ledger_data_y={
//                 120 132 }
//             ledger_data_x={
//                 480 481 }
//             name="ALD"
//         }
//     }
//
// A save is outside input: a set reads at most MAX_SERIES series and a
// series at most MAX_POINTS values and as many years; the rest is logged
// and passed over.
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/persistent.h"

#include <cstdint>
#include <string>
#include <vector>

class CStatisticsSeries final : public CPersistent
{
public:
    // The most values (and the most years) a series reads from a save.
    static constexpr size_t MAX_POINTS = 10000;

    // Named "Empty", without points.
    CStatisticsSeries() = default;
    CStatisticsSeries(const CStatisticsSeries&) = default;
    CStatisticsSeries& operator=(const CStatisticsSeries&) = default;
    CStatisticsSeries(std::string name, std::vector<int32_t> values, std::vector<int32_t> years)
        : m_name(std::move(name)), m_values(std::move(values)), m_years(std::move(years))
    {
    }

    const std::string& GetName() const { return m_name; }
    // The y values, one per point; the i-th belongs to the i-th year.
    const std::vector<int32_t>& GetValues() const { return m_values; }
    std::vector<int32_t>& GetValues() { return m_values; }
    // The x values: the game year in which each value was taken.
    const std::vector<int32_t>& GetYears() const { return m_years; }
    std::vector<int32_t>& GetYears() { return m_years; }

    // "ledger_data_y" and "ledger_data_x" (each only when it holds a
    // number), then "name".
    void Write(CScriptWriter& writer) const override;
    // The lists are appended to; other keys are passed over.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void OnReadEnd() override {}

private:
    std::string m_name = "Empty";
    std::vector<int32_t> m_values;
    std::vector<int32_t> m_years;
};

class CStatisticsSet final : public CPersistent
{
public:
    // The most series a set reads from a save (one per country).
    static constexpr size_t MAX_SERIES = 4096;

    CStatisticsSet() = default;
    CStatisticsSet(const CStatisticsSet&) = default;
    CStatisticsSet& operator=(const CStatisticsSet&) = default;

    // Appends the point to the first series of the name (the names compare
    // exactly); a name no series has starts a new series at the end.
    void AddValue(const std::string& name, int32_t value, int32_t year);
    bool HasSeries() const { return !m_series.empty(); }
    const std::vector<CStatisticsSeries>& GetSeries() const { return m_series; }
    // The values and the years of the first series of the name; of the
    // set's first series when none has it. The set must hold a series.
    const std::vector<int32_t>& GetYValues(const std::string& name) const;
    const std::vector<int32_t>& GetXValues(const std::string& name) const;
    void Clear() { m_series.clear(); }

    // One "ledger_data" block per series, in order.
    void Write(CScriptWriter& writer) const override;
    // "ledger_data" appends the series read; other keys are passed over.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void OnReadEnd() override {}

private:
    const CStatisticsSeries& Find(const std::string& name) const;

    std::vector<CStatisticsSeries> m_series;
};
