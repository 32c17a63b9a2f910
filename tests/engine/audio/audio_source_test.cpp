#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/sound/SoundCatalogue.h"

using namespace engine;
using Op = RecordingAudioBackend::Op;

namespace {
// Sources time the game's clips ("kick", "crowd", ...) from its catalogue.
[[maybe_unused]] const bool kRegistered = (game::RegisterGameSounds(), true);
}  // namespace

namespace {

constexpr float kFrame = 1.f / 60.f;

// A scene with two sources (crowd loop and kick) and the recorder attached.
class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    AudioListener::SetPause(false);
    AudioListener::SetVolume(1.f);
    scene.SetBuilder([this](Scene& s) {
      holder = s.CreateObject("sounds");
      crowd = holder->AddComponent<AudioSource>();
      crowd->clipName = "crowd";
      crowd->loop = true;
      kick = holder->AddComponent<AudioSource>();
      kick->clipName = "kick";
    });
    scene.Build();
    recorder.Clear();  // the attach and the listener reset above
  }
  void TearDown() override {
    AudioListener::SetPause(false);
    AudioListener::SetVolume(1.f);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Tick(kFrame);
  }

  RecordingAudioBackend recorder;
  ScopedAudioBackend attach{recorder};
  Scene scene;
  GameObject* holder = nullptr;
  AudioSource* crowd = nullptr;
  AudioSource* kick = nullptr;
};

TEST_F(AudioSourceTest, PlayPauseResumeStopReachTheDeviceInOrderAndOnlyWhenTheyChangeSomething) {
  crowd->Pause();    // not playing: nothing to pause
  crowd->UnPause();  // not paused: nothing to resume
  crowd->Play();
  EXPECT_TRUE(crowd->isPlaying());
  EXPECT_TRUE(recorder.IsAudible("crowd"));
  crowd->Pause();
  crowd->Pause();
  EXPECT_FALSE(crowd->isPlaying());
  EXPECT_TRUE(crowd->isPaused());
  EXPECT_FALSE(recorder.IsAudible("crowd"));
  EXPECT_TRUE(recorder.HasVoice("crowd"));
  crowd->UnPause();
  EXPECT_TRUE(crowd->isPlaying());
  EXPECT_TRUE(recorder.IsAudible("crowd"));
  crowd->Stop();
  crowd->Stop();
  EXPECT_FALSE(crowd->isPlaying());
  EXPECT_FALSE(recorder.HasVoice("crowd"));

  std::vector<Op> ops;
  for (const auto& e : recorder.events()) ops.push_back(e.op);
  EXPECT_EQ(ops, (std::vector<Op>{Op::Play, Op::Pause, Op::Resume, Op::Stop}));
  EXPECT_TRUE(recorder.events()[0].loop);
  EXPECT_EQ(recorder.events()[0].clip, "crowd");
}

TEST_F(AudioSourceTest, PlayRestartsFromTheBeginningEvenWhenPaused) {
  crowd->Play();
  Frames(30);
  EXPECT_NEAR(crowd->time(), 0.5f, 1e-3f);
  crowd->Pause();
  crowd->Play();
  EXPECT_TRUE(crowd->isPlaying());
  EXPECT_FLOAT_EQ(crowd->time(), 0.f);
  EXPECT_EQ(recorder.PlayCount("crowd"), 2);
}

TEST_F(AudioSourceTest, AOneShotEndsAfterItsLengthInRealTimeWhateverTheGameSpeed) {
  // The game runs at time scale 0.65; sound must not be slowed with it.
  Time::timeScale = 0.65f;
  const float length = FindClip("kick")->seconds;
  kick->Play();
  const int framesToEnd = int(std::ceil(length / kFrame));
  Frames(framesToEnd - 1);
  EXPECT_TRUE(kick->isPlaying());
  Frames(2);  // one frame of slack for the clock's rounding
  EXPECT_FALSE(kick->isPlaying());
  EXPECT_FALSE(recorder.HasVoice("kick"));
  EXPECT_EQ(recorder.Count(Op::Finished, "kick"), 1);
  EXPECT_EQ(recorder.Count(Op::Stop, "kick"), 0);

  // At time scale 0 (the pause menu) the music and a kick still run out.
  Time::timeScale = 0.f;
  kick->Play();
  Frames(framesToEnd + 1);
  EXPECT_FALSE(kick->isPlaying());
}

TEST_F(AudioSourceTest, ALoopKeepsPlayingAndWrapsItsClock) {
  const float length = FindClip("crowd")->seconds;
  crowd->Play();
  Frames(int(length / kFrame) + 30);
  EXPECT_TRUE(crowd->isPlaying());
  EXPECT_NEAR(crowd->time(), 0.5f, 0.05f);
  EXPECT_EQ(recorder.Count(Op::Finished), 0);
}

