#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/resources/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollRect.h"
#include "game/album/PhotoBehavior.h"
#include "game/economy/PurchaseHold.h"
#include "game/story/StoryStaging.h"

namespace Engine {
class SayDialog;
}

class ChattingManager;

// A bubble template of the story's phone chat, kept in the scene so that an episode names it
// (`@LeftChat`): the object's name tells the kind of bubble ("LeftChat" is a message from another
// character and is preceded by the typing bubble), the prefab builds one.
class ChatTemplate : public Engine::Component {
 public:
  Engine::Prefab prefab;
};

// A text bubble.
class ChatBoxBehavior : public Engine::Component {
 public:
  static constexpr float DefaultOffsetFromText = 62.5f;
  std::string senderName;
  Engine::Label* senderNameText = nullptr;
  std::string chatSentence;
  Engine::Label* chatSentenceText = nullptr;
  Engine::Image* profilPicture = nullptr;
  std::shared_ptr<const Engine::Sprite> spritesImage;
  ChattingManager* chattingManager = nullptr;
  Engine::Image* borderTextImage = nullptr;
  float baseOffsetFromText = DefaultOffsetFromText;

  // Labels now; the background follows the text's height once it is laid out.
  void SetChatBox();
};

// A reply the player may pick.
class ChoiceBoxBehavior : public Engine::Component {
 public:
  std::string chatSender;
  std::string chatSentence;
  Engine::Label* chatSentenceText = nullptr;
  Engine::Image* profilPicture = nullptr;
  Engine::Image* borderRect = nullptr;
  float baseOffsetFromText = 40;
  ChattingManager* chattingManager = nullptr;
  // A priced reply ("2D", "15C", "1K"): paid when chosen, posted only once paid. Currency -1: free.
  int price = 0;
  int currency = -1;
  Engine::Object* priceRow = nullptr;
  Engine::Label* priceText = nullptr;
  Engine::Image* priceImage = nullptr;
  std::shared_ptr<const Engine::Sprite> currencySprites[3];
  // The episode's kept variable the purchase records into, set true in the debit's frame: the
  // episode's state and the record of the purchase are one value, so a resume from any block finds
  // it bought and offers the reply free.
  std::string keptVariable;

  // Reads a reply's price: digits and C, D or K; false (nothing set) for anything else.
  static bool ReadPrice(std::string_view text, int& amount, int& currencyIndex);

  void SetChoiceBox();
  // The bubble's button.
  void SelectItemChatting();

 private:
  bool chosen_ = false;
  float sentenceWidth_ = -1;
};

// A picture bubble, free or sold for coins or diamonds.
class ChatImageBehavior : public Engine::Component {
 public:
  std::string senderName;
  Engine::Label* senderNameText = nullptr;
  Engine::Image* profilPicture = nullptr;
  std::shared_ptr<const Engine::Sprite> spritesImage;
  Engine::Image* imageSending = nullptr;
  std::shared_ptr<const Engine::Sprite> spritesSendingImage;
  Engine::RectTransform* borderTransfrom = nullptr;
  Engine::RectTransform* rectTransform = nullptr;
  Engine::RectTransform* imageSendingTransform = nullptr;
  ChattingManager* chattingManager = nullptr;
  int price = 0;
  bool coin = true;
  std::string photoName;
  Engine::Object* lockedObject = nullptr;
  Engine::Label* priceText = nullptr;
  Engine::Image* priceImage = nullptr;
  std::shared_ptr<const Engine::Sprite> diamondSprites;
  std::shared_ptr<const Engine::Sprite> coinSprites;
  std::string priceString;

  void SetChatImage(float width, float height);
  void CheckImageAlredyBuyed();
  // The lock cover's buy button.
  void BuyImage();
  // The picture's button.
  void SetImageFullscreen();

  bool IsLocked() const;

 private:
  PurchaseHold hold_;
};

// The phone chat inside a story scene, driven one call at a time by the episode's flowchart; the
// say dialog stays the pacing device.
class ChattingManager : public Engine::Component, public SayDialogUser {
 public:
  static constexpr const char* LeftChatName = "LeftChat";
  static constexpr const char* SkipReply = "System.Skip";
  static constexpr const char* SkipShown = "......";
  static constexpr const char* TypingText = "....";
  // The typing bubble's object, shown until her message replaces it.
  static constexpr const char* WaitChatName = "WaitChat";
  // Bounds on the typing delay content may set.
  static constexpr float MaxTypingDelay = 30;
  // Bubbles kept in the chat; beyond, the oldest goes (a story that loops must not grow forever).
  static constexpr size_t MaxBubbles = 400;

