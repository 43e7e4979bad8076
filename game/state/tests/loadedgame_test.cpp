// A saved game that is loaded goes on as the game that was saved: what the
// load and the entry into the game rebuild agrees with what the running
// game held, and a binary save reads whole in a process that did not write
// it.
#include "game/state/tests/worldsupport.h"

#include "engine/platform/bytebuffer.h"
#include "engine/platform/memoryfile.h"
#include "engine/script/binarytoken.h"
#include "engine/session/gameversion.h"
#include "engine/session/session.h"
#include "engine/script/id.h"
#include "engine/script/idtables.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/tests/scriptroundtrip.h"
#include "engine/script/token.h"
#include "engine/script/tokensource.h"
#include "game/character/character.h"
#include "game/character/family.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/territory.h"
#include "game/ai/airandom.h"
#include "game/definitions/defines.h"
#include "game/definitions/modifier.h"
#include "game/events/eventmanager.h"
#include "game/events/selecteventoptioncommand.h"
#include "game/map/map.h"
#include "game/definitions/modifierkind.h"
#include "game/definitions/party.h"
#include "game/definitions/religion.h"
#include "game/definitions/triggeredmodifier.h"
#include "game/map/construction.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/subunittypedatabase.h"
#include "game/military/war.h"
#include "game/state/gameidler.h"
#include "game/state/headlessgame.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

namespace
{
using statetest::Tag;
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

// The first line where two texts part, with both sides of it; empty when
// they are the same.
std::string FirstDifference(const std::string& expected, const std::string& actual)
{
    if (expected == actual)
        return std::string();
    const auto at = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end()).first;
    const auto offset = static_cast<size_t>(at - expected.begin());
    const size_t start = offset == 0 ? 0 : expected.rfind('\n', offset - 1) + 1;
    return "line " + std::to_string(std::count(expected.begin(), at, '\n') + 1) + ": \"" +
           expected.substr(start, 120) + "\" against \"" + actual.substr(start, 120) + "\"";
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
    EXPECT_EQ(FirstDifference(text, Text(WriteGame(false))), "");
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

TEST_F(LoadedGameTest, WhatACharacterSeeksOutlivesTheObjectivesThatAskedItInBothForms)
{
    // The flags stay once an objective has set them, after the objective is
    // done: a loaded game must not forget them (a republic's unemployed man
    // who seeks office loses loyalty every month).
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        RunGame(10);
        std::map<uint32_t, std::pair<bool, bool>> seeks;
        int32_t index = 0;
        for (CCharacter* character : CFamilyDatabase::GetInstance().GetLiving()) {
            // Rule and office, office alone, neither.
            if (index % 3 == 0)
                character->SetSeeksRule();
            if (index % 3 != 2)
                character->SetSeeksOffice();
            seeks[character->GetId().GetNumber()] = {character->SeeksRule(), character->SeeksOffice()};
            ++index;
        }
        ASSERT_GE(index, 3);
        CByteBuffer saved = WriteGame(binary);
        LoadFreshWorld();
        ASSERT_TRUE(ReadGame(saved, binary));
        for (const CCharacter* character : CFamilyDatabase::GetInstance().GetLiving()) {
            const auto found = seeks.find(character->GetId().GetNumber());
            ASSERT_NE(found, seeks.end());
            EXPECT_EQ(std::make_pair(character->SeeksRule(), character->SeeksOffice()), found->second)
                << character->GetName();
        }
        LoadFreshWorld();
    }
}

// Every territory by its members' ids, with its main province.
std::map<std::vector<int32_t>, int32_t> TerritoryMains()
{
    std::map<std::vector<int32_t>, int32_t> mains;
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 0; index < countries.GetCount(); ++index)
        for (const CTerritory* territory : countries.GetCountry(index)->GetTerritories()) {
            std::vector<int32_t> members;
            for (const CProvince* province : territory->GetProvinces())
                members.push_back(province->GetId());
            std::sort(members.begin(), members.end());
            mains[members] = territory->GetMainProvince();
        }
    return mains;
}

