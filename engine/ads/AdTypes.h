#pragma once
#include <map>
#include <string>
#include <vector>

namespace Engine {

/// Why an advert did not load or show.
struct AdError {
  int code = 0;
  std::string message;
};

/// What a rewarded advert grants, as the network reports it.
struct AdReward {
  std::string type;
  double amount = 0;
};

/// The revenue of one impression, as the network reports it.
struct AdValue {
  std::string currencyCode;
  long long valueMicros = 0;
};

/// The targeting a load request carries.
struct AdRequest {
  std::vector<std::string> keywords;
  std::map<std::string, std::string> extras;
};

/// What the next loads of a unit find.
enum class AdOutcome { Fill, Empty, Error };

/// How the stand-in networks behave, authored with the game's settings. No traffic ever
/// leaves the device: every advert is the house's own card.
struct AdSimulation {
  /// Seconds from a load request to its answer (unscaled).
  double loadDelaySeconds = 1;
  /// Loads find an advert; false: "no fill".
  bool fill = true;
  /// Non-empty: loads fail with this network error (wins over `fill`).
  std::string loadError;
  /// Non-empty: showing fails with this error.
  std::string showError;
  /// Seconds of countdown on a card; a rewarded advert pays when it reaches 0.
  double watchSeconds = 5;
  /// Seconds from an SDK initialisation request to its completion.
  double initDelaySeconds = 0.5;

  template <class V> void Fields(V& v) {
    v("loadDelaySeconds", loadDelaySeconds);
    v("fill", fill);
    v("loadError", loadError);
    v("showError", showError);
    v("watchSeconds", watchSeconds);
    v("initDelaySeconds", initDelaySeconds);
  }
};

/// Limits on what the settings may ask for, so that no value freezes or floods the game.
inline constexpr double MaxAdDelaySeconds = 600;
inline constexpr double MaxAdWatchSeconds = 120;

}  // namespace Engine
