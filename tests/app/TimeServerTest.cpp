/*
 * Checks the time server at three levels. Request text goes straight into TimeServerState, then a
 * game runtime talks to a server thread over loopback HTTP, and at last the real executable is
 * pointed at such a server and its store is read back. The in-process tests run against the fixed
 * clock T, so replies and login times can be compared as numbers. In the loopback tests the server
 * must be listening before its address is given to the game, and the address must be set before
 * the scene that fetches the time is loaded.
 */
#include "app/TimeServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/Runtime.h"
#include "engine/json/Json.h"
#include "engine/net/CurlTransport.h"
#include "engine/net/HttpClient.h"
#include "engine/prefs/Prefs.h"
#include "game/shared/ConfigController.h"
#include "game/economy/EnergyManager.h"
#include "game/infra/TimeService.h"
#include "game/infra/WallClock.h"
#include "game/shared/DateTimeText.h"
#include "tests/app/AppProcess.h"

using namespace std::chrono_literals;

namespace {

const int64_t T = *DateTimeText::Parse("2024-05-01 12:00:00");
// 3652 days are ten years with two leap days, 315,532,800 seconds.
constexpr int64_t TenYears = 3652LL * 86400;

TEST(TimeServerReplies, AnswerEachRequestAsDocumented) {
  struct Case {
    const char* name;
    TimeServerMode mode;
    const char* request;
    // Passed to Handle as the caller's origin: moving the clock is refused with 403 when it is
    // false.
    bool loopback;
    int status;
    std::string body;  // "*" skips the body check
  };
  const Case cases[] = {
      {"time", TimeServerMode::Normal, "GET /gettime.php HTTP/1.1\r\nHost: x", true, 200, DateTimeText::Format(T)},
      {"query", TimeServerMode::Normal, "GET /gettime.php?v=2 HTTP/1.1", true, 200, DateTimeText::Format(T)},
      {"other path", TimeServerMode::Normal, "GET /index.html HTTP/1.1", true, 404, "*"},
      {"post", TimeServerMode::Normal, "POST /gettime.php HTTP/1.1", true, 405, "*"},
      {"not http", TimeServerMode::Normal, "hello", true, 400, "*"},
      {"remote advance", TimeServerMode::Normal, "GET /advance?seconds=60 HTTP/1.1", false, 403, "*"},
      {"bad advance", TimeServerMode::Normal, "GET /advance?seconds=soon HTTP/1.1", true, 400, "*"},
      {"garbage", TimeServerMode::Garbage, "GET /gettime.php HTTP/1.1", true, 200, "*"},
      {"500", TimeServerMode::Status500, "GET /gettime.php HTTP/1.1", true, 500, "*"},
      {"future", TimeServerMode::Future, "GET /gettime.php HTTP/1.1", true, 200, DateTimeText::Format(T + TenYears)},
      {"past", TimeServerMode::Past, "GET /gettime.php HTTP/1.1", true, 200, DateTimeText::Format(T - TenYears)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TimeServerOptions options;
    options.mode = c.mode;
    // A clock that stands still lets the bodies be compared as exact text.
    options.clock = [] { return T; };
    TimeServerState state(options);
    TimeServerReply reply = state.Handle(c.request, c.loopback);
    EXPECT_TRUE(reply.answer);
    EXPECT_EQ(reply.status, c.status);
    if (c.body != "*") {
      EXPECT_EQ(reply.body, c.body);
    }
    // Garbage arrives with status 200, so only parsing the body tells it from a real time.
    if (c.mode == TimeServerMode::Garbage) {
      EXPECT_FALSE(DateTimeText::Parse(reply.body));
    }
    // Refused advances must not move the clock, and the future and past modes shift their answers
    // without touching this offset.
    EXPECT_EQ(state.offset(), 0);
  }

  // One state is kept across these requests because advances add up: 90 and then -30 leave the
  // clock 60 seconds ahead.
  TimeServerOptions options;
  options.clock = [] { return T; };
  TimeServerState state(options);
  EXPECT_EQ(state.Handle("GET /advance?seconds=90 HTTP/1.1", true).body, DateTimeText::Format(T + 90));
  EXPECT_EQ(state.Handle("GET /advance?seconds=-30 HTTP/1.1", true).status, 200);
  EXPECT_EQ(state.Handle("GET /gettime.php HTTP/1.1", true).body, DateTimeText::Format(T + 60));

  // Reset means that no reply is sent at all, which is why the reply has an answer flag beside its
  // status.
  options.mode = TimeServerMode::Reset;
  EXPECT_FALSE(TimeServerState(options).Handle("GET /gettime.php HTTP/1.1", true).answer);
  options.mode = TimeServerMode::Huge;
  EXPECT_GT(TimeServerState(options).Handle("GET /gettime.php HTTP/1.1", true).body.size(), 256u);
}

// Covers each kind of refusal: a bad value, an unknown option and an option without its value.
// Port 70000, for one, is above the 16-bit limit of 65535.
TEST(TimeServerCommand, RefusesBadOptions) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--bind", "example.com"}, {"--port", "70000"}, {"--mode", "sideways"}, {"--exit-after", "0"},
           {"--offset", "ten"}, {"--frobnicate", "1"}, {"--port"}}) {
    EXPECT_EQ(RunTimeServerCommand(args), 2) << args[0];
  }
}

