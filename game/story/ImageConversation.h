/*
 * Declares the phone screen and the paid picture that can appear on it. The screen finds its
 * elements by name and keeps references to them, along with the running fade of each and the set
 * of those whose tap is already connected. A paid picture is a component on such an element: the
 * screen fills in its public fields before showing it, and it calls back to the screen when it is
 * bought.
 */
#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/resources/Sprite.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/album/PhotoBehavior.h"
#include "game/economy/PurchaseHold.h"

class ImageConversation;

// A free sprite the phone screen may show, found by the sprite's own name.
struct Images {
  // Not used for the lookup in FindImage, which goes by imageTarget's name.
  std::string id;
  std::shared_ptr<const Engine::Sprite> imageTarget;
};

// A story picture sold on the phone screen.
class PaidImagePlot : public Engine::Component {
 public:
  Engine::Image* imageTarget = nullptr;
  // Switched on while the picture is locked and off once it is bought. May be null.
  Engine::Object* lockedObject = nullptr;
  // In coins or diamonds, as coin says. Meaningful only while priceValid is true.
  int price = 0;
  bool coin = true;
  // False for a price text that is not a number followed by C or D: it cannot be bought.
  bool priceValid = true;
  // The sprite name from the story. It selects both the stored unlock flag and the story photo
  // record, so changing it changes which purchase the lock reflects.
  std::string photoName;
  Engine::Label* priceText = nullptr;
  Engine::Image* priceImage = nullptr;
  std::shared_ptr<const Engine::Sprite> diamondSprites;
  std::shared_ptr<const Engine::Sprite> coinSprites;
  std::shared_ptr<const Engine::Sprite> photoImage;
  // Set by SpawnPaidObject. If it is null, a purchase still stores the unlock flag but files no
  // story photo.
  ImageConversation* imageConversation = nullptr;
  Engine::Button* closeButton = nullptr;

  void Setup();
  void CheckImageAlredyBuyed();
  // The buy button.
  void BuyImage();
  bool IsLocked() const;

 private:
  // Tested before a purchase and taken after a successful debit.
  PurchaseHold hold_;
};

// A phone screen of loose elements named "word_Kind" (Image, Text, Button, PaidObject) that the
// episode creates by name, fades, moves and zooms: a photo she sends, an incoming call.
class ImageConversation : public Engine::Component {
 public:
  enum class AnimationState { none = 0, scaleObject = 1 };
  enum class Kind { None, Image, Text, Button, PaidObject };
  // Counts living elements, hidden ones included, since hiding switches an element off without
  // destroying it.
  static constexpr size_t MaxElements = 64;

  std::vector<Images> images;
  // An entry turns empty when its element is destroyed, so test each one before use. Empty ones
  // are removed when the next element is made.
  std::vector<Engine::Ref<Engine::Object>> target;
  // One template per kind, chosen by TemplateOf. A kind whose template is empty gets no new
  // elements.
  Engine::Prefab targetImageTemplate, targetTextTemplate, targetButtonTemplate, targetPaidImageTemplate;
  Engine::Object* storyCameraSystem = nullptr;
  // Loaded from imageStoryPath in Awake, so a different path has to be set before then.
  std::vector<PhotoBehavior> imageStory;
  std::string imageStoryPath = "Room/Album_Story";

  // For Text, Image and Button names. The argument after yPosition tells the two overloads apart:
  // a number is the text size, a bool is unlock, so pass exactly the type that is meant.
  void SpawnAndChangeObject(const std::string& objectTarget, const std::string& spriteTarget, bool show, float width,
                            float height, float xPosition, float yPosition, float textSize,
                            const std::string& sentence, float duration);
  void SpawnAndChangeObject(const std::string& objectTarget, const std::string& spriteTarget, bool show, float width,
                            float height, float xPosition, float yPosition, bool unlock, float duration);
  void SpawnPaidObject(const std::string& objectTarget, const std::string& spriteTarget, bool show, float width,
                       float height, float xPosition, float yPosition, const std::string& pricestr, float duration);
  void FadeObject(const std::string& objectName, float from, float to, float duration);
  void MoveObject(const std::string& objectName, float xPosition, float yPosition, float duration);
  void ZoomObject(const std::string& objectName, float scale, float duration);
  void AnswerCall();
  void CloseCall();
  void ResetImage();
  void SetImageAnimation(const std::string& target, float scaleX, float scaleY, AnimationState animationState, bool loop,
                         int loopType);

  // The methods from here on are the steps behind the calls above. ShowObject and its relatives
  // expect an element that already exists.
  void SpawnElement(const std::string& objectName, const Engine::Prefab& tmpl);
  Engine::Object* GetObjectData(const std::string& objectTarget) const;
  static Kind SplitStringTarget(const std::string& objectName);
  std::shared_ptr<const Engine::Sprite> FindImage(const std::string& spriteName) const;
  const PhotoBehavior* FindStoryPhoto(const std::string& spriteName) const;
  void ShowObject(Engine::Object& element, const std::shared_ptr<const Engine::Sprite>& image, bool show, float width,
                  float height, float xpos, float ypos, float duration);
  void ShowObject(Engine::Object& element, bool show, float width, float height, float xpos, float ypos,
                  float textSize, const std::string& sentence, float duration);
  void ShowButtonObject(Engine::Object& element, const std::shared_ptr<const Engine::Sprite>& image, bool show,
                        float width, float height, float xpos, float ypos, float duration);
  void ShowPaidObject(Engine::Object& element, bool show, float duration);
  bool FindAndUnlockPhoto(const std::string& photoName);
  bool UnlockTargetedPhoto(const PhotoBehavior& record);
  // Moves the story on through the scene's chat panel.
  void NextStep();

  void Awake() override;

 private:
  const Engine::Prefab* TemplateOf(Kind kind) const;
  void FadeElement(Engine::Object& element, bool show, float duration);
  void AdvanceOnClick(Engine::Object& element, Engine::Button* button);
  // At most one fade per element, shared by FadeElement and FadeObject. Start no alpha tween
  // outside it, or two would write the same alpha.
  std::map<const Engine::Object*, Engine::TweenHandle> fades_;
  // Elements whose click already moves the story on. Without it, an element shown twice would skip
  // a step on one tap.
  std::set<const Engine::Object*> advancing_;
  // The scale of the whole screen, apart from the elements' own zooms. ResetImage stops it before
  // a new one starts.
  Engine::TweenHandle screenTween_;
};
