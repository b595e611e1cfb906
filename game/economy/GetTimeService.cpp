#include "game/economy/GetTimeService.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "game/infra/TimeService.h"
#include "game/infra/WallClock.h"
#include "game/shared/DateTimeText.h"

namespace {
constexpr int64_t MicrosPerSecond = 1'000'000;
}  // namespace

LifeTime LifeTime::FromUnixSeconds(int64_t unixSeconds) {
  LifeTime t;
  // "yyyy-MM-dd HH:mm:ss": the one calendar conversion of the game.
  std::string text = DateTimeText::Format(unixSeconds);
  if (text.size() != 19) return t;
  auto field = [&](size_t at, size_t n) { return std::stoi(text.substr(at, n)); };
  t.year = field(0, 4);
  t.month = field(5, 2);
  t.day = field(8, 2);
  t.hour = field(11, 2);
  t.minute = field(14, 2);
  t.second = field(17, 2);
  return t;
}

void GetTimeService::Awake() {
  awake_ = true;
  Fetch();
}

void GetTimeService::OnEnable() {
  // The first enabling follows Awake in the same step: that is the second request at start.
  Fetch();
}

void GetTimeService::Start() {
  if (timeTemp) timeTemp->SetText(runtime().prefs().GetString(TimeTempKey, ""));
}

void GetTimeService::Update() {
  if (!dateReceived) return;
  clockMicros_ += time().deltaMicros();
  serverTime = clockMicros_ / MicrosPerSecond;
  if (timeNow) timeNow->SetText(DateTimeText::Format(serverTime));
}

void GetTimeService::Fetch() {
  if (!awake_) return;
  Engine::Ref<GetTimeService> self = this;
  TimeService::Fetch(*this, [self](const ServerTimeResult& result) {
    if (!self) return;
    // The probe never goes without a time: anything but an answer is the device's clock.
    int64_t seconds = result.known ? result.unixSeconds : WallClock::Now();
    self->StartRoutine(self->Receive(seconds));
  });
}

Engine::Routine GetTimeService::Receive(int64_t unixSeconds) {
  co_await Engine::NextFrame();
  serverTimeTemp = serverTime = unixSeconds;
  clockMicros_ = unixSeconds * MicrosPerSecond;
  lifeTime = LifeTime::FromUnixSeconds(unixSeconds);
  dateReceived = true;
  ++answers_;
  Engine::Log::Info("GetTimeService: {}", DateTimeText::Format(unixSeconds));
  OnDateReceived.Emit();
}
