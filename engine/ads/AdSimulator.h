#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/AdCard.h"
#include "engine/ads/AdTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {

class Runtime;
class AdCard;

/// The device side of the stand-in advertising networks, one per runtime on a hidden
/// persistent object "AdNetworks": the main thread's callback queue (everything a network
/// reports runs from here in a later frame, never inside the call that caused it), the
/// outcome of each unit's loads, and the full-screen cards a player sees.
class AdSimulator : public Component {
 public:
  static constexpr const char* ObjectName = "AdNetworks";
  /// Canvas order of the cards: above every dialog, toast and fader of the game.
  static constexpr int CardSortOrder = 1000;

  /// The runtime's simulator, created on first use.
  static AdSimulator& Of(Runtime& runtime);

  /// Settings; out-of-range numbers are clamped (and logged).
  void Configure(AdSimulation settings);
  const AdSimulation& settings() const { return settings_; }
  /// Configure was called (the game configures once, so scripted outcomes set earlier stay).
  bool configured() const { return configured_; }

  /// The outcome of the next loads of `unit` (a unit or placement id); "*" sets every unit's
  /// and forgets the per-unit ones.
  void SetOutcome(const std::string& unit, AdOutcome outcome);
  AdOutcome OutcomeOf(const std::string& unit) const;
  /// The load error text for `unit` under its outcome ("" when it fills).
  AdError LoadErrorOf(const std::string& unit) const;

  /// Runs `task` on the main thread `delaySeconds` (unscaled) from now, at the earliest in the
  /// next frame; dropped when `owner` (if given) is gone by then. Tasks due in the same frame
  /// run in the order they were posted.
  void Post(std::function<void()> task, double delaySeconds = 0, const Component* owner = nullptr);
  size_t pendingTasks() const { return queue_.size(); }

  /// The cards' texts in the device's language (the game hands in its text table).
  AdCard::Texts cardTexts;

  /// Opens a card for `unit`. `rewarded`: the countdown pays `onEarned` when it reaches 0.
  /// `onClosed(earned)` runs when the player closes it. Both run through the queue.
  void OpenCard(const std::string& unit, const std::string& network, bool rewarded, std::function<void()> onEarned,
                std::function<void()> onClosed);
  /// The card of `unit` on screen, or null.
  AdCard* CardOf(const std::string& unit) const;
  /// Any card on screen.
  bool AnyCard() const;
  /// As a player would: closes the card of `unit` now (no reward unless already earned).
  bool CloseCard(const std::string& unit);
  /// As a player watching to the end: completes the countdown of `unit`'s card, then closes it.
  bool EarnCard(const std::string& unit);

  void Update() override;

 private:
  struct Task {
    int64_t dueMicros;
    uint64_t seq;
    std::function<void()> task;
    Ref<const Component> owner;
    bool hasOwner;
  };
  AdSimulation settings_;
  bool configured_ = false;
  bool defaultScripted_ = false;
  AdOutcome defaultOutcome_ = AdOutcome::Fill;
  std::map<std::string, AdOutcome> outcomes_;
  std::vector<Task> queue_;
  uint64_t nextSeq_ = 0;
  std::vector<Ref<AdCard>> cards_;
};

}  // namespace Engine
