// End to end through the real binary: a new player opens "Story" on the main menu, picks the
// first episode on the map and plays it to its end in each language; a lost first date ends in
// the game over, whose retry resumes at the chat; quitting mid-episode and coming back from the
// map resumes at the block the episode stored.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "tests/app/AppProcess.h"

namespace {

// A line is up: wait until it is typed out (45 letters a second), then one tap goes on.
std::string Line(const std::string& text, double typing = 3.2) {
  return "until \"" + text + "\" 20\nwait " + std::to_string(typing) + "\ntap-at 540 1000\n";
}
// A message of the phone chat: a tap below the bubbles goes on.
std::string Chat(const std::string& text) { return "until \"" + text + "\" 20\nwait 1\ntap-at 540 1700\n"; }
std::string Choose(const std::string& reply) { return "wait 0.5\ntap \"" + reply + "\"\n"; }

constexpr const char* ToMap =
    "until Swoonix 6\n"
    "wait 0.6\n"
    "tap StoryButton\n"
    "until \"Episode 1\" 4\n"
    "wait 0.6\n";

struct Texts {
  const char* lang;
  std::vector<std::string> cafe;  // the lines up to the chat
  std::string chatOpen, herFirst, question, pictureLine, treatAsk, warmReply, treatReply, herThanks;
  std::vector<std::string> happy;
  std::string success;
};

const Texts Indonesian{
    "id",
    {"Sore itu hujan", "Payung ketinggalan", "Di ujung jalan", "Kopi dulu", "Kafe itu penuh", "Permisi", "Eh! Oh",
     "Aku Ulva", "Di luar, tetes", "Aku Tovan", "Hahaha!", "Tunggu, jangan", "Aku... jadi model", "Lima menit saja",
     "Lima menit menjadi", "Astaga", "Di kursinya", "Dia pasti", "Malam itu, ponsel"},
    "Halo, ini Tovan",
    "TOVAN!",
    "mengintip",
    "ucapan terima kasih",
    "jam empat",
    "Sedikit. Gambarmu indah sekali.",
    "Mau! Cokelat panasnya aku yang traktir.",
    "Deal!",
    {"Keesokan harinya", "Ini bukumu", "Di meja sudah menunggu", "hari hujan paling", "Festival Lampion", "Tentu saja", "tepuk tangan"},
    "Berhasil!"};

const Texts English{
    "en",
    {"That afternoon the rain", "Forgot my umbrella", "At the end of the street", "Coffee first", "The café was full",
     "Excuse me", "Oh! Sorry", "I'm Ulva", "Outside, raindrops", "I'm Tovan", "Hahaha!", "Wait, don't move",
     "So I'm... a model", "Just five minutes", "Five minutes became", "Oh no, look", "She left a sketchbook",
     "She'll be looking", "That night, your phone"},
    "Hi, it's Tovan",
    "TOVAN!",
    "peek inside",
    "To say thank you",
    "tomorrow at four",
    "A little. Your drawings are beautiful.",
    "Yes! The hot chocolate is on me.",
    "Deal!",
    {"The next day it rained", "Here's your book", "Two mugs", "nicest rainy day", "Lantern Festival", "Of course", "soft applause"},
    "Well done!"};

// From the main menu to the end of episode 1, buying her sketch (10 coins) and the hot chocolate
// (10 coins) from the starting purse.
std::string PlayEpisodeOne(const Texts& t) {
  std::string s = ToMap + std::string("tap Play1\n");
  for (const std::string& line : t.cafe) s += Line(line);
  s += Chat(t.chatOpen) + Chat(t.herFirst);
  s += "until \"" + t.question + "\" 20\n" + Choose(t.warmReply);
  s += Chat(t.warmReply == Indonesian.warmReply ? "Serius?" : "Really?");
  s += "until \"" + t.pictureLine + "\" 20\nwait 1\ntap-at 540 1700\nwait 3\n";
  // Her sketch, locked at 10 coins: bought, viewed full screen, closed.
  s += "tap-at 440 1020\nwait 1\ntap CloseButton\nwait 1\ntap-at 540 1700\n";
  s += "until \"" + t.treatAsk + "\" 20\n" + Choose(t.treatReply) + Chat(t.herThanks);
  for (const std::string& line : t.happy) s += Line(line);
  return s + "until \"" + t.success + "\" 20\nwait 2.5\nexpect \"Level 5\"\nquit\n";
}

class EpisodeE2E : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::string save = (dir / "prefs.db").string();
  AppRun Play(const std::string& script) { return RunScript(dir, script, {"--save", save}); }
  nlohmann::json Stored() { return nlohmann::json::parse(RunApp({"prefs", "--save", save}).out); }
};

