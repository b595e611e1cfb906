// The talking scene as the game builds it: the game's heroine rig and expression tables, with
// conversation files of the test's own, played through the input system on the virtual clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/FileText.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/TrackEntry.h"
#include "engine/ui/Label.h"
#include "engine/ui/ParticleEmitter.h"
#include "game/economy/CurrencyController.h"
#include "game/economy/EnergyManager.h"
#include "engine/resources/Resources.h"
#include "game/room/Expressions.h"
#include "game/room/RoomCheck.h"
#include "game/room/SelectionGirlManager.h"
#include "game/room/SkinManager.h"
#include "game/room/Talking.h"
#include "game/scenes/Scenes.h"
#include "game/shared/Currency.h"
#include "tests/game/economy/ServiceFixture.h"

namespace {

namespace fs = std::filesystem;

// Paths from the scene root. The object at Talk must carry a DialogueManager and the other two an
// Engine::Label, since lines() and Text() dereference what GetComponent returns.
constexpr const char* Talk = "Canvas/Stage/Talk";
constexpr const char* Line = "Canvas/SayPanel/StoryText";
constexpr const char* Name = "Canvas/SayPanel/NameText";

// The arguments go into the JSON as they are, with no escaping, so a quote, backslash or line
// break in one of them would make the file malformed. UTF-8 text passes through unchanged.
std::string Say(const std::string& text, const std::string& expression, const std::string& action = "") {
  return "{\"dialogue\": \"" + text + "\", \"expression\": \"" + expression + "\", \"action\": \"" + action + "\"}";
}

// Each entry of `lines` is a finished JSON object and gets joined here, while `choices` is a
// single string: a caller with several answers puts the commas between them itself. An empty
// string gives an empty choices array.
std::string File(const std::string& idle, const std::vector<std::string>& lines, const std::string& choices) {
  std::string out = "{\"name\": \"t\", \"idleAction\": \"" + idle + "\", \"dialogues\": [";
  for (size_t i = 0; i < lines.size(); ++i) out += (i ? ", " : "") + lines[i];
  return out + "], \"choices\": [" + choices + "]}";
}

// The point is written as a bare number, not as a string. `response` is the inside of the array,
// so one Say() result is enough.
std::string Choice(const std::string& text, int point, const std::string& response) {
  return "{\"choice\": \"" + text + "\", \"point\": " + std::to_string(point) + ", \"responses\": [" + response + "]}";
}

// The game's heroine rig, one girl's template and costume, the texts and the expression tables,
// copied once; each test writes her conversations.
class TalkingSceneTest : public SceneFixture {
 public:
  // The process id keeps test processes running side by side out of each other's files. Within one
  // process every call gives the same folder.
  static fs::path Root() { return fs::temp_directory_path() / ("swoonix_talking_" + std::to_string(getpid())); }
  static void SetUpTestSuite() {
    // The copy below doesn't overwrite, so a file left over from a run with the same process id
    // would make it throw.
    fs::remove_all(Root());
    for (const char* part : {"Room/Rigs", "Room/Prefabs/Heroine_Rig.json", "Room/Prefabs/RigDraft_Prefabs",
                             "Room/Prefabs/Characters/1.Sekar.json", "Room/Characters/Sekar/Costume",
                             "Room/Data", "Localization", "Config"}) {
      // fs::copy doesn't create missing parents of its target. The list mixes single files and
      // folders; the recursive option matters for the folders.
      fs::create_directories((Root() / part).parent_path());
      fs::copy(ContentRoot() / part, Root() / part, fs::copy_options::recursive);
    }
  }
  static void TearDownTestSuite() { fs::remove_all(Root()); }

  // Runs before each test, because the suite shares one Root and a conversation left by the test
  // before would otherwise be there to be played as well.
  TalkingSceneTest() { fs::remove_all(Root() / "Room/Characters/Sekar/Conversation"); }

