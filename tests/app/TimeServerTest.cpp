#include "app/TimeServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/Runtime.h"
#include "engine/net/CurlTransport.h"
#include "engine/net/HttpClient.h"
#include "game/economy/ConfigController.h"
#include "game/economy/EnergyManager.h"
#include "game/infra/TimeService.h"
#include "game/shared/DateTimeText.h"

using namespace std::chrono_literals;

namespace {

const int64_t T = *DateTimeText::Parse("2024-05-01 12:00:00");
constexpr int64_t TenYears = 3652LL * 86400;

TEST(TimeServerReplies, AnswerEachRequestAsDocumented) {
  struct Case {
    const char* name;
    TimeServerMode mode;
    const char* request;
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
    options.clock = [] { return T; };
    TimeServerState state(options);
    TimeServerReply reply = state.Handle(c.request, c.loopback);
    EXPECT_TRUE(reply.answer);
    EXPECT_EQ(reply.status, c.status);
    if (c.body != "*") {
      EXPECT_EQ(reply.body, c.body);
    }
    if (c.mode == TimeServerMode::Garbage) {
      EXPECT_FALSE(DateTimeText::Parse(reply.body));
    }
    EXPECT_EQ(state.offset(), 0);
  }

  TimeServerOptions options;
  options.clock = [] { return T; };
  TimeServerState state(options);
  EXPECT_EQ(state.Handle("GET /advance?seconds=90 HTTP/1.1", true).body, DateTimeText::Format(T + 90));
  EXPECT_EQ(state.Handle("GET /advance?seconds=-30 HTTP/1.1", true).status, 200);
  EXPECT_EQ(state.Handle("GET /gettime.php HTTP/1.1", true).body, DateTimeText::Format(T + 60));

  options.mode = TimeServerMode::Reset;
  EXPECT_FALSE(TimeServerState(options).Handle("GET /gettime.php HTTP/1.1", true).answer);
  options.mode = TimeServerMode::Huge;
  EXPECT_GT(TimeServerState(options).Handle("GET /gettime.php HTTP/1.1", true).body.size(), 256u);
}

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
  explicit LoopbackTimeServer(TimeServerMode mode = TimeServerMode::Normal) {
    TimeServerOptions options;
    options.mode = mode;
    options.clock = [] { return T; };
    options.exitAfterSeconds = 5;
    options.stop = &stop_;
    options.onListening = [this](int port) {
      std::lock_guard lock(mutex_);
      port_ = port;
      ready_.notify_all();
    };
    thread_ = std::thread([this, options] { result_ = RunTimeServer("127.0.0.1", 0, options); });
    std::unique_lock lock(mutex_);
    ready_.wait_for(lock, 2s, [this] { return port_ != 0; });
  }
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
  }
  bool RunUntil(const std::function<bool()>& pred) {
    auto limit = std::chrono::steady_clock::now() + 2s;
    while (!pred()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      runtime->Tick(Engine::Time::Frame60Micros);
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }
  void UseHost(const std::string& host) {
    GameConfig config;
    config.timeServiceHost = host;
    ConfigController::SetConfig(config);
  }
};

TEST(TimeServerLoopback, EnergyCatchesUpAfterTheServersClockIsAdvanced) {
  LoopbackTimeServer server;
  ASSERT_NE(server.port(), 0) << "the time server did not listen";
  CurlRuntime game;
  Engine::Runtime& r = *game.runtime;
  game.UseHost(server.Host());
  EnergyManager* energy = nullptr;
  r.scenes().Register("RoomScene", [&](Engine::Scene&) {
    energy = &r.CreateObject("EnergyBar").AddComponent<EnergyManager>(5, 300);
  });

  ASSERT_TRUE(r.LoadSceneImmediate("RoomScene"));
  ASSERT_TRUE(game.RunUntil([&] { return energy->isSetUp(); }));
  EXPECT_EQ(energy->loginTime / EnergyManager::MicrosPerSecond, T);
  energy->UseEnergy("");
  energy->UseEnergy("");
  energy->SaveLastOnline();
  EXPECT_EQ(energy->CurrentEnergy(), 3);

  // Ten minutes and a second later by the server's clock: both units fell due.
  std::optional<Engine::HttpResponse> advanced;
  r.http().Get({server.Host() + "/advance?seconds=601", 2, 256},
               [&](const Engine::HttpResponse& response) { advanced = response; });
  ASSERT_TRUE(game.RunUntil([&] { return advanced.has_value(); }));
  ASSERT_TRUE(advanced->ok()) << advanced->error;

  energy = nullptr;
  ASSERT_TRUE(r.LoadSceneImmediate("RoomScene"));
  ASSERT_TRUE(game.RunUntil([&] { return energy && energy->isSetUp(); }));
  EXPECT_EQ(energy->loginTime / EnergyManager::MicrosPerSecond, T + 601);
  EXPECT_EQ(energy->CurrentEnergy(), 5);
  EXPECT_NEAR(energy->GetTimeElapsed(), 601, 1);
}

TEST(TimeServerLoopback, HostileAnswersAreFailuresOrTheDeviceClock) {
  struct Case {
    const char* name;
    TimeServerMode mode;
    bool known;
    ServerTimeSource source;
  };
  const Case cases[] = {
      {"garbage", TimeServerMode::Garbage, true, ServerTimeSource::DeviceClock},
      {"500", TimeServerMode::Status500, false, ServerTimeSource::Server},
      {"huge", TimeServerMode::Huge, false, ServerTimeSource::Server},
      {"reset", TimeServerMode::Reset, false, ServerTimeSource::Server},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackTimeServer server(c.mode);
    ASSERT_NE(server.port(), 0);
    CurlRuntime game;
    game.UseHost(server.Host());
    Engine::Component& owner = game.runtime->CreateObject("Owner").AddComponent<Engine::Component>();
    std::optional<ServerTimeResult> result;
    TimeService::Fetch(owner, [&](const ServerTimeResult& r) { result = r; });
    ASSERT_TRUE(game.RunUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->known, c.known) << result->detail;
    if (c.known) {
      EXPECT_EQ(result->source, c.source);
    }
  }
}

}  // namespace
