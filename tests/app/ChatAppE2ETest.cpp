// End-to-end: the real swoonix executable plays the chat app on the game's own content against
// the real time server on 127.0.0.1, whose clock the test moves on between two runs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/TimeServer.h"
#include "engine/net/CurlTransport.h"
#include "tests/app/AppProcess.h"

using namespace std::chrono_literals;

namespace {

bool Has(const std::string& haystack, const std::string& needle) { return haystack.find(needle) != std::string::npos; }

// The time server on the system's clock in a thread of the test, on a free port; it stops when
// this goes away, or by itself after two minutes whatever happens.
class TimeServerThread {
 public:
  TimeServerThread() {
    TimeServerOptions options;
    options.exitAfterSeconds = 120;
    options.stop = &stop_;
    options.onListening = [this](int port) {
      std::lock_guard lock(mutex_);
      port_ = port;
      ready_.notify_all();
    };
    thread_ = std::thread([this, options] { RunTimeServer("127.0.0.1", 0, options); });
    std::unique_lock lock(mutex_);
    ready_.wait_for(lock, 2s, [this] { return port_ != 0; });
  }
  ~TimeServerThread() {
    stop_ = true;
    thread_.join();
  }
  std::string Host() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int port() const { return port_; }

  // GET /advance?seconds=N, as a developer moves the server's clock on; true when it answered 200.
  bool Advance(int seconds) {
    Engine::CurlTransport http;
    uint64_t id = http.Start({Host() + "/advance?seconds=" + std::to_string(seconds), 2, 256});
    auto limit = std::chrono::steady_clock::now() + 3s;
    std::vector<std::pair<uint64_t, Engine::HttpResponse>> done;
    while (std::chrono::steady_clock::now() < limit) {
      http.Poll(done);
      for (auto& [doneId, response] : done)
        if (doneId == id) return response.ok();
      std::this_thread::sleep_for(1ms);
    }
    return false;
  }

 private:
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable ready_;
  int port_ = 0;
  std::thread thread_;
};

// The chat list's first button (the most recent chat), in canvas units from the top left.
constexpr const char* TapFirstChat = "tap-at 540 350\n";
// An empty spot of an open chat, where a tap goes on.
constexpr const char* TapToContinue = "tap-at 540 1850\n";

class ChatAppE2E : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::string save = (dir / "prefs.db").string();
  TimeServerThread server;

  AppRun Play(const std::string& script) {
    return RunScript(dir, script, {"--save", save, "--time-host", server.Host()});
  }
  std::string Stored() { return RunApp({"prefs", "--save", save}).out; }
};

