/*
 * Exercises the sound manager, the software mixer and the sound definitions, mostly without an
 * audio device. The fixture gives a manager a mixer that moves only when a test pulls frames from
 * it, so playback positions and the ends of sounds are exact numbers; fades follow the times
 * passed to Update instead. Two further tests run on the real device path and poll until its audio
 * thread moves a position. The mixer tests compare single output samples, and the definition tests
 * read script text into a recording or silent manager. Definition ids come from a running counter,
 * so those tests read GetNextSoundId first and compare relative to it.
 */
#include "engine/platform/audio/directsoundmanager.h"

#include "engine/platform/audio/sounddefinition.h"
#include "engine/platform/audio/soundmixer.h"
#include "engine/platform/audio/tests/wavebytes.h"
#include "engine/platform/audio/wave.h"
#include "engine/platform/system.h"
#include "engine/platform/tests/logcapture.h"
#include "engine/platform/tests/tempfolder.h"
#include "engine/script/tests/scriptroundtrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace wavetest;

namespace {

// Twice the 22050 Hz of the test files, so one sample frame of a file lasts two output frames:
// after Pull(1000) a sound stands at position 500.
constexpr int32_t kOutputRate = 44100;

// Captured lines keep their newline, so the text is passed without one and must match the rest of
// the line completely; a prefix does not count.
bool HasLine(const platformtest::CLogCapture& log, const std::string& text)
{
    for (const platformtest::SLogLine& line : log.GetLines())
        if (line.text == text + "\n")
            return true;
    return false;
}

// Tests the playing bit alone, so a looping buffer counts as sounding too. A null buffer counts as
// silent.
bool IsSounding(const CSoundBuffer* buffer)
{
    return buffer != nullptr && (buffer->GetStatus() & CSoundBuffer::STATUS_PLAYING) != 0;
}

// A manager whose mixer the test drives, over WAV files in a temporary folder.
class CSoundManagerTest : public CTempFolderTest
{
protected:
    void SetUp() override
    {
        CTempFolderTest::SetUp();
        SetSystem(std::make_unique<CWinSystem>());
        auto mixer = std::make_unique<CSoundMixer>(kOutputRate);
        // The pointer has to be taken before the move below, which leaves the local unique_ptr
        // empty.
        m_mixer = mixer.get();
        m_manager = std::make_unique<CDirectSoundManager>(std::move(mixer));
        // Two seconds: long enough to sound through any test.
        WriteBytes("long.wav", MonoWave(22050, 44100));
        // 100 frames at 22050 Hz last 200 output frames, short enough for a test to reach the
        // exact end.
        WriteBytes("short.wav", MonoWave(22050, 100));
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the manager goes while the system it was made under still
        // exists. From here on m_mixer dangles, so nothing may call Pull after this.
        m_manager.reset();
        DeleteSystem();
        CTempFolderTest::TearDown();
    }

    // Lets `frames` output frames pass.
    void Pull(int32_t frames)
    {
        // The output is interleaved stereo, two samples for each frame. The mixed samples are
        // dropped, since only the movement of the buffers matters here.
        std::vector<int16_t> block(static_cast<size_t>(frames) * 2);
        m_mixer->Mix(block.data(), frames);
    }

    // Takes a sound id, whereas GetBuffer takes a slot. The two differ as soon as sounds are not
    // loaded in the order of their ids, so the slot is looked up first.
    const CSoundBuffer* Copy(int32_t id, int32_t copy) const
    {
        return m_manager->GetBuffer(m_manager->GetSlotOfId(id), copy);
    }

    // As a member it exists before SetUp runs, so it also holds what the manager logs while it is
    // made. Tests that count lines therefore compare with a count taken beforehand.
    platformtest::CLogCapture m_log;
    // Not owned: it points at the mixer that m_manager holds and is valid only as long as that
    // manager.
    CSoundMixer* m_mixer = nullptr;
    std::unique_ptr<CDirectSoundManager> m_manager;
};

} // namespace

// Slots follow the order of loading, not the ids: id 5 gets slot 0 and id 2 gets slot 1. A
// polyphonic sound has a buffer for every copy, while one loaded with 0 has only copy 0. An id
// that was never loaded maps to -1.
TEST_F(CSoundManagerTest, LoadsTakeSlotsInOrderWithTheirCopies)
{
    ASSERT_TRUE(m_manager->LoadSound(5, At("long.wav"), 1));
    ASSERT_TRUE(m_manager->LoadSound(2, At("short.wav"), 0));
    EXPECT_EQ(m_manager->GetSlotCount(), 2);
    EXPECT_EQ(m_manager->GetSlotOfId(5), 0);
    EXPECT_EQ(m_manager->GetSlotOfId(2), 1);
    EXPECT_EQ(m_manager->GetSlotOfId(0), -1);
    for (int32_t copy = 0; copy < CDirectSoundManager::COPY_COUNT; ++copy)
        EXPECT_NE(m_manager->GetBuffer(0, copy), nullptr) << copy;
    EXPECT_NE(m_manager->GetBuffer(1, 0), nullptr);
    EXPECT_EQ(m_manager->GetBuffer(1, 1), nullptr);
    EXPECT_EQ(m_manager->GetState(0, 63), CDirectSoundManager::STATE_IDLE);
    EXPECT_EQ(m_manager->GetVolumeFactor(0, 0), 100.0f);
}

TEST_F(CSoundManagerTest, FileLoadedBeforeIsNotReadAgain)
{
    ASSERT_TRUE(m_manager->LoadSound(0, At("short.wav"), 0));
    // With the file gone, the second load can succeed only from samples kept since the first. It
    // asks for polyphony where the first did not, so the number of copies is decided by each load
    // and not by the kept samples.
    std::remove(At("short.wav").c_str());
    EXPECT_TRUE(m_manager->LoadSound(1, At("short.wav"), 1));
    EXPECT_NE(Copy(1, 63), nullptr);
}

