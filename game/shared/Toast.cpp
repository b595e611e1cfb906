/*
 * Shows short messages that pop up, rise and fade. A request is queued with its time and the queue
 * is tried at once; the message taken from it gets its text, its colours by type and one tween
 * sequence. The backdrop is fitted to the text a frame later. The running sequence and the panel's
 * resting position are kept between toasts, so a new one can cut off the old and still start from
 * the same place.
 */
#include "game/shared/Toast.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "game/shared/Sound.h"
#include "game/shared/Timer.h"
#include "engine/ui/UiQuery.h"

Toast* Toast::instance = nullptr;

namespace {
// Turns channels of 0 to 255 into 0 to 1, fully opaque: 84 becomes about 0.33.
constexpr Engine::Color Rgb(int r, int g, int b) { return {r / 255.f, g / 255.f, b / 255.f, 1}; }
}  // namespace

std::optional<Toast::Look> Toast::LookOf(ToastType type) {
  switch (type) {
    case ToastType::toast_Default: return Look{false, Rgb(0, 0, 0), Rgb(255, 255, 255)};
    case ToastType::toast_Coin: return Look{false, Rgb(242, 211, 122), Rgb(0, 0, 0)};
    case ToastType::toast_Diamond: return Look{false, Rgb(84, 239, 235), Rgb(0, 0, 0)};
    case ToastType::toast_Costume: return Look{true, Rgb(246, 85, 121), Rgb(255, 255, 255)};
    case ToastType::toast_Red: return Look{false, Rgb(255, 0, 0), Rgb(255, 255, 255)};
    case ToastType::toast_Yellow: return Look{false, Rgb(255, 255, 0), Rgb(0, 0, 0)};
    case ToastType::toast_Green: return Look{false, Rgb(0, 255, 0), Rgb(0, 0, 0)};
  }
  // Reached only by a number outside the enum. The animation then keeps the icon and colours of
  // the toast before.
  return std::nullopt;
}

void Toast::Awake() { instance = this; }

void Toast::OnDestroy() {
  // A newer toast may have taken the slot since, and it must not be cleared by an older one going
  // away.
  if (instance == this) instance = nullptr;
}

void Toast::ShowMessage(const std::string& msg, float duration, ToastType toastType) {
  Sound::Cue(Sound::Effect::Toast);
  queue.push_back({msg, duration, static_cast<float>(time().time())});
  ShowOldestToast(toastType);
}

void Toast::ShowOldestToast(ToastType toastType) {
  float now = static_cast<float>(time().time());
  while (!queue.empty() && !isShowing) {
    AToast next = queue.front();
    queue.pop_front();
    // Stale requests are dropped until one is recent enough, and at most one message is shown per
    // call.
    if (next.requestTime < now - MaxQueuedAge) continue;
    SetMessage(next.msg);
    PlayToastAnimation(toastType);
    break;
  }
}

Engine::Label* Toast::MessageLabel() const {
  if (messageTransform) return messageTransform->object().GetComponentInChildren<Engine::Label>(true);
  return toastText;
}

void Toast::SetMessage(const std::string& msg) {
  Engine::Label* label = MessageLabel();
  if (!label) return;
  label->SetText(msg);
  if (!backgroundTransform) return;
  // Next frame: the label has laid out the new text by then.
  Engine::Ref<Engine::Label> labelRef = label;
  // Both objects are held by reference handles because either may be destroyed before the next
  // frame.
  Engine::Ref<Engine::Object> background = &backgroundTransform->object();
  Timer::Schedule(*this, 0, [labelRef, background] {
    if (labelRef && background) background->rect().SetWidth(labelRef->preferredWidth() + BackdropPadding);
  });
}