TEST_F(AudioSourceTest, ListenerPauseSilencesEverythingWhileSourcesRunOnUnheard) {
  crowd->Play();
  kick->Play();
  kick->Pause();  // paused by its own owner before the sound is switched off
  Frames(6);
  const float crowdTime = crowd->time();

  AudioListener::SetPause(true);
  EXPECT_TRUE(AudioListener::IsPaused());
  EXPECT_TRUE(recorder.AudibleClips().empty());
  EXPECT_TRUE(crowd->isPlaying());  // its own state is kept
  Frames(30);
  EXPECT_NEAR(crowd->time(), crowdTime + 0.5f, 1e-3f);  // the loop runs on, unheard

  // Whistles and kicks of a match played with the sound off run out unheard; switching
  // the sound back on must not bring back a backlog of them.
  AudioSource* whistle = holder->AddComponent<AudioSource>();
  whistle->clipName = "whistle-start";
  whistle->Play();
  EXPECT_TRUE(whistle->isPlaying());
  EXPECT_FALSE(recorder.IsAudible("whistle-start"));
  Frames(int(std::ceil(FindClip("whistle-start")->seconds / kFrame)) + 1);
  EXPECT_FALSE(whistle->isPlaying());

  AudioListener::SetPause(false);
  EXPECT_EQ(recorder.AudibleClips(), std::vector<std::string>{"crowd"});
  EXPECT_TRUE(kick->isPaused());  // still paused by its owner
  kick->UnPause();
  EXPECT_TRUE(recorder.IsAudible("kick"));
}

struct VolumeCase {
  float source;
  float listener;
  float heard;
};

TEST_F(AudioSourceTest, VolumeChangesReachTheDeviceAtTheEndOfTheFrameClampedAndScaledByTheListener) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const VolumeCase cases[] = {
      {0.3f, 1.f, 0.3f}, {0.5f, 0.5f, 0.25f}, {1.5f, 1.f, 1.f}, {-0.2f, 1.f, 0.f}, {nan, 1.f, 0.f}, {0.8f, 2.f, 0.8f},
  };
  crowd->Play();
  for (const VolumeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "source " << c.source << " listener " << c.listener);
    AudioListener::SetVolume(c.listener);
    crowd->volume = c.source;
    Frames(1);
    EXPECT_FLOAT_EQ(recorder.VolumeOf("crowd"), c.heard);
    EXPECT_FLOAT_EQ(crowd->effectiveVolume(), c.heard);
    AudioListener::SetVolume(1.f);
    crowd->volume = 1.f;
    Frames(1);
  }
  // An unchanged volume is not sent again every frame.
  recorder.Clear();
  Frames(5);
  EXPECT_EQ(recorder.Count(Op::Volume), 0);
  // The match intro's fade writes volume between waits: each step is heard.
  for (float v : {0.8f, 0.6f, 0.4f, 0.2f}) {
    crowd->volume = v;
    Frames(1);
  }
  EXPECT_EQ(recorder.Count(Op::Volume, "crowd"), 4);
  EXPECT_FLOAT_EQ(recorder.VolumeOf("crowd"), 0.2f);
}

TEST_F(AudioSourceTest, ASourceFallsSilentWithItsObjectAndPlayOnAwakeStartsItOnEachActivation) {
  crowd->Play();
  holder->SetActive(false);
  EXPECT_FALSE(crowd->isPlaying());
  EXPECT_FALSE(recorder.HasVoice("crowd"));
  crowd->playOnAwake = true;
  holder->SetActive(true);
  EXPECT_TRUE(crowd->isPlaying());
  EXPECT_FALSE(kick->isPlaying());  // no playOnAwake: stays silent

  scene.Destroy(holder);
  Frames(1);
  EXPECT_FALSE(recorder.HasVoice("crowd"));
}

TEST_F(AudioSourceTest, AnUnknownClipIsReportedOncePerSourceAndDoesNotPlay) {
  Log::Capture log;
  kick->clipName = "kik";
  kick->Play();
  kick->Play();
  EXPECT_FALSE(kick->isPlaying());
  EXPECT_EQ(recorder.PlayCount(""), 0);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("\"kik\""));
  EXPECT_TRUE(log.Contains("sounds"));
}

TEST_F(AudioSourceTest, ACloneIsANewStoppedVoice) {
  crowd->Play();
  GameObject* copy = scene.Instantiate(*holder);
  AudioSource* copyCrowd = copy->GetComponent<AudioSource>();
  ASSERT_NE(copyCrowd, nullptr);
  EXPECT_NE(copyCrowd->id(), crowd->id());
  EXPECT_EQ(copyCrowd->clipName, "crowd");
  EXPECT_TRUE(copyCrowd->loop);
  EXPECT_FALSE(copyCrowd->isPlaying());
  copyCrowd->Stop();
  EXPECT_TRUE(recorder.IsAudible("crowd"));  // the original's voice is untouched
}

TEST(AudioSourceHeadless, WithoutADeviceSourcesKeepTheirState) {
  ASSERT_EQ(AudioBackend::current(), nullptr);
  Time::Reset();
  AudioSource* whistle = nullptr;
  Scene scene([&](Scene& s) {
    whistle = s.CreateObject("referee")->AddComponent<AudioSource>();
    whistle->clipName = "whistle-end";
  });
  scene.Build();
  whistle->Play();
  scene.Tick(0.5f);
  EXPECT_TRUE(whistle->isPlaying());
  EXPECT_NEAR(whistle->time(), 0.5f, 1e-4f);
  whistle->Pause();
  EXPECT_TRUE(whistle->isPaused());
  scene.Tick(5.f);
  whistle->UnPause();
  scene.Tick(5.f);
  EXPECT_FALSE(whistle->isPlaying());  // ran to its end
}

TEST(AudioBackendAttach, ANewBackEndLearnsTheListenerPause) {
  AudioListener::SetPause(true);
  RecordingAudioBackend recorder;
  {
    ScopedAudioBackend attach(recorder);
    EXPECT_TRUE(recorder.globalPaused());
  }
  EXPECT_EQ(AudioBackend::current(), nullptr);
  AudioListener::SetPause(false);
  EXPECT_TRUE(recorder.globalPaused());  // detached: no longer told
}

}  // namespace