TEST_F(CSoundManagerTest, MissingFileIsLoggedAndFreesItsSlotForTheNextLoad)
{
    const std::string missing = At("missing.wav");
    EXPECT_FALSE(m_manager->LoadSound(0, missing, 1));
    EXPECT_TRUE(HasLine(m_log, "Couldn't load file: " + missing));
    EXPECT_EQ(m_manager->GetSlotCount(), 0);
    EXPECT_EQ(m_manager->GetSlotOfId(0), -1);
    // The failed load must not use up a slot, so the next sound lands in slot 0 even though its id
    // is 1.
    ASSERT_TRUE(m_manager->LoadSound(1, At("short.wav"), 1));
    EXPECT_EQ(m_manager->GetSlotOfId(1), 0);
}

// Covers three different reasons for refusal: bytes that are no RIFF file, 24-bit samples, and a
// well-formed file with no samples. Unlike a missing file, these add no line to the log, and none
// of them takes a slot.
TEST_F(CSoundManagerTest, FilesThatAreNoPlayableWaveFailQuietly)
{
    WriteBytes("text.wav", "not a sound");
    WriteBytes("wide.wav", Riff(Chunk("fmt ", FormatBody(1, 22050, 24)) + Chunk("data", "abcdef")));
    WriteBytes("empty.wav", Riff(Chunk("fmt ", FormatBody(1, 22050, 16)) + Chunk("data", "")));
    const size_t linesBefore = m_log.GetLines().size();
    for (const char* name : {"text.wav", "wide.wav", "empty.wav"})
        EXPECT_FALSE(m_manager->LoadSound(0, At(name), 1)) << name;
    EXPECT_EQ(m_log.GetLines().size(), linesBefore);
    EXPECT_EQ(m_manager->GetSlotCount(), 0);
}

// 256 and -1 lie just outside the table on either side. Each refused load adds exactly one log
// line and takes no slot. Playing or querying such an id must be harmless and report false.
TEST_F(CSoundManagerTest, IdsOutsideTheTableAreRefused)
{
    const size_t linesBefore = m_log.GetLines().size();
    EXPECT_FALSE(m_manager->LoadSound(256, At("short.wav"), 1));
    EXPECT_FALSE(m_manager->LoadSound(-1, At("short.wav"), 1));
    EXPECT_EQ(m_manager->GetSlotCount(), 0);
    EXPECT_EQ(m_log.GetLines().size(), linesBefore + 2);
    // Nothing is reached through ids outside the table.
    m_manager->Play(256);
    EXPECT_FALSE(m_manager->IsPlaying(256));
    EXPECT_FALSE(m_manager->IsFading(-1));
}

TEST_F(CSoundManagerTest, LoadsBeyondTheLastSlotAreRefused)
{
    // There are more slots than ids, so the ids wrap round and some are loaded twice. Loading an
    // id again takes a new slot instead of reusing the old one, which is what lets the loop fill
    // the table.
    for (int32_t i = 0; i < CDirectSoundManager::SLOT_COUNT; ++i)
        ASSERT_TRUE(m_manager->LoadSound(i % CDirectSoundManager::ID_COUNT, At("short.wav"), 0)) << i;
    const size_t linesBefore = m_log.GetLines().size();
    EXPECT_FALSE(m_manager->LoadSound(7, At("short.wav"), 0));
    EXPECT_EQ(m_log.GetLines().size(), linesBefore + 1);
    EXPECT_EQ(m_manager->GetSlotCount(), CDirectSoundManager::SLOT_COUNT);
    // Id 7 was loaded at i = 7 and again at i = 263, since 263 % 256 = 7. The id leads to its
    // latest slot, and the refused load above has not changed that.
    EXPECT_EQ(m_manager->GetSlotOfId(7), 263);
}

TEST_F(CSoundManagerTest, PolyphonicSoundSounds64TimesAndThe65thRestartsCopyZero)
{
    ASSERT_TRUE(m_manager->LoadSound(0, At("long.wav"), 1));
    m_manager->SetVolume(1.0f);
    m_manager->Play(0);
    // Moves copy 0 off its beginning before the other copies start, so that its restart shows as a
    // position going back to 0.
    Pull(1000);
    for (int i = 1; i < 64; ++i)
        m_manager->Play(0);
    for (int32_t copy = 0; copy < 64; ++copy)
        ASSERT_TRUE(IsSounding(Copy(0, copy))) << copy;
    EXPECT_GT(Copy(0, 0)->GetCurrentPosition(), 0);

    // All 64 copies are busy, so this call has no free one to take and falls back on copy 0, which
    // starts over and keeps sounding.
    m_manager->Play(0);
    EXPECT_EQ(Copy(0, 0)->GetCurrentPosition(), 0);
    EXPECT_TRUE(IsSounding(Copy(0, 0)));
}

TEST_F(CSoundManagerTest, SingleVoiceSoundRestartsFromItsBeginning)
{
    ASSERT_TRUE(m_manager->LoadSound(0, At("long.wav"), 0));
    m_manager->SetVolume(1.0f);
    m_manager->Play(0);
    Pull(1000);
    // 1000 output frames at half the output rate are 500 sample frames.
    EXPECT_EQ(Copy(0, 0)->GetCurrentPosition(), 500);
    m_manager->Play(0);
    EXPECT_EQ(Copy(0, 0)->GetCurrentPosition(), 0);
    EXPECT_TRUE(m_manager->IsPlaying(0));
}