void Toast::PlayToastAnimation(ToastType toastType) {
  if (std::optional<Look> look = LookOf(toastType)) {
    if (toastIcon) toastIcon->object().SetActive(look->showIcon);
    if (toastBackBg) toastBackBg->color = look->backdrop;
    if (toastText) toastText->color = look->text;
  }
  if (!toastInformtion) return;
  const float d = baseAnimationDuration;
  // The newer toast replaces the one on screen: its fades and rise would fight the new one's.
  if (running_.IsActive()) running_.Kill();
  // Taken once, before the first move. A toast cut off halfway up would otherwise make the next
  // one start from there and climb higher each time.
  if (!rest_) rest_ = toastInformtion->anchoredPosition;
  toastInformtion->anchoredPosition = *rest_;
  // The icon is placed by itself, and only after the panel is back at rest, so both begin at the
  // same point.
  if (toastIcon) toastIcon->SetWorldPosition(toastInformtion->worldPosition());
  const Engine::Vec2 start = toastInformtion->worldPosition();
  const Engine::Vec2 risen = start + Engine::Vec2{0, RiseDistance};
  if (toastParticle) {
    // The start position read as a screen point, as the effect has always been placed.
    toastParticle->rect().SetWorldPosition(Engine::ScreenToCanvas(runtime(), start));
    toastParticle->Emit(particleBurst);
  }

  Engine::TweenManager& tweens = runtime().tweens();
  // Steps are inserted at fixed times in units of d. With d at 0.5 seconds, the panel grows from
  // 0, fades in from 0.5, rises from 1 to 2, and fades out until 2.5.
  Engine::Sequence seq = tweens.CreateSequence();
  // A world-space move along a straight line, eased as the tween's default.
  auto rise = [&tweens](Engine::RectTransform& r, Engine::Vec2 from, Engine::Vec2 to, float duration) {
    // A handle, not the reference, goes into the tween, so a target destroyed during the rise is
    // skipped.
    Engine::Ref<Engine::Object> target = &r.object();
    return tweens.Value(
        0, 1, duration,
        [target, from, to](float t) {
          if (target) target->rect().SetWorldPosition(Engine::Vec2::Lerp(from, to, t));
        },
        Engine::Ref<Engine::Trackable>(target.Get()));
  };

  // t = 0
  for (Engine::Image* image : {toastBackSprite, toastBackBg})
    if (image) image->SetAlpha(0);
  // Alpha and scale are reset by hand because a toast that was cut off leaves them at whatever
  // values it had reached.
  if (toastText) toastText->SetAlpha(0);
  toastInformtion->localScale = {0, 0, 1};
  seq.Insert(0, Engine::Tweens::Scale(*toastInformtion, 1.f, d));
  if (toastIcon) {
    toastIcon->localScale = {0, 0, 1};
    seq.Insert(0, Engine::Tweens::Scale(*toastIcon, 1.f, d));
  }
  // t = d
  if (toastIcon) seq.Insert(d, rise(*toastIcon, start, risen, d));
  for (Engine::Image* image : {toastBackSprite, toastBackBg})
    if (image) seq.Insert(d, Engine::Tweens::Fade(*image, 0.8f, d));
  if (toastText) seq.Insert(d, Engine::Tweens::Fade(*toastText, 1.f, d));
  // t = 2d
  seq.Insert(2 * d, rise(*toastInformtion, start, risen, 2 * d));
  // t = 4d
  for (Engine::Image* image : {toastBackSprite, toastBackBg})
    if (image) seq.Insert(4 * d, Engine::Tweens::Fade(*image, 0.f, d));
  if (toastText) seq.Insert(4 * d, Engine::Tweens::Fade(*toastText, 0.f, d));
  if (toastIcon) seq.Insert(4 * d, Engine::Tweens::Scale(*toastIcon, 0.f, d));
  // t = 5d
  Engine::Ref<Engine::Object> info = &toastInformtion->object();
  Engine::Ref<Engine::Object> icon = toastIcon ? &toastIcon->object() : nullptr;
  // Kept so that the next toast can stop this one.
  running_ = seq;
  // Linked to this component so the sequence does not outlast it. On completion the icon and panel
  // return to the start position.
  seq.SetLink(*this).OnComplete([info, icon, start] {
    if (icon) icon->rect().SetWorldPosition(start);
    if (info) info->rect().SetWorldPosition(start);
  });
}