TEST_F(LoadedGameTest, EveryTerritoryKeepsTheMainProvinceItChoseWhenItsProvincesLastChanged)
{
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        RunGame(10);
        // A port of a territory outgrows its main province, which the
        // territory does not choose again while its provinces stay.
        CProvince* outgrowing = nullptr;
        const CCountryDatabase& countries = GetCountryDatabase();
        for (int32_t index = 0; index < countries.GetCount() && outgrowing == nullptr; ++index)
            for (const CTerritory* territory : countries.GetCountry(index)->GetTerritories())
                for (CProvince* province : territory->GetProvinces())
                    if (outgrowing == nullptr && province->HasOwnedPort() &&
                        province->GetId() != territory->GetMainProvince())
                        outgrowing = province;
        ASSERT_NE(outgrowing, nullptr);
        const int32_t main = outgrowing->GetTerritory()->GetMainProvince();
        const int32_t outgrowingId = outgrowing->GetId();
        outgrowing->SetPopulation(0, CFixedPoint::FromThousandths(99999000));
        ASSERT_EQ(outgrowing->GetTerritory()->GetMainProvince(), main);
        const std::map<std::vector<int32_t>, int32_t> running = TerritoryMains();
        CByteBuffer saved = WriteGame(binary);
        LoadFreshWorld();
        ASSERT_TRUE(ReadGame(saved, binary));
        EXPECT_EQ(TerritoryMains(), running);
        const CProvince* loaded = FindProvince(outgrowingId);
        ASSERT_NE(loaded, nullptr);
        ASSERT_NE(loaded->GetTerritory(), nullptr);
        EXPECT_EQ(loaded->GetTerritory()->GetMainProvince(), main);
        LoadFreshWorld();
    }
}

TEST_F(LoadedGameTest, AWarKeepsWhoLeftItAndWhenAndAnOlderSaveTakesThemFromItsHistory)
{
    RunGame(10);
    const CCountryTag a = Tag("ALD");
    const CCountryTag b = Tag("EAS");
    const CCountryTag c = Tag("NOR");
    auto owned = std::make_unique<CWar>();
    CWar& war = *owned;
    GetActiveWars().Add(std::move(owned));
    war.AddAttacker(a, true);
    war.AddDefender(b, true);
    war.AddDefender(c, true);
    war.MakeName(false, false);
    // Forty days on, one defender leaves.
    GetGameState()->SetDate(CDate::FromHours(GetGameState()->GetDate().GetHours() + 40 * CDate::kHoursPerDay));
    war.RemoveDefender(c, true);
    const CDate left = GetGameState()->GetDate();
    war.SetStartDate(left);
    war.SetActionDate(left);
    ASSERT_TRUE(war.HasLeft(c));
    // A day of the war, which dates the last war of every pair at war.
    GetGameState()->AdvanceDay();
    ASSERT_EQ(GetActiveWars().GetCount(), 1);
    CByteBuffer saved = WriteGame(false);
    LoadFreshWorld();
    ASSERT_TRUE(ReadGame(saved, false));
    ASSERT_EQ(GetActiveWars().GetCount(), 1);
    const CWar& loaded = *GetActiveWars().GetWars()[0];
    EXPECT_TRUE(loaded.HasLeft(c));
    EXPECT_EQ(loaded.GetLeaveDate(c), left);
    EXPECT_FALSE(loaded.HasLeft(b));
    EXPECT_EQ(FirstDifference(Text(saved), Text(WriteGame(false))), "");

    // A save written before it said who left: those its history records.
    const std::string older = "date=\"480.1.1\"\nactive_war={ name=\"w\" start_date=\"479.1.1\" attacker=\"ALD\" "
                              "defender=\"EAS\" history={ 479.1.1={ add_attacker=ALD add_defender=EAS "
                              "add_defender=NOR } 479.6.1={ rem_defender=NOR } } }\n";
    CByteBuffer buffer(std::vector<uint8_t>(older.begin(), older.end()));
    ASSERT_TRUE(ReadGame(buffer, false));
    ASSERT_EQ(GetActiveWars().GetCount(), 1);
    EXPECT_TRUE(GetActiveWars().GetWars()[0]->HasLeft(c));
    EXPECT_EQ(GetActiveWars().GetWars()[0]->GetLeaveDate(c), CDate("479.6.1"));
}

