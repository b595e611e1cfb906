#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A tiny local time service for development and tests: HTTP/1.1 over POSIX sockets, one
// connection at a time, no threads. GET /gettime.php answers the current UTC time (plus a
// settable offset) as "yyyy-MM-dd HH:mm:ss" in text/plain; every other path is 404.
// GET /advance?seconds=N moves the server's clock by N seconds (negative allowed) and is
// accepted only from a loopback peer. It always stops by itself after `exitAfterSeconds`.

// How /gettime.php misbehaves, for robustness tests of the client.
enum class TimeServerMode {
  Normal,   // the time, in the documented form
  Garbage,  // 200 with a body that is not a time
  Huge,     // 200 with a 1 MiB body
  Slow,     // answers only after `slowSeconds` (the client should time out first)
  Status500,
  Future,  // a time ten years ahead of the clock
  Past,    // a time ten years behind the clock
  Reset,   // closes the connection without answering (TCP reset)
};

// False for an unknown name. Names: normal, garbage, huge, slow, 500, future, past, reset.
bool ParseTimeServerMode(const std::string& name, TimeServerMode& mode);

struct TimeServerOptions {
  // Seconds added to the clock; /advance adds to it.
  int64_t offsetSeconds = 0;
  TimeServerMode mode = TimeServerMode::Normal;
  // Lifetime; the server stops by itself when it runs out.
  double exitAfterSeconds = 600;
  double slowSeconds = 30;
  // UTC seconds since 1970; empty: the system clock.
  std::function<int64_t()> clock;
  // Called once the socket listens, with the port (useful with port 0: any free port).
  std::function<void(int port)> onListening;
  // Set from another thread (tests) to stop at the next poll.
  const std::atomic<bool>* stop = nullptr;
  // Prints one line per request to stderr.
  bool verbose = false;
};

// Serves until the lifetime runs out or `stop` is set. `bind` is an IPv4 address or
// "localhost"; port 0 picks a free one. Returns 0 on a clean stop, 1 when it cannot listen.
int RunTimeServer(const std::string& bind, int port, const TimeServerOptions& options = {});

// The `time-server` command: parses `args` (after the command name) and runs the server.
// Options: --bind ADDR (default 127.0.0.1), --port N (default 8080), --offset SECONDS,
// --mode NAME, --exit-after SECONDS (default 600), --slow-seconds SECONDS, --verbose.
// Returns the exit code (2 for a usage error).
int RunTimeServerCommand(const std::vector<std::string>& args);
std::string TimeServerUsage();

// One parsed request and the answer the server gives it; exposed for tests.
struct TimeServerReply {
  int status = 200;
  std::string reason = "OK";
  std::string body;
  // False: close without answering.
  bool answer = true;
  // Seconds to hold the answer back.
  double delaySeconds = 0;
};

class TimeServerState {
 public:
  explicit TimeServerState(const TimeServerOptions& options) : options_(options), offset_(options.offsetSeconds) {}
  // `head` is the request up to the blank line; `loopbackPeer` whether it came from 127/8.
  TimeServerReply Handle(const std::string& head, bool loopbackPeer);
  int64_t Now() const;
  int64_t offset() const { return offset_; }

 private:
  const TimeServerOptions& options_;
  int64_t offset_;
};
