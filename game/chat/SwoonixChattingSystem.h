#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/resources/AudioClip.h"
#include "engine/resources/Sprite.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollRect.h"
#include "game/album/PhotoBehavior.h"
#include "game/chat/SwoonixChatLibrary.h"
#include "game/chat/SwoonixChatScript.h"

namespace Engine {
class LinearLayoutGroup;
}
class EnergyManager;
class SwoonixChatBox;
class SwoonixChattingItem;
class SwoonixChattingManager;
class SwoonixChoiceBox;
class SwoonixObjectPoolManger;
class SwoonixVoiceChat;

enum class ChatState { none = 0, chatting = 1, waitchat = 2, chatplayed = 3 };

// The chat panel of one character: plays the character's conversation scripts step by step
// (typing indicator, timed bubbles, reply buttons, answer options, pictures, voice notes, jumps,
// taps to continue), stores every bubble played as history, replays it when the panel is shown
// again and resumes where it stopped. The hub creates one panel per character and sets its
// identity; the panel starts when first shown.
//
// Stored per character (id = characterID, H = "History_Conversation_Data"): id + H + "_" + i
// (history entry i), id + "Temp_Amount_" + H (their count), "StepNumber_" + H + "_" + id (the
// position), "StepFingerprint_" + H + "_" + id (what the position stands on), "EpisodeBeginningConversationStepNum_" + id, "LimitDeductEpisodeBeginningConversation
// StepNum_" + id, "lastCommandNextEpisode_" + id and id + "_Swoonix_Episode_Selected".
class SwoonixChattingSystem : public Engine::Component {
 public:
  // Earlier entries shown on screen before the current episode's.
  static constexpr int HistoryWindow = 25;
  static constexpr float ReadingPause = 1;
  static constexpr float PictureSettle = 0.5f;
  static constexpr int PoolGrowth = 5;
  static constexpr float ScrollDuration = 0.3f;
  // The newest bubbles always stay whole (one in flight is among them). An older one more than
  // a view's height from the view is parked: its item goes back to the pool and the column keeps
  // its place (one spacer per run of parked bubbles, as tall as they were); it is made again
  // from its history entry when it comes within a view's height. It is parked again only beyond
  // twice that, so that scrolling to and fro at the edge does not remake it every frame.
  static constexpr int LiveTail = 60;

  const std::string baseSaveHistoryConversationName = "History_Conversation_Data";
  const std::string voiceChatDirectory = "Room/SwoonixVoiceChat/";

  // Identity, set by the hub.
  std::string characterID;
  std::string chattingDataPath;
  std::shared_ptr<const Engine::Sprite> profilePictureSprite;
  std::vector<PhotoBehavior> imageToSends;
  SwoonixChattingManager* chattingManager = nullptr;
  SwoonixObjectPoolManger* swoonixObjectPoolManger = nullptr;

  // The script.
  std::string multiLangSelected;
  SwoonixChatLibrary chatData;
  // The file being played, as chatData holds it (loaded once, when the panel starts).
  std::string_view conversationText;
  std::span<const std::string> fixedConversationStep;
  std::vector<OptionChatting> optionChattings;

  // Playback.
  ChatState chatState = ChatState::none;
  int conversationStepNum = 0;
  int lastCommandNextEpisode = 0;
  bool wait = false;
  bool scrollingToBottom = false;
  std::string selectedChoice;
  std::string choiceSavedKey;
  // Bounds of the random typing delay, seconds.
  float randMin = 1;
  float randMax = 2.5f;
  // The last typing delay drawn.
  float typingDelay = 0;
  // Development switch: history neither loaded nor saved, the position not read.
  bool test = false;

  // On screen, oldest first; a parked bubble's slot is null (see IsParked).
  std::vector<Engine::Ref<SwoonixChattingItem>> chattingItemTemp;
  std::vector<Engine::Ref<SwoonixChoiceBox>> choice;
  std::vector<Engine::Ref<SwoonixVoiceChat>> listVoiceChat;
  std::vector<std::shared_ptr<const Engine::AudioClip>> voiceChatList;

  // History.
  std::vector<std::string> historyConversation;
  int historyconversationAmount = 0;
  int historyconversationAmountTemp = 0;

