// SwoonixChattingSystem: cooldowns, episode changes, endings, the shortage panel, navigation and audio.

#include "engine/core/Limits.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "game/chat/ChatKeys.h"
#include "game/chat/SwoonixChattingManager.h"
#include "game/chat/SwoonixChattingSystem.h"
#include "game/chat/SwoonixVoiceChat.h"
#include "game/economy/CurrencyController.h"
#include "game/economy/DialogController.h"
#include "game/economy/Shortage.h"
#include "game/infra/BundleSceneLoader.h"
#include "game/infra/LocalizedText.h"
#include "game/infra/UITransition.h"
#include "game/shared/Currency.h"
#include "game/story/StoryHandOver.h"

namespace {
// Plays the script steps that hold a chat back, and the buttons that release it or leave it. A
// step handler takes a parsed ChatStep, writes what must outlive the scene to Prefs under keys
// built from characterID, then shows a panel or puts the chat into waiting. Later calls rebuild
// the screen from those keys, so they must be written first: SetCooldownPrice reads what
// CommandCooldown stored, and SetEndPanel what CommandEndConversation stored.
constexpr const char* CostumeSelectionSceneName = "CostumeSelection";
constexpr const char* DateGameScene = "Date_Game";
constexpr const char* RoomSceneName = "RoomScene";

// A panel or button that is not assigned is skipped, so callers pass their fields untested.
void SetShown(Engine::Object* o, bool shown) {
  if (o) o->SetActive(shown);
}

// Without a DialogController the request is dropped; every currency but Diamond opens the general
// shop.
void ShowShop(int currency) {
  if (!DialogController::instance) return;
  DialogController::instance->ShowDialog(currency == Currency::Diamond ? DialogType::ShopDiamond : DialogType::Shop,
                                         DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
}
}  // namespace

// With no UITransition in the scene the change happens at once, without a fade.
void SwoonixChattingSystem::FadeToScene(const std::string& sceneName) {
  if (UITransition* transition = runtime().FindFirst<UITransition>()) {
    transition->FadeOut(sceneName);
  } else {
    runtime().LoadScene(sceneName);
  }
}

// ---------------------------------------------------------------------------------------------
// Cooldown.

void SwoonixChattingSystem::CommandCooldown(const ChatStep& step, bool history, int) {
  Engine::Prefs& prefs = runtime().prefs();
  // Only a live step starts the timer. A replayed one must leave it alone, or reopening the chat
  // would set the full wait again.
  if (!history) {
    if (chattingManager) chattingManager->SetCharacterCooldown(step.seconds, characterID);
    SetupCooldownPanel(true);
    Engine::Log::Info("CooldownPanel be active cause : Command CD {}", cooldownPanel ? cooldownPanel->Path() : "");
  }
  // The letter in the price names the currency, C for coins and D for diamonds. With neither, the
  // icon, the flag and the stored identity keep their earlier values.
  const std::string& price = step.price;
  if (price.find('C') != std::string::npos) {
    if (skipPriceIcon) skipPriceIcon->sprite = coinSprite;
    skipPricedDiamond = false;
    prefs.SetString(ChatKeys::SkipIdentity(characterID), "C");
  }
  if (price.find('D') != std::string::npos) {
    if (skipPriceIcon) skipPriceIcon->sprite = diamondSprite;
    skipPricedDiamond = true;
    prefs.SetString(ChatKeys::SkipIdentity(characterID), "D");
  }
  std::string amount = SwoonixChatScript::RemoveFirstAndLastLetter(price, false, true);
  if (cooldownPriceText) cooldownPriceText->SetText(amount);
  // The text is shown as written, but this parsed number is what SkipCooldown charges and
  // SetCooldownPrice restores.
  skipPrice = SwoonixChatScript::ParseAmount(amount);
  prefs.SetInt(ChatKeys::SkipPrice(characterID), skipPrice);
  if (!history) {
    SetNextChattingNotification();
    SetStateToWait();
    wait = true;
  } else if (chattingManager && chattingManager->IsCooldownRunning(characterID)) {
    // Restored while she is still away: the chat stays held, so no tap plays past the cooldown;
    // the hub's countdown ends it and continues the chat.
    wait = true;
    SetupCooldownPanel(true);
    SetStateToWait();
  }
}

std::string SwoonixChattingSystem::SetSentenceNotificationSpawnChat(const std::string& commandString) const {
  std::vector<std::string> fields = SwoonixChatScript::CutFields(commandString);
  // The sentence of a three-field line; a two-field line has its sentence in field 1.
  if (fields.size() >= 3) return SwoonixChatScript::RemoveFirstAndLastLetter(fields[2]);
  // One field or none gives an empty sentence.
  if (fields.size() == 2) return SwoonixChatScript::RemoveFirstAndLastLetter(fields[1]);
  return {};
}

void SwoonixChattingSystem::SetNextChattingNotification() {
  const std::string key = ChatKeys::NotificationSentence(characterID);
  // The cooldown line is the current step; the return is announced by the one after it.
  size_t next = static_cast<size_t>(conversationStepNum + 1);
  // Stored as shown: in the language the chat is played in (English without a table).
  std::string text = LocalizedText::Lookup("swoonix_notif_ready", "{name} ready to chat", characterID);
  // With the cooldown at step 4, step 5 is read; if the cooldown is the last step, the ready text
  // stands. The test for a negative position is needed on its own, since -1 would make next 0 and
  // pass the size test.
  if (conversationStepNum >= 0 && next < fixedConversationStep.size()) {
    std::vector<std::string> pieces = SwoonixChatScript::CutPieces(fixedConversationStep[next]);
    const std::string& word = pieces[0];
    // A jump ahead writes nothing, so a sentence stored earlier stays.
    if (word == "goto") return;
    if (word == "spawnChat") {
      text = SetSentenceNotificationSpawnChat(pieces.size() > 1 ? pieces[1] : std::string());
    } else if (word == "spawnImage") {
      text = LocalizedText::Lookup("swoonix_notif_image", "{name} send an image", characterID);
    }
  }
  runtime().prefs().SetString(key, text);
}

// Puts back what CommandCooldown stored. Without a stored price the current skipPrice is kept, and
// an identity other than C or D leaves the icon and the currency flag alone.
void SwoonixChattingSystem::SetCooldownPrice() {
  const Engine::Prefs& prefs = runtime().prefs();
  skipPrice = prefs.GetInt(ChatKeys::SkipPrice(characterID), skipPrice);
  std::string identity = prefs.GetString(ChatKeys::SkipIdentity(characterID), "");
  if (identity == "C") {
    if (skipPriceIcon) skipPriceIcon->sprite = coinSprite;
    skipPricedDiamond = false;
  } else if (identity == "D") {
    if (skipPriceIcon) skipPriceIcon->sprite = diamondSprite;
    skipPricedDiamond = true;
  }
  if (cooldownPriceText) cooldownPriceText->SetText(std::to_string(skipPrice));
}

void SwoonixChattingSystem::SetupCooldownPanel(bool set) { SetShown(cooldownPanel, set); }

void SwoonixChattingSystem::SkipCooldown() {
  int currency = skipPricedDiamond ? Currency::Diamond : Currency::Coin;
  // The payment comes first: when it fails, the player is sent to the shop and the cooldown runs
  // on untouched.
  if (!CurrencyController::Pay(currency, skipPrice)) {
    Shortage::ToShop(currency);
    return;
  }
  if (chattingManager) chattingManager->SetCharacterCooldown(0, characterID);
  // The stored wait is otherwise rewritten only when the scene is left: clear it in the frame of
  // the debit, so a crash cannot bring back a cooldown that was paid for.
  runtime().prefs().SetFloat(ChatKeys::CharacterCooldown(characterID), 0);
  SetupCooldownPanel(false);
}

// ---------------------------------------------------------------------------------------------
// Next episode.

void SwoonixChattingSystem::CommandNextEpisode(const ChatStep& step) {
  Engine::Log::Info("CommandNextEpisode() commandString{}", step.pieces.size() > 1 ? step.pieces[1] : "");
  auto openNext = [this, &step] {
    // The true makes SearchEpisode go to step 0 and record the current history size as the new
    // episode's beginning, which ResetStory later cuts back to. Both must be done before the chat
    // runs on.
    if (SearchEpisode(step.nextEpisode, true)) {
      StartAndContinueChatting();
      return;
    }
    // No such file: nothing moves, and the panel waits rather than replaying the current file.
    Engine::Log::Warn("{}: the next episode \"{}\" does not exist; the chat waits", step.where, step.nextEpisode);
    SetStateToWait();
  };
  // A copy, because the costume detour below replaces it. Without a story scene the next episode
  // opens directly; otherwise the story comes first and this step is met again afterwards.
  std::string scene = step.scene;
  if (scene.empty() || scene == "SkipScene") {
    Engine::Log::Info("CommandNextEpisode() to call continuechatting or wait");
    openNext();
    return;
  }
  Engine::Prefs& prefs = runtime().prefs();
  prefs.SetString(ChatKeys::StoryBlock(characterID), step.block);
  prefs.SetString(ChatKeys::FinishStoryKey(characterID), step.finishKey);
  // A non-zero value under the step's finish key means the story has been played, so this second
  // meeting opens the episode instead of the scene. Nothing in this method sets it.
  if (prefs.GetInt(step.finishKey, 0) != 0) {
    Engine::Log::Info("swoonixStory Finished");
    openNext();
    return;
  }
  Engine::Log::Info("swoonixStory not Finish");
  // A story scene that is missing or broken would strand the player: the chat waits instead.
  if (std::string why; !StoryHandOver::CanPlay(runtime(), scene, step.block, why)) {
    Engine::Log::Error("{}: {}; the chat waits", step.where, why);
    SetStateToWait();
    return;
  }
  // Written only after CanPlay has agreed, so a refused story sets neither the auto start nor a
  // target scene.
  prefs.SetInt(ChatKeys::AutoStart(characterID), 1);
  prefs.SetString(std::string(ChatKeys::PlotSceneTarget), scene);
  // With a costume scene the player goes to the costume selection first, and the story scene is
  // kept as the one to follow. PlotSceneTarget, written above, names the story scene in both
  // cases.
  if (!step.costumeScene.empty()) {
    prefs.SetString(std::string(ChatKeys::CostumeSelectionNextScene), scene);
    prefs.SetString(std::string(ChatKeys::CostumeSelectionScene), step.costumeScene);
    scene = CostumeSelectionSceneName;
  }
  // The panel may be left: should the scene change be refused, a tap meets this step again.
  SetStateToWait();
  FadeToScene(scene);
}

// ---------------------------------------------------------------------------------------------
// Ending.

void SwoonixChattingSystem::CommandEndConversation(const ChatStep& step) {
  Engine::Log::Info("CommandEndConversation() commandString : {}", step.pieces.size() > 1 ? step.pieces[1] : "");
  Engine::Prefs& prefs = runtime().prefs();
  // SetEndPanel compares the stored state with these exact strings, so a change to one must be
  // made in both places. Any other result keeps the earlier state and buttons.
  if (step.result == "success") {
    prefs.SetString(ChatKeys::EndConversationState(characterID), "Success!");
    SetShown(resetButton, false);
    SetShown(nextEpisodeButton, true);
  } else if (step.result == "failed") {
    prefs.SetString(ChatKeys::EndConversationState(characterID), "Failed!~");
    SetShown(resetButton, true);
    SetShown(nextEpisodeButton, false);
  }
  prefs.SetString(ChatKeys::EndConversationMassage(characterID), step.message);
  prefs.SetInt(ChatKeys::EndConversationData(characterID), 1);
  // Reads the ending back from the prefs, so the state, the message and the flag must all be
  // stored by now.
  CheckEndConversation();
}

// Serves a fresh ending and a reset alike. ResetStory and RestartStory store 0 before calling it,
// which hides the three panels; any other value shows the ending and leaves the reset and language
// panels as they are.
void SwoonixChattingSystem::CheckEndConversation() {
  end = runtime().prefs().GetInt(ChatKeys::EndConversationData(characterID), 0);
  Engine::Log::Info("CheckEndConversation() end : {}", end);
  if (end != 0) {
    SetEndPanel();
    return;
  }
  SetShown(endchatPanel, false);
  SetShown(resetchatPanel, false);
  SetShown(changelanguagePanel, false);
  Engine::Log::Info("endchatPanel.SetActive & resetchatPanel.SetActive false");
}

// Draws from the prefs alone and needs no ChatStep, so it works in a later session too. The
// message is cut to MaxMessageBytes before it is laid out.
void SwoonixChattingSystem::SetEndPanel() {
  if (endChatMassageText) {
    endChatMassageText->SetText(Engine::Limits::CutToBytes(
        runtime().prefs().GetString(ChatKeys::EndConversationMassage(characterID), ""), Engine::Limits::MaxMessageBytes));
  }
  // The buttons follow the stored result, also when the panel is shown again later.
  std::string state = runtime().prefs().GetString(ChatKeys::EndConversationState(characterID), "");
  if (state == "Success!") {
    SetShown(resetButton, false);
    SetShown(nextEpisodeButton, true);
  } else if (state == "Failed!~") {
    SetShown(resetButton, true);
    SetShown(nextEpisodeButton, false);
  }
  SetShown(endchatPanel, true);
  SetStateToWait();
}

// The stored ending stays, so the next CheckEndConversation shows the panel again unless the flag
// has been cleared.
void SwoonixChattingSystem::CloseEndChatting() { SetShown(endchatPanel, false); }

// ---------------------------------------------------------------------------------------------
// Shortage panel.

void SwoonixChattingSystem::SetInsufficient(int val) {
  SetShown(insuficientPanel, true);
  // The date minigame is offered only where it can be played: a button leading nowhere is hidden.
  bool dateAvailable = runtime().scenes().Has(DateGameScene) || runtime().FindFirst<BundleSceneLoader>(true);
  // A val of 0 means coins are short and any other value diamonds, as in TopUp. The minigame is
  // offered for coins only.
  SetShown(buttonPlayMatch3, val == 0 && dateAvailable);
  SetShown(buttonTopUpCoin, val == 0);
  SetShown(buttonTopUpDiamond, val != 0);
}

void SwoonixChattingSystem::SetInsuficientPanel(bool set) {
  SetShown(insuficientPanel, set);
  // Closing the panel counts as answering the tutorial; opening it does not.
  if (!set) FinishShortageTutorial();
}

void SwoonixChattingSystem::PlayMatch3() {
  // Done before the fade, while the animator of this scene can still be asked for its state.
  FinishShortageTutorial();
  FadeToScene(DateGameScene);
}

// Ends the tutorial but leaves the shortage panel open behind the shop.
void SwoonixChattingSystem::TopUp(int val) {
  FinishShortageTutorial();
  ShowShop(val != 0 ? Currency::Diamond : Currency::Coin);
}

void SwoonixChattingSystem::FinishShortageTutorial() {
  // The second tutorial points at the shortage panel: answering the panel is seeing it.
  if (!animator || animator->currentState() != "Tutorial 2") return;
  // Once the animator has left this state, further calls return at the test above, so each way out
  // of the panel may call this freely.
  SetTutorialDone();
  SetAnimator("Idle");
}

// ---------------------------------------------------------------------------------------------
// Navigation.

void SwoonixChattingSystem::ShowResetChatPanel() { SetShown(resetchatPanel, true); }

void SwoonixChattingSystem::CloseResetChatPanel() { SetShown(resetchatPanel, false); }

void SwoonixChattingSystem::ShowChangeLanguagePanel() {
  Engine::Log::Info("Swoonixchattingsystem ShowChangeLanguagePanel() called");
  SetShown(changelanguagePanel, true);
}

void SwoonixChattingSystem::CloseChangeLanguagePanel() { SetShown(changelanguagePanel, false); }

void SwoonixChattingSystem::CloseChatting() {
  gameObject().SetActive(false);
  if (chattingManager) chattingManager->SetChattingPanel(false);
  runtime().prefs().SetInt(std::string(ChatKeys::ShowListChatting), 1);
  // Must come before the bubbles go back to the pool: SetChattingItemToPool(-1) empties
  // listVoiceChat, and no note would be found to pause.
  PauseAllAudio();
  SetChattingItemToPool(-1);
}

// Without a manager only the closing itself takes place.
void SwoonixChattingSystem::ShowSwoonix() {
  CloseChatting();
  if (!chattingManager) return;
  chattingManager->SetAlbumButtonPanel(false);
  chattingManager->SetButtonPanel(false);
  chattingManager->SetChattingPanel(false);
  // Back on the deck: its mark on the navigation bar shows again.
  chattingManager->SetBottomPanel(true);
}

void SwoonixChattingSystem::ViewProfile() {
  Engine::Prefs& prefs = runtime().prefs();
  // These keys hold no character in their name, so each call replaces the last selection. They are
  // written before the fade, for the next scene to find.
  prefs.SetString(std::string(ChatKeys::GirlsCharacterSelected), characterID);
  prefs.SetInt(std::string(ChatKeys::GirlsCharacterSelectedMatched), 1);
  FadeToScene(RoomSceneName);
}

void SwoonixChattingSystem::SetupOnlineStat(std::shared_ptr<const Engine::Sprite> sprite) {
  // The line under her name says what the dot shows.
  if (toNames && chattingManager && sprite) {
    // Compares the sprite objects, not their pictures: anything but the manager's own offline
    // sprite reads as online. A null sprite leaves the text alone but still empties the dot.
    bool away = sprite == chattingManager->offlineStatSprite;
    toNames->SetText(away ? LocalizedText::Lookup("swoonix_offline", "Away")
                          : LocalizedText::Lookup("swoonix_online", "Online"));
  }
  if (profileOnlineStat) profileOnlineStat->sprite = std::move(sprite);
}

// ---------------------------------------------------------------------------------------------
// Audio and tutorial.

void SwoonixChattingSystem::PlayVoiceChat(const std::string& audioName) {
  if (!chattingManager) return;
  // The loop does not stop at a match, so clips sharing a name are all handed over, the last one
  // last. An unknown name plays nothing.
  for (const auto& clip : voiceChatList) {
    if (clip && clip->name == audioName) chattingManager->SetAndPlayVoiceChat(clip);
  }
}

void SwoonixChattingSystem::PauseVoiceChat() {
  if (chattingManager) chattingManager->PauseVoiceChat();
}

// Goes through this panel's own voice bubbles, where PauseVoiceChat asks the manager; references
// whose bubble is gone are skipped.
void SwoonixChattingSystem::PauseAllAudio() {
  for (const auto& voice : listVoiceChat) {
    if (SwoonixVoiceChat* v = voice.Get()) v->PauseAudio();
  }
}

// The key is shared by all characters, so the tutorial is done for every chat at once.
void SwoonixChattingSystem::SetTutorialDone() { runtime().prefs().SetInt(std::string(ChatKeys::Tutorial2), 1); }
