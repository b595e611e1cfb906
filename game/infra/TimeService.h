#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/net/HttpTransport.h"

// Where a known server time came from.
enum class ServerTimeSource {
  Server,       // the time service's answer
  DeviceClock,  // the device's UTC clock: no time service configured, or an answer that is not a believable time
};

// The outcome of one fetch of the server time.
struct ServerTimeResult {
  // False when the request failed (network, timeout, non-2xx, oversized answer): the time is unknown.
  bool known = false;
  // UTC seconds since 1970, when known.
  int64_t unixSeconds = 0;
  ServerTimeSource source = ServerTimeSource::Server;
  // Why the request failed or why the device's clock stands in; for logs.
  std::string detail;
};

// The game's clock source: HTTP GET of "gettime.php" on the configured host, answered by a UTC
// date-time "yyyy-MM-dd HH:mm:ss". The host comes from GameConfig's `timeServiceHost`; when it
// is empty the device's UTC clock serves, so a fresh install plays offline.
//
// The rules, for every answer:
// - no answer (network failure, reset, time-out, non-2xx status, an answer past MaxAnswerBytes)
//   or a 2xx answer that is not exactly one date-time: the time is unknown, and whoever asked
//   writes no time stamp;
// - a date-time is the time, however far from the device's clock: a player who moves the
//   phone's clock gains nothing while online.
// A plain "http://" host is asked only on this machine (development); anything else needs https.
class TimeService {
 public:
  static constexpr const char* Path = "gettime.php";
  // An answer is one short line; anything longer is refused unread.
  static constexpr size_t MaxAnswerBytes = 256;
  // The request's time-out on the runtime's clock, unless GameConfig's
  // `timeServiceTimeoutSeconds` names another (above 0, at most MaxTimeoutSeconds).
  static constexpr double TimeoutSeconds = 10;
  static constexpr double MaxTimeoutSeconds = 60;
  // An answer this far from the device's clock is logged (the clock was moved, or the service is off).
  static constexpr int64_t FarSkewSeconds = 24 * 3600;

  using Callback = std::function<void(const ServerTimeResult&)>;

  // GameConfig's host, blanks trimmed.
  static std::string ConfiguredHost();
  // GameConfig's time-out, or TimeoutSeconds when it is not a usable number of seconds.
  static double ConfiguredTimeoutSeconds();
  // The request URL for `host`: "https://" is assumed when no scheme is given, and "gettime.php"
  // is appended as a path segment ("http://127.0.0.1:8080" -> "http://127.0.0.1:8080/gettime.php").
  // Empty for an empty host.
  static std::string UrlFor(std::string_view host);
  // The answer's date-time; surrounding ASCII blanks and line ends are allowed, nothing else.
  static std::optional<int64_t> ParseAnswer(std::string_view body);
  // What a response means, by the rules above; `deviceNow` is the device's clock.
  static ServerTimeResult Interpret(const Engine::HttpResponse& response, int64_t deviceNow);

  // Fetches from the configured host. `onDone` runs once in a later frame, never from inside
  // this call, and never after `owner` is destroyed. Without a host the device's time comes
  // through a routine of `owner`, which a deactivation of its object also cancels.
  static void Fetch(Engine::Component& owner, Callback onDone);
  static void Fetch(Engine::Component& owner, std::string_view host, Callback onDone);
};
