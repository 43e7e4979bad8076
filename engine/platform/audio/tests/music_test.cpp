/*
 * Tests the music player and its playlist, from volume arithmetic and list parsing to playback
 * through SDL_mixer. Playlist tests read script text directly, while the fixture's tests write
 * wave files to a temporary folder and compare the player's own state with what SDL_mixer reports.
 * SDL_mixer has one music channel for the whole process, so each fixture test makes its own player
 * and destroys it before the folder goes.
 */
#include "engine/platform/audio/directshowmusicplayer.h"

#include "engine/platform/audio/musicplaylist.h"
#include "engine/platform/audio/tests/wavebytes.h"
#include "engine/platform/tests/logcapture.h"
#include "engine/platform/os/tests/scopedvariable.h"
#include "engine/platform/tests/tempfolder.h"
#include "engine/script/scriptreader.h"
#include "engine/script/tests/scriptroundtrip.h"
#include "engine/script/tokensource.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace {

CMusicPlayList MakeList(const std::string& text)
{
    CMusicPlayList list;
    scripttest::ReadText(list, text);
    return list;
}

} // namespace

TEST(MusicVolumeTest, LevelIsTheFourthRootOfTheFactorInHundredthsOfADecibel)
{
    EXPECT_EQ(CDirectShowMusicPlayer::VolumeLevelOf(1.0f), 0);
    // The level is 10000 times the fourth root, less 10000: the root of 0.5 is 0.8409, giving
    // -1591, and the root of 0.0625 is 0.5, giving -5000.
    EXPECT_EQ(CDirectShowMusicPlayer::VolumeLevelOf(0.5f), -1591);
    EXPECT_EQ(CDirectShowMusicPlayer::VolumeLevelOf(0.0625f), -5000);
    EXPECT_EQ(CDirectShowMusicPlayer::VolumeLevelOf(0.0f), -10000);
}

TEST(MusicPlayListTest, ReadsFolderAndFilesAndIgnoresOtherKeys)
{
    // The captured log shows that unknown keys, even one with a block, are skipped without an
    // error. The "file" inside that block must not join the list.
    platformtest::CLogCapture log;
    const CMusicPlayList list = MakeList("dir = \"music\\\" file = \"a.wav\"\n"
                                         "name = \"x\" extra = { file = \"no.wav\" }\n"
                                         "file = \"b.wav\" dir = \"tracks\\\" file = \"c.wav\"\n");
    EXPECT_TRUE(log.GetLines().empty());
    EXPECT_EQ(list.GetFiles(), (std::vector<std::string>{"a.wav", "b.wav", "c.wav"}));
    // The last folder read applies to the whole list: a.wav was listed under "music\" but comes
    // out under "tracks\".
    EXPECT_EQ(list.GetTrackPath(0), "tracks\\a.wav");
    EXPECT_EQ(list.GetTrackPath(2), "tracks\\c.wav");
    EXPECT_EQ(list.GetTrackPath(3), "");
    EXPECT_EQ(list.GetTrackPath(-1), "");
}

TEST(MusicPlayListTest, NextIndexRunsThroughTheListAndStartsAgain)
{
    CMusicPlayList list = MakeList("file = \"a\" file = \"b\" file = \"c\"");
    // The index moves before it is answered, so a fresh list gives 1 first and reaches 0 only
    // after wrapping.
    EXPECT_EQ(list.NextIndex(), 1);
    EXPECT_EQ(list.NextIndex(), 2);
    EXPECT_EQ(list.NextIndex(), 0);
    EXPECT_EQ(list.NextIndex(), 1);

    CMusicPlayList empty;
    EXPECT_TRUE(empty.IsEmpty());
    // An empty list has nothing to wrap around and must still answer an index.
    EXPECT_EQ(empty.NextIndex(), 0);
}

TEST(MusicPlayListTest, SampleListNamesItsTrack)
{
    const std::string path = std::string(TARN_DATA_DIR) + "/music/playlist.txt";
    CScriptReader reader(std::make_unique<CTextTokenSource>(path), "test");
    CMusicPlayList list;
    reader.Read(list);
    ASSERT_FALSE(list.IsEmpty());
    EXPECT_EQ(list.GetTrackPath(0), "music\\theme.wav");
}

