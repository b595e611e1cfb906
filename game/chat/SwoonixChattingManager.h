#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/resources/AudioClip.h"
#include "engine/resources/Sprite.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/album/PhotoBehavior.h"
#include "game/economy/ServerTimeReceivers.h"
#include "game/infra/CooldownDataSaver.h"
#include "game/matching/MatchListener.h"

class EnergyManager;
class MatchSwoonix;
class MatchedSwoonixCards;
class SwoonixChatButton;
class SwoonixChattingSystem;
class SwoonixObjectPoolManger;

// One character of the chat app, in deck order.
struct CharacterChatting {
  std::string nameID;
  // 1 when matched ("Swoonix_Matched_" + nameID).
  int matched = 0;
  // The profile photo, shown on a match.
  PhotoBehavior matchImage;
  std::shared_ptr<const Engine::Sprite> matchSprite;
  // The small avatar of the chat list, the bubbles and the banners.
  std::shared_ptr<const Engine::Sprite> profileSprite;
  Engine::Ref<SwoonixChatButton> characterButtonObject;
  Engine::Ref<SwoonixChattingSystem> characterPanelObject;
  Engine::Ref<MatchedSwoonixCards> characterMatchedButton;
  std::string lastChatting;
  // The chat continues by itself when it is next opened.
  bool autoChatStart = false;
  // Remaining cooldown, seconds; below 0: none.
  float cooldownTime = -1;
  // The countdown has been handled and is idle.
  bool done = true;
  // The return notification has been shown.
  bool notifSended = true;
};

