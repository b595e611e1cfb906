#pragma once
#include <functional>
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

namespace Engine {

class Image;
class Object;

/// A named view of the story world: the point shown at the screen's centre and the zoom.
struct StoryView {
  Vec2 center;
  float zoom = 1;
};

/// The story's camera: it moves and zooms `world` (the background and the stage) so that a
/// view fills the screen, and fades the screen through `fader` (a full-screen image).
class StoryCamera : public Component {
 public:
  Object* world = nullptr;
  Image* fader = nullptr;
  std::map<std::string, StoryView> views;
  float defaultMoveSeconds = 1;
  float defaultFadeSeconds = 0.5f;
  Color fadeColor = Color::Black();
  /// Easing of a move's position and of its zoom.
  EaseType moveEase = EaseType::InOutSine;
  EaseType zoomEase = EaseType::InOutSine;

  bool HasView(const std::string& name) const { return views.count(name) != 0; }
  /// Moves over `seconds` (negative: the default); `done` runs when there (at once for 0 or
  /// an unknown view, which is logged).
  void MoveToView(const std::string& name, float seconds, std::function<void()> done);
  /// Fades the screen out, cuts to the view, fades back in, over `seconds` in all.
  void FadeToView(const std::string& name, float seconds, std::function<void()> done);
  /// Fades the screen to `fadeColor` (out) or back to clear (in).
  void FadeScreen(bool out, float seconds, std::function<void()> done);
  /// Fades the screen to `alpha` (0 clear, 1 covered).
  void FadeScreenTo(float alpha, float seconds, std::function<void()> done);
  /// Puts the world at the view at once.
  bool ApplyView(const std::string& name);
  const std::string& currentView() const { return current_; }
  float fadeAlpha() const;

 private:
  std::string current_;
};

}  // namespace Engine
