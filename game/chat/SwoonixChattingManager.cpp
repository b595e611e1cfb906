#include "game/chat/SwoonixChattingManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "game/album/PhotoOwnership.h"
#include "game/chat/ChatKeys.h"
#include "game/chat/SwoonixChatButton.h"
#include "game/chat/SwoonixChatLibrary.h"
#include "game/chat/SwoonixChattingSystem.h"
#include "game/shared/Language.h"

namespace {
constexpr float PanelAnimation = 0.25f;

void SetShown(Engine::Object* o, bool shown) {
  if (o) o->SetActive(shown);
}

// "mm:ss" below an hour, else "hh:mm:ss" (the hours of the day only).
std::string CooldownText(float seconds) {
  long total = std::max(0L, std::lround(seconds));
  if (total < 3600) return fmt::format("{:02}:{:02}", total / 60, total % 60);
  return fmt::format("{:02}:{:02}:{:02}", (total / 3600) % 24, (total / 60) % 60, total % 60);
}
}  // namespace

void SwoonixChattingManager::Start() {
  SetupCharacterButtonSwoonixOrder(false, "");
  SetMassageButtonInfo();
}

void SwoonixChattingManager::Update() { UpdateTimer(); }

std::vector<PhotoBehavior> SwoonixChattingManager::GetPhotosEachCharacters(const std::string& nameID) {
  if (photoAlbumItems.empty() && !photosLoaded_) {
    photoAlbumItems = PhotoBehavior::LoadPhotos(runtime().resources(), albumPath);
  }
  photosLoaded_ = true;
  return PhotoBehavior::PhotosOf(photoAlbumItems, nameID);
}

CharacterChatting& SwoonixChattingManager::SetupCharacterChatting(const std::string& nameID,
                                                                  SwoonixChattingSystem& panel,
                                                                  SwoonixChatButton* button,
                                                                  std::shared_ptr<const Engine::Sprite> profileSprite) {
  const Engine::Prefs& prefs = runtime().prefs();
  CharacterChatting* record = FindCharacter(nameID);
  if (!record) {
    characterChatData.emplace_back();
    record = &characterChatData.back();
  }
  int index = static_cast<int>(record - characterChatData.data());
  record->nameID = nameID;
  record->matched = prefs.GetInt("Swoonix_Matched_" + nameID, 1);
  record->characterPanelObject = &panel;
  record->characterButtonObject = button;
  record->lastChatting = prefs.GetString(ChatKeys::ButtonLastSentence(nameID), "");
  record->notifSended = prefs.GetInt(ChatKeys::NotificationSended(nameID), 1) == 1;
  record->autoChatStart = prefs.GetInt(ChatKeys::AutoStart(nameID), 0) == 1;

  if (button) {
    button->nameID = nameID;
    button->profileSprite = profileSprite;
    button->sentence = record->lastChatting;
    button->itemOrder = prefs.GetInt(ChatKeys::ButtonSortingOrder(nameID), index);
    button->manager = this;
    button->matched = record->matched;
    if (std::find(swoonixChatButtons.begin(), swoonixChatButtons.end(), button) == swoonixChatButtons.end()) {
      swoonixChatButtons.push_back(button);
    }
    button->SetSentence();
  }

  panel.swoonixObjectPoolManger = swoonixObjectPoolManger;
  panel.characterID = nameID;
  panel.chattingManager = this;
  panel.profilePictureSprite = profileSprite;
  panel.chattingDataPath = SwoonixChatLibrary::ChattingDataPath(nameID);
  panel.imageToSends = GetPhotosEachCharacters(nameID);
  panel.gameObject().SetActive(false);
  return *record;
}

