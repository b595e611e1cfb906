/*
 * Turns command options into a listening socket and answers clients one after another on the
 * calling thread. A connection normally goes through ReadHead, TimeServerState::Handle, an
 * optional hold and SendAll, and is then closed. Handle touches no socket: it returns a reply
 * whose fields tell the loop to send, delay or reset. The state outlives the connections, so a
 * clock moved by one request stays moved for the next. Waits are cut into short polls so that the
 * lifetime and the stop flag are noticed soon.
 */
#include "app/TimeServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string_view>

#include "engine/core/Parse.h"
#include "game/shared/DateTimeText.h"

namespace {

// Tested before each read, so a head may pass it by one buffer: at exactly 8192 bytes ReadHead
// reads up to 2048 more, and still accepts the head if the blank line came with them.
constexpr size_t MaxHeadBytes = 8 * 1024;
constexpr double HeadTimeoutSeconds = 2;
constexpr size_t HugeBodyBytes = 1024 * 1024;
// 3652 days are ten years with two leap days, 315,532,800 seconds.
constexpr int64_t TenYearsSeconds = 3652LL * 86400;
// The longest single wait in a poll, so a set stop flag or a passed deadline is noticed after
// about 20 ms.
constexpr int PollSliceMillis = 20;

using Clock = std::chrono::steady_clock;

double SecondsLeft(Clock::time_point deadline) {
  return std::chrono::duration<double>(deadline - Clock::now()).count();
}

bool ParseSeconds(std::string_view text, double& value) { return Engine::ParseWhole(text, value); }

// Now plus `seconds`, clamped to [0, a week] so that no value (inf, NaN) overflows the clock.
Clock::time_point After(double seconds) {
  constexpr double Week = 7 * 86400.0;
  // NaN fails every comparison, so this form turns it into 0, where `seconds <= 0` would let it
  // through. Infinity becomes a week on the next line.
  if (!(seconds > 0)) seconds = 0;
  if (seconds > Week) seconds = Week;
  return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

std::string StatusLine(int status, const std::string& reason) {
  return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
}

// The length is counted from the body itself, and "Connection: close" tells the client not to send
// a second request, since the loop reads just one per connection.
std::string Serialize(const TimeServerReply& reply) {
  return StatusLine(reply.status, reply.reason) +
         "Content-Type: text/plain\r\n"
         "Content-Length: " +
         std::to_string(reply.body.size()) +
         "\r\n"
         "Cache-Control: no-store\r\n"
         "Connection: close\r\n\r\n" +
         reply.body;
}

TimeServerReply Text(int status, std::string reason, std::string body) {
  TimeServerReply r;
  r.status = status;
  r.reason = std::move(reason);
  r.body = std::move(body);
  return r;
}

bool IsLoopback(const sockaddr_in& addr) { return (ntohl(addr.sin_addr.s_addr) >> 24) == 127; }

bool ParseBindAddress(const std::string& bind, in_addr& out) {
  // inet_pton reads numeric addresses and looks up no names, so "localhost" is translated by hand.
  std::string text = bind == "localhost" ? "127.0.0.1" : bind;
  return inet_pton(AF_INET, text.c_str(), &out) == 1;
}

// One send may take only part of the data, so `sent` marks where the next one goes on. It gives up
// without a report at the deadline, on stop or on an error, and the client may then hold a cut-off
// answer.
void SendAll(int fd, const std::string& data, Clock::time_point deadline, const std::atomic<bool>* stop) {
  size_t sent = 0;
  while (sent < data.size()) {
    if (SecondsLeft(deadline) <= 0 || (stop && *stop)) return;
    pollfd p{fd, POLLOUT, 0};
    if (poll(&p, 1, PollSliceMillis) <= 0) continue;
    // Without MSG_NOSIGNAL, writing to a connection the client has closed would raise SIGPIPE,
    // which ends the process by default.
    ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;  // the client went away
    sent += static_cast<size_t>(n);
  }
}

// Reads up to the blank line after the headers. Empty when the client sent too much, too
// slowly or nothing at all.
std::string ReadHead(int fd, Clock::time_point deadline, const std::atomic<bool>* stop, bool& tooLarge) {
  std::string head;
  char buf[2048];
  tooLarge = false;
  while (head.find("\r\n\r\n") == std::string::npos) {
    if (SecondsLeft(deadline) <= 0 || (stop && *stop)) return {};
    if (head.size() > MaxHeadBytes) {
      tooLarge = true;
      return {};
    }
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, PollSliceMillis) <= 0) continue;
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return {};
    head.append(buf, static_cast<size_t>(n));
  }
  // Cuts off the blank line and whatever arrived after it; a request body is not looked at.
  return head.substr(0, head.find("\r\n\r\n"));
}

