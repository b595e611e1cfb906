/*
 * Plays one character's conversation, one script step at a time. While the state is chatplayed,
 * Update hands the step at conversationStepNum to PlayChatting, which parses it, runs the matching
 * Command method, adds bubbles to the history and stores the next position. Each command then
 * either waits for the player (waitchat) or returns to chatplayed, often through a delayed
 * callback or WaitConversation. The same dispatch replays stored history lines, but then only
 * places bubbles and leaves state, sounds and stored values alone. Delayed work carries the
 * liveStep_ number it was started with and does nothing once CancelLiveStep has changed it.
 */
#include "game/chat/SwoonixChattingSystem.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/LayoutRebuilder.h"
#include "game/album/PhotoOwnership.h"
#include "game/chat/ChatKeys.h"
#include "game/chat/ChatStepAnchor.h"
#include "game/chat/SwoonixChatBox.h"
#include "game/chat/SwoonixChatImage.h"
#include "game/chat/SwoonixChattingManager.h"
#include "game/chat/SwoonixChoiceBox.h"
#include "game/chat/SwoonixObjectPoolManger.h"
#include "game/chat/SwoonixTittleChat.h"
#include "game/chat/SwoonixVoiceChat.h"
#include "game/economy/EnergyManager.h"
#include "game/shared/Sound.h"
#include "game/infra/LocalizedText.h"
#include "game/shared/Language.h"
#include "game/shared/PriceText.h"

