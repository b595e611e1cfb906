// The chat app as a player sees it: scenes played headless on the real content, rendered
// offscreen to PNG, decoded with SDL_image and checked where a player would look. Set
// SWOONIX_SHOT_DIR to a folder to keep the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "tests/app/AppProcess.h"
#include "tests/app/ScreenCheck.h"

namespace {

// The art's palette (tools/content/art.py).
constexpr Rgb White{255, 255, 255};
constexpr Rgb Pink{255, 92, 138};
constexpr Rgb Ink{59, 42, 74};
constexpr Rgb Gold{255, 194, 61};

constexpr const char* ToChatApp = "until Swoonix 10\nwait 0.6\ntap PlayButton\nwait 1.5\n";
constexpr const char* Returning = "pref int Swoonix_First_Chatting 1\n";
constexpr const char* OpenSekar = "tap ChatTab\nwait 0.5\ntap Sekar\nwait 1.5\n";
constexpr const char* Chat = "Canvas/Panels/Sekar/";

std::string Entry(int i, const std::string& line) {
  std::string escaped;
  for (char c : line) escaped += c == '"' ? std::string("\\\"") : std::string(1, c);
  return "pref string SekarHistory_Conversation_Data_" + std::to_string(i) + " \"" + escaped + "\"\n";
}

// Sekar's chat with the given history, her second episode at its answer options.
std::string SekarWith(const std::vector<std::string>& history) {
  std::string script = Returning;
  for (size_t i = 0; i < history.size(); ++i) script += Entry(static_cast<int>(i), history[i]);
  return script + "pref int SekarTemp_Amount_History_Conversation_Data " + std::to_string(history.size()) + "\n" +
         "pref string Sekar_Swoonix_Episode_Selected \"Episode 2\"\n"
         "pref int StepNumber_History_Conversation_Data_Sekar 10\n" +
         ToChatApp + OpenSekar;
}

class ChatScreenshot : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::ostringstream out;
  std::unique_ptr<HeadlessRunner> runner;

