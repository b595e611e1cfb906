/*
 * Pins down when tweens advance, which callbacks they fire and how they end, by running a runtime
 * frame by frame and comparing values, frame numbers and a call log. The tests start tweens
 * through TweenValue, the manager or the Engine::Tweens helpers, and keep a handle where they must
 * pause or stop one. Expected frame numbers come from adding up steps of 16667 us until they reach
 * the tween's time. The tests with a case table call Reset for each case, so frame() starts over
 * and the numbers stay absolute. Locals captured by reference must live as long as frames are run.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "tests/engine/tween/TweenFixture.h"

using Engine::EaseType;
using Engine::LoopType;
using Engine::TweenHandle;
using Calls = std::vector<std::string>;

namespace {
class Tweens : public TweenFixture {};
}  // namespace

// The expected frame is the first whose summed steps reach delay + duration * loops, counted from
// the frame the tween was created after. For 0.1 s x 3, 17 frames give 283339 us and 18 give
// 300006 us, so it completes in frame 18.
TEST_F(Tweens, CompletesInTheFirstFrameWhoseTimeReachesDelayPlusLoops) {
  struct Case {
    float duration, delay;
    int loops, framesBefore;
    int64_t completeFrame;
  };
  const Case cases[] = {
      {0.25f, 0, 1, 0, 15},   // 15 * 16667us >= 0.25 s, 14 frames are not
      {0.5f, 0, 1, 0, 30},    {1.f, 0, 1, 0, 60},
      {0.25f, 0, 1, 5, 20},   // created between frames 5 and 6: first advance in 6
      {0.25f, 0.25f, 1, 0, 30},
      {0, 0, 1, 0, 1},        // zero duration: the first advance
      {0, 0, 3, 3, 4},
      {0.1f, 0, 3, 0, 18},    // 0.3 s in all
      {0.02f, 0, 5, 0, 6},    // 0.1 s: leftover carries into every loop (10 frames without it)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.duration << "s delay " << c.delay << " x" << c.loops);
    Reset(DefaultConfig());
    RunFrames(c.framesBefore);
    float x = 0;
    int64_t completedAt = -1;
    TweenValue(x, 1, c.duration).SetDelay(c.delay).SetLoops(c.loops).OnComplete([&] {
      completedAt = frame();
    });
    // Stops one frame short of the expected one, since frame() already stands at framesBefore.
    // With 5 frames before and completion in 20, this runs 14 and ends in frame 19. For the zero
    // duration cases it runs none, which shows that creating the tween does not complete it.
    RunFrames(static_cast<int>(c.completeFrame - c.framesBefore) - 1);
    EXPECT_EQ(completedAt, -1);
    RunFrames(1);
    EXPECT_EQ(completedAt, c.completeFrame);
    EXPECT_EQ(x, 1.f);  // exactly the end value
    EXPECT_EQ(tweens().activeCount(), 0u);
  }
}

// A tween made from a component's update in frame 3 leaves its value alone until frame 4, and then
// moves by one whole step: 16667 / 250000, about 0.0667. OnStart waits for that first advance too.
TEST_F(Tweens, DoesNotMoveInTheFrameItIsCreated) {
  float x = 0;
  auto& probe = Make().AddComponent<ProbeComponent>(calls, "p");
  probe.onUpdate = [&] {
    // The callback runs in every frame, so the test on the frame number keeps it from starting
    // more than one tween.
    if (frame() == 3) TweenValue(x, 1, 0.25f).OnStart(Mark("start"));
  };
  RunFrames(3);
  EXPECT_EQ(x, 0.f);
  RunFrames(1);
  EXPECT_NEAR(x, 16667.f / 250000.f, 1e-6f);
  // The probe was handed the same log, so only the last entry is compared.
  EXPECT_EQ(calls.back(), "start@4");
}

TEST_F(Tweens, LoopTypesCarryLeftoverTimeIntoTheNextLoop) {
  struct Case {
    LoopType type;
    float afterSevenFrames, atEnd;
  };
  // 0.1 s loops: after 7 frames (116669us) the second loop is 16669us in.
  const float f = 16669.f / 100000.f;
  // With f = 0.16669, the second loop stands at 1.6669 when it restarts from 0, at 8.3331 when it
  // runs back from 10, and at 11.6669 when it adds to the first loop's end. An even number of Yoyo
  // loops ends on the start value, hence 0 at the end.
  const Case cases[] = {
      {LoopType::Restart, 10 * f, 10},
      {LoopType::Yoyo, 10 * (1 - f), 0},
      {LoopType::Incremental, 10 + 10 * f, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    Reset(DefaultConfig());
    float x = 0;
    int steps = 0;
    TweenValue(x, 10, 0.1f).SetLoops(2, c.type).OnStepComplete([&] { ++steps; });
    RunFrames(7);
    EXPECT_NEAR(x, c.afterSevenFrames, 1e-4f);
    EXPECT_EQ(steps, 1);
    RunFrames(5);  // 12 frames reach 0.2 s
    EXPECT_EQ(x, c.atEnd);
    EXPECT_EQ(steps, 2);
  }
}

// One tick that spans all three loops still reports each loop's end, but the value is written and
// OnUpdate fired once for the whole tick. OnKill follows OnComplete, so it also runs for a tween
// that ends by itself.
TEST_F(Tweens, LongFrameFiresEveryCallbackInOrder) {
  float x = 0;
  TweenValue(x, 1, 0.1f)
      .SetLoops(3)
      .OnStart([&] { Record("start"); })
      .OnUpdate([&] { Record("update"); })
      .OnStepComplete([&] { Record("step"); })
      .OnComplete([&] { Record("complete"); })
      .OnKill([&] { Record("kill"); });
  runtime().TickSeconds(1.0);
  EXPECT_EQ(calls, (Calls{"start", "update", "step", "step", "step", "complete", "kill"}));
  EXPECT_EQ(x, 1.f);
}

TEST_F(Tweens, InfiniteLoopsKeepGoingUntilKilled) {
  float x = 0;
  int steps = 0;
  // A negative loop count never completes, so the handle is the way to end this tween. Ten seconds
  // of 0.1 s loops give 100 step callbacks, and the count must stay there after the kill.
  TweenHandle h = TweenValue(x, 1, 0.1f).SetLoops(-1).OnStepComplete([&] { ++steps; });
  RunFor(10);
  EXPECT_EQ(steps, 100);
  EXPECT_TRUE(h.IsPlaying());
  h.Kill();
  EXPECT_FALSE(h.IsActive());
  RunFrames(10);
  EXPECT_EQ(steps, 100);
}

// The 0.5 s delay ends in frame 30, where 30 steps make 500010 us. The tween then runs from 7, not
// from the 5 that x held at creation, so its range is 3. Frame 45 brings 750015 us and passes the
// end at 750000 us.
TEST_F(Tweens, DelayHoldsTheStartValueAndOnStartFiresWhenItEnds) {
  float x = 5;
  TweenValue(x, 10, 0.25f).SetDelay(0.5f).OnStart(Mark("start"));
  x = 7;  // start values are read when the delay ends
  RunFrames(29);
  EXPECT_EQ(x, 7.f);
  EXPECT_TRUE(calls.empty());
  RunFrames(1);
  EXPECT_EQ(calls, Calls{"start@30"});
  EXPECT_NEAR(x, 7 + 3 * 10.f / 250000.f, 1e-5f);  // 10us of leftover past the delay
  RunFrames(15);
  EXPECT_EQ(x, 10.f);
}

// Halving a step of 16667 us gives 8334 us after rounding, and 30 of those make 250020 us, just
// enough for the scaled tween to finish in frame 30. Rounding down to 8333 us would leave it 10 us
// short. The unscaled tween keeps full steps and finishes in frame 15.
TEST_F(Tweens, UnscaledTweensIgnoreTheTimeScale) {
  runtime().time().SetTimeScale(0.5f);
  float scaled = 0, unscaled = 0;
  int64_t scaledDone = -1, unscaledDone = -1;
  TweenValue(scaled, 1, 0.25f).OnComplete([&] { scaledDone = frame(); });
  TweenValue(unscaled, 1, 0.25f).SetUpdate(true).OnComplete([&] { unscaledDone = frame(); });
  RunFrames(30);
  EXPECT_EQ(unscaledDone, 15);
  EXPECT_EQ(scaledDone, 30);  // 8334us scaled frames
  // At scale zero the frames still run but carry no scaled time, so a scaled tween stays on its
  // start value however many pass.
  runtime().time().SetTimeScale(0);
  float frozen = 0;
  TweenValue(frozen, 1, 0.25f);
  RunFrames(60);
  EXPECT_EQ(frozen, 0.f);
}

// Two tweens on one variable are not merged and do not replace each other. Both write in each
// frame, in creation order, so the second decides the result; the opposite order would end at 10.
TEST_F(Tweens, AdvanceInCreationOrder) {
  float x = 0;
  TweenValue(x, 10, 0.25f).OnUpdate([&] { Record("first"); });
  TweenValue(x, 20, 0.25f).OnUpdate([&] { Record("second"); });
  RunFrames(15);
  EXPECT_EQ(calls.front(), "first");
  EXPECT_EQ(calls[1], "second");
  EXPECT_EQ(x, 20.f);  // the later tween writes last
}

// A plain Kill leaves the value where it was and skips OnComplete, while Kill(true) and Complete
// write the end value and fire OnComplete before OnKill. Each way is tried through the handle or
// the manager, then repeated on the finished tween.
TEST_F(Tweens, KillAndCompleteEndAsAsked) {
  struct Case {
    const char* name;
    std::function<void(TweenHandle)> stop;
    float value;
    Calls log;
  };
  // Five steps of 16667 us are 83335 us of 250000 us, so a tween to 10 has come to about 3.3334.
  const float mid = 10 * 5 * 16667.f / 250000.f;
  const Case cases[] = {
      {"Kill", [](TweenHandle h) { h.Kill(); }, mid, {"kill"}},
      {"Kill(true)", [](TweenHandle h) { h.Kill(true); }, 10, {"complete", "kill"}},
      {"Complete", [](TweenHandle h) { h.Complete(); }, 10, {"complete", "kill"}},
      {"manager Kill", [this](TweenHandle h) { tweens().Kill(h); }, mid, {"kill"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset(DefaultConfig());
    calls.clear();
    float x = 0;
    TweenHandle h = TweenValue(x, 10, 0.25f)
                        .OnComplete([&] { Record("complete"); })
                        .OnKill([&] { Record("kill"); });
    RunFrames(5);
    c.stop(h);
    EXPECT_NEAR(x, c.value, 1e-4f);
    EXPECT_EQ(calls, c.log);
    EXPECT_FALSE(h.IsActive());
    // Enough frames to pass the time at which the tween would have completed, so a killed tween
    // that was still running would show up in the value or the log.
    RunFrames(20);
    c.stop(h);  // a dead handle does nothing
    EXPECT_NEAR(x, c.value, 1e-4f);
    EXPECT_EQ(calls, c.log);
  }
}

// Complete, called from within OnUpdate, must not finish the tween under the callback that is
// still running. It is carried out after that step returns: it writes the end value, fires
// OnUpdate a second time and then OnComplete. The Complete made in that second update must not
// start another round, so the log holds exactly two updates.
TEST_F(Tweens, CompleteFromItsOwnCallbackWaitsForTheStepToReturn) {
  float x = 0;
  // Declared ahead of the assignment because the callback captures it by reference and reads it
  // when the first frame runs, by which time it holds the tween.
  TweenHandle h;
  h = TweenValue(x, 10, 1.f)
          .OnUpdate([&] {
            Record("update");
            h.Complete();
          })
          .OnComplete([&] { Record("complete"); });
  RunFrames(1);
  EXPECT_EQ(x, 10.f);
  EXPECT_EQ(calls, (Calls{"update", "update", "complete"}));
  EXPECT_FALSE(h.IsActive());
}

// Time spent paused does not count. Five frames run, ten are held and ten more run, so the 15
// frames that 0.25 s needs are reached in frame 25. A paused tween is still active, it just is not
// playing.
TEST_F(Tweens, PausedTweensHoldTheirTime) {
  float x = 0;
  int64_t done = -1;
  TweenHandle h = TweenValue(x, 1, 0.25f).OnComplete([&] { done = frame(); });
  RunFrames(5);
  h.Pause();
  float held = x;
  RunFrames(10);
  EXPECT_EQ(x, held);
  EXPECT_TRUE(h.IsActive());
  EXPECT_FALSE(h.IsPlaying());
  h.Play();
  RunFrames(10);
  EXPECT_EQ(done, 25);
}

// Calls on a handle without a live tween do nothing, and the setters still return a handle, so
// chains keep working. This is tried on a default handle, on a copy whose tween completed in frame
// 6 (100002 us), and on one whose runtime has been destroyed.
TEST_F(Tweens, HandlesAreSafeWhenEmptyDeadOrOutlivingTheRuntime) {
  TweenHandle empty;
  empty.Kill();
  empty.Complete();
  EXPECT_FALSE(empty.SetEase(EaseType::InQuad).IsActive());
  float x = 0;
  TweenHandle h = TweenValue(x, 1, 0.1f);
  TweenHandle copy = h;
  RunFrames(6);
  EXPECT_FALSE(copy.IsActive());
  copy.SetDelay(1).Pause().Play().Kill(true);
  TweenHandle orphan = TweenValue(x, 2, 1.f);
  // Destroys the runtime while its tween is still running; the handle must find that out without
  // reaching into the freed manager. The Reset below gives the fixture a runtime again.
  runtime_.reset();
  orphan.Kill();
  EXPECT_FALSE(orphan.IsActive());
  Reset(DefaultConfig());
}

// When the target itself goes, the tween ends without OnComplete or OnKill, unlike a linked tween,
// which fires OnKill. One target is lost with its whole object, the other as a single component
// whose object stays.
TEST_F(Tweens, DestroyedTargetEndsTheTweenQuietly) {
  Engine::Object& a = Make("A");
  Engine::Object& b = Make("B");
  Tinted& tint = b.AddComponent<Tinted>();
  TweenHandle move =
      Engine::Tweens::Move(a.rect(), {100, 0}, 0.5f).OnComplete(Mark("move.complete")).OnKill(Mark("move.kill"));
  TweenHandle fade =
      Engine::Tweens::Fade(tint, 0, 0.5f).OnComplete(Mark("fade.complete")).OnKill(Mark("fade.kill"));
  RunFrames(5);
  runtime().Destroy(a);
  runtime().Destroy(tint);
  // Destroy is deferred, so a frame has to run before the targets are gone and the handles report
  // it.
  RunFrames(1);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(fade.IsActive());
  RunFrames(60);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(tweens().activeCount(), 0u);
}

// SetLink ties a tween or a sequence to a component: deactivating its object or a parent, or
// destroying either, kills it and fires OnKill in creation order. The unlinked tween has to run on
// and reaches 1, as 36 frames are more than the 30 it needs.
TEST_F(Tweens, LinkedTweensDieWithTheirComponent) {
  struct Case {
    const char* name;
    std::function<void(Engine::Object&, Tinted&)> act;
  };
  const Case cases[] = {
      {"deactivate object", [](Engine::Object& o, Tinted&) { o.SetActive(false); }},
      {"deactivate parent", [](Engine::Object& o, Tinted&) { o.parent()->SetActive(false); }},
      {"destroy component", [this](Engine::Object&, Tinted& t) { runtime().Destroy(t); }},
      {"destroy object", [this](Engine::Object& o, Tinted&) { runtime().Destroy(o); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset(DefaultConfig());
    calls.clear();
    Engine::Object& parent = Make("Parent");
    Engine::Object& child = parent.CreateChild("Child");
    Tinted& owner = child.AddComponent<Tinted>();
    float x = 0;
    TweenHandle linked = TweenValue(x, 1, 0.5f).SetLink(owner).OnKill([&] { Record("linked.kill"); });
    float y = 0;
    TweenHandle free = TweenValue(y, 1, 0.5f);
    auto seq = tweens().CreateSequence().AppendInterval(1).SetLink(owner).OnKill([&] { Record("seq.kill"); });
    RunFrames(5);
    c.act(child, owner);
    RunFrames(1);
    float held = x;
    EXPECT_FALSE(linked.IsActive());
    EXPECT_FALSE(seq.IsActive());
    EXPECT_TRUE(free.IsActive());
    EXPECT_EQ(calls, (Calls{"linked.kill", "seq.kill"}));
    RunFrames(30);
    EXPECT_EQ(x, held);
    EXPECT_EQ(y, 1.f);
  }
}

// A target alone does not tie a tween to the object's active state; that takes SetLink.
TEST_F(Tweens, UnlinkedRectTweensRunOnWhileTheirObjectIsInactive) {
  Engine::Object& a = Make();
  Engine::Tweens::MoveX(a.rect(), 50, 0.25f);
  a.SetActive(false);
  RunFrames(15);
  EXPECT_EQ(a.rect().anchoredPosition.x, 50.f);
}

TEST_F(Tweens, KillAllFindsTweensByTarget) {
  Engine::Object& a = Make("A");
  Engine::Object& b = Make("B");
  Tinted& tint = a.AddComponent<Tinted>();
  Engine::Tweens::MoveX(a.rect(), 50, 1);
  Engine::Tweens::ScaleX(a.rect(), 2, 1);
  Engine::Tweens::MoveX(b.rect(), 50, 1);
  Engine::Tweens::Fade(tint, 0, 1);
  float x = 0;
  // The getter and setter say nothing about what the tween belongs to, so the last argument names
  // the component under which KillAll finds it.
  tweens().To([&] { return x; }, [&](float v) { x = v; }, 1, 1, &tint).OnComplete(Mark("owned.complete"));
  EXPECT_TRUE(tweens().IsTweening(a.rect()));
  RunFrames(3);
  // Targets are matched by component, not by object: the rect transform of A has two tweens, while
  // the fade on the same object belongs to its Tinted and survives this call.
  EXPECT_EQ(tweens().KillAll(a.rect()), 2);
  EXPECT_FALSE(tweens().IsTweening(a.rect()));
  EXPECT_TRUE(tweens().IsTweening(b.rect()));
  EXPECT_EQ(tweens().KillAll(tint, true), 2);  // the fade and the owned tween, completed
  EXPECT_EQ(tint.color.a, 0.f);
  EXPECT_EQ(x, 1.f);
  EXPECT_EQ(calls, Calls{"owned.complete@3"});
  EXPECT_EQ(tweens().activeCount(), 1u);
  EXPECT_EQ(tweens().KillEverything(), 1);
}

// From swaps the ends, so the given value is written at once and the tween runs back to where the
// target stood. Relative adds the given value to the start: {5, 5} with {10, 0} gives {15, 5}, as
// the end or, with From, as the start.
TEST_F(Tweens, FromStartsAtTheGivenValueAndRelativeOffsetsIt) {
  struct Case {
    const char* name;
    bool from, relative;
    Engine::Vec2 atCreation, atEnd;
  };
  const Case cases[] = {
      {"to", false, false, {5, 5}, {10, 0}},
      {"relative", false, true, {5, 5}, {15, 5}},
      {"from", true, false, {10, 0}, {5, 5}},
      {"from relative", true, true, {15, 5}, {5, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset(DefaultConfig());
    Engine::Object& a = Make();
    a.rect().anchoredPosition = {5, 5};
    TweenHandle h = Engine::Tweens::Move(a.rect(), {10, 0}, 0.25f);
    if (c.from) h.From();
    // Called after From has already placed the target, so it has to move the start again, from
    // {10, 0} to {15, 5}, before a frame runs.
    if (c.relative) h.SetRelative();
    EXPECT_EQ(a.rect().anchoredPosition, c.atCreation);
    RunFrames(15);
    EXPECT_EQ(a.rect().anchoredPosition, c.atEnd);
  }
}