  // Cooldown, endings, shortage.
  int skipPrice = 0;
  bool skipPricedDiamond = false;
  int end = 0;
  EnergyManager* energyManager = nullptr;

  // Scene references.
  Engine::Object* chatContainer = nullptr;
  Engine::ScrollRect* chattingScrollRect = nullptr;
  Engine::Object* setBottomButton = nullptr;
  Engine::Object* clickToContinuePanel = nullptr;
  Engine::Button* backButton = nullptr;
  Engine::Object* choiceContainer = nullptr;
  Engine::Prefab choiceBoxTemplate;
  // Side markers: a bubble is the character's when its marker's name contains "Left".
  Engine::Object* spawnChatLeft = nullptr;
  Engine::Object* spawnChatRight = nullptr;
  Engine::Object* spawnChatImageLeft = nullptr;
  Engine::Object* spawnChatImageRight = nullptr;
  Engine::Object* spawnVoiceChatLeft = nullptr;
  Engine::Object* spawnVoiceChatRight = nullptr;
  Engine::Animator* animator = nullptr;
  Engine::Label* nameText = nullptr;
  Engine::Label* toNames = nullptr;
  Engine::Image* profilePictureImage = nullptr;
  Engine::Image* profileOnlineStat = nullptr;
  Engine::Object* cooldownPanel = nullptr;
  Engine::Label* cooldownTittleText = nullptr;
  Engine::Label* cooldownText = nullptr;
  Engine::Label* cooldownPriceText = nullptr;
  Engine::Image* skipPriceIcon = nullptr;
  std::shared_ptr<const Engine::Sprite> coinSprite;
  std::shared_ptr<const Engine::Sprite> diamondSprite;
  Engine::Object* endchatPanel = nullptr;
  Engine::Label* endChatMassageText = nullptr;
  Engine::Object* resetButton = nullptr;
  Engine::Object* nextEpisodeButton = nullptr;
  Engine::Object* resetchatPanel = nullptr;
  Engine::Object* changelanguagePanel = nullptr;
  Engine::Object* insuficientPanel = nullptr;
  Engine::Object* buttonPlayMatch3 = nullptr;
  Engine::Object* buttonTopUpCoin = nullptr;
  Engine::Object* buttonTopUpDiamond = nullptr;
  // The scroll-to-newest button shows below this distance from the newest message and hides
  // within the second (content units from the container's top).
  float showBottomButtonDistance = 2000;
  float hideBottomButtonDistance = 700;

  // --- The state machine.
  // Continues with the next step on the next frame (or shows the end panel once ended).
  void StartAndContinueChatting();
  // Waits for a tap (the continue panel shows unless a choice is pending), a choice or a timer.
  void SetStateToWait();
  void SetStateToChatting();

  // --- Playing one step. `history`: replaying saved history (no timing, no bookkeeping, no hub
  // side effects); `order` and `stepnumber` only name the step in messages.
  void PlayChatting(const std::string& target, bool history, int order = -1, int stepnumber = -1);
  void CommandSpawnChat(const ChatStep& step, bool history);
  void CommandSpawnChatButton(const ChatStep& step, bool history);
  void CommandSpawnChoice(const ChatStep& step);
  void CommandSpawnImageChat(const ChatStep& step, bool history);
  void CommandSpawnVoiceChat(const ChatStep& step, bool history);
  void CommandSpawnDialog(const ChatStep& step, bool history);
  // An empty target jumps to the last option taken; only labels of the file being played count.
  void CommandLoadOption(const std::string& target);
  void CommandWaitforClick();
  void CommandEndChatting();

