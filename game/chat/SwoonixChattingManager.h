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
#include "engine/tween/Sequence.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/album/PhotoBehavior.h"

class SwoonixChatButton;
class SwoonixChattingSystem;
class SwoonixObjectPoolManger;

// One character of the chat app, in deck order.
struct CharacterChatting {
  std::string nameID;
  int matched = 0;
  PhotoBehavior matchImage;
  Engine::Ref<SwoonixChatButton> characterButtonObject;
  Engine::Ref<SwoonixChattingSystem> characterPanelObject;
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

// The chat hub of "SwoonixMainmenu": the chat list and its order, previews and badges, the
// characters' cooldown countdowns, the full-screen picture viewer, the shared voice player and
// the opening of a character's chat panel.
//
// What the chat panels call is complete. The deck-driven set-up (SetupCharacterChatData: one
// button, panel, matched card and album button per profile record), the album buttons and badges,
// the notification banner, the match celebration, entry from other scenes and the time-away
// correction of cooldowns are not here yet: SetupCharacterChatting registers one character whose
// button and panel were built elsewhere.
class SwoonixChattingManager : public Engine::Component {
 public:
  static constexpr const char* baseDataPath = "Room/SwoonixChat";
  static constexpr const char* albumPath = "Room/Album";
  // Above every renumbered order while the cast has at most 13 characters.
  static constexpr int TopOrder = 13;

  std::vector<CharacterChatting> characterChatData;
  SwoonixObjectPoolManger* swoonixObjectPoolManger = nullptr;
  // Every photo record under "Room/Album"; loaded on first use when the scene set none.
  std::vector<PhotoBehavior> photoAlbumItems;
  std::vector<SwoonixChatButton*> swoonixChatButtons;
  // The chat list (the buttons' parent) and the panels' parent.
  Engine::Object* scrollableChattingContainer = nullptr;
  Engine::Object* chattingPanelContainer = nullptr;
  Engine::Object* bottomSwoonix = nullptr;
  Engine::Object* bottomChat = nullptr;
  Engine::Object* bottomAlbum = nullptr;
  Engine::Object* albumButtonPanel = nullptr;
  // The total new-message badge.
  Engine::Object* notifMessage = nullptr;
  Engine::Label* notifMessageText = nullptr;
  // The full-screen picture viewer.
  Engine::Object* fullscreenPanel = nullptr;
  Engine::Image* imagePreview = nullptr;
  bool showPicture = false;
  Engine::AudioSource* voiceChatPlayer = nullptr;
  Engine::Object* notificationPanel = nullptr;
  std::shared_ptr<const Engine::Sprite> onlineStatSprite;
  std::shared_ptr<const Engine::Sprite> offlineStatSprite;
  // The open chat.
  std::string CharacterSelected;
  int firstMatch = 0;

  // Registers a character whose chat-list button and panel exist: fills the record and gives the
  // panel its identity (pool, characterID, hub, picture, script folder, photos). The panel is left
  // inactive; its start runs when it is first shown.
  CharacterChatting& SetupCharacterChatting(const std::string& nameID, SwoonixChattingSystem& panel,
                                            SwoonixChatButton* button,
                                            std::shared_ptr<const Engine::Sprite> profileSprite = {});
  CharacterChatting* FindCharacter(const std::string& nameID);
  // The photo records of one character.
  std::vector<PhotoBehavior> GetPhotosEachCharacters(const std::string& nameID);

  // Called by the panels.
  void SetButtonCharacterNewMassage(const std::string& targetID);
  // false: the list in stored order; true with an id: that character moves to the top, the
  // others keep their relative order; true without an id: nothing.
  void SetupCharacterButtonSwoonixOrder(bool unlock, const std::string& buttonID);
  void SetButtonCharacterSentence(const std::string& sentence, const std::string& targetName);
  // Starts (or, with 0, ends) the character's countdown; its return notification is not yet sent.
  void SetCharacterCooldown(float duration, const std::string& idTarget);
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
  // The chat unlock of a photo; refreshes the album badges when it was not owned yet.
  void UnlockPhotoImage(const PhotoBehavior& target);

  // Opens a character's chat: language bookkeeping, the panel shown and replayed, and continued
  // when it was marked to continue by itself (or when not opened from its button).
  void SelectCharacterToChat(const std::string& selected, bool isButton);
  // Subtracts from the total new-message count.
  void SetMessageNotif(int val);
  void SetMassageButtonInfo();
  // The countdowns, every frame.
  void UpdateTimer();
  // A character is back: badges when the player is elsewhere, the stored flags.
  void SendNotification(size_t index);
  // Lays the banner area out again (the banners' sizing asks for it).
  void RebuildNotificationLayout();

  void Start() override;
  void Update() override;

 private:
  void SetupNotFirstPlay();
  void ContinueChat(CharacterChatting& record, const char* why);
  Engine::Sequence fullscreenSequence_;
  bool photosLoaded_ = false;
};
