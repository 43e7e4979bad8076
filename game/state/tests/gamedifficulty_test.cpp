// The game's difficulty: taken from the user settings when a game starts,
// carried in the game's block, so that a machine that receives the game
// plays at the host's difficulty whatever its own settings say, and read by
// the countries' rules in place of the settings.
#include "game/state/tests/worldsupport.h"

#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/tests/scriptroundtrip.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/definitions/gamesettings.h"
#include "game/map/gamelink.h"
#include "game/state/headlessgame.h"

#include <string>

namespace
{
using statetest::WorldTest;

// The game's block as far as it carries the difficulty; the statements it
// does not take are passed over.
class CDifficultyBlock final : public CPersistent
{
public:
    void Write(CScriptWriter& writer) const override { GetGameState()->WriteDifficulty(writer); }
    void HandleToken(CScriptReader& reader, int32_t keyId) override
    {
        if (!GetGameState()->ReadDifficulty(reader, keyId))
            reader.SkipBlock();
    }
};

void ReadBlock(const std::string& text)
{
    CDifficultyBlock block;
    scripttest::ReadText(block, text);
}

CCountry& Country(const char* letters)
{
    return *GetCountryDatabase().FindTag(letters).GetCountry();
}

class GameDifficultyTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        LoadWorld();
    }
    void TearDown() override
    {
        GetSettings().SetDifficulty(DIFFICULTY_NORMAL);
        WorldTest::TearDown();
    }
    // A new game started by a user who chose the difficulty.
    static void StartAt(int32_t settingsDifficulty)
    {
        GetSettings().SetDifficulty(settingsDifficulty);
        StartHeadlessGame(GetDefines().GetStartDate(), 7);
    }
};

TEST_F(GameDifficultyTest, AMachineThatReceivesTheGamePlaysAtTheHostsDifficulty)
{
    // The host's user chose very hard.
    StartAt(DIFFICULTY_VERY_HARD);
    EXPECT_EQ(GetGameDifficulty(), DIFFICULTY_VERY_HARD);
    const std::string block = scripttest::WriteText(CDifficultyBlock());
    EXPECT_EQ(block, "difficulty=4\n");

    // The joining machine's user chose very easy: its game, made ready for
    // the reading, starts at its own choice until the host's block says
    // otherwise.
    GetSettings().SetDifficulty(DIFFICULTY_VERY_EASY);
    GetGameState()->Reset();
    EXPECT_EQ(GetGameDifficulty(), DIFFICULTY_VERY_EASY);
    ReadBlock(block);
    EXPECT_EQ(GetGameDifficulty(), DIFFICULTY_VERY_HARD);
    // Its settings stay its user's.
    EXPECT_EQ(GetSettings().GetDifficulty(), DIFFICULTY_VERY_EASY);
}

TEST_F(GameDifficultyTest, ABlockWithoutTheDifficultyOrWithNoneThereIsKeepsTheSettingsChoice)
{
    struct SCase
    {
        const char* name;
        const char* block;
        bool logged;
    };
    const SCase cases[] = {
        {"an older block", "rebel = 3\nunit = { difficulty = 4 }\nhorde_id = 2\n", false},
        {"past the hardest", "difficulty = 5\n", true},
        {"below the easiest", "difficulty = -1\n", true},
        {"no number", "difficulty = \"hard\"\n", true},
        {"a block", "difficulty = { 4 }\n", true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        GetSettings().SetDifficulty(DIFFICULTY_EASY);
        GetGameState()->Reset();
        m_log->lines.clear();
        ReadBlock(c.block);
        EXPECT_EQ(GetGameDifficulty(), DIFFICULTY_EASY);
        EXPECT_EQ(!m_log->ErrorLines().empty(), c.logged);
    }
    // A level out of the settings' range starts the game at the nearest.
    GetSettings().SetDifficulty(9);
    GetGameState()->Reset();
    EXPECT_EQ(GetGameDifficulty(), DIFFICULTY_VERY_HARD);
}

TEST_F(GameDifficultyTest, TheCountriesRulesFollowTheGamesDifficulty)
{
    // ALD is played by the computer: very hard gives it the very hard
    // computer's modifier and a quarter of the stability cost.
    StartAt(DIFFICULTY_VERY_HARD);
    CCountry& country = Country("ALD");
    ASSERT_TRUE(IsAIControlled(country.GetTag()));
    country.RecalculateModifier();
    const int32_t tax = country.GetModifierValue(KEYWORD_GLOBAL_TAX_MODIFIER).GetThousandths();
    const int32_t cost = country.GetStabilityCost().GetThousandths();

    // The user's settings change on this machine alone: the rules do not.
    GetSettings().SetDifficulty(DIFFICULTY_VERY_EASY);
    country.RecalculateModifier();
    EXPECT_EQ(country.GetModifierValue(KEYWORD_GLOBAL_TAX_MODIFIER).GetThousandths(), tax);
    EXPECT_EQ(country.GetStabilityCost().GetThousandths(), cost);

    // The game's difficulty changes: very easy takes 0.2 where very hard
    // gave 0.2.
    ReadBlock("difficulty = 0\n");
    country.RecalculateModifier();
    EXPECT_EQ(country.GetModifierValue(KEYWORD_GLOBAL_TAX_MODIFIER).GetThousandths(), tax - 400);
}
} // namespace
