#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

namespace Engine {

/// The house's full-screen advert: a card over everything with a countdown on unscaled time
/// and a "Close" button. A rewarded card shows "Reward in N s" and pays when the countdown
/// ends; closing earlier pays nothing. Object names: "AdCanvas/Backdrop/Card" with "Title",
/// "Body", "Countdown" and the button "Close".
class AdCard : public Component {
 public:
  /// The card's texts in the device's language: (key, English text, number) → the text to show,
  /// where "{name}" in the result stands for the number. Without one the English texts show.
  using Texts =
      std::function<std::string(const std::string& key, const std::string& english, const std::string& number)>;

  std::string unit;
  std::string network;
  bool rewarded = false;
  double watchSeconds = 5;
  std::function<void()> onEarned;
  std::function<void()> onClosed;

  Label* countdown = nullptr;
  Button* closeButton = nullptr;

  /// Builds the card on a persistent canvas of its own.
  static AdCard& Open(Runtime& runtime, const std::string& unit, const std::string& network, bool rewarded,
                      double watchSeconds, Texts texts = {});

  bool earned() const { return earned_; }
  bool closed() const { return closed_; }
  double remaining() const;
  /// Ends the countdown now (a rewarded card pays).
  void Complete();
  /// Closes the card (as the "Close" button does).
  void Close();

  void Start() override;
  void Update() override;

 private:
  void Refresh();
  std::string Say(const std::string& key, const std::string& english, const std::string& number = {}) const;
  Texts texts_;
  double startedAt_ = -1;
  bool earned_ = false;
  bool closed_ = false;
  bool completed_ = false;
};

}  // namespace Engine