TEST_F(LoadedGameTest, TheIdCounterGoesOnPastEveryIdGivenOutBeforeTheSave)
{
    RunGame(10);
    // Ids given out for what does not exist yet (a regiment under way, a
    // unit a computer player asked for): none of them is given again.
    CId last;
    for (int32_t i = 0; i < 3; ++i)
        last = CId::Generate();
    CByteBuffer saved = WriteGame(false);
    LoadFreshWorld();
    ASSERT_TRUE(ReadGame(saved, false));
    const CId next = CId::Generate();
    EXPECT_EQ(next.GetType(), last.GetType());
    EXPECT_EQ(next.GetNumber(), last.GetNumber() + 1);
}

// Every value of a sum, in kind order.
std::vector<int32_t> ValuesOf(const CModifier& sum)
{
    std::vector<int32_t> values;
    for (int32_t kind = 0; kind < sum.GetValueCount(); ++kind)
        values.push_back(sum.GetValue(kind).GetThousandths());
    return values;
}

// The sums of every province but province 0, every country and every living
// character's every part, by a name of each.
std::map<std::string, std::vector<int32_t>> Sums()
{
    std::map<std::string, std::vector<int32_t>> sums;
    const CMap& map = *GetMap();
    for (int32_t id = 1; id < map.GetProvinceCount(); ++id)
        sums["province " + std::to_string(id)] = ValuesOf(map.GetProvince(id)->GetModifiers());
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 0; index < countries.GetCount(); ++index)
        sums["country " + std::to_string(index)] = ValuesOf(countries.GetCountry(index)->GetModifier());
    for (const CCharacter* character : CFamilyDatabase::GetInstance().GetLiving())
        for (int32_t part = 0; part < CCharacter::MODIFIER_PART_COUNT; ++part)
            sums["character " + std::to_string(character->GetId().GetNumber()) + " part " + std::to_string(part)] =
                ValuesOf(character->GetModifierPart(part));
    return sums;
}

TEST_F(LoadedGameTest, ALoadedGameGoesOnFromTheSumsOfModifiersTheGameSavedHeld)
{
    // The year's end: the people grew after the month summed the provinces'
    // modifiers, whose city sizes are last month's until the next month.
    RunGame(365);
    const std::map<std::string, std::vector<int32_t>> running = Sums();
    CByteBuffer saved = WriteGame(false);
    LoadFreshWorld();
    ASSERT_TRUE(ReadGame(saved, false));
    GetGameState()->EnterGame();
    const std::map<std::string, std::vector<int32_t>> loaded = Sums();
    for (const auto& [name, values] : running) {
        const auto found = loaded.find(name);
        ASSERT_NE(found, loaded.end()) << name;
        EXPECT_EQ(found->second, values) << name;
    }
}