// A copy's volume is level * factor - 10000, in hundredths of a decibel. The effects volume is
// doubled and capped at 1 to give the factor: 0.25 gives 0.5, and 10000 * 0.5 - 10000 = -5000. The
// initial factor of 100 would give 990000, which is above the buffer's maximum of 0 and is
// refused.
TEST_F(CSoundManagerTest, PlayingUsesTheVolumeFactorOfTheEffectsVolume)
{
    ASSERT_TRUE(m_manager->LoadSound(0, At("long.wav"), 1));
    // Before any effects volume the factor is 100: the copy refuses the level
    // and plays at its previous volume.
    m_manager->Play(0);
    EXPECT_TRUE(HasLine(m_log, "Failed to set volume for sound 0"));
    EXPECT_EQ(Copy(0, 0)->GetVolume(), 0);
    EXPECT_TRUE(m_manager->IsPlaying(0));

    m_manager->Stop(0);
    m_manager->SetVolume(0.25f);
    EXPECT_EQ(m_manager->GetVolumeFactor(0, 63), 0.5f);
    m_manager->Play(0);
    EXPECT_EQ(Copy(0, 0)->GetVolume(), -5000);

    // A sounding slot keeps its factor.
    m_manager->SetVolume(0.1f);
    EXPECT_EQ(m_manager->GetVolumeFactor(0, 0), 0.5f);
    m_manager->SetVolume(0.75f);
    // The effects volume reaches only slots that are not sounding, so it has to be set again after
    // the stop. Then 0.75 doubles to 1.5 and is capped at 1.0.
    m_manager->Stop(0);
    m_manager->SetVolume(0.75f);
    EXPECT_EQ(m_manager->GetVolumeFactor(0, 0), 1.0f);
}

TEST_F(CSoundManagerTest, DefinitionFactorScalesTheVolume)
{
    ASSERT_TRUE(m_manager->LoadSound(0, At("long.wav"), 0));
    m_manager->SetSoundVolumeFactor(0.25f, 0);
    EXPECT_EQ(m_manager->GetVolumeFactor(0, 0), 0.25f);
    // The level of 8000 is scaled by the factor of 0.25 to 2000, and 2000 - 10000 = -8000.
    m_manager->PlayWithVolume(0, 0, 8000, 128);
    EXPECT_EQ(Copy(0, 0)->GetVolume(), -8000);
}

TEST_F(CSoundManagerTest, FadeLowersTheVolumeOverThreeSecondsThenStops)
{
    ASSERT_TRUE(m_manager->LoadSound(0, At("long.wav"), 1));
    m_manager->SetVolume(1.0f);
    // Sets the manager's clock. The fade begins at the time of the latest Update, so its three
    // seconds run from 10.0 to 13.0.
    m_manager->Update(10.0f);
    m_manager->PlayWithLoop(0, 1);
    EXPECT_FALSE(m_manager->IsStopping(0));
    m_manager->FadeOut(0);
    EXPECT_TRUE(m_manager->IsFading(0));
    EXPECT_TRUE(m_manager->IsStopping(0));
    // Every copy of the slot is marked as fading, even copy 63, which was never started.
    EXPECT_EQ(m_manager->GetState(0, 63), CDirectSoundManager::STATE_FADING);

    m_manager->Update(10.0f);
    EXPECT_EQ(Copy(0, 0)->GetVolume(), 0);
    // Half of the three seconds have passed, so the level is 5000 and the volume 5000 - 10000 =
    // -5000.
    m_manager->Update(11.5f);
    EXPECT_EQ(Copy(0, 0)->GetVolume(), -5000);
    EXPECT_TRUE(m_manager->IsPlaying(0));
    // At the end of the fade the slot is stopped without another volume step, which is why the
    // volume checked below is still -5000 and not -10000.
    m_manager->Update(13.0f);
    EXPECT_FALSE(m_manager->IsPlaying(0));
    EXPECT_FALSE(m_manager->IsStopping(0));
    // Stopped: the slot left the fade list, so later updates change nothing.
    m_manager->Update(14.0f);
    EXPECT_EQ(Copy(0, 0)->GetVolume(), -5000);
}

TEST_F(CSoundManagerTest, PlayingAFadingSoundStopsItAndPlaysItAfresh)
{
    ASSERT_TRUE(m_manager->LoadSound(0, At("long.wav"), 1));
    m_manager->SetVolume(1.0f);
    m_manager->Update(1.0f);
    m_manager->Play(0);
    // Starts copy 1 beside copy 0, so that the test can see the fade and the later stop reach
    // both.
    m_manager->Play(0);
    m_manager->FadeOut(0);
    // 1.5 seconds into a fade that began at 1.0, hence half the level.
    m_manager->Update(2.5f);
    ASSERT_EQ(Copy(0, 1)->GetVolume(), -5000);

    // Playing ends the fade for the whole slot: both copies stop, and then copy 0 alone starts at
    // full volume. The later update to 4.0, when the old fade would have ended, must not touch it.
    m_manager->Play(0);
    EXPECT_FALSE(m_manager->IsFading(0));
    EXPECT_TRUE(IsSounding(Copy(0, 0)));
    EXPECT_FALSE(IsSounding(Copy(0, 1)));
    EXPECT_EQ(Copy(0, 0)->GetVolume(), 0);
    m_manager->Update(4.0f);
    EXPECT_EQ(Copy(0, 0)->GetVolume(), 0);
}

