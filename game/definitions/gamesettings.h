// The game's user settings, the one settings object of the program
// (GetSettings). So far it holds the members that the script layer's users
// reach through its accessors; reading and writing "settings.txt" comes with
// the definitions subsystem.
#pragma once

#include "engine/script/globals.h"
#include "engine/script/list.h"
#include "engine/script/maprenderingoptions.h"

#include <cstdint>
#include <string>

class CGameSettings
{
public:
    // "mapRenderingOptions"
    CMapRenderingOptions& GetMapRenderingOptions() { return m_mapRenderingOptions; }
    // "lastplayer"
    std::string& GetLastPlayer() { return m_lastPlayer; }
    // "autosave": an index into the autosave intervals, 3 (yearly) by default.
    int32_t GetAutosave() const { return m_autosave; }
    void SetAutosave(int32_t autosave) { m_autosave = autosave; }
    // "difficulty": an index into the difficulty levels, 2 (normal) by default.
    void SetDifficulty(int32_t difficulty) { m_difficulty = difficulty; }
    // "outliner"
    CList<int32_t>& GetOutliner() { return m_outliner; }
    // Not saved; tested by the province and city views.
    bool GetCityViewFlag() const { return m_cityViewFlag; }

private:
    CMapRenderingOptions m_mapRenderingOptions;
    std::string m_lastPlayer;
    int32_t m_difficulty = 2;
    int32_t m_autosave = 3;
    CList<int32_t> m_outliner;
    bool m_cityViewFlag = false;
};

inline constinit CSingletonOwner<CGameSettings> g_gameSettings;

// The user settings, made on first use.
inline CGameSettings& GetSettings()
{
    return g_gameSettings.Get();
}
