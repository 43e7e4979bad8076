/*
 * Resamples one sound's 16-bit frames and adds them to the mixer's stereo float block. The setters
 * on the main thread store values under the mixer's lock, and the mixer calls MixInto with that
 * same lock held. Playing also puts the copy on the mixer's list of sounding copies, so the play
 * flag and the list must change together.
 */
#include "engine/platform/audio/soundbuffer.h"

#include "engine/platform/audio/soundmixer.h"

#include <cmath>

namespace {

// Linear gain of an attenuation in hundredths of a decibel; the bottom of the
// scale is silence.
float GainOf(int32_t hundredthsOfDecibel)
{
    // -2000 gives 0.1 and -602 about 0.5; -10000 would give 0.00001, so true silence needs this
    // case.
    if (hundredthsOfDecibel <= CSoundBuffer::VOLUME_MIN)
        return 0.0f;
    return static_cast<float>(std::pow(10.0, hundredthsOfDecibel / 2000.0));
}

} // namespace

// `samples` must not be null. The rate is read through m_samples, which is declared before
// m_frequency and so is already set.
CSoundBuffer::CSoundBuffer(CSoundMixer& mixer, std::shared_ptr<const SSoundSamples> samples)
    : m_mixer(mixer), m_samples(std::move(samples)), m_frequency(m_samples->rate)
{
}

CSoundBuffer::~CSoundBuffer()
{
    // The mixer's list holds plain pointers, so a sounding copy must leave it before it is
    // destroyed.
    Stop();
}

void CSoundBuffer::Play(bool loop)
{
    std::lock_guard lock(m_mixer.m_lock);
    m_looping = loop;
    // A second entry in the list would mix the copy twice per block; a repeated Play changes just
    // the loop flag.
    if (!m_playing) {
        m_playing = true;
        m_mixer.AddSounding(this);
    }
}

void CSoundBuffer::Stop()
{
    std::lock_guard lock(m_mixer.m_lock);
    if (m_playing) {
        m_playing = false;
        m_mixer.RemoveSounding(this);
    }
}

uint32_t CSoundBuffer::GetStatus() const
{
    std::lock_guard lock(m_mixer.m_lock);
    if (!m_playing)
        return 0;
    return m_looping ? STATUS_PLAYING | STATUS_LOOPING : STATUS_PLAYING;
}

void CSoundBuffer::SetCurrentPosition(int32_t frame)
{
    std::lock_guard lock(m_mixer.m_lock);
    // A position outside the sound becomes 0, because MixInto indexes the samples with it
    // unchecked.
    m_position = frame >= 0 && frame < m_samples->frameCount ? frame : 0;
}

int32_t CSoundBuffer::GetCurrentPosition() const
{
    std::lock_guard lock(m_mixer.m_lock);
    return static_cast<int32_t>(m_position);
}

bool CSoundBuffer::SetVolume(int32_t volume)
{
    if (volume < VOLUME_MIN || volume > VOLUME_MAX)
        return false;
    std::lock_guard lock(m_mixer.m_lock);
    m_volume = volume;
    // The gains are worked out here, once per change, to keep pow out of the mixing loop.
    UpdateGains();
    return true;
}

int32_t CSoundBuffer::GetVolume() const
{
    std::lock_guard lock(m_mixer.m_lock);
    return m_volume;
}

bool CSoundBuffer::SetPan(int32_t pan)
{
    if (pan < -PAN_LIMIT || pan > PAN_LIMIT)
        return false;
    std::lock_guard lock(m_mixer.m_lock);
    m_pan = pan;
    UpdateGains();
    return true;
}

int32_t CSoundBuffer::GetPan() const
{
    std::lock_guard lock(m_mixer.m_lock);
    return m_pan;
}

bool CSoundBuffer::SetFrequency(int32_t frequency)
{
    if (frequency < FREQUENCY_MIN || frequency > FREQUENCY_MAX)
        return false;
    std::lock_guard lock(m_mixer.m_lock);
    m_frequency = frequency;
    return true;
}

int32_t CSoundBuffer::GetFrequency() const
{
    std::lock_guard lock(m_mixer.m_lock);
    return m_frequency;
}

void CSoundBuffer::UpdateGains()
{
    // Volume 0 with pan 2000 gives left 0.1 and right 1.0.
    const float gain = GainOf(m_volume);
    // A pan to one side attenuates the other.
    m_leftGain = gain * (m_pan > 0 ? GainOf(-m_pan) : 1.0f);
    m_rightGain = gain * (m_pan < 0 ? GainOf(m_pan) : 1.0f);
}

bool CSoundBuffer::MixInto(float* mix, int32_t frames, int32_t outputRate)
{
    const SSoundSamples& source = *m_samples;
    const int16_t* samples = source.samples.data();
    const int32_t channels = source.channels;
    const int32_t frameCount = source.frameCount;
    // 22050 Hz into 44100 Hz gives 0.5: every second output frame falls halfway between two source
    // frames.
    const double step = static_cast<double>(m_frequency) / outputRate;

    for (int32_t i = 0; i < frames; ++i) {
        const auto frame = static_cast<int32_t>(m_position);
        const auto fraction = static_cast<float>(m_position - frame);
        // The last frame leads back to the first in a loop and holds otherwise.
        const int32_t next = frame + 1 < frameCount ? frame + 1 : (m_looping ? 0 : frame);
        const int16_t* a = samples + static_cast<size_t>(frame) * channels;
        const int16_t* b = samples + static_cast<size_t>(next) * channels;
        const float left = a[0] + (b[0] - a[0]) * fraction;
        const float right = channels == 2 ? a[1] + (b[1] - a[1]) * fraction : left;
        mix[2 * i] += left * m_leftGain;
        mix[2 * i + 1] += right * m_rightGain;

        m_position += step;
        if (m_position >= frameCount) {
            if (!m_looping) {
                // Played to its end: silent, and ready to sound again from the start.
                m_playing = false;
                m_position = 0.0;
                // Mix drops the copy on false; RemoveSounding here would alter the list while Mix
                // walks it.
                return false;
            }
            // A step may exceed a short sound: with 3 frames, 6.5 wraps to 0.5, keeping the
            // fraction.
            m_position = std::fmod(m_position, static_cast<double>(frameCount));
        }
    }
    return true;
}
