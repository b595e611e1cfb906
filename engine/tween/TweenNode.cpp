#include "engine/tween/TweenNode.h"


namespace Engine::detail {

// ---- Tweener ----

void Tweener::Goto(int64_t p, bool callbacks) {
  if (done) return;
  if (!TargetAlive()) {
    done = true;  // quietly: the callbacks would reach for the dead target
    return;
  }
  bool backward = p < position;
  bool fire = callbacks && !backward;
  int64_t full = FullDuration();
  if (p > full) p = full;
  if (p < 0) p = 0;
  if (p < delay) {
    if (started && backward) ApplyLoop(0, 0);
    position = p;
    completed = false;
    completedLoops_ = 0;
    return;
  }
  if (!started) {
    started = true;
    Startup();
    if (fire) Fire(onStart);
    if (done) return;
  }
  int64_t local = p - delay;
  int loop = 0;
  float t = 1;
  bool atEnd = false;
  int reached = 0;  // loops finished once this step is applied
  auto inLoop = [&] {
    loop = static_cast<int>(local / duration);
    t = static_cast<float>(static_cast<double>(local % duration) / static_cast<double>(duration));
    reached = loop;
  };
  if (loops < 0) {
    if (duration > 0) {
      inLoop();
    } else {
      // Zero-length loops forever: one per advance, not an endless spin.
      loop = completedLoops_;
      reached = loop + 1;
    }
  } else if (duration <= 0 || local >= duration * static_cast<int64_t>(loops)) {
    loop = loops > 0 ? loops - 1 : 0;
    atEnd = true;
    reached = loops;
  } else {
    inLoop();
  }
  ApplyLoop(loop, t);
  position = p;
  if (!fire) {
    completed = atEnd;
    completedLoops_ = reached;
    return;
  }
  Fire(onUpdate);
  if (done) return;
  while (completedLoops_ < reached) {
    ++completedLoops_;
    Fire(onStepComplete);
    if (done) return;
  }
  if (atEnd && !completed) {
    completed = true;
    Fire(onComplete);
  }
}

void Tweener::Rewind(bool applyStart) {
  if (applyStart && started && !done && TargetAlive()) ApplyLoop(0, 0);
  position = 0;
  completed = false;
  entered = false;
  completedLoops_ = 0;
}

// ---- SequenceNode ----

void SequenceNode::Insert(int64_t at, std::shared_ptr<TweenNode> node, std::function<void()> callback) {
  Item item;
  item.start = at;
  item.node = std::move(node);
  item.callback = std::move(callback);
  auto pos = std::upper_bound(items.begin(), items.end(), at, [](int64_t v, const Item& it) { return v < it.start; });
  items.insert(pos, std::move(item));
  lastStart = at;
}

void SequenceNode::Shift(int64_t by) {
  for (Item& it : items) it.start += by;
  length += by;
  lastStart += by;
}

void SequenceNode::Stop(bool notify) {
  if (done) return;
  done = true;
  for (Item& it : items)
    if (it.node) it.node->Stop(notify);
  if (notify) Fire(onKill);
}

void SequenceNode::Rewind(bool applyStart) {
  // Reverse order, so that of two tweens on one value the earlier one's start wins.
  for (size_t i = items.size(); i-- > 0;) {
    Item& it = items[i];
    it.fired = false;
    if (it.node) it.node->Rewind(applyStart);
  }
  position = 0;
  completed = false;
  entered = false;
  loop_ = 0;
  inLoop_ = 0;
}

void SequenceNode::Goto(int64_t p, bool callbacks) {
  if (done) return;
  if (p < position) {
    // Backwards (a parent's Yoyo): replay from the start without callbacks.
    Rewind(true);
    GotoForward(p, false);
    return;
  }
  GotoForward(p, callbacks);
}

void SequenceNode::GotoForward(int64_t p, bool callbacks) {
  int64_t full = FullDuration();
  if (p > full) p = full;
  if (p < delay) {
    position = p;
    return;
  }
  if (!started) {
    started = true;
    if (callbacks) Fire(onStart);
    if (done) return;
  }
  int64_t dur = LoopDuration();
  int64_t local = p - delay;
  int targetLoop = 0;
  int64_t targetIn = 0;
  bool atEnd = false;
  bool zeroForever = false;
  if (dur <= 0) {
    if (loops < 0) {
      targetLoop = loop_;
      zeroForever = true;
    } else {
      targetLoop = loops > 0 ? loops - 1 : 0;
      atEnd = true;
    }
  } else if (loops >= 0 && local >= dur * static_cast<int64_t>(loops)) {
    targetLoop = loops > 0 ? loops - 1 : 0;
    targetIn = dur;
    atEnd = true;
  } else {
    targetLoop = static_cast<int>(local / dur);
    targetIn = local % dur;
  }
  while (loop_ < targetLoop) {
    PlayLoop(loop_, inLoop_, dur, dur, callbacks);
    if (done) return;
    ++loop_;
    inLoop_ = 0;
    if (callbacks) Fire(onStepComplete);
    if (done) return;
    BeginLoop(loop_);
  }
  PlayLoop(loop_, inLoop_, targetIn, dur, callbacks);
  if (done) return;
  inLoop_ = targetIn;
  position = p;
  if (zeroForever) {
    ++loop_;
    inLoop_ = 0;
    if (callbacks) Fire(onStepComplete);
    if (done) return;
    BeginLoop(loop_);
  }
  if (callbacks) Fire(onUpdate);
  if (done) return;
  if (atEnd && !completed) {
    completed = true;
    if (callbacks) Fire(onStepComplete);
    if (done) return;
    if (callbacks) Fire(onComplete);
  }
}

int64_t SequenceNode::QuietFor() const {
  // Only the plain case: one loop, nothing fired every step. Anything else is played.
  if (done || completed || loops != 1 || onUpdate) return 0;
  if (position < delay) return delay - position;
  if (!started) return 0;
  const int64_t t = inLoop_;
  int64_t quiet = LoopDuration() - t;  // the end completes it
  for (const Item& it : items) {
    if (it.start > t) {
      quiet = std::min(quiet, it.start - t);
      break;  // sorted by start: later ones come after this one
    }
    if (!it.node) {
      if (!it.fired) return 0;
      continue;
    }
    const TweenNode& n = *it.node;
    // One not driven yet is entered on the next step; a finished one is left alone.
    if (!n.entered) return 0;
    if (t >= it.End()) {
      if (n.position != n.FullDuration()) return 0;
      continue;
    }
    quiet = std::min(quiet, n.QuietFor());
    if (quiet <= 0) return 0;
  }
  return std::max<int64_t>(quiet, 0);
}

void SequenceNode::BeginLoop(int loop) {
  if (loopType == LoopType::Yoyo) {
    // Backward loops start where the forward one ended; forward ones where the backward one ended.
    if (loop % 2 == 0) {
      for (Item& it : items) {
        it.fired = false;
        if (it.node) it.node->Rewind(false);
      }
    }
    return;
  }
  for (size_t i = items.size(); i-- > 0;) {
    items[i].fired = false;
    if (items[i].node) items[i].node->Rewind(true);
  }
}

void SequenceNode::PlayLoop(int loop, int64_t from, int64_t to, int64_t loopDuration, bool callbacks) {
  if (loopType == LoopType::Yoyo && loop % 2 == 1)
    PlayBackward(loopDuration - to);
  else
    PlayForward(from, to, callbacks);
}

void SequenceNode::PlayForward(int64_t from, int64_t to, bool callbacks) {
  // Stops at every item start and end inside (from, to], so that callbacks and tween ends
  // reached in one long frame happen in time order.
  int64_t t = from;
  for (;;) {
    for (size_t i = 0; i < items.size(); ++i) {
      Item& it = items[i];
      if (it.start > t) break;
      if (!it.node) {
        if (it.fired) continue;
        it.fired = true;
        if (callbacks) Fire(it.callback);
        if (done) return;
        continue;
      }
      TweenNode& n = *it.node;
      int64_t target = std::min(t - it.start, n.FullDuration());
      if (n.entered && n.position == target) continue;
      n.entered = true;
      n.Goto(target, callbacks);
      if (done) return;
    }
    if (t >= to) break;
    int64_t next = to;
    for (const Item& it : items) {
      if (it.start > t && it.start < next) next = it.start;
      int64_t e = it.End();
      if (e > t && e < next) next = e;
    }
    t = next;
  }
}

void SequenceNode::PlayBackward(int64_t seqTime) {
  for (size_t i = items.size(); i-- > 0;) {
    Item& it = items[i];
    if (!it.node) continue;
    TweenNode& n = *it.node;
    int64_t target = std::clamp(seqTime - it.start, int64_t{0}, n.FullDuration());
    if (n.position == target) continue;
    n.Goto(target, false);
  }
}

}  // namespace Engine::detail