// The real server on 127.0.0.1 in a thread of the test; it stops when this goes away, or by
// itself after a few seconds whatever happens.
class LoopbackTimeServer {
 public:
  // `systemClock`: the server's clock is this machine's, else it reads T.
  explicit LoopbackTimeServer(TimeServerMode mode = TimeServerMode::Normal, bool systemClock = false) {
    TimeServerOptions options;
    options.mode = mode;
    // Longer than the half-second time-out used against the Slow mode below, yet shorter than the
    // server's own five-second life.
    options.slowSeconds = 4;
    if (!systemClock) options.clock = [] { return T; };
    options.exitAfterSeconds = 5;
    // The server thread reads this flag through the pointer, so the object must outlive the
    // thread; the destructor's join sees to that.
    options.stop = &stop_;
    // Runs on the server thread while the constructor waits, hence the lock around port_.
    options.onListening = [this](int port) {
      std::lock_guard lock(mutex_);
      port_ = port;
      ready_.notify_all();
    };
    // Port 0 asks the system for a free port, so tests running side by side do not collide. The
    // options are captured by copy because the local ones end with the constructor.
    thread_ = std::thread([this, options] { result_ = RunTimeServer("127.0.0.1", 0, options); });
    std::unique_lock lock(mutex_);
    // The predicate also covers a server that was listening before the wait began. After two
    // seconds without one, port_ stays 0, and the tests assert on that.
    ready_.wait_for(lock, 2s, [this] { return port_ != 0; });
  }
  // The flag is set first so that the join need not wait for the five-second limit. Without the
  // join, destroying a running std::thread would end the process.
  ~LoopbackTimeServer() {
    stop_ = true;
    thread_.join();
  }
  std::string Host() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int port() const { return port_; }

 private:
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable ready_;
  int port_ = 0;
  int result_ = -1;
  std::thread thread_;
};

