/*
 * Fills a picture bubble from its fields and handles buying the picture behind the lock.
 * SetChatImage runs SetImagePrice, which stores the amount BuyImage later charges, so it must run
 * before a purchase. Both work on one preference key, so bubbles with the same sender and photo
 * name share a purchase.
 */
#include "game/chat/SwoonixChatImage.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "game/chat/ChatKeys.h"
#include "game/chat/SwoonixChattingManager.h"
#include "game/chat/SwoonixChattingSystem.h"
#include "game/economy/CurrencyController.h"
#include "game/economy/DialogController.h"
#include "game/economy/Shortage.h"
#include "game/shared/Sound.h"
#include "game/shared/Toast.h"
#include "game/chat/ChatPriceLock.h"
#include "game/infra/LocalizedText.h"
#include "game/shared/Currency.h"
#include "game/shared/PriceText.h"

namespace {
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
    // Read back after the resize above: a 600 by 800 photo with offsets 20 and 30 gets a 620 by
    // 830 frame, and a yRectBaseOffset of 50 makes the item 880 high.
    Engine::Vec2 photo = imageSending ? imageSending->rect().size() : size;
    borderImage->SetSize({photo.x + borderOffsets.x, photo.y + borderOffsets.y});
    SetItemHeight(borderImage->size().y + yRectBaseOffset);
  }
  // Comes last so that the scroll follows the new item height; an inactive bubble leaves the chat
  // where it is.
  if (chattingSystem && gameObject().activeInHierarchy()) chattingSystem->ScrollToBottom();
}

void SwoonixChatImage::SetImagePrice() {
  price = ChatPriceLock::Apply(runtime().prefs(), OwnershipKey(), priceString, priceImage, coinSprites, diamondSprites,
                               priceText, locked);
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
  // Ends without a charge or a shortage notice.
  if (price == ChatPriceLock::Unbuyable) return;
  int currency = ChatPriceLock::PriceCurrency(priceString);
  if (currency >= 0 && CurrencyController::Pay(currency, price)) {
    // Owned at once: nothing may stand between taking the price and recording the purchase.
    runtime().prefs().SetInt(OwnershipKey(), 1);
    if (chattingSystem) chattingSystem->UnlockSpritesData(photoName);
    Sound::Cue(Sound::Effect::PictureUnlocked);
    ShowToast(LocalizedText::Lookup("swoonix_picture_bought", "Picture bought"));
    // Must follow the ownership write, since the lock state is worked out from that key.
    SetImagePrice();
    SetImageFullscreen();
    return;
  }
  // Reached when nothing was paid; a currency other than these two ends silently.
  if (currency == Currency::Coin) {
    Shortage::Say(Currency::Coin);
    if (chattingSystem) chattingSystem->SetInsufficient(0);
  } else if (currency == Currency::Diamond) {
    Shortage::ToShop(Currency::Diamond);
  }
}
