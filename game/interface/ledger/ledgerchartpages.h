// What the ledger's graph, pie and block pages show, apart from their
// widgets (ledgerwidgets.h):
//
//   2, 19  the nation size or the yearly income of the player's country and
//          up to seven others, chosen by the graph mode: 0 neighbours, 1 the
//          largest normal countries (more provinces first; of equal counts
//          the later country first), 2 friends, 3 enemies; a country
//          without a series of its own is left out.
//   7      four blocks of the modifiers the technologies give.
//   8      four pies of the player's provinces: religions, trade goods,
//          cultures by population (a culture of under 2% goes to the
//          primary culture) and cores. A country without provinces or
//          without people has no pies.
//
// Thread use: the main thread only.
#pragma once

#include "engine/graphics/color.h"
#include "game/interface/ledger/ledgerwidgets.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CCountry;
class CGraphData;
class CStatisticsSet;

// (tag letters, display name), the player first, at most eight.
using CGraphCountries = std::vector<std::pair<std::string, std::string>>;
CGraphCountries GetGraphCountries(const CCountry& player, int32_t mode);

// The graph of the countries' series in the set, finished for a plot of
// width x height, with its axis texts; null when the set holds no series.
std::unique_ptr<CGraphData> BuildStatisticsGraph(const CStatisticsSet& set, const CGraphCountries& countries,
                                                 const std::vector<CColor>& colours, int32_t width, int32_t height);

// Religions, trade goods, cultures, cores; empty when the player owns no
// province or no people live in them.
std::vector<std::vector<CLedgerPieEntry>> BuildPieEntries(const CCountry& player, const std::vector<CColor>& colours);

// A pie's shares, largest first (equal shares in key order); of more than
// eight, the eighth becomes "LEDGER_OTHER" with the sum of the rest.
std::vector<std::pair<std::string, float>> FoldSlices(const std::map<std::string, float>& values);

std::vector<CLedgerBlock> BuildTechnologyBlocks(const CCountry& player);
// The value texts of the technology blocks, from thousandths.
std::string HundredfoldText(int64_t thousandths, bool percent);
std::string TwoDecimalsText(int64_t thousandths, const char* suffix);