// Pausing marks only the copies that were sounding, so copy 1 stays idle and resuming does not
// start it. The second Pull runs while the sound is paused and must not move it: 400 output frames
// before the pause make position 200, and it is still 200 afterwards.
TEST_F(CSoundManagerTest, PauseKeepsThePositionAndResumeKeepsTheLoop)
{
    ASSERT_TRUE(m_manager->LoadSound(0, At("long.wav"), 1));
    ASSERT_TRUE(m_manager->LoadSound(1, At("short.wav"), 0));
    m_manager->SetVolume(1.0f);
    m_manager->PlayWithLoop(0, 1);
    Pull(400);
    m_manager->Pause(0);
    EXPECT_FALSE(m_manager->IsPlaying(0));
    EXPECT_EQ(m_manager->GetState(0, 0), CDirectSoundManager::STATE_PAUSED);
    EXPECT_EQ(m_manager->GetState(0, 1), CDirectSoundManager::STATE_IDLE);
    Pull(400);
    m_manager->Resume(0);
    EXPECT_EQ(Copy(0, 0)->GetStatus(), CSoundBuffer::STATUS_PLAYING | CSoundBuffer::STATUS_LOOPING);
    EXPECT_EQ(Copy(0, 0)->GetCurrentPosition(), 200);
    EXPECT_FALSE(IsSounding(Copy(0, 1)));

    // A single-voice sound resumes once unless it was paused in a loop.
    m_manager->Resume(1);
    EXPECT_EQ(Copy(1, 0)->GetStatus(), CSoundBuffer::STATUS_PLAYING);
}

TEST_F(CSoundManagerTest, SoundEndsByItselfAndKeepsItsState)
{
    ASSERT_TRUE(m_manager->LoadSound(0, At("short.wav"), 0));
    m_manager->SetVolume(1.0f);
    m_manager->Play(0);
    // 100 sample frames last 200 output frames, so the sound still plays after 199 and ends with
    // the next one.
    Pull(199);
    EXPECT_TRUE(m_manager->IsPlaying(0));
    Pull(1);
    EXPECT_FALSE(m_manager->IsPlaying(0));
    // Nothing resets the slot's state when a sound runs out. IsPlaying is already false here, so
    // the state alone does not tell whether a sound can be heard.
    EXPECT_EQ(m_manager->GetState(0, 0), CDirectSoundManager::STATE_PLAYING);

    m_manager->PlayWithLoop(0, 1);
    Pull(1000);
    EXPECT_TRUE(m_manager->IsPlaying(0));
}

// Disabling stops what is sounding, in polyphonic and single-voice slots alike, and makes Play do
// nothing. Enabling allows new sounds again; the test starts one explicitly.
TEST_F(CSoundManagerTest, DisablingStopsEverySlotAndPlaysNothing)
{
    ASSERT_TRUE(m_manager->LoadSound(0, At("long.wav"), 1));
    ASSERT_TRUE(m_manager->LoadSound(1, At("long.wav"), 0));
    m_manager->SetVolume(1.0f);
    m_manager->Play(0);
    m_manager->Play(1);
    m_manager->SetEnabled(false);
    EXPECT_FALSE(m_manager->IsPlaying(0));
    EXPECT_FALSE(m_manager->IsPlaying(1));
    m_manager->Play(0);
    EXPECT_FALSE(m_manager->IsPlaying(0));
    m_manager->SetEnabled(true);
    m_manager->Play(0);
    EXPECT_TRUE(m_manager->IsPlaying(0));
}

// The manager clamps to 100..200000 for frequency and -10000..10000 for pan, whereas the buffer's
// own setters refuse values outside their range. Copies 0 and 63 are checked to show that a
// setting reaches the whole slot.
TEST_F(CSoundManagerTest, FrequencyAndPanAreClampedOnEveryCopy)
{
    ASSERT_TRUE(m_manager->LoadSound(0, At("long.wav"), 1));
    EXPECT_EQ(Copy(0, 63)->GetFrequency(), 22050);
    m_manager->SetFrequency(0, 50);
    EXPECT_EQ(Copy(0, 0)->GetFrequency(), 100);
    EXPECT_EQ(Copy(0, 63)->GetFrequency(), 100);
    m_manager->SetFrequency(0, 300000);
    EXPECT_EQ(Copy(0, 63)->GetFrequency(), 200000);
    m_manager->SetPan(0, -20000);
    EXPECT_EQ(Copy(0, 63)->GetPan(), -10000);
    m_manager->SetPan(0, 2500);
    EXPECT_EQ(Copy(0, 0)->GetPan(), 2500);
}

TEST_F(CSoundManagerTest, DefaultAndSoundVolumesApplyToSoundingSlotsOnly)
{
    ASSERT_TRUE(m_manager->LoadSound(0, At("long.wav"), 0));
    ASSERT_TRUE(m_manager->LoadSound(1, At("long.wav"), 0));
    m_manager->SetVolume(1.0f);
    m_manager->Play(0);

    // The default volume doubles its factor as the effects volume does: 0.25 * 2 * 10000 = 5000.
    // The sounding slot changes at once to 5000 - 10000 = -5000, while the silent slot 1 keeps 0.
    m_manager->SetDefaultVolumeFactor(0.25f);
    EXPECT_EQ(m_manager->GetDefaultVolume(), 5000);
    EXPECT_EQ(Copy(0, 0)->GetVolume(), -5000);
    EXPECT_EQ(Copy(1, 0)->GetVolume(), 0);

    // Levels are clamped to 0..10000 before use, so 20000 gives volume 0 and -5 gives -10000.
    m_manager->SetSoundVolume(0, 20000);
    EXPECT_EQ(Copy(0, 0)->GetVolume(), 0);
    m_manager->SetSoundVolume(0, -5);
    EXPECT_EQ(Copy(0, 0)->GetVolume(), -10000);
    m_manager->SetSoundVolume(1, 2000);
    EXPECT_EQ(Copy(1, 0)->GetVolume(), 0);

    // Takes a percentage: 30 becomes level 3000, and 3000 - 10000 = -7000.
    m_manager->SetDefaultVolume(30);
    EXPECT_EQ(m_manager->GetDefaultVolume(), 3000);
    EXPECT_EQ(Copy(0, 0)->GetVolume(), -7000);
}

