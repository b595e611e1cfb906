// The story's named backgrounds: a cross-fade ends with only the new place shown, an unknown name
// changes nothing, and the seconds a story asks for are bounded.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/story/StoryBackdrop.h"
#include "tests/support/SceneFixture.h"

namespace {

class StoryBackdropTest : public SceneFixture {
 protected:
  StoryBackdrop* backdrop = nullptr;
  Engine::Image* street = nullptr;
  Engine::Image* cafe = nullptr;
  void SetUp() override {
    LoadScene("Backdrop", [&](Engine::Scene&) {
      Engine::Object& bg = Engine::Canvas::Create(runtime(), "Canvas").gameObject().CreateChild("Background");
      street = &bg.CreateChild("street").AddComponent<Engine::Image>();
      cafe = &bg.CreateChild("cafe").AddComponent<Engine::Image>();
      cafe->gameObject().SetActive(false);
      backdrop = &runtime().CreateObject("Backdrop").AddComponent<StoryBackdrop>();
      backdrop->backgrounds = {{"street", street, {}, {}}, {"cafe", cafe, {}, {}}};
    });
  }
};

TEST_F(StoryBackdropTest, ACrossFadeEndsWithOnlyTheNewPlaceShown) {
  backdrop->Show("cafe", 0.8f);
  RunFor(0.4);
  // Both show while the new one fades in over the old.
  EXPECT_TRUE(street->gameObject().activeSelf());
  EXPECT_TRUE(cafe->gameObject().activeSelf());
  EXPECT_GT(cafe->GetAlpha(), 0.2f);
  EXPECT_LT(cafe->GetAlpha(), 0.8f);
  RunFor(0.5);
  EXPECT_FALSE(street->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(cafe->GetAlpha(), 1);
  EXPECT_EQ(backdrop->current(), "cafe");
  // Back at once.
  backdrop->Show("street", 0);
  EXPECT_TRUE(street->gameObject().activeSelf());
  EXPECT_FALSE(cafe->gameObject().activeSelf());
}

TEST_F(StoryBackdropTest, AnUnknownNameIsLoggedAndNothingChanges) {
  Engine::LogCapture log;
  backdrop->Show("moon", 1);
  RunFor(1.2);
  EXPECT_TRUE(log.Contains("no background named 'moon'")) << log.text();
  EXPECT_TRUE(street->gameObject().activeSelf());
  EXPECT_FALSE(cafe->gameObject().activeSelf());
}

TEST_F(StoryBackdropTest, SecondsOutsideTheirBoundsAreBounded) {
  backdrop->Show("cafe", -3);
  EXPECT_FALSE(street->gameObject().activeSelf()) << "a negative time is at once";
  backdrop->Show("street", 1e9f);
  RunFor(10.5);
  EXPECT_FALSE(cafe->gameObject().activeSelf()) << "at most 10 s";
}

}  // namespace