  void Write(const std::string& path, const std::string& text) {
    fs::create_directories((Root() / path).parent_path());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a scene can read it. Writing to an existing path replaces its content.
    std::ofstream(Root() / path, std::ios::binary) << text;
  }
  void Conversation(const std::string& lang, const std::string& file, const std::string& text) {
    Write("Room/Characters/Sekar/Conversation/" + lang + "/" + file, text);
  }
  // The room paid 10 coins and an energy for this talk.
  void Open(const std::string& girl = "Sekar") {
    // Some tests call Open several times, so each call starts from a reset runtime and sets the
    // same prefs again. They have to be in place before the scene is loaded at the end.
    Reset(ServiceFixture::ContentConfig(Root()));
    RegisterScenes(runtime().scenes());
    prefs().SetString("Character_Selected", girl);
    // The figures stand for the state after payment: 40 coins and 4 energy left, with 10 coins on
    // record as paid. A refund therefore shows as 50 and 5, and a talk that took place as 40
    // coins.
    prefs().SetInt(SelectionGirlManager::TalkPaidCoinsKey, 10);
    prefs().SetInt(CurrencyController::BalanceKey(Currency::Coin), 40);
    prefs().SetInt(EnergyManager::CurrentEnergyKey, 4);
    ASSERT_TRUE(runtime().LoadSceneImmediate("TalkingScene"));
  }
  Engine::Prefs& prefs() { return runtime().prefs(); }
  // Looked up again on each call, so it follows the scene the latest load put in place. It is
  // usable only while the talking scene is the active one.
  DialogueManager& lines() { return *Get(Talk).GetComponent<DialogueManager>(); }
  SkinManager& girl() { return *lines().manager->skinManager; }
  std::string Text(const std::string& path) { return Get(path).GetComponent<Engine::Label>()->text(); }
  std::string OnTrack(int track) {
    // A track with nothing on it has no entry. It is reported as an empty string, which the blink
    // checks compare against.
    auto entry = girl().view().state()->getCurrent(track);
    return entry ? entry->animationName() : "";
  }
  // Waits for the panel to open and the current line to be typed out.
  void Settle() { RunFor(1.5); }
  void TapScreen() { Tap({540, 900}); }
};

TEST_F(TalkingSceneTest, OpeningLinesThenAnswersWithInputOffThenResponsesThenBackToTheRoom) {
  Conversation("id", "1.json",
               File("", {Say("Halo", "f-smile"), Say("Apa kabar", "f-angry")},
                    Choice("Baik", 7, Say("Syukurlah", "f-shy13")) + ", " + Choice("Buruk", 2, Say("Aduh", "f-cry5"))));
  Open();
  Settle();
  EXPECT_EQ(Text(Name), "Sekar");
  EXPECT_EQ(Text(Line), "Halo");
  // The talk is under way: nothing is given back any more.
  EXPECT_FALSE(prefs().HasKey(SelectionGirlManager::TalkPaidCoinsKey));
  TapScreen();
  Settle();
  EXPECT_EQ(Text(Line), "Apa kabar");
  TapScreen();
  Settle();
  ASSERT_TRUE(Get("Canvas/Choices").activeSelf());
  EXPECT_EQ(Get("Canvas/Choices").childCount(), 2u);
  EXPECT_EQ(Text("Canvas/Choices/Choice0/Answer0/Label"), "Baik");
  EXPECT_FALSE(lines().input);
  // Taps beside the answers do nothing.
  const int que = lines().Que;
  Tap({540, 150});
  RunFor(0.5);
  EXPECT_EQ(lines().Que, que);
  EXPECT_EQ(runtime().activeSceneName(), "TalkingScene");

  Click("Canvas/Choices/Choice0/Answer0");
  // One answer per talk: another pressed in the same moment adds nothing.
  const size_t queued = lines().dialogueLists.size();
  lines().ChoiceClicked(1);
  EXPECT_EQ(lines().dialogueLists.size(), queued);
  Settle();
  EXPECT_FALSE(Get("Canvas/Choices").activeSelf());
  EXPECT_EQ(Text(Line), "Syukurlah");
  // The response's code f-shy13 gives the keyword shy13, for which the mouth table has Laugh3
  // behind its prefix Mouth/Default/.
  EXPECT_EQ(OnTrack(ExpressionTables::MouthTrack), "Mouth/Default/Laugh3");
  TapScreen();
  ASSERT_TRUE(RunUntil([&] { return runtime().activeSceneName() == "RoomScene"; }, 5, "the room"));
  // What was paid stays paid.
  EXPECT_EQ(CurrencyController::GetBalance(Currency::Coin), 40);
}

TEST_F(TalkingSceneTest, AConversationWithoutAnswersEndsAfterItsOpeningLines) {
  Conversation("id", "1.json", File("", {Say("Cuma mampir", "f-talk")}, ""));
  Open();
  Settle();
  EXPECT_EQ(Text(Line), "Cuma mampir");
  TapScreen();
  ASSERT_TRUE(RunUntil([&] { return runtime().activeSceneName() == "RoomScene"; }, 5, "the room"));
}

TEST_F(TalkingSceneTest, TypingStepsByCharacterAndATapWhileTypingShowsTheNextLine) {
  // "é" is two bytes, the flower four.
  Conversation("id", "1.json", File("", {Say("aé\xF0\x9F\x8C\xB8z", "f-smile"), Say("next", "f-angry")}, ""));
  Open();
  RunUntil([&] { return !Text(Line).empty(); }, 2, "the first letter");
  // RunUntil stops at the first text that isn't empty, which must be "a" alone. The loop then
  // samples after each frame and keeps repeats, so the exact list of four also shows that every
  // frame adds one whole character. The limit of 10 samples ends the loop if the line never
  // completes.
  std::vector<std::string> seen{Text(Line)};
  while (seen.back() != "aé\xF0\x9F\x8C\xB8z" && seen.size() < 10) {
    RunFrames(1);
    seen.push_back(Text(Line));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "aé", "aé\xF0\x9F\x8C\xB8", "aé\xF0\x9F\x8C\xB8z"}));

  Conversation("id", "1.json", File("", {Say("a long line that types for a while", "f-smile"), Say("next", "f-angry")}, ""));
  Open();
  // Three bytes out of 34 leave the line well short of its end, so the tap below surely falls into
  // the typing.
  RunUntil([&] { return Text(Line).size() >= 3; }, 2, "typing");
  TapScreen();
  // With the second line showing Que is 2, one past that line's zero-based index.
  EXPECT_EQ(lines().Que, 2);
  // rfind from position 0 tests for a prefix: "", "n" or "next" pass, however many letters the
  // tap's frames have typed, while any rest of the first line fails.
  EXPECT_EQ(std::string("next").rfind(Text(Line), 0), 0u) << Text(Line);
  // Her face follows once the first line's has played out (each part is queued on its track).
  RunFor(0.4);
  EXPECT_EQ(OnTrack(ExpressionTables::BrowTrack), "Brow/Angry5");
}

