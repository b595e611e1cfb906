/*
 * Checks how the game learns the current time, from building the request address to handing a
 * result to a callback. The first two tests call UrlFor and Interpret directly, without a runtime
 * or frames. The others share a fixture that puts a fake transport into the runtime and follow the
 * full path: choose a host, script a response, call Fetch, then run frames until the callback
 * stores its result. Host and response have to be in place before Fetch, and loops clear the
 * stored result between cases so that an old answer can't pass for a new one.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "engine/net/FakeHttpTransport.h"
#include "game/shared/ConfigController.h"
#include "game/infra/TimeService.h"
#include "game/infra/WallClock.h"
#include "game/shared/DateTimeText.h"
#include "tests/support/SceneFixture.h"

using Engine::FakeHttpTransport;
using Failure = Engine::HttpResponse::Failure;

namespace {

// The text must be a valid date and time, since the parse result is dereferenced without a check.
int64_t At(const char* text) { return *DateTimeText::Parse(text); }

// A blank host yields an empty address, which means there is nothing to ask. Otherwise surrounding
// blanks go, https is added if no scheme is given, and exactly one slash joins the path, whether
// or not the host ends in one.
TEST(TimeServiceUrl, JoinsTheHostAndThePath) {
  struct Case {
    const char* host;
    const char* url;
  };
  const Case cases[] = {
      {"", ""},
      {"  \t", ""},
      {"time.example.com", "https://time.example.com/gettime.php"},
      {" time.example.com/api/ ", "https://time.example.com/api/gettime.php"},
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080/gettime.php"},
      {"https://time.example.com/", "https://time.example.com/gettime.php"},
      {"ftp://time.example.com", "ftp://time.example.com/gettime.php"},  // the client refuses it
  };
  for (const Case& c : cases) EXPECT_EQ(TimeService::UrlFor(c.host), c.url) << '"' << c.host << '"';
}

TEST(TimeServiceAnswer, AnExactUtcDateTimeIsTheTimeAndAnythingElseIsUnknown) {
  const int64_t device = At("2024-05-01 12:30:00");
  // Half an hour behind the device, so a result equal to this can't have come from the device's
  // clock.
  const int64_t served = At("2024-05-01 12:00:00");
  constexpr int64_t Day = 86400;
  // Ten years of 365 days plus two leap days.
  constexpr int64_t TenYears = 3652LL * 86400;
  auto answer = [](int64_t seconds) { return FakeHttpTransport::Ok(DateTimeText::Format(seconds)); };
  // In rows with known set to false, source and seconds are only fillers: the loop stops before
  // comparing them.
  struct Case {
    const char* name;
    Engine::HttpResponse response;
    bool known;
    ServerTimeSource source;
    int64_t seconds;
  };
  // The rows a day to ten years away from the device's time expect the served value unchanged. The
  // nul row passes its length, 10 + 1 + 8 = 19, because a plain C string would end at the nul. Its
  // literal is split in two because "\012" would be read as a single octal escape.
  const Case cases[] = {
      {"plain", FakeHttpTransport::Ok("2024-05-01 12:00:00"), true, ServerTimeSource::Server, served},
      {"line end", FakeHttpTransport::Ok("2024-05-01 12:00:00\r\n"), true, ServerTimeSource::Server, served},
      {"blanks", FakeHttpTransport::Ok("  2024-05-01 12:00:00 \n"), true, ServerTimeSource::Server, served},
      {"status 204", FakeHttpTransport::Ok("2024-05-01 12:00:00", 204), true, ServerTimeSource::Server, served},
      {"iso form", FakeHttpTransport::Ok("2024-05-01T12:00:00Z"), false, ServerTimeSource::Server, 0},
      {"no such day", FakeHttpTransport::Ok("2024-02-30 12:00:00"), false, ServerTimeSource::Server, 0},
      {"trailing text", FakeHttpTransport::Ok("2024-05-01 12:00:00 UTC"), false, ServerTimeSource::Server, 0},
      {"culture form", FakeHttpTransport::Ok("5/1/2024 12:00:00 PM"), false, ServerTimeSource::Server, 0},
      {"empty", FakeHttpTransport::Ok(""), false, ServerTimeSource::Server, 0},
      {"nul for the blank",
       FakeHttpTransport::Ok(std::string("2024-05-01\0"
                                         "12:00:00",
                                         19)),
       false, ServerTimeSource::Server, 0},
      {"a day ahead", answer(device + Day), true, ServerTimeSource::Server, device + Day},
      {"a day behind", answer(device - Day), true, ServerTimeSource::Server, device - Day},
      {"a day and a second ahead", answer(device + Day + 1), true, ServerTimeSource::Server, device + Day + 1},
      {"a day and a second behind", answer(device - Day - 1), true, ServerTimeSource::Server, device - Day - 1},
      {"ten years ahead", answer(device + TenYears), true, ServerTimeSource::Server, device + TenYears},
      {"ten years behind", answer(device - TenYears), true, ServerTimeSource::Server, device - TenYears},
      {"year 9999", FakeHttpTransport::Ok("9999-12-31 23:59:59"), true, ServerTimeSource::Server,
       At("9999-12-31 23:59:59")},
      {"year 1", FakeHttpTransport::Ok("0001-01-01 00:00:00"), true, ServerTimeSource::Server,
       At("0001-01-01 00:00:00")},
      {"status 500", FakeHttpTransport::Status(500, "2024-05-01 12:00:00"), false, ServerTimeSource::Server, 0},
      {"status 302", FakeHttpTransport::Status(302), false, ServerTimeSource::Server, 0},
      {"timeout", FakeHttpTransport::Fail(Failure::Timeout, "timed out"), false, ServerTimeSource::Server, 0},
      {"too large", FakeHttpTransport::Fail(Failure::TooLarge, "too large"), false, ServerTimeSource::Server, 0},
      {"network", FakeHttpTransport::Fail(Failure::Network, "reset"), false, ServerTimeSource::Server, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServerTimeResult r = TimeService::Interpret(c.response, device);
    EXPECT_EQ(r.known, c.known);
    if (!c.known) {
      // An unknown time has to carry a reason, whatever made it unknown.
      EXPECT_FALSE(r.detail.empty());
      continue;
    }
    EXPECT_EQ(r.source, c.source);
    EXPECT_EQ(r.unixSeconds, c.seconds);
  }
}

// Fixture for the tests that go through Fetch, with a scripted transport in place of the network
// and a fixed device clock.
class TimeServiceFetchTest : public SceneFixture {
 protected:
  // Not owned: the transport is moved into the runtime's configuration, and this pointer stays
  // behind for scripting responses and reading requests.
  FakeHttpTransport* http = nullptr;
  // Fetch ties the callback to this component, so destroying its object silences a pending answer.
  Engine::Component* owner = nullptr;
  // Empty until the callback has run, which keeps "no answer yet" apart from an answer whose time
  // is unknown.
  std::optional<ServerTimeResult> result;
  int calls = 0;

  TimeServiceFetchTest() {
    Engine::RuntimeConfig config = DefaultConfig();
    auto transport = std::make_unique<FakeHttpTransport>();
    // Taken before the move below, which leaves the unique_ptr empty.
    http = transport.get();
    config.httpTransport = std::move(transport);
    Reset(std::move(config));
    owner = &runtime().CreateObject("Owner").AddComponent<Engine::Component>();
    // Answers are believed only near the device's clock.
    WallClock::SetNow(At("2024-05-01 12:00:00"));
  }
  // Starts from a default GameConfig and replaces the current one entirely, so settings made by an
  // earlier SetConfig don't carry over.
  void UseHost(const std::string& host) {
    GameConfig config;
    config.timeServiceHost = host;
    ConfigController::SetConfig(config);
  }
  void Fetch() {
    TimeService::Fetch(*owner, [this](const ServerTimeResult& r) {
      result = r;
      ++calls;
    });
  }
};

// The callback must not run inside Fetch, so a caller can finish its own setup first. The answer
// is there after one frame, and the list of requests shows that exactly one was sent.
TEST_F(TimeServiceFetchTest, AsksTheConfiguredHostAndAnswersInALaterFrame) {
  UseHost("https://time.test:8080");
  http->Respond("https://time.test:8080/gettime.php", FakeHttpTransport::Ok("2024-05-01 12:00:00"));
  Fetch();
  EXPECT_EQ(calls, 0) << "never from inside Fetch";
  RunFrames(1);
  ASSERT_EQ(calls, 1);
  EXPECT_TRUE(result->known);
  EXPECT_EQ(result->source, ServerTimeSource::Server);
  EXPECT_EQ(result->unixSeconds, At("2024-05-01 12:00:00"));
  EXPECT_EQ(http->requestedUrls(), std::vector<std::string>{"https://time.test:8080/gettime.php"});
}

// Plain http only to this machine: elsewhere anyone on the way could answer with any time.
TEST_F(TimeServiceFetchTest, APlainHttpHostIsAskedOnlyOnThisMachine) {
  struct Case {
    const char* host;
    bool asked;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8080", true},  {"http://localhost:9", true},      {"http://[::1]:8080", true},
      {"http://127.1.2.3", true},       {"http://time.test", false},       {"http://127.0.0.1.evil.test", false},
      {"http://192.168.1.5:80", false}, {"http://127.0.0.1@evil.test", false}, {"HTTP://time.test", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    UseHost(c.host);
    const std::string url = TimeService::UrlFor(c.host);
    // A valid answer is scripted even for hosts that must not be asked, so an unknown result there
    // comes from the refusal and not from a missing response.
    http->Respond(url, FakeHttpTransport::Ok("2024-05-01 12:00:00"));
    // The transport's list keeps growing from case to case, so only the difference counts.
    size_t before = http->requestedUrls().size();
    result.reset();
    Fetch();
    RunUntil([this] { return result.has_value(); }, 1, "the answer");
    EXPECT_EQ(http->requestedUrls().size() - before, c.asked ? 1u : 0u);
    EXPECT_EQ(result->known, c.asked);
    if (!c.asked) {
      EXPECT_NE(result->detail.find("use https"), std::string::npos) << result->detail;
    }
  }
}

TEST_F(TimeServiceFetchTest, AnAnswerPastTheSizeCapIsAFailure) {
  UseHost("https://time.test");
  const std::string time = "2024-05-01 12:00:00";
  struct Case {
    size_t bytes;
    bool known;
  };
  // Both answers hold the same valid time and differ by one blank, so the size alone decides. The
  // cap itself is still accepted.
  for (Case c : {Case{TimeService::MaxAnswerBytes, true}, Case{TimeService::MaxAnswerBytes + 1, false}}) {
    SCOPED_TRACE(c.bytes);
    result.reset();
    // Pads the 19 characters of the time with blanks up to the wanted size. Interpret ignores
    // blanks at the end, so the padding doesn't spoil the time.
    http->Respond("https://time.test/gettime.php",
                  FakeHttpTransport::Ok(time + std::string(c.bytes - time.size(), ' ')));
    Fetch();
    RunUntil([this] { return result.has_value(); }, 1, "the answer");
    EXPECT_EQ(result->known, c.known);
  }
}

// No response is scripted, so only the timeout can end the request. Settings of 0.5 and 60 are
// used as given, while 0, -2, 61 and NaN fall back to the default. NaN needs its own row because
// it compares false with every bound and can slip through a range check.
TEST_F(TimeServiceFetchTest, AServiceThatNeverAnswersTimesOutAfterTheConfiguredTime) {
  struct Case {
    double configured;
    double effective;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (Case c : {Case{TimeService::TimeoutSeconds, TimeService::TimeoutSeconds}, Case{0.5, 0.5}, Case{60, 60},
                 Case{0, TimeService::TimeoutSeconds}, Case{-2, TimeService::TimeoutSeconds},
                 Case{61, TimeService::TimeoutSeconds}, Case{nan, TimeService::TimeoutSeconds}}) {
    SCOPED_TRACE(c.configured);
    GameConfig config;
    config.timeServiceHost = "https://time.test";
    config.timeServiceTimeoutSeconds = c.configured;
    ConfigController::SetConfig(config);
    result.reset();
    calls = 0;
    Fetch();
    // Brackets the timeout by a tenth of a second on each side: with 0.5 configured, nothing may
    // arrive by 0.4 and the failure must be there by 0.6.
    RunFor(c.effective - 0.1);
    EXPECT_EQ(calls, 0);
    RunFor(0.2);
    ASSERT_EQ(calls, 1);
    EXPECT_FALSE(result->known);
    EXPECT_NE(result->detail.find("Timeout"), std::string::npos) << result->detail;
  }
}

TEST_F(TimeServiceFetchTest, WithoutAHostTheDeviceClockAnswersWithoutARequest) {
  UseHost("");
  // Differs from the time set by the fixture, so the answer must come from the clock as it stands
  // now. Even without a request it arrives a frame later, as a served answer does.
  WallClock::SetNow(At("2030-01-02 03:04:05"));
  Fetch();
  EXPECT_EQ(calls, 0);
  RunFrames(1);
  ASSERT_EQ(calls, 1);
  EXPECT_TRUE(result->known);
  EXPECT_EQ(result->source, ServerTimeSource::DeviceClock);
  EXPECT_EQ(result->unixSeconds, At("2030-01-02 03:04:05"));
  EXPECT_TRUE(http->requestedUrls().empty());
}

TEST_F(TimeServiceFetchTest, ADestroyedOwnerHearsNothing) {
  UseHost("https://time.test");
  http->Respond("https://time.test/gettime.php", FakeHttpTransport::Ok("2024-05-01 12:00:00"), 2);
  Fetch();
  // The owner goes after the request was made but before a frame could deliver the answer. The
  // frames that follow give a late callback the chance to show up.
  runtime().Destroy(owner->gameObject());
  RunFrames(5);
  EXPECT_EQ(calls, 0);
}

}  // namespace
