#include "game/chat/SwoonixChatImage.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "game/chat/ChatKeys.h"
#include "game/chat/SwoonixChattingManager.h"
#include "game/chat/SwoonixChattingSystem.h"
#include "game/economy/CurrencyController.h"
#include "game/economy/DialogController.h"
#include "game/economy/Toast.h"
#include "game/shared/Currency.h"
#include "game/shared/PriceText.h"

namespace {
// The currency a price text names (a text with both letters is a diamond price); -1: neither.
int PriceCurrency(const std::string& priceString) {
  if (priceString.find('D') != std::string::npos) return Currency::Diamond;
  if (priceString.find('C') != std::string::npos) return Currency::Coin;
  return -1;
}

void ShowToast(const std::string& message) {
  if (Toast::instance) Toast::instance->ShowMessage(message, 2, ToastType::toast_Default);
}
}  // namespace

std::string SwoonixChatImage::OwnershipKey() const { return ChatKeys::ChatAlbum(senderName, photoName); }

void SwoonixChatImage::SetChatImage() {
  if (profilPicture && spritesImage) profilPicture->sprite = spritesImage;
  if (senderNameText) senderNameText->SetText(senderName);
  if (imageSending) {
    imageSending->sprite = spritesSendingImage;
    imageSending->rect().SetSize(size);
  }
  SetImagePrice();
  if (borderImage) {
    Engine::Vec2 photo = imageSending ? imageSending->rect().size() : size;
    borderImage->SetSize({photo.x + borderOffsets.x, photo.y + borderOffsets.y});
    SetItemHeight(borderImage->size().y + yRectBaseOffset);
  }
  if (chattingSystem && gameObject().activeInHierarchy()) chattingSystem->ScrollToBottom();
}

void SwoonixChatImage::SetImagePrice() {
  int currency = PriceCurrency(priceString);
  if (priceImage) {
    if (currency == Currency::Coin) priceImage->sprite = coinSprites;
    if (currency == Currency::Diamond) priceImage->sprite = diamondSprites;
  }
  price = PriceText::Parse(priceString).amount;
  if (priceText) priceText->SetText(std::to_string(price));
  Engine::Prefs& prefs = runtime().prefs();
  const std::string key = OwnershipKey();
  if (price == 0) {
    prefs.SetInt(key, 1);
    if (locked) locked->SetActive(false);
  } else if (locked) {
    locked->SetActive(prefs.GetInt(key, 0) == 0);
  }
}

void SwoonixChatImage::SetImageFullscreen() {
  if (chattingManager) chattingManager->SetFullScreen(true, 0, spritesSendingImage);
}

void SwoonixChatImage::BuyImage() {
  // Bought through another bubble of the same picture: open this lock, charge nothing.
  if (runtime().prefs().GetInt(OwnershipKey(), 0) != 0) {
    SetImagePrice();
    SetImageFullscreen();
    return;
  }
  int currency = PriceCurrency(priceString);
  int balance = currency < 0 ? 0 : CurrencyController::GetBalance(currency);
  if (currency >= 0 && balance >= price && CurrencyController::DebitBalance(currency, price)) {
    // Owned at once: nothing may stand between taking the price and recording the purchase.
    runtime().prefs().SetInt(OwnershipKey(), 1);
    if (chattingSystem) chattingSystem->UnlockSpritesData(photoName);
    ShowToast("Picture bought");
    SetImagePrice();
    SetImageFullscreen();
    return;
  }
  if (currency == Currency::Coin) {
    ShowToast("Insufficient Coin");
    if (chattingSystem) chattingSystem->SetInsufficient(0);
  } else if (currency == Currency::Diamond) {
    ShowToast("Insufficient Diamond");
    if (DialogController::instance) {
      DialogController::instance->ShowDialog(DialogType::ShopDiamond, DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
    }
  }
}
