// The game's user settings, the one settings object of the program
// (GetSettings): the engine's settings and, after their keys in
// "settings.txt", the game's own: the map rendering options, the last player
// name and host of network games, the lobby server address, the autosave
// interval, the difficulty and the outliner's state.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/list.h"
#include "engine/script/maprenderingoptions.h"
#include "game/definitions/systemsettings.h"

#include <cstdint>
#include <string>

// Difficulty levels and autosave intervals, by index.
constexpr int32_t DIFFICULTY_VERY_EASY = 0;
constexpr int32_t DIFFICULTY_EASY = 1;
constexpr int32_t DIFFICULTY_NORMAL = 2;
constexpr int32_t DIFFICULTY_HARD = 3;
constexpr int32_t DIFFICULTY_VERY_HARD = 4;

constexpr int32_t AUTOSAVE_NEVER = 0;
constexpr int32_t AUTOSAVE_MONTHLY = 1;
constexpr int32_t AUTOSAVE_HALFYEAR = 2;
constexpr int32_t AUTOSAVE_YEARLY = 3;
constexpr int32_t AUTOSAVE_FIVE_YEAR = 4;

// "VERY_EASY" ... "VERY_HARD" and "NEVER" ... "FIVE_YEAR"; the empty string
// for any other index.
std::string GetDifficultyName(int32_t difficulty);
std::string GetAutosaveName(int32_t autosave);

class CGameSettings final : public CSystemSettings
{
public:
    // The lobby server the network screens connect to until the player names
    // another: the sample lobby runs on the player's own machine.
    static constexpr const char* DEFAULT_SERVER_ADDRESS = "127.0.0.1";

    CGameSettings() = default;

    // The engine's keys, then "mapRenderingOptions", "lastplayer",
    // "lasthost", "serveradress", "autosave", "difficulty" and, when it is
    // not empty, "outliner".
    void Write(CScriptWriter& writer) const override;
    // The game's keys; every other key goes to the engine's settings. A
    // "serveradress" of "localhost" keeps the address held before; an empty
    // "difficulty" or "autosave" changes nothing, and a name that is none of
    // the five is malformed and changes nothing either.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    // "mapRenderingOptions"
    CMapRenderingOptions& GetMapRenderingOptions() { return m_mapRenderingOptions; }
    // "lastplayer"
    std::string& GetLastPlayer() { return m_lastPlayer; }
    void SetLastPlayer(std::string name) { m_lastPlayer = std::move(name); }
    // "lasthost"
    const std::string& GetLastHost() const { return m_lastHost; }
    void SetLastHost(std::string address) { m_lastHost = std::move(address); }
    // "serveradress"
    const std::string& GetServerAddress() const { return m_serverAddress; }
    // "autosave": an index into the autosave intervals, yearly by default.
    int32_t GetAutosave() const { return m_autosave; }
    void SetAutosave(int32_t autosave) { m_autosave = autosave; }
    // "difficulty": an index into the difficulty levels, normal by default.
    int32_t GetDifficulty() const { return m_difficulty; }
    void SetDifficulty(int32_t difficulty) { m_difficulty = difficulty; }
    // The program's first start, without a settings file, ticks the
    // outliner's groups a player follows, for the first file it writes: the
    // headers, the sieges and battles, the recruitments and constructions,
    // the armies and the navies (every province is left out).
    void SetFirstStart();
    // "outliner": the outliner's groups (0 to 10) and its open mark (11);
    // other values and repeats are dropped when read.
    static constexpr int32_t OUTLINER_LAST_VALUE = 11;
    CList<int32_t>& GetOutliner() { return m_outliner; }
    const CList<int32_t>& GetOutliner() const { return m_outliner; }
    // Not saved; tested by the province and city views.
    bool GetCityViewFlag() const { return m_cityViewFlag; }

private:
    CMapRenderingOptions m_mapRenderingOptions;
    std::string m_lastPlayer;
    std::string m_lastHost;
    std::string m_serverAddress = DEFAULT_SERVER_ADDRESS;
    int32_t m_difficulty = DIFFICULTY_NORMAL;
    int32_t m_autosave = AUTOSAVE_YEARLY;
    CList<int32_t> m_outliner;
    bool m_cityViewFlag = false;
};

// The user settings, made with their defaults on first use.
CGameSettings& GetSettings();
