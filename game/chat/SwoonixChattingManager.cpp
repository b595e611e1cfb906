/*
 * Builds a chat for each deck profile and takes it from match to conversation to cooldown notice.
 * SetupCharacterChatData creates a button, a panel and a matched card and ties them together in a
 * CharacterChatting record, which the other methods look up by nameID. New matches and requests
 * from other scenes both end in SelectCharacterToChat, which opens the panel. SetCharacterCooldown
 * starts a countdown, UpdateTimer runs it down and SendNotification announces its end. Preferences
 * carry this state between scenes, so the records must exist before stored cooldowns are loaded or
 * a chat is opened.
 */
#include "game/chat/SwoonixChattingManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Limits.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "game/album/PhotoOwnership.h"
#include "game/chat/ChatCooldownText.h"
#include "game/chat/ChatKeys.h"
#include "game/chat/SwoonixChatButton.h"
#include "game/chat/SwoonixChatLibrary.h"
#include "game/chat/SwoonixChattingSystem.h"
#include "game/chat/SwoonixNotificationBehavior.h"
#include "game/economy/EnergyManager.h"
#include "game/infra/LocalizedText.h"
#include "game/infra/UITransition.h"
#include "game/matching/MatchCardDrag.h"
#include "game/matching/MatchKeys.h"
#include "game/matching/MatchSwoonix.h"
#include "game/matching/MatchedSwoonixCards.h"
#include "game/shared/Language.h"

namespace {
// Length of the full-screen picture's scaling, in and out alike.
constexpr float PanelAnimation = 0.25f;
// The hand-over from another scene: the first key is a flag that must be 1, the second names the
// character. CheckFromRoomScene consumes them and sets the flag back to 0.
constexpr const char* GoToChattingSystem = "GoTo_ChattingSystem";
constexpr const char* GoToChattingSystemCharacter = "GoTo_ChattingSystem_Character";

// Accepts null, so a scene object that is not assigned is skipped and callers need no check of
// their own.
void SetShown(Engine::Object* o, bool shown) {
  if (o) o->SetActive(shown);
}

// A canvas group on the object, made when it has none (the reveal and the fades work on it).
Engine::CanvasGroup* GroupOf(Engine::Object* o) {
  // Null comes back for a null object alone; callers that have already checked the object may
  // dereference the result.
  if (!o) return nullptr;
  if (auto* group = o->GetComponent<Engine::CanvasGroup>()) return group;
  return &o->AddComponent<Engine::CanvasGroup>();
}
}  // namespace

// The order matters: the records are built first, because the button order, the hand-over from
// another scene and the stored cooldowns all work on them. The screens are set to the deck before
// CheckFromRoomScene, which may switch them to a chat; the other way round the deck would cover
// the chat just opened.
void SwoonixChattingManager::Start() {
  if (!energyManager) energyManager = runtime().FindFirst<EnergyManager>(true);
  if (!matchSwoonixManager) matchSwoonixManager = runtime().FindFirst<MatchSwoonix>(true);
  // The flag tells "loaded but empty" from "not loaded yet", so an empty album is not read again
  // for each character.
  if (photoAlbumItems.empty() && !photosLoaded_) {
    photoAlbumItems = PhotoBehavior::LoadPhotos(runtime().resources(), albumPath);
  }
  photosLoaded_ = true;
  if (matchSwoonixManager) SetupCharacterChatData();
  SetupCharacterButtonSwoonixOrder(false, "");
  SetMassageButtonInfo();
  if (matchSwoonixManager) {
    // The deck is the first screen.
    SetButtonPanel(false);
    SetChattingPanel(false);
    SetAlbumButtonPanel(false);
    SetBottomPanel(true);
  }
  // The deck has dealt its cards by now: it was built, and so started, before the hub.
  CheckFromRoomScene();
  // Comes after the records are built, as it writes into each of them. Until it has run,
  // SetCharacterCooldown does not save.
  LoadCooldownRemaining();
  // Read after CheckFromRoomScene on purpose: a chat opened there stores 1 under this key. Read
  // earlier, the old 0 would lead to SetupFirstPlay and hide the bars around an open chat.
  firstMatch = runtime().prefs().GetInt(std::string(ChatKeys::FirstChatting), 0);
  // A deck with nothing left to like can never make the first match: the bars show at once,
  // or the chats would be out of reach.
  bool nothingToLike = matchSwoonixManager && matchSwoonixManager->CheckAllCharacterMatched();
  if (firstMatch == 1 || nothingToLike) {
    SetupNotFirstPlay();
  } else {
    SetupFirstPlay();
  }
}

void SwoonixChattingManager::Update() { UpdateTimer(); }

// ---------------------------------------------------------------------------------------------
// Set-up.

std::vector<PhotoBehavior> SwoonixChattingManager::GetPhotosEachCharacters(const std::string& nameID) {
  // The same guard as in Start, for a call that comes before the album has been loaded there.
  if (photoAlbumItems.empty() && !photosLoaded_) {
    photoAlbumItems = PhotoBehavior::LoadPhotos(runtime().resources(), albumPath);
  }
  photosLoaded_ = true;
  return PhotoBehavior::PhotosOf(photoAlbumItems, nameID);
}

