// The engine's part of the user settings in "settings.txt": the graphics
// block, the interface language (the "gui" block), the four volumes and the
// four speeds of camera and mouse, and the name of the running mod, which the
// file does not hold. The game's settings (CGameSettings) derive from it and
// add their own keys after these; the program's one settings object is the
// one GetSettings answers.
//
// The file holds top-level statements, one per line and without enclosing
// braces; the volumes and speeds are written with six decimals.
//
// Thread use: the main thread only.
#pragma once

#include "engine/graphics/graphicssettings.h"
#include "engine/graphics/languagerecord.h"
#include "engine/platform/applicationsettings.h"
#include "engine/script/persistent.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class CSystemSettings : public CPersistent, public CApplicationSettings
{
public:
    static constexpr const char* FILE_NAME = "settings.txt";

    CSystemSettings() = default;

    // Reads the file when it exists (the defaults stay for what it lacks),
    // logs the system report and detects the graphics capabilities.
    void Load(const std::string& path = FILE_NAME);
    // Reads the file when it exists. A file that cannot be opened is logged
    // and leaves the settings as they are; saving then keeps it (below). A
    // statement that cannot be read is skipped with a log line, and reading
    // goes on at the next line.
    void ReadFile(const std::string& path = FILE_NAME);
    // Writes the file safely: a temporary file beside it, flushed, then
    // renamed over it. A read-only file is made writable first, with a line
    // on the system log; a file that the last ReadFile could not open is
    // first renamed to path + ".bak", with a line on the system log. Throws
    // CFileException when the file cannot be written (the old file is then
    // left as it was) or the unreadable one cannot be kept.
    void SaveToFile(const std::string& path = FILE_NAME) const;

    // "gui", "graphics", then the eight numbers in their fixed order.
    void Write(CScriptWriter& writer) const override;
    // The keys above; any other key is skipped without an error.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    const CGraphicsSettings& GetGraphicsSettings() const override { return m_graphics; }
    CGraphicsSettings& GetGraphicsSettings() { return m_graphics; }
    // The language and grammar attributes texts are rendered with.
    CTextAttributes GetTextFormat() const { return m_gui.GetTextFormat(); }

    // Percentages, 0 to 100, as the file holds them (unclamped). A negative
    // master volume starts the game without sound.
    float GetMasterVolume() const override { return m_masterVolume; }
    float GetSoundFxVolume() const override { return m_soundFxVolume; }
    float GetMusicVolume() const override { return m_musicVolume; }
    float GetAmbientVolume() const { return m_ambientVolume; }
    float GetScrollSpeed() const { return m_scrollSpeed; }
    float GetCameraRotationSpeed() const { return m_cameraRotationSpeed; }
    float GetZoomSpeed() const { return m_zoomSpeed; }
    float GetMouseSpeed() const override { return m_mouseSpeed; }
    // The settings menu's choices.
    void SetMasterVolume(float volume) { m_masterVolume = volume; }
    void SetSoundFxVolume(float volume) { m_soundFxVolume = volume; }
    void SetMusicVolume(float volume) { m_musicVolume = volume; }
    void SetAmbientVolume(float volume) { m_ambientVolume = volume; }
    void SetScrollSpeed(float speed) { m_scrollSpeed = speed; }
    void SetZoomSpeed(float speed) { m_zoomSpeed = speed; }

    // The running mod; empty for the base game.
    std::string GetModName() const { return m_modName; }
    void SetModName(std::string name) { m_modName = std::move(name); }

private:
    // Reads the statements of `text` until its end (nullopt) or until one
    // that cannot be read, whose line (from 1) it answers.
    std::optional<int32_t> ReadStatements(std::string_view text);

    CGraphicsSettings m_graphics;
    CLanguageRecord m_gui;
    float m_masterVolume = 100.0f;
    float m_soundFxVolume = 100.0f;
    float m_musicVolume = 100.0f;
    float m_ambientVolume = 50.0f;
    float m_scrollSpeed = 50.0f;
    float m_cameraRotationSpeed = 50.0f;
    float m_zoomSpeed = 50.0f;
    float m_mouseSpeed = 50.0f;
    std::string m_modName;
    bool m_unreadable = false; // the file exists but could not be opened
};