TEST_F(TalkingSceneTest, PointsDecideTheLoveMetersEffect) {
  struct Case {
    int point;
    bool heart, strong;
  };
  // Below 5 a broken heart, 5 to 10 a heart, above 10 a heart in a shower.
  const Case cases[] = {{4, false, false}, {5, true, false}, {10, true, false}, {11, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point);
    Conversation("id", "1.json", File("", {Say("Pilih", "f-smile")}, Choice("Ini", c.point, Say("Oh", "f-smile"))));
    // A talk takes only one answer, so each case needs a scene of its own.
    Open();
    Settle();
    TapScreen();
    Settle();
    Click("Canvas/Choices/Choice0/Answer0");
    RunFor(0.6);
    EXPECT_EQ(Get("Canvas/Reaction/Love").activeSelf(), c.heart);
    EXPECT_EQ(Get("Canvas/Reaction/HeartLeft").activeSelf(), !c.heart);
    // The two sparkle emitters exclude each other: 5 and 10 run this one, 11 runs only the strong
    // one, and 4 runs neither.
    EXPECT_EQ(Get("Canvas/Reaction/LikeSparkles").GetComponent<Engine::ParticleEmitter>()->emitting(),
              c.heart && !c.strong);
    EXPECT_EQ(Get("Canvas/Reaction/StrongLikeSparkles").GetComponent<Engine::ParticleEmitter>()->emitting(), c.strong);
  }
}

