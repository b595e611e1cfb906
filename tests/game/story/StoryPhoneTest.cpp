// The story's phone: the in-story chat and the phone screen, built as a story scene builds them,
// with the game's content (story photo records, avatars, icons) and its service layer.
#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/flowchart/EpisodeReader.h"
#include "engine/flowchart/Flowchart.h"
#include "engine/flowchart/SayDialog.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/economy/Dialog.h"
#include "game/economy/DialogController.h"
#include "game/economy/GameMasterPrefab.h"
#include "game/shared/Toast.h"
#include "game/infra/BaseController.h"
#include "game/scenes/SceneParts.h"
#include "game/story/ChattingManager.h"
#include "game/story/ImageConversation.h"
#include "game/scenes/StoryPhone.h"
#include "game/story/StoryPhoto.h"
#include "game/story/StoryStaging.h"
#include "tests/support/SceneFixture.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// The store knows a picture by two names: its sprite name makes the key "<name>_Unlocked", and its
// record number makes "Album_<number>" and "Photo_Date_Sort<number>". Each name here must stay
// paired with its own record, or the filing checks read a key that nothing writes.
constexpr const char* ChatPicture = "story_sekar_rain";  // Room/Album_Story/1001
constexpr const char* ChatPictureRecord = "1001";
constexpr const char* Photo = "story_sekar_apron";  // 1002
constexpr const char* PhotoRecord = "1002";

// Builds a small story scene for each test and then drives the chat and the phone directly,
// reading results from the scene, the toast, the open dialog and the saved values. Tests find
// objects by path, so the names given in Load have to match the paths used further down.
class StoryPhoneTest : public SceneFixture {
 protected:
  // The runtime is restarted with the content root first and the scene is loaded after it, because
  // the tests name real sprites and photo records from that content.
  void SetUp() override {
    Engine::RuntimeConfig config = DefaultConfig();
    config.contentRoot = ContentRoot();
    Reset(std::move(config));
    Load();
  }

  // Also called in the middle of a test to stand for coming back to the story. Saved values
  // survive it, so a purchase is still there afterwards, while the scene's objects are built anew
  // and have to be fetched again. It does not reset advanced.
  void Load() {
    LoadScene("PhoneTest", [](Engine::Scene& scene) {
      Engine::Runtime& r = scene.runtime();
      BaseController& controller = r.CreateObject("StoryScene").AddComponent<BaseController>();
      Engine::Object& canvas = Engine::Canvas::Create(r, "Canvas").gameObject();
      Engine::SayDialog& dialog = r.CreateObject("SayDialog").AddComponent<Engine::SayDialog>();
      dialog.gameObject().AddComponent<DialogCaller>();
      dialog.writingSpeed = 0;
      Engine::Object& click = canvas.CreateChild("SayClickArea");
      click.rect().Stretch();
      click.AddComponent<Engine::Image>().color = Engine::Color::Clear();
      click.AddComponent<Engine::SayClickArea>().dialog = &dialog;
      click.SetActive(false);
      Engine::Object& panel = canvas.CreateChild("SayPanel");
      // The image whose alpha shows whether the say box's background is hidden; the click mode
      // test looks it up by this name.
      panel.CreateChild("DialogBg").AddComponent<Engine::Image>();
      panel.SetActive(false);
      dialog.panel = &panel;
      dialog.clickArea = &click;
      canvas.CreateChild("MenuButton");
      Engine::Flowchart& flowchart = r.CreateObject("Flowchart").AddComponent<Engine::Flowchart>();
      // The flowchart is here for its variables. The tests call the chat and the phone themselves,
      // so its one-line episode is not started with the scene.
      flowchart.runOnStart = false;
      // What a priced reply records into: a kept variable, and a plain one it must refuse.
      flowchart.episode = std::make_shared<Engine::Episode>(
          Engine::ReadEpisode("var kept bool lantern = false\nvar bool plain = false\n== Start\n: x\n", "phone.txt")
              .episode);
      // Becomes the first part of the store key of a kept variable: lantern is saved as
      // "PhoneTest_Kept_lantern", the key the priced reply tests read.
      flowchart.keptScope = "PhoneTest";
      // Comes after the dialog has its panel and click area and the flowchart has its episode and
      // scope, since the phone is handed both as they stand here.
      BuildStoryPhone(r, canvas, dialog, flowchart, "PhoneTest");
      SceneParts::AddSceneServices(r, controller);
    });
    // Instantiated only when there is no controller yet, so a test that loads the scene several
    // times does not add another one each time.
    if (!DialogController::instance) runtime().Instantiate(MakeGameMaster(), nullptr, "GameMaster");
    // A shop left open by an earlier case closes; the scene's fader uncovers the screen.
    if (Dialog* open = DialogController::instance->current()) open->Close();
    RunFor(1);
  }

  // These look their object up on each call instead of keeping a pointer, so they stay right after
  // a second Load.
  ChattingManager& chat() { return *Get("Canvas/ChattingManager").GetComponent<ChattingManager>(); }
  ImageConversation& phone() { return *Get("Canvas/ImageConversation").GetComponent<ImageConversation>(); }
  Engine::SayDialog& dialog() { return *Get("SayDialog").GetComponent<Engine::SayDialog>(); }
  Engine::Prefs& prefs() { return runtime().prefs(); }
  // The template decides how a message behaves: one from LeftChat waits behind a typing bubble,
  // one from RightChat is posted at once. A bubble keeps its template's name, which is what
  // Bubbles() reports.
  Engine::Object* Template(const char* name) { return &Get(std::string("Canvas/ChattingManager/PhoneTemplates/") + name); }

  // A line the story waits on; every continue is counted and says the next line at once, so a
  // second continue would move the story on twice.
  void SayAndCount() {
    Engine::SayDialog::Line line;
    line.text = "line " + std::to_string(advanced);
    dialog().Say(line, [this] {
      ++advanced;
      SayAndCount();
    });
  }

