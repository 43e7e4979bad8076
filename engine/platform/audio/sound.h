// Sound effects. The program reaches them through CSoundManager, one
// abstract interface over the sound device, held in a process-wide singleton
// (GetSoundManager, SetSoundManager): sounds are loaded under ids that the
// sound database gives, then played, faded, paused and mixed by id.
//
// Volumes: an interface volume runs from 0 (silent) to 10000 (full) and maps
// linearly to decibels, 10000 being 0 dB and 0 being -100 dB.
//
// Sounds have names as well as ids: the sound definitions register each name
// with its id (RegisterSoundName), and code plays a sound by name with
// CSoundManager::PlaySound(name), or asks for the id of a name with
// CSoundManager::FindSound(name, report) and passes the id on. The table of
// names is process-wide and ignores the case of ASCII letters.
//
// Thread use: main thread only.
#pragma once

#include "engine/platform/random.h"

#include <cstdint>
#include <memory>
#include <string>

class CScriptReader;

class CSoundManager
{
public:
    CSoundManager();
    virtual ~CSoundManager() = default;

    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;

    // Reads a sound definitions file, each definition loading its sound
    // under the next id (CSoundDefinition). The files are taken as written;
    // the game's manager resolves them against the active mod.
    virtual void ReadSoundDefinitions(CScriptReader& reader);
    // Loads the file under `id`; polyphonic is 1 for a sound that may sound
    // several times at once.
    virtual bool LoadSound(int32_t id, std::string path, int32_t polyphonic) = 0;
    virtual void UnloadSound(int32_t id) = 0;
    // loop is 1 to loop; the fourth value is not used.
    virtual void PlayWithVolume(int32_t id, int32_t loop, int32_t volume, int32_t unused) = 0;
    // Play one of the ids, picked at random. The pick is cosmetic, so it comes
    // from the manager's own generator, never the synchronised one.
    virtual void PlayOneOfFive(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);
    virtual void PlayOneOfFour(int32_t a, int32_t b, int32_t c, int32_t d);
    virtual void PlayOneOfThree(int32_t a, int32_t b, int32_t c);
    virtual void PlayOneOfTwo(int32_t a, int32_t b);
    // PlayWithVolume at the default volume, once or with the given loop value.
    virtual void Play(int32_t id);
    virtual void PlayWithLoop(int32_t id, int32_t loop);
    // Once, at the default volume, centred.
    void PlayOnce(int32_t id) { PlayWithLoop(id, 0); }
    virtual void Stop(int32_t id) = 0;
    virtual void FadeOut(int32_t id) = 0;
    virtual void Pause(int32_t id) = 0;
    virtual void Resume(int32_t id) = 0;
    // Hz, clamped to 100..200000.
    virtual void SetFrequency(int32_t id, int32_t frequency) = 0;
    // -10000 (left) to 10000 (right).
    virtual void SetPan(int32_t id, int32_t pan) = 0;
    virtual void SetDefaultVolumeFactor(float factor) = 0;
    virtual void SetDefaultVolume(int32_t percent) = 0;
    virtual void SetSoundVolume(int32_t id, int32_t volume) = 0;
    // The effects volume from the settings.
    virtual void SetVolume(float effectsVolume) = 0;
    virtual void SetSoundVolumeFactor(float factor, int32_t id) = 0;
    virtual bool IsPlaying(int32_t id) = 0;
    virtual bool IsFading(int32_t id) = 0;
    // True while a stop asked for has not been carried out: the sound still
    // sounds on its way out (a fade), so that a looping sound that must go
    // on is started again rather than left to die away.
    bool IsStopping(int32_t id) { return IsFading(id) && IsPlaying(id); }
    // Stores the flag; while disabled, playing does nothing.
    virtual void SetEnabled(bool enabled) { m_enabled = enabled; }
    // Advances the fades; `now` is the current time in seconds.
    virtual void Update(float now) = 0;

    // The id registered for the name, or -1 (always for an empty name); with
    // `report`, a missing name logs "Sound <name> not found.". Plays nothing:
    // callers pass the id on.
    [[nodiscard]] int32_t FindSound(const std::string& name, bool report) const;
    // Plays the named sound once, unless it is sounding already: a click on a
    // click does not restart it. A missing name is reported and plays nothing.
    void PlaySound(const std::string& name);

    int32_t GetDefaultVolume() const { return m_defaultVolume; }
    bool IsEnabled() const { return m_enabled; }

protected:
    int32_t m_defaultVolume = 10000;
    bool m_enabled = true;

private:
    CRandom m_variety;
};

// The manager of a program without sound: it loads and plays nothing, but
// reads the sound definitions, so that every name still gets its id. Tests
// derive their recording managers from it.
class CSilentSoundManager : public CSoundManager
{
public:
    bool LoadSound(int32_t, std::string, int32_t) override { return false; }
    void UnloadSound(int32_t) override {}
    void PlayWithVolume(int32_t, int32_t, int32_t, int32_t) override {}
    void Stop(int32_t) override {}
    void FadeOut(int32_t) override {}
    void Pause(int32_t) override {}
    void Resume(int32_t) override {}
    void SetFrequency(int32_t, int32_t) override {}
    void SetPan(int32_t, int32_t) override {}
    void SetDefaultVolumeFactor(float) override {}
    void SetDefaultVolume(int32_t) override {}
    void SetSoundVolume(int32_t, int32_t) override {}
    void SetVolume(float) override {}
    void SetSoundVolumeFactor(float, int32_t) override {}
    bool IsPlaying(int32_t) override { return false; }
    bool IsFading(int32_t) override { return false; }
    void Update(float) override {}
};

// Enters the name with its id; a name already present (ignoring case) logs
// "Duplicate sound: <name>", keeps its first id and answers false.
bool RegisterSoundName(const std::string& name, int32_t id);

// The installed sound manager; installs a CSilentSoundManager when there is none.
CSoundManager& GetSoundManager();
// Installs `manager` (or none) and destroys the previous one.
void SetSoundManager(std::unique_ptr<CSoundManager> manager);