TEST_F(EpisodeE2E, EpisodeOneFromTheMainMenuToItsSuccessInEachLanguage) {
  for (const Texts* t : {&Indonesian, &English}) {
    SCOPED_TRACE(t->lang);
    std::remove(save.c_str());
    std::string script = std::string("pref string LangPref ") + t->lang + "\n" + PlayEpisodeOne(*t);
    AppRun run = Play(script);
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    nlohmann::json p = Stored();
    // 50 coins to start: the sketch and the hot chocolate cost 10 each.
    EXPECT_EQ(p["ints"]["Currency_Balance_0"], 30) << p.dump();
    EXPECT_EQ(p["ints"]["story_ulva_sketch_Unlocked"], 1);
    EXPECT_EQ(p["ints"]["CurrScoreLevel"], 5);
    // A success leaves nothing to resume: the map offers the episode from its start.
    EXPECT_EQ(p["strings"]["SkipIntroBlock0"], "");
    EXPECT_EQ(p["strings"]["currentSceneName"], "scene1");
  }
}

TEST_F(EpisodeE2E, ALostFirstDateEndsInTheGameOverAndItsRetryResumesAtTheChat) {
  std::string s = ToMap + std::string("tap Play1\n");
  for (const std::string& line : Indonesian.cafe) s += Line(line);
  // Silent twice: the score stays at 0.
  s += Chat(Indonesian.chatOpen) + Chat(Indonesian.herFirst) + "until \"" + Indonesian.question + "\" 20\n" + Choose("......") +
       Chat("Kok diam?") + "until \"" + Indonesian.pictureLine + "\" 20\nwait 1\ntap-at 540 1700\nwait 3\ntap-at 540 1700\n" +
       "until \"" + Indonesian.treatAsk + "\" 20\n" + Choose("......") + Chat("kalau sempat") +
       Line("Keesokan harinya") + Line("Ini bukumu") + Line("harus pergi sekarang") + Line("Kursi di depanmu") +
       "until \"Game Over\" 20\nwait 3.5\nexpect \"Level 4\"\n"
       // The retry, paid with a rewarded video watched to its end, plays the chat again.
       "until \"Coba Lagi\" 10\nwait 0.5\ntap PlayRewardedAgain\nuntil \"Hadiah dalam\" 3\n"
       "ads house-rewarded-play-again earn\n" +
       Line("Malam itu, ponsel") + "until \"" + Indonesian.chatOpen + "\" 20\nexpect-not \"Kafe itu penuh\"\nquit\n";
  AppRun run = Play(s);
  ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
  nlohmann::json p = Stored();
  EXPECT_EQ(p["strings"]["CurrBlockName"], "Phone");
  EXPECT_EQ(p["ints"]["CurrScoreLevel"], 4);
  EXPECT_FALSE(p["ints"].contains("Currency_Balance_0")) << "nothing was bought: " << p.dump();
}

TEST_F(EpisodeE2E, QuittingMidEpisodeResumesThereFromTheMap) {
  std::string first = ToMap + std::string("tap Play1\n");
  for (size_t i = 0; i < 6; ++i) first += Line(Indonesian.cafe[i]);
  first += "tap Menu\nuntil Swoonix 6\nquit\n";
  AppRun run = Play(first);
  ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
  EXPECT_EQ(Stored()["strings"]["SkipIntroBlock0"], "Cafe");

  // The map offers to continue (and to restart); playing goes on in the café, not in the rain.
  AppRun again = Play(std::string(ToMap) + "expect Ulang\ntap Play1\nuntil \"Kafe itu penuh\" 20\n" +
                      "expect-not \"Sore itu hujan\"\nquit\n");
  ASSERT_EQ(again.exitCode, 0) << again.err << again.out;
}

}  // namespace
