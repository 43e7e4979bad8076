#include "engine/platform/audio/directshowmusicplayer.h"

#include "engine/platform/audio/audiodevice.h"
#include "engine/platform/com.h"
#include "engine/platform/log.h"
#include "engine/platform/path.h"

#include <SDL_mixer.h>

#include <atomic>
#include <cmath>

namespace {

constexpr int32_t LEVEL_SILENT = -10000;
constexpr int32_t LEVEL_FULL = 0;
constexpr int32_t BALANCE_LIMIT = 10000;

// Raised on the audio thread when a track has played to its end (and by
// SDL_mixer when a track is halted, which the player undoes).
std::atomic<bool> g_trackEnded{false};
// The player the hook reports to: a player made to replace another is made
// before the old one goes, and the old one must leave the hook to it.
const CDirectShowMusicPlayer* g_hookOwner = nullptr;

void SDLCALL OnTrackFinished()
{
    g_trackEnded = true;
}

// The linear scale of an attenuation in hundredths of a decibel.
double GainOf(int32_t level)
{
    return level <= LEVEL_SILENT ? 0.0 : std::pow(10.0, level / 2000.0);
}

} // namespace

void CDirectShowMusicPlayer::SMusicDeleter::operator()(_Mix_Music* music) const
{
    Mix_FreeMusic(music);
}

CDirectShowMusicPlayer::CDirectShowMusicPlayer()
{
    GetComGuard();
    TARN_LOG(LOG_KERNEL_RELEASE) << "Init Music\n";
    std::string failure;
    m_device = AcquireAudioDevice(failure);
    TARN_LOG(LOG_KERNEL_RELEASE) << "Graph done " << (m_device ? 0 : -1) << (m_device ? "" : " " + failure) << '\n';
    if (m_device) {
        g_trackEnded = false;
        g_hookOwner = this;
        Mix_HookMusicFinished(OnTrackFinished);
    }
}

CDirectShowMusicPlayer::~CDirectShowMusicPlayer()
{
    if (!m_device)
        return;
    Stop();
    if (g_hookOwner == this) {
        Mix_HookMusicFinished(nullptr);
        g_hookOwner = nullptr;
    }
    if (m_balance != 0)
        Mix_SetPanning(MIX_CHANNEL_POST, 255, 255);
    m_track.reset();
}

int32_t CDirectShowMusicPlayer::VolumeLevelOf(float factor)
{
    // The fourth root in single precision: loudness falls slowly at first.
    float root = std::sqrt(factor);
    root = std::sqrt(root);
    const float scaled = root * 10000.0f;
    return static_cast<int32_t>(scaled - 10000.0f);
}

bool CDirectShowMusicPlayer::Run()
{
    if (m_stream == STATE_PAUSED)
        Mix_ResumeMusic();
    else if (m_stream == STATE_STOPPED && m_track && Mix_PlayMusic(m_track.get(), 0) != 0)
        return false;
    m_stream = STATE_PLAYING;
    return true;
}

void CDirectShowMusicPlayer::Halt()
{
    Mix_HaltMusic();
    // Halting calls the finished hook too; only a track that played to its
    // end counts.
    g_trackEnded = false;
    m_stream = STATE_STOPPED;
}

bool CDirectShowMusicPlayer::PlayFile(std::string path)
{
    if (!m_device)
        return false;
    // A file that cannot be opened or decoded leaves the previous track on.
    if (Mix_Music* track = Mix_LoadMUS(ToSystemPath(path).c_str())) {
        Halt();
        m_track.reset(track);
        Run();
    }
    m_currentPath = std::move(path);
    return true;
}

bool CDirectShowMusicPlayer::Play()
{
    if (!m_device)
        return false;
    if (m_state == STATE_PLAYING)
        return true;
    const bool ran = Run();
    SetVolumeLevel(m_volumeLevel);
    m_state = STATE_PLAYING;
    return ran;
}

bool CDirectShowMusicPlayer::Stop()
{
    if (!m_device)
        return false;
    if (m_state != STATE_STOPPED) {
        Halt();
        m_state = STATE_STOPPED;
    }
    return true;
}

bool CDirectShowMusicPlayer::TogglePause()
{
    if (!m_device)
        return false;
    if (m_state == STATE_PLAYING) {
        m_state = STATE_PAUSED;
        Mix_PauseMusic();
        m_stream = STATE_PAUSED;
        return true;
    }
    m_state = STATE_PLAYING;
    return Run();
}

bool CDirectShowMusicPlayer::SetVolumeLevel(int32_t level)
{
    if (!m_device)
        return false;
    m_volumeLevel = level;
    if (level < LEVEL_SILENT || level > LEVEL_FULL)
        return false;
    Mix_VolumeMusic(static_cast<int>(std::lround(GainOf(level) * MIX_MAX_VOLUME)));
    m_appliedLevel = level;
    return true;
}

void CDirectShowMusicPlayer::SetVolume(float factor)
{
    SetVolumeLevel(VolumeLevelOf(factor));
}

int32_t CDirectShowMusicPlayer::GetVolumeLevel()
{
    return m_device ? m_appliedLevel : 0;
}

bool CDirectShowMusicPlayer::SetBalance(int32_t balance)
{
    if (!m_device || balance < -BALANCE_LIMIT || balance > BALANCE_LIMIT)
        return false;
    // Panning the final stream before the effects are added touches the
    // music only.
    const auto left = static_cast<Uint8>(std::lround(255.0 * (balance > 0 ? GainOf(-balance) : 1.0)));
    const auto right = static_cast<Uint8>(std::lround(255.0 * (balance < 0 ? GainOf(balance) : 1.0)));
    if (Mix_SetPanning(MIX_CHANNEL_POST, left, right) == 0)
        return false;
    m_balance = balance;
    return true;
}

int32_t CDirectShowMusicPlayer::GetBalance()
{
    return m_device ? m_balance : 0;
}

bool CDirectShowMusicPlayer::CheckTrackEnd()
{
    if (!m_device || m_state != STATE_PLAYING || !g_trackEnded.exchange(false))
        return false;
    // The state stays "playing" until the caller stops or replaces the track.
    m_stream = STATE_STOPPED;
    return true;
}

void CDirectShowMusicPlayer::PlayNext()
{
    CMusicPlayList& list = GetPlayList();
    if (!list.IsEmpty())
        PlayFile(list.GetTrackPath(list.NextIndex()));
}

void CDirectShowMusicPlayer::PlayFirst()
{
    const CMusicPlayList& list = GetPlayList();
    if (!list.IsEmpty())
        PlayFile(list.GetTrackPath(0));
}

bool CDirectShowMusicPlayer::IsPlaying()
{
    return m_state == STATE_PLAYING;
}
