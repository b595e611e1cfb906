/*
 * Keeps the list of running tween and sequence nodes and moves each one forward once per frame.
 * The factories build a node and pass it to Add, which returns a weak handle, so the list keeps
 * the node alive, not the caller. Step drives nodes by position and stops those that completed.
 * Callbacks may add or kill nodes during a walk, so walks go by index with busy_ raised, stopped
 * nodes are only marked done, and Sweep erases them after the outermost walk.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/tween/TweenNode.h"

namespace Engine {

namespace {
template <class V>
TweenHandle MakeTo(TweenManager& m, std::function<V()> get, std::function<void(V)> set, V to, float duration,
                   Ref<Trackable> owner) {
  auto t = std::make_shared<detail::ValueTween<V>>();
  t->get = std::move(get);
  t->set = std::move(set);
  t->given = to;
  t->duration = detail::SecondsToMicros(duration);
  // Remembers that an owner was given, so a Ref that turns empty later means a destroyed target,
  // while a tween without an owner stays alive.
  t->hasOwner = static_cast<bool>(owner);
  // The key is the owner's Trackable address, the same one TargetKey yields; it must be read
  // before owner is moved from below.
  t->targetKey = owner.Get();
  t->owner = std::move(owner);
  return m.Add(std::move(t));
}
}  // namespace

TweenManager::TweenManager(Runtime& runtime) : runtime_(runtime) {}

// Nothing fires on the way out: the runtime and its objects are going.
TweenManager::~TweenManager() = default;

// Stamps the current frame so that Step passes the node over until the next one.
TweenHandle TweenManager::Add(std::shared_ptr<detail::TweenNode> node) {
  node->createdFrame = runtime_.time().frameCount();
  std::weak_ptr<detail::TweenNode> weak = node;
  nodes_.push_back(std::move(node));
  return TweenHandle(std::move(weak));
}

Sequence TweenManager::CreateSequence() {
  auto s = std::make_shared<detail::SequenceNode>();
  return Sequence(Add(std::move(s)).node_);
}

TweenHandle TweenManager::To(std::function<float()> get, std::function<void(float)> set, float to, float duration,
                             Ref<Trackable> owner) {
  return MakeTo<float>(*this, std::move(get), std::move(set), to, duration, std::move(owner));
}
TweenHandle TweenManager::To(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to, float duration,
                             Ref<Trackable> owner) {
  return MakeTo<Vec2>(*this, std::move(get), std::move(set), to, duration, std::move(owner));
}
TweenHandle TweenManager::To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, float duration,
                             Ref<Trackable> owner) {
  return MakeTo<Vec3>(*this, std::move(get), std::move(set), to, duration, std::move(owner));
}
TweenHandle TweenManager::To(std::function<Color()> get, std::function<void(Color)> set, Color to, float duration,
                             Ref<Trackable> owner) {
  return MakeTo<Color>(*this, std::move(get), std::move(set), to, duration, std::move(owner));
}

TweenHandle TweenManager::Value(float from, float to, float duration, std::function<void(float)> onValue,
                                Ref<Trackable> owner) {
  // The value lives in the tween itself, so From() and relative ends work as for any tween.
  auto value = std::make_shared<float>(from);
  TweenHandle h = To([value] { return *value; },
                     [value, fn = std::move(onValue)](float v) {
                       *value = v;
                       if (fn) fn(v);
                     },
                     to, duration, std::move(owner));
  if (auto n = h.Lock()) {
    // The cast holds because the float overload of To creates a ValueTween<float>. With fixedStart
    // set, Startup keeps `from` instead of calling the getter.
    auto& t = static_cast<detail::ValueTween<float>&>(*n);
    t.start = from;
    t.fixedStart = true;
  }
  return h;
}

void TweenManager::AfterUpdate() { Step(); }

// Returns how many coming frames, up to `limit`, would change nothing and fire nothing. One node
// that needs attention now, such as one with a dead target or an inactive link, makes it 0 so that
// the next frame is played.
int64_t TweenManager::IdleFrames(int64_t scaledMicros, int64_t unscaledMicros, int64_t limit) const {
  for (const auto& node : nodes_) {
    if (node->done || node->nested || node->paused) continue;
    if (!node->TargetAlive()) return 0;
    if (node->linkKey && (!node->link || !node->link->gameObject().activeInHierarchy())) return 0;
    int64_t quiet = node->QuietFor();
    int64_t step = node->unscaled ? unscaledMicros : scaledMicros;
    if (quiet <= 0) return 0;
    if (step <= 0) continue;  // a stopped clock never reaches it
    // Skipped frames step it exactly as played ones; the first that reaches the end of the quiet
    // is played. Frames before the first one at which position + k * step reaches it:
    limit = std::min(limit, (quiet + step - 1) / step - 1);
    if (limit <= 0) return 0;
  }
  return limit;
}

void TweenManager::Step() {
  const Time& time = runtime_.time();
  int64_t frame = time.frameCount();
  ++busy_;
  // Nodes added while stepping belong to this frame and wait for the next one.
  size_t n = nodes_.size();
  for (size_t i = 0; i < n; ++i) {
    // The copy keeps the node alive and stays valid if a callback's Add reallocates the vector.
    std::shared_ptr<detail::TweenNode> node = nodes_[i];
    if (node->done || node->nested) continue;
    if (!node->TargetAlive()) {
      node->done = true;  // quietly, even when paused
      continue;
    }
    if (node->paused || node->createdFrame == frame) continue;
    if (node->linkKey && (!node->link || !node->link->gameObject().activeInHierarchy())) {
      node->Stop(true);
      continue;
    }
    int64_t delta = node->unscaled ? time.unscaledDeltaMicros() : time.deltaMicros();
    // While this is set, a CompleteNow from one of the node's own callbacks only records a
    // request, which is carried out below once Goto has returned.
    node->stepping = true;
    node->Goto(detail::SaturatingAdd(node->position, delta), true);
    node->stepping = false;
    if (node->completeRequested) {
      node->completeRequested = false;
      node->CompleteNow();
    }
    // Goto marks a finished node completed but leaves it in play; stopping it here makes OnKill
    // follow OnComplete.
    if (!node->done && node->completed) node->Stop(true);
  }
  --busy_;
  Sweep();
}

void TweenManager::Sweep() {
  if (busy_ > 0) return;  // an outer loop is walking the list by index
  // Nested nodes leave the list because their sequence owns and drives them. The removal is
  // stable, so creation order survives.
  auto gone = [](const std::shared_ptr<detail::TweenNode>& n) { return n->done || n->nested; };
  nodes_.erase(std::remove_if(nodes_.begin(), nodes_.end(), gone), nodes_.end());
}

void TweenManager::ComponentDeactivated(Component& component) {
  ++busy_;
  for (size_t i = 0; i < nodes_.size(); ++i) {
    auto node = nodes_[i];
    if (!node->done && !node->nested && node->linkKey == &component) node->Stop(true);
  }
  --busy_;
  Sweep();
}

void TweenManager::Kill(const TweenHandle& handle, bool complete) { handle.Kill(complete); }

int TweenManager::KillAllKey(const void* key, bool complete) {
  // Tweens without an owner or target carry a null key, so a null here would match them all.
  if (!key) return 0;
  int count = 0;
  ++busy_;
  for (size_t i = 0; i < nodes_.size(); ++i) {
    auto node = nodes_[i];
    if (node->done || node->nested || node->targetKey != key) continue;
    ++count;
    if (complete)
      node->CompleteNow();
    else
      node->Stop(true);
  }
  --busy_;
  Sweep();
  return count;
}

int TweenManager::KillEverything(bool complete) {
  int count = 0;
  ++busy_;
  // The size is read again on each pass, so nodes added by the callbacks fired here are killed and
  // counted too.
  for (size_t i = 0; i < nodes_.size(); ++i) {
    auto node = nodes_[i];
    if (node->done || node->nested) continue;
    ++count;
    if (complete)
      node->CompleteNow();
    else
      node->Stop(true);
  }
  --busy_;
  Sweep();
  return count;
}

bool TweenManager::IsTweeningKey(const void* key) const {
  if (!key) return false;
  return std::any_of(nodes_.begin(), nodes_.end(), [key](const auto& n) {
    // A completed node is not done until its OnComplete returns, and one with a dead target stays
    // listed until the next Step; neither counts as tweening. Paused ones do.
    return !n->done && !n->nested && !n->completed && n->targetKey == key && n->TargetAlive();
  });
}

size_t TweenManager::activeCount() const {
  return static_cast<size_t>(std::count_if(nodes_.begin(), nodes_.end(), [](const auto& n) {
    return !n->done && !n->nested && !n->completed && n->TargetAlive();
  }));
}

}  // namespace Engine
