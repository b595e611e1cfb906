// End-to-end: the real executable hands a chat over to its story scene and back. The bot plays
// Sekar's first chat into her story scene and is killed (SIGKILL) during the phone call; the game
// started again on that save finds her chat still waiting for the scene, replays it from its
// start, and at its end she is back in her chat, which goes on with her second episode.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/app/AppProcess.h"

namespace {

bool Has(const std::string& haystack, const std::string& needle) { return haystack.find(needle) != std::string::npos; }

// Runs `script play --verbose` on `save` and kills it at the first output line holding `marker`.
// Returns true when it was killed there (false: it ended first).
bool PlayUntilAndKill(const std::string& save, const std::string& marker) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return false;
  // A small pipe: the bot cannot run far ahead of what has been read.
  fcntl(pipeEnds[1], F_SETPIPE_SZ, 4096);
  pid_t pid = fork();
  if (pid == 0) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(pipeEnds[1], 1);
    dup2(null, 2);
    close(pipeEnds[0]);
    execl(SWOONIX_EXE, SWOONIX_EXE, "script", "play", "--character", "Sekar", "--lang", "id", "--save", save.c_str(),
          "--verbose", static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  close(pipeEnds[1]);
  std::string seen;
  char buffer[256];
  bool killed = false;
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
    seen.append(buffer, static_cast<size_t>(n));
    if (Has(seen, marker)) {
      kill(pid, SIGKILL);
      killed = true;
      break;
    }
  }
  close(pipeEnds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return killed && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// A line of the story is up and typed out; a tap on the lower screen goes on (the chat's empty
// bottom, or the say dialog).
std::string Line(const std::string& text) { return "until \"" + text + "\" 10\nwait 2\ntap-at 540 1800\n"; }

nlohmann::json Stored(const std::string& save) { return nlohmann::json::parse(RunApp({"prefs", "--save", save}).out); }

TEST(PhoneStoryE2E, KilledDuringHerStorySceneTheChatWaitsReplaysItAndGoesOnWithTheNextEpisode) {
  ScratchDir dir;
  const std::string save = (dir / "prefs.db").string();
  ASSERT_TRUE(PlayUntilAndKill(save, "tap Canvas/ImageConversation/Answer_Button"));

  nlohmann::json before = Stored(save);
  EXPECT_EQ(before["strings"]["Swoonix_Plot_Scene_Target"], "SekarStory");
  EXPECT_EQ(before["strings"]["Sekar_SwoonixStory_Block"], "Cafe");
  EXPECT_EQ(before["strings"]["Sekar_SwoonixFinishStory_key"], "SekarStory_Finished");
  EXPECT_EQ(before["strings"]["Sekar_Swoonix_Episode_Selected"], "Episode 1");
  EXPECT_EQ(before["ints"]["Sekar_Swoonix_AutoStart"], 1);
  ASSERT_FALSE(before["ints"].contains("SekarStory_Finished")) << "the bot got past the story before the kill";
  // The bot bought the picture in her phone chat before the call.
  EXPECT_EQ(before["ints"]["story_sekar_rain_Unlocked"], 1);

  // Back in the game: her chat, still on the hand-over, sends the player into the scene again.
  std::string script = "scene SwoonixMainmenu\nwait 1\ntap Obrolan\nwait 0.5\ntap-at 540 350\n" +
                       Line("Malam itu kafe sudah sepi") + Line("Kamu datang juga!") +
                       Line("Sekar pulang lebih dulu") + Line("Sudah sampai rumah?") + Line("Kamu aman?") +
                       // The picture bought before opens full screen at once.
                       "until Tutup 10\nwait 1\ntap Tutup\nwait 1\ntap-at 540 1800\n"
                       "until \"Besok kamu mau kopi apa?\" 10\nwait 1\ntap \"Latte dengan gambar hati\"\n" +
                       Line("Aku latihan gambar hatinya dulu") +
                       "until \"Sekar memanggil...\" 10\nexpect-not \"Malam itu\"\nwait 1\ntap-at 540 1160\n" +
                       Line("aku cuma mau dengar suaramu") + Line("Jangan diketawain!") +
                       "until Tutup 10\nwait 1\ntap Tutup\n" + Line("Sampai besok di kafe") +
                       Line("Kamu tersenyum sendiri") +
                       // Her chat again, and her second episode under way.
                       "until \"Pak Daun! Aku nggak kuat\" 15\nuntil \"Hujannya deras banget\" 15\nquit\n";
  AppRun replay = RunScript(dir, script, {"--save", save});
  ASSERT_EQ(replay.exitCode, 0) << replay.out << replay.err;

  nlohmann::json after = Stored(save);
  EXPECT_EQ(after["ints"]["SekarStory_Finished"], 1);
  EXPECT_EQ(after["strings"]["SekarStory_Reply"], "Latte dengan gambar hati");
  EXPECT_EQ(after["strings"]["Sekar_Swoonix_Episode_Selected"], "Episode 2");
  // Only the one picture was bought: the photo of the call was closed unbought.
  EXPECT_FALSE(after["ints"].contains("story_sekar_apron_Unlocked"));
}

TEST(PhoneStoryE2E, TheBotFollowsTheHandOverThroughTheStorySceneAndBack) {
  ScratchDir dir;
  AppRun run = RunApp({"script", "play", "--character", "Laras", "--lang", "en", "--save", (dir / "p.db").string()});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_TRUE(Has(run.out, "en/Laras: success, 3 of her episodes")) << run.out;
  EXPECT_TRUE(Has(run.out, "played 1 story scenes, 2 story pictures bought")) << run.out;
  nlohmann::json stored = Stored((dir / "p.db").string());
  EXPECT_EQ(stored["ints"]["LarasStory_Finished"], 1);
  EXPECT_EQ(stored["ints"]["story_laras_shell_Unlocked"], 1);
  EXPECT_EQ(stored["ints"]["story_laras_boat_Unlocked"], 1);
}

}  // namespace