TEST_F(ChatAppE2E, AMatchChatsUntilHerCooldownWhichHoldsUntilTheServersClockHasPassedIt) {
  ASSERT_NE(server.port(), 0) << "the time server did not listen";
  // Swipe Laras, the top card, to the right; the celebration opens her chat, which starts. The
  // script waits for her lines (typing delays are seeded) and answers her.
  AppRun first = Play(std::string("scene SwoonixMainmenu\nwait 1\n") +
                      "drag Laras 500 0 0.3\n"
                      "until \"Laras juga suka kamu!\" 3\n"
                      "until \"Kayak aku\" 15\nwait 4\n"
                      "tap ChoiceBox\n"  // a reply with nothing to say
                      "until \"Ketahuan deh\" 15\nwait 0.5\ntap \"Ketahuan deh\"\n"
                      "until \"Nih, pemandangan\" 15\nwait 7\n"
                      "tap CloseButton\nwait 0.5\n" +  // her free picture opened full screen
                      TapToContinue + "until \"Aku mau menyelam\" 15\nwait 4\n"
                      "expect 01:2\n"  // her 90 s countdown
                      "quit\n");
  ASSERT_EQ(first.exitCode, 0) << first.err;
  std::string stored = Stored();
  EXPECT_TRUE(Has(stored, "\"Swoonix_Matched_Laras\":1")) << stored;
  EXPECT_TRUE(Has(stored, "\"StepNumber_History_Conversation_Data_Laras\":20")) << stored;
  EXPECT_TRUE(Has(stored, "\"LastOnline_logout\":\"")) << stored;
  EXPECT_TRUE(Has(stored, "\"CharacterChatting_Cooldown_Laras\":8")) << stored;
  // The banner will say what the step after her cooldown sends.
  const std::string key = "\"Swoonix_Notification_Sentence_Laras\":\"";
  ASSERT_TRUE(Has(stored, key)) << stored;
  size_t at = stored.find(key) + key.size();
  const std::string banner = stored.substr(at, stored.find('"', at) - at);
  EXPECT_TRUE(Has(banner, "Laras")) << banner;

  // Back at once from the room, which asks for her chat: she is still away, and neither the
  // hand-over nor a tap gets past her cooldown.
  AppRun early = Play(std::string("pref string Scene_Before RoomScene\n") +
                      "pref int GoTo_ChattingSystem 1\npref string GoTo_ChattingSystem_Character Laras\n" +
                      "scene SwoonixMainmenu\nuntil 01:2 3\nwait 0.7\n" + TapToContinue +
                      "wait 3\nexpect 01:2\nexpect-not \"" + banner + "\"\nquit\n");
  EXPECT_EQ(early.exitCode, 0) << early.err;
  stored = Stored();
  EXPECT_TRUE(Has(stored, "\"StepNumber_History_Conversation_Data_Laras\":20")) << stored;

  // Ten minutes later by the server's clock: the banner and the badge, and opened, her chat goes
  // on with the picture she comes back with.
  ASSERT_TRUE(server.Advance(600));
  AppRun later = Play(std::string("scene SwoonixMainmenu\n") + "until \"" + banner + "\" 3\nwait 0.7\n" +
                      "tap Obrolan\nwait 0.3\n" + TapFirstChat + "wait 4\nexpect-not 01:\nquit\n");
  ASSERT_EQ(later.exitCode, 0) << later.err;
  stored = Stored();
  EXPECT_TRUE(Has(stored, "\"Message_New_Info\":0")) << stored;
  EXPECT_TRUE(Has(stored, "\"Laras_New_Message\":0")) << stored;
  EXPECT_TRUE(Has(stored, "\"StepNumber_History_Conversation_Data_Laras\":21")) << stored;
}

TEST_F(ChatAppE2E, SkippingACooldownTakesExactlyItsPriceAndOneCoinShortOpensTheCoinShop) {
  ASSERT_NE(server.port(), 0) << "the time server did not listen";
  struct Case {
    int coins;
    const char* then;
    const char* left;
  };
  const Case cases[] = {
      // Her return is announced and the chat goes on by itself.
      {20, "until \"Tanganku masih gemetar\" 15\n", "\"Currency_Balance_0\":0"},
      {19, "until \"Toko Koin\" 2\nwait 1\nexpect 01:5\n", "\"Currency_Balance_0\":19"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coins);
    save = (dir / ("prefs" + std::to_string(c.coins) + ".db")).string();
    // Sekar, matched from the start, is one line before the 20-coin cooldown of her first episode.
    AppRun run = Play("pref int Swoonix_First_Chatting 1\n"
                      "pref string Sekar_Swoonix_Episode_Selected \"Episode 1\"\n"
                      "pref int StepNumber_History_Conversation_Data_Sekar 18\n"
                      "pref int Currency_Balance_0 " + std::to_string(c.coins) + "\n" +
                      "scene SwoonixMainmenu\nwait 0.7\ntap Obrolan\nwait 0.3\n" + TapFirstChat +
                      "until 01:5 5\n"  // her 120 s countdown
                      "tap SkipButton\n" + c.then + "quit\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string stored = Stored();
    EXPECT_TRUE(Has(stored, c.left)) << stored;
  }
}

}  // namespace
