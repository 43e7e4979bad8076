// A new game, as the benchmarks run one: the sample world, the large
// generated world (written into the build tree by scripts/make_map.py
// --large) with sixty countries of forty provinces each and six characters
// at each court, generated here, or a whole world of scripts/make_world.py
// (the playable world and its larger kin); started from a seed in a scratch
// folder of the process's own.
#pragma once

#include "engine/platform/localisation.h"
#include "engine/platform/system.h"
#include "engine/script/idtables.h"
#include "game/character/family.h"
#include "game/definitions/defines.h"
#include "game/definitions/directorysettings.h"
#include "game/military/combatmanager.h"
#include "game/state/gamestate.h"
#include "game/state/headlessgame.h"
#include "game/state/worlddatabases.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

namespace benchworld
{
namespace fs = std::filesystem;

// The large world's countries: sixty, each of forty land provinces in id
// order, six characters at each court.
constexpr int32_t kLargeCountries = 60;
constexpr int32_t kProvincesPerCountry = 40;
constexpr int32_t kCharactersPerCountry = 6;

struct SCountryKind
{
    const char* culture;
    const char* religion;
    const char* government;
    const char* family;
};
constexpr std::array<SCountryKind, 3> kKinds = {{
    {"roman", "roman_pantheon", "oligarchic_republic", "fabii"},
    {"greek", "hellenic_pantheon", "tribal_chiefdom", "lagidai"},
    {"macedonian", "hellenic_pantheon", "kingdom", "seleukidai"},
}};

// Three letters for the country's number, none of the sample's tags and
// never "B" with two digits.
inline std::string LargeTag(int32_t number)
{
    return std::string{'K', static_cast<char>('A' + number / 26), static_cast<char>('A' + number % 26)};
}

// Writes the large world's countries (so many of them, forty provinces
// each), provinces and characters into the scratch folder's copy of the
// sample world's common and history folders.
inline void WriteLargeWorld(const fs::path& root, int32_t countries = kLargeCountries)
{
    fs::remove_all(root / "history");
    fs::create_directories(root / "history/provinces");
    fs::create_directories(root / "history/characters");
    std::ofstream list(root / "common/countries.txt", std::ios::app);
    uint32_t character = 0;
    for (int32_t number = 0; number < countries; ++number) {
        const std::string tag = LargeTag(number);
        const SCountryKind& kind = kKinds[static_cast<size_t>(number) % kKinds.size()];
        const int32_t first = 1 + number * kProvincesPerCountry;
        list << tag << " = \"countries/" << tag << ".txt\"\n";
        std::ofstream(root / ("common/countries/" + tag + ".txt"))
            << "color = { " << (40 + number * 3) % 256 << " 90 120 }\ngraphical_culture = greekgfx\nprimary_culture = "
            << kind.culture << "\nreligion = " << kind.religion << "\ngovernment = " << kind.government
            << "\ntechnology_group = mediterranean\ncapital = " << first << "\n";
        for (int32_t id = first; id < first + kProvincesPerCountry; ++id)
            std::ofstream(root / ("history/provinces/" + std::to_string(id) + ".txt"))
                << "owner = " << tag << "\ncontroller = " << tag << "\nadd_core = " << tag << "\nculture = "
                << kind.culture << "\nreligion = " << kind.religion << "\ntrade_goods = grain\nsplit = 15.75.10\n"
                << "population = " << 20 + id % 17 << "\ncivilization_value = " << 20 + id % 30 << "\n";
        // A couple with a son, two more men and a woman, each as his history
        // file tells him: born in a dated block, the couple married in
        // another.
        const uint32_t husband = character + 1;
        const uint32_t wife = character + 2;
        for (int32_t i = 0; i < kCharactersPerCountry; ++i) {
            const uint32_t id = ++character;
            const bool female = i == 1 || i == 4;
            const std::string born = std::to_string(i == 2 ? 455 : 430 + i * 6) + ".3." + std::to_string(1 + i);
            std::ofstream file(root / ("history/characters/" + std::to_string(id) + ".txt"));
            file << "name = \"Person " << id << "\"\nwho = \"" << tag << "\"\nbirth_province = " << first << "\n"
                 << (female ? "female = yes\n" : "") << "military = " << 2 + i << "\ncharisma = " << 7 - i
                 << "\nfinesse = " << 3 + i % 3 << "\nadd_trait = brave\nreligion = " << kind.religion
                 << "\nculture = " << kind.culture << "\nfamily_name = \"" << kind.family << "\"\n"
                 << born << " = {\n\tbirth = \"" << born << "\"\n";
            if (i == 2)
                file << "\tfather = { id = " << husband << " type = 44 }\n\tmother = { id = " << wife << " type = 44 }\n";
            file << "}\n";
            if (i == 0 || i == 1)
                file << "449.5.1 = { add_spouse = { id = " << (i == 0 ? wife : husband) << " type = 44 } }\n";
        }
    }
}

class CWorldRun
{
public:
    // `prepare`, when given, adds to the scratch folder before the world
    // loads (an "events" folder, say); a large world has so many countries.
    CWorldRun(const fs::path& mapFolder, bool large, int32_t seed,
              const std::function<void(const fs::path&)>& prepare = {}, int32_t countries = kLargeCountries)
        : m_previous(fs::current_path())
    {
        // A folder of this process's own, so that runs side by side do not
        // meet in it.
        m_root = fs::temp_directory_path() / ((large ? "tarn_bench_large_world." : "tarn_bench_sample_world.") +
                                              std::to_string(getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        const fs::path data = TARN_DATA_DIR;
        for (const char* folder : {"common", "localisation", "history", "missions"})
            fs::copy(data / folder, m_root / folder, fs::copy_options::recursive);
        fs::copy(mapFolder, m_root / "map", fs::copy_options::recursive);
        if (large)
            WriteLargeWorld(m_root, countries);
        if (prepare)
            prepare(m_root);
        Start(seed);
    }
    // A world folder of scripts/make_world.py: its rules, texts, history,
    // events, decisions and missions and its map, copied (the links as the
    // files they name).
    struct SWholeWorld
    {
        fs::path folder;
        // Entered as the in-game screen enters a new game (StartHeadlessPlay:
        // the start month's winter, the countries made ready for play and
        // their first strategies before the first day), not only begun as a
        // new game without a screen.
        bool enteredAsScreen = false;
    };
    CWorldRun(const SWholeWorld& world, int32_t seed)
        : m_previous(fs::current_path()), m_enteredAsScreen(world.enteredAsScreen)
    {
        m_root = fs::temp_directory_path() / ("tarn_bench_whole_world." + std::to_string(getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        for (const char* folder : {"common", "events", "map", "localisation", "history", "missions", "decisions"})
            fs::copy(world.folder / folder, m_root / folder, fs::copy_options::recursive);
        Start(seed);
    }
    ~CWorldRun()
    {
        DestroyGameState();
        CFamilyDatabase::Destroy();
        CCombatManager::Destroy();
        UnloadWorldDatabases();
        SetTextDatabase(nullptr);
        FreeIdTables();
        DestroyDirectorySettings();
        DeleteSystem();
        fs::current_path(m_previous);
        fs::remove_all(m_root);
    }

    // The seconds the new game took from the loaded databases.
    double GetNewGameSeconds() const { return m_newGameSeconds; }
    // The seconds the databases took to load from the files.
    double GetLoadSeconds() const { return m_loadSeconds; }

    CWorldRun(const CWorldRun&) = delete;
    CWorldRun& operator=(const CWorldRun&) = delete;

private:
    // Loads the databases of the scratch folder and starts the new game.
    void Start(int32_t seed)
    {
        fs::current_path(m_root);
        SetSystem(std::make_unique<CWinSystem>());
        CreateDirectorySettings();
        InitIdTables(0, 0);
        CreateTextDatabase(ReadLocalisationTables("localisation", "", 0), LANGUAGE_ENGLISH);
        const auto loading = std::chrono::steady_clock::now();
        LoadWorldDatabases(nullptr);
        const auto started = std::chrono::steady_clock::now();
        m_loadSeconds = std::chrono::duration<double>(started - loading).count();
        if (m_enteredAsScreen)
            StartHeadlessPlay(GetDefines().GetStartDate(), seed);
        else
            StartHeadlessGame(GetDefines().GetStartDate(), seed);
        m_newGameSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
    fs::path m_root;
    fs::path m_previous;
    bool m_enteredAsScreen = false;
    double m_newGameSeconds = 0.0;
    double m_loadSeconds = 0.0;
};
} // namespace benchworld
