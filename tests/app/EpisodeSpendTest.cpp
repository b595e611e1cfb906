// What a player pays for inside an episode stays his however the episode is left. The real game
// plays up to a paid reply, takes it, and is then left through Menu or killed (SIGKILL) at every
// frame until the episode stores its next block; Continue on the map must then charge nothing
// more, and what was bought must show: the reply offered as paid and her answer to it, or, past
// the block, the purchase's mark in the next one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/AppProcess.h"

namespace fs = std::filesystem;

namespace {

// A line is up: wait until it is typed out, then one tap goes on.
std::string Line(const std::string& text) { return "until \"" + text + "\" 20\nwait 3.2\ntap-at 540 1000\n"; }
// A message of the phone chat: a tap below the bubbles goes on.
std::string Chat(const std::string& text) { return "until \"" + text + "\" 20\nwait 1\ntap-at 540 1700\n"; }
std::string Choose(const std::string& reply) { return "wait 0.5\ntap \"" + reply + "\"\n"; }

constexpr int Fps = 10;
constexpr int StartCoins = 50, StartDiamonds = 5, StartKeys = 3;

struct Spend {
  const char* name;
  const char* kept;  // the episode's kept variable that records the purchase
  int world;
  const char* block;
  const char* next;
  int currency;
  int price;
  std::string before;  // from the map's Play (resuming at `block`) to the offer of the paid reply
  std::string offer, offerBought;  // the paid reply as offered before and after it was paid
  std::string reaction;  // her answer once it is paid
  std::string later;  // from the map's Play resuming at `next` to the purchase's mark there
  std::string mark;
};

const Spend Spends[] = {
    {"HotChocolate", "treated", 0, "Phone", "Goodbye", 0, 10,
     Line("Malam itu, ponsel") + Chat("Halo, ini Tovan") + Chat("TOVAN!") + "until mengintip 20\n" +
         Choose("Sedikit. Gambarmu indah sekali.") + Chat("Serius?") +
         "until \"ucapan terima kasih\" 20\nwait 1\ntap-at 540 1700\nwait 3\ntap-at 540 1700\nuntil \"jam empat\" 20\n",
     "Mau! Cokelat panasnya aku yang traktir.", "Mau! Cokelat panasnya sudah kubayar, tinggal diminum.",
     "Deal!", Line("Keesokan harinya") + Line("Ini bukumu"), "Di meja sudah menunggu"},
    {"GoldenLantern", "golden", 1, "Festival", "Call", 1, 2,
     Line("Malam Festival Lampion") + Line("Kamu datang lebih awal") + "until takoyaki 20\n" +
         Choose("Lihat ke kiri. Yang melambai seperti orang bingung itu aku.") + Chat("Ketemu!") +
         Line("Tovan! Kamu datang!") + Line("Kamu kelihatan berbeda") + Line("J-jangan bilang") +
         Line("Aku mau antre") + Line("Di kios lampion") + "until \"Antreanku masih panjang\" 20\n",
     "Aku beli yang emas, khusus untukmu.", "Lampion emas untukmu sudah kubeli tadi.", "EMAS?!",
     Line("Kembang api meledak") + "wait 1.5\ntap Answer_Button\n" + Line("Tovan? Aku terbawa"), "Lampion emasnya jangan"},
    {"RoofKey", "sunset", 2, "Door", "Roof", 2, 1,
     Line("Seminggu kemudian") + Line("Di ujung tangga") + "until \"Aku sudah di atap!\" 20\n",
     "Aku pinjam kunci dari pos penjaga.", "Kuncinya sudah kupinjam, aku naik sekarang.",
     "Cepat! Mataharinya", "", "Pintu terbuka tepat waktu"},
    {"Book", "book", 2, "Roof", "Wish", 0, 15,
     Line("Kamu datang") + Line("Buku gambarku") + Line("Boleh aku lihat") + Chat("Ini sampulnya") +
         "wait 2\ntap-at 540 1700\n" + Line("kita berdua") + Line("Sebentar lagi dicetak") +
         "until \"Aku menabung dulu\" 20\n",
     "Aku pesan nomor satu!", "Nomor satu sudah kupesan, kan?", "Sudah kupesan. Nomor satu",
     Line("Lampu-lampu kota"), "kutandatangani khusus untukmu"},
};

constexpr const char* ToMap = "until Swoonix 6\nwait 0.6\ntap StoryButton\nuntil \"Episode 1\" 4\nwait 0.6\n";

std::string Play(const Spend& s) { return ToMap + std::string("tap Play") + std::to_string(s.world + 1) + "\n"; }

// After the paid reply: a tap below her chat every few frames, one command per item so the
// script can stop after any frame.
std::vector<std::string> Afterwards() {
  std::vector<std::string> steps;
  for (int i = 0; i < 8; ++i) {
    for (int w = 0; w < 4; ++w) steps.push_back("wait 0.1\n");
    steps.push_back("tap-at 540 1700\n");  // a press and a release: two frames
  }
  return steps;
}
int FramesOf(const std::string& step) { return step.starts_with("tap") ? 2 : 1; }

enum class Leave { Menu, Kill };

struct Outcome {
  bool ok = false;
  std::string why;
};

class EpisodeSpend : public ::testing::TestWithParam<std::tuple<int, Leave>> {
 protected:
  ScratchDir dir;
  std::string save = (dir / "prefs.db").string();
  fs::path hold = dir / "hold.png";