  // Each bubble as "<template>:<text>".
  std::vector<std::string> Bubbles() {
    std::vector<std::string> out;
    // Text bubbles give their sentence and picture bubbles their photo name. A bubble with neither
    // component is left out, so the result can be shorter than the chat's own list.
    for (Engine::Object* b : chat().Bubbles()) {
      if (auto* box = b->GetComponent<ChatBoxBehavior>()) out.push_back(b->name() + ":" + box->chatSentence);
      else if (auto* image = b->GetComponent<ChatImageBehavior>()) out.push_back(b->name() + ":" + image->photoName);
    }
    return out;
  }

  // Balances are written straight to the store: currency 0 is coins and 1 is diamonds, the same
  // numbers a choice box keeps in its currency field. Call it after any DeleteAll, which would
  // wipe them.
  void SetBalances(int coins, int diamonds) {
    prefs().SetInt("Currency_Balance_0", coins);
    prefs().SetInt("Currency_Balance_1", diamonds);
  }
  // The default of -1 tells a balance that was never written from one that is really 0.
  int Coins() { return prefs().GetInt("Currency_Balance_0", -1); }
  int Diamonds() { return prefs().GetInt("Currency_Balance_1", -1); }
  // Gives an empty string both when there is no toast and when its text is blank, so a row that
  // expects "" checks that no message is up.
  std::string ToastText() { return Toast::instance && Toast::instance->toastText ? Toast::instance->toastText->text() : ""; }
  // Returns the type of the open dialog as a number, or -1 when none is open, to match the dialog
  // column of BuyCase.
  int ShownDialog() {
    Dialog* d = DialogController::instance ? DialogController::instance->current() : nullptr;
    return d ? static_cast<int>(d->dialogType) : -1;
  }

  // Number of continues so far. A test that loads the scene once per case has to set it back to 0
  // itself.
  int advanced = 0;
};

// ---------------------------------------------------------------------------------------------
// The in-story chat.

TEST_F(StoryPhoneTest, HerMessageFollowsTheTypingBubbleAfterTheDrawnDelayAndHisIsPostedAtOnce) {
  // Equal bounds take the chance out of the draw: the delay is exactly 1.5 s, which is 90 frames
  // at 60 a second. The bubble must still be typing after 89 frames and be replaced on the next.
  chat().minRand = chat().maxRand = 1.5f;
  chat().SpawnChat(Template("LeftChat"), "Sekar", "Hai");
  EXPECT_THAT(Bubbles(), ElementsAre("WaitChat:...."));
  RunFrames(89);  // 1.4833 s
  EXPECT_THAT(Bubbles(), ElementsAre("WaitChat:...."));
  RunFrames(1);  // 1.5000 s
  EXPECT_THAT(Bubbles(), ElementsAre("LeftChat:Hai"));

  chat().SpawnChat(Template("RightChat"), "You", "Yo");
  EXPECT_THAT(Bubbles(), ElementsAre("LeftChat:Hai", "RightChat:Yo"));
}

TEST_F(StoryPhoneTest, TheTypingDelayIsDrawnBetweenItsBoundsAndMessagesKeepTheirOrder) {
  chat().minRand = 0.5f;
  chat().maxRand = 2.0f;
  for (const char* text : {"1", "2", "3", "4", "5", "6"}) chat().SpawnChat(Template("LeftChat"), "Sekar", text);
  // Just under the lower bound of 0.5 s, so whatever was drawn, none of the six messages may be
  // out yet.
  RunFor(0.49);
  EXPECT_EQ(Bubbles().size(), 6u);
  for (const std::string& b : Bubbles()) EXPECT_EQ(b, "WaitChat:....");
  // Six delays of at most 2 s add up to 12 s, so this wait is long enough even if the messages are
  // typed one after another. The order is then checked whatever the draws were.
  RunFor(12.1);
  EXPECT_THAT(Bubbles(), ElementsAre("LeftChat:1", "LeftChat:2", "LeftChat:3", "LeftChat:4", "LeftChat:5", "LeftChat:6"));
}

TEST_F(StoryPhoneTest, TheChatKeepsItsNewestBubblesOnly) {
  // With 410 posts and room for 400, the ten oldest, "0" to "9", are dropped and "10" becomes the
  // first. RightChat bubbles have no typing delay, so all of them are in the list at once.
  for (int i = 0; i < 410; ++i) chat().SpawnChat(Template("RightChat"), "You", std::to_string(i));
  RunFrames(1);
  std::vector<std::string> bubbles = Bubbles();
  ASSERT_EQ(bubbles.size(), 400u);
  EXPECT_EQ(bubbles.front(), "RightChat:10");
  EXPECT_EQ(bubbles.back(), "RightChat:409");
}

