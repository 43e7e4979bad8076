/*
 * Checks which audio classes each system creates, how the music player singleton is installed and
 * replaced, and what the sound manager's base operations ask of a device. For the last, a
 * recording manager overrides PlayWithVolume, the call that the base play operations end in.
 */
#include "engine/platform/audio/directshowmusicplayer.h"
#include "engine/platform/audio/directsoundmanager.h"
#include "engine/platform/audio/music.h"
#include "engine/platform/audio/sound.h"
#include "engine/platform/system.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

TEST(SystemAudioTest, TheRunningProgramsSystemMakesAudioOnTheDevicesAndTheStandInSilentOnes)
{
    CDefaultSystem standIn;
    auto sound = standIn.CreateSound();
    ASSERT_NE(dynamic_cast<CSilentSoundManager*>(sound.get()), nullptr);
    EXPECT_FALSE(sound->LoadSound(0, "sound\\click.wav", 1));
    sound->Play(0);
    EXPECT_FALSE(sound->IsPlaying(0));
    auto music = standIn.CreateMusic();
    ASSERT_NE(dynamic_cast<CSilentMusicPlayer*>(music.get()), nullptr);
    EXPECT_FALSE(music->Play());
    EXPECT_EQ(music->GetVolumeLevel(), -10000);

    CWinSystem system;
    EXPECT_NE(dynamic_cast<CDirectSoundManager*>(system.CreateSound().get()), nullptr);
    EXPECT_NE(dynamic_cast<CDirectShowMusicPlayer*>(system.CreateMusic().get()), nullptr);
}

TEST(MusicPlayerTest, GetterInstallsASilentPlayerAndSetterReplacesIt)
{
    // This needs a process with no music player installed yet, since the getter creates the silent
    // one just when there is none.
    CMusicPlayer& silent = GetMusicPlayer();
    EXPECT_NE(dynamic_cast<CSilentMusicPlayer*>(&silent), nullptr);
    EXPECT_EQ(&GetMusicPlayer(), &silent);
    EXPECT_FALSE(silent.IsPlaying());
    EXPECT_FALSE(silent.CheckTrackEnd());

    auto replacement = std::make_unique<CSilentMusicPlayer>();
    CMusicPlayer* installed = replacement.get();
    SetMusicPlayer(std::move(replacement));
    EXPECT_EQ(&GetMusicPlayer(), installed);
    // The player is process-wide, so it is removed here to keep it from reaching later tests.
    SetMusicPlayer(nullptr);
}

namespace {

// Records what the base operations of the sound manager ask of the device.
class CRecordingSoundManager final : public CSilentSoundManager
{
public:
    void PlayWithVolume(int32_t id, int32_t loop, int32_t volume, int32_t fourth) override
    {
        // Records without looking at the enabled flag, so calls made while disabled are kept too.
        m_played.push_back({id, loop, volume, fourth});
    }

    std::vector<std::array<int32_t, 4>> m_played;
};

} // namespace

TEST(SoundManagerTest, BaseOperationsPlayAtTheDefaultVolume)
{
    CRecordingSoundManager manager;
    EXPECT_EQ(manager.GetDefaultVolume(), 10000);
    EXPECT_TRUE(manager.IsEnabled());
    manager.Play(3);
    manager.PlayWithLoop(4, 1);
    manager.PlayOnce(5);
    manager.SetEnabled(false);
    EXPECT_FALSE(manager.IsEnabled());
    // Asserted, not just expected, because the lines below index the three entries.
    ASSERT_EQ(manager.m_played.size(), 3u);
    EXPECT_EQ(manager.m_played[0], (std::array<int32_t, 4>{3, 0, 10000, 128}));
    EXPECT_EQ(manager.m_played[1], (std::array<int32_t, 4>{4, 1, 10000, 128}));
    EXPECT_EQ(manager.m_played[2], (std::array<int32_t, 4>{5, 0, 10000, 128}));

    for (int i = 0; i < 50; ++i) {
        // The pick is random, so membership is tested over 50 rounds instead of a fixed order. If
        // a call recorded nothing, back() would still be id 5 from above and the check would fail.
        manager.PlayOneOfThree(7, 8, 9);
        const int32_t id = manager.m_played.back()[0];
        ASSERT_TRUE(id == 7 || id == 8 || id == 9);
    }
}
