/*
 * Shows the player's balance while something priced is on screen. Every late update asks what is
 * on offer, hides the pill if nothing is, and otherwise refreshes the icon and text when the
 * currency or balance has changed. The offer is worked out afresh from the live objects.
 */
#include "game/story/StoryBalance.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/economy/CurrencyController.h"
#include "game/shared/Currency.h"
#include "game/story/ChattingManager.h"
#include "game/story/ImageConversation.h"

namespace {
bool Up(const Engine::Object* o) { return o && o->activeInHierarchy(); }
}  // namespace

// The first match wins: a priced reply, then a locked picture in the chat, then one on the phone.
int StoryBalance::Offered() const {
  if (chat && Up(chat->chattingPanel)) {
    if (Up(chat->choicePanel))
      for (const Engine::Ref<Engine::Object>& bubble : chat->choice)
        if (bubble)
          if (auto* box = bubble->GetComponent<ChoiceBoxBehavior>(); box && Currency::IsValid(box->currency))
            return box->currency;
    if (chat->chattingContainer)
      for (Engine::Object* bubble : chat->Bubbles())
        if (auto* image = bubble->GetComponent<ChatImageBehavior>();
            image && image->price > 0 && image->IsLocked() && Up(image->lockedObject))
          return image->coin ? Currency::Coin : Currency::Diamond;
  }
  if (phone)
    for (const Engine::Ref<Engine::Object>& element : phone->target) {
      if (!element || !Up(element.Get())) continue;
      auto* paid = element->GetComponent<PaidImagePlot>();
      if (!paid || paid->price <= 0 || !Up(paid->lockedObject)) continue;
      auto* group = element->GetComponent<Engine::CanvasGroup>();
      // An element can be active yet faded out; at an alpha of 0.05 or less it does not count as
      // on offer.
      if (group && group->alpha <= 0.05f) continue;
      return paid->coin ? Currency::Coin : Currency::Diamond;
    }
  return -1;
}

void StoryBalance::LateUpdate() {
  if (!pill) return;
  int currency = Offered();
  pill->SetActive(currency >= 0);
  if (currency < 0) {
    // Forgetting the currency makes the next offer redraw, even if it has the same currency and
    // balance.
    shownCurrency_ = -1;
    return;
  }
  int balance = CurrencyController::GetBalance(currency);
  if (currency == shownCurrency_ && balance == shownBalance_) return;
  shownCurrency_ = currency;
  shownBalance_ = balance;
  if (icon && currencySprites[currency]) icon->sprite = currencySprites[currency];
  if (label) label->SetText(std::to_string(balance));
}
