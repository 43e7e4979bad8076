/*
 * Turns the result of one game into new ladder scores. Apply first loads the old scores, then sums
 * each player's changes over all pairings in a second map, and at last writes one update per
 * player in that map.
 */
#include "game/lobby/server/laddercalculator.h"

#include "engine/platform/log.h"
#include "game/lobby/server/database.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace
{
double Expected(double own, double other)
{
    return 1.0 / (1.0 + std::pow(10.0, (other - own) / 400.0));
}
} // namespace

CLadderCalculator::CLadderCalculator(int32_t winner, std::vector<int32_t> losers, std::vector<int32_t> drawers)
    : m_winner(winner), m_losers(std::move(losers)), m_drawers(std::move(drawers))
{
    TARN_LOG(LOG_METASERVER) << "Calculator: Creating calculator. Winner is " << m_winner << std::endl;
}

void CLadderCalculator::Apply(CDatabase& database) const
{
    // The scores before the game, of the players who have a ladder row.
    std::map<int32_t, double> before;
    // Reads a user listed twice once. A user without a row gets no entry in the map, which is how
    // the pairing step knows to skip them.
    const auto load = [&database, &before](int32_t user) {
        if (before.count(user) != 0)
            return;
        const CQueryResult row =
            database.Query("SELECT score FROM quorvane_ladder WHERE user = ?;", {std::to_string(user)});
        if (!row.IsEmpty())
            before[user] = std::atof(row.GetValue(0, 0).c_str());
    };
    if (m_winner >= 0)
        load(m_winner);
    for (int32_t user : m_losers)
        load(user);
    for (int32_t user : m_drawers)
        load(user);

    std::map<int32_t, double> change;
    const auto meet = [&before, &change](int32_t a, int32_t b, double k, double resultOfA) {
        if (a == b || before.count(a) == 0 || before.count(b) == 0)
            return;
        // With equal scores A expects 0.5, so a win at K = 32 gives A +16 and B -16. In a draw at
        // K = 3.2 between 1600 and 1400, A expects about 0.76 and loses about 0.83, which B gains.
        const double expected = Expected(before[a], before[b]);
        change[a] += k * (resultOfA - expected);
        change[b] += k * ((1.0 - resultOfA) - (1.0 - expected));
    };
    if (m_winner >= 0)
        for (int32_t loser : m_losers)
            meet(m_winner, loser, 32.0 * m_firstWeight, 1.0);
    // Starting j after i makes every pair meet once: three drawers give three meetings.
    for (size_t i = 0; i < m_drawers.size(); ++i)
        for (size_t j = i + 1; j < m_drawers.size(); ++j)
            meet(m_drawers[i], m_drawers[j], 32.0 * m_secondWeight, 0.5);

    for (const auto& [user, delta] : change) {
        char score[64];
        std::snprintf(score, sizeof score, "%.6f", before[user] + delta);
        database.Query("UPDATE quorvane_ladder SET score = ? WHERE user = ?;", {score, std::to_string(user)});
    }
}
