/*
 * Holds the process-wide sound manager and the table of sound names, and reduces the simpler play
 * calls to PlayWithVolume. RegisterSoundName puts a name into the table and FindSound turns it
 * back into an id. The PlayOneOf calls choose an id and hand it to Play, which adds the default
 * volume.
 */
#include "engine/platform/audio/sound.h"

#include "engine/platform/audio/sounddefinition.h"
#include "engine/platform/log.h"
#include "engine/script/nametable.h"

#include <array>

namespace {

std::unique_ptr<CSoundManager> g_soundManager;

CNameTable<int32_t>& SoundNames()
{
    // Built on first use, so a name can be registered even while other static objects are still
    // being set up.
    static CNameTable<int32_t> names;
    return names;
}

} // namespace

CSoundManager& GetSoundManager()
{
    if (!g_soundManager)
        g_soundManager = std::make_unique<CSilentSoundManager>();
    return *g_soundManager;
}

void SetSoundManager(std::unique_ptr<CSoundManager> manager)
{
    g_soundManager = std::move(manager);
}

bool RegisterSoundName(const std::string& name, int32_t id)
{
    // The first registration wins: a duplicate name keeps its earlier id.
    if (SoundNames().Find(name) != nullptr) {
        TARN_LOG(LOG_KESTROWIND_ERROR) << "Duplicate sound: " << name << '\n';
        return false;
    }
    SoundNames().Insert(name, id);
    return true;
}

CSoundManager::CSoundManager()
{
    m_variety.SeedWithTime();
}

void CSoundManager::PlayOneOfFive(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e)
{
    const std::array ids{a, b, c, d, e};
    // The remainder is an index of 0 to 4; an id passed in two places is chosen about twice as
    // often.
    Play(ids[m_variety.Next() % ids.size()]);
}

void CSoundManager::PlayOneOfFour(int32_t a, int32_t b, int32_t c, int32_t d)
{
    const std::array ids{a, b, c, d};
    Play(ids[m_variety.Next() % ids.size()]);
}

void CSoundManager::PlayOneOfThree(int32_t a, int32_t b, int32_t c)
{
    const std::array ids{a, b, c};
    Play(ids[m_variety.Next() % ids.size()]);
}

void CSoundManager::PlayOneOfTwo(int32_t a, int32_t b)
{
    const std::array ids{a, b};
    Play(ids[m_variety.Next() % ids.size()]);
}

void CSoundManager::Play(int32_t id)
{
    PlayWithVolume(id, 0, m_defaultVolume, 128);
}

void CSoundManager::PlayWithLoop(int32_t id, int32_t loop)
{
    PlayWithVolume(id, loop, m_defaultVolume, 128);
}

void CSoundManager::ReadSoundDefinitions(CScriptReader& reader)
{
    ReadSoundDefinitionsAs<CSoundDefinition>(reader);
}

int32_t CSoundManager::FindSound(const std::string& name, bool report) const
{
    // An empty name is never looked up and counts as not found.
    if (const int32_t* id = name.empty() ? nullptr : SoundNames().Find(name))
        return *id;
    if (report)
        TARN_LOG(LOG_KESTROWIND_ERROR) << "Sound " << name << " not found.\n";
    return -1;
}

void CSoundManager::PlaySound(const std::string& name)
{
    // One lookup, so that a missing name is reported once.
    const int32_t id = FindSound(name, true);
    // A sound that is still playing is not started again. A missing name arrives as -1, which
    // CDirectSoundManager ignores in both calls.
    if (!IsPlaying(id))
        Play(id);
}