  // Plays `script` (on `save` when given) and shoots the last frame as `name`.png.
  std::filesystem::path Shoot(const std::string& script, const std::string& name,
                              const std::filesystem::path& save = {}) {
    AppOptions options;
    options.mode = AppOptions::Mode::Headless;
    options.quiet = true;
    if (!save.empty()) options.save = save;
    runner = std::make_unique<HeadlessRunner>(options, out);
    std::filesystem::path file = dir / (name + ".png");
    EXPECT_EQ(runner->Run(ParseScript(script + "screenshot " + file.string() + "\n")), 0) << name;
    if (const char* keep = std::getenv("SWOONIX_SHOT_DIR")) {
      std::error_code ec;
      std::filesystem::create_directories(keep, ec);
      std::filesystem::copy_file(file, std::filesystem::path(keep) / file.filename(),
                                 std::filesystem::copy_options::overwrite_existing, ec);
    }
    return file;
  }
  // The player's language, chosen in an earlier run on `save`: the game then starts in it.
  void ChooseEnglish(const std::filesystem::path& save) {
    AppOptions options;
    options.mode = AppOptions::Mode::Headless;
    options.quiet = true;
    options.save = save;
    HeadlessRunner first(options, out);
    ASSERT_EQ(first.Run(ParseScript("pref string LangPref en\nquit\n")), 0);
  }
  Engine::Runtime& runtime() { return runner->runtime(); }
  // The object at `path`; a missing one fails the test.
  Engine::Object& Get(const std::string& path) {
    Engine::Object* o = runtime().Find(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  // The open dialog's panel (dialogs live on the persistent master object).
  Engine::Object& DialogPanel() {
    Engine::Scene& scene = runtime().persistentScene();
    for (size_t i = 0; i < scene.rootCount(); ++i) {
      Engine::Object* found = nullptr;
      scene.root(i)->Visit([&](Engine::Object& o) {
        if (!o.activeInHierarchy()) return false;
        if (!found && o.name() == "Panel" && o.Find("Title")) found = &o;
        return !found;
      });
      if (found) return *found;
    }
    throw std::runtime_error("no dialog open");
  }
  Engine::Label& LabelOf(const std::string& path) { return *Get(path).GetComponent<Engine::Label>(); }
  // The active items of the open chat, top to bottom.
  std::vector<Engine::Object*> Items() {
    std::vector<Engine::Object*> items;
    Engine::Object& container = Get(std::string(Chat) + "ChatView/ChatContainer");
    for (size_t i = 0; i < container.childCount(); ++i)
      if (container.child(i)->activeSelf()) items.push_back(container.child(i));
    return items;
  }
  void ExpectNothingCutOff() {
    for (const std::string& fault : CutOffTexts(runtime())) ADD_FAILURE() << fault;
  }
};

TEST_F(ChatScreenshot, TheDeckShowsHerPhotoNameAndTheLikeAndPassButtons) {
  Png png(Shoot(ToChatApp, "deck"));
  ASSERT_TRUE(png.ok());
  ASSERT_EQ(png.width(), 1080);
  Engine::Object& card = Get("Canvas/Deck/CardContainer/Laras");
  EXPECT_EQ(LabelOf(card.Path() + "/NameAge").text(), "Laras, 24");
  EXPECT_GT(png.Count(PixelRect(*card.Find("NameAge")), ToRgb(LabelOf(card.Path() + "/NameAge").color)), 800);
  // Her photo is a picture, not a placeholder colour, and the whole card is on screen.
  EXPECT_GT(png.Colours(PixelRect(*card.Find("Photo"))), 200);
  EXPECT_TRUE(Inside({0, 0, 1080, 1920}, PixelRect(card)));
  // The like button's pink heart, the pass button's grey cross.
  EXPECT_GT(png.Count(PixelRect(Get("Canvas/Deck/LikeDislike/LikeButton")), Pink, 24), 1500);
  EXPECT_GT(png.Count(PixelRect(Get("Canvas/Deck/LikeDislike/DislikeButton")), {184, 178, 194}, 24), 800);
  ExpectNothingCutOff();
}

TEST_F(ChatScreenshot, TheMatchCelebrationShowsTheTitleAndHerPhotoOverTheDimmedDeck) {
  // At its brightest: 1.5 s into its fade-in.
  Png png(Shoot(std::string(ToChatApp) + "tap LikeButton\nuntil \"juga suka kamu\" 3\nwait 1.45\n", "match"));
  ASSERT_TRUE(png.ok());
  EXPECT_EQ(LabelOf("Canvas/MatchedPanel/Title").text(), "Cocok!");
  EXPECT_EQ(LabelOf("Canvas/MatchedPanel/LikesYou").text(), "Laras juga suka kamu!");
  EXPECT_GT(png.Count(PixelRect(Get("Canvas/MatchedPanel/Title")), White, 8), 3000);
  EXPECT_GT(png.Count(PixelRect(Get("Canvas/MatchedPanel/LikesYou")), White, 8), 800);
  // Her square photo fills its pink frame but for the frame's border.
  SDL_Rect frame = PixelRect(Get("Canvas/MatchedPanel/Frame"));
  SDL_Rect photo = PixelRect(Get("Canvas/MatchedPanel/Frame/Preview"));
  EXPECT_GT(png.Colours(photo), 200);
  EXPECT_EQ(png.Count(frame, {255, 79, 139}, 6) - png.Count(photo, {255, 79, 139}, 6),
            frame.w * frame.h - photo.w * photo.h);
  // The deck under the dim: dark at the corners.
  for (auto [x, y] : {std::pair{5, 5}, std::pair{1074, 1914}}) {
    Rgb c = png.At(x, y);
    EXPECT_LT(c.r + c.g + c.b, 300) << c;
  }
  ExpectNothingCutOff();
}

TEST_F(ChatScreenshot, AChatShowsHerTheTitleThePlayerAVoiceNoteAndPricedOptionsApartAndUncut) {
  Png png(Shoot(SekarWith({"spawnDialog(\"Senin, 07.40\")",
                           "spawnChat(LeftChat;\"Pagi! Kamu yang tadi pesan es kopi susu tanpa gula, kan?\")",
                           "spawnChat(RightChat;\"Iya, itu aku!\")", "spawnVoice(ChatVoiceLeft;\"sekar_rain_id\";0C)",
                           "spawnChat(LeftChat;\"Titik hujannya kayak lampu kecil, ya?\")"}),
                "chat"));
  ASSERT_TRUE(png.ok());
  std::vector<Engine::Object*> items = Items();
  std::vector<std::string> names;
  for (Engine::Object* item : items) names.push_back(item->name());
  ASSERT_EQ(names, (std::vector<std::string>{"TittleChat", "ChatLeft", "ChatRight", "ChatVoice", "ChatLeft"}));

  SDL_Rect view = PixelRect(Get(std::string(Chat) + "ChatView"));
  SDL_Rect options = PixelRect(Get(std::string(Chat) + "ChoiceContainer"));
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(items[i]->Path());
    SDL_Rect r = PixelRect(*items[i]);
    // On screen, apart from the next, and clear of the answer options.
    EXPECT_TRUE(Inside(view, r));
    if (i + 1 < items.size()) {
      EXPECT_FALSE(Overlap(r, PixelRect(*items[i + 1])));
    }
    EXPECT_LE(r.y + r.h, options.y);
  }
  // Her bubble: white art, dark words inside it; the player's: pink art, white words inside it.
  struct Bubble {
    Engine::Object* item;
    Rgb face;
    Rgb ink;
  };
  for (const Bubble& b : {Bubble{items[1], White, Ink}, Bubble{items[2], Pink, White}, Bubble{items[4], White, Ink}}) {
    SCOPED_TRACE(b.item->Path());
    SDL_Rect face = PixelRect(*b.item->Find("Bubble/Face"));
    SDL_Rect text = PixelRect(*b.item->Find("Bubble/Text"));
    EXPECT_TRUE(Inside(face, text));
    EXPECT_TRUE(png.At(face.x + 24, face.y + face.h / 2).Near(b.face, 3)) << png.At(face.x + 24, face.y + face.h / 2);
    EXPECT_GT(png.Count(text, b.ink, 4), 400);
    EXPECT_LE(face.x + face.w, 1080 - 16);
  }
  EXPECT_TRUE(Inside(PixelRect(*items[0]->Find("Border/Face")), PixelRect(*items[0]->Find("Border/Text"))));
  // The voice note's pink play button.
  EXPECT_GT(png.Count(PixelRect(*items[3]->Find("Bubble/Play")), Pink, 20), 2500);

  // Three options, readable in their boxes; the one that costs 10 coins shows the coin.
  Engine::Object& choices = Get(std::string(Chat) + "ChoiceContainer");
  ASSERT_EQ(choices.childCount(), 3u);
  for (size_t i = 0; i < choices.childCount(); ++i) {
    Engine::Object& box = *choices.child(i);
    SCOPED_TRACE(box.Path());
    EXPECT_TRUE(Inside(PixelRect(box), PixelRect(*box.Find("Text"))));
    EXPECT_GT(png.Count(PixelRect(*box.Find("Text")), Ink, 4), 400);
    bool priced = box.Find("Icon")->activeInHierarchy();
    EXPECT_EQ(priced, i == 1);
    if (priced) {
      EXPECT_EQ(box.Find("Price")->GetComponent<Engine::Label>()->text(), "10");
      EXPECT_GT(png.Count(PixelRect(*box.Find("Icon")), Gold, 40), 600);
    }
  }
  ExpectNothingCutOff();
}

TEST_F(ChatScreenshot, PicturesShowInTheirBubblesAndALockedOneOffersItsPrice) {
  Png png(Shoot(SekarWith({"spawnChat(LeftChat;\"Ini pemandangan dari balik meja kasir\")",
                           "spawnImage(ChatPhotoRight;\"sekar_monstera\";600;800;0C)",
                           "spawnImage(ChatPhotoLeft;\"sekar_rainy_window\";600;800;15C)"}) +
                    "tap \"Aku temani lewat pesan\"\nwait 4\n",
                "pictures"));
  ASSERT_TRUE(png.ok());
  std::vector<Engine::Object*> items = Items();
  ASSERT_GE(items.size(), 4u);
  Engine::Object& mine = *items[1];
  Engine::Object& hers = *items[2];
  ASSERT_EQ(mine.name(), "ChatPhotoRight");
  ASSERT_EQ(hers.name(), "ChatPhotoLeft");
  // The player's picture on the right, hers on the left after her picture's column.
  SDL_Rect picture = PixelRect(*mine.Find("Border"));
  EXPECT_GT(picture.x + picture.w / 2, 540);
  SDL_Rect photo = PixelRect(*hers.Find("Border/Photo"));
  EXPECT_LT(photo.x + photo.w / 2, 540);
  EXPECT_TRUE(Inside(PixelRect(*hers.Find("Border")), photo));
  // Locked: darkened, with the coin, the price and the pink unlock button readable on it.
  Engine::Object& lock = *hers.Find("Border/Photo/Locked");
  ASSERT_TRUE(lock.activeInHierarchy());
  EXPECT_EQ(lock.Find("Price")->GetComponent<Engine::Label>()->text(), "15");
  EXPECT_EQ(lock.Find("BuyButton/Label")->GetComponent<Engine::Label>()->text(), "Buka");
  EXPECT_GT(png.Count(PixelRect(*lock.Find("Icon")), Gold, 40), 600);
  EXPECT_GT(png.Count(PixelRect(*lock.Find("Price")), White, 8), 300);
  EXPECT_GT(png.Count(PixelRect(*lock.Find("BuyButton")), Pink, 16), 8000);
  // Her answer came after the pictures, below them.
  EXPECT_GT(PixelRect(*items[3]).y, PixelRect(hers).y + PixelRect(hers).h - 1);
  ExpectNothingCutOff();
}

TEST_F(ChatScreenshot, AReplyButtonShowsThePlayersLineAndTheSendArrowAndAQuietOneDots) {
  struct Case {
    const char* name;
    int step;  // the reply is the step before
    const char* episode;
    const char* line;
  };
  // Her second episode's reply, and Laras's reply with nothing to say ("System.Skip").
  for (const Case& c : {Case{"reply", 5, "Episode 2", "Suaramu lebih menenangkan dari hujannya"},
                        Case{"quiet", 4, "Episode 1", "......"}}) {
    SCOPED_TRACE(c.name);
    std::string who = c.step == 4 ? "Laras" : "Sekar";
    std::string script = std::string(Returning) + "pref int Swoonix_Matched_Laras 1\n" +
                         "pref string " + who + "_Swoonix_Episode_Selected \"" + c.episode + "\"\n" +
                         "pref int StepNumber_History_Conversation_Data_" + who + " " + std::to_string(c.step) +
                         "\n" + ToChatApp + "tap ChatTab\nwait 0.5\ntap " + who + "\nwait 1.5\n";
    Png png(Shoot(script, c.name));
    ASSERT_TRUE(png.ok());
    Engine::Object& choices = Get("Canvas/Panels/" + who + "/ChoiceContainer");
    ASSERT_EQ(choices.childCount(), 1u);
    Engine::Object& box = *choices.child(0);
    EXPECT_EQ(box.Find("Text")->GetComponent<Engine::Label>()->text(), c.line);
    EXPECT_FALSE(box.Find("Price")->activeInHierarchy());
    SDL_Rect send = PixelRect(*box.Find("Send"));
    EXPECT_TRUE(Inside(PixelRect(box), send));
    EXPECT_GT(png.Count(send, Pink, 16), 2000);
    EXPECT_GT(png.Count(send, White, 8), 40);  // the arrow
    EXPECT_GT(png.Count(PixelRect(*box.Find("Text")), Ink, 4), std::string(c.line) == "......" ? 40 : 400);
    EXPECT_FALSE(Overlap(PixelRect(*box.Find("Text")), send));
    ExpectNothingCutOff();
  }
}

TEST_F(ChatScreenshot, TheCooldownPanelShowsHerAbsenceTheCountdownAndTheSkipPrice) {
  // Sekar one line before the 20-coin, 120 s cooldown of her first episode.
  Png png(Shoot(std::string(Returning) +
                    "pref string Sekar_Swoonix_Episode_Selected \"Episode 1\"\n"
                    "pref int StepNumber_History_Conversation_Data_Sekar 18\n" +
                    ToChatApp + OpenSekar,
                "cooldown"));
  ASSERT_TRUE(png.ok());
  std::string panel = std::string(Chat) + "CooldownPanel/Box/";
  EXPECT_EQ(LabelOf(panel + "Title").text(), "Sekar akan segera kembali");
  EXPECT_EQ(LabelOf(panel + "Countdown").text().substr(0, 3), "01:");
  EXPECT_EQ(LabelOf(panel + "SkipButton/Price").text(), "20");
  EXPECT_EQ(LabelOf(panel + "SkipButton/Label").text(), "Jangan tunggu");
  EXPECT_GT(png.Count(PixelRect(Get(panel + "Countdown")), ToRgb(LabelOf(panel + "Countdown").color), 4), 1500);
  EXPECT_GT(png.Count(PixelRect(Get(panel + "Title")), Ink, 4), 800);
  EXPECT_GT(png.Count(PixelRect(Get(panel + "SkipButton/Label")), White, 8), 500);
  EXPECT_GT(png.Count(PixelRect(Get(panel + "SkipButton/Icon")), Gold, 40), 600);
  // The box on screen, over a dimmed chat.
  SDL_Rect box = PixelRect(Get(std::string(Chat) + "CooldownPanel/Box"));
  EXPECT_TRUE(Inside({0, 0, 1080, 1920}, box));
  Rgb dimmed = png.At(box.x / 2, box.y + box.h / 2);
  EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, 3 * 200) << dimmed;
  ExpectNothingCutOff();
}