TEST_F(StoryPhoneTest, AChoiceIsStoredUnderItsKeyPostedAsHisBubbleAndAdvancesTheStoryOnce) {
  struct Case {
    const char* sentence;
    const char* shown;
    std::vector<std::string> bubbles;
    bool tap;
  };
  // "System.Skip" is a reply that says nothing: the box shows dots and no bubble is posted, yet
  // the raw sentence is stored under the key and the story still moves on. The other two rows
  // differ in how the choice is made, by a real click or by two direct calls.
  for (const Case& c : {Case{"Latte dengan hati", "Latte dengan hati", {"RightChat:Latte dengan hati"}, true},
                        Case{"System.Skip", "......", {}, false}, Case{"Latte", "Latte", {"RightChat:Latte"}, false}}) {
    SCOPED_TRACE(c.sentence);
    Load();
    // Load leaves the count of the previous case in place, and each case expects exactly one
    // continue.
    advanced = 0;
    EXPECT_EQ(chat().currentDialog, &Get("SayDialog"));
    SayAndCount();
    chat().SetChoice(true, "Reply_Key");
    chat().SpawnChoice(Template("ChoiceChat"), "You", c.sentence);
    chat().SpawnChoice(Template("ChoiceChat"), "You", "Other");
    // While replies are on offer, a tap on the say area must not continue the story, or the player
    // could pass the question without an answer. The mode goes back to ClickAnywhere once a reply
    // is chosen.
    EXPECT_EQ(dialog().clickMode, Engine::ClickMode::Disabled);
    EXPECT_FALSE(Get("Canvas/SayClickArea").activeSelf());
    auto* first = chat().choice.front()->GetComponent<ChoiceBoxBehavior>();
    EXPECT_EQ(first->chatSentenceText->text(), c.shown);
    RunFrames(1);

    if (c.tap) {
      // Both boxes are named ChoiceChat, and the path leads to the first of them. The stored
      // sentence below confirms it, since the second box would store "Other".
      Click("Canvas/ChattingManager/ChoicePanel/ChoiceContainer/ChoiceChat/Border");
    } else {
      // Two taps in one frame choose once.
      first->SelectItemChatting();
      first->SelectItemChatting();
    }
    RunFor(2);
    EXPECT_EQ(prefs().GetString("Reply_Key"), c.sentence);
    EXPECT_EQ(Bubbles(), c.bubbles);
    EXPECT_EQ(advanced, 1);
    EXPECT_EQ(dialog().clickMode, Engine::ClickMode::ClickAnywhere);
    EXPECT_TRUE(chat().choice.empty());
    EXPECT_FALSE(Get("Canvas/ChattingManager/ChoicePanel").activeSelf());
    EXPECT_EQ(Get("Canvas/ChattingManager/ChoicePanel/ChoiceContainer").childCount(), 0u);
  }
}