CharacterChatting* SwoonixChattingManager::FindCharacter(const std::string& nameID) {
  for (CharacterChatting& record : characterChatData) {
    if (record.nameID == nameID) return &record;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// What the panels call.

void SwoonixChattingManager::SetButtonCharacterNewMassage(const std::string& targetID) {
  if (CharacterChatting* record = FindCharacter(targetID)) {
    if (SwoonixChatButton* button = record->characterButtonObject.Get()) button->SetNewMessage(false);
  }
}

void SwoonixChattingManager::SetupCharacterButtonSwoonixOrder(bool unlock, const std::string& buttonID) {
  if (unlock && buttonID.empty()) return;
  std::erase(swoonixChatButtons, nullptr);
  if (unlock) {
    for (SwoonixChatButton* button : swoonixChatButtons) {
      if (button->nameID == buttonID) button->itemOrder = TopOrder;
    }
  }
  std::stable_sort(swoonixChatButtons.begin(), swoonixChatButtons.end(),
                   [](const SwoonixChatButton* a, const SwoonixChatButton* b) { return a->itemOrder < b->itemOrder; });
  int order = 0;
  for (SwoonixChatButton* button : swoonixChatButtons) {
    if (unlock) button->itemOrder = order++;
    // Each in turn goes first, so the highest order ends on top.
    button->SetOnFirstList();
  }
}

void SwoonixChattingManager::SetButtonCharacterSentence(const std::string& sentence, const std::string& targetName) {
  CharacterChatting* record = FindCharacter(targetName);
  if (record) record->lastChatting = sentence;
  runtime().prefs().SetString(ChatKeys::ButtonLastSentence(targetName), sentence);
  if (record) {
    if (SwoonixChatButton* button = record->characterButtonObject.Get()) {
      button->sentence = sentence;
      button->SetSentence();
    }
  }
}

void SwoonixChattingManager::SetCharacterCooldown(float duration, const std::string& idTarget) {
  CharacterChatting* record = FindCharacter(idTarget);
  if (!record) {
    Engine::Log::Warn("SetCharacterCooldown: no chat of {}", idTarget);
    return;
  }
  record->cooldownTime = duration;
  record->notifSended = false;
  runtime().prefs().SetInt(ChatKeys::NotificationSended(idTarget), 0);
  record->done = false;
}

void SwoonixChattingManager::SetFullScreen(bool set, float wait, std::shared_ptr<const Engine::Sprite> targetSprite) {
  if (targetSprite && imagePreview) imagePreview->sprite = std::move(targetSprite);
  if (!fullscreenPanel) return;
  fullscreenSequence_.Kill();
  Engine::Ref<SwoonixChattingManager> self(this);
  fullscreenSequence_ = runtime().tweens().CreateSequence();
  fullscreenSequence_.SetLink(*this);
  fullscreenSequence_.InsertCallback(wait, [self, set] {
    if (!self || !self->fullscreenPanel) return;
    Engine::Object& panel = *self->fullscreenPanel;
    Engine::Ref<Engine::Object> viewer(&panel);
    if (set) {
      self->showPicture = true;
      panel.SetActive(true);
      panel.rect().localScale = {0, 0, 1};
      Engine::Tweens::Scale(panel.rect(), 1, PanelAnimation).SetEase(Engine::EaseType::OutBack);
    } else {
      Engine::Tweens::Scale(panel.rect(), 0, PanelAnimation)
          .SetEase(Engine::EaseType::InBack)
          .OnComplete([self, viewer] {
            if (self) self->showPicture = false;
            if (viewer) viewer->SetActive(false);
          });
    }
  });
}

void SwoonixChattingManager::SetFullScreen(bool set) { SetFullScreen(set, 0, nullptr); }

void SwoonixChattingManager::SetAndPlayVoiceChat(std::shared_ptr<const Engine::AudioClip> clip) {
  Engine::Log::Info("Play Audio");
  if (!voiceChatPlayer || !clip) return;
  if (!voiceChatPlayer->clip) {
    voiceChatPlayer->clip = clip;
  } else if (voiceChatPlayer->clip->name != clip->name) {
    voiceChatPlayer->Stop();
    voiceChatPlayer->clip = clip;
  }
  voiceChatPlayer->Play();
}

void SwoonixChattingManager::PlayVoiceChat() {
  if (voiceChatPlayer) voiceChatPlayer->Play();
}

void SwoonixChattingManager::PauseVoiceChat() {
  if (voiceChatPlayer) voiceChatPlayer->Pause();
}

void SwoonixChattingManager::StopVoiceChat() {
  if (voiceChatPlayer) voiceChatPlayer->Stop();
}

void SwoonixChattingManager::SetChattingPanel(bool set) { SetShown(chattingPanelContainer, set); }

void SwoonixChattingManager::SetButtonPanel(bool set) {
  SetShown(scrollableChattingContainer, set);
  SetShown(bottomChat, set);
}

void SwoonixChattingManager::SetAlbumButtonPanel(bool set) {
  SetShown(albumButtonPanel, set);
  SetShown(bottomAlbum, set);
}

void SwoonixChattingManager::SetBottomPanel(bool set) { SetShown(bottomSwoonix, set); }

void SwoonixChattingManager::SetShowListChatting(int val) {
  runtime().prefs().SetInt(std::string(ChatKeys::ShowListChatting), val);
}

void SwoonixChattingManager::UnlockPhotoImage(const PhotoBehavior& target) {
  // The album's badges (its buttons and tab) are refreshed by the album side of the hub.
  PhotoOwnership::UnlockPhotoImage(runtime().prefs(), target);
}

// ---------------------------------------------------------------------------------------------
// Opening a chat.

void SwoonixChattingManager::ContinueChat(CharacterChatting& record, const char* why) {
  SwoonixChattingSystem* panel = record.characterPanelObject.Get();
  if (!panel) return;
  panel->StartAndContinueChatting();
  record.autoChatStart = false;
  if (SwoonixChatButton* button = record.characterButtonObject.Get()) button->SetNewMessage(false);
  runtime().prefs().SetInt(ChatKeys::AutoStart(record.nameID), 0);
  Engine::Log::Info("{}", why);
}

void SwoonixChattingManager::SelectCharacterToChat(const std::string& selected, bool isButton) {
  Engine::Prefs& prefs = runtime().prefs();
  const std::string language = Language::Current(prefs);
  const std::string firstKey = ChatKeys::FirstLanguage(selected);
  std::string first = prefs.GetString(firstKey, "");
  bool warnLanguage = false;
  if (first.empty()) {
    prefs.SetString(firstKey, language);
    Engine::Log::Info("Set chat first language for {} to : {}", selected, language);
    first = language;
  }
  if (first != language) {
    warnLanguage = true;
    Engine::Log::Info("Change language from {} to : {}", first, language);
  }
  SetupNotFirstPlay();
  prefs.SetInt(std::string(ChatKeys::FirstChatting), 1);
  prefs.SetString(std::string(ChatKeys::Match3GirlsSelected), selected);
  prefs.SetInt(std::string(ChatKeys::ShowListChatting), 0);
  if (selected.empty()) return;

  CharacterChatting* record = FindCharacter(selected);
  if (!record || !record->characterPanelObject) {
    Engine::Log::Warn("SelectCharacterToChat: no chat of {}", selected);
    return;
  }
  CharacterSelected = selected;
  SetChattingPanel(true);
  SwoonixChattingSystem& panel = *record->characterPanelObject;
  if (SwoonixChatButton* button = record->characterButtonObject.Get()) button->gameObject().SetActive(true);
  panel.gameObject().SetActive(true);
  panel.SetupChattingItemHistory();
  panel.CheckEndConversation();
  panel.SetStateToWait();
  if (record->autoChatStart) ContinueChat(*record, "will auto chatting");
  if (!isButton) ContinueChat(*record, "will auto chatting(isbutton False)");
  if (warnLanguage) panel.ShowChangeLanguagePanel();
}

void SwoonixChattingManager::SetMessageNotif(int val) {
  Engine::Prefs& prefs = runtime().prefs();
  const std::string key(ChatKeys::MessageNewInfo);
  int total = prefs.GetInt(key, 0) - val;
  prefs.SetInt(key, total);
  if (notifMessageText) notifMessageText->SetText(std::to_string(total));
  SetShown(notifMessage, total > 0);
}

void SwoonixChattingManager::SetMassageButtonInfo() {
  int total = runtime().prefs().GetInt(std::string(ChatKeys::MessageNewInfo), 0);
  if (notifMessageText) notifMessageText->SetText(std::to_string(total));
  SetShown(notifMessage, total > 0);
}

void SwoonixChattingManager::SetupNotFirstPlay() {
  // The header and bottom bars' reveal belongs to the hub's own layout.
}

void SwoonixChattingManager::RebuildNotificationLayout() {
  // The banner area belongs to the hub's own layout.
}

// ---------------------------------------------------------------------------------------------
// Countdowns.

void SwoonixChattingManager::UpdateTimer() {
  float dt = time().deltaTime();
  for (size_t i = 0; i < characterChatData.size(); ++i) {
    CharacterChatting& record = characterChatData[i];
    if (record.done) continue;
    SwoonixChattingSystem* panel = record.characterPanelObject.Get();
    SwoonixChatButton* button = record.characterButtonObject.Get();
    if (record.cooldownTime >= 0) {
      record.cooldownTime -= dt;
      if (panel && panel->gameObject().activeInHierarchy()) {
        panel->SetupOnlineStat(offlineStatSprite);
        if (button) button->SetupOnlineStat(offlineStatSprite);
        if (panel->cooldownText) panel->cooldownText->SetText(CooldownText(record.cooldownTime));
        panel->SetupCooldownPanel(true);
      }
      continue;
    }
    if (panel) {
      panel->SetupOnlineStat(onlineStatSprite);
      panel->wait = false;
      panel->SetupCooldownPanel(false);
    }
    if (button) button->SetupOnlineStat(onlineStatSprite);
    if (!record.notifSended) {
      SendNotification(i);
      if (panel) {
        panel->StartAndContinueChatting();
        Engine::Log::Info("start and play after sendedNotif");
      }
    }
    record.done = true;
  }
}

void SwoonixChattingManager::SendNotification(size_t index) {
  if (index >= characterChatData.size()) return;
  CharacterChatting& record = characterChatData[index];
  Engine::Prefs& prefs = runtime().prefs();
  const std::string& n = record.nameID;
  // The banner itself (SetNotificationPanel) belongs to the hub's own layout; its text is stored.
  std::string sentence = prefs.GetString(ChatKeys::NotificationSentence(n), "");
  if (!sentence.empty()) SetButtonCharacterSentence(sentence, n);
  prefs.SetInt(ChatKeys::NotificationSended(n), 1);
  SwoonixChattingSystem* panel = record.characterPanelObject.Get();
  if (!panel || !panel->gameObject().activeInHierarchy()) {
    prefs.SetInt(ChatKeys::NewMessage(n), prefs.GetInt(ChatKeys::NewMessage(n), 0) + 1);
    const std::string total(ChatKeys::MessageNewInfo);
    prefs.SetInt(total, prefs.GetInt(total, 0) + 1);
    record.notifSended = true;
    record.autoChatStart = true;
    prefs.SetInt(ChatKeys::AutoStart(n), 1);
    if (SwoonixChatButton* button = record.characterButtonObject.Get()) {
      button->Setup();
      button->SetNewMessage(true);
    }
    if (panel) panel->SetupCooldownPanel(false);
  }
  SetMassageButtonInfo();
}
