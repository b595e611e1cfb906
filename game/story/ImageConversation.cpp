/*
 * Stages the pictures, texts, buttons and paid pictures that the story data puts on the phone
 * screen. An element's name does two jobs: its second underscore-separated word picks the
 * template, and the whole name finds the element again later. A show call makes the element if it
 * is missing, fills it in and fades it in; a hide call fades it out and then switches it off. Taps
 * on buttons and on a paid picture's close button reach the chat panel through NextStep.
 * PaidImagePlot sells its own picture and calls back to the screen to file the photo.
 */
#include "game/story/ImageConversation.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "game/economy/CurrencyController.h"
#include "game/economy/DialogController.h"
#include "game/shared/Toast.h"
#include "game/shared/Currency.h"
#include "game/story/ChattingManager.h"
#include "game/story/StoryPhoto.h"

namespace {

// Limits for numbers that come from the story data, applied through Clamp, so that a wrong value
// there cannot stall a fade for minutes or put an element far out of reach.
constexpr float MaxSeconds = 30;
constexpr float MaxSide = 4000;
constexpr float MaxOffset = 4000;
constexpr float MaxZoom = 10;
constexpr float MaxTextSize = 200;

// The test is written as a negated comparison because every comparison with NaN is false: NaN
// fails value >= low and becomes low, where a plain value < low would let it through.
float Clamp(float value, float low, float high) {
  if (!(value >= low)) return low;  // NaN too
  return std::min(value, high);
}

void ShowToast(const std::string& text, ToastType type = ToastType::toast_Default) {
  if (Toast::instance) Toast::instance->ShowMessage(text, 2, type);
}

void OpenShop(DialogType type) {
  if (DialogController::instance) DialogController::instance->ShowDialog(type, DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
}

// What an element's fade changes: its canvas group, else its picture, else its text.
float GetAlpha(Engine::Object& element) {
  if (auto* group = element.GetComponent<Engine::CanvasGroup>()) return group->GetAlpha();
  if (auto* image = element.GetComponent<Engine::Image>()) return image->GetAlpha();
  if (auto* label = element.GetComponent<Engine::Label>()) return label->GetAlpha();
  return 1;
}

// Must try the components in the same order as GetAlpha. Otherwise a tween would read its starting
// value from one component and write to another, and the fade would jump.
void SetAlpha(Engine::Object& element, float alpha) {
  if (auto* group = element.GetComponent<Engine::CanvasGroup>()) return group->SetAlpha(alpha);
  if (auto* image = element.GetComponent<Engine::Image>()) return image->SetAlpha(alpha);
  if (auto* label = element.GetComponent<Engine::Label>()) label->SetAlpha(alpha);
}

// A negative size becomes 0, while a position may be negative: x = -5000 ends at -4000, width = -5
// at 0.
void Place(Engine::Object& element, float width, float height, float x, float y) {
  element.rect().SetSize({Clamp(width, 0, MaxSide), Clamp(height, 0, MaxSide)});
  element.rect().anchoredPosition = {Clamp(x, -MaxOffset, MaxOffset), Clamp(y, -MaxOffset, MaxOffset)};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The paid picture.

bool PaidImagePlot::IsLocked() const { return runtime().prefs().GetInt(StoryPhoto::UnlockedKey(photoName), 0) == 0; }

// Reads the fields that SpawnPaidObject fills in, so it has to run after them. It runs on each
// show, which also brings the lock cover up to date for a picture bought earlier. A price that
// could not be read appears as "?".
void PaidImagePlot::Setup() {
  if (priceText) priceText->SetText(priceValid ? std::to_string(price) : "?");
  if (priceImage) priceImage->sprite = coin ? coinSprites : diamondSprites;
  if (imageTarget && photoImage) imageTarget->sprite = photoImage;
  CheckImageAlredyBuyed();
}

// The stored unlock key alone decides whether the cover is on, so this can be called at any time
// and as often as needed.
void PaidImagePlot::CheckImageAlredyBuyed() {
  if (lockedObject) lockedObject->SetActive(IsLocked());
}

// The checks run from free to costly: a picture already owned just loses its cover, an unreadable
// price is never charged, and a tap during the hold is dropped. Money moves after all three have
// passed.
void PaidImagePlot::BuyImage() {
  if (!IsLocked()) {
    CheckImageAlredyBuyed();
    return;
  }
  if (!priceValid) {
    Engine::Log::Warn("phone screen: the picture \"{}\" has a price that is not a number followed by C or D; not for sale",
                      photoName);
    return;
  }
  if (!hold_.Free(time())) return;
  const int currency = coin ? Currency::Coin : Currency::Diamond;
  // Both the balance test and the debit itself can refuse, and either way the player gets the
  // toast and the shop of the picture's own currency. The key is still unset then, so the picture
  // stays locked and can be tried again.
  if (CurrencyController::GetBalance(currency) < price || !CurrencyController::DebitBalance(currency, price)) {
    if (coin) {
      ShowToast("Insufficient coin!!");
      OpenShop(DialogType::Shop);
    } else {
      ShowToast("Insufficient diamond!!");
      OpenShop(DialogType::ShopDiamond);
    }
    return;
  }
  // Taken after a successful debit, so a refused attempt does not block the next tap.
  hold_.Take(time());
  ShowToast("Picture bought.", ToastType::toast_Costume);
  if (imageConversation) imageConversation->FindAndUnlockPhoto(photoName);
  // Written whether or not the screen found a story record for the photo: the player has paid, so
  // the picture must open. From here on IsLocked answers false, and another tap on BuyImage ends
  // at its first check without a charge.
  runtime().prefs().SetInt(StoryPhoto::UnlockedKey(photoName), 1);
  CheckImageAlredyBuyed();
}

// ---------------------------------------------------------------------------------------------
// The screen.

void ImageConversation::Awake() { imageStory = PhotoBehavior::LoadPhotos(runtime().resources(), imageStoryPath); }

// Takes the text between the first and second underscore, or up to the end if there is no second.
// "cat_Image" and "cat_Image_2" are both images, while "my_cat_Image" yields "cat" and so None, as
// does a name without an underscore. The match is case-sensitive.
ImageConversation::Kind ImageConversation::SplitStringTarget(const std::string& objectName) {
  size_t cut = objectName.find('_');
  if (cut == std::string::npos) return Kind::None;
  size_t next = objectName.find('_', cut + 1);
  std::string kind = objectName.substr(cut + 1, next == std::string::npos ? std::string::npos : next - cut - 1);
  if (kind == "Image") return Kind::Image;
  if (kind == "Text") return Kind::Text;
  if (kind == "Button") return Kind::Button;
  if (kind == "PaidObject") return Kind::PaidObject;
  return Kind::None;
}

// Null comes back for None alone. For the other kinds the pointer is valid but the prefab behind
// it may be empty, which SpawnElement tests for itself.
const Engine::Prefab* ImageConversation::TemplateOf(Kind kind) const {
  switch (kind) {
    case Kind::Image: return &targetImageTemplate;
    case Kind::Text: return &targetTextTemplate;
    case Kind::Button: return &targetButtonTemplate;
    case Kind::PaidObject: return &targetPaidImageTemplate;
    case Kind::None: break;
  }
  return nullptr;
}

// Makes an element at most once per name: while one with that name is alive, a repeated show
// reuses it, with the state it already has. Nothing is returned, so callers look the name up
// afterwards and must cope with finding none, as happens with an empty template or a full list.
void ImageConversation::SpawnElement(const std::string& objectName, const Engine::Prefab& tmpl) {
  if (GetObjectData(objectName)) return;
  if (!tmpl) return;
  // References to destroyed elements are dropped first, so that the limit counts living ones.
  target.erase(std::remove_if(target.begin(), target.end(), [](const Engine::Ref<Engine::Object>& r) { return !r; }),
               target.end());
  if (target.size() >= MaxElements) {
    Engine::Log::Error("phone screen: more than {} elements; \"{}\" is not made", MaxElements, objectName);
    return;
  }
  Engine::Object& element = runtime().Instantiate(tmpl, &gameObject(), objectName);
  target.emplace_back(&element);
  // Starts switched off, so it cannot flash up with the template's content; FadeElement switches
  // it on once it has been filled in.
  element.SetActive(false);
}

Engine::Object* ImageConversation::GetObjectData(const std::string& objectTarget) const {
  for (const Engine::Ref<Engine::Object>& r : target)
    if (r && r->name() == objectTarget) return r.Get();
  return nullptr;
}

// Gives null for an unknown name. ShowObject then leaves the element's present picture in place
// instead of blanking it.
std::shared_ptr<const Engine::Sprite> ImageConversation::FindImage(const std::string& spriteName) const {
  for (const Images& i : images)
    if (i.imageTarget && i.imageTarget->name == spriteName) return i.imageTarget;
  return nullptr;
}

const PhotoBehavior* ImageConversation::FindStoryPhoto(const std::string& spriteName) const {
  return StoryPhoto::Find(imageStory, spriteName);
}

// Every show and hide ends here. At most one fade per element is kept in fades_, and a new one
// replaces it. Showing starts again from alpha 0 even if the element was already visible; hiding
// starts from whatever alpha it has now, so a half-finished fade-in of 0.4 goes down from 0.4.
void ImageConversation::FadeElement(Engine::Object& element, bool show, float duration) {
  duration = Clamp(duration, 0, MaxSeconds);
  if (auto it = fades_.find(&element); it != fades_.end()) {
    // A hide still fading must not switch off the element shown again since.
    it->second.Kill();
    fades_.erase(it);
  }
  // The tween can outlive the element, so its callbacks hold a reference they test on each use,
  // not a plain pointer.
  Engine::Ref<Engine::Object> ref = &element;
  if (show) {
    element.SetActive(true);
    SetAlpha(element, 0);
  }
  Engine::TweenHandle tween = Engine::Tweens::To(
      std::function<float()>([ref] { return ref ? GetAlpha(*ref) : 0.f; }),
      std::function<void(float)>([ref](float a) {
        if (ref) SetAlpha(*ref, a);
      }),
      show ? 1.f : 0.f, duration, ref);
  if (!show) {
    // Switching off waits for the fade to finish; doing it at once would make the element vanish
    // without fading.
    tween.OnComplete([ref] {
      if (ref) ref->SetActive(false);
    });
  }
  fades_[&element] = tween;
}

// Size, position and picture are applied on a show alone. A hide ignores them, so the story data
// may pass anything there and the element still fades out where it stands.
void ImageConversation::ShowObject(Engine::Object& element, const std::shared_ptr<const Engine::Sprite>& image,
                                   bool show, float width, float height, float xpos, float ypos, float duration) {
  if (show) {
    if (auto* picture = element.GetComponent<Engine::Image>(); picture && image) picture->sprite = image;
    Place(element, width, height, xpos, ypos);
  }
  FadeElement(element, show, duration);
}

void ImageConversation::ShowObject(Engine::Object& element, bool show, float width, float height, float xpos,
                                   float ypos, float textSize, const std::string& sentence, float duration) {
  if (show) {
    if (auto* label = element.GetComponent<Engine::Label>()) {
      label->SetText(sentence);
      // The size is clamped and then cut to a whole number: 24.7 gives 24, 0 gives 1 and 500 gives
      // 200.
      label->fontSize = static_cast<float>(static_cast<int>(Clamp(textSize, 1, MaxTextSize)));
    }
    Place(element, width, height, xpos, ypos);
  }
  FadeElement(element, show, duration);
}

void ImageConversation::AdvanceOnClick(Engine::Object& element, Engine::Button* button) {
  if (!button || advancing_.count(&element)) return;
  // Once per element, however often it is shown: a tap moves the story on by one step.
  advancing_.insert(&element);
  // The button may be tapped after the screen is gone, so the handler holds a reference it can
  // test.
  Engine::Ref<ImageConversation> self = this;
  button->onClick.Connect([self] {
    if (self) self->NextStep();
  });
}

void ImageConversation::ShowButtonObject(Engine::Object& element, const std::shared_ptr<const Engine::Sprite>& image,
                                         bool show, float width, float height, float xpos, float ypos,
                                         float duration) {
  if (show) AdvanceOnClick(element, element.GetComponent<Engine::Button>());
  ShowObject(element, image, show, width, height, xpos, ypos, duration);
}

// Buying does not move the story on; the close button does. The player can therefore look at the
// picture, buy it or leave it, and continues by closing it.
void ImageConversation::ShowPaidObject(Engine::Object& element, bool show, float duration) {
  auto* paid = element.GetComponent<PaidImagePlot>();
  if (show) {
    element.SetActive(true);
    if (paid) {
      paid->Setup();
      AdvanceOnClick(element, paid->closeButton);
    }
  }
  FadeElement(element, show, duration);
}

// This overload serves images, texts and buttons; textSize and sentence matter for texts,
// spriteTarget for the other two. Paid pictures are turned away because they need a price, which
// SpawnPaidObject takes. A hide never makes an element: if the name is unknown it logs a warning
// and stops.
void ImageConversation::SpawnAndChangeObject(const std::string& objectTarget, const std::string& spriteTarget,
                                             bool show, float width, float height, float xPosition, float yPosition,
                                             float textSize, const std::string& sentence, float duration) {
  Kind kind = SplitStringTarget(objectTarget);
  const Engine::Prefab* tmpl = TemplateOf(kind);
  if (!tmpl || kind == Kind::PaidObject) {
    Engine::Log::Warn("phone screen: \"{}\" is not a word_Image, word_Text or word_Button name", objectTarget);
    return;
  }
  if (show) SpawnElement(objectTarget, *tmpl);
  Engine::Object* element = GetObjectData(objectTarget);
  if (!element) {
    if (!show) Engine::Log::Warn("phone screen: no element \"{}\" to hide", objectTarget);
    return;
  }
  switch (kind) {
    case Kind::Text: ShowObject(*element, show, width, height, xPosition, yPosition, textSize, sentence, duration); break;
    case Kind::Button:
      ShowButtonObject(*element, FindImage(spriteTarget), show, width, height, xPosition, yPosition, duration);
      break;
    case Kind::Image:
      ShowObject(*element, FindImage(spriteTarget), show, width, height, xPosition, yPosition, duration);
      break;
    default: break;
  }
}

// With unlock set, an image takes its sprite from the story photo records instead of the screen's
// own list, and showing it also files that photo for the player. Hiding files nothing. Buttons
// ignore unlock.
void ImageConversation::SpawnAndChangeObject(const std::string& objectTarget, const std::string& spriteTarget,
                                             bool show, float width, float height, float xPosition, float yPosition,
                                             bool unlock, float duration) {
  Kind kind = SplitStringTarget(objectTarget);
  if (kind != Kind::Image && kind != Kind::Button) {
    Engine::Log::Warn("phone screen: \"{}\" is not a word_Image or word_Button name", objectTarget);
    return;
  }
  // The dereference relies on the check above: TemplateOf gives a non-null pointer for both Image
  // and Button.
  if (show) SpawnElement(objectTarget, *TemplateOf(kind));
  Engine::Object* element = GetObjectData(objectTarget);
  if (!element) {
    if (!show) Engine::Log::Warn("phone screen: no element \"{}\" to hide", objectTarget);
    return;
  }
  if (kind == Kind::Button) {
    ShowButtonObject(*element, FindImage(spriteTarget), show, width, height, xPosition, yPosition, duration);
    return;
  }
  std::shared_ptr<const Engine::Sprite> image;
  if (unlock) {
    if (const PhotoBehavior* record = FindStoryPhoto(spriteTarget)) {
      if (show) UnlockTargetedPhoto(*record);
      image = runtime().resources().LoadSprite(record->photoComponent.image);
    } else {
      Engine::Log::Warn("phone screen: no story photo record shows \"{}\"", spriteTarget);
    }
  } else {
    image = FindImage(spriteTarget);
  }
  // If no sprite was found the image is still null here; the element is shown all the same, with
  // the picture it already had.
  ShowObject(*element, image, show, width, height, xPosition, yPosition, duration);
}

void ImageConversation::SpawnPaidObject(const std::string& objectTarget, const std::string& spriteTarget, bool show,
                                        float width, float height, float xPosition, float yPosition,
                                        const std::string& pricestr, float duration) {
  (void)width, (void)height, (void)xPosition, (void)yPosition;  // the template decides
  if (SplitStringTarget(objectTarget) != Kind::PaidObject) {
    Engine::Log::Warn("phone screen: \"{}\" is not a word_PaidObject name", objectTarget);
    return;
  }
  if (show) SpawnElement(objectTarget, targetPaidImageTemplate);
  Engine::Object* element = GetObjectData(objectTarget);
  auto* paid = element ? element->GetComponent<PaidImagePlot>() : nullptr;
  if (!paid) {
    if (!show) Engine::Log::Warn("phone screen: no paid picture \"{}\" to hide", objectTarget);
    return;
  }
  const PhotoBehavior* record = FindStoryPhoto(spriteTarget);
  if (record) paid->photoImage = runtime().resources().LoadSprite(record->photoComponent.image);
  else Engine::Log::Warn("phone screen: no story photo record shows \"{}\"", spriteTarget);
  // The currency the element has now is handed in along with the text, and the result is written
  // back to the element below.
  StoryPrice read = StoryPrice::Read(pricestr, paid->coin);
  if (!read.valid)
    Engine::Log::Warn("phone screen: the picture \"{}\" has the price \"{}\", not a number followed by C or D; it stays locked",
                      spriteTarget, pricestr);
  // All these fields must be set before ShowPaidObject, whose Setup draws from them. An unreadable
  // price is recorded in priceValid, which makes BuyImage refuse the sale.
  paid->coin = read.coin;
  paid->priceValid = read.valid;
  paid->photoName = spriteTarget;
  paid->price = read.amount;
  paid->imageConversation = this;
  ShowPaidObject(*element, show, duration);
}

// Changes the alpha alone: fading to 0 leaves the element switched on, and an element that is off
// stays off. Alphas are held to 0 to 1, so a fade from -1 to 1.5 runs from 0 to 1.
void ImageConversation::FadeObject(const std::string& objectName, float from, float to, float duration) {
  Engine::Object* element = GetObjectData(objectName);
  if (!element) {
    Engine::Log::Warn("phone screen: no element \"{}\" to fade", objectName);
    return;
  }
  if (SplitStringTarget(objectName) == Kind::None) return;
  // Ends a running show or hide as well, since two tweens would write the same alpha in turn. A
  // hide stopped here no longer switches the element off.
  if (auto it = fades_.find(element); it != fades_.end()) {
    it->second.Kill();
    fades_.erase(it);
  }
  Engine::Ref<Engine::Object> ref = element;
  SetAlpha(*element, Clamp(from, 0, 1));
  fades_[element] = Engine::Tweens::To(
      std::function<float()>([ref] { return ref ? GetAlpha(*ref) : 0.f; }),
      std::function<void(float)>([ref](float a) {
        if (ref) SetAlpha(*ref, a);
      }),
      Clamp(to, 0, 1), Clamp(duration, 0, MaxSeconds), ref);
}

void ImageConversation::MoveObject(const std::string& objectName, float xPosition, float yPosition, float duration) {
  Engine::Object* element = GetObjectData(objectName);
  if (!element) {
    Engine::Log::Warn("phone screen: no element \"{}\" to move", objectName);
    return;
  }
  // The target is held to the same range as in Place, so a move cannot take an element further out
  // than a show can.
  Engine::Tweens::Move(element->rect(), {Clamp(xPosition, -MaxOffset, MaxOffset), Clamp(yPosition, -MaxOffset, MaxOffset)},
                       Clamp(duration, 0, MaxSeconds));
}

void ImageConversation::ZoomObject(const std::string& objectName, float scale, float duration) {
  Engine::Object* element = GetObjectData(objectName);
  if (!element) {
    Engine::Log::Warn("phone screen: no element \"{}\" to zoom", objectName);
    return;
  }
  // A negative scale becomes 0, so the element shrinks away instead of being mirrored.
  Engine::Tweens::Scale(element->rect(), Clamp(scale, 0, MaxZoom), Clamp(duration, 0, MaxSeconds));
}

// Grows the whole screen from 1 to 1.4 in a second. The reset comes first so that it starts from
// normal size even after CloseCall has left the scale at 0.
void ImageConversation::AnswerCall() {
  ResetImage();
  screenTween_ = Engine::Tweens::Scale(rect(), 1.4f, 1);
}

// Shrinks the screen to nothing but leaves its object switched on; ResetImage or AnswerCall brings
// it back to size.
void ImageConversation::CloseCall() {
  ResetImage();
  screenTween_ = Engine::Tweens::Scale(rect(), 0.f, 1);
}

void ImageConversation::ResetImage() {
  // A scale still running would undo the reset on its next step.
  screenTween_.Kill();
  rect().localScale = {1, 1, 1};
}

void ImageConversation::SetImageAnimation(const std::string&, float, float, AnimationState, bool, int) {}

// False when no record shows the photo; otherwise the answer is that of the filing.
bool ImageConversation::FindAndUnlockPhoto(const std::string& photoName) {
  const PhotoBehavior* record = FindStoryPhoto(photoName);
  return record && UnlockTargetedPhoto(*record);
}

bool ImageConversation::UnlockTargetedPhoto(const PhotoBehavior& record) {
  return StoryPhoto::File(runtime().prefs(), record, false);
}

// The chat panel is looked up on each tap, so no pointer to it has to be kept valid between taps.
void ImageConversation::NextStep() {
  if (auto* chat = runtime().FindFirst<ChattingManager>(true)) chat->NextStep();
  else Engine::Log::Warn("phone screen: no chat panel to move the story on");
}