  nlohmann::json Stored() {
    AppRun run = RunApp({"prefs", "--save", save});
    return nlohmann::json::parse(run.out.empty() ? "{}" : run.out);
  }
  static int Balance(const nlohmann::json& p, int currency) {
    static const int start[] = {StartCoins, StartDiamonds, StartKeys};
    std::string key = "Currency_Balance_" + std::to_string(currency);
    return p["ints"].contains(key) ? p["ints"][key].get<int>() : start[currency];
  }
  static std::string Resume(const nlohmann::json& p, const Spend& s) {
    std::string key = "SkipIntroBlock" + std::to_string(s.world);
    return p["strings"].contains(key) ? p["strings"][key].get<std::string>() : "";
  }
  static bool Kept(const nlohmann::json& p, const Spend& s) {
    std::string key = "scene" + std::to_string(s.world + 1) + "_Kept_" + s.kept;
    return p["ints"].contains(key) && p["ints"][key].get<int>() != 0;
  }

  // Runs the game on `script` and kills it once it is held at the end of the script (its
  // screenshot blocks on a pipe nobody reads), so the store is what the last frame committed.
  std::string RunAndKill(const std::string& script) {
    fs::path file = dir / "phase1.swx";
    std::ofstream(file, std::ios::binary) << script;
    fs::path errFile = dir / "phase1.err";
    pid_t pid = fork();
    if (pid == 0) {
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
      int null = open("/dev/null", O_RDWR);
      int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(null, 0);
      dup2(null, 1);
      dup2(err, 2);
      execl(SWOONIX_EXE, SWOONIX_EXE, "--headless", "--fps", std::to_string(Fps).c_str(), "--save", save.c_str(),
            "--script", file.c_str(), static_cast<char*>(nullptr));
      std::_Exit(127);
    }
    int reader = open(hold.c_str(), O_RDONLY | O_NONBLOCK);
    bool held = false, exited = false;
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{reader, POLLIN, 0};
      if (poll(&p, 1, 5) > 0 && (p.revents & POLLIN)) {
        held = true;
        break;
      }
      if (waitpid(pid, &status, WNOHANG) == pid) {
        exited = true;
        break;
      }
    }
    std::string problem;
    if (held) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) problem = "the game was not killed";
    } else {
      // Never signal a child already reaped: its id may belong to another process by now.
      if (!exited) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
      }
      problem = "the game never reached the end of its script:\n" + ReadFile(errFile);
    }
    close(reader);
    return problem;
  }

  // Leaves the episode after `frames` frames past the paid reply; returns a problem or "".
  std::string LeaveAfter(const Spend& s, Leave how, int frames) {
    std::string script = "pref int unlockedWorld 2\npref int paidWorld_1 1\npref int paidWorld_2 1\n"
                         "pref int Currency_Balance_0 " + std::to_string(StartCoins) +
                         "\npref int Currency_Balance_1 " + std::to_string(StartDiamonds) +
                         "\npref int Currency_Balance_2 " + std::to_string(StartKeys) + "\npref string SkipIntroBlock" +
                         std::to_string(s.world) + " " + s.block + "\n";
    script += Play(s) + s.before + Choose(s.offer);
    int at = 0;
    for (const std::string& step : Afterwards()) {
      if (at + FramesOf(step) > frames) break;
      script += step;
      at += FramesOf(step);
    }
    if (how == Leave::Menu) {
      const std::string menu = "tap Menu\nuntil Swoonix 6\nquit\n";
      AppRun run = RunScript(dir, script + menu, {"--fps", std::to_string(Fps), "--save", save});
      // While the episode's own fade covers the button, the player taps it once the fade is over.
      if (run.exitCode != 0 && run.err.find("is covered by Canvas/ScreenFader") != std::string::npos) {
        std::remove(save.c_str());
        run = RunScript(dir, script + "wait 2\n" + menu, {"--fps", std::to_string(Fps), "--save", save});
      }
      return run.exitCode == 0 ? "" : "leaving through Menu failed:\n" + run.err + run.out;
    }
    for (int i = 0; i < 30; ++i) script += "screenshot " + hold.string() + "\n";
    return RunAndKill(script);
  }
};

