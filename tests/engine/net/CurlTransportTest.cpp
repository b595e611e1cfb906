/*
 * Checks CurlTransport against real sockets on loopback, and in the last test through Runtime and
 * its HTTP client. The fixture owns a server and a transport: Fetch starts a request and polls
 * until its id turns up among the finished ones, while the server thread picks its behaviour from
 * the path. Results reach a test through Poll or Tick, so each test has to drive one of them
 * itself. The stop flag is atomic because the test thread sets it while the server thread reads
 * it.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/Runtime.h"
#include "engine/net/CurlTransport.h"
#include "engine/net/HttpClient.h"

using Engine::CurlTransport;
using Engine::HttpRequest;
using Engine::HttpResponse;
using Failure = Engine::HttpResponse::Failure;
using namespace std::chrono_literals;

namespace {

/// A one-connection-at-a-time HTTP server on 127.0.0.1 in a background thread of the test.
/// Paths pick the behaviour; it stops when destroyed.
class TinyHttpServer {
 public:
  TinyHttpServer() {
    listen_ = socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;  // any free port
    if (bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listen_, 8) != 0) {
      ADD_FAILURE() << "test server could not listen";
      return;
    }
    socklen_t len = sizeof addr;
    // Binding to port 0 lets the kernel choose, so the real port has to be read back before Url
    // can build an address.
    getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last: the thread reads listen_, which is set above, and needs no lock for it because
    // nothing changes it while the thread runs.
    thread_ = std::thread([this] { Serve(); });
  }
  ~TinyHttpServer() {
    // Flag, join, then close: closing the socket first would leave Serve polling a descriptor that
    // is gone or already reused. After a failed bind the thread was not started, hence the
    // joinable check.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    close(listen_);
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int port() const { return port_; }

 private:
  void Serve() {
    while (!stop_) {
      pollfd p{listen_, POLLIN, 0};
      // The 10 ms limit lets the loop look at stop_ again; an endless wait would hang the
      // destructor's join when no client connects.
      if (poll(&p, 1, 10) <= 0) continue;
      int fd = accept(listen_, nullptr, nullptr);
      if (fd < 0) continue;
      Handle(fd);
    }
  }

  void Send(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
      // send may take only part of the data, so the loop goes on from what was accepted.
      // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would end
      // the test process.
      ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;  // the client gave up
      sent += static_cast<size_t>(n);
    }
  }

  // `extra` goes in front of the Connection header as it is, so a non-empty one must end with its
  // own line break, as the Location header of /redirect does.
  static std::string Reply(const std::string& status, const std::string& body, const std::string& extra = "") {
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extra +
           "Connection: close\r\n\r\n" + body;
  }

  // Owns fd and closes it on both ways out. Reads up to the blank line that ends the request
  // headers, then answers once.
  void Handle(int fd) {
    std::string request;
    char buf[4096];
    // A TLS ClientHello (first byte 0x16) has no blank line: answer it in plain text at once.
    while (request.find("\r\n\r\n") == std::string::npos && !(request.size() && request[0] == '\x16') && !stop_) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 10) <= 0) continue;
      ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      request.append(buf, static_cast<size_t>(n));
    }
    if (!request.empty() && request[0] == '\x16') {
      Send(fd, Reply("200 OK", "plain text"));
      close(fd);
      return;
    }
    // For "GET /ok HTTP/1.1" the first space is at 3, so start is 4; the next is at 7, which gives
    // the 3 characters "/ok". An empty request makes npos + 1 wrap to 0 and yields an empty path,
    // which matches no branch, so the socket is just closed.
    size_t start = request.find(' ') + 1;
    std::string path = request.substr(start, request.find(' ', start) - start);

    if (path == "/ok") {
      Send(fd, Reply("200 OK", "hello"));
    } else if (path == "/missing") {
      Send(fd, Reply("404 Not Found", "no such page"));
    } else if (path == "/redirect") {
      Send(fd, Reply("302 Found", "", "Location: /ok\r\n"));
    } else if (path == "/slow") {
      // Answers after 2 s, or not at all once the test is over.
      for (int i = 0; i < 200 && !stop_; ++i) std::this_thread::sleep_for(10ms);
      Send(fd, Reply("200 OK", "finally"));
    } else if (path == "/big") {
      Send(fd, Reply("200 OK", std::string(100'000, 'b')));
    } else if (path == "/big-unknown-length") {
      // No Content-Length: only counting the bytes can catch it.
      Send(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
      // Up to 100 pieces of 1000 bytes, 100,000 in all, against the cap of 1000 that the test
      // sets. Once the client hangs up, Send returns early and the rest of the loop is quick.
      for (int i = 0; i < 100 && !stop_; ++i) Send(fd, std::string(1000, 'u'));
    } else if (path == "/big-error") {
      Send(fd, Reply("500 Internal Server Error", std::string(100'000, 'e')));
    } else if (path == "/reset") {
      linger hard{1, 0};  // close with RST instead of FIN
      setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    }
    close(fd);
  }

  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class CurlTransportTest : public ::testing::Test {
 protected:
  /// Polls the transport in real time until the request finishes (at most 3 s).
  HttpResponse Fetch(HttpRequest request) {
    uint64_t id = transport.Start(request);
    std::vector<std::pair<uint64_t, HttpResponse>> done;
    auto giveUp = std::chrono::steady_clock::now() + 3s;
    while (std::chrono::steady_clock::now() < giveUp) {
      transport.Poll(done);
      for (auto& [doneId, response] : done)
        if (doneId == id) return response;
      std::this_thread::sleep_for(1ms);
    }
    // Records the failure without leaving the test, so the caller's checks still run, against a
    // default response.
    ADD_FAILURE() << "no answer for " << request.url;
    return {};
  }

  TinyHttpServer server;
  // Declared after the server and so destroyed first: the client side is gone before the server
  // thread is joined.
  CurlTransport transport;
};

struct CurlCase {
  const char* path;
  // The result expected from the transport; bodySize is separate from body so that long replies
  // can be checked by length alone.
  Failure failure;
  int status;
  size_t bodySize;
  const char* body;  // checked when not null
};

TEST_F(CurlTransportTest, ClassifiesRealResponses) {
  const CurlCase cases[] = {
      {"/ok", Failure::None, 200, 5, "hello"},
      {"/missing", Failure::Status, 404, 12, "no such page"},
      {"/redirect", Failure::Status, 302, 0, ""},  // not followed
      {"/big", Failure::TooLarge, 200, 0, nullptr},
      {"/big-unknown-length", Failure::TooLarge, 200, 0, nullptr},
      {"/big-error", Failure::Status, 500, 1000, nullptr},  // body kept up to the cap
      {"/reset", Failure::Network, 0, 0, nullptr},
  };
  for (const auto& c : cases) {
    // The 2 s timeout is below the 3 s of Fetch, so a stuck transfer shows up as the transport's
    // own Timeout. The cap is 1000 bytes: /big loses its body altogether, while /big-error keeps
    // the first 1000 of its 100,000.
    HttpResponse r = Fetch({server.Url(c.path), 2.0, 1000});
    EXPECT_EQ(r.failure, c.failure) << c.path << ": " << r.error;
    EXPECT_EQ(r.status, c.status) << c.path;
    EXPECT_EQ(r.body.size(), c.bodySize) << c.path;
    if (c.body) {
      EXPECT_EQ(r.body, c.body) << c.path;
    }
    // An error text must be there exactly when the request failed.
    EXPECT_EQ(r.error.empty(), c.failure == Failure::None) << c.path << ": " << r.error;
  }
  EXPECT_EQ(transport.active(), 0u);
}

TEST_F(CurlTransportTest, GivesUpOnASlowAnswerAtTheTimeout) {
  auto begin = std::chrono::steady_clock::now();
  HttpResponse r = Fetch({server.Url("/slow"), 0.2});
  EXPECT_EQ(r.failure, Failure::Timeout) << r.error;
  // The server needs 2 s to answer, so finishing within 1.5 s shows that the 0.2 s timeout ended
  // the wait and not the reply.
  EXPECT_LT(std::chrono::steady_clock::now() - begin, 1500ms);
}

TEST_F(CurlTransportTest, RefusesOtherSchemesAndTlsWithoutAValidCertificate) {
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "gopher://127.0.0.1/", "not a url"}) {
    // Even a refused URL has to come back through Poll under its id, or Fetch would run into its
    // own deadline.
    HttpResponse r = Fetch({url});
    EXPECT_EQ(r.failure, Failure::BadUrl) << url;
    EXPECT_TRUE(r.body.empty()) << url;
  }
  // Our server speaks no TLS: the handshake fails instead of falling back to plain text.
  HttpResponse tls = Fetch({"https://127.0.0.1:" + std::to_string(server.port()) + "/ok", 2.0});
  EXPECT_EQ(tls.failure, Failure::Network) << tls.error;
  EXPECT_TRUE(tls.body.empty());
}

TEST_F(CurlTransportTest, CancelledTransferIsNeverReported) {
  uint64_t id = transport.Start({server.Url("/slow"), 2.0});
  std::vector<std::pair<uint64_t, HttpResponse>> done;
  // Polls once before cancelling, so that the transport has had a chance to work on the transfer;
  // the poll after the pause would bring up anything left of it.
  transport.Poll(done);
  transport.Cancel(id);
  EXPECT_EQ(transport.active(), 0u);
  std::this_thread::sleep_for(20ms);
  transport.Poll(done);
  EXPECT_TRUE(done.empty());
}

TEST(CurlThroughClient, DeliversARealAnswerInAFrame) {
  TinyHttpServer server;
  Engine::RuntimeConfig config;
  config.httpTransport = std::make_unique<CurlTransport>();
  Engine::Runtime runtime(std::move(config));
  std::optional<HttpResponse> got;
  runtime.http().Get({server.Url("/ok"), 2.0}, [&](const HttpResponse& r) { got = r; });
  // 300 frames of 2000 microseconds are 0.6 s on the virtual clock, so the 2 s request timeout
  // cannot strike within the loop.
  for (int frame = 0; frame < 300 && !got; ++frame) {
    std::this_thread::sleep_for(2ms);
    runtime.Tick(2000);  // the virtual clock keeps pace with the real one
  }
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->ok()) << got->error;
  EXPECT_EQ(got->body, "hello");
}

}  // namespace