TEST_F(ChatScreenshot, TheCoinShopOverTheChatAppHasReadableRowsInsideItsPanel) {
  Png png(Shoot(std::string(Returning) + ToChatApp + "tap CoinButton\nwait 0.6\n", "shop"));
  ASSERT_TRUE(png.ok());
  Engine::Object& panel = DialogPanel();
  Engine::Object* title = panel.Find("Title");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->GetComponent<Engine::Label>()->text(), "Toko Koin");
  EXPECT_GT(png.Count(PixelRect(*title), ToRgb(title->GetComponent<Engine::Label>()->color), 4), 1500);
  SDL_Rect inside = PixelRect(panel);
  EXPECT_TRUE(Inside({0, 0, 1080, 1920}, inside));
  for (int i = 0; i < 3; ++i) {
    Engine::Object* row = panel.Find("ExchangeCoin" + std::to_string(i));
    ASSERT_TRUE(row) << i;
    EXPECT_TRUE(Inside(inside, PixelRect(*row))) << i;
    // Dark words on the light row.
    Engine::Label& words = *row->Find("Label")->GetComponent<Engine::Label>();
    EXPECT_GT(png.Count(PixelRect(*row), ToRgb(words.color), 4), 800) << i;
    if (i > 0) {
      EXPECT_FALSE(Overlap(PixelRect(*row), PixelRect(*panel.Find("ExchangeCoin" + std::to_string(i - 1)))));
    }
  }
  EXPECT_GT(png.Count(PixelRect(*panel.Find("CoinBalanceIcon")), Gold, 40), 600);
  EXPECT_TRUE(Inside(inside, PixelRect(*panel.Find("Close"))));
  ExpectNothingCutOff();
}

