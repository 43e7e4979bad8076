// A saved game that is loaded goes on as the game that was saved: what the
// load and the entry into the game rebuild agrees with what the running
// game held, and a binary save reads whole in a process that did not write
// it.
#include "game/state/tests/worldsupport.h"

#include "engine/platform/bytebuffer.h"
#include "engine/platform/memoryfile.h"
#include "engine/script/binarytoken.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/token.h"
#include "engine/script/tokensource.h"
#include "game/character/character.h"
#include "game/character/family.h"
#include "game/definitions/defines.h"
#include "game/definitions/modifierkind.h"
#include "game/definitions/party.h"
#include "game/definitions/religion.h"
#include "game/map/construction.h"
#include "game/map/province.h"
#include "game/military/subunittypedatabase.h"
#include "game/state/headlessgame.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

namespace
{
using statetest::WorldTest;

constexpr int32_t kSeed = 2024;

CByteBuffer WriteGame(bool binary)
{
    CByteBuffer buffer;
    {
        CScriptWriter writer(std::make_unique<CMemoryFile>(&buffer, true, binary ? FILE_KIND_BINARY : FILE_KIND_TEXT));
        writer.WriteTopLevel(*GetGameState());
    }
    return buffer;
}

std::string Text(const CByteBuffer& buffer)
{
    return std::string(buffer.GetBytes().begin(), buffer.GetBytes().end());
}

bool ReadGame(CByteBuffer& buffer, bool binary)
{
    auto file = std::make_unique<CMemoryFile>(&buffer, false, binary ? FILE_KIND_BINARY : FILE_KIND_TEXT);
    std::unique_ptr<CTokenSource> source;
    if (binary)
        source = std::make_unique<CBinaryTokenSource>(std::move(file));
    else
        source = std::make_unique<CTextTokenSource>(std::move(file));
    CScriptReader reader(std::move(source), "UNNAMED_SESSION");
    return GetGameState()->LoadGame(reader);
}

class LoadedGameTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        LoadWorld();
    }
    static void RunGame(int32_t days) { RunHeadlessGame(GetDefines().GetStartDate(), kSeed, days); }
    // A fresh world, as a new process loads it: the words the running
    // process registered on its way (names that no data file made a word of)
    // are unknown to it.
    void LoadFreshWorld()
    {
        UnloadWorld();
        ClearKeywords();
        LoadWorld();
    }
};

TEST_F(LoadedGameTest, ABinarySaveReadsWholeInAProcessThatKnowsNoneOfTheWordsItsWriterRegistered)
{
    RunGame(60);
    // A regiment and a colony under way: their types and cultures are
    // written as words.
    CProvince& province = *GetGameState()->GetProvince(1);
    const CSubunitType* type = CSubunitTypeDatabase::GetInstance().Find("hoplites");
    ASSERT_NE(type, nullptr);
    province.AddConstruction(std::make_unique<CMilitaryConstruction>(*type, CId::Generate(), CId::Generate(), false));
    // The process made words of names as it went, which a fresh one has not.
    GetKeywordId("a word only this process knows");
    const std::string text = Text(WriteGame(false));
    CByteBuffer binary = WriteGame(true);
    LoadFreshWorld();
    m_log->lines.clear();
    ASSERT_TRUE(ReadGame(binary, true));
    EXPECT_THAT(m_log->ErrorLines(), ::testing::IsEmpty());
    EXPECT_EQ(Text(WriteGame(false)), text);
}

TEST_F(LoadedGameTest, EnteringALoadedGameLeavesTheConvictionsTheLoadAddedUp)
{
    // A year in, characters' modifiers have added to their convictions.
    RunGame(365);
    CByteBuffer saved = WriteGame(false);
    LoadFreshWorld();
    ASSERT_TRUE(ReadGame(saved, false));
    std::map<uint32_t, std::array<int32_t, PARTY_COUNT>> loaded;
    int32_t convinced = 0;
    for (const CCharacter* character : CFamilyDatabase::GetInstance().GetLiving()) {
        loaded[character->GetId().GetNumber()] = character->GetConvictions();
        for (const int32_t conviction : character->GetConvictions())
            convinced += conviction != 0 ? 1 : 0;
    }
    ASSERT_GT(convinced, 0);
    GetGameState()->EnterGame();
    for (const CCharacter* character : CFamilyDatabase::GetInstance().GetLiving()) {
        const auto found = loaded.find(character->GetId().GetNumber());
        if (found != loaded.end())
            EXPECT_EQ(character->GetConvictions(), found->second) << character->GetName();
    }
}

TEST_F(LoadedGameTest, EachReligionsOmenChanceFollowsTheShareTheSaveGave)
{
    RunGame(365);
    const auto chances = [] {
        std::vector<int32_t> values;
        const int32_t kind = FindModifierKindIndex(KEYWORD_OMEN_CHANCE);
        for (const CReligion* religion : GetReligionDatabase().GetReligions())
            values.push_back(religion->GetCountryModifier().GetValue(kind).GetThousandths());
        return values;
    };
    const std::vector<int32_t> running = chances();
    ASSERT_TRUE(std::any_of(running.begin(), running.end(), [](int32_t chance) { return chance != 0; }));
    CByteBuffer saved = WriteGame(false);
    LoadFreshWorld();
    ASSERT_TRUE(ReadGame(saved, false));
    EXPECT_EQ(chances(), running);
}

TEST_F(LoadedGameTest, EveryCharacterKeepsHisPersonalNameAndNicknameWhateverHisFullNameShows)
{
    RunGame(60);
    // A nickname the full name does not show (the culture's names leave it
    // out), as sons inherit it.
    CCharacter* man = nullptr;
    for (CCharacter* character : CFamilyDatabase::GetInstance().GetLiving())
        if (man == nullptr && !character->IsFemale())
            man = character;
    ASSERT_NE(man, nullptr);
    man->SetNickname("Stoutheart");
    ASSERT_EQ(man->GetName().find("Stoutheart"), std::string::npos);
    std::map<uint32_t, std::pair<std::string, std::string>> names;
    bool womanOfTwoWords = false;
    for (const CCharacter* character : CFamilyDatabase::GetInstance().GetLiving()) {
        names[character->GetId().GetNumber()] = {character->GetPersonalName(), character->GetNickname()};
        womanOfTwoWords = womanOfTwoWords || (character->IsFemale() && character->GetName().find(' ') != std::string::npos &&
                                              character->GetName().find(character->GetPersonalName()) > 0);
    }
    // A Latin woman's personal name is the second word of hers.
    ASSERT_TRUE(womanOfTwoWords);
    CByteBuffer saved = WriteGame(false);
    LoadFreshWorld();
    ASSERT_TRUE(ReadGame(saved, false));
    for (const CCharacter* character : CFamilyDatabase::GetInstance().GetLiving()) {
        const auto found = names.find(character->GetId().GetNumber());
        ASSERT_NE(found, names.end());
        EXPECT_EQ(character->GetPersonalName(), found->second.first) << character->GetName();
        EXPECT_EQ(character->GetNickname(), found->second.second) << character->GetName();
    }
}
} // namespace