TEST_F(CSoundManagerTest, UnloadedSoundIsGoneAndItsFileLoadsAfresh)
{
    ASSERT_TRUE(m_manager->LoadSound(0, At("long.wav"), 1));
    m_manager->SetVolume(1.0f);
    m_manager->Play(0);
    // Leaves a fade pending when the sound is unloaded. The Update further down would step that
    // fade, so unloading has to take the slot off the fade list along with its buffers.
    m_manager->FadeOut(0);
    m_manager->UnloadSound(0);
    EXPECT_EQ(m_manager->GetBuffer(0, 0), nullptr);
    EXPECT_EQ(m_manager->GetBuffer(0, 63), nullptr);
    EXPECT_FALSE(m_manager->IsPlaying(0));
    m_manager->Update(100.0f);

    // With the file gone, a load could succeed only from kept samples. Its failure shows that
    // unloading the sound dropped them too.
    std::remove(At("long.wav").c_str());
    EXPECT_FALSE(m_manager->LoadSound(1, At("long.wav"), 1));
}

TEST_F(CSoundManagerTest, PlayingByNameLeavesASoundingSoundAlone)
{
    ASSERT_TRUE(m_manager->LoadSound(0, At("long.wav"), 1));
    ASSERT_TRUE(RegisterSoundName("by_name_long", 0));
    m_manager->SetVolume(1.0f);
    m_manager->PlaySound("by_name_long");
    EXPECT_TRUE(IsSounding(Copy(0, 0)));
    Pull(100);
    const int32_t position = Copy(0, 0)->GetCurrentPosition();
    EXPECT_GT(position, 0);

    // Not restarted, and no second copy of the polyphonic sound started.
    m_manager->PlaySound("BY_NAME_LONG");
    EXPECT_EQ(Copy(0, 0)->GetCurrentPosition(), position);
    EXPECT_FALSE(IsSounding(Copy(0, 1)));

    // Once the sound is stopped, the same name starts it again, and from the beginning.
    m_manager->Stop(0);
    m_manager->PlaySound("by_name_long");
    EXPECT_TRUE(IsSounding(Copy(0, 0)));
    EXPECT_EQ(Copy(0, 0)->GetCurrentPosition(), 0);
}

TEST_F(CSoundManagerTest, PlayingAMissingNameIsReportedOnceAndPlaysNothing)
{
    ASSERT_TRUE(m_manager->LoadSound(0, At("long.wav"), 1));
    m_manager->SetVolume(1.0f);
    m_manager->PlaySound("by_name_missing");
    EXPECT_FALSE(m_manager->IsPlaying(0));
    // Counts the matching lines, because HasLine stops at the first and could not tell one report
    // from two.
    size_t reports = 0;
    for (const platformtest::SLogLine& line : m_log.GetLines())
        reports += line.text == "Sound by_name_missing not found.\n" ? 1 : 0;
    EXPECT_EQ(reports, 1u);
}

// A null mixer stands for a device that could not be opened. The manager is still made and can be
// called: loading fails, and playing and updating do nothing.
TEST(SoundManagerWithoutDeviceTest, LogsTheFailureAndLoadsNothing)
{
    SetSystem(std::make_unique<CWinSystem>());
    // Must come before the manager, whose constructor writes the lines checked here.
    platformtest::CLogCapture log;
    CDirectSoundManager manager(nullptr);
    EXPECT_TRUE(HasLine(log, "Init DirectSound"));
    EXPECT_TRUE(HasLine(log, "Sound initialised with result -1"));
    EXPECT_TRUE(HasLine(log, "Sound Init Done"));
    // rfind with position 0 tests for a prefix, so whatever follows it in the line is left open.
    EXPECT_EQ(log.GetLines()[2].text.rfind("Failed to initialise sound ", 0), 0u);
    EXPECT_FALSE(manager.LoadSound(0, std::string(TARN_DATA_DIR) + "/sound/click.wav", 1));
    manager.Play(0);
    manager.Update(1.0f);
    EXPECT_FALSE(manager.IsPlaying(0));
    DeleteSystem();
}

namespace {

// Waits at most five seconds for the device's audio thread to move copy 0 of
// the slot on.
bool DevicePlays(const CDirectSoundManager& manager, int32_t slot)
{
    // A steady clock keeps the limit right if the system time changes. The loop leaves as soon as
    // the position moves, so only a failing run waits the full time, and the last read decides the
    // result.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (manager.GetBuffer(slot, 0)->GetCurrentPosition() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return manager.GetBuffer(slot, 0)->GetCurrentPosition() > 0;
}

// Loads a sample sound into slot 0 and plays it at the slowest rate, which
// stretches it to half a minute.
void PlaySlowly(CDirectSoundManager& manager)
{
    ASSERT_TRUE(manager.LoadSound(0, std::string(TARN_DATA_DIR) + "/sound/action_success.wav", 1));
    manager.SetVolume(1.0f);
    // The buffers exist only after loading, so the rate is set between the load and the play. At
    // 100 sample frames a second the sound cannot run out while DevicePlays is polling.
    manager.SetFrequency(0, 100);
    manager.Play(0);
    EXPECT_TRUE(manager.IsPlaying(0));
}

} // namespace

// The program's manager on the shared audio device (SDL_AUDIODRIVER=dummy in
// the tests): a sample sound loads, and the device's audio thread plays it.
TEST(SoundManagerOnDeviceTest, PlaysASampleSound)
{
    SetSystem(std::make_unique<CWinSystem>());
    {
        // The inner block destroys the manager before DeleteSystem runs.
        CDirectSoundManager manager;
        PlaySlowly(manager);
        EXPECT_TRUE(DevicePlays(manager, 0));
    }
    DeleteSystem();
}

