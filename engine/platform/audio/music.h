// Background music. The program reaches the player through CMusicPlayer, held
// in a process-wide singleton: GetMusicPlayer answers the installed player and
// installs a silent one when there is none; SetMusicPlayer replaces it.
//
// Volume levels are in hundredths of a decibel: 0 full, -10000 silent.
//
// The play list that PlayNext and PlayFirst take their tracks from is
// process-wide: SetPlayList replaces it whichever player is installed.
//
// Thread use: main thread only.
#pragma once

#include "engine/platform/audio/musicplaylist.h"

#include <cstdint>
#include <memory>
#include <string>

class CMusicPlayer
{
public:
    CMusicPlayer() = default;
    virtual ~CMusicPlayer() = default;

    CMusicPlayer(const CMusicPlayer&) = delete;
    CMusicPlayer& operator=(const CMusicPlayer&) = delete;

    // The process-wide play list takes the list's files, folder and index.
    virtual void SetPlayList(CMusicPlayList playList);
    // Replaces the current track with the file and starts it.
    virtual bool PlayFile(std::string path) = 0;
    virtual bool Play() = 0;
    virtual bool Stop() = 0;
    virtual bool TogglePause() = 0;
    virtual bool SetVolumeLevel(int32_t level) = 0;
    // A factor of 0 to 1, mapped to a level.
    virtual void SetVolume(float factor) = 0;
    virtual int32_t GetVolumeLevel() = 0;
    // -10000 (left) to 10000 (right).
    virtual bool SetBalance(int32_t balance) = 0;
    virtual int32_t GetBalance() = 0;
    // True once when the current track has played to its end.
    virtual bool CheckTrackEnd() = 0;
    virtual void PlayNext() = 0;
    virtual void PlayFirst() = 0;
    virtual bool IsPlaying() = 0;

protected:
    static CMusicPlayList& GetPlayList();
};

// The player of a program without music: it plays nothing, reports failure
// or 0, and its volume level reads silent.
class CSilentMusicPlayer final : public CMusicPlayer
{
public:
    bool PlayFile(std::string) override { return false; }
    bool Play() override { return false; }
    bool Stop() override { return false; }
    bool TogglePause() override { return false; }
    bool SetVolumeLevel(int32_t) override { return false; }
    void SetVolume(float) override {}
    int32_t GetVolumeLevel() override { return -10000; }
    bool SetBalance(int32_t) override { return false; }
    int32_t GetBalance() override { return 0; }
    bool CheckTrackEnd() override { return false; }
    void PlayNext() override {}
    void PlayFirst() override {}
    bool IsPlaying() override { return false; }
};

// The installed player; installs a CSilentMusicPlayer when there is none.
CMusicPlayer& GetMusicPlayer();
// Installs `player` (or none) and destroys the previous one.
void SetMusicPlayer(std::unique_ptr<CMusicPlayer> player);
