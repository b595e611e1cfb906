/*
 * Checks how profile records become cards, from JSON files in the test content folder to the
 * finished swipe deck. The fixture points a fresh runtime at that folder, LoadProfiles turns the
 * readable files into records, and SortedByListOrder arranges them. The last test builds the deck
 * over the same data and compares its cards with the deck's own record list. A runtime has to be
 * configured before anything is loaded through it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/matching/MatchSwoonixScriptable.h"
#include "tests/game/matching/MatchingFixture.h"

namespace {

class MatchSwoonixScriptableTest : public SceneFixture {
 public:
  MatchSwoonixScriptableTest() {
    Engine::RuntimeConfig config = DefaultConfig();
    config.contentRoot = TestData() / "matching" / "content";
    Reset(std::move(config));
  }
};

TEST_F(MatchSwoonixScriptableTest, LoadsProfilesWithTheirPhotoRecordsAndSprites) {
  // The capture has to exist before the load, because the broken file is reported while loading.
  // That file yields no record, so three remain.
  Engine::LogCapture log;
  auto records = MatchSwoonixScriptable::LoadProfiles(runtime().resources());
  ASSERT_EQ(records.size(), 3u);
  EXPECT_TRUE(log.Contains("Room/Swoonix/Broken.json"));

  const MatchSwoonixScriptable& aira = records[0];
  EXPECT_EQ(aira.name, "Aira");
  EXPECT_EQ(aira.listOrder, 2);
  EXPECT_EQ(aira.age, 21);
  EXPECT_EQ(aira.unlocked, 1);
  EXPECT_EQ(aira.Description("id"), "Suka kopi dan senja.");
  EXPECT_EQ(aira.Description("en"), "Loves coffee and sunsets.");
  // A photo named by path: the record's own name is its file name.
  EXPECT_EQ(aira.swoonixImagesPath, "Room/Album/1");
  EXPECT_EQ(aira.swoonixImages.name, "1");
  EXPECT_EQ(aira.swoonixImages.photoComponent.girlID, "Aira");
  // Asserted rather than expected, because the width is read through the second pointer just
  // below.
  ASSERT_NE(aira.swoonixImagesSprite, nullptr);
  ASSERT_NE(aira.profileSwoonixSprite, nullptr);
  EXPECT_GT(aira.profileSwoonixSprite->width, 0);

  // A photo written inline; its picture is missing, so the card keeps its colour.
  const MatchSwoonixScriptable& bella = records[1];
  EXPECT_EQ(bella.matched, 1);
  EXPECT_EQ(bella.swoonixImages.name, "7");
  EXPECT_EQ(bella.swoonixImages.photoComponent.photoID, 7);
  EXPECT_EQ(bella.swoonixImagesSprite, nullptr);
  EXPECT_EQ(bella.profileSwoonixSprite, nullptr);

  // Missing members keep their defaults.
  const MatchSwoonixScriptable& cinta = records[2];
  EXPECT_EQ(cinta.matched, 0);
  EXPECT_EQ(cinta.swoonixImages.name, "");
  EXPECT_EQ(cinta.swoonixImagesSprite, nullptr);
}

TEST_F(MatchSwoonixScriptableTest, OrdersByListOrderKeepingLoadOrderForEqualOrders) {
  auto sorted = MatchSwoonixScriptable::SortedByListOrder(MatchSwoonixScriptable::LoadProfiles(runtime().resources()));
  std::vector<std::string> names;
  for (auto& r : sorted) names.push_back(r.name);
  // Bella loads after Aira but has the lower order, so she moves ahead of Aira's 2, while Cinta
  // stays last.
  EXPECT_EQ(names, (std::vector<std::string>{"Bella", "Aira", "Cinta"}));
}

// The deck's cards over the same records: the matched one stays out, the others show their
// photo, "name, age" and the description in the app language.
TEST_F(MatchSwoonixScriptableTest, TheDeckShowsEachProfileInTheAppLanguage) {
  struct Case {
    const char* language;
    const char* airaText;
  };
  for (const Case& c : {Case{"id", "Suka kopi dan senja."}, Case{"en", "Loves coffee and sunsets."}}) {
    SCOPED_TRACE(c.language);
    Engine::RuntimeConfig config = DefaultConfig();
    config.contentRoot = TestData() / "matching" / "content";
    // Each language gets its own runtime, and the preference is stored before the scene is built,
    // so the cards are filled in that language from the start.
    Reset(std::move(config));
    runtime().prefs().SetString("LangPref", c.language);
    std::vector<std::string> log;
    LoadScene("SwoonixMainmenu", [this, &log](Engine::Scene&) {
      Engine::Canvas& canvas = Engine::Canvas::Create(runtime(), "Canvas");
      runtime().Instantiate(MakeSwipeDeck(), &canvas.gameObject(), "SwipeDeck");
      canvas.gameObject().CreateChild("Hub").AddComponent<HubProbe>(log);
    });
    RunFrames(2);
    auto* deck = Get("Canvas/SwipeDeck").GetComponent<MatchSwoonix>();
    ASSERT_EQ(deck->girlsSwoonixComponentList.size(), 3u);
    EXPECT_FLOAT_EQ(deck->totalGirl, 3);
    // Three records less the matched Bella leave two cards. Cinta comes last in list order, which
    // puts her on top.
    ASSERT_EQ(deck->girlCards.size(), 2u);
    EXPECT_FALSE(Get("Canvas/SwipeDeck/CardContainer/Bella").activeSelf());
    EXPECT_EQ(deck->cardSelected->nameID, "Cinta");

    MatchCardDrag& aira = *Get("Canvas/SwipeDeck/CardContainer/Aira").GetComponent<MatchCardDrag>();
    EXPECT_EQ(aira.nameAgeText->text(), "Aira, 21");
    EXPECT_EQ(aira.profieDescriptionText->text(), c.airaText);
    EXPECT_EQ(aira.listOrder, 2);
    // Index 1 is Aira because the deck's list is sorted: Bella, Aira, Cinta. The check after this
    // one rules out two empty sprites comparing equal.
    EXPECT_EQ(aira.profileImage->sprite, deck->girlsSwoonixComponentList[1].swoonixImagesSprite);
    EXPECT_NE(aira.profileImage->sprite, nullptr);
  }
}

}  // namespace
