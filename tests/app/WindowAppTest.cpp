// The window mode on SDL's dummy video driver: starts, plays, and quits cleanly when closed.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "app/WindowApp.h"
#include "tests/app/AppProcess.h"

extern char** environ;

namespace {

TEST(WindowApp, PlaysSilentWithoutASoundDeviceAndQuitsSavingWhenClosed) {
  ScratchDir dir;
  std::string save = (dir / "prefs.db").string(), err = (dir / "stderr").string();
  std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=none-such"};
  for (char** e = environ; *e; ++e) {
    std::string s = *e;
    if (s.rfind("SDL_", 0) != 0 && s.rfind("DISPLAY=", 0) != 0 && s.rfind("WAYLAND_DISPLAY=", 0) != 0) env.push_back(s);
  }
  std::vector<char*> envp;
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string exe = SWOONIX_EXE, saveFlag = "--save";
  std::vector<char*> argv = {exe.data(), saveFlag.data(), save.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);

  // Closing the window arrives as a quit event; SDL turns SIGTERM into the same event.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Past the splash: the menu's first frame has something to save ("Scene_Before").
  while (ReadFile(err).find("loading scene 'mainMenu'") == std::string::npos && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // a few real frames
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  std::string log = ReadFile(err);
  ASSERT_TRUE(WIFEXITED(status)) << log;
  EXPECT_EQ(WEXITSTATUS(status), 0) << log;
  EXPECT_NE(log.find("playing silent"), std::string::npos) << log;
  EXPECT_NE(log.find("window closed: quitting"), std::string::npos) << log;
  // A store with the game's own value in it, not just a file SQLite made on opening.
  AppRun stored = RunApp({"prefs", "--save", save});
  EXPECT_EQ(stored.exitCode, 0) << stored.err;
  EXPECT_NE(stored.out.find("\"Scene_Before\":\"splash\""), std::string::npos) << stored.out;
}

TEST(WindowApp, MousePositionsMapIntoTheLetterboxedCanvas) {
  using Engine::Vec2;
  struct Case {
    Vec2 point, window, output, expected;
  };
  const Vec2 canvas{1080, 1920};
  const Case cases[] = {
      {{225, 400}, {450, 800}, {450, 800}, {540, 960}},    // the start size: centre to centre
      {{0, 0}, {450, 800}, {450, 800}, {0, 0}},
      {{275, 0}, {1000, 800}, {1000, 800}, {0, 0}},        // wide window: bars left and right
      {{725, 800}, {1000, 800}, {1000, 800}, {1080, 1920}},
      {{100, 0}, {1000, 800}, {1000, 800}, {-420, 0}},     // on the bar: outside the canvas
      {{225, 400}, {450, 800}, {900, 1600}, {540, 960}},   // high-DPI output of twice the pixels
      {{0, 500}, {450, 1000}, {450, 1000}, {0, 960}},      // tall window: bars above and below
  };
  for (const Case& c : cases) {
    Vec2 p = WindowToCanvas(c.point, c.window, c.output, canvas);
    EXPECT_NEAR(p.x, c.expected.x, 0.01) << c.point.x << "," << c.point.y << " in " << c.window.x << "x" << c.window.y;
    EXPECT_NEAR(p.y, c.expected.y, 0.01) << c.point.x << "," << c.point.y << " in " << c.window.x << "x" << c.window.y;
  }
}

}  // namespace