// The chat hub of "SwoonixMainmenu". From the swipe deck's profiles it builds, per character, a
// chat-list button, a chat panel and a matched-profile card; keeps the chat list ordered with the
// most recently active chat on top; counts every character's cooldown down, also across time spent
// away (once the energy manager knows the server time); announces returning characters with a
// banner and new-message badges; celebrates a new match and opens her chat; shows pictures full
// screen; plays voice notes through one shared player; and opens the right chat when another scene
// hands over ("GoTo_ChattingSystem", "ShowListChatting", "Swoonix_Plot_Scene_Target").
//
// Stored per character n: "Swoonix_Button_LastSentence_" + n, "Swoonix_Button_SortingOrder" + n,
// n + "_Swoonix_Notification_Sended", n + "_Swoonix_AutoStart", n + "_New_Message",
// "CharacterChatting_Cooldown_" + n (float, written on leaving the scene or quitting),
// "First_Chat_Character_Language_" + n; and "Message_New_Info", "Swoonix_First_Chatting",
// "Match3_Girls_Selected", "ShowListChatting", "GoTo_ChattingSystem".
class SwoonixChattingManager : public Engine::Component,
                               public MatchListener,
                               public TimeAwayReceiver,
                               public CooldownDataSaver {
 public:
  static constexpr const char* baseDataPath = "Room/SwoonixChat";
  static constexpr const char* albumPath = "Room/Album";
  static constexpr const char* RoomScene = "RoomScene";
  static constexpr const char* DateGameScene = "Date_Game";
  // The match celebration: fade in, chat opened and fade out, chat continued.
  static constexpr float MatchFade = 1.5f;
  static constexpr float MatchTitleScale = 1.2f;
  // A banner fades in, stays, and fades out.
  static constexpr float BannerFade = 0.25f;
  static constexpr float BannerShown = 2.5f;
  // The header and bottom bars grow in height when they first appear.
  static constexpr float BarsReveal = 0.5f;

  std::vector<CharacterChatting> characterChatData;
  SwoonixObjectPoolManger* swoonixObjectPoolManger = nullptr;
  // Found when the hub starts.
  MatchSwoonix* matchSwoonixManager = nullptr;
  EnergyManager* energyManager = nullptr;
  // Every photo record under "Room/Album"; loaded on first use when the scene set none.
  std::vector<PhotoBehavior> photoAlbumItems;
  std::vector<SwoonixChatButton*> swoonixChatButtons;

  // Where the per-character parts are built, and their templates.
  Engine::Object* characterButtonContainer = nullptr;
  Engine::Prefab characterButtonTemplate;
  Engine::Object* chattingPanelContainer = nullptr;
  Engine::Prefab characterPanelTemplate;
  Engine::Object* matchedCardContainer = nullptr;
  Engine::Prefab matchedCardTemplate;

  // The chat list (shown and hidden as a whole).
  Engine::Object* scrollableChattingContainer = nullptr;
  // The navigation bars' marks of the deck, the chat list and the albums.
  Engine::Object* bottomSwoonix = nullptr;
  Engine::Object* bottomChat = nullptr;
  Engine::Object* bottomAlbum = nullptr;
  Engine::Object* albumButtonPanel = nullptr;
  // Hidden on the first visit, when only the deck shows.
  Engine::Object* headerObject = nullptr;
  Engine::Object* bottomObject = nullptr;
  Engine::Object* matchAndProfileObject = nullptr;
  // The total new-message badge.
  Engine::Object* notifMessage = nullptr;
  Engine::Label* notifMessageText = nullptr;
  // The match celebration.
  Engine::Object* matchedPanel = nullptr;
  Engine::Image* matchedPreview = nullptr;
  Engine::Label* characterLikesYou = nullptr;
  Engine::Object* matchedPanelTittle = nullptr;
  // The full-screen picture viewer.
  Engine::Object* fullscreenPanel = nullptr;
  Engine::Image* imagePreview = nullptr;
  bool showPicture = false;
  Engine::AudioSource* voiceChatPlayer = nullptr;
  // The banner area and the banner template (a SwoonixNotificationBehavior).
  Engine::Object* notificationPanel = nullptr;
  Engine::Prefab notificationTemplate;
  std::shared_ptr<const Engine::Sprite> onlineStatSprite;
  std::shared_ptr<const Engine::Sprite> offlineStatSprite;
  // The open chat.
  std::string CharacterSelected;
  int firstMatch = 0;

  // --- Set-up.
  // One record, button, panel and matched card per profile of the deck, in the deck's order.
  void SetupCharacterChatData();
  // Registers a character whose chat-list button and panel exist: fills the record and gives the
  // panel its identity (pool, characterID, hub, picture, script folder, photos). The panel is left
  // inactive; its start runs when it is first shown. `matchedDefault` is the profile's `matched`.
  CharacterChatting& SetupCharacterChatting(const std::string& nameID, SwoonixChattingSystem& panel,
                                            SwoonixChatButton* button,
                                            std::shared_ptr<const Engine::Sprite> profileSprite = {},
                                            int matchedDefault = 1);
  CharacterChatting* FindCharacter(const std::string& nameID);
  const CharacterChatting* FindCharacter(const std::string& nameID) const;
  // The photo records of one character.
  std::vector<PhotoBehavior> GetPhotosEachCharacters(const std::string& nameID);

  // --- Called by the panels.
  void SetButtonCharacterNewMassage(const std::string& targetID);
  // false: the list in stored order; true with an id: that character moves to the top (above the
  // highest order), the others keep their relative order; true without an id: nothing.
  void SetupCharacterButtonSwoonixOrder(bool unlock, const std::string& buttonID);
  void SetButtonCharacterSentence(const std::string& sentence, const std::string& targetName);
  // Starts (or, with 0, ends) the character's countdown; its return notification is not yet sent.
  void SetCharacterCooldown(float duration, const std::string& idTarget);
  // The character's countdown is running: her chat is held until it ends.
  bool IsCooldownRunning(const std::string& idTarget) const;
  // After `wait` seconds the viewer scales in (out-back) or out (in-back) over 0.25 s.
  void SetFullScreen(bool set, float wait, std::shared_ptr<const Engine::Sprite> targetSprite);
  void SetFullScreen(bool set);
  void SetAndPlayVoiceChat(std::shared_ptr<const Engine::AudioClip> clip);
  void PlayVoiceChat();
  void PauseVoiceChat();
  void StopVoiceChat();
  void SetChattingPanel(bool set);
  void SetButtonPanel(bool set);
  void SetAlbumButtonPanel(bool set);
  void SetBottomPanel(bool set);
  void SetShowListChatting(int val);
  // The chat unlock of a photo into the album.
  void UnlockPhotoImage(const PhotoBehavior& target);

  // --- Called by the deck and its cards.
  // A new match: the celebration, then her chat opens and starts.
  void SwipeLiked(const std::string& selected) override;
  // Opens a character's chat: language bookkeeping, the panel shown and replayed, and continued
  // when it was marked to continue by itself (or when not opened from its button).
  void SelectCharacterToChat(const std::string& selected, bool isButton) override;

  // --- Entry from other scenes ("RoomScene", "Date_Game", the story scene of a chat).
  void CheckFromRoomScene();
  // A chat another scene asked for: her card plays a like while she is unmatched, else her chat
  // opens over the chat list.
  void OpenChatFromOtherScene(const std::string& target);

  // --- Badges and banners.
  // Subtracts from the total new-message count.
  void SetMessageNotif(int val);
  void SetMassageButtonInfo();
  // A character is back: the banner, then badges when the player is elsewhere.
  void SendNotification(size_t index);
  void SetNotificationPanel(size_t index);
  // Lays the banner area out again at the end of the frame (the banners' sizing asks for it).
  void RebuildNotificationLayout();

  // --- Countdowns and time away.
  void UpdateTimer();
  // Each countdown from "CharacterChatting_Cooldown_" + n (default 0).
  void LoadCooldownRemaining();
  // Every countdown under "CharacterChatting_Cooldown_" + n.
  void SaveCooldownRemaining();
  // The logout time and every countdown (the scene fader calls it on leaving and quitting).
  void SaveCooldownData() override;
  // The time away, once the server time is known, taken off every countdown.
  void GetTimeElapsedData() override;
  // Every return notification counts as not yet shown.
  void SetNotifSended() override;

  // --- First and later visits.
  void SetupFirstPlay();
  void SetupNotFirstPlay();

  void Start() override;
  void Update() override;
  // No countdown running or ending.
  bool WaitsForChange() const override;

 private:
  void ContinueChat(CharacterChatting& record, const char* why);
  void HideOtherPanels(const std::string& selected);
  void ShowFirstPlayParts(bool shown);
  Engine::Routine RebuildNotificationLayoutAtEndOfFrame();
  std::string SceneBefore() const;

  Engine::Sequence fullscreenSequence_;
  Engine::Sequence matchSequence_;
  bool photosLoaded_ = false;
  bool barsShown_ = false;
  bool notificationLayoutPending_ = false;
  // When the countdowns were loaded (scaled seconds): the time away is measured up to the server
  // time's arrival, and the countdowns have been counting since they were loaded.
  double cooldownsLoadedAt_ = 0;
  bool cooldownsLoaded_ = false;
};