TEST(MusicPlayerWithoutDeviceTest, EveryOperationDoesNothing)
{
    // SDL cannot open audio with an unknown driver name, so the player below has no device.
    const CScopedVariable driver("SDL_AUDIODRIVER", "no_such_driver");
    {
        CDirectShowMusicPlayer player;
        EXPECT_FALSE(player.PlayFile(std::string(TARN_DATA_DIR) + "/music/theme.wav"));
        EXPECT_FALSE(player.Play());
        EXPECT_FALSE(player.IsPlaying());
        EXPECT_FALSE(player.TogglePause());
        EXPECT_FALSE(player.Stop());
        EXPECT_FALSE(player.SetVolumeLevel(-100));
        player.SetVolume(0.5f);
        // With a device, a factor of 0.5 would give -1591; here the level stays at its initial 0.
        EXPECT_EQ(player.GetVolumeLevel(), 0);
        EXPECT_FALSE(player.SetBalance(100));
        EXPECT_EQ(player.GetBalance(), 0);
        EXPECT_FALSE(player.CheckTrackEnd());
        player.PlayNext();
        player.PlayFirst();
    }
}

namespace {

// The player on the shared audio device (SDL_AUDIODRIVER=dummy in the tests),
// with tracks in a temporary folder.
class CMusicPlayerTest : public CTempFolderTest
{
protected:
    void SetUp() override
    {
        CTempFolderTest::SetUp();
        // long.wav has to outlast the checks that expect music to be sounding, and short.wav has
        // to end well inside the limit of WaitForTrackEnd.
        WriteBytes("long.wav", wavetest::MonoWave(8000, 80000));
        WriteBytes("short.wav", wavetest::MonoWave(8000, 400));
        m_player = std::make_unique<CDirectShowMusicPlayer>();
    }
    void TearDown() override
    {
        // The player goes first, as it may still hold a track in the folder open.
        m_player.reset();
        CTempFolderTest::TearDown();
    }

    // Polls for the end of the track, for at most five seconds.
    bool WaitForTrackEnd()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            // A true answer uses up the report, so a caller cannot ask for the same track end
            // again after this returns.
            if (m_player->CheckTrackEnd())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    std::unique_ptr<CDirectShowMusicPlayer> m_player;
};

} // namespace

TEST_F(CMusicPlayerTest, StateFollowsPlayStopAndPause)
{
    EXPECT_FALSE(m_player->IsPlaying());
    EXPECT_TRUE(m_player->PlayFile(At("long.wav")));
    EXPECT_EQ(m_player->GetState(), CDirectShowMusicPlayer::STATE_STOPPED);
    // PlayFile alone makes SDL_mixer's music active while the player's state is still stopped.
    // Mix_PlayingMusic counts paused music as well, so 1 does not mean that anything is heard.
    EXPECT_EQ(Mix_PlayingMusic(), 1);

    EXPECT_TRUE(m_player->Play());
    EXPECT_TRUE(m_player->Play());
    EXPECT_TRUE(m_player->IsPlaying());
    EXPECT_TRUE(m_player->TogglePause());
    EXPECT_EQ(m_player->GetState(), CDirectShowMusicPlayer::STATE_PAUSED);
    EXPECT_EQ(Mix_PausedMusic(), 1);
    // Play on a paused track resumes it, which the paused flag of SDL_mixer confirms.
    EXPECT_TRUE(m_player->Play());
    EXPECT_EQ(Mix_PausedMusic(), 0);

    EXPECT_TRUE(m_player->Stop());
    EXPECT_FALSE(m_player->IsPlaying());
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    // Stopping twice is no failure.
    EXPECT_TRUE(m_player->Stop());
    // A stopped player starts again on either.
    EXPECT_TRUE(m_player->TogglePause());
    EXPECT_TRUE(m_player->IsPlaying());
    EXPECT_EQ(Mix_PlayingMusic(), 1);
}

TEST_F(CMusicPlayerTest, MissingFileLeavesThePreviousTrackPlaying)
{
    ASSERT_TRUE(m_player->PlayFile(At("long.wav")));
    ASSERT_TRUE(m_player->Play());
    // The answer is true and the current path changes even though nothing could be loaded; the
    // earlier track keeps sounding.
    EXPECT_TRUE(m_player->PlayFile(At("missing.wav")));
    EXPECT_EQ(m_player->GetCurrentPath(), At("missing.wav"));
    EXPECT_TRUE(m_player->IsPlaying());
    EXPECT_EQ(Mix_PlayingMusic(), 1);
}

