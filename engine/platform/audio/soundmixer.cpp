/*
 * Converts wave data into shared samples and sums the sounding copies into the output. Copies
 * enter and leave m_sounding through their own Play and Stop, or leave it in Mix when they reach
 * their end.
 */
#include "engine/platform/audio/soundmixer.h"

#include "engine/platform/audio/wave.h"

#include <algorithm>
#include <cmath>

namespace {

// The samples of a format the mixer plays, or null.
std::shared_ptr<SSoundSamples> ConvertSamples(const SWaveContents& wave)
{
    const SWaveFormat& format = wave.format;
    const bool bitsSupported = format.bitsPerSample == 8 || format.bitsPerSample == 16;
    // The block size must agree with the other fields: 16-bit stereo needs 2 * 16 / 8 = 4. This
    // also keeps the division below from dividing by zero.
    if (format.formatTag != WAVE_FORMAT_PCM || !bitsSupported || (format.channels != 1 && format.channels != 2) ||
        format.blockAlign != format.channels * format.bitsPerSample / 8 ||
        format.samplesPerSecond < static_cast<uint32_t>(CSoundBuffer::FREQUENCY_MIN) ||
        format.samplesPerSecond > static_cast<uint32_t>(CSoundBuffer::FREQUENCY_MAX))
        return nullptr;
    // A partial last frame is dropped: 10 bytes in blocks of 4 give 2 frames.
    const uint32_t frameCount = wave.dataSize / format.blockAlign;
    if (frameCount == 0)
        return nullptr;

    auto samples = std::make_shared<SSoundSamples>();
    samples->channels = format.channels;
    samples->frameCount = static_cast<int32_t>(frameCount);
    samples->rate = static_cast<int32_t>(format.samplesPerSecond);
    const size_t count = static_cast<size_t>(frameCount) * format.channels;
    samples->samples.resize(count);
    const uint8_t* data = wave.data;
    for (size_t i = 0; i < count; ++i) {
        // 8-bit 0 becomes -32768 and 255 becomes 32512. 16-bit samples are stored low byte first.
        if (format.bitsPerSample == 8) // unsigned, centred on 128
            samples->samples[i] = static_cast<int16_t>((data[i] - 128) * 256);
        else
            samples->samples[i] = static_cast<int16_t>(data[2 * i] | data[2 * i + 1] << 8);
    }
    return samples;
}

} // namespace

CSoundMixer::CSoundMixer(int32_t outputRate) : m_outputRate(outputRate) {}

std::unique_ptr<CSoundBuffer> CSoundMixer::CreateBuffer(const SWaveContents& wave)
{
    std::shared_ptr<SSoundSamples> samples = ConvertSamples(wave);
    if (!samples)
        return nullptr;
    return std::unique_ptr<CSoundBuffer>(new CSoundBuffer(*this, std::move(samples)));
}

std::unique_ptr<CSoundBuffer> CSoundMixer::DuplicateBuffer(const CSoundBuffer& original)
{
    std::unique_ptr<CSoundBuffer> copy(new CSoundBuffer(*this, original.m_samples));
    std::lock_guard lock(m_lock);
    copy->m_volume = original.m_volume;
    copy->m_pan = original.m_pan;
    copy->m_frequency = original.m_frequency;
    // Called directly because SetVolume would take m_lock again, and std::mutex is not recursive.
    copy->UpdateGains();
    return copy;
}

void CSoundMixer::Mix(int16_t* stereo, int32_t frames)
{
    std::lock_guard lock(m_lock);
    if (m_sounding.empty() || frames <= 0)
        return;
    m_mix.assign(static_cast<size_t>(frames) * 2, 0.0f);
    // MixInto both adds the sound and tells whether it goes on, so it must run exactly once per
    // copy and block.
    std::erase_if(m_sounding,
                  [&](CSoundBuffer* buffer) { return !buffer->MixInto(m_mix.data(), frames, m_outputRate); });
    for (size_t i = 0; i < m_mix.size(); ++i) {
        // The sum is clamped before the cast: 30000 + 5000 becomes 32767 instead of wrapping to a
        // negative sample.
        const float sum = stereo[i] + std::nearbyint(m_mix[i]);
        stereo[i] = static_cast<int16_t>(std::clamp(sum, -32768.0f, 32767.0f));
    }
}

void CSoundMixer::AddSounding(CSoundBuffer* buffer)
{
    m_sounding.push_back(buffer);
}

void CSoundMixer::RemoveSounding(CSoundBuffer* buffer)
{
    std::erase(m_sounding, buffer);
}
