// The mixer of the sound effects: makes the playable copies of loaded sounds
// and adds every sounding copy into the output, after the music. The sound
// manager owns one mixer; the audio device calls Mix for each block it plays
// (tests call it themselves).
//
// Thread use: one lock guards the copies' play state, taken by every copy
// operation on the main thread and by Mix on the audio thread.
#pragma once

#include "engine/platform/audio/soundbuffer.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

struct SWaveContents;

class CSoundMixer
{
public:
    // `outputRate`: the frames per second of the blocks Mix is given.
    explicit CSoundMixer(int32_t outputRate);
    // Every copy must be destroyed first.
    ~CSoundMixer() = default;

    CSoundMixer(const CSoundMixer&) = delete;
    CSoundMixer& operator=(const CSoundMixer&) = delete;

    // A silent copy holding the file's samples, at the file's rate; null when
    // the format is not 8- or 16-bit integer samples in one or two channels
    // at 100..200000 Hz, or when the data holds no whole frame.
    std::unique_ptr<CSoundBuffer> CreateBuffer(const SWaveContents& wave);
    // A silent copy sharing the original's samples, with its volume, pan and
    // frequency.
    std::unique_ptr<CSoundBuffer> DuplicateBuffer(const CSoundBuffer& original);

    // Adds the sounding copies to `frames` interleaved 16-bit stereo frames,
    // saturating; a copy that reaches its end stops.
    void Mix(int16_t* stereo, int32_t frames);

    int32_t GetOutputRate() const { return m_outputRate; }

private:
    friend class CSoundBuffer;

    // Under m_lock.
    void AddSounding(CSoundBuffer* buffer);
    void RemoveSounding(CSoundBuffer* buffer);

    std::mutex m_lock;
    std::vector<CSoundBuffer*> m_sounding;
    std::vector<float> m_mix;
    int32_t m_outputRate;
};