TEST_F(ChatScreenshot, TheMainMenuInEnglishShowsItsTaglineAndTheWayIntoTheChatApp) {
  std::filesystem::path save = dir / "en.db";
  ChooseEnglish(save);
  Png png(Shoot("until Swoonix 10\nwait 0.6\n", "menu-en", save));
  ASSERT_TRUE(png.ok());
  EXPECT_EQ(LabelOf("Canvas/Tagline").text(), "Find your true love");
  EXPECT_GT(png.Count(PixelRect(Get("Canvas/Tagline")), ToRgb(LabelOf("Canvas/Tagline").color), 4), 500);
  // The play button's white caption on its pink face, all inside the button.
  Engine::Object& play = Get("Canvas/PlayButton");
  EXPECT_EQ(LabelOf("Canvas/PlayButton/Label").text(), "START BRO");
  EXPECT_GT(png.Count(PixelRect(play), White, 8), 1500);
  EXPECT_GT(png.Count(PixelRect(play), Pink, 12), 20000);
  EXPECT_TRUE(Inside(PixelRect(play), PixelRect(Get("Canvas/PlayButton/Label"))));
  ExpectNothingCutOff();
}

// Every screen a player reaches, in both languages: no text runs out of its box or off screen.
TEST_F(ChatScreenshot, NothingIsCutOffOnAnyScreenInEitherLanguage) {
  const std::vector<std::pair<const char*, std::string>> screens = {
      {"menu", "until Swoonix 10\nwait 0.6\n"},
      {"language", "until Swoonix 10\nwait 0.6\ntap LanguageButton\nwait 0.5\n"},
      {"deck", ToChatApp},
      {"matches", std::string(Returning) + ToChatApp + "tap MatchButton\nwait 0.5\n"},
      {"list", std::string(Returning) + ToChatApp + "tap ChatTab\nwait 0.5\n"},
      {"chat", SekarWith({"spawnChat(LeftChat;\"Pagi! Kamu yang tadi pesan es kopi susu tanpa gula, kan?\")"})},
      {"reset", SekarWith({"spawnChat(LeftChat;\"Pagi!\")"}) + "tap ResetButton\nwait 0.5\n"},
      {"short", "pref int Currency_Balance_0 0\n" +
                    SekarWith({"spawnImage(ChatPhotoLeft;\"sekar_rainy_window\";600;800;15C)"}) +
                    "tap BuyButton\nwait 0.5\n"},
      {"diamonds", std::string(Returning) + ToChatApp + "tap DiamondButton\nwait 0.6\n"},
      {"celebration", std::string(ToChatApp) + "tap LikeButton\nwait 2.6\n"},
  };
  for (const char* language : {"id", "en"}) {
    for (const auto& [name, script] : screens) {
      SCOPED_TRACE(std::string(language) + " " + name);
      std::filesystem::path save = dir / (std::string(language) + name + ".db");
      if (std::string(language) == "en") ChooseEnglish(save);
      Shoot(script, std::string(language) + "-" + name, save);
      ExpectNothingCutOff();
    }
  }
}

}  // namespace