TEST_F(CMusicPlayerTest, TrackEndIsReportedOnce)
{
    ASSERT_TRUE(m_player->PlayFile(At("short.wav")));
    ASSERT_TRUE(m_player->Play());
    ASSERT_TRUE(WaitForTrackEnd());
    EXPECT_FALSE(m_player->CheckTrackEnd());
    // The end of a track does not change the player's state: it counts as playing until Stop or
    // another call changes it.
    EXPECT_TRUE(m_player->IsPlaying());
    EXPECT_TRUE(m_player->Stop());
    EXPECT_FALSE(m_player->IsPlaying());
}

TEST_F(CMusicPlayerTest, PlayerMadeBeforeTheOldOneGoesHearsTheTrackEnd)
{
    // The new player is built while the old one still exists, and the old one is destroyed last.
    // Its clean-up must not cut the new player off from the news that a track has ended.
    auto replacement = std::make_unique<CDirectShowMusicPlayer>();
    m_player.swap(replacement);
    replacement.reset();
    ASSERT_TRUE(m_player->PlayFile(At("short.wav")));
    ASSERT_TRUE(m_player->Play());
    EXPECT_TRUE(WaitForTrackEnd());
}

TEST_F(CMusicPlayerTest, StoppingOrReplacingATrackIsNoTrackEnd)
{
    ASSERT_TRUE(m_player->PlayFile(At("long.wav")));
    ASSERT_TRUE(m_player->Play());
    // SDL_mixer's music-finished hook fires for halted music as well as for music that ran out, so
    // a deliberate stop must be told apart from a real end.
    ASSERT_TRUE(m_player->Stop());
    ASSERT_TRUE(m_player->Play());
    EXPECT_FALSE(m_player->CheckTrackEnd());
    // Replacing a track that is still playing must not count as its end either.
    ASSERT_TRUE(m_player->PlayFile(At("long.wav")));
    EXPECT_FALSE(m_player->CheckTrackEnd());
}

TEST_F(CMusicPlayerTest, VolumeAndBalanceLevels)
{
    m_player->SetVolume(1.0f);
    EXPECT_EQ(m_player->GetVolumeLevel(), 0);
    // An argument of -1 asks SDL_mixer for the music volume without changing it.
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
    m_player->SetVolume(0.0625f);
    EXPECT_EQ(m_player->GetVolumeLevel(), -5000);
    // Levels just outside -10000..0 are refused and the previous level stays.
    EXPECT_FALSE(m_player->SetVolumeLevel(-10001));
    EXPECT_FALSE(m_player->SetVolumeLevel(1));
    EXPECT_EQ(m_player->GetVolumeLevel(), -5000);
    m_player->SetVolume(0.0f);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);

    EXPECT_FALSE(m_player->SetBalance(10001));
    EXPECT_TRUE(m_player->SetBalance(-3000));
    EXPECT_EQ(m_player->GetBalance(), -3000);
    EXPECT_TRUE(m_player->SetBalance(0));
}

TEST_F(CMusicPlayerTest, PlayListTracksFollowInOrder)
{
    // These files do not exist. The test can still follow the order because the current path
    // changes even when a track cannot be loaded.
    m_player->SetPlayList(MakeList("dir = \"tracks/\" file = \"a.wav\" file = \"b.wav\" file = \"c.wav\""));
    std::vector<std::string> played;
    // Four steps over three files show the wrap. The first is b.wav, since the list moves on
    // before it answers.
    for (int i = 0; i < 4; ++i) {
        m_player->PlayNext();
        played.push_back(m_player->GetCurrentPath());
    }
    EXPECT_EQ(played, (std::vector<std::string>{"tracks/b.wav", "tracks/c.wav", "tracks/a.wav", "tracks/b.wav"}));
    m_player->PlayFirst();
    EXPECT_EQ(m_player->GetCurrentPath(), "tracks/a.wav");
    // PlayFirst does not move the list's index: it stood at b.wav after the loop, so the next
    // track is c.wav and not b.wav.
    m_player->PlayNext();
    EXPECT_EQ(m_player->GetCurrentPath(), "tracks/c.wav");

    m_player->SetPlayList(CMusicPlayList());
    // With an empty list PlayNext leaves the current path as it was.
    m_player->PlayNext();
    EXPECT_EQ(m_player->GetCurrentPath(), "tracks/c.wav");
}

TEST_F(CMusicPlayerTest, SampleTrackPlays)
{
    EXPECT_TRUE(m_player->PlayFile(std::string(TARN_DATA_DIR) + "/music/theme.wav"));
    EXPECT_EQ(Mix_PlayingMusic(), 1);
}
