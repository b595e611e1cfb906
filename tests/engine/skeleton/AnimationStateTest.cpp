/*
 * Drives an AnimationState by hand and checks the pose it writes and the notifications it raises.
 * A test puts animations on numbered tracks, advances time in seconds or whole microseconds, then
 * applies the state to the skeleton and reads a bone or slot. Advancing and applying are separate
 * steps, so a pose is read after an apply, while events and completions arise from advancing
 * alone. Skeleton and state are built from the same rig data, which one test edits during
 * playback. Expected values follow from frame counts and fade fractions, so changing a duration in
 * the rig file shifts many of them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "tests/engine/skeleton/RigFixture.h"

using namespace Engine;

namespace {

// Whole microseconds let frame counts add up exactly: 29 frames make 483,343 µs and 30 make
// 500,010 µs, just past the half second many tests look for.
constexpr int64_t Frame = Time::Frame60Micros;

// The fixture holds one rig, one skeleton and one state per test. data is declared first because
// the initialisers of skeleton and state use it.
class AnimationStateTest : public ::testing::Test {
 protected:
  std::shared_ptr<SkeletonData> data = RigTest::Figure();
  Skeleton skeleton{data};
  AnimationState state{data};
  std::vector<std::string> log;

  // A fatal failure in SetUp keeps the test body from running, so a rig that does not load is
  // reported here once.
  void SetUp() override { ASSERT_TRUE(data); }
  // Applies the state at its present time and returns the arm's rotation in degrees. No time
  // passes, so the caller advances the state first.
  float Arm() {
    state.apply(skeleton);
    return skeleton.findBone("arm")->rotation;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) state.updateMicros(Frame);
  }
  // Subscribes to the state's five signals and writes them into one log, so tests can check the
  // order across kinds. Call it before setAnimation, or the start line may be missed. Event lines
  // end with the integer of the key, as in "event step 1".
  void Record() {
    state.start += [this](TrackEntry& e) { log.push_back("start " + e.animationName()); };
    state.interrupt += [this](TrackEntry& e) { log.push_back("interrupt " + e.animationName()); };
    state.end += [this](TrackEntry& e) { log.push_back("end " + e.animationName()); };
    state.complete += [this](TrackEntry& e) { log.push_back("complete " + e.animationName()); };
    state.event += [this](TrackEntry&, const SkeletonEvent& ev) {
      log.push_back("event " + ev.name() + " " + std::to_string(ev.intValue));
    };
  }
};

TEST_F(AnimationStateTest, CurvesShapeTheWayBetweenKeys) {
  struct Case {
    const char* animation;
    float at, rotation;
  };
  // Linear, stepped (holds until the next key) and an ease-in-out Bezier (slow, fast, slow).
  for (Case c : {Case{"Arm/Wave", 0.25f, 22.5f}, Case{"Arm/Wave", 1.0f, 90}, Case{"Arm/Hold", 0.9f, 0},
                 Case{"Arm/Hold", 1.0f, 90}, Case{"Arm/Ease", 0.5f, 45}, Case{"Arm/Ease", 0.1f, 1.31f},
                 Case{"Arm/Ease", 0.9f, 88.69f}}) {
    // A fresh state for each case leaves no earlier entry to fade from, so the rotation comes from
    // one animation alone.
    AnimationState s(data);
    s.setAnimation(0, c.animation, false);
    s.update(c.at);
    s.apply(skeleton);
    // The linear case is 90 * 0.25 = 22.5. The two outer points of the Bezier mirror each other:
    // 1.31 + 88.69 = 90.
    EXPECT_NEAR(skeleton.findBone("arm")->rotation, c.rotation, 0.05f) << c.animation << " at " << c.at;
  }
}

TEST_F(AnimationStateTest, CompletesOncePerLoopOnTheFrameThatReachesTheEnd) {
  Record();
  state.setAnimation(0, "Arm/Wave", true);
  // 59 frames of 16,667 µs fall short of 1 s; the 60th reaches it.
  Frames(59);
  EXPECT_EQ(std::count(log.begin(), log.end(), "complete Arm/Wave"), 0);
  Frames(1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "complete Arm/Wave"), 1);
  // This makes 179 frames, or 2,983,393 µs. The second loop ended at frame 120 (2,000,040 µs), and
  // the third is still 16,607 µs short.
  Frames(119);
  EXPECT_EQ(std::count(log.begin(), log.end(), "complete Arm/Wave"), 2);
  Frames(1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "complete Arm/Wave"), 3);
  // Events at 0 and 0.5 s of every loop: 3 full loops plus the start of the fourth.
  EXPECT_EQ(std::count(log.begin(), log.end(), "event step 1"), 4);
  // Step 2 lies at 0.5, 1.5 and 2.5 s. Step 1 has fired a fourth time because frame 180 lands at
  // 3,000,060 µs, and the 60 µs left over already pass the key at the start of the next loop.
  EXPECT_EQ(std::count(log.begin(), log.end(), "event step 2"), 3);
  EXPECT_EQ(log.front(), "start Arm/Wave");
}

TEST_F(AnimationStateTest, EventsFireOnTheFrameThatPassesThem) {
  Record();
  state.setAnimation(0, "Arm/Wave", false);
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"start Arm/Wave", "event step 1"}));
  Frames(28);  // 29 frames: 483,343 µs
  // Still the two lines from the first frame: a key is raised once when passed, not again on later
  // frames.
  EXPECT_EQ(log.size(), 2u);
  Frames(1);   // 500,010 µs passes the key at 0.5 s
  EXPECT_EQ(log.back(), "event step 2");
  // 90 frames in total, 1,500,030 µs, well beyond the end of the one-second animation.
  Frames(60);
  EXPECT_EQ(std::count(log.begin(), log.end(), "complete Arm/Wave"), 1);  // a single pass completes once
  EXPECT_FLOAT_EQ(Arm(), 90);  // and holds its last pose
}

TEST_F(AnimationStateTest, CrossFadesOverTheMixDuration) {
  Record();
  state.setAnimation(0, "Arm/Down", true);
  Frames(3);
  EXPECT_FLOAT_EQ(Arm(), -90);
  auto next = state.setAnimation(0, "Arm/Hold", false);
  // Set on the returned entry before time advances again, so the whole fade runs with this length.
  next->mixDuration = 0.5f;
  state.updateMicros(250'000);
  EXPECT_NEAR(Arm(), -45, 0.01f);  // halfway from -90 to the held 0
  EXPECT_EQ(log.back(), "start Arm/Hold");
  // Interrupt and end are different moments: the old entry is interrupted when replaced, but ends
  // when its fade has run out, because until then it still adds to the pose.
  EXPECT_NE(std::find(log.begin(), log.end(), "interrupt Arm/Down"), log.end());
  EXPECT_EQ(std::find(log.begin(), log.end(), "end Arm/Down"), log.end());
  // The fade now stands at 499,999 of 500,000 µs. The single microsecond below completes it, which
  // pins the boundary exactly.
  state.updateMicros(249'999);
  EXPECT_EQ(std::find(log.begin(), log.end(), "end Arm/Down"), log.end());
  state.updateMicros(1);
  EXPECT_EQ(log.back(), "end Arm/Down");
  EXPECT_NEAR(Arm(), 0, 0.01f);
}

TEST_F(AnimationStateTest, ZeroMixCutsInAtOnce) {
  state.setAnimation(0, "Arm/Down", true);
  Frames(1);
  auto cut = state.setAnimation(0, "Arm/Hold", false);
  cut->mixDuration = 0;
  // No time has passed since the replacement, so a zero mix must show the new pose in the very
  // next apply, with no frame of the old one.
  EXPECT_NEAR(Arm(), 0, 0.01f);
  Frames(1);
  EXPECT_NEAR(Arm(), 0, 0.01f);
}

TEST_F(AnimationStateTest, RapidReplacementKeepsFewEntriesFadingAndEndsTheRest) {
  std::vector<std::shared_ptr<TrackEntry>> entries;
  for (int i = 0; i < 7; ++i) {
    entries.push_back(state.setAnimation(0, i % 2 ? "Arm/Down" : "Arm/Hold", true));
    entries.back()->mixDuration = 1;
    state.updateMicros(Frame);
  }
  // Seven frames are about 0.117 s, far less than the one-second mixes, so these three did not
  // fade out by themselves. They were ended early, leaving the current entry and the three before
  // it.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(entries[i]->ended()) << i;
  for (int i = 3; i < 7; ++i) EXPECT_FALSE(entries[i]->ended()) << i;
  Arm();
  // The newest entry has now mixed for 1,016,667 µs, past its one second, so the entries beneath
  // it must have ended as well.
  state.updateMicros(1'000'000);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(entries[i]->ended()) << i;
  EXPECT_NEAR(Arm(), 0, 0.01f);  // the last one, Arm/Hold, alone
}

TEST_F(AnimationStateTest, HigherTracksLayerOverLowerWithTheirAlpha) {
  state.setAnimation(0, "Arm/Down", true);
  auto over = state.setAnimation(1, "Arm/Hold", true);
  over->alpha = 0.25f;
  state.setAnimation(2, "Hip/Lift", true);
  Frames(1);
  EXPECT_NEAR(Arm(), -67.5f, 0.01f);  // -90 + (0 - -90) * 0.25
  const Bone& hip = *skeleton.findBone("hip");
  EXPECT_FLOAT_EQ(hip.y, 140);  // 100 + 40: translate adds to the setup position
  EXPECT_FLOAT_EQ(hip.scaleX, 2);

  // Fading the upper track out to empty returns to the lower one; then the track is empty.
  state.setEmptyAnimation(1, 0.5f);
  state.updateMicros(250'000);
  // Halfway through the fade the upper track's strength is 0.25 * 0.5 = 0.125, which gives -90 +
  // 90 * 0.125 = -78.75.
  EXPECT_NEAR(Arm(), -78.75f, 0.01f);
  state.updateMicros(250'000);
  EXPECT_FALSE(state.getCurrent(1));
  EXPECT_NEAR(Arm(), -90, 0.01f);
}

TEST_F(AnimationStateTest, QueuedAnimationsStartAfterThePreviousEnds) {
  Record();
  state.setAnimation(3, "Arm/Down", false);  // 0.5 s
  // A delay of 0 behind a playing entry means starting when that entry is done, not at once: the
  // switch comes at frame 30, the first past 0.5 s.
  auto queued = state.addAnimation(3, "Arm/Wave", false, 0);
  queued->mixDuration = 0;
  Frames(29);  // 483,343 µs
  EXPECT_EQ(state.getCurrent(3)->animationName(), "Arm/Down");
  Frames(1);
  EXPECT_EQ(state.getCurrent(3)->animationName(), "Arm/Wave");
  EXPECT_NE(std::find(log.begin(), log.end(), "complete Arm/Down"), log.end());

  // On an empty track a positive delay waits that long before the entry poses anything.
  auto later = state.addAnimation(4, "Hip/Lift", true, 0.5f);
  ASSERT_TRUE(later);
  Frames(29);
  state.apply(skeleton);
  // After 483,343 µs of a 500,000 µs wait the hip is still at its setup height. The next frame
  // passes the delay, and the lift of 40 shows in full.
  EXPECT_FLOAT_EQ(skeleton.findBone("hip")->y, 100);
  Frames(1);
  state.apply(skeleton);
  EXPECT_FLOAT_EQ(skeleton.findBone("hip")->y, 140);
}

TEST_F(AnimationStateTest, UnknownNamesAndTracksChangeNothing) {
  state.setAnimation(0, "Arm/Down", true);
  LogCapture capture;
  EXPECT_FALSE(state.setAnimation(0, "Arm/Nope", true));
  EXPECT_FALSE(state.addAnimation(0, "Arm/Nope", true, 0));
  // MaxTracks is a count, so as an index it is the first one out of range.
  EXPECT_FALSE(state.setAnimation(AnimationState::MaxTracks, "Arm/Wave", true));
  EXPECT_FALSE(state.setAnimation(-1, "Arm/Wave", true));
  EXPECT_TRUE(capture.Contains("no animation \"Arm/Nope\""));
  // A refused call must not have interrupted the entry that was already playing.
  EXPECT_EQ(state.getCurrent(0)->animationName(), "Arm/Down");
}

TEST_F(AnimationStateTest, ListenersMaySubscribeUnsubscribeAndReplayWhileRaised) {
  state.setAnimation(0, "Arm/Down", false);
  int first = 0, late = 0;
  // The handles live outside the handler so that it can disconnect itself and store a new
  // connection while the signal is being raised.
  Connection selfRemoving, lateOne;
  selfRemoving = state.complete.Connect([&](TrackEntry& e) {
    ++first;
    selfRemoving.Disconnect();
    lateOne = state.complete.Connect([&](TrackEntry&) { ++late; });
    // Replaying from inside the handler: a new start, then its own complete later.
    state.setAnimation(e.trackIndex(), "Arm/Down", false);
  });
  std::vector<std::string> entryLog;
  auto entry = state.getCurrent(0);
  // Subscribed on the entry and not on the state, so the end of the replay cannot add a line here.
  entry->end += [&](TrackEntry&) { entryLog.push_back("end"); };
  Frames(30);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(late, 0);  // connected during the raise: runs from the next one
  // 40 frames are 666,680 µs, enough for the replayed 0.5 s animation to complete once. By then
  // first is disconnected and late is connected.
  Frames(40);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(late, 1);
  EXPECT_EQ(entryLog, std::vector<std::string>{"end"});
  EXPECT_TRUE(entry->ended());
}

TEST_F(AnimationStateTest, DeformMovesTheMeshOnlyWhileItShowsThatMesh) {
  state.setAnimation(0, "Eye/Squint", false);
  state.update(0.5f);
  state.apply(skeleton);
  const Slot& eye = *skeleton.findSlot("Eye");
  // Four vertices with x and y give eight numbers. The key starts at number 1 and covers three, so
  // number 0 must stay untouched.
  ASSERT_EQ(eye.deform.size(), 8u);
  EXPECT_NEAR(eye.deform[1], -15, 1e-4f);
  EXPECT_NEAR(eye.deform[2], 0, 1e-4f);
  EXPECT_NEAR(eye.deform[3], -15, 1e-4f);
  EXPECT_EQ(eye.deform[0], 0);

  // A composed skin shares the mesh, so the deform still finds it.
  Skin combined("character-combined");
  combined.addSkin(*data->defaultSkin());
  skeleton.setSkin(combined);
  // The slot takes its attachment from the skin just set, so this has to come between setSkin and
  // the next apply.
  skeleton.setSlotsToSetupPose();
  state.apply(skeleton);
  EXPECT_NEAR(eye.deform[1], -15, 1e-4f);

  // Once the slot stops showing the mesh, apply must clear the offsets, or they would be left for
  // whatever the slot shows next.
  skeleton.setAttachment("Eye", "");
  state.apply(skeleton);
  EXPECT_TRUE(eye.deform.empty());
}

TEST_F(AnimationStateTest, ReplacedTimelinesTakeEffectWhilePlaying) {
  state.setAnimation(0, "Eye/Squint", true);
  state.update(0.5f);
  state.apply(skeleton);
  EXPECT_FALSE(skeleton.findSlot("Eye")->deform.empty());
  // The one-time repair: drop the deform timelines of the eye slot.
  Animation* squint = data->findAnimation("Eye/Squint");
  // The timelines to keep are copied out first and handed over after the loop, since replacing the
  // list while iterating over it would invalidate the loop.
  std::vector<Timeline> kept;
  for (const Timeline& t : squint->timelines())
    if (!(t.kind == TimelineKind::Deform && data->slots()[t.slotIndex].name == "Eye")) kept.push_back(t);
  squint->setTimelines(std::move(kept));
  // The length stays at 1 s, so the loop being played does not change its period.
  EXPECT_FLOAT_EQ(squint->duration(), 1);
  state.update(0.1f);
  state.apply(skeleton);
  // The offsets written by the earlier apply must go too, although no timeline mentions them any
  // more.
  EXPECT_TRUE(skeleton.findSlot("Eye")->deform.empty());
}

TEST_F(AnimationStateTest, AttachmentAndColourKeysSetTheSlotAndFallBackWhenTheEntryEnds) {
  state.setAnimation(11, "Eye/Blink", false);
  state.update(0.1f);
  state.apply(skeleton);
  const Slot& eye = *skeleton.findSlot("Eye");
  EXPECT_FALSE(eye.attachment);
  EXPECT_NEAR(eye.color.a, 128 / 255.f, 1e-4f);
  state.update(0.2f);
  state.apply(skeleton);
  ASSERT_TRUE(eye.attachment);
  EXPECT_EQ(eye.attachment->name, "eye");

  // With the mix at zero, no fade from the previous blink can blur the attachment checked next.
  state.setAnimation(11, "Eye/Blink", false)->mixDuration = 0;
  state.update(0.1f);
  state.apply(skeleton);
  EXPECT_FALSE(eye.attachment);
  // Nothing drives the slot after this, so the next apply has to restore the setup values itself
  // instead of leaving the last blink in place.
  state.clearTrack(11);
  state.update(0.1f);
  state.apply(skeleton);
  ASSERT_TRUE(eye.attachment);  // back to the setup attachment, setup colour
  EXPECT_FLOAT_EQ(eye.color.a, 1);
}

TEST_F(AnimationStateTest, ClearQueueDropsWhatWaitsAndLetsTheCurrentEntryPlayOn) {
  auto first = state.setAnimation(11, "Eye/Blink", false);
  state.addAnimation(11, "Eye/Blink", false, 0);
  auto kept = state.addAnimation(11, "Eye/Blink", false, 0);
  state.clearQueue(11);
  // Three seconds give a queued entry ample time to take over, had one survived clearQueue.
  for (int i = 0; i < 30; ++i) state.update(0.1f);
  // Compared by entry and not by name, since the entries here play the same animation.
  EXPECT_EQ(state.getCurrent(11), first);
  // A later queue follows the current entry again.
  state.setAnimation(11, "Eye/Blink", false);
  kept = state.addAnimation(11, "Eye/Blink", false, 0);
  for (int i = 0; i < 30; ++i) state.update(0.1f);
  EXPECT_EQ(state.getCurrent(11), kept);
}

}  // namespace
