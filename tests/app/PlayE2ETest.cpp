// End-to-end: the real swoonix executable plays the sample content from the splash screen, as a
// player would, in both languages; what it stored is read back with `swoonix prefs`.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "tests/app/AppProcess.h"

namespace {

using nlohmann::json;

bool Has(const std::string& haystack, const std::string& needle) { return haystack.find(needle) != std::string::npos; }

// From the splash screen through the main menu into the chat app.
constexpr const char* ToChatApp = "until Swoonix 10\nwait 0.6\ntap PlayButton\nwait 1.5\n";
// A message's preview shows in her chat-list row as she starts typing: after this she has
// finished typing it (2.5 s at most) and the reading pause (1 s) is over.
constexpr const char* Typed = "wait 4\n";
// An empty spot of an open chat, where a tap goes on.
constexpr const char* TapToContinue = "tap-at 540 1800\n";
// A returning player sees the whole chat app (the first visit shows only the deck).
constexpr const char* Returning = "pref int Swoonix_First_Chatting 1\n";

// What one language shows of Laras's first episode, and what it stores.
struct Language {
  const char* code;
  const char* select;  // a run choosing it, before the game is started in it
  const char* likesYou;
  const char* research;
  const char* mermaid;
  const char* caught;
  const char* view;
  const char* captain;
  const char* away;
  const char* tapToContinue;
  const char* reset;
  std::vector<std::string> history;  // the first eleven entries, as stored (his answer among them)
};

const Language Indonesian{
    "id",
    "",
    "Laras juga suka kamu!",
    "riset terumbu karang",
    "putri duyung",
    "Ketahuan deh",
    "pemandangan dari kapal",
    "Kapten sudah teriak",
    "Laras akan segera kembali",
    "Ketuk untuk lanjut",
    "Ulangi",
    {"spawnDialog(\"Jumat, 10.05 - di tengah laut\")",
     "spawnChat(LeftChat;\"Hai! Maaf kalau balasku lambat, sinyal di kapal timbul tenggelam\")",
     "spawnChat(LeftChat;\"Kayak aku, hehe. Aku Laras, lagi riset terumbu karang\")",
     "spawnChat(RightChat;\"You\";\"System.Skip\")",
     "spawnChat(LeftChat;\"Kamu diam. Pasti lagi membayangkan aku jadi putri duyung ya?\")",
     "spawnChat(RightChat;\"Ketahuan deh\")",
     "spawnChat(LeftChat;\"Hahaha. Putri duyung yang kulitnya gosong kena matahari\")",
     "spawnChat(LeftChat;\"Nih, pemandangan dari kapal semalam\")",
     "spawnImage(ChatPhotoLeft;\"laras_sunset\";600;800;0C)",
     "spawnChat(RightChat;\"Langitnya oranye semua. Kamu beruntung\")",
     "spawnChat(LeftChat;\"Aku mau menyelam lagi. Kapten sudah teriak-teriak\")"}};

const Language English{
    "en",
    "pref string LangPref en\n",
    "Laras likes you too!",
    "coral reef research",
    "picturing me as a mermaid",
    "Busted",
    "the view from the boat",
    "The captain is already shouting",
    "Laras will be back soon",
    "Tap to continue",
    "Restart",
    {"spawnDialog(\"Friday, 10.05 AM - out at sea\")",
     "spawnChat(LeftChat;\"Hi! Sorry if I reply slowly, the signal on the boat comes and goes\")",
     "spawnChat(LeftChat;\"Just like me, hehe. I'm Laras, I'm doing coral reef research\")",
     "spawnChat(RightChat;\"You\";\"System.Skip\")",
     "spawnChat(LeftChat;\"You went quiet. You're picturing me as a mermaid, aren't you?\")",
     "spawnChat(RightChat;\"Busted\")",
     "spawnChat(LeftChat;\"Hahaha. A mermaid with a terrible sunburn\")",
     "spawnChat(LeftChat;\"Here, the view from the boat last night\")",
     "spawnImage(ChatPhotoLeft;\"laras_sunset\";600;800;0C)",
     "spawnChat(RightChat;\"The whole sky is orange. Lucky you\")",
     "spawnChat(LeftChat;\"I'm diving again. The captain is already shouting\")"}};

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Laras, the top card, liked from the deck; her chat opens by itself and is played up to her
// question (the answer options showing).
std::string ToHerQuestion(const Language& l) {
  return std::string(ToChatApp) + "expect \"Laras, 24\"\ntap LikeButton\nuntil " + Quoted(l.likesYou) +
         " 3\nuntil " + Quoted(l.research) + " 15\n" + Typed +
         "expect ......\ntap ChoiceBox\n"  // a reply with nothing to say
         "until " + Quoted(l.mermaid) + " 15\n" + Typed;
}

// From her question to her first cooldown: an answer, her photo (it opens full screen; the back
// key closes it), the player's line and hers before she goes.
std::string ToHerCooldown(const Language& l) {
  return ToHerQuestion(l) + "tap " + Quoted(l.caught) + "\nuntil " + Quoted(l.view) + " 20\nwait 8\nkey back\n" +
         "wait 0.5\n" + TapToContinue + "until " + Quoted(l.captain) + " 20\nwait 5\n";
}

class PlayE2E : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::string save = (dir / "prefs.db").string();

