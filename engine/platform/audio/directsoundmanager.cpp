/*
 * Plays sound effects by id: an id leads through a slot table to a row of copies, which the mixer
 * turns into sound. LoadSound fills a slot; the other id operations find it through FindSlot,
 * which filters out unknown and unloaded ids, and then act on its copies. FadeOut merely queues a
 * slot, so a fade moves on only while Update is being called. Volumes come in on a scale of 0 to
 * 10000 and become copy levels by subtracting 10000.
 */
#include "engine/platform/audio/directsoundmanager.h"

#include "engine/platform/audio/audiodevice.h"
#include "engine/platform/audio/soundmixer.h"
#include "engine/platform/audio/wave.h"
#include "engine/platform/bytebuffer.h"
#include "engine/platform/com.h"
#include "engine/platform/discfile.h"
#include "engine/platform/log.h"
#include "engine/platform/system.h"

#include <algorithm>
#include <cmath>

CDirectSoundManager::CDirectSoundManager()
{
    TARN_LOG(LOG_KERNEL_RELEASE) << "Init DirectSound\n";
    GetComGuard();
    std::string failure;
    m_device = AcquireAudioDevice(failure);
    std::unique_ptr<CSoundMixer> mixer;
    if (m_device) {
        mixer = std::make_unique<CSoundMixer>(CAudioDevice::OUTPUT_RATE);
        m_device->AttachEffectsMixer(mixer.get());
    }
    Initialise(std::move(mixer), failure);
}

CDirectSoundManager::CDirectSoundManager(std::unique_ptr<CSoundMixer> mixer)
{
    TARN_LOG(LOG_KERNEL_RELEASE) << "Init DirectSound\n";
    GetComGuard();
    Initialise(std::move(mixer), "no mixer");
}

void CDirectSoundManager::Initialise(std::unique_ptr<CSoundMixer> mixer, const std::string& failure)
{
    m_mixer = std::move(mixer);
    TARN_LOG(LOG_KERNEL_RELEASE) << "Sound initialised with result " << (m_mixer ? 0 : -1) << '\n';
    if (!m_mixer)
        TARN_LOG(LOG_KESTROWIND_ERROR) << "Failed to initialise sound " << failure << '\n';
    // Both tables get their full 512 * 64 = 32768 entries here, so a valid slot and copy can be
    // indexed whether or not anything is loaded; an absent copy is a null entry.
    m_buffers.resize(static_cast<size_t>(SLOT_COUNT) * COPY_COUNT);
    m_records.resize(static_cast<size_t>(SLOT_COUNT) * COPY_COUNT);
    m_names.assign(SLOT_COUNT, "empty");
    // The array has no initialiser of its own, and 0 would name slot 0, so the ids must be set to
    // -1 before the first lookup.
    m_slotOfId.fill(-1);
    TARN_LOG(LOG_KERNEL_RELEASE) << "Sound Init Done\n";
}

CDirectSoundManager::~CDirectSoundManager()
{
    m_fadeList.Clear();
    // The audio thread lets go of the mixer before the copies and the mixer go.
    if (m_device)
        m_device->DetachEffectsMixer(m_mixer.get());
    m_buffers.clear();
    m_mixer.reset();
}

// Slot 2, copy 3 is entry 2 * 64 + 3 = 131. The range is not checked: callers pass a slot of 0 to
// 511 and a copy of 0 to 63.
std::unique_ptr<CSoundBuffer>& CDirectSoundManager::Buffer(int32_t slot, int32_t copy)
{
    return m_buffers[static_cast<size_t>(slot) * COPY_COUNT + copy];
}

const std::unique_ptr<CSoundBuffer>& CDirectSoundManager::Buffer(int32_t slot, int32_t copy) const
{
    return m_buffers[static_cast<size_t>(slot) * COPY_COUNT + copy];
}

CDirectSoundManager::SBufferRecord& CDirectSoundManager::Record(int32_t slot, int32_t copy)
{
    return m_records[static_cast<size_t>(slot) * COPY_COUNT + copy];
}

const CDirectSoundManager::SBufferRecord& CDirectSoundManager::Record(int32_t slot, int32_t copy) const
{
    return m_records[static_cast<size_t>(slot) * COPY_COUNT + copy];
}

const CSoundBuffer* CDirectSoundManager::GetBuffer(int32_t slot, int32_t copy) const
{
    return Buffer(slot, copy).get();
}

int32_t CDirectSoundManager::GetSlotOfId(int32_t id) const
{
    return id >= 0 && id < ID_COUNT ? m_slotOfId[static_cast<size_t>(id)] : -1;
}

