/*
 * Fetches the time over HTTP and hands the callback one ServerTimeResult. Fetch builds the URL and
 * takes one of three paths: without a host the device's clock answers, an address that is neither
 * https nor plain http to this machine is refused, and the rest goes to the HTTP client. The first
 * two deliver through DeliverNextFrame, while a response passes through Interpret and ParseAnswer
 * first.
 */
#include "game/infra/TimeService.h"

#include <fmt/format.h>

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/net/HttpClient.h"
#include "engine/routine/Routine.h"
#include "game/shared/ConfigController.h"
#include "game/infra/WallClock.h"
#include "game/shared/DateTimeText.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The result is a view into the caller's text and must not outlive it; a text of blanks alone
// gives an empty view.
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

// "http://HOST[:port]/..." whose host is this machine.
bool IsLoopbackUrl(std::string_view url) {
  constexpr std::string_view Scheme = "http://";
  if (!StartsWithNoCase(url, Scheme)) return false;
  std::string_view rest = url.substr(Scheme.size());
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (rest.find('@') != std::string_view::npos) return false;
  std::string_view host;
  if (rest.starts_with('[')) {
    // An IPv6 address contains colons itself, so the bracket ends it instead: "[::1]:8080" gives
    // "::1".
    size_t close = rest.find(']');
    if (close == std::string_view::npos) return false;
    host = rest.substr(1, close - 1);
  } else {
    host = rest.substr(0, rest.find(':'));
  }
  if (host == "::1" || host == "localhost") return true;
  if (!host.starts_with("127.")) return false;
  // Four dotted numbers only: "127.evil.example" is somebody else's host.
  int dots = 0;
  for (char c : host) {
    if (c == '.') {
      ++dots;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  return dots == 3;
}

// The routine only carries the answer into the next frame, as a network answer would come.
Engine::Routine DeliverNextFrame(TimeService::Callback onDone, ServerTimeResult result) {
  // Both parameters are taken by value because the routine outlives the Fetch call that started
  // it.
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
  // NaN fails both comparisons, so it falls back to the default just as zero, negative and too
  // large values do.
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
  std::optional<int64_t> parsed = ParseAnswer(response.body);
  if (!parsed) {
    result.detail = "the answer is not a time";
    return result;
  }
  // The service's time is the time, however far the device's clock was moved from it.
  result.known = true;
  result.unixSeconds = *parsed;
  result.source = ServerTimeSource::Server;
  // Both bounds are strict: an answer 86400 s off is not logged, one 86401 s off is. The result is
  // the same either way.
  if (*parsed > deviceNow + FarSkewSeconds || *parsed < deviceNow - FarSkewSeconds) {
    Engine::Log::Info("Time service: the answer {} is more than a day from the device's clock {}",
                      DateTimeText::Format(*parsed), DateTimeText::Format(deviceNow));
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
  if (!StartsWithNoCase(url, "https://")) {
    if (!IsLoopbackUrl(url)) {
      // Anyone on the way could answer a plain request with the time of their choosing.
      ServerTimeResult refused;
      refused.detail = "a plain http host is accepted only on this machine (127.0.0.1, ::1, localhost); use https";
      Engine::Log::Error("Time service: {} refused: {}", url, refused.detail);
      owner.StartRoutine(DeliverNextFrame(std::move(onDone), std::move(refused)));
      return;
    }
    Engine::Log::Info("Time service: {} is not encrypted; use it for local testing only", url);
  }
  Engine::HttpRequest request{url, ConfiguredTimeoutSeconds(), MaxAnswerBytes};
  // Passing the owner along ties the callback to its lifetime; the lambda copies `url` because it
  // runs after this call has returned.
  owner.runtime().http().Get(
      std::move(request),
      [url, onDone = std::move(onDone)](const Engine::HttpResponse& response) {
        // The device's clock is read when the answer arrives, so the time spent waiting does not
        // count as skew.
        ServerTimeResult result = Interpret(response, WallClock::Now());
        if (!result.known)
          Engine::Log::Error("Time service: {} failed: {}", url, result.detail);
        else if (result.source == ServerTimeSource::DeviceClock)
          Engine::Log::Warn("Time service: {}: {}; using the device's UTC clock", url, result.detail);
        // Failures are delivered as well, so the callback must check `known` before it uses the
        // time.
        onDone(result);
      },
      &owner);
}
