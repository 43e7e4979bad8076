// Test helpers of the game-state tests: a fixture that copies the sample
// world's data folders into a scratch folder, works there with the sample
// texts and fresh id tables, loads the world's databases in the
// application's order, and keeps the log: every line but the random trace,
// of which it keeps the draws counted by trace number and hashed in order.
#pragma once

#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "engine/platform/tests/randomtrace.h"
#include "engine/platform/tests/tempfolder.h"
#include "engine/script/idtables.h"
#include "engine/session/commandregistry.h"
#include "game/character/character.h"
#include "game/character/family.h"
#include "game/character/job.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/directorysettings.h"
#include "game/map/gamelink.h"
#include "game/map/mapservices.h"
#include "game/map/tests/mapsupport.h"
#include "game/military/combatmanager.h"
#include "game/state/controlcommands.h"
#include "game/state/gamestate.h"
#include "game/state/worlddatabases.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <stdlib.h>

namespace statetest
{
inline const std::string DATA_DIR = TARN_DATA_DIR;

using platformtest::TracedDraw;

// Keeps the lines of every channel but the random trace, whose draws it
// counts per trace number and hashes (FNV-1a) in order.
class CTraceLogger final : public CLogger
{
public:
    void Write(uint32_t channel, const std::string&, int32_t, const std::string& text) override
    {
        if (channel == LOG_RANDOM) {
            const std::string draw = TracedDraw(text);
            if (draw.empty())
                return;
            ++perTag[draw];
            ++draws;
            for (const char c : draw)
                hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
            return;
        }
        lines.push_back({channel, text});
    }

    // "draws <count> :<number>x<count> ... hash <hash>".
    std::string Summary() const
    {
        std::string trace = "draws " + std::to_string(draws);
        for (const auto& [tag, count] : perTag)
            trace += " " + tag + "x" + std::to_string(count);
        return trace + " hash " + std::to_string(hash);
    }
    std::vector<std::string> ErrorLines() const
    {
        std::vector<std::string> errors;
        for (const auto& [channel, text] : lines)
            if (channel == LOG_ERROR || channel == LOG_KESTROWIND_ERROR)
                errors.push_back(text);
        return errors;
    }

    std::vector<std::pair<uint32_t, std::string>> lines;
    std::map<std::string, int32_t> perTag;
    int32_t draws = 0;
    uint32_t hash = 2166136261u;
};

// Records what the map asks of the graphics system.
class CMapLoadingScreen final : public IMapGraphics
{
public:
    void DrawLoadingScreen(const std::string& text) override { drawn.push_back(text); }
    int32_t GetTexture(const std::string&) override { return -1; }
    std::vector<std::string> drawn;
};

// A country of the loaded world by its letters.
inline CCountryTag Tag(const char* letters)
{
    return GetCountryDatabase().FindTag(letters);
}

inline CCountry& Country(const char* letters)
{
    return *Tag(letters).GetCountry();
}

// The first of the country's characters who may go as its envoy; the null
// reference for none.
inline CIdRef FirstEnvoy(const CCountry& country)
{
    for (const CIdRef& member : country.GetCharacters())
        if (const CCharacter* character = member.Get<CCharacter>();
            character != nullptr && CanActAsEnvoy(*character, country.GetTag()))
            return member;
    ADD_FAILURE() << country.GetTag().GetLetters() << " has no man who may go as envoy";
    return CIdRef();
}

// New men of the countries' courts, thirty years old today (of age to go
// as envoys), numbered from the first number given on, named by the name
// and their count; they go with the helper (Clear, or its end).
class CNewMen
{
public:
    CNewMen(uint32_t firstNumber, std::string name) : m_first(firstNumber), m_name(std::move(name)) {}

    CCharacter& Make(const char* country)
    {
        m_men.push_back(
            std::make_unique<CCharacter>(CId(CCharacter::ID_TYPE, m_first + static_cast<uint32_t>(m_men.size()))));
        CCharacter& man = *m_men.back();
        man.SetName(m_name + " " + std::to_string(m_men.size()));
        man.SetBirthDate(CDate::FromHours(GetToday().GetHours() - 30 * 8760 - 24));
        man.UpdateAge(GetToday());
        man.SetCountry(Tag(country), false);
        return man;
    }
    CCharacter& operator[](size_t index) const { return *m_men[index]; }
    void Clear() { m_men.clear(); }

private:
    uint32_t m_first;
    std::string m_name;
    std::vector<std::unique_ptr<CCharacter>> m_men;
};

class WorldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_scratch = std::make_unique<CScratchFolder>("tarn_world");
        m_root = m_scratch->GetPath();
        ASSERT_FALSE(m_root.empty());
        m_previous = std::filesystem::current_path();
        for (const char* folder : {"common", "events", "localisation", "history", "missions", "decisions"})
            std::filesystem::copy(DATA_DIR + "/" + folder, m_root / folder, std::filesystem::copy_options::recursive);
        maptest::CopySampleMap(m_root / "map");
        std::filesystem::current_path(m_root);
        SetSystem(std::make_unique<CWinSystem>());
        auto logger = std::make_unique<CTraceLogger>();
        m_log = logger.get();
        SetLogger(std::move(logger));
        CreateDirectorySettings();
        InitIdTables(0, 0);
        CreateTextDatabase(ReadLocalisationTables("localisation", "", 0), LANGUAGE_ENGLISH);
    }
    void TearDown() override
    {
        SetSyncTraceEnabled(false);
        UnloadWorld();
        SetTextDatabase(nullptr);
        FreeIdTables();
        DestroyDirectorySettings();
        SetLogger(nullptr);
        DeleteSystem();
        std::filesystem::current_path(m_previous);
        m_scratch.reset();
    }

    // The sample's folders make way for those of the playable world at
    // `world` (links copied as the files they name), and its texts are read.
    void UsePlayableWorld(const std::filesystem::path& world)
    {
        for (const char* folder :
             {"common", "events", "localisation", "history", "missions", "decisions", "map", "interface"}) {
            std::filesystem::remove_all(m_root / folder);
            std::filesystem::copy(world / folder, m_root / folder, std::filesystem::copy_options::recursive);
        }
        SetTextDatabase(nullptr);
        CreateTextDatabase(ReadLocalisationTables("localisation", "", 0), LANGUAGE_ENGLISH);
    }

    CMap& LoadWorld()
    {
        m_loaded = true;
        return LoadWorldDatabases(&m_screen);
    }
    // The game and the world go, with the characters and the ids.
    void UnloadWorld()
    {
        DestroyGameState();
        CFamilyDatabase::Destroy();
        CCombatManager::Destroy();
        if (m_loaded)
            UnloadWorldDatabases();
        m_loaded = false;
        FreeIdTables();
        InitIdTables(0, 0);
    }

    std::unique_ptr<CScratchFolder> m_scratch;
    std::filesystem::path m_root;
    std::filesystem::path m_previous;
    CTraceLogger* m_log = nullptr;
    CMapLoadingScreen m_screen;
    bool m_loaded = false;
};

// The world with the program's command types, so that what goes through
// the session, such as the computer players' event choices, is carried out.
class WorldCommandsTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        InstallGameCommandTypes();
    }
    void TearDown() override
    {
        ClearCommandRegistry();
        WorldTest::TearDown();
    }
};
} // namespace statetest