// A game runtime speaking real HTTP, ticked on the virtual clock with a little real waiting.
struct CurlRuntime {
  std::unique_ptr<Engine::Runtime> runtime;
  CurlRuntime() {
    Engine::RuntimeConfig config;
    config.httpTransport = std::make_unique<Engine::CurlTransport>();
    runtime = std::make_unique<Engine::Runtime>(std::move(config));
    // The device's clock reads what the server's does: its answers are believable.
    WallClock::SetNow(T);
  }
  // Ticks until the predicate holds, or returns false after two real seconds. Each pass moves
  // virtual time by one frame but sleeps only a millisecond, enough for the socket to make
  // progress. At most about 2000 passes fit, some 33 virtual seconds, so game time can run far
  // ahead of real time.
  bool RunUntil(const std::function<bool()>& pred) {
    auto limit = std::chrono::steady_clock::now() + 2s;
    while (!pred()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      runtime->Tick(Engine::Time::Frame60Micros);
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }
  // Replaces the whole configuration, so every other setting falls back to its GameConfig default.
  void UseHost(const std::string& host, double timeoutSeconds = TimeService::TimeoutSeconds) {
    GameConfig config;
    config.timeServiceHost = host;
    config.timeServiceTimeoutSeconds = timeoutSeconds;
    ConfigController::SetConfig(config);
  }
};

TEST(TimeServerLoopback, EnergyCatchesUpAfterTheServersClockIsAdvanced) {
  LoopbackTimeServer server;
  ASSERT_NE(server.port(), 0) << "the time server did not listen";
  CurlRuntime game;
  Engine::Runtime& r = *game.runtime;
  game.UseHost(server.Host());
  // Points into the current scene; the scene's builder sets it again on each load.
  EnergyManager* energy = nullptr;
  r.scenes().Register("RoomScene", [&](Engine::Scene&) {
    energy = &r.CreateObject("EnergyBar").AddComponent<EnergyManager>(5, 300);
  });

  ASSERT_TRUE(r.LoadSceneImmediate("RoomScene"));
  ASSERT_TRUE(game.RunUntil([&] { return energy->isSetUp(); }));
  EXPECT_EQ(energy->loginTime / EnergyManager::MicrosPerSecond, T);
  // Two units off a full bar of 5 leave 3, and the save gives the next login a moment to count
  // from.
  energy->UseEnergy("");
  energy->UseEnergy("");
  energy->SaveLastOnline();
  EXPECT_EQ(energy->CurrentEnergy(), 3);

  // Ten minutes and a second later by the server's clock: both units fell due.
  std::optional<Engine::HttpResponse> advanced;
  // Uses the game's own HTTP client, so the answer arrives only while RunUntil keeps ticking.
  r.http().Get({server.Host() + "/advance?seconds=601", 2, 256},
               [&](const Engine::HttpResponse& response) { advanced = response; });
  ASSERT_TRUE(game.RunUntil([&] { return advanced.has_value(); }));
  ASSERT_TRUE(advanced->ok()) << advanced->error;

  // Cleared so that the manager of the scene being replaced cannot satisfy the wait below.
  energy = nullptr;
  ASSERT_TRUE(r.LoadSceneImmediate("RoomScene"));
  ASSERT_TRUE(game.RunUntil([&] { return energy && energy->isSetUp(); }));
  // Nothing here moved the device's clock by 601 seconds, so this reading can only be the
  // server's.
  EXPECT_EQ(energy->loginTime / EnergyManager::MicrosPerSecond, T + 601);
  // A unit takes 300 seconds and 601 / 300 gives 2 whole units, so 3 + 2 fills the bar to 5.
  EXPECT_EQ(energy->CurrentEnergy(), 5);
  EXPECT_NEAR(energy->GetTimeElapsed(), 601, 1);
}

// Every way the service can misbehave, against the energy bar of a scene: a failure leaves the
// time unknown, so energy stays unset and nothing is stored; an answer that is no believable time
// gives way to the device's clock. No time stamp is ever written before set-up, and the game keeps
// running frames and loading scenes.
TEST(TimeServerLoopback, HostileAnswersAreFailuresOrTheServiceTimeAndStoreNothingEarly) {
  const char* const timeKeys[] = {EnergyManager::NextEnergyTimeKey, EnergyManager::LastEnergyTimeKey,
                                  EnergyManager::LastOnlineKey};
  struct Case {
    const char* name;
    TimeServerMode mode;
    bool known;
    ServerTimeSource source;
    const char* failure;  // the failure's name in the detail, for unknown times
    int64_t offset = 0;   // of the time answered, from the device's clock
  };
  // A well-formed time counts as known and as the server's even when it is ten years off. The
  // other misbehaviours leave the time unknown, each with its own failure name.
  const Case cases[] = {
      {"normal", TimeServerMode::Normal, true, ServerTimeSource::Server, ""},
      {"garbage", TimeServerMode::Garbage, false, ServerTimeSource::Server, "not a time"},
      {"future", TimeServerMode::Future, true, ServerTimeSource::Server, "", TenYears},
      {"past", TimeServerMode::Past, true, ServerTimeSource::Server, "", -TenYears},
      {"500", TimeServerMode::Status500, false, ServerTimeSource::Server, "Status 500"},
      {"huge", TimeServerMode::Huge, false, ServerTimeSource::Server, "TooLarge"},
      {"reset", TimeServerMode::Reset, false, ServerTimeSource::Server, "Network"},
      {"slow", TimeServerMode::Slow, false, ServerTimeSource::Server, "Timeout"},
  };
  // Short enough for the Slow case to time out well inside RunUntil's two seconds.
  constexpr double Timeout = 0.5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackTimeServer server(c.mode);
    ASSERT_NE(server.port(), 0);
    CurlRuntime game;
    Engine::Runtime& r = *game.runtime;
    game.UseHost(server.Host(), Timeout);
    EnergyManager* energy = nullptr;
    std::optional<ServerTimeResult> result;
    r.scenes().Register("RoomScene", [&](Engine::Scene&) {
      Engine::Object& bar = r.CreateObject("EnergyBar");
      energy = &bar.AddComponent<EnergyManager>(5, 300);
      // The test's own fetch beside the bar's: the bar shows only whether it was set up, not the
      // source or the failure detail.
      TimeService::Fetch(*energy, [&](const ServerTimeResult& answer) { result = answer; });
    });
    r.scenes().Register("Elsewhere", [](Engine::Scene&) {});
    ASSERT_TRUE(r.LoadSceneImmediate("RoomScene"));

    int earlyStamps = 0;
    // Doubles as a probe: every check made before set-up also counts time stamps already stored.
    // For a known time it waits for the bar as well, since the two fetches may finish in different
    // frames.
    auto settled = [&] {
      if (!energy->isSetUp())
        for (const char* key : timeKeys) earlyStamps += r.prefs().HasKey(key);
      return result.has_value() && (!c.known || energy->isSetUp());
    };
    ASSERT_TRUE(game.RunUntil(settled));
    EXPECT_EQ(earlyStamps, 0);
    EXPECT_EQ(result->known, c.known) << result->detail;
    EXPECT_EQ(energy->isSetUp(), c.known);
    const int64_t device = WallClock::Now();
    if (c.known) {
      EXPECT_EQ(result->source, c.source) << result->detail;
      // The service's reading, however far from the device's clock.
      EXPECT_NEAR(static_cast<double>(energy->loginTime / EnergyManager::MicrosPerSecond),
                  static_cast<double>(T + c.offset), 2);
      // Spending a unit puts a refill on the schedule, so all three stamps should now exist.
      energy->UseEnergy("");
      energy->SaveLastOnline();
      EXPECT_EQ(energy->CurrentEnergy(), 4);
      for (const char* key : timeKeys) {
        auto stamp = DateTimeText::Parse(r.prefs().GetString(key));
        ASSERT_TRUE(stamp.has_value()) << key;
        // The next unit is due 300 seconds after the reading, and 2 more allow for time passing.
        // In the future case the ten-year offset is taken off first, leaving about 300.
        EXPECT_LE(std::abs(*stamp - device - c.offset), 300 + 2) << key << " " << r.prefs().GetString(key);
      }
    } else {
      EXPECT_NE(result->detail.find(c.failure), std::string::npos) << result->detail;
      // None of these calls may have an effect on a bar that was not set up; the frames that
      // follow give a delayed write its chance to show.
      energy->UseEnergy("");
      energy->BuyEnergy();
      energy->SaveLastOnline();
      for (int i = 0; i < 5; ++i) r.Tick(Engine::Time::Frame60Micros);
      EXPECT_EQ(energy->CurrentEnergy(), 0);
      // Comparing the whole store catches a write under any key, not just the three time stamps.
      EXPECT_EQ(r.prefs().ToJson(), R"({"ints":{},"floats":{},"strings":{}})");
    }
    // The game goes on.
    r.LoadScene("Elsewhere");
    // LoadScene takes effect in a tick, unlike LoadSceneImmediate above.
    r.Tick(Engine::Time::Frame60Micros);
    EXPECT_EQ(r.activeSceneName(), "Elsewhere");
  }
}

