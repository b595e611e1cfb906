// The room end to end: the real swoonix executable, scripted, its store read back with
// `swoonix prefs` and its screenshots decoded; and the room with its costume panel as a player
// sees it. Set SWOONIX_SHOT_DIR to keep the pictures.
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

// Runs the room through scripts and judges the outcome from three sides: the store as `swoonix
// prefs` dumps it, pixel counts in screenshots, and the live objects. RoomE2E starts a new process
// for each script, so whatever carries over from one run to the next went through the save file.
// RoomCheckTool edits a copy of the content and compares the checker's lines with the expected
// ones. RoomScreenshot keeps the runner inside the test process, so that after the picture is
// taken the same scene can be searched by object path.
bool Has(const std::string& haystack, const std::string& needle) { return haystack.find(needle) != std::string::npos; }

// Laras's denim jacket (tools/content/rigs.py).
constexpr Rgb Denim{110, 143, 194};
// Her figure's upper body in the room and in her story scene, in screen pixels.
constexpr SDL_Rect RoomTorso{420, 900, 240, 300};
constexpr SDL_Rect StoryTorso{430, 820, 210, 260};
// Ends with a newline, so steps can be appended directly; preferences a script needs are put in
// front of it.
constexpr const char* ToMenu = "until Swoonix 10\nwait 0.6\n";

class RoomE2E : public ::testing::Test {
 protected:
  // Declared before `save`, whose initializer uses it: members are initialised in declaration
  // order.
  ScratchDir dir;
  std::string save = (dir / "prefs.db").string();

  AppRun Play(const std::string& script, const std::string& saveFile) { return RunScript(dir, script, {"--save", saveFile}); }
  // A separate process reads the file, so this shows what the game left on disk, not what it held
  // in memory.
  std::string Stored() { return RunApp({"prefs", "--save", save}).out; }
  // Her room and her story scene, as the store has her dressed.
  void Shoot(const std::string& saveFile, const std::string& room, const std::string& story) {
    // The preference picks Laras directly, so the same script works on a store that has never seen
    // her; `expect Laras` confirms she is on screen before the first picture.
    AppRun run = Play(std::string("pref string GirlsCharacter_Selected Laras\n") + ToMenu +
                          "tap RoomButton\nwait 1.2\nexpect Laras\nscreenshot " + room +
                          "\nscene LarasStory\nwait 2\nscreenshot " + story + "\n",
                      saveFile);
    // A fatal assertion leaves only this helper; the test that called it carries on.
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }
};

// Buys in one run and photographs in another, then repeats the photographs on a fresh store as the
// control.
TEST_F(RoomE2E, ALockedGirlsKeyJacketIsBoughtOnceAndWornInTheRoomAndHerStoryAfterARestart) {
  AppRun buy = Play(std::string("pref int Currency_Balance_2 20\n") + ToMenu +
                        "tap RoomButton\n"
                        "wait 1.2\n"
                        "tap >\n"
                        "wait 0.8\n"
                        "expect \"Selesaikan 1 flirt dan 0 cerita Sekar untuk membuka\"\n"
                        "tap CostumeButton\n"
                        "wait 0.5\n"
                        "tap Jaket\n"
                        "wait 0.3\n"
                        "tap Jacket_02_Denim\n"
                        "wait 0.5\n"
                        "expect \"Jaket Denim\"\n"
                        "tap BuyButton\n"
                        "until \"Kostum berhasil dibeli.\" 2\n"
                        "expect Dipakai\n",
                    save);
  ASSERT_EQ(buy.exitCode, 0) << buy.err;
  const std::string stored = Stored();
  // The script starts her with 20 and the jacket costs 12, which leaves 8; a second charge could
  // not leave this balance.
  EXPECT_TRUE(Has(stored, "\"Currency_Balance_2\":8")) << stored;
  EXPECT_TRUE(Has(stored, "\"Laras_jacket_2_bought\":1")) << stored;
  EXPECT_TRUE(Has(stored, "\"LarasJacket\":2")) << stored;
  EXPECT_TRUE(Has(stored, "\"Laras-Outfit-Jacket\":\"Front/Laras/Jacket/Denim\"")) << stored;

  const std::string room = (dir / "room.png").string(), story = (dir / "story.png").string();
  Shoot(save, room, story);
  Png roomShot(room), storyShot(story);
  ASSERT_TRUE(roomShot.ok() && storyShot.ok());
  EXPECT_GT(roomShot.Count(RoomTorso, Denim, 6), 3000);
  // 3000 pixels are about 5 % of the 210 x 260 area, enough that a few stray pixels of a similar
  // colour do not pass for the jacket.
  EXPECT_GT(storyShot.Count(StoryTorso, Denim, 6), 3000);

  // Without the jacket neither shows it.
  const std::string fresh = (dir / "fresh.db").string();
  const std::string bareRoom = (dir / "bare-room.png").string(), bareStory = (dir / "bare-story.png").string();
  Shoot(fresh, bareRoom, bareStory);
  // Zero here proves that the denim counted above comes from the jacket and not from the
  // background or her other clothes.
  EXPECT_EQ(Png(bareRoom).Count(RoomTorso, Denim, 6), 0);
  EXPECT_EQ(Png(bareStory).Count(StoryTorso, Denim, 6), 0);
}