// A manager installed in place of another is made before the old one goes.
TEST(SoundManagerOnDeviceTest, ReplacingManagerKeepsTheDevice)
{
    SetSystem(std::make_unique<CWinSystem>());
    {
        auto old = std::make_unique<CDirectSoundManager>();
        CDirectSoundManager replacement;
        // Both managers are alive up to here. If the old one closed the shared device as it went,
        // the replacement's position would stay at 0 and DevicePlays would time out.
        old.reset();
        PlaySlowly(replacement);
        EXPECT_TRUE(DevicePlays(replacement, 0));
    }
    DeleteSystem();
}

namespace {

// Gives null for bytes that ParseWave refuses, so callers assert the result before using it. The
// parsed contents point into the local bytes, which therefore have to live until CreateBuffer has
// returned.
std::unique_ptr<CSoundBuffer> MakeBuffer(CSoundMixer& mixer, const std::string& file)
{
    const std::vector<uint8_t> bytes = Bytes(file);
    SWaveContents wave;
    if (!ParseWave(bytes.data(), bytes.size(), wave))
        return nullptr;
    return mixer.CreateBuffer(wave);
}

// Returns interleaved stereo: block[2 * i] is the left sample of frame i and block[2 * i + 1] the
// right one. Each call carries on where the last one stopped.
std::vector<int16_t> MixFrames(CSoundMixer& mixer, int32_t frames)
{
    std::vector<int16_t> block(static_cast<size_t>(frames) * 2);
    mixer.Mix(block.data(), frames);
    return block;
}

} // namespace

// The samples are a constant 10000, so each frame shows the gain directly. -2000 is -20 dB, a
// factor of 0.1, giving 1000. Pan 2000 takes another 20 dB off the left side alone, giving 100;
// pan -4000 takes 40 dB off the right, giving 10. At -10000 nothing is left after rounding.
TEST(SoundMixerTest, VolumeIsInHundredthsOfADecibelAndPanAttenuatesTheOtherSide)
{
    CSoundMixer mixer(kOutputRate);
    std::unique_ptr<CSoundBuffer> buffer = MakeBuffer(mixer, MonoWave(kOutputRate, 1000, 10000));
    ASSERT_NE(buffer, nullptr);
    buffer->Play(false);
    std::vector<int16_t> block = MixFrames(mixer, 1);
    EXPECT_EQ(block[0], 10000);
    EXPECT_EQ(block[1], 10000);

    ASSERT_TRUE(buffer->SetVolume(-2000));
    block = MixFrames(mixer, 1);
    EXPECT_EQ(block[0], 1000);
    EXPECT_EQ(block[1], 1000);

    ASSERT_TRUE(buffer->SetPan(2000));
    block = MixFrames(mixer, 1);
    EXPECT_EQ(block[0], 100);
    EXPECT_EQ(block[1], 1000);
    ASSERT_TRUE(buffer->SetPan(-4000));
    block = MixFrames(mixer, 1);
    EXPECT_EQ(block[0], 1000);
    EXPECT_EQ(block[1], 10);

    ASSERT_TRUE(buffer->SetVolume(-10000));
    block = MixFrames(mixer, 1);
    EXPECT_EQ(block[0], 0);
    EXPECT_EQ(block[1], 0);
}

// Most of the values lie one step outside the allowed range. A refused value leaves the old
// setting in place, which the getters confirm.
TEST(SoundMixerTest, SettersRefuseValuesOutsideTheirRanges)
{
    CSoundMixer mixer(kOutputRate);
    std::unique_ptr<CSoundBuffer> buffer = MakeBuffer(mixer, MonoWave(22050, 10));
    ASSERT_NE(buffer, nullptr);
    EXPECT_FALSE(buffer->SetVolume(1));
    EXPECT_FALSE(buffer->SetVolume(-10001));
    EXPECT_FALSE(buffer->SetPan(10001));
    EXPECT_FALSE(buffer->SetFrequency(99));
    EXPECT_FALSE(buffer->SetFrequency(200001));
    EXPECT_EQ(buffer->GetVolume(), 0);
    EXPECT_EQ(buffer->GetPan(), 0);
    EXPECT_EQ(buffer->GetFrequency(), 22050);
}

TEST(SoundMixerTest, FrequencySetsThePlaybackRateWithLinearInterpolation)
{
    CSoundMixer mixer(kOutputRate);
    // 100 sample frames in all: one at 0, one at 1000 and 98 more at 1000, so that only the first
    // step needs interpolating.
    const std::string ramp = Riff(Chunk("fmt ", FormatBody(1, 22050, 16)) +
                                  Chunk("data", Little16(0) + Little16(1000) + ConstantSamples(98, 1000)));
    std::unique_ptr<CSoundBuffer> buffer = MakeBuffer(mixer, ramp);
    ASSERT_NE(buffer, nullptr);
    buffer->Play(false);
    // At half the output rate the reads fall at positions 0, 0.5 and 1, which give 0, 500 and
    // 1000. Only the left samples, at even indices, are checked.
    std::vector<int16_t> block = MixFrames(mixer, 3);
    EXPECT_EQ(block[0], 0);
    EXPECT_EQ(block[2], 500);
    EXPECT_EQ(block[4], 1000);

    // 100 frames at half the output rate last 200 output frames.
    buffer->SetCurrentPosition(0);
    MixFrames(mixer, 199);
    EXPECT_EQ(buffer->GetStatus(), CSoundBuffer::STATUS_PLAYING);
    MixFrames(mixer, 1);
    EXPECT_EQ(buffer->GetStatus(), 0u);

    // At the output rate each output frame uses up one sample frame, so 100 are enough to reach
    // the end.
    ASSERT_TRUE(buffer->SetFrequency(kOutputRate));
    buffer->Play(false);
    MixFrames(mixer, 100);
    EXPECT_EQ(buffer->GetStatus(), 0u);
}