TEST_F(TalkingSceneTest, ALineKeepsOrChangesTheBodyActionAndBlinkingFollowsTheKeyword) {
  // Lines a, b and c carry an empty action, a blank and a word that is no animation, and all three
  // leave the idle Action/Nod on track 0. Line d plays Action/Wave, and the empty action of e
  // brings the idle back.
  Conversation("id", "1.json",
               File("Action/Nod",
                    {Say("a", "f-smile", ""), Say("b", "f-smile", " "), Say("c", "f-angry", "test"),
                     Say("d", "f-smile", "Action/Wave"), Say("e", "f-neutral", "")},
                    ""));
  Open();
  Settle();
  EXPECT_EQ(OnTrack(0), "Action/Nod");
  EXPECT_TRUE(girl().CR_running);
  TapScreen();
  EXPECT_EQ(OnTrack(0), "Action/Nod");
  Settle();
  // angry is in no blink list: the blink track is empty at once and stays so.
  TapScreen();
  EXPECT_EQ(OnTrack(0), "Action/Nod");
  EXPECT_EQ(OnTrack(ExpressionTables::BlinkTrack), "");
  EXPECT_FALSE(girl().CR_running);
  // Long enough for a blink still pending from the smile lines to show up on the track.
  RunFor(20);
  EXPECT_EQ(OnTrack(ExpressionTables::BlinkTrack), "");
  TapScreen();
  EXPECT_EQ(OnTrack(0), "Action/Wave");
  // currentAction keeps the idle action while Wave plays on the track; that is what the next line
  // returns to.
  EXPECT_EQ(lines().currentAction, "Action/Nod");
  EXPECT_EQ(girl().blinkAnimationName, "Eye/You/Blink");
  EXPECT_TRUE(girl().CR_running);
  Settle();
  TapScreen();
  EXPECT_EQ(OnTrack(0), "Action/Nod");
  EXPECT_EQ(girl().blinkAnimationName, "Eye/You/Threequarterblink");
}