void CloseWithReset(int fd) {
  // Lingering switched on with a time of zero makes close drop unsent data and send a TCP reset
  // instead of the usual orderly end.
  linger hard{1, 0};
  setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  close(fd);
}

}  // namespace

// `mode` is written only on a match, so the caller's value survives an unknown name. Case matters.
bool ParseTimeServerMode(const std::string& name, TimeServerMode& mode) {
  static const std::pair<const char*, TimeServerMode> names[] = {
      {"normal", TimeServerMode::Normal}, {"garbage", TimeServerMode::Garbage}, {"huge", TimeServerMode::Huge},
      {"slow", TimeServerMode::Slow},     {"500", TimeServerMode::Status500},   {"future", TimeServerMode::Future},
      {"past", TimeServerMode::Past},     {"reset", TimeServerMode::Reset},
  };
  for (auto& [n, m] : names)
    if (name == n) {
      mode = m;
      return true;
    }
  return false;
}

int64_t TimeServerState::Now() const {
  int64_t base = options_.clock ? options_.clock() : DateTimeText::SystemNow();
  return base + offset_;
}

TimeServerReply TimeServerState::Handle(const std::string& head, bool loopbackPeer) {
  std::string_view line(head);
  line = line.substr(0, line.find("\r\n"));
  // For "GET /advance?seconds=60 HTTP/1.1" the spaces are at 3 and 23, so the target is the 19
  // characters from 4 on. It splits at the '?' into the path "/advance" and the query
  // "seconds=60". With fewer than two spaces secondSpace is npos, which the check below answers
  // with 400 before any part is cut out.
  size_t firstSpace = line.find(' ');
  size_t secondSpace = firstSpace == std::string_view::npos ? firstSpace : line.find(' ', firstSpace + 1);
  if (secondSpace == std::string_view::npos || line.substr(secondSpace + 1).substr(0, 5) != "HTTP/")
    return Text(400, "Bad Request", "bad request\n");
  std::string_view method = line.substr(0, firstSpace);
  std::string_view target = line.substr(firstSpace + 1, secondSpace - firstSpace - 1);
  if (method != "GET") return Text(405, "Method Not Allowed", "only GET\n");

  std::string_view path = target.substr(0, target.find('?'));
  std::string_view query = path.size() < target.size() ? target.substr(path.size() + 1) : std::string_view();

  if (path == "/gettime.php") {
    int64_t now = Now();
    // Each mode returns from inside the switch, so a new mode needs its own case or its requests
    // end in the 404 below. A query after the path is ignored.
    switch (options_.mode) {
      case TimeServerMode::Normal: return Text(200, "OK", DateTimeText::Format(now));
      case TimeServerMode::Garbage: return Text(200, "OK", "it is about teatime");
      case TimeServerMode::Huge: return Text(200, "OK", std::string(HugeBodyBytes, '7'));
      case TimeServerMode::Slow: {
        // The text is made before the hold, so a held answer carries the time of the request, not
        // of the sending.
        TimeServerReply r = Text(200, "OK", DateTimeText::Format(now));
        r.delaySeconds = options_.slowSeconds;
        return r;
      }
      case TimeServerMode::Status500: return Text(500, "Internal Server Error", "internal error\n");
      case TimeServerMode::Future: return Text(200, "OK", DateTimeText::Format(now + TenYearsSeconds));
      case TimeServerMode::Past: return Text(200, "OK", DateTimeText::Format(now - TenYearsSeconds));
      case TimeServerMode::Reset: {
        TimeServerReply r;
        r.answer = false;
        return r;
      }
    }
  }
  if (path == "/advance") {
    // Moving the clock is for tests on this machine only.
    if (!loopbackPeer) return Text(403, "Forbidden", "loopback only\n");
    int64_t seconds = 0;
    // The prefix is eight characters long and the number starts right after it. A failed parse
    // leaves the clock where it was.
    if (query.substr(0, 8) != "seconds=" || !Engine::ParseWhole(query.substr(8), seconds))
      return Text(400, "Bad Request", "usage: /advance?seconds=N\n");
    // Moves add up: two requests with seconds=60 put the clock 120 seconds ahead, and the answer
    // already shows the moved time.
    offset_ += seconds;
    return Text(200, "OK", DateTimeText::Format(Now()));
  }
  return Text(404, "Not Found", "not found\n");
}

