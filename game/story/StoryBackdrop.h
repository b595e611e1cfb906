#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

// The story world's backgrounds by name ("backgrounds" of the layout): one shows at a time, and
// `Show` cross-fades to another, so an episode moves between its places without a scene change.
class StoryBackdrop : public Engine::Component {
 public:
  struct Entry {
    std::string name;
    Engine::Ref<Engine::Image> image;
    // With props: the place's group (its image and the props behind the figures) and the group
    // of its props in front of them; they fade as one, in place of the image alone.
    Engine::Ref<Engine::CanvasGroup> group;
    Engine::Ref<Engine::CanvasGroup> front;
  };
  std::vector<Entry> backgrounds;
  // The longest cross-fade a story may ask for.
  static constexpr float MaxSeconds = 10;

  // Fades `name` in over `seconds` (0: at once) above the one showing; an unknown name is logged
  // and nothing changes.
  void Show(const std::string& name, float seconds);
  const std::string& current() const { return current_; }

 private:
  std::string current_;
};
