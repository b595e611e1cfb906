#pragma once
#include <array>
#include <optional>
#include <string_view>

namespace Engine {

/// Penner's easing curves.
enum class EaseType {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
};

/// Every ease, in declaration order.
inline constexpr std::array<EaseType, 31> AllEaseTypes = {
    EaseType::Linear,     EaseType::InSine,     EaseType::OutSine,      EaseType::InOutSine, EaseType::InQuad,
    EaseType::OutQuad,    EaseType::InOutQuad,  EaseType::InCubic,      EaseType::OutCubic,  EaseType::InOutCubic,
    EaseType::InQuart,    EaseType::OutQuart,   EaseType::InOutQuart,   EaseType::InQuint,   EaseType::OutQuint,
    EaseType::InOutQuint, EaseType::InExpo,     EaseType::OutExpo,      EaseType::InOutExpo, EaseType::InCirc,
    EaseType::OutCirc,    EaseType::InOutCirc,  EaseType::InElastic,    EaseType::OutElastic, EaseType::InOutElastic,
    EaseType::InBack,     EaseType::OutBack,    EaseType::InOutBack,    EaseType::InBounce,  EaseType::OutBounce,
    EaseType::InOutBounce};

/// Back overshoot, and the elastic period (InOutElastic uses 1.5 times it).
inline constexpr float BackOvershoot = 1.70158f;
inline constexpr float ElasticPeriod = 0.3f;

/// The eased fraction of `t` in [0, 1]; exactly 0 at t <= 0 and exactly 1 at t >= 1.
/// Back and elastic curves leave [0, 1] in between.
float Ease(EaseType type, float t);

/// "OutBack" for EaseType::OutBack.
std::string_view EaseName(EaseType type);
/// The ease with that exact name, if any.
std::optional<EaseType> ParseEase(std::string_view name);

}  // namespace Engine