TEST(SoundMixerTest, CopiesShareSamplesAndTheSumSaturates)
{
    CSoundMixer mixer(kOutputRate);
    std::unique_ptr<CSoundBuffer> first = MakeBuffer(mixer, MonoWave(kOutputRate, 10, 30000));
    ASSERT_NE(first, nullptr);
    first->SetPan(-10000);
    // The copy takes over the pan set just before, but its settings are its own from then on:
    // moving it back to the centre leaves the first buffer at the far left.
    std::unique_ptr<CSoundBuffer> second = mixer.DuplicateBuffer(*first);
    EXPECT_EQ(second->GetPan(), -10000);
    second->SetPan(0);
    first->Play(true);
    second->Play(true);
    // On the left both buffers add up to 60000, which saturates at 32767 instead of wrapping. On
    // the right only the second is heard, at 30000. Twenty frames of a ten-frame sound also cover
    // the loop, and index 38 is the left sample of the last frame.
    const std::vector<int16_t> block = MixFrames(mixer, 20);
    EXPECT_EQ(block[0], 32767);
    EXPECT_EQ(block[1], 30000);
    EXPECT_EQ(block[38], 32767);
    EXPECT_EQ(first->GetStatus(), CSoundBuffer::STATUS_PLAYING | CSoundBuffer::STATUS_LOOPING);
}

// 8-bit WAV samples are unsigned with silence at 128, so the mixer subtracts 128 and scales by
// 256: 192 becomes 64 * 256 and 64 becomes -64 * 256. With two channels the four bytes make two
// frames.
TEST(SoundMixerTest, EightBitSamplesAreCentredOnZero)
{
    CSoundMixer mixer(kOutputRate);
    std::unique_ptr<CSoundBuffer> buffer =
        MakeBuffer(mixer, Riff(Chunk("fmt ", FormatBody(2, kOutputRate, 8)) + Chunk("data", "\x80\xC0\x40\x80")));
    ASSERT_NE(buffer, nullptr);
    buffer->Play(false);
    const std::vector<int16_t> block = MixFrames(mixer, 2);
    EXPECT_EQ(block[0], 0);
    EXPECT_EQ(block[1], 64 * 256);
    EXPECT_EQ(block[2], -64 * 256);
    EXPECT_EQ(block[3], 0);
}

namespace {

// A manager that records what the sound definitions ask of it.
class CRecordingSoundManager final : public CSilentSoundManager
{
public:
    bool LoadSound(int32_t id, std::string path, int32_t polyphonic) override
    {
        Record("load " + std::to_string(id) + " " + path + " " + std::to_string(polyphonic));
        // Reports failure on purpose: the other settings are still expected afterwards, so reading
        // a definition must not depend on whether its sound loaded.
        return false;
    }
    void SetFrequency(int32_t id, int32_t frequency) override
    {
        Record("frequency " + std::to_string(id) + " " + std::to_string(frequency));
    }
    void SetPan(int32_t id, int32_t pan) override { Record("pan " + std::to_string(id) + " " + std::to_string(pan)); }
    void SetSoundVolumeFactor(float factor, int32_t id) override
    {
        // The factor is cut to a whole number to keep the text simple, so the cases use only 0 and
        // 1 as volumes.
        Record("factor " + std::to_string(id) + " " + std::to_string(static_cast<int32_t>(factor)));
    }

    const std::vector<std::string>& GetCalls() const { return m_calls; }

private:
    void Record(std::string call) { m_calls.push_back(std::move(call)); }

    std::vector<std::string> m_calls;
};

// Reads through the installed manager, so a test has to call SetSoundManager first. The buffer is
// declared before the reader made over it and so outlives it.
void ReadSoundDefinitionsText(const std::string& text)
{
    CByteBuffer buffer;
    buffer.AppendData(text.data(), static_cast<int>(text.size()));
    std::unique_ptr<CScriptReader> reader = scripttest::MakeReader(buffer, false);
    GetSoundManager().ReadSoundDefinitions(*reader);
}

// Each definition's calls, with "#" standing for the id it takes.
struct SDefinitionCase
{
    const char* text;
    std::vector<std::string> calls;
};

std::vector<std::string> WithId(const std::vector<std::string>& calls, int32_t id)
{
    std::vector<std::string> result;
    for (std::string call : calls) {
        // Each expected call must contain a "#": without one, find gives npos and replace throws.
        const size_t at = call.find('#');
        result.push_back(call.replace(at, 1, std::to_string(id)));
    }
    return result;
}

} // namespace

