/*
 * Drives the audio system through a backend that makes no sound, so voices, positions and volumes
 * can be checked frame by frame. Tests start voices through an AudioSource on a scene object,
 * through AudioSystem::PlayOneShot, or on the backend itself. RunFrames then advances the clock by
 * about 0.016667 s a frame, and a voice ends once its position reaches the clip's length. Checks
 * read both the system's and the backend's voice counts, because a voice that ends has to leave
 * both.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "tests/support/SceneFixture.h"

using Engine::AudioClip;
using Engine::AudioSource;
using Engine::Object;
using Engine::VoiceState;

namespace {

// The length passed here decides when a voice ends or wraps; the name is what the backend's list
// of plays shows. Clip("Theme", 3.0) gets the path "Sounds/Theme.ogg".
std::shared_ptr<const AudioClip> Clip(const std::string& name, double length) {
  return std::make_shared<AudioClip>(AudioClip{name, length, 44100, 2, "Sounds/" + name + ".ogg"});
}

class AudioTest : public SceneFixture {
 protected:
  Engine::AudioSystem& audio() { return runtime().audio(); }
  // The cast is to a reference, so a runtime set up with another backend throws std::bad_cast here
  // instead of giving a null pointer.
  Engine::SilentAudioBackend& silent() { return dynamic_cast<Engine::SilentAudioBackend&>(audio().backend()); }
  // The fields are set after AddComponent. On an active object outside a scene build Awake has
  // already run by then, so a test that needs Awake to see them must call this inside LoadScene.
  // The object owns the returned component.
  AudioSource& Source(Object& o, std::shared_ptr<const AudioClip> clip, bool loop = false) {
    auto& s = o.AddComponent<AudioSource>();
    s.clip = std::move(clip);
    s.loop = loop;
    return s;
  }
};

TEST_F(AudioTest, SilentBackendEndsAClipAfterItsLengthInWholeFrames) {
  int voice = audio().PlayOneShot(Clip("Theme", 3.0));
  ASSERT_GT(voice, 0);
  RunFrames(179);  // 179 frames are just short of 3 s
  EXPECT_TRUE(audio().IsPlaying(voice));
  EXPECT_NEAR(audio().Position(voice), 179 * 0.016667, 1e-6);
  // 179 × 0.016667 is 2.983393 and 180 × 0.016667 is 3.00006, so this frame is the first to reach
  // 3 s. An ended voice reports position 0, not its length.
  RunFrames(1);
  EXPECT_FALSE(audio().IsPlaying(voice));
  EXPECT_EQ(audio().Position(voice), 0);
  EXPECT_EQ(audio().voiceCount(), 0u);
  EXPECT_EQ(silent().voiceCount(), 0u);
}

TEST_F(AudioTest, PauseHoldsThePositionAndDelaysTheEnd) {
  Object& o = runtime().CreateObject("Speaker");
  auto& source = Source(o, Clip("Theme", 3.0));
  source.Play();
  RunFrames(60);
  source.Pause();
  double held = source.time();
  EXPECT_NEAR(held, 1.0, 1e-3);
  RunFrames(60);
  // Compared exactly, not with a tolerance: a paused voice must not advance at all.
  EXPECT_EQ(source.time(), held);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(source.isPaused());
  source.UnPause();
  RunFrames(119);  // 60 + 119 playing frames: still short of 3 s
  EXPECT_TRUE(source.isPlaying());
  RunFrames(1);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.time(), 0);
}

TEST_F(AudioTest, TimeScaleDoesNotSlowAudio) {
  runtime().time().SetTimeScale(0);
  int voice = audio().PlayOneShot(Clip("Blip", 0.5));
  // With the time scale at 0 game time stands still, so the clip can end only if audio runs on
  // unscaled time: 30 × 0.016667 = 0.50001 s.
  RunFrames(30);
  EXPECT_FALSE(audio().IsPlaying(voice));
}

TEST_F(AudioTest, LoopingSourceWrapsAndPlaysOn) {
  Object& o = runtime().CreateObject("Music");
  auto& source = Source(o, Clip("Loop", 1.0), true);
  source.Play();
  RunFrames(90);
  EXPECT_TRUE(source.isPlaying());
  // 90 frames make 1.50003 s; wrapping subtracts the length of 1 s and keeps the remainder,
  // 0.50003, rather than starting again at 0.
  EXPECT_NEAR(source.time(), 90 * 0.016667 - 1.0, 1e-6);
}

TEST_F(AudioTest, PlayRestartsFromTheBeginning) {
  Object& o = runtime().CreateObject("Speaker");
  auto& source = Source(o, Clip("Theme", 3.0));
  source.Play();
  RunFrames(30);
  source.Play();
  EXPECT_EQ(source.time(), 0);
  // A second Play replaces the running voice, so one voice is left although two plays were
  // recorded.
  EXPECT_EQ(silent().voiceCount(), 1u);
  EXPECT_EQ(silent().played(), (std::vector<std::string>{"Theme", "Theme"}));
}

TEST_F(AudioTest, SilentBackendKeepsTheNewestPlaysOnly) {
  auto clip = Clip("Chime", 0.1);
  // Plays go straight to the backend, past the AudioSystem. The list of names may be trimmed in
  // batches, so only bounds are checked: between 1024 and 2048 kept out of 5001, with the latest
  // at the end.
  for (int i = 0; i < 5000; ++i) silent().Play(*clip, 1, false);
  auto theme = Clip("Theme", 0.1);
  silent().Play(*theme, 1, false);
  EXPECT_GE(silent().played().size(), 1024u);
  EXPECT_LE(silent().played().size(), 2048u);
  EXPECT_EQ(silent().played().back(), "Theme");
}

TEST_F(AudioTest, SourceFallsSilentWhenItsObjectStopsBeingActive) {
  const std::vector<std::pair<const char*, std::function<void(Object& parent, AudioSource&)>>> ways = {
      {"parent deactivated", [](Object& parent, AudioSource&) { parent.SetActive(false); }},
      {"component disabled", [](Object&, AudioSource& s) { s.SetEnabled(false); }},
      {"object destroyed", [this](Object& parent, AudioSource&) { runtime().Destroy(*parent.child(0)); }},
      {"parent destroyed now", [this](Object& parent, AudioSource&) { runtime().DestroyImmediate(parent); }},
  };
  for (const auto& [what, silence] : ways) {
    Object& parent = runtime().CreateObject("Panel");
    // The last case destroys the parent inside the loop, which leaves the plain reference
    // dangling. The Ref turns empty instead, so the clean-up below can tell.
    Engine::Ref<Object> alive = &parent;
    // The main voice loops and the chime lasts 2 s, so neither can end by itself in the two frames
    // run here; if they are gone, the case silenced them.
    auto& source = Source(parent.CreateChild("Speaker"), Clip("Voice", 3.0), true);
    source.Play();
    source.PlayOneShot(Clip("Chime", 2.0));
    RunFrames(1);
    ASSERT_EQ(silent().voiceCount(), 2u) << what;
    silence(parent, source);
    RunFrames(1);
    EXPECT_EQ(silent().voiceCount(), 0u) << what;
    EXPECT_EQ(audio().voiceCount(), 0u) << what;
    if (alive) runtime().DestroyImmediate(*alive);  // the next case starts clean
  }
}

TEST_F(AudioTest, ReactivatedSourcePlaysAgainOnlyWhenPlayOnAwake) {
  std::vector<AudioSource*> sources;
  LoadScene("s", [&](Engine::Scene&) {
    Object& panel = runtime().CreateObject("Panel");
    sources.push_back(&Source(panel.CreateChild("Plain"), Clip("Plain", 3.0)));
    AudioSource& autoSource = Source(panel.CreateChild("Auto"), Clip("Auto", 3.0));
    autoSource.playOnAwake = true;  // set after AddComponent: the scene build defers Awake
    sources.push_back(&autoSource);
  });
  AudioSource& plain = *sources[0];
  AudioSource& autoPlay = *sources[1];
  EXPECT_TRUE(autoPlay.isPlaying());
  plain.Play();
  RunFrames(10);
  Get("Panel").SetActive(false);
  // No frame runs between the two calls, so the stop and the restart both happen inside SetActive.
  // The automatic source begins again at 0 instead of resuming after its 10 frames.
  Get("Panel").SetActive(true);
  EXPECT_FALSE(plain.isPlaying());
  EXPECT_TRUE(autoPlay.isPlaying());
  EXPECT_EQ(autoPlay.time(), 0);
}

TEST_F(AudioTest, PlayIsRefusedWhileInactive) {
  Object& o = runtime().CreateObject("Hidden");
  auto& source = Source(o, Clip("Theme", 3.0));
  o.SetActive(false);
  Engine::LogCapture log;
  source.Play();
  source.PlayOneShot(Clip("Chime", 1.0));
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(silent().voiceCount(), 0u);
  EXPECT_TRUE(log.Contains("Play refused, source on 'Hidden' is not active"));
}

TEST_F(AudioTest, OneShotPlaysBesideTheMainVoiceAndOutlivesItsStop) {
  Object& o = runtime().CreateObject("Speaker");
  auto& source = Source(o, Clip("Theme", 3.0), true);
  source.volume = 0.5f;
  source.Play();
  source.PlayOneShot(Clip("Chime", 0.5), 0.5f);
  // Stop ends the looping main voice and leaves the one-shot, which has its own voice.
  source.Stop();
  EXPECT_FALSE(source.isPlaying());
  ASSERT_EQ(silent().voiceCount(), 1u);
  EXPECT_EQ(silent().played(), (std::vector<std::string>{"Theme", "Chime"}));
  RunFrames(29);
  EXPECT_EQ(silent().voiceCount(), 1u);
  RunFrames(1);  // the chime ends by its own length
  EXPECT_EQ(silent().voiceCount(), 0u);
}

TEST_F(AudioTest, MasterVolumeScalesEveryVoiceAtOnce) {
  Object& o = runtime().CreateObject("Speaker");
  auto& source = Source(o, Clip("Theme", 3.0));
  source.volume = 0.5f;
  source.Play();
  source.PlayOneShot(Clip("Chime", 3.0), 0.5f);
  int unowned = audio().PlayOneShot(Clip("Click", 3.0));
  auto volumes = [&] {
    std::vector<float> out;
    // Relies on a fresh system numbering voices from 1 in the order played: theme, chime, click.
    // Find's result is dereferenced, so the voices must still be live; no frame runs in this test.
    for (int voice = 1; voice <= 3; ++voice) out.push_back(silent().Find(voice)->volume);
    return out;
  };
  EXPECT_EQ(unowned, 3);
  // A voice's volume is master × source × one-shot scale, so the chime gets 1 × 0.5 × 0.5 = 0.25.
  // The values are powers of two, which lets floats be compared exactly.
  EXPECT_EQ(volumes(), (std::vector<float>{0.5f, 0.25f, 1.0f}));
  audio().SetMasterVolume(0.5f);
  EXPECT_EQ(volumes(), (std::vector<float>{0.25f, 0.125f, 0.5f}));
  source.SetVolume(1.0f);
  // The source's new volume reaches its running one-shot too: 0.5 × 1 × 0.5 = 0.25. The click
  // belongs to no source and stays at 0.5.
  EXPECT_EQ(volumes(), (std::vector<float>{0.5f, 0.25f, 0.5f}));
  audio().SetMasterVolume(2.0f);  // clamped
  EXPECT_EQ(audio().masterVolume(), 1.0f);
  EXPECT_EQ(volumes(), (std::vector<float>{1.0f, 0.5f, 1.0f}));
}

TEST_F(AudioTest, MissingClipPlaysNothing) {
  Object& o = runtime().CreateObject("Speaker");
  auto& source = o.AddComponent<AudioSource>();
  Engine::LogCapture log;
  source.Play();
  EXPECT_EQ(audio().PlayOneShot(nullptr), -1);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(log.Contains("no clip"));
}

}  // namespace
