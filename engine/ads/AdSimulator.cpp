/*
 * Plays the device side of the advert networks: one component per runtime holds a queue of delayed
 * callbacks, the scripted outcome of each unit, and the cards on screen. Work enters through Post,
 * waits in the queue, and is run by Update once the unscaled clock has passed its due time. A
 * card's own callbacks take the same route, so a reward or a close reaches the caller from the
 * queue too. Load outcomes are looked up when asked for, so a later SetOutcome or Configure
 * affects loads still waiting for their answer.
 */
#include "engine/ads/AdSimulator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/ads/AdCard.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"

namespace Engine {

namespace {
// NaN and both infinities become `low`, not the nearest bound. With bounds 0 and 120, a value of
// 500 gives 120, while infinity gives 0.
double Clamped(double value, double low, double high, const char* name) {
  if (std::isfinite(value) && value >= low && value <= high) return value;
  double c = std::isfinite(value) ? std::clamp(value, low, high) : low;
  Log::Warn("adverts: {} {} is outside {}..{}; {} is used", name, value, low, high, c);
  return c;
}
}  // namespace

AdSimulator& AdSimulator::Of(Runtime& runtime) {
  Object* host = runtime.persistentScene().Find(ObjectName);
  // An object already marked for destruction is passed over, so the new simulator is not attached
  // to something about to vanish.
  if (host && host->pendingDestroy()) host = nullptr;
  if (host)
    if (AdSimulator* s = host->GetComponent<AdSimulator>()) return *s;
  if (!host) {
    host = &runtime.CreateObject(ObjectName);
    runtime.DontDestroyOnLoad(*host);
  }
  AdSimulator& sim = host->AddComponent<AdSimulator>();
  // While an advert is on screen the back key is its own (it closes the advert, as a skip):
  // the game underneath must not close its dialogs or leave its scene meanwhile.
  Ref<AdSimulator> self = &sim;
  // The handler captures a Ref instead of a reference to the simulator, so it declines keys once
  // the simulator is gone. Cards are searched from the newest back, and one key press closes at
  // most one.
  runtime.input().keyCapture = [self](Key, bool down) {
    if (!self || !self->AnyCard()) return false;
    if (down)
      for (auto it = self->cards_.rbegin(); it != self->cards_.rend(); ++it)
        if (*it && !(*it)->closed()) {
          (*it)->Close();
          break;
        }
    return true;
  };
  return sim;
}

void AdSimulator::Configure(AdSimulation s) {
  s.loadDelaySeconds = Clamped(s.loadDelaySeconds, 0, MaxAdDelaySeconds, "loadDelaySeconds");
  s.initDelaySeconds = Clamped(s.initDelaySeconds, 0, MaxAdDelaySeconds, "initDelaySeconds");
  s.watchSeconds = Clamped(s.watchSeconds, 0, MaxAdWatchSeconds, "watchSeconds");
  settings_ = std::move(s);
  configured_ = true;
  // A scripted outcome for every unit stays what it was.
  if (!defaultScripted_)
    defaultOutcome_ = !settings_.loadError.empty() ? AdOutcome::Error : settings_.fill ? AdOutcome::Fill : AdOutcome::Empty;
}

// Order matters: "*" wipes earlier per-unit entries, but a per-unit call made afterwards overrides
// it again. Setting "a" to Empty, then "*" to Fill, leaves "a" filling.
void AdSimulator::SetOutcome(const std::string& unit, AdOutcome outcome) {
  if (unit == "*") {
    outcomes_.clear();
    defaultOutcome_ = outcome;
    defaultScripted_ = true;
    return;
  }
  outcomes_[unit] = outcome;
}

AdOutcome AdSimulator::OutcomeOf(const std::string& unit) const {
  auto it = outcomes_.find(unit);
  return it == outcomes_.end() ? defaultOutcome_ : it->second;
}

// Callers test `code`, where 0 means the load succeeds. An empty unit id fails with code 1
// whatever outcome is scripted.
AdError AdSimulator::LoadErrorOf(const std::string& unit) const {
  if (unit.empty()) return {1, "Invalid request: no ad unit id"};
  switch (OutcomeOf(unit)) {
    case AdOutcome::Fill:
      return {};
    case AdOutcome::Empty:
      return {3, "No fill"};
    case AdOutcome::Error:
      return {2, settings_.loadError.empty() ? "Network error" : settings_.loadError};
  }
  return {};
}

void AdSimulator::Post(std::function<void()> task, double delaySeconds, const Component* owner) {
  if (!std::isfinite(delaySeconds) || delaySeconds < 0) delaySeconds = 0;
  delaySeconds = std::min(delaySeconds, MaxAdDelaySeconds);
  // Never in the frame of the call: a task due "now" waits for the next frame.
  int64_t now = runtime().time().unscaledMicros();
  // At least one microsecond is added because Update runs whatever is due at or before its own
  // `now`. A delay of 0 gives now + 1, which stays out of reach until the clock advances.
  auto due = now + std::max<int64_t>(1, static_cast<int64_t>(std::llround(delaySeconds * Time::MicrosPerSecond)));
  // The extra flag tells a task that never had an owner from one whose owner has gone, since both
  // references read as null.
  queue_.push_back({due, nextSeq_++, std::move(task), owner, owner != nullptr});
}

void AdSimulator::Update() {
  int64_t now = runtime().time().unscaledMicros();
  // Take the due tasks first: what they post runs in a later frame.
  std::vector<Task> due;
  // Due tasks leave `queue_` before any of them runs, because a task may call Post and grow that
  // vector during the loop.
  auto split = std::stable_partition(queue_.begin(), queue_.end(), [now](const Task& t) { return t.dueMicros > now; });
  std::move(split, queue_.end(), std::back_inserter(due));
  queue_.erase(split, queue_.end());
  // Sorts by due time, then by posting order. Tasks A due at 300, B at 100 and C at 100 run as B,
  // C, A.
  std::sort(due.begin(), due.end(),
            [](const Task& a, const Task& b) { return a.dueMicros != b.dueMicros ? a.dueMicros < b.dueMicros : a.seq < b.seq; });
  for (Task& t : due) {
    // Ownership is tested just before each task, so an owner lost during an earlier task of this
    // batch counts as gone.
    if (t.hasOwner && !t.owner) continue;
    if (t.task) t.task();
  }
  std::erase_if(cards_, [](const Ref<AdCard>& c) { return !c || c->closed(); });
}

void AdSimulator::OpenCard(const std::string& unit, const std::string& network, bool rewarded,
                           std::function<void()> onEarned, std::function<void()> onClosed) {
  AdCard& card = AdCard::Open(runtime(), unit, network, rewarded, settings_.watchSeconds, cardTexts);
  Ref<AdSimulator> self = this;
  card.onEarned = [self, onEarned] {
    if (self && onEarned) self->Post(onEarned);
  };
  card.onClosed = [self, onClosed] {
    if (self && onClosed) self->Post(onClosed);
  };
  cards_.push_back(&card);
}

AdCard* AdSimulator::CardOf(const std::string& unit) const {
  for (const Ref<AdCard>& c : cards_)
    if (c && !c->closed() && c->unit == unit) return c.Get();
  return nullptr;
}

bool AdSimulator::AnyCard() const {
  return std::any_of(cards_.begin(), cards_.end(), [](const Ref<AdCard>& c) { return c && !c->closed(); });
}

bool AdSimulator::CloseCard(const std::string& unit) {
  // Gets the oldest open card of the unit, so with several open, one call closes only that one.
  AdCard* card = CardOf(unit);
  if (!card) return false;
  card->Close();
  return true;
}

bool AdSimulator::EarnCard(const std::string& unit) {
  AdCard* card = CardOf(unit);
  if (!card) return false;
  // Completing must come before closing, since a card closed before its countdown ends pays
  // nothing.
  card->Complete();
  card->Close();
  return true;
}

}  // namespace Engine
