/*
 * Turns one choice's sentence and price text into a visible button, then charges the player and
 * passes the pick to the chat panel. The creator fills the public fields and calls SetChoiceBox,
 * which parses the price text into the number that SelectItemChatting later pays, so setup has to
 * precede the tap. A successful tap runs payment, Select and ClearChoiceList in that order; a
 * shortage leaves the choice list in place.
 */
#include "game/chat/SwoonixChoiceBox.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "game/chat/ChatKeys.h"
#include "game/chat/SwoonixChatScript.h"
#include "game/chat/SwoonixChattingSystem.h"
#include "game/economy/CurrencyController.h"
#include "game/economy/DialogController.h"
#include "game/economy/Shortage.h"
#include "game/shared/Currency.h"

void SwoonixChoiceBox::ShowPrice(bool shown) {
  if (priceText) priceText->gameObject().SetActive(shown);
  if (priceImageObject) priceImageObject->SetActive(shown);
}

// For a reply button only an empty price text means free, so "0" still shows a price there; for an
// answer option both "0" and empty hide it.
void SwoonixChoiceBox::SetChoiceBox() {
  if (coinPriceImage) coinPriceImage->sprite = coin ? coinSprite : diamondSprite;
  if (spawnChatButton) {
    // "System.Skip" keeps the template's own text.
    if (chatSentenceText && chatSentence != SwoonixChatScript::SkipSentence) chatSentenceText->SetText(chatSentence);
    bool priced = !chatPrice.empty();
    ShowPrice(priced);
    if (sendMassageObject) sendMassageObject->SetActive(!priced);
    price = priced ? SwoonixChatScript::ParseAmount(chatPrice) : 0;
    if (priced && priceText) priceText->SetText(chatPrice);
  } else {
    ShowPrice(true);
    if (sendMassageObject) sendMassageObject->SetActive(false);
    price = SwoonixChatScript::ParseAmount(chatPrice);
    if (chatSentenceText) chatSentenceText->SetText(SwoonixChatScript::ChoiceDisplayText(chatSentence));
    if (priceText) priceText->SetText(chatPrice);
    // A free option shows no price (an option written without one is free as well).
    if (chatPrice == "0" || chatPrice.empty()) ShowPrice(false);
    // Select forwards this key as it stands, so the no-jump marker becomes an empty key here.
    if (selectedChoiceKey == SwoonixChatScript::NoJumpKey) selectedChoiceKey.clear();
  }
  // An inactive box starts no routine and keeps its old height until SetChoiceBox runs while it is
  // active.
  if (gameObject().activeInHierarchy()) StartRoutine(FitHeight());
}

// Waits for the end of the frame so that the label's preferred height reflects the new text; a
// 60-high text with the default offset of 40 gives a box of 100.
Engine::Routine SwoonixChoiceBox::FitHeight() {
  co_await Engine::EndOfFrame();
  if (chatSentenceText) {
    float height = chatSentenceText->preferredHeight() + baseOffsetFromText;
    Engine::RectTransform& border = borderRect ? *borderRect : rect();
    border.SetHeight(height);
    if (auto* element = border.object().GetComponent<Engine::LayoutElement>()) element->preferredHeight = height;
    Engine::LayoutRebuilder::MarkLayoutForRebuild(border);
  }
  if (swoonixChattingSystem) swoonixChattingSystem->ScrollToBottom();
}

void SwoonixChoiceBox::Select() {
  if (!swoonixChattingSystem) return;
  swoonixChattingSystem->SelectChoice(swoonixChattingSystem->spawnChatRight, chatSender, chatSentence,
                                      selectedChoiceKey, spawnChatButton);
  // Only an answer option ends the panel's choice state; a reply button leaves it as it was.
  if (!spawnChatButton) swoonixChattingSystem->SetChoice(false, swoonixChattingSystem->choiceSavedKey);
}

void SwoonixChoiceBox::SelectItemChatting() {
  if (!swoonixChattingSystem) return;
  SwoonixChattingSystem& panel = *swoonixChattingSystem;
  Engine::Prefs& prefs = runtime().prefs();
  const std::string tutorial1(ChatKeys::Tutorial1);
  const std::string tutorial2(ChatKeys::Tutorial2);

  if (spawnChatButton && chatPrice.empty()) {
    Engine::Log::Info("choice with spawnChat selected");
    // Select reads this box's strings, so it comes before the list that owns the box is cleared.
    // The lines after a clear use only locals such as panel and prefs.
    Select();
    panel.ClearChoiceList();
    return;
  }
  int currency = coin ? Currency::Coin : Currency::Diamond;
  bool enough = CurrencyController::Pay(currency, price);
  if (!coin) {
    if (!enough) {
      Shortage::ToShop(Currency::Diamond);
      return;
    }
    Select();
    panel.ClearChoiceList();
    return;
  }
  if (enough) {
    Select();
    panel.ClearChoiceList();
    if (prefs.GetInt(tutorial1, 0) == 0) {
      panel.SetAnimator("Idle");
      prefs.SetInt(tutorial1, 1);
    }
    return;
  }
  // A coin shortage also marks the first tutorial as done, while the second tutorial's flag is
  // only read here.
  if (prefs.GetInt(tutorial1, 0) == 0) prefs.SetInt(tutorial1, 1);
  panel.SetInsufficient(0);
  if (prefs.GetInt(tutorial2, 0) == 0) {
    if (spawnChatButton) Engine::Log::Info("Setanimator Tutorial 2");
    panel.SetAnimator("Tutorial 2");
  }
}