  // Bubbles. Live: typing and timing, then one continuation. History form: placed at once.
  void SpawnChat(Engine::Object* targetSpawn, const std::string& senderName, const std::string& sentence);
  void SpawnChat(Engine::Object* targetSpawn, const std::string& senderName, const std::string& sentence, bool history,
                 bool left);
  void SpawnChatImage(Engine::Object* targetSpawn, const std::string& imagesName, float width, float heigth,
                      const std::string& price);
  void SpawnChatImage(Engine::Object* targetSpawn, const std::string& imagesName, float width, float heigth,
                      const std::string& price, bool history, bool left);
  void SpawnVoiceChat(Engine::Object* targetSpawn, const std::string& voiceName, const std::string& price);
  void SpawnVoiceChat(Engine::Object* targetSpawn, const std::string& voiceName, const std::string& price, bool history,
                      bool left);
  void SpawnDialog(bool history, const std::string& sentence);
  // A reply button (spawnChat true: `choice.text` is the sentence, `choice.price` its price or
  // empty) or an answer option.
  SwoonixChoiceBox* SpawnChoice(const Engine::Prefab& targetSpawn, const std::string& senderName,
                                const ChatChoiceOption& choice, bool spawnChat);
  // Called by a choice box once it took its price.
  void SelectChoice(Engine::Object* targetSpawn, const std::string& senderName, const std::string& sentence,
                    const std::string& selectedChoiceKey, bool spawnChatButton);
  void SetChoice(bool set, const std::string& choiceKey);
  void ClearChoiceList();
  Engine::Routine WaitConversation(float waitSeconds);
  // Voids every pending callback and continuation of the step in flight (reset, restart).
  void CancelLiveStep();

  // Scrolling to the newest message; requests while one runs are folded into it.
  Engine::Routine SetBottomScrollRect(bool set);
  void SetToBottom();
  // What every placed or resized bubble calls.
  void ScrollToBottom();
  void SetBottoChoiceRect();

  // Look-ups.
  void LoadVoiceChatAudio();
  std::shared_ptr<const Engine::AudioClip> GetClip(const std::string& audioName) const;
  std::shared_ptr<const Engine::Sprite> GetSendingSpritesData(const std::string& imageTarget);
  const PhotoBehavior* FindPhoto(const std::string& imageTarget) const;
  // Adds the picture to the album through the hub when it is not owned yet.
  void UnlockSpritesData(const std::string& imageTarget);
  void SetAnimator(const std::string& target);

  // --- Script files.
  // Opens the named file. With `reset` (a new episode) the episode beginning becomes the history
  // size and the position 0. A name matching no file is logged and changes nothing (false).
  bool SearchEpisode(const std::string& episodeSelected, bool reset);
  void ReadString(const ChatEpisode& chatDataTarget);
  // The file being played; null before one was read.
  const ChatEpisode* currentEpisode() const;

  // --- History.
  void LoadHistoryData();
  // Stores the newest entry and the count (earlier entries are stored already).
  void SaveHistoryData();
  void SetHistoryData(const std::string& historyTarget);
  // Shows the current episode's history and at most 25 earlier entries, at once.
  void SetupChattingItemHistory();
  // Restores the live state of the last step played (once, when the panel starts).
  void CheckChattingHistory(bool firstStart);
  // The current episode again from its first line, the earlier episodes' bubbles kept.
  void ResetStory();
  // The whole story again from the first file.
  void RestartStory();
  // -1: every bubble back to the pool; K >= 0: the bubbles from position K on.
  void SetChattingItemToPool(int reset);
  int CheckIndexOfConversationStepHistory(const std::string& target) const;
  // Stores the fingerprint of the step the position stands on (none at a file's start).
  void SaveStepFingerprint();
  // A stored position whose step the edited script no longer has at that number is moved to the
  // same step, or to the newest line of the episode's history the script still has, or to the
  // episode's start; one log line says which. Saves without a fingerprint are trusted.
  void ReanchorStoredPosition();
  // The save's file is gone from the script of its own language: it goes on after the newest line
  // of the episode's history that another file has, else at the start of the first file (logged).
  void ReanchorMissingEpisode(const std::string& missing);
  // Slot i of chattingItemTemp is parked: off screen, its item back in the pool.
  bool IsParked(size_t slot) const { return slot < slotParked_.size() && slotParked_[slot] != 0; }
  // The history entry slot i shows (parked or not), -1 for none.
  int SlotEntry(size_t slot) const;