// Checks the address and port, opens the listener, then serves until the lifetime or the stop flag
// ends the loop. Failures before the loop return 1; trouble with a single client only ends that
// connection.
int RunTimeServer(const std::string& bind, int port, const TimeServerOptions& options) {
  in_addr address{};
  if (!ParseBindAddress(bind, address)) {
    std::fprintf(stderr, "time server: \"%s\" is not an IPv4 address\n", bind.c_str());
    return 1;
  }
  if (port < 0 || port > 65535) {
    std::fprintf(stderr, "time server: port %d is out of range\n", port);
    return 1;
  }
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) {
    std::perror("time server: socket");
    return 1;
  }
  int yes = 1;
  // Lets a restarted server bind its port again while connections of the previous run are still in
  // TIME_WAIT.
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr = address;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  if (::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listener, 8) != 0) {
    std::fprintf(stderr, "time server: cannot listen on %s:%d\n", bind.c_str(), port);
    std::perror("time server");
    close(listener);
    return 1;
  }
  // Reads back the address really bound: with port 0 the system has picked one, and only this call
  // tells which.
  socklen_t len = sizeof addr;
  getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  int boundPort = ntohs(addr.sin_port);
  if (!IsLoopback(addr))
    std::fprintf(stderr, "time server: listening on %s, reachable from other machines\n", bind.c_str());
  if (options.verbose) std::fprintf(stderr, "time server: listening on %s:%d\n", bind.c_str(), boundPort);
  // Runs on this thread after listen, so a client may connect from then on and waits in the
  // backlog. Serving starts once the callback returns, and the lifetime is counted from there.
  if (options.onListening) options.onListening(boundPort);

  // The state keeps a reference to `options`, so they must live as long as it does; the offset is
  // its own copy.
  TimeServerState state(options);
  auto lifeEnd = After(options.exitAfterSeconds);
  const std::atomic<bool>* stop = options.stop;
  while (SecondsLeft(lifeEnd) > 0 && !(stop && *stop)) {
    pollfd p{listener, POLLIN, 0};
    if (poll(&p, 1, PollSliceMillis) <= 0) continue;
    sockaddr_in peer{};
    socklen_t peerLen = sizeof peer;
    int fd = accept4(listener, reinterpret_cast<sockaddr*>(&peer), &peerLen, SOCK_CLOEXEC);
    if (fd < 0) continue;

    // A client that never finishes its request cannot hold the only slot for long.
    auto headDeadline = std::min(lifeEnd, After(HeadTimeoutSeconds));
    bool tooLarge = false;
    std::string head = ReadHead(fd, headDeadline, stop, tooLarge);
    TimeServerReply reply;
    if (tooLarge) {
      reply = Text(431, "Request Header Fields Too Large", "request too large\n");
    } else if (head.empty()) {
      // No usable request came: the client left or was too slow, or a stop was asked for. It gets
      // no answer, and the loop condition decides whether to go on.
      close(fd);
      continue;
    } else {
      reply = state.Handle(head, IsLoopback(peer));
    }
    if (options.verbose)
      std::fprintf(stderr, "time server: %s -> %d\n", head.substr(0, head.find("\r\n")).c_str(),
                   reply.answer ? reply.status : 0);
    // Must come before the hold and the sending: such a reply still has its default status 200,
    // which must not reach the client.
    if (!reply.answer) {
      CloseWithReset(fd);
      continue;
    }
    if (reply.delaySeconds > 0) {
      // The hold ends with the server's lifetime at the latest. Other clients wait in the backlog
      // meanwhile.
      auto holdUntil = std::min(lifeEnd, After(reply.delaySeconds));
      while (SecondsLeft(holdUntil) > 0 && !(stop && *stop)) {
        pollfd c{fd, POLLIN, 0};
        poll(&c, 1, PollSliceMillis);
        // A client that gave up is not waited for.
        if (c.revents & (POLLHUP | POLLERR)) break;
        // Readable means either more data or the client's end of stream. Peeking one byte tells
        // them apart without consuming it: 0 or an error ends the hold.
        if (c.revents & POLLIN) {
          char probe;
          if (recv(fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT) <= 0) break;
        }
      }
    }
    // Also reached when the client hung up during the hold; the send then fails and SendAll
    // returns.
    SendAll(fd, Serialize(reply), lifeEnd, stop);
    shutdown(fd, SHUT_WR);
    close(fd);
  }
  close(listener);
  if (options.verbose) std::fprintf(stderr, "time server: stopped\n");
  return 0;
}