// Every screen the story waits on says what to tap: the chat waiting for a tap, a reply to pick,
// the call's heart, a photo to close. A line on show in the say box has its own "next" mark.
TEST_F(StoryPhoneTest, EveryWaitingScreenSaysWhatToTap) {
  struct Case {
    const char* what;
    std::function<void()> stage;
    const char* hint;  // "" for none
  };
  // The last argument is false here, which leaves the say dialog on ClickAnywhere, so a tap still
  // continues the story. The heart case passes true, which disables that tap and leaves the button
  // as the way on.
  auto inChat = [this] {
    chat().SetDialogInvisible(&Get("SayDialog"), true, false);
    chat().SetChat(true);
  };
  const std::vector<Case> cases{
      {"a line in the say box", [] {}, ""},
      {"her chat waits for a tap", inChat, "Ketuk untuk lanjut"},
      {"she is still typing",
       [&] {
         inChat();
         // Five seconds keeps the typing bubble up well past the three frames the case runs, so
         // the missing hint belongs to the typing state.
         chat().minRand = chat().maxRand = 5;
         chat().SpawnChat(Template("LeftChat"), "Sekar", "Hai");
       },
       ""},
      {"replies on offer",
       [&] {
         inChat();
         chat().SetChoice(true, "Reply_Key");
         chat().SpawnChoice(Template("ChoiceChat"), "You", "Halo");
       },
       "Ketuk balasan untuk mengirimnya"},
      {"the call's heart, the box put away",
       [this] {
         chat().SetDialogInvisible(&Get("SayDialog"), true, true);
         phone().SpawnAndChangeObject("Answer_Button", "like", true, 220, 220, 0, -200, 0, "", 0);
       },
       "Ketuk hati untuk menjawab"},
      {"another button on the phone",
       [this] { phone().SpawnAndChangeObject("Map_Button", "coin", true, 220, 220, 0, -200, 0, "", 0); },
       "Ketuk tombol di ponsel"},
      {"a photo on the phone",
       [this] { phone().SpawnPaidObject("Photo_PaidObject", Photo, true, 0, 0, 0, 0, "2D", 0); },
       "Beli fotonya, atau tutup untuk lanjut"},
      {"a photo bought before",
       [this] {
         // Setting the flag by hand stands for an earlier purchase. Load does not clear it, so
         // this row has to stay after the one that offers the same photo for sale.
         prefs().SetInt(std::string(Photo) + "_Unlocked", 1);
         phone().SpawnPaidObject("Photo_PaidObject", Photo, true, 0, 0, 0, 0, "2D", 0);
       },
       "Tutup fotonya untuk lanjut"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load();
    // Gives the freshly loaded dialog a line to wait on. Without a waiting line there is no tap to
    // ask for, and the hint would stay hidden whatever the case stages.
    SayAndCount();
    c.stage();
    RunFrames(3);
    Engine::Object& pill = Get("Canvas/TapHint");
    // A hint of "" has the terminator as its first character, so the comparison is false and the
    // pill must be off. The label is then not checked.
    EXPECT_EQ(pill.activeSelf(), *c.hint != 0);
    if (*c.hint) {
      EXPECT_EQ(Get("Canvas/TapHint/Label").GetComponent<Engine::Label>()->text(), c.hint);
    }
    // Only the photo is for sale here: its currency's balance shows with it.
    EXPECT_EQ(Get("Canvas/StoryBalance").activeSelf(), std::string(c.what) == "a photo on the phone");
  }
  // The tap it asks for moves the story on; with nothing waiting the hint goes.
  Load();
  SayAndCount();
  inChat();
  RunFrames(2);
  EXPECT_TRUE(Get("Canvas/TapHint").activeSelf());
  // The tap lands on the chat itself and not on the say click area: the open chat has to pass it
  // on to the dialog as a continue.
  Click("Canvas/ChattingManager/ChattingPanel/ChatView");
  RunFrames(2);
  EXPECT_EQ(advanced, 1);
  dialog().Hide();
  RunFrames(2);
  EXPECT_FALSE(Get("Canvas/TapHint").activeSelf());
}

// A reply with a price is paid when chosen. Short of it, the player hears the price, the shop
// opens, nothing is said or stored, and the replies come back; paid, it is posted once and its
// kept variable is stored in the same frame.
TEST_F(StoryPhoneTest, APricedReplyIsPostedOnlyOncePaidAndTheBalanceShowsWhileItIsOnOffer) {
  // Both balances start at zero so that the first try at a price of 2 diamonds falls short.
  SetBalances(0, 0);
  SayAndCount();
  chat().SetChat(true);
  chat().SetChoice(true, "Lantern_Key");
  // "2D" is the price, "Emas" the reply and "lantern" the kept variable that records the purchase.
  // It is spawned before the free reply, so it is the front of the list and also the box that the
  // click path below finds.
  chat().SpawnPricedChoice(Template("ChoiceChat"), "You", "2D", "Emas", "lantern");
  chat().SpawnChoice(Template("ChoiceChat"), "You", "Kertas");
  RunFrames(2);
  auto* priced = chat().choice.front()->GetComponent<ChoiceBoxBehavior>();
  auto* free = chat().choice.back()->GetComponent<ChoiceBoxBehavior>();
  EXPECT_TRUE(priced->priceRow->activeSelf());
  EXPECT_EQ(priced->priceText->text(), "2");
  EXPECT_EQ(priced->priceImage->sprite->name, "diamond");
  EXPECT_FALSE(free->priceRow->activeSelf());
  // The balance of the currency on offer, in the corner.
  Engine::Object& balance = Get("Canvas/StoryBalance");
  EXPECT_TRUE(balance.activeSelf());
  EXPECT_EQ(Get("Canvas/StoryBalance/Amount").GetComponent<Engine::Label>()->text(), "0");
  EXPECT_EQ(Get("Canvas/StoryBalance/Icon").GetComponent<Engine::Image>()->sprite->name, "diamond");

  Click("Canvas/ChattingManager/ChoicePanel/ChoiceContainer/ChoiceChat/Border");
  RunFrames(2);
  EXPECT_EQ(ToastText(), "Balasan ini seharga 2 berlian. Kamu punya 0.");
  EXPECT_EQ(ShownDialog(), static_cast<int>(DialogType::ShopDiamond));
  EXPECT_TRUE(Bubbles().empty());
  EXPECT_FALSE(prefs().HasKey("Lantern_Key"));
  EXPECT_FALSE(prefs().HasKey("PhoneTest_Kept_lantern"));
  EXPECT_EQ(advanced, 0);
  // Closing the shop hands the screen back to the story. The second that follows gives the replies
  // time to return before they are counted.
  DialogController::instance->CloseCurrentDialog();
  RunFor(1);
  ASSERT_EQ(chat().choice.size(), 2u);
  EXPECT_TRUE(Get("Canvas/ChattingManager/ChoicePanel").activeSelf());

  // Topped up, the same reply goes through: paid once, said once.
  SetBalances(0, 5);
  RunFrames(1);
  EXPECT_EQ(Get("Canvas/StoryBalance/Amount").GetComponent<Engine::Label>()->text(), "5");
  // This is the same box that was refused earlier. The test relies on a refusal keeping the reply
  // objects, because a rebuilt list would leave this pointer dangling.
  priced->SelectItemChatting();
  // The debit and the record in one frame: both are in the store before the frame ends.
  EXPECT_EQ(Diamonds(), 3);
  EXPECT_EQ(prefs().GetInt("PhoneTest_Kept_lantern", 0), 1);
  // A second tap in the same frame must not pay again: 5 minus 2 leaves 3, while a double charge
  // would leave 1.
  priced->SelectItemChatting();
  RunFor(1);
  EXPECT_EQ(Diamonds(), 3);
  EXPECT_EQ(prefs().GetString("Lantern_Key"), "Emas");
  EXPECT_EQ(Bubbles(), std::vector<std::string>{"RightChat:Emas"});
  EXPECT_EQ(advanced, 1);
  EXPECT_FALSE(balance.activeSelf());
  EXPECT_TRUE(Get("Flowchart").GetComponent<Engine::Flowchart>()->GetBooleanVariable("lantern"));

  // Offered again in a new scene (a resume, or after a kill): the kept variable comes back from
  // the store, and what was bought is his, with no price.
  Load();
  // This flowchart is a new object whose episode declares lantern as false, so a true value can
  // only have come from the store.
  EXPECT_TRUE(Get("Flowchart").GetComponent<Engine::Flowchart>()->GetBooleanVariable("lantern"));
  SayAndCount();
  chat().SetChoice(true, "Lantern_Key");
  chat().SpawnPricedChoice(Template("ChoiceChat"), "You", "2D", "Emas", "lantern");
  RunFrames(1);
  auto* again = chat().choice.front()->GetComponent<ChoiceBoxBehavior>();
  EXPECT_FALSE(again->priceRow->activeSelf());
  // Choosing it again still stores the reply and posts it like a free one, but the balance must
  // stay at 3.
  again->SelectItemChatting();
  RunFor(1);
  EXPECT_EQ(Diamonds(), 3);
  EXPECT_EQ(prefs().GetString("Lantern_Key"), "Emas");
}

// A store at its key limit still takes the debit (a number is always updated) but not a new key:
// the reply is not sold then, so nobody pays for a purchase the store cannot hold.
TEST_F(StoryPhoneTest, APricedReplyIsNotSoldWhenTheStoreCannotHoldItsRecord) {
  SetBalances(10, 5);
  // Adds new keys until the store has no room left. The balances are written before this loop
  // because their keys need room too; afterwards a debit only updates a key that exists.
  for (int i = 0; prefs().roomKeys() > 0; ++i) prefs().SetInt("filler" + std::to_string(i), i);
  SayAndCount();
  chat().SetChat(true);
  chat().SetChoice(true, "Lantern_Key");
  chat().SpawnPricedChoice(Template("ChoiceChat"), "You", "2D", "Emas", "lantern");
  RunFrames(2);
  // Starts after the reply is on offer, so the log holds what the attempt to buy wrote and not
  // messages from the setup.
  Engine::LogCapture log;
  chat().choice.front()->GetComponent<ChoiceBoxBehavior>()->SelectItemChatting();
  RunFor(1);
  EXPECT_EQ(Diamonds(), 5);
  EXPECT_FALSE(prefs().HasKey("PhoneTest_Kept_lantern"));
  EXPECT_TRUE(Bubbles().empty());
  EXPECT_TRUE(log.Contains("could not be recorded; not sold")) << log.text();
}

// Never sold by mistake: not for free (a price that cannot be read) and not without a kept record
// (a Menu or a kill would charge again).
TEST_F(StoryPhoneTest, AReplyWhosePriceCannotBeReadOrWhosePurchaseIsNotKeptIsNotOffered) {
  struct Case {
    const char* price;
    const char* kept;
    bool offered;
    int currency;
  };
  // Among the offered rows, C gives currency 0 and K gives 2, while "0D" costs nothing and so has
  // no currency (-1) and needs no kept variable. The refused rows have either a price that cannot
  // be read, including an empty one, or a variable that is not kept: "plain" is declared without
  // kept, "nothing" is not declared, and the last names none.
  for (const Case& c : {Case{"15C", "lantern", true, 0}, Case{"1K", "lantern", true, 2}, Case{"0D", "", true, -1},
                        Case{"2X", "lantern", false, -1}, Case{"D", "lantern", false, -1},
                        Case{"", "lantern", false, -1}, Case{"-3C", "lantern", false, -1},
                        Case{"15C", "plain", false, -1}, Case{"15C", "nothing", false, -1},
                        Case{"15C", "", false, -1}}) {
    SCOPED_TRACE(std::string(c.price) + " " + c.kept);
    Load();
    Engine::LogCapture log;
    chat().SpawnPricedChoice(Template("ChoiceChat"), "You", c.price, "Beli", c.kept);
    // An assertion that stops the test, because front() below may not be called on an empty list.
    ASSERT_EQ(chat().choice.size(), c.offered ? 1u : 0u);
    if (c.offered) {
      EXPECT_EQ(chat().choice.front()->GetComponent<ChoiceBoxBehavior>()->currency, c.currency);
    } else {
      EXPECT_TRUE(log.Contains("is left out"));
    }
  }
}

TEST_F(StoryPhoneTest, TheSayDialogBackgroundHidesAndItsClickModeFollows) {
  struct Case {
    bool set, chatsystem;
    float alpha;
    Engine::ClickMode mode;
  };
  Engine::Image& bg = *Get("Canvas/SayPanel/DialogBg").GetComponent<Engine::Image>();
  // The last flag counts only while the background is hidden: hidden with the chat system on
  // disables the tap, hidden without it leaves ClickAnywhere. Showing the background again
  // restores both the alpha and the tap, even with the flag set.
  for (const Case& c : {Case{true, true, 0, Engine::ClickMode::Disabled}, Case{true, false, 0, Engine::ClickMode::ClickAnywhere},
                        Case{false, true, 1, Engine::ClickMode::ClickAnywhere}}) {
    chat().SetDialogInvisible(&Get("SayDialog"), c.set, c.chatsystem);
    EXPECT_EQ(bg.color.a, c.alpha);
    EXPECT_EQ(dialog().clickMode, c.mode);
    EXPECT_EQ(chat().dialogInputsystem, &dialog());
  }
}

TEST_F(StoryPhoneTest, APriceIsANumberFollowedByTheLetterOfItsCurrency) {
  struct Case {
    const char* text;
    bool valid, free, coin;
    int amount;
  };
  // A price that cannot be read comes back as not valid, not free, in coins and with amount 0,
  // whatever its letter was. So amount 0 alone does not mean free: "C" and "0D" both have it, but
  // only the second is free. "99999999999D" does not fit in an int and is refused rather than cut
  // down.
  const Case cases[] = {
      {"15C", true, false, true, 15},  {"15D", true, false, false, 15}, {"", true, true, true, 0},
      {"0D", true, true, false, 0},    {"C", false, false, true, 0},    {"15", false, false, true, 0},
      {"15X", false, false, true, 0},  {"1.5C", false, false, true, 0}, {"D15C", false, false, true, 0},
      {"5DC", false, false, true, 0},  {"-5C", false, false, true, 0},  {"99999999999D", false, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    StoryPrice p = StoryPrice::Read(c.text, true);
    EXPECT_EQ(p.valid, c.valid);
    EXPECT_EQ(p.free, c.free);
    EXPECT_EQ(p.coin, c.coin);
    EXPECT_EQ(p.amount, c.amount);
  }
}

// One purchase: the price and the balances before it, then what must be left. An empty toast means
// no message and a dialog of -1 means none is open. Both the chat picture and the phone photo
// tests use it.
struct BuyCase {
  const char* price;
  int coins, diamonds;
  bool bought;
  int coinsAfter, diamondsAfter;
  const char* toast;
  bool shortagePanel;
  int dialog;
};

TEST_F(StoryPhoneTest, BuyingAChatPictureDebitsOnlyWhenItIsBoughtAndFilesItOnce) {
  // The rows sit on the edge of each price: 15 buys at 15 and 14 does not. A shortage in one
  // currency is never made up from the other, so 40 coins do not help with 14 diamonds. In the
  // chat, too few coins opens a panel and too few diamonds opens the diamond shop.
  const BuyCase cases[] = {
      {"15C", 15, 0, true, 0, 0, "Photo bought!", false, -1},
      {"15C", 14, 3, false, 14, 3, "Insufficient coin!", true, -1},
      {"15D", 0, 15, true, 0, 0, "Photo bought!", false, -1},
      {"15D", 40, 14, false, 40, 14, "Insufficient diamond!", false, static_cast<int>(DialogType::ShopDiamond)},
      {"", 0, 0, true, 0, 0, "Photo bought!", false, -1},
      {"abcC", 100, 100, false, 100, 100, "", false, -1},
  };
  for (const BuyCase& c : cases) {
    SCOPED_TRACE(c.price);
    // Clears the purchase of the row before, which would otherwise open this picture already
    // unlocked and leave the counters above 1. The balances are set after this, or they would be
    // wiped as well.
    prefs().DeleteAll();
    Load();
    SetBalances(c.coins, c.diamonds);
    Engine::LogCapture log;
    chat().SpawnChatImage(Template("ImageChat"), "Sekar", ChatPicture, 420, 560, c.price);
    auto& bubble = *chat().Bubbles().back()->GetComponent<ChatImageBehavior>();
    // The lock is on for every row, including the free picture and the one whose price cannot be
    // read. Only a successful BuyImage takes it off.
    EXPECT_TRUE(bubble.lockedObject->activeSelf());
    RunFrames(1);
    // A double tap pays once.
    bubble.BuyImage();
    bubble.BuyImage();
    RunFor(1);
    EXPECT_EQ(Coins(), c.coinsAfter);
    EXPECT_EQ(Diamonds(), c.diamondsAfter);
    EXPECT_EQ(prefs().GetInt(std::string(ChatPicture) + "_Unlocked", 0), c.bought ? 1 : 0);
    EXPECT_EQ(bubble.lockedObject->activeSelf(), !c.bought);
    EXPECT_EQ(chat().fullscreenPanel->activeSelf(), c.bought);
    EXPECT_EQ(ToastText(), c.toast);
    EXPECT_EQ(Get("Canvas/ChattingManager/InsuficientPanel").activeSelf(), c.shortagePanel);
    if (c.shortagePanel) {
      // The panel for missing coins offers the ways to get coins, so the diamond button stays
      // hidden.
      EXPECT_TRUE(chat().buttonPlayMatch3->activeSelf());
      EXPECT_TRUE(chat().buttonTopUpCoin->activeSelf());
      EXPECT_FALSE(chat().buttonTopUpDiamond->activeSelf());
    }
    EXPECT_EQ(ShownDialog(), c.dialog);
    EXPECT_EQ(prefs().GetInt(std::string("Album_") + ChatPictureRecord, 0), c.bought ? 1 : 0);
    // The plain key counts the pictures filed so far, and the key with the record number holds
    // this picture's place in that order. Both are 1 for the first picture in an emptied store.
    EXPECT_EQ(prefs().GetInt("Photo_Date_Sort", 0), c.bought ? 1 : 0);
    EXPECT_EQ(prefs().GetInt(std::string("Photo_Date_Sort") + ChatPictureRecord, 0), c.bought ? 1 : 0);
    EXPECT_EQ(prefs().GetInt("Album_Photo_Total_Story", 0), c.bought ? 1 : 0);
    EXPECT_EQ(prefs().GetInt("Album_Photo_Total_All", 0), c.bought ? 1 : 0);
    if (std::string(c.price) == "abcC") {
      EXPECT_THAT(log.text(), HasSubstr("not a number followed by C or D"));
    }
  }
}

TEST_F(StoryPhoneTest, APictureBoughtBeforeOpensWithoutItsLockAfterAReload) {
  SetBalances(50, 0);
  chat().SpawnChatImage(Template("ImageChat"), "Sekar", ChatPicture, 420, 560, "10C");
  chat().Bubbles().back()->GetComponent<ChatImageBehavior>()->BuyImage();
  RunFor(1);
  ASSERT_EQ(Coins(), 40);

  Load();
  chat().SpawnChatImage(Template("ImageChat"), "Sekar", ChatPicture, 420, 560, "10C");
  auto& bubble = *chat().Bubbles().back()->GetComponent<ChatImageBehavior>();
  EXPECT_FALSE(bubble.lockedObject->activeSelf());
  EXPECT_TRUE(chat().fullscreenPanel->activeSelf());
  EXPECT_TRUE(chat().showPicture);
  // Buying a picture that is already owned must change nothing: the coins stay at 40 (50 minus 10)
  // and the filing count stays at 1.
  bubble.BuyImage();
  RunFor(1);
  EXPECT_EQ(Coins(), 40);
  EXPECT_EQ(prefs().GetInt("Photo_Date_Sort", 0), 1);

  // Closing the full-screen view clears the picture flag once the panel has shrunk away.
  chat().SetFullScreen(false);
  // The panel is still up after 0.2 s and gone after 0.3 s in all, so the shrinking has to end
  // between the two.
  RunFor(0.2);
  EXPECT_TRUE(chat().fullscreenPanel->activeSelf());
  RunFor(0.1);
  EXPECT_FALSE(chat().fullscreenPanel->activeSelf());
  EXPECT_FALSE(chat().showPicture);
}

// The result says whether this call filed the picture, so it is true the first time and false both
// for a repeat and for a name without a record. After the three calls each counter stands at 1.
TEST_F(StoryPhoneTest, FilingAPictureTwiceCountsItOnceAndAnUnknownNameFilesNothing) {
  EXPECT_TRUE(chat().FindAndUnlockPhoto(ChatPicture));
  EXPECT_FALSE(chat().FindAndUnlockPhoto(ChatPicture));
  EXPECT_FALSE(chat().FindAndUnlockPhoto("no_such_picture"));
  EXPECT_EQ(prefs().GetInt("Photo_Date_Sort", 0), 1);
  EXPECT_EQ(prefs().GetInt("Photo_Owned", 0), 1);
  EXPECT_EQ(prefs().GetInt("Album_Photo_Total_All", 0), 1);
}

// ---------------------------------------------------------------------------------------------
// The phone screen.

TEST_F(StoryPhoneTest, AnElementsKindIsTheSecondPartOfItsName) {
  struct Case {
    const char* name;
    ImageConversation::Kind kind;
  };
  using K = ImageConversation::Kind;
  // The name is split at the underscores and only the second part counts: "a_b_Image" gives "b",
  // which is no kind, while "_Image" works with an empty first part. "Caller_" has an empty second
  // part and gives None.
  for (const Case& c : {Case{"Caller_Image", K::Image}, Case{"Caller_Text", K::Text}, Case{"Answer_Button", K::Button},
                        Case{"Photo_PaidObject", K::PaidObject}, Case{"Caller", K::None}, Case{"Caller_Video", K::None},
                        Case{"a_b_Image", K::None}, Case{"_Image", K::Image}, Case{"Caller_", K::None}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ImageConversation::SplitStringTarget(c.name), c.kind);
  }
}

TEST_F(StoryPhoneTest, AnElementIsCreatedOnceByNameAndANameWithoutAKindCreatesNothing) {
  for (int i = 0; i < 3; ++i) phone().SpawnAndChangeObject("Caller_Image", "Sekar", true, 300, 300, 0, 400, 0, "", 0.2f);
  phone().SpawnAndChangeObject("Caller_Text", "", true, 900, 100, 0, 200, 48.7f, "Sekar memanggil...", 0.2f);
  phone().SpawnAndChangeObject("Caller", "Sekar", true, 300, 300, 0, 0, 0, "", 0.2f);
  phone().SpawnAndChangeObject("Caller_Video", "Sekar", true, 300, 300, 0, 0, 0, "", 0.2f);
  phone().SpawnAndChangeObject("Caller", "Sekar", true, 300, 300, 0, 0, true, 0.2f);
  // A paid photo needs a name of the PaidObject kind. This name belongs to an existing image, so
  // the call must neither create anything nor change that image; its sprite is checked below.
  phone().SpawnPaidObject("Caller_Image", Photo, true, 0, 0, 0, 0, "2D", 0.2f);
  RunFor(0.5);
  Engine::Object& screen = Get("Canvas/ImageConversation");
  ASSERT_EQ(screen.childCount(), 2u);
  EXPECT_EQ(phone().target.size(), 2u);
  Engine::Object& image = Get("Canvas/ImageConversation/Caller_Image");
  EXPECT_EQ(image.GetComponent<Engine::Image>()->sprite->name, "Sekar");
  EXPECT_EQ(image.rect().anchoredPosition.y, 400);
  Engine::Label& text = *Get("Canvas/ImageConversation/Caller_Text").GetComponent<Engine::Label>();
  EXPECT_EQ(text.text(), "Sekar memanggil...");
  // The size is cut to a whole number and not rounded: 48.7 becomes 48.
  EXPECT_EQ(text.fontSize, 48);
}

TEST_F(StoryPhoneTest, HidingFadesOutThenSwitchesOffAndShowingAgainMidFadeKeepsItShown) {
  phone().SpawnAndChangeObject("Caller_Image", "Sekar", true, 300, 300, 0, 0, 0, "", 0.5f);
  // Kept for the whole test, since hiding switches the element off without destroying it, and
  // showing it again reuses the same object.
  Engine::Object& e = Get("Canvas/ImageConversation/Caller_Image");
  Engine::Image& image = *e.GetComponent<Engine::Image>();
  // A new element starts fully transparent, so its first fade has something to rise from and it
  // does not flash on for a frame.
  EXPECT_EQ(image.color.a, 0);
  RunFor(0.6);
  EXPECT_EQ(image.color.a, 1);

  phone().SpawnAndChangeObject("Caller_Image", "Sekar", false, 300, 300, 0, 0, 0, "", 0.5f);
  RunFor(0.25);
  EXPECT_TRUE(e.activeSelf());
  EXPECT_GT(image.color.a, 0);
  EXPECT_LT(image.color.a, 1);
  RunFor(0.3);
  EXPECT_FALSE(e.activeSelf());

  phone().SpawnAndChangeObject("Caller_Image", "Sekar", true, 300, 300, 0, 0, 0, "", 0.5f);
  RunFor(0.6);
  phone().SpawnAndChangeObject("Caller_Image", "Sekar", false, 300, 300, 0, 0, 0, "", 0.5f);
  RunFor(0.25);
  phone().SpawnAndChangeObject("Caller_Image", "Sekar", true, 300, 300, 0, 0, 0, "", 0.5f);
  // Long enough for both the rest of the broken-off hide (0.25 s) and the new fade in (0.5 s) to
  // end. If the old hide still ran to its end, it would switch the element off after it was shown
  // again.
  RunFor(1);
  EXPECT_TRUE(e.activeSelf());
  EXPECT_EQ(image.color.a, 1);
}

TEST_F(StoryPhoneTest, AButtonShownManyTimesAdvancesTheStoryOncePerTap) {
  SayAndCount();
  // Six showings in all, with a hide after each of the first five. If each one added its own click
  // handler, a single tap would move the story on six times.
  for (int i = 0; i < 5; ++i) {
    phone().SpawnAndChangeObject("Answer_Button", "like", true, 220, 220, 0, -200, 0, "", 0);
    RunFrames(2);
    phone().SpawnAndChangeObject("Answer_Button", "like", false, 220, 220, 0, -200, 0, "", 0);
    RunFrames(2);
  }
  phone().SpawnAndChangeObject("Answer_Button", "like", true, 220, 220, 0, -200, 0, "", 0);
  RunFrames(2);
  Click("Canvas/ImageConversation/Answer_Button");
  EXPECT_EQ(advanced, 1);
  // The handler must not be used up by the first tap either; a button that stays shown counts each
  // tap once.
  Click("Canvas/ImageConversation/Answer_Button");
  EXPECT_EQ(advanced, 2);
}

TEST_F(StoryPhoneTest, BuyingAPaidPhotoDebitsOnlyWhenBoughtAndFilesItWithoutTheBadges) {
  // As in the chat, the rows test exactly enough and one too few. Here a shortage of coins opens
  // the shop itself, with no panel in between. "2X" names no currency, so nothing is debited and
  // no message appears.
  const BuyCase cases[] = {
      {"2D", 0, 2, true, 0, 0, "Picture bought.", false, -1},
      {"2D", 50, 1, false, 50, 1, "Insufficient diamond!!", false, static_cast<int>(DialogType::ShopDiamond)},
      {"30C", 30, 0, true, 0, 0, "Picture bought.", false, -1},
      {"30C", 29, 9, false, 29, 9, "Insufficient coin!!", false, static_cast<int>(DialogType::Shop)},
      {"2X", 50, 50, false, 50, 50, "", false, -1},
  };
  for (const BuyCase& c : cases) {
    SCOPED_TRACE(c.price);
    prefs().DeleteAll();
    Load();
    SetBalances(c.coins, c.diamonds);
    phone().SpawnPaidObject("Photo_PaidObject", Photo, true, 0, 0, 0, 0, c.price, 0.2f);
    auto& paid = *Get("Canvas/ImageConversation/Photo_PaidObject").GetComponent<PaidImagePlot>();
    EXPECT_TRUE(paid.lockedObject->activeSelf());
    EXPECT_EQ(paid.imageTarget->sprite->name, Photo);
    // Lets the 0.2 s fade in finish before the purchase. The two calls after it must pay once.
    RunFor(0.3);
    paid.BuyImage();
    paid.BuyImage();
    RunFor(1);
    EXPECT_EQ(Coins(), c.coinsAfter);
    EXPECT_EQ(Diamonds(), c.diamondsAfter);
    EXPECT_EQ(paid.lockedObject->activeSelf(), !c.bought);
    EXPECT_EQ(ToastText(), c.toast);
    EXPECT_EQ(ShownDialog(), c.dialog);
    EXPECT_EQ(prefs().GetInt(std::string("Album_") + PhotoRecord, 0), c.bought ? 1 : 0);
    EXPECT_EQ(prefs().GetInt(std::string("Photo_Date_Sort") + PhotoRecord, 0), c.bought ? 1 : 0);
    EXPECT_EQ(prefs().GetInt("Photo_Owned", 0), c.bought ? 1 : 0);
    // Unlike a chat picture, a paid photo is filed in the album and counted as owned but leaves
    // the album totals alone. The keys must not exist at all, which is stricter than reading 0.
    EXPECT_FALSE(prefs().HasKey("Album_Photo_Total_Story"));
    EXPECT_FALSE(prefs().HasKey("Album_Photo_Total_All"));
  }
}

TEST_F(StoryPhoneTest, APaidPhotoBoughtBeforeShowsUnlockedAndItsCloseButtonAdvancesOnce) {
  prefs().SetInt(std::string(Photo) + "_Unlocked", 1);
  SayAndCount();
  // Shown three times without being closed: the close button must still carry a single handler, so
  // the one click below counts once.
  for (int i = 0; i < 3; ++i) {
    phone().SpawnPaidObject("Photo_PaidObject", Photo, true, 0, 0, 0, 0, "2D", 0);
    RunFrames(2);
  }
  EXPECT_FALSE(Get("Canvas/ImageConversation/Photo_PaidObject/Picture/Locked").activeSelf());
  Click("Canvas/ImageConversation/Photo_PaidObject/CloseButton");
  EXPECT_EQ(advanced, 1);
}

TEST_F(StoryPhoneTest, ThePictureViewersCloseButtonsFollowTheLanguage) {
  for (auto [lang, text] : {std::pair{"id", "Tutup"}, std::pair{"en", "Close"}}) {
    SCOPED_TRACE(lang);
    // Set before Load, so that the screens built with the scene are made in that language as well
    // as the paid photo spawned later.
    prefs().SetString("LangPref", lang);
    Load();
    phone().SpawnPaidObject("Photo_PaidObject", Photo, true, 0, 0, 0, 0, "2D", 0.2f);
    RunFrames(2);
    auto& paid = *Get("Canvas/ImageConversation/Photo_PaidObject").GetComponent<PaidImagePlot>();
    ASSERT_TRUE(paid.closeButton);
    EXPECT_EQ(paid.closeButton->gameObject().Find("Label")->GetComponent<Engine::Label>()->text(), text);
    chat().SetFullScreen(true);
    RunFrames(2);
    Engine::Object* chatClose = chat().fullscreenPanel->Find("CloseButton");
    ASSERT_TRUE(chatClose);
    EXPECT_EQ(chatClose->Find("Label")->GetComponent<Engine::Label>()->text(), text);
  }
}

TEST_F(StoryPhoneTest, TheCallScalesTheWholeScreen) {
  Engine::RectTransform& screen = Get("Canvas/ImageConversation").rect();
  // The zoom runs for about a second: past 1.0 after half of it and at 1.4 after 1.05 s. The extra
  // 0.05 s keeps the final check clear of the last frame.
  phone().AnswerCall();
  RunFor(0.5);
  EXPECT_GT(screen.localScale.x, 1.0f);
  RunFor(0.55);
  EXPECT_FLOAT_EQ(screen.localScale.x, 1.4f);
  phone().ResetImage();
  EXPECT_FLOAT_EQ(screen.localScale.x, 1.0f);
  // A reset while the call still zooms stays reset.
  phone().AnswerCall();
  RunFor(0.5);
  // The reset takes effect at once and must also stop the running zoom. The second that follows
  // covers the half still to run, which would otherwise carry the scale up to 1.4 again.
  phone().ResetImage();
  RunFor(1);
  EXPECT_FLOAT_EQ(screen.localScale.x, 1.0f);
  phone().CloseCall();
  RunFor(1.05);
  EXPECT_FLOAT_EQ(screen.localScale.x, 0.0f);
}

}  // namespace