TEST_P(EpisodeSpend, LeavingAtAnyFrameAfterPayingNeverChargesTwiceAndKeepsWhatWasBought) {
  const Spend& s = Spends[std::get<0>(GetParam())];
  const Leave how = std::get<1>(GetParam());
  ASSERT_EQ(mkfifo(hold.c_str(), 0600), 0);
  const int charged = (s.currency == 0 ? StartCoins : s.currency == 1 ? StartDiamonds : StartKeys) - s.price;
  int frames = 0;
  bool passed = false;
  // The same store after two leavings plays on the same: Continue is played once per store.
  std::map<std::string, std::string> continued;
  for (; frames <= 48 && !passed; ++frames) {
    SCOPED_TRACE(std::string(how == Leave::Menu ? "Menu" : "killed") + " " + std::to_string(frames) +
                 " frame(s) after the paid reply");
    std::remove(save.c_str());
    std::string problem = LeaveAfter(s, how, frames);
    ASSERT_EQ(problem, "");
    nlohmann::json left = Stored();
    ASSERT_TRUE(left.contains("ints")) << "no store";
    // The debit and what it bought are one write: never one without the other.
    int balance = Balance(left, s.currency);
    bool kept = Kept(left, s);
    ASSERT_TRUE(balance == charged || balance == charged + s.price) << left.dump();
    ASSERT_EQ(balance == charged, kept) << "debit and purchase record apart: " << left.dump();
    std::string resume = Resume(left, s);
    ASSERT_TRUE(resume == s.block || resume == s.next) << left.dump();
    passed = resume == s.next;

    auto [memo, fresh] = continued.emplace(left.dump(), "");
    if (!fresh) {
      EXPECT_EQ(memo->second, "") << "the same store failed before";
      continue;
    }
    // Continue on the map: at the paid reply again (offered as paid once it is), or past it.
    std::string script = Play(s);
    if (resume == s.block)
      script += s.before + Choose(kept ? s.offerBought : s.offer) + "until \"" + s.reaction + "\" 20\n";
    else
      script += s.later + "until \"" + s.mark + "\" 20\n";
    AppRun again = RunScript(dir, script + "quit\n", {"--fps", std::to_string(Fps), "--save", save});
    memo->second = again.exitCode == 0 ? "" : again.err + again.out;
    ASSERT_EQ(again.exitCode, 0) << "resumed at " << resume << ":\n" << again.err << again.out;
    nlohmann::json after = Stored();
    EXPECT_EQ(Balance(after, s.currency), charged) << "charged " << (charged + s.price - Balance(after, s.currency))
                                                   << " times: " << after.dump();
    EXPECT_TRUE(Kept(after, s));
  }
  RecordProperty("frames", frames);
  RecordProperty("continues", static_cast<int>(continued.size()));
  EXPECT_TRUE(passed) << s.name << ": the episode never stored " << s.next << " in " << frames << " frames";
}

