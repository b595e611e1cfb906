#pragma once
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "tests/support/SceneFixture.h"

/// Something with alpha and colour, as the UI widgets have.
class Tinted : public Engine::Component {
 public:
  float GetAlpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }
  Engine::Color GetColor() const { return color; }
  void SetColor(Engine::Color c) { color = c; }
  Engine::Color color = Engine::Color::White();
};

class TweenFixture : public SceneFixture {
 public:
  Engine::TweenManager& tweens() { return runtime().tweens(); }
  int64_t frame() { return runtime().time().frameCount(); }
  Engine::Object& Make(const std::string& name = "A") { return runtime().CreateObject(name); }

  /// A linear tween of `value` from its current value to `to`.
  Engine::TweenHandle TweenValue(float& value, float to, float duration) {
    return tweens()
        .To([&value] { return value; }, [&value](float v) { value = v; }, to, duration)
        .SetEase(Engine::EaseType::Linear);
  }
  /// Records "label@frame" into the call log.
  std::function<void()> Mark(const std::string& label) {
    return [this, label] { Record(label + "@" + std::to_string(frame())); };
  }
};
