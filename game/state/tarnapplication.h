// The game's application: the application base with the game's name and
// version, and what the whole run shares: the graphics system, the interface
// manager, the map objects, the clock of the start-up's timings, the session
// commands run in, the lobby session with the lobby login, and whether sound
// is off.
//
// Its start-up (Init) reads the defines, shows the window, loads the cursors,
// sets up sound and music, makes the graphics and reads the ".gfx" files, the
// animated map sprites and the ".gui" files, loads the databases, the sound
// definitions and the flags, sets the date to the start date, installs the
// front end as the next screen and computes the data checksum. Each step's
// time goes to the timing log; what the layers above the world make (the
// graphics, the interface, the front end) comes from the game's screens.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/application/application.h"
#include "engine/session/gameversion.h"

#include <memory>
#include <string>
#include <vector>

class CClock;
class CEmfxSystem;
class CGameSettings;
class CGraphics;
class CGuiManager;
class CSession;
class CSystem;
class IGameScreens;
class IMapObjects;

class CTarnApplication final : public CApplication
{
public:
    static constexpr const char* NAME = "Tarn";
    static constexpr const char* VERSION_NAME = "Tarn v2.2";
    static constexpr const char* GAME_VERSION_NAME = "Tarn 1.0";
    // The numbers the second version record carries after the start-up.
    static constexpr int32_t STARTED_DATA_CHECKSUM = 667;
    static constexpr int32_t STARTED_EXECUTABLE_CHECKSUM = 668;
    // The cursor table, in the input handler's order, in the "gfx" folder.
    static constexpr int32_t CURSOR_FILE_COUNT = 10;
    static const char* const CURSOR_FILES[CURSOR_FILE_COUNT];

    // Opens the (hidden) window and makes the initial session
    // ("InitialSession", played alone). The system and the settings are not
    // owned; the screens are.
    CTarnApplication(CSystem* system, CGameSettings* settings, std::unique_ptr<IGameScreens> screens);
    ~CTarnApplication() override;

    // The whole start-up, once, before the main loop. A file that cannot be
    // read while the databases load is logged, shown in a message box and
    // thrown on.
    void Init();
    // The databases in their fixed order, the loading screen and the step
    // lines with them (worlddatabases.h).
    void LoadDatabases();
    // Adds the data files' and the program file's bytes to the first version
    // record's data checksum and logs it.
    void CreateChecksum();
    // The map objects, once: later calls do nothing. Logs the memory before
    // and after the map lets go of what only loading needed.
    void BuildGraphicalMap();
    // "interface\sound.sfx" into the installed sound manager.
    void LoadSounds();
    // Once per frame, by the front end: the game session's commands outside
    // the synchronised section, then the lobby session's inside it (the mark
    // stays set).
    void ExecuteSessions();
    // Back to the defines' start date: the running game ends (with it the
    // controller table), the history runs to the start date and the game
    // state holds the world as it stands then, not yet entered.
    void ResetToStartDate();

    // Logs that the main loop runs.
    void OnRunStart() override;
    // The screens, the interface, the map objects and the graphics go while
    // the window's drawing context still exists.
    void OnWindowDestroyed() override;

    const CGameVersion& GetGameVersion() const { return m_gameVersion; }
    // The record this machine's data checksum goes into.
    const CGameVersion& GetLocalVersion() { return GetFirstVersion(); }
    CGraphics* GetGraphics() const { return m_graphics.get(); }
    CGuiManager* GetGuiManager() const { return m_guiManager.get(); }
    // Null until the front end has been entered once.
    IMapObjects* GetMapObjects() const { return m_mapObjects.get(); }
    bool IsSoundDisabled() const { return m_soundDisabled; }

    // The session commands are executed in; replacing it deletes the one
    // held (the caller hands over another).
    CSession* GetSession() const { return m_session.get(); }
    void SetSession(std::unique_ptr<CSession> session);
    // The lobby's session, not owned.
    CSession* GetLobbySession() const { return m_lobbySession; }
    void SetLobbySession(CSession* session) { m_lobbySession = session; }

    // The lobby login, set once a login succeeded. The password is never
    // logged or saved; ClearLobbyLogin (logout, and the application's end)
    // overwrites it before it is released.
    void SetLobbyUserName(const std::string& name) { m_lobbyUserName = name; }
    void SetLobbyPassword(const std::string& password);
    const std::string& GetLobbyUserName() const { return m_lobbyUserName; }
    const std::string& GetLobbyPassword() const { return m_lobbyPassword; }
    void ClearLobbyLogin();

    // The ten cursor paths of the "gfx" folder kind, each the mod's copy when
    // the mod replaces the folder, or extends it and has the file.
    static std::vector<std::string> ResolveCursorFiles();

protected:
    // The graphics engine's device, when there is one, is not ready.
    bool IsDeviceLost() const override;

private:
    // The seconds since the previous timing line, logged with the text.
    void LogTiming(const char* text);
    void ShowLoadingText(const char* key, bool advance);
    void SetUpSound();
    void LoadGraphicsDefinitions();
    void LoadInterface();

    // The animation kit that plays the map's figures: started first and
    // stopped last, after every actor type and actor is gone; none when the
    // kit runs already (a test's own).
    std::unique_ptr<CEmfxSystem> m_animationKit;
    CGameVersion m_gameVersion;
    CGameSettings* m_gameSettings;
    std::unique_ptr<IGameScreens> m_screens;
    std::unique_ptr<CGraphics> m_graphics;
    std::unique_ptr<CGuiManager> m_guiManager;
    std::unique_ptr<IMapObjects> m_mapObjects;
    std::unique_ptr<CClock> m_clock;
    double m_previousSeconds = 0.0;
    std::unique_ptr<CSession> m_session;
    CSession* m_lobbySession = nullptr;
    std::string m_lobbyUserName;
    std::string m_lobbyPassword;
    bool m_soundDisabled = false;
};
