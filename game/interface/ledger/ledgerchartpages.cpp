/*
 * Turns a country's state and the kept statistics into line graphs, four pies and the technology
 * text blocks. For a graph, GetGraphCountries picks the countries and BuildStatisticsGraph finds
 * each one's series by its tag letters. FoldSlices limits the goods and culture pies to eight
 * slices, and BuildPieEntries relies on the place it gives the combined rest.
 */
#include "game/interface/ledger/ledgerchartpages.h"

#include "engine/gui/graphdata.h"
#include "engine/platform/strings.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/countryrelation.h"
#include "game/definitions/culture.h"
#include "game/definitions/modifier.h"
#include "game/definitions/modifierkind.h"
#include "game/definitions/religion.h"
#include "game/definitions/tradegoods.h"
#include "game/history/statistics.h"
#include "game/interface/ledger/ledgerpages.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace
{
constexpr size_t MAX_GRAPH_COUNTRIES = 8;
constexpr size_t MAX_SLICES = 8;

uint32_t Argb(const CColor& colour)
{
    return colour.ToArgb();
}

// Indices past the end start over: with 5 colours, index 7 takes colour 2. White is static because
// a reference to it is returned.
const CColor& Colour(const std::vector<CColor>& colours, size_t i)
{
    static const CColor white(1, 1, 1, 1);
    return colours.empty() ? white : colours[i % colours.size()];
}

const CStatisticsSeries* FindSeries(const CStatisticsSet& set, const std::string& name)
{
    for (const CStatisticsSeries& series : set.GetSeries())
        if (series.GetName() == name)
            return &series;
    return nullptr;
}

// Rounds a non-negative share to whole percent, halves upward: 0.125 is 12.5 and becomes 13.
int32_t Percent(double share)
{
    return static_cast<int32_t>(std::trunc(share * 100.0 + 0.5));
}
} // namespace

// Sorts from largest to smallest and folds the tail beyond eight slices. Ten values become the
// seven largest and one slice with the sum of the other three; exactly eight stay as they are. The
// rest is appended unsorted, so it may exceed slices before it. Equal values stay in key order
// because the sort is stable.
std::vector<std::pair<std::string, float>> FoldSlices(const std::map<std::string, float>& values)
{
    std::vector<std::pair<std::string, float>> pairs(values.begin(), values.end());
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    if (pairs.size() > MAX_SLICES) {
        float rest = 0.0f;
        for (size_t i = MAX_SLICES - 1; i < pairs.size(); ++i)
            rest += pairs[i].second;
        pairs.resize(MAX_SLICES - 1);
        pairs.emplace_back(LedgerText("LEDGER_OTHER"), rest);
    }
    return pairs;
}

// The player comes first in every mode. Mode 0 adds his neighbours, 1 the countries with the most
// provinces, 2 those he has an agreement with and 3 those he is at war with; another mode lists
// him alone. Outside mode 1 the places go to the first matches in database order.
CGraphCountries GetGraphCountries(const CCountry& player, int32_t mode)
{
    CGraphCountries list = {{player.GetTag().GetLetters(), player.GetTag().GetName()}};
    const CCountryDatabase& database = GetCountryDatabase();
    std::vector<const CCountry*> countries;
    for (int32_t i = 0; i < database.GetCount(); ++i)
        if (const CCountry* country = database.GetCountry(i))
            countries.push_back(country);
    const int32_t own = player.GetTag().GetIndex();
    const auto add = [&](const CCountry& country) {
        list.emplace_back(country.GetTag().GetLetters(), country.GetTag().GetName());
    };
    if (mode == 1) {
        std::vector<const CCountry*> largest;
        for (const CCountry* country : countries)
            if (country->Exists() && country->GetTag().IsNormalCountry() && country->GetTag().GetIndex() != own)
                largest.push_back(country);
        // More provinces first; of equal counts the later in the table.
        std::reverse(largest.begin(), largest.end());
        // The sort must be stable, or the order the reversal gave to equal counts would be lost.
        std::stable_sort(largest.begin(), largest.end(), [](const CCountry* a, const CCountry* b) {
            return a->GetOwnedProvinces().GetCount() > b->GetOwnedProvinces().GetCount();
        });
        for (size_t i = 0; i < largest.size() && list.size() < MAX_GRAPH_COUNTRIES; ++i)
            add(*largest[i]);
        return list;
    }
    for (const CCountry* country : countries) {
        if (list.size() >= MAX_GRAPH_COUNTRIES)
            break;
        bool taken = false;
        switch (mode) {
        case 0: taken = country->GetTag().GetIndex() != own && player.IsNeighbour(country->GetTag()); break;
        case 2: taken = country->Exists() && player.GetRelation(country->GetTag()).HasAgreement(); break;
        case 3: taken = country->Exists() && player.GetRelation(country->GetTag()).IsAtWar(); break;
        default: break;
        }
        if (taken)
            add(*country);
    }
    return list;
}

