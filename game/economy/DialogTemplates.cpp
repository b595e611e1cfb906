/*
 * Builds the prefabs of the small dialogs and files them, with the three shop prefabs, in a
 * DialogController. Each factory returns a callable and creates nothing itself; the dialog
 * component, its panel and its buttons come into being when that callable is run on a root object.
 * BuildOk and YesNo share the layout work and store the created parts in the component's fields,
 * so the code that adjusts a dialog further has to run after them.
 */
#include "game/economy/DialogTemplates.h"

#include <string>

#include "game/economy/DialogLayout.h"
#include "game/economy/OkDialog.h"
#include "game/economy/QuitGameDialog.h"
#include "game/economy/RateDialog.h"
#include "game/economy/RewardedVideoDialog.h"
#include "game/economy/ShopDialogs.h"
#include "game/economy/YesNoDialog.h"
#include "game/story/ClueDialogs.h"

namespace {
constexpr Engine::Vec2 AnswerSize{320, 120};

// Takes the component by reference so that dialogs derived from OkDialog can add their own type
// first and still get the same frame and button.
OkDialog& BuildOk(Engine::Object& root, OkDialog& dialog, const std::string& title, const std::string& titleKey,
                  const std::string& message, const std::string& messageKey) {
  DialogLayout::Frame frame = DialogLayout::BuildFrame(root, title, titleKey, message, messageKey);
  dialog.panel = frame.panel;
  dialog.title = frame.title;
  dialog.message = frame.message;
  // Positions are offsets from the panel's middle, so this is 110 units above its lower edge: a
  // panel 800 high would give -290.
  float bottom = -DialogLayout::PanelSize.y / 2 + 110;
  dialog.okButton = &DialogLayout::AddButton(*frame.panel, "Ok", "OK", AnswerSize, {0, bottom},
                                             DialogLayout::YesColor, "dialog_ok");
  return dialog;
}

// T must offer panel, title, message, yesButton and noButton. The texts are captured by value
// because the prefab runs after this call has returned and its parameters are gone.
template <class T>
Engine::Prefab YesNo(std::string title, std::string titleKey, std::string message, std::string messageKey) {
  return [=](Engine::Object& root) {
    T& dialog = root.AddComponent<T>();
    DialogLayout::Frame frame = DialogLayout::BuildFrame(root, title, titleKey, message, messageKey);
    dialog.panel = frame.panel;
    dialog.title = frame.title;
    dialog.message = frame.message;
    float bottom = -DialogLayout::PanelSize.y / 2 + 110;
    dialog.yesButton = &DialogLayout::AddButton(*frame.panel, "Yes", "Ya", AnswerSize, {-190, bottom},
                                                DialogLayout::YesColor, "dialog_yes");
    dialog.noButton = &DialogLayout::AddButton(*frame.panel, "No", "Tidak", AnswerSize, {190, bottom},
                                               DialogLayout::NoColor, "dialog_no");
  };
}
}  // namespace

Engine::Prefab MakeOkDialog() {
  return [](Engine::Object& root) { BuildOk(root, root.AddComponent<OkDialog>(), "Info", "", "", ""); };
}

Engine::Prefab MakeYesNoDialog() { return YesNo<YesNoDialog>("Konfirmasi", "", "", ""); }

Engine::Prefab MakeQuitGameDialog() {
  return YesNo<QuitGameDialog>("Keluar", "quit_title", "Yakin mau keluar dari game?", "quit_message");
}

Engine::Prefab MakeRateDialog() {
  return YesNo<RateDialog>("Beri Nilai", "rate_title", "Suka dengan game ini? Beri kami nilai!", "rate_message");
}

Engine::Prefab MakeRewardedVideoDialog() {
  return [](Engine::Object& root) {
    RewardedVideoDialog& dialog = root.AddComponent<RewardedVideoDialog>();
    BuildOk(root, dialog, "Hadiah", "rewarded_title", "Kamu mendapatkan kunci", "rewarded_message");
    // Moves the message up to make room for the amount label below it; needs the message that
    // BuildOk has just stored.
    dialog.message->rect().anchoredPosition = {0, 120};
    dialog.amountText = &DialogLayout::AddLabel(*dialog.panel, "Amount", "+0", 110, {600, 160}, {0, -40});
    dialog.amountText->bold = true;
    dialog.amountText->color = DialogLayout::AccentColor;
  };
}

Engine::Prefab MakeOpenClueDialog() {
  return [](Engine::Object& root) {
    OpenClueDialog& dialog = root.AddComponent<OpenClueDialog>();
    dialog.enableAd = true;
    BuildOk(root, dialog, "Petunjuk", "clue_title", "", "");
    // Both fields point to the same label, so text written through clueText replaces the message.
    dialog.clueText = dialog.message;
  };
}

Engine::Prefab MakeRemoveAdsDialog() {
  return YesNo<RemoveAdDialog>("Hapus Iklan", "remove_ads_title", "Hapus iklan untuk episode ini?",
                            "remove_ads_message");
}

// Assigns by key, so a second call replaces the templates of these types and leaves other entries
// alone.
void RegisterDefaultDialogs(DialogController& controller) {
  auto& t = controller.dialogTemplates;
  t[DialogType::YesNo] = MakeYesNoDialog();
  t[DialogType::Ok] = MakeOkDialog();
  t[DialogType::QuitGame] = MakeQuitGameDialog();
  t[DialogType::Rate] = MakeRateDialog();
  t[DialogType::Shop] = MakeCoinShopDialog();
  t[DialogType::RewardedVideo] = MakeRewardedVideoDialog();
  t[DialogType::OpenClue] = MakeOpenClueDialog();
  t[DialogType::OpenRemoveAds] = MakeRemoveAdsDialog();
  t[DialogType::ShopDiamond] = MakeDiamondShopDialog();
  t[DialogType::ShopKey] = MakeKeyShopDialog();
}