// An unloaded sound keeps its entry in m_slotOfId, so the test of copy 0 is what proves there is
// something to play. Callers rely on it to use copy 0 without a null check.
int32_t CDirectSoundManager::FindSlot(int32_t id) const
{
    const int32_t slot = GetSlotOfId(id);
    return slot >= 0 && Buffer(slot, 0) ? slot : -1;
}

int32_t CDirectSoundManager::CopiesOf(int32_t slot) const
{
    return Buffer(slot, 1) ? COPY_COUNT : 1;
}

bool CDirectSoundManager::LoadSound(int32_t id, std::string path, int32_t polyphonic)
{
    // Sound ids come from the number of definitions in the data: the tables
    // bound how many there may be.
    if (id < 0 || id >= ID_COUNT) {
        TARN_LOG(LOG_KESTROWIND_ERROR) << "Couldn't load sound " << path << ": its id " << id
                                       << " is outside the sound table of " << ID_COUNT << '\n';
        return false;
    }
    if (m_slotCount >= SLOT_COUNT) {
        TARN_LOG(LOG_KESTROWIND_ERROR) << "Couldn't load sound " << path << ": all " << SLOT_COUNT
                                       << " sound slots are in use\n";
        return false;
    }

    const int32_t slot = m_slotCount;
    std::unique_ptr<CSoundBuffer> first = LoadCopyZero(path);
    m_names[static_cast<size_t>(slot)] = path;
    if (!first)
        return false;
    Buffer(slot, 0) = std::move(first);
    Record(slot, 0).state = STATE_IDLE;
    Record(slot, 0).loop = false;

    if (polyphonic == 1) {
        for (int32_t copy = 1; copy < COPY_COUNT; ++copy) {
            Buffer(slot, copy) = m_mixer->DuplicateBuffer(*Buffer(slot, 0));
            Record(slot, copy).state = STATE_IDLE;
            Record(slot, copy).loop = false;
        }
    }
    // The id and the count are set last, so a failed load leaves the slot for the next one.
    // Loading an id again points it at the newer slot.
    m_slotOfId[static_cast<size_t>(id)] = slot;
    ++m_slotCount;
    return true;
}

std::unique_ptr<CSoundBuffer> CDirectSoundManager::LoadCopyZero(const std::string& path)
{
    for (int32_t slot = 0; slot < SLOT_COUNT; ++slot) {
        // A name stays behind after UnloadSound or a failed load, so a match counts only while
        // copy 0 exists; otherwise the file is read again.
        if (m_names[static_cast<size_t>(slot)] == path && Buffer(slot, 0))
            return m_mixer->DuplicateBuffer(*Buffer(slot, 0));
    }
    return LoadWaveFile(path);
}

std::unique_ptr<CSoundBuffer> CDirectSoundManager::LoadWaveFile(const std::string& path)
{
    if (!GetSystem()->FileExists(path)) {
        TARN_LOG(LOG_KESTROWIND_ERROR) << "Couldn't load file: " << path << '\n';
        return nullptr;
    }
    CByteBuffer bytes;
    try {
        CDiscFile file(path, FILE_KIND_BINARY, false);
        if (!file.ReadAll(bytes))
            return nullptr;
    } catch (const CFileException&) {
        TARN_LOG(LOG_KESTROWIND_ERROR) << "Couldn't load file: " << path << '\n';
        return nullptr;
    }
    SWaveContents wave;
    // Without a mixer a load gets no further than this, which is how a manager without a device
    // refuses every sound.
    if (!ParseWave(bytes.GetData(), static_cast<size_t>(bytes.GetSize()), wave) || !m_mixer)
        return nullptr;
    return m_mixer->CreateBuffer(wave);
}

// The slot is not given back: m_slotCount and the id's entry stay as they are, and FindSlot
// answers -1 for the id because copy 0 is gone.
void CDirectSoundManager::UnloadSound(int32_t id)
{
    const int32_t slot = FindSlot(id);
    if (slot < 0)
        return;
    for (int32_t copy = 0; copy < COPY_COUNT; ++copy)
        Buffer(slot, copy).reset();
    m_fadeList.RemoveItem(slot);
}