std::unique_ptr<CGraphData> BuildStatisticsGraph(const CStatisticsSet& set, const CGraphCountries& countries,
                                                 const std::vector<CColor>& colours, int32_t width, int32_t height)
{
    if (!set.HasSeries())
        return nullptr;
    auto graph = std::make_unique<CGraphData>();
    graph->SetSize(width, height);
    for (size_t i = 0; i < countries.size(); ++i) {
        // A country the set keeps nothing of is left out rather than drawn
        // with another country's figures.
        const CStatisticsSeries* series = FindSeries(set, countries[i].first);
        if (series == nullptr)
            continue;
        CGraphSeries line;
        const std::vector<int32_t>& years = series->GetYears();
        const std::vector<int32_t>& values = series->GetValues();
        for (size_t j = 0; j < years.size() && j < values.size(); ++j)
            line.points.emplace_back(years[j], values[j]);
        // The colour follows the place in the country list, not the number of lines drawn, so a
        // skipped country does not shift the colours of those after it.
        line.colour = Argb(Colour(colours, i));
        line.name = countries[i].second;
        graph->AddSeries(line);
    }
    graph->Finish();
    int64_t left = graph->GetXLeft();
    int64_t years = int64_t{graph->GetXRight()} - left;
    // A single year's points stand in the middle of the plot: the axis
    // reads the years around it, that year in the middle, rather than the
    // one year four times.
    if (years == 0) {
        left -= 2;
        years = 4;
    }
    // The left edge gets no label: 1400 to 1500 reads 1425, 1450, 1475 and 1500. A single year
    // 1444 now starts at 1442 with a span of 4 and reads 1443, 1444, 1445 and 1446.
    for (const double fraction : {0.25, 0.5, 0.75, 1.0})
        graph->AddXLabel(IntToString(static_cast<int32_t>(left + static_cast<int64_t>(std::trunc(years * fraction)))));
    const float bottom = static_cast<float>(graph->GetYBottom());
    const float span = static_cast<float>(graph->GetYTop()) - bottom;
    graph->AddYLabel(IntToString(graph->GetYTop()));
    for (const float fraction : {0.75f, 0.5f, 0.25f})
        graph->AddYLabel(FloatToString(bottom + span * fraction));
    return graph;
}