// Rebuilds the records from the deck's profiles. Without the deck it leaves everything as it was;
// without a panel template or container it leaves no records, since a record needs a panel.
void SwoonixChattingManager::SetupCharacterChatData() {
  if (!matchSwoonixManager) return;
  Engine::Runtime& r = runtime();
  const std::string language = Language::Current(r.prefs());
  const std::vector<MatchSwoonixScriptable>& profiles = matchSwoonixManager->girlsSwoonixComponentList;
  characterChatData.clear();
  // A profile adds at most one record, so this room is enough for the whole loop. Without it
  // emplace_back could move the records while references to them are in use.
  characterChatData.reserve(profiles.size());
  swoonixChatButtons.clear();
  if (!characterPanelTemplate || !chattingPanelContainer) {
    Engine::Log::Error("SwoonixChattingManager: no chat panel template or container; no chats");
    return;
  }
  for (const MatchSwoonixScriptable& profile : profiles) {
    const std::string& n = profile.name;
    SwoonixChatButton* button = nullptr;
    if (characterButtonTemplate && characterButtonContainer) {
      button = r.Instantiate(characterButtonTemplate, characterButtonContainer, n).GetComponent<SwoonixChatButton>();
    }
    Engine::Object& panelObject = r.Instantiate(characterPanelTemplate, chattingPanelContainer, n);
    auto* panel = panelObject.GetComponent<SwoonixChattingSystem>();
    // SetupCharacterChatting needs a real panel. The profile is skipped and both fresh objects are
    // removed, so no button is left that leads to no chat.
    if (!panel) {
      Engine::Log::Error("SwoonixChattingManager: the chat panel template has no SwoonixChattingSystem");
      r.DestroyImmediate(panelObject);
      if (button) r.DestroyImmediate(button->gameObject());
      continue;
    }
    // The reference points into characterChatData and is used within this pass of the loop.
    CharacterChatting& record =
        SetupCharacterChatting(n, *panel, button, profile.profileSwoonixSprite, profile.matched);
    // Kept for SwipeLiked, which shows the sprite on the match screen and unlocks the image in the
    // album.
    record.matchImage = profile.swoonixImages;
    record.matchSprite = profile.swoonixImagesSprite;
    record.done = false;

    if (matchedCardTemplate && matchedCardContainer) {
      Engine::Object& cardObject = r.Instantiate(matchedCardTemplate, matchedCardContainer, n);
      if (auto* card = cardObject.GetComponent<MatchedSwoonixCards>()) {
        card->nameID = n;
        card->age = profile.age;
        // The text is picked in the language current at this moment; a later change of language
        // does not reach the card until it is set up again.
        card->description = profile.Description(language);
        card->profileSprite = profile.swoonixImagesSprite;
        card->swoonixChattingManager = this;
        card->Setup();
        record.characterMatchedButton = card;
      }
      // Cards and buttons of characters not matched yet are created all the same, but hidden.
      // SelectCharacterToChat activates them when the chat is first opened, so nothing has to be
      // instantiated at that point.
      if (record.matched != 1) cardObject.SetActive(false);
    }
    if (record.matched != 1 && button) button->gameObject().SetActive(false);
  }
}

// Fills the record, button and panel of one character, mixing the profile's values with what the
// preferences hold. The returned reference is valid until characterChatData grows or is cleared.
CharacterChatting& SwoonixChattingManager::SetupCharacterChatting(const std::string& nameID,
                                                                  SwoonixChattingSystem& panel,
                                                                  SwoonixChatButton* button,
                                                                  std::shared_ptr<const Engine::Sprite> profileSprite,
                                                                  int matchedDefault) {
  const Engine::Prefs& prefs = runtime().prefs();
  // A name already known has its record filled again instead of getting a second one, as
  // FindCharacter would never reach the second.
  CharacterChatting* record = FindCharacter(nameID);
  if (!record) {
    characterChatData.emplace_back();
    record = &characterChatData.back();
  }
  // The record's position in the vector, used below as the button's order when none is stored: the
  // third character gets 2, so a fresh game lists them in profile order.
  int index = static_cast<int>(record - characterChatData.data());
  record->nameID = nameID;
  // The profile's own value counts only while nothing is stored for the character.
  record->matched = prefs.GetInt(MatchKeys::Matched(nameID), matchedDefault);
  record->profileSprite = profileSprite;
  record->characterPanelObject = &panel;
  record->characterButtonObject = button;
  // "Sent a photo" stored in the language of that day reads in today's; a message's worth of it:
  // the store may hold a far longer text.
  record->lastChatting = LocalizedText::InCurrentLanguage(
      std::string(Engine::Limits::CutToBytes(prefs.GetString(ChatKeys::ButtonLastSentence(nameID), ""),
                                             Engine::Limits::MaxMessageBytes)),
      {{"swoonix_photo_sent", "Send photo"}, {"swoonix_voice_sent", "Send Voice"}});
  // Missing means sent. With a default of 0, UpdateTimer would raise a banner for every character
  // on a fresh start, although no countdown had ever been set.
  record->notifSended = prefs.GetInt(ChatKeys::NotificationSended(nameID), 1) == 1;
  // Set by SendNotification and stored, so a message announced before the game was closed still
  // continues the chat when it is opened later.
  record->autoChatStart = prefs.GetInt(ChatKeys::AutoStart(nameID), 0) == 1;

  if (button) {
    button->nameID = nameID;
    button->profileSprite = profileSprite;
    button->sentence = record->lastChatting;
    button->itemOrder = prefs.GetInt(ChatKeys::ButtonSortingOrder(nameID), index);
    button->manager = this;
    button->matched = record->matched;
    // A second set-up with the same button must not list it twice, or it would be given two order
    // numbers.
    if (std::find(swoonixChatButtons.begin(), swoonixChatButtons.end(), button) == swoonixChatButtons.end()) {
      swoonixChatButtons.push_back(button);
    }
    // Called after the sentence is assigned, so the button shows the stored preview at once.
    button->SetSentence();
  }

  panel.swoonixObjectPoolManger = swoonixObjectPoolManger;
  panel.characterID = nameID;
  panel.chattingManager = this;
  panel.profilePictureSprite = profileSprite;
  panel.chattingDataPath = SwoonixChatLibrary::ChattingDataPath(nameID);
  panel.imageToSends = GetPhotosEachCharacters(nameID);
  // Stays hidden until SelectCharacterToChat activates it. UpdateTimer and SendNotification rely
  // on this: an active panel means the player is looking at that chat.
  panel.gameObject().SetActive(false);
  return *record;
}

