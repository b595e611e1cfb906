#include "game/story/StoryTapHint.h"

#include <vector>

#include "engine/core/Object.h"
#include "engine/flowchart/SayDialog.h"
#include "engine/resources/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/infra/LocalizedText.h"
#include "game/story/ChattingManager.h"
#include "game/story/ImageConversation.h"

namespace {

constexpr float LowY = 60;
constexpr float AboveSayBoxY = 450;
constexpr float AboveRepliesY = 640;

bool Up(const Engine::Object* o) { return o && o->activeInHierarchy(); }

// Shown and not faded out (an element fading away no longer asks for anything).
bool Visible(const Engine::Object& o) {
  if (!o.activeInHierarchy()) return false;
  if (auto* group = o.GetComponent<Engine::CanvasGroup>()) return group->alpha > 0.05f;
  if (auto* image = o.GetComponent<Engine::Image>()) return image->color.a > 0.05f;
  return true;
}

}  // namespace

bool StoryTapHint::SayBoxShowing() const {
  if (!dialog || !Up(dialog->panel)) return false;
  auto* group = dialog->panel->GetComponent<Engine::CanvasGroup>();
  if (group && group->alpha <= 0) return false;
  // The chat covers the box whenever it is up.
  return !(chat && Up(chat->chattingPanel));
}

StoryTapHint::Hint StoryTapHint::Current() const {
  if (chat) {
    // Panels with buttons of their own say what to do.
    if (Up(chat->insuficientPanel) || Up(chat->clickAnyWherePanel) || (chat->clickHere && Up(&chat->clickHere->gameObject())))
      return Hint::None;
    if (Up(chat->fullscreenPanel)) return Hint::ClosePhoto;
    if (!chat->choice.empty() && Up(chat->choicePanel)) return Hint::Reply;
  }
  if (phone)
    for (const Engine::Ref<Engine::Object>& element : phone->target) {
      if (!element || !Visible(*element)) continue;
      switch (ImageConversation::SplitStringTarget(element->name())) {
        case ImageConversation::Kind::PaidObject: {
          auto* paid = element->GetComponent<PaidImagePlot>();
          return paid && Up(paid->lockedObject) ? Hint::BuyOrClosePhoto : Hint::ClosePhoto;
        }
        case ImageConversation::Kind::Button: {
          // The heart answers a call: say so.
          auto* image = element->GetComponent<Engine::Image>();
          return image && image->sprite && image->sprite->name == "like" ? Hint::Heart : Hint::PhoneButton;
        }
        default: break;
      }
    }
  if (!dialog || !dialog->isWaiting() || dialog->clickMode != Engine::ClickMode::ClickAnywhere) return Hint::None;
  // A line on show has its "next" mark; a line hidden behind the chat or a put-away box does not.
  if (SayBoxShowing()) return Hint::None;
  // While she is still typing, the hint waits for her message, as the chat app's does.
  if (chat && Up(chat->chattingPanel) && chat->chattingContainer) {
    std::vector<Engine::Object*> bubbles = chat->Bubbles();
    if (!bubbles.empty() && bubbles.back()->name() == ChattingManager::WaitChatName) return Hint::None;
  }
  return Hint::Continue;
}

std::string StoryTapHint::TextOf(Hint hint) {
  switch (hint) {
    case Hint::Continue: return LocalizedText::Lookup("swoonix_tap_to_continue", "Tap to continue");
    case Hint::Reply: return LocalizedText::Lookup("story_hint_reply", "Tap a reply to send it");
    case Hint::PhoneButton: return LocalizedText::Lookup("story_hint_button", "Tap the button on the phone");
    case Hint::Heart: return LocalizedText::Lookup("story_hint_heart", "Tap the heart to answer");
    case Hint::BuyOrClosePhoto:
      return LocalizedText::Lookup("story_hint_buy_or_close", "Buy the photo, or close it to go on");
    case Hint::ClosePhoto: return LocalizedText::Lookup("story_hint_close_photo", "Close the photo to go on");
    case Hint::None: break;
  }
  return "";
}

void StoryTapHint::LateUpdate() {
  if (!pill) return;
  Hint hint = Current();
  if (hint != Hint::None && label && (hint != shown_ || label->text().empty())) label->SetText(TextOf(hint));
  shown_ = hint;
  pill->SetActive(hint != Hint::None);
  if (hint == Hint::None) return;
  float y = hint == Hint::Reply ? AboveRepliesY : SayBoxShowing() ? AboveSayBoxY : LowY;
  pill->rect().anchoredPosition.y = y;
}