// The real game told to ask the loopback service: it plays on whatever the service answers, and
// the logout time it stores when it quits is the service's reading, the device's clock's, or
// none at all when the time stayed unknown.
TEST(TimeServerLoopback, TheGameKeepsPlayingAndStoresTheServiceTimeOrNone) {
  struct Case {
    const char* name;
    TimeServerMode mode;
    bool stamped;
    int64_t offset = 0;
  };
  const Case cases[] = {
      {"normal", TimeServerMode::Normal, true}, {"garbage", TimeServerMode::Garbage, false},
      {"future", TimeServerMode::Future, true, TenYears}, {"past", TimeServerMode::Past, true, -TenYears},
      {"500", TimeServerMode::Status500, false}, {"huge", TimeServerMode::Huge, false},
      {"reset", TimeServerMode::Reset, false},   {"slow", TimeServerMode::Slow, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The game is a separate process that the clock set in this one does not reach, so the server
    // follows the machine's clock too.
    LoopbackTimeServer server(c.mode, true);
    ASSERT_NE(server.port(), 0);
    ScratchDir dir;
    const std::string save = (dir / "prefs.db").string();
    // Past the request's ten-second time-out, then a like on the deck: her chat still comes.
    AppRun run = RunScript(dir, "scene SwoonixMainmenu\nwait 12\ntap LikeButton\nwait 4\nexpect Laras\n",
                           {"--save", save, "--time-host", server.Host()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("AddressSanitizer"), std::string::npos) << run.err;

    AppRun stored = RunApp({"prefs", "--save", save});
    ASSERT_EQ(stored.exitCode, 0) << stored.err;
    // With exceptions off, malformed text yields a discarded value, which the is_object check then
    // reports.
    auto json = nlohmann::json::parse(stored.out, nullptr, false);
    ASSERT_TRUE(json.is_object()) << stored.out;
    const auto& strings = json["strings"];
    for (const char* key : {EnergyManager::NextEnergyTimeKey, EnergyManager::LastEnergyTimeKey}) {
      EXPECT_FALSE(strings.contains(key)) << key << ": a full bar has no schedule to store";
    }
    ASSERT_EQ(strings.contains(EnergyManager::LastOnlineKey), c.stamped) << stored.out;
    if (c.stamped) {
      auto stamp = DateTimeText::Parse(strings[EnergyManager::LastOnlineKey].get<std::string>());
      ASSERT_TRUE(stamp.has_value());
      // Ten minutes of slack covers the run itself and is still tiny beside a ten-year offset.
      EXPECT_LE(std::abs(*stamp - DateTimeText::SystemNow() - c.offset), 600) << "the service's time";
    } else {
      // An unknown time never sets the bar up, so its energy count must not be stored either.
      EXPECT_FALSE(json["ints"].contains(EnergyManager::CurrentEnergyKey)) << stored.out;
    }
  }
}

}  // namespace