std::string TimeServerUsage() {
  return "usage: swoonix time-server [--bind ADDR] [--port N] [--offset SECONDS] [--mode MODE]\n"
         "                           [--exit-after SECONDS] [--slow-seconds SECONDS] [--verbose]\n"
         "  Serves GET /gettime.php with the UTC time as \"yyyy-MM-dd HH:mm:ss\".\n"
         "  GET /advance?seconds=N (loopback only) moves the clock by N seconds.\n"
         "  --bind ADDR        IPv4 address to listen on (default 127.0.0.1)\n"
         "  --port N           port (default 8080; 0 picks a free one)\n"
         "  --offset SECONDS   added to the system clock (default 0)\n"
         "  --mode MODE        normal, garbage, huge, slow, 500, future, past or reset\n"
         "  --exit-after S     stop after S seconds (default 600)\n"
         "  --slow-seconds S   how long the slow mode holds an answer (default 30)\n"
         "  --verbose          one line per request on stderr\n";
}

// Later options overwrite earlier ones, and nothing is bound until all of them have parsed. --help
// returns 0 at once and ignores what follows it.
int RunTimeServerCommand(const std::vector<std::string>& args) {
  std::string bind = "127.0.0.1";
  int port = 8080;
  TimeServerOptions options;
  auto usageError = [](const std::string& message) {
    std::fprintf(stderr, "swoonix time-server: %s\n\n%s", message.c_str(), TimeServerUsage().c_str());
    return 2;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      std::printf("%s", TimeServerUsage().c_str());
      return 0;
    }
    if (a == "--verbose") {
      options.verbose = true;
      continue;
    }
    if (i + 1 >= args.size()) return usageError(a + " needs a value");
    // Steps over the value so that the loop goes on with the next option. The value is taken as it
    // stands, so "--offset -60" does not read -60 as an option.
    const std::string& value = args[++i];
    if (a == "--bind") {
      // Parsed here just to report a bad address as a usage error (2); RunTimeServer parses the
      // text again for its own use.
      in_addr ignored{};
      if (!ParseBindAddress(value, ignored)) return usageError("--bind needs an IPv4 address");
      bind = value;
    } else if (a == "--port") {
      if (!Engine::ParseWhole(value, port) || port < 0 || port > 65535) return usageError("--port needs 0 to 65535");
    } else if (a == "--offset") {
      if (!Engine::ParseWhole(value, options.offsetSeconds)) return usageError("--offset needs whole seconds");
    } else if (a == "--mode") {
      if (!ParseTimeServerMode(value, options.mode)) return usageError("unknown mode \"" + value + "\"");
    } else if (a == "--exit-after") {
      // Written as `!(x > 0)` so that NaN is refused along with zero and negative numbers.
      if (!ParseSeconds(value, options.exitAfterSeconds) || !(options.exitAfterSeconds > 0))
        return usageError("--exit-after needs a positive number of seconds");
    } else if (a == "--slow-seconds") {
      if (!ParseSeconds(value, options.slowSeconds) || options.slowSeconds < 0)
        return usageError("--slow-seconds needs a number of seconds");
    } else {
      return usageError("unknown option " + a);
    }
  }
  return RunTimeServer(bind, port, options);
}
