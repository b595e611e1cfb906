#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Signal.h"
#include "engine/ui/Label.h"

class GetTimeService;

// The lives counter of the time-service probe: reads "lives", "restTime" and "DateOfExit" when
// its scene starts and logs how long ago the player left by the probe's clock. It writes nothing.
class HeartManager : public Engine::Component {
 public:
  static constexpr const char* LivesKey = "lives";
  static constexpr const char* RestTimeKey = "restTime";
  static constexpr const char* DateOfExitKey = "DateOfExit";

  GetTimeService* getTimeService = nullptr;
  int CapOfLife = 5;
  int lives = 5;
  Engine::Label* countdownText = nullptr;
  int refillLifeCost = 0;
  float TotalTimeForRestLife = 5;
  int TotalTimeForRestLifeHours = 0;
  int TotalTimeForRestLifeMin = 0;
  int TotalTimeForRestLifeSec = 0;
  int failAttempts = 1;
  int continuePrice = 0;
  int movesContinue = 0;
  Engine::Label* timeTemp = nullptr;
  Engine::Label* timeNow = nullptr;
  float RestLifeTimer = 5;
  std::string DateOfExit;

  // Seconds from DateOfExit to the probe's clock once both are known; -1 before.
  double secondsSinceExit() const { return secondsSinceExit_; }

  void Start() override;

 private:
  void LogTimeAway();

  Engine::ScopedConnection dateReceived_;
  double secondsSinceExit_ = -1;
};