TEST_F(TalkingSceneTest, NothingToSayGivesTheTalkBackAndReturnsToTheRoom) {
  struct Case {
    const char* what;
    const char* girl;
    std::string file;
  };
  // The first case has a playable file, so there the name alone stops the talk. In the second the
  // dialogue is a number where text is expected. The files go into the en folder only and the id
  // folder stays absent, so neither language offers anything to play.
  const Case cases[] = {
      {"a stored name of no template", "../Sekar", File("", {Say("x", "f-smile")}, "")},
      {"no readable file in either language", "Sekar", "{\"dialogues\": [ {\"dialogue\": 3} ]}"},
      {"no file at all", "Sekar", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The constructor clears this folder only once per test, and the cases of the loop must not
    // see each other's files.
    fs::remove_all(Root() / "Room/Characters/Sekar/Conversation");
    if (!c.file.empty()) Conversation("en", "1.json", c.file);
    Open(c.girl);
    ASSERT_TRUE(RunUntil([&] { return runtime().activeSceneName() == "RoomScene"; }, 5, "the room"));
    // 40 coins plus the 10 on record, and 4 energy plus 1. The record has to be gone afterwards,
    // or the same payment could be given back again.
    EXPECT_EQ(CurrencyController::GetBalance(Currency::Coin), 50);
    EXPECT_EQ(prefs().GetInt(EnergyManager::CurrentEnergyKey), 5);
    EXPECT_FALSE(prefs().HasKey(SelectionGirlManager::TalkPaidCoinsKey));
  }
}

TEST_F(TalkingSceneTest, TheLanguageAndMalformedFilesDecideWhichFileIsPlayed) {
  struct Case {
    const char* langPref;
    bool idFile, enFile, brokenId;
    const char* firstLine;
  };
  // Only "en" selects the English folder; an unknown language and an empty one both play the
  // Indonesian file. When the selected folder has no file, the other one is used.
  const Case cases[] = {
      {"en", true, true, false, "english"},
      {"fr", true, true, false, "indonesia"},
      {"", true, true, false, "indonesia"},
      // Only the other language has one.
      {"id", false, true, false, "english"},
      // A malformed file is passed over, however the draw falls.
      {"id", true, false, true, "indonesia"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("LangPref ") + c.langPref);
    fs::remove_all(Root() / "Room/Characters/Sekar/Conversation");
    if (c.idFile) Conversation("id", "1.json", File("", {Say("indonesia", "f-smile")}, ""));
    if (c.enFile) Conversation("en", "1.json", File("", {Say("english", "f-smile")}, ""));
    if (c.brokenId) {
      // One broken file is cut off, the other is valid JSON but an array instead of an object.
      // Their names put the good 1.json in the middle, so taking simply the first or the last file
      // would not find it.
      Conversation("id", "0.json", "{\"dialogues\": [");
      Conversation("id", "2.json", "[]");
    }
    // With several files the choice depends on the random draw, so four seeds are tried. The other
    // cases have one file per language and need a single pass.
    for (int seed = 0; seed < (c.brokenId ? 4 : 1); ++seed) {
      Open();
      runtime().random().Seed(static_cast<uint64_t>(seed));
      prefs().SetString("LangPref", c.langPref);
      // Open has already loaded the scene once, before the seed and the language were set. This
      // second load is the one whose choice is checked.
      ASSERT_TRUE(runtime().LoadSceneImmediate("TalkingScene"));
      Settle();
      EXPECT_EQ(Text(Line), c.firstLine);
    }
  }
}

TEST_F(TalkingSceneTest, RoomCheckReportsWhatAWriterMustFixInAConversation) {
  const std::string good = File("Action/Nod", {Say("a", "f-smile")}, Choice("c", 7, Say("b", "f-angry")));
  Conversation("id", "1_good.json", good);
  Conversation("en", "1_good.json", good);
  // Only in Indonesian; a keyword outside the vocabulary, one without a hyphen, an action the rig lacks,
  // no answer.
  Conversation("id", "2_bad.json",
               File("", {Say("a", "f-smiley"), Say("b", "smile"), Say("c", "f-smile", "Action/Moonwalk")}, ""));
  // The stray comma is on the third line of the text, which is the line number the finding must
  // report.
  Conversation("en", "3_broken.json", "{\n \"dialogues\": [\n  {\"dialogue\": \"a\",}\n]}");
  Conversation("id", "3_broken.json", good);
  Engine::Resources content(Root());
  std::vector<std::string> found;
  // Only findings about conversations are kept, so the count at the end doesn't depend on what the
  // check says about the rest of the copied content.
  for (const RoomFinding& f : CheckRoom(content))
    if (f.file.find("Conversation/") != std::string::npos) found.push_back(f.ToString());
  const std::string bad = "Room/Characters/Sekar/Conversation/id/2_bad.json:1: ";
  // Looks for one finding that starts with the prefix and has the words anywhere in it, so the
  // rest of a message, such as the column number, is left open.
  auto has = [&](const std::string& prefix, const std::string& words) {
    for (const std::string& f : found)
      if (f.rfind(prefix, 0) == 0 && f.find(words) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has(bad, "no en copy"));
  EXPECT_TRUE(has(bad, "\"smiley\" is not in the tables' vocabulary"));
  EXPECT_TRUE(has(bad, "\"smile\" has no keyword"));
  EXPECT_TRUE(has(bad, "\"Action/Moonwalk\" is not an animation of her rig"));
  EXPECT_TRUE(has(bad, "offers no answer"));
  EXPECT_TRUE(has("Room/Characters/Sekar/Conversation/en/3_broken.json:3: column ", "not JSON"));
  // Five findings for 2_bad.json and one for the broken English file. The exact count also proves
  // that the good pair and the intact Indonesian copy of 3_broken.json raise none.
  EXPECT_EQ(found.size(), 6u) << testing::PrintToString(found);
}

TEST(ExpressionTablesTest, TheGamesTablesGiveTheTellingFaces) {
  struct Case {
    const char* keyword;
    const char *brow, *eyes, *mouth, *blush, *tears, *blink;
  };
  // An empty string means that the table gives no animation for the keyword. The mouth column
  // leaves out the prefix, which is added in the comparison. "nokeyword" is in no row and so shows
  // each table's fallback.
  const Case cases[] = {
      {"smile", "Brow/Surprised", "Eye/You/Neutral", "Smile", "", "", "Eye/You/Blink"},
      {"angry", "Brow/Angry5", "Eye/You/SurprisedL", "AngryM", "", "", ""},
      {"neutral", "Brow/Neutralhalf", "Eye/You/SurprisedL", "NeutralS", "", "", "Eye/You/Threequarterblink"},
      {"think9", "Brow/Angry", "Eye/You/Thinkmiddletop", "NeutralXS", "", "", ""},
      {"shy13", "Brow/Surprised", "Eye/You/Thinkrighttop", "Laugh3", "", "", ""},
      {"shyblush21", "Brow/Surprised", "Eye/You/Neutral", "ShyO", "Blush/Drunk", "", "Eye/You/Blink"},
      {"cry5", "Brow/Sad", "Eye/You/SurprisedM", "Surprisedgrin2", "", "Cry/Small", ""},
      {"nokeyword", "Brow/Neutral", "Eye/You/Neutral", "Talk", "", "", ""},
  };
  auto text = Engine::ReadFileText(SceneFixture::ContentRoot() / ExpressionTables::Path, 1 << 22);
  ASSERT_TRUE(text);
  auto tables = ExpressionTables::Parse(*text, "Expressions.json");
  ASSERT_TRUE(tables);
  // These sizes pin the game's own table file: adding or removing a keyword or a row there means
  // changing the numbers here too.
  EXPECT_EQ(tables->vocabulary.size(), 299u);
  EXPECT_EQ(tables->brow.stages.at(0).rows.size(), 37u);
  EXPECT_EQ(tables->eyes.stages.at(0).rows.size(), 44u);
  EXPECT_EQ(tables->mouth.stages.at(0).rows.size(), 54u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    EXPECT_EQ(tables->brow.Lookup(c.keyword), c.brow);
    EXPECT_EQ(tables->eyes.Lookup(c.keyword), c.eyes);
    EXPECT_EQ(tables->mouth.Lookup(c.keyword), std::string("Mouth/Default/") + c.mouth);
    EXPECT_EQ(tables->blush.Lookup(c.keyword), c.blush);
    EXPECT_EQ(tables->tears.Lookup(c.keyword), c.tears);
    EXPECT_EQ(tables->blink.Lookup(c.keyword), c.blink);
  }
}

TEST(ExpressionTablesTest, StagesPickFirstOrLastAndLaterStagesOverride) {
  // Two rows list "k" in each stage; a later stage overrides only where it has a match.
  const char* record = R"({
    "brow": {"fallback": "B/None", "stages": [{"pick": "first", "rows": [
      {"animation": "B/One", "keywords": ["k"]}, {"animation": "B/Two", "keywords": ["k", "j"]}]}]},
    "mouth": {"prefix": "M/", "fallback": "Talk", "stages": [{"pick": "last", "rows": [
      {"animation": "One", "keywords": ["k", "j"]}, {"animation": "Two", "keywords": ["k"]}]}]},
    "tears": {"stages": [
      {"pick": "first", "rows": [{"animation": "T/Base", "keywords": ["k", "j", "i"]}]},
      {"pick": "first", "rows": [{"animation": "T/High", "keywords": ["j"]}, {"animation": "T/Low", "keywords": ["j", "k"]}]},
      {"pick": "first", "rows": [{"animation": "T/Top", "keywords": ["k"]}]}]}
  })";
  auto tables = ExpressionTables::Parse(record, "fixture.json");
  ASSERT_TRUE(tables);
  struct Case {
    const char *keyword, *brow, *mouth, *tears;
  };
  const Case cases[] = {{"k", "B/One", "M/Two", "T/Top"},
                        {"j", "B/Two", "M/One", "T/High"},
                        {"i", "B/None", "M/Talk", "T/Base"},
                        {"", "B/None", "M/Talk", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    EXPECT_EQ(tables->brow.Lookup(c.keyword), c.brow);
    EXPECT_EQ(tables->mouth.Lookup(c.keyword), c.mouth);
    EXPECT_EQ(tables->tears.Lookup(c.keyword), c.tears);
  }
  // A record that can't be used gives an empty result, not an exception.
  EXPECT_FALSE(ExpressionTables::Parse(R"({"brow": {"stages": [{"pick": "middle"}]}})", "bad.json"));
}

TEST(ExpressionTablesTest, TheKeywordIsWhatFollowsTheFirstHyphen) {
  // The keyword also ends at the next hyphen: "x-angry26-redx" gives "angry26" and "a-b-" gives
  // "b". Without a hyphen, or with nothing after it, the result is empty.
  const std::pair<const char*, const char*> cases[] = {
      {"x-angry26-redx", "angry26"}, {"face-smile", "smile"}, {"smile", ""}, {"-", ""}, {"", ""}, {"a-b-", "b"}};
  for (auto [code, keyword] : cases) EXPECT_EQ(ExpressionTables::Keyword(code), keyword) << code;
}

}  // namespace