TEST_F(LoadedGameTest, TheTriggeredModifiersInForceComeBackAndEnteringLeavesThemAsTheMonthLeftThem)
{
    RunGame(100);
    const auto active = [](const CCountry& country) {
        std::vector<std::string> names;
        for (const CTriggeredModifier* modifier : country.GetActiveTriggeredModifiers())
            names.push_back(modifier->GetKey());
        return names;
    };
    // A country whose rites came into force at the month's check goes to
    // war, which ends their condition: they stay until the next check.
    const CCountryDatabase& countries = GetCountryDatabase();
    CCountry* pious = nullptr;
    for (int32_t index = 1; index < countries.GetCount() && pious == nullptr; ++index) {
        const std::vector<std::string> names = active(*countries.GetCountry(index));
        if (std::find(names.begin(), names.end(), "ancestral_rites") != names.end())
            pious = countries.GetCountry(index);
    }
    ASSERT_NE(pious, nullptr);
    auto owned = std::make_unique<CWar>();
    CWar& war = *owned;
    GetActiveWars().Add(std::move(owned));
    war.AddAttacker(pious->GetTag(), true);
    war.AddDefender(Tag(pious->GetTag().GetLetters() == "ALD" ? "NOR" : "ALD"), true);
    war.MakeName(false, false);
    war.SetActionDate(GetGameState()->GetDate());
    ASSERT_TRUE(pious->IsAtWar());
    std::map<std::string, std::vector<std::string>> running;
    for (int32_t index = 1; index < countries.GetCount(); ++index)
        running[countries.GetCountry(index)->GetTag().GetLetters()] = active(*countries.GetCountry(index));
    CByteBuffer saved = WriteGame(false);
    LoadFreshWorld();
    ASSERT_TRUE(ReadGame(saved, false));
    GetGameState()->EnterGame();
    for (int32_t index = 1; index < GetCountryDatabase().GetCount(); ++index) {
        const CCountry& country = *GetCountryDatabase().GetCountry(index);
        EXPECT_EQ(active(country), running[country.GetTag().GetLetters()]) << country.GetTag().GetLetters();
    }
}

TEST_F(LoadedGameTest, ACountryWithNoTriggeredModifierInForceHasNoneAfterEnteringTillTheMonthsCheck)
{
    RunGame(100);
    const CCountryDatabase& countries = GetCountryDatabase();
    CCountry* pious = nullptr;
    for (int32_t index = 1; index < countries.GetCount() && pious == nullptr; ++index)
        if (!countries.GetCountry(index)->GetActiveTriggeredModifiers().empty())
            pious = countries.GetCountry(index);
    ASSERT_NE(pious, nullptr);
    const CFixedPoint stability = pious->GetStability();
    // At war and unstable at the month's check, it has none in force; at
    // peace and stable again before the next, the conditions hold while
    // none is in force.
    auto owned = std::make_unique<CWar>();
    CWar& war = *owned;
    GetActiveWars().Add(std::move(owned));
    const CCountryTag enemy = Tag(pious->GetTag().GetLetters() == "ALD" ? "NOR" : "ALD");
    war.AddAttacker(pious->GetTag(), true);
    war.AddDefender(enemy, true);
    war.MakeName(false, false);
    war.SetActionDate(GetGameState()->GetDate());
    pious->SetStability(CFixedPoint::FromThousandths(-3000));
    pious->UpdateTriggeredModifiers();
    ASSERT_THAT(pious->GetActiveTriggeredModifiers(), ::testing::IsEmpty());
    war.RemoveAttacker(pious->GetTag(), false);
    war.RemoveDefender(enemy, false);
    pious->SetStability(stability);
    ASSERT_FALSE(pious->IsAtWar());
    const std::string tag = pious->GetTag().GetLetters();
    CByteBuffer saved = WriteGame(false);
    LoadFreshWorld();
    ASSERT_TRUE(ReadGame(saved, false));
    GetGameState()->EnterGame();
    const CCountry* loaded = GetCountryDatabase().GetCountry(Tag(tag.c_str()));
    ASSERT_NE(loaded, nullptr);
    EXPECT_THAT(loaded->GetActiveTriggeredModifiers(), ::testing::IsEmpty());
}

TEST_F(LoadedGameTest, TheNullCountryAndTheNullReligionComeBackAsTheGameHeldThem)
{
    // A new game gave the null country a stability and a treasury, and its
    // relations drift; the null religion holds a share of the world.
    RunGame(100);
    const auto nullCountry = [] { return scripttest::WriteText(*GetCountryDatabase().GetCountry(0)); };
    const std::string country = nullCountry();
    const int32_t share = GetNoReligion().GetShare().GetThousandths();
    ASSERT_NE(share, 0);
    CByteBuffer saved = WriteGame(false);
    LoadFreshWorld();
    ASSERT_TRUE(ReadGame(saved, false));
    EXPECT_EQ(FirstDifference(country, nullCountry()), "");
    EXPECT_EQ(GetNoReligion().GetShare().GetThousandths(), share);
}