  AppRun Play(const std::string& script) { return RunScript(dir, script, {"--save", save}); }
  // The player's language, chosen in an earlier run: the game starts in it.
  void Choose(const Language& l) {
    if (*l.select) {
      ASSERT_EQ(Play(std::string(l.select) + "quit\n").exitCode, 0);
    }
  }
  json Stored() {
    AppRun run = RunApp({"prefs", "--save", save});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return json::parse(run.out, nullptr, false);
  }
  // The history entries of a character, in order, as stored.
  static std::vector<std::string> History(const json& stored, const std::string& id) {
    std::vector<std::string> out;
    int count = stored["ints"].value(id + "Temp_Amount_History_Conversation_Data", 0);
    for (int i = 0; i < count; ++i)
      out.push_back(stored["strings"].value(id + "History_Conversation_Data_" + std::to_string(i), "(missing)"));
    return out;
  }
  // Every history key of a character that is stored.
  static std::vector<std::string> HistoryKeys(const json& stored, const std::string& id) {
    std::vector<std::string> out;
    for (auto& [key, value] : stored["strings"].items())
      if (key.rfind(id + "History_Conversation_Data_", 0) == 0) out.push_back(key);
    return out;
  }
};

TEST_F(PlayE2E, TheFirstChatPlaysFromTheDeckToHerFirstCooldownInEitherLanguage) {
  for (const Language* l : {&Indonesian, &English}) {
    SCOPED_TRACE(l->code);
    save = (dir / (std::string(l->code) + ".db")).string();
    Choose(*l);
    AppRun run = Play(ToHerCooldown(*l) + "expect " + Quoted(l->away) + "\nexpect 01:2\nshow\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The last screen: her chat under the cooldown, in the player's language only.
    EXPECT_TRUE(Has(run.out, "screen: " + std::string(l->away) + "\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "screen: " + std::string(l->reset) + "\n")) << run.out;
    const Language& other = l == &Indonesian ? English : Indonesian;
    for (const char* foreign : {other.away, other.tapToContinue, other.reset})
      EXPECT_FALSE(Has(run.out, foreign)) << foreign << "\n" << run.out;

    json stored = Stored();
    const json& ints = stored["ints"];
    const json& strings = stored["strings"];
    EXPECT_EQ(ints.value("Swoonix_Matched_Laras", 0), 1);
    EXPECT_EQ(ints.value("Swoonix_First_Chatting", 0), 1);
    EXPECT_EQ(History(stored, "Laras"), l->history);
    EXPECT_EQ(HistoryKeys(stored, "Laras").size(), l->history.size());
    // The position is past her cooldown line; the skip costs 10 coins, nothing was spent.
    EXPECT_EQ(ints.value("StepNumber_History_Conversation_Data_Laras", -1), 20);
    EXPECT_EQ(ints.value("EpisodeBeginningConversationStepNum_Laras", 0), 0);
    EXPECT_EQ(strings.value("Laras_Swoonix_Episode_Selected", ""), "Episode 1");
    EXPECT_EQ(strings.value("First_Chat_Character_Language_Laras", ""), l->code);
    EXPECT_EQ(strings.value("Swoonix_Skip_Identity_Laras", ""), "C");
    EXPECT_EQ(ints.value("Swoonix_Skip_Price_Laras", 0), 10);
    EXPECT_EQ(ints.value("Currency_Balance_0", 50), 50);
    EXPECT_EQ(ints.value("Laras_Album_laras_sunset", 0), 1);
    float left = stored["floats"].value("CharacterChatting_Cooldown_Laras", -1.f);
    EXPECT_GT(left, 80.f);
    EXPECT_LE(left, 90.f);
  }
}

TEST_F(PlayE2E, APaidPictureIsBoughtWithExactlyEnoughCoinsAndRefusedOneCoinShort) {
  struct Case {
    int coins;
    int left;
    int owned;
    const char* then;
  };
  const Case cases[] = {
      // Bought: the picture opens full screen, its close button the one to tap.
      {15, 0, 1, "expect-not \"Saldo tidak cukup\"\ntap CloseButton\n"},
      // Refused: the shortage panel offers the ways to get coins.
      {14, 14, 0, "expect \"Saldo tidak cukup\"\nexpect \"Tambah koin\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coins);
    save = (dir / ("coins" + std::to_string(c.coins) + ".db")).string();
    // Her cooldown runs out by itself (90 s); then her turtle picture arrives, 15 coins.
    AppRun run = Play("pref int Currency_Balance_0 " + std::to_string(c.coins) + "\n" + ToHerCooldown(Indonesian) +
                      "wait 90\nuntil Buka 20\n" + Typed + "tap BuyButton\nwait 1\n" + c.then + "quit\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    json stored = Stored();
    EXPECT_EQ(stored["ints"].value("Currency_Balance_0", -1), c.left);
    EXPECT_EQ(stored["ints"].value("Laras_Album_laras_turtle", 0), c.owned);
    std::vector<std::string> history = History(stored, "Laras");
    ASSERT_EQ(history.size(), 12u);
    EXPECT_EQ(history[11], "spawnImage(ChatPhotoLeft;\"laras_turtle\";600;800;15C)");
    EXPECT_EQ(stored["ints"].value("StepNumber_History_Conversation_Data_Laras", -1), 21);
  }
}

// Her story can be finished from a new player's purse: the last reply costs coins he has.
TEST_F(PlayE2E, SekarsPricedLastReplyIsPaidFromTheStartingPurseAndHerStoryEnds) {
  // Sekar, matched from the start, on her third episode; the player has 50 coins, no diamonds.
  AppRun run = Play(std::string(Returning) + "pref string Sekar_Swoonix_Episode_Selected \"Episode 3\"\n" + ToChatApp +
                    "tap ChatTab\nwait 0.5\ntap Sekar\nwait 0.5\n" + TapToContinue +
                    "until \"kayu manis\" 20\n" + Typed + "tap \"Enak banget, manisnya pas\"\n" +
                    "until \"pencicip tetapku\" 20\n" + Typed +
                    "tap \"Selama baristanya kamu, aku selalu mau\"\n"
                    "until \"sampai Sabtu depan\" 20\n" + Typed + TapToContinue +
                    "wait 1\nexpect \"Sekar menulis namamu di gelas\"\nquit\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  json stored = Stored();
  const json& ints = stored["ints"];
  EXPECT_EQ(ints.value("Currency_Balance_0", -1), 40) << stored.dump();
  EXPECT_FALSE(ints.contains("Currency_Balance_1")) << stored.dump();
  EXPECT_EQ(ints.value("Chatting_EndConversation_DataSekar", -1), 1);
  EXPECT_EQ(History(stored, "Sekar"), (std::vector<std::string>{
                                          "spawnDialog(\"Sabtu, 16.00 - Kedai Hujan\")",
                                          "spawnChat(LeftChat;\"Kamu datang! Duduk dekat jendela ya, menunya hampir siap\")",
                                          "spawnChat(LeftChat;\"Menu pertama: kopi gula aren dengan sedikit kayu manis. Gimana?\")",
                                          "spawnChat(RightChat;\"Enak banget, manisnya pas\")",
                                          "spawnChat(LeftChat;\"Yes! Berarti masuk menu minggu depan\")",
                                          "spawnChat(LeftChat;\"Hari ini menyenangkan. Kamu mau jadi pencicip tetapku?\")",
                                          "spawnChat(RightChat;\"You\";\"Selama baristanya kamu, aku selalu mau\")",
                                          "spawnChat(LeftChat;\"Kalau gitu sampai Sabtu depan. Dan Sabtu depannya lagi\")",
                                      }));
}

// Sekar on her second episode, her first one (shortened to three lines) behind her.
std::string SekarOnEpisodeTwo() {
  return std::string(Returning) +
         "pref string SekarHistory_Conversation_Data_0 \"spawnDialog(\\\"Senin, 07.40\\\")\"\n"
         "pref string SekarHistory_Conversation_Data_1 \"spawnChat(LeftChat;\\\"Pagi! Kamu yang tadi pesan es kopi "
         "susu tanpa gula, kan?\\\")\"\n"
         "pref string SekarHistory_Conversation_Data_2 \"spawnChat(LeftChat;\\\"Pak Daun! Aku nggak kuat, hahaha. "
         "Salam buat Pak Daun ya\\\")\"\n"
         "pref int SekarTemp_Amount_History_Conversation_Data 3\n"
         "pref int EpisodeBeginningConversationStepNum_Sekar 3\n"
         "pref string Sekar_Swoonix_Episode_Selected \"Episode 2\"\n"
         "pref string First_Chat_Character_Language_Sekar id\n";
}

TEST_F(PlayE2E, ResetReplaysThisEpisodeAndRestartClearsTheWholeStory) {
  // Into her second episode: its title and first lines play after the first episode's.
  std::string intoEpisodeTwo = SekarOnEpisodeTwo() + ToChatApp + "tap ChatTab\nwait 0.5\ntap Sekar\nwait 0.5\n" +
                               "expect \"Salam buat Pak Daun\"\n" + TapToContinue + "until \"hujan deras\" 10\n" +
                               "until \"Kedai sepi\" 10\n" + Typed + "tap Ulangi\nwait 0.5\n" +
                               "expect \"Ulangi obrolan?\"\n";

  AppRun reset = Play(intoEpisodeTwo + "tap \"Episode ini saja\"\nexpect \"Salam buat Pak Daun\"\n"
                                       "expect-not \"Kedai sepi\"\nquit\n");
  ASSERT_EQ(reset.exitCode, 0) << reset.err;
  json stored = Stored();
  // Back to the episode's beginning: the first episode's lines kept, the second's gone and its
  // title playing again.
  const std::string episodeTwoTitle = "spawnDialog(\"Rabu, 18.15 - hujan deras\")";
  std::vector<std::string> history = History(stored, "Sekar");
  ASSERT_EQ(history.size(), 4u);
  EXPECT_EQ(history[2], "spawnChat(LeftChat;\"Pak Daun! Aku nggak kuat, hahaha. Salam buat Pak Daun ya\")");
  EXPECT_EQ(history[3], episodeTwoTitle);
  EXPECT_EQ(HistoryKeys(stored, "Sekar").size(), 4u);
  EXPECT_EQ(stored["ints"].value("StepNumber_History_Conversation_Data_Sekar", -1), 1);
  EXPECT_EQ(stored["ints"].value("EpisodeBeginningConversationStepNum_Sekar", -1), 3);
  EXPECT_EQ(stored["strings"].value("Sekar_Swoonix_Episode_Selected", ""), "Episode 2");

  save = (dir / "restart.db").string();
  AppRun restart = Play(intoEpisodeTwo + "tap \"Dari awal\"\nexpect-not \"Salam buat Pak Daun\"\n"
                                         "expect-not \"Kedai sepi\"\nquit\n");
  ASSERT_EQ(restart.exitCode, 0) << restart.err;
  stored = Stored();
  // Nothing left of either episode: her first episode's title plays again.
  EXPECT_EQ(History(stored, "Sekar"), std::vector<std::string>{"spawnDialog(\"Senin, 07.40\")"});
  EXPECT_EQ(HistoryKeys(stored, "Sekar"), std::vector<std::string>{"SekarHistory_Conversation_Data_0"});
  EXPECT_EQ(stored["ints"].value("StepNumber_History_Conversation_Data_Sekar", -1), 1);
  EXPECT_EQ(stored["ints"].value("EpisodeBeginningConversationStepNum_Sekar", -1), 0);
  EXPECT_EQ(stored["strings"].value("Sekar_Swoonix_Episode_Selected", ""), "Episode 1");
  EXPECT_EQ(stored["strings"].value("First_Chat_Character_Language_Sekar", ""), "id");

  // The next visit plays her story from its very first line.
  AppRun again = Play(std::string(ToChatApp) + "tap ChatTab\nwait 0.5\ntap Sekar\nwait 0.5\n" + TapToContinue +
                      "until \"es kopi susu tanpa gula\" 10\n" + Typed + "expect \"Senin, 07.40\"\n"
                      "expect-not \"Salam buat Pak Daun\"\nquit\n");
  EXPECT_EQ(again.exitCode, 0) << again.err;
}

TEST_F(PlayE2E, QuittingMidConversationResumesExactlyWhereItStopped) {
  const std::string reopen = std::string(ToChatApp) + "tap ChatTab\nwait 0.5\ntap Laras\nwait 1\nshow\nquit\n";
  for (const Language* l : {&Indonesian, &English}) {
    SCOPED_TRACE(l->code);
    save = (dir / (std::string(l->code) + ".db")).string();
    Choose(*l);
    AppRun left = Play(ToHerQuestion(*l) + "show\nquit\n");
    ASSERT_EQ(left.exitCode, 0) << left.err;
    json before = Stored();

    AppRun back = Play(reopen);
    ASSERT_EQ(back.exitCode, 0) << back.err;
    // The same screen: her four messages and the question's two answers.
    EXPECT_EQ(back.out, left.out);
    EXPECT_TRUE(Has(back.out, "screen: " + std::string(l->caught) + "\n")) << back.out;

    // Nothing of the conversation changed; opening her chat read her messages, and the clock of
    // leaving is the new one.
    json after = Stored();
    json expected = before;
    expected["ints"]["Laras_New_Message"] = 0;
    expected["ints"]["Message_New_Info"] = 0;
    ASSERT_TRUE(after["strings"].contains("LastOnline_logout"));
    expected["strings"]["LastOnline_logout"] = after["strings"]["LastOnline_logout"];
    EXPECT_EQ(after, expected) << "before: " << before.dump() << "\nafter: " << after.dump();

    // And the conversation goes on from the question.
    AppRun on = Play(std::string(ToChatApp) + "tap ChatTab\nwait 0.5\ntap Laras\nwait 1\ntap " +
                     Quoted(l->caught) + "\nuntil " + Quoted(l->view) + " 15\nquit\n");
    ASSERT_EQ(on.exitCode, 0) << on.err;
    std::vector<std::string> history = History(Stored(), "Laras");
    EXPECT_EQ(history, std::vector<std::string>(l->history.begin(), l->history.begin() + 8));
  }
}

TEST_F(PlayE2E, QuittingWhileSheTypesKeepsHerMessageAndGoesOnAfterIt) {
  AppRun left = Play(std::string(ToChatApp) + "tap LikeButton\nuntil \"riset terumbu karang\" 15\n" + Typed +
                     "tap ChoiceBox\nuntil \"putri duyung\" 15\nexpect-not \"Ketahuan deh\"\nquit\n");
  ASSERT_EQ(left.exitCode, 0) << left.err;
  json stored = Stored();
  EXPECT_EQ(History(stored, "Laras"),
            std::vector<std::string>(Indonesian.history.begin(), Indonesian.history.begin() + 5));
  EXPECT_EQ(stored["ints"].value("StepNumber_History_Conversation_Data_Laras", -1), 5);

  AppRun back = Play(std::string(ToChatApp) + "tap ChatTab\nwait 0.5\ntap Laras\nwait 1\nshow\nquit\n");
  ASSERT_EQ(back.exitCode, 0) << back.err;
  // Her message in full, once, and the question's answers after it.
  const std::string message = "screen: Kamu diam. Pasti lagi membayangkan aku jadi putri duyung ya?\n";
  size_t at = back.out.find(message);
  ASSERT_NE(at, std::string::npos) << back.out;
  EXPECT_EQ(back.out.find(message, at + message.size()), std::string::npos) << back.out;
  EXPECT_TRUE(Has(back.out.substr(at), "screen: Ketahuan deh\nscreen: Aku membayangkan ikan badut\n")) << back.out;
}

TEST_F(PlayE2E, ThePlayCommandsDemoReadsLikeTheFirstChatUpToHerFirstPause) {
  // The script scripts/play.sh runs where there is no display.
  // From the source tree, wherever the test runs (a relative __FILE__ depends on the build's folder).
  std::filesystem::path demo = std::filesystem::path(SWOONIX_SOURCE_DIR) / "tools" / "demo.swx";
  ASSERT_TRUE(std::filesystem::exists(demo)) << demo;
  AppRun run = RunApp({"--headless", "--quiet", "--script", demo.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The splash, the menu, her card, the match, her messages and the player's choice, her pause;
  // in this order, and nothing from under the screens on top.
  const char* story[] = {"screen: SWOONIX\n",
                         "screen: MULAI BRO\n",
                         "screen: Laras, 24\n",
                         "screen: Cocok!\n",
                         "screen: Laras juga suka kamu!\n",
                         "screen: Hai! Maaf kalau balasku lambat, sinyal di kapal timbul tenggelam\n",
                         "screen: Kamu diam. Pasti lagi membayangkan aku jadi putri duyung ya?\n",
                         "screen: Ketahuan deh\n",
                         "screen: Hahaha. Putri duyung yang kulitnya gosong kena matahari\n",
                         // Her pause over her last messages.
                         "screen: Laras akan segera kembali\n",
                         "screen: Jangan tunggu\n",
                         "screen: Aku mau menyelam lagi. Kapten sudah teriak-teriak\n",
                         // The last taps pay: she is back at once, and her photo opens.
                         "== You pay 10 coins not to wait",
                         "screen: Buka\n",
                         "== You pay 15 coins to see it",
                         "screen: Aku ketemu penyu! Dia lewat pelan di depanku, kayak kakek jalan-jalan sore\n"};
  size_t at = 0;
  for (const char* line : story) {
    size_t found = run.out.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "after " << at << " in\n" << run.out;
    at = found + 1;
  }
  for (const char* under : {"Dinda, 22", "Kirana, 24", "Sekar"})
    EXPECT_FALSE(Has(run.out, under)) << under << "\n" << run.out;
  // Every screen comes after a caption saying what the player did.
  std::string text = std::string("\n") + run.out;
  size_t screens = 0, captions = 0;
  for (size_t i = text.find("\n\n"); i != std::string::npos; i = text.find("\n\n", i + 1)) {
    ++screens;
    if (text.compare(i + 2, 3, "== ") == 0) ++captions;
  }
  EXPECT_EQ(screens, 8u) << run.out;
  EXPECT_EQ(captions, screens) << run.out;
}

}  // namespace
