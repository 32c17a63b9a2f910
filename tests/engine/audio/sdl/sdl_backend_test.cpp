#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/sdl/SdlAudioBackend.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/sound/SoundCatalogue.h"

using namespace engine;

namespace {

// The back end opened once for the whole suite, as the game does: whatever driver the
// machine has, else the silent one (this build machine has no sound card).
class SdlAudioBackendTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    unsetenv("SDL_AUDIODRIVER");
    game::RegisterGameSounds();  // the clips the back end makes
    testing::internal::CaptureStderr();
    opened = backend.Open();
    stderrText = testing::internal::GetCapturedStderr();
  }
  static void TearDownTestSuite() { backend.Close(); }
  void SetUp() override {
    ASSERT_TRUE(opened);
    Time::Reset();
    AudioListener::SetPause(false);
    scene.SetBuilder([this](Scene& s) {
      GameObject* o = s.CreateObject("sounds");
      crowd = o->AddComponent<AudioSource>();
      crowd->clipName = "crowd";
      crowd->loop = true;
      kick = o->AddComponent<AudioSource>();
      kick->clipName = "kick";
    });
    scene.Build();
  }
  void TearDown() override { AudioListener::SetPause(false); }

  static inline SdlAudioBackend backend;
  static inline bool opened = false;
  static inline std::string stderrText;
  ScopedAudioBackend attach{backend};
  Scene scene;
  AudioSource* crowd = nullptr;
  AudioSource* kick = nullptr;
};

TEST_F(SdlAudioBackendTest, OpensWithoutComplaintsAndMakesTheClips) {
  EXPECT_TRUE(backend.isOpen());
  EXPECT_FALSE(backend.driverName().empty());
  EXPECT_EQ(stderrText, "") << "driver " << backend.driverName();
  EXPECT_GT(backend.synthesisMilliseconds(), 0.0);
}

TEST_F(SdlAudioBackendTest, EachSourceDrivesItsOwnVoice) {
  crowd->Play();
  kick->Play();
  EXPECT_TRUE(backend.IsVoicePlaying(crowd->id()));
  EXPECT_TRUE(backend.IsVoicePlaying(kick->id()));
  crowd->Pause();
  EXPECT_TRUE(backend.IsVoicePaused(crowd->id()));
  EXPECT_TRUE(backend.IsVoicePlaying(kick->id()));
  crowd->UnPause();
  EXPECT_TRUE(backend.IsVoicePlaying(crowd->id()));
  crowd->Stop();
  EXPECT_FALSE(backend.IsVoicePlaying(crowd->id()));
  EXPECT_FALSE(backend.IsVoicePaused(crowd->id()));
  // Replaying a source reuses its voice rather than stacking a second one.
  kick->Play();
  kick->Play();
  kick->Stop();
  EXPECT_FALSE(backend.IsVoicePlaying(kick->id()));
}

TEST_F(SdlAudioBackendTest, TheListenerPauseMutesTheMixWhileVoicesKeepTheirOwnState) {
  crowd->Play();
  kick->Play();
  kick->Pause();
  AudioListener::SetPause(true);
  EXPECT_TRUE(backend.isMuted());
  EXPECT_TRUE(backend.IsVoicePlaying(crowd->id()));  // running on, unheard
  AudioSource* music = scene.Find("sounds")->AddComponent<AudioSource>();
  music->clipName = "menu-music";
  music->loop = true;
  music->Play();
  EXPECT_TRUE(backend.IsVoicePlaying(music->id()));
  AudioListener::SetPause(false);
  EXPECT_FALSE(backend.isMuted());
  EXPECT_TRUE(backend.IsVoicePlaying(crowd->id()));
  EXPECT_TRUE(backend.IsVoicePlaying(music->id()));
  EXPECT_TRUE(backend.IsVoicePaused(kick->id()));  // its owner's pause is its own
}

TEST_F(SdlAudioBackendTest, DestroyingTheSceneSilencesItsSources) {
  crowd->Play();
  const uint32_t id = crowd->id();
  scene.SetBuilder({});
  scene.Build();  // a restart throws every object away
  EXPECT_FALSE(backend.IsVoicePlaying(id));
}

// The app may bring the audio subsystem up itself (on a driver with no device behind
// it); the back end must still reach the silent driver rather than give up.
TEST(SdlAudioBackendOpen, FallsBackEvenWhenTheAppAlreadyStartedAudio) {
  unsetenv("SDL_AUDIODRIVER");
  testing::internal::CaptureStderr();
  const bool appAudio = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  testing::internal::GetCapturedStderr();  // the app's own start-up noise is not ours
  if (!appAudio) GTEST_SKIP() << "no audio driver initialises here: " << SDL_GetError();
  {
    SdlAudioBackend b;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(b.Open());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(b.isOpen());
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
