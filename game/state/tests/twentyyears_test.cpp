// Twenty years of a new game on the sample world from a fixed seed, day by
// day as the game state runs them: people are born, marry and die, thrones
// pass on, every country with provinces keeps a living ruler, nothing logs
// an error, and the synchronised draws (their trace numbers, order and
// count) match the recorded trace in twentyyears_golden.txt. A change of
// any rule's draws shows here.
//
// When a change of the rules changes the draws on purpose, record the trace
// again and review the difference of the file:
//
//     TARN_RECORD_GOLDEN=1 build/test/game/state/state_twentyyears_test
#include "game/state/tests/worldsupport.h"

#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/state/headlessgame.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

namespace
{
using statetest::WorldTest;

constexpr int32_t kSeed = 2024;
constexpr int32_t kYears = 20;
constexpr int32_t kDaysPerYear = 365;

const std::string kGoldenFile = statetest::DATA_DIR + "/../game/state/tests/twentyyears_golden.txt";

// The married couples among the living, each once, by id numbers.
std::set<std::pair<uint32_t, uint32_t>> Couples()
{
    std::set<std::pair<uint32_t, uint32_t>> couples;
    for (const CCharacter* character : CFamilyDatabase::GetInstance().GetLiving()) {
        const CCharacter* spouse = character->HasSpouse() ? FindCharacter(character->GetSpouseRef()) : nullptr;
        if (spouse != nullptr)
            couples.insert(std::minmax(character->GetId().GetNumber(), spouse->GetId().GetNumber()));
    }
    return couples;
}

// The ruler of every country, by index.
std::vector<uint32_t> Rulers()
{
    std::vector<uint32_t> rulers;
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 0; index < countries.GetCount(); ++index)
        rulers.push_back(countries.GetCountry(index)->GetMonarch().GetId().GetNumber());
    return rulers;
}

TEST_F(WorldTest, TwentyYearsOfTheSampleWorldFollowTheRecordedTrace)
{
    LoadWorld();
    const CDate start = GetDefines().GetStartDate();
    SetSyncTraceEnabled(true);
    StartHeadlessGame(start, kSeed);
    CGameState* game = GetGameState();
    CFamilyDatabase& families = CFamilyDatabase::GetInstance();
    // The first day puts a ruler on every empty throne.
    game->AdvanceDay();
    const auto couples = Couples();
    const auto rulers = Rulers();
    const int32_t deadAtStart = families.GetDead().GetCount();
    // The world's known data error was logged while loading.
    m_log->lines.clear();

    for (int32_t day = 1; day < kYears * kDaysPerYear; ++day)
        game->AdvanceDay();
    SetSyncTraceEnabled(false);

    EXPECT_EQ(game->GetDate().GetYear(), start.GetYear() + kYears);
    int32_t births = 0;
    for (const CCharacter* character : families.GetLiving())
        births += character->GetBirthDate() > start && !character->GetFatherRef().GetId().IsNull() ? 1 : 0;
    EXPECT_GT(births, 0);
    EXPECT_GT(families.GetDead().GetCount(), deadAtStart);
    int32_t newCouples = 0;
    for (const auto& couple : Couples())
        newCouples += couples.count(couple) == 0 ? 1 : 0;
    EXPECT_GT(newCouples, 0);
    EXPECT_NE(Rulers(), rulers);
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        const CCountry& country = *countries.GetCountry(index);
        if (!country.Exists())
            continue;
        SCOPED_TRACE(country.GetTag().GetLetters());
        const CCharacter* ruler = country.GetMonarch().Get<CCharacter>();
        ASSERT_NE(ruler, nullptr);
        EXPECT_TRUE(ruler->IsLiving(game->GetDate()));
    }

    EXPECT_EQ(GetSystem()->GetRandomCount(), m_log->draws);
    const std::string trace = m_log->Summary();
    if (std::getenv("TARN_RECORD_GOLDEN") != nullptr) {
        std::ofstream(kGoldenFile, std::ios::binary) << trace << "\n";
        GTEST_SKIP() << "recorded " << kGoldenFile;
    }
    std::ifstream in(kGoldenFile, std::ios::binary);
    std::string golden{std::istreambuf_iterator<char>(in), {}};
    ASSERT_FALSE(golden.empty()) << "no recorded trace in " << kGoldenFile;
    EXPECT_EQ(trace + "\n", golden);
}
} // namespace
