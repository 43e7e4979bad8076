// The music player of the running program, on SDL_mixer's music stream of the
// shared audio device: one track at a time, decoded from WAV, OGG or MP3.
//
// The player's state (stopped, playing, paused) is what the screens see; the
// stream below may run while the state says stopped, since PlayFile starts
// the new track at once and leaves the state to the Play that follows it.
// When the track plays to its end, SDL_mixer's finished hook raises a flag
// that CheckTrackEnd consumes once; halting a track lowers it again.
//
// Without an audio device the player is silent: every operation does nothing
// and answers false or 0.
//
// Thread use: main thread only; the finished hook runs on the audio thread.
#pragma once

#include "engine/platform/audio/music.h"

#include <cstdint>
#include <memory>
#include <string>

class CAudioDevice;
struct _Mix_Music;

class CDirectShowMusicPlayer final : public CMusicPlayer
{
public:
    static constexpr int32_t STATE_STOPPED = 0;
    static constexpr int32_t STATE_PLAYING = 1;
    static constexpr int32_t STATE_PAUSED = 2;

    // Opens the shared audio device; logs "Init Music" and the result.
    CDirectShowMusicPlayer();
    ~CDirectShowMusicPlayer() override;

    // Replaces the track and starts it. A file that cannot be opened leaves
    // the previous track playing. Answers true, unless there is no device.
    bool PlayFile(std::string path) override;
    bool Play() override;
    bool Stop() override;
    bool TogglePause() override;
    // Stores the level and sets it on the music: 0 (full) to -10000.
    bool SetVolumeLevel(int32_t level) override;
    // The fourth root of the factor as a level: 1 gives 0, 0.5 -1591,
    // 0.0625 -5000 and 0 -10000.
    void SetVolume(float factor) override;
    int32_t GetVolumeLevel() override;
    // -10000 (left) to 10000 (right): the other side is attenuated by
    // |balance| hundredths of a decibel.
    bool SetBalance(int32_t balance) override;
    int32_t GetBalance() override;
    bool CheckTrackEnd() override;
    void PlayNext() override;
    void PlayFirst() override;
    bool IsPlaying() override;

    // The level SetVolume sets for a factor.
    static int32_t VolumeLevelOf(float factor);

    int32_t GetState() const { return m_state; }
    const std::string& GetCurrentPath() const { return m_currentPath; }

private:
    struct SMusicDeleter
    {
        void operator()(_Mix_Music* music) const;
    };

    // Starts or continues the stream; true on success.
    bool Run();
    // Halts the stream; the next Run starts the track from the beginning.
    void Halt();

    std::shared_ptr<CAudioDevice> m_device;
    std::unique_ptr<_Mix_Music, SMusicDeleter> m_track;
    int32_t m_state = STATE_STOPPED;
    // Whether the stream is running, paused or halted.
    int32_t m_stream = STATE_STOPPED;
    int32_t m_volumeLevel = 0;
    // The level the music last took; a refused level does not change it.
    int32_t m_appliedLevel = 0;
    int32_t m_balance = 0;
    std::string m_currentPath;
};
