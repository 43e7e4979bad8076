// The pending ladder calculation of one finished game: its winner (-1 for
// none), its losers and the players who drew, by user id.
//
// The score change is the expected-score rule: for two players of scores Sa
// and Sb, A's expected result is E = 1 / (1 + 10^((Sb - Sa) / 400)), and A's
// score moves by K * (result - E). The winner meets every loser with
// K = 32 x the first weight (the winner scores 1, the loser 0); every two
// players who drew meet with K = 32 x the second weight (both score 0.5).
// All changes are taken from the scores held before the calculation, and a
// player without a ladder row is left out.
#pragma once

#include <cstdint>
#include <vector>

class CDatabase;

class CLadderCalculator
{
public:
    CLadderCalculator(int32_t winner, std::vector<int32_t> losers, std::vector<int32_t> drawers);

    // Writes the new scores to "quorvane_ladder" (inside the caller's
    // transaction). Throws CDatabaseException when a statement fails.
    void Apply(CDatabase& database) const;

    int32_t GetWinner() const { return m_winner; }
    const std::vector<int32_t>& GetLosers() const { return m_losers; }
    const std::vector<int32_t>& GetDrawers() const { return m_drawers; }
    double GetFirstWeight() const { return m_firstWeight; }
    double GetSecondWeight() const { return m_secondWeight; }

private:
    double m_firstWeight = 1.0;
    double m_secondWeight = static_cast<double>(0.1f);
    int32_t m_winner;
    std::vector<int32_t> m_losers;
    std::vector<int32_t> m_drawers;
};
