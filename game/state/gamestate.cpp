#include "game/state/gamestate.h"

#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "engine/script/globals.h"

#include <algorithm>

namespace {

constexpr int32_t kSlowestSpeed = 0;
constexpr int32_t kFastestSpeed = 4;

constinit CSingletonOwner<CGameState> g_gameState;

} // namespace

CGameState::CGameState()
{
    SetSessionGame(this);
}

CGameState::~CGameState()
{
    if (GetSessionGame() == this)
        SetSessionGame(nullptr);
}

void CGameState::DailyTick(int32_t seed, int32_t drawCount)
{
    m_date = CDate::FromHours(static_cast<int32_t>(static_cast<uint32_t>(m_date.GetHours()) + CDate::kHoursPerDay));
    TARN_LOG(LOG_RANDOM) << "Daily tick on " << m_date.ToString() << std::endl;

    if (drawCount != m_randomCountCopy || seed != m_randomSeedCopy) {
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
    }
    StoreRandomState();
}

int32_t CGameState::SetSpeed(int32_t speed)
{
    m_speed = std::clamp(speed, kSlowestSpeed, kFastestSpeed);
    return m_speed;
}

void CGameState::StoreRandomState()
{
    const CSystem* system = GetSystem();
    m_randomCountCopy = system->GetRandomCount();
    m_randomSeedCopy = system->GetRandomSeed();
}

CGameState* GetGameState()
{
    return &g_gameState.Get();
}

CGameState* PeekGameState()
{
    return g_gameState.IsCreated() ? &g_gameState.Get() : nullptr;
}

void DestroyGameState()
{
    g_gameState.Destroy();
}
