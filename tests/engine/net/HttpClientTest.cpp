/*
 * Tests the HTTP client frame by frame against a scripted transport, with no network involved. The
 * fixture hands the fake to the runtime and keeps a pointer to it, so a test can script answers,
 * start requests through the client and run frames until callbacks fire. It can then compare what
 * the client still holds as pending with what the transport saw or had cancelled. Two tests at the
 * end need no fixture: one checks URL validation, the other a runtime configured without a
 * transport.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/net/FakeHttpTransport.h"
#include "engine/net/HttpClient.h"
#include "tests/support/SceneFixture.h"

using Engine::FakeHttpTransport;
using Engine::HttpRequest;
using Engine::HttpResponse;
using Failure = Engine::HttpResponse::Failure;

namespace {

class HttpClientTest : public SceneFixture {
 protected:
  HttpClientTest() {
    auto config = DefaultConfig();
    auto transport = std::make_unique<FakeHttpTransport>();
    // Taken before the move, which empties the unique_ptr. The pointer is good only while the
    // runtime that was given this config keeps the transport.
    fake = transport.get();
    config.httpTransport = std::move(transport);
    Reset(std::move(config));
  }
  Engine::HttpClient& http() { return runtime().http(); }
  /// Starts a GET whose response lands in `out`.
  uint64_t Get(const std::string& url, std::optional<HttpResponse>& out, double timeout = 10, size_t cap = 64 * 1024,
               const Engine::Component* owner = nullptr) {
    // The callback writes through a reference, so `out` must outlive the request. An optional that
    // is still empty means the callback has not run.
    return http().Get(HttpRequest{url, timeout, cap}, [&out](const HttpResponse& r) { out = r; }, owner);
  }

  FakeHttpTransport* fake = nullptr;
};

TEST_F(HttpClientTest, DeliversInFrameStartAfterTheScriptedDelayNeverInsideGet) {
  fake->Respond("https://api.test/now", FakeHttpTransport::Ok("hello"));
  // The last argument is a delay in frames: this answer is still missing after the first frame and
  // there by the third.
  fake->Respond("https://api.test/later", FakeHttpTransport::Ok("late"), 2);
  std::optional<HttpResponse> now, later;
  Get("https://api.test/now", now);
  Get("https://api.test/later", later);
  // The answer for "now" is already scripted, yet Get must return before the callback runs, so
  // that callers are not re-entered.
  EXPECT_FALSE(now);
  EXPECT_EQ(http().pending(), 2u);

  // The answer is there before any component updates in that frame.
  bool seenInUpdate = false;
  LoadScene("s", [&](Engine::Scene&) {
    auto& probe = runtime().CreateObject("Probe").AddComponent<ProbeComponent>(calls, "p");
    // With a single frame run before the check, the flag can be true only if the callback came
    // before this update in that same frame.
    probe.onUpdate = [&] { seenInUpdate = seenInUpdate || now.has_value(); };
  });
  RunFrames(1);
  ASSERT_TRUE(now);
  EXPECT_TRUE(seenInUpdate);
  EXPECT_TRUE(now->ok());
  EXPECT_EQ(now->status, 200);
  EXPECT_EQ(now->body, "hello");
  EXPECT_FALSE(later);
  RunFrames(2);
  ASSERT_TRUE(later);
  EXPECT_EQ(later->body, "late");
  EXPECT_EQ(http().pending(), 0u);
  EXPECT_EQ(fake->requestedUrls(), (std::vector<std::string>{"https://api.test/now", "https://api.test/later"}));
}

TEST_F(HttpClientTest, RequestStartedFromACallbackIsAnsweredNextFrame) {
  fake->Respond("http://api.test/ping", FakeHttpTransport::Ok("pong"));
  int answers = 0;
  // A std::function because the lambda has to name itself to start the next request.
  std::function<void(const HttpResponse&)> again = [&](const HttpResponse&) {
    ++answers;
    http().Get({"http://api.test/ping"}, again);
  };
  http().Get({"http://api.test/ping"}, again);
  RunFrames(3);
  // Each answer starts a request that has to wait for the following frame. Four requests are
  // started, three are answered and one stays pending; answering in the same frame would loop
  // without end.
  EXPECT_EQ(answers, 3);
  EXPECT_EQ(http().pending(), 1u);
}

struct OutcomeCase {
  const char* name;
  // What the transport reports; failure, status and body further down are what the client must
  // make of it under `cap`.
  HttpResponse scripted;
  size_t cap;
  Failure failure;
  int status;
  std::string body;
};

TEST_F(HttpClientTest, ClassifiesOutcomesAndCapsBodies) {
  const std::string big(100, 'x');
  const OutcomeCase cases[] = {
      {"ok-at-the-cap", FakeHttpTransport::Ok(std::string(10, 'a')), 10, Failure::None, 200, std::string(10, 'a')},
      {"ok-past-the-cap", FakeHttpTransport::Ok(big), 10, Failure::TooLarge, 200, ""},
      {"server-error-keeps-its-body", FakeHttpTransport::Status(500, "oops"), 64, Failure::Status, 500, "oops"},
      {"error-body-is-capped", FakeHttpTransport::Status(503, big), 10, Failure::Status, 503, std::string(10, 'x')},
      {"network-failure", FakeHttpTransport::Fail(Failure::Network, "reset"), 64, Failure::Network, 0, ""},
  };
  Engine::LogCapture log;
  for (const auto& c : cases) {
    std::string url = std::string("https://api.test/") + c.name;
    // The case name is part of the URL, so the script of one case cannot answer another.
    fake->Respond(url, c.scripted);
    std::optional<HttpResponse> got;
    Get(url, got, 10, c.cap);
    RunFrames(1);
    ASSERT_TRUE(got) << c.name;
    EXPECT_EQ(got->failure, c.failure) << c.name;
    EXPECT_EQ(got->status, c.status) << c.name;
    EXPECT_EQ(got->body, c.body) << c.name;
    EXPECT_EQ(got->ok(), c.failure == Failure::None) << c.name;
  }
  // The log line has to carry the method, the URL, the kind of failure and the transport's own
  // error text.
  EXPECT_TRUE(log.Contains("GET https://api.test/network-failure failed (Network): reset"));
}

TEST_F(HttpClientTest, TimesOutOnTheUnscaledClockAndCancelsTheTransport) {
  runtime().time().SetTimeScale(0);  // a paused game still gives up on the network
  std::optional<HttpResponse> got;
  Get("https://api.test/silent", got, 2.0);
  // At 60 frames a second, 119 frames are about 1.98 s and the 120th reaches the 2 s limit.
  RunFrames(119);  // 119 frames are just short of 2 s
  EXPECT_FALSE(got);
  EXPECT_EQ(fake->pendingCount(), 1u);
  RunFrames(1);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->failure, Failure::Timeout);
  // The time-out has to clear both sides: the transport is told to cancel, and the client drops
  // its own entry.
  EXPECT_EQ(fake->pendingCount(), 0u);
  EXPECT_EQ(fake->cancelled().size(), 1u);
  EXPECT_EQ(http().pending(), 0u);

  // An answer scripted after the time-out reaches nobody.
  fake->Respond("https://api.test/silent", FakeHttpTransport::Ok("too late"));
  // Emptied so that a late callback would show.
  got.reset();
  RunFrames(2);
  EXPECT_FALSE(got);
}

TEST_F(HttpClientTest, DropsTheCallbackOfADestroyedOwner) {
  // The delay of 3 frames leaves the answer outstanding when the owner is destroyed.
  fake->Respond("https://api.test/a", FakeHttpTransport::Ok("a"), 3);
  Engine::Object& gone = runtime().CreateObject("Gone");
  Engine::Object& kept = runtime().CreateObject("Kept");
  auto& goneOwner = gone.AddComponent<ProbeComponent>(calls, "gone");
  auto& keptOwner = kept.AddComponent<ProbeComponent>(calls, "kept");
  std::optional<HttpResponse> toGone, toKept;
  // Same URL, timeout and cap for both requests: the owner is the only difference that can explain
  // the two outcomes.
  Get("https://api.test/a", toGone, 10, 1024, &goneOwner);
  Get("https://api.test/a", toKept, 10, 1024, &keptOwner);
  runtime().Destroy(gone);
  RunFrames(5);
  EXPECT_FALSE(toGone);
  ASSERT_TRUE(toKept);
  EXPECT_EQ(toKept->body, "a");
  // The orphaned request was abandoned, not left running.
  EXPECT_EQ(fake->cancelled().size(), 1u);
  EXPECT_EQ(http().pending(), 0u);
}

TEST_F(HttpClientTest, CancelledRequestNeverCallsBackEvenFromTheSameFrame) {
  fake->Respond("https://api.test/x", FakeHttpTransport::Ok("x"));
  std::optional<HttpResponse> first, second, third;
  uint64_t cancelledFirst = Get("https://api.test/x", first);
  // Declared ahead because the callback captures it by reference. It is read when a frame delivers
  // the answer, and by then the Get below has filled it in.
  uint64_t secondId = 0;
  // Started before the second request, so that its callback runs while the second answer is still
  // waiting in the same frame.
  http().Get({"https://api.test/x"}, [&](const HttpResponse& r) {
    third = r;
    http().Cancel(secondId);  // both answered this frame; the second must still stay silent
  });
  secondId = Get("https://api.test/x", second);
  http().Cancel(cancelledFirst);
  http().Cancel(999);  // unknown ids are ignored
  RunFrames(2);
  EXPECT_FALSE(first);
  EXPECT_TRUE(third);
  EXPECT_FALSE(second);
  EXPECT_EQ(http().pending(), 0u);
}

TEST_F(HttpClientTest, NonHttpUrlFailsWithoutReachingTheTransport) {
  std::optional<HttpResponse> got;
  Get("file:///etc/passwd", got);
  EXPECT_FALSE(got);
  // The client turns the URL down by itself, but still reports it in a frame and not from inside
  // Get, like a real answer.
  RunFrames(1);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->failure, Failure::BadUrl);
  EXPECT_TRUE(fake->requestedUrls().empty());
}

TEST(HttpUrl, AcceptsOnlyHttpAndHttpsWithAHost) {
  // The scheme is matched without regard to case, and a port, path or query may follow the host.
  for (const char* good : {"http://a", "https://example.test/x?y=1", "HTTPS://Example.test", "http://127.0.0.1:8080/"})
    EXPECT_TRUE(Engine::IsHttpUrl(good)) << good;
  // Among these are a missing host, a scheme that merely begins with "http", and blanks. A line
  // break has to be refused because it could start a header line of its own in the request.
  for (const char* bad : {"file:///etc/passwd", "ftp://example.test", "http://", "https:///path", "javascript:alert(1)",
                          "http://a b", "http://a\r\nHost: b", " http://a", "httpx://a", ""})
    EXPECT_FALSE(Engine::IsHttpUrl(bad)) << bad;
}

TEST(HttpClientDefault, RefusesEveryRequestWithoutATransport) {
  Engine::Runtime runtime;
  std::optional<HttpResponse> got;
  // Without a transport Get still takes the request; the refusal arrives through the callback on
  // the next tick, so callers need no special case.
  runtime.http().Get({"https://api.test/"}, [&](const HttpResponse& r) { got = r; });
  runtime.Tick(Engine::Time::Frame60Micros);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->failure, Failure::Refused);
  EXPECT_EQ(got->error, "no network transport");
}

}  // namespace