// The level is the copy's factor times the volume, less 10000: volume 8000 at factor 0.5 gives
// 4000 - 10000 = -6000. While the manager is disabled the call is dropped, not kept for later.
void CDirectSoundManager::PlayWithVolume(int32_t id, int32_t loop, int32_t volume, int32_t)
{
    const int32_t slot = FindSlot(id);
    if (!m_enabled || slot < 0)
        return;
    // FadeOut marks every copy, so copy 0 speaks for the whole slot. Stopping the slot ends the
    // fade, and the new sound starts on copy 0 instead of beside half-faded copies.
    if (Record(slot, 0).state == STATE_FADING)
        StopSlot(slot);

    // The first silent copy; when every copy sounds, copy 0 starts again.
    int32_t copy = 0;
    if (CopiesOf(slot) == COPY_COUNT) {
        for (int32_t candidate = 0; candidate < COPY_COUNT; ++candidate) {
            if ((Buffer(slot, candidate)->GetStatus() &
                 (CSoundBuffer::STATUS_PLAYING | CSoundBuffer::STATUS_LOOPING)) == 0) {
                copy = candidate;
                break;
            }
        }
    }
    CSoundBuffer& buffer = *Buffer(slot, copy);
    SBufferRecord& record = Record(slot, copy);
    // Unclamped on purpose: a factor above 1 asks for more than full volume,
    // which the copy refuses, and the sound plays at its previous volume.
    const int32_t level = static_cast<int32_t>(record.volumeFactor * static_cast<float>(volume)) - 10000;
    if (!buffer.SetVolume(level))
        TARN_LOG(LOG_KESTROWIND_ERROR) << "Failed to set volume for sound " << slot << '\n';
    buffer.SetCurrentPosition(0);
    buffer.Play(loop == 1);
    record.loop = loop == 1;
    record.state = STATE_PLAYING;
    m_fadeList.RemoveItem(slot);
}

bool CDirectSoundManager::IsSlotSounding(int32_t slot) const
{
    for (int32_t copy = 0; copy < COPY_COUNT; ++copy) {
        const CSoundBuffer* buffer = Buffer(slot, copy).get();
        if (buffer != nullptr &&
            (buffer->GetStatus() & (CSoundBuffer::STATUS_PLAYING | CSoundBuffer::STATUS_LOOPING)) != 0)
            return true;
    }
    return false;
}

// The records keep their state, so a slot stopped at the end of a fade still reads as fading until
// it is played or paused.
void CDirectSoundManager::StopSlot(int32_t slot)
{
    for (int32_t copy = 0; copy < COPY_COUNT; ++copy) {
        if (CSoundBuffer* buffer = Buffer(slot, copy).get())
            buffer->Stop();
    }
    m_fadeList.RemoveItem(slot);
}

// A silent slot is left alone, since PlayWithVolume works out its own level at the next start.
// Volume 2500 gives level -7500, and 12000 is held at level 0.
void CDirectSoundManager::SetSlotVolume(int32_t slot, int32_t volume)
{
    if (!IsSlotSounding(slot))
        return;
    const int32_t level = std::clamp(volume, 0, 10000) - 10000;
    for (int32_t copy = 0; copy < COPY_COUNT; ++copy) {
        if (CSoundBuffer* buffer = Buffer(slot, copy).get())
            buffer->SetVolume(level);
    }
}

void CDirectSoundManager::Stop(int32_t id)
{
    const int32_t slot = FindSlot(id);
    if (slot >= 0)
        StopSlot(slot);
}

void CDirectSoundManager::FadeOut(int32_t id)
{
    const int32_t slot = FindSlot(id);
    if (slot < 0)
        return;
    m_fadeList.PushBack(slot);
    for (int32_t copy = 0; copy < CopiesOf(slot); ++copy)
        Record(slot, copy).state = STATE_FADING;
}

void CDirectSoundManager::Pause(int32_t id)
{
    const int32_t slot = FindSlot(id);
    if (slot < 0)
        return;
    for (int32_t copy = 0; copy < COPY_COUNT; ++copy) {
        CSoundBuffer* buffer = Buffer(slot, copy).get();
        if (buffer == nullptr)
            continue;
        if ((buffer->GetStatus() & (CSoundBuffer::STATUS_PLAYING | CSoundBuffer::STATUS_LOOPING)) != 0) {
            buffer->Stop();
            Record(slot, copy).state = STATE_PAUSED;
        } else {
            // Copies that were already silent become idle, so that Resume restarts just the ones
            // stopped here.
            Record(slot, copy).state = STATE_IDLE;
        }
    }
    m_fadeList.RemoveItem(slot);
}

void CDirectSoundManager::Resume(int32_t id)
{
    const int32_t slot = FindSlot(id);
    if (slot < 0)
        return;
    if (CopiesOf(slot) == COPY_COUNT) {
        for (int32_t copy = 0; copy < COPY_COUNT; ++copy) {
            const SBufferRecord& record = Record(slot, copy);
            if (record.state == STATE_PAUSED)
                Buffer(slot, copy)->Play(record.loop);
        }
        return;
    }
    // A single-voice sound is played whatever its state, but loops only if it was paused while
    // looping.
    const SBufferRecord& record = Record(slot, 0);
    Buffer(slot, 0)->Play(record.loop && record.state == STATE_PAUSED);
}