// "View profile": her picture in the chat opens her in the room; a girl the room does not have
// keeps her picture a picture.
TEST_F(RoomE2E, HerPictureInTheChatOpensHerInTheRoomOnlyWhenTheRoomHasHer) {
  // Both runs share this opening and differ only in the girl tapped and in the store, so the
  // second starts without the first one's selection.
  const std::string toChat = std::string("pref int Swoonix_First_Chatting 1\npref int Swoonix_Matched_Putri 1\n") +
                             ToMenu + "tap PlayButton\nwait 1.5\ntap ChatTab\nwait 0.5\n";
  // "Kostum" is the sign of the room: this run must find it, and the run for Putri must not.
  AppRun sekar = Play(toChat + "tap Sekar\nwait 1\ntap ProfilePicture\nwait 1.5\nexpect Kostum\nshow\n", save);
  ASSERT_EQ(sekar.exitCode, 0) << sekar.err;
  EXPECT_TRUE(Has(sekar.out, "screen: Sekar\n")) << sekar.out;
  EXPECT_TRUE(Has(Stored(), "\"Character_Selected\":\"Sekar\"")) << Stored();

  // Where her picture sits in the chat's header.
  AppRun putri = Play(toChat + "tap Putri\nwait 1\ntap-at 200 85\nwait 1.5\nexpect-not Kostum\nexpect Putri\n",
                      (dir / "putri.db").string());
  EXPECT_EQ(putri.exitCode, 0) << putri.err;
}

// Six edits go into the copy and five must be reported; the sixth, Laras's locked card, is the
// control that must stay silent.
TEST(RoomCheckTool, TheSampleContentIsCleanAndABrokenCopySaysWhereToFixIt) {
  AppRun clean = RunApp({"room", "check", ContentRoot(AppOptions{}).string()});
  EXPECT_EQ(clean.exitCode, 0) << clean.out << clean.err;
  EXPECT_EQ(clean.out, "");

  ScratchDir dir;
  std::filesystem::path content = dir / "content";
  std::filesystem::copy(ContentRoot(AppOptions{}), content, std::filesystem::copy_options::recursive);
  // Changes the first match only. The assertion matters because a pattern that no longer occurs in
  // the sample would leave the copy sound and the later expectations misleading.
  auto replace = [&](const std::string& file, const std::string& from, const std::string& to) {
    std::string text = ReadFile(content / file);
    size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << file << ": " << from;
    std::ofstream(content / file, std::ios::trunc) << text.replace(at, from.size(), to);
  };
  const std::string jacket = "Room/Characters/Sekar/Costume/Jacket/02_Denim.json";
  replace(jacket, "\"price\": 12", "\"price\": \"12 keys\"");
  replace(jacket, "Front/Sekar/Jacket/Denim", "Front/Sekar/Jacket/Velvet");
  replace("Room/Characters/Laras/Costume/Hair/01_Wavy.json", "costume_Hair_Wavy_text", "costume_Hair_Wavy_poem");
  replace("Room/Swoonix/Kirana.json", "\"unlocked\": 1", "\"unlocked\": 0");
  // Laras's card locked is fine: Sekar opens her in the room.
  replace("Room/Swoonix/Laras.json", "\"unlocked\": 1", "\"unlocked\": 0");
  const std::string selection = "Room/Characters/You/Data_Selection/TovanOutfit1.json";
  replace(selection, "Front/You/Jacket/Bomber", "Front/You/Jacket/Velvet");
  AppRun broken = RunApp({"room", "check", content.string()});
  EXPECT_EQ(broken.exitCode, 1);
  const std::string root = content.string() + "/";
  // The line numbers are those of the sample files: no edit adds or removes a line, so both faults
  // in the jacket file keep their places, 24 and 9. Adding lines to a sample file means updating
  // them here.
  for (const std::string& line :
       {root + jacket + ":24: the price is not a number of 0 or more: the item is not sold\n",
        root + jacket + ":9: the item names the skin \"Front/Sekar/Jacket/Velvet\" (JacketSkin), which its rig does not have\n",
        root + "Room/Characters/Laras/Costume/Hair/01_Wavy.json:28: the text \"costume_Hair_Wavy_poem\" is missing from the id table\n",
        root + selection + ":72: the selection names the skin \"Front/You/Jacket/Velvet\" (outfitList[1].jacket), "
               "which the hero's rig does not have\n",
        root + "Room/Swoonix/Kirana.json:5: her card is locked (\"unlocked\": 0) and no girl of the room opens it: "
               "no player can match her\n"})
    EXPECT_TRUE(Has(broken.out, line)) << line << "\n" << broken.out;
  // Matches her card only: the hair finding's path has "Laras/" in it, not "Laras.json".
  EXPECT_FALSE(Has(broken.out, "Laras.json")) << broken.out;
}

