/*
 * Runs coroutine routines on a stepped 60 Hz clock and checks the exact frame in which each one
 * resumes. A component's routines append entries such as "one.end@60" to a shared list, and the
 * tests start them, advance frames and compare the list. The first group covers waits, nesting and
 * the ways a routine is stopped. The second replays similar work while jumping over idle frames,
 * and expects wake-ups on the same frames as plain ticking.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/tween/TweenManager.h"
#include "tests/support/SceneFixture.h"

using Engine::Routine;

namespace {

/// Routines record the frame they resume in.
class Runner : public Engine::Component {
 public:
  // Holds a reference to the caller's list, which must outlive the component.
  explicit Runner(std::vector<std::string>& log) : log_(log) {}
  void Mark(const std::string& what) { log_.push_back(what + "@" + std::to_string(time().frameCount())); }

  // The tag is taken by value because the coroutine keeps its own copy across the wait. A
  // reference to a temporary would dangle once the caller's statement ended.
  Routine Seconds(double s, std::string tag) {
    Mark(tag + ".begin");
    co_await Engine::Wait(s);
    Mark(tag + ".end");
  }
  Routine Realtime(double s) {
    co_await Engine::WaitRealtime(s);
    Mark("real.end");
  }
  // Started at frame 0, this resumes at frame 1, again at the end of that same frame, and then
  // three frames later at 4.
  Routine Frames() {
    co_await Engine::NextFrame();
    Mark("next");
    co_await Engine::EndOfFrame();
    Mark("eof");
    co_await Engine::WaitFrames(3);
    Mark("three");
  }
  // The predicate reads through the pointer at each check, so the flag has to live as long as the
  // routine does.
  Routine Until(bool* flag) {
    co_await Engine::WaitUntil([flag] { return *flag; });
    Mark("until");
  }
  Routine Child() {
    Mark("child.begin");
    co_await Engine::Wait(0.5);
    Mark("child.end");
  }
  Routine Parent() {
    Mark("parent.begin");
    co_await Child();
    Mark("parent.after");
  }
  // Switching the owner off does not cut the running code short. The routine goes on to its next
  // co_await and is dropped there, so the final mark must not appear.
  Routine DeactivateSelf() {
    Mark("self.begin");
    gameObject().SetActive(false);
    Mark("self.continues.to.next.suspension");
    co_await Engine::NextFrame();
    Mark("self.never");
  }
  // Has no end of its own, so it runs until something stops it. The counter shows how many frames
  // it was resumed in.
  Routine Forever() {
    for (;;) {
      co_await Engine::NextFrame();
      ++ticks;
    }
  }
  int ticks = 0;

 private:
  std::vector<std::string>& log_;
};

class Routines : public SceneFixture {
 protected:
  // The scene is loaded empty, so the runner's object is the only one the test adds, and its
  // entries go to the fixture's list.
  Runner& MakeRunner() {
    LoadScene("r", [](Engine::Scene&) {});
    return runtime().CreateObject("Runner").AddComponent<Runner>(calls);
  }
};

using Calls = std::vector<std::string>;

// Starting a routine runs it at once up to its first wait, hence the begin marks at frame 0. The
// quarter second ends at frame 15 because 14 frames give 233,338 us and 15 give 250,005 us.
TEST_F(Routines, WaitResumesInFirstFrameWhoseTimeReachesTheDelay) {
  Runner& r = MakeRunner();
  r.StartRoutine(r.Seconds(1.0, "one"));
  r.StartRoutine(r.Seconds(0.25, "quarter"));
  RunFrames(60);
  // 15 frames of 16667 us first reach 0.25 s; 60 reach 1 s.
  EXPECT_EQ(calls, (Calls{"one.begin@0", "quarter.begin@0", "quarter.end@15", "one.end@60"}));
}

// At half speed a frame adds about 8,333 us of scaled time. Half a second then takes 60 frames
// scaled but 30 in real time.
TEST_F(Routines, ScaledWaitFollowsTimeScaleWhileRealtimeWaitDoesNot) {
  Runner& r = MakeRunner();
  runtime().time().SetTimeScale(0.5f);
  r.StartRoutine(r.Seconds(0.5, "scaled"));
  r.StartRoutine(r.Realtime(0.5));
  RunFrames(60);
  EXPECT_EQ(calls, (Calls{"scaled.begin@0", "real.end@30", "scaled.end@60"}));
}

TEST_F(Routines, NextFrameEndOfFrameAndFrameCounts) {
  Runner& r = MakeRunner();
  r.StartRoutine(r.Frames());
  RunFrames(6);
  EXPECT_EQ(calls, (Calls{"next@1", "eof@1", "three@4"}));
}

TEST_F(Routines, WaitUntilChecksEveryLaterFrame) {
  Runner& r = MakeRunner();
  bool flag = true;
  r.StartRoutine(r.Until(&flag));
  EXPECT_TRUE(calls.empty()) << "a predicate already true still waits for the next frame";
  RunFrames(1);
  EXPECT_EQ(calls, (Calls{"until@1"}));
}

// Parent and child share frame 30: the parent goes on in the frame where its child finishes, with
// no extra frame between them.
TEST_F(Routines, AwaitedChildRunsAtOnceAndParentResumesWhenItEnds) {
  Runner& r = MakeRunner();
  r.StartRoutine(r.Parent());
  RunFrames(40);
  EXPECT_EQ(calls, (Calls{"parent.begin@0", "child.begin@0", "child.end@30", "parent.after@30"}));
}

// Both routines have already logged their begin when the first is stopped. Only the second reaches
// 0.1 s, at frame 6 with 100,002 us.
TEST_F(Routines, StopByHandleLeavesOthersRunning) {
  Runner& r = MakeRunner();
  auto a = r.StartRoutine(r.Seconds(0.1, "a"));
  r.StartRoutine(r.Seconds(0.1, "b"));
  r.StopRoutine(a);
  RunFrames(10);
  EXPECT_EQ(calls, (Calls{"a.begin@0", "b.begin@0", "b.end@6"}));
  EXPECT_FALSE(runtime().routines().IsRunning(a));
}

// Reactivating the object does not bring the routine back: the counter stays at 5 and the
// scheduler holds nothing. The component itself survives with its fields intact.
TEST_F(Routines, DeactivationStopsRoutinesButKeepsFields) {
  Runner& r = MakeRunner();
  r.StartRoutine(r.Forever());
  RunFrames(5);
  EXPECT_EQ(r.ticks, 5);
  r.gameObject().SetActive(false);
  RunFrames(5);
  r.gameObject().SetActive(true);
  RunFrames(5);
  EXPECT_EQ(r.ticks, 5);
  EXPECT_EQ(runtime().routines().count(), 0u);
}

TEST_F(Routines, RoutineThatDeactivatesItsOwnerRunsToItsNextSuspensionOnly) {
  Runner& r = MakeRunner();
  r.StartRoutine(r.DeactivateSelf());
  RunFrames(3);
  EXPECT_EQ(calls, (Calls{"self.begin@0", "self.continues.to.next.suspension@0"}));
}

TEST_F(Routines, StartOnInactiveObjectIsRefused) {
  Runner& r = MakeRunner();
  r.gameObject().SetActive(false);
  Engine::LogCapture log;
  EXPECT_FALSE(r.StartRoutine(r.Forever()));
  EXPECT_TRUE(log.Contains("inactive"));
}

// The wait would have ended at frame 30, so 40 frames are enough to show that it was dropped with
// its owner.
TEST_F(Routines, DestroyedOwnerStopsItsRoutines) {
  Runner& r = MakeRunner();
  r.StartRoutine(r.Seconds(0.5, "x"));
  runtime().Destroy(r.gameObject());
  RunFrames(40);
  EXPECT_EQ(calls, (Calls{"x.begin@0"}));
  EXPECT_EQ(runtime().routines().count(), 0u);
}

}  // namespace

// The headless clock's jump: frames where every routine waits for a time pass on the clock alone,
// and every wake-up lands on the frame it would have had, ticked one by one.
class ClockJump : public Routines {
 protected:
  // Plays `frames` frames, jumping where the runtime says nothing happens; returns frames ticked.
  int Play(int frames) {
    int ticked = 0;
    for (int i = 0; i < frames;) {
      // The remaining frame count is passed as the limit, so a jump cannot run past the requested
      // length. Skipped frames advance the loop but are not counted as ticked.
      int64_t idle = runtime().IdleFrames(Engine::Time::Frame60Micros, frames - i);
      if (idle > 0) {
        runtime().SkipIdleFrames(idle, Engine::Time::Frame60Micros);
        i += static_cast<int>(idle);
        continue;
      }
      // Reached when the runtime reports no idle frame ahead: something is due or moving, so this
      // frame has to be played in full.
      runtime().Tick(Engine::Time::Frame60Micros);
      ++ticked;
      ++i;
    }
    return ticked;
  }
};

// Has an Update that blocks jumping until it declares that it merely waits for a change. The
// switch lets one test see both answers.
class Busy : public Engine::Component {
 public:
  void Update() override { ++updates; }
  bool WaitsForChange() const override { return waits; }
  int updates = 0;
  bool waits = false;
};

// With time at half speed, the scaled second ends at frame 120 and the child's half second at 60,
// while the real-time wait ends at 30. The realtime routine logs no begin, so three entries stand
// at frame 0.
TEST_F(ClockJump, WakesEveryRoutineOnTheFrameTickingWouldAndTicksFewFrames) {
  Runner& r = MakeRunner();
  runtime().time().SetTimeScale(0.5f);
  r.StartRoutine(r.Seconds(1.0, "scaled"));
  r.StartRoutine(r.Realtime(0.5));
  r.StartRoutine(r.Parent());
  RunFrames(1);
  int ticked = Play(150);
  EXPECT_EQ(calls, (Calls{"scaled.begin@0", "parent.begin@0", "child.begin@0", "real.end@30", "child.end@60",
                          "parent.after@60", "scaled.end@120"}));
  // Skipped frames count fully: 1 + 150 frames show in both the frame counter and the unscaled
  // clock, though fewer than 10 were ticked.
  EXPECT_EQ(runtime().time().frameCount(), 151);
  EXPECT_EQ(runtime().time().unscaledMicros(), 151 * Engine::Time::Frame60Micros);
  EXPECT_LT(ticked, 10);
}

TEST_F(ClockJump, PlaysEveryFrameWhileSomethingMovesOrCannotSay) {
  Runner& r = MakeRunner();
  bool flag = false;
  r.StartRoutine(r.Until(&flag));
  EXPECT_EQ(runtime().IdleFrames(Engine::Time::Frame60Micros, 100), 0) << "a condition is checked every frame";
  flag = true;
  RunFrames(2);
  // An answer equal to the limit means that nothing is due within the frames asked about.
  ASSERT_EQ(runtime().IdleFrames(Engine::Time::Frame60Micros, 100), 100);

  float value = 0;
  runtime().tweens().Value(0, 1, 1, [&](float v) { value = v; });
  EXPECT_EQ(runtime().IdleFrames(Engine::Time::Frame60Micros, 100), 0) << "a tween moves every frame";
  // The tween lasts one second, which 60 frames cover, so after 61 it has finished and no longer
  // prevents a jump.
  RunFrames(61);
  EXPECT_EQ(value, 1);
  ASSERT_EQ(runtime().IdleFrames(Engine::Time::Frame60Micros, 100), 100);

  Busy& busy = runtime().CreateObject("Busy").AddComponent<Busy>();
  RunFrames(1);
  EXPECT_EQ(runtime().IdleFrames(Engine::Time::Frame60Micros, 100), 0) << "an Update that may read the clock";
  busy.waits = true;
  EXPECT_EQ(runtime().IdleFrames(Engine::Time::Frame60Micros, 100), 100);
  runtime().input().QueueKey(Engine::Key::Back, true);
  EXPECT_EQ(runtime().IdleFrames(Engine::Time::Frame60Micros, 100), 0) << "input waits for the next frame";
}

// A sequence waiting between its callbacks, or a tween in its delay, applies nothing: the clock
// jumps to the frame where the next one fires, and that frame is the one ticking would reach.
TEST_F(ClockJump, JumpsOverTheQuietPartsOfSequencesAndDelays) {
  std::vector<std::string> log;
  auto mark = [&](const std::string& what) { log.push_back(what + "@" + std::to_string(runtime().time().frameCount())); };
  auto build = [&] {
    Engine::Sequence s = runtime().tweens().CreateSequence();
    s.InsertCallback(0, [&] { mark("at0"); });
    s.InsertCallback(0.5f, [&] { mark("at0.5"); });
    // The update callback keeps its own copy of this local, since it runs long after build has
    // returned. Capturing it by reference would leave it dangling.
    float value = 0;
    s.Insert(1.0f, runtime().tweens().Value(0, 1, 0.25f, [&, value](float) mutable { ++value; }).OnComplete([&] {
      mark("tween.end");
    }));
    s.InsertCallback(2.0f, [&] { mark("at2"); });
    s.OnComplete([&] { mark("seq.end"); });
    runtime().tweens().Value(0, 1, 0.1f, nullptr).SetDelay(1.5f).OnStart([&] { mark("delayed.start"); });
  };
  build();
  for (int i = 0; i < 150; ++i) runtime().Tick(Engine::Time::Frame60Micros);
  // Takes the first run's entries and leaves the list empty for the second run.
  std::vector<std::string> ticked = std::exchange(log, {});
  int64_t startFrame = runtime().time().frameCount();
  build();
  int played = Play(150);
  // The same frames, counted from where each run began.
  std::vector<std::string> expected{"at0@1", "at0.5@30", "tween.end@75", "delayed.start@90", "at2@120", "seq.end@120"};
  EXPECT_EQ(ticked, expected);
  // The second run begins at frame 150, so its entries carry absolute frames. Subtracting the
  // start makes them comparable: "at0.5@180" becomes "at0.5@30".
  for (std::string& entry : log) {
    size_t at = entry.find('@');
    entry = entry.substr(0, at + 1) + std::to_string(std::stoll(entry.substr(at + 1)) - startFrame);
  }
  EXPECT_EQ(log, expected);
  EXPECT_LT(played, 40) << "only the moving quarter second and the wake-ups are played";
}
