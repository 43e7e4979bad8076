// The game clock, the computer players' job queue, the daily tick's
// comparison of the random state, and the statistics the ledger draws.
#include "game/state/gamestate.h"

#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "engine/session/dailytickcommand.h"
#include "engine/session/session.h"
#include "game/ai/countryai.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/state/gameidler.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace
{
// Real seconds per game day, by speed.
constexpr std::array<float, 5> kSecondsPerDay = {5.0f, 2.0f, 1.0f, 0.5f, 0.001f};

// The real time the computer players' jobs may take in one frame.
constexpr float kAIJobBudget = 0.02f;

// A country's yearly income for the ledger: its estimated monthly income in
// whole gold (cut toward zero first), times twelve.
int32_t GetYearlyIncome(const CCountry& country)
{
    const int32_t gold = country.GetEstimatedMonthlyIncome().GetThousandths() / 1000;
    return static_cast<int32_t>(static_cast<double>(gold) * 12.0);
}

int32_t CountOwnedProvinces(const CCountry& country)
{
    return country.GetOwnedProvinces().GetCount();
}
} // namespace

void CGameState::UpdateGameClock(float seconds)
{
    m_clockAccumulator += seconds;
    const size_t speed = static_cast<size_t>(std::clamp(m_speed, 0, static_cast<int32_t>(kSecondsPerDay.size()) - 1));
    if (m_clockAccumulator < kSecondsPerDay[speed])
        return;
    // The day is due; it is held while the game does not run or the last
    // day's computer players still work.
    CSession* session = m_idler != nullptr ? m_idler->GetSession() : nullptr;
    if (session == nullptr || !session->IsStarted() || GetAIJobCount() > 0)
        return;
    // What lies beyond the day's length is dropped: one day per frame.
    m_clockAccumulator = 0.0f;
    // The host drives the days; a joined machine follows the host's.
    if (!session->IsHost())
        return;
    // The checksum of the last check goes with the tick that follows it.
    if (m_stateChecksumHeld)
        session->PostCommand(std::make_unique<CDailyTickCommand>(m_randomSeedCopy, m_randomCountCopy, m_stateChecksum));
    else
        session->PostCommand(std::make_unique<CDailyTickCommand>(m_randomSeedCopy, m_randomCountCopy));
}

CCountryAI* CGameState::TakeAIJob()
{
    CCountryAI* job = m_aiJobQueue[m_aiJobNext++];
    if (m_aiJobNext == m_aiJobQueue.size())
        ClearAIJobs();
    return job;
}

bool CGameState::RemoveAIJob(const CCountryAI* ai)
{
    const auto waiting = m_aiJobQueue.begin() + static_cast<std::ptrdiff_t>(m_aiJobNext);
    const auto found = std::find(waiting, m_aiJobQueue.end(), ai);
    if (found == m_aiJobQueue.end())
        return false;
    m_aiJobQueue.erase(found);
    if (m_aiJobNext == m_aiJobQueue.size())
        ClearAIJobs();
    return true;
}

void CGameState::ClearAIJobs()
{
    m_aiJobQueue.clear();
    m_aiJobNext = 0;
}

void CGameState::RunAIJobs()
{
    const auto now = [this]() -> double {
        return m_aiClock ? m_aiClock() : static_cast<double>(GetSystem()->GetTime());
    };
    m_aiRunning = true;
    const double start = now();
    while (GetAIJobCount() > 0) {
        CCountryAI* job = TakeAIJob();
        if (job != nullptr)
            job->DailyUpdate();
        if (now() - start > static_cast<double>(kAIJobBudget))
            break;
    }
    m_aiRunning = false;
}

void CGameState::CheckRandomState(int32_t seed, int32_t drawCount)
{
    if (drawCount == m_randomCountCopy && seed == m_randomSeedCopy)
        return;
    // The local copy first, then the poster's.
    const std::string line = "Games out of synch: Seed is " + std::to_string(m_randomSeedCopy) + ", should be " +
                             std::to_string(seed) + " Count is " + std::to_string(m_randomCountCopy) +
                             ", should be " + std::to_string(drawCount) + " on " + m_date.ToString();
    TARN_LOG(LOG_ERROR) << line << std::endl;
    TARN_LOG(LOG_RANDOM) << line << std::endl;
    // The poster's state wins: this machine draws in step from here on.
    CSystem* system = GetSystem();
    system->SetRandomSeed(seed);
    system->SetRandomCount(drawCount);
    ReplayGlobalRandom();

    OnOutOfSynch(line);
}

void CGameState::NotifyNewDay()
{
    if (m_idler != nullptr)
        m_idler->OnNewDay();
}

// --- Statistics ---

int32_t CGameState::GetStatisticsYear(const CDate& date)
{
    const int64_t days = (int64_t{date.GetHours()} - CDate::kYearZeroHours) / CDate::kHoursPerDay;
    return static_cast<int32_t>(static_cast<double>(days) / 365.0);
}

void CGameState::SetInGame(bool inGame)
{
    m_inGame = inGame;
    const bool incomeHeld = m_incomeStatistics.HasSeries();
    const bool sizeHeld = m_nationSizeStatistics.HasSeries();
    if (incomeHeld && sizeHeld)
        return;
    const int32_t year = GetStatisticsYear(m_date);
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 0; index < countries.GetCount(); ++index) {
        const CCountry& country = *countries.GetCountry(index);
        const std::string& name = country.GetTag().GetLetters();
        if (!incomeHeld)
            m_incomeStatistics.AddValue(name, GetYearlyIncome(country), year);
        if (!sizeHeld)
            m_nationSizeStatistics.AddValue(name, CountOwnedProvinces(country), year);
    }
}

void CGameState::AddYearlyStatistics()
{
    const int32_t year = GetStatisticsYear(m_date);
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 0; index < countries.GetCount(); ++index) {
        const CCountry& country = *countries.GetCountry(index);
        const std::string& name = country.GetTag().GetLetters();
        m_nationSizeStatistics.AddValue(name, CountOwnedProvinces(country), year);
        m_incomeStatistics.AddValue(name, GetYearlyIncome(country), year);
    }
}
