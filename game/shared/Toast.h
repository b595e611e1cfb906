#pragma once
#include <deque>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/RectTransform.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ParticleEmitter.h"
#include "game/shared/ToastType.h"

// The short animated banner through which the game reports success or failure. One per scene
// that can raise toasts; `instance` names the latest created. A request is shown at once: it
// starts its own timeline, even over one still running.
class Toast : public Engine::Component {
 public:
  struct AToast {
    std::string msg;
    float duration = 0;
    // Game clock (seconds since the start of play) at the request.
    float requestTime = 0;
  };

  // The look of a toast type.
  struct Look {
    bool showIcon = false;
    Engine::Color backdrop;
    Engine::Color text;
  };
  // Nullopt for a value outside the enumeration.
  static std::optional<Look> LookOf(ToastType type);

  // Requests older than this when their turn comes are dropped.
  static constexpr float MaxQueuedAge = 2;
  static constexpr float BackdropPadding = 30;
  static constexpr float RiseDistance = 200;

  static Toast* instance;

  Engine::RectTransform* backgroundTransform = nullptr;
  Engine::RectTransform* messageTransform = nullptr;
  Engine::RectTransform* toastInformtion = nullptr;
  Engine::RectTransform* toastIcon = nullptr;
  Engine::Image* toastBackSprite = nullptr;
  Engine::Image* toastBackBg = nullptr;
  Engine::Label* toastText = nullptr;
  Engine::ParticleEmitter* toastParticle = nullptr;
  // Particles emitted when a toast starts.
  int particleBurst = 16;
  float baseAnimationDuration = 0.25f;

  // Nothing hides a toast on a timer of its own: every request plays at once, over the one before
  // (so the queue is drained as it is filled and never holds a request for long).
  bool isShowing = false;
  std::deque<AToast> queue;

  void ShowMessage(const std::string& msg, float duration, ToastType toastType = ToastType::toast_Default);
  void SetMessage(const std::string& msg);
  void PlayToastAnimation(ToastType toastType);
  void ShowOldestToast(ToastType toastType);

  void Awake() override;
  void OnDestroy() override;

 private:
  Engine::Label* MessageLabel() const;

  // Where the panel rests (anchored position), read before its first toast: a toast started
  // while another is rising starts from here, not from where the other one has carried it.
  std::optional<Engine::Vec2> rest_;
  Engine::Sequence running_;
};