TEST(SoundDefinitionsTest, EachDefinitionLoadsItsFileAsWrittenAndSetsWhatItGives)
{
    // The calls come in a fixed order of load, factor, frequency and pan, whatever the order in
    // the text. Without a volume the factor is 1, but pitch makes a call only when given, and a
    // pan of 0 makes none. Only the exact word "single" turns polyphony off; "Single" does not.
    // Without a file the path is empty, hence the two spaces in the last case.
    const std::vector<SDefinitionCase> cases = {
        {"def_plain = { file = \"click.wav\" }", {"load # click.wav 1", "factor # 1"}},
        {"def_single = { file = \"a.wav\" voicetype = single }", {"load # a.wav 0", "factor # 1"}},
        {"def_other_voice = { file = \"a.wav\" voicetype = Single }", {"load # a.wav 1", "factor # 1"}},
        {"def_many = { file = \"a.wav\" voicetype = multiple }", {"load # a.wav 1", "factor # 1"}},
        {"def_silent = { file = \"a.wav\" volume = 0 }", {"load # a.wav 1", "factor # 0"}},
        {"def_pitch = { file = \"a.wav\" pitch = 22050 }", {"load # a.wav 1", "factor # 1", "frequency # 22050"}},
        {"def_centre = { file = \"a.wav\" pan = 0 }", {"load # a.wav 1", "factor # 1"}},
        {"def_left = { file = \"a.wav\" pan = -300 pitch = 100 }",
         {"load # a.wav 1", "factor # 1", "frequency # 100", "pan # -300"}},
        {"def_path = { file = \"effects\\b.wav\" }", {"load # effects\\b.wav 1", "factor # 1"}},
        {"def_no_file = { volume = 1 }", {"load #  1", "factor # 1"}},
    };
    auto manager = std::make_unique<CRecordingSoundManager>();
    // Taken before the move. The object stays in place when ownership passes on, so the reference
    // holds until SetSoundManager(nullptr) at the end.
    const CRecordingSoundManager& recorder = *manager;
    SetSoundManager(std::move(manager));
    for (const SDefinitionCase& entry : cases) {
        // Calls pile up over all the cases, so each case compares only those recorded after this
        // index.
        const size_t before = recorder.GetCalls().size();
        const int32_t id = GetNextSoundId();
        ReadSoundDefinitionsText(entry.text);
        const std::vector<std::string> calls(recorder.GetCalls().begin() + static_cast<ptrdiff_t>(before),
                                             recorder.GetCalls().end());
        EXPECT_EQ(calls, WithId(entry.calls, id)) << entry.text;
        EXPECT_EQ(GetNextSoundId(), id + 1) << entry.text;
    }
    SetSoundManager(nullptr);
}

TEST(SoundDefinitionsTest, DuplicateNameKeepsTheFirstIdAndStillUsesUpAnId)
{
    auto manager = std::make_unique<CRecordingSoundManager>();
    const CRecordingSoundManager& recorder = *manager;
    SetSoundManager(std::move(manager));
    platformtest::CLogCapture log;
    const int32_t first = GetNextSoundId();
    ReadSoundDefinitionsText("Dup_Click = { file = \"a.wav\" }\ndup_click = { file = \"b.wav\" }\n"
                             "dup_after = { file = \"c.wav\" }");
    EXPECT_TRUE(HasLine(log, "Duplicate sound: dup_click"));
    EXPECT_EQ(GetSoundManager().FindSound("dup_click", false), first);
    EXPECT_EQ(GetSoundManager().FindSound("DUP_CLICK", false), first);
    // Dup_Click takes first, the duplicate uses up first + 1, and so dup_after gets first + 2.
    EXPECT_EQ(GetSoundManager().FindSound("dup_after", false), first + 2);
    EXPECT_EQ(GetNextSoundId(), first + 3);
    // The second sound is loaded all the same, unreachable by name.
    const std::vector<std::string>& calls = recorder.GetCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "load " + std::to_string(first + 1) + " b.wav 1"), calls.end());
    // The logged number is one above the sound's id: b.wav has id first + 1 and is logged with
    // first + 2.
    EXPECT_TRUE(HasLine(log, "Loaded sound b.wav " + std::to_string(first + 2) + " 1"));
    SetSoundManager(nullptr);
}

// With no manager installed GetSoundManager still returns a usable one, which reads definitions
// but plays nothing. The line "stray = 5" is no definition block and takes no id, so the two
// sounds have neighbouring ids. Both log lines end in 1, even for the single-voice sound, so that
// number is not the polyphony.
TEST(SoundDefinitionsTest, SilentDefaultStillGivesEveryDefinitionAnIdAndAName)
{
    SetSoundManager(nullptr);
    platformtest::CLogCapture log;
    const int32_t first = GetNextSoundId();
    ReadSoundDefinitionsText("silent_one = { file = \"sub\\one.wav\" volume = 1 }\n"
                             "stray = 5\n"
                             "silent_two = { file = \"two.wav\" voicetype = single pitch = 500 }\n");
    EXPECT_EQ(GetNextSoundId(), first + 2);
    EXPECT_EQ(GetSoundManager().FindSound("silent_one", true), first);
    EXPECT_EQ(GetSoundManager().FindSound("silent_two", true), first + 1);
    EXPECT_TRUE(HasLine(log, "Loaded sound sub\\one.wav " + std::to_string(first + 1) + " 1"));
    EXPECT_TRUE(HasLine(log, "Loaded sound two.wav " + std::to_string(first + 2) + " 1"));
    EXPECT_FALSE(GetSoundManager().IsPlaying(first));
    SetSoundManager(nullptr);
}

TEST(SoundDefinitionsTest, NamesAreFoundWhateverTheirCaseAndReportedOnlyWhenAsked)
{
    platformtest::CLogCapture log;
    ASSERT_TRUE(RegisterSoundName("Find_Me", 42));
    // The same name in another case counts as taken: the call returns false and the first id, 42,
    // stays.
    EXPECT_FALSE(RegisterSoundName("FIND_ME", 43));
    const CSoundManager& manager = GetSoundManager();
    EXPECT_EQ(manager.FindSound("find_me", true), 42);
    EXPECT_EQ(manager.FindSound("find_m", false), -1);
    EXPECT_EQ(manager.FindSound("find_me_not", false), -1);
    // Has to be checked before the next lookup, which asks for the report and writes this very
    // line.
    EXPECT_FALSE(HasLine(log, "Sound find_m not found."));
    EXPECT_EQ(manager.FindSound("find_m", true), -1);
    EXPECT_TRUE(HasLine(log, "Sound find_m not found."));
    // An empty name is never a sound, even when a definition gave it.
    RegisterSoundName("", 44);
    EXPECT_EQ(manager.FindSound("", false), -1);
    SetSoundManager(nullptr);
}