// The pies come in the order religion, trade goods, culture, cores. The result holds these four or
// nothing at all, the latter when no owned province is found or no culture has a share above zero,
// so check it before indexing. Cultures go by their share; in the other pies each province counts
// the same.
std::vector<std::vector<CLedgerPieEntry>> BuildPieEntries(const CCountry& player, const std::vector<CColor>& colours)
{
    std::vector<const CProvince*> provinces;
    for (const int32_t id : player.GetOwnedProvinces())
        if (const CProvince* province = FindProvince(id))
            provinces.push_back(province);
    if (provinces.empty())
        return {};
    const double n = static_cast<double>(provinces.size());

    // The cultures by population: without people there is nothing to cut.
    std::map<std::string, int32_t> cultures;
    int32_t counted = 0;
    bool peopled = false;
    for (const CCultureGroup* group : GetCultureDatabase().GetElements()) {
        if (group == nullptr)
            continue;
        for (const CCulture* culture : group->GetCultures()) {
            if (culture == nullptr)
                continue;
            const int32_t share = player.GetCultureShare(*culture).GetThousandths();
            peopled = peopled || share > 0;
            // Cut down to whole percent: 345 thousandths give 34, and 19 give 1, which the next
            // test drops. Whatever is cut or dropped goes to the primary culture below.
            const int32_t percent = static_cast<int32_t>(static_cast<int64_t>(share) * 100 / 1000);
            if (percent <= 1)
                continue;
            cultures[culture->GetName()] = percent;
            counted += percent;
        }
    }
    if (!peopled)
        return {};
    // Fills the pie up to 100: with 60 and 25 counted, the primary culture gets the missing 15,
    // added to its entry or as a new one if it has none.
    if (100 - counted > 0)
        cultures[player.GetPrimaryCulture().GetName()] += 100 - counted;

    std::vector<std::vector<CLedgerPieEntry>> pies(4);
    for (const CReligion* religion : GetReligionDatabase().GetReligions()) {
        if (religion == nullptr)
            continue;
        const auto count = std::count_if(provinces.begin(), provinces.end(),
                                         [&](const CProvince* p) { return &p->GetReligion() == religion; });
        // A religion with a province shows at least 1 percent, where 1 province of 300 would round
        // to 0. The figures of this pie need not add up to 100.
        if (count > 0)
            pies[0].push_back({religion->GetColor(), religion->GetLocalisedName(),
                               std::max(1, Percent(static_cast<double>(count) / n))});
    }

    std::map<std::string, float> goods;
    // Keyed by the name shown, so goods of the same name share a slice. With 8 provinces each adds
    // 12.5, and three of one good make 37.5, shown as 38.
    for (const CProvince* province : provinces)
        goods[province->GetTradeGoods().GetLocalisedName()] += 100.0f / static_cast<float>(n);
    const auto sortedGoods = FoldSlices(goods);
    for (size_t i = 0; i < sortedGoods.size(); ++i)
        pies[1].push_back({Colour(colours, i), sortedGoods[i].first,
                           static_cast<int32_t>(std::trunc(sortedGoods[i].second + 0.5f))});

    const std::map<std::string, float> culturePercents(cultures.begin(), cultures.end());
    const auto sortedCultures = FoldSlices(culturePercents);
    for (size_t i = 0; i < sortedCultures.size(); ++i) {
        // The rest keeps its text; the others are named by their cultures.
        const bool rest = cultures.size() > MAX_SLICES && i + 1 == MAX_SLICES;
        // The folded slice, at index 7, carries a text from LedgerText instead of a culture's name
        // and must not be looked up as a culture. With eight cultures or fewer there is no such
        // slice.
        const std::string label = rest ? sortedCultures[i].first
                                       : GetCultureDatabase().GetCulture(sortedCultures[i].first).GetLocalisedName();
        pies[2].push_back({Colour(colours, i + 1), label, static_cast<int32_t>(sortedCultures[i].second)});
    }

    int32_t cores = 0;
    for (const CProvince* province : provinces)
        if (player.GetCoreProvinces().Contains(province->GetId()))
            ++cores;
    const int32_t core = Percent(static_cast<double>(cores) / n);
    pies[3].push_back({CColor(1, 0, 0, 1), LedgerText("LEDGER_CORE"), core});
    // Taken as the remainder, so that both slices make 100: 2 cores in 3 provinces give 67 and 33.
    pies[3].push_back({CColor(0, 0, 1, 1), LedgerText("LEDGER_NOT_CORE"), 100 - core});
    return pies;
}

// --- Technology blocks ---------------------------------------------------------------

std::string HundredfoldText(int64_t thousandths, bool percent)
{
    // Turns a fraction into percent within fixed point: 50 thousandths become 5000, which is 5.
    // The clamp keeps the product in the range of the int passed on.
    const int64_t hundredfold = std::clamp<int64_t>(thousandths * 100, INT32_MIN, INT32_MAX);
    return FixedPointToString(static_cast<int>(hundredfold)) + (percent ? "%" : "");
}

std::string TwoDecimalsText(int64_t thousandths, const char* suffix)
{
    return FloatToStringFixed(static_cast<float>(thousandths) / 1000.0f, 2) + suffix;
}

