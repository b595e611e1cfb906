/*
 * Shows, replaces, answers and closes dialogs in a loaded scene and checks what is left of them
 * frame by frame. A dialog is either built unshown by GetDialog, set up and then passed to
 * ShowDialog, or built and shown in one call by type. Closing takes it off the controller at once,
 * while its object lives on until the closing animation ends, so the tests run frames before they
 * check that it is gone. Engine::Ref handles observe that end, because they turn false when their
 * target is destroyed.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "game/economy/OkDialog.h"
#include "game/economy/QuitGameDialog.h"
#include "game/economy/RewardedVideoDialog.h"
#include "game/economy/ShopDiamondDialog.h"
#include "game/economy/ShopDialog.h"
#include "game/shared/Sound.h"
#include "game/economy/YesNoDialog.h"
#include "tests/game/economy/ServiceFixture.h"

namespace {

// Loads the scene in the constructor, so each test body starts with a working controller and no
// dialog showing.
class DialogControllerTest : public ServiceFixture {
 public:
  DialogControllerTest() { LoadServiceScene(); }
  // 0.25 s at 60 Hz.
  static constexpr int AnimationFrames = 15;
};

TEST_F(DialogControllerTest, ShowModesDecideBetweenTheTwoDialogs) {
  struct Case {
    DialogShow mode;
    bool firstStillShown, secondShown;
  };
  const Case cases[] = {{DialogShow::DONT_SHOW_IF_OTHERS_SHOWING, true, false},
                        {DialogShow::REPLACE_CURRENT, false, true}};
  // Both passes start the same way; only the mode given for the second dialog differs. The first
  // mode refuses it, the other closes the first dialog in its favour.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Engine::Ref<Dialog> first = dialogs().ShowDialog(DialogType::Ok, DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
    ASSERT_TRUE(first);
    Engine::Ref<Dialog> second = dialogs().GetDialog(DialogType::Rate);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->gameObject().activeSelf());  // built unshown
    EXPECT_EQ(dialogs().ShowDialog(second.Get(), c.mode), c.secondShown);
    // One frame more than the animation, so whichever dialog lost is destroyed by now and its Ref
    // reads false. That holds for the refused dialog too: it isn't kept for a later turn.
    RunFrames(AnimationFrames + 1);
    EXPECT_EQ(static_cast<bool>(first), c.firstStillShown);
    EXPECT_EQ(static_cast<bool>(second), c.secondShown);
    EXPECT_EQ(dialogs().current(), c.secondShown ? second.Get() : first.Get());
    // Leaves nothing showing, since a leftover dialog would make the next pass's first ShowDialog
    // be refused.
    dialogs().CloseCurrentDialog();
    RunFrames(AnimationFrames + 1);
    EXPECT_FALSE(dialogs().IsDialogShowing());
  }
}

TEST_F(DialogControllerTest, OpensWithOutBackAndClosesWithInBack) {
  Dialog* dialog = dialogs().ShowDialog(DialogType::Ok, DialogShow::REPLACE_CURRENT);
  ASSERT_TRUE(dialog);
  Engine::Ref<Engine::Object> panel = dialog->panel;
  // The scale starts at zero in the same call that shows the dialog, before a frame has run.
  EXPECT_EQ(panel->rect().localScale.x, 0);
  RunFrames(9);  // out-back overshoots past 1 on the way
  EXPECT_GT(panel->rect().localScale.x, 1);
  RunFrames(AnimationFrames - 9);
  EXPECT_FLOAT_EQ(panel->rect().localScale.x, 1);

  Engine::Ref<Dialog> closing = dialog;
  dialog->Close();
  EXPECT_FALSE(dialogs().IsDialogShowing());  // closing no longer counts as showing
  RunFrames(3);  // in-back first swells a little
  EXPECT_GT(panel->rect().localScale.x, 1);
  // Three frames have run, so 11 more make 14 of the 15: the dialog must still exist here and be
  // gone one frame later.
  RunFrames(AnimationFrames - 4);
  EXPECT_TRUE(closing);
  RunFrames(1);
  EXPECT_FALSE(closing);
}

TEST_F(DialogControllerTest, BackKeyClosesTheTopDialogOnlyWhenItAllowsEscape) {
  for (bool escape : {true, false}) {
    SCOPED_TRACE(escape);
    Dialog* dialog = dialogs().GetDialog(DialogType::YesNo);
    // Set between building and showing, so the dialog has its final setting before the key
    // arrives.
    dialog->enableEscape = escape;
    dialogs().ShowDialog(dialog, DialogShow::REPLACE_CURRENT);
    runtime().input().QueueKey(Engine::Key::Back, true);
    RunFrames(1);
    // The release is queued a frame after the press, so the press is seen by itself.
    runtime().input().QueueKey(Engine::Key::Back, false);
    RunFrames(AnimationFrames + 1);
    EXPECT_EQ(dialogs().IsDialogShowing(), !escape);
    // Needed for the pass where escape is off and the dialog stays open; in the other pass nothing
    // is showing any more.
    dialogs().CloseCurrentDialog();
    RunFrames(AnimationFrames + 1);
  }
}

TEST_F(DialogControllerTest, AnswersRunTheirActionPlayTheClickAndClose) {
  struct Case {
    DialogType type;
    const char* button;
    const char* expected;
  };
  const Case cases[] = {{DialogType::YesNo, "Yes", "yes"},
                        {DialogType::YesNo, "No", "no"},
                        {DialogType::Rate, "Yes", "yes"},
                        {DialogType::Ok, "Ok", "ok"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " of " + std::to_string(static_cast<int>(c.type)));
    std::string answered;
    Dialog* dialog = dialogs().GetDialog(c.type);
    // The Rate dialog is expected to answer "yes" through this same branch, so it has to be a
    // YesNoDialog as well. The callbacks hold a reference to a local of this pass, which is why
    // the dialog is run to its end before the pass finishes.
    if (auto* yesNo = dynamic_cast<YesNoDialog*>(dialog)) {
      yesNo->onYesClick = [&answered] { answered = "yes"; };
      yesNo->onNoClick = [&answered] { answered = "no"; };
    }
    if (auto* ok = dynamic_cast<OkDialog*>(dialog)) ok->onOkClick = [&answered] { answered = "ok"; };
    dialogs().ShowDialog(dialog, DialogShow::REPLACE_CURRENT);
    RunFrames(AnimationFrames + 1);
    // The counter runs on from pass to pass, so the check compares it with its value just before
    // the press.
    int clicks = Sound::instance->buttonPlays();
    Click(dialog->gameObject().Path() + "/Panel/" + c.button);
    EXPECT_EQ(answered, c.expected);
    EXPECT_EQ(Sound::instance->buttonPlays(), clicks + 1);
    // No frame is run in between: the press itself takes the dialog off the controller.
    EXPECT_FALSE(dialogs().IsDialogShowing());
    RunFrames(AnimationFrames + 1);
  }
}

TEST_F(DialogControllerTest, QuitDialogYesQuitsTheApplication) {
  int quits = 0;
  // Records its engine callbacks in calls under the name "probe", which lets the test count how
  // often the quit message is delivered.
  runtime().CreateObject("QuitProbe").AddComponent<ProbeComponent>(calls, "probe");
  Dialog* dialog = dialogs().ShowDialog(DialogType::QuitGame, DialogShow::REPLACE_CURRENT);
  ASSERT_TRUE(dynamic_cast<QuitGameDialog*>(dialog));
  RunFrames(AnimationFrames + 1);
  Click(dialog->gameObject().Path() + "/Panel/No");
  EXPECT_FALSE(runtime().quitRequested());
  RunFrames(AnimationFrames + 1);
  dialog = dialogs().ShowDialog(DialogType::QuitGame, DialogShow::REPLACE_CURRENT);
  RunFrames(AnimationFrames + 1);
  Click(dialog->gameObject().Path() + "/Panel/Yes");
  EXPECT_TRUE(runtime().quitRequested());
  // Each comparison adds 0 or 1. A total of one means that Yes delivered the message once and that
  // the earlier No delivered none.
  for (const std::string& call : calls) quits += call == "probe.OnApplicationQuit";
  EXPECT_EQ(quits, 1);
}

TEST_F(DialogControllerTest, EveryDialogTypeOfTheGameHasATemplate) {
  struct Case {
    DialogType type;
    bool isShop;
  };
  const Case cases[] = {{DialogType::Shop, true},           {DialogType::ShopDiamond, true},
                        {DialogType::ShopKey, true},        {DialogType::RewardedVideo, false},
                        {DialogType::OpenClue, false},      {DialogType::OpenRemoveAds, false},
                        {DialogType::Ok, false},            {DialogType::QuitGame, false},
                        {DialogType::Rate, false},          {DialogType::YesNo, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    Dialog* dialog = dialogs().GetDialog(c.type);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->dialogType, c.type);
    // Four of the ten types expect the flag set: the three shops and OpenClue. A new type needs a
    // row here and a decision on this flag.
    EXPECT_EQ(dialog->enableAd, c.isShop || c.type == DialogType::OpenClue);
    EXPECT_TRUE(dialog->enableEscape);
    // Closes a dialog that was built but not shown, so that it doesn't stay behind while the next
    // type is checked.
    dialog->Close();
  }
  RunFrames(1);
}

TEST_F(DialogControllerTest, RewardedVideoDialogShowsTheAmount) {
  auto* dialog = dialogs().GetDialog<RewardedVideoDialog>(DialogType::RewardedVideo);
  ASSERT_TRUE(dialog);
  // The amount is given before showing, and the label puts a plus sign in front of it: 3 reads
  // "+3".
  dialog->SetAmount(3);
  dialogs().ShowDialog(dialog, DialogShow::REPLACE_CURRENT);
  RunFrames(1);
  EXPECT_EQ(dialog->amountText->text(), "+3");
}

TEST_F(DialogControllerTest, TypeWithoutTemplateGivesNoDialog) {
  Engine::LogCapture log;
  // Removes the template from this test's controller, so the type has nothing to be built from.
  dialogs().dialogTemplates.erase(DialogType::Rate);
  EXPECT_EQ(dialogs().ShowDialog(DialogType::Rate, DialogShow::REPLACE_CURRENT), nullptr);
  // The message carries the enum's number, so moving Rate within DialogType changes the expected
  // text.
  EXPECT_TRUE(log.Contains("no template for dialog type 3"));
}

}  // namespace
