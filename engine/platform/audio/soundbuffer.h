// One playable copy of a sound effect: the engine's stand-in for a sound
// device buffer. Copies made with CSoundMixer::DuplicateBuffer share the
// samples of their original and have a volume, pan, frequency, position and
// play state of their own.
//
// Volume and pan are in hundredths of a decibel, as the sound manager gives
// them: volume -10000 (silent) to 0 (full), gain 10^(volume / 2000); pan
// -10000 (left) to 10000 (right), attenuating the opposite channel by |pan|
// hundredths of a decibel. The frequency is the playback rate in Hz
// (100..200000); the mixer resamples each copy to the output rate by linear
// interpolation. A setter refuses a value outside its range, answers false
// and keeps the previous value.
//
// Thread use: the main thread calls the operations; the audio thread mixes.
// Both go through the mixer's lock.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CSoundMixer;

// Samples of one loaded file as 16-bit values, channels interleaved.
struct SSoundSamples
{
    std::vector<int16_t> samples;
    int32_t channels = 1;
    int32_t frameCount = 0;
    int32_t rate = 0;
};

class CSoundBuffer
{
public:
    // Status bits: sounding, and sounding in a loop.
    static constexpr uint32_t STATUS_PLAYING = 1;
    static constexpr uint32_t STATUS_LOOPING = 4;

    static constexpr int32_t VOLUME_MIN = -10000;
    static constexpr int32_t VOLUME_MAX = 0;
    static constexpr int32_t PAN_LIMIT = 10000;
    static constexpr int32_t FREQUENCY_MIN = 100;
    static constexpr int32_t FREQUENCY_MAX = 200000;

    // Stops the copy; the mixer must still exist.
    ~CSoundBuffer();

    CSoundBuffer(const CSoundBuffer&) = delete;
    CSoundBuffer& operator=(const CSoundBuffer&) = delete;

    // Sounds from the current position, to the end or in a loop.
    void Play(bool loop);
    // Silences the copy and keeps its position.
    void Stop();
    uint32_t GetStatus() const;
    void SetCurrentPosition(int32_t frame);
    int32_t GetCurrentPosition() const;

    bool SetVolume(int32_t volume);
    int32_t GetVolume() const;
    bool SetPan(int32_t pan);
    int32_t GetPan() const;
    bool SetFrequency(int32_t frequency);
    int32_t GetFrequency() const;

private:
    friend class CSoundMixer;

    CSoundBuffer(CSoundMixer& mixer, std::shared_ptr<const SSoundSamples> samples);

    // The following run under the mixer's lock.
    void UpdateGains();
    // Adds the copy's next `frames` output frames to `mix` (stereo pairs);
    // false when it has played to its end and stopped.
    bool MixInto(float* mix, int32_t frames, int32_t outputRate);

    CSoundMixer& m_mixer;
    std::shared_ptr<const SSoundSamples> m_samples;
    double m_position = 0.0; // in source frames
    int32_t m_volume = VOLUME_MAX;
    int32_t m_pan = 0;
    int32_t m_frequency;
    float m_leftGain = 1.0f;
    float m_rightGain = 1.0f;
    bool m_playing = false;
    bool m_looping = false;
};