namespace {

// The commands whose lines go into the history. PlayChatting skips a history line with any other
// command, so a new bubble type has to be added here as well as to the switch.
bool IsBubbleCommand(ChatCommand command) {
  return command == ChatCommand::SpawnChat || command == ChatCommand::SpawnDialog ||
         command == ChatCommand::SpawnImage || command == ChatCommand::SpawnVoice;
}

bool ContainsLeft(std::string_view side) {
  return SwoonixChatScript::CommandWord(side).find("left") != std::string::npos;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Lifecycle and the per-frame driver.

void SwoonixChattingSystem::Awake() { StartRoutine(SetBottomScrollRect(false)); }

// The steps depend on one another: the scripts are loaded before the stored episode is searched,
// the episode is open before the stored position is checked against it, and the position is
// settled before the history is set up.
void SwoonixChattingSystem::Start() {
  Engine::Prefs& prefs = runtime().prefs();
  lastCommandNextEpisode = prefs.GetInt(ChatKeys::LastCommandNextEpisode(characterID), 0);

  if (nameText) nameText->SetText(characterID);
  // The texts set here follow the language of the table (English ones without a table).
  if (toNames) toNames->SetText(LocalizedText::Lookup("swoonix_online", "Online"));
  if (cooldownTittleText) {
    cooldownTittleText->SetText(
        LocalizedText::Lookup("swoonix_cooldown_title", "{name} will be back later", characterID));
  }
  if (profilePictureImage && profilePictureSprite) profilePictureImage->sprite = profilePictureSprite;

  multiLangSelected = Language::Current(prefs);
  // Within this method the path only serves the warning below; Load is given the character and the
  // language instead.
  if (chattingDataPath.empty()) chattingDataPath = SwoonixChatLibrary::ChattingDataPath(characterID);
  if (!chatData.Load(runtime().resources(), characterID, multiLangSelected)) {
    Engine::Log::Warn("SwoonixChattingSystem {}: no conversation scripts in {}/{}", characterID, chattingDataPath,
                      multiLangSelected);
  }
  std::string selected = prefs.GetString(ChatKeys::EpisodeSelected(characterID), "");

  // A test run keeps the position and history counts the object already has, and the range repair
  // below leaves them alone too.
  if (!test) {
    conversationStepNum = prefs.GetInt(ChatKeys::StepNumber(characterID), 0);
    historyconversationAmount = historyconversationAmountTemp = prefs.GetInt(ChatKeys::HistoryAmount(characterID), 0);
  }

  // A character with no stored episode starts with the first one of her scripts.
  if (selected.empty() && !chatData.chatData().empty()) selected = chatData.chatData().front().name;
  bool opened = SearchEpisode(selected, false);
  // Before the range repair below: an edit that shortened the file is the anchor's to mend.
  LoadHistoryData();
  if (opened) ReanchorStoredPosition();
  else ReanchorMissingEpisode(selected);
  // A stored position is a step of the file, or its end.
  const int steps = static_cast<int>(fixedConversationStep.size());
  // Beyond the end is only repaired against a file that was found (content may be missing today).
  if (!test && (conversationStepNum < 0 || (currentEpisode() && conversationStepNum > steps))) {
    // With 40 steps, a stored -3 becomes 0 and a stored 55 becomes 40. The value 40 itself is
    // valid: it is the end of the file, where Update just waits.
    int repaired = conversationStepNum < 0 ? 0 : steps;
    Engine::Log::Warn("{}: the stored position {} lies outside the {} steps of the file; repaired to {}", characterID,
                      conversationStepNum, steps, repaired);
    conversationStepNum = repaired;
    prefs.SetInt(ChatKeys::StepNumber(characterID), repaired);
  }

  energyManager = runtime().FindFirst<EnergyManager>();
  // Loaded ahead of the history set-up, because a voice bubble looks up its clip in this list when
  // it is placed.
  LoadVoiceChatAudio();

  SetupChattingItemHistory();
  CheckChattingHistory(true);
}

// Plays at most one step per frame. PlayChatting leaves chatplayed before it runs the command, so
// a step still in progress is not started again by the next frame. Each condition here that leads
// to work has its counterpart in WaitsForChange.
void SwoonixChattingSystem::Update() {
  // The player can leave only while the chat waits. In chatplayed the button is locked just before
  // the step runs; if `wait` holds that step back, the button keeps the state it had.
  if (backButton) {
    if (chatState == ChatState::chatting) backButton->interactable = false;
    if (chatState == ChatState::waitchat) backButton->interactable = true;
  }
  // `wait` holds back a step that is due without changing the state; SelectChoice clears it.
  if (!wait && chatState == ChatState::chatplayed) {
    if (backButton) backButton->interactable = false;
    if (conversationStepNum >= 0 && conversationStepNum < static_cast<int>(fixedConversationStep.size())) {
      // A copy: the step may replace the file it came from.
      std::string step = fixedConversationStep[static_cast<size_t>(conversationStepNum)];
      // The -1 is a history index, which a live step does not use.
      PlayChatting(step, false, -1, conversationStepNum);
    } else {
      // The end of a file without an ending command just waits.
      chatState = ChatState::waitchat;
    }
  }
  // Two distances keep the button from flickering near the end of the chat. Were they 300 and 100
  // with a column 2000 high, the button would appear below 1700, vanish from 1900 on, and keep its
  // state in between. During an automatic scroll it is left alone.
  if (!scrollingToBottom && chatContainer && setBottomButton) {
    float y = chatContainer->rect().anchoredPosition.y;
    float h = chatContainer->rect().size().y;
    if (y < h - showBottomButtonDistance) {
      setBottomButton->SetActive(true);
    } else if (y >= h - hideBottomButtonDistance) {
      setBottomButton->SetActive(false);
    }
  }
}

// True when another frame would change nothing. It repeats the conditions of Update, so a new one
// there needs its match here, or a frame with work to do would be reported as idle.
bool SwoonixChattingSystem::WaitsForChange() const {
  // What Update and LateUpdate would do now; they read no clock, so a frame later they would do
  // the same.
  if (!wait && chatState == ChatState::chatplayed) return false;
  if (ParkingDue()) return false;
  if (backButton) {
    if (chatState == ChatState::chatting && backButton->interactable) return false;
    if (chatState == ChatState::waitchat && !backButton->interactable) return false;
  }
  if (!scrollingToBottom && chatContainer && setBottomButton) {
    float y = chatContainer->rect().anchoredPosition.y;
    float h = chatContainer->rect().size().y;
    // Only a mismatch counts as work. Update sets the button again every frame, but mostly to the
    // state it already has.
    bool shown = setBottomButton->activeSelf();
    if (y < h - showBottomButtonDistance && !shown) return false;
    if (y >= h - hideBottomButtonDistance && shown) return false;
  }
  return true;
}

// If scrollRunning_ stayed true, later scroll requests would only set flags for a routine that no
// longer runs, and the view would never move again.
void SwoonixChattingSystem::OnDisable() {
  // Deactivation stopped the scroll routine: the next request starts a new one.
  scrollRunning_ = false;
  scrollAgain_ = false;
  scrollSetAgain_ = false;
  // The callback that would take the dots away may not come once the panel is inactive, so they go
  // back to the pool here.
  ReturnTypingBubble();
}

// The way back to playing. It only changes the state and leaves the step to the next Update, so a
// run of labels and jumps takes one frame each instead of nesting calls. Once the conversation has
// ended (end is 1) it shows the end panel and leaves the state as it was.
void SwoonixChattingSystem::StartAndContinueChatting() {
  if (end == 1) {
    SetEndPanel();
    return;
  }
  chatState = ChatState::chatplayed;
  if (clickToContinuePanel) clickToContinuePanel->SetActive(false);
}

// Update plays nothing in this state; the chat moves again only when something calls
// StartAndContinueChatting.
void SwoonixChattingSystem::SetStateToWait() {
  chatState = ChatState::waitchat;
  // A pending choice is answered through its boxes, never by tapping past it.
  if (clickToContinuePanel) clickToContinuePanel->SetActive(!ChoicePending());
}

void SwoonixChattingSystem::SetStateToChatting() {
  chatState = ChatState::chatting;
  if (clickToContinuePanel) clickToContinuePanel->SetActive(false);
}

// A choice is open while its container is active and holds at least one box that is not about to
// be destroyed. Answered boxes can still be in the list, so the list's size alone would not tell.
bool SwoonixChattingSystem::ChoicePending() const {
  if (!choiceContainer || !choiceContainer->activeSelf()) return false;
  for (const auto& box : choice) {
    if (box && !box->gameObject().pendingDestroy()) return true;
  }
  return false;
}

// The place named in log messages. Without an open episode it is built from the character and the
// step, as in "Mia:step 12".
std::string SwoonixChattingSystem::Where(int step) const {
  if (const ChatEpisode* episode = currentEpisode()) return episode->Where(step);
  return fmt::format("{}:step {}", characterID, step);
}

// Ends a live step that could show nothing, in the way the step would have ended anyway: pictures
// and voice notes pass true and wait for a tap, texts pass false and go on by themselves. Without
// it the state would stay at chatting and the conversation would hang.
void SwoonixChattingSystem::FinishWithoutBubble(bool waitForTap) {
  if (waitForTap) {
    SetStateToWait();
  } else {
    StartAndContinueChatting();
  }
}

// ---------------------------------------------------------------------------------------------
// Dispatch.

ChatStep SwoonixChattingSystem::ReadHistoryStep(const std::string& text, int order) const {
  // No place in a file: the replay names the entry only when it reports one.
  return SwoonixChatScript::ReadStep(text, order, characterID);
}

// Runs one script line. `order` is the index of the history entry and matters only in a replay;
// `stepnumber` is the place in the file and matters only for a live step.
void SwoonixChattingSystem::PlayChatting(const std::string& target, bool history, int order, int stepnumber) {
  // A live step may replace the file it came from: it works on a copy. History lines stay put.
  std::string liveText;
  if (!history) liveText = target;
  const std::string& text = history ? target : liveText;
  Engine::Prefs& prefs = runtime().prefs();
  if (!history) {
    if (chattingManager) chattingManager->SetButtonCharacterNewMassage(characterID);
    chatState = ChatState::chatting;
    // Cleared for each live step and set again only by SetNextEpisode, so the value stored below
    // tells whether the last step played was that command.
    lastCommandNextEpisode = 0;
  }
  ChatStep step = history ? ReadHistoryStep(text, order)
                          : SwoonixChatScript::ReadStep(text, stepnumber, characterID, Where(stepnumber));
  // A replay keeps quiet about faults, which were logged when the line was played live.
  if (!history) {
    for (const std::string& fault : step.faults) Engine::Log::Warn("{}", fault);
  }
  // A live line is appended to the history only after its command has run, so its index is the
  // present size: with 12 entries stored, the new bubble gets 12.
  spawnHistoryIndex_ = history ? order : static_cast<int>(historyConversation.size());

  // What follows the command: `counts` moves the position on, `store` adds the line to the
  // history, `reorder` brings the character to the top of the chat list. Only SetNextEpisode
  // clears `counts`, so the position is not advanced here for it.
  bool counts = true;
  bool store = false;
  bool reorder = false;
  if (history && !IsBubbleCommand(step.command)) {
    // Only bubbles are stored; anything else in a history line is not replayed (counted, and said
    // once when the replay ends).
    if (replayUnknown_++ == 0) replayFirstUnknown_ = order;
    return;
  }
  if (!history && step.command != ChatCommand::Goto && step.command != ChatCommand::LoadOption &&
      step.command != ChatCommand::Label && step.command != ChatCommand::Unknown) {
    // Any other command means the script has got somewhere, so an earlier jump may be taken again.
    // A menu that jumps back to its choice after each answer is therefore not mistaken for an
    // endless cycle.
    jumpChain_.clear();
    jumpCycleReported_ = false;
  }
  switch (step.command) {
    case ChatCommand::SpawnChatBtn:
      // Nothing is stored for the button itself; SelectChoice writes the reply's history line when
      // the player presses it.
      CommandSpawnChatButton(step, history);
      reorder = true;
      break;
    case ChatCommand::SetNextEpisode:
      counts = false;
      lastCommandNextEpisode = 1;
      CommandNextEpisode(step);
      break;
    case ChatCommand::SpawnDialog:
      CommandSpawnDialog(step, history);
      store = reorder = !history;
      break;
    case ChatCommand::SpawnVoice:
      CommandSpawnVoiceChat(step, history);
      store = reorder = !history;
      break;
    case ChatCommand::SpawnImage:
      CommandSpawnImageChat(step, history);
      store = reorder = !history;
      break;
    case ChatCommand::SpawnChat:
      CommandSpawnChat(step, history);
      store = reorder = !history;
      break;
    case ChatCommand::LoadOption:
      // The empty target stands for the label of the answer chosen last, kept in selectedChoice.
      CommandLoadOption("");
      break;
    case ChatCommand::Goto:
      CommandLoadOption(step.gotoKey);
      break;
    case ChatCommand::SetEndChat:
      CommandEndConversation(step);
      break;
    case ChatCommand::SetCooldown:
      CommandCooldown(step, false);
      break;
    case ChatCommand::EndChat:
      CommandEndChatting();
      break;
    case ChatCommand::WaitForClick:
      CommandWaitforClick();
      break;
    case ChatCommand::SpawnChoice:
      CommandSpawnChoice(step);
      reorder = true;
      break;
    case ChatCommand::Label:
      // A label met in sequence is a jump target only: nothing to show, go on.
      StartAndContinueChatting();
      break;
    case ChatCommand::Unknown:
      Engine::Log::Warn("PlayChatting Command Not Found : {} ({})", step.rawWord, step.where);
      StartAndContinueChatting();
      break;
  }
  // The line is stored even when no bubble could be shown, for instance because the pool was
  // empty. Storing it before the command would make the index noted above wrong by one.
  if (store) SetHistoryData(text);
  if (reorder && chattingManager) chattingManager->SetupCharacterButtonSwoonixOrder(true, characterID);
  // A replay stores the unchanged value once, when it ends.
  if (history) return;
  prefs.SetInt(ChatKeys::LastCommandNextEpisode(characterID), lastCommandNextEpisode);
  if (counts) {
    // After the command: a jump set the position to its label, and playback resumes after it.
    ++conversationStepNum;
    // The stored number is that of the next step to play, so a chat opened later goes on after the
    // last one played. A jump from step 3 to a label at step 10 stores 11.
    prefs.SetInt(ChatKeys::StepNumber(characterID), conversationStepNum);
  }
  SaveStepFingerprint();
}

void SwoonixChattingSystem::CommandWaitforClick() { SetStateToWait(); }

void SwoonixChattingSystem::CommandEndChatting() { SetStateToWait(); }

// ---------------------------------------------------------------------------------------------
// Text bubbles.

bool SwoonixChattingSystem::IsLeftMarker(const Engine::Object* marker) const {
  // For callers that pass only a marker object, its name decides the side. The match is
  // case-sensitive, and a missing marker counts as the right side.
  return marker && marker->name().find("Left") != std::string::npos;
}

// Every kind of bubble is placed before its own set-up method (SetChatBox, SetChatImage or
// SetVoiceChat) runs, so that method works on an active item already in the column.
void SwoonixChattingSystem::Place(Engine::Object& item) {
  // A parked bubble made again goes back to its place in the column.
  if (chatContainer) item.SetParent(chatContainer, restoreSlot_ >= 0 ? restoreSibling_ : -1);
  item.SetActive(true);
}

// chattingItemTemp, slotEntry_ and slotParked_ run in parallel, one element per bubble, and must
// grow together. A bubble being made again takes over its old slot, so the sizes stay the same.
// Set the item's historyIndex before a first call, because it is copied here.
void SwoonixChattingSystem::Track(SwoonixChattingItem& item) {
  if (restoreSlot_ >= 0) {
    chattingItemTemp[static_cast<size_t>(restoreSlot_)] = &item;
    return;
  }
  chattingItemTemp.emplace_back(&item);
  slotEntry_.push_back(item.historyIndex);
  slotParked_.push_back(0);
}

void SwoonixChattingSystem::CommandSpawnChat(const ChatStep& step, bool history) {
  if (!history && chattingManager) chattingManager->SetButtonCharacterSentence(step.sentence, characterID);
  bool left = step.side == ChatSide::Left;
  if (step.side == ChatSide::None) {
    if (!history) Engine::Log::Warn("Not LeftChat or RightChat, something wrong but just do failover ({})", step.where);
    // A side naming neither is the character's when it says "left", else the player's.
    left = ContainsLeft(step.sideText);
  }
  // A skipped reply keeps its history line but never shows.
  if (history && step.sentence == SwoonixChatScript::SkipSentence) return;
  SpawnChat(left ? spawnChatLeft : spawnChatRight, step.sender, step.sentence, history, left);
}

void SwoonixChattingSystem::SpawnChat(Engine::Object* targetSpawn, const std::string& senderName,
                                      const std::string& sentence) {
  // The bubble is played live, with the history index last left in spawnHistoryIndex_, and the
  // conversation goes on after it as after a scripted message.
  SpawnChat(targetSpawn, senderName, sentence, false, IsLeftMarker(targetSpawn));
}

// The marker is not used here: `left` alone picks the pool and the way the message appears. A
// right-hand message is complete at once, while a left-hand one types first.
void SwoonixChattingSystem::SpawnChat(Engine::Object*, const std::string& senderName, const std::string& sentence,
                                      bool history, bool left) {
  SwoonixChatBox* box = nullptr;
  if (swoonixObjectPoolManger) {
    SwoonixObjectPoolManger& pool = *swoonixObjectPoolManger;
    box = left ? pool.GetPooledSwoonixChatLeft(0) : pool.GetPooledSwoonixChatRight(0);
    // Only text bubbles have their pool enlarged here when none is free. The other kinds log a
    // warning and show nothing.
    if (!box) {
      if (left) {
        pool.SpawnObjectSwoonixChatLeft(PoolGrowth);
        box = pool.GetPooledSwoonixChatLeft(PoolGrowth);
      } else {
        pool.SpawnObjectSwoonixChatRight(PoolGrowth);
        box = pool.GetPooledSwoonixChatRight(PoolGrowth);
      }
    }
  }
  if (!box) {
    Engine::Log::Warn("{}", left ? "GetPooledSwoonixChatLeft empty!" : "GetPooledSwoonixChatRight empty!");
    // The step still finishes: a message that cannot be shown never holds the conversation.
    if (!history) FinishWithoutBubble(false);
    return;
  }
  box->senderName = senderName;
  box->chatSentence = sentence;
  box->spritesImage = profilePictureSprite;
  box->swoonixChattingSystem = this;
  box->swoonixChattingManager = chattingManager;
  // Copied now, because the callbacks run later, when spawnHistoryIndex_ may already belong to
  // another line.
  int index = spawnHistoryIndex_;

  // A replayed message is complete at once, with no typing, sound, pause or change of state.
  if (history) {
    Place(box->gameObject());
    box->historyIndex = index;
    Track(*box);
    Engine::Log::Info("chattingItemTemp addded Spawnchat");
    box->SetChatBox();
    return;
  }

  Engine::Ref<SwoonixChattingSystem> self(this);
  Engine::Ref<SwoonixChatBox> bubble(box);
  Engine::Sequence sequence = runtime().tweens().CreateSequence();
  sequence.SetLink(*this);
  // The callbacks compare this number with the current one through Live before they touch
  // anything.
  const int step = liveStep_;
  // The bubble is placed empty at once and filled after a random delay. With a delay of 1.2 s the
  // text and its sound come at 1.2 s, and the next step becomes due ReadingPause seconds after
  // that.
  if (left) {
    typingDelay = runtime().random().Range(randMin, randMax);
    sequence.InsertCallback(0, [self, bubble, index, step] {
      if (!Live(self, step) || !bubble) return;
      // Keeps Update from showing the to-bottom button while the column grows.
      self->scrollingToBottom = true;
      self->Place(bubble->gameObject());
      bubble->historyIndex = index;
      self->Track(*bubble);
      bubble->SetProfilePictures();
      bubble->ResetSetup();
    });
    sequence.InsertCallback(typingDelay, [self, bubble, step] {
      if (!Live(self, step)) return;
      // A bubble that has gone loses only its own part; the pause below still starts, so the
      // conversation goes on.
      if (bubble) {
        bubble->SetProfilePictures();
        bubble->SetChatBox();
        Sound::Cue(Sound::Effect::MessageIn);
      }
      self->SetStateToChatting();
      self->scrollingToBottom = false;
      self->StartRoutine(self->WaitConversation(ReadingPause));
    });
  } else {
    sequence.InsertCallback(0, [self, bubble, index, step] {
      if (!Live(self, step)) return;
      self->scrollingToBottom = true;
      // As above, a missing bubble does not stop the conversation from continuing.
      if (bubble) {
        self->Place(bubble->gameObject());
        bubble->historyIndex = index;
        bubble->ResetSetup();
        self->Track(*bubble);
        bubble->SetProfilePictures();
        bubble->SetChatBox();
        Sound::Cue(Sound::Effect::MessageSent);
      }
      self->SetStateToChatting();
      self->StartRoutine(self->WaitConversation(ReadingPause));
    });
  }
}

// ---------------------------------------------------------------------------------------------
// Titles.

void SwoonixChattingSystem::CommandSpawnDialog(const ChatStep& step, bool history) { SpawnDialog(history, step.title); }

void SwoonixChattingSystem::SpawnDialog(bool history, const std::string& sentence) {
  int index = spawnHistoryIndex_;
  Engine::Ref<SwoonixChattingSystem> self(this);
  // Shared by the replay, which runs it at once, and the live callback. It uses `self` untested,
  // so a delayed caller has to check Live first.
  auto place = [self, index, sentence] {
    SwoonixObjectPoolManger* pool = self->swoonixObjectPoolManger;
    SwoonixTittleChat* title = pool ? pool->GetPooledSwoonixTittleChat() : nullptr;
    if (!title) {
      Engine::Log::Warn("GetPooledSwoonixTittleChat empty!");
      return;
    }
    self->Place(title->gameObject());
    title->chatSentence = sentence;
    title->swoonixChattingSystem = self.Get();
    title->swoonixChattingManager = self->chattingManager;
    title->historyIndex = index;
    self->Track(*title);
    title->SetChatBox();
  };
  if (history) {
    place();
    return;
  }
  if (chattingManager) chattingManager->SetButtonCharacterSentence(sentence, characterID);
  Engine::Sequence sequence = runtime().tweens().CreateSequence();
  sequence.SetLink(*this);
  sequence.InsertCallback(0, [self, place, step = liveStep_] {
    if (!Live(self, step)) return;
    self->scrollingToBottom = true;
    // This may find no free title and return early; the continuation below starts all the same.
    place();
    self->StartRoutine(self->WaitConversation(ReadingPause));
  });
}

// ---------------------------------------------------------------------------------------------
// Pictures and voice notes.

void SwoonixChattingSystem::ReturnTypingBubble() {
  // With no typing bubble on show this does nothing, so the callbacks, OnDisable and
  // CancelLiveStep can call it without asking first.
  if (SwoonixChatBox* typing = typingBubble_.Get()) typing->BackToPoolContainer();
  typingBubble_.Reset();
}

void SwoonixChattingSystem::CommandSpawnImageChat(const ChatStep& step, bool history) {
  // A text without a clear side falls back to one, but a picture does not: it is left out, and a
  // live step waits for a tap.
  if (step.side == ChatSide::None) {
    Engine::Log::Warn("spawnimage side \"{}\" is neither ChatPhotoLeft nor ChatPhotoRight; nothing shown ({})",
                      step.sideText, step.where);
    if (!history) FinishWithoutBubble(true);
    return;
  }
  bool left = step.side == ChatSide::Left;
  SpawnChatImage(left ? spawnChatImageLeft : spawnChatImageRight, step.imageName, step.width, step.height, step.price,
                 history, left);
}

void SwoonixChattingSystem::SpawnChatImage(Engine::Object* targetSpawn, const std::string& imagesName, float width,
                                           float heigth, const std::string& price) {
  SpawnChatImage(targetSpawn, imagesName, width, heigth, price, false, IsLeftMarker(targetSpawn));
}

void SwoonixChattingSystem::SpawnChatImage(Engine::Object*, const std::string& imagesName, float width, float heigth,
                                           const std::string& price, bool history, bool left) {
  // Null when the photo is unknown or its file is absent. The bubble is still placed, with no
  // picture to send.
  std::shared_ptr<const Engine::Sprite> sprite = GetSendingSpritesData(imagesName);
  int index = spawnHistoryIndex_;
  Engine::Ref<SwoonixChattingSystem> self(this);
  // Takes, fills and places the picture; null when the pool has none left.
  auto placePicture = [self, left, sprite, imagesName, width, heigth, price, index]() -> SwoonixChatImage* {
    SwoonixObjectPoolManger* pool = self->swoonixObjectPoolManger;
    SwoonixChatImage* image = nullptr;
    if (pool) image = left ? pool->GetPooledSwoonixChatImageLeft() : pool->GetPooledSwoonixChatImageRight();
    if (!image) {
      Engine::Log::Warn("{}", left ? "GetPooledSwoonixChatImageLeft empty!" : "GetPooledSwoonixChatImageRight empty!");
      return nullptr;
    }
    self->Place(image->gameObject());
    image->priceString = price;
    image->senderName = self->characterID;
    image->photoName = imagesName;
    image->spritesImage = self->profilePictureSprite;
    image->spritesSendingImage = sprite;
    image->chattingManager = self->chattingManager;
    image->chattingSystem = self.Get();
    image->size = {width, heigth};
    image->historyIndex = index;
    image->SetChatImage();
    self->Track(*image);
    return image;
  };
  // An owned picture (a free one is owned once shown) goes to the album and opens full screen.
  auto applyOwnership = [self, sprite, imagesName] {
    // This has to follow placePicture. SetChatImage, which runs there, is what makes a free
    // picture owned; read earlier, the key could still be 0 and the picture would neither reach
    // the album nor open.
    if (self->runtime().prefs().GetInt(ChatKeys::ChatAlbum(self->characterID, imagesName), 0) == 0) return;
    self->UnlockSpritesData(imagesName);
    // The viewer waits PictureSettle seconds, so the picture is first seen in the chat.
    if (self->chattingManager) self->chattingManager->SetFullScreen(true, PictureSettle, sprite);
  };

  // A replay only places the picture; otherwise each opening of the chat would bring old pictures
  // up full screen again.
  if (history) {
    placePicture();
    return;
  }
  if (chattingManager) {
    chattingManager->SetButtonCharacterSentence(LocalizedText::Lookup("swoonix_photo_sent", "Send photo"), characterID);
  }
  // The player's own picture needs no typing phase: it is placed at once and the chat waits for a
  // tap.
  if (!left) {
    scrollingToBottom = true;
    if (placePicture()) applyOwnership();
    SetStateToWait();
    return;
  }
  // With a delay of 1.5 s, the dots show at 0, the picture replaces them at 1.5 s, and a tap is
  // accepted PictureSettle seconds later. All three callbacks test Live, so a reset in between
  // stops the rest.
  typingDelay = runtime().random().Range(randMin, randMax);
  Engine::Sequence sequence = runtime().tweens().CreateSequence();
  sequence.SetLink(*this);
  const int step = liveStep_;
  sequence.InsertCallback(0, [self, step] {
    if (!Live(self, step)) return;
    self->scrollingToBottom = true;
    self->ShowTypingBubble();
  });
  sequence.InsertCallback(typingDelay, [self, placePicture, applyOwnership, step] {
    if (!Live(self, step)) return;
    // The dots leave the column before the picture enters it; otherwise they would stay above it
    // as if she were still typing.
    self->ReturnTypingBubble();
    if (placePicture()) applyOwnership();
  });
  sequence.InsertCallback(typingDelay + PictureSettle, [self, step] {
    if (Live(self, step)) self->SetStateToWait();
  });
}

// Shows the dots that precede a picture or voice note. They are not a message, so they get no
// history index and are not passed to Track; typingBubble_ is the only hold on them. If the pool
// has none, the picture or note still arrives after the delay.
void SwoonixChattingSystem::ShowTypingBubble() {
  SwoonixChatBox* typing = swoonixObjectPoolManger ? swoonixObjectPoolManger->GetPooledSwoonixChatWait() : nullptr;
  if (!typing) {
    Engine::Log::Warn("GetPooledSwoonixChatWait empty!");
    return;
  }
  Place(typing->gameObject());
  typing->senderName = characterID;
  typing->chatSentence = "....";
  typing->spritesImage = profilePictureSprite;
  typing->swoonixChattingSystem = this;
  typing->swoonixChattingManager = chattingManager;
  typing->SetProfilePictures();
  typing->ResetSetup();
  typingBubble_ = typing;
}

void SwoonixChattingSystem::CommandSpawnVoiceChat(const ChatStep& step, bool history) {
  // As with pictures, a voice note without a clear side is left out, and a live step waits for a
  // tap.
  if (step.side == ChatSide::None) {
    Engine::Log::Warn("spawnvoice side \"{}\" is neither ChatVoiceLeft nor ChatVoiceRight; nothing shown ({})",
                      step.sideText, step.where);
    if (!history) FinishWithoutBubble(true);
    return;
  }
  bool left = step.side == ChatSide::Left;
  SpawnVoiceChat(left ? spawnVoiceChatLeft : spawnVoiceChatRight, step.clipName, step.price, history, left);
}

void SwoonixChattingSystem::SpawnVoiceChat(Engine::Object* targetSpawn, const std::string& voiceName,
                                           const std::string& price) {
  SpawnVoiceChat(targetSpawn, voiceName, price, false, IsLeftMarker(targetSpawn));
}

void SwoonixChattingSystem::SpawnVoiceChat(Engine::Object*, const std::string& voiceName, const std::string& price,
                                           bool history, bool left) {
  int index = spawnHistoryIndex_;
  Engine::Ref<SwoonixChattingSystem> self(this);
  auto placeVoice = [self, left, voiceName, price, index] {
    SwoonixObjectPoolManger* pool = self->swoonixObjectPoolManger;
    // Both sides draw from this one pool; the `left` field set below tells the bubble which side
    // it is on.
    SwoonixVoiceChat* voice = pool ? pool->GetPooledSwoonixVoiceChatRight() : nullptr;
    if (!voice) {
      Engine::Log::Warn("GetPooledSwoonixVoiceChatRight empty!");
      return;
    }
    self->Place(voice->gameObject());
    voice->senderName = self->characterID;
    voice->spritesImage = self->profilePictureSprite;
    voice->voiceName = voiceName;
    voice->priceString = price;
    // The clip is null when no loaded file has this name; the bubble is shown anyway.
    if (voice->audioplayer) voice->audioplayer->clip = self->GetClip(voiceName);
    voice->chattingManager = self->chattingManager;
    voice->chattingSystem = self.Get();
    voice->left = left;
    voice->historyIndex = index;
    voice->SetVoiceChat();
    self->Track(*voice);
    self->listVoiceChat.emplace_back(voice);
  };

  if (history) {
    placeVoice();
    return;
  }
  if (chattingManager) {
    chattingManager->SetButtonCharacterSentence(LocalizedText::Lookup("swoonix_voice_sent", "Send Voice"), characterID);
  }
  if (!left) {
    scrollingToBottom = true;
    placeVoice();
    SetStateToWait();
    return;
  }
  // The timing is that of a picture: dots, then the note, then PictureSettle seconds before a tap
  // counts.
  typingDelay = runtime().random().Range(randMin, randMax);
  Engine::Sequence sequence = runtime().tweens().CreateSequence();
  sequence.SetLink(*this);
  const int step = liveStep_;
  sequence.InsertCallback(0, [self, step] {
    if (!Live(self, step)) return;
    self->scrollingToBottom = true;
    self->ShowTypingBubble();
  });
  sequence.InsertCallback(typingDelay, [self, placeVoice, step] {
    if (!Live(self, step)) return;
    self->ReturnTypingBubble();
    placeVoice();
  });
  sequence.InsertCallback(typingDelay + PictureSettle, [self, step] {
    if (Live(self, step)) self->SetStateToWait();
  });
}

// ---------------------------------------------------------------------------------------------
// Reply buttons, answer options and jumps.

void SwoonixChattingSystem::CommandSpawnChatButton(const ChatStep& step, bool history) {
  // This comes before the box exists, so the tap panel may be switched on here. It is hidden again
  // below once the box is made. If none can be made the panel stays, and a tap still takes the
  // player on.
  if (!history) SetStateToWait();
  if (choiceContainer) choiceContainer->SetActive(true);
  ChatChoiceOption reply;
  reply.text = step.sentence;
  reply.price = step.price;
  if (SpawnChoice(choiceBoxTemplate, "", reply, true) && clickToContinuePanel) clickToContinuePanel->SetActive(false);
}

void SwoonixChattingSystem::CommandSpawnChoice(const ChatStep& step) {
  SetStateToWait();
  if (choiceContainer) choiceContainer->SetActive(true);
  // Forgets the answer to an earlier choice, so that a LoadOption step cannot follow it by
  // mistake.
  selectedChoice.clear();
  bool any = false;
  // SpawnChoice stands to the left of `||` so that it runs for every option. With `any` first, the
  // test would stop after the first box and the other answers would be missing.
  for (const ChatChoiceOption& option : step.options) any = SpawnChoice(choiceBoxTemplate, "", option, false) || any;
  if (any && clickToContinuePanel) clickToContinuePanel->SetActive(false);
  // The flag is only read here, so the tutorial animation starts with every choice until a nonzero
  // value is stored.
  if (runtime().prefs().GetInt(std::string(ChatKeys::Tutorial1), 0) == 0) SetAnimator("Tutorial 1");
}

SwoonixChoiceBox* SwoonixChattingSystem::SpawnChoice(const Engine::Prefab& targetSpawn, const std::string& senderName,
                                                     const ChatChoiceOption& option, bool spawnChat) {
  if (!targetSpawn || !choiceContainer) {
    Engine::Log::Error("SwoonixChattingSystem {}: no choice box template or choice container", characterID);
    return nullptr;
  }
  Engine::Object& o = runtime().Instantiate(targetSpawn, choiceContainer);
  auto* box = o.GetComponent<SwoonixChoiceBox>();
  if (!box) {
    Engine::Log::Error("SwoonixChattingSystem {}: the choice box template has no SwoonixChoiceBox", characterID);
    // Removes the instance just made, which would otherwise stay in the container as a dead entry.
    runtime().Destroy(o);
    return nullptr;
  }
  box->chatSender = senderName;
  box->chatSentence = option.text;
  box->spawnChatButton = spawnChat;
  if (spawnChat) {
    // A reply without a price keeps the box's own values for coin and price. An answer option
    // always sets both, and also carries the key of the label it leads to.
    if (!option.price.empty()) {
      box->coin = PriceText::Parse(option.price).currency == PriceText::Coin;
      box->chatPrice = std::string(PriceText::AmountText(option.price));
    }
  } else {
    box->selectedChoiceKey = option.key;
    box->coin = PriceText::Parse(option.price).currency == PriceText::Coin;
    box->chatPrice = std::string(PriceText::AmountText(option.price));
  }
  box->swoonixChattingSystem = this;
  box->swoonixChattingManager = chattingManager;
  // Called once the fields above are filled in, since the box sets itself up from them.
  box->SetChoiceBox();
  choice.emplace_back(box);
  SetBottoChoiceRect();
  return box;
}

// Called with the player's pick. A reply button (spawnChatButton true) turns its sentence into a
// message of the player's own. An answer option only remembers its key and goes straight on,
// leaving the jump to a later LoadOption step.
void SwoonixChattingSystem::SelectChoice(Engine::Object* targetSpawn, const std::string& senderName,
                                         const std::string& sentence, const std::string& selectedChoiceKey,
                                         bool spawnChatButton) {
  if (spawnChatButton) {
    Engine::Log::Info("SpawnChat Choice");
    SetHistoryData(ChatStepAnchor::ReplyLine(sentence));
    // The reply's own continuation is the only one: no tap may slip in before it.
    SetStateToChatting();
    // A skipped reply shows no bubble but keeps its history line, and the chat goes on after the
    // usual reading pause.
    if (sentence != SwoonixChatScript::SkipSentence) {
      // The reply's line has just been appended, so its index is the last one: 12 when there are
      // now 13 entries. PlayChatting, which runs before its line is stored, uses the size itself.
      spawnHistoryIndex_ = static_cast<int>(historyConversation.size()) - 1;
      // The player's own message, named as its history line names it.
      SpawnChat(targetSpawn ? targetSpawn : spawnChatRight, senderName.empty() ? "You" : senderName, sentence, false,
                false);
    } else {
      StartRoutine(WaitConversation(ReadingPause));
    }
    if (choiceContainer) choiceContainer->SetActive(false);
  } else {
    selectedChoice = selectedChoiceKey;
    StartAndContinueChatting();
    if (choiceContainer) choiceContainer->SetActive(false);
  }
  // Lets Update play the next step again if it was being held.
  wait = false;
}

void SwoonixChattingSystem::SetChoice(bool set, const std::string& choiceKey) {
  if (choiceContainer) choiceContainer->SetActive(set);
  choiceSavedKey = choiceKey;
}

void SwoonixChattingSystem::ClearChoiceList() {
  for (const auto& box : choice) {
    // A box may already be gone, in which case Get gives null and there is nothing to destroy.
    if (SwoonixChoiceBox* b = box.Get()) runtime().Destroy(b->gameObject());
  }
  choice.clear();
}

void SwoonixChattingSystem::CommandLoadOption(const std::string& target) {
  // A Goto step names its own label; a LoadOption step comes here with an empty target and takes
  // the answer's key.
  const std::string key = target.empty() ? selectedChoice : target;
  const ChatEpisode* episode = currentEpisode();
  // Only the labels of the file being played (an earlier file's step numbers mean nothing
  // here), through its index: a scan of every label costs more the longer the chat.
  int found = episode ? episode->LabelStep(key) : -1;
  // Take a label at step 5 and a jump back to it at step 6. The first pass records 6 and sets the
  // position to 5, which PlayChatting raises to 6: the same jump again. Now 6 is found in the
  // chain, the position stays, and step 7 plays next.
  if (found >= 0 && std::find(jumpChain_.begin(), jumpChain_.end(), conversationStepNum) != jumpChain_.end()) {
    // Back at a jump already taken with nothing shown since: the jumps would go round for ever.
    // Every jump of the cycle is stepped over until something plays; it is said once.
    if (!jumpCycleReported_) {
      Engine::Log::Warn("{}: the jump to \"{}\" closes a cycle of jumps that shows nothing; playback goes on after it",
                        Where(conversationStepNum), key);
      jumpCycleReported_ = true;
    }
  } else if (found >= 0) {
    jumpChain_.push_back(conversationStepNum);
    conversationStepNum = found;
  } else if (!key.empty()) {
    Engine::Log::Warn("{}: no label \"{}\" in this file; playback goes on after the jump", Where(conversationStepNum),
                      key);
  }
  StartAndContinueChatting();
}

Engine::Routine SwoonixChattingSystem::WaitConversation(float waitSeconds) {
  // Read before the wait, so that the comparison afterwards shows whether the step was cancelled
  // in the meantime.
  const int step = liveStep_;
  co_await Engine::Wait(waitSeconds);
  // A reset or restart meanwhile started another step: this one's continuation is void.
  if (step != liveStep_) co_return;
  StartAndContinueChatting();
}

// True while the panel still exists and no cancel has come since the callback was set up. The
// reference is tested first because the number is read through it.
bool SwoonixChattingSystem::Live(const Engine::Ref<SwoonixChattingSystem>& self, int step) {
  return self && self->liveStep_ == step;
}

void SwoonixChattingSystem::CancelLiveStep() {
  // Voids everything still pending: a callback that noted 4 now finds 5 and returns. Nothing has
  // to be looked up or stopped one by one.
  ++liveStep_;
  // The callback that would have removed the dots has just been voided, so they are returned here.
  ReturnTypingBubble();
}

// ---------------------------------------------------------------------------------------------
// Scrolling.

void SwoonixChattingSystem::ScrollToBottom() {
  // A bubble made again as the player scrolls back leaves the view where it is.
  if (!gameObject().activeInHierarchy() || restoreSlot_ >= 0) return;
  // Several requests during one scroll add up to a single further round, not one each.
  if (scrollRunning_) {
    scrollAgain_ = true;
    return;
  }
  StartRoutine(SetBottomScrollRect(false));
}

// Like ScrollToBottom, but it also hides the to-bottom button at the end, and it works while a
// parked bubble is being made again. If a scroll is already running, scrollSetAgain_ passes the
// wish to hide the button on to it.
void SwoonixChattingSystem::SetToBottom() {
  if (!gameObject().activeInHierarchy()) return;
  if (scrollRunning_) {
    scrollAgain_ = true;
    scrollSetAgain_ = true;
    return;
  }
  StartRoutine(SetBottomScrollRect(true));
}

Engine::Routine SwoonixChattingSystem::SetBottomScrollRect(bool set) {
  // One routine at a time: a request while it runs makes it go round once more, so every
  // request still ends at the bottom without rebuilding a long chat once per bubble.
  scrollRunning_ = true;
  bool hideButton = set;
  do {
    // Cleared at the start of a round, so a request arriving during either wait below sets it
    // again and brings another round.
    scrollAgain_ = false;
    scrollingToBottom = true;
    if (chatContainer) Engine::LayoutRebuilder::MarkLayoutForRebuild(chatContainer->rect());
    // Lets the marked layout be rebuilt first; otherwise the scroll would start from the column's
    // height without the new bubble.
    co_await Engine::EndOfFrame();
    if (Engine::ScrollRect* scroll = chattingScrollRect) {
      // The tween outlives this block, so its functions hold a reference they can test rather than
      // the plain pointer.
      Engine::Ref<Engine::ScrollRect> view(scroll);
      // Ends any movement left from the player's own swipe, which would pull against the tween.
      scroll->StopMovement();
      runtime()
          .tweens()
          .To(std::function<float()>([view] { return view ? view->verticalNormalizedPosition() : 0.f; }),
              std::function<void(float)>([view](float v) {
                if (view) view->SetVerticalNormalizedPosition(v);
              }),
              0.f, ScrollDuration, Engine::Ref<Engine::Trackable>(scroll))
          .SetLink(*this);
    }
    co_await Engine::Wait(ScrollDuration);
    // Once one request has asked for the button to be hidden, later rounds do not undo it.
    hideButton = hideButton || scrollSetAgain_;
    scrollSetAgain_ = false;
  } while (scrollAgain_);
  scrollingToBottom = false;
  scrollRunning_ = false;
  if (hideButton && setBottomButton) setBottomButton->SetActive(false);
}

void SwoonixChattingSystem::SetBottoChoiceRect() {
  if (gameObject().activeInHierarchy()) StartRoutine(RebuildChoiceLayout());
}

Engine::Routine SwoonixChattingSystem::RebuildChoiceLayout() {
  // Several boxes can be added in one frame; by its end they are all in the container and are laid
  // out together.
  co_await Engine::EndOfFrame();
  if (choiceContainer) Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(choiceContainer->rect());
}

// ---------------------------------------------------------------------------------------------
// Look-ups.

void SwoonixChattingSystem::LoadVoiceChatAudio() {
  voiceChatList.clear();
  Engine::Resources& resources = runtime().resources();
  // The two parts are joined without a separator, so voiceChatDirectory has to end with its own
  // slash.
  const std::string folder = voiceChatDirectory + characterID;
  for (const std::string& file : resources.List(folder)) {
    if (!file.ends_with(".wav") && !file.ends_with(".ogg")) continue;
    // A file that cannot be loaded is left out of the list, and GetClip then gives null for it.
    if (auto clip = resources.LoadAudioClip(folder + "/" + file)) voiceChatList.push_back(std::move(clip));
  }
}

// Finds a clip by its exact name, including case. The first match wins, and null means there is
// none.
std::shared_ptr<const Engine::AudioClip> SwoonixChattingSystem::GetClip(const std::string& audioName) const {
  for (const auto& clip : voiceChatList) {
    if (clip && clip->name == audioName) return clip;
  }
  return nullptr;
}

const PhotoBehavior* SwoonixChattingSystem::FindPhoto(const std::string& imageTarget) const {
  return PhotoBehavior::FindBySpriteName(imageToSends, imageTarget);
}

std::shared_ptr<const Engine::Sprite> SwoonixChattingSystem::GetSendingSpritesData(const std::string& imageTarget) {
  const PhotoBehavior* photo = FindPhoto(imageTarget);
  if (!photo || photo->photoComponent.image.empty()) return nullptr;
  Engine::Resources& resources = runtime().resources();
  const std::string& path = photo->photoComponent.image;
  // The path may be written with or without its ".png" ending, so both forms are tried. If neither
  // exists, the answer is null and no load is attempted.
  if (!resources.Exists(path) && !resources.Exists(path + ".png")) return nullptr;
  return resources.LoadSprite(path);
}

void SwoonixChattingSystem::UnlockSpritesData(const std::string& imageTarget) {
  const PhotoBehavior* photo = FindPhoto(imageTarget);
  if (!photo || !chattingManager) return;
  // A photo already in the album is not unlocked a second time.
  if (!PhotoOwnership::IsOwned(runtime().prefs(), *photo)) chattingManager->UnlockPhotoImage(*photo);
}

void SwoonixChattingSystem::SetAnimator(const std::string& target) {
  if (animator) animator->Play(target);
}
