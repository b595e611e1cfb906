/*
 * Builds timelines of tweens, callbacks and intervals, advances the runtime and compares the order
 * and frame of what happened with an expected call log. Mark adds the frame number to an entry,
 * while plain Record is used where only the order matters. A frame lasts 16667 microseconds, just
 * over a sixtieth of a second, so 0.25 s is reached in frame 15 and 0.5 s in frame 30; a step
 * rounded down would put each of these a frame later. Tests that loop over cases call Reset first
 * and clear the state they share, because the log and value would otherwise carry over.
 */
#include <gtest/gtest.h>

#include "tests/engine/tween/TweenFixture.h"

using Engine::LoopType;
using Engine::Sequence;
using Engine::TweenHandle;
using Calls = std::vector<std::string>;

namespace {
class Sequences : public TweenFixture {
 protected:
  // Tweens from Piece read and write this through a reference, so a loop that needs a known start
  // has to set it back itself.
  float value = 0;
  /// A linear tween of `value` that marks "label.done@frame" when it completes.
  TweenHandle Piece(float to, float duration, const std::string& label) {
    return TweenValue(value, to, duration).OnComplete(Mark(label + ".done"));
  }
};
}  // namespace

TEST_F(Sequences, ItemsHappenInTheFirstFrameWhoseSequenceTimeReachesThem) {
  struct Case {
    const char* name;
    // The Sequence is passed by value, but a copy refers to the same timeline, so what build adds
    // is there when the test goes on with its own handle.
    std::function<void(Sequence)> build;
    Calls expected;
  };
  // Append places an item at the current end of the timeline, and Insert may push that end out: a
  // 0.25 s tween inserted at 0.5 ends at 0.75, so the callback appended after it fires in frame
  // 45. Items due in the same frame run in timeline order, with the sequence's own completion
  // last.
  const Case cases[] = {
      {"callback at 0 fires at the first advance",
       [this](Sequence s) { s.InsertCallback(0, Mark("c")); }, {"c@1", "seq@1"}},
      {"callback at 0.5", [this](Sequence s) { s.InsertCallback(0.5f, Mark("c")); }, {"c@30", "seq@30"}},
      {"interval then callback",
       [this](Sequence s) { s.AppendInterval(0.25f).AppendCallback(Mark("c")); }, {"c@15", "seq@15"}},
      {"tween then callback",
       [this](Sequence s) { s.Append(Piece(1, 0.25f, "t")).AppendCallback(Mark("c")); },
       {"t.done@15", "c@15", "seq@15"}},
      {"append after append",
       [this](Sequence s) { s.Append(Piece(1, 0.25f, "a")).Append(Piece(2, 0.5f, "b")); },
       {"a.done@15", "b.done@45", "seq@45"}},
      {"join runs alongside the previous",
       [this](Sequence s) {
         // Join starts b together with a, at 0. As b is the longer one, the end moves to 0.5 and
         // the callback waits for it.
         s.Append(Piece(1, 0.25f, "a")).Join(Piece(1, 0.5f, "b")).AppendCallback(Mark("c"));
       },
       {"a.done@15", "b.done@30", "c@30", "seq@30"}},
      {"insert at an offset",
       [this](Sequence s) { s.Insert(0.5f, Piece(1, 0.25f, "t")).AppendCallback(Mark("c")); },
       {"t.done@45", "c@45", "seq@45"}},
      {"prepend interval moves everything later",
       [this](Sequence s) { s.InsertCallback(0.25f, Mark("c")).PrependInterval(0.25f); },
       {"c@30", "seq@30"}},
      {"prepend tween",
       [this](Sequence s) { s.AppendCallback(Mark("c")).Prepend(Piece(1, 0.25f, "t")); },
       {"t.done@15", "c@15", "seq@15"}},
      {"sequence delay",
       [this](Sequence s) { s.InsertCallback(0, Mark("c")).SetDelay(0.25f); },
       {"c@15", "seq@15"}},
      {"nested sequence",
       [this](Sequence s) {
         Sequence inner = tweens().CreateSequence().AppendInterval(0.25f).AppendCallback(Mark("inner"));
         s.AppendInterval(0.25f).Append(inner).AppendCallback(Mark("outer"));
       },
       {"inner@30", "outer@30", "seq@30"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The expected frames count from the start of a case, so each needs a runtime whose frame
    // counter starts over.
    Reset(DefaultConfig());
    calls.clear();
    Sequence s = tweens().CreateSequence();
    c.build(s);
    s.OnComplete(Mark("seq"));
    // Longer than the slowest case, which ends in frame 45, so anything firing twice or late would
    // also be logged.
    RunFrames(80);
    EXPECT_EQ(calls, c.expected);
  }
}

TEST_F(Sequences, LongFrameHappensInTimeOrder) {
  Sequence s = tweens()
                   .CreateSequence()
                   .InsertCallback(0.3f, [&] { Record("c0.3"); })
                   .InsertCallback(0.1f, [&] { Record("c0.1"); })
                   .Insert(0, TweenValue(value, 1, 0.15f).OnComplete([&] { Record("t0.15"); }))
                   .InsertCallback(0.2f, [&] { Record("c0.2"); })
                   .InsertCallback(0.1f, [&] { Record("c0.1b"); })
                   .OnComplete([&] { Record("seq"); });
  // A single step covers the whole 0.3 s timeline. Items must still run by time and not in the
  // order they were added, with equal times, such as the two callbacks at 0.1, kept in insertion
  // order.
  runtime().TickSeconds(1.0);
  EXPECT_EQ(calls, (Calls{"c0.1", "c0.1b", "t0.15", "c0.2", "c0.3", "seq"}));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(Sequences, AppendedTweensReadTheirStartWhenTheirTurnComes) {
  Engine::Object& a = Make();
  Sequence s = tweens()
                   .CreateSequence()
                   .Append(Engine::Tweens::Move(a.rect(), {100, 0}, 0.25f))
                   .Append(Engine::Tweens::MoveY(a.rect(), 50, 0.25f).SetEase(Engine::EaseType::Linear));
  EXPECT_EQ(tweens().activeCount(), 1u);  // the sequence drives its tweens
  RunFrames(15);
  EXPECT_EQ(a.rect().anchoredPosition.x, 100.f);
  // Frame 15 ends at 250005 microseconds, so the second tween is already 5 in and y is about
  // 0.001, hence the wide tolerance.
  EXPECT_NEAR(a.rect().anchoredPosition.y, 0.f, 1e-2f);
  RunFrames(1);
  // Had MoveY taken its start when it was created, x could have been pulled back to 0 here.
  EXPECT_EQ(a.rect().anchoredPosition.x, 100.f);
  // 16 frames make 266672 microseconds, which is 16672 into the second tween; y is about 3.33.
  EXPECT_NEAR(a.rect().anchoredPosition.y, 50 * 16672.f / 250000.f, 1e-3f);  // leftover carried in
  RunFrames(14);
  EXPECT_EQ(a.rect().anchoredPosition, (Engine::Vec2{100, 50}));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(Sequences, LoopsReplayTheTimeline) {
  struct Case {
    LoopType type;
    float afterSevenFrames, atEnd;
    int callbacks;
  };
  // Seven frames are 116669 microseconds, so the second loop is 16669 into its 100000. Restart
  // then stands at about 1.67 and Yoyo, running backwards, at about 8.33.
  const float f = 16669.f / 100000.f;
  const Case cases[] = {
      {LoopType::Restart, 10 * f, 10, 2},
      {LoopType::Yoyo, 10 * (1 - f), 0, 1},  // callbacks fire on forward passes only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    Reset(DefaultConfig());
    value = 0;
    int fired = 0, steps = 0, completes = 0;
    tweens()
        .CreateSequence()
        .Append(TweenValue(value, 10, 0.1f))
        .InsertCallback(0.05f, [&] { ++fired; })
        .SetLoops(2, c.type)
        .OnStepComplete([&] { ++steps; })
        .OnComplete([&] { ++completes; });
    RunFrames(7);
    EXPECT_NEAR(value, c.afterSevenFrames, 1e-4f);
    // Twelve frames are 200004 microseconds, just past both loops. The step callback fires for the
    // last loop as well, hence two steps but one completion.
    RunFrames(5);
    EXPECT_EQ(value, c.atEnd);
    EXPECT_EQ(fired, c.callbacks);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(completes, 1);
  }
}

TEST_F(Sequences, RestartPutsLaterTweensBackToTheirStartValues) {
  Engine::Object& a = Make();
  tweens().CreateSequence().AppendInterval(0.25f).Append(Engine::Tweens::MoveX(a.rect(), 100, 0.25f)).SetLoops(2);
  RunFrames(29);
  // About 0.233 s into the 0.25 s tween; a linear one would be near 93, so the default ease must
  // slow down towards its end.
  EXPECT_GT(a.rect().anchoredPosition.x, 99.f);
  RunFrames(11);  // 0.17 s into the second loop: still in the interval
  // The tween's turn has not come yet in this loop, so x is 0 only if restarting also rewinds the
  // items that lie ahead.
  EXPECT_EQ(a.rect().anchoredPosition.x, 0.f);
  RunFrames(20);
  EXPECT_EQ(a.rect().anchoredPosition.x, 100.f);
}

TEST_F(Sequences, InfiniteLoopsRestartEveryItem) {
  int fired = 0;
  Sequence s = tweens().CreateSequence().AppendInterval(0.25f).AppendCallback([&] { ++fired; }).SetLoops(-1);
  RunFor(2.5);
  // One loop lasts 0.25 s, which makes ten in 2.5 s. With -1 loops the sequence goes on until it
  // is killed.
  EXPECT_EQ(fired, 10);
  s.Kill();
  RunFor(1);
  EXPECT_EQ(fired, 10);
}

TEST_F(Sequences, KillStopsNestedTweensAndCompleteRunsEverything) {
  for (bool complete : {false, true}) {
    SCOPED_TRACE(complete);
    Reset(DefaultConfig());
    calls.clear();
    value = 0;
    TweenHandle inner = TweenValue(value, 10, 0.5f).OnComplete([&] { Record("inner.complete"); });
    Sequence s = tweens()
                     .CreateSequence()
                     .Append(inner)
                     .AppendCallback([&] { Record("callback"); })
                     .OnComplete([&] { Record("seq.complete"); })
                     .OnKill([&] { Record("seq.kill"); });
    // Three frames bring value to about 1, so the tween has started but is well short of 10 when
    // the sequence is killed.
    RunFrames(3);
    Engine::LogCapture log;
    inner.Kill();  // refused: the sequence drives it
    EXPECT_TRUE(log.Contains("refused"));
    EXPECT_TRUE(inner.IsActive());
    // Kill(true) first plays the rest of the timeline, so the nested completion and the callback
    // come before the sequence's own. Kill(false) leaves value where it is and reports only the
    // kill.
    s.Kill(complete);
    EXPECT_FALSE(inner.IsActive());
    if (complete) {
      EXPECT_EQ(value, 10.f);
      EXPECT_EQ(calls, (Calls{"inner.complete", "callback", "seq.complete", "seq.kill"}));
    } else {
      EXPECT_LT(value, 10.f);
      EXPECT_EQ(calls, Calls{"seq.kill"});
    }
    RunFrames(60);
    // The count must not grow afterwards, which shows that no nested item lives on by itself.
    EXPECT_EQ(calls.size(), complete ? 4u : 1u);
  }
}

TEST_F(Sequences, RefusesTweensThatCannotBeNested) {
  Engine::LogCapture log;
  TweenHandle running = TweenValue(value, 1, 1);
  RunFrames(1);
  // The frame above has already advanced this tween, so it is no longer fresh and Append turns it
  // down. The duration of s below is therefore 0.25 from the other tween alone.
  Sequence s = tweens().CreateSequence().Append(running);
  Sequence other = tweens().CreateSequence();
  TweenHandle fresh = TweenValue(value, 1, 0.25f);
  s.Append(fresh);
  other.Append(fresh);  // already in s
  EXPECT_TRUE(log.Contains("only a fresh tween"));
  EXPECT_EQ(s.Duration(), 0.25f);
  EXPECT_EQ(other.Duration(), 0.f);
  // One frame is enough to start s, and from then on its timeline can't be extended.
  RunFrames(1);
  s.AppendInterval(1);  // started: locked
  EXPECT_TRUE(log.Contains("has started"));
  EXPECT_EQ(s.Duration(), 0.25f);
}

TEST_F(Sequences, ATweenOnADestroyedTargetDropsOutAndTheRestGoesOn) {
  Engine::Object& a = Make("A");
  Engine::Object& b = Make("B");
  tweens()
      .CreateSequence()
      .Append(Engine::Tweens::MoveX(a.rect(), 100, 0.5f).OnComplete(Mark("a.done")))
      .Join(Engine::Tweens::MoveX(b.rect(), 100, 0.5f).OnComplete(Mark("b.done")))
      .AppendCallback(Mark("after"));
  RunFrames(5);
  // The tween on A never completes, yet its slot keeps its length, so B's tween and the callback
  // after it still come in frame 30.
  runtime().Destroy(a);
  RunFrames(40);
  EXPECT_EQ(calls, (Calls{"b.done@30", "after@30"}));
  EXPECT_EQ(b.rect().anchoredPosition.x, 100.f);
}