TEST_F(LoadedGameTest, EveryCountrysRefreshedFactsStandAsTheDayEnds)
{
    // The new year's people, grown after every country was last refreshed
    // by the moves that refresh one, are every country's at the day's end.
    RunGame(365);
    const CCountryDatabase& countries = GetCountryDatabase();
    int32_t counted = 0;
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        const CCountry& country = *countries.GetCountry(index);
        int64_t people = 0;
        for (const int32_t id : country.GetOwnedProvinces())
            people += GetGameState()->GetProvince(id)->GetTotalPopulation().GetThousandths();
        EXPECT_EQ(country.GetTotalPopulation().GetThousandths(), people) << country.GetTag().GetLetters();
        counted += people > 0 ? 1 : 0;
    }
    EXPECT_GT(counted, 0);
}

TEST_F(LoadedGameTest, TheComputersEventChoicesGoOnWhereTheSaveLeftThem)
{
    RunGame(10);
    GetEventManager().ResumeChoices(123456, 789);
    CByteBuffer saved = WriteGame(false);
    LoadFreshWorld();
    ASSERT_TRUE(ReadGame(saved, false));
    const CEventManager::SChoiceState state = GetEventManager().GetChoiceState();
    EXPECT_TRUE(state.seeded);
    EXPECT_EQ(state.seed, 123456);
    EXPECT_EQ(state.draws, 789);
}

// The events fired and waiting for their choice (an event window open, a
// choice on its way) wait on in the loaded game, and on a machine that
// joins from the host's game: the choice, when it comes, is taken there.
TEST_F(LoadedGameTest, AnEventWaitingForItsChoiceTakesItAfterTheLoad)
{
    RunGame(10);
    CCharacter* courtier = nullptr;
    for (CCharacter* character : CFamilyDatabase::GetInstance().GetLiving())
        if (courtier == nullptr && character->GetCountryTag() == Tag("ALD"))
            courtier = character;
    ASSERT_NE(courtier, nullptr);
    const CId courtierId = courtier->GetId();
    // A country's event, and a character's with a country and a province
    // it came from.
    const auto harvestScope = [] {
        CScope scope(4711);
        scope.SetThis(Tag("ALD"));
        return scope;
    };
    const auto renownScope = [courtierId] {
        CScope scope(-9);
        scope.SetCharacter(FindObjectById<CCharacter>(courtierId));
        scope.SetFrom(Tag("EAS"));
        scope.SetFromProvince(FindProvince(1));
        return scope;
    };
    const auto event = [](uint32_t number) { return FindObjectById<CEvent>(CId(CEvent::ID_TYPE, number)); };
    GetEventManager().RestartChoices();
    GetEventManager().AwaitChoice(*event(6001), harvestScope());
    GetEventManager().AwaitChoice(*event(6003), renownScope());
    const std::string text = Text(WriteGame(false));
    std::array<CByteBuffer, 2> saves = {WriteGame(false), WriteGame(true)};
    for (const bool binary : {false, true}) {
        CByteBuffer& saved = saves[binary ? 1 : 0];
        LoadFreshWorld();
        ASSERT_TRUE(ReadGame(saved, binary)) << binary;
        EXPECT_EQ(FirstDifference(text, Text(WriteGame(false))), "") << binary;
        ASSERT_NE(FindObjectById<CCharacter>(courtierId), nullptr);
        const int32_t treasury = Tag("ALD").GetCountry()->GetTreasury().GetThousandths();
        CSelectEventOptionCommand harvest(*event(6001), harvestScope(), 0);
        ASSERT_TRUE(harvest.IsValid()) << binary;
        harvest.Execute();
        EXPECT_EQ(Tag("ALD").GetCountry()->GetTreasury().GetThousandths() - treasury, 20000) << binary;
        CSelectEventOptionCommand renown(*event(6003), renownScope(), 0);
        ASSERT_TRUE(renown.IsValid()) << binary;
        renown.Execute();
        // Each choice once.
        EXPECT_FALSE(harvest.IsValid()) << binary;
        EXPECT_FALSE(renown.IsValid()) << binary;
        EXPECT_EQ(GetEventManager().GetAwaitedChoiceCount(), 0u) << binary;
    }
}