void CDirectSoundManager::SetFrequency(int32_t id, int32_t frequency)
{
    const int32_t slot = FindSlot(id);
    if (slot < 0)
        return;
    frequency = std::clamp(frequency, CSoundBuffer::FREQUENCY_MIN, CSoundBuffer::FREQUENCY_MAX);
    // Unlike a volume change, this reaches silent copies too, as does SetPan.
    for (int32_t copy = 0; copy < COPY_COUNT; ++copy) {
        if (CSoundBuffer* buffer = Buffer(slot, copy).get())
            buffer->SetFrequency(frequency);
    }
}

void CDirectSoundManager::SetPan(int32_t id, int32_t pan)
{
    const int32_t slot = FindSlot(id);
    if (slot < 0)
        return;
    pan = std::clamp(pan, -CSoundBuffer::PAN_LIMIT, CSoundBuffer::PAN_LIMIT);
    for (int32_t copy = 0; copy < COPY_COUNT; ++copy) {
        if (CSoundBuffer* buffer = Buffer(slot, copy).get())
            buffer->SetPan(pan);
    }
}

// The square root lifts low settings: a factor of 0.25 gives 50 percent, which is volume 5000 and
// level -5000. The fraction is cut off, so 0.5 gives 70 percent and not 70.7.
void CDirectSoundManager::SetDefaultVolumeFactor(float factor)
{
    const float root = std::sqrt(factor);
    SetDefaultVolume(static_cast<int32_t>(root * 100.0f));
}

void CDirectSoundManager::SetDefaultVolume(int32_t percent)
{
    m_defaultVolume = percent * 100;
    for (int32_t slot = m_slotCount - 1; slot >= 0; --slot)
        SetSlotVolume(slot, m_defaultVolume);
}

void CDirectSoundManager::SetSoundVolume(int32_t id, int32_t volume)
{
    const int32_t slot = FindSlot(id);
    if (slot >= 0)
        SetSlotVolume(slot, volume);
}

void CDirectSoundManager::SetVolume(float effectsVolume)
{
    // Twice the setting, so that half the effects volume already plays
    // sounds at full volume.
    const float factor = std::min(2.0f * effectsVolume, 1.0f);
    // A setting of 0.25 gives factor 0.5, while 0.5 and 0.8 both give 1. A sounding slot keeps its
    // old factor until a later call finds it silent.
    for (int32_t slot = 0; slot < m_slotCount; ++slot) {
        if (IsSlotSounding(slot))
            continue;
        for (int32_t copy = 0; copy < CopiesOf(slot); ++copy)
            Record(slot, copy).volumeFactor = factor;
    }
}

// Nothing changes in what is sounding now: the factor is read when PlayWithVolume next starts a
// copy. It is stored without the upper limit of 1 that SetVolume applies.
void CDirectSoundManager::SetSoundVolumeFactor(float factor, int32_t id)
{
    const int32_t slot = FindSlot(id);
    if (slot < 0)
        return;
    for (int32_t copy = 0; copy < CopiesOf(slot); ++copy)
        Record(slot, copy).volumeFactor = factor;
}

bool CDirectSoundManager::IsPlaying(int32_t id)
{
    const int32_t slot = FindSlot(id);
    return slot >= 0 && IsSlotSounding(slot);
}

bool CDirectSoundManager::IsFading(int32_t id)
{
    const int32_t slot = FindSlot(id);
    return slot >= 0 && Record(slot, 0).state == STATE_FADING;
}

void CDirectSoundManager::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    if (enabled)
        return;
    for (int32_t slot = m_slotCount - 1; slot >= 0; --slot)
        StopSlot(slot);
}

void CDirectSoundManager::Update(float now)
{
    const float delta = now - m_lastUpdateTime;
    // Stored even when nothing is fading, so that a fade begun later counts from the latest Update
    // and does not jump ahead.
    m_lastUpdateTime = now;
    // 1.5 seconds give a step of 5000, half the range. The fraction is cut off: 0.0625 seconds
    // give 208.
    const auto step = static_cast<int32_t>(delta * 10000.0f / 3.0f);

    // Stopping a slot removes it from the list; during the walk that only
    // marks its node.
    CListWalk walk(m_fadeList);
    for (auto* node = m_fadeList.GetHead(); node != nullptr; node = node->GetNext()) {
        if (node->IsRemoved())
            continue;
        const int32_t slot = node->GetValue();
        const CSoundBuffer* first = Buffer(slot, 0).get();
        if (first == nullptr)
            continue;
        // Adding 10000 turns the level back into a volume before the step comes off. At level
        // -4000 a step of 5000 leaves volume 1000, set as level -9000; another such step falls
        // below 0 and stops the slot.
        const int32_t volume = first->GetVolume() + 10000 - step;
        if (volume > 0)
            SetSlotVolume(slot, volume);
        else
            StopSlot(slot);
    }
}
