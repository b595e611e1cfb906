#include "game/infra/TimeService.h"

#include <fmt/format.h>

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/net/HttpClient.h"
#include "engine/routine/Routine.h"
#include "game/economy/ConfigController.h"
#include "game/infra/WallClock.h"
#include "game/shared/DateTimeText.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// The routine only carries the answer into the next frame, as a network answer would come.
Engine::Routine DeliverNextFrame(TimeService::Callback onDone, ServerTimeResult result) {
  co_await Engine::NextFrame();
  onDone(result);
}

}  // namespace

std::string TimeService::ConfiguredHost() { return std::string(Trim(ConfigController::Config().timeServiceHost)); }

std::string TimeService::UrlFor(std::string_view host) {
  host = Trim(host);
  if (host.empty()) return {};
  std::string url;
  // Anything that names a scheme is kept as written: the client refuses all but http(s).
  if (host.find("://") == std::string_view::npos) url = "https://";
  url += host;
  if (url.back() != '/') url += '/';
  return url + Path;
}

double TimeService::ConfiguredTimeoutSeconds() {
  double seconds = ConfigController::Config().timeServiceTimeoutSeconds;
  if (seconds > 0 && seconds <= MaxTimeoutSeconds) return seconds;
  Engine::Log::Warn("Time service: a time-out of {} s is not usable; waiting {} s", seconds, TimeoutSeconds);
  return TimeoutSeconds;
}

std::optional<int64_t> TimeService::ParseAnswer(std::string_view body) { return DateTimeText::Parse(Trim(body)); }

ServerTimeResult TimeService::Interpret(const Engine::HttpResponse& response, int64_t deviceNow) {
  ServerTimeResult result;
  if (!response.ok()) {
    result.detail = std::string(Engine::FailureName(response.failure));
    if (response.status != 0) result.detail += fmt::format(" {}", response.status);
    if (!response.error.empty()) result.detail += ": " + response.error;
    return result;
  }
  result.known = true;
  result.unixSeconds = deviceNow;
  result.source = ServerTimeSource::DeviceClock;
  std::optional<int64_t> parsed = ParseAnswer(response.body);
  if (!parsed) {
    result.detail = "the answer is not a time";
  } else if (*parsed > deviceNow + MaxSkewSeconds || *parsed < deviceNow - MaxSkewSeconds) {
    result.detail = "the answer " + DateTimeText::Format(*parsed) + " is more than a day from the device's clock " +
                    DateTimeText::Format(deviceNow);
  } else {
    result.unixSeconds = *parsed;
    result.source = ServerTimeSource::Server;
  }
  return result;
}

void TimeService::Fetch(Engine::Component& owner, Callback onDone) {
  Fetch(owner, ConfiguredHost(), std::move(onDone));
}

void TimeService::Fetch(Engine::Component& owner, std::string_view host, Callback onDone) {
  std::string url = UrlFor(host);
  if (url.empty()) {
    ServerTimeResult result;
    result.known = true;
    result.unixSeconds = WallClock::Now();
    result.source = ServerTimeSource::DeviceClock;
    result.detail = "no time service configured";
    Engine::Log::Info("Time service: none configured, using the device's UTC clock");
    owner.StartRoutine(DeliverNextFrame(std::move(onDone), std::move(result)));
    return;
  }
  if (!StartsWithNoCase(url, "https://"))
    Engine::Log::Info("Time service: {} is not encrypted; use it for local testing only", url);
  Engine::HttpRequest request{url, ConfiguredTimeoutSeconds(), MaxAnswerBytes};
  owner.runtime().http().Get(
      std::move(request),
      [url, onDone = std::move(onDone)](const Engine::HttpResponse& response) {
        ServerTimeResult result = Interpret(response, WallClock::Now());
        if (!result.known)
          Engine::Log::Error("Time service: {} failed: {}", url, result.detail);
        else if (result.source == ServerTimeSource::DeviceClock)
          Engine::Log::Warn("Time service: {}: {}; using the device's UTC clock", url, result.detail);
        onDone(result);
      },
      &owner);
}
