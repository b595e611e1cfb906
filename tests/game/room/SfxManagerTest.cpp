// The persistent effect player and the volume fade, on the virtual clock with silent audio.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"
#include "game/room/FadeAudioSource.h"
#include "game/shared/sfxManager.h"
#include "game/scenes/Scenes.h"
#include "tests/game/economy/ServiceFixture.h"
#include "tests/support/SceneFixture.h"

namespace {

// Drives the effect player and the volume fade frame by frame, and judges them by the clip names
// the silent backend records and by the source's volume. LoadWith builds a scene whose player
// holds clips made of just a name and a length, and Played gives the names started so far. The
// tests reach the player through sfxManager::instance, which outlives a scene load. The fade tests
// need no player: they start the fade routine on a component and count frames.
std::shared_ptr<const Engine::AudioClip> Clip(const std::string& name, double seconds) {
  auto clip = std::make_shared<Engine::AudioClip>();
  clip->name = name;
  clip->length = seconds;
  return clip;
}

class SfxManagerTest : public SceneFixture {
 public:
  // A scene holding an effect player with the given effects (clip name = id + the scene's tag).
  void LoadWith(const std::string& scene, std::vector<std::pair<std::string, double>> effects, std::string tag = "") {
    LoadScene(scene, [this, effects, tag](Engine::Scene&) {
      sfxManager& sfx = runtime().CreateObject("sfxManager").AddComponent<sfxManager>();
      for (const auto& [id, seconds] : effects) sfx.sfxSources.push_back({id, Clip(id + tag, seconds)});
    });
    RunFrames(1);
  }
  // The cast is unchecked, so the runtime must be using the silent backend. The list is
  // cumulative: expectations later in a test include the names from its earlier steps.
  const std::vector<std::string>& Played() {
    return static_cast<Engine::SilentAudioBackend&>(runtime().audio().backend()).played();
  }
};

// With three effects the valid numbers are 0 to 2, so 3 is the first one past the end and -1 lies
// before the start. Neither of them, nor the unknown name, may add an entry to Played.
TEST_F(SfxManagerTest, PlaysByNumberAndByFirstMatchingNameAndIgnoresWhatIsNotListed) {
  LoadWith("A", {{"Tick", 0.2}, {"Gift", 0.5}, {"Gift", 0.7}});
  Engine::LogCapture log;
  sfxManager::instance->FindThenPlaySound("Gift");
  sfxManager::instance->FindThenPlaySound("Nothing");
  sfxManager::instance->PlaySound(0);
  sfxManager::instance->PlaySound(3);
  sfxManager::instance->PlaySound(-1);
  // Two effects overlap: the second does not cut the first.
  EXPECT_EQ(Played(), (std::vector<std::string>{"Gift", "Tick"}));
  EXPECT_EQ(runtime().audio().voiceCount(), 2u);
  EXPECT_TRUE(log.Contains("effect 3 is not in the list of 3"));
  EXPECT_TRUE(log.Contains("effect -1 is not in the list of 3"));
}

// {2, 0} adds 1.5 and 0.25 to 1.75. {1, 1, 9} counts the 0.5 s effect twice, and 9, being outside
// the list, adds nothing.
TEST_F(SfxManagerTest, AudioLengthCountsEachOccurrenceAndLogsTheTotal) {
  LoadWith("A", {{"A", 0.25}, {"B", 0.5}, {"C", 1.5}});
  Engine::LogCapture log;
  Engine::Log::SetVerbose(true);
  EXPECT_FLOAT_EQ(sfxManager::instance->GetAudioLength({2, 0}), 1.75f);
  EXPECT_TRUE(log.Contains("total audio Length = 1.75"));
  EXPECT_FLOAT_EQ(sfxManager::instance->GetAudioLength({1, 1, 9}), 1.0f);
  EXPECT_FLOAT_EQ(sfxManager::instance->GetAudioLength({}), 0.f);
  // The switch is static and would stay on for later tests. The checks above are EXPECTs, which do
  // not return early, so this line is reached even when one fails.
  Engine::Log::SetVerbose(false);
}

TEST_F(SfxManagerTest, SequencePlaysBackToBackAndLastsItsAudioLengthAcrossASceneLoad) {
  // Lengths in whole 60 Hz frames: 0.25 s = 15 frames, 0.5 s = 30.
  LoadWith("A", {{"A", 0.25}, {"B", 0.5}});
  sfxManager::instance->PlayOnePackSound({0, 1, 0});
  EXPECT_EQ(Played(), (std::vector<std::string>{"A"}));
  RunFrames(14);
  EXPECT_EQ(Played().size(), 1u);
  RunFrames(1);
  EXPECT_EQ(Played(), (std::vector<std::string>{"A", "B"}));
  // The routine belongs to the persistent object: a scene load does not stop it.
  LoadWith("B", {});
  // LoadWith already ran one of the second effect's 30 frames, so 28 more reach frame 29, one
  // short of the next start.
  RunFrames(29 - 1);
  EXPECT_EQ(Played().size(), 2u);
  RunFrames(1);
  EXPECT_EQ(Played(), (std::vector<std::string>{"A", "B", "A"}));
}

TEST_F(SfxManagerTest, TheFirstInstanceWinsAndKeepsItsClipsWhenALaterSceneBringsItsOwn) {
  LoadWith("A", {{"Tick", 0.2}}, "-first");
  sfxManager* first = sfxManager::instance;
  LoadWith("B", {{"Tick", 0.2}, {"Other", 0.2}}, "-second");
  RunFrames(1);
  EXPECT_EQ(sfxManager::instance, first);
  // Both scenes are counted, so a second player left alive in either one would make the sum 2.
  EXPECT_EQ(runtime().persistentScene().FindAll<sfxManager>().size() + scene().FindAll<sfxManager>().size(), 1u);
  // Both players list the id Tick, so the tag in the clip's name is what tells whose list was
  // used.
  sfxManager::instance->FindThenPlaySound("Tick");
  EXPECT_EQ(Played(), (std::vector<std::string>{"Tick-first"}));
}

TEST_F(SfxManagerTest, TheMainMenuMakesOnePlayerForTheRunWithTheContentsEffects) {
  // Reset puts a new runtime in place, so the scenes have to be registered after it.
  Reset(ServiceFixture::ContentConfig(ContentRoot()));
  RegisterScenes(runtime().scenes());
  ASSERT_TRUE(runtime().LoadSceneImmediate("mainMenu"));
  RunFrames(2);
  ASSERT_NE(sfxManager::instance, nullptr);
  sfxManager* first = sfxManager::instance;
  ASSERT_TRUE(runtime().LoadSceneImmediate("mainMenu"));
  RunFrames(2);
  EXPECT_EQ(sfxManager::instance, first);
  // The gift wheel's numbering: three spin sounds first, then the prize jingle.
  ASSERT_GE(first->sfxSources.size(), 4u);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(first->sfxSources[static_cast<size_t>(i)].sfx) << i;
  EXPECT_EQ(first->sfxSources[3].id, "GetGift");
  EXPECT_GT(first->GetAudioLength({0, 1, 2}), 0.5f);
}

struct FadeCase {
  const char* name;
  float duration;
  int frames;  // frames run after the start
  float expected;
};
// GoogleTest finds this overload by argument type and prints the case's name in place of its raw
// bytes.
void PrintTo(const FadeCase& c, std::ostream* os) { *os << c.name; }

class FadeAudioSourceTest : public SceneFixture, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(FadeAudioSourceTest, FadesLinearlyToTheTarget) {
  const FadeCase& c = GetParam();
  Engine::AudioSource* source = nullptr;
  LoadScene("A", [&](Engine::Scene&) { source = &runtime().CreateObject("Music").AddComponent<Engine::AudioSource>(); });
  RunFrames(1);
  source->SetVolume(1);
  source->StartRoutine(FadeAudioSource::StartFade(source, c.duration, 0.2f));
  RunFrames(c.frames);
  // One frame of the one-second fade moves the volume by 0.8 / 60, about 0.013, so a tolerance of
  // 0.01 still catches a HalfWay run that is a frame off.
  EXPECT_NEAR(source->volume, c.expected, 0.01f);
}

// The volume goes from 1 to 0.2. In HalfWay the start frame and 29 more make 30 of 60, so the
// volume is 1 - 0.8 * 0.5 = 0.6.
INSTANTIATE_TEST_SUITE_P(Fade, FadeAudioSourceTest,
                         ::testing::Values(FadeCase{"ZeroSetsTheTargetAtOnce", 0, 0, 0.2f},
                                           FadeCase{"NegativeSetsTheTargetAtOnce", -1, 0, 0.2f},
                                           // The start frame counts its own delta (one frame).
                                           FadeCase{"HalfWay", 1, 29, 0.6f},
                                           FadeCase{"EndsExactlyOnTheTarget", 1, 59, 0.2f},
                                           FadeCase{"StaysThereAfterwards", 1, 120, 0.2f}),
                         [](const ::testing::TestParamInfo<FadeCase>& row) { return std::string(row.param.name); });

TEST_F(SfxManagerTest, AFadeOfADestroyedSourceEndsQuietly) {
  Engine::AudioSource* source = nullptr;
  Engine::Component* runner = nullptr;
  LoadScene("A", [&](Engine::Scene&) {
    source = &runtime().CreateObject("Music").AddComponent<Engine::AudioSource>();
    runner = &runtime().CreateObject("Runner").AddComponent<Engine::AudioSource>();
  });
  RunFrames(1);
  // The routine runs on a second object, so destroying the music object does not take the
  // routine's owner with it and the fade has to cope with a source that is gone.
  runner->StartRoutine(FadeAudioSource::StartFade(source, 1, 0));
  runtime().Destroy(source->gameObject());
  // 70 frames go past the fade's 60, so its last step is covered too. Getting here without a crash
  // is the whole check.
  RunFrames(70);
  SUCCEED();
}

}  // namespace