// The waiting events of a save are outside input: no more are read than a
// game holds, and one of no event, or without its scope, is dropped.
TEST_F(LoadedGameTest, ASavesWaitingEventsAreBounded)
{
    RunGame(10);
    // The game's own waiting events, if any, are not those of the test.
    GetEventManager().RestartChoices();
    const std::string game = Text(WriteGame(false));
    const auto load = [this](const std::string& text) {
        CByteBuffer buffer;
        buffer.AppendData(text.data(), static_cast<int>(text.size()));
        LoadFreshWorld();
        m_log->lines.clear();
        return ReadGame(buffer, false);
    };
    const auto choice = [](int32_t seed) {
        return "choice={ event={ id=6001 type=40 } scope={ country=\"ALD\" seed=" + std::to_string(seed) + " } }\n";
    };
    std::string many = "awaited_choices={\n";
    for (size_t seed = 0; seed <= CEventManager::kMaxAwaitedChoices; ++seed)
        many += choice(static_cast<int32_t>(seed));
    ASSERT_TRUE(load(many + "}\n" + game));
    EXPECT_EQ(GetEventManager().GetAwaitedChoiceCount(), CEventManager::kMaxAwaitedChoices);
    EXPECT_THAT(m_log->ErrorLines(), ::testing::Contains(::testing::HasSubstr("events waiting for a choice")));
    // The newest beyond the bound is not held.
    CScope last(static_cast<int32_t>(CEventManager::kMaxAwaitedChoices));
    last.SetThis(Tag("ALD"));
    const CEvent& harvest = *FindObjectById<CEvent>(CId(CEvent::ID_TYPE, 6001));
    EXPECT_FALSE(GetEventManager().IsChoiceAwaited(harvest, last));
    last.SetSeed(0);
    EXPECT_TRUE(GetEventManager().IsChoiceAwaited(harvest, last));

    ASSERT_TRUE(load("awaited_choices={\n"
                     "choice={ event={ id=6001 type=44 } scope={ country=\"ALD\" seed=1 } }\n"
                     "choice={ event={ id=9999 type=40 } scope={ country=\"ALD\" seed=2 } }\n"
                     "choice={ event={ id=6001 type=40 } }\n" +
                     choice(3) + "}\n" + game));
    EXPECT_EQ(GetEventManager().GetAwaitedChoiceCount(), 1u);
    EXPECT_EQ(m_log->ErrorLines().size(), 3u) << ::testing::PrintToString(m_log->ErrorLines());
}

// The screen of a game on this machine's own session, which holds the
// authority: the computer players run here.
class CHostScreen final : public IGameIdler
{
public:
    CSession* GetSession() override { return &m_session; }
    void AddInfoPopup(const std::string&, const std::string&, const std::string&) override {}

private:
    CSession m_session{"InitialSession", "NoAdress", SESSION_MODE_LOCAL, 666, 32, 0, 0, CGameVersion()};
};

TEST_F(LoadedGameTest, StartingTheComputerPlayersOfALoadedGameLeavesTheirGeneratorWhereTheSaveLeftIt)
{
    RunGame(60);
    const uint32_t saved = GetAIRandomState();
    CByteBuffer buffer = WriteGame(false);
    LoadFreshWorld();
    ASSERT_TRUE(ReadGame(buffer, false));
    ASSERT_EQ(GetAIRandomState(), saved);
    CHostScreen screen;
    GetGameState()->SetIdler(&screen);
    GetGameState()->StartAI();
    EXPECT_FALSE(GetGameState()->GetCountryAIs().empty());
    EXPECT_EQ(GetAIRandomState(), saved);
    GetGameState()->SetIdler(nullptr);
}
} // namespace