namespace
{
// How a line's figure is found and written. The two morale entries read the country's own morale,
// the others its modifier.
enum class EShown
{
    HUNDREDFOLD,
    DISCIPLINE,
    PLAIN,
    LAND_MORALE,
    NAVAL_MORALE,
    REVOLT_RISK,
};

struct SLine
{
    int32_t kind;
    EShown shown;
};

constexpr int32_t DISCIPLINE_KIND = 48;

// Expands each first kind into four consecutive ones, the second marked as discipline: 106 gives
// 106, 107, 108 and 109, with 107 so marked.
std::vector<SLine> UnitLines(std::initializer_list<int32_t> firsts)
{
    std::vector<SLine> lines;
    for (const int32_t first : firsts)
        for (int32_t i = 0; i < 4; ++i)
            lines.push_back({first + i, i == 1 ? EShown::DISCIPLINE : EShown::HUNDREDFOLD});
    return lines;
}
} // namespace

std::vector<CLedgerBlock> BuildTechnologyBlocks(const CCountry& player)
{
    std::vector<SLine> land = {{12, EShown::LAND_MORALE}, {61, EShown::HUNDREDFOLD}};
    for (const SLine& line : UnitLines({82, 86, 90, 94, 98, 102}))
        land.push_back(line);
    std::vector<SLine> naval = {{13, EShown::NAVAL_MORALE}, {62, EShown::HUNDREDFOLD}};
    for (const SLine& line : UnitLines({106}))
        naval.push_back(line);
    const std::vector<SLine> civic = {{71, EShown::HUNDREDFOLD}, {58, EShown::HUNDREDFOLD}, {59, EShown::HUNDREDFOLD},
                                      {51, EShown::HUNDREDFOLD}, {7, EShown::HUNDREDFOLD},  {40, EShown::PLAIN},
                                      {4, EShown::REVOLT_RISK}};
    const std::vector<SLine> construction = {{0, EShown::HUNDREDFOLD}, {1, EShown::HUNDREDFOLD}};
    const std::pair<const char*, const std::vector<SLine>*> blocks[] = {
        {"land_tech", &land}, {"naval_tech", &naval}, {"civic_tech", &civic}, {"construction_tech", &construction}};

    const CModifier& modifier = player.GetModifier();
    const int32_t kinds = GetModifierKindCount();
    // The loop below checks a line's own kind first, so this range test matters for
    // DISCIPLINE_KIND, which adds 0 if the table of kinds is too short for it.
    const auto value = [&](int32_t kind) -> int64_t {
        return kind >= 0 && kind < kinds ? modifier.GetValue(kind).GetThousandths() : 0;
    };
    std::vector<CLedgerBlock> result;
    for (const auto& [titleKey, lines] : blocks) {
        CLedgerBlock block;
        block.headerType = "TableHeaderText";
        block.entryType = "RowLedgerText";
        block.title = LedgerText(titleKey);
        for (const SLine& line : *lines) {
            if (line.kind < 0 || line.kind >= kinds)
                continue;
            const CModifierKind& kind = GetModifierKind(line.kind);
            const char* suffix = kind.IsPercent() ? "%" : "";
            std::string text;
            switch (line.shown) {
            case EShown::HUNDREDFOLD: text = HundredfoldText(value(line.kind), kind.IsPercent()); break;
            case EShown::DISCIPLINE:
                // The figure of DISCIPLINE_KIND is added to the line's own before scaling: 50 and
                // 25 thousandths make 75, which becomes 7.5.
                text = HundredfoldText(value(DISCIPLINE_KIND) + value(line.kind), kind.IsPercent());
                break;
            case EShown::PLAIN: text = FixedPointToString(static_cast<int>(value(line.kind))) + suffix; break;
            case EShown::LAND_MORALE: text = TwoDecimalsText(player.GetLandMorale().GetThousandths(), suffix); break;
            case EShown::NAVAL_MORALE: text = TwoDecimalsText(player.GetNavalMorale().GetThousandths(), suffix); break;
            case EShown::REVOLT_RISK: text = TwoDecimalsText(value(line.kind), "%"); break;
            }
            // The label and its figure go in as two entries under the same name, which keeps texts
            // and names equally long and matched by index.
            const std::string name = IntToString(line.kind);
            block.texts.push_back(kind.GetLocalisedName());
            block.names.push_back(name);
            block.texts.push_back(text);
            block.names.push_back(name);
        }
        result.push_back(std::move(block));
    }
    return result;
}