  std::vector<PhotoBehavior> sendingPictureSprites;
  std::string sendingPictursPath = "Room/Album_Story";
  std::vector<std::shared_ptr<const Engine::Sprite>> profilePictureSprites;
  Engine::Prefab waitChatTemplate;
  float minRand = 0.6f;
  float maxRand = 1.2f;
  Engine::Label* senderNameText = nullptr;
  Engine::Image* senderPictureProfile = nullptr;
  Engine::Image* sendedImage = nullptr;
  Engine::Object* fullscreenPanel = nullptr;
  Engine::Button* clickHereToContinue = nullptr;
  Engine::Label* clickHere = nullptr;
  Engine::ScrollRect* chattingScrollRect = nullptr;
  Engine::Object* chattingContainer = nullptr;
  Engine::Object* chattingPanel = nullptr;
  Engine::Object* choiceContainer = nullptr;
  Engine::Object* choicePanel = nullptr;
  std::vector<Engine::Ref<Engine::Object>> choice;
  Engine::Object* clickAnyWherePanel = nullptr;
  Engine::Object* chatRightTemplate = nullptr;
  Engine::Object* currentDialog = nullptr;
  Engine::SayDialog* dialogInputsystem = nullptr;
  std::string choiceSavedKey;
  bool showPicture = false;
  Engine::Object* insuficientPanel = nullptr;
  Engine::Object* buttonPlayMatch3 = nullptr;
  Engine::Object* buttonTopUpCoin = nullptr;
  Engine::Object* buttonTopUpDiamond = nullptr;

  void SetChat(bool set);
  void SetSenderFrom(const std::string& senderName, const std::string& imagesName);
  void SpawnChat(Engine::Object* targetSpawn, const std::string& senderName, const std::string& sentence);
  void SpawnChatImage(Engine::Object* targetSpawn, const std::string& senderName, const std::string& imagesName,
                      float width, float heigth, const std::string& price);
  void SetChoice(bool set, const std::string& choiceKey);
  void SpawnChoice(Engine::Object* targetSpawn, const std::string& senderName, const std::string& choiceSentence);
  // A reply with a price the bubble shows with its currency's icon: chosen, it is paid first; a
  // player short of it hears the price, sees the shop, and the replies stay on offer.
  // The price comes before the sentence, so a line tag translates the sentence. `kept` names the
  // episode's `var kept bool` that records the purchase; a reply without one is left out.
  void SpawnPricedChoice(Engine::Object* targetSpawn, const std::string& senderName, const std::string& price,
                         const std::string& choiceSentence, const std::string& kept);
  void SelectChoice(Engine::Object* targetSpawn, const std::string& senderName, const std::string& sentence);
  void ClearChoiceList();
  void NextStep();
  void SetDialogInvisible(Engine::Object* sayDialogTarget, bool set, bool chatsystem);
  void SetReplyPanel();
  void SetClickHere(bool set);
  void ClickHereToContinue();
  void SetFullScreen(bool set);
  void SetFullScreenWith(bool set, float wait, std::shared_ptr<const Engine::Sprite> target);
  // The same for an episode: the picture by its name (a story photo record), "" for none.
  void SetFullScreenAfter(bool set, float wait, const std::string& imagesName);
  void SetInsuficientPanel(bool set);
  void SetInsufficient(int val);
  void TopUp(int val);
  void PlayMatch3();

  std::shared_ptr<const Engine::Sprite> GetProfileSpritesData(const std::string& senderName) const;
  const PhotoBehavior* GetSendingSpritesData(const std::string& imageTarget) const;
  // Files the first record of that picture not filed yet; false when none was.
  bool FindAndUnlockPhoto(const std::string& photoName);
  bool UnlockPhotoImage(const PhotoBehavior& target);
  static std::string RemoveFirstAndLastLetter(const std::string& target, bool onlyFirst, bool onlyLast);

  // Re-aims the scroll view at the newest bubble once the layout has settled.
  void ScrollToBottom();
  // The bubbles posted so far, oldest first (the typing bubble included while it shows).
  std::vector<Engine::Object*> Bubbles() const;

  // The say dialog's DialogCaller hands its object over.
  void SetCurrentDialog(Engine::Object* dialog) override { currentDialog = dialog; }

  void Awake() override;
  void Start() override;

 private:
  Engine::Object& Create(const Engine::Prefab& prefab, Engine::Object& parent, const std::string& name);
  void TrimBubbles();
  void PostText(const Engine::Prefab& prefab, const std::string& name, const std::string& senderName,
                const std::string& sentence);
  Engine::Routine TypeThenPost(Engine::Ref<Engine::Object> typing, Engine::Prefab prefab, std::string name,
                               std::string senderName, std::string sentence, float delay);
  Engine::Routine ScrollLater();
  bool scrollPending_ = false;
  double typingDoneAt_ = 0;
};