// A purchase lasts one play-through: Continue keeps it, the map's restart (a play-through from the
// beginning the player asks for) lets it go with the rest of the episode's progress.
TEST(EpisodeSpendRestart, ContinueKeepsThePurchaseAndARestartStartsAfresh) {
  ScratchDir dir;
  const std::string save = (dir / "prefs.db").string();
  const std::string seed = "pref int scene1_Kept_treated 1\npref string SkipIntroBlock0 Goodbye\n";
  AppRun resumed = RunScript(dir, seed + ToMap + "tap Play1\n" + Line("Keesokan harinya") + Line("Ini bukumu") +
                                      "until \"Di meja sudah menunggu\" 20\nquit\n",
                             {"--save", save});
  ASSERT_EQ(resumed.exitCode, 0) << resumed.err << resumed.out;
  auto stored = [&] { return nlohmann::json::parse(RunApp({"prefs", "--save", save}).out); };
  EXPECT_EQ(stored()["ints"]["scene1_Kept_treated"], 1);

  AppRun restarted = RunScript(dir, ToMap + std::string("tap Restart1\nuntil \"Sore itu hujan\" 20\nquit\n"), {"--save", save});
  ASSERT_EQ(restarted.exitCode, 0) << restarted.err << restarted.out;
  EXPECT_EQ(stored()["ints"]["scene1_Kept_treated"], 0);
}

// The checker tells a writer every way a spend goes wrong: one not behind a priced reply, one
// whose purchase is not kept, a spend point played again that does not test it first, and a priced
// reply that records into a plain variable. A priced reply recording into a kept one passes.
TEST(EpisodeSpendCheck, ASpendIsAPricedReplyThatKeepsWhatItBuys) {
  ScratchDir dir;
  fs::path file = dir / "episode.txt";
  std::ofstream(file, std::ios::binary)
      << "var int paid = 0\nvar kept bool bought = false\nvar kept bool cake = false\n"
         "== Start\n"
         "invoke GameController GameController.CoinUse(10) -> paid\n"
         "invoke GameController GameController.KeyUse(1) -> bought\n"
         "if not cake\n"
         "  invoke GameController GameController.DiamondUse(2) -> cake\n"
         "end\n"
         "invoke ChattingManager ChattingManager.SpawnPricedChoice(@ChoiceChat, \"You\", \"2D\", \"Emas\", \"paid\")\n"
         "invoke ChattingManager ChattingManager.SpawnPricedChoice(@ChoiceChat, \"You\", \"2D\", \"Emas\", \"cake\")\n";
  AppRun run = RunApp({"story", "check", file.string()});
  EXPECT_EQ(run.exitCode, 1);
  const std::string at = file.string() + ":";
  auto has = [&](const std::string& text) { return run.out.find(at + text) != std::string::npos; };
  for (const char* finding : {"5: what CoinUse buys must go into a kept variable",
                              "5: GameController.CoinUse spends with no choice that shows its price",
                              "6: KeyUse is not inside an 'if' on 'bought'",
                              "8: GameController.DiamondUse spends with no choice that shows its price",
                              "10: the priced reply records its purchase in 'paid', which is not a 'var kept bool'"})
    EXPECT_TRUE(has(finding)) << finding << "\n" << run.out;
  EXPECT_FALSE(has("8: DiamondUse is not inside")) << run.out;
  EXPECT_FALSE(has("11:")) << run.out;
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<int, Leave>>& info) {
  return std::string(Spends[std::get<0>(info.param)].name) + (std::get<1>(info.param) == Leave::Menu ? "Menu" : "Kill");
}

INSTANTIATE_TEST_SUITE_P(SampleSpends, EpisodeSpend,
                         ::testing::Combine(::testing::Values(0, 1, 2, 3), ::testing::Values(Leave::Menu, Leave::Kill)),
                         CaseName);

}  // namespace
