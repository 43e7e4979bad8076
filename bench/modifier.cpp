// The modifier sums of a large world's month, on the modifier alone: 2,400
// province sums, each rebuilt from a dozen sparse modifiers and three scaled
// copies, then 60 country sums of forty province sums each, scaled copies, a
// multiplied copy and sparse modifiers. The kinds table is that of a world
// with two technologies (144 kinds). The figure is the time of one month's
// rebuilding; once the sums have been built, a month allocates nothing.
#include "game/definitions/modifier.h"
#include "game/definitions/modifierkind.h"
#include "game/definitions/staticmodifier.h"

#include "engine/platform/random.h"
#include "engine/script/token.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
constexpr size_t kProvinces = 2400;
constexpr size_t kCountries = 60;
constexpr size_t kProvincesPerCountry = kProvinces / kCountries;
constexpr int32_t kTechnologies = 2;

class CMonthOfSums
{
public:
    CMonthOfSums()
    {
        BuildModifierKinds();
        for (int32_t i = 0; i < 2 * kTechnologies; ++i) {
            const std::string name = "technology_kind_" + std::to_string(i);
            AddModifierKind(CModifierKind(name, GetKeywordId(name), GetModifierKindCount(), false, true, false));
        }
        m_random.Seed(20261218);
        // Static modifiers of one to four values each.
        m_sources.resize(200);
        for (CStaticModifier& source : m_sources)
            for (int32_t n = 1 + Draw(4); n > 0; --n)
                source.SetValue(Draw(GetModifierKindCount()), CFixedPoint::FromThousandths(Draw(2000) - 1000));
        m_provinces.resize(kProvinces);
        m_provinceCopies.resize(kProvinces * 3);
        m_countries.resize(kCountries);
        m_countryCopies.resize(kCountries * 8);
        m_omens.resize(kCountries);
        for (size_t i = 0; i < kProvinces; ++i)
            m_provinceSources.push_back(PickSources(12));
        for (size_t i = 0; i < kCountries; ++i)
            m_countrySources.push_back(PickSources(20));
    }
    ~CMonthOfSums() { ClearModifierKinds(); }
    CMonthOfSums(const CMonthOfSums&) = delete;
    CMonthOfSums& operator=(const CMonthOfSums&) = delete;

    // Out of line, so that a profiler can count one month's work.
    [[gnu::noinline]] void RunMonth()
    {
        for (size_t i = 0; i < kProvinces; ++i) {
            CModifier& sum = m_provinces[i];
            sum.Reset();
            for (const CStaticModifier* source : m_provinceSources[i])
                sum.Add(*source);
            for (size_t copy = 0; copy < 3; ++copy)
                AddScaledCopy(sum, m_provinceCopies[i * 3 + copy], m_provinceSources[i][copy],
                              CFixedPoint::FromThousandths(static_cast<int32_t>(250 * (i % 7 + copy))));
        }
        for (size_t i = 0; i < kCountries; ++i) {
            CModifier& sum = m_countries[i];
            sum.Reset();
            for (size_t province = 0; province < kProvincesPerCountry; ++province)
                sum.Add(m_provinces[i * kProvincesPerCountry + province]);
            for (const CStaticModifier* source : m_countrySources[i])
                sum.Add(*source);
            for (size_t copy = 0; copy < 8; ++copy)
                AddScaledCopy(sum, m_countryCopies[i * 8 + copy], m_countrySources[i][copy],
                              CFixedPoint::FromThousandths(static_cast<int32_t>(1000 * copy) - 3000));
            m_omens[i].CopyValues(*m_countrySources[i][9]);
            m_omens[i].Multiply(CFixedPoint::FromThousandths(1500));
            sum.Add(m_omens[i]);
        }
    }

    int32_t Checksum() const
    {
        int32_t sum = 0;
        for (const CModifier& country : m_countries)
            sum ^= country.GetSum().GetThousandths();
        return sum;
    }

private:
    int32_t Draw(int32_t modulo) { return m_random.Next() % modulo; }
    std::vector<const CStaticModifier*> PickSources(int32_t count)
    {
        std::vector<const CStaticModifier*> picked;
        for (int32_t n = 0; n < count; ++n)
            picked.push_back(&m_sources[static_cast<size_t>(Draw(static_cast<int32_t>(m_sources.size())))]);
        return picked;
    }

    CRandom m_random;
    std::vector<CStaticModifier> m_sources;
    std::vector<std::vector<const CStaticModifier*>> m_provinceSources;
    std::vector<std::vector<const CStaticModifier*>> m_countrySources;
    std::vector<CModifier> m_provinces;
    std::vector<CStaticModifier> m_provinceCopies;
    std::vector<CModifier> m_countries;
    std::vector<CStaticModifier> m_countryCopies;
    std::vector<CStaticModifier> m_omens;
};

void BM_MonthOfSums(benchmark::State& state)
{
    CMonthOfSums month;
    month.RunMonth();
    for (auto _ : state) {
        month.RunMonth();
        benchmark::DoNotOptimize(month.Checksum());
    }
}
BENCHMARK(BM_MonthOfSums)->Unit(benchmark::kMicrosecond);
} // namespace
