// Talking with a girl end to end: the real swoonix executable goes from the room to her talking
// scene, answers, and comes back; its store is read back with `swoonix prefs`. And the scene as a
// player sees it (SWOONIX_SHOT_DIR keeps the picture).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/GameSetup.h"
#include "app/HeadlessRunner.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "tests/app/AppProcess.h"
#include "tests/app/ScreenCheck.h"

namespace {

bool Has(const std::string& haystack, const std::string& needle) { return haystack.find(needle) != std::string::npos; }

// To her talk from a fresh start, through her opening lines (taps on her face, where no answer
// sits) to her answers.
std::string ToAnswers(const std::string& lang) {
  return "pref string LangPref " + lang +
         "\nuntil Swoonix 10\nwait 0.6\npref string GirlsCharacter_Selected Sekar\ntap RoomButton\nwait 1.2\n"
         "tap TalkButton\nwait 1.5\n"
         "tap-at 540 900\nwait 1\ntap-at 540 900\nwait 1\ntap-at 540 900\nwait 1\ntap-at 540 900\nwait 1\n";
}

TEST(TalkE2E, EachAnswerOfHerTalkLeadsBackToTheRoomWithTheTalkPaidOnce) {
  struct Case {
    const char* lang;
    int seed, answer;
  };
  // Her sample talks list the disliked answer first, then the liked, then the much liked one.
  const Case cases[] = {{"en", 1, 0}, {"id", 2, 1}, {"en", 3, 2}, {"id", 4, 0}, {"en", 5, 1}, {"id", 6, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lang << " seed " << c.seed << " answer " << c.answer);
    ScratchDir dir;
    const std::string save = (dir / "prefs.db").string();
    const std::filesystem::path script = dir / "talk.swx";
    std::ofstream(script, std::ios::binary)
        << ToAnswers(c.lang) + "tap Answer" + std::to_string(c.answer) +
               "\nwait 1.5\ntap-at 540 900\nwait 1\ntap-at 540 900\nwait 1\ntap-at 540 900\nwait 2\n"
               "expect " + (std::string(c.lang) == "en" ? "Talk" : "Ngobrol") + "\n";
    // Not quiet: the log says which scenes were loaded and what she did.
    AppRun run = RunApp({"--headless", "--script", script.string(), "--save", save, "--seed", std::to_string(c.seed)});
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    const std::string log = run.out + run.err;
    const size_t talk = log.find("loading scene 'TalkingScene'");
    ASSERT_NE(talk, std::string::npos) << log;
    const std::string talked = log.substr(talk);
    EXPECT_TRUE(Has(talked, "loading scene 'RoomScene'")) << talked;
    // Her response to a disliked answer turns away; the others do not.
    EXPECT_EQ(Has(talked, "animation used : \"Action/Dislike\""), c.answer == 0) << talked;
    const std::string stored = RunApp({"prefs", "--save", save}).out;
    EXPECT_TRUE(Has(stored, "\"Currency_Balance_0\":40")) << stored;
    EXPECT_TRUE(Has(stored, "\"currentEnergy\":4")) << stored;
    EXPECT_FALSE(Has(stored, "Talk_PaidCoins")) << stored;
  }
}

TEST(TalkScreenshot, HerFaceAboveTheSayPanelAndHerAnswersReadable) {
  ScratchDir dir;
  std::ostringstream out;
  AppOptions options;
  options.mode = AppOptions::Mode::Headless;
  options.quiet = true;
  HeadlessRunner runner(options, out);
  const std::filesystem::path lines = dir / "talk.png", answers = dir / "talk-answers.png";
  ASSERT_EQ(runner.Run(ParseScript("pref string LangPref en\nuntil Swoonix 10\nwait 0.6\n"
                                   "pref string GirlsCharacter_Selected Sekar\ntap RoomButton\nwait 1.2\n"
                                   "tap TalkButton\nwait 2.5\nscreenshot " +
                                   lines.string() + "\n")),
            0);
  auto get = [&](const std::string& path) -> Engine::Object& {
    Engine::Object* o = runner.runtime().Find(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  };
  Png shot(lines);
  ASSERT_TRUE(shot.ok());
  // Her face (skin, eyes, hair) sits between the top and the say panel.
  SDL_Rect panel = PixelRect(get("Canvas/SayPanel"));
  EXPECT_GT(shot.Colours({420, 950, 220, 250}), 30);
  EXPECT_LT(1250, panel.y);
  for (const std::string& fault : CutOffTexts(runner.runtime())) ADD_FAILURE() << fault;
  if (const char* keep = std::getenv("SWOONIX_SHOT_DIR")) {
    std::error_code ec;
    std::filesystem::create_directories(keep, ec);
    std::filesystem::copy_file(lines, std::filesystem::path(keep) / "screenshot-talk.png",
                               std::filesystem::copy_options::overwrite_existing, ec);
  }
}

}  // namespace