// Exact match on nameID, null when there is none. The pointer leads into the vector, so it must
// not be kept across a new SetupCharacterChatData.
CharacterChatting* SwoonixChattingManager::FindCharacter(const std::string& nameID) {
  for (CharacterChatting& record : characterChatData) {
    if (record.nameID == nameID) return &record;
  }
  return nullptr;
}

const CharacterChatting* SwoonixChattingManager::FindCharacter(const std::string& nameID) const {
  for (const CharacterChatting& record : characterChatData) {
    if (record.nameID == nameID) return &record;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// What the panels call.

void SwoonixChattingManager::SetButtonCharacterNewMassage(const std::string& targetID) {
  // Passes false, so it takes the new-message mark off; SendNotification is what puts it on.
  if (CharacterChatting* record = FindCharacter(targetID)) {
    if (SwoonixChatButton* button = record->characterButtonObject.Get()) button->SetNewMessage(false);
  }
}

// Without unlock the buttons are arranged by the orders they already have. With unlock, buttonID
// is moved to the top and all are renumbered: from A 0, B 1, C 2, unlocking A gives B 0, C 1, A 2,
// and A is shown first. An empty id with unlock does nothing.
void SwoonixChattingManager::SetupCharacterButtonSwoonixOrder(bool unlock, const std::string& buttonID) {
  if (unlock && buttonID.empty()) return;
  // Null entries go first, because the comparison and the loop below dereference each one.
  std::erase(swoonixChatButtons, nullptr);
  // Stable, so buttons with equal orders keep their present sequence instead of swapping between
  // calls.
  std::stable_sort(swoonixChatButtons.begin(), swoonixChatButtons.end(),
                   [](const SwoonixChatButton* a, const SwoonixChatButton* b) { return a->itemOrder < b->itemOrder; });
  // Above every order there is, whatever the size of the cast or the orders stored: moved last,
  // then everything is numbered afresh, so no stored order is ever added to.
  if (unlock) {
    // Moves the named button to the end and keeps the others in their sorted sequence. An unknown
    // id moves nothing, and the renumbering below still runs.
    std::stable_partition(swoonixChatButtons.begin(), swoonixChatButtons.end(),
                          [&](const SwoonixChatButton* button) { return button->nameID != buttonID; });
  }
  int order = 0;
  for (SwoonixChatButton* button : swoonixChatButtons) {
    if (unlock) button->itemOrder = order++;
    // Each in turn goes first, so the highest order ends on top.
    button->SetOnFirstList();
  }
}

// Updates the three places a preview lives: the record, the preferences read at the next set-up,
// and the button. The preference is written even when the character has no record.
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

// Starts a countdown and re-arms its notice. Clearing done puts the record back into UpdateTimer's
// work, and clearing notifSended makes it call SendNotification at the end. A negative duration
// ends on the next update; 0 takes one update to fall below zero and ends on the one after.
void SwoonixChattingManager::SetCharacterCooldown(float duration, const std::string& idTarget) {
  CharacterChatting* record = FindCharacter(idTarget);
  if (!record) {
    Engine::Log::Warn("SetCharacterCooldown: no chat of {}", Engine::Log::Quote(idTarget));
    return;
  }
  record->cooldownTime = duration;
  record->notifSended = false;
  // Stored as well, so a countdown that outlives this run still announces its end in the next one.
  runtime().prefs().SetInt(ChatKeys::NotificationSended(idTarget), 0);
  record->done = false;
  // Stored at once with the time it starts (every countdown with it, as they share that time):
  // otherwise a game killed before the scene is left would come back with no cooldown at all.
  if (duration > 0 && cooldownsLoaded_) SaveCooldownData();
}

// Zero still counts as running, matching UpdateTimer, which ends a countdown once the time is
// below zero. An unknown id gives false.
bool SwoonixChattingManager::IsCooldownRunning(const std::string& idTarget) const {
  const CharacterChatting* record = FindCharacter(idTarget);
  return record && !record->done && record->cooldownTime >= 0;
}

// Shows or hides the picture viewer after wait. The sprite is swapped at once, before the wait; a
// null sprite keeps the present picture.
void SwoonixChattingManager::SetFullScreen(bool set, float wait, std::shared_ptr<const Engine::Sprite> targetSprite) {
  if (targetSprite && imagePreview) imagePreview->sprite = std::move(targetSprite);
  if (!fullscreenPanel) return;
  // Drops a request still waiting, so a delayed close cannot fire after a newer open.
  fullscreenSequence_.Kill();
  Engine::Ref<SwoonixChattingManager> self(this);
  fullscreenSequence_ = runtime().tweens().CreateSequence();
  fullscreenSequence_.SetLink(*this);
  fullscreenSequence_.InsertCallback(wait, [self, set] {
    // The callback runs later, when the manager or the panel may already be destroyed.
    if (!self || !self->fullscreenPanel) return;
    Engine::Object& panel = *self->fullscreenPanel;
    Engine::Ref<Engine::Object> viewer(&panel);
    // Stops a scaling still in progress. A close left running would otherwise reach its OnComplete
    // and hide the picture just opened.
    self->runtime().tweens().KillAll(panel.rect());
    if (set) {
      self->showPicture = true;
      panel.SetActive(true);
      panel.rect().localScale = {0, 0, 1};
      Engine::Tweens::Scale(panel.rect(), 1, PanelAnimation).SetEase(Engine::EaseType::OutBack);
    } else {
      Engine::Tweens::Scale(panel.rect(), 0, PanelAnimation)
          .SetEase(Engine::EaseType::InBack)
          .OnComplete([self, viewer] {
            // Cleared when the shrinking has finished, so showPicture stays true while part of the
            // picture is still on screen.
            if (self) self->showPicture = false;
            if (viewer) viewer->SetActive(false);
          });
    }
  });
}

// Acts without a delay and keeps the picture already set.
void SwoonixChattingManager::SetFullScreen(bool set) { SetFullScreen(set, 0, nullptr); }

// Puts the clip in the shared player and plays it. Clips are compared by name, so the same clip
// held by another object does not stop the player; a different one stops it before the swap. A
// null clip does nothing.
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

// Leaves the deck's bottom bar alone: callers that bring up the chat list also call
// SetBottomPanel(false), or both bars would show.
void SwoonixChattingManager::SetButtonPanel(bool set) {
  SetShown(scrollableChattingContainer, set);
  SetShown(bottomChat, set);
}

void SwoonixChattingManager::SetAlbumButtonPanel(bool set) {
  SetShown(albumButtonPanel, set);
  SetShown(bottomAlbum, set);
}

void SwoonixChattingManager::SetBottomPanel(bool set) { SetShown(bottomSwoonix, set); }

// A stored 1 makes CheckFromRoomScene show the chat list on return from DateGameScene. It is used
// once, and opening a chat resets it to 0.
void SwoonixChattingManager::SetShowListChatting(int val) {
  runtime().prefs().SetInt(std::string(ChatKeys::ShowListChatting), val);
}

void SwoonixChattingManager::UnlockPhotoImage(const PhotoBehavior& target) {
  // The album's badges belong to the album side of the hub, which this scene does not have yet.
  PhotoOwnership::UnlockPhotoImage(runtime().prefs(), target);
}

// ---------------------------------------------------------------------------------------------
// Opening a chat.

void SwoonixChattingManager::ContinueChat(CharacterChatting& record, const char* why) {
  // Starts the conversation and then clears the auto-start mark in the record, the button and the
  // preferences together; one left behind would continue the chat again on a later visit. The why
  // text goes to the log. Without a panel the marks stay.
  SwoonixChattingSystem* panel = record.characterPanelObject.Get();
  if (!panel) return;
  panel->StartAndContinueChatting();
  record.autoChatStart = false;
  if (SwoonixChatButton* button = record.characterButtonObject.Get()) button->SetNewMessage(false);
  runtime().prefs().SetInt(ChatKeys::AutoStart(record.nameID), 0);
  Engine::Log::Info("{}", why);
}

void SwoonixChattingManager::HideOtherPanels(const std::string& selected) {
  // One panel at a time: another one open is closed as its back button would.
  for (CharacterChatting& record : characterChatData) {
    SwoonixChattingSystem* panel = record.characterPanelObject.Get();
    // The selected panel is skipped even when it is open already, because SwipeLiked selects the
    // same character twice in a row.
    if (!panel || record.nameID == selected || !panel->gameObject().activeSelf()) continue;
    panel->PauseAllAudio();
    panel->SetChattingItemToPool(-1);
    panel->gameObject().SetActive(false);
  }
}

// Opens one character's chat. With isButton true the conversation continues only if a notification
// marked it for auto-start; with false it continues at once. An empty or unknown id still stores
// the keys below and shows the bars, but opens no panel and leaves CharacterSelected as it was.
void SwoonixChattingManager::SelectCharacterToChat(const std::string& selected, bool isButton) {
  Engine::Prefs& prefs = runtime().prefs();
  const std::string language = Language::Current(prefs);
  const std::string firstKey = ChatKeys::FirstLanguage(selected);
  // The language the chat was first opened in. It is stored once and not updated here, so a chat
  // begun in one language brings up the language panel on each opening in another, and stops doing
  // so when the first language is set again.
  std::string first = prefs.GetString(firstKey, "");
  bool warnLanguage = false;
  if (first.empty()) {
    prefs.SetString(firstKey, language);
    Engine::Log::Info("Set chat first language for {} to : {}", Engine::Log::Quote(selected), language);
    first = language;
  }
  if (first != language) {
    warnLanguage = true;
    Engine::Log::Info("Change language from {} to : {}", Engine::Log::Quote(first), language);
  }
  SetupNotFirstPlay();
  // Tells the next Start that the first match is made, so the bars are shown from the beginning.
  prefs.SetInt(std::string(ChatKeys::FirstChatting), 1);
  prefs.SetString(std::string(ChatKeys::Match3GirlsSelected), selected);
  prefs.SetInt(std::string(ChatKeys::ShowListChatting), 0);
  if (selected.empty()) return;

  CharacterChatting* record = FindCharacter(selected);
  if (!record || !record->characterPanelObject) {
    Engine::Log::Warn("SelectCharacterToChat: no chat of {}", Engine::Log::Quote(selected));
    return;
  }
  CharacterSelected = selected;
  HideOtherPanels(selected);
  // The container has to be active too: UpdateTimer and SendNotification test activeInHierarchy,
  // which is false for a panel under a hidden parent.
  SetChattingPanel(true);
  SwoonixChattingSystem& panel = *record->characterPanelObject;
  // Hidden at set-up while the character was unmatched; a chat that is open must also be in the
  // list.
  if (SwoonixChatButton* button = record->characterButtonObject.Get()) button->gameObject().SetActive(true);
  if (MatchedSwoonixCards* card = record->characterMatchedButton.Get()) card->gameObject().SetActive(true);
  panel.gameObject().SetActive(true);
  panel.SetupChattingItemHistory();
  panel.CheckEndConversation();
  // Before ContinueChat, so the waiting state is not applied to a conversation that has just been
  // started.
  panel.SetStateToWait();
  if (record->autoChatStart) ContinueChat(*record, "will auto chatting");
  if (!isButton) ContinueChat(*record, "will auto chatting(isbutton False)");
  if (warnLanguage) panel.ShowChangeLanguagePanel();
}

// ---------------------------------------------------------------------------------------------
// A new match.

void SwoonixChattingManager::SwipeLiked(const std::string& selected) {
  // Plays the match screen and opens the chat behind it. With MatchFade at 1 second, the screen
  // fades in from 0 to 1, the chat is opened at 1 while the screen fades out, and at 2 the screen
  // is hidden and the conversation starts.
  CharacterChatting* record = FindCharacter(selected);
  if (!record) {
    Engine::Log::Warn("SwipeLiked: no chat of {}", Engine::Log::Quote(selected));
    return;
  }
  // A missing key counts as matched, since this call itself reports the like.
  record->matched = runtime().prefs().GetInt(MatchKeys::Matched(selected), 1);
  if (SwoonixChatButton* button = record->characterButtonObject.Get()) button->matched = record->matched;
  if (characterLikesYou) {
    characterLikesYou->SetText(LocalizedText::Lookup("swoonix_likes_you_too", "{name} likes you too!", selected));
  }
  if (matchedPreview && record->matchSprite) matchedPreview->sprite = record->matchSprite;
  if (!record->matchImage.name.empty()) UnlockPhotoImage(record->matchImage);

  // Cancels the timeline of an earlier like, whose callbacks would otherwise open the previous
  // character's chat over this one.
  matchSequence_.Kill();
  Engine::Ref<SwoonixChattingManager> self(this);
  matchSequence_ = runtime().tweens().CreateSequence();
  matchSequence_.SetLink(*this);
  // Null exactly when matchedPanel is null, so the checks on the panel below also cover each use
  // of fade.
  Engine::CanvasGroup* fade = GroupOf(matchedPanel);
  if (matchedPanel) {
    matchedPanel->SetActive(true);
    runtime().tweens().KillAll(*fade);
    fade->alpha = 0;
    matchSequence_.Insert(0, Engine::Tweens::Fade(*fade, 1, MatchFade));
  }
  if (matchedPanelTittle) {
    Engine::RectTransform& title = matchedPanelTittle->rect();
    title.localScale = {MatchTitleScale, MatchTitleScale, 1};
    matchSequence_.Insert(0, Engine::Tweens::Scale(title, 1, MatchFade));
  }
  // Captures a copy of the name, as the caller's string may be gone when the callback runs.
  // Passing true opens the chat without forcing the conversation on while the match screen still
  // covers it.
  matchSequence_.InsertCallback(MatchFade, [self, selected] {
    if (!self) return;
    self->SetButtonPanel(true);
    self->SetBottomPanel(false);
    self->SelectCharacterToChat(selected, true);
  });
  if (matchedPanel) matchSequence_.Insert(MatchFade, Engine::Tweens::Fade(*fade, 0, MatchFade));
  // The second selection passes false, which is what starts the conversation now that the screen
  // is gone.
  matchSequence_.InsertCallback(2 * MatchFade, [self, selected] {
    if (!self) return;
    SetShown(self->matchedPanel, false);
    self->SetButtonPanel(true);
    self->SetBottomPanel(false);
    self->SelectCharacterToChat(selected, false);
  });
}

// ---------------------------------------------------------------------------------------------
// Entry from other scenes.

std::string SwoonixChattingManager::SceneBefore() const {
  // The fader starts after the hub, so its copy may not be read yet: the key is the source.
  if (UITransition* fader = runtime().FindFirst<UITransition>(true); fader && fader->started()) {
    return fader->sceneBefore;
  }
  // Also the answer when the scene has no fader at all.
  return runtime().prefs().GetString(UITransition::SceneBeforeKey, "");
}

// A character still in the deck has to be matched first, so the chat opens later, by way of the
// card and SwipeLiked. For others, or without a card, it is opened and continued right here.
void SwoonixChattingManager::OpenChatFromOtherScene(const std::string& target) {
  if (matchSwoonixManager) {
    if (MatchCardDrag* card = matchSwoonixManager->FindCard(target); card && card->matched != 1) {
      // Her card leaves as a like; the deck then hands the match to SwipeLiked.
      card->gameObject().SetActive(true);
      card->SwipeLiked();
      return;
    }
  }
  SelectCharacterToChat(target, false);
  SetButtonPanel(true);
  SetBottomPanel(false);
}

void SwoonixChattingManager::CheckFromRoomScene() {
  Engine::Prefs& prefs = runtime().prefs();
  const std::string before = SceneBefore();
  // Must come before the comparisons: with no plot scene stored, two empty names would count as
  // equal.
  if (before.empty()) return;
  const std::string plotScene = prefs.GetString(std::string(ChatKeys::PlotSceneTarget), "");
  // The flag is cleared once used, so the request does not repeat on the next visit. It also makes
  // a second call here harmless when the plot scene is DateGameScene and both conditions below
  // hold.
  auto handOver = [&] {
    if (prefs.GetInt(GoToChattingSystem, 0) != 1) return;
    OpenChatFromOtherScene(prefs.GetString(GoToChattingSystemCharacter, ""));
    prefs.SetInt(GoToChattingSystem, 0);
  };
  if (before == RoomScene || before == plotScene) handOver();
  if (before == DateGameScene) {
    // The request for the list wins over a hand-over to a single chat and is cleared at once.
    if (prefs.GetInt(std::string(ChatKeys::ShowListChatting), 0) == 1) {
      SetButtonPanel(true);
      SetBottomPanel(false);
      prefs.SetInt(std::string(ChatKeys::ShowListChatting), 0);
    } else {
      handOver();
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Badges and banners.

void SwoonixChattingManager::SetMessageNotif(int val) {
  // Takes val off the unread total: 5 stored and 2 passed leaves 3. The subtraction saturates
  // instead of overflowing, and a total of zero or less hides the badge.
  Engine::Prefs& prefs = runtime().prefs();
  const std::string key(ChatKeys::MessageNewInfo);
  int total = Engine::SaturatingSub(prefs.GetInt(key, 0), val);
  prefs.SetInt(key, total);
  if (notifMessageText) notifMessageText->SetText(std::to_string(total));
  SetShown(notifMessage, total > 0);
}

// Redraws the badge from the stored total without changing it, for callers that have altered the
// count themselves.
void SwoonixChattingManager::SetMassageButtonInfo() {
  int total = runtime().prefs().GetInt(std::string(ChatKeys::MessageNewInfo), 0);
  if (notifMessageText) notifMessageText->SetText(std::to_string(total));
  SetShown(notifMessage, total > 0);
}

// Shows the banner in every case, but counts an unread message and marks the chat for auto-start
// only when its panel is not on screen. An index out of range is ignored.
void SwoonixChattingManager::SendNotification(size_t index) {
  if (index >= characterChatData.size()) return;
  SetNotificationPanel(index);
  CharacterChatting& record = characterChatData[index];
  Engine::Prefs& prefs = runtime().prefs();
  const std::string& n = record.nameID;
  prefs.SetInt(ChatKeys::NotificationSended(n), 1);
  SwoonixChattingSystem* panel = record.characterPanelObject.Get();
  if (!panel || !panel->gameObject().activeInHierarchy()) {
    // Two counts rise together, the character's own and the total behind the badge. Both saturate,
    // so a huge stored value stays at the limit instead of wrapping to a negative one.
    prefs.SetInt(ChatKeys::NewMessage(n), Engine::SaturatingAdd(prefs.GetInt(ChatKeys::NewMessage(n), 0), 1));
    const std::string total(ChatKeys::MessageNewInfo);
    prefs.SetInt(total, Engine::SaturatingAdd(prefs.GetInt(total, 0), 1));
    if (SwoonixChatButton* button = record.characterButtonObject.Get()) button->Setup();
    record.notifSended = true;
    record.autoChatStart = true;
    if (SwoonixChatButton* button = record.characterButtonObject.Get()) button->SetNewMessage(true);
    // Kept in the preferences too, so the mark survives until ContinueChat clears it, even across
    // a restart.
    prefs.SetInt(ChatKeys::AutoStart(n), 1);
    if (panel) panel->SetupCooldownPanel(false);
  }
  SetMassageButtonInfo();
}

// Builds a banner that removes itself. With BannerShown at 3 and BannerFade at 0.5, it fades in
// until 0.5, starts fading out at 3 and is destroyed at 3.5. Each banner has its own timeline, so
// several can overlap. The preview is updated even when there is no place to show a banner.
void SwoonixChattingManager::SetNotificationPanel(size_t index) {
  if (index >= characterChatData.size()) return;
  CharacterChatting& record = characterChatData[index];
  const std::string& n = record.nameID;
  // The stored text is cut to the size of a message before it reaches the banner and the preview.
  const std::string sentence(Engine::Limits::CutToBytes(runtime().prefs().GetString(ChatKeys::NotificationSentence(n), ""),
                                                        Engine::Limits::MaxMessageBytes));
  if (notificationPanel && notificationTemplate) {
    Engine::Object& banner = runtime().Instantiate(notificationTemplate, notificationPanel, n);
    if (auto* behavior = banner.GetComponent<SwoonixNotificationBehavior>()) {
      behavior->senderName = n;
      behavior->chatSentence = sentence;
      behavior->spritesImage = record.profileSprite;
      behavior->swoonixChattingManager = this;
      behavior->SetChatBox();
    }
    Engine::CanvasGroup& fade = *GroupOf(&banner);
    fade.alpha = 0;
    // The banner may be destroyed by something else before its timeline ends, so the callback
    // checks a reference instead of holding a bare pointer.
    Engine::Ref<Engine::Object> bannerRef(&banner);
    Engine::Sequence timeline = runtime().tweens().CreateSequence();
    timeline.SetLink(*this);
    timeline.Insert(0, Engine::Tweens::Fade(fade, 1, BannerFade));
    timeline.Insert(BannerShown, Engine::Tweens::Fade(fade, 0, BannerFade));
    timeline.InsertCallback(BannerShown + BannerFade, [bannerRef] {
      if (bannerRef) bannerRef->runtime().Destroy(*bannerRef);
    });
  }
  // The same sentence becomes her preview.
  SetButtonCharacterSentence(sentence, n);
}

// Gathers the requests of a frame into one rebuild: while one is pending, further calls return at
// once. An inactive manager does not start the routine.
void SwoonixChattingManager::RebuildNotificationLayout() {
  if (!notificationPanel || notificationLayoutPending_ || !gameObject().activeInHierarchy()) return;
  notificationLayoutPending_ = true;
  StartRoutine(RebuildNotificationLayoutAtEndOfFrame());
}

Engine::Routine SwoonixChattingManager::RebuildNotificationLayoutAtEndOfFrame() {
  co_await Engine::EndOfFrame();
  // Cleared before the rebuild, so a request raised during it is accepted and not lost.
  notificationLayoutPending_ = false;
  if (notificationPanel) Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(notificationPanel->rect());
}

// ---------------------------------------------------------------------------------------------
// Countdowns and time away.

void SwoonixChattingManager::UpdateTimer() {
  // A record passes through three states: counting while cooldownTime is 0 or more, finishing once
  // it is below zero, and done. With 0.01 left and a frame of 0.016, this frame leaves -0.006 and
  // the next one finishes it.
  float dt = time().deltaTime();
  for (size_t i = 0; i < characterChatData.size(); ++i) {
    CharacterChatting& record = characterChatData[i];
    if (record.done) continue;
    SwoonixChattingSystem* panel = record.characterPanelObject.Get();
    SwoonixChatButton* button = record.characterButtonObject.Get();
    if (record.cooldownTime >= 0) {
      record.cooldownTime -= dt;
      // A countdown that ran out in this frame ends on the next one, without showing its panel
      // again (a skip has just hidden it).
      if (record.cooldownTime >= 0 && panel && panel->gameObject().activeInHierarchy()) {
        panel->SetupOnlineStat(offlineStatSprite);
        if (button) button->SetupOnlineStat(offlineStatSprite);
        if (panel->cooldownText) panel->cooldownText->SetText(ChatCooldownText::Format(record.cooldownTime));
        panel->SetupCooldownPanel(true);
      }
      continue;
    }
    // The countdown is over: the chat goes back online and its cooldown panel is hidden, whether
    // or not a notice is still due.
    if (panel) {
      panel->SetupOnlineStat(onlineStatSprite);
      panel->wait = false;
      panel->SetupCooldownPanel(false);
    }
    if (button) button->SetupOnlineStat(onlineStatSprite);
    // False when SetCharacterCooldown started the countdown, true when the notice was given
    // already; then the chat returns online without a banner.
    if (!record.notifSended) {
      SendNotification(i);
      if (panel) {
        panel->StartAndContinueChatting();
        Engine::Log::Info("start and play after sendedNotif");
      }
    }
    // Ends the work on this record until SetCharacterCooldown or LoadCooldownRemaining clears the
    // flag, so the notice is not repeated each frame.
    record.done = true;
  }
}

void SwoonixChattingManager::LoadCooldownRemaining() {
  const Engine::Prefs& prefs = runtime().prefs();
  for (CharacterChatting& record : characterChatData) {
    // A character with nothing stored gets 0, which UpdateTimer takes below zero and then finishes
    // like any other countdown.
    float stored = prefs.GetFloat(ChatKeys::CharacterCooldown(record.nameID), 0);
    // No script sets more than the limit; a wait that is not a number at all is over.
    float remaining = std::isfinite(stored) ? std::min(stored, Engine::Limits::MaxCooldownSeconds) : -0.1f;
    // NaN differs from everything, itself included, so it would pass the first test; the second
    // keeps it out of the warning. A negative stored value is kept as it is and means the wait is
    // over.
    if (remaining != stored && !std::isnan(stored)) {
      Engine::Log::Warn("{}: the stored cooldown {} is outside what a script can set; {} is used", record.nameID, stored,
                        remaining);
    }
    record.cooldownTime = remaining;
    record.done = false;
  }
  // The moment from which the countdowns run in this scene; GetTimeElapsedData needs it to avoid
  // counting that stretch twice.
  cooldownsLoadedAt_ = time().time();
  cooldownsLoaded_ = true;
}

void SwoonixChattingManager::SaveCooldownRemaining() {
  Engine::Prefs& prefs = runtime().prefs();
  for (const CharacterChatting& record : characterChatData) {
    prefs.SetFloat(ChatKeys::CharacterCooldown(record.nameID), record.cooldownTime);
  }
}

// The seconds left mean something only together with the time they were saved at, so both are
// written in one go. It writes every record, so a call before LoadCooldownRemaining would
// overwrite the stored countdowns.
void SwoonixChattingManager::SaveCooldownData() {
  if (energyManager) energyManager->SaveLastOnline();
  SaveCooldownRemaining();
}

// Takes the time away off each countdown. With 100 seconds saved, 60 away and the call coming 5
// seconds after loading, the record already stands at 95 and away becomes 55, leaving 40, the same
// as 100 less 60.
void SwoonixChattingManager::GetTimeElapsedData() {
  float away = energyManager ? energyManager->GetTimeElapsed() : 0;
  // The time away reaches up to the server time's arrival, but the countdowns have been counting
  // since the scene started: that part is taken off once only.
  if (cooldownsLoaded_) away = std::max(0.f, away - static_cast<float>(time().time() - cooldownsLoadedAt_));
  for (CharacterChatting& record : characterChatData) {
    float remaining = record.cooldownTime - away;
    // A wait that ran out during the absence is marked as announced, so UpdateTimer ends it
    // without a banner unless SetNotifSended clears the mark first. One still running will
    // announce its end.
    record.notifSended = remaining <= 0;
    record.cooldownTime = remaining > 0 ? remaining : -0.1f;
  }
}

// Re-arms the notice in memory alone; the preferences keep their values. It takes effect for
// records UpdateTimer has not marked done.
void SwoonixChattingManager::SetNotifSended() {
  for (CharacterChatting& record : characterChatData) record.notifSended = false;
}

// ---------------------------------------------------------------------------------------------
// First and later visits.

void SwoonixChattingManager::ShowFirstPlayParts(bool shown) {
  SetShown(bottomObject, shown);
  SetShown(matchAndProfileObject, shown);
}

// Hides the bars until the first chat is opened. The header stays active and is made transparent,
// which by itself would still let it take clicks, so its input is switched off as well.
void SwoonixChattingManager::SetupFirstPlay() {
  if (Engine::CanvasGroup* header = GroupOf(headerObject)) {
    runtime().tweens().KillAll(*header);
    header->alpha = 0;
    header->interactable = false;
    header->blocksRaycasts = false;
  }
  ShowFirstPlayParts(false);
  // Lets the next SetupNotFirstPlay play the reveal again.
  barsShown_ = false;
}

// Can be called repeatedly, and is, on each chat opened: visibility and input are restored every
// time, the growing-in is played once.
void SwoonixChattingManager::SetupNotFirstPlay() {
  if (Engine::CanvasGroup* header = GroupOf(headerObject)) {
    header->alpha = 1;
    header->interactable = true;
    header->blocksRaycasts = true;
  }
  ShowFirstPlayParts(true);
  // The bars grow in when they appear, not again on every chat opened.
  if (barsShown_) return;
  barsShown_ = true;
  for (Engine::Object* part : {headerObject, bottomObject, matchAndProfileObject}) {
    if (!part) continue;
    // Stops an earlier tween on the same rect, which would otherwise fight over the scale. Only y
    // starts from 0, so the bars unfold vertically at full width.
    runtime().tweens().KillAll(part->rect());
    part->rect().localScale.y = 0;
    Engine::Tweens::ScaleY(part->rect(), 1, BarsReveal);
  }
}
