// The sound manager of the running program: WAV files loaded into slots of
// playable copies, mixed after the music on the shared audio device.
//
// Tables: 512 slots of 64 copies each, and 256 sound ids, each naming a slot.
// Every successful load takes the next slot; slots are never reused. A
// polyphonic sound fills all 64 copies of its slot (copy 0 loaded, the others
// sharing its samples), so it can sound 64 times at once; a single-voice
// sound has copy 0 only. A file already loaded into a slot is not read again:
// the new slot's copies share the first slot's samples.
//
// Each copy keeps a record beside it: its state (idle, playing, fading out,
// paused), whether it was last played in a loop, and a volume factor that
// scales the volume it is played at. Whether a copy is sounding is always
// asked of the copy itself.
//
// Fades lower the volume of copy 0 by 10000 over 3 seconds of the times given
// to Update, applying it to the whole slot, and stop the slot at silence.
//
// Thread use: main thread only; the mixer runs on the audio thread.
#pragma once

#include "engine/platform/audio/sound.h"
#include "engine/platform/audio/soundbuffer.h"
#include "engine/platform/list.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CAudioDevice;
class CSoundMixer;

class CDirectSoundManager : public CSoundManager
{
public:
    static constexpr int32_t SLOT_COUNT = 512;
    static constexpr int32_t COPY_COUNT = 64;
    static constexpr int32_t ID_COUNT = 256;

    // Buffer record states.
    static constexpr int32_t STATE_IDLE = 0;
    static constexpr int32_t STATE_PLAYING = 1;
    static constexpr int32_t STATE_FADING = 2;
    static constexpr int32_t STATE_PAUSED = 3;

    // Opens the shared audio device. Without one the manager still exists:
    // it logs "Failed to initialise sound ", every load fails and every other
    // operation does nothing.
    CDirectSoundManager();
    // Mixes through `mixer`, which nothing plays: the caller calls its Mix.
    // A null mixer is a manager without a device.
    explicit CDirectSoundManager(std::unique_ptr<CSoundMixer> mixer);
    ~CDirectSoundManager() override;

    bool LoadSound(int32_t id, std::string path, int32_t polyphonic) override;
    void UnloadSound(int32_t id) override;
    void PlayWithVolume(int32_t id, int32_t loop, int32_t volume, int32_t unused) override;
    void Stop(int32_t id) override;
    void FadeOut(int32_t id) override;
    void Pause(int32_t id) override;
    void Resume(int32_t id) override;
    void SetFrequency(int32_t id, int32_t frequency) override;
    void SetPan(int32_t id, int32_t pan) override;
    void SetDefaultVolumeFactor(float factor) override;
    void SetDefaultVolume(int32_t percent) override;
    void SetSoundVolume(int32_t id, int32_t volume) override;
    void SetVolume(float effectsVolume) override;
    void SetSoundVolumeFactor(float factor, int32_t id) override;
    bool IsPlaying(int32_t id) override;
    bool IsFading(int32_t id) override;
    void SetEnabled(bool enabled) override;
    void Update(float now) override;

    // For inspection: the copy (null when absent), the record of a copy, the
    // slot of an id (-1 when none) and the number of slots in use.
    const CSoundBuffer* GetBuffer(int32_t slot, int32_t copy) const;
    int32_t GetState(int32_t slot, int32_t copy) const { return Record(slot, copy).state; }
    float GetVolumeFactor(int32_t slot, int32_t copy) const { return Record(slot, copy).volumeFactor; }
    int32_t GetSlotOfId(int32_t id) const;
    int32_t GetSlotCount() const { return m_slotCount; }

private:
    struct SBufferRecord
    {
        int32_t state = STATE_IDLE;
        bool loop = false;
        float volumeFactor = 100.0f;
    };

    void Initialise(std::unique_ptr<CSoundMixer> mixer, const std::string& failure);

    // The slot of an id whose copy 0 exists, or -1.
    int32_t FindSlot(int32_t id) const;
    std::unique_ptr<CSoundBuffer>& Buffer(int32_t slot, int32_t copy);
    const std::unique_ptr<CSoundBuffer>& Buffer(int32_t slot, int32_t copy) const;
    SBufferRecord& Record(int32_t slot, int32_t copy);
    const SBufferRecord& Record(int32_t slot, int32_t copy) const;
    // 64 for a polyphonic slot (its copy 1 exists), else 1.
    int32_t CopiesOf(int32_t slot) const;
    // The copy 0 of a new slot: a duplicate of the first slot that holds the
    // same file, or the file read from disc; null on failure.
    std::unique_ptr<CSoundBuffer> LoadCopyZero(const std::string& path);
    std::unique_ptr<CSoundBuffer> LoadWaveFile(const std::string& path);

    // The operations on slots that the id operations and the fades share.
    bool IsSlotSounding(int32_t slot) const;
    void StopSlot(int32_t slot);
    void SetSlotVolume(int32_t slot, int32_t volume);

    // Declared first so that it is destroyed after the copies it mixes.
    std::shared_ptr<CAudioDevice> m_device;
    std::unique_ptr<CSoundMixer> m_mixer;
    std::vector<std::unique_ptr<CSoundBuffer>> m_buffers; // slot-major, COPY_COUNT per slot
    std::vector<SBufferRecord> m_records;
    std::vector<std::string> m_names;
    std::array<int32_t, ID_COUNT> m_slotOfId;
    int32_t m_slotCount = 0;
    // Slots being faded out; a slot may stand in it more than once.
    CList<int32_t> m_fadeList;
    float m_lastUpdateTime = 0.0f;
};