class RoomScreenshot : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::ostringstream out;
  // Kept after Shoot returns, because Get looks into its runtime; declared after `out`, so it is
  // destroyed before the stream it was given.
  std::unique_ptr<HeadlessRunner> runner;

  // Appends the screenshot command itself, so `script` must end with a newline. Each call replaces
  // the runner, which ends the life of objects obtained through Get before it.
  std::filesystem::path Shoot(const std::string& script, const std::string& name) {
    AppOptions options;
    options.mode = AppOptions::Mode::Headless;
    options.quiet = true;
    runner = std::make_unique<HeadlessRunner>(options, out);
    std::filesystem::path file = dir / (name + ".png");
    // A fatal assertion cannot be used in a function that returns a value, so the caller checks
    // the picture with `ok()`.
    EXPECT_EQ(runner->Run(ParseScript(script + "screenshot " + file.string() + "\n")), 0) << name;
    if (const char* keep = std::getenv("SWOONIX_SHOT_DIR")) {
      // Collects errors in place of exceptions: failing to keep a copy does not fail the test.
      std::error_code ec;
      std::filesystem::create_directories(keep, ec);
      std::filesystem::copy_file(file, std::filesystem::path(keep) / file.filename(),
                                 std::filesystem::copy_options::overwrite_existing, ec);
    }
    return file;
  }
  Engine::Object& Get(const std::string& path) {
    Engine::Object* o = runner->runtime().Find(path);
    // Throwing names the missing path and ends the test, where a null reference would crash the
    // whole test program.
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
};

TEST_F(RoomScreenshot, TheCostumePanelBesideTheGirlShowsItsItemsAndTheDescription) {
  // The language is set to English, so the tab is tapped as "Jacket", not "Jaket" as in the test
  // above.
  Png png(Shoot(std::string("pref string LangPref en\n") + ToMenu +
                    "tap RoomButton\nwait 1.2\ntap CostumeButton\nwait 0.5\ntap Jacket\nwait 0.3\n"
                    "tap Jacket_02_Denim\nwait 0.6\n",
                "room"));
  ASSERT_TRUE(png.ok());
  const std::string items = "Canvas/GirlSelected/CostumePanel/Costumes/SekarCostumes/Viewport/Content/";
  // Every item's icon draws something of the item on its cell, and the figure stays clear of the panel.
  for (const char* item : {"Jacket_01_Cardigan", "Jacket_02_Denim"})
    EXPECT_GT(png.Colours(Inset(PixelRect(Get(items + item)), 16)), 20) << item;
  // "No jacket" shows its mark, not a bare figure.
  EXPECT_TRUE(Get(items + "Jacket_00_None/Mask/None").activeInHierarchy());
  EXPECT_FALSE(Get(items + "Jacket_00_None/Mask/Icon").activeInHierarchy());
  SDL_Rect panel = PixelRect(Get("Canvas/GirlSelected/CostumePanel"));
  SDL_Rect figure = PixelRect(Get("Canvas/GirlSelected/Stage/Roster"));
  // Compares left edges: with the panel at x 700, the figure's rectangle would have to begin left
  // of 500.
  EXPECT_LT(figure.x, panel.x - 200);
  EXPECT_TRUE(Get("Canvas/GirlSelected/CostumePanel/Description/BuyButton").activeInHierarchy());
  // One failure per text, so a single run lists them all.
  for (const std::string& fault : CutOffTexts(runner->runtime())) ADD_FAILURE() << fault;
}

}  // namespace