  // --- Cooldown, next episode, ending, shortage, navigation, audio.
  void CommandCooldown(const ChatStep& step, bool history, int order = -1);
  void SetCooldownPrice();
  void SetNextChattingNotification();
  std::string SetSentenceNotificationSpawnChat(const std::string& commandString) const;
  void SetupCooldownPanel(bool set);
  void SkipCooldown();
  void CommandNextEpisode(const ChatStep& step);
  void CommandEndConversation(const ChatStep& step);
  void CheckEndConversation();
  void SetEndPanel();
  void CloseEndChatting();
  void SetInsufficient(int val);
  void SetInsuficientPanel(bool set);
  void PlayMatch3();
  void TopUp(int val);
  void ShowResetChatPanel();
  void CloseResetChatPanel();
  void ShowChangeLanguagePanel();
  void CloseChangeLanguagePanel();
  void CloseChatting();
  void ShowSwoonix();
  void ViewProfile();
  void SetupOnlineStat(std::shared_ptr<const Engine::Sprite> sprite);
  void PlayVoiceChat(const std::string& audioName);
  void PauseVoiceChat();
  void PauseAllAudio();
  void SetTutorialDone();
  // While the second tutorial shows: marks it done and ends it (any answer of the shortage panel).
  void FinishShortageTutorial();

  void Awake() override;
  void Start() override;
  void Update() override;
  // Parks the bubbles far from the view and makes again those that came near.
  void LateUpdate() override;
  bool WaitsForChange() const override;
  void OnDisable() override;

 private:
  bool IsLeftMarker(const Engine::Object* marker) const;
  bool ChoicePending() const;
  void Place(Engine::Object& item);
  void Track(SwoonixChattingItem& item);
  ChatStep ReadHistoryStep(const std::string& text, int order) const;
  std::string Where(int step) const;
  void FinishWithoutBubble(bool waitForTap);
  void FadeToScene(const std::string& sceneName);
  Engine::Routine RebuildChoiceLayout();
  // The typing bubble of an incoming picture or voice note.
  void ShowTypingBubble();
  void ReturnTypingBubble();

  static bool Live(const Engine::Ref<SwoonixChattingSystem>& self, int step);

  // Parking (SwoonixChattingSystemParking.cpp).
  struct ParkedRun {
    int end = 0;
    Engine::Object* spacer = nullptr;
  };
  Engine::LinearLayoutGroup* Column();
  // Slots leaving the newest LiveTail get their height recorded; `park`: parked at once.
  void AdmitSlots(bool park);
  bool ParkingDue() const;
  void FitParking();
  bool ParkSlot(int slot);
  bool RestoreSlot(int slot);
  Engine::Object& NewSpacer(int siblingIndex);
  void DropSpacer(Engine::Object* spacer);
  void SizeSpacer(int start, const ParkedRun& run);
  // Forgets the slots from `from` on (their live items are the caller's).
  void TruncateParking(int from);

  // Per slot of chattingItemTemp: its history entry and whether it is parked.
  std::vector<int> slotEntry_;
  std::vector<uint8_t> slotParked_;
  // Slots [0, eligible_) left the newest LiveTail; slotTop_[i] is the sum of (height + spacing)
  // of the slots before i (eligible_ + 1 values).
  int eligible_ = 0;
  std::vector<double> slotTop_{0.0};
  // Runs of parked slots by their first slot.
  std::map<int, ParkedRun> parkedRuns_;
  // Eligible slots that are whole.
  std::vector<int> wholeSlots_;
  // While a slot is made again: where its item goes.
  int restoreSlot_ = -1;
  int restoreSibling_ = -1;
  // What the last fit saw; a voice note playing is parked only once it stops.
  float fittedScroll_ = 0;
  float fittedView_ = -1;
  int fittedSlots_ = -1;
  bool fitAgain_ = false;
  Engine::LinearLayoutGroup* column_ = nullptr;
  bool columnLooked_ = false;

  // Counts the steps cancelled: a live callback carries the value it was scheduled under.
  int liveStep_ = 0;
  // The history index the next placed bubble shows.
  int spawnHistoryIndex_ = -1;
  Engine::Ref<SwoonixChatBox> typingBubble_;
  int currentEpisodeIndex_ = -1;
  // The jumps played since the last step that showed or waited: one met again closes a cycle.
  std::vector<int> jumpChain_;
  bool jumpCycleReported_ = false;
  // History lines met by the replay that are not bubbles: counted, said once.
  int replayUnknown_ = 0;
  int replayFirstUnknown_ = -1;
  bool scrollRunning_ = false;
  bool scrollAgain_ = false;
  bool scrollSetAgain_ = false;
};
