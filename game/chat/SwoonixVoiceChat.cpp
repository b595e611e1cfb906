/*
 * Runs one voice-note bubble. Set-up fills in the look, measures the clip, works out the price
 * lock and rewinds; playing then raises a flag that lets the per-frame update advance a timer.
 * That timer, not the audio source, moves the slider and decides when the note ends. Ownership
 * sits in the preferences under a key made from sender and voice name, so bubbles of the same note
 * share one purchase. Those names and the price string must be set before SetVoiceChat, because
 * the lock is worked out from them.
 */
#include "game/chat/SwoonixVoiceChat.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "game/chat/ChatKeys.h"
#include "game/chat/SwoonixChattingSystem.h"
#include "game/economy/CurrencyController.h"
#include "game/economy/DialogController.h"
#include "game/chat/ChatPriceLock.h"
#include "game/economy/Shortage.h"
#include "game/shared/Currency.h"
#include "game/shared/PriceText.h"

namespace {
// Seconds added to the clip's length before the note counts as finished: a 3 s clip stops once the
// timer reaches 3.5.
constexpr float ClipTail = 0.5f;

void SetShown(Engine::Image* image, bool shown) {
  if (image) image->gameObject().SetActive(shown);
}
}  // namespace

std::string SwoonixVoiceChat::OwnershipKey() const { return ChatKeys::ChatVoice(senderName, voiceName); }

void SwoonixVoiceChat::SetVoiceChat() {
  if (profilPicture && spritesImage) profilPicture->sprite = spritesImage;
  if (senderNameText) senderNameText->SetText(senderName);
  if (bubble) {
    // Anchors and pivot share this x, so the bubble's own edge sits on the parent's edge and the
    // offset below is a plain inset: 130 from the left, or 24 in from the right.
    float x = left ? 0.f : 1.f;
    bubble->anchorMin = {x, bubble->anchorMin.y};
    bubble->anchorMax = {x, bubble->anchorMax.y};
    bubble->pivot = {x, bubble->pivot.y};
    // The character's notes line up with her text bubbles, after her picture's column.
    bubble->anchoredPosition = {left ? 130.f : -24.f, bubble->anchoredPosition.y};
  }
  SetSliderAudio();
  SetVoiceChatPrice();
  // A bubble taken from the pool may have been playing when it was returned.
  StopAudio();
  if (chattingSystem && gameObject().activeInHierarchy()) chattingSystem->ScrollToBottom();
}

void SwoonixVoiceChat::SetSliderAudio() {
  // Without a clip the length is 0 and the note runs for the tail alone.
  double length = audioplayer && audioplayer->clip ? audioplayer->clip->length : 0;
  audioLength = static_cast<float>(length) + ClipTail;
  if (audioSlider) audioSlider->maxValue = audioLength;
}

void SwoonixVoiceChat::SetVoiceChatPrice() {
  Engine::Log::Info("Set voice Price");
  // BuyVoice charges the price stored here, so this has to run again when priceString or the
  // ownership preference changes.
  price = ChatPriceLock::Apply(runtime().prefs(), OwnershipKey(), priceString, priceVoice, coinSprites, diamondSprites,
                               priceText, locked);
}

void SwoonixVoiceChat::PlayAudio() {
  if (locked && locked->activeSelf()) return;
  // Comes before this note starts: the panel-wide pause may reach this bubble too, and run last it
  // would clear the flag and swap the buttons back.
  if (chattingSystem) chattingSystem->PauseAllAudio();
  SetShown(pause, true);
  SetShown(play, false);
  if (audioplayer) {
    // A paused source resumes where it was, in step with the timer, which PauseAudio leaves
    // untouched.
    if (audioplayer->isPaused()) {
      audioplayer->UnPause();
    } else {
      audioplayer->Play();
    }
  }
  audioPlayed = true;
}

void SwoonixVoiceChat::PauseAudio() {
  audioPlayed = false;
  if (audioplayer) audioplayer->Pause();
  SetShown(pause, false);
  SetShown(play, true);
}

void SwoonixVoiceChat::StopAudio() {
  PauseAudio();
  if (audioplayer) audioplayer->Stop();
  timer = 0;
  if (audioSlider) audioSlider->SetValue(0);
  audioPlayed = false;
}

void SwoonixVoiceChat::BuyVoice() {
  // Bought through another bubble of the same note: open this lock, charge nothing.
  if (runtime().prefs().GetInt(OwnershipKey(), 0) != 0) {
    SetVoiceChatPrice();
    return;
  }
  // Tested before Pay, which takes a price of 0 or less as free.
  if (price == ChatPriceLock::Unbuyable) return;
  int currency = ChatPriceLock::PriceCurrency(priceString);
  // Ownership is written only after the debit succeeded, so a refused payment grants nothing; the
  // refresh then reads the new preference.
  if (currency >= 0 && CurrencyController::Pay(currency, price)) {
    runtime().prefs().SetInt(OwnershipKey(), 1);
    SetVoiceChatPrice();
    return;
  }
  if (currency >= 0) Shortage::ToShop(currency);
}

void SwoonixVoiceChat::Update() {
  if (!audioPlayed) return;
  timer += time().deltaTime();
  if (audioSlider) audioSlider->SetValue(timer);
  // A frame can step past the end, hence >=. StopAudio clears the flag, so the end is handled
  // once.
  if (timer >= audioLength) StopAudio();
}

void SwoonixVoiceChat::BackToPoolContainer() {
  StopAudio();
  SwoonixChattingItem::BackToPoolContainer();
}
