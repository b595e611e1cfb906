/*
 * Checks the toast's look, its timeline and what happens when toasts overlap. Tests call
 * ShowMessage and then step whole frames, with D frames standing for one quarter-second step, and
 * read the colours, scales and positions straight from the toast's widgets. A message scales in,
 * fades in, rises 200 units, then fades out and returns to its starting place after five steps.
 * Because the widgets are shared between messages, a new one has to reset whatever the previous
 * one left half done.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/shared/Toast.h"
#include "tests/game/economy/ServiceFixture.h"

namespace {

class ToastTest : public ServiceFixture {
 public:
  ToastTest() { LoadServiceScene(); }
  // d = 0.25 s at 60 Hz.
  static constexpr int D = 15;

  Engine::Vec2 InfoPosition() { return toast().toastInformtion->worldPosition(); }
  float BackAlpha() { return toast().toastBackBg->color.a; }
};

TEST_F(ToastTest, EachTypeHasItsColoursAndOnlyTheCostumeShowsTheIcon) {
  struct Case {
    int type;
    bool icon;
    int bg[3], text[3];
  };
  // Colours are written as 0 to 255, while the widgets hold 0 to 1, hence the factor of 255 in the
  // checks: 242 is expected from a red of about 0.949.
  const Case cases[] = {{0, false, {0, 0, 0}, {255, 255, 255}},    {1, false, {242, 211, 122}, {0, 0, 0}},
                        {2, false, {84, 239, 235}, {0, 0, 0}},     {3, true, {246, 85, 121}, {255, 255, 255}},
                        {4, false, {255, 0, 0}, {255, 255, 255}},  {5, false, {255, 255, 0}, {0, 0, 0}},
                        {6, false, {0, 255, 0}, {0, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    toast().ShowMessage("type", 2, static_cast<ToastType>(c.type));
    Engine::Color bg = toast().toastBackBg->color, text = toast().toastText->color;
    EXPECT_EQ(toast().toastIcon->object().activeSelf(), c.icon);
    EXPECT_FLOAT_EQ(bg.r * 255, c.bg[0]);
    EXPECT_FLOAT_EQ(bg.g * 255, c.bg[1]);
    EXPECT_FLOAT_EQ(bg.b * 255, c.bg[2]);
    EXPECT_FLOAT_EQ(text.r * 255, c.text[0]);
    EXPECT_FLOAT_EQ(text.g * 255, c.text[1]);
    EXPECT_FLOAT_EQ(text.b * 255, c.text[2]);
    // Five steps and a frame, 76 in all, let this toast finish before the next type is shown.
    RunFrames(5 * D + 1);
  }
  // Outside the enumeration: the look stays as it was, the timeline still plays.
  toast().ShowMessage("costume", 2, ToastType::toast_Costume);
  // The table above ends at 6, so 9 matches no look. The costume toast just before it leaves the
  // icon on and the red at 246, and both must survive.
  toast().ShowMessage("odd", 2, static_cast<ToastType>(9));
  EXPECT_TRUE(toast().toastIcon->object().activeSelf());
  EXPECT_FLOAT_EQ(toast().toastBackBg->color.r * 255, 246);
  RunFrames(2 * D);
  EXPECT_FLOAT_EQ(BackAlpha(), 0.8f);
}

TEST_F(ToastTest, TimelineRunsInQuarterSecondSteps) {
  const Engine::Vec2 start = InfoPosition();
  toast().ShowMessage("Picture bought.", 2, ToastType::toast_Costume);
  // Checked before a frame has run: ShowMessage itself hides the panel, so nothing flashes at full
  // size.
  EXPECT_EQ(toast().toastInformtion->localScale.x, 0);
  EXPECT_EQ(BackAlpha(), 0);
  EXPECT_EQ(toast().toastText->color.a, 0);

  RunFrames(D);  // t = d: scaled in, fades start
  EXPECT_FLOAT_EQ(toast().toastInformtion->localScale.x, 1);
  EXPECT_FLOAT_EQ(toast().toastIcon->localScale.x, 1);
  // A tolerance, since the fade begins on this very step and may already have moved a little. The
  // checks at later turning points allow for the same.
  EXPECT_NEAR(BackAlpha(), 0, 0.01);

  RunFrames(D);  // t = 2d: faded in, the panel starts to rise
  EXPECT_FLOAT_EQ(BackAlpha(), 0.8f);
  EXPECT_FLOAT_EQ(toast().toastBackSprite->color.a, 0.8f);
  EXPECT_FLOAT_EQ(toast().toastText->color.a, 1);
  EXPECT_NEAR(InfoPosition().y, start.y, 1);
  // The icon is already at its raised height while the panel is only about to leave its start.
  EXPECT_FLOAT_EQ(toast().toastIcon->worldPosition().y, start.y + 200);

  RunFrames(2 * D);  // t = 4d: risen, fade-out starts
  EXPECT_FLOAT_EQ(InfoPosition().y, start.y + 200);
  EXPECT_NEAR(BackAlpha(), 0.8f, 0.01);

  RunFrames(D);  // t = 5d: gone, both back at the start
  EXPECT_FLOAT_EQ(BackAlpha(), 0);
  EXPECT_FLOAT_EQ(toast().toastText->color.a, 0);
  EXPECT_FLOAT_EQ(toast().toastIcon->localScale.x, 0);
  EXPECT_EQ(InfoPosition(), start);
  EXPECT_EQ(toast().toastIcon->worldPosition(), start);
}

TEST_F(ToastTest, TwoRequestsInOneFrameBothPlayAndTheSecondTextShows) {
  const Engine::Vec2 start = InfoPosition();
  toast().ShowMessage("Insufficient Energy", 2, ToastType::toast_Default);
  toast().ShowMessage("Video ad is not available", 2, ToastType::toast_Green);
  // Neither request waits for the other: the second takes over the widgets at once, and its text
  // and colour replace the first's.
  EXPECT_TRUE(toast().queue.empty());
  EXPECT_EQ(ToastText(), "Video ad is not available");
  EXPECT_FLOAT_EQ(toast().toastBackBg->color.g, 1);
  RunFrames(2 * D);
  EXPECT_FLOAT_EQ(BackAlpha(), 0.8f);
  // Together with the two steps above this makes five, one toast's length, so the pair ends when a
  // single toast would.
  RunFrames(3 * D);
  EXPECT_FLOAT_EQ(BackAlpha(), 0);
  EXPECT_EQ(InfoPosition(), start);
}

// A toast started while another is rising starts from, and returns to, the panel's rest position.
TEST_F(ToastTest, EveryToastReturnsToThePanelsOneRestPosition) {
  const Engine::Vec2 rest = InfoPosition();
  // The second toast interrupts at three points: after three steps, as the fade-out starts, and
  // one frame after the rise begins.
  for (int startAt : {3 * D, 4 * D, 2 * D + 1}) {
    SCOPED_TRACE(startAt);
    toast().ShowMessage("first", 2, ToastType::toast_Default);
    RunFrames(startAt);
    ASSERT_GT(InfoPosition().y, rest.y + 10) << "the first one is rising";
    toast().ShowMessage("second", 2, ToastType::toast_Default);
    // No frame has run since ShowMessage, so the panel is put back immediately. Taking the raised
    // position as the new start would make each interrupted toast end higher.
    EXPECT_EQ(InfoPosition(), rest);
    RunFrames(4 * D);
    // Exactly 200 above rest also shows that the first toast's movement no longer adds to the
    // second's.
    EXPECT_FLOAT_EQ(InfoPosition().y, rest.y + 200);
    RunFrames(D + 1);
    EXPECT_EQ(InfoPosition(), rest);
    EXPECT_EQ(toast().toastIcon->worldPosition(), rest);
  }
}

TEST_F(ToastTest, LongMessageWidensTheBackdropOnceLaidOut) {
  Engine::RectTransform& backdrop = *toast().backgroundTransform;
  const float height = backdrop.size().y;
  const std::string text = "Key is not enough, you need 3 key. Key is not enough, you need 3 key.";
  toast().ShowMessage(text, 2, ToastType::toast_Default);
  // Read after ShowMessage but before a frame, so this is still the width from before the new text
  // was laid out.
  const float before = backdrop.size().x;
  RunFrames(1);
  // The backdrop is the text's preferred width plus 30 in total; the height must stay as it was.
  EXPECT_FLOAT_EQ(backdrop.size().x, toast().toastText->preferredWidth() + 30);
  EXPECT_GT(backdrop.size().x, before);
  EXPECT_EQ(backdrop.size().y, height);
}

}  // namespace
