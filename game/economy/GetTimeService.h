#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Label.h"
#include "game/shared/RuntimeSignal.h"

// A date split into its fields.
struct LifeTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;

  static LifeTime FromUnixSeconds(int64_t unixSeconds);
};

// A stand-alone probe of the time service: asks it when created and again when enabled (so twice
// when its scene starts), then keeps its own clock running and shows it. An answer that is not a
// time, or none at all, gives the device's clock. Reads "TimeTemp" (shown in `timeTemp`).
class GetTimeService : public Engine::Component {
 public:
  static constexpr const char* TimeTempKey = "TimeTemp";
  struct DateReceivedTag {};
  // Raised one frame after an answer, once `dateReceived` is set.
  static inline const RuntimeSignal<DateReceivedTag> OnDateReceived{};

  // UTC seconds since 1970 (the clock in microseconds runs in serverTimeMicros).
  int64_t serverTime = 0;
  // The answer as received, before the clock ran on.
  int64_t serverTimeTemp = 0;
  bool dateReceived = false;
  Engine::Label* timeNow = nullptr;
  Engine::Label* timeTemp = nullptr;
  LifeTime lifeTime;
  // Replaces the answer in a development build on an editor platform; this game has neither.
  std::string TestDate;

  // How many answers came (each fetch gives one).
  int answers() const { return answers_; }

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;

 private:
  void Fetch();
  Engine::Routine Receive(int64_t unixSeconds);

  int64_t clockMicros_ = 0;
  int answers_ = 0;
  bool awake_ = false;
};
